#!/usr/bin/env python3
"""Older plans and layers from other programs, imported into the sample project by the menus, as a planner does it:
the sample project in a window of a real X server, "Import dat" of the menu Projekt and its entry "Starší plán"
with one file of the plan chosen, and "Import vrstev" with its thematic layer and its contours.

The older plans are small ones that the test writes: one in the record files of the fixed-record form, in two
files of districts, and one in the files of the information standard. Each must ask "Import nahradí popis porostů
v plánu tohoto projektu. Pokračovat?": Ne leaves the plan as it was, Ano fills it with every compartment of the
files; saved, the plan's tables must hold what the files hold, row for row and value for value. A new project
that takes the older plan alone has no map: the import of a plan in the exchange format over it must ask too, and
Ne leave its tables as they were.

A compartment of the standard numbered beyond 30000 must come in as any other. A damaged source must be told as
such and leave the project's plan, byte for byte, as it was: a record file cut in the middle of a record, a record
of a unit other than its file's, a file of another plan in the same folder, a record of the standard without its
last fields, a folder of the standard without its records, a compartment of the standard numbered 0 or -3. A
sub-compartment whose letter comes again after another is told by its designation. A script that reads the list of
the compartments of a plan of the standard finds 1000 after 999. Files of older
plans as other systems write them (lines ended by CR or LF alone, the end-of-file character of DOS, UTF-8 with its
byte-order mark) must give the same plan, and a value that is no number be told with its letters as the file
means them. A layer must reach the saved data file, and a damaged layer file must be told with the layers as they
were.

Usage: older_imports_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import ctypes
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

for place in ("../../support", "../exchange"):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), place))
from model_file import ModelFile  # noqa: E402
from plan_exchange_window_test import new_project  # noqa: E402
from program_window import (  # noqa: E402
    Screen, changed_files, command_line, digest, end_test, fail, fst_data, project_files, run_from_menu,
    run_start_script, said, sample_program)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
DONE = "Počet oddělení načtených do plánu projektu: "
UNDONE = "Import plánu nebyl dokončen. Tabulky plánu jsou vráceny do stavu před importem."
QUESTION = "Import nahradí popis porostů v plánu tohoto projektu. Pokračovat?"


def entries(folder):
    """The entries of a list of scripts by script name: its scripts in the order of their names."""
    folder = os.path.join(SOURCE_FOLDER, "runtime/files/kib", folder)
    return {name: index for index, name in enumerate(sorted(n for n in os.listdir(folder) if n.endswith(".ryn")))}


# The fields of the fixed-record form that the test fills: position and width.
FIELDS = {1: (1, 5), 2: (6, 1), 3: (7, 2), 4: (9, 2), 5: (11, 1), 6: (12, 2), 7: (14, 3), 8: (17, 1), 9: (18, 2),
          10: (20, 3), 16: (34, 3), 17: (37, 4), 18: (41, 3), 19: (44, 3), 20: (47, 5), 21: (52, 3), 22: (55, 2),
          23: (57, 3), 24: (60, 3), 25: (63, 4), 26: (67, 2), 27: (69, 2), 28: (71, 2), 30: (74, 4), 31: (78, 3),
          32: (81, 5), 59: (151, 1), 64: (158, 2)}


class Row:
    """A species row of the fixed-record form: its compartment, sub-compartment, group and storey, species."""

    def __init__(self, compartment, letter, group, species, share, area, age, stock, height, unit="405162"):
        self.compartment, self.letter, self.group, self.species = compartment, letter, group, species
        self.share, self.area, self.age, self.stock, self.height, self.unit = share, area, age, stock, height, unit

    def record(self):
        values = {1: "Lesy", 2: self.unit[0], 3: self.unit[1:3], 4: self.unit[3:5], 5: self.unit[5], 6: "01",
                  7: "%3d" % self.compartment, 8: self.letter, 9: "10", 10: "112", 16: self.group,
                  17: "%04d" % self.area, 18: "%03d" % self.age, 19: "251", 20: "12010", 21: "5K1", 22: "08",
                  23: self.species, 24: "%03d" % self.share, 25: "%04d" % (self.area * self.share // 100),
                  26: "%02d" % self.height, 27: "%02d" % (self.height + 4), 28: "26", 30: "0300", 31: "005",
                  32: "%05d" % self.stock, 59: "2", 64: "02"}
        line = [" "] * 160
        for field, value in values.items():
            position, width = FIELDS[field]
            line[position - 1:position - 1 + width] = value.ljust(width)[:width]
        return "".join(line)


def records(rows):
    return "".join(row.record() + "\r\n" for row in rows).encode("cp1250")


# An older plan of three compartments in the record files of two districts.
LHP160 = {"405162.01V": [Row(7, "A", "1", "SM", 70, 250, 45, 500, 22), Row(7, "A", "1", "BK", 30, 250, 45, 120, 20),
                         Row(7, "B", "2", "DB", 100, 125, 30, 310, 18), Row(8, "A", "1", "SM", 100, 400, 95, 1710, 28)],
          "405162.02V": [Row(9, "A", "1", "JD", 60, 180, 60, 420, 24), Row(9, "A", "1", "SM", 40, 180, 60, 300, 25),
                         Row(9, "A", "3", "BO", 100, 90, 15, 0, 6)]}


FST_FIELDS = ["ODD", "DIL", "POR", "PSK", "PSK_P", "ETAZ", "VEK", "ZAKM", "DR_ZKR", "ZAST", "VYSKA", "TLOUSTKA"]
# An older plan of two compartments in the files of the standard.
FST_ROWS = [["3", "A", "1", "1", "2,5", "1", "40", "9", "SM", "60", "21", "24"],
            ["3", "A", "1", "1", "2,5", "1", "40", "9", "BK", "40", "19", "20"],
            ["3", "B", "1", "2", "1,25", "2", "80", "7", "DB", "100", "25", "38"],
            ["5", "A", "1", "1", "3", "1", "25", "10", "MD", "100", "14", "16"]]
BARE_LAND = [["5", "B", "1", "1", "0,5"]]
FST = {"PP.FST": fst_data(FST_FIELDS, FST_ROWS), "LHC.FST": fst_data(["LHC_KOD", "LHC_NAZ"], [["417", "Les"]]),
       "BZL.FST": fst_data(["ODD", "DIL", "POR", "BZL", "BZL_P"], BARE_LAND),
       "JP.FST": fst_data(["ODD", "DIL", "POR", "JP", "JP_P"], [])}


def lhp160_tables(plan):
    """What the plan's tables must hold of the records: rows by their keys, each as the values that the test
    compares."""
    rows = [row for name in sorted(plan) for row in plan[name]]
    tables = {"oddeleni": {}, "dilec": {}, "ps": {}, "etaz": {}, "drevina": {}, "bezlesi": {}}
    for row in rows:
        group = (row.compartment, row.letter, "a", row.group)
        tables["oddeleni"][(row.compartment,)] = {}
        tables["dilec"][(row.compartment, row.letter)] = {}
        tables["ps"][group] = {"PSK_P": row.area / 100}
        tables["etaz"][group + (row.group,)] = {"VEK": row.age, "HS": "2251", "OBMYTI": 120, "OBN_DOBA": 10,
                                                "ZAKM": 8}
        species = tables["drevina"].setdefault(group + (row.group,), [])
        species.append({"DR_ZKR": row.species, "ZAST": row.share, "VYSKA": row.height, "TLOUSTKA": row.height + 4,
                        "ZAS_TAB_HA": 300, "DR_ZAS_CELK": row.stock,
                        "DR_ZAS_HA": round(row.stock * 100 / row.area),
                        "PLOCHA_DREVINY": (row.area * row.share // 100) / 100})
    return tables


def fst_tables(rows, bare_land):
    tables = {"oddeleni": {}, "dilec": {}, "ps": {}, "etaz": {}, "drevina": {}, "bezlesi": {}}
    for odd, dil, por, bzl, area in bare_land:
        tables["oddeleni"][(int(odd),)] = {}
        tables["dilec"][(int(odd), dil)] = {}
        tables["bezlesi"][(int(odd), dil, por, int(bzl))] = {"BZL_P": float(area.replace(",", "."))}
    for odd, dil, por, psk, area, etaz, age, stocking, species, share, height, diameter in rows:
        group = (int(odd), dil, por, psk)
        tables["oddeleni"][(int(odd),)] = {}
        tables["dilec"][(int(odd), dil)] = {}
        tables["ps"][group] = {"PSK_P": float(area.replace(",", "."))}
        tables["etaz"][group + (etaz,)] = {"VEK": int(age), "ZAKM": int(stocking)}
        tables["drevina"].setdefault(group + (etaz,), []).append(
            {"DR_ZKR": species, "ZAST": int(share), "VYSKA": int(height), "TLOUSTKA": int(diameter)})
    return tables


KEYS = {"oddeleni": ["ODD"], "dilec": ["ODD", "DIL"], "ps": ["ODD", "DIL", "POR", "PSK"],
        "etaz": ["ODD", "DIL", "POR", "PSK", "ETAZ"], "drevina": ["ODD", "DIL", "POR", "PSK", "ETAZ"],
        "bezlesi": ["ODD", "DIL", "POR", "BZL"]}


def key_value(value):
    """A designation as the tables keep it, padded with blanks, compared without them."""
    return value.strip() if isinstance(value, str) else value


def plan_differences(path, wanted):
    """What the plan's tables lack, have more of or hold otherwise than the files, as lines."""
    connection = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    lines = []
    try:
        for table, rows in wanted.items():
            cursor = connection.execute('select * from "%s" order by ID' % table)
            names = [column[0] for column in cursor.description]
            found = {}
            for values in cursor:
                values = dict(zip(names, values))
                key = tuple(key_value(values[name]) for name in KEYS[table])
                if table == "drevina":
                    found.setdefault(key, []).append(values)
                elif key in found:
                    lines.append("%s %s is there twice" % (table, key))
                else:
                    found[key] = values
            for key in sorted(set(found) | set(rows), key=repr):
                if key not in found or key not in rows:
                    lines.append("%s %s is %s" % (table, key, "missing" if key in rows else "more than the files"))
                    continue
                theirs, ours = (found[key], rows[key]) if table == "drevina" else ([found[key]], [rows[key]])
                if len(theirs) != len(ours):
                    lines.append("%s %s has %d rows, the files %d" % (table, key, len(theirs), len(ours)))
                    continue
                for there, here in zip(theirs, ours):
                    for column, value in here.items():
                        held = key_value(there.get(column))
                        if held != value and not (isinstance(value, float) and abs((held or 0) - value) < 1e-9):
                            lines.append("%s %s: %s is %r, in the files %r" % (table, key, column, held, value))
    finally:
        connection.close()
    return lines


