#!/usr/bin/env python3
"""Approaches and short borders repaired as a planner repairs them: the sample project in a window of a real X
server, the task Kontroly from the menu Úlohy, its checks, "Opravit vše" and the checks again from the task's menu,
each box read and closed; then the project saved and the program ended from the menu Soubor.

Into a copy of the sample `data/plant_approaches.ryn`, run by the program itself, has drawn west of the map two
borders that cross and one that ends 0.3 m short of another's body, and north of them Stub, a border of 0.3 m
between Before, drawn as a stream, and After, Zero, a border without length at the end of Next, and StubB between
StreamA and StreamB, both drawn as streams. "Přiblížení hranic" must tell the four errors of the two pairs (each
pair from both of its borders) and the two of the ends beside each stub, "Krátké úseky" the stubs and Zero, and
"Druhy" Before and the streams; "Opravit vše" that it repaired the fourteen, and each check run again none.
Saved, the data file must hold the sample's borders as they were, each of them, the planted ones cut where they
met, with the short one's end on the body, Before and After two borders that meet where Stub was pulled, Before a
stream and After as it was, Next without Zero, and the streams one border, a stream: the repairs change what they
name and no other border.

Into another copy `data/plant_near_approaches.ryn` has drawn Spur, which ends 0.45 m short of Edge where Fork leaves
it, and Tip, which ends 0.3 m beside Fork, 0.54 m from the end of Spur: five errors. "Opravit chybu" and a click on
Spur must repair its error and those told at its end from Edge and Fork, three, and leave listed the approach of
Fork and Tip, whose borders it does not snap: the check run again finds the two that the list kept.

Into a third copy `data/plant_plain_approach.ryn` has drawn Loose, a line of the layer of borders held by a plain
element, which ends 0.3 m short of the border Edge: "Opravit vše" must snap it as the check measures it, and tell
the two errors repaired only when the check run again finds none. Into a fourth `data/plant_wrong_units.ryn` has
drawn two borders as a drawing in the wrong units brings them, about 1e12: Long, 2,000 km across, and Stub, with a
segment of 0.3 m. "Krátké úseky" must list Stub alone, "Opravit vše" tell it repaired, and the check then none.
Into a fifth `data/plant_damaged_rings.ryn` has drawn the rings of four groups as a plan from elsewhere brings them,
each a border of its own: one ends a hair from its start, two have a vertex twice, one a vertex 0.2 m off the
stretch that the three others run along. "Opravit vše" must tell the two repeated vertices and the approaches that
"Přiblížení hranic" found repaired, and the checks run again find none. Into a sixth the line checks' `data/plant_zero_area.ryn` has put a
group of no area and two of one name without a shape: "Vlastnosti" must tell the three errors, "Přijmout chyby"
accept them, and saved, ended and started again, "Vlastnosti" tell them accepted and none as errors; once
`data/replace_a_ghost.ryn` has deleted one of the two without a shape and put in another of its name, "Vlastnosti"
must tell the new one's error and two accepted.

Usage: approach_repairs_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (command_line, fail, programs_on_screen,  # noqa: E402
                            run_start_script)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1800, 1000)
PLANTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/plant_approaches.ryn")
NEAR_TOLD = "Přiblížení hranic: chyb %d, přijatých 0"
SHORT_TOLD = "Krátké úseky hranic: chyb %d, přijatých 0"
KINDS_TOLD = "Hranice s barvou nebo značkou jiného druhu: chyb %d, přijatých 0"
PLAIN_PLANTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/plant_plain_approach.ryn")
UNITS_PLANTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/plant_wrong_units.ryn")
RINGS_PLANTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/plant_damaged_rings.ryn")
ZERO_AREA_PLANTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/plant_zero_area.ryn")
GHOST_REPLACER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/replace_a_ghost.ryn")
NEAR_PLANTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/plant_near_approaches.ryn")
# The scale at which Spur is clicked.
NEAR_SCALE = 200
# The map's part of the main window: inside its frame, right of the task's bar, below the tool bars, above the
# status line.
MAP_INSET = (45, 100, 5, 40)
# The planted borders after the repair, as the sets of their two ends relative to the place west of the map where
# the first starts: the crossing borders cut at their crossing, the body cut where the short border now ends.
REPAIRED = sorted([((0, 0), (10, 0)), ((10, 0), (20, 0)), ((10, -10), (10, 0)), ((10, 0), (10, 10)),
                   ((0, 100), (10, 100)), ((10, 100), (20, 100)), ((10, 100), (10, 120)),
                   ((0, 200), (20.3, 200)), ((20.3, 200), (40, 200)), ((0, 300), (20, 300)), ((0, 400), (40, 400))])
# The kinds of the borders pulled into the short ones' nodes, by their names: the one drawn as a stream is made one,
# and the other keeps its kind; the two streams are one border, a stream, under the name of either.
KINDS_REPAIRED = {"Before": 13000, "After": 1, "Streams": 13000}


def borders(data_file, west, kinds=None):
    """The borders of the saved data file: the sample's, in order, as their stored values and vertices, and the
    planted ones west of the map, by their ends. A dictionary `kinds` is given the kinds of the planted ones, by
    their names."""
    sample, planted = [], []
    for values, vertices in ModelFile(data_file).line_elements("LIN_DET"):
        if vertices and max(x for x, _ in vertices) < west - 100:
            planted.append((vertices[0], vertices[-1]))
            if kinds is not None:
                kinds[values.get("Name")] = values.get("Druh")
        else:
            sample.append((values, vertices))
    return sample, planted


def relative(planted, origin):
    """The ends of the planted borders, relative to the origin, to the millimetre, each pair in order."""
    return sorted(tuple(sorted((round(x - origin[0], 3), round(y - origin[1], 3)) for x, y in (first, last)))
                  for first, last in planted)


def tells(copy, what, expected):
    texts = copy.told(what)
    if texts != expected:
        fail("%s: the program tells %r, not %r" % (what, texts, expected))


def repair_damaged_rings(program):
    """The rings of four groups from elsewhere, with their damage: "Opravit vše" counts as repaired every error
    that the checks found, and the checks run again find none. How many approaches the shared stretch gives
    depends on the rounding of the map's coordinates; the two repeated vertices are always there."""
    copy = program("rings")
    planted = run_start_script(copy.program, RINGS_PLANTER, SOURCE_FOLDER, copy.environment)
    if planted.returncode != 0:
        fail("the damaged rings were not planted: " + planted.stderr)
    copy.start()
    copy.choose_tool("CHECKS", "CHKSHORT")
    tells(copy, "the repeated vertices found", [SHORT_TOLD % 2])
    copy.choose_tool("CHECKS", "CHKNEAR")
    near = copy.told("the vertex off the shared stretch found")
    found = re.fullmatch(r"Přiblížení hranic: chyb (\d+), přijatých 0", near[0]) if len(near) == 1 else None
    if not found or int(found.group(1)) < 2:
        fail("the vertex off the shared stretch was told %r, not as approaches" % near)
    choose_in_turn(copy, (
        ("REPAIRALL", "the damaged rings repaired", ["Opraveno chyb: %d" % (2 + int(found.group(1)))]),
        ("CHKSHORT", "the repeated vertices checked again", [SHORT_TOLD % 0]),
        ("CHKNEAR", "the shared stretch checked again", [NEAR_TOLD % 0])))
    save_and_end(copy)


