#!/usr/bin/env python3
"""The parcel editors of the task Parcely as a planner uses them: "Parcela", "Skupina parcel" and "Katastrální
území", each chosen from the task's menu, a click into a field between the parcel borders, and its dialog filled
by the pointer and the keys. The sample project in a window of a real X server; data/plant_parcel_borders.ryn has
drawn into a copy of it a block of six fields of 100 m between parcel borders, three across (A, B, C) and two down
(1 below, 2 above), without parcels. What the editors made is judged in the data file saved after them.

- "Parcela": a click beside the block asks nothing; a field's dialog left by Escape, with the field no longer
  hatched, or by the window manager's close adds nothing; OK keeps the part, its parcel's number, owner, group and
  cadastral area as typed, for the field clicked and no other, also for the next field straight after. A click
  into a part made opens it with its parcel's number, and Escape changes nothing.
- "Skupina parcel": a group typed for a field gets the field's area, a second field of the same group a second
  piece; a group given the number of another joins it: the other takes its areas, and every part stays in the
  group it was given.
  "Zrušit plochu" takes the one area clicked.
- "Katastrální území": the same for cadastral areas, whose name is written as typed; Escape changes nothing.
  "Zrušit plochu" in the last area of one leaves the cadastral area without a drawing, with its parcels.
- "Kontrola skupin" counts the findings that what was entered gives: each group with its parts' area off its
  drawing, and without stand groups, recorded areas or parts in the plan.
- A change left unsaved and the window closed: Storno keeps the program, Ne leaves the saved files as they were.
- "Parcela" given further properties by its script: a value typed into the first property cell, Tab, and a value
  typed into the next are saved under the properties' names.
- On the sample without parcel borders a click of each editor asks nothing and the close asks nothing about saving.

Usage: parcel_editors_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../editors"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from line_tools_window_test import Program as MapProgram, check_unsaved  # noqa: E402
from model_file import ModelFile  # noqa: E402
from parcel_tools_window_test import areas_of, drawn_area, inside, parts_of, segments  # noqa: E402
from program_window import (BOXES, command_line, digest, fail, programs_on_screen,  # noqa: E402
                            project_files, run_start_script, said)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1200)
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
TASK = "PARCELS"
# The block's fields by their names: column and row, from its south-west corner.
FIELD = 100.0
FIELDS = {"A1": (0, 0), "B1": (1, 0), "C1": (2, 0), "A2": (0, 1), "B2": (1, 1), "C2": (2, 1)}
# The scale that shows the whole block with room round it: some 0.5 m to a pixel.
SCALE = 2000
# The fields of each dialog that the test fills, by their places from the dialog's corner: the dialogs lay out
# their rows by Qt's layouts, the same on every showing.
PART_FIELDS = {"Vlastník": (149, 156), "Sk.parcel": (299, 183), "Katastr": (199, 211), "Číslo": (199, 304)}
GROUP_FIELDS = {"Sk.parcel": (215, 115), "Katastr": (145, 143)}
UNIT_FIELDS = {"Katastr": (265, 39), "Název": (265, 67)}
# The further properties that Parcela is given, with the values typed for them, and the first value's cell.
PROPERTIES = {"POZN_TERENU": "u potoka", "STAV": "sucho"}
PROPERTY_CELL = (230, 511)
# The parts entered: field, parcel number, owner, group, cadastral area.
PARTS = [("A1", 11, "7", 1, 100), ("B1", 12, "8", 1, 100), ("C1", 13, "9", 2, 100), ("A2", 21, "9", 3, 200)]
EDITORS = {"PARCEL": ("Nová část parcely", "Část parcely"),
           "PARCELGROUP": ("Nová skupina parcel", "Skupina parcel"),
           "CADASTRALAREA": ("Nové katastrální území", "Katastrální území")}


def number(text):
    return float(text.replace(",", "."))


class Program(MapProgram):
    """The program with a copy of the sample project, the map shown at the block of fields."""

    block = None

    def editor(self, entry):
        self.choose_tool(TASK, entry)
        self.entry = entry

    def click_field(self, name):
        column, row = FIELDS[name]
        west, south = self.block
        self.click(self.at(west + (column + 0.5) * FIELD, south + (row + 0.5) * FIELD))

    def dialog(self, name, new=True):
        """The editor's dialog after a click into the field, new or of what is there."""
        self.click_field(name)
        title = EDITORS[self.entry][0 if new else 1]
        return self.screen.wait_for_window("^%s$" % re.escape(title), "of %s after a click into %s" % (title, name))

    def fill(self, dialog, places, values):
        """Each field clicked at its place and given its text."""
        left, top, _, _ = self.screen.geometry(dialog)
        for name, text in values.items():
            x, y = places[name]
            self.screen.click(left + x, top + y)
            self.screen.fill(dialog, str(text), replace_all=True)

    def field_text(self, dialog, place):
        left, top, _, _ = self.screen.geometry(dialog)
        self.screen.click(left + place[0], top + place[1])
        return self.screen.field_text(dialog)

    def map_shot(self):
        """The map's page once it has stopped changing."""
        return self.screen.settled(*self.origin, *self.page, what="the map does not stop changing")

    def corner_of(self, name):
        """The screen's box of the field's north-west quarter, which the dialog, placed at the click in the field's
        middle, leaves in sight."""
        column, row = FIELDS[name]
        west, south = self.block
        left, top = self.at(west + column * FIELD, south + (row + 1) * FIELD)
        right, bottom = self.at(west + (column + 0.5) * FIELD, south + (row + 0.5) * FIELD)
        return left + 4, top + 4, right - left - 8, bottom - top - 8

    def cancel(self, name, dialog, before, what):
        """Escape in the dialog of the field: it closes, and the map shows again what it showed before the click,
        without the field hatched, as it was while the dialog was open."""
        corner = self.corner_of(name)
        self.screen.wait_until(lambda: self.screen.shot_bytes(*corner) != part_of(before, self.origin, self.page,
                                                                                corner),
                               "while the dialog of %s is open the map does not show the field hatched" % name,
                               patience=10)
        self.close_dialog(dialog, "Escape", what)
        self.screen.wait_until(lambda: self.screen.shot_bytes(*self.origin, *self.page) == before,
                               "after %s the map does not show what it showed before the click" % what, patience=10)

    def close_dialog(self, dialog, key, what):
        self.screen.press_closing(dialog, key, "the dialog stays after " + what)
        self.quiet(what)

    def enter(self, name, places, values, new=True):
        dialog = self.dialog(name, new)
        self.fill(dialog, places, values)
        self.close_dialog(dialog, "alt+o", "OK in the dialog of " + name)

    def nothing_asked(self, what):
        """No dialog of any editor and no box comes."""
        titles = "^(%s)$" % "|".join(re.escape(title) for pair in EDITORS.values() for title in pair)
        shown = self.screen.before_quiet(lambda: self.screen.windows(titles) + self.screen.windows(BOXES))
        if shown:
            fail("%s shows %r" % (what, self.screen.xdotool("getwindowname", shown[0]).strip()))
        self.require_running("after " + what)

    def saved_model(self):
        self.save()
        self.screen.progress_ended("the save does not end")
        return ModelFile(self.data_file)

    def judge(self, when, parts=None, groups=None, units=None):
        """The project saved, and the parts, groups and cadastral areas of its data file as wanted."""
        model = self.saved_model()
        for what, read, wanted in (("parts", saved_parts, parts), ("groups", saved_groups, groups),
                                   ("cadastral areas", saved_units, units)):
            if wanted is not None and read(model, self.block) != wanted:
                fail("%s the saved %s are %s, not %s" % (when, what, read(model, self.block), wanted))
        return model

    def saved_as_before(self, what):
        """The project saved again is the one saved before, byte for byte."""
        before = digest(self.data_file)
        self.save()
        self.screen.progress_ended("the save does not end")
        if digest(self.data_file) != before:
            fail("%s changed the project: the data file saved after it differs from the one saved before" % what)


