#!/usr/bin/env python3
"""Every command chosen where there is nothing for it to work on, as a planner chooses commands in any order: the
program in a window of a real X server, in one of four states, and the entries of the menu Projekt (each entry of
"Import dat", "Export dat", "Import vrstev" and "Výpočty a sestavy", and the menu's own commands) and of the map
editor's tasks from the menu Úlohy, each chosen by the menus.

The states: "none", the program started without a project, its intro dialog closed; "new", right after "Nový
projekt", with nothing in it; "noplan", the sample project whose plan tables are gone, so that it has a map but no
plan; "emptymap", the sample project with its plan and with a map of empty layers (`data/empty_map.ryn`).

Each command is judged by what the screen, the protocol and the files show. Every box that it shows is read and
answered (a question by Escape, its safe answer), every other window that it opens is closed by Escape, and it
must: leave the program running and at the planner's service, with no window that Escape does not close; show no
error of a shipped script; tell of no work done where there was none (a count or "hotovo" over nothing, a file
saved, a consistency of a check that could not compare), neither in a box nor in the protocol, whose text is
saved from its window at the end; where it would otherwise leave the planner guessing ("Popisy do textů"), tell
that there was nothing to do; write no file in the program's folder; and leave the project unchanged, as the
program itself tells after the entries of each dialog or task (a script of the test's own, run by "RYN v tichém
módu", reads the project's mark of change). At the end of each state the program closes without asking to save,
with the project's files as they were.

Usage: empty_states_window_test.py PROGRAM_FOLDER SOURCE_FOLDER --state STATE [--part menu|tasks] [--keep FOLDER]
--part walks only the menu Projekt or only the map editor's tasks, so that a state can be walked in two runs side
by side; --keep keeps the screen of a failure in FOLDER."""
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (  # noqa: E402
    BOXES, PATIENCE, SampleProgram, changed_files, command_line, fail, folder_files, menu_places, programs_on_screen,
    run_from_menu, said, save_protocol, told)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
STATE = sys.argv[sys.argv.index("--state") + 1]
PART = sys.argv[sys.argv.index("--part") + 1] if "--part" in sys.argv else None
SCREEN = (1600, 1000)
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
SCRIPTS = os.path.join(SOURCE_FOLDER, "runtime/files/kib")

# The entries of the menu Projekt, from its top.
# "Přenos dat do mobilu" (7) starts the field exchange, which its own tests drive.
IMPORT, EXPORT, LAYER_IMPORT, DIVIDE, REPORTS, CATALOGUE, OWNERS = range(7)
CENTRAL, PROPERTIES, MORE = 8, 9, 10
# The dialogs of scripts that these entries open, by their captions.
CHOICES = {IMPORT: ("Import dat", "Import"), EXPORT: ("Export dat", "Export"),
           LAYER_IMPORT: ("Import vrstev", "ImportLayers"), REPORTS: ("Výpočty a sestavy", "Sestavy")}
# What a shipped script's error looks like: the interpreter names the line it stopped at, or the name it did not
# know.
SCRIPT_ERROR = re.compile(r"řádek\.č\.|ř\.č\.|^Chyba \.\.|Neznámé jméno|není entita|Nemohu nalézt", re.M)
# What tells of work done.
DONE = re.compile(r"[Hh]otovo|je uložen v souboru|je zapsán|byl zapsán|podařila|Soulad mapy s popisem")
# In a project, the guide of a map without stand groups holds the SMO 50 sheets of the country alone: work done,
# that tells where it is saved and writes that one file.
GUIDE = ("MAP GUIDE", re.compile(r"^Průvodce listů SMO je uložen v souboru .*/Pruvodce\.zrn$"), "Pruvodce.zrn")
# The commands that must tell that they had nothing to work on, since the planner could not else tell whether they
# did anything: by their names, what they tell.
TOLD_OVER_NOTHING = {"TEXTS LABELSTOTEXTS": re.compile(r"^Nejprve založte nebo otevřete projekt\.$|"
                                                       r"do textů nebylo co zapsat")}
