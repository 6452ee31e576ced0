#!/usr/bin/env python3
"""Two planners of one office on one plan: two real programs at once, each opening the sample project's plan, as a
start script does, in the SQLite form and in the Paradox form.

Both read compartment 1; the second has opened the plan as a unit of the catalogue "Plány na počítači". The first
changes its first stand and saves; in the SQLite form a third program holds the plan's write lock for a second as
that save begins, and the save must wait for it rather than be refused. The second reads the compartment again and
must see that edit. Then it changes the stand of the compartment it read before that save and saves: it must be
told that another user saved the compartment meanwhile, write nothing, and keep its edit in memory; a reading then
finds the first one's edit. Saved once more, knowingly, the second one's edit is stored. The header of the unit,
which both change after that, is guarded the same way.

Then, in both forms, one program holds compartment 9 and walks through the plan while the other saves compartment
1 and deletes compartment 9: the save is done, the walk goes on through the 11 compartments that are left, and the
first one's save of the deleted compartment is refused and says that another user deleted it.

Last, in both forms, one program saves compartment 1 again and again, each time with one new text in its first
stand and in that stand's first group, while the other reads the compartment anew and walks through the plan as
fast as it can: every compartment 1 that it reads must hold the texts of one save, never the stand of one save with
the group of another; and its own save after the other's saves must be done and keep the other's last texts.

In the Paradox form, the index POROST.PX of the stands' table is then shared read-only beside its table, which may be
written: a save of compartment 1 must be refused whole, name the index, keep its edit in memory and change no file
of the plan. Last, a program whose clock is an hour ahead (under faketime) saves while the tables have locks that a
live program has just made and not yet filled: it must not take them over, but be refused as the tables are in use.
Then the tables have locks that a program on another computer left when it died: a save unattended is refused and
asks whether that program ended, and a save answered Ano takes the locks over and is done; so too where that
computer bears this one's name and the locks name its own id. On a disk that keeps no locks (a library preloaded
refuses every flock, as some network shares and FUSE disks do), a program killed amid its saves leaves the locks it
held, which name its gone process here: the next save takes them over and is done. The tables' locks that a program
killed here left naming the very process number of the program that saves next, as a container or a computer
started again under the same sequence gives it, are taken over by that save too, since none of its own locks holds
them. And the Paradox lock files go a
day later there too. On a share that keeps a program's new table lock waiting between its making and the writing of
its holder, another program's save of the compartment is refused, not done beside it. On a share that makes its
numbers of files up, a save over the tables' locks of a live program is refused and leaves them. Where fcntl's locks
are refused too, what an ended safe write left beside the tables stays at an opening and goes at one a day later.
The lock of the plan folder's commits that such a program left is asked about within seconds, not after the
half minute that a save waits for a holder on this computer, and a save refused there names that program; a reading
in a plan folder that this planner may only read waits for a moment between a colleague's saves, each one whole,
and one beside a commit that the colleague's program left half installed there says that the folder cannot be
written, the next such load at once; such a planner's opening of the plan during a colleague's slow save says what it waits for and opens once
the save is done; a wait for a live holder here says after a moment which
folder it waits for and who holds it, and saves once the lock is let go; in a window Esc ends the wait, the save told
as broken off and nothing saved. The Paradox lock files of computers whose clocks run
three days behind and ahead stay at an opening, and go at one a day later by this computer's clock.

Usage: shared_plan_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]"""
import fcntl
import glob
import os
import re
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (BOXES, PATIENCE, Screen, ScriptRun, command_line, copy_program, fail,  # noqa: E402
                            make_sample, window_environment, without_root_rights)

PROGRAM_FOLDER, SOURCE_FOLDER, _ = command_line()
REFUSED = "je v plánu mezitím uloženo jinak, než bylo načteno"
REFUSED_HEADER = "Údaje LHC jsou v plánu mezitím uloženy jinak, než byly načteny"

OPEN = r"""planFolder:STRING = "{plan}"
unit:TElement = Create(TLesniCelek, Plan)
unit.NajdiTypDatLHP("False", planFolder, "False", "False", "True", "False")
unit.nactiSE()
unit.nactiPrvniOddeleni()
compartment:TElement = unit.OddeleniDleCisla1("1")
stand:TElement = compartment.GetIDilec("0").GetIPorost("0")
value:STRING = stand.MAJ_KOD
InformUser({{'read ' + value}})
"""
# The same plan as a unit of "Plány na počítači": an entry of the catalogue that names its folder, opened.
OPEN_FROM_CATALOGUE = r"""entry:TElement = Create(TpolozkaSeznamuCelku)
entry.adresarObecnychDat_Sc = "{plan}"
unit:TElement = entry.OtevriLesniCelek()
""" + OPEN.split('unit.nactiPrvniOddeleni()\n', 1)[1]
WAIT = r"""go:BOOLEAN = FileExists("{go}")
WHILE NOT go
  go = FileExists("{go}")
END
"""
SAVE = r"""saved:BOOLEAN = unit.UlozZnovuOddeleni(compartment)
IF saved THEN
  InformUser("saved")
END
IF NOT saved THEN
  kept:STRING = stand.MAJ_KOD
  InformUser({'refused, kept ' + kept})
END
"""
# The compartment read anew beside the one in hand, which the unit then no longer holds.
READ_AGAIN = r"""again:TElement = unit.OddeleniDleCisla1("1")
againStand:TElement = again.GetIDilec("0").GetIPorost("0")
againValue:STRING = againStand.MAJ_KOD
InformUser({'read again ' + againValue})
"""
HEADER = r"""unit.LHC.LHC_NAZ = "{name}"
headerSaved:BOOLEAN = unit.ulozSe()
IF headerSaved THEN
  InformUser("header saved")
END
IF NOT headerSaved THEN
  InformUser("header refused")
END
"""
# The end of every script: a compartment that OddeleniDleCisla1 handed it, and that it still holds, is its own to
# free (see freeing_reads); the unit and the compartment that it walks to are the unit's.
END = "unit.Free()\nClose()\n"


def freeing_reads(script):
    """The script with each compartment that it read by number, and still holds at its end, freed before the end."""
    frees = ""
    for name in ("compartment", "again", "mine"):
        assigned = [line for line in script.splitlines() if re.match(rf"\s*{name}(:TElement)? = ", line)]
        if not assigned or "OddeleniDleCisla1" not in assigned[-1]:
            continue
        if f"{name}.Free()" not in script.rsplit(assigned[-1], 1)[1]:
            frees += f"{name}.Free()\n"
    return script[:-len(END)] + frees + END


def freed_run(program, environment, name, script, before=()):
    """A run of the program with the script, which frees what it read where it ends with END."""
    return ScriptRun(program, environment, name, freeing_reads(script) if script.endswith(END) else script, before)


# Compartment 9 read and held, then a walk through the plan, stopped after its second compartment until told to go on.
WALK = r"""planFolder:STRING = "{plan}"
unit:TElement = Create(TLesniCelek, Plan)
unit.NajdiTypDatLHP("False", planFolder, "False", "False", "True", "False")
""" + READ_AGAIN.replace('"1"', '"9"').replace("{", "{{").replace("}", "}}") + r"""unit.nactiPrvniOddeleni()
walked:INTEGER = "1"
unit.nactiOddeleni("False")
walked = {{walked + 1}}
InformUser(Cat("walking ", walked))
""" + WAIT + r"""last:BOOLEAN = unit.KonecOddeleni()
WHILE NOT last
  unit.nactiOddeleni("False")
  walked = {{walked + 1}}
  here:TElement = unit.LHC.Oddeleni
  InformUser(Cat("at ", here.ODD))
  last = unit.KonecOddeleni()
END
InformUser(Cat("walked ", walked))
"""
DELETE = r"""deleted:BOOLEAN = unit.SmazODD_dleObjektu(compartment)
IF deleted THEN
  InformUser("deleted")
END
IF NOT deleted THEN
  InformUser("not deleted")
END
"""


def stored_value(program, environment, plan):
    reader = freed_run(program, environment, "reader", OPEN.format(plan=plan) + END)
    value = reader.wait_for(r"^read ").split(" ", 1)[1]
    reader.ended()
    return value


