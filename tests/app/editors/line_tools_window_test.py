#!/usr/bin/env python3
"""The tools that change single borders, nodes and points, and the batch tools of the lines, as a planner uses them
in the running program: copies of the sample project in a window of a real X server, each tool chosen from the
menu of its task and used with the pointer and the keys at places of the map, and each result judged in the data
file saved after it, read from its documented form.

The map is shown at a place and a scale by a script run from the menu, which tells the part of the map in sight
and the size of the map's page in pixels; the page is found on the screen by its frame, so that a place of the map
is a pixel of the screen and back. The sample's borders are rings, one round each stand group; a glade is a group
inside another, whose ring lies on the ring of the hole that it makes there.

- "Těžební bod" puts a felling point of the urgency typed into its window where the map was clicked; Escape in
  the window puts none.
- "Šrafovaná plocha" whose script shows the fields of a harvest area refuses a recorded area that is no number,
  and keeps the number typed after it.
- "Sešít hranici" gives a glade's border, between two of its vertices, the vertices of a pattern line of LIN_PAR
  that the test puts beside it; the right button first lets go what was picked.
- "Hranice vybraných ploch" without a selection says so; with a glade and its group picked, by a click and a
  click with Shift, it selects in their place the borders that bound one of them alone, and run again on those
  borders, it keeps them selected; with LIN_DET under another name it tells only that LIN_DET is missing.
- "Půlslučky" lays a pair of half-loops across a group, from a border to one far across, where clicked; a click
  on a half-loop asks whether to remove it with its pair, or alone when data/plant_roads.ryn put it without one,
  and only Ano removes.
- "Posunout uzel" moves the corner where a glade's border and the border of its hole both end: each of the two
  borders ends at the clicked place, at both its ends, no other vertex moves, the two areas change by as much as
  each other, so that the sum of the groups' areas stays, and the glade's extent is its new outline's. A node
  picked and let go by Escape moves nothing.
- "Rozdělit hranici" splits a glade's border at the vertex next to the click into two borders that meet there,
  each of the border's kind, and every group keeps its outline and area; a border picked and let go by Escape or
  by the right button is not split.
- "Přenést atributy" gives the kind, colour and symbol of the road that data/plant_roads.ryn put in to the other
  line that lies on it, and not to the one beside it; run again straight after, it tells the same.
- "Překryv s parcelami", on a copy laid over with a grid of parcels by data/plant_parcels.ryn, cuts the groups
  into pieces of ARE_OVR that each read their parcel and, within a group, their group, and add up to each group
  and each parcel; run again straight after, it gives the same pieces in place of the first; over borders that
  data/borders_closing_nothing.ryn replaced by open lines, it says that no piece came of them, and ARE_OVR keeps
  the pieces of the run before.
- Closed after a further change without saving, Ne leaves the project's files as they were saved; on a map
  without other lines and parcels, the transfer and the overlay tell what they lack, and change nothing; on one
  without other lines and loop points, "Symboly z linií" tells that it made none, and makes no layer.

Usage: line_tools_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import collections
import math
import os
import re
import struct
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from model_tools_window_test import distance_to_segment, ring_area  # noqa: E402
from program_window import (SampleProgram, Screen, changed_files, command_line, end_test, fail,  # noqa: E402
                            number, program_maker, project_files, run_from_menu, said, told)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1200)
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
CLOSING_NOTHING = os.path.join(DATA, "borders_closing_nothing.ryn")
# The scale that the map is shown at for the tools that pick nodes and vertices: some 0.3 m to a pixel, so that the
# tools' tolerance of five pixels takes in nothing but what is clicked.
NEAR_SCALE = 1000
# What the selection holds: the lower left corner of the extent of each of its elements.
SELECTION = """told:STRING = "SELECTION"
FOR line IN World.WorkPlace.Selection.VAR
  told = Cat(told, " ", line.MinX, ":", line.MinY)
