#!/usr/bin/env python3
"""The version panel in a window of a real X server, asking a version service of the test's own on 127.0.0.1 as it
asks the maker's: the panel of a program folder of the test's own, whose "ZARNOPanel.INI" names the service, with
the panel's own program as the file to show, and a desktop opener of the test's own on PATH that only writes down
what it is handed.

A newer version that the service offers must be told in red and by the question whether to open its page, and
"Ano" must hand the page to the opener, as it stands; an equal or older version must be told as up to date. A
service that cannot be reached, answers 500 or 404, redirects to where nothing answers, answers without the tags,
with a certificate that nobody vouches for, more than a short reply, a reply without end or one that never ends,
or says nothing past the time-out, or a packed reply that cannot be unpacked (told otherwise than a server that
cannot be reached), must be told as a check that failed, within a bounded time, and with its reason: below what the panel tells, a failure of one kind reads otherwise than one of another. A page that is no
web address (a file, a program, a script) must hand nothing to the opener; nor must "Ne". Tags that hold markup
are told as the text they are. A file without version data and a missing file show empty labels, and the service
is asked with version 0. With the file alone the panel closes itself after the check; with a second argument it
stays until "Zavřít" closes it.

The panel copies none of its texts, so they are judged on the screen: each outcome against the picture of the
panel after a check whose outcome nothing can change (a closed port fails; a service that offers nothing new
leaves the application up to date), which must differ. The reason of a failed check stands in a band below: it
is found where an unreachable service's picture and that of one that answers 404 differ, and is judged apart.

Usage: version_panel_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import http.server
import os
import re
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from program_window import (  # noqa: E402
    PATIENCE, Screen, at_failure, closed_port, command_line, end_test, fail, said)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1280, 1024)
PANEL = (503, 416)
# The panel shows "Zavřít" in this part of itself once the check has ended, left, top, right and bottom.
CLOSE_PART = (300, 330, 495, 378)
QUESTION = "Je k dispozici aktualizace %s, chcete otevřít stránku s detaily?"
# How long the panel may take to tell a check that fails: its time-out and some room on a loaded machine.
CHECK_TIME = 30
# A panel of one argument ends itself 4 s after its check: one of two stays, which only the clock shows, when it
# still runs well past that.
STAYING = 6
# What a service that never stops sends, and for how long at most.
CHUNK, ENDLESS = 64 * 1024, 40
# What a service that floods sends as fast as it is taken, and what the panel may take of it before it gives up,
# in MB: its own bound and what the system may buffer on the loopback.
FLOOD, FLOOD_TAKEN = 500, 40
MODULE = "LHP"
# The band of the panel's rows that tells why a check failed: its first row, found by check_outcomes, and its
# height, two lines of its text at most.
REASON_TOP, REASON_HEIGHT = None, 40
# The first words of a reason, "Server služby" of a server that cannot be reached: the columns of the panel from
# its left that they take, and the rows of the reason's first line.
REASON_START, REASON_LINE = 200, 13
QUERY = re.compile(r"^/versiontest\.php\?app=([^&]*)&v1=(\d+)&v2=(\d+)&v3=(\d+)&v4=(\d+)&modul=%s&time=(\d+(,\d+)?)$"
                   % MODULE)


class Service:
    """The version service: what it answers is set for each case by `answer`, a function of the version asked
    about that gives the status, the headers and the body, or the name of a way not to answer; it writes down each
    request."""

    def __init__(self, folder):
        self.requests = []
        self.answer = None
        self.flooded = 0
        self.stopping = threading.Event()
        service = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.0"

            def do_GET(self):
                service.requests.append(self.path)
                asked = QUERY.match(self.path)
                version = tuple(int(asked.group(i)) for i in range(2, 6)) if asked else None
                status, headers, body = service.answer(version)
                try:
                    if status == "silent":
                        service.stopping.wait(CHECK_TIME)
                        return
                    self.send_response(status)
                    # A reply of its own length says so, as servers do: one whose end only the closed connection
                    # tells makes the network send the request again on a new connection, now and then, after it
                    # has read the reply whole.
                    if isinstance(status, int) and "Content-Length" not in headers:
                        self.send_header("Content-Length", str(len(body)))
                    for name, value in headers.items():
                        self.send_header(name, value)
                    self.end_headers()
                    if status == "endless":
                        self.endless()
                    elif status == "drips":
                        self.drips(body)
                    elif status == "flood":
                        self.flood()
                    else:
                        self.wfile.write(body)
                except OSError:  # the panel has given up
                    pass

            def send_response(self, status, message=None):
                super().send_response(200 if status in ("endless", "drips", "flood") else status, message)

            def endless(self):
                started = time.monotonic()
                while time.monotonic() - started < ENDLESS and not service.stopping.is_set():
                    self.wfile.write(b"<valid>1</valid>" + b" " * CHUNK)
                    time.sleep(0.01)

            def flood(self):
                piece = b"<valid>1</valid>" + b" " * ((1 << 20) - 16)
                for _ in range(FLOOD):
                    self.wfile.write(piece)
                    service.flooded += len(piece)

            def drips(self, body):
                self.wfile.write(body)
                started = time.monotonic()
                while time.monotonic() - started < ENDLESS and not service.stopping.is_set():
                    self.wfile.write(b" ")
                    self.wfile.flush()
                    time.sleep(0.2)

            def log_message(self, *arguments):
                pass

        self.plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.secure = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        key, certificate = os.path.join(folder, "key.pem"), os.path.join(folder, "certificate.pem")
        made = subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                               certificate, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                               "subjectAltName=IP:127.0.0.1"], capture_output=True, text=True, timeout=PATIENCE)
        if made.returncode != 0:
            fail("no certificate for the service: " + made.stderr)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, key)
        self.secure.socket = context.wrap_socket(self.secure.socket, server_side=True)
        for server in (self.plain, self.secure):
            server.daemon_threads = True
            threading.Thread(target=server.serve_forever, daemon=True).start()

    def address(self, secure=False):
        server = self.secure if secure else self.plain
        return "%s://127.0.0.1:%d/" % ("https" if secure else "http", server.server_address[1])

    def stop(self):
        self.stopping.set()
        for server in (self.plain, self.secure):
            server.shutdown()
            server.server_close()


def reply(valid="1", new=None, version=None, page=None):
    """A reply of the service with the tags given."""
    tags = [("valid", valid), ("new", new), ("newversion", version), ("url", page)]
    return 200, {}, "".join("<%s>%s</%s>" % (tag, value, tag) for tag, value in tags if value is not None).encode()


def offering(offer, page):
    """A service that offers the version, told newer when it is above the one asked about."""
    def answer(asked):
        if asked is None:
            return reply(valid="0")
        shown = ".".join(map(str, offer(asked)))
        return reply(new="1" if offer(asked) > asked else "0", version=shown, page=page)
    return answer


def cut(text, room=200):
    """The text as a message can show it: a long one cut in its middle, with its length."""
    return repr(text) if len(text) <= room else "%r ... %r (%d characters)" % (text[:room // 2], text[-room // 2:],
                                                                               len(text))


def always(status, headers=None, body=b""):
    return lambda asked: (status, headers or {}, body)


class Panel:
    """The panel of the test's program folder, started for each case with the arguments given."""

    def __init__(self, screen, folder):
        self.screen, self.folder = screen, folder
        self.program = os.path.join(folder, "program")
        os.makedirs(self.program)
        shutil.copy2(os.path.join(PROGRAM_FOLDER, "ZARNOPanel"), self.program)
        self.path = os.path.join(self.program, "ZARNOPanel")
        opener = os.path.join(folder, "bin", "xdg-open")
        os.makedirs(os.path.dirname(opener))
        self.opened = os.path.join(folder, "opened.log")
        with open(opener, "w") as script:
            script.write('#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' % self.opened)
        os.chmod(opener, 0o755)
        self.log = os.path.join(folder, "panel.log")
        at_failure(lambda: print("The panel said:\n" + open(self.log, errors="replace").read()[-3000:])
                   if os.path.exists(self.log) else None)
        self.environment = {key: value for key, value in os.environ.items()
                            if key not in ("QT_QPA_PLATFORM", "SESSION_MANAGER")}
        # The runtime folder is the user's alone, as Qt wants it.
        os.chmod(folder, 0o700)
        self.environment.update(DISPLAY=screen.display, LD_LIBRARY_PATH=PROGRAM_FOLDER, XDG_RUNTIME_DIR=folder,
                                PATH=os.path.dirname(opener) + os.pathsep + os.environ.get("PATH", ""))
        self.process = None

    def settings(self, service):
        with open(os.path.join(self.program, "ZARNOPanel.INI"), "w", encoding="utf-8") as ini:
            ini.write("[Panel]\nVersionService=%s\nModul=%s\nWeb=https://127.0.0.1/\n" % (service, MODULE))

    def start(self, *arguments):
        """The panel with the arguments, once its window is shown; the pointer stays off it, where it shows no
        tips."""
        self.stop()
        with open(self.log, "a") as log:
            self.process = subprocess.Popen([self.path, *arguments], env=self.environment, cwd=self.folder,
                                            stdout=log, stderr=log)
        self.screen.watch(self.process)
        self.screen.wait_until(self.window, "the panel shows no window")
        self.screen.xdotool("mousemove", "0", "0")
        left, top, width, height = self.screen.geometry(self.window())
        if (width, height) != PANEL:
            fail("the panel is %d × %d" % (width, height))
        self.place = left, top

    def window(self):
        """The window of the panel that runs now: one that an ended panel leaves on the screen until the X server
        has seen its end is not it."""
        found = self.screen.xdotool("search", "--all", "--onlyvisible", "--pid", str(self.process.pid), "--class",
                                    "^ZARNOPanel$").split() if self.running() else []
        return found[0] if found else None

    def running(self):
        return self.process is not None and self.process.poll() is None

    def stop(self):
        if self.running():
            self.process.kill()
        if self.process:
            self.process.wait()

    def shot(self):
        return self.screen.shot_bytes(*self.place, *PANEL)

    def closable(self):
        """Whether the panel shows "Zavřít": ink where it stands, which the background has none of, on the
        panel's light ground. A window that the X server has shown and the panel not yet drawn shows the black
        screen below it, which is no ink."""
        left, top, right, bottom = CLOSE_PART
        pixel = self.screen.shot(self.place[0] + left, self.place[1] + top, right - left, bottom - top)
        shades = [sum(pixel(x, y)) for x in range(self.place[0] + left, self.place[0] + right, 2)
                  for y in range(self.place[1] + top, self.place[1] + bottom, 2)]
        return sum(1 for shade in shades if shade > 600) > len(shades) // 2 and \
            sum(1 for shade in shades if shade < 500) > 40

    def checked(self, what, patience=CHECK_TIME):
        """The picture of the panel once its check has ended; gives how long that took from now."""
        started = time.monotonic()
        self.screen.wait_until(lambda: self.closable() or self.screen.windows("^Potvrzení$"),
                               "%s: the panel does not end its check within %d s" % (what, patience), patience)
        for question in self.screen.windows("^Potvrzení$"):
            fail("%s: the panel asks %s" % (what, cut(said(self.screen.box_text(question)))))
        took = time.monotonic() - started
        # "Zavřít" is the last thing shown: a shot or two later the panel stands still.
        return self.screen.settled(*self.place, *PANEL, "%s: the panel keeps changing after its check" % what), took

    def red(self):
        pixel = self.shot()
        return sum(1 for at in range(0, len(pixel), 3) if pixel[at] > 200 and pixel[at + 1] < 60 and pixel[at + 2] < 60)

    def opened_pages(self):
        return open(self.opened).read().splitlines() if os.path.exists(self.opened) else []


