#!/usr/bin/env python3
"""The computation run and the workbooks of a plan as a planner makes them: the sample project in a window of a real
X server, Projekt > Výpočty a sestavy, and the entries Výpočet statistik (the result tables and, when the planner
says yes, the state enterprise's workbooks), Uznané porosty (the forms of the recognised stands) and Plán péče.
Every box that the program shows is read (its text, copied by Ctrl+C) and answered.

Each workbook is read by LibreOffice, which converts it to CSV, and its figures are compared with the plan's own
tables, read by this test from the plan's SQLite file: the stand and non-forest areas of every compartment and of
the unit in OddOrgUr.xls, the sum of the volumes of each species in DrevHmot.xls, and the rows of the spruces of
class C in UznPor23.xls. The result tables OddOrgUr.dbf and DrevHmot.dbf, read by ogr2ogr with no warning, hold
the same areas and volumes unrounded, in fields of number and text. A stand group's area is then changed in the plan's exchange file, which the program
imports (`data/reimport_plan.ryn`), and the figures must follow; the workbooks that were there are replaced,
without a question, as the reports always do.

What must fail is told as a failure, with no message that tells of work done, and leaves the files that were
there as they were: the care plan of a plan kept in SQLite; every report into a folder that cannot be written; a
workbook that cannot be replaced, while the others are made; the statistics over a result table that a colleague
shares read-only, which keep every table (tables written over ones of narrowed rights keep those rights); the
statistics while the folder of results turns read-only once their first table is in place, whose old tables cannot
come back and must stay in the run's own .nahrazovane.~kib-…, told, and be kept by the next run while the folder
stays read-only, which saves nothing, and put back by the run after it; the reports of a project without a plan
(`data/project_without_plan.ryn`). A run whose workbooks the planner declines leaves those of the last run.
Links to a colleague's folder where a run puts its tables aside (.zapisovane, .nahrazovane) go, and what they
lead to stays. On a disk that keeps no locks (a library preloaded refuses every flock, as some network shares and
FUSE disks do) the folders that other runs put aside stay as they are, one with a table and one still empty, and
are told once; the run's own folders go. An old table that a run puts back after a killed run, whose new file came in
with an index that the old one lacks, comes back without that index. A plan whose start is the last year that a whole number holds (1.1.2147483647) gives a task sheet whose ten years
go on from it, a storey of that rotation comes last in the table of rotations ObmObnD.dbf, tending volumes and
stocks of that number add up to no more than it in the tables of felling volumes KubTezDr.dbf, of stocks by age
class KubVekDr.dbf, of dead trees KubSOUSI.dbf and of immission classes PlDrImise.dbf, and in full in the totals
of the tending tasks ukTV.xls and of the dead trees KubSouse.xls; the dead trees of a storey of a negative age
count in the first decade of both. Stand groups whose areas round to 0.00 give the sheet of forest types
HS_LT.xls totals of nothing and no share of them, and a plan whose start is an ISO date (2026-01-01) a task
sheet of the years 2026 to 2035. The plan made a Paradox plan from an exchange file whose stand
groups after the first compartment have no storeys, and one of whose storeys has a single species of a share of 150:
the care plans PlanPece.xls and PlanPeceVyhl.xls keep each page to its 31 or 45 rows, and the decree layout gives
that storey its species' height as its mean height. Its government order takes the parcels of a parcel table
P0333.dbf, chosen in the program's search of a file, whose compartments are numbers of two decimals, and tells the
rows of none.

Usage: reports_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the converted workbooks and the screen of a failure in FOLDER."""
import csv
import fcntl
import glob
import hashlib
import os
import re
import select
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
import time
from collections import defaultdict

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (PATIENCE, Screen, box_parts, command_line, copy_program, fail, immutable,  # noqa: E402
                            make_sample, report_rows, run_start_script, save_protocol, unwritable,
                            window_environment, without_root_rights)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
SCREEN = (1600, 1000)
BOXES = "^(Informace|Upozornění|Chyba|Potvrzení)$"
# The region (0 for all), the species and the forms that Uznané porosty offers, as the planner chose them last.
RECOGNISED = {"TiskAB": "0", "Kraj": "0", "Drevina": "SM", "Vyhlaska": "0"}
FORMS = ["UznPor23.xls", "UznPor25.xls", "UznPor27b.xls"]
# Where the stand group whose area is changed lies, and by how much.
CHANGED_COMPARTMENT = 3
ADDED_AREA = 5.0
# How long a box that should not come is waited for, once the program has shown the last box expected.
SETTLING = 3


def is_failure(title, text):
    """A box that tells of a failure: an error, or the error that stopped a script, which names its line."""
    return title == "Chyba" or bool(re.match(r"Soubor .*, řádek\.č\.\d+:", text) and "Chyba: " in text)


