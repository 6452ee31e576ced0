#!/usr/bin/env python3
"""Rasters from elsewhere and pictures of the map, as a planner adds and writes them: the sample project in a
window of a real X server, the map made smaller by the tool bar's "Oddálit", and the entries "Rastr GDAL",
"Georastr" and "Obrázek" of the task Rastry from the menus, each file typed into the file dialog.

A GeoTIFF that the test makes with gdal_translate beside the forest, its upper half magenta and its lower half
cyan, must be shown there: each half where the forest's own place on the screen puts it. It waits beside an older
raster of its name, as a georeferencing killed between its steps leaves it: the raster's opening must move it
into place. Before that, where the test may mount a small file system of its own, a start script of the program
shifts a scan, as the tool "Správa rastrů" does, onto a full disk where the file of an earlier shift lies: the
failure must be told in one sentence of the file that the shift could not write and why, and that file stay as it was with no work file beside it. Another start script loads the
scans of a folder where a first georeferencing left its scan waiting: the loading must move it into place.

The picture written by "Obrázek" must be a PNG of 1600 × 1000 pixels, as gdalinfo reads it, with the raster at
its place beside the forest there too. The GeoTIFF of the view by "GeoTIFF", as gdalinfo reads it, must be in
S-JTSK with pixels of about half a metre, its world file must agree with its own georeference, and the raster's
halves must lie at their map coordinates in it. Over the shown GeoTIFF, with Ano to the file dialog's question
whether to replace it, it must be refused once, and the raster and its world file stay byte for byte. Written again
over itself, the GeoTIFF of the view and its world file must keep their access rights; where its world file is
read-only, as a colleague may share it, it must be refused once, and both stay byte for byte. A picture into a
folder that refuses writing and, where the test may mount a small file system of its own, onto a full disk must be
told once, as not saved because the file cannot be written, and leave no file; so must a GeoTIFF of the view by
"GeoTIFF" into that folder and onto a disk that has room for its start only.

A file that is no raster, a GeoTIFF whose header is damaged and a picture whose world file is nonsense must each
be refused once, with the file's name and why, and add nothing to the project, nor be drawn again; the protocol
gives GDAL's own words for the first two once. A GeoTIFF cut short opens by its whole header: the protocol must
tell that it cannot be read. A picture whose world file makes its pixels two billion metres high, east of the
forest, must be shown as a band down the whole map: the map lies within its first row. Each file dialog declined
must add and write nothing. Saved by "Uložit Projekt", the layer GEO holds the two GeoTIFFs and
that picture. A picture named by a pipe into which nothing writes must leave the program taking commands.

Usage: rasters_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from raster_places import CYAN, MAGENTA, MapProgram, forest_extent, placed  # noqa: E402
from program_window import (Screen, bounds, command_line, end_test, fail, fill_disk,  # noqa: E402
                            geotiff, in_mounts_of_its_own, png, run_start_script, save_protocol, unwritable,
                            without_root_rights)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
OWN_MOUNTS = in_mounts_of_its_own()
SCREEN = (1600, 1000)
ORANGE = (255, 160, 0)
PICTURE_SIZE = (1600, 1000)
ROOM_FOR_A_START = 200 * 1024


def make_raster(folder, name, raster):
    """A GeoTIFF over the rectangle, its upper half magenta and its lower half cyan."""
    return geotiff(folder, name, raster, lambda x, y: MAGENTA if y < 15 else CYAN)


def tall_picture(folder, forest):
    """An orange picture east of the forest whose pixels are two billion metres high: the map lies within its
    first row, whose edges lie a billion screen pixels above and below it."""
    low_x, low_y, high_x, high_y = forest
    path = os.path.join(folder, "vysoky.png")
    with open(path, "wb") as file:
        file.write(png(40, 20, lambda x, y: ORANGE))
    pixel = 700 / 40
    with open(os.path.join(folder, "vysoky.pgw"), "w") as file:
        file.write("%r\n0\n0\n-2147483647.5\n%r\n%r\n" % (pixel, high_x + 200 + pixel / 2, (low_y + high_y) / 2))
    return path


def fills_the_height(shown, box):
    """What is wrong with the orange band of the map, or None: it must reach down to the map's bottom. (The
    protocol's window covers the top of the map on that side.)"""
    left, top, width, height = box

    def orange(y):
        return [x for x in range(left, left + width) if shown(x, y) == ORANGE]
    upper, lower = orange(top + height // 2), orange(top + height - 3)
    if not upper:
        return "is not shown halfway down the map"
    if upper != lower:
        return "is shown in columns %d to %d halfway down and %s at the bottom" % (
            upper[0], upper[-1], "%d to %d" % (lower[0], lower[-1]) if lower else "nowhere")
    return None


def picture_pixels(path, folder):
    """The pixels of a PNG on white, as a function of x and y, and its size as gdalinfo reads it."""
    told = subprocess.run(["gdalinfo", path], capture_output=True, text=True, timeout=60)
    size = re.search(r"^Size is (\d+), (\d+)$", told.stdout, re.M)
    if told.returncode != 0 or not size:
        fail("gdalinfo does not read the picture %s: %s" % (path, told.stderr.strip()))
    width, height = int(size.group(1)), int(size.group(2))
    flat = os.path.join(folder, "picture.rgb")
    subprocess.run(["convert", path, "-background", "white", "-flatten", "-depth", "8", "rgb:" + flat], check=True,
                   timeout=60)
    data = open(flat, "rb").read()
    return (width, height), lambda x, y: tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3])