# How long a command must show no further window, for it to have said all: over nothing, commands are quick.
QUIET = 2
# The project's mark of change, as the program tells it.
SHOW_MODIFIED = 'InformUser(Cat("MODIFIED ", World.MainTool.Project.Modified))\n'
# Takes the mark away again, once a command has been found to set it, so that the next command is judged alone.
RESET_MODIFIED = 'World.MainTool.Project.Modified = "False"\nInformUser("RESET")\n'
# Windows that a command may leave open beside the map: the protocol.
SIDE_WINDOWS = ("Protokol",)


def script_rows(folder):
    """The row of each script in a dialog of scripts: by their names, in Czech order, which sets the underscore
    before the digits."""
    names = [name for name in os.listdir(os.path.join(SCRIPTS, folder)) if name.lower().endswith(".ryn")]
    return {name: row for row, name in enumerate(sorted(names, key=lambda n: n.lower().replace("_", " ")))}


def menu_commands():
    """The commands of the menu Projekt: each entry of its dialogs of scripts, and its own entries that run one
    script; each as (what, how it is chosen)."""
    commands = []
    for entry, (dialog, folder) in CHOICES.items():
        for name, row in script_rows(folder).items():
            commands.append(("%s: %s" % (dialog, name), ("choice", entry, dialog, row)))
    for entry, name in ((DIVIDE, "Dělení projektu"), (CATALOGUE, "Plány na počítači"), (OWNERS, "Majitelé"),
                        (CENTRAL, "Centrální databáze LHP"), (PROPERTIES, "Vlastnosti Projektu"),
                        (MORE, "Další...")):
        commands.append((name, ("menu", entry)))
    return commands


def task_commands(source):
    """The commands of the map editor's tasks, AddCommand and AddCheck of the editor's scripts, each as (what, how
    it is chosen), in the order of the menu Úlohy."""
    folder = os.path.join(source, "runtime/files/kib/Editor")
    commands = []
    for name in sorted(os.listdir(folder)):
        text = open(os.path.join(folder, name), encoding="utf-8-sig").read()
        task = None
        for line in text.splitlines():
            started = re.search(r'AddTask\("(\w+)"|TASKS\.ModelTools\.(\w+)', line)
            if started:
                task = started.group(1) or started.group(2)
            entry = re.match(r'^(?:[\w:]+ *= *)?task\.Add(?:Command|Check)\("(\w+)"', line)
            if entry and task:
                commands.append(("%s %s" % (task, entry.group(1)), ("tool", task, entry.group(1))))
    return commands


def walked(what, how):
    """Whether the state walks the command. Before any project, every command. In a project, the imports only ask
    for their file, as they do in any project, so the empty project and the empty map walk the commands that look
    at what the project holds: the exports, the reports and the division, and the map editor's tasks. With its
    map whole, a project without a plan walks what looks at the plan: the menu Projekt and the check of the map
    against the plan."""
    if STATE == "none":
        return True
    if STATE == "noplan":
        return how[0] != "tool" or how[1:] == ("CHECKS", "CHKPLAN")
    return how[0] == "tool" or what.startswith(("Export dat", "Výpočty a sestavy", "Dělení"))


