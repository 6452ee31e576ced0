"""The stroked-font file: a header of 128 bytes, a directory of characters, and their strokes."""

import struct
from dataclasses import dataclass

HEADER_SIZE = 128
SIGNATURE = b"PK\x08\x08"


@dataclass
class Glyph:
    """Strokes are lists of points; the origin lies on the baseline and y grows upwards."""

    width: int
    strokes: list


def _command(x, y, draw):
    x, y = round(x), round(y)
    if not (-64 <= x <= 63 and -64 <= y <= 63):
        raise ValueError(f"the point ({x}, {y}) lies outside -64..63")
    return bytes((0x80 | x & 0x7F, (0x80 if draw else 0) | y & 0x7F))


def _commands(glyph):
    """The last move leaves the pen where the next character starts."""
    strokes = b"".join(_command(x, y, i > 0) for stroke in glyph.strokes for i, (x, y) in enumerate(stroke))
    return strokes + _command(glyph.width, 0, False) + b"\0\0"


# The header's kind byte tells the symbol editor the code page of a font: 0 for 437, 1 Kamenický, 2 for 852.
CODE_PAGE_INFO = {"CHR": 0, "KVF": 1, "LVF": 2}
CODE_PAGE_NAME = {"CHR": "437", "KVF": "895 (Kamenicky)", "LVF": "852"}


def encode(name, height, glyphs, code_page="CHR", symbol_set=False):
    """The file of a font whose capitals are `height` high; `glyphs` maps character codes to glyphs. A symbol
    set has the set bit in its kind byte, and its descriptions in a file of its own."""
    first = min(glyphs)
    row = [glyphs.get(code, Glyph(0, [])) for code in range(first, max(glyphs) + 1)]

    offsets, strokes = b"", b""
    for glyph in row:
        offsets += struct.pack("<H", len(strokes))
        strokes += _commands(glyph)

    directory = offsets + bytes(glyph.width for glyph in row)
    head = struct.pack("<cHBBHBB7x", b"+", len(row), 0, first, 16 + len(directory), 0, height)
    # Two lines of text, which the symbol editor shows and edits, then the kind at offset 125.
    kind = "symbol set" if symbol_set else "stroked font"
    text = f"KIB {kind} {name}\r\ncode page {CODE_PAGE_NAME[code_page]}\r\n".encode("ascii")
    info = CODE_PAGE_INFO[code_page] | (0x80 if symbol_set else 0)
    header = (SIGNATURE + text).ljust(HEADER_SIZE - 3, b"\0") + bytes((info, 0, 0))
    return header + head + directory + strokes
