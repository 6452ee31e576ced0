"""Rasters added to the sample project's map, and where they lie on a picture of it: the forest's own place there
gives where their map coordinates lie. The rasters of the tests are magenta above and cyan below."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import SampleProgram, bounds, fail  # noqa: E402

MAGENTA, CYAN, WHITE = (255, 0, 255), (0, 255, 255), (255, 255, 255)
# How far a shown edge may lie from where the forest's place puts it: the forest's border line is drawn across
# its edge, and either may round to the next pixel.
NEAR = 4
# The map's part of the main window: inside its frame, below the tool bars, above the status line.
MAP_INSET = (45, 100, 5, 40)


def forest_extent(data_file):
    """The stand groups' layer's rectangle in the map's coordinates: lowest x and y, highest x and y."""
    model = ModelFile(data_file)
    values = model.elements[model.named("ARE_DET")[0]][1]
    return values["MinX"], values["MinY"], values["MinX"] + values["Width"], values["MinY"] + values["Height"]


def placed(image, box, forest, raster):
    """What is wrong with the raster's two halves in the box of an image of the map, or None: the forest's
    place there gives where the map's coordinates of the raster's halves lie."""
    drawn = bounds(image, box, lambda colour: colour not in (WHITE, MAGENTA, CYAN))
    if not drawn:
        return "no forest is drawn"
    low_x, low_y, high_x, high_y = forest
    scale_x = (drawn[2] - drawn[0]) / (high_x - low_x)
    scale_y = (drawn[3] - drawn[1]) / (high_y - low_y)

    def at(x, y):
        return drawn[0] + (x - low_x) * scale_x, drawn[1] + (high_y - y) * scale_y
    west, south, east, north = raster
    middle = (south + north) / 2
    for colour, name, (top, bottom) in ((MAGENTA, "magenta", (north, middle)), (CYAN, "cyan", (middle, south))):
        shown = bounds(image, box, lambda pixel: pixel == colour)
        expected = (*at(west, top), *at(east, bottom))
        if not shown:
            return "the raster's %s half is not shown; it belongs at %s" % (name, [round(v) for v in expected])
        if any(abs(a - b) > NEAR for a, b in zip(shown, expected)):
            return "the raster's %s half is shown at %s, not at %s" % (name, list(shown),
                                                                      [round(v) for v in expected])
    return None


class MapProgram(SampleProgram):
    """The program on the sample project, with the map's box on the screen and the entries of the task Rastry."""

    def start(self, before=()):
        super().start(before=before)
        left, top, width, height = self.screen.geometry(self.window)
        self.map = (left + MAP_INSET[0], top + MAP_INSET[1], width - MAP_INSET[0] - MAP_INSET[2],
                    height - MAP_INSET[1] - MAP_INSET[3])

    def settled_map(self):
        return self.screen.settled(*self.map, what="the map does not stop changing")

    def zoom_out(self):
        super().zoom_out(self.map)

    def shown(self):
        """The map's pixels once its drawing has ended, as a function of screen points."""
        data = self.settled_map()
        left, top, width, _ = self.map
        return lambda x, y: tuple(data[((y - top) * width + x - left) * 3:((y - top) * width + x - left) * 3 + 3])

    def add(self, entry, title, path):
        self.choose_tool("RASTERS", entry)
        self.screen.choose_file(title, path)

    def refused(self, entry, title, path, what, reason="", but_not=()):
        """The file refused by the entry, told once with its name and the reason, and with none of the reasons
        that do not apply."""
        self.add(entry, title, path)
        told = self.told(what)
        if len(told) != 1 or os.path.basename(path) not in told[0] or reason not in told[0]:
            fail("%s tells %r, not once with the file's name%s" % (what, told, " and %r" % reason if reason else ""))
        wrong = [other for other in but_not if other in told[0]]
        if wrong:
            fail("%s tells %r, also with the reasons %r that do not apply" % (what, told[0], wrong))
