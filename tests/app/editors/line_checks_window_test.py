#!/usr/bin/env python3
"""The checks of the borders and their repairs as a planner runs them: the sample project in a window of a real X
server, the task Kontroly from the menu Úlohy, and "Krátké úseky", "Ostré lomy", "Souběžné hranice", "Úhly v
uzlech", "Druhy", "Vlastnosti", "Kódování", "Značky", "Parcely", "Mapa proti popisu" and "Porovnat s projektem"
from the task's menu, each check's boxes read and closed; then "Opravit vše" and "Smazat chyby". The protocol
window's text is saved by its button "Uložit" and read, and the saved data file is read from its documented form.

The clean copy of the project is checked first: what it gives is the sample's own (the borders of neighbouring
groups leave their common nodes together; the sample has no symbols nor parcels). A copy that has imported a plan
from elsewhere, whose designations the map spells otherwise than its tables (a stand group's ending in a blank, a
stand without one) and which has a sub-compartment and a compartment without stands, must find its map and its plan
alike, also once the map writes its groups 14 as another program does, "014"; once an area of its second compartment is no number in the tables, it must tell that the compartment cannot
be read and no consistency; with the forest units taken out of its map, nothing of the plan is there, and
"Porovnat s projektem" with the clean copy's data file lists those units as only in the other, while a data file of
the older form that the program cannot read is told as not read, and one cut short as damaged, with no comparison in the protocol. Into the faulty copy
`data/plant_line_faults.ryn`, run by the program itself, has put borders with a short segment, a sharp bend, two
that leave a node at a sharp angle, one along another, two drawn in the colour and symbol of other kinds and one of
another kind, a group whose name is UTF-8 read as Windows-1250, a text in Cyrillic, which Windows-1250 lacks, two
symbols 0.6 m apart, a loop 0.5 m beside a line of LIN_SLU and a half loop without its other half, each beside a
near miss that must pass: a segment, a bend, an angle and a distance just above the limits, a border drawn right, a
group named in Czech, a text in Czech, a symbol and a loop beyond the tolerance of 1 m. Each check of the faulty copy must tell what it told of the
clean one and the planted faults at their places, nothing more; every count that a box or the protocol says must be
the number of errors listed, and a second run straight after the first must tell the same. Compared with the clean
copy, it differs in its two renamed groups alone, and with its own data file in nothing. "Opravit vše" must then
take the short segment out, keeping the segment of exactly the tolerance on the same border, and make the stream's
border a stream, tell how many errors are gone, and leave the border whose colour and symbol two kinds share;
checked again, only that one is left. Saved, the data file must hold these two changes and nothing else changed,
with the errors of the last runs in its layer of errors, each once. A second faulty copy is repaired and its errors
cleared from the map, and closed without saving: its files stay as they were. Last the checks run on a map without
borders and groups: each tells that there is nothing to check or no error, and the program goes on.

Usage: line_checks_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the saved protocols and the screen of a failure in FOLDER."""
import os
import re
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (PATIENCE, Screen, check_runs, command_line, end_test, fail,  # noqa: E402
                            menu_places, program_maker, project_files, red_marks, run_start_script, said,
                            save_protocol)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1800, 1000)
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")

# The checks by their entries in the task's menu: the titles of their parts, each with the error code that its
# errors carry in the layer of errors and the kind of planted fault that it must find.
SHORT, BENDS, NODES = "Krátké úseky hranic", "Ostré lomy hranic", "Ostré úhly v uzlech"
KINDS = "Hranice s barvou nebo značkou jiného druhu"
GROUPS, OTHER_KINDS = "Skupiny mimo podmínku", "Hranice jiného druhu"
CHECKS = {
    "CHKSHORT": {SHORT: (5010, "short")},
    "CHKBENDS": {BENDS: (5000, "bend")},
    "CHKNODES": {NODES: (7100, "node")},
    "CHKKINDS": {KINDS: (3300, "kind")},
    "CHKPROPS": {GROUPS: (1000, None), OTHER_KINDS: (1100, "other-kind")},
    "CHKTEXTS": {"Kódování textů": (1200, "textcode"), "Kódování názvů skupin": (1210, "codepage")},
    "CHKSYMBOLS": {"Blízké značky": (6020, "close-symbol"), "Slučky na liniích": (6030, "loop-on-line"),
                   "Páry polovičních slouček": (8200, "half-loop")},
    # The sample has no parcels: this finds nothing, and must say so.
    "CHKPARCELS": {"Parcely ve více skupinách": (8100, None)},
}
# What "Vlastnosti" tells besides its counts: the kinds of the borders of another kind than 1.
OTHER_KINDS_TOLD = "Druhy hranic jiné než 1: "
# How far an error may lie from its told place, in metres: each is told at a vertex of the planted line.
NEAR = 0.01
# What the repair must do to the planted lines, by their names: the vertices left, or the kind given. The short
# segment's vertex goes; the segment of the tolerance, which passes, stays.
REPAIRED = {"Short": ("vertices", [0, 2, 3]), "Stream": ("Druh", 13000)}


