#!/usr/bin/env python3
"""The links of the forest to the parcels, the balance of areas that rests on them, and the finder's parcels, as a
planner uses them: the sample project in a window of a real X server, each tool chosen from the menu of its task,
the parcels of an exchange file that tools/make-cadastre writes over the first compartments, brought in by "Import
dat", their groups made by "Skupiny z parcel", the stands drawn into ARE_ZAK by "Porosty z hranic".

Every link is judged in the saved data file against the parcel group that the test finds under each piece from the
drawings alone. "Propojit les a parcely" must link each stand group to the group under the first of its pieces that
lies on one, whether it lies in one piece or in several, on one group, on two or on none, and one on none to none
but what its stand lies on; a stand keeps only a group that one of its groups lies on. "Propojit porosty a parcely"
must link each stand of ARE_ZAK to the group under its pieces, and leave every stand group reading the group under
it. Then a script plants changes beside near misses: one parcel moved into the group of a parcel that it does not
touch, so that a stand group of two pieces then lies on one group, three parcels removed by "Odstranit parcely
barvy" and the groups drawn anew, so that a stand group of one piece and one of two then lie on none with old links
to their groups; a second run must drop them, and a third one straight after must change nothing. "Vyrovnat výměry"
must link anew and give the stand groups of each parcel group fixed areas that add up to its recorded area, or to
its share of it where they cover more or less ground than its drawing, computed here from the drawings; run again it
changes nothing.

The finder's page Parcely must show a parcel found by its number as a script that shows that parcel does, the same
again straight after; the cadastral unit alone as a script that shows the unit does, its parcels highlighted, not the
parcel nor the whole map, and so for a parcel that is not there, as it promises. A unit that is not there, and empty
fields, leave the map as it is. Without parcels the tools find none, link none and change nothing, and the finder
leaves the map alone. A close that is cancelled keeps the program, one without saving leaves the saved files as they
were.

Usage: parcel_links_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the files and the screen of a failure in FOLDER."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../mapview"))
from drawing_cadastre_window_test import VFK, end_keeping_files, make_cadastre, test_files  # noqa: E402
from model_file import ModelFile  # noqa: E402
from parcel_checks_window_test import RECORDS, Checks, of_kind, stand_links  # noqa: E402
from parcel_tools_window_test import KEEP, PROGRAM_FOLDER, SCREEN, SOURCE_FOLDER, areas_of, drawn_area  # noqa: E402
from parcel_tools_window_test import inside, segments  # noqa: E402
from program_window import changed_files, fail, project_files, run_from_menu  # noqa: E402
from program_window import Screen  # noqa: E402
from sheets_and_view_window_test import AGREEMENT, HIGHLIGHTED, agreement, fill_finder  # noqa: E402

# The exchange file's grid: 13 columns of 100 m from the sample's west edge, 6 rows from its south edge. Parcel n
# lies in column (n - 1) % 13 and row (n - 1) // 13. The sample's stand groups of two pieces in the south-west
# have them over the parcels 10 and 26 and over 75 and 78.
COLUMNS, ROWS = 13, 6
UNIT = "600001"
# Parcel 75 into the group of parcel 78, which it does not touch: the stand group over both then lies on one group
# in two pieces. Parcels 10, 12 and 26 given the colour that "Odstranit parcely barvy" then removes, so that the
# stand group of two pieces over 10 and 26, and one on 12, then lie on none; the neighbour 11 the next colour.
# Each group is given the recorded area of its parcels, as the register would.
PLANT = """data:TElement = World.ObjectModel.DATA.VAR
layers:TElement = data.Layers.VAR
groupOf78:TElement
FOR part IN layers.ARE_PAR
  IF part.Parcela.Cislo = 78 THEN
    groupOf78 = part.SkupinaParcel
  END
END
FOR part IN layers.ARE_PAR
  IF part.Parcela.Cislo = 75 THEN
    part.SkupinaParcel = groupOf78
  END
  IF part.Parcela.Cislo = 10 THEN
    part.Barva = "4"
  END
  IF part.Parcela.Cislo = 12 THEN
    part.Barva = "4"
  END
  IF part.Parcela.Cislo = 26 THEN
    part.Barva = "4"
  END
  IF part.Parcela.Cislo = 11 THEN
    part.Barva = "5"
  END
END
""" + RECORDS + """World.MainTool.Project.Modified = "True"
"""
# Shows the part of a parcel by its number on the map, as a planner's script would.
SHOW = """FOR part IN World.ObjectModel.DATA.Layers.ARE_PAR
  IF part.Parcela.Cislo = %d THEN
    INCLUDE("KIB\\Etc\\Editor\\Window.ryn")
    GW.ElementForProjection = part
  END