def told_groups(errors, accepted):
    """What "Vlastnosti" tells of the planted groups: their errors and the accepted ones."""
    return ["Skupiny mimo podmínku: chyb %d, přijatých %d" % (errors, accepted),
            "Hranice jiného druhu: chyb 0, přijatých 0", "Druhy hranic jiné než 1: "]


def choose_in_turn(copy, steps):
    """The task's entries chosen in turn, each telling what it must."""
    for entry, what, expected in steps:
        copy.choose_tool("CHECKS", entry)
        tells(copy, what, expected)


def save_and_end(copy):
    """The project saved, and the program ended from the menu Soubor."""
    copy.save()
    copy.file_command("k")
    copy.answer(copy.question(), "alt+a")
    copy.require_ended()


def repair_by_click(program):
    """Spur's approach repaired by a click on Spur: the errors that its repair mends go, and those that it does not
    stay listed, as the check run again tells."""
    copy = program("picked")
    planted = run_start_script(copy.program, NEAR_PLANTER, SOURCE_FOLDER, copy.environment)
    told = re.search(r"SPUR (\S+) (\S+)", planted.stderr)
    if planted.returncode != 0 or not told:
        fail("the near approaches were not planted: " + planted.stderr)
    spur = tuple(float(told.group(i).replace(",", ".")) for i in (1, 2))
    copy.start()
    copy.choose_tool("CHECKS", "CHKNEAR")
    tells(copy, "the near approaches found", [NEAR_TOLD % 5])
    # The protocol window stands over the map's page: the middle of the page is where the view is centred, once
    # the window has laid out its map.
    centred = 'view.Center_X = "%r"\nview.Center_Y = "%r"\nview.Scale = "%d"' % (*spur, NEAR_SCALE)

    def shows_spur():
        copy.show(centred, early=True)
        view = getattr(copy, "view", (0, 0, 0, 0))
        return view[0] < spur[0] < view[2] and view[1] < spur[1] < view[3]
    copy.screen.wait_until(shows_spur, "the map does not show Spur")
    copy.choose_tool("CHECKS", "REPAIRPICKED")
    left, top, width, height = copy.screen.geometry(copy.window)
    copy.screen.click(left + (MAP_INSET[0] + width - MAP_INSET[2]) // 2,
                      top + (MAP_INSET[1] + height - MAP_INSET[3]) // 2)
    tells(copy, "the approach of Spur repaired by a click", ["Opraveno chyb: 3"])
    copy.choose_tool("CHECKS", "CHKNEAR")
    tells(copy, "the near approaches checked after the click", [NEAR_TOLD % 2])
    save_and_end(copy)


def planted_and_repaired(program, name, planter, steps):
    """A copy into which the planter has drawn, started, and the task's commands chosen in turn, each telling what
    it must."""
    copy = program(name)
    planted = run_start_script(copy.program, planter, SOURCE_FOLDER, copy.environment)
    if planted.returncode != 0:
        fail("%s was not planted: %s" % (os.path.basename(planter), planted.stderr))
    copy.start()
    choose_in_turn(copy, steps)
    save_and_end(copy)


def accepted_after_reopening(program):
    """The errors of a group of no area and of one without a shape, accepted, stay accepted once the project is
    saved and opened again: "Vlastnosti" tells them as accepted, not as errors. Once one of the two without a shape
    is deleted and another of its name put in, the new one's is an error, not the deleted one's accepted error."""
    copy = program("accepted")
    planted = run_start_script(copy.program, ZERO_AREA_PLANTER, SOURCE_FOLDER, copy.environment)
    if planted.returncode != 0:
        fail("the groups were not planted: " + planted.stderr)
    copy.start()
    choose_in_turn(copy, (("CHKPROPS", "the groups found", told_groups(3, 0)),
                          ("ACCEPTERRORS", "the groups' errors accepted", ["Přijato chyb: 3"]),
                          ("CHKPROPS", "the groups checked once accepted", told_groups(0, 3))))
    save_and_end(copy)
    copy.start()
    copy.choose_tool("CHECKS", "CHKPROPS")
    tells(copy, "the groups checked in the project opened again", told_groups(0, 3))
    save_and_end(copy)
    # One of the two groups without a shape deleted, and another of its name put in: the accepted error was the
    # deleted group's, and the new group's is an error.
    replaced = run_start_script(copy.program, GHOST_REPLACER, SOURCE_FOLDER, copy.environment)
    if replaced.returncode != 0 or "REPLACED" not in replaced.stderr:
        fail("the group without a shape was not replaced: " + replaced.stderr)
    copy.start()
    copy.choose_tool("CHECKS", "CHKPROPS")
    tells(copy, "the groups checked with one without a shape replaced", told_groups(1, 2))
    save_and_end(copy)


def main():
    with programs_on_screen("kib-approaches-", SCREEN, PROGRAM_FOLDER, SOURCE_FOLDER, KEEP) as (screen, program):
        copy = program("faulty")
        planted = run_start_script(copy.program, PLANTER, SOURCE_FOLDER, copy.environment)
        if planted.returncode != 0:
            fail("the approaches were not planted: " + planted.stderr)
        west = next((float(told.group(1).replace(",", ".")) for told in
                     (re.fullmatch(r"WEST (\S+)", line.strip()) for line in planted.stderr.splitlines()) if told),
                    None)
        if west is None:
            fail("the planting script told no west edge of the map: " + planted.stderr)
        data_file = os.path.join(copy.projects, "Ukazka.zrn")
        sample, drawn = borders(data_file, west)
        if len(drawn) != 12:
            fail("the planting script drew %d borders west of the map, not 12" % len(drawn))
        origin = min(min(ends) for ends in drawn)

        copy.start()
        choose_in_turn(copy, (("CHKNEAR", "the approaches found", [NEAR_TOLD % 8]),
                              ("CHKSHORT", "the short borders found", [SHORT_TOLD % 3]),
                              ("CHKKINDS", "the colours of another kind found", [KINDS_TOLD % 3]),
                              ("REPAIRALL", "the errors repaired", ["Opraveno chyb: 14"]),
                              ("CHKNEAR", "the approaches checked again", [NEAR_TOLD % 0]),
                              ("CHKSHORT", "the short borders checked again", [SHORT_TOLD % 0]),
                              ("CHKKINDS", "the kinds checked again", [KINDS_TOLD % 0])))
        save_and_end(copy)

        kinds = {}
        saved_sample, saved_drawn = borders(data_file, west, kinds)
        if saved_sample != sample:
            changed = sum(1 for at in range(min(len(sample), len(saved_sample))) if saved_sample[at] != sample[at])
            fail("the repair changed the sample's borders: %d borders now, %d before, %d of the first ones changed"
                 % (len(saved_sample), len(sample), changed))
        if relative(saved_drawn, origin) != REPAIRED:
            fail("the planted borders are saved as %s, not as %s" % (relative(saved_drawn, origin), REPAIRED))
        streams = [kind for name, kind in kinds.items() if name in ("StreamA", "StreamB")]
        kinds["Streams"] = streams[0] if len(streams) == 1 else streams
        if {name: kinds.get(name) for name in KINDS_REPAIRED} != KINDS_REPAIRED:
            fail("the borders pulled into the short one's node are saved of the kinds %s, not %s" % (kinds,
                                                                                               KINDS_REPAIRED))
        repair_by_click(program)
        # The approach of Loose, a line of the layer held by no border element, is snapped as the check finds it.
        planted_and_repaired(program, "plain", PLAIN_PLANTER, (
            ("CHKNEAR", "the approach of the plain line found", [NEAR_TOLD % 2]),
            ("REPAIRALL", "the approach of the plain line repaired", ["Opraveno chyb: 2"]),
            ("CHKNEAR", "the plain line checked again", [NEAR_TOLD % 0])))
        repair_damaged_rings(program)
        accepted_after_reopening(program)
        # Borders in the wrong units: the long one is no short one, and the repair tells what the check then finds.
        planted_and_repaired(program, "units", UNITS_PLANTER, (
            ("CHKSHORT", "the short segments of the wrong units found", [SHORT_TOLD % 1]),
            ("REPAIRALL", "the short segment of the wrong units repaired", ["Opraveno chyb: 1"]),
            ("CHKSHORT", "the wrong units checked again", [SHORT_TOLD % 0])))
    print("the approaches were found, repaired, and not found again; the repair cut the planted borders where "
          "they met and left every border of the sample as it was; a click repaired Spur's approach and left listed "
          "the one that stays; a line held by a plain element was snapped as the check finds it, the damaged rings "
          "repaired as counted; errors accepted stayed so in the project opened again; in the wrong units only the "
          "short segment was listed and repaired")


main()