def number(text):
    """A number as the program tells it, with a decimal point or a decimal comma."""
    return float(text.replace(",", "."))


def plant(program, script):
    """Runs the script in the program's folder, and gives the faults that it tells of, as (kind, name, x, y), and
    the names of its near misses."""
    run = run_start_script(program.program, os.path.join(DATA, script), SOURCE_FOLDER, program.environment)
    if run.returncode != 0:
        fail("%s did not run: %s" % (script, run.stderr))
    faults, misses = [], []
    for line in run.stderr.splitlines():
        told = re.fullmatch(r"PLANT ([\w-]+) (\w+) (\S+) (\S+)", line.strip())
        if told:
            faults.append((told.group(1), told.group(2), number(told.group(3)), number(told.group(4))))
        near = re.fullmatch(r"NEAR ([\w-]+) (\w+)", line.strip())
        if near:
            misses.append(near.group(2))
    return faults, misses


# What makes the plan from elsewhere of tools/make-plan's: the first of each text becomes the second. A stand group's
# designation ends in a blank, a stand has none, a sub-compartment has no stands and a compartment nothing.
FOREIGN = [('PSK="14"', 'PSK="14 "'), ('<DIL DIL="B">\n<POR POR="a"', '<DIL DIL="B">\n<POR POR=""'),
           ("</ODD>", '<DIL DIL="C"></DIL></ODD><ODD ODD="7"></ODD>')]


def import_plan_from_elsewhere(program):
    """Imports a plan from elsewhere, in place of the sample's plan and map, into the program's copy of the
    sample project, by data/import_foreign_plan.ryn, before the program is started."""
    path = os.path.join(program.program, "plan-from-elsewhere.xml")
    made = subprocess.run([os.path.join(SOURCE_FOLDER, "tools/make-plan"), path, "--compartments", "2"],
                          capture_output=True, text=True, timeout=PATIENCE)
    if made.returncode != 0:
        fail("make-plan did not make the plan: " + made.stderr)
    with open(path, encoding="cp1250") as file:
        text = file.read()
    for old, new in FOREIGN:
        if old not in text:
            fail("the plan of make-plan has no %s" % old)
        text = text.replace(old, new, 1)
    with open(path, "w", encoding="cp1250") as file:
        file.write(text)
    run = run_start_script(program.program, os.path.join(DATA, "import_foreign_plan.ryn"), SOURCE_FOLDER,
                           program.environment)
    if run.returncode != 0 or "IMPORTED" not in run.stderr:
        fail("the plan from elsewhere was not imported: %s" % run.stderr)


