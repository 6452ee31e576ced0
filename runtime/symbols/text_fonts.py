"""The ten text fonts, made from the Hershey fonts (see Hershey.txt) with accents of our own."""

import unicodedata

from stroke_font import Glyph, encode

CAPITAL_HEIGHT = 21
SMALL_LETTER_HEIGHT = 14
HERSHEY_BASELINE = 9

# Our name: the Hershey font, and how far its upright strokes lean.
FONTS = {
    "Bold": ("futuram", 0),
    "Euro": ("rowmand", 0),
    "Goth": ("gothiceng", 0),
    "Lcom": ("timesr", 0),
    "Litt": ("futural", 0),
    "Sans": ("futuram", 0),
    "Scri": ("scripts", 0.4),
    "Simp": ("rowmans", 0),
    "Trip": ("timesrb", 0),
    "Tscr": ("timesib", 0.3),
}

# The file extension names the code page; these are its characters from code 128 on.
UPPER_HALF = bytes(range(128, 256))
CODE_PAGES = {
    "CHR": UPPER_HALF.decode("cp437"),
    "LVF": UPPER_HALF.decode("cp852"),
    "KVF": "ČüéďäĎŤčěĚĹÍľĺÄÁÉžŽôöÓůÚýÖÜŠĽÝŘťáíóúňŇŮÔšřŕŔ¼§«»" + UPPER_HALF[48:].decode("cp437"),
}

CARON = "\u030c"
RING = [(-1, 0), (-2, 1), (-2, 3), (-1, 4), (1, 4), (2, 3), (2, 1), (1, 0), (-1, 0)]

# Strokes around the middle of the accent's foot.
ACCENTS = {
    "\u0300": [[(1, 0), (-2, 4)]],  # grave
    "\u0301": [[(-1, 0), (2, 4)]],  # acute
    "\u0302": [[(-4, 0), (0, 4), (4, 0)]],  # circumflex
    "\u0306": [[(-4, 4), (-2, 1), (2, 1), (4, 4)]],  # breve
    "\u0307": [[(0, 0), (0, 2)]],  # dot
    "\u0308": [[(-3, 0), (-3, 2)], [(3, 0), (3, 2)]],  # diaeresis
    "\u030a": [RING],
    "\u030b": [[(-3, 0), (0, 4)], [(1, 0), (4, 4)]],  # double acute
    CARON: [[(-4, 4), (0, 0), (4, 4)]],
}

# On these tall letters the caron is written as an apostrophe: how much wider it makes them.
APOSTROPHE_LETTERS = {"d": 3, "t": 1, "l": 3, "L": 0}

OWN_GLYPHS = {
    "°": Glyph(10, [[(x + 5, y + 17) for x, y in RING]]),
    "²": Glyph(11, [[(2, 20), (4, 22), (7, 22), (9, 20), (9, 18), (2, 12), (9, 12)]]),
    "×": Glyph(18, [[(4, 4), (14, 14)], [(4, 14), (14, 4)]]),
}


def read_hershey(path):
    """The glyphs of the printable ASCII characters; a line holds coordinates as letters counted from R."""
    glyphs = {}
    for code, line in enumerate(path.read_text(encoding="ascii").splitlines()[:95], start=32):
        left, right = (ord(letter) - ord("R") for letter in line[8:10])
        strokes = [
            [(ord(x) - ord("R") - left, HERSHEY_BASELINE - (ord(y) - ord("R"))) for x, y in zip(run[::2], run[1::2])]
            for run in line[10:].split(" R")
        ]
        glyphs[chr(code)] = Glyph(right - left, [stroke for stroke in strokes if stroke])
    return glyphs


def with_apostrophe(letter, glyph):
    shoulder = max(x for stroke in glyph.strokes for x, y in stroke if y >= 17)
    apostrophe = [(shoulder + 4, 23), (shoulder + 4, 20), (shoulder + 3, 17)]
    return Glyph(glyph.width + APOSTROPHE_LETTERS[letter], glyph.strokes + [apostrophe])


def with_accent(letter, glyph, accent, lean):
    strokes = glyph.strokes
    if letter == "i":
        strokes = [stroke for stroke in strokes if min(y for _, y in stroke) <= SMALL_LETTER_HEIGHT]
    points = [point for stroke in strokes for point in stroke]
    foot = max(y for _, y in points) + 3
    upright = [x - lean * y for x, y in points]
    middle = (min(upright) + max(upright)) / 2
    mark = [[(middle + x + lean * (foot + y), foot + y) for x, y in stroke] for stroke in ACCENTS[accent]]
    return Glyph(glyph.width, strokes + mark)


def glyph_of(character, plain, lean):
    """None for what is neither a letter nor one of our own signs."""
    if character in OWN_GLYPHS:
        return OWN_GLYPHS[character]
    letter, *accents = unicodedata.normalize("NFD", character)
    if letter not in plain:
        return None
    if accents == [CARON] and letter in APOSTROPHE_LETTERS:
        return with_apostrophe(letter, plain[letter])
    if accents and accents[0] in ACCENTS:
        return with_accent(letter, plain[letter], accents[0], lean)
    return plain[letter]


def font_files(hershey_folder):
    """Yields the name and the content of each font in each code page."""
    for name, (source, lean) in FONTS.items():
        plain = read_hershey(hershey_folder / f"{source}.jhf")
        for extension, upper_half in CODE_PAGES.items():
            glyphs = {ord(character): glyph for character, glyph in plain.items()}
            for code, character in enumerate(upper_half, start=128):
                if glyph := glyph_of(character, plain, lean):
                    glyphs[code] = glyph
            yield f"{name}.{extension}", encode(name, CAPITAL_HEIGHT, glyphs, extension)
