"""The real program in windows of an X server of a test's own, driven as a planner drives it: by the pointer and
the keys, through xdotool, with the screen read back through ImageMagick's `import`.

Each wait polls, and a wait that runs out ends the test with a failure that says what did not happen."""
import contextlib
import ctypes
import glob
import hashlib
import os
import pathlib
import queue
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

from xvfb import start_xvfb

PATIENCE = 60
# How long a window is waited for in all while the program that is to show it keeps working.
BUSY_PATIENCE = 5 * PATIENCE
# When the test runner stops the test, which it tells in KIB_TEST_SECONDS: a wait that the program's work lengthens
# ends before it, so that the test fails with what it waited for, and what a failure keeps is kept.
TEST_END = time.monotonic() + float(os.environ.get("KIB_TEST_SECONDS") or "inf") - 15
# How often a search of the windows that an X error ended is made again: each takes a few milliseconds, and on a
# loaded machine twenty in a row could all meet a window that went while they walked.
SEARCHES = 100
# How long the program must show no further box once one is closed, and do nothing, for it to have said all.
QUIET = 3
BOXES = "^(Informace|Upozornění|Chyba|Potvrzení)$"
# The caption of a box that tells the user something.
INFORMATION = "^Informace$"
# The tool bar's button "Oddálit", from the main window's corner.
ZOOM_OUT = (350, 37)
# The frame round the map's page, one pixel wide.
FRAME = (184, 184, 184)
# Where the map is shown and what it then tells: its extent in the map's coordinates and its page in pixels.
# A layer of the test's own, and the project changed by it.
ADD_LAYER = """layer:TElement = World.ObjectModel.DATA.Layers.GEO.FindOrCreateElement("TDoodleMap", "%s")
World.MainTool.ProjectChanged = "True"
InformUser("ADDED")
"""
VIEW_SCRIPT = """INCLUDE("KIB\\Etc\\Editor\\Window.ryn")
view:TElement = GW.Projection
%s
GW.DoIt()
told:STRING = Cat("VIEW ", view.ModelMinX, " ", view.ModelMinY, " ", view.ModelMaxX, " ", view.ModelMaxY)
InformUser(Cat(told, " ", view.Page.Width, " ", view.Page.Height))
"""

_at_failure = []


def at_failure(action):
    """Has the action run when the test fails, before it ends: to keep the screen, or to show a log."""
    _at_failure.append(action)


def fail(message):
    print("FAIL:", message)
    for action in _at_failure:
        try:
            action()
        except Exception as error:  # what is kept at a failure must not hide the failure
            print("(at the failure: %s)" % error)
    sys.exit(1)


def number(text):
    """A number as the program tells it, with a decimal point or a decimal comma."""
    return float(text.replace(",", "."))


def said(copied):
    """The text of a box as it copies itself: between the rules below its title and above its buttons."""
    return box_parts(copied)[1]


def command_line():
    """What a window test is given: the built program's folder, the source folder, and the folder that --keep names
    or None."""
    keep = os.path.abspath(sys.argv[sys.argv.index("--keep") + 1]) if "--keep" in sys.argv else None
    return os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), keep


def run_start_script(program, script, source, environment):
    """Runs the script as the start script of the program in its folder, with nobody at it and the map editor off,
    and gives the finished process, with what it said on standard error."""
    target = os.path.join(program, "kib", os.path.basename(script))
    shutil.copy(script, target)
    options = os.path.join(program, "start-script.INI")
    with open(os.path.join(source, "runtime/defaults/KIB.INI"), encoding="utf-8-sig") as defaults:
        text = re.sub(r"^EditorOn=.*$", "EditorOn=False", defaults.read(), flags=re.M)
    with open(options, "w", encoding="utf-8") as file:
        file.write(text)
    return subprocess.run([os.path.join(program, "KIB"), target, options],
                          env={**environment, "KIB_UNATTENDED": "1", "QT_QPA_PLATFORM": "offscreen"},
                          capture_output=True, text=True, timeout=PATIENCE)


def report_rows(source):
    """The row of each script in the choice of Výpočty a sestavy: the scripts by their names, in Czech order, which
    sets the underscore before the digits."""
    names = [name for name in os.listdir(os.path.join(source, "runtime/files/kib/Sestavy")) if name.endswith(".ryn")]
    return {name: row for row, name in enumerate(sorted(names, key=lambda n: n.lower().replace("_", " ")))}


def copy_program(built, source, folder):
    """A freshly installed program folder: the built one without its libraries and without what a user leaves."""
    left_out = re.compile(r"(lib.*\.so|KIB\.INI|Root\.ini|KIBEDITOR\.ZRN|Plugin\.ZRN|KIB.*\.log|ZARNOPanel)$")
    for root, _, files in os.walk(built):
        relative = os.path.relpath(root, built)
        if relative.split(os.sep)[0] == "Projekty":
            continue
        os.makedirs(os.path.join(folder, relative), exist_ok=True)
        for name in files:
            if relative != "." or not left_out.fullmatch(name):
                shutil.copy2(os.path.join(root, name), os.path.join(folder, relative, name))
    shutil.copy(os.path.join(source, "runtime/defaults/KIB.INI"), os.path.join(folder, "KIB.INI"))
    os.makedirs(os.path.join(folder, "Projekty"), exist_ok=True)


def set_options(folder, **options):
    """Puts the options into the section Options of the program's ini file in the folder, ahead of those it has."""
    path = os.path.join(folder, "KIB.INI")
    with open(path, encoding="utf-8-sig") as file:
        text = file.read()
    lines = "".join("%s=%s\n" % option for option in options.items())
    with open(path, "w", encoding="utf-8") as file:
        file.write(text.replace("[Options]\n", "[Options]\n" + lines, 1))


def window_environment(screen, built, folder, **more):
    """The environment of the program in a window test: this one's, without what would run it unattended and
    without the desktop's session that the test may run in, on the test's X server, with the built libraries and a
    runtime folder of the test's own, and what more is given. The runtime folder is the user's alone, as Qt wants
    it, lest the program warn of it."""
    os.chmod(folder, 0o700)
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("QT_QPA_PLATFORM", "KIB_UNATTENDED", "KIB_ANSWERS", "SESSION_MANAGER")}
    environment.update(DISPLAY=screen.display, LD_LIBRARY_PATH=built, XDG_RUNTIME_DIR=folder, **more)
    return environment


def without_root_rights():
    """What runs a program before its command line as a user who may not write everywhere: root may, and a
    folder that refuses writing would not."""
    return ["setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--"] if os.geteuid() == 0 else []


def make_sample(source, program, environment, *plan):
    """Makes the sample project in the program folder by tools/make-sample, or fails the test; `plan` gives
    make-plan's arguments for a larger one. A large plan on a loaded machine takes more than PATIENCE: it is given
    as long as a window that the program works towards, BUSY_PATIENCE, and never past the test's own time."""
    made = subprocess.run([os.path.join(source, "tools/make-sample"), program, *plan], env=environment,
                          capture_output=True, text=True,
                          timeout=max(PATIENCE, min(BUSY_PATIENCE, TEST_END - time.monotonic())))
    if made.returncode != 0:
        fail("the sample project was not made: " + made.stderr)


def sample_program(screen, built, source, folder, **more):
    """A program folder "program" in the test's folder, with the sample project, and the environment to run it in
    (with more variables, if given); gives both and the path of the log that the program's output goes to, shown
    at a failure."""
    environment = window_environment(screen, built, folder, **more)
    log = os.path.join(folder, "program.log")
    at_failure(lambda: print("The program said:\n" + shown_log(log)) if os.path.exists(log) else None)
    program = os.path.join(folder, "program")
    copy_program(built, source, program)
    make_sample(source, program, environment)
    return program, environment, log


def xml_errors(path, schema=None):
    """What xmllint finds wrong in the XML file, valid against the schema or, without one, against the schema
    that the file names; nothing where it finds it valid. File and schema are given as file URIs: xmllint of
    libxml2 2.9 loads no file by a path with a space or a Czech letter, nor the schema that a file in such a
    folder names beside it."""
    validity = ["--dtdvalid", pathlib.Path(schema).as_uri()] if schema else ["--valid"]
    # xmllint quotes the faulty line in the file's own encoding.
    checked = subprocess.run(["xmllint", "--noout", *validity, pathlib.Path(path).as_uri()], capture_output=True,
                             text=True, errors="replace", timeout=PATIENCE)
    if checked.returncode == 0:
        return ""
    return checked.stderr[-2000:] or "xmllint ended with status %d" % checked.returncode


def processor_time(process):
    """The processor time that the process has used, in ticks of the clock; None once it has ended."""
    return ticks_of(process.pid)


def ticks_of(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError):
        return None
    return int(fields[11]) + int(fields[12])