def georeferenced(path, folder, raster):
    """What is wrong with a GeoTIFF of the view as gdalinfo reads it, or None: pixels of about half a metre in
    S-JTSK, a world file beside it that puts the pixels where the file's own georeference does, and the raster's
    two halves at their map coordinates there."""
    told = subprocess.run(["gdalinfo", "-json", path], capture_output=True, text=True, timeout=60)
    if told.returncode != 0:
        return "gdalinfo does not read it: " + told.stderr.strip()
    info = json.loads(told.stdout)
    if info.get("driverShortName") != "GTiff":
        return "gdalinfo reads it as %s, not as a GeoTIFF" % info.get("driverShortName")
    warnings = [line for line in told.stderr.splitlines() if "Warning" in line or "ERROR" in line]
    if warnings:
        return "gdalinfo warns: %s" % warnings
    if 'ID["EPSG",5514]' not in info.get("coordinateSystem", {}).get("wkt", ""):
        return "its coordinate system is not S-JTSK (EPSG 5514): %s" % info.get("coordinateSystem")
    west, step_x, turn_x, north, turn_y, step_y = info["geoTransform"]
    # The view's rectangle is covered exactly, in a whole number of pixels: so they are half a metre to a
    # little rounding.
    if turn_x or turn_y or abs(step_x - 0.5) > 1e-3 or abs(step_y + 0.5) > 1e-3:
        return "its pixels are %s, not half a metre upright" % info["geoTransform"]
    world = [float(line) for line in open(os.path.splitext(path)[0] + ".tfw").read().split()]
    centre = [step_x, 0, 0, step_y, west + step_x / 2, north + step_y / 2]
    if len(world) != 6 or any(abs(a - b) > 1e-6 for a, b in zip(world, centre)):
        return "its world file says %s, its own georeference %s" % (world, centre)
    # Every fourth pixel, nearest neighbour, keeps the colours and leaves two metres to the pixel.
    width, height = (size // 4 for size in info["size"])
    ppm = os.path.join(folder, "view.ppm")
    subprocess.run(["gdal_translate", "-q", "-of", "PNM", "-r", "nearest", "-outsize", str(width), str(height),
                    path, ppm], check=True, timeout=120)
    data = open(ppm, "rb").read()
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    pixels = data[header.end():]

    def pixel(x, y):
        return tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3])
    west_edge, south, east, north_edge = raster
    middle = (south + north_edge) / 2
    metres = info["size"][0] * step_x / width
    for colour, name, (top, bottom) in ((MAGENTA, "magenta", (north_edge, middle)), (CYAN, "cyan", (middle, south))):
        shown = bounds(pixel, (0, 0, width, height), lambda seen: seen == colour)
        if not shown:
            return "the raster's %s half is not there" % name
        found = (west + shown[0] * metres, north - shown[1] * metres, west + (shown[2] + 1) * metres,
                 north - (shown[3] + 1) * metres)
        expected = (west_edge, top, east, bottom)
        if any(abs(a - b) > 2 * metres for a, b in zip(found, expected)):
            return "the raster's %s half lies at %s in the map's coordinates, not at %s" % (
                name, [round(v, 1) for v in found], [round(v, 1) for v in expected])
    return None


