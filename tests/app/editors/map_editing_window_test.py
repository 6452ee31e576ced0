#!/usr/bin/env python3
"""A planner's everyday editing in the running program, with the sample project in a window of a real X server:
lines drawn with the mouse in the task Linie and its tool "Nová linie", the project saved by the menu, and the
program closed with unsaved work both by the window manager's close and by "Konec aplikace". Each answer to
"Projekt Ukazka změněn - přejete si ho uložit ?" must do what it says: Storno keeps the program and the edit,
Ano saves the edit, Ne leaves the files as they were saved before; so must the answers to "Uložit změny linie?",
asked first when the window closes with a line under edit, and at the desktop's logout, which asks the same
while the session waits and lets the session manager end the program. SIGTERM, which can ask nothing, tells
the line under edit as lost. What the data file holds is read from its
documented form, and at the end by the program in a process of its own, from a copy of the project.

On the way, keys meant for a menu or a dialog must not reach the map: with a menu of the menu bar open the arrows
move through the menus and Escape closes them, and the map neither pans nor zooms at them nor at Delete and F5;
with a menu open halfway through a line and with the line's dialog open, Delete and the arrows leave the line
under edit and the map as they were.

Usage: map_editing_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (PATIENCE, SampleProgram, Screen, command_line, copy_program, fail,  # noqa: E402
                            menu_places)
from session_manager import SessionManager  # noqa: E402

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1200)
# The clicked vertices of each line, as fractions of the map's width and height: far enough apart that snapping
# to the map's lines and points cannot join two of them, and ending left, where the line's dialog opens to the
# right of the last vertex and leaves the map's upper part in sight.
LINES = [[(0.55, 0.60), (0.45, 0.68), (0.35, 0.60), (0.25, 0.66)],
         [(0.60, 0.80), (0.45, 0.86), (0.30, 0.78)],
         [(0.65, 0.70), (0.55, 0.76), (0.45, 0.70), (0.35, 0.78), (0.25, 0.72)]]
# The map's part of the main window: below the menu and the tool bars, above the status line.
MAP_INSET = (60, 130, 10, 50)
# Of the map, every STEP-th pixel across and down is compared.
STEP = 4
# How long the map must stay as it was after keys that should not reach it: their effect would be a posted
# message and a redraw, both quick.
STILL = 1.5

# Each line of the layer of other lines, as the program reads the saved project.
READ_LINES = """count:STRING = World.ObjectModel.DATA.Layers.LIN_SLU.Count
InformUser({'lines ' + count})
FOR line IN World.ObjectModel.DATA.Layers.LIN_SLU
  FOR shape IN line
    vertices:STRING = shape.VertexCount
    InformUser({'line ' + vertices})
  END
