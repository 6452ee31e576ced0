#!/usr/bin/env python3
"""Forest types, districts and waters given to areas that lines close, and borders picked for the selection, as a
planner does it in the running program: copies of the sample project in a window of a real X server, each tool
chosen from the menu of its task and used with the pointer and the keys at places of the map, and each result
judged in the data file saved after it, read from its documented form.

data/plant_kind_borders.ryn draws, west of the sample's map, a row of four square cells in the layer of other
lines. The tools of the task Plochy find the cell that a click falls in:

- "Lesní typ" gives the clicked cell the forest type typed into "Nový lesní typ"; Esc, Storno and "Zrušit
  plochu" of a new area give it none, and a click outside every cell opens nothing. Clicked again straight after,
  the cell opens as "Lesní typ" with its values, and the change goes to the same forest type.
- "Revír" makes a district of a cell by a number that no district has, adds a cell to the district whose number
  it is given (which keeps its own name and values), and joins a district clicked and given the number of another
  to that one: the other takes all its cells, and the values shown in the dialog; it is gone from the layer.
  "Zrušit plochu" on one cell of a district of several takes that cell alone away.
- "Vodní plocha" names a cell's water, renames it when clicked again, and "Zrušit plochu" takes the water away
  and leaves every line of the cells where it was.

Each saved file must differ from the one before by the layer of the tool alone: every other element is compared,
value by value. "Vybrat hranice" picks borders of the stand groups by a click (which lets go of what was
picked), a click with Shift (which adds or lets go of the one clicked), a click on nothing (which lets go of
all), a frame (which adds what it touches) and a frame with Ctrl (which lets go of what it touches); the
selection is read by a script run from the menu. A change left unsaved: Storno to the question at the close
keeps the program and the change, Ne leaves the files as they were saved, and Ano saves the change. On a map
without lines of other kinds, and on one without the tools' layers, a click opens nothing and the close asks
nothing about saving.

Usage: area_kinds_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import collections
import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from line_tools_window_test import Program as MapProgram, Saved, selection  # noqa: E402
from model_file import ModelFile  # noqa: E402
from model_tools_window_test import distance_to_segment  # noqa: E402
from program_window import (Screen, changed_files, command_line, end_test, fail,  # noqa: E402
                            program_maker, project_files, run_start_script, said)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1200)
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
CELL = 60
CELLS = 4
# The scale that the cells are shown at: some 0.9 m to a pixel, all four in sight.
SCALE = 3000
LAYERS = ("ARE_LT", "ARE_REV", "ARE_VOD")

# Each dialog's places of the focus, in the order that Tab goes through them: its buttons come first, and "Zrušit
# plochu", where a dialog disables it, is passed by.
FORMS = {
    "FORESTTYPES": ["OK", "Storno", "Zrušit", "Výměra", "LT", "PLO", "PLO část", "TVL", "Údržba", "Změna",
                    "PLT Název", "PLT", "CHS", "PCHS"],
    "DISTRICTS": ["OK", "Storno", "Zrušit", "REVIR", "REV_NAZ", "REV_TYP", "LS", "LS_NAZ", "KR", "KR_NAZ"],
    "WATERS": ["OK", "Storno", "Zrušit", "REKA_NADRZ"],
}
TITLES = {"FORESTTYPES": ("Nový lesní typ", "Lesní typ"), "DISTRICTS": ("Nový revír", "Revír"),
          "WATERS": ("Nová vodní plocha", "Vodní plocha")}
# Which dialogs disable "Zrušit plochu" for a new area.
DELETE_ONLY_OLD = {"DISTRICTS", "WATERS"}


class Program(MapProgram):
    """The program with a copy of the sample project whose map shows the cells. A tool chosen makes its dialog
    anew, with the focus on OK; the focus then stays where it was left when the dialog closes, and is there when
    it opens again."""

    def use(self, tool):
        self.choose_tool("AREAS", tool)
        self.tool = tool
        self.focus = "OK"

    def open(self, cell, new):
        """Clicks the middle of the cell; the tool's dialog for a new area or for the area's element."""
        title = TITLES[self.tool][0 if new else 1]
        # A click in the moment the tool is chosen, or the map drawn, can be lost.
        self.screen.click_until(*self.at(*self.middle(cell)), lambda: self.screen.windows("^%s$" % title),
                                "no \"%s\" after a click into the cell %d" % (title, cell))
        self.dialog = self.screen.windows("^%s$" % title)[0]
        self.stops = [name for name in FORMS[self.tool]
                      if not (name == "Zrušit" and new and self.tool in DELETE_ONLY_OLD)]
        return self.dialog

    def middle(self, cell):
        return self.corner[0] + (cell + 0.5) * CELL, self.corner[1] + CELL / 2

    def go_to(self, field):
        now = self.focus
        steps = (self.stops.index(field) - self.stops.index(now)) % len(self.stops)
        self.screen.press(self.dialog, *["Tab"] * steps)
        self.focus = field

    def write(self, field, text):
        self.go_to(field)
        self.screen.fill(self.dialog, text, replace_all=True)

    def read(self, field):
        self.go_to(field)
        return self.screen.field_text(self.dialog)

    def close_dialog(self, key):
        self.screen.press_closing(self.dialog, key, "the dialog stays after %s" % key)

    def nothing_opens(self, place, what):
        """A click at the place of the map: no dialog of the tool and no box within a while."""
        self.click(self.at(*place))
        shown = self.screen.before_quiet(lambda: [title for title in TITLES[self.tool]
                                                  if self.screen.windows("^%s$" % title)])
        if shown:
            fail("%s opens \"%s\"" % (what, shown[0]))
        self.quiet(what)

    def model(self):
        self.save()
        return ModelFile(self.data_file)


# What a saved data file holds.

def layer_of(model, name):
    layers = model.named(name)
    if len(layers) != 1:
        fail("the saved data file has %d layers %s" % (len(layers), name))
    return layers[0]


# Values that are the number of an element of the file, which a new element before it shifts.
NUMBERS = {"CopiedFrom"}


def kept_value(value):
    return round(value, 6) if isinstance(value, float) else value


def shape(model, number, shapes):
    """The element as its class, its values and the shapes of its children, without the numbers of the file."""
    if number not in shapes:
        class_name, values, children = model.elements[number]
        kept = tuple(sorted((name, kept_value(value)) for name, value in values.items() if name not in NUMBERS))
        shapes[number] = (class_name, kept, tuple(shape(model, child, shapes) for child in children))
    return shapes[number]


def others(model, left_out):
    """Every element of the file outside the layers left out, as its shape, and the elements that hold those
    layers as their class and values alone. An element that is both a layer's and another's, such as a line that
    bounds an area, counts as the other's."""
    owners = {child: number for number, (_, _, children) in model.elements.items() for child in children}
    roots = [number for number in model.elements if number not in owners]
    layers = {layer_of(model, name) for name in left_out}
    holding = set()
    for layer in layers:
        number = layer
        while number in owners:
            number = owners[number]
            holding.add(number)
    shapes, found, seen = {}, collections.Counter(), set()
    waiting = list(roots)
    while waiting:
        number = waiting.pop()
        if number in seen or number in layers:
            continue
        seen.add(number)
        class_name, values, children = model.elements[number]
        if number in holding:
            found["holder", class_name, shape(model, number, {})[1]] += 1
            waiting += children
        else:
            found[shape(model, number, shapes)] += 1
    return found