def shift_onto_a_full_disk(kib, folder):
    """The raster tool's shift of a scan whose copy finds no room: a start script of the program's own shifts a.tif
    on a full disk, where shcit_a.cit, the file of an earlier shift, lies. It must stay as it was, with no work
    file beside it."""
    staged = os.path.join(folder, "staged")
    os.makedirs(staged)
    # Of colours that no compression makes small: its copy needs far more room than the earlier shift frees.
    with open(os.path.join(staged, "a.png"), "wb") as file:
        file.write(png(200, 200, lambda x, y: ((x * 37 + y * 91) % 256, (x * 13 + y * y) % 256, (x * y) % 256)))
    subprocess.run(["gdal_translate", "-q", "-of", "GTiff", "-a_srs", "EPSG:5514", "-a_ullr", "0", "200", "200", "0",
                    os.path.join(staged, "a.png"), os.path.join(staged, "a.tif")], check=True, timeout=60)
    earlier = b"the file of an earlier shift"
    with open(os.path.join(staged, "shcit_a.cit"), "wb") as file:
        file.write(earlier)
    full = fill_disk(os.path.join(folder, "shift"), [os.path.join(staged, "a.tif"),
                                                     os.path.join(staged, "shcit_a.cit")], room=0)
    script = os.path.join(folder, "ShiftScan.ryn")
    with open(script, "w", encoding="utf-8-sig") as file:
        file.write('raster:TElement = Create(TRaster, R)\nraster.FileName = "%s"\nraster.Active = "True"\n'
                   'tool:TElement = Create(TRasterManipulator, M)\ntool.Input = raster\ntool.X1 = "0"\n'
                   'tool.Y1 = "0"\ntool.X2 = "30"\ntool.Y2 = "-20"\ntool.DoShift()\ntool.Free()\nraster.Free()\nClose()\n'
                   % os.path.join(full, "a.tif"))
    done = run_start_script(kib.program, script, SOURCE_FOLDER, kib.environment)
    # The box says in one sentence which file the shift could not write, and why.
    told = re.search(r"^Rastr %s nelze zapsat: \S.*$" % re.escape(os.path.join(full, "shcit_a.cit")), done.stderr,
                     re.M)
    if done.returncode != 0 or not told or "Chyba posunu rastru!" in done.stderr:
        fail("the shift onto a full disk is not told as failed with the file and why (status %d): %s"
             % (done.returncode, done.stderr[-2000:]))
    if open(os.path.join(full, "shcit_a.cit"), "rb").read() != earlier:
        fail("the shift onto a full disk wrote over the file of the earlier shift")
    left = [name for name in os.listdir(full) if name.startswith("WORK_TIF_")]
    if left:
        fail("the shift onto a full disk left %s" % left)


def load_a_folder_with_a_waiting_scan(kib, folder):
    """The scans of a folder loaded by a start script of the program's own, as "Správa rastrů" loads them: the
    first georeferencing of one of them ended before it moved the scan and its world file into place, and the
    loading must move them there."""
    scans = os.path.join(folder, "scans")
    os.makedirs(scans)
    make_raster(scans, "prvni", (0, 0, 40, 30))
    waiting = make_raster(scans, "druhy", (40, 0, 80, 30))
    os.rename(waiting, waiting + ".kib-new")
    with open(waiting[:-4] + ".tfw.kib-new", "w") as world:
        world.write("1\n0\n0\n-1\n40.5\n29.5\n")
    script = os.path.join(folder, "LoadScans.ryn")
    with open(script, "w", encoding="utf-8-sig") as file:
        file.write('rasters:TElement = Create(TLoadRasters, L)\nrasters.Directory = "%s"\nrasters.DoIt()\n'
                   # What the script made, the tool and the collection that it made without a repository, the
                   # script frees.
                   'rasters.Output.Free()\nrasters.Free()\nClose()\n'
                   % os.path.join(scans, "*.*"))
    done = run_start_script(kib.program, script, SOURCE_FOLDER, kib.environment)
    if done.returncode != 0:
        fail("the loading of the scans ended with status %d: %s" % (done.returncode, done.stderr[-2000:]))
    left = sorted(name for name in os.listdir(scans) if name.endswith(".kib-new"))
    if left or not os.path.exists(waiting) or not os.path.exists(waiting[:-4] + ".tfw"):
        fail("the loading of the scans left the waiting scan as %s" % sorted(os.listdir(scans)))


