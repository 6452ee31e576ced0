#!/usr/bin/env python3
"""The exchange files for the state forest enterprise written by the running program, as a planner writes them:
the sample project, into whose LIN_SLU the program itself has first drawn a road, another road and a line of
another kind (data/enterprise_lines.ryn), in a window of a real X server, and the four entries of "Export dat" of
the menu Projekt for the enterprise: "Plán pro KŽL" at the stages 0 and 5, "Doplnit KŽL do souboru" of a file
written here (a small exchange file with its DTD, as another system writes it) once into a new file and once over
itself, "Doplnit liniové objekty do souboru" of the same file, both of the same file saved by Notepad as "Unicode"
(UTF-16), whose copies must hold its text, and "KŽL po revírech", the panel that writes the
stand groups as blocks for one district and for the whole forest unit.

What the program wrote is judged without it: each exchange file is well-formed and valid against the DTD written
beside it (xmllint); its unit, compartments and stand groups are those of the plan's tables, with no outlines of
the units, which the sample's map does not have (the completion says that it leaves them out); its roads and line
objects have the kinds and vertices of the lines of LIN_SLU in the saved data file; a completed file holds every
line of its source, byte for byte and in order, and between them only the elements that the completion inserts;
the blocks of the panel are shapefiles that ogr2ogr reads, with the plan's stand groups and bare lands, their
areas and their district.

A completion that cannot be done must be told as a failure and leave what stood, byte for byte: a source cut in
half, one of another format, the name of no file, which the file dialog refuses, an output folder that refuses
writing, and the source as its own output when the completion stops part way, at a compartment that the map
lacks. The panel's VOD+KOM over a file of the planner's own where the unit's block goes must tell it, leave the file
and not say "Hotovo" in its status line, which it says once the file is gone and the block written. The program
must stay usable after each: its menu opens.

Usage: enterprise_exchange_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the written files and the screen of a failure in FOLDER."""
import codecs
import csv
import os
import pathlib
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (  # noqa: E402
    PATIENCE, SampleProgram, Screen, at_failure, command_line, fail, run_start_script, said, without_root_rights,
    xml_errors)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
# The entries of the dialog "Export dat", in the order of their scripts' names.
PLAN, COMPLETE, LINES, DISTRICTS = 4, 5, 6, 7
LINE_PLANTER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data/enterprise_lines.ryn")
# The kinds of LIN_SLU that go out as the enterprise's roads, and under which elements.
ROADS = {"CES": 2100, "PRU": 2200}
# What a completion inserts into its source, and nothing else.
INSERTED = {"CES", "PRU", "PTK", "RN", "VRS", "KOT", "KZL"}
# The outlines of the units, which the sample's map does not have.
OUTLINES = {"LHC_OBRAZ", "ODD_OBRAZ", "DIL_OBRAZ"}
# Coordinates go out in metres with six decimals.
TOLERANCE = 0.000001
WRITTEN = "Výsledek je zapsán do souboru "
UNKNOWN_CODE = ('V tabulce "\\ciselnik\\LHC_KZL.DB" není uveden LHC_KOD A LHC_KOD_KZL exportovaného LHC. V XML '
                'bude uveden LHC_KOD pro státní správu.')
LEFT_OUT = "V mapě chybí obrysy, a tak nebyly zapsány jejich prvky _OBRAZ: LHC %d; oddělení 1; dílce 1A."


