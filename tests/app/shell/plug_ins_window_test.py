#!/usr/bin/env python3
"""Plug-ins brought into the running program as a planner brings them: the sample project in a window of a real X
server, the dialog "Plug-Ins" of "Rozšiřující moduly (Plug-ins)" in the menu Nastavení, each library added by
"Přidat" with its path typed into the file dialog and taken away by "Odebrat", and the program started again on
the list that the dialog wrote.

The libraries are the test's own, compiled here by the system's compiler against nothing of the program's: two
whose registration writes their name into a log of the test's, one without "RegisterPlugIn", one whose
registration throws an exception and one that throws a bare text, one cut in half, one of another architecture,
one that is a text file, and one that is gone before the program starts again. A library that is loaded must
register once each time it is loaded; each that cannot be loaded must be told once in the protocol, at its adding
and at each start, and the program go on and take commands. "Plugin.ZRN", read back without the program, must hold
exactly the entries that the planner left, in his order, and the dialog show the same at the next start. A
"Plugin.ZRN" that is damaged must be told and left as it is: nothing is written that the planner did not ask for.
The shipped list brings the plug-in of compiled RYN programs, whose tool then runs.

Usage: plug_ins_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (  # noqa: E402
    PATIENCE, SampleProgram, Screen, command_line, digest, end_test, fail, run_from_menu, runs, said,
    save_protocol)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
DIALOG = "^Plug-Ins$"
# "Rozšiřující moduly (Plug-ins)", the second entry of the menu Nastavení.
SETTINGS, PLUG_INS = 0, 1
REMOVED = "Odebrání modulu se projeví až po restartu programu"
LIBRARY = r"""
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

