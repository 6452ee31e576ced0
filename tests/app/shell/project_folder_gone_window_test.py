#!/usr/bin/env python3
"""A project whose folder goes while the program holds it, as a USB stick pulled out or a folder renamed in a file
manager does: the sample project in a window of a real X server, changed by a script of the test's own (a layer of
its own), its folder then renamed under it.

First the data file Ukazka.zrn goes, its folder staying: "Uložit Projekt" must ask before it writes the file again,
naming it as missing and no other program as the cause, and Ano write it with the work. Then only the project's
own folder Ukazka_DATAEX, which holds its plan, goes aside: "Uložit projekt pod názvem" beside it must say that
the copy would have no plan, and Ne write nothing.

With the folder back, the project's whole folder goes. "Uložit Projekt" of the menu Soubor must say that the
project's folder is gone and write nothing: no folder made anew under the old path. So must the save that the
window manager's close offers, after which the program stays with its work. "Uložit projekt pod názvem" into
another folder must then say that the copy has no plan, and with Ano save that work whole, and the renamed folder
keep the project as it was saved before. An own folder of that copy, made and removed while the program holds it,
must be asked about too at the next copy, and Ne write nothing.

Usage: project_folder_gone_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (  # noqa: E402
    BOXES, command_line, fail, folder_files, programs_on_screen, said)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
GONE = "neexistuje"
NO_PLAN = "neexistuje, kopie projektu by ji neměla"


def save_as(screen, kib, copy, answer):
    """"Uložit projekt pod názvem" into the file `copy`, while the project's own folder is gone: the question
    whether to save a copy without it, answered by the key."""
    kib.file_command("p")
    screen.type_into(screen.wait_for_window("^Uložit jako$", "to choose the project's new file"), copy)
    asked = screen.wait_for_window(BOXES, "asking whether to save a copy without the plan")
    if NO_PLAN not in said(screen.box_text(asked)):
        fail("the copy without the own folder asks %r" % said(screen.box_text(asked)))
    kib.answer(asked, answer)


def run(screen, kib):
    kib.start()
    kib.add_layer("after_the_stick")

    # The data file goes, its folder stays: the question names it as missing and gives no cause.
    data = os.path.join(kib.projects, "Ukazka.zrn")
    os.remove(data)
    kib.file_command("u")
    asked = screen.wait_for_window(BOXES, "asking before the data file that is gone is written again")
    text = said(screen.box_text(asked))
    if "zmizely" not in text or "chybí: " + data not in text or "jiný program" in text:
        fail("the save over the data file that is gone asks %r" % text)
    kib.answer(asked, "alt+a")
    screen.wait_while_working(lambda: os.path.exists(data), "Ano writes no data file", "the data file written")
    screen.progress_ended("Ano writes no data file")
    kib.idle("the save over the data file that was gone")
    kib.quiet("the save over the data file that was gone")
    if b"after_the_stick" not in open(data, "rb").read():
        fail("the data file written again does not hold the layer")
    kib.add_layer("after_the_stick")

    # The own folder alone goes: Ne saves no copy.
    own = os.path.join(kib.projects, "Ukazka_DATAEX")
    os.rename(own, own + ".stranou")
    save_as(screen, kib, os.path.join(kib.projects, "Kopie.ZPR"), "alt+n")
    kib.quiet("Ne to the copy without the plan")
    written = [name for name in os.listdir(kib.projects) if name.startswith("Kopie")]
    if written:
        fail("Ne to the copy without the plan wrote %s" % written)
    os.rename(own + ".stranou", own)

    moved = kib.projects + ".odpojeno"
    os.rename(kib.projects, moved)
    before = folder_files(moved)

    kib.file_command("u")
    told = kib.told("the save into the folder that is gone")
    if not any(GONE in text and "pod jiným názvem" in text for text in told):
        fail("the save into the folder that is gone tells %r" % told)
    if os.path.exists(kib.projects):
        fail("the save made the folder %s anew with %s" % (kib.projects, folder_files(kib.projects)))

    # The close offers the save, which is refused in the same words; the program stays with the work.
    screen.ask_to_close(kib.window)
    asked = kib.question()
    if "uložit" not in said(screen.box_text(asked)):
        fail("the close of the changed project asks %r" % said(screen.box_text(asked)))
    kib.answer(asked, "alt+a")
    told = kib.told("the save at the close")
    if not any(GONE in text for text in told):
        fail("the save at the close tells %r" % told)
    kib.require_running("after the refused save at the close")
    if os.path.exists(kib.projects):
        fail("the close made the folder %s anew" % kib.projects)

    # The work saved whole elsewhere.
    elsewhere = os.path.join(kib.folder, "jinde")
    os.makedirs(elsewhere)
    save_as(screen, kib, os.path.join(elsewhere, "Kopie.ZPR"), "alt+a")
    screen.wait_while_working(lambda: os.path.exists(os.path.join(elsewhere, "Kopie.zrn")),
                              "the save under another name writes no data file", "the data file written")
    screen.progress_ended("the save under another name writes no data file")
    kib.idle("the save under another name")
    kib.quiet("the save under another name")
    if b"after_the_stick" not in open(os.path.join(elsewhere, "Kopie.zrn"), "rb").read():
        fail("the copy elsewhere does not hold the layer added after the folder went")
    if os.path.exists(os.path.join(elsewhere, "Kopie_DATAEX")):
        fail("the copy elsewhere has an own folder, though the project's was gone")

    now = folder_files(moved)
    if now != before:
        fail("the renamed folder changed: %s" % sorted(set(now.items()) ^ set(before.items())))
    if os.path.exists(kib.projects):
        fail("the folder %s was made anew" % kib.projects)

    # An own folder that the copy gets while the program holds it, and loses before any save, is asked about too.
    own = os.path.join(elsewhere, "Kopie_DATAEX")
    os.makedirs(os.path.join(own, "Sestavy"))
    with open(os.path.join(own, "Sestavy", "plochy.xls"), "wb") as report:
        report.write(b"report")
    kib.idle("the own folder made")
    os.remove(os.path.join(own, "Sestavy", "plochy.xls"))
    os.rmdir(os.path.join(own, "Sestavy"))
    os.rmdir(own)
    kib.idle("the own folder removed")
    before = folder_files(elsewhere)
    save_as(screen, kib, os.path.join(elsewhere, "Treti.ZPR"), "alt+n")
    kib.quiet("Ne to the copy without the folder made in the session")
    if folder_files(elsewhere) != before:
        fail("Ne to the copy without the folder made in the session wrote %s"
             % sorted(set(folder_files(elsewhere)) - set(before)))


def main():
    with programs_on_screen("kib-folder-gone-", SCREEN, PROGRAM_FOLDER, SOURCE_FOLDER, KEEP) as (screen, program):
        run(screen, program("gone"))
    print("project folder gone: ok")


if __name__ == "__main__":
    main()
