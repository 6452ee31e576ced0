#!/usr/bin/env python3
"""The script editor as a planner uses it, in the real program in a window of an X server of the test's own.

A copy of a shipped script, in the test's own folder, is opened in the editor from the menu Zobrazení, changed by
typing and saved by the editor's key: the file on disk must be the old one with the typed line added, byte for
byte, in its encoding and with its line ends, and the old one must be kept beside it as ".bak"; what a save killed
as it moved its file into place left beside the script and its ".bak" must go with that save, and another program's
save in flight there must stay. Further changes are
made and the editor closed, by the window manager and by its menu Soubor, with each answer to the question about
the unsaved change: "Storno" keeps the editor open with the change, "Ne" leaves the file as it was saved before,
"Ano" saves the change. A word that the script holds several times, and once inside another word, is replaced by
the editor's find and replace, with whole words only, and the saved file checked for what was replaced. Czech
letters typed into a script of plain ASCII must be saved in code page 1250, as the program reads such a script.
When another program has written the script since, a save must ask first: "Ne" leaves that program's file, "Ano"
saves over it and keeps it as ".bak". A script saved as one that another page has open must close that page first,
so that the file is open once. A UTF-8 script to which another program has added a line in code page 1250
must be saved with every byte that it had. A save as a text file that fails must be told with its reason and leave
the script its header line.

Then scripts with an error at a known line (a call of an unknown command, a division by zero) are run from the
editor by its key and from the main program's menu Zobrazení: each error must be told with its line, and the run
must not go on as if it had succeeded. A script called that is missing must be told by its path, and a script that
runs well must tell its result. An endless script that the planner stops, by the editor's key Přerušit or by Esc in
the map, must stop, be told as stopped where the program tells it, and leave the project usable. A colleague's
compiled program nested a million brackets deep, run by a script, must be told as nested too deep at its line, in
its protocol and to the script, and a script whose expression is a chain of a million operators on a line of 4 MB
must be told as too complex at its line. A colleague's scripts at the edges of numbers and files, run by the
editor's key, must give what they claim or be told, and none may hold the program: an increment past the range of
an integer and TOINTEGER of a float beyond it are errors at their lines, a product beyond it given to an
integer variable is told, calls nested 17 deep are told, a power of ten beyond a byte rounds as written, a call
and a copy of a named pipe are refused, and functions nested 2000 deep round an operand on a line of 24 MB are
read in seconds. A script's own tools given names, files and numbers from elsewhere must refuse what they cannot
do and say so: an XML document whose element is named from data that is no XML name is told as not saved, answers
its failure and leaves no file; a text file device given a named pipe is refused at once; and a whole number beyond
an integer given to a tool's integer property is told at its line.

A script that waits for an answer that never ends (the test's own server on 127.0.0.1 sends a byte every fifth of
a second) must stop the same way: a WGet and an HTTP_POST run from the menu by Esc in the map, an HTTP_POST run
from the editor by its key Přerušit. The server must see the program go away, the download leave no file, and the protocol tell where
the script run from the menu stopped. A WGet that shows its progress in "Průběh", stopped by Esc in the map, must
itself tell the protocol once that it was broken off and the file stayed as it was. An HTTP_POST whose answer grows past 64 MB must be told as refused, a WGet
past ScriptDownloadMB (5 MB here) and one that still comes at ScriptRequestSeconds (10 s here) must each be told,
answer 0 and leave no file, and a WGet onto a full disk must be told as not written and answer 0, where the test
may mount a small file system.

Last the program is ended from its menu with a change unsaved in the editor: "Storno" keeps it running, "Ano"
saves and ends it.

Usage: script_editor_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import fcntl
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from program_window import (BOXES, INFORMATION, PATIENCE, Screen, at_failure, command_line,  # noqa: E402
                            copy_program, end_test, fail, fill_disk, in_mounts_of_its_own, make_sample,
                            run_from_menu, said, save_protocol, set_options, told, window_environment)

OWN_MOUNTS = in_mounts_of_its_own()
PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
EDITOR = "^R.Y.N. - MAIN$"
QUESTION = "^Potvrzení$"
# A shipped script in UTF-8 with its byte-order mark and with CR LF line ends, with Czech letters; "task" stands in
# it five times as a word and once inside "AddTask".
SHIPPED = "runtime/files/kib/Editor/90_Print.ryn"
WORD, NEW_WORD = "task", "ukol"

# Scripts of the test's own: each error stands at the line given, and the line after it would tell that the run
# went on. The line of a failure is told counted from 1, and a script run from the editor has its header first.
FAILING = [
    ("unknown command", 3, "x:INTEGER = \"6\"\nNeznamyPrikaz(x)\n"),
    ("division by zero", 4, "x:FLOAT = \"6\"\ny:FLOAT = \"0\"\nz:FLOAT = {x / y}\n"),
    # As {n + 1} does; it left the variable as it was without a word.
    ("integer overflow of Inc", 3, "n:INTEGER = \"2147483647\"\nn.Inc(\"1\")\n"),
    # As TRUNC does; it gave 0.
    ("float beyond an integer read by TOINTEGER", 2, "x:INTEGER = {TOINTEGER(50000 * 50000)}\n"),
]
# A script called that is not there is told by its path, and the calling script goes on.
CALLING_MISSING = "x:INTEGER = \"6\"\nCALL(%s)\n"
WENT_ON = "InformUser(\"BĚH POKRAČOVAL\")\n"
PLAIN_LETTERS = "InformUser(Cat(\"ŽLUŤOUČKÝ \", {x * 7}))"
SUCCEEDING = "x:INTEGER = \"6\"\nInformUser(Cat(\"VÝSLEDEK \", {x * 7}))\n"
# It tells when its loop starts, so that the stop comes while it runs; each round lets the window's messages run.
ENDLESS = ("InformUser(\"SMYČKA ZAČÍNÁ\")\nn:INTEGER = \"0\"\nWHILE n >= 0\n  n = {n + 1}\nEND\n"
           "InformUser(\"KONEC SMYČKY\")\n")
# A colleague's compiled program whose expression nests a million brackets deep, run by a script of the editor;
# its compile must be refused with the place where it nests too deep, not end the program.
DEEP_PROGRAM = "PROGRAM hluboky;\nBEGIN\n  x: INTEGER := " + "(" * 1000000 + "1" + ")" * 1000000 + ";\nEND.\n"
RUN_DEEP = ("runner:TElement = Create(TRunCompiledProgram, Runner)\nrunner.FileName = \"%s\"\nrunner.DoIt()\n"
            "InformUser(Cat(\"PŘEKLAD \", runner.Error, \" \", runner.ErrorText, \" ŘÁDEK \", runner.ErrorLine))\n"
            "runner.Free()\n")
# A compiled program that loops for ever, run on the main thread by a script of the editor.
ENDLESS_PROGRAM = "PROGRAM smycka;\nBEGIN\n  x: INTEGER;\n  WHILE TRUE DO x := x + 0;\nEND.\n"
RUN_ENDLESS = ("InformUser(\"PROGRAM ZAČÍNÁ\")\nrunner:TElement = Create(TRunCompiledProgram, Runner)\n"
               "runner.FileName = \"%s\"\nrunner.DoIt()\nInformUser(Cat(\"PROGRAM \", runner.Error))\n"
               "runner.Free()\n")
# A colleague's script with a braced expression of a million operators on one line, 4 MB, which the program read
# for many minutes before it told anything; no break could end it.
LONG_CHAIN = "x:INTEGER = {" + "1 + " * 1000000 + "1}\nInformUser(\"BĚH POKRAČOVAL\")\n"
# A colleague's script whose functions nest 2000 deep round an operand on a line of 24 MB, called from a script of
# the editor: the line was read for more than a minute, and is now read in seconds.
NESTED = "x:INTEGER = {" + "ABS(" * 1999 + " " * 24000000 + "-1" + ")" * 1999 + "}\n"
CALLING_NESTED = "CALL(%s)\nInformUser(\"VNOŘENÉ DOČTENO\")\n"
# A power of ten beyond 127 rounded by another one, as if it were a byte.
ROUNDED = "InformUser(Cat(\"ZAOKROUHLENO \", RoundTo(\"5678\", \"258\"), \" \", RoundTo(\"3.14159\", \"-400\")))\n"
# A product beyond an integer, which "*" gives as a float, into an integer variable: it kept its old value without a
# word.
PRODUCT = "x:INTEGER = \"2147483647\"\nx = {x * 2}\nInformUser(Cat(\"SOUČIN \", x))\n"
# A whole number beyond an integer given to a function's INTEGER parameter, and as the end of a loop: the parameter
# kept the value of the call before, and the loop was skipped, without a word.
PARAMETER = ("FUNCTION Kolik(n: INTEGER)\n  InformUser(Cat(\"PARAMETR \", n))\nEND\nKolik(\"7\")\n"
             "Kolik(\"3000000000\")\nInformUser(\"NEPOKRAČOVAL\")\n")
LOOP_END = "FOR i = 1 TO 3000000000\n  InformUser(\"KROK\")\nEND\nInformUser(\"PO CYKLU\")\n"
# Calls nested 17 deep in arguments: each was given an element's number in place of the text.
NESTED_CALLS = "InformUser(" + "Cat(" * 16 + "\"HLOUBKA\"" + ")" * 16 + ")\n"
# A named pipe where a colleague's script expects a script or a file: nobody ever writes into it.
CALLING_PIPE = "CALL(%s)\nInformUser(\"BĚH POKRAČOVAL\")\n"
COPYING_PIPE = "InformUser(Cat(\"KOPIE \", CopyFile(\"%s\", \"%s\")))\n"
# A script's own tools given names, files and numbers from elsewhere. A document whose element is named from data that
# is no XML name was saved as a file that no reader reads, and told as saved.
XML_NAMED_FROM_DATA = ("doc:TElement = Create(TXML_FileElement, Doc)\nname:STRING = \"1 kůň\"\ndoc.NewNode(name)\n"
                       "save:TElement = Create(TXMLSave, Save)\nsave.FileName = \"%s\"\nsave.Input = doc\n"
                       "save.DoIt()\nInformUser(Cat(\"XML \", save.Error))\n")
# A text file device given a named pipe that nobody reads held the program at its open for ever.
DEVICE_ON_PIPE = "device:TElement = Create(TTextFileDevice, Soubor)\ndevice.FileName = \"%s\"\n"
# A whole number beyond an integer given to a tool's INTEGER property: the tool ran with another number.
TOOL_BEYOND_INTEGER = ("found:TElement = LevelSelector(Condition: \"TRUE\", Maxlevel: \"3000000000\")\n"
                       "InformUser(\"NEPOKRAČOVAL\")\n")
# A list and an XML document read whole from files of a colleague beyond what a script may read at once (here
# 1 MB): each read took the whole file into memory, however large.
LIST_BEYOND_LIMIT = ("World.MainTool.Options.ScriptReadMB = \"1\"\n"
                     "list:TElement = Create(TStringListElement, Seznam)\nlist.LoadFromFile = \"%s\"\n"
                     "InformUser(Cat(\"SEZNAM \", list.Count))\n")
DOCUMENT_BEYOND_LIMIT = ("load:TElement = Create(TXMLLoad, Nacteni)\nload.FileName = \"%s\"\nload.DoIt()\n")
READ_LIMIT_BACK = "World.MainTool.Options.ScriptReadMB = \"1024\"\nInformUser(\"MEZ 1024\")\n"
# Whether the project is still there after a stopped run: the count of its stand groups.
USABLE = "groups:TElement = World.ObjectModel.DATA.Layers.ARE_DET.VAR\nInformUser(Cat(\"SKUPIN \", groups.Count))\n"


def script_file(folder, name, body):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8-sig", newline="\r\n") as file:
        file.write("// Encoding: UTF-8 BOM\n" + body)
    return path


class Editor:
    """The main editor of the running program, and what the test expects of the script that it has open: the text
    in the editor and the bytes on disk."""

    def __init__(self, screen, main_window, path, encoding="utf-8"):
        self.screen = screen
        self.main_window = main_window
        self.path = path
        self.encoding = encoding
        self.window = None
        self.saved = open(path, "rb").read()
        self.text = self.saved

    def show(self):
        """Opens the editor from the main window's menu Zobrazení by its key, or shows it again."""
        self.screen.press_until(self.main_window, "ctrl+e", lambda: self.screen.windows(EDITOR),
                                "no window of the script editor after Zobrazení, Editor jazyka RYN")
        self.window = self.screen.windows(EDITOR)[0]
        return self.window

    def open(self, path, shown_as="utf-8-sig"):
        self.screen.press_until(self.window, "ctrl+o", lambda: self.screen.windows("^Oteření scriptu ZARNOu$"),
                                "no window to open a script after Ctrl+O")
        dialog = self.screen.windows("^Oteření scriptu ZARNOu$")[0]
        self.screen.type_into(dialog, path)
        self.screen.wait_until(lambda: not self.screen.windows("^Oteření scriptu ZARNOu$"),
                               "the dialog to open a script stays")
        # A key pressed in the moment when the editor takes the focus back from the dialog can be lost: keys go
        # on only once the editor shows the file, which it copies only when it has the focus again.
        wanted = open(path, "rb").read().decode(shown_as).replace("\r\n", "\n")
        self.screen.wait_until(lambda: self.shown() == wanted,
                               "the editor does not show the script %s after it was opened" % path)

    def type_line(self, line):
        """A line added at the end of the text, ended by the Return key once the editor holds it there: a key
        pressed before the pasted text has come would go before it, and a save would find the text without it. A
        paste that comes nowhere is pasted again; one that lands elsewhere than at the end fails, as a second paste
        would leave it there."""
        before = self.shown()
        for _ in range(2):
            self.screen.press(self.window, "ctrl+End")
            self.screen.paste(self.window, line)
            deadline = time.monotonic() + 10
            shown = self.shown()
            while time.monotonic() < deadline and shown == before:
                time.sleep(0.2)
                shown = self.shown()
            if shown == before + line:
                break
            if shown != before:
                fail("the line %r pasted after Ctrl+End does not land at the end of the text; the editor shows "
                     "%r" % (line, shown))
        else:
            fail("the line %r pasted into the editor does not reach it" % line)
        self.screen.press(self.window, "ctrl+End")
        self.screen.keys("Return")
        self.text += line.encode(self.encoding) + b"\r\n"

    def shown(self):
        """The editor's whole text, as it copies it."""
        return self.screen.field_text(self.window).replace("\r\n", "\n")

    def save(self, what):
        self.screen.press(self.window, "ctrl+s")
        self.wait_for_file(self.text, what)
        self.saved = self.text

    def wait_for_file(self, expected, what):
        def written():
            try:
                return open(self.path, "rb").read() == expected
            except OSError:
                return False
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            if written():
                return
            time.sleep(0.1)
        fail("%s: the file on disk is not what was typed; %s" % (what, difference(expected, self.read())))

    def read(self):
        return open(self.path, "rb").read()

    def check_file_unchanged(self, what):
        if self.read() != self.saved:
            fail("%s: the file on disk has changed; %s" % (what, difference(self.saved, self.read())))