def rows(shot):
    width = PANEL[0] * 3
    return [shot[at:at + width] for at in range(0, len(shot), width)]


def outside_reason(shot):
    """The picture of the panel but for the band of the reason."""
    lines = rows(shot)
    return b"".join(lines[:REASON_TOP] + lines[REASON_TOP + REASON_HEIGHT:])


def reason(shot):
    return b"".join(rows(shot)[REASON_TOP:REASON_TOP + REASON_HEIGHT])


def reason_start(shot):
    """The first words of the reason."""
    return b"".join(row[:REASON_START * 3] for row in rows(shot)[REASON_TOP:REASON_TOP + REASON_LINE])


def check_outcomes(panel, service):
    """The pictures of a failed and an up-to-date check, each from a case that nothing can change, and the
    request that the panel sends."""
    panel.settings("http://%s/" % closed_port())
    panel.start(panel.path, "1")
    failed, _ = panel.checked("a service that cannot be reached")

    service.answer = offering(lambda asked: asked, "https://127.0.0.1/kib")
    panel.settings(service.address())
    panel.start(panel.path, "1")
    current, _ = panel.checked("a service that offers the same version")
    if current == failed:
        fail("the panel shows an up-to-date application as it shows a check that failed")
    asked = [QUERY.match(path) for path in service.requests]
    if len(asked) != 1 or not asked[0] or asked[0].group(1) != "ZARNOPanel":
        fail("the panel asks the service %r" % service.requests)
    version = tuple(int(asked[0].group(i)) for i in range(2, 6))
    if version == (0, 0, 0, 0):
        fail("the panel asks about version 0 of a file that has version data")

    # Two failures of different kinds: the band where they differ is the reason's.
    global REASON_TOP
    service.answer = always(404)
    panel.start(panel.path, "1")
    refused, _ = panel.checked("a service that answers 404")
    differing = [row for row, (one, other) in enumerate(zip(rows(failed), rows(refused))) if one != other]
    if not differing:
        fail("a service that cannot be reached and one that answers 404 are told alike: the panel does not say why "
             "its check failed")
    REASON_TOP = differing[0]
    if differing[-1] >= REASON_TOP + REASON_HEIGHT:
        fail("a service that cannot be reached and one that answers 404 are told differently in rows %d to %d, more "
             "than a reason's two lines" % (differing[0], differing[-1]))
    if reason(current) == reason(failed):
        fail("the reason of a failed check shows also when the application is up to date")

    service.answer = offering(lambda asked: (asked[0] - 1, 9, 9, 9) if asked[0] else (0, 0, 0, 0), "https://x/")
    panel.start(panel.path, "1")
    if panel.checked("a service that offers an older version")[0] != current:
        fail("an older version offered is not told as an up-to-date application")
    if panel.opened_pages():
        fail("the panel hands the opener %r unasked" % panel.opened_pages())
    return failed, current, version


