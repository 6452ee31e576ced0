#!/usr/bin/env python3
"""Work left unsaved when the planner leaves a window or the program, with the sample project in a window of a
real X server.

A window that takes its cells when it closes must take the one still being edited: the window "Tabulka", in
which the planner fills in the code table ORGUR1 that a Paradox decree folder lacks, closed by the window
manager while the text is still in its cell's editor, must write it into the table.

A script started by Ctrl+X, or the help script started by F1, that lets window input through while it works:
"Uložit Projekt" and the window manager's close chosen meanwhile wait for its end, so that the save writes its
whole work, and the close asks only then.

Another task chosen in the menu Úlohy by the keys while a command of the current task works ("Smazat chyby" of the
task Kontroly, its script made to let window input through until a file is there) is taken only at the
command's end: the command ends in its own task, whose tools are not freed under it, and the chosen task is
current after it. A command's script that chooses another task itself (GW.TaskToSelect) has it at once: its next
lines work in the new task, and the command ends there with the program at work. A set of tasks chosen on the
button of a task form, which a script builds in the map window, while "Smazat chyby" works is taken only at the
command's end too.

Then the program is told from outside to end while a planner works in it: SIGTERM, as a shutdown or the desktop's
logout sends it, and SIGHUP, as the terminal that started the program sends it when it closes.

Nobody may be there to answer, so the program asks nothing and saves nothing: it must end at once, with the
status that tells the signal (128 and its number), leave the project's files as the last save left them, take
its lock away and close its block in the day's log, as an ordinary end does, and say on standard error whether
changes of the project are lost. That holds with unsaved changes, with none, and while the question whether to
save the changed project is on the screen; a script typed into the script editor and not saved is told as lost
too. The X server that ends under the program ends it too, with status 1,
and the program must leave the same. A layer whose name holds a line end, from a colleague's comment of two lines,
keeps the name on its one line of the day's log at the program's end. A day's log that is a named pipe nobody reads
holds neither the start nor the end. A day's log that a folder takes the place of after the start does not hold the
end by SIGTERM at a box: its loss is told on standard error with the rest of that end.

The desktop's logout through its session manager comes before any signal: the program asks as a close does while
the session waits, Storno keeps the session, and after Ne the session manager's end leaves the same as a signal,
with status 0, also when it ends the session without asking, during the close's question. A session that lets
nobody be asked hears that unsaved changes could not be saved. A logout while a script waits for a download is
cancelled at once, asking and saving nothing, and the session's end then waits for the script's end.

Usage: leaving_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import glob
import os
import shutil
import signal
import socket
import stat
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (SampleProgram, changed_files, command_line, fail, programs_on_screen,  # noqa: E402
                            menu_places, project_files, run_from_menu, said, told)
from session_manager import INTERACT_NONE, SessionManager  # noqa: E402

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1400, 1000)
# A change of the project that only a save would keep.
CHANGE = 'World.MainTool.Project.Modified = "True"\nInformUser("CHANGED")\n'
LOST = "ztraceny jsou neuložené změny projektu Ukazka"
# Posts a row into the dBase table of that path through the table element of that name.
POST_ROW = """{0}: TElement = CREATE(TDBTableElement)
{0}.FileName = "%s"
{0}.No_BDE = "True"
{0}.Active = "True"
{0}.Append = "True"
{0}.Fields.KIND.Value = "Žďár"
{0}.StoreFields = "True"
{0}.Post = "True"
"""
# Posts a row and leaves the table open, as a script that ends without closing it.
POST_LEFT_OPEN = POST_ROW.format("t") + 'InformUser("POSTED")\n'
# Writes a row into the table, then empties it and leaves it open.
EMPTY_LEFT_OPEN = POST_ROW.format("e") + """e.Active = "False"
e.Active = "True"
e.EmptyTable = "True"
InformUser("EMPTIED")
"""
# Opens the plan's tables, which makes the decree tables that the folder lacks.
OPEN_PLAN = r"""INCLUDE("KIB\Plan\Folder.ryn")
unit:TElement = Create(TLesniCelek, Plan)
unit.NajdiTypDatLHP("False", planFolder, "False", "False", "True", "False")
unit.nactiSE()
InformUser("OPENED")
unit.Free()
"""
# A script at work: it adds a layer, and then lets window input through until the file that it names is there,
# and adds another.
STEPS = r"""half:TOwnerEntity = Create(TOwnerEntity, World.ObjectModel.DATA.Layers)
half.Name = "POLOVINA"
World.ObjectModel.DATA.Layers.NextElement = half
World.MainTool.Project.Modified = "True"
go:TFileElement = Create(TFileElement, World)
go.FileName = "%s"
InformUser("HALF")
REPEAT
UNTIL go.Exists
go.Free()
whole:TOwnerEntity = Create(TOwnerEntity, World.ObjectModel.DATA.Layers)
whole.Name = "CELEK"
World.ObjectModel.DATA.Layers.NextElement = whole
"""
# A script at work that waits for a download from the address that it names, between two layers.
DOWNLOAD = r"""half:TOwnerEntity = Create(TOwnerEntity, World.ObjectModel.DATA.Layers)
half.Name = "POLOVINA"
World.ObjectModel.DATA.Layers.NextElement = half
World.MainTool.Project.Modified = "True"
got:STRING = WGet(Cat("http:/", "/%s"), "%s")
whole:TOwnerEntity = Create(TOwnerEntity, World.ObjectModel.DATA.Layers)
whole.Name = "CELEK"
World.ObjectModel.DATA.Layers.NextElement = whole
"""
# The script of "Smazat chyby" at work: it tells its task, lets window input through until the file that it names is
# there, and tells its task again.
TASK_STEPS = r"""INCLUDE("KIB\Etc\Editor\Window.ryn")
go:TFileElement = Create(TFileElement, World)
go.FileName = "%s"
InformUser(Cat("HALF ", GW.ActiveTask.Name))
REPEAT
UNTIL go.Exists
go.Free()
InformUser(Cat("END ", GW.ActiveTask.Name))
"""
# The script of "Smazat chyby" that chooses the task Mapa itself, and tells its task after that and at its end.
OWN_CHOICE_STEPS = r"""INCLUDE("KIB\Etc\Editor\Window.ryn")
GW.TaskToSelect = GW.Tasks.Tools.MAP.VAR
InformUser(Cat("CHOSEN ", GW.ActiveTask.Name))
InformUser(Cat("END ", GW.ActiveTask.Name))
"""
# A task form of the map window, as a planner's script may build one: its one button offers the set of tasks
# Prace, whose one task is Vody.
TASK_FORM = r"""INCLUDE("KIB\Etc\Editor\Window.ryn")
sets:TToolModel = Create(TToolModel, World)
sets.Name = "SETS"
sets.ElementClassName = "TTaskForm"
sets.NewToolName = "PRACE"
work:TToolModel = sets.LastTool
work.ElementClassName = "TTechnology"
work.Alias = "Prace"
work.DynamicTool = "True"
work.NewToolName = "VODY"
water:TToolModel = work.LastTool
water.ElementClassName = "TTechnology"
water.Alias = "Vody"
water.DynamicTool = "True"
GW.NewToolByModel = sets
form:TElement = GW.Tools.SETS.VAR
form.Visible = "True"
InformUser("FORM")
"""
# A layer named as the project's comment, added by a planner's script.
NAMED_LAYER = """layer:TOwnerEntity = Create(TOwnerEntity, World.ObjectModel.DATA.Layers)
layer.Name = World.MainTool.Project.Comment
World.ObjectModel.DATA.Layers.NextElement = layer
World.MainTool.Project.Modified = "True"
InformUser("LAYER")
"""
# The first administration of the code table, typed by the planner.
ADMINISTRATION = "Správa Hořice"


class Program(SampleProgram):
    def change(self):
        self.run(CHANGE, "change.ryn")
        if "CHANGED" not in told(self.screen, "the change of the project"):
            fail("the script that changes the project did not run")

    def run(self, text, name):
        path = os.path.join(self.folder, name)
        with open(path, "w", encoding="utf-8") as script:
            script.write(text)
        run_from_menu(self.screen, self.window, path)

    def ended_by(self, number, what):
        """The program ends by itself after the signal, with its status, and without a window left."""
        self.process.send_signal(number)
        self.screen.wait_until(lambda: not self.running(), "the program does not end at %s %s" %
                               (signal.Signals(number).name, what))
        if self.process.returncode != 128 + number:
            fail("at %s %s the program ended with status %d, not %d" %
                 (signal.Signals(number).name, what, self.process.returncode, 128 + number))

    def said_at_end(self):
        with open(self.log, errors="replace") as log:
            return [line for line in log.read().splitlines() if line.startswith("KIB ukončen")]

    def day_log(self):
        logs = glob.glob(os.path.join(self.program, "KIB*.log"))
        if len(logs) != 1:
            fail("the program keeps %d day's logs, not one" % len(logs))
        with open(logs[0], encoding="cp1250") as log:
            return log.read().splitlines()


def type_script(kib):
    """A line typed into the new document of the script editor, opened by Ctrl+E, and not saved."""
    kib.screen.press(kib.window, "ctrl+e")
    editor = kib.screen.wait_for_window("^R.Y.N. - ", "of the script editor")
    kib.screen.xdotool("windowactivate", "--sync", editor)
    kib.screen.xdotool("type", "--delay", "20", 'InformUser("1")')
    kib.screen.at_rest()


def check_end(kib, number, what, lost, before):
    kib.ended_by(number, what)
    name = signal.Signals(number).name
    check_told(kib, "signálem " + name, lost, "%s %s" % (name, what), before)


def check_told(kib, how, lost, what, before):
    """What the program says, leaves and logs when it ended as `how` tells; `lost`, a flag or the words, what
    it says is lost."""
    lost = LOST if lost is True else lost
    wanted = "KIB ukončen %s%s." % (how, ", " + lost if lost else "")
    if kib.said_at_end() != [wanted]:
        fail("at %s the program says %r, not %r" % (what, kib.said_at_end(), wanted))
    changed = changed_files(project_files(kib.program, "Ukazka"), before)
    if changed:
        fail("%s changed the project's files %s" % (what, changed))
    if os.path.exists(os.path.join(kib.projects, "Ukazka.lck")):
        fail("%s leaves the project locked" % what)
    log = kib.day_log()
    if not log[-2].startswith("*KIB END") or " Project: Ukazka" not in log[-3:]:
        fail("%s leaves the day's log without the project's block and its end: %s" % (what, log[-4:]))


def check_name_with_line_end(kib):
    """A colleague's project whose comment is of two lines, the second of which would pass for the end of a
    project's block in the day's log; the planner's script adds a layer named as the comment, and the project is
    closed unsaved: the layer's entry keeps the name on its one line, and the block has one end."""
    path = os.path.join(kib.projects, "Ukazka.ZPR")
    comment = "Ukázkový projekt se smyšleným plánem".encode()
    # The project file keeps its comment as a long text: a byte of its kind, four of its length, and the text.
    kept = b"\x14" + struct.pack("<I", len(comment)) + comment
    written = b"Les\r\n  Ulozeno: ANO"
    data = open(path, "rb").read()
    if data.count(kept) != 1:
        fail("the sample project's file does not hold its comment once")
    open(path, "wb").write(data.replace(kept, b"\x14" + struct.pack("<I", len(written)) + written))
    kib.start()
    before = project_files(kib.program, "Ukazka")
    kib.run(NAMED_LAYER, "named-layer.ryn")
    if "LAYER" not in told(kib.screen, "the layer named as the comment"):
        fail("the script that adds a layer named as the comment did not run")
    kib.screen.ask_to_close(kib.window)
    kib.decline_saving("a layer named as a comment of two lines", before)
    block = kib.day_log()[-5:]
    if block[:3] != [" Project: Ukazka", "  Les   Ulozeno: ANO  NEW  count:0", "  Ulozeno: NE (teda ne vsechno)"]:
        fail("the day's log does not keep the layer's name of two lines on the layer's line: %s" % block)