def save_beside_what_a_killed_save_left(editor):
    """A save killed as its new file moved into place left it, whole, beside the script and beside its ".bak" under
    the safe write's own name; another program's save of the script is in flight under such a name, held as a safe
    write holds it. Ctrl+S must remove the two that were left and leave the one in flight."""
    left = [editor.path + ".~kib-Ab12Cd", editor.path + ".bak.~kib-Ef34Gh"]
    for path in left:
        with open(path, "wb") as file:
            file.write(editor.saved)
    in_flight = os.open(editor.path + ".~kib-Zz99Yy", os.O_RDWR | os.O_CREAT)
    try:
        os.write(in_flight, b"another program's save")
        fcntl.lockf(in_flight, fcntl.LOCK_EX | fcntl.LOCK_NB)
        editor.save("saving by Ctrl+S beside what a killed save left")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and any(os.path.exists(path) for path in left):
            time.sleep(0.1)
        stayed = [os.path.basename(path) for path in left if os.path.exists(path)]
        if stayed:
            fail("the save left what a killed save left beside the script: %s" % stayed)
        if not os.path.exists(editor.path + ".~kib-Zz99Yy"):
            fail("the save removed another program's save in flight")
    finally:
        os.close(in_flight)
        os.remove(editor.path + ".~kib-Zz99Yy")


