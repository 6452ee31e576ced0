#!/usr/bin/env python3
"""Printing as a planner prints: the sample project in a window of a real X server, the task Tisk from the menu
Úlohy, and a print server of the test's own (tests/fixtures/cups) with the queue KIB_PDF, whose jobs land as PDF
files in a folder of the test.

"Tisk pohledu" opens the map window's view in the viewer, whose Tisk > Tiskni prints it: first with no printer
chosen, into a PDF file that the program asks for, then, with KIB_PDF chosen, to the queue. Each print is checked
apart from the program: one A4 sheet, which pdftoppm turns into a picture at the screen's resolution, where the
map must lie as large as the viewer shows it, as far from the sheet's middle, and in the viewer's colours.
"List pod kurzorem" and a click in the middle of the map, which the test has centred on an SMO 5 sheet, make that
sheet; "Tisk listu" prints it into a PDF file, whose text must name the sheet and its four neighbours as the test
computes them from the sheet list MAPLSMO.TXT, with the plan's unit and the sheet's scale as text and every font
embedded; "Mapové listy" shows the list of sheets made. The SMO 5 template places a part of a colleague's set of
templates by its name beside it, whose text the printed sheet must hold; made 1e9 m wide, the sheet's grid of
crosses must be told once, and not again when its viewer draws again. A sheet that a script of the planner's own
makes, with no project map, for a data folder without layer files must tell its view's layers as missing; its
template's flag READAFTER=ANO must make a view read afterwards, and a flag "snad" must be told.

Printed again over a PDF file whose access rights the planner narrowed, the view must keep them.

What cannot print must be told, with no box that tells of a print ended, and leave the program working: a PDF
file in a folder that cannot be written, a PDF file over an earlier print on a disk with no room left (which must
stay as it was, with no `.part` beside it; where the test has a mount namespace of its own), a job over the
queue's quota (with the server's reason), a print server that takes connections and does not answer (for the
print and the page set-up, each within seconds), a queue that refuses jobs, a stopped queue (whose job then
prints once the queue starts), Storno while a print runs, Storno in the print dialog (which must hand the print
server no job at all), a queue that holds its jobs until night by a rule of its own (told as waiting by it), a job that the queue takes and whose backend fails, a print server that falls silent and a queue that goes and a print server that stops while the
print dialog of a sheet is open, and, before a print starts, a queue that is gone and a print server that has
stopped. A script's own job, run from the menu on a queue that keeps it printing for minutes, must stop being
waited for at Esc in the map, told once in the protocol. The project is never marked as
changed: closing the program asks nothing but whether to end it. Its files stay byte for byte as they were, but
for what drawing leaves in the thematic maps, which are saved at every close: a layer with a virtual scale of its
own keeps the device's there while it is drawn (BackVirtualScale), as drawing it on the screen does too.

Usage: printing_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the printed files, their pictures and the screen of a failure in FOLDER."""
import contextlib
import fcntl
import hashlib
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (PATIENCE, Screen, at_failure, box_parts, closed_port, command_line,  # noqa: E402
                            copy_program, digest, fail, fill_disk, in_mounts_of_its_own, make_sample, menu_places,
                            run_from_menu, run_start_script, runs, save_protocol, unwritable,
                            window_environment)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
BOXES = "^(Informace|Upozornění|Chyba|Potvrzení)$"
QUEUE = "KIB_PDF"
OTHER_QUEUE = "KIB_JINA"
PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"
# The map window's scale when the test clicks the sheet, and the X server's pixels per inch, which Qt takes for
# the screen: a print at the screen's scale turned into a picture of as many pixels per inch matches it in size.
SCALE = 10000
DPI = 96
# The A4 sheet in points.
A4 = (595, 842)
# How far two colours may lie apart, summed over red, green and blue, and still count as one: the queue's way
# through PostScript moves a colour by a few steps.
COLOUR_SLACK = 30
# The plan's unit as the sample project has it (tools/make-plan), with the scale of an SMO 5 sheet its text.
UNIT = "123456 Zkušební les"
# How long the test waits for a job, a box or a file that should not come.
SETTLING = 4

STANDS_EXTENT = """World.MainTool.ProjectFromFile = GetAbsoluteFilePath("Projekty/Ukazka.ZPR")
groups:TElement = World.ObjectModel.DATA.Layers.ARE_DET.VAR
InformUser(Cat("AREA ", groups.MinX, " ", groups.MinY, " ", {groups.MinX + groups.Width}, " ", {groups.MinY + groups.Height}))
Close()
"""

# The view that the project's map window opens with: its history of views holds just this one.
OPENING_VIEW = """World.MainTool.ProjectFromFile = GetAbsoluteFilePath("Projekty/Ukazka.ZPR")
views:TElement = World.ObjectModel.FINDELEMENTBYCLASS(TProjectionInfoModel)
history:TElement = views.Projections
history.CREATEELEMENT(TProjectionInfo, Zacatek)
view:TElement = history.Zacatek
view.X = "%r"
view.Y = "%r"
view.Scale = "%d"
view.VirtualScale = "%d"
World.MainTool.SaveProject = "True"
Close()
"""


# A part of a colleague's set of templates that the SMO 5 template places by its name beside it, in the sheet's
# margin above its frame, and the text that the printed sheet must then hold.
PLACED_PART = ("[TMAPA]\r\nNAME=HLAVICKA\r\nMINX=0\r\nMINY=0\r\nWIDTH=0.04\r\nHEIGHT=0.008\r\nEND\r\n"
               "[TText]\r\nNAME=SADA\r\nMINX=0.001\r\nMINY=0.001\r\nHEIGHT=0.003\r\nTEXT=Sada kolegy\r\nEND\r\n")
PLACING = b"[TDeskTopFile]\r\nFILENAME=Hlavicka.mst\r\nDELTAX=0.015\r\nDELTAY=0.289\r\nEND\r\n"
PLACED_TEXT = "Sada kolegy"

# A sheet made by a script of a planner's own, which gives no project map, for a data folder without layer files.
SHEET_WITHOUT_FILES = """creator:TElement = Create(TMapCreator, Tvorba)
creator.TemplateName = "%s"
creator.DataDirectory = "%s"
creator.NoMIND = "True"
creator.DoIt()
made:TElement = creator.Output
InformUser(Cat("SHEET ", made.Name), "False")
later:TElement = made.FINDELEMENTBYNAME(LATER)
InformUser(Cat("LATER READAFTER ", later.ReadAfter), "False")
Close()
"""
OWN_TEMPLATE = ("[TMAPA]\r\nNAME=VLASTNI\r\nWIDTH=0.42\r\nHEIGHT=0.297\r\nEND\r\n[TView]\r\nNAME=MAIN\r\n"
                "MINX=0.015\r\nMINY=0.015\r\nWIDTH=0.3\r\nHEIGHT=0.24\r\nSCALE=5000\r\nLAYER=*.shp\r\nEND\r\n"
                "[TView]\r\nNAME=LATER\r\nMINX=0.32\r\nMINY=0.015\r\nWIDTH=0.08\r\nHEIGHT=0.08\r\nREADAFTER=ANO\r\n"
                "NOMIND=snad\r\nLAYER=okraj*.shp\r\nEND\r\n"
                "[TView]\r\nNAME=POPIS\r\nMINX=0.32\r\nMINY=0.1\r\nWIDTH=0.08\r\nHEIGHT=0.08\r\nSOMETHING=1\r\nEND\r\n")
# The same sheet made with the project's map, as "List pod kurzorem" makes it: the views tell how many parts
# their models draw, the project's map being one.
SHEET_WITH_PROJECT_MAP = """World.MainTool.ProjectFromFile = GetAbsoluteFilePath("Projekty/Ukazka.ZPR")
creator:TElement = Create(TMapCreator, Tvorba)
creator.TemplateName = "%s"
creator.DataDirectory = "%s"
creator.NoMIND = "True"
creator.ProjectMap = World.ObjectModel.MAPS.ActualMap
creator.DoIt()
made:TElement = creator.Output
view:TElement = made.FINDELEMENTBYNAME(MAIN)
model:TElement = view.Model
IF model <> NIL THEN
  InformUser(Cat("VIEW MAIN ", model.Count), "False")
END
view = made.FINDELEMENTBYNAME(POPIS)
IF view <> NIL THEN
  model = view.Model
  IF model = NIL THEN
    InformUser("VIEW POPIS 0", "False")
  ELSE
    InformUser(Cat("VIEW POPIS ", model.Count), "False")
  END
END
Close()
"""


def number(text):
    return float(text.replace(",", "."))


