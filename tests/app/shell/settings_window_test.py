#!/usr/bin/env python3
"""The settings file KIB.INI of a program folder that two programs run from at once, in windows of a real X server.

Each program writes its options into the file when it ends. One is started without a project (the intro dialog
closed by Escape), the other on the sample project, which makes it the last project of the options ("ProjectFile").
The one with the project ends first: the file must name the sample project as the last one, by its path in the
test's folder "Øresund ŋ", whose letters Windows-1250 lacks. The one without a
project, which has changed no option, ends after it: the file must still name the sample project, so that the
next start offers it, and not the empty name that that program read when it started. As the one with the project
ends, a third program of the test's own holds its turn at the file and writes a section of its own into it, with a
letter that Windows-1250 lacks, which puts the file into UTF-16: both must be in the file afterwards.

A planner's script run by "RYN v tichém módu" on the sample project keeps a setting for each of the layers
"Hranice=2027", ";Poznámky", "[Staré]", " Jedle", "Jedle" and "Åland", whose setting is "ø", in an ini file of its
own: each reads back as written, a letter that Windows-1250 lacks too, and the file has no section but the two
that the script wrote.

Usage: settings_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import fcntl
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import SampleProgram, Screen, command_line, end_test, fail, run_from_menu  # noqa: E402

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()


def ini_text(path):
    """An ini file's text as the program reads it: by its byte order mark, UTF-8 or UTF-16, else Windows-1250."""
    with open(path, "rb") as file:
        return decoded_ini(file.read())


def decoded_ini(content):
    """The text of an ini file's bytes, as ini_text reads them."""
    if content.startswith(b"\xef\xbb\xbf"):
        return content.decode("utf-8-sig")
    if content.startswith((b"\xff\xfe", b"\xfe\xff")):
        return content.decode("utf-16")
    return content.decode("cp1250")


def last_project(kib):
    """The option ProjectFile of the program folder's KIB.INI, None where it has none."""
    found = re.search(r"^ProjectFile=(.*?)\r?$", ini_text(os.path.join(kib.program, "KIB.INI")), flags=re.M)
    return found.group(1) if found else None


def start_without_project(kib):
    """Another program of the same folder, without a project: the intro dialog is closed by Escape. Gives the
    process and its main window."""
    with open(kib.log, "a") as log:
        process = subprocess.Popen([os.path.join(kib.program, "KIB")], env=kib.environment, cwd=kib.folder,
                                   stdout=log, stderr=log)
    intro = kib.screen.first_box("^Úvodní dialog projektů$", "of the intro dialog")
    window = kib.screen.first_box("^KIB verze", "of the program without a project")
    kib.screen.press_closing(intro, "Escape", "the intro dialog stays at Escape")
    return process, window


# Layers whose names hold what an ini file reads as its own marks, each with the setting that a planner's script
# keeps for it in an ini file of the project.
LAYER_SETTINGS = [("Hranice=2027", "1"), (";Poznámky", "2"), ("[Staré]", "3"), (" Jedle", "4"), ("Jedle", "5"),
                  ("Åland", "ø")]
WRITTEN = "".join(value for _, value in LAYER_SETTINGS) + "6"


def settings_of_layers(kib):
    """A planner's script, run by "RYN v tichém módu", keeps a setting for each layer of LAYER_SETTINGS in the
    section Vrstvy of an ini file, and one more in a section after it: each reads back as written, and the file
    has those two sections and no other."""
    path = os.path.join(kib.folder, "vrstvy.ini")
    script = os.path.join(kib.folder, "vrstvy.ryn")
    # The language takes a line's first "=" outside its first quoted text as an assignment: the names go in
    # variables.
    lines = ['ini:TElement = Create(T_IniFile, vrstvy)', 'ini.FileName = "%s"' % path]
    for index, (name, value) in enumerate(LAYER_SETTINGS):
        lines += ['n%d:STRING = "%s"' % (index, name), 'ini.T_IniWrite("Vrstvy", n%d, "%s")' % (index, value)]
    lines += ['ini.T_IniWrite("Ostatní", "Smrk", "6")']
    reads = ['ini.T_IniRead("Vrstvy", n%d, "-")' % index for index in range(len(LAYER_SETTINGS))]
    lines += ['InformUser(Cat(%s, ini.T_IniRead("Ostatní", "Smrk", "-")))' % ", ".join(reads), "ini.Free()"]
    with open(script, "w", encoding="utf-8-sig") as text:
        text.write("\n".join(lines) + "\n")
    run_from_menu(kib.screen, kib.window, script)
    told = kib.told("the settings of the layers read back")
    if told != [WRITTEN]:
        fail("the settings of the layers %s read back as %r, not as %s:\n%s" % (
            [name for name, _ in LAYER_SETTINGS], told, WRITTEN, ini_text(path)))
    sections = [line for line in ini_text(path).splitlines() if line.startswith("[")]
    if sections != ["[Vrstvy]", "[Ostatní]"]:
        fail("the ini file of the layers' settings has the sections %s" % sections)


def main():
    folder = tempfile.mkdtemp(prefix="kib-settings-")
    screen = Screen(folder, 1280, 900, keep=KEEP)
    kib = None
    other = None
    try:
        # The folder of the program and its projects has a name with letters that Windows-1250 lacks, which the
        # last project named in KIB.INI must keep.
        kib = SampleProgram.of_folder(screen, folder, "Øresund ŋ", PROGRAM_FOLDER, SOURCE_FOLDER)
        other, other_window = start_without_project(kib)
        kib.start()
        settings_of_layers(kib)
        sample = os.path.join(kib.projects, "Ukazka.ZPR")
        # A third program has read the file and holds its turn at it as the program ends; it writes a section of
        # its own with a letter that Windows-1250 lacks, which puts the file into UTF-16, and lets go a moment
        # later. Each must keep what it wrote.
        settings = os.path.join(kib.program, "KIB.INI")
        held = open(settings, "r+b")
        fcntl.lockf(held, fcntl.LOCK_EX)
        # Its bytes are read through the locked handle: closing another handle of the file would let go of the
        # lock.
        read = decoded_ini(held.read())

        def third_program_writes():
            time.sleep(3)
            with open(settings + ".third", "wb") as written:
                written.write((read.rstrip("\r\n") + "\r\n[TretiProgram]\r\nKlic=Åland\r\n").encode("utf-16"))
            os.rename(settings + ".third", settings)
            held.close()
        third = threading.Thread(target=third_program_writes)
        third.start()
        try:
            kib.close_unasked("opening the sample project")
        finally:
            third.join()
        named = last_project(kib)
        if named is None or os.path.normcase(named.replace("\\", "/")).lower() != sample.lower():
            fail("the program that opened %s ended, and KIB.INI names %r as the last project: %r" % (sample, named, ini_text(settings)))
        if "[TretiProgram]\r\nKlic=Åland\r\n" not in ini_text(settings):
            fail("the program that ended while another wrote KIB.INI wrote over the other's section: %r"
                 % ini_text(settings))

        kib.process, kib.window = other, other_window
        other = None
        kib.close_unasked("starting without a project")
        if last_project(kib) != named:
            fail("the program without a project ended after the one that opened the sample project, and KIB.INI "
                 "names %r as the last project, not %r" % (last_project(kib), named))
    finally:
        if other is not None:
            other.kill()
            other.wait()
        end_test(screen, folder, kib.process if kib else None)
    print("the last project that one program opened stays in KIB.INI after another of the same folder, which "
          "changed no option, ends after it")


if __name__ == "__main__":
    main()