class Program:
    """The program in the screen's windows, on the sample project."""

    def __init__(self, screen, program, environment, log):
        self.screen, self.program = screen, program
        self.projects = os.path.join(program, "Projekty")
        self.plan = os.path.join(self.projects, "Ukazka_DATAEX/LHP/LHP.s3db")
        self.data_file = os.path.join(self.projects, "Ukazka.zrn")
        with open(log, "a") as output:
            self.process = subprocess.Popen([os.path.join(program, "KIB"), os.path.join(self.projects, "Ukazka.ZPR")],
                                            env=environment, cwd=program, stdout=output, stderr=output)
        self.window = screen.wait_for_window(r" - Ukazka$", "of the sample project")
        screen.progress_ended()

    def require_running(self, when):
        if self.process.poll() is not None:
            fail("the program ended %s, with status %d" % (when, self.process.returncode))

    def project_files(self):
        return project_files(self.program, "Ukazka")

    def choose(self, menu_entry, dialog, entry):
        self.screen.choose_script(self.window, menu_entry, dialog, entry)

    def choose_file(self, title, path):
        self.screen.choose_file(title, path)

    def import_older_plan(self, path, answer="Ano", told_on_the_way=False):
        """Import dat, Starší plán, the file of the plan, and the answer to the question; gives what the program
        then told, `told_on_the_way` also while the import runs."""
        self.choose(0, "Import dat", entries("Import")["11_OlderPlan.ryn"])
        self.choose_file("Starší plán: jeden z jeho souborů", path)
        question = self.screen.first_box("^Potvrzení$", "asking whether the import may replace the plan")
        asked = said(self.screen.box_text(question))
        if asked != QUESTION:
            fail("the import of an older plan asks %r" % asked)
        self.screen.press_closing(question, "alt+" + answer[0].lower(), "the question stays after " + answer)
        if not told_on_the_way:
            self.screen.progress_ended("the import's progress does not end")
        if answer == "Ne":
            box = self.screen.next_box()
            return [said(self.screen.box_text(box))] if box else []
        told = self.screen.boxes("telling the end of the import of " + path)
        self.screen.progress_ended("the import's progress does not end")
        self.require_running("after the import of " + path)
        return told

    def import_layer(self, script, title, path, answers):
        """Import vrstev, the entry of the script, the file, and the texts that it then asks, each by its
        offer (None) or the given text; gives what the program then told."""
        self.choose(2, "Import vrstev", entries("ImportLayers")[script])
        self.choose_file(title, path)
        for answer in answers:
            asked = self.screen.wait_for_window("^%s$" % title, "asking a text of " + title)
            if answer is None:
                self.screen.press_closing(asked, "Return", "the text's dialog stays")
            else:
                self.screen.type_into(asked, answer)
        told = self.screen.boxes("telling the end of the import of " + path)
        self.require_running("after the import of " + path)
        return told

    def save(self):
        """Soubor, Uložit Projekt; waits until the data file is written anew."""
        before = os.path.getmtime(self.data_file)
        before_digest = digest(self.data_file)
        self.screen.press(self.window, "alt+s", "u")
        self.screen.wait_while_working(lambda: os.path.getmtime(self.data_file) != before or
                                       digest(self.data_file) != before_digest, "the project is not saved",
                                       "the data file written")
        self.screen.progress_ended("the save's progress does not end")
        self.require_running("after saving")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def check_plan_without_map(kib, lhp160, folder):
    """A new project that takes its plan from an older plan alone holds the stands' description in its tables, and
    no map: the import of a plan in the exchange format, which would replace that description, asks first, and Ne
    leaves the plan's tables as they were."""
    screen = kib.screen
    # The sample project is saved: it is left without the question whether to save it.
    new_project(kib, "Starsi", changed=False)
    told = kib.import_older_plan(os.path.join(lhp160, "405162.02V"))
    if told != [DONE + "3"]:
        fail("the import of the record files into a new project tells %r" % told)
    plan = os.path.join(folder, "plan.xml")
    made = subprocess.run([os.path.join(SOURCE_FOLDER, "tools/make-plan"), plan, "--compartments", "2"],
                          capture_output=True, text=True)
    if made.returncode != 0:
        fail("make-plan did not make the plan: " + made.stderr)
    before = project_files(kib.program, "Starsi")
    kib.choose(0, "Import dat", entries("Import")["10_Plan.ryn"])
    kib.choose_file("Import plánu", plan)
    question = screen.first_box("^Potvrzení$", "asking whether the import may replace the older plan")
    asked = said(screen.box_text(question))
    if asked != "Import nahradí mapu, parcely i popis porostů tohoto projektu. Pokračovat?":
        fail("the import of a plan over the older plan of a project without a map asks %r" % asked)
    screen.press_closing(question, "alt+n", "the question stays after Ne")
    box = screen.next_box()
    if box:
        fail("Ne to replacing the older plan tells %r" % said(screen.box_text(box)))
    changed = changed_files(project_files(kib.program, "Starsi"), before)
    if changed or not any("_DATAEX" in name for name in before):
        fail("Ne to replacing the older plan changed %s of the plan's files %s" % (changed, sorted(before)))
    kib.require_running("after Ne to replacing the older plan")


