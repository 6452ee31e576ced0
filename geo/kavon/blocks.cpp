/*
 * Exports lines, areas, points and texts as shapefile tables in a block's folder. The DoIt methods
 * run the inherited step, take the input as an entity, create the folder and ask TablePath whether
 * the table may be written. They then write one shape and one attribute row per usable element and
 * commit the rows at the end, so shapes and rows are matched by order alone. WriteLines also
 * serves the area export and can derive a table of nodes from the line ends. TKavonTextWriter
 * works apart from these: it collects texts and writes them when closed.
 */
#include "geo/kavon/blocks.h"

#include "geo/kavon/elements.h"
#include "geo/kavon/shape_files.h"
#include "geo/space/area_element.h"
#include "geo/space/poly_element.h"
#include "geo/space/properties.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"

#include <map>

namespace kib {

KIB_PUBLISH(TExportKavonElements, "KavonExport")
{
    p.Field("BlockName", &Self::FBlockName);
    p.Field("ControlDir", &Self::FControlDir);
    p.Field("DBFromSource", &Self::FDBFromSource);
    p.Field("ReplaceTables", &Self::FReplaceTables);
    p.Field("NumberElements", &Self::FNumberElements);
    p.Field("WithHoles", &Self::FWithHoles);
    p.Field("AreaInHa", &Self::FAreaInHa);
    p.Field("RoundArea", &Self::FRoundArea);
}

KIB_PUBLISH(TExportLinesToKavon, "KavonExport")
{
    p.Field("NoTopology", &Self::FNoTopology);
}

KIB_PUBLISH(TExportAreasToKavon, "KavonExport")
{
    p.Field("Lines", &Self::FLines);
}

KIB_PUBLISH(TExportPointsToKavon, "KavonExport") {}

namespace {

// Fixed notation with the decimals held to 0 to 10: 2.5 with 2 decimals gives "2.50", and -1
// decimals counts as 0.
QString Number(double value, int decimals)
{
    return QString::number(value, 'f', std::clamp(decimals, 0, 10));
}

/// The identifier that a written element gets: its own, or with numbering its position.
int Identify(TElement& element, int position, bool numbering)
{
    // Numbering changes the element itself, not just the row. An element with identifier 70 in
    // third place is written as 70 without numbering; with it, it is written as 3 and keeps 3
    // afterwards. Elements of other classes have no identifier here and get their position either
    // way.
    auto* kavon = As<TKavoNElement>(&element);
    if (kavon && numbering)
        kavon->FIdentifier = position;
    return kavon && !numbering ? kavon->FIdentifier : position;
}

struct Looks {
    int kind = 0;
    int colour = 0;
    int symbol = 0;
};

Looks LooksOf(TElement& element)
{
    if (const auto* kavon = As<TKavoNElement>(&element))
        return {kavon->FDruh, kavon->FBarva, kavon->FZnacka};
    // Other geometry elements have only their group to offer, which goes into the kind column.
    if (const auto* carrier = As<TGeometryElement>(&element))
        return {carrier->GetGroup(), 0, 0};
    return {};
}

/// The attributes that an area brings along: those that its export element copied, or else the dynamic and
/// published values of the element itself.
std::vector<std::pair<QString, QString>> AttributesOf(TElement& element)
{
    std::vector<std::pair<QString, QString>> values;
    // Dynamic values go in first. Fill takes the first name that matches, so a dynamic value wins
    // over a published property of the same name.
    if (const auto* carrier = As<TPropertyGeometryElement>(&element)) {
        if (auto* dynamic = As<TDynamicProperties>(carrier->GetProperties())) {
            for (const QString& name : dynamic->Names())
                values.emplace_back(name, dynamic->GetPropertyStringByName(name));
        }
    }
    if (Is<TKavonExportAreaElement>(&element))
        return values;
    for (const PropertyInfo* property : element.Class().Properties()) {
        // Left out are properties that can't be read, those that hold an object and so have no
        // plain value for a table, and those named with the prefix G_.
        if (property->IsReadable() && property->type.kind != tkClass && !property->name.startsWith("G_"))
            values.emplace_back(property->name, element.GetPropertyStringByName(property->name));
    }
    return values;
}

/// Extra fields and how each row fills them.
struct ExtraFields {
    // The two lists run in parallel: sources[i] names the value that goes into the column
    // fields[i].
    std::vector<DbfField> fields;
    std::vector<QString> sources;

