#!/usr/bin/env python3
"""Repairs of single errors by a click on their marks, the kinds of lines, and hatched areas, as a planner works
them: the sample project in a window of a real X server. Into a copy of it `data/plant_picked_faults.ryn`, run by
the program itself, has put borders west of the map, far apart: one drawn as a stream and one as a road, which a
repair makes a stream and a road, one drawn as a cadastral border, whose colour and symbol two kinds share, and
one with a segment below the tolerance; east of the map a path and a brook drawn as they are.

- "Kontrola druhů" of the task Linie lists in the protocol the three borders drawn as another kind, by their kind,
  colour and symbol, and no other line; run again straight after, the same.
- The task Kontroly: "Krátké úseky" and "Druhy" put their marks on the map where the borders lie; the marks give the
  map's place on the screen. "Opravit chybu" and a click beside every mark repairs nothing and says nothing; a
  click on the cadastral border's mark says that a click cannot repair it and leaves it; a click on the stream's
  mark, and one on the short segment's, each repairs that one error: the mark goes and the others stay. A click
  again where the stream's mark was does nothing. Saved, the data file differs from the planted one in the
  stream's kind and the short segment's vertex alone, and its layer of errors holds the two errors left.
- The road repaired too, the program is asked to close: Storno keeps it open, Ne ends it, and the files stay as
  they were saved.
- "Šrafovaná plocha" and a click into a stand group: Storno adds nothing and leaves the project unchanged; OK with
  a hatch chosen adds one hatched area over the group, saved with its hatch and nothing else changed. "Oprava
  šrafovaných ploch", twice, keeps the area as it was and changes nothing else. Opened again, the area shows its
  hatch in its dialog, and leaving it by Storno changes no file. With a hatched area beside it whose outline does
  not close, the repair tells that it lost one area, and saved, the layer holds the drawn area alone and the
  layer of errors a mark of the lost one.
- Into another copy `data/plant_gone_faults.ryn` has put a border with a short segment and one without length:
  "Krátké úseky" marks both; "Vyčistit hranice" of the task Linie removes the border without length, and its mark
  goes with it; "Opravit vše" then repairs the short segment alone, and tells of it and of the error gone with its
  border apart. No mark is left. The script has also put a group of two parts, one of which lies in another
  group: "Překryvy ploch" marks that part; a script run by Ctrl+X deletes the group, and the mark goes with it
  from the map as the script ends; "Opravit vše" repairs nothing and tells the error gone. So does it after a
  script has added a border with a short segment, "Krátké úseky" has marked it (which a script's "Opravit vše"
  without a tolerance leaves listed, repairing nothing) and another script has lengthened that segment in place:
  the border keeps its vertices; and after a script has added a border drawn as a stream, "Druhy" has marked it
  and another script has given it the kind of a stream; and after a script has added a border that ends 0.3 m
  short of another, "Přiblížení hranic" has marked both, and another script has moved that end away. Last a
  script adds a border with a short segment and one without length, both drawn as streams, which "Krátké úseky"
  and "Druhy" mark: "Opravit vše" repairs the first's kind besides its short segment and tells the kind of the
  second, which goes, as gone with it. Then a script adds a border with a segment of 0.8 m and "Krátké úseky",
  its tolerance set to 1 m at the top of its script as a planner may set it, marks it: "Opravit vše" repairs
  what that check found, none told gone, and the check run again finds nothing; so with a border that ends 0.8 m
  short of another and "Přiblížení hranic" with its tolerance set to 1 m.
- Into a third copy `data/plant_parcel_faults.ryn` has put a parcel whose two parts lie in two parcel groups:
  "Parcely" finds both parts, and run again finds them again; saved and opened again, the parts still have their
  parcel.
- On a map without borders and groups, "Kontrola druhů" says that the layer is empty and counts none, a click
  with "Opravit chybu" does nothing, and "Oprava šrafovaných ploch" says that it has no hatched area to rebuild: the
  project is not changed, and its close asks nothing about saving.

Usage: picked_repairs_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the saved protocols and the screen of a failure in FOLDER."""
import os
import re
import struct
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (Screen, changed_files, command_line, end_test, fail, program_maker,  # noqa: E402
                            project_files, run_from_menu, run_start_script, runs, save_protocol)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1800, 1000)
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
# The tool bar's button "Oddálit", from the main window's corner.
ZOOM_OUT = (350, 37)
# The map's part of the main window: inside its frame, right of the task's bar, below the tool bars, above the
# status line.
MAP_INSET = (45, 100, 5, 40)
# How far a mark's middle may lie from where its error's place puts it, in pixels.
NEAR = 4
# What a repair makes of the planted borders, by their names: their kind, or the vertices that they keep (the
# inner vertex too close to the next goes).
KIND_OF = {"Stream": 13000, "Road": 12000}
SHORT_KEEPS = [0, 1, 3]
# The hatch given to the hatched area: horizontal lines.
HATCH = "1002"
# The text of the dialog's field Šrafa, from its corner.
HATCH_FIELD = (120, 42)
CANNOT = "Tuto chybu nelze opravit kliknutím"
# What "Oprava šrafovaných ploch" tells of an area that it lost, and the code of its mark.
LOST = "Oprava šrafovaných ploch: ztracených ploch 1, malých ploch 0"
LOST_CODE = 9100
EMPTY_LAYER = "Check Druhy - Vrstva neexistuje, nebo je prázdná !!!!"
# What "Oprava šrafovaných ploch" tells of a map without hatched areas.
EMPTY_HATCHED = "Oprava šrafovaných ploch: vrstva šrafovaných ploch ARE_SRF je prázdná."
# What "Opravit vše" tells after "Vyčistit hranice" has removed a border whose error the map showed.
REPAIRED_AND_GONE = "Opraveno chyb: 1, zrušeno chyb smazaných nebo změněných prvků: 1"
# What "Překryvy ploch" tells of the group of two parts, and "Opravit vše" once a script has deleted that group.
OVERLAP_FOUND = "Překryvy ploch: chyb 1, přijatých 0"
NONE_REPAIRED_AND_GONE = "Opraveno chyb: 0, zrušeno chyb smazaných nebo změněných prvků: 1"
DELETE_SPLIT = """groups:TElement = World.ObjectModel.DATA.Layers.ARE_DET.VAR
groups.ElementToFree = groups.FINDELEMENTBYNAME(Split)
InformUser("DELETED")
"""


