#!/usr/bin/env python3
"""A plan import of one program into the sample project, while a second program opens that project: two real
programs in the windows of one X server.

The first program writes the sample plan to an exchange file with a stand text of its own, and reads it into the
project's tables as a plan import does before it builds its map (the import's journal, which puts the old tables
back at an opening, stands until the project is saved with the new map). Then its lock names another computer, and
the second program takes it over as forgotten: its opening must leave the tables as the running import wrote them,
and say that another window is importing into them, not that an import ended unsaved; an import of its own
is refused meanwhile, the tables as the first wrote them. The first then builds the
map and saves the project: its tables and its map belong together, and no journal is left. A second import of the
first, into a project whose lock was removed by hand, with its journal as another computer's would be, is asked
about: Ne leaves the tables. Last, the first is killed after the
tables of a third import, and the copies of its journal go as a copy of the project would leave them behind: the
second's opening must leave the tables as they are and set the journal aside, not empty the plan folder. Then a
program dies after the tables of an import, its journal as another computer's: Ne at the next opening leaves the
journal, the next import asks again, and Ano puts the tables back before that import writes and saves its own.
A program on a computer whose name has letters that Windows-1250 lacks dies after the tables of an import: the next
program on that computer must take the journal for its own computer's, ask nothing and put the tables back.
Last, the copies of an import that a program on another computer is making, before its journal: the opening asks
whether that program ended, and only Ano takes them away.

Usage: import_elsewhere_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import os
import re
import shutil
import sqlite3
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import BOXES, command_line, fail, programs_on_screen, run_from_menu, said  # noqa: E402
from same_project_window_test import Planner  # noqa: E402

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
EXPORT = """planFile:STRING = "%s"
INCLUDE("KIB\\Plan\\Write.ryn")
InformUser("EXPORTED")
"""
# The tables of the import, as its first half writes them.
TABLES = """INCLUDE("KIB\\Plan\\Folder.ryn")
reader:TElement = Create(TLHC_XMLLoader, Reader)
reader.FileName = "%s"
reader.PripravLesniCelekZAdresare = planFolder
IF reader.LesniCelek = NIL THEN
  reader.Free()
  InformUser("NO TABLES")
  EXIT
END
reader.DoIt()
reader.UkonciLesniCelek = "True"
reader.Free()
InformUser("TABLES")
"""
# Its second half, as the shipped import has it: the map of the plan in place of the old one, and the save.
READ = os.path.join(SOURCE_FOLDER, "runtime/files/kib/Plan/Read.ryn")
MAP = ('planFile:STRING = "%s"\nreader:TElement\nimported:BOOLEAN = "False"\n// Now the old map can go.' +
       open(READ, encoding="utf-8-sig").read().split("// Now the old map can go.")[1] + 'InformUser("MAPPED")\n')
UNDONE = "Import plánu nebyl dokončen"
RUNNING = "právě importuje jiné okno programu"
ASKED = "Skončil tam ten program?"
FOREIGN_LOCK = "[LOCK]\r\nID=eva@kancelar\r\nUser=eva\r\nComputer=kancelar\r\n"


class Importer(Planner):
    def script(self, text, name, said):
        path = os.path.join(self.folder, name + ".ryn")
        open(path, "w", encoding="utf-8-sig").write(text)
        run_from_menu(self.screen, self.window, path)
        told = self.told(name)
        if told[-1:] != [said]:
            fail("the script %s tells %r" % (name, told))

    def plan(self):
        return os.path.join(self.projects, "Ukazka_DATAEX/LHP/LHP.s3db")


def stand_text(plan):
    with sqlite3.connect(plan) as connection:
        [(text,)] = connection.execute("select POR_TEXT from porost where ODD = 1 and DIL = 'A' and POR = 'a'")
    connection.close()
    return text


def set_stand_text(plan, text):
    with sqlite3.connect(plan) as connection:
        connection.execute("update porost set POR_TEXT = ? where ODD = 1 and DIL = 'A' and POR = 'a'", (text,))
    connection.close()


def import_while_opened(first, second, exchange, text, take_lock, answer, refused_import=None, told_by=RUNNING):
    """The first's tables of an import with the stand text `text`; the second opened meanwhile, after
    `take_lock`, and with `refused_import`, an exchange file, trying to import it; then the first's map and
    save. The second's opening tells `told_by`; where that is ASKED, the journal names another computer."""
    shared = first.projects
    first.script(TABLES % exchange, "tables", "TABLES")
    if stand_text(first.plan()) != text:
        fail("the tables of the import hold %r" % stand_text(first.plan()))
    journal = os.path.join(shared, "Ukazka.ZRI")
    if not os.path.exists(journal):
        fail("the import into the tables keeps no journal")
    if told_by == ASKED:
        named = open(journal, "rb").read()
        open(journal, "wb").write(re.sub(rb"(?m)^Computer=.*?\r?$", b"Computer=kancelar\r", named))
    take_lock(os.path.join(shared, "Ukazka.lck"))
    told = second.start_on(shared, answer=answer)
    if any(UNDONE in each for each in told) or not any(told_by in each for each in told):
        fail("the opening during the other's import tells %r" % told)
    if stand_text(first.plan()) != text:
        fail("the opening during the other's import put the tables back: the stand text is %r" %
             stand_text(first.plan()))
    if not os.path.exists(journal):
        fail("the opening during the other's import removed its journal")
    if refused_import:
        # Nor may the second import into the tables meanwhile, which the other's journal keeps.
        path = os.path.join(second.folder, "tables.ryn")
        open(path, "w", encoding="utf-8-sig").write(TABLES % refused_import)
        run_from_menu(second.screen, second.window, path)
        told = second.told("the import during the other's")
        if told[-1:] != ["NO TABLES"] or not any("právě importuje jiný program" in each for each in told):
            fail("the import during the other's import tells %r" % told)
        if stand_text(first.plan()) != text:
            fail("the import during the other's import left the stand text %r" % stand_text(first.plan()))
    second.close_unasked("the opening during the other's import")

    first.script(MAP.replace("%s", exchange, 1), "map", "MAPPED")
    if os.path.exists(journal):
        fail("the save of the import's map leaves its journal")
    if stand_text(first.plan()) != text:
        fail("after the import's save the stand text is %r" % stand_text(first.plan()))


