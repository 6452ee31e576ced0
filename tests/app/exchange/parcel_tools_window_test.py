#!/usr/bin/env python3
"""The parcel tools of the map window as a planner runs them: the sample project in a window of a real X server, the
task Parcely from the menu Úlohy, and its entries from the task's menu, each question answered by the keys and each
file chosen by typing its path into the file dialog; the project saved from the menu Soubor.

First the sample without parcels, and without the layers of parcel groups and the list of the owners' persons, as
a project from before them: the tools that need parcels say so, once, "Skupiny ve více kusech" that there are no
groups to look at, and none changes anything or makes a layer; the import and the tools that fill them make them. On it,
"Synchronizace s tabulkou" for the forest, with a dBase table that the test writes, gives the stand groups that its
rows name the value of their row in a free property, and changes nothing else; a table that is not there or is cut
short is refused whole, and a value that cannot be read stops the run at its row, told once, with the rows before
it written, as the synchronisation promises, and nothing told missing from the table that it did not read. A table
whose values lie in a memo file cut short says so when it opens, and stops at the first memo that the file lacks.
The table itself is never written.

Then the parcels of an exchange file that tools/make-cadastre writes, one of its building parcels made an island of
36 m², come in by "Import dat", "Katastr VFK". What the tools did is judged without the program, in the saved data
file and in the files they write: "Skupiny z parcel" puts every part into exactly one group, the island into group 0
and nothing else there, and run again asks before it replaces the groups, Ne keeping them as they were;
"Přečíslovat skupiny" keeps every group with its parts and numbers them 0, 1, 2 ... in their unit; "Vyrovnat výměry ploch", once a script has given the groups their recorded areas, gives the stand areas under
each group fixed areas that add up to the group's share, computed here from the drawings; "Ostrůvky parcel" finds
the island and only it, which "Uložit vybrané parcely" then saves as a data file that holds exactly that parcel, with its identifier;
"Připojit parcely projektu" joins that file back without a second part, and every part keeps its identifier; "Soupis parcel" as an HTML table lists every
parcel once, and so does its workbook, read by LibreOffice, whose row SUMA adds up their areas; with the forest
model under another name the list names the model before its questions and writes nothing, and "Synchronizace s
tabulkou" for the forest names it and opens no window. Last, "Sjednotit s
parcelami" of the task Linie pulls stand borders onto the parcel borders: these stay as they were, every vertex
that a stand border gained is a parcel border's, within the distance given, and no piece of a border that it cut
goes; without parcels it says that LIN_PAR
is empty. With a LIN_SKP that holds no lines of the map, "Plochy skupin parcel" and "Skupiny z parcel" refuse before
they empty anything, and "Skupiny z parcel" tells no groups found: the groups saved after them are the ones saved
before; neither they, nor "Přečíslovat skupiny" of groups numbered already, nor the selection joined again, mark the
project, and the close asks nothing of saving.

Every question answered Storno (Escape) stops its tool: nothing more is asked, and the data file saved after it is
the one saved before, byte for byte. An output that cannot be written, into a folder that nobody may change or onto
a full disk, is told once as a failure, not as done, leaves no file behind and changes nothing of the project; so
does a data file cut short that is to be joined, and one whose PARCELY is no parcel model is said to hold none.

Usage: parcel_tools_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the files and the screen of a failure in FOLDER."""
import contextlib
import csv
import html
import os
import re
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drawing_cadastre_window_test import (  # noqa: E402
    VFK, Project, close, end_keeping_files, make_cadastre, test_files, vertices)
from model_file import ModelFile  # noqa: E402
from program_window import (  # noqa: E402
    BOXES, SampleProgram, Screen, changed_files, command_line, digest, fail, fill_disk, folder_files,
    in_mounts_of_its_own, menu_places, run_from_menu, said, save_protocol, unwritable)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
TASK = "PARCELS"
LINES = "LINES"
GRAVITY = "5"
# The building parcel 7 of the exchange file, a square of 10 m inside parcel 7, shrunk to 6 m: an island under
# the 50 m² below which a part leaves the plan. Its corners and its number's point, in the register's Y and X.
ISLAND = "7"
SHRUNK = {"639770.00": "639774.00", "1129870.00": "1129874.00"}
ISLAND_NUMBER_AT = ("639775.00;1129875.00", "639777.00;1129877.00")
ISLAND_AREA = (";100;1007", ";36;1007")
REPLACE_GROUPS = "Skupiny z parcel nahradí skupiny parcel tohoto projektu. Pokračovat?"


# A project from before the parcel groups and the owners' persons: their layers and list taken away.
NO_GROUPS = """data:TElement = World.ObjectModel.DATA.VAR
data.Layers.ARE_SKP.Free()
data.Layers.LIN_SKP.Free()
data.LIDE.Free()
World.MainTool.Project.Modified = "True"
"""
NO_GROUP_LAYERS = ("ARE_SKP", "LIN_SKP", "LIDE")


# An empty parcel model in the place of PARCELY, whose units, parcels and parts stay where the layers hold them: a
# project whose cadastral units were taken away. Run again, it puts PARCELY back.
NO_UNITS = """data:TElement = World.ObjectModel.DATA.VAR
model:TElement = data.FINDELEMENTBYNAME(PARCELY_JINDE)
IF model = NIL THEN
  model = data.PARCELY
  model.Name = "PARCELY_JINDE"
  model = data.FindOrCreateElement("Tgis_ParcelModel", "PARCELY")
ELSE
  model = data.PARCELY
  model.Free()
  model = data.PARCELY_JINDE
  model.Name = "PARCELY"
END
World.MainTool.Project.Modified = "True"
"""
NO_UNITS_TOLD = ["Skupiny parcel z parcel\r\nModel parcel není modelem parcel nebo neobsahuje žádné katastry!"]


# The layer of the groups' borders put aside, and in its place a plain entity of its name, as a project from
# elsewhere may have one, which holds no lines of the map.
FOREIGN_BORDERS = """data:TElement = World.ObjectModel.DATA.VAR
borders:TElement = data.Layers.LIN_SKP
borders.Name = "LIN_SKP_JINDE"
borders = data.Layers.FindOrCreateElement("TOwnerEntity", "LIN_SKP")
World.MainTool.Project.Modified = "True"
"""
FOREIGN_BORDERS_TOLD = ("\r\nvrstva LIN_SKP není vrstvou mapy, ale objektem typu TOwnerEntity; hranice skupin do ní "
                        "nelze nakreslit - operace končí!")


# What the register gives each parcel group: its recorded area in hectares.
RECORDED_AREAS = """data:TElement = World.ObjectModel.DATA.VAR
FOR unit IN data.PARCELY
  groups:TElement = unit.SkupinyParcel
  FOR group IN groups
    group.Vymera = "1,25"
  END
END
World.MainTool.Project.Modified = "True"
"""


