#!/usr/bin/env python3
"""The plan carried out of the running program for other programs, by the menu as a planner does it: the sample
project in a window of a real X server, with three symbols and three texts of Czech names put in by the program
itself (data/add_symbols_texts.ryn), and "Export dat" of the menu Projekt with its entries "Bloky pro dřívější
GIS", whose dialog is given the block's folder, and "Plán s inventarizací (SPI)", given an inventory file in
UTF-8 that the test writes and the plan's file.

What was written is judged without the program. The block's shapefiles, read by ogr2ogr as Windows-1250: PLOCHY
holds a polygon for each stand group of ARE_DET with its kind, colour, symbol and area; LINIE the borders of
LIN_DET, every vertex one of theirs and every border's length there; UZLY a node for each place where line ends
meet, counting them; BODY a point for each symbol of PNT_SLU and TEXTY one for each text of TXT_TXT, where the
saved data file has them and with their values, a text longer than its field cut to it with a line in the
protocol that says so, and one with letters that Windows-1250 lacks written with "?" for them, which the protocol
also says; INFO.TXT its two lines, and nothing else: what exports that a kill ended had left in the block's
folder beside its shapefiles goes with the export. A block whose folder of control files adds to BODY a field too
narrow for the symbols' X and a number field for their names leaves both empty in each row, and the protocol
says so for each. The plan's file is well-formed and valid against the schema written
beside it and the one the program ships (xmllint), holds the stand groups of the plan's tables and the inventory's
complexes and campaigns, line for line and in order.

A write that cannot happen must be told as a failure, with no message of work done, and leave what stood, byte
for byte: the block into a folder that refuses writing, over a file of the block's name, over a block whose files
are read-only, and (where the test may mount a small file system of its own) over a good block on a disk without
room, each told with its reason; the plan with an inventory file cut in half, one in Windows-1250 and one of another format, each over a good
plan's file. The project's files stay as they were, and the program usable: its menu opens after. Over a block
whose files' access rights the planner narrowed, the block must be written anew with them kept.

Usage: exports_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the written files and the screen of a failure in FOLDER."""
import csv
import math
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (  # noqa: E402
    PATIENCE, SampleProgram, Screen, changed_files, command_line, digest, fail, fill_disk, in_mounts_of_its_own,
    project_files, run_start_script, save_protocol, without_root_rights, xml_errors)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
# How far below the top of the block's dialog its fourth row, the folder of control files, lies.
CONTROL_ROW = 99
SEEDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/add_symbols_texts.ryn")
# The entries of the dialog "Export dat", in the order of their scripts' names.
SPI = 1
BLOCKS = 3
BLOCK_DIALOG = "^Export do bloků$"
BLOCK_DONE = "je zapsán"
PLAN_DONE = "Plán byl zapsán"
TABLES = ("LINIE", "UZLY", "PLOCHY", "BODY", "TEXTY")
# What a line of LINIE takes from its border, by the names of both.
LINE_LOOKS = ("Druh", "Barva", "Znacka", "Presnost")

# The inventory file: two management complexes and a campaign, in UTF-8 with Czech letters, among elements of
# its own that the plan takes nothing of.
INVENTORY_BLOCKS = [
    '<HOS HOS="1" HOS_V="12.5" HOS_TEXT="Smrkové bory na kyselých půdách">',
    '<TLT TLT="5K1" TLT_ZAS="210"/>',
    '<DRH DRH_ZKR="SM" DRH_NAZ="smrk ztepilý" DRH_ZAS="180"/>',
    '<DRH DRH_ZKR="BK" DRH_NAZ="buk lesní" DRH_ZAS="30"/>',
    '</HOS>',
    '<HOS HOS="2" HOS_V="3.25" HOS_TEXT="Olšiny u Žďárského potoka">',
    '<TLT TLT="3L1"/>',
    '<DRH DRH_ZKR="OL" DRH_NAZ="olše lepkavá"/>',
    '</HOS>',
    '<IK KAMPAN="2026" KAMPAN_OD="2026-04-01" KAMPAN_DO="2026-10-31">',
    '<VS KAMPAN="2026" STRATUM="1" STRATUM_POPIS="Mýtní smrčiny">',
    '<KIL STRATUM="1" PLOCHA="101" AZIMUT_PID="45" VZD_PID="12.5">',
    '<KIP STRATUM="1" PLOCHA="101" PODPLOCHA="1" SP_R="12.62"/>',
    '</KIL>',
    '<IP STRATUM="1" PLOCHA="101" LOKALITA="Čertův kámen" ODD="1" DIL="A" POR="1">',
    '</IP>',
    '</VS>',
    '</IK>',
]