def check_day_log_on_a_pipe(kib):
    """The day's log a named pipe that nobody reads, in its place under the program's folder: neither its write at
    the start nor the one at the end holds the program, and the pipe stays. The planner who keeps the log is told
    once that it is not kept: at the start, and not again at the end."""
    pipe = os.path.join(kib.program, "KIB%s.log" % time.strftime("%y%m%d"))
    if os.path.exists(pipe):
        os.remove(pipe)
    os.mkfifo(pipe)
    told = []
    kib.start(told=told)
    if len(told) != 1 or os.path.basename(pipe) not in told[0] or "Deník programu se nezapisuje" not in told[0]:
        fail("the start with the day's log on a named pipe tells %r" % told)
    kib.close_unasked("a start with the day's log on a named pipe")
    if not stat.S_ISFIFO(os.lstat(pipe).st_mode):
        fail("the named pipe of the day's log was replaced")


def check_day_log_refused_at_the_end(kib):
    """The day's log written at the start, then taken away by a folder in its place: the end by SIGTERM, which asks
    nobody, still ends the program, and tells the log's loss where it tells the rest of that end, not in a box."""
    kib.start()
    log = os.path.join(kib.program, "KIB%s.log" % time.strftime("%y%m%d"))
    if os.path.isfile(log):
        os.remove(log)
    os.mkdir(log)
    kib.ended_by(signal.SIGTERM, "with the day's log refused")
    with open(kib.log, errors="replace") as said:
        if os.path.basename(log) not in said.read():
            fail("the end by SIGTERM does not tell that the day's log %s cannot be written" % log)
    os.rmdir(log)


