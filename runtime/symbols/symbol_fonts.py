"""Symbol fonts, drawn in *.glyphs files. Such a file holds these lines, with numbers from -64 to 63:

    height H                  the size that Fonty.txt gives in millimetres
    glyph CODE WIDTH NAME     starts a glyph
    line X Y X Y ...          a stroke
    arc X Y RADIUS FROM TO    degrees, anticlockwise when TO is the greater
    circle X Y RADIUS
    disc X Y RADIUS           a circle filled with smaller ones
"""

import math

from stroke_font import Glyph, encode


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


def font_file(source):
    height, glyphs = 0, {}
    for line in source.read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith(";"):
            continue
        word, *arguments = line.split()
        if word == "height":
            height = int(arguments[0])
        elif word == "glyph":
            glyph = glyphs[int(arguments[0])] = Glyph(int(arguments[1]), [])
        else:
            glyph.strokes += SHAPES[word](*map(int, arguments))
    return encode(source.stem, height, glyphs)