def source_file(unit, name, compartment="1"):
    """An exchange file as another system writes it for the enterprise: the unit, a compartment with a
    sub-compartment and a stand, and the cartography, a point and a line; in Windows-1250, with a letter beyond
    ASCII, its lines ended by CR LF, naming the DTD beside it."""
    return ("""<?xml version="1.0" encoding="Windows-1250" ?>
<?ISLH 2.0 LHP $ ?>
<!DOCTYPE DATAISLH SYSTEM "%s.dtd">
<DATAISLH>
 <LHC LHC_KOD="%s" LHC_NAZ="Zkušební les" LHP_OD="1.1.2025">
  <ODD ODD="%s">
   <DIL DIL="A">
    <POR POR="1" POR_TEXT="Porost z jiného programu"/>
   </DIL>
  </ODD>
  <KBO BOD_DRUH="1">
   <BOD_OBRAZ>
    <MB> <B S="1129500.000000$639500.000000"/> </MB>
   </BOD_OBRAZ>
  </KBO>
  <KLO LIN_DRUH="7">
   <LIN_OBRAZ>
    <L>
     <B S="1129400.000000$639400.000000"/>
     <B S="1129300.000000$639300.000000"/>
    </L>
   </LIN_OBRAZ>
  </KLO>
 </LHC>
</DATAISLH>
""" % (name, unit, compartment)).replace("\n", "\r\n").encode("cp1250")


def file_text(path):
    """A file's text: Windows-1250, unless its byte-order mark says UTF-16 or UTF-8."""
    content = open(path, "rb").read()
    if content.startswith((codecs.BOM_UTF16_LE, codecs.BOM_UTF16_BE)):
        return content.decode("utf-16")
    if content.startswith(codecs.BOM_UTF8):
        return content.decode("utf-8-sig")
    return content.decode("cp1250")


def file_lines(path):
    """The lines of a file, as bytes in Windows-1250: byte for byte those of a file without a byte-order mark. Of
    one with the mark, whose copy is in UTF-8 and says so, the encoding that its declaration names is left out."""
    content = open(path, "rb").read()
    if content.startswith((codecs.BOM_UTF16_LE, codecs.BOM_UTF16_BE, codecs.BOM_UTF8)):
        content = re.sub(rb'^(<\?xml[^>]*?encoding=")[^"]*', rb"\1", file_text(path).encode("cp1250"))
    return content.split(b"\r\n")


def parsed(path):
    """The document of an exchange file, parsed whole: a file that is not well-formed fails the test."""
    text = file_text(path)
    try:
        return ElementTree.fromstring(re.sub(r"^<\?xml[^>]*\?>", "", text))
    except ElementTree.ParseError as error:
        fail("%s is not well-formed: %s" % (path, error))


def check_letters(path):
    """The unit's name as xmllint reads the file, which holds it to the encoding that the declaration names."""
    read = subprocess.run(["xmllint", "--xpath", "string(//LHC/@LHC_NAZ)", pathlib.Path(path).as_uri()],
                          capture_output=True, timeout=PATIENCE)
    if read.stdout.decode("utf-8", "replace").strip() != "Zkušební les":
        fail("xmllint reads the unit of %s as %r (%s)" % (path, read.stdout.decode("utf-8", "replace"),
                                                            read.stderr.decode("utf-8", "replace")[-300:]))


def check_valid(path):
    """Valid against the DTD that the program wrote beside it."""
    if errors := xml_errors(path, os.path.splitext(path)[0] + ".dtd"):
        fail("%s is not valid against the DTD beside it:\n%s" % (path, errors))


def points(element):
    """The vertices of an element's image, as X, Y in the model's coordinates: a file gives them as the absolute
    values of Y and X."""
    found = []
    for vertex in element.iter("B"):
        y, x = vertex.get("S").split("$")
        found.append((-float(x), -float(y)))
    return found


def same_vertices(got, wanted):
    return len(got) == len(wanted) and all(abs(a - c) <= TOLERANCE and abs(b - d) <= TOLERANCE
                                           for (a, b), (c, d) in zip(got, wanted))