class Program:
    """The program on a project of its folder, in the screen. Each box it shows is read, answered and kept."""

    def __init__(self, screen, folder, project, environment, before=()):
        self.screen = screen
        self.told = []
        self.process = subprocess.Popen([*before, os.path.join(folder, "KIB"),
                                         os.path.join(folder, "Projekty", project + ".ZPR")],
                                        env=environment, cwd=folder, stdout=subprocess.DEVNULL)
        self.main = screen.wait_for_window(r" - %s$" % project, "of the project " + project)

    def box(self, what):
        """The next box, as its window, title and text. A statistics run computes for a while before it tells, the
        longer the busier the machine."""
        window = self.screen.wait_for_window(BOXES, what, busy=self.process)
        title, text = box_parts(self.screen.box_text(window))
        self.told.append((title, text))
        print("box %s: %s" % (title, text[:160].replace("\r", "").replace("\n", " | ")))
        return window, title, text

    def answer(self, window, key):
        self.screen.press_closing(window, key, "the box stays after " + key)

    def choose(self, script, rows):
        self.screen.choose_report(self.main, rows[script])

    def confirm_dialog(self, title, what=None):
        """Takes the choices of a dialog as they are, which the test has set in KIB.INI; `what` tells what the
        dialog asks for where it does not come."""
        dialog = self.screen.first_box("^%s$" % title, what or "of the dialog " + title)
        self.screen.press_closing(dialog, "Return", "the dialog %s stays" % title)

    def statistics(self, rows, workbooks):
        """Výpočet statistik with the tables that the dialog offers; `workbooks` answers whether to make the state
        enterprise's workbooks. Gives the texts of the boxes, up to the last one that the run shows."""
        self.told = []
        self.choose("10_Vypocty.ryn", rows)
        self.confirm_dialog("Výpočet statistik")
        asked = False
        while True:
            window, title, text = self.box("of the statistics run")
            if title == "Potvrzení" and "sestavy pro státní podnik" in text:
                asked = True
                self.answer(window, "Return" if workbooks else "Escape")
                if not workbooks:
                    return self.told
            else:
                self.answer(window, "Return")
                # A failure before the question ends the run; one workbook's failure does not end the others.
                if text.startswith("Sestavy pro státní podnik ve složce") and not asked:
                    fail("the statistics run made the workbooks without asking")
                if (is_failure(title, text) and not asked) or text.startswith("Sestavy pro státní podnik ve složce"):
                    return self.told

    def recognised_stands(self, rows, boxes=None):
        """Uznané porosty with the choices of RECOGNISED; gives the texts of its boxes, up to the one that tells
        which forms were made, or `boxes` of them."""
        self.told = []
        self.choose("11_UznanePorosty.ryn", rows)
        self.confirm_dialog("Uznané porosty")
        while True:
            window, title, text = self.box("of the recognised stands")
            self.answer(window, "Return")
            if text.startswith("Formuláře uznaných porostů ve složce"):
                return self.told
            if len(self.told) == boxes:
                self.no_further_box(SETTLING)
                return self.told

    def no_further_box(self, seconds):
        """Fails when a box follows those expected within the seconds, as one that tells of work done after each
        part has failed would."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.screen.windows(BOXES):
                _, title, text = self.box("following")
                fail("after the failures %s, a box follows: %s %r" % (self.told[:-1], title, text))
            time.sleep(0.1)

    def one_box(self, script, rows):
        """A report that shows one box and ends; gives its title and text."""
        self.told = []
        self.choose(script, rows)
        window, title, text = self.box("of " + script)
        self.answer(window, "Return")
        self.no_further_box(SETTLING)
        return title, text

    def end(self):
        self.process.kill()
        self.process.wait()


def plan_figures(database):
    """What the plan's tables say, read by this test: the areas of stands and of non-forest land by compartment, the
    mean stem volumes of each species summed, and the spruces of class C as the rows of a form (compartment, sub-compartment, stand,
    age, share, stand-group area)."""
    with sqlite3.connect(database) as plan:
        stands = dict(plan.execute("SELECT CAST(ODD AS INTEGER), SUM(PSK_P) FROM ps GROUP BY 1"))
        bare = dict(plan.execute("SELECT CAST(ODD AS INTEGER), SUM(BZL_P) FROM bezlesi GROUP BY 1"))
        # The list of mean stem volumes leaves out those of 0.05 m3 and less.
        volumes = dict(plan.execute("SELECT DR_ZKR, SUM(HMOT) FROM drevina WHERE HMOT > 0.05 GROUP BY 1"))
        spruces = sorted(plan.execute(
            "SELECT CAST(d.ODD AS INTEGER), d.DIL, d.POR, CAST(e.VEK AS INTEGER), CAST(d.ZAST AS INTEGER), "
            "ROUND(p.PSK_P, 2) FROM drevina d "
            "JOIN etaz e ON e.ODD = d.ODD AND e.DIL = d.DIL AND e.POR = d.POR AND e.PSK = d.PSK AND e.ETAZ = d.ETAZ "
            "JOIN ps p ON p.ODD = d.ODD AND p.DIL = d.DIL AND p.POR = d.POR AND p.PSK = d.PSK "
            "WHERE d.GEN_KLAS = 'C' AND d.DR_ZKR = 'SM'"))
    return {"stands": stands, "bare": bare, "volumes": volumes, "spruces": spruces}


def read_workbooks(paths, folder):
    """Each workbook as its rows of cells, as LibreOffice reads it: converted to CSV in UTF-8 with a profile of its
    own, each number in full and not as its cell's format shows it."""
    out = os.path.join(folder, "csv")
    shutil.rmtree(out, ignore_errors=True)
    converted = subprocess.run(
        ["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "office"), "--headless", "--convert-to",
         "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false", "--outdir", out, *paths],
        capture_output=True, text=True, timeout=180)
    books = {}
    for path in paths:
        name = os.path.splitext(os.path.basename(path))[0] + ".csv"
        if not os.path.exists(os.path.join(out, name)):
            fail("LibreOffice does not open %s: %s" % (path, converted.stderr or converted.stdout))
        books[os.path.basename(path)] = list(csv.reader(open(os.path.join(out, name), encoding="utf-8")))
    if KEEP:
        shutil.copytree(out, os.path.join(KEEP, "csv-%d" % len(glob.glob(os.path.join(KEEP, "csv-*")))))
    return books


def table(rows, header_cell):
    """The rows below the header row that holds the cell, as dictionaries by the header's texts."""
    for at, row in enumerate(rows):
        if header_cell in row:
            header = row
            return [dict(zip(header, line)) for line in rows[at + 1:]]
    fail("no header %r among %r" % (header_cell, rows[:8]))


def number(text, what):
    try:
        return float(text.replace(",", "."))
    except ValueError:
        fail("%s is %r, no number" % (what, text))


def judge_areas(book, figures):
    """What differs between OddOrgUr.xls and the plan's areas, or None."""
    lines = table(book, "Oddělení")
    compartments = {}
    for line in lines:
        if line.get("Oddělení", "").strip().isdigit():
            compartments[int(line["Oddělení"])] = line
    if sorted(compartments) != sorted(figures["stands"]):
        return "OddOrgUr.xls lists the compartments %s, the plan has %s" % (sorted(compartments),
                                                                          sorted(figures["stands"]))
    for odd, line in compartments.items():
        for column, kind in (("Porostní půda (ha)", "stands"), ("Bezlesí (ha)", "bare")):
            shown = number(line[column], "%s of compartment %d" % (column, odd))
            wanted = round(figures[kind].get(odd, 0), 2)
            if abs(shown - wanted) > 0.005:
                return "OddOrgUr.xls has %s %.2f in compartment %d, the plan %.2f" % (column, shown, odd, wanted)
    totals = [line for line in book if line and line[0].startswith("Za LHC")]
    if not totals:
        return "OddOrgUr.xls has no row Za LHC"
    header = next(row for row in book if "Oddělení" in row)
    shown = number(totals[0][header.index("Porostní půda (ha)")], "the unit's stand area")
    wanted = round(sum(figures["stands"].values()), 2)
    if abs(shown - wanted) > 0.005:
        return "OddOrgUr.xls has a stand area of %.2f for the unit, the plan %.2f" % (shown, wanted)
    return None


def judge_volumes(book, figures):
    lines = [line for line in table(book, "Dřevina") if line.get("Dřevina")]
    sums = defaultdict(float)
    for line in lines:
        sums[line["Dřevina"]] += number(line["Hmotnatost (m3)"], "a volume")
    if sorted(sums) != sorted(figures["volumes"]):
        return "DrevHmot.xls has the species %s, the plan %s" % (sorted(sums), sorted(figures["volumes"]))
    for species, wanted in figures["volumes"].items():
        if abs(sums[species] - wanted) > 1e-6 * max(1, wanted):
            return "DrevHmot.xls sums the volumes of %s to %.6f, the plan to %.6f" % (species, sums[species], wanted)
    return None


def result_table(path):
    """A result table as ogr2ogr reads it: its rows as dicts, and its fields' types by name; the test fails where
    ogr2ogr cannot read it or warns of it."""
    read = subprocess.run(["ogr2ogr", "-f", "CSV", "/vsistdout/", path], capture_output=True, text=True, timeout=60)
    if read.returncode != 0 or read.stderr.strip():
        fail("ogr2ogr does not read the table %s cleanly: %s" % (path, read.stderr.strip()))
    told = subprocess.run(["ogrinfo", "-so", "-al", path], capture_output=True, text=True, timeout=60).stdout
    types = dict(re.findall(r"^(\w+): (\w+) \(", told, re.M))
    return list(csv.DictReader(read.stdout.splitlines())), types


