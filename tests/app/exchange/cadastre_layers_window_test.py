#!/usr/bin/env python3
"""The rest of the cadastre and the layers of other programs brought into the running program by its menus, as a
planner brings them: the sample project in a window of a real X server, "Import dat" of the menu Projekt with its
entries "Katastr VGI", "Katastr DGN" and "Katastr VFK texty", and "Import vrstev" with "Porostní skupiny ze souboru
vrstvy", "Parcely ze souboru vrstvy" and "Import vrstvy s filtrem", each file chosen by typing its path into the
file dialog, and the project saved from the menu Soubor.

The files are the test's own: a vector cadastral map of two parcels, one with a hole, written here; a design file
of parcel borders on level 1 and parcel numbers on level 2 (one of them in no area, which the protocol must tell),
which ogr2ogr writes from a GeoJSON of the test's; an exchange file of map texts alone; a GeoJSON of stand groups, a
shapefile of parcels that ogr2ogr writes, and a GeoJSON of compartments read through a filter, one of whose records
has no shape, which the protocol must tell. What came in is judged without the program: the parcels, their
numbers, the lines of their borders, the map texts, the stand groups with their designations and the filtered
layer's records in the saved data file against what the files hold; the map shows the stand groups.

A file that cannot be read must be told as a failure and leave the saved project as it was, byte for byte, and
the program usable: a file cut in half, a file of another format under the right extension, an empty file and one
that may not be read. A second import over what the first brought asks first: Ne leaves it, Ano replaces it
whole; so does the filter read again over the layer of its first reading. Into a project from elsewhere without the
parcel model and the parcels' layers, "Katastr VGI" brings them with its parcels. A filter that matches nothing
brings nothing and says so. The stand groups come from a shapefile in S-JTSK of positive coordinates, whose axes are
swapped, and must land where their map coordinates are; the same groups without their .prj must be refused with
the way to bring them in, the same groups in UTM as of another coordinate system, and parcels with a corner at
1E300 as no place on the map. An install whose sheet systems are damaged must read no map and say why. Districts come by "Šrafované plochy,
lesní typy nebo revíry ze souboru vrstvy" from a shapefile in Windows-1250 that names no code page, whose Czech
names must arrive as written, and from a GeoPackage of two layers whose first holds a district drawn with arcs,
which must come, the layer left told.

Usage: cadastre_layers_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the files and the screen of a failure in FOLDER."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drawing_cadastre_window_test import (  # noqa: E402
    Project, close, end_keeping_files, layer_lines, test_files, told_in_protocol)
from model_file import ModelFile  # noqa: E402
from program_window import PATIENCE, Screen, changed_files, command_line, fail, run_from_menu  # noqa: E402

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)


# What a map of objects or a drawing does not fill, which a project from before the cadastre lacks: the owners'
# persons and the layers of other map lines, parcel groups and their borders, cadastral areas and map texts.
NOT_FILLED = ("LIDE", "LIN_PARSLU", "ARE_SKP", "LIN_SKP", "ARE_KU", "TXT_KAT")


def taken_away(names):
    """A script that takes the elements of the project's data or its layers of those names away."""
    return "".join("""found:TElement = World.ObjectModel.DATA.FINDELEMENTBYNAME(%s)
IF found = NIL THEN
  found = World.ObjectModel.DATA.Layers.FINDELEMENTBYNAME(%s)
END
found.Free()
""" % (name, name) for name in names) + 'World.MainTool.Project.Modified = "True"\n'


NOT_FILLED_GONE = taken_away(NOT_FILLED)
# A project from elsewhere may lack even the parcel model and the layers of the parcels, which an import fills.
PARCELS_GONE = taken_away(("PARCELY", "ARE_PAR", "LIN_PAR"))


def entries(folder):
    """The entries of a dialog of scripts by script name: its scripts in the order of their names."""
    folder = os.path.join(SOURCE_FOLDER, "runtime/files/kib", folder)
    return {name: index for index, name in enumerate(sorted(n for n in os.listdir(folder) if n.endswith(".ryn")))}


IMPORT, LAYERS = entries("Import"), entries("ImportLayers")
VGI = ("Import dat", IMPORT["41_Cadastre_VGI.ryn"], "Import katastrální mapy")
DGN = ("Import dat", IMPORT["42_Cadastre_DGN.ryn"], "Import katastru z výkresu")
TEXTS = ("Import dat", IMPORT["43_Cadastre_Texts.ryn"], "Import textů katastrální mapy")
FOREST = ("Import vrstev", LAYERS["10_Forest.ryn"], "Import porostních skupin")
PARCELS = ("Import vrstev", LAYERS["20_Parcels.ryn"], "Import parcel")
FILTER = ("Import vrstev", LAYERS["30_Filter.ryn"], "Import vrstvy s filtrem")
DISTRICTS = ("Import vrstev", LAYERS["16_Thematic.ryn"], "Import tematické vrstvy")
MENU = {"Import dat": 0, "Import vrstev": 2}
REPLACE_PARCELS = "Import nahradí parcely tohoto projektu. Pokračovat?"
REPLACE_TEXTS = "Import nahradí texty katastrální mapy. Pokračovat?"
REPLACE_GROUPS = "Import nahradí porostní skupiny tohoto projektu. Pokračovat?"
KIND_AS_TEXT = "Je druh evidence parcely zapsán textem (PK, GP)?"
FILTER_FORM = "Podmínka pro čtení vrstvy"

