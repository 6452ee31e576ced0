#!/usr/bin/env python3
"""The checks of the map as a planner runs them: the sample project in a window of a real X server, the task
Kontroly from the menu Úlohy, and each chosen check from the task's menu, its message confirmed; on the faulty
copy then "Přijmout chyby" and each check once more; last the protocol window's text saved by its button
"Uložit" and read. That is done on a faulty copy of the project and on a clean one.

The faulty copy is the sample project into which `data/plant_faults.ryn`, run by the program itself, has put
known faults: label points outside their groups, a group and a border deleted, a line that stops just short of a
border, one across a border and one outside the map. The script tells where each fault lies. Every fault must be
found by its check at its place, every error that a check lists must be a planted one, the count that ends each
check's part of the protocol must be the number of errors listed, once accepted the errors must be counted as
accepted and listed no more, and the clean copy must give no error at all.

Usage: checks_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the saved protocols and the screen of a failure in FOLDER."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import PATIENCE, Screen, copy_program, menu_places  # noqa: E402

PROGRAM_FOLDER = os.path.abspath(sys.argv[1])
SOURCE_FOLDER = os.path.abspath(sys.argv[2])
KEEP = os.path.abspath(sys.argv[sys.argv.index("--keep") + 1]) if "--keep" in sys.argv else None
SCREEN = (1800, 1000)
PLANTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/plant_faults.ryn")

# The checks run, by their scripts, and the parts of the protocol that each writes: the name of the check
# with the kinds of planted fault that it must find.
CHECKS = [
    ("BordersAndAreas.ryn", {"Hranice mimo plochy": {"outside"},
                             "Chybějící plochy": {"group-deleted"},
                             "Hranice bez linie": {"line-deleted"},
                             "Hranice uvnitř plochy": set(),
                             "Hranice více než dvou ploch": set(),
                             "Neuzavřené plochy": set()}),
    ("Approaching.ryn", {"Přiblížení hranic": {"near-miss", "crossing"}}),
    ("LabelPoints.ryn", {"Body popisu mimo plochu": {"far-label", "label-in-neighbour"}}),
    ("AreaOverlaps.ryn", {"Překryvy ploch": {"label-in-neighbour"}}),
]
# How far from the told place an error of each kind may lie, in metres: an approach is told at the vertex or
# the crossing of either line, a line outside the map at a vertex of it, a group by a point of its own.
NEAR = {"near-miss": 1, "crossing": 1, "outside": 25, "far-label": 0.01, "label-in-neighbour": 0.01}


# With --keep, what the screen showed when the test failed.
last_screen = []


def fail(message):
    print("FAIL:", message)
    if KEEP and last_screen:
        os.makedirs(KEEP, exist_ok=True)
        last_screen[0].save_screen(os.path.join(KEEP, "failure.png"))
    sys.exit(1)


def number(text):
    return float(text.replace(",", "."))


def plant_faults(program, environment):
    """Plants the faults into the project of the program folder, and gives the faults as (kind, place): a place is
    a point, or for a deleted group or border its extent."""
    shutil.copy(PLANTER, os.path.join(program, "kib/plant_faults.ryn"))
    options = os.path.join(program, "plant.INI")
    with open(os.path.join(SOURCE_FOLDER, "runtime/defaults/KIB.INI"), encoding="utf-8-sig") as defaults:
        text = re.sub(r"^EditorOn=.*$", "EditorOn=False", defaults.read(), flags=re.M)
    with open(options, "w", encoding="utf-8") as file:
        file.write(text)
    run = subprocess.run([os.path.join(program, "KIB"), os.path.join(program, "kib/plant_faults.ryn"), options],
                         env={**environment, "KIB_UNATTENDED": "1", "QT_QPA_PLATFORM": "offscreen"},
                         capture_output=True, text=True, timeout=PATIENCE)
    if run.returncode != 0:
        fail("the faults were not planted: " + run.stderr)
    faults = []
    for line in run.stderr.splitlines():
        told = re.fullmatch(r"PLANT ([\w-]+) (.*)", line.strip())
        if told:
            faults.append((told.group(1), [number(value) for value in told.group(2).split()]))
    kinds = {kind for kind, _ in faults}
    wanted = set().union(*(kinds for _, parts in CHECKS for kinds in parts.values()))
    if kinds != wanted:
        fail("the planting script told of %s, not of %s" % (sorted(kinds), sorted(wanted)))
    return faults


def finds(kind, place, x, y):
    if len(place) == 4:
        low_x, low_y, high_x, high_y = place
        return low_x - 1 <= x <= high_x + 1 and low_y - 1 <= y <= high_y + 1
    return (x - place[0]) ** 2 + (y - place[1]) ** 2 <= NEAR[kind] ** 2


def read_protocol(path):
    """Each check's runs, in order, as the protocol tells them: the errors listed, as points, and the counts of
    errors and of accepted ones that end the run."""
    runs, listed = {}, {}
    # A protocol saved as text is in Windows-1250.
    for line in open(path, encoding="cp1250").read().splitlines():
        # The coordinates of the map are negative, and their decimal separator is a comma.
        error = re.fullmatch(r"(.+?): .*\[(-[\d,]+),(-[\d,]+)\]", line)
        count = re.fullmatch(r"(.+?): chyb (\d+)(?:, přijatých (\d+))?", line)
        if count:
            title = count.group(1)
            runs.setdefault(title, []).append((listed.pop(title, []), int(count.group(2)), int(count.group(3) or 0)))
        elif error:
            listed.setdefault(error.group(1), []).append((number(error.group(2)), number(error.group(3))))
    return runs


def judge(runs, faults, clean):
    """What is wrong with the protocol of one copy, or None. The faulty copy's checks run twice: before and after
    their errors are accepted."""
    titles = {title for _, parts in CHECKS for title in parts}
    if set(runs) != titles:
        return "the protocol tells of the checks %s, not of %s" % (sorted(runs), sorted(titles))
    for _, parts in CHECKS:
        for title, kinds in parts.items():
            if len(runs[title]) != (1 if clean else 2):
                return "the protocol tells of %d runs of %s" % (len(runs[title]), title)
            listed, count, accepted = runs[title][0]
            if count != len(listed) or accepted:
                return "%s counts %d errors and %d accepted, and lists %d" % (title, count, accepted, len(listed))
            planted = [] if clean else [(kind, place) for kind, place in faults if kind in kinds]
            for x, y in listed:
                if not any(finds(kind, place, x, y) for kind, place in planted):
                    return "%s reports an error at %.2f, %.2f where none was planted" % (title, x, y)
            for kind, place in planted:
                if not any(finds(kind, place, x, y) for x, y in listed):
                    return "%s misses the fault %s at %s" % (title, kind, place)
            if not clean and runs[title][1] != ([], 0, count):
                listed, count_again, accepted = runs[title][1]
                return "after its %d errors were accepted, %s lists %d, counts %d and %d accepted" % (
                    count, title, len(listed), count_again, accepted)
    return None


def protocol_buttons(screen, window):
    """The centres of the icons of the protocol window's tool bars, left to right: runs of columns that differ
    from the bars' background, the commonest colour of the band below the window's top."""
    left, top, width, _ = screen.geometry(window)
    pixel = screen.shot(left, top, width, 40)
    rows = range(top + 4, top + 36)
    colours = {}
    for x in range(left, left + width):
        for y in rows:
            colours[pixel(x, y)] = colours.get(pixel(x, y), 0) + 1
    background = max(colours, key=colours.get)

    def inked(x):
        return any(sum(abs(a - b) for a, b in zip(pixel(x, y), background)) > 100 for y in rows)
    icons = []
    for x in filter(inked, range(left, left + width)):
        if icons and x - icons[-1][1] <= 3:
            icons[-1][1] = x
        else:
            icons.append([x, x])
    return [((a + b) // 2, top + 20) for a, b in icons if b - a >= 8]


def run_checks(screen, folder, name, environment, places, accepting):
    """Runs the chosen checks in the program on the project of the program folder, and gives the saved protocol's
    path. With `accepting` (the entry Přijmout chyby of the task's menu) the errors are then accepted, and the
    checks run again."""
    program = subprocess.Popen([os.path.join(folder, "KIB"), os.path.join(folder, "Projekty/Ukazka.ZPR")],
                               env=environment, cwd=folder, stdout=subprocess.DEVNULL)
    try:
        main_window = screen.wait_for_window(r" - Ukazka$", "of the %s project" % name)
        screen.wait_until(lambda: not screen.windows("^Průběh$"), "the project's progress did not end")
        task_index, _ = places[0]
        screen.choose_from_menu(main_window, 2, task_index)
        entries = [(script, entry_index) for (script, _), (_, entry_index) in zip(CHECKS, places)]
        if accepting:
            entries += [("Accept.ryn", accepting[1])] + entries
        for script, entry_index in entries:
            screen.choose_from_menu(main_window, 3, entry_index)
            # A check ends by telling its counts in a box, and so does the acceptance.
            screen.confirm(screen.wait_for_window("^Informace$", "telling the counts of " + script))
            screen.wait_until(lambda: not screen.windows("^Informace$"), "the box of %s stays" % script)
            if program.poll() is not None:
                fail("the program ended with status %d after %s" % (program.returncode, script))
        protocol = screen.wait_for_window("^Protokol$", "of the protocol")
        buttons = []
        screen.wait_until(lambda: len(buttons.__setitem__(slice(None), protocol_buttons(screen, protocol)) or
                                      buttons) >= 2, "the protocol window shows no buttons")
        path = os.path.join(folder, "protokol.txt")
        screen.click(*buttons[1])
        screen.type_into(screen.wait_for_window("^Uložení protokolu do souboru$", "to save the protocol"), path)
        screen.wait_until(lambda: os.path.exists(path) and not screen.windows("^Uložení protokolu do souboru$"),
                          "the protocol is not saved")
        return path
    finally:
        program.kill()
        program.wait()


def main():
    places = [menu_places(SOURCE_FOLDER, "CHECKS", script) for script, _ in CHECKS]
    accepting = menu_places(SOURCE_FOLDER, "CHECKS", "KIB\\Etc\\Editor\\Checks\\Accept.ryn")
    if None in places or not accepting:
        fail("the task CHECKS does not offer each of %s and the acceptance of errors" %
             ", ".join(script for script, _ in CHECKS))
    folder = tempfile.mkdtemp(prefix="kib-checks-")
    screen = Screen(folder, SCREEN, fail)
    last_screen.append(screen)
    try:
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("QT_QPA_PLATFORM", "KIB_UNATTENDED")}
        environment.update(DISPLAY=screen.display, LD_LIBRARY_PATH=PROGRAM_FOLDER, XDG_RUNTIME_DIR=folder)
        copies = {}
        for name in ("faulty", "clean"):
            copies[name] = os.path.join(folder, name)
            copy_program(PROGRAM_FOLDER, SOURCE_FOLDER, copies[name])
            made = subprocess.run([os.path.join(SOURCE_FOLDER, "tools/make-sample"), copies[name]],
                                  env=environment, capture_output=True, text=True, timeout=PATIENCE)
            if made.returncode != 0:
                fail("the sample project was not made: " + made.stderr)
        faults = plant_faults(copies["faulty"], environment)
        for name in ("faulty", "clean"):
            path = run_checks(screen, copies[name], name, environment, places,
                              accepting if name == "faulty" else None)
            if KEEP:
                os.makedirs(KEEP, exist_ok=True)
                shutil.copy(path, os.path.join(KEEP, name + ".txt"))
            problem = judge(read_protocol(path), faults, name == "clean")
            if problem:
                fail("in the %s project: %s" % (name, problem))
    finally:
        screen.close()
        shutil.rmtree(folder, ignore_errors=True)
    print("each check found its planted faults at their places and nothing else, and none of them once they were "
          "accepted; the clean project has none")


main()
