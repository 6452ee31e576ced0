#!/usr/bin/env python3
"""The border editors of the task Linie as a planner uses them: copies of the sample project in a window of a real
X server, each tool chosen from the menu of its task and used with the pointer and the keys at places of the map,
and each result judged in the data file saved after it, read from its documented form. The sample's borders are
rings, one round each stand group, so that every border between two groups is there twice.

- "Nová hranice": a border begun and left by Escape asks "Uložit změny linie?"; Storno goes on with it, Ne drops
  it, and nothing is saved. A border drawn across a group from one of its borders to the far one, ended by the
  right button and "Ukončit linii", and straight after a second one across another group ended by Ctrl+Enter, each
  lie in LIN_DET with the clicked vertices, their ends snapped onto the ring that they start and end on; the rings
  that they meet are cut there and are otherwise as they were, every other border is kept, and no group changes.
  "Přeplochovat" then leaves each crossed group one of its two parts, the other one empty, also on the map, and
  every other group as it was.
- "Upravit hranici": a click where no border lies picks nothing. A border between two groups picked and a vertex
  dragged aside: Escape asks, Storno goes on, Ne puts it back, Ano keeps it. The vertex is saved where it was
  dropped, no other border changes, and the two groups that the border parts change their areas by as much as
  each other. A vertex removed by Delete and one added by a drag from a segment, ended by Ctrl+Enter, are saved.
- "Upravit linii" on a copy with the lines of data/plant_roads.ryn: a vertex added to one line is saved, and that
  line keeps its name, kind, colour and symbol; nothing else changes. A line picked by the right button shows its
  dialog with its kind, which the tool's list lacks, and "Ukončit linii" and Storno each leave it as it was.
- Closed with a border under edit: "Uložit změny linie?" comes first and its Storno keeps the program and the edit;
  then Ano to it and Ne to saving the project end the program and leave the files as they were saved.
- On a copy rebuilt by "Přeplochovat", a border between two groups with a short segment, which "Krátké úseky"
  marks, deleted by Ctrl+Delete in "Upravit hranici": the mark goes, and "Opravit vše" repairs nothing and tells
  the error gone.
- On the sample without other lines, a click of "Upravit linii" picks nothing and the project is not changed.
- With "Upravit hranici" chosen, a script run by Ctrl+X takes every border out of LIN_DET: a click on a border
  then picks nothing, and the project saved after Escape has no border in LIN_DET.
- With "Upravit hranici" chosen, a script run by Ctrl+X loads the data again from the file: the tool chosen again
  from the task's menu picks a border of the data read, and the vertex dragged and kept by Ano is saved where it
  was dropped.

Usage: border_editors_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import collections
import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from line_tools_window_test import Program, Saved, centre, clearance, inside_ring  # noqa: E402
from model_tools_window_test import distance_to_line, distance_to_segment, ring_area  # noqa: E402
from program_window import (Screen, changed_files, command_line, end_test, fail, number,  # noqa: E402
                            program_maker, project_files, red_marks, run_from_menu, said)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1200)
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
# A scale at which a stand group, some 150 m across, is in sight whole: some 0.8 m to a pixel.
GROUP_SCALE = 3000
# A scale at which the tools' tolerance of five pixels takes in nothing but what is clicked: some 0.26 m a pixel.
NEAR_SCALE = 1000
# Coordinates that agree to this are the same vertex.
SAME = 1e-6
QUESTION = "Uložit změny linie?"
# After Přeplochovat, a vertex of a border between two groups put 0.3 m from the vertex before it: a short segment
# for "Krátké úseky". The script tells a place in the middle of a later stretch of that border.
SHORTEN_SHARED = """CALL(KIB\\Etc\\Editor\\RebuildAreas.ryn)
lines:TElement = World.ObjectModel.DATA.Layers.LIN_DET.VAR
border:TElement
FOR element IN lines
  IF border = NIL THEN
    IF element.Geometry.VertexCount > 6 THEN
      border = element
    END
  END