# The vector map: parcel 57/2, a square with a square hole, and the building parcel 56 beside it, in the register's
# coordinates (Y, X), which the model takes negated.
VGI_PARCELS = [("57.2", "57/2", [[(641000, 1131000), (641000, 1131100), (641100, 1131100), (641100, 1131000),
                                   (641000, 1131000)],
                                  [(641020, 1131020), (641020, 1131040), (641040, 1131040), (641040, 1131020),
                                   (641020, 1131020)]]),
               ("56", "56", [[(641100, 1131000), (641100, 1131100), (641200, 1131100), (641200, 1131000),
                                  (641100, 1131000)]])]


def vgi_map():
    rows = ["&V 600001 0 0", "&R 641000 1131000 641200 1131100"]
    for number, (parcel, shown, rings) in enumerate(VGI_PARCELS, 1):
        rows += ["&O KLADPAR %d" % number, "&A PARCIS=%s" % parcel]
        for ring_number, ring in enumerate(rings):
            first, *rest = ring
            rows.append("%s %.2f %.2f T=3 K=219" % ("P" if ring_number == 0 else "NL", *first))
            rows += ["L %.2f %.2f T=3 K=219" % point for point in rest]
        y, x = ring[0][0] + 5, ring[0][1] + 5
        building = " K=28" if shown.startswith("st.") else ""
        rows.append('&T %.2f %.2f "%s"%s' % (y, x, parcel.split(".")[0], building))
    return ("\r\n".join(rows) + "\r\n").encode("cp1250")


def vgi_lines():
    """The lines the map must give, in its order, in the model's coordinates."""
    return [[(-y, -x) for y, x in ring] for _, _, rings in VGI_PARCELS for ring in rings]


# The design file: the borders of two squares on level 1, which meet at their common side, and their numbers on
# level 2. Its coordinates are small and positive: a drawing of no sheet system, moved nowhere.
DGN_BORDERS = [[(100.0, 100.0), (100.0, 200.0)],
               [(100.0, 200.0), (0.0, 200.0), (0.0, 100.0), (100.0, 100.0)],
               [(100.0, 100.0), (200.0, 100.0), (200.0, 200.0), (100.0, 200.0)]]
DGN_NUMBERS = [("15", (50.0, 150.0)), ("16/3", (150.0, 150.0))]
# A number beside the squares, in no area: it makes no parcel, and the protocol must say so.
DGN_NUMBER_OUTSIDE = ("17", (500.0, 150.0))
DGN_RESOLUTION = 1.0


def write_dgn(folder):
    features = [{"type": "Feature", "properties": {"Level": 1},
                 "geometry": {"type": "LineString", "coordinates": [list(point) for point in line]}}
                for line in DGN_BORDERS]
    features += [{"type": "Feature", "properties": {"Level": 2, "Text": text},
                  "geometry": {"type": "Point", "coordinates": list(at)}}
                 for text, at in DGN_NUMBERS + [DGN_NUMBER_OUTSIDE]]
    return ogr2ogr(folder, "katastr.dgn", "DGN", features, "-dsco", "ORIGIN=0,0,0")


def ogr2ogr(folder, name, driver, features, *options):
    source = os.path.join(folder, name + ".geojson")
    json.dump({"type": "FeatureCollection", "features": features}, open(source, "w"))
    path = os.path.join(folder, name)
    written = subprocess.run(["ogr2ogr", "-f", driver, *options, path, source], capture_output=True, text=True,
                             timeout=PATIENCE)
    os.remove(source)
    if written.returncode != 0 or not os.path.exists(path):
        fail("ogr2ogr does not write %s: %s" % (name, written.stderr))
    return path


# The map texts of an exchange file: kind (its TYPPPD_KOD), text and place (Y, X of the register). Kinds 1 and 3
# are in the list of kinds that the program takes (1 and 2 as local names, 3 as waters); kind 9 is not, and is
# left out.
MAP_TEXTS = [(1, "Na Pasekách", (641050.0, 1131050.0)), (3, "Potok", (641150.0, 1131020.0)),
             (9, "Kóta", (641150.0, 1131080.0))]
TAKEN_KINDS = {1: 6, 2: 6, 3: 7}


def text_exchange_file(texts):
    rows = ['&HVERZE;"5.4"', '&HCODEPAGE;"WE8ISO8859P2"',
            "&BDPM;ID N30;STAV_DAT N2;DPM_TYPE T10;TYPPPD_KOD N10;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;"
            "TEXT T255;VZTAZNY_BOD N1;UHEL N7.4"]
    rows += ['&DDPM;%d;0;"TPP";%d;%.2f;%.2f;"%s";1;0' % (index, kind, y, x, text)
             for index, (kind, text, (y, x)) in enumerate(texts, 1)]
    rows.append("&K")
    return ("\r\n".join(rows) + "\r\n").encode("iso8859_2")