class Checking:
    """The program on one copy of the sample project, with the task Kontroly chosen."""

    def __init__(self, screen, program, opening=None):
        """`opening` names what the boxes that opening the project shows must tell, each, when it shows any."""
        self.screen, self.program = screen, program
        program.start()
        self.window = program.window
        if opening:
            texts = screen.boxes("opening the project")
            if not all(opening in text for text in texts):
                fail("opening the project tells %r, not %r" % (texts, opening))
        screen.choose_from_menu(self.window, 2, menu_places(SOURCE_FOLDER, "CHECKS", "CHKSHORT")[0])
        self.told = []
        self.compared = 0
        self.saved_protocol = None

    def run(self, entry, telling=True, answer=None):
        """Runs the entry of the task's menu, answers its dialog by `answer` if one is given, and gives the texts
        of the boxes it shows, which are closed; an entry that is not `telling` must show none."""
        self.screen.choose_from_menu(self.window, 3, menu_places(SOURCE_FOLDER, "CHECKS", entry)[1])
        if answer:
            answer()
        if telling:
            texts = self.screen.boxes("telling what %s found" % entry)
        else:
            box = self.screen.next_box()
            texts = [said(self.screen.box_text(box))] if box else []
            if texts:
                fail("%s tells %r" % (entry, texts))
        self.program.require_running("after " + entry)
        self.told.append((entry, texts))
        return texts

    def told_in_protocol(self, entry, answer=None):
        """Runs the entry, which tells all in the protocol and nothing in a box, and gives the protocol's text."""
        self.run(entry, telling=False, answer=answer)
        self.told.pop()
        # A copy started again saves beside what its earlier start saved.
        self.compared += 1
        while os.path.exists(os.path.join(self.program.folder, "%s-%d.txt" % (entry, self.compared))):
            self.compared += 1
        path = save_protocol(self.screen, os.path.join(self.program.folder, "%s-%d.txt" % (entry, self.compared)))
        return open(path, encoding="cp1250").read()

    def marks(self, shown, what):
        self.screen.wait_until(lambda: (red_marks(self.screen, self.window) > 0) == shown,
                               "the map shows %s the errors' marks %s" % ("none of" if shown else "still", what))

    def protocol(self, name):
        """The checks' runs as the protocol tells them; its path is kept as `saved_protocol`."""
        path = save_protocol(self.screen, os.path.join(self.program.folder, "protokol-%s.txt" % name))
        if KEEP:
            os.makedirs(KEEP, exist_ok=True)
            shutil.copy(path, os.path.join(KEEP, "protokol-%s.txt" % name))
        self.saved_protocol = path
        return check_runs(path)

    def compare_with(self, data_file):
        """"Porovnat s projektem" with the data file, chosen in its file dialog; gives what the protocol then
        tells of the comparison: the differences listed and the total."""
        def choose():
            self.screen.choose_file("Porovnat s projektem", data_file)
            self.screen.wait_until(lambda: not self.screen.windows("^Porovnat s projektem"),
                                   "the file dialog of Porovnat s projektem stays")
        text = self.told_in_protocol("CHKPROJECT", choose)
        start = text.rfind("Porovnání s " + data_file)
        if start < 0:
            fail("the protocol tells of no comparison with " + data_file)
        listed = text[start:].splitlines()[1:]
        total = next((re.fullmatch(r"Rozdílů celkem: (\d+)", line) for line in listed
                      if line.startswith("Rozdílů celkem")), None)
        if not total:
            fail("the comparison with %s tells no total" % data_file)
        return [line for line in listed if " / " in line], int(total.group(1))

    def map_against_plan(self):
        """"Mapa proti popisu": gives the lists that the protocol then tells, by their names, and the consistency
        told."""
        text = self.told_in_protocol("CHKPLAN")
        if "Kontrola VOQ KIB" not in text:
            fail("Mapa proti popisu lists nothing in the protocol: %r" % text[-300:])
        block = text[text.rfind("Kontrola VOQ KIB"):].splitlines()
        consistency = next((re.fullmatch(r"Soulad mapy s popisem: (\d+) %", line) for line in block
                            if line.startswith("Soulad")), None)
        if not consistency:
            fail("Mapa proti popisu tells no consistency: %r" % block)
        lists, name = {}, None
        for line in block[2:]:
            if line.startswith("****"):
                break
            if line in ("Chybí v Grafice", "Nesoulad vlastností", "Chybí v VOQu"):
                name = line
                lists[name] = []
            elif line.strip() and name:
                lists[name].append(line.strip())
        return lists, int(consistency.group(1))

    def save_and_end(self):
        """Soubor, Uložit Projekt, and Soubor, Konec aplikace, by their keys."""
        data_file = os.path.join(self.program.projects, "Ukazka.zrn")
        saved = os.stat(data_file).st_mtime_ns
        self.screen.press(self.window, "alt+s", "u")
        self.screen.wait_until(lambda: os.stat(data_file).st_mtime_ns != saved, "the project is not saved")
        self.end(save=None)

    def end(self, save):
        """Soubor, Konec aplikace: a changed project is asked about and answered Ano or Ne by `save`; a project
        that is not changed must not be asked about."""
        self.screen.press(self.window, "alt+s", "k")
        asked = self.program.question()
        text = self.screen.box_text(asked)
        if "uložit" in text:
            if save is None:
                fail("the program asks whether to save the project that has just been saved: %r" % text)
            self.program.answer(asked, "alt+a" if save else "alt+n")
            asked = self.program.question([asked])
        elif save is not None:
            fail("the repaired project is not asked about at the end: %r" % text)
        self.program.answer(asked, "alt+a")
        self.program.require_ended()