def added_border(name, north, values, offsets):
    """A script that adds a border of kind 1 west of the map, `north` metres up, with the values given and its
    vertices the offsets east, and tells that it has."""
    lines = ['lines:TElement = World.ObjectModel.DATA.Layers.LIN_DET.VAR',
             'x:FLOAT = {World.ObjectModel.DATA.Layers.ARE_DET.MinX - 200}',
             'y:FLOAT = {World.ObjectModel.DATA.Layers.ARE_DET.MinY + %s}' % north,
             'ACTIVEELEMENT = lines', 'CREATEELEMENT(TKavonLineElement, NewBorder)',
             'added:TElement = lines.FINDELEMENTBYNAME(NewBorder)', 'added.Name = "%s"' % name, 'added.Druh = "1"']
    lines += ['added.%s = "%s"' % value for value in values]
    lines += ['ACTIVEELEMENT = added', 'CREATEELEMENT(TPolyLineElement, G)']
    lines += ['added.Geometry.AddXY({x + %s}, y)' % offset for offset in offsets]
    return "\n".join(lines + ['InformUser("ADDED")', ''])


def moved_vertex(name, index, coordinate, by, said):
    """A script that moves the vertex of the border at the index by so much along the coordinate, in place, as the
    border editor moves it, and tells what it is given."""
    return "\n".join(['border:TElement = World.ObjectModel.DATA.Layers.LIN_DET.%s.VAR' % name, 'k:INTEGER = "0"',
                      'FOR corner IN border.Geometry', '  IF k = %d THEN' % index,
                      '    corner.%s = {corner.%s + %s}' % (coordinate, coordinate, by), '  END', '  k = {k + 1}',
                      'END', 'InformUser("%s")' % said, ''])


# A border west of the map with a segment of 0.3 m; that segment lengthened to 5.3 m in place; its vertices told.
ADD_EDITED = added_border("Edited", 0, [], [0, 0.3, 50])
LENGTHEN_EDITED = moved_vertex("Edited", 1, "X", 5, "LENGTHENED")
# "Opravit vše" of the task's board as a planner's script may give it, without a tolerance; what it did told.
REPAIR_WITHOUT_TOLERANCE = """INCLUDE("KIB\\Etc\\Editor\\Checks\\Common.ryn")
board.Tolerance = "0"
repaired:STRING = board.RepairAll()
InformUser(Cat("REPAIRED ", repaired, " LISTED ", errorLayer.Count, " GONE ", errorLayer.Gone))
board.Free()
"""
# A border of kind 1 drawn as a stream, west of the map; then given the kind of a stream, which it looks.
ADD_PAINTED = added_border("Painted", 100, [("Barva", 8), ("Znacka", 13000)], [0, 50])
MAKE_STREAM = """painted:TElement = World.ObjectModel.DATA.Layers.LIN_DET.Painted.VAR
painted.Druh = "13000"
InformUser(Cat("KIND ", painted.Druh))
"""
# A border west of the map, 200 m up, and another that ends 0.3 m north of its middle; then that end moved 2 m
# north in place, so that the two come near each other no more; their vertices and the gap between them told.
ADD_NEAR = added_border("NearBase", 200, [], [0, 50]).replace(
    'InformUser("ADDED")', "\n".join([
        'ACTIVEELEMENT = lines', 'CREATEELEMENT(TKavonLineElement, NewBorder)',
        'added = lines.FINDELEMENTBYNAME(NewBorder)', 'added.Name = "NearEnd"', 'added.Druh = "1"',
        'ACTIVEELEMENT = added', 'CREATEELEMENT(TPolyLineElement, G)',
        'added.Geometry.AddXY({x + 25}, {y + 0.3})', 'added.Geometry.AddXY({x + 25}, {y + 10})',
        '// The check of approaches finds the borders by their boxes, which the editors keep up to date.',
        'lines.ResetAndUpdate()', 'InformUser("ADDED")']))
MOVE_NEAR_END = moved_vertex("NearEnd", 0, "Y", 2, "MOVED")
TELL_NEAR_END = """ending:TElement = World.ObjectModel.DATA.Layers.LIN_DET.NearEnd.VAR
base:TElement = World.ObjectModel.DATA.Layers.LIN_DET.NearBase.VAR
endY:FLOAT = "1E30"
baseY:FLOAT = "0"
FOR corner IN ending.Geometry
  IF corner.Y < endY THEN
    endY = corner.Y
  END
END
FOR corner IN base.Geometry
  baseY = corner.Y
END
InformUser(Cat("VERTICES ", ending.Geometry.VertexCount, " ", base.Geometry.VertexCount, " GAP ", {endY - baseY}))
"""
# West of the map, 300 m up, a border drawn as a stream with a segment of 0.3 m, and one without length drawn so;
# then the first's kind and vertices told.
ADD_STRIPED = (added_border("Striped", 300, [("Barva", 8), ("Znacka", 13000)], [0, 0.3, 50])
               .replace('InformUser("ADDED")', "\n".join([
                   'ACTIVEELEMENT = lines', 'CREATEELEMENT(TKavonLineElement, NewBorder)',
                   'added = lines.FINDELEMENTBYNAME(NewBorder)', 'added.Name = "Stub"', 'added.Druh = "1"',
                   'added.Barva = "8"', 'added.Znacka = "13000"', 'ACTIVEELEMENT = added',
                   'CREATEELEMENT(TPolyLineElement, G)', 'added.Geometry.AddXY({x + 100}, y)',
                   'added.Geometry.AddXY({x + 100}, y)', 'InformUser("ADDED")'])))
