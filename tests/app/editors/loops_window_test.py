#!/usr/bin/env python3
"""Loops on stand borders and roads drawn as an axis with its edges, as a planner makes them in the running
program: a copy of the sample project in a window of a real X server, its borders first made one line each by
"Přeplochovat", each tool chosen from the menu of the task Linie and used with the pointer and the keys at places of
the map, and each result judged in the data file saved after it, read from its documented form.

- "Slučka": a click on a border between two stand groups opens the loop's dialog with the mark at the foot of the
  perpendicular from the pointer; Storno and Escape leave the border as it was; OK moves the border into LIN_SLU
  with the loop mark, and once "Přeplochovat" has rebuilt the areas the two groups are one area of both their
  areas, with no area of the map lost, and its protocol tells which group merged with the other. A click on the
  loop line takes the loop back at once: the line is a border of LIN_DET again, without its mark.
- "Oprava slučky": "Pozice sl." slides the mark along the line to where the pointer is clicked, "Úhel slučky" turns
  it towards the pointer; Storno puts a turned mark back, OK keeps it.
- "Paralelní linie": an axis clicked into empty land, its dialog opened by the right button and the distance typed
  into it: the axis comes into LIN_SLU and its edges into LIN_DET, one on each side, each at the typed distance
  from the axis all along. Storno to the dialog, and Escape halfway, ask "Uložit cestu?", and Ne stores nothing;
  a road drawn straight after and ended by Escape and Ano has its edges at the distance typed before.
- "Paralela k okraji": an edge clicked and the side shown by the pointer: a new axis at the distance typed into the
  dialog into LIN_SLU and a new edge at twice it into LIN_DET on that side, the picked edge unchanged; straight
  after, the other edge and its other side at the same distance. An edge picked and let go by Escape or by Storno
  to the dialog, and a click on nothing, store nothing.
- Clicks where the tools have nothing to act on, also on a border of a map without LIN_SLU, leave the project as
  it was: the program does not ask to save it at its end. On that map "Paralelní linie" starts no road, whose axis
  would have nowhere to go: clicks draw nothing, and neither its dialog nor "Uložit cestu?" comes.
- Closed after a further loop, the program asks whether to save: Storno keeps it running, Ne leaves the project's
  files as they were saved, and opened again, Ano after a loop saves it.

Usage: loops_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import math
import os
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from line_tools_window_test import KEEP, PROGRAM_FOLDER, SCREEN, SOURCE_FOLDER, Program, Saved, unpack  # noqa: E402
from model_tools_window_test import distance_to_line  # noqa: E402
from program_window import (Screen, changed_files, end_test, fail, program_maker, project_files,  # noqa: E402
                            run_start_script, said, save_protocol)

# The symbol of the loop mark, and the line attributes of a line that does not divide a stand: five times -1.
LOOP_MARK = 1001
NOT_DIVIDING = struct.pack("<5i", -1, -1, -1, -1, -1)
# How far off the border the pointer is clicked, in metres: within the tools' five pixels at the map's scale.
OFF = 0.6
# A start script that leaves the map without its layer of loops and other lines.
WITHOUT_LOOP_LAYER = """World.MainTool.ProjectFromFile = GetAbsoluteFilePath("Projekty/Ukazka.ZPR")
World.ObjectModel.DATA.Layers.LIN_SLU.Free()
World.MainTool.SaveProject = "True"
Close()
"""
# OK of the loop's dialog, by its key: Return presses the button that has the focus, where a click on "Pozice sl."
# or "Úhel slučky" leaves it for the dialog's next showing.
OK = "alt+o"
# The distances typed into the dialogs of the road tools, in metres.
ROAD = 4
BESIDE = 2.5


def loop_lines(saved):
    """The lines of LIN_SLU, each as its line element's values, its shape's values and its vertices; without the
    numbers that tell where in the file an element was copied from."""
    def kept(values):
        return {key: value for key, value in values.items() if key != "CopiedFrom"}
    found = []
    for line in saved.layer("LIN_SLU"):
        class_name, values, shapes = saved.model.elements[line]
        for shape in shapes:
            shape_values = saved.model.elements[shape][1]
            found.append((class_name, kept(values), kept(shape_values), unpack(shape_values.get("PackedCoords", b""))))
    return found


def mark_of(line):
    """Where the loop line's mark stands and which way it faces."""
    _, _, shape, _ = line
    return shape.get("AbsRefX"), shape.get("AbsRefY"), shape.get("Angle")