def ask_about_newer(panel, answer, what):
    """A newer version with the page: the question must name it, the label turn red; gives the pages that the
    opener was handed after the answer, with the time to hand them."""
    panel.start(panel.path, "1")
    question = panel.screen.first_box("^Potvrzení$", "%s: asking whether to open the page" % what)
    text = said(panel.screen.box_text(question))
    offered = ".".join(map(str, NEWER))
    if text != QUESTION % offered:
        fail("%s: the question is %s" % (what, cut(text)))
    panel.screen.press_closing(question, answer, "%s: the question stays" % what)
    # The panel draws Zavřít once the question has gone.
    panel.screen.wait_until(panel.closable, "%s: the panel shows no Zavřít after the question" % what, CHECK_TIME)
    if panel.red() < 100:
        fail("%s: the newer version is not told in red" % what)
    time.sleep(STAYING)
    if not panel.running():
        fail("%s: the panel ends, though a second argument keeps it" % what)


NEWER = None


def check_newer(panel, service, version):
    global NEWER
    NEWER = version[:3] + (version[3] + 1,)
    page = "https://127.0.0.1/kib/verze?od=%s&na=%s" % (".".join(map(str, version)), ".".join(map(str, NEWER)))
    pages = [(page, "alt+a", [page], "a newer version with its page, answered Ano"),
             (page, "alt+n", [], "a newer version answered Ne")]
    for refused in ("file:///bin/sh", "/usr/bin/xterm", "javascript:alert(1)", "sh -c 'touch /tmp/x'"):
        pages.append((refused, "alt+a", [], "a newer version whose page is %s, answered Ano" % refused))
    for offered_page, answer, expected, what in pages:
        service.answer = offering(lambda asked: NEWER, offered_page)
        before = panel.opened_pages()
        ask_about_newer(panel, answer, what)
        if panel.opened_pages()[len(before):] != expected:
            fail("%s: the opener is handed %r" % (what, panel.opened_pages()[len(before):]))


