#!/usr/bin/env python3
"""Zvonkar in a window of a real X server: its size, the desktop's first columns, the menu bar and the fan,
and that the window's close request ends the program. Starts its own Xvfb and ends it by its process id."""
import ctypes
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from xvfb import start_xvfb  # noqa: E402

PROGRAM = sys.argv[1]
WIDE = 640
HIGH = 480
# The DAC's 6-bit values widened to 8 bits: black, white, grey 7, dark grey 8, light blue 9, blue 1.
BLACK, WHITE, GREY, DARK_GREY = (0, 0, 0), (255, 255, 255), (190, 190, 195), (121, 121, 121)
LIGHT_BLUE, BLUE = (0, 0, 255), (0, 0, 162)


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def start_server():
    try:
        return start_xvfb(1600, 1000)
    except RuntimeError as error:
        fail(str(error))


def xdotool(display, *arguments):
    return subprocess.run(["xdotool", *arguments], env={**os.environ, "DISPLAY": display}, capture_output=True,
                          text=True, timeout=20).stdout


def find_window(display):
    for _ in range(300):
        for window in xdotool(display, "search", "--name", "^Zvonkar$").split():
            geometry = xdotool(display, "getwindowgeometry", "--shell", window)
            values = dict(line.split("=") for line in geometry.split())
            if int(values["WIDTH"]) > 100:
                return window, int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])
        time.sleep(0.1)
    fail("no window named Zvonkar")


def screenshot(display, folder):
    path = os.path.join(folder, "shot.rgb")
    subprocess.run(["import", "-window", "root", "-display", display, "-depth", "8", "rgb:" + path], check=True,
                   timeout=30)
    data = open(path, "rb").read()
    return lambda x, y: tuple(data[(y * 1600 + x) * 3:(y * 1600 + x) * 3 + 3])


def wrong_pixels(pixel, left, top, scale):
    """What is not as it should be in the picture, or None."""
    at = lambda x, y: pixel(left + x * scale + scale // 2, top + y * scale + scale // 2)
    for column, colour in enumerate([BLACK, WHITE, GREY, DARK_GREY]):
        if at(column, 240) != colour:
            return f"column {column} of the left edge is {at(column, 240)}, not {colour}"
    if at(300, 12) != GREY:
        return f"the menu bar's face is {at(300, 12)}"
    colours = {at(x, y) for x in range(4, 636, 3) for y in range(30, 476, 3)}
    if LIGHT_BLUE not in colours or BLUE not in colours:
        return f"the fan of colours 9 and 1 is missing: {sorted(colours)[:8]}"
    return None


def ask_to_close(display, window):
    """Sends the window manager's close request, as a title bar's close button would."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = int(window)
    event.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)


def main():
    server, display = start_server()
    program = None
    try:
        with tempfile.TemporaryDirectory() as folder:
            environment = {key: value for key, value in os.environ.items()
                           if key not in ("QT_QPA_PLATFORM", "SESSION_MANAGER")}
            environment["DISPLAY"] = display
            # Its error output is the test's, for Qt's reason if it cannot reach the display.
            program = subprocess.Popen([PROGRAM], env=environment, cwd=folder, stdout=subprocess.DEVNULL)
            window, left, top, width, height = find_window(display)
            scale = width // WIDE
            if scale < 1 or width != WIDE * scale or height != HIGH * scale:
                fail(f"the window is {width} x {height}, not 640 x 480 times a whole number")
            # A loaded machine may take a while over the first frame: the picture is looked at until it is
            # right, for at most 20 s.
            problem = None
            for _ in range(40):
                time.sleep(0.5)
                problem = wrong_pixels(screenshot(display, folder), left, top, scale)
                if not problem:
                    break
            if problem:
                fail(problem)
            ask_to_close(display, window)
            if program.wait(timeout=20) != 0:
                fail(f"closing the window ended the program with status {program.returncode}")
            program = None
    finally:
        if program:
            program.kill()
            program.wait()
        server.kill()
        server.wait()
    print("Zvonkar's window is right")


main()