class Program(SampleProgram):
    """The program in one of the states, driven by its menus; what its commands did wrong is kept in `faults`,
    so that one run tells all of them."""

    def start_in(self, state):
        if state == "noplan":
            shutil.rmtree(os.path.join(self.projects, "Ukazka_DATAEX", "LHP"))
        if state == "emptymap":
            self.plant(os.path.join(DATA, "empty_map.ryn"))
        if state in ("none", "new"):
            with open(self.log, "a") as log:
                self.process = subprocess.Popen([os.path.join(self.program, "KIB")], env=self.environment,
                                                cwd=self.folder, stdout=log, stderr=log)
            intro = self.screen.wait_for_window("^Úvodní dialog projektů$", "of the intro dialog")
            self.window = self.screen.wait_for_window("^KIB verze", "of the program without a project")
            self.screen.press_closing(intro, "Escape", "the intro dialog stays at Escape")
            if state == "new":
                self.new_project("Prazdny")
        else:
            self.start()
        self.saved = self.all_files()

    def new_project(self, name):
        """Soubor, Nový projekt: a project of that name beside the sample, whose offer of an import is declined."""
        self.file_command("n")
        dialog = self.screen.wait_for_window("^Nový projekt$", "of a new project")
        self.screen.type_into(dialog, name)
        self.screen.wait_until(lambda: dialog not in self.screen.windows("."), "the dialog of a new project stays")
        offer = self.screen.wait_for_window("^Nový projekt$", "offering an import into the new project")
        self.screen.press_closing(offer, "Escape", "the offer of an import stays")
        self.window = self.screen.wait_for_window(r" - %s$" % name, "of the new project " + name)

    def all_files(self):
        """The files of the program's folder, but the day's log, the options and the project's view and thematic
        maps, which are written whenever a project is left, and the test's own script."""
        return {name: value for name, value in folder_files(self.program).items()
                if not re.search(r"(\.log|\.INI|\.ini|\.ZPP|\.ZMP|\.lck|modified\.ryn)$", name)}

    def pick(self, rights, downs, where=None):
        """The entry `downs` below the top of the menu `rights` right of Projekt, by the keys: Alt+P opens Projekt
        with its first entry chosen, Right the next menu; with `where`, the left edge of that menu, the keys start
        again until the menu opens there, since a key can be lost on a loaded machine. Nápověda has the letter P
        too, so that a second Alt+P, pressed while the first was still on its way, opens it instead: the keys start
        again then as well. The entry may open a window of no title, which stands where a menu would, so the menu
        is taken as closed once the program has rested for half a second after the keys."""
        if not getattr(self, "project_menu", None):
            self.project_menu = self.screen.open_menu_of(self.window, 1)[0]
            self.screen.keys("Escape")
            self.screen.wait_until(lambda: not self.screen.open_menu(), "the menu Projekt does not close")
        for _ in range(3):
            self.screen.press_until(self.window, "alt+p", self.screen.open_menu, "the menu Projekt does not open")
            shown = self.screen.open_menu()
            if not shown or abs(shown[0] - self.project_menu) >= 5:
                self.screen.keys("Escape")
                self.screen.wait_until(lambda: not self.screen.open_menu(), "the menu Nápověda does not close")
                continue
            for _ in range(rights):
                before = self.screen.open_menu()
                self.screen.keys("Right")
                # The next menu opens in the place of the last; a key lost leaves the last, and the keys start again.
                self.screen.before_quiet(lambda: (self.screen.open_menu() or before) != before, quiet=1.0)
            shown = self.screen.open_menu()
            if where is None or (shown and abs(shown[0] - where) < 5):
                break
            self.screen.keys("Escape", "Escape")
            self.screen.wait_until(lambda: not self.screen.open_menu(), "the menus do not close at Escape")
        else:
            fail("the menu %d right of Projekt does not open by the keys" % rights)
        self.screen.keys(*["Down"] * downs)
        # The menu takes the keys in turn: Return once the program has come to rest after the last.
        self.screen.at_rest(0.1)
        self.screen.keys("Return")
        # The command may keep the program at work, with a window of its own, long after the menu has closed.
        self.screen.before_quiet(lambda: not self.screen.open_menu(), quiet=0.5)

    def choose(self, how):
        """Chooses the command; gives False when it was not there to choose: a dialog of scripts that the program
        refused to open, telling why in its stead."""
        if how[0] == "choice":
            _, entry, dialog, row = how
            self.pick(0, entry)
            shown = []
            self.screen.wait_while_working(lambda: shown.extend(self.screen.windows("^%s$" % dialog) or
                                                                self.screen.windows(BOXES)) or shown,
                                           "neither the dialog %s nor a box comes" % dialog, "the dialog or a box")
            if not self.screen.windows("^%s$" % dialog):
                return False
            chooser = self.screen.windows("^%s$" % dialog)[0]
            self.screen.press(chooser, *["Down"] * row, "Return")
            self.screen.wait_until(lambda: chooser not in self.screen.windows("."), "the dialog %s stays" % dialog)
        elif how[0] == "menu":
            self.pick(0, how[1])
        else:
            # Úlohy stands right of Projekt, the chosen task's menu right of Úlohy.
            task_index, tool_index = menu_places(self.source, how[1], how[2])
            if self.task != how[1]:
                # The task's menu takes the place of the last one's once the task is chosen.
                self.screen.choose_from_menu(self.window, 2, task_index)
                self.task = how[1]
                self.idle("the choice of the task " + how[1])
                self.task_menu = self.screen.open_menu_of(self.window, 3)[0]
                self.screen.keys("Escape")
                self.screen.wait_until(lambda: not self.screen.open_menu(), "the task's menu does not close")
            self.pick(2, tool_index, self.task_menu)
        return True

    def next_window(self, before, what):
        """The next window that the command shows before the program has done nothing for QUIET seconds, and its
        title, or (None, None): a box before any other, since a box may stand over the progress of the work that
        shows it. The progress goes by itself, unless the work hangs; while it stands, the quiet begins again."""
        progress = {"since": None, "shown": False}

        def look():
            shown = {}
            for candidate in self.screen.windows("."):
                name = self.screen.xdotool("getwindowname", candidate).strip()
                if candidate not in before and name not in SIDE_WINDOWS and candidate != self.window:
                    shown[candidate] = name
            boxes = [window for window, name in shown.items() if re.match(BOXES, name)]
            others = [window for window, name in shown.items() if name != "Průběh" and window not in boxes]
            for window in boxes + others:
                return window, shown[window]
            progress["shown"] = bool(shown)
            if shown:
                progress["since"] = progress["since"] or time.monotonic()
                if time.monotonic() - progress["since"] > PATIENCE:
                    fail("%s does not end: its progress stays" % what)
            return None

        return self.screen.before_quiet(look, quiet=QUIET, working=lambda: progress["shown"]) or (None, None)

    def react(self, what, before):
        """Reads and answers every box that the command shows, and closes every other window it opens, until it
        shows none for a while; gives the boxes' texts and the other windows' titles."""
        texts, opened = [], []
        while True:
            window, name = self.next_window(before, what)
            if window is None:
                return texts, opened
            if re.match(BOXES, name):
                texts.append(said(self.screen.box_text(window)))
                self.screen.press(window, "Escape" if name == "Potvrzení" else "Return")
            else:
                opened.append(name)
                self.screen.press(window, "Escape")
                # A window that stays beside the map may close only as a window does.
                if not self.screen.before_quiet(lambda: window not in self.screen.windows(".")):
                    self.screen.ask_to_close(window)
            self.screen.wait_until(lambda: window not in self.screen.windows("."),
                                   "%s leaves the window %r, which closes neither at Escape nor as a window" %
                                   (what, name))
            self.require_running("after " + what)

    def judge_protocol(self):
        """What the commands wrote to the protocol, saved from its window by its button: no line of it may tell of
        work done or show a script's error."""
        if not self.screen.windows("^Protokol$"):
            return
        path = save_protocol(self.screen, os.path.join(self.folder, "protokol.txt"))
        for line in open(path, encoding="cp1250").read().splitlines():
            if DONE.search(line) or SCRIPT_ERROR.search(line):
                self.faults.append("with nothing to work on, the protocol tells %r" % line)

    def run_own(self, text, what):
        """Runs a script of the test's own by "RYN v tichém módu"; gives what it told."""
        path = os.path.join(self.folder, "modified.ryn")
        with open(path, "w", encoding="utf-8") as script:
            script.write(text)
        run_from_menu(self.screen, self.window, path)
        return said(told(self.screen, what))

    def reset_modified(self):
        self.run_own(RESET_MODIFIED, "the mark of change taken away")

    def modified(self, what):
        """Whether the open project is marked as changed, as the program tells it."""
        text = self.run_own(SHOW_MODIFIED, "the project's mark of change after " + what)
        found = re.search(r"MODIFIED (\w+)", text)
        if not found:
            fail("after %s, the script of the test tells %r" % (what, text))
        return found.group(1) == "True"

    def walk(self, what, how):
        """Chooses the command and judges it; gives False when the command was not there to choose."""
        before = set(self.screen.windows("."))
        chosen = self.choose(how)
        if not chosen:
            what = how[2]
        texts, opened = self.react(what, before)
        print("%s: told %r, opened %r" % (what, texts, opened))
        guide = STATE != "none" and what == GUIDE[0]
        for text in texts:
            if SCRIPT_ERROR.search(text):
                self.faults.append("%s ends in an error of its script: %r" % (what, text))
            if DONE.search(text) and not (guide and GUIDE[1].search(text)):
                self.faults.append("%s, with nothing to work on, tells of work done: %r" % (what, text))
        if what in TOLD_OVER_NOTHING and not any(TOLD_OVER_NOTHING[what].search(text) for text in texts):
            self.faults.append("%s, with nothing to work on, tells %r, not that it had nothing to do" % (what, texts))
        changed = changed_files(self.all_files(), self.saved)
        if guide:
            if not any(GUIDE[1].search(text) for text in texts):
                self.faults.append("%s tells %r, not where the guide of the SMO 50 sheets is saved" % (what, texts))
            changed = [path for path in changed if os.path.basename(path) != GUIDE[2]]
            self.saved = self.all_files()
        if changed:
            self.faults.append("%s, with nothing to work on, wrote the files %s" % (what, changed))
            self.saved = self.all_files()
        return chosen

    def judge_mark(self, walked_commands):
        """The project's mark of change after a group of commands, the entries of one dialog or of one task's
        menu: read once for the group, it keeps the walk short. "Import dat" marks the project changed whatever
        its script did, as the main tool's import does by design; its scripts are judged by the rest."""
        if STATE == "none" or not walked_commands:
            return
        what = ", ".join(walked_commands)
        if walked_commands[0].startswith("Import dat"):
            self.reset_modified()
        elif self.modified(what):
            self.faults.append("%s, with nothing to work on, marked the project as changed" % what)
            self.reset_modified()


