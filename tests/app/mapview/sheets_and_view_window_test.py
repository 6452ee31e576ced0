#!/usr/bin/env python3
"""The map sheets, the finder and the view tools as a planner uses them: the sample project in a window of a real
X server, the task Mapa and its entries "Průvodce", "Klady" and "Najdi", and the tools "Posun", "Výřez",
"Přiblížit" and "Celá mapa" of the bar over the map.

"Průvodce" must save the guide of the SMO sheets into the project's data folder and say where: the SMO 50 sheets
of the shipped sheet list, each with the corners that its column and row give, and the SMO 10 and SMO 5 sheets
that the stand map overlaps, named and placed as the sheet rules give them, computed here from the stand map's
extent alone. A second run straight after gives the same guide, and one that cannot write it tells so and does
not say that it saved it; on a map without stand groups, and on one without their layer, the SMO 50 sheets
alone. "Klady" must draw the SMO 5 sheets' borders where the sheet rules put them over the map, and its "Najít"
show the SMO 5 sheet of an SMO 50 sheet, a column and a row, counted from the SMO 50 sheet's north-east corner:
what that sheet's place held on the whole map, grown to the window.

The view tools are judged on the screen. A zoom box dragged with "Výřez" must show that box: each pixel of the map
then is the pixel of the box before, taken to the same place of the box grown to the window. "Posun" must move the
map with the pointer, "Přiblížit" show the middle of the map one and a half times larger, and "Celá mapa" (and its
key Ctrl+F5) the whole map again as the start showed it, also after a shift; on a map without stand groups, the
rest of the map across the window.

The finder "Najdi" with the stand group 1 A a 7 must show it as the program's own example script shows it, and
highlight it; the same straight again; "Zvýrazni" must highlight it and keep the view. A stand that is not there
must not show that group, empty fields must leave the map as it is, and a compartment that is no number leaves the
forest unit alone, shown whole. Escape closes the finder and leaves the map as it was; opened again, it closes as
a window too.

None of this may change a file of the project but the guide; the project closed after it is asked only whether to
end, and Ne to that keeps the program and its files.

Usage: sheets_and_view_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (SampleProgram, Screen, changed_files, command_line, end_test, fail,  # noqa: E402
                            project_files, run_from_menu, run_start_script)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1800, 1000)
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
# The map inside the program's window, a pixel inside its frame: left, top, right and bottom margins. The whole map
# must lie inside, for what is drawn there to place the map.
MAP_INSET = (42, 95, 2, 35)
# The view tools on the bar over the map, from the window's left and top.
VIEW_BUTTONS = {"Posun": (251, 37), "Výřez": (283, 37), "Přiblížit": (317, 37), "Celá mapa": (383, 37)}
# How near a whole map comes to the sides of the window, in pixels.
EDGE = 8
# How much larger Přiblížit shows the map.
ZOOM_STEP = 1.5
# Pixels compared in a shot, every STEP-th in both directions; colours alike within TOLERANCE in each channel.
STEP = 6
TOLERANCE = 40
# How much of a zoomed map must agree with the box it came from: the fills of the groups agree, their borders and
# labels, drawn at the same width in both, do not.
AGREEMENT = 0.8
# How much of a map wholly highlighted must agree with it unhighlighted: the hatching changes every few pixels.
HIGHLIGHTED = 0.6
# SMO sheets in internal coordinates: an SMO 50 sheet is 25 × 20 km, its SMO 10 sheets 5 × 4 km, its SMO 5 sheets
# 2.5 × 2 km, counted from 0 at its east and north edges.
SMO_50 = (25000, 20000)
SMO_10 = (5000, 4000)
SMO_5 = (2500, 2000)
# The fields of the finder's page LHC and its buttons, from the window's left and top.
FINDER_FIELDS = {"LHC": (180, 56), "LS": (180, 84), "Oddělení": (180, 112), "Dílec": (180, 140),
                 "Porost": (180, 168), "Skupina": (180, 196)}
FINDER_BUTTONS = {"Najdi": (115, 251), "Zvýrazni": (303, 251)}
# The group that the program's own example script shows, by its designation.
GROUP = {"LHC": "123456", "Oddělení": "1", "Dílec": "A", "Porost": "a", "Skupina": "7"}
# The pages and controls of the window Klady, from the window's left and top.
SHEETS_PAGES = {"Názvy": (45, 50), "Zobrazit klad SMO": (140, 50)}
SHEETS_CONTROLS = {"Zobrazit klad SMO": (30, 81), "SMO 50": (105, 183), "Najít": (318, 183)}
# How far a sheet's border may be drawn from its place, in metres.
BORDER_NEAR = 100
# Where Průvodce saves the guide, in the project's folder.
GUIDE = os.path.join("Ukazka_DATAEX", "Pruvodce.zrn")


def overlaps(low, size, start, end):
    return low <= end and start <= low + size


def guide_sheets(path):
    """The sheets of a saved guide by class, each as (name, MinX, MinY, Width, Height); a sheet held twice fails."""
    model = ModelFile(path)
    sheets = {"TGuidePage_50": set(), "TGuidePage_10": set(), "TGuidePage_5": set()}
    for class_name, values, _ in model.elements.values():
        if class_name in sheets:
            sheet = (values.get("Name"), values.get("MinX"), values.get("MinY"), values.get("Width"),
                     values.get("Height"))
            if sheet in sheets[class_name]:
                fail("the guide %s holds the sheet %s twice" % (path, sheet))
            sheets[class_name].add(sheet)
    return sheets


def smo_guide(names, extent):
    """What the guide must hold: every SMO 50 sheet of the list by its name, column and row, and the SMO 10 and
    SMO 5 sheets of those SMO 50 sheets that overlap the extent (MinX, MinY, MaxX, MaxY)."""
    sheets = {"TGuidePage_50": set(), "TGuidePage_10": set(), "TGuidePage_5": set()}
    for (column, row), (abbreviation, name) in names.items():
        east, north = -SMO_50[0] * column, -SMO_50[1] * row
        sheets["TGuidePage_50"].add((name, float(east - SMO_50[0]), float(north - SMO_50[1]),
                                     float(SMO_50[0]), float(SMO_50[1])))
        if extent is None or not (overlaps(east - SMO_50[0], SMO_50[0], extent[0], extent[2]) and
                                  overlaps(north - SMO_50[1], SMO_50[1], extent[1], extent[3])):
            continue
        for level, size, step in (("TGuidePage_10", SMO_10, 2), ("TGuidePage_5", SMO_5, 1)):
            for c in range(SMO_50[0] // size[0]):
                for r in range(SMO_50[1] // size[1]):
                    low_x, low_y = east - (c + 1) * size[0], north - (r + 1) * size[1]
                    if overlaps(low_x, size[0], extent[0], extent[2]) and overlaps(low_y, size[1], extent[1],
                                                                                    extent[3]):
                        sheets[level].add(("%s %d-%d" % (abbreviation, c * step, r * step), float(low_x),
                                           float(low_y), float(size[0]), float(size[1])))
    return sheets


def shipped_sheets(source):
    """The SMO 50 sheets of the shipped list MAPLSMO.TXT: (abbreviation, name) by (column, row). Its first line
    is a comment; each further line gives the column and row, two digits each, an abbreviation of four characters
    and a name."""
    sheets = {}
    text = open(os.path.join(source, "runtime/files/MAPLSMO.TXT"), encoding="cp1250").read()
    for line in text.splitlines()[1:]:
        told = re.match(r"\s*(\d\d)\s*(\d\d)\s*(\S{4})\s*(.{0,30})", line)
        if told:
            sheets[(int(told.group(1)), int(told.group(2)))] = (told.group(3), told.group(4).rstrip())
    return sheets


def stand_map_extent(data_file):
    """The extent of the stand groups' layer of the data file, as (MinX, MinY, MaxX, MaxY), or None when it holds
    no group."""
    model = ModelFile(data_file)
    layers = model.named("ARE_DET")
    if len(layers) != 1:
        fail("the data file has %d layers ARE_DET" % len(layers))
    _, values, children = model.elements[layers[0]]
    if not children:
        return None
    return values["MinX"], values["MinY"], values["MinX"] + values["Width"], values["MinY"] + values["Height"]


class Viewing(SampleProgram):
    """The program on a copy of the sample project, with its map."""

    def __init__(self, screen, folder):
        super().__init__(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        # A window over the map, relative to it, that comparisons leave out.
        self.hidden = None

    def start(self):
        super().start()
        left, top, width, height = self.screen.geometry(self.window)
        self.map = (left + MAP_INSET[0], top + MAP_INSET[1], width - MAP_INSET[0] - MAP_INSET[2],
                    height - MAP_INSET[1] - MAP_INSET[3])
        self.files_before = project_files(self.program, "Ukazka")

    def shown(self):
        return self.screen.settled(*self.map, what="the map does not stop changing")

    def at(self, fraction_x, fraction_y):
        left, top, width, height = self.map
        return int(left + fraction_x * width), int(top + fraction_y * height)

    def guide(self):
        """Mapa, Průvodce: the box that tells where the guide is saved, and the guide's sheets."""
        guide = os.path.join(self.projects, GUIDE)
        written = os.stat(guide).st_mtime_ns if os.path.exists(guide) else None
        self.choose_tool("MAP", "GUIDE")
        told = self.told("where the guide is saved")
        if told != ["Průvodce listů SMO je uložen v souboru " + guide]:
            fail("Průvodce tells %r, not that the guide is saved in %s" % (told, guide))
        if not os.path.exists(guide) or os.stat(guide).st_mtime_ns == written:
            fail("Průvodce tells that it saved the guide, and %s is not written" % guide)
        return guide_sheets(guide)

    def button(self, name):
        """A button of the bar over the map, by its caption."""
        left, top, _, _ = self.screen.geometry(self.window)
        self.screen.click(left + VIEW_BUTTONS[name][0], top + VIEW_BUTTONS[name][1])

    def changed(self, before, what):
        """The map once it shows something else than before and has settled."""
        self.screen.wait_until(lambda: self.shown() != before, "%s does not change the map" % what)
        return self.shown()

    def differences(self, one, other):
        """How many compared pixels differ between two shots of the map, outside the hidden window."""
        map_width, map_height = self.map[2:]
        hidden_x, hidden_y, hidden_width, hidden_height = self.hidden or (0, 0, 0, 0)
        count = 0
        for y in range(0, map_height, STEP):
            for x in range(0, map_width, STEP):
                if not (0 <= x - hidden_x < hidden_width and 0 <= y - hidden_y < hidden_height):
                    at = (y * map_width + x) * 3
                    count += one[at:at + 3] != other[at:at + 3]
        return count

    def whole_again(self, whole, what):
        """Ctrl+F5: the map as the start showed it whole, outside the hidden window."""
        self.screen.press(self.window, "ctrl+F5")
        self.screen.wait_until(lambda: self.differences(whole, self.shown()) == 0,
                               "Ctrl+F5 does not show the whole map as the start did, %s" % what)

    def sheets_page(self, name, sheets):
        left, top, _, _ = self.screen.geometry(sheets)
        self.screen.click(left + SHEETS_PAGES[name][0], top + SHEETS_PAGES[name][1])

    def sheets_click(self, sheets, name):
        left, top, _, _ = self.screen.geometry(sheets)
        self.screen.click(left + SHEETS_CONTROLS[name][0], top + SHEETS_CONTROLS[name][1])

    def find_sheet(self, sheets, abbreviation, column, row):
        """Najít of the window Klady for the SMO 5 sheet: the SMO 50 sheet chosen from its list by typing, then the
        column and the row typed."""
        self.sheets_click(sheets, "SMO 50")
        self.screen.wait_until(self.screen.open_menu, "the list of SMO 50 sheets does not open")
        self.screen.xdotool("type", "--delay", "20", abbreviation)
        self.screen.keys("Return")
        self.screen.wait_until(lambda: not self.screen.open_menu(), "the list of SMO 50 sheets does not close")
        # The column and the row follow the list, by the key Tab.
        for value in (column, row):
            self.screen.press(sheets, "Tab")
            self.screen.fill(sheets, str(value), replace_all=True)
        self.sheets_click(sheets, "Najít")

    def require_shown(self, before, after, box, what, least=AGREEMENT):
        agreed = agreement(before, after, box, self.map[2:], self.hidden)
        if agreed < least:
            fail("after %s, %.0f %% of the map agrees with what it should show, not %.0f %%" % (
                what, 100 * agreed, 100 * least))

    def find(self, finder, fields, button="Najdi"):
        """The finder's fields as given, the others emptied, then its button; gives the map shown then."""
        fill_finder(self.screen, finder, FINDER_FIELDS, fields, FINDER_BUTTONS[button])
        self.screen.at_rest()
        self.require_running("after the finder's " + button)
        return self.shown()

    def require_files_kept(self, what):
        """The project's files are as they were at the start, but for the guide that Průvodce writes."""
        now = {name: sum for name, sum in project_files(self.program, "Ukazka").items() if name != GUIDE}
        changed = changed_files(now, self.files_before)
        if changed:
            fail("%s changed the project's files %s" % (what, changed))

    def quit_unasked(self):
        """Soubor, Konec aplikace: only whether to end, nothing about saving."""
        self.file_command("k")
        asked = self.question()
        text = self.screen.box_text(asked)
        if "uložit" in text:
            fail("the program asks whether to save a project that nothing has changed: %r" % text)
        self.answer(asked, "alt+a")
        self.require_ended()


