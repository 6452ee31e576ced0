#!/usr/bin/env python3
"""The map window's bulk tools for borders and the forest model, run in the running program from the menus of
their tasks as a planner runs them, on a copy of the sample project in a window of a real X server. Into the copy
the program itself first puts, by data/plant_model_faults.ryn, lines west of the map that bound no stand group: a
border without length, two pieces of one border, a border with a slight and a marked bend, a fence with a loop's
symbol and a road without one.

Each tool is judged in the data file saved after it, read from its documented form:
- "Vyčistit hranice" removes the border without length and nothing else, and says so once for each cleaning;
- "Spojit hranice" makes one line of the two pieces, with their ends, and tells the one joint; run again, the two
  remove and join nothing, and the close asks for no save;
- "Zjednodušit linie" changes nothing at Storno; at a tolerance it keeps each border's ends, drops only vertices
  within the tolerance, and keeps the marked bend; at a tolerance that no vertex is then within it says that
  nothing changed, and the close asks for no save;
- "Symboly z linií" puts one point of the loop's symbol on the fence, and none for the road;
- "Smazat vše třídy" changes nothing at Storno to its text nor at Ne to its question, and at Ano empties the
  layer of other lines only;
- "Přeplochovat" gives every stand group back its area and properties; over a layer of groups with a line from
  elsewhere among them, and a border drawn across a group, it says that it cannot give the line an area and
  changes neither the borders nor the groups;
- "Hranice dělení" on a map without the stands' lines says once what must come first, and does not run;
- "Porosty z hranic" draws each stand over exactly its groups, "Propojení DET a ZAK" (answered Ne to showing its
  list, it says that nothing changed, and the close asks for no save) and "Vyčistit model LHC" leave a sound
  forest model as it was, and run again after a save the close asks for no save (with the names of ARE_DET and
  LIN_DET swapped, "Propojení DET a ZAK" and "1. vegetační stupeň" tell that the map has no stand groups; with
  the forest model under another name, "Vyrovnání výměr", "Vyčistit model LHC", "Propojení DET a ZAK" and
  "Porosty z hranic" name it and change nothing), and "Vyrovnání výměr", once the program has given the stands recorded areas by
  data/recorded_areas.ryn, shares each stand's area out over its groups so that they add up to it, and lists the
  one stand drawn far off its area; with every stand recorded as drawn it tells that all are within tolerance and
  how many groups it shared anew, and run again, that nothing changed;
- "Hranice dělení" then derives the borders of sub-compartments, compartments and the forest on the stands' lines
  (run again, it says that LIN_HRK has them all, and the close asks for no save), "Spojení hranic" moves no end that meets already, and "1. vegetační stupeň" tells the areas that it made.
At the end the program is closed after a tool without saving: Ne leaves the project's files as they were saved.

Usage: model_tools_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import math
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../exchange"))
from drawing_cadastre_window_test import Project  # noqa: E402
from program_window import (  # noqa: E402
    SampleProgram, Screen, changed_files, command_line, end_test, fail, menu_places, project_files, run_from_menu,
    run_start_script, said, told)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
PLANTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/plant_model_faults.ryn")
RECORDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/recorded_areas.ryn")
SWAPPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/swap_stand_groups_with_lines.ryn")
HIDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/hide_forest_model.ryn")
AS_DRAWN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/recorded_as_drawn.ryn")
UNRECORDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/unrecorded_stand.ryn")
FOREIGN_PLANTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/plant_foreign_area_line.ryn")
FOREIGN_REMOVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/remove_foreign_area_line.ryn")
PLANTED = {"Nula": 2, "KusA": 2, "KusB": 3, "Klikata": 5, "Slucka": 2, "Cesta": 2}
TOLERANCE = 0.1


def named_lines(model, layer):
    """The lines of the layer in the saved data file, in its order, as (name, vertices)."""
    try:
        return [(values.get("Name", ""), points) for values, points in model.line_elements(layer)]
    except ValueError as error:
        fail("the saved data file has %s" % error)


def without(lines, *names):
    return [line for line in lines if line[0] not in names]


def planted(lines, name):
    found = [points for line_name, points in lines if line_name == name]
    if len(found) != 1:
        fail("the saved layer holds %d lines %s" % (len(found), name))
    return found[0]


def ring_area(points):
    return abs(sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]))) / 2


def enclosed(model, area):
    """The area that a line-bounded area encloses, less its holes."""
    holes = [hole for hole_list in model.embedded.get(area, {}).get("Holes", [])
             for hole in model.elements[hole_list][2]]
    return ring_area(model.outline(area)) - sum(ring_area(model.outline(hole)) for hole in holes)


def groups(model):
    """Each stand group of ARE_DET in its order: its stored values but the file's own numbers, and the area that
    the outlines of its shape enclose."""
    layer = model.named("ARE_DET")
    found = []
    for group in model.elements[layer[0]][2]:
        _, values, children = model.elements[group]
        area = sum(enclosed(model, child) for child in children
                   if model.elements[child][0] == "TPolyLineAreaElement")
        found.append(({key: value for key, value in values.items() if key != "CopiedFrom"}, area))
    return found


def distance_to_segment(point, first, second):
    (px, py), (ax, ay), (bx, by) = point, first, second
    length = (bx - ax) ** 2 + (by - ay) ** 2
    t = 0 if length == 0 else max(0, min(1, ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / length))
    return math.hypot(px - ax - t * (bx - ax), py - ay - t * (by - ay))


def distance_to_line(point, points):
    return min(distance_to_segment(point, a, b) for a, b in zip(points, points[1:]))


def check_thinned(before, after, tolerance):
    """Each line keeps its ends and its order of vertices, and each vertex it lost lies within the tolerance of
    what it became."""
    if [name for name, _ in before] != [name for name, _ in after]:
        fail("simplifying changed the borders themselves: %d lines before, %d after" % (len(before), len(after)))
    for index, ((name, old), (_, new)) in enumerate(zip(before, after)):
        if new[0] != old[0] or new[-1] != old[-1]:
            fail("simplifying moved an end of the border %s (%d): %s-%s became %s-%s"
                 % (name, index, old[0], old[-1], new[0], new[-1]))
        kept = iter(old)
        if not all(vertex in kept for vertex in new):
            fail("simplifying moved vertices of the border %s (%d)" % (name, index))
        strayed = max(distance_to_line(vertex, new) for vertex in old)
        if strayed > tolerance + 1e-9:
            fail("simplifying the border %s (%d) strays by %.3f m, more than %.1f" % (name, index, strayed, tolerance))


class Tools(Project):
    """The program with the planted copy of the sample project, running the tools of the map window's tasks."""

    def tool(self, task, tool):
        task_index, tool_index = menu_places(SOURCE_FOLDER, task, tool)
        # Úlohy stands two menus right of Nastavení, the chosen task's menu three.
        self.screen.choose_from_menu(self.window, 2, task_index)
        self.screen.choose_from_menu(self.window, 3, tool_index)

    def told_once(self, what, *texts):
        told = self.told(what)
        if told != list(texts):
            fail("%s tells %r, not %r" % (what, told, list(texts)))

    def asked_text(self, title, answer):
        """The text that a tool asks under its title: its offer taken by Return, the given text, or Escape for
        Storno."""
        asked = self.screen.first_box("^%s$" % re.escape(title), "asking the text of " + title)
        if answer is None or answer == "Escape":
            self.screen.press_closing(asked, "Escape" if answer else "Return", "the text of %s stays" % title)
        else:
            self.screen.type_into(asked, answer)

    def confirmed(self, text, key):
        """The tool's own question, in a box titled "?", answered by the key."""
        self.confirmed_by("?", text, key)

    def confirmed_by(self, title, text, key):
        box = self.screen.wait_for_window("^%s$" % re.escape(title), "asking " + text)
        asked = said(self.screen.box_text(box))
        if asked != text:
            fail("the tool asks %r, not %r" % (asked, text))
        self.answer(box, key)

    def unchanged_at(self, what, model):
        """Nothing told, and a save writes the layers as they were."""
        self.quiet(what)
        now = self.save()
        for layer in ("LIN_DET", "LIN_SLU", "PNT_SLU"):
            if named_lines(now, layer) != named_lines(model, layer):
                fail("%s changed the layer %s" % (what, layer))
        if groups(now) != groups(model):
            fail("%s changed the stand groups" % what)
        return now