def inventory_file():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<SPI VERZE="1.0" AUTOR="Šumavské inventury">',
             '<HLAVICKA POPIS="Inventarizace – úplná"/>', *INVENTORY_BLOCKS[:9], '<POZNAMKA TEXT="mezi bloky"/>',
             *INVENTORY_BLOCKS[9:], '</SPI>']
    return ("\r\n".join(lines) + "\r\n").encode("utf-8")


class Project(SampleProgram):
    """The program with the sample project and its symbols and texts, run as a user who may not write
    everywhere, driven by "Export dat" of the menu Projekt."""

    def seed(self):
        run = run_start_script(self.program, SEEDER, self.source, self.environment)
        if run.returncode != 0:
            fail("the symbols and texts were not put into the sample project: " + run.stderr[-2000:])
        self.model = ModelFile(os.path.join(self.projects, "Ukazka.zrn"))
        self.saved = project_files(self.program, "Ukazka")

    def start(self):
        super().start(before=without_root_rights())

    def told(self, what):
        told = self.screen.boxes("telling the end of " + what)
        self.require_running("after " + what)
        return told

    def export_block(self, block, backup=False, control=None):
        """The block by its dialog, its folder typed in place of the one offered, with `backup` the old block
        backed up and with `control` that folder of control files; what the program then told."""
        self.screen.choose_script(self.window, 1, "Export dat", BLOCKS)
        dialog = self.screen.wait_for_window(BLOCK_DIALOG, "asking for the block's folder")
        # The block's field is the first row's, right of its label, as the planner clicks into it.
        left, top, width, _ = self.screen.geometry(dialog)
        self.screen.click(left + width * 55 // 100, top + 18)
        offered = self.screen.field_text(dialog)
        if not offered.endswith("BLOK"):
            fail("the block's dialog offers %r, not a block BLOK" % offered)
        self.screen.fill(dialog, block, replace_all=True)
        if backup:
            # "Zálohovat původní bloky", the check box of the second row.
            self.screen.click(left + 16, top + 45)
        if control:
            # "Složka řídících souborů", the field of the fourth row.
            self.screen.click(left + width * 55 // 100, top + CONTROL_ROW)
            self.screen.fill(self.screen.windows(BLOCK_DIALOG)[0], control, replace_all=True)
        self.screen.press_closing(dialog, "Return", "the block's dialog stays at Return")
        return self.told("the export of the block " + block)

    def export_plan(self, inventory, plan):
        """The plan with the inventory, each file typed into its dialog; what the program then told."""
        self.screen.choose_script(self.window, 1, "Export dat", SPI)
        self.screen.choose_file("Soubor inventarizace (SPI)", inventory)
        chooser = self.screen.choose_file("Export plánu", plan)
        # Over a file already there, the dialog asks whether to replace it, in a box of its own title: Ano.
        if os.path.exists(plan):
            name = self.screen.xdotool("getwindowname", chooser).strip()
            question = self.screen.first_box("^%s$" % re.escape(name), "asking whether to replace " + plan,
                                             other_than=[chooser])
            self.screen.press_closing(question, "alt+a", "the question stays after Ano")
        return self.told("the export of the plan with " + inventory)

    def require_kept(self, what):
        changed = changed_files(project_files(self.program, "Ukazka"), self.saved)
        if changed:
            fail("%s changed the project's files %s" % (what, changed))


def failure_told(told, done, what, why=None):
    """A write that cannot happen: told, and not as work done; with `why`, told with that reason."""
    if not told:
        fail("%s, the program tells nothing" % what)
    if any(done in text for text in told):
        fail("%s, the program tells %r" % (what, told))
    if why and not any(why in text for text in told):
        fail("%s, the program tells %r, not why: %r" % (what, told, why))
    print("%s, the program tells %r" % (what, told))


def folder_digests(folder):
    """The files of the folder, not of its sub-folders, with their digests."""
    return {name: digest(os.path.join(folder, name)) for name in sorted(os.listdir(folder))
            if os.path.isfile(os.path.join(folder, name))}


def require_same(folder, before, what):
    changed = changed_files(folder_digests(folder), before)
    if changed:
        fail("%s changed the files that stood there: %s" % (what, changed))


def table(block, name):
    """The features of one of the block's shapefiles, read by ogr2ogr as Windows-1250, as dicts with their
    geometry in WKT."""
    read = subprocess.run(["ogr2ogr", "--config", "SHAPE_ENCODING", "CP1250", "-f", "CSV", "/vsistdout/",
                           os.path.join(block, name + ".shp"), "-lco", "GEOMETRY=AS_WKT"],
                          capture_output=True, text=True, timeout=PATIENCE)
    if read.returncode != 0:
        fail("ogr2ogr does not read the block's table %s: %s" % (name, read.stderr))
    return list(csv.DictReader(read.stdout.splitlines()))


NUMBER = r"-?[\d.]+(?:e[-+]?\d+)?"


def coordinates(wkt):
    """The X, Y pairs of a WKT text, in its order."""
    return [tuple(float(v) for v in pair.split()) for pair in re.findall("%s %s" % (NUMBER, NUMBER), wkt)]


def near(a, b, tolerance=0.0005):
    return math.dist(a, b) <= tolerance


def length(points):
    return sum(math.dist(a, b) for a, b in zip(points, points[1:]))


def layer_elements(model, name):
    layers = model.named(name)
    if len(layers) != 1:
        fail("the saved data file has %d layers %s" % (len(layers), name))
    return [model.elements[number] for number in model.elements[layers[0]][2]]


def check_block(block, model):
    """The block's files against the saved data file."""
    names = sorted(os.listdir(block))
    wanted = sorted([table + extension for table in TABLES for extension in (".shp", ".shx", ".dbf")] + ["INFO.TXT"])
    if [name for name in names if not name.endswith(".cpg")] != wanted:
        fail("the block holds %s, not %s" % (names, wanted))
    info = open(os.path.join(block, "INFO.TXT"), "rb").read()
    if info != b"SOURADNYSYSTEM=JTSK\r\nCODEPAGE=1250\r\n":
        fail("the block's INFO.TXT is %r" % info)

    # The symbols and the texts: one feature each, in the layer's order, where the data file has them.
    for name, layer, fields in (("BODY", "PNT_SLU", ("Druh", "Barva", "Znacka", "Presnost")),
                                ("TEXTY", "TXT_TXT", ("Druh", "Barva", "Vyska"))):
        elements = layer_elements(model, layer)
        features = table(block, name)
        if len(features) != len(elements):
            fail("the block's %s has %d features, the layer %s %d elements" % (name, len(features), layer,
                                                                              len(elements)))
        for number, (feature, (kind, values, children)) in enumerate(zip(features, elements), 1):
            if name == "BODY":
                shape = model.elements[children[0]][1]
                place, label, wording = (shape["AbsRefX"], shape["AbsRefY"]), "Nazev", values["Name"]
            else:
                place, label = (values["StartX"], values["StartY"]), "Text"
                # A dBase field holds 254 characters, and the reader drops the blanks at its end; a letter that
                # Windows-1250 lacks, and that is no letter of it with an accent, becomes "?".
                wording = model.elements[children[0]][1]["Text"][:254].rstrip().encode("cp1250", "replace") \
                    .decode("cp1250")
            got = {field: float(feature[field]) for field in fields}
            want = {field: float(values.get(field, 0)) for field in fields}
            if int(feature["ID"]) != number or got != want or feature[label] != wording or \
                    not near(coordinates(feature["WKT"])[0], place):
                fail("the block's %s has as its feature %d %r, the layer %s %r at %s" % (
                    name, number, feature, layer, {**want, label: wording}, place))

    # The borders: every vertex one of LIN_DET's, each node counting the ends that meet there, and the length of
    # every border there, run once where two run alike.
    borders = model.lines("LIN_DET")
    vertices = {(round(x, 3), round(y, 3)) for line in borders for x, y in line}
    features = table(block, "LINIE")
    lines = [coordinates(feature["WKT"]) for feature in features]
    stray = [point for line in lines for point in line if (round(point[0], 3), round(point[1], 3)) not in vertices]
    if stray:
        fail("the block's LINIE has %d vertices that no border of LIN_DET has, as %s" % (len(stray), stray[:3]))
    distinct = {frozenset((round(x, 3), round(y, 3)) for x, y in line): length(line) for line in borders}
    if abs(sum(map(length, lines)) - sum(distinct.values())) > 0.01:
        fail("the block's LINIE runs %.3f m, the borders of LIN_DET %.3f m" % (sum(map(length, lines)),
                                                                              sum(distinct.values())))
    looks = {tuple(int(values.get(field, 0)) for field in LINE_LOOKS)
             for _, values, _ in layer_elements(model, "LIN_DET")}
    stray = [feature for feature in features if tuple(int(feature[field]) for field in LINE_LOOKS) not in looks]
    if stray:
        fail("the block's LINIE has %d lines whose looks no border of LIN_DET has, as %r" % (len(stray), stray[0]))
    ends = {}
    for line in lines:
        for point in (line[0], line[-1]):
            key = (round(point[0], 3), round(point[1], 3))
            ends[key] = ends.get(key, 0) + 1
    nodes = {(round(x, 3), round(y, 3)): int(feature["Pocet"]) for feature in table(block, "UZLY")
             for x, y in coordinates(feature["WKT"])}
    if nodes != ends:
        fail("the block's UZLY has %d nodes, its lines end at %d places; differing %s" % (
            len(nodes), len(ends), sorted(set(nodes.items()) ^ set(ends.items()))[:3]))

    # The stand groups: a polygon for each piece of each, with its designation, kind, colour and symbol, inside
    # its outline and of its area.
    wanted = stand_groups(model)
    areas = table(block, "PLOCHY")
    found = {}
    for feature in areas:
        key = tuple(feature[field] for field in ("Oddeleni", "Dilec", "Porost", "PSK"))
        found.setdefault(key, []).append(feature)
    if {key: len(features) for key, features in found.items()} != {key: group["pieces"] for key, group in
                                                                    wanted.items()}:
        fail("the block's PLOCHY has %d areas of %d stand groups, ARE_DET %d groups in %d pieces; missing %s, "
             "more %s" % (len(areas), len(found), len(wanted), sum(group["pieces"] for group in wanted.values()),
                          sorted(set(wanted) - set(found))[:3], sorted(set(found) - set(wanted))[:3]))
    for key, features in found.items():
        group = wanted[key]
        low_x, low_y, high_x, high_y = group["extent"]
        for feature in features:
            values = {field: int(feature[field]) for field in ("Druh", "Barva", "Znacka")}
            if values != group["values"]:
                fail("the block's PLOCHY has the stand group %s with %r, ARE_DET with %r" % (
                    "/".join(key), values, group["values"]))
            rings = [coordinates(ring) for ring in re.findall(r"\(([^()]+)\)", feature["WKT"])]
            outside = [point for ring in rings for point in ring
                       if not (low_x - 0.01 <= point[0] <= high_x + 0.01 and low_y - 0.01 <= point[1] <= high_y + 0.01)]
            if outside:
                fail("the block's PLOCHY has the stand group %s reach %s, outside its outline %s" % (
                    "/".join(key), outside[0], group["extent"]))
            hectares = abs(ring_area(rings[0]) - sum(ring_area(ring) for ring in rings[1:])) / 10000
            if abs(float(feature["Vymera"]) - hectares) > 0.0051:
                fail("the block's PLOCHY gives the stand group %s %s ha, its polygon has %.4f ha" % (
                    "/".join(key), feature["Vymera"], hectares))


def ring_area(ring):
    return abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(ring, ring[1:] + ring[:1]))) / 2