    void Fill(QStringList& row, TElement& element,
              const std::vector<std::pair<QString, QString>>& brought) const
    {
        // Appends exactly one value per source, in order, so the row stays in step with the
        // columns. A value brought along comes first, found without regard to case; otherwise the
        // element is asked for a property of that name.
        for (const QString& source : sources) {
            const auto found = std::ranges::find_if(brought, [&](const auto& pair) {
                return pair.first.compare(source, Qt::CaseInsensitive) == 0;
            });
            row << (found != brought.end() ? found->second : element.GetPropertyStringByName(source));
        }
    }
};

} // namespace

std::optional<QString> TExportKavonElements::TablePath(const QString& table) const
{
    // Only the .shp file decides whether the table exists. On an empty result the caller must
    // leave the table alone; the reason is already in the protocol.
    const QString path = JoinPath(FBlockName, table + ".shp");
    if (FileExists(path) && !FReplaceTables) {
        PostProtocolLine("Blok " + FBlockName + " už má tabulku " + table + ", která se nemá přepsat.");
        return std::nullopt;
    }
    return path;
}

std::vector<DbfField> TExportKavonElements::ControlFields(const QString& table) const
{
    // Without a control folder, or without a definition for this table, there are simply no extra
    // columns.
    if (FControlDir.isEmpty())
        return {};
    const QString definition = JoinPath(FControlDir, table + ".CRT");
    return FileExists(definition) ? ReadFieldDefinitions(definition) : std::vector<DbfField>{};
}

namespace {

ExtraFields ControlledExtras(std::vector<DbfField> fields)
{
    // A defined field's name serves both as the column name and as the name of the property that
    // fills it. The names are copied before the fields are moved away.
    ExtraFields extras;
    for (const DbfField& field : fields)
        extras.sources.push_back(field.name);
    extras.fields = std::move(fields);
    return extras;
}

} // namespace

void TExportKavonElements::WriteLines(TEntity& lines, bool withNodes)
{
    const std::optional<QString> path = TablePath("LINIE");
    if (!path)
        return;
    // The order of the columns must match the order in which the rows are filled below: the fixed
    // ones, then the two node numbers, then the extras.
    std::vector<DbfField> fields = {{"ID", 'N', 10},    {"Druh", 'N', 6},     {"Barva", 'N', 6},
                                    {"Znacka", 'N', 6}, {"Presnost", 'N', 3}, {"LinZnacka", 'N', 6}};
    if (withNodes)
        fields.insert(fields.end(), {{"OdUzlu", 'N', 10}, {"DoUzlu", 'N', 10}});
    const ExtraFields extras = ControlledExtras(ControlFields("LINIE"));
    fields.insert(fields.end(), extras.fields.begin(), extras.fields.end());

    // A node is a place where line ends meet exactly.
    std::map<std::pair<double, double>, std::pair<int, int>> nodes;
    const auto nodeAt = [&](TDoubleCoord point) {
        // The next number is used only if the place is new; a known place keeps its own. With
        // lines A to B and B to C, A gets 1, B gets 2 and C gets 3, and B ends with a count of 2.
        // Coordinates are compared exactly, so ends that differ in the last digit are separate
        // nodes.
        auto [place, added] = nodes.try_emplace({point.X, point.Y}, int(nodes.size()) + 1, 0);
        ++place->second.second;
        return place->second.first;
    };
    ShapeFileWriter writer(*path, ShapeFileWriter::Arc);
    std::vector<QStringList> rows;
    int position = 0;
    for (TElement* element : lines.Elements()) {
        const auto* carrier = As<TGeometryElement>(element);
        const auto* line = carrier ? As<TPolyLineElement>(carrier->GetGeometry()) : nullptr;
        // Skipped elements don't advance the position, so numbering has no gaps.
        if (!line || line->Count() < 2)
            continue;
        const Path points = line->Coords();
        writer.WriteLine(points);
        const Looks looks = LooksOf(*element);
        const auto* kavon = As<TKavonLineElement>(element);
        QStringList row = {QString::number(Identify(*element, ++position, FNumberElements)),
                           QString::number(looks.kind),
                           QString::number(looks.colour),
                           QString::number(looks.symbol),
                           QString::number(kavon ? kavon->FPresnost : 0),
                           QString::number(kavon ? kavon->FExtraZnacka : 0)};
        // The start is looked up before the end, which fixes the numbering. A closed line finds
        // the same node twice and adds 2 to its count.
        if (withNodes)
            row << QString::number(nodeAt(points.front())) << QString::number(nodeAt(points.back()));
        // Nothing is brought along for lines, so the extra columns are read from the element by
        // name.
        extras.Fill(row, *element, {});
        rows.push_back(row);
    }
    writer.Commit(fields, rows);
    if (!withNodes)
        return;
    const std::optional<QString> nodePath = TablePath("UZLY");
    if (!nodePath)
        return;
    ShapeFileWriter nodeWriter(*nodePath, ShapeFileWriter::Point);
    std::vector<std::pair<int, QStringList>> nodeRows;
    for (const auto& [place, node] : nodes)
        nodeRows.emplace_back(node.first,
                              QStringList{QString::number(node.first), QString::number(node.second)});
    // The map is sorted by coordinates, but the records must follow the node numbers. Numbers run
    // from 1 without gaps, so number - 1 is a valid index and no slot stays empty.
    std::vector<TDoubleCoord> places(nodes.size());
    for (const auto& [place, node] : nodes)
        places[size_t(node.first - 1)] = {place.first, place.second};
    // Node numbers are unique, so they alone decide the order. Afterwards nodeRows[i] and
    // places[i] both belong to node i + 1.
    std::ranges::sort(nodeRows);
    std::vector<QStringList> rowsByNumber;
    for (size_t i = 0; i < places.size(); ++i) {
        nodeWriter.WritePoint(places[i]);
        rowsByNumber.push_back(nodeRows[i].second);
    }
    nodeWriter.Commit({{"ID", 'N', 10}, {"Pocet", 'N', 4}}, rowsByNumber);
}

void TExportLinesToKavon::DoIt()
{
    Inherited::DoIt();
    auto* lines = As<TEntity>(GetInput());
    // Without an entity as input or a block name, the export ends before it touches the disk.
    if (!lines || FBlockName.isEmpty())
        return;
    ForceDirectories(FBlockName);
    WriteLines(*lines, !FNoTopology);
}

void TExportAreasToKavon::DoIt()
{
    Inherited::DoIt();
    auto* areas = As<TEntity>(GetInput());
    if (!areas || FBlockName.isEmpty())
        return;
    ForceDirectories(FBlockName);
    // The bordering lines are written with nodes and before the areas. If LINIE may not be
    // replaced, WriteLines just returns and the areas are still exported.
    if (FLines)
        WriteLines(*FLines, true);
    const std::optional<QString> path = TablePath("PLOCHY");
    if (!path)
        return;

    // What a row needs from one area. Areas are gathered before any row is built, because an
    // attribute found on the last area adds a column that the first row must fill too.
    struct Written {
        TElement* element;
        std::vector<std::pair<QString, QString>> attributes;
        double area;
    };
    std::vector<Written> written;
    // Nested as area, part, ring. An entry is added together with one in written, so both share an
    // index.
    std::vector<std::vector<std::vector<Path>>> shapes;
    for (TElement* element : areas->Elements()) {
        const auto* carrier = As<TGeometryElement>(element);
        auto* area = carrier ? As<TAreaElement>(carrier->GetGeometry()) : nullptr;
        if (!area)
            continue;
        std::vector<std::vector<Path>> parts;
        // All parts of an area go into one record, so an area of several pieces still has a single
        // row.
        for (TAreaElement* part : area->Parts()) {
            std::vector<Path> rings = part->Rings();
            // Without holes, only the first ring of each part stays.
            if (!FWithHoles)
                rings.resize(1);
            parts.push_back(std::move(rings));
        }
        const double fixed = area->GetFixedArea();
        // A fixed area is held in hectares and takes precedence when it is above 0. A fixed area
        // of 1.5 becomes 15000 square metres, and is written as 1.5 again if hectares are wanted;
        // with 0 the area is computed from the shape.
        const double squareMetres = fixed > 0 ? fixed * 10000 : area->GetArea();
        written.push_back({element, FDBFromSource ? AttributesOf(*element) : decltype(Written::attributes){},
                           FAreaInHa ? squareMetres / 10000 : squareMetres});
        shapes.push_back(std::move(parts));
    }

    std::vector<DbfField> fields = {{"ID", 'N', 10},
                                    {"Druh", 'N', 6},
                                    {"Barva", 'N', 6},
                                    {"Znacka", 'N', 6},
                                    {"Vymera", 'N', 16, std::clamp(FRoundArea, 0, 10)}};
    ExtraFields extras = ControlledExtras(ControlFields("PLOCHY"));
    // Columns are derived from the attributes only if the control definition gave none. If it gave
    // some, the attributes still supply values for the columns whose names match.
    if (extras.fields.empty() && FDBFromSource) {
        for (const Written& area : written) {
            for (const auto& [name, value] : area.attributes) {
                // Names that differ only in case share one column, under the spelling met first.
                const auto known = std::ranges::find_if(extras.sources, [&](const QString& source) {
                    return source.compare(name, Qt::CaseInsensitive) == 0;
                });
                // An empty value still needs a width of 1, and 254 is the most a text column gets.
                // The widest value decides: "ab" and then "abcde" make the column 5 wide.
                const int width = std::clamp(int(value.size()), 1, 254);
                if (known == extras.sources.end()) {
                    extras.sources.push_back(name);
                    extras.fields.push_back({name, 'C', width});
                } else {
                    // Sources and fields grow together, so the position in one is valid in the
                    // other.
                    DbfField& field = extras.fields[size_t(known - extras.sources.begin())];
                    field.size = std::max(field.size, width);
                }
            }
        }
    }
    fields.insert(fields.end(), extras.fields.begin(), extras.fields.end());

    ShapeFileWriter writer(*path, ShapeFileWriter::Polygon);
    std::vector<QStringList> rows;
    for (size_t i = 0; i < written.size(); ++i) {
        writer.WritePolygon(shapes[i]);
        const Looks looks = LooksOf(*written[i].element);
        QStringList row = {QString::number(Identify(*written[i].element, int(i) + 1, FNumberElements)),
                           QString::number(looks.kind), QString::number(looks.colour),
                           QString::number(looks.symbol), Number(written[i].area, FRoundArea)};
        // If this area lacks an attribute that another one brought, Fill asks the element itself
        // for it by name.
        extras.Fill(row, *written[i].element, written[i].attributes);
        rows.push_back(row);
    }
    writer.Commit(fields, rows);
}

void TExportPointsToKavon::DoIt()
{
    Inherited::DoIt();
    auto* points = As<TEntity>(GetInput());
    if (!points || FBlockName.isEmpty())
        return;
    ForceDirectories(FBlockName);
    const std::optional<QString> path = TablePath("BODY");
    if (!path)
        return;
    std::vector<DbfField> fields = {{"ID", 'N', 10},     {"Druh", 'N', 6},     {"Barva", 'N', 6},
                                    {"Znacka", 'N', 6},  {"Presnost", 'N', 3}, {"Nazev", 'C', 60},
                                    {"Uhel", 'N', 12, 6}};
    const ExtraFields extras = ControlledExtras(ControlFields("BODY"));
    fields.insert(fields.end(), extras.fields.begin(), extras.fields.end());
    ShapeFileWriter writer(*path, ShapeFileWriter::Point);
    std::vector<QStringList> rows;
    int position = 0;
    for (TElement* element : points->Elements()) {
        const auto* carrier = As<TGeometryElement>(element);
        const auto* point = carrier ? As<TPointElement>(carrier->GetGeometry()) : nullptr;
        // Skipped before the position advances and before a shape is written, so shapes, rows and
        // numbers stay in step.
        if (!point)
            continue;
        writer.WritePoint(point->GetRefPoint());
        const Looks looks = LooksOf(*element);
        const auto* kavon = As<TKavonPointElement>(element);
        // Accuracy is known only for Kavon points and is 0 for others; the name and the angle come
        // from any point element.
        QStringList row = {QString::number(Identify(*element, ++position, FNumberElements)),
                           QString::number(looks.kind),
                           QString::number(looks.colour),
                           QString::number(looks.symbol),
                           QString::number(kavon ? kavon->FPresnost : 0),
                           element->GetName(),
                           Number(point->GetAngle(), 6)};
        extras.Fill(row, *element, {});
        rows.push_back(row);
    }
    writer.Commit(fields, rows);
}

// The texts collected so far; places[i] and rows[i] describe the same text.
struct TKavonTextWriter::Texts {
    std::vector<TDoubleCoord> places;
    std::vector<QStringList> rows;
    // Set by a call of WriteText with null. Until then Close writes no file, whatever has been
    // collected.
    bool begun = false;
};

TKavonTextWriter::TKavonTextWriter(QString folder, const TElement* /*coordinateSystem*/)
    : folder_(std::move(folder)), texts_(std::make_unique<Texts>())
{
}

TKavonTextWriter::~TKavonTextWriter()
{
    // An exception must not leave a destructor, as that would end the program, so here a failure
    // only reaches the protocol. Call Close directly to have it thrown.
    try {
        Close();
    } catch (const std::exception& error) {
        PostProtocolLine(ErrorText(error));
    }
}

void TKavonTextWriter::WriteText(TKavonTextElement* text)
{
    // After Close there is nothing left to collect into, and further texts are ignored.
    if (!texts_)
        return;
    if (!text) {
        texts_->begun = true;
        return;
    }
    const TDoubleCoord start = text->GetStartPoint()->GetCoord();
    texts_->places.push_back(start);
    // The order must match the columns in Close, and the text itself must stay last, since Close
    // measures the last value of each row.
    texts_->rows.push_back({QString::number(text->FIdentifier), QString::number(text->FDruh),
                            QString::number(text->FBarva), QString::number(text->FFont),
                            Number(text->FVyska, 4), Number(text->FKoefSirky, 4), Number(text->FSmer, 6),
                            Number(text->FSklon, 6), text->GetText()});
}

void TKavonTextWriter::Close()
{
    // Taking the texts out first makes Close a one-time step: a second call, including the one
    // from the destructor, does nothing, even if the first one failed while writing.
    const std::unique_ptr<Texts> texts = std::move(texts_);
    if (!texts || !texts->begun)
        return;
    ForceDirectories(folder_);
    // TablePath isn't consulted here, so the setting that protects existing tables has no say over
    // the texts.
    const QString path = JoinPath(folder_, "TEXTY.shp");
    ShapeFileWriter writer(path, ShapeFileWriter::Point);
    for (const TDoubleCoord& place : texts->places)
        writer.WritePoint(place);
    // Starts at 1 so that the text column has a width even if the table was begun without texts or
    // all of them are empty.
    int longest = 1;
    for (const QStringList& row : texts->rows)
        longest = std::max(longest, int(row.last().size()));
    writer.Commit({{"ID", 'N', 10},
                   {"Druh", 'N', 6},
                   {"Barva", 'N', 6},
                   {"Font", 'N', 3},
                   {"Vyska", 'N', 14, 4},
                   {"KoefSirky", 'N', 10, 4},
                   {"Smer", 'N', 12, 6},
                   {"Sklon", 'N', 12, 6},
                   {"Text", 'C', longest}},
                  texts->rows);
}

} // namespace kib
