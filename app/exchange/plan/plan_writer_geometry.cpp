/*
 * Writes the shapes of the map as nested XML elements: areas as parts and rings, lines as rows of
 * vertices, points and texts as a single vertex. SaveLayers finds each named layer and hands it to
 * a layer writer, which passes its kind of shape to SaveObjects; from there each matching object
 * goes through attribute filling, SaveElement and SaveShape. Outlines of forest units enter at
 * SaveMP instead. All coordinates pass through WrittenPoint, so the choice of coordinate system
 * applies everywhere alike. The schema decides which wrapping elements appear.
 */
#include "app/exchange/plan/plan_writer.h"

#include "app/gis/forest/forest_model.h"
#include "app/gis/geodesy/jtsk.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "kernel/values/list_elements.h"

#include <algorithm>
#include <string>

namespace kib {

struct TExportLHCtoXML::ObjectKind {
    // Objects whose geometry is of this class or derived from it are written; others in the layer
    // are passed over.
    const ClassInfo& shape;
    /// Names the kind in messages.
    const char* letter;
    /// The element that holds the geometry, unless the object has one named after itself.
    const char* image;
};

namespace {

QString ZDoubleStr(double value)
{
    // The sign is dropped, so -740000.5 becomes 740000.500000. QString::number writes a decimal
    // point whatever the locale.
    return QString::number(std::abs(value), 'f', 6);
}

TDoubleCoord AnchorOf(TGeometryElement& object)
{
    // The rectangle of a text, and with it the reference point, depends on how it was last laid out.
    auto* text = As<TKavonTextElement>(&object);
    return text ? text->GetStartPoint()->GetCoord() : object.GetRefPoint();
}

} // namespace

TDoubleCoord TExportLHCtoXML::WrittenPoint(TDoubleCoord point) const
{
    if (!FWGS84)
        return point;
    // The conversion takes coordinates of the opposite sign to the model's, hence the minus signs.
    // A point without a result gets a default GeographicPoint, and the export goes on. Latitude
    // takes the place of X and longitude that of Y.
    const GeographicPoint position = JTSKnaWGS84({-point.X, -point.Y}).value_or(GeographicPoint());
    return {position.Lat, position.Lon};
}

// Y comes before X: the point X -1040000, Y -740000 gives 740000.000000$1040000.000000, and in WGS
// 84 longitude stands before latitude. WriteLine builds the same text by hand, so a change of
// format has to be made in both.
QString TExportLHCtoXML::VertexTag(TDoubleCoord point) const
{
    point = WrittenPoint(point);
    return "<B S=\"" + ZDoubleStr(point.Y) + u'$' + ZDoubleStr(point.X) + "\"/>";
}

void TExportLHCtoXML::WriteLine(const std::vector<TDoubleCoord>& vertices)
{
    WriteLnToXML(GetLevelSpace() + "<L>");
    IncLevel();
    const QString indent = GetLevelSpace();
    // A vertex's line is ASCII, and so is its indent but for unusual settings: then it is written as its own
    // bytes, which every encoding gives back unchanged, without making and encoding a text for each.
    if (std::ranges::all_of(indent, [](QChar letter) { return letter.unicode() < 0x80; })) {
        std::string line;
        // Narrowing each letter to a char loses nothing only because the indent was tested above
        // and the numbers are plain ASCII.
        const auto append = [&line](const QString& ascii) {
            for (const QChar letter : ascii)
                line.push_back(char(letter.unicode()));
        };
        for (const TDoubleCoord vertex : vertices) {
            const TDoubleCoord point = WrittenPoint(vertex);
            line.clear();
            append(indent);
            line += "<B S=\"";
            append(ZDoubleStr(point.Y));
            line += '$';
            append(ZDoubleStr(point.X));
            line += "\"/>";
            // The buffer is reused for the next vertex, so the view holds only for the duration of
            // this call.
            WriteAsciiLnToXML(QByteArrayView(line.data(), qsizetype(line.size())));
        }
    } else {
        for (const TDoubleCoord vertex : vertices)
            WriteLnToXML(indent + VertexTag(vertex));
    }
    DecLevel();
    WriteLnToXML(GetLevelSpace() + "</L>");
}

void TExportLHCtoXML::WriteArea(const TAreaElement& area)
{
    WriteLnToXML(GetLevelSpace() + "<P>");
    IncLevel();
    for (const Path& ring : area.Rings())
        WriteLine(ring);
    DecLevel();
    WriteLnToXML(GetLevelSpace() + "</P>");
}

void TExportLHCtoXML::SaveMP(TGeometry* shape, bool inMP)
{
    TDTDModelElement* wrapper = inMP ? Definition("MP") : nullptr;
    auto* area = As<TAreaElement>(shape);
    // A shape that is no area, or a wanted MP that the schema lacks or declares empty, marks the
    // export as incomplete before any tag is written.
    if (!area || (inMP && (!wrapper || wrapper->Empty()))) {
        FError = 1;
        return;
    }
    // Without inMP the wrapper is null, and the start writes nothing, so the parts stand directly
    // in the enclosing element.
    SaveDTDElementSTART(wrapper);
    for (const TAreaElement* part : area->Parts())
        WriteArea(*part);
    SaveDTDElementEND(wrapper);
}

void TExportLHCtoXML::SaveOutline(const QString& parent, Tgis_ForestUnit* unit, const QString& problem)
{
    const QString tag = parent + "_OBRAZ";
    if (!FKZL || !unit || !Declares(parent, tag))
        return;
    // Missing geometry is reported but does not set FError, and the outline is left out together
    // with its tags.
    if (unit->GetNoGeometry())
        return SetErrorText(problem);
    SaveElement(Definition(tag), [&] { SaveMP(unit->GetGeometry(), Declares(tag, "MP")); });
}

void TExportLHCtoXML::Save_OBRAZ(const QString& tag)
{
    SaveElement(Definition(tag), [&] {
        // The shape comes from the model's current group, so the walk must have set the right one,
        // and the model must exist, before this is called.
        if (TGeometry* shape = GeometryOf(FForestModel->GetActualSkupina()))
            return SaveMP(shape, Declares(tag, "MP"));
        SetErrorText(" PSK: " + FPRLString + " No geometry");
        // The element is already open here, so a group without geometry shows up in the file as
        // this word inside it.
        WriteToXML(u"GERROR");
    });
}

void TExportLHCtoXML::Set_LastEntity(TEntity* layer)
{
    F_LastEntity = layer;
    // A leading @ is no part of the written name. A null layer leaves the previous name in place.
    if (layer)
        FLastEntityName = layer->GetName().mid(layer->GetName().startsWith(u'@') ? 1 : 0);
}

void TExportLHCtoXML::SaveLayers(const QString& tag, const QString& names, LayerWriter write)
{
    if (!FLayers || !Declares("LHC", tag))
        return;
    const QStringList list = names.split(u',', Qt::SkipEmptyParts);
    SetMaxProgress(int(list.size()) - 1);
    for (int index = 0; const QString& name : list) {
        SetProgress(index++);
        // Set before the writer runs, because the L_ attribute of each object takes its value from
        // here. A name that is not found is reported, and the remaining layers still follow.
        Set_LastEntity(As<TEntity>(FLayers->FindElementName(name.trimmed())));
        if (F_LastEntity)
            (this->*write)(F_LastEntity, 0, tag);
        else
            SetErrorText(tag + " " + name.trimmed() + " not exists");
    }
}

void TExportLHCtoXML::SavePointEntity(TEntity* layer, int /*group*/, const QString& tag)
{
    SaveObjects({TPointElement::StaticClass(), "P", "BOD_OBRAZ"}, layer, 0, tag);
}

void TExportLHCtoXML::SaveLineEntity(TEntity* layer, int group, const QString& tag)
{
    SaveObjects({TPolyLineElement::StaticClass(), "L", "LIN_OBRAZ"}, layer, group, tag);
}

void TExportLHCtoXML::SaveAreaEntity(TEntity* layer, int /*group*/, const QString& tag)
{
    SaveObjects({TAreaElement::StaticClass(), "A", "PLO_OBRAZ"}, layer, 0, tag);
}

void TExportLHCtoXML::SaveTextEntity(TEntity* layer, int /*group*/, const QString& tag)
{
    SaveObjects({TTextElement::StaticClass(), "T", "TXT_OBRAZ"}, layer, 0, tag);
}

void TExportLHCtoXML::SaveObjects(const ObjectKind& kind, TEntity* layer, int group, const QString& tag)
{
    TDTDModelElement* definition = Definition(tag);
    if (!definition || !layer)
        return;
    // For KLO this looks for KLO_OBRAZ first and falls back to LIN_OBRAZ. If the schema has
    // neither, the layer is left out without a message.
    TDTDModelElement* image = definition->FindDTDElement(tag + "_OBRAZ");
    if (!image)
        image = definition->FindDTDElement(kind.image);
    if (!image)
        return;
    if (layer->NoElements())
        return SetErrorText(QString("%1 Layer %2 is Empty").arg(kind.letter, layer->GetName()));

    const Owned<TIntegerListElement> changedKinds =
        CreateIntegerListElementFromString(tag == "KLO" ? FKLO_ChangeGroup : QString());
    for (int index = 0; TGeometryElement * object : layer->ElementsOf<TGeometryElement>()) {
        // Counts all objects, also those skipped below, and reports at 0, 50, 100 and so on; index
        // is already one ahead, hence the subtraction.
        if (index++ % 50 == 0) {
            SetProgressText(QString("%1 %2/%3").arg(tag).arg(index - 1).arg(layer->GetLastIndex()));
            LetMessagesRun();
        }
        const TGeometry* shape = object->GetGeometry();
        if (!shape || !shape->InheritsFrom(kind.shape) || (group > 0 && object->GetGroup() != group))
            continue;

        // Filling clears the definition, so the replacement look for the listed groups can only be
        // set afterwards.
        FillGElementAttributes(definition, object);
        if (changedKinds && changedKinds->ValueExists(object->GetGroup())) {
            Txs_Attributes& attributes = *definition->GetAttributes();
            attributes.SetAttributeByName("LIN_DRUH", StrToXML(FKLO_DefaultDruh));
            attributes.SetAttributeByName("LIN_BARVA", StrToXML(FKLO_DefaultBarva));
            attributes.SetAttributeByName("LIN_ZNACKA", StrToXML(FKLO_DefaultZnacka));
        }
        SaveElement(definition, [&] { SaveElement(image, [&] { SaveShape(*object, *image); }); });
    }
}

void TExportLHCtoXML::SaveShape(TGeometryElement& object, const TDTDModelElement& image)
{
    TGeometry* shape = object.GetGeometry();
    if (Is<TAreaElement>(shape))
        return SaveMP(shape, image.DTDElementExists("MP"));
    if (Is<TPolyLineElement>(shape))
        return WriteLine(shape->Coords());
    const QString vertex = VertexTag(AnchorOf(object));
    // The vertex is the same either way; the schema alone decides whether it is wrapped in MB.
    WriteLnToXML(GetLevelSpace() +
                 (image.DTDElementExists("MB") ? QString("<MB> " + vertex + " </MB>") : vertex));
}

} // namespace kib