def write_files(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)
    return folder


def check_plan(kib, wanted, what):
    differences = plan_differences(kib.plan, wanted)
    if differences:
        fail("after %s the plan differs from the files in %d values:\n%s" % (what, len(differences),
                                                                          "\n".join(differences[:20])))


def imports_standard(kib, folder, rows, land, what):
    """The files of the standard with those stand and non-forest records imported and saved: both compartments
    told as taken, and the plan holding every row of the files."""
    write_files(folder, {**FST, "PP.FST": fst_data(FST_FIELDS, rows),
                         "BZL.FST": fst_data(["ODD", "DIL", "POR", "BZL", "BZL_P"], land)})
    told = kib.import_older_plan(os.path.join(folder, "PP.FST"))
    if told != [DONE + "2"]:
        fail("%s tells %r" % (what, told))
    kib.save()
    check_plan(kib, fst_tables(rows, land), what)


def refused(kib, path, what, expected, told_on_the_way=False):
    """The import of a damaged source: told, with the text expected among what it says (`told_on_the_way` also
    while the import runs), and the plan's files as they were."""
    before = kib.project_files()
    told = kib.import_older_plan(path, told_on_the_way=told_on_the_way)
    if any(DONE in text for text in told) or not any(expected in text for text in told):
        fail("the import of %s tells %r, not %r" % (what, told, expected))
    changed = changed_files(kib.project_files(), before)
    if changed:
        fail("the import of %s changed the project's files %s" % (what, changed))
    return told


