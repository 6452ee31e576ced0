#!/usr/bin/env python3
"""Archives packed on other machines, unpacked by a planner's script that "RYN v tichém módu" of the menu
Zobrazení runs (Ctrl+X), as the program runs any of the planner's scripts: the sample project in a window of a
real X server, and the script's Unzip given ZIP files that the test writes as other programs do.

An archive of a Czech Windows names its files in the DOS code page 852 without the flag of UTF-8: they must come
out named as they were there ("Lesní plán/Žďár š.txt", not with the letters of code page 437), also where those
bytes happen to be sound UTF-8 ("Sněžka.txt", not "Snاka.txt"), and those of an archive that says its names are
UTF-8 as they are. An archive whose names lead out of the folder (a folder "..",
in either slash, or an absolute name) must be refused with the answer "4" and write nothing outside it. The
script's ZipDirectory packs a folder into a new archive, and over one that a colleague shares read-only must answer
"4" and leave it as it was; the program runs as a user whom the rights of files bind.

Usage: archives_from_elsewhere_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import os
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (SampleProgram, Screen, command_line, end_test, fail, folder_files,  # noqa: E402
                            run_from_menu, without_root_rights)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1400, 1000)
# The names as the planner on Windows gave them, and those of an archive written in UTF-8 with its flag.
WINDOWS_NAMES = {"Lesní plán/Žďár š.txt": b"porosty", "Lesní plán/Čtvrť ů.txt": b"texty", "Sněžka.txt": b"hora"}
UTF8_NAMES = {"Účty/řada.txt": b"rada"}
LEAVING = ["../ven.txt", "..\\ven.txt", "/ven.txt"]


class DosNamed(zipfile.ZipInfo):
    """An entry whose name is written in code page 852 without the flag of UTF-8, as a Czech Windows packs it, and
    which says that Windows packed it."""

    def __init__(self, *arguments):
        super().__init__(*arguments)
        self.create_system = 0

    def _encodeFilenameFlags(self):
        return self.filename.encode("cp852"), self.flag_bits & ~0x800


def stated_size(path, size):
    """The archive with each entry saying that it unpacks to the size, in its own header and in the directory."""
    data = bytearray(open(path, "rb").read())
    for signature, offset in ((b"PK\3\4", 22), (b"PK\1\2", 24)):
        at = data.find(signature)
        while at >= 0:
            data[at + offset:at + offset + 4] = size.to_bytes(4, "little")
            at = data.find(signature, at + 1)
    open(path, "wb").write(bytes(data))


def archive(path, names, entry=zipfile.ZipInfo):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as packed:
        for name, content in names.items():
            packed.writestr(entry(name), content)


def answer_of(project, folder, name, call, before=""):
    """The answer of the script's call, as the box of the script tells it."""
    script = os.path.join(folder, name + ".ryn")
    with open(script, "w", encoding="utf-8-sig") as text:
        text.write(before + "answer:STRING = %s\n" % call + 'InformUser(Cat("ANSWER ", answer))\n')
    run_from_menu(project.screen, project.window, script)
    told = project.told("the end of the script " + name)
    answers = [line for text in told for line in text.splitlines() if line.startswith("ANSWER ")]
    if len(answers) != 1:
        fail("the script %s tells %r" % (name, told))
    return answers[0][len("ANSWER "):]


def unzip(project, folder, name, zip_path, target):
    """The answer of the script's Unzip of the archive into the target folder."""
    return answer_of(project, folder, name, 'Unzip("%s", "%s")' % (zip_path, target),
                     before='ForceDirectories("%s")\n' % target)


def unpacked(folder, names):
    """Whether the folder holds the files of the names, and no other, each with its content."""
    return sorted(folder_files(folder)) == sorted(names) and all(
        open(os.path.join(folder, name), "rb").read() == content for name, content in names.items())


