#!/usr/bin/env python3
"""The monitors of the map window as a planner uses them in the running program: the sample project in a window of
a real X server, the map shown at a place and a scale by a script run from the menu, so that a place of the map is
a pixel of the screen and back; what the status line shows is read from the screen.

- "Poloha" of the status line: the pointer's place in the national grid, and after a click on its caption the same
  place as latitude and longitude in degrees and decimal minutes, and after a click on a value in degrees, minutes
  and seconds, each to the last digit shown, against what GDAL computes from the grid's published definition with
  the datum shift of the national grid; a click shows the pointer's last place in the new form at once, before the
  pointer comes back onto the map. Where no latitude is, far off the country, it shows none.
- The views of the bar over the map: "Předchozí výřez" and "Následující výřez" go back and on through the views
  that the keys showed; a new view after going back drops the newer ones. "Uložené pohledy" saves the view shown
  under a name, refuses an empty name and one that it has, shows a saved view when it is clicked, keeps it when
  the project is saved by "Uložit Projekt" and the program then killed, as a machine that goes down, and the
  project opened again, and deletes it; closed by
  its close box it opens again at its button.
- A project whose history holds a year's views, 5,000 of them, with the oldest current, as one kept them before
  the history had a bound: it opens at the oldest of the newest hundred views, "Předchozí výřez" goes no further
  back, "Následující výřez" goes to the next newer, and the close, which asks nothing, writes a file of views with
  the newest hundred and the saved view.
- "Grid - nastavení bodové mřížky": crosses on every point of the grid of the spacing typed in, of the colour of
  the cross, centred on the grid's points and none between; none when the grid or its crosses are switched off.
  Its picture button "GRID jako permanentní křížky do mapy" puts such crosses into the map itself: with the
  window's own crosses switched off they stand on every point of the grid, none between, and they go and come back
  as their layer is unticked and ticked in "Seznam vrstev"; the close then asks to save the project, and saved,
  the project opened again shows them. Pressed there at the spacing and colour that the crosses have, the button
  changes nothing, and the close asks nothing of saving.
- The SMO grid of "Klady" at a scale typed with zeros too many into the status line: the program answers at once,
  and the grid, whose sheets are far narrower than a pixel, covers the map in its colour; the permanent crosses
  stay out of that view and tell nothing.

Usage: monitors_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import math
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from measure_window_test import Program, pressed  # noqa: E402
from sheets_and_view_window_test import SHEETS_CONTROLS, SHEETS_PAGES  # noqa: E402
from model_file import ModelFile  # noqa: E402
from program_window import SampleProgram, command_line, fail, programs_on_screen, said, told  # noqa: E402

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
SCREEN = (1600, 1200)
# The national grid as published, with the datum shift of its seven parameters to WGS84: map coordinates are its
# easting and northing.
KROVAK = ("+proj=krovak +lat_0=49.5 +lon_0=24.83333333333333 +alpha=30.28813972222222 +k=0.9999 +x_0=0 +y_0=0 "
          "+ellps=bessel +towgs84=570.8,85.7,462.8,4.998,1.587,5.261,3.56 +units=m +no_defs")
# A place of the sample's map, and the scale at which a pixel is a small part of the last digit of an angle.
PLACE = (-638000.0, -1128900.0)
FINE_SCALE = 500
# A place far off the country, where no latitude of the grid's range lies: the grid's coordinates with their signs
# wrong, as data of another system would have them.
FAR = (500000.0, 900000.0)
# The buttons of the bar over the map, from the window's left and top.
BAR = {"Předchozí výřez": (425, 37), "Následující výřez": (458, 37), "Uložené pohledy": (490, 37),
       "Grid": (589, 37)}
# The window of the saved views, from its left and top: the first entry of its list, the name, its two buttons.
SAVED = {"list": (60, 24), "name": (139, 219), "Přidat aktuální výřez": (139, 247), "Odstranit vybraný": (139, 275)}
# The window of the grid, from its left and top.
GRID = {"Zobrazovat GRID v mapě": (18, 20), "Zobrazovat Křížky": (18, 46), "dX": (155, 151), "dY": (155, 179),
        "GRID jako permanentní křížky do mapy": (24, 208)}
# The grid's spacing typed in, and the scale that shows it: about a metre to a pixel.
SPACING = (50, 40)
GRID_SCALE = 4000
# The scale at which the permanent crosses, a tenth of the spacing across, have arms of some 10 pixels.
PERMANENT_SCALE = 1000
# Where the list of layers stands, over the lower right of the map.
LIST_PLACE = (1150, 560)
# A scale typed with zeros too many: the view is millions of kilometres wide, and the SMO grid's cells are far
# narrower than a pixel.
HUGE_SCALE = "10000000000000"
# The colour of the SMO grid, as the editor's script sets it.
SMO_GRID = (0xff, 0x00, 0x00)
# The colour of the crosses, as the editor's script sets it (a colour number: blue, green and red bytes).
CROSS = (0x80, 0x00, 0x80)
NEAR_COLOUR = 40


def geographic(place):
    """Latitude and longitude of a place of the map, in degrees, as GDAL computes them."""
    done = subprocess.run(["gdaltransform", "-s_srs", KROVAK, "-t_srs", "EPSG:4326", "-output_xy"],
                          input="%r %r\n" % place, capture_output=True, text=True, timeout=30)
    longitude, latitude = (float(value) for value in done.stdout.split()[:2])
    return latitude, longitude


def minutes(degrees, minutes_shown):
    return int(degrees) * 60 + float(minutes_shown.replace(",", "."))


def seconds(degrees, minutes_shown, seconds_shown):
    return (int(degrees) * 60 + int(minutes_shown)) * 60 + float(seconds_shown.replace(",", "."))


class Monitors(Program):
    """The program with a copy of the sample project, its status line and the bar over its map."""

    def bar_button(self, name):
        left, top, _, _ = self.screen.geometry(self.window)
        self.screen.click(left + BAR[name][0], top + BAR[name][1])

    def click_in(self, window, places, name):
        left, top, _, _ = self.screen.geometry(window)
        self.screen.click(left + places[name][0], top + places[name][1])

    def view_now(self):
        self.show("")
        return list(self.view)

    def status_shows(self, pattern, what, patience=20):
        """The groups of the pattern in the status line, read until it shows them."""
        deadline = time.monotonic() + patience
        while time.monotonic() < deadline:
            found = re.search(pattern, self.status())
            if found:
                return found.groups()
            time.sleep(0.3)
        fail("the status line does not show %s: it reads %r" % (what, self.status()))

    def angles(self, with_seconds):
        """Latitude and longitude as the monitor shows them, in minutes or in seconds of arc."""
        if with_seconds:
            shown = self.status_shows(r"N: *(\d+)\D+(\d+)\D+(\d+[.,]\d)\D+E: *(\d+)\D+(\d+)\D+(\d+[.,]\d)\b",
                                      "latitude and longitude in seconds")
            return seconds(*shown[:3]), seconds(*shown[3:])
        shown = self.status_shows(r"N: *(\d+)\D+(\d+[.,]\d{3})\D+E: *(\d+)\D+(\d+[.,]\d{3})\b",
                                  "latitude and longitude in minutes")
        return minutes(*shown[:2]), minutes(*shown[2:])


def require_angles(kib, place, with_seconds, what):
    """The monitor shows the latitude and longitude of the place to its last digit: a thousandth of a minute, or a
    tenth of a second."""
    latitude, longitude = geographic(place)
    unit, last = (3600, 0.1) if with_seconds else (60, 0.001)
    want = (latitude * unit, longitude * unit)
    shown = kib.angles(with_seconds)
    # Half a digit of rounding, and what a pixel holds at the fine scale.
    tolerance = last / 2 + kib.metres() / 1852 * unit / 60 + 1e-9
    if any(abs(a - b) > tolerance for a, b in zip(shown, want)):
        fail("%s: the monitor shows %s, not %s (within %.4f) for the place %.2f, %.2f" % (
            what, shown, want, tolerance, *place))


def check_coordinates(kib):
    """The pointer's place in the grid, in minutes and in seconds of latitude and longitude, and none far off."""
    kib.look_at(*PLACE, FINE_SCALE)
    pixel = kib.at(*PLACE)
    kib.screen.point(*pixel)
    place = kib.place(pixel)
    shown = kib.coordinates()
    if math.dist(shown, place) > kib.metres() + 0.01:
        fail("with the pointer at %.2f, %.2f the coordinates shown are %s" % (*place, shown))
    # A click on the caption: latitude and longitude of the same place at once, with the pointer off the map.
    kib.screen.click(*kib.status_word(r"X:", "caption X:"))
    require_angles(kib, place, False, "the caption clicked, the pointer on the status line")
    kib.screen.point(*pixel)
    require_angles(kib, place, False, "the caption clicked, the pointer back on the map")
    # A click on a value: seconds, and minutes again.
    kib.screen.click(*kib.status_word(r"\d+°", "value of the latitude"))
    require_angles(kib, place, True, "a value clicked, the pointer on the status line")
    other = kib.at(PLACE[0] + 40, PLACE[1] - 25)
    kib.screen.point(*other)
    require_angles(kib, kib.place(other), True, "a value clicked, the pointer moved")
    kib.screen.click(*kib.status_word(r"\d+°", "value of the latitude"))
    require_angles(kib, kib.place(other), False, "a value clicked again")

    # Far off the country there is no latitude to show, and the grid's coordinates are shown as ever.
    kib.look_at(*FAR, FINE_SCALE)
    far = kib.at(*FAR)
    kib.screen.point(far[0] + 3, far[1] + 3)
    shown = kib.status_shows(r"N: *(\S+(?: \S+)?) +E: *(\S+(?: \S+)?) +1", "what it shows far off the country")
    if any(re.search(r"\d", value) for value in shown):
        fail("far off the country, at %.0f, %.0f, the monitor shows the latitude %r and the longitude %r" % (
            *kib.place((far[0] + 3, far[1] + 3)), *shown))
    kib.screen.click(*kib.status_word(r"N:", "caption N:"))
    kib.screen.point(*far)
    shown = kib.coordinates()
    if math.dist(shown, kib.place(far)) > kib.metres() + 0.01:
        fail("far off the country the coordinates shown are %s, not %s" % (shown, kib.place(far)))