def foot(point, first, second):
    """The foot of the perpendicular from the point to the segment's line."""
    (px, py), (ax, ay), (bx, by) = point, first, second
    t = ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)
    return ax + t * (bx - ax), ay + t * (by - ay)


def along(first, second, share, off):
    """The place at the share of the segment's length, `off` metres to its left."""
    dx, dy = second[0] - first[0], second[1] - first[1]
    length = math.hypot(dx, dy)
    return first[0] + share * dx - dy / length * off, first[1] + share * dy + dx / length * off


def side(point, line):
    """+1 where the point lies left of the line's nearest segment, in the line's direction, -1 right of it."""
    nearest = min(zip(line, line[1:]), key=lambda segment: distance_to_line(point, list(segment)))
    (ax, ay), (bx, by) = nearest
    return 1 if (bx - ax) * (point[1] - ay) - (by - ay) * (point[0] - ax) > 0 else -1


def at_distance(line, other, distance, what):
    """The line runs beside the other at the distance, sharp at the bends: as many vertices, in the same direction
    or in the opposite one, and each of its segments on the line parallel to the other's segment at the distance."""
    if math.dist(line[-1], other[0]) < math.dist(line[0], other[0]):
        line = line[::-1]
    if len(line) != len(other):
        fail("%s: the line %s has %d vertices, the line %s beside it %d" % (what, line, len(line), other, len(other)))
    for (a, b), (c, d) in zip(zip(line, line[1:]), zip(other, other[1:])):
        length = math.dist(c, d)
        for point in (a, b):
            found = abs((d[0] - c[0]) * (point[1] - c[1]) - (d[1] - c[1]) * (point[0] - c[0])) / length
            if abs(found - distance) > 1e-6:
                fail("%s: the vertex %s of %s lies %.6f m from the segment %s, %s of %s, not %r m" % (
                    what, point, line, found, c, d, other, distance))


class Loops(Program):
    """The program with a copy of the sample project, and the dialogs of the loop and road tools."""

    def loop_dialog(self, seen):
        """The loop's dialog: a window of the program's name, not one that was shown before, that is no menu."""
        screen = self.screen

        def shown():
            return [window for window in screen.windows("^KIB$") if window not in seen and
                    (screen.place_of(window) or (0, 0, 0, 0))[3] > 60]
        screen.wait_until(shown, "the loop's dialog does not open")
        return shown()[0]

    def loop_button(self, dialog, share):
        """A button of the loop's dialog, which stand in its lowest row; `share` of the dialog's width."""
        left, top, width, height = self.screen.geometry(dialog)
        self.screen.click(left + int(width * share), top + height - 22)
        self.screen.wait_until(lambda: dialog not in self.screen.windows("."), "the loop's dialog stays")

    def pick_for_loop(self, place):
        """A click at the place, off the line by less than the tool's tolerance: its dialog opens."""
        seen = set(self.screen.windows("."))
        pixel = self.at(*place)
        # The tool finds the line under the pointer as the pointer moves.
        self.screen.xdotool("mousemove", str(pixel[0] - 2), str(pixel[1]))
        time.sleep(0.3)
        self.click(pixel)
        return self.loop_dialog(seen)

    def move_pointer(self, place):
        pixel = self.at(*place)
        for step in (3, 2, 1, 0):
            self.screen.xdotool("mousemove", str(pixel[0] - step), str(pixel[1]))
            time.sleep(0.1)
        self.screen.wait_until(lambda: self.screen.pointer() == pixel, "the pointer does not move to %s" % (pixel,))
        return self.place(pixel)

    def road_dialog(self):
        return self.screen.wait_for_window("^Para$", "of the road's distances")

    def type_distance(self, dialog, distance, shown):
        """The distance into the dialog's field of it, which shows the distance that the tool had."""
        screen = self.screen
        left, top, width, height = screen.geometry(dialog)
        screen.click(left + int(width * 0.42), top + int(height * 0.33))
        text = screen.field_text(dialog)
        if text != shown:
            fail("the road's dialog shows the distance %r, not the tool's %r" % (text, shown))
        screen.fill(dialog, "%g" % distance, replace_all=True)

    def protocol(self, name):
        """The lines of the protocol window, saved by its button; the window is then closed, as it covers the
        map's right edge."""
        screen = self.screen
        path = save_protocol(screen, os.path.join(self.folder, name + ".txt"))
        protocol = screen.wait_for_window("^Protokol$", "of the protocol")
        screen.ask_to_close(protocol)
        screen.wait_until(lambda: not screen.windows("^Protokol$"), "the protocol window does not close")
        return open(path, encoding="cp1250").read().splitlines()

    def unchanged(self, before, what):
        """The data file as it was, after a save that the program may skip as nothing changed: a save that writes
        is given the while that it takes to begin, as long as the program works."""
        written = os.stat(self.data_file).st_mtime_ns
        self.file_command("u")
        self.screen.before_quiet(lambda: os.stat(self.data_file).st_mtime_ns != written)
        self.screen.progress_ended("the save does not end")
        after = Saved(self.data_file)
        if after.borders != before.borders or loop_lines(after) != loop_lines(before) or (
                [g[:2] for g in after.groups] != [g[:2] for g in before.groups]):
            fail("%s changed the saved map" % what)