def judge_tables(results, figures):
    """What differs between the result tables OddOrgUr.dbf and DrevHmot.dbf, read by ogr2ogr, and the plan's
    figures, or None: the tables keep the figures unrounded."""
    rows, types = result_table(os.path.join(results, "OddOrgUr.dbf"))
    wanted_types = {"ODD": "Integer64", "PORPUDA": "Real", "PLBZL": "Real"}
    if any(types.get(field) not in (kind, "Integer") for field, kind in wanted_types.items()):
        return "OddOrgUr.dbf has the fields %s, not %s" % (types, wanted_types)
    compartments = {int(row["ODD"]): row for row in rows}
    if sorted(compartments) != sorted(figures["stands"]):
        return "OddOrgUr.dbf lists the compartments %s, the plan has %s" % (sorted(compartments),
                                                                          sorted(figures["stands"]))
    for odd, row in compartments.items():
        for field, kind in (("PORPUDA", "stands"), ("PLBZL", "bare")):
            if abs(float(row[field]) - figures[kind].get(odd, 0)) > 1e-6:
                return "OddOrgUr.dbf has %s %s in compartment %d, the plan %r" % (field, row[field], odd,
                                                                                figures[kind].get(odd, 0))
    rows, types = result_table(os.path.join(results, "DrevHmot.dbf"))
    if types.get("DR_ZKR") != "String" or types.get("Hmotnat") != "Real":
        return "DrevHmot.dbf has the fields %s" % types
    sums = defaultdict(float)
    for row in rows:
        sums[row["DR_ZKR"]] += float(row["Hmotnat"])
    if sorted(sums) != sorted(figures["volumes"]):
        return "DrevHmot.dbf has the species %s, the plan %s" % (sorted(sums), sorted(figures["volumes"]))
    for species, wanted in figures["volumes"].items():
        if abs(sums.get(species, 0) - wanted) > 1e-6 * max(1, wanted):
            return "DrevHmot.dbf sums the volumes of %s to %.6f, the plan to %.6f" % (species, sums.get(species, 0),
                                                                                   wanted)
    return None


def judge_spruces(book, figures):
    lines = [line for line in table(book, "Dřevina") if line.get("Dřevina")]
    if any(line["Dřevina"] != "SM" or line["Fenotyp. třída"] != "C" for line in lines):
        return "UznPor23.xls lists species or classes other than SM of class C"
    shown = sorted((int(line["Odd."]), line["Díl."], line["Por."], int(line["Věk"]), int(line["Zast. %"]),
                    round(number(line["Plocha PSK (ha)"], "a group's area"), 2)) for line in lines)
    wanted = [tuple(row) for row in figures["spruces"]]
    if shown != wanted:
        missing = [row for row in wanted if row not in shown][:3]
        extra = [row for row in shown if row not in wanted][:3]
        return "UznPor23.xls has %d rows, the plan %d spruces of class C; not in the form %s, not in the plan %s" % (
            len(shown), len(wanted), missing, extra)
    species = [row for row in book if "Dřeviny:" in row]
    if not species or "SM" not in species[0]:
        return "UznPor23.xls does not name the species chosen"
    return None


def fingerprints(folder):
    """Every file of a folder with the hash of its content."""
    return {name: hashlib.sha1(open(os.path.join(folder, name), "rb").read()).hexdigest()
            for name in sorted(os.listdir(folder)) if os.path.isfile(os.path.join(folder, name))}


def run_script(folder, script, environment):
    """A start script run by the program with nobody at it; what it said."""
    run = run_start_script(folder, script, SOURCE_FOLDER, environment)
    if run.returncode != 0 or "NOT IMPORTED" in run.stderr:
        fail("the script %s failed: %s" % (os.path.basename(script), run.stderr))
    return run.stderr


def change_area(folder, environment, database):
    """Adds to the area of a stand group with spruces of class C in the exchange file, which the program imports
    into the plan."""
    with sqlite3.connect(database) as plan:
        odd, dil, por, psk = plan.execute(
            "SELECT CAST(ODD AS INTEGER), DIL, POR, REPLACE(PSK, ' ', '') FROM drevina WHERE GEN_KLAS = 'C' AND DR_ZKR = 'SM' "
            "AND CAST(ODD AS INTEGER) = ? ORDER BY ID LIMIT 1", (CHANGED_COMPARTMENT,)).fetchone()
    text = open(os.path.join(folder, "Projekty/Ukazka.xml"), encoding="cp1250").read()
    stand = re.search(r'<ODD ODD="%d">.*?<DIL DIL="%s">.*?<POR POR="%s"[ >]' % (odd, dil, por), text, re.S)
    group = stand and re.compile(r'<PSK PSK="%s" [^>]*PSK_P="([\d.]+)"' % re.escape(psk)).search(
        text, stand.end(), text.index("</POR>", stand.end()))
    if not group:
        fail("no stand group %d%s%s%s in the exchange file" % (odd, dil, por, psk))
    area = float(group.group(1))
    changed = text[:group.start(1)] + "%.2f" % (area + ADDED_AREA) + text[group.end(1):]
    open(os.path.join(folder, "Projekty/Zmeneny.xml"), "w", encoding="cp1250").write(changed)
    run_script(folder, os.path.join(DATA, "reimport_plan.ryn"), environment)
    return odd, dil, por, round(area + ADDED_AREA, 2)


def expect(condition, message):
    if not condition:
        fail(message)


def told_texts(told, title=None):
    return [text for kind, text in told if title is None or kind == title]


def failures(told):
    return [text for title, text in told if is_failure(title, text)]


def reopened(screen, folder, environment, before=()):
    """The sample project opened again after the program was ended, by a program started after `before`; gives the
    program."""
    program = Program(screen, folder, "Ukazka", environment, before)
    # The program ended before left the project's lock, which the program renews.
    window, title, text = program.box("of the lock that the ended program left")
    expect("Obnova zamčení zapomenutého projektu" in text, "the left lock is told as %s: %r" % (title, text))
    program.answer(window, "Return")
    return program


def processes_of(program):
    """The processes of the program, given by its path."""
    found = []
    for process in glob.glob("/proc/[0-9]*"):
        try:
            with open(os.path.join(process, "cmdline"), "rb") as command:
                if command.read().startswith(os.fsencode(program) + b"\0"):
                    found.append(process)
        except OSError:
            pass
    return found


def waiting_at_a_pipe(processes):
    """Whether a thread of one of the processes waits to open a pipe for writing that nobody reads."""
    for process in processes:
        for task in glob.glob(os.path.join(process, "task/*/wchan")):
            try:
                with open(task) as wchan:
                    if wchan.read().strip() == "wait_for_partner":
                        return True
            except OSError:
                pass
    return False


def waits_at_pipes_are_seen():
    """Whether this machine shows where a thread sleeps, as it must for the test to see the program wait at a
    pipe: a child that opens a pipe for writing must be seen waiting there."""
    folder = tempfile.mkdtemp(prefix="kib-pipe-")
    pipe = os.path.join(folder, "probe")
    os.mkfifo(pipe)
    child = subprocess.Popen([sys.executable, "-c", "open(%r, 'wb').close()" % pipe])
    try:
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            try:
                with open("/proc/%d/wchan" % child.pid) as wchan:
                    if wchan.read().strip() == "wait_for_partner":
                        return True
            except OSError:
                return False
            time.sleep(0.01)
        return False
    finally:
        reader = os.open(pipe, os.O_RDONLY | os.O_NONBLOCK)
        child.wait(timeout=PATIENCE)
        os.close(reader)
        shutil.rmtree(folder)


class NotesPipe:
    """The pipe in which the program notes each file that it moves into place (KIB_RENAME_LOG), where a note waits
    until the test reads it. Each read first puts a new pipe under the name, so that the next note waits for the
    next read however soon the program comes to it: a note that came while the test still had the pipe open would
    pass unseen, and on a busy machine one read would take the notes of the whole run."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="kib-moves-")
        self.path = os.path.join(self.folder, "moves")
        self.current = self.made(self.path)

    @staticmethod
    def made(path):
        """Makes a pipe under the path; gives a handle that refers to it without opening it."""
        os.mkfifo(path)
        return os.open(path, os.O_PATH)

    def read(self):
        """The note that waits, read until the program lets go of the pipe."""
        read, following = self.current, os.path.join(self.folder, "moves.next")
        self.current = self.made(following)
        os.rename(following, self.path)
        try:
            # The pipe read is no longer under its name: it is opened through the handle kept of it.
            with open("/proc/self/fd/%d" % read, "rb") as pipe:
                return pipe.read()
        finally:
            os.close(read)

    def close(self):
        os.close(self.current)
        shutil.rmtree(self.folder)


def folders_aside(results, name):
    """The folders in which runs put tables aside under `name` (".zapisovane", ".nahrazovane"): each run's own."""
    return sorted(entry for entry in os.listdir(results)
                  if entry.startswith(name) and os.path.isdir(os.path.join(results, entry)))


