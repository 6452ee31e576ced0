#!/usr/bin/env python3
"""Window tests run as on a machine without a planner's locale (a service account, a remote session, a
container): LC_ALL=C, no LANG nor any other LC_ variable, so that the C library knows no character set but ASCII,
and every folder of the tests in one named with Czech letters and spaces. The program must still name its windows
and dialogs in Czech (found by their titles), and keep, copy, archive and open its project, write the block and
the plan's exchange file and read them back there, as it does on a Czech machine.

Usage: plain_machine_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps what each test keeps in a folder of its name in FOLDER."""
import os

from machine_runs import command_arguments, run_on_machine

TESTS = ["app/shell/project_files_window_test.py", "app/exchange/exports_window_test.py",
         "app/exchange/plan_exchange_window_test.py", "app/shell/archives_from_elsewhere_window_test.py"]


def main():
    program, source, keep = command_arguments()
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("LANG", "LANGUAGE") and not key.startswith("LC_")}
    run_on_machine("in LC_ALL=C", TESTS, {**environment, "LC_ALL": "C"}, program, source, keep)


main()