def started_programs():
    """The ids of the test's runs of the program: the processes that the test started, or theirs, named as it."""
    found, parents = [], [os.getpid()]
    while parents:
        for listed in glob.glob("/proc/%d/task/*/children" % parents.pop()):
            try:
                with open(listed) as children:
                    pids = [int(child) for child in children.read().split()]
            except OSError:
                continue
            parents += pids
            for pid in pids:
                try:
                    with open("/proc/%d/comm" % pid) as name:
                        if name.read().strip() == "KIB":
                            found.append(pid)
                except OSError:
                    pass
    return found


def digest(path):
    return hashlib.sha256(open(path, "rb").read()).hexdigest()


def folder_files(folder):
    """The files of a folder and those below it, by their paths inside it, with their digests."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            files[os.path.relpath(os.path.join(root, name), folder)] = digest(os.path.join(root, name))
    return files


def project_files(program, name):
    """The project file, the data file and the plan tables of a project, with their digests. Its view and its
    thematic maps (.ZPP, .ZMP) are left out: they are written whenever the project is saved or left, saved or not."""
    projects = os.path.join(program, "Projekty")
    files = {}
    for root, _, names in os.walk(projects):
        for file_name in names:
            relative = os.path.relpath(os.path.join(root, file_name), projects)
            if relative.split(os.sep)[0] in (name + ".zrn", name + ".ZPR", name + "_DATAEX"):
                files[relative] = digest(os.path.join(root, file_name))
    return files


def changed_files(now, before):
    return sorted(name for name in set(now) | set(before) if now.get(name) != before.get(name))


def menu_places(source, task_name, tool_name):
    """Where the task stands in the menu Úlohy, and the tool in the task's menu, both given by their names in the
    editor's scripts: tasks come in the order of the scripts, a task's entries in the order of its script and then
    of the later scripts that take the task up again to add to it."""
    folder = os.path.join(source, "runtime/files/kib/Editor")
    task_index, entries = None, []
    tasks = 0
    for name in sorted(os.listdir(folder)):
        text = open(os.path.join(folder, name), encoding="utf-8-sig").read()
        starts = list(re.finditer(r'AddTask\("(\w+)"|TASKS\.ModelTools\.(\w+)', text))
        for at, task in enumerate(starts):
            if task.group(1) and task_index is None:
                task_index = tasks if task.group(1) == task_name else None
                tasks += 1
            if (task.group(1) or task.group(2)) == task_name:
                end = starts[at + 1].start() if at + 1 < len(starts) else len(text)
                entries += re.findall(r'^(?:[\w:]+ *= *)?task\.Add\w*\("(\w+)"', text[task.end():end], re.M)
    if task_index is None:
        fail("no task %s in the editor's scripts" % task_name)
    if tool_name not in entries:
        fail("the task %s has no entry %s" % (task_name, tool_name))
    return task_index, entries.index(tool_name)


class Screen:
    """With `keep`, a failure keeps what the screen shows, as "failure.png" in that folder."""

    def __init__(self, folder, width, height, keep=None):
        try:
            self.server, self.display = start_xvfb(width, height)
        except RuntimeError as error:
            fail(str(error))
        self.folder = folder
        self._holders = []
        self._watched = []
        if keep:
            at_failure(lambda: self.keep_screen(keep))

    def xdotool(self, *arguments):
        """What xdotool prints. A search walks the whole tree of windows, and a window that goes meanwhile ends it
        with an X error and nothing printed, which would pass for no window found: the search is made again."""
        for _ in range(SEARCHES):
            done = subprocess.run(["xdotool", *arguments], env={**os.environ, "DISPLAY": self.display},
                                  capture_output=True, text=True, timeout=20)
            if arguments[0] != "search" or "X Error of failed request" not in done.stderr:
                return done.stdout
        fail("xdotool %s fails with an X error again and again: %s" % (" ".join(arguments), done.stderr.strip()))

    def windows(self, pattern):
        return self.xdotool("search", "--onlyvisible", "--name", pattern).split()

    def wait_for_window(self, pattern, what, other_than=(), busy=None):
        """The first window of a title that the pattern matches. With `busy`, the program's process: the patience
        runs only while the program does nothing, so that a long computation on a loaded machine, which shows its
        result late, is waited for, up to BUSY_PATIENCE in all and never past the test's own time, while a program that
        waits for nothing fails soon."""
        now = time.monotonic()
        deadline, end = now + PATIENCE, min(now + BUSY_PATIENCE, TEST_END)
        used = processor_time(busy) if busy else None
        while time.monotonic() < deadline:
            found = [window for window in self.windows(pattern) if window not in other_than]
            if found:
                return found[0]
            time.sleep(0.1)
            if busy and (now_used := processor_time(busy)) != used:
                used = now_used
                deadline = max(deadline, min(time.monotonic() + PATIENCE, end))
        fail("no window " + what)

    def wait_until(self, check, what, patience=PATIENCE):
        if not self.comes(check, patience):
            fail(what)

    @staticmethod
    def comes(check, patience):
        """Whether the check holds within the patience, polled."""
        deadline = time.monotonic() + patience
        while time.monotonic() < deadline:
            if check():
                return True
            time.sleep(0.1)
        return False

    def geometry(self, window):
        place = self.place_of(window)
        if place is None:
            fail("the window %s is gone" % window)
        return place

    def place_of(self, window):
        """Where the window stands, or None when it has gone (a menu that closed since it was found)."""
        values = dict(line.split("=") for line in self.xdotool("getwindowgeometry", "--shell", window).split())
        if not {"X", "Y", "WIDTH", "HEIGHT"} <= values.keys():
            return None
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def keys(self, *keys):
        for key in keys:
            self.xdotool("key", key)
            time.sleep(0.05)

    def press(self, window, *keys):
        """The keys, into the window once it has the focus."""
        self.xdotool("windowfocus", "--sync", window)
        self.keys(*keys)

    def press_until(self, window, key, check, what):
        """Presses the key in the window until the check holds: a key pressed in the moment when the window takes
        the focus back from a dialog that has just closed can be lost. For keys that a second press does not
        repeat, such as one that opens a window or one that a modal box then takes."""
        self._until(lambda: self.press(window, key), check, what)

    def press_closing(self, window, key, what, closed=None):
        """The key pressed in the window until the window closes; fails with `what` where it stands on. A key pressed
        as the window takes the focus back from another that has just closed (a file dialog, a box, a menu), or as it
        comes up in that other's place, can be lost: the key is pressed again, up to three times in all, only where
        the window still stands, no window has come since the key, and the programs have done nothing for QUIET
        seconds, so that the first plainly went nowhere. The work that the key starts is waited for while the
        programs work, however long a loaded machine takes over it. With `closed`, a check that holds once what the
        key answers has gone, for a box that a program draws inside its own window."""
        if closed is None:
            def closed():
                return window not in self.windows(".")
        for _ in range(3):
            shown = set(self.windows("."))
            self.press(window, key)
            if self.before_quiet(closed, awaited="the window closed at " + key):
                return
            came = set(self.windows(".")) - shown
            if came:
                fail("%s: the key %s brought %s" % (what, key, ", ".join(
                    repr(self.xdotool("getwindowname", other).strip()) for other in sorted(came))))
        fail(what)

    def _until(self, act, check, what):
        """Acts, up to three times, until the check holds within a while of it."""
        for _ in range(3):
            act()
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                if check():
                    return
                time.sleep(0.1)
        fail(what)

    def open_menu(self):
        """Where the open menu stands, or None: the program's popups are windows named as the program."""
        for window in self.xdotool("search", "--onlyvisible", "--classname", ".").split():
            if self.xdotool("getwindowname", window).strip() == "KIB":
                place = self.place_of(window)
                if place and place[3] > 40:
                    return place
        return None

    def menu_titles(self, window):
        """The middles of the titles on the window's menu bar, left to right, and the index of Nastavení among
        them. Nastavení, opened by its key, tells where the bar is; the titles are the words on it, so that a
        title of two words counts twice: count only up to the first such title."""
        # The place that the check saw: the menu may close again before it is looked at a second time.
        seen = []

        def shown():
            seen[:] = [self.open_menu()]
            return seen[0]

        self.press_until(window, "alt+n", shown, "the menu Nastavení does not open")
        settings = seen[0]
        self.keys("Escape")
        self.wait_until(lambda: not self.open_menu(), "the menu Nastavení does not close")
        left, top, width, _ = self.geometry(window)
        bar = (top + settings[1]) // 2
        pixel = self.shot(left, bar - 6, width, 13)
        inked = [x for x in range(left, left + width) if any(sum(pixel(x, y)) < 300 for y in range(bar - 6, bar + 7))]
        # Letters stand a few pixels apart at most, titles further.
        words = runs(inked, 4)
        # A menu opens below its title, a few pixels left of the title's text.
        settings_index = min(range(len(words)), key=lambda i: abs(words[i][0] - settings[0]))
        return [((first + last) // 2, bar) for first, last in words], settings_index

    def open_menu_of(self, window, rights):
        """Clicks the menu that stands `rights` menus right of Nastavení on the menu bar, and waits until it is
        shown; where it stands."""
        titles, settings_index = self.menu_titles(window)
        if settings_index + rights >= len(titles):
            fail("the menu bar has fewer menus than expected")
        self.click(*titles[settings_index + rights])
        self.wait_until(self.open_menu, "the menu does not open")
        return self.open_menu()

    def choose_from_menu(self, window, rights, downs):
        """Chooses the entry `downs` below the top of the menu `rights` right of Nastavení, by the keys."""
        self.open_menu_of(window, rights)
        # A menu opened by the pointer has no entry chosen yet: the first Down chooses the first.
        time.sleep(0.3)
        self.keys(*["Down"] * (downs + 1), "Return")
        self.wait_until(lambda: not self.open_menu(), "the menu does not close")

    def chosen_entry(self):
        """The top and bottom rows of the entry chosen in the open menu, or None: the chosen entry is a band of rows
        across the menu in one colour other than the menu's own. A separator or the frame is a row or two high."""
        menu = self.open_menu()
        if not menu:
            return None
        left, top, width, height = menu
        pixel = self.shot(left, top, width, height)
        columns = range(left + 3, left + width - 3, 2)
        rows = []
        for y in range(top, top + height):
            colours = {}
            for x in columns:
                colours[pixel(x, y)] = colours.get(pixel(x, y), 0) + 1
            colour = max(colours, key=colours.get)
            rows.append((y, colour, colours[colour] > len(columns) * 0.6))
        counts = {}
        for _, colour, _ in rows:
            counts[colour] = counts.get(colour, 0) + 1
        background = max(counts, key=counts.get)
        bands = []
        for y, colour, across in rows:
            if not across or colour == background:
                continue
            if bands and bands[-1][1] == y - 1 and bands[-1][2] == colour:
                bands[-1][1] = y
            else:
                bands.append([y, y, colour])
        bands = [(first, last) for first, last, _ in bands if last - first >= 8]
        return bands[0] if len(bands) == 1 else None

    def menu_keys(self, *keys):
        """The keys in the open menu, each once the menu shows the entry that the last one chose: a key that comes
        before the menu is ready for it can be lost, or go to the window below."""
        for key in keys:
            before = self.chosen_entry()
            self.keys(key)
            self.wait_until(lambda: self.chosen_entry() not in (None, before),
                            "the menu's chosen entry does not move after " + key)

    def box_text(self, window):
        """The text of a message box, as the box copies it by Ctrl+C: its title, text and buttons, read back from
        the clipboard by xclip. Polls, as the box copies only once it has the focus."""
        return self.copied(window, "ctrl+c", what="the box %s gives no text" % window)

    def choose_script(self, window, menu_entry, dialog, entry):
        """An entry of a dialog of scripts that the menu Projekt of the window opens at its entry `menu_entry`, such
        as "Import dat" (0), "Export dat" (1) or "Import vrstev" (2). No box may stand open before."""
        for box in self.windows(BOXES):
            fail("before %s, the program still shows a box that came late: %r" % (dialog, said(self.box_text(box))))
        self.choose_from_menu(window, 1, menu_entry)
        chooser = self.wait_for_window("^%s$" % dialog, "of the dialog " + dialog)
        self.press(chooser, *["Down"] * entry, "Return")
        self.wait_until(lambda: chooser not in self.windows("."), "the dialog %s stays" % dialog)

    def choose_report(self, window, row):
        """Projekt > Výpočty a sestavy of the window, and the entry at that row of its choice."""
        self.progress_ended()
        # Výpočty a sestavy is the fifth entry; a menu opened by its key has its first entry chosen. The key is
        # pressed again where the window that a closed box gave the focus back to had not yet taken it.
        for _ in range(2):
            self.xdotool("windowfocus", "--sync", window)
            self.keys("alt+p")
            if self.comes(self.chosen_entry, 10):
                break
            if self.open_menu():
                self.keys("Escape")
        else:
            self.xdotool("windowfocus", "--sync", window)
            self.keys("alt+p")
            self.wait_until(self.chosen_entry, "the menu Projekt does not open with its first entry chosen")
        self.menu_keys(*["Down"] * 4)
        self.keys("Return")
        choice = self.wait_for_window("^Výpočty a sestavy$", "of the choice Výpočty a sestavy")
        self.press(choice, "Home", *["Down"] * row, "Return")
        self.wait_until(lambda: choice not in self.windows("^Výpočty a sestavy$"),
                        "the choice Výpočty a sestavy stays")

    def open_and_cancel(self, window, menu_entry, dialog, entry, pattern, what):
        """An entry of a dialog of scripts, as choose_script chooses it, and the window it opens, named by the
        pattern, closed by Escape: the program is still at the planner's service."""
        self.choose_script(window, menu_entry, dialog, entry)
        opened = self.wait_for_window(pattern, what)
        self.press_closing(opened, "Escape", "the window %s stays at Escape" % pattern)

    def choose_file(self, title, path):
        """The path typed into the file dialog of that title; gives the dialog."""
        chooser = self.wait_for_window("^%s" % re.escape(title), "to choose the file, " + title)
        self.type_into(chooser, path)
        return chooser

    def choose_folder(self, title, path):
        """The folder chosen in the program's tree of folders of that title, as a planner does it by the keys: from
        the top, each folder of the path opened by Right and its next folder found by typing its name, and OK by
        Return. A folder's subfolders are read while it opens, so each key waits until the tree has stopped
        changing, which also lets the typing of one name end before the next begins."""
        chooser = self.wait_for_window("^%s$" % re.escape(title), "to choose the folder, " + title)
        self.open_in_tree(chooser, path)
        self.press(chooser, "Return")
        self.wait_until(lambda: chooser not in self.windows("."), "the tree of folders stays after OK")

    def open_in_tree(self, chooser, path):
        """The folder found in the tree of folders that has the focus in the window, as choose_folder finds it."""
        def settled():
            # A folder that the tree shows open may be one that other programs keep changing, such as /tmp beside
            # other tests: its listing then changes on, and the keys are pressed once it has had its time.
            self.settled(*self.geometry(chooser), what=None, patience=15)
        self.press(chooser, "Home")
        for name in [part for part in path.split("/") if part]:
            settled()
            self.press(chooser, "Right")
            settled()
            self.xdotool("windowfocus", "--sync", chooser)
            self.xdotool("type", "--delay", "5", name)
        settled()

    def choose_listed_file(self, title, path):
        """The file chosen in the program's search of a file of that title, as a planner does it by the keys: Tab from
        the chosen path to the tree of folders, the file's folder found there, Tab to the list of the folder's files,
        the file's name typed there, and Vybrat by Return. The dialog takes no file's path typed as its path."""
        chooser = self.wait_for_window("^%s$" % re.escape(title), "to search the file, " + title)
        self.press(chooser, "Tab")
        self.open_in_tree(chooser, os.path.dirname(path))
        self.press(chooser, "Tab")
        self.xdotool("type", "--delay", "5", os.path.basename(path))
        self.press(chooser, "Return")
        self.wait_until(lambda: chooser not in self.windows("."), "the search of a file stays after Vybrat")

    def refuse_no_file(self, title, path):
        """The name of no file typed into the file dialog of that title: the dialog tells in a box of its own, which
        has the dialog's title and copies no text, that it finds no such file, and stays for another name, which
        Escape then declines."""
        chooser = self.wait_for_window("^%s" % re.escape(title), "to choose the file, " + title)
        self.fill(chooser, path)
        self.press(chooser, "Return")
        name = self.xdotool("getwindowname", chooser).strip()
        warning = self.wait_for_window("^%s$" % re.escape(name), "telling that there is no file " + path,
                                       other_than=[chooser])
        self.confirm(warning)
        self.wait_until(lambda: warning not in self.windows("."), "the file dialog's box stays")
        if chooser not in self.windows("."):
            fail("the file dialog does not stay for another name after the name of no file")
        self.press_closing(chooser, "Escape", "the file dialog stays at Escape")

    def watch(self, process):
        """Has the process, which shows its windows on this screen, counted as at work while it uses processor
        time, as the test's runs of the program are: the quiet that ends a wait for a next box runs only while they
        do nothing."""
        self._watched.append(process)

    def work_done(self):
        """The processor time that each watched process and each run of the program has used, by their ids."""
        pids = {process.pid for process in self._watched} | set(started_programs())
        return {pid: ticks_of(pid) for pid in pids}

    def next_box(self, pattern=BOXES, other_than=(), quiet=None):
        """The next message box, or window of a title that the pattern matches and that is none of `other_than`,
        that the program shows within `quiet` seconds (by default QUIET) of doing nothing, or None."""
        return self.before_quiet(lambda: next((window for window in self.windows(pattern)
                                               if window not in other_than), None), quiet)

    def progress_ended(self, what="the project's progress did not end"):
        """Waits until no window "Průběh" stands. Its patience runs only while the programs that the screen watches,
        and the test's runs of the program, do nothing, so that a long opening or computation on a loaded machine is
        waited for, up to BUSY_PATIENCE in all and never past the test's own time; a program whose progress stands
        while it does nothing fails with what the wait tells, and one that never comes to rest fails as well.
        A box that stands over the progress, which waits for the planner's answer, fails the wait with its text once
        the programs have done nothing for QUIET seconds."""
        while True:
            found = self.before_quiet(lambda: "ended" if not self.windows("^Průběh$") else
                                      next(iter(self.windows(BOXES)), None), quiet=PATIENCE,
                                      awaited="the end of its progress")
            if found == "ended":
                return
            if not found:
                fail(what)
            if not self.before_quiet(lambda: found not in self.windows(".") or not self.windows("^Průběh$"),
                                     awaited="the end of its progress"):
                fail("%s: the box %r stands unanswered over it" % (what, said(self.box_text(found))))

    def wait_while_working(self, check, what, awaited="what the test waits for"):
        """Waits until the check holds, as `before_quiet` waits: its patience runs only while the programs that the
        screen watches, and the test's runs of the program, do nothing, so that a file that a loaded machine writes
        late is waited for; a check that an idle program has not made hold within PATIENCE fails with `what`."""
        if not self.before_quiet(check, quiet=PATIENCE, awaited=awaited):
            fail(what)

    def before_quiet(self, look, quiet=None, working=None, awaited="a further box"):
        """What the look gives once it gives anything, looked for until the programs have done nothing for `quiet`
        seconds (by default QUIET), or None. The seconds in which a program that the screen watches works do not
        count, so that what a loaded machine shows late is waited for, up to BUSY_PATIENCE in all and never past the
        test's own time; a look at `working` that holds, such as a progress window shown, starts the quiet afresh.
        A program that has not come to rest by then, as one stuck in a loop, fails the test rather than be taken to
        have said all."""
        quiet = QUIET if quiet is None else quiet
        started = last = time.monotonic()
        end = min(last + BUSY_PATIENCE, TEST_END)
        waited = 0.0
        used = self.work_done()
        while True:
            found = look()
            if found:
                return found
            if waited >= quiet:
                return None
            if time.monotonic() >= end:
                fail("the program works on for %d seconds without showing %s or coming to rest"
                     % (round(time.monotonic() - started), awaited))
            time.sleep(0.1)
            now, now_used = time.monotonic(), self.work_done()
            if working and working():
                waited = 0.0
            elif now_used == used:
                waited += now - last
            last, used = now, now_used

    def at_rest(self, quiet=1.0):
        """Waits until the programs that the screen watches, and the test's runs of the program, have done nothing
        for `quiet` seconds: what they were given to do, which shows nothing of its own when done, is done, or they
        wait for something outside. A program that works on past the patience fails the test."""
        self.before_quiet(lambda: None, quiet=quiet)

    def first_box(self, pattern, what, other_than=()):
        """The first window of a title that the pattern matches, and that is none of `other_than`, awaited while the
        programs work: the patience runs only while they do nothing, so that a box that a loaded machine shows late
        is waited for."""
        box = self.before_quiet(lambda: next((window for window in self.windows(pattern)
                                              if window not in other_than), None), quiet=PATIENCE,
                                awaited="a window " + what)
        if not box:
            fail("no window " + what)
        return box

    def boxes(self, what):
        """The texts of the message boxes that the program shows in turn, each closed by its default button, until
        it shows none while it does nothing for a while; there must be one. Each box is closed by
        `press_closing`, so that a Return lost as the box takes the focus from one that has just closed is pressed
        again, and never into the box that follows."""
        texts = []
        while True:
            box = self.first_box(BOXES, what) if not texts else self.next_box()
            if not box:
                return texts
            texts.append(said(self.box_text(box)))
            self.press_closing(box, "Return", "the box stays after its answer")

    def field_text(self, window):
        """The whole text of the field that has the focus in the window, as it copies it by Ctrl+A and Ctrl+C."""
        return self.copied(window, "ctrl+a", "ctrl+c", what="the field of the window %s gives no text" % window)

    def copied(self, window, *keys, what):
        """What the window puts on the clipboard at the keys, pressed until it does. The window has copied once the
        clipboard has left our holder: whatever the window copied, even a text that is the holder's own, such as
        one pasted from it, is then read from the window."""
        holder = self.put_on_clipboard("(nothing copied)")

        def copied():
            self.xdotool("windowfocus", "--sync", window)
            for key in keys:
                self.xdotool("key", key)
            return self.comes(lambda: not holder.holds(), 1)
        self.wait_until(copied, what)
        return self.clipboard()

    def _xclip(self):
        return ["xclip", "-selection", "clipboard", "-display", self.display]

    def put_on_clipboard(self, text):
        """The text on the clipboard, held by an xclip of ours until another client takes the clipboard; the holder,
        once the clipboard gives the text. Unlike an xclip that goes to the background, which only there tells the
        X server that it holds the clipboard, and late on a busy machine, this one tells how often it has given the
        text and when it has lost the clipboard."""
        holder = _ClipboardHolder(self._xclip(), text)
        self._holders.append(holder)
        # The holder has the clipboard once it has answered our reading: until then another holder of the same text
        # may answer. Its count then holds all our readings, which a later paste is told apart from.
        def taken():
            before = holder.given()
            return self.clipboard() == text and self.comes(lambda: holder.given() > before, 1)
        self.wait_until(taken, "the clipboard does not take the text %r" % text)
        # The earlier holders have lost the clipboard to it.
        for old in self._holders[:-1]:
            old.end()
        self._holders = [holder]
        return holder

    def clipboard(self):
        return subprocess.run(self._xclip() + ["-o"], capture_output=True, timeout=20).stdout.decode("utf-8", "replace")

    def paste(self, window, text):
        """The text into the window by the clipboard and Ctrl+V, as a planner pastes it. Unlike typing, this loses
        no letter that the keyboard does not have: xdotool types such a letter by a key that it maps for the moment,
        and a program that reads the key after the map has changed back gets nothing.

        Returns once the window has asked the clipboard for the text: a busy program takes the key late, and would
        otherwise paste what the clipboard holds by then, or paste at a later key as well."""
        holder = self.put_on_clipboard(text)
        given = holder.given()
        self.press(window, "ctrl+v")
        self.wait_until(lambda: holder.given() > given, "the window %s does not ask for the text %r to paste it"
                        % (window, text))

    def fill(self, window, text, replace_all=False):
        """The text into the field that has the focus in the window, in place of what is chosen there (with
        `replace_all`, of all it holds), until the field holds it whole."""
        for attempt in range(3):
            self.xdotool("windowfocus", "--sync", window)
            if attempt or replace_all:
                self.keys("ctrl+a")
            if text.isascii():
                self.xdotool("type", "--delay", "5", text)
            else:
                self.paste(window, text)
            if self.field_text(window) == text:
                return
        fail("the window %s does not take the text %r" % (window, text))

    def type_into(self, window, text):
        """The text into the field that has the focus in the window, in place of what is chosen there, and Return
        once the field holds it whole."""
        self.fill(window, text)
        # A file dialog offers to complete a name that is there in a popup, once it has read the folder, and a
        # Return while the popup is shown only closes it: Return again until the window goes or shows another.
        before = set(self.windows(".")) - {window}

        def taken():
            shown = set(self.windows("."))
            return window not in shown or any(self.xdotool("getwindowname", other).strip() != "KIB"
                                              for other in shown - before - {window})
        for _ in range(3):
            self.xdotool("windowfocus", "--sync", window)
            self.xdotool("key", "Return")
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                if taken():
                    return
                time.sleep(0.1)
        fail("the window %s does not take the text %r at Return" % (window, text))

    def confirm(self, window):
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", "Return")

    def point(self, x, y):
        """The pointer moved there, without a click."""
        # Not "mousemove --sync": it waits for a move, and a pointer that is already there never moves.
        self.xdotool("mousemove", str(x), str(y))
        self.wait_until(lambda: self.pointer() == (x, y), "the pointer does not move to %d, %d" % (x, y))

    def click(self, x, y, button=1):
        self.point(x, y)
        self.xdotool("click", str(button))

    def drag(self, x, y, to_x, to_y, steps=4):
        """The left button pressed at the point, moved in steps to the other point and let go there."""
        self.xdotool("mousemove", str(x), str(y))
        self.wait_until(lambda: self.pointer() == (x, y), "the pointer does not move to %d, %d" % (x, y))
        self.xdotool("mousedown", "1")
        for step in range(1, steps + 1):
            self.xdotool("mousemove", str(x + (to_x - x) * step // steps), str(y + (to_y - y) * step // steps))
            time.sleep(0.1)
        self.wait_until(lambda: self.pointer() == (to_x, to_y), "the pointer does not move to %d, %d" % (to_x, to_y))
        self.xdotool("mouseup", "1")

    def drop(self, built, urls, x, y):
        """The addresses (percent-encoded, as a file manager puts them; "--move" first proposes a move) dragged
        from a window of the test's program drag_files at the screen's corner and dropped at the point, as a
        planner drops files from a file manager; what the window there did with them: "copy", "move", "link" or
        "ignore"."""
        program = os.path.join(built, os.pardir, "tests", "drag_files")
        source = subprocess.Popen([program, *urls], env={**os.environ, "DISPLAY": self.display},
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            self.wait_until(lambda: self.windows("^drag_files$"), "the window of drag_files does not come")
            self.drag(30, 30, x, y, steps=8)
            return source.communicate(timeout=PATIENCE)[0].strip()
        finally:
            if source.poll() is None:
                source.kill()
                source.wait()

    def click_until(self, x, y, check, what, button=1):
        """Clicks there until the check holds: the first click into a window that has just started can be lost,
        as a key can (press_until). For clicks that a second one does not repeat, such as one that opens a menu."""
        self._until(lambda: self.click(x, y, button), check, what)

    def click_until_changed(self, x, y, region, what):
        """Clicks at the point until the part of the screen (left, top, width, height) changes: the first click can
        only bring the window forward."""
        before = self.settled(*region, what="the screen does not stop changing before " + what)
        self._until(lambda: self.click(x, y), lambda: self.shot_bytes(*region) != before,
                    "the screen does not change at " + what)

    def pointer(self):
        values = dict(line.split("=") for line in self.xdotool("getmouselocation", "--shell").split())
        return int(values["X"]), int(values["Y"])

    def shot(self, left, top, width, height):
        """The pixels of a part of the screen, as a function of screen points."""
        data = self.shot_bytes(left, top, width, height)

        def pixel(x, y):
            at = ((y - top) * width + (x - left)) * 3
            return tuple(data[at:at + 3])
        return pixel

    def settled(self, left, top, width, height, what, patience=PATIENCE):
        """The bytes of a part of the screen once what it shows has stopped changing: two shots in a row alike.
        Without what, a part that goes on changing past the patience is taken as it is then."""
        shots = [self.shot_bytes(left, top, width, height)]

        def alike():
            time.sleep(0.3)
            shots.append(self.shot_bytes(left, top, width, height))
            return shots[-1] == shots[-2]
        if what is None:
            deadline = time.monotonic() + patience
            while time.monotonic() < deadline and not alike():
                pass
        else:
            self.wait_until(alike, what, patience)
        return shots[-1]

    def shot_bytes(self, left, top, width, height):
        path = os.path.join(self.folder, "shot.rgb")
        subprocess.run(["import", "-window", "root", "-display", self.display, "-crop",
                        "%dx%d+%d+%d" % (width, height, left, top), "-depth", "8", "rgb:" + path], check=True,
                       timeout=30)
        return open(path, "rb").read()

    def keep_screen(self, folder):
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["import", "-window", "root", "-display", self.display, os.path.join(folder, "failure.png")],
                       timeout=30)

    def ask_to_close(self, window):
        """What the window manager's close button sends: the window is asked to close, and decides itself."""
        ask_window_to_close(self.display, int(window))

    def close(self):
        """Ends the server, which then takes its lock and socket files away, and the clipboard's holders."""
        for holder in self._holders:
            holder.end()
        self.server.terminate()
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()


class _ClipboardHolder:
    """An xclip in the foreground that holds the clipboard with a text. It prints a line at each request of the text
    that it has answered (not at a request of the kinds of text that it offers), and ends when another client takes
    the clipboard."""

    ANSWERED = b"Waiting for selection request number"

    def __init__(self, xclip, text):
        self.process = subprocess.Popen(xclip + ["-i", "-quiet"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        self.process.stdin.write(text.encode("utf-8"))
        self.process.stdin.close()
        os.set_blocking(self.process.stderr.fileno(), False)
        self.told = b""

    def given(self):
        """How many requests of the text it has answered."""
        while True:
            chunk = self.process.stderr.read()
            if not chunk:
                break
            self.told += chunk
        return max(0, self.told.count(self.ANSWERED) - 1)

    def holds(self):
        return self.process.poll() is None

    def end(self):
        if self.holds():
            self.process.kill()
        self.process.wait()
        self.process.stderr.close()


def bounds(pixel, box, wanted):
    """The smallest and largest x and y of the box's pixels for which `wanted` holds, or None."""
    left, top, width, height = box
    xs, ys = [], []
    for y in range(top, top + height):
        for x in range(left, left + width):
            if wanted(pixel(x, y)):
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def runs(positions, gap):
    """The rising positions grouped into runs, as [first, last] pairs: a position at most `gap` past the last one
    of a run belongs to it."""
    found = []
    for at in positions:
        if found and at - found[-1][1] <= gap:
            found[-1][1] = at
        else:
            found.append([at, at])
    return found


def box_parts(copied):
    """A box's title and text out of what it copied: rules of dashes around the title, the text and the buttons."""
    parts = [part.strip("\n") for part in re.split(r"^-{5,}$", copied, flags=re.M)]
    parts = [part for part in parts if part]
    if len(parts) < 3:
        fail("a box copied %r" % copied)
    return parts[0], "\n".join(parts[1:-1])


def closed_port():
    """An address on 127.0.0.1, with its port, where nothing listens."""
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return "127.0.0.1:%d" % port


def fst_data(fields, rows, count=None):
    """A data file of the exchange standard: separators, field count, names, record count, records."""
    lines = [";", ",", str(len(fields)), *fields, str(len(rows) if count is None else count)]
    lines += [";".join(row) for row in rows]
    return "".join(line + "\r\n" for line in lines).encode("cp1250")


def png(width, height, colour_at, palette=False):
    """A PNG picture of 8-bit RGB whose pixel x, y has the colour colour_at(x, y); with `palette`, of a palette of
    those colours."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    if palette:
        colours = sorted({colour_at(x, y) for x in range(width) for y in range(height)})
        raw = b"".join(b"\0" + bytes(colours.index(colour_at(x, y)) for x in range(width)) for y in range(height))
        kind, table = 3, chunk(b"PLTE", b"".join(bytes(colour) for colour in colours))
    else:
        raw = b"".join(b"\0" + bytes(v for x in range(width) for v in colour_at(x, y)) for y in range(height))
        kind, table = 2, b""
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, kind, 0, 0, 0)) + table +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def geotiff(folder, name, raster, colour_at):
    """A GeoTIFF in S-JTSK over the rectangle (west, south, east, north), made by gdal_translate from a picture of
    40 × 30 pixels whose pixel x, y has the colour colour_at(x, y)."""
    source = os.path.join(folder, name + ".png")
    with open(source, "wb") as file:
        file.write(png(40, 30, colour_at))
    west, south, east, north = raster
    target = os.path.join(folder, name + ".tif")
    subprocess.run(["gdal_translate", "-q", "-of", "GTiff", "-a_srs", "EPSG:5514", "-a_ullr", str(west), str(north),
                    str(east), str(south), source, target], check=True, timeout=60)
    return target


def protocol_buttons(screen, window):
    """The centres of the icons of the protocol window's tool bars, left to right: runs of columns that differ
    from the bars' background, the commonest colour of the band below the window's top."""
    left, top, width, _ = screen.geometry(window)
    pixel = screen.shot(left, top, width, 40)
    rows = range(top + 4, top + 36)
    colours = {}
    for x in range(left, left + width):
        for y in rows:
            colours[pixel(x, y)] = colours.get(pixel(x, y), 0) + 1
    background = max(colours, key=colours.get)

    def inked(x):
        return any(sum(abs(a - b) for a, b in zip(pixel(x, y), background)) > 100 for y in rows)
    icons = runs(list(filter(inked, range(left, left + width))), 3)
    return [((a + b) // 2, top + 20) for a, b in icons if b - a >= 8]


def dialog_buttons(screen, window):
    """The middles of the push buttons along the bottom of a dialog, left to right. The rows of their top and bottom
    edges are those of the dialog's lower part with the most long runs of dark pixels, and each run is a button; a
    disabled button has its edges too."""
    left, top, width, height = screen.geometry(window)
    band = min(height, 60)
    pixel = screen.shot(left, top + height - band, width, band)

    def edges(y):
        found = runs([x for x in range(left, left + width) if sum(pixel(x, y)) < 600], 1)
        return [(first, last) for first, last in found if last - first >= 20]
    rows = {y: edges(y) for y in range(top + height - band, top + height)}
    most = max(len(found) for found in rows.values())
    if not most:
        return []
    edge_rows = [y for y, found in rows.items() if len(found) == most]
    return [((first + last) // 2, (edge_rows[0] + edge_rows[-1]) // 2) for first, last in rows[edge_rows[0]]]


def press_button(screen, window, index, count):
    """Clicks the button at the index among the dialog's buttons, of which there must be `count`."""
    buttons = []
    screen.wait_until(lambda: len(buttons.__setitem__(slice(None), dialog_buttons(screen, window)) or buttons) ==
                      count, "the dialog %s does not show its %d buttons" % (window, count))
    screen.click(*buttons[index])


def told(screen, what):
    """The text of the box that tells the user something, awaited while the programs work, which is then confirmed
    by `Screen.press_closing`."""
    box = screen.first_box(INFORMATION, "telling " + what)
    text = screen.box_text(box)
    screen.press_closing(box, "Return", "the box telling %s stays" % what)
    return text


def drag_until_a_dialog(screen, start, towards):
    """A drag from the point towards the other that a dialog cuts short: the window to choose a script, opened by
    Ctrl+X on the way, takes the release of the button and is left by Escape; the pointer then moves on, without
    the button, over the map."""
    screen.point(*start)
    screen.xdotool("mousedown", "1")
    for step in range(1, 5):
        screen.xdotool("mousemove", str(start[0] + (towards[0] - start[0]) * step // 4),
                       str(start[1] + (towards[1] - start[1]) * step // 4))
        time.sleep(0.1)
    screen.keys("ctrl+x")
    chooser = screen.wait_for_window("^Vyberte skript pro Spuštění$", "to choose a script in the middle of a drag")
    screen.xdotool("mouseup", "1")
    screen.press(chooser, "Escape")
    screen.wait_until(lambda: not screen.windows("^Vyberte skript pro Spuštění$"),
                      "the window to choose a script stays at Escape")
    screen.point(towards[0] + 7, towards[1] + 7)
    screen.point(towards[0] + 9, towards[1] + 9)


def run_from_menu(screen, main_window, path):
    """Zobrazení, RYN v tichém módu, by its key: the script chosen runs without the editor."""
    screen.press_until(main_window, "ctrl+x", lambda: screen.windows("^Vyberte skript pro Spuštění$"),
                       "no window to choose the script to run after Ctrl+X")
    dialog = screen.windows("^Vyberte skript pro Spuštění$")[0]
    screen.type_into(dialog, path)


def save_protocol(screen, path):
    """Saves the text of the protocol window by its button "Uložit" into the file, and gives the path. The file
    is in Windows-1250."""
    protocol = screen.wait_for_window("^Protokol$", "of the protocol")
    buttons = []
    screen.wait_until(lambda: len(buttons.__setitem__(slice(None), protocol_buttons(screen, protocol)) or
                                  buttons) >= 2, "the protocol window shows no buttons")
    screen.click(*buttons[1])
    screen.type_into(screen.wait_for_window("^Uložení protokolu do souboru$", "to save the protocol"), path)
    screen.wait_until(lambda: os.path.exists(path) and not screen.windows("^Uložení protokolu do souboru$"),
                      "the protocol is not saved")
    return path


def check_runs(path):
    """Each check's runs, in order, as the protocol of the checks tells them: the errors listed, as points (an error
    of an element without a shape, told without a place, as its text and None), and the counts of errors and of
    accepted ones that end the run."""
    runs, listed = {}, {}
    # A protocol saved as text is in Windows-1250.
    for line in open(path, encoding="cp1250").read().splitlines():
        # The coordinates of the map are negative, and their decimal separator is a comma.
        error = re.fullmatch(r"(.+?): .*\[(-[\d,]+),(-[\d,]+)\]", line)
        shapeless = re.fullmatch(r"(.+?): (.*) \(bez tvaru\)", line)
        count = re.fullmatch(r"(.+?): chyb (\d+)(?:, přijatých (\d+))?", line)
        if count:
            title = count.group(1)
            runs.setdefault(title, []).append((listed.pop(title, []), int(count.group(2)), int(count.group(3) or 0)))
        elif error:
            listed.setdefault(error.group(1), []).append((number(error.group(2)), number(error.group(3))))
        elif shapeless:
            listed.setdefault(shapeless.group(1), []).append((shapeless.group(2), None))
    return runs


def red_marks(screen, window):
    """How many pixels of the window are the red of the checks' error marks: the map's own colours are paler."""
    data = screen.shot_bytes(*screen.geometry(window))
    return sum(1 for at in range(0, len(data), 3) if data[at] > 200 and data[at + 1] < 50 and data[at + 2] < 50)


# The first line of a report of the sanitizers' build: a leak, a fault of memory or undefined behaviour, each of
# which ends the program with status 1, as a script that fails ends it.
SANITIZER_REPORT = re.compile(r"^(==\d+==ERROR: \w+Sanitizer|.*:\d+:\d+: runtime error: )")
# How many lines of what the program said a failure shows from the head of a sanitizer's report, where its first
# leak or fault stands, and from the end.
REPORT_HEAD, OUTPUT_TAIL = 40, 30
# How many characters of a program's log a failure shows from its end.
LOG_TAIL = 3000


def sanitizer_report(lines):
    """The index of the line where the first report of the sanitizers begins, or None."""
    return next((at for at, line in enumerate(lines) if SANITIZER_REPORT.search(line)), None)


def shown_output(lines):
    """What a failure shows of the lines that the program said: the head of the sanitizers' first report, if any,
    and the last lines."""
    tail = max(len(lines) - OUTPUT_TAIL, 0)
    report = sanitizer_report(lines)
    if report is None or report >= tail:
        return "\n".join(lines[tail:])
    head = lines[report:min(report + REPORT_HEAD, tail)]
    gap = ["[...]"] if report + REPORT_HEAD < tail else []
    return "\n".join(head + gap + lines[tail:])


def shown_log(path):
    """What a failure shows of a program's log: the head of the sanitizers' first report, if any, and its end."""
    with open(path, errors="replace") as log:
        text = log.read()
    tail = text[-LOG_TAIL:]
    lines = text[:-LOG_TAIL].splitlines()
    report = sanitizer_report(lines)
    if report is None:
        return tail
    return "\n".join(lines[report:report + REPORT_HEAD] + ["[...]", tail])


class ScriptRun:
    """A run of the program in its folder with a start script, the options of run.INI there, and nobody at it,
    whose output lines are read as they come. Every run is kept in `started`, so that however the test ends, by a
    failure or a time-out, `stop_all` leaves none running."""
    started = []

    def __init__(self, program, environment, name, script, before=()):
        path = os.path.join(program, "kib", name + ".ryn")
        with open(path, "w", encoding="utf-8") as file:
            file.write(script)
        self.name, self.lines, self.said = name, queue.Queue(), []
        self.process = subprocess.Popen([*before, os.path.join(program, "KIB"), path, os.path.join(program, "run.INI")],
                                        env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        text=True)
        ScriptRun.started.append(self)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def wait_for(self, pattern):
        """The first line that matches, of those that come next; a failure if it does not come in time."""
        end = time.monotonic() + PATIENCE
        while time.monotonic() < end:
            try:
                line = self.lines.get(timeout=end - time.monotonic())
            except queue.Empty:
                break
            if line is None:
                break
            self.said.append(line)
            if re.search(pattern, line):
                return line
        self.process.kill()
        fail(f"{self.name} did not say /{pattern}/; it said:\n" + shown_output(self.said))

    def ended(self, failure=None):
        """All that the program said, once it has ended: with status 0, or, where the script is to fail, with
        status 1 after a line that matches `failure`, the error that the script is to end with. A leak, a fault of
        memory or undefined behaviour, which the sanitizers' build reports and ends with status 1 too, fails the
        test either way, and so does any other status."""
        try:
            self.process.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail(f"{self.name} did not end")
        while (line := self.lines.get()) is not None:
            self.said.append(line)
        status = self.process.returncode
        if sanitizer_report(self.said) is not None:
            fail(f"{self.name} ended with a report of the sanitizers, status {status}; it said:\n" +
                 shown_output(self.said))
        if status != (0 if failure is None else 1):
            fail(f"{self.name} ended with status {status}; it said:\n" + shown_output(self.said))
        if failure is not None and not any(re.search(failure, line) for line in self.said):
            fail(f"{self.name} ended with status 1, but did not say /{failure}/; it said:\n" +
                 shown_output(self.said))
        return "\n".join(self.said)

    @classmethod
    def stop_all(cls):
        """Kills each run that has not ended."""
        for run in cls.started:
            if run.process.poll() is None:
                run.process.kill()
            run.process.wait()
        cls.started.clear()


class SampleProgram:
    """The program of a folder of the test's own, with the sample project, in the screen's windows; what it says
    goes to a log that a failure shows. A test's own kind adds `files()`, the digests of the files that it
    watches, for `files_written`."""

    def __init__(self, screen, folder, built, source, **more):
        self.screen, self.folder, self.source = screen, folder, source
        self.program, self.environment, self.log = sample_program(screen, built, source, folder, **more)
        self.projects = os.path.join(self.program, "Projekty")
        self.process = None

    @classmethod
    def of_folder(cls, screen, folder, name, built, source):
        """The program with a copy of the sample project in a folder `name` of its own in the test's folder."""
        os.makedirs(os.path.join(folder, name))
        return cls(screen, os.path.join(folder, name), built, source)

    def start(self, before=(), told=None):
        """Starts the program on the sample project, by the command `before` if one is given. With `told`, a list,
        the boxes that the start shows before the project's window are confirmed, and their texts added to it."""
        with open(self.log, "a") as log:
            self.process = subprocess.Popen([*before, os.path.join(self.program, "KIB"),
                                             os.path.join(self.projects, "Ukazka.ZPR")],
                                            env=self.environment, cwd=self.folder, stdout=log, stderr=log)
        self.screen.watch(self.process)
        if told is not None:
            self.tell_opening(told)
        self.window = self.screen.wait_for_window(r" - Ukazka$", "of the sample project")
        self.screen.progress_ended()

    def tell_opening(self, told, caption=r" - Ukazka$", others=(), answer=None):
        """The boxes that the opening of a project shows, each confirmed (a question by `answer`, if one is given),
        their texts added to `told`, until a window of the caption that is none of `others` stands. The opening's
        boxes, such as the lock taken back, come while its progress stands, after the window has taken the
        project's name: the opening has shown them all only once the progress has ended, and one more that comes
        after it is told as well."""
        def tell(box):
            told.append(said(self.screen.box_text(box)))
            self.screen.press_closing(box, answer if answer and "?" in told[-1] else "Return",
                                      "the box stays after its answer")

        def shown():
            for box in self.screen.windows(BOXES):
                tell(box)
            return set(self.screen.windows(caption)) - set(others) and not self.screen.windows("^Průběh$")
        if not self.screen.before_quiet(shown, quiet=PATIENCE, awaited="the project's window opened"):
            fail("no window of the sample project, or its opening's progress did not end")
        while box := self.screen.next_box():
            tell(box)

    def add_layer(self, name):
        """A layer of the test's own, by the name, added to the open project by a script run from the menu: the
        project is changed."""
        path = os.path.join(self.folder, "layer.ryn")
        open(path, "w", encoding="utf-8-sig").write(ADD_LAYER % name)
        run_from_menu(self.screen, self.window, path)
        if self.told("the layer added") != ["ADDED"]:
            fail("the script adding %s tells otherwise" % name)

    def plant(self, script):
        """Runs the script in the program's folder before the program is started, as its start script: it changes
        the copy of the sample project."""
        planted = run_start_script(self.program, script, self.source, self.environment)
        if planted.returncode != 0:
            fail("%s did not run: %s" % (os.path.basename(script), planted.stderr))

    def running(self):
        return self.process.poll() is None

    def require_running(self, when):
        if not self.running():
            fail("the program ended %s, with status %d" % (when, self.process.returncode))

    def require_ended(self):
        self.screen.wait_until(lambda: not self.running(), "the program does not end")
        if self.process.returncode != 0:
            fail("the program ended with status %d" % self.process.returncode)

    def processor_time(self):
        return processor_time(self.process)

    def idle(self, what, quiet_for=1.0):
        """Waits until the program uses no processor time for a while: the command that it was given, whose end
        shows nothing of its own, has ended. Its progress windows come and go between its steps, and a key
        pressed meanwhile can reach a menu that one of them closes, or be dropped while a step takes no input."""
        def settled():
            used = self.processor_time()
            deadline = time.monotonic() + quiet_for
            while time.monotonic() < deadline:
                time.sleep(0.1)
                if self.processor_time() != used:
                    return False
            return True
        self.require_running("after " + what)
        self.screen.wait_until(settled, "the program is still busy after " + what)

    def quiet(self, what):
        """Nothing told, and the program running."""
        box = self.screen.next_box()
        if box:
            fail("%s tells %r" % (what, said(self.screen.box_text(box))))
        self.require_running("after " + what)

    def usable(self, what):
        """A menu opens and closes: the program still takes commands."""
        self.screen.open_menu_of(self.window, 1)
        self.screen.keys("Escape")
        self.screen.wait_until(lambda: not self.screen.open_menu(), "after %s, the menu Projekt does not close" % what)
        self.require_running("after " + what)

    def stop(self):
        if self.process and self.running():
            self.process.kill()
            self.process.wait()

    def show_log(self):
        if os.path.exists(self.log):
            print("The program said:\n" + shown_log(self.log))

    def zoom_out(self, box):
        """"Oddálit", clicked until the map in the box of the screen changes: the first click can only bring the
        window forward."""
        left, top, _, _ = self.screen.geometry(self.window)
        self.screen.click_until_changed(left + ZOOM_OUT[0], top + ZOOM_OUT[1], box, "\"Oddálit\"")

    def show(self, settings, early=False):
        """Runs a script that sets the view by the given lines and tells what is in sight; finds the map's page on
        the screen. Early, a view that is not there yet is no failure."""
        path = os.path.join(self.folder, "view.ryn")
        with open(path, "w", encoding="utf-8") as script:
            script.write(VIEW_SCRIPT % settings)
        run_from_menu(self.screen, self.window, path)
        text = told(self.screen, "what the map shows")
        found = re.search(r"VIEW (\S+) (\S+) (\S+) (\S+) (\d+) (\d+)", text)
        if not found and early:
            return False
        if not found:
            fail("the view's script tells %r" % text)
        self.view = [number(found.group(i)) for i in range(1, 5)]
        self.page = int(found.group(5)), int(found.group(6))
        # Early, the window may still be laying out its bars, and the page change its size.
        if not self.find_page() and not early:
            fail("no frame of the map's page of %d × %d pixels on the screen" % self.page)
        return self.origin is not None

    def wait_for_view(self):
        """Waits until `show` tells the project's view: it comes once the window has shown the map whole, and until
        then there is none, or one at nought."""
        self.screen.wait_until(lambda: self.show("", early=True) and self.view[0] != 0, "the map is not shown")

    def look_at(self, x, y, scale):
        """The map shown with the place of the map in the middle, at the scale."""
        self.show('view.Center_X = "%r"\nview.Center_Y = "%r"\nview.Scale = "%d"' % (x, y, scale))
        if not (self.view[0] < x < self.view[2] and self.view[1] < y < self.view[3]):
            fail("the map shows %s, not the place %s, %s" % (self.view, x, y))

    def find_page(self):
        """The screen's pixel of the page's first pixel: inside its frame, which stands a page's height apart in a
        column near the window's right edge, and a page's width apart in a row through the middle."""
        left, top, width, height = self.screen.geometry(self.window)
        column = left + width - 4
        pixel = self.screen.shot(column, top, 1, height)
        rows = [y for y in range(top, top + height) if pixel(column, y) == FRAME]
        frame_top = next((y for y in rows if y + self.page[1] + 1 in rows), None)
        row = top + height // 2
        pixel = self.screen.shot(left, row, width, 1)
        columns = [x for x in range(left, left + width) if pixel(x, row) == FRAME]
        frame_left = next((x for x in columns if x + self.page[0] + 1 in columns), None)
        found = frame_top is not None and frame_left is not None
        self.origin = (frame_left + 1, frame_top + 1) if found else None
        return found

    def metres(self):
        """How much of the map a pixel takes."""
        return (self.view[2] - self.view[0]) / self.page[0]

    def at(self, x, y):
        """The screen's pixel that shows the place of the map."""
        size = self.metres()
        return (self.origin[0] + int((x - self.view[0]) / size), self.origin[1] + int((self.view[3] - y) / size))

    def place(self, pixel):
        """The place of the map in the middle of the screen's pixel."""
        size = self.metres()
        return (self.view[0] + (pixel[0] - self.origin[0] + 0.5) * size,
                self.view[3] - (pixel[1] - self.origin[1] + 0.5) * size)

    def choose_tool(self, task, tool):
        """The entry of a task's menu, both named as in the editor's scripts: Úlohy stands two menus right of
        Nastavení, the chosen task's menu three."""
        task_index, tool_index = menu_places(self.source, task, tool)
        self.screen.choose_from_menu(self.window, 2, task_index)
        self.screen.choose_from_menu(self.window, 3, tool_index)

    def told(self, what):
        """The texts of the boxes that the program shows in turn, each confirmed; there must be one."""
        texts = self.screen.boxes("telling " + what)
        self.require_running("after " + what)
        return texts

    def close_unasked(self, what, before=None):
        """Closed by the window manager after `what`, which changed nothing: the program asks only whether to end,
        not whether to save, and ends at Ano; with `before`, as `project_files` gave them, the project's files are
        as they were."""
        self.screen.ask_to_close(self.window)
        # Some programs of the tests ask questions of their own by that name.
        asked = SampleProgram.question(self)
        text = said(self.screen.box_text(asked))
        if "uložit" in text:
            fail("the close after %s asks %r" % (what, text))
        self.answer(asked, "alt+a")
        self.require_ended()
        if before is not None and changed_files(project_files(self.program, "Ukazka"), before):
            fail("%s changed the files" % what)

    def file_command(self, key):
        """The entry of the menu Soubor by its key, pressed once the menu is open: a key that comes before it is
        lost on a loaded machine."""
        self.screen.press_until(self.window, "alt+s", self.screen.open_menu, "the menu Soubor does not open")
        self.screen.keys(key)
        self.screen.wait_until(lambda: not self.screen.open_menu(), "the menu Soubor does not close at " + key)

    def save(self, name="Ukazka", folder=None):
        """Soubor, Uložit Projekt: the data file, in the folder of the projects unless another is given, is written
        anew."""
        data = os.path.join(folder or self.projects, name + ".zrn")
        before = os.stat(data).st_mtime_ns
        self.file_command("u")
        self.screen.wait_while_working(lambda: os.stat(data).st_mtime_ns != before,
                                       "the project %s is not saved" % name, "the data file written")
        self.screen.progress_ended("the project %s is not saved" % name)

    def question(self, seen=()):
        """"Potvrzení", the question whether to save the changed project or to end the program."""
        return self.screen.wait_for_window("^Potvrzení$", "asking a question", other_than=seen)

    def decline_saving(self, what, before):
        """The question whether to save, asked at the close after `what`: Ne, and Ano to ending, end the program
        with the project's files as `before`, as `project_files` gave them."""
        # Some programs of the tests ask questions of their own by that name.
        asked = SampleProgram.question(self)
        text = said(self.screen.box_text(asked))
        if "uložit" not in text:
            fail("the close after %s asks %r" % (what, text))
        self.answer(asked, "alt+n")
        self.answer(SampleProgram.question(self, [asked]), "alt+a")
        self.require_ended()
        changed = changed_files(project_files(self.program, "Ukazka"), before)
        if changed:
            fail("Ne to saving after %s changed the files %s" % (what, changed))

    def close_kept_by_storno(self):
        """The window manager's close, and Storno to the question whether to save: the program stays and asks
        nothing more."""
        self.screen.ask_to_close(self.window)
        self.answer(self.question(), "Escape")
        time.sleep(0.5)
        self.require_running("after Storno")
        if self.screen.windows("^Potvrzení$"):
            fail("after Storno the program asks on")

    def require_unmarked(self, what):
        """The close asks only whether to end, not whether to save: the project is not marked changed. Ne to
        that keeps the program."""
        self.screen.ask_to_close(self.window)
        asked = SampleProgram.question(self)
        if "uložit" in said(self.screen.box_text(asked)):
            fail("after %s the close asks %r" % (what, said(self.screen.box_text(asked))))
        self.answer(asked, "alt+n")
        self.require_running("after Ne to ending")

    def answer(self, question, key):
        """The question answered by the key, pressed again by `Screen.press_closing` only where it still stands."""
        self.screen.press_closing(question, key, "the question stays after its answer")

    def files_written(self, unlike, what):
        """The digests of the watched files once a save has changed them from those given and finished: files
        are written one after the other, so they must stay as they are for a while before they are taken as
        saved."""
        deadline = time.monotonic() + PATIENCE
        last, since = None, time.monotonic()
        while time.monotonic() < deadline:
            now = self.files()
            if now != last:
                last, since = now, time.monotonic()
            elif now != unlike and time.monotonic() - since >= 1:
                return now
            time.sleep(0.1)
        fail(what)


def program_maker(screen, folder, built, source, programs, kind=None):
    """What makes a SampleProgram (or one of the class `kind`) in a folder of the given name inside the test's
    folder, kept in `programs` for the test to stop at its end."""
    def program(name):
        programs.append((kind or SampleProgram).of_folder(screen, folder, name, built, source))
        return programs[-1]
    return program


@contextlib.contextmanager
def programs_on_screen(prefix, size, built, source, keep, kind=None):
    """A folder and a screen of the test's own, and a program_maker for them; however the block ends, every
    program made is stopped, and the screen and the folder go as by end_test."""
    folder = tempfile.mkdtemp(prefix=prefix)
    screen = Screen(folder, *size, keep=keep)
    programs = []
    try:
        yield screen, program_maker(screen, folder, built, source, programs, kind)
    finally:
        for each in programs:
            each.stop()
        end_test(screen, folder)


def end_test(screen, folder, program=None):
    """Kills the program by its pid, ends the screen and takes the test's folder away, with the file system that
    fill_disk mounted in it."""
    if program:
        program.kill()
        program.wait()
    screen.close()
    if os.path.ismount(os.path.join(folder, "full")):
        subprocess.run(["umount", os.path.join(folder, "full")])
    shutil.rmtree(folder, ignore_errors=True)


def in_mounts_of_its_own():
    """Whether the test runs in a mount namespace of its own, where it may mount a small file system that ends
    with it. As root it starts itself again in one, where the machine allows that."""
    if "--own-mounts" in sys.argv:
        return True
    if os.geteuid() == 0 and subprocess.run(["unshare", "--mount", "true"], capture_output=True).returncode == 0:
        sys.stdout.flush()
        os.execvp("unshare", ["unshare", "--mount", "--propagation", "private", sys.executable,
                              os.path.abspath(sys.argv[0]), *sys.argv[1:], "--own-mounts"])
    return False


def fill_disk(folder, paths, room=64 * 1024, name="full"):
    """A folder "full" (or `name`, which may be there already and is then hidden while it is mounted) in the folder,
    on a file system of its own that holds copies of the files and folders and has room for about `room` bytes more;
    with none, a file of its own takes what room is left."""
    full = os.path.join(folder, name)
    os.makedirs(full, exist_ok=True)

    def size(path):
        if not os.path.isdir(path):
            return os.path.getsize(path)
        return sum(os.path.getsize(os.path.join(root, name)) for root, _, names in os.walk(path) for name in names)
    total = sum(size(path) for path in paths) + max(room, 64 * 1024)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % total, "tmpfs", full], capture_output=True,
                             text=True)
    if mounted.returncode != 0:
        fail("no file system for the full disk: " + mounted.stderr)
    for path in paths:
        if os.path.isdir(path):
            shutil.copytree(path, os.path.join(full, os.path.basename(path)))
        else:
            shutil.copy(path, full)
    if room == 0:
        filler = os.open(os.path.join(full, "filler"), os.O_WRONLY | os.O_CREAT)
        try:
            while os.write(filler, bytes(4096)):
                pass
        except OSError:
            pass
        finally:
            os.close(filler)
    return full


def immutable(path, on):
    """Whether the file or folder could be made one that nobody may change, the owner of the machine included."""
    return subprocess.run(["chattr", "+i" if on else "-i", path], capture_output=True).returncode == 0


@contextlib.contextmanager
def unwritable(folder):
    """The folder made one that nobody may change, the owner of the machine included, while the block runs; where
    files cannot be made so, a plain file stands in its place, and the folder waits beside it. Gives how."""
    if immutable(folder, True):
        try:
            yield "immutable"
        finally:
            immutable(folder, False)
        return
    os.rename(folder, folder + ".aside")
    open(folder, "w").close()
    try:
        yield "file"
    finally:
        os.remove(folder)
        os.rename(folder + ".aside", folder)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("message", _ClientMessage), ("room", ctypes.c_long * 24)]


def ask_window_to_close(display, window):
    """Sends the window WM_DELETE_WINDOW, as a window manager does; the screen has no window manager of its own."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        fail("cannot reach the display " + display)
    try:
        event = _Event()
        client_message = 33
        event.message.type = client_message
        event.message.window = window
        event.message.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.message.format = 32
        event.message.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        if not x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event)):
            fail("the request to close the window was not sent")
        x11.XFlush(connection)
    finally:
        x11.XCloseDisplay(connection)