END
InformUser(told)
"""
# A pattern line of the layer of parcels, its vertices put in by the test.
PATTERN = """World.MainTool.ProjectFromFile = GetAbsoluteFilePath("Projekty/Ukazka.ZPR")
layer:TElement = World.ObjectModel.DATA.Layers.LIN_PAR.VAR
ACTIVEELEMENT = layer
CREATEELEMENT(TKavonLineElement, Vzor)
pattern:TElement = layer.FINDELEMENTBYNAME(Vzor)
ACTIVEELEMENT = pattern
CREATEELEMENT(TPolyLineElement, G)
%s
World.MainTool.SaveProject = "True"
Close()
"""


def unpack(packed):
    return [struct.unpack_from("<dd", packed, at) for at in range(0, len(packed), 16)]


class Saved:
    """What a saved data file holds of the map: the borders of LIN_DET in the layer's order, each as its line
    element's values and its vertices; the stand groups of ARE_DET in order, each as its name, the area that its
    outlines enclose less their holes, and the borders that make its outlines; and the lines of other layers."""

    def __init__(self, path):
        try:
            self.model = ModelFile(path)
        except ValueError as error:
            fail("the saved data file has %s" % error)
        model = self.model
        self.borders = []
        self.shape_of = {}
        for line in self.layer("LIN_DET"):
            class_name, values, shapes = model.elements[line]
            for shape in shapes:
                self.shape_of[shape] = len(self.borders)
                self.borders.append((class_name, values.get("Druh"), unpack(model.elements[shape][1].get(
                    "PackedCoords", b""))))
        self.groups = []
        for group in self.layer("ARE_DET"):
            _, values, children = model.elements[group]
            area, outlines = self.enclosed(children)
            self.groups.append((values.get("Name"), area, outlines))

    def enclosed(self, children):
        """The area that the line-bounded areas among the children (and among the parts of a group in several
        parts) enclose less their holes, and their outlines and holes, each as its ring, the borders that make it
        and its stored values."""
        model = self.model
        area, outlines = 0.0, []
        for child in children:
            if model.elements[child][0] == "TMultiAreaElement":
                part_area, part_outlines = self.enclosed(model.elements[child][2])
                area += part_area
                outlines += part_outlines
            if model.elements[child][0] != "TPolyLineAreaElement":
                continue
            ring, used = self.outline(child)
            area += ring_area(ring)
            outlines.append((ring, used, model.elements[child][1]))
            for hole_list in model.embedded.get(child, {}).get("Holes", []):
                for hole in model.elements[hole_list][2]:
                    if model.elements[hole][0] != "TPolyLineAreaElement":
                        continue
                    hole_ring, hole_used = self.outline(hole)
                    area -= ring_area(hole_ring)
                    outlines.append((hole_ring, hole_used, model.elements[hole][1]))
        return area, outlines

    def layer(self, name, made=True):
        """The elements of the layer; one that is not `made` may be missing, and then has none."""
        layers = self.model.named(name)
        if not layers and not made:
            return []
        if len(layers) != 1:
            fail("the saved data file has %d layers %s" % (len(layers), name))
        return self.model.elements[layers[0]][2]

    def outline(self, area):
        """The ring round a line-bounded area, its borders in turn each in the direction that PackedOrigins says,
        and the indices of those borders in the layer."""
        values, borders = self.model.elements[area][1], self.model.elements[area][2]
        origins = values.get("PackedOrigins", b"\x01" * len(borders))
        ring, used = [], []
        for border, forward in zip(borders, origins):
            points = unpack(self.model.elements[border][1].get("PackedCoords", b""))
            ring += (points if forward else points[::-1])[:-1]
            used.append(self.shape_of.get(border))
        return ring, used

    def total(self):
        return sum(area for _, area, _ in self.groups)

    def lines(self, layer):
        return [(values.get("Name"), values, points) for values, points in self.model.line_elements(layer)]

    def points(self, layer):
        """The points of the layer, as their stored values with their own properties (as texts), and their
        place."""
        found = []
        for element in self.layer(layer):
            _, values, children = self.model.elements[element]
            values, place = dict(values), None
            for child in children:
                class_name, child_values, more = self.model.elements[child]
                if class_name == "TPointElement":
                    place = child_values.get("AbsRefX"), child_values.get("AbsRefY")
                elif class_name == "TDynamicProperties":
                    values.update((self.model.elements[own][1].get("Name"), self.model.elements[own][1].get("Value"))
                                  for own in more)
            found.append((values, place))
        return found


def glades(saved):
    """The corners where just two borders end, both of them rings, and no other border passes: the border of a
    glade and the border of the hole that it makes in its group. Each as the corner, the indices of the two
    borders, and the indices of the two groups whose outlines use them."""
    ends, passing = {}, {}
    for index, (_, _, points) in enumerate(saved.borders):
        if len(points) > 2 and points[0] == points[-1]:
            ends.setdefault(points[0], []).append(index)
        for point in points[1:-1]:
            passing[point] = passing.get(point, 0) + 1
    found = []
    for corner, borders in sorted(ends.items()):
        if len(borders) != 2 or passing.get(corner):
            continue
        users = [group for group, (_, _, outlines) in enumerate(saved.groups)
                 if any(set(used) & set(borders) for _, used, _ in outlines)]
        if len(users) == 2:
            found.append((corner, borders, users))
    return found


class Program(SampleProgram):
    """The program with a copy of the sample project, the map of its window shown at places of the map."""

    def __init__(self, *arguments):
        super().__init__(*arguments)
        self.data_file = os.path.join(self.projects, "Ukazka.zrn")

    def start(self):
        super().start()
        self.wait_for_view()

    def look_at(self, x, y, scale=NEAR_SCALE):
        super().look_at(x, y, scale)

    def click(self, pixel, button=1):
        self.screen.click(*pixel, button=button)

    def saved(self):
        """Soubor, Uložit Projekt, and what the saved data file holds."""
        self.save()
        self.screen.progress_ended("the save does not end")
        return Saved(self.data_file)

    def saved_unchanged(self, saved):
        """The data file as it was saved, as nothing has changed since: the program asks nothing at a save then
        and may leave the file as it is."""
        return Saved(self.data_file) if os.path.exists(self.data_file) else saved

    def command(self, task, tool):
        """A batch tool of the task's menu, and the texts of the boxes that it shows."""
        self.choose_tool(task, tool)
        return self.told("what %s did" % tool)


