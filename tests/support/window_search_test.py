#!/usr/bin/env python3
"""The windows that a test finds on its screen while another client makes and destroys windows, as the program
does when a dialog closes: a window that stays there is found by every search, so that a window that has gone is
never taken for one that stays, nor one that stays for one that has gone. A window that a program shows after a
computation longer than the patience is waited for while the program works, and one that an idle program has not
shown within the patience is not; so too the end of a progress that stands, and the next box, whose quiet counts
only while the program does nothing and no progress stands, and which is none of the windows that the wait passes
over. A run of the program with a start script that ends with a status other than its own, or with a report of
the sanitizers, fails the test and shows the report's head, and a failure or a time-out leaves no run behind."""
import contextlib
import ctypes
import io
import os
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_window  # noqa: E402
from program_window import Screen, fail  # noqa: E402

SEARCHES = 200
_X11 = ctypes.CDLL("libX11.so.6")
_X11.XOpenDisplay.restype = ctypes.c_void_p
_X11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_X11.XDefaultRootWindow.restype = ctypes.c_ulong
_X11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_X11.XCreateSimpleWindow.restype = ctypes.c_ulong
_X11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
for name in ("XMapWindow", "XDestroyWindow"):
    getattr(_X11, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_X11.Xutf8SetWMProperties.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p, ctypes.c_char_p,
                                      ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p,
                                      ctypes.c_void_p]
_X11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_X11.XCloseDisplay.argtypes = [ctypes.c_void_p]


def shown_window(connection, name):
    """A window of the name, which may hold letters beyond Latin-1, as the program's titles do."""
    window = _X11.XCreateSimpleWindow(connection, _X11.XDefaultRootWindow(connection), 0, 0, 40, 40, 0, 0, 0)
    _X11.Xutf8SetWMProperties(connection, window, name, None, None, 0, None, None, None)
    _X11.XMapWindow(connection, window)
    return window


def come_and_go(display, stop):
    """Windows shown and destroyed, twenty at a time, until stopped."""
    connection = _X11.XOpenDisplay(display.encode())
    while not stop.is_set():
        windows = [shown_window(connection, b"Passing") for _ in range(20)]
        _X11.XSync(connection, 0)
        for window in windows:
            _X11.XDestroyWindow(connection, window)
        _X11.XSync(connection, 0)
    _X11.XCloseDisplay(connection)


def late_window(display, working, seconds):
    """A process that works (or sleeps, if not `working`) for the seconds, then shows a window "Late" and stays."""
    return subprocess.Popen([sys.executable, os.path.abspath(__file__), "--late", display, str(working), str(seconds)])


def show_late(display, working, seconds):
    end = time.monotonic() + float(seconds)
    while time.monotonic() < end:
        if working != "True":
            time.sleep(0.05)
    connection = _X11.XOpenDisplay(display.encode())
    shown_window(connection, b"Late")
    _X11.XSync(connection, 0)
    time.sleep(60)


def long_progress(display, working, seconds):
    """A process that shows a window "Průběh", works (or sleeps, if not `working`) for the seconds, then takes the
    window away and stays."""
    return subprocess.Popen([sys.executable, os.path.abspath(__file__), "--progress", display, str(working),
                             str(seconds)])


def show_progress(display, working, seconds):
    connection = _X11.XOpenDisplay(display.encode())
    window = shown_window(connection, "Průběh".encode())
    _X11.XSync(connection, 0)
    end = time.monotonic() + float(seconds)
    while time.monotonic() < end:
        if working != "True":
            time.sleep(0.05)
    _X11.XDestroyWindow(connection, window)
    _X11.XSync(connection, 0)
    time.sleep(60)


def progress_ends(screen, working, seconds=3, expected=True):
    """Whether the end of the progress of a process that works or sleeps for the seconds is waited for, with a
    patience of one, the screen watching the process; a wait that fails where the end is not `expected` ends as
    expected, and what it tells is not shown, while where it is expected, it is. What the failure tells is given
    beside."""
    process = long_progress(screen.display, working, seconds)
    told = io.StringIO()
    try:
        screen.watch(process)
        screen.wait_for_window("^Průběh$", "Průběh of the stand-in", busy=process)
        with contextlib.redirect_stdout(told):
            screen.progress_ended("the stand-in's progress did not end")
        return True, told.getvalue()
    except SystemExit:
        if expected:
            print(told.getvalue(), end="")
        return False, told.getvalue()
    finally:
        process.kill()
        process.wait()


def found_late(screen, working, seconds=3, box=False, expected=True):
    """Whether the window of a process that works or sleeps for the seconds is found, with a patience of one; with
    `box`, whether it is the next box, with a quiet of one, the screen watching the process. A wait that fails where
    the window is not `expected` ends as expected, and what it tells is not shown; where it is expected, it is."""
    process = late_window(screen.display, working, seconds)
    told = io.StringIO()
    try:
        with contextlib.redirect_stdout(told):
            if box:
                screen.watch(process)
                return screen.next_box("^Late$") is not None
            screen.wait_for_window("^Late$", "Late", busy=process)
            return True
    except SystemExit:
        if expected:
            print(told.getvalue(), end="")
        return False
    finally:
        process.kill()
        process.wait()