END
x0:FLOAT = "0"
y0:FLOAT = "0"
k:INTEGER = "0"
FOR corner IN border.Geometry
  IF k = 0 THEN
    x0 = corner.X
    y0 = corner.Y
  END
  IF k = 1 THEN
    corner.X = {x0 + 0.3}
    corner.Y = y0
  END
  IF k = 4 THEN
    x0 = corner.X
    y0 = corner.Y
  END
  IF k = 5 THEN
    InformUser(Cat("BORDER ", {(x0 + corner.X) / 2}, " ", {(y0 + corner.Y) / 2}))
  END
  k = {k + 1}
END
"""
# Takes every border out of LIN_DET, which the stand groups keep as their outlines, and tells a place on one.
TAKE_OUT = """lines:TElement = World.ObjectModel.DATA.Layers.LIN_DET.VAR
border:TElement
FOR element IN lines
  IF border = NIL THEN
    border = element
  END
END
x0:FLOAT = "0"
y0:FLOAT = "0"
k:INTEGER = "0"
FOR corner IN border.Geometry
  IF k = 0 THEN
    x0 = corner.X
    y0 = corner.Y
  END
  IF k = 1 THEN
    InformUser(Cat("BORDER ", {(x0 + corner.X) / 2}, " ", {(y0 + corner.Y) / 2}))
  END
  k = {k + 1}
END
taken:TElement = Create(TQuickEntity, Taken)
taken.AddAllFrom = lines
lines.RemoveAllFrom = taken
taken.ClearIt = "True"
taken.Free()
"""
# Loads the project's data again from its file and tells when it has.
LOAD_AGAIN = """World.MainTool.ReloadProjectDATA = "True"
InformUser("LOADED")
"""
# What "Opravit vše" tells once the border whose error "Krátké úseky" listed is deleted.
NONE_REPAIRED_AND_GONE = "Opraveno chyb: 0, zrušeno chyb smazaných nebo změněných prvků: 1"
# What the map shows where no area lies.
EMPTY = (255, 255, 255)


def segments(points):
    """The stretches of a line, each without its direction, its ends to a micrometre."""
    rounded = [(round(x, 6), round(y, 6)) for x, y in points]
    return [frozenset(pair) for pair in zip(rounded, rounded[1:])]


def cut_at(points, places):
    """The line's stretches, each that passes through one of the places cut in two there."""
    cut = [points[0]]
    for a, b in zip(points, points[1:]):
        for place in places:
            if (distance_to_segment(place, a, b) < SAME and math.dist(place, a) > SAME
                    and math.dist(place, b) > SAME):
                cut.append(place)
        cut.append(b)
    return segments(cut)


def counted(borders):
    return collections.Counter((class_name, kind, tuple(points)) for class_name, kind, points in borders)


def group_areas(saved):
    return [(name, round(area, 3)) for name, area, _ in saved.groups]


class Borders(Program):
    """The program with a copy of the sample project, and the questions of its line editors."""

    def line_question(self, tool):
        """"Uložit změny linie?", which a line editor asks in a window named as the tool."""
        window = self.screen.wait_for_window("^%s$" % tool, "asking whether to store the line under edit")
        text = said(self.screen.box_text(window)).strip()
        if text != QUESTION:
            fail("%s asks %r, not %r" % (tool, text, QUESTION))
        return window

    def no_window(self, tool, what):
        """Neither a question nor a dialog comes before the program has been at rest for a while: the tool had
        nothing to act on."""
        if self.screen.before_quiet(lambda: self.screen.windows("^(%s|Nová linie|Stará linie|Potvrzení)$" % tool),
                                    quiet=1.5):
            fail("%s shows a window" % what)
        self.require_running("after " + what)

    def colours(self, places):
        """The colours that the map shows at the places once its drawing has ended."""
        left, top = self.origin
        self.screen.settled(left, top, *self.page, what="the map does not stop changing")
        pixel = self.screen.shot(left, top, *self.page)
        return [pixel(*self.at(*place)) for place in places]

    def clicks(self, places):
        """Each click taken before the next: the program is at rest after it."""
        for place in places:
            self.click(self.at(*place))
            self.screen.at_rest()