def smo5_sheet(source, x, y):
    """The SMO 5 sheet of a point of the map, from the SMO 50 sheets of MAPLSMO.TXT: its full name, its extent and
    the full names of its neighbours above, below, left and right, or None where no SMO 50 sheet holds the point.
    An SMO 50 sheet of column C and row R covers X from -25000 (C + 1) to -25000 C and Y from -20000 (R + 1) to
    -20000 R; its SMO 5 sheets count from 0 at its east and north edges, 2500 by 2000 each."""
    names = {}
    with open(os.path.join(source, "runtime/files/MAPLSMO.TXT"), encoding="cp1250") as listing:
        for line in listing.read().splitlines()[1:]:
            fields = line.split(None, 3)
            if len(fields) == 4:
                names[(int(fields[0]), int(fields[1]))] = fields[3].strip()

    def at(px, py):
        column, row = int(-px // 25000), int(-py // 20000)
        if (column, row) not in names or px % 2500 == 0 or py % 2000 == 0:
            return None
        east, north = -25000 * column, -20000 * row
        c, r = int(round(east - px)) // 2500, int(round(north - py)) // 2000
        box = (east - 2500 * (c + 1), north - 2000 * (r + 1), east - 2500 * c, north - 2000 * r)
        return "%s  %d-%d" % (names[(column, row)], c, r), box
    found = at(x, y)
    if not found:
        return None
    name, box = found
    middle = ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
    neighbours = [at(middle[0] + dx, middle[1] + dy) for dx, dy in ((0, 2000), (0, -2000), (-2500, 0), (2500, 0))]
    return {"name": name, "box": box, "middle": middle,
            "neighbours": [neighbour[0] if neighbour else "" for neighbour in neighbours]}


class PrintServer:
    """The test's own print server, with the queues KIB_PDF and KIB_JINA, whose jobs land in the folder `out`."""

    def __init__(self, out):
        self.out = out
        started = subprocess.run([os.path.join(SOURCE_FOLDER, "tests/fixtures/cups/start-print-server"), out],
                                 capture_output=True, text=True, timeout=120)
        if started.returncode != 0:
            fail("the test's print server did not start: " + started.stderr)
        self.address, self.pid, self.root = started.stdout.split()
        self.running = True
        self.admin("lpadmin", "-p", OTHER_QUEUE, "-E", "-v", "kibpdf:/", "-P", PPD)

    def admin(self, program, *arguments):
        done = subprocess.run([program, "-h", self.address, *arguments], capture_output=True, text=True, timeout=60)
        # lpadmin warns on every run that drivers are deprecated.
        if done.returncode != 0:
            fail("%s %s failed: %s" % (program, " ".join(arguments), done.stderr))

    def own_backend(self, name, work):
        """Lends the server the backend `name`:/ of the test's own, which takes each job and then runs the shell
        lines `work`."""
        backend = os.path.join(self.root, "bin/backend", name)
        if not os.path.exists(backend):
            with open(backend, "w") as script:
                script.write("#!/bin/sh\n"
                             "[ $# -eq 0 ] && { echo 'file %s:/ \"KIB %s\" \"KIB %s\"'; exit 0; }\n"
                             "cat \"${6:--}\" >/dev/null\n" % (name, name, name) + work)
            # CUPS runs a backend that only its owner may run as that owner.
            os.chmod(backend, 0o700)

    def fail_backend(self, queue):
        """Gives the queue a backend that takes each job and fails, saying that the printer cannot be reached, and
        has the server abort a job that it fails."""
        self.own_backend("kibfail", "echo 'ERROR: the printer cannot be reached' >&2\nexit 1\n")
        self.admin("lpadmin", "-p", queue, "-v", "kibfail:/", "-o", "printer-error-policy=abort-job")

    def slow_backend(self, queue):
        """Gives the queue a backend that takes each job and keeps it printing for longer than the program
        follows it."""
        self.own_backend("kibslow", "sleep 300\n")
        self.admin("lpadmin", "-p", queue, "-v", "kibslow:/")

    def idle(self):
        """Whether the server holds no job that it has not done with."""
        listed = subprocess.run(["lpstat", "-h", self.address, "-o"], capture_output=True, text=True, timeout=60)
        return listed.returncode == 0 and not listed.stdout.strip()

    def listed(self, queue):
        """Every job that the server lists of the queue, also those that it has done with or cancelled."""
        listed = subprocess.run(["lpstat", "-h", self.address, "-W", "all", "-o", queue], capture_output=True,
                                text=True, timeout=60)
        return listed.stdout.split("\n")[:-1]

    def hold_elsewhere(self, queue):
        """Has another program of the same user hand the queue a job that the server holds until it is released;
        gives its number."""
        text = os.path.join(self.out, "..", "elsewhere.txt")
        with open(text, "w") as made:
            made.write("Jiny program\n")
        done = subprocess.run(["lp", "-h", self.address, "-d", queue, "-H", "indefinite", text], capture_output=True,
                              text=True, timeout=60)
        found = re.search(r"-(\d+) \(", done.stdout)
        if not found:
            fail("lp did not hand over another program's held job: " + done.stderr)
        return found.group(1)

    def holds(self, queue, job):
        """Whether the server still has the job of the queue and has not done with it."""
        listed = subprocess.run(["lpstat", "-h", self.address, "-o", queue], capture_output=True, text=True,
                                timeout=60)
        return any(line.split()[:1] == ["%s-%s" % (queue, job)] for line in listed.stdout.splitlines())

    def jobs(self):
        return sorted(name for name in os.listdir(self.out) if re.fullmatch(r"job-\d+\.pdf", name))

    def stop(self):
        if self.running:
            os.kill(int(self.pid), signal.SIGCONT)  # a server that a step has stopped ends too
            subprocess.run([os.path.join(SOURCE_FOLDER, "tests/fixtures/cups/stop-print-server"), self.pid,
                            self.root], timeout=60)
            self.running = False


class Program:
    """The program on the sample project, in the screen."""

    def __init__(self, screen, folder, environment, log):
        self.screen = screen
        self.folder = folder
        with open(log, "a") as output:
            self.process = subprocess.Popen([os.path.join(folder, "KIB"), os.path.join(folder, "Projekty/Ukazka.ZPR")],
                                            env=environment, cwd=folder, stdout=output, stderr=output)
        self.main = screen.wait_for_window(r" - Ukazka$", "of the sample project")
        screen.progress_ended()
        self.task = menu_places(SOURCE_FOLDER, "PRINT", "PRINTVIEW")[0]

    def require_running(self, when):
        if self.process.poll() is not None:
            fail("the program ended %s, with status %d" % (when, self.process.returncode))

    def command(self, entry):
        """The task Tisk from the menu Úlohy, and the entry of its menu."""
        self.screen.choose_from_menu(self.main, 2, self.task)
        self.screen.choose_from_menu(self.main, 3, menu_places(SOURCE_FOLDER, "PRINT", entry)[1])

    def viewers(self):
        return self.screen.windows("^Zobrazovač$")

    def open_view(self):
        """Tisk pohledu: the new viewer window, once it shows the map drawn whole."""
        before = self.viewers()
        self.command("PRINTVIEW")
        viewer = self.screen.wait_for_window("^Zobrazovač$", "of the viewer of the map", other_than=before)
        shots = [None]

        def drawn():
            time.sleep(0.3)
            shots.append(viewer_picture(self.screen, viewer))
            return shots[-1] is not None and shots[-1] == shots[-2]
        self.screen.wait_until(drawn, "the viewer does not show the map drawn")
        return viewer, shots[-1]

    def print_from(self, viewer):
        """Tisk > Tiskni of the viewer, by its keys."""
        self.screen.press(viewer, "alt+t")
        self.screen.wait_until(self.screen.open_menu, "the viewer's menu Tisk does not open")
        self.screen.keys("t")
        self.screen.wait_until(lambda: not self.screen.open_menu(), "the viewer's menu Tisk does not close")

    def page_setup(self, viewer):
        """Tisk > Nastavení of the viewer, by its keys."""
        self.screen.press(viewer, "alt+t")
        self.screen.wait_until(self.screen.open_menu, "the viewer's menu Tisk does not open")
        self.screen.keys("n")
        self.screen.wait_until(lambda: not self.screen.open_menu(), "the viewer's menu Tisk does not close")

    def close_viewer(self, viewer):
        self.screen.ask_to_close(viewer)
        self.screen.wait_until(lambda: viewer not in self.viewers(), "the viewer does not close")

    def box(self, what):
        """The next box, as its window, title and text."""
        window = self.screen.wait_for_window(BOXES, what)
        title, text = box_parts(self.screen.box_text(window))
        print("box %s: %s" % (title, text[:200].replace("\r", " ").replace("\n", " | ")))
        return window, title, text

    def answer(self, window, key="Return"):
        self.screen.press_closing(window, key, "the box stays after " + key)

    def no_box(self, what, seconds=SETTLING):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.screen.windows(BOXES):
                _, title, text = self.box("following")
                fail("%s, a box tells %s %r" % (what, title, text))
            time.sleep(0.1)

    def file_to_print_into(self, path):
        """Answers the question "Tisk do souboru PDF" with the path."""
        asking = self.screen.wait_for_window("^Tisk do souboru PDF$", "asking for the PDF file to print into")
        self.screen.type_into(asking, path)

    def close(self):
        """Closes the main window as a planner does, which must not ask whether to save the project: printing
        leaves it unchanged."""
        self.screen.ask_to_close(self.main)
        window, title, text = self.box("asking whether to end the program")
        if "změněn" in text or text != "Opravdu ukončit aplikaci ?":
            fail("closing the program after printing asks %s %r" % (title, text))
        self.answer(window)
        try:
            self.process.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            fail("the program does not end when it is closed")

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def viewer_picture(screen, viewer):
    """What the viewer shows: its picture's place on the screen (the silver page that the map lies on), the box of
    the map within it, relative to the picture's middle, and the map's colours with their counts."""
    left, top, width, height = screen.geometry(viewer)
    data = screen.shot_bytes(left, top, width, height)
    silver = (192, 192, 192)

    def pixel(x, y):
        at = (y * width + x) * 3
        return tuple(data[at:at + 3])
    # The page is the longest run of silver across the window a little below its top, where the map does not
    # reach, and down the window just right of the run's start.
    across = longest_run([pixel(x, height // 5) == silver for x in range(width)])
    if not across:
        return None
    down = longest_run([pixel(across[0] + 1, y) == silver for y in range(height)])
    if not down:
        return None
    x0, x1, y0, y1 = *across, *down
    inner = (x0 + 2, y0 + 2, x1 - 2, y1 - 2)
    the_map = box_of(data, width, height, lambda colour: colour != silver, inner)
    if not the_map:
        return None
    middle = ((x0 + x1) / 2, (y0 + y1) / 2)
    return {"map": tuple(v - middle[i % 2] for i, v in enumerate(the_map)),
            "colours": colours_of(data, width, the_map)}


def longest_run(flags):
    """The first and last index of the longest run of true flags, or None."""
    best, start = None, None
    for at, flag in enumerate(flags + [False]):
        if flag and start is None:
            start = at
        elif not flag and start is not None:
            if not best or at - 1 - start > best[1] - best[0]:
                best = (start, at - 1)
            start = None
    return best


def box_of(data, width, height, wanted, within=None):
    """The smallest box (x0, y0, x1, y1) of the pixels of the wanted colour, or None."""
    x0, y0, x1, y1 = within or (0, 0, width - 1, height - 1)
    xs, ys = [], []
    for y in range(y0, y1 + 1, 2):
        row = y * width
        for x in range(x0, x1 + 1, 2):
            at = (row + x) * 3
            if wanted(tuple(data[at:at + 3])):
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def colours_of(data, width, box):
    counts = {}
    x0, y0, x1, y1 = box
    for y in range(y0, y1 + 1, 2):
        for x in range(x0, x1 + 1, 2):
            at = (y * width + x) * 3
            colour = tuple(data[at:at + 3])
            counts[colour] = counts.get(colour, 0) + 1
    return counts


def area_colours(counts, how_many=6):
    """The commonest colours of a map's areas: neither white, black nor grey."""
    coloured = [colour for colour in counts if max(colour) - min(colour) > 40]
    return sorted(coloured, key=counts.get, reverse=True)[:how_many]


def pdf_info(path):
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, timeout=60).stdout
    pages = re.search(r"^Pages:\s+(\d+)", info, re.M)
    size = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M)
    return (int(pages.group(1)) if pages else 0,
            (round(float(size.group(1))), round(float(size.group(2)))) if size else None)


def sheet_picture(path, folder):
    """The first sheet of a PDF file as a picture at the screen's resolution: its width, height and pixels."""
    base = os.path.join(folder, os.path.splitext(os.path.basename(path))[0])
    subprocess.run(["pdftoppm", "-r", str(DPI), "-f", "1", "-l", "1", "-singlefile", path, base],
                   capture_output=True, timeout=120, check=True)
    data = open(base + ".ppm", "rb").read()
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    if not header:
        fail("pdftoppm made no picture of " + path)
    return int(header.group(1)), int(header.group(2)), data[header.end():]


def judge_view_print(path, shown, folder):
    """What differs between the printed view and the viewer's picture, or None."""
    pages, size = pdf_info(path)
    if pages != 1 or size != A4:
        return "%s has %d sheets of %s points, not one A4 sheet %s" % (path, pages, size, A4)
    width, height, data = sheet_picture(path, folder)
    printed = box_of(data, width, height, lambda colour: sum(colour) < 3 * 245)
    if not printed:
        return "the sheet of %s is blank" % path
    middle = (width / 2, height / 2)
    printed = tuple(v - middle[i % 2] for i, v in enumerate(printed))
    # As large as the viewer shows it, at the viewer's place from the middle, within a few pixels of each edge.
    slack = 0.03 * max(shown["map"][2] - shown["map"][0], shown["map"][3] - shown["map"][1]) + 6
    if any(abs(a - b) > slack for a, b in zip(printed, shown["map"])):
        return "the map on the sheet of %s spans %s from the sheet's middle, in the viewer %s" % (
            path, printed, shown["map"])
    counts = colours_of(data, width, (int(printed[0] + middle[0]), int(printed[1] + middle[1]),
                                      int(printed[2] + middle[0]), int(printed[3] + middle[1])))
    total = sum(counts.values())
    for colour in area_colours(shown["colours"]):
        near = sum(count for other, count in counts.items()
                   if sum(abs(a - b) for a, b in zip(colour, other)) <= COLOUR_SLACK)
        if near < 0.2 * shown["colours"][colour] * total / sum(shown["colours"].values()):
            return "the map's colour %s, on %d of the viewer's pixels, is on %d of the sheet's" % (
                colour, shown["colours"][colour], near)
    return None


def keep(path):
    if KEEP and os.path.exists(path):
        os.makedirs(KEEP, exist_ok=True)
        shutil.copy(path, KEEP)


def project_files(projects):
    """The project's own files with the digests of their contents: the data file, its backups, the project, its
    views and its thematic maps. The lock file is the running program's."""
    return {name: hashlib.sha1(open(os.path.join(projects, name), "rb").read()).hexdigest()
            for name in sorted(os.listdir(projects))
            if name.startswith("Ukazka.") and not name.endswith(".lck") and os.path.isfile(os.path.join(projects, name))}


def maps_without_drawing_state(path):
    """The thematic maps as their elements and values, but for what drawing leaves in them: a layer with a
    virtual scale of its own keeps the device's in BackVirtualScale while it is drawn, and the maps are saved
    whenever the program closes."""
    maps = ModelFile(path)
    return {number: (name, {key: value for key, value in values.items() if key != "BackVirtualScale"}, children)
            for number, (name, values, children) in maps.elements.items()}


def changed_project_files(projects, before, saved):
    """The project's files that differ from the digests `before`; the thematic maps are compared, apart from the
    state of drawing, with the copy `saved`."""
    after = project_files(projects)
    changed = [name for name in sorted(set(before) | set(after)) if before.get(name) != after.get(name)]
    if "Ukazka.ZMP" in changed and os.path.exists(os.path.join(projects, "Ukazka.ZMP")) and (
            maps_without_drawing_state(saved) == maps_without_drawing_state(os.path.join(projects, "Ukazka.ZMP"))):
        changed.remove("Ukazka.ZMP")
    return changed


def wait_for_file(screen, path, what):
    screen.wait_until(lambda: os.path.exists(path) and pdf_info(path)[0] > 0, what)


def run_script(program_folder, text, environment, folder, status=0):
    """Runs the script unattended, which must end with that status (1 after a write that it could not do), and gives
    what the program said."""
    script = os.path.join(folder, "script.ryn")
    with open(script, "w", encoding="utf-8-sig") as file:
        file.write(text)
    run = run_start_script(program_folder, script, SOURCE_FOLDER, environment)
    if run.returncode != status:
        fail("the script ended with status %d, not %d: %s" % (run.returncode, status, run.stderr))
    return run.stderr


def prepare(screen, folder, environment):
    """The program's folder with the sample project, whose map window opens centred on an SMO 5 sheet of the
    stand map at 1 : SCALE; gives the folder and that sheet."""
    program_folder = os.path.join(folder, "program")
    copy_program(PROGRAM_FOLDER, SOURCE_FOLDER, program_folder)
    make_sample(SOURCE_FOLDER, program_folder, environment)
    templates = os.path.join(program_folder, "Sablony")
    with open(os.path.join(templates, "Hlavicka.mst"), "w", encoding="cp1250", newline="") as part:
        part.write(PLACED_PART)
    with open(os.path.join(templates, "SMO5.mst"), "ab") as template:
        template.write(PLACING)
    sheet_without_files(program_folder, environment, folder)
    said = run_script(program_folder, STANDS_EXTENT, environment, folder)
    extent = re.search(r"^AREA (\S+) (\S+) (\S+) (\S+)$", said, re.M)
    if not extent:
        fail("the script does not tell the extent of the stand map: " + said)
    min_x, min_y, max_x, max_y = map(number, extent.groups())
    sheet = smo5_sheet(SOURCE_FOLDER, (min_x + max_x) / 2, (min_y + max_y) / 2)
    if not sheet:
        fail("no SMO 5 sheet holds the middle of the stand map")
    run_script(program_folder, OPENING_VIEW % (sheet["middle"][0], sheet["middle"][1], SCALE, SCALE),
               environment, folder)
    return program_folder, sheet


def sheet_without_files(program_folder, environment, folder):
    """A script's sheet whose view names layer files that its data folder lacks is made, and the view told as a
    missing layer is, not left empty without a word."""
    own = os.path.join(folder, "vlastni.mst")
    with open(own, "w", encoding="cp1250", newline="") as template:
        template.write(OWN_TEMPLATE)
    data = os.path.join(folder, "bez-vrstev")
    os.makedirs(data)
    said = run_script(program_folder, SHEET_WITHOUT_FILES % (own, data), environment, folder)
    if "SHEET VLASTNI" not in said:
        fail("the script's sheet is not made: " + said)
    if "MAIN: Soubor %s/*.shp neexistuje." % data not in said:
        fail("a view whose layers match no file of the data folder is not told: " + said)
    if "LATER: Soubor %s/okraj*.shp neexistuje." % data not in said:
        fail("a view read after the sheet is made, whose layers match no file of the data folder, is not told: " +
             said)
    # A colleague's flag written as the program's ini files write it is taken, and a value of no form is told.
    if "LATER READAFTER True" not in said:
        fail("READAFTER=ANO does not make the view one read afterwards: " + said)
    if not re.search(r"TView: Chyba nastavení\s*NOMIND <- snad \(%s, řádek 22\)" % re.escape(own), said):
        fail("a flag that is neither ANO, NE, True, False, 1 nor 0 is not told: " + said)
    # With the project's map, the view of layers draws it, and the view of parameters alone, which asked for no
    # layer files, does not.
    said = run_script(program_folder, SHEET_WITH_PROJECT_MAP % (own, data), environment, folder)
    drawn = dict(re.findall(r"^VIEW (\w+) (\d+)$", said, re.M))
    if int(drawn.get("MAIN", 0)) != 1:
        fail("a view whose layers match no file does not draw the project's map: " + said)
    if drawn.get("POPIS") != "0":
        fail("a view of parameters alone draws the project's map: " + said)


def map_middle(screen, window):
    """The middle of the map in the main window: of its white page below the tool bars, right of the task's tools
    and above the status line."""
    left, top, width, height = screen.geometry(window)
    data = screen.shot_bytes(left, top, width, height)
    # The page is the widest run of white on the row a third of the way down.
    white = box_of(data, width, height, lambda colour: colour == (255, 255, 255),
                   (0, height // 8, width - 1, height - height // 8))
    if not white:
        fail("the main window shows no map")
    x0, y0, x1, y1 = white
    return left + (x0 + x1) // 2, top + (y0 + y1) // 2


def make_sheet(program, screen, sheet, indexed=False):
    """List pod kurzorem and a click in the middle of the map; the viewer of the sheet made."""
    program.command("SHEETATCLICK")
    before = program.viewers()
    screen.click(*map_middle(screen, program.main))
    # The first sheet offers to index the data folder, and then asks for the sheet's variable texts.
    if not indexed:
        window, title, text = program.box("asking whether to index the data folder")
        if title != "Potvrzení" or "index" not in text:
            fail("making the sheet tells %s %r" % (title, text))
        program.answer(window)
    texts = screen.wait_for_window("^Nastavení proměnných textů$", "asking for the sheet's texts")
    screen.press(texts, "Return")
    viewer = screen.wait_for_window("^Zobrazovač$", "of the viewer of the sheet " + sheet["name"], other_than=before)
    program.require_running("after the sheet was made")
    return viewer


def grid_told_once(program, screen, sheet, templates):
    """A sheet as wide as 1e9 m, whose viewer shows it whole: its grid of crosses cannot be drawn with so many steps,
    which is told once, and not again when the viewer draws again."""
    template = os.path.join(templates, "SMO5.mst")
    with open(template, "rb") as file:
        kept = file.read()
    with open(template, "wb") as file:
        file.write(kept.replace(b"WIDTH=0.42\r\n", b"WIDTH=1e9\r\n", 1))
    for shown in program.viewers():
        program.close_viewer(shown)
    try:
        viewer = make_sheet(program, screen, sheet, indexed=True)
        window, title, text = program.box("telling the grid that cannot be drawn")
        if "KRIZE má vzhledem k zobrazované ploše nevhodně nastavenou šířku či výšku" not in text:
            fail("the sheet 1e9 m wide tells %s %r" % (title, text))
        program.answer(window)
        program.no_box("after the grid was told")
        left, top, width, height = screen.geometry(viewer)
        for size in ((width - 60, height - 40), (width, height)):
            screen.xdotool("windowsize", viewer, *map(str, size))
            program.no_box("after the viewer of the sheet drew again at %d × %d" % size)
        program.close_viewer(viewer)
    finally:
        with open(template, "wb") as file:
            file.write(kept)


def print_sheet(program, screen, path):
    """Tisk listu into the PDF file at the path, through the print dialog; what the closing box tells."""
    program.command("PRINTSHEET")
    program.file_to_print_into(path)
    dialog = screen.wait_for_window("^Příprava tisku: ", "of the print dialog")
    # Return presses the dialog's first button, "Zarovnat na stránku": the sheet on one A4 sheet.
    screen.press(dialog, "Return")
    screen.click(*button_at(screen, dialog, "Tisk", 3))
    window, title, text = program.box("telling that the sheet is printed")
    program.answer(window)
    return text


def button_at(screen, window, text, from_right):
    """The middle of the button that is `from_right` buttons from the right end of the window's bottom row, once
    the window shows the row alike twice: the words of that row are runs of dark columns, a few pixels apart at
    most within a word."""
    left, top, width, height = screen.geometry(window)
    band = (top + height - 30, top + height - 8)
    seen = [None, None]

    def shown():
        pixel = screen.shot(left, band[0], width, band[1] - band[0])
        seen[:] = [seen[1], runs([x for x in range(left, left + width)
                                  if any(sum(pixel(x, y)) < 300 for y in range(*band))], 6)]
        return seen[0] == seen[1] and len(seen[1]) >= from_right
    screen.wait_until(shown, "the window %s shows no button %s" % (window, text))
    first, last = seen[1][-from_right]
    return (first + last) // 2, (band[0] + band[1]) // 2


def check_sheet_print(path, sheet):
    pages, size = pdf_info(path)
    if pages != 1 or size != A4:
        fail("the sheet fitted to the page is printed on %d sheets of %s points, not on one A4 sheet" % (pages, size))
    text = " ".join(subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True, timeout=60).stdout.split())
    # The unit's name, which the sheet takes from the plan, and its scale, as text with their Czech letters.
    for what, name in zip(("the sheet", "above", "below", "left", "right", "the unit", "the scale",
                           "the part that the template places beside it"),
                          [sheet["name"]] + sheet["neighbours"] + [UNIT, "1 : 5 000", PLACED_TEXT]):
        if " ".join(name.split()) not in text:
            fail("the printed sheet does not name %s as %r; it reads %r" % (what, name, text[:600]))
    fonts = subprocess.run(["pdffonts", path], capture_output=True, text=True, timeout=60).stdout.splitlines()[2:]
    if not fonts or any(font.split()[-5] != "yes" for font in fonts):
        fail("the printed sheet does not embed all its fonts: %s" % fonts)


def print_fails(program, screen, server, viewer, told, what):
    """Tisk > Tiskni of the viewer, which must tell the text that begins with `told` and print nothing."""
    jobs = server.jobs()
    program.print_from(viewer)
    window, title, text = program.box("telling that " + what)
    if not text.startswith(told):
        fail("%s is told as %s %r, not %r" % (what, title, text, told))
    program.answer(window)
    program.no_box("after %s was told" % what)
    if server.running and server.jobs() != jobs:
        fail("%s, yet the queue printed %s" % (what, sorted(set(server.jobs()) - set(jobs))))
    program.require_running("after " + what)


def print_fails_in_dialog(program, screen, server, viewer, meanwhile, what,
                          told="Problémy s tiskem: Tiskárna \"%s\" není k dispozici" % QUEUE):
    """Tisk > Tiskni of the viewer of a sheet, whose print dialog stays open while `meanwhile` happens; the print
    must then be told as failed, by default on a printer that is not there, and nothing printed."""
    jobs = server.jobs()
    program.print_from(viewer)
    dialog = screen.wait_for_window("^Příprava tisku: ", "of the print dialog")
    button = button_at(screen, dialog, "Tisk", 3)
    meanwhile()
    screen.click(*button)
    window, title, text = program.box("telling that " + what)
    if text != told:
        fail("%s is told as %s %r, not %r" % (what, title, text, told))
    program.answer(window)
    program.no_box("after %s was told" % what)
    screen.wait_until(lambda: not screen.windows("^(Příprava tisku|Tisk): "), "the print window stays after " + what)
    if server.running and server.jobs() != jobs:
        fail("%s, yet the queue printed %s" % (what, sorted(set(server.jobs()) - set(jobs))))
    program.require_running("after " + what)


def sheet_printed_on_queue(program, screen, server, viewer):
    """Tisk > Tiskni of the viewer of a sheet, through its print dialog, on the queue: the print's end must be told
    once the queue has printed the job, not as soon as the job is handed over."""
    jobs = server.jobs()
    program.print_from(viewer)
    dialog = screen.wait_for_window("^Příprava tisku: ", "of the print dialog")
    screen.click(*button_at(screen, dialog, "Tisk", 3))
    window, title, text = program.box("telling that the sheet is printed")
    printed = server.jobs() != jobs
    if "Ukončen tisk na \"%s\"" % QUEUE not in text:
        fail("the sheet printed on the queue is told as %s %r" % (title, text))
    if not printed:
        fail("the sheet's print is told as ended before the queue printed its job")
    program.answer(window)
    program.no_box("after the sheet's print was told as ended")
    screen.wait_until(lambda: not screen.windows("^(Příprava tisku|Tisk): "), "the print window stays after its end")


def still_in_queue(program, screen, server, viewer):
    """Tisk > Tiskni of the viewer on a queue that keeps the job printing for minutes: the program follows the job
    for a minute, tells nothing meanwhile, and then tells that the job is still in the queue."""
    server.slow_backend(QUEUE)
    program.print_from(viewer)
    program.no_box("while a job prints that the program follows", 50)
    window, title, text = program.box("telling that the job is still in the queue")
    told = ("Tisk na tiskárně \"%s\" je po 60 s dosud ve frontě tiskárny; jeho konec program dále nesleduje"
            % QUEUE)
    if text != told:
        fail("a job still in the queue after a minute is told as %s %r, not %r" % (title, text, told))
    program.answer(window)
    program.no_box("after the job still in the queue was told")
    server.admin("cancel", "-a", QUEUE)
    server.admin("lpadmin", "-p", QUEUE, "-v", "kibpdf:/")
    program.require_running("after a job still in the queue was told")


DYNAMIC_PRINT = """World.MainTool.ProjectFromFile = GetAbsoluteFilePath("Projekty/Ukazka.ZPR")
creator:TElement = Create(TUniversalKavonScriptCreator, C)
creator.DoIt()
interp:TElement = Create(TUniversalInterpret, I)
interp.Script = creator.Output
device:TElement = Create(TTileDisplayDevice, D)
interp.Device = device
interp.Input = World.ObjectModel.DATA.Layers.ARE_DET.VAR
tisk:TElement = Create(TDynamicPrint, P)
tisk.BeginDoc = "True"
tisk.Interpret = interp
tisk.DoIt()
InformUser(Cat("DRAWN ", tisk.Error))
tisk.EndDoc = "True"
InformUser(Cat("ENDED ", tisk.Error))
tisk.NewPage = "True"
InformUser(Cat("NO JOB ", tisk.Error))
tisk.Free()
creator.Free()
Close()
"""


def script_print_broken_off(program, screen, server, folder):
    """A script's own job, run from the menu, on a queue that keeps it printing for minutes: its EndDoc waits for the
    job's end, and Esc in the map must end that wait at once, say so in the protocol and stop the script there."""
    server.slow_backend(QUEUE)
    listed = server.listed(QUEUE)
    script = os.path.join(folder, "tisk-skriptem.ryn")
    with open(script, "w", encoding="utf-8-sig") as file:
        file.write("\n".join(line for line in DYNAMIC_PRINT.splitlines()
                             if not line.startswith(("World.MainTool", "InformUser", "Close"))) +
                   "\nInformUser('PO TISKU')\n")
    run_from_menu(screen, program.main, script)
    screen.wait_until(lambda: server.listed(QUEUE) != listed, "the script's own job reaches no queue")
    # Once its job is handed over, the program does nothing but wait for the job's end.
    screen.at_rest()
    screen.press(program.main, "Escape")
    screen.at_rest()
    lines = open(save_protocol(screen, os.path.join(folder, "protokol-tisk-skriptem.txt")),
                 encoding="cp1250").read().splitlines()
    told = "Čekání na konec tisku na tiskárně \"%s\" bylo přerušeno; tisk zůstal ve frontě tiskárny." % QUEUE
    if lines.count(told) != 1:
        fail("the wait for the end of the script's own job, broken off by Esc, is told as %s" % lines[-5:])
    if not [line for line in lines if "tisk-skriptem.ryn" in line and "přerušen uživatelem" in line]:
        fail("the protocol does not tell that the script of its own job stopped: %s" % lines[-5:])
    program.no_box("after the script of its own job was broken off")
    server.admin("cancel", "-a", QUEUE)
    server.admin("lpadmin", "-p", QUEUE, "-v", "kibpdf:/")
    program.require_running("after the script of its own job was broken off")


def release_unanswered(screen, program_folder, environment, log, server):
    """The view on the queue of a server that hangs as it is asked to let the job go, after it let it go: the job
    must be told as one that may have printed, not as one that did not, and it prints."""
    stand_in = subprocess.Popen([os.path.join(SOURCE_FOLDER, "tests/fixtures/cups/hang-at-release"), server.address,
                                 "answered", "15"], stdout=subprocess.PIPE, text=True)
    program = None
    try:
        address = stand_in.stdout.readline().strip()
        program = Program(screen, program_folder, dict(environment, CUPS_SERVER=address), log)
        viewer, _ = program.open_view()
        jobs = server.jobs()
        program.print_from(viewer)
        window, title, text = program.box("telling that the server did not answer as the job was let go")
        told = ("Problémy s tiskem: Tiskový server %s neodpověděl, zda tisk na tiskárně \"%s\" uvolnil; tisk mohl "
                "proběhnout, jinak se zruší před dalším tiskem" % (address, QUEUE))
        if text != told:
            fail("a job whose letting go the server did not answer is told as %s %r, not %r" % (title, text, told))
        program.answer(window)
        screen.wait_until(lambda: server.jobs() != jobs, "the job that the server let go does not print")
        program.close()
        program = None
    finally:
        if program:
            program.end()
        stand_in.kill()
        stand_in.wait()


def script_prints(program_folder, environment, folder, server, queue, error):
    """A script's own job (TDynamicPrint) on the queue: EndDoc must leave the Error that tells whether it printed,
    0 with the job printed by then, 6 for a job that the queue took and did not print; NewPage after it, 3."""
    jobs = server.jobs()
    said = run_script(program_folder, DYNAMIC_PRINT, {**environment, "LPDEST": queue}, folder)
    ended = re.search(r"^ENDED (\d+)$", said, re.M)
    if not re.search(r"^DRAWN 0$", said, re.M) or not ended:
        fail("the script's own job on %s tells %r" % (queue, said[-1000:]))
    if int(ended.group(1)) != error:
        fail("the script's own job on %s ends with Error %s, not %d" % (queue, ended.group(1), error))
    # A new sheet once the job has ended has no job to go to.
    if not re.search(r"^NO JOB 3$", said, re.M):
        fail("a new sheet after the script's own job on %s ended tells %r" % (queue, said[-1000:]))
    if (server.jobs() != jobs) != (error == 0):
        fail("the script's own job with Error %d on %s printed %s" % (error, queue, sorted(set(server.jobs()) - set(jobs))))


def first_field(screen, window):
    """The middle of the first field of the window's left half, from its top: a run of at least 60 white pixels."""
    left, top, width, height = screen.geometry(window)
    pixel = screen.shot(left, top, width // 2, height // 4)
    for y in range(top, top + height // 4):
        run = longest_run([pixel(x, y) == (255, 255, 255) for x in range(left, left + width // 2)])
        if run and run[1] - run[0] >= 60:
            # The middle of the field lies a few rows below its top edge.
            return left + (run[0] + run[1]) // 2, y + 6
    fail("the window %s shows no field at its top left" % window)


def print_cancelled_in_dialog(program, screen, server, viewer):
    """Tisk > Tiskni of the viewer of a sheet, and Storno in its print dialog: the print is given up before anything
    is drawn, so the print server must not be handed a job at all, not even one that it then cancels."""
    listed = server.listed(QUEUE)
    program.print_from(viewer)
    dialog = screen.wait_for_window("^Příprava tisku: ", "of the print dialog")
    screen.click(*button_at(screen, dialog, "Storno", 2))
    screen.wait_until(lambda: not screen.windows("^(Příprava tisku|Tisk): "), "the print dialog stays after Storno")
    program.no_box("after Storno in the print dialog")
    # A job that the program hands over is listed at once: the program, at rest, has handed over all it meant to.
    screen.at_rest()
    if server.listed(QUEUE) != listed:
        fail("Storno in the print dialog handed the print server the jobs %s"
             % sorted(set(server.listed(QUEUE)) - set(listed)))
    program.require_running("after Storno in the print dialog")


def print_given_up(program, screen, server, viewer):
    """Tisk > Tiskni of the viewer of a sheet, at the print dialog's scale 0.1 on as many sheets of paper as that
    takes (some 230, which take seconds to draw), and Storno in the window of the print's progress once it prints
    its sheets: the window must go, nothing print, and nothing be told."""
    jobs = server.jobs()
    program.print_from(viewer)
    dialog = screen.wait_for_window("^Příprava tisku: ", "of the print dialog")
    button = button_at(screen, dialog, "Tisk", 3)
    # The scale is the dialog's first field, at its top left: the first row there with a long run of white. Leaving
    # it lays the sheets out anew.
    screen.click(*first_field(screen, dialog))
    screen.fill(dialog, "0.1", replace_all=True)
    screen.press(dialog, "Tab")
    screen.click(*button)
    progress = screen.wait_for_window(r"^Tisk strany č\. ", "of the print's progress over its sheets")
    screen.click(*button_at(screen, progress, "Storno", 2))
    screen.wait_until(lambda: not screen.windows(r"^(Příprava tisku: |Tisk: |Tisk strany č\. )"),
                      "the print window stays after Storno")
    program.no_box("after the print was given up by Storno")
    screen.wait_until(server.idle, "the print server does not finish the jobs that it holds after Storno")
    if server.jobs() != jobs:
        fail("the print given up by Storno printed %s" % sorted(set(server.jobs()) - set(jobs)))
    program.require_running("after the print was given up by Storno")


@contextlib.contextmanager
def beside_what_ended_prints_left(pdf):
    """Prints killed while they drew left their files beside the PDF file, under a file aside's own name and under the
    fixed name of earlier versions; another program's print into the file is drawing under such a name now, held as
    a write holds it. The print made inside must remove the two that were left and leave the one in flight."""
    left = [pdf + ".~kib-Ab12Cd", pdf + ".part"]
    for path in left:
        with open(path, "wb") as file:
            file.write(b"%PDF-1.4 drawn by a print that was killed")
    in_flight = pdf + ".~kib-Zz99Yy"
    held = os.open(in_flight, os.O_RDWR | os.O_CREAT)
    try:
        os.write(held, b"%PDF-1.4 drawn by another program now")
        fcntl.lockf(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
        yield
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and any(os.path.exists(path) for path in left):
            time.sleep(0.1)
        stayed = [os.path.basename(path) for path in left if os.path.exists(path)]
        if stayed:
            fail("the print into %s left what killed prints left beside it: %s" % (pdf, stayed))
        if not os.path.exists(in_flight):
            fail("the print into %s removed another program's print in flight" % pdf)
    finally:
        os.close(held)
        os.remove(in_flight)


def print_again_over(program, viewer, earlier):
    """The view printed again over an earlier print whose access rights the planner has narrowed: printed anew,
    it keeps them."""
    os.chmod(earlier, 0o640)
    inode = os.stat(earlier).st_ino
    program.print_from(viewer)
    program.file_to_print_into(earlier)
    # The file dialog may ask whether to replace the file that is there: Ano.
    deadline = time.monotonic() + SETTLING
    while time.monotonic() < deadline and os.stat(earlier).st_ino == inode:
        for question in program.screen.windows("^Tisk do souboru PDF$"):
            program.screen.press(question, "alt+a")
        time.sleep(0.2)
    wait_for_file(program.screen, earlier, "the view is not printed again over " + earlier)
    if os.stat(earlier).st_ino == inode:
        fail("the view is not printed again over " + earlier)
    program.no_box("after the view was printed again over a file")
    if os.stat(earlier).st_mode & 0o777 != 0o640:
        fail("the view printed again over a file of access rights 640 gives it %s"
             % oct(os.stat(earlier).st_mode & 0o777))


def print_into_refused(program, viewer, path, what):
    """Tisk > Tiskni of the viewer into the file at the path, over what is there, which is refused: the box that
    tells `what`."""
    program.print_from(viewer)
    program.file_to_print_into(path)
    # The file dialog may ask whether to replace the file that is there: Ano.
    deadline = time.monotonic() + SETTLING
    while time.monotonic() < deadline and not program.screen.windows(BOXES):
        for question in program.screen.windows("^Tisk do souboru PDF$"):
            program.screen.press(question, "alt+a")
        time.sleep(0.2)
    return program.box("telling that " + what)


def print_into_a_pipe(program, viewer, folder):
    """The view printed into a named pipe that has a PDF file's name: told as a file that cannot be written, and the
    pipe stays a pipe."""
    pipe = os.path.join(folder, "roura.pdf")
    os.mkfifo(pipe)
    window, title, text = print_into_refused(program, viewer, pipe, "the pipe cannot be printed into")
    told = "Problémy s přípravou tisku: Nelze zapsat soubor \"%s\": není to obyčejný soubor (je to roura nebo " \
        "zařízení)" % pipe
    if text != told:
        fail("a print into a pipe is told as %s %r" % (title, text))
    program.answer(window)
    program.no_box("after the pipe was told")
    if not stat.S_ISFIFO(os.lstat(pipe).st_mode):
        fail("a print into a pipe put a file in its place")
    left = [name for name in os.listdir(folder) if name.startswith("roura.pdf") and name != "roura.pdf"]
    if left:
        fail("a print into a pipe left %s" % left)


def print_onto_a_full_disk(program, viewer, folder, earlier):
    """The view printed over an earlier print on a disk with no room left: the print is told as failed, and the
    earlier print stays as it was, with nothing beside it."""
    full = fill_disk(folder, [earlier], room=0)
    target = os.path.join(full, os.path.basename(earlier))
    window, title, text = print_into_refused(program, viewer, target, "the print found no room")
    if not text.startswith("Problémy s tiskem: Nelze zapsat soubor "):
        fail("a print that finds no room is told as %s %r" % (title, text))
    program.answer(window)
    program.no_box("after the print that found no room was told")
    if digest(target) != digest(earlier):
        fail("a print that found no room changed the earlier print %s" % target)
    left = sorted(set(os.listdir(full)) - {os.path.basename(earlier), "filler"})
    if left:
        fail("a print that found no room left %s" % left)


# A planner's script that saves the picture of a viewer of the stand groups into a file.
PICTURE_OF_VIEW = """World.MainTool.ProjectFromFile = GetAbsoluteFilePath("Projekty/Ukazka.ZPR")
viewer:TElement = Create(TFormToolManager, Pohled)
viewer.Input = World.ObjectModel.DATA.Layers.ARE_DET.VAR
viewer.DoIt()
viewer.SaveToFile = "%s"
viewer.Free()
Close()
"""


def picture_onto_a_full_disk(program_folder, environment, folder):
    """The viewer's picture saved by a script over an earlier one on a disk with no room left: the save is told, the
    earlier picture stays as it was, with nothing beside it, and the unattended run ends as failed. The picture is
    small enough to reach the disk only as its file closes."""
    earlier = os.path.join(folder, "pohled.png")
    said = run_script(program_folder, PICTURE_OF_VIEW % earlier, environment, folder)
    if "nejde uložit bitmapa" in said or not os.path.isfile(earlier):
        fail("the viewer's picture is not saved into %s: %r" % (earlier, said))
    full = fill_disk(folder, [earlier], room=0, name="full-picture")
    target = os.path.join(full, os.path.basename(earlier))
    said = run_script(program_folder, PICTURE_OF_VIEW % target, environment, folder, status=1)
    if "Do souboru %s nejde uložit bitmapa" % target not in said:
        fail("a picture that found no room is told as %r" % said)
    if digest(target) != digest(earlier):
        fail("a picture that found no room changed the earlier picture %s" % target)
    left = sorted(set(os.listdir(full)) - {os.path.basename(earlier), "filler"})
    if left:
        fail("a picture that found no room left %s" % left)


def colleagues_template(program, screen, program_folder, folder):
    """List pod kurzorem from a template of a colleague's machine put in place of the program's own: the template
    that it places in the sheet is not on this machine, its picture is a pipe, and its sheet has no width. The part
    left out and the picture are told, the viewer draws the rest, and Tisk listu prints nothing and says why."""
    template = os.path.join(program_folder, "Sablony", "SMO5.mst")
    with open(template, "rb") as file:
        own = file.read()
    missing = os.path.join(folder, "kolega", "Hlavicka.mst")
    picture = os.path.join(folder, "kolega", "logo.png")
    os.makedirs(os.path.dirname(picture))
    os.mkfifo(picture)
    colleagues = own.replace(b"WIDTH=0.42\r\n", b"WIDTH=0\r\n", 1)
    colleagues += b"[TDeskTopFile]\r\nFILENAME=" + missing.encode() + b"\r\nEND\r\n"
    colleagues += (b"[TGraphicFileElement]\r\nNAME=LOGO\r\nMINX=0.33\r\nMINY=0.2\r\nWIDTH=0.05\r\nHEIGHT=0.03\r\n"
                   b"FILENAME=" + picture.encode() + b"\r\nEND\r\n")
    # The viewer of the sheet printed before would take the click.
    for viewer in program.viewers():
        program.close_viewer(viewer)
    try:
        with open(template, "wb") as file:
            file.write(colleagues)
        program.command("SHEETATCLICK")
        before = program.viewers()
        screen.click(*map_middle(screen, program.main))
        window, title, text = program.box("telling that the template placed in the sheet is missing")
        if not (text.startswith("Šablona %s vložená do " % missing) and
                text.endswith("SMO5.mst neexistuje; list je bez ní.")):
            fail("a template placed in the sheet that is missing is told as %s %r" % (title, text))
        program.answer(window)
        texts = screen.wait_for_window("^Nastavení proměnných textů$", "asking for the texts of the colleague's sheet")
        screen.press(texts, "Return")
        viewer = screen.wait_for_window("^Zobrazovač$", "of the viewer of the colleague's sheet", other_than=before)
        protocol = open(save_protocol(screen, os.path.join(folder, "protokol.txt")), encoding="cp1250").read()
        if "Soubor nelze přečíst jako obrázek: " + picture not in protocol:
            fail("the picture that is a pipe is not told: %r" % protocol)
        screen.ask_to_close(screen.windows("^Protokol$")[0])
        screen.wait_until(lambda: not screen.windows("^Protokol$"), "the protocol window does not close")
        path = os.path.join(folder, "kolega.pdf")
        program.command("PRINTSHEET")
        program.file_to_print_into(path)
        dialog = screen.wait_for_window("^Příprava tisku: ", "of the print dialog of the colleague's sheet")
        screen.click(*button_at(screen, dialog, "Tisk", 3))
        window, title, text = program.box("telling that the colleague's sheet has no width")
        if text != "Problémy s přípravou tisku: Plocha k tisku nemá kladnou šířku a výšku":
            fail("a sheet without a width is told as %s %r" % (title, text))
        program.answer(window)
        program.no_box("after the sheet without a width was told")
        left = [name for name in os.listdir(folder) if name.startswith("kolega.pdf")]
        if left:
            fail("the sheet that was not printed left %s" % left)
        program.require_running("after the colleague's sheet")
        program.close_viewer(viewer)
    finally:
        with open(template, "wb") as file:
            file.write(own)


def colleagues_plain_template(program, screen, program_folder):
    """List pod kurzorem from a colleague's plain template, of one view MAIN and a title, without the view SMO5, the
    legend and the companion files of the shipped one: the sheet is made, kept and shown, with no box."""
    # The viewers of the sheet before, and the protocol of its picture, would take the click.
    for viewer in program.viewers():
        program.close_viewer(viewer)
    # Saved, it closes without asking whether to save it.
    for protocol in screen.windows("^Protokol$"):
        save_protocol(screen, os.path.join(os.path.dirname(program_folder), "protokol2.txt"))
        screen.ask_to_close(protocol)
    screen.wait_until(lambda: not screen.windows("^Protokol$"), "the protocol window does not close")
    templates = os.path.join(program_folder, "Sablony")
    own = {}
    for name in ("SMO5.mst", "SMO5.M3C", "SMO5.MSI"):
        with open(os.path.join(templates, name), "rb") as file:
            own[name] = file.read()
    try:
        for name in ("SMO5.M3C", "SMO5.MSI"):
            os.remove(os.path.join(templates, name))
        with open(os.path.join(templates, "SMO5.mst"), "wb") as file:
            file.write(b"[TMAPA]\r\nMINX=0\r\nMINY=0\r\nWIDTH=0.3\r\nHEIGHT=0.2\r\nEND\r\n"
                       b"[TView]\r\nNAME=MAIN\r\nMINX=0.01\r\nMINY=0.01\r\nWIDTH=0.28\r\nHEIGHT=0.16\r\n"
                       b"SCALE=0\r\nLAYER=*.shp\r\nEND\r\n"
                       b"[TText]\r\nNAME=NAZEV\r\nMINX=0.01\r\nMINY=0.18\r\nHEIGHT=0.008\r\nTEXT=Porostn\xed mapa\r\nEND\r\n")
        program.command("SHEETATCLICK")
        before = program.viewers()
        screen.click(*map_middle(screen, program.main))
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline and not [v for v in program.viewers() if v not in before]:
            if screen.windows(BOXES):
                _, title, text = program.box("following the click")
                fail("a sheet of a template without the view SMO5 and a legend is told as %s %r" % (title, text))
            time.sleep(0.1)
        viewers = [v for v in program.viewers() if v not in before]
        if not viewers:
            fail("no viewer of the sheet of a template without the view SMO5 and a legend")
        program.no_box("after the sheet of a template without the view SMO5 was shown")
        program.require_running("after the colleague's plain sheet")
        program.close_viewer(viewers[0])
    finally:
        for name, content in own.items():
            with open(os.path.join(templates, name), "wb") as file:
                file.write(content)


def main():
    own_mounts = in_mounts_of_its_own()
    folder = tempfile.mkdtemp(prefix="kib-printing-")
    os.chmod(folder, 0o700)
    screen = Screen(folder, *SCREEN, keep=KEEP)
    out = os.path.join(folder, "printed")
    server = PrintServer(out)
    program = None
    log = os.path.join(folder, "program.log")
    at_failure(lambda: print("The program said:\n" + open(log, errors="replace").read()[-3000:])
               if os.path.exists(log) else None)
    try:
        # First a machine without a print queue: its print server does not answer.
        environment = window_environment(screen, PROGRAM_FOLDER, folder, CUPS_SERVER=closed_port())
        environment.pop("LPDEST", None)
        environment.pop("PRINTER", None)
        program_folder, sheet = prepare(screen, folder, environment)
        projects = os.path.join(program_folder, "Projekty")
        before = project_files(projects)
        saved_maps = os.path.join(folder, "Ukazka.ZMP")
        shutil.copy(os.path.join(projects, "Ukazka.ZMP"), saved_maps)
        if KEEP:
            shutil.copytree(projects, os.path.join(KEEP, "before"), dirs_exist_ok=True)
            at_failure(lambda: shutil.copytree(projects, os.path.join(KEEP, "after"), dirs_exist_ok=True))

        # No printer chosen: the view into a PDF file, then into a folder that cannot be written.
        program = Program(screen, program_folder, environment, log)
        viewer, shown = program.open_view()
        view_pdf = os.path.join(folder, "pohled.pdf")
        with beside_what_ended_prints_left(view_pdf):
            program.print_from(viewer)
            program.file_to_print_into(view_pdf)
            wait_for_file(screen, view_pdf, "the view is not printed into " + view_pdf)
        program.no_box("after the view was printed into a file")
        keep(view_pdf)
        problem = judge_view_print(view_pdf, shown, folder)
        if problem:
            fail(problem)
        print_again_over(program, viewer, view_pdf)
        locked = os.path.join(folder, "zamceno")
        os.makedirs(locked)
        with unwritable(locked):
            program.print_from(viewer)
            program.file_to_print_into(os.path.join(locked, "pohled.pdf"))
            window, title, text = program.box("telling that the file cannot be written")
            if not text.startswith("Problémy s přípravou tisku: Nelze zapsat soubor \"%s\": Přístup odepřen"
                                   % os.path.join(locked, "pohled.pdf")):
                fail("a PDF file in a folder that cannot be written is told as %s %r" % (title, text))
            program.answer(window)
            program.no_box("after the file that cannot be written was told")
        if os.listdir(locked):
            fail("the print into a folder that cannot be written left %s" % os.listdir(locked))
        print_into_a_pipe(program, viewer, folder)
        if own_mounts:
            print_onto_a_full_disk(program, viewer, folder, view_pdf)
            picture_onto_a_full_disk(program_folder, environment, folder)
        else:
            print("no mount namespace of its own: no print or picture onto a full disk")

        # The SMO 5 sheet under the click, printed by Tisk listu, and the list of sheets.
        program.close_viewer(viewer)
        program.close_viewer(make_sheet(program, screen, sheet))
        sheet_pdf = os.path.join(folder, "list.pdf")
        told = print_sheet(program, screen, sheet_pdf)
        if "Ukončen tisk na \"%s\"" % sheet_pdf not in told:
            fail("printing the sheet ends with %r" % told)
        keep(sheet_pdf)
        check_sheet_print(sheet_pdf, sheet)
        grid_told_once(program, screen, sheet, os.path.join(program_folder, "Sablony"))
        colleagues_template(program, screen, program_folder, folder)
        colleagues_plain_template(program, screen, program_folder)
        program.command("SHEETLIST")
        screen.wait_for_window("^Prohlížeč modelu$", "of the model browser on the sheets made")
        program.require_running("after the sheets were printed")
        program.close()

        # KIB_PDF chosen: the view on the queue, then each way that the queue or its server fails.
        environment.update(CUPS_SERVER=server.address, LPDEST=QUEUE)
        # A script's own job learns from its Error whether the queue printed it.
        script_prints(program_folder, environment, folder, server, QUEUE, 0)
        server.fail_backend(OTHER_QUEUE)
        script_prints(program_folder, environment, folder, server, OTHER_QUEUE, 6)
        release_unanswered(screen, program_folder, environment, log, server)
        program = Program(screen, program_folder, environment, log)
        # The sheet, for a print whose dialog stays open, is made where the view's viewer does not cover the map.
        sheet_viewer = make_sheet(program, screen, sheet, indexed=True)
        viewer, shown = program.open_view()
        jobs = server.jobs()
        program.print_from(viewer)
        screen.wait_until(lambda: server.jobs() != jobs, "the queue %s prints no job of the view" % QUEUE)
        job = os.path.join(out, sorted(set(server.jobs()) - set(jobs))[-1])
        wait_for_file(screen, job, "the job of the view is not written")
        program.no_box("after the view was printed on the queue")
        keep(job)
        problem = judge_view_print(job, shown, folder)
        if problem:
            fail(problem)

        # A job over the queue's quota: the server refuses it as the job ends, and says why.
        server.admin("lpadmin", "-p", QUEUE, "-o", "job-k-limit=1", "-o", "job-quota-period=86400")
        print_fails(program, screen, server, viewer, "Problémy s tiskem: Tiskárna \"%s\" tisk nepřijala: Quota limit "
                    "reached." % QUEUE, "a job over the quota")
        server.admin("lpadmin", "-p", QUEUE, "-o", "job-k-limit=0", "-o", "job-quota-period=0")
        # A print server that takes connections and does not answer, as a stopped one: neither the print nor the
        # page set-up waits for it.
        os.kill(int(server.pid), signal.SIGSTOP)
        silent = "Tiskový server %s neodpovídá" % server.address
        print_fails(program, screen, server, viewer, "Problémy s přípravou tisku: " + silent,
                    "a print server that does not answer")
        program.page_setup(viewer)
        window, title, text = program.box("telling that the print server does not answer")
        if text != silent:
            fail("the page set-up with a print server that does not answer tells %s %r" % (title, text))
        program.answer(window)
        os.kill(int(server.pid), signal.SIGCONT)
        server.admin("cupsreject", QUEUE)
        print_fails(program, screen, server, viewer, "Problémy s přípravou tisku: Tiskárna \"%s\" nepřijímá tisk"
                    % QUEUE, "a queue that refuses jobs")
        server.admin("cupsaccept", QUEUE)
        server.admin("cupsdisable", QUEUE)
        jobs = server.jobs()
        print_fails(program, screen, server, viewer, "Problémy s tiskem: Tiskárna \"%s\" je zastavena, tisk čeká "
                    "v její frontě" % QUEUE, "a stopped queue")
        server.admin("cupsenable", QUEUE)
        screen.wait_until(lambda: len(server.jobs()) > len(jobs), "the job held by the stopped queue does not print "
                          "once the queue starts")
        # The sheet through its print dialog: its end is told once the queue has printed it.
        sheet_printed_on_queue(program, screen, server, sheet_viewer)
        # Storno while the print runs gives it up: nothing of it reaches the paper.
        print_given_up(program, screen, server, sheet_viewer)
        # A job that the queue takes and whose backend then fails, which the server aborts: told once the server
        # has done with it, not as printed.
        server.fail_backend(QUEUE)
        print_fails(program, screen, server, viewer, "Problémy s tiskem: Tisk na tiskárně \"%s\" se nezdařil: the "
                    "printer cannot be reached" % QUEUE, "a job whose backend fails")
        # The same through the print dialog of the sheet: told as failed, and not as ended first.
        print_fails_in_dialog(program, screen, server, sheet_viewer, lambda: None,
                              "a job of the sheet whose backend fails", "Problémy s tiskem: Tisk na tiskárně \"%s\" se "
                              "nezdařil: the printer cannot be reached" % QUEUE)
        server.admin("lpadmin", "-p", QUEUE, "-v", "kibpdf:/")
        # A job still printing after the minute that the program follows it is told as still in the queue.
        still_in_queue(program, screen, server, viewer)
        script_print_broken_off(program, screen, server, folder)
        print_cancelled_in_dialog(program, screen, server, sheet_viewer)
        # A queue that holds its jobs by a rule of its own: the job waits by it, which is no trouble of the print's.
        # A time of day twelve hours on, in UTC as the server counts it, holds the job whatever the hour of the run.
        later = time.strftime("%H:%M", time.gmtime(time.time() + 12 * 3600))
        server.admin("lpadmin", "-p", QUEUE, "-o", "job-hold-until-default=" + later)
        print_fails(program, screen, server, viewer, "Tisk čeká ve frontě tiskárny \"%s\" podle jejího pravidla "
                    "\"%s\"" % (QUEUE, later), "a job that the queue holds until later by its rule")
        if server.idle():
            fail("the job that the queue holds until later by its rule is not in the queue")
        server.admin("lpadmin", "-p", QUEUE, "-o", "job-hold-until-default=no-hold")
        server.admin("cancel", "-a", QUEUE)
        # The server falls silent while the print dialog of the sheet is open, after the print has asked it: the
        # job's end is told within seconds, not after libcups' minutes, and nothing prints once the server runs.
        # Another program of the same user hands the queue a job that the server holds, in the same seconds.
        jobs = server.jobs()
        elsewhere = []

        def held_elsewhere_and_silent():
            elsewhere.append(server.hold_elsewhere(QUEUE))
            os.kill(int(server.pid), signal.SIGSTOP)
        print_fails_in_dialog(program, screen, server, sheet_viewer, held_elsewhere_and_silent,
                              "a print server that fell silent while the print dialog was open",
                              "Problémy s tiskem: " + silent)
        os.kill(int(server.pid), signal.SIGCONT)
        program.no_box("after the print server runs again")
        if server.jobs() != jobs:
            fail("the job whose server fell silent printed %s" % sorted(set(server.jobs()) - set(jobs)))
        # The queue goes while the print dialog of the sheet is open, and then it is gone before a print starts. The
        # print has begun by then, and with it the cancel of the job whose server fell silent: the other program's
        # held job stays.
        def other_job_kept_and_queue_gone():
            if not server.holds(QUEUE, elsewhere[0]):
                fail("another program's job held on the queue is gone, cancelled with the job whose server fell silent")
            server.admin("lpadmin", "-x", QUEUE)
        print_fails_in_dialog(program, screen, server, sheet_viewer, other_job_kept_and_queue_gone,
                              "a queue that went while the print dialog was open")
        print_fails(program, screen, server, viewer, "Problémy s přípravou tisku: Tiskárna \"%s\" není k dispozici"
                    % QUEUE, "a queue that is gone")
        # The server stops while the print dialog is open, and then it is not there before a print starts.
        server.admin("lpadmin", "-p", QUEUE, "-E", "-v", "kibpdf:/", "-P", PPD)
        print_fails_in_dialog(program, screen, server, sheet_viewer, server.stop,
                              "a print server that stopped while the print dialog was open")
        program.close_viewer(sheet_viewer)
        print_fails(program, screen, server, viewer, "Problémy s přípravou tisku: Tiskárna \"%s\" není k dispozici"
                    % QUEUE, "a print server that has stopped")
        # The program goes on: the view opens again, and the program closes as it should.
        program.open_view()
        program.close()

        changed = changed_project_files(projects, before, saved_maps)
        if changed:
            fail("printing changed the project's files %s" % changed)
    finally:
        if program:
            program.end()
        server.stop()
        screen.close()
        for full in ("full", "full-picture"):
            if os.path.ismount(os.path.join(folder, full)):
                subprocess.run(["umount", os.path.join(folder, full)])
        shutil.rmtree(folder, ignore_errors=True)
    print("the view prints as the viewer shows it into a PDF file and on the queue, the SMO 5 sheet under the "
          "click prints with its name and neighbours, each print that cannot be done is told, and the project's "
          "files stay as they were")


main()