def next_box_fails(screen):
    """Whether the wait for a next box of a program that works for ever, and shows none, fails the test."""
    process = late_window(screen.display, True, 3600)
    screen.watch(process)
    try:
        with contextlib.redirect_stdout(io.StringIO()):
            screen.next_box("^Late$")
        return False
    except SystemExit:
        return True
    finally:
        process.kill()
        process.wait()


def waits_while_busy(screen):
    kept = program_window.PATIENCE, program_window.QUIET, program_window.BUSY_PATIENCE, program_window.TEST_END
    program_window.PATIENCE, program_window.QUIET, program_window.BUSY_PATIENCE = 1, 1, 5
    try:
        for box, what in ((False, "window"), (True, "next box")):
            if not found_late(screen, True, box=box):
                fail("the %s that a program shows after three seconds of work is not waited for" % what)
            if found_late(screen, False, box=box, expected=False):
                fail("the %s that an idle program shows after three seconds is waited for beyond the patience" % what)
            # A program stuck in a loop works for ever: the wait for it ends all the same, and before the test's
            # own time-out, which a runner that gives it would stop the test at without a word of what it waited
            # for.
            if found_late(screen, True, 3600, box=box, expected=False):
                fail("a %s of a program that works for ever is found" % what)
        # Nor is that program, which never comes to rest, taken to have shown all its boxes.
        if not next_box_fails(screen):
            fail("a program that works for ever is taken to have shown all its boxes")
        # The progress of a long opening stands while the program works: its end is waited for, while a progress
        # that stands over a program that does nothing, or over one that works for ever, is not.
        if not progress_ends(screen, True)[0]:
            fail("the end of a progress that stands three seconds while the program works is not waited for")
        ended, told = progress_ends(screen, False, expected=False)
        if ended or "the stand-in's progress did not end" not in told:
            fail("the end of a progress that stands three seconds while the program sleeps is waited for beyond the "
                 "patience: %r" % told)
        ended, told = progress_ends(screen, True, 3600, expected=False)
        if ended or "without showing the end of its progress or coming to rest" not in told:
            fail("the progress of a program that works for ever is taken to end: %r" % told)
        program_window.BUSY_PATIENCE = 3600
        program_window.TEST_END = time.monotonic() + 5
        if found_late(screen, True, 3600, expected=False):
            fail("a window of a program that works for ever is found")
    finally:
        program_window.PATIENCE, program_window.QUIET, program_window.BUSY_PATIENCE, program_window.TEST_END = kept


def quiet_of_a_next_box(screen):
    """A window that the wait passes over is not the next box, one that it does not pass over is; while a look at
    the work, such as its progress shown, holds, the quiet begins again."""
    process = late_window(screen.display, False, 0)
    try:
        late = screen.wait_for_window("^Late$", "Late")
        if screen.next_box("^Late$", other_than=[late], quiet=0.5):
            fail("a window that the wait for a next box passes over is taken for it")
        if screen.next_box("^Late$", quiet=0.5) != late:
            fail("a window that the wait for a next box does not pass over is not found")
    finally:
        process.kill()
        process.wait()
    began = time.monotonic()
    screen.before_quiet(lambda: None, quiet=0.5, working=lambda: time.monotonic() < began + 2)
    if time.monotonic() - began < 2.3:
        fail("the quiet of a next box runs out %.1f s after its start, while a progress stood for 2 s" %
             (time.monotonic() - began))


# A stand-in for the program, which runs its start script as a shell's script.
STAND_IN = """#!/bin/sh
exec sh "$1"
"""
# What the sanitizers' build says of a leak, after the line of the script, with more lines after it than a failure
# shows from the end.
LEAK = ("echo said; echo '==4711==ERROR: LeakSanitizer: detected memory leaks'; "
        "echo 'Direct leak of 8 byte(s) in 1 object(s) allocated from:'; echo '    #0 0x1 in FirstLeak kib.cpp:7'; "
        "for n in $(seq 60); do echo \"    #$n 0x2 in Caller$n\"; done; exit 1")