def along_told(texts, what):
    """The count of borders along others that "Souběžné hranice" tells in its one box."""
    told = [re.fullmatch(r"Souběžné hranice: (\d+)", text.strip()) for text in texts]
    if len(told) != 1 or not told[0]:
        fail("%s: Souběžné hranice tells %r" % (what, texts))
    return int(told[0].group(1))


def along_listed(path):
    """The places of the borders along others that the protocol lists, in order."""
    return [(number(x), number(y)) for x, y in
            re.findall(r"^Souběh hranic sour:\[(-[\d,]+),(-[\d,]+)\]$", open(path, encoding="cp1250").read(), re.M)]


def at_place(place, x, y):
    """Whether the error listed at x, y is the one expected at the place; one without a shape is listed, and
    expected, as its text and None."""
    if y is None or place[1] is None:
        return place == (x, y)
    return abs(place[0] - x) <= NEAR and abs(place[1] - y) <= NEAR


def same_places(listed, expected):
    left = list(expected)
    for x, y in listed:
        match = next((place for place in left if at_place(place, x, y)), None)
        if match is None:
            return False
        left.remove(match)
    return not left


def counts_told(texts):
    """The counts that a check's boxes tell, by the titles of its parts: errors and accepted ones."""
    counts = {}
    for text in texts:
        for told in re.finditer(r"([^:;\n]+): chyb (\d+), přijatých (\d+)", text):
            counts[told.group(1).strip()] = (int(told.group(2)), int(told.group(3)))
    return counts


def judge_run(entry, texts, runs, expected, what, other_kinds=""):
    """The counts told by the boxes of the check's latest run agree with its protocol, which lists the errors
    expected at their places, each as (x, y), and nothing else; "Vlastnosti" names the other kinds that it
    found, as `other_kinds` gives them."""
    told = counts_told(texts)
    if entry == "CHKPROPS" and (OTHER_KINDS_TOLD + other_kinds).strip() not in [text.strip() for text in texts]:
        fail("%s: Vlastnosti tells %r, not %r" % (what, texts, OTHER_KINDS_TOLD + other_kinds))
    for title in CHECKS[entry]:
        if title not in told:
            fail("%s: the boxes of %s tell no count of %s: %r" % (what, entry, title, texts))
        if title not in runs:
            fail("%s: the protocol tells nothing of %s" % (what, title))
        listed, count, skipped = runs[title][-1]
        if told[title] != (count, skipped) or count != len(listed) or skipped:
            fail("%s: %s is told %s in the box, counted %d and %d accepted in the protocol, and lists %d errors"
                 % (what, title, told[title], count, skipped, len(listed)))
        left = list(expected[title])
        for x, y in listed:
            match = next((place for place in left if at_place(place, x, y)), None)
            if match is None:
                fail("%s: %s reports an error at %s, %s that was not expected there" % (what, title, x, y))
            left.remove(match)
        if left:
            fail("%s: %s misses %d errors, at %s" % (what, title, len(left), left))