def border_between_groups(saved):
    """A border that two stand groups share: its index, the indices of the two groups, and the longest of its
    segments, which its neighbours lie far from."""
    users = {}
    for index, (_, _, outlines) in enumerate(saved.groups):
        for _, used, _ in outlines:
            for border in used:
                users.setdefault(border, set()).add(index)
    candidates = []
    for border, groups in users.items():
        points = saved.borders[border][2]
        if len(groups) != 2 or len(points) < 2 or points[0] == points[-1]:
            continue
        segment = max(zip(points, points[1:]), key=lambda s: math.dist(*s))
        candidates.append((math.dist(*segment), border, sorted(groups), segment))
    if not candidates:
        fail("the rebuilt sample has no border between two stand groups")
    _, border, groups, segment = max(candidates)
    return border, groups, segment


def check_loop(kib, before):
    """A loop on a border between two groups: Storno and Escape leave it, OK moves it into LIN_SLU with its mark at
    the foot of the perpendicular; rebuilt, the two groups are one area."""
    screen = kib.screen
    border, (one, other), segment = border_between_groups(before)
    points = before.borders[border][2]
    kib.look_at(*along(*segment, 0.5, 0))
    kib.choose_tool("LINES", "LOOP")
    for let_go, named in (("alt+s", "Storno"), ("Escape", "Escape")):
        dialog = kib.pick_for_loop(along(*segment, 0.3, OFF))
        screen.press_closing(dialog, let_go, "the loop's dialog stays at " + named)
        kib.unchanged(before, named + " to the loop's dialog")
    clicked = along(*segment, 0.3, OFF)
    dialog = kib.pick_for_loop(clicked)
    screen.press_closing(dialog, OK, "the loop's dialog stays at OK")
    pointer = kib.place(kib.at(*clicked))
    after = kib.saved()

    lines = loop_lines(after)
    if len(after.borders) != len(before.borders) - 1 or len(lines) != 1 or lines[0][3] != points:
        fail("a loop on the border %s left %d borders of %d and the loop lines %s" % (
            points, len(after.borders), len(before.borders), [line[3] for line in lines]))
    class_name, values, _, _ = lines[0]
    if class_name != "TKavonLineElement" or values.get("Druh") != 1 or values.get("ExtraZnacka") != LOOP_MARK or (
            values.get("LineAttributes") != NOT_DIVIDING):
        fail("the loop line is saved as a %s of %s, not as a border with the loop mark %d that divides nothing" % (
            class_name, values, LOOP_MARK))
    x, y, _ = mark_of(lines[0])
    wanted = foot(pointer, *segment)
    if math.hypot(x - wanted[0], y - wanted[1]) > kib.metres():
        fail("the loop mark is saved at %s, %s, not at the foot %s of the perpendicular from the pointer" % (
            x, y, wanted))
    if after.borders != [kept for index, kept in enumerate(before.borders) if index != border]:
        fail("a loop on one border changed other borders")
    if [g[:2] for g in after.groups] != [g[:2] for g in before.groups]:
        fail("a loop changed the stand groups before the areas were rebuilt")

    kib.choose_tool("AREAS", "REBUILD")
    kib.quiet("\"Přeplochovat\" after a loop")
    kib.idle("\"Přeplochovat\" after a loop")
    told = kib.protocol("rebuild")
    rebuilt = kib.saved()
    joined = before.groups[one][1] + before.groups[other][1]
    areas = [group[1] for group in rebuilt.groups]
    if len(rebuilt.groups) != len(before.groups) or sorted((areas[one], areas[other])) != sorted(
            (0, areas[one] + areas[other])) or abs(areas[one] + areas[other] - joined) > 1e-3:
        fail("once rebuilt, the groups %s and %s of %.3f m² and %.3f m² on the sides of the loop have %s, not one "
             "area of %.3f m²" % (before.groups[one][0], before.groups[other][0], before.groups[one][1],
                                  before.groups[other][1], (areas[one], areas[other]), joined))
    emptied = before.groups[one if areas[one] == 0 else other][0]
    if told != ["Plocha splynula s jinou: " + emptied]:
        fail("the rebuild after a loop tells %r, not that the group %s merged with its neighbour" % (told, emptied))
    for index, (old, new) in enumerate(zip(before.groups, rebuilt.groups)):
        if index not in (one, other) and (old[0], round(old[1], 3)) != (new[0], round(new[1], 3)):
            fail("the rebuild after a loop changed the group %s from %.3f m² to %.3f m²" % (old[0], old[1], new[1]))
    if abs(rebuilt.total() - before.total()) > 1e-3:
        fail("once rebuilt after a loop, the groups add up to %.3f m², not to the %.3f m² before" % (
            rebuilt.total(), before.total()))
    return rebuilt, segment


