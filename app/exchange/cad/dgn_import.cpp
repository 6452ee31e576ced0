/*
 * Turns the binary elements of a design file into points, lines and texts, each adopted by the
 * rectangle entity of its level. DoIt loads all the bytes, makes the levels and walks from element
 * to element; Reading holds the position and hands each element to a reader by its type. The
 * design header has to come first, because it sets the units, the origin and the two- or
 * three-dimensional layout that the other readers depend on. Numbers are taken through accessors
 * that check the element's end, so an element that is too short throws and the walk goes on behind
 * it.
 */
#include "app/exchange/cad/dgn_import.h"

#include "app/exchange/cad/arc_angles.h"
#include "app/exchange/cad/temporary_text.h"
#include "app/mapview/elements/formatted_text.h"
#include "draw/geometry/coordinate_systems.h"
#include "draw/geometry/wcs_world.h"
#include "geo/kavon/elements.h"
#include "geo/space/geometry.h"
#include "geo/space/poly_element.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/code_page.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"

#include <numbers>
#include <vector>

namespace kib {

// Levels is computed: reading it creates the root when there is none yet, and DoIt then treats
// that root as one given by the caller.
KIB_PUBLISH(TDGNImport, "t_DGNImport")
{
    p.Field("FileName", &Self::FFileName);
    p.Computed("Levels", &Self::GetLevels);
    p.Field("TextStyles", &Self::FTextStyles);
    p.Field("AsTMPText", &Self::FAsTMPText);
    p.Field("TMPTextColor", &Self::FTMPTextColor);
    p.Field("_ignor3d", &Self::F_ignor3d);
    p.Command("Protocol", &Self::SendProtocolMessage);
}

using namespace arc_angles;

namespace {

struct Point3 {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

constexpr double kTwoPi = kTurn;
// In master units. An X or Y farther from zero than this sends the whole point to 0, 0; Z is not
// tested.
constexpr double kFarthest = 100'000'000;
// The readers count their offsets from behind these bytes, so body + 8 is byte 36 of the element.
// It is also the least that must be left in the data for the walk to go on.
constexpr int kHeaderSize = 28;
// The level is the low six bits of an element's first word, 0 to 63, so every value has its
// entity.
constexpr int kLevelCount = 64;
// Stands where the first word of a further element would be and ends the walk.
constexpr quint16 kEndWord = 0xFFFF;

// clang-format off
constexpr std::array<quint8, 256> kColours = {
    15, 8, 2, 11, 14, 12, 6, 10, 13, 0, 11, 14, 9, 5, 0, 10,
    15, 8, 2, 11, 14, 12, 6, 10, 15, 8, 9, 11, 14, 12, 6, 10,
    15, 8, 2, 11, 14, 12, 6, 10, 15, 8, 9, 11, 14, 12, 6, 10,
    0, 8, 2, 11, 14, 12, 6, 10, 0, 8, 9, 11, 14, 12, 6, 10,
    0, 8, 2, 11, 14, 5, 6, 10, 0, 8, 9, 11, 14, 5, 6, 10,
    0, 8, 2, 11, 14, 5, 6, 10, 0, 8, 9, 11, 14, 5, 6, 10,
    0, 8, 2, 11, 14, 5, 6, 10, 0, 8, 9, 11, 14, 5, 6, 10,
    7, 8, 2, 11, 14, 5, 6, 10, 7, 8, 9, 11, 14, 5, 6, 10,
    7, 8, 2, 11, 14, 5, 6, 10, 7, 8, 9, 11, 14, 5, 6, 10,
    7, 5, 2, 11, 14, 5, 6, 10, 7, 5, 9, 11, 14, 5, 6, 10,
    13, 5, 2, 11, 14, 5, 6, 10, 13, 5, 9, 11, 14, 5, 6, 10,
    13, 5, 2, 11, 14, 5, 14, 10, 13, 5, 9, 11, 14, 5, 14, 10,
    13, 5, 2, 11, 14, 5, 14, 10, 13, 5, 9, 11, 14, 5, 14, 10,
    13, 5, 2, 11, 14, 5, 14, 10, 13, 5, 9, 11, 14, 5, 14, 10,
    13, 5, 2, 11, 14, 5, 14, 10, 13, 5, 9, 11, 14, 5, 14, 10,
    13, 5, 2, 11, 14, 5, 14, 10, 13, 5, 9, 11, 14, 5, 0, 0,
};
// clang-format on

enum ElementType {
    CellLibrary = 1,
    CellHeader = 2,
    Line = 3,
    LineString = 4,
    Shape = 6,
    TextNode = 7,
    DesignHeader = 9,
    Curve = 11,
    Ellipse = 15,
    Arc = 16,
    Text = 17,
    SharedCellDefinition = 34,
    SharedCell = 35,
    Application = 66,
};

// Names a type for messages. LineString, Shape and Curve share a name as they share a reader.
// Every type without a case gives the same text, which is why Handle adds the number itself when
// it counts unknown kinds.
QString TypeName(int type)
{
    switch (type) {
    case CellLibrary:
        return "CELL_LIB_ELM";
    case CellHeader:
        return "CELL_HEADER_ELM";
    case Line:
        return "LINE_ELM";
    case LineString:
    case Shape:
    case Curve:
        return "LINE_STRING_ELM";
    case TextNode:
        return "TEXT_NODE_ELM";
    case DesignHeader:
        return "DGNFIL_HEADER_ELM";
    case Ellipse:
        return "ELLIPSE_ELM";
    case Arc:
        return "ARC_ELM";
    case Text:
        return "TEXT_ELM";
    case SharedCellDefinition:
        return "SHAREDCELL_DEF_ELM";
    case SharedCell:
        return "SHARED_CELL_ELM";
    case Application:
        return "MICROSTATION_ELM";
    default:
        return "Neznámý element";
    }
}

/// Elements that hold nothing to draw themselves: tables, settings and headers whose components follow as
/// elements of their own. The import passes them over without a word.
bool HoldsNothingToDraw(int type)
{
    constexpr int kTypes[] = {CellLibrary,
                              5, // group data: colour table, named views, reference files
                              8, // digitizer setup
                              DesignHeader,
                              10, // level symbology
                              12, // complex chain header
                              14, // complex shape header
                              18, // surface header
                              19, // solid header
                              SharedCellDefinition,
                              Application};
    return std::ranges::find(kTypes, type) != std::end(kTypes);
}

// Brings an angle between zero and a whole turn. std::fmod keeps the sign of its argument, so a
// negative rest needs a turn added: -90 degrees becomes 270.
double NormalAngle(double radians)
{
    const double rest = std::fmod(radians, kTwoPi);
    return rest < 0 ? rest + kTwoPi : rest;
}

struct FontEntry {
    quint8 font;
    double slantDegrees;
};

// Maps the font byte of the file to a font number and a slant in degrees. Several bytes share a
// font: 1, 3 and 32 give font 8 upright, and 23 gives font 8 slanted by 8 degrees. What still
// differs between them has to be told by the byte, as ReadText does for the width.
FontEntry KavonFont(int fontByte)
{
    switch (fontByte) {
    case 1:
    case 3:
    case 32:
        return {8, 0};
    case 2:
        return {4, 0};
    case 7:
        return {9, 0};
    case 23:
        return {8, 8};
    case 30:
        return {5, -15};
    case 31:
        return {5, 15};
    case 42:
        return {1, 0};
    case 43:
        return {6, 0};
    default:
        return {5, 0};
    }
}

// Takes the font number that KavonFont returned, not the byte of the file. ReadText multiplies the
// height by 6 over this divisor, so the default of 6 leaves it unchanged, while font 8 gets 6 / 20
// = 0.3 of it.
int HeightDivisor(int font)
{
    switch (font) {
    case 1:
        return 53;
    case 4:
    case 8:
        return 20;
    case 6:
        return 25;
    case 9:
        return 40;
    default:
        return 6;
    }
}

// Code 0, code 29 and all above 39 become a blank, so a word that holds no proper code still gives
// three characters.
QChar Radix50(int code)
{
    if (code >= 1 && code <= 26)
        return QChar('A' + code - 1);
    if (code == 27)
        return '$';
    if (code == 28)
        return '.';
    if (code >= 30 && code <= 39)
        return QChar('0' + code - 30);
    return ' ';
}

// Each word packs three characters in base 40: 1683 is 1 * 1600 + 2 * 40 + 3, which gives "ABC".
// The result always has six characters, and a shorter name keeps its blanks at the end.
QString CellName(quint16 first, quint16 second)
{
    QString name;
    for (const quint16 word : {first, second}) {
        name += Radix50(word / 1600);
        name += Radix50(word % 1600 / 40);
        name += Radix50(word % 40);
    }
    return name;
}

} // namespace

// An index outside the table gives 0 and does not read past it.
int DgnColour(int index)
{
    return index >= 0 && index < int(kColours.size()) ? kColours[size_t(index)] : 0;
}

/// The state of one run over the file's bytes.
struct TDGNImport::Reading {
    TDGNImport& tool;
    QByteArray data;
    // Start of the current element. The offsets given to the accessors are relative to it.
    qsizetype position = 0;
    /// Where the current element ends; nothing of it is read beyond.
    qsizetype end = 0;
    quint16 header = 0;
    int level = 0;
    // Chooses between two sets of offsets in nearly every reader. It stays false until the design
    // header has been read.
    bool threeD = false;
    bool headerRead = false;
    double unitsPerMaster = 0;
    // The global origin, already in master units, so it is added after Scaled and not before.
    Point3 origin{0, 0, 0};