def step_back(kib, button, want, what):
    """A button of the views, and the view that it must show."""
    before = kib.view_now()
    kib.bar_button(button)
    for _ in range(20):
        if kib.view_now() != before:
            break
        time.sleep(0.2)
    if not alike(kib.view, want):
        fail("%s: %s shows %s, not %s" % (what, button, kib.view, want))


def alike(view, want):
    return view is not None and max(abs(a - b) for a, b in zip(view, want)) <= 1e-3 * (want[2] - want[0])


def check_history(kib):
    """Back and on through the views that the keys showed; a new view drops the newer ones."""
    kib.look_at(*PLACE, GRID_SCALE)
    views = [kib.view_now()]
    for key in ("plus", "Right", "Up"):
        pressed(kib, key)
        views.append(list(kib.view))
    step_back(kib, "Předchozí výřez", views[2], "after three keys")
    step_back(kib, "Předchozí výřez", views[1], "after three keys, twice")
    step_back(kib, "Následující výřez", views[2], "after going back twice")
    pressed(kib, "minus")
    newest = list(kib.view)
    kib.bar_button("Následující výřez")
    kib.screen.at_rest()
    if not alike(kib.view_now(), newest):
        fail("a new view after going back keeps a newer one: Následující výřez shows %s, not %s" % (kib.view,
                                                                                                  newest))
    step_back(kib, "Předchozí výřez", views[2], "after a new view")