def difference(expected, found):
    at = next((i for i, (a, b) in enumerate(zip(expected, found)) if a != b), min(len(expected), len(found)))
    return "%d bytes expected and %d found, first different at byte %d: expected %r, found %r" % (
        len(expected), len(found), at, expected[max(0, at - 20):at + 40], found[max(0, at - 20):at + 40])


def nothing_more_told(screen, what, seconds=2):
    """No further box comes within the time: a run that failed must not go on."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for box in screen.windows(INFORMATION):
            fail("%s, and then told: %s" % (what, screen.box_text(box).strip()))
        time.sleep(0.1)


ANSWER_KEYS = {"Storno": "Escape", "Ne": "alt+n", "Ano": "alt+a"}


def answer_question(screen, caption, answer, what):
    box = screen.first_box(QUESTION, "asking whether to save %s after %s" % (caption, what))
    text = screen.box_text(box)
    if 'Dokument "%s" byl zmenen.' % caption not in text:
        fail("after %s the question is not about the changed %s: %s" % (what, caption, text.strip()))
    screen.press_closing(box, ANSWER_KEYS[answer], "the question stays after " + answer)


def close_editor(editor, route):
    screen = editor.screen
    if route == "window manager":
        return screen.ask_to_close(editor.window)
    # Soubor by its key; its last entry, Zavřít editor, is one up from the first.
    screen.press(editor.window, "alt+s")
    screen.wait_until(screen.chosen_entry, "the editor's menu Soubor does not open with its first entry chosen")
    screen.menu_keys("Up")
    screen.keys("Return")


# Each round types a line, closes the editor and answers the question about the unsaved change.
CLOSING = [("window manager", "Storno"), ("window manager", "Ne"), ("window manager", "Ano"),
           ("menu", "Storno"), ("menu", "Ne"), ("menu", "Ano")]


def edit_and_close(editor, caption):
    screen = editor.screen
    for number, (route, answer) in enumerate(CLOSING, 1):
        what = "closing the editor by the %s and answering %s" % (route, answer)
        if not screen.windows(EDITOR):
            editor.show()
        editor.type_line("// změna č. %d před zavřením" % number)
        close_editor(editor, route)
        answer_question(screen, caption, answer, what)
        if answer == "Storno":
            screen.at_rest()
            if not screen.windows(EDITOR):
                fail(what + ": the editor has closed")
        else:
            screen.wait_until(lambda: not screen.windows(EDITOR), what + ": the editor stays open")
        if answer == "Ano":
            editor.wait_for_file(editor.text, what)
            editor.saved = editor.text
        else:
            editor.check_file_unchanged(what)


def find_and_replace(editor):
    """Replaces the word by the editor's Nahradit, with whole words only, and saves."""
    screen = editor.screen
    if not screen.windows(EDITOR):
        editor.show()
    text = editor.text.decode("utf-8")
    replaced, count = re.subn(r"(?<!\w)%s(?!\w)" % WORD, NEW_WORD, text, flags=re.IGNORECASE)
    inside = len(re.findall(WORD, text, flags=re.IGNORECASE)) - count
    if count < 2 or inside < 1:
        fail("the script holds %s %d times as a word and %d times inside another" % (WORD, count, inside))
    screen.press_until(editor.window, "ctrl+r", lambda: screen.windows("^Find or replace text$"),
                       "no window to find or replace after Ctrl+R")
    dialog = screen.windows("^Find or replace text$")[0]
    screen.xdotool("type", "--delay", "20", WORD)
    screen.keys("Tab")
    screen.xdotool("type", "--delay", "20", NEW_WORD)
    # Whole words only, then Replace all, by their keys.
    screen.keys("alt+w", "alt+a")
    screen.wait_until(lambda: dialog not in screen.windows("^Find or replace text$"),
                      "the dialog to find or replace stays")
    editor.text = replaced.encode("utf-8")
    screen.press(editor.window, "ctrl+s")
    editor.wait_for_file(editor.text, "replacing %s by %s in whole words" % (WORD, NEW_WORD))
    editor.saved = editor.text


def letters_into_a_plain_script(screen, editor, main_window, folder):
    """A script of plain ASCII, as code page 1250 holds it, with Czech letters typed into it and saved: the file
    must take them in that code page, and the program, which reads a script without a byte-order mark so, must run
    them as typed."""
    path = os.path.join(folder, "plain.ryn")
    with open(path, "wb") as file:
        file.write(b'x:INTEGER = "6"\r\n')
    plain = Editor(screen, main_window, path, encoding="cp1250")
    plain.window = editor.window if screen.windows(EDITOR) else plain.show()
    plain.open(path)
    plain.type_line(PLAIN_LETTERS)
    plain.save("saving Czech letters typed into a script of plain ASCII")
    run_from_menu(screen, main_window, path)
    text = told(screen, "the result of the script of plain ASCII with Czech letters typed into it")
    if "ŽLUŤOUČKÝ 42" not in text:
        fail("the script of plain ASCII with Czech letters typed into it tells them otherwise: " + text.strip())
    return plain