    [[noreturn]] void Short() const { throw Error("element je kratší, než jeho obsah"); }

    // Must pass before data is indexed. The limit is the end of the element and not of the file,
    // so a wrong length cannot pull in bytes of the next element.
    void Need(qsizetype offset, qsizetype size) const
    {
        if (offset < 0 || position + offset + size > end)
            Short();
    }
    quint8 Byte(qsizetype offset) const
    {
        Need(offset, 1);
        return quint8(data[position + offset]);
    }
    quint16 Word(qsizetype offset) const
    {
        Need(offset, 2);
        return quint16(quint8(data[position + offset]) | quint8(data[position + offset + 1]) << 8);
    }
    // The high word comes first although each word has its low byte first: the bytes 01 00 02 00
    // are the words 1 and 2 and give 0x00010002, or 65538.
    qint32 Long(qsizetype offset) const { return qint32(quint32(Word(offset)) << 16 | Word(offset + 2)); }
    // Range values are stored with 2^31 added. Read as signed, 100 arrives as -2147483548 and -1
    // as 2147483647, so the half range is added to a negative value and taken from a positive one.
    // A stored zero stays 0 and does not become the lowest number.
    double Range(qsizetype offset) const
    {
        const qint64 value = Long(offset);
        return double(value > 0 ? value - (qint64(1) << 31) : value < 0 ? value + (qint64(1) << 31) : 0);
    }
    // Converts a stored real with an eight-bit exponent to a double, which has eleven. The sign is
    // set aside, the rest moves down three bits to make room, and the exponent is corrected by the
    // constant: the words 0x4080, 0, 0, 0 become 0x0810 and then 0x3FF0 at the top, which is 1.0.
    // Zero must skip the correction, or it would turn into a tiny number.
    double Real(qsizetype offset) const
    {
        quint64 bits = 0;
        for (int i = 0; i < 4; ++i)
            bits = bits << 16 | Word(offset + 2 * i);
        const quint64 sign = bits & (quint64(1) << 63);
        bits = (bits & ~sign) >> 3;
        if ((bits >> 48) != 0)
            bits += quint64(0x37E0) << 48;
        bits |= sign;
        return std::bit_cast<double>(bits);
    }
    // Angles are stored in 360000ths of a degree: 32400000 is 90 degrees and gives half of pi.
    double Angle(qsizetype offset) const
    {
        return NormalAngle(Long(offset) / 360000.0 * std::numbers::pi / 180);
    }