def saved_views(kib):
    """The window of the saved views, opened by its button."""
    kib.bar_button("Uložené pohledy")
    return kib.screen.wait_for_window("^Uložené pohledy$", "of the saved views")


def show_saved(kib, window, saved, what):
    """The first saved view clicked in the window: the map shows it."""
    kib.click_in(window, SAVED, "list")
    for _ in range(20):
        if alike(kib.view_now(), saved):
            return
        time.sleep(0.2)
    fail("%s shows %s, not %s" % (what, kib.view, saved))


def check_saved_views(kib):
    """A view saved under a name, names refused, the saved view shown and kept in the history; gives the view."""
    window = saved_views(kib)
    saved = kib.view_now()
    kib.click_in(window, SAVED, "Přidat aktuální výřez")
    kib.quiet("Přidat aktuální výřez")
    kib.click_in(window, SAVED, "Přidat aktuální výřez")
    text = told(kib.screen, "that the name is saved already")
    if "Název Pohled již existuje!" not in text:
        fail("a name saved already tells %r" % text)
    kib.click_in(window, SAVED, "name")
    kib.screen.press(window, "ctrl+a", "BackSpace")
    kib.click_in(window, SAVED, "Přidat aktuální výřez")
    text = told(kib.screen, "that a name is wanted")
    if "Zadejte Název !" not in text:
        fail("an empty name tells %r" % text)
    pressed(kib, "Left")
    shifted = list(kib.view)
    show_saved(kib, window, saved, "the saved view clicked")
    step_back(kib, "Předchozí výřez", shifted, "after the saved view")
    # Closed by its close box, the window opens again at the button.
    kib.screen.ask_to_close(window)
    kib.screen.wait_until(lambda: not kib.screen.windows("^Uložené pohledy$"), "the saved views do not close")
    kib.screen.ask_to_close(saved_views(kib))
    kib.screen.wait_until(lambda: not kib.screen.windows("^Uložené pohledy$"), "the saved views do not close")
    return saved


