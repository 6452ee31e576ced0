#!/usr/bin/env python3
"""A project named on the command line by a path that begins with "-" and that is missing, as a folder "-stare" or a
project "-Ukazka.ZPR" that went away: the real program in a window of a real X server must tell it as it tells any
missing project, in a box naming the path, and stay with its window; no option is refused on standard error.

Usage: command_line_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import SampleProgram, command_line, fail, programs_on_screen  # noqa: E402

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)


class Started(SampleProgram):
    def start_with(self, argument):
        """Started with the one argument, from the test's folder of this program."""
        with open(self.log, "a") as log:
            self.process = subprocess.Popen([os.path.join(self.program, "KIB"), argument],
                                            env=self.environment, cwd=self.folder, stdout=log, stderr=log)
        self.screen.watch(self.process)


def run(screen, program):
    for missing in ("-stare/Ukazka.ZPR", "-Ukazka.ZPR"):
        kib = program(missing.replace("/", "_"))
        kib.start_with(missing)
        told = kib.told("the missing project " + missing)
        if told != ["Projektový soubor %s asi umřel!!!" % missing]:
            fail("the missing project %s is told as %r" % (missing, told))
        if "neznámá volba" in open(kib.log, errors="replace").read():
            fail("the missing project %s is refused as an option" % missing)
        screen.wait_for_window("^KIB", "of the program after the missing project " + missing)
        kib.require_running("with its window after the missing project " + missing)
        kib.stop()

def main():
    with programs_on_screen("kib-command-line-", SCREEN, PROGRAM_FOLDER, SOURCE_FOLDER, KEEP, Started) as (
            screen, program):
        run(screen, program)
    print("command line: ok")


if __name__ == "__main__":
    main()