    // Every coordinate passes here, so an element that stands before the design header, or a
    // header whose units multiply to zero, throws and no division by zero takes place.
    double Scaled(double units) const
    {
        if (!headerRead || unitsPerMaster == 0)
            throw Error("chybí záhlaví výkresu");
        return units / unitsPerMaster;
    }
    /// A point of the file in master units, with the global origin.
    Point3 Point(double x, double y, double z) const
    {
        Point3 point{Scaled(x), Scaled(y), Scaled(z)};
        const auto farOut = [](const Point3& p) {
            return std::abs(p.X) > kFarthest || std::abs(p.Y) > kFarthest;
        };
        // Tested twice, since the origin can move a point out of range too. A point too far before
        // the origin is added ends up at the origin itself; one too far afterwards ends up at 0,
        // 0.
        if (farOut(point))
            point = {0, 0, 0};
        point = {point.X + origin.X, point.Y + origin.Y, point.Z + origin.Z};
        if (farOut(point))
            point = {0, 0, 0};
        return point;
    }
    Point3 PointAt(qsizetype offset) const
    {
        return threeD ? Point(Long(offset), Long(offset + 4), Long(offset + 8))
                      : Point(Long(offset), Long(offset + 4), 0);
    }
    int VertexSize() const { return threeD ? 12 : 8; }
    // The low four bits plus one, so the kind runs from 1 to 16.
    int Kind() const { return (Word(kHeaderSize + 4) & 0x0F) + 1; }
    int Colour() const { return DgnColour(Word(kHeaderSize + 6) >> 8); }
    // Set on an element that is a component of another one. ReadText uses it to join the lines of
    // a text node.
    bool Complex() const { return header & 0x80; }
    // Low X, low Y, high X and high Y. The longs at 12 and 20 + 4 bytes, between and behind these,
    // are not read.
    TDoubleRect ElementRange() const
    {
        return {Scaled(Range(4)) + origin.X, Scaled(Range(8)) + origin.Y, Scaled(Range(16)) + origin.X,
                Scaled(Range(20)) + origin.Y};
    }