def across(ring):
    """A border across the ring: from the middle of its first stretch by the middle of its vertices to the middle
    of the stretch halfway round, given as those places and the indices of the two stretches."""
    half = len(ring) // 2
    first = ((ring[0][0] + ring[1][0]) / 2, (ring[0][1] + ring[1][1]) / 2)
    last = ((ring[half][0] + ring[half + 1][0]) / 2, (ring[half][1] + ring[half + 1][1]) / 2)
    return [first, centre(ring), last], (0, half)


def parts(ring, drawn, stretches):
    """The two rings into which the border `drawn`, from the first stretch of the ring to the other, parts it."""
    start, end = stretches
    inner = drawn[1:-1]
    one = [drawn[0]] + ring[start + 1:end + 1] + [drawn[-1]] + inner[::-1]
    other = [drawn[-1]] + ring[end + 1:] + ring[:start + 1] + [drawn[0]] + inner
    return one, other


def inner_places(ring, margin=8, step=5):
    """Places inside the ring, `step` metres apart, each further than `margin` metres from it."""
    xs, ys = [x for x, _ in ring], [y for _, y in ring]
    places = []
    for column in range(int((max(xs) - min(xs)) / step)):
        for row in range(int((max(ys) - min(ys)) / step)):
            place = (min(xs) + column * step, min(ys) + row * step)
            if inside_ring(place, ring) and min(
                    distance_to_segment(place, a, b) for a, b in zip(ring, ring[1:] + ring[:1])) > margin:
                places.append(place)
    return places


def wide_groups(saved, count):
    """Groups of one outline without holes, whose middle lies far off their border, far apart."""
    found = []
    for index, (_, _, outlines) in enumerate(saved.groups):
        if len(outlines) != 1 or clearance(outlines[0][0]) < 45:
            continue
        middle = centre(outlines[0][0])
        if all(math.dist(middle, centre(saved.groups[other][2][0][0])) > 600 for other in found):
            found.append(index)
        if len(found) == count:
            return found
    fail("the sample has %d wide groups far apart, not %d" % (len(found), count))