TELL_STRIPED = """striped:TElement = World.ObjectModel.DATA.Layers.LIN_DET.Striped.VAR
InformUser(Cat("KIND ", striped.Druh, " VERTICES ", striped.Geometry.VertexCount))
"""
# What "Opravit vše" tells of them: the short segment, the border without length and the first's kind repaired,
# the kind of the border without length gone with it.
STRIPED_REPAIRED = "Opraveno chyb: 3, zrušeno chyb smazaných nebo změněných prvků: 1"
# West of the map, 400 m up, a border with a segment of 0.8 m, and "Krátké úseky" as a planner runs it who has set
# the tolerance at the top of its script to 1 m; what "Opravit vše" then tells, and the border's vertices.
ADD_LONGER = added_border("Longer", 400, [], [0, 0.8, 50])
PLANNERS_TOLERANCE = ('tolerance:STRING = "0,5"', 'tolerance:STRING = "1"')
LONGER_REPAIRED = "Opraveno chyb: 1"
# West of the map, 500 m up, a border and another that ends 0.8 m north of its middle, for "Přiblížení hranic" with
# its tolerance set to 1 m.
ADD_FAR = ADD_NEAR.replace("NearBase", "FarBase").replace("NearEnd", "FarEnd").replace(
    "MinY + 200", "MinY + 500").replace("{y + 0.3}", "{y + 0.8}")
TELL_LONGER = """longer:TElement = World.ObjectModel.DATA.Layers.LIN_DET.Longer.VAR
InformUser(Cat("VERTICES ", longer.Geometry.VertexCount))
"""
TELL_EDITED = """edited:TElement = World.ObjectModel.DATA.Layers.LIN_DET.Edited.VAR
InformUser(Cat("VERTICES ", edited.Geometry.VertexCount))
"""


def number(text):
    """A number as the program tells it, with a decimal point or a decimal comma."""
    return float(text.replace(",", "."))


def plant(program, script):
    """Runs the script in the program's folder, and gives the faults that it tells of by their names, as (kind,
    x, y), and the names of the lines drawn right."""
    run = run_start_script(program.program, os.path.join(DATA, script), SOURCE_FOLDER, program.environment)
    if run.returncode != 0:
        fail("%s did not run: %s" % (script, run.stderr))
    faults, right = {}, []
    for line in run.stderr.splitlines():
        told = re.fullmatch(r"PLANT ([\w-]+) (\w+) (\S+) (\S+)", line.strip())
        if told:
            faults[told.group(2)] = (told.group(1), number(told.group(3)), number(told.group(4)))
        near = re.fullmatch(r"NEAR ([\w-]+) (\w+)", line.strip())
        if near:
            right.append(near.group(2))
    return faults, right


def lines_of(data_file):
    """The saved borders by their names, each as its stored values and vertices; the stand groups as theirs; and
    the error codes of the layer of errors, each with how many carry it."""
    model = ModelFile(data_file)
    borders = {}
    for order, (values, vertices) in enumerate(model.line_elements("LIN_DET")):
        name = values.get("Name", order)
        if name in borders:
            fail("the data file has two borders %s" % name)
        borders[name] = (values, vertices)
    groups = []
    for layer in model.named("ARE_DET"):
        for element in model.elements[layer][2]:
            groups.append((model.elements[element][1],
                           [model.elements[child][1] for child in model.elements[element][2]]))
    codes = {}
    for layer in model.named("ERR"):
        for element in model.elements[layer][2]:
            code = model.elements[element][1].get("ErrorCode")
            codes[code] = codes.get(code, 0) + 1
    return borders, groups, codes


