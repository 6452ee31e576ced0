#!/usr/bin/env python3
"""The catalogue of plans on the computer as a planner uses it: the sample project in a window of a real X server,
Projekt > Plány na počítači, "Prohledat disky" over a drive of the test's own, and a plan picked from the list and
opened.

The drive is a small file system mounted under /mnt in a mount namespace of the test's own, which the program
takes for drive D; qvk.ini searches only that. It holds two sound plans in the files of the exchange standard,
one in a folder whose name ends with a blank, and plans from elsewhere that are not sound: one whose tables are
cut, Paradox tables that are only noise, one whose files may not be read, a folder that may not be entered, and
a link that leads back up, in a loop. The program folder holds the catalogue the planner had: a sound entry and
one whose identification file is noise.

The search must find the two sound plans, each once, pass over the rest without ending or hanging, and give
each found plan an auxiliary folder; the entries the planner had must stay as they were. A plan that vanishes
between the search and the opening must be told, and the program stay at the planner's service; the plan picked
must be the one that opens, and Projekt > Majitelé then show its owners. Its caches, cut short in the entry, must be
built again at the next opening; with the entry on a share that may only be read, the plan must still open, its
caches kept in memory and named in the protocol, and nothing written into the entry.

Usage: plan_catalogue_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER. Without the rights to mount a file system of its own the test is
skipped (exit 77)."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (  # noqa: E402
    BOXES, SampleProgram, Screen, changed_files, command_line, end_test, fail, folder_files, fst_data,
    in_mounts_of_its_own, runs, save_protocol, without_root_rights)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
SKIPPED = 77
DRIVE = "/mnt/plany"
CATALOGUE = "^Plány na počítači$"
# Projekt stands one menu right of Nastavení; "Plány na počítači" is its sixth entry.
PROJECT_MENU, CATALOGUE_ENTRY = 1, 5

PP_FIELDS = ["ODD", "DIL", "POR", "PSK", "PSK_P", "ETAZ", "VEK", "ZAKM", "DR_ZKR", "ZAST", "VYSKA", "TLOUSTKA"]
PP_ROWS = [["3", "A", "1", "1", "2,5", "1", "40", "9", "SM", "60", "21", "24"],
           ["3", "A", "1", "1", "2,5", "1", "40", "9", "BK", "40", "19", "20"],
           ["5", "A", "1", "1", "3", "1", "25", "10", "MD", "100", "14", "16"]]


def standard_plan(code, name):
    """The files of a small plan in the exchange standard, 1999 edition: its JP.FST has the field POR."""
    return {"PP.FST": fst_data(PP_FIELDS, PP_ROWS),
            "LHC.FST": fst_data(["LHC_KOD", "LHC_NAZ", "LHP_OD", "LHP_DO"], [[str(code), name, "2021", "2030"]]),
            "BZL.FST": fst_data(["ODD", "DIL", "POR", "BZL", "BZL_P"], []),
            "JP.FST": fst_data(["ODD", "DIL", "POR", "JP", "JP_P"], [])}


def write_files(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)


def make_drive():
    """The drive's plans; gives the folders of the sound ones by their codes."""
    sound = {417: os.path.join(DRIVE, "Lesy", "Bor"), 502: os.path.join(DRIVE, "Lesy", "Jedle "),
             733: os.path.join(DRIVE, "Mizi")}
    for (code, folder), name in zip(sound.items(), ["Bor", "Jedle", "Mizi"]):
        write_files(folder, standard_plan(code, name))
    cut = standard_plan(611, "Useknuty")
    cut["PP.FST"] = cut["PP.FST"][:len(cut["PP.FST"]) * 2 // 3]
    cut["LHC.FST"] = cut["LHC.FST"][:20]
    write_files(os.path.join(DRIVE, "Cizi", "Useknuty"), cut)
    noise = bytes((index * 73 + 11) % 256 for index in range(3000))
    write_files(os.path.join(DRIVE, "Cizi", "Paradox"), {"LHC.DB": noise, "OST_POZ.DB": noise[::-1]})
    unreadable = os.path.join(DRIVE, "Cizi", "Necitelny")
    write_files(unreadable, standard_plan(644, "Necitelny"))
    for name in os.listdir(unreadable):
        os.chmod(os.path.join(unreadable, name), 0)
    closed = os.path.join(DRIVE, "Cizi", "Zavreno")
    write_files(os.path.join(closed, "Uvnitr"), standard_plan(655, "Zavreno"))
    os.chmod(closed, 0)
    os.symlink("..", os.path.join(DRIVE, "Lesy", "Zpet"))
    return sound


def make_catalogue(program):
    """The catalogue the planner had: a sound entry of a plan elsewhere, and an entry whose file is noise."""
    write_files(os.path.join(program, "100_1.pom"), {"identifi.ini": (
        "[LHC_pomocnych_Souboru]\r\nLHC_KOD=100\r\nLHC_NAZ=Starý\r\nAdresarObecnychDat=/nikde/Stary\r\n"
        "TypDatLHP_St=IsHul98\r\nViditelny=ANO\r\n").encode("cp1250")})
    write_files(os.path.join(program, "200_1.pom"), {"identifi.ini": bytes(range(256)) * 4})


def catalogue_files(program):
    return {name: value for name, value in folder_files(program).items() if name.split(os.sep)[0].endswith(".pom")}


def mount_drive():
    """/mnt hidden under a file system of the namespace's own, and the drive mounted within it."""
    for target in ("/mnt", DRIVE):
        os.makedirs(target, exist_ok=True)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8m", "tmpfs", target], capture_output=True,
                                 text=True)
        if mounted.returncode != 0:
            fail("no file system for the drive at %s: %s" % (target, mounted.stderr))