def part_of(shot, origin, size, box):
    """The bytes of a box of the screen out of a shot of the box (origin, size) that holds it."""
    left, top, width, height = box
    rows = [shot[((y - origin[1]) * size[0] + left - origin[0]) * 3:((y - origin[1]) * size[0] + left - origin[0] +
                                                                     width) * 3] for y in range(top, top + height)]
    return b"".join(rows)


def fields_of(model, element, block):
    """The fields that the areas of the element's geometry cover, each area one field whole."""
    west, south = block
    found = []
    for child in model.elements[element][2]:
        for area in areas_of(model, child):
            sides = segments(model, area)
            covered = [name for name, (column, row) in FIELDS.items()
                       if inside((west + (column + 0.5) * FIELD, south + (row + 0.5) * FIELD), sides)]
            if len(covered) != 1 or abs(drawn_area(model, area) - FIELD * FIELD) > 1e-3:
                fail("an area of the %s %s covers the fields %s with %s m², not one field of %s m²" %
                     (model.elements[element][0], model.elements[element][1].get("Cislo"), covered,
                      drawn_area(model, area), FIELD * FIELD))
            found += covered
    return sorted(found)


def of_class(model, name):
    return [(number, values, children) for number, (kind, values, children) in model.elements.items()
            if kind == name]


