#!/usr/bin/env python3
"""The thematic maps and the list of layers as a planner uses them: the sample project in a window of a real X
server, each map that the program ships chosen from the list of maps at the top left of the map window, and the
list of layers "Seznam vrstev" from the task Mapa, where a layer is dragged to the end and unticked.

The screen is judged at each stand group of the saved data file that is drawn without hatching: the colour inside
it must be the one that the map's rules give it, computed here from the group's colour code and the program's
palette `Paleta.opl` (the stand map), from the colour that the map imposes (the outline map), or the paper's white
(the maps of parcels, forest types and districts, whose layers the sample leaves empty). Choosing a map must change
no file of the project's data and ask nothing; choosing it again straight after must draw the same. The map shown
and the layer list's changes must be in the thematic maps that the project keeps (`.ZMP`), read here from their
documented form, and drawn so once the program has started again: a layer moved to the end covers the labels of the
groups, an unticked one is not drawn. Each answer to "Opravdu ukončit aplikaci ?" does what it says: Ne and Storno
keep the program and the project's data as they were, Ano ends it. "Profily map" of the menu of the list of maps
keeps the map with its unticked layer as a profile: the project then asks to be saved, and its data file holds the
profile; declined, the profiles change nothing; used after a restart, the profile unticks the layer again. "Obnovit
mapy" answered Ne keeps the maps so, answered Ano brings back the standard ones and their order. Last, a
project whose stand groups' layer is gone: every map draws without it, the list of layers shows that layer in red,
and the program goes on.

Usage: thematic_maps_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the screen of a failure in FOLDER."""
import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (PATIENCE, SampleProgram, Screen, changed_files, command_line, end_test, fail,  # noqa: E402
                            project_files, red_marks, run_start_script, runs)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
# Room right of the main window for the list of layers, tall enough to show every layer of a map.
SCREEN = (2200, 1000)
LIST_PLACE = (1760, 20, 420, 960)
# The pixels of a square of colour in the list of layers, less its edges.
SQUARE = 100
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
MAPS_FOLDER = os.path.join(SOURCE_FOLDER, "runtime/files/kib/Maps")
WHITE = (255, 255, 255)
# The map's part of the main window: below the menu and the tool bars, above the status line.
MAP_INSET = (46, 98, 4, 38)
# Inside a group, the pixels that far from its border and every STEP-th of them are judged.
MARGIN = 8
STEP = 3
# A pixel of a label's or a border's ink.
DARK = 200
# The symbol of a group drawn in its plain colour, without hatching.
PLAIN = 1
STAND_MAP, OUTLINE_MAP = "Porostní mapa", "Obrysová mapa"
GROUPS = "ARE_DET porostní skupiny"
MAP_MENU = ["Nastavení vrstev", "Vypnout všechny vrstvy", "Zapnout všechny vrstvy", "Obnovit mapy", "Profily map"]
CHANGED, QUIT = "Projekt Ukazka změněn - přejete si ho uložit ?", "Opravdu ukončit aplikaci ?"
USE_PROFILE = "Použít profil mapy %s z " % STAND_MAP
RESTORE = "Nahradit mapy projektu výchozími? Jejich nastavení se ztratí."
SAVE_PROFILE = "Uložit zobrazenou mapu a její vypnuté vrstvy jako nový profil?"


def shipped_maps():
    """The maps that the program ships, in the order of their scripts, with what each map gives its stand groups:
    "palette", a colour that it imposes, or nothing."""
    maps = []
    for name in sorted(os.listdir(MAPS_FOLDER)):
        text = open(os.path.join(MAPS_FOLDER, name), encoding="utf-8-sig").read()
        made = re.search(r'MAPS\.NewMap = "([^"]+)"', text)
        if not made:
            continue
        groups = re.search(r'AddLayer\("[^"]+", "ARE_DET", .*\n((?:layer\..*\n)*)', text)
        look = None
        if groups:
            imposed = re.search(r'layer\.Color = "\$00(\w\w)(\w\w)(\w\w)"\nlayer\.UseColor = "True"', groups.group(1))
            look = tuple(int(imposed.group(i), 16) for i in (3, 2, 1)) if imposed else "palette"
        maps.append((made.group(1), look))
    return maps


def palette(program):
    """The colours of the program's palette by their codes, as red, green and blue."""
    colours = []
    lines = open(os.path.join(program, "Paleta.opl"), encoding="latin-1").read().splitlines()
    for line in lines[lines.index("#") + 1:]:
        parts = line.split()
        if len(parts) >= 3:
            colours.append(tuple(int(part) for part in parts[:3]))
    return colours


