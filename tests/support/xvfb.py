"""An X server of a test's own: an Xvfb on a display of its own, ended by its process id."""
import os
import subprocess

# The low displays are those of the developers' own windows and of servers that choose the first free one, which
# another process on the machine may take or end while a test runs on it. A test's server keeps far above them,
# and above those of the kill test, trying the displays in turn from a place that the process id gives.
FIRST_DISPLAY, DISPLAYS = 200, 700


def start_xvfb(width, height):
    """The server's process and its display, such as ":203". Raises RuntimeError when no server starts."""
    for attempt in range(20):
        number = FIRST_DISPLAY + (os.getpid() + attempt * 37) % DISPLAYS
        started = _start(number, width, height)
        if started:
            return started
    raise RuntimeError("Xvfb did not start")


def _start(number, width, height):
    """The server on the display, or None when it does not start there, as when another holds the display. It
    tells on the pipe when it is ready.

    It never resets: a server that resets when its last client leaves drops every client still connecting, and a
    test's clients come and go all the time (each xdotool a client), so that a program starting beside them now
    and then could not reach the display."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", ":%d" % number, "-displayfd", str(write), "-screen", "0",
                               "%dx%dx24" % (width, height), "-nolisten", "tcp", "-noreset"], pass_fds=[write],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    told = b""
    while not told.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            break
        told += chunk
    os.close(read)
    if told.strip() != str(number).encode():
        server.kill()
        server.wait()
        return None
    return server, ":%d" % number
