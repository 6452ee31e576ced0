/*
 * Turns the text of layer items into a script object, and the script into map elements.
 * TModelScriptCreator gathers item and property lines and builds a TModelScript from them.
 * FillWildNames can then put one layer for each matching file in place of a layer with wildcards.
 * TModelByScriptCreator reads the layers through LayerReading, which sorts the elements by kind,
 * and hands the parts to its output. A property belongs to the layer added last, so the order of
 * the items carries meaning.
 */
#include "geo/layers/model_script.h"

#include "geo/layers/layer_condition.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "geo/space/properties.h"
#include "kernel/class_registry.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/raster/vector_file.h"

#include <QDir>
#include <QRegularExpression>

namespace kib {

namespace {

// In capitals, since both places that search here raise the text first, and three letters long,
// since AddLayerOrParameter looks up the first three letters of a name.
const QStringList kKinds = {"ARE", "LIN", "PNT", "TXT"};

bool HasWildcards(const QString& name)
{
    return name.contains('*') || name.contains('?');
}

} // namespace

KIB_PUBLISH(TModelScriptLayer, "Druvel")
{
    p.Field("FileName", &Self::FFileName);
    p.Field("LayerName", &Self::FLayerName);
    p.Field("GroupAttribute", &Self::FGroupAttribute);
    p.Field("Kind", &Self::FKind);
    p.Field("TextAttribute", &Self::FTextAttribute);
    p.Field("Condition", &Self::FCondition);
    // Not stored, because the text is put together from fields that are published above.
    p.Property("LayerText", &Self::GetLayerText, &Self::SetLayerText).NotStored();
}

// "porosty.shp;GROUP=TYP;KIND=are" sets the file porosty.shp, the group TYP and the kind ARE.
// Settings that the text does not name keep the value they had, and empty pieces, as after a
// trailing semicolon, are skipped.
void TModelScriptLayer::SetLayerText(const QString& text)
{
    const QStringList parts = text.split(';');
    FFileName = parts.value(0).trimmed();
    if (FFileName.isEmpty())
        throw Error("Položka vrstvy neuvádí soubor: " + text);
    for (const QString& part : parts.mid(1)) {
        const QString setting = part.trimmed();
        if (setting.isEmpty())
            continue;
        // Only the first = divides, so a value may hold further ones. Without any, indexOf gives
        // -1 and left(-1) the whole piece: "GROUP" alone is the key GROUP with an empty value,
        // which clears the setting.
        const qsizetype equals = setting.indexOf('=');
        const QString key = setting.left(equals).trimmed().toUpper();
        const QString value = equals < 0 ? QString() : setting.mid(equals + 1).trimmed();
        if (key == "LAYER")
            FLayerName = value;
        else if (key == "GROUP")
            FGroupAttribute = value;
        else if (key == "TEXT")
            FTextAttribute = value;
        else if (key == "KIND" && (value.isEmpty() || kKinds.contains(value.toUpper())))
            FKind = value.toUpper();
        else
            throw Error("Položka vrstvy má neznámé nastavení " + setting + ": " + text);
    }
}

// The reverse of SetLayerText, with the empty settings left out. The condition and the kept @
// properties have no place in this text.
QString TModelScriptLayer::GetLayerText() const
{
    QString text = FFileName;
    const std::pair<const char*, const QString&> settings[] = {
        {"LAYER", FLayerName}, {"GROUP", FGroupAttribute}, {"KIND", FKind}, {"TEXT", FTextAttribute}};
    for (const auto& [key, value] : settings) {
        if (!value.isEmpty())
            text += ';' + QString(key) + '=' + value;
    }
    return text;
}

void TModelScriptLayer::AddLayerProperty(const QString& text)
{
    const qsizetype equals = text.indexOf('=');
    const QString key = text.left(equals).trimmed();
    // The value is not trimmed, unlike those of a layer item, so blanks around it are kept as
    // given.
    const QString value = equals < 0 ? QString() : text.mid(equals + 1);
    if (key.compare("@CONDITION", Qt::CaseInsensitive) == 0) {
        LayerCondition{value}; // refuses what cannot be read before anything is kept
        FCondition = value;
        return;
    }
    // A key needs at least one letter after the @; a lone @ is refused.
    if (!key.startsWith('@') || key.size() < 2)
        throw Error("Vlastnost vrstvy musí začínat znakem @: " + text);
    // A name that is already there gets the new value, so of two lines with one name the later
    // counts.
    if (auto* known = As<TStringElement>(FindElementName(key)))
        known->FValue = value;
    else
        Add<TStringElement>(key, value);
}

KIB_PUBLISH(TModelScript, "Druvel")
{
    p.Field("Directory", &Self::FDirectory);
}

TModelScriptLayer* TModelScript::AddLayerItem(const QString& text)
{
    // The text is read before the script adopts the layer, so an item that throws leaves the
    // script as it was. The pointer returned belongs to the script.
    auto layer = New<TModelScriptLayer>();
    layer->SetLayerText(text);
    return static_cast<TModelScriptLayer*>(Adopt(std::move(layer)));
}

void TModelScript::AddLayerProperty(const QString& text)
{
    const std::vector<TModelScriptLayer*> layers = Layers();
    if (layers.empty())
        throw Error("Vlastnost vrstvy " + text + " nepatří k žádné vrstvě.");
    layers.back()->AddLayerProperty(text);
}

void TModelScript::AddLayerOrParameter(const QString& name, const QString& value)
{
    // Only the first three letters decide: "ARE1" and "area" both add a layer of areas, so a
    // parameter cannot have a name that begins with one of the four kinds.
    const QString kind = name.left(3).toUpper();
    if (name.startsWith('@')) {
        AddLayerProperty(name + '=' + value);
    } else if (kKinds.contains(kind) || name.compare("LAYER", Qt::CaseInsensitive) == 0) {
        TModelScriptLayer* layer = AddLayerItem(value);
        // A KIND in the item's own text goes before the one in the name: ARE1 with
        // "a.shp;KIND=LIN" stays LIN. For the name LAYER no kind is set here.
        if (kKinds.contains(kind) && layer->FKind.isEmpty())
            layer->FKind = kind;
    } else if (auto* known = As<TStringElement>(FindElementName(name))) {
        known->FValue = value;
    } else {
        Add<TStringElement>(name, value);
    }
}

void TModelScript::FillWildNames(const QString& folder, TElement* index)
{
    // The index list goes before the folder. With neither, nothing is available and every layer
    // with wildcards is dropped.
    QStringList available;
    if (const auto* list = As<TStringListElement>(index))
        available = list->CreateStringList();
    else if (!folder.isEmpty())
        available = QDir(ResolvePath(folder)).entryList(QDir::Files, QDir::Name);
    FDirectory = folder;

    // Layers() returns a list of its own, so inserting and freeing elements in the loop does not
    // disturb the walk, and the new copies are not visited.
    for (TModelScriptLayer* layer : Layers()) {
        if (!HasWildcards(ExtractFileName(layer->FFileName)))
            continue;
        const QString place = ExtractFilePath(layer->FFileName);
        // The expression is anchored at both ends, so the whole file name must match: les*.shp
        // takes LES1.SHP but not les1.shp.bak.
        const QRegularExpression pattern(
            QRegularExpression::wildcardToRegularExpression(ExtractFileName(layer->FFileName)),
            QRegularExpression::CaseInsensitiveOption);
        // Copies go in right behind the pattern, in the order of the available names. With the
        // pattern at 4 they land at 5 and 6, and move to 4 and 5 once it is freed, so the order
        // among the other layers holds.
        int at = IndexOf(layer);
        for (const QString& name : available) {
            if (!pattern.match(ExtractFileName(name)).hasMatch())
                continue;
            Owned<TModelScriptLayer> copy = OwnedAs<TModelScriptLayer>(CreateElementCopy(layer));
            // Without a path in the pattern the listed name is taken whole, with any path of its
            // own; otherwise the pattern's path stays and only the bare file name is taken.
            copy->FFileName = place.isEmpty() ? name : place + ExtractFileName(name);
            InsertElement(++at, copy.Release());
        }
        // Freed only now, since each copy is made from it. A layer without a match ends here too.
        FreeElement(layer);
    }
}

QString TModelScript::PathOf(const TModelScriptLayer& layer) const
{
    const QString& name = layer.FFileName;
    // A leading separator or a colon in second place, as in C:, marks a name that is not joined to
    // the directory.
    const bool absolute = (!name.isEmpty() && IsPathSeparator(name[0])) || (name.size() > 1 && name[1] == ':');
    return ResolvePath(absolute || FDirectory.isEmpty() ? name : JoinPath(FDirectory, name));
}

KIB_PUBLISH(TModelScriptCreator, "Druvel")
{
    p.Field("Directory", &Self::FDirectory);
    p.Method("AddLayerItem", &Self::AddLayerItem, {"Layer"});
    p.Method("AddLayerProperty", &Self::AddLayerProperty, {"Property"});
}

void TModelScriptCreator::AddLayerItem(const QString& text)
{
    // Items and properties share one list, because a property applies to the layer item before it;
    // DoIt tells them apart by the leading @.
    items_ << text;
}

void TModelScriptCreator::AddLayerProperty(const QString& text)
{
    items_ << text;
}

void TModelScriptCreator::DoIt()
{
    // Works on a copy, so a second run does not find the input's items added twice. Items added by
    // call come first, and an @ line at the head of the input then belongs to the last layer among
    // them.
    QStringList items = items_;
    if (const auto* model = As<TStringListElement>(GetInput())) {
        for (int i = 0; i < model->Count(); ++i) {
            const TStringElement& item = model->GetSElems(i);
            // An item whose name equals its class name counts as unnamed and gives its value
            // alone.
            const bool named = item.GetName() != item.ClassName();
            items << (named ? item.GetNameIsValue() : item.FValue);
        }
    }
    auto script = New<TModelScript>();
    script->FDirectory = FDirectory;
    for (const QString& item : items) {
        if (item.trimmed().startsWith('@'))
            script->AddLayerProperty(item.trimmed());
        else if (!item.trimmed().isEmpty())
            script->AddLayerItem(item);
    }
    SetOutput(script.Release());
}

namespace {

/// The records of one layer, sorted by the collection that they go to.
class LayerReading {
public:
    LayerReading(const TModelScript& script, const TModelScriptLayer& layer)
        : path_(script.PathOf(layer)), layer_(layer), reader_(path_, layer.FLayerName),
          condition_(ConditionOf(layer))
    {
        const QStringList& fields = reader_.Fields();
        groupField_ = FieldIndex(layer.FGroupAttribute);
        textField_ = FieldIndex(layer.FTextAttribute);
        // Called for its check alone: an attribute that the layer lacks would otherwise read as
        // empty in Accepts, and the condition would quietly give a wrong answer.
        for (const QString& name : condition_.Names())
            FieldIndex(name);
        // Names stay as the file spells them, since scripts find the values by them. A dBase table cut to ten
        // letters by another program may name two fields alike; by the name only the first can be found.
        for (const QString& field : fields) {
            // With the fields KOD, kod, KOD the second is noted as repeated and the third is not
            // noted again, since both searches are blind to case.
            if (LayerCondition::FieldIndex(names_, field) >= 0 && LayerCondition::FieldIndex(repeated_, field) < 0)
                repeated_ << field;
            names_ << field;
        }
    }

