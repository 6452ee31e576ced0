#!/usr/bin/env python3
"""Window tests run as on a Czech planner's machine: with LANG and LC_ALL cs_CZ.UTF-8, a locale that localedef
makes in the test's own folder, so that the C library of the program and of the libraries it calls takes the
decimal comma, Czech collation and character classes from the environment. The tests chosen reach the central
database through ODBC (a copied unit must keep its decimals) and the block's shapefiles, dBase tables and the
exchange XML (read back by other programs, which want decimal points); each must pass as it does in the C locale.

Usage: czech_machine_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps what each test keeps in a folder of its name in FOLDER. Skipped (exit 77) where localedef or the
locale's sources are missing, and for a test that skips itself (the central database's without its server)."""
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
TESTS = ["app/storage/central_import_window_test.py", "app/exchange/exports_window_test.py"]


def main():
    program, source = (os.path.abspath(argument) for argument in sys.argv[1:3])
    keep = os.path.abspath(sys.argv[sys.argv.index("--keep") + 1]) if "--keep" in sys.argv else None
    folder = tempfile.mkdtemp(prefix="kib-czech-")
    try:
        made = subprocess.run(["localedef", "-i", "cs_CZ", "-f", "UTF-8", os.path.join(folder, "cs_CZ.UTF-8")],
                              capture_output=True, text=True)
        if made.returncode != 0:
            print("skipped: localedef could not make cs_CZ.UTF-8 (package locales): " + made.stderr.strip())
            sys.exit(SKIPPED)
        environment = {**os.environ, "LOCPATH": folder, "LANG": "cs_CZ.UTF-8", "LC_ALL": "cs_CZ.UTF-8"}
        passed, skipped = [], []
        for test in TESTS:
            name = os.path.splitext(os.path.basename(test))[0]
            command = [sys.executable, os.path.join(source, "tests", test), program, source]
            if keep:
                command += ["--keep", os.path.join(keep, name)]
            print("== %s in cs_CZ.UTF-8" % name, flush=True)
            run = subprocess.run(command, env=environment)
            if run.returncode == SKIPPED:
                skipped.append(name)
            elif run.returncode != 0:
                print("FAIL: %s failed in the Czech locale (status %d)" % (name, run.returncode))
                sys.exit(1)
            else:
                passed.append(name)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    if not passed:
        print("skipped: every test skipped itself: " + ", ".join(skipped))
        sys.exit(SKIPPED)
    print("in the Czech locale %s passed%s" % (", ".join(passed), "; skipped: " + ", ".join(skipped) if skipped else ""))


main()
