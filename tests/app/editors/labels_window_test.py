#!/usr/bin/env python3
"""The labels of the map made into free texts and back, and programs of the planner's own run, as a planner does
it: the sample project in a window of a real X server, "Popisy do textů" and "Popisy z textů" of the task Texty
and "Popisy" and "Spustit program RYN" of the task Mapa from the menus, the project saved by "Uložit Projekt".

"Popisy" of the task Mapa must leave every label where it stands, and "Popisy z textů" without texts must say so
and leave the labels. "Popisy a hranice" of the task Plochy over labels and borders up to date must leave the
project unmarked: the close asks nothing of saving; where it makes the labels of a map that lost them, the close
asks to save them, and a second run leaves the project unmarked again. "Popisy do textů" must write a free text into TXT_POPISY for every label of stand groups,
stands, sub-compartments and compartments, each where its label stands; "Popisy z textů" must then ask before it
replaces the labels of the stand groups, Ne keeping one that a script has moved since, and at Ano make them anew,
each group's label the same as before: at the same place, of the same shape; a text renamed to no group's name
makes no label, and that is told. On a map without labels and without some of their layers, "Popisy do textů"
must say that it wrote nothing, and make no layer; on a map without stand groups, "Popisy z textů" must say so,
keep the labels and make no layer. What is saved is read from the data file.

A program's file declined must run nothing. A program with a syntax error must be told in its protocol with its
line and position, and by one box, and must change nothing; one that fails half-way must be told in its protocol
and by a box, and leave the project's files as they were (a program not compiled for debugging knows no line of
its run's errors); a program that writes into the project must have its change saved.

Usage: labels_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import collections
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (BOXES, PATIENCE, SampleProgram, Screen, changed_files, command_line,  # noqa: E402
                            end_test, fail, project_files, run_from_menu, said)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
LABEL_LAYERS = ("TXT_PSK", "TXT_POR", "TXT_DIL", "TXT_ODD")
# Places are compared to a hundredth of a metre: the file keeps them as doubles, computed anew.
DIGITS = 2

# Programs of the planner's own, in Windows-1250: one that cannot be compiled, one that writes and then fails,
# one that writes the management set of the first stand group.
SYNTAX_ERROR = "PROGRAM Chybny;\nBEGIN\n  x: INTEGER;\n  x := 1 +;\nEND.\n"
HALF_WAY = ("PROGRAM Pulka;\nBEGIN\n  .ObjectModel\\DATA\\Layers\\ARE_DET[0].HOS := '13';\n"
            "  x: INTEGER := NIL.Value;\nEND.\n")
# A label of a stand group moved 25 m east, as the planner drags one where it reads better.
MOVE_LABEL = """moved:BOOLEAN = "False"
FOR label IN World.ObjectModel.DATA.Layers.TXT_PSK
  IF NOT moved THEN
    label.AbsRefX = {label.AbsRefX + 25}
    moved = "True"
  END
END
World.MainTool.Project.Modified = "True"
"""
# A text of a stand group's label given the name of no group.
RENAME_TEXT = """renamed:BOOLEAN = "False"
FOR text IN World.ObjectModel.DATA.Layers.TXT_POPISY
  IF NOT renamed THEN
    IF text.Druh = 4 THEN
      text.Text = "Nic"
      renamed = "True"
    END
  END
END
"""
# The labels of the map gone, and some of their layers with them, as a project from elsewhere may lack them; the
# texts and lines of an earlier "Popisy do textů" gone too.
NO_LABELS = """layers:TElement = World.ObjectModel.DATA.Layers.VAR
layers.TXT_PSK.FreeAll()
layers.TXT_POR.FreeAll()
layers.TXT_DIL.Free()
layers.TXT_ODD.Free()
written:TElement = layers.FINDELEMENTBYNAME(TXT_POPISY)
IF written <> NIL THEN
  written.Free()
END
drawn:TElement = layers.FINDELEMENTBYNAME(LIN_POPISY)
IF drawn <> NIL THEN
  drawn.Free()
