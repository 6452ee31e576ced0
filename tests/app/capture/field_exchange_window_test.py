#!/usr/bin/env python3
"""The exchange with the field application in the running program, with the sample project in a window of a real
X server: "Přenos dat do mobilu" of the menu Projekt, its form driven by the keys and the pointer, against a relay
of the test's own on 127.0.0.1 (tests/app/capture/relay_for_tests.py), named to the program by Host and CAFile of
field.ini in the test's own home. The test plays the field application through the relay: it joins by the PIN
typed on the form, answers the desk's commands, and joins the chunks that the desk uploads.

A planner connects, installs the maps of a project of 201 files (two archives), sends the WMS definitions, a VOQ
notebook and a PIL notebook: what reaches the field application is those files, byte for byte, under their
names (also one that ends with a blank, beside a file of the name without it). A layer, a work map of two chunks and the WMS definitions fetched from the field application are saved
where the planner says, byte for byte, and their chunks do not stay in the transfer folder; a link there under
a chunk's name is replaced, not written through. A layer saved over
the planner's file on a disk without room for it is told, the file stays as it was, and the layer stays in the
transfer folder, not told to the field application as arrived (where the test may mount a small file system of its
own). A VOQ notebook of a file that is no database, packed with no room left in the transfer folder, is refused
and told, and nothing of it is sent.

A relay that misbehaves is told in the form's memo, the form goes back to "... Nepřipojeno ..." and polls no
more: a certificate of no trusted authority, silence past the time-out, an HTTP 500, a redirect to another
server (which must get nothing), a reply cut off in a chunk, a reply that is no JSON, a chunk named "../x" or
by an absolute path, an upload refused at its start and at its second chunk. None of them is reported as done:
no "@DONE" to the field application, no "OK" in the memo, no "upload_end". Nothing is written outside the
transfer folder, the project's files are as they were, and the program's menu still opens at the end.

Usage: field_exchange_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep copies the screen of a failure into FOLDER."""
import configparser
import io
import os
import re
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (BOXES, PATIENCE, SampleProgram, Screen, changed_files, command_line,  # noqa: E402
                            end_test, fail, fill_disk, folder_files, in_mounts_of_its_own, project_files, runs, said)
from relay_for_tests import DESK, FieldApplication, Relay  # noqa: E402

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1400, 1000)
FORM = "^Transfer dat do mobiního zařízení s Solvikou$"
# The name of the project of maps that the field application installs.
MAPS = "Mapy 100%1"
# The entry of the menu Projekt that opens the form, counted from its top.
TRANSFER_ENTRY = 7
PIN = "417"
FIELD_NAME = "Solvika terén"
# Seconds that the relay may stay silent; short, so that the silent relay is told soon.
TIMEOUT = 4
NOT_CONNECTED = "... Nepřipojeno ..."
WAIT_FOR_INSTALL = " - OK, počkejte na konec instalace v Solvice"
# The action buttons by their places in the left column of the form's buttons, top to bottom; "wms in" is the
# last of the right column.
BUTTONS = {"project": 0, "layer": 1, "voq": 2, "pil": 3, "work map": 4, "wms out": 5}
LEFT_BUTTONS = 6
PROJECTS = ["Lesy jih", "Ukazka"]
LAYERS = ["Cesty", "Hranice porostu"]


def ground(colour):
    """The colour of the memo's and the list's ground: white, or the blue of text chosen in them."""
    red, green, blue = colour
    return colour == (255, 255, 255) or (blue > 150 and blue - red > 60)