def plain_entities_file(root, children):
    """A model file of the current form whose root and its children are plain owner entities with names alone."""
    def text(value):
        encoded = value.encode("cp1250")
        return b"\x06" + bytes([len(encoded)]) + encoded

    def number(value):
        return b"\x02" + bytes([value & 0xff])

    records = number(-1) + text("TOwnerEntity") + number(0) + b"\x01" + text("ID") + number(1) + text("Name") + \
        number(10) + b"\x00"
    for index, name in enumerate(children):
        records += number(0) + number(index) + b"\x01" + number(1) + text(name) + b"\x00" + number(0)
    records += number(0) + number(len(children)) + b"\x01" + number(1) + text(root) + b"\x00" + number(1) + \
        b"\x01" + b"".join(number(index) for index in range(len(children))) + b"\x00"
    return b"ZRN0" + text("KIB") + text("4.0") + text("") + b"\x01" + records + b"\x00"


def island_cadastre(path):
    """The exchange file with the island: its building parcel's corners, number and recorded area moved in."""
    text = open(path, encoding="iso8859_2", newline="").read()
    rows = text.split("\r\n")
    for index, row in enumerate(rows):
        if row.startswith("&DSOBR;"):
            for old, new in SHRUNK.items():
                row = row.replace(";%s;" % old, ";%s;" % new)
            rows[index] = row
        elif row.startswith("&DOP;1007;"):
            rows[index] = row.replace(*ISLAND_NUMBER_AT)
        elif row.startswith("&DPAR;1007;"):
            rows[index] = row.replace(*ISLAND_AREA)
    changed = "\r\n".join(rows)
    if changed == text or changed.count("639774.00") != 2 or changed.count("1129874.00") != 2:
        fail("the exchange file's building parcel is not where the test expects it")
    open(path, "w", encoding="iso8859_2", newline="").write(changed)
    return path


class Program(Project):
    """The program on the sample project with the task Parcely, whose entries are chosen by their names."""

    task = None

    def tool(self, entry, task=TASK):
        """The entry of the task's menu, chosen once no box stands open; the task is chosen from the menu Úlohy
        first where another one is open."""
        for box in self.screen.windows(BOXES):
            fail("before %s, the program still shows a box: %r" % (entry, self.screen.box_text(box)))
        task_place, place = menu_places(SOURCE_FOLDER, task, entry)
        if self.task != task:
            self.screen.choose_from_menu(self.window, 2, task_place)
            self.task = task
        self.screen.choose_from_menu(self.window, 3, place)

    def cancel(self, title, what):
        """The window of that title, a question or a file dialog, answered Storno by Escape."""
        asked = self.screen.wait_for_window("^%s" % re.escape(title), "asking " + what)
        self.screen.press_closing(asked, "Escape", "the window %s stays at Escape" % title)

    def stopped(self, title, what):
        """Nothing more asked or told after Storno: no window of that title comes back, no box comes."""
        asked = self.screen.next_box("^%s" % re.escape(title))
        if asked:
            fail("%s goes on: it asks again in the window %r" %
                 (what, self.screen.xdotool("getwindowname", asked).strip()))
        self.quiet(what)

    def told_exactly(self, what, texts):
        told = self.told(what)
        if told != texts:
            fail("%s tells %r, not %r" % (what, told, texts))

    def saved_as_before(self, what):
        """The project saved once more is the one saved before, byte for byte."""
        before = digest(self.data_file)
        self.save_anyway()
        if digest(self.data_file) != before:
            fail("%s changed the project: the data file saved after it differs from the one saved before" % what)

    def sync_forest(self, table, warned=None):
        """Synchronizace s tabulkou for the forest: the table typed into its field, the columns of the stand
        groups' designation and of the value mapped, the free property named, and "Hobluj!". With `warned`, the
        table is pasted whole, and opening it tells that text first."""
        self.tool("PARSYNC")
        self.texts("Synchronizace s tabulkou", ["2"])
        form = self.screen.wait_for_window(SYNC_FORM, "of the forest's synchronisation")
        if warned is None:
            self.screen.fill(form, table)
        else:
            self.screen.paste(form, table)
            self.told_exactly("the opening of " + table, [warned])
            self.screen.xdotool("windowfocus", "--sync", form)
        # The focus goes on from the table's field by Tab in the order in which the window made its controls:
        # the button "...", the protocol's check box, "Hobluj!" and "Zavřít", then the choices of the forest unit,
        # compartment, sub-compartment, stand and stand group, then the first column of values and the name of
        # its property.
        self.screen.keys(*["Tab"] * 5)
        for text in ("ODD", "DIL", "POR", "PSK", "HODNOTA", PROPERTY):
            self.screen.keys("Tab")
            self.screen.fill(form, text)
        # On past the other four pairs and the options, round to the table's field, and on to "Hobluj!".
        self.screen.keys(*["Tab"] * 15, "space")
        self.sync_form = form

    def close_sync(self):
        self.screen.press_closing(self.sync_form, "Escape", "the synchronisation's window stays at Escape")

    def save_anyway(self):
        """Soubor, Uložit Projekt, also for a project that has not changed: the data file is written anew."""
        return self.save()


def parcel_name(number, sub):
    """A parcel's number as the register writes it: "15", "15/2", and "st. 7" for a building, which the model
    numbers negative."""
    return ("st. " if number < 0 else "") + str(abs(number)) + ("/%s" % sub if sub else "")


def parts_of(model):
    """The parcel parts of the saved data file, by their numbers, with their parcels' numbers as the register
    writes them ("st. 7" for a building), their ParZar and the numbers of the groups that hold them."""
    parcel_of, groups_of = {}, {}
    for number, (kind, values, children) in model.elements.items():
        if kind == "Tgis_Parcela":
            name = parcel_name(values.get("Cislo", 0), values.get("PARPOD", 0))
            if values.get("DRUH_CISLOVANI_PAR") == 1 and not name.startswith("st. "):
                name = "st. " + name
            for child in children:
                parcel_of[child] = name
    for number, (kind, values, children) in model.elements.items():
        if kind != "Tgis_SkupinaParcel":
            continue
        held = set()
        for child in children:
            child_kind, _, grand = model.elements[child]
            if child_kind == "Tgis_Parcely":
                for parcel in grand:
                    held.update(model.elements[parcel][2])
            elif child_kind in ("Tgis_ParcelaCast", "Tgis_ParCasti"):
                held.update(grand if child_kind == "Tgis_ParCasti" else [child])
        for part in held:
            if model.elements[part][0] == "Tgis_ParcelaCast":
                groups_of.setdefault(part, []).append(number)
    parts = {}
    for number, (kind, values, _) in model.elements.items():
        if kind == "Tgis_ParcelaCast":
            parts[number] = (parcel_of.get(number), values.get("ParZar", 0), groups_of.get(number, []))
    return parts


def groups_by_unit(model):
    """The parcel groups of each cadastral unit, in their order, as (number, comment, parts)."""
    parts = parts_of(model)
    units = {}
    for number, (kind, values, children) in model.elements.items():
        if kind != "Tgis_Katastr":
            continue
        groups = []
        for child in children:
            if model.elements[child][0] != "Tgis_SkupinyParcel":
                continue
            for group in model.elements[child][2]:
                _, group_values, _ = model.elements[group]
                held = sorted(parts[part][0] for part, (_, _, of) in parts.items() if group in of)
                groups.append((group_values.get("Cislo", 0), group_values.get("Comment", ""), held))
        units[values.get("Cislo")] = groups
    return units


