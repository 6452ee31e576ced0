#!/usr/bin/env python3
"""The stand data that a planner types into the dialog of a stand group, in the running program with the sample
project in a window of a real X server: the task Plochy, its tool "Porostní skupina" and a click into a group
open the dialog "Porostní skupina".

Values that the dialog must refuse (a letter in the compartment's number, in the recorded area, in the hatch
number) are refused with their message and the dialog stays; Esc, Storno and the window manager's close throw the typed
values away. A hatch number,
a recorded area, a category chosen from the offered list, the group's management set and a note with Czech
letters, pasted as a spreadsheet copies a cell (with its line end, which the field must not keep), a word of it
pasted so into the middle of the rest (whose line end must not become a blank there), confirmed by OK
and saved by "Uložit Projekt", must be in the saved data file exactly, and nothing else
there may change: every element of the file is compared with the file before, value by value. The plan's tables
(the SQLite files of the project's data folder) are compared row by row: the dialog describes the map's groups,
and neither it nor the save may change them.

Then each answer of the question asked when the program closes with unsaved changes must do what it says:
Storno keeps the program and the change, Ne leaves the saved files as they were (the program opened again shows
the saved values in the dialog), and Ano of "Konec aplikace" saves the change.

Last the whole plan is changed in bulk by the shipped example "Skripty/Postarseni.ryn", run from the menu
Zobrazení: every storey must be exactly ten years older, its species rows changed only in what growth changes,
every other row and table as it was; the plan's tables are written at once, and Ne to saving the project at the
end leaves everything as the ageing left it. On a file system that holds no file as large as the plan's tables, the
ageing says so and leaves the tables as they were.

Usage: stand_data_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import hashlib
import os
import re
import subprocess
import sqlite3
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (SampleProgram, Screen, command_line, end_test, fail, menu_places,  # noqa: E402
                            run_from_menu, told)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1200)
# The map's part of the main window: below the menu and the tool bars, above the status line.
MAP_INSET = (60, 130, 10, 50)
DIALOG = "^Porostní skupina$"

# The fields of the dialog by how many presses of Tab they lie after the group's name, which has the focus when
# the dialog opens on a group.
FIELDS = {"Skupina": 0, "HOS": 1, "Šrafa": 2, "Výměra": 5, "LHC": 10, "LS": 11, "Oddělení": 12, "Dílec": 13,
          "Porost": 14, "KATS": 15, "Nová": 17, "ZVL_STATUT": 18, "kat pozn": 19}
CYCLE = 22

NOTE = "Výr velký – hnízdiště u Šípkové stráně"
LATER_NOTE = "Čáp černý, přezimování"
LAST_NOTE = "Ořešák královský ve skupině"
HATCH = 1005
AREA = 2.75
MANAGEMENT_SET = "13"
# The category that the list "Nová:" offers first among those that begin with 3.
CATEGORY = "31a"


class Program(SampleProgram):
    """The program in the screen's windows, with the sample project and the tool "Porostní skupina" chosen."""

    def __init__(self, screen, folder):
        super().__init__(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)

    def start(self, before=()):
        super().start(before=before)
        task_index, tool_index = menu_places(SOURCE_FOLDER, "AREAS", "GROUPS")
        # Úlohy stands two menus right of Nastavení, the chosen task's menu three.
        self.screen.choose_from_menu(self.window, 2, task_index)
        self.screen.choose_from_menu(self.window, 3, tool_index)

    def end(self, *answers):
        """Answers the question whether to save the project, and then whether to end, by their keys; the program
        must end."""
        asked = []
        for key in answers:
            asked.append(self.question(asked))
            self.answer(asked[-1], key)
        self.require_ended()

    # The dialog.

    def open_group(self):
        """Clicks the group in the middle of the map; its dialog, with the focus on the group's name."""
        left, top, width, height = self.screen.geometry(self.window)
        x = left + MAP_INSET[0] + (width - MAP_INSET[0] - MAP_INSET[2]) // 2
        y = top + MAP_INSET[1] + (height - MAP_INSET[1] - MAP_INSET[3]) // 2
        for _ in range(3):
            # A click in the moment the tool is chosen, or the map drawn, can be lost.
            self.screen.click(x, y)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                found = self.screen.windows(DIALOG)
                if found:
                    self.dialog, self.at = found[0], 0
                    return found[0]
                time.sleep(0.1)
        fail("a click into a group does not open its dialog")

    def go_to(self, field):
        """The focus to the field, by Tab from the field that has it."""
        steps = (FIELDS[field] - self.at) % CYCLE
        self.screen.press(self.dialog, *["Tab"] * steps)
        self.at = FIELDS[field]

    def read(self, field):
        self.go_to(field)
        return self.screen.field_text(self.dialog)

    def write(self, field, text):
        self.go_to(field)
        self.screen.fill(self.dialog, text, replace_all=True)

    def paste_cell(self, field, text):
        """The text pasted into the field as a spreadsheet copies a cell, with its line end: the field must take
        the text without it, as typing would give it."""
        self.go_to(field)
        self.screen.press(self.dialog, "ctrl+a")
        self.screen.paste(self.dialog, text + "\r\n")
        self.screen.wait_until(lambda: self.screen.field_text(self.dialog) == text,
                               "the cell %r pasted into \"%s\" is held as %r" % (text + "\r\n", field,
                                                                            self.screen.field_text(self.dialog)))

    def paste_within(self, field, before, cell, after):
        """The cell pasted as a spreadsheet copies it into the middle of the field's text: its line end must give
        no blank within the value."""
        self.paste_cell(field, before + after)
        self.screen.press(self.dialog, "Home", *["Right"] * len(before))
        self.screen.paste(self.dialog, cell + "\r\n")
        wanted = before + cell + after
        self.screen.wait_until(lambda: self.screen.field_text(self.dialog) == wanted,
                               "the cell %r pasted into the middle of \"%s\" gives %r, not %r"
                               % (cell + "\r\n", field, self.screen.field_text(self.dialog), wanted))

    def path(self):
        return tuple(self.read(field) for field in ("LHC", "LS", "Oddělení", "Dílec", "Porost", "Skupina"))

    def close_dialog(self, key):
        self.screen.press_closing(self.dialog, key, "the dialog stays after %s" % key,
                                  closed=lambda: not self.screen.windows(DIALOG))

    def refused(self, message):
        """OK, and the box that refuses it with the message; the box closed, the dialog must stay."""
        # The windows shown before the key: a box that comes before a look after the key would pass for one of them.
        shown = self.screen.windows(".") + [self.dialog]
        self.screen.press(self.dialog, "alt+o")
        box = self.screen.first_box(".", "refusing OK with \"%s\"" % message, other_than=shown)
        text = self.screen.box_text(box)
        if message not in text:
            fail("OK is refused with \"%s\", not with \"%s\"" % (text.strip(), message))
        self.screen.press_closing(box, "Return", "the box stays after Return")
        if not self.screen.windows(DIALOG):
            fail("the dialog closes when OK is refused with \"%s\"" % message)

    # The saved files.

    def files(self):
        """A digest of each file of the project: the project file, the data file with its backups, the plan. The
        views and the thematic maps are left out: the program writes them whenever the project is left, whatever
        the answer to saving it."""
        digests = {}
        for root, _, names in os.walk(self.projects):
            for name in names:
                if re.search(r"\.(lck|ZPP|ZMP)$|-journal$", name):
                    continue
                path = os.path.join(root, name)
                try:
                    with open(path, "rb") as file:
                        digests[os.path.relpath(path, self.projects)] = hashlib.sha1(file.read()).hexdigest()
                except FileNotFoundError:  # a file that a save is replacing
                    digests[path] = None
        return digests

    def require_files(self, saved, what):
        now = self.files()
        if now != saved:
            fail("%s: %s" % (what, ", ".join(sorted(name for name in set(now) | set(saved)
                                                    if now.get(name) != saved.get(name)))))

    def model(self):
        return ModelFile(os.path.join(self.projects, "Ukazka.zrn"))

    def plan(self):
        """Every row of every table of the plan's SQLite files, by file and table: the columns and the rows."""
        tables = {}
        for root, _, names in os.walk(self.projects):
            for name in sorted(names):
                if not name.endswith(".s3db"):
                    continue
                path = os.path.join(root, name)
                with sqlite3.connect("file:%s?mode=ro" % path, uri=True) as connection:
                    for (table,) in connection.execute("SELECT name FROM sqlite_master WHERE type = 'table'"):
                        cursor = connection.execute('SELECT * FROM "%s"' % table.replace('"', '""'))
                        columns = [column[0] for column in cursor.description]
                        tables[os.path.relpath(path, self.projects), table] = (columns,
                                                                               sorted(cursor.fetchall(), key=repr))
        if not tables:
            fail("the sample project has no plan tables")
        return tables