def plant(kib):
    run = run_start_script(kib.program, PLANTER, SOURCE_FOLDER, kib.environment)
    told = dict(re.findall(r"^PLANT (\w+) (\d+)$", run.stderr, re.M))
    if run.returncode != 0 or {name: int(count) for name, count in told.items()} != PLANTED:
        fail("the lines were not planted: %r\n%s" % (told, run.stderr[-2000:]))


def check_line_tools(kib):
    model = kib.save()
    lines = named_lines(model, "LIN_DET")

    kib.tool("LINES", "CLEANLINES")
    kib.told_once("Vyčistit hranice", "LIN_DET Bylo odstraněno 0 duplicit, 0 násobných vlastnictví",
                  "Bylo odstraněno 1 chybných liní!")
    model = kib.save()
    if named_lines(model, "LIN_DET") != without(lines, "Nula"):
        fail("\"Vyčistit hranice\" did not remove exactly the border without length")
    lines = named_lines(model, "LIN_DET")

    kib.tool("LINES", "JOINLINES")
    kib.told_once("Spojit hranice", "Počet spojených kusů hranic je 1")
    model = kib.save()
    joined = named_lines(model, "LIN_DET")
    pieces = planted(lines, "KusA"), planted(lines, "KusB")
    whole = [points for _, points in joined if points[0] == pieces[0][0] or points[-1] == pieces[1][-1]]
    if whole != [pieces[0] + pieces[1][1:]]:
        fail("\"Spojit hranice\" made %r of the pieces %r" % (whole, pieces))
    if [line for line in joined if line[1] != whole[0]] != without(lines, "KusA", "KusB"):
        fail("\"Spojit hranice\" changed borders other than the two pieces")
    lines = joined

    kib.tool("LINES", "CLEANLINES")
    kib.told_once("\"Vyčistit hranice\" again", "LIN_DET Bylo odstraněno 0 duplicit, 0 násobných vlastnictví",
                  "Bylo odstraněno 0 chybných liní!")
    kib.tool("LINES", "JOINLINES")
    kib.told_once("\"Spojit hranice\" again", "Počet spojených kusů hranic je 0")
    kib.require_unmarked("\"Vyčistit hranice\" and \"Spojit hranice\" again")

    standing = groups(model)
    kib.tool("AREAS", "REBUILD")
    kib.quiet("\"Přeplochovat\"")
    kib.idle("\"Přeplochovat\"")
    model = kib.save()
    rebuilt = groups(model)
    if len(rebuilt) != len(standing):
        fail("\"Přeplochovat\" left %d stand groups of %d" % (len(rebuilt), len(standing)))
    for index, ((values, area), (old_values, old_area)) in enumerate(zip(rebuilt, standing)):
        if values != old_values or abs(area - old_area) > 0.01:
            fail("\"Přeplochovat\" made the stand group %s (%d) of %r, %.1f m² %r, %.1f m²"
                 % (old_values.get("Name"), index, old_values, old_area, values, area))
    lines = named_lines(model, "LIN_DET")

    # A border drawn across the first group, and a line from elsewhere first among the groups: "Přeplochovat"
    # says that it cannot give that line an area, and changes neither the borders nor the groups.
    run_from_menu(kib.screen, kib.window, FOREIGN_PLANTER)
    told = kib.told("the script that puts a line among the stand groups")
    if told != ["PLANTED %d %d" % (len(standing) + 1, len(lines) + 1)]:
        fail("the script that puts a line among the stand groups tells %r" % told)
    planted_model = kib.save()
    kib.tool("AREAS", "REBUILD")
    kib.told_once("\"Přeplochovat\" over a line among the groups",
                  "Vrstva ploch neobsahuje plochy jako geometrii, končíme...")
    kib.idle("\"Přeplochovat\" over a line among the groups")
    refused = kib.save()
    borders = named_lines(planted_model, "LIN_DET")
    if named_lines(refused, "LIN_DET") != borders:
        fail("\"Přeplochovat\" refused changed the borders: %d lines of %d, such as %r" % (
            len(named_lines(refused, "LIN_DET")), len(borders),
            [line for line in named_lines(refused, "LIN_DET") if line not in borders][:2]))
    if groups(refused) != groups(planted_model):
        fail("\"Přeplochovat\" refused changed the stand groups, such as %r" % [
            group for group in groups(refused) if group not in groups(planted_model)][:2])
    run_from_menu(kib.screen, kib.window, FOREIGN_REMOVER)
    kib.quiet("the script that takes the line from among the groups")
    model = kib.save()
    if named_lines(model, "LIN_DET") != lines or groups(model) != rebuilt:
        fail("without the line among the groups and the border across, the map is not as \"Přeplochovat\" left it")

    kib.tool("LINES", "SIMPLIFYLINES")
    kib.asked_text("Zjednodušit linie", "Escape")
    model = kib.unchanged_at("Storno to \"Zjednodušit linie\"", model)
    kib.tool("LINES", "SIMPLIFYLINES")
    kib.asked_text("Zjednodušit linie", None)
    kib.quiet("\"Zjednodušit linie\"")
    model = kib.save()
    thinned = named_lines(model, "LIN_DET")
    check_thinned(lines, thinned, TOLERANCE)
    bend = planted(lines, "Klikata")
    if planted(thinned, "Klikata") != bend[:1] + bend[2:]:
        fail("\"Zjednodušit linie\" made %r of the border %r" % (planted(thinned, "Klikata"), bend))
    # Within a tolerance that no vertex is left within, nothing changes: told so, and the project stays unmarked.
    kib.tool("LINES", "SIMPLIFYLINES")
    kib.asked_text("Zjednodušit linie", "0,000001")
    kib.told_once("\"Zjednodušit linie\" by 0,000001 m",
                  "Zjednodušit linie: žádná hranice nemá lomové body, bez nichž by se odchýlila nejvýše o zadanou "
                  "odchylku; nic se nezměnilo.")
    kib.require_unmarked("\"Zjednodušit linie\" by 0,000001 m")


