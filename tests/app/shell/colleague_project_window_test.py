#!/usr/bin/env python3
"""A project handed over from a colleague's Windows machine, opened by a planner: the sample project in a window of
a real X server, its files named in other letter case as Windows kept them (UKAZKA.ZRN for Ukazka.zrn, the own
folder UKAZKA_DATAEX with lhp/lhp.S3DB), its scans named by that machine's paths (a drive, a network share), as is
the folder of a sketch of the field application, its export folder on that machine's drive.

The project must open with its map and its plan, and tell the scans and the sketch folder that are not on this
machine, each with its path. "Bloky pro dřívější GIS" of "Export dat" must not offer the export folder of the Windows machine, which cannot
be made here, but the block in the folder of the projects, and make nothing: no folder "C:" beside the program, as a
drive's path would give here. Saved by
"Uložit Projekt" and opened again, the project must write its files under the names that they have (no second
data file in other letter case beside the first) and again find its plan.

Usage: colleague_project_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (  # noqa: E402
    SampleProgram, Screen, command_line, end_test, fail, run_from_menu, save_protocol)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1600, 1000)
# The entry of the dialog "Export dat", in the order of its scripts' names.
BLOCKS = 3
SCANS = ["C:\\Lesy\\Rastry\\ortofoto.png", "\\\\server\\mapy\\Rastry\\sken.tif"]
# The folder of a sketch that the field application drew there.
SKETCH = "C:\\Lesy\\Nacrty\\les1"
# The colleague's machine kept the scans and the export folder there, and saved the project with them.
PLANT = """World.MainTool.ProjectFromFile = GetAbsoluteFilePath("Projekty/Ukazka.ZPR")
scan:TElement = World.ObjectModel.DATA.Layers.GEO.FindOrCreateElement("TGis_GeoRaster", "%s")
scan.FileName = "%s"
gdal:TElement = World.ObjectModel.DATA.Layers.GEO.FindOrCreateElement("TGDAL_GeoRaster", "%s")
gdal.FileName = "%s"
sketch:TElement = World.ObjectModel.DATA.Layers.GEO.FindOrCreateElement("TDoodleMap", "nacrt")
sketch.MapDirectory = "%s"
World.MainTool.Project.ExportDataDirectory = "C:\\Lesy\\Export"
World.MainTool.SaveProject = "True"
Close()
""" % (SCANS[0], SCANS[0], SCANS[1], SCANS[1], SKETCH)
# What Windows kept of the project's names.
RENAMED = [("Ukazka.zrn", "UKAZKA.ZRN"), ("Ukazka.ZR_", "UKAZKA.ZR_"), ("Ukazka_DATAEX", "UKAZKA_DATAEX"),
           ("UKAZKA_DATAEX/LHP", "UKAZKA_DATAEX/lhp"), ("UKAZKA_DATAEX/lhp/LHP.s3db", "UKAZKA_DATAEX/lhp/lhp.S3DB")]
# What the open project finds of its plan, read through its compartments, and of its map. The compartment that
# OddeleniDleCisla1 hands the script is the script's own to free; the unit and what it walks to are the unit's.
SHOW = """INCLUDE("KIB\\Plan\\Unit.ryn")
unit.nactiSE()
unit.nactiPrvniOddeleni()
compartment:TElement = unit.OddeleniDleCisla1("1")
stand:TElement = compartment.GetIDilec("0").GetIPorost("0")
owner:STRING = stand.MAJ_KOD
compartment.Free()
unit.Free()
InformUser(Cat("OWNER ", owner, " GROUPS ", World.ObjectModel.DATA.Layers.ARE_DET.Count))
"""
MISSING = "náčrtů projektu na tomto počítači nejsou"


class Colleague(SampleProgram):
    def opened(self, what):
        """Starts the program on the project; the scans must be told, each with its path."""
        told = []
        self.start(told=told)
        if not any(MISSING in text for text in told):
            told += self.told("the opening " + what)
        said = "\n".join(text for text in told if MISSING in text)
        for scan in SCANS + [SKETCH]:
            if scan + " (cesta počítače s Windows)" not in said:
                fail("the opening %s tells %r, not that %s is not here" % (what, told, scan))

    def told_once(self, what):
        """The opening told the scans; the map's drawing must not tell them again in the protocol."""
        self.idle("the map's drawing " + what)
        if not self.screen.windows("^Protokol$"):
            return
        path = save_protocol(self.screen, os.path.join(self.folder, "protokol.txt"))
        with open(path, encoding="cp1250") as file:
            again = [line for line in file.read().splitlines() if any(scan in line for scan in SCANS)]
        os.remove(path)
        if again:
            fail("the map's drawing %s tells the scans that the opening told: %s" % (what, again))

    def shown(self, what):
        path = os.path.join(self.folder, "show.ryn")
        with open(path, "w", encoding="utf-8-sig") as script:
            script.write(SHOW)
        run_from_menu(self.screen, self.window, path)
        told = self.told("what the project holds " + what)
        if told != ["OWNER 1 GROUPS 480"]:
            fail("the project %s finds %r of its plan and map, not its owner 1 and 480 stand groups" % (what, told))

    def windows_folders(self):
        return sorted(os.path.join(root, name) for root, folders, _ in os.walk(self.folder)
                      for name in folders if name.endswith(":") or "\\" in name)


def main():
    folder = tempfile.mkdtemp(prefix="kib-colleague-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    project = None
    try:
        project = Colleague(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER)
        plant = os.path.join(folder, "plant.ryn")
        with open(plant, "w", encoding="utf-8-sig") as script:
            script.write(PLANT)
        project.plant(plant)
        for old, new in RENAMED:
            os.rename(os.path.join(project.projects, old), os.path.join(project.projects, new))

        project.opened("of the colleague's project")
        project.shown("from the colleague")
        project.told_once("of the colleague's project")

        screen.choose_script(project.window, 1, "Export dat", BLOCKS)
        dialog = screen.wait_for_window("^Export do bloků$", "asking for the block's folder")
        left, top, width, _ = screen.geometry(dialog)
        screen.click(left + width * 55 // 100, top + 18)
        offered = screen.field_text(dialog)
        if "Lesy" in offered or os.path.basename(offered) != "BLOK" or not os.path.isdir(os.path.dirname(offered)):
            fail("the block's dialog offers %r, not the block in a folder of this machine" % offered)
        screen.press_closing(dialog, "Escape", "the block's dialog stays after Escape")
        if project.windows_folders():
            fail("the export wrote the folders %s" % project.windows_folders())

        data = os.path.join(project.projects, "UKAZKA.ZRN")
        before = os.stat(data).st_mtime_ns
        project.file_command("u")
        screen.wait_while_working(lambda: os.stat(data).st_mtime_ns != before,
                                  "the project is not saved into UKAZKA.ZRN", "UKAZKA.ZRN written")
        screen.progress_ended("the project is not saved into UKAZKA.ZRN")
        project.idle("the save")
        project.close_unasked("the save")
        names = [name.lower() for _, folders, files in os.walk(project.projects) for name in folders + files]
        twice = sorted({name for name in names if names.count(name) > 1})
        if twice:
            fail("the save wrote files beside those of another letter case: %s" % twice)

        project.opened("after its save")
        project.shown("after its save")
        if project.windows_folders():
            fail("the project wrote the folders %s" % project.windows_folders())
        project.close_unasked("the second opening")
    finally:
        end_test(screen, folder, project.process if project and project.process else None)
    print("the colleague's project opened with its map and plan and told its missing scans; the block's dialog "
          "offered a folder of this machine, not the Windows machine's; saved, it kept its names and opened again whole")


main()