def require_others_kept(before, after, layers, what):
    old, new = others(before, layers), others(after, layers)
    if old != new:
        gone = sum((old - new).values())
        added = sum((new - old).values())
        kinds = sorted({key[0] if key[0] != "holder" else key[1] for key in (old - new) + (new - old)})
        fail("%s changed the data file outside %s: %d elements gone, %d new or changed, of the classes %s"
             % (what, "/".join(layers), gone, added, kinds))


def cell_of(model, area, corner):
    """The cell that the line-bounded area's outline goes round, or None when it goes round none."""
    ring = model.outline(area)
    xs, ys = [x for x, _ in ring], [y for _, y in ring]
    for cell in range(CELLS):
        left, bottom = corner[0] + cell * CELL, corner[1]
        if all(abs(a - b) < 1e-6 for a, b in zip((min(xs), min(ys), max(xs), max(ys)),
                                                   (left, bottom, left + CELL, bottom + CELL))):
            return cell
    return None


def cells_of(model, number, corner):
    """The cells that the areas of the element go round, in order."""
    found = []
    for child in model.elements[number][2]:
        class_name = model.elements[child][0]
        if class_name == "TPolyLineAreaElement":
            found.append(cell_of(model, child, corner))
        elif class_name not in ("TPolyLineElement", "TKavonLineElement", "TDynamicProperties"):
            found += cells_of(model, child, corner)
    return found


