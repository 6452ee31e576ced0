#!/usr/bin/env python3
"""A project's files kept, copied, archived, divided and opened by the menus, as a planner does it: the sample
project in a window of a real X server, "Vlastnosti Projektu" of the menu Projekt, "Uložit projekt pod názvem",
"Otevřít Projekt" and "Zálohovat projekt pod názvem" of the menu Soubor, each file typed into the file dialog, and
"Dělení projektu" of the menu Projekt over two districts that "Import vrstev" brings from a layer of the test's own.

A copy under another name must be a whole project: its project file as the original's but for its name and
folder, its data file with every element of the original's, its own folder (the plan's tables, the decrees) file
for file as the original's, and the plan's tables row for row; opened by "Otevřít Projekt", the program must find
its plan there. The original stays byte for byte. An archive must hold the project file, the data file, the view
and the thematic maps with the same, leave the program with the project it had, and open as the project it
keeps. A division must put each stand group, label and other area or text into exactly one district, a line into
one or both of those it borders, and nothing that the whole does not hold.

A copy of the own folder that a program killed on a disk that cannot tell whether its mark is held left behind must
be asked about at a save under that name: "Ne" saves nothing and names the copy and its mark, "Ano" saves. A name
that is taken must be asked about: "Ne" leaves what stood there byte for byte, "Ano" replaces it whole. So
must a new project by "Nový projekt" whose name has a folder of a plan without a project file: "Ne" creates
nothing, "Ano" takes the folder over as it stands, and the project is not then called empty. A
folder that refuses writing and, where the test may mount a small file system of its own, a disk without room
must be told, with nothing of work done, the original and what stood at the target byte for byte, and the program
usable after; so must a division into a folder that refuses writing, which must not say that it is done, nor
may one that writes only some of the districts. A data file cut in half, and one that is another kind of file,
must be told by the question whether to recover it: Ne leaves the file as it is and the next project opens
without asking to save; Ano makes the file and its backup change places and opens the backup's map. A project of
an older version (its data without a version) opens quietly and is saved whole with the model's version; one
whose own folder is gone opens with its map and without a plan, as a project that has none yet does.

Usage: project_files_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import collections
import fcntl
import json
import os
import shutil
import socket
import sqlite3
import struct
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (  # noqa: E402
    BOXES, SampleProgram, Screen, changed_files, command_line, digest, end_test, fail, fill_disk, folder_files,
    in_mounts_of_its_own, png, run_from_menu, said, without_root_rights)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
# The entries of the menu Projekt, from its top.
LAYER_IMPORT, DIVIDE, PROPERTIES = 2, 3, 9
# Values that name other elements by their place in the file: two files of the same data may number otherwise.
PLACES = ("CopiedFrom", "PackedOrigins")
# A file dialog shows its question whether to replace a file under its own title.
SAVE_DIALOG = "^Uložit jako$"
OPEN_DIALOG = "^Otevřít$"
RECOVER = "Při načítání dat Projektu došlo k Chybě, přejete si obnovu ze záložní souboru?"
CONTAINER = "Odložit Container do ObjectModel?"
# A script of the test's own, run by "RYN v tichém módu": what the open project finds of its plan and map.
SHOW_PROJECT = """INCLUDE("KIB\\Plan\\Folder.ryn")
plan:STRING = {planFolder + '/LHP.s3db'}
InformUser(Cat("PROJECT ", World.MainTool.Project.Name, " PLAN ", FileExists(plan), " GROUPS ", World.ObjectModel.DATA.Layers.ARE_DET.Count))
"""

# Makes the open project one of an older version: its data lose their version, and are saved.
MAKE_OLDER = """World.ObjectModel.DATA.Version.Free()
World.MainTool.SaveProject = "True"
InformUser("OLDER")
"""


def signature(model, number):
    """An element of a model file as what it holds, its children included, whatever its number."""
    kind, values, children = model.elements[number]
    kept = tuple(sorted((name, value) for name, value in values.items() if name not in PLACES))
    return kind, kept, tuple(signature(model, child) for child in children)


def data_signature(path):
    """What a data file holds: its element "DATA" with its parts in any order (an upgrade adds the version last),
    and the elements that its elements hold outside the tree, such as the holes of areas."""
    model = ModelFile(path)
    roots = set(model.elements) - {child for _, _, children in model.elements.values() for child in children}
    data = [number for number in roots if model.elements[number][1].get("Name") == "DATA"]
    if len(data) != 1:
        fail("the data file %s has %d elements DATA" % (path, len(data)))
    kind, values, children = model.elements[data[0]]
    return (kind, values, collections.Counter(signature(model, child) for child in children),
            collections.Counter(signature(model, number) for number in roots - set(data)))


def layers(path):
    """The layers of a data file by name, each as the elements it holds, counted."""
    model = ModelFile(path)
    found = model.named("Layers")
    if len(found) != 1:
        fail("the data file %s has %d layer lists" % (path, len(found)))
    return {model.elements[layer][1].get("Name"): collections.Counter(signature(model, element) for element in
                                                                       model.elements[layer][2])
            for layer in model.elements[found[0]][2]}


def extent(path):
    """The smallest and largest X and Y of the shapes of a data file."""
    model = ModelFile(path)
    boxes = [(values["MinX"], values["MinY"], values["MinX"] + values["Width"], values["MinY"] + values["Height"])
             for _, values, _ in model.elements.values() if {"MinX", "MinY", "Width", "Height"} <= values.keys()]
    return (min(box[0] for box in boxes), min(box[1] for box in boxes), max(box[2] for box in boxes),
            max(box[3] for box in boxes))


def table_rows(path):
    """Each table of an SQLite file as its rows, in the order of their row numbers."""
    connection = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        names = [row[0] for row in connection.execute("select name from sqlite_master where type = 'table'")]
        return {name: connection.execute('select * from "%s" order by rowid' % name).fetchall() for name in names}
    finally:
        connection.close()


def project_values(path):
    """The stored values of a project file's project, but for those that follow from its name and place."""
    model = ModelFile(path)
    values = dict(model.elements[min(model.elements)][1])
    return values, {name: value for name, value in values.items() if name not in ("Name", "DataDirectory")}