class Repairing:
    """The program on one copy of the sample project, its map shown whole."""

    def __init__(self, screen, program):
        self.screen, self.program = screen, program
        program.start()
        self.window = program.window
        left, top, width, height = screen.geometry(self.window)
        self.map = (left + MAP_INSET[0], top + MAP_INSET[1], width - MAP_INSET[0] - MAP_INSET[2],
                    height - MAP_INSET[1] - MAP_INSET[3])
        self.protocols = 0
        # The project opens with its groups filling the map; "Oddálit" brings the lines beside them into view.
        self.button(ZOOM_OUT)

    def settled_map(self):
        return self.screen.settled(*self.map, what="the map does not stop changing")

    def button(self, place):
        """A button of the tool bar, clicked until the map changes."""
        left, top, _, _ = self.screen.geometry(self.window)
        self.screen.click_until_changed(left + place[0], top + place[1], self.map,
                                        "the tool bar's button at %s" % (place,))

    def marks(self):
        """The error marks that the map shows, as the middles of the boxes around each group of the red of the
        marks: rows of red pixels a few apart are one group, and so are their columns, which a line's mark may
        show in dashes."""
        data = self.settled_map()
        left, top, width, _ = self.map
        red = [(at // 3 % width + left, at // 3 // width + top) for at in range(0, len(data), 3)
               if data[at] > 200 and data[at + 1] < 50 and data[at + 2] < 50]
        found = []
        for first, last in runs(sorted({y for _, y in red}), 3):
            columns = sorted({x for x, y in red if first <= y <= last})
            for x_first, x_last in runs(columns, 12):
                found.append(((x_first + x_last) / 2, (first + last) / 2))
        return found

    def told(self, what, entry=None, task=None):
        """The texts of the boxes that the task's entry, or what has just been done, shows in turn."""
        if entry:
            self.program.choose_tool(task, entry)
        return self.program.told(what)

    def quiet(self, what):
        self.program.quiet(what)

    def protocol(self, name):
        """The lines of the protocol window, saved by its button."""
        self.protocols += 1
        path = save_protocol(self.screen, os.path.join(self.program.folder, "%s-%d.txt" % (name, self.protocols)))
        if KEEP:
            os.makedirs(KEEP, exist_ok=True)
            with open(os.path.join(KEEP, os.path.basename(path)), "wb") as kept:
                kept.write(open(path, "rb").read())
        return open(path, encoding="cp1250").read().splitlines()

    def end(self, answers):
        """Soubor, Konec aplikace, with the question whether to save answered by each key in turn: Escape keeps
        the program open, and a last key Ne lets it end. Without keys, the project must not be asked about."""
        for key in answers:
            self.program.file_command("k")
            asked = self.program.question()
            text = self.screen.box_text(asked)
            if "uložit" not in text:
                fail("the changed project is not asked about at the end: %r" % text)
            self.program.answer(asked, key)
            if key == "Escape":
                self.program.require_running("after Storno to saving at the end")
                self.program.usable("after Storno to saving at the end")
        if not answers or answers[-1] == "Escape":
            self.program.file_command("k")
        asked = self.program.question()
        if "uložit" in self.screen.box_text(asked):
            fail("the project is asked about saving at the end, with nothing changed since it was saved")
        self.program.answer(asked, "alt+a")
        self.program.require_ended()


class Place:
    """The map's place on the screen: the screen point of a map point, by a scale and an offset that the marks of
    known errors give."""

    def __init__(self, pairs):
        # Map y grows north, the screen's down; the scale is the same along both.
        ys = [(point[1], mark[1]) for point, mark in pairs]
        mean_map = sum(y for y, _ in ys) / len(ys)
        mean_screen = sum(s for _, s in ys) / len(ys)
        self.scale = -sum((y - mean_map) * (s - mean_screen) for y, s in ys) / sum((y - mean_map) ** 2 for y, _ in ys)
        self.y0 = mean_screen + self.scale * mean_map
        self.x0 = sum(mark[0] - self.scale * point[0] for point, mark in pairs) / len(pairs)

    def of(self, x, y):
        return round(self.x0 + self.scale * x), round(self.y0 - self.scale * y)


def mark_places(faults):
    """The map places of the planted errors' marks, by the borders' names: a kind's mark is its whole border,
    whose middle is told; a short segment's, the segment."""
    return {name: (x, y) for name, (_, x, y) in faults.items()}


def marks_at(marks, place, expected, what):
    """Each expected mark, by name, is shown where its error lies, and no mark is shown elsewhere."""
    left = list(marks)
    for name in expected:
        at = place(name)
        match = next((mark for mark in left if abs(mark[0] - at[0]) <= NEAR and abs(mark[1] - at[1]) <= NEAR),
                     None)
        if match is None:
            fail("%s: no mark shows the error of %s at %s; the marks are at %s" % (what, name, at, marks))
        left.remove(match)
    if left:
        fail("%s: the map shows marks at %s besides those of %s" % (what, left, sorted(expected)))


def kinds_listed(lines):
    """What "Kontrola druhů" has listed in the protocol: the kind, colour and symbol of each border found, with
    those that the kinds table gives them."""
    return [line.strip() for line in lines if re.fullmatch(r"(Druh\?-)?D:-?\d+,B:.*", line.strip())]


def check_kinds(repairing, faults, borders, what):
    """"Kontrola druhů" twice: each run lists the planted borders drawn as another kind, by their kinds, colours
    and symbols as the kinds table would have them, and no other border."""
    wanted = []
    for name, (kind, _, _) in faults.items():
        if kind == "kind":
            values = borders[name][0]
            wanted.append("D:%d,B:%d(0),Z:%d(0)" % (values["Druh"], values["Barva"], values["Znacka"]))
    for run in (1, 2):
        texts = repairing.told("the kinds checked", "CHECKKINDS", "LINES")
        if texts != ["Počet hranic s barvou nebo značkou jiného druhu je %d" % len(wanted)]:
            fail("%s: run %d of Kontrola druhů tells %r, not the count of the %d borders planted" %
                 (what, run, texts, len(wanted)))
        listed = kinds_listed(repairing.protocol("kinds"))
        if sorted(listed) != sorted(wanted * run):
            fail("%s: after %d runs Kontrola druhů lists %r in the protocol, not %r on each run" %
                 (what, run, listed, wanted))


def differences(now, before):
    """What differs between two readings of lines_of: the borders by name, the groups by order, and the errors."""
    borders = sorted(str(name) for name in set(now[0]) | set(before[0]) if now[0].get(name) != before[0].get(name))
    groups = [at for at in range(max(len(now[1]), len(before[1])))
              if (now[1][at:at + 1] or [None]) != (before[1][at:at + 1] or [None])]
    shown = ["borders %s" % borders[:5]] if borders else []
    if groups:
        shown.append("groups %s: %s, was %s" % (groups[:5], now[1][groups[0]:groups[0] + 1],
                                                 before[1][groups[0]:groups[0] + 1]))
    if now[2] != before[2]:
        shown.append("errors %s, were %s" % (now[2], before[2]))
    return "; ".join(shown)


def map_place(repairing, faults):
    """The map's place on the screen, from the marks of the planted errors that the checks have put on the map."""
    places = mark_places(faults)
    marks = repairing.marks()
    if len(marks) != len(places):
        fail("the checks put %d marks on the map, at %s, not one for each of the %d planted errors" %
             (len(marks), marks, len(places)))
    # The marks in the order of the errors' places from north to south are those from the screen's top down.
    by_north = sorted(places, key=lambda name: -places[name][1])
    place = Place([(places[name], mark) for name, mark in zip(by_north, sorted(marks, key=lambda m: m[1]))])
    marks_at(marks, lambda name: place.of(*places[name]), places, "after the checks")
    return place, places


def extent(shape):
    """The rectangle around a stored shape, to the centimetre."""
    return tuple(round(shape.get(key, 0), 2) for key in ("MinX", "MinY", "Width", "Height"))


def hatched_areas(data_file):
    """The hatched areas of the saved data file, as their classes, their stored values but their UUIDs (a rebuilt
    area is a new element), and the rectangles around their shapes."""
    model = ModelFile(data_file)
    layers = model.named("ARE_SRF")
    if len(layers) != 1:
        fail("the data file has %d layers ARE_SRF" % len(layers))
    found = []
    for element in model.elements[layers[0]][2]:
        class_name, values, children = model.elements[element]
        found.append((class_name, {key: value for key, value in values.items() if key != "UUID"},
                      [extent(model.elements[child][1]) for child in children if "MinX" in model.elements[child][1]]))
    return found


def hatch_group(data_file):
    """The stand group whose label point lies nearest the map's south-west corner, far from the protocol's window:
    its name, label point, and the rectangle around it."""
    model = ModelFile(data_file)
    points = []
    for layer in model.named("ARE_DET"):
        for element in model.elements[layer][2]:
            _, values, children = model.elements[element]
            for child in children:
                shape = model.elements[child][1]
                if "AbsRefX" in shape:
                    points.append((shape["AbsRefX"] + shape["AbsRefY"], values.get("Name"),
                                   (shape["AbsRefX"], shape["AbsRefY"]), extent(shape)))
    return min(points)[1:]


def check_hatched(screen, program, faults):
    """"Šrafovaná plocha" in a stand group: Storno adds nothing, OK adds the group's area with the hatch chosen,
    saved; "Oprava šrafovaných ploch" twice keeps it and changes nothing else; opened again, the area shows its
    hatch."""
    data_file = os.path.join(program.projects, "Ukazka.zrn")
    planted = lines_of(data_file)
    name, label, around = hatch_group(data_file)
    before = project_files(program.program, "Ukazka")
    repairing = Repairing(screen, program)
    repairing.told("what CHKKINDS found", "CHKKINDS", "CHECKS")
    place, _ = map_place(repairing, {name: fault for name, fault in faults.items() if fault[0] == "kind"})
    program.choose_tool("AREAS", "HATCHES")

    def dialog(title):
        screen.click(*place.of(*label))
        return screen.first_box("^%s$" % title, "of the hatched area in the group %s" % name)
    shown = dialog("Nová plocha")
    screen.press_closing(shown, "Escape", "the hatched area's dialog stays at Storno")
    repairing.quiet("Storno to a new hatched area")
    program.file_command("k")
    asked = program.question()
    if "uložit" in screen.box_text(asked):
        fail("after Storno to a new hatched area the project is asked about saving")
    program.answer(asked, "Escape")
    program.require_running("after Storno to ending")
    shown = dialog("Nová plocha")
    left, top, _, _ = screen.geometry(shown)
    screen.click(left + HATCH_FIELD[0], top + HATCH_FIELD[1])
    screen.fill(shown, HATCH, replace_all=True)
    # Return in the field only takes the text; OK by its key.
    screen.press_closing(shown, "alt+o", "the hatched area's dialog stays at OK")
    program.save()
    if changed_files(project_files(program.program, "Ukazka"), before) != ["Ukazka.zrn"]:
        fail("saving a hatched area changed %s, not the data file alone" %
             changed_files(project_files(program.program, "Ukazka"), before))
    drawn = hatched_areas(data_file)
    if len(drawn) != 1 or drawn[0][0] != "TSRFPlocha" or drawn[0][1].get("Znacka") != int(HATCH) or (
            drawn[0][2] != [around]):
        fail("the saved hatched areas are %s, not one of the hatch %s over the group %s, %s" %
             (drawn, HATCH, name, around))
    # The layer of errors holds those of the check that showed the map's place.
    if lines_of(data_file)[:2] != planted[:2]:
        fail("drawing a hatched area changed %s" % differences(lines_of(data_file), planted))
    for run in (1, 2):
        program.choose_tool("MODELS", "REPAIRHATCHED")
        repairing.quiet("Oprava šrafovaných ploch, run %d" % run)
        program.save()
        repaired = hatched_areas(data_file)
        if repaired != drawn:
            fail("after run %d of Oprava šrafovaných ploch the hatched areas are %s, not %s" % (run, repaired, drawn))
        if lines_of(data_file)[:2] != planted[:2]:
            fail("Oprava šrafovaných ploch changed %s" % differences(lines_of(data_file), planted))
    saved = project_files(program.program, "Ukazka")
    repairing.end([])
    # Opened again, the area is there with its hatch. The project keeps its view and its errors: their marks
    # give the map's place anew.
    repairing = Repairing(screen, program)
    place, _ = map_place(repairing, {name: fault for name, fault in faults.items() if fault[0] == "kind"})
    program.choose_tool("AREAS", "HATCHES")
    shown = dialog("Stará plocha")
    left, top, _, _ = screen.geometry(shown)
    screen.click(left + HATCH_FIELD[0], top + HATCH_FIELD[1])
    hatch = screen.field_text(shown)
    if hatch != HATCH:
        fail("the hatched area opened again shows the hatch %r, not %s" % (hatch, HATCH))
    screen.press_closing(shown, "Escape", "the hatched area's dialog stays at Storno")
    repairing.end([])
    if project_files(program.program, "Ukazka") != saved:
        fail("opening the hatched area again changed the project's files")

    # Beside it an area whose outline does not close: the repair loses it, says so, and marks it on the map.
    run = run_start_script(program.program, os.path.join(DATA, "plant_lost_hatched.ryn"), SOURCE_FOLDER,
                           program.environment)
    if run.returncode != 0 or "HATCHED 2" not in run.stderr:
        fail("plant_lost_hatched.ryn did not add a second hatched area: %s" % run.stderr)
    codes = lines_of(data_file)[2]
    repairing = Repairing(screen, program)
    program.choose_tool("MODELS", "REPAIRHATCHED")
    texts = repairing.told("the hatched area that the repair lost")
    if texts != [LOST]:
        fail("Oprava šrafovaných ploch that loses an area tells %r, not %r" % (texts, LOST))
    program.save()
    if hatched_areas(data_file) != drawn:
        fail("after the repair that lost an area the hatched areas are %s, not %s" % (hatched_areas(data_file), drawn))
    if lines_of(data_file)[2] != {**codes, LOST_CODE: 1}:
        fail("the repair's lost area is not marked on the layer of errors beside its marks from before: %s, not %s"
             % (lines_of(data_file)[2], {**codes, LOST_CODE: 1}))
    repairing.end([])


def run_script(screen, program, name, text, what):
    """Runs the script by Ctrl+X in the program, and gives the texts of the boxes that it shows."""
    path = os.path.join(program.folder, name)
    with open(path, "w", encoding="utf-8") as script:
        script.write(text)
    run_from_menu(screen, program.window, path)
    return program.told(what)


def mended_since_check(repairing, name, added, edit, between=lambda: None, errors=1):
    """A script adds a border, the check of the task's entry marks it (`errors` times: an approach is told on
    both borders), and another script mends its fault in place (after `between`): "Opravit vše" then repairs
    nothing and tells the errors gone."""
    screen, program = repairing.screen, repairing.program
    script, entry = added
    if run_script(screen, program, "add_%s.ryn" % name, script, "the border %s added" % name) != ["ADDED"]:
        fail("the script did not add the border %s" % name)
    texts = repairing.told("what %s found on the border %s" % (entry, name), entry, "CHECKS")
    if not re.fullmatch(r".*: chyb %d, přijatých 0" % errors, " ".join(texts)):
        fail("%s tells %r, not the %d errors of the border %s" % (entry, texts, errors, name))
    between()
    script, said = edit
    if run_script(screen, program, "mend_%s.ryn" % name, script, "the border %s mended" % name) != [said]:
        fail("the script did not mend the border %s" % name)
    texts = repairing.told("the repair of all after the border %s was mended" % name, "REPAIRALL", "CHECKS")
    expected = NONE_REPAIRED_AND_GONE.replace(": 1", ": %d" % errors)
    if texts != [expected]:
        fail("Opravit vše after the border %s was mended tells %r, not %r" % (name, texts, expected))


def check_gone(screen, program):
    """A border without length removed by "Vyčistit hranice" after "Krátké úseky" marked it: its mark goes, and
    "Opravit vše" repairs the other error alone and tells the gone one apart. Then "Překryvy ploch" marks the part
    of a group of two parts that lies in another group; a script deletes that group, and the mark goes with it:
    "Opravit vše" repairs nothing and tells the error gone. So does it after a script has added a border with a
    short segment, "Krátké úseky" has marked it (a script's "Opravit vše" without a tolerance leaves it listed)
    and another script has lengthened that segment in place: the border keeps its vertices."""
    faults, _ = plant(program, "plant_gone_faults.ryn")
    overlay = faults.pop("Split")
    repairing = Repairing(screen, program)
    texts = repairing.told("what CHKSHORT found", "CHKSHORT", "CHECKS")
    if not re.fullmatch(r".*: chyb 2, přijatých 0", " ".join(texts)):
        fail("CHKSHORT tells %r, not the 2 errors planted" % texts)
    place, places = map_place(repairing, faults)

    def screen_of(name):
        return place.of(*places[name])
    texts = repairing.told("what Vyčistit hranice removed", "CLEANLINES", "LINES")
    if not any("odstraněno 1 " in text for text in texts):
        fail("Vyčistit hranice tells %r, not that it removed the border without length" % texts)
    marks_at(repairing.marks(), screen_of, ["Short"], "after Vyčistit hranice removed the border without length")
    texts = repairing.told("the repair of all", "REPAIRALL", "CHECKS")
    if texts != [REPAIRED_AND_GONE]:
        fail("Opravit vše after Vyčistit hranice tells %r, not %r" % (texts, REPAIRED_AND_GONE))
    marks_at(repairing.marks(), screen_of, [], "after Opravit vše")

    texts = repairing.told("what CHKOVERLAY found", "CHKOVERLAY", "CHECKS")
    if texts != [OVERLAP_FOUND]:
        fail("CHKOVERLAY tells %r, not %r" % (texts, OVERLAP_FOUND))
    marks_at(repairing.marks(), lambda _: place.of(*overlay[1:]), ["Split"], "after Překryvy ploch")
    if run_script(screen, program, "delete_split.ryn", DELETE_SPLIT, "the group deleted") != ["DELETED"]:
        fail("the script did not delete the group of two parts")
    marks_at(repairing.marks(), screen_of, [], "after a script deleted the group of two parts")
    texts = repairing.told("the repair of all after the group was deleted", "REPAIRALL", "CHECKS")
    if texts != [NONE_REPAIRED_AND_GONE]:
        fail("Opravit vše after the group of two parts was deleted tells %r, not %r" % (texts, NONE_REPAIRED_AND_GONE))
    marks_at(repairing.marks(), screen_of, [], "after the group of two parts was deleted and Opravit vše")

    # A border whose short segment a script lengthens in place after Krátké úseky marked it: nothing to repair.
    # Without a tolerance, before that, the board cannot tell what is short: it repairs nothing and keeps the error.
    def without_tolerance():
        texts = run_script(screen, program, "repair_without_tolerance.ryn", REPAIR_WITHOUT_TOLERANCE,
                           "the repair without a tolerance")
        if texts != ["REPAIRED 0 LISTED 1 GONE 0"]:
            fail("Opravit vše without a tolerance tells %r, not that it repaired nothing and kept the error" % texts)
    mended_since_check(repairing, "edited", (ADD_EDITED, "CHKSHORT"), (LENGTHEN_EDITED, "LENGTHENED"),
                       without_tolerance)
    if run_script(screen, program, "tell_edited.ryn", TELL_EDITED, "the border's vertices") != ["VERTICES 3"]:
        fail("Opravit vše changed the border whose short segment had been lengthened")
    # A border drawn as a stream, which "Druhy" marks, then given the kind of a stream by a script.
    mended_since_check(repairing, "painted", (ADD_PAINTED, "CHKKINDS"), (MAKE_STREAM, "KIND 13000"))
    # A border that ends 0.3 m short of another, which "Přiblížení hranic" marks on both; a script then moves that
    # end away: the snap has nothing to mend, and neither border is changed.
    mended_since_check(repairing, "near", (ADD_NEAR, "CHKNEAR"), (MOVE_NEAR_END, "MOVED"), errors=2)
    texts = run_script(screen, program, "tell_near.ryn", TELL_NEAR_END, "the borders' vertices")
    told = re.fullmatch(r"VERTICES 2 2 GAP +(\S+)", texts[0]) if len(texts) == 1 else None
    if not told or abs(number(told.group(1)) - 2.3) > 1e-6:
        fail("Opravit vše changed the border whose end had been moved away, or its neighbour: %r" % texts)
    # A border with a short segment and one without length, both drawn as streams: each marked by "Krátké úseky"
    # and by "Druhy". "Opravit vše" repairs the first's kind besides its short segment, and tells the kind of the
    # border without length, which goes, as gone with it.
    if run_script(screen, program, "add_striped.ryn", ADD_STRIPED, "the borders Striped and Stub added") != ["ADDED"]:
        fail("the script did not add the borders Striped and Stub")
    for entry in ("CHKSHORT", "CHKKINDS"):
        texts = repairing.told("what %s found on Striped and Stub" % entry, entry, "CHECKS")
        if not re.fullmatch(r".*: chyb 2, přijatých 0", " ".join(texts)):
            fail("%s tells %r, not the errors of Striped and Stub" % (entry, texts))
    texts = repairing.told("the repair of all of Striped and Stub", "REPAIRALL", "CHECKS")
    if texts != [STRIPED_REPAIRED]:
        fail("Opravit vše of Striped and Stub tells %r, not %r" % (texts, STRIPED_REPAIRED))
    texts = run_script(screen, program, "tell_striped.ryn", TELL_STRIPED, "the border Striped")
    if texts != ["KIND 13000 VERTICES 2"]:
        fail("Opravit vše left Striped %r, not a stream without its short segment" % texts)
    check_planners_tolerance(repairing)
    repairing.end(["alt+n"])


def planners_check(repairing, script, title, added, what):
    """A script adds borders, and the shipped check's script, its tolerance set to 1 m at its top as a planner may
    set it, marks them: "Opravit vše" repairs every error that it found, none told gone, and the check run again
    finds none."""
    screen, program = repairing.screen, repairing.program
    with open(os.path.join(SOURCE_FOLDER, "runtime/files/kib/Etc/Editor/Checks", script), encoding="utf-8") as shipped:
        # With its mark of UTF-8, which tells the program how the script's Czech is written.
        planners = shipped.read()
    if PLANNERS_TOLERANCE[0] not in planners:
        fail("%s sets no tolerance of 0,5 at its top" % script)
    planners = planners.replace(*PLANNERS_TOLERANCE)
    if run_script(screen, program, "add_%s" % script, added, "the borders for %s added" % title) != ["ADDED"]:
        fail("the script did not add the borders for %s" % title)
    found = run_script(screen, program, "planners_%s" % script, planners, "the planner's %s" % title)
    told = re.fullmatch(r"%s: chyb (\d+), přijatých 0" % title, " ".join(found))
    if not told or int(told.group(1)) < 1:
        fail("the planner's %s tells %r, not %s" % (title, found, what))
    expected = LONGER_REPAIRED.replace(": 1", ": " + told.group(1))
    texts = repairing.told("the repair of all by the planner's %s" % title, "REPAIRALL", "CHECKS")
    if texts != [expected]:
        fail("Opravit vše after the planner's %s tells %r, not %r" % (title, texts, expected))
    texts = run_script(screen, program, "again_%s" % script, planners, "the planner's %s again" % title)
    if texts != ["%s: chyb 0, přijatých 0" % title]:
        fail("the planner's %s after Opravit vše tells %r, not that no error is left" % (title, texts))


def check_planners_tolerance(repairing):
    """"Krátké úseky" with the tolerance that a planner has set to 1 m marks a segment of 0.8 m, which the
    board's own 0.5 m passes; "Přiblížení hranic" so a border that ends 0.8 m short of another. "Opravit vše"
    repairs each as its check found it, and the check run again finds it no more."""
    planners_check(repairing, "ShortSegments.ryn", "Krátké úseky hranic", ADD_LONGER, "the segment of 0.8 m")
    if run_script(repairing.screen, repairing.program, "tell_longer.ryn", TELL_LONGER,
                  "the border Longer") != ["VERTICES 2"]:
        fail("Opravit vše left the segment of 0.8 m of the border Longer")
    planners_check(repairing, "Approaching.ryn", "Přiblížení hranic", ADD_FAR, "the end 0.8 m short of a border")


def check_parcels(screen, program):
    """A parcel of two groups: each run of "Parcely" finds its two parts, and the parts keep their parcel."""
    script = os.path.join(DATA, "plant_parcel_faults.ryn")
    run = run_start_script(program.program, script, SOURCE_FOLDER, program.environment)
    if run.returncode != 0:
        fail("plant_parcel_faults.ryn did not run: %s" % run.stderr)
    repairing = Repairing(screen, program)
    for attempt in (1, 2):
        texts = repairing.told("what CHKPARCELS found", "CHKPARCELS", "CHECKS")
        if texts != ["Parcely ve více skupinách: chyb 2, přijatých 0"]:
            fail("run %d of Parcely tells %r, not the two parts of the parcel in two groups" % (attempt, texts))
    program.save()
    repairing.end([])
    run = run_start_script(program.program, script, SOURCE_FOLDER, program.environment)
    parts = sorted(re.findall(r"PART (\S+)", run.stderr))
    if parts != ["15.1", "15.2"]:
        fail("after Parcely the saved parts are %s, not the two parts of parcel 15: %s" % (parts, run.stderr))


def main():
    folder = tempfile.mkdtemp(prefix="kib-pickedrepairs-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    programs = []
    program = program_maker(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER, programs)
    try:
        faulty = program("faulty")
        faults, right = plant(faulty, "plant_picked_faults.ryn")
        data_file = os.path.join(faulty.projects, "Ukazka.zrn")
        planted = lines_of(data_file)
        for name in [*faults, *right]:
            if name not in planted[0]:
                fail("the planted border %s is not in the data file" % name)
        repairing = Repairing(screen, faulty)
        check_kinds(repairing, faults, planted[0], "on the planted copy")

        # The marks of the two checks, where the errors lie; they give the map's place on the screen.
        for entry, count in (("CHKSHORT", 1), ("CHKKINDS", 3)):
            texts = repairing.told("what %s found" % entry, entry, "CHECKS")
            if not re.fullmatch(r".*: chyb %d, přijatých 0" % count, " ".join(texts)):
                fail("%s tells %r, not %d errors" % (entry, texts, count))
        place, places = map_place(repairing, faults)

        def screen_of(name):
            return place.of(*places[name])

        before = project_files(faulty.program, "Ukazka")
        faulty.choose_tool("CHECKS", "REPAIRPICKED")
        repairing.quiet("choosing Opravit chybu")
        # Beside every mark: halfway between two marks, and a little further from a border than a click reaches.
        stream, road = screen_of("Stream"), screen_of("Road")
        for x, y in (((stream[0] + road[0]) // 2, (stream[1] + road[1]) // 2), (road[0], road[1] - 12)):
            screen.click(x, y)
            repairing.quiet("a click at %d, %d beside every mark" % (x, y))
            marks_at(repairing.marks(), screen_of, places, "after a click beside every mark")
        # An error that a click cannot repair.
        screen.click(*screen_of("Cadastral"))
        texts = repairing.told("that the cadastral border's kind cannot be repaired")
        if len(texts) != 1 or not texts[0].startswith(CANNOT):
            fail("a click on the cadastral border's mark tells %r, not that a click cannot repair it" % texts)
        marks_at(repairing.marks(), screen_of, places, "after a click on an error that cannot be repaired")
        # The stream's kind, and the short segment, each alone.
        shown = dict(places)
        for name in ("Stream", "Short"):
            screen.click(*screen_of(name))
            texts = repairing.told("the repair of %s" % name)
            if texts != ["Opraveno chyb: 1"]:
                fail("a click on the mark of %s tells %r, not that one error was repaired" % (name, texts))
            del shown[name]
            marks_at(repairing.marks(), screen_of, shown, "after the repair of %s" % name)
        # A click where the stream's mark was: nothing left there to repair.
        screen.click(*screen_of("Stream"))
        repairing.quiet("a click where the repaired error's mark was")
        marks_at(repairing.marks(), screen_of, shown, "after a click where the repaired error's mark was")
        if project_files(faulty.program, "Ukazka") != before:
            fail("the repairs changed the project's files before it was saved")

        faulty.save()
        saved = project_files(faulty.program, "Ukazka")
        if changed_files(saved, before) != ["Ukazka.zrn"]:
            fail("saving the repairs changed %s, not the data file alone" % changed_files(saved, before))
        borders, groups, codes = lines_of(data_file)
        if groups != planted[1]:
            fail("the repairs changed the stand groups")
        if sorted(map(str, borders)) != sorted(map(str, planted[0])):
            fail("after the repairs the data file has the borders %s, not %s" %
                 (sorted(map(str, borders)), sorted(map(str, planted[0]))))
        for name, (values, vertices) in planted[0].items():
            want = (dict(values), list(vertices))
            if name == "Stream":
                want[0]["Druh"] = KIND_OF[name]
            elif name == "Short":
                want = (want[0], [vertices[at] for at in SHORT_KEEPS])
            if borders[name] != want:
                fail("after the repairs the border %s is saved as %s, not as %s" % (name, borders[name], want))
        if codes != {3300: 2}:
            fail("the saved layer of errors holds %s errors by code, not the two kinds left" % codes)

        # The road repaired too, and the program closed: Storno keeps it, Ne leaves the files as they were saved.
        screen.click(*screen_of("Road"))
        if repairing.told("the repair of the road") != ["Opraveno chyb: 1"]:
            fail("a click on the road's mark does not repair it")
        repairing.end(["Escape", "alt+n"])
        if project_files(faulty.program, "Ukazka") != saved:
            fail("the project closed without saving has changed files: %s" %
                 changed_files(project_files(faulty.program, "Ukazka"), saved))

        check_gone(screen, program("gone"))
        check_parcels(screen, program("parcels"))

        hatched = program("hatched")
        check_hatched(screen, hatched, plant(hatched, "plant_picked_faults.ryn")[0])

        # A map without borders and groups: nothing to check, nothing to repair.
        empty = program("empty")
        run_start_script(empty.program, os.path.join(DATA, "empty_map.ryn"), SOURCE_FOLDER, empty.environment)
        before = project_files(empty.program, "Ukazka")
        repairing = Repairing(screen, empty)
        texts = repairing.told("the kinds of an empty map", "CHECKKINDS", "LINES")
        if texts != [EMPTY_LAYER, "Počet hranic s barvou nebo značkou jiného druhu je 0"]:
            fail("on an empty map Kontrola druhů tells %r" % texts)
        empty.choose_tool("CHECKS", "REPAIRPICKED")
        repairing.quiet("choosing Opravit chybu on an empty map")
        screen.click(*place.of(*places["Stream"]))
        repairing.quiet("a click with Opravit chybu on an empty map")
        texts = repairing.told("Oprava šrafovaných ploch on an empty map", "REPAIRHATCHED", "MODELS")
        if texts != [EMPTY_HATCHED]:
            fail("on an empty map Oprava šrafovaných ploch tells %r, not %r" % (texts, [EMPTY_HATCHED]))
        empty.file_command("k")
        asked = empty.question()
        if "uložit" in screen.box_text(asked):
            fail("the empty map that nothing changed is asked about saving: %r" % screen.box_text(asked))
        empty.answer(asked, "alt+a")
        empty.require_ended()
        if project_files(empty.program, "Ukazka") != before:
            fail("the empty map's files changed")
    finally:
        for each in programs:
            each.stop()
        end_test(screen, folder)
    print("Kontrola druhů listed the planted borders alone, twice alike; a click repaired the error under it alone "
          "and nothing beside the marks, saved as shown; Storno kept the program, Ne left the saved files; a hatched "
          "area was drawn, saved and repaired with its hatch alone, and one that the repair lost was told and marked; "
          "the error of a border that Vyčistit hranice removed went with its mark and was told apart, and so did "
          "that of a part of a deleted group; Parcely "
          "found a parcel of two groups twice and left it in the model; "
          "an empty map had nothing to check or repair")


if __name__ == "__main__":
    main()