# The stand groups: designation, colour and ring in the model's coordinates. Compartment 31 has two
# sub-compartments, the second a group of two stands; compartment 32 lies on the first third of 31.
def square(x, y, side=100.0):
    return [(x, y), (x + side, y), (x + side, y + side), (x, y + side), (x, y)]


GROUPS = [({"LHC": 123456, "ODD": 31, "DIL": "A", "POR": "1", "PSK": "1", "BARVA": 2}, square(-642000.0, -1132000.0)),
          ({"LHC": 123456, "ODD": 31, "DIL": "B", "POR": "1", "PSK": "1", "BARVA": 4}, square(-641900.0, -1132000.0)),
          ({"LHC": 123456, "ODD": 31, "DIL": "B", "POR": "2", "PSK": "1", "BARVA": 5}, square(-641800.0, -1132000.0)),
          ({"LHC": 123456, "ODD": 32, "DIL": "A", "POR": "1", "PSK": "2", "BARVA": 6}, square(-642000.0, -1131900.0))]
GROUP_ATTRIBUTES = "LHC=LHC,ODD=ODD,DIL=DIL,POR=POR,PSK=PSK,BARVA=BARVA"
# The filter's rows: the compartments and sub-compartments whose records the filtered layer takes.
FILTER_ROWS = [(31, "B"), (32, "A")]

# The parcels of a layer: the register's number in one text, its kind of record, area and owner.
LAYER_PARCELS = [({"KATUZE_KOD": 600002, "SKUPINA": 1, "PARCELA": "120/4", "DRUH": "PK", "VYMERA": 1.5},
                  square(-643000.0, -1133000.0)),
                 ({"KATUZE_KOD": 600002, "SKUPINA": 1, "PARCELA": "121", "DRUH": "GP", "VYMERA": 0.75},
                  square(-642900.0, -1133000.0))]
PARCEL_ATTRIBUTES = "KATUZE=KATUZE_KOD,SKUPINA=SKUPINA,PARCELA=PARCELA,DRUH=DRUH,VYMERA=VYMERA"


def features(records):
    return [{"type": "Feature", "properties": properties,
             "geometry": {"type": "Polygon", "coordinates": [[list(point) for point in ring]]}}
            for properties, ring in records]


def write_geojson(path, records):
    json.dump({"type": "FeatureCollection", "features": features(records)}, open(path, "w", encoding="utf-8"))
    return path


class Program(Project):
    """The program on the sample project, driven by the menu Projekt's dialogs of scripts."""

    def imports(self, kind, path, question=None, rows=FILTER_ROWS, columns=None):
        """The import of the file by its entry, with what the script asks on the way: the question whether to
        replace what came before answered by its key when one is given (Ne ends the import there), the texts
        that it asks by their offers or the test's, and the filter's grid of those columns (as offered when
        none are given) filled with the rows."""
        dialog, entry, title = kind
        self.screen.choose_script(self.window, MENU[dialog], dialog, entry)
        self.screen.choose_file(title, path)
        if kind in (FOREST, PARCELS):
            self.texts(title, [GROUP_ATTRIBUTES if kind == FOREST else PARCEL_ATTRIBUTES])
        if kind == DISTRICTS:
            self.texts(title, ["REV", "REV=NAZEV"])
        if kind == PARCELS:
            self.question(KIND_AS_TEXT, "alt+a")
        if question:
            self.question(*question)
            if question[1] == "alt+n":
                return
        if kind == VGI:
            # A map may come in two files: the second is left out.
            chooser = self.screen.wait_for_window("^Druhý soubor mapy", "asking for the map's second file")
            self.screen.press_closing(chooser, "Escape", "the second file's dialog stays")
        elif kind == DGN:
            # The levels and the system, as offered: lines on level 1, numbers on level 2, no sheet system.
            self.texts(title, [None] * 6)
        elif kind == FILTER:
            self.texts(title, [columns])
            self.fill_filter(rows)

    def fill_filter(self, rows):
        """The filter's grid: a row of the values of its columns for each alternative, and OK."""
        form = self.screen.wait_for_window("^%s$" % FILTER_FORM, "showing the filter's grid")
        self.screen.xdotool("windowfocus", "--sync", form)
        # The first row under the header, its first column; Tab goes on to the next cell, Return ends the
        # cell's editing, Down on the last row opens another.
        self.screen.keys("ctrl+Home", "Down")
        for number, values in enumerate(rows):
            for index, value in enumerate(values):
                self.screen.xdotool("type", "--delay", "5", str(value))
                self.screen.keys("Tab" if index + 1 < len(values) else "Return")
            if number + 1 < len(rows):
                self.screen.keys("Down", "Home")
        # Return outside the cells' editors is the dialog's default button, OK.
        self.screen.keys("Return")
        self.screen.wait_until(lambda: form not in self.screen.windows("."), "the filter's grid stays at OK")

    def import_file(self, kind, path):
        """The import of a file that the refusals of the drawings' test make: the layer of stand groups replaces
        the sample's only after the question."""
        self.imports(kind, path, (REPLACE_GROUPS, "alt+a") if kind == FOREST else None)