END
"""
SHOW_UNIT = """FOR unit IN World.ObjectModel.DATA.PARCELY
  IF unit.Cislo = %s THEN
    INCLUDE("KIB\\Etc\\Editor\\Window.ryn")
    GW.ElementForProjection = unit
  END
END
""" % UNIT
REDRAW = "Skupiny parcel už jakousi geometrii mají, ta bude zrušena a nahrazena novou. Pokračovat?"
# The finder's page Parcely and its fields and buttons, from the window's left and top.
FINDER_PAGE = (93, 22)
FINDER_FIELDS = {"Katastr": (230, 55), "Skupina": (230, 112), "Parcela": (230, 140)}
FINDER_BUTTON = (112, 196)
FOUND_PARCEL = 41
# How much of two shots of the same view, both highlighted alike, must agree: all but the protocol's lines.
SAME = 0.95


def simple_round(value, digit):
    """Rounded to the power of ten, halves away from zero."""
    scale = 10.0 ** -digit
    return (1 if value >= 0 else -1) * int(abs(value) * scale + 0.5 + 1e-9) / scale


def piece_groups(model):
    """The stand groups of ARE_DET, each with the parcel groups under its pieces in their order (None for none),
    what the tool walks of them (up to the second group), and the stand that holds it."""
    pieces, own, read = stand_links(model)
    stand_of = {}
    for number, (_, children) in of_kind(model, "Tgis_Porost").items():
        for child in children:
            if model.elements[child][0] == "Tgis_PorostniSkupinaCollection":
                stand_of.update({stand_group: number for stand_group in model.elements[child][2]})
    return pieces, own, read, stand_of


def stand_group_of_links(model):
    """Each parcel group's stands (SKP_Porosty) and its own stand groups (SKP_Skupiny) in the saved data file."""
    stands, own = {}, {}
    for number, (_, children) in of_kind(model, "Tgis_SkupinaParcel").items():
        for child in children:
            kind, _, grand = model.elements[child]
            if kind == "TForest_ParcelConnectionEntity":
                stands.update({stand: number for stand in grand})
            elif kind == "TForest_ParcelDetailConnectionEntity":
                own.update({stand_group: number for stand_group in grand})
    return stands, own


def check_linked(model, told, what):
    """Each stand group on a parcel group reads the group under its first piece on one; one on none has no link of
    its own and reads none but the group of its stand that another group of the stand lies on; each stand is linked
    to a group that one of its groups lies on, or to none. The tool tells how many stand groups it went through, how
    many pieces it found on none and how many stand groups lie on several. Gives the kinds of stand groups seen."""
    pieces, own, read, stand_of = piece_groups(model)
    stand_links_, _ = stand_group_of_links(model)
    lain = {}
    for stand_group, under in pieces.items():
        lain.setdefault(stand_of.get(stand_group), set()).update(group for group in under if group)
    missing = several = 0
    kinds = set()
    for stand_group, under in pieces.items():
        found = [group for group in under if group]
        stand = stand_of.get(stand_group)
        kinds.add((min(len(under), 2), min(len(set(found)), 2)))
        walked = under
        if len(set(found)) > 1:
            second = next(at for at, group in enumerate(under) if group and group != found[0])
            walked = under[:second + 1]
            several += 1
        missing += walked.count(None)
        if found:
            if read[stand_group] != found[:1]:
                fail("after %s the stand group %d, on the parcel groups %s, reads %s" %
                     (what, stand_group, under, read[stand_group]))
            continue
        if own[stand_group]:
            fail("after %s the stand group %d, on no parcel group, is linked to %s" % (what, stand_group,
                                                                                     own[stand_group]))
        if read[stand_group] and read[stand_group][0] not in lain.get(stand, ()):
            fail("after %s the stand group %d, on no parcel group, reads the group %s of its stand, which no group "
                 "of the stand lies on" % (what, stand_group, read[stand_group]))
    for stand, group in stand_links_.items():
        if stand in lain and group not in lain[stand]:
            fail("after %s the stand %d is linked to the parcel group %d, which none of its groups lies on" %
                 (what, stand, group))
    wanted = ["Hotovo, %d ploch aktualizováno, %d skupin parcel nenalezeno, %dpor.sk ve více SKP" %
              (len(pieces), missing, several),
              "Propojení skupin na parcely: nalezeno %d, viz protokol" % (missing + several)]
    if told is not None and told != wanted:
        fail("%s tells %r, not %r" % (what, told, wanted))
    return kinds, missing + several


