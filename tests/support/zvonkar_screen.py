"""Texts on Zvonkar's screen, which the program draws itself: read from the screen's pixels with its own screen
font, whose 8 x 8 pictures its source holds."""
import os
import re

GLYPHS = "symboleditor/host/screen_font_glyphs.inc"


def screen_font(source_folder):
    """The 8 x 8 pictures of Zvonkar's screen font by the characters they show: the lower half and the
    Kamenický upper half, in which the program's own texts are."""
    text = open(os.path.join(source_folder, GLYPHS), encoding="utf-8").read()
    lower, rest = text.split("kKamenickyHalf[]")
    upper = rest.split("kLatin2Half[]")[0]
    pictures = {}
    for half in (lower, upper):
        for entry in re.finditer(r'\{0x([0-9A-F]{2}), \{((?:"[.#]{8}",? ?){8})\}\}, // (.*)', half):
            name = entry.group(3).strip("\n")
            character = chr(int(name[2:], 16)) if name.startswith("U+") else name
            if len(character) == 1 and character != "\0":
                pictures.setdefault(character, re.findall(r'"([.#]{8})"', entry.group(2)))
    return pictures


def shows(font, data, wide, text):
    """Whether the text stands somewhere in the pixels (three bytes each, `wide` to a row) in one colour, each
    character in the screen font. A character that the font lacks raises a ValueError."""
    missing = [character for character in text if character not in font]
    if missing:
        raise ValueError("the screen font has no %r" % missing)
    rows = ["".join(font[character][row] for character in text).encode() for row in range(8)]
    red, green, blue = data[0::3], data[1::3], data[2::3]
    for colour in set(zip(red, green, blue)):
        inked = None
        for channel, value in zip((red, green, blue), colour):
            ones = int.from_bytes(channel.translate(bytes(int(i == value) for i in range(256))), "big")
            inked = ones if inked is None else inked & ones
        marks = inked.to_bytes(len(red), "big").translate(bytes.maketrans(b"\0\1", b".#"))
        at = marks.find(rows[0])
        while at >= 0:
            if at % wide + len(rows[0]) <= wide and all(
                    marks[at + row * wide:at + row * wide + len(rows[0])] == rows[row] for row in range(1, 8)):
                return True
            at = marks.find(rows[0], at + 1)
    return False