# Districts as other programs keep them, named by NAZEV: a shapefile of Windows-1250 that names no code page, and
# a GeoPackage whose first layer holds a district drawn with arcs, beside a second layer.
CZECH_DISTRICTS = [({"NAZEV": "Žďárský revír"}, square(-644000.0, -1134000.0)),
                   ({"NAZEV": "Na Čihadle"}, square(-643900.0, -1134000.0))]
ARC_DISTRICTS = [("Oblouk", "CURVEPOLYGON(CIRCULARSTRING(-644000 -1134200,-643950 -1134150,-643900 -1134200,"
                            "-643950 -1134250,-644000 -1134200))"),
                 ("Rovina", "POLYGON((-643800 -1134200,-643700 -1134200,-643700 -1134100,-643800 -1134200))")]


def write_districts(folder):
    """The two files of districts: the shapefile without its .cpg, and the GeoPackage of two layers."""
    shapefile = ogr2ogr(folder, "revire.shp", "ESRI Shapefile", features(CZECH_DISTRICTS), "-lco", "ENCODING=CP1250")
    os.remove(shapefile[:-4] + ".cpg")
    rows = os.path.join(folder, "revire_oblouky.csv")
    with open(rows, "w", encoding="utf-8") as table:
        table.write("WKT,NAZEV\n" + "".join('"%s",%s\n' % (shape, name) for name, shape in ARC_DISTRICTS))
    package = os.path.join(folder, "revire.gpkg")
    for arguments in (["-nln", "revire", "-nlt", "GEOMETRY", "-oo", "KEEP_GEOM_COLUMNS=NO", package, rows],
                      ["-update", "-nln", "dalsi", package, shapefile]):
        written = subprocess.run(["ogr2ogr", "-f", "GPKG", *arguments], capture_output=True, text=True,
                                 timeout=PATIENCE)
        if written.returncode != 0:
            fail("ogr2ogr does not write %s: %s" % (package, written.stderr))
    os.remove(rows)
    return shapefile, package


def districts(model):
    """The named districts of the saved data file by name, each with the lower left corner of its area."""
    found = {}
    for kind, values, children in model.elements.values():
        if kind == "Tgis_LS" and values.get("Nazev") is not None:
            areas = [model.elements[child][1] for child in children if model.elements[child][0] == "TAreaElement"]
            found[values["Nazev"]] = (areas[0].get("MinX"), areas[0].get("MinY")) if areas else None
    return found


def parents_of(model):
    """Each element's owner in the forest model: a stand group is also held by its layer."""
    parents = {}
    for number, (kind, _, children) in model.elements.items():
        if kind.startswith("Tgis_"):
            for child in children:
                parents.setdefault(child, number)
    return parents


def rectangle(values):
    return (values["MinX"], values["MinY"], values["MinX"] + values["Width"], values["MinY"] + values["Height"])


def bounds(ring):
    xs, ys = [x for x, _ in ring], [y for _, y in ring]
    return (min(xs), min(ys), max(xs), max(ys))


def near(a, b, tolerance):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def saved_parcels(model):
    """The parcels of the saved data file by their numbers as the register writes them, each with its stored
    values."""
    parcels = {}
    for kind, values, _ in model.elements.values():
        if kind != "Tgis_Parcela":
            continue
        number = str(abs(values.get("Cislo", 0))) + ("/%s" % values["PARPOD"] if values.get("PARPOD") else "")
        if values.get("Cislo", 0) < 0:
            number = "st. " + number
        if number in parcels:
            fail("the saved data file holds the parcel %s twice" % number)
        parcels[number] = values
    return parcels


def check_parcels(model, wanted, lines, tolerance, when):
    """The saved parcels are the file's, each where its area is, and the parcels' lines are the file's, in its
    order. `wanted` maps each number to the bounds of its area."""
    parcels = saved_parcels(model)
    if sorted(parcels) != sorted(wanted):
        fail("%s the saved parcels are %s, not %s" % (when, sorted(parcels), sorted(wanted)))
    for number, values in parcels.items():
        if not near(rectangle(values), wanted[number], tolerance):
            fail("%s the parcel %s lies in %s, not %s" % (when, number, rectangle(values), wanted[number]))
    if lines is not None:
        got = layer_lines(model, "LIN_PAR")
        if len(got) != len(lines) or not all(close(a, b, tolerance) for a, b in zip(got, lines)):
            fail("%s the parcels' lines are %s, not %s" % (when, got, lines))


def vgi_parcels():
    return {shown: bounds([(-y, -x) for y, x in rings[0]]) for _, shown, rings in VGI_PARCELS}


def dgn_parcels():
    # The numbers stand in the squares left and right of the common side.
    return {"15": (0.0, 100.0, 100.0, 200.0), "16/3": (100.0, 100.0, 200.0, 200.0)}


def map_texts(model):
    """The texts of TXT_KAT in the saved data file: kind, text and start."""
    [layer] = model.named("TXT_KAT")
    texts = []
    for element in model.elements[layer][2]:
        kind, values, shapes = model.elements[element]
        for shape in shapes:
            texts.append((values.get("Druh"), model.elements[shape][1].get("Text"),
                          (values.get("StartX"), values.get("StartY"))))
    return texts