def check_felling_point(kib):
    """A felling point where the map is clicked, of the urgency typed; none when its window is left by Escape."""
    screen = kib.screen
    before = Saved(kib.data_file)
    if before.points("PNT_TEZ"):
        fail("the sample project has felling points of its own")
    name, area, outlines = before.groups[len(before.groups) // 2]
    ring = outlines[0][0]
    middle = (sum(x for x, _ in ring) / len(ring), sum(y for _, y in ring) / len(ring))
    kib.look_at(*middle)
    kib.choose_tool("POINTS", "HARVESTPOINT")
    clicked = kib.at(*middle)
    kib.click(clicked)
    dialog = screen.first_box("^Nový$", "to give the new felling point its urgency")
    # The window opens with its button OK chosen: the field of the urgency, on its first row, is clicked.
    left, top, width, _ = screen.geometry(dialog)
    screen.click(left + int(width * 0.6), top + 20)
    screen.fill(dialog, "3", replace_all=True)
    screen.press_closing(dialog, "Return", "the felling point's window stays at Return")
    declined = kib.at(middle[0] + 10, middle[1])
    kib.click(declined)
    dialog = screen.first_box("^Nový$", "to give the second felling point its urgency")
    screen.press_closing(dialog, "Escape", "the felling point's window stays at Escape")
    after = kib.saved()
    points = after.points("PNT_TEZ")
    if len(points) != 1:
        fail("after a felling point placed and one declined, the layer of felling points holds %d points: %s"
             % (len(points), points))
    values, place = points[0]
    want = kib.place(clicked)
    if place is None or math.hypot(place[0] - want[0], place[1] - want[1]) > kib.metres():
        fail("the felling point is saved at %s, not at the clicked place %.2f, %.2f" % (place, *want))
    # Urgency 3 in the fourth colour of the tool's list.
    kept = {key: values.get(key) for key in ("Druh", "Znacka", "Barva", "NALEHAVOST")}
    if kept != {"Druh": 1016, "Znacka": 1016, "Barva": 12, "NALEHAVOST": "3"}:
        fail("the felling point of urgency 3 is saved as %s" % values)
    if after.borders != before.borders or [g[:2] for g in after.groups] != [g[:2] for g in before.groups]:
        fail("placing a felling point changed the borders or the stand groups")
    return after


def centre(ring):
    return sum(x for x, _ in ring) / len(ring), sum(y for _, y in ring) / len(ring)


def clearance(ring):
    """How far the middle of the ring's vertices lies from the ring."""
    return min(distance_to_segment(centre(ring), a, b) for a, b in zip(ring, ring[1:] + ring[:1]))


def inside_ring(point, ring):
    x, y = point
    crossings = 0
    for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            crossings += 1
    return crossings % 2 == 1


def selection(kib):
    """The lower left corners of the extents of the elements that the selection holds, to a centimetre, as a
    script tells them."""
    path = os.path.join(kib.folder, "selection.ryn")
    with open(path, "w", encoding="utf-8") as script:
        script.write(SELECTION)
    run_from_menu(kib.screen, kib.window, path)
    text = said(told(kib.screen, "what the selection holds")).split()
    if not text or text[0] != "SELECTION":
        fail("the selection's script tells %r" % text)
    return sorted(tuple(round(number(part), 2) for part in place.split(":")) for place in text[1:])


def check_selected_borders(kib, saved, glade):
    """A glade and the group round it picked: "Hranice vybraných ploch" puts in their place in the selection the
    borders that bound one of them alone, which in the sample is each border of their outlines."""
    screen = kib.screen
    texts = kib.command("LINES", "SELECTEDBORDERS")
    if texts != ["Hranice vybraných ploch: nejsou vybrány žádné plochy"]:
        fail("Hranice vybraných ploch without a selection tells %r" % texts)
    corner, _, users = glade
    host, inner = sorted(users, key=lambda group: saved.groups[group][1], reverse=True)
    glade_ring = saved.groups[inner][2][0][0]
    host_ring = saved.groups[host][2][0][0]
    middle = (sum(x for x, _ in glade_ring) / len(glade_ring), sum(y for _, y in glade_ring) / len(glade_ring))
    centre = (sum(x for x, _ in host_ring) / len(host_ring), sum(y for _, y in host_ring) / len(host_ring))
    # A place of the group outside the glade, between the group's middle and its vertices.
    places = [centre] + [((centre[0] + x) / 2, (centre[1] + y) / 2) for x, y in host_ring]
    in_host = next((place for place in places if inside_ring(place, host_ring) and not inside_ring(place, glade_ring)),
                   None)
    if in_host is None:
        fail("no place of the group %s outside its glade" % saved.groups[host][0])
    kib.look_at((middle[0] + in_host[0]) / 2, (middle[1] + in_host[1]) / 2, scale=3000)
    kib.choose_tool("SELECTION", "SELECTGROUPS")
    kib.click(kib.at(*in_host))
    screen.xdotool("keydown", "shift")
    try:
        kib.click(kib.at(*middle))
    finally:
        screen.xdotool("keyup", "shift")
    picked = selection(kib)
    if len(picked) != 2:
        fail("a click and a click with Shift select %d elements, not the glade and its group: %s" % (len(picked),
                                                                                                   picked))
    borders = sorted({index for group in (host, inner) for _, used, _ in saved.groups[group][2] for index in used})
    texts = kib.command("LINES", "SELECTEDBORDERS")
    if texts != ["Hranice vybraných ploch: linií %d" % len(borders)]:
        fail("Hranice vybraných ploch of the glade and its group tells %r, not the %d borders of their outlines"
             % (texts, len(borders)))
    wanted = sorted((round(min(x for x, _ in saved.borders[index][2]), 2), round(min(y for _, y in saved.borders[
        index][2]), 2)) for index in borders)
    held = selection(kib)
    if held != wanted:
        fail("the selection holds elements whose extents begin at %s, not the borders of the glade and its group "
             "at %s" % (held, wanted))
    # Straight after, the selection holds no stand group: the borders found stay selected.
    texts = kib.command("LINES", "SELECTEDBORDERS")
    if texts != ["Hranice vybraných ploch: linií 0"] or selection(kib) != wanted:
        fail("Hranice vybraných ploch run again on its borders tells %r and leaves the selection %s, not the "
             "borders %s" % (texts, selection(kib), wanted))
    # With LIN_DET under another name, as a project from elsewhere may lack it, the refusal is all that is told,
    # with no count of borders after it, and the selection stays.
    for name, back in (("LIN_DET", "LIN_DET_JINDE"), ("LIN_DET_JINDE", "LIN_DET")):
        path = os.path.join(kib.folder, "rename_lines.ryn")
        with open(path, "w", encoding="utf-8") as script:
            script.write("l:TElement = World.ObjectModel.DATA.Layers.%s\nl.Name = \"%s\"\n" % (name, back))
        run_from_menu(kib.screen, kib.window, path)
        kib.quiet("the script that names %s %s" % (name, back))
        if back != "LIN_DET":
            texts = kib.command("LINES", "SELECTEDBORDERS")
            if texts != ["Hranice vybraných ploch: chybí vrstva LIN_DET; nic se nezměnilo."] \
                    or selection(kib) != wanted:
                fail("Hranice vybraných ploch without LIN_DET tells %r and leaves the selection %s, not the "
                     "borders %s" % (texts, selection(kib), wanted))


def check_node(kib, before):
    """A glade's corner moved: both borders that end there go with it, at both their ends, and nothing else."""
    screen = kib.screen
    found = glades(before)
    if len(found) < 2:
        fail("the sample project has %d glades whose corner only their two borders meet at" % len(found))
    corner, borders, users = found[0]
    kib.look_at(*corner)
    kib.choose_tool("NODES", "MOVENODE")
    # Picked and let go by Escape: the next click on nothing moves nothing.
    kib.click(kib.at(*corner))
    screen.press(kib.window, "Escape")
    kib.click(kib.at(corner[0] + 6, corner[1] + 6))
    # Picked, and put down two metres up and two to the right.
    target = kib.at(corner[0] + 2, corner[1] + 2)
    kib.click(kib.at(*corner))
    kib.click(target)
    after = kib.saved()
    if len(after.borders) != len(before.borders) or len(after.groups) != len(before.groups):
        fail("moving a node left %d borders and %d groups of %d and %d" % (
            len(after.borders), len(after.groups), len(before.borders), len(before.groups)))
    moved = after.borders[borders[0]][2][0]
    want = kib.place(target)
    if math.hypot(moved[0] - want[0], moved[1] - want[1]) > kib.metres():
        fail("the node at %s is moved to %s, not to the clicked place %.2f, %.2f" % (corner, moved, *want))
    for index, (old, new) in enumerate(zip(before.borders, after.borders)):
        expected = old
        if index in borders:
            points = [moved if point == corner else point for point in old[2]]
            expected = (old[0], old[1], points)
        if new != expected:
            fail("moving the node at %s left the border %d as %s, not as %s" % (corner, index, new[2], expected[2]))
    changes = []
    for index, (old, new) in enumerate(zip(before.groups, after.groups)):
        if old[0] != new[0]:
            fail("moving a node renamed the group %s to %s" % (old[0], new[0]))
        if abs(new[1] - old[1]) > 1e-6:
            changes.append((index, new[1] - old[1]))
    if sorted(index for index, _ in changes) != sorted(users) or abs(sum(d for _, d in changes)) > 1e-6:
        fail("moving the glade's corner changed the areas of the groups %s, not of the glade and its group by as "
             "much as each other" % changes)
    for index in users:
        for ring, _, values in after.groups[index][2]:
            xs, ys = [x for x, _ in ring], [y for _, y in ring]
            stored = (values.get("MinX"), values.get("MinY"), values.get("Width"), values.get("Height"))
            fitted = (min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys))
            if any(v is None or abs(v - f) > 1e-6 for v, f in zip(stored, fitted)):
                fail("the group %s keeps the extent %s, not that of its moved outline %s" % (
                    after.groups[index][0], stored, fitted))
    return after, found[1]


