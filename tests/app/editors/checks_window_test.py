#!/usr/bin/env python3
"""The checks of the map as a planner runs them: the sample project in a window of a real X server, the task
Kontroly from the menu Úlohy, and each chosen check from the task's menu, its message confirmed; the protocol
window's text saved by its button "Uložit" and read. The faulty copy of the project is checked, its errors
accepted by "Přijmout chyby" and checked again, the project saved and the program ended from the menu Soubor;
then the saved project is opened and checked once more. Last the clean copy is checked.

The faulty copy is the sample project into which `data/plant_faults.ryn`, run by the program itself, has put known
faults: label points outside their groups, a group and a border deleted, a line that stops just short of a border,
one across a border, one outside the map, a glade whose ring no longer closes by a centimetre, a ring that three
new groups share as their outline, a group whose outline runs into it along a border and back, and a group drawn in
two parts side by side, whose border between them lies inside it. The script tells where each fault lies; the shared
ring and each border inside a group must be told once, and the line
that stops short of a border's vertex as a vertex approach ("BB") from both sides, at the vertex and at its end. Every fault must be found by its check at its place, every error that a check lists must be a
planted one, the count that ends each check's part of the protocol must be the number of errors listed, once
accepted the errors must be counted as accepted and listed no more, also in the saved project, and the clean copy
must give no error at all. The map must show the errors' red marks after the first checks of the faulty copy, and
none once they are accepted, nor on the clean copy.

Then "Přiblížení hranic" runs over a sample of 999 compartments with 60 bends in each border, long enough to be
broken off: once by Esc in the map window and once by "Přerušit" of the protocol window, each pressed while "Průběh"
shows the check. Each time the check must stop there and tell "Přiblížení hranic: nezkontrolováno, kontrola byla
přerušena", no box may tell a count, and the protocol window tells its break once; a run after them, with no break,
must end whole with its box. Then "Hranice a plochy" is broken off by "Přerušit" of the protocol window: the protocol
must end each of its six checks once, those before the break with their counts and the one at work and those that
the break left unmade as not checked.

Usage: checks_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the saved protocols and the screen of a failure in FOLDER."""
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (Screen, check_runs, command_line, copy_program, fail, make_sample,  # noqa: E402
                            menu_places, protocol_buttons, red_marks, run_start_script, save_protocol,
                            window_environment)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1800, 1000)
PLANTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/plant_faults.ryn")

# The checks run, by their scripts and their entries in the task's menu, and the parts of the protocol that each
# writes: the name of the check with the kinds of planted fault that it must find.
CHECKS = [
    ("BordersAndAreas.ryn", "CHKAREAS", {"Hranice mimo plochy": {"outside"},
                             "Chybějící plochy": {"group-deleted"},
                             "Hranice bez linie": {"line-deleted"},
                             "Hranice uvnitř plochy": {"slit", "two-parts"},
                             "Hranice více než dvou ploch": {"three-groups"},
                             "Neuzavřené plochy": {"open-glade"}}),
    ("Approaching.ryn", "CHKNEAR", {"Přiblížení hranic": {"near-miss", "crossing", "open-glade"}}),
    ("LabelPoints.ryn", "CHKLABELS", {"Body popisu mimo plochu": {"far-label", "label-in-neighbour"}}),
    ("AreaOverlaps.ryn", "CHKOVERLAY", {"Překryvy ploch": {"label-in-neighbour", "three-groups"}}),
]
# How far from the told place an error of each kind may lie, in metres: an approach is told at the vertex or
# the crossing of either line, a line outside the map at a vertex of it, a group by a point of its own, a border
# inside a group at its first vertex.
NEAR = {"open-glade": 0.05, "slit": 0.01, "two-parts": 0.01, "near-miss": 1, "crossing": 1, "outside": 25, "far-label": 0.01,
        "label-in-neighbour": 0.01}
# The checks that must tell each of their planted faults once: each of these faults is one border.
ONCE = {"Hranice uvnitř plochy", "Hranice více než dvou ploch"}



def number(text):
    return float(text.replace(",", "."))