def check_failures(panel, service, failed, current):
    """Each answer that is no reply: told as a check that failed, in bounded time, nothing asked or opened."""
    markup = reply(new="0", version="<b>9</b><img src='file:///etc/passwd'>")[2]
    huge = b"<valid>1</valid><new>1</new><newversion>" + b"9" * 3_000_000 + b"</newversion><url>https://x/</url>"
    cases = [
        ("a service that answers 500", always(500, body=reply(new="1", version="9")[2])),
        ("a service that answers 404", always(404)),
        ("a service that redirects to where nothing answers",
         always(302, {"Location": "http://%s/versiontest.php" % closed_port()})),
        ("a reply without tags", always(200, body=b"Vitejte na nasi strance!")),
        ("a reply whose valid tag holds markup", always(200, body=b"<valid><b>1</b></valid><new>1</new>")),
        ("a reply of three megabytes", always(200, {"Content-Length": str(len(huge))}, huge)),
        ("a reply without end", always("endless")),
        ("a reply of %d MB as fast as it is taken" % FLOOD, always("flood")),
        ("a reply that never ends", always("drips", body=b"<valid>1</valid><new>0</new>")),
        ("a service that says nothing", always("silent")),
    ]
    before = panel.opened_pages()
    for what, answer in cases:
        service.answer = answer
        panel.start(panel.path, "1")
        shown, took = panel.checked(what)
        if outside_reason(shown) != outside_reason(failed):
            fail("%s is not told as a check that failed" % what + (" (it tells the application up to date)"
                                                                   if shown == current else ""))
        if reason(shown) == reason(current):
            fail("%s is told as a check that failed without its reason" % what)
        # The redirect leads to where nothing listens: its reason is that of a service that cannot be reached.
        if (reason(shown) == reason(failed)) != ("redirects" in what):
            fail("%s is told with the reason %s that of a service that cannot be reached"
                 % (what, "of" if reason(shown) == reason(failed) else "other than"))
        print("%s: told as failed in %.1f s" % (what, took))
    if service.flooded > FLOOD_TAKEN << 20:
        fail("the panel took in %d MB of a reply that floods before it gave up" % (service.flooded >> 20))

    service.answer = always(200, body=markup)
    panel.start(panel.path, "1")
    if panel.checked("a reply whose tags hold markup")[0] != current:
        fail("a reply whose tags hold markup and say nothing new is not told as up to date")

    requests = len(service.requests)
    service.answer = offering(lambda asked: NEWER, "https://127.0.0.1/")
    panel.settings(service.address(secure=True))
    panel.start(panel.path, "1")
    shown = panel.checked("a service whose certificate nobody vouches for")[0]
    if outside_reason(shown) != outside_reason(failed) or reason(shown) in (reason(failed), reason(current)):
        fail("a service whose certificate nobody vouches for is not told as a check that failed for its reason")
    if len(service.requests) != requests:
        fail("the panel asks a service whose certificate nobody vouches for")
    panel.settings(service.address())
    # A packed reply that the network will not unpack came from a server that answered: its reason must not
    # begin as that of a server that cannot be reached ("Server služby verzí 127.0.0.1 ne...").
    service.answer = always(200, {"Content-Encoding": "gzip"}, reply(new="1", version="9")[2])
    panel.start(panel.path, "1")
    shown, _ = panel.checked("a packed reply that cannot be unpacked")
    if outside_reason(shown) != outside_reason(failed) or reason(shown) == reason(current):
        fail("a packed reply that cannot be unpacked is not told as a check that failed for its reason")
    if reason_start(shown) == reason_start(failed):
        fail("a packed reply that cannot be unpacked is told as a server that cannot be reached")
    if panel.opened_pages() != before:
        fail("a reply that is none hands the opener %r" % panel.opened_pages()[len(before):])