def check_repair(kib, before, segment):
    """"Pozice sl." slides the mark to the clicked place; "Úhel slučky" turns it, Storno puts it back, OK keeps it."""
    screen = kib.screen
    line = loop_lines(before)[0]
    kib.choose_tool("LINES", "LOOPREPAIR")
    dialog = kib.pick_for_loop(along(*segment, 0.5, OFF))
    kib.loop_button(dialog, 0.62)
    kib.move_pointer(along(*segment, 0.6, 2 * OFF))
    pointer = kib.move_pointer(along(*segment, 0.7, OFF))
    kib.click(kib.at(*along(*segment, 0.7, OFF)))
    dialog = kib.loop_dialog(set())
    screen.press_closing(dialog, OK, "the loop's dialog stays at OK")
    after = kib.saved()
    moved = loop_lines(after)
    wanted = foot(pointer, *segment)
    if len(moved) != 1 or moved[0][3] != line[3] or moved[0][1] != line[1]:
        fail("moving the loop mark left the loop lines %s, not the loop line %s" % (moved, line))
    x, y, _ = mark_of(moved[0])
    if math.hypot(x - wanted[0], y - wanted[1]) > kib.metres():
        fail("the loop mark moved by \"Pozice sl.\" is saved at %s, %s, not at the foot %s of the perpendicular "
             "from the clicked pointer" % (x, y, wanted))

    # Turned, and Storno: the mark faces as it did. Turned again, and OK: it faces the pointer.
    for answer in ("alt+s", OK):
        dialog = kib.pick_for_loop(along(*segment, 0.5, OFF))
        kib.loop_button(dialog, 0.38)
        towards = along(*segment, 0.8, 15)
        kib.move_pointer(along(*segment, 0.8, 12))
        pointer = kib.move_pointer(towards)
        kib.click(kib.at(*towards))
        dialog = kib.loop_dialog(set())
        screen.press_closing(dialog, answer, "the loop's dialog stays at %s" % answer)
        turned = loop_lines(kib.saved())
        if answer != OK:
            if [mark_of(each) for each in turned] != [mark_of(moved[0])]:
                fail("Storno to a turned loop mark leaves it at %s, not as it was: %s" % (
                    [mark_of(each) for each in turned], mark_of(moved[0])))
            continue
        x, y, angle = mark_of(turned[0])
        wanted = math.atan2(pointer[1] - y, pointer[0] - x)
        if (x, y) != mark_of(moved[0])[:2] or abs(math.remainder(angle - wanted, 2 * math.pi)) > 0.02:
            fail("the loop mark turned by \"Úhel slučky\" is saved at %s, %s facing %.4f, not facing the pointer "
                 "at %.4f from where it stood, %s" % (x, y, angle, wanted, mark_of(moved[0])[:2]))
    return kib.saved_unchanged(after)