def main():
    commands = (menu_commands() if PART != "tasks" else []) + (task_commands(SOURCE_FOLDER) if PART != "menu" else [])
    commands = [command for command in commands if walked(*command)]
    only = sys.argv[sys.argv.index("--only") + 1] if "--only" in sys.argv else None
    with programs_on_screen("kib-empty-states-", SCREEN, PROGRAM_FOLDER, SOURCE_FOLDER, KEEP, Program) as (screen,
                                                                                                        program):
        kib = program("program")
        kib.faults = []
        kib.task = None
        kib.start_in(STATE)
        refused = set()
        group, members = None, []
        for what, how in commands:
            if (only and not re.search(only, what)) or how[:3] in refused:
                continue
            if how[:2] != group:
                kib.judge_mark(members)
                group, members = how[:2], []
            if not kib.walk(what, how):
                refused.add(how[:3])
            members.append(what)
        kib.judge_mark(members)
        kib.usable("the commands")
        kib.judge_protocol()
        if STATE == "none":
            kib.screen.ask_to_close(kib.window)
            asked = kib.question()
            kib.answer(asked, "alt+a")
            kib.require_ended()
        else:
            kib.close_unasked("the commands of the state " + STATE)
        if kib.faults:
            fail("in the state %s:\n  %s" % (STATE, "\n  ".join(kib.faults)))
    print("in the state %s%s, %d commands told no work done over nothing, showed no script error, left no window "
          "open, changed neither the project nor a file" % (STATE, " (%s)" % PART if PART else "", len(commands)))


main()
