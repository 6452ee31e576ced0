#!/usr/bin/env python3
"""Rasters whose files go while the map shows them, as a planner's file manager or another program removes them:
the sample project in a window of a real X server, with a picture placed by its world file and a GeoTIFF in layer
GEO and a scan in layer RAS, added by a script of the test's own and drawn, their files then removed.

"Správa rastrů" of the task Rastry, clicked on the scan, must show its dialog, which closes, and leave the program
taking commands. "Tisk pohledu" must show the view in the viewer, and its Tisk > Tiskni, with no printer chosen,
print into a PDF file; the protocol must name the picture whose file is gone, as drawn without it, both
for the viewer's drawing and for the print. The GeoTIFF and the scan, open since they were drawn, are still read
from the files that they opened, and are not named. A second scan, beyond the view and so closed when its file
goes, comes into view again and again as the map is zoomed out and in: the protocol must name it once.

Usage: vanished_rasters_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (  # noqa: E402
    BOXES, closed_port, command_line, fail, geotiff, png, programs_on_screen, run_from_menu, save_protocol)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
RED = (255, 0, 0)
ADD_RASTERS = """INCLUDE("KIB\\Etc\\Editor\\Window.ryn")
picture:TElement = World.ObjectModel.DATA.Layers.GEO.FindOrCreateElement("TGis_GeoRaster", "%(picture)s")
picture.FileName = "%(picture)s"
gdal:TElement = World.ObjectModel.DATA.Layers.GEO.FindOrCreateElement("TGDAL_GeoRaster", "%(gdal)s")
gdal.FileName = "%(gdal)s"
gdal.Active = "True"
scan:TElement = World.ObjectModel.DATA.Layers.RAS.FindOrCreateElement("TRaster", "%(scan)s")
scan.FileName = "%(scan)s"
scan.Active = "True"
closed:TElement = World.ObjectModel.DATA.Layers.RAS.FindOrCreateElement("TRaster", "%(closed)s")
closed.FileName = "%(closed)s"
closed.Active = "True"
GW.DoIt()
InformUser(Cat("ADDED ", picture.Error, " ", gdal.Error, " ", scan.Error, " ", closed.Error))
"""


def part_of(view, left, right):
    """The rectangle (west, south, east, north) between the fractions of the width of the view of the whole forest,
    just below it: the stands would hide a raster under them, and the viewer shows a margin round the forest."""
    west, south, east, north = view
    return (west + left * (east - west), south - 0.2 * (north - south), west + right * (east - west),
            south - 0.05 * (north - south))


def placed_picture(folder, box):
    """A red PNG of 40 × 30 pixels with a world file that places it over the box."""
    path = os.path.join(folder, "snimek.png")
    with open(path, "wb") as file:
        file.write(png(40, 30, lambda x, y: RED))
    west, south, east, north = box
    step_x, step_y = (east - west) / 40, (north - south) / 30
    with open(path[:-4] + ".pgw", "w") as world:
        world.write("%r\n0\n0\n%r\n%r\n%r\n" % (step_x, -step_y, west + step_x / 2, north - step_y / 2))
    return path


def run(screen, kib):
    # A machine without a print queue, whatever the one that runs the test has: "Tiskni" then asks for a PDF file.
    kib.environment["CUPS_SERVER"] = closed_port()
    kib.environment.pop("LPDEST", None)
    kib.environment.pop("PRINTER", None)
    kib.start()
    kib.wait_for_view()
    # The view of the whole forest, once the window has settled on it: two in a row alike.
    views = [None]

    def settled():
        kib.idle("the map's drawing")
        kib.show("")
        views.append(list(kib.view))
        return views[-1] == views[-2]
    screen.wait_until(settled, "the map's view does not settle")
    forest = views[-1]
    # The forest small in the middle of the map, with room around it.
    kib.show('view.Scale = "50000"')
    files = os.path.join(kib.folder, "rastry")
    os.makedirs(files)
    picture_box = part_of(forest, 0.4, 0.6)
    picture = placed_picture(files, picture_box)
    gdal = geotiff(files, "ortofoto", part_of(forest, 0.65, 0.8), lambda x, y: (0, 200, 0))
    scan_box = part_of(forest, 0.2, 0.35)
    scan = geotiff(files, "sken", scan_box, lambda x, y: (0, 0, 200))
    # A scan beyond the view, closed by the next drawing, which is out of its sight.
    west, south, east, north = kib.view
    width = east - west
    closed = geotiff(files, "zavreny", (east + 0.1 * width, (south + north) / 2, east + 0.3 * width,
                                        (south + north) / 2 + 0.2 * width), lambda x, y: (200, 200, 0))
    script = os.path.join(kib.folder, "rasters.ryn")
    with open(script, "w", encoding="utf-8-sig") as file:
        file.write(ADD_RASTERS % {"picture": picture, "gdal": gdal, "scan": scan, "closed": closed})
    run_from_menu(screen, kib.window, script)
    if kib.told("the rasters added") != ["ADDED 0 0 0 0"]:
        fail("the script adding the rasters tells otherwise")
    kib.idle("the map drawn with the rasters")
    # The view as the window has settled on it, which puts the picture where it shows.
    kib.show("")
    middle = kib.at((picture_box[0] + picture_box[2]) / 2, (picture_box[1] + picture_box[3]) / 2)
    screen.wait_until(lambda: screen.shot(*middle, 1, 1)(*middle) == RED, "the picture is not shown on the map")
    for path in (picture, gdal, scan, closed):
        os.remove(path)

    # The scan's dialog at a click on it.
    kib.choose_tool("RASTERS", "MANIPULATOR")
    screen.click(*kib.at((scan_box[0] + scan_box[2]) / 2, (scan_box[1] + scan_box[3]) / 2))
    dialog = screen.wait_for_window("^Rastry$", "of the scan whose file is gone")
    screen.press_closing(dialog, "Escape", "the scan's dialog stays at Escape")
    kib.quiet("the scan's dialog")
    kib.usable("the scan's dialog")

    # The closed scan comes into view, goes and comes again: its file is gone, which the map tells once.
    for scale in ("150000", "50000", "150000", "150000"):
        kib.show('view.Scale = "%s"' % scale, early=True)
        kib.idle("the map's drawing at 1 : " + scale)

    # The view in the viewer, printed into a PDF file.
    kib.choose_tool("PRINT", "PRINTVIEW")
    viewer = screen.wait_for_window("^Zobrazovač$", "of the viewer of the map")
    kib.idle("the viewer's drawing")
    screen.press(viewer, "alt+t")
    screen.wait_until(screen.open_menu, "the viewer's menu Tisk does not open")
    screen.keys("t")
    screen.wait_until(lambda: not screen.open_menu(), "the viewer's menu Tisk does not close")
    pdf = os.path.join(kib.folder, "tisk.pdf")
    screen.type_into(screen.wait_for_window("^Tisk do souboru PDF$", "asking for the PDF file"), pdf)
    screen.wait_until(lambda: os.path.exists(pdf) and open(pdf, "rb").read().rstrip().endswith(b"%%EOF"),
                      "the view is not printed into the PDF file")
    kib.idle("the print into the PDF file")

    protocol = open(save_protocol(screen, os.path.join(kib.folder, "protokol.txt")), encoding="cp1250").read()
    missing = "Soubor rastru %s neexistuje, mapa se kreslí bez něj." % picture
    lines = protocol.splitlines()
    if lines.count(missing) < 2:
        fail("the protocol does not name the picture whose file is gone for the viewer and the print:\n" + protocol)
    # Told once on the screen however often the map is drawn; the viewer shows the forest, without it.
    gone = "Raster%s : File not exists" % closed
    if lines.count(gone) != 1:
        fail("the protocol names the closed scan whose file is gone %d times, not once:\n%s"
             % (lines.count(gone), protocol))
    named = [line for line in lines if os.path.basename(gdal) in line or os.path.basename(scan) in line]
    if named:
        fail("the protocol names the rasters that are still read from the files that they opened: %s" % named)
    if screen.windows(BOXES):
        fail("a box is left after the print")


def main():
    with programs_on_screen("kib-vanished-rasters-", SCREEN, PROGRAM_FOLDER, SOURCE_FOLDER, KEEP) as (screen,
                                                                                                     program):
        run(screen, program("rasters"))
    print("vanished rasters: ok")


if __name__ == "__main__":
    main()
