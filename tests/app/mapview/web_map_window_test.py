#!/usr/bin/env python3
"""Web map layers added as a planner adds them: the sample project in a window of a real X server, the task Rastry
from the menu Úlohy and its tool WMS/WMTS, a service's address typed into the dialog, its layers asked for by
"Načíst vrstvy", and OK. The test serves the maps itself, on 127.0.0.1 on ports of its own: one service answers
with a picture of one colour, the others fail, each in its own way: with an error document (a ServiceException),
with bytes that are no picture, with tiles in no S-JTSK set (a WMTS), with nothing (no server on the port), by
sending each request back to itself, and slowly (past the program's time-out).

The good layer must show its colour in the map, and go on showing it. Zoomed out and in by the wheel, the map
is drawn again without asking the WMTS services for their capabilities again. Each failing service must be told to the
planner: a warning in the dialog when its layers are asked for, and the line "Webová mapa … chybí: …" in the
protocol once its layer is drawn. While the slow service keeps the map waiting, the window must keep answering:
a menu opens. The layers added are the project's: it must then be marked changed, as a close that asks whether to
save it sees it. The project is then saved from the menu Soubor, and its data file must hold the eleven layers and
everything else as before. A WMS whose capabilities are cut off partway offers the layer read before the cut, and
its warning says that they are damaged; its pictures, JPEGs cut off too, are told as cut. So does a WMTS whose
capabilities are damaged after its layer's set, whose layer is then drawn; the JPEG tiles that it finds kept
offline cut short are asked for again and kept whole. The warning about the service that answers with a
ServiceException gives its own words. A WMTS that fails midway through a drawing, its first tile not coming while
the second does, must have the second drawn and kept, and be told once past its time-out.

The WMTS whose tiles are kept offline has a login and a key in its address: no path of the offline folder may
hold either. Opened again over a store at its limit of 1 MB, whose oldest tiles are those of its map, the project
must keep the one tile that the store lacks by dropping other tiles: its service, which refuses all tiles but that
one, is asked for no other, and every tile is shown. The oldest tile of the other layer is held by a drawing of
another program on the same store, and must stay.

A script's HTTP_POST with a key in a header of its own, run by a start script, goes to a server that redirects it
to another one: the other server must get nothing of the key, and the script must be told the redirect. A sketch of
the field application whose tile descriptions Notepad saved as "Unicode" and as "UTF-8", read by a start script,
must be ready with no error.

Usage: web_map_window_test.py PROGRAM_FOLDER SOURCE_FOLDER [--keep FOLDER]
--keep keeps the saved protocol and the screen of a failure in FOLDER."""
import fcntl
import http.server
import os
import re
import select
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from model_file import ModelFile  # noqa: E402
from program_window import (PATIENCE, Screen, at_failure, closed_port, command_line, copy_program, fail,  # noqa: E402
                            make_sample, menu_places, png, run_from_menu, run_start_script, save_protocol,
                            set_options, window_environment)

PROGRAM_FOLDER, SOURCE_FOLDER, KEEP = command_line()
SCREEN = (1800, 1000)
# Colours that nothing of the sample map has: of the WMS's picture, and of the WMTS's tiles.
SERVED = (255, 0, 255)
TILED = (0, 255, 255)
TILE = 256
# The program's time-out for one answer, as the test sets it, and how long the slow service takes.
TIME_OUT = 6
SLOW = TIME_OUT + 6

CAPABILITIES = b"""<?xml version="1.0" encoding="UTF-8"?>
<WMT_MS_Capabilities version="1.1.1"><Service><Name>OGC:WMS</Name><Title>KIB test</Title></Service>
<Capability><Layer><Title>KIB test</Title><SRS>EPSG:5514</SRS>
<Layer queryable="0"><Name>plan</Name><Title>Under the plan</Title></Layer></Layer></Capability>
</WMT_MS_Capabilities>"""
EXCEPTION = b"""<?xml version="1.0" encoding="UTF-8"?>
<ServiceExceptionReport version="1.1.1"><ServiceException code="LayerNotDefined">no layer plan</ServiceException>
</ServiceExceptionReport>"""
TILE_EXCEPTION = b"""<?xml version="1.0" encoding="UTF-8"?>
<ExceptionReport xmlns="http://www.opengis.net/ows/1.1" version="1.1.0">
<Exception exceptionCode="TileOutOfRange"><ExceptionText>no such tile</ExceptionText></Exception></ExceptionReport>"""
GARBAGE = bytes((i * 37 + 11) % 256 for i in range(3000))
# Capabilities cut off in the middle of their second layer's name, as a connection that a proxy ends early leaves
# them: the first layer is whole.
CUT_CAPABILITIES = CAPABILITIES.replace(b"</Layer></Layer>", b"</Layer>\n<Layer queryable=\"0\"><Name>dalsi</Name></Layer></Layer>")
CUT_CAPABILITIES = CUT_CAPABILITIES[:CUT_CAPABILITIES.index(b"<Name>dalsi") + 8]