def unattended(folder):
    """The environment of a program run with nobody at it, off the screen, its runtime files in the folder."""
    environment = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "KIB_ANSWERS")}
    environment.update(LD_LIBRARY_PATH=PROGRAM_FOLDER, KIB_UNATTENDED="1", QT_QPA_PLATFORM="offscreen",
                       XDG_RUNTIME_DIR=folder)
    # faketime and the disk without locks are preloaded ahead of the sanitizers' runtime, which that build then
    # lets stand second.
    environment["ASAN_OPTIONS"] = ":".join(filter(None, (os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0")))
    return environment


def two_planners(folder, form, template):
    program = os.path.join(folder, form)
    copy_program(PROGRAM_FOLDER, SOURCE_FOLDER, program)
    environment = unattended(folder)
    tables = os.path.join(program, "Projekty", "Ukazka_DATAEX")
    if template:
        shutil.copytree(os.path.join(PROGRAM_FOLDER, template, "ZDROJ"), os.path.join(tables, "LHP"))
        shutil.copytree(os.path.join(PROGRAM_FOLDER, template, "PHS"), os.path.join(tables, "PHS"))
    make_sample(SOURCE_FOLDER, program, environment)
    with open(os.path.join(SOURCE_FOLDER, "runtime/defaults/KIB.INI"), encoding="utf-8-sig") as defaults:
        options = re.sub(r"^EditorOn=.*$", "EditorOn=False", defaults.read(), flags=re.M)
    with open(os.path.join(program, "run.INI"), "w", encoding="utf-8") as file:
        file.write(options)
    plan = os.path.join(tables, "LHP")
    if form == "paradox" and not os.path.exists(os.path.join(plan, "ODDELENI.DB")):
        fail("the Paradox plan was not made: " + ", ".join(sorted(os.listdir(plan))))

    go = [os.path.join(folder, f"{form}-go{step}") for step in range(3)]
    first = freed_run(program, environment, "first",
                    OPEN.format(plan=plan) + WAIT.format(go=go[0]) + 'stand.MAJ_KOD = "77"\n' + SAVE +
                    HEADER.format(name="První") + END)
    second = freed_run(program, environment, "second",
                     OPEN_FROM_CATALOGUE.format(plan=plan) + WAIT.format(go=go[1]) + READ_AGAIN +
                     'stand.MAJ_KOD = "55"\n' + SAVE +
                     HEADER.format(name="Druhý") + WAIT.format(go=go[2]) + SAVE + HEADER.format(name="Druhý") + END)
    before = first.wait_for(r"^read ")
    second.wait_for(r"^read ")
    if before in ("read 77", "read 55"):
        fail(f"{form}: the sample's stand already holds what the planners write: {before}")

    holder = None
    if form == "sqlite":
        # Another program's short write: its transaction has taken the write lock and commits a second later.
        holder = sqlite3.connect(glob.glob(os.path.join(plan, "*.s3db"))[0], isolation_level=None)
        holder.execute("BEGIN IMMEDIATE")
    open(go[0], "w").close()
    if holder:
        time.sleep(1)
        holder.execute("COMMIT")
        holder.close()
    first.wait_for(r"^(saved|refused)")
    first.wait_for(r"^header (saved|refused)")
    said = first.ended()
    if "refused" in said:
        preceded = "only another program's write of a second" if holder else "nobody"
        fail(f"{form}: the first save, which {preceded} preceded, was refused:\n{said}")

    open(go[1], "w").close()
    if (again := second.wait_for(r"^read again ")) != "read again 77":
        fail(f"{form}: the second program, reading the compartment again after the first one's save, did not see "
             f"its 77 ({again})")
    answer = second.wait_for(r"^(saved|refused)")
    if answer != "refused, kept 55":
        fail(f"{form}: the second program's save over the first one's was not refused with its edit kept "
             f"({answer}):\n" + "\n".join(second.said))
    if not any(REFUSED in line for line in second.said):
        fail(f"{form}: the refusal was not told:\n" + "\n".join(second.said))
    if (header := second.wait_for(r"^header (saved|refused)")) != "header refused":
        fail(f"{form}: the second program's save of the header over the first one's was not refused ({header})")
    if not any(line.startswith(REFUSED_HEADER) for line in second.said):
        fail(f"{form}: the refusal of the header was not told:\n" + "\n".join(second.said))
    if (now := stored_value(program, environment, plan)) != "77":
        fail(f"{form}: after the refused save the stand holds {now}, not the first one's 77")

    open(go[2], "w").close()
    if (again := second.wait_for(r"^(saved|refused)")) != "saved":
        fail(f"{form}: saved again, the second program's edit was refused once more ({again}):\n" +
             "\n".join(second.said))
    if (header := second.wait_for(r"^header (saved|refused)")) != "header saved":
        fail(f"{form}: saved again, the second program's header was refused once more ({header})")
    second.ended()
    if (now := stored_value(program, environment, plan)) != "55":
        fail(f"{form}: saved again knowingly, the stand holds {now}, not the second one's 55")


def during_a_walk(folder, form):
    """One program holds compartment 9 read and walks through the plan. The other saves compartment 1 and deletes
    compartment 9 while the walk is on its way: the save must not be refused, and the walk must go on through the
    compartments that are left. The first one's save of the compartment 9 that it holds is then refused and told."""
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    go = [os.path.join(folder, f"{form}-walk-go{step}") for step in range(2)]
    ninth = READ_AGAIN.replace('"1"', '"9"')
    save_ninth = SAVE.replace("compartment", "again").replace("stand.", "againStand.")
    walker = freed_run(program, environment, "walker", WALK.format(plan=plan, go=go[0]) + WAIT.format(go=go[1]) +
                     'againStand.MAJ_KOD = "66"\n' + save_ninth + END)
    walker.wait_for(r"^walking 2")
    other = freed_run(program, environment, "other",
                    OPEN.format(plan=plan) + 'stand.MAJ_KOD = "44"\n' + SAVE + ninth +
                    DELETE.replace("(compartment)", "(again)") + END)
    if (answer := other.wait_for(r"^(saved|refused)")) != "saved":
        fail(f"{form}: a save while another program walked through the plan was not done ({answer}):\n" +
             "\n".join(other.said))
    if (answer := other.wait_for(r"^(not )?deleted")) != "deleted":
        fail(f"{form}: a deletion while another program walked through the plan was not done:\n" +
             "\n".join(other.said))
    other.ended()

    open(go[0], "w").close()
    if (walked := walker.wait_for(r"^walked ")) != "walked 11":
        fail(f"{form}: the walk through the plan of 12 compartments, of which another program deleted one on the "
             f"way, did not read the 11 that are left ({walked}):\n" + "\n".join(walker.said))
    if any(line == "at 9" for line in walker.said):
        fail(f"{form}: the walk read compartment 9, which another program had deleted")
    open(go[1], "w").close()
    if (answer := walker.wait_for(r"^(saved|refused)")) != "refused, kept 66":
        fail(f"{form}: the save of a compartment that another program deleted was not refused with the edit kept "
             f"({answer}):\n" + "\n".join(walker.said))
    if not any(line.startswith("Oddělení 9 mezitím z plánu zmizelo.") for line in walker.said):
        fail(f"{form}: the refusal did not tell that the compartment is gone from the plan:\n" +
             "\n".join(walker.said))
    walker.ended()


# The texts of compartment 1's first stand and of that stand's first group, in `text` and `textGroup`.
TEXTS = r"""textStand:TElement = compartment.GetIDilec("0").GetIPorost("0")
text:STRING = textStand.POR_TEXT
textGroup:STRING = textStand.GetIPorostniSkupina("0").PSK_TEXT
"""
# Saves compartment 1 again and again, with one text for its stand and its group each time, until told to stop.
SAVES = r"""group:TElement = stand.GetIPorostniSkupina("0")
saves:INTEGER = "0"
refusals:INTEGER = "0"
saved:BOOLEAN = "False"
done:BOOLEAN = FileExists("DONE")
WHILE NOT done
  saves = {saves + 1}
  stand.POR_TEXT = Cat("kolo ", saves)
  group.PSK_TEXT = Cat("kolo ", saves)
  saved = unit.UlozZnovuOddeleni(compartment)
  IF NOT saved THEN
    refusals = {refusals + 1}
  END
  done = FileExists("DONE")
END
InformUser(Cat("saves ", saves, ", refused ", refusals))
"""
# Twenty saves of a colleague who saves again and again, and then stops: a reader that cannot hold saves back reads
# between them, and when a loaded machine lets it find no gap, once they have ended.
TWENTY_SAVES = SAVES.replace('  done = FileExists("DONE")\nEND\n', '  IF saves = 20 THEN\n    done = "True"\n  END\nEND\n')
# Takes the texts of `compartment` again, and says it if they are of two saves.
CHECK = r"""  textStand = compartment.GetIDilec("0").GetIPorost("0")
  text = textStand.POR_TEXT
  textGroup = textStand.GetIPorostniSkupina("0").PSK_TEXT
  IF text <> textGroup THEN
    mixed = {mixed + 1}
    InformUser(Cat("WHERE: stand ", text, ", group ", textGroup))
  END
"""
# Reads compartment 1 anew, and walks through the plan from it, so many times; says each mix that it reads. Each
# compartment read anew is the script's own, freed once it is looked at.
READINGS = TEXTS + r"""compartment.Free()
readings:INTEGER = "0"
tens:INTEGER = "0"
mixed:INTEGER = "0"
last:BOOLEAN = "False"
WHILE readings < READINGS
  readings = {readings + 1}
  tens = {tens + 1}
  IF tens = 10 THEN
    tens = {tens - 10}
    InformUser(Cat("reading ", readings))
  END
  compartment = unit.OddeleniDleCisla1("1")
""" + CHECK.replace("WHERE", "mixed") + r"""  compartment.Free()
  unit.nactiPrvniOddeleni()
  compartment = unit.LHC.Oddeleni
""" + CHECK.replace("WHERE", "mixed in the walk") + r"""  last = unit.KonecOddeleni()
  WHILE NOT last
    unit.nactiOddeleni("False")
    last = unit.KonecOddeleni()
  END
END
InformUser(Cat("readings ", readings, ", mixed ", mixed))
"""
# After the other's saves: its texts read, the stand's owner changed and saved.
OWN_SAVE = r"""mine:TElement = unit.OddeleniDleCisla1("1")
mineStand:TElement = mine.GetIDilec("0").GetIPorost("0")
mineStand.MAJ_KOD = "33"
saved:BOOLEAN = unit.UlozZnovuOddeleni(mine)
IF saved THEN
  InformUser("saved")
END
IF NOT saved THEN
  InformUser("refused")
END
mine.Free()
"""


def reading_during_saves(folder, form):
    """One program saves compartment 1 again and again while the other reads it anew and walks through the plan:
    each reading holds one save's texts; the reader's own save after them is done and keeps the last of them."""
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    go, done, then = (os.path.join(folder, f"{form}-saves-{step}") for step in ("go", "done", "then"))
    reader = freed_run(program, environment, "reader", OPEN_FROM_CATALOGUE.format(plan=plan) + WAIT.format(go=go) +
                     READINGS.replace("READINGS", "100") + WAIT.format(go=then) + OWN_SAVE + END)
    saver = freed_run(program, environment, "saver", OPEN.format(plan=plan) + WAIT.format(go=go) +
                    SAVES.replace("DONE", done) + END)
    reader.wait_for(r"^read ")
    saver.wait_for(r"^read ")
    open(go, "w").close()
    # A busy machine reads slowly: each tenth reading is waited for by itself.
    for tenth in range(10, 101, 10):
        reader.wait_for(f"^reading {tenth}$")
    counted = reader.wait_for(r"^readings ")
    open(done, "w").close()
    saves = saver.wait_for(r"^saves ")
    saver.ended()
    if not saves.endswith(", refused 0"):
        fail(f"{form}: the saves of one program while another only read the plan were refused ({saves}):\n" +
             "\n".join(saver.said))
    mixes = [line for line in reader.said if line.startswith("mixed")]
    if mixes or not counted.endswith(", mixed 0"):
        fail(f"{form}: readings during another program's {saves} gave compartments that neither saved "
             f"({counted}):\n" + "\n".join(mixes[:10]))
    open(then, "w").close()
    if (answer := reader.wait_for(r"^(saved|refused)")) != "saved":
        fail(f"{form}: the reader's save after the other's saves, of the compartment it read after them, was not done "
             f"({answer}):\n" + "\n".join(reader.said[-10:]))
    reader.ended()
    last = "kolo " + saves.split()[1].rstrip(",")
    stored = freed_run(program, environment, "stored", OPEN.format(plan=plan) + TEXTS +
                     'InformUser(Cat("stored ", value, ", ", text, ", ", textGroup))\n' + END)
    if (line := stored.wait_for(r"^stored ")) != f"stored 33, {last}, {last}":
        fail(f"{form}: after the reader's save the plan holds {line}, not its owner with the saver's last texts "
             f"({last})")
    stored.ended()


def plan_files(plan):
    """Every file of the plan's folder with its content."""
    return {name: open(os.path.join(plan, name), "rb").read() for name in sorted(os.listdir(plan))
            if os.path.isfile(os.path.join(plan, name)) and not name.endswith(".lck")}


def read_only_index(folder, form):
    """The index of the stands' table shared read-only beside the table that may be written: a save of compartment 1
    is refused, names the index, keeps the edit, and changes no file of the plan."""
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    index = os.path.join(plan, "POROST.PX")
    stood = stored_value(program, environment, plan)
    before = plan_files(plan)
    os.chmod(index, 0o444)
    try:
        saver = freed_run(program, environment, "read-only", OPEN.format(plan=plan) + 'stand.MAJ_KOD = "22"\n' + SAVE +
                        END, before=without_root_rights())
        answer = saver.wait_for(r"^(saved|refused)")
        said = saver.ended()
    finally:
        os.chmod(index, 0o644)
    if answer != "refused, kept 22":
        fail(f"{form}: a save over the read-only index POROST.PX was not refused with the edit kept ({answer}):\n{said}")
    if "POROST.PX" not in said:
        fail(f"{form}: the refused save over the read-only index does not name POROST.PX:\n{said}")
    changed = [name for name, content in plan_files(plan).items() if before.get(name) != content]
    gone = [name for name in before if not os.path.exists(os.path.join(plan, name))]
    if changed or gone:
        fail(f"{form}: the refused save over the read-only index POROST.PX changed {changed} and removed {gone}")
    if (now := stored_value(program, environment, plan)) != stood:
        fail(f"{form}: after the refused save the stand holds {now}, not {stood}")


def lock_from_a_clock_ahead(folder, form):
    """A program whose clock is an hour ahead of the disk's, as another computer's may be, saves compartment 1 while
    the plan's tables have locks that a live program has just made and is about to fill: by the saving program's
    clock they were written an hour ago. It must wait for them to be filled rather than take them over at once, and
    is then refused, the tables being in use, with its edit kept and no file of the plan changed. The test's own
    process is that live program: it fills its locks once the saving program has looked at one."""
    if not shutil.which("faketime"):
        fail("faketime, which runs a program on a clock of its own, is not installed")
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    stood = stored_value(program, environment, plan)
    before = plan_files(plan)
    go = os.path.join(folder, f"{form}-clock-go")
    saver = freed_run(program, environment, "clock-ahead", OPEN.format(plan=plan) + WAIT.format(go=go) +
                    'stand.MAJ_KOD = "33"\n' + SAVE + END, before=["faketime", "-f", "+1h"])
    saver.wait_for(r"^read ")
    locks = [os.path.join(plan, name + ".lock") for name in sorted(os.listdir(plan)) if name.upper().endswith(".DB")]
    for lock in locks:
        open(lock, "w").close()
    # A look into an empty lock is its first reading, which the disk notes as its time of access.
    made = {lock: os.stat(lock).st_atime_ns for lock in locks}
    open(go, "w").close()
    end = time.monotonic() + PATIENCE
    while not any(os.stat(lock).st_atime_ns != made[lock] for lock in locks):
        if time.monotonic() > end or saver.process.poll() is not None:
            saver.process.kill()
            fail(f"{form}: the program whose clock is ahead never looked at the tables' locks")
        time.sleep(0.01)
    # Filled as a live program of this computer fills its lock (its process, the name of its program, the host), a
    # moment after the look: well within the two seconds that an empty lock is waited for, but after a program
    # that took it over at once has put a lock of its own in its place, which is left as it is.
    time.sleep(0.5)
    owner = f"{os.getpid()}\n{os.path.basename(os.readlink('/proc/self/exe'))}\n{socket.gethostname()}\n"
    for lock in locks:
        if os.path.exists(lock) and os.path.getsize(lock) == 0:
            with open(lock, "w") as file:
                file.write(owner)
    try:
        answer = saver.wait_for(r"^(saved|refused)")
        said = saver.ended()
    finally:
        for lock in locks:
            if os.path.exists(lock) and open(lock).read() == owner:
                os.remove(lock)
    if answer != "refused, kept 33":
        fail(f"{form}: a program whose clock is ahead took over the locks that a live program was filling and "
             f"changed the tables with it ({answer}):\n{said}")
    if "právě používá program " not in said:
        fail(f"{form}: the refused save does not tell which program uses the table:\n{said}")
    changed = [name for name, content in plan_files(plan).items() if before.get(name) != content]
    if changed:
        fail(f"{form}: the refused save of a program whose clock is ahead changed {changed}")
    if (now := stored_value(program, environment, plan)) != stood:
        fail(f"{form}: after the refused save the stand holds {now}, not {stood}")


def locks_of_a_dead_computer(folder, form, computer="kancelar", computer_id=""):
    """The tables' locks as a program on another computer leaves them when it dies during a save: no process of
    theirs can be looked for from here. A save unattended is refused as the tables are in use, and asks whether
    that program ended; one whose answer is Ano takes the locks over and is done. With `computer_id`, the other
    computer's id, as the lock names it, tells it apart from this one."""
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    stood = stored_value(program, environment, plan)
    value = "44" if stood != "44" else "45"
    for name in os.listdir(plan):
        if name.upper().endswith(".DB"):
            with open(os.path.join(plan, name + ".lock"), "w") as lock:
                lock.write(f"4242\nKIB\n{computer}\n" + (computer_id + "\n" if computer_id else ""))
    script = OPEN.format(plan=plan) + f'stand.MAJ_KOD = "{value}"\n' + SAVE + END
    refused = freed_run(program, environment, "dead-elsewhere-refused", script)
    answer, said = refused.wait_for(r"^(saved|refused)"), refused.ended()
    holder = f"právě používá program KIB na počítači {computer} (proces 4242)."
    if answer != "refused, kept " + value or holder not in said:
        fail(f"{form}: unattended, a save over the locks of a dead program elsewhere says {answer}:\n{said}")
    if "Skončil tam ten program?" not in said or computer not in said:
        fail(f"{form}: a save over the locks of a dead program elsewhere does not ask whether it ended:\n{said}")
    if (now := stored_value(program, environment, plan)) != stood:
        fail(f"{form}: after the refused save the stand holds {now}, not {stood}")
    saver = freed_run(program, {**environment, "KIB_ANSWERS": ",".join(["yes"] * 40)}, "dead-elsewhere-taken", script)
    answer, said = saver.wait_for(r"^(saved|refused)"), saver.ended()
    if answer != "saved":
        fail(f"{form}: Ano to the locks of a dead program elsewhere does not save ({answer}):\n{said}")
    if (now := stored_value(program, environment, plan)) != value:
        fail(f"{form}: after Ano to the locks of a dead program elsewhere the stand holds {now}, not {value}")
    # The stands' table, which the save wrote, is free again; the locks of tables that it did not write stay, to be
    # asked about when one is written.
    stands = os.path.join(plan, "POROST.DB.lock")
    if os.path.exists(stands):
        fail(f"{form}: the save after Ano leaves the lock of the stands' table: {open(stands).read()!r}")
    for name in os.listdir(plan):
        if name.endswith(".lock"):
            os.remove(os.path.join(plan, name))


# A disk that keeps no locks, as some network shares and FUSE disks: every flock is refused.
WITHOUT_LOCKS = r"""
#include <errno.h>
int flock(int handle, int operation)
{
    (void)handle;
    (void)operation;
    errno = ENOLCK;
    return -1;
}
"""


def without_locks(folder):
    """The library that makes a program's disk one without locks, built once in the folder."""
    library = os.path.join(folder, "without_locks.so")
    if not os.path.exists(library):
        with open(os.path.join(folder, "without_locks.c"), "w") as source:
            source.write(WITHOUT_LOCKS)
        subprocess.run(["cc", "-shared", "-fPIC", "-o", library, os.path.join(folder, "without_locks.c")], check=True)
    return library


# As WITHOUT_LOCKS, on a share so slow that a program's first table lock stands for seconds between its making and
# the writing of its holder: the refusal of the lock, which comes between the two where the lock file is made as
# QLockFile makes it, is told in the file that KIB_TEST_SLOW_LOCK names and then waited out.
SLOW_LOCK = r"""
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>
static int paused;
int flock(int handle, int operation)
{
    (void)operation;
    const char* told = getenv("KIB_TEST_SLOW_LOCK");
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", handle);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (told && !paused && length > 8 && strcasecmp(path + length - 8, ".DB.lock") == 0) {
        paused = 1;
        fclose(fopen(told, "w"));
        sleep(6);
    }
    errno = ENOLCK;
    return -1;
}
"""


def lock_of_a_slow_share(folder, form):
    """On a disk that keeps no locks and answers slowly, a program that saves makes a table's lock and is still to
    write its holder into it when another program saves the same compartment. A lock file that names no owner for two
    seconds is taken for one that a killed program left: the other program must not find this one so, take it over
    and save beside the first, but be refused as the table is in use, and the first one's save is done."""
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    lockless = {**environment, "LD_PRELOAD": without_locks(folder)}
    library = os.path.join(folder, "slow_lock.so")
    with open(os.path.join(folder, "slow_lock.c"), "w") as source:
        source.write(SLOW_LOCK)
    subprocess.run(["cc", "-shared", "-fPIC", "-o", library, os.path.join(folder, "slow_lock.c")], check=True)
    paused, go = os.path.join(folder, f"{form}-slow-paused"), os.path.join(folder, f"{form}-slow-go")
    stood = stored_value(program, lockless, plan)
    first_value, second_value = ("50", "51") if stood not in ("50", "51") else ("52", "53")
    second = freed_run(program, lockless, "second-on-the-share", OPEN.format(plan=plan) + WAIT.format(go=go) +
                     f'stand.MAJ_KOD = "{second_value}"\n' + SAVE + END)
    second.wait_for(r"^read ")
    first = freed_run(program, {**lockless, "LD_PRELOAD": library, "KIB_TEST_SLOW_LOCK": paused}, "slow-share",
                    OPEN.format(plan=plan) + f'stand.MAJ_KOD = "{first_value}"\n' + SAVE + END)
    end = time.monotonic() + PATIENCE
    while not os.path.exists(paused) and time.monotonic() < end and first.process.poll() is None:
        time.sleep(0.05)
    if not os.path.exists(paused):
        first.process.kill()
        fail(f"{form}: the program on the slow share never made a table's lock:\n{first.ended()}")
    open(go, "w").close()
    answer, said = second.wait_for(r"^(saved|refused)"), second.ended()
    first_answer, first_said = first.wait_for(r"^(saved|refused)"), first.ended()
    if answer == "saved" or "právě používá" not in said:
        fail(f"{form}: a save beside a program whose table lock the slow share had not yet filled says {answer}, "
             f"as if it held the table too:\n{said}\n-- the program on the slow share:\n{first_said}")
    if first_answer != "saved":
        fail(f"{form}: the program on the slow share says {first_answer}:\n{first_said}")
    if (now := stored_value(program, lockless, plan)) != first_value:
        fail(f"{form}: after the save on the slow share the stand holds {now}, not {first_value}")


def locks_of_a_killed_program(folder, form):
    """On a disk that keeps no locks, a program killed while it saves compartment after compartment leaves the locks
    of the tables, or of the folder's commits, that it held: they name its process here, which is gone. The next
    program's save must take them over and be done, not be refused as the tables were in use, nor wait for them."""
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    lockless = {**environment, "LD_PRELOAD": without_locks(folder)}
    stood = stored_value(program, lockless, plan)
    value = "48" if stood != "48" else "49"

    def locks():
        return sorted(name for name in os.listdir(plan) if name.endswith(".lock"))
    left = []
    for attempt in range(10):
        go = os.path.join(folder, f"{form}-killed-go{attempt}")
        saver = freed_run(program, lockless, "killed", OPEN.format(plan=plan) + WAIT.format(go=go) +
                        SAVES.replace("DONE", os.path.join(folder, "never")) + END)
        saver.wait_for(r"^read ")
        open(go, "w").close()
        end = time.monotonic() + PATIENCE
        while not locks() and time.monotonic() < end and saver.process.poll() is None:
            pass
        saver.process.kill()
        saver.process.wait()
        if left := locks():
            break
    if not left:
        fail(f"{form}: a program that saves again and again never left a lock when it was killed")
    script = OPEN.format(plan=plan) + f'stand.MAJ_KOD = "{value}"\n' + SAVE + END
    started = time.monotonic()
    saver = freed_run(program, lockless, "after-the-kill", script)
    answer, said = saver.wait_for(r"^(saved|refused)"), saver.ended()
    if answer != "saved" or "právě používá" in said:
        fail(f"{form}: on a disk without locks, a save after a program was killed with the locks {left} says "
             f"{answer}:\n{said}")
    if time.monotonic() - started > PATIENCE / 2:
        fail(f"{form}: on a disk without locks, a save after a program was killed with the locks {left} waited "
             f"{time.monotonic() - started:.0f} s for them")
    if (now := stored_value(program, lockless, plan)) != value:
        fail(f"{form}: after the save over the locks of a killed program the stand holds {now}, not {value}")
    for name in locks():
        os.remove(os.path.join(plan, name))


def locks_left_under_this_programs_number(folder, form):
    """A program killed here amid a save leaves the tables' locks naming its process; a container or a computer
    started again under the same sequence gives the next program that very number. The locks are planted as that
    killed program wrote them, naming the process, program, computer, computer id and start of the program that then
    saves: none of its own locks holds them, so they were left by an earlier program, and the save takes them over
    and is done, not refused as the tables were in use by "tento program"."""
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    stood = stored_value(program, environment, plan)
    value = "46" if stood != "46" else "47"
    go = os.path.join(folder, f"{form}-same-number-go")
    saver = freed_run(program, environment, "same-number", OPEN.format(plan=plan) + WAIT.format(go=go) +
                      f'stand.MAJ_KOD = "{value}"\n' + SAVE + END)
    saver.wait_for(r"^read ")
    pid = saver.process.pid
    machine = next((open(name).read().strip() for name in ("/etc/machine-id", "/var/lib/dbus/machine-id")
                    if os.path.exists(name)), "")
    boot = open("/proc/sys/kernel/random/boot_id").read().strip()
    left = f"{pid}\n{os.path.basename(os.readlink(f'/proc/{pid}/exe'))}\n{socket.gethostname()}\n{machine}\n{boot}\n"
    locks = [os.path.join(plan, name + ".lock") for name in os.listdir(plan) if name.upper().endswith(".DB")]
    for lock in locks:
        with open(lock, "w") as file:
            file.write(left)
    open(go, "w").close()
    answer, said = saver.wait_for(r"^(saved|refused)"), saver.ended()
    if answer != "saved" or "právě používá" in said:
        fail(f"{form}: a save over the locks that a killed program under this program's number left says "
             f"{answer}:\n{said}")
    if (now := stored_value(program, environment, plan)) != value:
        fail(f"{form}: after the save over the locks left under this program's number the stand holds {now}, "
             f"not {value}")
    if os.path.exists(os.path.join(plan, "POROST.DB.lock")):
        fail(f"{form}: the save over the locks left under this program's number leaves the stands' table locked")
    for lock in locks:
        if os.path.exists(lock):
            os.remove(lock)


# A share that gives each lock file its second name and answers "exists" all the same, as one whose first answer
# was lost and that was asked again.
LINK_ANSWER_LOST = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags)
{
    static int (*real)(int, const char*, int, const char*, int);
    if (!real)
        real = (int (*)(int, const char*, int, const char*, int))dlsym(RTLD_NEXT, "linkat");
    const int made = real(from_folder, from, to_folder, to, flags);
    const size_t length = strlen(to);
    if (made == 0 && length > 5 && strcmp(to + length - 5, ".lock") == 0) {
        errno = EEXIST;
        return -1;
    }
    return made;
}
int link(const char* from, const char* to)
{
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}
"""


def preloaded_library(folder, name, source):
    """The library of that name in the folder, built from the source, for a program to preload."""
    library = os.path.join(folder, name + ".so")
    with open(os.path.join(folder, name + ".c"), "w") as file:
        file.write(source)
    subprocess.run(["cc", "-shared", "-fPIC", "-o", library, os.path.join(folder, name + ".c"), "-ldl"], check=True)
    return library


def on_a_share(folder, form, name, source):
    """The program of the form and its plan on a share that the library of that name, built from the source, plays:
    the program, the plan, the library, the environment of an unattended run, the stand's stored value, and another
    value for a save."""
    program = os.path.join(folder, form)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    library = preloaded_library(folder, name, source)
    environment = unattended(folder)
    stood = stored_value(program, environment, plan)
    return program, plan, library, environment, stood, "46" if stood != "46" else "47"


def lock_whose_answer_was_lost(folder, form):
    """A share that makes a lock file's name and answers that it exists: the lock is the program's own, and the save
    must be done at once and leave no lock, not wait for itself and be refused as the table is in use."""
    program, plan, library, environment, _, value = on_a_share(folder, form, "link_answer_lost", LINK_ANSWER_LOST)
    started = time.monotonic()
    saver = freed_run(program, {**environment, "LD_PRELOAD": library}, "link-answer-lost",
                      OPEN.format(plan=plan) + f'stand.MAJ_KOD = "{value}"\n' + SAVE + END)
    answer, said = saver.wait_for(r"^(saved|refused)"), saver.ended()
    if answer != "saved":
        fail(f"{form}: a save on a share that answers a made lock as existing says {answer}:\n{said}")
    if time.monotonic() - started > PATIENCE / 2:
        fail(f"{form}: a save on a share that answers a made lock as existing waited "
             f"{time.monotonic() - started:.0f} s")
    if left := sorted(name for name in os.listdir(plan) if name.endswith(".lock")):
        fail(f"{form}: a save on a share that answers a made lock as existing left {left}")
    if (now := stored_value(program, environment, plan)) != value:
        fail(f"{form}: after the save on a share that answers a made lock as existing the stand holds {now}, "
             f"not {value}")


# A share that makes its numbers of files up: every lock file and every file written aside for one answers the same
# number and one name. And another program, a live one whose lock holds KIB_TEST_RACING_OWNER, makes each table's
# lock just before this program gives its own file that name.
NUMBERS_MADE_UP = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
static int Renumbered(int answer, const char* path, struct stat* status)
{
    if (answer == 0 && strstr(path, ".lock")) {
        status->st_ino = 1;
        status->st_nlink = 1;
    }
    return answer;
}
int fstat(int handle, struct stat* status)
{
    static int (*real)(int, struct stat*);
    if (!real)
        real = (int (*)(int, struct stat*))dlsym(RTLD_NEXT, "fstat");
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", handle);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    path[length > 0 ? length : 0] = 0;
    return Renumbered(real(handle, status), path, status);
}
int lstat(const char* path, struct stat* status)
{
    static int (*real)(const char*, struct stat*);
    if (!real)
        real = (int (*)(const char*, struct stat*))dlsym(RTLD_NEXT, "lstat");
    return Renumbered(real(path, status), path, status);
}
int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags)
{
    static int (*real)(int, const char*, int, const char*, int);
    if (!real)
        real = (int (*)(int, const char*, int, const char*, int))dlsym(RTLD_NEXT, "linkat");
    const char* owner = getenv("KIB_TEST_RACING_OWNER");
    const size_t length = strlen(to);
    if (owner && length > 8 && strcmp(to + length - 8, ".DB.lock") == 0) {
        const int made = open(to, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (made >= 0) {
            (void)!write(made, owner, strlen(owner));
            close(made);
        }
    }
    return real(from_folder, from, to_folder, to, flags);
}
int link(const char* from, const char* to)
{
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}
"""


def lock_of_another_where_numbers_are_made_up(folder, form):
    """A share that makes its numbers of files up may answer another program's lock with the number of the file that
    this program writes aside for its own. A live program makes the tables' locks as this one makes them: the save
    must be refused and leave them, not take them for its own, save beside their holder and remove them."""
    program, plan, library, environment, stood, value = on_a_share(folder, form, "numbers_made_up", NUMBERS_MADE_UP)
    owner = f"{os.getpid()}\n{os.path.basename(os.readlink('/proc/self/exe'))}\n{socket.gethostname()}\n"

    def theirs():
        return sorted(name for name in os.listdir(plan) if name.endswith(".lock") and
                      open(os.path.join(plan, name)).read() == owner)

    try:
        saver = freed_run(program, {**environment, "LD_PRELOAD": library, "KIB_TEST_RACING_OWNER": owner},
                          "numbers-made-up", OPEN.format(plan=plan) + f'stand.MAJ_KOD = "{value}"\n' + SAVE + END)
        answer, said = saver.wait_for(r"^(saved|refused)"), saver.ended()
        kept = theirs()
    finally:
        for name in theirs():
            os.remove(os.path.join(plan, name))
    if not answer.startswith("refused") or "právě používá program " not in said:
        fail(f"{form}: a save on a share that makes its numbers up took the locks of a live program for its own "
             f"({answer}):\n{said}")
    if not kept:
        fail(f"{form}: a save on a share that makes its numbers up removed the locks of a live program")
    if (now := stored_value(program, environment, plan)) != stood:
        fail(f"{form}: after the refused save on a share that makes its numbers up the stand holds {now}, "
             f"not {stood}")


def commit_lock_of_a_dead_computer(folder, form):
    """The lock of the plan folder's commits as a program on another computer leaves it when it dies during a
    commit. A save waits a long while for a holder here; about one there the planner is asked within seconds, not
    after the whole wait. Unattended the save is refused and says who holds the lock, and Ano takes the lock over and
    saves."""
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    stood = stored_value(program, environment, plan)
    value = "46" if stood != "46" else "47"
    lock = os.path.join(plan, "commit.journal.lock")
    script = OPEN.format(plan=plan) + f'stand.MAJ_KOD = "{value}"\n' + SAVE + END
    for name, answers, told in (("dead-commit-refused", environment, "refused, kept " + value),
                                ("dead-commit-taken", {**environment, "KIB_ANSWERS": "yes"}, "saved")):
        with open(lock, "w") as held:
            held.write("4242\nKIB\nkancelar\n")
        saver = freed_run(program, answers, name, script)
        saver.wait_for(r"^read ")
        began = time.monotonic()
        answer = saver.wait_for(r"^(saved|refused)")
        waited = time.monotonic() - began
        said = saver.ended()
        if answer != told or "Skončil tam ten program?" not in said or "kancelar" not in said:
            fail(f"{form}: a save over the commit lock of a dead program elsewhere says {answer}:\n{said}")
        if waited > 20:
            fail(f"{form}: a save over the commit lock of a dead program elsewhere asked after {waited:.0f} s")
        # Refused, the save names who holds the lock: the folder itself may be written.
        holding = re.escape(f"Složku {plan}") + r"/? právě zapisuje program KIB na počítači kancelar \(proces 4242\)\."
        if answer != "saved" and (not re.search(holding, said) or "nelze zapisovat" in said):
            fail(f"{form}: the save refused over the commit lock of a dead program elsewhere does not say who holds "
                 f"it:\n{said}")
    if (now := stored_value(program, environment, plan)) != value:
        fail(f"{form}: after Ano to the commit lock of a dead program elsewhere the stand holds {now}, not {value}")
    if os.path.exists(lock):
        os.remove(lock)


def read_only_reading_during_saves(folder, form):
    """A planner who may only read the plan's folder reads compartment 1 anew and walks through the plan, while a
    colleague's program, which may write it, saves compartment 1 twenty times in a row: the reader cannot hold the
    saves back, so each reading waits for its moment between two saves, or for their end; none is refused, and each
    holds one save's texts."""
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    go, done = (os.path.join(folder, f"{form}-read-only-saves-{step}") for step in ("go", "done"))
    os.chmod(plan, 0o555)
    try:
        reader = freed_run(program, environment, "read-only-reader",
                           OPEN.format(plan=plan) + WAIT.format(go=go) + READINGS.replace("READINGS", "30") + END,
                           before=without_root_rights())
        saver = freed_run(program, environment, "colleague", OPEN.format(plan=plan) + WAIT.format(go=go) +
                          TWENTY_SAVES.replace("DONE", done) + END)
        reader.wait_for(r"^read ")
        saver.wait_for(r"^read ")
        open(go, "w").close()
        counted = reader.wait_for(r"^readings ")
        open(done, "w").close()
        saves = saver.wait_for(r"^saves ")
        saver.ended()
        said = reader.ended()
    finally:
        os.chmod(plan, 0o755)
    if not saves.endswith(", refused 0"):
        fail(f"{form}: the colleague's saves while a planner who may only read the plan read it were refused "
             f"({saves}):\n" + "\n".join(saver.said))
    if not counted.startswith("readings 30,") or not counted.endswith(", mixed 0") or "nepodařilo načíst" in said:
        fail(f"{form}: readings of a planner who may only read the plan during the colleague's {saves} failed or "
             f"gave compartments that neither saved ({counted}):\n{said}")


def read_only_reading_beside_a_journal(folder, form, left, slow=False):
    """A planner who may only read the plan's folder reads compartment 1 anew and walks through the plan while the
    journal of a colleague's save lies there. For three seconds, as one being installed: the reader cannot hold the
    saves back, so it waits for the journal to go and reads then, rather than being refused. Or `left` unchanged, as
    one whose program ended while it was being installed: nobody saves, and only one who may write the folder
    finishes it. The reading says so, well before the half minute that it would wait for saves that keep coming,
    and does not say that another program still saves. Or `slow`, as a save on a slow share that moves its table
    into place six seconds after its journal and ends six seconds later: the reading waits for it and reads."""
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    go = os.path.join(folder, f"{form}-read-only-{'left-' * left}{'slow-' * slow}install-go")
    stands = os.path.join(plan, "POROST.DB")
    journal = os.path.join(plan, "commit.journal")
    os.chmod(plan, 0o555)
    try:
        reader = freed_run(program, environment,
                           f"read-only-beside-{'a-left' if left else 'a-slow' if slow else 'an'}-install",
                           OPEN.format(plan=plan) + WAIT.format(go=go) + READINGS.replace("READINGS", "3") + END,
                           before=without_root_rights())
        reader.wait_for(r"^read ")
        os.chmod(plan, 0o755)
        with open(journal, "w") as file:
            file.write("POROST.DB")
        if slow:
            shutil.copyfile(stands, stands + ".commit")
        os.chmod(plan, 0o555)
        began = time.monotonic()
        open(go, "w").close()
        if slow:
            time.sleep(6)
            os.chmod(plan, 0o755)
            os.replace(stands + ".commit", stands)
            os.chmod(plan, 0o555)
        if left:
            # The reading fails, and the run that it ends with its error ends with status 1.
            said = reader.ended(failure=r"Oddělení 1 se nepodařilo načíst celé\. Do složky ")
        else:
            # The colleague's install, which lasts three seconds, or six where slow: the reader is to wait them out.
            time.sleep(6 if slow else 3)
            os.chmod(plan, 0o755)
            os.remove(journal)
            counted = reader.wait_for(r"^readings ")
            said = reader.ended()
        waited = time.monotonic() - began
    finally:
        os.chmod(plan, 0o755)
        if os.path.exists(journal):
            os.remove(journal)
        if os.path.exists(stands + ".commit"):
            os.remove(stands + ".commit")
    if not left:
        if not counted.startswith("readings 3,") or "nepodařilo načíst" in said:
            fail(f"{form}: readings of a planner who may only read the plan beside a colleague's save being "
                 f"installed failed ({counted}):\n{said}")
        return
    if (not re.search(r"Oddělení 1 se nepodařilo načíst celé\. Do složky .* nelze zapisovat, a tak v ní tento "
                      r"program nemůže dokončit ukládání, které tam jiný program nechal nedokončené\. Dokončí se, až "
                      r"složku jednou otevře někdo, kdo do ní smí zapisovat\.", said) or "stále ukládá" in said):
        fail(f"{form}: a reading of a planner who may only read the plan beside a colleague's save left half "
             f"installed does not say who finishes it:\n{said}")
    if waited > 20:
        fail(f"{form}: a reading beside a colleague's save left half installed waited {waited:.0f} s")


def begun_save_of_the_stands(plan):
    """A colleague's save of the stands' table, as its journal shows it begun: the table written aside and the journal
    naming it, in the plan's folder, which is then left for reading only. Answers the journal and the copy aside."""
    journal = os.path.join(plan, "commit.journal")
    aside = os.path.join(plan, "POROST.DB.commit")
    shutil.copyfile(os.path.join(plan, "POROST.DB"), aside)
    with open(journal, "w") as listed:
        listed.write("POROST.DB")
    os.chmod(plan, 0o555)
    return journal, aside


def read_only_plan_during_commits(folder, form):
    """A plan whose folder this planner may only read, where a colleague's program, which may write it, was ended
    in the middle of a commit: its journal stands, and only a program that may write the folder can finish it. A
    reading of compartment 1 must not take the tables that disagree; it waits for the commit to be finished, and when
    it is not, says that the folder cannot be written, not that another program holds it."""
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    journal, aside = begun_save_of_the_stands(plan)
    try:
        reader = freed_run(program, environment, "read-only-plan", OPEN.format(plan=plan) + END,
                         before=without_root_rights())
        # The reading fails, and the run that it ends with its error ends with status 1.
        said = reader.ended(failure=re.escape(f"Do složky {plan}") + r"/? nelze zapisovat, a tak v ní")
    finally:
        os.chmod(plan, 0o755)
        os.remove(journal)
        os.remove(aside)
    if (not re.search(re.escape(f"Do složky {plan}") + r"/? nelze zapisovat, a tak v ní tento program nemůže "
                      r"dokončit ukládání, které tam jiný program nechal nedokončené\. Dokončí se, až složku jednou "
                      r"otevře někdo, kdo do ní smí zapisovat\.", said) or
            "právě zapisuje" in said or re.search(r"^read ", said, re.M)):
        fail(f"{form}: a reading in a plan folder that it may not write, beside a commit left half installed, does "
             f"not say that the folder cannot be written and who finishes the commit:\n{said}")


# Loads of compartments 2 and 3 in turn, each told as it begins; a load's failure ends only its function, which the
# box tells, and the script goes on, to end with status 1.
TWO_LOADS = r"""FUNCTION Load(number:STRING)
  loaded:TElement = OddeleniDleCisla1(number)
  InformUser({'loaded ' + number})
  loaded.Free()
END
FUNCTION WalkOn()
  nactiOddeleni("False")
END
InformUser("loading 2")
unit.Load("2")
InformUser("loading 3")
unit.Load("3")
InformUser("loads done")
unit.WalkOn()
InformUser("walked on")
"""


def read_only_loads_beside_a_left_commit(folder, form):
    """A planner who may only read the plan's folder loads compartment 2 and then compartment 3 while a commit that a
    colleague's program left half installed stands there unchanged: the first load finds it left after its wait, and
    the second, beside the same commit, is told so at once rather than after a wait of its own. The walk's next
    compartment after the first, 2, is told as the loads are."""
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    go = os.path.join(folder, f"{form}-read-only-two-loads-go")
    journal = os.path.join(plan, "commit.journal")
    os.chmod(plan, 0o555)
    try:
        reader = freed_run(program, environment, "read-only-two-loads-beside-a-left-commit",
                           OPEN.format(plan=plan) + WAIT.format(go=go) + TWO_LOADS + END,
                           before=without_root_rights())
        reader.wait_for(r"^read ")
        os.chmod(plan, 0o755)
        # Left half installed: the compartments' table already in its place anew, the stands' table still aside.
        compartments = os.path.join(plan, "ODDELENI.DB")
        shutil.copyfile(compartments, compartments + ".new")
        os.replace(compartments + ".new", compartments)
        begun_save_of_the_stands(plan)
        os.chmod(plan, 0o755)
        with open(journal, "w") as listed:
            listed.write("ODDELENI.DB\nPOROST.DB")
        os.chmod(plan, 0o555)
        open(go, "w").close()
        reader.wait_for(r"^loading 2$")
        reader.wait_for(r"^loading 3$")
        second = time.monotonic()
        reader.wait_for(r"^loads done$")
        waited = time.monotonic() - second
        reader.wait_for(r"^walked on$")
        # The loads' errors end the run with status 1.
        said = reader.ended(failure=r"Oddělení 3 se nepodařilo načíst celé\. Do složky ")
    finally:
        os.chmod(plan, 0o755)
        for left in (journal, os.path.join(plan, "POROST.DB.commit")):
            if os.path.exists(left):
                os.remove(left)
    # Each load says which compartment it could not load whole, the second as the first, and so does the walk.
    told = re.findall(r"Oddělení (\d) se nepodařilo načíst celé\. Do složky [^\n]* nelze zapisovat, a tak v ní tento "
                      r"program nemůže dokončit ukládání, které tam jiný program nechal nedokončené\. Dokončí se, až "
                      r"složku jednou otevře někdo, kdo do ní smí zapisovat\.", said)
    if told != ["2", "3", "2"] or re.search(r"^loaded ", said, re.M) or "stále ukládá" in said:
        fail(f"{form}: the two loads and the walk's next compartment of a planner who may only read the plan beside a "
             f"commit left half installed did not each say which compartment it could not load and who finishes the "
             f"commit:\n{said}")
    if waited > 3:
        fail(f"{form}: the second load beside a commit already found left waited again, {waited:.1f} s:\n{said}")


# A load of compartment 2, and once the test says go again, one of compartment 3; a load's failure ends only its
# function, which the box tells.
LOAD_AFTER_A_PAUSE = r"""FUNCTION Load(number:STRING)
  loaded:TElement = OddeleniDleCisla1(number)
  InformUser({'loaded ' + number})
  loaded.Free()
END
InformUser("loading 2")
unit.Load("2")
InformUser("load 2 over")
""" + WAIT.replace("{go}", "{again}") + r"""InformUser("loading 3")
unit.Load("3")
InformUser("loads done")
"""


def read_only_load_while_a_colleague_finishes_a_left_commit(folder, form):
    """A planner who may only read the plan's folder is told that a commit there was left half installed. A colleague
    on another computer, who may write the folder, then opens the plan and begins to finish that commit: its program
    holds the lock of the folder's commits, and on a slow share some seconds pass before the stands' table moves into
    place. The planner's next load waits for the colleague and loads, rather than asking whether the colleague's
    program has ended and refusing, or telling the commit left again."""
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    go = os.path.join(folder, f"{form}-read-only-finished-go")
    again = os.path.join(folder, f"{form}-read-only-finished-again")
    journal = os.path.join(plan, "commit.journal")
    lock = journal + ".lock"
    aside = os.path.join(plan, "POROST.DB.commit")
    os.chmod(plan, 0o555)
    try:
        script = OPEN.format(plan=plan) + WAIT.format(go=go) + LOAD_AFTER_A_PAUSE.replace("{again}", again) + END
        reader = freed_run(program, environment, "read-only-load-while-a-colleague-finishes", script,
                           before=without_root_rights())
        reader.wait_for(r"^read ")
        os.chmod(plan, 0o755)
        begun_save_of_the_stands(plan)
        open(go, "w").close()
        reader.wait_for(r"^load 2 over$")
        os.chmod(plan, 0o755)
        with open(lock + ".new", "w") as held:
            held.write("4242\nKIB\nkancelar\n")
        os.replace(lock + ".new", lock)
        os.chmod(plan, 0o555)
        open(again, "w").close()
        reader.wait_for(r"^loading 3$")
        time.sleep(7)
        os.chmod(plan, 0o755)
        os.replace(aside, os.path.join(plan, "POROST.DB"))
        os.remove(journal)
        os.remove(lock)
        os.chmod(plan, 0o555)
        reader.wait_for(r"^loads done$")
        # The first load's error ends the run with status 1.
        said = reader.ended(failure=r"Oddělení 2 se nepodařilo načíst celé\. Do složky ")
    finally:
        os.chmod(plan, 0o755)
        for left in (journal, aside, lock):
            if os.path.exists(left):
                os.remove(left)
    if ("nechal nedokončené" not in said or not re.search(r"^loaded 3$", said, re.M) or
            "Skončil tam ten program?" in said or "právě zapisuje" in said or "Oddělení 3 se nepodařilo" in said):
        fail(f"{form}: a planner who may only read the plan, told of a commit left half installed, did not wait for "
             f"the colleague who began to finish it, and load:\n{said}")


def read_only_opening_during_a_slow_save(folder, form):
    """A planner who may only read the plan's folder opens the plan while a colleague's save on a slow share is being
    installed there: its journal stands, the stands' table moves into place some seconds after the opening has begun
    to wait and the save ends six seconds later, more than the ten seconds after which a save that does not move is
    taken for one left half installed. The opening says what it waits for and opens once the save is done, rather
    than calling the save left unfinished."""
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    stands = os.path.join(plan, "POROST.DB")
    journal, _ = begun_save_of_the_stands(plan)
    try:
        reader = freed_run(program, environment, "read-only-opening-during-a-slow-save", OPEN.format(plan=plan) + END,
                           before=without_root_rights())
        reader.wait_for(re.escape(f"Čekám, až jiný program přestane ukládat do složky {plan}") +
                        r"/?, abych mohl číst její tabulky\..*Esc")
        time.sleep(5)
        os.chmod(plan, 0o755)
        os.replace(stands + ".commit", stands)
        os.chmod(plan, 0o555)
        time.sleep(6)
        os.chmod(plan, 0o755)
        os.remove(journal)
        os.chmod(plan, 0o555)
        reader.wait_for(r"^read ")
        said = reader.ended()
    finally:
        os.chmod(plan, 0o755)
        for left in (journal, stands + ".commit"):
            if os.path.exists(left):
                os.remove(left)
    if "nedokončené" in said or "stále ukládá" in said:
        fail(f"{form}: the opening of a planner who may only read the plan during a colleague's slow save told it "
             f"failed:\n{said}")


def commit_lock_of_a_live_program(folder, form):
    """The lock of the plan folder's commits held by a live program of this computer for longer than a commit takes,
    as a colleague's program stuck on a share holds it: the save must say, after a moment, which folder it waits for
    and who holds it, and save once the lock is let go. The test's own process is that program."""
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    stood = stored_value(program, environment, plan)
    value = "48" if stood != "48" else "49"
    lock = os.path.join(plan, "commit.journal.lock")
    holder = os.path.basename(os.readlink("/proc/self/exe"))
    with open(lock, "w") as held:
        held.write(f"{os.getpid()}\n{holder}\n{socket.gethostname()}\n")
    try:
        saver = freed_run(program, environment, "live-commit", OPEN.format(plan=plan) + f'stand.MAJ_KOD = "{value}"\n' +
                        SAVE + END)
        saver.wait_for(r"^read ")
        waiting = f"Čekám, až program {holder} na počítači {socket.gethostname()} (proces {os.getpid()}) uvolní " \
                  f"složku "
        saver.wait_for(re.escape(waiting) + r".*Esc")
    finally:
        os.remove(lock)
    answer, said = saver.wait_for(r"^(saved|refused)"), saver.ended()
    if answer != "saved":
        fail(f"{form}: a save that waited for the commit lock of a live program was not done once it was let go "
             f"({answer}):\n{said}")
    if (now := stored_value(program, environment, plan)) != value:
        fail(f"{form}: after the wait for the commit lock of a live program the stand holds {now}, not {value}")


def commit_lock_broken_off_in_the_window(folder, form):
    """The same wait in a window of a real X server: Esc in the program's window ends it, the save is told as broken
    off, in a box, well before the half minute of the wait, and the stand keeps what it held."""
    program = os.path.join(folder, form)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    stood = stored_value(program, unattended(folder), plan)
    lock = os.path.join(plan, "commit.journal.lock")
    with open(lock, "w") as held:
        held.write(f"{os.getpid()}\n{os.path.basename(os.readlink('/proc/self/exe'))}\n{socket.gethostname()}\n")
    # The program's first reading of the lock, which names who holds it, is the disk's first note of an access.
    written = os.stat(lock).st_atime_ns
    screen = Screen(folder, 1024, 768)
    process = None
    try:
        script = os.path.join(program, "kib", "broken-commit.ryn")
        with open(script, "w", encoding="utf-8") as file:
            file.write(OPEN.format(plan=plan).replace("InformUser({'read ' + value})\n", "") +
                       'stand.MAJ_KOD = "62"\nsaved:BOOLEAN = unit.UlozZnovuOddeleni(compartment)\n')
        process = subprocess.Popen([os.path.join(program, "KIB"), script, os.path.join(program, "run.INI")],
                                   env=window_environment(screen, PROGRAM_FOLDER, folder),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        main = screen.wait_for_window(r"^KIB verze ", "of the program")
        # Once the save has read who holds the lock, it waits for that live program.
        screen.wait_until(lambda: os.stat(lock).st_atime_ns != written,
                          f"{form}: the save never reads the commit lock that a live program holds")
        began = time.monotonic()
        screen.press(main, "Escape")
        box = screen.wait_for_window(BOXES, "telling the save broken off at Esc")
        text = screen.box_text(box)
        if "Čekání na složku " + plan not in text or "bylo přerušeno, nic v ní nebylo změněno." not in text:
            fail(f"{form}: the save whose wait for the commit lock was broken off at Esc tells:\n{text}")
        if time.monotonic() - began > 10:
            fail(f"{form}: the save's wait for the commit lock ended {time.monotonic() - began:.0f} s after Esc")
        screen.confirm(box)
    finally:
        os.remove(lock)
        if process:
            process.kill()
            process.wait()
        screen.close()
    if (now := stored_value(program, unattended(folder), plan)) != stood:
        fail(f"{form}: after the save broken off at Esc the stand holds {now}, not {stood}")


def paradox_locks_of_other_clocks(folder, form, lockless=False):
    """The Paradox lock files that another program keeps beside the plan and its decrees, one written by a computer
    whose clock runs three days behind, which looks old and may be live, and one by a computer whose clock runs
    three days ahead, which looks new and may be dead. An opening of the plan leaves both; an opening a day later by
    this computer's clock (under faketime), the files unchanged, takes both for left behind and removes them; so
    too, with `lockless`, on a disk that keeps no locks."""
    program = os.path.join(folder, form)
    environment = {**unattended(folder), "XDG_CONFIG_HOME": os.path.join(folder, "config" + "-lockless" * lockless)}
    if lockless:
        environment["LD_PRELOAD"] = without_locks(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    behind = os.path.join(plan, "Paradox.lck")
    ahead = os.path.join(os.path.dirname(plan), "PHS", "Pdoxusrs.lck")
    day = 24 * 3600
    for path, shift in ((behind, -3 * day), (ahead, 3 * day)):
        with open(path, "wb") as lock:
            lock.write(b"\x00" * 64)
        os.utime(path, (time.time() + shift, time.time() + shift))
    for name, before, kept in (("paradox-locks-now", [], [behind, ahead]),
                               ("paradox-locks-a-day-later", ["faketime", "-f", "+25h"], [])):
        reader = freed_run(program, environment, name, OPEN.format(plan=plan) + END, before=before)
        reader.wait_for(r"^read ")
        said = reader.ended()
        if [path for path in (behind, ahead) if os.path.exists(path)] != kept:
            fail(f"{form}: {name}: the opening leaves {[p for p in (behind, ahead) if os.path.exists(p)]} of the "
                 f"Paradox locks of clocks three days behind and ahead, not {kept}:\n{said}")


# As WITHOUT_LOCKS, and fcntl's locks of parts of a file refused too, as on a share that keeps locks of neither kind.
WITHOUT_RECORD_LOCKS = WITHOUT_LOCKS + r"""
#include <fcntl.h>
#include <stdarg.h>
#include <dlfcn.h>
static int pass(int handle, int command, void* argument)
{
    if (command == F_SETLK || command == F_SETLKW || command == F_GETLK || command == F_OFD_GETLK ||
        command == F_OFD_SETLK || command == F_OFD_SETLKW) {
        errno = ENOLCK;
        return -1;
    }
    static int (*real)(int, int, ...);
    if (!real)
        real = (int (*)(int, int, ...))dlsym(RTLD_NEXT, "fcntl64");
    return real(handle, command, argument);
}
int fcntl(int handle, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return pass(handle, command, argument);
}
int fcntl64(int handle, int command, ...) __attribute__((alias("fcntl")));
"""


def left_writes_without_locks(folder, form):
    """On a disk that keeps no locks of either kind, the new table that a safe write ended between its last two steps
    left beside the plan's tables cannot be told from one that a write still has in flight: an opening of the plan
    leaves it, and one a day later by this computer's clock (under faketime), the file unchanged, removes it."""
    program = os.path.join(folder, form)
    library = os.path.join(folder, "without_record_locks.so")
    with open(os.path.join(folder, "without_record_locks.c"), "w") as source:
        source.write(WITHOUT_RECORD_LOCKS)
    subprocess.run(["cc", "-D_GNU_SOURCE", "-shared", "-fPIC", "-o", library,
                    os.path.join(folder, "without_record_locks.c"), "-ldl"], check=True)
    environment = {**unattended(folder), "XDG_CONFIG_HOME": os.path.join(folder, "config-left-writes"),
                   "LD_PRELOAD": library}
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    left = os.path.join(plan, "POROST.DB.~kib-Ab12Cd")
    shutil.copyfile(os.path.join(plan, "POROST.DB"), left)
    for name, before, stays in (("left-writes-now", [], True),
                                ("left-writes-a-day-later", ["faketime", "-f", "+25h"], False)):
        reader = freed_run(program, environment, name, OPEN.format(plan=plan) + END, before=before)
        reader.wait_for(r"^read ")
        said = reader.ended()
        if os.path.exists(left) != stays:
            fail(f"{form}: {name}: on a disk without locks the opening {'removes' if stays else 'leaves'} what a "
                 f"safe write ended between its last two steps left beside the tables:\n{said}")


def block_beside_another_save(folder, form):
    """The block of the plan's decisions saved while another program's save of it is on its way: that save's new
    block lies beside the block under a name of its own, held by that program until it puts it in place. The save
    must be done and leave that new block as it is, whose loss would fail the other save. The test's own process
    is that other program."""
    program = os.path.join(folder, form)
    environment = unattended(folder)
    plan = os.path.join(program, "Projekty", "Ukazka_DATAEX", "LHP")
    # The catalogue's entry keeps the plan's shared auxiliary files, the decisions among them, beside its tables.
    opened = OPEN_FROM_CATALOGUE.replace("unit:TElement =",
                                         'entry.AdresarSpolecnychPomDat_SC = "{plan}"\nunit:TElement =')
    script = opened.format(plan=plan) + 'unit.UlozRadekRozhodnuti()\nInformUser("block saved")\n' + END
    block = os.path.join(plan, "Rozhodnu.ZRN")
    other = block + "." + "0123456789abcdef" * 2
    content = b"ZRN0 the other program's block"
    with open(other, "wb+") as held:
        held.write(content)
        held.flush()
        fcntl.lockf(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
        saver = freed_run(program, environment, "decisions", script)
        saver.wait_for(r"^block saved")
        said = saver.ended()
        if not os.path.exists(other) or open(other, "rb").read() != content:
            fail(f"{form}: a save of the block of decisions removed the new block of another program's save on its "
                 f"way:\n{said}")
    os.remove(other)
    if not os.path.exists(block) or "Chyba" in said:
        fail(f"{form}: the save of the block of decisions beside another program's save was not done:\n{said}")


def main():
    folder = tempfile.mkdtemp(prefix="kib-shared-plan-")
    os.chmod(folder, 0o700)
    try:
        two_planners(folder, "sqlite", None)
        two_planners(folder, "paradox", "PRAZDDATA")
        during_a_walk(folder, "sqlite")
        during_a_walk(folder, "paradox")
        reading_during_saves(folder, "sqlite")
        reading_during_saves(folder, "paradox")
        read_only_index(folder, "paradox")
        lock_from_a_clock_ahead(folder, "paradox")
        locks_of_a_dead_computer(folder, "paradox")
        # A computer that bears this one's name, as copies of one installation do, named apart by its own id.
        locks_of_a_dead_computer(folder, "paradox", socket.gethostname(), "f" * 32)
        commit_lock_of_a_dead_computer(folder, "paradox")
        read_only_reading_during_saves(folder, "paradox")
        read_only_reading_beside_a_journal(folder, "paradox", left=False)
        read_only_reading_beside_a_journal(folder, "paradox", left=True)
        read_only_reading_beside_a_journal(folder, "paradox", left=False, slow=True)
        read_only_plan_during_commits(folder, "paradox")
        read_only_loads_beside_a_left_commit(folder, "paradox")
        read_only_load_while_a_colleague_finishes_a_left_commit(folder, "paradox")
        read_only_opening_during_a_slow_save(folder, "paradox")
        locks_of_a_killed_program(folder, "paradox")
        locks_left_under_this_programs_number(folder, "paradox")
        lock_of_a_slow_share(folder, "paradox")
        lock_whose_answer_was_lost(folder, "paradox")
        lock_of_another_where_numbers_are_made_up(folder, "paradox")
        commit_lock_of_a_live_program(folder, "paradox")
        commit_lock_broken_off_in_the_window(folder, "paradox")
        paradox_locks_of_other_clocks(folder, "paradox")
        paradox_locks_of_other_clocks(folder, "paradox", lockless=True)
        left_writes_without_locks(folder, "paradox")
        block_beside_another_save(folder, "sqlite")
    finally:
        ScriptRun.stop_all()
        shutil.rmtree(folder, ignore_errors=True)
    print("two programs on one plan: a save of a compartment or of the header over another's is refused once, told, "
          "with the edit kept; a save and a deletion during another's walk are done, and the walk goes on; readings "
          "during another's saves each hold one of its saves; a save over a read-only index is refused whole and told, "
          "and so is one on a clock an hour ahead over locks that a live program is filling; the locks of a program that "
          "died on another computer are taken over at Ano, and its commit lock is asked about within seconds; on a "
          "disk without locks those of a program killed here are taken over, and so are those that a killed program "
          "under this program's number left; a lock that a share made but answered as existing "
          "is held and let go")


main()