def own_properties(model, number):
    """The element's properties of its own, as texts by name."""
    found = {}
    for child in model.elements[number][2]:
        if model.elements[child][0] == "TDynamicProperties":
            for own in model.elements[child][2]:
                values = model.elements[own][1]
                found[values.get("Name")] = values.get("Value")
    return found


def kinds(model, name, corner, *keys):
    """The elements of the layer, each as its class, the named values (among its own properties too) and the
    cells that it holds, sorted."""
    found = []
    for element in model.elements[layer_of(model, name)][2]:
        class_name, values, _ = model.elements[element]
        values = {**values, **own_properties(model, element)}
        found.append((class_name, tuple(values.get(key) for key in keys), sorted(cells_of(model, element, corner))))
    return found


def require_kinds(model, name, corner, keys, wanted, what):
    found = kinds(model, name, corner, *keys)
    if sorted(found, key=repr) != sorted(wanted, key=repr):
        fail("%s the layer %s holds %s, not %s (as class, %s and cells)" % (what, name, found, wanted,
                                                                            ", ".join(keys)))


# The tools.

FOREST_TYPE = ("LT", "SLT", "LES_OBL", "Vymera", "Zmena", "Barva", "Znacka")


def check_forest_types(kib, before):
    """A forest type for the first cell; nothing for a click outside every cell nor for a dialog left by Esc,
    Storno or "Zrušit plochu"; the first cell clicked again opens its forest type, which takes the change."""
    kib.use("FORESTTYPES")
    kib.nothing_opens((kib.corner[0] + CELLS * CELL / 2, kib.corner[1] + 3 * CELL),
                      "a click outside every cell closed by lines")
    kib.open(0, new=True)
    if kib.read("TVL") != "  -":
        fail("a new forest type shows the TVL %r, not \"  -\"" % kib.read("TVL"))
    kib.write("Výměra", "0,36")
    kib.write("LT", "516")
    kib.write("PLO", "33")
    kib.write("Změna", "Obnova po kůrovci")
    kib.close_dialog("alt+o")
    for keys in (("Escape",), ("alt+s",), ("Zrušit", "space")):
        kib.open(1, new=True)
        kib.write("LT", "999")
        if keys[0] == "Zrušit":
            kib.go_to("Zrušit")
            keys = keys[1:]
        kib.close_dialog(*keys)
    after = kib.model()
    require_kinds(after, "ARE_LT", kib.corner, FOREST_TYPE,
                  [("Tgis_LT", ("516", "51", 33, 0.36, "Obnova po kůrovci", 9, 1), [0])],
                  "with a forest type given to the first cell and none to the second,")
    require_others_kept(before, after, ["ARE_LT"], "giving a forest type")

    # The forest type clicked again, its values changed and thrown away by Esc and Storno, and then changed.
    for keys in ("Escape", "alt+s", "alt+o"):
        kib.open(0, new=False)
        shown = kib.read("LT"), kib.read("Výměra"), kib.read("Změna")
        if shown != ("516", "0,36", "Obnova po kůrovci"):
            fail("the cell's forest type opens with LT, Výměra and Změna %s" % (shown,))
        if keys == "alt+o":
            break
        kib.write("LT", "999")
        kib.write("Změna", "Zahozeno")
        kib.close_dialog(keys)
    kib.write("LT", "41")
    kib.close_dialog("alt+o")
    again = kib.model()
    require_kinds(again, "ARE_LT", kib.corner, FOREST_TYPE,
                  [("Tgis_LT", ("41", "41", 33, 0.36, "Obnova po kůrovci", 9, 1), [0])],
                  "with the forest type changed,")
    require_others_kept(after, again, ["ARE_LT"], "changing a forest type")
    return again


DISTRICT = ("Cislo", "Nazev", "REV_TYP", "LS", "Barva")