def replace_a_shared_view(kib, view):
    """The GeoTIFF of the view written again over itself, with Ano to the file dialog's question whether to replace
    it: written anew, it and its world file keep their access rights; where a colleague shares its world file
    read-only, the export is refused once and both stay byte for byte."""
    world = view[:-4] + ".tfw"
    rights = {view: 0o640, world: 0o604}
    for path, mode in rights.items():
        os.chmod(path, mode)

    def export_over(what):
        before = {path: (os.stat(path).st_ino, open(path, "rb").read()) for path in rights}
        kib.choose_tool("RASTERS", "EXPORTRASTER")
        chooser = kib.screen.choose_file("Uložit rastr", view)
        asked = kib.screen.wait_for_window("^Uložit rastr$", "asking whether to replace " + what,
                                           other_than=[chooser])
        kib.screen.press(asked, "alt+a")
        return before

    before = export_over("the GeoTIFF of the view")
    kib.screen.wait_while_working(lambda: all(os.stat(path).st_ino != before[path][0] for path in rights),
                                  "the GeoTIFF of the view is not written again", "the GeoTIFF written")
    kib.screen.progress_ended("the GeoTIFF of the view is not written again")
    kib.quiet("the GeoTIFF of the view written again")
    lost = {os.path.basename(path): oct(os.stat(path).st_mode & 0o777) for path, mode in rights.items()
            if os.stat(path).st_mode & 0o777 != mode}
    if lost:
        fail("the GeoTIFF of the view written again has lost its access rights: %s" % lost)

    os.chmod(world, 0o444)
    before = export_over("the GeoTIFF of the view whose world file is read-only")
    told = kib.told("a GeoTIFF of the view over a read-only world file")
    if len(told) != 1 or "nepodařilo uložit" not in told[0]:
        fail("a GeoTIFF of the view over a read-only world file tells %r" % told)
    changed = [path for path, (_, content) in before.items() if open(path, "rb").read() != content]
    left = sorted(name for name in os.listdir(os.path.dirname(view)) if name not in ("mapa.tif", "mapa.tfw"))
    if changed or left:
        fail("a GeoTIFF of the view over a read-only world file rewrites %s and leaves %s" % (changed, left))
    os.chmod(world, 0o644)


class Program(MapProgram):
    """The program on the sample project, run as a user who may not write everywhere, so that a folder closed to
    writing is closed to it."""

    def start(self):
        super().start(before=without_root_rights())

    def cancelled(self, entry, title):
        """The entry's file dialog declined by Escape: nothing is told, and the program takes commands."""
        self.choose_tool("RASTERS", entry)
        chooser = self.screen.first_box("^%s" % re.escape(title), "to choose the file, " + title)
        self.screen.press_closing(chooser, "Escape", "the file dialog stays at Escape")
        self.quiet("%s declined" % title)

    def export_picture(self, path, entry="EXPORTPICTURE", title="Uložit obrázek"):
        self.choose_tool("RASTERS", entry)
        self.screen.choose_file(title, path)

    def picture_refused(self, path, what, entry="EXPORTPICTURE", title="Uložit obrázek"):
        """A picture or a GeoTIFF of the view that cannot be written: told once, as not saved because the file
        cannot be written, and no file left at the path or beside it, such as its world file."""
        self.export_picture(path, entry, title)
        told = self.told(what)
        if len(told) != 1 or "nepodařilo uložit (chyba 2: soubor nelze zapsat)" not in told[0]:
            fail("%s tells %r" % (what, told))
        folder = os.path.dirname(path)
        left = [name for name in os.listdir(folder) if name.startswith(os.path.splitext(os.path.basename(path))[0])]
        if left:
            fail("%s leaves %s" % (what, left))