def geojson(path, features):
    with open(path, "w", encoding="utf-8") as file:
        json.dump({"type": "FeatureCollection", "features": [
            {"type": "Feature", "properties": properties, "geometry": {"type": kind, "coordinates": coordinates}}
            for kind, coordinates, properties in features]}, file)
    return path


def layer_counts(data_file, names):
    """The number of elements in each named layer of the saved data file."""
    model = ModelFile(data_file)
    counts = {}
    for name in names:
        found = model.named(name)
        counts[name] = len(model.elements[found[0]][2]) if found else None
    return counts


def paradox_notes(path, texts):
    """A Paradox table of one memo column, POZNAMKA, written by pxlib as other programs write such tables: a short
    text lies in the record, a longer one in the memo file beside it, the longest in blocks of its own at its end.
    Gives the memo file."""
    px, libc = ctypes.CDLL("libpx.so.0"), ctypes.CDLL(None)

    class Field(ctypes.Structure):
        _fields_ = [("name", ctypes.c_void_p), ("type", ctypes.c_char), ("length", ctypes.c_int),
                    ("decimals", ctypes.c_int)]

    libc.calloc.restype, libc.calloc.argtypes = ctypes.c_void_p, [ctypes.c_size_t, ctypes.c_size_t]
    libc.strdup.restype, libc.strdup.argtypes = ctypes.c_void_p, [ctypes.c_char_p]
    px.PX_new.restype = ctypes.c_void_p
    px.PX_create_file.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    px.PX_set_blob_file.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    px.PX_put_data_blob.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    px.PX_put_record.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    px.PX_close.argtypes = px.PX_delete.argtypes = [ctypes.c_void_p]
    # pxlib frees the field with the table.
    address = libc.calloc(1, ctypes.sizeof(Field))
    field = Field.from_address(address)
    field.name, field.type, field.length = libc.strdup(b"POZNAMKA"), b"\x0c", 20
    memos = os.path.splitext(path)[0] + ".MB"
    table = px.PX_new()
    px.PX_create_file(table, address, 1, path.encode(), 2)
    px.PX_set_blob_file(table, memos.encode())
    for text in texts:
        record = ctypes.create_string_buffer(20)
        px.PX_put_data_blob(table, record, 20, text, len(text))
        px.PX_put_record(table, record)
    px.PX_close(table)
    px.PX_delete(table)
    return memos