def empty_dbase_table(path):
    """A dBase table of one text column KIND, of 10 characters, without rows."""
    head = struct.pack("<BBBBIHH20x", 3, 127, 1, 5, 0, 32 + 32 + 1, 1 + 10)
    column = b"KIND".ljust(11, b"\0") + b"C" + bytes(4) + bytes([10, 0]) + bytes(14)
    with open(path, "wb") as table:
        table.write(head + column + b"\r\x1a")


def check_server_gone(screen, kib):
    """The X server ends under the program, which Qt ends with status 1 from inside its event loop. The rows that
    a script left in an open table, and a table that it emptied, are told as lost then, as the program can no longer
    write them."""
    before = project_files(kib.program, "Ukazka")
    kib.change()
    table = os.path.join(kib.folder, "plots.dbf")
    empty_dbase_table(table)
    kib.run(POST_LEFT_OPEN % table, "post.ryn")
    if "POSTED" not in told(screen, "the row posted"):
        fail("the script that posts a row into a table did not run")
    emptied = os.path.join(kib.folder, "emptied.dbf")
    empty_dbase_table(emptied)
    kib.run(EMPTY_LEFT_OPEN % emptied, "empty.ryn")
    if "EMPTIED" not in told(screen, "the table emptied"):
        fail("the script that empties a table did not run")
    screen.server.terminate()
    screen.wait_until(lambda: not kib.running(), "the program does not end when its X server is gone")
    if kib.process.returncode != 1:
        fail("without its X server the program ended with status %d, not 1" % kib.process.returncode)
    check_told(kib, "se ztrátou spojení s grafickým serverem",
               LOST + " a záznamy tabulky %s (1) a změny tabulky %s" % (table, emptied), "the end of the X server",
               before)
    with open(emptied, "rb") as written:
        rows = struct.unpack("<I", written.read(8)[4:8])[0]
    if rows != 1:
        fail("the table emptied but left open has %d rows in its file, not the 1 written before" % rows)


