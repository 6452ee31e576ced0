/*
 * Reads one or two register files row by row and turns them into parcels, boundary lines, deeds
 * and owners, or, in the map-text mode, into texts alone. DoIt leads the work: ReadFile collects
 * the rows in a Reading shared by both files, ProcessAfterRead draws the lines, CreateAreas makes
 * areas of them, CreateParcels joins areas to parcels by the number texts, and FinishData ties
 * deeds, persons and rights together. The order matters, since areas need the drawn lines and the
 * links between records can be made once every row is in. A step that fails calls Stop, which sets
 * FError, and the caller must then return.
 */
#include "app/exchange/cadastre/vfk_import.h"

#include "app/exchange/cad/arc_angles.h"
#include "app/exchange/cadastre/parcel_parts.h"
#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/labels/text_measuring.h"
#include "app/gis/cadastre/parcel_part_record.h"
#include "app/gis/cadastre/owners.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/cadastre/register_records.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "geo/space/poly_element.h"
#include "geo/space/quad_tree.h"
#include "geo/space/quad_tree_tools.h"
#include "draw/device/device.h"
#include "kernel/reflection/publisher.h"
#include "kernel/sorting/sorted_entity.h"
#include "kernel/values/type_elements.h"
#include "platform/core/code_page.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace kib {