def holder(model, kind, element):
    """The number of the element of that class that holds the element, directly or in one of its lists."""
    for number, values, children in of_class(model, kind):
        if element in children or any(element in model.elements[child][2] for child in children):
            return values.get("Cislo")
    return None


def saved_parts(model, block):
    """Each part of the saved data file as (fields, parcel number, owner, group, cadastral area)."""
    groups = {number: values.get("Cislo") for number, values, _ in of_class(model, "Tgis_SkupinaParcel")}
    held = parts_of(model)
    parts = []
    for number, _, _ in of_class(model, "Tgis_ParcelaCast"):
        parcel = next(element for element, _, children in of_class(model, "Tgis_Parcela") if number in children)
        parts.append((fields_of(model, number, block), model.elements[parcel][1].get("Cislo"),
                      holder(model, "Tgis_Majitel", number), [groups[group] for group in held[number][2]],
                      holder(model, "Tgis_Katastr", parcel)))
    return sorted(parts)


def saved_groups(model, block):
    """Each parcel group as (cadastral area, number, fields of its drawing)."""
    return sorted((holder(model, "Tgis_Katastr", number), values.get("Cislo"), fields_of(model, number, block))
                  for number, values, _ in of_class(model, "Tgis_SkupinaParcel"))


def saved_units(model, block):
    """Each cadastral area as (number, name, fields of its drawing)."""
    return sorted((values.get("Cislo"), values.get("Nazev", ""), fields_of(model, number, block))
                  for number, values, _ in of_class(model, "Tgis_Katastr"))


def layer_count(model, name):
    [layer] = model.named(name)
    return len(model.elements[layer][2])


def check_bare(program):
    """On the sample without parcel borders a click of each editor asks nothing, and nothing changed."""
    before = project_files(program.program, "Ukazka")
    program.start()
    for entry in EDITORS:
        program.editor(entry)
        program.click(program.at((program.view[0] + program.view[2]) / 2, (program.view[1] + program.view[3]) / 2))
        program.nothing_asked("a click of %s on a map without parcel borders" % entry)
    program.screen.ask_to_close(program.window)
    asked = program.question()
    text = said(program.screen.box_text(asked))
    if "uložit" in text:
        fail("clicks of the parcel editors on a map without parcel borders have the project asked about: %r" % text)
    program.answer(asked, "alt+a")
    program.require_ended()
    if project_files(program.program, "Ukazka") != before:
        fail("clicks of the parcel editors on a map without parcel borders changed the files")


def check_parts(program):
    program.editor("PARCEL")
    west, south = program.block
    program.click(program.at(west - FIELD, south + FIELD))
    program.nothing_asked("a click of Parcela beside the block")
    before = program.map_shot()
    dialog = program.dialog("A1")
    program.fill(dialog, PART_FIELDS, {"Vlastník": 5, "Sk.parcel": 5, "Katastr": 500, "Číslo": 55})
    program.cancel("A1", dialog, before, "Escape in the dialog of a new part")
    program.saved_as_before("Escape in the dialog of a new part")
    # The window manager's close is Storno too.
    dialog = program.dialog("A1")
    program.screen.ask_to_close(dialog)
    program.screen.wait_until(lambda: dialog not in program.screen.windows("."),
                              "the dialog of a new part stays at the window manager's close")
    program.quiet("the window manager's close of the dialog of a new part")
    program.saved_as_before("the window manager's close of the dialog of a new part")

    for name, parcel, owner, group, unit in PARTS:
        program.enter(name, PART_FIELDS, {"Vlastník": owner, "Sk.parcel": group, "Katastr": unit, "Číslo": parcel})
    parts = sorted(([name], parcel, owner, [group], unit) for name, parcel, owner, group, unit in PARTS)
    model = program.judge("after the parts were entered,", parts=parts)
    if layer_count(model, "ARE_PAR") != len(PARTS):
        fail("ARE_PAR holds %d elements, not the %d parts" % (layer_count(model, "ARE_PAR"), len(PARTS)))

    # The part made opens with its parcel's number, and Escape leaves it.
    before = program.map_shot()
    dialog = program.dialog("A1", new=False)
    shown = program.field_text(dialog, PART_FIELDS["Číslo"])
    if shown != str(PARTS[0][1]):
        fail("the dialog of the part in A1 shows the parcel number %r, not %r" % (shown, PARTS[0][1]))
    program.cancel("A1", dialog, before, "Escape in the dialog of a part")
    program.saved_as_before("Escape in the dialog of a part")
    return parts