def check_logout(screen, kib, manager):
    """The desktop's logout through its session manager: the program asks as a close does, while the session
    waits for it; Storno keeps the session and the program, Ne lets the session end, and the session manager then
    ends the program, which asks nothing more and leaves the files as saved. Where the session lets nobody be
    asked, unsaved changes keep the session, told to it as a save that failed."""
    kib.environment.update(manager.environment())
    kib.start()
    screen.wait_until(lambda: manager.clients() == 1, "the program does not join the desktop's session")
    before = project_files(kib.program, "Ukazka")
    kib.change()
    heard = len(manager.said())
    manager.logout(INTERACT_NONE)
    if manager.heard(heard, 1) != ["could not save"]:
        fail("at a logout that lets nobody be asked, with unsaved changes, the program answers %s, not that it "
             "could not save" % manager.heard(heard, 0))
    kib.require_running("after a logout that could not be asked about")
    # The close's question on the screen: the planner answers it first, so the logout is cancelled.
    screen.ask_to_close(kib.window)
    asked = kib.question()
    heard = len(manager.said())
    manager.logout()
    if manager.heard(heard, 3) != ["interacts", "cancels the logout", "could not save"]:
        fail("at a logout during the close's question the session heard %s" % manager.heard(heard, 0))
    kib.answer(asked, "Escape")
    kib.require_running("after the logout during the close's question and its Storno")
    for answer, wanted in ("Escape", ["interacts", "cancels the logout", "could not save"]), (
            "alt+n", ["interacts", "interaction done", "saved", "told to die"]):
        heard = len(manager.said())
        manager.logout()
        asked = kib.question()
        if manager.said()[heard:] != ["interacts"]:
            fail("the program asks at the logout, but the session heard %s" % manager.said()[heard:])
        if "uložit" not in said(screen.box_text(asked)):
            fail("the logout after a change asks %r" % said(screen.box_text(asked)))
        kib.answer(asked, answer)
        if manager.heard(heard, len(wanted))[:len(wanted)] != wanted:
            fail("after %s to saving at the logout the session heard %s, not %s" %
                 (answer, manager.heard(heard, 0), wanted))
        if answer == "Escape":
            asked_on = screen.next_box("^Potvrzení$", quiet=0.5)
            kib.require_running("after Storno at the logout")
            if asked_on:
                fail("after Storno at the logout the program asks on")
    screen.wait_until(lambda: not kib.running(), "the session manager does not end the program")
    if kib.process.returncode != 0:
        fail("ended by the session manager, the program ends with status %d" % kib.process.returncode)
    check_told(kib, "správcem relace", True, "the logout", before)