namespace {

// The common ending of the messages that stop a reading; it begins with a comma because it is
// appended to a clause.
const QString kStops = QStringLiteral(", operace končí");

// Takes off one pair of outer quotes and then makes each doubled quote a single one, so that "a
// ""b"" c" in quotes gives a "b" c. A value of a single quote mark has no pair to lose and stays
// as it is.
QString Unquoted(QString value)
{
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    if (!value.contains(u'"'))
        return value;
    return value.replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

/// The plain decimal numbers that the register writes, "-745123.45" or "12,5": exactly what text-to-double
/// conversion gives them, without its general path. Anything else is left to it.
std::optional<double> PlainDecimal(QStringView text)
{
    // The sign is taken off before the digits are read and put back at the end. A comma anywhere
    // in the text makes the comma the decimal mark; otherwise it is the point.
    const bool negative = text.startsWith(u'-');
    if (negative)
        text = text.sliced(1);
    const std::optional<double> value = ShortDecimal(text, text.contains(u',') ? u',' : u'.');
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

/// What Unquoted(value).trimmed() gives, as a view of the value, where the value holds no quote inside.
std::optional<QStringView> BareText(const QString& value)
{
    // The view points into the caller's text, so that text must outlive the result. A quote left
    // inside gives none, because undoing doubled quotes needs a changed copy.
    QStringView view(value);
    if (view.size() >= 2 && view.startsWith(u'"') && view.endsWith(u'"'))
        view = view.mid(1, view.size() - 2);
    if (view.contains(u'"'))
        return std::nullopt;
    return view.trimmed();
}

// Tries the short way first, without copying the text, and falls back on the general conversion
// for values with inner quotes or an unusual form. Text that is no number gives 0, and isNumber,
// when asked for, tells it from a real 0.
double Number(const QString& value, bool* isNumber = nullptr)
{
    if (const std::optional<QStringView> bare = BareText(value)) {
        if (const std::optional<double> plain = PlainDecimal(*bare)) {
            if (isNumber)
                *isNumber = true;
            return *plain;
        }
    }
    QString text = Unquoted(value).trimmed();
    text.replace(u',', u'.');
    return text.toDouble(isNumber);
}

// Rounds to the nearest whole number, halves away from zero: "12,5" gives 13. The cast needs a
// value that fits an int, which ReadFile ensures by checking the row against kNumberFields first;
// a further field read through here needs its own entry there.
int Integer(const QString& value)
{
    return int(std::llround(Number(value)));
}

constexpr double kMostInteger = std::numeric_limits<int>::max();
/// Grid coordinates of the country are some hundreds of kilometres; 10,000 km is none of them.
constexpr double kFarthestCoordinate = 1e7;

/// A field that the reader takes as a number, and the values that it may hold. A value outside would be cut
/// to fit the model (4294967297 becomes 1), be no number at all, or change what the row means (a negative
/// stem would make a building parcel): its row is refused. An empty value reads as 0, as before.
struct NumberField {
    QStringView block;
    QStringView field;
    // Both bounds belong to the range.
    double least;
    double most;
};

// Negative values are let through for KATUZE_KOD_PUV and DRUPOZ_KOD because ReadFile takes them as
// none given: the first is raised to 0, the second is not stored. The order within a block decides
// which field a refusal names when several are out of range.
constexpr NumberField kNumberFields[] = {
    {u"KATUZE", u"KOD", 0, kMostInteger},
    {u"SOBR", u"SOURADNICE_Y", -kFarthestCoordinate, kFarthestCoordinate},
    {u"SOBR", u"SOURADNICE_X", -kFarthestCoordinate, kFarthestCoordinate},
    {u"SOBR", u"KODCHB_KOD", 0, 255},
    {u"SBP", u"PORADOVE_CISLO_BODU", 0, kMostInteger},
    {u"PAR", u"KATUZE_KOD", 0, kMostInteger},
    {u"PAR", u"KMENOVE_CISLO_PAR", 0, kMostInteger},
    {u"PAR", u"PODDELENI_CISLA_PAR", 0, kMostInteger},
    {u"PAR", u"DRUH_CISLOVANI_PAR", 0, kMostInteger},
    {u"PAR", u"KATUZE_KOD_PUV", -kMostInteger, kMostInteger},
    {u"PAR", u"ZDPAZE_KOD", 0, kMostInteger},
    {u"PAR", u"DRUPOZ_KOD", -kMostInteger, kMostInteger},
    {u"PAR", u"ZPVYPA_KOD", 0, kMostInteger},
    {u"PAR", u"VYMERA_PARCELY", 0, kMostInteger},
    {u"PAR", u"DIL_PARCELY", 0, kMostInteger},
    {u"OP", u"SOURADNICE_Y", -kFarthestCoordinate, kFarthestCoordinate},
    {u"OP", u"SOURADNICE_X", -kFarthestCoordinate, kFarthestCoordinate},
    {u"TEL", u"KATUZE_KOD", 0, kMostInteger},
    {u"TEL", u"CISLO_TEL", 0, kMostInteger},
    {u"VLA", u"PODIL_CITATEL", 0, kMostInteger},
    {u"VLA", u"PODIL_JMENOVATEL", 0, kMostInteger},
    {u"DPM", u"SOURADNICE_Y", -kFarthestCoordinate, kFarthestCoordinate},
    {u"DPM", u"SOURADNICE_X", -kFarthestCoordinate, kFarthestCoordinate},
    {u"DPM", u"UHEL", -400, 400},
    {u"DPM", u"VZTAZNY_BOD", 0, kMostInteger},
    {u"OBDEBO", u"SOURADNICE_Y", -kFarthestCoordinate, kFarthestCoordinate},
    {u"OBDEBO", u"SOURADNICE_X", -kFarthestCoordinate, kFarthestCoordinate},
    {u"RZO", u"ZPOCHR_KOD", 0, kMostInteger},
};

/// Whether the value of a NumberField may stand: empty, or a finite number within its range.
bool WithinRange(const QString& value, const NumberField& field)
{
    // An empty value passes before any conversion, since converting it would report no number and
    // refuse the row. Blanks or a bare pair of quotes count as empty too.
    const std::optional<QStringView> bare = BareText(value);
    if (bare ? bare->isEmpty() : Unquoted(value).trimmed().isEmpty())
        return true;
    bool isNumber = false;
    const double number = Number(value, &isNumber);
    // The general conversion accepts texts such as "nan" and "inf", so being a number is not
    // enough; the value must be finite as well.
    return isNumber && std::isfinite(number) && number >= field.least && number <= field.most;
}

QString RangeText(double bound)
{
    return FormatFloat(u"#,##0.##", bound);
}

// A point of a boundary line, copied from the point table when its row is read. ProcessAfterRead
// sorts by order, which need not follow the rows of the file.
struct LinePoint {
    int order = 0;
    TDoubleCoord at;
    int quality = 0;
};

/// One boundary line of the file: its points in the order of their numbers, and how they are joined.
struct VfkLine {
    std::vector<LinePoint> points;
    // The connection of the last row accepted for the line, which holds for the whole line: 16
    // makes an arc through its first three points, any other accepted value a polyline.
    int connection = 0;
};

// A point of the SOBR block under its identifier, with its coordinates already negated into the
// model's axes.
struct Point {
    TDoubleCoord at;
    int quality = 0;
};

/// A hash of texts that looks texts up by view, without copying them.
struct TextHash {
    using is_transparent = void;
    // Looking up by view works only while a QString and a view of the same characters hash alike,
    // as they do in Qt; the comparison that goes with it must accept both kinds too.
    size_t operator()(QStringView text) const { return qHash(text); }
};

/// The fields of a block as its B row declares them, where each name is found, and the number fields of the
/// block with where they stand, in the order of kNumberFields.
struct Declaration {
    QStringList fields;
    /// The first place of each name, as indexOf finds it.
    std::unordered_map<QString, qsizetype, TextHash, std::equal_to<>> places;
    // The pointers lead into kNumberFields, which lasts as long as the program. The place is -1
    // where the block does not declare the field; its value then reads as empty and passes the
    // range check.
    std::vector<std::pair<const NumberField*, qsizetype>> numberFields;

    // Gives -1 for a name that the block does not declare; ReadFile turns that into an empty
    // value.
    qsizetype PlaceOf(QStringView name) const
    {
        const auto found = places.find(name);
        return found != places.end() ? found->second : -1;
    }

    // Replaces whatever was declared for the block before, so rows are read by the latest B row
    // above them. A declared field is a name followed by its type, and the name ends at the first
    // blank: "KOD N6" gives "KOD".
    void Declare(QStringView block, const QStringList& declared)
    {
        fields.clear();
        places.clear();
        numberFields.clear();
        for (const QString& field : declared)
            fields << field.section(u' ', 0, 0);
        for (qsizetype i = 0; i < fields.size(); ++i)
            places.try_emplace(fields[i], i);
        for (const NumberField& number : kNumberFields) {
            if (number.block == block)
                numberFields.emplace_back(&number, PlaceOf(number.field));
        }
    }
};

// The number of a parcel as it is written in the map. CreateParcels looks for the area under its
// position, and AddParcel finds the part by partId or, failing that, makes a parcel from the text.
struct NumberText {
    TDoubleCoord at;
    QString text;
    QString partId;
};

} // namespace

/// What one reading collects before the model is built. Identifiers are looked up through hashes, and the
/// lines are kept in the order of their identifiers.
struct TCreateParcelModelFromISKN::Reading {
    std::unordered_map<QString, Declaration> declarations;
    std::unordered_map<QString, Point> points;
    // The identifiers are ordered as texts, so "10" comes before "9". What counts is that the
    // lines are drawn in the same order at every reading, which a hash would not give.
    std::map<QString, VfkLine> parcelLines, buildingLines, otherLines;
    // The parts by their identifiers: those of the PAR rows and, when the reading starts from the
    // model, those it held already.
    std::unordered_map<QString, Ref<Tgis_ParcelaCast>> parts;
    // Each identifier of parts once, in the order first met. FinishData walks this list, because
    // the order of the hash is not defined.
    std::vector<QString> partOrder;
    std::unordered_map<QString, Ref<tgis_Tel>> deeds;
    std::unordered_map<QString, Ref<Tgis_Person>> persons;
    std::vector<Ref<Tgis_Vlastnictvi>> relations;
    // Identifiers of parts to be marked as forest land. They wait here until FinishData, since the
    // row that names a part may come before the part's own row.
    std::vector<QString> forestLand;
    std::vector<NumberText> texts;
    /// The identifiers of the PAR rows read, which no two may share.
    std::unordered_set<QString> parcelRows;
    /// The lines that lack a point or have a connection that is not read ("HP_ID 12"), in the order first
    /// met.
    std::vector<QString> linesLackingPoints;
    // The same names as in linesLackingPoints, for finding out quickly whether a line is listed
    // already.
    std::unordered_set<QString> lacking;
    /// In the order of the file; Lide gets them only once the reading has succeeded.
    std::vector<Ref<Tgis_Person>> personOrder;
    // Holds the deeds, relations and persons as they are read; FinishData puts them where they
    // belong.
    Owned<TEntity> records = New<TOwnerEntity>();
    /// Measures the map texts; made with the first.
    Owned<TCheckKavonTextRectangle> measuring;
};

// The published names are texts of their own, so renaming a member leaves them as they are, while
// changing a text changes the name others find the property by. The model and the two DPM entities
// go through their methods because setting them does more than fill a field.
KIB_PUBLISH(TCreateParcelModelFromISKN, "T_CreateParcelModel_Other")
{
    p.Property("ParcelModel", &Self::GetParcelModel, &Self::SetParcelModel);
    p.Field("ARE_PAR", &Self::FARE_PAR);
    p.Field("LIN_PAR", &Self::FLIN_PAR);
    p.Field("LIN_PARSLU", &Self::FLIN_PARSLU);
    p.Field("FileName", &Self::FFileName);
    p.Field("FileName1", &Self::FFileName1);
    p.Field("Lin_ParcelaGroup", &Self::FLin_ParcelaGroup);
    p.Field("Lin_ParcelaColor", &Self::FLin_ParcelaColor);
    p.Field("Lin_ParcelaSymbol", &Self::FLin_ParcelaSymbol);
    p.Field("Lin_BudovaGroup", &Self::FLin_BudovaGroup);
    p.Field("Lin_BudovaColor", &Self::FLin_BudovaColor);
    p.Field("Lin_BudovaSymbol", &Self::FLin_BudovaSymbol);
    p.Field("Lin_DPMGroup", &Self::FLin_DPMGroup);
    p.Field("Lin_DPMColor", &Self::FLin_DPMColor);
    p.Field("Lin_DPMSymbol", &Self::FLin_DPMSymbol);
    p.Field("Are_ParcelaColor", &Self::FAre_ParcelaColor);
    p.Field("KU_KOD", &Self::FKU_KOD);
    p.Field("Test", &Self::FTest);
    p.Field("TXErr", &Self::FTXErr);
    p.Field("Majitele", &Self::FMajitele);
    p.Field("Lide", &Self::FLide);
    p.Field("NoPar", &Self::FNoPar);
    p.Field("TXNopar", &Self::FTXNopar);
    p.Field("PNT", &Self::FPNT);
    p.Field("UTF8", &Self::FUTF8);
    p.Field("LostPoint", &Self::FLostPoint);
    p.Field("UndeclaredRows", &Self::FUndeclaredRows).Public();
    p.Field("RefusedRows", &Self::FRefusedRows).Public();
    p.Field("ParcelyFromModel", &Self::FParcelyFromModel);
    p.Field("DPMOnly", &Self::FDPMOnly);
    p.Field("DPMTextLayer", &Self::FDPMTextLayer);
    p.Property("DPMTextFilter", &Self::GetDPMTextFilter, &Self::SetDPMTextFilter);
    p.Property("DPMTextErr", &Self::GetDPMTextErr, &Self::SetDPMTextErr);
    p.Field("Device", &Self::FDevice).NotStored();
}

// The filter becomes an element of the reader as well as its property. The test before adding
// keeps it from being added twice when the same filter is set again.
void TCreateParcelModelFromISKN::SetDPMTextFilter(TEntity* filter)
{
    FDPMTextFilter = filter;
    if (filter && !Contains(filter))
        AddElement(filter);
}

// Works as SetDPMTextFilter does, here for the list of kinds that the filter lacks, which
// AddMapText makes when it meets the first.
void TCreateParcelModelFromISKN::SetDPMTextErr(TEntity* missing)
{
    FDPMTextErr = missing;
    if (missing && !Contains(missing))
        AddElement(missing);
}

// Both are defined in this place, where Reading is complete: reading_ owns one, and deleting it
// needs the full type.
TCreateParcelModelFromISKN::TCreateParcelModelFromISKN() = default;
TCreateParcelModelFromISKN::~TCreateParcelModelFromISKN() = default;

QString TCreateParcelModelFromISKN::NumberToPropertyName(int number)
{
    return ParcelReaderPropertyName(number);
}

// The model is the output of the reader. An output of another type gives null, which
// CHeckProperties reports as a missing model.
Tgis_ParcelModel* TCreateParcelModelFromISKN::GetParcelModel() const
{
    return As<Tgis_ParcelModel>(GetOutput());
}

void TCreateParcelModelFromISKN::SetParcelModel(Tgis_ParcelModel* model)
{
    SetOutput(model);
}

// What the reading collected and the areas are let go before the base class takes the reader down,
// as they refer to records of the model and layers.
void TCreateParcelModelFromISKN::Destroy()
{
    reading_.reset();
    areas_ = nullptr;
    Inherited::Destroy();
}

// Marks the run as failed and tells why. It does not end the caller, which has to return by
// itself.
void TCreateParcelModelFromISKN::Stop(const QString& message)
{
    FError = 1;
    ShowMessage(message);
}

// The two modes need different things: the map texts a layer and a filter that is not empty, the
// parcels a model and the layers ARE_PAR and LIN_PAR. LIN_PARSLU may be missing; building and
// other lines are then not read.
bool TCreateParcelModelFromISKN::CHeckProperties()
{
    if (FDPMOnly) {
        if (!FDPMTextLayer)
            Stop("Chybí vrstva pro DPM texty!");
        else if (!FDPMTextFilter || FDPMTextFilter->NoElements())
            Stop("Chybí filtr pro DPM texty!");
        return FError < 1;
    }
    if (!GetParcelModel())
        Stop(QString("Model parcel chybí nebo není modelem parcel") + kStops);
    else if (!FARE_PAR || !FLIN_PAR)
        Stop(QString("Povinný parametr ARE_PAR nebo LIN_PAR  chybí") + kStops);
    return FError < 1;
}

// Splits at semicolons outside quotes, so PAR;12;"a;b" gives three values. A doubled quote inside
// a value switches the state twice and so changes nothing. The quotes stay in the values for
// Unquoted to remove. Even an empty record gives one value, which lets ReadFile take the first
// without asking.
QStringList SplitVfkRecord(QStringView record)
{
    QStringList values;
    // The number of semicolons plus one is the most values there can be; quoted semicolons make
    // them fewer.
    values.reserve(record.count(u';') + 1);
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < record.size(); ++i) {
        const QChar c = record[i];
        if (c == u'"')
            quoted = !quoted;
        if (c == u';' && !quoted) {
            values << record.sliced(start, i - start).toString();
            start = i + 1;
        }
    }
    values << record.sliced(start).toString();
    return values;
}

// Draws the arc from p1 over p2 to p3 as a row of vertices. It finds the centre, chooses the
// direction that passes p2, and steps through the angles. For (1, 0), (0, 1), (-1, 0) the centre
// is (0, 0) and the angles run from 0 to pi. Points in one line, or two that coincide, give just
// p1 and p3.
std::vector<TDoubleCoord> ArcThroughPoints(TDoubleCoord p1, TDoubleCoord p2, TDoubleCoord p3)
{
    // The centre is where the perpendicular bisectors of the chords p1p2 and p2p3 meet.
    const double ax = p2.X - p1.X, ay = p2.Y - p1.Y, bx = p3.X - p2.X, by = p3.Y - p2.Y;
    const double cross = ax * by - ay * bx;
    // The cross product grows with the square of the lengths, so the limit does too, and the test
    // for a straight line does not depend on the size of the arc. The lower bound keeps the limit
    // above zero when all points coincide.
    const double scale = std::max({std::hypot(ax, ay), std::hypot(bx, by), 1e-12});
    if (std::abs(cross) < 1e-9 * scale * scale)
        return {p1, p3};
    // Each bisector holds the points whose product with its chord equals that of the chord's
    // middle. m1 and m2 are these two values, and the centre solves the two equations by dividing
    // by cross, which is known not to vanish here.
    const double m1 = (ax * (p1.X + p2.X) + ay * (p1.Y + p2.Y)) / 2;
    const double m2 = (bx * (p2.X + p3.X) + by * (p2.Y + p3.Y)) / 2;
    const TDoubleCoord c{(m1 * by - m2 * ay) / cross, (ax * m2 - bx * m1) / cross};
    auto angle = [&](TDoubleCoord p) { return std::atan2(p.Y - c.Y, p.X - c.X); };
    double a1 = angle(p1), a2 = angle(p2), a3 = angle(p3);
    const double r = std::hypot(p3.X - c.X, p3.Y - c.Y);
    // The vertices are made with growing angle. The ends are swapped when going that way from p1
    // would reach p3 before p2: with angles of 10, 200 and 100 degrees the arc must run from 100
    // to 10, which becomes 370 below, and so passes 200.
    double start = a1, end = a3;
    if ((a2 >= a1 && a1 < a3 && a3 < a2) || (a2 < a1 && (a3 < a2 || a3 > a1)))
        std::swap(start, end);
    // Without a finite radius no step can be found, so the chord stands in for the arc.
    if (!std::isfinite(r))
        return {p1, p3};
    if (start > end)
        end += 2 * std::numbers::pi;
    // A damaged point far away gives a circle larger than the country, whose centimetre chords would be
    // numberless, or of no angle at all.
    const double step = r > 0.01 ? arc_angles::ArcStep(r, 0.01, end - start) : std::numbers::pi / 2;
    std::vector<TDoubleCoord> vertices;
    for (double theta = start; theta < end; theta += step)
        vertices.push_back({c.X + r * std::cos(theta), c.Y + r * std::sin(theta)});
    // The loop stops short of the end angle, so the end is added exactly; otherwise the arc would
    // not meet the line that joins it there.
    vertices.push_back({c.X + r * std::cos(end), c.Y + r * std::sin(end)});
    // The arc runs as the points do.
    if (std::hypot(vertices.front().X - p1.X, vertices.front().Y - p1.Y) >
        std::hypot(vertices.back().X - p1.X, vertices.back().Y - p1.Y))
        std::reverse(vertices.begin(), vertices.end());
    return vertices;
}

// Runs one whole import. Every stage that can fail is followed by a return, so nothing is built on
// a reading that stopped. A stop in the second file leaves what the first has put into the model.
void TCreateParcelModelFromISKN::DoIt()
{
    FError = 0;
    // The counters and flags belong to one run; left standing, they would add up over repeated
    // runs, and an old lost point would still colour the parcel lines.
    FTXErr = FTXNopar = FUndeclaredRows = FRefusedRows = 0;
    FLostPoint = FNoPar = false;
    if (!CHeckProperties())
        return;
    QStringList files{FFileName};
    if (!FFileName1.isEmpty())
        files << FFileName1;
    // Both files must exist before either is read, so a wrong second name is found while the model
    // is still untouched.
    for (const QString& file : files) {
        if (file.isEmpty() || !FileExists(file))
            return Stop("Soubor " + file + " neexistuje" + kStops);
    }
    // One Reading serves both files: rows of the second can refer to points, parts and block
    // descriptions of the first.
    reading_ = std::make_unique<Reading>();
    areas_ = nullptr;
    if (FParcelyFromModel && GetParcelModel()) {
        // The parts that the model holds already, so that the file's rows and texts can refer to them.
        for (auto* unit : GetParcelModel()->ElementsOf<Tgis_Katastr>()) {
            for (auto* parcel : unit->GetParcely() ? unit->GetParcely()->ElementsOf<Tgis_Parcela>()
                                                   : std::vector<Tgis_Parcela*>{}) {
                for (Tgis_ParcelaCast* part : parcel->Parts()) {
                    // The order takes an identifier once, while the entry below is overwritten, so
                    // of two parts with one identifier the later stands in the place of the
                    // earlier.
                    if (!reading_->parts.contains(part->FaID))
                        reading_->partOrder.push_back(part->FaID);
                    reading_->parts[part->FaID] = part;
                }
            }
        }
    }
    SetProgressText("Načítání souboru...");
    for (const QString& file : files) {
        if (!ReadFile(file))
            return;
    }
    // A file without parcels would leave the project none.
    if (!FDPMOnly && !FTest && reading_->parts.empty()) {
        FNoPar = true;
        return Stop("Soubor " + FFileName + " neobsahuje žádnou parcelu" + kStops);
    }
    // The map texts are already in their layer when the reading ends, so no lines or areas follow.
    // FinishData sets FNoPar and returns at once when no parts are known.
    if (FDPMOnly) {
        FinishData();
        PostProtocolLine(
            QString("Texty mapy %1: %2").arg(FFileName, QString::number(FDPMTextLayer->Count())));
        ReportRefusedRows();
        if (FDPMTextErr && !FDPMTextErr->NoElements()) {
            QStringList kinds;
            for (TElement* kind : FDPMTextErr->Elements())
                kinds << kind->GetName();
            PostProtocolLine("Druhy textů mimo filtr: " + kinds.join(", "));
        }
        return;
    }
    SetProgressText("Tvorba modelu ...");
    ProcessAfterRead();
    // A test run ends with the lines drawn, before areas are made. The parcels that ReadFile put
    // into the model stay there, without areas and deeds.
    if (FTest)
        return;
    CreateAreas();
    if (FError >= 1)
        return;
    CreateParcels();
    FinishData();
    PostProtocolLine(QString("Katastr %1: %2 parcel, %3 čísel parcel mimo plochy, %4 čísel bez parcely")
                         .arg(FFileName, QString::number(reading_->parts.size()), QString::number(FTXErr),
                              QString::number(FTXNopar)));
    ReportLinesLackingPoints();
    if (FUndeclaredRows > 0)
        PostProtocolLine(QString("Řádků před popisem svého bloku: %1").arg(FUndeclaredRows));
    ReportRefusedRows();
}

// Names the first ten lines and sums up the rest: of 13 lines ten are named, followed by the count
// of 3 others.
void TCreateParcelModelFromISKN::ReportLinesLackingPoints()
{
    const std::vector<QString>& lines = reading_->linesLackingPoints;
    if (lines.empty())
        return;
    constexpr qsizetype kShown = 10;
    QStringList named(lines.begin(), lines.begin() + std::min<qsizetype>(qsizetype(lines.size()), kShown));
    if (qsizetype(lines.size()) > kShown)
        named << "a dalších " + QString::number(qsizetype(lines.size()) - kShown);
    PostProtocolLine(QString("Některé body linií v souboru chybí. Linií bez některého bodu: %1 (%2)")
                         .arg(QString::number(lines.size()), named.join(", ")));
}

void TCreateParcelModelFromISKN::ReportRefusedRows()
{
    if (FRefusedRows > 0)
        PostProtocolLine(QString("Odmítnuto řádků s hodnotou mimo rozsah pole: %1").arg(FRefusedRows));
}

// Looks at the whole file, not just at the rows after its header. The row told is one more than
// the line feeds before the first byte that does not fit: two line feeds before it mean row 3.
bool TCreateParcelModelFromISKN::CheckUtf8(const QString& fileName, const QByteArray& bytes)
{
    const qsizetype invalid = FirstInvalidUtf8(bytes);
    if (invalid < 0)
        return true;
    Stop(QString("Soubor %1 se hlásí ke kódování UTF-8, ale jeho text v něm zapsán není (řádek %2); nic "
                 "nebylo načteno")
             .arg(fileName, QString::number(bytes.left(invalid).count('\n') + 1)) +
         kStops);
    return false;
}

// Reads one file into reading_ and, for units, parcels, map texts and definition points, directly
// into the model and layers. The encoding is known once the header is met, so rows are split as
// bytes and decoded one by one. A B row describes the fields of its block, and the D rows after it
// are read by that description. False is returned after Stop alone; a refused or undeclared row is
// counted and passed over.
bool TCreateParcelModelFromISKN::ReadFile(const QString& fileName)
{
    QByteArray bytes;
    try {
        bytes = kib::ReadFile(fileName);
    } catch (...) {
        Stop(QString("při načítání souboru nastala neznámá katastrofa") + kStops + "!");
        return false;
    }
    // A file that an editor saved with a byte-order mark is in the encoding that the mark names, whatever its
    // header says: in UTF-16 it is read as the same text in UTF-8.
    const bool marked = TakeByteOrderMark(bytes);
    if (marked)
        FUTF8 = true;
    // Splitting before decoding works because in UTF-8 and ISO 8859-2 alike the line feed byte
    // stands for nothing else.
    QList<QByteArray> records = bytes.split('\n');
    for (QByteArray& record : records) {
        if (record.endsWith('\r'))
            record.chop(1);
    }
    // A file cut short is refused before anything is read.
    const bool complete = std::any_of(records.rbegin(), records.rend(), [](const QByteArray& record) {
        return record.startsWith("&K");
    });
    if (!complete) {
        Stop("Soubor " + fileName + " není úplný, chybí jeho konec &K" + kStops);
        return false;
    }

    Reading& r = *reading_;
    // Only the map texts are read without a parcel model, and they need none.
    Tgis_ParcelModel* const parcelModel = GetParcelModel();
    // The row counts from 0, so the messages add 1.
    for (qsizetype row = 0; row < records.size(); ++row) {
        const QByteArray& bytesOfRecord = records[row];
        if (bytesOfRecord.startsWith("&HCODEPAGE")) {
            // A byte-order mark outweighs the header. Without a header row the encoding stays as
            // the property UTF8 or the file before left it. The header takes effect for the rows
            // below it.
            FUTF8 = marked || bytesOfRecord.contains("UTF-8");
            if (FUTF8 && !CheckUtf8(fileName, bytes))
                return false;
            continue;
        }
        // What follows the end mark is not read.
        if (bytesOfRecord.startsWith("&K"))
            break;
        if (bytesOfRecord.size() < 2 || bytesOfRecord[0] != '&')
            continue;
        const char kind = bytesOfRecord[1];
        // B rows describe a block and D rows carry its data; other kinds of rows are passed over.
        if (kind != 'B' && kind != 'D')
            continue;
        const QString record = FUTF8 ? QString::fromUtf8(bytesOfRecord) : Decode(bytesOfRecord, CodePage::Iso8859_2);
        // The two leading characters, the & and the kind, are dropped, so "&DPAR;1" gives "PAR"
        // and "1", and the first value is the name of the block.
        QStringList values = SplitVfkRecord(QStringView(record).mid(2));
        const QString block = values.takeFirst();
        if (kind == 'B') {
            r.declarations[block].Declare(block, values);
            continue;
        }
        // The map texts are read alone, and only in their own mode.
        if (FDPMOnly != (block == u"DPM"))
            continue;
        // Without its description a row cannot tell which value belongs to which field, so it is
        // counted and left out.
        const auto declaration = r.declarations.find(block);
        if (declaration == r.declarations.end()) {
            ++FUndeclaredRows;
            continue;
        }
        const Declaration& declared = declaration->second;
        const QStringList& fields = declared.fields;
        // A short row leaves its last fields empty.
        const auto at = [&](qsizetype i) { return i >= 0 && i < values.size() ? values[i] : QString(); };
        // Gives the value as it stands in the file, quotes included. Comparisons with bare words
        // need text instead, which removes them.
        auto field = [&](QStringView name) { return at(declared.PlaceOf(name)); };
        auto text = [&](QStringView name) { return Unquoted(field(name)); };
        // The register counts Y to the west and X to the south, the model to the east and north,
        // so the axes change places in name and both values are negated: Y 745123.45 and X 1043000
        // become (-745123.45, -1043000).
        auto position = [&] { return TDoubleCoord{-Number(field(u"SOURADNICE_Y")), -Number(field(u"SOURADNICE_X"))}; };
        // The whole row is checked before any block below touches the model, so a refused row
        // leaves no half-made parcel behind. The first failing field is the one reported.
        const auto checked = std::ranges::find_if(declared.numberFields, [&](const auto& number) {
            return !WithinRange(at(number.second), *number.first);
        });
        if (checked != declared.numberFields.end()) {
            const NumberField* outOfRange = checked->first;
            ++FRefusedRows;
            PostProtocolLine(QString("Soubor %1, řádek %2, blok %3: pole %4 má hodnotu %5 mimo svůj rozsah "
                                     "(%6 až %7), řádek nebyl načten")
                                 .arg(fileName, QString::number(row + 1), block, outOfRange->field.toString(),
                                      field(outOfRange->field).left(40), RangeText(outOfRange->least),
                                      RangeText(outOfRange->most)));
            continue;
        }

        if (block == u"KATUZE") {
            // The model is there, since CHeckProperties demands it outside the map-text mode and
            // no other mode comes here.
            Tgis_Katastr* unit = parcelModel->CreateKatastrCislo(Integer(field(u"KOD")));
            unit->FNazev = text(u"NAZEV");
            // The last unit read stays as the one that AddParcel uses for numbers without a part.
            FKU_KOD = Integer(field(u"KOD"));
        } else if (block == u"SOBR") {
            r.points[text(u"ID")] = {position(), Integer(field(u"KODCHB_KOD"))};
        } else if (block == u"SBP") {
            // An empty parameter is an ordinary point of a straight line, as register files mostly leave it;
            // only a value that is no number marks a connection that is not read.
            const QString parameter = Unquoted(field(u"PARAMETRY_SPOJENI")).trimmed();
            // A value that is no number is given 5, which the test below refuses like any other
            // connection above 4 except 16.
            bool ok = parameter.isEmpty();
            int connection = ok ? 1 : parameter.toInt(&ok);
            if (!ok)
                connection = 5;
            VfkLine* line = nullptr;
            QString lineName;
            // A row belongs to the first identifier it has, in the order HP_ID, OB_ID, DPM_ID, and
            // the last two are asked for only when there is a layer for them. A row without a
            // wanted identifier is left out and does not count as a lost point.
            if (const QString hp = text(u"HP_ID"); !hp.isEmpty()) {
                line = &r.parcelLines[hp];
                lineName = "HP_ID " + hp;
            } else if (FLIN_PARSLU) {
                if (const QString ob = text(u"OB_ID"); !ob.isEmpty()) {
                    line = &r.buildingLines[ob];
                    lineName = "OB_ID " + ob;
                } else if (const QString dpm = text(u"DPM_ID"); !dpm.isEmpty()) {
                    line = &r.otherLines[dpm];
                    lineName = "DPM_ID " + dpm;
                }
            }
            if (!line)
                continue;
            // The point is looked up at once, so its SOBR row must have been read before, in this
            // file or the first.
            const auto point = r.points.find(text(u"BP_ID"));
            if ((connection > 4 && connection != 16) || point == r.points.end()) {
                // The row is dropped but the line lives on with its other points. The flag makes
                // ProcessAfterRead draw the parcel lines in a different colour, and the line is
                // named once however many of its points are missing.
                FLostPoint = true;
                if (r.lacking.insert(lineName).second)
                    r.linesLackingPoints.push_back(lineName.left(60));
                continue;
            }
            line->points.push_back({Integer(field(u"PORADOVE_CISLO_BODU")), point->second.at, point->second.quality});
            line->connection = connection;
        } else if (block == u"PAR") {
            const int kindOfNumbering = Integer(field(u"DRUH_CISLOVANI_PAR"));
            const int stem = Integer(field(u"KMENOVE_CISLO_PAR"));
            // A building parcel's number is its stem negated.
            const int number = kindOfNumbering == 1 ? -stem : stem;
            const int subNumber = Integer(field(u"PODDELENI_CISLA_PAR"));
            // Repeated rows are sought in a set of their own and not in parts, because parts may
            // hold the identifier already from the model, which is no repetition. The set spans
            // both files.
            const QString id = text(u"ID");
            // Two rows of one parcel would give it two parts, or the second would take the first's place.
            if (!r.parcelRows.insert(id).second) {
                Stop(QString("Soubor %1, řádek %2: parcela ID %3 je v bloku PAR podruhé")
                         .arg(fileName, QString::number(row + 1), id.left(40)) +
                     kStops);
                return false;
            }
            Tgis_ParcelModel& model = *parcelModel;
            // CreateParcelaCislo is given neither the unit nor the group of parcels, so these two
            // calls have to come before it.
            model.CreateKatastrCislo(Integer(field(u"KATUZE_KOD")));
            model.CreateSkupinaParcelCislo(1);
            const int former = std::max(0, Integer(field(u"KATUZE_KOD_PUV")));
            Tgis_Parcela& parcel = *model.CreateParcelaCislo(number, subNumber, former);
            // A missing or negative land type leaves what the parcel has.
            if (const int landType = Integer(field(u"DRUPOZ_KOD")); landType > 0)
                parcel.FKultura = landType;
            parcel.FZpusob_Vyuziti = Integer(field(u"ZPVYPA_KOD"));
            Tgis_ParcelaCast& part = *parcel.CreateParcastID(id);
            part.FaID = id;
            part.FDRUH_CISLOVANI_PAR = kindOfNumbering;
            parcel.FDRUH_CISLOVANI_PAR = kindOfNumbering;
            switch (Integer(field(u"ZDPAZE_KOD"))) {
            case 4:
                parcel.FPK = true;
                // The number is negative for a building parcel, so its size without the sign is
                // taken.
                part.FPKCIS = std::abs(number);
                part.FPKPOD = subNumber;
                break;
            case 6:
                part.FGP = true;
                break;
            default:
                break;
            }
            // The parcel and its part get the same area, the file's value divided by 10000: 12345
            // becomes 1.2345.
            parcel.FVymera = part.FVymera = Number(field(u"VYMERA_PARCELY")) / 10000;
            part.FPK_Dil = Integer(field(u"DIL_PARCELY"));
            // The deed is kept by its identifier, as its own row may come later; FinishData looks
            // it up.
            part.FTEL_ID = text(u"TEL_ID");
            // A part taken from the model keeps its place in the order, while the entry below now
            // leads to the part of this row.
            if (!r.parts.contains(id))
                r.partOrder.push_back(id);
            r.parts[id] = &part;
        } else if (block == u"OP") {
            // The type is compared as it stands in the file, with its quotes. Texts of other types
            // are not parcel numbers to be placed and are left out.
            if (field(u"OPAR_TYPE") == u"\"PC\"")
                r.texts.push_back({position(), text(u"TEXT"), text(u"PAR_ID")});
        } else if (block == u"TEL") {
            auto* deed = r.records->Add<tgis_Tel>();
            deed->FKATUZE_KOD = Integer(field(u"KATUZE_KOD"));
            deed->FCISLO_TEL = Integer(field(u"CISLO_TEL"));
            r.deeds[text(u"ID")] = deed;
        } else if (block == u"VLA") {
            auto* relation = r.records->Add<Tgis_Vlastnictvi>();
            relation->FOPSUB_ID = text(u"OPSUB_ID");
            relation->FTEL_ID = text(u"TEL_ID");
            relation->FPODIL_CITATEL = Integer(field(u"PODIL_CITATEL"));
            relation->FPODIL_JMENOVATEL = Integer(field(u"PODIL_JMENOVATEL"));
            // This field has no entry in kNumberFields, so it is converted directly: a text that
            // is no whole number gives 0 and does not refuse the row.
            relation->FTYPRAV_KOD = Unquoted(field(u"TYPRAV_KOD")).toInt();
            r.relations.push_back(relation);
        } else if (block == u"OPSUB") {
            // Persons are of use only when there are lists for both people and owners; without
            // them the relations find no person, and the deeds still give their numbers to the
            // parcels.
            if (!FMajitele || !FLide)
                continue;
            auto* person = r.records->Add<Tgis_Person>();
            person->FaID = text(u"ID");
            r.persons[person->FaID] = person;
            r.personOrder.push_back(person);
            // Every declared field that is not empty goes to the property of the same name, so the
            // B row decides what a person receives. The ID has its place in FaID already.
            for (const QString& name : fields) {
                if (name != u"ID" && !text(name).isEmpty())
                    person->SetPropertyByName(name, Value(text(name)));
            }
        } else if (block == u"DPM") {
            if (text(u"DPM_TYPE") == u"TPP") {
                // The kind is handed over as it stands in the file, quotes included, and has to
                // match the name of an element in the filter in that form.
                AddMapText(position(), Number(field(u"UHEL")), text(u"TEXT"), field(u"TYPPPD_KOD"),
                           Integer(field(u"VZTAZNY_BOD")));
            }
        } else if (block == u"OBDEBO") {
            if (const QString partId = text(u"PAR_ID"); FPNT && !partId.isEmpty()) {
                // The definition point of a parcel, whose record the finished part fills.
                Owned<TKavonPointElement> point = New<TKavonPointElement>();
                point->FDruh = 8210;
                point->FBarva = 13;
                point->FZnacka = 1;
                auto* at = New<TPointElement>().Release();
                at->SetXY(position().X, position().Y);
                point->SetGeometry(at);
                auto* record = New<Tgis_ParcelaCast_Props>().Release();
                record->FaID = partId;
                point->SetProperties(record);
                FPNT->Adopt(std::move(point));
            }
        } else if (block == u"RZO") {
            // Only rows of this code mark forest land; the part is looked up in FinishData.
            if (Integer(field(u"ZPOCHR_KOD")) == 26)
                r.forestLand.push_back(text(u"PAR_ID"));
        }
    }
    return true;
}

// Places one text of the map when the filter names its kind; otherwise the kind alone is noted for
// the protocol. The filter's element also gives the group that the text is drawn in.
void TCreateParcelModelFromISKN::AddMapText(TDoubleCoord at, double grads, const QString& text,
                                            const QString& kind, int reference)
{
    TElement* wanted = FDPMTextFilter ? FDPMTextFilter->FindElementName(kind) : nullptr;
    if (!wanted) {
        if (!FDPMTextErr)
            SetDPMTextErr(New<TSortedEntity>().Get());
        // Each kind is noted once, however many texts have it.
        if (!FDPMTextErr->FindElementName(kind))
            FDPMTextErr->Add<TStringElement>(kind, kind);
        return;
    }
    const auto* mapKind = As<TStringElement>(wanted);
    if (!mapKind)
        return;
    Owned<TKavonTextElement> element = New<TKavonTextElement>();
    element->SetGeometry(New<TTextElement>().Get());
    element->SetGroup(mapKind->GetAsInteger());
    element->FAtributy = 10;
    element->SetCodePage(3);
    element->SetText(text);
    element->SetStartPoint(at);
    // Grads become radians: 100 grads are a right angle, and 100 * pi / 200 is pi / 2.
    element->FSmer = grads * std::numbers::pi / 200;
    element->FBarva = 13;
    // Width and height are known only after measuring, and the shift below depends on them.
    Measure(*element);
    // The register's point of reference: 1 to 9 as on a keypad read from the bottom left, along the axes.
    const double width = element->GetWidth();
    const double height = element->GetHeight();
    // Shares of the width and height by which the start moves, indexed by the reference; place 0
    // is unused. By these values 1 to 3 lie at the bottom, 4 to 6 at the top and 7 to 9 in the
    // middle. Reference 6 on a text 10 wide and 4 high moves its start 10 to the left and 4 down.
    // Reference 1 and numbers out of range leave it in place.
    const double across[] = {0, 0, 0.5, 1, 0, 0.5, 1, 0, 0.5, 1};
    const double down[] = {0, 0, 0, 0, 1, 1, 1, 0.5, 0.5, 0.5};
    if (reference >= 2 && reference <= 9) {
        element->SetStartPoint(TDoubleCoord{at.X - across[reference] * width, at.Y - down[reference] * height});
        // The first measuring was made at the old start, so it is repeated at the new one.
        Measure(*element);
    }
    FDPMTextLayer->Adopt(std::move(element));
}

// One measuring object serves the whole reading. The device is handed over when it is made, so a
// change of FDevice takes effect with the next reading.
void TCreateParcelModelFromISKN::Measure(TKavonTextElement& text)
{
    Reading& r = *reading_;
    if (!r.measuring) {
        r.measuring = New<TCheckKavonTextRectangle>();
        r.measuring->SetDevice(FDevice);
        r.measuring->FComment = "RRR";
        r.measuring->FInfoByDruh = true;
    }
    r.measuring->CHeckRectangle(&text);
}

// Draws the collected lines into their layers, the same way for parcels, buildings and the rest.
// It must wait for the end of all files, because the points of a line may be spread over distant
// rows, and it must precede CreateAreas, which works from the parcel layer.
void TCreateParcelModelFromISKN::ProcessAfterRead()
{
    Reading& r = *reading_;
    auto build = [&](std::map<QString, VfkLine>& lines, TEntity* layer, int kind, int colour, int symbol) {
        if (!layer)
            return;
        int done = 0;
        for (auto& [id, source] : lines) {
            if (++done % 100 == 0)
                LetMessagesRun();
            // Points that were lost may leave a line with one or none, which cannot be drawn.
            if (source.points.size() < 2)
                continue;
            // The file need not list the points in order. Points with equal numbers keep the order
            // of their rows, so the result is the same at every reading.
            std::stable_sort(source.points.begin(), source.points.end(),
                             [](const LinePoint& a, const LinePoint& b) { return a.order < b.order; });
            std::vector<TDoubleCoord> vertices;
            int accuracy = 0;
            // An arc is fixed by the first three points after sorting; further ones are not used.
            // With fewer than three it is left out. Its accuracy stays 0.
            if (source.connection == 16) {
                if (source.points.size() < 3)
                    continue;
                vertices = ArcThroughPoints(source.points[0].at, source.points[1].at, source.points[2].at);
            } else {
                for (const LinePoint& point : source.points) {
                    vertices.push_back(point.at);
                    // The quality of the last point stands for the whole line.
                    accuracy = point.quality;
                }
            }
            Owned<TKavonLineElement> element = New<TKavonLineElement>();
            element->FDruh = quint16(kind);
            element->FBarva = quint16(colour);
            element->FZnacka = quint16(symbol);
            element->FPresnost = quint8(accuracy);
            Owned<TPolyLineElement> line = New<TPolyLineElement>();
            for (const TDoubleCoord& vertex : vertices)
                line->AddXY(vertex.X, vertex.Y);
            line->Update();
            line->CalculateLabelProps();
            element->SetGeometry(line.Release());
            // Adopt takes the element over, so the rectangle of the layer is widened with the
            // pointer that it returns and not with the one given away.
            TElement* added = layer->Adopt(std::move(element));
            if (auto* target = As<TRectEntity>(layer))
                target->UpdateRect(As<TRectEntity>(added));
        }
    };
    // One lost point anywhere draws all parcel lines in colour 11, not just those that lack it.
    build(r.parcelLines, FLIN_PAR, FLin_ParcelaGroup, FLostPoint ? 11 : FLin_ParcelaColor, FLin_ParcelaSymbol);
    build(r.otherLines, FLIN_PARSLU, FLin_DPMGroup, FLin_DPMColor, FLin_DPMSymbol);
    build(r.buildingLines, FLIN_PARSLU, FLin_BudovaGroup, FLin_BudovaColor, FLin_BudovaSymbol);
}

// Makes areas from everything in the parcel line layer, lines that stood there before included.
// The result stays in areas_ for CreateParcels; a failure is told through FError, which DoIt
// tests.
void TCreateParcelModelFromISKN::CreateAreas()
{
    SetProgressText("Tvorba ploch z liniové kresby ... ");
    LetMessagesRun();
    auto* lines = As<TRectEntity>(FLIN_PAR.Get());
    if (!lines)
        return Stop(QString("Vrstva LIN_PAR není vrstvou linií") + kStops);
    areas_ = BuildAreasOfLines(*lines);
    if (!areas_)
        Stop(QString("Z linií parcel nelze vytvořit plochy") + kStops);
}

// Takes each parcel number to the area that it lies in. The areas are put in a tree first, so that
// finding one does not mean trying them all for every text.
void TCreateParcelModelFromISKN::CreateParcels()
{
    SetProgressText("Tvorba parcel z ploch a textů ");
    const Owned<TRectEntityQTree> tree = QTreeOf(*areas_, "Areas QT");
    int done = 0;
    for (const NumberText& text : reading_->texts) {
        if (++done % 50 == 0)
            LetMessagesRun();
        TRectEntity* found = FindEntryAt(*tree, text.at);
        // A number outside every area is counted and makes no parcel; a part that its row made
        // stays in the model without an area.
        if (!found) {
            ++FTXErr;
            continue;
        }
        if (auto* area = As<TAreaElement>(found))
            AddParcel(text.text, text.partId, area);
    }
    // The layer is updated once, after all parts have their areas, and the model after it.
    if (auto* layer = As<TRectEntity>(FARE_PAR.Get()))
        layer->Update();
    GetParcelModel()->UpdateAll();
}

// Gives the area to the part that the text names. If no such part was read, a parcel is made from
// the text itself: "125/3" gives number 125 and subnumber 3, "125" gives subnumber 0, and a text
// that is no number gives 0.
void TCreateParcelModelFromISKN::AddParcel(const QString& text, const QString& partId, TAreaElement* area)
{
    Tgis_ParcelaCast* part = nullptr;
    if (const auto found = reading_->parts.find(partId); found != reading_->parts.end())
        part = found->second;
    if (!part) {
        ++FTXNopar;
        Tgis_ParcelModel& model = *GetParcelModel();
        // When no file named a unit and none was set, the parcel goes to unit 1.
        model.CreateKatastrCislo(FKU_KOD == 0 ? 1 : FKU_KOD);
        model.CreateSkupinaParcelCislo(1);
        const int number = text.section(u'/', 0, 0).trimmed().toInt();
        const int subNumber = text.contains(u'/') ? text.section(u'/', 1).trimmed().toInt() : 0;
        Tgis_Parcela& parcel = *model.CreateParcelaCislo(number, subNumber, 0);
        parcel.FBarva = FAre_ParcelaColor;
        parcel.FZnacka = 1;
        part = parcel.CreateParCast();
    }
    part->SetGeometry(area);
    part->FBarva = FAre_ParcelaColor;
    part->FZnacka = 1;
    part->FParZar = true;
    // The part may be in the layer already, from the model or from an earlier text of the same
    // parcel, and must not be put there twice.
    if (!FARE_PAR->Contains(part))
        FARE_PAR->AddElement(part);
}

// Ties together what the rows gave by identifiers, in an order that matters: relations are grouped
// by deed first, the parts then take their deed and owner from these groups, and the definition
// points are filled from the finished parts. Without parts it returns at once and hands over no
// persons.
void TCreateParcelModelFromISKN::FinishData()
{
    Reading& r = *reading_;
    FNoPar = r.parts.empty();
    if (FNoPar)
        return;
    for (Tgis_Person* person : r.personOrder) {
        if (person && FLide)
            FLide->AddElement(person);
    }
    // A row may name a parcel that the files do not contain; it is then passed over.
    for (const QString& id : r.forestLand) {
        const auto found = r.parts.find(id);
        if (found == r.parts.end() || !found->second)
            continue;
        found->second->FPUPFLc = true;
        if (Tgis_Parcela* parcel = found->second->GetParcela())
            parcel->FPUPFL = true;
    }
    // Each relation holds its deed and belongs to its person; spouses in joint ownership both hold their
    // joint person. The relations of each deed are kept in the order of the file.
    std::unordered_map<QString, std::vector<Tgis_Vlastnictvi*>> relationsOfDeed;
    const auto personNamed = [&](const QString& id) -> Tgis_Person* {
        const auto found = r.persons.find(id);
        return found == r.persons.end() ? nullptr : found->second.Get();
    };
    for (Tgis_Vlastnictvi* relation : r.relations) {
        if (!relation)
            continue;
        // The relation is filed under its deed even if no such deed was read; the parts look for
        // the deed themselves.
        relationsOfDeed[relation->FTEL_ID].push_back(relation);
        if (const auto deed = r.deeds.find(relation->FTEL_ID); deed != r.deeds.end() && deed->second)
            relation->AddElement(deed->second.Get());
        Tgis_Person* person = personNamed(relation->FOPSUB_ID);
        if (!person)
            continue;
        person->AddElement(relation);
        // A joint person stands for two spouses, whose identifiers it carries. Such a person may
        // have several relations, so the test below keeps a spouse from getting it more than once.
        if (person->FOPSUB_TYPE != u"BSM")
            continue;
        for (const QString& partner : {person->FID_JE_1_PARTNER_BSM, person->FID_JE_2_PARTNER_BSM}) {
            if (Tgis_Person* spouse = personNamed(partner); spouse && !spouse->Contains(person))
                spouse->AddElement(person);
        }
    }
    for (const QString& id : r.partOrder) {
        Tgis_ParcelaCast* part = r.parts[id];
        if (!part)
            continue;
        // A part whose deed was not read keeps its deed number and owner unchanged.
        const auto deed = r.deeds.find(part->FTEL_ID);
        if (deed == r.deeds.end() || !deed->second)
            continue;
        part->FLVC = deed->second->FCISLO_TEL;
        if (Tgis_Parcela* parcel = part->GetParcela())
            parcel->FLV = deed->second->FCISLO_TEL;
        const auto& relations = relationsOfDeed[part->FTEL_ID];
        if (relations.empty())
            continue;
        // A right of type 30 gives way to a later one of type 92.
        Tgis_Vlastnictvi* chosen = relations.front();
        // The first relation in the file decides, with one exception: of types 30, 28, 92 the one
        // of type 92 is taken, while 28, 92 leaves the 28.
        if (chosen->FTYPRAV_KOD == 30) {
            const auto later = std::find_if(relations.begin() + 1, relations.end(),
                                            [](Tgis_Vlastnictvi* v) { return v->FTYPRAV_KOD == 92; });
            if (later != relations.end())
                chosen = *later;
        }
        part->FSuperID = chosen->FPODIL_JMENOVATEL;
        // Owners are made only when there is a list for them and the chosen person was read; the
        // deed number above is given in either case.
        if (!FMajitele || !personNamed(chosen->FOPSUB_ID))
            continue;
        // The deed keeps its owner record, which the owner list holds too.
        tgis_Tel& title = *deed->second;
        // Several parts can share one deed. The owner made for the first is found again here for
        // the others, so the list gets one owner for a deed.
        auto* owner = title.FindElementClass<Tgis_Majitel>();
        if (!owner) {
            owner = FMajitele->Add<Tgis_Majitel>();
            title.AddElement(owner);
        }
        owner->SetBy(chosen);
        part->SetMajitel(owner);
    }
    for (auto& [id, person] : r.persons) {
        if (person)
            person->FAutoName = true;
    }
    for (Tgis_Vlastnictvi* relation : r.relations) {
        if (relation)
            relation->FAutoName = true;
    }
    for (auto& [id, deed] : r.deeds) {
        if (deed)
            deed->FAutoName = true;
    }
    // The records come last because they are assigned from the parts, which have their deed
    // numbers and owners only after the loop above. A record whose part is unknown keeps just its
    // identifier.
    if (FPNT) {
        for (TElement* element : FPNT->Elements()) {
            auto* point = As<TPropertyGeometryElement>(element);
            auto* record = point ? As<Tgis_ParcelaCast_Props>(point->GetProperties()) : nullptr;
            if (!record)
                break;
            if (const auto part = r.parts.find(record->FaID); part != r.parts.end() && part->second)
                record->Assign(part->second.Get());
        }
    }
    if (auto* layer = As<TRectEntity>(FLIN_PARSLU.Get()))
        layer->Update();
}

} // namespace kib