    void SetRect(double minX, double minY, double maxX, double maxY)
    {
        reader_.SetRectFilter(minX, minY, maxX, maxY);
    }

    /// One part for each kind found, in the order of the kinds.
    std::vector<Owned<TRectEntity>> ReadParts()
    {
        VectorFeature feature;
        int record = 0;
        while (reader_.Next(feature)) {
            // Counts what the reader hands over, from 1 and before the condition is asked, so the
            // number in an error includes the records turned away.
            ++record;
            if (!condition_.Accepts(names_, feature.values))
                continue;
            // The group is worked out before the shape is looked at, so a group that is no integer
            // throws even for a record without a shape.
            if (!Take(feature, GroupOf(feature, record)))
                ++shapeless_;
        }
        std::vector<Owned<TRectEntity>> parts;
        for (Owned<TRectEntity>& part : parts_) {
            if (!part)
                continue;
            auto* collection = static_cast<TEntity*>(part->Get(0));
            static_cast<TRectEntity*>(collection)->ResetAndUpdate();
            part->ResetAndUpdate();
            // Moves the part out of parts_, so a reading yields its parts only once.
            parts.push_back(std::move(part));
        }
        return parts;
    }

    /// Records that the condition accepted and that made no element: no shape, an empty one, or none that the
    /// layer's kind can take (a point in a layer of areas, a line of one vertex).
    int Shapeless() const { return shapeless_; }
    int LayersInFile() const { return reader_.LayersInFile(); }
    /// Names that more than one field of the layer bears, in any letter case.
    const QStringList& Repeated() const { return repeated_; }
    const QString& Path() const { return path_; }
    const QString& LayerName() const { return reader_.LayerName(); }

private:
    static LayerCondition ConditionOf(const TModelScriptLayer& layer)
    {
        // Adds the file name to the message, since the condition knows nothing but its own text.
        try {
            return LayerCondition(layer.FCondition);
        } catch (const Error& error) {
            throw Error(layer.FFileName + ": " + error.Text());
        }
    }