def check_new_borders(kib, before):
    """Two borders drawn across two groups, one declined first; then the areas rebuilt."""
    screen = kib.screen
    groups = wide_groups(before, 2)
    rings = [before.groups[group][2][0][0] for group in groups]
    planned = [across(ring) for ring in rings]

    kib.look_at(*centre(rings[0]), scale=GROUP_SCALE)
    kib.choose_tool("LINES", "DRAWBORDER")
    unsaved = project_files(kib.program, "Ukazka")
    # Begun and left: Storno goes on with it, Ne drops it.
    kib.clicks(planned[0][0][:2])
    screen.press(kib.window, "Escape")
    kib.answer(kib.line_question("Nová hranice"), "alt+s")
    screen.press(kib.window, "Escape")
    kib.answer(kib.line_question("Nová hranice"), "alt+n")
    kib.save()
    if Saved(kib.data_file).borders != before.borders:
        fail("a border begun and declined by Ne is saved")

    # Ended by the right button and "Ukončit linii", the dialog's default.
    kib.clicks(planned[0][0])
    kib.click(kib.at(*planned[0][0][-1]), button=3)
    dialog = screen.first_box("^Nová linie$", "of the drawn border")
    screen.press_closing(dialog, "Return", "the border's dialog stays at Return",
                         closed=lambda: not screen.windows("^Nová linie$"))
    # Straight after, a second one across another group, ended by Ctrl+Enter.
    kib.look_at(*centre(rings[1]), scale=GROUP_SCALE)
    kib.choose_tool("LINES", "DRAWBORDER")
    kib.clicks(planned[1][0])
    screen.press(kib.window, "ctrl+Return")
    drawn_saved = kib.saved()
    if not changed_files(project_files(kib.program, "Ukazka"), unsaved):
        fail("the two borders drawn change no file at the save")

    new = [line for line in (counted(drawn_saved.borders) - counted(before.borders)).elements()]
    gone = [line for line in (counted(before.borders) - counted(drawn_saved.borders)).elements()]
    drawn = []
    for (places, _), ring in zip(planned, rings):
        found = [line for line in new if len(line[2]) == len(places) and all(
            math.dist(vertex, place) < 1.5 * kib.metres() for vertex, place in zip(line[2], places))]
        if len(found) != 1:
            fail("LIN_DET holds %d borders of %d vertices at the clicked places %s; new are %s" % (
                len(found), len(places), places, [line[2] for line in new]))
        class_name, kind, points = found[0]
        if kind != 1:
            fail("the drawn border is saved of the kind %s, not of a stand group's border 1" % kind)
        for end in (points[0], points[-1]):
            if min(distance_to_segment(end, a, b) for a, b in zip(ring, ring[1:] + ring[:1])) > SAME:
                fail("the drawn border ends at %s, not on the group's border it was clicked on" % (end,))
        drawn.append(list(points))
        new.remove(found[0])
    # The rings that the borders meet are cut where they meet them, and stay as they were; no other border changes.
    ends = [point for points in drawn for point in (points[0], points[-1])]
    if sorted(sorted(segment) for line in gone for segment in cut_at(list(line[2]), ends)) != sorted(
            sorted(segment) for line in new for segment in segments(list(line[2]))):
        fail("drawing two borders made of the borders %s the borders %s" % (
            [line[2] for line in gone], [line[2] for line in new]))
    if len(gone) > 4 or any(line[:2] != ("TKavonLineElement", 1) for line in new):
        fail("drawing two borders cut %d borders into %s" % (len(gone), [line[:2] for line in new]))
    if group_areas(drawn_saved) != group_areas(before):
        fail("drawing borders changed the stand groups before their areas were rebuilt")

    # Přeplochovat: each crossed group keeps one part, the other is left empty, also on the map.
    kib.look_at(*centre(rings[0]), scale=GROUP_SCALE)
    first_parts = [inner_places(part) for part in parts(rings[0], drawn[0], planned[0][1])]
    shown = [kib.colours(places) for places in first_parts]
    kib.choose_tool("AREAS", "REBUILD")
    kib.idle("Přeplochovat")
    rebuilt = kib.saved()
    kept = dict(zip(groups, zip(rings, drawn, (stretches for _, stretches in planned))))
    lost = 0.0
    for index, (old, new) in enumerate(zip(before.groups, rebuilt.groups)):
        if old[0] != new[0]:
            fail("Přeplochovat renamed the group %s to %s" % (old[0], new[0]))
        if index not in kept:
            if abs(new[1] - old[1]) > 1e-3:
                fail("Přeplochovat changed the area of the group %s, which no border crosses, from %.3f to %.3f m²"
                     % (old[0], old[1], new[1]))
            continue
        areas = [ring_area(part) for part in parts(*kept[index])]
        if abs(sum(areas) - old[1]) > 1e-3:
            fail("the drawn border parts the group %s into %s m², not into its %.3f m²" % (old[0], areas, old[1]))
        if min(abs(new[1] - area) for area in areas) > 1e-3:
            fail("after Přeplochovat the group %s has %.3f m², not one of its parts %s" % (old[0], new[1], areas))
        lost += old[1] - new[1]
    if len(rebuilt.groups) != len(before.groups) or abs(before.total() - rebuilt.total() - lost) > 1e-2:
        fail("after Přeplochovat %d groups have %.3f m², not %d groups the parts left" % (
            len(rebuilt.groups), rebuilt.total(), len(before.groups)))
    kept_part = min((0, 1), key=lambda part: abs(ring_area(parts(rings[0], drawn[0], planned[0][1])[part]) - (
        rebuilt.groups[groups[0]][1])))
    kib.look_at(*centre(rings[0]), scale=GROUP_SCALE)
    now = [kib.colours(places) for places in first_parts]
    # A label may lie on a few of the places.
    for part, (was, is_now) in enumerate(zip(shown, now)):
        emptied = sum(colour == EMPTY for colour in is_now) - sum(colour == EMPTY for colour in was)
        if part == kept_part and emptied > 0 or part != kept_part and emptied < 0.75 * len(is_now):
            fail("after Přeplochovat the map shows empty %d of %d places of the part that the group %s %s" % (
                emptied, len(is_now), before.groups[groups[0]][0], "keeps" if part == kept_part else "loses"))
    return rebuilt, drawn