def stand_groups(model):
    """The stand groups of ARE_DET by compartment, sub-compartment, stand and group, each with the number of pieces
    of its outline, the extent of its outline, and its kind, colour and symbol."""
    owners = {}
    for number, (_, _, children) in model.elements.items():
        for child in children:
            owners.setdefault(child, []).append(number)

    def owner(number, kind):
        for above in owners.get(number, []):
            for candidate in [above, *owners.get(above, [])]:
                if model.elements[candidate][0] == kind:
                    return candidate
        fail("the saved data file has no %s above the element %d" % (kind, number))
    [layer] = model.named("ARE_DET")
    groups = {}
    for number in model.elements[layer][2]:
        _, values, children = model.elements[number]
        stand = owner(number, "Tgis_Porost")
        part = owner(stand, "Tgis_Dilec")
        compartment = owner(part, "Tgis_Oddeleni")
        kind, shape, pieces = model.elements[children[0]]
        low_x, low_y = shape["MinX"], shape["MinY"]
        key = (str(model.elements[compartment][1]["Cislo"]), model.elements[part][1]["Name"],
               model.elements[stand][1]["Name"], values["Name"])
        groups[key] = {"pieces": len(pieces) if kind == "TMultiAreaElement" else 1,
                       "extent": (low_x, low_y, low_x + shape["Width"], low_y + shape["Height"]),
                       "values": {"Druh": values.get("Group", 0), "Barva": values.get("Barva", 0),
                                  "Znacka": values.get("Znacka", 0)}}
    return groups