def tables_that_cannot_come_back(screen, folder, environment, rows, results):
    """The statistics while the folder of results turns read-only once the first new table is in place, as a share
    that its server takes back: the old tables cannot come back. Each file moved into place is noted in a pipe
    (KIB_RENAME_LOG), whose opening waits for the test; there, once the old tables are aside, the test makes the
    folder immutable. The old tables must stay in the run's own folder .nahrazovane.~kib-…, told; the next run,
    while the folder is still immutable, must keep them and save nothing; the run after it, with the folder open
    again, puts them back and saves."""
    if not waits_at_pipes_are_seen():
        print("(this machine does not show where a thread waits: tables that cannot come back are not tried)")
        return
    notes = NotesPipe()
    before = fingerprints(results)
    taken = []
    ended = threading.Event()

    def aside():
        """The run's folder of old tables; the fixed name of earlier versions is taken too, so that the step tells
        what such a version does."""
        made = folders_aside(results, ".nahrazovane")
        return os.path.join(results, made[0]) if made else None

    def watch():
        # The program's processes are looked for again only once those found are gone: a look through all
        # processes at each move would make the moves of a run on a busy machine outlast the wait for its box.
        processes = []
        while not taken and not ended.is_set():
            processes = [process for process in processes if os.path.exists(process)] or \
                processes_of(os.path.join(folder, "KIB"))
            if not waiting_at_a_pipe(processes):
                time.sleep(0.002)
                continue
            if aside() and os.listdir(aside()):
                taken.append(immutable(results, True))
            notes.read()
        # Once the folder is made immutable, the moves wait for nothing: the pipe stays open at both ends, and
        # what the program notes is read as it comes.
        reader = os.open(notes.path, os.O_RDONLY | os.O_NONBLOCK)
        writer = os.open(notes.path, os.O_WRONLY)
        try:
            while not ended.is_set():
                if select.select([reader], [], [], 0.05)[0]:
                    os.read(reader, 1 << 16)
        finally:
            os.close(writer)
            os.close(reader)
    watcher = threading.Thread(target=watch, daemon=True)
    watcher.start()
    program = None
    try:
        program = reopened(screen, folder, dict(environment, KIB_RENAME_LOG=notes.path))
        try:
            told = program.statistics(rows, workbooks=True)
            if not taken:
                fail("the statistics run never put the old tables aside: %s" % told)
            if not taken[0]:
                print("(the folder of results cannot be made immutable here: tables that cannot come back are not "
                      "tried)")
                return
            left = aside()
            failed = failures(told)
            expect(len(failed) == 1 and "se nepodařilo vrátit na místo a zůstaly ve složce %s; vraťte je odtud do "
                   "složky " % left in failed[0], "old tables that cannot come back are told as %s" % told)
            kept = fingerprints(left)
            lost = [name for name in before if name.endswith(".dbf") and kept.get(name) != before[name]]
            expect(not lost, "of the old tables that could not come back, %s are not kept in %s" % (lost, left))
            told = program.statistics(rows, workbooks=True)
            expect(len(told) == 1 and failures(told) and "zůstaly tabulky, které se při minulém ukládání "
                   "nepodařilo vrátit na místo" in told[0][1],
                   "the run after tables that could not come back tells %s" % told)
            expect(fingerprints(left) == kept, "the run after tables that could not come back changed them")
        finally:
            immutable(results, False)
        told = program.statistics(rows, workbooks=False)
        expect(not failures(told), "the run once the folder may be written again tells %s" % told)
        for name in (".zapisovane", ".nahrazovane"):
            expect(not folders_aside(results, name),
                   "after the run once the folder may be written again, %s stay in the folder of results" %
                   folders_aside(results, name))
    finally:
        if program:
            program.end()
        ended.set()
        watcher.join(timeout=PATIENCE)
        notes.close()


# A disk that keeps no locks on folders: every flock of a folder is refused, as some network shares and FUSE disks
# refuse it. Files keep theirs, so that the warnings of Qt's lock files do not drown what the test prints.
WITHOUT_LOCKS = r"""
#include <errno.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
int flock(int handle, int operation)
{
    struct stat entry;
    if (fstat(handle, &entry) == 0 && S_ISDIR(entry.st_mode)) {
        errno = ENOLCK;
        return -1;
    }
    return (int)syscall(SYS_flock, handle, operation);
}
"""


def disk_without_locks(screen, folder, environment, rows, results):
    """The statistics run twice by a program to which the disk of the plan keeps no locks, with folders that other
    runs put aside in the folder of results: one where a run writes its new tables, one that a run has just made for
    the old tables that it is about to move. The program cannot tell whether those runs still go: both folders must
    stay as they are and be told in the first run only, and the runs' own folders must go. Once the folder for old
    tables holds one, a third run must save nothing and say that the disk cannot tell whether that run still goes."""
    built = tempfile.mkdtemp(prefix="kib-without-locks-")
    library = os.path.join(built, "without_locks.so")
    with open(os.path.join(built, "without_locks.c"), "w") as source:
        source.write(WITHOUT_LOCKS)
    subprocess.run(["cc", "-shared", "-fPIC", "-o", library, os.path.join(built, "without_locks.c")], check=True)
    writing, moving = ".zapisovane.~kib-Ab12Cd", ".nahrazovane.~kib-Cd34Ef"
    os.makedirs(os.path.join(results, writing))
    os.makedirs(os.path.join(results, moving))
    shutil.copy(os.path.join(results, "OddOrgUr.dbf"), os.path.join(results, writing))
    written = fingerprints(os.path.join(results, writing))
    # The library is preloaded ahead of the sanitizers' runtime, which that build then lets stand second.
    asan = ":".join(filter(None, (environment.get("ASAN_OPTIONS"), "verify_asan_link_order=0")))
    program = reopened(screen, folder, dict(environment, LD_PRELOAD=library, ASAN_OPTIONS=asan))
    try:
        for run in ("first", "second"):
            told = program.statistics(rows, workbooks=False)
            expect(not failures(told), "the %s run on a disk without locks failed: %s" % (run, told))
            kept = [text for text in told_texts(told) if "disk neumí říci" in text]
            if run == "first":
                expect(len(kept) == 1 and writing in kept[0] and moving in kept[0] and kept[0].count(".~kib-") == 2,
                       "the folders of other runs on a disk without locks are told as %s" % told)
            else:
                expect(not kept, "the folders of other runs on a disk without locks are told again: %s" % kept)
            aside = folders_aside(results, ".nahrazovane") + folders_aside(results, ".zapisovane")
            expect(aside == [moving, writing], "after the %s run on a disk without locks, the folders aside are %s"
                   % (run, aside))
            expect(fingerprints(os.path.join(results, writing)) == written,
                   "the %s run on a disk without locks changed the tables of another run" % run)
        # The run that put old tables aside may be moving them now: nothing is saved, and the disk is told.
        shutil.copy(os.path.join(results, "OddOrgUr.dbf"), os.path.join(results, moving))
        kept, before = fingerprints(os.path.join(results, moving)), fingerprints(results)
        told = program.statistics(rows, workbooks=False)
        refused = [text for text in failures(told) if "Tento disk neumí říci, zda to ukládání ještě běží" in text]
        expect(len(refused) == 1 and moving in refused[0] and "OddOrgUr.dbf" in refused[0] and
               "minulém ukládání" not in refused[0],
               "a run on a disk without locks beside old tables that another run put aside tells %s" % told)
        expect(fingerprints(os.path.join(results, moving)) == kept and fingerprints(results) == before,
               "a run refused beside old tables that another run put aside changed the tables")
    finally:
        program.end()
        for name in (writing, moving):
            shutil.rmtree(os.path.join(results, name), ignore_errors=True)
        shutil.rmtree(built)