def zak_pieces(model):
    """Each stand of ARE_ZAK with the parcel groups under the reference points of its pieces."""
    drawings = {number: [side for child in children for area in areas_of(model, child)
                         for side in segments(model, area)]
                for number, (_, children) in of_kind(model, "Tgis_SkupinaParcel").items()}
    found = {}
    for stand in model.elements[model.named("ARE_ZAK")[0]][2]:
        for child in model.elements[stand][2]:
            for area in areas_of(model, child):
                at = (model.elements[area][1]["AbsRefX"], model.elements[area][1]["AbsRefY"])
                under = [number for number, sides in drawings.items() if sides and inside(at, sides)]
                found.setdefault(stand, []).append(under[0] if under else None)
    return found


def check_stands_linked(model, told):
    """Each stand of ARE_ZAK is linked to the group under its first piece on one, or to none."""
    stands, _ = stand_group_of_links(model)
    found = zak_pieces(model)
    missing = several = 0
    for stand, under in found.items():
        groups = [group for group in under if group]
        walked = under
        if len(set(groups)) > 1:
            second = next(at for at, group in enumerate(under) if group and group != groups[0])
            walked = under[:second + 1]
            several += 1
        missing += walked.count(None)
        if stands.get(stand) != (groups[0] if groups else None):
            fail("after Propojit porosty a parcely the stand %d, on the parcel groups %s, is linked to %s" %
                 (stand, under, stands.get(stand)))
    wanted = ["Hotovo, %d ploch aktualizováno, %d skupin parcel nenalezeno, %dpor. ve více SKP" %
              (len(found), missing, several),
              "Propojení porostů na parcely: nalezeno %d, viz protokol" % (missing + several)]
    if told != wanted:
        fail("Propojit porosty a parcely tells %r, not %r" % (told, wanted))
    if not any(stands.get(stand) for stand in found) or not missing:
        fail("the stands of ARE_ZAK lie all on parcel groups or on none")


def check_balanced(model, told):
    """The stand groups that read a parcel group have fixed areas that add up to its recorded area, or, where they
    cover more or less ground than its drawing, to their share of it (A / P of it, the rest's share rounded
    apart). The tool tells how many groups it lists: those of part cover, and those with a record and no stand
    group."""
    _, _, read, _ = piece_groups(model)
    areas = {stand_group: [area for child in model.elements[stand_group][2] for area in areas_of(model, child)]
             for stand_group in read}
    partial = lacking = balanced = 0
    for number, (values, children) in of_kind(model, "Tgis_SkupinaParcel").items():
        recorded = simple_round(values.get("Vymera", 0.0), -4)
        if recorded <= 0:
            continue
        on = [area for stand_group, groups in read.items() if groups == [number] for area in areas[stand_group]]
        if not on:
            lacking += 1
            continue
        drawn = sum(drawn_area(model, area) for child in children for area in areas_of(model, child))
        covered = sum(drawn_area(model, area) for area in on)
        share = recorded
        if covered > 0 and abs(drawn - covered) > 10:
            partial += 1
            share = simple_round(covered * recorded / drawn, -4)
            rest = simple_round(recorded / drawn * (drawn - covered), -4)
            left = recorded - (share + rest)
            if left > 0 and share > rest:
                share += left
        fixed = sum(model.elements[area][1].get("FixedArea", 0.0) for area in on)
        if abs(fixed - simple_round(share, -2)) > 1e-9:
            fail("after Vyrovnat výměry the fixed areas of the stand groups on parcel group %d add up to %s ha, not "
                 "%s" % (number, fixed, simple_round(share, -2)))
        balanced += 1
    if not balanced or not partial:
        fail("Vyrovnat výměry balanced %d parcel groups, %d in part" % (balanced, partial))
    return partial + lacking