def main():
    folder = tempfile.mkdtemp(prefix="kib-rasters-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    kib = None
    try:
        kib = Program(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        data_file = os.path.join(kib.projects, "Ukazka.zrn")
        forest = forest_extent(data_file)
        low_x, low_y, high_x, high_y = forest
        # West of the forest, level with its upper half.
        raster = (low_x - 900, (low_y + high_y) / 2, low_x - 200, high_y)
        files = os.path.join(folder, "files")
        os.makedirs(files)
        # The GeoTIFF as a georeferencing that was killed between its steps left it: its world file moved into
        # place, the new raster still waiting beside the old one, which lies south of the forest.
        load_a_folder_with_a_waiting_scan(kib, folder)
        if OWN_MOUNTS:
            shift_onto_a_full_disk(kib, folder)
        else:
            print("not checked, as the test may mount no file system of its own: a shift onto a full disk")
        good = make_raster(files, "ortofoto", raster)
        os.rename(good, good + ".kib-new")
        new_scan = open(good + ".kib-new", "rb").read()
        make_raster(files, "ortofoto", (raster[0], low_y - 900, raster[2], low_y - 400))
        west, south, east, north = raster
        with open(good[:-4] + ".tfw", "w") as world:
            world.write("%r\n0\n0\n%r\n%r\n%r\n" % ((east - west) / 40, -(north - south) / 30,
                                                      west + (east - west) / 80, north - (north - south) / 60))
        kib.start()
        kib.zoom_out()

        kib.add("GDALRASTER", "Rastr GDAL", good)
        kib.quiet("the GeoTIFF added")
        if open(good, "rb").read() != new_scan or os.path.exists(good + ".kib-new"):
            fail("the GDAL raster's opening did not move the waiting raster into place: %s" % sorted(os.listdir(files)))
        problem = placed(kib.shown(), kib.map, forest, raster)
        if problem:
            fail("on the screen, " + problem)

        pictures = os.path.join(folder, "pictures")
        os.makedirs(pictures)
        picture = os.path.join(pictures, "mapa.png")
        kib.export_picture(picture)
        kib.screen.wait_while_working(lambda: os.path.exists(picture), "the picture is not written",
                                      "the picture written")
        kib.screen.progress_ended("the picture is not written")
        kib.quiet("the picture")
        size, image = picture_pixels(picture, folder)
        if size != PICTURE_SIZE:
            fail("the picture is %d × %d pixels, not %d × %d" % (*size, *PICTURE_SIZE))
        problem = placed(image, (0, 0, *size), forest, raster)
        if problem:
            fail("in the picture, " + problem)

        written = os.path.join(folder, "geotiff")
        os.makedirs(written)
        view = os.path.join(written, "mapa.tif")
        kib.export_picture(view, "EXPORTRASTER", "Uložit rastr")
        kib.screen.wait_while_working(lambda: os.path.exists(view[:-4] + ".tfw"),
                                      "the GeoTIFF of the view is not written", "the GeoTIFF written")
        kib.screen.progress_ended("the GeoTIFF of the view is not written")
        kib.quiet("the GeoTIFF of the view")
        problem = georeferenced(view, folder, raster)
        if problem:
            fail("in the GeoTIFF of the view, " + problem)

        # Nor over the GeoTIFF that the map shows, though the file dialog's question to replace it says Ano: the
        # view would take the place of its own source, and its world file the place of the raster's.
        shown_files = {path: open(path, "rb").read() for path in (good, good[:-4] + ".tfw")}
        kib.choose_tool("RASTERS", "EXPORTRASTER")
        chooser = screen.choose_file("Uložit rastr", good)
        asked = screen.wait_for_window("^Uložit rastr$", "asking whether to replace the shown raster",
                                       other_than=[chooser])
        screen.press(asked, "alt+a")
        told = kib.told("a GeoTIFF of the view over the shown raster")
        if told != ["Soubor %s je rastr zobrazený v mapě; výřez mapy se do něj neukládá." % good]:
            fail("a GeoTIFF of the view over the shown raster tells %r" % told)
        changed = [path for path, content in shown_files.items() if open(path, "rb").read() != content]
        if changed:
            fail("a GeoTIFF of the view over the shown raster rewrites %s" % changed)

        replace_a_shared_view(kib, view)

        closed = os.path.join(folder, "closed")
        os.makedirs(closed)
        with unwritable(closed):
            kib.picture_refused(os.path.join(closed, "mapa.png"), "a picture into a folder that refuses writing")
            kib.picture_refused(os.path.join(closed, "mapa.tif"), "a GeoTIFF into a folder that refuses writing",
                                "EXPORTRASTER", "Uložit rastr")
        if OWN_MOUNTS:
            full = fill_disk(folder, [], room=0)
            kib.picture_refused(os.path.join(full, "mapa.png"), "a picture onto a full disk")
            # Room for the start of a GeoTIFF of the view, not for all of it.
            filler = os.path.join(full, "filler")
            os.truncate(filler, max(os.path.getsize(filler) - ROOM_FOR_A_START, 0))
            kib.picture_refused(os.path.join(full, "mapa.tif"), "a GeoTIFF onto a disk that fills as it is written",
                                "EXPORTRASTER", "Uložit rastr")
        else:
            print("not checked, as the test may mount no file system of its own: a picture onto a full disk")

        junk = os.path.join(files, "poskozeny.tif")
        with open(junk, "wb") as file:
            file.write(b"no raster at all\n" * 40)
        kib.refused("GDALRASTER", "Rastr GDAL", junk, "a file that is no raster",
                    "Soubor není rastr v žádném formátu, který program zná")
        damaged = os.path.join(files, "hlavicka.tif")
        with open(damaged, "wb") as file:
            file.write(b"II*\x00\x08\x00\x00\x00" + b"\xff" * 200)
        kib.refused("GDALRASTER", "Rastr GDAL", damaged, "a GeoTIFF whose header is damaged",
                    "Rastr je poškozen, nebo ho tento program neumí přečíst")
        cut = os.path.join(files, "useknuty.tif")
        whole = open(make_raster(files, "cely", (low_x - 900, low_y, low_x - 200, (low_y + high_y) / 2)),
                     "rb").read()
        with open(cut, "wb") as file:
            file.write(whole[:len(whole) // 2])
        # Its header is whole, so it opens; what cannot be read of it is told when the map is drawn.
        kib.add("GDALRASTER", "Rastr GDAL", cut)
        kib.quiet("a GeoTIFF cut short")
        nonsense = os.path.join(files, "sken.png")
        with open(nonsense, "wb") as file:
            file.write(png(40, 30, lambda x, y: MAGENTA))
        with open(os.path.join(files, "sken.pgw"), "w") as file:
            file.write("pixel\nnone\nnone\npixel\nwest\nnorth\n")
        kib.refused("GEORASTER", "Georastr", nonsense, "a picture whose world file is nonsense",
                    "neudává velikost pixelu a roh číslem", but_not=("natáčí", "má méně než 6 řádků"))
        tall = tall_picture(files, forest)
        kib.add("GEORASTER", "Georastr", tall)
        kib.quiet("a picture of pixels two billion metres high")
        problem = fills_the_height(kib.shown(), kib.map)
        if problem:
            fail("the picture of pixels two billion metres high " + problem)

        protocol = open(save_protocol(screen, os.path.join(folder, "protokol.txt")), encoding="cp1250").read()
        if "Rastr %s nelze číst" % cut not in protocol.splitlines():
            fail("the protocol does not tell that the GeoTIFF cut short cannot be read:\n" + protocol)
        for refused in (junk, damaged):
            lines = [line for line in protocol.splitlines() if os.path.basename(refused) in line]
            # Its refusal, with GDAL's own words after the reason.
            opened = [line for line in lines if line.startswith("GDALOpen(ReadOnly) selhal: rastr %s nelze otevřít: "
                                                                  % refused)]
            if len(opened) > 1 or any(". Knihovna GDAL hlásí: " not in line for line in opened):
                fail("the protocol tells the refusal of %s not once with GDAL's words: %s" % (refused, opened))
            drawn = [line for line in lines if line not in opened]
            if drawn:
                fail("the map goes on drawing the file that is no raster: %s" % drawn)

        # Each file dialog declined: nothing more is added or written.
        for entry, title in (("GDALRASTER", "Rastr GDAL"), ("GEORASTER", "Georastr"),
                             ("EXPORTPICTURE", "Uložit obrázek"), ("EXPORTRASTER", "Uložit rastr")):
            kib.cancelled(entry, title)
        if sorted(os.listdir(pictures)) != ["mapa.png"]:
            fail("after the file dialogs were declined, the pictures' folder holds %s" % os.listdir(pictures))

        kib.save()
        model = ModelFile(data_file)
        kept = [model.elements[number][1].get("FileName") for number in model.elements[model.named("GEO")[0]][2]]
        if kept != [good, cut, tall]:
            fail("the saved layer GEO holds %s, not the rasters that open" % kept)

        # A picture named by a pipe, with a world file that places it: nothing writes into the pipe, so a reading
        # would hold the program up for ever.
        pipe = os.path.join(files, "roura.png")
        os.mkfifo(pipe)
        with open(os.path.join(files, "roura.pgw"), "w") as file:
            file.write("1\n0\n0\n-1\n%r\n%r\n" % (low_x - 900.0, high_y))
        kib.add("GEORASTER", "Georastr", pipe)
        kib.quiet("a picture named by a pipe")
        kib.usable("a picture named by a pipe")
    finally:
        end_test(screen, folder, kib and kib.process)
    print("the GeoTIFF is shown at its place, on the screen and in the picture, and a picture of pixels two billion "
          "metres high down the whole map; the damaged files and the pictures that cannot be written are refused "
          "once, and leave nothing; a picture named by a pipe holds nothing up")


main()