def check_take_back(kib, before, segment):
    """A click on the loop line with "Slučka" moves it back into LIN_DET without its mark, at once."""
    line = loop_lines(before)[0]
    kib.choose_tool("LINES", "LOOP")
    pixel = kib.at(*along(*segment, 0.4, OFF))
    kib.screen.xdotool("mousemove", str(pixel[0] - 2), str(pixel[1]))
    kib.screen.at_rest()
    kib.click(pixel)
    after = kib.saved()
    if loop_lines(after):
        fail("a click on the loop line leaves the loop lines %s" % [each[3] for each in loop_lines(after)])
    back = [border for border in after.borders if border[2] == line[3]]
    if len(after.borders) != len(before.borders) + 1 or len(back) != 1 or back[0][:2] != ("TKavonLineElement", 1):
        fail("a click on the loop line leaves %d borders of %d, %d of them the taken back %s" % (
            len(after.borders), len(before.borders), len(back), line[3]))
    values = [values for values, points in after.model.line_elements("LIN_DET") if points == line[3]][0]
    if values.get("ExtraZnacka"):
        fail("the loop taken back keeps the mark %s on its border" % values.get("ExtraZnacka"))
    return after


def empty_land(saved):
    """A place 60 m south of the map's southernmost vertex, where no line lies within 50 m."""
    vertices = [point for _, _, points in saved.borders for point in points]
    x, y = min(vertices, key=lambda point: point[1])
    return x, y - 60


def store_question(kib, key, what):
    """"Uložit cestu?", which the road's tool asks in a window named as the tool, answered by the key."""
    asked = kib.screen.wait_for_window("^Paralelní linie$", "asking whether to store the road " + what)
    text = said(kib.screen.box_text(asked)).strip()
    if text != "Uložit cestu?":
        fail("%s asks %r, not whether to store the road" % (what, text))
    kib.answer(asked, key)


def draw_road(kib, axis, ending):
    """Clicks the vertices of the axis and ends it: by the dialog of the right button, where the distance ROAD is
    typed and the dialog left by the key `ending[1]`, or by Escape. Gives the places clicked."""
    screen = kib.screen
    clicked = []
    for vertex in axis:
        kib.click(kib.at(*vertex))
        clicked.append(kib.place(kib.at(*vertex)))
        time.sleep(0.2)
    if ending[0] == "Escape":
        screen.press(kib.window, "Escape")
        return clicked
    kib.click(kib.at(*axis[-1]), button=3)
    dialog = kib.road_dialog()
    kib.type_distance(dialog, ROAD, "%g" % ending[2])
    screen.press_closing(dialog, ending[1], "the road's dialog stays at " + ending[1])
    return clicked