def check_division(kib, before, glade):
    """A glade's border split at the vertex next to the click, into two borders of its kind meeting there."""
    screen = kib.screen
    corner, borders, users = glade
    ring = before.borders[borders[0]][2]
    kib.look_at(*ring[2])
    kib.choose_tool("NODES", "DIVIDELINE")
    halfway = ((ring[0][0] + ring[1][0]) / 2, (ring[0][1] + ring[1][1]) / 2)
    # Picked and let go, by Escape and by the right button.
    for let_go in ("Escape", 3):
        kib.click(kib.at(*halfway))
        if let_go == "Escape":
            screen.press(kib.window, "Escape")
        else:
            kib.click(kib.at(*halfway), button=3)
    kib.choose_tool("NODES", "MOVENODE")
    kib.choose_tool("NODES", "DIVIDELINE")
    kib.click(kib.at(*halfway))
    near = ring[2]
    kib.click(kib.at(near[0] + 0.5, near[1] + 0.5))
    after = kib.saved()
    if len(after.borders) != len(before.borders) + 1:
        fail("dividing a border left %d borders where there were %d" % (len(after.borders), len(before.borders)))
    # The glade's border and the border of its hole lie on each other: either may be the one picked.
    def counted(borders):
        return collections.Counter((class_name, kind, tuple(points)) for class_name, kind, points in borders)
    new = [(c, k, list(p)) for (c, k, p) in (counted(after.borders) - counted(before.borders)).elements()]
    gone = [(c, k, list(p)) for (c, k, p) in (counted(before.borders) - counted(after.borders)).elements()]
    if len(gone) != 1 or gone[0][2] not in (ring, ring[::-1]) or sorted(line[2] for line in new) != sorted(
            [gone[0][2][:3], gone[0][2][2:]]):
        fail("dividing the glade's border %s at %s made the borders %s of %s" % (
            ring, near, [line[2] for line in new], [line[2] for line in gone]))
    if any(line[:2] != gone[0][:2] for line in new):
        fail("the divided border's parts are %s, not of its kind %s" % ([line[:2] for line in new], gone[0][:2]))
    if [(g[0], round(g[1], 6)) for g in after.groups] != [(g[0], round(g[1], 6)) for g in before.groups]:
        fail("dividing a border changed the areas of the stand groups")
    for index in users:
        rings = sorted(sorted(ring) for ring, _, _ in after.groups[index][2])
        if rings != sorted(sorted(ring) for ring, _, _ in before.groups[index][2]):
            fail("the group %s has other outlines once its border is divided" % after.groups[index][0])
    return after


