#!/usr/bin/env python3
"""The checks and the model tools of the task Parcely as a planner runs them: the sample project in a window of a
real X server, the parcels of an exchange file that tools/make-cadastre writes brought in by "Import dat", their
groups made by "Skupiny z parcel", and each entry chosen from the task's menu.

On the sample without parcels each check finds nothing and selects nothing, also right after a tool that selected
some; the model tools change nothing, and the upgrade of an older model without parcels brings it to version 3 and
changes nothing else. Then a script plants faults beside near misses: a part moved into a group that it does not
touch (a group in two pieces) and one moved into its neighbour's group (one piece), a recorded area 5,000 m² off
the drawing and one 200 m² off (within the cadastre's tolerance) and one 0.5 m² off, two parcels of colour 4 (the parcels of
one group) beside one of colour 5, and the two groups that the moves leave empty. "Plochy skupin parcel" answered Ne keeps the
drawings, Ano draws them anew, twice over the same. What each check found is read from the map's selection, which
its results become, and judged against what was planted: "Skupiny ve více kusech" the group in two pieces,
"Průzkum skupin" that group and the one far off its record, "Parcely podle přesnosti" the parcels of the arcs for
code 0, all for 3 (the exchange file's points), none for 1; run again just after a save, "Průzkum skupin" and
"Skupiny ve více kusech", which change nothing, leave a project whose close asks nothing of saving;
"Kontrola skupin" the two groups whose record differs
from their parcels', the empty groups and the groups that no stand group lies on, once "Propojit les a parcely"
has linked each stand group to the parcel group under it, which is read back from the saved data file and
computed here from the drawings. "Propojit porosty a parcely" on a map without ARE_ZAK names the layer and tells no
count. With the names of ARE_PAR and LIN_PAR swapped, "Kontrola skupin" tells that it has not checked the parts whole;
without the parcel model, it and "Průzkum skupin" tell that they have not checked. With the names of ARE_DET and
LIN_PAR swapped, "Propojit les a parcely" finds no stand groups, and with the parcel lines named ARE_ZAK, "Propojit
porosty a parcely" no stands. "Skupiny ve více kusech" and "Parcely podle přesnosti" tell a layer without groups or
parts, empty or holding the parcel lines, as one with nothing to look at, and "Parcely podle přesnosti" so the
stand groups under the name of the parcel lines, leaving none of the parts that it found before selected; without
the parcel model, the model tools and "Soupis parcel" name it and change nothing.

The model tools are judged in the saved data file: the upgrade of a current model, and of one made older, keeps
every element; "Odstranit parcely barvy" takes exactly the parcels of the colour, with the parcel lines that no
area left has for a border, and a text at the end of the parcel lines stays; Storno stops it and a
second run changes nothing; "Vyčistit model parcel" removes the
empty groups with their drawings and nothing else, and a second run nothing. Each check leaves the data file as
it was. Last, a change closed without saving leaves the saved files as they were.

Usage: parcel_checks_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the files and the screen of a failure in FOLDER."""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drawing_cadastre_window_test import VFK, end_keeping_files, layer_lines, make_cadastre, test_files  # noqa: E402
from model_file import ModelFile  # noqa: E402
from parcel_tools_window_test import (  # noqa: E402
    KEEP, PROGRAM_FOLDER, SCREEN, SOURCE_FOLDER, Program, areas_of, inside, parts_of, segments)
from program_window import Screen, fail, project_files, run_from_menu, said  # noqa: E402

# A script that tells what the map has selected, which is what the last check found: each parcel group by the
# parcels it holds, each part by its parcel, numbered as the model numbers them (a building negative).
TELL_SELECTION = """selection:TElement = World.WorkPlace.FindElementByName(Selection)
text:STRING = "VYBRANO"
FOR e IN selection
  IF e._ClassName = 'Tgis_SkupinaParcel' THEN
    text = Cat(text, " SKP")
    IF e.Parcely <> NIL THEN
      FOR p IN e.Parcely
        text = Cat(text, ":", p.Cislo)
      END
    END
    IF e.ParCasti <> NIL THEN
      FOR p IN e.ParCasti
        text = Cat(text, ":", p.Parcela.Cislo)
      END
    END
  ELSE
    IF e._ClassName = 'Tgis_ParcelaCast' THEN
      text = Cat(text, " PAR:", e.Parcela.Cislo)
    ELSE
      text = Cat(text, " ", e._ClassName)
    END
  END
END
InformUser(text)
"""