    int FieldIndex(const QString& name) const
    {
        // An attribute that is not set gives -1, while one that is set but missing throws; so -1
        // in groupField_ or textField_ means only "not asked for".
        if (name.isEmpty())
            return -1;
        const int index = LayerCondition::FieldIndex(reader_.Fields(), name);
        if (index < 0)
            throw Error("Vrstva " + reader_.LayerName() + " souboru " + path_ + " nemá atribut " + name + ".");
        return index;
    }

    int GroupOf(const VectorFeature& feature, int record) const
    {
        if (groupField_ < 0)
            return 0;
        const QString text = feature.values.value(groupField_).trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        // Read as a real number, so that "12.0" gives group 12, while "12.5" throws. An empty
        // value has already given group 0.
        const double number = text.toDouble(&ok);
        // The bound lies below the largest int, 2147483647, so the cast is defined. Infinity fails
        // the bound, and a NaN differs from itself and fails the comparison.
        if (!ok || number != std::trunc(number) || std::abs(number) > 2e9)
            throw Error("Soubor " + path_ + ", záznam " + QString::number(record) + ": atribut " +
                        layer_.FGroupAttribute + " není celé číslo (" + text + ").");
        return int(number);
    }

    // The values are indexes into parts_, and their order is the order in which ReadParts returns
    // the parts.
    enum Slot { Areas, Lines, Points, Texts };