def half_loops(saved):
    """The half-loops of PNT_SLU, as their Presnost (10 the first of a pair, 11 the second) and their place."""
    return [(values.get("Presnost"), place) for values, place in saved.points("PNT_SLU") if values.get("Druh") == 1002]


def ask_to_remove(kib, place, asked, key):
    """A click on the half-loop at the place: the tool asks whether to remove what it found, answered by the key."""
    kib.look_at(*place)
    kib.click(kib.at(*place))
    box = kib.question()
    text = said(kib.screen.box_text(box)).strip()
    if text != asked:
        fail("a click on the half-loop at %.2f, %.2f asks %r, not %r" % (*place, text, asked))
    kib.answer(box, key)


def check_half_loops(kib, before):
    """A pair of half-loops across a stand group, from a border to one far across: two points on the borders where
    clicked, the first and the second of the pair. A click on either asks whether to remove both, and Ne keeps
    them, Ano removes them; the planted half-loop without its pair is asked about as one."""
    screen = kib.screen
    lone = half_loops(before)
    if [code for code, _ in lone] != [10]:
        fail("the planted copy holds the half-loops %s, not one without its pair" % lone)
    # A group of one outline without holes, whose middle lies off its border by more than the tool snaps within.
    group = next((index for index, (_, _, outlines) in enumerate(before.groups) if len(outlines) == 1 and
                  clearance(outlines[0][0]) > 15), None)
    if group is None:
        fail("the sample has no group wide enough for half-loops across it")
    ring = before.groups[group][2][0][0]
    first = ((ring[0][0] + ring[1][0]) / 2, (ring[0][1] + ring[1][1]) / 2)
    # The tool snaps within ten metres: the other end is on the border farthest across.
    far = max(range(len(ring)), key=lambda i: math.hypot(ring[i][0] - first[0], ring[i][1] - first[1]))
    other = ring[(far + 1) % len(ring)]
    second = ((ring[far][0] + other[0]) / 2, (ring[far][1] + other[1]) / 2)
    middle = ((first[0] + second[0]) / 2, (first[1] + second[1]) / 2)
    inner = centre(ring)
    kib.look_at(*middle)
    kib.choose_tool("LINES", "HALFLOOPS")
    kib.click(kib.at(*first))
    # The pointer goes by the group's middle, off its borders, to the other one.
    screen.xdotool("mousemove", *map(str, kib.at(*inner)))
    screen.at_rest()
    kib.click(kib.at(*second))
    after = kib.saved()
    pair = half_loops(after)[1:]
    if [code for code, _ in pair] != [10, 11]:
        fail("a pair of half-loops across a group left the half-loops %s" % half_loops(after))
    for (_, place), clicked in zip(pair, (first, second)):
        if math.hypot(place[0] - clicked[0], place[1] - clicked[1]) > 2 * kib.metres():
            fail("the half-loops are saved at %s, not at the clicked places %s" % ([p for _, p in pair],
                                                                                  (first, second)))
    if after.borders != before.borders:
        fail("placing half-loops changed the borders")

    both = "Byly nalezeny oba body - Opravdu je chcete zrušit?"
    ask_to_remove(kib, pair[1][1], both, "alt+n")
    if half_loops(kib.saved_unchanged(after)) != half_loops(after):
        fail("Ne to removing the pair of half-loops changed them")
    ask_to_remove(kib, pair[0][1], both, "alt+a")
    after = kib.saved()
    if half_loops(after) != lone:
        fail("Ano to removing the pair of half-loops leaves the half-loops %s, not the planted one alone %s" % (
            half_loops(after), lone))
    one = "Byl nalezen pouze jeden bod  - Opravdu je chcete zrušit?"
    ask_to_remove(kib, lone[0][1], one, "alt+n")
    ask_to_remove(kib, lone[0][1], one, "alt+a")
    after = kib.saved()
    if half_loops(after):
        fail("Ano to removing the half-loop without its pair leaves the half-loops %s" % half_loops(after))
    return after


def zip_pattern(saved, glade):
    """A line beside the east border of the glade, as the pattern of its stretch between the border's second and
    third vertices: its second and fourth vertices a metre east of them, its third three metres east of the
    stretch's middle, and its ends beyond."""
    ring = saved.borders[glade[1][0]][2]
    (x1, y1), (x2, y2) = ring[1], ring[2]
    middle = ((x1 + x2) / 2 + 3, (y1 + y2) / 2)
    return [(x1 + 1, y1 - 5), (x1 + 1, y1), middle, (x2 + 1, y2), (x2 + 1, y2 + 5)]