# Gives each parcel group the recorded area of its parcels, as the register would.
RECORDS = """FOR unit IN data.PARCELY
  FOR group IN unit.SkupinyParcel
    sum:FLOAT = "0"
    IF group.Parcely <> NIL THEN
      FOR parcel IN group.Parcely
        sum = {sum + parcel.Vymera}
      END
    END
    IF group.ParCasti <> NIL THEN
      FOR part IN group.ParCasti
        sum = {sum + part.Vymera}
      END
    END
    group.Vymera = sum
    group.KVAL_P = "1"
  END
END
"""

# The faults planted into the parcel model, each beside its near miss. Parcels go by their numbers, which are their
# places in the exchange file's grid of four columns, 1 2 3 4 / 5 6 7 8 / 9 10 11 12, the building in 7 as -7.
# Each group is given the recorded area of its parcels, as the register would, but for two.
PLANT = """data:TElement = World.ObjectModel.DATA.VAR
layers:TElement = data.Layers.VAR
groupOf3:TElement
groupOf10:TElement
FOR part IN layers.ARE_PAR
  IF part.Parcela.Cislo = 3 THEN
    groupOf3 = part.SkupinaParcel
  END
  IF part.Parcela.Cislo = 10 THEN
    groupOf10 = part.SkupinaParcel
  END
END
FOR part IN layers.ARE_PAR
  // Parcel 1 into the group of parcel 3, which it does not touch: that group lies in two pieces. Parcel 9 into
  // the group of its neighbour 10: one piece. The groups that they leave are empty.
  IF part.Parcela.Cislo = 1 THEN
    part.SkupinaParcel = groupOf3
  END
  IF part.Parcela.Cislo = 9 THEN
    part.SkupinaParcel = groupOf10
  END
  // The colour of the parcels to be removed, and the next colour beside them. Parcels 9 and 10 lie in one group,
  // drawn as one area: the line between them bounds no group's drawing, and goes with them.
  IF part.Parcela.Cislo = 9 THEN
    part.Barva = "4"
  END
  IF part.Parcela.Cislo = 10 THEN
    part.Barva = "4"
  END
  IF part.Parcela.Cislo = 12 THEN
    part.Barva = "5"
  END
END
""" + RECORDS + """FOR part IN layers.ARE_PAR
  // 5,000 m² more than the drawing of parcel 6, and 200 m² more than that of parcel 2, within the tolerance of
  // 2.5 √A + 0.005 A (303 m²); 0.5 m² more than that of parcel 5, within the ten-thousandth of a hectare.
  IF part.Parcela.Cislo = 6 THEN
    part.SkupinaParcel.Vymera = "1,5"
  END
  IF part.Parcela.Cislo = 2 THEN
    part.SkupinaParcel.Vymera = "1,02"
  END
  IF part.Parcela.Cislo = 5 THEN
    part.SkupinaParcel.Vymera = "1,00005"
  END
END
World.MainTool.Project.Modified = "True"
"""

# A script that makes the parcel model one of an older structure, whatever it holds.
# A script that puts a text at the end of the parcel lines, as a drawing from elsewhere may have its labels there.
TEXT_IN_LINES = """ActiveElement = World.ObjectModel.DATA.Layers.LIN_PAR.VAR
CreateElement(TKavonTextElement, POPIS)
World.MainTool.Project.Modified = "True"
"""

OLDER_MODEL = """World.ObjectModel.DATA.PARCELY.Version = "1"
World.MainTool.Project.Modified = "True"
"""

# A script that swaps the names of a layer, the parcel parts' or the stand groups', and of the parcel lines, as a
# drawing from elsewhere may name its layers; run twice, it puts them back.
SWAP_WITH_LINES = """layers:TElement = World.ObjectModel.DATA.Layers.VAR
swapped:TElement = layers.LAYER
swapped.Name = "SWAPPED"
swapped = layers.LIN_PAR
swapped.Name = "LAYER"
swapped = layers.SWAPPED
swapped.Name = "LIN_PAR"
"""

# A script that gives the parcel lines a name, as a drawing from elsewhere may: RENAME_LINES % ("LIN_PAR", "ARE_ZAK"),
# and back.
RENAME_LINES = """layers:TElement = World.ObjectModel.DATA.Layers.VAR
renamed:TElement = layers.%s
renamed.Name = "%s"
"""