def check_session_end(screen, kib, manager):
    """The session manager ends the session without asking first, while the close's question is on the screen:
    the program ends with it, asks nothing more and leaves the files as saved."""
    kib.environment.update(manager.environment())
    kib.start()
    screen.wait_until(lambda: manager.clients() == 1, "the program does not join the desktop's session")
    before = project_files(kib.program, "Ukazka")
    kib.change()
    screen.ask_to_close(kib.window)
    kib.question()
    manager.end()
    screen.wait_until(lambda: not kib.running(), "the session's end does not end the program during its question")
    if kib.process.returncode != 0:
        fail("ended by the session's end, the program ends with status %d" % kib.process.returncode)
    check_told(kib, "správcem relace", True, "the session's end during the close's question", before)


def start_by_help(kib, text):
    """F1, with the text as the program's help script."""
    with open(os.path.join(kib.program, "kib", "Etc", "Help", "Help.ryn"), "w", encoding="utf-8") as script:
        script.write(text)
    kib.screen.press(kib.window, "F1")


def check_close_during_script(screen, kib, start=lambda kib, text: kib.run(text, "steps.ryn")):
    """Soubor, Uložit Projekt, and then the window manager's close, while a script started by Ctrl+X (or by
    `start`) runs: both wait for its end, so that the data file holds the script's whole work, and the question to
    end comes after it."""
    kib.start()
    go = os.path.join(kib.folder, "go")
    start(kib, STEPS % go)
    if "HALF" not in told(screen, "the script's first step"):
        fail("the script that works in two steps did not run")
    before = project_files(kib.program, "Ukazka")
    kib.file_command("u")
    screen.ask_to_close(kib.window)
    # The script works without an end until it is let go, so the program is never quiet here: the clock measures.
    time.sleep(2)
    if screen.windows("^Potvrzení$"):
        fail("the close asks in the middle of a script")
    if changed_files(project_files(kib.program, "Ukazka"), before):
        fail("a save in the middle of a script wrote %s" % changed_files(project_files(kib.program, "Ukazka"),
                                                                          before))
    open(go, "w").close()
    asked = kib.question()
    text = said(screen.box_text(asked))
    if "ukončit" not in text:
        fail("the close after the script asks %r" % text)
    with open(os.path.join(kib.projects, "Ukazka.zrn"), "rb") as data:
        saved = data.read()
    if b"POLOVINA" not in saved or b"CELEK" not in saved:
        fail("the save chosen during the script did not write its whole work")
    kib.answer(asked, "alt+a")
    kib.require_ended()