class Project(SampleProgram):
    """The program on the sample project, run as a user who may not write everywhere, so that a folder closed to
    writing is closed to it."""

    def start(self):
        super().start(before=without_root_rights())

    def path(self, name):
        return os.path.join(self.projects, name)

    def files(self, name, folder=None):
        """Every file of the project of that name, with its digest: its project file, data file and backups, view,
        thematic maps and lock, and those of its own folder."""
        folder = folder or self.projects
        files = {entry: digest(os.path.join(folder, entry)) for entry in os.listdir(folder)
                 if entry.split(".")[0] == name and os.path.isfile(os.path.join(folder, entry))}
        own = os.path.join(folder, name + "_DATAEX")
        files.update({os.path.join(name + "_DATAEX", path): value for path, value in folder_files(own).items()})
        return files

    def caption_is(self, name, what):
        self.screen.wait_while_working(lambda: self.screen.xdotool("getwindowname", self.window).strip().endswith(
            " - " + name), "%s: the window does not show %s" % (what, name), "the project's name in the caption")
        self.screen.progress_ended("%s: the window does not show %s" % (what, name))

    def save_dialog(self, key):
        self.file_command(key)
        return self.screen.wait_for_window(SAVE_DIALOG, "to choose the project's new file")

    def save_as(self, path, replace=None):
        """Soubor, Uložit projekt pod názvem, with the path typed; when a file stands there, the dialog's
        question is answered Ano (True) or Ne (False), and after Ne the dialog is left by Escape."""
        chooser = self.save_dialog("p")
        self.screen.type_into(chooser, path)
        if replace is None:
            return
        question = self.screen.first_box(SAVE_DIALOG, "asking whether to replace " + path, other_than=[chooser])
        self.screen.press_closing(question, "alt+a" if replace else "alt+n", "the question about %s stays" % path)
        if not replace:
            if chooser not in self.screen.windows("."):
                fail("after Ne to replacing %s, the file dialog does not stay for another name" % path)
            self.screen.press_closing(chooser, "Escape", "the file dialog stays at Escape")

    def open(self, path):
        """Soubor, Otevřít Projekt, with the path typed."""
        self.file_command("o")
        self.screen.type_into(self.screen.wait_for_window(OPEN_DIALOG, "to choose the project to open"), path)

    def archive(self):
        """Soubor, Zálohovat projekt pod názvem, with the name that the dialog proposes; gives that name."""
        chooser = self.save_dialog("z")
        proposed = self.screen.field_text(chooser)
        self.screen.type_into(chooser, self.path(proposed))
        return proposed

    def set_author(self, name, author):
        """Projekt, Vlastnosti Projektu: the author typed into its field, which has the focus, and OK."""
        self.screen.choose_from_menu(self.window, 1, PROPERTIES)
        dialog = self.screen.wait_for_window("^Vlastnosti projektu: %s$" % name, "of the project's properties")
        self.screen.fill(dialog, author, replace_all=True)
        self.screen.press_closing(dialog, "Return", "the properties stay after Return")

    def run_script(self, text, what):
        """The text as a script of the test's own, run by "RYN v tichém módu"; gives the one line that it told."""
        path = os.path.join(self.folder, "script.ryn")
        open(path, "w", encoding="utf-8-sig").write(text)
        run_from_menu(self.screen, self.window, path)
        told = self.told(what)
        if len(told) != 1:
            fail("the script of %s tells %r" % (what, told))
        return told[0]

    def shown_project(self):
        """What the open project finds of itself: its name, whether its plan is there, its stand groups."""
        told = self.run_script(SHOW_PROJECT, "what the project holds")
        if not told.startswith("PROJECT "):
            fail("the project's script tells %r" % told)
        return told

    def import_districts(self, districts):
        """The districts imported from their layer by "Import vrstev", Tematická vrstva, as REV named by NAZEV."""
        entries = sorted(name for name in os.listdir(os.path.join(SOURCE_FOLDER, "runtime/files/kib/ImportLayers"))
                         if name.endswith(".ryn"))
        self.screen.choose_script(self.window, LAYER_IMPORT, "Import vrstev", entries.index("16_Thematic.ryn"))
        self.screen.choose_file("Import tematické vrstvy", districts)
        for answer in ("REV", "REV=NAZEV"):
            self.screen.type_into(self.screen.wait_for_window("^Import tematické vrstvy$", "asking " + answer),
                                  answer)
        told = self.told("the import of the districts")
        if told != ["Ploch ve vrstvě: 2"]:
            fail("the import of the districts tells %r" % told)

    def divide(self, target):
        """"Dělení projektu", Dělení po revírech, into the target folder. Gives what the division told."""
        self.screen.choose_script(self.window, DIVIDE, "Dělení projektu", 0)
        self.screen.type_into(self.screen.wait_for_window("^Dělení po revírech$", "asking the districts' folder"),
                              target)
        return self.told("the division")