def district(kib, cell, new, number, name, kind, keys="alt+o", **more):
    kib.open(cell, new)
    kib.write("REVIR", str(number))
    kib.write("REV_NAZ", name)
    kib.write("REV_TYP", str(kind))
    for field, text in more.items():
        kib.write(field, text)
    kib.close_dialog(keys)


def check_districts(kib, before):
    """Two districts made of the first two cells by new numbers; the third cell added to the first district by its
    number; the fourth given none by Storno or Esc; then the second district given the first's number joins it."""
    kib.use("DISTRICTS")
    district(kib, 0, True, 5, "Horní", 2, LS="11")
    district(kib, 1, True, 7, "Dolní", 3)
    district(kib, 2, True, 5, "Jiný", 4)
    district(kib, 3, True, 9, "Žádný", 1, keys="alt+s")
    district(kib, 3, True, 9, "Žádný", 1, keys="Escape")
    after = kib.model()
    require_kinds(after, "ARE_REV", kib.corner, DISTRICT,
                  [("Tgis_LS", (5, "Horní", 2, 11, 3), [0, 2]), ("Tgis_LS", (7, "Dolní", 3, 11, 3), [1])],
                  "with the districts 5 and 7 made and a cell added to 5,")
    require_others_kept(before, after, ["ARE_REV"], "making districts")

    kib.open(1, new=False)
    shown = kib.read("REVIR"), kib.read("REV_NAZ")
    if shown != ("7", "Dolní"):
        fail("the district 7 opens with the number and name %s" % (shown,))
    kib.write("REVIR", "5")
    kib.close_dialog("alt+o")
    joined = kib.model()
    require_kinds(joined, "ARE_REV", kib.corner, DISTRICT, [("Tgis_LS", (5, "Dolní", 3, 11, 3), [0, 1, 2])],
                  "with the district 7 given the number 5,")
    require_others_kept(after, joined, ["ARE_REV"], "joining districts")

    # "Zrušit plochu" on a cell of a district of several takes that cell alone away.
    kib.open(1, new=False)
    kib.go_to("Zrušit")
    kib.close_dialog("space")
    parted = kib.model()
    require_kinds(parted, "ARE_REV", kib.corner, DISTRICT, [("Tgis_LS", (5, "Dolní", 3, 11, 3), [0, 2])],
                  "with a cell of the district 5 taken away,")
    require_others_kept(joined, parted, ["ARE_REV"], "taking a cell of a district away")
    return parted


WATER = ("Druh", "Barva", "Znacka", "REKA_NADRZ")


def check_waters(kib, before):
    """A water named in the last cell, renamed when clicked again, and taken away by "Zrušit plochu": the lines
    that close the cell stay."""
    kib.use("WATERS")
    kib.open(3, new=True)
    kib.write("REKA_NADRZ", "Olšový potok")
    kib.close_dialog("alt+o")
    kib.open(3, new=False)
    if kib.read("REKA_NADRZ") != "Olšový potok":
        fail("the water opens with the name %r" % kib.read("REKA_NADRZ"))
    kib.write("REKA_NADRZ", "Nádrž Olšovka")
    kib.close_dialog("alt+o")
    after = kib.model()
    require_kinds(after, "ARE_VOD", kib.corner, WATER,
                  [("TKavonAreaElement", (20000, 9, 1, "Nádrž Olšovka"), [3])], "with a water named and renamed,")
    require_others_kept(before, after, ["ARE_VOD"], "naming a water")

    kib.open(3, new=False)
    kib.close_dialog("alt+z")
    gone = kib.model()
    require_kinds(gone, "ARE_VOD", kib.corner, WATER, [], "with the water taken away,")
    require_others_kept(before, gone, ["ARE_VOD"], "taking a water away")
    # The cell is there to be given a water again.
    kib.open(3, new=True)
    kib.close_dialog("Escape")
    return gone


# Borders picked.

# The side of the squares by which the stretches of the borders are looked up.
SQUARE = 20


