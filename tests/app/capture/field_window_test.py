#!/usr/bin/env python3
"""Field capture in the running program, with the sample project in a window of a real X server: a GPS receiver
and a digitizer tablet, both pseudo-terminals of the test, on the map's bar.

The receiver is named to the program as [GPS] Port in the user's serial.ini and sends NMEA sentences of positions
inside the sample's area. The monitor "GPS" follows it: its lamp turns red while it looks for the receiver, yellow
at valid sentences, green at a fix, and the cross-hair shows each fix on the map where the fix lies. "+" places a
vertex of the line under edit in the task Linie's "Nová linie" at the fix, and the saved project holds those
vertices at the positions sent. What a receiver does wrong must neither move the cross nor give a vertex:
sentences with a bad checksum, bytes of no sentence, a fix that the receiver marks void; a receiver that falls
silent and one that is unplugged turn the lamp red and the line "Trying to connect..." again, "+" then places
nothing, and the map's menus still open. The positions come from S-JTSK points of the sample's area, turned into
WGS84 by gdaltransform, written as a receiver writes them, and turned back by gdaltransform for the expected ones.

The tablet is named by a configuration file of the test, given in the monitor's "Nastavení". Its transformation
is fitted on three identical points, each a click on the map and then the tablet's button 1; "Použít" writes the
table into TrTable.ott in the program's folder, and says so when the folder refuses it. Then the tablet's reports
place the vertices of a line where the table maps them, its button 4 ends the line, and the saved project holds
the line; reports of the wrong length and bytes of no report place nothing. A damaged TrTable.ott read again by
"Storno" is refused: the table and the file stay as they were.

On a map without its layer of other lines, "Nová linie" takes no vertex from the receiver: "+" at its fixes and
the right button bring no line's window, and the close asks nothing about saving. There, a receiver of which half
the sentences come damaged is told on the status line and in the protocol with the share dropped.

A script loads the field inventory of the tablet: a plot is placed where its position says, and an inventory
whose plot lies off the map by its position (the map's negative numbers, the two swapped, 1E300) or whose plot
number is beyond its field is refused, naming the record.

Usage: field_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import collections
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import time
import tty

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (PATIENCE, SampleProgram, Screen, command_line, copy_program, end_test, fail,  # noqa: E402
                            run_start_script, save_protocol, window_environment,
                            menu_places, without_root_rights)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1200)
# The map's part of the main window: below the menu and the tool bars, above the status line.
MAP_INSET = (60, 130, 10, 50)
# S-JTSK in the program's map coordinates (-Y, -X), with the datum shift the program uses.
KROVAK = ("+proj=krovak +lat_0=49.5 +lon_0=24.83333333333333 +alpha=30.28813972222222 +k=0.9999 +x_0=0 +y_0=0 "
          "+ellps=bessel +towgs84=570.69,85.69,462.84,4.998,1.587,5.261,3.543 +units=m +no_defs")
# Middles of cells of the sample's grid of stands (130 m, from -640000, -1130000), away from its borders and
# glades, so that snapping leaves the vertices where the receiver is.
CELL = 130.0
# A start script that leaves the sample's map without its layer of other lines.
WITHOUT_OTHER_LINES = """World.MainTool.ProjectFromFile = GetAbsoluteFilePath("Projekty/Ukazka.ZPR")
layers:TElement = World.ObjectModel.DATA.Layers.VAR
layers.LIN_SLU.Free()
World.MainTool.SaveProject = "True"
Close()
"""


def cell(i, j):
    return -640000.0 + (i + 0.5) * CELL, -1130000.0 + (j + 0.5) * CELL


def on_tablet(point):
    return round((point[0] + 640000.0) * 10), round((point[1] + 1130000.0) * 10)


FIRST_LINE = [cell(5, 4), cell(7, 5), cell(8, 8)]
SECOND_LINE = [cell(12, 5), cell(13, 9)]
# Where the sentences that must be ignored claim the receiver is.
ELSEWHERE = cell(14, 6)
# The tablet's identical points, clicked on the map, and the places of the vertices that it digitizes. The tablet
# counts decimetres from the grid's corner, so each of its reports lands near the cell's middle.
IDENTICAL = [cell(6, 6), cell(13, 8), cell(8, 9)]
DIGITIZED = [cell(6, 5), cell(12, 4), cell(14, 8)]
# The tablet of the test: a text report "XXXXX,YYYYY,B" on the port, no initialisation, no prompt.
TABLET_CONFIGURATION = ["'%s'", "9600", "'N'", "8", "1", "''", "'XXXXX,YYYYY,B'", "''"]
# How long the monitor and the map must stay as they were after what should change nothing.
STILL = 1.5
# Of the lamp's colours, as the screen shows them.
BLACK, RED, YELLOW, GREEN = (0, 0, 0), (255, 0, 0), (255, 255, 0), (0, 255, 0)


def transform(points, inverse=False):
    """The points through gdaltransform: map coordinates to WGS84 longitude and latitude, or back."""
    systems = ["-s_srs", "EPSG:4326", "-t_srs", KROVAK] if inverse else ["-s_srs", KROVAK, "-t_srs", "EPSG:4326"]
    done = subprocess.run(["gdaltransform", *systems, "-output_xy"], capture_output=True, text=True, timeout=PATIENCE,
                          input="".join("%.9f %.9f\n" % point for point in points))
    if done.returncode != 0:
        fail("gdaltransform failed: " + done.stderr)
    return [tuple(float(value) for value in line.split()) for line in done.stdout.splitlines()]


class Position:
    """A receiver's fix at a map point: its angles as the receiver writes them, and the map point they mean."""

    def __init__(self, point):
        longitude, latitude = transform([point])[0]
        self.latitude = self.angle(latitude, 2, "N", "S")
        self.longitude = self.angle(longitude, 3, "E", "W")
        written = [self.degrees(self.latitude), self.degrees(self.longitude)]
        self.expected = transform([(written[1], written[0])], inverse=True)[0]

    @staticmethod
    def angle(degrees, digits, positive, negative):
        whole, minutes = int(abs(degrees)), (abs(degrees) - int(abs(degrees))) * 60
        return "%0*d%07.4f,%s" % (digits, whole, minutes, positive if degrees >= 0 else negative)

    @staticmethod
    def degrees(angle):
        value, hemisphere = angle.split(",")
        dot = value.index(".")
        result = int(value[:dot - 2]) + float(value[dot - 2:]) / 60
        return -result if hemisphere in "SW" else result

    def gga(self, quality=1):
        return sentence("GPGGA,101500.00,%s,%s,%d,08,0.9,412.0,M,45.3,M,," % (self.latitude, self.longitude, quality))

    def rmc(self, status="A"):
        return sentence("GPRMC,101501.00,%s,%s,%s,0.1,0.0,010127,,,A" % (status, self.latitude, self.longitude))