def groups_of(data_file):
    """The stand groups of the data file, as their colour codes, symbols and outlines."""
    model = ModelFile(data_file)
    groups = []
    for layer in model.named("ARE_DET"):
        for number in model.elements[layer][2]:
            _, values, children = model.elements[number]
            for child in children:
                if model.elements[child][0] == "TPolyLineAreaElement":
                    groups.append((values.get("Barva", 0), values.get("Znacka", 0), model.outline(child)))
    return groups


def maps_kept(program):
    """The thematic maps that the project keeps: the name of the map shown, and each map's layers in order, as
    their names and whether they are switched off."""
    path = os.path.join(program.projects, "Ukazka.ZMP")
    if not os.path.exists(path):
        fail("the project keeps no thematic maps: there is no " + path)
    model = ModelFile(path)
    collection = next(number for number, (kind, _, _) in model.elements.items() if kind == "TThematicMaps")
    maps = {}
    for number in model.elements[collection][2]:
        kind, values, children = model.elements[number]
        if kind == "TThematicMap":
            maps[values.get("Name")] = [(model.elements[child][1].get("Name"),
                                         bool(model.elements[child][1].get("SwitchedOff")))
                                        for child in children if model.elements[child][0] == "TThematicLayer"]
    return model.elements[collection][1].get("MapName"), maps


def profiles_of(data_file):
    """The map profiles that the data file keeps, as their maps and the names of the layers that they switch off."""
    model = ModelFile(data_file)
    return [(model.elements[number][1].get("MapName"),
             [model.elements[child][1].get("Name") for child in model.elements[number][2]])
            for number, (kind, _, _) in model.elements.items() if kind == "TMapProfile"]


def inside(point, outline):
    x, y = point
    count = False
    for (x1, y1), (x2, y2) in zip(outline, outline[1:] + outline[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            count = not count
    return count


def distance_to(point, outline):
    x, y = point
    best = float("inf")
    for (x1, y1), (x2, y2) in zip(outline, outline[1:] + outline[:1]):
        dx, dy = x2 - x1, y2 - y1
        along = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy or 1)))
        best = min(best, ((x - x1 - along * dx) ** 2 + (y - y1 - along * dy) ** 2) ** 0.5)
    return best


