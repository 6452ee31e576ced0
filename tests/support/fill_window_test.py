#!/usr/bin/env python3
"""A text with letters that the keyboard lacks, filled into a field of a program that takes Ctrl+V late, as a busy
program does: the field holds the text once, and a test reads it back whole, never what the clipboard held
meanwhile."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_window import Screen, fail  # noqa: E402

# How long the field is busy at each Ctrl+V, in milliseconds: longer than putting a text on the clipboard takes.
BUSY = 1500
TEXTS = ["Lesní úsek č. 7", "Žďár nad Sázavou"]


def main():
    field_program = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="kib-fill-") as folder:
        screen = Screen(folder, 400, 200)
        field = None
        try:
            field = subprocess.Popen([field_program, str(BUSY)], env={**os.environ, "DISPLAY": screen.display,
                                                                      "QT_QPA_PLATFORM": "xcb"},
                                     stdout=subprocess.PIPE, text=True)
            window = screen.wait_for_window("^slow_field$", "of the field")
            for text in TEXTS:
                screen.fill(window, text, replace_all=True)
                if screen.field_text(window) != text:
                    fail("the field holds %r after the text %r" % (screen.field_text(window), text))
            screen.ask_to_close(window)
            said, _ = field.communicate(timeout=30)
            if said.strip() != "pasted %d" % len(TEXTS):
                fail("the field tells %r after %d texts, each pasted once" % (said.strip(), len(TEXTS)))
        finally:
            if field and field.poll() is None:
                field.kill()
                field.wait()
            screen.close()
    print("Texts pasted into a field that takes Ctrl+V late are each pasted once and read back whole")


if __name__ == "__main__":
    main()
