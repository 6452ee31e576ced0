#!/usr/bin/env python3
"""Georeferencing a scan in the running program, as a planner does it: the sample project in a window of a real X
server, the task Rastry and its tool Transformace from the menus, a JPEG of 12 bits refused with a word, a scan
opened in the tool's window, four pairs of identical points clicked in the scan and on the map, and "Transformuj":
first into a folder that takes no file, which must say why in Czech and keep the pairs, then into one of the test's own, where a
georeferencing killed between its steps left its scan waiting beside its world file, and its work files: none of them
may stay, while the work files of another computer that shares the folder must. The written GeoTIFF is checked pixel
by pixel: each pixel must be the scan's pixel that the fitted transformation puts there, or white outside.

The test fits the affine transformation of the clicked pairs itself, in the map window's pixels. The map's own
coordinates are the window's scaled, with north up, and a least-squares fit follows such a change of coordinates
exactly; so the scale and the shift that the result file's georeference gives are all that is left to find.

Usage: georeferencing_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the result file into FOLDER, so that two builds can be compared, and the screen of a failure."""
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (Screen, command_line, copy_program, fail, make_sample, menu_places, png,  # noqa: E402
                            window_environment)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (2600, 1000)
# The tool's window stands right of the map's part that the clicks use.
TOOL_WINDOW_AT = (1500, 0)
SCAN_SIZE = (240, 180)
WHITE = (255, 255, 255)
# Scan pixel, then the map window's screen point: turned by about 17 degrees, sheared, and the last pair a pixel
# off, so that the fit is a real least-squares one with residuals.
PAIRS = [((30, 20), (450, 420)), ((210, 25), (887, 306)), ((25, 160), (564, 746)), ((215, 165), (1026, 624))]


def scan_colour(x, y):
    """Every pixel of the scan has a colour of its own, and the blue tells a scan colour from the black around it."""
    return (x, y, 50 + (x * 7 + y * 13) % 200)


def pixel_of_colour(colour):
    x, y, blue = colour
    if x < SCAN_SIZE[0] and y < SCAN_SIZE[1] and scan_colour(x, y)[2] == blue:
        return x, y
    return None


def write_scan(path):
    with open(path, "wb") as file:
        file.write(png(*SCAN_SIZE, scan_colour))


