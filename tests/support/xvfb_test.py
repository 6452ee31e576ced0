#!/usr/bin/env python3
"""A test's X server keeps every client that reaches it, also one that is still connecting when the test's other
clients have all left: so does the program as it starts while the test polls for its window by xdotool, each poll
a client that comes and goes."""
import os
import select
import socket
import struct
import subprocess
import sys

from xvfb import start_xvfb

# How long a connection that has not yet introduced itself must be kept, with no other client on the server.
QUIET = 3
# The first request of a client: its byte order, the protocol's version 11.0, and no authorisation.
SETUP = struct.pack("<cxHHHH2x", b"l", 11, 0, 0, 0)
SUCCESS = 1


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def main():
    try:
        server, display = start_xvfb(320, 200)
    except RuntimeError as error:
        fail(str(error))
    try:
        # As a client of the X library does: the abstract socket of the display, first.
        connecting = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        connecting.connect("\0/tmp/.X11-unix/X" + display[1:])
        # Connections are taken in turn, so once this one has been answered, the first has been taken too.
        polled = subprocess.run(["xdotool", "getmouselocation"], env={**os.environ, "DISPLAY": display},
                                capture_output=True, text=True, timeout=20)
        if polled.returncode != 0:
            fail("xdotool did not reach the server: " + polled.stderr.strip())
        if select.select([connecting], [], [], QUIET)[0] and not connecting.recv(1):
            fail("the server dropped a client that was still connecting when the last other one left")
        connecting.settimeout(20)
        connecting.sendall(SETUP)
        reply = connecting.recv(8)
        if not reply or reply[0] != SUCCESS:
            fail("the server refused a client that had waited to introduce itself: %r" % reply)
    finally:
        server.terminate()
        server.wait(timeout=10)


if __name__ == "__main__":
    main()
