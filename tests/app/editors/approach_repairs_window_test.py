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
        for entry, what, expected in (("CHKNEAR", "the approaches found", [NEAR_TOLD % 8]),
                                      ("CHKSHORT", "the short borders found", [SHORT_TOLD % 3]),
                                      ("CHKKINDS", "the colours of another kind found", [KINDS_TOLD % 3]),
                                      ("REPAIRALL", "the errors repaired", ["Opraveno chyb: 14"]),
                                      ("CHKNEAR", "the approaches checked again", [NEAR_TOLD % 0]),
                                      ("CHKSHORT", "the short borders checked again", [SHORT_TOLD % 0]),
                                      ("CHKKINDS", "the kinds checked again", [KINDS_TOLD % 0])):
            copy.choose_tool("CHECKS", entry)
            tells(copy, what, expected)
        copy.save()
        copy.file_command("k")
        copy.answer(copy.question(), "alt+a")
        copy.require_ended()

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
    print("the approaches were found, repaired, and not found again; the repair cut the planted borders where "
          "they met and left every border of the sample as it was; a click repaired Spur's approach and left listed "
          "the one that stays")


main()