def buttons(screen, window):
    """The push buttons of the tool window's top bar, left to right, as their centres: found by the long runs of
    their frames' top edges."""
    left, top, width, _ = screen.geometry(window)
    pixel = screen.shot(left, top, width, 60)
    for y in range(top, top + 60):
        runs, start = [], None
        for x in range(left, left + width + 1):
            dark = x < left + width and sum(pixel(x, y)) < 600
            if dark and start is None:
                start = x
            elif not dark and start is not None:
                if x - start > 30:
                    runs.append((start, x))
                start = None
        if len(runs) >= 7:
            return [((a + b) // 2, y + 10) for a, b in runs]
    return []


def solve(rows, values):
    """Least squares of an affine map in one coordinate: the normal equations of a, b, c in a·x + b·y + c."""
    normal = [[sum(r[i] * r[j] for r in rows) for j in range(3)] for i in range(3)]
    right = [sum(r[i] * v for r, v in zip(rows, values)) for i in range(3)]
    for column in range(3):
        pivot = max(range(column, 3), key=lambda row: abs(normal[row][column]))
        normal[column], normal[pivot] = normal[pivot], normal[column]
        right[column], right[pivot] = right[pivot], right[column]
        for row in range(3):
            if row != column:
                factor = normal[row][column] / normal[column][column]
                normal[row] = [a - factor * b for a, b in zip(normal[row], normal[column])]
                right[row] -= factor * right[column]
    return [right[i] / normal[i][i] for i in range(3)]


def fit(sources, targets):
    """The affine map fitted from sources to targets, reduced to the centroids as the tool fits it."""
    count = len(sources)
    sx = sum(p[0] for p in sources) / count, sum(p[1] for p in sources) / count
    tx = sum(p[0] for p in targets) / count, sum(p[1] for p in targets) / count
    rows = [(p[0] - sx[0], p[1] - sx[1], 1) for p in sources]
    kx = solve(rows, [p[0] - tx[0] for p in targets])
    ky = solve(rows, [p[1] - tx[1] for p in targets])

    def apply(x, y):
        x, y = x - sx[0], y - sx[1]
        return kx[0] * x + kx[1] * y + kx[2] + tx[0], ky[0] * x + ky[1] * y + ky[2] + tx[1]
    return apply


def choices(value):
    """The whole numbers that rounding half to even may give for a value computed a little differently."""
    if abs(abs(value - int(value)) - 0.5) < 1e-6:
        return {int(value // 1), int(value // 1) + 1}
    return {round(value)}


def read_result(path, folder):
    info = json.loads(subprocess.run(["gdalinfo", "-json", path], capture_output=True, text=True, check=True,
                                     timeout=60).stdout)
    ppm = os.path.join(folder, "result.ppm")
    subprocess.run(["gdal_translate", "-q", "-of", "PNM", path, ppm], check=True, timeout=60)
    data = open(ppm, "rb").read()
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    width, height = int(header.group(1)), int(header.group(2))
    pixels = data[header.end():]
    return info, width, height, lambda x, y: tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3])


def check_result(path, folder, scan_points, map_points):
    """What is wrong in the written result, or None."""
    info, width, height, pixel = read_result(path, folder)
    origin_x, step_x, _, origin_y, _, step_y = info["geoTransform"]
    forward = fit(scan_points, map_points)
    inverse = fit(map_points, scan_points)
    scan_width, scan_height = SCAN_SIZE
    corners = [forward(x, y) for x, y in [(0, scan_height), (scan_width, scan_height), (scan_width, 0), (0, 0)]]
    low_x, high_x = min(c[0] for c in corners), max(c[0] for c in corners)
    low_y, high_y = min(c[1] for c in corners), max(c[1] for c in corners)
    # The map runs as the window's pixels across and against them upwards, at one scale.
    scale = step_x * width / (high_x - low_x)
    if abs(-step_y * height - scale * (high_y - low_y)) > 1e-6 * scale * (high_y - low_y):
        return "the result covers %g × %g of the map, not a turned scan at one scale" % (step_x * width, step_y * height)
    shift_x, shift_y = origin_x - scale * low_x, origin_y + scale * low_y
    wrong, white, first = 0, 0, None
    # The page that the device fits to the result puts the map's middle at its pixel (width div 2, height div 2):
    # a page of an odd width samples its pixels at their middles across, one of an even width at their edges.
    across, down = width / 2 - width // 2, height / 2 - height // 2
    for row in range(height):
        for column in range(width):
            map_x, map_y = origin_x + (column + across) * step_x, origin_y + (row + down) * step_y
            x, y = inverse((map_x - shift_x) / scale, (shift_y - map_y) / scale)
            expected = {scan_colour(sx, sy) if 0 <= sx < scan_width and 0 <= sy < scan_height else WHITE
                        for sx in choices(x) for sy in choices(y)}
            got = pixel(column, row)
            white += got == WHITE
            if got not in expected:
                wrong += 1
                first = first or "pixel %d, %d is %s, not %s" % (column, row, got, sorted(expected)[0])
    if wrong:
        return "%d pixels of %d × %d are wrong; the first: %s" % (wrong, width, height, first)
    if white == 0 or white == width * height:
        return "the result has %d white pixels of %d" % (white, width * height)
    return None


def check_world_file(path):
    """What is wrong in the world file beside the result, or None: a reader of the pair places the scan as the
    GeoTIFF does, to the last bit of its coordinates."""
    origin_x, step_x, _, origin_y, _, step_y = json.loads(subprocess.run(
        ["gdalinfo", "-json", path], capture_output=True, text=True, check=True, timeout=60).stdout)["geoTransform"]
    terms = [float(line) for line in open(os.path.splitext(path)[0] + ".tfw").read().split()]
    expected = [step_x, 0.0, 0.0, step_y, origin_x + step_x / 2, origin_y + step_y / 2]
    if terms != expected:
        return "the world file says %r, the GeoTIFF %r" % (terms, expected)
    return None


def main():
    task_index, tool_index = menu_places(SOURCE_FOLDER, "RASTERS", "TRANSFORMER")
    folder = tempfile.mkdtemp(prefix="kib-georef-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    program = None
    try:
        copy_program(PROGRAM_FOLDER, SOURCE_FOLDER, os.path.join(folder, "program"))
        environment = window_environment(screen, PROGRAM_FOLDER, folder)
        make_sample(SOURCE_FOLDER, os.path.join(folder, "program"), environment)
        scan = os.path.join(folder, "scan.png")
        write_scan(scan)
        results = os.path.join(folder, "results")
        os.makedirs(results)
        result = os.path.join(results, "georeferenced.tif")
        # A "folder" that is a file takes no new file, even from root.
        blocked = os.path.join(folder, "blocked")
        open(blocked, "w").close()
        unwritable = os.path.join(blocked, "georeferenced.tif")

        program = subprocess.Popen([os.path.join(folder, "program/KIB"),
                                    os.path.join(folder, "program/Projekty/Ukazka.ZPR")],
                                   env=environment, cwd=folder, stdout=subprocess.DEVNULL)
        main_window = screen.wait_for_window(r" - Ukazka$", "of the sample project")
        screen.progress_ended()
        # Nastavení has a key; from its menu the arrows go on to Úlohy and then to the chosen task's menu.
        screen.choose_from_menu(main_window, 2, task_index)
        screen.choose_from_menu(main_window, 3, tool_index)
        tool_window = screen.wait_for_window("^Transformace .... není vybrán žádný soubor$", "of the transformer")
        screen.xdotool("windowmove", "--sync", tool_window, *map(str, TOOL_WINDOW_AT))
        screen.wait_until(lambda: screen.geometry(tool_window)[:2] == TOOL_WINDOW_AT, "the tool window stays put")
        bar = []
        screen.wait_until(lambda: len(bar.extend(buttons(screen, tool_window)) or bar) == 7,
                          "the tool window does not show its seven buttons")
        opening, _, _, one_to_one, _, _, points = bar

        # A sound JPEG of 12 bits, which the picture reader does not read: refused with a word, the tool as it was.
        deep = os.path.join(folder, "sken12.jpg")
        subprocess.run(["gdal_translate", "-q", "-of", "JPEG", "-ot", "UInt16", "-scale", "0", "255", "0", "4095",
                        scan, deep], check=True, timeout=60)
        screen.click(*opening)
        screen.type_into(screen.wait_for_window("^Otevření rastru$", "to open the scan"), deep)
        box = screen.first_box("^Chyba$", "telling that a JPEG of 12 bits cannot be read")
        refusal = screen.box_text(box)
        # Why, in Czech: not the picture reader's English.
        if "sken12.jpg nelze načíst: Obrázek je poškozen, nebo ho tento program neumí přečíst" not in refusal:
            fail("a JPEG of 12 bits is refused with %r" % refusal)
        screen.press_closing(box, "Return", "the error stays", closed=lambda: not screen.windows("^Chyba$"))
        if tool_window not in screen.windows("^Transformace .... není vybrán žádný soubor$"):
            fail("after a JPEG of 12 bits was refused, the tool is no longer waiting for a scan")

        screen.click(*opening)
        screen.type_into(screen.wait_for_window("^Otevření rastru$", "to open the scan"), scan)
        screen.wait_for_window("^Transformace souboru " + re.escape(scan) + "$", "with the scan")
        screen.click(*one_to_one)
        # Shown pixel for pixel, the scan lies in the window at a shift that its colours tell.
        left, top, width, height = screen.geometry(tool_window)
        place = {}

        def scan_shown():
            pixel = screen.shot(left, top, width, height)
            votes = {}
            for y in range(top, top + height, 2):
                for x in range(left, left + width, 2):
                    found = pixel_of_colour(pixel(x, y))
                    if found:
                        shift = (x - found[0], y - found[1])
                        votes[shift] = votes.get(shift, 0) + 1
            best = max(votes.items(), key=lambda item: item[1], default=(None, 0))
            if best[1] >= SCAN_SIZE[0] * SCAN_SIZE[1] // 4 * 9 // 10:
                place["shift"] = best[0]
                return True
            return False
        screen.wait_until(scan_shown, "the scan is not shown pixel for pixel")
        shift_x, shift_y = place["shift"]

        screen.click(*points)
        for number, ((scan_x, scan_y), (map_x, map_y)) in enumerate(PAIRS, 1):
            screen.click(scan_x + shift_x, scan_y + shift_y)
            time.sleep(0.2)
            screen.click(map_x, map_y)
            if number < 4:
                time.sleep(0.3)
                if len(buttons(screen, tool_window)) != 7:
                    fail("\"Transformuj\" is offered after %d pairs" % number)
        bar = []
        screen.wait_until(lambda: len(bar.extend(buttons(screen, tool_window)) or bar) == 8,
                          "\"Transformuj\" is not offered after four pairs")
        # A folder that takes no files: the error is told in one sentence of the file chosen, why in Czech and not
        # in the words of the library that writes GeoTIFF, and the pairs stay for another file.
        screen.click(*bar[7])
        screen.type_into(screen.wait_for_window("^Zápis rastru$", "to save the result"), unwritable)
        box = screen.first_box("^Chyba$", "telling that the result cannot be written")
        told = screen.box_text(box)
        sentence = "Rastr %s nelze vytvořit: Část cesty není složka" % unwritable
        if sentence not in told or told.count("Rastr ") != 1 or "WORK_TIF" in told or \
                re.search("Attempt|failed|directory", told):
            fail("a result that cannot be written is told as %r" % told)
        screen.press_closing(box, "Return", "the error stays", closed=lambda: not screen.windows("^Chyba$"))
        bar = []
        screen.wait_until(lambda: len(bar.extend(buttons(screen, tool_window)) or bar) == 8,
                          "a result that could not be written lost the pairs")
        # What a georeferencing into that name left when the program was killed between its steps: the world file
        # moved into place, the scan still waiting beside it, and the work raster of the program that ran no more.
        ended = subprocess.Popen(["true"])
        ended.wait()
        here = re.sub(r"[^A-Za-z0-9-]", "-", socket.gethostname())
        left = {"georeferenced.tfw": b"its world file", "georeferenced.tif.kib-new": b"the scan that waited",
                "WORK_TIF_%s_%d_1.TIF" % (here, ended.pid): b"work",
                "WORK_TIF_%s_%d_2.part" % (here, ended.pid): b"part"}
        # The folder is shared: another computer's program of the same number may be writing its work there, and so
        # may one whose work's name tells no computer. Neither is this computer's to remove.
        foreign = {"WORK_TIF_%sx_%d_1.TIF" % (here, ended.pid): b"another computer's work",
                   "WORK_TIF_%d_1.TIF" % ended.pid: b"work of a computer not told"}
        left.update(foreign)
        for name, data in left.items():
            open(os.path.join(results, name), "wb").write(data)
        screen.click(*bar[7])
        screen.type_into(screen.wait_for_window("^Zápis rastru$", "to save the result"), result)
        # The tool is done when it waits for the next scan and no longer offers "Transformuj".
        screen.wait_until(lambda: not screen.windows("^Zápis rastru$") and len(buttons(screen, tool_window)) == 7,
                          "the tool does not finish the result")
        if program.poll() is not None:
            fail("the program ended with status %d" % program.returncode)
        # The raster and its world file and the work of other computers: no work file is left, of this run or of the
        # killed one.
        others = sorted(set(os.listdir(results)) - {"georeferenced.tif", "georeferenced.tfw"} - set(foreign))
        if others:
            fail("the result's folder also holds " + ", ".join(others))
        gone = [name for name, data in foreign.items() if not os.path.exists(os.path.join(results, name)) or
                open(os.path.join(results, name), "rb").read() != data]
        if gone:
            fail("the georeferencing removed or changed the work of another computer: " + ", ".join(gone))
        scan_points = [p[0] for p in PAIRS]
        map_points = [p[1] for p in PAIRS]
        problem = check_result(result, folder, scan_points, map_points) or check_world_file(result)
        if KEEP:
            os.makedirs(KEEP, exist_ok=True)
            shutil.copy(result, os.path.join(KEEP, "georeferenced.tif"))
        if problem:
            fail(problem)
    finally:
        if program:
            program.kill()
            program.wait()
        screen.close()
        shutil.rmtree(folder, ignore_errors=True)
    print("the georeferenced scan is right pixel for pixel")


main()
