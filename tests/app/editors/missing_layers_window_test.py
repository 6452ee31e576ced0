#!/usr/bin/env python3
"""The map's tools on a map that lacks the layer that they write, in the running program as a planner uses them: a
copy of the sample project without its layers of borders (LIN_DET), of other lines (LIN_SLU) and of scans (RAS),
in a window of a real X server, each tool chosen from the menu of its task and used with the pointer and the keys.

- "Nová linie" and "Nová hranice" of the task Linie: vertices clicked and the line ended by the right button, and
  again by Ctrl+Enter, bring no line's window "Nová linie", whose "Ukončit linii" stored nothing; nor do clicks
  with "Upravit linii" and "Upravit hranici".
- "Správa rastrů" of the task Rastry: a click and a click of the right button bring no window "Rastry", whose
  loading of a folder of scans did nothing.
- "Spojit hranice", "Vyčistit hranice", "Kontrola druhů", "Zjednodušit linie" and "Smazat vše třídy" of the task
  Linie, and "Přeplochovat" of the task Plochy, each tell which layer the map lacks before they ask anything, once
  and with no fault of their script.
- Nothing else told, and at the close the program asks nothing about saving and the project's files are as they were.
- On a map without the layer of pattern lines (LIN_PAR), "Sešít hranici" of the task Linie takes no first point:
  a click on a border's node and on its inner vertex marks nothing on the map.
- There "Plochy skupin parcel" of the task Parcely tells that LIN_PAR is missing, and draws nothing.
- On a map without the layer of stand groups (ARE_DET), "Propojit les a parcely", "Vyrovnat výměry" and "Vyrovnat
  výměry ploch" of the task Parcely each tell that ARE_DET is missing, once and with no fault of their script, and
  at the close the program asks nothing about saving.
- On a map without the layer of construction lines (LIN_CELDS), a hatched area drawn by "Šrafovaná plocha" of the
  task Plochy and deleted by "Zrušit plochu" with "Po zrušení vrátit linie", whose lines would have nowhere to go,
  stays, and the program tells why; the saved data file holds it.

Usage: missing_layers_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from line_tools_window_test import Program, Saved, centre  # noqa: E402
from model_file import ModelFile  # noqa: E402
from picked_repairs_window_test import HATCH_FIELD, hatched_areas  # noqa: E402
from program_window import command_line, fail, press_button, programs_on_screen, project_files  # noqa: E402

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1200)
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
# The windows that a tool opens for its work: the line's dialog, and the manager's of scans.
WORK_WINDOWS = "^(Nová linie|Stará linie|Rastry)$"


def no_window(kib, what):
    """No window of a tool's work within a while, nothing told, and the program running."""
    shown = kib.screen.next_box(WORK_WINDOWS)
    if shown:
        fail("%s opens the window %r" % (what, kib.screen.xdotool("getwindowname", shown).strip()))
    kib.quiet(what)


def check_lines(kib, middle):
    """The line tools draw nothing that they would have nowhere to store."""
    x, y = middle
    vertices = [kib.at(x - 30, y), kib.at(x, y + 15), kib.at(x + 30, y)]
    for tool, layer in (("DRAWLINE", "LIN_SLU"), ("DRAWBORDER", "LIN_DET")):
        kib.choose_tool("LINES", tool)
        for ending in ("the right button", "Ctrl+Enter"):
            for vertex in vertices:
                kib.click(vertex)
                time.sleep(0.2)
            if ending == "Ctrl+Enter":
                kib.screen.press(kib.window, "ctrl+Return")
            else:
                kib.click(vertices[-1], button=3)
            no_window(kib, "a line of %s on a map without %s, ended by %s," % (tool, layer, ending))
    for tool in ("EDITLINE", "EDITBORDER"):
        kib.choose_tool("LINES", tool)
        kib.click(vertices[1])
        kib.click(vertices[1], button=3)
        no_window(kib, "%s clicked on a map without its layer" % tool)


def check_scans(kib, middle):
    """The manager of scans offers nothing on a map without them."""
    kib.choose_tool("RASTERS", "MANIPULATOR")
    here = kib.at(*middle)
    kib.click(here)
    no_window(kib, "a click of \"Správa rastrů\" on a map without RAS")
    kib.click(here, button=3)
    no_window(kib, "a click of the right button of \"Správa rastrů\" on a map without RAS")


def check_zip_unpicked(kib, sample):
    """"Sešít hranici" marks no first point of a border when there is no pattern to zip it to."""
    screen = kib.screen
    ring = next(border[2] for border in sample.borders if len(border[2]) > 2)
    kib.look_at(*ring[1])
    kib.choose_tool("LINES", "ZIPBORDER")
    aside = kib.at(*ring[1])
    aside = (aside[0] + 200, aside[1] + 200)
    for place, what in ((ring[0], "node"), (ring[1], "inner vertex")):
        x, y = kib.at(*place)
        box = (x - 20, y - 20, 41, 41)
        screen.point(*aside)
        before = screen.settled(*box, "the map around the border's %s" % what)
        kib.click((x, y))
        screen.point(*aside)
        # The click is taken once the program is at rest; only then does the map show what it made of it.
        screen.at_rest()
        if screen.settled(*box, "the map around the clicked %s" % what) != before:
            fail("\"Sešít hranici\" on a map without LIN_PAR marks the border's %s clicked as a first point" % what)
    kib.quiet("\"Sešít hranici\" on a map without LIN_PAR")


