"""Writes the fonts, the symbol library and the palette into the program folder.

Usage: make_library.py <folder of the Hershey fonts> <program folder>
"""

import sys
from pathlib import Path

import hatches
import symbol_fonts
import text_fonts

SOURCES = Path(__file__).parent


def write_text(path, text):
    """The sources are UTF-8; the program reads Windows-1250."""
    path.write_text(text, encoding="cp1250", newline="\r\n")


def main(hershey, program):
    library = program / "Znacky"
    library.mkdir(parents=True, exist_ok=True)

    for name, content in text_fonts.font_files(hershey):
        (program / name).write_bytes(content)
    for source in SOURCES.glob("*.glyphs"):
        (library / f"{source.stem}.CHR").write_bytes(symbol_fonts.font_file(source))
    # The point symbols are the map's font 1, and a set that the symbol editor opens and changes.
    body, descriptions = symbol_fonts.symbol_set_files(SOURCES / "Body.glyphs", 3.0)
    (library / "Body.ZVF").write_bytes(body)
    (library / "Body.ZPS").write_bytes(descriptions)

    write_text(library / "Srafy.txt", hatches.hatch_file())
    for folder, names in ((library, ("Fonty.txt", "Linie.txt", "Styly.txt")), (program, ("Paleta.opl", "Hershey.txt"))):
        for name in names:
            write_text(folder / name, (SOURCES / name).read_text(encoding="utf-8"))


if __name__ == "__main__":
    main(Path(sys.argv[1]), Path(sys.argv[2]))