def lines_of(data_file):
    """The borders of the data file by their names (the sample's own by their order), as their kinds, colours,
    symbols and vertices; and the stand groups, as their stored values and shapes."""
    model = ModelFile(data_file)
    borders, groups = {}, []
    for layer, found in (("LIN_DET", borders), ("ARE_DET", groups)):
        layers = model.named(layer)
        if len(layers) != 1:
            fail("the data file has %d layers %s" % (len(layers), layer))
        for order, number in enumerate(model.elements[layers[0]][2]):
            _, values, children = model.elements[number]
            shapes = []
            for child in children:
                shape = dict(model.elements[child][1])
                packed = shape.pop("PackedCoords", b"")
                shape["vertices"] = [struct.unpack_from("<dd", packed, at) for at in range(0, len(packed), 16)]
                shapes.append(shape)
            if layer == "LIN_DET":
                name = values.get("Name") if values.get("Name") != "TKavonLineElement" else order
                borders[name] = (values, shapes)
            else:
                groups.append((values, shapes))
    return borders, groups, model


def errors_saved(model):
    """The error codes of the layer of errors of the data file, with how many carry each."""
    codes = {}
    for layer in model.named("ERR"):
        for number in model.elements[layer][2]:
            code = model.elements[number][1].get("ErrorCode")
            codes[code] = codes.get(code, 0) + 1
    return codes


def judge_repair(before, after):
    """The saved borders and groups are those of `before`, with the repairs of REPAIRED alone."""
    borders, groups, _ = before
    saved_borders, saved_groups, _ = after
    if saved_groups != groups:
        fail("the repair changed the stand groups")
    if set(saved_borders) != set(borders):
        fail("after the repair the data file lacks the borders %s and has the borders %s in addition" % (
            sorted(map(str, set(borders) - set(saved_borders))), sorted(map(str, set(saved_borders) - set(borders)))))
    for name, (values, shapes) in borders.items():
        want_values, want_shapes = dict(values), [dict(shape) for shape in shapes]
        if name in REPAIRED:
            part, value = REPAIRED[name]
            if part == "vertices":
                want_shapes[0]["vertices"] = [shapes[0]["vertices"][at] for at in value]
                # The extent of the line is that of its vertices.
                for key in ("MinX", "MinY", "Width", "Height", "AbsRefX", "AbsRefY"):
                    want_shapes[0].pop(key, None)
                    saved_borders[name][1][0].pop(key, None)
            else:
                want_values[part] = value
        if saved_borders[name] != (want_values, want_shapes):
            fail("after the repair the border %s is saved as %s, not as %s" % (name, saved_borders[name],
                                                                                (want_values, want_shapes)))