def save_over_another_programs_change(plain):
    """Another program writes the script that the editor has open; a line typed and saved by Ctrl+S must ask
    first: Ne leaves the other program's file, Ano saves over it and keeps it as ".bak"."""
    screen = plain.screen
    theirs = b'x:INTEGER = "7"\r\n'
    with open(plain.path + ".new", "wb") as file:
        file.write(theirs)
    os.replace(plain.path + ".new", plain.path)
    plain.type_line("// změna přes cizí zápis")
    for answer in ("Ne", "Ano"):
        what = "saving by Ctrl+S over the other program's change, answered " + answer
        screen.press(plain.window, "ctrl+s")
        box = screen.first_box(QUESTION, "asking before %s" % what)
        text = screen.box_text(box)
        if "mezitím změnil jiný program" not in text:
            fail("%s: the question is not about the other program's change: %s" % (what, text.strip()))
        screen.press_closing(box, ANSWER_KEYS[answer], "the question stays after " + answer)
        if answer == "Ne":
            screen.at_rest()
            if plain.read() != theirs:
                fail("%s: the file is not the other program's" % what)
    plain.wait_for_file(plain.text, what)
    if open(plain.path + ".bak", "rb").read() != theirs:
        fail("the other program's file, saved over, is not kept as .bak")
    plain.saved = plain.text


def letters_of_another_code_page(editor, folder):
    """A UTF-8 script to which another program has added a line in code page 1250, as the program's own text tools
    write: opened, a line typed and saved by Ctrl+S, the file must keep every byte that it had; run from the menu,
    the line must tell its letters as the editor shows them."""
    path = os.path.join(folder, "mixed.ryn")
    with open(path, "wb") as file:
        file.write("// Encoding: UTF-8 BOM\r\nx:INTEGER = \"6\"\r\n".encode("utf-8-sig") +
                   'InformUser("přidáno")\r\n'.encode("cp1250"))
    mixed = Editor(editor.screen, editor.main_window, path, encoding="cp1250")
    mixed.window = editor.window
    mixed.open(path, shown_as="cp1250")
    mixed.type_line('y:INTEGER = "7"')
    mixed.save("saving a UTF-8 script with a line in code page 1250 added by another program")
    run_from_menu(mixed.screen, mixed.main_window, path)
    text = told(mixed.screen, "the line in code page 1250 added to a UTF-8 script")
    if "přidáno" not in text:
        fail("the line in code page 1250 added to a UTF-8 script tells otherwise than the editor shows it: " +
             text.strip())


def save_as(editor, target, what):
    """Soubor, Uložit jako... by its key onto a file that exists, and Qt's question whether to replace it
    answered yes."""
    screen = editor.screen
    # Soubor by its key: Otevřít, Uložit, Uložit jako...
    screen.press(editor.window, "alt+s")
    screen.wait_until(screen.chosen_entry, "the editor's menu Soubor does not open with its first entry chosen")
    screen.menu_keys("Down", "Down")
    screen.keys("Return")
    title = "^Uložení scriptu ZARNOu do souboru$"
    dialog = screen.wait_for_window(title, "to save the script as " + what)
    screen.type_into(dialog, target)
    replace = screen.wait_for_window(title, "asking whether to replace " + what, other_than=[dialog])
    # The captions of the box are Qt's, in English or in Czech.
    for key in ("alt+y", "alt+a"):
        screen.press(replace, key)
        if screen.comes(lambda: replace not in screen.windows(title), 3):
            break
    else:
        fail("the question whether to replace %s stays" % what)


def save_as_onto_an_open_script(editor, folder):
    """A script open on one page, and another one saved as it from a second page: the editor must ask to close
    the first page, and then hold the file on one page only, so that opening it again shows what was saved, and
    no page is left to save its old text over it."""
    screen = editor.screen
    target = script_file(folder, "open-twice.ryn", 'x:INTEGER = "1"\n')
    source = script_file(folder, "saved-as.ryn", 'x:INTEGER = "2"\n')
    first = Editor(screen, editor.main_window, target)
    first.window = editor.window
    first.open(target)
    second = Editor(screen, editor.main_window, source)
    second.window = editor.window
    second.open(source)
    second.type_line("// uloženo jako skript otevřený vedle")
    save_as(second, target, "the script open on another page")
    box = screen.first_box(QUESTION, "asking to close the page of the script that is saved over")
    text = screen.box_text(box)
    if 'je otevřen i na záložce "open-twice.ryn"' not in text:
        fail("saving as the script open on another page asks otherwise: " + text.strip())
    screen.press_closing(box, ANSWER_KEYS["Ano"], "the question stays after Ano")
    second.path = target
    second.wait_for_file(second.text, "saving as the script open on another page")
    first.open(target)
    second.type_line("// a ještě jednou")
    second.save("saving by Ctrl+S the script saved as one that was open on another page")


def failed_save_as(editor, folder):
    """Save as onto a text file whose ".bak" cannot be written: the save is told as failed, the file stays, and the
    script keeps its header line, which a save under ".txt" leaves out only of a file that it has written."""
    screen = editor.screen
    path = script_file(folder, "header.ryn", 'x:INTEGER = "6"\n')
    target = os.path.join(folder, "kept.txt")
    with open(target, "wb") as file:
        file.write(b"kept\r\n")
    os.makedirs(target + ".bak")
    script = Editor(screen, editor.main_window, path)
    script.window = editor.window
    script.open(path)
    script.type_line("// před uložením jako text")
    save_as(script, target, "the text file")
    box = screen.first_box("^Chyba$", "telling that the script could not be saved as a text file")
    text = screen.box_text(box)
    if 'Soubor "%s" se nepodarilo ulozit.' % target not in text or ".bak" not in text:
        fail("the failed save as a text file is not told with its reason: " + text.strip())
    screen.press_closing(box, "Return", "the box of the failed save stays")
    if open(target, "rb").read() != b"kept\r\n":
        fail("the text file that could not be saved over has changed")
    script.save("saving by Ctrl+S after a failed save as a text file")


def run_from_editor(editor, path):
    """Opens the script and runs it by F9. Each script of the test tells something first or fails, so a box comes;
    a second F9 during a run changes nothing, and one while a box is shown goes to the box."""
    editor.open(path)
    editor.screen.press_until(editor.window, "F9", lambda: editor.screen.windows(INFORMATION),
                              "F9 does not run the script " + os.path.basename(path))


def check_failure(text, what, line_number, line):
    told_line = re.search(r"řádek\.č\.(\d+)", text)
    if not told_line or "Chyba:" not in text:
        fail("%s is not told as an error at a line: %s" % (what, text.strip()))
    if int(told_line.group(1)) != line_number or '"%s"' % line not in text:
        fail("%s is told at line %s, not at line %d \"%s\": %s" % (what, told_line.group(1), line_number, line,
                                                                    text.strip()))