def tile_capabilities(box, crs="urn:ogc:def:crs:EPSG::5514", cut=False):
    """A WMTS of one layer "plan" with one level in the coordinate system `crs` (S-JTSK unless given), whose tiles
    of 256 pixels start at the upper left corner of the box, four of them across it, and cover it. Cut, they end in
    the middle of a second layer after the set, as a connection that a proxy ends early leaves them."""
    min_x, min_y, max_x, max_y = box
    size = (max_x - min_x) / 4
    rows = int((max_y - min_y) / size) + 2
    return ("""<?xml version="1.0" encoding="UTF-8"?>
<Capabilities xmlns="http://www.opengis.net/wmts/1.0" xmlns:ows="http://www.opengis.net/ows/1.1" version="1.0.0">
<ows:ServiceIdentification><ows:Title>KIB test WMTS</ows:Title></ows:ServiceIdentification>
<Contents><Layer><ows:Title>Under the plan</ows:Title><ows:Identifier>plan</ows:Identifier>
<TileMatrixSetLink><TileMatrixSet>sjtsk</TileMatrixSet></TileMatrixSetLink></Layer>
<TileMatrixSet><ows:Identifier>sjtsk</ows:Identifier><ows:SupportedCRS>%s</ows:SupportedCRS>
<TileMatrix><ows:Identifier>0</ows:Identifier><ScaleDenominator>%r</ScaleDenominator>
<TopLeftCorner>%r %r</TopLeftCorner><TileWidth>%d</TileWidth><TileHeight>%d</TileHeight>
<MatrixWidth>5</MatrixWidth><MatrixHeight>%d</MatrixHeight></TileMatrix></TileMatrixSet>%s</Contents>
</Capabilities>""" % (crs, size / (TILE * 0.00028), min_x, max_y, TILE, TILE, rows,
                      "\n<Layer><ows:Title>Dalsi</ows:Title><ows:Identifier>dal" if cut else "")).encode()