extern "C" void ENTRY()
{
#if defined(THROWS)
    throw std::runtime_error("Modul se nepodařilo zaregistrovat");
#elif defined(THROWS_TEXT)
    throw "registrace selhala";
#endif
    if (const char* log = std::getenv("KIB_TEST_PLUG_IN_LOG")) {
        if (FILE* file = std::fopen(log, "a")) {
            std::fputs(NAME "\n", file);
            std::fclose(file);
        }
    }
}
"""
# Why a damaged library is not loaded, where the program says it rather than the system's loader.
REASONS = {"bez_registrace": "knihovna nemá funkci RegisterPlugIn",
           "hazi_vyjimku": "Modul se nepodařilo zaregistrovat",
           "hazi_text": "RegisterPlugIn skončil chybou",
           "pulka": "soubor je zkrácený"}
# ELF's field of the machine that a file is for: the architecture of 64-bit ARM.
MACHINE_AT, ARM64 = 18, b"\xb7\x00"


def compile_library(folder, name, *definitions):
    source = os.path.join(folder, "plug_in.cpp")
    with open(source, "w") as file:
        file.write(LIBRARY)
    target = os.path.join(folder, name)
    made = subprocess.run(["c++", "-shared", "-fPIC", "-o", target, source, '-DNAME="%s"' % name,
                           *["-D" + definition for definition in definitions]],
                          capture_output=True, text=True, timeout=PATIENCE)
    if made.returncode != 0:
        fail("the library %s is not compiled: %s" % (name, made.stderr))
    return target


def make_libraries(folder):
    """The test's libraries by what they are, each with its path; the damaged ones in the order they are added."""
    folder = os.path.join(folder, "moduly")
    os.makedirs(folder)
    loaded = {name: compile_library(folder, name + ".so", "ENTRY=RegisterPlugIn")
              for name in ("lesni", "druhy", "zmizely")}
    damaged = {
        "bez_registrace": compile_library(folder, "bez_registrace.so", "ENTRY=NecoJineho"),
        "hazi_vyjimku": compile_library(folder, "hazi_vyjimku.so", "ENTRY=RegisterPlugIn", "THROWS"),
        "hazi_text": compile_library(folder, "hazi_text.so", "ENTRY=RegisterPlugIn", "THROWS_TEXT"),
    }
    whole = open(loaded["lesni"], "rb").read()
    damaged["pulka"] = os.path.join(folder, "pulka.so")
    with open(damaged["pulka"], "wb") as file:
        file.write(whole[:len(whole) // 2])
    damaged["cizi"] = os.path.join(folder, "cizi.so")
    with open(damaged["cizi"], "wb") as file:
        file.write(whole[:MACHINE_AT] + ARM64 + whole[MACHINE_AT + 2:])
    damaged["text"] = os.path.join(folder, "text.so")
    with open(damaged["text"], "w") as file:
        file.write("Toto neni knihovna.\n")
    return loaded, damaged


def plug_in_list(path):
    """The entries of a plug-in list, in their order, as their names and paths."""
    model = ModelFile(path)
    lists = [values for kind, values, _ in model.elements.values() if kind == "TStringListElement"]
    if len(lists) != 1:
        fail("%s holds %d lists" % (path, len(lists)))
    root = next(children for kind, _, children in model.elements.values() if kind == "TStringListElement")
    return [(model.elements[child][1].get("Name"), model.elements[child][1].get("Value")) for child in root]


class Program(SampleProgram):
    """The program with its plug-ins' log, its list and its protocol, which is saved to be read."""

    def __init__(self, screen, folder):
        self.registered = os.path.join(folder, "registered.log")
        super().__init__(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER, KIB_TEST_PLUG_IN_LOG=self.registered)
        self.list = os.path.join(self.program, "Plugin.ZRN")
        self.saved = 0

    def registrations(self):
        return open(self.registered).read().splitlines() if os.path.exists(self.registered) else []

    def restart(self, told=None):
        """Ends the program as the planner ends it, declining to save what he did not change, and starts it
        again; the boxes that the start shows before the project's window go to `told`, if given."""
        self.screen.ask_to_close(self.window)
        answered = []

        def ended():
            if not self.running():
                return True
            for question in self.screen.windows("^Potvrzení$"):
                if question not in answered:
                    text = said(self.screen.box_text(question))
                    answered.append(question)
                    self.answer(question, "alt+n" if "ulož" in text.lower() else "alt+a")
            return False
        self.screen.wait_until(ended, "the program does not end")
        if self.process.returncode != 0:
            fail("the program ends with status %d" % self.process.returncode)
        self.start(told=told)

    def protocol(self):
        """The lines of the protocol window, saved by its button."""
        self.saved += 1
        path = save_protocol(self.screen, os.path.join(self.folder, "protocol%d.txt" % self.saved))
        return open(path, encoding="cp1250").read().splitlines()

    def no_protocol(self, what):
        if self.screen.next_box("^Protokol$"):
            fail("%s: the protocol window opens with %r" % (what, self.protocol()))

    def open_dialog(self):
        self.screen.choose_from_menu(self.window, SETTINGS, PLUG_INS)
        return self.screen.wait_for_window(DIALOG, "of the plug-ins")

    def buttons(self, dialog):
        """The middles of the dialog's buttons by their texts: the words of its bottom row, which shows them in
        the order Zavřít, Přidat, Odebrat."""
        left, top, width, height = self.screen.geometry(dialog)
        band = range(top + height - 40, top + height)
        pixel = self.screen.shot(left, band.start, width, len(band))
        inked = [x for x in range(left, left + width) if any(sum(pixel(x, y)) < 300 for y in band)]
        words = runs(inked, 6)
        if len(words) != 3:
            fail("the dialog of the plug-ins shows %d buttons" % len(words))
        return dict(zip(("Zavřít", "Přidat", "Odebrat"), [((a + b) // 2, band.start + 20) for a, b in words]))

    def add(self, dialog, path, count, registers):
        """Přidat, with the path typed into the file dialog: the list is written with `count` entries, and then
        the library loaded, which a sound one tells by its registration. The program must go on."""
        self.screen.click(*self.buttons(dialog)["Přidat"])
        chooser = self.screen.wait_for_window("^Otevřít$", "to choose the plug-in")
        registered = len(self.registrations())
        self.screen.type_into(chooser, path)
        self.screen.wait_until(lambda: not self.running() or os.path.exists(self.list) and
                               len(plug_in_list(self.list)) == count,
                               "adding %s does not write the list of %d entries" % (path, count))
        def told():
            return not self.running() or len(self.registrations()) != registered
        if registers:
            self.screen.comes(told, PATIENCE)
        else:
            self.screen.before_quiet(told, quiet=1)
        self.require_running("adding " + path)
        if registers and len(self.registrations()) == registered:
            fail("adding %s does not register it" % path)

    def entries(self, dialog):
        """The entries of the dialog's list, each as it copies itself by Ctrl+C once chosen, from the first down
        until the choice moves no further."""
        left, top, _, _ = self.screen.geometry(dialog)
        self.screen.click(left + 40, top + 20)
        self.screen.press(dialog, "Home")
        shown = []
        while True:
            text = self.screen.copied(dialog, "ctrl+c", what="the list of plug-ins copies nothing")
            if shown and text == shown[-1]:
                return shown
            shown.append(text)
            if len(shown) > 20:
                fail("the list of plug-ins does not end: %r" % shown)
            self.screen.press(dialog, "Down")

    def choose(self, dialog, index):
        self.screen.press(dialog, "Home", *["Down"] * index)

    def remove(self, dialog, index, name):
        """Odebrat, with the entry chosen, which must copy itself as the name: the program tells that the change
        waits for the next start."""
        self.choose(dialog, index)
        chosen = self.screen.copied(dialog, "ctrl+c", what="the chosen plug-in copies nothing")
        if chosen != name:
            fail("the entry chosen to be removed is %r" % chosen)
        self.screen.click(*self.buttons(dialog)["Odebrat"])
        told = self.screen.boxes("that removing %s waits for the next start" % name)
        if told != [REMOVED]:
            fail("removing %s tells %r" % (name, told))

    def close(self, dialog):
        self.screen.click(*self.buttons(dialog)["Zavřít"])
        self.screen.wait_until(lambda: dialog not in self.screen.windows("."), "the dialog of the plug-ins stays")


def refusals(protocol, paths):
    """The lines of the protocol about each of the paths."""
    return {path: [line for line in protocol if line.startswith("Plug-In file: %s " % path)] for path in paths}


def check_adding(program, loaded, damaged):
    """Each library added in its turn: the sound ones registered at once, each damaged one told once, the list
    written with each; one removed; the list read back."""
    program.quiet("the start without a plug-in list")
    program.no_protocol("the start without a plug-in list")
    if os.path.exists(program.list):
        fail("the start without a plug-in list writes one")
    dialog = program.open_dialog()
    order = [loaded["lesni"], loaded["druhy"], *damaged.values(), loaded["zmizely"]]
    for count, path in enumerate(order, 1):
        program.add(dialog, path, count, path in loaded.values())
    expected = [(os.path.basename(path), path) for path in order]
    if plug_in_list(program.list) != expected:
        fail("the list written is %r" % plug_in_list(program.list))
    if program.registrations() != ["lesni.so", "druhy.so", "zmizely.so"]:
        fail("the libraries added register %r" % program.registrations())
    if program.entries(dialog) != [name for name, _ in expected]:
        fail("the dialog lists %r" % program.entries(dialog))

    before = digest(program.list)
    program.remove(dialog, 1, "druhy.so")
    del expected[1]
    program.screen.wait_until(lambda: digest(program.list) != before, "removing druhy.so does not write the list")
    if plug_in_list(program.list) != expected:
        fail("removing druhy.so leaves the list %r" % [name for name, _ in plug_in_list(program.list)])
    program.close(dialog)

    told = refusals(program.protocol(), order)
    for path in order:
        if len(told[path]) != (path in damaged.values()):
            fail("adding %s tells %r" % (path, told[path]))
    program.usable("adding the plug-ins")
    return expected


def check_start(program, loaded, damaged, expected):
    """The next start, with one library gone: each listed library that cannot be loaded told once, the sound one
    registered once more, the removed one not, the dialog listing what the list holds, and the list as it was."""
    os.remove(loaded["zmizely"])
    kept = digest(program.list)
    program.restart()
    told = refusals(program.protocol(), [path for _, path in expected])
    for name, path in damaged.items():
        if len(told[path]) != 1 or not told[path][0].startswith("Plug-In file: %s nelze zavést: %s" %
                                                                 (path, REASONS.get(name, ""))):
            fail("the start tells of %s %r" % (path, told[path]))
    if told[loaded["zmizely"]] != ["Plug-In file: %s not found!" % loaded["zmizely"]]:
        fail("the start tells of the missing library %r" % told[loaded["zmizely"]])
    if told[loaded["lesni"]]:
        fail("the start tells of a sound library %r" % told[loaded["lesni"]])
    if program.registrations() != ["lesni.so", "druhy.so", "zmizely.so", "lesni.so"]:
        fail("the start registers %r" % program.registrations()[3:])
    program.usable("the start with the plug-ins")
    dialog = program.open_dialog()
    if program.entries(dialog) != [name for name, _ in expected]:
        fail("at the next start the dialog lists %r" % program.entries(dialog))
    program.close(dialog)
    if digest(program.list) != kept:
        fail("the start and the dialog change the plug-in list")


def check_damaged_list(program):
    """A plug-in list cut in half: told at the start, nothing loaded from it, the program usable, and the file left
    as it is by the start and by the dialog opened and closed."""
    whole = open(program.list, "rb").read()
    with open(program.list, "wb") as file:
        file.write(whole[:len(whole) // 2])
    kept = digest(program.list)
    registered = program.registrations()
    told = []
    program.restart(told)
    told += program.screen.boxes("that the plug-in list is damaged") if not told else []
    if told != ["Chyba inicializace Plug Ins: " + program.list]:
        fail("the start on a damaged plug-in list tells %r" % told)
    protocol = program.protocol()
    if len(protocol) != 1 or not protocol[0].startswith("Soubor %s je poškozen" % program.list):
        fail("the start on a damaged plug-in list protocols %r" % protocol)
    program.usable("the start on a damaged plug-in list")
    dialog = program.open_dialog()
    program.close(dialog)
    program.usable("the dialog over a damaged plug-in list")
    if program.registrations() != registered:
        fail("a damaged plug-in list registers %r" % program.registrations()[len(registered):])
    if digest(program.list) != kept:
        fail("the damaged plug-in list is written over unasked")


RUN_TOOL = """runner:TElement = Create(TRunCompiledProgram, Runner)
runner.FileName = "Skripty\\Priklad.ryp"
runner.DoIt()
InformUser(Cat("RUN ", runner.Error))
runner.Free()
"""


def check_shipped(program):
    """The shipped list: its plug-in loaded quietly, and its tool runs the example program."""
    shutil.copy(os.path.join(PROGRAM_FOLDER, "Plugin.ZRN"), program.list)
    program.restart()
    program.quiet("the start with the shipped plug-in list")
    script = os.path.join(program.folder, "run_tool.ryn")
    with open(script, "w", encoding="utf-8-sig") as file:
        file.write(RUN_TOOL)
    run_from_menu(program.screen, program.window, script)
    protocol = program.screen.wait_for_window(r"^PROTOKOL \(Priklad\)$", "of the compiled program's protocol")
    text = program.screen.field_text(protocol)
    if "Program Priklad skončil" not in text:
        fail("the compiled program's protocol tells %r" % text)
    program.screen.ask_to_close(protocol)
    told = program.screen.boxes("what the tool of the shipped plug-in did")
    if len(told) != 1 or not told[0].startswith("RUN 0"):
        fail("the tool of the shipped plug-in tells %r" % told)
    program.usable("the tool of the shipped plug-in")


ENDLESS = "PROGRAM Dlouhy;\r\nBEGIN\r\n  x: INTEGER;\r\n  WHILE TRUE DO x := x + 0;\r\nEND.\r\n"
RUN_ON_WORKER = """runner:TElement = Create(TRunCompiledProgram, Runner)
runner.FileName = "%s"
runner.OnThread = "True"
runner.DoIt()
runner.Free()
"""


def check_break_on_worker(program):
    """Esc stops a compiled program that loops for ever on a worker thread; the protocol says where."""
    source = os.path.join(program.folder, "dlouhy.ryp")
    with open(source, "w", encoding="cp1250", newline="") as file:
        file.write(ENDLESS)
    script = os.path.join(program.folder, "run_on_worker.ryn")
    with open(script, "w", encoding="utf-8-sig") as file:
        file.write(RUN_ON_WORKER % source)
    run_from_menu(program.screen, program.window, script)
    pattern = r"^PROTOKOL \(Dlouhy\)$"
    deadline = time.monotonic() + PATIENCE
    # Esc before the run has begun breaks nothing; the planner presses it again.
    while not program.screen.windows(pattern):
        if time.monotonic() > deadline:
            fail("Esc does not stop a compiled program on a worker")
        program.screen.keys("Escape")
        time.sleep(0.3)
    protocol = program.screen.wait_for_window(pattern, "of the broken program's protocol")
    text = program.screen.field_text(protocol)
    if "Program Dlouhy přerušen uživatelem na řádku 4" not in text or "Program Dlouhy skončil" not in text:
        fail("the protocol of the program broken on a worker tells %r" % text)
    program.screen.ask_to_close(protocol)
    program.usable("the compiled program broken on a worker")


def main():
    folder = tempfile.mkdtemp(prefix="kib-plug-ins-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    program = None
    try:
        loaded, damaged = make_libraries(folder)
        program = Program(screen, folder)
        program.start()
        expected = check_adding(program, loaded, damaged)
        check_start(program, loaded, damaged, expected)
        check_damaged_list(program)
        check_shipped(program)
        check_break_on_worker(program)
        print("OK")
    finally:
        end_test(screen, folder, program.process if program and program.process else None)


if __name__ == "__main__":
    main()