def require_same_project(program, copy, original, what):
    """The copy's files against the original's: the project file but for its name and folder, the data file's
    elements, the own folder file for file, and the plan's tables row for row."""
    copy_values, copy_rest = project_values(program.path(copy + ".ZPR"))
    _, original_rest = project_values(program.path(original + ".ZPR"))
    if copy_values.get("Name") != copy or copy_rest != original_rest:
        fail("%s: the project file holds %r, the original's %r" % (what, copy_values, original_rest))
    if data_signature(program.path(copy + ".zrn")) != data_signature(program.path(original + ".zrn")):
        fail("%s: the data file %s.zrn does not hold the elements of %s.zrn" % (what, copy, original))
    copied, kept = (folder_files(program.path(name + "_DATAEX")) for name in (copy, original))
    if not kept:
        fail("the original %s has no own folder" % original)
    if copied != kept:
        fail("%s: the own folder differs from the original's in %s" % (what, changed_files(copied, kept)))
    for plan in ("LHP/LHP.s3db", "PHS/PHS.s3db"):
        if table_rows(program.path(copy + "_DATAEX/" + plan)) != table_rows(program.path(original + "_DATAEX/" +
                                                                                      plan)):
            fail("%s: the tables of %s differ from the original's" % (what, plan))


# Written whenever a project is left, saved or not: its view, its thematic maps and its lock.
LEFT = (".ZPP", ".ZMP", ".lck")


def require_kept(program, before, name, what, folder=None):
    def kept(files):
        return {path: value for path, value in files.items() if not path.endswith(LEFT)}
    changed = changed_files(kept(program.files(name, folder)), kept(before))
    if changed:
        fail("%s changed the files %s of %s" % (what, changed, name))


def check_copies(program, original):
    """Vlastnosti Projektu, save as, open, archive and open the archive."""
    program.set_author("Ukazka", "Jana Lesná")
    if project_values(program.path("Ukazka.ZPR"))[0].get("Author") != "Jana Lesná":
        fail("the author set in Vlastnosti Projektu is not in the project file")
    program.quiet("Vlastnosti Projektu")
    original.update(program.files("Ukazka"))

    program.save_as(program.path("Kopie.ZPR"))
    program.caption_is("Kopie", "the save as Kopie")
    program.quiet("the save as Kopie")
    require_kept(program, original, "Ukazka", "the save as Kopie")
    require_same_project(program, "Kopie", "Ukazka", "the save as Kopie")

    program.open(program.path("Ukazka.ZPR"))
    program.caption_is("Ukazka", "the opening of Ukazka")
    program.quiet("the opening of Ukazka")
    whole = program.shown_project()
    program.open(program.path("Kopie.ZPR"))
    program.caption_is("Kopie", "the opening of Kopie")
    program.quiet("the opening of Kopie")
    shown = program.shown_project()
    if shown != whole.replace("Ukazka", "Kopie") or " PLAN true " not in shown:
        fail("the copy opens as %r, the original as %r" % (shown, whole))

    copy = program.files("Kopie")
    archive = program.archive()[:-len(".ZPR")]
    program.caption_is("Kopie", "the archive " + archive)
    program.quiet("the archive " + archive)
    written = sorted(name for name in os.listdir(program.projects) if name.startswith(archive))
    if written != sorted(archive + extension for extension in (".ZMP", ".ZPP", ".ZPR", ".zrn", "_DATAEX")):
        fail("the archive wrote %s" % written)
    require_same_project(program, archive, "Kopie", "the archive")
    require_kept(program, copy, "Kopie", "the archive")
    program.open(program.path(archive + ".ZPR"))
    program.caption_is(archive, "the opening of the archive")
    program.quiet("the opening of the archive")
    if program.shown_project() != whole.replace("Ukazka", archive):
        fail("the archive does not open as the project it keeps")