def rows_shown(screen, window):
    """The middles of the rows that the list shows: the list copies no text, so its numbers down the left edge
    are found, each a run of inked pixel rows."""
    left, top, _, height = screen.geometry(window)
    band = (left + 8, top + 30, 14, height - 90)
    screen.settled(*band, "the list does not settle")
    pixel = screen.shot(*band)
    inked = [y for y in range(band[1], band[1] + band[3])
             if any(sum(pixel(x, y)) < 250 for x in range(band[0], band[0] + band[2]))]
    return [(first + last) // 2 for first, last in runs(inked, 4)]


def open_catalogue(screen, kib):
    screen.choose_from_menu(kib.window, PROJECT_MENU, CATALOGUE_ENTRY)
    return screen.wait_for_window(CATALOGUE, "of the catalogue of plans")


def open_row(screen, window, rows, row):
    """A double click on the row, in its code: the planner opens the plan it lists."""
    left, _, _, _ = screen.geometry(window)
    screen.click(left + 45, rows[row])
    screen.xdotool("click", "1")
    screen.wait_until(lambda: window not in screen.windows("."), "the catalogue stays after a double click")


def open_plan(screen, kib, row, what):
    """Opens the catalogue's row, which must open Jedle as it is told when all is well."""
    catalogue = open_catalogue(screen, kib)
    open_row(screen, catalogue, rows_shown(screen, catalogue), row)
    opened = screen.boxes("when opening " + what)
    if opened != ["Otevřen lesní celek 502 Jedle (IsHul99)."]:
        fail("opening %s, the program told %r" % (what, opened))
    kib.require_running("after opening " + what)


def search_drives(screen, window):
    """Clicks "Prohledat disky", at the left of the dialog's buttons below the list."""
    left, top, _, height = screen.geometry(window)
    screen.click(left + 58, top + height - 21)


def identification(program, entry):
    """The keys of an auxiliary folder's identifi.ini."""
    text = open(os.path.join(program, entry, "identifi.ini"), "rb").read().decode("cp1250")
    keys = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
    return {key: value[1:-1] if len(value) > 1 and value[0] == value[-1] == '"' else value
            for key, value in keys.items()}


def main():
    if not in_mounts_of_its_own():
        print("skipped: no mount namespace of its own for the drive")
        sys.exit(SKIPPED)
    folder = tempfile.mkdtemp(prefix="kib-catalogue-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    kib = SampleProgram(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
    try:
        mount_drive()
        sound = make_drive()
        make_catalogue(kib.program)
        with open(os.path.join(kib.program, "qvk.ini"), encoding="utf-8-sig") as settings:
            text = settings.read()
        text, searched = re.subn(r"(\[ProhledavaneDisky\]\n)1=C\n", r"\g<1>1=D\n", text)
        if searched != 1:
            fail("qvk.ini names no drive C to search")
        with open(os.path.join(kib.program, "qvk.ini"), "w", encoding="utf-8") as settings:
            settings.write(text)
        had = catalogue_files(kib.program)
        kib.start(before=without_root_rights())

        catalogue = open_catalogue(screen, kib)
        listed = len(rows_shown(screen, catalogue))
        if listed != 2:
            fail("the catalogue lists %d plans, not the 2 of its auxiliary folders" % listed)
        search_drives(screen, catalogue)
        screen.wait_until(lambda: screen.windows(BOXES) or not kib.running(), "the search of the drives tells nothing")
        kib.require_running("at the search of the drives")
        told = screen.boxes("after the search of the drives")
        kib.require_running("after the search of the drives")
        if len(told) != 2 or not told[1].startswith("Nalezeno plánů: "):
            fail("the search told %r, not what it passed over and then how many plans it found" % told)
        passed_over = [line.split(": ")[0] for line in told[0].splitlines()[1:]]
        expected = sorted(os.path.join(DRIVE, "Cizi", name) for name in ("Necitelny", "Paradox", "Zavreno"))
        if sorted(passed_over) != expected:
            fail("the search passed over %r, not the plans that cannot be read %r" % (passed_over, expected))
        found = int(re.search(r"\d+", told[1]).group())
        changed = changed_files(catalogue_files(kib.program), had)
        if any(name in had for name in changed):
            fail("the search wrote over the entries the catalogue had: %r" % changed)
        new_entries = sorted(set(name.split(os.sep)[0] for name in changed))
        folders = {identification(kib.program, entry).get("AdresarObecnychDat"): entry for entry in new_entries}
        for code, plan in sound.items():
            if plan not in folders:
                fail("the search gave the plan %s no auxiliary folder of its own: %r" % (plan, folders))
            if identification(kib.program, folders[plan]).get("LHC_KOD") != str(code):
                fail("the entry of %s has not its code %d" % (plan, code))
        if found != len(new_entries) or len(folders) != len(new_entries):
            fail("the search told %d plans found, and gave %d auxiliary folders to %d plans"
                 % (found, len(new_entries), len(folders)))
        rows = rows_shown(screen, catalogue)
        if len(rows) != 2 + found:
            fail("after the search the catalogue lists %d plans, not %d" % (len(rows), 2 + found))

        # The plan that vanishes after the search: its row, below those the catalogue had, in the order found.
        shutil.rmtree(sound[733])
        open_row(screen, catalogue, rows, 2 + sorted(folders).index(sound[733]))
        gone = screen.boxes("when the plan picked is gone")
        if gone != ["Ve složce %s není plán." % sound[733]]:
            fail("opening the plan that is gone told %r" % gone)
        kib.require_running("after opening the plan that is gone")

        # Listed again, the catalogue is read from its auxiliary folders in the order of their names.
        entries = sorted(set(name.split(os.sep)[0] for name in catalogue_files(kib.program)))
        catalogue = open_catalogue(screen, kib)
        rows = rows_shown(screen, catalogue)
        if len(rows) != len(entries):
            fail("the catalogue lists %d plans, not the %d of its auxiliary folders" % (len(rows), len(entries)))
        open_row(screen, catalogue, rows, entries.index(folders[sound[502]]))
        opened = screen.boxes("when the plan picked opens")
        if opened != ["Otevřen lesní celek 502 Jedle (IsHul99)."]:
            fail("opening Jedle, the program told %r" % opened)
        kib.require_running("after opening a plan")
        # Projekt > Majitelé, the entry below, shows the owners of the plan opened: the plan has no owner fields, so
        # one owner without a code holds its stands, and a row of totals follows.
        screen.choose_from_menu(kib.window, PROJECT_MENU, CATALOGUE_ENTRY + 1)
        owners = screen.wait_for_window("^Majitelé lesního celku", "of the owners of the plan opened")
        title = screen.xdotool("getwindowname", owners).strip()
        if title != "Majitelé lesního celku 502 Jedle":
            fail("Majitelé shows %r, not the owners of the plan opened" % title)
        if len(rows_shown(screen, owners)) != 2:
            fail("the owners of Jedle are %d rows, not one owner and the totals" % len(rows_shown(screen, owners)))
        screen.press_closing(owners, "Escape", "the owners stay at Escape")

        # The opening kept the plan's caches in its entry. Cut short, as a copy of the folder that broke off
        # leaves them, they are built again, and the plan opens as before.
        entry = os.path.join(kib.program, folders[sound[502]])
        caches = {name: open(os.path.join(entry, name), "rb").read() if os.path.exists(os.path.join(entry, name))
                  else None for name in ("OddSezn.ZRN", "PPFST.ZRN", "BZLFST.ZRN", "JPFST.ZRN")}
        if None in caches.values():
            fail("the opening of Jedle kept not all of its caches in %s: %r" % (entry, sorted(os.listdir(entry))))
        for name in ("OddSezn.ZRN", "PPFST.ZRN"):
            with open(os.path.join(entry, name), "wb") as cut:
                cut.write(caches[name][:len(caches[name]) // 2])
        open_plan(screen, kib, entries.index(folders[sound[502]]), "Jedle with its caches cut short")
        rebuilt = {name: open(os.path.join(entry, name), "rb").read() for name in caches}
        if rebuilt != caches:
            fail("the caches cut short were not built again: %r" % [name for name in caches
                                                                    if rebuilt[name] != caches[name]])
        # The entry on a share that this computer may only read: without its caches, the plan reads whole and
        # opens; the caches stay in memory, the protocol names them, and nothing is written into the entry.
        for name in caches:
            os.remove(os.path.join(entry, name))
        os.chmod(entry, 0o555)
        try:
            open_plan(screen, kib, entries.index(folders[sound[502]]), "Jedle from an entry that may only be read")
            written = sorted(set(os.listdir(entry)) - {"identifi.ini"})
            if written:
                fail("the opening wrote %r into the entry that may only be read" % written)
            protocol = open(save_protocol(screen, os.path.join(folder, "protokol.txt")), encoding="cp1250").read()
            unwritten = [name for name in caches if not any(
                name in line and line.endswith("seznam zůstává jen v paměti.") for line in protocol.splitlines())]
            if unwritten:
                fail("the protocol does not name the caches %r that could not be written:\n%s" % (unwritten, protocol))
        finally:
            os.chmod(entry, 0o755)
        after = catalogue_files(kib.program)
        if [name for name in changed_files(after, had) if name in had]:
            fail("the entries that the catalogue had were written over: %r" % changed_files(after, had))
        screen.choose_from_menu(kib.window, PROJECT_MENU, CATALOGUE_ENTRY)
        screen.press_closing(screen.wait_for_window(CATALOGUE, "of the catalogue at the end"), "Escape",
                             "the catalogue stays at Escape", closed=lambda: not screen.windows(CATALOGUE))
        kib.require_running("at the end")
        print("ok: %d plans found, %d passed over and told once, the vanished one told, Jedle opened, also with "
              "its caches cut short"
              % (found, len(passed_over)))
    finally:
        kib.stop()
        end_test(screen, folder)


if __name__ == "__main__":
    main()