def check_parcel_groups_unbuilt(kib):
    """"Plochy skupin parcel" of the task Parcely names the layer of parcel lines that it lacks, and stops."""
    told = kib.command("PARCELS", "SKPGEOMETRY")
    wanted = ["Plochy skupin parcel: chybí vrstva LIN_PAR; nic se nezměnilo."]
    if told != wanted:
        fail("\"Plochy skupin parcel\" on a map without LIN_PAR tells %r, not %r" % (told, wanted))


def check_stand_groups_missing(kib):
    """The parcel tools that work on the stand groups name the layer that the map lacks, and change nothing."""
    for tool, title in (("SKPCONNECT", "Propojit les a parcely"), ("SKPBALANCE", "Vyrovnat výměry"),
                        ("SKPBALANCEARES", "Vyrovnat výměry ploch")):
        told = kib.command("PARCELS", tool)
        wanted = ["%s: chybí vrstva ARE_DET; nic se nezměnilo." % title]
        if told != wanted:
            fail("\"%s\" on a map without ARE_DET tells %r, not %r" % (title, told, wanted))


def check_border_tools_missing(kib):
    """The tools of the borders and of the other lines name the layer that the map lacks, and change nothing."""
    for task, tool, title, layer in (("LINES", "JOINLINES", "Spojit hranice", "LIN_DET"),
                                     ("LINES", "CLEANLINES", "Vyčistit hranice", "LIN_DET"),
                                     ("LINES", "CHECKKINDS", "Kontrola druhů", "LIN_DET"),
                                     ("LINES", "SIMPLIFYLINES", "Zjednodušit linie", "LIN_DET"),
                                     ("LINES", "FREECLASS", "Smazat vše třídy", "LIN_SLU"),
                                     ("AREAS", "REBUILD", "Přeplochovat", "LIN_DET")):
        told = kib.command(task, tool)
        wanted = ["%s: chybí vrstva %s; nic se nezměnilo." % (title, layer)]
        if told != wanted:
            fail("\"%s\" on a map without %s tells %r, not %r" % (title, layer, told, wanted))


def check_hatch_kept(kib, middle):
    """A hatched area whose lines are asked back on a map without their layer is not deleted."""
    screen = kib.screen
    kib.look_at(*middle)
    kib.choose_tool("AREAS", "HATCHES")

    def dialog(title):
        kib.click(kib.at(*middle))
        return screen.first_box("^%s$" % title, "of the hatched area in the middle of the map")
    shown = dialog("Nová plocha")
    screen.press_closing(shown, "alt+o", "the hatched area's dialog stays at OK")
    kib.quiet("a new hatched area")
    shown = dialog("Stará plocha")
    left, top, _, _ = screen.geometry(shown)
    # From the hatch's field the next is "Po zrušení vrátit linie".
    screen.click(left + HATCH_FIELD[0], top + HATCH_FIELD[1])
    screen.press(shown, "Tab", "space")
    # OK, "Zrušit plochu", Storno.
    press_button(screen, shown, 1, 3)
    texts = kib.told("the deletion of a hatched area whose lines cannot go back")
    if texts != ["Linie plochy nelze vrátit, mapa nemá vrstvu LIN_CELDS; plocha zůstává."]:
        fail("a hatched area deleted with its lines on a map without LIN_CELDS tells %r" % texts)
    kib.save()
    kept = hatched_areas(kib.data_file)
    if len(kept) != 1:
        fail("a hatched area deleted with its lines on a map without LIN_CELDS leaves the hatched areas %s" % kept)
    kib.close_unasked("the hatched area kept and saved")


def main():
    with programs_on_screen("kib-missing-layers-", SCREEN, PROGRAM_FOLDER, SOURCE_FOLDER, KEEP, Program) as (
            _, program):
        kib = program("bare")
        sample = Saved(kib.data_file)
        middle = centre(sample.groups[len(sample.groups) // 2][2][0][0])
        kib.plant(os.path.join(DATA, "without_lines_and_scans.ryn"))
        dropped = ModelFile(kib.data_file)
        kept = [name for name in ("LIN_DET", "LIN_SLU", "RAS") if dropped.named(name)]
        if kept:
            fail("the start script left the layers %s" % kept)
        before = project_files(kib.program, "Ukazka")
        kib.start()
        kib.look_at(*middle)
        check_lines(kib, middle)
        check_scans(kib, middle)
        check_border_tools_missing(kib)
        kib.close_unasked("the tools on a map without their layers", before)

        ungrouped = program("ungrouped")
        ungrouped.plant(os.path.join(DATA, "without_stand_groups.ryn"))
        if ModelFile(ungrouped.data_file).named("ARE_DET"):
            fail("the start script left the layer ARE_DET")
        before = project_files(ungrouped.program, "Ukazka")
        ungrouped.start()
        check_stand_groups_missing(ungrouped)
        ungrouped.close_unasked("the parcel tools on a map without ARE_DET", before)

        unbuilt = program("unbuilt")
        unbuilt.plant(os.path.join(DATA, "without_construction_lines.ryn"))
        kept = [name for name in ("LIN_CELDS", "LIN_PAR") if ModelFile(unbuilt.data_file).named(name)]
        if kept:
            fail("the start script left the layers %s" % kept)
        unbuilt.start()
        check_zip_unpicked(unbuilt, sample)
        check_parcel_groups_unbuilt(unbuilt)
        check_hatch_kept(unbuilt, middle)
    print("on a map without the layers of lines and scans the line tools start no line and the manager of scans "
          "offers nothing, nothing is told or left to save, the border tools and the parcel tools name the layers that they lack, the zip of borders takes no point without a pattern, "
          "and a hatched area whose lines cannot go back stays")


if __name__ == "__main__":
    main()