def run(screen, program):
    first, second = program("first"), program("second")
    try:
        shared = first.projects
        folder = first.folder

        def exchange(name):
            return os.path.join(folder, name)
        first.start_on(shared)
        for text in ("Porost importu", "Porost druheho importu"):
            set_stand_text(first.plan(), text)
            first.script(EXPORT % os.path.join(first.folder, text.replace(" ", "_") + ".xml"), "export",
                         "EXPORTED")
        set_stand_text(first.plan(), "Porost pred importem")

        def foreign(lock):
            open(lock, "w").write(FOREIGN_LOCK)

        def removed_by_hand(lock):
            if os.path.exists(lock):
                os.remove(lock)
        import_while_opened(first, second, os.path.join(first.folder, "Porost_importu.xml"), "Porost importu",
                            foreign, "alt+a", os.path.join(first.folder, "Porost_druheho_importu.xml"))
        second = program("second again")
        import_while_opened(first, second, os.path.join(first.folder, "Porost_druheho_importu.xml"),
                            "Porost druheho importu", removed_by_hand, "alt+n", told_by=ASKED)
        left = [name for name in os.listdir(shared) if name.upper() in ("UKAZKA.ZRI", "UKAZKA.ZRB")]
        if left:
            fail("the imports leave %s" % left)

        # Killed after the tables of a further import, its copies gone with a copy of the project that left them
        # behind: the opening cannot put the tables back, and must not empty them.
        first.script(TABLES % os.path.join(first.folder, "Porost_importu.xml"), "tables", "TABLES")
        first.stop()
        shutil.rmtree(os.path.join(shared, "Ukazka.ZRB"))
        second = program("second at last")
        told = second.start_on(shared)
        if not any("nemá kopii" in each for each in told):
            fail("the opening after the import whose copies are gone tells %r" % told)
        if not os.path.exists(first.plan()) or stand_text(first.plan()) != "Porost importu":
            fail("the opening after the import whose copies are gone left the plan %s" % (
                repr(stand_text(first.plan())) if os.path.exists(first.plan()) else "without its tables"))
        if not os.path.exists(os.path.join(shared, "Ukazka.ZRI.odmitnuty")):
            fail("the journal whose copies are gone is not set aside")
        second.close_unasked("the opening after the import whose copies are gone")

        # A program that died after the tables of its import, its journal as another computer's and its lock
        # removed by hand: Ne at the opening leaves the journal, and the import of the next program asks again.
        # Ano puts back the tables from before the dead one's import, and the new import writes and saves its own.
        first = program("dying elsewhere")
        first.start_on(shared)
        set_stand_text(first.plan(), "Porost pred importem")
        first.script(TABLES % exchange("Porost_importu.xml"), "tables", "TABLES")
        first.stop()
        journal = os.path.join(shared, "Ukazka.ZRI")
        named = open(journal, "rb").read()
        open(journal, "wb").write(re.sub(rb"(?m)^Computer=.*?\r?$", b"Computer=kancelar\r", named))
        os.remove(os.path.join(shared, "Ukazka.lck"))
        second = program("second after the death elsewhere")
        told = second.start_on(shared, answer="alt+n")
        if not any(ASKED in each for each in told) or stand_text(first.plan()) != "Porost importu":
            fail("the opening after the death elsewhere tells %r, the stand text %r" % (told, stand_text(first.plan())))
        path = os.path.join(second.folder, "tables.ryn")
        open(path, "w", encoding="utf-8-sig").write(TABLES % exchange("Porost_druheho_importu.xml"))
        run_from_menu(second.screen, second.window, path)
        question = screen.wait_for_window(BOXES, "asking whether the importing program ended")
        if ASKED not in said(screen.box_text(question)):
            fail("the import after the death elsewhere asks %r" % said(screen.box_text(question)))
        second.answer(question, "alt+a")
        told = second.told("the import after the death elsewhere")
        if told[-1:] != ["TABLES"] or stand_text(first.plan()) != "Porost druheho importu":
            fail("the import after the death elsewhere tells %r, the stand text %r" % (
                told, stand_text(first.plan())))
        if b"kancelar" in open(journal, "rb").read():
            fail("the import after the death elsewhere keeps the dead one's journal")
        second.script(MAP.replace("%s", exchange("Porost_druheho_importu.xml"), 1), "map", "MAPPED")
        if os.path.exists(journal) or stand_text(first.plan()) != "Porost druheho importu":
            fail("the save of the import after the death elsewhere leaves %s, the stand text %r" % (
                "its journal" if os.path.exists(journal) else "no journal", stand_text(first.plan())))

        # On a computer whose name has letters that Windows-1250 lacks, a program dies after the tables of its
        # import: the next program there knows the journal for its own computer's, asks nobody whether a program
        # ended elsewhere, and puts the tables back.
        second.stop()
        os.remove(os.path.join(shared, "Ukazka.lck"))
        renamed = "Пила-Žďár"
        first = program("dying on a computer of a name beyond the code page")
        first.start_on(shared, computer=renamed)
        set_stand_text(first.plan(), "Porost pred importem")
        first.script(TABLES % exchange("Porost_importu.xml"), "tables", "TABLES")
        first.stop()
        second = program("next on that computer")
        told = second.start_on(shared, answer="alt+n", computer=renamed)
        if any(ASKED in each for each in told) or not any(UNDONE in each for each in told):
            fail("the opening after the death on the computer %s tells %r" % (renamed, told))
        if stand_text(first.plan()) != "Porost pred importem" or os.path.exists(journal):
            fail("the opening after the death on the computer %s left the stand text %r%s" % (
                renamed, stand_text(first.plan()), " and the journal" if os.path.exists(journal) else ""))
        second.close_unasked("the opening after the death on the computer " + renamed)

        # A program on another computer is making the copies of its import, before its journal: they are that
        # import's way back. An opening asks whether it ended there: Ne leaves them, Ano takes them away.
        copies = os.path.join(shared, "Ukazka.ZRB")
        os.makedirs(os.path.join(copies, "1"))
        shutil.copy(first.plan(), os.path.join(copies, "1"))
        open(os.path.join(copies, "writer.ini"), "w").write(
            "[Import]\r\nComputer=kancelar\r\nProcess=4242\r\nProcessStart=x\r\n")
        for answer, kept in (("alt+n", True), ("alt+a", False)):
            opener = program("opening during copies elsewhere, " + answer)
            told = opener.start_on(shared, answer=answer)
            if not any(ASKED in each and "kopie" in each for each in told):
                fail("the opening during copies made elsewhere tells %r" % told)
            if os.path.exists(os.path.join(copies, "1", "LHP.s3db")) != kept:
                fail("%s to the copies made elsewhere %s them" % (answer, "took away" if kept else "left"))
            opener.close_unasked("the opening during copies made elsewhere")
    except BaseException:
        for each in (first, second):
            each.show_log()
        raise


def main():
    with programs_on_screen("kib-import-elsewhere-", SCREEN, PROGRAM_FOLDER, SOURCE_FOLDER, KEEP, Importer) as (
            screen, program):
        run(screen, program)
    print("import elsewhere: ok")


if __name__ == "__main__":
    main()