    void ReadDesignHeader();
    TKavonLineElement& NewLine(int accuracy);
    void ReadCell();
    void ReadLine();
    void ReadLineString();
    void ReadArc();
    void ReadTextNode();
    /// A temporary text made current, with the style of its font and its place and size.
    TtmpText& NewTemporaryText(qsizetype fontAt, qsizetype heightAt, qsizetype rotationAt,
                               qsizetype originAt);
    void ReadText();
    QString Characters(qsizetype countOffset) const;
    void Handle(int type);
};

void TDGNImport::Reading::ReadDesignHeader()
{
    // Only the first header counts. A second one would change the units and the origin in the
    // middle of the drawing.
    if (headerRead)
        return;
    constexpr qsizetype body = kHeaderSize;
    // Covers the last real below, which ends at 1228 + 8 = 1236.
    Need(body, 1236);
    threeD = (Word(body + 1186) & 0x40) && !tool.F_ignor3d;
    // File units in one master unit: with 1000 and 10 in the two longs, a stored 25000 becomes
    // 2.5.
    unitsPerMaster = double(Long(body + 1088)) * double(Long(body + 1084));
    // Has to be set before the origin is scaled, because Scaled refuses to work without it.
    headerRead = true;
    Point3 global{Real(body + 1212), Real(body + 1220), Real(body + 1228)};
    global = {Scaled(global.X), Scaled(global.Y), Scaled(global.Z)};
    if (std::abs(global.X) > kFarthest || std::abs(global.Y) > kFarthest)
        global = {0, 0, 0};
    origin = global;
}

// The level owns the line as soon as this returns, and the reference serves only to fill it.
// Callers add the vertices and then call Finish, which lets the level's rectangle take in the
// line.
TKavonLineElement& TDGNImport::Reading::NewLine(int accuracy)
{
    Owned<TKavonLineElement> element = New<TKavonLineElement>();
    element->FIdentifier = 1;
    element->FDruh = quint16(Kind());
    element->FBarva = quint16(Colour());
    element->FPresnost = quint8(accuracy);
    element->FExtraZnacka = 0;
    element->SetGeometry(New<TPolyLineElement>().Release());
    return *static_cast<TKavonLineElement*>(tool.GetLevel(level)->Adopt(std::move(element)));
}

namespace {

// The label is placed first, as this also measures the geometry; the level then grows by the
// measured rectangle.
void Finish(TRectEntity& level, TGeometryElement& element)
{
    if (TGeometry* geometry = element.GetGeometry())
        geometry->CalculateLabelProps();
    level.UpdateRect(&element);
}

TPolyLineElement& LineOf(TKavonLineElement& element)
{
    return *static_cast<TPolyLineElement*>(element.GetGeometry());
}

} // namespace

// Only the cell's name and origin become an element here. Its components follow in the file and
// are handled one by one on their own levels.
void TDGNImport::Reading::ReadCell()
{
    constexpr qsizetype body = kHeaderSize;
    const QString name = CellName(Word(body + 10), Word(body + 12));
    const Point3 at = PointAt(body + (threeD ? 84 : 56));
    Owned<TKavonPointElement> element = New<TKavonPointElement>();
    element->FIdentifier = 1;
    element->FDruh = quint16(Kind());
    element->FBarva = quint16(Colour());
    element->FZnacka = 0;
    element->FPresnost = 9;
    auto* point = New<TPointElement>().Release();
    point->SetXY(at.X, at.Y);
    element->SetGeometry(point);
    element->SetName(name);
    TRectEntity& levelEntity = *tool.GetLevel(level);
    Finish(levelEntity, *static_cast<TGeometryElement*>(levelEntity.Adopt(std::move(element))));
}

void TDGNImport::Reading::ReadLine()
{
    constexpr qsizetype body = kHeaderSize;
    // Both points are read before the line is made, so an element that is too short throws without
    // leaving an empty line on the level.
    const Point3 start = PointAt(body + 8);
    const Point3 finish = PointAt(body + (threeD ? 20 : 16));
    TKavonLineElement& element = NewLine(9);
    LineOf(element).AddXY(start.X, start.Y);
    LineOf(element).AddXY(finish.X, finish.Y);
    Finish(*tool.GetLevel(level), element);
}

void TDGNImport::Reading::ReadLineString()
{
    constexpr qsizetype body = kHeaderSize;
    const int stored = Word(body + 8);
    // Only the vertices that the element holds; a count beyond its end would read the next element.
    const qsizetype room = (end - position - (body + 10)) / VertexSize();
    // With 34 bytes left behind the count in a flat file, at most four vertices of 8 bytes are
    // read, whatever the count says.
    const int count = int(std::min<qsizetype>(stored, room));
    if (count < 1)
        Short();
    std::vector<Point3> points;
    for (int i = 0; i < count; ++i)
        points.push_back(PointAt(body + 10 + qsizetype(i) * VertexSize()));
    TKavonLineElement& element = NewLine(9);
    for (const Point3& point : points)
        LineOf(element).AddXY(point.X, point.Y);
    Finish(*tool.GetLevel(level), element);
}

// Draws an arc of an ellipse as a chain of chords. The sweep is turned into a start and an end
// that always run counter-clockwise, the larger half axis is put first, and the vertices are
// computed from the parameter of the ellipse.
void TDGNImport::Reading::ReadArc()
{
    constexpr qsizetype body = kHeaderSize;
    const qsizetype at = body + (threeD ? 48 : 36);
    Point3 centre{Scaled(Real(at)), Scaled(Real(at + 8)), threeD ? Scaled(Real(at + 16)) : 0};
    if (std::abs(centre.X) > kFarthest || std::abs(centre.Y) > kFarthest)
        centre = {0, 0, 0};
    centre = {centre.X + origin.X, centre.Y + origin.Y, centre.Z + origin.Z};
    if (std::abs(centre.X) > kFarthest || std::abs(centre.Y) > kFarthest)
        centre = {0, 0, 0};
    double a = std::abs(Scaled(Real(body + 16)));
    double b = std::abs(Scaled(Real(body + 24)));
    double rotation = threeD ? 0 : Angle(body + 32);
    const double startAngle = Angle(body + 8);
    // The top bit gives the direction and the other 31 the size. It is a sign with a magnitude and
    // not a two's complement number, so the word is taken apart by masks.
    const quint32 sweepWord = quint32(Long(body + 12));
    const qint32 sweepSize = qint32(sweepWord & 0x7FFFFFFF);
    // A whole turn is drawn whole, wherever it starts.
    const bool wholeTurn = sweepSize % (360 * 360000) == 0 && sweepSize != 0;
    // NormalAngle would turn 360 degrees into 0, so a whole turn is decided before it. A clockwise
    // sweep swaps the ends: from 90 degrees by 30 clockwise becomes 60 to 90.
    const double sweep = wholeTurn ? kTwoPi : NormalAngle(sweepSize / 360000.0 * std::numbers::pi / 180);
    double s = (sweepWord & 0x80000000u) ? startAngle - sweep : startAngle;
    double e = (sweepWord & 0x80000000u) ? startAngle : startAngle + sweep;
    // Swapping the half axes, turning the ellipse by 90 degrees and moving the parameters back by
    // 90 gives the same points. The step below can then be found from the larger half axis.
    if (a < b) {
        std::swap(a, b);
        rotation = NormalAngle(rotation + std::numbers::pi / 2);
        s -= std::numbers::pi / 2;
        e -= std::numbers::pi / 2;
    }
    if (a == 0)
        throw Error("oblouk bez poloměru");
    s = IntoTurn(s);
    // Brought into one turn, the two ends of a whole ellipse would coincide, so its end is set
    // from its start.
    if (wholeTurn) {
        e = s + kTwoPi;
    } else {
        e = IntoTurn(e);
        if (e == 0)
            e = kTwoPi;
    }
    const auto vertex = [&](double t) {
        return TDoubleCoord{
            centre.X + a * std::cos(t) * std::cos(rotation) - b * std::sin(t) * std::sin(rotation),
            centre.Y + a * std::cos(t) * std::sin(rotation) + b * std::sin(t) * std::cos(rotation)};
    };
    TKavonLineElement& element = NewLine(5);
    TPolyLineElement& line = LineOf(element);
    const TDoubleCoord first = vertex(s);
    line.AddXY(first.X, first.Y);
    // An arc that crosses zero: 350 to 10 degrees becomes 350 to 370, so the loop has a positive
    // way to go.
    if (s > e)
        e += kTwoPi;
    const double step = ArcStep(a, 0.01, e - s);
    // A step that is not positive would keep the loop below from ending.
    if (step <= 0)
        throw Error("oblouk je příliš malý");
    for (double t = s + step; e > t; t += step) {
        const TDoubleCoord point = vertex(t);
        line.AddXY(point.X, point.Y);
    }
    // The loop stays short of the end, and the last vertex is computed from the end itself, so the
    // arc closes exactly where it should whatever the step.
    const TDoubleCoord last = vertex(e);
    line.AddXY(last.X, last.Y);
    Finish(*tool.GetLevel(level), element);
}

// One byte of count, one byte that is passed over, then the characters in Windows-1250. An empty
// text needs no bytes behind the count.
QString TDGNImport::Reading::Characters(qsizetype countOffset) const
{
    const int count = Byte(countOffset);
    if (count == 0)
        return {};
    Need(countOffset + 2, count);
    return FromWindows1250(QByteArrayView(data).sliced(position + countOffset + 2, count));
}

// A node has no characters of its own. It makes the empty temporary text into which ReadText puts
// the components that follow; when plain texts are wanted, each component becomes a text by itself
// and the node gives nothing.
void TDGNImport::Reading::ReadTextNode()
{
    if (!tool.FAsTMPText || threeD)
        return;
    constexpr qsizetype body = kHeaderSize;
    NewTemporaryText(body + 16, body + 26, body + 30, body + 34);
}

TtmpText& TDGNImport::Reading::NewTemporaryText(qsizetype fontAt, qsizetype heightAt, qsizetype rotationAt,
                                                qsizetype originAt)
{
    // Everything is read before the text is added, so a short element throws without leaving a
    // half-filled text or changing the current one.
    const int font = Byte(fontAt);
    const double height = Long(heightAt) * 6.0 / 1'000'000;
    const double rotation = Angle(rotationAt);
    const Point3 at = PointAt(originAt);
    const TDoubleRect range = ElementRange();
    TtmpText* text = tool.GetLevel(level)->Add<TtmpText>();
    // Must stand before FillTextStyle, which works on the current text.
    tool.FCurrentText = text;
    tool.FillTextStyle(font);
    text->SetByDoubleRect(range);
    text->SetAbsRefX(at.X);
    text->SetAbsRefY(at.Y);
    text->FTextAngle = rotation;
    text->FTextHeight = height;
    tool.GetLevel(level)->UpdateRect(text);
    return *text;
}

void TDGNImport::Reading::ReadText()
{
    constexpr qsizetype body = kHeaderSize;
    if (tool.FAsTMPText) {
        if (threeD)
            return tool.leftOut_.Add(TypeName(Text));
        const QString characters = Characters(body + 30);
        // Components are joined by line ends: "A" followed by "B" gives "A\r\nB". The name follows
        // the text each time. The first component of a node finds the text empty and adds no line
        // end before itself.
        if (Complex() && tool.FCurrentText) {
            TtmpText& text = *tool.FCurrentText;
            const QString joined = text.FText.isEmpty() ? characters : text.FText + "\r\n" + characters;
            text.FText = joined;
            text.SetName(joined);
            return;
        }
        TtmpText& text = NewTemporaryText(body + 8, body + 14, body + 18, body + 22);
        text.FText = characters;
        text.SetName(characters);
        return;
    }

    const int fontByte = Byte(body + 8);
    const double lengthMultiplier = Long(body + 10);
    const double heightMultiplier = Long(body + 14);
    const double rotation = threeD ? 0 : Angle(body + 18);
    const Point3 at = PointAt(body + (threeD ? 34 : 22));
    const QString characters = Characters(body + (threeD ? 46 : 30));
    // The width factor divides by the height.
    if (heightMultiplier == 0)
        throw Error("text bez výšky");
    const FontEntry font = KavonFont(fontByte);

    Owned<TKavonTextElement> element = New<TKavonTextElement>();
    element->FIdentifier = 1;
    element->FDruh = quint16(Kind());
    element->FBarva = quint16(Colour());
    element->FRezimTextu = 1;
    element->FFont = font.font;
    element->FSklon = font.slantDegrees * std::numbers::pi / 180;
    // The origin is already in the file's frame, global origin included.
    element->SetStartPoint(TDoubleCoord{at.X, at.Y});
    // Dividing by the units directly is possible because PointAt above has already thrown if they
    // were zero. For font byte 1 (font 8, divisor 20), a stored 1000000 with 1000 units to the
    // master gives 1000 * 0.3 / 1000 = 0.3.
    element->FVyska = std::abs(heightMultiplier / 1000 * (6.0 / HeightDivisor(font.font)) / unitsPerMaster);
    // The ratio of the two stored multipliers, corrected for two fonts by the byte of the file:
    // 500 to 1000 gives 0.5, which becomes 0.6 for byte 3 and 0.4 for byte 23.
    double width = lengthMultiplier / heightMultiplier;
    if (fontByte == 3)
        width *= 1.2;
    else if (fontByte == 23)
        width *= 0.8;
    element->FKoefSirky = width;
    element->FSmer = rotation;
    auto* geometry = New<TTextElement>().Release();
    geometry->SetText(characters);
    geometry->PlaceRefPoint({at.X, at.Y});
    element->SetGeometry(geometry);
    TRectEntity& levelEntity = *tool.GetLevel(level);
    levelEntity.UpdateRect(levelEntity.Adopt(std::move(element)));
}

void TDGNImport::Reading::Handle(int type)
{
    switch (type) {
    case CellHeader:
        return ReadCell();
    case Line:
        return ReadLine();
    case LineString:
    case Shape:
    case Curve:
        return ReadLineString();
    case TextNode:
        return ReadTextNode();
    case DesignHeader:
        return ReadDesignHeader();
    case Arc:
        return ReadArc();
    case Text:
        return ReadText();
    default:
        // Ellipses and shared cells are counted under their names. Other kinds carry their number,
        // so that two unknown kinds are not counted as one.
        if (!HoldsNothingToDraw(type))
            tool.leftOut_.Add(type == Ellipse || type == SharedCell
                                  ? TypeName(type)
                                  : QString("Neznámý element %1").arg(type));
        return;
    }
}

// Only notes what is to be read; DoIt does the reading.
void TDGNImport::CreateAll(const QString& fileName, TWCS* wcs)
{
    FFileName = fileName;
    FWCS = wcs;
}

void TDGNImport::Destroy()
{
    // Releases the busy prompt and the progress if they are still held when the object goes.
    EndGauge();
    Inherited::Destroy();
}

// Creates the root on first use and makes it the output. It takes the file name held at that
// moment, so the name has to be set before.
TRectEntity* TDGNImport::GetLevels()
{
    if (!FLevels) {
        Owned<TRectEntity> root = New<TRectEntity>();
        root->SetName(FFileName);
        FLevels = root.Release();
        SetOutput(FLevels);
    }
    return FLevels;
}

void TDGNImport::PutBackAllLevels()
{
    // A reading frees the levels that it left empty; the next one finds each level again at its number.
    TRectEntity& levels = *GetLevels();
    for (int i = 0; i < kLevelCount; ++i) {
        const QString name = "Level " + QString::number(i);
        // Going up from 0 keeps index and number equal. If only "Level 3" was left, it stands at
        // index 0; levels 0, 1 and 2 are inserted before it, and at i = 3 it is found in its
        // place.
        if (i < levels.Count() && levels.Get(i)->GetName() == name)
            continue;
        Owned<TRectEntity> level = New<TRectEntity>();
        level->SetName(name);
        levels.InsertElement(i, level);
        // Ownership is given up only after the insertion, so a level that could not be inserted is
        // still freed here.
        level.Release();
    }
}

// The number is used as an index, which is right only after PutBackAllLevels and until DoIt frees
// the empty levels.
TRectEntity* TDGNImport::GetLevel(int level)
{
    return As<TRectEntity>(GetLevels()->Get(level));
}

QByteArray TDGNImport::OpenStream()
{
    return ReadFile(FFileName);
}

void TDGNImport::StartGauge(qint64 size)
{
    CurrentPrompt().SetBusy(true);
    busy_ = true;
    StartProgress("Import souboru " + FFileName, 0, int(size));
}

// May be called more than once, as the scope guard in DoIt and Destroy both do: the flag is
// cleared while it is read, and the progress is ended only if it runs.
void TDGNImport::EndGauge()
{
    if (std::exchange(busy_, false))
        CurrentPrompt().SetBusy(false);
    if (InProgress())
        EndProgress();
}

void TDGNImport::SendProtocolMessage(const QString& message)
{
    PostProtocolLine(message);
    LetMessagesRun();
}

// For both axes the smaller given value goes to the maximum corner and the larger to the minimum;
// FWCS, when set, then converts the two corners to internal coordinates.
Owned<TRectangle> TDGNImport::CreateICSRect(double yMin, double xMin, double yMax, double xMax) const
{
    Owned<TRectangle> rect = New<TRectangle>();
    rect->SetMaxX(yMin);
    rect->SetMaxY(xMin);
    rect->SetMinX(yMax);
    rect->SetMinY(xMax);
    if (FWCS) {
        for (TCoordinate* corner : {rect->GetMin(), rect->GetMax()})
            FWCS->RecalculateToICS(corner);
    }
    return rect;
}

// Sets defaults first and then lets a paragraph style override them. The style is found by the
// font code as its name, so code 23 looks for "23". A colour in FTMPTextColor wins over both.
void TDGNImport::FillTextStyle(int code)
{
    TtmpText* text = FCurrentText;
    if (!text)
        return;
    text->FFontCode = code;
    text->FFontName = "Arial";
    text->FFontStyle = 0;
    text->FTextColor = FTMPTextColor != 0 ? FTMPTextColor : int(clBlack);
    text->FTextSize = 0;
    if (!FTextStyles)
        return;
    if (auto* style = As<TParagraphStyle>(FTextStyles->FindElementName(QString::number(code)))) {
        text->FFontName = style->FFontName;
        text->FFontStyle = quint8(style->FFontStyle);
        text->FTextColor = FTMPTextColor != 0 ? FTMPTextColor : int(style->FTextColor);
        text->FTextSize = style->FTextSize;
    }
}

void TDGNImport::TakeBack(const std::vector<int>& countsBefore)
{
    // The current text may be among those freed below.
    FCurrentText = nullptr;
    for (int i = 0; i < int(countsBefore.size()); ++i) {
        auto* level = As<TRectEntity>(FLevels->Get(i));
        if (level->Count() == countsBefore[i])
            continue;
        // From the end, where each is taken off at once.
        for (int index = level->Count() - 1; index >= countsBefore[i]; --index)
            level->FreeElementIndex(index);
        level->Update();
    }
    FLevels->Update();
}

void TDGNImport::DoIt()
{
    Inherited::DoIt();
    FError = 0;
    // In a world of this kind, its coordinate system 1 replaces the one set before; elsewhere the
    // caller's stays. The reading itself does not use it.
    if (auto* world = dynamic_cast<TWCSWorld*>(WorldOf(this)))
        FWCS = world->GetIDWCS(1);
    if (FFileName.isEmpty())
        return;

    Reading reading{.tool = *this, .data = OpenStream()};
    const QByteArray& data = reading.data;
    const auto stop = [this](const QString& text) {
        ShowError(text);
        FError = 1;
    };
    if (data.size() < kHeaderSize)
        return stop("Soubor \"" + FFileName + "\" je příliš krátký na výkres DGN.");
    // The accessors test against the end, which is still zero here, so it must cover the data
    // before the first word is read.
    reading.end = data.size();
    if ((reading.Word(0) >> 8 & 0x7F) != DesignHeader)
        return stop("Soubor \"" + FFileName + "\" není výkres DGN.");

    // A reading broken off gives up the levels that it made, as a refused file gives none; levels that a caller
    // gave, or an earlier run made, keep what they held.
    const bool madeLevels = !FLevels;
    PutBackAllLevels();
    leftOut_ = {};
    // Taken after the levels are complete, so that each index here means the same level in
    // TakeBack.
    std::vector<int> countsBefore;
    for (int i = 0; i < GetLevels()->Count(); ++i)
        countsBefore.push_back(GetLevel(i)->Count());
    StartGauge(data.size());
    const QScopeGuard endGauge([this] { EndGauge(); });
    qsizetype nextReport = 0;
    bool broken = false;
    for (;;) {
        const quint16 header = reading.Word(0);
        // The second word counts the words that follow the first two: 766 gives 4 + 1532 = 1536
        // bytes. Even a count of zero moves on by 4, so the walk cannot stand still.
        const qsizetype next = reading.position + 4 + 2 * qsizetype(reading.Word(2));
        reading.end = std::min<qsizetype>(next, data.size());
        reading.header = header;
        reading.level = header & 0x3F;
        const int type = header >> 8 & 0x7F;
        // The bar moves in two hundred steps; messages run as often as the pump lets them.
        if (reading.position >= nextReport) {
            SetProgress(int(reading.position));
            nextReport = reading.position + std::max<qsizetype>(1, data.size() / 200);
            if (StopsAtBreak("Import výkresu " + FFileName + " byl přerušen, nic z něj nebylo načteno.")) {
                broken = true;
                TakeBack(countsBefore);
                if (madeLevels) {
                    // The output must not go on pointing to the tree that is freed next.
                    SetOutput(nullptr);
                    kib::Free(FLevels);
                }
                break;
            }
        }
        // The top bit marks a deleted element, which is stepped over but still counts for the
        // position.
        if (!(header & 0x8000)) {
            // The next position is already known, so an element that fails costs only itself.
            try {
                reading.Handle(type);
            } catch (const std::exception& error) {
                ShowError("Chyba importu: " + TypeName(type) + "   " + QString::number(reading.position));
            }
        }
        FLevels->UpdateRect(GetLevel(reading.level));
        // Back to the whole data, because the first word of the next element lies beyond the end
        // of this one.
        reading.end = data.size();
        reading.position = next;
        if (next + 2 <= data.size() && reading.Word(0) == kEndWord)
            break;
        if (next + kHeaderSize > data.size()) {
            stop("Soubor \"" + FFileName +
                 "\" končí předčasně, bez značky konce; načteno je, co bylo před koncem.");
            break;
        }
    }
    // After a break that freed its own tree there is nothing left to prune.
    if (!FLevels)
        return;
    if (!broken && !leftOut_.Empty())
        PostProtocolLine(QString("Z výkresu \"%1\" se nenačetly prvky, které import nečte: %2")
                             .arg(FFileName, leftOut_.Listed()));
    // From the last to the first, since freeing a level moves those behind it to lower indexes.
    for (int i = kLevelCount - 1; i >= 0; --i) {
        TElement* level = FLevels->Get(i);
        if (As<TEntity>(level)->NoElements())
            FLevels->FreeElement(level);
    }
}

} // namespace kib
