#!/usr/bin/env python3
"""Symbol sets edited and kept in Zvonkar in a window of a real X server, driven by its keys as a planner drives
it: a copy of the program's point symbols (Znacky/Body.ZVF with its descriptions Body.ZPS) opened by F3, one symbol
cleared (Del) and renamed (Nastavení > Paramery znaku), saved by F2 with a backup. The files are read here, by a
reader of the set format of the test's own: the symbol's strokes are its width move alone and its description
has the new name, every other symbol, width and description is byte for byte as it was, the backups are the old
files. A set that came from Windows, its descriptions too on disk in small letters, is opened by its name in
capitals and saved by F2 with a backup: both old files are kept. Zvonkar started again reads the set back and
draws the symbol's cell empty and the new name in the list, also where the save ended after the descriptions and
before the set moved into place: the opening moves it.

A change left unsaved is asked about when Zvonkar ends: "Zrušit" keeps it running with the set open and the files
as they were, "Ne" ends it and writes nothing, SIGTERM (a shutdown) ends it with status 143, writes nothing and says
on standard error which set loses its changes, also when the change is a symbol's in its editor, not yet written
to the set, the desktop's logout is cancelled and Zvonkar kept, "Ano" saves,
and a save that then fails keeps Zvonkar and the set.
A set file from elsewhere that is damaged (cut short, of another kind, a count larger than its body, codes past
255, empty) or is a pipe is told as "Soubor nemá odpovídající formát" and opens no window; a save that cannot
happen (a read-only file, a read-only folder and, where the test may mount a file system of its own, a disk without
room) is told as "Sadu nelze uložit:" and leaves every file byte for byte as before; after each Zvonkar goes on and
saves once it can.

In a folder of more files than a 16-bit count, the file that the file dialog's list focuses by its typed name is
the one that "Otevřít" opens.

A set opened again while a window holds it with a change comes up in that window, and a save as of another set onto
it closes that window first. A symbol edited again while its editor has a change comes up in that editor.

Zvonkar draws its own screen, so what it shows is read from the screen's pixels with its own screen font.

Usage: set_files_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import os
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from program_window import (  # noqa: E402
    Screen, at_failure, command_line, digest, end_test, fail, fill_disk, in_mounts_of_its_own, png,
    without_root_rights)
from session_manager import SessionManager  # noqa: E402
import zvonkar_screen  # noqa: E402

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
WIDE, HIGH = 640, 480
# Every set window opens at the same place; the grid's first cell stands here in the screen, and a cell is 19
# pixels square in rows of 17.
GRID = (126, 106)
CELL = 19
# The symbol edited, and a code outside the set, whose cell is an empty frame.
EDITED = 3
EMPTY = 40
NEW_NAME = "meznik"

# A pipe under a set's name would hold Zvonkar for ever, waiting for something to write into it.
PIPE = "Roura.ZVF"
NOT_A_SET = "Soubor nemá odpovídající formát"
NOT_SAVED = "Sadu nelze uložit:"
CHANGED = "Sada byla pozměněna - chcete"
EXISTS = "Soubor již existuje, přejete si"
OPEN_ELSEWHERE = "Sada je otevřena v jiném okně."
# The symbol changed in a set's window before the set is opened again.
CHANGED_TWICE = 4


FONT = zvonkar_screen.screen_font(SOURCE_FOLDER)


class Picture:
    """One screen of Zvonkar, 640 x 480 pixels."""

    def __init__(self, data):
        self.data = data

    def shows(self, text):
        """Whether the text stands somewhere on the screen in one colour, each character in the screen font."""
        try:
            return zvonkar_screen.shows(FONT, self.data, WIDE, text)
        except ValueError as error:
            fail(str(error))

    def cell(self, code):
        """The pixels of the code's cell in the grid of the set window."""
        left = GRID[0] + (code - 1) % 17 * CELL
        top = GRID[1] + (code - 1) // 17 * CELL
        return b"".join(self.data[((top + y) * WIDE + left) * 3:((top + y) * WIDE + left + CELL) * 3]
                        for y in range(CELL))