def shared_border(saved, avoid):
    """A border of at least seven vertices between two groups, far from the places to avoid: its index and those of
    the two groups."""
    for index, (_, _, points) in enumerate(saved.borders):
        if len(points) < 7 or points[0] == points[-1]:
            continue
        users = [group for group, (_, _, outlines) in enumerate(saved.groups)
                 if any(index in used for _, used, _ in outlines)]
        if len(users) == 2 and all(math.dist(points[len(points) // 2], place) > 300 for place in avoid):
            return index, users
    fail("the rebuilt map has no border of seven vertices between two groups")


def aside(points, index, metres):
    """A place the metres off the vertex, square to the line there."""
    (ax, ay), (bx, by) = points[index - 1], points[index + 1]
    length = math.hypot(bx - ax, by - ay)
    x, y = points[index]
    return x - (by - ay) / length * metres, y + (bx - ax) / length * metres


def free_place(kib, saved, points, index):
    """A place in sight beside the vertex of the border, ten metres or more from every border."""
    for metres in (20, -20, 30, -30, 40, -40):
        place = aside(points, index, metres)
        if kib.view[0] < place[0] < kib.view[2] and kib.view[1] < place[1] < kib.view[3] and all(
                distance_to_line(place, line) >= 10 for _, _, line in saved.borders):
            return place
    fail("no place in sight beside the border %s that lies off every border" % points)


def require_changed_alone(before, after, points, users, what):
    """The border of the vertices `points` saved as another one (a stored border goes to the end of its layer),
    every other border as it was; the two groups that it parts change their areas by as much as each other, the
    others not at all. Gives the changes of the areas and the border saved."""
    gone = list((counted(before.borders) - counted(after.borders)).elements())
    new = list((counted(after.borders) - counted(before.borders)).elements())
    if len(after.borders) != len(before.borders) or len(gone) != 1 or list(gone[0][2]) != points or len(new) != 1 or (
            new[0][:2] != gone[0][:2]):
        fail("%s changed the borders %s into %s, not the border %s alone" % (
            what, [line[2] for line in gone], [line[2] for line in new], points))
    changes = {group: new[1] - old[1] for group, (old, new) in enumerate(zip(before.groups, after.groups))
               if abs(new[1] - old[1]) > 1e-6}
    if set(changes) - set(users) or abs(sum(changes.values())) > 1e-3:
        fail("%s changed the areas of the groups %s, not of the two that the border parts by as much as each "
             "other" % (what, changes))
    return changes, list(new[0][2])


def check_edit_border(kib, before, drawn):
    """A border between two groups reshaped by its vertices, each question answered each way."""
    screen = kib.screen
    index, users = shared_border(before, [point for points in drawn for point in points])
    points = before.borders[index][2]
    middle = len(points) // 2
    kib.look_at(*points[middle], scale=NEAR_SCALE)
    kib.choose_tool("LINES", "EDITBORDER")
    # Where no border lies, a click picks nothing.
    kib.click(kib.at(*free_place(kib, before, points, middle)))
    screen.press(kib.window, "Escape")
    kib.no_window("Upravit hranici", "a click of Upravit hranici where no border lies")

    target = aside(points, middle, 4)
    vertex, drop = kib.at(*points[middle]), kib.at(*target)
    unchanged = project_files(kib.program, "Ukazka")
    # Storno goes on with the edit, Ne puts the border back.
    kib.click(vertex)
    screen.drag(*vertex, *drop)
    screen.press(kib.window, "Escape")
    kib.answer(kib.line_question("Upravit hranici"), "alt+s")
    screen.press(kib.window, "Escape")
    kib.answer(kib.line_question("Upravit hranici"), "alt+n")
    changed = changed_files(project_files(kib.program, "Ukazka"), unchanged)
    if changed:
        fail("Storno and Ne to storing a dragged vertex changed the files %s" % changed)
    after = kib.saved()
    if counted(after.borders) != counted(before.borders) or group_areas(after) != group_areas(before):
        fail("Ne to storing a dragged vertex changed the borders or the groups")

    # Ano keeps the dragged vertex where it was dropped.
    kib.click(vertex)
    screen.drag(*vertex, *drop)
    screen.press(kib.window, "Escape")
    kib.answer(kib.line_question("Upravit hranici"), "alt+a")
    after = kib.saved()
    changes, saved = require_changed_alone(before, after, points, users, "a dragged vertex")
    moved = saved[middle]
    if math.dist(moved, kib.place(drop)) > kib.metres() or saved[:middle] + saved[middle + 1:] != (
            points[:middle] + points[middle + 1:]):
        fail("the border with a dragged vertex is saved as %s, not with its vertex %d moved where it was dropped, "
             "%s" % (saved, middle, kib.place(drop)))
    triangle = ring_area([points[middle - 1], points[middle], moved]) + ring_area(
        [points[middle], points[middle + 1], moved])
    if sorted(changes) != sorted(users) or any(abs(abs(change) - triangle) > 1e-3 for change in changes.values()):
        fail("the dragged vertex changed the areas of the groups by %s, not the two by %.3f m² each" % (
            changes, triangle))

    # A vertex removed by Delete, one added by a drag from a segment; Ctrl+Enter ends the edit.
    before, points = after, saved
    removed = middle - 2
    kib.click(kib.at(*points[middle]))
    kib.click(kib.at(*points[removed]))
    screen.press(kib.window, "Delete")
    halfway = ((points[middle][0] + points[middle + 1][0]) / 2, (points[middle][1] + points[middle + 1][1]) / 2)
    added = kib.at(*aside([points[middle], halfway, points[middle + 1]], 1, 3))
    screen.drag(*kib.at(*halfway), *added)
    screen.press(kib.window, "ctrl+Return")
    after = kib.saved()
    _, reshaped = require_changed_alone(before, after, points, users, "a vertex removed and one added")
    if len(reshaped) != len(points) or math.dist(reshaped[middle], kib.place(added)) > kib.metres() or (
            reshaped[:middle] + reshaped[middle + 1:] != points[:removed] + points[removed + 1:]):
        fail("with the vertex %s removed and one added at %s the border is saved as %s" % (
            points[removed], kib.place(added), reshaped))
    return after, reshaped


def check_unsaved(kib, points):
    """Closed with a border under edit: the line's question comes first, and its Storno keeps the edit; Ano to it and
    Ne to saving leave the files as they were saved."""
    screen = kib.screen
    files = project_files(kib.program, "Ukazka")
    vertex = kib.at(*points[3])
    kib.click(vertex)
    screen.drag(*vertex, *kib.at(*aside(points, 3, 3)))
    screen.ask_to_close(kib.window)
    kib.answer(kib.line_question("Upravit hranici"), "alt+s")
    kib.require_running("after Storno to storing the border")
    if screen.windows("^Potvrzení$"):
        fail("after Storno to storing the border the program asks on")
    screen.ask_to_close(kib.window)
    kib.answer(kib.line_question("Upravit hranici"), "alt+a")
    kib.decline_saving("a border was changed", files)


def check_edit_line(kib):
    """A vertex added to a line of LIN_SLU: that line alone changes, and keeps its name and attributes; a line
    picked by the right button and left by its dialog's Storno stays as it was."""
    screen = kib.screen
    before = Saved(kib.data_file)
    lines = {name: (values, points) for name, values, points in before.lines("LIN_SLU")}
    if sorted(lines) != ["Na", "Vedle"]:
        fail("the planted copy has the other lines %s" % sorted(lines))
    values, points = lines["Vedle"]
    halfway = ((points[0][0] + points[1][0]) / 2, (points[0][1] + points[1][1]) / 2)
    kib.look_at(*halfway, scale=NEAR_SCALE)
    kib.choose_tool("LINES", "EDITLINE")
    kib.click(kib.at(*halfway))
    added = kib.at(halfway[0], halfway[1] + 3)
    screen.drag(*kib.at(*halfway), *added)
    screen.press(kib.window, "Escape")
    kib.answer(kib.line_question("Upravit linii"), "alt+a")
    after = kib.saved()
    changed = {name: (new_values, new_points) for name, new_values, new_points in after.lines("LIN_SLU")}
    new_values, new_points = changed.get("Vedle", ({}, []))
    if len(new_points) != 3 or math.dist(new_points[1], kib.place(added)) > kib.metres() or (
            new_points[0], new_points[2]) != (points[0], points[1]):
        fail("the line with a vertex added is saved as %s, not through %s" % (new_points, kib.place(added)))
    kept = ("Name", "Druh", "Barva", "Znacka", "Presnost")
    if {key: new_values.get(key) for key in kept} != {key: values.get(key) for key in kept}:
        fail("the edited line is saved as %s, not with its %s" % (
            {key: new_values.get(key) for key in kept}, {key: values.get(key) for key in kept}))
    if changed["Na"] != lines["Na"] or after.borders != before.borders or (
            after.lines("LIN_CELDS") != before.lines("LIN_CELDS")):
        fail("editing a line of LIN_SLU changed another line")

    # The right button picks a line and shows its dialog, which shows the line's kind though the tool's list of
    # kinds lacks it: "Ukončit linii" and Storno each leave the line as it was.
    files = project_files(kib.program, "Ukazka")
    for line, key in (("Vedle", "Return"), ("Na", "Escape")):
        first, second = changed[line][1][:2]
        kib.click(kib.at((first[0] + second[0]) / 2, (first[1] + second[1]) / 2), button=3)
        dialog = screen.first_box("^Stará linie$", "of the line picked by the right button")
        screen.press_closing(dialog, key, "the line's dialog stays at " + key,
                             closed=lambda: not screen.windows("^Stará linie$"))
        kib.no_window("Upravit linii", "%s in the dialog of a line left unchanged" % key)
    kib.close_unasked("Storno in the dialog of a line picked and left unchanged", files)


def check_deleted_border(kib):
    """A border between two groups with a short segment, which "Krátké úseky" marks, deleted by Ctrl+Delete in
    "Upravit hranici": its mark goes with it, and "Opravit vše" repairs nothing and tells the error gone, though
    the groups keep the border's line until they are built again."""
    screen = kib.screen
    files = project_files(kib.program, "Ukazka")
    path = os.path.join(kib.folder, "shorten_shared.ryn")
    with open(path, "w", encoding="utf-8") as script:
        script.write(SHORTEN_SHARED)
    run_from_menu(screen, kib.window, path)
    texts = kib.told("the place of the border with a short segment")
    told = texts[-1].split() if texts else []
    if len(told) != 3 or told[0] != "BORDER":
        fail("the script that shortens a segment tells %r" % texts)
    place = (number(told[1]), number(told[2]))
    kib.look_at(*place, scale=NEAR_SCALE)
    texts = kib.command("CHECKS", "CHKSHORT")
    if texts != ["Krátké úseky hranic: chyb 1, přijatých 0"]:
        fail("Krátké úseky tells %r, not the one short segment" % texts)
    if not red_marks(screen, kib.window):
        fail("the map shows no mark of the short segment's error")
    kib.choose_tool("LINES", "EDITBORDER")
    kib.click(kib.at(*place))
    screen.at_rest()
    screen.press(kib.window, "ctrl+Delete")
    kib.idle("Ctrl+Delete in Upravit hranici")
    screen.press(kib.window, "Escape")
    kib.no_window("Upravit hranici", "Ctrl+Delete of a border")
    left, top, width, height = screen.geometry(kib.window)
    screen.settled(left, top, width, height, what="the map does not stop changing")
    if red_marks(screen, kib.window):
        fail("the mark of the deleted border's error stays on the map")
    texts = kib.command("CHECKS", "REPAIRALL")
    if texts != [NONE_REPAIRED_AND_GONE]:
        fail("Opravit vše after the border was deleted tells %r, not %r" % (texts, NONE_REPAIRED_AND_GONE))
    screen.ask_to_close(kib.window)
    kib.decline_saving("a border was deleted", files)


def check_taken_out(kib):
    """A script run while "Upravit hranici" is chosen takes the borders out of their layer: the editor no longer
    picks one, and so files none back."""
    path = os.path.join(kib.folder, "take_out.ryn")
    with open(path, "w", encoding="utf-8") as script:
        script.write(TAKE_OUT)
    kib.choose_tool("LINES", "EDITBORDER")
    run_from_menu(kib.screen, kib.window, path)
    texts = kib.told("the place on a border taken out")
    told = texts[-1].split() if texts else []
    if len(told) != 3 or told[0] != "BORDER":
        fail("the script that takes the borders out tells %r" % texts)
    place = (number(told[1]), number(told[2]))
    kib.look_at(*place, scale=NEAR_SCALE)
    kib.click(kib.at(*place))
    kib.click(kib.at(*place), button=3)
    kib.no_window("Upravit hranici", "a click on a border taken out of its layer")
    kib.screen.press(kib.window, "Escape")
    kib.idle("Escape in Upravit hranici")
    after = kib.saved()
    if after.borders:
        fail("the project saved after a click on a border taken out of LIN_DET has the borders %s there" % (
            [line[2] for line in after.borders]))
    kib.close_unasked("a save after the borders were taken out of LIN_DET")


def check_loaded_again(kib, before):
    """A script run while "Upravit hranici" is chosen loads the data again: the tool, chosen again, edits the
    border read, and the save keeps the edit."""
    points = next(line[2] for line in before.borders if len(line[2]) >= 7)
    middle = len(points) // 2
    kib.choose_tool("LINES", "EDITBORDER")
    path = os.path.join(kib.folder, "load_again.ryn")
    with open(path, "w", encoding="utf-8") as script:
        script.write(LOAD_AGAIN)
    run_from_menu(kib.screen, kib.window, path)
    texts = kib.told("the data loaded again")
    if texts[-1:] != ["LOADED"]:
        fail("the script that loads the data again tells %r" % texts)
    # The data read are shown as an opening shows them.
    kib.idle("the data loaded again")
    kib.look_at(*points[middle], scale=NEAR_SCALE)
    kib.choose_tool("LINES", "EDITBORDER")
    vertex, drop = kib.at(*points[middle]), kib.at(*aside(points, middle, 4))
    kib.click(vertex)
    kib.screen.drag(*vertex, *drop)
    kib.screen.press(kib.window, "Escape")
    kib.answer(kib.line_question("Upravit hranici"), "alt+a")
    after = kib.saved()
    # The sample's borders are rings, which the editor cuts where the rings of other groups meet them; what
    # counts is that the vertex is saved where it was dropped.
    dropped = kib.place(drop)
    if not any(math.dist(point, dropped) <= kib.metres() for _, _, line in after.borders for point in line):
        fail("the project saved after a vertex was dragged to %s with the data loaded again has no border there" % (
            dropped,))
    kib.close_unasked("a save after the data were loaded again")


def check_nothing_to_edit(kib):
    """On the sample without other lines, "Upravit linii" picks nothing, and the project is not changed."""
    files = project_files(kib.program, "Ukazka")
    kib.choose_tool("LINES", "EDITLINE")
    kib.click((kib.origin[0] + kib.page[0] // 2, kib.origin[1] + kib.page[1] // 2))
    kib.click((kib.origin[0] + kib.page[0] // 2, kib.origin[1] + kib.page[1] // 2), button=3)
    kib.no_window("Upravit linii", "a click of Upravit linii on a map without other lines")
    kib.close_unasked("Upravit linii with nothing to pick", files)


def main():
    folder = tempfile.mkdtemp(prefix="kib-borders-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    programs = []
    program = program_maker(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER, programs, Borders)
    try:
        kib = program("borders")
        before = Saved(kib.data_file)
        kib.start()
        rebuilt, drawn = check_new_borders(kib, before)
        _, reshaped = check_edit_border(kib, rebuilt, drawn)
        check_unsaved(kib, reshaped)

        lines = program("lines")
        lines.plant(os.path.join(DATA, "plant_roads.ryn"))
        lines.start()
        check_edit_line(lines)

        deleted = program("deleted")
        deleted.start()
        check_deleted_border(deleted)

        taken = program("taken")
        taken.start()
        check_taken_out(taken)

        again = program("again")
        again_before = Saved(again.data_file)
        again.start()
        check_loaded_again(again, again_before)

        empty = program("empty")
        empty.start()
        check_nothing_to_edit(empty)
    finally:
        for each in programs:
            each.stop()
        end_test(screen, folder)
    print("the drawn borders part their groups, the edited border and line change alone and keep their kind, and "
          "every question declined or close without saving leaves the files as they were")


if __name__ == "__main__":
    main()