def main():
    folder = tempfile.mkdtemp(prefix="kib-linechecks-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    programs = []
    program = program_maker(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER, programs)
    try:
        # The sample's own errors, by the clean copy.
        clean = Checking(screen, program("clean"))
        along = along_told(clean.run("CHKALONG"), "on the clean copy")
        clean.told.clear()
        for entry in CHECKS:
            clean.run(entry)
        runs = clean.protocol("clean")
        own_along = along_listed(clean.saved_protocol)
        lists, consistency = clean.map_against_plan()
        if any(lists.get(name) != [] for name in ("Chybí v Grafice", "Nesoulad vlastností", "Chybí v VOQu")) or (
                consistency != 100):
            fail("the clean copy's map differs from its plan: %r, %d %%" % (lists, consistency))
        if len(own_along) != along:
            fail("on the clean copy Souběžné hranice tells %d and lists %d" % (along, len(own_along)))
        own = {}
        for entry, texts in clean.told:
            for title in CHECKS[entry]:
                own[title] = runs.get(title, [([], 0, 0)])[-1][0]
            judge_run(entry, texts, runs, own, "on the clean copy")
        clean.program.stop()

        # A plan from elsewhere agrees with the map drawn from it, by the names that the map gives its units; the
        # check changes neither. Without the forest units on the map, nothing of the plan is there.
        foreign = program("foreign")
        import_plan_from_elsewhere(foreign)
        checking = Checking(screen, foreign)
        lists, consistency = checking.map_against_plan()
        if any(lists.get(name) != [] for name in ("Chybí v Grafice", "Nesoulad vlastností", "Chybí v VOQu")) or (
                consistency != 100):
            fail("the map of a plan from elsewhere differs from its plan: %r, %d %%" % (lists, consistency))
        checking.end(save=None)
        # A plan whose second compartment cannot be read has no consistency with the map: the check says which.
        tables = [os.path.join(where, name) for where, _, names in os.walk(foreign.projects) for name in names
                  if name.lower() == "lhp.s3db" and "ukazka_dataex" in where.lower()]
        if len(tables) != 1:
            fail("the copy with the plan from elsewhere has the plan tables %r" % tables)
        tables = tables[0]
        with sqlite3.connect(tables) as plan:
            row, area = plan.execute("SELECT rowid, PSK_P0 FROM ps WHERE ODD = 2 ORDER BY rowid DESC").fetchone()
            plan.execute("UPDATE ps SET PSK_P0 = 'abc' WHERE rowid = ?", (row,))
        # Opening the project, which colours the map by the plan, tells the same of the value, by the script's line.
        wanted = "'abc' není platná hodnota pole PSK_P0."
        checking = Checking(screen, foreign, opening=wanted)
        texts = checking.run("CHKPLAN")
        wanted = "nelze načíst: oddělení 2: " + wanted
        if len(texts) != 1 or not texts[0].startswith("Data LHP v adresáři ") or not texts[0].endswith(wanted):
            fail("Mapa proti popisu of a plan whose second compartment cannot be read tells %r" % texts)
        # Its protocol window, if anything was written there, tells no consistency either.
        if screen.windows("^Protokol$"):
            path = save_protocol(screen, os.path.join(foreign.folder, "CHKPLAN-unreadable.txt"))
            if "Soulad mapy s popisem" in open(path, encoding="cp1250").read():
                fail("Mapa proti popisu tells a consistency of a plan that it could not read whole")
        checking.end(save=None)
        with sqlite3.connect(tables) as plan:
            plan.execute("UPDATE ps SET PSK_P0 = ? WHERE rowid = ?", (area, row))
        # A map drawn elsewhere writes group 14 with a leading zero, which the plan takes for the same group.
        renamed = run_start_script(foreign.program, os.path.join(DATA, "zero_led_groups.ryn"), SOURCE_FOLDER,
                                   foreign.environment)
        count = re.search(r"RENAMED (\d+)", renamed.stderr)
        if renamed.returncode != 0 or not count or int(count.group(1)) == 0:
            fail("no group 14 of the map was written as 014: %s" % renamed.stderr)
        checking = Checking(screen, foreign)
        lists, consistency = checking.map_against_plan()
        if any(lists.get(name) != [] for name in ("Chybí v Grafice", "Nesoulad vlastností", "Chybí v VOQu")) or (
                consistency != 100):
            fail("with group 14 written 014 on the map, the map differs from its plan: %r, %d %%" %
                 (lists, consistency))
        checking.end(save=None)
        plant(foreign, "without_forest_units.ryn")
        checking = Checking(screen, foreign)
        lists, consistency = checking.map_against_plan()
        wanted = {"Chybí v Grafice": ["! číslo LHC VOQ 123456 KIB -1"], "Nesoulad vlastností": [], "Chybí v VOQu": []}
        if lists != wanted or consistency != 0:
            fail("against a map without forest units the plan tells %r, %d %%, not %r, 0 %%" %
                 (lists, consistency, wanted))
        # Its forest, now without units, compared with the clean copy's lacks the units that that one has.
        listed, total = checking.compare_with(os.path.join(clean.program.projects, "Ukazka.zrn"))
        units = [line for line in listed if line.startswith("LHC / ")]
        if not units or any(not line.endswith(": jen ve druhém") for line in units) or total != len(listed):
            fail("a forest without units compared with the clean copy's tells %r, %d in all, not its units as "
                 "only in the second" % (listed, total))
        # A data file of the older form that the program cannot read is said so, and no comparison is told.
        older = os.path.join(foreign.projects, "older.zrn")
        with open(older, "wb") as file:
            file.write(b"TPF0\x01\x06\x0aTNikdoJiny")
        texts = checking.run("CHKPROJECT", answer=lambda: checking.screen.choose_file("Porovnat s projektem", older))
        wanted = ["Neregistrovaný element: TNikdoJiny", "Soubor %s nelze načíst; projekty nebyly porovnány." % older]
        if texts != wanted:
            fail("Porovnat s projektem with a data file that cannot be read tells %r, not %r" % (texts, wanted))
        # A data file cut short is told as damaged, in the command's words and not as a fault of its script.
        cut = os.path.join(foreign.projects, "pulka.zrn")
        with open(os.path.join(clean.program.projects, "Ukazka.zrn"), "rb") as whole:
            data = whole.read()
        with open(cut, "wb") as file:
            file.write(data[:len(data) // 2])
        texts = checking.run("CHKPROJECT", answer=lambda: checking.screen.choose_file("Porovnat s projektem", cut))
        if (len(texts) != 1 or not texts[0].startswith("Soubor %s je poškozen: " % cut)
                or not texts[0].endswith("; projekty nebyly porovnány.")):
            fail("Porovnat s projektem with a data file cut short tells %r, not once that it is damaged and "
                 "nothing was compared" % texts)
        path = save_protocol(screen, os.path.join(foreign.folder, "CHKPROJECT-older.txt"))
        if "Porovnání s " + older in open(path, encoding="cp1250").read():
            fail("the protocol tells of a comparison with a data file that could not be read")
        checking.end(save=None)

        # The faulty copy: each check twice, the repair, and the checks that it concerns again.
        faulty = program("faulty")
        faults, misses = plant(faulty, "plant_line_faults.ryn")
        planted = lines_of(os.path.join(faulty.projects, "Ukazka.zrn"))
        names = set(planted[0]) | {values.get("Name") for values, _ in planted[1]}
        for name in misses:
            if name not in names:
                fail("the near miss %s is not among the borders and groups of the planted project" % name)
        expected = {title: own[title] + [(x, y) for kind, _, x, y in faults if kind == fault]
                    for parts in CHECKS.values() for title, (_, fault) in parts.items()}
        checking = Checking(screen, faulty)
        for entry in [*CHECKS, *CHECKS]:
            checking.run(entry)
        checking.marks(True, "after the checks of the faulty copy")
        along = [along_told(checking.run("CHKALONG"), "on the faulty copy") for _ in range(2)]
        del checking.told[-2:]
        runs = checking.protocol("faulty")
        listed = along_listed(checking.saved_protocol)
        wanted = own_along + [(x, y) for kind, _, x, y in faults if kind == "along"]
        if along != [len(wanted)] * 2 or len(listed) != 2 * len(wanted) or not (
                same_places(listed[:len(wanted)], wanted) and same_places(listed[len(wanted):], wanted)):
            fail("Souběžné hranice tells %s on two runs and lists %d borders, not %d at the places of the clean "
                 "copy's and the planted one" % (along, len(listed), len(wanted)))
        for number_of_run, (entry, texts) in enumerate(checking.told):
            for title in CHECKS[entry]:
                if len(runs.get(title, [])) != 2:
                    fail("the protocol tells of %d runs of %s, not of 2" % (len(runs.get(title, [])), title))
            latest = {title: [run] for title, run in
                      ((title, runs[title][number_of_run // len(CHECKS)]) for title in CHECKS[entry])}
            judge_run(entry, texts, latest, expected, "in run %d of %s" % (number_of_run // len(CHECKS) + 1, entry),
                      other_kinds="12000")

        # Compared with the clean copy, the project differs in the two renamed groups alone; with its own data
        # file, in nothing.
        renamed = [(group[0].get("Name"), own_group[0].get("Name")) for group, own_group in
                   zip(planted[1], lines_of(os.path.join(clean.program.projects, "Ukazka.zrn"))[1])
                   if group[0].get("Name") != own_group[0].get("Name")]
        if len(renamed) != 2:
            fail("the planting renamed %d groups, not 2" % len(renamed))
        listed, total = checking.compare_with(os.path.join(clean.program.projects, "Ukazka.zrn"))
        wanted = sorted(["%s: chybí ve druhém" % new for new, _ in renamed] +
                        ["%s: jen ve druhém" % old for _, old in renamed])
        if sorted(line.rsplit(" / ", 1)[-1] for line in listed) != wanted or total != len(wanted):
            fail("compared with the clean copy, the project differs in %r, %d in all, not in %r" %
                 (listed, total, wanted))
        listed, total = checking.compare_with(os.path.join(faulty.projects, "Ukazka.zrn"))
        if listed or total:
            fail("compared with its own data file, the project differs in %r, %d in all" % (listed, total))
        # Against the plan, the renamed groups are missing on the map under their old names, and the map's are
        # missing in the plan.
        lists, _ = checking.map_against_plan()
        wanted = {"Chybí v Grafice": sorted(old for _, old in renamed), "Nesoulad vlastností": [],
                  "Chybí v VOQu": sorted(new for new, _ in renamed)}
        found = {name: sorted(line.rsplit(" ", 1)[-1] for line in lines) for name, lines in lists.items()}
        if found != wanted:
            fail("against the plan, the faulty copy's map tells %r, not %r" % (lists, wanted))

        # "Opravit vše" repairs the short segment and the stream's kind: the errors gone are the two.
        repaired = checking.run("REPAIRALL")
        if repaired != ["Opraveno chyb: 2"]:
            fail("Opravit vše tells %r, not that 2 errors were repaired" % repaired)
        for entry, title, fault in (("CHKSHORT", SHORT, "short"), ("CHKKINDS", KINDS, "kind")):
            texts = checking.run(entry)
            left = [place for place in expected[title] if (place[0], place[1]) not in
                    [(x, y) for kind, name, x, y in faults if kind == fault and name in REPAIRED]]
            runs = checking.protocol("repaired-" + entry)
            judge_run(entry, texts, runs, {title: left}, "checked again after the repair")
            expected[title] = left
        checking.save_and_end()
        after = lines_of(os.path.join(faulty.projects, "Ukazka.zrn"))
        judge_repair(planted, after)
        counts = {}
        for entry, texts in checking.told:
            for title, (count, _) in counts_told(texts).items():
                counts[CHECKS[entry][title][0]] = count
        saved = {code: count for code, count in errors_saved(after[2]).items()}
        if saved != {code: count for code, count in counts.items() if count}:
            fail("the saved layer of errors holds %s errors by code, and the last runs told %s" % (saved, counts))

        # A second faulty copy, with a group of no area and two of one name without a shape besides: "Vlastnosti"
        # finds the first at its label point and lists each of the two, which have no place, besides what it found
        # before.
        # Repaired, which cannot mend the group without a shape, its errors cleared, and closed without saving:
        # its files stay.
        unsaved = program("unsaved")
        plant(unsaved, "plant_line_faults.ryn")
        flat, _ = plant(unsaved, "plant_zero_area.ryn")
        before = project_files(unsaved.program, "Ukazka")
        checking = Checking(screen, unsaved)
        groups_wanted = {GROUPS: expected[GROUPS] + [(x, y) for _, _, x, y in flat] + [(": Ghost * 0", None)] * 2,
                         OTHER_KINDS: expected[OTHER_KINDS]}
        texts = checking.run("CHKPROPS")
        judge_run("CHKPROPS", texts, checking.protocol("zero-area"), groups_wanted,
                  "with a group of no area and one without a shape", other_kinds="12000")
        for entry in ("CHKSHORT", "CHKKINDS", "CHKNODES"):
            checking.run(entry)
        checking.marks(True, "after the checks of the second faulty copy")
        # Had it taken the error of the group without a shape out of the layer, it would count that too.
        if checking.run("REPAIRALL") != ["Opraveno chyb: 2"]:
            fail("Opravit vše on the second faulty copy tells %r" % checking.told[-1][1])
        checking.run("CLEARERRORS", telling=False)
        checking.marks(False, "once the errors are cleared")
        checking.end(save=False)
        if project_files(unsaved.program, "Ukazka") != before:
            fail("the repaired project closed without saving has changed files")

        # A map without borders and groups: each check says that there is nothing to check, or no error.
        empty = program("empty")
        plant(empty, "empty_map.ryn")
        checking = Checking(screen, empty)
        for entry in CHECKS:
            checking.run(entry)
        checking.marks(False, "on a map without borders")
        runs = checking.protocol("empty")
        for entry, texts in checking.told:
            judge_run(entry, texts, runs, {title: [] for title in CHECKS[entry]}, "on the map without borders")
        checking.end(save=None)
    finally:
        for each in programs:
            each.stop()
        end_test(screen, folder)
    print("each check told the sample's own errors and the planted faults at their places, and no near miss, the "
          "same when run again; the repair changed what it told and nothing else, saved as shown, and nothing "
          "unsaved; the checks of an empty map told no error")


main()