def sentence(body, wrong=False):
    """An NMEA sentence with its checksum, or with a wrong one."""
    total = 0
    for byte in body.encode("ascii"):
        total ^= byte
    return ("$%s*%02X\r\n" % (body, total ^ 0x5A if wrong else total)).encode("ascii")


def spoilt(written):
    """The sentence with a wrong checksum."""
    return sentence(written[1:written.rindex(b"*")].decode("ascii"), wrong=True)


class Wire:
    """A pseudo-terminal: the program reads its other end as the device's serial port."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.port = os.ttyname(self.slave)

    def send(self, data):
        os.write(self.master, data)

    def report(self, x, y, button):
        """A report of the tablet of the test's configuration file: "XXXXX,YYYYY,B"."""
        self.send(b"%05d,%05d,%d\r\n" % (x, y, button))

    def unplug(self):
        for end in (self.master, self.slave):
            os.close(end)
        self.master = self.slave = None


class Program(SampleProgram):
    """The program in the screen's windows, with the sample project and the receiver named in its settings."""

    def __init__(self, screen, folder, receiver, plant=None):
        """Runs the program as a user who may not write everywhere: root may, and a folder that refuses writing
        would not. A start script `plant` changes the sample project first."""
        config = os.path.join(folder, "config")
        os.makedirs(os.path.join(config, "kib"))
        with open(os.path.join(config, "kib/serial.ini"), "w") as ini:
            ini.write("[GPS]\nPort=%s\n" % receiver.port)
        super().__init__(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER, XDG_CONFIG_HOME=config)
        if plant:
            self.plant(plant)
        self.start(before=without_root_rights())
        left, top, width, height = screen.geometry(self.window)
        self.map = (left + MAP_INSET[0], top + MAP_INSET[1], width - MAP_INSET[0] - MAP_INSET[2],
                    height - MAP_INSET[1] - MAP_INSET[3])
        self.find_monitors()

    def find_monitors(self):
        """The monitors on the bar, found by their lamps before they are switched on: the GPS lamp is the one
        black square of the bars, with "+" left of it, the button "GPS" left of that and the status line right
        of it; the tablet's lamp is the one red square, with its button and the button's menu right of it."""
        left, top, width, _ = self.screen.geometry(self.window)
        band = (left, top, width, MAP_INSET[1] - 10)
        lamps = {}

        def found():
            pixel = self.screen.shot(*band)
            for y in range(band[1], band[1] + band[3] - 10):
                for x in range(band[0], band[0] + band[2] - 10):
                    colour = pixel(x, y)
                    if colour in (BLACK, RED) and colour not in lamps and \
                            all(pixel(x + dx, y + dy) == colour for dx in range(10) for dy in range(10)):
                        lamps[colour] = (x, y)
            return len(lamps) == 2
        self.screen.wait_until(found, "the map's bar does not show the lamps of GPS and Tablet: %s" % lamps)
        x, y = lamps[BLACK]
        self.lamp, self.plus, self.button = (x + 5, y + 5), (x - 19, y + 5), (x - 82, y + 5)
        self.line = (x + 16, y - 3, 240, 18)
        x, y = lamps[RED]
        self.tablet_lamp, self.tablet_button, self.tablet_menu = (x + 5, y + 5), (x + 60, y + 5), (x + 108, y + 5)

    def lamp_colour(self, lamp=None):
        lamp = lamp or self.lamp
        return self.screen.shot(lamp[0], lamp[1], 1, 1)(*lamp)

    def wait_for_lamp(self, colour, what, lamp=None):
        self.screen.wait_until(lambda: self.lamp_colour(lamp) == colour, "%s: the lamp is %s, not %s"
                               % (what, self.lamp_colour(lamp), colour))

    def status_line(self):
        return self.screen.shot_bytes(*self.line)

    def map_shot(self):
        return self.screen.shot_bytes(*self.map)

    def changed(self, before, after):
        """The map points whose pixel differs between two shots."""
        left, top, width, _ = self.map
        return [(left + at // 3 % width, top + at // 3 // width) for at in range(0, len(before), 3)
                if before[at:at + 3] != after[at:at + 3]]

    def require_still(self, what, line_too=True):
        """The lamp, the status line (unless not `line_too`) and the map stay as they are for a while."""
        lamp, line, shown = self.lamp_colour(), self.status_line(), self.map_shot()
        deadline = time.monotonic() + STILL
        while time.monotonic() < deadline:
            if self.lamp_colour() != lamp:
                fail("%s: the lamp turned from %s to %s" % (what, lamp, self.lamp_colour()))
            if line_too and self.status_line() != line:
                fail("%s: the monitor's status line changed" % what)
            moved = self.changed(shown, self.map_shot())
            if moved:
                fail("%s: %d pixels of the map changed, first at %s" % (what, len(moved), moved[0]))
            time.sleep(0.2)

    def cross_after(self, send, was):
        """Sends the fix and gives the middle of the cross-hair that it draws: lines of 21 pixels across and
        down, where the cross `was` (if it was) is taken away."""
        before = self.map_shot()
        send()
        found = []

        def drawn():
            points = set(self.changed(before, self.map_shot()))
            rows = collections.Counter(y for _, y in points)
            columns = collections.Counter(x for x, _ in points)
            found[:] = [(x, y) for x in columns if columns[x] >= 15 for y in rows if rows[y] >= 15
                        if (x, y) != was and {(x - 8, y), (x + 8, y), (x, y - 8), (x, y + 8)} <= points]
            return len(found) == 1
        self.screen.wait_until(drawn, "the fix shows no cross-hair on the map (found %s)" % found, patience=10)
        return found[0]

    def press_plus(self):
        """"+", and the map once the editor has drawn what it placed."""
        self.screen.click(*self.plus)
        self.settled_map()

    def at(self, fraction_x, fraction_y):
        """A point of the map, given by fractions of its width and height."""
        left, top, width, height = self.map
        return int(left + fraction_x * width), int(top + fraction_y * height)

    def settled_map(self):
        """The map once its drawing has ended."""
        return self.screen.settled(*self.map, what="the map does not stop changing")

    def wait_for_change(self, before, what):
        self.screen.wait_until(lambda: self.map_shot() != before, what, patience=10)

    def visible_windows(self):
        return set(self.screen.xdotool("search", "--onlyvisible", "--classname", ".").split())

    def tablet_action(self, downs):
        """Chooses the entry `downs` below the top of the tablet button's menu, by the keys."""
        self.screen.click(*self.tablet_menu)
        self.screen.wait_until(self.screen.open_menu, "the tablet's menu does not open")
        menu = self.screen.open_menu()
        time.sleep(0.3)
        self.screen.keys(*["Down"] * (downs + 1), "Return")
        # The dialog that the entry opens is named as the program's menus are.
        self.screen.wait_until(lambda: self.screen.open_menu() != menu, "the tablet's menu does not close")

    def open_table(self):
        """"Transformace", and its dialog."""
        before = self.visible_windows()
        self.tablet_action(2)
        return self.table_since(before)

    def table_since(self, before):
        """The transformation table's dialog, opened since the windows before were shown: it bears the name of no
        file, and is told by being new."""
        found = []

        def opened():
            found[:] = [window for window in self.visible_windows() - before
                        if (self.screen.place_of(window) or (0, 0, 0, 0))[3] > 150]
            return found
        self.screen.wait_until(opened, "the transformation table's dialog does not open")
        return found[0]

    def answer_table(self, dialog, key):
        self.screen.press_closing(dialog, key, "the transformation table's dialog stays",
                                  closed=lambda: dialog not in self.visible_windows())

    def project_files(self):
        """The bytes of each file of the project's folder, by their paths."""
        files = {}
        for root, _, names in os.walk(self.projects):
            for name in names:
                if not name.endswith(".lck"):
                    with open(os.path.join(root, name), "rb") as file:
                        files[os.path.join(root, name)] = file.read()
        return files

    def choose_tool(self, task, tool):
        task_index, tool_index = menu_places(SOURCE_FOLDER, task, tool)
        # Úlohy stands two menus right of Nastavení, the chosen task's menu three.
        self.screen.choose_from_menu(self.window, 2, task_index)
        self.screen.choose_from_menu(self.window, 3, tool_index)

    def require_menu_opens(self, when):
        self.screen.open_menu_of(self.window, 2)
        self.screen.keys("Escape")
        self.screen.wait_until(lambda: not self.screen.open_menu(), "%s, Escape does not close the menu" % when)
        self.screen.keys("Escape")

    def store_line(self):
        """The right button ends the line under edit; its dialog's default button stores it."""
        left, top, width, height = self.map
        self.screen.click(left + width // 2, top + height - 20, button=3)
        dialog = self.screen.wait_for_window("^Nová linie$", "of the line given by the receiver")
        self.screen.press_closing(dialog, "Return", "the line's dialog stays",
                                  closed=lambda: not self.screen.windows("^Nová linie$"))

    def save(self):
        data = os.path.join(self.projects, "Ukazka.zrn")
        before = os.stat(data).st_mtime_ns
        self.screen.press(self.window, "alt+s", "u")
        self.screen.wait_until(lambda: os.stat(data).st_mtime_ns != before, "\"Uložit Projekt\" writes nothing")
        # The file is renamed into place whole; the project file is written after it, and then the program rests.
        self.screen.at_rest()

    def saved_lines(self):
        """The vertices of each line of the saved layer of other lines, in the layer's order."""
        try:
            return ModelFile(os.path.join(self.projects, "Ukazka.zrn")).lines("LIN_SLU")
        except ValueError as error:
            fail("the saved data file has %s" % error)


def screen_mapping(crosses, points):
    """Where the map shows a map point, from the cross-hairs shown at the fixes. They must stand as the fixes lie:
    the same scale across and down, x growing with X and y with -Y."""
    (x0, y0), (mx0, my0) = crosses[0], points[0]
    scales = []
    for (x, y), (mx, my) in zip(crosses[1:], points[1:]):
        metres_per_pixel = [(mx - mx0) / (x - x0) if x != x0 else None, (my - my0) / (y0 - y) if y != y0 else None]
        if None in metres_per_pixel or min(metres_per_pixel) <= 0 or \
                abs(metres_per_pixel[0] - metres_per_pixel[1]) > 0.05 * max(metres_per_pixel):
            fail("the cross-hairs at %s do not stand as the fixes at %s lie" % (crosses, points))
        scales += metres_per_pixel
    scale = sum(scales) / len(scales)
    return lambda point: (round(x0 + (point[0] - mx0) / scale), round(y0 - (point[1] - my0) / scale))


def check_saved(saved, expected, what, tolerance):
    if len(saved) != len(expected):
        fail("%s: the saved line has %d vertices, not the %d given: %s" % (what, len(saved), len(expected), saved))
    for vertex, point in zip(saved, expected):
        if abs(vertex[0] - point[0]) > tolerance or abs(vertex[1] - point[1]) > tolerance:
            fail("%s: a vertex is saved at %.2f, %.2f, not at %.2f, %.2f" % (what, *vertex, *point))


def identical_points(path):
    """The identical points of a saved transformation table: map X, Y and tablet X, Y of each, in its order."""
    table = ModelFile(path)
    points = [values for name, values, _ in table.elements.values() if name == "TIDBod"]
    # A value of 0 is left out of the file.
    return [tuple(point.get(name, 0.0) for name in ("cX", "cY", "zX", "zY")) for point in points]


def affine(points):
    """The affine map from tablet to map that the three identical points fix."""
    (a1, b1, x1, y1), (a2, b2, x2, y2), (a3, b3, x3, y3) = points

    def solve(u1, u2, u3):
        # u = p * x + q * y + r, by Cramer's rule
        d = x1 * (y2 - y3) - y1 * (x2 - x3) + (x2 * y3 - x3 * y2)
        p = (u1 * (y2 - y3) - y1 * (u2 - u3) + (u2 * y3 - u3 * y2)) / d
        q = (x1 * (u2 - u3) - u1 * (x2 - x3) + (x2 * u3 - x3 * u2)) / d
        r = (x1 * (y2 * u3 - y3 * u2) - y1 * (x2 * u3 - x3 * u2) + u1 * (x2 * y3 - x3 * y2)) / d
        return p, q, r
    across, down = solve(a1, a2, a3), solve(b1, b2, b3)
    return lambda x, y: (across[0] * x + across[1] * y + across[2], down[0] * x + down[1] * y + down[2])


def follow_receiver(kib, receiver):
    """The GPS phase; gives where the map shows a map point, as the cross-hairs told it."""
    screen = kib.screen
    first = [Position(point) for point in FIRST_LINE]
    second = [Position(point) for point in SECOND_LINE]
    elsewhere = Position(ELSEWHERE)
    kib.choose_tool("LINES", "DRAWLINE")

    # Switched on, the monitor looks for the receiver; before a fix "+" places nothing.
    idle = kib.status_line()
    screen.click(*kib.button)
    kib.wait_for_lamp(RED, "switched on")
    screen.wait_until(lambda: kib.status_line() != idle, "the monitor's status line does not change")
    trying = kib.status_line()
    kib.press_plus()

    # Rubbish is no sentence, and a sentence with a wrong checksum is none either.
    receiver.send(b"\x00\xff\x13garbage$GP,,,*\r\n$$$\r\n" + bytes(range(128, 256)) + b"\r\n")
    receiver.send(spoilt(elsewhere.gga()) + elsewhere.rmc().replace(b"*", b"*0"))
    kib.require_still("after rubbish and sentences with bad checksums")
    if kib.status_line() != trying:
        fail("after rubbish the monitor does not say it is trying to connect")

    receiver.send(sentence("GPGSA,A,3,01,03,05,07,09,,,,,,,,1.5,0.9,1.2"))
    kib.wait_for_lamp(YELLOW, "at a valid sentence")

    # The first line: each fix moves the cross-hair, "+" places a vertex there. Between the fixes, what is
    # no fix leaves the cross where it is.
    crosses = []
    for number, position in enumerate(first):
        send = position.gga if number % 2 == 0 else position.rmc
        crosses.append(kib.cross_after(lambda: receiver.send(send()), crosses[-1] if crosses else None))
        if number == 0:
            kib.wait_for_lamp(GREEN, "at the first fix")
        kib.press_plus()
        receiver.send(elsewhere.gga(quality=0) + elsewhere.rmc(status="V"))
        receiver.send(spoilt(elsewhere.rmc()) + b"\x07\x08 $GPGGA,12\r\n")
        # Half of what the receiver sends is now dropped: the status line comes to say so.
        kib.require_still("after a void fix and a bad checksum", line_too=False)
    pixel_of = screen_mapping(crosses, FIRST_LINE)
    kib.store_line()
    kib.save()
    check_saved(kib.saved_lines()[0], [position.expected for position in first], "the first line", 0.1)

    # The second line. A receiver that falls silent is looked for again, and "+" then places nothing.
    kib.cross_after(lambda: receiver.send(second[0].gga()), crosses[-1])
    kib.press_plus()
    screen.wait_until(lambda: kib.status_line() == trying, "a silent receiver is not told as lost", patience=20)
    kib.wait_for_lamp(RED, "with the receiver silent")
    kib.press_plus()
    kib.require_menu_opens("with the receiver silent")

    # Back, it gives positions again; then unplugged, it is lost, and "+" places nothing.
    screen.wait_until(lambda: receiver.send(second[1].gga()) or kib.lamp_colour() == GREEN,
                      "the receiver is not found again", patience=30)
    kib.press_plus()
    receiver.unplug()
    screen.wait_until(lambda: kib.status_line() == trying, "an unplugged receiver is not told as lost",
                      patience=20)
    kib.wait_for_lamp(RED, "with the receiver unplugged")
    kib.press_plus()
    kib.require_menu_opens("with the receiver unplugged")
    kib.require_running("with the receiver unplugged")

    kib.store_line()
    kib.save()
    lines = kib.saved_lines()
    if len(lines) != 2:
        fail("the saved project has %d lines of other lines, not the two given by the receiver" % len(lines))
    check_saved(lines[1], [position.expected for position in second], "the second line", 0.1)
    return pixel_of


def dropped_told(kib, receiver, folder):
    """A receiver of which half the sentences come damaged, as through a bad cable: the status line comes to say
    so, and the protocol tells the share dropped."""
    # The receiver, silent meanwhile, is found again first.
    kib.screen.wait_until(lambda: receiver.send(sentence("GPGSA,A,3,01,03,05,07,09,,,,,,,,1.5,0.9,1.2")) or
                          kib.lamp_colour() == YELLOW, "the receiver is not found again", patience=30)
    time.sleep(0.5)
    before = kib.status_line()
    damaged = Position(ELSEWHERE)
    receiver.send(b"".join(spoilt(damaged.gga()) + damaged.gga(quality=0) for _ in range(15)))
    # Seen while the receiver is still there: once it falls silent, the line changes anyway.
    kib.screen.wait_until(lambda: kib.status_line() != before and kib.lamp_colour() == YELLOW,
                          "the status line does not change when half the receiver's sentences come damaged")
    lines = open(save_protocol(kib.screen, os.path.join(folder, "protokol.txt")), encoding="cp1250").read()
    if not re.search(r"^GPS: (4\d|50) % vět z přijímače je poškozených", lines, re.MULTILINE):
        fail("the protocol does not tell the receiver's damaged sentences; it holds:\n" + lines)


def receiver_without_layer(screen, folder):
    """On a map without LIN_SLU "Nová linie" takes no vertex from the receiver: "+" at its fixes and the right
    button bring no line's window "Nová linie", whose "Ukončit linii" stored nothing, nothing is told, and the
    close asks nothing about saving."""
    bare = os.path.join(folder, "bare")
    os.makedirs(bare)
    script = os.path.join(bare, "without_other_lines.ryn")
    with open(script, "w", encoding="utf-8") as planted:
        planted.write(WITHOUT_OTHER_LINES)
    receiver = Wire()
    kib = None
    try:
        kib = Program(screen, bare, receiver, plant=script)
        if ModelFile(os.path.join(kib.projects, "Ukazka.zrn")).named("LIN_SLU"):
            fail("the layer LIN_SLU was not dropped")
        kib.choose_tool("LINES", "DRAWLINE")
        screen.click(*kib.button)
        kib.wait_for_lamp(RED, "switched on, on a map without LIN_SLU")
        receiver.send(sentence("GPGSA,A,3,01,03,05,07,09,,,,,,,,1.5,0.9,1.2"))
        kib.wait_for_lamp(YELLOW, "at a valid sentence, on a map without LIN_SLU")
        cross = None
        for position in [Position(point) for point in FIRST_LINE]:
            cross = kib.cross_after(lambda: receiver.send(position.gga()), cross)
            before = kib.settled_map()
            kib.press_plus()
            drawn = kib.changed(before, kib.map_shot())
            if drawn:
                fail("\"+\" on a map without LIN_SLU draws a vertex: %d pixels of the map changed, first at %s"
                     % (len(drawn), drawn[0]))
        left, top, width, height = kib.map
        screen.click(left + width // 2, top + height - 20, button=3)
        shown = screen.next_box("^Nová linie$")
        if shown:
            fail("vertices given by the receiver on a map without LIN_SLU are taken on: the right button opens "
                 "the line's window")
        kib.quiet("the receiver's vertices on a map without LIN_SLU")
        dropped_told(kib, receiver, bare)
        kib.close_unasked("the receiver's vertices on a map without LIN_SLU")
    finally:
        receiver.unplug()
        if kib:
            kib.stop()


# The tables of a field inventory as the field application of the first version makes them.
INVENTORY_TABLES = {
    "IK": "KAMPAN LHP_OD KAMPAN_OD KAMPAN_DO",
    "VS": "KAMPAN STRATUM STRATUM_POPIS PRIST_POR_PUDA",
    "KIL": "KAMPAN STRATUM PLOCHA AZIMUT_PID VZD_PID RF",
    "KIP": "KAMPAN STRATUM PLOCHA PODPLOCHA SP_R MIN_D13",
    "IP": "KAMPAN STRATUM PLOCHA LOKALITA ODD DIL POR HOS DATUM_M DATUM_M_PRED MDCEL GGEOM GEOM_GNSS AZIMUT_STAB "
          "VZD_STAB CIL_ZASOBA CBP VYR_DOBA MERIC POZN_PLOCHA STATUS PRIST STAB IDENTIFIKACE DUV_NEOB KAT_POZ POZ_LES "
          "LT PRIST_PRED KAT_POZ_PRED POZ_LES_PRED",
    "VZ": "KAMPAN STRATUM PLOCHA LOKALITA KMEN KMEN_PRED DR_ZKR VZD_KM AZIMUT_KM TLOUSTKA_KM TLOUSTKA_KM_PRED MOD_VYS "
          "MOD_VYS_PRED VZORNIK2 VZORNIK2_PRED MVYSKA MVYSKA_PRED TO_MV_SK TO_MV_BK TO_MODV_SK TO_MODV_BK ZZ1 ZZ2 PNO "
          "TO_MV_SK_PRED TO_MV_BK_PRED TO_MODV_SK_PRED TO_MODV_BK_PRED ZZ1_PRED ZZ2_PRED PNO_PRED D13_DEPL "
          "MOD_VYS_DEPL TO_MODV_SK_DEPL TO_MODV_BK_DEPL ZZ1_DEPL ZZ2_DEPL POZN_KM OPAK_IDENT_KM PAREZ POL_PAREZ SOUS "
          "DVOJAK ZLOM_VYVRAT KOMP_ZMENY VYKLIZENI_KM PAREZ_PRED SOUS_PRED ZLOM_VYVRAT_PRED",
    "PNO": "KAMPAN STRATUM PLOCHA LOKALITA POMNO POPIS GEOM_PNO AZIMUT_PNO VZD_PNO",
}
# A script that loads an inventory and tells where its plot 7 lies.
LOAD_INVENTORY = """manager:TElement = Create(TPIL_SQLManager, Inventura)
manager.Database = "%s"
manager.LoadPIL = "True"
manager.PIL.UpdateAll = "True"
manager.PIL.IK_Name = "A"
manager.PIL.IP_Cislo = "7"
plot:TElement = manager.PIL.ActualIP.VAR
InformUser(plot.X)
InformUser(plot.Y)
manager.PIL.PNO_Cislo = "1"
point:TElement = manager.PIL.ActualPNO.VAR
InformUser(point.AZIMUT_PNO)
InformUser(point.VZD_PNO)
InformUser(Cat("ODD [", plot.ODD, "] DATUM [", plot.DATUM_M_ISO, "]"))
Close()
"""


def inventory_from_the_field(screen, folder):
    """A script loads field inventories of the tablet: the plot of one whose position is S-JTSK's positive "X$Y"
    lies where that is on the map, and its point with no place of its own keeps the azimuth and distance measured
    from the plot, its compartment typed with blanks round it (" 12 ") is 12, and its date of measuring that is
    none ("2023-02-31") is told and left out; one that gives the map's own negative numbers, the two swapped, or
    1E300, and one whose plot number is beyond a whole number of 32 bits (2^32 + 7, which would be plot 7), are
    refused, naming the record, and place no plot."""
    place = os.path.join(folder, "inventory")
    program = os.path.join(place, "program")
    copy_program(PROGRAM_FOLDER, SOURCE_FOLDER, program)
    environment = window_environment(screen, PROGRAM_FOLDER, place)
    cases = [("1100000.5$700000.25", 7, None),
             ("-1100000.5$-700000.25", 7, 'tabulka IP (KAMPAN A, STRATUM s, PLOCHA 1, LOKALITA 7): poloha GGEOM '
                                          '"-1100000.5$-700000.25" není místem na mapě'),
             ("700000.25$1100000.5", 7, 'poloha GGEOM "700000.25$1100000.5" není místem na mapě'),
             ("1e300$700000.25", 7, 'poloha GGEOM "1e300$700000.25" není místem na mapě'),
             ("1100000.5$700000.25", 2 ** 32 + 7, "tabulka IP (KAMPAN A, STRATUM s, PLOCHA 1, LOKALITA 4294967303): "
                                                  "hodnota LOKALITA")]
    for number, (position, plot, refusal) in enumerate(cases):
        database = os.path.join(place, "inventura%d.s3db" % number)
        with sqlite3.connect(database) as inventory:
            for table, columns in INVENTORY_TABLES.items():
                inventory.execute("CREATE TABLE %s (%s)" % (table, ", ".join(columns.split())))
            inventory.execute("INSERT INTO IK (KAMPAN, LHP_OD) VALUES ('A', '2024')")
            inventory.execute("INSERT INTO VS (KAMPAN, STRATUM) VALUES ('A', 's')")
            inventory.execute("INSERT INTO IP (KAMPAN, STRATUM, PLOCHA, LOKALITA, GGEOM, ODD, DATUM_M) "
                              "VALUES ('A', 's', 1, ?, ?, ' 12 ', '2023-02-31')", (plot, position))
            # Measured from the plot, with no place of its own yet.
            inventory.execute("INSERT INTO PNO VALUES ('A', 's', 1, ?, 1, 'kámen', '0.000000$0.000000', 90, 8)",
                              (plot,))
        script = os.path.join(place, "inventura%d.ryn" % number)
        with open(script, "w", encoding="utf-8") as loading:
            loading.write(LOAD_INVENTORY % database)
        loaded = run_start_script(program, script, SOURCE_FOLDER, environment)
        told = loaded.stderr
        if refusal is None:
            if "-700000,25\n-1100000,5\n90\n8\n" not in told:
                fail("the plot of the inventory at %s is not placed at -700000.25, -1100000.5, or its point measured "
                     "at 90 degrees and 8 m is not kept so: %s" % (position, told))
            if "ODD [12] DATUM []" not in told or 'datum DATUM_M "2023-02-31" není datum; záznam je načten bez ' \
                    "něj." not in told:
                fail("the plot of compartment \" 12 \" measured on 2023-02-31 is not read as compartment 12 with the "
                     "date told and left out: %s" % told)
        elif refusal not in told or "-700000,25" in told or "e+299" in told.lower():
            fail("the inventory of the plot %d at %s is not refused with %r: %s" % (plot, position, refusal, told))


def digitize(kib, tablet, folder, pixel_of):
    """The tablet phase."""
    screen = kib.screen
    configuration = os.path.join(folder, "tablet.tot")
    with open(configuration, "w") as file:
        file.write("\n".join(TABLET_CONFIGURATION).replace("%s", tablet.port) + "\n")
    # "Nastavení": the configuration file is the dialog's first field, and Return is its OK.
    kib.tablet_action(1)
    screen.type_into(screen.wait_for_window("^Tablet$", "of the tablet's settings"), configuration)
    screen.click(*kib.tablet_button)
    kib.wait_for_lamp(GREEN, "the tablet switched on", kib.tablet_lamp)

    # "Transformace", "Nová", then a click and button 1 for each identical point; the right button ends.
    kib.answer_table(kib.open_table(), "alt+n")
    for point in IDENTICAL:
        before = kib.settled_map()
        screen.click(*pixel_of(point))
        kib.wait_for_change(before, "the click of an identical point draws no cross on the map")
        before = kib.settled_map()
        tablet.report(*on_tablet(point), 1)
        kib.wait_for_change(before, "the tablet's button 1 names no identical point on the map")
        tablet.report(on_tablet(point)[0], on_tablet(point)[1] + 5, 0)
    before = kib.visible_windows()
    screen.click(*kib.at(0.5, 0.97), button=3)

    # "Použít" into a program folder that refuses writing is told, and writes nothing.
    table = os.path.join(kib.program, "TrTable.ott")
    os.chmod(kib.program, 0o555)
    try:
        kib.answer_table(kib.table_since(before), "alt+p")
        told = screen.first_box("^Chyba$", "telling that the transformation table cannot be written")
        if "TrTable.ott" not in screen.box_text(told):
            fail("the error does not name the table's file: " + screen.box_text(told))
        screen.press_closing(told, "Return", "the error stays", closed=lambda: not screen.windows("^Chyba$"))
    finally:
        os.chmod(kib.program, 0o755)
    if os.path.exists(table):
        fail("the refused table is written all the same")
    kib.answer_table(kib.open_table(), "alt+p")
    screen.wait_until(lambda: os.path.exists(table), "\"Použít\" does not write the transformation table")
    written = identical_points(table)
    if [(zx, zy) for _, _, zx, zy in written] != [on_tablet(point) for point in IDENTICAL]:
        fail("the table holds the tablet's points %s, not those reported" % written)
    check_saved([(cx, cy) for cx, cy, _, _ in written], IDENTICAL, "the identical points' map side", 3 * CELL / 100)
    to_map = affine(written)

    # Digitizing a line: button 1 places a vertex, button 4 ends the line. Reports of the wrong length and
    # bytes of no report place nothing.
    kib.choose_tool("LINES", "DRAWLINE")
    for number, point in enumerate(DIGITIZED):
        x, y = on_tablet(point)
        tablet.report(x, y, 1)
        tablet.report(x, y + 3, 0)
        tablet.send(b"%04d,%05d,1\r\n\x00\xff,,1\r\n%05d,%05d,12\r\n" % (x // 10, y, x + 400, y))
        tablet.report(x, y + 6, 0)
        kib.settled_map()
    before = kib.settled_map()
    tablet.report(*on_tablet(DIGITIZED[-1]), 4)
    kib.wait_for_change(before, "button 4 does not end the tablet's line")
    kib.settled_map()
    kib.save()
    if len(kib.saved_lines()) != 3:
        fail("the saved project has %d lines of other lines, not the tablet's besides the receiver's two"
             % len(kib.saved_lines()))
    check_saved(kib.saved_lines()[2], [to_map(*on_tablet(point)) for point in DIGITIZED], "the tablet's line", 0.01)

    # A damaged table read again by "Storno" is refused: the table stays, and so do the file and the project.
    good = open(table, "rb").read()
    with open(table, "wb") as file:
        file.write(good[:len(good) * 2 // 3])
    project = kib.project_files()
    kib.answer_table(kib.open_table(), "alt+s")
    kib.settled_map()
    if open(table, "rb").read() != good[:len(good) * 2 // 3]:
        fail("reading the damaged table changed its file")
    if kib.project_files() != project:
        fail("reading the damaged table changed the project's files")
    kib.answer_table(kib.open_table(), "alt+p")
    screen.wait_until(lambda: open(table, "rb").read() != good[:len(good) * 2 // 3],
                      "\"Použít\" does not write the table again")
    if identical_points(table) != written:
        fail("after the damaged table the program holds the identical points %s, not %s"
             % (identical_points(table), written))


def main():
    folder = tempfile.mkdtemp(prefix="kib-field-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    receiver, tablet = Wire(), Wire()
    kib = None
    try:
        kib = Program(screen, folder, receiver)
        if kib.saved_lines():
            fail("the sample project has lines of its own in the layer of other lines")
        pixel_of = follow_receiver(kib, receiver)
        digitize(kib, tablet, folder, pixel_of)
        kib.require_running("at the end")
        # The next program's window must be the one window of the sample project.
        kib.stop()
        receiver_without_layer(screen, folder)
        inventory_from_the_field(screen, folder)
    finally:
        for wire in (receiver, tablet):
            if wire.master is not None:
                wire.unplug()
        end_test(screen, folder, kib.process if kib else None)
    print("the receiver's fixes and the tablet's reports are shown and saved where they were sent, the table is "
          "written as told, and what the devices did wrong placed nothing")


main()