def same_bytes(first, second):
    with open(first, "rb") as one, open(second, "rb") as other:
        return one.read() == other.read()


def old_table_put_back(screen, folder, environment, rows, results):
    """The statistics in whose folder of results a run killed amid its moves left a table that had no index: its
    old file in the run's .nahrazovane.~kib-…, its new file with a new index in place. The run must put the old
    table back as it was, without that index, and leave no folder aside."""
    old, new = sorted(os.path.join(results, name) for name in os.listdir(results) if name.endswith(".dbf"))[:2]
    if same_bytes(old, new):
        fail("the tables %s and %s of the results are alike" % (old, new))
    aside = os.path.join(results, ".nahrazovane.~kib-Zz99Yy")
    os.makedirs(aside)
    shutil.copy(old, os.path.join(aside, "Stara.dbf"))
    shutil.copy(new, os.path.join(results, "Stara.dbf"))
    with open(os.path.join(results, "Stara.mdx"), "wb") as index:
        index.write(b"the index of the new table")
    program = reopened(screen, folder, environment)
    try:
        told = program.statistics(rows, workbooks=False)
    finally:
        program.end()
    expect(not failures(told), "the statistics run after a killed run failed: %s" % told)
    stood = sorted(name for name in os.listdir(results) if name.startswith("Stara."))
    expect(stood == ["Stara.dbf"] and same_bytes(os.path.join(results, "Stara.dbf"), old),
           "the old table put back after a killed run stands as %s" % stood)
    aside = folders_aside(results, ".nahrazovane") + folders_aside(results, ".zapisovane")
    expect(not aside, "after the statistics run that put back an old table, %s stay" % aside)
    os.remove(os.path.join(results, "Stara.dbf"))


def holds_folder(pid, folder):
    """Whether the process has the folder itself open, as the program does while it holds it or waits to."""
    wanted = os.path.realpath(folder)
    fds = "/proc/%d/fd" % pid
    try:
        names = os.listdir(fds)
    except OSError:
        return False
    for name in names:
        try:
            if os.readlink(os.path.join(fds, name)) == wanted:
                return True
        except OSError:
            pass
    return False


def statistics_held_by_another(screen, program, rows, results, folder):
    """The statistics while another program holds the folder of results and never lets go, as a colleague's program
    stuck on a share: the run must wait past the moment that a run before takes, stop at Esc in the map with every
    table as it was and nothing left aside, and tell in the protocol what it waited for and that it stopped. The
    holder lets go after a few minutes at most, so that a wait that Esc does not end fails here rather than hangs."""
    before = fingerprints(results)
    held = [os.open(results, os.O_RDONLY | os.O_DIRECTORY)]
    fcntl.flock(held[0], fcntl.LOCK_EX)
    letting_go = threading.Lock()

    def let_go():
        with letting_go:
            if held:
                os.close(held.pop())
    released = threading.Timer(4 * PATIENCE, let_go)
    released.start()
    try:
        program.told = []
        program.choose("10_Vypocty.ryn", rows)
        program.confirm_dialog("Výpočet statistik")
        pid = program.process.pid
        screen.wait_until(lambda: holds_folder(pid, results), "the statistics run never comes to the folder of results")
        # A run before moves its tables in less than two seconds: that this run waits on past them, rather than
        # taking the folder or giving up, only the clock shows.
        time.sleep(3)
        expect(holds_folder(pid, results), "the statistics run does not wait for the folder that another program holds")
        screen.press(program.main, "Escape")
        deadline = time.monotonic() + PATIENCE / 2
        while time.monotonic() < deadline and holds_folder(pid, results):
            time.sleep(0.1)
        expect(not holds_folder(pid, results),
               "the statistics run still waits for the folder that another program holds, after Esc in the map")
        program.no_further_box(SETTLING)
        lines = open(save_protocol(screen, os.path.join(folder, "protokol-drzena-slozka.txt")),
                     encoding="cp1250").read().splitlines()
        told = [line for line in lines if "vypocty" in line]
        expect(any(line.startswith("Složku %s právě drží jiný program" % results) for line in told) and
               "Ukládání výpočtů do složky %s bylo přerušeno, tabulky zůstaly, jak byly." % results in told,
               "the wait for the folder that another program holds is told in the protocol as %s" % lines[-6:])
        expect(fingerprints(results) == before, "the statistics run stopped by Esc changed the tables")
        for name in (".zapisovane", ".nahrazovane"):
            expect(not folders_aside(results, name),
                   "the statistics run stopped by Esc left %s" % folders_aside(results, name))
    finally:
        released.cancel()
        let_go()


def statistics_after_a_kill(screen, folder, environment, rows, plan):
    """The sample project opened again after the program was ended, and its statistics with the enterprise's
    workbooks, which must not fail; gives the program."""
    program = reopened(screen, folder, environment)
    told = program.statistics(rows, workbooks=True)
    expect(not failures(told), "the statistics run of %s failed: %s" % (plan, told))
    return program


def damaged_paradox_plan(copy, environment):
    """The project's plan made a Paradox plan from the exchange file with the damage that plans from elsewhere bring:
    the stand groups of the compartments from 2 on without storeys, and a storey of compartment 1 whose only species
    has a share of 150. Gives the folder of its outputs, and the designation and the height of that storey's group."""
    tables = os.path.join(copy, "Projekty/Ukazka_DATAEX")
    for sub, template in ("LHP", "ZDROJ"), ("PHS", "PHS"):
        shutil.rmtree(os.path.join(tables, sub))
        shutil.copytree(os.path.join(copy, "PRAZDDATA", template), os.path.join(tables, sub))
    text = open(os.path.join(copy, "Projekty/Ukazka.xml"), encoding="cp1250").read()
    second = text.index('<ODD ODD="2"')
    text = text[:second] + re.sub(r"<ETZ .*?</ETZ>\n?", "", text[second:], flags=re.S)
    heavy = re.search(r'<ETZ [^>]*>\n<DRV [^>]*ZAST="(100)"[^>]* VYSKA="(\d+)"[^>]*/>\n</ETZ>', text)
    if not heavy:
        fail("no storey of one species in compartment 1 of the exchange file")
    designation = "".join(re.findall(r'<%s %s="([^"]*)"' % (tag, tag), text[:heavy.start()])[-1].replace(" ", "")
                          for tag in ("ODD", "DIL", "POR", "PSK"))
    text = text[:heavy.start(1)] + "150" + text[heavy.end(1):]
    open(os.path.join(copy, "Projekty/Zmeneny.xml"), "w", encoding="cp1250").write(text)
    run_script(copy, os.path.join(DATA, "reimport_plan.ryn"), environment)
    return os.path.join(tables, "LHP", "vypocty"), designation, int(heavy.group(2))


