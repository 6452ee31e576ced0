#!/usr/bin/env python3
"""The import of a plan from the central database and from the enterprise's database as a planner starts it: the
sample project in a window of a real X server, Projekt > Import dat, the import chosen from its list, the
question answered, and a password typed into the login window. The database is the test PostgreSQL server that
./test.sh starts, reached through ODBC by a data source that the test writes, as a user of its own who must give
their password.

A wrong password, a server that is not there (a port where nothing listens) and one that takes the connection
and says nothing must each be told (the driver's error, for the last "Server databáze … neodpověděl do 3 s.",
and "Databázi nelze připojit. Zkuste to znovu."), and so must a server named by a host name that the resolver
does not answer for, within the login time ("Adresu serveru databáze … se nepodařilo zjistit do 3 s."); once the
planner gives up, the open plan must be as it was and the program still running. Once that resolver answers, late, the login must
get in and ask it for the name once. The right password must get in: the empty database then says that it
has no unit. A unit whose compartment number comes twice (under two ODD_IDs) must then stop the import with
that number named, and leave the project's files as they were; its felling limits, whose difference leaves the
range of whole numbers, are told. While another session holds its stands locked, the import must tell that the
server did not answer within its time ("Server databáze … neodpověděl do 3 s.") and leave the plan as it was, and
so must it while the server's process of its session is stopped (SIGSTOP), which answers not even a cancel. That unit, copied under other codes by "Kopíruj LHC" of the list "Seznam LHC"
(Projekt > Centrální databáze LHP), must keep in the copy the decimals of a column that the site added to its
stand groups, and must take the unit as it stood when it began, though another planner deletes its species while
another session holds the copy at its storeys; a compartment copied by "LHC výběry" into that copy, whose rows
clash there and go in under ODD_ID -1, must be told with their count, not as done; "Zrus LHC" of a unit whose storeys the server refuses to delete must
tell the server's error, leave the unit whole and not say "LHC smazáno" in the list's status line, and of a unit
to whose storeys a colleague's program at read committed adds a species between the deletion's tables must delete
it whole as it stood, with no species of the colleague's left behind;
"Smaž por.půdu" of a group whose stand's land a colleague deletes meanwhile, on the group that the colleague still
saw, must not be kept with it: the commit is refused and told in Czech; a move of a group ("Přesuň do jiného LHC")
under whose storeys a colleague's program at read committed adds a species between the move's tables, without
waiting for the window, must be refused at "ANO" and told in Czech, nothing of it kept, and done again be kept
whole with the colleague's species; a deletion left pending there must be asked about at Konec aplikace, whose
Storno keeps the program and the deletion, and one whose session the server ends before "ANO" must be told not
kept; a deletion left pending when the program is told to end from outside (SIGTERM) must be named among the lost
work on standard error and not kept, and a commit at "ANO" that a stopped server does not answer must be told,
in the box and in the status line, as one whose outcome nobody can know; "VybČárka" must
double the apostrophe of a designation in the condition line that it logs; a copy into a colleague's database
whose stand groups hold the site's column before their text must put each value into the column of its name; once the server ends the list's sessions, the list must tell the lost connection ("Spojení se
serverem databáze … je ztraceno.") and log in again at its next look at the units. A database that keeps a text as a compartment number (SQLite's, through its driver) and one that is null must
tell both and import the other compartment alone. At the end, ended from the menu Soubor, the passwords
that were typed must be found nowhere in the program's files, logs or output in the clear.

Usage: central_import_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER. Without KIB_TEST_POSTGRES_PORT the test is skipped (exit 77),
unless CI or KIB_TEST_SERVERS_REQUIRED is set."""
import hashlib
import os
import re
import secrets
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from program_window import (PATIENCE, Screen, at_failure, command_line, copy_program, fail, make_sample,  # noqa: E402
                            set_options, window_environment)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1800, 1000)
PORT = os.environ.get("KIB_TEST_POSTGRES_PORT", "")
SKIPPED = 77
LOGIN = "^Vyběr database LHP :$"
# How long the program waits for a database server's answer to a login, and to each statement.
LOGIN_SECONDS = 3
QUERY_SECONDS = 3
# A server name that only a resolver can tell.
UNRESOLVED = "central.kib-test.example"


def psql(database, statements):
    run = subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p", PORT, "-U", "kib",
                          "-d", database], input=statements, capture_output=True, text=True, timeout=PATIENCE)
    if run.returncode != 0:
        fail("psql: " + run.stderr)


def free_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def import_entries():
    """The entries of the list "Import dat" by script name: its scripts in the order of their names."""
    folder = os.path.join(SOURCE_FOLDER, "runtime/files/kib/Import")
    return {name: index for index, name in enumerate(sorted(n for n in os.listdir(folder) if n.endswith(".ryn")))}


def project_files(folder):
    """Each file of the projects' folder, with its digest: the project, its map and its plan's tables."""
    found = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            found[os.path.relpath(path, folder)] = hashlib.sha1(open(path, "rb").read()).hexdigest()
    return found


def places_holding(folder, texts):
    """The files under the folder that hold any of the texts, in UTF-8, UTF-16 or Windows-1250."""
    forms = [form for text in texts for form in {text.encode("utf-8"), text.encode("utf-16-le"),
                                                  text.encode("cp1250")}]
    holding = []
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            data = open(path, "rb").read()
            if any(form in data for form in forms):
                holding.append(os.path.relpath(path, folder))
    return holding


