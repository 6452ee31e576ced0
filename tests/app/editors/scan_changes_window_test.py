#!/usr/bin/env python3
"""What "Správa rastrů" of the task Rastry changes in the layer RAS is the project's, saved with it: the sample
project in a window of a real X server, with a folder of one GeoTIFF scan in view.

Its dialog, opened by a click on the map where no scan lies, loads the folder by "Z adresáře načíst rastry": the
scan must be shown, and the close must then ask whether to save the project. In a second run, the scan in the layer
(added by a script of the test's own, which leaves the project as it was saved) is clicked, and its dialog's
"Odstranit rastr z modelu" takes it away: the close must ask as well. In a third, the scan's dialog ended by
Storno changes nothing, and the close must not ask.

Usage: scan_changes_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (  # noqa: E402
    command_line, fail, geotiff, programs_on_screen, project_files, run_from_menu)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
BLUE = (0, 0, 200)
ADD_SCAN = """scan:TElement = World.ObjectModel.DATA.Layers.RAS.FindOrCreateElement("TRaster", "%(scan)s")
scan.FileName = "%(scan)s"
scan.Active = "True"
InformUser(Cat("ADDED ", scan.Error))
"""


def prepared(kib, add):
    """The program started on the sample project with the forest small in the middle of the map, a folder "skeny"
    with a blue scan left of the forest's middle; with `add`, the scan is in the layer RAS and shown. Gives the
    folder and the map's pixel in the middle of the scan."""
    kib.start()
    kib.wait_for_view()
    kib.idle("the map's drawing")
    kib.show('view.Scale = "50000"')
    west, south, east, north = kib.view
    width, height = east - west, north - south
    box = (west + 0.2 * width, south + 0.4 * height, west + 0.3 * width, south + 0.5 * height)
    folder = os.path.join(kib.folder, "skeny")
    os.makedirs(folder)
    scan = geotiff(folder, "sken", box, lambda x, y: BLUE)
    os.remove(os.path.join(folder, "sken.png"))
    if add:
        script = os.path.join(kib.folder, "scan.ryn")
        with open(script, "w", encoding="utf-8-sig") as file:
            file.write(ADD_SCAN % {"scan": scan})
        run_from_menu(kib.screen, kib.window, script)
        if kib.told("the scan added") != ["ADDED 0"]:
            fail("the script adding the scan tells otherwise")
        kib.idle("the map drawn with the scan")
        kib.show("")
    middle = kib.at((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
    return folder, middle


def shows_scan(kib, middle):
    return kib.screen.shot(*middle, 1, 1)(*middle) == BLUE


def scan_dialog(kib, pixel, what):
    kib.choose_tool("RASTERS", "MANIPULATOR")
    kib.screen.click(*pixel)
    return kib.screen.wait_for_window("^Rastry$", what)


def load_folder(screen, kib):
    before = project_files(kib.program, "Ukazka")
    folder, middle = prepared(kib, add=False)
    if shows_scan(kib, middle):
        fail("the scan is shown before its folder is loaded")
    # A click beside the scan's place: the dialog shows its page "Všechny rastry", whose tab takes the focus at its
    # key; the page's controls come before it in the order of focus, the folder field sixth from its end.
    dialog = scan_dialog(kib, (middle[0] - 200, middle[1]), "at a click where no scan lies")
    screen.press(dialog, "alt+r")
    screen.press(dialog, *["shift+Tab"] * 6)
    screen.fill(dialog, folder, replace_all=True)
    # "...", "Odstíny šedi", "Gama", "Jen výřez", then "Z adresáře načíst rastry".
    screen.press(dialog, "Tab", "Tab", "Tab", "Tab", "Tab")
    screen.press_closing(dialog, "space", "the dialog stays at Z adresáře načíst rastry")
    kib.idle("the folder's scans loaded")
    screen.wait_until(lambda: shows_scan(kib, middle), "the loaded scan is not shown on the map")
    screen.ask_to_close(kib.window)
    kib.decline_saving("loading a folder of scans", before)


def delete_scan(screen, kib):
    folder, middle = prepared(kib, add=True)
    before = project_files(kib.program, "Ukazka")
    screen.wait_until(lambda: shows_scan(kib, middle), "the added scan is not shown on the map")
    dialog = scan_dialog(kib, middle, "at a click on the scan")
    # The dialog's buttons come first in its order of focus: OK, Storno, then "Odstranit rastr z modelu".
    screen.press(dialog, "Tab", "Tab")
    screen.press_closing(dialog, "space", "the dialog stays at Odstranit rastr z modelu")
    kib.idle("the scan taken away")
    screen.wait_until(lambda: not shows_scan(kib, middle), "the taken scan is still shown on the map")
    screen.ask_to_close(kib.window)
    kib.decline_saving("taking a scan away", before)


def cancel_dialog(screen, kib):
    folder, middle = prepared(kib, add=True)
    before = project_files(kib.program, "Ukazka")
    dialog = scan_dialog(kib, middle, "at a click on the scan")
    screen.press_closing(dialog, "Escape", "the dialog stays at Escape")
    kib.idle("the dialog ended")
    kib.close_unasked("the scan's dialog ended by Escape", before)


def main():
    with programs_on_screen("kib-scan-changes-", SCREEN, PROGRAM_FOLDER, SOURCE_FOLDER, KEEP) as (screen, program):
        load_folder(screen, program("load"))
        delete_scan(screen, program("delete"))
        cancel_dialog(screen, program("cancel"))
    print("scan changes: ok")


if __name__ == "__main__":
    main()