def judge_road(kib, before, clicked, distance, what):
    """The road saved: its axis through the clicked places in LIN_SLU, of the tool's road kind, and in LIN_DET its
    two edges, borders one on each side at the distance. Gives the saved file, the axis and the edges."""
    after = kib.saved()
    axes = [line for line in loop_lines(after) if line not in loop_lines(before)]
    new = [border for border in after.borders if border not in before.borders]
    if len(axes) != 1 or len(new) != 2 or len(after.borders) != len(before.borders) + 2:
        fail("%s leaves the new axes %s and the new borders %s" % (what, [line[3] for line in axes], new))
    _, values, _, axis = axes[0]
    if len(axis) != len(clicked) or any(math.dist(vertex, wanted) > kib.metres()
                                        for vertex, wanted in zip(axis, clicked)):
        fail("the axis of %s is saved as %s, not through the clicked places %s" % (what, axis, clicked))
    if {key: values.get(key) for key in ("Druh", "Barva", "Znacka")} != {"Druh": 12000, "Barva": 13, "Znacka": 12000}:
        fail("the axis of %s is saved as %s, not as the road of the tool's kind 12000" % (what, values))
    sides = sorted(side(edge[2][1], axis) for edge in new)
    if sides != [-1, 1] or any(edge[:2] != ("TKavonLineElement", 1) for edge in new):
        fail("the edges of %s are %s on the sides %s, not borders one on each side" % (what, new, sides))
    for edge in new:
        at_distance(edge[2], axis, distance, "an edge of " + what)
    if [g[:2] for g in after.groups] != [g[:2] for g in before.groups]:
        fail("%s off the groups changed them" % what)
    return after, axis, new


def check_road(kib, before):
    """An axis of three vertices in empty land. Storno to its dialog, and Escape halfway, ask whether to store it,
    and Ne stores nothing; drawn again and its distance typed into the dialog, its edges lie at that distance on
    both sides; one drawn straight after and ended by Escape and Ano keeps that distance."""
    x, y = empty_land(before)
    axis = [(x - 40, y), (x, y + 10), (x + 40, y)]
    kib.look_at(x, y)
    kib.choose_tool("LINES", "PARALLEL")
    draw_road(kib, axis, ("dialog", "alt+s", 3))
    store_question(kib, "alt+n", "at Storno to its dialog")
    kib.unchanged(before, "Ne to storing the road at Storno")
    draw_road(kib, axis[:2], ("Escape",))
    store_question(kib, "alt+n", "at Escape halfway")
    kib.unchanged(before, "Ne to storing the road at Escape")
    clicked = draw_road(kib, axis, ("dialog", "Return", 3))
    after, road, edges = judge_road(kib, before, clicked, ROAD, "a road of the typed distance")
    clicked = draw_road(kib, [(vertex[0], vertex[1] - 30) for vertex in axis], ("Escape",))
    store_question(kib, "alt+a", "at Escape")
    after = judge_road(kib, after, clicked, ROAD, "a second road ended by Escape and Ano")[0]
    return after, road, edges


def pick_side(kib, edge, away):
    """The edge picked at its middle, and the pointer moved off it to the side `away` (+1 left in its direction, -1
    right): the place where the pointer stands."""
    kib.click(kib.at(*along(edge[0], edge[1], 0.5, 0)))
    kib.move_pointer(along(edge[0], edge[1], 0.5, 0.8 * away))
    target = along(edge[0], edge[1], 0.5, 1.5 * away)
    kib.move_pointer(target)
    return target