def changes(before, after):
    """What differs between two data files, by element number and property: the values before and after. An
    element that one of them lacks, or whose children differ, is told as its property "children"."""
    found = {}
    for number in sorted(set(before.elements) | set(after.elements)):
        kind, old, old_children = before.elements.get(number, (None, {}, None))
        new_kind, new, new_children = after.elements.get(number, (None, {}, None))
        if kind != new_kind or old_children != new_children:
            found[number, "children"] = (kind, new_kind)
            continue
        for name in set(old) | set(new):
            if old.get(name) != new.get(name):
                found[number, name] = (old.get(name), new.get(name))
    return found


def stand_at(model, path):
    """The numbers of the stand that the path names, of its groups and of the group that the path names."""
    parent = {child: number for number, (_, _, children) in model.elements.items() for child in children}

    def named(kind, key, value, above):
        for number, (found, values, _) in model.elements.items():
            if found == kind and str(values.get(key)) == value and parent.get(parent.get(number)) == above:
                return number
        fail("the data file has no %s %s %s" % (kind, key, value))
    unit = named("Tgis_LHC", "Cislo", path[0], parent.get(parent.get(next(
        number for number, (kind, _, _) in model.elements.items() if kind == "Tgis_LHC"))))
    district = named("Tgis_LS", "Cislo", path[1], unit)
    compartment = named("Tgis_Oddeleni", "Cislo", path[2], district)
    sub_compartment = named("Tgis_Dilec", "Name", path[3], compartment)
    stand = named("Tgis_Porost", "Name", path[4], sub_compartment)
    groups = [number for number, (kind, _, _) in model.elements.items()
              if kind == "Tgis_PorostniSkupina" and parent.get(parent.get(number)) == stand]
    return stand, groups, named("Tgis_PorostniSkupina", "Name", path[5], stand)