def check_symbols_and_classes(kib):
    model = kib.save()
    lines = named_lines(model, "LIN_SLU")
    kib.tool("LINES", "SYMBOLSFROMLINES")
    kib.told_once("\"Symboly z linií\"", "Symboly z linií: bodů 1")
    model = kib.save()
    points = point_places(model, "PNT_SLU")
    fence = planted(lines, "Slucka")
    if len(points) != 1 or distance_to_line(points[0][1], fence) > 1e-6 or points[0][0].get("Znacka") != 1001:
        fail("\"Symboly z linií\" made the points %r for the fence %r" % (points, fence))

    kib.tool("LINES", "FREECLASS")
    kib.asked_text("Smazat vše třídy", "Escape")
    model = kib.unchanged_at("Storno to \"Smazat vše třídy\"", model)
    kib.tool("LINES", "FREECLASS")
    kib.asked_text("Smazat vše třídy", None)
    kib.confirmed("Smazat ve vrstvě LIN_SLU všechny elementy třídy TKavonLineElement?", "alt+n")
    model = kib.unchanged_at("Ne to \"Smazat vše třídy\"", model)
    kib.tool("LINES", "FREECLASS")
    kib.asked_text("Smazat vše třídy", None)
    kib.confirmed("Smazat ve vrstvě LIN_SLU všechny elementy třídy TKavonLineElement?", "alt+a")
    kib.told_once("\"Smazat vše třídy\"", "Bylo odstraněno celkem 2 elementů")
    after = kib.save()
    if named_lines(after, "LIN_SLU") or point_places(after, "PNT_SLU") != points:
        fail("\"Smazat vše třídy\" left %r in LIN_SLU and %r in PNT_SLU"
             % (named_lines(after, "LIN_SLU"), point_places(after, "PNT_SLU")))
    if named_lines(after, "LIN_DET") != named_lines(model, "LIN_DET") or groups(after) != groups(model):
        fail("\"Smazat vše třídy\" changed the borders or the stand groups")