class Service:
    """A web map service of one behaviour on a port of its own: "good", "cut" (its capabilities and its pictures, JPEGs,
    are cut off partway: `picture` gives the picture whole), "error", "garbage", "looping" (each request sent back to itself) or "slow" as a WMS,
    "tiles", "refused tiles", "mercator tiles" (whose one set is not in S-JTSK) or "cut tiles" (whose capabilities end
    in a second layer, after the first one's set) as a WMTS, whose level covers the box of the first map that the good WMS drew. It
    keeps the requests it got, and counts those it is still answering."""

    def __init__(self, behaviour, good=None, picture=None, port=0):
        self.behaviour = behaviour
        self.good = good
        self.picture = picture
        # A WMTS whose first tile does not come, as a service that fails midway through a drawing.
        self.first_tile_held = False
        # A WMTS that answers so many tiles, then refuses all others (None: it answers all).
        self.tiles_before_refusing = None
        self.requests = []
        self.answering = 0
        service = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                service.requests.append(self.path)
                service.answering += 1
                try:
                    service.answer(self)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the program gave up waiting, as it should for the slow service
                finally:
                    service.answering -= 1

            def log_message(self, *_):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.port = self.server.server_address[1]
        self.server.daemon_threads = True
        self.url = "http://127.0.0.1:%d/wms" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def answer(self, handler):
        query = handler.path.lower()
        if self.behaviour == "slow" and not self.holds(handler, SLOW):
            return
        if "request=getcapabilities" in query and self.behaviour in ("good", "cut"):
            return self.send(handler, "application/vnd.ogc.wms_xml",
                             CAPABILITIES if self.behaviour == "good" else CUT_CAPABILITIES)
        if "tiles" in self.behaviour:
            if "request=getcapabilities" in query:
                box = re.search(r"bbox=([-\d.]+),([-\d.]+),([-\d.]+),([-\d.]+)", self.good.get_maps()[0].lower())
                crs = "EPSG:3857" if self.behaviour == "mercator tiles" else "urn:ogc:def:crs:EPSG::5514"
                return self.send(handler, "application/xml", tile_capabilities([float(v) for v in box.groups()], crs,
                                                                               self.behaviour == "cut tiles"))
            if self.tiles_before_refusing is not None:
                self.tiles_before_refusing -= 1
            if self.behaviour == "refused tiles" or (self.tiles_before_refusing or 0) < 0:
                return self.send(handler, "application/xml", TILE_EXCEPTION, 400)
            if self.first_tile_held and query.endswith("&tilerow=0&tilecol=0"):
                self.holds(handler, SLOW)
                return
            return self.send(handler, "image/png", png(TILE, TILE, lambda x, y: TILED))
        if self.behaviour == "looping":
            handler.send_response(302)
            handler.send_header("Location", handler.path)
            handler.send_header("Content-Length", "0")
            return handler.end_headers()
        if self.behaviour == "garbage":
            return self.send(handler, "image/png", GARBAGE)
        if self.behaviour == "cut":
            return self.send(handler, "image/jpeg", self.picture[:len(self.picture) * 3 // 4])
        if self.behaviour == "good":
            size = dict(re.findall(r"[?&](width|height)=(\d+)", query))
            width, height = int(size.get("width", 1)), int(size.get("height", 1))
            return self.send(handler, "image/png", png(width, height, lambda x, y: SERVED))
        return self.send(handler, "application/vnd.ogc.se_xml", EXCEPTION)

    @staticmethod
    def holds(handler, seconds):
        """Keeps the request waiting for the seconds; False when the program gives it up before."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            readable, _, _ = select.select([handler.connection], [], [], 0.1)
            if readable and not handler.connection.recv(1, socket.MSG_PEEK):
                return False
        return True

    @staticmethod
    def send(handler, kind, body, status=200):
        handler.send_response(status)
        handler.send_header("Content-Type", kind)
        handler.send_header("Content-Length", str(len(body)))
        handler.end_headers()
        handler.wfile.write(body)

    def get_maps(self):
        return [path for path in self.requests if "request=getmap" in path.lower()]

    def close(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None


def jpeg(folder, width, height):
    """A JPEG of many colours, made by gdal_translate: most of it is its coded picture, past its head."""
    source, target = os.path.join(folder, "picture.png"), os.path.join(folder, "picture.jpg")
    with open(source, "wb") as picture:
        picture.write(png(width, height, lambda x, y: (x * 7 % 256, y * 13 % 256, x * y % 256)))
    subprocess.run(["gdal_translate", "-q", "-of", "JPEG", source, target], check=True)
    with open(target, "rb") as picture:
        return picture.read()


def ask_for_layers(screen, main_window, places, name, address, wmts, service=None, jpeg_format=False):
    """The task Rastry's tool WMS/WMTS, at its places in the menus, and the service's address typed into its dialog,
    its format JPEG if asked, then "Načíst vrstvy"; a service that offers its layer is waited for until its answer is
    read. Gives the dialog."""
    screen.choose_from_menu(main_window, 2, places[0])
    screen.choose_from_menu(main_window, 3, places[1])
    dialog = screen.wait_for_window("^Webová mapa$", "of the web map dialog for " + name)
    screen.press(dialog, "alt+a")
    screen.xdotool("type", "--delay", "5", address)
    if wmts:
        # The version's list, by the first letter of its entry WMTS.
        screen.press(dialog, "alt+v", "W")
    if jpeg_format:
        screen.press(dialog, "alt+f", "J")
    asked = len(service.requests) if service else 0
    screen.press(dialog, "alt+n")
    if service:
        screen.wait_until(lambda: len(service.requests) > asked and not service.answering,
                          "the dialog does not ask the service of %s for its layers" % name)
        # Its one layer becomes the dialog's choice once the answer is read, and the dialog takes keys again: the
        # saved project tells whether it did.
        screen.at_rest()
    return dialog


def warned(screen, warning, name):
    """The warning about the service of that name confirmed by its default button."""
    screen.press_closing(warning, "Return", "the warning about %s stays" % name,
                         closed=lambda: not screen.windows("^Upozornění$"))


def name_layer(screen, dialog, name):
    """The layer's name typed into the web map dialog, and OK."""
    screen.press(dialog, "alt+z", "ctrl+a")
    screen.xdotool("type", "--delay", "5", name)
    screen.press_closing(dialog, "alt+o", "the web map dialog stays open",
                         closed=lambda: not screen.windows("^Webová mapa$"))


def map_shown(screen, window):
    """How many pixels of the map show the served colour, and how many the dark borders and texts of the stand
    map: a map still waiting for a web map shows what is drawn so far, the web maps under the stands."""
    left, top, width, height = screen.geometry(window)
    # The map lies below the tool bars, right of the task's tools and above the status bar.
    data = screen.shot_bytes(left + 50, top + 140, width - 50, height - 180)
    served = tiled = dark = 0
    for at in range(0, len(data), 3):
        colour = tuple(data[at:at + 3])
        served += colour == SERVED
        tiled += colour == TILED
        dark += sum(colour) < 150
    return served, tiled, dark


def map_drawn_over(screen, window):
    """The served pictures show where the stand map leaves room for them, and the stand map lies over them."""
    served, tiled, dark = map_shown(screen, window)
    return served + tiled > 1000 and dark > 1000


def capabilities_asked(service):
    return sum("request=getcapabilities" in path.lower() for path in service.requests)


def capabilities_kept(screen, window, drawn, tiled):
    """The map zoomed out and in again by the mouse wheel, each view drawn whole (the WMS `drawn` asked for its
    pictures again): the WMTS services `tiled`, whose capabilities were read when their layers were first drawn,
    are not asked for them again, also the one whose capabilities give its layer nothing to draw."""
    left, top, width, height = screen.geometry(window)
    region = (left + 50, top + 140, width - 50, height - 180)
    asked = [capabilities_asked(service) for service in tiled]
    for button in (5, 4):
        maps = len(drawn.get_maps())
        before = screen.settled(*region, what="the map before the wheel turns")
        screen.point(left + width // 2, top + height // 2)
        screen.xdotool("click", str(button))
        screen.wait_until(lambda: len(drawn.get_maps()) > maps and not drawn.answering,
                          "the map is not drawn again as the wheel turns")
        screen.wait_until(lambda: screen.shot_bytes(*region) != before, "the map does not change as the wheel turns")
    now = [capabilities_asked(service) for service in tiled]
    if now != asked:
        fail("drawing the map again asks the WMTS services for their capabilities again: %s requests, not %s"
             % (now, asked))


def tree_besides(model, left_out):
    """The file's elements in the order of its tree, depth first, without the elements of the classes left out."""
    children = {child for _, _, kids in model.elements.values() for child in kids}
    order = []

    def visit(number):
        if number not in model.elements or model.elements[number][0] in left_out:
            return
        order.append(number)
        for child in model.elements[number][2]:
            visit(child)
    for root in sorted(set(model.elements) - children):
        visit(root)
    return order


def changes_besides(before, after, left_out):
    """What differs between the two files, apart from elements of the classes left out: the first difference, or
    None. A reference is an element's number, which the new elements shift: a value that is a number matches when
    it names the same element in the tree."""
    old, new = tree_besides(before, left_out), tree_besides(after, left_out)
    if len(old) != len(new):
        return "the file holds %d other elements, not %d" % (len(new), len(old))
    same_element = dict(zip(old, new))
    for place, (a, b) in enumerate(zip(old, new)):
        (class_a, values_a, kids_a), (class_b, values_b, kids_b) = before.elements[a], after.elements[b]
        kept = [same_element.get(kid) for kid in kids_a if kid in same_element]
        if class_a != class_b or kept != [kid for kid in kids_b if kid in same_element.values()]:
            return "element %d of the tree, a %s, is now a %s or has other children" % (place, class_a, class_b)
        for key in set(values_a) | set(values_b):
            value_a, value_b = values_a.get(key), values_b.get(key)
            if value_a != value_b and not (isinstance(value_a, int) and same_element.get(value_a) == value_b):
                return "%s %s of the tree has %s %r, not %r" % (class_a, values_a.get("Name", place), key,
                                                                 value_b, value_a)
    return None


def offline_tiles_keep_no_secret(folder):
    """The tiles of the WMTS drawn, kept under a folder "wmsoffline": no path there holds the login or the key of
    the service's address."""
    paths = []
    for root, directories, files in os.walk(folder):
        if "wmsoffline" in root.split(os.sep):
            paths += [os.path.join(root, name)[len(folder):] for name in directories + files]
    tiles = [path for path in paths if path.endswith(".png") and os.sep + "dlazdice" + os.sep in path]
    if not tiles:
        fail("the tiles of the WMTS are not kept offline; the folder holds: %s" % paths)
    secret = [path for path in paths if "heslo" in path or "tajne" in path or "jan_" in path]
    if secret:
        fail("the offline tiles are kept in paths that hold the login or the key of the address: %s" % secret[:3])


def keep_cut_tiles(folder, layer, address, picture):
    """Cut JPEGs kept offline for every tile of the WMTS layer at the address, as an earlier version kept the tiles
    that came cut: in the folder "wmsoffline" where the first WMTS keeps its tiles. Gives their paths."""
    stores = [root for root, _, _ in os.walk(folder) if os.path.basename(root) == "wmsoffline"]
    if not stores:
        fail("no folder wmsoffline keeps the tiles of the WMTS")
    tiles = os.path.join(stores[0], layer, re.sub(r"[^A-Za-z0-9._-]", "_", address), "plan")
    os.makedirs(tiles, exist_ok=True)
    paths = []
    for column in range(5):
        for row in range(12):
            paths.append(os.path.join(tiles, "0-%d-%d.jpg" % (column, row)))
            with open(paths[-1], "wb") as file:
                file.write(picture[:len(picture) * 3 // 4])
    return paths


def whole_map(screen, window, drawn, slow):
    """The whole map shown again by Ctrl+F5: gives how many of its pixels show the WMTS's colour."""
    maps, waited = len(drawn.get_maps()), len(slow.get_maps())
    screen.press(window, "ctrl+F5")
    # The slow WMS keeps the drawing waiting until the program gives it up.
    screen.wait_until(lambda: len(drawn.get_maps()) > maps and len(slow.get_maps()) > waited and
                      not slow.answering, "Ctrl+F5 does not draw the map again", patience=3 * SLOW)
    left, top, width, height = screen.geometry(window)
    screen.settled(left + 50, top + 140, width - 50, height - 180, what="the map drawn again")
    return map_shown(screen, window)[1]


def stored_tile(folder, name, tile):
    """The path where the store keeps the tile, as "0-0-1.png", of the layer `name`; None when it holds none."""
    found = [os.path.join(root, tile) for root, _, files in os.walk(folder)
             if tile in files and os.sep + "wmsoffline" + os.sep + name + os.sep in root + os.sep]
    if len(found) > 1:
        fail("the store holds the tile %s of %s %d times, not once" % (tile, name, len(found)))
    return found[0] if found else None


def arrived_tiles_drawn_midway(screen, window, folder, drawn, slow, tiled, name):
    """The WMTS `tiled` of the layer `name` failing midway through a drawing by Ctrl+F5: its first tile does not
    come, while the second, asked for with it, comes at once; the store holds neither, and all the others. The
    second must be drawn and kept, and the protocol must tell the layer missing once, past the time-out. Gives how
    many lines the protocol holds then."""
    first, second = stored_tile(folder, name, "0-0-0.png"), stored_tile(folder, name, "0-0-1.png")
    if not first or not second:
        fail("the store does not hold the first two tiles of %s" % name)
    os.remove(first)
    os.remove(second)
    tiled.first_tile_held = True
    asked = len(tiled.requests)
    whole_map(screen, window, drawn, slow)
    screen.wait_until(lambda: not tiled.answering and any(path.lower().endswith("&tilerow=0&tilecol=0")
                                                          for path in tiled.requests[asked:]),
                      "the drawing does not ask for the first tile of %s, or waits for it on" % name,
                      patience=3 * SLOW)
    screen.wait_until(lambda: os.path.exists(second),
                      "the second tile of %s, which came while the first did not, is not drawn and kept" % name)
    if os.path.exists(first):
        fail("the first tile of %s, which did not come, is kept" % name)
    tiled.first_tile_held = False
    lines = open(save_protocol(screen, os.path.join(folder, "protokol-midway.txt")),
                 encoding="cp1250").read().splitlines()
    missing = [line for line in lines if line.startswith("Webová mapa %s chybí: " % name)]
    if len(missing) != 1 or "%d s" % TIME_OUT not in missing[0]:
        fail("failing midway, the protocol tells the layer %s missing not once past its time-out: %s" % (name, missing))
    return len(lines)


def stored_tiles_drawn_offline(screen, window, folder, drawn, slow, tiled, names, told_before=0):
    """The whole map shown by Ctrl+F5, then the WMTS services `tiled` gone, and the first tile of the map gone from
    the store of each of their layers `names`: the whole map shown again must draw every other tile that the store
    holds, and the protocol must tell each layer missing once past its first `told_before` lines. Gives the path
    of the protocol saved then."""
    before = whole_map(screen, window, drawn, slow)
    for service in tiled:
        service.close()
    for name in names:
        # The tiles of a layer whose format is JPEG are kept as .jpg.
        first = [os.path.join(root, file) for root, _, files in os.walk(folder) for file in files
                 if file in ("0-0-0.png", "0-0-0.jpg") and os.sep + "wmsoffline" + os.sep + name + os.sep in root + os.sep]
        if len(first) != 1:
            fail("the store holds the first tile of %s %d times, not once" % (name, len(first)))
        os.remove(first[0])
    for _ in range(2):
        now = whole_map(screen, window, drawn, slow)
        if now < before // 2:
            fail("offline, the map shows %d pixels of the tiles that the store holds for %s, not most of the %d "
                 "shown before" % (now, " and ".join(names), before))
    protocol = save_protocol(screen, os.path.join(folder, "protokol-offline.txt"))
    lines = open(protocol, encoding="cp1250").read().splitlines()[told_before:]
    for name in names:
        missing = [line for line in lines if line.startswith("Webová mapa %s chybí: " % name)]
        if len(missing) != 1:
            fail("offline, the protocol tells the layer %s missing %d times, not once: %s" % (name, len(missing),
                                                                                          missing))
    return protocol


def blocks(path):
    """What the file takes in the tile store, as its limit counts it: 4 KB blocks, at least one."""
    return max(1, -(-os.path.getsize(path) // 4096))


def store_at_its_limit(folder, program_folder, tiles):
    """A tile store of 1 MB, full to the block: the tiles of the WMTS layer "dlazdice" kept from two days ago (every
    other one under another letter case), but for the first tile of the map, which an earlier step removed, and tiles
    of another layer from yesterday, the oldest of them held as another program's drawing holds a tile that it has yet
    to draw (a shared lock of its open file). The layer's service, `tiles`, sends the first tile that it is asked for
    and refuses all others. Gives the folder of the store, the tiles of the layer and the held tile's open file."""
    stores = [root for root, _, _ in os.walk(folder) if os.path.basename(root) == "wmsoffline"]
    if len(stores) != 1:
        fail("the tiles are kept in %d folders wmsoffline, not one" % len(stores))
    store = stores[0]
    for name in os.listdir(store):
        if name != "dlazdice":
            shutil.rmtree(os.path.join(store, name))
    kept = [os.path.join(root, file) for root, _, files in os.walk(os.path.join(store, "dlazdice")) for file in files]
    # Every other tile under another letter case, as a store copied from a disk blind to case holds it.
    for number, path in enumerate(sorted(kept)):
        if number % 2:
            os.rename(path, path[:-4] + path[-4:].upper())
    kept = [os.path.join(root, file) for root, _, files in os.walk(os.path.join(store, "dlazdice")) for file in files]
    now = time.time()
    for path in kept:
        os.utime(path, (now - 2 * 86400, now - 2 * 86400))
    others = os.path.join(store, "jina")
    os.makedirs(others)
    for number in range(256 - sum(blocks(path) for path in kept)):
        path = os.path.join(others, "%d.png" % number)
        with open(path, "wb") as file:
            file.write(b"x")
        os.utime(path, (now - 86400 + number, now - 86400 + number))
    set_options(program_folder, WebMapTileCacheMB=1)
    tiles.tiles_before_refusing = 1
    held = open(os.path.join(others, "0.png"), "rb")
    # struct flock: the kind, whence, start and length (the whole file), and a process id that must be 0.
    fcntl.fcntl(held, fcntl.F_OFD_SETLK, struct.pack("hhxxxxqqixxxx", fcntl.F_RDLCK, os.SEEK_SET, 0, 0, 0))
    return store, kept, held


def tiles_kept_at_the_limit(screen, store, kept, held, drawn, slow, tiles, drawn_before, slow_before):
    """The project opened again over the store at its limit: keeping the tile that the store lacks must make room
    among the other layer's tiles, but for the one that another program holds, so that the map asks for no other tile
    and shows all that the store held, and the store keeps to its limit."""
    # The lock that the killed program left is taken back, and said.
    box = screen.first_box("^Informace$", "telling that the lock of the killed program is taken back")
    told = screen.box_text(box)
    if "Obnova zamčení zapomenutého projektu" not in told:
        fail("opened again after the program was killed, the project tells %r" % told)
    screen.press_closing(box, "Return", "the box about the lock stays")
    window = screen.wait_for_window(r" - Ukazka$", "of the sample project opened again")
    screen.wait_until(lambda: any("request=gettile" in path.lower() for path in tiles.requests) and not tiles.answering
                      and len(slow.get_maps()) > slow_before and not slow.answering
                      and len(drawn.get_maps()) > drawn_before,
                      "the project opened again does not draw its web maps (%d tile requests, %d of the slow "
                      "service, %d of the good one)" % (len(tiles.requests), len(slow.get_maps()) - slow_before,
                                                        len(drawn.get_maps()) - drawn_before), patience=3 * SLOW)
    left, top, width, height = screen.geometry(window)
    screen.settled(left + 50, top + 140, width - 50, height - 180, what="the map of the project opened again")
    asked = [path for path in tiles.requests if "request=gettile" in path.lower()]
    if len(asked) != 1:
        fail("at the store's limit, the map asks for %d tiles of dlazdice, not only the one that the store lacks: "
             "keeping it dropped the tiles that the drawing had yet to draw: %s" % (len(asked), asked[:4]))
    lost = [path for path in kept if not os.path.exists(path)]
    if lost:
        fail("at the store's limit, keeping a tile dropped %d tiles of the drawing: %s" % (len(lost), lost[:3]))
    if map_shown(screen, window)[1] < 1000:
        fail("at the store's limit, the map does not show the tiles that the store holds")
    if not os.path.exists(held.name):
        fail("at the store's limit, keeping a tile removed %s, which a drawing of another program holds" % held.name)
    total = sum(blocks(os.path.join(root, file)) for root, _, files in os.walk(store) for file in files)
    if total > 256:
        fail("the store takes %d blocks of 4 KB, past its limit of 256" % total)


def post_redirected(program_folder, environment, folder):
    """A script's HTTP_POST with a key in a header of its own, to a server that redirects it (307) to another:
    the other server must get nothing of the key, and the script is told the redirect."""
    reached = []

    class Recorder(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            reached.append(str(self.headers) + self.rfile.read(int(self.headers.get("Content-Length", "0"))).decode())
            self.send_response(200)
            self.send_header("Content-Length", "2")
            self.end_headers()
            self.wfile.write(b"ok")

        def log_message(self, *_):
            pass

    elsewhere = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Recorder)
    target = "http://127.0.0.1:%d/x" % elsewhere.server_address[1]

    class Redirector(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            self.rfile.read(int(self.headers.get("Content-Length", "0")))
            self.send_response(307)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def log_message(self, *_):
            pass

    redirecting = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Redirector)
    for server in (elsewhere, redirecting):
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        script = os.path.join(folder, "PostWithAKey.ryn")
        with open(script, "w", encoding="utf-8-sig") as file:
            # Two slashes begin a comment of the script language, so the address is put together.
            file.write("CREATEELEMENT(StringListElement, L)\nL.ValuesString = 'a,b'\nh: STRING = 'X-Key=tajny-klic'\n"
                       "L.HTTP_POST(Cat('http:/', '/127.0.0.1:%d/post'), 'text/plain', '', h)\nClose()\n"
                       % redirecting.server_address[1])
        done = run_start_script(program_folder, script, SOURCE_FOLDER, environment)
        if any("tajny-klic" in request for request in reached):
            fail("a script's post took its key header to the server that a redirect named: %r" % reached)
        if "přesměrovává jinam: " + target not in done.stderr:
            fail("a script's post redirected to another server is not told (status %d): %s"
                 % (done.returncode, done.stderr[-2000:]))
    finally:
        for server in (elsewhere, redirecting):
            server.shutdown()
            server.server_close()


def sketch_read(program_folder, environment, folder):
    """A sketch of the field application whose tile descriptions Notepad saved as "Unicode" and as "UTF-8" (with
    the byte-order mark), read by a start script: both layers must be ready, with no error."""
    sketch = os.path.join(folder, "nacrt")
    for layer, encoding in (("b", "utf-16"), ("p", "utf-8-sig")):
        os.makedirs(os.path.join(sketch, layer))
        with open(os.path.join(sketch, layer, "tiles.txt"), "wb") as file:
            file.write("# náčrt\r\nPrefix=t_\r\nMatrix=z;0;0;100;100;0;0;1;1\r\n".encode(encoding))
    script = os.path.join(folder, "ReadSketch.ryn")
    with open(script, "w", encoding="utf-8-sig") as file:
        file.write("CREATEELEMENT(TDoodleMap, S)\nS.MapDirectory = '%s'\nS.ReadDefinition = 'True'\n"
                   "InformUser(Cat('SKETCH=', S.Error, '/', S.IsReady))\nClose()\n" % sketch)
    done = run_start_script(program_folder, script, SOURCE_FOLDER, environment)
    if "SKETCH=0/True" not in done.stderr:
        fail("a sketch whose tile descriptions are in UTF-16 and UTF-8 is not read (status %d): %s"
             % (done.returncode, done.stderr[-2000:]))


def main():
    task_index, tool_index = menu_places(SOURCE_FOLDER, "RASTERS", "WEBMAP")
    folder = tempfile.mkdtemp(prefix="kib-webmap-")
    screen = Screen(folder, *SCREEN, keep=KEEP)
    services = {behaviour: Service(behaviour) for behaviour in ("good", "error", "garbage", "looping", "slow")}
    services["cut"] = Service("cut", picture=jpeg(folder, 256, 256))
    for behaviour in ("tiles", "refused tiles", "mercator tiles", "cut tiles"):
        services[behaviour] = Service(behaviour, services["good"])
    # The layers in the order the planner adds them: the name in the project, its service (none on a port where
    # nothing listens), and whether it is a WMTS. The good WMS comes first: the WMTS take their box from it.
    layers = [("dobra", "good", False), ("dlazdice", "tiles", True), ("dlazdice-mercator", "mercator tiles", True),
              ("chyba", "error", False), ("smeti", "garbage", False), ("zavreno", None, False),
              ("dlazdice-chyba", "refused tiles", True), ("smycka", "looping", False), ("poskozena", "cut", False),
              ("dlazdice-poskozene", "cut tiles", True), ("pomalu", "slow", False)]
    nowhere = "http://%s/wms" % closed_port()
    address = {name: services[service].url if service else nowhere for name, service, _ in layers}
    # The failing service's address carries a login and a key, which no message and no protocol line may show.
    address["chyba"] = address["chyba"].replace("http://", "http://jan:heslo@") + "?key=tajne"
    # So does the WMTS whose tiles are kept offline, where no folder may name them.
    address["dlazdice"] = address["dlazdice"].replace("http://", "http://jan:heslo@") + "?key=tajne"
    program = None
    try:
        program_folder = os.path.join(folder, "program")
        copy_program(PROGRAM_FOLDER, SOURCE_FOLDER, program_folder)
        set_options(program_folder, WebMapRequestSeconds=TIME_OUT)
        environment = window_environment(screen, PROGRAM_FOLDER, folder)
        make_sample(SOURCE_FOLDER, program_folder, environment)
        data_file = os.path.join(program_folder, "Projekty/Ukazka.zrn")
        before = ModelFile(data_file)
        saved = os.stat(data_file).st_mtime_ns

        log = os.path.join(folder, "program.log")
        with open(log, "w") as output:
            program = subprocess.Popen([os.path.join(program_folder, "KIB"),
                                        os.path.join(program_folder, "Projekty/Ukazka.ZPR")],
                                       env=environment, cwd=folder, stdout=output, stderr=output)
        at_failure(lambda: print("The program said:\n" + open(log, errors="replace").read()[-3000:]))
        main_window = screen.wait_for_window(r" - Ukazka$", "of the sample project")
        screen.progress_ended()
        if sum(map_shown(screen, main_window)[:2]):
            fail("the map shows a served colour before any web map is added")

        drawing = ("good", "tiles", "cut tiles")
        for name, behaviour, wmts in layers:
            service = services.get(behaviour)
            if behaviour == "cut tiles":
                # Its tiles are JPEGs, which an earlier version kept offline cut as they came: they are to be
                # fetched again, not drawn grey below the cut.
                cut_tiles = keep_cut_tiles(folder, name, address[name], services["cut"].picture)
            dialog = ask_for_layers(screen, main_window, (task_index, tool_index), name, address[name], wmts,
                                    service if behaviour in drawing + ("refused tiles", "mercator tiles") else None,
                                    jpeg_format=behaviour == "cut tiles")
            if behaviour in ("cut", "cut tiles"):
                # The layer read before the damage is offered, and the warning says that others may be missing.
                warning = screen.first_box("^Upozornění$", "telling that the capabilities of %s are damaged" % name)
                told = screen.box_text(warning)
                if "je poškozená nebo useknutá" not in told or "načtena 1 vrstva" not in told:
                    fail("the warning about the damaged capabilities of %s does not tell them: %r" % (name, told))
                warned(screen, warning, name)
            elif behaviour not in drawing + ("refused tiles", "mercator tiles"):
                warning = screen.first_box("^Upozornění$", "telling that the service of %s offers no layers" % name)
                told = screen.box_text(warning)
                if "heslo" in told or "tajne" in told:
                    fail("the warning about %s shows the login or the key of its address: %r" % (name, told))
                if behaviour == "error" and "odmítla dotaz: no layer plan" not in told:
                    fail("the warning about %s does not tell the service's own words: %r" % (name, told))
                warned(screen, warning, name)
                screen.press(dialog, "alt+t", "ctrl+a")
                screen.xdotool("type", "--delay", "5", "plan")
            maps = len(services["slow"].get_maps())
            name_layer(screen, dialog, name)
            if name == "pomalu":
                screen.wait_until(lambda: len(services["slow"].get_maps()) > maps and services["slow"].answering,
                                  "the map does not ask the slow service")
                # The map waits for the slow service: a menu still opens and closes.
                screen.xdotool("windowfocus", "--sync", main_window)
                screen.keys("alt+n")
                screen.wait_until(screen.open_menu, "no menu opens while the map waits for the slow service",
                                  patience=TIME_OUT)
                screen.keys("Escape")
                screen.wait_until(lambda: not screen.open_menu(), "the menu does not close")
                if not services["slow"].answering:
                    fail("the program gave the slow service up before the menu opened")
            if name == "dlazdice":
                screen.wait_until(lambda: map_shown(screen, main_window)[1] > 1000,
                                  "the map does not show the tiles of the WMTS")
            if behaviour == "cut tiles":
                screen.wait_until(lambda: any("request=gettile" in path.lower() for path in service.requests),
                                  "the cut tiles that %s keeps offline are drawn from there, not asked for again" % name)
                screen.wait_until(lambda: not service.answering, "the service of %s goes on answering" % name)
                # The tiles are written once the program has taken the last answer: it is then at rest.
                screen.at_rest()
                whole = sum(open(path, "rb").read().startswith(b"\x89PNG") for path in cut_tiles if os.path.exists(path))
                if not whole:
                    fail("the tiles that %s keeps offline cut are not kept again whole" % name)
            screen.wait_until(lambda: map_drawn_over(screen, main_window),
                              "the map does not show the good services' pictures under the stands after %s was added"
                              % name)
            if program.poll() is not None:
                fail("the program ended with status %d after %s was added" % (program.returncode, name))

        if not services["good"].get_maps():
            fail("the good service was never asked for a map")
        offline_tiles_keep_no_secret(folder)
        # The slow layer is told once the program has given its service up; a drawing that a later one broke off
        # asks again.
        screen.wait_until(lambda: not services["slow"].answering, "the program does not give the slow service up",
                          patience=3 * SLOW)
        capabilities_kept(screen, main_window, services["good"], (services["tiles"], services["mercator tiles"]))
        protocol = save_protocol(screen, os.path.join(folder, "protokol.txt"))
        if KEEP:
            os.makedirs(KEEP, exist_ok=True)
            shutil.copy(protocol, os.path.join(KEEP, "protokol.txt"))
        lines = open(protocol, encoding="cp1250").read().splitlines()
        secret = [line for line in lines if "heslo" in line or "tajne" in line]
        if secret:
            fail("the protocol shows the login or the key of an address: %s" % secret)
        for name, behaviour, _ in layers:
            missing = [line for line in lines if line.startswith("Webová mapa %s chybí: " % name)]
            if behaviour in drawing and missing:
                fail("the protocol tells the good layer %s as missing: %s" % (name, missing[0]))
            if behaviour == "cut" and not any("useknutý" in line for line in missing):
                fail("the protocol does not tell the cut pictures of %s: %s" % (name, missing))
            if behaviour not in drawing and not missing:
                fail("the protocol does not tell that the layer %s is missing; it holds:\n%s" % (name, "\n".join(lines)))
        slow_lines = [line for line in lines if line.startswith("Webová mapa pomalu chybí: ")]
        if not any("%d s" % TIME_OUT in line for line in slow_lines):
            fail("the slow layer is not told as past its time-out: " + slow_lines[0])

        script = os.path.join(folder, "changed.ryn")
        with open(script, "w", encoding="utf-8-sig") as file:
            file.write('InformUser(Cat("CHANGED ", MainTool.ProjectChanged))\n')
        run_from_menu(screen, main_window, script)
        marked = screen.boxes("whether the project is changed")
        if marked != ["CHANGED True"]:
            fail("the project with the web maps added is not marked changed: %s" % marked)
        # Soubor and its entry Uložit Projekt by their keys.
        screen.xdotool("windowfocus", "--sync", main_window)
        screen.keys("alt+s", "u")
        screen.wait_until(lambda: os.stat(data_file).st_mtime_ns != saved, "the project is not saved", patience=3 * PATIENCE)
        model = ModelFile(data_file)
        stored = {values.get("Name"): (values.get("URL"), values.get("Layer"), values.get("WMTS", False))
                  for class_name, values, _ in model.elements.values() if class_name == "Tgis_WMSLayer"}
        wanted = {name: (address[name], "plan", wmts) for name, _, wmts in layers}
        if stored != wanted:
            fail("the saved project holds the web map layers %s, not %s" % (stored, wanted))
        changed = changes_besides(before, model, {"Tgis_WMSLayer"})
        if changed:
            fail("saving the project with its web maps changed the rest of it: " + changed)
        # A service that fails midway: what came of it meanwhile is drawn.
        told = arrived_tiles_drawn_midway(screen, main_window, folder, services["good"], services["slow"],
                                          services["tiles"], "dlazdice")
        # The field without a connection: the tiles kept offline are all drawn, also after one that is not there.
        stored_tiles_drawn_offline(screen, main_window, folder, services["good"], services["slow"],
                                   (services["tiles"], services["cut tiles"]), ("dlazdice", "dlazdice-poskozene"), told)
        post_redirected(program_folder, environment, folder)
        sketch_read(program_folder, environment, folder)
        # The tile store at its limit, the project opened again, its WMTS service again at its address.
        program.kill()
        program.wait()
        again = services["tiles again"] = Service("tiles", services["good"], port=services["tiles"].port)
        store, kept, held = store_at_its_limit(folder, program_folder, again)
        drawn_before, slow_before = len(services["good"].get_maps()), len(services["slow"].get_maps())
        with open(os.path.join(folder, "program-limit.log"), "w") as output:
            program = subprocess.Popen([os.path.join(program_folder, "KIB"),
                                        os.path.join(program_folder, "Projekty/Ukazka.ZPR")],
                                       env=environment, cwd=folder, stdout=output, stderr=output)
        tiles_kept_at_the_limit(screen, store, kept, held, services["good"], services["slow"], again, drawn_before,
                                slow_before)
        held.close()
    finally:
        if program:
            program.kill()
            program.wait()
        for service in services.values():
            service.close()
        screen.close()
        shutil.rmtree(folder, ignore_errors=True)
    print("the good web map is shown, each failing service is told and leaves the window live, and the project "
          "saves its eleven web map layers with everything else as it was; a script's post keeps its key from the server that "
          "a redirect names")


if __name__ == "__main__":
    main()