def run_scripts(screen, editor, main_window, folder):
    """Each failing script from the editor and from the main program's menu, then one that succeeds."""
    for where in ("editor", "menu"):
        def start(path):
            if where == "editor":
                if not screen.windows(EDITOR):
                    editor.show()
                run_from_editor(editor, path)
            else:
                run_from_menu(screen, main_window, path)
        for what, line_number, body in FAILING:
            path = script_file(folder, "%s-%s.ryn" % (where, what.replace(" ", "-")), body + WENT_ON)
            run = "the %s at line %d, run from the %s" % (what, line_number, where)
            start(path)
            check_failure(told(screen, run), run, line_number, body.splitlines()[line_number - 2])
            nothing_more_told(screen, run + " was told")
        missing = os.path.join(folder, "chybi.ryn")
        path = script_file(folder, where + "-missing-file.ryn", CALLING_MISSING % missing)
        start(path)
        text = told(screen, "the missing script called from a script run from the " + where)
        if "nenalezen" not in text or "chybi.ryn" not in text:
            fail("the missing script called from a script run from the %s is not told: %s" % (where, text.strip()))
        path = script_file(folder, where + "-succeeding.ryn", SUCCEEDING)
        start(path)
        text = told(screen, "the result of the script that runs well, run from the " + where)
        if "VÝSLEDEK 42" not in text:
            fail("the script that runs well, run from the %s, tells no result: %s" % (where, text.strip()))


def run_a_deep_program(screen, editor, folder, program):
    """A compiled program nested far too deep, run from a script by F9: its protocol window tells the mistake at
    its line, the script is told it (ErrorLine counts from 0) once the window is closed, and the project is still
    there."""
    if not screen.windows(EDITOR):
        editor.show()
    deep = os.path.join(folder, "hluboky.ryp")
    with open(deep, "w", encoding="cp1250") as source:
        source.write(DEEP_PROGRAM)
    editor.open(script_file(folder, "deep-program.ryn", RUN_DEEP % deep))
    protocol_window = r"^PROTOKOL \(hluboky\.ryp\)$"
    def told_or_ended():
        if program.poll() is not None:
            fail("the program ended, with %d, at the compile of the program nested too deep" % program.returncode)
        return screen.windows(protocol_window) or screen.windows(BOXES)
    screen.press_until(editor.window, "F9", told_or_ended,
                       "F9 does not run the script that runs the program nested too deep")
    if not screen.windows(protocol_window):
        fail("the program nested too deep has no protocol window: %s" % screen.boxes("the program nested too deep"))
    protocol = screen.windows(protocol_window)[0]
    said = screen.field_text(protocol)
    if not re.search(r"Chyba na řádku 3, pozice \d+: Příliš hluboké vnoření$", said.strip()):
        fail("the protocol of the program nested too deep tells %r" % said)
    screen.ask_to_close(protocol)
    screen.wait_until(lambda: protocol not in screen.windows("."), "the protocol of the program nested too deep stays")
    text = told(screen, "the compile of the program nested too deep")
    if "PŘEKLAD 22 Příliš hluboké vnoření ŘÁDEK 2" not in text:
        fail("the script is not told that the program nests too deep at its line: %s" % text.strip())
    nothing_more_told(screen, "the program nested too deep was told")
    run_from_editor(editor, script_file(folder, "usable-after-deep.ryn", USABLE))
    check_usable(told(screen, "the count of the project's stand groups after the program nested too deep"))


def run_a_long_chain(screen, editor, folder):
    """The script whose expression is a chain of a million operators, run by F9: told at its line as too complex
    at once, and the run goes no further."""
    if not screen.windows(EDITOR):
        editor.show()
    run_from_editor(editor, script_file(folder, "long-chain.ryn", LONG_CHAIN))
    text = told(screen, "the expression of a million operators")
    if not re.search(r"řádek\.č\.2:", text) or "Výraz je příliš složitý" not in text:
        fail("the expression of a million operators is not told as too complex at its line: %s" % text[-300:])
    nothing_more_told(screen, "the expression of a million operators was told")


def run_telling(screen, editor, folder, name, body, *boxes):
    """The script run by F9, and the boxes that it shows in turn, each (what it tells, words that it must hold)."""
    run_from_editor(editor, script_file(folder, name, body))
    for what, words in boxes:
        text = told(screen, what)
        if words not in text:
            fail("%s is not told as %r: %s" % (what, words, text.strip()))


def run_scripts_at_the_edges(screen, editor, folder):
    """A colleague's scripts run by F9 at the edges of numbers and files: a power of ten beyond a byte, a call and a
    copy of a named pipe that nobody writes into, and functions nested deep round a line of 24 MB. Each must be
    told, and none may hold the program."""
    if not screen.windows(EDITOR):
        editor.show()
    run_telling(screen, editor, folder, "rounded.ryn", ROUNDED,
                ("the value rounded to powers of ten beyond a byte", "ZAOKROUHLENO 0 3,14159"))
    run_telling(screen, editor, folder, "product.ryn", PRODUCT,
                ("the product beyond an integer given to an integer variable",
                 "výsledek na pravé straně výrazu: x = {x * 2}"),
                ("the integer variable after the product beyond its range", "SOUČIN 2147483647"))
    run_telling(screen, editor, folder, "parameter.ryn", PARAMETER, ("the function given 7", "PARAMETR 7"),
                ("the whole number beyond an integer given to an INTEGER parameter",
                 "Parametr N = 3000000000 je mimo rozsah INTEGER"))
    nothing_more_told(screen, "the parameter beyond an integer was told")
    run_telling(screen, editor, folder, "loop-end.ryn", LOOP_END,
                ("the loop to a whole number beyond an integer", "Cyklus FOR, konec 3000000000 je mimo rozsah INTEGER"),
                ("that the script went on after the loop beyond an integer", "PO CYKLU"))
    run_telling(screen, editor, folder, "nested-calls.ryn", NESTED_CALLS,
                ("the calls nested 17 deep", "vnořena hlouběji než 16"))
    pipe = os.path.join(folder, "roura.ryn")
    os.mkfifo(pipe)
    run_from_editor(editor, script_file(folder, "call-pipe.ryn", CALLING_PIPE % pipe))
    text = told(screen, "the call of a named pipe")
    if "není obyčejný soubor" not in text or "roura.ryn" not in text:
        fail("the call of a named pipe is not told as no regular file: %s" % text.strip())
    if "BĚH POKRAČOVAL" not in told(screen, "that the script which called a named pipe went on"):
        fail("the script which called a named pipe does not go on")
    copy = os.path.join(folder, "kopie.txt")
    run_from_editor(editor, script_file(folder, "copy-pipe.ryn", COPYING_PIPE % (pipe, copy)))
    text = told(screen, "the copy of a named pipe")
    if "KOPIE 2" not in text or os.path.exists(copy):
        fail("the copy of a named pipe is not refused as unreadable: %s" % text.strip())
    nested = os.path.join(folder, "vnorene.ryn")
    with open(nested, "w", encoding="cp1250", newline="\r\n") as file:
        file.write(NESTED)
    run_from_editor(editor, script_file(folder, "call-nested.ryn", CALLING_NESTED % nested))
    if "VNOŘENÉ DOČTENO" not in told(screen, "the end of the functions nested round a line of 24 MB"):
        fail("the functions nested round a line of 24 MB are not read to their end")
    nothing_more_told(screen, "the scripts at the edges were told")