# A script that takes the parcel model out of the project's data, as a project from elsewhere may lack it.
WITHOUT_MODEL = """data:TElement = World.ObjectModel.DATA.VAR
data.ElementToFree = data.PARCELY.VAR
"""

REDRAW = "Skupiny parcel už jakousi geometrii mají, ta bude zrušena a nahrazena novou. Pokračovat?"


class Checks(Program):
    """The program with the task Parcely, and what its last check selected on the map."""

    def selected(self):
        """The selection as the script tells it: sorted, each group as the sorted parcels it holds."""
        run_from_menu(self.screen, self.window, self.tell)
        told = self.told("the selection")
        if len(told) != 1 or not told[0].startswith("VYBRANO"):
            fail("the script that tells the selection tells %r" % told)
        found = []
        for item in told[0].split()[1:]:
            kind, *numbers = item.split(":")
            found.append((kind, tuple(sorted(int(number) for number in numbers))))
        return sorted(found)

    def found(self, entry, texts, wanted, answers=()):
        """The check run from its menu tells the texts, and the map selects exactly what is wanted."""
        self.tool(entry)
        if answers:
            self.texts("Parcely", answers)
        self.told_exactly(entry, texts)
        selection = self.selected()
        if selection != sorted(wanted):
            fail("%s selects %s, not %s" % (entry, selection, sorted(wanted)))

    def told_with(self, script, back, entry, texts, what):
        """The entry chosen once the script has renamed layers tells the texts; the script back names them as they
        were, and the project saved then is the one saved before."""
        run_from_menu(self.screen, self.window, script)
        self.quiet("the script that renames layers for " + what)
        self.tool(entry)
        self.told_exactly(what, texts)
        run_from_menu(self.screen, self.window, back)
        self.quiet("the script that names the layers back after " + what)
        self.saved_as_before(what)

    def asked_to_save(self):
        """The window's close: the question whether to save the project."""
        self.screen.ask_to_close(self.window)
        asked = self.screen.wait_for_window("^Potvrzení$", "asking whether to save the project at its close")
        if "uložit" not in said(self.screen.box_text(asked)):
            fail("the close asks %r" % said(self.screen.box_text(asked)))
        return asked

    def closed_unsaved(self, saved):
        """The window closed, Ne to saving and Ano to the end: the program ends, the saved files as they were."""
        self.screen.ask_to_close(self.window)
        self.decline_saving("the tools' changes", saved)

    def version(self, model):
        return [values.get("Version") for kind, values, _ in model.elements.values() if kind == "Tgis_ParcelModel"]


def groups(*parcels):
    return ("SKP", tuple(sorted(parcels)))


def parts(*parcels):
    return [("PAR", (parcel,)) for parcel in parcels]


def without(model, kinds=(), names=("CopiedFrom",), skip=()):
    """The elements of the saved data file, but those of the kinds given and the numbers skipped, by class and
    values but those named."""
    return sorted((kind, sorted((k, str(v)) for k, v in values.items() if k not in names))
                  for number, (kind, values, _) in model.elements.items() if kind not in kinds and number not in skip)


def of_kind(model, kind):
    return {number: (values, children) for number, (k, values, children) in model.elements.items() if k == kind}


def group_parcels(model):
    """Each parcel group of the saved data file by its number in the file, with the numbers of its parcels."""
    parcel_of = {}
    for values, children in of_kind(model, "Tgis_Parcela").values():
        for child in children:
            parcel_of[child] = values.get("Cislo")
    found = {}
    for number, (values, children) in of_kind(model, "Tgis_SkupinaParcel").items():
        held = []
        for child in children:
            kind, _, grand = model.elements[child]
            if kind == "Tgis_ParCasti":
                held += [parcel_of.get(part) for part in grand]
            elif kind == "Tgis_Parcely":
                held += [model.elements[parcel][1].get("Cislo") for parcel in grand]
        found[number] = tuple(sorted(held))
    return found