def plant_faults(program, environment):
    """Plants the faults into the project of the program folder, and gives the faults as (kind, place): a place is
    a point, or for a deleted group or border its extent."""
    run = run_start_script(program, PLANTER, SOURCE_FOLDER, environment)
    if run.returncode != 0:
        fail("the faults were not planted: " + run.stderr)
    faults = []
    for line in run.stderr.splitlines():
        told = re.fullmatch(r"PLANT ([\w-]+) (.*)", line.strip())
        if told:
            faults.append((told.group(1), [number(value) for value in told.group(2).split()]))
    kinds = {kind for kind, _ in faults}
    wanted = set().union(*(kinds for _, _, parts in CHECKS for kinds in parts.values()))
    if kinds != wanted:
        fail("the planting script told of %s, not of %s" % (sorted(kinds), sorted(wanted)))
    return faults


def finds(kind, place, x, y):
    if len(place) == 4:
        low_x, low_y, high_x, high_y = place
        return low_x - 1 <= x <= high_x + 1 and low_y - 1 <= y <= high_y + 1
    return (x - place[0]) ** 2 + (y - place[1]) ** 2 <= NEAR[kind] ** 2


def judge(runs, faults, passes, accepted):
    """What is wrong with the protocol of one run of the program, or None. `passes` tells what each check's runs
    must find, in turn: "fresh" the planted faults of `faults` (none on the clean copy), "accepted" no error, with
    as many accepted as `accepted` counts; it is filled by each fresh pass."""
    titles = {title for _, _, parts in CHECKS for title in parts}
    if set(runs) != titles:
        return "the protocol tells of the checks %s, not of %s" % (sorted(runs), sorted(titles))
    for _, _, parts in CHECKS:
        for title, kinds in parts.items():
            if len(runs[title]) != len(passes):
                return "the protocol tells of %d runs of %s, not of %d" % (len(runs[title]), title, len(passes))
            for (listed, count, skipped), kind_of_pass in zip(runs[title], passes):
                if kind_of_pass == "accepted":
                    if (listed, count, skipped) != ([], 0, accepted[title]):
                        return "after its %d errors were accepted, %s lists %d, counts %d and %d accepted" % (
                            accepted[title], title, len(listed), count, skipped)
                    continue
                if count != len(listed) or skipped:
                    return "%s counts %d errors and %d accepted, and lists %d" % (title, count, skipped, len(listed))
                accepted[title] = count
                planted = [(kind, place) for kind, place in faults if kind in kinds]
                if title in ONCE and len(listed) != len(planted):
                    return "%s lists %d errors for %d planted faults" % (title, len(listed), len(planted))
                for x, y in listed:
                    if not any(finds(kind, place, x, y) for kind, place in planted):
                        return "%s reports an error at %.2f, %.2f where none was planted" % (title, x, y)
                for kind, place in planted:
                    if not any(finds(kind, place, x, y) for x, y in listed):
                        return "%s misses the fault %s at %s" % (title, kind, place)
    return None


# Steps of a run that look at the map instead of choosing an entry: the errors' red marks must be shown, or none.
MARKS_SHOWN = ("marks", True)
NO_MARKS = ("marks", False)


def vertex_approaches(path):
    """The places of the approaches of vertex to vertex ("BB") that the protocol lists, in order."""
    return [(number(x), number(y)) for x, y in re.findall(r"^Přiblížení hranic: BB [\d,]+ \[(-[\d,]+),(-[\d,]+)\]$",
                                                          open(path, encoding="cp1250").read(), re.M)]


def judge_near_miss(path, faults):
    """What is wrong with the vertex approaches of the protocol, or None: the line that stops 0.3 m short of a
    border's vertex must be told as such from both sides, at that vertex and at its own end, and nothing else."""
    (place,) = [place for kind, place in faults if kind == "near-miss"]
    distances = [math.hypot(x - place[0], y - place[1]) for x, y in vertex_approaches(path)]
    if not (any(d <= 0.01 for d in distances) and any(abs(d - 0.3) <= 0.01 for d in distances)) or any(
            d > 0.01 and abs(d - 0.3) > 0.01 for d in distances):
        return "the vertex approaches lie %s m from the border's vertex, not at it and 0.3 m from it" % [
            round(d, 3) for d in distances]
    return None


