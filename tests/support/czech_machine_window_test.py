#!/usr/bin/env python3
"""Window tests run as on a Czech planner's machine: with LANG and LC_ALL cs_CZ.UTF-8, a locale that localedef
makes in the test's own folder, so that the C library of the program and of the libraries it calls takes the
decimal comma, Czech collation and character classes from the environment. The tests chosen reach the central
database through ODBC (a copied unit must keep its decimals) and the block's shapefiles, dBase tables and the
exchange XML (read back by other programs, which want decimal points); each must pass as it does in the C locale,
with its folders in one named with Czech letters and spaces.

Usage: czech_machine_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps what each test keeps in a folder of its name in FOLDER. Skipped (exit 77) where localedef or the
locale's sources are missing, and for a test that skips itself (the central database's without its server)."""
import os
import shutil
import subprocess
import sys
import tempfile

from machine_runs import SKIPPED, command_arguments, run_on_machine

TESTS = ["app/storage/central_import_window_test.py", "app/exchange/exports_window_test.py"]


def main():
    program, source, keep = command_arguments()
    folder = tempfile.mkdtemp(prefix="kib-czech-")
    try:
        made = subprocess.run(["localedef", "-i", "cs_CZ", "-f", "UTF-8", os.path.join(folder, "cs_CZ.UTF-8")],
                              capture_output=True, text=True)
        if made.returncode != 0:
            print("skipped: localedef could not make cs_CZ.UTF-8 (package locales): " + made.stderr.strip())
            sys.exit(SKIPPED)
        environment = {**os.environ, "LOCPATH": folder, "LANG": "cs_CZ.UTF-8", "LC_ALL": "cs_CZ.UTF-8"}
        run_on_machine("in cs_CZ.UTF-8", TESTS, environment, program, source, keep, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


main()
