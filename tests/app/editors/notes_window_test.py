#!/usr/bin/env python3
"""The planner's notes, the labels of stands and the scans under the map, as a planner manages them: the sample
project in a window of a real X server, the tool "Poznámka" and the entry "Export poznámek" of the task Poznámky,
"Jeden popis porostu" of the task Texty, "Popisy a hranice" of the task Plochy and the tool "Správa rastrů" of the
task Rastry, each from the menus, the project saved by "Uložit Projekt".

A click on the map with "Poznámka" opens the dialog of a new note named after the stand group under it; its text,
typed with Czech letters, and a photo added by "Přidat foto" are kept by OK, and the saved data file holds every
note so made with its text and its place, and the photo in the project's folder of photos. Storno keeps no note,
and neither does OK on a note with nothing in it, which is told. A note dragged until a dialog takes the release of
the button is saved where it was. "Export poznámek" copies the photos of every note
into "img" of the folder chosen, and says how many notes it exported, again when run straight after; the folder
dialog declined writes nothing. An export into a folder that refuses writing or, where the test may mount a file
system of its own, onto a full disk must be told as failed, not as done.

"Jeden popis porostu" leaves one visible label of a stand drawn as several areas, the first, and every other label
as it was; run again it changes nothing, and says so. "Popisy a hranice" leaves the labels and borders that are up to date as
they are.

"Správa rastrů" clicked beside the scans loads the scans of the folder typed into its dialog, the same two when
loaded again; Storno in the dialog of a scan keeps it, its "Odstranit rastr z modelu" deletes that scan alone, and
"Odstranit všechny rastry z modelu" the rest; a folder that is not there is told. Each time the map shows what the
saved layer RAS holds. A note left unsaved at the end with a photo of its own, and the note of the saved photo
deleted, answered Storno and then Ne, leaves the saved files as they were, the saved photo among them, and no copy
of the unsaved one. On a map without stand groups and borders a note is saved, its export without photos writes
nothing and says that it exported one note, and the labels' commands keep the labels of stands, sub-compartments
and compartments, which stay in the plan, and drop those of the stand groups, which the map no longer has: the
close after "Popisy a hranice" there offers to save that.

Usage: notes_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import collections
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (SampleProgram, Screen, bounds, changed_files, command_line, digest,  # noqa: E402
                            drag_until_a_dialog, end_test, fail, fill_disk, folder_files, geotiff,
                            in_mounts_of_its_own, png, project_files, run_start_script, runs, said, unwritable,
                            without_root_rights)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
OWN_MOUNTS = in_mounts_of_its_own()
SCREEN = (1600, 1000)
# The map's part of the main window: inside its frame, below the tool bars, above the status line.
MAP_INSET = (45, 100, 5, 40)
NEW_NOTE = "^Nová Poznámka: "
RASTER_DIALOG = "^Rastry$"
# Places in the raster dialog, from its corner: on the page of all rasters, the folder field and the button that
# loads the folder's rasters; below the pages, between OK and Storno, the button that deletes.
FOLDER_FIELD = (220, 82)
LOAD_BUTTON = (203, 190)
DELETE_BUTTON = (None, -23)
# "Smazat Poznámku" in the dialog of a note, from its right and bottom edges.
DELETE_NOTE = (154, 22)
MAGENTA, CYAN = (255, 0, 255), (0, 255, 255)
# Two lines with every Czech letter that has a mark, a second note's text, and a text that is thrown away.
FIRST_TEXT = ("Poškozený smrk u cesty, ohryz zvěří\n"
              "Žluťoučký kůň úpěl ďábelské ódy: ěščřžýáíéúůťďň")
SECOND_TEXT = "Kůrovec v porostu — zpracovat do října"
DROPPED_TEXT = "Tato poznámka se neuloží"
# What "Jeden popis porostu" tells where no stand has more than one label shown.
ONE_LABEL_EACH = "Jeden popis porostu: žádný porost nemá víc viditelných popisů; nic se nezměnilo."
LABEL_LAYERS = ("TXT_PSK", "TXT_POR", "TXT_DIL", "TXT_ODD")
LABEL_VALUES = ("AbsRefX", "AbsRefY", "Width", "Height", "Style", "Visible", "Angle")
BORDER_LAYERS = ("LIN_POR", "LIN_DIL", "LIN_ODD")
# Places are compared to a hundredth of a metre: the file keeps them as doubles, computed anew.
DIGITS = 2


class Program(SampleProgram):
    """The program on the sample project, run as a user who may not write everywhere, so that a folder closed to
    writing is closed to it."""

    def __init__(self, screen, folder):
        os.makedirs(folder, mode=0o700, exist_ok=True)
        super().__init__(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        self.data_file = os.path.join(self.projects, "Ukazka.zrn")
        self.photos = os.path.join(self.projects, "Ukazka_DATAEX", "img")

    def start(self):
        super().start(before=without_root_rights())

    def files(self):
        return project_files(self.program, "Ukazka")

    def saved(self):
        self.save()
        return ModelFile(self.data_file)

    def map_box(self):
        """The map's part of the screen: its left, top, width and height."""
        left, top, width, height = self.screen.geometry(self.window)
        return (left + MAP_INSET[0], top + MAP_INSET[1], width - MAP_INSET[0] - MAP_INSET[2],
                height - MAP_INSET[1] - MAP_INSET[3])

    def map_point(self, right=0, down=0):
        """A point of the map, that many pixels from its middle."""
        left, top, width, height = self.map_box()
        return left + width // 2 + right, top + height // 2 + down

    def dialog_at(self, point, pattern, what):
        """Clicks the map at the point; the dialog that the click opens."""
        for _ in range(3):
            # A click in the moment the tool is chosen, or the map drawn, can be lost.
            self.screen.click(*point)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                found = self.screen.windows(pattern)
                if found:
                    return found[0]
                time.sleep(0.1)
        fail("%s opens no dialog" % what)

    def new_note(self, point):
        return self.dialog_at(point, NEW_NOTE, "a click on the map with \"Poznámka\"")

    def click_in(self, dialog, place):
        """Clicks the dialog at the place from its corner; a negative y counts from its bottom."""
        left, top, width, height = self.screen.geometry(dialog)
        x, y = place
        self.screen.click(left + (x if x is not None else width // 2), top + (y if y >= 0 else height + y))

    def raster_dialog(self, point, what):
        return self.dialog_at(point, RASTER_DIALOG, what)

    def load_rasters(self, point, folder):
        """The page of all rasters opened by a click where no raster lies, and the rasters of the folder loaded."""
        dialog = self.raster_dialog(point, "a click of \"Správa rastrů\" beside the rasters")
        self.click_in(dialog, FOLDER_FIELD)
        self.screen.fill(dialog, folder, replace_all=True)
        self.click_in(dialog, LOAD_BUTTON)
        self.screen.wait_until(lambda: dialog not in self.screen.windows("."), "the raster dialog stays at loading")

    def delete_raster(self, point, what):
        """The raster at the point, or all where none lies, deleted by the dialog's button beside OK."""
        dialog = self.raster_dialog(point, what)
        self.click_in(dialog, DELETE_BUTTON)
        self.screen.wait_until(lambda: dialog not in self.screen.windows("."), "the raster dialog stays at " + what)

    def rasters_shown(self):
        """Where the map shows the magenta and the cyan raster, each as its smallest and largest x and y, or None."""
        box = self.map_box()
        self.screen.settled(*box, what="the map does not stop changing")
        pixel = self.screen.shot(*box)
        return tuple(bounds(pixel, box, lambda found, colour=colour: found == colour) for colour in (MAGENTA, CYAN))

    def add_photo(self, dialog, path):
        """"Přidat foto", the lowest button in the middle of the dialog above its OK, and the photo chosen."""
        left, top, width, height = self.screen.geometry(dialog)
        x = left + width // 2
        pixel = self.screen.shot(x, top, 1, height)
        background = pixel(x, top + height - 3)
        # Rows of the button's frame and face differ from the dialog's background; the last row is the frame's.
        inked = [y for y in range(top + height // 2, top + height) if pixel(x, y) != background]
        button = [run for run in runs(inked, 1) if run[1] - run[0] >= 10]
        if not button:
            fail("the note dialog shows no button \"Přidat foto\"")
        self.screen.click(x, (button[-1][0] + button[-1][1]) // 2)
        self.screen.choose_file("Přidat foto", path)
        self.screen.wait_until(lambda: not self.screen.windows("^Přidat foto"), "the photo's file dialog stays")

    def close_dialog(self, dialog, key):
        """The key pressed in the note's dialog until the dialog closes; the dialog takes the focus back from the
        photo's file dialog that has just closed."""
        self.screen.press_closing(dialog, key, "the dialog stays after %s" % key)

    def export_notes(self, folder):
        """"Export poznámek" into the folder, typed into its folder dialog; what it tells."""
        self.choose_tool("NOTES", "EXPORTNOTES")
        self.screen.choose_folder("Export poznámek", folder)
        return self.told("\"Export poznámek\" into " + folder)


def layer(model, name):
    found = model.named(name)
    if len(found) != 1:
        fail("the saved data file has %d layers %s" % (len(found), name))
    return model.elements[found[0]][2]


def notes(model):
    """The notes of NOT_POZNAMKY, each as its values and the file names of its photos."""
    found = []
    for number in layer(model, "NOT_POZNAMKY"):
        class_name, values, _ = model.elements[number]
        if class_name != "Tgis_Note":
            continue
        photos = model.elements.get(values.get("Images"), (None, {}, []))[2]
        found.append((values, [model.elements[item][1].get("Name") for item in photos]))
    return found


def check_notes(kib, photo):
    """Two notes made and saved, a third given up and a fourth empty; gives the file name of the photo kept."""
    first, second = kib.map_point(-120, 0), kib.map_point(120, 0)
    dialog = kib.new_note(first)
    kib.screen.fill(dialog, FIRST_TEXT)
    kib.add_photo(dialog, photo)
    kib.close_dialog(dialog, "alt+o")
    kib.quiet("a note with a text and a photo")
    dialog = kib.new_note(second)
    kib.screen.fill(dialog, SECOND_TEXT)
    kib.close_dialog(dialog, "alt+o")
    kib.quiet("a note with a text")
    # Storno keeps no note; OK on an empty one is told and keeps none either.
    dialog = kib.new_note(kib.map_point(0, 120))
    kib.screen.fill(dialog, DROPPED_TEXT)
    kib.close_dialog(dialog, "alt+s")
    kib.quiet("a note given up by Storno")
    dialog = kib.new_note(kib.map_point(0, -120))
    kib.close_dialog(dialog, "alt+o")
    told = kib.told("an empty note")
    if told != ["Poznámka neobsahuje žádné relevantní údaje - takže nic!"]:
        fail("OK on an empty note tells %r" % told)
    model = kib.saved()
    saved = notes(model)
    texts = [values.get("Text") for values, _ in saved]
    if texts != [FIRST_TEXT, SECOND_TEXT]:
        fail("the saved data file holds notes of the texts %r, not the two kept by OK" % texts)
    (one, photos), (other, none) = saved
    # Both clicks were on one row of the screen, the second 240 pixels right of the first.
    if not (other["AbsRefX"] > one["AbsRefX"] and abs(other["AbsRefY"] - one["AbsRefY"]) < 0.01):
        fail("the notes are saved at %s and %s, not side by side as they were placed"
             % ((one["AbsRefX"], one["AbsRefY"]), (other["AbsRefX"], other["AbsRefY"])))
    for values in (one, other):
        if not values.get("Name") or values["Name"] == "Mimo les":
            fail("a note placed in the forest is named %r, not after its stand group" % values.get("Name"))
    if len(photos) != 1 or none:
        fail("the notes are saved with the photos %s and %s, not one and none" % (photos, none))
    kept = os.path.join(kib.photos, photos[0])
    if not os.path.exists(kept) or digest(kept) != digest(photo):
        fail("the photo of the note is not kept whole in the project's folder of photos as %s" % photos[0])
    return photos[0]


def check_drag_without_drop(kib):
    """A note dragged until a dialog comes up, which takes the release of the button: the drag ends without a drop,
    and the note stays where it was, also in the save."""
    screen = kib.screen
    before = [(values["AbsRefX"], values["AbsRefY"]) for values, _ in notes(ModelFile(kib.data_file))]
    x, y = kib.map_point(-120, 0)
    drag_until_a_dialog(screen, (x, y), (x + 60, y + 40))
    kib.quiet("a drag of a note ended without a drop")
    after = [(values["AbsRefX"], values["AbsRefY"]) for values, _ in notes(kib.saved())]
    if after != before:
        fail("a note dragged and not dropped is saved at %s, not where it was, %s" % (after, before))


def check_export(kib, folder, photo, name):
    """"Export poznámek" declined, into a folder, again straight after, and where it cannot write."""
    kept = kib.files()
    exported = os.path.join(folder, "export")
    os.makedirs(exported)
    kib.choose_tool("NOTES", "EXPORTNOTES")
    chooser = kib.screen.first_box("^Export poznámek$", "to choose the folder of the export")
    kib.screen.press_closing(chooser, "Escape", "the folder dialog stays at Escape")
    kib.quiet("the export's folder declined")
    if os.listdir(exported):
        fail("the export declined writes %s" % os.listdir(exported))
    wanted = {os.path.join("img", name): digest(photo)}
    for run in ("an export", "an export straight after the first"):
        told = kib.export_notes(exported)
        if told != ["Export poznámek: poznámek 2"]:
            fail("%s of two notes tells %r" % (run, told))
        if folder_files(exported) != wanted:
            fail("%s writes %s, not the note's photo" % (run, sorted(folder_files(exported))))
    closed = os.path.join(folder, "closed")
    os.makedirs(closed)
    places = [("a folder that refuses writing", closed)]
    if OWN_MOUNTS:
        places.append(("a full disk", fill_disk(folder, [], room=0)))
    else:
        print("not checked, as the test may mount no file system of its own: an export onto a full disk")
    for what, place in places:
        with unwritable(closed):
            told = kib.export_notes(place)
        if len(told) != 1 or "nepodařil" not in told[0]:
            fail("an export into %s tells %r, not that it failed" % (what, told))
    changed = changed_files(kib.files(), kept)
    if changed:
        fail("the exports change the project's files %s" % changed)


def labels(model):
    """The labels of each label layer, counted by their place, shape, style and whether they are shown."""
    found = {}
    for name in LABEL_LAYERS:
        found[name] = collections.Counter(
            tuple(round(model.elements[number][1].get(key, 0), DIGITS) for key in LABEL_VALUES)
            for number in layer(model, name))
    return found


def borders(model):
    """The borders of stands, sub-compartments and compartments, each as its vertices."""
    return {name: sorted(tuple((round(x, DIGITS), round(y, DIGITS)) for x, y in line)
                         for line in model.lines(name)) for name in BORDER_LAYERS}


def check_labels(kib, before):
    """"Jeden popis porostu" twice and "Popisy a hranice", against the data file saved before them."""
    first, lines = labels(before), borders(before)
    for run in ("\"Jeden popis porostu\"", "\"Jeden popis porostu\" straight after the first"):
        kib.choose_tool("TEXTS", "ONESTANDLABEL")
        told = kib.told(run)
        if told != [ONE_LABEL_EACH]:
            fail("%s, where every stand has one label, tells %r" % (run, told))
        changed = [name for name, found in labels(kib.saved()).items() if found != first[name]]
        # Each stand of the sample carries one label, which stays shown.
        if changed:
            fail("%s changes the labels of %s, where every stand has one label" % (run, changed))
    kib.choose_tool("AREAS", "RELABEL")
    kib.quiet("\"Popisy a hranice\"")
    model = kib.saved()
    changed = [name for name, found in labels(model).items() if found != first[name]]
    if changed:
        fail("\"Popisy a hranice\" changes the labels of %s, which were up to date" % changed)
    changed = [name for name, found in borders(model).items() if found != lines[name]]
    if changed:
        fail("\"Popisy a hranice\" changes the borders of %s, which were up to date" % changed)
    if [values.get("Text") for values, _ in notes(model)] != [FIRST_TEXT, SECOND_TEXT]:
        fail("after \"Popisy a hranice\" the saved notes are %r" % [v.get("Text") for v, _ in notes(model)])


def check_unsaved_end(kib, photo):
    """A note left unsaved with a photo of its own, and the note with the saved photo deleted: Storno to the
    question at the end keeps the program and both photos, Ne saves nothing, leaves the saved photo, which the saved
    project names, and takes the copy of the unsaved one, which nothing names."""
    saved = kib.files()
    kib.choose_tool("NOTES", "EDITNOTE")
    (with_photo, _), = [(values, photos) for values, photos in notes(ModelFile(kib.data_file)) if photos]
    place = (with_photo["AbsRefX"], with_photo["AbsRefY"])
    kib.look_at(*place, 2000)
    dialog = kib.dialog_at(kib.at(*place), "^Stará Poznámka: ", "a click on the note with the photo")
    # The buttons stand at the dialog's bottom right, "Smazat Poznámku" between OK and Storno. A click in the moment
    # the dialog takes the focus can be lost.
    left, top, width, height = kib.screen.geometry(dialog)
    kib.screen.click_until(left + width - DELETE_NOTE[0], top + height - DELETE_NOTE[1],
                           lambda: kib.screen.windows("^Potvrzení$"), "\"Smazat Poznámku\" asks nothing")
    box = kib.question()
    if said(kib.screen.box_text(box)).strip() != "Opravdu chcete poznámku odstranit?":
        fail("\"Smazat Poznámku\" asks %r" % kib.screen.box_text(box))
    kib.answer(box, "alt+a")
    kib.screen.wait_until(lambda: dialog not in kib.screen.windows("."), "the note's dialog stays after its deletion")
    dialog = kib.new_note(kib.map_point(0, 120))
    kib.screen.fill(dialog, DROPPED_TEXT)
    photos = set(os.listdir(kib.photos))
    kib.add_photo(dialog, photo)
    kib.close_dialog(dialog, "alt+o")
    added = set(os.listdir(kib.photos)) - photos
    if len(added) != 1:
        fail("a photo added to the note left unsaved makes the copies %s" % sorted(added))
    kib.screen.ask_to_close(kib.window)
    kib.answer(kib.question(), "Escape")
    kib.require_running("after Storno to saving at the end")
    if not added <= set(os.listdir(kib.photos)):
        fail("Storno to saving at the end deletes the photo of the unsaved note, which the program still shows")
    kib.screen.ask_to_close(kib.window)
    asked = [kib.question()]
    kib.answer(asked[0], "alt+n")
    kib.answer(kib.question(asked), "alt+a")
    kib.require_ended()
    changed = changed_files(kib.files(), saved)
    if changed:
        fail("Ne to saving the notes at the end changes the saved files %s" % changed)


def check_save_as(kib, photo):
    """A note given a photo and kept by OK, and the project saved as another by "Uložit projekt pod názvem": the
    copy of the photo goes along into the new project's folder, and none stays in the folder of the project left
    behind, which does not name it; the photos that the project left behind names stay."""
    kib.start()
    kib.choose_tool("NOTES", "EDITNOTE")
    before = set(os.listdir(kib.photos))
    dialog = kib.new_note(kib.map_point(0, 120))
    kib.screen.fill(dialog, SECOND_TEXT)
    kib.add_photo(dialog, photo)
    kib.close_dialog(dialog, "alt+o")
    kib.quiet("a note with a photo, before the project is saved as another")
    added = set(os.listdir(kib.photos)) - before
    if len(added) != 1:
        fail("a photo added to a note before a save as another project makes the copies %s" % sorted(added))
    kib.file_command("p")
    chooser = kib.screen.wait_for_window("^Uložit jako$", "to choose the project's new file")
    kib.screen.type_into(chooser, os.path.join(kib.projects, "Kopie.ZPR"))
    kib.screen.wait_while_working(lambda: kib.screen.windows(" - Kopie$"), "the project is not saved as Kopie",
                                  "the window of Kopie")
    kib.screen.progress_ended("the project is not saved as Kopie")
    copies = os.path.join(kib.projects, "Kopie_DATAEX", "img")
    if not added <= set(os.listdir(copies)):
        fail("the project saved as Kopie has no copy of the photo added since the last save")
    left = set(os.listdir(kib.photos))
    if left & added:
        fail("the photo added since the last save stays in the folder of the project left behind, which does not "
             "name it: %s" % sorted(left & added))
    if not before <= left:
        fail("the save as another project deletes the photos %s that the project left behind names"
             % sorted(before - left))
    kib.close_unasked("the project saved as Kopie")


def raster_files(model):
    return [model.elements[number][1].get("FileName") for number in layer(model, "RAS")]


def middle(shown):
    return (shown[0] + shown[2]) // 2, (shown[1] + shown[3]) // 2


def check_raster_manager(kib, folder):
    """The scans of a folder loaded by "Správa rastrů", twice, one given up by Storno, one deleted, then all, and a
    folder that is not there: each as the map shows it and the saved layer RAS holds it."""
    values = ModelFile(kib.data_file).elements[ModelFile(kib.data_file).named("ARE_DET")[0]][1]
    west, south, height = values["MinX"] - 900, values["MinY"], values["Height"]
    scans = os.path.join(folder, "scans")
    os.makedirs(scans)
    # West of the forest, one above the other with a gap between them.
    upper = geotiff(scans, "a_sever", (west, south + height * 0.55, west + 700, south + height), lambda x, y: MAGENTA)
    lower = geotiff(scans, "b_jih", (west, south, west + 700, south + height * 0.45), lambda x, y: CYAN)
    for name in os.listdir(scans):
        if not name.endswith(".tif"):
            os.remove(os.path.join(scans, name))
    kib.zoom_out(kib.map_box())
    kib.choose_tool("RASTERS", "MANIPULATOR")
    beside = kib.map_point()
    for run in ("loaded", "loaded again straight after"):
        kib.load_rasters(beside, scans)
        kib.quiet("the scans " + run)
        shown = kib.rasters_shown()
        if None in shown:
            fail("the scans %s: the map shows the magenta one at %s and the cyan one at %s" % (run, *shown))
        if raster_files(kib.saved()) != [upper, lower]:
            fail("the scans %s are saved in RAS as %s" % (run, raster_files(ModelFile(kib.data_file))))
    dialog = kib.raster_dialog(middle(shown[0]), "a click on the magenta scan")
    kib.close_dialog(dialog, "alt+s")
    kib.quiet("the raster dialog given up by Storno")
    if None in kib.rasters_shown() or raster_files(kib.saved()) != [upper, lower]:
        fail("Storno in the raster dialog changes the scans")
    kib.delete_raster(middle(shown[0]), "deleting the magenta scan")
    kib.quiet("the magenta scan deleted")
    now = kib.rasters_shown()
    if now[0] or not now[1]:
        fail("with the magenta scan deleted, the map shows the magenta at %s and the cyan at %s" % now)
    if raster_files(kib.saved()) != [lower]:
        fail("with the magenta scan deleted, RAS is saved as %s" % raster_files(ModelFile(kib.data_file)))
    kib.delete_raster(beside, "deleting all scans")
    kib.quiet("all scans deleted")
    if kib.rasters_shown() != (None, None) or raster_files(kib.saved()):
        fail("with all scans deleted, the map shows %s and RAS is saved as %s"
             % (kib.rasters_shown(), raster_files(ModelFile(kib.data_file))))
    kib.load_rasters(beside, os.path.join(folder, "missing"))
    told = kib.told("the scans of a folder that is not there")
    if told != ["Adresář rastrů nelze najít"] or raster_files(kib.saved()):
        fail("loading the scans of a folder that is not there tells %r" % told)


def check_empty_map(screen, folder):
    """The commands on a copy of the sample whose map has no stand groups and borders (the plan's units stay): a
    note there is saved and exported, and the labels' commands tell nothing and keep the labels of the plan's
    units."""
    kib = Program(screen, os.path.join(folder, "empty"))
    made = run_start_script(kib.program, os.path.join(DATA, "empty_map.ryn"), SOURCE_FOLDER, kib.environment)
    if made.returncode != 0:
        fail("the map without stand groups was not made: " + made.stderr)
    try:
        before = labels(ModelFile(kib.data_file))
        kib.start()
        # The labels of the stand groups that the map no longer has go: a change, which the close offers to save.
        kib.choose_tool("AREAS", "RELABEL")
        kib.quiet("RELABEL on a map without stand groups, first")
        kib.screen.ask_to_close(kib.window)
        asked = kib.question()
        if "uložit" not in said(kib.screen.box_text(asked)):
            fail("the close after RELABEL on a map without stand groups asks %r" % said(kib.screen.box_text(asked)))
        kib.answer(asked, "Escape")
        kib.require_running("after Storno to saving the labels dropped")
        kib.choose_tool("NOTES", "EDITNOTE")
        dialog = kib.new_note(kib.map_point())
        kib.screen.fill(dialog, SECOND_TEXT)
        kib.close_dialog(dialog, "alt+o")
        kib.quiet("a note on a map without stand groups")
        exported = os.path.join(kib.folder, "export")
        os.makedirs(exported)
        told = kib.export_notes(exported)
        if told != ["Export poznámek: poznámek 1"] or os.listdir(exported):
            fail("the export of a note without photos tells %r and writes %s" % (told, os.listdir(exported)))
        kib.choose_tool("TEXTS", "ONESTANDLABEL")
        told = kib.told("ONESTANDLABEL on a map without stand groups")
        if told != [ONE_LABEL_EACH]:
            fail("ONESTANDLABEL on a map without stand groups tells %r" % told)
        kib.choose_tool("AREAS", "RELABEL")
        kib.quiet("RELABEL on a map without stand groups")
        model = kib.saved()
        if [values.get("Text") for values, _ in notes(model)] != [SECOND_TEXT]:
            fail("the map without stand groups is saved with the notes %r" % notes(model))
        after = labels(model)
        # The labels of stand groups follow the groups on the map; the stands and compartments stay in the plan.
        before["TXT_PSK"] = collections.Counter()
        changed = {name: (sum(before[name].values()), sum(after[name].values()))
                   for name in LABEL_LAYERS if after[name] != before[name]}
        if changed:
            fail("the labels' commands on a map without stand groups leave labels that should not be there, or "
                 "lose others (layer: wanted, saved): %s" % changed)
    finally:
        kib.stop()


def main():
    folder = tempfile.mkdtemp(prefix="kib-notes-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    kib = None
    try:
        kib = Program(screen, folder)
        photo = os.path.join(folder, "smrk.png")
        with open(photo, "wb") as file:
            file.write(png(60, 40, lambda x, y: (0, 128, 0) if y > 20 else (120, 70, 20)))
        kib.start()
        kib.choose_tool("NOTES", "EDITNOTE")
        name = check_notes(kib, photo)
        check_drag_without_drop(kib)
        check_export(kib, folder, photo, name)
        check_labels(kib, ModelFile(kib.data_file))
        check_raster_manager(kib, folder)
        check_unsaved_end(kib, photo)
        check_save_as(kib, photo)
        check_empty_map(screen, folder)
    finally:
        end_test(screen, folder, kib and kib.process)
    print("the notes are saved with their texts, places and photos and exported whole, an export that cannot "
          "write is told as failed, the stands' labels and borders stay as they were, and the scans loaded and "
          "deleted are saved and shown so, and a save as another project leaves no copy of a photo behind")


main()