def fill_finder(screen, finder, places, fields, button):
    """The finder's fields at their places (from the window's left and top) as given, the others emptied, then the
    button at its place."""
    left, top, _, _ = screen.geometry(finder)
    for name, place in places.items():
        screen.click(left + place[0], top + place[1])
        if name in fields:
            screen.fill(finder, fields[name], replace_all=True)
        else:
            screen.press(finder, "ctrl+a", "BackSpace")
    screen.click(left + button[0], top + button[1])


def agreement(before, after, box, area, hidden=None, tolerance=TOLERANCE):
    """How much of the map shown `after` agrees with what the box (left, top, width, height, relative to the map)
    showed `before`, the box shown centred and as large as the map allows; what lies under the hidden window (as
    the box, relative to the map) in either shot is left out."""
    left, top, width, height = box
    map_width, map_height = area
    hidden_x, hidden_y, hidden_width, hidden_height = hidden or (0, 0, 0, 0)
    scale = min(map_width / width, map_height / height)
    centre_x, centre_y = left + width / 2, top + height / 2
    alike = compared = 0
    for y in range(0, map_height, STEP):
        for x in range(0, map_width, STEP):
            if 0 <= x - hidden_x < hidden_width and 0 <= y - hidden_y < hidden_height:
                continue
            from_x = int(round(centre_x + (x - map_width / 2) / scale))
            from_y = int(round(centre_y + (y - map_height / 2) / scale))
            if not (0 <= from_x < map_width and 0 <= from_y < map_height) or (
                    0 <= from_x - hidden_x < hidden_width and 0 <= from_y - hidden_y < hidden_height):
                continue
            one, other = (y * map_width + x) * 3, (from_y * map_width + from_x) * 3
            compared += 1
            alike += all(abs(after[one + i] - before[other + i]) <= tolerance for i in range(3))
    return alike / compared if compared else 0.0