def point_places(model, layer):
    """The points of the layer: their stored values, and their places."""
    found = []
    for point in model.elements[model.named(layer)[0]][2]:
        _, values, shapes = model.elements[point]
        for shape in shapes:
            place = model.elements[shape][1]
            found.append(({key: value for key, value in values.items() if key != "CopiedFrom"},
                          (place.get("AbsRefX"), place.get("AbsRefY"))))
    return found


def stands(model):
    """Each stand that ARE_ZAK holds, in its order: its name, the area that its parts enclose, its recorded area,
    and its groups as (area, recorded area) of each of their parts."""
    def parts(shape):
        class_name, values, children = model.elements[shape]
        if class_name == "TPolyLineAreaElement":
            return [(enclosed(model, shape), values.get("FixedArea", 0.0))]
        return [part for child in children for part in parts(child)]

    found = []
    for stand in model.elements[model.named("ARE_ZAK")[0]][2]:
        class_name, values, children = model.elements[stand]
        shapes = [child for child in children if model.elements[child][0].endswith("AreaElement")]
        groups_of = [child for child in children if model.elements[child][0] == "Tgis_PorostniSkupinaCollection"]
        group_parts = [parts(shape) for collection in groups_of for group in model.elements[collection][2]
                       for shape in model.elements[group][2] if model.elements[shape][0].endswith("AreaElement")]
        found.append((values.get("Name"), sum(area for shape in shapes for area, _ in parts(shape)),
                      sum(model.elements[shape][1].get("FixedArea", 0.0) for shape in shapes), group_parts))
    return found


