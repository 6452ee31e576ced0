#!/usr/bin/env python3
"""The point symbols, the free texts and the labels of the stand groups, edited by hand in the running program as
a planner does it: a copy of the sample project in a window of a real X server, each tool chosen from the menu of
its task and used with the pointer and the keys at places of the map, and each result judged in the data file
saved after it, read from its documented form, and at the end by the program itself in a process of its own.

- "Bod" of the task Body: the right button opens "Vlastnost bodu", whose kind, once confirmed, is that of the
  next new points, and whose Storno places nothing; a click places a point where clicked after its window
  "Nový", whose Storno places none; a drag moves a point after its window "Starý", whose Storno puts it back with
  the time stamp that it had, as does a dialog that comes up in the middle of a drag, and with Shift moves it
  without asking; "Zrušit bod" deletes it. A point of a kind that is turned follows the
  pointer until the next click, and a save meanwhile keeps it; Escape on the way changes nothing.
- "Text" of the task Texty: a click on an empty place writes a text with Czech letters in the style chosen, its
  window's Storno writes none; the right button on a text edits its wording, or at Storno leaves it, and OK with
  nothing changed leaves the project unmarked; a drag moves
  it; a click with Shift turns it until the next click, and a save meanwhile keeps it; "Zrušit text" deletes it.
- "Popis" of the task Texty: a label dragged lies where it is dropped and keeps its stand group and its text; its
  window, opened by the right button, hides it, or at Storno leaves it; a click with Ctrl shows it again; OK in its
  window with nothing changed leaves the project unmarked; its
  "Úhel" turns it towards the pointer, and a save meanwhile keeps it turned, with the box of the turned text.
- Closed after a further change without saving, Storno keeps the program, and Ne leaves the project's files as
  they were saved; ended by SIGTERM while a point turns, or with a wording typed into the window of a new text,
  the program tells that work as lost; and on a map
  without the layers of points, texts and labels the three tools do nothing, and the program has nothing to save.

Usage: points_and_texts_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import collections
import math
import os
import re
import signal
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from line_tools_window_test import Program, Saved, centre, check_unsaved  # noqa: E402
from program_window import (Screen, command_line, drag_until_a_dialog, end_test, fail,  # noqa: E402
                            press_button, program_maker, project_files, run_start_script)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1200)
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
# The point kinds that "Bod" offers, in the order of the kinds table: Pramen is the third, Posed the fifth, and
# Posed is one of those that are turned.
PRAMEN, POSED = 2, 4
# The style that is one step down the list from the first, "Dílec".
DILEC = 2
WORDING = "Hájenka u Žďáru"
REWORDED = "Studánka Čertův důl"
# How long no window may come where none should.
QUIET = 2


def number(text):
    return float(text.replace(",", "."))


def near(one, other, within):
    return one is not None and math.hypot(one[0] - other[0], one[1] - other[1]) <= within


def points(saved):
    """The points of PNT_SLU, as their kind, colour and symbol, their place and the angle of their symbol."""
    found = []
    for element in saved.layer("PNT_SLU"):
        _, values, children = saved.model.elements[element]
        shapes = [saved.model.elements[child][1] for child in children
                  if saved.model.elements[child][0] == "TPointElement"]
        place = (shapes[0].get("AbsRefX"), shapes[0].get("AbsRefY")) if shapes else None
        angle = shapes[0].get("Angle", 0.0) if shapes else None
        found.append(((values.get("Druh"), values.get("Barva"), values.get("Znacka")), place, angle))
    return found


def texts(saved):
    """The free texts of TXT_TXT, as their wording, their start, their style and their height, a place inside their
    drawn extent, half its height in from its lower left corner (a text in the map's millimetres may reach beyond
    the screen), and their direction."""
    found = []
    for element in saved.layer("TXT_TXT"):
        _, values, children = saved.model.elements[element]
        shapes = [saved.model.elements[child][1] for child in children
                  if saved.model.elements[child][0] == "TTextElement"] or [{}]
        extent = [shapes[0].get(name, 0) for name in ("MinX", "MinY", "Width", "Height")]
        found.append((shapes[0].get("Text"), (values.get("StartX"), values.get("StartY")), values.get("Druh", 0),
                      values.get("Vyska", 0.0),
                      (extent[0] + min(extent[2], extent[3]) / 2, extent[1] + extent[3] / 2), values.get("Smer", 0.0)))
    return found


def labels(saved):
    """The labels of TXT_PSK, each by what it labels (the name of the stand group that holds each of its areas,
    and the area's corner) as its reference point, whether it is shown, and its extent."""
    model = saved.model
    group_of = {}
    for group in saved.layer("ARE_DET"):
        _, values, children = model.elements[group]
        for child in children:
            group_of[child] = values.get("Name")
            for part in model.elements[child][2] if model.elements[child][0] == "TMultiAreaElement" else []:
                group_of[part] = values.get("Name")
    found = collections.defaultdict(list)
    for label in saved.layer("TXT_PSK"):
        _, values, children = model.elements[label]
        labelled = tuple((group_of.get(child), round(model.elements[child][1].get("MinX", 0), 3),
                          round(model.elements[child][1].get("MinY", 0), 3)) for child in children
                         if model.elements[child][0] != "TAnnotationAbscissa")
        found[labelled].append(((values.get("AbsRefX"), values.get("AbsRefY")), values.get("Visible", 0),
                                (values.get("MinX"), values.get("MinY"), values.get("Width"), values.get("Height"))))
    return dict(found)


def read_back(kib):
    """What the program tells of the saved project, opened in a process of its own: its points by kind and place,
    its texts by start and wording, and its labels by place, whether shown, and text."""
    told = run_start_script(kib.program, os.path.join(DATA, "tell_points_and_texts.ryn"), SOURCE_FOLDER,
                            kib.environment)
    if told.returncode != 0:
        fail("the saved project does not open: status %d\n%s" % (told.returncode, told.stderr[-2000:]))
    found = {"POINT": [], "TEXT": [], "LABEL": []}
    for kind, rest in re.findall(r"^(POINT|TEXT|LABEL) (.*)$", told.stderr, re.M):
        parts = rest.split(" ", 3 if kind == "LABEL" else 2)
        place = (number(parts[0 if kind != "POINT" else 1]), number(parts[1 if kind != "POINT" else 2]))
        if kind == "POINT":
            found[kind].append((int(parts[0]), place))
        elif kind == "TEXT":
            found[kind].append((place, parts[2]))
        else:
            found[kind].append((place, parts[2] == "True", parts[3]))
    if not found["LABEL"]:
        fail("the program tells no labels of the saved project:\n%s" % told.stderr[-2000:])
    return found


class Editing(Program):
    """The program with the sample project, whose map is shown at places of the map."""

    def quiet(self, what):
        """No window of the program's but the main one comes while it does nothing for a while."""
        other = self.screen.next_box(".", other_than=[self.window], quiet=QUIET)
        if other:
            fail("%s shows the window %r" % (what, self.screen.xdotool("getwindowname", other).strip()))

    def dialog(self, pattern, what):
        return self.screen.first_box(pattern, what, other_than=[self.window])

    def closed(self, dialog, what):
        self.screen.wait_until(lambda: dialog not in self.screen.windows("."), "the window %s stays" % what)

    def answer_dialog(self, dialog, key, what):
        self.screen.press_closing(dialog, key, "the window %s stays" % what)

    def drag(self, start, end, shift=False):
        screen = self.screen
        if shift:
            screen.xdotool("keydown", "shift")
        try:
            screen.drag(*start, *end)
        finally:
            if shift:
                screen.xdotool("keyup", "shift")

    def shift_click(self, pixel):
        self.screen.xdotool("keydown", "shift")
        try:
            self.click(pixel)
        finally:
            self.screen.xdotool("keyup", "shift")


def pick_kind(kib, dialog, downs):
    """The kind that stands `downs` entries below the first, chosen in the point's window by its list, which stands
    on the window's first row."""
    screen = kib.screen
    left, top, width, _ = screen.geometry(dialog)
    screen.click(left + width // 2, top + 15)
    screen.wait_until(screen.open_menu, "the list of point kinds does not open")
    screen.keys("Home", *["Down"] * downs, "Return")
    screen.wait_until(lambda: not screen.open_menu(), "the list of point kinds does not close")


def kind_for_new_points(kib, at, downs, key):
    """"Vlastnost bodu", opened by the right button, with the kind chosen and the key pressed."""
    kib.click(at, button=3)
    dialog = kib.dialog("^Vlastnost bodu$", "of the properties of new points at the right button")
    pick_kind(kib, dialog, downs)
    kib.answer_dialog(dialog, key, "Vlastnost bodu")


def stamps(saved):
    """The time stamps of the points of PNT_SLU, in their order."""
    return [saved.model.elements[element][1].get("TimeStamp") for element in saved.layer("PNT_SLU")]


def check_points(kib, middle):
    """Points placed, moved, declined and deleted as the pointer, the keys and the windows say."""
    screen = kib.screen
    if points(Saved(kib.data_file)):
        fail("the sample project has points of its own in PNT_SLU")
    kib.look_at(*middle)
    size = kib.metres()
    kib.choose_tool("POINTS", "EDITPOINT")
    places = [(middle[0] + dx, middle[1] + dy) for dx, dy in ((-40, 30), (-20, 30), (-40, 10), (-20, 10), (0, 30))]
    a, b, c, d, e = [kib.at(*place) for place in places]

    # The kind chosen at Storno is not taken, nor is a new point placed; at OK it is the kind of new points.
    kind_for_new_points(kib, a, PRAMEN, "Escape")
    kind_for_new_points(kib, a, PRAMEN, "Return")
    kib.click(a)
    kib.answer_dialog(kib.dialog("^Nový$", "to confirm the new point"), "Escape", "Nový at Storno")
    for at in (a, b):
        kib.click(at)
        kib.answer_dialog(kib.dialog("^Nový$", "to confirm the new point"), "Return", "Nový at OK")
    found = points(kib.saved())
    pramen = (1007, 8, 1007)
    if [(kind, near(place, kib.place(at), size)) for (kind, place, _), at in zip(found, (a, b))] != [
            (pramen, True)] * 2 or len(found) != 2:
        fail("two points of Pramen clicked at %s and %s, after one declined, are saved as %s" % (
            kib.place(a), kib.place(b), found))

    # Dragged: at Storno of "Starý" back where it was, with the date of its last change, so that it is dragged from
    # there again; cut short by a dialog that takes the release of the button, also back where it was; at OK where
    # dropped, and with Shift without a question.
    # A point filed again goes to the end of its layer.
    def stamped(saved):
        return sorted(zip([place for _, place, _ in points(saved)], stamps(saved)))
    placed = stamped(Saved(kib.data_file))
    kib.drag(a, c)
    kib.answer_dialog(kib.dialog("^Starý$", "to confirm the moved point"), "Escape", "Starý at Storno")
    drag_until_a_dialog(kib.screen, a, c)
    kib.quiet("a drag of a point cut short by a dialog")
    given_back = stamped(kib.saved())
    if given_back != placed:
        fail("the point dragged from %s, at Storno and cut short by a dialog, is saved with the places and time "
             "stamps %s, not as they were, %s" % (kib.place(a), given_back, placed))
    kib.drag(a, c)
    kib.answer_dialog(kib.dialog("^Starý$", "to confirm the moved point"), "Return", "Starý at OK")
    kib.drag(b, d, shift=True)
    kib.quiet("a drag of a point with Shift")
    found = points(kib.saved())
    if len(found) != 2 or not near(found[0][1], kib.place(c), size) or not near(found[1][1], kib.place(d), size):
        fail("the points dragged to %s and, with Shift, to %s are saved at %s" % (
            kib.place(c), kib.place(d), [place for _, place, _ in found]))
    if any(kind != pramen for kind, _, _ in found):
        fail("dragging points changed their kinds: %s" % found)

    # "Zrušit bod" of the window of a clicked point: the second of its four buttons.
    kib.click(d)
    dialog = kib.dialog("^(Starý|Nový)$", "of the clicked point")
    if screen.xdotool("getwindowname", dialog).strip() != "Starý":
        fail("a click on the point just dropped at %s, with the hand still, offers a new point" % (kib.place(d),))
    press_button(screen, dialog, 1, 4)
    kib.closed(dialog, "Starý at Zrušit bod")
    found = points(kib.saved())
    if len(found) != 1 or not near(found[0][1], kib.place(c), size):
        fail("Zrušit bod of the point at %s leaves the points %s" % (kib.place(d), found))

    # A Posed turns towards the pointer until the next click: Escape on the way changes nothing, and a save
    # while it turns keeps it, picked again for turning, where it was.
    kind_for_new_points(kib, e, POSED, "Return")
    kib.click(e)
    kib.quiet("a click that places a point to be turned")
    east = kib.at(places[4][0] + 10, places[4][1])
    screen.xdotool("mousemove", *map(str, east))
    screen.press(kib.window, "Escape")
    kib.quiet("Escape while a point is turned")
    kib.click(east)
    kib.answer_dialog(kib.dialog("^Nový$", "to confirm the turned point"), "Return", "Nový of the turned point")
    turned = points(kib.saved())
    if len(turned) != 2 or turned[1][0] != (1009, 13, 1009) or not near(turned[1][1], kib.place(e), size) or abs(
            turned[1][2] + math.pi / 2) > 0.05:
        fail("a Posed placed at %s and turned to the east is saved as %s" % (kib.place(e), turned[1:]))
    kib.click(e)
    kib.quiet("a click on a point to be turned")
    if points(kib.saved()) != turned:
        fail("saved while it is turned, the point of Posed is saved as %s, not as %s" % (points(kib.saved()),
                                                                                        turned))
    # The save has filed it: picked again, it turns to the north.
    kib.click(e)
    north = kib.at(places[4][0], places[4][1] + 10)
    screen.xdotool("mousemove", *map(str, north))
    kib.click(north)
    kib.answer_dialog(kib.dialog("^Starý$", "to confirm the turned point"), "Return", "Starý of the turned point")
    found = points(kib.saved())
    if len(found) != 2 or not near(found[1][1], kib.place(e), size) or abs(found[1][2]) > 0.05:
        fail("the point of Posed turned to the north is saved as %s" % found[1:])
    return found


def text_field(kib, dialog):
    """The text's window has its button OK chosen: the field of the wording, on its first row, is clicked."""
    left, top, width, _ = kib.screen.geometry(dialog)
    kib.screen.click(left + width // 2, top + 15)


def check_texts(kib, middle):
    """A text written, reworded, moved and deleted, and its window's Storno leaving the map as it was."""
    screen = kib.screen
    kib.look_at(*middle)
    size = kib.metres()
    kib.choose_tool("TEXTS", "EDITTEXT")
    at = kib.at(middle[0] - 40, middle[1] - 20)
    kib.click(at)
    kib.answer_dialog(kib.dialog("^KIB$", "to write a new text"), "Escape", "of a new text at Storno")
    kib.click(at)
    dialog = kib.dialog("^KIB$", "to write a new text")
    text_field(kib, dialog)
    if screen.field_text(dialog) != "Nový text":
        fail("the window of a new text offers %r" % screen.field_text(dialog))
    screen.fill(dialog, WORDING, replace_all=True)
    # The style: the field after the wording, one step down its list from the first.
    screen.keys("Tab", "Home", "Down")
    kib.answer_dialog(dialog, "Return", "of a new text at OK")
    found = texts(kib.saved())
    if len(found) != 1 or found[0][0] != WORDING or not near(found[0][1], kib.place(at), size) or (
            found[0][2] != DILEC or not found[0][3] > 0):
        fail("the text %r written at %s in the style Dílec is saved as %s" % (WORDING, kib.place(at), found))
    written = found

    # Its window by the right button, on the text: Storno keeps the wording, as the next save shows,
    # after the text is dragged five metres down and ten to the right.
    start = kib.at(*found[0][4])
    kib.click(start, button=3)
    dialog = kib.dialog("^KIB$", "of the text at the right button")
    text_field(kib, dialog)
    if screen.field_text(dialog) != WORDING:
        fail("the window of the text %r shows %r" % (WORDING, screen.field_text(dialog)))
    screen.fill(dialog, REWORDED, replace_all=True)
    kib.answer_dialog(dialog, "Escape", "of the text at Storno")
    end = kib.at(found[0][4][0] + 10, found[0][4][1] - 5)
    kib.drag(start, end)
    kib.quiet("a drag of a text")
    moved = texts(kib.saved())
    want = (written[0][1][0] + kib.place(end)[0] - kib.place(start)[0],
            written[0][1][1] + kib.place(end)[1] - kib.place(start)[1])
    if len(moved) != 1 or moved[0][0] != WORDING or not near(moved[0][1], want, 2 * size):
        fail("the text dragged from %s to %s, which began at %s, after Storno to rewording it is saved as %s" % (
            kib.place(start), kib.place(end), written[0][1], moved))

    # At OK the new wording, in the same place and look.
    kib.click(end, button=3)
    dialog = kib.dialog("^KIB$", "of the moved text at the right button")
    text_field(kib, dialog)
    screen.fill(dialog, REWORDED, replace_all=True)
    kib.answer_dialog(dialog, "Return", "of the text at OK")
    found = texts(kib.saved())
    if len(found) != 1 or found[0][0] != REWORDED or found[0][1:4] != moved[0][1:4]:
        fail("the text reworded to %r is saved as %s, after %s" % (REWORDED, found, moved))
    moved = found
    # OK with the wording and the style as they were changes nothing: the close, just after the save, asks
    # nothing of saving.
    kib.click(end, button=3)
    kib.answer_dialog(kib.dialog("^KIB$", "of the text at the right button, left as it is"), "Return",
                      "of the text at OK")
    kib.require_unmarked("OK in the text's window with nothing changed")

    # A click with Shift turns it towards the pointer until the next click, and a save meanwhile keeps it.
    kib.shift_click(end)
    kib.quiet("a click with Shift on a text")
    if texts(kib.saved()) != moved:
        fail("saved while it is turned, the text is saved as %s, not as %s" % (texts(kib.saved()), moved))
    kib.shift_click(end)
    toward = kib.at(moved[0][1][0] + 40, moved[0][1][1] + 4)
    screen.xdotool("mousemove", *map(str, toward))
    # The text turns as the pointer moves: the move is taken once the program is at rest.
    screen.at_rest()
    kib.click(toward)
    found = texts(kib.saved())
    if len(found) != 1 or found[0][:2] != moved[0][:2] or abs(found[0][5] - math.atan2(4, 40)) > 0.02:
        fail("the text turned towards %s is saved as %s" % (kib.place(toward), found))

    # "Zrušit text": the fifth of the window's six buttons.
    kib.click(end, button=3)
    dialog = kib.dialog("^KIB$", "of the moved text")
    press_button(screen, dialog, 4, 6)
    kib.closed(dialog, "of the text at Zrušit text")
    if texts(kib.saved()):
        fail("Zrušit text leaves the texts %s" % texts(kib.saved()))
    return moved


def label_in_sight(kib, saved, middle):
    """A label of a group near the middle that is shown, by what it labels, and where its middle is."""
    near_middle = sorted(((math.hypot(place[0] - middle[0], place[1] - middle[1]), key, extent)
                          for key, found in labels(saved).items() if len(found) == 1
                          for place, shown, extent in found if shown),
                         key=lambda found: found[0])
    if not near_middle:
        fail("the sample project has no label of a group that is shown")
    _, key, (min_x, min_y, width, height) = near_middle[0]
    return key, (min_x + width / 2, min_y + height / 2)


def hover(kib, at):
    """The pointer brought onto the label at the place from beside it: the tool takes the label under the pointer
    as the pointer moves, and lets it go at the end of a drag."""
    kib.screen.xdotool("mousemove", str(at[0] + 4), str(at[1] + 4))
    kib.screen.at_rest()
    kib.screen.xdotool("mousemove", *map(str, at))
    kib.screen.at_rest()


def hidden_by_window(kib, at, key):
    """The label's window, opened by the right button on it, with "Viditelný" cleared, and the key pressed."""
    hover(kib, at)
    screen = kib.screen
    kib.click(at, button=3)
    dialog = kib.dialog("^KIB$", "of the label at the right button")
    left, top, _, _ = screen.geometry(dialog)
    screen.click(left + 16, top + 16)
    screen.at_rest()
    kib.answer_dialog(dialog, key, "of the label")


def check_labels(kib, middle):
    """A label dragged lies where dropped and keeps its group; its window hides it, or at Storno leaves it, and a
    click with Ctrl shows it again."""
    screen = kib.screen
    before = Saved(kib.data_file)
    key, label_middle = label_in_sight(kib, before, middle)
    kib.look_at(*label_middle)
    size = kib.metres()
    kib.choose_tool("TEXTS", "EDITLABEL")

    # A click and a drag on an empty place: nothing to act on.
    empty = kib.at(label_middle[0] + 60, label_middle[1] + 60)
    kib.click(empty)
    kib.drag(empty, kib.at(label_middle[0] + 70, label_middle[1] + 50))
    kib.click(empty, button=3)
    kib.quiet("clicks and a drag of the label tool on an empty place")

    # Its window at the right button, with "Viditelný", its first check box, cleared: Storno keeps it shown, as the
    # save after the drag shows.
    start = kib.at(*label_middle)
    hidden_by_window(kib, start, "Escape")
    end = kib.at(label_middle[0] + 12, label_middle[1] - 8)
    hover(kib, start)
    kib.drag(start, end)
    after = labels(kib.saved())
    old = labels(before)
    if key not in after or len(after[key]) != 1:
        fail("the dragged label of %s is saved as %s" % (key, after.get(key)))
    step = (kib.place(end)[0] - kib.place(start)[0], kib.place(end)[1] - kib.place(start)[1])
    want = (old[key][0][0][0] + step[0], old[key][0][0][1] + step[1])
    if not near(after[key][0][0], want, 2 * size) or after[key][0][1] != 1:
        fail("the label of %s, at %s, dragged by %s after Storno to hiding it, is saved at %s, shown %s" % (
            key, old[key][0][0], step, after[key][0][0], after[key][0][1]))
    if {k: v for k, v in after.items() if k != key} != {k: v for k, v in old.items() if k != key}:
        fail("dragging one label changed others")
    moved = after[key][0]

    # At OK it is hidden.
    dropped = end
    hidden_by_window(kib, dropped, "Return")
    found = labels(kib.saved())[key][0]
    if found[1] != 0 or found[0] != moved[0]:
        fail("after OK in the label's window with Viditelný cleared the label is saved as %s" % (found,))
    # Ctrl and a click: shown again.
    hover(kib, dropped)
    screen.xdotool("keydown", "ctrl")
    try:
        kib.click(dropped)
    finally:
        screen.xdotool("keyup", "ctrl")
    found = labels(kib.saved())[key][0]
    if found[1] != 1 or found[0] != moved[0]:
        fail("a click with Ctrl on the hidden label leaves it saved as %s" % (found,))
    # OK in its window with every box as it was changes nothing: the close, just after the save, asks nothing of
    # saving.
    hover(kib, dropped)
    kib.click(dropped, button=3)
    kib.answer_dialog(kib.dialog("^KIB$", "of the label at the right button, left as it is"), "Return", "of the label")
    kib.require_unmarked("OK in the label's window with nothing changed")

    # "Úhel" in its window, the button under "Viditelný", turns it towards the pointer until the next release; a save on
    # the way files it turned, its box as high as it was wide, and the turn ends there.
    _, _, (_, _, width, height) = found
    if abs(width - height) < 2:
        fail("the label of %s is as wide as it is high: %s" % (key, found))
    hover(kib, dropped)
    kib.click(dropped, button=3)
    dialog = kib.dialog("^KIB$", "of the label at the right button, for its angle")
    left, top, _, _ = screen.geometry(dialog)
    screen.click(left + 40, top + 44)
    kib.closed(dialog, "of the label at Úhel")
    above = kib.at(found[0][0], found[0][1] + 3 * width)
    screen.xdotool("mousemove", str(above[0] + 3), str(above[1] + 3))
    screen.at_rest()
    screen.xdotool("mousemove", *map(str, above))
    screen.at_rest()
    turned = labels(kib.saved())[key][0]
    _, _, (_, _, turned_width, turned_height) = turned
    if turned[1] != 1 or not near(turned[0], found[0], 2 * size) or abs(turned_width - height) > 1 or abs(
            turned_height - width) > 1:
        fail("the label of %s turned upright and saved on the way is saved as %s, not upright at %s" % (
            key, turned, found[0]))
    kib.click(above)
    if labels(kib.saved())[key][0] != turned:
        fail("the release after the save changed the label that the save had filed turned")
    return key, old[key][0][0], turned[0]


def unsaved_point(middle):
    """What places a point and leaves it unsaved."""
    def place_a_point(kib):
        kib.choose_tool("POINTS", "EDITPOINT")
        kib.look_at(*middle)
        kib.click(kib.at(middle[0] + 20, middle[1] - 30))
        kib.answer_dialog(kib.dialog("^Nový$", "to confirm the unsaved point"), "Return", "Nový of the unsaved point")
    return place_a_point


def check_read_back(kib, before, placed, label):
    """The saved project, opened in a process of its own, has the points placed, no text, and the dragged label
    with its text where it was dropped, the others as they were."""
    told = read_back(kib)
    kinds = [(kind, place) for kind, place in told["POINT"]]
    if [kind for kind, _ in kinds] != [kind[0] for kind, _, _ in placed] or not all(
            near(place, saved_place, 1e-6) for (_, place), (_, saved_place, _) in zip(kinds, placed)):
        fail("opened again, the project has the points %s, not %s" % (told["POINT"], placed))
    if told["TEXT"]:
        fail("opened again, the project has the texts %s" % told["TEXT"])
    key, old_place, new_place = label
    was = [text for place, _, text in before["LABEL"] if near(place, old_place, 1e-6)]
    now = [text for place, shown, text in told["LABEL"] if near(place, new_place, 1e-6) and shown]
    if len(was) != 1 or now != was:
        fail("opened again, the label of %s reads %s where it was dropped, not %s" % (key, now, was))
    if sorted(text for _, _, text in told["LABEL"]) != sorted(text for _, _, text in before["LABEL"]):
        fail("opened again, the project's labels read other texts than before")


def ended_by_signal(kib, what):
    """SIGTERM, as a shutdown sends it, after `what`: the program ends unasked, with the project's files as they
    were; what it said of its end."""
    saved = project_files(kib.program, "Ukazka")
    kib.process.send_signal(signal.SIGTERM)
    kib.screen.wait_until(lambda: not kib.running(), "the program does not end at SIGTERM after " + what)
    if project_files(kib.program, "Ukazka") != saved:
        fail("SIGTERM after %s changed the project's files" % what)
    told = [line for line in open(kib.log, errors="replace").read().splitlines() if line.startswith("KIB ukon")]
    return told[-1] if told else None


def check_ended_by_signal(kib, middle):
    """A point being turned, and a wording typed into the window of a new text, are told as lost at SIGTERM."""
    for what, start, wanted in (
            ("a point being turned", start_turning_a_point, "změny bodu nástroje Bod"),
            ("a wording typed into the window of a new text", start_writing_a_text, "hodnoty okna KIB")):
        kib.start()
        kib.look_at(*middle)
        start(kib, kib.at(*middle))
        told = ended_by_signal(kib, what)
        wanted = "KIB ukončen signálem SIGTERM, ztraceny jsou neuložené %s." % wanted
        if told != wanted:
            fail("at SIGTERM after %s the program says %r, not %r" % (what, told, wanted))


def start_turning_a_point(kib, at):
    kib.choose_tool("POINTS", "EDITPOINT")
    kind_for_new_points(kib, at, POSED, "Return")
    kib.click(at)
    kib.quiet("a click that places a point to be turned")


def start_writing_a_text(kib, at):
    kib.choose_tool("TEXTS", "EDITTEXT")
    kib.click(at)
    dialog = kib.dialog("^KIB$", "to write a new text")
    text_field(kib, dialog)
    kib.screen.fill(dialog, WORDING, replace_all=True)


def check_without_layers(kib, middle):
    """On a map without the layers of points, texts and labels the three tools do nothing at a click, a drag or
    the right button, and at its end the program has nothing to save."""
    before = project_files(kib.program, "Ukazka")
    kib.look_at(*middle)
    here, there = kib.at(*middle), kib.at(middle[0] + 10, middle[1] + 10)
    for task, tool in (("POINTS", "EDITPOINT"), ("TEXTS", "EDITTEXT"), ("TEXTS", "EDITLABEL")):
        kib.choose_tool(task, tool)
        kib.click(here)
        kib.click(here, button=3)
        kib.drag(here, there)
        kib.quiet("%s on a map without its layer" % tool)
        kib.require_running("after %s on a map without its layer" % tool)
    kib.close_unasked("the tools on a map without their layers", before)


def main():
    folder = tempfile.mkdtemp(prefix="kib-points-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    programs = []
    program = program_maker(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER, programs, Editing)
    try:
        kib = program("hand")
        before = read_back(kib)
        sample = Saved(kib.data_file)
        middle = centre(sample.groups[len(sample.groups) // 2][2][0][0])
        kib.start()
        placed = check_points(kib, middle)
        check_texts(kib, middle)
        label = check_labels(kib, middle)
        check_unsaved(kib, unsaved_point(middle))
        check_read_back(kib, before, placed, label)
        check_ended_by_signal(program("ended"), middle)

        bare = program("bare")
        made = run_start_script(bare.program, os.path.join(DATA, "without_points_and_texts.ryn"), SOURCE_FOLDER,
                                bare.environment)
        if made.returncode != 0:
            fail("without_points_and_texts.ryn did not run: %s" % made.stderr)
        bare.start()
        check_without_layers(bare, middle)
    finally:
        for each in programs:
            each.stop()
        end_test(screen, folder)
    print("the points, texts and labels are placed, moved, changed and deleted as the pointer, the keys and the "
          "windows say, a save while a point turns keeps it, and nothing declined or left unsaved changed")


if __name__ == "__main__":
    main()