class Maps(SampleProgram):
    """The program with the sample project, its map window's part of the screen, and where the groups stand on it."""

    def __init__(self, screen, folder, name):
        os.makedirs(os.path.join(folder, name))
        super().__init__(screen, os.path.join(folder, name), PROGRAM_FOLDER, SOURCE_FOLDER)
        self.data_file = os.path.join(self.projects, "Ukazka.zrn")
        self.colours = palette(self.program)
        self.places = None

    def start(self):
        super().start()
        left, top, width, height = self.screen.geometry(self.window)
        self.map = (left + MAP_INSET[0], top + MAP_INSET[1], width - MAP_INSET[0] - MAP_INSET[2],
                    height - MAP_INSET[1] - MAP_INSET[3])
        self.combo = (left + 80, top + 37)
        # Between the list and its button, in the frame of both, whose menu the right button opens.
        self.frame = (left + 190, top + 37)

    def files(self):
        return project_files(self.program, "Ukazka")

    def shot(self):
        return self.screen.settled(*self.map, what="the map does not stop changing")

    def locate(self, groups):
        """Where the groups stand on the screen, from where the map is drawn: the map shows them whole, so the
        inked part of the map's window is their extent. Gives, for each group, the screen points inside it."""
        left, top, width, height = self.map
        data = self.shot()
        inked = [(x, y) for y in range(0, height, 2) for x in range(0, width, 2)
                 if tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) != WHITE]
        if not inked:
            fail("the map shows nothing of the sample project")
        low_x, high_x = min(x for x, _ in inked), max(x for x, _ in inked)
        low_y, high_y = min(y for _, y in inked), max(y for _, y in inked)
        xs = [x for _, _, outline in groups for x, _ in outline]
        ys = [y for _, _, outline in groups for _, y in outline]
        scale = ((high_x - low_x) / (max(xs) - min(xs)) + (high_y - low_y) / (max(ys) - min(ys))) / 2
        middle = ((low_x + high_x) / 2, (low_y + high_y) / 2)
        centre = ((max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2)
        self.places = []
        for colour, symbol, outline in groups:
            on_screen = [(middle[0] + (x - centre[0]) * scale, middle[1] - (y - centre[1]) * scale)
                         for x, y in outline]
            xs_, ys_ = [x for x, _ in on_screen], [y for _, y in on_screen]
            points = [(x, y) for y in range(int(min(ys_)), int(max(ys_)) + 1, STEP)
                      for x in range(int(min(xs_)), int(max(xs_)) + 1, STEP)
                      if inside((x, y), on_screen) and distance_to((x, y), on_screen) >= MARGIN]
            if points:
                self.places.append((colour, symbol, points))
        if len(self.places) < len(groups) // 2:
            fail("only %d of %d groups stand on the screen wide enough to be judged" % (len(self.places), len(groups)))

    def look(self, covered=()):
        """What the map shows in each group that no other window covers: its commonest colour, and how many of
        its judged pixels are ink."""
        left, top, width, height = self.map
        data = self.shot()
        seen = []
        for colour, symbol, points in self.places:
            colours, ink = {}, 0
            for x, y in points:
                if any(cx <= left + x < cx + cw and cy <= top + y < cy + ch for cx, cy, cw, ch in covered):
                    break
                pixel = tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3])
                colours[pixel] = colours.get(pixel, 0) + 1
                ink += sum(pixel) < DARK
            else:
                seen.append((colour, symbol, max(colours, key=colours.get), ink))
        return seen

    def judge(self, look, what, covered=(), ink=None):
        """Waits until each plain group shows the colour that `look` gives it ("palette": its own code's, None: the
        paper's) and, with `ink`, until the judged pixels of the groups hold ink (True) or none (False); gives how
        many do."""
        deadline = time.monotonic() + PATIENCE
        while True:
            seen = self.look(covered)
            wrong = [(colour, shown, self.colours[colour] if look == "palette" else look or WHITE)
                     for colour, symbol, shown, _ in seen
                     if symbol == PLAIN and shown != (self.colours[colour] if look == "palette" else look or WHITE)]
            inked = sum(count for _, _, _, count in seen)
            if not wrong and (ink is None or (inked > 0) == ink):
                return inked
            if time.monotonic() > deadline:
                break
            time.sleep(0.2)
        if wrong:
            fail("%s: %d of %d groups show another colour than their own, such as code %d in %s, not %s"
                 % (what, len(wrong), len(seen), *wrong[0]))
        fail("%s: the groups show %s" % (what, "the labels' ink" if inked else "no labels"))

    def choose_map(self, index):
        """The map of that place in the list of maps at the top left, by the pointer and the keys."""
        self.screen.click_until(*self.combo, self.screen.open_menu, "the list of maps does not open")
        # The list takes keys once the program is at rest after opening it.
        self.screen.at_rest()
        self.screen.keys("Home", *["Down"] * index, "Return")
        self.screen.wait_until(lambda: not self.screen.open_menu(), "the list of maps does not close")

    def filled(self, colours):
        """How many pixels of the map are of one of the colours, as an area is filled."""
        data = self.shot()
        return sum(1 for at in range(0, len(data), 3) if tuple(data[at:at + 3]) in colours)

    def map_menu(self, entry):
        """The entry of the menu of the list of maps, opened by the right button."""
        self.screen.click_until(*self.frame, self.screen.open_menu, "the menu of the list of maps does not open",
                                button=3)
        # A menu opened by the pointer has no entry chosen yet: the first Down chooses the first, once the program
        # is at rest after opening it.
        self.screen.at_rest()
        self.screen.keys(*["Down"] * (MAP_MENU.index(entry) + 1), "Return")
        self.screen.wait_until(lambda: not self.screen.open_menu(), "the menu of the list of maps does not close")

    def asked(self, question, key):
        """The question, answered by the key."""
        box = self.question()
        text = self.screen.box_text(box)
        if question not in text:
            fail("the program asks %r, not %r" % (text, question))
        self.answer(box, key)

    def end(self, answers=(), save=None):
        """Soubor, Konec aplikace: a project whose data are changed is asked about and, with `save`, saved; each
        answer given first to whether to end (Ne, Escape for Storno) keeps the program; then Ano ends it."""
        for answer in [*answers, "alt+a"]:
            self.file_command("k")
            if save is not None:
                self.asked(CHANGED, "alt+a" if save else "alt+n")
            self.asked(QUIT, answer)
            if answer != "alt+a":
                self.quiet("%s to ending the program" % answer)
        self.require_ended()


