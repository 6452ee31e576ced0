#!/usr/bin/env python3
"""The windows that a test finds on its screen while another client makes and destroys windows, as the program
does when a dialog closes: a window that stays there is found by every search, so that a window that has gone is
never taken for one that stays, nor one that stays for one that has gone. A window that a program shows after a
computation longer than the patience is waited for while the program works, and one that an idle program has not
shown within the patience is not."""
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
_X11.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
_X11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_X11.XCloseDisplay.argtypes = [ctypes.c_void_p]


def shown_window(connection, name):
    window = _X11.XCreateSimpleWindow(connection, _X11.XDefaultRootWindow(connection), 0, 0, 40, 40, 0, 0, 0)
    _X11.XStoreName(connection, window, name)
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


def found_late(screen, working, seconds=3):
    """Whether the window of a process that works or sleeps for the seconds is found, with a patience of one."""
    process = late_window(screen.display, working, seconds)
    try:
        # The failure that the wait would tell is the expected outcome here, and is not shown.
        with contextlib.redirect_stdout(io.StringIO()):
            screen.wait_for_window("^Late$", "Late", busy=process)
        return True
    except SystemExit:
        return False
    finally:
        process.kill()
        process.wait()


def waits_while_busy(screen):
    kept = program_window.PATIENCE, program_window.BUSY_PATIENCE, program_window.TEST_END
    program_window.PATIENCE, program_window.BUSY_PATIENCE = 1, 5
    try:
        if not found_late(screen, True):
            fail("the window that a program shows after three seconds of work is not waited for")
        if found_late(screen, False):
            fail("the window that an idle program shows after three seconds is waited for beyond the patience")
        # A program stuck in a loop works for ever: the wait for it ends all the same, and before the test's own
        # time-out, which a runner that gives it would stop the test at without a word of what it waited for.
        if found_late(screen, True, 3600):
            fail("a window of a program that works for ever is found")
        program_window.BUSY_PATIENCE = 3600
        program_window.TEST_END = time.monotonic() + 5
        if found_late(screen, True, 3600):
            fail("a window of a program that works for ever is found")
    finally:
        program_window.PATIENCE, program_window.BUSY_PATIENCE, program_window.TEST_END = kept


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
        finally:
            stop.set()
            screen.close()
    print("A window that stays is found by every search while others come and go; a window is waited for while the "
          "program that is to show it works")


if __name__ == "__main__":
    if sys.argv[1:2] == ["--late"]:
        show_late(*sys.argv[2:5])
    else:
        main()