def start_clear_errors(kib, steps):
    """Runs "Smazat chyby" of the task Kontroly, its script made of `steps`."""
    with open(os.path.join(kib.program, "kib", "Etc", "Editor", "Checks", "Clear.ryn"), "w",
              encoding="utf-8") as script:
        script.write(steps)
    kib.choose_tool("CHECKS", "CLEARERRORS")


def choose_during_clear_errors(screen, kib, choose, what):
    """Does `choose` while "Smazat chyby" works, which must end in its task Kontroly all the same."""
    go = os.path.join(kib.folder, what.replace(" ", "_"))
    start_clear_errors(kib, TASK_STEPS % go)
    if "HALF CHECKS" not in told(screen, "the command's first step before " + what):
        fail("the command of the task Kontroly did not start in its task")
    choose()
    # The command works without an end until it is let go, so the program is never quiet here: the clock measures.
    time.sleep(1)
    kib.require_running("at " + what + " during a command")
    open(go, "w").close()
    ended = told(screen, "the command's end after " + what)
    if "END CHECKS" not in ended:
        fail("the command chosen in Kontroly ended with %r: %s was taken under it" % (ended, what))
    kib.idle("the command's end after " + what)


def window_says(screen, kib, expression, what):
    """The text of the map window's `expression`, told by a script."""
    kib.run('INCLUDE("KIB\\Etc\\Editor\\Window.ryn")\nInformUser(%s)\n' % expression, "says.ryn")
    return told(screen, what)