def check_taken_name(program):
    """A project Treti of an author of its own and a file of its own folder; the copy saved over it, Ne and Ano."""
    program.open(program.path("Kopie.ZPR"))
    program.caption_is("Kopie", "the opening of Kopie")
    program.save_as(program.path("Treti.ZPR"))
    program.caption_is("Treti", "the save as Treti")
    program.set_author("Treti", "Petr Bor")
    open(program.path("Treti_DATAEX/poznamka.txt"), "w").write("a file of Treti's own\n")
    program.open(program.path("Kopie.ZPR"))
    program.caption_is("Kopie", "the opening of Kopie")
    stood = program.files("Treti")
    copy = program.files("Kopie")

    program.save_as(program.path("Treti.ZPR"), replace=False)
    program.quiet("Ne to replacing Treti")
    program.caption_is("Kopie", "Ne to replacing Treti")
    require_kept(program, stood, "Treti", "Ne to replacing Treti")
    require_kept(program, copy, "Kopie", "Ne to replacing Treti")

    program.save_as(program.path("Treti.ZPR"), replace=True)
    program.caption_is("Treti", "Ano to replacing Treti")
    program.quiet("Ano to replacing Treti")
    require_same_project(program, "Treti", "Kopie", "Ano to replacing Treti")
    if project_values(program.path("Treti.ZPR"))[0].get("Author") != "Jana Lesná":
        fail("Ano to replacing Treti left the author that stood there")
    require_kept(program, copy, "Kopie", "Ano to replacing Treti")


def check_ended_save_as(program):
    """Treti as a save over it that ended between moving its folder aside and putting the copy in its place leaves
    it: the project file saved, the folder that it replaced as Treti_DATAEX.~kib-old and the copy beside it. Its
    opening must put the copy in place, remove the folder that it replaced and find its plan there."""
    program.open(program.path("Kopie.ZPR"))
    program.caption_is("Kopie", "the opening of Kopie")
    own = program.path("Treti_DATAEX")
    shutil.copytree(program.path("Kopie_DATAEX"), own + ".~kib-copy")
    os.rename(own, own + ".~kib-old")
    open(os.path.join(own + ".~kib-old", "poznamka.txt"), "w").write("a file of the folder that was replaced\n")
    require_opened_whole(program, "Treti", "the opening of Treti after a save that ended")


def require_opened_whole(program, name, what):
    """The project, opened by "Otevřít Projekt", is Kopie under its name, with its plan and its own folder in place
    and nothing of that folder beside it."""
    program.open(program.path(name + ".ZPR"))
    program.caption_is(name, what)
    program.quiet(what)
    own = program.path(name + "_DATAEX")
    left = sorted(entry for entry in os.listdir(program.projects) if entry.startswith(name + "_DATAEX."))
    if left or not os.path.isdir(own):
        fail("%s leaves %r beside its own folder, which %s" % (what, left, "stands" if os.path.isdir(own) else
                                                               "is missing"))
    require_same_project(program, name, "Kopie", what)
    if " PLAN true " not in program.shown_project():
        fail("%s: %s opens without its plan" % (what, name))


def check_save_as_ended_before_its_moves(program):
    """Sesty as a save under that new name that ended after its project file was saved and before its copy took
    the place of Sesty_DATAEX leaves it: the copy beside the place, with the stamp of the project file that stood
    before the save (none). Its opening must put the copy in place and find its plan there."""
    program.save_as(program.path("Sesty.ZPR"))
    program.caption_is("Sesty", "the save as Sesty")
    program.open(program.path("Kopie.ZPR"))
    program.caption_is("Kopie", "the opening of Kopie")
    own = program.path("Sesty_DATAEX")
    os.rename(own, own + ".~kib-copy")
    open(os.path.join(own + ".~kib-copy", ".~kib-project-file"), "w").write("none")
    require_opened_whole(program, "Sesty", "the opening of Sesty after a save that ended before its moves")
    program.open(program.path("Kopie.ZPR"))
    program.caption_is("Kopie", "the opening of Kopie")