END
World.MainTool.Project.Modified = "True"
"""
# The labels of the stand groups gone, as they are after an import that made none.
NO_GROUP_LABELS = """World.ObjectModel.DATA.Layers.TXT_PSK.FreeAll()
World.MainTool.Project.Modified = "True"
"""
# The layer of stand groups gone, as a project from elsewhere may lack it.
NO_GROUPS = """World.ObjectModel.DATA.Layers.ARE_DET.Free()
World.MainTool.Project.Modified = "True"
"""
NO_GROUPS_TOLD = "Popisy z textů: chybí vrstva ARE_DET; nic se nezměnilo."
UNPLACED = "Popisy z textů: textů bez své porostní skupiny 1; zůstaly jen ve vrstvě TXT_POPISY."
REPLACE_LABELS = "Popisy z textů nahradí popisy porostních skupin tohoto projektu. Pokračovat?"
WRITING = "PROGRAM Dobry;\nBEGIN\n  .ObjectModel\\DATA\\Layers\\ARE_DET[0].HOS := '14';\nEND.\n"


def layer(model, name):
    found = model.named(name)
    if len(found) != 1:
        fail("the saved data file has %d layers %s" % (len(found), name))
    return model.elements[found[0]][2]


def rounded(values, *names):
    return tuple(round(values.get(name, 0), DIGITS) for name in names)


def labels(model, name):
    """The labels of a layer, counted, each as where its text stands, whether it is shown, its angle, and the
    shapes that it labels by their rectangles."""
    found = collections.Counter()
    for number in layer(model, name):
        _, values, children = model.elements[number]
        anchors = tuple(sorted(rounded(model.elements[child][1], "MinX", "MinY", "Width", "Height")
                               for child in children))
        found[(rounded(values, "AbsRefX", "AbsRefY"), values.get("Visible"), values.get("Angle"), anchors)] += 1
    return found


def texts(model):
    """The free texts of TXT_POPISY by where they stand, counted."""
    return collections.Counter(rounded(model.elements[number][1], "StartX", "StartY")
                               for number in layer(model, "TXT_POPISY")
                               if model.elements[number][0] == "TKavonTextElement")


class Program(SampleProgram):
    """The program on the sample project, with the list of plug-ins that the program comes with: it lists the one
    that runs programs."""

    def __init__(self, screen, folder):
        super().__init__(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        shutil.copy(os.path.join(PROGRAM_FOLDER, "Plugin.ZRN"), self.program)
        self.data_file = os.path.join(self.projects, "Ukazka.zrn")

    def saved(self):
        self.save()
        return ModelFile(self.data_file)

    def written(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w", encoding="utf-8-sig") as file:
            file.write(text)
        return path

    def replace_labels(self, key):
        """The question of "Popisy z textů" whether to replace the labels, answered by the key."""
        asked = self.question()
        if said(self.screen.box_text(asked)) != REPLACE_LABELS:
            fail("\"Popisy z textů\" asks %r, not %r" % (said(self.screen.box_text(asked)), REPLACE_LABELS))
        self.answer(asked, key)

    def run_program(self, name, program, text):
        """The program of that file name, program name and text run by "Spustit program RYN"; gives what its
        protocol window says, closed then, and the boxes told before it and after it."""
        path = os.path.join(self.folder, name)
        with open(path, "w", encoding="cp1250") as file:
            file.write(text)
        self.choose_tool("MAP", "RUNPROGRAM")
        self.screen.choose_file("Spustit program RYN", path)
        before = []
        protocol = None
        deadline = time.monotonic() + PATIENCE
        while protocol is None:
            if time.monotonic() > deadline:
                fail("no protocol window of %s" % name)
            # Named after the file, and after the program once it is compiled.
            found = self.screen.windows(
                "^PROTOKOL \\((%s|%s)\\)$" % (re.escape(name), program))
            if found:
                protocol = found[0]
            elif self.screen.windows(BOXES):
                before += self.screen.boxes("the error of " + name)
            time.sleep(0.1)
        said = self.screen.field_text(protocol)
        self.screen.ask_to_close(protocol)
        self.screen.wait_until(lambda: protocol not in self.screen.windows("."), "the protocol of %s stays" % name)
        after = self.screen.boxes("the end of " + name) if self.screen.next_box() else []
        self.require_running("after " + name)
        return said.splitlines(), before, after


def check_labels(kib):
    first = ModelFile(kib.data_file)
    before = {name: labels(first, name) for name in LABEL_LAYERS}
    # Labels that exist stay where they are when the labels are brought up to date.
    kib.choose_tool("MAP", "LABELS")
    kib.quiet("\"Popisy\"")
    model = kib.saved()
    moved = [name for name in LABEL_LAYERS if labels(model, name) != before[name]]
    if moved:
        fail("\"Popisy\" changes the labels of %s, which were up to date" % moved)
    # Run again over the labels and borders that it has just made, it changes nothing.
    kib.choose_tool("AREAS", "RELABEL")
    kib.quiet("\"Popisy a hranice\" after \"Popisy\"")
    kib.require_unmarked("\"Popisy a hranice\" over labels and borders up to date")
    # Without texts to make them of, the labels of groups stay as they are, and that is told.
    kib.choose_tool("TEXTS", "TEXTSTOLABELS")
    told = kib.told("\"Popisy z textů\" without texts")
    if len(told) != 1 or "TXT_POPISY nemá žádné texty" not in told[0]:
        fail("\"Popisy z textů\" without texts tells %r" % told)
    if labels(kib.saved(), "TXT_PSK") != before["TXT_PSK"]:
        fail("\"Popisy z textů\" without texts changes the labels of stand groups")
    kib.choose_tool("TEXTS", "LABELSTOTEXTS")
    kib.quiet("\"Popisy do textů\"")
    written = texts(kib.saved())
    wanted = collections.Counter()
    for name in LABEL_LAYERS:
        for (place, _, _, _), count in before[name].items():
            wanted[place] += count
    if written != wanted:
        missing, extra = wanted - written, written - wanted
        fail("\"Popisy do textů\" writes %d texts for %d labels: %d places without their text, such as %s, and %d "
             "texts where no label stands, such as %s" % (sum(written.values()), sum(wanted.values()),
                                                          sum(missing.values()), list(missing)[:3],
                                                          sum(extra.values()), list(extra)[:3]))
    # The planner moves a label of a group; made from the texts again, the labels are asked about, and Ne keeps
    # the label where the planner put it.
    run_from_menu(kib.screen, kib.window, kib.written("posun.ryn", MOVE_LABEL))
    kib.quiet("the script that moves a label")
    moved = labels(kib.saved(), "TXT_PSK")
    if sum((moved - before["TXT_PSK"]).values()) != 1:
        fail("the script moves %d labels of stand groups, not one" % sum((moved - before["TXT_PSK"]).values()))
    kib.choose_tool("TEXTS", "TEXTSTOLABELS")
    kib.replace_labels("alt+n")
    kib.quiet("Ne to \"Popisy z textů\"")
    if labels(kib.saved(), "TXT_PSK") != moved:
        fail("Ne to \"Popisy z textů\" changes the labels of stand groups")
    kib.choose_tool("TEXTS", "TEXTSTOLABELS")
    kib.replace_labels("alt+a")
    kib.quiet("\"Popisy z textů\"")
    after = labels(kib.saved(), "TXT_PSK")
    if after != before["TXT_PSK"]:
        lost, new = before["TXT_PSK"] - after, after - before["TXT_PSK"]
        fail("made from the texts, %d labels of stand groups are not as before, such as %s; %d are new, such as %s"
             % (sum(lost.values()), list(lost)[:2], sum(new.values()), list(new)[:2]))
    # A text renamed to a group that the map does not have makes no label, and that is told.
    run_from_menu(kib.screen, kib.window, kib.written("prejmenuj.ryn", RENAME_TEXT))
    kib.quiet("the script that renames a text")
    kib.choose_tool("TEXTS", "TEXTSTOLABELS")
    kib.replace_labels("alt+a")
    told = kib.told("\"Popisy z textů\" with a text of no group")
    if told != [UNPLACED]:
        fail("\"Popisy z textů\" with a text of no group tells %r, not %r" % (told, [UNPLACED]))


def check_no_groups(kib):
    """On a map without stand groups, "Popisy z textů" over the texts of their labels says why it makes none, keeps
    the labels and makes no layer of groups: "Uložit Projekt" then leaves the project's files as they were."""
    run_from_menu(kib.screen, kib.window, kib.written("bez_skupin.ryn", NO_GROUPS))
    kib.quiet("the script that takes the stand groups away")
    kept = labels(kib.saved(), "TXT_PSK")
    before = project_files(kib.program, "Ukazka")
    kib.choose_tool("TEXTS", "TEXTSTOLABELS")
    told = kib.told("\"Popisy z textů\" on a map without stand groups")
    if told != [NO_GROUPS_TOLD]:
        fail("\"Popisy z textů\" on a map without stand groups tells %r, not %r" % (told, [NO_GROUPS_TOLD]))
    model = kib.saved()
    changed = changed_files(project_files(kib.program, "Ukazka"), before)
    if model.named("ARE_DET") or labels(model, "TXT_PSK") != kept or changed:
        fail("\"Popisy z textů\" on a map without stand groups leaves the project %d layers ARE_DET, changes the "
             "labels of groups: %s, and changes its files %s" % (len(model.named("ARE_DET")),
                                                                  labels(model, "TXT_PSK") != kept, changed))


