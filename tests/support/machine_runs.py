"""Window tests run again as on another kind of machine: with its locale, and with every folder of the tests (the
program's, the project's, what they export and import) inside a folder "Lesní plán 2027", named as planners name
theirs, with Czech letters and spaces.

A test that skips itself (exit 77) is told; if all skip, the run skips too."""
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
# The folder that holds the tests' own, as a planner names one.
PLANNERS_FOLDER = "Lesní plán 2027"


def run_on_machine(machine, tests, environment, program, source, keep=None, folder=None):
    """Runs each test under tests/ with the environment, its folders in the planner's folder in `folder` (a new
    one without), and ends the process: 1 at the first that fails, 77 where all skipped, 0 otherwise."""
    own = folder is None
    folder = folder or tempfile.mkdtemp(prefix="kib-machine-")
    try:
        planners = os.path.join(folder, PLANNERS_FOLDER)
        os.makedirs(planners, exist_ok=True)
        environment = {**environment, "TMPDIR": planners}
        passed, skipped = [], []
        for test in tests:
            name = os.path.splitext(os.path.basename(test))[0]
            command = [sys.executable, os.path.join(source, "tests", test), program, source]
            if keep:
                command += ["--keep", os.path.join(keep, name)]
            print("== %s %s" % (name, machine), flush=True)
            run = subprocess.run(command, env=environment)
            if run.returncode == SKIPPED:
                skipped.append(name)
            elif run.returncode != 0:
                print("FAIL: %s failed %s (status %d)" % (name, machine, run.returncode))
                sys.exit(1)
            else:
                passed.append(name)
    finally:
        if own:
            shutil.rmtree(folder, ignore_errors=True)
    if not passed:
        print("skipped: every test skipped itself: " + ", ".join(skipped))
        sys.exit(SKIPPED)
    print("%s %s passed%s" % (machine, ", ".join(passed), "; skipped: " + ", ".join(skipped) if skipped else ""))
    sys.exit(0)


def command_arguments():
    """The program's folder, the source folder and the folder of --keep, or None."""
    program, source = (os.path.abspath(argument) for argument in sys.argv[1:3])
    keep = os.path.abspath(sys.argv[sys.argv.index("--keep") + 1]) if "--keep" in sys.argv else None
    return program, source, keep