def stand_tree(model):
    """The stand groups of the forest model, by the names of their units from the forest down."""
    tree = []

    def walk(element, path):
        class_name, values, children = model.elements[element]
        if class_name == "Tgis_PorostniSkupina":
            tree.append((tuple(path), values.get("Name")))
            return
        named = path + [values["Name"]] if "Name" in values and class_name.startswith("Tgis_") else path
        for child in children:
            walk(child, named)
    walk(model.named("LHC")[0], [])
    return sorted(tree)


def check_model_tools(kib):
    model = kib.save()
    kib.tool("MODELS", "DIVISIONBORDERS")
    kib.told_once("\"Hranice dělení\" without the stands' lines", "Nejprve nakreslete porosty z hranic skupin.")
    kib.require_unsaved_kept("the refused \"Hranice dělení\"")
    areas = groups(model)
    kib.tool("MODELS", "STANDSFROMBORDERS")
    kib.told_once("\"Porosty z hranic\"", "Operace se podařila (patrně)...")
    model = kib.save()
    # The layer of the division's borders comes with "Hranice dělení", not with the stands.
    if model.named("LIN_HRK"):
        fail("\"Porosty z hranic\" leaves the project an empty layer LIN_HRK")
    drawn = stands(model)
    if len(drawn) != len(stand_tree_stands(model)):
        fail("\"Porosty z hranic\" drew %d stands of %d" % (len(drawn), len(stand_tree_stands(model))))
    for name, area, _, group_parts in drawn:
        covered = sum(part_area for parts in group_parts for part_area, _ in parts)
        if not group_parts or abs(area - covered) > 0.01:
            fail("\"Porosty z hranic\" drew the stand %s of %.2f m², its %d groups cover %.2f m²"
                 % (name, area, len(group_parts), covered))
    if groups(model) != areas:
        fail("\"Porosty z hranic\" changed the stand groups")

    tree = stand_tree(model)
    kib.tool("MODELS", "DETZAK")
    connected = told(kib.screen, "the end of \"Propojení DET a ZAK\"")
    if said(connected) != ("Hotovo, %d ploch aktualizováno, 0 porostů nenalezeno, 0por.sk ve více porostech"
                           % len(areas)):
        fail("\"Propojení DET a ZAK\" tells %r" % said(connected))
    kib.confirmed_by("Potvrzení", "Zobrazit seznam skupin bez porostu a ve více porostech?", "alt+n")
    kib.told_once("\"Propojení DET a ZAK\" of a sound model",
                  "Propojení DET a ZAK: žádná skupina nepřešla pod jiný porost; nic se nezměnilo.")
    kib.require_unmarked("\"Propojení DET a ZAK\" of a sound model")
    # With the borders under the name of the groups' layer there is no stand group to link: told so, and no line
    # told as done.
    run_from_menu(kib.screen, kib.window, SWAPPER)
    kib.quiet("the script that swaps the names of ARE_DET and LIN_DET")
    kib.tool("MODELS", "DETZAK")
    kib.told_once("\"Propojení DET a ZAK\" with lines in ARE_DET",
                  "Mapa nemá žádné porostní skupiny; není co propojit.")
    kib.tool("MODELS", "VEGETATIONZONE")
    kib.told_once("\"1. vegetační stupeň\" with lines in ARE_DET",
                  "Mapa nemá žádné porostní skupiny; plochy 1. vegetačního stupně se nezměnily.")
    run_from_menu(kib.screen, kib.window, SWAPPER)
    kib.quiet("the script that names ARE_DET and LIN_DET back")
    kib.tool("MODELS", "FORESTCLEANUP")
    kib.told_once("\"Vyčistit model LHC\"",
                  "V modelu LHC bylo odstraněno 0 duplicit a myšmašů a 0 prázdných jednotek")
    model = kib.save()
    if stand_tree(model) != tree:
        fail("\"Propojení DET a ZAK\" or \"Vyčistit model LHC\" moved stand groups of a sound model")
    kib.tool("MODELS", "FORESTCLEANUP")
    kib.told_once("\"Vyčistit model LHC\" after a save",
                  "V modelu LHC bylo odstraněno 0 duplicit a myšmašů a 0 prázdných jednotek")
    kib.require_unmarked("\"Vyčistit model LHC\" of a sound model")
    check_without_forest_model(kib, model)

    run_from_menu(kib.screen, kib.window, RECORDER)
    if said(told(kib.screen, "the recorded areas")) != "RECORDED %d" % len(drawn):
        fail("the recorded areas were not given to the stands")
    kib.tool("MODELS", "BALANCE")
    kib.told_once("\"Vyrovnání výměr\"", "Porostů mimo toleranci, bez skupin nebo bez výměry: 1")
    listed = kib.screen.wait_for_window("^Prohlížeč modelu", "of the stands off their recorded areas")
    kib.screen.ask_to_close(listed)
    kib.screen.wait_until(lambda: listed not in kib.screen.windows("."), "the list of stands stays at its close")
    kib.quiet("\"Vyrovnání výměr\"")
    for name, area, recorded, group_parts in stands(kib.save()):
        parts = [part for parts in group_parts for part in parts]
        shared = sum(part_recorded for _, part_recorded in parts)
        if recorded <= 0 or abs(shared - recorded) > 1e-6:
            fail("\"Vyrovnání výměr\" shares %.6f ha of the stand %s, whose recorded area is %.2f ha"
                 % (shared, name, recorded))
        # Each share is rounded to 0.01 ha, and what the rounding leaves is shared out again over the largest.
        for part_area, part_recorded in parts:
            if abs(part_recorded - recorded * part_area / area) > 0.01 + 0.005 * len(parts):
                fail("\"Vyrovnání výměr\" gives a group of %.1f m² of the stand %s (%.2f ha of %.1f m²) %.2f ha"
                     % (part_area, name, recorded, area, part_recorded))
    # Every stand recorded as drawn: none is off, and the run tells so with the groups that it shared anew; run
    # again, it finds them balanced already.
    run_from_menu(kib.screen, kib.window, AS_DRAWN)
    if said(told(kib.screen, "the recorded areas as drawn")) != "RECORDED %d" % len(drawn):
        fail("the stands were not given their drawn areas as recorded")
    within = "Vyrovnání výměr: všechny porosty jsou v toleranci; "
    kib.tool("MODELS", "BALANCE")
    shared = kib.told("\"Vyrovnání výměr\" with every stand within tolerance")
    if len(shared) != 1 or not shared[0].startswith(within + "vyrovnáno částí skupin: ") \
            or shared[0].endswith(": 0"):
        fail("\"Vyrovnání výměr\" with every stand within tolerance tells %r" % shared)
    kib.save()
    kib.tool("MODELS", "BALANCE")
    kib.told_once("\"Vyrovnání výměr\" of balanced groups", within + "nic se nezměnilo.")
    check_unrecorded_stand(kib)
    check_division(kib)


