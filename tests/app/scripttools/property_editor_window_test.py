#!/usr/bin/env python3
"""A value changed in the window "Vlastnosti" of an element of the project's data is the project's, saved with it:
the sample project in a window of a real X server, with an element "Poznamka" in its data, added by a script of the
test's own and saved by Soubor, Uložit Projekt. The window is opened on it as "Struktura světa" opens it by its
entry "Vlastnosti", here by a script; its value typed anew must be taken, and the close of the program's window,
with the editor still open, must then ask whether to save the project and end the program cleanly.

Usage: property_editor_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import command_line, fail, programs_on_screen, project_files, run_from_menu  # noqa: E402

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
ADD_NOTE = """note:TElement = World.ObjectModel.DATA.FindOrCreateElement("TStringEntity", "Poznamka")
note.Value = "stara"
InformUser(Cat("ADDED ", note.Value))
"""
OPEN_EDITOR = """MainTool.CREATETOOL(TObjectPropertyEditor, VLASTNOSTI)
editor:TElement = MainTool.Tools.VLASTNOSTI
editor.Input = World.ObjectModel.DATA.Poznamka
editor.DoIt()
"""
TELL_NOTE = """InformUser(Cat("NOTE ", World.ObjectModel.DATA.Poznamka.Value))
"""


def script(kib, name, text):
    path = os.path.join(kib.folder, name)
    with open(path, "w", encoding="utf-8-sig") as file:
        file.write(text)
    run_from_menu(kib.screen, kib.window, path)


def run(screen, kib):
    kib.start()
    kib.wait_for_view()
    kib.idle("the map's drawing")
    script(kib, "note.ryn", ADD_NOTE)
    if kib.told("the note added") != ["ADDED stara"]:
        fail("the script adding the note tells otherwise")
    kib.save()
    before = project_files(kib.program, "Ukazka")

    script(kib, "editor.ryn", OPEN_EDITOR)
    editor = screen.wait_for_window("^Vlastnosti$", "of the properties of the note")
    # The buttons Zobraz, Model and Vlastníci and the pages' tabs come before the grid of the page Vlastnosti, whose
    # one row is the value; its name is not chosen, its value is.
    screen.press(editor, "Tab", "Tab", "Tab", "Tab", "Down", "Right", "F2")
    screen.fill(editor, "nova", replace_all=True)
    screen.press(editor, "Return")
    kib.idle("the value taken")
    script(kib, "tell.ryn", TELL_NOTE)
    told = kib.told("the note's value")
    if told != ["NOTE nova"]:
        fail("the note's value typed in the window Vlastnosti is not taken: %s" % told)
    # The program ended by its window while the editor is open: the editor goes with it, and the end is clean.
    if editor not in screen.windows("^Vlastnosti$"):
        fail("the window Vlastnosti does not stay open after its value is taken")
    screen.ask_to_close(kib.window)
    kib.decline_saving("a value typed in the window Vlastnosti", before)


def main():
    with programs_on_screen("kib-property-editor-", SCREEN, PROGRAM_FOLDER, SOURCE_FOLDER, KEEP) as (screen,
                                                                                                    program):
        run(screen, program("properties"))
    print("property editor: ok")


if __name__ == "__main__":
    main()