    TEntity& Collection(Slot slot)
    {
        // A part is made when its first element arrives, so a kind that never occurs leaves its
        // place null. The collection is the part's first element, which both Get(0) calls rely on.
        Owned<TRectEntity>& part = parts_[slot];
        if (!part) {
            part = New<TRectEntity>();
            part->SetName(reader_.LayerName());
            switch (slot) {
            case Areas: part->Add<TAreaCollection>(); break;
            case Lines: part->Add<TPolyLineCollection>(); break;
            case Points: part->Add<TPointCollection>(); break;
            case Texts: part->Add<TTextCollection>(); break;
            }
        }
        return *static_cast<TEntity*>(part->Get(0));
    }

    Slot SlotOf(VectorShape::Kind kind) const
    {
        const QString& wanted = layer_.FKind;
        // Stands before the other kinds, so a text attribute turns points into texts even with
        // KIND=PNT. Lines and areas keep their kind unless TXT is asked for.
        if (wanted == "TXT" || (textField_ >= 0 && kind == VectorShape::Kind::Point))
            return Texts;
        if (wanted == "ARE")
            return Areas;
        if (wanted == "LIN")
            return Lines;
        if (wanted == "PNT")
            return Points;
        switch (kind) {
        case VectorShape::Kind::Area: return Areas;
        case VectorShape::Kind::Line: return Lines;
        case VectorShape::Kind::Point: break;
        }
        return Points;
    }