def check_saved_view_kept(kib, saved):
    """The project opened again shows the view saved, and deletes it; the close then asks nothing about saving."""
    window = saved_views(kib)
    show_saved(kib, window, saved, "opened again, the saved view clicked")
    kib.click_in(window, SAVED, "list")
    kib.click_in(window, SAVED, "Odstranit vybraný")
    pressed(kib, "Right")
    shifted = list(kib.view)
    kib.click_in(window, SAVED, "list")
    kib.screen.at_rest()
    if not alike(kib.view_now(), shifted):
        fail("the saved view deleted is still shown: the map shows %s, not %s" % (kib.view, shifted))
    kib.screen.ask_to_close(window)


# The views that a history keeps, and the start script's: the newest at the sample's place, each older a metre
# west, and the saved view's name.
HISTORY_KEPT = 100
OLD_HISTORY = 5000
OLD_SAVED = "Rok"


def centre_x(view):
    return (view[0] + view[2]) / 2


def check_old_history(kib):
    """A project whose history grew without a bound opens at the oldest view kept, and goes back no further."""
    oldest = PLACE[0] - HISTORY_KEPT
    if abs(centre_x(kib.view_now()) - oldest) > 1e-3:
        fail("a project of %d views opens with the map's centre at %r, not at the oldest view kept, %r" % (
            OLD_HISTORY, centre_x(kib.view), oldest))
    kib.bar_button("Předchozí výřez")
    kib.screen.at_rest()
    if abs(centre_x(kib.view_now()) - oldest) > 1e-3:
        fail("Předchozí výřez goes back from the oldest view kept to one at %r" % centre_x(kib.view))
    kib.bar_button("Následující výřez")
    for _ in range(20):
        if abs(centre_x(kib.view_now()) - oldest) > 1e-3:
            break
        time.sleep(0.2)
    if abs(centre_x(kib.view) - (oldest + 1)) > 1e-3:
        fail("Následující výřez goes from the oldest view kept, at %r, to one at %r, not at %r" % (
            oldest, centre_x(kib.view), oldest + 1))