class Links(Checks):
    """The program with the task Parcely, its map and its finder."""

    def start(self):
        super().start()
        self.map = self.map_area()

    def shown(self):
        return self.screen.settled(*self.map, what="the map does not stop changing")

    def alike(self, one, other, what, hidden=None, least=AGREEMENT):
        agreed = agreement(one, other, (0, 0) + self.map[2:], self.map[2:], hidden)
        if agreed < least:
            fail("%s: %.0f %% of the map agrees with what it should show, not %.0f %%" % (what, 100 * agreed,
                                                                                     100 * least))

    def whole(self):
        """Ctrl+F5: the whole map."""
        self.screen.press(self.window, "ctrl+F5")
        return self.shown()

    def shown_by_script(self, script):
        """The map as a script that shows an element shows it."""
        before = self.shown()
        run_from_menu(self.screen, self.window, script)
        self.screen.wait_until(lambda: self.shown() != before, "the script that shows a parcel does not change "
                               "the map")
        return self.shown()

    def open_finder(self):
        """Mapa, Najdi, on its page Parcely; gives the window and where it lies over the map."""
        self.tool("FIND", task="MAP")
        finder = self.screen.wait_for_window("^Najdi$", "of the finder")
        left, top, width, height = self.screen.geometry(finder)
        self.screen.click(left + FINDER_PAGE[0], top + FINDER_PAGE[1])
        return finder, (left - self.map[0], top - self.map[1], width, height)

    def find(self, finder, fields):
        """The finder's fields as given, the others emptied, then Najdi; gives the map shown then."""
        fill_finder(self.screen, finder, FINDER_FIELDS, fields, FINDER_BUTTON)
        self.quiet("the finder's Najdi")
        return self.shown()