def check_task_chosen_during_command(screen, kib):
    """The task Mapa chosen in the menu Úlohy by the keys while the command "Smazat chyby" of the task Kontroly
    works: the command ends in Kontroly, and then Mapa is the task. A command's script that chooses Mapa itself has
    it at once. A set of tasks chosen on a task form's button during the command is there after its end."""
    kib.start()
    choose_during_clear_errors(
        screen, kib, lambda: screen.choose_from_menu(kib.window, 2, menu_places(kib.source, "MAP", "LAYERS")[0]),
        "another task")
    now = window_says(screen, kib, 'Cat("NOW ", GW.ActiveTask.Name)', "the task after the command")
    if "NOW MAP" not in now:
        fail("the task chosen during the command is not current after its end: %r" % now)

    start_clear_errors(kib, OWN_CHOICE_STEPS)
    for step in ("CHOSEN", "END"):
        heard = told(screen, "the command that chooses a task itself")
        if step + " MAP" not in heard:
            fail("the command's script that chose Mapa itself told %r, not %s MAP" % (heard, step))
    kib.idle("the command whose script chose another task")
    now = window_says(screen, kib, 'Cat("NOW ", GW.ActiveTask.Name)', "the task after the command that chose it")
    if "NOW MAP" not in now:
        fail("the task that the command's script chose is not current after its end: %r" % now)

    kib.run(TASK_FORM, "form.ryn")
    if "FORM" not in told(screen, "the task form built"):
        fail("the script that builds a task form did not end")
    form = screen.wait_for_window("^KIB$", "of the task form")

    def press_form_button():
        # The main window, whose menu chose the command, may stand over the small form.
        screen.xdotool("windowraise", form)
        left, top, width, height = screen.geometry(form)
        screen.click(left + width // 2, top + height // 2)
    choose_during_clear_errors(screen, kib, press_form_button, "the task form's set of tasks")
    tasks = window_says(screen, kib, 'Cat("TASKS ", GW.Tasks.Tools.VODY.Name)', "the tasks after the command")
    if "TASKS VODY" not in tasks:
        fail("the set of tasks chosen on the task form is not there after the command's end: %r" % tasks)
    kib.close_unasked("the task chosen during a command")


class HeldAnswer:
    """A web server of one download, which answers only once it is released."""
    def __init__(self):
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.asked = threading.Event()
        self.released = threading.Event()
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def address(self):
        """Without its scheme, whose two slashes would begin a comment in a script."""
        return "127.0.0.1:%d/x" % self.listener.getsockname()[1]

    def _serve(self):
        connection, _ = self.listener.accept()
        with connection:
            connection.recv(65536)
            self.asked.set()
            self.released.wait(120)
            connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")

    def close(self):
        self.released.set()
        self.listener.close()


def check_logout_during_download(screen, kib, manager):
    """The desktop's logout, and then the session manager's end, while a script started by Ctrl+X waits for a
    download: the logout is cancelled at once, with no question and no save, and the end waits for the script's
    end, with the project's files as saved."""
    kib.environment.update(manager.environment())
    kib.start()
    screen.wait_until(lambda: manager.clients() == 1, "the program does not join the desktop's session")
    before = project_files(kib.program, "Ukazka")
    server = HeldAnswer()
    try:
        kib.run(DOWNLOAD % (server.address(), os.path.join(kib.folder, "got.txt")), "download.ryn")
        if not server.asked.wait(30):
            fail("the script that downloads did not ask for its file")
        heard = len(manager.said())
        manager.logout()
        if manager.heard(heard, 3, patience=10) != ["interacts", "cancels the logout", "could not save"]:
            fail("at a logout in the middle of a script the session heard %s, not that the program cancels it" %
                 manager.heard(heard, 0))
        if screen.windows("^Potvrzení$"):
            fail("the logout asks in the middle of a script")
        if changed_files(project_files(kib.program, "Ukazka"), before):
            fail("the logout in the middle of a script wrote %s" %
                 changed_files(project_files(kib.program, "Ukazka"), before))
        manager.end()
        # The script waits for the server's answer, so the program is at rest once it has heard the end.
        screen.at_rest()
        kib.require_running("after the session's end in the middle of a script")
        server.released.set()
        screen.wait_until(lambda: not kib.running(), "the session's end does not end the program after the script")
    finally:
        server.close()
    if kib.process.returncode != 0:
        fail("ended by the session's end after a script, the program ends with status %d" % kib.process.returncode)
    wanted = "KIB ukončen správcem relace, %s." % LOST
    if kib.said_at_end() != [wanted]:
        fail("at the session's end after a script the program says %r, not %r" % (kib.said_at_end(), wanted))
    if changed_files(project_files(kib.program, "Ukazka"), before):
        fail("the session's end after a script changed the project's files %s" %
             changed_files(project_files(kib.program, "Ukazka"), before))
    if os.path.exists(os.path.join(kib.projects, "Ukazka.lck")):
        fail("the session's end after a script leaves the project locked")
    # The block lists the script's whole work.
    log = kib.day_log()
    if not log[-2].startswith("*KIB END") or not any("CELEK" in line for line in log[-6:]):
        fail("the session's end after a script leaves the day's log without the script's work and the end: %s" %
             log[-6:])


def paradox_plan(kib):
    """The project's plan made the empty Paradox plan that the program brings, without the code table ORGUR1 of its
    decree folder."""
    tables = os.path.join(kib.projects, "Ukazka_DATAEX")
    for folder, template in ("LHP", "ZDROJ"), ("PHS", "PHS"):
        shutil.rmtree(os.path.join(tables, folder))
        shutil.copytree(os.path.join(kib.program, "PRAZDDATA", template), os.path.join(tables, folder))
    os.remove(os.path.join(tables, "PHS", "ORGUR1.DB"))
    return os.path.join(tables, "PHS", "ORGUR1.DB")


def check_code_table(kib):
    """A code, Tab, a name, and the window manager's close while the name is still in the cell's editor."""
    table = paradox_plan(kib)
    kib.start()
    kib.run(OPEN_PLAN, "open.ryn")
    window = kib.screen.wait_for_window("^Tabulka$", "to fill in the code table ORGUR1")
    kib.screen.press(window, "4", "Tab", "F2")
    # Pasted into the cell's editor, not typed: a letter that the keyboard lacks, typed by a key mapped for the
    # moment, is lost to a program that reads the key late. The program takes the paste before the close, which
    # comes after it.
    kib.screen.paste(window, ADMINISTRATION)
    kib.screen.ask_to_close(window)
    if "OPENED" not in told(kib.screen, "the opened plan"):
        fail("the plan's tables did not open after the window \"Tabulka\"")
    with open(table, "rb") as file:
        if ADMINISTRATION.encode("cp1250") not in file.read():
            fail("the name typed into the cell of \"Tabulka\" that was still being edited is not in ORGUR1.DB")
    kib.close_unasked("the code table filled in")


def main():
    with programs_on_screen("kib-shutdown-", SCREEN, PROGRAM_FOLDER, SOURCE_FOLDER, KEEP, Program) as (screen,
                                                                                                     program):
        check_code_table(program("codes"))

        check_close_during_script(screen, program("command"))
        check_close_during_script(screen, program("help"), start_by_help)
        check_task_chosen_during_command(screen, program("task"))

        kib = program("changed")
        kib.start()
        before = project_files(kib.program, "Ukazka")
        kib.change()
        check_end(kib, signal.SIGTERM, "with unsaved changes", True, before)

        kib = program("unchanged")
        kib.start()
        check_end(kib, signal.SIGTERM, "without changes", False, project_files(kib.program, "Ukazka"))

        kib = program("script")
        kib.start()
        before = project_files(kib.program, "Ukazka")
        type_script(kib)
        check_end(kib, signal.SIGTERM, "with a script typed and not saved", "ztraceny jsou neuložené skripty Nový",
                  before)

        kib = program("asked")
        kib.start()
        before = project_files(kib.program, "Ukazka")
        kib.change()
        screen.ask_to_close(kib.window)
        asked = said(screen.box_text(kib.question()))
        if "uložit" not in asked:
            fail("the close after a change asks %r" % asked)
        check_end(kib, signal.SIGHUP, "while the question whether to save is shown", True, before)

        manager = SessionManager()
        try:
            check_logout(screen, program("logout"), manager)
            check_session_end(screen, program("session"), manager)
            check_logout_during_download(screen, program("download"), manager)
        finally:
            manager.close()

        check_name_with_line_end(program("line-end"))
        check_day_log_on_a_pipe(program("log-pipe"))
        check_day_log_refused_at_the_end(program("log-refused"))

        kib = program("unseen")
        kib.start()
        check_server_gone(screen, kib)
    print("The cell still being edited goes into the code table when its window closes. A save and a close chosen "
          "while a script runs wait for its end, and so does another task or set of tasks chosen while a command of "
          "the task runs, "
          "and so does the desktop's session, whose logout then is cancelled. SIGTERM and SIGHUP end the program at "
          "once, with or without changes and during its question, and so "
          "does the end of its X server, each with its status, the project's files as saved, no lock, the day's log "
          "closed and the loss told, at the end of the X server also the rows of a table left open; the desktop's "
          "logout asks as a close does while the session waits, and the "
          "session's end ends the program without its questions")


main()