class Project:
    """What the saved data file and the plan's tables hold of the sample project."""

    def __init__(self, program):
        model = ModelFile(os.path.join(program, "Projekty/Ukazka.zrn"))
        numbers = [(kind, values["Cislo"]) for kind, values, _ in model.elements.values()
                   if kind in ("Tgis_LHC", "Tgis_Oddeleni")]
        [self.unit] = [number for kind, number in numbers if kind == "Tgis_LHC"]
        [self.name] = [values["Nazev"] for kind, values, _ in model.elements.values() if kind == "Tgis_LHC"]
        self.compartments = sorted(number for kind, number in numbers if kind == "Tgis_Oddeleni")
        [layer] = model.named("LIN_SLU")
        kinds = [model.elements[line][1].get("Druh") for line in model.elements[layer][2]]
        self.lines = list(zip(kinds, model.lines("LIN_SLU")))
        if sorted(kinds) != [2100, 2200, 4100]:
            fail("the lines drawn into LIN_SLU are saved with the kinds %s" % kinds)
        plan = sqlite3.connect("file:%s?mode=ro" % os.path.join(program, "Projekty/Ukazka_DATAEX/LHP/LHP.s3db"),
                               uri=True)
        try:
            self.stand_groups = sorted((str(odd), dil, str(por), re.sub(r"\s+", "", str(psk))) for odd, dil, por, psk
                                       in plan.execute("select ODD, DIL, POR, PSK from ps"))
            # The map's area of each stand group and bare land, by its designation.
            self.areas = {(str(odd), dil, str(por), re.sub(r"\s+", "", str(code))): area
                          for table, column, area_column in (("ps", "PSK", "PSK_V"), ("bezlesi", "BZL", "BZL_V"))
                          for odd, dil, por, code, area in plan.execute(
                              "select ODD, DIL, POR, %s, %s from %s" % (column, area_column, table))}
        finally:
            plan.close()

    def roads(self, kind):
        return [vertices for line_kind, vertices in self.lines if line_kind == kind]


def check_roads(unit, project, where):
    for tag, kind in ROADS.items():
        got = [points(road) for road in unit.findall(tag)]
        wanted = project.roads(kind)
        if len(got) != len(wanted) or not all(map(same_vertices, got, wanted)):
            fail("%s holds the %s %s, the lines of kind %d in LIN_SLU are %s" % (where, tag, got, kind, wanted))


def check_line_objects(objects, project, where):
    """The line objects KLO: one for each line of LIN_SLU, in its order, with its kind and its vertices."""
    got = [(element.get("LIN_DRUH"), points(element)) for element in objects]
    wanted = [(str(kind), vertices) for kind, vertices in project.lines]
    if len(got) != len(wanted) or not all(a == c and same_vertices(b, d) for (a, b), (c, d) in zip(got, wanted)):
        fail("%s holds the line objects %s, LIN_SLU the lines %s" % (where, got, wanted))


def check_plan(path, project, stage):
    """The plan for the enterprise at a stage: its unit, compartments and stand groups, without outlines of the
    units, which the sample's map does not have; the roads from the stage 5 only."""
    check_valid(path)
    root = parsed(path)
    unit = root.find("LHC")
    if root.tag != "DATAISLH" or unit is None or (unit.get("LHC_KOD"), unit.get("LHC_NAZ")) != (str(project.unit),
                                                                                                 project.name):
        fail("%s has the root %s and the unit %s, not %s %s" % (path, root.tag, unit is not None and unit.attrib,
                                                               project.unit, project.name))
    compartments = unit.findall("ODD")
    if [int(odd.get("ODD")) for odd in compartments] != project.compartments:
        fail("%s has the compartments %s, the map %s" % (path, [odd.get("ODD") for odd in compartments],
                                                        project.compartments))
    outlines = [element.tag for element in root.iter() if element.tag in OUTLINES]
    if outlines:
        fail("%s holds %d outlines %s of units that the map has without them" % (path, len(outlines),
                                                                               sorted(set(outlines))))
    groups = sorted((odd.get("ODD"), dil.get("DIL"), por.get("POR"), psk.get("PSK")) for odd in compartments
                    for dil in odd.findall("DIL") for por in dil.findall("POR") for psk in por.findall("PSK"))
    if groups != project.stand_groups:
        fail("%s has %d stand groups, the plan's table %d; missing %s, more %s" % (
            path, len(groups), len(project.stand_groups), sorted(set(project.stand_groups) - set(groups))[:5],
            sorted(set(groups) - set(project.stand_groups))[:5]))
    if unit.find("KZL") is None:
        fail("%s at the stage %d has no block of the enterprise" % (path, stage))
    check_line_objects(unit.findall("KLO"), project, path)
    if stage >= 5:
        check_roads(unit, project, path)
    elif unit.findall("CES") or unit.findall("PRU"):
        fail("%s at the stage %d holds roads, which come at the stage 5" % (path, stage))