def stretches_near(saved):
    """The stretches of the borders by the squares of the map, each square with those that come within a square
    of it, as the border's index and the stretch's two ends."""
    near = collections.defaultdict(list)
    for index, (_, _, points) in enumerate(saved.borders):
        for a, b in zip(points, points[1:]):
            for x in range(int(min(a[0], b[0]) // SQUARE) - 1, int(max(a[0], b[0]) // SQUARE) + 2):
                for y in range(int(min(a[1], b[1]) // SQUARE) - 1, int(max(a[1], b[1]) // SQUARE) + 2):
                    near[x, y].append((index, a, b))
    return near


def square(place):
    return int(place[0] // SQUARE), int(place[1] // SQUARE)


def lone_places(saved, near, clearance):
    """A place on each border that no other border comes within `clearance` of (less than a square): the middle
    of its first stretch that is so, by the border's index in the layer."""
    places = {}
    for index, (_, _, points) in enumerate(saved.borders):
        for a, b in zip(points, points[1:]):
            place = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            if math.dist(a, b) > clearance and all(
                    distance_to_segment(place, p, q) > clearance
                    for other, p, q in near[square(place)] if other != index):
                places[index] = place
                break
    return places


def extent_corner(saved, index):
    points = saved.borders[index][2]
    return round(min(x for x, _ in points), 2), round(min(y for _, y in points), 2)


def check_selected_borders(kib, saved):
    """Borders picked by a click, a click with Shift, a click on nothing, a frame and a frame with Ctrl."""
    screen = kib.screen
    near = stretches_near(saved)
    places = lone_places(saved, near, 8)
    middle = (sum(x for x, _ in places.values()) / len(places), sum(y for _, y in places.values()) / len(places))
    nearest = sorted(places, key=lambda index: math.dist(places[index], middle))
    picked = [nearest[0]]
    for index in nearest[1:]:
        if math.dist(places[index], places[picked[0]]) < 250 and all(
                math.dist(places[index], places[other]) > 60 for other in picked):
            picked.append(index)
        if len(picked) == 3:
            break
    if len(picked) < 3:
        fail("the sample has no three borders near each other and far enough from the others to be clicked alone")
    centre = (sum(places[i][0] for i in picked) / 3, sum(places[i][1] for i in picked) / 3)
    kib.look_at(*centre, scale=SCALE)
    # A place that no border comes within a square of.
    empty = next((point for point in ((centre[0] + dx, centre[1] + dy) for dx in range(-200, 201, SQUARE)
                                      for dy in range(-200, 201, SQUARE)) if not near.get(square(point))), None)
    if empty is None:
        fail("no place of the map in sight that lies off every border")
    first, second, third = picked
    kib.choose_tool("SELECTION", "SELECTBORDERS")

    def held(wanted, what):
        found = selection(kib)
        if found != sorted(extent_corner(saved, index) for index in wanted):
            fail("after %s the selection holds elements whose extents begin at %s, not the borders at %s" % (
                what, found, sorted(extent_corner(saved, index) for index in wanted)))

    def with_key(key, act):
        screen.xdotool("keydown", key)
        try:
            act()
        finally:
            screen.xdotool("keyup", key)

    def frame(index):
        x, y = kib.at(*places[index])
        screen.drag(x - 6, y - 6, x + 6, y + 6)

    kib.click(kib.at(*places[first]))
    held([first], "a click on a border")
    with_key("shift", lambda: kib.click(kib.at(*places[second])))
    held([first, second], "a click with Shift on another")
    with_key("shift", lambda: kib.click(kib.at(*places[first])))
    held([second], "a click with Shift on the first again")
    kib.click(kib.at(*empty))
    held([], "a click on no border")
    kib.click(kib.at(*places[third]))
    held([third], "a click on a third border")
    frame(first)
    held([first, third], "a frame round a place of the first border")
    with_key("ctrl", lambda: frame(third))
    held([first], "a frame with Ctrl round a place of the third border")
    kib.click(kib.at(*places[second]))
    held([second], "a click on the second border")


# Unsaved changes and maps without what the tools need.

def check_unsaved(kib, saved_model):
    """A forest type changed and the program closed: Storno keeps it running and the files as saved; Ne leaves
    them so; opened again, the saved type is shown, and a change then is saved by Ano."""
    screen = kib.screen
    saved = project_files(kib.program, "Ukazka")
    kib.look_at(*kib.middle(1.5), scale=SCALE)
    kib.use("FORESTTYPES")
    kib.open(0, new=False)
    kib.write("LT", "43")
    kib.close_dialog("alt+o")
    kib.close_kept_by_storno()
    if changed_files(project_files(kib.program, "Ukazka"), saved):
        fail("Storno to saving a changed forest type changed the files")
    screen.ask_to_close(kib.window)
    kib.decline_saving("a changed forest type", saved)

    kib.start()
    kib.look_at(*kib.middle(1.5), scale=SCALE)
    kib.use("FORESTTYPES")
    kib.open(0, new=False)
    if kib.read("LT") != "41":
        fail("opened again, the forest type shows the LT %r, not the saved 41" % kib.read("LT"))
    kib.write("LT", "45")
    kib.close_dialog("alt+o")
    screen.ask_to_close(kib.window)
    asked = kib.question()
    kib.answer(asked, "alt+a")
    kib.answer(kib.question([asked]), "alt+a")
    kib.require_ended()
    ended = ModelFile(kib.data_file)
    require_kinds(ended, "ARE_LT", kib.corner, FOREST_TYPE,
                  [("Tgis_LT", ("45", "45", 33, 0.36, "Obnova po kůrovci", 9, 1), [0])],
                  "after Ano to saving at the close,")
    require_others_kept(saved_model, ended, ["ARE_LT"], "saving at the close")


def check_nothing_to_act_on(kib, what):
    """Each tool clicked where the cells are, or where they would be: nothing opens, and the close asks nothing
    about saving."""
    before = project_files(kib.program, "Ukazka")
    kib.look_at(*kib.middle(1.5), scale=SCALE)
    for tool in FORMS:
        kib.use(tool)
        kib.nothing_opens(kib.middle(0), "on a map %s, a click of %s" % (what, tool))
    screen = kib.screen
    screen.ask_to_close(kib.window)
    asked = kib.question()
    if "uložit" in said(screen.box_text(asked)):
        fail("on a map %s, tools that did nothing have the project asked about: %r" % (
            what, said(screen.box_text(asked))))
    kib.answer(asked, "alt+a")
    kib.require_ended()
    if changed_files(project_files(kib.program, "Ukazka"), before):
        fail("on a map %s, the tools changed the files" % what)


def planted(kib, script):
    done = run_start_script(kib.program, os.path.join(DATA, script), SOURCE_FOLDER, kib.environment)
    if done.returncode != 0:
        fail("%s did not run: %s" % (script, done.stderr[-2000:]))


def corner_of(kib):
    lines = ModelFile(kib.data_file).lines("LIN_SLU")
    if len(lines) != 3 * CELLS + 1:
        fail("the planted copy has %d lines of other kinds, not the %d sides of the cells" % (len(lines),
                                                                                             3 * CELLS + 1))
    return min(x for line in lines for x, _ in line), min(y for line in lines for _, y in line)


def main():
    folder = tempfile.mkdtemp(prefix="kib-areakinds-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    programs = []
    program = program_maker(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER, programs, Program)
    try:
        kib = program("kinds")
        planted(kib, "plant_kind_borders.ryn")
        kib.corner = corner_of(kib)
        sides = ModelFile(kib.data_file).lines("LIN_SLU")
        first = ModelFile(kib.data_file)
        kib.start()
        kib.look_at(*kib.middle(1.5), scale=SCALE)
        saved = check_forest_types(kib, first)
        saved = check_districts(kib, saved)
        saved = check_waters(kib, saved)
        if saved.lines("LIN_SLU") != sides:
            fail("the tools changed the lines that close the cells")
        check_selected_borders(kib, Saved(kib.data_file))
        check_unsaved(kib, saved)

        lines = program("lines")
        lines.start()
        lines.corner = kib.corner
        check_nothing_to_act_on(lines, "without lines of other kinds")

        layers = program("layers")
        planted(layers, "plant_kind_borders.ryn")
        planted(layers, "drop_kind_layers.ryn")
        left = [name for name in LAYERS if ModelFile(layers.data_file).named(name)]
        if left:
            fail("drop_kind_layers.ryn leaves the layers %s" % left)
        layers.corner = corner_of(layers)
        layers.start()
        check_nothing_to_act_on(layers, "without the layers of forest types, districts and waters")
    finally:
        for each in programs:
            each.stop()
        end_test(screen, folder)
    print("forest types, districts and waters are given to the cells clicked, joined, renamed and taken away as "
          "the dialogs say, the borders picked are those clicked and framed, and nothing declined or left unsaved "
          "changed")


main()