def descendants(model, number, kind):
    found = []
    for child in model.elements[number][2]:
        if model.elements[child][0] == kind:
            found.append(child)
        found += descendants(model, child, kind)
    return found


def require_plan_kept(kib, plan, when):
    now = kib.plan()
    for key in sorted(set(plan) | set(now)):
        if plan.get(key) != now.get(key):
            fail("%s the plan's table %s of %s changed: %s rows before, %s after"
                 % (when, key[1], key[0], len(plan.get(key, ((), ()))[1]), len(now.get(key, ((), ()))[1])))


def require_changes(before, after, expected, when):
    """The data file changed by exactly the expected new values, by element number and property."""
    found = {key: new for key, (old, new) in changes(before, after).items()
             if not (isinstance(old, float) and isinstance(new, float) and abs(old - new) < 1e-9)}
    if found == expected:
        return

    def listed(values):
        return "\n  ".join("%s %s: %r" % (before.elements.get(number, after.elements.get(number, ("?",)))[0], name,
                                         value) for (number, name), value in sorted(values.items())) or "nothing"
    unexpected = {key: value for key, value in found.items() if expected.get(key, object()) != value}
    missing = {key: value for key, value in expected.items() if found.get(key, object()) != value}
    fail("%s the data file changed unexpectedly by\n  %s\nand lacks the changes\n  %s"
         % (when, listed(unexpected), listed(missing)))