def run_program(screen, folder, name, environment, entries, saving):
    """Runs the entries of the task's menu, each a script with its place, in the program on the project of the
    program folder, and looks at the map where a step asks; with `saving` the project is then saved from the menu
    Soubor. Gives the path of the protocol, saved from its window."""
    data_file = os.path.join(folder, "Projekty/Ukazka.zrn")
    saved = os.stat(data_file).st_mtime_ns
    program = subprocess.Popen([os.path.join(folder, "KIB"), os.path.join(folder, "Projekty/Ukazka.ZPR")],
                               env=environment, cwd=folder, stdout=subprocess.DEVNULL)
    try:
        main_window = screen.wait_for_window(r" - Ukazka$", "of the %s project" % name)
        screen.progress_ended()
        screen.choose_from_menu(main_window, 2, entries[0][1][0])
        for script, place in entries:
            if script == "marks":
                screen.wait_until(lambda: (red_marks(screen, main_window) > 0) == place,
                                  "the map shows %s the errors' marks" % ("none of" if place else "still"))
                continue
            screen.choose_from_menu(main_window, 3, place[1])
            # A check ends by telling its counts in a box, and so does the acceptance.
            screen.press_closing(screen.first_box("^Informace$", "telling the counts of " + script), "Return",
                                 "the box of %s stays" % script, closed=lambda: not screen.windows("^Informace$"))
            if program.poll() is not None:
                fail("the program ended with status %d after %s" % (program.returncode, script))
        if saving:
            # Soubor and its entry Uložit Projekt by their keys.
            screen.xdotool("windowfocus", "--sync", main_window)
            screen.keys("alt+s", "u")
            screen.wait_until(lambda: os.stat(data_file).st_mtime_ns != saved, "the project is not saved")
        path = save_protocol(screen, os.path.join(
            folder, "protokol-%d.txt" % len([n for n in os.listdir(folder) if "protokol" in n])))
        if saving:
            # Ended as a planner ends it, by Soubor, Konec aplikace, the program leaves the project unlocked.
            screen.xdotool("windowfocus", "--sync", main_window)
            screen.keys("alt+s", "k")

            def ended():
                for box in screen.windows("^Potvrzení$"):
                    screen.confirm(box)
                return program.poll() is not None
            screen.wait_until(ended, "the program does not end by Konec aplikace")
        return path
    finally:
        program.kill()
        program.wait()


def break_a_long_check(screen, folder, environment):
    """Breaks "Přiblížení hranic" off over a large sample by Esc in the map window and by the protocol window's
    "Přerušit", then runs it whole; gives a problem, or None."""
    copy_program(PROGRAM_FOLDER, SOURCE_FOLDER, folder)
    make_sample(SOURCE_FOLDER, folder, environment, "--compartments", "999", "--bends", "60")
    place = menu_places(SOURCE_FOLDER, "CHECKS", "CHKNEAR")
    program = subprocess.Popen([os.path.join(folder, "KIB"), os.path.join(folder, "Projekty/Ukazka.ZPR")],
                               env=environment, cwd=folder, stdout=subprocess.DEVNULL)
    try:
        main_window = screen.wait_for_window(r" - Ukazka$", "of the large project")
        screen.progress_ended()
        screen.choose_from_menu(main_window, 2, place[0])
        for way in ("Esc in the map window", "Přerušit of the protocol window"):
            screen.choose_from_menu(main_window, 3, place[1])
            screen.wait_for_window("^Průběh$", "showing the check before " + way)
            pressed = time.monotonic()
            if way.startswith("Esc"):
                screen.press(main_window, "Escape")
            else:
                protocol = screen.wait_for_window("^Protokol$", "of the protocol")
                screen.click(*protocol_buttons(screen, protocol)[4])
            screen.progress_ended("the check runs on after " + way)
            print("the check ends %.1f s after %s" % (time.monotonic() - pressed, way))
            if screen.comes(lambda: screen.windows("^Informace$"), 2):
                return "a box tells the counts of the check broken off by %s: %s" % (
                    way, screen.box_text(screen.windows("^Informace$")[0]))
            if program.poll() is not None:
                fail("the program ended with status %d after %s" % (program.returncode, way))
        screen.choose_from_menu(main_window, 3, place[1])
        screen.press_closing(screen.first_box("^Informace$", "telling the counts of the check after the breaks"),
                             "Return", "the box of the whole check stays",
                             closed=lambda: not screen.windows("^Informace$"))
        # "Hranice a plochy", six checks in one command, broken off in its first.
        screen.choose_from_menu(main_window, 3, menu_places(SOURCE_FOLDER, "CHECKS", "CHKAREAS")[1])
        screen.wait_for_window("^Průběh$", "showing Hranice a plochy")
        protocol = screen.wait_for_window("^Protokol$", "of the protocol")
        screen.click(*protocol_buttons(screen, protocol)[4])
        screen.progress_ended("Hranice a plochy runs on after Přerušit")
        if screen.comes(lambda: screen.windows("^Informace$"), 2):
            return "a box tells the counts of Hranice a plochy broken off: %s" % (
                screen.box_text(screen.windows("^Informace$")[0]))
        path = save_protocol(screen, os.path.join(folder, "protokol-breaks.txt"))
    finally:
        program.kill()
        program.wait()
    text = open(path, encoding="cp1250").read()
    if KEEP:
        os.makedirs(KEEP, exist_ok=True)
        shutil.copy(path, os.path.join(KEEP, "breaks.txt"))
    stopped = text.count("Přiblížení hranic: nezkontrolováno, kontrola byla přerušena")
    if stopped != 2:
        return "the check tells %d times that it was broken off, for the two breaks: %s" % (stopped, text[-3000:])
    # Each check of "Hranice a plochy" ends once, with its count or as not checked, and from the one that the break
    # met on none is counted.
    areas = text[text.rindex("Přiblížení hranic: chyb "):].splitlines()
    ends = []
    for title in CHECKS[0][2]:
        counted = sum(line.startswith(title + ": chyb ") for line in areas)
        unchecked = areas.count(title + ": nezkontrolováno, kontrola byla přerušena")
        if counted + unchecked != 1:
            return "Hranice a plochy broken off tells %s %d times with a count and %d times as not checked: %s" % (
                title, counted, unchecked, text[-3000:])
        ends.append(bool(unchecked))
    if not ends[-1] or ends != sorted(ends):
        return "Hranice a plochy broken off does not tell the checks after the break as not checked: %s" % text[-3000:]
    told = text.count("***** Přerušeno uživatelem !!!!!! *****")
    if told != 2:
        return "the protocol window tells its break %d times: %s" % (told, text[-3000:])
    whole = check_runs(path).get("Přiblížení hranic", [])
    if len(whole) != 1:
        return "the check ends with its count %d times, not only in the run with no break: %s" % (
            len(whole), text[-3000:])
    return None