def check_unrecorded_stand(kib):
    """A stand without a recorded area has nothing to share out over its groups: told and listed, and its groups
    keep their recorded areas, where they were set to nothing."""
    # The script takes the recorded area of the first stand.
    before = stands(kib.save())[0]
    run_from_menu(kib.screen, kib.window, UNRECORDER)
    if said(told(kib.screen, "the stand whose recorded area is taken")) != "UNRECORDED %s" % before[0]:
        fail("the recorded area of the stand %s was not taken" % before[0])
    kib.tool("MODELS", "BALANCE")
    kib.told_once("\"Vyrovnání výměr\" with a stand without a recorded area",
                  "Vyrovnání výměr: porostů bez zapsané výměry, jejichž skupiny zůstaly beze změny: 1",
                  "Porostů mimo toleranci, bez skupin nebo bez výměry: 1")
    listed = kib.screen.wait_for_window("^Prohlížeč modelu", "of the stand without a recorded area")
    kib.screen.ask_to_close(listed)
    kib.screen.wait_until(lambda: listed not in kib.screen.windows("."), "the list of stands stays at its close")
    kib.quiet("\"Vyrovnání výměr\" with a stand without a recorded area")
    after = stands(kib.save())[0]
    if after[2] != 0 or after[3] != before[3]:
        fail("\"Vyrovnání výměr\" changes the groups of the stand %s without a recorded area: %r, where %r"
             % (before[0], after[3], before[3]))