def plant_pattern(kib, pattern):
    path = os.path.join(kib.folder, "plant_pattern.ryn")
    with open(path, "w", encoding="utf-8") as script:
        script.write(PATTERN % "\n".join('pattern.Geometry.AddXY("%r", "%r")' % point for point in pattern))
    kib.plant(path)


def check_zip(kib, before, glade, pattern):
    """"Sešít hranici": the glade's east border, from its second vertex to its third, takes the pattern's vertices
    from its second to its fourth; the right button first lets go what was picked."""
    ring = before.borders[glade[1][0]][2]
    kib.look_at(*pattern[2])
    kib.choose_tool("LINES", "ZIPBORDER")
    clicks = [ring[1], pattern[1], ring[2], pattern[3]]
    for place in clicks[:2]:
        kib.click(kib.at(*place))
    kib.click(kib.at(*pattern[2]), button=3)
    for place in clicks:
        kib.click(kib.at(*place))
    # The fifth click confirms.
    kib.click(kib.at(*pattern[2]))
    after = kib.saved()
    zipped = [ring[0]] + pattern[1:4] + ring[3:]
    changed = [index for index, (old, new) in enumerate(zip(before.borders, after.borders)) if old != new]
    if len(after.borders) != len(before.borders) or len(changed) != 1 or changed[0] not in glade[1] or (
            after.borders[changed[0]][2] != zipped):
        fail("zipping the glade's border %s to the pattern %s changed the borders %s into %s, not one of the "
             "glade's into %s" % (ring, pattern, changed, [after.borders[i][2] for i in changed], zipped))
    for index, (old, new) in enumerate(zip(before.groups, after.groups)):
        uses = any(changed[0] in used for _, used, _ in new[2])
        if uses and abs(abs(new[1] - old[1]) - abs(ring_area(zipped) - ring_area(ring))) > 1e-6:
            fail("the group %s, whose border is zipped, changes its area by %.3f m², not by %.3f m²" % (
                new[0], new[1] - old[1], ring_area(zipped) - ring_area(ring)))
        if not uses and new[:2] != old[:2]:
            fail("zipping a glade's border changed the group %s" % new[0])
    return after


def check_transfer(kib, before):
    """The road's kind, colour and symbol given to the line on it alone, twice over."""
    road = [values for name, values, _ in before.lines("LIN_CELDS") if name == "Silnice"]
    if len(road) != 1:
        fail("the planted copy has %d roads Silnice" % len(road))
    for run in (1, 2):
        texts = kib.command("LINES", "TRANSFERATTRIBUTES")
        if texts != ["Přenést atributy: linií 1"]:
            fail("run %d of Přenést atributy tells %r, not that it gave one line the road's attributes" % (
                run, texts))
        after = kib.saved()
        lines = {name: values for name, values, _ in after.lines("LIN_SLU")}
        wanted = {"Druh": road[0]["Druh"], "Barva": road[0]["Barva"], "Znacka": road[0]["Znacka"]}
        if {key: lines.get("Na", {}).get(key) for key in wanted} != wanted:
            fail("after run %d the line on the road is saved as %s, not with the road's %s" % (
                run, lines.get("Na"), wanted))
        if {key: lines.get("Vedle", {}).get(key) for key in wanted} != {"Druh": 1, "Barva": 1, "Znacka": 1}:
            fail("after run %d the line beside the road is saved as %s" % (run, lines.get("Vedle")))
        if after.borders != before.borders or after.lines("LIN_CELDS") != before.lines("LIN_CELDS"):
            fail("Přenést atributy changed the borders or the roads")
    return after


def inside(points, outline):
    """Whether the points lie within the extent of the outline's."""
    xs, ys = [x for x, _ in outline], [y for _, y in outline]
    return all(min(xs) - 1e-6 <= x <= max(xs) + 1e-6 and min(ys) - 1e-6 <= y <= max(ys) + 1e-6 for x, y in points)


def overlay_pieces(saved):
    """The pieces of ARE_OVR, each as the numbers of its group and its parcel in the data file, and its area."""
    pieces = []
    for piece in saved.layer("ARE_OVR"):
        class_name, values, children = saved.model.elements[piece]
        if class_name != "TOverlayGeometryElement":
            fail("the layer ARE_OVR holds a %s" % class_name)
        area, outlines = saved.enclosed(children)
        pieces.append((values.get("A1"), values.get("A2"), area, [point for ring, _, _ in outlines for point in ring]))
    return pieces


