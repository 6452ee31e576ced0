"""Symbol fonts, drawn in *.glyphs files. Such a file holds these lines, with numbers from -64 to 63:

    height H                  the size that Fonty.txt gives in millimetres
    glyph CODE WIDTH NAME     starts a glyph
    line X Y X Y ...          a stroke
    arc X Y RADIUS FROM TO    degrees, anticlockwise when TO is the greater
    circle X Y RADIUS
    disc X Y RADIUS           a circle filled with smaller ones
"""

import math
import struct

from stroke_font import Glyph, encode
from text_fonts import CODE_PAGES


def arc(x, y, radius, start, end):
    steps = max(2, round(abs(end - start) / (22.5 if radius > 8 else 45)))
    angles = (math.radians(start + (end - start) * step / steps) for step in range(steps + 1))
    return [(x + radius * math.cos(angle), y + radius * math.sin(angle)) for angle in angles]


SHAPES = {
    "line": lambda *numbers: [list(zip(numbers[::2], numbers[1::2]))],
    "arc": lambda *numbers: [arc(*numbers)],
    "circle": lambda x, y, radius: [arc(x, y, radius, 0, 360)],
    "disc": lambda x, y, radius: [arc(x, y, ring, 0, 360) for ring in range(radius, 0, -2)],
}


def read_glyphs(source):
    """The height and the glyphs by code, each with its name."""
    height, glyphs, names = 0, {}, {}
    for line in source.read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith(";"):
            continue
        word, *arguments = line.split()
        if word == "height":
            height = int(arguments[0])
        elif word == "glyph":
            glyph = glyphs[int(arguments[0])] = Glyph(int(arguments[1]), [])
            names[int(arguments[0])] = " ".join(arguments[2:])
        else:
            glyph.strokes += SHAPES[word](*map(int, arguments))
    return height, glyphs, names


def font_file(source):
    height, glyphs, _ = read_glyphs(source)
    return encode(source.stem, height, glyphs)


def kamenicky(text):
    upper = {character: 128 + index for index, character in enumerate(CODE_PAGES["KVF"])}
    return bytes(ord(character) if ord(character) < 128 else upper[character] for character in text)


def symbol_set_files(source, millimetres):
    """The same symbols as a set of the symbol editor: the set in Kamenický, whose names need its letters, and
    its descriptions, 28 bytes each, in the editor's order: by name, the empty ones last, then by code. Each
    symbol is `millimetres` high, with its reference point at the origin."""
    height, glyphs, names = read_glyphs(source)
    body = encode(source.stem, height, glyphs, "KVF", symbol_set=True)
    codes = range(min(glyphs), max(glyphs) + 1)
    named = sorted((kamenicky(names.get(code, ""))[:20], code) for code in codes)
    order = [entry for entry in named if entry[0]] + [entry for entry in named if not entry[0]]
    records = b"".join(
        struct.pack("<B21pfbb", code, name, millimetres, 0, 0) for name, code in order)
    return body, records