    static Owned<TGeometry> ShapeOf(const VectorShape& shape, Slot slot, const QString& text)
    {
        const auto fill = [](TPolyElement& poly, const VectorRing& ring) {
            for (const VectorVertex& vertex : ring)
                poly.AddXY(vertex.x, vertex.y);
        };
        // Points and texts are placed at the first vertex of the first ring, whatever the shape
        // was.
        const VectorVertex first = shape.rings.empty() || shape.rings[0].empty() ? VectorVertex{}
                                                                                 : shape.rings[0][0];
        switch (slot) {
        case Areas: {
            // A line is not closed into an area: with KIND=ARE only true areas of three vertices
            // or more pass.
            if (shape.kind != VectorShape::Kind::Area || shape.rings[0].size() < 3)
                return {};
            auto area = New<TAreaElement>();
            fill(*area, shape.rings[0]);
            // The first ring is the outline and each later one a hole.
            for (size_t i = 1; i < shape.rings.size(); ++i) {
                auto hole = New<TAreaElement>();
                fill(*hole, shape.rings[i]);
                hole->RecalculateRect();
                area->AddHole(hole.Release());
            }
            area->RecalculateRect();
            return area;
        }
        case Lines: {
            // An area is accepted as a line too; its first ring becomes the line and its holes are
            // left out.
            if (shape.kind == VectorShape::Kind::Point || shape.rings[0].size() < 2)
                return {};
            auto line = New<TPolyLineElement>();
            fill(*line, shape.rings[0]);
            line->RecalculateRect();
            return line;
        }
        case Points: {
            auto point = New<TPointElement>();
            point->SetXY(first.x, first.y);
            return point;
        }
        case Texts: {
            auto wording = New<TTextElement>();
            wording->SetText(text);
            wording->SetByDoubleRect({first.x, first.y, first.x, first.y});
            return wording;
        }
        }
        return {};
    }

    /// The pieces of an area record make one element; every line or point is an element of its own. False
    /// when the record made none.
    bool Take(const VectorFeature& feature, int group)
    {
        bool made = false;
        // Points to the element made for the record's first area, so that later areas join it. A
        // record of three areas and two lines, read without KIND, gives three elements.
        TPropertyGeometryElement* area = nullptr;
        for (const VectorShape& shape : feature.shapes) {
            if (shape.rings.empty() || shape.rings[0].empty())
                continue;
            const Slot slot = SlotOf(shape.kind);
            // With no text attribute the index is -1, and value() then returns an empty text.
            Owned<TGeometry> geometry = ShapeOf(shape, slot, feature.values.value(textField_));
            if (!geometry)
                continue;
            // One usable shape is enough for the record not to count as shapeless, even when other
            // shapes of it were refused.
            made = true;
            if (slot == Areas && area) {
                area->AddGeometry(geometry.Release());
                continue;
            }
            TPropertyGeometryElement* element = NewElement(feature, group, slot);
            element->SetGeometry(geometry.Release());
            if (slot == Areas)
                area = element;
        }
        return made;
    }