def check_old_history_cut(kib):
    """The close, which keeps the views without a question, wrote only the views kept and every saved one."""
    model = ModelFile(os.path.join(kib.projects, "Ukazka.ZPP"))
    history = [children for class_name, _, children in model.elements.values()
               if class_name == "TProjectionInfoEntity"]
    if len(history) != 1 or len(history[0]) > HISTORY_KEPT:
        fail("saved, the project of %d views keeps the histories of %s views" % (
            OLD_HISTORY, [len(children) for children in history]))
    if len(model.named(OLD_SAVED)) != 1:
        fail("saved, the project of %d views keeps %d saved views %s" % (OLD_HISTORY, len(model.named(OLD_SAVED)),
                                                                        OLD_SAVED))


def crosses(kib):
    """The places of the map where a pixel of the crosses' colour is, and the shot's pixel function."""
    left, top = kib.origin
    width, height = kib.page
    pixel = kib.screen.shot(left, top, width, height)

    def crossed(x, y):
        return all(abs(a - b) <= NEAR_COLOUR for a, b in zip(pixel(x, y), CROSS))
    return crossed


def require_crosses(kib, window, what, present=True):
    """A cross on every point of the grid in sight, its arms at least 6 pixels long, and none between, or with
    `present` false no cross at all; the window, if one is given, covers what is under it."""
    left, top, width, height = kib.screen.geometry(window) if window else (0, 0, 0, 0)
    kib.view_now()
    crossed = crosses(kib)
    checked = 0
    step_x, step_y = SPACING
    x = math.ceil(kib.view[0] / step_x) * step_x
    while x < kib.view[2]:
        y = math.ceil(kib.view[1] / step_y) * step_y
        while y < kib.view[3]:
            px, py = kib.at(x, y)
            inside = kib.origin[0] + 12 < px < kib.origin[0] + kib.page[0] - 12 and \
                kib.origin[1] + 12 < py < kib.origin[1] + kib.page[1] - 12
            under_window = left - 12 < px < left + width + 12 and top - 12 < py < top + height + 12
            if inside and not under_window:
                # A line a pixel wide may fall on the pixel beside the one that the place rounds to.
                arms = [[(px + along, py + across) for across in (-1, 0, 1)] for along in (-6, -4, 4, 6)] + \
                    [[(px + across, py + along) for across in (-1, 0, 1)] for along in (-6, -4, 4, 6)]
                if not present:
                    if all(any(crossed(*point) for point in arm) for arm in arms):
                        fail("%s: a cross on the grid's point %.0f, %.0f" % (what, x, y))
                elif not all(any(crossed(*point) for point in arm) for arm in arms):
                    fail("%s: no cross on the grid's point %.0f, %.0f at the pixel %d, %d" % (what, x, y, px, py))
                between = kib.at(x + step_x / 2, y + step_y / 2)
                if crossed(*between):
                    fail("%s: a cross between the grid's points at %.0f, %.0f" % (what, x + step_x / 2,
                                                                                 y + step_y / 2))
                checked += 1
            y += step_y
        x += step_x
    if checked < 20:
        fail("%s: only %d points of the grid were in sight, at %.2f m to a pixel" % (what, checked, kib.metres()))


def settled(kib):
    kib.screen.at_rest()
    kib.screen.settled(*kib.origin, *kib.page, what="the map does not stop changing")


def grid_window(kib):
    """The window of the point grid, opened by its button, with the grid's spacing typed in."""
    kib.bar_button("Grid")
    window = kib.screen.wait_for_window("^GRID - bodová mřížka$", "of the point grid")
    for name, value in zip(("dX", "dY"), SPACING):
        kib.click_in(window, GRID, name)
        kib.screen.fill(window, str(value), replace_all=True)
    return window


def close_grid_window(kib, window):
    kib.screen.ask_to_close(window)
    kib.screen.wait_until(lambda: not kib.screen.windows("^GRID - bodová mřížka$"), "the grid window does not "
                          "close")