def check_copy_still_made(program):
    """Sesty_DATAEX.~kib-copy as another program still makes it, after this one took the project's lock from it
    (its user said that a lock from another computer was forgotten): its mark Sesty_DATAEX.~kib-copy.hold held by
    that program's write, here the test's. The opening of Sesty must leave the copy and the mark as they are; once
    the mark is let go, as by a program that was killed, the next opening must remove both, and the new file of a
    mark that a program ended as it wrote (under the safe write's own name) too."""
    own = program.path("Sesty_DATAEX")
    shutil.copytree(program.path("Kopie_DATAEX"), own + ".~kib-copy")
    mark = own + ".~kib-copy.hold"
    with open(mark, "wb") as held:
        fcntl.fcntl(held, fcntl.F_OFD_SETLK, struct.pack("hhqqi4x", fcntl.F_WRLCK, os.SEEK_SET, 0, 0, 0))
        before = folder_files(own + ".~kib-copy")
        program.open(program.path("Sesty.ZPR"))
        program.caption_is("Sesty", "the opening of Sesty beside a copy still being made")
        program.quiet("the opening of Sesty beside a copy still being made")
        if not os.path.exists(mark) or folder_files(own + ".~kib-copy") != before:
            fail("the opening of Sesty removed or changed the copy of its own folder that another program still "
                 "makes")
        program.open(program.path("Kopie.ZPR"))
        program.caption_is("Kopie", "the opening of Kopie")
    open(mark + ".~kib-Vc3NOa", "wb").close()
    require_opened_whole(program, "Sesty", "the opening of Sesty after the copy's program ended")
    program.open(program.path("Kopie.ZPR"))
    program.caption_is("Kopie", "the opening of Kopie")


def check_copy_whose_mark_cannot_tell(program):
    """Sesty_DATAEX.~kib-copy as a program killed during its copy leaves it on a disk that cannot tell whether the
    mark Sesty_DATAEX.~kib-copy.hold is held (here a socket in its place, which cannot be opened). The save as Sesty
    must ask whether that program ended: Ne saves nothing and names the copy and its mark, Ano saves the project."""
    own = program.path("Sesty_DATAEX")
    shutil.copytree(program.path("Kopie_DATAEX"), own + ".~kib-copy")
    mark = own + ".~kib-copy.hold"
    unknowable = socket.socket(socket.AF_UNIX)
    # By its name in its folder: a socket's whole path may be no longer than some hundred bytes.
    here = os.getcwd()
    os.chdir(os.path.dirname(mark))
    try:
        unknowable.bind(os.path.basename(mark))
    finally:
        os.chdir(here)
    unknowable.close()
    stood = program.files("Sesty")
    for answer in ("alt+n", "alt+a"):
        what = "%s to the copy whose mark the disk cannot tell" % answer
        program.save_as(program.path("Sesty.ZPR"), replace=True)
        asked = program.screen.wait_for_window(BOXES, "asking whether the copy's program ended")
        text = said(program.screen.box_text(asked))
        if "disk neumí říci, zda ji drží" not in text or "Skončil ten program?" not in text:
            fail("the save as Sesty beside a copy whose mark the disk cannot tell asks %r" % text)
        program.answer(asked, answer)
        if answer == "alt+n":
            told = " ".join(program.told(what))
            if "smažte ji i soubor" not in told or ".~kib-copy.hold" not in told:
                fail("%s tells %r" % (what, told))
            program.caption_is("Kopie", what)
            if program.files("Sesty") != stood or not os.path.exists(mark):
                fail("%s changed Sesty or removed the mark" % what)
        else:
            program.caption_is("Sesty", what)
            program.quiet(what)
            if os.path.exists(mark) or os.path.exists(own + ".~kib-copy"):
                fail("%s leaves the copy or its mark" % what)
    require_opened_whole(program, "Sesty", "the opening of Sesty after the copy whose mark the disk cannot tell")
    program.open(program.path("Kopie.ZPR"))
    program.caption_is("Kopie", "the opening of Kopie")


def check_folder_without_project(program):
    """A folder Ctvrty_DATAEX of files of its own with no project file beside it, which the file dialog does not
    ask about: the save as Ctvrty asks whether to replace it, Ne keeps it and the open project, Ano replaces it."""
    own = program.path("Ctvrty_DATAEX")
    os.makedirs(os.path.join(own, "LHP"))
    open(os.path.join(own, "LHP", "LHP.s3db"), "wb").write(b"the plan of a project moved elsewhere\n")
    open(os.path.join(own, "poznamka.txt"), "w").write("a file of its own\n")
    program.open(program.path("Kopie.ZPR"))
    program.caption_is("Kopie", "the opening of Kopie")
    stood = program.files("Ctvrty")
    copy = program.files("Kopie")
    for replace in (False, True):
        what = "%s to replacing the folder Ctvrty_DATAEX" % ("Ano" if replace else "Ne")
        program.save_as(program.path("Ctvrty.ZPR"))
        asked = program.question()
        text = said(program.screen.box_text(asked))
        if "Ctvrty_DATAEX již existuje" not in text:
            fail("the save as Ctvrty over its folder asks %r" % text)
        program.answer(asked, "alt+a" if replace else "alt+n")
        program.caption_is("Ctvrty" if replace else "Kopie", what)
        program.quiet(what)
        require_kept(program, copy, "Kopie", what)
        if not replace:
            require_kept(program, stood, "Ctvrty", what)
    require_same_project(program, "Ctvrty", "Kopie", "Ano to replacing the folder Ctvrty_DATAEX")