# Each run's script, the failure that the test expects of it (None for none), and whether the test then fails.
RUNS = (
    ("echo said; exit 0", None, False),
    ("echo said; exit 1", None, True),
    ("echo said; exit 23", None, True),
    ("echo said; echo 'Do složky /x nelze zapisovat.'; exit 1", r"nelze zapisovat\.$", False),
    # A run that fails in another way than the test expects, or not at all, fails the test.
    ("echo said; echo 'Tabulka POROST.DB je poškozena.'; exit 1", r"nelze zapisovat\.$", True),
    ("echo said; echo 'Do složky /x nelze zapisovat.'; exit 0", r"nelze zapisovat\.$", True),
    ("echo said; echo 'Do složky /x nelze zapisovat.'; exit 2", r"nelze zapisovat\.$", True),
    # A leak ends the run with status 1 too, and it is no failure that the test expects, whatever the script said.
    (LEAK, None, True),
    (LEAK, "^said$", True),
    ("echo said; echo 'Do složky /x nelze zapisovat.'; "
     "echo 'kib.cpp:12:5: runtime error: signed integer overflow'; exit 1", r"nelze zapisovat\.$", True),
)


def ended_run(program, name, script, failure):
    """Whether a run of the stand-in with the script fails the test when it ends, and what the test then shows."""
    run = program_window.ScriptRun(program, dict(os.environ), name, script)
    shown = io.StringIO()
    try:
        with contextlib.redirect_stdout(shown):
            run.wait_for("^said$")
            run.ended(failure=failure)
        return False, shown.getvalue()
    except SystemExit:
        return True, shown.getvalue()


def script_runs_told(folder):
    """A run of the program that ends with a status other than 0 fails the test, unless the test expects its
    script's failure, which the run then tells; a leak or a fault that the sanitizers' build reports, ending the run
    with status 1, fails it whatever the test expected, and the failure shows the report's head, where the first
    leak stands. A run that the test waits for in vain is killed, and so is every other run that the test started."""
    program = os.path.join(folder, "stand-in")
    os.makedirs(os.path.join(program, "kib"))
    with open(os.path.join(program, "KIB"), "w") as stand_in:
        stand_in.write(STAND_IN)
    os.chmod(os.path.join(program, "KIB"), 0o755)
    for number, (script, failure, failing) in enumerate(RUNS):
        failed, shown = ended_run(program, "run-%d" % number, script, failure)
        if failed != failing:
            fail("a run of the program that says %r, where the test expects %s, %s" %
                 (script, "its failure /%s/" % failure if failure else "no failure", "fails" if failed else "passes"))
    failed, shown = ended_run(program, "leak", LEAK, None)
    if "LeakSanitizer" not in shown or "FirstLeak" not in shown or "Caller60" not in shown:
        fail("a run that leaks does not show the head of the leak report and the end of its output:\n" + shown)
    with open(os.path.join(folder, "program.log"), "w") as log:
        log.write("started\n==4711==ERROR: LeakSanitizer: detected memory leaks\n    #0 0x1 in FirstLeak\n" +
                  "    #1 0x2 in Caller\n" * 400 + "the end\n")
    shown = program_window.shown_log(os.path.join(folder, "program.log"))
    if "FirstLeak" not in shown or not shown.endswith("the end\n"):
        fail("a program's log with a leak report does not show the report's head and the log's end:\n" + shown)
    kept = program_window.PATIENCE
    program_window.PATIENCE = 1
    staying = program_window.ScriptRun(program, dict(os.environ), "stays", "exec sleep 600")
    silent = program_window.ScriptRun(program, dict(os.environ), "silent", "exec sleep 600")
    try:
        with contextlib.redirect_stdout(io.StringIO()):
            silent.wait_for("^said$")
        fail("a run of the program that says nothing is taken to have said a line")
    except SystemExit:
        pass
    finally:
        program_window.PATIENCE = kept
        program_window.ScriptRun.stop_all()
    left = [run.name for run in (staying, silent) if run.process.poll() is None]
    if left:
        fail("the runs %s of the program stay after the test that started them has ended" % left)


def main():
    with tempfile.TemporaryDirectory(prefix="kib-search-") as folder:
        screen = Screen(folder, 320, 200)
        stop = threading.Event()
        try:
            connection = _X11.XOpenDisplay(screen.display.encode())
            staying = shown_window(connection, b"Staying")
            _X11.XSync(connection, 0)
            passing = threading.Thread(target=come_and_go, args=(screen.display, stop))
            passing.start()
            for search in range(SEARCHES):
                if str(staying) not in screen.windows("."):
                    fail("search %d of the windows does not find the window that stays" % (search + 1))
            stop.set()
            passing.join()
            _X11.XCloseDisplay(connection)
            waits_while_busy(screen)
            quiet_of_a_next_box(screen)
            script_runs_told(folder)
        finally:
            stop.set()
            screen.close()
    print("A window that stays is found by every search while others come and go; a window, the end of a progress "
          "or a next box is waited for while the program that is to show it works or shows its progress, and a window "
          "passed over is no next box; a run of the program that ends with an error or a leak fails, unless it is the "
          "error expected, and none outlives the test")


if __name__ == "__main__":
    if sys.argv[1:2] == ["--late"]:
        show_late(*sys.argv[2:5])
    elif sys.argv[1:2] == ["--progress"]:
        show_progress(*sys.argv[2:5])
    else:
        main()