def main():
    checks = [(script, menu_places(SOURCE_FOLDER, "CHECKS", entry)) for script, entry, _ in CHECKS]
    accepting = menu_places(SOURCE_FOLDER, "CHECKS", "ACCEPTERRORS")
    # Each run of the program: the copy, its steps, whether the project is saved, and what each check's runs must
    # find. The accepted errors must stay accepted in the same run and in the next, which opens the saved project,
    # and leave the map.
    runs = [("faulty", checks + [MARKS_SHOWN, ("Accept.ryn", accepting), NO_MARKS] + checks + [NO_MARKS], True,
             ["fresh", "accepted"]),
            ("faulty", checks + [NO_MARKS], False, ["accepted"]),
            ("clean", checks + [NO_MARKS], False, ["fresh"])]
    folder = tempfile.mkdtemp(prefix="kib-checks-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    try:
        environment = window_environment(screen, PROGRAM_FOLDER, folder)
        copies = {}
        for name in ("faulty", "clean"):
            copies[name] = os.path.join(folder, name)
            copy_program(PROGRAM_FOLDER, SOURCE_FOLDER, copies[name])
            make_sample(SOURCE_FOLDER, copies[name], environment)
        faults = {"faulty": plant_faults(copies["faulty"], environment), "clean": []}
        accepted = {}
        for number_of_run, (name, entries, saving, passes) in enumerate(runs, 1):
            path = run_program(screen, copies[name], name, environment, entries, saving)
            if KEEP:
                os.makedirs(KEEP, exist_ok=True)
                shutil.copy(path, os.path.join(KEEP, "%d-%s.txt" % (number_of_run, name)))
            problem = judge(check_runs(path), faults[name], passes, accepted)
            if not problem and number_of_run == 1:
                problem = judge_near_miss(path, faults[name])
            if problem:
                fail("in run %d, of the %s project: %s" % (number_of_run, name, problem))
        problem = break_a_long_check(screen, os.path.join(folder, "large"), environment)
        if problem:
            fail("over the large project: " + problem)
    finally:
        screen.close()
        shutil.rmtree(folder, ignore_errors=True)
    print("each check found its planted faults at their places and nothing else, and none of them once they were "
          "accepted, also in the saved project; the clean project has none; a long check stops at Esc and at the "
          "protocol's Přerušit, and runs whole after them")


main()