def check_new_project_over_folder(program):
    """A folder Paty_DATAEX of a plan with no project file beside it: "Nový projekt" Paty asks whether to take it
    over; Ne creates nothing and keeps the folder and the open project, Ano takes it over, and the new project,
    which has that plan, is not offered an import as one without data."""
    own = program.path("Paty_DATAEX")
    os.makedirs(os.path.join(own, "LHP"))
    open(os.path.join(own, "LHP", "LHP.s3db"), "wb").write(b"the plan of a project moved elsewhere\n")
    program.open(program.path("Kopie.ZPR"))
    program.caption_is("Kopie", "the opening of Kopie")
    stood = folder_files(own)
    copy = program.files("Kopie")
    for take in (False, True):
        what = "%s to taking the folder Paty_DATAEX over" % ("Ano" if take else "Ne")
        program.file_command("n")
        dialog = program.screen.wait_for_window("^Nový projekt$", "of a new project")
        program.screen.type_into(dialog, "Paty")
        program.screen.wait_until(lambda: dialog not in program.screen.windows("."), "the dialog of a new project stays")
        asked = program.question()
        text = said(program.screen.box_text(asked))
        if text != "Složka %s již existuje - přejete si ji převzít do nového projektu Paty ?" % own:
            fail("the new project Paty over its folder asks %r" % text)
        program.answer(asked, "alt+a" if take else "alt+n")
        program.caption_is("Paty" if take else "Kopie", what)
        offer = program.screen.next_box("^Nový projekt$")
        if offer:
            fail("after %s the program says %r" % (what, said(program.screen.box_text(offer))))
        program.quiet(what)
        if folder_files(own) != stood:
            fail("%s changed the folder's files" % what)
        if not take and os.path.exists(program.path("Paty.ZPR")):
            fail("%s created the project file Paty.ZPR" % what)
        require_kept(program, copy, "Kopie", what)


def check_refused_target(program, target, name, what, replace=None):
    """A save as that cannot write: told, nothing of work done, the open project and its files as they were, what
    stood at the target byte for byte, and the program usable."""
    program.open(program.path("Kopie.ZPR"))
    program.caption_is("Kopie", "the opening of Kopie")
    copy = program.files("Kopie")
    stood = program.files(name, target)
    program.save_as(os.path.join(target, name + ".ZPR"), replace=replace)
    told = program.told("the save as " + what)
    if not any(word in text for text in told for word in ("nelze", "nepodařilo", "Nelze")):
        fail("the save as %s tells %r" % (what, told))
    program.caption_is("Kopie", "the refused save as " + what)
    require_kept(program, copy, "Kopie", "the refused save as " + what)
    require_kept(program, stood, name, "the refused save as " + what, target)
    program.usable("the refused save as " + what)


def ask_on_damage(program, answers, what):
    """The questions that the opening of a damaged data file asks, each answered by its key."""
    for question, key in answers:
        box = program.question()
        asked = said(program.screen.box_text(box))
        if not asked.startswith(question):
            fail("the opening of %s asks %r, not %r" % (what, asked, question))
        program.screen.press_closing(box, key, "the question stays after " + key)
    program.screen.progress_ended("the opening of %s does not end" % what)
    box = program.screen.next_box()
    if box:
        fail("the opening of %s tells %r after its questions" % (what, said(program.screen.box_text(box))))
    program.usable("the opening of " + what)


def check_damaged(program, damage, what):
    """The data file of Kopie damaged: opened, the damage is told, Ne declines the recovery and the container,
    nothing is written over the file, and the next project opens without asking to save."""
    program.open(program.path("Ukazka.ZPR"))
    program.caption_is("Ukazka", "the opening of Ukazka")
    damage(program.path("Kopie.zrn"))
    damaged = program.files("Kopie")
    program.open(program.path("Kopie.ZPR"))
    ask_on_damage(program, [(RECOVER, "alt+n"), (CONTAINER, "alt+n")], what)
    program.open(program.path("Ukazka.ZPR"))
    program.caption_is("Ukazka", "the opening of Ukazka after " + what)
    program.quiet("the opening of Ukazka after " + what)
    require_kept(program, damaged, "Kopie", "the opening of " + what)