def run_tools_given_data_from_elsewhere(screen, editor, folder):
    """A script's own tools run by F9 with names, files and numbers from elsewhere: an XML document whose element is
    named from data that is no XML name is refused and leaves no file, a text file device given a named pipe is
    refused at once, a whole number beyond an integer given to a tool is told at its line, and a list and an XML
    document read from files beyond what a script may read whole are told, the script going on."""
    if not screen.windows(EDITOR):
        editor.show()
    saved = os.path.join(folder, "z-dat.xml")
    run_telling(screen, editor, folder, "xml-named-from-data.ryn", XML_NAMED_FROM_DATA % saved,
                ("the XML document with an element named from data", 'Prvek "1 kůň" nelze zapsat'),
                ("the answer of the save refused", "XML 1"))
    if os.path.exists(saved):
        fail("the XML document with an element named from data was written: %r" % open(saved, "rb").read()[:200])
    pipe = os.path.join(folder, "zarizeni.txt")
    os.mkfifo(pipe)
    run_telling(screen, editor, folder, "device-on-pipe.ryn", DEVICE_ON_PIPE % pipe,
                ("the text file device given a named pipe", 'Soubor "%s" není obyčejný soubor' % pipe))
    nothing_more_told(screen, "the text file device given a named pipe was told")
    run_telling(screen, editor, folder, "tool-beyond-integer.ryn", TOOL_BEYOND_INTEGER,
                ("the whole number beyond an integer given to a tool",
                 "Parametr Maxlevel = 3000000000 je mimo rozsah INTEGER"))
    nothing_more_told(screen, "the whole number beyond an integer was told")
    big_list, big_document = os.path.join(folder, "seznam.txt"), os.path.join(folder, "dokument.xml")
    with open(big_list, "w", encoding="cp1250", newline="\r\n") as file:
        file.write("Smrk ztepilý\n" * 100000)
    with open(big_document, "w", encoding="cp1250") as file:
        file.write("<A>" + "<B>Smrk ztepilý</B>" * 60000 + "</A>")
    run_telling(screen, editor, folder, "list-beyond-limit.ryn", LIST_BEYOND_LIMIT % big_list,
                ("the list read from a file beyond the limit", "je větší než 1 MB, program ho celý nenačte"),
                ("the list after its file was refused", "SEZNAM 0"))
    run_telling(screen, editor, folder, "document-beyond-limit.ryn", DOCUMENT_BEYOND_LIMIT % big_document,
                ("the XML document read from a file beyond the limit", "je větší než 1 MB, program ho celý nenačte"))
    run_telling(screen, editor, folder, "read-limit-back.ryn", READ_LIMIT_BACK, ("the limit set back", "MEZ 1024"))
    nothing_more_told(screen, "the tools given data from elsewhere were told")


def stop_a_run(screen, editor, folder):
    """An endless script stopped by the editor's key Přerušit; then the project must still be there."""
    if not screen.windows(EDITOR):
        editor.show()
    run_from_editor(editor, script_file(folder, "endless.ryn", ENDLESS))
    told(screen, "that the endless script run from the editor starts its loop")
    screen.press(editor.window, "ctrl+F2")
    nothing_more_told(screen, "the endless script was stopped")
    run_from_editor(editor, script_file(folder, "usable.ryn", USABLE))
    check_usable(told(screen, "the count of the project's stand groups after the run stopped in the editor"))


def stop_a_program(screen, editor, folder):
    """A compiled program that loops for ever, run by a script of the editor, stopped by the editor's key
    Přerušit: its protocol tells where it stopped, the script goes no further, and the project is still there."""
    if not screen.windows(EDITOR):
        editor.show()
    endless = os.path.join(folder, "smycka.ryp")
    with open(endless, "w", encoding="cp1250") as source:
        source.write(ENDLESS_PROGRAM)
    run_from_editor(editor, script_file(folder, "endless-program.ryn", RUN_ENDLESS % endless))
    told(screen, "that the script of the endless program starts")
    protocol_window = r"^PROTOKOL \(smycka\)$"
    screen.press_until(editor.window, "ctrl+F2", lambda: screen.windows(protocol_window),
                       "Přerušit does not stop the endless compiled program")
    protocol = screen.windows(protocol_window)[0]
    said = screen.field_text(protocol)
    if "Program smycka přerušen uživatelem na řádku 4" not in said:
        fail("the protocol of the compiled program stopped by Přerušit tells %r" % said)
    screen.ask_to_close(protocol)
    screen.wait_until(lambda: protocol not in screen.windows("."), "the protocol of the stopped program stays")
    nothing_more_told(screen, "the script of the compiled program was stopped")
    run_from_editor(editor, script_file(folder, "usable-after-program.ryn", USABLE))
    check_usable(told(screen, "the count of the project's stand groups after the program stopped in the editor"))


def stop_by_escape(screen, main_window, folder):
    """An endless script run from the main program's menu, stopped by Esc in the map window, which stops every
    script that runs: the protocol must tell where it stopped, and the project must still be there."""
    path = script_file(folder, "menu-endless.ryn", ENDLESS)
    run_from_menu(screen, main_window, path)
    told(screen, "that the endless script run from the menu starts its loop")
    screen.press(main_window, "Escape")
    nothing_more_told(screen, "the endless script run from the menu was stopped by Esc")
    protocol = os.path.join(folder, "protokol.txt")
    save_protocol(screen, protocol)
    lines = open(protocol, encoding="cp1250").read().splitlines()
    stopped = [line for line in lines if "menu-endless.ryn" in line and "přerušen uživatelem" in line]
    loop = range(4, len(ENDLESS.splitlines()) + 1)
    if not stopped or not any(re.search(r"na řádku č\.%d:" % number, stopped[0]) for number in loop):
        fail("the protocol does not tell that the script stopped inside its loop: %s" % lines)
    run_from_menu(screen, main_window, script_file(folder, "menu-usable.ryn", USABLE))
    check_usable(told(screen, "the count of the project's stand groups after the run stopped by Esc"))