def refuse_and_cancel(kib):
    """Values the dialog refuses, and the two ways to throw typed values away. Each way leaves a value in a field
    that no later change sets, so that a value kept would be seen in the saved file."""
    kib.open_group()
    path = kib.path()
    kib.write("Oddělení", path[2] + "x")
    # A change of the compartment empties the fields of the stand, so these come after it.
    kib.write("ZVL_STATUT", "Esc")
    kib.refused("Oddělení musí být celé číslo.")
    kib.close_dialog("Escape")

    kib.open_group()
    if kib.path() != path:
        fail("after Esc the dialog shows the group at %s, not at %s" % (kib.path(), path))
    kib.write("Výměra", "2,5a")
    kib.refused("Výměra musí být číslo.")
    kib.write("Výměra", "9,5")
    kib.write("HOS", "99")
    kib.write("ZVL_STATUT", "Storno")
    kib.close_dialog("alt+s")

    # The window manager's close, which the dialog refuses or takes for Storno.
    kib.open_group()
    kib.write("ZVL_STATUT", "Zavřít")
    kib.screen.ask_to_close(kib.dialog)
    kib.screen.before_quiet(lambda: not kib.screen.windows(DIALOG), quiet=1)
    if kib.screen.windows(DIALOG):
        kib.close_dialog("Escape")
    return path


# Runs the shipped example that ages every stand of the plan by ten years, and tells when it has.
AGEING = "CALL(%s)\nInformUser(\"POSTARŠENO\")\n"
YEARS = 10
# What ageing may change in the plan's tables besides the storeys' ages: the heights, diameters and stock of the
# species rows, which follow their growth curves, and what the tables keep computed from age, height and stock
# (the share of the management set's felling, the mean tree volume, the relative site index, the genetic class
# of a row older than its seeding age). The survey year of a storey's stock is kept, an empty one empty: read as
# the year 2000, it came back as the 0 that stands for that year.
AGED = {"etaz": {"VEK", "PROC_HS"},
        "drevina": {"VYSKA", "TLOUSTKA", "ZAS_TAB_HA", "DR_ZAS_HA", "DR_ZAS_CELK", "HMOT", "BON_R", "GEN_KLAS"}}


def require_aged(before, after):
    """Every storey of the plan exactly YEARS older, its species rows changed only where growth changes them, no
    row of an older storey lower or thinner, and every other table as it was."""
    for key in sorted(set(before) | set(after)):
        table = key[1]
        if table not in AGED:
            if before.get(key) != after.get(key):
                fail("ageing changed the plan's table %s of %s" % (table, key[0]))
            continue
        columns, old_rows = before[key]
        new_rows = dict((row[0], row) for row in after[key][1])
        old_rows = dict((row[0], row) for row in old_rows)
        if set(old_rows) != set(new_rows):
            fail("ageing changed which rows the plan's table %s holds" % table)
        for number, old in old_rows.items():
            new = dict(zip(columns, new_rows[number]))
            old = dict(zip(columns, old))
            changed = {name for name in columns if old[name] != new[name]} - AGED[table]
            if changed:
                fail("ageing changed %s of the row %s of the plan's table %s" % (sorted(changed), number, table))
            if table == "etaz" and new["VEK"] != old["VEK"] + YEARS:
                fail("ageing made the storey %s of age %s %s years old" % (number, old["VEK"], new["VEK"]))
    ages = {}
    etaz = next(key for key in before if key[1] == "etaz")
    columns = before[etaz][0]
    for row in before[etaz][1]:
        row = dict(zip(columns, row))
        ages[tuple(row[name] for name in ("ODD", "DIL", "POR", "PSK", "ETAZ"))] = row["VEK"]
    drevina = next(key for key in before if key[1] == "drevina")
    columns = before[drevina][0]
    aged = dict((row[0], dict(zip(columns, row))) for row in after[drevina][1])
    grown = 0
    for row in before[drevina][1]:
        row = dict(zip(columns, row))
        # A young storey takes its height from the site index's curve alone, whatever height it had.
        if ages[tuple(row[name] for name in ("ODD", "DIL", "POR", "PSK", "ETAZ"))] <= 25:
            continue
        new = aged[row["ID"]]
        if new["VYSKA"] < row["VYSKA"] or new["TLOUSTKA"] < row["TLOUSTKA"]:
            fail("ageing made the species row %s of %s m and %s cm %s m and %s cm"
                 % (row["ID"], row["VYSKA"], row["TLOUSTKA"], new["VYSKA"], new["TLOUSTKA"]))
        grown += new["VYSKA"] > row["VYSKA"]
    if not grown:
        fail("ageing let no species row grow")