def spans(shot, area):
    """Whether what is drawn on the map reaches from one side to the other, in at least one direction, as a whole
    map does."""
    bounds = drawn(shot, area)
    return bool(bounds) and ((bounds[0] <= EDGE and bounds[2] >= area[0] - 1 - EDGE) or
                             (bounds[1] <= EDGE and bounds[3] >= area[1] - 1 - EDGE))


def sheet_borders(gridded, whole, area, extent, hidden):
    """The SMO 5 sheets' borders that Klady draws in red over the whole map: they must lie 2500 m apart across
    and on the multiples of 2500 m and 2000 m, placed by the stand map's extent (MinX, MinY, MaxX, MaxY) drawn
    from the left and top of what the whole map shows. Gives where an SMO 5 sheet (abbreviation, column, row) lies
    on the screen then, as a box relative to the map."""
    map_width, map_height = area
    hidden_x, hidden_y, hidden_width, hidden_height = hidden

    def red(x, y):
        at = (y * map_width + x) * 3
        return gridded[at] > 200 and gridded[at + 1] < 60 and gridded[at + 2] < 60

    def shown(x, y):
        return not (0 <= x - hidden_x < hidden_width and 0 <= y - hidden_y < hidden_height)
    columns = [x for x in range(map_width) if 2 * sum(red(x, y) for y in range(0, map_height, 3) if shown(x, y)) >
               sum(1 for y in range(0, map_height, 3) if shown(x, y))]
    rows = [y for y in range(map_height) if 2 * sum(red(x, y) for x in range(0, map_width, 3) if shown(x, y)) >
            sum(1 for x in range(0, map_width, 3) if shown(x, y))]
    if len(columns) < 2 or not rows:
        fail("Zobrazit klad SMO draws %d borders of sheets across the map and %d along it" % (len(columns), len(rows)))
    per_metre = (columns[1] - columns[0]) / SMO_5[0]
    left, top, _, _ = drawn(whole, area)
    for what, places, origin, size, sign in (("across", columns, extent[0] - left / per_metre, SMO_5[0], 1),
                                             ("along", rows, extent[3] + top / per_metre, SMO_5[1], -1)):
        for pixel in places:
            metres = origin + sign * pixel / per_metre
            if abs(metres - size * round(metres / size)) > BORDER_NEAR:
                fail("Zobrazit klad SMO draws a border %s the map at %.0f m, off the sheets' borders" % (what, metres))

    def place(abbreviation, column, row):
        east = -SMO_50[0] * int(abbreviation[:2]) - column * SMO_5[0]
        north = -SMO_50[1] * int(abbreviation[2:]) - row * SMO_5[1]
        return (left + (east - SMO_5[0] - extent[0]) * per_metre, top + (extent[3] - north) * per_metre,
                SMO_5[0] * per_metre, SMO_5[1] * per_metre)
    return place