def home_of_relay(folder, relay):
    """A home of the test's own whose field.ini names the relay to the program, as the environment that sets it."""
    home = os.path.join(folder, "home")
    os.makedirs(os.path.join(home, ".config", "kib"))
    with open(os.path.join(home, ".config", "kib", "field.ini"), "w") as ini:
        ini.write("[relay]\nHost=%s\nCAFile=%s\nPIN=%s\nTimeout=%d\n" % (relay.host, relay.ca_file, "538", TIMEOUT))
    return {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config")}


class Exchange(SampleProgram):
    """The program with the exchange form, and the relay with the field application behind it."""

    def __init__(self, screen, folder, relay):
        self.temporary = os.path.join(folder, "tmp")
        os.makedirs(self.temporary)
        super().__init__(screen, folder, PROGRAM_FOLDER, SOURCE_FOLDER, TMPDIR=self.temporary,
                         **home_of_relay(folder, relay))
        self.relay = relay
        self.field = FieldApplication(relay, FIELD_NAME)
        self.form = None

    def start(self):
        super().start()
        self.saved = project_files(self.program, "Ukazka")

    def transfer_folder(self):
        return os.path.join(self.temporary, "kib-%d" % os.getuid(), "_KIB")

    # --- the form ------------------------------------------------------------------------------------------

    def open_form(self):
        self.screen.choose_from_menu(self.window, 1, TRANSFER_ENTRY)
        self.form = self.screen.wait_for_window(FORM, "of the exchange with the field application")
        self.wait_for_memo(lambda memo: memo == NOT_CONNECTED, "the new form shows no %r" % NOT_CONNECTED)

    def grounds(self, x):
        """The white fields that the column of the form crosses, as (top, bottom) rows."""
        _, top, _, height = self.screen.geometry(self.form)
        pixel = self.screen.shot(x, top, 1, height)
        rows = [y for y in range(top, top + height) if ground(pixel(x, y))]
        return [(first, last) for first, last in runs(rows, 1) if last - first > 30]

    def memo_place(self):
        """The memo's rows: its left margin holds no text."""
        found = self.grounds(self.screen.geometry(self.form)[0] + 15)
        if not found:
            fail("the form shows no memo")
        return found[0]

    def list_place(self):
        """The list's rows when it is shown, else None: the field below the memo, found on its right where no
        name reaches."""
        left, _, width, _ = self.screen.geometry(self.form)
        memo = self.memo_place()
        below = [field for field in self.grounds(left + width - 30) if field[0] > memo[1]]
        return below[0] if below else None

    def click_memo(self):
        first, last = self.memo_place()
        left, _, width, _ = self.screen.geometry(self.form)
        self.screen.click(left + width // 2, (first + last) // 2)

    def memo(self):
        """The memo's text, as it copies itself; a window that stands over the form is a failure."""
        for pattern in (BOXES, "^Uložit soubor z mobilu"):
            for window in self.screen.windows(pattern):
                fail("the program shows the window %r where only the memo should tell" %
                     self.screen.xdotool("getwindowname", window).strip())
        self.click_memo()
        return self.screen.field_text(self.form).replace("\r", "").rstrip("\n")

    def wait_for_memo(self, check, what):
        seen = []

        def shown():
            seen[:] = [self.memo()]
            return check(seen[0])
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            if shown():
                return seen[0]
            time.sleep(0.3)
        fail("%s; the memo reads %r" % (what, seen[0] if seen else None))

    def buttons(self, x):
        """The buttons that the column of the form crosses, as (top, bottom) rows: a grey frame with a light
        ground below its top that is not the white of a field, below the memo."""
        _, top, _, height = self.screen.geometry(self.form)
        pixel = self.screen.shot(x, top, 1, height)
        memo_bottom = self.memo_place()[1]

        def frame(y):
            red, green, blue = pixel(x, y)
            return red == green == blue and 150 <= red <= 190
        found, y = [], memo_bottom
        while y < top + height - 1:
            if frame(y) and 3 * 245 <= sum(pixel(x, y + 1)) < 3 * 255:
                bottom = next((end for end in range(y + 10, min(y + 60, top + height)) if frame(end)), None)
                if bottom:
                    found.append((y, bottom))
                    y = bottom
            y += 1
        return found

    def press_button(self, name):
        """Clicks the action button, found on the screen with the memo holding the focus."""
        self.click_memo()
        left, _, width, _ = self.screen.geometry(self.form)
        x = left + 40 if name != "wms in" else left + width * 3 // 4
        self.wait_for_actions("for " + name)
        found = self.buttons(x)
        top, bottom = found[BUTTONS[name]] if name != "wms in" else found[-1]
        self.screen.click(x, (top + bottom) // 2)

    def pick(self, item, items):
        """Clicks the item of the list that the field application sent."""
        self.screen.wait_until(self.list_place, "the form shows no list of %s" % items)
        first, last = self.list_place()
        left, _, width, _ = self.screen.geometry(self.form)
        pixel = self.screen.shot(left, first, width // 2, last - first + 1)
        inked = [y for y in range(first, last + 1)
                 if any(sum(pixel(x, y)) < 300 for x in range(left + 20, left + width // 2 - 4))]
        lines = runs(inked, 1)
        if len(lines) != len(items):
            fail("the list shows %d lines, not the %d items %s" % (len(lines), len(items), items))
        top, bottom = lines[items.index(item)]
        self.screen.click(left + 40, (top + bottom) // 2)

    # --- the session -----------------------------------------------------------------------------------------

    def connect(self, pin=None):
        """Připojit, with the PIN typed when one is given; the field application joins by it."""
        handshakes = len(self.relay.desk_requests("handshake"))
        if pin:
            self.click_memo()
            self.screen.press(self.form, "shift+Tab", "shift+Tab")
            self.screen.fill(self.form, pin, replace_all=True)
        self.click_memo()
        self.screen.press(self.form, "shift+Tab", "space")
        self.screen.wait_until(lambda: len(self.relay.desk_requests("handshake")) > handshakes,
                               "Připojit asks the relay for no session")
        fields = dict(self.relay.desk_requests("handshake")[-1][0])
        wanted = {"action": "handshake", "pin": pin or self.pin, "role": DESK, "name": "ZARNO KIB"}
        if fields != wanted:
            fail("the handshake sends %s, not %s" % (fields, wanted))
        self.pin = fields["pin"]
        self.field.join(self.pin)
        self.wait_for_memo(lambda memo: memo == FIELD_NAME + " ... připojen", "the field application's joining "
                           "is not told")
        self.field.wait_for("@GET", "@VERSION", PATIENCE, fail)
        self.field.say("@VERSION", "20")

    def field_done(self, topic="@DONE", text="@DONE"):
        """The field application ends the action; the form offers its actions again."""
        self.field.say(topic, text)
        self.wait_for_actions("after %s %s" % (topic, text))

    def wait_for_actions(self, when):
        deadline = time.monotonic() + PATIENCE
        while not self.actions_shown():
            if time.monotonic() > deadline:
                fail("the form does not offer its actions %s: it shows the buttons %s and the list %s" % (
                    when, self.buttons(self.screen.geometry(self.form)[0] + 40), self.list_place()))
            time.sleep(0.2)

    def actions_shown(self):
        left = self.screen.geometry(self.form)[0]
        return len(self.buttons(left + 40)) == LEFT_BUTTONS and not self.list_place()

    def require_nothing_polls(self, what):
        """The form asks the relay nothing more."""
        before = len(self.relay.desk_requests())
        # The form asks on a timer of a second: only time let pass shows that it asks no more.
        time.sleep(2.5)
        after = self.relay.desk_requests()
        if len(after) != before:
            fail("after %s the form still asks the relay %s" % (what, [dict(f).get("action")
                                                                       for f, _ in after[before:]]))

    def require_told(self, words, what):
        """The memo shows the form disconnected and says why; the form polls no more."""
        memo = self.wait_for_memo(lambda memo: memo.startswith(NOT_CONNECTED + "\n") and words in memo,
                                  "%s is not told in the memo as %r" % (what, words))
        if WAIT_FOR_INSTALL in memo:
            fail("%s is told as done: %r" % (what, memo))
        self.require_nothing_polls(what)
        self.require_running("after " + what)
        return memo


def project_of_maps(folder):
    """A project of the field application: its .zpx and 200 map files in folders, 201 files in all. Its name holds
    what a text's template marks its places with, which its archives' names keep."""
    root = os.path.join(folder, "Mapy")
    files = {MAPS + ".zpx": b"[projekt]\r\nnazev=Mapy\r\n"}
    for i in range(200):
        files["mapy/%02d/list_%03d.png" % (i // 50, i)] = bytes((i * 7 + j) % 256 for j in range(300 + i))
    for name, data in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
        open(os.path.join(root, name), "wb").write(data)
    return os.path.join(root, MAPS + ".zpx"), files


def archive_files(data):
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        return {entry: archive.read(entry) for entry in archive.namelist()}


def last_upload(relay, prefix):
    uploads = [transfer for transfer_id, transfer in relay.uploads.items() if transfer_id.startswith(prefix)]
    if not uploads:
        fail("the relay got no upload %s..." % prefix)
    return uploads[-1]


def wait_for_chunks(kib, prefix, count):
    def arrived():
        uploads = [t for i, t in kib.relay.uploads.items() if i.startswith(prefix)]
        return uploads and len(uploads[-1]["chunks"]) == count
    kib.screen.wait_until(arrived, "the relay does not get the %d chunks of the upload %s..." % (count, prefix))
    return last_upload(kib.relay, prefix)


def check_upload(transfer, title, file_name, chunks, what):
    """The upload's announcement and its chunks, 1 to n."""
    if transfer["title"] != title or transfer["filename"] != file_name or transfer["chunkcount"] != str(chunks):
        fail("%s is announced as %s" % (what, {k: transfer[k] for k in ("title", "filename", "chunkcount")}))
    if sorted(transfer["chunks"]) != list(range(1, chunks + 1)):
        fail("%s sends the chunks %s" % (what, sorted(transfer["chunks"])))
    total = sum(len(data) for _, (_, data) in transfer["chunks"].items())
    if transfer["totalsize"] != str(total):
        fail("%s announces %s bytes, and sends %d" % (what, transfer["totalsize"], total))


def install_project(kib, project, files):
    kib.press_button("project")
    kib.screen.choose_file("Projekt Solviky", project)
    kib.field.wait_for("@PROJECT", "@START", PATIENCE, fail)
    transfer = wait_for_chunks(kib, "PROJECT_", 2)
    kib.screen.wait_until(lambda: transfer["ended"], "the project's upload is not ended")
    check_upload(transfer, "Projekt instalace", MAPS, 2, "the project's installation")
    names = [transfer["chunks"][i][0] for i in (1, 2)]
    if names != [MAPS + "_1.zip", MAPS + "_2.zip"]:
        fail("the project's archives are named %s" % names)
    arrived = {}
    for i in (1, 2):
        part = archive_files(transfer["chunks"][i][1])
        if set(part) & set(arrived):
            fail("the project's archives both hold %s" % sorted(set(part) & set(arrived)))
        arrived.update(part)
    if arrived != files:
        fail("the field application gets the project's files %s, not %s (or not their bytes)" % (
            sorted(arrived)[:5], sorted(files)[:5]))
    if len(archive_files(transfer["chunks"][1][1])) != 200:
        fail("the first archive holds %d files, not 200" % len(archive_files(transfer["chunks"][1][1])))
    kib.wait_for_memo(lambda memo: memo.endswith(WAIT_FOR_INSTALL), "the installation's end is not told")
    kib.field_done("@PROJECT", "@END")


def send_wms(kib, wms):
    kib.press_button("wms out")
    kib.screen.choose_file("Definice WMS", wms)
    kib.field.wait_for("@WMS", "@UPLOAD", PATIENCE, fail)
    transfer = wait_for_chunks(kib, "WMS_", 1)
    check_upload(transfer, "Definice WMS", "wmslayers.xml", 1, "the WMS definitions")
    if transfer["chunks"][1] != ("wmslayers.xml", open(wms, "rb").read()):
        fail("the field application gets the WMS definitions as %r" % (transfer["chunks"][1],))
    kib.field_done()


def ask_for_project(kib, button, announce, project):
    """An action that lets the field application's list pick the project."""
    kib.press_button(button)
    kib.field.wait_for(announce[0], announce[1], PATIENCE, fail)
    kib.field.wait_for("@GET", "@LISTPROJECT", PATIENCE, fail)
    kib.field.say("@LISTPROJECT", ",".join('"%s"' % name if " " in name else name for name in PROJECTS))
    kib.wait_for_memo(lambda memo: memo.endswith(" - Výběr projektu ..."), "the list of projects is not told")
    kib.pick(project, PROJECTS)


# A notebook's kind: its button, the title of its upload, and the file dialog that asks for it.
NOTEBOOKS = {"VOQ": ("voq", "Data VOQ", "Databáze VOQ"), "PIL": ("pil", "Data PIL", "Projekt PIL")}


def choose_notebook(kib, kind, chosen, project):
    """The notebook of that kind for the project, chosen in its file dialog."""
    button, _, dialog = NOTEBOOKS[kind]
    ask_for_project(kib, button, ("@" + kind, "@UPLOAD"), project)
    kib.screen.choose_file(dialog, chosen)


def send_notebook(kib, kind, chosen, project, wanted):
    title = NOTEBOOKS[kind][1]
    choose_notebook(kib, kind, chosen, project)
    transfer = wait_for_chunks(kib, kind + "_", 1)
    check_upload(transfer, title, project, 1, "the %s notebook" % kind)
    name, data = transfer["chunks"][1]
    arrived = archive_files(data)
    if name != kind.lower() + ".zip" or {entry: arrived.get(entry) for entry in wanted} != wanted:
        fail("the field application gets the %s notebook %s with %s, not %s" % (
            kind, name, {entry: len(data) for entry, data in arrived.items()}, sorted(wanted)))
    kib.wait_for_memo(lambda memo: memo.endswith(WAIT_FOR_INSTALL), "the %s notebook's end is not told" % kind)
    kib.field_done()
    return arrived


def refuse_notebook(kib, relay, kind, chosen, project, words, what):
    """A notebook that cannot be packed: its refusal is told as `words`, nothing of it goes to the field application,
    and the form is connected again for the next step."""
    uploads = len(relay.uploads)
    choose_notebook(kib, kind, chosen, project)
    kib.require_told(words, what)
    if len(relay.uploads) != uploads:
        fail("%s is sent to the field application" % what)
    kib.connect()


def fetch(kib, chunks, saved_as, what):
    """The field application's chunks, each offered by the save dialog and saved where the test says: the files
    as sent, the transfer ended, "@DONE" told, and the transfer folder empty."""
    kib.relay.offer(what, chunks[0][0], chunks)
    for (name, data), path in zip(chunks, saved_as):
        kib.screen.choose_file("Uložit soubor z mobilu", path)
        kib.screen.wait_until(lambda: os.path.exists(path) and open(path, "rb").read() == data,
                              "%s's chunk %s is not saved as %s" % (what, name, path))
    kib.field.wait_for("@DONE", "@DONE", PATIENCE, fail)
    ended = kib.relay.ended_offer
    if not ended or ended["title"] != what:
        fail("%s is not ended at the relay" % what)
    # The packages of uploads stay there until the next of their kind; the chunks do not.
    kib.screen.wait_until(lambda: not {name for name, _ in chunks} & set(os.listdir(kib.transfer_folder())),
                          "the transfer folder still holds the chunks of %s: %s" % (what, os.listdir(
                              kib.transfer_folder())))


def fetch_layer(kib, project, layer):
    ask_for_project(kib, "layer", ("@LAYER", "@DOWNLOAD"), project)
    kib.field.wait_for("@LISTLAYERS", project, PATIENCE, fail)
    kib.field.say("@LISTLAYERS", ",".join('"%s"' % name if " " in name else name for name in LAYERS))
    kib.wait_for_memo(lambda memo: memo.endswith(" - Výběr vrstvy ..."), "the list of layers is not told")
    kib.pick(layer, LAYERS)
    kib.field.wait_for("@GETLAYER", layer, PATIENCE, fail)


def empty_notebook_on_a_full_disk(kib, relay, chosen):
    """A VOQ notebook of a file that is no database packs an archive of nothing, whose 22 bytes reach the disk only
    as the file closes. With no room left in the transfer folder, the refusal is told and nothing goes to the field
    application."""
    temporary = fill_disk(os.path.dirname(kib.temporary), [], room=0, name=os.path.basename(kib.temporary))
    try:
        uploads = len(relay.uploads)
        choose_notebook(kib, "VOQ", chosen, "Ukazka")
        kib.require_told("Chyba archivu ZIP: ", "an empty VOQ notebook on a full disk")
        if len(relay.uploads) != uploads:
            fail("an empty VOQ notebook that found no room is sent to the field application")
    finally:
        subprocess.run(["umount", temporary])
    kib.connect()


def save_over_a_full_disk(kib, folder, layer):
    """A layer saved over the planner's file of that name on a disk without room for it: the program says that
    it cannot be written, the file stays as it was, and the dialog comes again. Given up there, the layer is
    kept in the transfer folder and told so, and the field application is not told that it arrived."""
    kept = os.path.join(folder, "Cesty.zrn")
    open(kept, "wb").write(b"the planner's own layer")
    target = os.path.join(fill_disk(folder, [kept], room=0), "Cesty.zrn")
    fetch_layer(kib, "Ukazka", "Cesty")
    kib.field.read()
    done, ended = kib.field.log.count(("@DONE", "@DONE")), len(kib.relay.desk_requests("download_end"))
    kib.relay.offer("Vrstva Cesty", "Cesty.zrn", [("Cesty.zrn", layer)])
    chooser = kib.screen.choose_file("Uložit soubor z mobilu", target)
    # Over a file already there, the dialog asks whether to replace it, in a box of its own title: Ano.
    name = kib.screen.xdotool("getwindowname", chooser).strip()
    question = kib.screen.wait_for_window("^%s$" % re.escape(name), "asking whether to replace " + target,
                                          other_than=[chooser])
    kib.screen.press(question, "alt+a")
    told = kib.screen.boxes("when the layer finds no room")
    if not any(text.startswith("Nelze") for text in told):
        fail("a layer that finds no room is told as %r" % told)
    if not os.path.exists(target) or open(target, "rb").read() != b"the planner's own layer":
        fail("the planner's file that the layer was to replace is %s" % (
            "gone" if not os.path.exists(target) else "changed"))
    again = kib.screen.wait_for_window("^Uložit soubor z mobilu", "to save the layer again after it found no room")
    kib.screen.press(again, "Escape")
    chunk = os.path.join(kib.transfer_folder(), "Cesty.zrn")
    kib.require_told("Soubor z mobilu nebyl uložen a zůstává v " + chunk, "a layer saved nowhere")
    if not os.path.exists(chunk) or open(chunk, "rb").read() != layer:
        fail("the layer that was saved nowhere is %s in the transfer folder" % (
            "gone" if not os.path.exists(chunk) else "changed"))
    kib.field.read()
    if kib.field.log.count(("@DONE", "@DONE")) != done or len(kib.relay.desk_requests("download_end")) != ended:
        fail("a layer that was saved nowhere is told to the field application as arrived")
    os.remove(chunk)
    kib.relay.drop_offers()
    kib.connect()


def main():
    own_mounts = in_mounts_of_its_own()
    folder = tempfile.mkdtemp(prefix="kib-relay-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    relay = Relay(folder)
    kib = None
    try:
        kib = Exchange(screen, folder, relay)
        mine = os.path.join(folder, "files")
        fetched = os.path.join(folder, "fetched")
        os.makedirs(fetched)
        project, project_files_sent = project_of_maps(mine)
        wms = os.path.join(mine, "wms", "wmslayers.xml")
        os.makedirs(os.path.dirname(wms))
        open(wms, "wb").write('<?xml version="1.0"?>\n<wms><layer name="Ortofoto"/></wms>\n'.encode())
        notebooks = os.path.join(mine, "zapisniky")
        os.makedirs(notebooks)
        voq = os.path.join(notebooks, "body.s3db")
        open(voq, "wb").write(b"SQLite format 3\0" + bytes(range(256)) * 8)
        # The geometry's name ends with a blank, and beside it lies another file of the name without it.
        pil_files = {"inventura.zrn": b"ZRN0 model" + bytes(100), "inventura.geo ": b"geometrie" * 40,
                     "inventura.geo": b"jina geometrie" * 9, "inventura.s3db": b"SQLite format 3\0" + bytes(range(200))}
        for name, data in pil_files.items():
            open(os.path.join(notebooks, name), "wb").write(data)
        # A name with a folder in it is not taken, though the file is there.
        open(os.path.join(mine, "tajne.s3db"), "wb").write(b"secret")
        pil = os.path.join(notebooks, "inventura.zrmt")
        open(pil, "w").write('[pil]\nm_zrn=inventura.zrn\ng_zrn="inventura.geo "\ndb=../tajne.s3db\n')
        # A VOQ database under the name of the code lists that travel beside it.
        voq_as_code_lists = os.path.join(notebooks, "Ciselniky.s3db")
        open(voq_as_code_lists, "wb").write(b"SQLite format 3\0" + bytes(range(100)))
        # A notebook whose model bears the name of the package's own copy of the project.
        clashing = os.path.join(notebooks, "jina.zrmt")
        open(clashing, "w").write('[pil]\nm_zrn=pil.zrmt\n')
        open(os.path.join(notebooks, "pil.zrmt"), "w").write('[pil]\nm_zrn=inventura.zrn\n')
        mine_before = folder_files(mine)

        kib.start()
        kib.open_form()
        kib.connect(PIN)
        install_project(kib, project, project_files_sent)
        send_wms(kib, wms)
        arrived = send_notebook(kib, "VOQ", voq, "Ukazka", {"body.s3db": open(voq, "rb").read()})
        info = configparser.ConfigParser()
        info.read_string(arrived["voq.zrmt"].decode("cp1250"))
        if dict(info["voq"]) != {"db": "body.s3db", "db_origdirectory": notebooks}:
            fail("the VOQ notebook's voq.zrmt says %s" % dict(info["voq"]))
        refuse_notebook(kib, relay, "VOQ", voq_as_code_lists, "Ukazka",
                        "Databáze VOQ Ciselniky.s3db se jmenuje jako číselníky, které balík nese; balík nelze "
                        "sestavit.", "a VOQ database named as the code lists")
        arrived = send_notebook(kib, "PIL", pil, "Lesy jih", {name: pil_files[name]
                                                              for name in ("inventura.zrn", "inventura.geo ")})
        if set(arrived) != {"pil.zrmt", "inventura.zrn", "inventura.geo "}:
            fail("the PIL notebook holds %s" % sorted(arrived))
        info = configparser.ConfigParser()
        info.read_string(arrived["pil.zrmt"].decode("cp1250"))
        if info.get("info", "origfile", fallback=None) != "inventura.zrmt" or \
                info.get("pil", "m_zrn", fallback=None) != "inventura.zrn":
            fail("the PIL notebook's pil.zrmt reads %r" % arrived["pil.zrmt"])
        # That notebook is refused and told so; nothing of it goes to the field application.
        refuse_notebook(kib, relay, "PIL", clashing, "Lesy jih",
                        "Projekt PIL jina.zrmt uvádí v oddílu [pil] (m_zrn) soubor pil.zrmt, který se jmenuje jako "
                        "popis balíku; balík nelze sestavit.", "a PIL notebook that names a file pil.zrmt")

        layer = b"ZRN0" + bytes(range(256)) * 20
        fetch_layer(kib, "Ukazka", "Cesty")
        fetch(kib, [("Cesty.zrn", layer)], [os.path.join(fetched, "Cesty.zrn")], "Vrstva Cesty")
        ask_for_project(kib, "work map", ("@DOODLE", "@DOWNLOAD"), "Lesy jih")
        kib.field.wait_for("@DOWNLOAD", "Lesy jih", PATIENCE, fail)
        work_map = [("pracovka_1.zip", b"PK" + bytes(range(90)) * 30), ("pracovka_2.zip", b"PK" + b"\xff" * 777)]
        # A link in the transfer folder under a chunk's name is replaced, never written through into the file that
        # it leads to.
        elsewhere = os.path.join(folder, "planovac.txt")
        open(elsewhere, "wb").write(b"the planner's own")
        os.symlink(elsewhere, os.path.join(kib.transfer_folder(), "pracovka_1.zip"))
        fetch(kib, work_map, [os.path.join(fetched, name) for name, _ in work_map], "Pracovka")
        if open(elsewhere, "rb").read() != b"the planner's own":
            fail("the chunk was written through the link in its place into %s: %r" % (
                elsewhere, open(elsewhere, "rb").read()[:20]))
        kib.press_button("wms in")
        kib.field.wait_for("@WMS", "@DOWNLOAD", PATIENCE, fail)
        definitions = b'<?xml version="1.0"?>\n<wms><layer name="Lesni cesty"/></wms>\n'
        fetch(kib, [("wmslayers.xml", definitions)], [os.path.join(fetched, "wmslayers.xml")], "Definice WMS")
        kib.wait_for_memo(lambda memo: "@" not in memo and NOT_CONNECTED not in memo, "the form is not connected")
        kib.require_running("after the exchanges")

        # The relay misbehaves, one way at a time; each is told, and Připojit starts again.
        def failing_poll(kind, value, words, what):
            relay.fault("gettext", kind, value)
            kib.require_told(words, what)
            kib.connect()
        failing_poll("silent", None, "Přenosový server neodpověděl včas", "a relay silent past the time-out")
        failing_poll("status", 500, "HTTP chyba: 500 Internal Server Error", "an HTTP 500")
        failing_poll("nojson", b"<html>Service Unavailable</html>", "Přenosový server neposlal JSON",
                     "a reply that is no JSON")
        # A reply past the 16 MB that a message may have: refused before it is taken in, whatever it holds after.
        failing_poll("flood", 300, "je delší než 16384 kB", "a reply of 300 MB")
        if relay.flooded > (16 + 40) << 20:
            fail("the desk took %d MB of a reply of 300 MB before it refused it" % (relay.flooded >> 20))
        print("a reply of 300 MB: refused after %d MB" % (relay.flooded >> 20))
        # A redirect to another server: the session's token goes nowhere but to the relay.
        failing_poll("redirect", relay.elsewhere, "přesměrovává jinam: " + relay.elsewhere,
                     "a redirect to another server")
        if relay.reached_elsewhere:
            fail("a redirect of the relay took the session's token to another server: %r" % relay.reached_elsewhere)

        # A chunk cut off: nothing saved, and the save dialog does not come.
        fetched_before = sorted(os.listdir(fetched))
        fetch_layer(kib, "Ukazka", "Cesty")
        relay.fault("download", "cut", layer[:100])
        relay.offer("Vrstva Cesty", "Cesty.zrn", [("Cesty.zrn", layer)])
        kib.require_told("přerušil spojení uprostřed odpovědi", "a chunk cut off")
        if screen.windows("^Uložit soubor z mobilu") or "Cesty.zrn" in os.listdir(kib.transfer_folder()):
            fail("a chunk cut off is offered to be saved, or left in the transfer folder")
        relay.drop_offers()
        kib.connect()
        # Chunks named with a path: nothing downloaded, nothing written anywhere, the user's file of that name
        # as it was.
        users_file = os.path.join(folder, "x")
        open(users_file, "wb").write(b"the user's own")
        for name in ("../x", users_file):
            fetch_layer(kib, "Ukazka", "Cesty")
            relay.offer("Vrstva Cesty", name, [(name, b"not to be written")])
            kib.require_told("neplatné jméno souboru: " + name, "a chunk named " + name)
            if any(dict(fields).get("file_name") == name for fields, _ in relay.desk_requests("download")):
                fail("the form downloads the chunk named %s" % name)
            relay.drop_offers()
            kib.connect()
        # The relay hands the last of two chunks out first: it is refused, not taken for the end of the download.
        fetch_layer(kib, "Ukazka", "Cesty")
        offer = relay.offer("Vrstva Cesty", "Cesty.zrn", [("Cesty_2.zip", layer), ("Cesty_1.zip", layer)],
                            indices=[2, 1])
        screen.wait_until(lambda: offer["given"] > 0, "the form does not ask for the chunks of a download")
        # The form would fetch the chunk at once: once it is at rest, it has not.
        screen.at_rest()
        if screen.windows("^Uložit soubor z mobilu") or \
                any(dict(fields).get("file_name") == "Cesty_2.zip" for fields, _ in relay.desk_requests("download")):
            fail("the last chunk handed out first is downloaded and offered to be saved, as if it ended the transfer")
        kib.require_told("Přenosový server ohlásil část 2 místo části 1 z 2", "the last chunk handed out first")
        relay.drop_offers()
        kib.connect()
        if open(users_file, "rb").read() != b"the user's own" or sorted(os.listdir(fetched)) != fetched_before:
            fail("a chunk that did not come whole, or with a path in its name, replaced a user's file")
        if kib.field.log.count(("@DONE", "@DONE")) != 3:
            fail("the field application is told @DONE %d times, not once for each of the three whole fetches" %
                 kib.field.log.count(("@DONE", "@DONE")))

        # An upload the relay refuses: at its start, and at its second chunk; neither is done.
        relay.fault("upload", "error", "Úložiště je plné")
        ask_for_project(kib, "voq", ("@VOQ", "@UPLOAD"), "Ukazka")
        kib.screen.choose_file("Databáze VOQ", voq)
        kib.require_told("Server vrátil chybu: Úložiště je plné", "a refused upload of a notebook")
        kib.connect()
        uploads = len(relay.desk_requests("upload_end"))
        relay.fault("upload", "error", "Úložiště je plné", after=1)
        kib.press_button("project")
        kib.screen.choose_file("Projekt Solviky", project)
        kib.require_told("Server vrátil chybu: Úložiště je plné", "a refused second chunk of a project")
        if len(relay.desk_requests("upload_end")) != uploads:
            fail("the refused project's upload is ended as if it were whole")
        kib.connect()
        if own_mounts:
            save_over_a_full_disk(kib, folder, layer)
            empty_notebook_on_a_full_disk(kib, relay, os.path.join(notebooks, "inventura.zrn"))
        else:
            print("no mount namespace of its own: no layer saved over a full disk, no empty notebook packed there")

        # A certificate of no trusted authority, met at a poll and at Připojit: the form sends nothing to it.
        relay.present(relay.stranger)
        kib.require_told("", "a certificate of no trusted authority at a poll")
        before = len(relay.desk_requests())
        kib.click_memo()
        kib.screen.press(kib.form, "shift+Tab", "space")
        memo = kib.wait_for_memo(lambda memo: memo.endswith("Připojení se nezdařilo !"),
                                 "a certificate of no trusted authority does not fail the connection")
        if len(relay.desk_requests()) != before or not memo.startswith(NOT_CONNECTED) or len(memo.split("\n")) < 3:
            fail("a certificate of no trusted authority is told as %r, and the relay got %s" % (
                memo, relay.desk_requests()[before:]))
        kib.require_nothing_polls("an untrusted certificate")
        relay.present(relay.trusted)
        kib.connect()

        # Nothing was written outside the transfer folder, nor into the user's files or the project.
        outside = sorted(name for name in folder_files(kib.temporary)
                         if not name.startswith("kib-%d/_KIB/" % os.getuid()))
        if outside or os.path.exists(os.path.join(kib.temporary, "kib-%d" % os.getuid(), "x")):
            fail("files were written outside the transfer folder: %s" % outside)
        if folder_files(mine) != mine_before:
            fail("the files that were sent changed: %s" % changed_files(folder_files(mine), mine_before))
        changed = changed_files(project_files(kib.program, "Ukazka"), kib.saved)
        if changed:
            fail("the exchange changed the project's files %s" % changed)
        # Closing the connected form asks first; Ano closes the relay's session.
        screen.ask_to_close(kib.form)
        question = kib.question()
        asked = said(screen.box_text(question))
        if asked != "Opravdu ukončit transfer? Mobilní protikus bude násilně odpojen!":
            fail("closing the connected form asks %r" % asked)
        kib.answer(question, "alt+a")
        screen.wait_until(lambda: kib.form not in screen.windows(FORM), "the form stays after Ano")
        screen.wait_until(lambda: relay.desk_requests("close"), "the form's session is not closed at the relay")
        if dict(relay.desk_requests("close")[-1][0]) != {"action": "close", "pin": PIN, "role": DESK}:
            fail("the form closes its session by %s" % (relay.desk_requests("close")[-1][0],))
        # The program is still at the planner's service: its menu opens.
        screen.open_menu_of(kib.window, 1)
        screen.keys("Escape")
        screen.wait_until(lambda: not screen.open_menu(), "the menu Projekt does not close")
        kib.require_running("at the end")
        # Ended as a planner ends it, so that the sanitizer build checks it for leaks.
        kib.close_unasked("the exchange")
    finally:
        relay.close()
        end_test(screen, folder, kib.process if kib else None)
    print("the project's maps, the WMS definitions and both notebooks reached the field application byte for "
          "byte, and its layer, work map and definitions were saved as sent; every misbehaviour of the relay was "
          "told in the memo, left the form disconnected and wrote nothing outside the transfer folder")


if __name__ == "__main__":
    main()
