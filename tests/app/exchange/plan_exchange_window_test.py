#!/usr/bin/env python3
"""The plan and its map carried out of the running program and back in by its menus, as a planner does it: the
sample project in a window of a real X server, "Export dat" of the menu Projekt and its entries for the plan's
exchange file and for a layer as a shapefile, then "Nový projekt" of the menu Soubor and "Import dat" of that
exchange file into the new, empty project, saved from the menu Soubor.

The sample's plan first gets a stand text as the world writes one: line breaks, a tab, the characters of XML's
markup, letters beyond Windows-1250 and a control character, at some 2,000 characters. The written files are judged
without the program: the exchange file is well-formed and valid against the schema written beside it and the one
that the program ships (xmllint), and Python's XML reader finds the stand's text in it as it was, but for the
control character, which XML cannot hold. A plan exported into a file whose name holds quotes
('Plán "Jedle".xml'), or a blank and Czech letters ("Plán Žďár.xml"), names the schema beside it as an address, and
is valid against it. A planner's script that
sets the versions of the file's header to texts that would end its instruction and its comment ("?>", "-->")
still gives a file that xmllint takes, whose instruction and comment Python's XML reader finds whole. The shapefiles of ARE_DET and LIN_DET are read
by ogrinfo and ogr2ogr without a warning, as layers of their names with the fields and types of their elements:
that of ARE_DET holds a polygon for each stand group and bare land of the plan with its designation and area,
spanning the extent of its outline in the saved data file; that of LIN_DET a line for each border, with its
vertices and kind. The empty LIN_SLU must be told empty, and not said to be in a file. The forest data of the
project that took the import must then be those of the sample project, row for row and value for value.

A write that cannot happen must be told as a failure and leave what stood: the exchange file and the shapefile
into a folder that refuses writing and, where the test may mount a small file system of its own (as root, in a
mount namespace that ends with it), over good files on a disk that has no room for their new copies; the layer
over its good files when its last shape, which is written as the files are closed, finds no room (a limit on the
size of files); and the exchange file over a file already there, whose question "replace?" must do what each answer says, and
over one whose schema beside it is read-only, which must be refused and keep both. An exchange file
cut in half, and one that holds a compartment twice, must be refused when imported into the sample project, whose
files must stay as they were, byte for byte. One that holds compartment 0 must be refused also where a planner's
script, run by Ctrl+X, reads it into the project's map alone, and the map must not gain compartment 0.

A copy of the exchange file edited as another program's exporter pads its fixed-width fields, or as a planner edits
it by hand, is imported into the project that took the first import: a number of bare land with a blank after it
must come in as that number, and one with a blank inside ("1 01") must be told, not be taken as 0 without a word;
so must an area and a relative site class that are no numbers ("0,5x", "2,5x"), and a plot of the field
inventory whose position lies off the map. A stand group without a designation is "vv" in the plan's tables and
on the map. The import writes the code books of the decree tables back whole: a management set and a forest manager
that another program keeps there with a column of its own must keep that column's values.

Usage: plan_exchange_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the written files and the screen of a failure in FOLDER."""
import csv
import datetime
import math
import os
import re
import resource
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import urllib.parse
from xml.etree import ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from drawing_cadastre_window_test import VFK, make_cadastre  # noqa: E402
from model_file import ModelFile  # noqa: E402
from program_window import (  # noqa: E402
    PATIENCE, Screen, changed_files, command_line, digest, fail, fill_disk, in_mounts_of_its_own, project_files,
    run_from_menu, said, sample_program, save_protocol, without_root_rights, xml_errors)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