def parcel_table(folder, compartments):
    """A parcel table P0333.dbf whose compartments are numbers of two decimals, as a numeric column keeps them: a
    row of a parcel for each, None for a compartment left blank."""
    columns = [("ODDELENI", "N", 6, 2), ("DILEC", "C", 2, 0), ("POROST", "C", 2, 0), ("SKUPINA", "C", 4, 0),
               ("PARCIS", "C", 8, 0), ("PARPOD", "C", 4, 0)]
    size = 1 + sum(width for _, _, width, _ in columns)
    header = struct.pack("<BBBBIHH20x", 3, 126, 1, 1, len(compartments), 33 + 32 * len(columns), size)
    for name, kind, width, decimals in columns:
        header += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), width, decimals)
    records = b"".join(b" " + ("" if number is None else "%.2f" % number).rjust(6).encode() + b"A a 1   " +
                       ("%d" % (100 + row)).ljust(8).encode() + b"1   " for row, number in enumerate(compartments))
    path = os.path.join(folder, "P0333.dbf")
    with open(path, "wb") as table:
        table.write(header + b"\r" + records + b"\x1a")
    return path


def government_order(program, rows, table):
    """Výstup pro vládní nařízení with the plan's age 0 and the parcel table chosen in its dialog as a planner
    chooses a file there: its folder typed and taken, then the file typed in the list of its files. Gives the texts
    of the boxes that the run shows."""
    program.told = []
    program.choose("5_VladniNarizeni.ryn", rows)
    program.confirm_dialog("Výstup pro vládní nařízení", "asking for the plan's age")
    program.screen.choose_listed_file("Vyber tabulku P0333.dbf pro doplnění parcel", table)
    window, _, _ = program.box("of the government order")
    program.answer(window, "Return")
    program.no_further_box(SETTLING)
    return [text for _, text in program.told]


def header_gaps(rows):
    """The rows from each copy of the page header (the text "Porostní skupina" in column B) to the next, and from
    the last one to the end."""
    headers = [at for at, row in enumerate(rows) if len(row) > 1 and row[1] == "Porostní skupina"]
    return [b - a for a, b in zip(headers, headers[1:] + [len(rows)])]


