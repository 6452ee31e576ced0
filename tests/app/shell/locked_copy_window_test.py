#!/usr/bin/env python3
"""A project that a colleague on another computer holds, kept under another name: the sample project in a window
of a real X server, opened only to be read after Ne to the question whether its lock is forgotten, changed by a
script of the test's own (a layer of its own).

"Uložit projekt pod názvem" into another folder, where a folder stands under the name of the copy's views, must say
that the views cannot be written, and the copy must be this program's own all the same: its window's title names no
lock, and "Uložit Projekt", once the folder is gone, writes the next layer into the copy without a word of a lock.
The close then asks only whether to end, and leaves the copy's lock removed and the colleague's in place.

Usage: locked_copy_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (  # noqa: E402
    BOXES, SampleProgram, command_line, fail, programs_on_screen, said)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
COLLEAGUES_LOCK = "[LOCK]\r\nID=eva@kancelar\r\nUser=eva\r\nComputer=kancelar\r\nTime=1.1.2027 8:00:00\r\n"


class Reader(SampleProgram):
    def start_locked(self):
        """Started on the sample project that the colleague holds: Ne to the question whether the lock is
        forgotten, the boxes after it confirmed. Gives their texts."""
        told = []
        with open(self.log, "a") as log:
            self.process = subprocess.Popen([os.path.join(self.program, "KIB"),
                                             os.path.join(self.projects, "Ukazka.ZPR")],
                                            env=self.environment, cwd=self.folder, stdout=log, stderr=log)
        self.screen.watch(self.process)

        def shown():
            for box in self.screen.windows(BOXES):
                told.append(said(self.screen.box_text(box)))
                self.screen.press_closing(box, "alt+n" if "zapomenuté" in told[-1] else "Return",
                                          "the box stays after its answer")
            return self.screen.windows(r" - Ukazka Locked .*$") and not self.screen.windows("^Průběh$")
        if not self.screen.before_quiet(shown, quiet=60, awaited="the project's window opened"):
            fail("no window of the sample project opened to be read, after %r" % told)
        while box := self.screen.next_box():
            told.append(said(self.screen.box_text(box)))
            self.screen.press_closing(box, "Return", "the box stays after its answer")
        self.window = self.screen.wait_for_window(r" - Ukazka Locked .*$", "of the sample project")
        self.screen.progress_ended()
        return told


def run(screen, kib):
    with open(os.path.join(kib.projects, "Ukazka.lck"), "w", newline="") as lock:
        lock.write(COLLEAGUES_LOCK)
    told = kib.start_locked()
    if not any("zapomenuté" in text for text in told):
        fail("the opening of the colleague's project asks nothing of the lock: %r" % told)
    kib.add_layer("read_here")

    elsewhere = os.path.join(kib.folder, "jinde")
    views = os.path.join(elsewhere, "Kopie.ZPP")
    os.makedirs(views)
    kib.file_command("p")
    screen.type_into(screen.wait_for_window("^Uložit jako$", "to choose the project's new file"),
                     os.path.join(elsewhere, "Kopie.ZPR"))
    told = kib.told("the copy whose views cannot be written")
    if not any("Kopie.ZPP" in text for text in told):
        fail("the copy whose views cannot be written tells %r" % told)
    screen.progress_ended()
    data = os.path.join(elsewhere, "Kopie.zrn")
    if not os.path.exists(data) or b"read_here" not in open(data, "rb").read():
        fail("the copy does not hold the layer")
    title = screen.xdotool("getwindowname", kib.window).strip()
    if not title.endswith(" - Kopie"):
        fail("the copy's window is titled %r" % title)

    os.rmdir(views)
    kib.add_layer("copied_here")
    kib.save("Kopie", elsewhere)
    kib.idle("the save of the copy")
    kib.quiet("the save of the copy")
    if b"copied_here" not in open(data, "rb").read():
        fail("the save of the copy does not hold the next layer")
    if not os.path.isfile(views):
        fail("the save of the copy writes no views")

    kib.close_unasked("the save of the copy")
    if os.path.exists(os.path.join(elsewhere, "Kopie.lck")):
        fail("the copy's lock stays after the end")
    if open(os.path.join(kib.projects, "Ukazka.lck"), newline="").read() != COLLEAGUES_LOCK:
        fail("the colleague's lock was changed")


def main():
    with programs_on_screen("kib-locked-copy-", SCREEN, PROGRAM_FOLDER, SOURCE_FOLDER, KEEP, Reader) as (
            screen, program):
        run(screen, program("locked"))
    print("copy of a locked project: ok")


if __name__ == "__main__":
    main()