def converted_notes(kib, folder):
    """A planner's script that puts a Paradox plan from elsewhere into SQLite, with VoqToSQLite, run by "RYN v
    tichém módu" of the menu Zobrazení: what the program tells, and the table's rows in the SQLite file."""
    target = os.path.join(folder, "plan.s3db")
    script = os.path.join(folder, "convert.ryn")
    with open(script, "w", encoding="utf-8-sig") as text:
        text.write('answer:STRING = VoqToSQLite("%s", "%s")\nInformUser(Cat("ANSWER ", answer))\n' % (
            os.path.join(folder, "VOQ"), target))
    run_from_menu(kib.screen, kib.window, script)
    told = kib.screen.boxes("the end of the script that converts " + folder)
    kib.require_running("after the conversion of " + folder)
    with sqlite3.connect(target) as plan:
        tables = [row[0] for row in plan.execute("SELECT name FROM sqlite_master WHERE type = 'table'")]
        rows = [row[0] for row in plan.execute("SELECT poznamka FROM poznamky")] if "poznamky" in tables else None
    return told, rows


def main():
    folder = tempfile.mkdtemp(prefix="kib-older-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    kib = None
    try:
        program, environment, log = sample_program(screen, PROGRAM_FOLDER, SOURCE_FOLDER, folder)
        sources = os.path.join(folder, "sources")
        lhp160 = write_files(os.path.join(sources, "lhp160"), {name: records(rows) for name, rows in LHP160.items()})
        fst = write_files(os.path.join(sources, "fst"), FST)
        # The list of a plan's compartments follows their numbers, 1000 after 999, as a script reads it.
        thousand = write_files(os.path.join(sources, "fst-1000"), {**FST, "PP.FST": fst_data(
            FST_FIELDS, [["1000"] + FST_ROWS[0][1:], ["7"] + FST_ROWS[0][1:], ["999"] + FST_ROWS[0][1:]])})
        script = os.path.join(folder, "list.ryn")
        open(script, "w").write(
            'source:TElement = Create(TLesniCelek, Source)\n'
            'source.NajdiTypDatLHP("False", "%s", "False", "True", "True", "True")\n'
            'InformUser(Cat("List:", source.SeznamOddeleni.ValuesString))\nsource.Free()\nClose()\n' % thousand)
        listed = run_start_script(program, script, SOURCE_FOLDER, environment)
        line = next((line for line in listed.stderr.splitlines() if line.startswith("List:")), "")
        if [int(number) for number in re.findall(r"-?\d+", line)] != [5, 7, 999, 1000]:
            fail("the list of the compartments 1000, 7, 999 and 5 (of the bare land) reads %r: %s" % (line, listed.stderr[-2000:]))

        # The sample without the layers of contours and terrain, and of harvest areas, as a project from elsewhere
        # may come.
        script = os.path.join(folder, "without_terrain.ryn")
        open(script, "w").write(
            'World.MainTool.ProjectFromFile = GetAbsoluteFilePath("Projekty/Ukazka.ZPR")\n'
            'World.ObjectModel.DATA.Layers.LIN_VRS.Free()\nWorld.ObjectModel.DATA.Layers.ARE_TERRAIN.Free()\n'
            'World.ObjectModel.DATA.Layers.ARE_TEZ.Free()\nWorld.ObjectModel.DATA.Layers.PNT_TEZ.Free()\n'
            'World.MainTool.SaveProject = "True"\nClose()\n')
        planted = run_start_script(program, script, SOURCE_FOLDER, environment)
        if planted.returncode != 0:
            fail("the sample without its terrain was not made: %s" % planted.stderr[-2000:])

        kib = Program(screen, program, environment, log)
        before = kib.project_files()
        told = kib.import_older_plan(os.path.join(lhp160, "405162.02V"), answer="Ne")
        if told or kib.project_files() != before:
            fail("after Ne the import tells %r and the plan's files are %s" % (
                told, "as they were" if kib.project_files() == before else "changed"))

        told = kib.import_older_plan(os.path.join(lhp160, "405162.02V"))
        if told != [DONE + "3"]:
            fail("the import of the record files tells %r" % told)
        kib.save()
        check_plan(kib, lhp160_tables(LHP160), "the import of the record files")
        # The same records as another system writes them: lines ended by CR alone, the end-of-file character of DOS
        # behind the last.
        elsewhere = write_files(os.path.join(sources, "lhp160-cr"), {
            name: records(rows).replace(b"\r\n", b"\r") + b"\x1a" for name, rows in LHP160.items()})
        told = kib.import_older_plan(os.path.join(elsewhere, "405162.02V"))
        if told != [DONE + "3"]:
            fail("the import of record files whose lines end by CR tells %r" % told)
        kib.save()
        check_plan(kib, lhp160_tables(LHP160), "the import of record files whose lines end by CR")
        # Saved by Notepad as "Unicode big endian": UTF-16 with its byte-order mark.
        elsewhere = write_files(os.path.join(sources, "lhp160-utf16"), {
            name: b"\xfe\xff" + records(rows).decode("cp1250").encode("utf-16-be") for name, rows in LHP160.items()})
        told = kib.import_older_plan(os.path.join(elsewhere, "405162.02V"))
        if told != [DONE + "3"]:
            fail("the import of record files in UTF-16 tells %r" % told)
        kib.save()
        check_plan(kib, lhp160_tables(LHP160), "the import of record files in UTF-16")

        # A sub-compartment whose letter comes again after another is told by its designation, and its second
        # run of records left out.
        again = write_files(os.path.join(sources, "lhp160-again"), {"405162.01V": records(
            LHP160["405162.01V"][:3] + [Row(7, "A", "4", "SM", 100, 50, 20, 40, 8)])})
        told = kib.import_older_plan(os.path.join(again, "405162.01V"), told_on_the_way=True)
        if told != ["nelze přidat stejný dílec 7A: v oddělení 7 je už dříve, tyto jeho záznamy nebudou načteny",
                    DONE + "1"]:
            fail("the import of a sub-compartment whose letter comes again tells %r" % told)
        # A letter in a number field is told once, by its record and field, and the record read by its digits.
        lines = records(LHP160["405162.01V"]).split(b"\r\n")
        lines[1] = lines[1][:36] + b"0x50" + lines[1][40:]
        letter = os.path.join(write_files(os.path.join(sources, "lhp160-letter"),
                                          {"405162.01V": b"\r\n".join(lines)}), "405162.01V")
        told = kib.import_older_plan(letter, told_on_the_way=True)
        if told != ['Věta č. 2 souboru LHP160 "%s" je poškozená: pole D17 má místo čísla "0x50", čte se z něj '
                    'jen 50.' % letter, DONE + "2"]:
            fail("the import of a record with a letter in its area tells %r" % told)
        # A compartment whose records come again after another's refuses the import, told once by the places of
        # its records; the plan's tables stay as they were.
        split = os.path.join(write_files(os.path.join(sources, "lhp160-split"), {"405162.01V": records(
            LHP160["405162.01V"] + [Row(7, "C", "1", "SM", 100, 50, 20, 40, 8)])}), "405162.01V")
        where = ('Oddělení 7 je v souboru LHP160 "%s" rozděleno na více míst (věty č. 1–3, 5). Plán může mít každé '
                 'číslo oddělení jen jednou.' % split)
        told = refused(kib, split, "a compartment whose records come again after another's", where, True)
        if told != [where, UNDONE]:
            fail("the import of a compartment whose records come again after another's tells %r" % told)

        told = kib.import_older_plan(os.path.join(fst, "PP.FST"))
        if told != [DONE + "2"]:
            fail("the import of the files of the standard tells %r" % told)
        kib.save()
        check_plan(kib, fst_tables(FST_ROWS, BARE_LAND), "the import of the files of the standard")
        # A compartment of a number beyond 30000 is walked to as any other, after the files of the others end.
        large_rows = [["35000"] + row[1:] if row[0] == "5" else row for row in FST_ROWS]
        large_land = [["35000"] + row[1:] for row in BARE_LAND]
        imports_standard(kib, os.path.join(sources, "fst-large"), large_rows, large_land,
                         "the import of the files of the standard with compartment 35000")
        # A compartment whose records come again after another's refuses the import, told by the places of its
        # records; the plan stays as the import before made it.
        split = write_files(os.path.join(sources, "fst-split"), {**FST, "PP.FST": fst_data(
            FST_FIELDS, FST_ROWS + [["3", "C", "1", "1", "1,5", "1", "40", "9", "SM", "100", "21", "24"]])})
        where = ('Oddělení 3 je v souboru "%s" rozděleno na více míst (záznamy 1–3, 5). Plán může mít každé číslo '
                 'oddělení jen jednou.' % os.path.join(split, "PP.FST"))
        told = refused(kib, os.path.join(split, "PP.FST"),
                       "a compartment of the standard whose records come again after another's", where, True)
        if told != [where, UNDONE]:
            fail("the import of a compartment of the standard whose records come again after another's tells %r"
                 % told)
        check_plan(kib, fst_tables(large_rows, large_land),
                   "the import of a compartment of the standard whose records come again after another's")
        # Files that hold their compartments in another order than by their numbers, each file in an order of
        # its own, give each compartment whole, once.
        unordered_rows = FST_ROWS[3:] + FST_ROWS[:3]
        unordered_land = [["5", "B", "1", "1", "0,5"], ["3", "C", "1", "2", "0,75"]]
        imports_standard(kib, os.path.join(sources, "fst-unordered"), unordered_rows, unordered_land,
                         "the import of files of the standard whose compartments come out of order")
        # A value that is no number is told as the file means it, its letters in code page 852 put right.
        age = FST_FIELDS.index("VEK")
        letters = write_files(os.path.join(sources, "fst-letters"), {**FST, "PP.FST": fst_data(
            FST_FIELDS, FST_ROWS[:3] + [FST_ROWS[3][:age] + ["ctyricet"] + FST_ROWS[3][age + 1:]]).replace(
                b"ctyricet", "čtyřicet".encode("cp852"))})
        told = kib.import_older_plan(os.path.join(letters, "PP.FST"), told_on_the_way=True)
        if told[-1:] != [DONE + "2"] or not any("pole VEK: 'čtyřicet' není platné celé číslo." in text
                                                 for text in told):
            fail("the import of an age that is no number tells %r" % told)
        # The files of the standard as other systems write them: lines ended by LF alone and the end-of-file
        # character of DOS, or saved by an editor in UTF-8 or UTF-16 with its byte-order mark.
        for name, change in (("fst-lf", lambda data: data.replace(b"\r\n", b"\n") + b"\x1a"),
                             ("fst-utf8", lambda data: b"\xef\xbb\xbf" + data.decode("cp1250").encode("utf-8")),
                             ("fst-utf16", lambda data: b"\xff\xfe" + data.decode("cp1250").encode("utf-16-le"))):
            elsewhere = write_files(os.path.join(sources, name), {file: change(data) for file, data in FST.items()})
            told = kib.import_older_plan(os.path.join(elsewhere, "PP.FST"))
            if told != [DONE + "2"]:
                fail("the import of the files of the standard in %s tells %r" % (name, told))
            kib.save()
            check_plan(kib, fst_tables(FST_ROWS, BARE_LAND), "the import of the files of the standard in " + name)

        # The damaged sources, each in a folder of its own.
        whole = records(LHP160["405162.01V"])
        cut = write_files(os.path.join(sources, "cut"), {"405162.01V": whole[:len(whole) - 162 - 90]})
        told = refused(kib, os.path.join(cut, "405162.01V"), "a record file cut in the middle of a record",
                       "Soubor LHP160 \"%s\" končí uprostřed věty" % os.path.join(cut, "405162.01V"))
        stranger = write_files(os.path.join(sources, "stranger"), {
            "405162.01V": records(LHP160["405162.01V"] + [Row(8, "B", "1", "SM", 100, 100, 50, 200, 20,
                                                              unit="405163")])})
        told += refused(kib, os.path.join(stranger, "405162.01V"), "a record of another unit",
                        "obsahuje větu lesního celku 405163 (oddělení 8)")
        # A refused set is told once: no file that is not there is looked for after it.
        if any("Nemohu otevřít" in text for text in told):
            fail("the import of a refused record file tells %r" % told)
        short = write_files(os.path.join(sources, "short"), {
            **FST, "PP.FST": fst_data(FST_FIELDS, FST_ROWS[:3] + [FST_ROWS[3][:8]])})
        refused(kib, os.path.join(short, "PP.FST"), "a record of the standard without its last fields",
                "končí uprostřed záznamu oddělení 5")
        # Compartment 0 stands for none in the plan, and a plan has no place for a number below it.
        for number in ("0", "-3"):
            numbered = write_files(os.path.join(sources, "fst" + number), {
                **FST, "PP.FST": fst_data(FST_FIELDS, [[number] + row[1:] if row[0] == "5" else row
                                                       for row in FST_ROWS])})
            refused(kib, os.path.join(numbered, "PP.FST"), "a compartment numbered " + number,
                    "Oddělení %s nelze převzít do plánu: číslo oddělení musí být kladné." % number, True)
        lone = write_files(os.path.join(sources, "lone"), {name: data for name, data in FST.items()
                                                           if name != "PP.FST"})
        refused(kib, os.path.join(lone, "LHC.FST"), "a folder of the standard without its records",
                "není starší plán")
        check_plan(kib, fst_tables(FST_ROWS, BARE_LAND), "the damaged sources")
        # A folder that holds the files of two plans: the import takes the plan of the first, and says so.
        other = write_files(os.path.join(sources, "other"), {
            "405162.01V": records(LHP160["405162.01V"]),
            "405163.01V": records([Row(4, "A", "1", "SM", 100, 100, 50, 200, 20, unit="405163")])})
        told = kib.import_older_plan(os.path.join(other, "405162.01V"))
        if len(told) != 2 or "jsou data lhc č.405162 i lhc č.405163" not in told[0] or told[1] != DONE + "2":
            fail("the import of a folder of two plans tells %r" % told)
        kib.save()
        check_plan(kib, lhp160_tables({"405162.01V": LHP160["405162.01V"]}), "the import of a folder of two plans")

        # Notes of a Paradox plan from elsewhere, put into SQLite by a planner's script: as they are from a sound
        # memo file; from one cut short, the table is told as damaged and left out, not read with an empty note.
        notes = [b"kratka", b"stredni " * 40, "dlouhá poznámka ".encode("cp1250") * 400]
        for damage in ("sound", "cut"):
            converted = os.path.join(sources, "notes-" + damage)
            os.makedirs(os.path.join(converted, "VOQ"))
            memos = paradox_notes(os.path.join(converted, "VOQ", "POZNAMKY.DB"), notes)
            if damage == "cut":
                with open(memos, "r+b") as file:
                    file.truncate(os.path.getsize(memos) - 100)
            told, rows = converted_notes(kib, converted)
            if damage == "sound" and (told != ["ANSWER 0"] or rows != [note.decode("cp1250") for note in notes]):
                fail("the conversion of sound notes tells %r and gives %r" % (told, rows))
            if damage == "cut" and (len(told) != 3 or "POZNAMKY.MB tabulky" not in told[0] or
                                    "je poškozený" not in told[0] or "(počet: 1)" not in told[0] or
                                    "Pole POZNAMKA nelze přečíst" not in told[1] or told[2] != "ANSWER 2" or
                                    rows is not None):
                fail("the conversion of notes whose memo file is cut short tells %r and gives %r" % (told, rows))

        # Layers: hatched areas and contours, from files of layers that the test writes.
        layers = os.path.join(sources, "layers")
        os.makedirs(layers)
        square = [[[-700000, -1100000], [-699900, -1100000], [-699900, -1099900], [-700000, -1099900],
                   [-700000, -1100000]]]
        hatched = geojson(os.path.join(layers, "hatched.geojson"), [
            ("Polygon", square, {"ZNACKA": "1"}),
            ("Polygon", [[[x + 200, y] for x, y in square[0]]], {"ZNACKA": "2"})])
        contours = geojson(os.path.join(layers, "contours.geojson"), [
            ("LineString", [[-700000 + 10 * i, -1100000 + 40 * level + (i % 3)] for i in range(12)],
             {"VYSKA": 400 + 5 * level}) for level in range(4)])
        told = kib.import_layer("16_Thematic.ryn", "Import tematické vrstvy", hatched, [None, None])
        if told != ["Ploch ve vrstvě: 2"]:
            fail("the import of the hatched areas tells %r" % told)
        # Contours that cannot be read leave the project without the layers of contours and terrain, as it was.
        unread = os.path.join(layers, "unread.geojson")
        with open(unread, "w") as file:
            file.write(open(contours).read()[:150])
        told = kib.import_layer("40_Contours.ryn", "Vrstevnice", unread, [None])
        if len(told) != 1 or "nelze přečíst jako vrstvu" not in told[0]:
            fail("the import of damaged contours tells %r" % told)
        kib.save()
        if layer_counts(kib.data_file, ["LIN_VRS", "ARE_TERRAIN"]) != {"LIN_VRS": None, "ARE_TERRAIN": None}:
            fail("after damaged contours the saved data file holds the layers %r, where it had none" %
                 layer_counts(kib.data_file, ["LIN_VRS", "ARE_TERRAIN"]))
        told = kib.import_layer("40_Contours.ryn", "Vrstevnice", contours, [None])
        if len(told) != 1 or not told[0].startswith("Model terénu: trojúhelníků "):
            fail("the import of the contours tells %r" % told)
        kib.save()
        # The layers that the entries read into, with those of harvest areas, which this project lacks: a damaged
        # file must not make them.
        read_into = ["ARE_SRF", "PNT_SRF", "LIN_VRS", "ARE_TERRAIN", "ARE_TEZ", "PNT_TEZ"]
        counts = layer_counts(kib.data_file, read_into)
        if counts["ARE_SRF"] != 2 or counts["LIN_VRS"] != 4:
            fail("the saved data file holds the layers %r, not 2 hatched areas and 4 contours" % counts)

        before = kib.project_files()
        damaged = os.path.join(layers, "damaged.geojson")
        with open(damaged, "w") as file:
            file.write(open(hatched).read()[:150])
        for script, title, answers in (("16_Thematic.ryn", "Import tematické vrstvy", [None, None]),
                                       ("15_Harvest.ryn", "Import těžebních ploch", [None]),
                                       ("40_Contours.ryn", "Vrstevnice", [None])):
            told = kib.import_layer(script, title, damaged, answers)
            if len(told) != 1 or "nelze přečíst jako vrstvu" not in told[0]:
                fail("the import of a damaged layer file by %s tells %r" % (script, told))
        kib.save()
        if layer_counts(kib.data_file, read_into) != counts:
            fail("after the damaged layer files the saved data file holds the layers %r, not %r" % (
                layer_counts(kib.data_file, read_into), counts))
        check_plan_without_map(kib, lhp160, folder)
        kib.require_running("at the end")
    finally:
        if kib:
            kib.stop()
        if KEEP and os.path.exists(os.path.join(folder, "program.log")):
            os.makedirs(KEEP, exist_ok=True)
            shutil.copy(os.path.join(folder, "program.log"), KEEP)
        end_test(screen, folder)
    print("the older plans went into the project's plan by the menu, row for row, also as other systems write "
          "their files; Ne left it as it was; each damaged source was told and left the plan as it was; the layers "
          "reached the saved data file, and a damaged layer file left them as they were")


main()