def inserted_runs(source, completed):
    """The runs of lines that the completion put between the lines of its source: every line of the source must
    be there, byte for byte and in order. Gives each run with the index of the source's line before it."""
    source_lines, lines = file_lines(source), file_lines(completed)
    runs, at = [], 0
    for line in lines:
        if at < len(source_lines) and line == source_lines[at]:
            at += 1
        elif runs and runs[-1][0] == at - 1:
            runs[-1][1].append(line)
        else:
            runs.append((at - 1, [line]))
    if at < len(source_lines):
        fail("%s lacks the line %d of its source %s: %r" % (completed, at + 1, source, source_lines[at]))
    return runs


def inserted_elements(run, where):
    """The elements of a run of inserted lines, which must be whole elements of their own."""
    text = b"\r\n".join(run).decode("cp1250")
    try:
        return list(ElementTree.fromstring("<run>%s</run>" % text))
    except ElementTree.ParseError as error:
        fail("the lines inserted %s are no whole elements (%s):\n%s" % (where, error, text[:2000]))


def check_completion(source, completed, project):
    """A completion holds its source whole and, before its cartography, the roads and the enterprise's block. The
    sample's map has no outlines of its units, which would go behind their start tags."""
    check_valid(completed)
    runs = inserted_runs(source, completed)
    first_kbo = next(index for index, line in enumerate(file_lines(source)) if line.strip().startswith(b"<KBO"))
    if len(runs) != 1 or runs[0][0] != first_kbo - 1:
        fail("the completion inserted lines behind the lines %s of its source, not right before its cartography, "
             "line %d" % ([after + 1 for after, _ in runs], first_kbo + 1))
    blocks = [element.tag for element in inserted_elements(runs[0][1], "before the cartography")]
    stray = [tag for tag in blocks if tag not in INSERTED]
    if stray or "KZL" not in blocks or "CES" not in blocks:
        fail("before the cartography, the completion inserted %s, not the roads and the enterprise's block" % blocks)
    check_roads(parsed(completed).find("LHC"), project, completed)


def check_lines_inserted(source, completed, project):
    """The lines of LIN_SLU, each a KLO with its vertices, before the first KLO of the source, which stays whole."""
    check_valid(completed)
    runs = inserted_runs(source, completed)
    first_klo = next(index for index, line in enumerate(file_lines(source)) if line.strip().startswith(b"<KLO"))
    if len(runs) != 1 or runs[0][0] != first_klo - 1:
        fail("the lines were inserted behind the lines %s of the source, not right before its first KLO, line %d" % (
            [after + 1 for after, _ in runs], first_klo + 1))
    objects = inserted_elements(runs[0][1], "before the first KLO")
    if {element.tag for element in objects} != {"KLO"}:
        fail("before the first KLO the program inserted %s" % [element.tag for element in objects])
    check_line_objects(objects, project, "what went before the first KLO of " + completed)


