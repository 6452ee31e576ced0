#!/usr/bin/env python3
"""Files dropped from a file manager onto the program, as a planner drops them: the sample project in a window of a
real X server, and the addresses percent-encoded as a file manager drags them, from a small program of the test's
own (drag_files).

Dropped onto the map before "Správa rastrů" is chosen, a GeoTIFF must be refused, as no tool then takes files: the
file manager hears no copy, and the project gets no raster.

With "Správa rastrů" of the task Rastry chosen, a GeoTIFF whose folder and name hold blanks, Czech letters, "%" and
"#" is dropped onto the map, a move proposed as a file manager proposes it within one disk: the program must take it
as a copy, which the file manager keeps, show it at its place beside the forest, and the saved layer RAS must hold
it under exactly its name. Dropped again it must be told as one that the model has already. A pipe named as a raster,
a folder, a file that is no raster and addresses of files elsewhere (http, smb) are dropped onto the map, the pipe
alone and the others together: each file must be refused in the protocol with its name, the program must stay
usable (a pipe would keep a reader waiting for ever), and RAS must hold only the GeoTIFF.

Then a script is opened in the script editor and changed: dropped onto the editor with its change unsaved, the
same script must leave the change as it is, a pipe and a folder must be refused in a box that names them, and a
second script dropped must open beside the first; the first dropped again must show it with its change.

Usage: dropped_files_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import os
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from raster_places import CYAN, MAGENTA, MapProgram, forest_extent, placed  # noqa: E402
from program_window import (BOXES, Screen, command_line, end_test, fail, geotiff, said,  # noqa: E402
                            save_protocol)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
EDITOR = "^R.Y.N. - MAIN$"
OPEN_SCRIPT = "^Oteření scriptu ZARNOu$"


def address(path):
    """The address of a file as a file manager drags it."""
    return "file://" + urllib.parse.quote(path)


def rasters(model):
    """The file names of the rasters of the saved layer RAS."""
    found = model.named("RAS")
    if len(found) != 1:
        fail("the saved data file has %d layers RAS" % len(found))
    return [model.elements[number][1].get("FileName") for number in model.elements[found[0]][2]]


class Program(MapProgram):
    def drop(self, urls, at, move=False, taken="copy"):
        """The files dropped at the point, taken as copies (or as `taken` says); with `move`, a move proposed, as
        a file manager proposes it within one disk: it would remove a file that the program says it has moved."""
        done = self.screen.drop(PROGRAM_FOLDER, ["--move"] * move + urls, *at)
        if done != taken:
            fail("the drop of %s onto %s ends as %r, not as %r" % (urls, at, done, taken))

    def middle_of_map(self):
        left, top, width, height = self.map
        return left + width // 2, top + height // 2

    def saved_rasters(self):
        self.save()
        return rasters(ModelFile(os.path.join(self.projects, "Ukazka.zrn")))


def check_map_drops(kib, folder):
    """Files dropped onto the map with "Správa rastrů" chosen; gives the GeoTIFF's path."""
    low_x, low_y, high_x, high_y = forest = forest_extent(os.path.join(kib.projects, "Ukazka.zrn"))
    place = (low_x - 900, (low_y + high_y) / 2, low_x - 200, high_y)
    scans = os.path.join(folder, "Lesní mapy 100% #2")
    os.makedirs(scans)
    scan = geotiff(scans, "ortofoto č. 1 %41", place, lambda x, y: MAGENTA if y < 15 else CYAN)
    kib.zoom_out()
    # No tool of the map takes files before "Správa rastrů" is chosen: the drop is refused, so that the file
    # manager keeps the file and says so, rather than hearing of a copy that nothing took.
    kib.drop([address(scan)], kib.middle_of_map(), move=True, taken="ignore")
    if not os.path.exists(scan) or kib.saved_rasters():
        fail("the GeoTIFF dropped onto the map before any tool takes files gives RAS %s" % kib.saved_rasters())
    kib.choose_tool("RASTERS", "MANIPULATOR")
    # A drop in the moment when the tool is chosen reaches the tool before, which refuses it.
    kib.screen._until(lambda: kib.screen.drop(PROGRAM_FOLDER, ["--move", address(scan)], *kib.middle_of_map()),
                      lambda: placed(kib.shown(), kib.map, forest, place) is None,
                      "the GeoTIFF dropped onto the map is not shown at its place")
    kib.quiet("the GeoTIFF dropped onto the map")
    if kib.saved_rasters() != [scan]:
        fail("with the GeoTIFF %r dropped, RAS is saved as %s" % (scan, kib.saved_rasters()))

    kib.drop([address(scan)], kib.middle_of_map())
    pipe = os.path.join(folder, "roura.tif")
    os.mkfifo(pipe)
    kib.drop([address(pipe)], kib.middle_of_map())
    kib.usable("a pipe dropped onto the map")
    no_raster = os.path.join(folder, "plán lesa.pdf")
    with open(no_raster, "wb") as file:
        file.write(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n")
    kib.drop(["http://localhost:9/mapa.tif", address(no_raster), address(scans), "smb://server/mapy/mapa.tif"],
             kib.middle_of_map())
    kib.usable("a file that is no raster and a folder dropped onto the map")
    protocol = open(save_protocol(kib.screen, os.path.join(folder, "protokol.txt")), encoding="cp1250").read()
    for path, said_so in ((scan, " just exists in model!"), (pipe, " is not valid raster!"),
                          (no_raster, " is not valid raster!"), (scans, " is not valid raster!")):
        if path + said_so not in protocol:
            fail("the protocol does not tell %r of %s; it says:\n%s" % (said_so, path, protocol))
    if "mapa.tif" in protocol:
        fail("the protocol tells of a file elsewhere as if it had been taken:\n" + protocol)
    if kib.saved_rasters() != [scan]:
        fail("after the files that are no rasters, RAS is saved as %s" % kib.saved_rasters())


def script_file(folder, name, body):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8-sig", newline="\r\n") as file:
        file.write(body)
    return path


class ScriptEditor:
    def __init__(self, kib):
        self.kib, self.screen = kib, kib.screen
        self.screen.press_until(kib.window, "ctrl+e", lambda: self.screen.windows(EDITOR),
                                "no window of the script editor after Zobrazení, Editor jazyka RYN")
        self.window = self.screen.windows(EDITOR)[0]

    def shown(self):
        return self.screen.field_text(self.window).replace("\r\n", "\n")

    def open(self, path):
        self.screen.press_until(self.window, "ctrl+o", lambda: self.screen.windows(OPEN_SCRIPT),
                                "no window to open a script after Ctrl+O")
        self.screen.type_into(self.screen.windows(OPEN_SCRIPT)[0], path)
        wanted = open(path, encoding="utf-8-sig").read().replace("\r\n", "\n")
        self.screen.wait_until(lambda: self.shown() == wanted, "the editor does not show the script " + path)

    def drop(self, path):
        left, top, width, height = self.screen.geometry(self.window)
        self.kib.drop([address(path)], (left + width // 2, top + height // 2))

    def refused(self, path, what):
        box = self.screen.first_box(BOXES, "telling of %s dropped onto the script editor" % what)
        text = said(self.screen.box_text(box))
        if path not in text:
            fail("%s dropped onto the script editor tells %r, not its name" % (what, text))
        self.screen.press_closing(box, "Return", "the box of %s stays" % what)


def check_editor_drops(kib, folder):
    scripts = os.path.join(folder, "Skripty #1 %20")
    os.makedirs(scripts)
    first = script_file(scripts, "první.ryn", "InformUser(\"první\")\n")
    second = script_file(scripts, "druhý.ryn", "InformUser(\"druhý\")\n")
    editor = ScriptEditor(kib)
    editor.open(first)
    change = "// změna, dosud neuložená"
    editor.screen.press(editor.window, "ctrl+End")
    editor.screen.paste(editor.window, change)
    changed = "InformUser(\"první\")\n" + change
    editor.screen.wait_until(lambda: editor.shown() == changed, "the change does not reach the script editor")

    editor.drop(first)
    kib.idle("the script dropped onto the editor with its change unsaved")
    if editor.shown() != changed:
        fail("the script dropped onto the editor with its change unsaved shows %r" % editor.shown())
    pipe = os.path.join(folder, "roura.ryn")
    os.mkfifo(pipe)
    for path, what in ((pipe, "a pipe"), (scripts, "a folder")):
        editor.drop(path)
        editor.refused(path, what)
        kib.require_running("after %s dropped onto the script editor" % what)
    editor.drop(second)
    editor.screen.wait_until(lambda: editor.shown() == "InformUser(\"druhý\")\n",
                             "the second script dropped onto the editor is not shown")
    editor.drop(first)
    editor.screen.wait_until(lambda: editor.shown() == changed,
                             "the first script dropped again after a second does not show its change: %r"
                             % editor.shown())
    if open(first, encoding="utf-8-sig").read() != "InformUser(\"první\")\n":
        fail("the drops wrote the first script")


def main():
    folder = tempfile.mkdtemp(prefix="kib-dropped-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    kib = None
    try:
        kib = Program(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        kib.start()
        check_map_drops(kib, folder)
        check_editor_drops(kib, folder)
    finally:
        end_test(screen, folder, kib and kib.process)
    print("the GeoTIFF dropped onto the map is shown and saved under its name; a second drop of it, a pipe, a "
          "folder, a file that is no raster and files elsewhere add nothing, each file told; the script editor "
          "keeps an unsaved change through drops, and tells a pipe and a folder")


main()