def silent_resolver(folder):
    """The command that starts a program whose look-ups go to a resolver that takes each question and never
    answers, as one whose server is down does: a mount namespace of the program's own shows a resolv.conf of the
    test's in place of the system's, which stays as it is. The resolver's socket, and the prefix of the command;
    nothing where this machine cannot (it needs root)."""
    resolver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    for _ in range(20):
        address = "127.%d.%d.%d" % (secrets.randbelow(256), secrets.randbelow(256), 1 + secrets.randbelow(254))
        try:
            resolver.bind((address, 53))
            break
        except OSError:
            continue
    else:
        resolver.close()
        return None, []
    conf = os.path.join(folder, "resolv.conf")
    with open(conf, "w") as file:
        file.write("nameserver %s\n" % address)
    prefix = ["unshare", "-m", "--propagation", "private", "sh", "-c", 'mount --bind "$0" /etc/resolv.conf && exec "$@"',
              conf]
    if subprocess.run(prefix + ["true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        resolver.close()
        return None, []
    return resolver, prefix


def answer_late(resolver, seconds):
    """Until the step ends, the resolver answers each question for the server's name after the seconds, with
    127.0.0.1 and no IPv6 address, as a slow one does; then it goes silent again. Gives the list of the questions
    for that name, which grows as they come, and the function that ends the step."""
    asked = []
    answering = [True]
    name = b"".join(bytes([len(label)]) + label.encode() for label in UNRESOLVED.split(".")) + b"\0"

    def answer(question, sender):
        time.sleep(seconds)
        end = 12 + len(name) + 4
        ipv4 = question[end - 4:end - 2] == b"\0\1"
        reply = question[:2] + b"\x81\x80\0\1" + (b"\0\1" if ipv4 else b"\0\0") + b"\0\0\0\0" + question[12:end]
        if ipv4:
            reply += b"\xc0\x0c\0\1\0\1\0\0\0\x3c\0\4\x7f\0\0\1"
        resolver.sendto(reply, sender)

    def serve():
        while answering[0]:
            try:
                question, sender = resolver.recvfrom(512)
            except socket.timeout:
                continue
            except OSError:
                return
            if question[12:12 + len(name)].lower() == name:
                asked.append(question)
                threading.Thread(target=answer, args=(question, sender), daemon=True).start()
    resolver.settimeout(0.1)
    serving = threading.Thread(target=serve, daemon=True)
    serving.start()

    def end():
        answering[0] = False
        serving.join()
        resolver.settimeout(None)
    return asked, end


class Program:
    def __init__(self, screen, folder, program_folder, environment, prefix=(), log="program.log"):
        self.screen = screen
        self.log = os.path.join(folder, log)
        self.output = open(self.log, "w")
        self.process = subprocess.Popen([*prefix, os.path.join(program_folder, "KIB"),
                                         os.path.join(program_folder, "Projekty/Ukazka.ZPR")],
                                        env=environment, cwd=folder, stdout=self.output, stderr=self.output)
        at_failure(lambda: print("The program said:\n" + open(self.log, errors="replace").read()[-3000:]))
        self.window = screen.wait_for_window(r" - Ukazka$", "of the sample project")
        screen.progress_ended()

    def alive(self, after):
        if self.process.poll() is not None:
            fail("the program ended with status %d after %s" % (self.process.returncode, after))

    def start_import(self, entry):
        """Projekt > Import dat, the entry of its list, and Ano to the question whether to replace the plan."""
        # Projekt stands one menu right of Nastavení; Import dat is its first entry.
        self.screen.choose_from_menu(self.window, 1, 0)
        choice = self.screen.wait_for_window("^Import dat$", "of the list Import dat")
        self.screen.press(choice, *["Down"] * entry, "alt+o")
        question = self.screen.first_box("^Potvrzení$", "asking whether to replace the plan")
        self.screen.press_closing(question, "Return", "the question whether to replace the plan stays")

    def log_in(self, password, what, alias=None):
        login = self.screen.wait_for_window(LOGIN, "to log in " + what)
        # The user name and the alias come from the data settings; the password goes below the name, and the alias
        # below the password.
        self.screen.press(login, "Tab", "ctrl+a")
        self.screen.xdotool("type", "--delay", "5", password)
        if alias:
            self.screen.keys("Tab", "ctrl+a")
            self.screen.xdotool("type", alias)
        self.screen.press_closing(login, "Return", "the login window stays " + what)

    def take_first_unit(self, units):
        """The list "Seznam LHC" answered by Return: its first unit, chosen, is taken."""
        self.screen.press_closing(units, "Return", "the list of units stays after Return")

    def told(self, title, what):
        """Confirms the box that tells it."""
        box = self.screen.first_box("^%s$" % title, "telling " + what)
        self.screen.press_closing(box, "Return", "the box telling %s stays" % what)

    def told_text(self, title, text, what):
        """Confirms the box that tells it, after reading that its text holds the text."""
        box = self.screen.first_box("^%s$" % title, "telling " + what)
        shown = self.screen.box_text(box)
        if text not in shown:
            fail("the box telling %s says %r, not %r" % (what, shown, text))
        self.screen.press_closing(box, "Return", "the box telling %s stays" % what)

    def refused(self, password, what, error=None):
        """Logs in and is refused, with the error given if any; then gives up, as the planner does with Storno."""
        self.log_in(password, what)
        if error:
            self.told_text("Chyba", error, "the driver's error for " + what)
        else:
            self.told("Chyba", "the driver's error for " + what)
        self.told("Informace", "\"Databázi nelze připojit. Zkuste to znovu.\" for " + what)
        login = self.screen.wait_for_window(LOGIN, "offered again after " + what)
        self.screen.press_closing(login, "Escape", "the login window stays after Storno",
                                  closed=lambda: not self.screen.windows(LOGIN))

    def end(self):
        """Soubor, Konec aplikace, confirming what it asks."""
        self.screen.xdotool("windowfocus", "--sync", self.window)
        self.screen.keys("alt+s", "k")

        def ended():
            for box in self.screen.windows("^Potvrzení$"):
                self.screen.confirm(box)
            return self.process.poll() is not None
        self.screen.wait_until(ended, "the program does not end by Konec aplikace")

    def close(self):
        self.process.kill()
        self.process.wait()
        self.output.close()


def unfinished(database, statement, what):
    """A psql of its own that runs the statement in a transaction and leaves it open until it is ended (killed, or
    "COMMIT;" written to it), as another session's unfinished change does."""
    holder = subprocess.Popen(["psql", "-X", "-q", "-A", "-t", "-h", "127.0.0.1", "-p", PORT, "-U", "kib", "-d",
                               database], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    holder.stdin.write("BEGIN;\n%s;\nSELECT 'held';\n" % statement)
    holder.stdin.flush()
    if holder.stdout.readline().strip() != "held":
        holder.kill()
        fail("psql did not " + what)
    return holder


def locked(database, table):
    """A psql of its own that holds the table locked until it is ended, as another session's transaction does."""
    return unfinished(database, "LOCK TABLE %s IN ACCESS EXCLUSIVE MODE" % table, "lock the table " + table)


def stream_of_writes(database, table):
    """Two psql of their own that take turns to write into the table, each write 0.3 s long and the next one begun
    before the last has ended, as colleagues' programs that write one after another do: the table is never free.
    They go on until end_of_stream, 30 s at most."""
    psql(database, "CREATE TABLE stream_on (writing INTEGER);\nINSERT INTO stream_on VALUES (1);")
    loop = ("DO $$ DECLARE ends TIMESTAMPTZ := clock_timestamp() + interval '30 s'; BEGIN PERFORM pg_sleep(%s); "
            "LOOP EXIT WHEN NOT EXISTS (SELECT 1 FROM stream_on) OR clock_timestamp() > ends; "
            "LOCK TABLE %s IN ROW EXCLUSIVE MODE; PERFORM pg_sleep(0.3); COMMIT; END LOOP; END $$;")
    writers = [subprocess.Popen(["psql", "-X", "-q", "-h", "127.0.0.1", "-p", PORT, "-U", "kib", "-d", database,
                                 "-c", loop % (delay, table)]) for delay in ("0", "0.15")]
    time.sleep(0.5)
    return writers


def end_of_stream(database, writers):
    psql(database, "DELETE FROM stream_on;")
    for writer in writers:
        writer.wait(timeout=PATIENCE)
        if writer.returncode != 0:
            fail("a colleague's program of the stream of writes failed")
    psql(database, "DROP TABLE stream_on;")


def server_processes(user):
    """The server's processes of the sessions that the user has logged in."""
    run = subprocess.run(["psql", "-X", "-q", "-A", "-t", "-h", "127.0.0.1", "-p", PORT, "-U", "kib", "-d", "postgres",
                          "-c", "SELECT pid FROM pg_stat_activity WHERE usename = '%s'" % user],
                         capture_output=True, text=True, timeout=PATIENCE)
    if run.returncode != 0:
        fail("psql: " + run.stderr)
    return [int(pid) for pid in run.stdout.split()]


def copied_groups(database):
    """The stand groups of the unit 500-3 as psql prints them: their area and the site's own number."""
    run = subprocess.run(["psql", "-X", "-q", "-A", "-t", "-h", "127.0.0.1", "-p", PORT, "-U", "kib", "-d", database,
                          "-c", "SELECT PSK_P, PSK_VLASTNI FROM POROST_SKUP WHERE LHC_KOD = 500 AND LHC_KOD_ID = 3"],
                         capture_output=True, text=True, timeout=PATIENCE)
    return run.stdout.split()


def count_rows(database, rows):
    """How many rows psql counts: a table and its condition."""
    run = subprocess.run(["psql", "-X", "-q", "-A", "-t", "-h", "127.0.0.1", "-p", PORT, "-U", "kib", "-d", database,
                          "-c", "SELECT COUNT(*) FROM " + rows], capture_output=True, text=True, timeout=PATIENCE)
    return run.stdout.strip()


def waiting_for_lock(database):
    """Whether a session of the user waits for a lock that another holds."""
    run = subprocess.run(["psql", "-X", "-q", "-A", "-t", "-h", "127.0.0.1", "-p", PORT, "-U", "kib", "-d", "postgres",
                          "-c", "SELECT COUNT(*) FROM pg_stat_activity WHERE usename = '%s' AND wait_event_type = "
                          "'Lock'" % database], capture_output=True, text=True, timeout=PATIENCE)
    return run.stdout.strip() not in ("", "0")


def status_line(screen, units):
    """The status line of the list "Seznam LHC", below its list of units."""
    left, top, width, height = screen.geometry(units)
    # The line between the list and the log, some 155 pixels above the window's bottom.
    screen.click(left + width // 2, top + height - 155)
    return screen.field_text(units).strip()


def refused_deletion(program, units, database):
    """"Zrus LHC" on the unit 418-0, whose storeys the server refuses to delete: the error is told, the unit stays
    whole and the status line must not call it deleted."""
    screen = program.screen
    psql(database, "SET ROLE %s;\n"
                   "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'Smazání odmítnuto'; END $$ "
                   "LANGUAGE plpgsql;\n"
                   "CREATE TRIGGER refuse BEFORE DELETE ON ETAZ FOR EACH ROW EXECUTE FUNCTION refuse();" % database)
    left, top, _, _ = screen.geometry(units)
    screen.click(left + 40, top + 82)
    # Zrus LHC, the fifth button; its question, which says what it asks in its title, stands in the middle of the
    # list, with Ano the first of its buttons.
    screen.click(left + 427, top + 21)
    screen.wait_for_window(r"^Dotaz na smazání LHC\.$", "asking whether to delete the unit")
    screen.click(left + 310, top + 299)
    program.told_text("Informace", "Smazání odmítnuto", "the deletion that the server refused")
    status = status_line(screen, units)
    if status != "LHC nebylo smazáno.":
        fail("the refused deletion of a unit leaves the status line %r" % status)
    stands = count_rows(database, "POROST WHERE LHC_KOD = 418 AND LHC_KOD_ID = 0")
    if stands != "3":
        fail("the refused deletion left %s stands of the unit 418-0, not 3" % stands)
    psql(database, "SET ROLE %s;\nDROP TRIGGER refuse ON ETAZ;\nDROP FUNCTION refuse();" % database)


def on_first_compartment(screen, units):
    """Opens "LHC výběry" of the unit 418-0 and stands on its first compartment. Gives the window and its left and
    top edge; "Kopíruj do jiného LHC" is the first button below the list."""
    left, top, _, _ = screen.geometry(units)
    screen.click(left + 40, top + 82)
    # LHC výběry, the first button.
    screen.click(left + 45, top + 21)
    window = screen.wait_for_window(r"^Výběry 418-0 ", "of the selections of the unit 418-0")
    # Výběr ODD has the focus; five Tabs on, the list, whose first row is chosen.
    screen.press(window, "space")
    screen.keys(*["Tab"] * 5, "ctrl+Home")
    left, top, _, _ = screen.geometry(window)
    return window, left, top


def on_group_of_4a1(screen, units, button):
    """Opens "LHC výběry" of the unit 418-0, lists its stand groups ("Výběr PSK", the third button above the list),
    stands on the group of 4a1, the first, and presses the button below the list that is this far from the
    window's left edge. Gives the window and a function that reads its status line."""
    left, top, _, _ = screen.geometry(units)
    screen.click(left + 40, top + 82)
    screen.click(left + 45, top + 21)
    window = screen.wait_for_window(r"^Výběry 418-0 ", "of the selections of the unit 418-0")
    left, top, _, _ = screen.geometry(window)
    screen.click(left + 222, top + 81)
    screen.click(left + 60, top + 129)
    screen.click(left + button, top + 465)

    def status():
        screen.click(left + 449, top + 494)
        return screen.field_text(window).strip()
    return window, status


def into_500_3(screen, what):
    """Answers "Zadej LHC" of the selections with the unit 500-3."""
    codes = screen.wait_for_window("^Zadej LHC$", "asking for the unit to " + what)
    screen.press(codes, "ctrl+a")
    screen.xdotool("type", "500")
    screen.keys("Tab", "ctrl+a")
    screen.xdotool("type", "3")
    screen.keys("Return")


def kept_and_closed(program, window, what):
    """Closes the selections of 418-0, keeping what their transaction did with "ANO"."""
    screen = program.screen
    screen.ask_to_close(window)
    end = screen.wait_for_window("^Ukončení transakce$", "asking whether to keep " + what)
    # NE, the default, has the focus; ANO is above it.
    screen.press(end, "shift+Tab", "space")
    program.told("Informace", "that the changes are to be written")


def colleague_emptied_stand(program, units, database):
    """"Smaž por.půdu" in "LHC výběry" of the unit 418-0 on the group of the stand 4a1, which keeps its non-forest
    land and so is not offered for deletion; meanwhile a colleague deletes that land, as the colleague still sees
    the group, and commits. Kept together the stand would have nothing under it, so the window closed with "ANO"
    must be told in Czech that nothing of its transaction was kept, the server's error after it, and the group
    must stay."""
    screen = program.screen
    stand = " WHERE LHC_KOD = 418 AND LHC_KOD_ID = 0 AND ODD = 4 AND DIL = 'a' AND POR = '1'"
    psql(database, "SET ROLE %s;\nINSERT INTO BEZLESI (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, BZL, BZL_ID) "
                   "VALUES (418, 0, 4, 1, 'a', '1', '1', '1');" % database)
    # "Smaž por.půdu" is the fourth button below the list.
    window, status = on_group_of_4a1(screen, units, 430)
    screen.wait_until(lambda: status() == "Hotovo - Mazání porostní skupiny proběhlo.",
                      "the deletion of the group of 4a1 is not told done")
    psql(database, "BEGIN ISOLATION LEVEL SERIALIZABLE;\nSELECT COUNT(*) FROM POROST_SKUP%s;\n"
                   "DELETE FROM BEZLESI%s;\nCOMMIT;" % (stand, stand))
    kept_and_closed(program, window, "the deletion")
    program.told_text("Chyba", "Žádná ze změn transakce nebyla uložena", "the commit that the server refused")
    screen.wait_until(lambda: not screen.windows(r"^Výběry 418-0 "), "the selections stay after they are closed")
    groups = count_rows(database, "POROST_SKUP" + stand)
    if groups != "1":
        fail("the deletion of the group of 4a1, kept with the colleague's of its land, left %s groups, not 1"
             % groups)


def colleague_before_deleting(database, table):
    """A colleague's program that, once, when KIB's session first deletes from the table, adds a species to each
    storey of the compartment 4 of 418-0 that it finds, in one statement at read committed on a connection of its
    own, and commits: a trigger of the test's database that starts it and goes on once it has committed or waits
    for a lock. The table colleague_once empties when the colleague has committed."""
    psql(database, "CREATE EXTENSION IF NOT EXISTS dblink;\n"
                   "CREATE TABLE colleague_once (pending INTEGER);\nINSERT INTO colleague_once VALUES (1);\n"
                   "CREATE FUNCTION colleague() RETURNS trigger SECURITY DEFINER AS $$ BEGIN "
                   "IF EXISTS (SELECT 1 FROM colleague_once) AND dblink_get_connections() IS NULL THEN "
                   "PERFORM dblink_connect('colleague', 'host=127.0.0.1 port=%s user=kib dbname=%s "
                   "application_name=colleague'); "
                   "PERFORM dblink_send_query('colleague', 'BEGIN ISOLATION LEVEL READ COMMITTED; "
                   "INSERT INTO DREVINA (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, DR_ZKR) "
                   "SELECT LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, ''JD'' FROM ETAZ "
                   "WHERE LHC_KOD = 418 AND LHC_KOD_ID = 0 AND ODD = 4; DELETE FROM colleague_once; COMMIT'); "
                   "LOOP PERFORM pg_stat_clear_snapshot(); "
                   "EXIT WHEN dblink_is_busy('colleague') = 0 OR EXISTS (SELECT 1 FROM pg_stat_activity "
                   "WHERE application_name = 'colleague' AND wait_event_type = 'Lock'); "
                   "PERFORM pg_sleep(0.02); END LOOP; "
                   "END IF; RETURN NULL; END $$ LANGUAGE plpgsql;\n"
                   "CREATE TRIGGER colleague BEFORE DELETE ON %s FOR EACH STATEMENT EXECUTE FUNCTION colleague();"
                   % (PORT, database, table))


def colleague_midway_move(program, units, database):
    """"Přesuň do jiného LHC" in "LHC výběry" of the unit 418-0 on the group of the stand 4a1, into 500-3, which
    lacks it, while a colleague's program, between the move's deletion of the storeys and of the species, adds a
    species to each storey of the compartment 4 that it finds, in one statement at read committed. The colleague
    must not wait for the window, whose transaction is still open; the window closed with "ANO" must then tell in
    Czech that a colleague added rows under what the move takes away and that nothing was kept, so that 418-0
    keeps the group with the colleague's species and 500-3 gets nothing. Done again while another colleague's
    unfinished change holds the species past the statements' time, "ANO" must tell so and the window stay with
    the move pending; once that colleague has ended, "ANO" must keep the move whole, the first colleague's
    species with it. The colleague is a trigger of the test's database that starts it once, on a
    connection of its own, and goes on once it has committed or waits."""
    screen = program.screen
    group = "WHERE LHC_KOD = 418 AND LHC_KOD_ID = 0 AND ODD = 4 AND DIL = 'a' AND POR = '1' AND PSK = '1'"
    psql(database, "".join("DELETE FROM %s WHERE LHC_KOD = 500 AND LHC_KOD_ID = 3 AND ODD = 4;\n" % table
                           for table in ("POROST_SKUP", "PS_V_KU", "ETAZ", "DREV_ZALES", "DREVINA", "SKODY")))
    # The stand keeps its non-forest land, so that it is not offered for deletion once the group is gone.
    psql(database, "SET ROLE %s;\nINSERT INTO BEZLESI (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, BZL, BZL_ID) "
                   "VALUES (418, 0, 4, 1, 'a', '1', '1', '1');" % database)
    colleague_before_deleting(database, "DREV_ZALES")
    species = count_rows(database, "DREVINA " + group)

    def move():
        # "Přesuň do jiného LHC" is the second button below the list.
        window, status = on_group_of_4a1(screen, units, 218)
        into_500_3(screen, "move the group into")
        identity = screen.wait_for_window("^Výběr ODD_ID$", "offering the identities of the compartment in 500-3")
        screen.press_closing(identity, "Return", "the choice of ODD_ID stays")
        screen.wait_until(lambda: status() == "Hotovo - Mazání porostní skupiny proběhlo.",
                          "the move of the group of 4a1 is not told done")
        return window
    window = move()
    if count_rows(database, "colleague_once") != "0":
        fail("the colleague's program waited for the selections while their move was pending")
    kept_and_closed(program, window, "the move")
    program.told_text("Chyba", "Kolega mezitím přidal do databáze řádky pod to, co tato změna odstraňuje",
                      "the move under whose storeys a colleague added a species")
    screen.wait_until(lambda: not screen.windows(r"^Výběry 418-0 "), "the selections stay after they are closed")
    kept = (count_rows(database, "ETAZ " + group), count_rows(database, "DREVINA " + group),
            count_rows(database, "ETAZ WHERE LHC_KOD = 500 AND LHC_KOD_ID = 3 AND ODD = 4"))
    if kept != ("1", str(int(species) + 1), "0"):
        fail("the refused move left 418-0 with %s storeys and %s species of the group of 4a1 and 500-3 with %s "
             "storeys, not 1, %d and 0" % (kept + (int(species) + 1,)))
    psql(database, "DROP TRIGGER colleague ON DREV_ZALES;\nDROP FUNCTION colleague();\nDROP TABLE colleague_once;")
    window = move()
    # Done again while a colleague's unfinished change of other species holds the table past the statements'
    # time: "ANO" must say so, and the window must stay with the move still pending, to be kept once the
    # colleague has ended.
    holder = unfinished(database, "UPDATE DREVINA SET DR_ZKR = DR_ZKR WHERE LHC_KOD = 418 AND ODD <> 4",
                        "begin a change of the species of 418-0")
    try:
        # Esc while "ANO" waits for the colleague ends the wait as its time does, long before it.
        kept_and_closed(program, window, "the move")
        screen.press(window, "Escape")
        program.told_text("Chyba", "bylo přerušeno klávesou Esc; změny této transakce zůstaly neuložené a čekají.",
                          "the wait for the colleague's unfinished change that Esc ended")
        if not screen.windows(r"^Výběry 418-0 "):
            fail("the selections closed with the move pending whose wait for a colleague Esc ended")
        kept_and_closed(program, window, "the move")
        program.told_text("Chyba", "právě drží nedokončená změna kolegy; změny této transakce zůstaly neuložené "
                          "a čekají.", "the move whose tables a colleague's unfinished change holds")
        if not screen.windows(r"^Výběry 418-0 "):
            fail("the selections closed with the move pending that a colleague's unfinished change kept from ANO")
        if count_rows(database, "DREVINA " + group) != str(int(species) + 1):
            fail("the move that a colleague's unfinished change kept from ANO changed the committed species")
        holder.stdin.write("COMMIT;\n")
        holder.stdin.close()
        holder.wait(timeout=PATIENCE)
    finally:
        if holder.poll() is None:
            holder.kill()
            holder.wait()
    # Kept while colleagues' programs write into the species one after another, so that the table is never free:
    # "ANO" must take its turn among them within the statements' time, not wait for a moment without a write.
    writers = stream_of_writes(database, "DREVINA")
    try:
        kept_and_closed(program, window, "the move")
        screen.wait_until(lambda: not screen.windows(r"^Výběry 418-0 "),
                          "the selections stay after they are closed while colleagues write into the species one "
                          "after another")
    finally:
        end_of_stream(database, writers)
    left_over = count_rows(database, "DREVINA WHERE LHC_KOD = 418 AND LHC_KOD_ID = 0 AND ODD = 4")
    moved = count_rows(database, "DREVINA WHERE LHC_KOD = 500 AND LHC_KOD_ID = 3 AND ODD = 4")
    if (left_over, moved) != ("0", str(int(species) + 1)):
        fail("the move done again left %s species in 418-0 and brought %s into 500-3, not 0 and %d"
             % (left_over, moved, int(species) + 1))
    psql(database, "SET ROLE %s;\nINSERT INTO POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK) VALUES "
                   "(418, 0, 4, 1, 'a', '1', '1');\nINSERT INTO ETAZ (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, "
                   "PSK, ETAZ) VALUES (418, 0, 4, 1, 'a', '1', '1', '1');" % database)


def pending_at_loss_and_at_the_end(program, units, database):
    """"Smaž por.půdu" in "LHC výběry" of the unit 418-0 on the group of the stand 4a1, which keeps its non-forest
    land, left pending. Konec aplikace must then ask about it, and Storno keep the program and the deletion
    pending; closing the window takes it back. Done again, the server ends the window's session (its restart, an
    administrator) before "ANO": "ANO" must tell that nothing was kept, not that it was written, and the group must
    stay."""
    screen = program.screen
    group = "POROST_SKUP WHERE LHC_KOD = 418 AND LHC_KOD_ID = 0 AND ODD = 4 AND DIL = 'a' AND POR = '1'"
    window, status = on_group_of_4a1(screen, units, 430)
    screen.wait_until(lambda: status() == "Hotovo - Mazání porostní skupiny proběhlo.",
                      "the deletion of the group of 4a1 is not told done")
    screen.xdotool("windowfocus", "--sync", program.window)
    screen.keys("alt+s", "k")
    box = screen.wait_for_window("^Potvrzení$", "asking at Konec aplikace about the pending deletion")
    asked = screen.box_text(box)
    if "Výběry 418-0 Doubrava: změny z poslední transakce nejsou definitivně zapsány." not in asked:
        fail("Konec aplikace with a deletion pending in the selections asks %r" % asked)
    screen.press_closing(box, "Escape", "the question at Konec aplikace stays",
                         closed=lambda: not screen.windows("^Potvrzení$"))
    program.alive("Storno to the question about the pending deletion at Konec aplikace")
    if not screen.windows(r"^Výběry 418-0 "):
        fail("the selections closed after Storno to the question about their pending deletion at Konec aplikace")
    if count_rows(database, group) != "1":
        fail("Storno at Konec aplikace did not leave the deletion of the group of 4a1 pending")
    screen.ask_to_close(window)
    screen.press_closing(screen.wait_for_window("^Ukončení transakce$", "asking whether to keep the deletion"),
                         "Escape", "the question whether to keep the deletion stays at Escape")
    screen.wait_until(lambda: not screen.windows(r"^Výběry 418-0 "), "the selections stay after they are closed")

    window, status = on_group_of_4a1(screen, units, 430)
    screen.wait_until(lambda: status() == "Hotovo - Mazání porostní skupiny proběhlo.",
                      "the deletion of the group of 4a1 is not told done")
    # The window's session is the one whose transaction has written; the list's has only read.
    psql("postgres", "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%s' AND "
                     "backend_xid IS NOT NULL;" % database)
    kept_and_closed(program, window, "the deletion")
    program.told_text("Chyba", "Změny z poslední transakce nebyly uloženy.",
                      "the ANO whose session the server ended")
    screen.wait_until(lambda: not screen.windows(r"^Výběry 418-0 "), "the selections stay after they are closed")
    if count_rows(database, group) != "1":
        fail("the deletion of the group of 4a1 whose session the server ended before ANO was kept")


def copy_of_first_compartment(screen, units):
    """"LHC výběry" on the unit 418-0, whose first compartment "Kopíruj do jiného LHC" copies into 500-3, left
    pending. Gives the window, its left and top edge and a function that reads its status line."""
    window, left, top = on_first_compartment(screen, units)
    screen.click(left + 79, top + 465)
    into_500_3(screen, "copy the compartment into")
    identity = screen.wait_for_window("^Výběr ODD_ID$", "offering the identities of the compartment in 500-3")
    screen.press_closing(identity, "Return", "the choice of ODD_ID stays",
                         closed=lambda: not screen.windows("^Výběr ODD_ID$"))

    def status():
        screen.click(left + 449, top + 494)
        return screen.field_text(window).strip()
    screen.wait_until(lambda: status().startswith("Kopírování oddělění") or status().startswith("Hotovo"),
                      "the copy of the compartment 4 into 500-3 is not told")
    return window, left, top, status


def commit_cut_off(program, units, database):
    """The copy of copy_of_first_compartment kept with "Ukonči transakci" and "ANO", while the server ends the
    window's session as it commits (a trigger of the test's database ends its own session at the commit of rows
    of POROST, as a restart or an administrator does then). The commit went out: the box must tell the lost
    connection and that nobody can know whether the server kept the copy, and the status line must say the same,
    not that nothing was kept."""
    screen = program.screen
    psql(database, "SET ROLE %s;\nCREATE FUNCTION ended_in_commit() RETURNS trigger AS $$ BEGIN "
                   "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN NULL; END $$ "
                   "LANGUAGE plpgsql;\nCREATE CONSTRAINT TRIGGER ended_in_commit AFTER INSERT ON POROST DEFERRABLE "
                   "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION ended_in_commit();" % database)
    try:
        window, left, top, status = copy_of_first_compartment(screen, units)
        screen.click(left + 705, top + 465)
        screen.press(screen.wait_for_window("^Ukončení transakce$", "asking whether to keep the copy"),
                     "shift+Tab", "space")
        program.told("Informace", "that the copy is to be written")
        program.told_text("Chyba", "Nelze zjistit, zda server změny uložil.",
                          "the commit whose session the server ended")
    finally:
        psql(database, "SET ROLE %s;\nDROP TRIGGER ended_in_commit ON POROST;\nDROP FUNCTION ended_in_commit();"
             % database)
    said = status()
    if said != "Nelze zjistit, zda server změny z poslední transakce uložil.":
        fail("the commit whose session the server ended leaves the status line %r" % said)
    screen.ask_to_close(window)
    screen.wait_until(lambda: not screen.windows(r"^Výběry 418-0 "), "the selections stay after they are closed")


def unanswered_commit(program, units, database):
    """The copy of copy_of_first_compartment; then the server's process of the window's session stops (SIGSTOP,
    as a hung server's) before "Ukonči transakci" and "ANO". The commit is sent and not answered: the box must tell
    that nobody can know whether the server kept it, and the status line must say the same, not that nothing was
    kept."""
    screen = program.screen
    window, left, top, status = copy_of_first_compartment(screen, units)
    # The window's session is the one whose transaction has written.
    run = subprocess.run(["psql", "-X", "-q", "-A", "-t", "-h", "127.0.0.1", "-p", PORT, "-U", "kib", "-d", "postgres",
                          "-c", "SELECT pid FROM pg_stat_activity WHERE usename = '%s' AND backend_xid IS NOT NULL"
                          % database], capture_output=True, text=True, timeout=PATIENCE)
    stopped = [int(pid) for pid in run.stdout.split()]
    if len(stopped) != 1:
        fail("the server has %d sessions of the selections with a transaction that wrote, not one" % len(stopped))
    try:
        os.kill(stopped[0], signal.SIGSTOP)
        # Ukonči transakci, the last button below the list; NE, the default, has the focus, ANO is above it.
        screen.click(left + 705, top + 465)
        screen.press(screen.wait_for_window("^Ukončení transakce$", "asking whether to keep the copy"),
                     "shift+Tab", "space")
        program.told("Informace", "that the copy is to be written")
        program.told_text("Chyba", "Nelze zjistit, zda server změny uložil.", "the commit that the server held")
    finally:
        os.kill(stopped[0], signal.SIGCONT)
    said = status()
    if said != "Nelze zjistit, zda server změny z poslední transakce uložil; seznam ukazuje databázi, jak nyní je.":
        fail("the commit that the server did not answer leaves the status line %r" % said)
    screen.ask_to_close(window)
    screen.wait_until(lambda: not screen.windows(r"^Výběry 418-0 "), "the selections stay after they are closed")


def pending_at_the_end_request(screen, folder, program_folder, environment, prefix, database, password):
    """The program started again, and "Smaž por.půdu" in "LHC výběry" of the unit 418-0 left pending on the group of
    the stand 4a1, which keeps its non-forest land; then the program is told from outside to end (SIGTERM, as a
    shutdown does). It must end asking nobody, name the selections among the lost work on standard error, and keep
    nothing of the deletion: the group stays, seen on a connection of the test's own."""
    unit = " WHERE LHC_KOD = 418 AND LHC_KOD_ID = 0"
    stand = "(418, 0, 4, 1, 'a', '1'"
    # An earlier step deleted the unit: it comes back with the one group, its storey and the stand's land.
    psql(database, "SET ROLE %s;\n" % database +
         "".join("DELETE FROM %s%s;\n" % (table, unit)
                 for table in ("DREVINA", "ETAZ", "POROST_SKUP", "BEZLESI", "POROST", "LHC")) +
         "INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ) VALUES (418, 0, 'Doubrava');\n"
         "INSERT INTO POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR) VALUES %s);\n"
         "INSERT INTO POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK) VALUES %s, '1');\n"
         "INSERT INTO ETAZ (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ) VALUES %s, '1', '1');\n"
         "INSERT INTO BEZLESI (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, BZL, BZL_ID) VALUES %s, '1', '1');"
         % (stand, stand, stand, stand))
    group = "POROST_SKUP" + unit + " AND ODD = 4 AND DIL = 'a' AND POR = '1'"
    program = Program(screen, folder, program_folder, environment, prefix, log="end-request.log")
    try:
        screen.choose_from_menu(program.window, 1, 8)
        program.log_in(password, "to the list of units before the end request")
        units = screen.wait_for_window("^Seznam LHC$", "of the central database's units before the end request")
        commit_cut_off(program, units, database)
        unanswered_commit(program, units, database)
        _, status = on_group_of_4a1(screen, units, 430)
        screen.wait_until(lambda: status() == "Hotovo - Mazání porostní skupiny proběhlo.",
                          "the deletion of the group of 4a1 before the end request is not told done")
        program.process.send_signal(signal.SIGTERM)
        screen.wait_until(lambda: program.process.poll() is not None,
                          "the program does not end at SIGTERM with a deletion pending in the selections")
        if program.process.returncode != 128 + signal.SIGTERM:
            fail("at SIGTERM with a deletion pending the program ended with status %d, not %d"
                 % (program.process.returncode, 128 + signal.SIGTERM))
        program.output.flush()
        with open(program.log, errors="replace") as log:
            said = [line for line in log.read().splitlines() if line.startswith("KIB ukončen")]
        wanted = ("KIB ukončen signálem SIGTERM, ztraceny jsou neuložené změny transakce okna Výběry 418-0 "
                  "Doubrava.")
        if said != [wanted]:
            fail("at SIGTERM with a deletion pending in the selections the program says %r, not %r" % (said, wanted))
        if screen.windows(r"^Výběry 418-0 ") or screen.windows("^Potvrzení$"):
            fail("a window of the program stays after SIGTERM")
        if count_rows(database, group) != "1":
            fail("the deletion of the group of 4a1 that was pending at SIGTERM was kept")
    finally:
        program.close()


def colleague_midway_deletion(program, units, database):
    """"Zrus LHC" on the unit 418-0 while a colleague's program, between the deletion's tables (after the species,
    before the stands), adds a species to each storey of the compartment 4 that it finds, in one statement at read
    committed, and commits: the deletion must take the unit whole as it stood, so that the colleague either
    comes before it, and its species is deleted with the unit, or after it, and finds no storey; and the list
    must say "LHC smazáno". The colleague is a trigger of the test's database that starts it once, on a
    connection of its own, and goes on once it has committed or waits."""
    screen = program.screen
    colleague_before_deleting(database, "POROST")
    storeys = count_rows(database, "ETAZ WHERE LHC_KOD = 418 AND LHC_KOD_ID = 0 AND ODD = 4")
    if storeys == "0":
        fail("the unit 418-0 has no storey in its compartment 4 for the colleague to add a species to")
    left, top, _, _ = screen.geometry(units)
    screen.click(left + 40, top + 82)
    screen.click(left + 427, top + 21)
    screen.wait_for_window(r"^Dotaz na smazání LHC\.$", "asking whether to delete the unit")
    screen.click(left + 310, top + 299)
    screen.wait_until(lambda: status_line(screen, units) == "LHC smazáno",
                      "the deletion that a colleague met midway is not told done")
    screen.wait_until(lambda: count_rows(database, "colleague_once") == "0",
                      "the colleague's program did not end while the unit 418-0 was deleted")
    left_over = count_rows(database, "DREVINA WHERE LHC_KOD = 418 AND LHC_KOD_ID = 0")
    if left_over != "0":
        fail("the deletion of the unit 418-0 left %s species that a colleague's program added meanwhile to the "
             "storeys that it was deleting" % left_over)
    psql(database, "DROP TRIGGER colleague ON POROST;\nDROP FUNCTION colleague();\nDROP TABLE colleague_once;")


def apostrophes(program, units, database):
    """"VybČárka" lists a stand group whose text holds an apostrophe, and whose designation holds one too: the
    line that it writes into the log goes into a statement as it stands, so the designation's apostrophe must be
    doubled. Pressed again, it shows the units."""
    screen = program.screen
    psql(database, "SET ROLE %s;\n"
                   "INSERT INTO POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, PSK_TEXT) "
                   "VALUES (123456, 0, 4, 1, 'b', '2', '4''', 'u Novákovy ''cesty');" % database)
    left, top, width, height = screen.geometry(units)
    # VybČárka, the sixth button.
    screen.click(left + 508, top + 21)
    wanted = "or( LHC_KOD=123456 and ODD=4 and DIL='b' and POR='2' and PSK='4''' )"

    def logged():
        # The log, at the bottom of the window.
        screen.click(left + width // 2, top + height - 60)
        return screen.field_text(units).strip()
    screen.wait_until(lambda: logged() == wanted, "the log of VybČárka does not hold %r" % wanted)
    screen.click(left + 508, top + 21)


def start_copy(program, units, password, code, variant, what, alias=None):
    """"Kopíruj LHC" of the first unit of the list "Seznam LHC": the login to the database to copy into, and the
    copy's codes."""
    screen = program.screen
    left, top, _, _ = screen.geometry(units)
    # The first row of the list, below the row of buttons and the list's header.
    screen.click(left + 40, top + 82)
    # Kopíruj LHC, the third button of the row above the list.
    screen.click(left + 242, top + 21)
    program.log_in(password, "to the database to copy " + what, alias=alias)
    codes = screen.wait_for_window("^Zadej LHC$", "asking for the codes of the copy " + what)
    screen.press(codes, "ctrl+a")
    screen.xdotool("type", code)
    screen.keys("Tab", "ctrl+a")
    screen.xdotool("type", variant)
    screen.keys("Return")


def older_copy(program, database, password):
    """"Kopíruj LHC" of the unit 418-0 into a colleague's database of the data source KibOlder, whose stand groups
    hold the site's column before their text: each value must go into the column of its name, not by its
    place."""
    screen = program.screen
    units = screen.wait_for_window("^Seznam LHC$", "of the central database's units")
    start_copy(program, units, password, "418", "0", "into the colleague's database", alias="KibOlder")
    older = database + "_starsi"

    def groups():
        run = subprocess.run(["psql", "-X", "-q", "-A", "-t", "-h", "127.0.0.1", "-p", PORT, "-U", "kib", "-d", older,
                              "-c", "SELECT PSK_P, PSK_VLASTNI, PSK_TEXT FROM POROST_SKUP WHERE LHC_KOD = 418"],
                             capture_output=True, text=True, timeout=PATIENCE)
        return run.stdout.split()
    screen.wait_until(lambda: status_line(screen, units) == "Hotovo - zkopírováno LHC",
                      "the copy into the colleague's database is not told done")
    if groups() != ["2.5|1.75|"]:
        fail("the stand group copied into the colleague's database holds %s, not its area 2.5 and the site's 1.75 "
             "without a text" % groups())


def selection_copy(program, units, database):
    """"LHC výběry" on the unit 418-0, whose first compartment "Kopíruj do jiného LHC" copies into 500-3, the copy of
    the unit above: its rows clash there with those of the same compartment and go in only under ODD_ID -1. The
    status line must say so with their count, not "Hotovo - Kopírování oddělění proběhlo."; the window closed with
    "NE" keeps nothing of it. Another session holds the storeys while the copy comes to them, and meanwhile
    another planner deletes the compartment's storey: the copy must take the compartment as it stood when it
    began, its stand, group and storey, all three under ODD_ID -1."""
    screen = program.screen
    window, left, top = on_first_compartment(screen, units)
    holder = locked(database, "ETAZ")
    screen.click(left + 79, top + 465)
    into_500_3(screen, "copy the compartment into")
    identity = screen.wait_for_window("^Výběr ODD_ID$", "offering the identities of the compartment in 500-3")
    screen.press_closing(identity, "Return", "the choice of ODD_ID stays",
                         closed=lambda: not screen.windows("^Výběr ODD_ID$"))
    try:
        screen.wait_until(lambda: waiting_for_lock(database), "the copy does not come to the locked storeys")
        holder.stdin.write("DELETE FROM ETAZ WHERE LHC_KOD = 418 AND LHC_KOD_ID = 0 AND ODD = 4;\nCOMMIT;\n"
                           "SELECT 'deleted';\n")
        holder.stdin.flush()
        if holder.stdout.readline().strip() != "deleted":
            fail("psql did not delete the storey of the compartment 4 of 418-0")
    finally:
        holder.kill()
        holder.wait()
    # The status line, below the buttons.
    screen.click(left + 449, top + 494)
    wanted = re.compile(r"^Kopírování oddělění neproběhlo celé: 3 řádků bylo nahráno s ODD_ID=-1 \(viz protokol\)\.$")
    status = []
    if not screen.comes(lambda: status.append(screen.field_text(window).strip()) or wanted.match(status[-1]),
                        PATIENCE):
        fail("the copy whose rows went in under ODD_ID -1 is told as %r" % status[-1])
    screen.ask_to_close(window)
    end = screen.wait_for_window("^Ukončení transakce$", "asking whether to keep the copy")
    screen.press_closing(end, "Escape", "the question whether to keep the copy stays at Escape")
    screen.wait_until(lambda: not screen.windows(r"^Výběry 418-0 "), "the selections stay after they are closed")
    kept = count_rows(database, "POROST WHERE LHC_KOD = 500 AND LHC_KOD_ID = 3 AND ODD_ID = -1")
    if kept != "0":
        fail("the copy taken back by NE left %s stands under ODD_ID -1 in 500-3" % kept)
    # The storey comes back for the steps that follow.
    psql(database, "SET ROLE %s;\nINSERT INTO ETAZ (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ) "
                   "VALUES (418, 0, 4, 1, 'a', '1', '1', '1');" % database)


def copy_unit(program, database, password):
    """Projekt > Centrální databáze LHP, the unit 418-0 chosen in the list "Seznam LHC" and copied by "Kopíruj
    LHC" as 500-3 into the same database. A column of the site's own, which the program does not know, goes over
    as text, and its decimals must reach the server as the server wrote them. Then the server ends the list's
    sessions: the list must tell the lost connection once and log in again at the next look."""
    psql(database, "SET ROLE %s;\n"
                   "ALTER TABLE POROST_SKUP ADD COLUMN PSK_VLASTNI DOUBLE PRECISION;\n"
                   "INSERT INTO POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, PSK_P, PSK_VLASTNI) "
                   "VALUES (418, 0, 4, 1, 'a', '1', '1', 2.5, 1.75);\n"
                   "INSERT INTO ETAZ (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ) "
                   "VALUES (418, 0, 4, 1, 'a', '1', '1', '1');\n"
                   "INSERT INTO DREVINA (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, DR_ZKR) "
                   "VALUES (418, 0, 4, 1, 'a', '1', '1', '1', 'SM');" % database)
    # Another session holds the storeys while the copy comes to them, and meanwhile another planner deletes the
    # unit's species; the copy must take the unit as it stood when it began.
    holder = locked(database, "ETAZ")
    screen = program.screen
    # Centrální databáze LHP is the ninth entry of Projekt.
    screen.choose_from_menu(program.window, 1, 8)
    program.log_in(password, "to the list of units")
    units = screen.wait_for_window("^Seznam LHC$", "of the central database's units")
    left, top, _, _ = screen.geometry(units)
    start_copy(program, units, password, "500", "3", "into the same database")
    try:
        screen.wait_until(lambda: waiting_for_lock(database), "the copy does not come to the locked storeys")
        psql(database, "SET ROLE %s;\nDELETE FROM DREVINA WHERE LHC_KOD = 418;" % database)
    finally:
        holder.kill()
        holder.wait()
    screen.wait_until(lambda: copied_groups(database), "the copy brought no stand group of the unit 418-0 to 500-3")
    if copied_groups(database) != ["2.5|1.75"]:
        fail("the copied stand group holds %s, not its area 2.5 and the site's 1.75" % copied_groups(database))
    screen.wait_until(lambda: status_line(screen, units) == "Hotovo - zkopírováno LHC", "the copy is not told done")
    species = count_rows(database, "DREVINA WHERE LHC_KOD = 500 AND LHC_KOD_ID = 3")
    if species != "1":
        fail("the copy took %s species of the unit, which another planner deleted while it ran, not the one it had"
             % species)
    selection_copy(program, units, database)
    refused_deletion(program, units, database)
    apostrophes(program, units, database)
    older_copy(program, database, password)
    colleague_emptied_stand(program, units, database)
    colleague_midway_move(program, units, database)
    pending_at_loss_and_at_the_end(program, units, database)
    colleague_midway_deletion(program, units, database)
    # The server ends the list's sessions, as its restart or an administrator does. The next look at the units
    # ("Zobraz jen LHC", the second button) is told as a lost connection, and the one after logs in again rather
    # than fail for good until the list is closed.
    psql("postgres", "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%s';" % database)
    screen.click(left + 144, top + 21)
    program.told_text("Chyba", "Spojení se serverem databáze KibCentral je ztraceno.",
                      "the session that the server ended")
    screen.click(left + 144, top + 21)
    program.log_in(password, "to the list of units after the server ended its session")
    screen.wait_until(lambda: server_processes(database), "the list of units does not log in again")
    if screen.windows("^Chyba$"):
        fail("the list of units logged in again is told an error: " + screen.box_text(screen.windows("^Chyba$")[0]))
    screen.ask_to_close(units)
    screen.wait_until(lambda: not screen.windows("^Seznam LHC$"), "the list of units stays after it is closed")
    program.alive("the copy of a unit")


def main():
    if not PORT:
        if os.environ.get("CI") or os.environ.get("KIB_TEST_SERVERS_REQUIRED"):
            fail("the test PostgreSQL server is not running (KIB_TEST_POSTGRES_PORT is not set; ./test.sh starts it)")
        print("skipped: the test PostgreSQL server is not running (./test.sh starts it)")
        sys.exit(SKIPPED)
    entries = import_entries()
    folder = tempfile.mkdtemp(prefix="kib-central-")
    name = "kib_login_" + secrets.token_hex(6)
    password = "Heslo-" + secrets.token_hex(8)
    wrong = "Spatne-" + secrets.token_hex(8)
    psql("postgres", "CREATE ROLE %s LOGIN PASSWORD '%s' IN ROLE kib_password_login;\n"
                     "CREATE DATABASE %s OWNER %s;" % (name, password, name, name))
    schema = open(os.path.join(SOURCE_FOLDER, "runtime/files/Schema/lhp_central.sql"), encoding="utf-8").read()
    psql(name, "SET ROLE %s;\n%s" % (name, schema))
    # A colleague's database whose stand groups hold a column of the site's own before their text.
    psql("postgres", "CREATE DATABASE %s_starsi OWNER %s;" % (name, name))
    psql(name + "_starsi", "SET ROLE %s;\n%s\nALTER TABLE POROST_SKUP DROP COLUMN PSK_TEXT;\n"
                           "ALTER TABLE POROST_SKUP ADD COLUMN PSK_VLASTNI DOUBLE PRECISION;\n"
                           "ALTER TABLE POROST_SKUP ADD COLUMN PSK_TEXT VARCHAR(200);" % (name, schema))
    screen = Screen(folder, *SCREEN, keep=KEEP)
    program = None
    try:
        program_folder = os.path.join(folder, "program")
        copy_program(PROGRAM_FOLDER, SOURCE_FOLDER, program_folder)
        # The data sources: the server, one on a port where no server runs, and one whose server takes the
        # connection and never answers (the system takes it; nothing reads it).
        odbc = os.path.join(folder, "odbc.ini")
        silent = socket.socket()
        silent.bind(("127.0.0.1", 0))
        silent.listen(16)
        set_options(program_folder, DatabaseLoginSeconds=LOGIN_SECONDS, DatabaseQuerySeconds=QUERY_SECONDS)
        # A central database of the shipped tables, without the keys' NOT NULL as a colleague's may be, on a server
        # that keeps a text in a number column as given.
        lax = os.path.join(folder, "lax.s3db")
        with sqlite3.connect(lax) as database:
            database.executescript(schema.replace(" NOT NULL", ""))
            database.executescript("INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ) VALUES (419, 0, 'Lipina');\n"
                                   "INSERT INTO POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR) VALUES "
                                   "(419, 0, 7, 1, 'a', '1'), (419, 0, '9x', 1, 'a', '1'), (419, 0, NULL, 1, 'b', '1');")
        with open(odbc, "w") as file:
            for source, port, target in (("KibCentral", PORT, name), ("KibDown", free_port(), name),
                                         ("KibSilent", silent.getsockname()[1], name),
                                         ("KibOlder", PORT, name + "_starsi")):
                file.write("[%s]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=%s\nDatabase=%s\n\n"
                           % (source, port, target))
            file.write("[KibLax]\nDriver=SQLite3\nDatabase=%s\n\n" % lax)
            file.write("[KibUnresolved]\nDriver=PostgreSQL Unicode\nServername=%s\nPort=%s\nDatabase=%s\n\n"
                       % (UNRESOLVED, PORT, name))
        # The program asks a resolver that never answers; every other server is named by its address.
        resolver, prefix = silent_resolver(folder)
        if not resolver:
            print("the step with a resolver that does not answer is left out: it needs root")
        environment = window_environment(screen, PROGRAM_FOLDER, folder, HOME=folder, ODBCINI=odbc)
        make_sample(SOURCE_FOLDER, program_folder, environment)
        settings = os.path.join(program_folder, "qvk.ini")

        def use_source(source):
            with open(settings, encoding="cp1250", newline="") as file:
                text = re.sub(r"^\[(LHP|KZL)\][^\[]*", "", file.read(), flags=re.M)
            with open(settings, "w", encoding="cp1250", newline="") as file:
                file.write(text.rstrip() + "\r\n\r\n[LHP]\r\nUserName=%s\r\nAlias=%s\r\n\r\n[KZL]\r\nUserName=%s\r\n"
                           "Alias=%s\r\n" % (name, source, name, source))

        projects = os.path.join(program_folder, "Projekty")
        use_source("KibCentral")
        program = Program(screen, folder, program_folder, environment, prefix)
        before = project_files(projects)
        attempts = [("12_CentralDatabase.ryn", "KibCentral", wrong, "a wrong password to the central database"),
                    ("12_CentralDatabase.ryn", "KibDown", password, "the central database whose server is down"),
                    ("13_EnterpriseDatabase.ryn", "KibCentral", wrong, "a wrong password to the enterprise's database")]
        silence = "Server databáze KibSilent neodpověděl do %d s." % LOGIN_SECONDS
        attempts += [("12_CentralDatabase.ryn", "KibSilent", password, "the central database whose server says nothing",
                      silence),
                     ("13_EnterpriseDatabase.ryn", "KibSilent", password,
                      "the enterprise's database whose server says nothing", silence)]
        if resolver:
            attempts.append(("12_CentralDatabase.ryn", "KibUnresolved", password,
                             "the central database whose server name the resolver does not answer for",
                             "Adresu serveru databáze KibUnresolved (%s) se nepodařilo zjistit do %d s."
                             % (UNRESOLVED, LOGIN_SECONDS)))
        if resolver:
            # The resolver answers, but late: the program's own look-up takes most of the login's time, and the
            # driver, given the address found, asks nothing more.
            asked, end_answers = answer_late(resolver, LOGIN_SECONDS * 0.6)
            use_source("KibUnresolved")
            program.start_import(entries["12_CentralDatabase.ryn"])
            program.log_in(password, "to the central database whose server name the resolver answers late")
            program.told("Informace", "that the central database holds no unit, its server's name answered late")
            program.alive("a resolver that answers late")
            end_answers()
            # One look-up asks for the name's IPv4 and IPv6 addresses.
            if len(asked) > 2:
                fail("the login asked the resolver %d questions for the server's name: the name was looked up "
                     "again after the program's own look-up" % len(asked))
        for script, source, typed, what, *error in attempts:
            use_source(source)
            program.start_import(entries[script])
            started = time.monotonic()
            program.refused(typed, what, *error)
            # The resolver's own patience is ten seconds at least.
            if source == "KibUnresolved" and time.monotonic() - started > LOGIN_SECONDS + 5:
                fail("the login to %s took %.0f s" % (what, time.monotonic() - started))
            program.told("Informace", "that the database is not opened after " + what)
            program.alive(what)
            changed = sorted(path for path in set(before) | set(project_files(projects))
                             if before.get(path) != project_files(projects).get(path))
            if changed:
                fail("after %s the project's files changed: %s" % (what, ", ".join(changed)))

        use_source("KibCentral")
        program.start_import(entries["12_CentralDatabase.ryn"])
        program.log_in(password, "with the right password")
        program.told("Informace", "that the central database holds no unit")
        program.alive("the right password")
        if project_files(projects) != before:
            fail("an import that found no unit changed the project's files")

        # A unit whose compartment 5 comes twice, under two ODD_IDs: the plan could hold only one of them. Its
        # felling limits are whole numbers of the server whose difference is none.
        psql(name, "SET ROLE %s;\n"
                   "INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ, ETAT_TO, ETAT_TC) "
                   "VALUES (418, 0, 'Doubrava', 200, -2147483648);\n"
                   "INSERT INTO POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR) VALUES "
                   "(418, 0, 4, 1, 'a', '1'), (418, 0, 5, 1, 'a', '1'), (418, 0, 5, 2, 'b', '1');" % name)
        program.start_import(entries["12_CentralDatabase.ryn"])
        program.log_in(password, "for a unit of one compartment number twice")
        program.take_first_unit(program.screen.first_box("^Seznam LHC$", "of the units to choose from"))
        program.told_text("Informace", "V tabulce LHC nelze od ETAT_TC -2147483648 odečíst ETAT_TO 200.",
                          "the thinning limit that no whole number holds")
        program.told_text("Informace", "Oddělení 5 je ve zdroji vícekrát.", "the compartment that comes twice")
        program.told_text("Informace", "Import plánu nebyl dokončen.", "that the plan is as it was")
        program.alive("the compartment that comes twice")
        changed = sorted(path for path in set(before) | set(project_files(projects))
                         if before.get(path) != project_files(projects).get(path))
        if changed:
            fail("an import of a compartment number twice changed the project's files: " + ", ".join(changed))
        # A table that another session holds locked: the statement that reads it is told once its time is up,
        # and the import ends there, without a further message, with the plan as it was, rather than wait for
        # good.
        holder = locked(name, "POROST")
        try:
            program.start_import(entries["12_CentralDatabase.ryn"])
            program.log_in(password, "while another session locks the stands")
            program.take_first_unit(program.screen.first_box("^Seznam LHC$", "of the units, stands locked"))
            program.told_text("Chyba", "Server databáze KibCentral neodpověděl do %d s." % QUERY_SECONDS,
                              "the statement that the lock held")
        finally:
            holder.kill()
            holder.wait()
        program.alive("a table that another session locks")
        if project_files(projects) != before:
            fail("an import that a lock broke off changed the project's files")
        # The server's process of the import's session stopped (SIGSTOP) while the import waits for it, as a hung
        # server's is: its host still takes what is sent, and the server answers neither the statement nor its
        # cancel. The import is told within the statement's time and a few seconds more, and the plan stays.
        program.start_import(entries["12_CentralDatabase.ryn"])
        program.log_in(password, "before the server's process stops")
        units = program.screen.wait_for_window("^Seznam LHC$", "of the units, before the server's process stops")
        stopped = server_processes(name)
        if not stopped:
            fail("the server has no session of the import's login")
        try:
            for pid in stopped:
                os.kill(pid, signal.SIGSTOP)
            program.take_first_unit(units)
            program.told_text("Chyba", "Server databáze KibCentral neodpověděl do %d s." % QUERY_SECONDS,
                              "the statement that the stopped server held")
        finally:
            for pid in stopped:
                os.kill(pid, signal.SIGCONT)
        program.alive("a server whose process stopped")
        if project_files(projects) != before:
            fail("an import that a stopped server broke off changed the project's files")
        copy_unit(program, name, password)

        # A compartment number that is a text: told, and that compartment left out rather than taken as
        # compartment 0.
        use_source("KibLax")
        program.start_import(entries["12_CentralDatabase.ryn"])
        program.log_in(password, "to a database that keeps a text as a compartment number")
        program.take_first_unit(program.screen.first_box("^Seznam LHC$", "of the units of that database"))
        program.told_text("Informace", "V tabulce POROST je sloupec ODD prázdný.", "the compartment number that is null")
        program.told_text("Informace", "V tabulce POROST má sloupec ODD hodnotu \"9x\", která není celé číslo.",
                          "the compartment number that is a text")
        program.told_text("Informace", "Počet oddělení načtených do plánu projektu: 1",
                          "that the one compartment of a number went in")
        program.alive("the compartment number that is a text")
        program.end()
        # What the program said on its way out goes into its log too.
        program.output.flush()
        use_source("KibCentral")
        pending_at_the_end_request(screen, folder, program_folder, environment, prefix, name, password)
        leaked = places_holding(folder, [password, wrong])
        if leaked:
            fail("a typed password is found in the clear in " + ", ".join(leaked))
    finally:
        if program:
            program.close()
        screen.close()
        shutil.rmtree(folder, ignore_errors=True)
        psql("postgres", "DROP DATABASE IF EXISTS %s;\nDROP DATABASE IF EXISTS %s_starsi;\nDROP ROLE IF EXISTS %s;"
             % (name, name, name))
    print("a wrong password, a server that is down, one that says nothing and a resolver that does not answer are told and leave the plan as it was, the right password "
          "gets in, a compartment number that the unit holds twice stops the import and leaves the plan, a copied "
          "unit keeps the decimals of a column of the site's own and is taken as it stood, also into a colleague's "
          "columns of another order, a refused deletion is not called done, an apostrophe of a designation is doubled, "
          "a statement that a lock holds and one that a stopped server holds are told within their time, a compartment number that is a text or null is told and "
          "left out, and no typed password is kept in the clear")


main()