def check_texts(model, texts, when):
    wanted = [(TAKEN_KINDS[kind], text, (-y, -x)) for kind, text, (y, x) in texts if kind in TAKEN_KINDS]
    got = map_texts(model)
    if got != wanted:
        fail("%s the saved map texts are %s, not %s" % (when, got, wanted))


def stand_groups(model):
    """The stand groups of the saved data file: designation, colour and the bounds of their areas."""
    parents = parents_of(model)
    groups = []
    for number, (kind, values, children) in model.elements.items():
        if kind != "Tgis_PorostniSkupina":
            continue
        designation, at = {"PSK": values.get("Name")}, parents.get(number)
        while at is not None:
            up_kind, up_values, _ = model.elements[at]
            level = {"Tgis_Porost": "POR", "Tgis_Dilec": "DIL", "Tgis_Oddeleni": "ODD", "Tgis_LHC": "LHC"}.get(up_kind)
            if level:
                designation[level] = up_values.get("Name") if level in ("POR", "DIL") else up_values.get("Cislo")
            at = parents.get(at)
        areas = [rectangle(model.elements[child][1]) for child in children
                 if model.elements[child][0] == "TPolyLineAreaElement"]
        groups.append((designation, values.get("Barva"), areas))
    return groups


def check_groups(model, when):
    got = sorted(stand_groups(model), key=repr)
    wanted = sorted((({key: properties[key] for key in ("LHC", "ODD", "DIL", "POR", "PSK")}, properties["BARVA"],
                      [bounds(ring)]) for properties, ring in GROUPS), key=repr)
    if len(got) != len(wanted) or any(g[0] != w[0] or g[1] != w[1] or len(g[2]) != 1 or not near(g[2][0], w[2][0], 1e-6)
                                      for g, w in zip(got, wanted)):
        fail("%s the saved stand groups are %s, not %s" % (when, got, wanted))