def check_groups_from_parcels(model):
    """Every part is in exactly one group; the island, and only it, in group 0, out of the plan."""
    parts = parts_of(model)
    if len(parts) != 13:
        fail("the saved data file holds %d parcel parts, not the 13 of the exchange file" % len(parts))
    for part, (parcel, parzar, groups) in parts.items():
        if len(groups) != 1:
            fail("after Skupiny z parcel the part of parcel %s is in %d groups" % (parcel, len(groups)))
    units = groups_by_unit(model)
    zero = [held for groups in units.values() for number, _, held in groups if number == 0]
    if zero != [["st. " + ISLAND]]:
        fail("after Skupiny z parcel group 0 holds %s, not the island st. %s alone" % (zero, ISLAND))
    out = sorted(parcel for parcel, parzar, _ in parts.values() if not parzar)
    if out != ["st. " + ISLAND]:
        fail("after Skupiny z parcel the parts out of the plan are %s, not the island alone" % out)
    return units


def check_renumbered(model, before):
    """The same groups with the same parts, group 0 first and the others 1, 2, 3 ... in each unit."""
    after = groups_by_unit(model)
    if sorted(after) != sorted(before):
        fail("after Přečíslovat skupiny the units are %s, not %s" % (sorted(after), sorted(before)))
    for unit, groups in after.items():
        kept = sorted((comment, held) for _, comment, held in groups)
        if kept != sorted((comment, held) for _, comment, held in before[unit] if held):
            fail("after Přečíslovat skupiny the groups of unit %s are %s, not %s" % (unit, groups, before[unit]))
        numbers = [number for number, _, _ in groups]
        wanted = ([0] if 0 in numbers else []) + list(range(1, len(groups) + (0 if 0 in numbers else 1)))
        if numbers != wanted:
            fail("after Přečíslovat skupiny the groups of unit %s are numbered %s, not %s" % (unit, numbers, wanted))


def listed_parcels(path):
    """The parcels of the HTML list, row by row: each row whose first two cells are a number and a sub-number."""
    text = open(path, encoding="cp1250").read()
    numbers = []
    for row in re.findall(r"<tr>(.*?)</tr>", text, re.S | re.I):
        cells = [html.unescape(re.sub(r"<[^>]*>", "", cell)).strip()
                 for cell in re.findall(r"<td[^>]*>(.*?)</td>", row, re.S | re.I)]
        if len(cells) >= 2 and re.fullmatch(r"-?\d+", cells[0]) and re.fullmatch(r"\d+", cells[1]):
            numbers.append(parcel_name(int(cells[0]), int(cells[1])))
    return numbers


def workbook_parcels(path, folder):
    """The parcels of the list's workbook as LibreOffice reads it, row by row, with their areas, and the total of
    its row SUMA."""
    out = os.path.join(folder, "csv")
    converted = subprocess.run(
        ["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "office"), "--headless", "--convert-to",
         "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false", "--outdir", out, path],
        capture_output=True, text=True, timeout=180)
    converted_path = os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".csv")
    if not os.path.exists(converted_path):
        fail("LibreOffice does not open %s: %s" % (path, converted.stderr or converted.stdout))
    parcels, total = [], None
    for row in csv.reader(open(converted_path, encoding="utf-8")):
        if len(row) >= 3 and re.fullmatch(r"-?\d+", row[0]) and re.fullmatch(r"\d+", row[1]):
            parcels.append((parcel_name(int(row[0]), int(row[1])), float(row[2])))
        elif len(row) >= 3 and row[1].strip() == "SUMA:":
            total = float(row[2])
    return parcels, total


# The synchronisation of the forest with a table: the columns that name a stand group, and the one whose values go
# into the stand groups' free property PROPERTY. The rows name stand groups of the sample's compartment 1.
SYNC_FIELDS = [("ODD", "N", 3), ("DIL", "C", 2), ("POR", "C", 2), ("PSK", "C", 4), ("HODNOTA", "C", 20)]
SYNC_ROWS = [(1, "A", "a", "14", "Tabulka-14"), (1, "A", "a", "7", "Tabulka-7"), (1, "A", "a", "15", "Tabulka-15")]
PROPERTY = "ZTABULKY"
SYNC_FORM = "^Synchronize_TABLE_ForestModel_Form$"
NO_TABLE = "DB Tabulka není nastavena nebo nejde otevřít ... Další pokus !"
NO_PARCELS = "Skupiny parcel z parcel\r\nNemohu v zadané vrstvě nalézt žádné parcely!"