def age_plan(kib):
    """The shipped example that ages the plan, run from the menu: the plan's tables are written at once, and
    the map's groups take the colours of their new ages, which the project keeps only when it is saved."""
    kib.start()
    before, saved = kib.plan(), kib.files()
    columns, storeys = next(value for key, value in before.items() if key[1] == "etaz")
    surveyed = columns.index("Rok_zjisteni_zasoby")
    if not any(row[surveyed] is None for row in storeys):
        fail("the sample plan has no storey without a survey year of its stock")
    wrapper = os.path.join(kib.folder, "age.ryn")
    with open(wrapper, "w", encoding="utf-8-sig") as file:
        file.write(AGEING % os.path.join(kib.program, "Skripty", "Postarseni.ryn"))
    run_from_menu(kib.screen, kib.window, wrapper)
    told(kib.screen, "the plan aged")
    aged = kib.plan()
    require_aged(before, aged)
    kept = kib.files()
    changed = sorted(name for name in set(kept) | set(saved) if kept.get(name) != saved.get(name))
    if changed != [os.path.join("Ukazka_DATAEX", "LHP", "LHP.s3db")]:
        fail("ageing changed the project's files %s, not the plan's tables alone" % changed)
    kib.screen.ask_to_close(kib.window)
    kib.end("alt+n", "alt+a")
    kib.require_files(kept, "Ne after ageing changed the saved files")

    # On a file system that holds no file as large as the plan's tables (4 GB on a memory stick's FAT32), the
    # ageing is told as failing with that reason, not as a failing disk, and the tables stay as they were (the
    # wrapper's own word comes after it all the same). The program is started so that the limit ends no process.
    kib.start(before=["sh", "-c", 'trap "" XFSZ; exec "$@"', "KIB"])
    tables = next(os.path.join(root, name) for root, _, names in os.walk(kib.projects) for name in names
                  if name == "LHP.s3db")
    limit = os.path.getsize(tables) // 2
    subprocess.run(["prlimit", "--pid", str(kib.process.pid), "--fsize=%d:" % limit], check=True)
    try:
        run_from_menu(kib.screen, kib.window, wrapper)
        texts = kib.screen.boxes("the ageing on a file system that holds no file as large as the plan's tables")
    finally:
        subprocess.run(["prlimit", "--pid", str(kib.process.pid), "--fsize=unlimited:"], check=True)
    print("the ageing on a file system that holds no file as large as the plan's tables tells %r" % texts)
    if not any("Soubor je pro souborový systém příliš velký" in text for text in texts) or \
            any("Chyba při čtení nebo zápisu" in text for text in texts):
        fail("the ageing on a file system that holds no file as large as the plan's tables tells %r" % texts)
    kib.screen.ask_to_close(kib.window)
    kib.end("alt+n", "alt+a")
    # The change could not be rolled back within the limit either: its journal puts the tables back at their next
    # opening, as SQLite's rule wants.
    with sqlite3.connect(tables) as connection:
        if connection.execute("PRAGMA integrity_check").fetchall() != [("ok",)]:
            fail("the ageing that could not write left the plan's tables damaged")
    if kib.plan() != aged:
        fail("the ageing that could not write changed the plan's tables")