def check_without_forest_model(kib, model):
    """With the forest model under another name, as a project from elsewhere may lack it, each tool of the model
    names it under its title before it does anything, and changes nothing."""
    run_from_menu(kib.screen, kib.window, HIDER)
    kib.quiet("the script that names the forest model otherwise")
    for entry, title in (("BALANCE", "Vyrovnání výměr"), ("FORESTCLEANUP", "Vyčistit model LHC"),
                         ("DETZAK", "Propojení DET a ZAK"), ("STANDSFROMBORDERS", "Porosty z hranic")):
        kib.tool("MODELS", entry)
        kib.told_once("\"%s\" without the forest model" % title,
                      "%s: chybí lesní model LHC; nic se nezměnilo." % title)
    kib.require_unsaved_kept("the tools of the forest model without it")
    run_from_menu(kib.screen, kib.window, HIDER)
    kib.quiet("the script that names the forest model back")
    now = kib.save()
    if stand_tree(now) != stand_tree(model) or groups(now) != groups(model) or stands(now) != stands(model):
        fail("the tools of the forest model without it changed the stands or their groups")


def kinds(model, layer):
    """The kind, colour and symbol of each line of the layer, in its order."""
    return [(values.get("Druh", 0), values.get("Barva", 0), values.get("Znacka", 0))
            for values, _ in model.line_elements(layer)]


