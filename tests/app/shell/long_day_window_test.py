#!/usr/bin/env python3
"""A planner's day in one running program: the sample project in a window of a real X server, and each kind of
work done again and again, as a planner does it by the menus, the keys and the pointer: the stand dialog opened on a
group and left, the check "Hranice a plochy" run, a script of the planner's own run from the menu Zobrazení, the
map's view changed, the map zoomed by the wheel, a thematic map chosen from the list of maps, the project opened
anew, the print view opened and closed, the map printed into a PDF file, and the map exported as a block for older
GIS.

The process is watched from outside after a few rounds of warm-up, and again after each kind's rounds: its files,
sockets and pipes (/proc/PID/fd, without the event descriptors that Qt's pooled threads bring), its threads
without those of Qt's pool (which Qt bounds by the machine's processors and ends when idle), the windows of the
screen, the files in its temporary folder, and its resident memory. Nothing but the memory may grow with the
rounds, and the memory only by far less than the work would leak if what it makes were kept: Qt's own caches of
pictures fill up to their bound of some ten megabytes in such a day. Once the program has been ended, its
temporary folder must be empty.

Usage: long_day_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
for place in ("../../support", "../capture", "../exchange", "../mapview", "../reports", "../../scripteditor"):
    sys.path.insert(0, os.path.join(HERE, place))
from program_window import (BOXES, VIEW_SCRIPT, SampleProgram, Screen, closed_port,  # noqa: E402
                            command_line, end_test, fail, menu_places, report_rows, run_from_menu, said, told)
from drawing_cadastre_window_test import REPLACE, REPLACE_OWNERS, VFK, make_cadastre  # noqa: E402
import field_exchange_window_test as field_exchange  # noqa: E402
from plan_exchange_window_test import IMPORT_PLAN, LAYER, PLAN, export  # noqa: E402
from script_editor_window_test import EDITOR, SUCCEEDING, Editor, run_from_editor, script_file  # noqa: E402
from relay_for_tests import Relay  # noqa: E402
from reports_window_test import FORMS, RECOGNISED  # noqa: E402
from web_map_window_test import Service, ask_for_layers, map_shown, name_layer  # noqa: E402

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
# Which kinds of work the day does: the day's own ten ("day"), the exchange of files ("files"), or the work with
# the web maps, the relay and the script editor ("services").
PART = sys.argv[sys.argv.index("--part") + 1] if "--part" in sys.argv else "day"
SCREEN = (1600, 1200)
WARM_UP = 3
# How long what a round has let go may take to be gone, in seconds.
SETTLING = 15
ROUNDS = 12
# The kinds of the files and the services are slower: fewer rounds after a shorter warm-up.
EXCHANGE_WARM_UP = 2
EXCHANGE_ROUNDS = 8
# What a round may leave in memory at most, on average over a kind's rounds, in kilobytes, besides the one bound
# of Qt's caches of pictures that the whole day may fill: far above what was measured (some 350 kB for a print
# into a PDF file, whose file dialog draws anew), far below what keeping the work's results would take.
PER_ROUND_KB = 1500
PICTURE_CACHES_KB = 12 * 1024
# The sanitizers hold back freed memory in a quarantine of their own, so that the resident size of such a build
# says nothing about what the program keeps: there the memory is not judged.
SANITIZED = b"libasan.so" in open(os.path.join(PROGRAM_FOLDER, "KIB"), "rb").read()
# The map's part of the main window: below the menu and the tool bars, above the status line.
MAP_INSET = (60, 130, 10, 50)
# The list of maps, at the top left of the map window.
MAP_LIST = (80, 37)
STAND_DIALOG = "^Porostní skupina$"
VIEWER = "^Zobrazovač$"
SCRIPT = 'InformUser("Hotovo")\n'


class Day(field_exchange.Exchange):
    """The program with the sample project, its temporary files in a folder of the test's own; its form of the
    exchange with the field application is driven as the exchange's own test drives it."""

    def __init__(self, screen, folder, relay=None):
        """With a relay, its field.ini in a home of the test's own names it to the program."""
        self.temporary = os.path.join(folder, "tmp")
        os.makedirs(self.temporary)
        # A machine without a print queue, whatever the one that runs the test has: "Tiskni" then asks for a PDF file.
        SampleProgram.__init__(self, screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER, TMPDIR=self.temporary,
                               CUPS_SERVER=closed_port(),
                               **(field_exchange.home_of_relay(folder, relay) if relay else {}))
        self.environment.pop("LPDEST", None)
        self.environment.pop("PRINTER", None)
        self.groups_tool = False
        self.relay = relay
        self.field = field_exchange.FieldApplication(relay, field_exchange.FIELD_NAME) if relay else None
        self.form = None

    # What is watched.

    def held(self):
        """What the process holds that must not grow with the rounds, by kind, with what each is."""
        pid = self.process.pid
        links = []
        for entry in os.listdir("/proc/%d/fd" % pid):
            try:
                links.append(os.readlink("/proc/%d/fd/%s" % (pid, entry)))
            except OSError:
                pass
        threads = []
        for task in os.listdir("/proc/%d/task" % pid):
            try:
                threads.append(open("/proc/%d/task/%s/comm" % (pid, task)).read().strip())
            except OSError:
                pass
        temporary = [os.path.relpath(os.path.join(root, name), self.temporary)
                     for root, folders, names in os.walk(self.temporary) for name in names + folders]
        return {"files": sorted(link for link in links if link != "anon_inode:[eventfd]"),
                "threads": sorted(name for name in threads if name != "Thread (pooled)"),
                "windows": self.screen_windows(),
                "temporary files": sorted(temporary)}

    def screen_windows(self):
        """The windows of the screen, shown or hidden: every top-level window that the program has made."""
        tree = subprocess.run(["xwininfo", "-root", "-children"], env={**os.environ, "DISPLAY": self.screen.display},
                              capture_output=True, text=True, timeout=20).stdout
        return sorted(re.findall(r"^\s+0x[0-9a-f]+ (\(has no name\)|\".*?\")", tree, re.M))

    def memory(self):
        status = open("/proc/%d/status" % self.process.pid).read()
        return int(re.search(r"VmRSS:\s+(\d+)", status).group(1))

    # The kinds of work.

    def stand_dialog(self):
        """The stand dialog opened by a click into the group in the middle of the map, and left by Escape."""
        if not self.groups_tool:
            self.choose_tool("AREAS", "GROUPS")
            self.groups_tool = True
        left, top, width, height = self.screen.geometry(self.window)
        x = left + MAP_INSET[0] + (width - MAP_INSET[0] - MAP_INSET[2]) // 2
        y = top + MAP_INSET[1] + (height - MAP_INSET[1] - MAP_INSET[3]) // 2
        # A click in the moment the map is drawn can be lost.
        self.screen.click_until(x, y, lambda: self.screen.windows(STAND_DIALOG),
                                "a click into a group does not open its dialog")
        dialog = self.screen.windows(STAND_DIALOG)[0]
        self.screen.press_closing(dialog, "Escape", "the stand dialog stays at Escape",
                                  closed=lambda: not self.screen.windows(STAND_DIALOG))

    def check(self):
        """Kontroly, "Hranice a plochy": its counts are told in a box."""
        self.groups_tool = False
        self.choose_tool("CHECKS", "CHKAREAS")
        text = told(self.screen, "the counts of the check")
        if "chyb" not in text:
            fail("the check tells %r" % text)

    def script(self):
        path = os.path.join(self.folder, "hotovo.ryn")
        with open(path, "w", encoding="utf-8-sig") as file:
            file.write(SCRIPT)
        run_from_menu(self.screen, self.window, path)
        text = told(self.screen, "the end of the script")
        if "Hotovo" not in text:
            fail("the script tells %r" % text)

    def view(self):
        """The map's scale changed by a script, which then tells what the map shows."""
        self.rounds_of_view = getattr(self, "rounds_of_view", 0) + 1
        path = os.path.join(self.folder, "view.ryn")
        with open(path, "w", encoding="utf-8") as file:
            file.write(VIEW_SCRIPT % ('view.Scale = "%d"' % (5000 + self.rounds_of_view % 4 * 5000)))
        run_from_menu(self.screen, self.window, path)
        text = told(self.screen, "what the map shows")
        if "VIEW " not in said(text):
            fail("the view's script tells %r" % text)

    def map_part(self):
        left, top, width, height = self.screen.geometry(self.window)
        return (left + MAP_INSET[0], top + MAP_INSET[1], width - MAP_INSET[0] - MAP_INSET[2],
                height - MAP_INSET[1] - MAP_INSET[3])

    def wheel(self):
        """The wheel turned once over the middle of the map, in and out by turns, until the map is drawn anew."""
        self.rounds_of_wheel = getattr(self, "rounds_of_wheel", 0) + 1
        part = self.map_part()
        before = self.screen.settled(*part, what="the map does not stop changing before the wheel")
        self.screen.point(part[0] + part[2] // 2, part[1] + part[3] // 2)
        self.screen.xdotool("click", "4" if self.rounds_of_wheel % 2 else "5")
        self.screen.wait_until(lambda: self.screen.shot_bytes(*part) != before, "the wheel does not zoom the map")

    def thematic_map(self):
        """The next of the first four maps of the list of maps at the top left of the map window."""
        self.rounds_of_maps = getattr(self, "rounds_of_maps", 0) + 1
        left, top, _, _ = self.screen.geometry(self.window)
        self.screen.click_until(left + MAP_LIST[0], top + MAP_LIST[1], self.screen.open_menu,
                                "the list of maps does not open")
        # A list opened by the pointer has no entry chosen yet, and takes the keys once the program has shown it.
        self.screen.at_rest(0.3)
        self.screen.keys("Home", *["Down"] * (self.rounds_of_maps % 4), "Return")
        self.screen.wait_until(lambda: not self.screen.open_menu(), "the list of maps does not close")
        self.screen.settled(*self.map_part(), what="the chosen map is not drawn")

    def reopen(self):
        """Soubor, Otevřít Projekt, with the project's own file typed: the project is read anew."""
        self.groups_tool = False
        self.file_command("o")
        self.screen.type_into(self.screen.wait_for_window("^Otevřít$", "to choose the project to open"),
                              os.path.join(self.projects, "Ukazka.ZPR"))
        # The old window keeps the project's caption while the project is read anew: the opening is over once the
        # program has come to rest without a progress.
        self.screen.at_rest()
        self.screen.progress_ended("the project is not shown again after it was opened")
        self.screen.wait_while_working(lambda: self.screen.windows(r" - Ukazka$"),
                                       "the project is not shown again after it was opened", "the project's window")
        for box in self.screen.windows(BOXES):
            fail("opening the project again tells %r" % said(self.screen.box_text(box)))
        self.window = self.screen.windows(r" - Ukazka$")[0]

    def open_viewer(self):
        """Tisk, "Tisk pohledu": the viewer of the map."""
        self.groups_tool = False
        before = self.screen.windows(VIEWER)
        self.choose_tool("PRINT", "PRINTVIEW")
        return self.screen.wait_for_window(VIEWER, "of the viewer of the map", other_than=before)

    def close_viewer(self, viewer):
        self.screen.ask_to_close(viewer)
        self.screen.wait_until(lambda: viewer not in self.screen.windows(VIEWER), "the viewer does not close")

    def viewer(self):
        self.close_viewer(self.open_viewer())

    def pdf(self):
        """The viewer's Tisk > Tiskni with no printer chosen: into a PDF file, which must be written."""
        viewer = self.open_viewer()
        self.screen.press(viewer, "alt+t")
        self.screen.wait_until(self.screen.open_menu, "the viewer's menu Tisk does not open")
        self.screen.keys("t")
        self.screen.wait_until(lambda: not self.screen.open_menu(), "the viewer's menu Tisk does not close")
        path = os.path.join(self.folder, "tisk.pdf")
        if os.path.exists(path):
            os.remove(path)
        self.screen.type_into(self.screen.wait_for_window("^Tisk do souboru PDF$", "asking for the PDF file"), path)
        self.screen.wait_while_working(lambda: os.path.exists(path) and os.path.getsize(path) > 0,
                                       "no PDF file is printed", "the PDF file printed")
        self.close_viewer(viewer)

    def block(self):
        """Projekt, Export dat, "Bloky pro dřívější GIS", into a folder of the test's."""
        self.groups_tool = False
        self.screen.choose_script(self.window, 1, "Export dat", 3)
        dialog = self.screen.wait_for_window("^Export do bloků$", "asking for the block's folder")
        left, top, width, _ = self.screen.geometry(dialog)
        self.screen.click(left + width * 55 // 100, top + 18)
        self.screen.fill(dialog, os.path.join(self.folder, "BLOK"), replace_all=True)
        self.screen.press_closing(dialog, "Return", "the block's dialog stays")
        texts = self.screen.boxes("telling the end of the block's export")
        if not any("je zapsán" in text for text in texts):
            fail("the block's export tells %r" % texts)

    # The exchange with files, services and the script editor.

    def choose_recognised_stands(self):
        """The choices that Uznané porosty offers, set in KIB.INI as the planner chose them last."""
        with open(os.path.join(self.program, "KIB.INI"), "a", encoding="utf-8") as options:
            options.write("\n[UznanePorosty]\n" + "".join("%s=%s\n" % item for item in RECOGNISED.items()))

    def prepare_files(self):
        """What the exchange of files works with: the plan's exchange file, written once by "Export dat", and a
        small exchange file of the cadastre."""
        self.out = os.path.join(self.folder, "out")
        os.makedirs(self.out)
        self.exchange_file = os.path.join(self.folder, "plan.xml")
        told = export(self, PLAN, self.exchange_file, "of the plan to import")
        if told != ["Plán byl zapsán do souboru " + self.exchange_file]:
            fail("the export of the plan to import tells %r" % told)
        self.cadastre = make_cadastre(os.path.join(self.folder, "katastr.vfk"), "--columns", "2", "--rows", "2")
        self.cadastre_in = False
        # The owners and persons of a cadastre, which the plan's import leaves.
        self.owners_in = False
        self.reports = report_rows(self.source)

    def prepare_services(self):
        """What the work with services works with: a script of the planner's own, the WMS definitions to send, and
        the web map layers of a WMS and a WMTS of the test's own, added by the task Rastry and shown under the
        stands."""
        self.editor_script = script_file(self.folder, "vysledek.ryn", SUCCEEDING)
        self.wms = os.path.join(self.folder, "wmslayers.xml")
        with open(self.wms, "wb") as definitions:
            definitions.write(b'<?xml version="1.0"?>\n<wms><layer name="Ortofoto"/></wms>\n')
        self.services = {"wms": Service("good")}
        self.services["wmts"] = Service("tiles", self.services["wms"])
        places = menu_places(self.source, "RASTERS", "WEBMAP")
        for name, wmts in (("wms", False), ("wmts", True)):
            service = self.services[name]
            name_layer(self.screen, ask_for_layers(self.screen, self.window, places, name, service.url, wmts, service),
                       name)
            self.screen.wait_until(lambda: map_shown(self.screen, self.window)[wmts] > 1000,
                                   "the map does not show the %s's colour" % name)
        self.groups_tool = False

    def field_transfer(self):
        """Projekt, "Přenos dat do mobilu": the form connected to the relay by the PIN, the WMS definitions sent to
        the field application, and the form closed by the window manager, Ano to ending the transfer."""
        self.groups_tool = False
        self.open_form()
        self.connect(field_exchange.PIN)
        field_exchange.send_wms(self, self.wms)
        closed = len(self.relay.desk_requests("close"))
        self.screen.ask_to_close(self.form)
        self.answer(self.question(), "alt+a")
        self.screen.wait_until(lambda: self.form not in self.screen.windows(field_exchange.FORM),
                               "the field transfer's form stays after Ano")
        self.screen.wait_until(lambda: len(self.relay.desk_requests("close")) > closed,
                               "the form's session is not closed at the relay")

    def stop_services(self):
        for service in getattr(self, "services", {}).values():
            service.close()

    def import_plan(self):
        """Projekt, Import dat, the plan's exchange file into the open project: Ne to the question whether it may
        replace the plan leaves it, Ano imports it."""
        for answer in ("alt+n", "alt+a"):
            self.screen.choose_script(self.window, 0, "Import dat", IMPORT_PLAN)
            self.screen.choose_file("Import plánu", self.exchange_file)
            question = self.question()
            if "nahradí" not in said(self.screen.box_text(question)):
                fail("the import of the plan asks %r" % said(self.screen.box_text(question)))
            self.answer(question, answer)
            self.screen.wait_while_working(lambda: not self.screen.windows("^Import plánu"),
                                           "the import of the plan does not end", "the import's dialog closed")
            self.screen.progress_ended("the import of the plan does not end")
            self.quiet("the import of the plan answered %s" % answer)
        # The plan's import replaces the parcels too, with the none that the exported plan has.
        self.cadastre_in = False

    def removed(self, name):
        """A path in the folder of the exports, with no file of that name before its dot left there."""
        stem = os.path.splitext(name)[0] + "."
        for old in os.listdir(self.out):
            if old.startswith(stem):
                os.remove(os.path.join(self.out, old))
        return os.path.join(self.out, name)

    def export_plan(self):
        """Projekt, Export dat, the plan's exchange file."""
        path = self.removed("plan.xml")
        told = export(self, PLAN, path, "of the plan")
        if told != ["Plán byl zapsán do souboru " + path] or not os.path.exists(path):
            fail("the export of the plan tells %r" % told)

    def export_layer(self):
        """Projekt, Export dat, the stand groups' layer as a shapefile."""
        path = self.removed("ARE_DET.shp")
        told = export(self, LAYER, path, "of ARE_DET")
        if told != ["Vrstva ARE_DET je v souboru " + path] or not os.path.exists(path):
            fail("the export of ARE_DET tells %r" % told)

    def import_cadastre(self):
        """Projekt, Import dat, "Katastr VFK": the small exchange file of the cadastre; over the parcels of an
        earlier import, or over the owners that it left when the plan's import replaced its parcels, Ano to the
        question whether to replace them."""
        self.screen.choose_script(self.window, 0, "Import dat", VFK[0])
        self.screen.choose_file(VFK[1], self.cadastre)
        if self.cadastre_in or self.owners_in:
            question = self.question()
            asked = said(self.screen.box_text(question))
            if asked != (REPLACE if self.cadastre_in else REPLACE_OWNERS):
                fail("the import of the cadastre asks %r" % asked)
            self.answer(question, "alt+a")
        self.screen.progress_ended("the import of the cadastre does not end")
        self.quiet("the import of the cadastre")
        self.cadastre_in = self.owners_in = True

    def report(self):
        """Projekt, Výpočty a sestavy, "Uznané porosty" with the choices that KIB.INI holds: its forms written
        anew."""
        results = os.path.join(self.projects, "Ukazka_DATAEX", "LHP", "vypocty")
        for name in FORMS:
            if os.path.exists(os.path.join(results, name)):
                os.remove(os.path.join(results, name))
        self.groups_tool = False
        self.screen.choose_report(self.window, self.reports["11_UznanePorosty.ryn"])
        dialog = self.screen.first_box("^Uznané porosty$", "of the dialog Uznané porosty")
        self.screen.press_closing(dialog, "Return", "the dialog Uznané porosty stays")
        texts = self.screen.boxes("telling the end of the report")
        missing = [name for name in FORMS if not os.path.exists(os.path.join(results, name))]
        if not texts[-1].startswith("Formuláře uznaných porostů ve složce") or missing:
            fail("Uznané porosty tells %r, and writes no %s" % (texts, missing))

    def script_editor(self):
        """Zobrazení, Editor jazyka RYN: a script of the planner's own opened in it, run by F9, and the editor
        closed by the window manager."""
        self.groups_tool = False
        editor = Editor(self.screen, self.window, self.editor_script)
        editor.show()
        editor.open(self.editor_script)
        run_from_editor(editor, self.editor_script)
        text = told(self.screen, "the result of the script")
        if "VÝSLEDEK 42" not in said(text):
            fail("the script run in the editor tells %r" % said(text))
        self.screen.ask_to_close(editor.window)
        self.screen.wait_until(lambda: not self.screen.windows(EDITOR), "the script editor does not close")

    def web_map(self):
        """The map over the web map layers moved right and back by the arrow keys and zoomed in and out by the
        wheel: each change asks the WMS anew, and the map shows both services' colours again."""
        maps = len(self.services["wms"].get_maps())
        part = self.map_part()
        middle = (part[0] + part[2] // 2, part[1] + part[3] // 2)
        for step in ("Right", "4", "5", "Left"):
            before = self.screen.settled(*part, what="the map does not stop changing")
            if step in ("Right", "Left"):
                self.screen.press(self.window, step)
            else:
                self.screen.point(*middle)
                self.screen.xdotool("click", step)
            self.screen.wait_until(lambda: self.screen.shot_bytes(*part) != before, "%s does not change the map" %
                                   ("the arrow " + step if len(step) > 1 else "the wheel"))
        self.screen.settled(*part, what="the map does not stop changing after the wheel")
        if len(self.services["wms"].get_maps()) <= maps:
            fail("the moved map does not ask the WMS anew")
        served, tiled, _ = map_shown(self.screen, self.window)
        if served < 1000 or tiled < 1000:
            fail("the moved map shows %d pixels of the WMS's colour and %d of the WMTS's" % (served, tiled))

    def end(self):
        """Closed by the window manager; a question whether to save is answered Ne, the one whether to end Ano."""
        self.screen.ask_to_close(self.window)
        asked = []
        while self.running():
            question = self.question(asked)
            asked.append(question)
            text = said(self.screen.box_text(question))
            self.answer(question, "alt+n" if "uložit" in text else "alt+a")
            if "uložit" not in text:
                break
        self.require_ended()


def grown(before, after):
    """What is held after and was not before, by kind."""
    found = {}
    for kind in before:
        left = list(before[kind])
        more = []
        for item in after[kind]:
            if item in left:
                left.remove(item)
            else:
                more.append(item)
        if more:
            found[kind] = more
    return found


def described(more):
    """What more is held, each thing once with how many of it."""
    return "; ".join("%s: %s" % (kind, ", ".join("%d × %s" % (items.count(item), item) for item in sorted(set(items))))
                     for kind, items in more.items())


def main():
    folder = tempfile.mkdtemp(prefix="kib-long-day-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    relay = Relay(folder) if PART == "services" else None
    program = Day(screen, folder, relay)
    if PART == "day":
        warm_up, rounds_of_kind = WARM_UP, ROUNDS
        work = [("the stand dialog", program.stand_dialog), ("the check of borders and areas", program.check),
                ("a script run", program.script), ("a change of the view", program.view),
                ("the wheel over the map", program.wheel), ("a thematic map chosen", program.thematic_map),
                ("the project opened again", program.reopen), ("the print view", program.viewer),
                ("a print into a PDF file", program.pdf), ("the export of a block", program.block)]
    else:
        warm_up, rounds_of_kind = EXCHANGE_WARM_UP, EXCHANGE_ROUNDS
        work = {"files": [("the plan imported, and declined", program.import_plan),
                          ("the plan exported", program.export_plan),
                          ("a layer exported as a shapefile", program.export_layer),
                          ("the cadastre imported", program.import_cadastre), ("a report", program.report)],
                "services": [("a script run in the script editor", program.script_editor),
                             ("the web maps moved and zoomed", program.web_map),
                             ("the field transfer to the relay", program.field_transfer)]}[PART]
    if PART == "files":
        program.choose_recognised_stands()
    try:
        program.start()
        if PART == "files":
            program.prepare_files()
        elif PART == "services":
            program.prepare_services()
        for what, once in work:
            for _ in range(warm_up):
                once()
        held = program.held()
        memory = program.memory()
        start, rounds = memory, 0
        print("after the warm-up: %d kB, %d files, threads %s, %d windows" %
              (memory, len(held["files"]), held["threads"], len(held["windows"])))
        for what, once in work:
            began = time.monotonic()
            for _ in range(rounds_of_kind):
                once()
                program.require_running("after " + what)
            # A window that has closed goes from the screen once the program's loop comes round to it.
            screen.before_quiet(lambda: not grown(held, program.held()), quiet=SETTLING,
                                awaited="what its rounds let go gone")
            now, memory_now = program.held(), program.memory()
            print("%s, %d rounds in %d s: %+d kB, %d files, %d windows" % (
                what, rounds_of_kind, time.monotonic() - began, memory_now - memory, len(now["files"]),
                len(now["windows"])))
            more = grown(held, now)
            if more:
                fail("after %d rounds of %s the program holds more than after the warm-up: %s" %
                     (rounds_of_kind, what, described(more)))
            rounds += rounds_of_kind
            if not SANITIZED and memory_now - start > PICTURE_CACHES_KB + PER_ROUND_KB * rounds:
                fail("after %d rounds of %s the program takes %d kB more than after the warm-up, beyond the %d kB "
                     "that Qt's caches and %d rounds may take" % (rounds_of_kind, what, memory_now - start,
                                                                   PICTURE_CACHES_KB + PER_ROUND_KB * rounds, rounds))
            memory = memory_now
        program.end()
        left = [os.path.join(root, name) for root, _, names in os.walk(program.temporary) for name in names]
        if left:
            fail("the ended program leaves its temporary files %s" % left)
    finally:
        program.stop()
        program.stop_services()
        if relay:
            relay.close()
        end_test(screen, folder)
    print("a day's work, %d rounds of each of %d kinds, grows no files, threads, windows or temporary files%s" %
          (rounds_of_kind, len(work), "" if SANITIZED else ", and memory by at most what Qt's caches take"))


main()