def main():
    rows = report_rows(SOURCE_FOLDER)
    folder = tempfile.mkdtemp(prefix="kib-reports-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    program = None
    results = None
    try:
        environment = window_environment(screen, PROGRAM_FOLDER, folder)
        os.chmod(folder, 0o700)
        copy = os.path.join(folder, "program")
        copy_program(PROGRAM_FOLDER, SOURCE_FOLDER, copy)
        make_sample(SOURCE_FOLDER, copy, environment)
        with open(os.path.join(copy, "KIB.INI"), "a", encoding="utf-8") as options:
            options.write("\n[UznanePorosty]\n" + "".join("%s=%s\n" % item for item in RECOGNISED.items()))
        plan = os.path.join(copy, "Projekty/Ukazka_DATAEX/LHP")
        results = os.path.join(plan, "vypocty")
        figures = plan_figures(os.path.join(plan, "LHP.s3db"))

        # The tables and the enterprise's workbooks, the forms of the recognised stands, and the care plan.
        program = Program(screen, copy, "Ukazka", environment)
        told = program.statistics(rows, workbooks=True)
        expect(not failures(told), "the statistics run failed: %s" % told)
        expect("Tabulky výpočtů jsou ve složce " + results in told_texts(told, "Informace"),
               "the statistics run does not tell where the tables are: %s" % told)
        expect(re.search(r"\bOddOrgUr\.xls\b", told[-1][1]) and re.search(r"\bDrevHmot\.xls\b", told[-1][1]),
               "the workbooks made are told as %r" % told[-1][1])
        expect(os.path.exists(os.path.join(results, "OddOrgUr.dbf")), "the table OddOrgUr.dbf is not written")
        problem = judge_tables(results, figures)
        expect(problem is None, problem)
        told = program.recognised_stands(rows)
        expect(told[-1][1].endswith(", ".join(FORMS)), "the forms made are told as %r" % told[-1][1])
        books = read_workbooks([os.path.join(results, name) for name in ("OddOrgUr.xls", "DrevHmot.xls", FORMS[0])],
                               folder)
        for problem in (judge_areas(books["OddOrgUr.xls"], figures), judge_volumes(books["DrevHmot.xls"], figures),
                        judge_spruces(books[FORMS[0]], figures)):
            expect(problem is None, problem)
        title, text = program.one_box("1_PlanPece.ryn", rows)
        expect(title == "Chyba" and "SQLite" in text, "the care plan of an SQLite plan is told as %s: %r" % (title, text))
        expect(not os.path.exists(os.path.join(results, "PlanPece.xls")), "the care plan wrote PlanPece.xls")
        before = fingerprints(results)

        # A run whose workbooks the planner declines writes the tables and leaves the workbooks.
        told = program.statistics(rows, workbooks=False)
        expect(not failures(told), "the statistics run failed: %s" % told)
        after = fingerprints(results)
        lost = [name for name in before if name.endswith(".xls") and after.get(name) != before[name]]
        expect(not lost, "after a run whose workbooks were declined, %s are gone or changed" % lost)

        # Another program that holds the folder of results and never lets go: the run tells it and stops at Esc.
        statistics_held_by_another(screen, program, rows, results, folder)

        # Links where the run puts tables aside, to a colleague's folder: they go, and what they lead to stays.
        colleague = os.path.join(folder, "colleague")
        for name in (".zapisovane", ".nahrazovane"):
            os.makedirs(os.path.join(colleague, name, "sub"))
            with open(os.path.join(colleague, name, "sub", "work.txt"), "w") as work:
                work.write("a colleague's work")
            os.symlink(os.path.join(colleague, name), os.path.join(results, name))
        told = program.statistics(rows, workbooks=False)
        expect(not failures(told), "the statistics run with links in the folder of results failed: %s" % told)
        for name in (".zapisovane", ".nahrazovane"):
            expect(os.path.exists(os.path.join(colleague, name, "sub", "work.txt")),
                   "the statistics run deletes what the link %s in the folder of results leads to" % name)
            expect(not os.path.lexists(os.path.join(results, name)),
                   "the link %s stays in the folder of results" % name)
        program.end()

        # One stand group grows; the figures follow, and the workbooks there are replaced without a question.
        odd, dil, por, area = change_area(copy, environment, os.path.join(plan, "LHP.s3db"))
        changed = plan_figures(os.path.join(plan, "LHP.s3db"))
        expect(any(row[:3] == (odd, dil, por) and row[5] == area for row in changed["spruces"]),
               "the spruces of class C of the changed group are not in the plan with their new area")
        grown = round(changed["stands"][CHANGED_COMPARTMENT] - figures["stands"][CHANGED_COMPARTMENT], 2)
        expect(grown == ADDED_AREA, "the import changed the stand area of compartment %d by %.2f, not by %.2f" % (
            CHANGED_COMPARTMENT, grown, ADDED_AREA))
        program = Program(screen, copy, "Ukazka", environment)
        told = program.statistics(rows, workbooks=True)
        expect(not failures(told) and not told_texts(told, "Potvrzení")[1:],
               "the second run asked or failed: %s" % told)
        program.recognised_stands(rows)
        books = read_workbooks([os.path.join(results, name) for name in ("OddOrgUr.xls", FORMS[0])], folder)
        for problem in (judge_areas(books["OddOrgUr.xls"], changed), judge_spruces(books[FORMS[0]], changed),
                        judge_tables(results, changed)):
            expect(problem is None, "after the change: %s" % problem)

        # A folder that cannot be written: every report says that it failed, and nothing there changes.
        before = fingerprints(results)
        with unwritable(results) as locking:
            told = program.statistics(rows, workbooks=True)
            expect(len(told) == 1 and failures(told) and "vypocty" in told[0][1],
                   "the statistics run into a folder that cannot be written tells %s" % told)
            program.no_further_box(SETTLING)
            told = program.recognised_stands(rows, boxes=2 * len(FORMS))
            expect(len(failures(told)) == len(told) and all(any(form in text for _, text in told) for form in FORMS),
                   "the forms into a folder that cannot be written tell %s" % told)
        expect(fingerprints(results) == before, "a report into a folder that cannot be written changed it")
        # One workbook that cannot be replaced: told, kept, and the others made.
        if locking == "immutable":
            locked = os.path.join(results, "OddOrgUr.xls")
            immutable(locked, True)
            try:
                told = program.statistics(rows, workbooks=True)
            finally:
                immutable(locked, False)
            failed = failures(told)
            expect(len(failed) == 1 and "OddOrgUr.xls" in failed[0],
                   "a workbook that cannot be replaced is told as %s" % told)
            expect("OddOrgUr.xls" not in told[-1][1] and "DrevHmot.xls" in told[-1][1],
                   "with OddOrgUr.xls that cannot be replaced, the workbooks made are told as %r" % told[-1][1])
            expect(fingerprints(results)["OddOrgUr.xls"] == before["OddOrgUr.xls"],
                   "OddOrgUr.xls that cannot be replaced changed")
            expect(os.path.exists(os.path.join(results, "OddOrgUr.dbf")), "the table OddOrgUr.dbf is gone")
        else:
            print("(files cannot be made immutable here: a workbook that cannot be replaced is not tried)")
        program.end()

        # A table that a colleague shares read-only, to a program that the rights of files bind: told by its name,
        # and every table and workbook kept. Then the tables written over ones of narrowed rights keep those rights.
        program = reopened(screen, copy, environment, before=without_root_rights())
        before = fingerprints(results)
        locked = os.path.join(results, "OddOrgUr.dbf")
        os.chmod(locked, 0o444)
        try:
            told = program.statistics(rows, workbooks=True)
        finally:
            os.chmod(locked, 0o644)
        expect(len(told) == 1 and failures(told) and "OddOrgUr" in told[0][1],
               "the statistics run over the read-only table OddOrgUr.dbf tells %s" % told)
        changed = [name for name, print_ in fingerprints(results).items() if before.get(name) != print_]
        expect(not changed, "the statistics run over the read-only table OddOrgUr.dbf changed %s" % changed)
        tables = [name for name in before if name.endswith(".dbf")]
        for name in tables:
            os.chmod(os.path.join(results, name), 0o640)
        told = program.statistics(rows, workbooks=True)
        expect(not failures(told), "the statistics run over tables of narrowed rights failed: %s" % told)
        widened = [name for name in tables if os.stat(os.path.join(results, name)).st_mode & 0o777 != 0o640]
        expect(not widened, "the statistics run over tables of rights 640 gave %s other rights" % widened)
        program.end()
        tables_that_cannot_come_back(screen, copy, environment, rows, results)
        disk_without_locks(screen, copy, environment, rows, results)
        old_table_put_back(screen, copy, environment, rows, results)

        # A plan from elsewhere that starts in the last year that a whole number holds, and has a storey of the
        # longest rotation that one holds: the ten years of a task sheet go on from it, and that rotation comes
        # last in the table of rotations.
        with sqlite3.connect(os.path.join(plan, "LHP.s3db")) as database:
            database.execute("UPDATE lhc SET LHP_OD = '1.1.2147483647'")
            database.execute("UPDATE etaz SET OBMYTI = 2147483647 WHERE rowid = (SELECT MIN(rowid) FROM etaz)")
            database.execute("UPDATE drevina SET DR_TV = 2147483647 WHERE DR_ZKR = 'MD'")
            database.execute("UPDATE drevina SET DR_ZAS_CELK = 2147483647, PROC_SOUS = 60, IMISE = '1' "
                             "WHERE DR_ZKR IN ('MD', 'SM')")
            # A lime, the plan's only one, of 100 m³, half of it dead, in a storey of a negative age.
            database.execute("UPDATE drevina SET DR_ZKR = 'LP', DR_ZAS_CELK = 100, PROC_SOUS = 50 "
                             "WHERE rowid = (SELECT MAX(rowid) FROM drevina)")
            database.execute("UPDATE etaz SET VEK = -25 WHERE (ODD, DIL, POR, PSK, ETAZ) = "
                             "(SELECT ODD, DIL, POR, PSK, ETAZ FROM drevina WHERE DR_ZKR = 'LP')")
            # Former designations of 23 characters, which the plan holds in 25 and the table of multi-storey
            # stand groups in 12.
            if "StareOzn" not in [column[1] for column in database.execute("PRAGMA table_info(ps)")]:
                database.execute("ALTER TABLE ps ADD COLUMN StareOzn CHAR(25)")
            database.execute("UPDATE ps SET StareOzn = '12a3/2001 (obnova 2015)'")
            # A stand group of no forest type, which no trophic series takes.
            database.execute("UPDATE ps SET LT = '' WHERE rowid = (SELECT MIN(rowid) FROM ps)")
            # A stand of a danger zone X, which no immission sheet takes.
            database.execute("UPDATE porost SET PAS_OHR = 'X' WHERE rowid = (SELECT MIN(rowid) FROM porost)")
        program = statistics_after_a_kill(screen, copy, environment, rows, "a plan from 1.1.2147483647")
        cut = [text for text in told_texts(program.told) if "byly v tabulkách zkráceny" in text]
        expect(len(cut) == 1 and re.search(r"^VicEtStVse, sloupec STARE_OZN \(12 znaků\): \d+× zkráceno, poprvé "
                                           r"\"12a3/2001 \(obnova 2015\)\"$", cut[0], re.M),
               "former designations longer than their column are told as %s" % cut)
        left_out = [text for text in told_texts(program.told) if text.startswith("Výpočet statistik vynechal:")]
        expect(len(left_out) == 1 and re.search(r": lesní typ \(žádný\) nepatří do žádné trofické řady$", left_out[0],
                                                re.M),
               "a stand group of no forest type, left out of the trophic series, is told as %s" % left_out)
        zones = [text for text in told_texts(program.told) if text.startswith("Pásma ohrožení, která nejsou A až D")]
        expect(len(zones) == 1 and re.search(r"nejsou v žádném: X \(řádků dřevin: \d+\)$", zones[0]),
               "the species of a stand of danger zone X, in no immission sheet, are told as %s" % zones)
        expect(not os.path.exists(os.path.join(results, "PlDrImiseX.xls")), "a sheet PlDrImiseX.xls is made")
        former = {row["STARE_OZN"] for row in result_table(os.path.join(results, "VicEtStVse.dbf"))[0]}
        expect(former == {"12a3/2001 (o"}, "the table of multi-storey groups holds the former designations %s"
               % former)
        books = read_workbooks([os.path.join(results, name) for name in ("ukPror.xls", "ukTV.xls", "KubSouse.xls")],
                               folder)
        years = books["ukPror.xls"][5][9:19]
        expect(years == [str(2147483647 + i) for i in range(10)],
               "the years of the task sheet of a plan from 1.1.2147483647 are %s" % years)
        rotations = [(int(row["OBMYTI"]), int(row["OBN_DOBA"])) for row in
                     result_table(os.path.join(results, "ObmObnD.dbf"))[0]]
        expect(rotations == sorted(rotations) and rotations[-1][0] == 2147483647,
               "the table of rotations of a storey of rotation 2147483647 is in the order %s" % rotations)
        # Each larch of the plan has the largest tending volume that a whole number holds: their sums stay there.
        larches = [row["TezSkut"] for row in result_table(os.path.join(results, "KubTezDr.dbf"))[0]
                   if row["DREV"].strip() == "MD"]
        expect(larches and all(float(volume) == 2147483647 for volume in larches),
               "the felling volumes of larches of 2147483647 m³ each add up to %s" % larches)
        # Each larch and spruce also has a stock of that number, 60 % of it dead (1288490188 m³), in immission
        # class 1: the stocks of larches by age class, of dead larches and of larches by immission class stay
        # within the range, the sum of several larches at its end.
        for name, columns in (("KubVekDr.dbf", "VEK_ST"), ("KubSOUSI.dbf", "VEK_ST"), ("PlDrImise.dbf", "ZASOBA1")):
            stocks = [float(value) for row in result_table(os.path.join(results, name))[0]
                      if row["Drevina" if columns == "VEK_ST" else "DR_ZKR"].strip() == "MD"
                      for field, value in row.items() if field.startswith(columns) or field.upper() == "CELKEM"]
            expect(stocks and set(stocks) <= {0, 1288490188, 2147483647} and stocks[-1] == 2147483647,
                   "the stocks of larches of 2147483647 m³ each in %s are %s" % (name, stocks))
        # The dead lime of a negative age counts in the first decade, as an age below 10 does.
        limes = [(row["VEK_ST1"], row["Celkem"]) for row in result_table(os.path.join(results, "KubSOUSI.dbf"))[0]
                 if row["Drevina"].strip() == "LP"]
        expect([(float(first), float(total)) for first, total in limes] == [(50, 50)],
               "the 50 m³ of dead lime of a storey of age -25 are in KubSOUSI.dbf as %s" % limes)
        # A storey's stock, the sum of its species', stays within the range too, and the workbooks' totals add
        # the volumes up in full: the tending tasks of the unit are those of its storeys, and the dead trees of
        # each age class those of its species.
        tasks = books["ukTV.xls"]
        listed = [row for row in tasks if re.match(r"^\d+ \S+ \S+ +\S+ *$", row[0])]
        stocks = [number(row[4], "the stock of storey %s" % row[0]) for row in listed]
        expect(stocks and min(stocks) >= 0 and max(stocks) == 2147483647,
               "the tending tasks give storeys of larches and spruces of 2147483647 m³ each the stocks %s" % stocks)
        storeys = [number(row[6], "the tending volume of storey %s" % row[0]) for row in listed]
        unit = [number(row[6], "the tending volume of the unit") for row in tasks
                if row[0].strip() == "celkem za celé LHC :"]
        expect(storeys and min(storeys) >= 0 and unit == [sum(storeys)] and unit[0] > 2147483647,
               "the tending tasks of storeys of %s m³ add up to %s m³ for the unit" % (storeys, unit))
        dead = books["KubSouse.xls"]
        species = [row for row in dead[6:] if row[1].strip() and row[1].strip() != "celkem"]
        total = [row for row in dead if row[1].strip() == "celkem"]
        sums = [sum(number(row[column] or "0", "a dead volume") for row in species) for column in range(2, 19)]
        expect(total and [number(cell or "0", "a total dead volume") for cell in total[0][2:20]] == sums + [sum(sums)]
               and max(sums) > 2147483647,
               "the dead volumes of the species %s add up to %s" % ([row[1:20] for row in species], total))
        program.end()

        # The stand groups of one stand alone, each of an area that rounds to 0.00: the sheet of forest types has
        # totals of nothing, and no share of them, not 100 %. The plan's start is an ISO date, as other programs
        # write it: the task sheet's ten years go on from its year, not from the number of all its digits.
        with sqlite3.connect(os.path.join(plan, "LHP.s3db")) as database:
            for name in ("drevina", "etaz", "ps"):
                database.execute("DELETE FROM %s WHERE NOT (ODD = 1 AND DIL = 'A' AND POR = 'a')" % name)
            database.execute("UPDATE ps SET PSK_P = 0.004")
            database.execute("UPDATE lhc SET LHP_OD = '2026-01-01'")
        program = statistics_after_a_kill(screen, copy, environment, rows, "stand groups of no area")
        books = read_workbooks([os.path.join(results, name) for name in ("HS_LT.xls", "ukPror.xls")], folder)
        types = books["HS_LT.xls"]
        totals = [row[1:9] for row in types if row and row[0] == "Celkem"]
        expect(totals == [[""] * 8], "the sheet of forest types of stand groups of no area has the totals %s" % totals)
        years = books["ukPror.xls"][5][9:19]
        expect(years == [str(2026 + i) for i in range(10)],
               "the years of the task sheet of a plan from 2026-01-01 are %s" % years)
        program.end()

        # The care plans of a Paradox plan from elsewhere: a page holds no more rows than its limit where stand groups
        # have no storeys, and a storey's mean height is its only species' height although its share is 150.
        outputs, heavy, height = damaged_paradox_plan(copy, environment)
        for script, name, limit in ("1_PlanPece.ryn", "PlanPece.xls", 31), ("3_PlanPeceVyhl.ryn", "PlanPeceVyhl.xls", 45):
            # The import closed the project; the program ended after the first report left its lock.
            program = Program(screen, copy, "Ukazka", environment) if limit == 31 else reopened(screen, copy,
                                                                                                environment)
            program.choose(script, rows)
            screen.wait_until(lambda: os.path.exists(os.path.join(outputs, name)), "%s is not written" % name)
            program.no_further_box(SETTLING)
            program.end()
            sheet = read_workbooks([os.path.join(outputs, name)], folder)[name]
            gaps = header_gaps(sheet)
            # The first page holds the limit below its header, a later one counts its header among them.
            expect(len(gaps) > 1 and gaps[0] <= limit + 1 and max(gaps[1:]) <= limit,
                   "the pages of %s hold %s rows from their headers on, beyond %d" % (name, gaps, limit))
            if name == "PlanPeceVyhl.xls":
                found = [row[7] for row in sheet if len(row) > 7 and row[1] == heavy]
                expect(found == [str(height)], "the storey of %s whose only species of %d m has a share of 150 has "
                       "the mean height %s" % (heavy, height, found))

        # The government order of that plan with a parcel table whose compartments are numbers of two decimals:
        # 1.00 is compartment 1, and the rows of 1.50 and of no compartment are told.
        program = reopened(screen, copy, environment)
        told = government_order(program, rows, parcel_table(folder, [1, 1.5, None]))
        expect(len(told) == 1 and ": řádky 2, 3 nemají v ODDELENI celé číslo oddělení." in told[0],
               "the government order with parcels of compartments 1.00, 1.50 and none tells %s" % told)
        expect(os.path.exists(os.path.join(outputs, "MZD_DubovitVse.xls")), "the government order is not written")
        program.end()

        # A project without a plan: each report says so, and makes nothing.
        run_script(copy, os.path.join(DATA, "project_without_plan.ryn"), environment)
        program = Program(screen, copy, "Prazdny", environment)
        # A project without data asks whether to import some: Storno.
        asking = screen.first_box("^Projekt: Prazdny$", "asking whether to import data into the new project")
        screen.press_closing(asking, "Escape", "the question of importing stays",
                             closed=lambda: not screen.windows("^Projekt: Prazdny$"))
        for script in ("10_Vypocty.ryn", "11_UznanePorosty.ryn", "1_PlanPece.ryn"):
            title, text = program.one_box(script, rows)
            expect(text == "Projekt neobsahuje žádný plán.", "%s on a project without a plan tells %s: %r" % (
                script, title, text))
        expect(not glob.glob(os.path.join(copy, "Projekty/Prazdny_DATAEX/LHP/vypocty")),
               "the reports of a project without a plan made the folder vypocty")
    finally:
        if program:
            program.end()
        if results:
            immutable(results, False)
            for name in glob.glob(os.path.join(results, "*")):
                immutable(name, False)
        screen.close()
        shutil.rmtree(folder, ignore_errors=True)
    print("the tables and workbooks of the plan hold its figures, follow a change of its data, and each report that "
          "cannot be made says so and leaves the files there as they were")


if __name__ == "__main__":
    main()