def check_division(kib):
    kib.tool("MODELS", "DIVISIONBORDERS")
    kib.quiet("\"Hranice dělení\"")
    model = kib.save()
    derived = named_lines(model, "LIN_HRK")
    looks = kinds(model, "LIN_HRK")
    if sorted(set(looks)) != [(0, 9, 1), (10592, 13, 10592), (10602, 13, 10602)]:
        fail("\"Hranice dělení\" derived borders of the kinds %r" % sorted(set(looks)))
    # Run again, it finds every border in LIN_HRK already, says so, and leaves the project unchanged.
    kib.tool("MODELS", "DIVISIONBORDERS")
    kib.told_once("\"Hranice dělení\" again", "Hranice dělení: vrstva LIN_HRK už má všechny hranice; nic se nezměnilo.")
    kib.require_unmarked("\"Hranice dělení\" again")
    places = {point for _, points in named_lines(model, "LIN_ZAK") for point in points}
    for index, (_, points) in enumerate(derived):
        if not set(points) <= places:
            fail("the division's border %d (%r) leaves the stands' lines" % (index, looks[index]))

    lines = named_lines(model, "LIN_DET")
    kib.tool("MODELS", "JOINBOUNDARIES")
    kib.told_once("\"Spojení hranic\"", "Spojení hranic: posunutých konců 0")
    # Borders whose ends meet are joined already: the project is as it was.
    kib.require_unmarked("\"Spojení hranic\" of borders whose ends meet")
    model = kib.save()
    if named_lines(model, "LIN_HRK") != derived or named_lines(model, "LIN_DET") != lines:
        fail("\"Spojení hranic\" moved borders whose ends meet")

    standing = groups(model)
    kib.tool("MODELS", "VEGETATIONZONE")
    made = said(told(kib.screen, "the areas of the first vegetation zone"))
    model = kib.save()
    zone = model.elements[model.named("ARE_1VS")[0]][2]
    if not zone or made != "Plochy 1. vegetačního stupně: %d" % len(zone):
        fail("\"1. vegetační stupeň\" tells %r, and the saved layer holds %d areas" % (made, len(zone)))
    if groups(model) != standing:
        fail("\"1. vegetační stupeň\" changed the stand groups")


def stand_tree_stands(model):
    return [number for number, (class_name, _, _) in model.elements.items() if class_name == "Tgis_Porost"]


def check_refusal_leaves_nothing_to_save(kib):
    """Ne to "Smazat vše třídy" just after a save changes nothing: the close then asks only whether to end, and Ne
    to that keeps the program."""
    kib.save()
    kib.tool("LINES", "FREECLASS")
    kib.asked_text("Smazat vše třídy", None)
    kib.confirmed("Smazat ve vrstvě LIN_SLU všechny elementy třídy TKavonLineElement?", "alt+n")
    kib.quiet("Ne to \"Smazat vše třídy\" after a save")
    kib.require_unmarked("Ne to \"Smazat vše třídy\"")


def check_close(kib):
    """A tool's work, left unsaved at the close."""
    kib.save()
    saved = project_files(kib.program, "Ukazka")
    kib.tool("LINES", "SIMPLIFYLINES")
    kib.asked_text("Zjednodušit linie", "5")
    kib.quiet("\"Zjednodušit linie\" by 5 m")
    kib.screen.ask_to_close(kib.window)
    asked = kib.screen.wait_for_window("^Potvrzení$", "asking whether to save the simplified borders")
    if "uložit" not in said(kib.screen.box_text(asked)):
        fail("the close asks %r" % said(kib.screen.box_text(asked)))
    kib.answer(asked, "alt+n")
    kib.answer(SampleProgram.question(kib, [asked]), "alt+a")
    kib.require_ended()
    changed = changed_files(project_files(kib.program, "Ukazka"), saved)
    if changed:
        fail("closed without saving after \"Zjednodušit linie\", the project's files %s changed" % changed)


def main():
    folder = tempfile.mkdtemp(prefix="kib-models-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    kib = None
    try:
        kib = Tools(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        plant(kib)
        kib.start()
        check_line_tools(kib)
        check_symbols_and_classes(kib)
        check_model_tools(kib)
        check_refusal_leaves_nothing_to_save(kib)
        check_close(kib)
    finally:
        end_test(screen, folder, kib.process if kib and kib.process and kib.running() else None)
    print("the line and model tools rebuild, clean, join, thin and refuse as they say, and lose no saved work")


if __name__ == "__main__":
    main()