def check_no_labels(kib):
    """On a map without labels, and without some of their layers, "Popisy do textů" tells that it had nothing to
    write, and makes no layer: "Uložit Projekt" then writes none of them."""
    run_from_menu(kib.screen, kib.window, kib.written("bez_popisu.ryn", NO_LABELS))
    kib.quiet("the script that takes the labels away")
    kib.save()
    kib.choose_tool("TEXTS", "LABELSTOTEXTS")
    told = kib.told("\"Popisy do textů\" over no label")
    if len(told) != 1 or "do textů nebylo co zapsat" not in told[0]:
        fail("\"Popisy do textů\" over no label tells %r" % told)
    model = kib.saved()
    made = [name for name in ("TXT_POPISY", "LIN_POPISY", "TXT_DIL", "TXT_ODD") if model.named(name)]
    if made:
        fail("\"Popisy do textů\" over no label leaves the project the layers %s" % made)


def check_relabelled(kib):
    """On the map that lost the labels of its stand groups, "Popisy a hranice" makes them, and the close asks to save
    them; Storno keeps the program. Saved, a second run changes nothing, and the close asks nothing of saving."""
    run_from_menu(kib.screen, kib.window, kib.written("bez_popisu_skupin.ryn", NO_GROUP_LABELS))
    kib.quiet("the script that takes the labels of stand groups away")
    kib.save()
    kib.choose_tool("AREAS", "RELABEL")
    kib.quiet("\"Popisy a hranice\" on a map without labels")
    kib.screen.ask_to_close(kib.window)
    asked = kib.question()
    text = said(kib.screen.box_text(asked))
    if "uložit" not in text:
        fail("after \"Popisy a hranice\" made the labels the close asks %r" % text)
    kib.answer(asked, "Escape")
    kib.require_running("after Storno")
    made = labels(kib.saved(), "TXT_PSK")
    if not made:
        fail("\"Popisy a hranice\" makes no label of stand groups on a map without labels")
    kib.choose_tool("AREAS", "RELABEL")
    kib.quiet("\"Popisy a hranice\" again")
    kib.require_unmarked("a second \"Popisy a hranice\"")
    if labels(kib.saved(), "TXT_PSK") != made:
        fail("a second \"Popisy a hranice\" changes the labels of stand groups that it made")