def check_groups_shown(project):
    """The map, shown after the import, draws the groups' borders in one colour, the most common one on it that is
    neither white, black nor grey: the upper of the two long sides of compartment 31 is the one that it shares
    with 32, and the right side of 32 rises from it a third of its length in, where nothing rises further on."""
    screen = project.screen
    left, top, width, height = project.map_area()

    def shown():
        pixel = screen.shot(left, top, width, height)
        colours = {}
        for y in range(top, top + height, 2):
            for x in range(left, left + width, 2):
                colour = pixel(x, y)
                if len(set(colour)) > 1:
                    colours[colour] = colours.get(colour, 0) + 1
        if not colours:
            return False
        border = max(colours, key=colours.get)
        rows = []
        for y in range(top, top + height):
            inked = [x for x in range(left, left + width) if pixel(x, y) == border]
            if inked:
                rows.append((len(inked), inked[0], inked[-1], y))
        most = max((count for count, _, _, _ in rows), default=0)
        if most < width // 4:
            return False
        # The sides of 31 below and above are alike; the upper one is shared with 32.
        _, first, last, row = min((item for item in rows if item[0] * 5 >= most * 4), key=lambda item: item[3])
        length = last - first

        # Looked for well above the side, clear of the dots of its dash-dot line.
        def rises(x):
            return any(pixel(x + dx, y) == border for dx in range(-3, 4)
                       for y in range(max(top, row - length // 6), row - length // 20))
        return rises(first + length // 3) and not rises(first + length * 2 // 3)
    screen.wait_until(shown, "the map does not show the stand groups' borders: no long row of one colour with the "
                      "side of compartment 32 rising from its first third")


def filtered_records(model, name):
    """The areas of the filtered layer in the saved data file, by their bounds."""
    layers = model.named(name)
    if len(layers) != 1:
        fail("the saved data file has %d layers %r" % (len(layers), name))
    found, stack = [], list(model.elements[layers[0]][2])
    while stack:
        kind, values, children = model.elements[stack.pop()]
        if "Area" in kind and not kind.endswith("Collection") and "MinX" in values:
            found.append(rectangle(values))
        else:
            stack.extend(children)
    return sorted(found)


def check_filtered(model, when):
    wanted = sorted(bounds(ring) for properties, ring in GROUPS
                    if (properties["ODD"], properties["DIL"]) in FILTER_ROWS)
    got = filtered_records(model, "Filtr filtr.geojson")
    if len(got) != len(wanted) or not all(near(a, b, 1e-6) for a, b in zip(got, wanted)):
        fail("%s the filtered layer holds the areas %s, not %s" % (when, got, wanted))


def main():
    folder = tempfile.mkdtemp(prefix="kib-cadastre-layers-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    program = None
    try:
        program = Program(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        files, written = test_files(folder)
        vgi = written("mapa.vgi", vgi_map())
        dgn = write_dgn(files)
        texts = written("texty.vfk", text_exchange_file(MAP_TEXTS))
        other_texts = MAP_TEXTS[1:2] + [(2, "U Kříže", (641010.0, 1131090.0))]
        second_texts = written("texty2.vfk", text_exchange_file(other_texts))
        groups = write_geojson(os.path.join(files, "skupiny.geojson"), GROUPS)
        compartments = write_geojson(os.path.join(files, "filtr.geojson"), GROUPS)
        # A record of the filter's rows without a shape, as a layer from elsewhere may hold one: it must be told.
        collection = json.load(open(compartments, encoding="utf-8"))
        collection["features"].append({"type": "Feature", "properties": dict(GROUPS[1][0], POR="3"), "geometry": None})
        json.dump(collection, open(compartments, "w", encoding="utf-8"))
        layer = ogr2ogr(files, "parcely.shp", "ESRI Shapefile", features(LAYER_PARCELS))
        # The stand groups as other programs keep them: in S-JTSK of positive coordinates, its axes swapped, which
        # must land where the map's own put them, and in UTM, which must be told. Parcels with a corner at 1E300
        # put nothing anywhere.
        in_system = ("-s_srs", "EPSG:5514", "-t_srs")
        positive_groups = ogr2ogr(files, "skupiny_kladne.shp", "ESRI Shapefile", features(GROUPS), *in_system,
                                  "EPSG:5513")
        utm_groups = ogr2ogr(files, "skupiny_utm.shp", "ESRI Shapefile", features(GROUPS), *in_system, "EPSG:32633")
        # The same numbers without their .prj, as many files come: taken as they stand, they would lie mirrored.
        unnamed_groups = os.path.join(files, "skupiny_bez_prj.shp")
        for part in (".shp", ".shx", ".dbf"):
            shutil.copy(positive_groups[:-4] + part, unnamed_groups[:-4] + part)
        (first, ring), *rest = LAYER_PARCELS
        far_parcels = ogr2ogr(files, "parcely_daleko.shp", "ESRI Shapefile",
                              features([(first, [(1e300, ring[0][1])] + ring[1:-1] + [(1e300, ring[0][1])])] + rest))
        contents = {path: open(path, "rb").read() for path in (vgi, dgn, texts, groups, compartments, layer)}

        def damaged(path, other):
            """The file cut in half, of another format, empty and closed to reading, under its own extension;
            the parts of a shapefile beside each."""
            base, extension = os.path.splitext(path)
            content = contents[path]
            made = [written(base + "_pulka" + extension, content[:len(content) // 2]),
                    written(base + "_jiny" + extension, contents[other]),
                    written(base + "_prazdny" + extension, b""), written(base + "_zamceny" + extension, content)]
            os.chmod(made[-1], 0)
            for companion in (".shx", ".dbf", ".prj", ".cpg") if extension == ".shp" else ():
                if os.path.exists(base + companion):
                    for bad in made:
                        shutil.copy(base + companion, bad[:-4] + companion)
            return made

        # Each reader refuses what it cannot read, in its own words.
        layer_words = "nelze přečíst jako vrstvu"
        refusals = []
        for kind, path, other, words in (
                (VGI, vgi, dgn, ["neobsahuje žádnou parcelu"] * 2 + ["neznámá katastrofa"]),
                (DGN, dgn, vgi, ["není výkres DGN", "příliš krátký", "neznámá katastrofa"]),
                (TEXTS, texts, vgi, ["není úplný"] * 3 + ["neznámá katastrofa"]),
                (FOREST, groups, vgi, [layer_words] * 4),
                (PARCELS, layer, vgi, ["je poškozený"] + [layer_words] * 3),
                (FILTER, compartments, vgi, [layer_words] * 4)):
            made = damaged(path, other)
            if kind == DGN:
                cut_design = made.pop(0)
            elif kind == VGI:
                # The map's records have no end by which a file cut between them could be told from a whole
                # one: it comes in as far as it goes.
                made.pop(0)
            refusals += [(kind, bad, said) for bad, said in zip(made, words)]
        refusals += [(FOREST, utm_groups, "je v jiném souřadnicovém systému (WGS 84 / UTM zone 33N)"),
                     (FOREST, unnamed_groups, "neudává souřadnicový systém a jeho souřadnice jsou kladné"),
                     (PARCELS, far_parcels, "záznam 1: souřadnice 1e+300, -1.133e+06 nejsou místem na mapě")]
        # A pipe under a layer's name: read, it would keep the program waiting for ever.
        pipe_groups = os.path.join(files, "skupiny_roura.shp")
        os.mkfifo(pipe_groups)
        refusals.append((FOREST, pipe_groups, "není obyčejný soubor (je to složka, roura nebo zařízení)"))
        before = ModelFile(os.path.join(program.projects, "Ukazka.zrn"))

        program.start()
        for kind, path, words in refusals:
            program.refused(kind, path, words)
        # Nothing of them came into the project: saved, it has no parcels, no map texts, no filtered layer and
        # the sample's stand groups.
        model = program.save()
        if saved_parcels(model) or map_texts(model) or stand_groups(model) != stand_groups(before) or \
                [name for name in (v.get("Name") for _, v, _ in model.elements.values()) if str(name).startswith("Filtr")]:
            fail("the refused imports changed the project: parcels %s, map texts %s, %d stand groups of %d" % (
                sorted(saved_parcels(model)), map_texts(model), len(stand_groups(model)), len(stand_groups(before))))

        # A design file cut in half: the reader tells where it ends, and the half, which holds the borders but
        # no number, gives no parcel and is refused.
        program.imports(DGN, cut_design)
        told = program.told("the import of a design file cut in half")
        if len(told) != 2 or "končí předčasně" not in told[0] or "neobsahuje žádnou parcelu" not in told[1]:
            fail("the import of a design file cut in half tells %r" % told)
        program.require_unsaved_kept("the refused import of " + cut_design)

        # A project from before the cadastre had them: what a map or a drawing does not fill taken away, and saved.
        run_from_menu(screen, program.window, written("bez_katastru.ryn", NOT_FILLED_GONE.encode("utf-8-sig")))
        program.quiet("the script that takes away what a map of the cadastre does not fill")
        program.save()

        def require_none_made(model, what, kept=None, filled=()):
            made = [name for name in NOT_FILLED if name not in filled and model.named(name)]
            changed = changed_files(program.saved, kept) if kept is not None else []
            if made or changed:
                fail("%s leaves the project %s, and changes its files %s" % (what, made, changed))

        # An install whose sheet systems were damaged reads no map, and says why in the import's words.
        sheets = os.path.join(program.program, "kib", "Klady", "Stepan.zrn")
        whole_sheets = open(sheets, "rb").read()
        open(sheets, "wb").write(whole_sheets[:len(whole_sheets) // 2])
        program.imports(VGI, vgi)
        told = program.told("the import of a map with the sheet systems damaged")
        if len(told) != 1 or "Stepan.zrn je poškozen" not in told[0] or "; katastr nebyl načten." not in told[0]:
            fail("the import of a map with the sheet systems damaged tells %r" % told)
        program.require_unsaved_kept("the import of a map with the sheet systems damaged")
        # Saved after it, the project's files are as they were.
        kept = program.saved
        require_none_made(program.save(), "the import of a map with the sheet systems damaged", kept)
        open(sheets, "wb").write(whole_sheets)

        run_from_menu(screen, program.window, written("bez_parcel.ryn", PARCELS_GONE.encode("utf-8-sig")))
        program.quiet("the script that takes away the parcel model and the parcels' layers")
        program.save()
        program.imports(VGI, vgi)
        program.quiet("the import of the map " + vgi + " into a project without the parcel model and its layers")
        model = program.save()
        check_parcels(model, vgi_parcels(), vgi_lines(), 1e-6, "after Katastr VGI")
        require_none_made(model, "Katastr VGI")
        # The same map saved by Notepad as "Unicode": its byte-order mark is no part of its first record.
        unicode_vgi = written("mapa_unicode.vgi", vgi_map().decode("cp1250").encode("utf-16"))
        program.imports(VGI, unicode_vgi, (REPLACE_PARCELS, "alt+a"))
        program.quiet("the import of the map saved in UTF-16")
        check_parcels(program.save(), vgi_parcels(), vgi_lines(), 1e-6, "after Katastr VGI of the map in UTF-16")
        # A design file over its parcels: Ne leaves them, Ano replaces them whole.
        program.imports(DGN, dgn, (REPLACE_PARCELS, "alt+n"))
        program.quiet("the import of the design file answered Ne")
        check_parcels(program.save(), vgi_parcels(), vgi_lines(), 1e-6, "after the answer Ne to Katastr DGN")
        program.imports(DGN, dgn, (REPLACE_PARCELS, "alt+a"))
        program.quiet("the import of the design file " + dgn)
        told_in_protocol(screen, folder, "Katastr %s: čísel parcel mimo plochy 1; parcely z nich nevznikly." % dgn)
        check_parcels(program.save(), dgn_parcels(), DGN_BORDERS, DGN_RESOLUTION, "after Katastr DGN")

        # The map texts, and a second file of them over them: Ne leaves them, Ano replaces them.
        program.imports(TEXTS, texts)
        program.quiet("the import of the map texts " + texts)
        model = program.save()
        check_texts(model, MAP_TEXTS, "after Katastr VFK texty")
        # The map texts come with their layer, and with nothing else of the cadastre; nor did the drawings bring it.
        require_none_made(model, "Katastr DGN and Katastr VFK texty", filled=("TXT_KAT",))
        program.imports(TEXTS, second_texts, (REPLACE_TEXTS, "alt+n"))
        program.quiet("the import of the map texts answered Ne")
        check_texts(program.save(), MAP_TEXTS, "after the answer Ne to Katastr VFK texty")
        program.imports(TEXTS, second_texts, (REPLACE_TEXTS, "alt+a"))
        program.quiet("the import of the map texts answered Ano")
        check_texts(program.save(), other_texts, "after the answer Ano to Katastr VFK texty")

        # The stand groups in place of the sample's, shown on the map; a second layer answered Ne leaves them.
        program.imports(FOREST, positive_groups, (REPLACE_GROUPS, "alt+a"))
        program.quiet("the import of the stand groups " + positive_groups)
        check_groups_shown(program)
        check_groups(program.save(), "after the import of the stand groups")
        program.imports(FOREST, compartments, (REPLACE_GROUPS, "alt+n"))
        program.quiet("the import of the stand groups answered Ne")

        # The parcels of a layer in place of those of the design file.
        program.imports(PARCELS, layer, (REPLACE_PARCELS, "alt+a"))
        program.quiet("the import of the parcels' layer " + layer)
        layer_parcels = {properties["PARCELA"]: bounds(ring) for properties, ring in LAYER_PARCELS}
        model = program.save()
        check_parcels(model, layer_parcels, None, 1e-6, "after Parcely ze souboru vrstvy")
        areas = {number: values.get("Vymera") for number, values in saved_parcels(model).items()}
        if areas != {properties["PARCELA"]: properties["VYMERA"] for properties, _ in LAYER_PARCELS}:
            fail("after Parcely ze souboru vrstvy the parcels' areas are %s" % areas)
        check_groups(model, "after the answer Ne to a second layer of stand groups")

        # The records of the filter's rows become a layer; a grid that no record matches says so and leaves it.
        program.imports(FILTER, compartments)
        program.quiet("the import through the filter")
        told_in_protocol(screen, folder, "%s: vynecháno záznamů bez tvaru, který vrstva přijme: 1" % compartments)
        check_filtered(program.save(), "after Import vrstvy s filtrem")
        # The file read again asks before it replaces that layer, which the planner may have worked on since: Ne
        # leaves it, and shows no grid.
        replace_filtered = ("Import nahradí vrstvu Filtr %s tohoto projektu. Pokračovat?" %
                            os.path.basename(compartments))
        program.imports(FILTER, compartments, question=(replace_filtered, "alt+n"))
        program.quiet("the filter read again answered Ne")
        if screen.windows("^%s$" % FILTER_FORM):
            fail("the filter read again answered Ne shows its grid")
        program.require_unsaved_kept("the filter read again answered Ne")
        # The grid offers the rows of the last reading: both are overwritten.
        program.imports(FILTER, compartments, question=(replace_filtered, "alt+a"), rows=[(33, "B"), (34, "C")])
        told = program.told("the filter that matches nothing")
        if told != ["Podmínce neodpovídá žádný záznam vrstvy " + compartments]:
            fail("a filter that matches nothing tells %r" % told)
        program.require_unsaved_kept("the filter that matches nothing")
        check_filtered(program.save(), "after a filter that matches nothing")
        # A GeoPackage's dates are the planner's dates: the filter's "1.5.2024" takes the groups founded that day.
        dated = ogr2ogr(files, "zalozeni.gpkg", "GPKG", features(
            [(dict(properties, ZALOZENO="2024-05-01" if index % 2 == 0 else "2023-11-15"), ring)
             for index, (properties, ring) in enumerate(GROUPS)]))
        program.imports(FILTER, dated, rows=[("1.5.2024",)], columns="ZALOZENO")
        program.quiet("the import of the GeoPackage through a filter of a date")
        got = filtered_records(program.save(), "Filtr zalozeni.gpkg")
        if got != sorted(bounds(ring) for index, (_, ring) in enumerate(GROUPS) if index % 2 == 0):
            fail("the filter of the date 1.5.2024 took the areas %s from %s" % (got, dated))

        # Districts of other programs: the names of a shapefile in Windows-1250 that says nothing of its code page
        # come as they are written, and of a GeoPackage the first layer comes, its arcs as areas, and the
        # protocol tells that the second was left.
        czech_districts, arc_districts = write_districts(files)
        program.imports(DISTRICTS, czech_districts)
        told = program.told("the import of the districts of a shapefile in Windows-1250")
        if len(told) != 1 or not told[0].startswith("Ploch ve vrstvě: "):
            fail("the import of the districts of a shapefile in Windows-1250 tells %r" % told)
        program.imports(DISTRICTS, arc_districts)
        told = program.told("the import of the districts of a GeoPackage")
        if len(told) != 1 or not told[0].startswith("Ploch ve vrstvě: "):
            fail("the import of the districts of a GeoPackage tells %r" % told)
        told_in_protocol(screen, folder,
                         "Soubor %s obsahuje vrstev: 2; načtena je jen první, revire." % arc_districts)
        got = districts(program.save())
        for properties, ring in CZECH_DISTRICTS:
            name = properties["NAZEV"]
            if not got.get(name) or not near(got[name], bounds(ring)[:2], 1e-6):
                fail("after the import of the districts of a shapefile in Windows-1250 the districts are %s, "
                     "without %s at %s" % (sorted(got), name, bounds(ring)[:2]))
        wanted_arcs = {"Oblouk": (-644000.0, -1134250.0), "Rovina": (-643800.0, -1134200.0)}
        for name, corner in wanted_arcs.items():
            if not got.get(name) or not near(got[name], corner, 0.1):
                fail("after the import of the districts of a GeoPackage the districts are %s, without %s at %s" % (
                    got, name, corner))

        # The program is still at the planner's service: its menu opens and its dialog comes.
        dialog, entry, title = VGI
        screen.open_and_cancel(program.window, MENU[dialog], dialog, entry, "^%s" % re.escape(title),
                               "to choose a map at the end")
        program.require_running("at the end")
    finally:
        end_keeping_files(program, screen, folder)
    print("the cadastral map, the design file, the map texts, the stand groups, the parcels and the filtered layer "
          "came in by the menus as the files hold them; the files that cannot be read were refused, each saying why, "
          "and left the saved project as it was; each question before replacing did what its answer said")


main()