def check_grid(kib):
    """Crosses on the grid's points, none between, none when switched off; then the picture button makes them
    permanent crosses of the map, which mark the project changed."""
    kib.look_at(*PLACE, GRID_SCALE)
    window = grid_window(kib)
    for box in ("Zobrazovat GRID v mapě", "Zobrazovat Křížky"):
        kib.click_in(window, GRID, box)
    settled(kib)
    require_crosses(kib, window, "the grid's crosses")
    # Switched off, the grid leaves no cross.
    kib.click_in(window, GRID, "Zobrazovat Křížky")
    settled(kib)
    crossed = crosses(kib)
    step_x, step_y = SPACING
    px, py = kib.at(math.ceil(PLACE[0] / step_x) * step_x, math.ceil(PLACE[1] / step_y) * step_y)
    if crossed(px + 5, py) or crossed(px, py + 5):
        fail("the crosses switched off are still drawn")
    # The picture button: crosses of the grid's spacing and colour in the map, a tenth of the spacing across.
    kib.click_in(window, GRID, "GRID jako permanentní křížky do mapy")
    kib.quiet("the picture button of the grid")
    kib.look_at(*PLACE, PERMANENT_SCALE)
    settled(kib)
    require_crosses(kib, window, "the permanent crosses")
    close_grid_window(kib, window)