def check_overlay(kib):
    """The stand groups cut by the parcels into ARE_OVR: each piece reads its parcel and lies in it, and its group
    where it lies in one, and the pieces of a group and of a parcel add up to it; a second run straight after
    gives the same pieces in place of the first."""
    before = Saved(kib.data_file)
    groups = {number: group[:2] for number, group in zip(before.layer("ARE_DET"), before.groups)}
    parcels = {number: (before.model.elements[number][1].get("Name"), before.enclosed(before.model.elements[number][2]))
               for number in before.layer("ARE_PAR")}
    if not parcels or before.layer("ARE_OVR", made=False):
        fail("the planted copy has %d parcels and pieces of an overlay" % len(parcels))
    runs = []
    for run in (1, 2):
        texts = kib.command("LINES", "OVERLAYPARCELS")
        after = kib.saved()
        pieces = overlay_pieces(after)
        if texts != ["Překryv s parcelami: dílů %d" % len(pieces)]:
            fail("run %d of Překryv s parcelami tells %r, and the saved layer ARE_OVR holds %d pieces" % (
                run, texts, len(pieces)))
        covered, parted = {}, {}
        for group, parcel, area, points in pieces:
            # The parcels reach beyond the groups: there a piece reads its parcel alone.
            if (group is not None and group not in groups) or parcel not in parcels:
                fail("a piece of the overlay reads the group %s and the parcel %s, not a group of ARE_DET or none "
                     "and a parcel of ARE_PAR" % (group, parcel))
            if not inside(points, [point for ring, _, _ in parcels[parcel][1][1] for point in ring]):
                fail("a piece of the group %s reads the parcel %s, outside which it lies" % (
                    groups.get(group, ("none",))[0], parcels[parcel][0]))
            covered[group] = covered.get(group, 0) + area
            parted[parcel] = parted.get(parcel, 0) + area
        for group, (name, area) in groups.items():
            if abs(covered.get(group, 0) - area) > 1e-3 * area:
                fail("after run %d the pieces of the group %s add up to %.3f m², not to its %.3f m²" % (
                    run, name, covered.get(group, 0), area))
        for parcel, (name, (area, _)) in parcels.items():
            if abs(parted.get(parcel, 0) - area) > 1e-3 * area:
                fail("after run %d the pieces of the parcel %s add up to %.3f m², not to its %.3f m²" % (
                    run, name, parted.get(parcel, 0), area))
        if after.borders != before.borders or [g[:2] for g in after.groups] != [g[:2] for g in before.groups]:
            fail("Překryv s parcelami changed the borders or the stand groups")
        runs.append(sorted((group or 0, parcel, round(area, 3)) for group, parcel, area, _ in pieces))
    if runs[0] != runs[1]:
        fail("the second run of Překryv s parcelami gives other pieces than the first")

    # Under the names of the borders, lines that close no area give no piece: the run says so, and the overlay
    # of the second run stays in ARE_OVR.
    run_from_menu(kib.screen, kib.window, CLOSING_NOTHING)
    if kib.told("the script that puts open lines for the borders") != ["ASIDE"]:
        fail("the script that puts open lines for the borders did not run")
    texts = kib.command("LINES", "OVERLAYPARCELS")
    if texts != ["Překryv s parcelami: z hranic skupin a parcel nevznikl žádný díl; vrstva ARE_OVR zůstala beze "
                 "změny."]:
        fail("Překryv s parcelami over borders that close no area tells %r" % texts)
    kept = sorted((group or 0, parcel, round(area, 3)) for group, parcel, area, _ in overlay_pieces(kib.saved()))
    if kept != runs[1]:
        fail("Překryv s parcelami over borders that close no area leaves ARE_OVR %d pieces of %d" % (
            len(kept), len(runs[1])))
    run_from_menu(kib.screen, kib.window, CLOSING_NOTHING)
    if kib.told("the script that gives the borders back") != ["BACK"]:
        fail("the script that gives the borders back did not run")


def place_felling_point(kib):
    """A felling point of urgency 0 placed a little inside the map's upper left corner."""
    screen = kib.screen
    kib.choose_tool("POINTS", "HARVESTPOINT")
    kib.click((kib.origin[0] + 300, kib.origin[1] + 300))
    dialog = screen.first_box("^Nový$", "to give the unsaved felling point its urgency")
    screen.press_closing(dialog, "Return", "the felling point's window stays at Return")


def check_unsaved(kib, change):
    """A change made, and the program closed: Storno to saving keeps it running and asks no more, and Ne leaves the
    files as they were saved."""
    screen = kib.screen
    saved = project_files(kib.program, "Ukazka")
    change(kib)
    for answer in ("Escape", "alt+n"):
        screen.ask_to_close(kib.window)
        asked = kib.question()
        if "uložit" not in said(screen.box_text(asked)):
            fail("the program closed after %s asks %r" % (change.__name__, said(screen.box_text(asked))))
        kib.answer(asked, answer)
    # Storno came first, and the program went on.
    kib.answer(kib.question([asked]), "alt+a")
    kib.require_ended()
    changed = changed_files(project_files(kib.program, "Ukazka"), saved)
    if changed:
        fail("Ne to saving after %s changed the files %s" % (change.__name__, changed))


def check_empty(kib):
    """On a map without other lines and without parcels, Přenést atributy and Překryv s parcelami each tell what
    they lack and change nothing: the program is not asked to save at its end."""
    before = project_files(kib.program, "Ukazka")
    for tool, told in (("TRANSFERATTRIBUTES", "Zdrojová nebo cílová vrstva neobsahuje žádné linie - The end"),
                       ("OVERLAYPARCELS", "Překryv s parcelami:A2_Areas chybí nebo je prázdná!")):
        texts = kib.command("LINES", tool)
        if texts != [told]:
            fail("%s on a map without its layer tells %r, not %r" % (tool, texts, told))
    kib.close_unasked("the tools on a map without their layers", before)