def drawn(shot, area):
    """The left and top, right and bottom of what is drawn on the map (what is not white), or None."""
    map_width, map_height = area
    xs, ys = [], []
    for y in range(0, map_height, 2):
        for x in range(0, map_width, 2):
            at = (y * map_width + x) * 3
            if shot[at:at + 3] != b"\xff\xff\xff":
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def prepare(program, script):
    """Runs one of the test's scripts on the program's copy of the sample project."""
    run = run_start_script(program.program, os.path.join(DATA, script), SOURCE_FOLDER, program.environment)
    if run.returncode != 0:
        fail("%s did not run: %s" % (script, run.stderr))


def guide_without_stands(program, script, names, what):
    """The program started on the sample project that the script has changed: Průvodce saves the SMO 50 sheets
    alone."""
    prepare(program, script)
    program.start()
    saved = program.guide()
    if saved != smo_guide(names, None):
        fail("%s, the guide holds %s" % (what, {level: len(sheets) for level, sheets in saved.items()}))


def main():
    folder = tempfile.mkdtemp(prefix="kib-sheets-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    programs = []

    def program(name):
        os.makedirs(os.path.join(folder, name))
        programs.append(Viewing(screen, os.path.join(folder, name)))
        return programs[-1]
    try:
        names = shipped_sheets(SOURCE_FOLDER)
        kib = program("sample")
        extent = stand_map_extent(os.path.join(kib.projects, "Ukazka.zrn"))
        kib.start()
        area = kib.map[2:]
        whole = kib.shown()
        if not spans(whole, area):
            fail("the start does not show the whole map across the window")

        # The guide, twice, holds the sheets that the rules give.
        wanted = smo_guide(names, extent)
        for run in ("first", "second"):
            saved = kib.guide()
            for level in wanted:
                if saved[level] != wanted[level]:
                    fail("the %s guide's %s sheets lack %s and have %s in addition" % (
                        run, level, sorted(wanted[level] - saved[level])[:5],
                        sorted(saved[level] - wanted[level])[:5]))
        # A guide that cannot be written, its place held by a folder, tells the error and is not said to be saved.
        guide = os.path.join(kib.projects, GUIDE)
        os.remove(guide)
        os.mkdir(guide)
        kib.choose_tool("MAP", "GUIDE")
        told = kib.told("that the guide cannot be written")
        if len(told) != 1 or "Nelze zapsat soubor" not in told[0]:
            fail("Průvodce over a folder of the guide's name tells %r, not that it cannot be written" % told)
        os.rmdir(guide)
        kib.guide()
        kib.require_files_kept("Průvodce")

        # Klady draws the SMO 5 sheets' borders over the map where the sheet rules put them, and Najít shows the
        # sheet of an SMO 50 sheet's abbreviation, column and row, twice the same.
        kib.choose_tool("MAP", "KLADY")
        sheets = screen.wait_for_window("^Klady mapových listů$", "of the sheet systems")
        left, top, width, height = screen.geometry(sheets)
        kib.hidden = (left - kib.map[0], top - kib.map[1], width, height)
        kib.sheets_page("Zobrazit klad SMO", sheets)
        kib.sheets_click(sheets, "Zobrazit klad SMO")
        gridded = kib.changed(whole, "Zobrazit klad SMO")
        place = sheet_borders(gridded, whole, area, extent, kib.hidden)
        kib.sheets_page("Názvy", sheets)
        for sheet in (("2556", 4, 4), ("2556", 5, 4), ("2556", 6, 5), ("2556", 6, 5)):
            kib.find_sheet(sheets, *sheet)
            kib.require_shown(gridded, kib.changed(gridded, "Najít"), place(*sheet),
                              "Najít of the SMO 5 sheet %s %d-%d" % sheet)
        kib.sheets_page("Zobrazit klad SMO", sheets)
        kib.sheets_click(sheets, "Zobrazit klad SMO")
        screen.ask_to_close(sheets)
        screen.wait_until(lambda: not screen.windows("^Klady mapových listů$"), "the window Klady does not close")
        kib.hidden = None
        kib.whole_again(whole, "after Klady")

        # A zoom box shows that box.
        kib.button("Výřez")
        box = (int(area[0] * 0.3), int(area[1] * 0.35), int(area[0] * 0.24), int(area[1] * 0.2))
        screen.drag(kib.map[0] + box[0], kib.map[1] + box[1], kib.map[0] + box[0] + box[2],
                    kib.map[1] + box[1] + box[3])
        zoomed = kib.changed(whole, "the zoom box dragged")
        kib.require_shown(whole, zoomed, box, "the zoom box dragged")

        # Posun moves the map with the pointer; Přiblížit shows its middle one and a half times larger.
        kib.button("Posun")
        shift = (-int(area[0] * 0.2), int(area[1] * 0.1))
        screen.drag(*kib.at(0.5, 0.5), kib.at(0.5, 0.5)[0] + shift[0], kib.at(0.5, 0.5)[1] + shift[1])
        shifted = kib.changed(zoomed, "the map dragged with Posun")
        kib.require_shown(zoomed, shifted, (-shift[0], -shift[1]) + area, "the map dragged with Posun")
        kib.button("Přiblížit")
        larger = kib.changed(shifted, "Přiblížit")
        middle = (area[0] / ZOOM_STEP, area[1] / ZOOM_STEP)
        kib.require_shown(shifted, larger, ((area[0] - middle[0]) / 2, (area[1] - middle[1]) / 2) + middle,
                          "Přiblížit")

        # Celá mapa shows the whole map again as the start showed it, by its button and by its key.
        kib.button("Celá mapa")
        screen.wait_until(lambda: kib.shown() == whole, "Celá mapa does not show the whole map as the start did")
        screen.press(kib.window, "Right")
        kib.changed(whole, "the Right arrow")
        kib.whole_again(whole, "after a shift")
        kib.require_files_kept("the view tools")

        # The finder shows the group as the program's example script shows it, and highlights it.
        run_from_menu(screen, kib.window, os.path.join(kib.program, "Skripty", "NajdiSkupinu.ryn"))
        group = kib.changed(whole, "the example script")
        kib.whole_again(whole, "after the example script")
        kib.choose_tool("MAP", "FIND")
        finder = screen.wait_for_window("^Najdi$", "of the finder")
        left, top, width, height = screen.geometry(finder)
        kib.hidden = (left - kib.map[0], top - kib.map[1], width, height)
        everything = (0, 0) + area
        found = kib.find(finder, GROUP)
        kib.require_shown(group, found, everything, "Najdi of the group 1 A a 7")
        if kib.differences(group, found) == 0:
            fail("Najdi of the group 1 A a 7 does not highlight it")
        # Again, straight after: the same.
        kib.require_shown(group, kib.find(finder, GROUP), everything, "Najdi of the group 1 A a 7 again")
        # Zvýrazni highlights it where it is.
        kib.whole_again(whole, "after the finder")
        highlighted = kib.find(finder, GROUP, "Zvýrazni")
        kib.require_shown(whole, highlighted, everything, "Zvýrazni of the group 1 A a 7")
        if kib.differences(whole, highlighted) == 0:
            fail("Zvýrazni of the group 1 A a 7 does not highlight it")
        # A stand that is not there shows its sub-compartment, not that group.
        missed = kib.find(finder, dict(GROUP, Porost="z"))
        if agreement(group, missed, everything, area, kib.hidden) > 1 - AGREEMENT:
            fail("Najdi of a stand that is not there shows the group 1 A a 7")
        # Empty fields find nothing, and the map stays as it is.
        kib.require_shown(missed, kib.find(finder, {}), everything, "Najdi with empty fields")
        # A compartment that is no number leaves only the forest unit: the whole map, all of it highlighted.
        last = kib.find(finder, dict(GROUP, Oddělení="x"))
        kib.require_shown(whole, last, everything, "Najdi with a compartment that is no number", HIGHLIGHTED)
        # Escape closes the finder, as its close box does, and leaves the map as it was.
        screen.press_closing(finder, "Escape", "the finder does not close at Escape",
                             closed=lambda: not screen.windows("^Najdi$"))
        if kib.differences(last, kib.shown()):
            fail("Escape in the finder changes the map")
        kib.choose_tool("MAP", "FIND")
        finder = screen.wait_for_window("^Najdi$", "of the finder opened again")
        screen.ask_to_close(finder)
        screen.wait_until(lambda: not screen.windows("^Najdi$"), "the finder does not close")
        kib.require_running("after the view tools")
        kib.quit_unasked()
        kib.require_files_kept("the view tools and the close")

        # On a map without stand groups the guide holds the SMO 50 sheets alone, and Celá mapa shows the rest of
        # the map whole. Asked whether to end, Ne keeps the program and its files.
        empty = program("empty")
        guide_without_stands(empty, "empty_stand_map.ryn", names, "on a map without stand groups")
        shown = empty.shown()
        empty.button("Přiblížit")
        empty.changed(shown, "Přiblížit on a map without stand groups")
        empty.button("Celá mapa")
        empty.screen.wait_until(lambda: spans(empty.shown(), area), "Celá mapa does not show the whole map "
                                "without stand groups across the window")
        empty.file_command("k")
        asked = empty.question()
        empty.answer(asked, "alt+n")
        empty.usable("the end refused")
        empty.require_files_kept("Průvodce, the view tools and the end refused on a map without stand groups")
        empty.quit_unasked()
        empty.require_files_kept("the close of a map without stand groups")

        # Without the layer of stand groups, the guide still holds the SMO 50 sheets.
        bare = program("bare")
        guide_without_stands(bare, "no_stand_layer.ryn", names, "without the layer of stand groups")
        bare.require_files_kept("Průvodce without the layer of stand groups")
        bare.quit_unasked()
    finally:
        for each in programs:
            each.stop()
        end_test(screen, folder)
    print("the guide held the SMO sheets that the rules give over the stand map, the same again, and the SMO 50 "
          "sheets alone without stand groups; Klady drew the sheets' borders in their places and showed the sheets "
          "asked for; the finder showed the group as the example script does, and missed what is not there; the "
          "view tools showed what they say; no file changed but the guide")


if __name__ == "__main__":
    main()
