#!/usr/bin/env python3
"""The programs that the program starts, on a machine without a planner's locale: the sample project in a window of
a real X server, in a folder "Lesní plán 2027", the program run with LC_ALL=C and no other locale variable, and
again with a LANG alone that names a UTF-8 locale that the machine lacks; a planner's script that "RYN v tichém
módu" of the menu Zobrazení runs (Ctrl+X).

- The script's RunProcess of a program of the test's own, named "zapiš", with a file "Žďár š.txt" as its
  argument: the program gets the file's name as it stands on disk, and its C library reads it in UTF-8, ten
  characters, not in the ASCII that LC_ALL=C names.
- RunProcess of a program that is not there tells that it cannot start it, and the program goes on.
- The shipped "Nápověda RYN" hands the description of the script language to the desktop's opener (one of the
  test's own on PATH, in a folder whose name has a blank, which only writes down what it is handed) by the
  file's address, and the opener too reads UTF-8.
- On a machine with no spreadsheet program nor opener on PATH, a script's workbook (ExcelWriter) is saved into
  the project's Sestavy and told as not opened.

Usage: started_programs_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import os
import pathlib
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (SampleProgram, Screen, command_line, end_test, fail, run_from_menu,  # noqa: E402
                            save_protocol)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1400, 1000)
# What a started program writes down: its character set, how many characters the last part of its argument has,
# and the argument.
REPORTER = '#!/bin/sh\n{ locale charmap; printf %%s "${1##*/}" | wc -m; printf "%%s\\n" "$1"; } >> "%s"\n'


def own_program(folder, name, written):
    """A program of the test's own that writes down, into the file `written`, what REPORTER says of its argument;
    its path."""
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as script:
        script.write(REPORTER % written)
    os.chmod(path, 0o755)
    return path


def plain_machine(environment):
    """The environment without any locale variable, and with LC_ALL=C."""
    environment = {key: value for key, value in environment.items()
                   if key not in ("LANG", "LANGUAGE") and not key.startswith("LC_")}
    return {**environment, "LC_ALL": "C"}


def written_down(project, path, what):
    """The lines that a program of the test's own wrote into the file, once it has written all three."""
    project.screen.wait_until(lambda: os.path.exists(path) and open(path, "rb").read().count(b"\n") >= 3,
                              what + " wrote nothing")
    return open(path, "rb").read().decode("utf-8").splitlines()


def lacking_machine(environment):
    """The environment without any locale variable, and with a LANG that names a UTF-8 locale that the machine
    lacks, which leaves the program in C."""
    environment = plain_machine(environment)
    del environment["LC_ALL"]
    return {**environment, "LANG": "xx_YY.UTF-8"}


def with_program(programs, environment_of, steps):
    """The sample project in a folder "Lesní plán 2027" of its own, which holds a folder of programs named
    `programs`, started with the environment that `environment_of(environment, programs folder)` makes of the
    sample's; `steps(project, folder, programs folder)` run, and the program is closed."""
    folder = os.path.join(tempfile.mkdtemp(prefix="kib-started-"), "Lesní plán 2027")
    programs = os.path.join(folder, programs)
    os.makedirs(programs)
    screen = Screen(folder, *SCREEN, keep=KEEP)
    project = None
    try:
        project = SampleProgram(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        project.environment = environment_of(project.environment, programs)
        project.start()
        steps(project, folder, programs)
        project.close_unasked("the started programs")
    finally:
        end_test(screen, os.path.dirname(folder), project.process if project and project.running() else None)


def run(machine, environment_of):
    """The started programs under the machine's locale that `environment_of` makes, with the desktop's opener in a
    folder whose name has a blank."""
    def steps(project, folder, programs):
        opened = os.path.join(folder, "opened.log")
        own_program(programs, "xdg-open", opened)
        target = os.path.join(folder, "Žďár š.txt")
        reporter = own_program(folder, "zapiš", target)
        script = os.path.join(folder, "spuštění.ryn")
        with open(script, "w", encoding="utf-8-sig") as text:
            text.write('RunProcess("%s", \'"%s"\')\nRunProcess("%s", "a")\n' %
                       (reporter, target, os.path.join(folder, "chybí")))
        run_from_menu(project.screen, project.window, script)
        told = project.told("the program that is not there")
        if told != ["Program %s nelze spustit." % os.path.join(folder, "chybí")]:
            fail("RunProcess of a program that is not there tells %r under %s" % (told, machine))
        lines = written_down(project, target, "the started program")
        if lines != ["UTF-8", "10", target]:
            fail("the program started by RunProcess under %s wrote %r: its character set, the characters of "
                 "its file's name and its argument" % (machine, lines))

        run_from_menu(project.screen, project.window, os.path.join(project.program, "kib/Etc/Help/Help_RYN.ryn"))
        lines = written_down(project, opened, "the desktop's opener in a folder with a blank under " + machine)
        description = os.path.join(project.program, "kib/Etc/Help/RYN.txt")
        if len(lines) != 3 or lines[0] != "UTF-8" or urllib.parse.unquote(lines[2]) != "file://" + description:
            fail("the desktop's opener of Nápověda RYN under %s wrote %r, not UTF-8 and %s" %
                 (machine, lines, pathlib.Path(description).as_uri()))
    with_program("programy", lambda environment, programs: environment_of(
        {**environment, "PATH": programs + os.pathsep + environment.get("PATH", "")}), steps)


def without_spreadsheet():
    """A script's workbook, left to the planner, on a machine with no spreadsheet program nor desktop opener: it is
    saved into the project's Sestavy and told as not opened. A text in it longer than a cell of the file holds is
    cut, and the protocol names the cell."""
    def steps(project, folder, programs):
        script = os.path.join(folder, "sešit.ryn")
        with open(script, "w", encoding="utf-8-sig") as text:
            text.write('book:TElement = Create(TZarno_ExcelWriter, sesit)\nbook.ColA = "A"\nbook.RowA = "1"\n'
                       'book.RangeValue = "Smrk"\nbook.RowA = "2"\nbook.RangeValue = "%s"\nbook.Free()\n'
                       % ("Žďár, " * 6000))
        run_from_menu(project.screen, project.window, script)
        told = project.told("the workbook that no program opens")
        saved = told[0][len("Nelze spustit tabulkový procesor pro soubor "):] if len(told) == 1 else ""
        if not told[0].startswith("Nelze spustit tabulkový procesor pro soubor ") or \
                not saved.endswith("/Sestavy/List1.xls"):
            fail("a script's workbook on a machine without a spreadsheet program tells %r, not that none opens it"
                 % told)
        if not os.path.isfile(saved):
            fail("the workbook told as saved in %s is not there" % saved)
        protocol = open(save_protocol(project.screen, os.path.join(folder, "protokol.txt")), encoding="cp1250").read()
        cut = ("Text v sešitu %s, listu List1, buňce A2 má 36000 znaků, víc, než buňka souboru .xls pojme, a byl "
               "zkrácen na 32767." % saved)
        if cut not in protocol:
            fail("the protocol does not name the cell that the workbook cut, as %r: %r" % (cut, protocol[-600:]))
    with_program("žádné programy", lambda environment, programs: {**environment, "PATH": programs}, steps)


def main():
    run("LC_ALL=C", plain_machine)
    run("a LANG that the machine lacks", lacking_machine)
    without_spreadsheet()
    print("under LC_ALL=C and under a LANG that the machine lacks the programs that the program started read "
          "UTF-8 and got their files' names as they are, the desktop's opener in a folder with a blank too; one "
          "that is not there was told, and so was a workbook that no spreadsheet program opens, and the cell whose "
          "text it cut")


main()