def check_groups(program, parts):
    program.editor("PARCELGROUP")
    before = program.map_shot()
    dialog = program.dialog("A1")
    program.fill(dialog, GROUP_FIELDS, {"Sk.parcel": 9, "Katastr": 100})
    program.cancel("A1", dialog, before, "Escape in the dialog of a new group")
    program.saved_as_before("Escape in the dialog of a new group")
    for name, group in (("A1", 1), ("B1", 1), ("C1", 2)):
        program.enter(name, GROUP_FIELDS, {"Sk.parcel": group, "Katastr": 100})
    program.judge("after the groups were drawn,", groups=[(100, 1, ["A1", "B1"]), (100, 2, ["C1"]), (200, 3, [])])

    # Group 2 given the number 1 joins it: group 1 takes its area, and each part stays in its group.
    program.enter("C1", GROUP_FIELDS, {"Sk.parcel": 1, "Katastr": 100}, new=False)
    program.judge("after group 2 joined group 1,", parts=parts,
                  groups=[(100, 1, ["A1", "B1", "C1"]), (100, 2, []), (200, 3, [])])

    # "Zrušit plochu" in one of group 1's areas takes that area alone.
    program.close_dialog(program.dialog("C1", new=False), "alt+r", "Zrušit plochu in the dialog of a group")
    program.judge("after Zrušit plochu in C1,", parts=parts,
                  groups=[(100, 1, ["A1", "B1"]), (100, 2, []), (200, 3, [])])


def check_units(program, parts):
    program.editor("CADASTRALAREA")
    for name, unit, title in (("A1", 100, "Horní"), ("A2", 200, "Dolní")):
        program.enter(name, UNIT_FIELDS, {"Katastr": unit, "Název": title})
    program.judge("after the cadastral areas were drawn,", units=[(100, "Horní", ["A1"]), (200, "Dolní", ["A2"])])
    before = program.map_shot()
    dialog = program.dialog("A2", new=False)
    program.fill(dialog, UNIT_FIELDS, {"Katastr": 100})
    program.cancel("A2", dialog, before, "Escape in the dialog of a cadastral area")
    program.saved_as_before("Escape in the dialog of a cadastral area")

    # Area 200 given the number 100 joins it, with the name typed; its parcels stay where they were.
    program.enter("A2", UNIT_FIELDS, {"Katastr": 100, "Název": "Horní"}, new=False)
    program.judge("after area 200 joined area 100,", parts=parts,
                  units=[(100, "Horní", ["A1", "A2"]), (200, "Dolní", [])])

    # "Zrušit plochu" takes one area of the two, then the last: area 100 stays, without a drawing, with its
    # parcels and groups.
    for name, left in (("A2", ["A1"]), ("A1", [])):
        dialog = program.dialog(name, new=False)
        program.close_dialog(dialog, "alt+r", "Zrušit plochu in the dialog of a cadastral area")
        model = program.judge("after Zrušit plochu in %s," % name, parts=parts,
                              units=[(100, "Horní", left), (200, "Dolní", [])])
    if layer_count(model, "ARE_KU") != 2:
        fail("after Zrušit plochu ARE_KU holds %d cadastral areas, not the two" % layer_count(model, "ARE_KU"))