END
Close()
"""


class Program(SampleProgram):
    """The program in the screen's windows, with the sample project."""

    def __init__(self, screen, folder):
        super().__init__(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        self.reader = Reader(folder, self.environment)

    def start(self):
        super().start()
        left, top, width, height = self.screen.geometry(self.window)
        self.map = (left + MAP_INSET[0], top + MAP_INSET[1], width - MAP_INSET[0] - MAP_INSET[2],
                    height - MAP_INSET[1] - MAP_INSET[3])

    def at(self, fraction_x, fraction_y):
        """A point of the map, given by fractions of its width and height."""
        left, top, width, height = self.map
        return int(left + fraction_x * width), int(top + fraction_y * height)

    def map_shot(self):
        return self.screen.shot_bytes(*self.map)

    def differences(self, one, other, hidden=None):
        """How many of the compared pixels of the map differ between two shots, outside the hidden window."""
        left, top, width, height = self.map
        hidden_x, hidden_y, hidden_width, hidden_height = hidden or (0, 0, 0, 0)
        count = 0
        for y in range(0, height, STEP):
            for x in range(0, width, STEP):
                if 0 <= left + x - hidden_x < hidden_width and 0 <= top + y - hidden_y < hidden_height:
                    continue
                at = (y * width + x) * 3
                count += one[at:at + 3] != other[at:at + 3]
        return count

    def settled_map(self):
        """The map once its drawing has ended."""
        return self.screen.settled(*self.map, what="the map does not stop changing")

    def require_map_kept(self, before, what, hidden=None):
        deadline = time.monotonic() + STILL
        while time.monotonic() < deadline:
            changed = self.differences(before, self.map_shot(), hidden)
            if changed:
                fail("%s: %d sampled pixels of the map changed" % (what, changed))
            time.sleep(0.2)

    def files(self):
        """A digest of each file of the project's data: the project file, the data file and its backups."""
        digests = {}
        for name in sorted(os.listdir(self.projects)):
            if re.fullmatch(r"Ukazka\.(ZPR|zrn|ZR.*)", name):
                try:
                    with open(os.path.join(self.projects, name), "rb") as file:
                        digests[name] = hashlib.sha1(file.read()).hexdigest()
                except FileNotFoundError:  # a file that a save is replacing
                    digests[name] = None
        return digests

    def saved_lines(self):
        """The vertex counts of the lines that the saved data file holds in the layer of other lines, in the
        layer's order, read from the file's documented form."""
        try:
            return [len(line) for line in ModelFile(os.path.join(self.projects, "Ukazka.zrn")).lines("LIN_SLU")]
        except ValueError as error:
            fail("the saved data file has %s" % error)

    def opened_lines(self):
        """The same as the program reads it in a process of its own."""
        return self.reader.lines(self.projects)

    def choose_tool(self, task, tool):
        task_index, tool_index = menu_places(SOURCE_FOLDER, task, tool)
        # Úlohy stands two menus right of Nastavení, the chosen task's menu three.
        self.screen.choose_from_menu(self.window, 2, task_index)
        self.screen.choose_from_menu(self.window, 3, tool_index)

    def draw_line(self, vertices):
        """Clicks the vertices, and ends the line with the right button: its dialog opens."""
        for vertex in vertices:
            self.click_vertex(vertex)
        self.screen.click(*self.at(*vertices[-1]), button=3)
        return self.screen.wait_for_window("^Nová linie$", "of the drawn line")

    def click_vertex(self, vertex):
        """The click taken before the next: the program is at rest after it."""
        self.screen.click(*self.at(*vertex))
        self.screen.at_rest()

    def store_line(self, dialog):
        """"Ukončit linii", the dialog's default button."""
        self.screen.press_closing(dialog, "Return", "the line's dialog stays",
                                  closed=lambda: not self.screen.windows("^Nová linie$"))

    def line_question(self):
        """"Uložit změny linie?", which the line's editor asks in a window named as the tool."""
        return self.screen.first_box("^Nová linie$", "asking whether to store the line under edit")

    def menu_command(self, *keys):
        """A command of the main window's menus, by the keys that its captions underline."""
        self.screen.press(self.window, *keys)


class Reader:
    """The program of a folder of its own, that opens a copy of the project without windows and tells the
    vertex count of each line of the layer of other lines."""

    def __init__(self, folder, environment):
        self.program = os.path.join(folder, "reader")
        copy_program(PROGRAM_FOLDER, SOURCE_FOLDER, self.program)
        hook = os.path.join(self.program, "kib/AfterLoad/zz_lines.ryn")
        os.makedirs(os.path.dirname(hook), exist_ok=True)
        open(hook, "w").write(READ_LINES)
        self.options = os.path.join(folder, "reader.INI")
        options = open(os.path.join(SOURCE_FOLDER, "runtime/defaults/KIB.INI")).read()
        open(self.options, "w").write(re.sub(r"(?m)^EditorOn=.*$", "EditorOn=False", options))
        self.environment = {key: value for key, value in environment.items() if key != "DISPLAY"}
        self.environment.update(KIB_UNATTENDED="1", QT_QPA_PLATFORM="offscreen")

    def lines(self, projects):
        """The vertex counts of the lines that the project's saved files hold, in the layer's order."""
        copy = os.path.join(self.program, "Projekty")
        shutil.rmtree(copy, ignore_errors=True)
        # The lock is the running program's, not the copy's.
        shutil.copytree(projects, copy, ignore=shutil.ignore_patterns("*.lck"))
        read = subprocess.run([os.path.join(self.program, "KIB"), os.path.join(copy, "Ukazka.ZPR"), self.options],
                              env=self.environment, capture_output=True, text=True, errors="replace",
                              timeout=PATIENCE)
        count = re.search(r"^lines (\d+)$", read.stderr, re.M)
        if read.returncode != 0 or not count:
            fail("the saved project does not open: status %d\n%s" % (read.returncode, read.stderr[-2000:]))
        lines = [int(found) for found in re.findall(r"^line (\d+)$", read.stderr, re.M)]
        if len(lines) != int(count.group(1)):
            fail("the saved layer has %s lines, of which %d were read" % (count.group(1), len(lines)))
        return lines


def check_keys_in_menus(kib):
    """Arrows, Delete, F5 and Escape with a menu of the menu bar open: the menus move and close, the map stays."""
    screen = kib.screen
    # Right after the start, while the first task changes the menu bar under the open menu.
    screen.press(kib.window, "alt+n")
    screen.wait_until(screen.open_menu, "the menu Nastavení does not open")
    settings = screen.open_menu()
    screen.keys("Right")
    screen.wait_until(lambda: (screen.open_menu() or (0,))[0] > settings[0],
                      "right after the start, the Right arrow does not open the menu after Nastavení", patience=10)
    screen.keys("Escape", "Escape")
    screen.wait_until(lambda: not screen.open_menu(), "Escape does not close the menu", patience=10)

    # The map has the keys: an arrow pans it, and the comparison sees that.
    screen.click(*kib.at(0.5, 0.3))
    before = kib.settled_map()
    screen.press(kib.window, "Right")
    screen.wait_until(lambda: kib.differences(before, kib.map_shot()) > 0, "the Right arrow does not pan the map")

    before = kib.settled_map()
    tasks = screen.open_menu_of(kib.window, 2)
    screen.at_rest()
    moves = [("Right", lambda shown: shown[0] > tasks[0], "the Right arrow does not open the next menu"),
             ("Left", lambda shown: shown[:2] == tasks[:2], "the Left arrow does not open Úlohy again"),
             ("Down", lambda shown: shown == tasks, "Úlohy does not stay open at the Down arrow"),
             ("Up", lambda shown: shown == tasks, "Úlohy does not stay open at the Up arrow"),
             # Keys that no menu uses, and that are the map's outside the menus: Delete, and F5 that zooms.
             ("Delete", lambda shown: shown == tasks, "Úlohy does not stay open at Delete"),
             ("F5", lambda shown: shown == tasks, "Úlohy does not stay open at F5")]
    for key, expected, what in moves:
        screen.keys(key)
        screen.wait_until(lambda: expected(screen.open_menu() or (0, 0, 0, 0)), what, patience=10)
    screen.keys("Escape")
    screen.wait_until(lambda: not screen.open_menu(), "Escape does not close the menu", patience=10)
    kib.require_map_kept(before, "keys pressed in the menus reached the map")
    # Out of the menu bar, which Escape leaves with its title marked.
    screen.keys("Escape")


def main():
    folder = tempfile.mkdtemp(prefix="kib-mapedit-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    kib = None
    manager = SessionManager()
    try:
        kib = Program(screen, folder)
        if kib.saved_lines():
            fail("the sample project has lines of its own in the layer of other lines")
        kib.start()
        check_keys_in_menus(kib)
        kib.choose_tool("LINES", "DRAWLINE")

        # The first line. Halfway, a menu opened takes Delete and Escape; at its end, its dialog takes Delete and
        # the arrows: the line under edit keeps its vertices.
        for vertex in LINES[0][:2]:
            kib.click_vertex(vertex)
        screen.open_menu_of(kib.window, 3)
        screen.keys("Delete", "ctrl+Delete", "BackSpace", "Escape")
        screen.wait_until(lambda: not screen.open_menu(), "Escape does not close the menu", patience=10)
        dialog = kib.draw_line(LINES[0][2:])
        before = kib.settled_map()
        screen.press(dialog, "Delete", "Left", "Right", "Up", "Down", "ctrl+Delete")
        kib.require_map_kept(before, "keys pressed in the line's dialog reached the map", screen.geometry(dialog))
        kib.store_line(dialog)
        unsaved = kib.files()
        kib.menu_command("alt+s", "u")
        saved = kib.files_written(unsaved, "\"Uložit Projekt\" writes nothing")
        if kib.saved_lines() != [len(LINES[0])]:
            fail("the saved project holds lines of %s vertices, not the drawn one of %d"
                 % (kib.saved_lines(), len(LINES[0])))

        # The second line, left under edit, and the window manager's close: the editor asks first whether to keep
        # the line, and its Storno goes on with the line; then its Ano stores it, and the project's Storno keeps
        # the program and the edit.
        for vertex in LINES[1]:
            kib.click_vertex(vertex)
        screen.ask_to_close(kib.window)
        kib.answer(kib.line_question(), "alt+s")
        kib.require_running("after Storno to storing the line")
        if screen.windows("^Potvrzení$"):
            fail("after Storno to storing the line the program asks on")
        screen.ask_to_close(kib.window)
        kib.answer(kib.line_question(), "alt+a")
        asked = kib.question()
        before = kib.settled_map()
        screen.press(asked, "Delete", "Left", "Right", "Up", "Down")
        kib.require_map_kept(before, "keys pressed in the question reached the map", screen.geometry(asked))
        kib.answer(asked, "Escape")
        if screen.next_box("^Potvrzení$", quiet=0.5):
            fail("after Storno the program asks on")
        kib.require_running("after Storno")
        if kib.files() != saved:
            fail("Storno changed the saved files")

        # "Konec aplikace": Ano saves the kept line, and Ne to ending keeps the program.
        kib.menu_command("alt+s", "k")
        asked = kib.question()
        kib.answer(asked, "alt+a")
        kib.answer(kib.question([asked]), "alt+n")
        kib.idle("Ne to ending it", quiet_for=0.5)
        kib.require_running("after Ne to ending it")
        if kib.saved_lines() != [len(LINES[0]), len(LINES[1])]:
            fail("after Ano the saved project holds lines of %s vertices, not the two drawn" % kib.saved_lines())
        saved = kib.files()

        # The third line, and the window manager's close: Ne leaves the files as saved, Ano ends the program.
        kib.store_line(kib.draw_line(LINES[2]))
        screen.ask_to_close(kib.window)
        asked = kib.question()
        kib.answer(asked, "alt+n")
        kib.answer(kib.question([asked]), "alt+a")
        kib.require_ended()
        if kib.files() != saved:
            fail("Ne changed the saved files")
        if os.path.exists(os.path.join(kib.projects, "Ukazka.lck")):
            fail("the ended program leaves its project locked")

        # Opened again, the project has the two saved lines and not the third.
        if kib.opened_lines() != [len(LINES[0]), len(LINES[1])]:
            fail("opened again, the project holds lines of %s vertices" % kib.opened_lines())
        kib.environment.update(manager.environment())
        kib.start()
        kib.require_running("opening the project again")

        # The third line again, left under edit, and the desktop's logout: the line's question comes first, then
        # the project's, while the session waits; Ano to both saves the line, and the session's end ends the
        # program without another question.
        screen.wait_until(lambda: manager.clients() == 1, "the program does not join the desktop's session")
        kib.choose_tool("LINES", "DRAWLINE")
        for vertex in LINES[2]:
            kib.click_vertex(vertex)
        manager.logout()
        kib.answer(kib.line_question(), "alt+a")
        kib.answer(kib.question(), "alt+a")
        screen.wait_until(lambda: not kib.running(), "the session manager does not end the program after the "
                          "logout's questions")
        if kib.process.returncode != 0 or "told to die" not in manager.said():
            fail("at the logout the program ended with status %d, the session having heard %s" %
                 (kib.process.returncode, manager.said()))
        if kib.saved_lines() != [len(LINES[0]), len(LINES[1]), len(LINES[2])]:
            fail("Ano to both questions of the logout leaves lines of %s vertices saved" % kib.saved_lines())

        # A line under edit, and SIGTERM, as a shutdown sends it: nobody is asked, and the line is told as lost.
        kib.start()
        kib.choose_tool("LINES", "DRAWLINE")
        for vertex in LINES[0][:2]:
            kib.click_vertex(vertex)
        saved = kib.files()
        kib.process.send_signal(signal.SIGTERM)
        screen.wait_until(lambda: not kib.running(), "the program does not end at SIGTERM with a line under edit")
        told = [line for line in open(kib.log, errors="replace").read().splitlines() if line.startswith("KIB ukon")]
        wanted = "KIB ukončen signálem SIGTERM, ztraceny jsou neuložené změny linie nástroje Nová linie."
        if told[-1:] != [wanted]:
            fail("at SIGTERM with a line under edit the program says %r, not %r" % (told[-1:], wanted))
        if kib.files() != saved:
            fail("SIGTERM with a line under edit changed the saved files")
    finally:
        if kib:
            kib.stop()
        manager.close()
        screen.close()
        shutil.rmtree(folder, ignore_errors=True)
    print("the drawn lines are saved, kept and left out as each answer says, and no key reached the map")


main()