def check_recovered(program):
    """Ano to the recovery: the damaged data file and its first backup change places, and the project opens with
    the backup's map."""
    files = {extension: digest(program.path("Kopie" + extension)) for extension in (".zrn", ".ZR_")}
    groups = sum(layers(program.path("Kopie.ZR_"))["ARE_DET"].values())
    program.open(program.path("Kopie.ZPR"))
    ask_on_damage(program, [(RECOVER, "alt+a")], "a damaged data file recovered")
    program.caption_is("Kopie", "the recovery")
    now = {extension: digest(program.path("Kopie" + extension)) for extension in (".zrn", ".ZR_")}
    if now != {".zrn": files[".ZR_"], ".ZR_": files[".zrn"]}:
        fail("the recovery did not change the places of the data file and its backup")
    shown = program.shown_project()
    if shown != "PROJECT Kopie PLAN true GROUPS %d" % groups:
        fail("the recovered project shows %r" % shown)


def check_division(program, folder, refusing):
    """The copy divided by two districts, the left and the right half of its map: into a folder that refuses
    writing, where each district must be told as not written and none as done, into one where only the first can
    be written, which must say so, and into a folder of its own."""
    program.open(program.path("Kopie.ZPR"))
    program.caption_is("Kopie", "the opening of Kopie")
    left, low, right, high = extent(program.path("Kopie.zrn"))
    middle = (left + right) / 2
    features = []
    for name, (start, end) in (("1", (left - 1, middle)), ("2", (middle, right + 1))):
        ring = [[start, low - 1], [end, low - 1], [end, high + 1], [start, high + 1], [start, low - 1]]
        features.append({"type": "Feature", "properties": {"NAZEV": name},
                         "geometry": {"type": "Polygon", "coordinates": [ring]}})
    districts = os.path.join(folder, "revire.geojson")
    json.dump({"type": "FeatureCollection", "features": features}, open(districts, "w"))
    program.import_districts(districts)
    told = program.divide(refusing)
    # A box for each district that could not be written, then the end.
    if (len(told) != 3 or not all("Nelze zapsat soubor" in text for text in told[:-1]) or
            told[-1] != "Žádný projekt revíru nebyl zapsán do složky " + refusing):
        fail("the division into a folder that refuses writing tells %r" % told)
    if os.listdir(refusing):
        fail("the refused division left %s" % os.listdir(refusing))
    program.usable("the refused division")

    # A file where the folder of the districts would be made: one box, which says why the folder cannot be made.
    blocked = os.path.join(folder, "Zablokovano")
    open(blocked, "w").close()
    told = program.divide(os.path.join(blocked, "Revire"))
    if len(told) != 1 or "nenalezena" not in told[0] or "Část cesty není složka" not in told[0]:
        fail("the division into a folder that cannot be made tells %r" % told)
    program.usable("the division into a folder that cannot be made")

    # A file where the second district's folder would go: the first district is written, and the end says so.
    half = os.path.join(folder, "Polovina")
    os.makedirs(half)
    open(os.path.join(half, "2"), "w").close()
    told = program.divide(half)
    if (len(told) != 2 or "Nelze zapsat soubor" not in told[0] or
            told[-1] != "Zapsán jen 1 z 2 projektů revírů do složky " + half):
        fail("the division that can write one district of two tells %r" % told)
    if sorted(os.listdir(half)) != ["1", "2"] or not os.path.exists(os.path.join(half, "1", "Revir.ZPR")):
        fail("the division that can write one district of two left %s" % sorted(os.listdir(half)))
    program.usable("the half division")

    # A folder where the first district's data file would go: that district gets no project file, which would open
    # without its data, and the second district is written whole.
    taken = os.path.join(folder, "Obsazeno")
    os.makedirs(os.path.join(taken, "1", "Revir.zrn"))
    told = program.divide(taken)
    if (len(told) != 2 or "Nelze zapsat soubor" not in told[0] or
            told[-1] != "Zapsán jen 1 z 2 projektů revírů do složky " + taken):
        fail("the division that cannot write the first district's data tells %r" % told)
    left = {name: sorted(os.listdir(os.path.join(taken, name))) for name in ("1", "2")}
    if left != {"1": ["Revir.zrn"], "2": ["Revir.ZPR", "Revir.zrn"]}:
        fail("the division that cannot write the first district's data left %r" % left)
    program.usable("the division without the first district's data")

    target = os.path.join(folder, "Revire")
    told = program.divide(target)
    if told != ["Projekty revírů jsou ve složce " + target]:
        fail("the division tells %r" % told)

    whole = layers(program.path("Kopie.zrn"))
    parts = {}
    for name in ("1", "2"):
        path = os.path.join(target, name, "Revir.zrn")
        if not os.path.exists(os.path.join(target, name, "Revir.ZPR")) or not os.path.exists(path):
            fail("the division wrote no project of the district %s: %s" % (name, sorted(os.listdir(target))))
        parts[name] = layers(path)
        if not parts[name].get("ARE_DET"):
            fail("the district %s has no stand groups" % name)
    for layer, elements in whole.items():
        if layer in ("ARE_REV", "LIN_REV"):
            continue
        together = sum((parts[name].get(layer, collections.Counter()) for name in parts), collections.Counter())
        if layer.startswith("LIN_"):
            lost = set(elements) - set(together)
            more = set(together) - set(elements)
            if lost or more:
                fail("the districts' %s lack %d lines of the whole and have %d it lacks" % (layer, len(lost),
                                                                                         len(more)))
        elif together != elements:
            fail("the districts hold %d elements of %s, the whole %d: %d lost, %d more" % (
                sum(together.values()), layer, sum(elements.values()), sum((elements - together).values()),
                sum((together - elements).values())))
    program.save("Kopie")