def check_crosses_listed(kib):
    """The permanent crosses are a layer of the map in "Seznam vrstev": unticked they are gone, ticked they are
    back."""
    kib.choose_tool("MAP", "LAYERLIST")
    listed = kib.screen.wait_for_window("^Porostní mapa$", "of the list of layers")
    kib.screen.xdotool("windowmove", listed, *map(str, LIST_PLACE))
    kib.screen.wait_until(lambda: kib.screen.geometry(listed)[:2] == LIST_PLACE, "the list of layers does not move")
    left, top, width, height = kib.screen.geometry(listed)
    kib.screen.click(left + width // 3, top + height // 2)
    # The crosses are the map's last layer.
    kib.screen.press(listed, "End", "space")
    settled(kib)
    require_crosses(kib, listed, "the permanent crosses unticked in the list of layers", present=False)
    kib.screen.press(listed, "space")
    settled(kib)
    require_crosses(kib, listed, "the permanent crosses ticked again in the list of layers")
    kib.screen.ask_to_close(listed)
    kib.screen.wait_until(lambda: not kib.screen.windows("^Porostní mapa$"), "the list of layers does not close")


def check_permanent_crosses(kib):
    """Opened again, the map shows the permanent crosses."""
    kib.look_at(*PLACE, PERMANENT_SCALE)
    settled(kib)
    require_crosses(kib, None, "the permanent crosses, the project opened again")


def press_crosses_again(kib):
    """The picture button at the grid's spacing typed in again: the crosses have that spacing already."""
    window = grid_window(kib)
    kib.click_in(window, GRID, "GRID jako permanentní křížky do mapy")
    kib.quiet("the picture button at the crosses' own spacing")
    close_grid_window(kib, window)


def close_saving(kib, what):
    """Closed by the window manager after `what`: the program asks whether to save, and saves and ends at Ano."""
    kib.screen.ask_to_close(kib.window)
    asked = kib.question()
    text = said(kib.screen.box_text(asked))
    if "uložit" not in text:
        fail("the close after %s asks %r" % (what, text))
    kib.answer(asked, "alt+a")
    kib.answer(kib.question([asked]), "alt+a")
    kib.require_ended()


def check_grid_far_out(kib):
    """Klady's SMO grid at a scale typed with zeros too many: the program answers at once, and the grid covers the
    view in its colour."""
    kib.choose_tool("MAP", "KLADY")
    sheets = kib.screen.wait_for_window("^Klady mapových listů$", "of the sheet systems")
    for places, name in ((SHEETS_PAGES, "Zobrazit klad SMO"), (SHEETS_CONTROLS, "Zobrazit klad SMO")):
        kib.click_in(sheets, places, name)
    kib.screen.ask_to_close(sheets)
    kib.screen.wait_until(lambda: not kib.screen.windows("^Klady mapových listů$"), "the window Klady does not "
                          "close")
    field = kib.status_word(r"1:?", "caption of the scale")
    kib.screen.click(field[0] + 45, field[1])
    kib.screen.press(kib.window, "ctrl+a")
    kib.screen.xdotool("type", "--delay", "20", HUGE_SCALE)
    kib.screen.keys("Return")
    kib.screen.at_rest()
    kib.usable("the scale %s typed with the SMO grid shown" % HUGE_SCALE)
    kib.view_now()
    if kib.view[2] - kib.view[0] < 1e12:
        fail("the scale %s typed shows a view of %.0f m across" % (HUGE_SCALE, kib.view[2] - kib.view[0]))
    left, top = kib.origin
    pixel = kib.screen.shot(left, top, *kib.page)
    red = sum(all(abs(a - b) <= NEAR_COLOUR for a, b in zip(pixel(x, y), SMO_GRID))
              for x in range(left, left + kib.page[0], 7) for y in range(top, top + kib.page[1], 7))
    if red < 0.9 * (kib.page[0] // 7) * (kib.page[1] // 7):
        fail("at the scale %s the SMO grid covers %d of the map's %d pixels looked at" % (
            HUGE_SCALE, red, (kib.page[0] // 7) * (kib.page[1] // 7)))
    kib.choose_tool("MAP", "KLADY")
    sheets = kib.screen.wait_for_window("^Klady mapových listů$", "of the sheet systems")
    kib.click_in(sheets, SHEETS_PAGES, "Zobrazit klad SMO")
    kib.click_in(sheets, SHEETS_CONTROLS, "Zobrazit klad SMO")
    kib.screen.ask_to_close(sheets)


def main():
    with programs_on_screen("kib-monitors-", SCREEN, PROGRAM_FOLDER, SOURCE_FOLDER, KEEP, Monitors) as (screen,
                                                                                                        program):
        kib = program("monitors")
        kib.start()
        check_coordinates(kib)
        check_history(kib)
        saved = check_saved_views(kib)
        # The saved views are the project's own: "Uložit Projekt" writes them, and a machine that goes down after
        # it loses none of them.
        # It opens again at the view shown when it was saved: "Uložit Projekt" writes the history with it.
        shown_at_save = kib.view_now()
        kib.save()
        kib.stop()
        # The lock that the killed program left is taken back, and said.
        at_start = []
        SampleProgram.start(kib, told=at_start)
        kib.wait_for_view()
        if not alike(kib.view_now(), shown_at_save):
            fail("saved and killed, the project opens at %s, not at the view shown at the save %s" % (
                kib.view, shown_at_save))
        if not any("Obnova zamčení zapomenutého projektu" in text for text in at_start):
            fail("the project that a killed program held opens telling %r" % at_start)
        check_saved_view_kept(kib, saved)
        kib.close_unasked("the saved view deleted")
        kib.start()
        check_grid(kib)
        check_crosses_listed(kib)
        # The permanent crosses stay out of a view far too wide for them.
        check_grid_far_out(kib)
        close_saving(kib, "the permanent crosses")
        kib.start()
        check_permanent_crosses(kib)
        press_crosses_again(kib)
        kib.close_unasked("the permanent crosses seen again, and their button pressed at their own spacing")
        old = program("old-history")
        old.plant(os.path.join(DATA, "long_view_history.ryn"))
        old.start()
        check_old_history(old)
        old.close_unasked("the old history")
        check_old_history_cut(old)
    print("the status line showed the pointer's place in the grid and as latitude and longitude to the last digit, "
          "and none far off; the views went back and on and kept a saved view across a close; the grid's crosses "
          "stood on its points, and so did its permanent crosses, saved and opened again, the SMO grid covered a "
          "view of a scale with zeros too many at once, and a history of a year's views was cut to its newest "
          "hundred")


if __name__ == "__main__":
    main()
