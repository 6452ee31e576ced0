#!/usr/bin/env python3
"""Checks of the task Kontroly that cannot look at the map, in the running program: the sample project in a window of
a real X server, whose layers of borders (LIN_DET), stand groups (ARE_DET) and streams (LIN_SLU) a script run by
Ctrl+X renames, as a project from elsewhere names them, and then gives the compartments' lines the name of the groups'
layer.

- "Krátké úseky", "Hranice a plochy", "Překryvy ploch", "Body popisu" and "Souběžné hranice", chosen from the task's menu, each tell in
  their box that they did not check and why ("nezkontrolováno, ..."), and no count of errors: a box that says
  "chyb 0" of a map that was never looked at is a failure. So does the check of loops on the streams, "Slučky na
  liniích" of "Značky", which would otherwise measure the loops against the borders.
- With lines where the groups should be, "Překryvy ploch" and "Body popisu" tell that the layer holds no areas.
- The protocol, saved from its window, tells the same of each check once, and no count.
- Then, with a border without a shape among the borders, "Krátké úseky" and "Body popisu" tell beside their count
  how many elements they could not look at, and so does each check of "Hranice a plochy": "Hranice mimo plochy" and
  "Chybějící plochy" of the border, the checks of the groups' borders and "Neuzavřené plochy" of the group without a
  shape; and with the borders' layer empty, "Hranice a plochy" tells that it did
  not check the borders of the groups for lines ("nezkontrolováno, vrstva LIN_DET je prázdná"), not "chyb 0".
- So do the checks of what a check looks up: "Slučky na liniích" of "Značky" the stream without a shape among the
  streams, and "Parcely" the part without a shape of a parcel that no other part judged, but not the one of a
  parcel whose other part, with a shape, judged it by the groups of both. With the borders' layer empty,
  "Přiblížení hranic", "Úhly v uzlech" and "Druhy", which show a box of their own for it, tell beside their count
  that the layer is empty ("vrstva LIN_DET je prázdná").
- Before the layers are renamed, "Překryvy ploch" tells the same count of the groups once a group without a shape
  stands first in their layer, as in a map from elsewhere whose areas were built again: that group makes the layer
  no layer of another kind.
- Before that, a planner's own copy of the checks of approaches and short segments, run by Ctrl+X, with a
  tolerance of nought and a range whose least value is above its largest, tells the same of each: they could find
  nothing.

Usage: unchecked_layers_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (command_line, fail, menu_places, programs_on_screen, run_from_menu,  # noqa: E402
                            save_protocol, told)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")

# The checks chosen, by their entries in the task's menu, and what each must tell of itself, by its titles.
WITHOUT_LAYERS = [
    ("CHKSHORT", {"Krátké úseky hranic": "vrstva v projektu není"}),
    ("CHKAREAS", {"Hranice mimo plochy": "chybí vrstva LIN_DET", "Chybějící plochy": "chybí vrstva LIN_DET",
                  "Hranice bez linie": "chybí vrstva LIN_DET", "Neuzavřené plochy": "chybí vrstva ARE_DET"}),
    ("CHKOVERLAY", {"Překryvy ploch": "chybí vrstva ARE_DET"}),
    ("CHKLABELS", {"Body popisu mimo plochu": "vrstva v projektu není"}),
    ("CHKALONG", {"Souběžné hranice": "vrstva v projektu není"}),
    ("CHKSYMBOLS", {"Slučky na liniích": "chybí vrstva LIN_SLU"}),
]
LINES_AS_AREAS = [
    ("CHKOVERLAY", {"Překryvy ploch": "vrstva neobsahuje plochy"}),
    ("CHKLABELS", {"Body popisu mimo plochu": "vrstva neobsahuje plochy"}),
]


def run_script(kib, name, wanted):
    run_from_menu(kib.screen, kib.window, os.path.join(DATA, name))
    text = told(kib.screen, "what %s did" % name)
    if wanted not in text:
        fail("%s tells %r" % (name, text))


def run_checks(kib, checks):
    """Chooses each check from the task's menu, and holds the boxes that it shows against what it must tell."""
    for entry, titles in checks:
        _, place = menu_places(SOURCE_FOLDER, "CHECKS", entry)
        kib.screen.choose_from_menu(kib.window, 3, place)
        texts = kib.screen.boxes("the outcome of " + entry)
        outcome = [text for text in texts if any(title in text for title in titles)]
        if len(outcome) != 1:
            fail("%s shows the boxes %r, not one that tells of %s" % (entry, texts, sorted(titles)))
        for title, why in titles.items():
            if "%s: nezkontrolováno, %s" % (title, why) not in outcome[0]:
                fail("%s tells %r, not that %s was not checked as %s" % (entry, outcome[0], title, why))
            if re.search(re.escape(title) + r": (chyb )?\d", outcome[0]):
                fail("%s tells a count of errors of %s, which it never checked: %r" % (entry, title, outcome[0]))
        kib.require_running("after " + entry)


def overlay_outcome(kib, what):
    """The one box of "Překryvy ploch", chosen from the task's menu, which must tell a count."""
    _, place = menu_places(SOURCE_FOLDER, "CHECKS", "CHKOVERLAY")
    kib.screen.choose_from_menu(kib.window, 3, place)
    texts = [text for text in kib.screen.boxes("the outcome of CHKOVERLAY " + what) if "Překryvy ploch" in text]
    kib.require_running("after CHKOVERLAY " + what)
    counts = [re.search(r"Překryvy ploch: chyb \d+, přijatých \d+", text) for text in texts]
    if len(texts) != 1 or not counts[0]:
        fail("Překryvy ploch %s tells %r, not one count of errors" % (what, texts))
    return counts[0].group(0)