def main():
    folder = tempfile.mkdtemp(prefix="kib-standdata-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    kib = None
    try:
        kib = Program(screen, folder)
        first, plan = kib.model(), kib.plan()
        kib.start()
        path = refuse_and_cancel(kib)

        # The values confirmed, and the project saved by its menu.
        kib.open_group()
        kib.write("Šrafa", str(HATCH))
        kib.write("Výměra", ("%g" % AREA).replace(".", ","))
        kib.write("HOS", MANAGEMENT_SET)
        kib.go_to("Nová")
        screen.keys(CATEGORY[0])
        kib.paste_within("kat pozn", NOTE[:12], NOTE[12:22], NOTE[22:])
        if kib.read("KATS") != CATEGORY:
            fail("the category chosen from the list \"Nová:\" is not %s in KATS" % CATEGORY)
        kib.close_dialog("alt+o")
        unsaved = kib.files()
        screen.press(kib.window, "alt+s", "u")
        saved = kib.files_written(unsaved, "\"Uložit Projekt\" writes nothing")
        second = kib.model()
        stand, groups, group = stand_at(first, path)
        stand_values = {"HOS": MANAGEMENT_SET, "HOS_Number": int(MANAGEMENT_SET), "KATS": CATEGORY,
                        "KAT_Poznamka": NOTE}
        # A group shows the values of its stand, and stores them with its own.
        expected = {(unit, name): value for unit in [stand] + groups for name, value in stand_values.items()}
        expected.update({(group, "Znacka"): HATCH, (group, "Vymera"): AREA})
        expected.update({(area, "FixedArea"): AREA for area in descendants(first, group, "TPolyLineAreaElement")})
        require_changes(first, second, expected, "confirmed and saved,")
        require_plan_kept(kib, plan, "with the group's values saved")

        # A change left unsaved: Storno to the question keeps the program and the change; Ne saves nothing.
        kib.open_group()
        kib.write("kat pozn", LATER_NOTE)
        kib.close_dialog("alt+o")
        kib.close_kept_by_storno()
        kib.require_files(saved, "Storno changed the saved files")
        screen.ask_to_close(kib.window)
        kib.end("alt+n", "alt+a")
        kib.require_files(saved, "Ne changed the saved files")

        # Opened again, the dialog shows what was saved; a change saved by Ano of "Konec aplikace".
        kib.start()
        kib.open_group()
        if kib.path() != path:
            fail("opened again, the dialog shows the group at %s, not at %s" % (kib.path(), path))
        shown = kib.read("kat pozn"), kib.read("Šrafa"), kib.read("KATS"), kib.read("Výměra")
        if shown != (NOTE, str(HATCH), CATEGORY, ("%g" % AREA).replace(".", ",")):
            fail("opened again, the dialog shows %s, not the saved values" % (shown,))
        # A letter in the hatch number is refused as well; a blank after it is no letter, and the saved hatch stays.
        kib.write("Šrafa", "%dx" % HATCH)
        kib.refused("Šrafa musí být celé číslo.")
        kib.write("Šrafa", "%d " % HATCH)
        kib.write("kat pozn", LAST_NOTE)
        kib.close_dialog("alt+o")
        screen.press(kib.window, "alt+s", "k")
        kib.end("alt+a", "alt+a")
        require_changes(second, kib.model(), {(unit, "KAT_Poznamka"): LAST_NOTE for unit in [stand] + groups},
                        "after Ano to saving at the end,")
        require_plan_kept(kib, plan, "at the end")
        age_plan(kib)
    finally:
        end_test(screen, folder, kib and kib.process)
    print("the stand group's values are refused, thrown away, saved and kept as each answer says")


main()