def check_block(block, project, district):
    """A block of stand groups: a shapefile that ogr2ogr reads, with the stand groups and bare lands of the plan,
    a feature for each part of one, each with its designation, the group's area and the district."""
    shapefile = os.path.join(block, "PLOCHY.shp")
    read = subprocess.run(["ogr2ogr", "-f", "CSV", "/vsistdout/", shapefile], capture_output=True, text=True,
                          timeout=PATIENCE)
    if read.returncode != 0:
        fail("ogr2ogr does not read the block %s: %s" % (shapefile, read.stderr))
    found = {}
    for feature in csv.DictReader(read.stdout.splitlines()):
        key = tuple(feature[field] for field in ("Oddeleni", "Dilec", "Porost", "Skupina"))
        if feature["LS_Kod"] != str(district) or feature["LHC"] != str(project.unit):
            fail("the block %s has %s in the unit %s and the district %s" % (block, key, feature["LHC"],
                                                                             feature["LS_Kod"]))
        found.setdefault(key, set()).add(float(feature["Plocha"].replace(",", ".")))
    if set(found) != set(project.areas):
        fail("the block %s has %d groups, the plan %d; missing %s, more %s" % (
            block, len(found), len(project.areas), sorted(set(project.areas) - set(found))[:5],
            sorted(set(found) - set(project.areas))[:5]))
    for key, areas in found.items():
        if any(abs(area - project.areas[key]) > 0.00005 for area in areas):
            fail("in the block %s, the group %s has the area %s, in the plan %s" % (block, "/".join(key), areas,
                                                                                   project.areas[key]))