def stand_links(model):
    """The stand groups of ARE_DET, piece by piece, with the parcel group whose drawing holds each piece's reference
    point; the parcel groups that the saved data file links to each stand group itself (SKP_Skupiny), and those
    that a stand group reads through its stand, which a parcel group holds whole (SKP_Porosty)."""
    drawings = {number: [side for child in children for area in areas_of(model, child)
                         for side in segments(model, area)]
                for number, (_, children) in of_kind(model, "Tgis_SkupinaParcel").items()}
    layer = model.named("ARE_DET")
    pieces = {}
    for stand_group in model.elements[layer[0]][2]:
        for child in model.elements[stand_group][2]:
            for area in areas_of(model, child):
                at = (model.elements[area][1]["AbsRefX"], model.elements[area][1]["AbsRefY"])
                under = [number for number, sides in drawings.items() if sides and inside(at, sides)]
                pieces.setdefault(stand_group, []).append(under[0] if under else None)
    stand_of = {}
    for number, (_, children) in of_kind(model, "Tgis_Porost").items():
        for child in children:
            if model.elements[child][0] == "Tgis_PorostniSkupinaCollection":
                for stand_group in model.elements[child][2]:
                    stand_of[stand_group] = number
    own, through = {}, {}
    for number, (_, children) in of_kind(model, "Tgis_SkupinaParcel").items():
        for child in children:
            kind, _, grand = model.elements[child]
            links = {"TForest_ParcelDetailConnectionEntity": own, "TForest_ParcelConnectionEntity": through}.get(kind)
            for linked in grand if links is not None else []:
                links.setdefault(linked, []).append(number)
    read = {stand_group: own.get(stand_group) or through.get(stand_of.get(stand_group), []) for stand_group in pieces}
    return pieces, {stand_group: own.get(stand_group, []) for stand_group in pieces}, read


def check_linked(model, told):
    """Each stand group on a parcel group reads the group under its first piece that lies on one, and no other;
    one on none is linked to none itself. The tool tells how many stand groups it went through and how many pieces
    lie on no group. Gives the parcel groups that stand groups lie on."""
    pieces, own, read = stand_links(model)
    for stand_group, under in pieces.items():
        wanted = [group for group in under if group][:1]
        if wanted and read[stand_group] != wanted:
            fail("after Propojit les a parcely the stand group %d reads the parcel groups %s, not %s" %
                 (stand_group, read[stand_group], wanted))
        if not wanted and own[stand_group]:
            fail("after Propojit les a parcely the stand group %d, on no parcel group, is linked to %s" %
                 (stand_group, own[stand_group]))
    missing = sum(under.count(None) for under in pieces.values())
    several = sum(1 for under in pieces.values() if len({group for group in under if group}) > 1)
    wanted = ["Hotovo, %d ploch aktualizováno, %d skupin parcel nenalezeno, %dpor.sk ve více SKP" %
              (len(pieces), missing, several),
              "Propojení skupin na parcely: nalezeno %d, viz protokol" % (missing + several)]
    if told != wanted:
        fail("Propojit les a parcely tells %r, not %r" % (told, wanted))
    lying = {group for under in pieces.values() for group in under if group}
    if not lying or missing == 0:
        fail("the sample's stand groups lie all on parcel groups or on none: %d parcel groups under them" %
             len(lying))
    return lying


def check_removed(before, after, removed):
    """The parcels removed are gone with their parts, every other stays; the parcel lines that bounded only them
    are gone, every other stays."""
    def parcels(model):
        return sorted(values.get("Cislo") for values, _ in of_kind(model, "Tgis_Parcela").values())
    if parcels(after) != [number for number in parcels(before) if number not in removed]:
        fail("Odstranit parcely barvy leaves the parcels %s of %s" % (parcels(after), parcels(before)))
    # By the parts of the parcels removed: a parcel's name may carry its sub-number.
    removed_parts = {part for values, children in of_kind(before, "Tgis_Parcela").values()
                     if values.get("Cislo") in removed for part in children}
    if sorted(parcel for parcel, _, _ in parts_of(after).values()) != \
            sorted(parcel for part, (parcel, _, _) in parts_of(before).items() if part not in removed_parts):
        fail("Odstranit parcely barvy leaves the parts %s" % sorted(p for p, _, _ in parts_of(after).values()))
    # A line goes once no area but those of the parts removed has it for a border: a group's drawing is one too.
    gone_areas = set()
    for number, (values, children) in of_kind(before, "Tgis_Parcela").items():
        if values.get("Cislo") in removed:
            for part in children:
                for child in before.elements[part][2]:
                    for area in areas_of(before, child):
                        gone_areas.update([area] + [hole for child in before.elements[area][2]
                                                    if before.elements[child][0] == "THoleList"
                                                    for hole in before.elements[child][2]])
    bordering = {child for number, (_, children) in of_kind(before, "TPolyLineAreaElement").items()
                 if number not in gone_areas for child in children}
    layer = before.named("LIN_PAR")[0]
    gone = sum(1 for line in before.elements[layer][2]
               if before.elements[line][0] == "TKavonLineElement" and not set(before.elements[line][2]) & bordering)
    # What is no line, such as a text, stays.
    others = [before.elements[child][0] for child in before.elements[layer][2]
              if before.elements[child][0] != "TKavonLineElement"]
    kept = after.named("LIN_PAR")[0]
    if [after.elements[child][0] for child in after.elements[kept][2]
            if after.elements[child][0] != "TKavonLineElement"] != others:
        fail("Odstranit parcely barvy took from the parcel lines what is no line: %s" % others)
    lines_before, lines_after = layer_lines(before, "LIN_PAR"), layer_lines(after, "LIN_PAR")
    if len(lines_after) != len(lines_before) - gone or any(line not in lines_before for line in lines_after):
        fail("Odstranit parcely barvy leaves %d of %d parcel lines, not all but the %d that bounded only the "
             "parcels removed" % (len(lines_after), len(lines_before), gone))
    return gone


