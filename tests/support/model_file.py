"""A model file (a project's data file, its .ZPR, .ZPP and .ZMP) read from its documented form alone, without the
program: docs/model-files.md. Only the form that the program writes, "ZRN0", is read."""
import struct


def extended(raw):
    """The value of a ten-byte extended real: a 64-bit mantissa with its leading bit, a 15-bit exponent, a sign."""
    mantissa = int.from_bytes(raw[:8], "little")
    exponent = int.from_bytes(raw[8:10], "little")
    sign = -1 if exponent & 0x8000 else 1
    exponent &= 0x7FFF
    if mantissa == 0 and exponent == 0:
        return 0.0
    return sign * mantissa * 2.0 ** (exponent - 16383 - 63)


class ModelFile:
    """The file's classes by their numbers, as their names and the names of their stored properties, and its
    elements by their numbers, as their class names, their stored values by property name, and the numbers of
    their children. An element stored in a property's value, outside the tree (such as an area's list of holes),
    is among the elements too, and `embedded` gives it by the number of the element and the property's name."""

    def __init__(self, path):
        self.data = open(path, "rb").read()
        if self.data[:4] != b"ZRN0":
            raise ValueError("%s is no model file" % path)
        self.at = 4
        self.classes = {}
        self.elements = {}
        self.embedded = {}
        for _ in range(3):  # program, version, comment
            self.value()
        self.expect("begin")
        self.records()

    def token(self):
        """The next tagged value, as its kind and its value."""
        tag = self.data[self.at]
        self.at += 1
        sized = {2: "<b", 3: "<h", 4: "<i", 19: "<q", 21: "<d"}
        if tag in (0, 1):
            return ("end", "begin")[tag], None
        if tag in sized:
            size = struct.calcsize(sized[tag])
            number = struct.unpack_from(sized[tag], self.data, self.at)[0]
            self.at += size
            return ("float" if tag == 21 else "int"), number
        if tag == 5:
            self.at += 10
            return "float", extended(self.data[self.at - 10:self.at])
        if tag in (8, 9):
            return "bool", tag == 9
        lengths = {6: ("<B", 1), 12: ("<i", 1), 18: ("<i", 2), 20: ("<i", 1), 10: ("<i", 1)}
        if tag not in lengths:
            raise ValueError("unknown tag %d at %d" % (tag, self.at - 1))
        form, unit = lengths[tag]
        length = struct.unpack_from(form, self.data, self.at)[0] * unit
        self.at += struct.calcsize(form)
        raw = self.data[self.at:self.at + length]
        self.at += length
        if tag == 10:
            return "bytes", raw
        return "text", raw.decode({6: "cp1250", 12: "cp1250", 18: "utf-16-le", 20: "utf-8"}[tag])

    def peek(self):
        at = self.at
        found = self.token()
        self.at = at
        return found

    def value(self):
        return self.token()[1]

    def expect(self, kind):
        found, value = self.token()
        if found != kind:
            raise ValueError("%s, not %s, at %d" % (found, kind, self.at))
        return value

    def records(self):
        """Records up to the end of their list: a class, or an element with its values and children. Gives the
        numbers of the elements read at this level."""
        read = []
        while self.peek()[0] != "end":
            number = self.expect("int")
            if number == -1:
                name, class_number = self.expect("text"), self.expect("int")
                self.expect("begin")
                properties = []
                while self.peek()[0] != "end":
                    properties.append(self.expect("text"))
                    self.expect("int")
                self.expect("end")
                self.classes[class_number] = (name, properties)
                continue
            class_name, property_names = self.classes[number]
            element = self.expect("int")
            self.expect("begin")
            values = {}
            embedded = {}
            while self.peek()[0] != "end":
                index = self.expect("int")
                kind, value = self.token()
                # An element outside the tree comes as -2 and its own records.
                if kind == "int" and value == -2 and self.peek()[0] == "begin":
                    self.expect("begin")
                    embedded[property_names[index]] = self.records()
                values[property_names[index]] = value
            self.expect("end")
            children = []
            if self.expect("int"):
                self.expect("begin")
                while self.peek()[0] != "end":
                    children.append(self.expect("int"))
                self.expect("end")
            self.elements[element] = (class_name, values, children)
            if embedded:
                self.embedded[element] = embedded
            read.append(element)
        self.expect("end")
        return read

    def named(self, name):
        """The numbers of the elements of that name."""
        return [number for number, (_, values, _) in self.elements.items() if values.get("Name") == name]

    def line_elements(self, layer):
        """The line elements (TKavonLineElement) of the layer of that name, in the layer's order, as their stored
        values and the vertices of each of their lines as X, Y pairs."""
        layers = self.named(layer)
        if len(layers) != 1:
            raise ValueError("%d layers %s" % (len(layers), layer))
        found = []
        for line in self.elements[layers[0]][2]:
            class_name, values, shapes = self.elements[line]
            if class_name != "TKavonLineElement":
                continue
            for shape in shapes:
                packed = self.elements[shape][1].get("PackedCoords", b"")
                found.append((values, [struct.unpack_from("<dd", packed, at) for at in range(0, len(packed), 16)]))
        return found

    def outline(self, area):
        """The vertices round a line-bounded area: its border lines in turn, each in the direction that the area's
        byte of it in PackedOrigins says."""
        values, borders = self.elements[area][1], self.elements[area][2]
        origins = values.get("PackedOrigins", b"\x01" * len(borders))
        ring = []
        for border, forward in zip(borders, origins):
            packed = self.elements[border][1].get("PackedCoords", b"")
            points = [struct.unpack_from("<dd", packed, at) for at in range(0, len(packed), 16)]
            ring += points if forward else points[::-1]
        return ring

    def lines(self, layer):
        """The vertices of each line of the layer of that name, in the layer's order, as X, Y pairs."""
        layers = self.named(layer)
        if len(layers) != 1:
            raise ValueError("%d layers %s" % (len(layers), layer))
        lines = []
        for line in self.elements[layers[0]][2]:
            for shape in self.elements[line][2]:
                packed = self.elements[shape][1].get("PackedCoords", b"")
                lines.append([struct.unpack_from("<dd", packed, at) for at in range(0, len(packed), 16)])
        return lines