def main():
    folder = tempfile.mkdtemp(prefix="kib-parcel-links-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    program = None
    try:
        program = Links(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        files, written = test_files(folder)
        vfk = make_cadastre(os.path.join(files, "katastr.vfk"), "--columns", str(COLUMNS), "--rows", str(ROWS))
        plant = written("zmeny.ryn", PLANT.encode("utf-8-sig"))

        def show(parcel):
            return written("ukaz%d.ryn" % parcel, (SHOW % parcel).encode("utf-8-sig"))
        program.start()
        program.save_anyway()

        # Without parcels: the finder leaves the map alone, the links find no group and the balance balances none.
        whole = program.whole()
        finder, hidden = program.open_finder()
        program.alike(whole, program.find(finder, {"Katastr": UNIT, "Parcela": str(FOUND_PARCEL)}),
                      "the finder without parcels", hidden, 1.0)
        screen.ask_to_close(finder)
        screen.wait_until(lambda: not screen.windows("^Najdi$"), "the finder does not close")
        program.tool("SKPCONNECT")
        told = program.told("Propojit les a parcely without parcels")
        check_linked(program.save(), told, "Propojit les a parcely without parcels")
        program.saved_as_before("Propojit les a parcely without parcels")
        program.tool("SKPBALANCE")
        told = program.told("Vyrovnat výměry without parcels")
        if told[-1:] != ["Vyrovnání výměr podle porostních skupin: nalezeno 0, viz protokol"]:
            fail("Vyrovnat výměry without parcels tells %r" % told)
        program.saved_as_before("Vyrovnat výměry without parcels")

        program.import_file(VFK, vfk)
        program.quiet("the import of the exchange file")
        program.tool("SKPFROMPAR")
        program.told("Skupiny z parcel")
        program.tool("SKPRENUMBER")
        program.quiet("Přečíslovat skupiny")
        program.tool("STANDSFROMBORDERS", task="MODELS")
        program.told_exactly("Porosty z hranic", ["Operace se podařila (patrně)..."])

        # The stand groups linked to the groups under them: of one piece and of several, on one, two or none.
        program.tool("SKPCONNECT")
        told = program.told("Propojit les a parcely")
        kinds, _ = check_linked(program.save(), told, "Propojit les a parcely")
        for kind in ((1, 1), (1, 0), (2, 2), (2, 0)):
            if kind not in kinds:
                fail("no stand group of %d pieces lies on %d parcel groups" % kind)
        # The stands linked to the groups under them, and each stand group still reads the group under it.
        program.tool("SKPCONNECTZAK")
        told = program.told("Propojit porosty a parcely")
        model = program.save()
        check_stands_linked(model, told)
        check_linked(model, None, "Propojit porosty a parcely")

        # Parcel 75 joins the group of 78, parcels 10, 12 and 26 go, the groups are drawn anew: the links to their
        # groups are old.
        run_from_menu(screen, program.window, plant)
        program.quiet("the script that plants the changes")
        program.tool("PARCOLOUR")
        program.texts("Parcely", ["4"])
        program.quiet("Odstranit parcely barvy")
        program.tool("SKPGEOMETRY")
        program.question(REDRAW, "alt+a")
        program.told_exactly("Plochy skupin parcel", ["Operace se podařila (patrně)..."])
        before = program.save()
        _, own, read, _ = piece_groups(before)
        program.tool("SKPCONNECT")
        told = program.told("Propojit les a parcely after the changes")
        linked = program.save()
        kinds, _ = check_linked(linked, told, "Propojit les a parcely after the changes")
        if (2, 1) not in kinds:
            fail("after the changes no stand group of two pieces lies on one parcel group")
        pieces, _, now, _ = piece_groups(linked)
        for count in (1, 2):
            if not any(len(pieces[group]) == count and read[group] and not any(pieces[group]) and
                       now[group] != read[group] for group in pieces):
                fail("after the changes no stand group of %d pieces on no parcel group had a link that went" % count)
        program.tool("SKPCONNECT")
        program.told("Propojit les a parcely run again")
        program.saved_as_before("Propojit les a parcely run again")

        # The balance links anew and shares each group's record out over the stand groups that read it.
        program.tool("SKPBALANCE")
        told = program.told("Vyrovnat výměry")
        balanced = program.save()
        _, linking = check_linked(balanced, None, "Vyrovnat výměry")
        listed = check_balanced(balanced, told)
        wanted = ["Propojení skupin na parcely: nalezeno %d, viz protokol" % linking,
                  "Vyrovnání výměr podle porostních skupin: nalezeno %d, viz protokol" % listed]
        if told != wanted:
            fail("Vyrovnat výměry tells %r, not %r" % (told, wanted))
        program.tool("SKPBALANCE")
        program.told("Vyrovnat výměry run again")
        program.saved_as_before("Vyrovnat výměry run again")

        # The finder: a parcel by its number as the script shows it, twice; the unit alone as a script shows the
        # unit, with its parcels highlighted, and so for a parcel that is not there; a unit that is not there, and
        # empty fields, leave the map as it is.
        program.whole()
        wanted = program.shown_by_script(show(FOUND_PARCEL))
        program.whole()
        unit_alone = program.shown_by_script(written("ukazkatastr.ryn", SHOW_UNIT.encode("utf-8-sig")))
        whole = program.whole()
        finder, hidden = program.open_finder()
        found = program.find(finder, {"Katastr": UNIT, "Parcela": str(FOUND_PARCEL)})
        program.alike(wanted, found, "Najdi of parcel %d" % FOUND_PARCEL, hidden)
        program.alike(wanted, program.find(finder, {"Katastr": UNIT, "Parcela": str(FOUND_PARCEL)}),
                      "Najdi of parcel %d again" % FOUND_PARCEL, hidden)
        program.whole()
        unit = program.find(finder, {"Katastr": UNIT})
        program.alike(unit_alone, unit, "Najdi of the unit alone", hidden, HIGHLIGHTED)
        program.whole()
        missed = program.find(finder, {"Katastr": UNIT, "Parcela": "999"})
        program.alike(unit, missed, "Najdi of a parcel that is not there", hidden, SAME)
        for other, what in ((wanted, "parcel %d" % FOUND_PARCEL), (whole, "the whole map")):
            agreed = agreement(other, unit, (0, 0) + program.map[2:], program.map[2:], hidden)
            if agreed >= SAME:
                fail("Najdi of the unit alone shows %s: %.0f %% of the map agrees" % (what, 100 * agreed))
        program.alike(missed, program.find(finder, {"Katastr": "1", "Parcela": str(FOUND_PARCEL)}),
                      "Najdi in a unit that is not there", hidden, 1.0)
        program.alike(missed, program.find(finder, {}), "Najdi with empty fields", hidden, 1.0)
        screen.ask_to_close(finder)
        screen.wait_until(lambda: not screen.windows("^Najdi$"), "the finder does not close")
        program.saved_as_before("the finder")

        # A change closed: Storno keeps the program and its files, Ne ends it and leaves the saved files as they
        # were.
        saved = project_files(program.program, "Ukazka")
        program.tool("PARCOLOUR")
        program.texts("Parcely", ["5"])
        program.quiet("Odstranit parcely barvy of colour 5")
        program.answer(program.asked_to_save(), "Escape")
        program.usable("the close cancelled")
        if changed_files(project_files(program.program, "Ukazka"), saved):
            fail("the close cancelled changed %s" % changed_files(project_files(program.program, "Ukazka"), saved))
        program.closed_unsaved(saved)
        if ModelFile(program.data_file).elements != balanced.elements:
            fail("the close without saving changed the saved data file")
    finally:
        end_keeping_files(program, screen, folder)
    print("the stand groups and the stands read the parcel groups under them, old links went, the balance added "
          "up to each group's record, and the finder showed the parcel asked for")


if __name__ == "__main__":
    main()