def check_beside(kib, before, axis, edges):
    """From each edge of the road, away from its axis, which is the right of one in their direction and the left of
    the other: a new axis at the distance typed into the dialog and a new edge at twice it, on the pointer's side.
    An edge let go by Escape or by Storno to the dialog, and a click on nothing, store nothing."""
    screen = kib.screen
    kib.choose_tool("LINES", "PARALLELEDGE")
    first = edges[0][2]
    middle = along(first[0], first[1], 0.5, 0)
    kib.click(kib.at(*middle))
    screen.press(kib.window, "Escape")
    kib.click(kib.at(middle[0], middle[1] + 25))
    pick_side(kib, first, 1)
    kib.click(kib.at(*along(first[0], first[1], 0.5, 1.5)), button=3)
    dialog = kib.road_dialog()
    kib.type_distance(dialog, BESIDE, "3")
    screen.press_closing(dialog, "alt+s", "the road's dialog stays at Storno")
    kib.unchanged(before, "an edge let go by Escape and by Storno, and a click on nothing,")

    saved, sides = before, []
    for turn, (_, _, edge) in enumerate(edges):
        away = 1 if distance_to_line(along(edge[0], edge[1], 0.5, 1), axis) > ROAD else -1
        sides.append(away)
        target = pick_side(kib, edge, away)
        if turn == 0:
            kib.click(kib.at(*target), button=3)
            dialog = kib.road_dialog()
            kib.type_distance(dialog, BESIDE, "3")
            screen.press_closing(dialog, "Return", "the road's dialog stays at Return")
        else:
            # Straight after, a click stores at the distance typed before.
            kib.click(kib.at(*target))
        after = kib.saved()
        axes = [line for line in loop_lines(after) if line not in loop_lines(saved)]
        new = [border for border in after.borders if border not in saved.borders]
        if len(axes) != 1 or len(new) != 1 or len(after.borders) != len(saved.borders) + 1 or (
                not all(border in after.borders for border in saved.borders)):
            fail("a road beside the edge %s leaves the new axes %s and the new borders %s" % (
                edge, [line[3] for line in axes], new))
        if axes[0][1].get("Druh") != 12000 or new[0][:2] != ("TKavonLineElement", 1):
            fail("the road beside an edge has the axis %s and the edge %s, not a road of kind 12000 and a border" % (
                axes[0][1], new[0][:2]))
        at_distance(axes[0][3], edge, BESIDE, "the axis beside an edge")
        at_distance(new[0][2], edge, 2 * BESIDE, "the edge beside an edge")
        for line in (axes[0][3], new[0][2]):
            if side(line[1], edge) != away:
                fail("the road beside the edge %s lies on its side %d, not on the pointer's %d" % (
                    edge, side(line[1], edge), away))
        saved = after
    if sorted(sides) != [-1, 1]:
        fail("the road's edges run against each other: the tool is used on the sides %s of them" % sides)
    return saved


def close_after_loop(kib, segment, answers):
    """A loop made on the border, and the program closed: the question whether to save the project is answered by
    each key in turn, and the one after a last Ano or Ne, whether to end the program, by Ano."""
    screen = kib.screen
    kib.look_at(*along(*segment, 0.5, 0))
    kib.choose_tool("LINES", "LOOP")
    dialog = kib.pick_for_loop(along(*segment, 0.3, OFF))
    screen.press_closing(dialog, OK, "the loop's dialog stays at OK")
    for key in answers:
        screen.ask_to_close(kib.window)
        asked = kib.question()
        if "uložit" not in said(screen.box_text(asked)):
            fail("the program closed after a loop asks %r" % said(screen.box_text(asked)))
        kib.answer(asked, key)
        if key == "Escape":
            kib.idle("Storno to saving the loop", quiet_for=0.5)
            kib.require_running("after Storno to saving the loop")
    kib.answer(kib.question(), "alt+a")
    kib.require_ended()


def check_unsaved(kib, segment):
    """A loop made, and the program closed: Storno keeps it running, Ne leaves the files as they were saved; opened
    again, a loop made and Ano saves it."""
    saved = project_files(kib.program, "Ukazka")
    before = Saved(kib.data_file)
    close_after_loop(kib, segment, ("Escape", "alt+n"))
    changed = changed_files(project_files(kib.program, "Ukazka"), saved)
    if changed:
        fail("Ne to saving after a loop changed the files %s" % changed)
    kib.start()
    close_after_loop(kib, segment, ("alt+a",))
    looped = [points for _, _, points in before.borders if distance_to_line(along(*segment, 0.5, 0), points) < 1e-6]
    lines = [line[3] for line in loop_lines(Saved(kib.data_file))]
    if len(looped) != 1 or lines != [line[3] for line in loop_lines(before)] + looped:
        fail("Ano to saving after a loop on the border %s leaves the loop lines %s" % (looped, lines))


def drop_loop_layer(kib):
    """The copy's map without its layer LIN_SLU, saved by a start script."""
    path = os.path.join(kib.folder, "drop_loop_layer.ryn")
    with open(path, "w", encoding="utf-8") as script:
        script.write(WITHOUT_LOOP_LAYER)
    dropped = run_start_script(kib.program, path, SOURCE_FOLDER, kib.environment)
    if dropped.returncode != 0 or Saved(kib.data_file).model.named("LIN_SLU"):
        fail("the layer LIN_SLU was not dropped: %s" % dropped.stderr)