def one_box(kib, entry, title, wanted):
    """The one box of the check, chosen from the task's menu, that tells of the title: it must hold each of
    `wanted`, patterns."""
    _, place = menu_places(SOURCE_FOLDER, "CHECKS", entry)
    kib.screen.choose_from_menu(kib.window, 3, place)
    texts = [text for text in kib.screen.boxes("the outcome of " + entry) if title in text]
    kib.require_running("after " + entry)
    if len(texts) != 1 or not all(re.search(each, texts[0]) for each in wanted):
        fail("%s tells %r, not %r" % (entry, texts, wanted))


def main():
    with programs_on_screen("kib-unchecked-", SCREEN, PROGRAM_FOLDER, SOURCE_FOLDER, KEEP) as (screen, program):
        kib = program("program")
        kib.start()
        kib.wait_for_view()
        task, _ = menu_places(SOURCE_FOLDER, "CHECKS", "CHKSHORT")
        kib.screen.choose_from_menu(kib.window, 2, task)
        run_from_menu(screen, kib.window, os.path.join(DATA, "checks_that_find_nothing.ryn"))
        texts = screen.boxes("the outcome of a planner's checks")
        for wanted in ("Přiblížení hranic: nezkontrolováno, Tolerance 0 není větší než 0",
                       "Krátké úseky hranic: nezkontrolováno, MinValue 0,5 není nejvýše MaxValue 0,1"):
            if wanted not in texts:
                fail("a planner's checks that can find nothing tell %r, not %r" % (texts, wanted))
        sample = overlay_outcome(kib, "on the sample")
        run_script(kib, "shapeless_group_first.ryn", "SHAPELESS first of")
        shapeless = overlay_outcome(kib, "with a group without a shape first")
        if shapeless != sample:
            fail("with a group without a shape first Překryvy ploch tells %r, on the sample %r" % (shapeless, sample))
        # What a check could not look at is told beside its count: the border without a shape and the group.
        run_script(kib, "shapeless_border.ryn", "SHAPELESS border among")
        for entry, title in (("CHKSHORT", "Krátké úseky hranic"), ("CHKLABELS", "Body popisu mimo plochu")):
            one_box(kib, entry, title + ":", [re.escape(title) + r": chyb \d+, přijatých \d+, "
                                              r"nezkontrolováno prvků bez platného tvaru: 1$"])
        one_box(kib, "CHKAREAS", "Hranice a plochy - ",
                [re.escape(title) + r": chyb \d+, přijatých \d+, nezkontrolováno prvků bez platného tvaru: 1(;|$)"
                 for title in ("Hranice mimo plochy", "Chybějící plochy", "Hranice bez linie", "Hranice uvnitř plochy",
                               "Hranice více než dvou ploch", "Neuzavřené plochy")])
        # So is what a check looks up rather than walks: a stream without a shape, against which no loop was held,
        # and a part without a shape of a parcel that no other part judged; not one whose other part judged it.
        run_script(kib, "shapeless_looked_up.ryn", "SHAPELESS stream among")
        one_box(kib, "CHKSYMBOLS", "Slučky na liniích:",
                [r"Slučky na liniích: chyb \d+, přijatých \d+, nezkontrolováno prvků bez platného tvaru: 1$"])
        one_box(kib, "CHKPARCELS", "Parcely ve více skupinách:",
                [r"Parcely ve více skupinách: chyb 2, přijatých 0, nezkontrolováno prvků bez platného tvaru: 1$"])
        # Without borders, the groups' borders were never looked at for lines: no count of them.
        run_script(kib, "empty_borders.ryn", "EMPTIED borders of 0")
        one_box(kib, "CHKAREAS", "Hranice a plochy - ",
                [re.escape(title) + ": nezkontrolováno, vrstva LIN_DET je prázdná"
                 for title in ("Hranice bez linie", "Hranice uvnitř plochy", "Hranice více než dvou ploch")])
        # The checks that show a box of their own for an empty layer tell it beside their count too.
        for entry, title in (("CHKNEAR", "Přiblížení hranic"), ("CHKNODES", "Ostré úhly v uzlech"),
                             ("CHKKINDS", "Hranice s barvou nebo značkou jiného druhu")):
            one_box(kib, entry, title + ":",
                    [re.escape(title) + r": chyb 0, přijatých 0, vrstva LIN_DET je prázdná$"])
        # The checks that looked at the map are counted in the protocol; those after the renaming must not be.
        before = open(save_protocol(screen, os.path.join(kib.folder, "protokol-checked.txt")),
                      encoding="cp1250").read().splitlines()
        run_script(kib, "rename_check_layers.ryn", "RENAMED borders, groups and streams")
        run_checks(kib, WITHOUT_LAYERS)
        run_script(kib, "lines_as_check_areas.ryn", "RENAMED lines as groups")
        run_checks(kib, LINES_AS_AREAS)
        path = save_protocol(screen, os.path.join(kib.folder, "protokol.txt"))
        lines = open(path, encoding="cp1250").read().splitlines()[len(before):]
        for checks in (WITHOUT_LAYERS, LINES_AS_AREAS):
            for _, titles in checks:
                for title in titles:
                    counts = [line for line in lines if re.fullmatch(re.escape(title) + r": (chyb )?\d+.*", line)]
                    if counts:
                        fail("the protocol counts errors of %s, which was never checked: %r" % (title, counts))
        for title, why in list(WITHOUT_LAYERS[0][1].items()) + list(LINES_AS_AREAS[0][1].items()):
            if ("%s: nezkontrolováno, %s" % (title, why)) not in lines:
                fail("the protocol does not tell that %s was not checked: %r" % (title, lines[-40:]))
    print("each check on a map without its layer, or with a layer of lines for the groups, told that it did not "
          "check and why, in its box and in the protocol, and no count of errors")


main()
