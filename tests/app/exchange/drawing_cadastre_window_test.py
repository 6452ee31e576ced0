#!/usr/bin/env python3
"""Drawings and the cadastre brought into the running program by its menus, as a planner brings them: the sample
project in a window of a real X server, "Import dat" of the menu Projekt and its entries "Výkres DXF", "Výkres DGN"
and "Katastr VFK", each file chosen by typing its path into the file dialog, and the project saved from the menu
Soubor. On the way, "Plán VOQ do DB98" copies a plan of a VOQ folder into the folder beside it, named after it; a
second copy asks before it replaces the first one's plan there, and Ne leaves that plan as it was; a table of a
folder that holds no plan is told so, and not said to be copied.

The files are the test's own: a drawing in the text form of DXF written here (a line, a closed polyline, an arc,
a circle, a text and a block inserted turned and scaled), a design file that ogr2ogr writes from a GeoJSON of the
test's (a line, a polygon's ring, a text) with an ellipse put in here, and exchange files of the cadastre that
tools/make-cadastre writes. The text of the one and the ellipse of the other, which the imports do not read, must
be told in the protocol with their counts.
What came in is judged without the program: the lines of the new layers and their coordinates in the saved data
file against what the files hold, the parcels, their numbers, areas and owners against the exchange file read
here; the map shows the drawing, its line in the line's colour of the palette where the line runs.

A file that cannot be read must be told as a failure and leave the saved project as it was, byte for byte, and
the program usable: a file cut in half, a file of another format under the right extension, an empty file, one
that may not be read, and a name of no file, which the file dialog refuses. A drawing whose line ends at 1E300
must be refused as no place on the map, with no layer. A second exchange file, over the
parcels of the first, is imported only after the question "Import nahradí parcely tohoto projektu. Pokračovat?":
Ne leaves the parcels, owners and persons as they were, Ano replaces them whole, none of them twice. So is the
first, over the owner that a script run by "RYN v tichém módu" gives the project without parcels, as the owners'
synchronisation leaves one, after "Import nahradí vlastníky tohoto projektu. Pokračovat?": Ne keeps the owner. The drawing imported a second time asks whether to replace its
layer: Ne leaves it, Ano replaces it, and neither brings its lines twice. Two design files read by a script through
one reader give the levels of both, in the order of their numbers. An exchange file whose boundary names a point
that it has not is told with the count of such lines and their identifiers.

Usage: drawing_cadastre_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the files and the screen of a failure in FOLDER."""
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (  # noqa: E402
    PATIENCE, SampleProgram, Screen, changed_files, command_line, fail, folder_files, project_files, run_from_menu,
    run_start_script, said, save_protocol, without_root_rights)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
# The entries of the dialog "Import dat", in the order of their scripts' names, with the titles of their file
# dialogs.
DXF = (4, "Import výkresu DXF")
DGN = (5, "Import výkresu DGN")
VOQ = (6, "Plán VOQ: jedna z jeho tabulek")
VFK = (7, "Import katastru")
CADASTRE_DGN = (9, "Import katastru z výkresu")
# Its questions: the levels of the parcels' lines, of the borders, of the numbers, of the building parcels' numbers,
# of the code, and the coordinate system. None takes the offer.
CADASTRE_DGN_LEVELS = ["3", None, "4", None, None, None]
# The map's part of the main window: below the menu and the tool bars, above the status line.
MAP_INSET = (60, 130, 10, 50)

# The drawing, in the model's coordinates. Its extent is symmetric about the origin, so that the map, shown whole,
# has the origin in its middle and the long line across it.
LINE = [(-100.0, 0.0), (100.0, 0.0)]
FRAME = [(-80.0, -60.0), (80.0, -60.0), (80.0, 60.0), (-80.0, 60.0)]
ARC = ((0.0, 0.0), 40.0, 0.0, 90.0)  # centre, radius, start and end angle in degrees
CIRCLE = ((50.0, 20.0), 5.0)
# A block of one line from its base point, inserted turned by a right angle and twice as large.
BLOCK_LINE = [(0.0, 0.0), (3.0, 0.0)]
INSERT = ((-50.0, 30.0), 2.0, 90.0)
# No chord of an arc leaves it by more than this.
CHORD = 0.005


def pairs(*items):
    """Group codes and values, one a line, as a DXF file holds them."""
    return "".join("%d\r\n%s\r\n" % (code, value) for code, value in items)


