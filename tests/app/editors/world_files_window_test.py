#!/usr/bin/env python3
"""Scans and world files made by other programs, as a planner adds them: the sample project in a window of a real X
server, the map made smaller by the tool bar's "Oddálit", and the entries "Georastr" and "Rastr GDAL" of the task
Rastry from the menus, each file typed into the file dialog. A picture whose world file another program wrote, with a
byte-order mark, CR LF line ends, blank lines and numbers in exponent form, must be shown by "Georastr" beside the
forest where the world file puts it: its upper half magenta and its lower half cyan, each where the forest's own
place on the screen puts it. So must the same picture whose world file Notepad saved as "Unicode" (UTF-16), by
"Georastr" and by "Rastr GDAL", and be saved by "Uložit Projekt" where its world file puts it. A GeoTIFF of a palette and one of 16 bits over the same place, added by "Rastr GDAL",
must each be shown there in the same colours. A picture whose world file turns it (lines 2 and 3 not 0) must be
refused by "Georastr" and by "Rastr GDAL", each once, with the file's name and its one reason: drawn upright, it would
lie elsewhere. A picture with no georeference at all must be refused by "Rastr GDAL" in the same way: it would lie
nowhere. So must the palette scan warped into UTM 33N and into S-JTSK of positive coordinates, each as one in
another coordinate system, and a picture whose world file puts its corner at 1E300, by both entries. A BigTIFF of 16 bits added by "Georastr", orange, must be shown below them with no word in the protocol,
which only GDAL reads here, and be saved by "Uložit Projekt" at the corners that gdalinfo reads from it. A PNG cut
off after its signature, added by "Georastr", must be told in the protocol as one that cannot be read, and be
saved of no pixels (never of -1 × -1). The layer GEO must hold only the seven that were added.

Usage: world_files_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import Screen, command_line, end_test, fail, png, save_protocol  # noqa: E402
from raster_places import CYAN, MAGENTA, MapProgram as Program, forest_extent, placed  # noqa: E402

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
ORANGE = (255, 160, 0)


def halves(x, y):
    return MAGENTA if y < 15 else CYAN


def gdal_corners(path):
    """West, south, east and north of the raster as gdalinfo reads them."""
    told = subprocess.run(["gdalinfo", "-json", path], capture_output=True, text=True, timeout=60, check=True)
    corners = json.loads(told.stdout)["cornerCoordinates"]
    return corners["upperLeft"][0], corners["lowerRight"][1], corners["lowerRight"][0], corners["upperLeft"][1]


def main():
    folder = tempfile.mkdtemp(prefix="kib-world-files-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    kib = None
    try:
        kib = Program(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        data_file = os.path.join(kib.projects, "Ukazka.zrn")
        forest = forest_extent(data_file)
        low_x, low_y, high_x, high_y = forest
        files = os.path.join(folder, "files")
        os.makedirs(files)

        # West of the forest, level with its upper half, in pixels of 40 × 30.
        raster = (low_x - 900, (low_y + high_y) / 2, low_x - 200, high_y)
        west, south, east, north = raster
        elsewhere = os.path.join(files, "odjinud.png")
        with open(elsewhere, "wb") as file:
            file.write(png(40, 30, halves))
        step_x, step_y = (east - west) / 40, (north - south) / 30
        with open(os.path.join(files, "odjinud.pgw"), "wb") as file:
            file.write(b"\xef\xbb\xbf" + ("%.10E\r\n\r\n0.0E+00\r\n-0\r\n  \r\n%.10E\r\n%.10E\r\n%.10E\r\n\r\n" % (
                step_x, -step_y, west + step_x / 2, north - step_y / 2)).encode())

        # The same world file as Notepad saves it as "Unicode": UTF-16 with its byte-order mark.
        unicode = os.path.join(files, "unicode.png")
        with open(unicode, "wb") as file:
            file.write(png(40, 30, halves))
        # The same for "Rastr GDAL", whose library reads no such world file.
        unicode_gdal = os.path.join(files, "unicode_gdal.png")
        with open(unicode_gdal, "wb") as file:
            file.write(png(40, 30, halves))
        for name in ("unicode", "unicode_gdal"):
            with open(os.path.join(files, name + ".pgw"), "wb") as file:
                file.write(("\ufeff%.10E\r\n0\r\n0\r\n%.10E\r\n%.10E\r\n%.10E\r\n" % (
                    step_x, -step_y, west + step_x / 2, north - step_y / 2)).encode("utf-16-le"))

        turned = os.path.join(files, "natoceny.png")
        with open(turned, "wb") as file:
            file.write(png(40, 30, halves))
        with open(os.path.join(files, "natoceny.pgw"), "w") as file:
            file.write("%r\n%r\n%r\n%r\n%r\n%r\n" % (step_x, step_x / 4, step_y / 4, -step_y, west, north))

        bare = os.path.join(files, "bez_georeference.png")
        with open(bare, "wb") as file:
            file.write(png(40, 30, halves))

        # Over the same place: a palette scan and one of 16 bits, each drawn over the picture in its colours.
        location = ["-a_srs", "EPSG:5514", "-a_ullr", str(west), str(north), str(east), str(south)]
        with open(os.path.join(files, "paleta.png"), "wb") as file:
            file.write(png(40, 30, halves, palette=True))
        coloured = os.path.join(files, "paleta.tif")
        subprocess.run(["gdal_translate", "-q", *location, os.path.join(files, "paleta.png"), coloured], check=True,
                       timeout=60)
        deep = os.path.join(files, "16bit.tif")
        subprocess.run(["gdal_translate", "-q", "-ot", "UInt16", "-scale", "0", "255", "0", "65535", *location,
                        elsewhere, deep], check=True, timeout=60)

        # Below the others, orange, of 16 bits: a picture that only GDAL reads here.
        big = os.path.join(files, "velky.tif")
        with open(os.path.join(files, "velky.png"), "wb") as file:
            file.write(png(40, 30, lambda x, y: ORANGE))
        subprocess.run(["gdal_translate", "-q", "-co", "BIGTIFF=YES", "-co", "TFW=YES", "-ot", "UInt16", "-scale",
                        "0", "255", "0", "65535", "-a_srs", "EPSG:5514", "-a_ullr", str(west), str(south), str(east),
                        str(low_y), os.path.join(files, "velky.png"), big], check=True, timeout=60)

        kib.start()
        kib.zoom_out()

        kib.add("GEORASTER", "Georastr", elsewhere)
        kib.quiet("a picture whose world file another program wrote")
        problem = placed(kib.shown(), kib.map, forest, raster)
        if problem:
            fail("on the screen, " + problem)
        # Over it, where its world file puts it too; the saved layer tells where it lies.
        kib.add("GEORASTER", "Georastr", unicode)
        kib.quiet("a picture whose world file Notepad saved as \"Unicode\"")
        problem = placed(kib.shown(), kib.map, forest, raster)
        if problem:
            fail("on the screen, with the picture whose world file is in UTF-16: " + problem)
        kib.add("GDALRASTER", "Rastr GDAL", unicode_gdal)
        kib.quiet("a raster whose world file Notepad saved as \"Unicode\"")
        problem = placed(kib.shown(), kib.map, forest, raster)
        if problem:
            fail("on the screen, with the raster whose world file is in UTF-16: " + problem)

        for path, kind in ((coloured, "a palette scan"), (deep, "a scan of 16 bits")):
            kib.add("GDALRASTER", "Rastr GDAL", path)
            kib.quiet(kind)
            problem = placed(kib.shown(), kib.map, forest, raster)
            if problem:
                fail("on the screen, over the picture, %s: %s" % (kind, problem))

        kib.refused("GEORASTER", "Georastr", turned, "a picture turned by its world file", "natáčí",
                    but_not=("neexistuje", "neklade na žádné místo mapy"))
        kib.refused("GDALRASTER", "Rastr GDAL", turned, "a raster turned by its world file", "natočený")
        kib.refused("GDALRASTER", "Rastr GDAL", bare, "a raster with no georeference", "nemá georeferenci")
        # The same place in UTM, and in S-JTSK of positive coordinates, whose pixels would lie upside down: each
        # told by its system, not drawn hundreds of kilometres off. A world file whose corner is 1E300 puts the
        # picture nowhere, and a view of the whole map would then show nothing.
        utm, positive = os.path.join(files, "utm.tif"), os.path.join(files, "kladny.tif")
        for path, system in ((utm, "EPSG:32633"), (positive, "EPSG:5513")):
            subprocess.run(["gdalwarp", "-q", "-s_srs", "EPSG:5514", "-t_srs", system, coloured, path], check=True,
                           timeout=60)
            kib.refused("GDALRASTER", "Rastr GDAL", path, "a raster in " + system, "je v jiném souřadnicovém systému")
        far = os.path.join(files, "daleko.png")
        with open(far, "wb") as file:
            file.write(png(40, 30, halves))
        for world in ("daleko.pgw", "daleko.wld"):
            with open(os.path.join(files, world), "w") as file:
                file.write("%r\n0\n0\n%r\n1e300\n%r\n" % (step_x, -step_y, north))
        kib.refused("GEORASTER", "Georastr", far, "a picture whose world file puts it at 1E300",
                    "neklade na žádné místo mapy", but_not=("natáčí", "neexistuje"))
        kib.refused("GDALRASTER", "Rastr GDAL", far, "a raster whose world file puts it at 1E300",
                    "neklade na žádné místo mapy")

        kib.add("GEORASTER", "Georastr", big)
        kib.quiet("a BigTIFF")
        shown = kib.shown()
        left, top, width, height = kib.map
        if not any(shown(x, y) == ORANGE for x in range(left, left + width, 2) for y in range(top, top + height, 2)):
            fail("the BigTIFF of 16 bits added by \"Georastr\" is not shown")
        # The protocol's window appears only with something to tell.
        if screen.windows("^Protokol$"):
            protocol = open(save_protocol(screen, os.path.join(folder, "protokol.txt")), encoding="cp1250").read()
            if "velky.tif" in protocol:
                fail("the protocol tells of the BigTIFF: %s" % protocol)

        # A PNG whose header was cut off after its signature: it has no size, and the protocol must say that it
        # cannot be read, as it says of a damaged picture.
        torn = os.path.join(files, "poskozeny.png")
        with open(torn, "wb") as file:
            file.write(png(40, 30, halves)[:12])
        with open(os.path.join(files, "poskozeny.pgw"), "w") as file:
            file.write("%r\n0\n0\n%r\n%r\n%r\n" % (step_x, -step_y, west, north))
        kib.add("GEORASTER", "Georastr", torn)
        screen.wait_for_window("^Protokol$", "telling of the picture whose header cannot be read")
        protocol = open(save_protocol(screen, os.path.join(folder, "protokol.txt")), encoding="cp1250").read()
        if torn + " nelze načíst" not in protocol:
            fail("the protocol does not tell that %s cannot be read: %s" % (torn, protocol))

        kib.save()
        model = ModelFile(data_file)
        kept = {model.elements[number][1].get("FileName"): model.elements[number][1]
                for number in model.elements[model.named("GEO")[0]][2]}
        if sorted(kept) != sorted([elsewhere, unicode, unicode_gdal, coloured, deep, big, torn]):
            fail("the saved layer GEO holds %s, not the seven rasters added" % sorted(kept))
        # A value of 0 is the one that the file leaves out.
        size = kept[torn].get("PixelWidth", 0), kept[torn].get("PixelHeight", 0)
        if size != (0, 0):
            fail("the picture whose header cannot be read is saved of %s × %s pixels, not of none" % size)
        for path in (unicode, unicode_gdal):
            values = kept[path]
            saved = (values.get("MinX"), values.get("MinY"), values.get("MinX", 0) + values.get("Width", 0),
                     values.get("MinY", 0) + values.get("Height", 0))
            if any(abs(a - b) > 1e-3 for a, b in zip(saved, raster)):
                fail("%s, whose world file is in UTF-16, is saved at %s, not at %s" % (path, saved, raster))
        values = kept[big]
        saved = (values.get("MinX"), values.get("MinY"), values.get("MinX", 0) + values.get("Width", 0),
                 values.get("MinY", 0) + values.get("Height", 0))
        expected = gdal_corners(big)
        if any(abs(a - b) > 1e-3 for a, b in zip(saved, expected)):
            fail("the BigTIFF is saved at %s, not at gdalinfo's corners %s" % (saved, expected))
    finally:
        end_test(screen, folder, kib and kib.process)
    print("a world file of another program places its picture, a palette scan and one of 16 bits are drawn in their "
          "colours, turned and bare rasters, those of other coordinate systems and one put nowhere are refused with their "
          "reasons, and a BigTIFF is saved at its corners")


main()
