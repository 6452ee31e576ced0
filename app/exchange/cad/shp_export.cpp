/*
 * Exports one layer of points, lines or areas to a shapefile and, when asked, a dBase table of the
 * elements' properties. Script commands first fill two lists: the field definitions, which give
 * the table its columns, and the transfer model, which tells the source of each column's value.
 * DoIt then checks the input, gathers the shapes that match the first element's type as numbered
 * items of the export layer, and writes them. A shape and its table row are added together, so
 * both files keep the same order. Nothing is put in place until CloseDBF commits at the end, which
 * is why a break before it leaves earlier files alone.
 */
#include "app/exchange/cad/shp_export.h"

#include "geo/kavon/shape_files.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/poly_element.h"
#include "geo/space/properties.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/values/list_elements.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/scoped_value.h"

namespace kib {

KIB_PUBLISH(TSHPExportElement, "t_ShpExport")
{
    p.Field("ShapeType", &Self::FShapeType);
    p.Field("RecNo", &Self::FRecNo);
}

KIB_PUBLISH(TExportSHPFile, "t_ShpExport")
{
    p.Field("FileName", &Self::FFileName);
    p.Field("Layer", &Self::FLayer);
    p.Field("Comment", &Self::FComment);
    p.Field("ExportDBF", &Self::FExportDBF);
    p.Field("CRTFileName", &Self::FCRTFileName);
    p.Command("NextFieldDef", &Self::SetNextFieldDef);
    p.Command("PropertiesAsFields", &Self::SetPropertiesAsFields);
    p.Command("NextPropertyField", &Self::SetNextPropertyField);
    p.Computed("TransferModel", &Self::GetTransferModel);
    p.Computed("DBFDefinition", &Self::GetDBFDefinition).Public();
    p.Computed("ExportLayer", &Self::GetExportLayer).Public();
    p.Field("ShapeType", &Self::FShapeType).Public();
}

TStringListElement* TExportSHPFile::GetTransferModel()
{
    return NamedPart(FTransferModel, "T_Model");
}

TEntity* TExportSHPFile::GetDBFDefinition()
{
    if (!FDBFDefinition)
        FDBFDefinition = AddNamed<TOwnerEntity>("DBF_Def");
    return FDBFDefinition;
}

TGeometryElementCollection* TExportSHPFile::GetExportLayer()
{
    return NamedPart(FExportLayer, "Export_Layer");
}

// Adds a column only. Its values stay empty unless the transfer model has an entry whose string is
// this field's name, because ExportDBFRec fills rows from the model.
void TExportSHPFile::SetNextFieldDef(const QString& text)
{
    const std::optional<DbfField> field = DbfFieldOf(text);
    if (!field)
        return ShowMessage("Error field definition: " + text);
    GetDBFDefinition()->Add<TFieldDefElement>()->SetField(field->name, QChar(field->type), field->size,
                                                          field->decimals);
}

namespace {

/// The dBase field that a property's values fit into.
DbfField FieldFor(const QString& name, TTypeKind kind, int width)
{
    // Only text uses the width; numbers have fixed sizes. The clamp keeps a text field within 1 to
    // 254 characters: a property that is empty everywhere gets 1, one of 300 characters gets 254.
    switch (kind) {
    case tkInteger:
    case tkInt64:
        return {name, 'N', 11, 0};
    case tkFloat:
        return {name, 'N', 19, 6};
    default:
        return {name, 'C', std::clamp(width, 1, 254), 0};
    }
}

} // namespace

// Works in two passes, since a field's width is known only after all elements have been seen: the
// first gathers names and widest values, the second adds a definition and a model entry for each
// name. The layer must be set before, as without it the call does nothing.
void TExportSHPFile::SetPropertiesAsFields(bool wanted)
{
    if (!wanted || !FLayer)
        return;
    // The two vectors run in parallel: widths[i] belongs to names[i]. The order in which names are
    // first met becomes the order of the columns.
    std::vector<std::pair<QString, TTypeKind>> names;
    std::vector<int> widths;
    const auto note = [&](const QString& name, TTypeKind kind, int width) {
        // Names that differ only in case are one column, as ExportDBFRec also finds fields without
        // regard to case. The kind met first stays and only the width grows: text "Name" of 4
        // characters, then "NAME" of 9, gives one text field of 9.
        const auto known = std::ranges::find_if(
            names, [&](const auto& entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
        if (known == names.end()) {
            names.emplace_back(name, kind);
            widths.push_back(width);
        } else {
            int& widest = widths[size_t(known - names.begin())];
            widest = std::max(widest, width);
        }
    };
    for (TElement* element : FLayer->ElementsView()) {
        for (const PropertyInfo* property : element->Class().Properties()) {
            if (property->IsReadable() && property->stored && property->type.kind != tkClass &&
                property->type.kind != tkDynArray)
                note(property->name, property->type.kind,
                     int(element->GetPropertyStringByName(property->name).size()));
        }
        if (const auto* carrier = As<TPropertyGeometryElement>(element)) {
            // Dynamic properties are noted as text. One that shares its name with a property
            // already noted widens that entry but does not change its kind.
            if (auto* dynamic = As<TDynamicProperties>(carrier->GetProperties())) {
                for (const QString& name : dynamic->Names())
                    note(name, tkUString, int(dynamic->GetPropertyStringByName(name).size()));
            }
        }
    }
    TStringListElement& model = *GetTransferModel();
    for (size_t i = 0; i < names.size(); ++i) {
        const DbfField field = FieldFor(names[i].first, names[i].second, widths[i]);
        GetDBFDefinition()->Add<TFieldDefElement>()->SetField(field.name, QChar(field.type), field.size,
                                                              field.decimals);
        model.AddNameString(names[i].first, names[i].first);
    }
    FExportDBF = true;
}

namespace {

/// The name cut to the ten characters of a dBase field, and numbered at its end where it would repeat one.
QString UniqueFieldName(const QString& wanted, const TEntity& definitions)
{
    // Compares without regard to case, the way ExportDBFRec looks up a column; two names that
    // differ only in case would both lead to the first.
    const auto taken = [&](const QString& name) {
        return std::ranges::any_of(definitions.ElementsOf<TFieldDefElement>(), [&](TFieldDefElement* field) {
            return field->Field().name.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    // The number takes the place of the last characters, so the length stays within ten:
    // "Description" becomes "Descriptio", then "Descripti1" if that is taken, and "Descript10"
    // once 1 to 9 are taken too.
    QString name = wanted.left(10);
    for (int number = 1; taken(name); ++number) {
        const QString suffix = QString::number(number);
        name = wanted.left(10 - suffix.size()) + suffix;
    }
    return name;
}

} // namespace

// Takes "FIELD=Property" and splits at the first equals sign; blanks around either side are
// dropped. Without the sign the property stays empty, so the text is reported as an error, even
// when no layer is set.
void TExportSHPFile::SetNextPropertyField(const QString& text)
{
    const qsizetype equals = text.indexOf(u'=');
    const QString wanted = text.left(equals).trimmed();
    const QString property = equals < 0 ? QString() : text.mid(equals + 1).trimmed();
    if (wanted.isEmpty() || property.isEmpty())
        return ShowMessage("Error field definition: " + text);
    if (!FLayer)
        return;
    std::optional<TTypeKind> kind;
    int width = 1;
    for (TElement* element : FLayer->ElementsView()) {
        if (!element->HasPropertyByName(property))
            continue;
        // The first element that has the property decides the kind, while the width is the widest
        // over the whole layer. A property that the class does not publish is taken as text.
        if (!kind) {
            const PropertyInfo* info = element->Class().FindProperty(property);
            kind = info ? info->type.kind : tkUString;
        }
        width = std::max(width, int(element->GetPropertyStringByName(property).size()));
    }
    // No element has the property, so neither a column nor a model entry is added.
    if (!kind)
        return;
    const DbfField field = FieldFor(UniqueFieldName(wanted, *GetDBFDefinition()), *kind, width);
    GetDBFDefinition()->Add<TFieldDefElement>()->SetField(field.name, QChar(field.type), field.size,
                                                          field.decimals);
    // The model must hold the shortened, numbered name and not the one asked for, or ExportDBFRec
    // would not find the column.
    GetTransferModel()->AddNameString(property, field.name);
    FExportDBF = true;
}

namespace {

// Returns 0 for an element that has no geometry or one of another kind. DoIt refuses a layer whose
// first element gives 0.
int ShapeTypeOf(const TElement* element)
{
    const auto* carrier = As<TGeometryElement>(element);
    const TGeometry* geometry = carrier ? carrier->GetGeometry() : nullptr;
    if (Is<TPolyLineElement>(geometry))
        return ShapeFileWriter::Arc;
    if (Is<TAreaElement>(geometry))
        return ShapeFileWriter::Polygon;
    if (Is<TPointElement>(geometry))
        return ShapeFileWriter::Point;
    return 0;
}

} // namespace

// The first element decides for the whole layer. CreateExportElements leaves out elements of
// another type without a message.
int TExportSHPFile::FindShapeType()
{
    FShapeType = FLayer && !FLayer->NoElements() ? ShapeTypeOf(FLayer->Get(0)) : 0;
    return FShapeType;
}

void TExportSHPFile::DoIt()
{
    Inherited::DoIt();
    // Error tells the script that nothing was written, so that it does not say the layer is in the file.
    FError = 1;
    if (!FLayer || FLayer->NoElements())
        return ShowMessage(FComment + " Vrstva pro export není definována nebo je prázdná!");
    if (FComment.isEmpty())
        FComment = "Export SHP";
    // This call also sets FShapeType, which the steps below rely on to choose elements and the way
    // of writing them.
    if (FindShapeType() == 0)
        return ShowMessage(FComment + " Vrstva obsahuje elementy neznámého typu!");
    if (FFileName.isEmpty())
        return ShowMessage(FComment + " Chybí jméno souboru pro export!");
    const ProgressScope progress(*this, FComment, FLayer->GetLastIndex());
    // A break during the preparation skips ExportToFile, so no writer is opened.
    if (CreateExportElements() && ExportToFile())
        FError = 0;
}

// The message promises that the files are unchanged, which holds only before CloseDBF has
// committed. Keep any further check ahead of that call.
bool TExportSHPFile::Broken()
{
    return StopsAtBreak("Export do souboru " + ChangeFileExt(FFileName, ".shp") +
                        " byl přerušen, soubory zůstaly, jak byly.");
}

bool TExportSHPFile::CreateExportElements()
{
    TGeometryElementCollection& exported = *GetExportLayer();
    // A run starts from nothing, so that running twice writes the same files.
    exported.FreeAll();
    exported.GetRect()->Reset();
    SetProgressText("Příprava vrstvy pro export...");
    SetMaxProgress(FLayer->GetLastIndex());
    int recordNumber = 0;
    int index = 0;
    for (TElement* element : FLayer->Elements()) {
        if (++index % 50 == 0) {
            SetProgress(index);
            if (Broken())
                return false;
        }
        // Only shapes of the layer's kind are written, so only they are numbered.
        if (ShapeTypeOf(element) != FShapeType)
            continue;
        // The cast holds because ShapeTypeOf gives a value other than 0 only for a
        // TGeometryElement, and DoIt has made sure that FShapeType is not 0.
        auto* source = static_cast<TGeometryElement*>(element);
        TSHPExportElement* item = exported.Add<TSHPExportElement>();
        item->FShapeType = FShapeType;
        // Counts the exported shapes, not the layer's elements: point, line, point in a layer of
        // points gives records 1 and 2.
        item->FRecNo = ++recordNumber;
        item->FShape = source->GetGeometry();
        item->SetExportProperties(source);
        exported.UpdateRect(source->GetGeometry());
    }
    // Catches a break that came after the last check in the loop, which looks only at each
    // fiftieth element.
    return !Broken();
}

// Settles the columns but writes nothing. Empty fields_ afterwards means an export without a
// table, and ExportDBFRec and CloseDBF both go by that.
void TExportSHPFile::CreateDBF()
{
    // A broken run returns before CloseDBF, so its columns and rows may still be here and would
    // mix with the new ones.
    fields_.clear();
    rows_.clear();
    if (!FExportDBF)
        return;
    // A CRT file takes precedence over the definitions, which are not used even if it is missing
    // or cannot be read. The shapes are then exported without a table.
    if (!FCRTFileName.isEmpty()) {
        const QString path = GetAbsolutePath(FCRTFileName);
        // The table goes in place with the shapes, so that a run that stops early leaves the earlier one.
        try {
            if (FileExists(path))
                fields_ = ReadFieldDefinitions(path);
        } catch (const Error& error) {
            PostProtocolLine(error.Text());
        }
        return;
    }
    if (GetDBFDefinition()->NoElements())
        return ShowMessage("Pro tvorbu DBF Nutno zadat CRT nebo man.definici!");
    fields_ = FieldsOf(*GetDBFDefinition());
}

// The end of a successful run. Without a writer, the columns and rows are written as a table
// alone.
void TExportSHPFile::CloseDBF()
{
    // While shapes are written, they and their rows go in place together.
    if (writer_ && fields_.empty())
        writer_->Commit();
    else if (writer_)
        writer_->Commit(fields_, rows_);
    else if (!fields_.empty())
        WriteDbfTable(ChangeFileExt(FFileName, ".dbf"), fields_, rows_);
    fields_.clear();
    rows_.clear();
}

void TExportSHPFile::ExportDBFRec(TSHPExportElement& element)
{
    if (fields_.empty())
        return;
    // Starts with an empty string for each column, so a column that the model does not name stays
    // empty and the row still matches fields_.
    QStringList row(qsizetype(fields_.size()));
    TStringListElement& model = *GetTransferModel();
    for (int i = 0; i < model.Count(); ++i) {
        const QString source = model.GetNameAtIndex(i);
        const QString field = model.GetString(i);
        const auto column = std::ranges::find_if(
            fields_, [&](const DbfField& f) { return f.name.compare(field, Qt::CaseInsensitive) == 0; });
        if (column == fields_.end())
            continue;
        QString value;
        // "RecNo" and the prefix "G_" come before the element's own properties: "G_Length" reads
        // Length from the geometry. An own property with such a name is therefore not reached.
        if (source.compare("RecNo", Qt::CaseInsensitive) == 0)
            value = QString::number(element.FRecNo);
        else if (source.startsWith("G_", Qt::CaseInsensitive))
            value = element.FShape ? element.FShape->GetPropertyStringByName(source.mid(2)) : QString();
        else
            value = element.GetSource()->GetPropertyStringByName(source);
        row[column - fields_.begin()] = value;
    }
    rows_.push_back(row);
}

// The row is added only after its shape is written, here and in the two methods below; a row
// without a shape would shift all later rows against the shapes.
void TExportSHPFile::ExportPoint(TSHPExportElement& element)
{
    if (const auto* point = As<TPointElement>(element.FShape.Get())) {
        writer_->WritePoint(point->GetRefPoint());
        ExportDBFRec(element);
    }
}

void TExportSHPFile::ExportLine(TSHPExportElement& element)
{
    if (const auto* line = As<TPolyLineElement>(element.FShape.Get())) {
        writer_->WriteLine(line->Coords());
        ExportDBFRec(element);
    }
}

void TExportSHPFile::ExportArea(TSHPExportElement& element)
{
    if (auto* area = As<TAreaElement>(element.FShape.Get())) {
        // An area of several parts is passed on in one call and gets one row: three parts make
        // three lists of rings under a single record number.
        std::vector<std::vector<Path>> areas;
        for (TAreaElement* part : area->Parts())
            areas.push_back(part->Rings());
        writer_->WritePolygon(areas);
        ExportDBFRec(element);
    }
}

bool TExportSHPFile::ExportToFile()
{
    const QString mainFile = ChangeFileExt(FFileName, ".shp");
    ForceDirectories(ExtractFileDir(ResolvePath(mainFile)));
    // Must come before the loop, since ExportDBFRec adds no rows while fields_ is empty.
    CreateDBF();
    ShapeFileWriter writer(mainFile, ShapeFileWriter::ShapeType(FShapeType));
    // The Export methods and CloseDBF reach the local writer through writer_, which is set for
    // this scope only.
    const ScopedValue writing(writer_, &writer);
    TGeometryElementCollection& exported = *GetExportLayer();
    SetMaxProgress(exported.GetLastIndex());
    const QString what = FShapeType == ShapeFileWriter::Arc       ? "ARCů"
                         : FShapeType == ShapeFileWriter::Polygon ? "POLYGONů"
                                                                  : "čehosi";
    SetProgressText("Export " + what + " do souboru " + mainFile);
    int index = 0;
    for (TSHPExportElement* element : exported.ElementsOf<TSHPExportElement>()) {
        // Without a commit the writer leaves the files that stood.
        if (++index % 50 == 0 && Broken())
            return false;
        SetProgress(index);
        switch (FShapeType) {
        case ShapeFileWriter::Point:
            ExportPoint(*element);
            break;
        case ShapeFileWriter::Arc:
            ExportLine(*element);
            break;
        default:
            ExportArea(*element);
            break;
        }
    }
    CloseDBF();
    return true;
}

} // namespace kib