def check_no_road_started(kib, land, border):
    """"Paralelní linie" on a map without LIN_SLU: a road's vertices clicked and ended by Escape, and again by the
    right button, bring neither the question whether to store it nor its dialog. "Paralela k okraji" on a border of
    that map, its side shown and clicked, stores no edge without its axis: the program's close asks nothing about
    saving (checked by the caller)."""
    x, y = land
    kib.choose_tool("LINES", "PARALLEL")
    for ending in ("Escape", "the right button"):
        for vertex in ((x - 40, y), (x, y + 10), (x + 40, y)):
            kib.click(kib.at(*vertex))
            time.sleep(0.2)
        if ending == "Escape":
            kib.screen.press(kib.window, "Escape")
        else:
            kib.click(kib.at(x + 40, y), button=3)
        shown = kib.screen.next_box("^(Para|Paralelní linie)$")
        if shown:
            fail("a road drawn on a map without LIN_SLU and ended by %s is taken on: its tool opens the window %r" % (
                ending, kib.screen.xdotool("getwindowname", shown).strip()))
    kib.look_at(*along(*border, 0.5, 0))
    kib.choose_tool("LINES", "PARALLELEDGE")
    kib.click(kib.at(*pick_side(kib, border, 1)))


def check_nothing_to_act_on(kib, loop_layer):
    """"Oprava slučky" and "Slučka" on a border, which carries no loop, and on a map without LIN_SLU cannot take
    one, and "Slučka" and "Paralela k okraji" on empty land change nothing; the program asks nothing about saving at
    its end."""
    before = project_files(kib.program, "Ukazka")
    saved = Saved(kib.data_file)
    points = saved.borders[0][2]
    segment = max(zip(points, points[1:]), key=lambda s: math.dist(*s))
    kib.look_at(*along(*segment, 0.5, 0))
    for tool in ("LOOPREPAIR",) if loop_layer else ("LOOPREPAIR", "LOOP"):
        kib.choose_tool("LINES", tool)
        pixel = kib.at(*along(*segment, 0.5, OFF))
        kib.screen.xdotool("mousemove", str(pixel[0] - 2), str(pixel[1]))
        kib.screen.at_rest()
        kib.click(pixel)
    land = empty_land(saved)
    kib.look_at(*land)
    for tool in ("LOOP", "PARALLELEDGE"):
        kib.choose_tool("LINES", tool)
        kib.click(kib.at(*land))
    if not loop_layer:
        check_no_road_started(kib, land, segment)
    kib.quiet("clicks where the tools have nothing to act on")
    if any((kib.screen.place_of(window) or (0, 0, 0, 0))[3] > 60 for window in kib.screen.windows("^KIB$")):
        fail("a click where the tools have nothing to act on opens a dialog")
    kib.close_unasked("clicks where the tools have nothing to act on")
    if changed_files(project_files(kib.program, "Ukazka"), before):
        fail("clicks where the tools have nothing to act on changed the files")


def main():
    folder = tempfile.mkdtemp(prefix="kib-loops-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    programs = []
    program = program_maker(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER, programs, Loops)
    try:
        kib = program("loops")
        kib.start()
        kib.choose_tool("AREAS", "REBUILD")
        kib.quiet("\"Přeplochovat\"")
        kib.idle("\"Přeplochovat\"")
        saved = kib.saved()
        if loop_lines(saved):
            fail("the sample project has lines of its own in LIN_SLU")
        saved, segment = check_loop(kib, saved)
        saved = check_repair(kib, saved, segment)
        saved = check_take_back(kib, saved, segment)
        saved, axis, edges = check_road(kib, saved)
        check_beside(kib, saved, axis, edges)
        check_unsaved(kib, segment)

        idle = program("idle")
        idle.start()
        check_nothing_to_act_on(idle, True)
        bare = program("bare")
        drop_loop_layer(bare)
        bare.start()
        check_nothing_to_act_on(bare, False)
    finally:
        for each in programs:
            each.stop()
        end_test(screen, folder)
    print("the loops are made, moved, turned and taken back, the groups on their sides joined, the roads' axes and "
          "edges lie at the distances typed, and nothing declined or left unsaved changed")


if __name__ == "__main__":
    main()