def check_programs(kib):
    kept = project_files(kib.program, "Ukazka")
    # The file declined: no program runs, nothing is told.
    kib.choose_tool("MAP", "RUNPROGRAM")
    chooser = kib.screen.first_box("^Spustit program RYN", "to choose the program")
    kib.screen.press_closing(chooser, "Escape", "the file dialog stays at Escape")
    kib.quiet("the program's file declined")
    if kib.screen.windows("^PROTOKOL"):
        fail("a program runs when its file is declined")
    said, before, after = kib.run_program("chybny.ryp", "Chybny", SYNTAX_ERROR)
    if said != ["Chyba na řádku 4, pozice 11: Chyba v syntaxi"] or before or after != [
            "Program skončil chybou: Chyba v syntaxi"]:
        fail("a program with a syntax error is told by %r in its protocol, and by the boxes %r" % (said, before +
                                                                                                  after))
    said, before, after = kib.run_program("pulka.ryp", "Pulka", HALF_WAY)
    if "Chyba: Nevyjádřitelná proměnná" not in said or said[-1] != "Program Pulka skončil" or after != [
            "Program skončil chybou: Nevyjádřitelná proměnná"]:
        fail("a program that fails half-way is told by %r in its protocol, and by the boxes %r" % (said, after))
    changed = changed_files(project_files(kib.program, "Ukazka"), kept)
    if changed:
        fail("the programs that failed changed the project's files %s" % changed)

    said, before, after = kib.run_program("dobry.ryp", "Dobry", WRITING)
    if said != ["Program Dobry je přeložen", "Program Dobry skončil"] or before or after:
        fail("a program that runs well is told by %r in its protocol, and by the boxes %r" % (said, before + after))
    model = kib.saved()
    group = model.elements[layer(model, "ARE_DET")[0]][1]
    if group.get("HOS") != "14":
        fail("the management set that the program wrote is saved as %r" % group.get("HOS"))


def main():
    folder = tempfile.mkdtemp(prefix="kib-labels-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    kib = None
    try:
        kib = Program(screen, folder)
        kib.start()
        check_labels(kib)
        check_relabelled(kib)
        check_programs(kib)
        check_no_groups(kib)
        check_no_labels(kib)
        # Ended as a planner ends it, so that the sanitizer build checks it for leaks.
        kib.close_unasked("the last save")
    finally:
        end_test(screen, folder, kib and kib.process)
    print("every label made into a text and back is as it was; the programs' errors are told with their lines, "
          "and a program's change is saved")


main()