def main():
    folder = tempfile.mkdtemp(prefix="kib-archives-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    project = None
    try:
        project = SampleProgram(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        project.start(before=without_root_rights())
        windows, utf8 = os.path.join(folder, "windows.zip"), os.path.join(folder, "utf8.zip")
        archive(windows, WINDOWS_NAMES, DosNamed)
        archive(utf8, UTF8_NAMES)
        out = os.path.join(folder, "out")
        for path, names in ((windows, WINDOWS_NAMES), (utf8, UTF8_NAMES)):
            answer = unzip(project, folder, os.path.splitext(os.path.basename(path))[0], path, out)
            if answer != "1":
                fail("the script's Unzip of %s answers %r, not 1" % (os.path.basename(path), answer))
        if not unpacked(out, {**WINDOWS_NAMES, **UTF8_NAMES}):
            fail("the archives were unpacked as %r" % sorted(folder_files(out)))

        for index, name in enumerate(LEAVING):
            leaving = os.path.join(folder, "leaving%d.zip" % index)
            archive(leaving, {"uvnitr.txt": b"in", name: b"out"})
            inside = os.path.join(folder, "inside%d" % index)
            answer = unzip(project, folder, "leaving%d" % index, leaving, inside)
            if answer != "4":
                fail("the script's Unzip of an archive with %r answers %r, not 4" % (name, answer))
            if os.path.exists(os.path.join(folder, "ven.txt")) or os.path.exists("/ven.txt") or folder_files(inside):
                fail("the archive with %r wrote %r" % (name, sorted(folder_files(inside))))

        # Archives of a few kB from elsewhere that would unpack to more than the option allows.
        bombs = []
        for name, size, limit, left in (("huge", 0xFFFFFFF0, None, {}), ("liar", 4, 1, {"a.txt": b"text"})):
            path = os.path.join(folder, name + ".zip")
            archive(path, {"a.txt": b"text", "zeros.bin": bytes(3 << 20)})
            stated_size(path, size)
            target = os.path.join(folder, name)
            option = 'World.MainTool.Options.UnzipMaxMB = "%d"\n' % limit if limit else ""
            script = os.path.join(folder, name + ".ryn")
            with open(script, "w", encoding="utf-8-sig") as text:
                text.write(option + 'ForceDirectories("%s")\nanswer:STRING = Unzip("%s", "%s")\n' % (target, path, target)
                           + 'World.MainTool.Options.UnzipMaxMB = "4096"\nInformUser(Cat("ANSWER ", answer))\n')
            run_from_menu(project.screen, project.window, script)
            told = project.told("the end of the script " + name)
            refusal = 'Archiv "%s" by rozbalený měl více než %d MB, program ho nerozbalí.' % (path, limit or 4096)
            if told != [refusal, "ANSWER 4"]:
                fail("the script's Unzip of an archive past UnzipMaxMB (%s) tells %r" % (name, told))
            if not unpacked(target, left):
                fail("the archive past UnzipMaxMB (%s) left %r" % (name, sorted(folder_files(target))))
            bombs.append(name)

        # The folder packed again over its archive, which a colleague then shares read-only: refused with the
        # answer "4", and the archive as it was.
        packed = os.path.join(folder, "packed.zip")
        call = 'ZipDirectory("%s", "%s")' % (packed, out)
        if (answer := answer_of(project, folder, "pack", call)) != "2":
            fail("the script's ZipDirectory of a new archive answers %r, not 2" % answer)
        os.chmod(packed, 0o444)
        before = open(packed, "rb").read()
        open(os.path.join(out, "nove.txt"), "wb").write(b"new")
        if (answer := answer_of(project, folder, "pack-read-only", call)) != "4":
            fail("the script's ZipDirectory over a read-only archive answers %r, not 4" % answer)
        if open(packed, "rb").read() != before:
            fail("the script's ZipDirectory replaced a read-only archive")
        project.require_running("after the archives")
    finally:
        end_test(screen, folder, project.process if project else None)
    print("the archives of a Czech Windows and in UTF-8 came out named as they were packed; those whose names lead "
          "out of their folder were refused and wrote nothing; those past UnzipMaxMB (%s) were refused and told; a read-only "
          "archive was not packed over" % ", ".join(bombs))


main()