def dxf_drawing():
    (cx, cy), radius, start, end = ARC
    (qx, qy), circle_radius = CIRCLE
    (ix, iy), scale, turn = INSERT
    entities = pairs((0, "LINE"), (8, "0"), (10, LINE[0][0]), (20, LINE[0][1]), (11, LINE[1][0]), (21, LINE[1][1]))
    entities += pairs((0, "LWPOLYLINE"), (8, "Hranice"), (90, len(FRAME)), (70, 1),
                      *[item for x, y in FRAME for item in ((10, x), (20, y))])
    entities += pairs((0, "ARC"), (5, "2A"), (8, "0"), (10, cx), (20, cy), (40, radius), (50, start), (51, end))
    entities += pairs((0, "CIRCLE"), (8, "0"), (10, qx), (20, qy), (40, circle_radius))
    entities += pairs((0, "TEXT"), (8, "0"), (10, 0), (20, -30), (40, 5), (1, "Popis"))
    entities += pairs((0, "INSERT"), (8, "0"), (2, "STROM"), (10, ix), (20, iy), (41, scale), (42, scale),
                      (50, turn))
    block = pairs((0, "BLOCK"), (8, "0"), (2, "STROM"), (70, 0), (10, 0), (20, 0),
                  (0, "LINE"), (8, "0"), (10, BLOCK_LINE[0][0]), (20, BLOCK_LINE[0][1]), (11, BLOCK_LINE[1][0]),
                  (21, BLOCK_LINE[1][1]), (0, "ENDBLK"))
    return (pairs((0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1009"), (0, "ENDSEC")) +
            pairs((0, "SECTION"), (2, "BLOCKS")) + block + pairs((0, "ENDSEC")) +
            pairs((0, "SECTION"), (2, "ENTITIES")) + entities + pairs((0, "ENDSEC"), (0, "EOF")))


def long_drawing(polylines=300, vertices=10000):
    """A drawing of long polylines, some tens of megabytes, that takes a while to read."""
    line = "".join("10\r\n%d.25\r\n20\r\n%d.5\r\n" % (i % 997, i % 991) for i in range(vertices))
    entity = "0\r\nLWPOLYLINE\r\n8\r\n0\r\n90\r\n%d\r\n70\r\n0\r\n" % vertices + line
    return (pairs((0, "SECTION"), (2, "ENTITIES")) + entity * polylines + pairs((0, "ENDSEC"), (0, "EOF"))).encode()


def far_drawing(drawing):
    """The drawing with its line's end at 1E300, as other programs write where they mean no coordinate."""
    entities = drawing.index(b"ENTITIES")
    end = b"21\r\n%s\r\n" % str(LINE[1][1]).encode()
    return drawing[:entities] + drawing[entities:].replace(end, b"21\r\n1e300\r\n", 1)


def expected_dxf_lines():
    """The lines that the drawing must give, in its order, each as a check of its vertices that tells what is
    wrong, or nothing."""
    (cx, cy), radius, start, end = ARC
    (qx, qy), circle_radius = CIRCLE
    (ix, iy), scale, turn = INSERT

    def exactly(wanted):
        return lambda got: None if close(got, wanted) else "is %s, not %s" % (got, wanted)

    def on_circle(centre, r, first, last):
        def check(got):
            if len(got) < 3 or not close([got[0], got[-1]], [first, last]):
                return "runs %s ... %s, not %s ... %s" % (got[:1], got[-1:], first, last)
            for a, b in zip(got, got[1:]):
                for point in (a, b):
                    if abs(math.dist(point, centre) - r) > 1e-6:
                        return "has %s off the circle" % (point,)
                # The middle of a chord lies within the tolerance of the curve.
                middle = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
                if r - math.dist(middle, centre) > CHORD + 1e-9:
                    return "has a chord %s %s further than %s from the curve" % (a, b, CHORD)
            return None
        return check

    def turned(x, y):
        x, y = x * scale, y * scale
        angle = math.radians(turn)
        return (ix + x * math.cos(angle) - y * math.sin(angle), iy + x * math.sin(angle) + y * math.cos(angle))
    start_point = (cx + radius * math.cos(math.radians(start)), cy + radius * math.sin(math.radians(start)))
    end_point = (cx + radius * math.cos(math.radians(end)), cy + radius * math.sin(math.radians(end)))
    return [("the line", exactly(LINE)),
            ("the closed polyline", exactly(FRAME + FRAME[:1])),
            ("the arc", on_circle((cx, cy), radius, start_point, end_point)),
            ("the circle", on_circle((qx, qy), circle_radius, (qx + circle_radius, qy), (qx + circle_radius, qy))),
            ("the block's line", exactly([turned(*point) for point in BLOCK_LINE]))]


# The design file: what ogr2ogr writes of a GeoJSON, on the levels given.
DGN_FEATURES = [
    (3, {"type": "LineString", "coordinates": [[100.0, 200.0], [150.0, 210.0], [200.0, 190.0]]}),
    (3, {"type": "LineString", "coordinates": [[100.0, 150.0], [200.0, 150.0]]}),
    (4, {"type": "Polygon", "coordinates": [[[120.0, 160.0], [180.0, 160.0], [180.0, 180.0], [120.0, 180.0],
                                             [120.0, 160.0]]]}),
]
DGN_TEXT = (4, "Hajenka", (150.0, 170.0))
REPLACE = "Import nahradí parcely tohoto projektu. Pokračovat?"
REPLACE_OWNERS = "Import nahradí vlastníky tohoto projektu. Pokračovat?"
REPLACE_DRAWING = "Import nahradí vrstvu DXF kresba.dxf tohoto projektu. Pokračovat?"
# A design file keeps whole units of resolution: coordinates come back to within one.
DGN_RESOLUTION = 1.0


def write_dgn(folder, name="kresba", drawn=DGN_FEATURES, text=DGN_TEXT):
    features = [{"type": "Feature", "properties": {"Level": level}, "geometry": geometry}
                for level, geometry in drawn]
    if text:
        level, words, (x, y) = text
        features.append({"type": "Feature", "properties": {"Level": level, "Text": words},
                         "geometry": {"type": "Point", "coordinates": [x, y]}})
    source = os.path.join(folder, name + ".geojson")
    json.dump({"type": "FeatureCollection", "features": features}, open(source, "w"))
    drawing = os.path.join(folder, name + ".dgn")
    written = subprocess.run(["ogr2ogr", "-f", "DGN", "-dsco", "ORIGIN=0,0,0", drawing, source],
                             capture_output=True, text=True, timeout=PATIENCE)
    if written.returncode != 0 or not os.path.exists(drawing):
        fail("ogr2ogr does not write the design file: " + written.stderr)
    # An ellipse on level 3 before the end word, which the import does not read: element type 15, its words
    # counted behind the first two, a body of zeros.
    design = open(drawing, "rb").read()
    at = 0
    while struct.unpack_from("<H", design, at)[0] != 0xFFFF:
        at += 4 + 2 * struct.unpack_from("<H", design, at + 2)[0]
    ellipse = struct.pack("<HH", 15 << 8 | 3, 34) + bytes(68)
    open(drawing, "wb").write(design[:at] + ellipse + design[at:])
    return drawing


def long_design(drawing, repeats=150000):
    """The design file with its elements of lines and line strings, which ogr2ogr wrote, repeated until it takes a
    while to read."""
    design = open(drawing, "rb").read()
    at = 0
    lines = b""
    while struct.unpack_from("<H", design, at)[0] != 0xFFFF:
        end = at + 4 + 2 * struct.unpack_from("<H", design, at + 2)[0]
        if design[at + 1] & 0x7F in (3, 4):
            lines += design[at:end]
        at = end
    long = drawing[:-4] + "_dlouha.dgn"
    open(long, "wb").write(design[:at] + lines * repeats + design[at:])
    return long


def told_in_protocol(screen, folder, wanted):
    """Fails unless the protocol window holds a line that ends with the text."""
    path = os.path.join(folder, "protokol-%d.txt" % len([n for n in os.listdir(folder) if n.startswith("protokol")]))
    lines = open(save_protocol(screen, path), encoding="cp1250").read().splitlines()
    if not any(line.endswith(wanted) for line in lines):
        fail("the protocol does not tell %r; it ends %r" % (wanted, lines[-5:]))


def make_cadastre(path, *arguments):
    made = subprocess.run([os.path.join(SOURCE_FOLDER, "tools/make-cadastre"), path, *arguments],
                          capture_output=True, text=True, timeout=PATIENCE)
    if made.returncode != 0:
        fail("tools/make-cadastre does not write %s: %s" % (path, made.stderr))
    return path


def vfk_parcels(path):
    """The parcels of an exchange file, read here: by their numbers as the register writes them ("15", "15/2",
    a building's "st. 15"), each with its area in square metres and the surname of its owner."""
    blocks, rows = {}, {}
    encoding = "iso8859_2"
    for line in open(path, encoding="latin-1", newline="").read().split("\r\n"):
        if line.startswith("&HCODEPAGE") and "UTF-8" in line:
            encoding = "utf-8"
    for line in open(path, encoding=encoding, newline="").read().split("\r\n"):
        if line.startswith("&B"):
            name, *fields = line[2:].split(";")
            blocks[name] = [field.split()[0] for field in fields]
        elif line.startswith("&D"):
            name, *values = line[2:].split(";")
            rows.setdefault(name, []).append(dict(zip(blocks[name], [value.strip('"') for value in values])))
    persons = {row["ID"]: row["PRIJMENI"] for row in rows["OPSUB"]}
    owner_of_deed = {row["TEL_ID"]: persons[row["OPSUB_ID"]] for row in rows["VLA"]}
    parcels = {}
    for row in rows["PAR"]:
        number = row["KMENOVE_CISLO_PAR"] + ("/" + row["PODDELENI_CISLA_PAR"] if row["PODDELENI_CISLA_PAR"] else "")
        if row["DRUH_CISLOVANI_PAR"] == "1":
            number = "st. " + number
        parcels[number] = (int(row["VYMERA_PARCELY"]), owner_of_deed[row["TEL_ID"]])
    return parcels


def close(got, wanted, tolerance=1e-9):
    return len(got) == len(wanted) and all(math.dist(a, b) <= tolerance for a, b in zip(got, wanted))


def vertices(packed):
    """The vertices of a polyline as the data file packs them: X and Y of each, as doubles."""
    values = struct.unpack("<%dd" % (len(packed) // 8), packed)
    return list(zip(values[0::2], values[1::2]))


def layer_lines(model, name):
    """The vertices of each line of the layer of that name in the saved data file, in the layer's order."""
    try:
        return [points for _, points in model.line_elements(name)]
    except ValueError as error:
        fail("the saved data file has %s" % error)


def drawing_layers(model):
    """The names of the layers that drawings brought, as the saved data file holds them."""
    return sorted(values["Name"] for kind, values, _ in model.elements.values()
                  if str(values.get("Name", "")).startswith(("DXF ", "DGN ")))


def saved_parcels(model):
    """The parcels of the saved data file as vfk_parcels gives those of an exchange file, and the numbers of owner
    records and persons it holds."""
    def of_class(name):
        return [(values, children) for kind, values, children in model.elements.values() if kind == name]
    owner_of_part = {}
    for values, children in of_class("Tgis_Majitel"):
        for part in children:
            owner_of_part[part] = values.get("Prijmeni")
    parcels = {}
    for values, children in of_class("Tgis_Parcela"):
        number = str(abs(values.get("Cislo", 0))) + ("/%s" % values["PARPOD"] if values.get("PARPOD") else "")
        if values.get("DRUH_CISLOVANI_PAR") == 1:
            number = "st. " + number
        owners = {owner_of_part.get(part) for part in children}
        if number in parcels:
            fail("the saved data file holds the parcel %s twice" % number)
        parcels[number] = (round((values.get("Vymera") or 0) * 10000), owners.pop() if len(owners) == 1 else owners)
    return parcels, len(of_class("Tgis_Majitel")), len(of_class("Tgis_Person"))


def palette_colour(program, index):
    """The colour of the palette's entry, as Paleta.opl of the program folder gives it."""
    entries = open(os.path.join(program, "Paleta.opl"), encoding="latin-1").read().splitlines()[3:]
    return tuple(int(value) for value in entries[index].split()[:3])


class Project(SampleProgram):
    """The program with the sample project, driven by the menu Projekt, and the project's saved files. It runs as a
    user who may not read everywhere, so that a file closed to reading is closed to it."""

    def start(self, before=()):
        super().start(before=[*without_root_rights(), *before])
        self.data_file = os.path.join(self.projects, "Ukazka.zrn")
        self.saved = project_files(self.program, "Ukazka")

    def import_file(self, kind, path):
        """The file by the entry of "Import dat", typed into the file dialog."""
        entry, title = kind
        self.screen.choose_script(self.window, 0, "Import dat", entry)
        return self.screen.choose_file(title, path)

    def refused(self, kind, path, words):
        """An import of a file that cannot be read: one box, which names the file and says why, and the saved files
        as they were."""
        self.import_file(kind, path)
        told = self.told("the import of " + path)
        # The cadastral readers' words for a file that cannot be opened name no file.
        named = path in told[0] if told and words != "neznámá katastrofa" else True
        if len(told) != 1 or not named or words not in told[0]:
            fail("the import of %s tells %r, not once that it %s" % (path, told, words))
        self.require_unsaved_kept("the refused import of " + path)

    def no_file(self, kind, path):
        """A name of no file, typed into the file dialog: the dialog tells in a box that it finds no such file and
        stays for another name, and the import is cancelled there."""
        entry, title = kind
        self.screen.choose_script(self.window, 0, "Import dat", entry)
        self.screen.refuse_no_file(title, path)
        box = self.screen.next_box()
        if box:
            fail("the cancelled import tells %r" % self.screen.box_text(box))
        self.require_unsaved_kept("the cancelled import of " + path)

    def break_import(self, kind, path, answers=()):
        """The file by the entry of "Import dat", its questions answered (see texts), broken off by "Přerušit" of its
        panel in the window "Průběh", clicked until the window goes."""
        self.import_file(kind, path)
        if answers:
            self.texts(kind[1], answers)
        panel = self.screen.wait_for_window("^Průběh$", "showing the progress of the import of " + path)
        left, top, width, _ = self.screen.geometry(panel)
        started = time.monotonic()
        self.screen.click_until(left + width - 45, top + 40, lambda: not self.screen.windows("^Průběh$"),
                                "the import of %s does not end" % path)
        return time.monotonic() - started

    def told(self, what):
        """What the program tells at the end of what it did, box by box."""
        told = self.screen.boxes("telling the end of " + what)
        self.require_running("after " + what)
        return told

    def texts(self, title, answers):
        """The texts that a script asks in turn under its title, each by its offer (None) or the given text."""
        for answer in answers:
            asked = self.screen.first_box("^%s$" % re.escape(title), "asking a text of " + title)
            if answer is None:
                self.screen.press_closing(asked, "Return", "the text's dialog stays")
            else:
                self.screen.type_into(asked, answer)

    def question(self, text, key):
        """The question that the import asks, answered by the key."""
        box = self.screen.first_box("^Potvrzení$", "asking " + text)
        asked = said(self.screen.box_text(box))
        if asked != text:
            fail("the import asks %r, not %r" % (asked, text))
        self.screen.press_closing(box, key, "the question stays after " + key)

    def quiet(self, what):
        """Nothing told, and the program running."""
        box = self.screen.next_box()
        if box:
            fail("%s tells %r" % (what, self.screen.box_text(box)))
        self.require_running("after " + what)

    def save(self):
        """Soubor, Uložit Projekt: the data file is written anew, and read."""
        before = os.stat(self.data_file).st_mtime_ns
        # Soubor and its entry Uložit Projekt by their keys.
        self.screen.press(self.window, "alt+s", "u")
        self.screen.wait_while_working(lambda: os.stat(self.data_file).st_mtime_ns != before,
                                       "the project is not saved", "the data file written")
        self.screen.progress_ended("the project is not saved")
        self.saved = project_files(self.program, "Ukazka")
        return ModelFile(self.data_file)

    def require_unsaved_kept(self, what):
        changed = changed_files(project_files(self.program, "Ukazka"), self.saved)
        if changed:
            fail("%s changed the project's saved files %s, though nothing was saved" % (what, changed))

    def map_area(self):
        left, top, width, height = self.screen.geometry(self.window)
        return (left + MAP_INSET[0], top + MAP_INSET[1], width - MAP_INSET[0] - MAP_INSET[2],
                height - MAP_INSET[1] - MAP_INSET[3])


def test_files(folder):
    """The folder "files" of the test's folder, and a writer of a file in it that gives its path."""
    files = os.path.join(folder, "files")
    os.makedirs(files)

    def written(name, content):
        path = os.path.join(files, name)
        open(path, "wb").write(content)
        return path
    return files, written


def end_keeping_files(project, screen, folder):
    """The program killed, the screen closed and the test's folder gone, with the file system that fill_disk
    mounted in it; with --keep, its files kept first."""
    if project:
        project.stop()
    screen.close()
    if os.path.ismount(os.path.join(folder, "full")):
        subprocess.run(["umount", os.path.join(folder, "full")])
    files = os.path.join(folder, "files")
    if KEEP and os.path.isdir(files):
        for name in os.listdir(files):
            if os.path.isfile(os.path.join(files, name)):
                os.chmod(os.path.join(files, name), 0o644)
        shutil.copytree(files, os.path.join(KEEP, "files"), dirs_exist_ok=True)
    shutil.rmtree(folder, ignore_errors=True)


def check_drawing_shown(project, line_colour, frame_colour):
    """The map of the drawing, shown whole: its long line is the row of the map with the most pixels of the line's
    colour, from its first to its last, and the frame's sides, a tenth of the line's length in from its ends,
    cross the rows below it in the frame's colour."""
    screen = project.screen
    left, top, width, height = project.map_area()
    found = []

    def shown():
        pixel = screen.shot(left, top, width, height)
        best = (0, None)
        for y in range(top, top + height):
            inked = [x for x in range(left, left + width) if pixel(x, y) == line_colour]
            if len(inked) > best[0]:
                best = (len(inked), (inked[0], inked[-1], y))
        found[:] = [best[1], pixel]
        return best[0] > width // 3
    screen.wait_until(shown, "the map shows no line of the colour %s across it" % (line_colour,))
    (first, last, row), pixel = found
    length = last - first
    # The line runs from -100 to 100, the frame's sides stand at -80 and 80 and reach 60 below it.
    below = row + max(3, length // 40)
    for side in (first + length / 10, first + length * 9 / 10):
        if not any(pixel(int(round(side)) + dx, below) == frame_colour for dx in range(-2, 3)):
            fail("the map shows the line from %d to %d on the row %d, but no side of the frame in its colour %s "
                 "near %d, %d" % (first, last, row, frame_colour, side, below))


def check_drawings(model):
    """The layers of the drawings in the saved data file: each line where the file put it."""
    layers = drawing_layers(model)
    refused = [name for name in layers if re.search(r"jiny|prazdny|zamceny|daleko|dlouha", name)]
    whole = ["DGN kresba.dgn Level 3", "DGN kresba.dgn Level 4", "DXF kresba.dxf"]
    if refused or any(name not in layers for name in whole + ["DXF pulka.dxf"]):
        fail("the saved data file has the layers of drawings %s" % layers)
    lines = layer_lines(model, "DXF kresba.dxf")
    wanted = expected_dxf_lines()
    if len(lines) != len(wanted):
        fail("the drawing's layer holds %d lines, not %d, of %s vertices" % (len(lines), len(wanted),
                                                                            [len(line) for line in lines]))
    for (what, check), got in zip(wanted, lines):
        wrong = check(got)
        if wrong:
            fail("in the saved drawing's layer, %s %s" % (what, wrong))
    marked = layer_lines(model, "DXF kresba_utf8.dxf")
    if marked != lines:
        fail("the layer of the drawing saved with its byte-order mark holds %s, not %s" % (marked, lines))
    names = [v.get("Name") for _, v, _ in model.elements.values() if str(v.get("Name", "")).startswith("Hranice")]
    if "Hranice lesů" not in names:
        fail("the lines of the drawing saved with its byte-order mark are named %s, not Hranice lesů" % names)
    # A drawing cut in half keeps what came before the cut: its first line whole.
    cut = layer_lines(model, "DXF pulka.dxf")
    if not cut or len(cut) > len(wanted) or not close(cut[0], LINE):
        fail("the layer of the drawing cut in half holds %s" % cut)
    for level in (3, 4):
        name = "DGN kresba.dgn Level %d" % level
        got = layer_lines(model, name)
        rings = [geometry["coordinates"] if geometry["type"] == "LineString" else geometry["coordinates"][0]
                 for on, geometry in DGN_FEATURES if on == level]
        if len(got) != len(rings) or not all(close(line, [tuple(point) for point in ring], DGN_RESOLUTION)
                                             for line, ring in zip(got, rings)):
            fail("the layer %s holds the lines %s, not %s" % (name, got, rings))
    level, text, start = DGN_TEXT
    [layer] = model.named("DGN kresba.dgn Level %d" % level)
    texts = [(values.get("StartX"), values.get("StartY"), model.elements[shape][1].get("Text"))
             for kind, values, shapes in (model.elements[element] for element in model.elements[layer][2])
             if kind == "TKavonTextElement" for shape in shapes]
    if len(texts) != 1 or texts[0][2] != text or not close([texts[0][:2]], [start], DGN_RESOLUTION):
        fail("the design file's level %d holds the texts %s, not %r at %s" % (level, texts, text, start))


def check_parcels(model, vfk, when):
    """The parcels of the saved data file are those of the exchange file, each owner and person once."""
    parcels, owners, persons = saved_parcels(model)
    wanted = vfk_parcels(vfk)
    if parcels != wanted:
        fail("%s, the saved parcels are %s, not those of the file %s" % (when, parcels, wanted))
    if owners != len(wanted) or persons != len(wanted):
        fail("%s, the saved data file holds %d owners and %d persons, not %d each" % (when, owners, persons,
                                                                                      len(wanted)))


def main():
    folder = tempfile.mkdtemp(prefix="kib-drawings-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    project = None
    try:
        project = Project(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        program, environment = project.program, project.environment
        files, written = test_files(folder)
        drawing = dxf_drawing().encode("ascii")
        dxf = written("kresba.dxf", drawing)
        dgn = write_dgn(files)
        design = open(dgn, "rb").read()
        vfk = make_cadastre(os.path.join(files, "katastr.vfk"), "--columns", "3", "--rows", "3")
        second_vfk = make_cadastre(os.path.join(files, "druhy.vfk"), "--columns", "2", "--rows", "4")
        register = open(vfk, "rb").read()
        # Each reader refuses what it cannot read, each in its own words; a drawing cut in half comes in as far as
        # it goes, and says so.
        refusals = [(DXF, written("pulka.dxf", drawing[:len(drawing) // 2]), "končí předčasně"),
                    (DXF, written("jiny.dxf", design), "není výkres DXF"),
                    (DXF, written("prazdny.dxf", b""), "není výkres DXF"),
                    (DXF, written("zamceny.dxf", drawing), "Nelze číst"),
                    (DXF, written("daleko.dxf", far_drawing(drawing)),
                     "souřadnice %g, 1e+300 nejsou místem na mapě" % LINE[1][0]),
                    (DGN, written("pulka.dgn", design[:len(design) // 2]), "končí předčasně"),
                    (DGN, written("jiny.dgn", drawing), "není výkres DGN"),
                    (DGN, written("prazdny.dgn", b""), "příliš krátký"),
                    (DGN, written("zamceny.dgn", design), "Nelze číst"),
                    (VFK, written("pulka.vfk", register[:len(register) // 2]), "není úplný"),
                    (VFK, written("jiny.vfk", drawing), "není úplný"),
                    (VFK, written("prazdny.vfk", b""), "není úplný"),
                    (VFK, written("zamceny.vfk", register), "neznámá katastrofa")]
        for _, path, _ in refusals:
            if "zamceny" in path:
                os.chmod(path, 0)

        # A plan in the VOQ folder's tables, made by the program itself from the sample's plan, to be copied into
        # the folder beside it.
        voq = os.path.join(files, "VOQ")
        script = os.path.join(folder, "voq.ryn")
        open(script, "w").write('EnsurePlan("%s", "True")\nConvertLesniCelek("%s", "%s")\nClose()\n' % (
            voq, os.path.join(project.projects, "Ukazka_DATAEX", "LHP"), voq))
        made = run_start_script(program, script, SOURCE_FOLDER, environment)
        tables = sorted(name for name in os.listdir(voq) if name.lower().endswith(".db")) if os.path.isdir(voq) else []
        if made.returncode != 0 or not tables:
            fail("the program makes no plan in the folder VOQ: %s" % made.stderr[-2000:])

        # A script that reads two design files through one reader, as the reader's own description allows: the
        # second file's levels, which the first has not, join the first's in the order of their numbers.
        other = write_dgn(files, "druha", [(2, {"type": "LineString", "coordinates": [[0.0, 0.0], [10.0, 10.0]]}),
                                           (7, {"type": "LineString", "coordinates": [[5.0, 0.0], [5.0, 10.0]]})],
                          None)
        script = os.path.join(folder, "two_drawings.ryn")
        open(script, "w").write(
            "reader:TElement = Create(TDGNImport, Reader)\n"
            'reader.FileName = "%s"\nreader.DoIt()\nreader.FileName = "%s"\nreader.DoIt()\n'
            "names:STRING = 'Levels:'\nFOR level IN reader.Output\n  names = Cat(names, ',', level.Name)\nEND\n"
            "InformUser(names)\nClose()\n" % (dgn, other))
        read = run_start_script(program, script, SOURCE_FOLDER, environment)
        if "Levels:,Level 2,Level 3,Level 4,Level 7" not in read.stderr:
            fail("two design files read through one reader give %r" % read.stderr[-2000:])

        project.start()
        for kind, path, words in refusals:
            project.refused(kind, path, words)
        for kind, name in ((DXF, "neni.dxf"), (DGN, "neni.dgn"), (VFK, "neni.vfk")):
            project.no_file(kind, os.path.join(files, name))

        project.import_file(DXF, dxf)
        project.quiet("the import of the drawing " + dxf)
        told_in_protocol(screen, folder, 'Z výkresu "%s" se nenačetly entity, které import nečte: TEXT 1' % dxf)
        # A long drawing broken off while it is read: no layer, no box, and the protocol says so.
        long = written("dlouha.dxf", long_drawing())
        took = project.break_import(DXF, long)
        project.quiet("the broken import of " + long)
        protocol = open(save_protocol(screen, os.path.join(folder, "protokol.txt")), encoding="cp1250").read()
        if "Import výkresu %s byl přerušen, nic z něj nebylo načteno." % long not in protocol.splitlines():
            fail("after Přerušit %.1f s into the import of %s the protocol says %r" % (took, long, protocol[-2000:]))
        print("the import of %s ends %.1f s after the first click on Přerušit" % (long, took))
        # Nothing of the broken reading stays in the project for a save to write.
        left = [(kind, values.get("Name")) for kind, values, _ in project.save().elements.values()
                if kind == "TDxfImport" or values.get("Name") in ("ImportedLines", "Reader")]
        if left:
            fail("after the broken import of %s the saved project holds %r" % (long, left))
        check_drawing_shown(project, palette_colour(program, 13), palette_colour(program, 11))
        # The same drawing once more: Ne leaves its layer, Ano replaces it, and neither adds its lines again.
        for key in ("alt+n", "alt+a"):
            project.import_file(DXF, dxf)
            project.question(REPLACE_DRAWING, key)
            project.quiet("the drawing imported again, answered " + key)
        # Saved by Notepad as "UTF-8": its byte-order mark is no part of the first group code, and its texts are
        # UTF-8.
        project.import_file(DXF, written("kresba_utf8.dxf", b"\xef\xbb\xbf" + drawing.replace(
            b"Hranice", "Hranice lesů".encode("utf-8"))))
        project.quiet("the import of the drawing saved with its byte-order mark")
        project.import_file(DGN, dgn)
        project.quiet("the import of the design file " + dgn)
        # The cadastre from a long design file, its reading broken off: the protocol's line, and no word of a drawing
        # without parcels, which this one is not.
        long_dgn = long_design(dgn)
        took = project.break_import(CADASTRE_DGN, long_dgn, CADASTRE_DGN_LEVELS)
        project.quiet("the broken import of the cadastre from " + long_dgn)
        told_in_protocol(screen, folder, "Import výkresu %s byl přerušen, nic z něj nebylo načteno." % long_dgn)
        print("the import of the cadastre from %s ends %.1f s after the first click on Přerušit" % (long_dgn, took))
        told_in_protocol(screen, folder, 'Z výkresu "%s" se nenačetly prvky, které import nečte: ELLIPSE_ELM 1' % dgn)
        # The exchange file over the owner that the project holds without parcels: Ne leaves it, Ano replaces it.
        run_from_menu(screen, project.window, os.path.join(os.path.dirname(os.path.abspath(__file__)), "data",
                                                           "add_owner.ryn"))
        told = project.told("the owner added by a script")
        if told != ["OWNERS 1"]:
            fail("the script that adds an owner tells %r" % told)
        project.import_file(VFK, vfk)
        project.question(REPLACE_OWNERS, "alt+n")
        project.quiet("the import over the owner answered Ne")
        kept = project.save()
        if saved_parcels(kept)[1:] != (1, 0) or \
                [v.get("Prijmeni") for k, v, _ in kept.elements.values() if k == "Tgis_Majitel"] != ["Synchronizace"]:
            fail("after the answer Ne to replacing the owner, the saved parcels, owners and persons are %s" %
                 (saved_parcels(kept),))
        project.import_file(VFK, vfk)
        project.question(REPLACE_OWNERS, "alt+a")
        project.quiet("the import of the exchange file " + vfk)
        project.import_file(VOQ, os.path.join(voq, tables[0]))
        told = project.told("the copy of the VOQ plan")
        if told != ["Plán je v tabulkách DB98 ve složce " + voq + "_DB98"] or not os.path.isdir(voq + "_DB98") or \
                os.path.exists(os.path.join(voq, "_DB98")):
            fail("the copy of the VOQ plan tells %r, and the folders beside it are %s, in it %s" % (
                told, sorted(os.listdir(files)), sorted(name for name in os.listdir(voq) if "DB98" in name)))
        project.require_unsaved_kept("the copy of the VOQ plan")
        # A second copy finds the first one's plan, which the planner may have worked on since: Ne leaves it as it
        # is, Ano replaces it.
        copied = folder_files(voq + "_DB98")
        project.import_file(VOQ, os.path.join(voq, tables[0]))
        project.question("Ve složce %s_DB98 už je plán. Kopie ho nahradí. Pokračovat?" % voq, "alt+n")
        project.quiet("the second copy of the VOQ plan answered Ne")
        if changed_files(folder_files(voq + "_DB98"), copied):
            fail("the second copy of the VOQ plan answered Ne changed %s of the first copy" %
                 changed_files(folder_files(voq + "_DB98"), copied))
        project.import_file(VOQ, os.path.join(voq, tables[0]))
        project.question("Ve složce %s_DB98 už je plán. Kopie ho nahradí. Pokračovat?" % voq, "alt+a")
        told = project.told("the second copy of the VOQ plan answered Ano")
        if told != ["Plán je v tabulkách DB98 ve složce " + voq + "_DB98"]:
            fail("the second copy of the VOQ plan answered Ano tells %r" % told)
        # A table of a folder that holds no plan: the copy tells so, and not that the plan is in the DB98 tables,
        # and leaves no folder of an empty plan beside it.
        stray = os.path.join(files, "NIC", "cizi.db")
        os.makedirs(os.path.dirname(stray))
        open(stray, "wb").write(b"no table of a plan")
        beside = sorted(os.listdir(files))
        project.import_file(VOQ, stray)
        told = project.told("the copy of a folder without a plan")
        if len(told) != 1 or not told[0].endswith(" nejsou data LHP"):
            fail("the copy of a folder without a plan tells %r" % told)
        if sorted(os.listdir(files)) != beside:
            fail("the copy of a folder without a plan leaves %s beside it" %
                 sorted(set(os.listdir(files)) - set(beside)))
        # Beside a plan's folder, an SQLite file without tables: the copy, which writes only DB98 tables of Paradox,
        # says so in its own words, asks nothing and leaves the file as it was.
        other = os.path.join(files, "VOQ2")
        shutil.copytree(voq, other)
        os.makedirs(other + "_DB98")
        open(os.path.join(other + "_DB98", "LHP.s3db"), "wb").close()
        project.import_file(VOQ, os.path.join(other, tables[0]))
        told = project.told("the copy beside an empty SQLite file")
        empty = os.path.join(other + "_DB98", "LHP.s3db")
        if told != ['V adresáři "%s_DB98" nejsou data LHP v tabulkách DB98 (Paradox)' % other] or \
                os.listdir(other + "_DB98") != ["LHP.s3db"] or os.path.getsize(empty):
            fail("the copy beside an empty SQLite file tells %r and leaves %s" % (told, os.listdir(other + "_DB98")))
        shutil.rmtree(other)
        shutil.rmtree(other + "_DB98")
        model = project.save()

        check_drawings(model)
        check_parcels(model, vfk, "after the import of " + vfk)

        # Over the parcels, a file that cannot be read leaves them, after the question; so does the answer Ne.
        project.import_file(VFK, written("pulka2.vfk", register[:len(register) // 2]))
        project.question(REPLACE, "alt+a")
        told = project.told("the import of a file cut in half over the parcels")
        if len(told) != 1 or "není úplný" not in told[0]:
            fail("the import of a file cut in half over the parcels tells %r" % told)
        check_parcels(project.save(), vfk, "after the refused import of a file cut in half over them")
        project.import_file(VFK, second_vfk)
        project.question(REPLACE, "alt+n")
        project.quiet("the import answered Ne")
        check_parcels(project.save(), vfk, "after the answer Ne to replacing them")
        # Ano replaces them whole, with their owners and persons.
        project.import_file(VFK, second_vfk)
        project.question(REPLACE, "alt+a")
        project.quiet("the import answered Ano")
        check_parcels(project.save(), second_vfk, "after the answer Ano to replacing them")
        # Saved by Notepad as "Unicode" or as "UTF-8": its header still names ISO 8859-2, its mark tells.
        for name, source, encoding in (("unicode.vfk", vfk, "utf-16"), ("utf8.vfk", second_vfk, "utf-8-sig")):
            resaved = written(name, open(source, "rb").read().decode("iso8859_2").encode(encoding))
            project.import_file(VFK, resaved)
            project.question(REPLACE, "alt+a")
            project.quiet("the import of the exchange file saved as " + encoding)
            check_parcels(project.save(), source, "after the import of the exchange file saved as " + encoding)
        # A point row of the first parcel's boundary that names a point which the file has not: the import tells
        # how many lines lack a point, and which.
        lines = register.split(b"\r\n")
        at = next(index for index, line in enumerate(lines) if line.startswith(b"&DSBP;"))
        lacking = written("chybi.vfk", b"\r\n".join(lines[:at] + [b'&DSBP;99;0;999999;9;;1;;;"1"'] + lines[at:]))
        project.import_file(VFK, lacking)
        project.question(REPLACE, "alt+a")
        project.quiet("the import of an exchange file that lacks a point")
        told_in_protocol(screen, folder, "Některé body linií v souboru chybí. Linií bez některého bodu: 1 (HP_ID 1)")
        # The program is still at the planner's service: its menu opens and its dialog comes.
        screen.open_and_cancel(project.window, 0, "Import dat", DXF[0], "^%s" % re.escape(DXF[1]),
                               "to choose a drawing at the end")
        project.require_running("at the end")
    finally:
        end_keeping_files(project, screen, folder)
    print("the drawings and the cadastre came in by the menu with their lines, parcels and owners as the files hold "
          "them; the files that cannot be read were refused, each saying why, and left the saved project as it was; "
          "the question before replacing the parcels did what each answer said")


if __name__ == "__main__":
    main()