# The entries of the dialogs "Export dat" and "Import dat", in the order of their scripts' names; those of
# "Export dat" with the titles of their file dialogs.
PLAN = (0, "Export plánu")
LAYER = (2, "Vrstva do shapefilu")
IMPORT_PLAN = 0
# The columns that tell the rows of a plan table apart, where the table has them: compartment, sub-compartment,
# stand, stand group, storey, species and bare land.
KEYS = ["ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "BZL"]
# What the exchange file carries of a value in another form than the tables, by table and column: the official and
# the map area go out in hundredths of a hectare; a storey's minimum share goes out empty where the storey needs
# none, and comes back as empty where the first import had left 0; a species' selection-forest structure goes out
# as a number, 0 for none. Each gives the form in which both sides are compared.


def hundredths(hectares):
    """As the exchange file writes an area: a hundredth of a hectare, ties to even, of the area times 100."""
    return round(hectares * 100) / 100


FORMS = {("ps", "PSK_V"): hundredths, ("ps", "PSK_P0"): hundredths,
         ("bezlesi", "BZL_V"): hundredths, ("bezlesi", "BZL_P0"): hundredths,
         ("etaz", "MZD"): lambda value: None if value in (0, -1) else value,
         ("drevina", "VYB_STR"): lambda value: "0" if value in ("", None) else value,
         # A control character, which XML holds in no form, is left out of the file, and the protocol says so.
         ("porost", "POR_TEXT"): lambda value: value.replace("\x01", "") if value else value}
# A stand's text as the world writes it: line breaks and a tab, the characters of XML's markup, letters beyond
# Windows-1250 (a combining accent among them) and a control character, at a length of some 2,000 characters.
STAND_TEXT = ("první řádek\r\ndruhý řádek\tza tabulátorem & <b> ]]> \"'\x01 ő ø € ł ŋ 🌲 e\u0301 " +
              "dlouhý popis " * 150)
# The tables that a table set keeps for itself.
OWN_TABLES = {"id"}


class Program:
    """The program in the screen's windows, on one project of the program folder."""

    def __init__(self, screen, program, project, environment, log, file_size_limit=None):
        """With `file_size_limit` no file of the program may grow beyond that size: a write beyond it fails as on
        a full disk, wherever the file lies."""
        self.screen, self.log = screen, log

        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
        with open(log, "a") as output:
            self.process = subprocess.Popen([*without_root_rights(), os.path.join(program, "KIB"),
                                             os.path.join(program, "Projekty", project + ".ZPR")],
                                            env=environment, cwd=program, stdout=output, stderr=output,
                                            preexec_fn=limited if file_size_limit else None)
        self.window = screen.wait_for_window(r" - %s$" % project, "of the project " + project)
        screen.progress_ended()

    def require_running(self, when):
        if self.process.poll() is not None:
            fail("the program ended %s, with status %d" % (when, self.process.returncode))

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def choose(self, menu_entry, dialog, entry):
        self.screen.choose_script(self.window, menu_entry, dialog, entry)

    def choose_file(self, title, path):
        return self.screen.choose_file(title, path)

    def boxes(self, what):
        return self.screen.boxes(what)

    def next_box(self):
        return self.screen.next_box()

    def save(self):
        """Soubor and its entry Uložit Projekt by their keys."""
        self.screen.press(self.window, "alt+s", "u")


def export(kib, kind, path, what, replace=None):
    """An export by the menu into the file of that path; over a file already there, with the answer `replace`
    ("Ano" or "Ne") to the file dialog's question whether to replace it. Gives what the program then told, and
    after Ne, when the dialog stays for another name, cancels it."""
    entry, title = kind
    kib.screen.choose_script(kib.window, 1, "Export dat", entry)
    chooser = kib.screen.choose_file(title, path)
    if replace:
        # The question has the title of the dialog that asks it.
        name = kib.screen.xdotool("getwindowname", chooser).strip()
        question = kib.screen.first_box("^%s$" % re.escape(name), "asking whether to replace " + path,
                                        other_than=[chooser])
        kib.screen.press_closing(question, "alt+" + replace[0].lower(), "the question stays after " + replace)
    if replace == "Ne":
        if chooser not in kib.screen.windows("."):
            fail("after Ne to replacing the file, the file dialog does not stay for another name")
        kib.screen.press_closing(chooser, "Escape", "the file dialog stays at Escape")
        box = kib.screen.next_box()
        return [said(kib.screen.box_text(box))] if box else []
    told = kib.screen.boxes("telling the end of the export " + what)
    kib.require_running("after the export " + what)
    return told


def new_project(kib, name, changed=True):
    """Soubor, Nový projekt: a project of that name beside the others, without data. The open project counts as
    changed, since "Import dat" marks it so whatever came of it: the question whether to save it is answered Ne;
    one saved (not `changed`) is left unasked. The offer of an import that follows is declined, so that the
    import is chosen from the menu Projekt."""
    screen = kib.screen
    screen.press(kib.window, "alt+s", "n")
    dialog = screen.wait_for_window("^Nový projekt$", "of a new project")
    # The name offered is chosen whole, and the typed one takes its place.
    screen.type_into(dialog, name)
    screen.wait_until(lambda: dialog not in screen.windows("."), "the dialog of a new project stays")
    if changed:
        question = screen.wait_for_window("^Potvrzení$", "asking whether to save the open project")
        screen.press_closing(question, "alt+n", "the question whether to save stays after Ne")
    offer = screen.wait_for_window("^Nový projekt$", "offering an import into the new project")
    screen.press_closing(offer, "alt+n", "the offer of an import stays after Ne")
    screen.wait_until(lambda: kib.window in screen.windows(r" - %s$" % name), "the new project %s is not open" % name)


def plan_rows(path):
    """The rows of each table of the plan by their keys (with a running number where keys repeat), each as its
    values by column, without the row numbers and links that a table set gives its rows itself."""
    connection = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        tables = {}
        for (table,) in connection.execute("select name from sqlite_master where type = 'table'"):
            if table in OWN_TABLES:
                continue
            cursor = connection.execute('select * from "%s"' % table)
            names = [column[0] for column in cursor.description]
            rows = tables[table] = {}
            repeats = {}
            for row in cursor:
                values = dict(zip(names, row))
                key = tuple(values[name] for name in KEYS if name in values)
                repeats[key] = number = repeats.get(key, -1) + 1
                rows[(key, number)] = {name: FORMS.get((table, name), lambda value: value)(value)
                                       for name, value in values.items() if name.upper() not in ("ID", "VAZBA")}
        return tables
    finally:
        connection.close()


def plan_differences(sample, imported):
    """What the imported plan lacks, has more of or holds otherwise than the sample's, as lines."""
    lines = []
    for table in sorted(set(sample) | set(imported)):
        if table not in imported or table not in sample:
            lines.append("the table %s is %s" % (table, "missing" if table in sample else "new"))
            continue
        ours, theirs = sample[table], imported[table]
        for key in sorted(set(ours) | set(theirs), key=repr):
            if key not in theirs or key not in ours:
                lines.append("%s %s is %s" % (table, key[0], "missing" if key in ours else "new"))
                continue
            for column in ours[key]:
                if ours[key][column] != theirs[key].get(column):
                    lines.append("%s %s: %s is %r, not %r" % (table, key[0], column, theirs[key].get(column),
                                                             ours[key][column]))
    return lines


def check_exchange_file(path, shipped_schema):
    """Valid against the schema that the file names, written beside it, and against the one the program ships."""
    for schema, given in (("written beside it", None), ("that the program ships", shipped_schema)):
        if errors := xml_errors(path, given):
            fail("the exported plan is not valid against the schema %s:\n%s" % (schema, errors))


def check_shapefile(path, plan):
    """The layer of stand groups and bare land: a feature for each, with the designation and area of the plan."""
    read = subprocess.run(["ogr2ogr", "-f", "CSV", "/vsistdout/", path], capture_output=True, text=True,
                          timeout=PATIENCE)
    if read.returncode != 0:
        fail("ogr2ogr does not read the exported layer: " + read.stderr)
    features = list(csv.DictReader(read.stdout.splitlines()))
    connection = sqlite3.connect("file:%s?mode=ro" % plan, uri=True)
    try:
        unit = str(connection.execute("select LHC_KOD from lhc").fetchone()[0])
        wanted = {}
        for table, code, area in (("ps", "PSK", "PSK_V"), ("bezlesi", "BZL", "BZL_V")):
            for odd, dil, por, designation, hectares in connection.execute(
                    'select ODD, DIL, POR, %s, %s from %s' % (code, area, table)):
                wanted[(unit, str(odd), dil, por, re.sub(r"\s+", "", str(designation)))] = hectares
    finally:
        connection.close()
    found = {}
    for feature in features:
        key = tuple(feature[field] for field in ("LHC", "ODD", "DIL", "POR", "PSK"))
        found[key] = float(feature["PLOCHA"])
    if len(features) != len(wanted) or set(found) != set(wanted):
        fail("the layer's shapefile has %d features, the plan %d groups and bare lands; missing %s, more %s" % (
            len(features), len(wanted), sorted(set(wanted) - set(found))[:5], sorted(set(found) - set(wanted))[:5]))
    for key, hectares in wanted.items():
        if abs(found[key] - hectares) > 0.00005:
            fail("in the layer's shapefile, %s has the area %s, in the plan %s" % ("/".join(key), found[key], hectares))


def shapefile_features(path, geometry, fields):
    """The features of a shapefile as ogr2ogr reads it, with their vertices as X, Y pairs under "points"; the test
    fails unless ogrinfo reads it without a warning as a layer of the file's name, of that geometry and with those
    fields and types."""
    told = subprocess.run(["ogrinfo", "-so", "-al", path], capture_output=True, text=True, timeout=PATIENCE)
    name = os.path.splitext(os.path.basename(path))[0]
    found = dict(re.findall(r"^(\w+): (\w+) \(", told.stdout, re.M))
    if told.returncode != 0 or told.stderr.strip() or "Layer name: %s\n" % name not in told.stdout or \
            "Geometry: %s\n" % geometry not in told.stdout or found != fields:
        fail("ogrinfo reads the shapefile %s as:\n%s%s\nnot as a layer %s of %s with the fields %s" % (
            path, told.stdout, told.stderr, name, geometry, fields))
    read = subprocess.run(["ogr2ogr", "-f", "CSV", "-lco", "GEOMETRY=AS_WKT", "/vsistdout/", path],
                          capture_output=True, text=True, timeout=PATIENCE)
    if read.returncode != 0 or read.stderr.strip():
        fail("ogr2ogr does not read the shapefile %s cleanly: %s" % (path, read.stderr))
    features = list(csv.DictReader(read.stdout.splitlines()))
    for feature in features:
        feature["points"] = [(float(x), float(y)) for x, y in re.findall(r"(-?[\d.]+) (-?[\d.]+)", feature["WKT"])]
    return features


def check_borders(path, model):
    """The shapefile of LIN_DET: a line for each border, in the layer's order, with its vertices and its kind."""
    borders = model.line_elements("LIN_DET")
    features = shapefile_features(path, "Line String", {"DRUH": "Integer64", "BARVA": "Integer64",
                                                         "ZNACKA": "Integer64"})
    if len(features) != len(borders):
        fail("the shapefile of LIN_DET has %d lines, the layer %d borders" % (len(features), len(borders)))
    for number, (feature, (values, vertices)) in enumerate(zip(features, borders), 1):
        if len(feature["points"]) != len(vertices) or \
                any(math.dist(a, b) > 0.0005 for a, b in zip(feature["points"], vertices)):
            fail("the shapefile's line %d runs through %s, the border through %s" % (number, feature["points"][:4],
                                                                                    vertices[:4]))
        if int(feature["DRUH"]) != values.get("Druh", 0):
            fail("the shapefile's line %d is of the kind %s, the border of %s" % (number, feature["DRUH"],
                                                                                 values.get("Druh", 0)))


def check_group_outlines(path, model):
    """The shapefile of ARE_DET: each polygon, in the layer's order, spans the extent of its element's outline."""
    [layer] = model.named("ARE_DET")
    shapes = [model.elements[model.elements[number][2][0]][1] for number in model.elements[layer][2]]
    features = shapefile_features(path, "Polygon", {
        "LHC": "Integer64", "ODD": "Integer64", "DIL": "String", "POR": "String", "PSK": "String", "PLOCHA": "Real",
        "BARVA": "Integer64", "ZNACKA": "Integer64"})
    if len(features) != len(shapes):
        fail("the shapefile of ARE_DET has %d polygons, the layer %d areas" % (len(features), len(shapes)))
    for number, (feature, shape) in enumerate(zip(features, shapes), 1):
        xs, ys = [x for x, _ in feature["points"]], [y for _, y in feature["points"]]
        extent = (min(xs), min(ys), max(xs), max(ys))
        wanted = (shape["MinX"], shape["MinY"], shape["MinX"] + shape["Width"], shape["MinY"] + shape["Height"])
        if any(abs(a - b) > 0.0005 for a, b in zip(extent, wanted)):
            fail("the shapefile's polygon %d spans %s, its area %s" % (number, extent, wanted))


# A campaign of the field inventory as programs that write date-times give its dates: the midnight of each day
# with the zone's offset, in summer and in winter time. Each is the day that it names, not the day before in UTC.
# Its plot's position is written in the map's negative numbers, which would put it a thousand kilometres off.
CAMPAIGN = ('<IK KAMPAN="2026" KAMPAN_OD="2026-04-01T00:00:00+02:00" KAMPAN_DO="2026-11-02T00:30:00+01:00">'
            '<VS STRATUM="1"><IP LOKALITA="7" GGEOM="-1100000.5$-700000.25"/></VS></IK>')
CAMPAIGN_DAYS = {"KAMPAN_OD": datetime.date(2026, 4, 1), "KAMPAN_DO": datetime.date(2026, 11, 2)}


def padded_plan(plan, path):
    """A copy of the exchange file in which the first bare land's number has a blank after it and the second's a
    blank inside, the first bare land's area and the first relative site class of a species are no numbers ("0,5x",
    "2,5x"), the first stand group has no designation, and an inventory campaign follows the compartments.
    Gives the two numbers, and the compartment, sub-compartment, stand and designation of that group."""
    text = open(plan, "rb").read().decode("cp1250")
    found = re.findall(r'<BZL BZL="(\d+)"', text)
    if len(found) < 2:
        fail("the exported plan holds %d bare lands, not the two that the padded copy needs" % len(found))
    edited = iter(['%s ' % found[0], '1 01'])
    text = re.sub(r'(?<=<BZL BZL=")\d+(?=")', lambda _: next(edited), text, count=2)
    text, areas = re.subn(r'(<BZL BZL="[^"]*"[^>]*? BZL_P=")[^"]*(?=")', r"\g<1>0,5x", text, count=1)
    text, classes = re.subn(r'(<DRV [^>]*?BON_R=")[^"]*(?=")', r"\g<1>2,5x", text, count=1)
    group = re.search(r'<PSK PSK="([^"]+)"', text)
    if not areas or not classes or not group:
        fail("the exported plan holds no area of bare land, no relative site class or no stand group for the "
             "edited copy")
    place = [re.findall(r'<%s %s="([^"]*)"' % (level, level), text[:group.start()])[-1]
             for level in ("ODD", "DIL", "POR")]
    text = text[:group.start(1)] + text[group.end(1):]
    last = text.rindex("</ODD>") + len("</ODD>")
    text = text[:last] + "\r\n" + CAMPAIGN + text[last:]
    open(path, "wb").write(text.encode("cp1250"))
    return found[0], found[1], tuple(place) + (group.group(1),)


def unnamed(tables, place):
    """The rows of a plan as they are after the stand group at that place (compartment, sub-compartment, stand
    and designation) has lost its designation: the group and all below it are "vv"."""
    def at(values):
        return all(str(values.get(column) or "").strip() == wanted for column, wanted in zip(KEYS, place))
    result = {}
    for table, rows in tables.items():
        result[table] = {}
        for (key, number), values in rows.items():
            if "PSK" in values and at(values):
                values = dict(values, PSK="vv")
                key = tuple(values[name] for name in KEYS if name in values)
            result[table][(key, number)] = values
    return result


def import_padded(kib, program, plan, sample_plan):
    """Import dat of the padded copy into the open project that took the first import, whose plan it replaces, then
    saved: the padded number is read, the one with a blank inside, the area that is no number and the inventory's
    plot whose position lies off the map are told, the
    group without a designation is "vv" in the tables and on the map, and every other row is the sample's."""
    screen = kib.screen
    padded = os.path.join(os.path.dirname(plan), "padded.xml")
    first, second, place = padded_plan(plan, padded)
    data_file = os.path.join(program, "Projekty/Prazdny.zrn")
    saved = os.path.getmtime(data_file)
    kib.choose(0, "Import dat", IMPORT_PLAN)
    kib.choose_file("Import plánu", padded)
    question = screen.first_box("^Potvrzení$", "asking whether the import may replace the plan")
    screen.press_closing(question, "Return", "the question stays after Ano")
    told = kib.boxes("telling the number and the area of bare land and the site class that cannot be read, and "
                     "the plot off the map")
    if len(told) != 4 or not any('"BZL_P"' in text and 'nejde načíst hodnota "0,5x"' in text for text in told) \
            or not any('"BON_R"' in text and 'nejde načíst hodnota "2,5x"' in text for text in told) \
            or not any('nejde načíst hodnota "1 01"' in text for text in told) \
            or not any('Poloha "GGEOM" prvku jménem "7" není místem na mapě' in text for text in told):
        fail("the import of numbers padded with blanks, of an area that is no number and of a plot off the map "
             "tells %r" % told)
    screen.wait_while_working(lambda: not screen.windows("^Import plánu"),
                              "the import of the padded file does not end", "the import's dialog closed")
    screen.progress_ended("the import of the padded file does not end")
    kib.require_running("after the import of numbers padded with blanks")
    kib.save()
    screen.wait_until(lambda: os.path.getmtime(data_file) != saved, "the project is not saved after the import")
    # The bare land whose number was told keeps the other values of its row, under the number 0; the one whose
    # area was told has none.
    differences = plan_differences(unnamed(plan_rows(sample_plan), place),
                                   plan_rows(os.path.join(program, "Projekty/Prazdny_DATAEX/LHP/LHP.s3db")))
    wanted = [r"bezlesi \((.*), %s\): BZL_P is 0(\.0)?, not .*" % first, r"bezlesi \((.*), 0\) is new",
              r"bezlesi \((.*), %s\) is missing" % second]
    found = [[match for match in (re.fullmatch(pattern, line) for line in differences) if match]
             for pattern in wanted]
    if len(differences) != 3 or any(len(matches) != 1 for matches in found) or \
            found[1][0].group(1) != found[2][0].group(1):
        fail("after the import of %r and %r as numbers of bare land, of \"0,5x\" as an area and of a group without "
             "a designation, the plan differs from the sample's in:\n%s" % (
                 first + " ", "1 01", "\n".join(differences[:20])))
    model = ModelFile(data_file)
    [layer] = model.named("ARE_DET")
    names = [model.elements[number][1].get("Name") for number in model.elements[layer][2]]
    if "vv" not in names or "Tgis_PorostniSkupina" in names:
        fail("the map of the group without a designation names its groups %s" % sorted(set(map(str, names))))
    campaigns = [values for kind, values, _ in model.elements.values() if kind == "Tpil_IK"]
    if len(campaigns) != 1:
        fail("the project holds %d inventory campaigns after the import of one" % len(campaigns))
    days = {name: datetime.date(1899, 12, 30) + datetime.timedelta(days=math.floor(campaigns[0].get(name, 0)))
            for name in CAMPAIGN_DAYS}
    if days != CAMPAIGN_DAYS:
        fail("the campaign %s holds the days %s" % (CAMPAIGN, days))


# A management set and a forest manager of the decree tables, with a column of another program's beside ours.
COLLEAGUES_BOOKS = {"TAB_HS": ("CISLO_HS", "451", "NAZEV_HS"), "OLH": ("Kod", "0", "POPIS")}


def colleagues_books(decree):
    with sqlite3.connect(decree) as connection:
        for table, (key, value, name) in COLLEAGUES_BOOKS.items():
            connection.execute("alter table %s add column CIZI text" % table)
            connection.execute("insert into %s (%s, %s, CIZI) values (?, 'Kolegův', 'od kolegy')" % (table, key, name),
                               (value,))
    connection.close()


def check_colleagues_books(decree):
    """The import writes the code books back whole: the other program's column keeps its values."""
    with sqlite3.connect(decree) as connection:
        for table, (key, value, name) in COLLEAGUES_BOOKS.items():
            rows = connection.execute("select %s, %s, CIZI from %s" % (key, name, table)).fetchall()
            if [(str(row[0]).strip(), row[1], row[2]) for row in rows] != [(value, "Kolegův", "od kolegy")]:
                fail("after the import the decree table %s holds %r, not its row %s with the other program's "
                     "column CIZI \"od kolegy\"" % (table, rows, value))
    connection.close()


def told_failure(told, done, what):
    """The boxes of a write that cannot happen: some, none of them the message of a done write."""
    if not told:
        fail("%s, the program tells nothing" % what)
    if any(done in text for text in told):
        fail("%s, the program tells %r" % (what, told))


def check_stand_text(path):
    """The text of stand 1Aa as a reader of XML finds it in the file."""
    stands = [stand for stand in ElementTree.parse(path).iter("POR") if stand.get("POR") == "a" and
              stand.get("POR_TEXT")]
    expected = FORMS[("porost", "POR_TEXT")](STAND_TEXT)
    if not stands or stands[0].get("POR_TEXT") != expected:
        fail("the exchange file holds the stand's text as %r, not %r" % (
            stands[0].get("POR_TEXT")[:120] if stands else None, expected[:120]))


def check_header_versions(kib, program, path):
    """The export by the menu, with the program's own writing script told to set the versions of the header's
    instruction and comment to texts that would end them, and then to a letter that the file's code page lacks;
    the script is put back after."""
    script = os.path.join(program, "kib/Plan/Write.ryn")
    shipped = open(script, "rb").read()
    told = b"writer.FileName = planFile\r\n" if b"\r\n" in shipped else b"writer.FileName = planFile\n"
    end = told[len(b"writer.FileName = planFile"):]
    versions = (b"writer.ISLH_version = '2.0 ?> <LHC/> <?x'" + end + b"writer.xmlVersion = '1 --> <LHC/> <!--'" + end)
    open(script, "wb").write(shipped.replace(told, told + versions, 1))
    try:
        said_then = export(kib, PLAN, path, "with versions that would end the header's markup")
    finally:
        open(script, "wb").write(shipped)
    if said_then != ["Plán byl zapsán do souboru " + path]:
        fail("the export with versions that would end the header's markup tells %r" % said_then)
    if errors := xml_errors(path):
        fail("the plan's file whose header versions would end its markup is not valid:\n" + errors)
    found = {}

    class Header(ElementTree.TreeBuilder):
        def pi(self, target, text=None):
            found["pi"] = "%s %s" % (target, text)

        def comment(self, text):
            found["comment"] = text

    parser = ElementTree.XMLParser(target=Header())
    parser.feed(open(path, "rb").read())
    parser.close()
    expected = {"pi": "ISLH 2.0 ? > <LHC/> <?x LHP $ ", "comment": " KIB xml ver.1 - -> <LHC/> <!- - "}
    if found != expected:
        fail("the header of the plan's file reads %r, not %r" % (found, expected))
    # A version with a letter that the file's Windows-1250 lacks, which neither markup could hold but as a
    # reference that no reader decodes: the export is refused, and the file of the last one stays.
    written = open(path, "rb").read()
    open(script, "wb").write(shipped.replace(told, told + "writer.xmlVersion = '2.0 Ж'".encode() + end, 1))
    try:
        said_then = export(kib, PLAN, path, "with a version that Windows-1250 cannot hold", replace="Ano")
    finally:
        open(script, "wb").write(shipped)
    if not any("nelze zapsat do hlavičky souboru" in text for text in said_then):
        fail("the export with a version that Windows-1250 cannot hold tells %r" % said_then)
    if open(path, "rb").read() != written:
        fail("the export with a version that Windows-1250 cannot hold changed the file of the last export")


def main():
    own_mounts = in_mounts_of_its_own()
    folder = tempfile.mkdtemp(prefix="kib-exchange-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    programs = []
    try:
        program, environment, log = sample_program(screen, PROGRAM_FOLDER, SOURCE_FOLDER, folder)
        sample_plan = os.path.join(program, "Projekty/Ukazka_DATAEX/LHP/LHP.s3db")
        with sqlite3.connect(sample_plan) as connection:
            connection.execute("update porost set POR_TEXT = ? where ODD = 1 and DIL = 'A' and POR = 'a'",
                               (STAND_TEXT,))
        connection.close()
        out, refusing = os.path.join(folder, "out"), os.path.join(folder, "refusing")
        os.makedirs(out)
        os.makedirs(refusing)
        os.chmod(refusing, 0o555)
        taken = os.path.join(out, "taken.xml")
        open(taken, "w").write("a file of the planner's own\n")
        sample_files = project_files(program, "Ukazka")
        plan, layer = os.path.join(out, "plan.xml"), os.path.join(out, "ARE_DET.shp")

        kib = Program(screen, program, "Ukazka", environment, log)
        programs.append(kib)
        told = export(kib, PLAN, plan, "of the plan")
        if told != ["Plán byl zapsán do souboru " + plan] or not os.path.exists(plan):
            fail("the export of the plan tells %r, and the file is %s" % (told, "there" if os.path.exists(plan)
                                                                          else "not there"))
        protocol = open(save_protocol(screen, os.path.join(folder, "protokol.txt")), encoding="cp1250").read()
        left_out = "Hodnota POR_TEXT prvku POR 1Aa měla znaky, které XML nepřipouští (1), a byla zapsána bez nich"
        if left_out not in protocol:
            fail("the protocol of the export does not say %r, but:\n%s" % (left_out, protocol[-1500:]))
        told = export(kib, LAYER, layer, "of ARE_DET")
        if told != ["Vrstva ARE_DET je v souboru " + layer] or not os.path.exists(layer):
            fail("the export of ARE_DET tells %r" % told)
        lines = os.path.join(out, "LIN_DET.shp")
        told = export(kib, LAYER, lines, "of LIN_DET")
        if told != ["Vrstva LIN_DET je v souboru " + lines] or not os.path.exists(lines):
            fail("the export of LIN_DET tells %r" % told)
        # The sample's LIN_SLU is empty: its export tells so, and not that the layer is in the file.
        loops = os.path.join(out, "LIN_SLU.shp")
        told = export(kib, LAYER, loops, "of the empty LIN_SLU")
        if [text.strip() for text in told] != ["Vrstva pro export není definována nebo je prázdná!"] \
                or os.path.exists(loops):
            fail("the export of the empty LIN_SLU tells %r, and the file is %s" % (
                told, "there" if os.path.exists(loops) else "not there"))

        told_failure(export(kib, PLAN, os.path.join(refusing, "plan.xml"), "into a refusing folder"),
                     "byl zapsán", "when the folder refuses the plan")
        told_failure(export(kib, LAYER, os.path.join(refusing, "ARE_DET.shp"), "into a refusing folder"),
                     "je v souboru", "when the folder refuses the layer")
        if os.listdir(refusing):
            fail("the refused exports left %s" % os.listdir(refusing))
        if own_mounts:
            # Over the good files of a first export, on a disk that has no room for their new copies.
            full = fill_disk(folder, [os.path.join(out, name) for name in os.listdir(out)])
            good = {name: digest(os.path.join(full, name)) for name in os.listdir(full)}
            told_failure(export(kib, PLAN, os.path.join(full, "plan.xml"), "onto a full disk", replace="Ano"),
                         "byl zapsán", "when the disk has no room for the plan")
            told_failure(export(kib, LAYER, os.path.join(full, "ARE_DET.shp"), "onto a full disk", replace="Ano"),
                         "je v souboru", "when the disk has no room for the layer")
            changed = changed_files({name: digest(os.path.join(full, name)) for name in os.listdir(full)}, good)
            if changed:
                fail("the exports that found no room changed the files that stood there: %s" % changed)
        else:
            print("the full disk is not tried: the test may not mount a file system of its own here")

        told = export(kib, PLAN, taken, "over a file already there", replace="Ne")
        if told or open(taken).read() != "a file of the planner's own\n":
            fail("after Ne to replacing the file, the program tells %r and the file is %s" % (
                told, "kept" if open(taken).read().startswith("a file") else "replaced"))
        told = export(kib, PLAN, taken, "over a file already there", replace="Ano")
        if told != ["Plán byl zapsán do souboru " + taken] or not open(taken, "rb").read().startswith(b"<?xml"):
            fail("after Ano to replacing the file, the program tells %r" % told)
        # Over an export whose schema a colleague shares read-only: refused, and the export and its schema kept,
        # not a new export beside the old schema.
        schema = os.path.splitext(taken)[0] + ".dtd"
        # Another export than this one would write, so that a new one shows.
        with open(taken, "ab") as earlier:
            earlier.write(b"<!-- an earlier export -->\r\n")
        stood = {path: digest(path) for path in (taken, schema)}
        os.chmod(schema, 0o444)
        try:
            told = export(kib, PLAN, taken, "over a file whose schema is read-only", replace="Ano")
        finally:
            os.chmod(schema, 0o644)
        told_failure(told, "byl zapsán", "over a file whose schema is read-only")
        if not any("taken.dtd" in text for text in told):
            fail("the export over a file whose schema is read-only does not name taken.dtd: %r" % told)
        changed = [path for path, before in stood.items() if digest(path) != before]
        if changed:
            fail("the export over a file whose schema is read-only changed %s" % changed)

        # A file whose name holds quotes, as a Linux folder allows: the file names the schema beside it as an
        # address, so that a reader takes the file and finds its schema.
        quoted = os.path.join(folder, "jinam", 'Plán "Jedle".xml')
        os.makedirs(os.path.dirname(quoted))
        told = export(kib, PLAN, quoted, "into a file whose name holds quotes")
        if told != ["Plán byl zapsán do souboru " + quoted]:
            fail("the export of the plan into a file whose name holds quotes tells %r" % told)
        doctype = re.search(rb'<!DOCTYPE DATAISLH SYSTEM "([^"]*)">', open(quoted, "rb").read())
        if not doctype or urllib.parse.unquote(doctype.group(1).decode("ascii")) != 'Plán "Jedle".dtd':
            fail("the plan's file %s names its schema as %r" % (quoted, doctype.group(1) if doctype else None))
        if errors := xml_errors(quoted):
            fail("the plan's file whose name holds quotes is not valid against the schema beside it:\n" + errors)
        # A name with a blank and Czech letters, as a planner gives it: a reader finds the schema beside it only
        # by its address.
        czech = os.path.join(folder, "jinam", "Plán Žďár.xml")
        told = export(kib, PLAN, czech, "into a file whose name holds a blank and Czech letters")
        if told != ["Plán byl zapsán do souboru " + czech]:
            fail("the export of the plan into a file whose name holds Czech letters tells %r" % told)
        if errors := xml_errors(czech):
            fail("the plan's file whose name holds Czech letters is not valid against the schema beside it:\n" +
                 errors)

        check_header_versions(kib, program, os.path.join(folder, "jinam", "verze.xml"))

        half = os.path.join(out, "half.xml")
        whole = open(plan, "rb").read()
        open(half, "wb").write(whole[:len(whole) // 2])
        kib.choose(0, "Import dat", IMPORT_PLAN)
        kib.choose_file("Import plánu", half)
        question = screen.first_box("^Potvrzení$", "asking whether the import may replace the plan")
        if "nahradí" not in said(screen.box_text(question)):
            fail("the import into the sample project asks no leave to replace its plan")
        # Ano is its first button, and the default.
        screen.press_closing(question, "Return", "the question stays after Ano")
        told = kib.boxes("telling that the exchange file cut in half is damaged")
        if len(told) != 1 or "je poškozen a nebyl načten" not in told[0]:
            fail("the import of the exchange file cut in half tells %r" % told)
        kib.require_running("after the import of the damaged file")
        # The plan finds a compartment by its number alone, so one that the file holds twice is refused whole.
        twice = os.path.join(out, "twice.xml")
        text = whole.decode("cp1250")
        first = re.search(r'<ODD ODD="(\d+)".*?</ODD>', text, re.S)
        last = text.rindex("</ODD>") + len("</ODD>")
        open(twice, "wb").write((text[:last] + "\r\n" + first.group(0) + text[last:]).encode("cp1250"))
        def refused_import(path, what, words):
            """The import of the file over the plan, allowed, tells one box with the words and leaves the plan."""
            kib.choose(0, "Import dat", IMPORT_PLAN)
            kib.choose_file("Import plánu", path)
            question = screen.first_box("^Potvrzení$", "asking whether the import may replace the plan")
            screen.press_closing(question, "Return", "the question stays after Ano")
            told = kib.boxes("telling that the exchange file holds " + what)
            if len(told) != 1 or words not in told[0]:
                fail("the import of the exchange file with %s tells %r" % (what, told))
            kib.require_running("after the import of the file with " + what)

        refused_import(twice, "compartment %s twice" % first.group(1),
                       "Oddělení %s je v souboru vícekrát" % first.group(1))
        # Compartment 0 stands for no compartment where the plan is read: a file that holds one is refused whole.
        zero = os.path.join(out, "zero.xml")
        open(zero, "wb").write((text[:first.start()] + re.sub(r'^<ODD ODD="\d+"', '<ODD ODD="0"', first.group(0))
                                + text[first.end():]).encode("cp1250"))
        refused_import(zero, "compartment 0", "Oddělení 0 nelze převzít do plánu: číslo oddělení musí být kladné.")
        # Into the map alone, as a planner's script reads a file: refused as by the tables, and the map as it was.
        map_alone = os.path.join(folder, "map_alone.ryn")
        with open(map_alone, "w", encoding="utf-8-sig") as script:
            script.write('data:TElement = World.ObjectModel.DATA.VAR\nmodel:TElement = data.LHC.VAR\n'
                         'before:STRING = model.GetOddCount()\n'
                         'reader:TElement = Create(TLHC_XMLLoader, Reader)\n'
                         'reader.FileName = "%s"\n' % zero +
                         'reader.Layers = data.Layers.VAR\nreader.LHCModel = model\nreader.DoIt()\n'
                         'failed:BOOLEAN = {reader.Error <> 0}\nreader.Free()\n'
                         'after:STRING = model.GetOddCount()\n'
                         'InformUser(Cat("ODMITNUT ", failed, " ODDELENI ", before, " ", after))\n')
        run_from_menu(screen, kib.window, map_alone)
        told = kib.boxes("the end of the script that reads compartment 0 into the map")
        answer = re.fullmatch(r"ODMITNUT (\w+) ODDELENI (\d+) (\d+)", told[-1]) if told else None
        if len(told) != 2 or "Oddělení 0 nelze převzít do plánu" not in told[0] or not answer \
                or answer.group(1).lower() != "true" or answer.group(2) != answer.group(3):
            fail("the script that reads the exchange file with compartment 0 into the map tells %r" % told)
        kib.require_running("after the script that reads compartment 0 into the map")
        changed = changed_files(project_files(program, "Ukazka"), sample_files)
        if changed:
            fail("the sample project's files %s changed by the exports and the refused imports" % changed)
        left = sorted(set(os.listdir(out)) - {"plan.xml", "plan.dtd", "taken.xml", "taken.dtd", "half.xml",
                                              "twice.xml", "zero.xml",
                                              *("%s.%s" % (name, extension) for name in ("ARE_DET", "LIN_DET")
                                                for extension in ("shp", "shx", "dbf", "cpg"))})
        if left:
            fail("the exports left %s beside their files" % left)

        check_exchange_file(plan, os.path.join(program, "Schema/KIB.dtd"))
        check_stand_text(plan)
        check_shapefile(layer, sample_plan)
        model = ModelFile(os.path.join(program, "Projekty/Ukazka.zrn"))
        check_group_outlines(layer, model)
        check_borders(lines, model)

        new_project(kib, "Prazdny")
        changed = changed_files(project_files(program, "Ukazka"), sample_files)
        if changed:
            fail("the sample project's files %s changed when it was left for a new one, not to be saved" % changed)
        # The new project's parcels come from the cadastre first: the plan's import, which replaces them, asks
        # though the project has no plan yet, and Ne leaves them.
        kib.choose(0, "Import dat", VFK[0])
        kib.choose_file(VFK[1], make_cadastre(os.path.join(out, "parcels.vfk")))
        screen.wait_while_working(lambda: not screen.windows("^Import katastru"),
                                  "the import of the cadastre into the empty project does not end",
                                  "the import's dialog closed")
        screen.progress_ended("the import of the cadastre into the empty project does not end")
        box = kib.next_box()
        if box:
            fail("the import of the cadastre into the empty project tells %r" % said(screen.box_text(box)))
        for replace in (False, True):
            kib.choose(0, "Import dat", IMPORT_PLAN)
            kib.choose_file("Import plánu", plan)
            question = screen.first_box("^Potvrzení$", "asking whether the import may replace the parcels")
            if "nahradí" not in said(screen.box_text(question)):
                fail("the import into the project of parcels asks %r" % said(screen.box_text(question)))
            screen.press_closing(question, "alt+a" if replace else "alt+n", "the question stays after its answer")
            if not replace:
                box = kib.next_box()
                if box or os.path.exists(os.path.join(program, "Projekty/Prazdny_DATAEX/LHP")):
                    fail("Ne to replacing the parcels tells %r, and the plan's tables are %s" % (
                        said(screen.box_text(box)) if box else None,
                        "there" if os.path.exists(os.path.join(program, "Projekty/Prazdny_DATAEX/LHP")) else
                        "not there"))
        data_file = os.path.join(program, "Projekty/Prazdny.zrn")
        # The import ends with the map shown, and nothing to tell.
        screen.wait_while_working(lambda: screen.windows(r" - Prazdny$") and not screen.windows("^Import plánu"),
                                  "the import into the empty project does not end", "the import's end")
        screen.progress_ended("the import into the empty project does not end")
        box = kib.next_box()
        if box:
            fail("the import into the empty project tells %r" % said(screen.box_text(box)))
        kib.save()
        screen.wait_until(lambda: os.path.exists(data_file), "the project that took the import is not saved")
        kib.require_running("after saving the imported plan")
        differences = plan_differences(plan_rows(sample_plan),
                                       plan_rows(os.path.join(program, "Projekty/Prazdny_DATAEX/LHP/LHP.s3db")))
        if differences:
            fail("the plan imported from the exported file differs from the sample's in %d values:\n%s" % (
                len(differences), "\n".join(differences[:20])))
        decree = os.path.join(program, "Projekty/Prazdny_DATAEX/PHS/PHS.s3db")
        colleagues_books(decree)
        import_padded(kib, program, plan, sample_plan)
        check_colleagues_books(decree)
        kib.stop()

        # The layer once more over its good files, where the last shape, written as the files are closed, cannot
        # be: a limit on the size of files one byte short of the good file's.
        good = {name: digest(os.path.join(out, name)) for name in os.listdir(out) if name.startswith("ARE_DET.")}
        kib = Program(screen, program, "Ukazka", environment, log, file_size_limit=os.path.getsize(layer) - 1)
        programs.append(kib)
        told_failure(export(kib, LAYER, layer, "with its last shape cut", replace="Ano"), "je v souboru",
                     "when the last shape of the layer finds no room")
        changed = changed_files({name: digest(os.path.join(out, name)) for name in good}, good)
        if changed:
            fail("the export of the layer whose last shape found no room changed the files %s" % changed)
        kib.stop()
        if KEEP:
            os.makedirs(KEEP, exist_ok=True)
            for name in os.listdir(out):
                shutil.copy(os.path.join(out, name), KEEP)
    finally:
        for kib in programs:
            kib.stop()
        screen.close()
        if own_mounts and os.path.ismount(os.path.join(folder, "full")):
            subprocess.run(["umount", os.path.join(folder, "full")])
        shutil.rmtree(folder, ignore_errors=True)
    print("the plan and its layer went out by the menus into files that xmllint and ogr2ogr read whole, and came "
          "back into an empty project row for row, also with numbers padded by blanks; the refused writes and the "
          "damaged file and the one with a compartment twice were told as failures and left the files as they were")


if __name__ == "__main__":
    main()