class Planner(SampleProgram):
    """The program with the sample project, driven by the menu Projekt as a user who may not write everywhere."""

    def start(self):
        super().start(before=without_root_rights())

    def entry(self, entry):
        self.screen.choose_script(self.window, 1, "Export dat", entry)

    def answer(self, title, text):
        """The question of that title answered by typing the text into its field."""
        self.screen.type_into(self.screen.wait_for_window("^%s$" % re.escape(title), "asking " + title), text)

    def choose_file(self, title, path, replace=False):
        """The path typed into the file dialog; over a file already there, Ano to the dialog's question whether
        to replace it."""
        chooser = self.screen.choose_file(title, path)
        if replace:
            name = self.screen.xdotool("getwindowname", chooser).strip()
            question = self.screen.first_box("^%s$" % re.escape(name), "asking whether to replace " + path,
                                             other_than=[chooser])
            self.screen.press_closing(question, "alt+a", "the question stays after Ano")

    def told(self, what):
        told = self.screen.boxes("telling the end of " + what)
        self.require_running("after " + what)
        return told

    def plan(self, stage, path):
        self.entry(PLAN)
        self.answer("Plán pro KŽL", str(stage))
        self.choose_file("Plán pro KŽL", path)
        told = self.told("the plan for the enterprise at the stage %d" % stage)
        # From the stage 2 the unit's code is the enterprise's, which the program's code book lacks for the
        # sample's unit: the file keeps the state administration's, and says so.
        if told != [UNKNOWN_CODE] * (stage >= 2) + ["Plán byl zapsán do souboru " + path]:
            fail("the plan for the enterprise at the stage %d tells %r" % (stage, told))

    def complete(self, source, output, replace=False):
        """Doplnit KŽL do souboru, its first way: gives what the program told."""
        self.entry(COMPLETE)
        self.answer("Doplnit KŽL do souboru", "1")
        self.choose_file("Soubor, který se doplní", source)
        self.choose_file("Výsledný soubor", output, replace)
        return self.told("the completion of %s into %s" % (source, output))

    def insert_lines(self, source, output, replace=False):
        self.entry(LINES)
        self.choose_file("Soubor, do kterého se doplní KLO", source)
        self.choose_file("Výsledný soubor", output, replace)
        return self.told("the lines inserted into %s as %s" % (source, output))

    def no_file(self, path):
        """The name of no file as the source of a completion: the file dialog tells in a box of its own that it
        finds none and stays for another name; Escape then ends the completion, which tells nothing."""
        self.entry(COMPLETE)
        self.answer("Doplnit KŽL do souboru", "1")
        self.screen.refuse_no_file("Soubor, který se doplní", path)
        box = self.screen.next_box()
        if box:
            fail("the completion cancelled at the name of no file tells %r" % said(self.screen.box_text(box)))

    def districts(self, target, district):
        """KŽL po revírech: the panel's target folder and district typed into its fields, and its button PSK
        pressed for the district alone; then "LHC v jednom bloku" checked and PSK pressed again, for the whole
        unit and each of its districts. Gives the files of the target folder after each, once they stay."""
        self.entry(DISTRICTS)
        screen = self.screen
        panel = screen.wait_for_window("^Export pro KŽL$", "of the panel for the enterprise")
        # The fields take the focus in their order: the source folder and its button, the target folder and its
        # button, the district, the unit's number for the enterprise, the check box, then the buttons of the
        # levels REV, ODD, DIL and PSK.
        screen.press(panel, "Tab", "Tab")
        screen.fill(panel, target, replace_all=True)
        screen.press(panel, "Tab", "Tab")
        screen.fill(panel, str(district), replace_all=True)
        screen.press(panel, "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space")
        alone = self.files_stay(target, {}, "the block of the district")
        screen.press(panel, "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "space")
        screen.press(panel, "Tab", "Tab", "Tab", "Tab", "space")
        whole = self.files_stay(target, alone, "the blocks of the whole unit")
        box = screen.next_box()
        if box:
            fail("the panel tells %r" % said(screen.box_text(box)))
        return alone, whole

    def waters_and_roads(self, source, uncheck=False):
        """KŽL po revírech once more, after `districts`: the source folder typed into its field (with `uncheck`,
        "LHC v jednom bloku" unchecked) and the button VOD+KOM pressed, which writes the unit's block VODKOM.BLK of
        LIN_SLU and then a block for each district folder of the source with a DET.BLK. Gives the boxes told, and
        the ink of the panel's status line once it stays, as `status_ink` measures it."""
        screen = self.screen
        panel = screen.wait_for_window("^Export pro KŽL$", "of the panel for the enterprise")
        # The source's field is the first row of the panel, in the middle of its width.
        left, top, width, _ = screen.geometry(panel)
        screen.click(left + width // 2, top + 22)
        screen.fill(panel, source, replace_all=True)
        # On over the source's button, the target's field and button, the district and the unit's number to the
        # check box; then over the eight levels of a district, "Vše v revíru", "Načti revír", ZRO and "Úplně
        # všechno" to VOD+KOM.
        screen.press(panel, *["Tab"] * 6, *(["space"] if uncheck else []), *["Tab"] * 13, "space")
        told = []
        box = screen.next_box()
        while box:
            told.append(said(screen.box_text(box)))
            screen.press_closing(box, "Return", "the box stays after its answer")
            box = screen.next_box()
        screen.at_rest()
        return told, status_ink(screen, panel)

    def files_stay(self, folder, unlike, what):
        """The files in the folder by their sizes, once they differ from those given and stay so for a while."""
        def files():
            # A file that the program moves or takes away between the listing and its size is in flight: it is
            # left out, and the files differ from the last look until the writes are done.
            sizes = {}
            for root, _, names in os.walk(folder):
                for name in names:
                    try:
                        sizes[os.path.relpath(os.path.join(root, name), folder)] = os.path.getsize(
                            os.path.join(root, name))
                    except FileNotFoundError:
                        pass
            return sizes
        last, since = None, time.monotonic()
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            now = files()
            if now != last:
                last, since = now, time.monotonic()
            elif now != unlike and time.monotonic() - since >= 1:
                return now
            time.sleep(0.1)
        fail("the panel does not write %s into %s: it holds %s" % (what, folder, sorted(last or {})))

    def require_menu(self):
        """The program is still at the planner's service: its menu opens, and its dialog comes."""
        self.entry(PLAN)
        question = self.screen.wait_for_window("^Plán pro KŽL$", "asking the stage at the end")
        self.screen.press_closing(question, "Escape", "the question stays at Escape")
        self.require_running("at the end")


def status_ink(screen, panel):
    """The columns of the panel's status line, its bottom strip, that its text darkens, once the line stays: some
    fifty for "Hotovo", many more for the names of blocks. The size grip at the right end is left out."""
    left, top, width, height = screen.geometry(panel)
    strip = (left, top + height - 24, width * 3 // 4, 20)
    screen.settled(*strip, "the panel's status line keeps changing")
    pixel = screen.shot(*strip)
    return sum(1 for x in range(strip[0], strip[0] + strip[2])
               if any(sum(pixel(x, y)) < 300 for y in range(strip[1], strip[1] + strip[3])))


def told_failure(told, what):
    print("%s, the program tells %r" % (what, told))
    if not told:
        fail("%s, the program tells nothing" % what)
    if any(WRITTEN in text or "byl zapsán" in text for text in told):
        fail("%s, the program tells %r" % (what, told))


def main():
    folder = tempfile.mkdtemp(prefix="kib-enterprise-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    planner = None
    out = os.path.join(folder, "out")
    if KEEP:
        at_failure(lambda: shutil.copytree(out, os.path.join(KEEP, "out"), dirs_exist_ok=True))
    try:
        planner = Planner(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        program = planner.program
        drawn = run_start_script(program, LINE_PLANTER, SOURCE_FOLDER, planner.environment)
        if drawn.returncode != 0 or drawn.stderr.count("LINE ") != 3:
            fail("the program does not draw the lines into the sample project: %s" % drawn.stderr[-2000:])
        project = Project(program)
        refusing = os.path.join(folder, "refusing")
        for made in (out, refusing):
            os.makedirs(made)
        os.chmod(refusing, 0o555)
        kzl_schema = open(os.path.join(program, "Schema/KZL.dtd"), "rb").read()

        def written(name, content):
            """A file of the test's own, with the enterprise's DTD beside it."""
            path = os.path.join(out, name + ".xml")
            open(path, "wb").write(content)
            open(os.path.join(out, name + ".dtd"), "wb").write(kzl_schema)
            return path
        source = written("zdroj", source_file(project.unit, "zdroj"))
        whole = open(source, "rb").read()
        own = written("vlastni", source_file(project.unit, "vlastni"))
        half = written("pulka", whole[:len(whole) // 2])
        other = written("jiny", b"0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n")
        stray = written("cizi", source_file(project.unit, "cizi", compartment="99"))
        kept = {path: open(path, "rb").read() for path in (source, own, half, other, stray)}

        planner.start()
        for stage in (0, 5):
            plan = os.path.join(out, "plan%d.xml" % stage)
            planner.plan(stage, plan)
            check_plan(plan, project, stage)

        completed = os.path.join(out, "doplneny.xml")
        told = planner.complete(source, completed)
        if told != [LEFT_OUT % project.unit, WRITTEN + completed]:
            fail("the completion of %s tells %r" % (source, told))
        check_completion(source, completed, project)
        told = planner.complete(own, own, replace=True)
        if told != [LEFT_OUT % project.unit, WRITTEN + own]:
            fail("the completion of %s over itself tells %r" % (own, told))
        before = os.path.join(out, "vlastni.puvodni")
        open(before, "wb").write(kept[own])
        check_completion(before, own, project)

        # The same file as Notepad saves it as "Unicode", in UTF-16, is completed too, and both are given their lines,
        # each copy holding the text of its source, valid against its DTD.
        unicode = written("unicode", source_file(project.unit, "unicode").decode("cp1250").encode("utf-16"))
        completed = os.path.join(out, "doplneny_unicode.xml")
        told = planner.complete(unicode, completed)
        if told != [LEFT_OUT % project.unit, WRITTEN + completed]:
            fail("the completion of %s, in UTF-16, tells %r" % (unicode, told))
        check_completion(unicode, completed, project)
        check_letters(completed)
        for lined, name in ((source, "linie.xml"), (unicode, "linie_unicode.xml")):
            with_lines = os.path.join(out, name)
            told = planner.insert_lines(lined, with_lines)
            if told != ["Plán byl zapsán do souboru " + with_lines]:
                fail("the lines inserted into %s tell %r" % (lined, told))
            check_lines_inserted(lined, with_lines, project)
            check_letters(with_lines)

        # What cannot be completed is told, and leaves what stood.
        for bad, what in ((half, "a source cut in half"), (other, "a source of another format")):
            result = os.path.join(out, "z_" + os.path.basename(bad))
            told_failure(planner.complete(bad, result), "at the completion of " + what)
            if os.path.exists(result):
                fail("the completion of %s left the file %s" % (what, result))
            told_failure(planner.complete(bad, bad, replace=True), "at the completion of %s over itself" % what)
            told_failure(planner.insert_lines(bad, result), "at the lines inserted into " + what)
            if os.path.exists(result):
                fail("the lines inserted into %s left the file %s" % (what, result))
        told = planner.complete(stray, stray, replace=True)
        told_failure(told, "at the completion over itself of a source whose compartment the map lacks")
        if not any("Oddelení 99 v modelu není" in text for text in told):
            fail("the completion of a source whose compartment the map lacks tells %r" % told)
        planner.no_file(os.path.join(out, "neni.xml"))
        told_failure(planner.complete(source, os.path.join(refusing, "doplneny.xml")),
                     "when the output folder refuses the completion")
        told_failure(planner.insert_lines(source, os.path.join(refusing, "linie.xml")),
                     "when the output folder refuses the lines")
        if os.listdir(refusing):
            fail("the refused writes left %s in the folder" % os.listdir(refusing))
        changed = [os.path.basename(path) for path, content in kept.items()
                   if path != own and open(path, "rb").read() != content]
        if changed:
            fail("the completions that failed changed their sources %s" % changed)

        gis = os.path.join(out, "GIS")
        alone, whole = planner.districts(gis, 1)
        district_block = "01/01PSK.BLK/PLOCHY.shp"
        if district_block not in alone or any(name.startswith("PSK.BLK") for name in alone):
            fail("for the district alone, the panel wrote %s" % sorted(alone))
        check_block(os.path.join(gis, "01/01PSK.BLK"), project, 1)
        if "PSK.BLK/PLOCHY.shp" not in whole:
            fail("for the whole unit, the panel wrote %s" % sorted(whole))
        # The sample's unit has one district, which holds all of it.
        for block in ("PSK.BLK", "01/01PSK.BLK"):
            check_block(os.path.join(gis, block), project, 1)
        # VOD+KOM says "Hotovo" only when each of its blocks is written: a file of the planner's own where the
        # unit's block would go is told, left alone, and the status line names the block instead.
        source = os.path.join(out, "LHP", "01")
        os.makedirs(source)
        in_the_way = os.path.join(gis, "VODKOM.BLK")
        with open(in_the_way, "w") as file:
            file.write("the planner's own")
        told, refused_ink = planner.waters_and_roads(source, uncheck=True)
        if len(told) != 1 or "není složka, ale soubor; nic se nezapsalo." not in told[0]:
            fail("VOD+KOM over a file of the block's name tells %r" % told)
        if open(in_the_way).read() != "the planner's own":
            fail("VOD+KOM wrote over the file of the block's name")
        os.remove(in_the_way)
        told, done_ink = planner.waters_and_roads(source)
        if told or not os.path.exists(os.path.join(in_the_way, "LINIE.shp")):
            fail("VOD+KOM tells %r and writes %s" % (told, sorted(os.listdir(gis))))
        print("the status line of VOD+KOM holds %d columns of text after the refused block, %d after Hotovo"
              % (refused_ink, done_ink))
        if not done_ink or refused_ink < 3 * done_ink:
            fail("after the refused block the panel's status line is as short as Hotovo: %d columns against %d"
                 % (refused_ink, done_ink))
        planner.require_running("after the panel")
        planner.require_menu()
    finally:
        if planner:
            planner.stop()
        screen.close()
        shutil.rmtree(folder, ignore_errors=True)
    print("the plan for the enterprise went out at two stages, a file written elsewhere was completed into a new file "
          "and over itself keeping every line of it, the lines went into it before its cartography and the panel "
          "wrote the blocks of a district and of the unit, and said Hotovo only when VOD+KOM had written its block; "
          "each file held the project's units, groups and lines and was valid against its DTD; what could not be "
          "completed was told and left the files as they were")


main()
