"""The area symbols of Srafy.txt. Sizes are millimetres on the map.

A stand group's code is a base, which tells how densely its storeys are stocked, plus ten times the age
class of one storey and the age class of the other. A single storey has only the last digit.
"""

from dataclasses import dataclass

OWN_COLOUR = -1
NO_BACKGROUND = -1

# Palette colours of the twenty-year age classes; class 0 is a clearing.
AGE_CLASS_COLOURS = [15, 14, 11, 9, 10, 6, 7, 5, 2]

# The base: a name, then the width of the stripe and of the gap after it.
ONE_STOREY = {
    10000: ("zakmenění 4-6", 1.0, 1.0),
    20000: ("zakmenění 1-3", 0.5, 1.5),
}

# The base: a name, the widths of the two storeys' stripes, and the gap after each.
TWO_STOREYS = {
    10000: ("dvě etáže", 1.0, 1.0, 0),
    20000: ("plná a řídká etáž", 1.5, 0.5, 0),
    25000: ("střední a řídká etáž", 1.0, 0.5, 0.5),
    26000: ("dvě řídké etáže", 0.5, 0.5, 1.0),
}
FULL_STOCKING = 10100


@dataclass
class Band:
    colour: int
    width: float
    gap: float
    dashes: str = ""


def symbol(code, name, layers, background=NO_BACKGROUND):
    """`layers` pairs an angle with its bands."""
    lines = ["[PLOSNAZNACKA]", f"KOD={code}", f"NAZEV={name}", "ZAKLADNIZNACKA=1", f"PODKLAD={background}"]
    for angle, bands in layers:
        lines += ["  [VRSTVASRAF]", f"  UHEL={angle}"]
        for band in bands:
            settings = ["[SRAFA]", f"BARVA={band.colour}", f"SIRKA={band.width}", f"VZDALENOST={band.gap}"]
            lines += [f"    {setting}" for setting in settings + band.dashes.split() + ["[END]"]]
        lines.append("  [END]")
    return "\n".join(lines + ["[END]", ""])


def general_symbols():
    """These take the colour of the area."""
    thin = [Band(OWN_COLOUR, 0.25, 1.5)]
    yield symbol(1000, "Šikmé šrafy", [(45, thin)])
    yield symbol(1001, "Opačné šikmé šrafy", [(135, thin)])
    yield symbol(1002, "Vodorovné šrafy", [(0, thin)])
    yield symbol(1003, "Svislé šrafy", [(90, thin)])
    yield symbol(1004, "Mřížka", [(0, thin), (90, thin)])
    yield symbol(1005, "Šikmá mřížka", [(45, thin), (135, thin)])
    yield symbol(1006, "Bažina", [(0, [Band(OWN_COLOUR, 0.25, 1.0, "DELKAVZORU=2.5 D2=1.5 DX=2")])])
    yield symbol(1007, "Tečky", [(0, [Band(OWN_COLOUR, 0.4, 1.2, "DELKAVZORU=0.4 D2=1.6 DX=1")])])


def stand_symbols():
    for age, colour in enumerate(AGE_CLASS_COLOURS):
        yield symbol(FULL_STOCKING + age, f"Věková třída {age}", [], background=colour)

    for base, (name, first_width, second_width, gap) in TWO_STOREYS.items():
        for first, first_colour in enumerate(AGE_CLASS_COLOURS):
            for second, second_colour in enumerate(AGE_CLASS_COLOURS):
                if first == 0 and base in ONE_STOREY:
                    yield one_storey(base, second)
                    continue
                bands = [Band(first_colour, first_width, gap), Band(second_colour, second_width, gap)]
                yield symbol(base + 10 * first + second, f"Věkové třídy {first} a {second}, {name}", [(90, bands)])


def one_storey(base, age):
    """Without an age class the stripes take the group's colour, which then shows something else than age."""
    name, width, gap = ONE_STOREY[base]
    colour = AGE_CLASS_COLOURS[age] if age else OWN_COLOUR
    return symbol(base + age, f"Věková třída {age}, {name}", [(90, [Band(colour, width, gap)])])


def hatch_file():
    return "\n".join(["; Area symbols. KOD must be the first line of a symbol.\n", *general_symbols(), *stand_symbols()])