class EndlessAnswers:
    """A server on 127.0.0.1 whose answers announce no end: to "/slow" a byte every fifth of a second, to "/big"
    a megabyte at a time as fast as the client takes it, up to 300 MB; each for two minutes at most. To "/packed"
    it answers 20 MB of zeros packed into some 20 kB, which unpack to a thousand times what came. It keeps
    for each request what it sent, whether the client went away before the end, and whether the answer has ended."""

    def __init__(self):
        self.requests = []
        requests = self.requests

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.0"

            def answer(self):
                if self.command == "POST":
                    self.rfile.read(int(self.headers.get("Content-Length", "0")))
                if self.path.endswith("/packed"):
                    packed = zlib.compress(bytes(20 << 20), 9)
                    self.send_response(200)
                    self.send_header("Content-Type", "text/plain")
                    self.send_header("Content-Encoding", "gzip")
                    self.send_header("Content-Length", str(len(packed)))
                    self.end_headers()
                    self.wfile.write(packed)
                    requests.append({"path": self.path, "gone": False, "sent": 1, "ended": True})
                    return
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.end_headers()
                big = self.path.endswith("/big")
                request = {"path": self.path, "gone": False, "sent": 0, "ended": False}
                requests.append(request)
                deadline = time.monotonic() + 120
                sent = 0
                try:
                    while time.monotonic() < deadline and sent < 300:
                        self.wfile.write(b"x" * (1 << 20) if big else b"x")
                        self.wfile.flush()
                        request["sent"] += 1
                        if big:
                            sent += 1
                        else:
                            time.sleep(0.2)
                except OSError:
                    request["gone"] = True
                request["ended"] = True

            do_GET = do_POST = answer

            def log_message(self, *_):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def address(self, path):
        # Two slashes begin a comment of the script language, so the address is put together.
        return "Cat('http:/', '/127.0.0.1:%d%s')" % (self.server.server_address[1], path)

    def wait_for_request(self, screen, count, what):
        screen.wait_until(lambda: len(self.requests) >= count, "%s reaches no server" % what)

    def wait_for_answer(self, screen, what):
        """The last request's answer has begun to come."""
        screen.wait_until(lambda: self.requests[-1]["sent"] > 0, "%s: the server sends no answer" % what)

    def wait_until_gone(self, screen, what):
        screen.wait_until(lambda: self.requests[-1]["gone"], "%s goes on: the program still takes the answer (%s)"
                          % (what, self.requests))

    def wait_until_refused(self, screen, what, limit):
        """The last request, to "/big", broken off by the program at its limit of `limit` MB: what it took in may
        pass that only by what the system buffers on the loopback (32 MB at most here) and a little."""
        screen.wait_until(lambda: self.requests[-1]["ended"], "%s goes on: the program still takes the answer (%s)"
                          % (what, self.requests))
        request = self.requests[-1]
        if not request["gone"] or request["sent"] > limit + 40:
            fail("%s: the program took %d MB of the answer before it refused it" % (what, request["sent"]))

    def close(self):
        self.server.shutdown()
        self.server.server_close()


# A download that tells what it answers.
DOWNLOAD = "got:STRING = WGet(%s, '%s')\nInformUser(Cat('STAŽENO=', got))\n"
# What the program's options allow a script's download, in MB, and a script's request, in seconds.
DOWNLOAD_MB = 5
REQUEST_SECONDS = 10


def stop_a_download(screen, main_window, folder, answers, name, download, target, what):
    """Runs the script `download` (with the server's address and the target) from the menu and presses Esc in the
    map while the answer still comes; the download must stop and leave no file. Gives the lines of the protocol."""
    asked = len(answers.requests) + 1
    run_from_menu(screen, main_window, script_file(folder, name + ".ryn",
                                                   download % (answers.address("/slow"), target)))
    answers.wait_for_request(screen, asked, what)
    answers.wait_for_answer(screen, what)
    screen.press(main_window, "Escape")
    answers.wait_until_gone(screen, what + ", after Esc in the map")
    nothing_more_told(screen, what + " was stopped by Esc")
    if os.path.exists(target):
        fail("%s, stopped by Esc, leaves the file %s" % (what, target))
    protocol = os.path.join(folder, "protokol-%s.txt" % name)
    save_protocol(screen, protocol)
    return open(protocol, encoding="cp1250").read().splitlines()


def stop_waiting_for_answers(screen, editor, main_window, folder):
    """A WGet run from the menu and stopped by Esc in the map, and an HTTP_POST run from the editor and stopped by
    its key Přerušit, each while the answer still comes; an HTTP_POST whose answer grows past its bound; WGets past
    the size and the time of the program's options; a WGet onto a full disk."""
    answers = EndlessAnswers()
    try:
        target = os.path.join(folder, "stazeno.txt")
        what = "the download of an answer without end, run from the menu"
        lines = stop_a_download(screen, main_window, folder, answers, "menu-download", DOWNLOAD, target, what)
        told_stop = [line for line in lines if "menu-download.ryn" in line and "přerušen uživatelem" in line]
        if not [line for line in told_stop if "WGet(" in line]:
            fail("the protocol does not tell that %s stopped at its WGet: %s" % (what, lines[-5:]))

        # With its panel in "Průběh", the download itself hears the break and says so, once.
        what = "the download of an answer without end with its progress shown, run from the menu"
        lines = stop_a_download(screen, main_window, folder, answers, "menu-download-shown",
                                DOWNLOAD.replace("')", "', 'True')", 1), target, what)
        heard = [line for line in lines if line == "Stahování do souboru %s bylo přerušeno, soubor zůstal, jak byl."
                 % target]
        if len(heard) != 1:
            fail("the protocol tells %d times that %s was broken off: %s" % (len(heard), what, lines[-5:]))

        post = "CREATEELEMENT(StringListElement, L)\nL.ValuesString = 'a,b'\nanswer:STRING = L.HTTP_POST(%s)\n"
        # A post run from the menu stops at Esc as the download does, told once, by its script, at its line.
        what = "the post with an answer without end, run from the menu"
        lines = stop_a_download(screen, main_window, folder, answers, "menu-post",
                                post + "InformUser(Cat('ODPOVĚĎ ', answer))\n// %s\n", target, what)
        told_stop = [line for line in lines if "menu-post.ryn" in line and "přerušen uživatelem" in line]
        if len(told_stop) != 1 or "HTTP_POST(" not in told_stop[0]:
            fail("the protocol does not tell once that %s stopped at its HTTP_POST: %s" % (what, lines[-5:]))

        if not screen.windows(EDITOR):
            editor.show()
        what = "the post with an answer without end, run from the editor"
        editor.open(script_file(folder, "editor-post.ryn", post % answers.address("/slow") +
                                "InformUser(Cat('ODPOVĚĎ ', answer))\n"))
        asked = len(answers.requests) + 1
        screen.press_until(editor.window, "F9", lambda: len(answers.requests) >= asked, what + " reaches no server")
        answers.wait_for_answer(screen, what)
        screen.press(editor.window, "ctrl+F2")
        answers.wait_until_gone(screen, what + ", after Přerušit")
        nothing_more_told(screen, what + " was stopped by Přerušit")

        what = "the post whose answer grows past 64 MB"
        run_from_menu(screen, main_window, script_file(folder, "menu-big-post.ryn", post % answers.address("/big") +
                                                       "InformUser('ODPOVĚĎ PŘIJATA')\n"))
        box = screen.first_box(BOXES, "telling " + what)
        text = said(screen.box_text(box))
        if "je delší než 64 MB" not in text:
            fail("%s is not told as refused: %s" % (what, text))
        screen.press_closing(box, "Return", "the box telling %s stays" % what)
        answers.wait_until_refused(screen, what, 64)
        nothing_more_told(screen, what + " was refused")

        what = "the post whose packed answer unpacks to far more than came"
        run_from_menu(screen, main_window, script_file(folder, "menu-packed-post.ryn",
                                                       post % answers.address("/packed") +
                                                       "InformUser('ODPOVĚĎ PŘIJATA')\n"))
        box = screen.first_box(BOXES, "telling " + what)
        text = said(screen.box_text(box))
        if "Odpověď služby http://127.0.0.1:" not in text or "se nedá rozbalit" not in text:
            fail("%s is not told in the program's words with its address: %s" % (what, text))
        screen.press_closing(box, "Return", "the box telling %s stays" % what)
        nothing_more_told(screen, what + " was refused")

        limited = (("/big", "the download past %d MB" % DOWNLOAD_MB, "je delší než %d MB" % DOWNLOAD_MB),
                   ("/slow", "the download that still comes after %d s" % REQUEST_SECONDS,
                    "neposlala celou odpověď do %d s" % REQUEST_SECONDS))
        for path, what, told in limited:
            target = os.path.join(folder, "omezeno.txt")
            run_from_menu(screen, main_window,
                          script_file(folder, "menu-limited.ryn", DOWNLOAD % (answers.address(path), target)))
            texts = screen.boxes("telling " + what)
            if len(texts) != 2 or told not in texts[0] or "STAŽENO=0" not in texts[1]:
                fail("%s is not told as ended, or does not answer 0: %s" % (what, texts))
            if path == "/big":
                answers.wait_until_refused(screen, what, DOWNLOAD_MB)
            else:
                answers.wait_until_gone(screen, what)
            if os.path.exists(target):
                fail("%s leaves the file %s" % (what, target))

        if not OWN_MOUNTS:
            print("not checked, as the test may mount no file system of its own: a download onto a full disk")
            return
        full = fill_disk(folder, [], room=0)
        target = os.path.join(full, "velky.bin")
        what = "the download onto a full disk"
        run_from_menu(screen, main_window,
                      script_file(folder, "menu-full-disk.ryn", DOWNLOAD % (answers.address("/big"), target)))
        texts = screen.boxes("telling " + what)
        if len(texts) != 2 or "Na disku není dost místa" not in texts[0] or "STAŽENO=0" not in texts[1]:
            fail("%s is not told as not written, or does not answer 0: %s" % (what, texts))
        if os.path.exists(target):
            fail("%s leaves the file %s" % (what, target))
    finally:
        answers.close()