def check_files(panel, service, current):
    """A file without version data and a missing one: the same empty labels, asked about with version 0."""
    service.answer = offering(lambda asked: asked, "https://127.0.0.1/")
    plain = os.path.join(panel.folder, "poznamka.txt")
    with open(plain, "w") as text:
        text.write("Bez udaju o verzi\n")
    shots = []
    for path, name in ((plain, "poznamka.txt"), (os.path.join(panel.folder, "chybi.exe"), "chybi.exe")):
        requests = len(service.requests)
        panel.start(path, "1")
        shown, _ = panel.checked("the file " + name)
        if shown == current:
            fail("the file %s shows the data of the panel's own" % name)
        asked = [QUERY.match(request) for request in service.requests[requests:]]
        if len(asked) != 1 or not asked[0] or asked[0].group(1) != name or asked[0].group(2, 3, 4, 5) != ("0",) * 4:
            fail("for the file %s the panel asks %r" % (name, service.requests[requests:]))
        shots.append(shown)
    if shots[0] != shots[1]:
        fail("a file without version data and a missing file are shown differently")


def check_closing(panel, service):
    """The file alone: the panel ends itself a few seconds after its check; with a second argument it stays,
    until "Zavřít" ends it."""
    service.answer = offering(lambda asked: asked, "https://127.0.0.1/")
    panel.start(panel.path)
    panel.checked("the panel of one argument")
    panel.screen.wait_until(lambda: not panel.running(), "the panel of one argument does not end itself", 20)
    if panel.process.returncode != 0:
        fail("the panel ends with status %d" % panel.process.returncode)

    panel.start(panel.path, "1")
    panel.checked("the panel of two arguments")
    time.sleep(STAYING)
    if not panel.running():
        fail("the panel of two arguments ends by itself")
    left, top, right, bottom = CLOSE_PART
    pixel = panel.screen.shot(panel.place[0] + left, panel.place[1] + top, right - left, bottom - top)
    inked = [(x, y) for x in range(panel.place[0] + left, panel.place[0] + right)
             for y in range(panel.place[1] + top, panel.place[1] + bottom) if sum(pixel(x, y)) < 500]
    xs, ys = sorted(x for x, _ in inked), sorted(y for _, y in inked)
    panel.screen.click(xs[len(xs) // 2], ys[len(ys) // 2])
    panel.screen.wait_until(lambda: not panel.running(), "Zavřít does not end the panel", 20)
    if panel.process.returncode != 0:
        fail("Zavřít ends the panel with status %d" % panel.process.returncode)


def main():
    folder = tempfile.mkdtemp(prefix="kib-version-panel-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    service = panel = None
    try:
        service = Service(folder)
        panel = Panel(screen, folder)
        failed, current, version = check_outcomes(panel, service)
        check_newer(panel, service, version)
        check_failures(panel, service, failed, current)
        check_files(panel, service, current)
        check_closing(panel, service)
        print("OK")
    finally:
        if panel:
            panel.stop()
        if service:
            service.stop()
        end_test(screen, folder)


if __name__ == "__main__":
    main()