def versions(path):
    model = ModelFile(path)
    return [(values.get("MajorVersion"), values.get("MinorVersion")) for kind, values, _ in model.elements.values()
            if kind == "TVersionInfoElement"]


def check_older(program):
    """A copy whose data lost their version, as a project of an older version has none: opened, it is brought up
    to the model's version, quietly, and saved it holds every element of the copy, the version included."""
    program.open(program.path("Kopie.ZPR"))
    program.caption_is("Kopie", "the opening of Kopie")
    current = versions(program.path("Kopie.zrn"))
    if len(current) != 1:
        fail("the data file of Kopie holds the versions %s" % current)
    program.save_as(program.path("Stara.ZPR"))
    program.caption_is("Stara", "the save as Stara")
    if program.run_script(MAKE_OLDER, "making Stara older") != "OLDER" or versions(program.path("Stara.zrn")):
        fail("Stara is not made older: its data file holds the versions %s" % versions(program.path("Stara.zrn")))
    program.open(program.path("Kopie.ZPR"))
    program.caption_is("Kopie", "the opening of Kopie")
    program.open(program.path("Stara.ZPR"))
    program.caption_is("Stara", "the opening of the older Stara")
    program.quiet("the opening of the older Stara")
    program.save("Stara")
    if data_signature(program.path("Stara.zrn")) != data_signature(program.path("Kopie.zrn")):
        fail("the older project, opened and saved, does not hold the elements of Kopie and its version %s: %s" % (
            current, versions(program.path("Stara.zrn"))))


def check_without_plan(program, name):
    """A project whose own folder is gone: it opens with its map and without its plan, as a project that has
    none yet does, and the opening writes nothing into its place nor over its data."""
    shutil.rmtree(program.path(name + "_DATAEX"))
    before = program.files(name)
    program.open(program.path("Kopie.ZPR"))
    program.caption_is("Kopie", "the opening of Kopie")
    program.open(program.path(name + ".ZPR"))
    program.caption_is(name, "the opening of %s without its plan" % name)
    program.quiet("the opening of %s without its plan" % name)
    shown = program.shown_project()
    groups = sum(layers(program.path(name + ".zrn"))["ARE_DET"].values())
    if shown != "PROJECT %s PLAN false GROUPS %d" % (name, groups):
        fail("the project without its plan opens as %r" % shown)
    require_kept(program, before, name, "the opening without the plan")


def cut_in_half(path):
    data = open(path, "rb").read()
    open(path, "wb").write(data[:len(data) // 2])


def another_kind(path):
    open(path, "wb").write(png(16, 16, lambda x, y: (x * 16, y * 16, 0)))


def main():
    own_mounts = in_mounts_of_its_own()
    folder = tempfile.mkdtemp(prefix="kib-project-files-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    program = None
    try:
        program = Project(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        program.start()
        original = program.files("Ukazka")
        check_copies(program, original)
        check_taken_name(program)
        check_ended_save_as(program)
        check_save_as_ended_before_its_moves(program)
        check_copy_still_made(program)
        check_copy_whose_mark_cannot_tell(program)
        check_folder_without_project(program)
        check_new_project_over_folder(program)

        refusing = os.path.join(folder, "refusing")
        os.makedirs(refusing)
        os.chmod(refusing, 0o555)
        check_refused_target(program, refusing, "Kopie", "into a folder that refuses writing")
        if own_mounts:
            full = fill_disk(folder, [program.path("Kopie.ZPR"), program.path("Kopie.zrn")])
            check_refused_target(program, full, "Kopie", "onto a disk without room", replace=True)
        else:
            print("the full disk is not tried: the test may not mount a file system of its own here")

        check_division(program, folder, refusing)
        check_older(program)
        check_without_plan(program, "Stara")
        check_damaged(program, cut_in_half, "a data file cut in half")
        check_damaged(program, another_kind, "a data file that is a picture")
        check_recovered(program)
        require_kept(program, original, "Ukazka", "the whole test")
        print("OK")
    finally:
        end_test(screen, folder, program.process if program and program.process else None)


if __name__ == "__main__":
    main()