def plan_groups(plan):
    """The stand groups of the plan's tables, each with its recorded area as the exchange file writes it."""
    connection = sqlite3.connect("file:%s?mode=ro" % plan, uri=True)
    try:
        return sorted((str(odd), dil, por, re.sub(r"\s+", "", str(psk)), "%.2f" % area) for odd, dil, por, psk, area
                      in connection.execute("select ODD, DIL, POR, PSK, PSK_P from ps"))
    finally:
        connection.close()


def check_plan(path, shipped_schema, tables):
    """Valid against the schema written beside it and the one the program ships, with the plan's stand groups and
    the inventory's blocks whole, in order and in the plan's own encoding."""
    for schema, given in (("written beside it", None), ("that the program ships", shipped_schema)):
        if errors := xml_errors(path, given):
            fail("the plan with the inventory is not valid against the schema %s:\n%s" % (schema, errors))
    text = open(path, "rb").read().decode("cp1250")
    lines = [line.strip() for line in text.splitlines()]
    first = lines.index(INVENTORY_BLOCKS[0]) if INVENTORY_BLOCKS[0] in lines else -1
    # They follow the compartments, and the map's objects follow them.
    if first < 0 or lines[first - 1] != "</ODD>" or lines[first:first + len(INVENTORY_BLOCKS)] != INVENTORY_BLOCKS:
        fail("the plan does not hold the inventory's blocks whole after its compartments: %s" % (
            lines[first - 1:first + len(INVENTORY_BLOCKS) + 1] if first >= 0 else "no first block"))
    if any(word in text for word in ("HLAVICKA", "POZNAMKA", "<SPI")):
        fail("the plan holds elements of the inventory file that are not its blocks")
    found = []
    for odd in re.finditer(r'<ODD\b[^>]*\bODD="([^"]*)"(.*?)</ODD>', text, re.S):
        for dil in re.finditer(r'<DIL\b[^>]*\bDIL="([^"]*)"(.*?)</DIL>', odd.group(2), re.S):
            for por in re.finditer(r'<POR\b[^>]*\bPOR="([^"]*)"(.*?)</POR>', dil.group(2), re.S):
                for psk in re.finditer(r'<PSK\b[^>]*\bPSK="([^"]*)"[^>]*\bPSK_P="([^"]*)"', por.group(2)):
                    found.append((odd.group(1), dil.group(1), por.group(1), psk.group(1), psk.group(2)))
    if sorted(found) != tables:
        fail("the plan's file has %d stand groups with their areas, the plan's tables %d; missing %s, more %s" % (
            len(found), len(tables), sorted(set(tables) - set(found))[:5], sorted(set(found) - set(tables))[:5]))