def dbase(path, fields, rows):
    """A dBase III table of the fields (name, type C, N or M, length) and rows, values as they stand; a memo (M)
    lies in the memo file .dbt beside it, in blocks of 512 bytes, each ended by Ctrl+Z twice."""
    header_length = 32 + 32 * len(fields) + 1
    record_length = 1 + sum(length for _, _, length in fields)
    memo = any(kind == "M" for _, kind, _ in fields)
    data = bytearray(struct.pack("<BBBBIHH20x", 0x83 if memo else 3, 126, 1, 1, len(rows), header_length,
                                 record_length))
    for name, kind, length in fields:
        data += struct.pack("<11sc4xBB14x", name.encode("ascii"), kind.encode("ascii"), length, 0)
    data += b"\r"
    memos = bytearray(512)
    for row in rows:
        data += b" "
        for (_, kind, length), value in zip(fields, row):
            text = str(value).encode("cp1250")
            if kind == "M":
                block, text = len(memos) // 512, text + b"\x1a\x1a"
                memos += text.ljust(-(-len(text) // 512) * 512, b"\0")
                text = str(block).encode("ascii")
            data += text.rjust(length) if kind in "NM" else text.ljust(length)
    data += b"\x1a"
    open(path, "wb").write(bytes(data))
    if memo:
        open(os.path.splitext(path)[0] + ".dbt", "wb").write(bytes(memos))
    return path


def stand_group_values(model):
    """The stand groups of the saved data file by their designation (compartment, sub-compartment, stand, group),
    each with its stored values and the free properties of its property set."""
    # A stand group is also held by its layer, which is no element of the forest model.
    owners = {}
    for number, (kind, _, children) in model.elements.items():
        if kind.startswith("Tgis_"):
            for child in children:
                owners.setdefault(child, number)

    def up(number, kind):
        while number in owners:
            number = owners[number]
            if model.elements[number][0] == kind:
                return model.elements[number][1]
        return {}
    groups = {}
    for number, (kind, values, children) in model.elements.items():
        if kind != "Tgis_PorostniSkupina":
            continue
        key = (up(number, "Tgis_Oddeleni").get("Cislo"), up(number, "Tgis_Dilec").get("Name"),
               up(number, "Tgis_Porost").get("Name"), values.get("Name"))
        free = {}
        for child in children:
            child_kind, child_values, grand = model.elements[child]
            if "Propert" in child_kind:
                free.update({k: v for k, v in child_values.items() if k != "CopiedFrom"})
                for item in grand:
                    item_values = model.elements[item][1]
                    if "Name" in item_values:
                        free[item_values["Name"]] = item_values.get("Value", item_values)
        if key in groups:
            fail("the saved data file holds the stand group %s twice" % (key,))
        groups[key] = ({k: v for k, v in values.items() if k != "CopiedFrom"}, free)
    return groups


def check_synchronised(model, before, rows, when):
    """The stand groups that the rows name have the rows' values in their free property, and nothing else of the
    forest changed."""
    after = stand_group_values(model)
    if sorted(after) != sorted(before):
        fail("%s the stand groups are others: %s" % (when, changed_files(after, before)[:5]))
    named = {(odd, dil, por, psk): value for odd, dil, por, psk, value in rows}
    for key, (values, free) in after.items():
        old_values, old_free = before[key]
        wanted = dict(old_free, **({PROPERTY: named[key]} if key in named else {}))
        if free != wanted:
            fail("%s the stand group %s has the free properties %s, not %s" % (when, key, free, wanted))
        # The property set is a new element of the file, which the stand group names by its number.
        if {k: v for k, v in values.items() if k != "Properties"} != \
                {k: v for k, v in old_values.items() if k != "Properties"}:
            fail("%s the stand group %s has the values %s, not %s" % (when, key, values, old_values))


def borders(model, area):
    """The vertices of each line of a line-bounded area, and the holes of the area: its children's or those of the
    list of holes that the area holds outside the tree."""
    lines, holes = [], []
    held = model.embedded.get(area, {}).get("Holes", [])
    for child in model.elements[area][2] + held:
        kind, values, grand = model.elements[child]
        if "PackedCoords" in values and child not in held:
            lines.append(vertices(values["PackedCoords"]))
        elif kind == "THoleList":
            holes.extend(grand)
    return lines, holes


def ring_area(lines):
    """The area of the ring that the lines close, chained end to end whatever their directions, in m²."""
    if not lines:
        return 0.0
    ring, rest = list(lines[0]), list(lines[1:])
    while rest:
        for index, line in enumerate(rest):
            if close([line[0]], [ring[-1]], 1e-6):
                ring += line[1:]
            elif close([line[-1]], [ring[-1]], 1e-6):
                ring += line[-2::-1]
            else:
                continue
            rest.pop(index)
            break
        else:
            fail("the borders of an area in the saved data file do not close")
    return abs(sum(x1 * y2 - x2 * y1 for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]))) / 2


def drawn_area(model, area):
    lines, holes = borders(model, area)
    return ring_area(lines) - sum(drawn_area(model, hole) for hole in holes)


def segments(model, area):
    lines, holes = borders(model, area)
    return [pair for line in lines for pair in zip(line, line[1:])] + \
        [pair for hole in holes for pair in segments(model, hole)]


def inside(point, sides):
    """Whether the point lies inside the sides of an area and its holes, by the crossings of a ray."""
    x, y = point
    return sum(1 for (x1, y1), (x2, y2) in sides
               if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1)) % 2 == 1


def areas_of(model, number):
    """The line-bounded areas of a geometry: itself, or each of a multi-area."""
    kind, _, children = model.elements[number]
    if kind == "TMultiAreaElement":
        return [area for child in children for area in areas_of(model, child)]
    return [number] if kind == "TPolyLineAreaElement" else []


def check_balanced(model, told):
    """Each numbered group's recorded area is shared out over the areas of ARE_DET whose reference points lie in
    its drawing: their fixed areas add up to it, or, where they cover more or less of the ground than the group's
    drawing, to its part on them (A / P of it, at the hundredth of a hectare). The areas that no group takes keep
    none. The tool tells how many it listed: the groups of part cover, the numbered groups without an area, and the
    areas that no group took."""
    layer = model.named("ARE_DET")
    if len(layer) != 1:
        fail("the saved data file has %d layers ARE_DET" % len(layer))
    areas = [area for group in model.elements[layer[0]][2] for child in model.elements[group][2]
             for area in areas_of(model, child)]
    taken, partial, missing = set(), 0, 0
    for kind, values, children in model.elements.values():
        if kind != "Tgis_SkupinaParcel":
            continue
        drawing = [area for child in children for area in areas_of(model, child)]
        sides = [side for area in drawing for side in segments(model, area)]
        on = [area for area in areas if inside((model.elements[area][1]["AbsRefX"],
                                                  model.elements[area][1]["AbsRefY"]), sides)]
        if not on:
            missing += values.get("Cislo", 0) > 0
            continue
        taken.update(on)
        recorded, drawn = values["Vymera"], sum(drawn_area(model, area) for area in drawing)
        covered = sum(drawn_area(model, area) for area in on)
        share = recorded
        if abs(drawn - covered) > 10:
            partial += 1
            share = round(covered * recorded / drawn, 4)
        fixed = sum(model.elements[area][1].get("FixedArea", 0) for area in on)
        if abs(fixed - round(share, 2)) > 1e-9:
            fail("the fixed areas of the areas on parcel group %s add up to %s ha, not %s" %
                 (values.get("Cislo"), fixed, round(share, 2)))
    left = [area for area in areas if area not in taken and model.elements[area][1].get("FixedArea", 0)]
    if left:
        fail("%d areas that no parcel group took have fixed areas" % len(left))
    if not partial:
        fail("no parcel group has areas of ARE_DET on it")
    listed = partial + missing + len(areas) - len(taken)
    wanted = "Vyrovnání výměr podle ploch: nalezeno %d, viz protokol" % listed
    if told != [wanted]:
        fail("Vyrovnat výměry ploch tells %r, not %r" % (told, wanted))


def check_pulled(model, before):
    """LIN_PAR holds the points it held; each new point of LIN_DET is one of LIN_PAR that lies within the gravity
    of a border of LIN_DET as it was."""
    def points(of, layer):
        return {(round(x, 6), round(y, 6)) for line in of.lines(layer) for x, y in line}
    if points(model, "LIN_PAR") != points(before, "LIN_PAR"):
        fail("Sjednotit s parcelami moved the parcel borders")
    gravity = float(GRAVITY.replace(",", "."))
    old = [pair for line in before.lines("LIN_DET") for pair in zip(line, line[1:])]
    moved = points(model, "LIN_DET") - points(before, "LIN_DET")
    if not moved:
        fail("Sjednotit s parcelami pulled no stand border onto a parcel border")
    for point in moved:
        if point not in points(before, "LIN_PAR"):
            fail("Sjednotit s parcelami put a stand border's vertex at %s, where no parcel border has one" % (point,))
        if min(distance(point, a, b) for a, b in old) > gravity + 1e-6:
            fail("Sjednotit s parcelami pulled a stand border to %s, further than %s m from every stand border" %
                 (point, GRAVITY))
    # Where a border is cut, both pieces stay: every end of a border as it was is still one, or was pulled.
    now = points(model, "LIN_DET")
    for line in before.lines("LIN_DET"):
        for x, y in (line[0], line[-1]):
            if min(((x - u) ** 2 + (y - v) ** 2) ** 0.5 for u, v in now) > gravity + 1e-6:
                fail("after Sjednotit s parcelami no stand border reaches the end %s of a border as it was" % ((x, y),))