class Zvonkar:
    """The program in the screen, started in the test's folder as a user who may not write everywhere."""

    def __init__(self, screen, folder):
        self.screen, self.folder = screen, folder
        self.log = os.path.join(folder, "zvonkar.log")
        self.environment = {key: value for key, value in os.environ.items()
                            if key not in ("QT_QPA_PLATFORM", "SESSION_MANAGER")}
        runtime = os.path.join(folder, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.environment.update(DISPLAY=screen.display, XDG_RUNTIME_DIR=runtime)
        self.process = None
        at_failure(lambda: print("Zvonkar said:\n" + open(self.log, errors="replace").read()[-2000:])
                   if os.path.exists(self.log) else None)

    def start(self):
        with open(self.log, "a") as log:
            self.process = subprocess.Popen([*without_root_rights(), os.path.join(PROGRAM_FOLDER, "Zvonkar")],
                                            env=self.environment, cwd=self.folder, stdout=log, stderr=log)
        self.screen.watch(self.process)
        self.window = self.screen.wait_for_window("^Zvonkar$", "of Zvonkar")
        self.wait_to_show("Zobrazování", "Zvonkar shows no menu bar")

    def picture(self):
        left, top, _, _ = self.screen.geometry(self.window)
        return Picture(self.screen.shot_bytes(left, top, WIDE, HIGH))

    def shows(self, text):
        """Whether Zvonkar shows the text; not once its window is gone."""
        place = self.screen.place_of(self.window)
        return place is not None and Picture(self.screen.shot_bytes(place[0], place[1], WIDE, HIGH)).shows(text)

    def wait_to_show(self, text, what):
        self.screen.wait_until(lambda: self.shows(text), what)

    def wait_to_hide(self, text, what):
        self.screen.wait_until(lambda: not self.shows(text), what)

    def keys(self, *keys):
        self.require_running("before the keys %s" % " ".join(keys))
        self.screen.press(self.window, *keys)

    def open(self, path):
        """Soubor > Otevři by F3, the path typed into the file dialog."""
        self.keys("F3")
        self.wait_to_show("Otevření souboru", "F3 opens no file dialog")
        self.screen.xdotool("type", "--delay", "20", path)
        self.keys("Return")
        self.wait_to_hide("Otevření souboru", "the file dialog stays after Enter on %s" % path)

    def answer(self, question, key, what):
        """The box that shows the text, answered by the key of its button."""
        self.wait_to_show(question, "%s: Zvonkar does not show %r" % (what, question))
        self.require_running("before the key %s" % key)
        self.screen.press_closing(self.window, key, "%s: the box %r stays after its answer" % (what, question),
                                  closed=lambda: not self.shows(question))

    def require_running(self, when):
        if self.process.poll() is not None:
            fail("Zvonkar ended %s, with status %d" % (when, self.process.returncode))

    def require_ended(self, when):
        self.screen.wait_until(lambda: self.process.poll() is not None, "Zvonkar does not end " + when)
        if self.process.returncode != 0:
            fail("Zvonkar ended %s with status %d" % (when, self.process.returncode))

    def ended_by_signal(self, number, lost):
        """The signal ends Zvonkar with its status, and it says on standard error what is lost."""
        name = signal.Signals(number).name
        self.process.send_signal(number)
        self.screen.wait_until(lambda: self.process.poll() is not None, "Zvonkar does not end at " + name)
        if self.process.returncode != 128 + number:
            fail("at %s Zvonkar ended with status %d, not %d" % (name, self.process.returncode, 128 + number))
        wanted = "Zvonkar ukončen signálem %s, %s." % (name, lost)
        with open(self.log, errors="replace") as log:
            said = [line for line in log.read().splitlines() if line.startswith("Zvonkar ukončen")]
        if said[-1:] != [wanted]:
            fail("at %s Zvonkar says %r, not %r" % (name, said, wanted))

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def read_set(path):
    """A set file by its format: the 128-byte header, the body's first 16 bytes, and each code's width and strokes
    (its stroke pairs up to and with the end pair)."""
    data = open(path, "rb").read()
    header, body = data[:128], data[128:]
    count, first = body[1], body[4]
    strokes_at = struct.unpack_from("<H", body, 5)[0]
    codes = {}
    for index in range(count):
        at = strokes_at + struct.unpack_from("<H", body, 16 + 2 * index)[0]
        start = at
        while body[at:at + 2] != b"\0\0":
            at += 2
            if at >= len(body):
                fail("the strokes of code %d in %s run past its end" % (first + index, path))
        codes[first + index] = (body[16 + 2 * count + index], body[start:at + 2])
    return {"header": header, "info": body[:16], "codes": codes}


def read_descriptions(path):
    """The 28-byte records of a .ZPS file in their order: code, name, the record."""
    data = open(path, "rb").read()
    if len(data) % 28:
        fail("%s is %d bytes, no whole number of records" % (path, len(data)))
    return [(data[at], data[at + 2:at + 2 + data[at + 1]], data[at:at + 28]) for at in range(0, len(data), 28)]


def compare_sets(path, before, edited, what):
    """The set in the file against the one read before: the same but for the edited codes, each of which is given
    as the strokes it must have."""
    now, old = read_set(path), read_set(before) if isinstance(before, str) else before
    if now["header"] != old["header"] or now["info"] != old["info"]:
        fail("%s: the header or the first bytes of the body of %s changed" % (what, path))
    if now["codes"].keys() != old["codes"].keys():
        fail("%s: the codes of %s are %s, not %s" % (what, path, sorted(now["codes"]), sorted(old["codes"])))
    for code, (width, strokes) in now["codes"].items():
        expected = edited.get(code, old["codes"][code][1])
        if width != old["codes"][code][0] or strokes != expected:
            fail("%s: code %d of %s has width %d and strokes %s, not %d and %s" % (
                what, code, path, width, strokes.hex(), old["codes"][code][0], expected.hex()))


def width_move(set_file, code):
    """The strokes of a cleared character: the move to its width, and the end pair."""
    return bytes([set_file["codes"][code][0] | 0x80, 0, 0, 0])


def in_editor_order(records):
    """Whether the descriptions stand as the editor keeps them: by name, the empty ones last, then by code."""
    keys = [(name == b"", name, code) for code, name, _ in records]
    return keys == sorted(keys)


def files_of(folder):
    return {name: digest(os.path.join(folder, name)) for name in sorted(os.listdir(folder))}


def require_files(folder, before, what):
    now = files_of(folder)
    if now != before:
        changed = sorted(name for name in set(now) | set(before) if now.get(name) != before.get(name))
        fail("%s: the files %s of %s changed" % (what, changed, folder))


def damaged_sets(good):
    """Set files from elsewhere that Zvonkar must refuse, by what is wrong with them."""
    count = bytearray(good)
    count[128 + 1] = 255  # more characters than the body has room for
    codes = bytearray(good)
    codes[128 + 4] = 250  # its 22 codes from 250 on run past 255
    return {
        "Useknuta.ZVF": good[:len(good) // 2],
        "Hlavicka.ZVF": good[:100],
        "Obrazek.ZVF": png(8, 8, lambda x, y: (x * 30, y * 30, 0)),
        "Pocet.ZVF": bytes(count),
        "Kody.ZVF": bytes(codes),
        "Prazdna.ZVF": b"",
    }


def refuses_damaged(zvonkar, sets, damaged):
    """Each damaged file and a pipe, which nobody writes into, opened: told, and left as it was."""
    pipe = os.path.join(sets, PIPE)
    os.mkfifo(pipe)
    for name in [*damaged, PIPE]:
        path = os.path.join(sets, name)
        zvonkar.open(path)
        zvonkar.answer(NOT_A_SET, "Return", "opening %s" % name)
        if zvonkar.shows(path):
            fail("Zvonkar opened a window for %s, which is no set" % name)
    for name, content in damaged.items():
        if open(os.path.join(sets, name), "rb").read() != content:
            fail("opening %s changed it" % name)
    if not stat.S_ISFIFO(os.lstat(pipe).st_mode):
        fail("opening the pipe %s put something else in its place" % PIPE)


def edit_and_save(zvonkar, sets):
    """Clears and renames the symbol EDITED and saves the set with a backup."""
    path = os.path.join(sets, "Body.ZVF")
    zvonkar.open(path)
    zvonkar.wait_to_show(path, "Zvonkar shows no window of the set %s" % path)
    picture = zvonkar.picture()
    if picture.cell(EDITED) == picture.cell(EMPTY):
        fail("the cell of symbol %d is empty before the edit" % EDITED)
    zvonkar.keys(*["Right"] * (EDITED - 1), "Delete", "alt+n", "z")
    zvonkar.wait_to_show("Parametry Znaku", "Nastavení > Paramery znaku shows no dialog")
    zvonkar.screen.xdotool("key", "Tab")
    zvonkar.screen.xdotool("type", "--delay", "20", NEW_NAME)
    zvonkar.keys("Return")
    zvonkar.wait_to_hide("Parametry Znaku", "the dialog Parametry Znaku stays after Enter")
    zvonkar.wait_to_show(NEW_NAME, "the list of the set does not show the new name %r" % NEW_NAME)
    before = files_of(sets)
    zvonkar.keys("F2")
    zvonkar.answer(EXISTS, "a", "saving over Body.ZVF")

    def saved():
        now = files_of(sets)
        return {"Body.BAK", "Body.ZP~"} <= now.keys() and all(now[name] != before[name] for name in before)
    zvonkar.screen.wait_until(saved, "F2 does not write the set, its descriptions and their backups")


def check_saved(sets, old, original, descriptions):
    path = os.path.join(sets, "Body.ZVF")
    compare_sets(path, original, {EDITED: width_move(original, EDITED)}, "the saved set")
    for backup, was in (("Body.BAK", os.path.join(old, "Body.ZVF")), ("Body.ZP~", os.path.join(old, "Body.ZPS"))):
        if open(os.path.join(sets, backup), "rb").read() != open(was, "rb").read():
            fail("the backup %s is not the file as it was" % backup)
    saved = read_descriptions(os.path.join(sets, "Body.ZPS"))
    was = {code: record for code, _, record in descriptions}
    new = {code: record for code, _, record in saved}
    if new.keys() != was.keys() or len(saved) != len(descriptions):
        fail("the descriptions are of the codes %s, not %s" % ([c for c, _, _ in saved], sorted(was)))
    for code, record in new.items():
        expected = was[code]
        if code == EDITED:
            expected = was[code][:1] + struct.pack("<21p", NEW_NAME.encode()) + was[code][22:]
        if record != expected:
            fail("the description of code %d is %s, not %s" % (code, record.hex(), expected.hex()))
    if not in_editor_order(saved):
        fail("the descriptions are not in the editor's order: %s" % [name for _, name, _ in saved])


def set_from_windows(zvonkar, folder, old):
    """The set and its descriptions as they come from Windows, where names are caseless: in small letters on disk.
    Opened by the name in capitals, which the file dialog finds as it lies on disk, and saved by F2 with a backup:
    both old files must be kept, the descriptions' too, though the editor names them ".ZPS" and ".ZP~", and no
    second set or descriptions may be written beside them."""
    windows = os.path.join(folder, "windows")
    os.makedirs(windows)
    for name in ("Body.ZVF", "Body.ZPS"):
        shutil.copy(os.path.join(old, name), os.path.join(windows, name.lower()))
    before = files_of(windows)
    zvonkar.open(os.path.join(windows, "BODY.ZVF"))
    path = os.path.join(windows, "body.zvf")
    zvonkar.wait_to_show(path, "Zvonkar shows no window of the set %s" % path)
    zvonkar.keys("Delete", "F2")
    zvonkar.answer(EXISTS, "a", "saving over body.zvf")
    wanted = {"body.BAK": before["body.zvf"], "body.ZP~": before["body.zps"]}
    zvonkar.screen.wait_until(lambda: {name: files_of(windows).get(name) for name in wanted} == wanted,
                              "F2 does not keep body.zvf and body.zps as body.BAK and body.ZP~: %s" %
                              sorted(os.listdir(windows)))
    now = files_of(windows)
    if sorted(now) != ["body.BAK", "body.ZP~", "body.zps", "body.zvf"] or now["body.zvf"] == before["body.zvf"]:
        fail("the save of body.zvf with its body.zps leaves %s" % sorted(now))


def kept_unsaved(zvonkar, sets, path, kept, what):
    """After `what`, Zvonkar runs on with the set open and its files as they were; then Alt+X and Ne end it."""
    zvonkar.screen.at_rest()
    zvonkar.require_running("after " + what)
    if not zvonkar.shows(path):
        fail("after %s the set's window is gone" % what)
    require_files(sets, kept, what)
    zvonkar.keys("alt+x")
    zvonkar.answer(CHANGED, "n", "ending after " + what)
    zvonkar.require_ended("after Ne")


def open_twice(zvonkar, path, other):
    """A set opened while a window has it open, with a change, must come up in that window; a save as of another set
    onto it must close that window first, so that no window is left to save its old set over the file."""
    zvonkar.start()
    zvonkar.open(path)
    zvonkar.wait_to_show(path, "Zvonkar shows no window of the set %s" % path)
    # Cleared, and left for the next code, so that its cell is drawn as a cell that is not current.
    zvonkar.keys(*["Right"] * (CHANGED_TWICE - 1), "Delete", "Right")
    zvonkar.open(other)
    zvonkar.wait_to_show(other, "Zvonkar shows no window of the set %s" % other)
    if zvonkar.picture().cell(CHANGED_TWICE) == zvonkar.picture().cell(EMPTY):
        fail("the cell of symbol %d is empty in %s" % (CHANGED_TWICE, other))
    zvonkar.open(path)
    zvonkar.wait_to_show(path, "Zvonkar shows no window of the set %s opened again" % path)
    picture = zvonkar.picture()
    if picture.cell(CHANGED_TWICE) != picture.cell(EMPTY):
        fail("the set opened again is not the window that has it open, with symbol %d cleared" % CHANGED_TWICE)
    zvonkar.open(other)
    zvonkar.keys("alt+s", "j")
    zvonkar.wait_to_show("Nové jméno souboru", "Soubor > Ulož jako shows no file dialog")
    # The dialog starts from the set's own name.
    zvonkar.screen.xdotool("key", "--delay", "10", *["BackSpace"] * 80)
    zvonkar.screen.xdotool("type", "--delay", "20", path)
    zvonkar.keys("Return")
    zvonkar.answer(OPEN_ELSEWHERE, "a", "saving %s as the set that another window has open" % other)
    zvonkar.answer(CHANGED, "n", "closing the other window of %s" % path)
    zvonkar.answer(EXISTS, "n", "saving %s as %s" % (other, path))
    wanted = open(other, "rb").read()
    zvonkar.screen.wait_until(lambda: open(path, "rb").read() == wanted,
                              "the save as of %s does not write %s" % (other, path))
    zvonkar.keys("alt+x")
    zvonkar.require_ended("by Alt+X with the set saved as the one that another window had open")


def edit_twice(zvonkar, path):
    """A symbol whose editor has a change not yet written, edited again from the set's window: the editor that has it
    must come up, not a second one with the symbol as the set has it, whose write would undo the change."""
    zvonkar.start()
    zvonkar.open(path)
    zvonkar.wait_to_show(path, "Zvonkar shows no window of the set %s" % path)
    # Symbol 3 copied by Ctrl+Ins and pasted by Shift+Ins into the editor of symbol 1.
    zvonkar.keys("Right", "Right", "ctrl+Insert", "Left", "Left", "ctrl+Return")
    zvonkar.wait_to_show("Znak: #1", "Ctrl+Enter opens no editor of symbol 1")
    zvonkar.keys("shift+Insert")
    left, top, _, _ = zvonkar.screen.geometry(zvonkar.window)
    # The editor's place, with the pointer, which Zvonkar draws itself, away from it.
    editor = (left + 100, top + 100, 301, 251)
    zvonkar.screen.point(left + WIDE - 5, top + HIGH - 5)
    changed = zvonkar.screen.settled(*editor, what="the editor of symbol 1 does not settle after the paste")
    # The set's window by its title, where the editor does not cover it, and its symbol edited again.
    zvonkar.screen.click(left + 520, top + 92)
    zvonkar.screen.point(left + WIDE - 5, top + HIGH - 5)
    zvonkar.keys("ctrl+Return")
    zvonkar.screen.at_rest()
    again = zvonkar.screen.settled(*editor, what="the editor of symbol 1 does not settle after Ctrl+Enter")
    # A second editor would show the symbol without the pasted strokes, hundreds of pixels; the editor brought up
    # again may differ by a pixel of its marks.
    different = sum(again[at:at + 3] != changed[at:at + 3] for at in range(0, len(again), 3))
    if different > 10:
        fail("Ctrl+Enter on a symbol whose editor has a change shows it otherwise than that editor, in %d pixels"
             % different)
    zvonkar.keys("alt+x")
    zvonkar.answer("Znak s kódem #", "n", "ending with the symbol changed in its editor")
    zvonkar.require_ended("by Alt+X with the symbol's change left unwritten")


def key_after_esc(zvonkar, path):
    """Esc in the character editor with a key typed right after it, both waiting when Zvonkar comes to them: the key
    still reaches the editor, and Left moves its paper."""
    zvonkar.start()
    zvonkar.open(path)
    zvonkar.wait_to_show(path, "Zvonkar shows no window of the set %s" % path)
    zvonkar.keys("ctrl+Return")
    zvonkar.wait_to_show("Znak: #", "Ctrl+Enter opens no editor")
    left, top, _, _ = zvonkar.screen.geometry(zvonkar.window)
    editor = (left + 100, top + 100, 301, 251)
    zvonkar.screen.point(left + WIDE - 5, top + HIGH - 5)
    before = zvonkar.screen.settled(*editor, what="the character editor does not settle")
    zvonkar.require_running("before Esc and Left")
    zvonkar.screen.xdotool("windowfocus", "--sync", zvonkar.window)
    # Both keys wait for Zvonkar, stopped meanwhile, and it finds them together.
    zvonkar.process.send_signal(signal.SIGSTOP)
    try:
        zvonkar.screen.xdotool("key", "--delay", "0", "Escape", "Left")
        # A stopped program shows no sign of keys queued for it: the clock lets them reach its connection.
        time.sleep(0.5)
    finally:
        zvonkar.process.send_signal(signal.SIGCONT)
    after = zvonkar.screen.settled(*editor, what="the character editor does not settle after Esc and Left")
    if after == before:
        fail("Left typed right after Esc in the character editor does not move its paper")
    zvonkar.keys("alt+x")
    zvonkar.require_ended("by Alt+X after Esc and Left in the character editor")


def open_from_a_large_folder(zvonkar, folder, good, descriptions):
    """A folder of more files than a 16-bit count: the file that the list of the file dialog focuses, found by its
    name typed into the list, is the one that opens."""
    many = os.path.join(folder, "mnoho")
    os.makedirs(many)
    last = 65536 + 4
    for number in range(last):
        open(os.path.join(many, "F%05d.ZVF" % number), "wb").close()
    path = os.path.join(many, "F%05d.ZVF" % last)
    open(path, "wb").write(good)
    open(os.path.join(many, "F%05d.ZPS" % last), "wb").write(descriptions)
    zvonkar.start()
    zvonkar.keys("F3")
    zvonkar.wait_to_show("Otevření souboru", "F3 opens no file dialog")
    zvonkar.screen.xdotool("type", "--delay", "20", os.path.join(many, "*.ZVF"))
    zvonkar.keys("Return")
    zvonkar.keys("alt+s")
    zvonkar.screen.xdotool("type", "--delay", "20", "F%05d" % last)
    zvonkar.keys("Return")
    zvonkar.wait_to_hide("Otevření souboru", "the file dialog stays after Enter on the file found in %s" % many)
    zvonkar.wait_to_show(path, "Zvonkar shows no window of the set %s, focused in a folder of %d files" %
                         (path, last + 2))
    zvonkar.keys("alt+x")
    zvonkar.require_ended("by Alt+X after the set from a folder of %d files" % (last + 2))
    shutil.rmtree(many)


def save_as_from_the_list(zvonkar, folder, new, old):
    """Soubor > Ulož jako, the existing file chosen by Enter in the list of the file dialog: the dialog answers "Ano",
    asks about the backup, and the set is written under that name."""
    target = os.path.join(folder, "jako")
    os.makedirs(target)
    for name, source in (("Novy", new), ("Stary", old)):
        for ext in (".ZVF", ".ZPS"):
            shutil.copy(os.path.splitext(source)[0] + ext, os.path.join(target, name + ext))
    path = os.path.join(target, "Novy.ZVF")
    chosen = os.path.join(target, "Stary.ZVF")
    before = open(chosen, "rb").read()
    zvonkar.start()
    zvonkar.open(path)
    zvonkar.wait_to_show(path, "Zvonkar shows no window of the set %s" % path)
    zvonkar.keys("alt+s", "j")
    zvonkar.wait_to_show("Nové jméno souboru", "Soubor > Ulož jako shows no file dialog")
    # The dialog starts from the set's own name; a mask reads the folder into the list and focuses it.
    zvonkar.screen.xdotool("key", "--delay", "10", *["BackSpace"] * 80)
    zvonkar.screen.xdotool("type", "--delay", "20", os.path.join(target, "*.ZVF"))
    zvonkar.keys("Return")
    zvonkar.screen.xdotool("type", "--delay", "20", "Stary")
    zvonkar.keys("Return")
    zvonkar.wait_to_hide("Nové jméno souboru", "the save-as dialog stays after Enter on %s in its list" % chosen)
    zvonkar.answer(EXISTS, "a", "saving %s as %s, chosen by Enter in the list" % (path, chosen))
    wanted = open(path, "rb").read()
    zvonkar.screen.wait_until(lambda: open(chosen, "rb").read() == wanted,
                              "the save as chosen by Enter in the list does not write %s" % chosen)
    if open(os.path.join(target, "Stary.BAK"), "rb").read() != before:
        fail("the save as chosen by Enter in the list does not keep %s as Stary.BAK" % chosen)
    zvonkar.keys("alt+x")
    zvonkar.require_ended("by Alt+X after the save as chosen in the list")


def main():
    own_mounts = in_mounts_of_its_own()
    folder = tempfile.mkdtemp(prefix="kib-zv-")
    os.chmod(folder, 0o755)
    screen = Screen(folder, 800, 600, KEEP)
    zvonkar = Zvonkar(screen, folder)
    manager = SessionManager()
    try:
        sets = os.path.join(folder, "sady")
        old = os.path.join(folder, "old")
        for target in (sets, old):
            os.makedirs(target)
            for name in ("Body.ZVF", "Body.ZPS"):
                shutil.copy(os.path.join(PROGRAM_FOLDER, "Znacky", name), target)
        good = open(os.path.join(sets, "Body.ZVF"), "rb").read()
        original = read_set(os.path.join(sets, "Body.ZVF"))
        descriptions = read_descriptions(os.path.join(sets, "Body.ZPS"))
        if EDITED not in original["codes"] or EMPTY in original["codes"] or not in_editor_order(descriptions):
            fail("the program's Body.ZVF is not the set this test knows")
        damaged = os.path.join(folder, "cizi")
        os.makedirs(damaged)
        files = damaged_sets(good)
        for name, content in files.items():
            open(os.path.join(damaged, name), "wb").write(content)

        zvonkar.start()
        refuses_damaged(zvonkar, damaged, files)
        edit_and_save(zvonkar, sets)
        check_saved(sets, old, original, descriptions)
        set_from_windows(zvonkar, folder, old)
        zvonkar.keys("alt+x")
        zvonkar.require_ended("by Alt+X with every set saved")
        open_from_a_large_folder(zvonkar, folder, good, open(os.path.join(old, "Body.ZPS"), "rb").read())
        save_as_from_the_list(zvonkar, folder, os.path.join(sets, "Body.ZVF"), os.path.join(old, "Body.ZVF"))

        # Read back: the cell drawn empty and the name in the list. The save is read back as a kill between its
        # two moves leaves it: the new descriptions in place, the new set still waiting beside the old one, which
        # the opening moves into place.
        path = os.path.join(sets, "Body.ZVF")
        written = open(path, "rb").read()
        os.rename(path, path + ".kib-new")
        shutil.copy(os.path.join(old, "Body.ZVF"), path)
        zvonkar.start()
        zvonkar.open(path)
        zvonkar.wait_to_show(NEW_NAME, "the set read back does not show the name %r" % NEW_NAME)
        picture = zvonkar.picture()
        if picture.cell(EDITED) != picture.cell(EMPTY):
            fail("the set read back draws something in the cell of the cleared symbol %d" % EDITED)
        if open(path, "rb").read() != written or os.path.exists(path + ".kib-new"):
            fail("the opening of a set whose save ended before the set moved into place leaves %s" %
                 sorted(os.listdir(sets)))
        saved = read_set(path)

        # A save ended between the last two steps of the safe write of its set: the new set written whole under the
        # write's own name on its way to its waiting name, the new descriptions waiting. The set has not moved, so
        # the old pair opens, and the opening takes away both files, which nothing would ever put in place.
        zvonkar.keys("alt+x")
        zvonkar.require_ended("by Alt+X after the set was read back")
        kept = files_of(sets)
        open(path + ".kib-new.~kib-y7cMhi", "wb").write(written)
        shutil.copy(os.path.join(sets, "Body.ZPS"), os.path.join(sets, "Body.ZPS.kib-new"))
        zvonkar.start()
        zvonkar.open(path)
        zvonkar.wait_to_show(NEW_NAME, "the set does not open beside a save that ended as it wrote the set")
        require_files(sets, kept, "the opening beside a save that ended as it wrote the set")

        # Unsaved changes, asked about when Zvonkar ends: each answer.
        kept = files_of(sets)
        zvonkar.keys("Delete", "alt+x")
        zvonkar.answer(CHANGED, "z", "ending with a symbol cleared")
        kept_unsaved(zvonkar, sets, path, kept, "Zrušit")
        require_files(sets, kept, "Ne")

        # A shutdown or a closed terminal: nobody to ask, so Zvonkar ends, writes nothing and says what is lost.
        zvonkar.start()
        zvonkar.open(path)
        zvonkar.wait_to_show(path, "Zvonkar shows no window of the set %s" % path)
        zvonkar.keys("Delete")
        screen.at_rest()
        zvonkar.ended_by_signal(signal.SIGTERM, "ztraceny jsou neuložené změny sad " + path)
        require_files(sets, kept, "SIGTERM")
        # So is a symbol changed in its editor and not yet written to the set: symbol 1 copied by Ctrl+Ins, its
        # editor opened by Ctrl+Enter and the copy pasted into it by Shift+Ins.
        zvonkar.start()
        zvonkar.open(path)
        zvonkar.wait_to_show(path, "Zvonkar shows no window of the set %s" % path)
        zvonkar.keys("ctrl+Insert", "ctrl+Return")
        zvonkar.wait_to_show("Znak: #1", "Ctrl+Enter opens no editor of symbol 1")
        zvonkar.keys("shift+Insert")
        screen.at_rest()
        zvonkar.ended_by_signal(signal.SIGTERM, "ztraceny jsou neuložené změny sad " + path)
        require_files(sets, kept, "SIGTERM with a symbol changed in its editor")

        # The desktop's logout through its session manager: Zvonkar asks in a window of its own, which cannot
        # run while the session waits, so a set with unsaved changes cancels the logout and stays open.
        zvonkar.environment.update(manager.environment())
        zvonkar.start()
        screen.wait_until(lambda: manager.clients() == 1, "Zvonkar does not join the desktop's session")
        zvonkar.open(path)
        zvonkar.wait_to_show(path, "Zvonkar shows no window of the set %s" % path)
        zvonkar.keys("Delete")
        screen.at_rest()
        manager.logout()
        wanted = ["interacts", "cancels the logout", "could not save"]
        if manager.heard(1, len(wanted)) != wanted:
            fail("at the logout with a symbol cleared the session heard %s, not %s" % (manager.heard(1, 0), wanted))
        kept_unsaved(zvonkar, sets, path, kept, "the logout")
        zvonkar.environment.pop("SESSION_MANAGER")

        zvonkar.start()
        zvonkar.open(path)
        zvonkar.wait_to_show(path, "Zvonkar shows no window of the set %s" % path)
        zvonkar.keys("Delete")
        screen.at_rest()
        screen.ask_to_close(zvonkar.window)
        zvonkar.answer(CHANGED, "a", "closing Zvonkar's window with a symbol cleared")
        zvonkar.answer(EXISTS, "n", "saving as it ends")
        zvonkar.require_ended("after Ano")
        compare_sets(path, saved, {1: width_move(saved, 1)}, "the set saved as Zvonkar ended")
        for backup in ("Body.BAK", "Body.ZP~"):
            if digest(os.path.join(sets, backup)) != kept[backup]:
                fail("saving without a backup changed %s" % backup)
        saved = read_set(path)

        # Saves that cannot happen: each told, the files as they were, and a save once it can.
        zvonkar.start()
        zvonkar.open(path)
        zvonkar.wait_to_show(path, "Zvonkar shows no window of the set %s" % path)
        zvonkar.keys("Right", "Delete")
        kept = files_of(sets)
        os.chmod(path, 0o444)
        zvonkar.keys("F2")
        zvonkar.answer(EXISTS, "n", "saving over a read-only file")
        zvonkar.answer(NOT_SAVED, "Return", "saving over a read-only file")
        os.chmod(path, 0o644)
        require_files(sets, kept, "saving over a read-only file")
        os.chmod(sets, 0o555)
        zvonkar.keys("F2")
        zvonkar.answer(EXISTS, "a", "saving into a read-only folder")
        zvonkar.answer(NOT_SAVED, "Return", "saving into a read-only folder")
        # Ending keeps Zvonkar and the set when the save that it asks for fails.
        zvonkar.keys("alt+x")
        zvonkar.answer(CHANGED, "a", "ending with the folder read-only")
        zvonkar.answer(EXISTS, "n", "saving into a read-only folder as Zvonkar ends")
        zvonkar.answer(NOT_SAVED, "Return", "saving into a read-only folder as Zvonkar ends")
        screen.at_rest()
        zvonkar.require_running("when the save it asked for failed")
        if not zvonkar.shows(path):
            fail("the set's window is gone when the save that ending asked for failed")
        os.chmod(sets, 0o755)
        require_files(sets, kept, "saving into a read-only folder")
        zvonkar.keys("F2")
        zvonkar.answer(EXISTS, "n", "saving once it can")
        screen.wait_until(lambda: files_of(sets) != kept, "F2 saves nothing once the file may be written")
        compare_sets(path, saved, {2: width_move(saved, 2)}, "the set saved once it could be")
        zvonkar.keys("alt+x")
        zvonkar.require_ended("by Alt+X after the save")

        if own_mounts:
            full = fill_disk(folder, [os.path.join(sets, "Body.ZVF"), os.path.join(sets, "Body.ZPS")], room=0)
            os.chmod(full, 0o755)
            kept = files_of(full)
            zvonkar.start()
            zvonkar.open(os.path.join(full, "Body.ZVF"))
            zvonkar.wait_to_show(os.path.join(full, "Body.ZVF"), "Zvonkar shows no window of the set on the full disk")
            zvonkar.keys("Delete")
            for backup in ("a", "n"):
                what = "saving onto a full disk %s a backup" % ("with" if backup == "a" else "without")
                zvonkar.keys("F2")
                zvonkar.answer(EXISTS, backup, what)
                zvonkar.answer(NOT_SAVED, "Return", what)
                require_files(full, kept, what)
            zvonkar.keys("alt+x")
            zvonkar.answer(CHANGED, "n", "ending after the full disk")
            zvonkar.require_ended("after the full disk")
        else:
            print("the full disk is not tried: the test may not mount a file system of its own here")
        open_twice(zvonkar, path, os.path.join(old, "Body.ZVF"))
        edit_twice(zvonkar, path)
        key_after_esc(zvonkar, path)
    finally:
        zvonkar.kill()
        manager.close()
        end_test(screen, folder)
    print("Zvonkar keeps its sets")


main()