class LayerList:
    """"Seznam vrstev" of the task Mapa, moved right of the main window and made tall enough for all its rows."""

    def __init__(self, kib, map_name):
        self.kib, self.screen = kib, kib.screen
        kib.choose_tool("MAP", "LAYERLIST")
        self.window = self.screen.wait_for_window("^%s$" % re.escape(map_name), "of the list of layers")
        self.screen.xdotool("windowmove", self.window, *map(str, LIST_PLACE[:2]))
        self.screen.xdotool("windowsize", self.window, *map(str, LIST_PLACE[2:]))
        self.screen.wait_until(lambda: self.screen.geometry(self.window) == LIST_PLACE,
                               "the list of layers does not move right of the main window")
        self.first, self.height = self.rows()

    def rows(self):
        """The middle of the first layer's row and the rows' height: the first layer is chosen by Home, and the
        chosen row is a band of the colour of a choice, below that of the map chosen above."""
        left, top, width, height = LIST_PLACE
        self.screen.click(left + width // 3, top + height // 2)
        self.screen.press(self.window, "Home")
        bands = []

        def chosen():
            pixel = self.screen.shot(left, top, width, height)
            rows = [y for y in range(top, top + height)
                    if sum(1 for x in range(left, left + width, 4)
                           if pixel(x, y)[2] > 150 and pixel(x, y)[0] < 100) > width // 8]
            bands[:] = runs(rows, 1)
            return len(bands) == 2 and bands[1][0] > top + height // 5
        self.screen.wait_until(chosen, "the list of layers shows no first layer chosen by Home")
        return (bands[1][0] + bands[1][1]) // 2, bands[1][1] - bands[1][0] + 1

    def drag_to_end(self, row, rows):
        """The layer of that row dragged by the pointer below the last of the rows."""
        x = LIST_PLACE[0] + LIST_PLACE[2] // 3
        start, end = self.first + row * self.height, self.first + rows * self.height + self.height // 2
        self.screen.click(x, start)
        self.screen.drag(x, start, x, end, steps=20)

    def tick(self, *keys):
        """Ticks or unticks the layer that the keys choose, by Space."""
        self.screen.press(self.window, *keys, "space")

    def red(self):
        return red_marks(self.screen, self.window)

    def pixels_of(self, colour):
        data = self.screen.shot_bytes(*LIST_PLACE)
        return sum(1 for at in range(0, len(data), 3) if tuple(data[at:at + 3]) == colour)


def main():
    folder = tempfile.mkdtemp(prefix="kib-maps-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    programs = []
    try:
        maps = shipped_maps()
        kib = Maps(screen, folder, "maps")
        programs.append(kib)
        groups = groups_of(kib.data_file)
        before = kib.files()
        kib.start()
        kib.locate(groups)
        kib.judge("palette", "the stand map as the project opens")
        for index, (name, look) in enumerate(maps):
            for run in ("", " again"):
                kib.choose_map(index)
                kib.quiet("choosing the map " + name + run)
                kib.judge(look, "the map %s chosen%s" % (name, run))
        if changed_files(kib.files(), before):
            fail("choosing the maps changed the files %s" % changed_files(kib.files(), before))
        kib.choose_map(1)
        kib.judge(maps[1][1], "the outline map chosen last")
        # The list of layers shows the colour that the map gives the groups, a square of it at their layer, once
        # the layer is not the one chosen, whose square takes the colour of a choice.
        listed = LayerList(kib, OUTLINE_MAP)
        kib.screen.press(listed.window, "End")
        kib.screen.wait_until(lambda: listed.pixels_of(maps[1][1]) >= SQUARE,
                              "the list of layers of the outline map shows no square of the colour of its groups")
        kib.end(["alt+n"])
        if changed_files(kib.files(), before):
            fail("ending the program changed the files %s" % changed_files(kib.files(), before))
        shown, kept = maps_kept(kib)
        if shown != maps[1][0] or list(kept) != [name for name, _ in maps]:
            fail("the project keeps the maps %s with %r shown" % (list(kept), shown))
        kib.start()
        kib.judge(maps[1][1], "the outline map, shown again once the program starts again")

        # The list of layers: the groups' layer dragged to the end covers the labels, unticked it is not drawn.
        kib.choose_map(0)
        shown, kept = maps_kept(kib)
        layers = kept[STAND_MAP]
        row = [name for name, _ in layers].index(GROUPS)
        listed = LayerList(kib, STAND_MAP)
        covered = [LIST_PLACE]
        kib.judge("palette", "the stand map with its list of layers", covered, ink=True)
        if listed.red():
            fail("the list of layers of the sample's stand map shows a layer in red, as if its data were missing")
        listed.drag_to_end(row, len(layers))
        kib.judge("palette", "the groups' layer dragged to the end of the list, over the labels", covered, ink=False)
        listed.tick("End")
        kib.judge(None, "the groups' layer unticked", covered, ink=True)
        kib.end(["alt+n", "Escape"])
        if changed_files(kib.files(), before):
            fail("the list of layers changed the files %s" % changed_files(kib.files(), before))
        shown, kept = maps_kept(kib)
        wanted = [layer for layer in layers if layer[0] != GROUPS] + [(GROUPS, True)]
        if shown != STAND_MAP or kept[STAND_MAP] != wanted:
            fail("the project keeps the stand map with %s, shown %r, not %s" % (kept[STAND_MAP], shown, wanted))

        # Started again, the stand map is drawn without its groups, and kept so as a profile; ticked, they are
        # drawn over the labels, and the profile is neither used nor another saved.
        kib.start()
        kib.judge(None, "the stand map started again, its groups unticked")
        kib.map_menu("Profily map")
        kib.asked(SAVE_PROFILE, "alt+a")
        kib.quiet("saving the profile")
        listed = LayerList(kib, STAND_MAP)
        listed.tick("End")
        kib.judge("palette", "the groups ticked again after a restart, over the labels", covered, ink=False)
        kib.map_menu("Profily map")
        kib.asked(USE_PROFILE, "alt+n")
        kib.asked(SAVE_PROFILE, "alt+n")
        kib.quiet("declining the profiles")
        kib.judge("palette", "the profile declined", covered, ink=False)
        saved = kib.files()
        kib.end(save=True)
        written = changed_files(kib.files(), saved)
        if "Ukazka.zrn" not in written or not set(written) <= {"Ukazka.ZPR", "Ukazka.zrn"}:
            fail("the project with a new profile saved the files %s" % changed_files(kib.files(), saved))
        if profiles_of(kib.data_file) != [(STAND_MAP, [GROUPS])]:
            fail("the data file keeps the profiles %s" % profiles_of(kib.data_file))
        if maps_kept(kib)[1][STAND_MAP] != wanted[:-1] + [(GROUPS, False)]:
            fail("the project keeps the stand map with %s once its groups are ticked again" % maps_kept(kib)[1])

        # The profile used after a restart switches the groups off again, as the project keeps it.
        saved = kib.files()
        kib.start()
        kib.judge("palette", "the stand map started again with its groups")
        kib.map_menu("Profily map")
        kib.asked(USE_PROFILE, "alt+a")
        kib.judge(None, "the profile used, which switches the groups off", ink=True)

        # "Obnovit mapy" answered Ne keeps the maps as the planner set them; Ano brings back the standard ones.
        kib.map_menu("Obnovit mapy")
        kib.asked(RESTORE, "alt+n")
        kib.quiet("Ne to restoring the maps")
        kib.judge(None, "the maps not restored")
        kib.map_menu("Obnovit mapy")
        kib.asked(RESTORE, "alt+a")
        kib.judge("palette", "the maps restored, the groups under their labels", ink=True)
        kib.end()
        if changed_files(kib.files(), saved) or maps_kept(kib)[1][STAND_MAP] != layers:
            fail("the profile used and the maps restored changed the files %s and leave the stand map with %s"
                 % (changed_files(kib.files(), saved), maps_kept(kib)[1][STAND_MAP]))

        # A project without its layer of stand groups: each map draws without it, and the list shows it in red.
        bare = Maps(screen, folder, "without-groups")
        programs.append(bare)
        run = run_start_script(bare.program, os.path.join(DATA, "without_groups.ryn"), SOURCE_FOLDER,
                               bare.environment)
        if run.returncode != 0 or groups_of(bare.data_file):
            fail("the layer of stand groups was not taken out of the project: %s" % run.stderr)
        before = bare.files()
        # The colours in which the maps fill the sample's groups.
        fills = {kib.colours[colour] for colour, _, _ in groups} | {look for _, look in maps if isinstance(look, tuple)}
        fills.discard(WHITE)
        bare.start()
        for index, (name, _) in enumerate(maps):
            bare.choose_map(index)
            bare.quiet("choosing the map %s without stand groups" % name)
            if bare.filled(fills):
                fail("the map %s without stand groups fills %d pixels as groups" % (name, bare.filled(fills)))
        bare.choose_map(0)
        listed = LayerList(bare, STAND_MAP)
        kib.screen.wait_until(lambda: listed.red() > 0, "the list of layers does not show the missing layer in red")
        listed.tick("Home", *["Down"] * row)
        bare.quiet("unticking the layer without data")
        bare.end()
        if changed_files(bare.files(), before):
            fail("the project without stand groups has changed files %s" % changed_files(bare.files(), before))
    finally:
        for each in programs:
            each.stop()
        end_test(screen, folder)
    print("each map drew the groups in the colours of its rules, the same when chosen again, and changed no file; "
          "the map chosen, the layers moved and unticked, and a profile were kept and drawn so after a restart; the "
          "maps drew a project without stand groups without them")


main()