def check_without_layers(kib):
    """On a map that lacks the layers of roads, of other lines, of loop points and of parcels, as a project from
    elsewhere may, Přenést atributy, Překryv s parcelami and Sjednotit s parcelami each tell what they lack, and
    Symboly z linií that it made no point, and they change nothing: no empty layer is made for them, so that
    Uložit Projekt then leaves the project's files as they were."""
    before = project_files(kib.program, "Ukazka")
    for tool, told in (("TRANSFERATTRIBUTES", "Zdrojová nebo cílová vrstva neobsahuje žádné linie - The end"),
                       ("OVERLAYPARCELS", "Překryv s parcelami:A2_Areas chybí nebo je prázdná!"),
                       ("SYMBOLSFROMLINES", "Symboly z linií: bodů 0")):
        texts = kib.command("LINES", tool)
        if texts != [told]:
            fail("%s on a map without its layers tells %r, not %r" % (tool, texts, told))
    # "Sjednotit s parcelami" asks for the distance first: its offer taken.
    kib.choose_tool("LINES", "SYNCPARCELS")
    asked = kib.screen.wait_for_window("^Sjednotit s parcelami$", "asking the distance of Sjednotit s parcelami")
    kib.screen.press(asked, "Return")
    texts = kib.told("Sjednotit s parcelami on a map without parcels")
    if texts != ["Sjednotit s parcelami: vrstva parcel LIN_PAR je prázdná."]:
        fail("Sjednotit s parcelami on a map without parcels tells %r" % texts)
    # Soubor, Uložit Projekt: a layer that the commands made would be written with the project.
    kib.file_command("u")
    kib.close_unasked("the commands on a map without their layers and Uložit Projekt")
    model = Saved(kib.data_file).model
    made = [name for name in ("LIN_CELDS", "LIN_SLU", "PNT_SLU", "ARE_PAR", "LIN_PAR") if model.named(name)]
    changed = changed_files(project_files(kib.program, "Ukazka"), before)
    if made or changed:
        fail("the refused commands leave the project the layers %s, and change its files %s" % (made, changed))


def run_overlay(kib):
    kib.command("LINES", "OVERLAYPARCELS")


# Where the field of the recorded area of "Nová plocha" lies from the window's corner, when the script of
# "Šrafovaná plocha" shows the fields of a harvest area.
AREA_FIELD = (140, 129)


def check_harvest_area(kib):
    """"Šrafovaná plocha" with the fields of a harvest area, as its script may show them: a recorded area that is
    no number is refused with its message and the window stays; the number typed then is the area's."""
    script = os.path.join(kib.program, "kib/Editor/50_Areas.ryn")
    with open(script, encoding="utf-8-sig") as shipped:
        text = shipped.read()
    with open(script, "w", encoding="utf-8-sig") as changed:
        changed.write(text.replace('part.Properties.SRFOnly = "True"\n', 'part.Properties.SRFOnly = "False"\n', 1))
    kib.start()
    saved = Saved(kib.data_file)
    kib.look_at(*centre(saved.groups[len(saved.groups) // 2][2][0][0]))
    kib.choose_tool("AREAS", "HATCHES")
    kib.click(kib.at(*centre(saved.groups[len(saved.groups) // 2][2][0][0])))
    screen = kib.screen
    dialog = screen.wait_for_window("^Nová plocha$", "of a new harvest area")
    left, top, _, _ = screen.geometry(dialog)
    screen.click(left + AREA_FIELD[0], top + AREA_FIELD[1])
    screen.fill(dialog, "2,5a", replace_all=True)
    screen.press(dialog, "alt+o")
    texts = kib.told("OK with a recorded area that is no number")
    if texts != ["Výměra musí být číslo."] or dialog not in screen.windows("."):
        fail("OK with the recorded area 2,5a tells %s, and the window %s" % (
            texts, "stays" if dialog in screen.windows(".") else "closes"))
    screen.fill(dialog, "2,5", replace_all=True)
    screen.press_closing(dialog, "alt+o", "the window of the harvest area stays at OK")
    model = kib.saved().model

    def areas_under(number):
        kind, values, children = model.elements[number]
        found = [values["FixedArea"]] if "FixedArea" in values else []
        return found + [area for child in children for area in areas_under(child)]
    made = [areas_under(number) for number, (kind, _, _) in model.elements.items() if kind == "TTEZPlocha"]
    if made != [[2.5]]:
        fail("the harvest area whose recorded area was typed as 2,5 after 2,5a was refused is saved as %s" % made)


def main():
    folder = tempfile.mkdtemp(prefix="kib-linetools-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    programs = []
    program = program_maker(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER, programs, Program)
    try:
        kib = program("tools")
        kib.plant(os.path.join(DATA, "plant_roads.ryn"))
        found = glades(Saved(kib.data_file))
        if len(found) < 5:
            fail("the sample project has %d glades whose corner only their two borders meet at" % len(found))
        pattern = zip_pattern(Saved(kib.data_file), found[4])
        plant_pattern(kib, pattern)
        kib.start()
        saved = check_felling_point(kib)
        saved = check_zip(kib, saved, found[4], pattern)
        check_selected_borders(kib, saved, glades(saved)[2])
        saved = check_half_loops(kib, saved)
        saved, glade = check_node(kib, saved)
        saved = check_division(kib, saved, glade)
        check_transfer(kib, saved)
        check_unsaved(kib, place_felling_point)

        overlay = program("overlay")
        overlay.plant(os.path.join(DATA, "plant_parcels.ryn"))
        overlay.start()
        check_overlay(overlay)
        check_unsaved(overlay, run_overlay)

        empty = program("empty")
        empty.start()
        check_empty(empty)

        bare = program("bare")
        bare.plant(os.path.join(DATA, "without_used_layers.ryn"))
        bare.start()
        check_without_layers(bare)

        check_harvest_area(program("harvest"))
    finally:
        for each in programs:
            each.stop()
        end_test(screen, folder)
    print("the felling point, the zipped, moved and divided borders, the half-loops, the selected borders, the "
          "transferred attributes and the overlay are as the pointer and the keys asked, and nothing that was "
          "declined or left unsaved changed")


if __name__ == "__main__":
    main()
