#!/usr/bin/env python3
"""Measuring on the map, the monitors of the status line and the keys of the map, as a planner uses them in the
running program: copies of the sample project in a window of a real X server. The map is shown at a place and a
scale by a script run from the menu, which tells the part of the map in sight and its page in pixels, so that a
place of the map is a pixel of the screen and back; what the status line shows is read from the screen.

- The keys of the map: each arrow moves the view by three quarters of its width or height, + and Num+ show it
  larger by 1.5, - and Num- smaller by as much, each as its script says, with the default tool and with a
  measuring tool chosen; then F8 goes back to the view before the last key, and Shift+F8 on again.
- "Délka" of the task Měření: clicks at known places of the map, west of the stand map where there is nothing to
  snap to, show the length of the line through them in metres, to a pixel; Backspace takes the last point back; the
  right button starts a new measure, and so does Escape halfway; each second use measures its own points alone. The
  coordinates shown are those of the place under the pointer, and a click on them writes them the other way round
  (Y first, the signs turned) and back.
- "Plocha": a rectangle and a triangle clicked show their areas in hectares, to a pixel; one point and two points
  enclose nothing; the right button starts again.
- Measuring and the keys change no file of the project: saved, the data file holds what it held, and the program
  asked to end asks nothing about saving; Ne keeps it, Ano ends it.
- On a map without stand groups and borders, the layers that the measure snaps to, it measures the same.

Usage: measure_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import math
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (SampleProgram, Screen, changed_files, command_line, end_test, fail,  # noqa: E402
                            number, program_maker, project_files, run_start_script)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1200)
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
# The scale of the measures: about half a metre to a pixel.
SCALE = 2000
# How far west of the stand map the measures are taken, in the map's widths: nothing there to snap to.
WEST = 1.5
# The status line: its last rows of the main window, and the part of it right of the task's hint.
STATUS_ROWS = (26, 22)
STATUS_FROM = 0.5
# How much larger the picture of the status line is made for it to be read.
ENLARGED = 4
# What a key does to the view (its width and height, and the shift of its middle, in the view's widths and
# heights), as the scripts that the keys run say.
KEYS = {"Up": (1, (0, 0.75)), "Down": (1, (0, -0.75)), "Left": (1, (-0.75, 0)), "Right": (1, (0.75, 0)),
        "plus": (1 / 1.5, (0, 0)), "KP_Add": (1 / 1.5, (0, 0)), "minus": (1.5, (0, 0)), "KP_Subtract": (1.5, (0, 0))}
# How far the view may differ from what a key should make of it, in the view's width: the scale is rounded.
KEY_TOLERANCE = 1e-3
# The measures, as places of the map relative to the middle of the view, in metres.
LINE = [(-250, -150), (250, -150), (250, 150)]
SECOND_LINE = [(-300, 180), (-100, 60)]
THIRD_LINE = [(0, -200), (120, -40)]
RECTANGLE = [(-250, -150), (250, -150), (250, 150), (-250, 150)]
TRIANGLE = [(-300, 200), (300, 200), (0, -100)]


def length(points):
    return sum(math.dist(a, b) for a, b in zip(points, points[1:]))


def area(points):
    return abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(points, points[1:] + points[:1]))) / 2


def recognised(image, *how):
    """The text in a picture of one line, read by tesseract, on one thread: its threads wait for each other by
    spinning, and on a loaded machine, where they seldom run at once, a line took it 30 to 45 s instead of 0.2 s."""
    read = subprocess.run(["tesseract", image, "-", "--psm", "7", *how], capture_output=True, text=True, timeout=60,
                          env={**os.environ, "OMP_THREAD_LIMIT": "1"})
    return read.stdout.strip()


class Program(SampleProgram):
    """The program with a copy of the sample project."""

    def start(self):
        super().start()
        self.wait_for_view()

    def status_picture(self):
        """A picture of the status line right of the task's hint, made larger and black on white, and where the
        status line stands on the screen."""
        left, top, width, height = self.screen.geometry(self.window)
        box = (left + int(width * STATUS_FROM), top + height - STATUS_ROWS[0], int(width * (1 - STATUS_FROM)),
               STATUS_ROWS[1])
        shot = os.path.join(self.folder, "status.rgb")
        with open(shot, "wb") as file:
            file.write(self.screen.shot_bytes(*box))
        image = os.path.join(self.folder, "status.png")
        subprocess.run(["convert", "-size", "%dx%d" % box[2:], "-depth", "8", "rgb:" + shot, "-colorspace", "Gray",
                        "-resize", "%d%%" % (100 * ENLARGED), "-threshold", "60%", image], check=True, timeout=30)
        return image, box

    def status(self):
        """What the status line shows, read from the screen."""
        return recognised(self.status_picture()[0])

    def status_word(self, pattern, what):
        """The screen's point in the middle of the first word of the status line that the pattern matches."""
        image, box = self.status_picture()
        for row in recognised(image, "tsv").splitlines()[1:]:
            fields = row.split("\t")
            if len(fields) == 12 and re.fullmatch(pattern, fields[11].strip()):
                x, y, width, height = (int(field) for field in fields[6:10])
                return box[0] + (x + width // 2) // ENLARGED, box[1] + (y + height // 2) // ENLARGED
        fail("the status line shows no %s: it reads %r" % (what, self.status()))

    def shown(self, pattern, what):
        """The groups of the pattern in the status line, once two readings in a row agree: the monitors show what
        the program tells them as its messages come."""
        readings = []

        def agreed():
            found = re.search(pattern, self.status())
            readings.append(found.groups() if found else None)
            return found is not None and readings[-2:] == [readings[-1]] * 2
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if agreed():
                return readings[-1]
            time.sleep(0.2)
        fail("the status line does not show %s: it reads %r, read before as %r" % (what, self.status(), readings))

    def measured(self):
        """The figure of the measure monitor: its caption, number and unit."""
        caption, figure, unit = self.shown(r"(D\S*lka|Pl\S*cha) ?(-?\d+[,.]\d+) ?(ha|m2|m)\b", "a measured figure")
        return caption, number(figure), unit

    def require_measured(self, caption, want, unit, tolerance, what):
        """The monitor shows the figure within the tolerance, in its unit; the monitor's figure is read again
        until it does, as the last click's message may come after a reading."""
        deadline = time.monotonic() + 20
        shown = None
        while time.monotonic() < deadline:
            shown = self.measured()
            if shown[0][0] == caption[0] and shown[2] == unit and abs(shown[1] - want) <= tolerance:
                return
            time.sleep(0.3)
        fail("%s: the monitor shows %s %s %s, not %s %.4f %s (±%.4f)" % (what, *shown, caption, want, unit, tolerance))

    def coordinates(self, first="X", second="Y"):
        """The place that the coordinate monitor shows, under the captions given."""
        x, y = self.shown(r"%s: *(-?\d+(?:[,.]\d+)?) *%s: *(-?\d+(?:[,.]\d+)?)" % (first, second),
                          "the coordinates under %s and %s" % (first, second))
        return number(x), number(y)

    def middle(self):
        return (self.view[0] + self.view[2]) / 2, (self.view[1] + self.view[3]) / 2

    def clicked(self, points, origin):
        """Clicks the places, given from the origin in metres, and gives the places of the map in the middles of
        the clicked pixels."""
        places = []
        for dx, dy in points:
            pixel = self.at(origin[0] + dx, origin[1] + dy)
            self.screen.click(*pixel)
            places.append(self.place(pixel))
            time.sleep(0.2)
        return places

    def files(self):
        return project_files(self.program, "Ukazka")


def check_keys(kib, what):
    """Each key of the map moves or zooms the view as its script says."""
    kib.show("")
    for key, (zoom, (shift_x, shift_y)) in KEYS.items():
        before = list(kib.view)
        width, height = before[2] - before[0], before[3] - before[1]
        middle = kib.middle()
        want_middle = (middle[0] + shift_x * width, middle[1] + shift_y * height)
        want = [want_middle[0] - zoom * width / 2, want_middle[1] - zoom * height / 2,
                want_middle[0] + zoom * width / 2, want_middle[1] + zoom * height / 2]
        pressed(kib, key)
        if not alike(kib.view, want):
            fail("%s: the key %s makes the view %s of %s, not %s" % (what, key, kib.view, before, want))
    # The views monitor keeps what the keys showed: F8 goes back to the view before the last key, Shift+F8 on.
    last = list(kib.view)
    for key, want in (("F8", before), ("shift+F8", last)):
        pressed(kib, key)
        if not alike(kib.view, want):
            fail("%s: after the keys, %s makes the view %s, not %s" % (what, key, kib.view, want))


def pressed(kib, key):
    """The key in the main window, and the view that the script tells once it has changed."""
    before = list(kib.view)
    kib.screen.press(kib.window, key)
    for _ in range(20):
        kib.show("")
        if kib.view != before:
            return
        time.sleep(0.2)


def alike(view, want):
    return max(abs(a - b) for a, b in zip(view, want)) <= KEY_TOLERANCE * (want[2] - want[0])


def check_length(kib, origin):
    """Délka: the length through the clicked places, a point taken back, and new measures after the right button
    and after Escape."""
    kib.choose_tool("MEASURE", "LENGTH")
    tolerance = lambda count: count * kib.metres() + 0.05  # noqa: E731
    places = kib.clicked(LINE[:2], origin)
    kib.require_measured("Délka", length(places), "m", tolerance(2), "two points clicked with Délka")
    places += kib.clicked(LINE[2:], origin)
    kib.require_measured("Délka", length(places), "m", tolerance(3), "three points clicked with Délka")
    # The pointer stands on the last point clicked.
    shown = kib.coordinates()
    if math.dist(shown, places[-1]) > kib.metres():
        fail("with the pointer at %.2f, %.2f the coordinates shown are %s" % (*places[-1], shown))
    # A click on the figure of X writes the coordinates the other way, with the signs turned round and Y first; a
    # second click writes them as before. They change as the pointer comes back onto the map.
    last = kib.at(origin[0] + LINE[-1][0], origin[1] + LINE[-1][1])
    for captions, sign in ((("Y", "X"), -1), (("X", "Y"), 1)):
        kib.screen.click(*kib.status_word(r"-?\d+[,.]\d+", "figure of the coordinates"))
        kib.screen.point(*last)
        shown = kib.coordinates(*captions)
        if math.dist(shown, (sign * places[-1][0], sign * places[-1][1])) > kib.metres():
            fail("with the pointer at %.2f, %.2f the coordinates shown under %s are %s" % (*places[-1], captions,
                                                                                          shown))
    kib.screen.press(kib.window, "BackSpace")
    kib.require_measured("Délka", length(places[:2]), "m", tolerance(2), "the last point taken back by Backspace")
    kib.screen.click(*kib.at(origin[0] + LINE[1][0], origin[1] + LINE[1][1]), button=3)
    kib.require_measured("Délka", 0, "m", 0, "the right button")
    places = kib.clicked(SECOND_LINE, origin)
    kib.require_measured("Délka", length(places), "m", tolerance(2), "a new measure after the right button")
    kib.screen.press(kib.window, "Escape")
    kib.require_measured("Délka", 0, "m", 0, "Escape halfway")
    places = kib.clicked(THIRD_LINE, origin)
    kib.require_measured("Délka", length(places), "m", tolerance(2), "a new measure after Escape")


def check_area(kib, origin):
    """Plocha: a rectangle and a triangle in hectares, nothing enclosed by one or two points, the right button."""
    kib.choose_tool("MEASURE", "AREA")
    # The right button before any point: nothing to start again, nothing told.
    kib.screen.click(*kib.at(*origin), button=3)
    kib.quiet("the right button with Plocha before any point")

    def tolerance(places):
        # A pixel's error at each point moves the area by at most the outline's length times the pixel.
        return (length(places + places[:1]) * kib.metres() + 1) / 10000
    places = kib.clicked(RECTANGLE[:1], origin)
    kib.require_measured("Plocha", 0, "ha", 0, "one point clicked with Plocha")
    places += kib.clicked(RECTANGLE[1:2], origin)
    kib.require_measured("Plocha", 0, "ha", 0, "two points clicked with Plocha")
    places += kib.clicked(RECTANGLE[2:], origin)
    kib.require_measured("Plocha", area(places) / 10000, "ha", tolerance(places), "a rectangle clicked with Plocha")
    kib.screen.click(*kib.at(origin[0] + RECTANGLE[-1][0], origin[1] + RECTANGLE[-1][1]), button=3)
    kib.require_measured("Plocha", 0, "ha", 0, "the right button with Plocha")
    places = kib.clicked(TRIANGLE, origin)
    kib.require_measured("Plocha", area(places) / 10000, "ha", tolerance(places), "a triangle after the right button")


def measure(kib, what):
    """The keys, both measures and the coordinates, west of the map; nothing of it changes a file."""
    before = kib.files()
    check_keys(kib, what)
    whole = list(kib.view)
    origin = (kib.middle()[0] - WEST * (whole[2] - whole[0]), kib.middle()[1])
    kib.look_at(*origin, SCALE)
    check_length(kib, origin)
    check_area(kib, origin)
    check_keys(kib, what + ", with Plocha chosen")
    if changed_files(kib.files(), before):
        fail("%s: measuring and the keys changed %s" % (what, changed_files(kib.files(), before)))


def end_unasked(kib, what):
    """The window closed, and Soubor, Konec aplikace: only whether to end, nothing about saving; Ne keeps the
    program, Ano ends it."""
    by_window = lambda: kib.screen.ask_to_close(kib.window)  # noqa: E731
    by_menu = lambda: kib.file_command("k")  # noqa: E731
    for close, key in ((by_window, "alt+n"), (by_menu, "alt+n"), (by_menu, "alt+a")):
        close()
        asked = kib.question()
        text = kib.screen.box_text(asked)
        if "uložit" in text:
            fail("%s: the program asks whether to save a project that only measuring touched: %r" % (what, text))
        kib.answer(asked, key)
        if key == "alt+n":
            kib.require_running("after Ne to ending it")
            kib.usable("after Ne to ending it")
    kib.require_ended()


def main():
    folder = tempfile.mkdtemp(prefix="kib-measure-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    programs = []
    program = program_maker(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER, programs, Program)
    try:
        kib = program("measure")
        data_file = os.path.join(kib.projects, "Ukazka.zrn")
        stored = ModelFile(data_file).elements
        before = kib.files()
        kib.start()
        measure(kib, "on the sample project")
        # Saved, the data file holds what it held: no measure is ever stored.
        kib.file_command("u")
        kib.screen.progress_ended("the save does not end")
        if ModelFile(data_file).elements != stored:
            fail("saved after measuring, the data file holds other elements than before")
        end_unasked(kib, "on the sample project")
        if changed_files(kib.files(), before):
            fail("measuring, saved and ended, changed %s" % changed_files(kib.files(), before))

        empty = program("empty")
        run = run_start_script(empty.program, os.path.join(DATA, "empty_stand_map.ryn"), SOURCE_FOLDER,
                               empty.environment)
        if run.returncode != 0:
            fail("empty_stand_map.ryn did not run: %s" % run.stderr)
        empty.start()
        measure(empty, "on a map without stand groups and borders")
        end_unasked(empty, "on a map without stand groups and borders")
    finally:
        for each in programs:
            each.stop()
        end_test(screen, folder)
    print("the keys moved and zoomed the view as their scripts say; Délka and Plocha showed the clicked places' "
          "length and area to a pixel, started again at the right button and at Escape, and the coordinates were "
          "the pointer's; nothing of it changed a file, and the program asked nothing about saving")


if __name__ == "__main__":
    main()