def main():
    folder = tempfile.mkdtemp(prefix="kib-parcel-checks-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    program = None
    try:
        program = Checks(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        files, written = test_files(folder)
        vfk = make_cadastre(os.path.join(files, "katastr.vfk"), "--columns", "4", "--rows", "3")
        program.tell = written("vybrano.ryn", TELL_SELECTION.encode("utf-8-sig"))
        plant = written("zavady.ryn", PLANT.encode("utf-8-sig"))
        older = written("starsi.ryn", OLDER_MODEL.encode("utf-8-sig"))
        text_in_lines = written("text_v_liniich.ryn", TEXT_IN_LINES.encode("utf-8-sig"))
        swap = written("prohodit.ryn", SWAP_WITH_LINES.replace("LAYER", "ARE_PAR").encode("utf-8-sig"))
        lines_as_stands = written("linie_jako_porosty.ryn", (RENAME_LINES % ("LIN_PAR", "ARE_ZAK")).encode("utf-8-sig"))
        lines_back = written("linie_zpet.ryn", (RENAME_LINES % ("ARE_ZAK", "LIN_PAR")).encode("utf-8-sig"))
        swap_skp = written("prohodit_skp.ryn", SWAP_WITH_LINES.replace("LAYER", "ARE_SKP").encode("utf-8-sig"))
        swap_groups = written("prohodit_skupiny.ryn", SWAP_WITH_LINES.replace("LAYER", "ARE_DET").encode("utf-8-sig"))
        without_model = written("bez_modelu.ryn", WITHOUT_MODEL.encode("utf-8-sig"))
        program.start()
        program.save_anyway()

        # Without parcels each check finds nothing, and selects nothing, also after a tool that found some; the
        # searches of the groups' pieces and of the parts' borders, with no group and no part to look at, say so.
        for entry, title in (("SKPCHECK", "Kontrola skupin parcel"), ("SKPSURVEY", "Průzkum skupin parcel")):
            program.found(entry, ["%s: nalezeno 0, viz protokol" % title], [])
        program.found("SKPPIECES", ["Vrstva ARE_SKP nemá skupiny parcel; není co hledat."], [])
        program.found("PARACCURACY", ["Vrstva ARE_PAR nemá části parcel; není co hledat."], [])
        program.saved_as_before("the checks without parcels")
        program.tool("SKPCONNECT")
        told = program.told("Propojit les a parcely without parcels")
        if not told or not told[-1].startswith("Propojení skupin na parcely: nalezeno "):
            fail("Propojit les a parcely without parcels tells %r" % told)
        # Without ARE_ZAK the stands are not linked: the entry names the layer, as the other tools do, and tells no
        # count.
        program.tool("SKPCONNECTZAK")
        program.told_exactly("Propojit porosty a parcely without ARE_ZAK",
                             ["Propojit porosty a parcely: chybí vrstva ARE_ZAK; nic se nezměnilo."])
        program.tool("PARCLEANUP")
        program.told_exactly("Vyčistit model parcel without parcels",
                             ["V modelu Parcel bylo odstraněno 0 prázdných jednotek"])
        program.saved_as_before("the model tools without parcels")

        # The upgrade of an older model without parcels brings it to version 3 and changes nothing else.
        before = program.save()
        run_from_menu(screen, program.window, older)
        program.quiet("the script that makes the model older")
        if program.version(program.save()) != [1]:
            fail("the script does not make the parcel model older")
        program.found("PARUPGRADE", ["Upgrade modelu parcel na verzi 3: nalezeno 0, viz protokol"], [])
        after = program.save()
        unversioned = ("CopiedFrom", "Version")
        if program.version(after) != [3]:
            fail("the upgrade of a model without parcels leaves it at version %s" % program.version(after))
        if without(after, names=unversioned) != without(before, names=unversioned):
            fail("the upgrade of a model without parcels changed %s into %s" %
                 ([e for e in without(before, names=unversioned) if e not in without(after, names=unversioned)][:3],
                  [e for e in without(after, names=unversioned) if e not in without(before, names=unversioned)][:3]))

        program.import_file(VFK, vfk)
        program.quiet("the import of the exchange file")
        program.tool("SKPFROMPAR")
        told = program.told("Skupiny z parcel")
        if told[-1:] != ["Skupiny parcel z parcel: nalezeno 13, viz protokol"]:
            fail("Skupiny z parcel tells %r" % told)
        program.tool("SKPRENUMBER")
        program.quiet("Přečíslovat skupiny")
        run_from_menu(screen, program.window, plant)
        program.quiet("the script that plants the faults")
        planted = program.save()

        # The groups drawn anew: Ne keeps them as they were, Ano draws them from their parts.
        program.tool("SKPGEOMETRY")
        program.question(REDRAW, "alt+n")
        program.quiet("Plochy skupin parcel answered Ne")
        program.saved_as_before("Plochy skupin parcel answered Ne")
        for run in ("", " run again"):
            program.tool("SKPGEOMETRY")
            program.question(REDRAW, "alt+a")
            program.told_exactly("Plochy skupin parcel" + run, ["Operace se podařila (patrně)..."])
        drawn = program.save()
        if sorted(group_parcels(drawn).values()) != [(), (), (-7,), (1, 3), (2,), (4,), (5,), (6,), (7,), (8,),
                                                     (9, 10), (11,), (12,)]:
            fail("the planted groups are %s" % sorted(group_parcels(drawn).values()))
        if sorted(group_parcels(drawn).values()) != sorted(group_parcels(planted).values()):
            fail("Plochy skupin parcel changed the groups' parcels: %s, not %s" %
                 (sorted(group_parcels(drawn).values()), sorted(group_parcels(planted).values())))

        program.found("SKPPIECES", ["Skupiny parcel ve více kusech: nalezeno 1, viz protokol"], [groups(1, 3)])
        program.found("SKPSURVEY", ["Průzkum skupin parcel: nalezeno 2, viz protokol"],
                      [groups(1, 3), groups(6)])
        program.found("PARACCURACY", ["Parcely s hranicí přesnosti 0: nalezeno 3, viz protokol"],
                      parts(4, 8, 12), ["0"])
        program.found("PARACCURACY", ["Parcely s hranicí přesnosti 3: nalezeno 13, viz protokol"],
                      parts(1, 2, 3, 4, 5, 6, -7, 7, 8, 9, 10, 11, 12), ["3"])
        # With the stand groups under the name of the parcel lines there is no line to look at: told so before the
        # question, and the parts found before are no longer selected.
        run_from_menu(screen, program.window, swap_groups)
        program.quiet("the script that swaps the names of ARE_DET and LIN_PAR")
        program.found("PARACCURACY", ["Vrstva LIN_PAR nemá linie parcel; není co hledat."], [])
        run_from_menu(screen, program.window, swap_groups)
        program.quiet("the script that swaps the names back")
        program.found("PARACCURACY", ["Parcely s hranicí přesnosti 1: nalezeno 0, viz protokol"], [], ["1"])
        program.saved_as_before("the checks")
        # A search or check looks at the model and changes nothing of it: the project closed after them, just saved,
        # asks nothing of saving. Started again, the program has the project as it was saved.
        program.found("SKPSURVEY", ["Průzkum skupin parcel: nalezeno 2, viz protokol"], [groups(1, 3), groups(6)])
        program.found("SKPPIECES", ["Skupiny parcel ve více kusech: nalezeno 1, viz protokol"], [groups(1, 3)])
        program.close_unasked("Průzkum skupin and Skupiny ve více kusech after a save")
        program.start()
        # The task Parcely is chosen again in the new window.
        program.task = None
        # With the parcel lines under the name of the groups' layer, or of the parts', the searches find nothing
        # to look at and tell no count.
        program.told_with(swap_skp, swap_skp, "SKPPIECES", ["Vrstva ARE_SKP nemá skupiny parcel; není co hledat."],
                          "Skupiny ve více kusech with lines in ARE_SKP")
        program.told_with(swap, swap, "PARACCURACY", ["Vrstva ARE_PAR nemá části parcel; není co hledat."],
                          "Parcely podle přesnosti with lines in ARE_PAR")

        # The stand groups linked to the parcel groups under them, read back from the saved data file; the check
        # then lists the numbered groups without stand groups beside the planted faults.
        program.tool("SKPCONNECT")
        told = program.told("Propojit les a parcely")
        linked = check_linked(program.save(), told)
        held = group_parcels(ModelFile(program.data_file))
        unlinked = [groups(*held[group]) for group in held if group not in linked and held[group]]
        empty = [groups() for group in held if not held[group]]
        wanted = sorted(set(unlinked + [groups(2), groups(6)])) + empty
        # Kontrola lists each fault once in its list: the group drawn a hectare less than its record says is one.
        program.found("SKPCHECK", ["Kontrola skupin parcel: nalezeno %d, viz protokol" %
                                   (len(unlinked) + len(empty) + 2)], wanted)
        program.saved_as_before("Kontrola skupin")
        # With the parcel lines under the name of the parts' layer, the check tells that it has not looked at the
        # parts, beside what it found in the units and groups; the layers named back, it tells its count alone.
        run_from_menu(screen, program.window, swap)
        program.quiet("the script that swaps the names of ARE_PAR and LIN_PAR")
        program.found("SKPCHECK", ["Kontrola skupin parcel: nalezeno %d, viz protokol; nezkontrolováno celé, vrstva "
                                   "ARE_PAR neobsahuje jen části parcel, ale i TKavonLineElement" %
                                   (len(unlinked) + len(empty) + 2)], wanted)
        run_from_menu(screen, program.window, swap)
        program.quiet("the script that swaps the names back")
        program.found("SKPCHECK", ["Kontrola skupin parcel: nalezeno %d, viz protokol" %
                                   (len(unlinked) + len(empty) + 2)], wanted)
        # With the parcel lines under the name of the stand groups' layer, "Propojit les a parcely" finds no stand
        # groups to link, and tells no count of lines linked to nothing; so of the stands, with the parcel lines
        # named ARE_ZAK, which the sample lacks.
        program.told_with(swap_groups, swap_groups, "SKPCONNECT",
                          ["Mapa nemá žádné porostní skupiny; není co propojit."],
                          "Propojit les a parcely with lines in ARE_DET")
        program.told_with(lines_as_stands, lines_back, "SKPCONNECTZAK",
                          ["Vrstva ARE_ZAK nemá porosty; není co propojit."],
                          "Propojit porosty a parcely with lines in ARE_ZAK")

        # The upgrade of a current model with parcels, and of one made older, keeps every element as it was.
        current = program.save()
        program.found("PARUPGRADE", ["Upgrade modelu parcel na verzi 3: nalezeno 13, viz protokol"],
                      parts(1, 2, 3, 4, 5, 6, -7, 7, 8, 9, 10, 11, 12))
        program.saved_as_before("the upgrade of a current model")
        run_from_menu(screen, program.window, older)
        program.quiet("the script that makes the model older")
        program.tool("PARUPGRADE")
        program.told_exactly("the upgrade of an older model with parcels",
                             ["Upgrade modelu parcel na verzi 3: nalezeno 13, viz protokol"])
        if without(program.save()) != without(current):
            fail("the upgrade of an older model with parcels changed it")

        # The parcels of colour 4 removed: Storno asks no more and removes nothing; then exactly parcels 9 and 10
        # go, with the line between them, which then bounds nothing, and the next colour's parcel 12 stays; it goes
        # by its own colour.
        program.tool("PARCOLOUR")
        program.cancel("Parcely", "the colour of the parcels to remove")
        program.stopped("Parcely", "Storno in Odstranit parcely barvy")
        program.saved_as_before("Storno in Odstranit parcely barvy")
        # A text at the end of the parcel lines is passed over, and stays.
        run_from_menu(screen, program.window, text_in_lines)
        program.quiet("the script that puts a text at the end of the parcel lines")
        before = program.save()
        last = before.elements[before.named("LIN_PAR")[0]][2][-1]
        if before.elements[last][0] != "TKavonTextElement":
            fail("the script left %s, not a text, at the end of the parcel lines" % before.elements[last][0])
        program.tool("PARCOLOUR")
        program.texts("Parcely", ["4"])
        program.quiet("Odstranit parcely barvy")
        after = program.save()
        # The lines due to go stand before the text: a run that stopped at it would leave them.
        if check_removed(before, after, {9, 10}) == 0:
            fail("no parcel line bounds only the parcels of colour 4: the text in the parcel lines is not passed over")
        program.tool("PARCOLOUR")
        program.texts("Parcely", ["4"])
        program.quiet("Odstranit parcely barvy run again")
        program.saved_as_before("Odstranit parcely barvy run again")
        program.tool("PARCOLOUR")
        program.texts("Parcely", ["5"])
        program.quiet("Odstranit parcely barvy of colour 5")
        check_removed(after, program.save(), {12})

        # The clean removes the four groups left empty, and nothing else; run again it finds nothing more.
        before = program.save()
        program.tool("PARCLEANUP")
        program.told_exactly("Vyčistit model parcel", ["V modelu Parcel bylo odstraněno 4 prázdných jednotek"])
        after = program.save()
        left = sorted(group_parcels(after).values())
        if left != sorted(parcels for parcels in group_parcels(before).values() if parcels):
            fail("Vyčistit model parcel leaves the groups %s" % left)
        # The groups' lists and the drawings of those removed go with them.
        emptied = {number for number, parcels in group_parcels(before).items() if not parcels}
        drawings = {element for number in emptied for child in before.elements[number][2]
                    for element in [child] + areas_of(before, child)}
        kept = without(before, ("Tgis_SkupinaParcel", "Tgis_ParCasti", "Tgis_Parcely"), skip=drawings)
        now = without(after, ("Tgis_SkupinaParcel", "Tgis_ParCasti", "Tgis_Parcely"))
        if now != kept:
            fail("Vyčistit model parcel changed more than the empty groups: %s became %s" %
                 ([e for e in kept if e not in now][:4], [e for e in now if e not in kept][:4]))
        program.tool("PARCLEANUP")
        program.told_exactly("Vyčistit model parcel run again", ["V modelu Parcel bylo odstraněno 0 prázdných jednotek"])
        program.saved_as_before("Vyčistit model parcel run again")

        # The parcels of the colour that all others have, and a close without saving that leaves the saved files
        # as they were.
        saved = project_files(program.program, "Ukazka")
        program.tool("PARCOLOUR")
        program.texts("Parcely", ["9"])
        program.quiet("Odstranit parcely barvy of colour 9")
        # Without the parcel model the checks tell that they have not checked, and no count.
        run_from_menu(screen, program.window, without_model)
        program.quiet("the script that takes the parcel model away")
        for entry, title in (("SKPCHECK", "Kontrola skupin"), ("SKPSURVEY", "Průzkum skupin")):
            program.tool(entry)
            program.told_exactly(title + " without the parcel model",
                                 ["%s: chybí model parcel PARCELY; nezkontrolováno." % title])
        # The tools that change the model, or list it, name it and change nothing.
        for entry, title in (("PARUPGRADE", "Upgrade modelu parcel"), ("PARCLEANUP", "Vyčistit model parcel"),
                             ("SKPRENUMBER", "Přečíslovat skupiny"), ("SKPFROMPAR", "Skupiny z parcel"),
                             ("SKPGEOMETRY", "Plochy skupin parcel"), ("PARCOLOUR", "Odstranit parcely barvy"),
                             ("PARJOIN", "Připojit parcely projektu")):
            program.tool(entry)
            program.told_exactly(title + " without the parcel model",
                                 ["%s: chybí model parcel PARCELY; nic se nezměnilo." % title])
        program.tool("PARLIST")
        program.told_exactly("Soupis parcel without the parcel model",
                             ["Soupis parcel: chybí model parcel PARCELY; soupis nebyl sestaven."])
        program.closed_unsaved(saved)
    finally:
        end_keeping_files(program, screen, folder)
    print("the parcel checks found what they name")


if __name__ == "__main__":
    main()