def distance(point, a, b):
    """The distance of the point from the segment a b."""
    (x, y), (x1, y1), (x2, y2) = point, a, b
    dx, dy = x2 - x1, y2 - y1
    t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
    return ((x - x1 - t * dx) ** 2 + (y - y1 - t * dy) ** 2) ** 0.5


@contextlib.contextmanager
def file_size_limit(pid, size):
    """No file of the running process grows beyond `size` bytes while the context lasts."""
    subprocess.run(["prlimit", "--pid", str(pid), "--fsize=%d:" % size], check=True)
    try:
        yield
    finally:
        subprocess.run(["prlimit", "--pid", str(pid), "--fsize=unlimited:"], check=True)


def main():
    own_mounts = in_mounts_of_its_own()
    folder = tempfile.mkdtemp(prefix="kib-parcel-tools-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    program = None
    try:
        program = Program(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        files, _ = test_files(folder)
        vfk = island_cadastre(make_cadastre(os.path.join(files, "katastr.vfk"), "--columns", "4", "--rows", "3"))
        closed = os.path.join(files, "zamceno")
        os.makedirs(closed)
        full = fill_disk(folder, [], room=0) if own_mounts else None
        reports = os.path.join(program.projects, "Ukazka_DATAEX", "Sestavy")
        table = dbase(os.path.join(files, "les.dbf"), SYNC_FIELDS, SYNC_ROWS)
        whole = open(table, "rb").read()
        cut = os.path.join(files, "les_pulka.dbf")
        open(cut, "wb").write(whole[:len(whole) - 40])
        # A compartment in a column of texts, and in its second row a text that is no number.
        bad_value = dbase(os.path.join(files, "les_chyba.dbf"), [("ODD", "C", 3)] + SYNC_FIELDS[1:],
                          [SYNC_ROWS[0], ("x1",) + SYNC_ROWS[1][1:], SYNC_ROWS[2]])
        # The values in a memo column, whose memo file is cut after the first of them.
        memo_table = dbase(os.path.join(files, "les_poznamky.dbf"), SYNC_FIELDS[:-1] + [("HODNOTA", "M", 10)],
                           SYNC_ROWS)
        memo_file = os.path.splitext(memo_table)[0] + ".dbt"
        open(memo_file, "r+b").truncate(1024)
        # The same values, where the second row's reference to its memo is no number of a block.
        bad_reference = dbase(os.path.join(files, "les_odkaz.dbf"), SYNC_FIELDS[:-1] + [("HODNOTA", "M", 10)],
                              SYNC_ROWS)
        with open(bad_reference, "r+b") as damaged:
            header_length, record_length = struct.unpack("<8xHH", damaged.read(12))
            damaged.seek(header_length + 2 * record_length - 10)
            damaged.write(b"      xx  ")
        # And as FoxPro keeps them: the memo file, of its own name, in blocks that the program does not read.
        fox_pro = dbase(os.path.join(files, "les_foxpro.dbf"), SYNC_FIELDS[:-1] + [("HODNOTA", "M", 10)],
                        SYNC_ROWS)
        with open(fox_pro, "r+b") as table_file:
            table_file.write(b"\xf5")
        fox_pro_memos = os.path.splitext(fox_pro)[0] + ".FPT"
        os.rename(os.path.splitext(fox_pro)[0] + ".dbt", fox_pro_memos)

        recorded = os.path.join(files, "vymery.ryn")
        open(recorded, "w", encoding="utf-8-sig").write(RECORDED_AREAS)
        no_units = os.path.join(files, "bez_katastru.ryn")
        open(no_units, "w", encoding="utf-8-sig").write(NO_UNITS)
        no_groups = os.path.join(files, "bez_skupin.ryn")
        open(no_groups, "w", encoding="utf-8-sig").write(NO_GROUPS)
        foreign_borders = os.path.join(files, "cizi_hranice.ryn")
        open(foreign_borders, "w", encoding="utf-8-sig").write(FOREIGN_BORDERS)
        # Gives the forest model another name, as a project from elsewhere may lack it; run again, names it back.
        hide = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                             "../editors/data/hide_forest_model.ryn"))

        # A file that grows beyond the limit of a file's size fails as on a file system that holds no larger
        # file (4 GB on a memory stick's FAT32); the program is started so that the limit ends no process.
        program.start(before=["sh", "-c", 'trap "" XFSZ; exec "$@"', "KIB"])
        run_from_menu(screen, program.window, no_groups)
        program.quiet("the script that takes the parcel groups' layers away")
        program.save_anyway()

        # The sample has no parcels: each tool that needs them says so once, and nothing changes; the search of
        # groups in pieces has no groups to look at, and makes no layer for them.
        program.tool("SKPPIECES")
        program.told_exactly("Skupiny ve více kusech without parcel groups",
                             ["Vrstva ARE_SKP nemá skupiny parcel; není co hledat."])
        program.tool("SKPFROMPAR")
        told = program.told("Skupiny z parcel without parcels")
        if told.count(NO_PARCELS) != 1 or any("Operace se podařila" in text for text in told):
            fail("Skupiny z parcel without parcels tells %r, not once that there are none" % told)
        program.tool("PARLIST")
        program.texts("Soupis parcel", ["2", None, None, None])
        program.told_exactly("Soupis parcel without parcels",
                             ["Model parcel neni definován nebo neobsahuje katastry!"])
        program.tool("PARCOPY")
        program.told_exactly("Uložit vybrané parcely without a selection",
                             ["Kopie parcel: nejsou vybrány žádné parcely"])
        program.tool("SYNCPARCELS", LINES)
        program.texts("Sjednotit s parcelami", [None])
        program.told_exactly("Sjednotit s parcelami without parcels",
                             ["Sjednotit s parcelami: vrstva parcel LIN_PAR je prázdná."])
        program.saved_as_before("the tools without parcels")
        made = [name for name in NO_GROUP_LAYERS if ModelFile(program.data_file).named(name)]
        if made:
            fail("the tools without parcels leave the project %s" % made)
        if os.path.exists(reports) and os.listdir(reports):
            fail("Soupis parcel without parcels wrote %s" % os.listdir(reports))

        # The forest in step with a table: a table that is not there, or cut short, is refused whole; a value that
        # cannot be read stops the run at its row, told once, with the rows before it written.
        before = stand_group_values(ModelFile(program.data_file))
        for table_file, what in ((os.path.join(files, "zadna.dbf"), "no table"), (cut, "a table cut short")):
            program.sync_forest(table_file)
            program.told_exactly("the synchronisation with " + what, [NO_TABLE])
            program.close_sync()
            program.saved_as_before("the synchronisation with " + what)
        program.sync_forest(bad_value)
        program.told_exactly("the synchronisation with a value that cannot be read",
                             ["Řádek 2 tabulky: 'x1' není platná hodnota pole ODD."])
        program.close_sync()
        # What the rows after it name is not told missing from the table, which was not read there.
        protocol = open(save_protocol(screen, os.path.join(files, "protokol-chyba.txt")), encoding="cp1250").read()
        run = protocol[protocol.rfind("Synchronizace lesa s tabulkou: "):].splitlines()
        if [line for line in run if line.startswith(" -DB: ") or line == "END ****"]:
            fail("the synchronisation stopped at a value that cannot be read tells what the table lacks: %r" %
                 run[:8])
        check_synchronised(program.save(), before, SYNC_ROWS[:1], "after the table with a value that cannot be read")
        # A memo that its memo file lacks is told when the table opens, and stops the run at its row: it is not
        # read as empty.
        program.sync_forest(memo_table, "Soubor %s tabulky %s je poškozený: poznámky, které tabulka v něm hledá, "
                                        "tam nejsou (počet: 2) a nelze je číst." % (memo_file, memo_table))
        program.told_exactly("the synchronisation with a memo that its memo file lacks",
                             ["Řádek 2 tabulky: Pole HODNOTA nelze přečíst: soubor %s je poškozený." % memo_file])
        program.close_sync()
        check_synchronised(program.save(), before, SYNC_ROWS[:1], "after the table with a memo file cut short")
        # A reference that is no number is the table's damage, told so, and is not read as an empty value.
        program.sync_forest(bad_reference, "Tabulka %s je poškozená: odkazy na poznámky v souboru %s nejsou čísla "
                                           "(počet: 1) a poznámky nelze číst."
                            % (bad_reference, os.path.splitext(bad_reference)[0] + ".dbt"))
        program.told_exactly("the synchronisation with a memo reference that is no number",
                             ["Řádek 2 tabulky: Pole HODNOTA nelze přečíst: soubor %s je poškozený." % bad_reference])
        program.close_sync()
        check_synchronised(program.save(), before, SYNC_ROWS[:1], "after the table with a damaged memo reference")
        # A FoxPro table's memos are told as what they are, in the file that they lie in, and are not read.
        program.sync_forest(fox_pro, "Poznámky tabulky %s jsou v souboru %s ve formátu FoxPro, který program neumí "
                                     "číst (počet: 3)." % (fox_pro, fox_pro_memos))
        program.told_exactly("the synchronisation with a FoxPro table's memos",
                             ["Řádek 1 tabulky: Pole HODNOTA nelze přečíst: soubor %s je ve formátu FoxPro, který "
                              "program neumí číst." % fox_pro_memos])
        program.close_sync()
        check_synchronised(program.save(), before, SYNC_ROWS[:1], "after the FoxPro table")
        program.sync_forest(table)
        program.quiet("the synchronisation with the table")
        program.close_sync()
        check_synchronised(program.save(), before, SYNC_ROWS, "after the synchronisation with the table")
        if open(table, "rb").read() != whole or open(cut, "rb").read() != whole[:len(whole) - 40]:
            fail("the synchronisation wrote into its table")

        program.import_file(VFK, vfk)
        program.quiet("the import of the exchange file")
        program.save()

        # Storno at each first question changes nothing.
        for entry, title in (("PARLIST", "Soupis parcel"), ("PARCOLOUR", "Parcely"), ("PARACCURACY", "Parcely"),
                             ("PARSYNC", "Synchronizace s tabulkou"), ("PARJOIN", "Připojit parcely projektu"),
                             ("SYNCPARCELS", "Sjednotit s parcelami")):
            program.tool(entry, LINES if entry == "SYNCPARCELS" else TASK)
            program.cancel(title, "the first question of " + entry)
            program.stopped(title, "Storno in " + entry)
        program.saved_as_before("Storno at the first questions")

        program.tool("SKPFROMPAR")
        told = program.told("Skupiny z parcel")
        if told[1:] != ["Operace se podařila ...", "Skupiny parcel z parcel: nalezeno 13, viz protokol"]:
            fail("Skupiny z parcel tells %r" % told)
        units = check_groups_from_parcels(program.save())

        program.tool("SKPRENUMBER")
        program.quiet("Přečíslovat skupiny")
        check_renumbered(program.save(), units)

        # Built again over the groups as renumbered, the groups are asked about: Ne keeps them, Ano builds them
        # again as the first time.
        program.tool("SKPFROMPAR")
        program.question(REPLACE_GROUPS, "alt+n")
        program.stopped("Skupiny z parcel", "Ne to Skupiny z parcel built again")
        program.saved_as_before("Ne to Skupiny z parcel built again")
        program.tool("SKPFROMPAR")
        program.question(REPLACE_GROUPS, "alt+a")
        told = program.told("Skupiny z parcel built again")
        if told[1:] != ["Operace se podařila ...", "Skupiny parcel z parcel: nalezeno 13, viz protokol"]:
            fail("Skupiny z parcel built again tells %r" % told)
        units = check_groups_from_parcels(program.save())
        program.tool("SKPRENUMBER")
        program.quiet("Přečíslovat skupiny")
        check_renumbered(program.save(), units)

        # With the cadastral units taken away the build is refused before it touches anything: the groups and
        # their borders saved after it are the ones saved before.
        run_from_menu(screen, program.window, no_units)
        program.quiet("the script that takes the cadastral units away")
        program.save()
        program.tool("SKPFROMPAR")
        program.question(REPLACE_GROUPS, "alt+a")
        told = program.told("Skupiny z parcel without cadastral units")
        # After the warning that there are no forest districts, as at each build of the sample.
        if told[1:2] != NO_UNITS_TOLD:
            fail("Skupiny z parcel without cadastral units tells %r" % told)
        program.saved_as_before("Skupiny z parcel without cadastral units")
        run_from_menu(screen, program.window, no_units)
        program.quiet("the script that gives the cadastral units back")
        check_renumbered(program.save(), units)

        # The groups' recorded areas, which the register gives them, shared out over the areas of ARE_DET.
        run_from_menu(screen, program.window, recorded)
        program.quiet("the script that gives the groups their recorded areas")
        program.tool("SKPBALANCEARES")
        told = program.told("Vyrovnat výměry ploch")
        check_balanced(program.save(), told)

        # The islands found are the island, which the map then has selected.
        program.tool("PARISLANDS")
        program.told_exactly("Ostrůvky parcel", ["Ostrůvky parcel mimo plán: nalezeno 1, viz protokol"])
        program.save()

        # The selection saved: Storno, a folder that nobody may change and a full disk write nothing and change
        # nothing; a folder that may be written gets exactly the selected parcel.
        program.tool("PARCOPY")
        program.cancel("Uložit vybrané parcely", "the file of the selected parcels")
        program.stopped("Uložit vybrané parcely", "Storno in Uložit vybrané parcely")
        large = os.path.join(files, "velky")
        os.makedirs(large)
        targets = ([(closed, "a folder that nobody may change", "Přístup odepřen"),
                    (large, "a file system that holds no file so large",
                     "Soubor je pro souborový systém příliš velký")] +
                   ([(full, "a full disk", "Na disku není dost místa")] if full else []))
        for target_folder, what, reason in targets:
            target = os.path.join(target_folder, "parcely.zrn")
            left = folder_files(target_folder)
            program.tool("PARCOPY")
            with (unwritable(closed) if target_folder == closed else
                  file_size_limit(program.process.pid, 64) if target_folder == large else contextlib.nullcontext()):
                program.screen.choose_file("Uložit vybrané parcely", target)
                told = program.told("Uložit vybrané parcely into " + what)
            # Why, in Czech: not the system's English text.
            if len(told) != 1 or "Nelze zapsat soubor \"%s\": %s" % (target, reason) not in told[0]:
                fail("Uložit vybrané parcely into %s tells %r, not once that it cannot write %s: %s" %
                     (what, told, target, reason))
            if folder_files(target_folder) != left:
                fail("Uložit vybrané parcely into %s left %s" %
                     (what, changed_files(folder_files(target_folder), left)))
            program.saved_as_before("Uložit vybrané parcely into " + what)
        # Nor into the open project's own data file, though the file dialog's question to replace it says Ano.
        before = digest(program.data_file)
        program.tool("PARCOPY")
        chooser = program.screen.choose_file("Uložit vybrané parcely", program.data_file)
        question = program.screen.wait_for_window("^Uložit vybrané parcely$", "asking whether to replace the data file",
                                                  other_than=[chooser])
        program.screen.press(question, "alt+a")
        program.told_exactly("Uložit vybrané parcely into the project's data file", [
            "Soubor %s je datový soubor otevřeného projektu; kopie parcel se do něj neukládá." % program.data_file])
        if digest(program.data_file) != before:
            fail("Uložit vybrané parcely wrote the selected parcels over the open project's data file")
        copy = os.path.join(files, "vybrane.zrn")
        program.tool("PARCOPY")
        program.screen.choose_file("Uložit vybrané parcely", copy)
        program.told_exactly("Uložit vybrané parcely", ["Kopie parcel do %s: nalezeno 1, viz protokol" % copy])
        copied = sorted(parcel for parcel, _, _ in parts_of(ModelFile(copy)).values())
        if copied != ["st. " + ISLAND]:
            fail("the saved selection holds the parcels %s, not the island st. %s alone" % (copied, ISLAND))
        program.saved_as_before("Uložit vybrané parcely")

        # The saved selection joined back: the part that the project has at its place is updated, not added
        # again. A data file cut short is refused and changes nothing.
        whole_copy = open(copy, "rb").read()
        cut_copy = os.path.join(files, "vybrane_pulka.zrn")
        open(cut_copy, "wb").write(whole_copy[:len(whole_copy) // 2])
        program.tool("PARJOIN")
        program.screen.choose_file("Připojit parcely projektu", cut_copy)
        told = program.told("Připojit parcely projektu from a data file cut short")
        if (len(told) != 1 or not told[0].startswith("Soubor %s je poškozen: " % cut_copy)
                or not told[0].endswith("; parcely nebyly připojeny.")):
            fail("Připojit parcely projektu from a data file cut short tells %r, not once that it is damaged and "
                 "nothing was joined" % told)
        program.saved_as_before("Připojit parcely projektu from a data file cut short")
        # A data file whose PARCELY is a plain entity, as another program may write one, holds no parcels.
        foreign = os.path.join(files, "cizi.zrn")
        open(foreign, "wb").write(plain_entities_file("DATA", ["PARCELY"]))
        program.tool("PARJOIN")
        program.screen.choose_file("Připojit parcely projektu", foreign)
        program.told_exactly("Připojit parcely projektu from a data file without a parcel model",
                             ["%s: neobsahuje model parcel" % foreign])
        program.saved_as_before("Připojit parcely projektu from a data file without a parcel model")
        # The parts by their parcels, with whether each is in the plan and in how many groups.
        def joinable(model):
            return sorted((parcel, parzar, len(groups)) for parcel, parzar, groups in parts_of(model).values())
        # And by their identifiers from the register, which the saved selection carries and the join writes back.
        def identified(model):
            return sorted((parcel, str(values.get("aID", ""))) for number, (parcel, _, _) in parts_of(model).items()
                          for values in [model.elements[number][1]])
        kept = joinable(ModelFile(program.data_file))
        ids = identified(ModelFile(program.data_file))
        island_ids = [aid for parcel, aid in ids if parcel == "st. " + ISLAND]
        if identified(ModelFile(copy)) != [("st. " + ISLAND, aid) for aid in island_ids] or "" in island_ids:
            fail("the saved selection holds the parts %s, not the island with its identifier %s" %
                 (identified(ModelFile(copy)), island_ids))
        program.tool("PARJOIN")
        program.screen.choose_file("Připojit parcely projektu", copy)
        program.told_exactly("Připojit parcely projektu",
                             ["Připojení parcel z %s: nalezeno 13, viz protokol" % copy])
        joined_model = program.save()
        joined = joinable(joined_model)
        if joined != kept:
            fail("after Připojit parcely projektu the parts are %s, not %s" % (joined, kept))
        if identified(joined_model) != ids:
            fail("after Připojit parcely projektu the parts' identifiers are %s, not %s" %
                 (identified(joined_model), ids))

        # The list holds every parcel once; into a folder that nobody may change it is told as a failure.
        program.tool("PARLIST")
        program.texts("Soupis parcel", ["2", None, None, None])
        listing = os.path.join(reports, "Soupis parcel po katastrech.htm")
        program.told_exactly("Soupis parcel", ["Soupis parcel je v souboru " + listing])
        if not os.path.isfile(listing):
            fail("Soupis parcel tells that the list is in %s, and there is no such file" % listing)
        listed = listed_parcels(listing)
        wanted = sorted(parcel for parcel, _, _ in parts_of(ModelFile(program.data_file)).values())
        if sorted(listed) != wanted:
            fail("the parcel list holds %s, not each of the parcels %s once" % (listed, wanted))
        # The same list as a workbook, read by LibreOffice: every parcel once, and their areas summed.
        program.tool("PARLIST")
        program.texts("Soupis parcel", ["1", None, None, None])
        book = os.path.join(reports, "Soupis parcel po katastrech.xls")
        program.told_exactly("Soupis parcel", ["Soupis parcel je v souboru " + book])
        in_book, total = workbook_parcels(book, folder)
        if sorted(parcel for parcel, _ in in_book) != wanted:
            fail("the parcel list's workbook holds %s, not each of the parcels %s once" % (in_book, wanted))
        if total is None or abs(total - sum(area for _, area in in_book)) > 1e-9:
            fail("the parcel list's workbook sums the areas of %s to %s" % (in_book, total))
        # On a file system that holds no file so large, the workbook is told by its name and why, and the list
        # made before stays as it was.
        left = folder_files(reports)
        with file_size_limit(program.process.pid, 64):
            program.tool("PARLIST")
            program.texts("Soupis parcel", ["1", None, None, None])
            told = program.told("Soupis parcel as a workbook on a file system that holds no file so large")
        sentence = "Sešit %s nelze zapsat: Soubor je pro souborový systém příliš velký." % book
        if len(told) != 1 or sentence not in told[0]:
            fail("Soupis parcel as a workbook on a file system that holds no file so large tells %r, not once %r" %
                 (told, sentence))
        if folder_files(reports) != left:
            fail("Soupis parcel as a workbook on a file system that holds no file so large changed %s" %
                 changed_files(folder_files(reports), left))
        program.save()
        left = folder_files(reports)
        with unwritable(reports):
            program.tool("PARLIST")
            program.texts("Soupis parcel", ["2", None, None, None])
            told = program.told("Soupis parcel into a folder that nobody may change")
        if len(told) != 1 or "Nelze zapsat soubor \"%s\"" % listing not in told[0]:
            fail("Soupis parcel into a folder that nobody may change tells %r, not once that it cannot write" % told)
        if folder_files(reports) != left:
            fail("Soupis parcel into a folder that nobody may change changed %s" % changed_files(folder_files(reports),
                                                                                                   left))
        program.saved_as_before("Soupis parcel into a folder that nobody may change")
        # With the forest model under another name the list names it before its questions and writes nothing.
        run_from_menu(screen, program.window, hide)
        program.quiet("the script that names the forest model otherwise")
        program.tool("PARLIST")
        program.told_exactly("Soupis parcel without the forest model",
                             ["Soupis parcel: chybí lesní model LHC; soupis nebyl sestaven."])
        if folder_files(reports) != left:
            fail("Soupis parcel without the forest model changed %s" % changed_files(folder_files(reports), left))
        # So does the synchronisation of the forest with a table, which opens no window.
        program.tool("PARSYNC")
        program.texts("Synchronizace s tabulkou", ["2"])
        program.told_exactly("Synchronizace s tabulkou without the forest model",
                             ["Synchronizace s tabulkou: chybí lesní model LHC; nic se nezměnilo."])
        if screen.windows(SYNC_FORM):
            fail("Synchronizace s tabulkou without the forest model opens its window")
        run_from_menu(screen, program.window, hide)
        program.quiet("the script that names the forest model back")
        program.saved_as_before("Soupis parcel without the forest model")

        # The stand borders pulled onto the parcel borders: the parcel borders stay, and a stand border's vertex
        # that moved went onto a parcel border's vertex no further than the distance given.
        model = ModelFile(program.data_file)
        program.tool("SYNCPARCELS", LINES)
        program.texts("Sjednotit s parcelami", [GRAVITY])
        program.quiet("Sjednotit s parcelami")
        check_pulled(program.save(), model)
        program.require_running("at the end")
        # Synchronizace s tabulkou whose window is closed without "Hobluj!", and one for an answer that names no
        # synchronisation, which opens no window and says so, change nothing: the close of the saved project asks
        # nothing of saving.
        program.tool("PARSYNC")
        program.texts("Synchronizace s tabulkou", ["2"])
        program.sync_form = screen.wait_for_window(SYNC_FORM, "of the forest's synchronisation")
        program.close_sync()
        program.quiet("Synchronizace s tabulkou closed without Hobluj!")
        program.tool("PARSYNC")
        program.texts("Synchronizace s tabulkou", ["4"])
        program.told_exactly("Synchronizace s tabulkou for the answer 4",
                             ["Synchronizace s tabulkou: volba \"4\" není 1, 2 ani 3; nic se nezměnilo."])
        if screen.windows(SYNC_FORM):
            fail("Synchronizace s tabulkou for the answer 4 opens its window")
        # With a layer LIN_SKP that holds no lines of the map both tools that draw the groups refuse before they
        # empty anything: the groups keep their areas, and the project is not marked changed.
        run_from_menu(screen, program.window, foreign_borders)
        program.quiet("the script that puts a plain entity in the place of LIN_SKP")
        program.save()
        program.tool("SKPGEOMETRY")
        program.told_exactly("Plochy skupin parcel into a LIN_SKP of another class",
                             ["Plochy skupin parcel" + FOREIGN_BORDERS_TOLD])
        program.saved_as_before("Plochy skupin parcel into a LIN_SKP of another class")
        program.tool("SKPGEOMETRY")
        program.told_exactly("Plochy skupin parcel into a LIN_SKP of another class, unsaved",
                             ["Plochy skupin parcel" + FOREIGN_BORDERS_TOLD])
        program.tool("SKPFROMPAR")
        program.question(REPLACE_GROUPS, "alt+a")
        told = program.told("Skupiny z parcel into a LIN_SKP of another class")
        # After the warning that there are no forest districts, as at each build of the sample.
        if told[1:2] != ["Skupiny parcel z parcel" + FOREIGN_BORDERS_TOLD] or \
                any("Operace se podařila" in text or "nalezeno" in text for text in told):
            fail("Skupiny z parcel into a LIN_SKP of another class tells %r" % told)
        # The upgrade brings the imported model to version 3 once; run again, it changes nothing, nor does the
        # removal of a colour that no parcel has: neither marks the project changed.
        program.tool("PARUPGRADE")
        program.told("Upgrade modelu parcel of the imported model")
        program.save()
        program.tool("PARUPGRADE")
        told = program.told("Upgrade modelu parcel of a model at version 3")
        if not told[-1].startswith("Upgrade modelu parcel na verzi 3: nalezeno "):
            fail("Upgrade modelu parcel of a model at version 3 tells %r" % told)
        program.tool("PARCOLOUR")
        program.texts("Parcely", ["77"])
        program.quiet("Odstranit parcely barvy of a colour that no parcel has")
        # The groups are numbered and coloured already, and the saved selection was joined before.
        program.tool("SKPRENUMBER")
        program.quiet("Přečíslovat skupiny of groups numbered already")
        program.tool("PARJOIN")
        program.screen.choose_file("Připojit parcely projektu", copy)
        program.told_exactly("Připojit parcely projektu joined again",
                             ["Připojení parcel z %s: nalezeno 13, viz protokol" % copy])
        # The import's questions have a question() of their own: the close's is the program's.
        screen.ask_to_close(program.window)
        asked = SampleProgram.question(program)
        if "uložit" in said(screen.box_text(asked)):
            fail("the close after Synchronizace s tabulkou closed without Hobluj! and for the answer 4, the group "
                 "tools refused for a LIN_SKP of another class, Upgrade modelu parcel of a model at version 3, "
                 "Odstranit parcely barvy of a colour that no parcel has, Přečíslovat skupiny of groups numbered "
                 "already and Připojit parcely projektu joined again asks %r" % said(screen.box_text(asked)))
        program.answer(asked, "alt+a")
        program.require_ended()
        program = None
    finally:
        end_keeping_files(program, screen, folder)
    print("the parcel tools did what they say")


if __name__ == "__main__":
    main()