    TPropertyGeometryElement* NewElement(const VectorFeature& feature, int group, Slot slot)
    {
        auto element = New<TPropertyGeometryElement>();
        element->SetGroup(group);
        auto properties = New<TDynamicProperties>();
        properties->Reserve(int(names_.size()));
        // value() gives an empty text past the end, so a record with too few values still gets a
        // property for each field.
        for (qsizetype i = 0; i < names_.size(); ++i)
            properties->Add<TStringElement>(names_[i], feature.values.value(i));
        element->SetProperties(properties.Release());
        // The plain pointer is taken before Release hands the element to the collection, which
        // owns it from then on.
        TPropertyGeometryElement* added = element;
        Collection(slot).AddElement(element.Release());
        return added;
    }

    // Members are initialised in the order of declaration: reader_ opens path_, so path_ must stay
    // above it. layer_ is a reference, so the layer must outlive the reading.
    QString path_;
    const TModelScriptLayer& layer_;
    VectorLayerReader reader_;
    LayerCondition condition_;
    QStringList names_;
    QStringList repeated_;
    int groupField_ = -1;
    int textField_ = -1;
    int shapeless_ = 0;
    Owned<TRectEntity> parts_[4];
};

} // namespace

KIB_PUBLISH(TModelByScriptCreator, "Druvel")
{
    p.Field("MinX", &Self::FMinX);
    p.Field("MinY", &Self::FMinY);
    p.Field("MaxX", &Self::FMaxX);
    p.Field("MaxY", &Self::FMaxY);
    p.Field("UseRectFilter", &Self::FUseRectFilter);
    p.Field("Compatibility30", &Self::FCompatibility30);
}

void TModelByScriptCreator::SetRect(double minX, double minY, double maxX, double maxY)
{
    // Only stores the bounds; they take effect in DoIt when FUseRectFilter is on.
    FMinX = minX;
    FMinY = minY;
    FMaxX = maxX;
    FMaxY = maxY;
}

void TModelByScriptCreator::DoIt()
{
    const auto* script = As<TModelScript>(GetInput());
    if (!script)
        throw Error("Chybí skript modelu vrstev.");
    // Parts and messages wait here until the loop is through, so a throw from any layer leaves the
    // output untouched.
    std::vector<Owned<TRectEntity>> parts;
    QStringList told;
    for (const TModelScriptLayer* layer : script->Layers()) {
        LayerReading reading(*script, *layer);
        if (FUseRectFilter)
            reading.SetRect(FMinX, FMinY, FMaxX, FMaxY);
        for (Owned<TRectEntity>& part : reading.ReadParts())
            parts.push_back(std::move(part));
        // A GeoPackage or a KML file may hold many layers; the item that names none reads the first alone.
        if (layer->FLayerName.isEmpty() && reading.LayersInFile() > 1)
            told.push_back(QString("Soubor %1 obsahuje vrstev: %2; načtena je jen první, %3.")
                               .arg(reading.Path(), QString::number(reading.LayersInFile()), reading.LayerName()));
        for (const QString& name : reading.Repeated())
            told.push_back(QString("Vrstva %1 souboru %2 má atribut %3 vícekrát; podle jména se čte jen první.")
                               .arg(reading.LayerName(), reading.Path(), name));
        if (reading.Shapeless() > 0)
            told.push_back(
                QString("Vrstva %1 souboru %2: vynecháno záznamů bez tvaru, který vrstva přijme: %3")
                    .arg(reading.LayerName(), reading.Path(), QString::number(reading.Shapeless())));
    }
    // Told once every layer has been read: a layer that cannot be read brings nothing in, and nothing is left
    // out.
    for (const QString& line : told)
        PostProtocolLine(line);
    // An output set beforehand is added to and keeps its elements; its rectangle is renewed only
    // when it is a TRectEntity.
    auto* output = As<TEntity>(GetOutput());
    if (!output) {
        output = New<TRectEntity>().Release();
        SetOutput(output);
    }
    for (Owned<TRectEntity>& part : parts)
        output->AddElement(part.Release());
    if (auto* rect = As<TRectEntity>(output))
        rect->ResetAndUpdate();
}

} // namespace kib
