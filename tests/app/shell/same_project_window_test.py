#!/usr/bin/env python3
"""One project open in two programs at once, as two planners on a shared folder have it: two real programs in the
windows of one X server, both on the sample project of the first one's folder.

The second program opened while the first holds the project must say that it is open in another window, and its
"Uložit Projekt" must write nothing, also once the first has saved the project under another name by "Uložit projekt
pod názvem", which moves the first's lock to the copy. The first opens the project again. Then the lock names
another computer, as the first planner's would, and the second planner takes it over as forgotten, while a save
of the first's is in flight: its new data file, under the save's own name, must outlive the opening. Each changes the
map by a script of the test's own (a layer of its own); the first saves by "Uložit Projekt". The second's "Uložit
Projekt" must then ask before it replaces what the first saved: Ne leaves the project's files as the first saved
them and keeps the second's work in memory, as Ne does at the close after Ano to saving, and "Uložit projekt pod
názvem" then writes that work to a copy beside the first's project. Both programs then end without being asked to
save, and the first's project holds its layer and not the second's. Last, a program on a computer whose name has
letters that Windows-1250 lacks holds the project when that computer goes off: a program on a computer of a name
that the code page would read alike must ask whether the lock is forgotten, not take it for its own computer's; so
must a program beside the lock of a computer that bears its own computer's name and names another id.

Usage: same_project_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import fcntl
import os
import socket
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (BOXES, SampleProgram, command_line, digest, fail, programs_on_screen,  # noqa: E402
                            project_files, said)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
ASKED = "mezitím uložil jiný program"


# Runs a program on a computer of another name, as a namespace of its own gives it one: the same process, so that
# what it writes names its process id.
RENAMED = "import os, socket, sys; socket.sethostname(sys.argv[1]); os.execv(sys.argv[2], sys.argv[2:])"


class Planner(SampleProgram):
    def start_on(self, projects, answer=None, computer=None):
        """Started on the sample project of the folder `projects`, with `computer` on a computer of that name;
        the boxes that it shows before its window are confirmed, a question by `answer`. Gives their texts."""
        self.projects = projects
        told = []
        others = self.screen.windows(".")
        command = [os.path.join(self.program, "KIB"), os.path.join(projects, "Ukazka.ZPR")]
        if computer:
            command = ["unshare", "--uts", sys.executable, "-c", RENAMED, computer] + command
        with open(self.log, "a") as log:
            self.process = subprocess.Popen(command, env=self.environment, cwd=self.folder, stdout=log, stderr=log)
        self.screen.watch(self.process)
        self.tell_opening(told, r" - Ukazka( Locked .*)?$", others, answer)
        self.window = self.screen.wait_for_window(r" - Ukazka( Locked .*)?$", "of the sample project", others)
        return told

    def save_as(self, path):
        """Soubor, Uložit projekt pod názvem, with the path typed: its data file is written."""
        self.file_command("p")
        self.screen.type_into(self.screen.wait_for_window("^Uložit jako$", "to choose the project's new file"), path)
        self.screen.wait_while_working(lambda: os.path.exists(path[:-4] + ".zrn"), "%s is not saved" % path,
                                       "the data file written")
        self.screen.progress_ended("%s is not saved" % path)
        self.idle("the save under another name")

    def data(self, name="Ukazka"):
        return open(os.path.join(self.projects, name + ".zrn"), "rb").read()


def companions(projects):
    """The view and the thematic maps of the sample project, which leaving a project writes."""
    return {name: digest(os.path.join(projects, name)) for name in ("Ukazka.ZPP", "Ukazka.ZMP")
            if os.path.exists(os.path.join(projects, name))}


def layers_in(data):
    return sorted(name for name in ("first_planner", "second_planner") if name.encode() in data)


def run(screen, program):
    first, second = program("first"), program("second")
    try:
        shared = first.projects
        first.start_on(shared)

        # Opened while the first holds it: only to be read.
        told = second.start_on(shared)
        if not any("je již otevřen v jiném okně programu" in text for text in told):
            fail("the second opening tells %r" % told)
        before = project_files(first.program, "Ukazka")
        second.file_command("u")
        if not any("uložte ho pod jiným názvem" in text for text in second.told("the save of a locked project")):
            fail("the save of the project open elsewhere does not say where to save it")

        # The first keeps its work under another name meanwhile, and goes back to the project.
        first.save_as(os.path.join(shared, "Prvni.ZPR"))
        locks = sorted(name for name in os.listdir(shared) if name.endswith(".lck"))
        if locks != ["Prvni.lck"]:
            fail("the save under another name leaves the locks %s" % locks)
        second.file_command("u")
        if not any("uložte ho pod jiným názvem" in text for text in second.told("the save after the other left")):
            fail("the save of the project that the other left does not say where to save it")
        second.close_unasked("the refused save")
        if project_files(first.program, "Ukazka") != before:
            fail("the program that only read the project changed its files")
        first.file_command("o")
        screen.type_into(screen.wait_for_window("^Otevřít$", "to choose the project to open"),
                         os.path.join(shared, "Ukazka.ZPR"))
        first.window = screen.wait_for_window(r" - Ukazka$", "of the sample project opened again")
        first.idle("the opening")
        screen.progress_ended("the sample project opened again does not end its opening")

        # The first planner's lock seen from another computer, taken over as forgotten, while a save of that
        # computer is between its last two steps: its new data file, under the save's own name, is held by it.
        lock = os.path.join(shared, "Ukazka.lck")
        open(lock, "w").write("[LOCK]\r\nID=eva@kancelar\r\nUser=eva\r\nComputer=kancelar\r\n")
        in_flight = os.path.join(shared, "Ukazka.zrn.~kib-Xy12Zw")
        with open(in_flight, "wb") as held:
            held.write(first.data())
            held.flush()
            fcntl.lockf(held, fcntl.LOCK_EX)
            told = second.start_on(shared, answer="alt+a")
            if not os.path.exists(in_flight):
                fail("the opening removed the new data file of a save that another program has in flight")
        os.remove(in_flight)
        if not any("zapomenuté" in text for text in told):
            fail("the lock of another computer is taken over unasked: %r" % told)

        first.add_layer("first_planner")
        second.add_layer("second_planner")
        first.save()
        if layers_in(first.data()) != ["first_planner"]:
            fail("the first save holds %s" % layers_in(first.data()))

        saved = {**project_files(first.program, "Ukazka"), **companions(shared)}
        second.file_command("u")
        question = second.screen.wait_for_window(BOXES, "asking before the other's save is replaced")
        text = said(screen.box_text(question))
        if ASKED not in text or "Uložit projekt pod názvem" not in text:
            fail("the second save asks %r" % text)
        second.answer(question, "alt+n")
        second.quiet("Ne to replacing the other's save")
        if {**project_files(first.program, "Ukazka"), **companions(shared)} != saved:
            fail("Ne to replacing the other's save changed the project's files")

        # Closed, with Ano to saving and Ne to replacing: the program stays with its work.
        screen.ask_to_close(second.window)
        asked = second.question()
        if "uložit" not in said(screen.box_text(asked)):
            fail("the close of the changed project asks %r" % said(screen.box_text(asked)))
        second.answer(asked, "alt+a")
        question = screen.wait_for_window(BOXES, "asking at the close before the other's save is replaced", [asked])
        if ASKED not in said(screen.box_text(question)):
            fail("the save at the close asks %r" % said(screen.box_text(question)))
        second.answer(question, "alt+n")
        second.quiet("Ne to replacing at the close")
        if {**project_files(first.program, "Ukazka"), **companions(shared)} != saved:
            fail("Ne to replacing at the close changed the project's files")

        # Its work kept under another name.
        second.save_as(os.path.join(shared, "Kopie.ZPR"))
        if layers_in(second.data("Kopie")) != ["second_planner"]:
            fail("the copy holds %s" % layers_in(second.data("Kopie")))

        second.close_unasked("the copy saved")
        if {**project_files(first.program, "Ukazka"), **companions(shared)} != saved:
            fail("the second program changed the first's project on its way to the copy and out")
        first.close_unasked("its save")
        if layers_in(first.data()) != ["first_planner"]:
            fail("the first's project holds %s at the end" % layers_in(first.data()))

        # A program on the computer ЖК-1 holds the project when that computer goes off. On ПК-1, whose name
        # Windows-1250 would read alike, as "??-1", the lock is another computer's: the opening asks whether it
        # is forgotten, and Ne opens the project only to be read.
        first = program("on ЖК-1")
        first.start_on(shared, computer="ЖК-1")
        first.stop()
        second = program("on ПК-1")
        told = second.start_on(shared, answer="alt+n", computer="ПК-1")
        if not any("na počítači ЖК-1, odkud ho tento program nemůže ověřit" in text for text in told):
            fail("the lock of the computer ЖК-1 opened on ПК-1 tells %r" % told)
        if "ЖК-1" not in open(lock, "rb").read().decode("utf-16"):
            fail("Ne to the lock of the computer ЖК-1 did not leave it")
        second.close_unasked("the project opened only to be read")

        # So too the lock of a computer that bears this one's name, as a copy of one installation does, and names
        # its own id: a process of that number that ended here says nothing of it.
        name = socket.gethostname()
        open(lock, "w").write("[LOCK]\r\nID=eva@%s\r\nUser=eva\r\nComputer=%s\r\nProcess=4242\r\n"
                              "ProcessStart=jiny-start:1\r\nComputerId=jiny-pocitac\r\n" % (name, name))
        second = program("beside a computer of its name")
        told = second.start_on(shared, answer="alt+n")
        if not any("na počítači %s, odkud ho tento program nemůže ověřit" % name in text for text in told):
            fail("the lock of another computer named %s tells %r" % (name, told))
        second.close_unasked("the project opened only to be read beside a computer of its name")
    except BaseException:
        for each in (first, second):
            each.show_log()
        raise


def main():
    with programs_on_screen("kib-same-project-", SCREEN, PROGRAM_FOLDER, SOURCE_FOLDER, KEEP, Planner) as (
            screen, program):
        run(screen, program)
    print("same project: ok")


if __name__ == "__main__":
    main()