def check_usable(text):
    groups = re.search(r"SKUPIN (\d+)", text)
    if not groups or int(groups.group(1)) == 0:
        fail("after the stopped run the project has no stand groups: " + text.strip())


def quit_with_unsaved_change(screen, editor, main_window, program, path):
    """Konec aplikace from the menu Soubor while the script of the path has a change unsaved in the editor."""
    if not screen.windows(EDITOR):
        editor.show()
    unsaved = Editor(screen, main_window, path)
    unsaved.window = editor.window
    unsaved.type_line("// změna před koncem programu")
    caption = os.path.basename(path)
    for answer in ("Storno", "Ano"):
        what = "Konec aplikace answered by %s" % answer
        screen.xdotool("windowfocus", "--sync", main_window)
        screen.keys("alt+s", "k")
        asked = False
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline and program.poll() is None and not asked:
            for box in screen.windows(QUESTION):
                if 'Dokument "%s" byl zmenen.' % caption in screen.box_text(box):
                    screen.press_closing(box, ANSWER_KEYS[answer], "%s: the question stays after %s" % (what, answer))
                    asked = True
                else:
                    screen.confirm(box)
            time.sleep(0.1)
        if not asked:
            fail(what + ": the question about the unsaved script was not asked")
        if answer == "Storno":
            screen.at_rest()
            if program.poll() is not None or not screen.windows(r" - Ukazka$"):
                fail(what + ": the program has ended")
            unsaved.check_file_unchanged(what)
            continue

        def ended():
            for box in screen.windows(QUESTION):
                if 'Dokument "%s"' % caption in screen.box_text(box):
                    fail(what + ": the question about the unsaved script is asked again")
                screen.confirm(box)
            return program.poll() is not None
        screen.wait_until(ended, what + ": the program does not end")
        unsaved.wait_for_file(unsaved.text, what)


def main():
    folder = tempfile.mkdtemp(prefix="kib-script-editor-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    program = None
    try:
        environment = window_environment(screen, PROGRAM_FOLDER, folder)
        program_folder = os.path.join(folder, "program")
        copy_program(PROGRAM_FOLDER, SOURCE_FOLDER, program_folder)
        set_options(program_folder, ScriptDownloadMB=DOWNLOAD_MB, ScriptRequestSeconds=REQUEST_SECONDS)
        make_sample(SOURCE_FOLDER, program_folder, environment)
        # The plug-in that runs compiled programs, as the shipped program has it.
        shutil.copy(os.path.join(PROGRAM_FOLDER, "Plugin.ZRN"), program_folder)
        scripts = os.path.join(folder, "skripty")
        os.makedirs(scripts)
        path = os.path.join(scripts, os.path.basename(SHIPPED))
        shutil.copy(os.path.join(SOURCE_FOLDER, SHIPPED), path)
        original = open(path, "rb").read()

        log_path = os.path.join(folder, "program.log")
        with open(log_path, "w") as log:
            program = subprocess.Popen([os.path.join(program_folder, "KIB"),
                                        os.path.join(program_folder, "Projekty/Ukazka.ZPR")],
                                       env=environment, cwd=program_folder, stdout=log, stderr=subprocess.STDOUT)
        at_failure(lambda: print("the program's output:\n" + open(log_path, errors="replace").read()[-3000:]))
        main_window = screen.wait_for_window(r" - Ukazka$", "of the sample project")
        screen.progress_ended()

        editor = Editor(screen, main_window, path)
        editor.show()
        editor.open(path)
        editor.type_line("// první změna: žluťoučký kůň")
        save_beside_what_a_killed_save_left(editor)
        if open(path + ".bak", "rb").read() != original:
            fail("the file saved over is not kept as .bak")
        edit_and_close(editor, os.path.basename(path))
        find_and_replace(editor)
        save_over_another_programs_change(letters_into_a_plain_script(screen, editor, main_window, scripts))
        letters_of_another_code_page(editor, scripts)
        failed_save_as(editor, scripts)
        save_as_onto_an_open_script(editor, scripts)
        run_scripts(screen, editor, main_window, scripts)
        stop_waiting_for_answers(screen, editor, main_window, scripts)
        run_a_deep_program(screen, editor, scripts, program)
        run_a_long_chain(screen, editor, scripts)
        run_scripts_at_the_edges(screen, editor, scripts)
        run_tools_given_data_from_elsewhere(screen, editor, scripts)
        stop_a_program(screen, editor, scripts)
        stop_a_run(screen, editor, scripts)
        stop_by_escape(screen, main_window, scripts)
        quit_with_unsaved_change(screen, editor, main_window, program, os.path.join(scripts, "usable.ryn"))
    finally:
        end_test(screen, folder, program)
    print("the script was saved as typed, byte for byte, also one with a line of code page 1250 added, which ran "
          "as the editor showed it; a failed "
          "save as a text file was told and kept the header; a save as a script open on another page closed that "
          "page; each answer to closing the editor did what it says; "
          "whole words were replaced and nothing else; every failing script was told at its line and went no "
          "further, from the editor and from the menu; a compiled program that looped for ever stopped at Přerušit; a program nested too deep and an expression too long were "
          "told; a product beyond an integer and calls nested too deep were told, a power of ten beyond a byte "
          "rounded as written, a named pipe was refused as a script and as a copy, and functions nested deep round "
          "a line of 24 MB were read to their end; an XML document named from data that no reader reads, a text file device on a "
          "named pipe and a tool given a number beyond an integer were refused and told; a stopped script left the project usable; a download and a post "
          "that waited for an answer without end stopped at Esc and Přerušit; a post's answer past 64 MB "
          "or packed past reason, "
          "downloads past their size and time, and a download onto a full disk were told; the program asked before it ended with a change unsaved")


if __name__ == "__main__":
    main()