def main():
    own_mounts = in_mounts_of_its_own()
    folder = tempfile.mkdtemp(prefix="kib-exports-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    project = None
    out = os.path.join(folder, "out")
    try:
        project = Project(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        project.seed()
        os.makedirs(out)
        refusing = os.path.join(folder, "refusing")
        os.makedirs(refusing)
        os.chmod(refusing, 0o555)
        inventory = os.path.join(out, "spi.xml")
        whole = inventory_file()
        open(inventory, "wb").write(whole)
        project.start()

        block = os.path.join(out, "BLOK")
        # What exports of the block that a kill ended left in its folder goes with the export: each shapefile's files
        # under the names of a write of each (and under the fixed names of earlier versions).
        os.makedirs(block)
        for name in ("PLOCHY.shp.~kib-Ab12Cd", "PLOCHY.dbf.~kib-Ab12Cd", "LINIE.shx.~kib-x7Gq2Z", "UZLY~kib.shp",
                     "UZLY~kib.shx"):
            open(os.path.join(block, name), "wb").write(b"left by an export that was ended")
        told = project.export_block(block)
        if len(told) != 1 or not told[0].startswith("Blok %s %s" % (block, BLOCK_DONE)):
            fail("the export of the block tells %r" % told)
        check_block(block, project.model)

        plan = os.path.join(out, "plan.xml")
        told = project.export_plan(inventory, plan)
        if told != ["%s do souboru %s" % (PLAN_DONE, plan)]:
            fail("the export of the plan with the inventory tells %r" % told)
        check_plan(plan, os.path.join(project.program, "Schema/KIB.dtd"),
                   plan_groups(os.path.join(project.projects, "Ukazka_DATAEX/LHP/LHP.s3db")))

        # The block where it cannot be written: nothing told as done, and what stood there as it was.
        failure_told(project.export_block(os.path.join(refusing, "BLOK")), BLOCK_DONE,
                     "when the folder refuses the block")
        if os.listdir(refusing):
            fail("the refused block left %s" % os.listdir(refusing))
        in_the_way = os.path.join(out, "SOUBOR")
        open(in_the_way, "w").write("a file of the planner's own\n")
        failure_told(project.export_block(in_the_way), BLOCK_DONE, "when a file has the block's name")
        if open(in_the_way).read() != "a file of the planner's own\n":
            fail("the export of the block changed the file of its name")
        # Over the block whose files a colleague shares read-only: nothing told as done, and the block as it was;
        # over one whose files' access rights the planner narrowed, written anew with them kept.
        names = sorted(os.listdir(block))
        shapefiles = [name for name in names if os.path.splitext(name)[1] in (".shp", ".shx", ".dbf")]
        for name in shapefiles:
            os.chmod(os.path.join(block, name), 0o444)
        good = folder_digests(block)
        # A block written anew may have the same bytes: the files themselves must stay.
        inodes = {name: os.stat(os.path.join(block, name)).st_ino for name in shapefiles}
        failure_told(project.export_block(block), BLOCK_DONE, "when the block's shapefiles are read-only",
                     "Přístup odepřen")
        require_same(block, good, "the export over the read-only block")
        replaced = [name for name in shapefiles if os.stat(os.path.join(block, name)).st_ino != inodes[name]]
        if replaced or sorted(os.listdir(block)) != names:
            fail("the export over the read-only block replaced %s and left %s"
                 % (replaced, sorted(set(os.listdir(block)) - set(names))))
        for name in names:
            os.chmod(os.path.join(block, name), 0o640)
        told = project.export_block(block)
        if len(told) != 1 or not told[0].startswith("Blok %s %s" % (block, BLOCK_DONE)):
            fail("the export over the block of narrowed rights tells %r" % told)
        lost = {name: oct(os.stat(os.path.join(block, name)).st_mode & 0o777) for name in names
                if os.stat(os.path.join(block, name)).st_mode & 0o777 != 0o640}
        if lost:
            fail("the export over the block of access rights 640 gives its files %s" % lost)
        if own_mounts:
            full = fill_disk(folder, [block])
            good = folder_digests(os.path.join(full, "BLOK"))
            failure_told(project.export_block(os.path.join(full, "BLOK")), BLOCK_DONE,
                         "when the disk has no room for the block", "nelze zapsat: Na disku není dost místa.")
            require_same(os.path.join(full, "BLOK"), good, "the block that found no room")
            if sorted(os.listdir(full)) != ["BLOK"]:
                fail("the block that found no room left %s beside it" % sorted(os.listdir(full)))
        else:
            print("the full disk is not tried: the test may not mount a file system of its own here")

        # Inventory files that cannot be taken whole, each over the good plan: nothing told as done, and the
        # plan's file and its schema as they were.
        good = folder_digests(out)
        wrong = {"half.xml": whole[:len(whole) // 2],
                 "cp1250.xml": whole.decode("utf-8").replace('encoding="UTF-8"', 'encoding="windows-1250"')
                 .encode("cp1250"),
                 "other.xml": open(os.path.join(block, "PLOCHY.dbf"), "rb").read()}
        for name, content in wrong.items():
            path = os.path.join(folder, name)
            open(path, "wb").write(content)
            failure_told(project.export_plan(path, plan), PLAN_DONE, "with the inventory file " + name)
            require_same(out, good, "the export of the plan with the inventory file " + name)
        # The protocol says why, file by file.
        protocol = open(save_protocol(screen, os.path.join(folder, "protokol.txt")), encoding="cp1250").read()
        reasons = [line for line in protocol.splitlines() if "SPI XML" in line]
        wanted = [os.path.join(folder, name) + reason for name, reason in
                  (("half.xml", " končí předčasně"), ("cp1250.xml", " není v kódování UTF-8"),
                   ("other.xml", " není soubor XML"))]
        if len(reasons) != len(wanted) or not all(reason in line for reason, line in zip(wanted, reasons)):
            fail("the protocol says of the inventory files %r, not %r" % (reasons, wanted))
        told = sorted({line for line in protocol.splitlines() if "TEXTY.dbf, poli Text" in line})
        cut = [line for line in told if "je delší" in line]
        if not cut or not all("řádku 4 je delší, než pole dovolí, a byl zkrácen" in line for line in cut):
            fail("the protocol says of the text longer than its field in the block's TEXTY %r" % cut)
        letters = ['Text v tabulce TEXTY.dbf, poli Text, řádku 5 má znaky, které kódová stránka tabulky nemá, a byl '
                   'zapsán jako "?resund ?".']
        if [line for line in told if "je delší" not in line] != letters:
            fail("the protocol says of the block's TEXTY %r, not %r" % (told, letters))

        # Over the block, with the old one backed up by its dialog: the backup holds the old block byte for byte.
        good = folder_digests(block)
        told = project.export_block(block, backup=True)
        if len(told) != 1 or not told[0].startswith("Blok %s %s" % (block, BLOCK_DONE)):
            fail("the export over the block with its backup tells %r" % told)
        if not os.path.isdir(block + "_old"):
            fail("the export over the block with its backup made no backup, only %s" % sorted(os.listdir(out)))
        require_same(block + "_old", good, "the backup of the block")
        check_block(block, project.model)
        # Where no backup can be made, a file standing in its place, the old block stays.
        shutil.rmtree(block + "_old")
        open(block + "_old", "w").write("a file of the planner's own\n")
        good = folder_digests(block)
        failure_told(project.export_block(block, backup=True), BLOCK_DONE, "when the block cannot be backed up")
        require_same(block, good, "the export whose backup could not be made")
        project.require_kept("the exports")

        # A control file adds to the symbols a field too narrow for their X and a number field for their names:
        # each value is left out, and told.
        control = os.path.join(folder, "control")
        os.makedirs(control)
        open(os.path.join(control, "BODY.CRT"), "w").write("MINX,N,6,0\r\nNAME,N,4,0\r\n")
        controlled = os.path.join(out, "BLOK_CRT")
        told = project.export_block(controlled, control=control)
        if len(told) != 1 or not told[0].startswith("Blok %s %s" % (controlled, BLOCK_DONE)):
            fail("the export of the block with a control folder tells %r" % told)
        symbols = table(controlled, "BODY")
        if len(symbols) != 3 or any((feature.get("MINX", "missing"), feature.get("NAME", "missing")) != ("", "")
                                    for feature in symbols):
            fail("the block's BODY has, of the fields of its control file, %s" % [
                (f.get("MINX"), f.get("NAME")) for f in symbols])
        protocol = open(save_protocol(screen, os.path.join(folder, "protokol2.txt")), encoding="cp1250").read()
        left_out = [line for line in protocol.splitlines() if "v tabulce BODY.dbf, poli MINX" in line]
        if len(left_out) != 3 or not all("je širší, než pole dovolí, a pole zůstalo prázdné" in line
                                         for line in left_out):
            fail("the protocol says of the symbols' X too wide for their field %r" % left_out)
        no_numbers = [line for line in protocol.splitlines() if "v tabulce BODY.dbf, poli NAME" in line]
        if [line[line.index("Hodnota"):] for line in no_numbers] != [
                'Hodnota "%s" v tabulce BODY.dbf, poli NAME, řádku %d není číslo, a pole zůstalo prázdné.' % (
                    name, row) for row, name in enumerate(("Hájenka", "Studánka", "Kříž"), 1)]:
            fail("the protocol says of the symbols' names in a number field %r" % no_numbers)

        # The program is still at the planner's service: its menu opens and the block's dialog comes.
        screen.open_and_cancel(project.window, 1, "Export dat", BLOCKS, BLOCK_DIALOG,
                               "asking for the block's folder at the end")
        project.require_running("at the end")
    finally:
        if project:
            project.stop()
        screen.close()
        if KEEP and os.path.isdir(out):
            shutil.copytree(out, os.path.join(KEEP, "out"), dirs_exist_ok=True)
        if own_mounts and os.path.ismount(os.path.join(folder, "full")):
            subprocess.run(["umount", os.path.join(folder, "full")])
        shutil.rmtree(folder, ignore_errors=True)
    print("the block and the plan with the inventory went out by the menu into files that ogr2ogr and xmllint "
          "read whole, with every stand group, border, symbol and text of the project and the inventory's blocks; "
          "the writes that could not happen and the inventory files that could not be taken were told as failures "
          "and left the files as they were")


main()