def check_survey(program):
    """Kontrola skupin: each of the three groups with parts has no stand group, no recorded area and parts out of
    the plan; the parts' area is off the drawing of group 2 and of group 3, which have none, and not of group 1,
    whose two fields are its two parts; area 200 numbers its groups from 3."""
    program.choose_tool(TASK, "SKPCHECK")
    told = program.told("Kontrola skupin")
    wanted = ["Kontrola skupin parcel: nalezeno %d, viz protokol" % (3 * 3 + 2 + 1)]
    if told[-1:] != wanted:
        fail("Kontrola skupin tells %r, not %r" % (told, wanted))
    program.saved_as_before("Kontrola skupin")


def check_property_cells(kib):
    """Parcela given further properties, as its script may give them: the value typed into the first cell, Tab,
    and the value typed next are the part's under the properties' names at OK."""
    planted = run_start_script(kib.program, os.path.join(DATA, "plant_parcel_borders.ryn"), SOURCE_FOLDER,
                               kib.environment)
    told = re.search(r"^BLOCK (\S+) (\S+) (\d+)$", planted.stderr, re.M)
    if planted.returncode != 0 or not told:
        fail("the block of parcel borders was not drawn: %s" % planted.stderr[-2000:])
    kib.block = number(told.group(1)), number(told.group(2))
    script = os.path.join(kib.program, "kib/Editor/85_Parcels.ryn")
    with open(script, encoding="utf-8-sig") as shipped:
        text = shipped.read()
    colour = 'part.Properties.Color = "6"\n'
    with open(script, "w", encoding="utf-8-sig") as changed:
        changed.write(text.replace(colour, colour + 'part.Properties.DynamicProps = "%s"\n' % ", ".join(PROPERTIES),
                                   1))
    kib.start()
    west, south = kib.block
    kib.look_at(west + 1.5 * FIELD, south + FIELD, SCALE)
    kib.editor("PARCEL")
    kib.click(kib.at(west - FIELD, south + FIELD))
    kib.nothing_asked("a click of Parcela beside the block")
    dialog = kib.dialog("A1")
    kib.fill(dialog, PART_FIELDS, {"Vlastník": 7, "Sk.parcel": 1, "Katastr": 100, "Číslo": 11})
    left, top, _, _ = kib.screen.geometry(dialog)
    kib.screen.click(left + PROPERTY_CELL[0], top + PROPERTY_CELL[1])
    first, second = PROPERTIES.values()
    kib.screen.xdotool("type", "--delay", "5", first)
    kib.screen.keys("Tab")
    kib.screen.xdotool("type", "--delay", "5", second)
    kib.close_dialog(dialog, "alt+o", "OK with the property cells typed")
    model = kib.saved().model
    saved = {values.get("Name"): values.get("Value") for kind, values, _ in model.elements.values()
             if kind == "TStringElement" and values.get("Name") in PROPERTIES}
    if saved != PROPERTIES:
        fail("the values typed into the property cells, the second after Tab, are saved as %s, not %s" % (
            saved, PROPERTIES))
    kib.stop()


def main():
    with programs_on_screen("kib-parcel-editors-", SCREEN, PROGRAM_FOLDER, SOURCE_FOLDER, KEEP, Program) as (
            screen, program):
        check_bare(program("bare"))

        kib = program("block")
        planted = run_start_script(kib.program, os.path.join(DATA, "plant_parcel_borders.ryn"), SOURCE_FOLDER,
                                   kib.environment)
        told = re.search(r"^BLOCK (\S+) (\S+) (\d+)$", planted.stderr, re.M)
        if planted.returncode != 0 or not told or told.group(3) != "17":
            fail("the block of parcel borders was not drawn: %s" % planted.stderr[-2000:])
        kib.block = number(told.group(1)), number(told.group(2))
        kib.start()
        west, south = kib.block
        kib.look_at(west + 1.5 * FIELD, south + FIELD, SCALE)

        parts = check_parts(kib)
        check_groups(kib, parts)
        check_units(kib, parts)
        check_survey(kib)

        def new_part(kib):
            kib.editor("PARCEL")
            kib.enter("B2", PART_FIELDS, {"Vlastník": 8, "Sk.parcel": 4, "Katastr": 100, "Číslo": 22})
            screen.ask_to_close(kib.window)
            kib.answer(kib.question(), "Escape")
            kib.require_running("after Storno to saving")
        check_unsaved(kib, new_part)
        check_property_cells(program("cells"))
    print("the parcel editors kept what was typed for the field clicked, joined groups and cadastral areas as their "
          "numbers said, and left the project as it was at Escape and at a click where there is nothing to edit")


if __name__ == "__main__":
    main()
