/*
 * Loads an older model file through the inherited stream loader and changes two of its steps.
 * LoadClass registers each class under its present name, and SetProperty catches the object
 * properties that tie a geometry to its map element and turns the link round, or turns it into a
 * name.
 */
#include "app/exchange/plan/kib30_loader.h"

#include "geo/kavon/elements.h"
#include "kernel/class_records.h"
#include "kernel/model_file/value_stream.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TKib30Loader, "T_Kib30Loader")
{
    p.Field("KavonElements", &Self::FKavonElements);
    p.Field("ARE_SRF", &Self::FARE_SRF);
    p.Field("ARE_TEZ", &Self::FARE_TEZ);
    p.Field("PNT_SRF", &Self::FPNT_SRF);
    p.Field("PNT_TEZ", &Self::FPNT_TEZ);
}

namespace {

constexpr int kHighestKind = 22;

} // namespace

QString Kib30ClassName(const QString& name)
{
    static const std::pair<const char*, const char*> kRenamed[] = {
        {"TKavonAreaProps", "TKavonAreaElement"},
        {"TKavonLineProps", "TKavonLineElement"},
        {"TKavonPointProps", "TKavonPointElement"},
        {"TKavonTextProps", "TKavonTextElement"},
    };
    for (const auto& [old, current] : kRenamed) {
        // The case of the letters does not matter: "TKAVONAREAPROPS" gives TKavonAreaElement too.
        if (name.compare(old, Qt::CaseInsensitive) == 0)
            return current;
    }
    return name;
}

void TKib30Loader::LoadClass()
{
    ValueReader& reader = Reader();
    AddClass(Kib30ClassName(reader.ReadString()));
    // The number is not used, but it has to be read to bring the reader to the start of the
    // property list.
    reader.ReadInteger();
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        const QString name = reader.ReadString();
        const int kind = reader.ReadInteger();
        // The number comes from the file and is cast to the enumeration below, so one outside 0 to
        // 22 is refused first.
        if (kind < 0 || kind > kHighestKind)
            Fail("neznámý typ vlastnosti");
        // As stored: a character property of the older file does not become a wide one.
        AddClassProperty(name, static_cast<TTypeKind>(kind));
    }
    reader.ReadListEnd();
}

void TKib30Loader::SetProperty(const Record& record, const TZarnoClassProperty& property, const Value& value)
{
    // Here the record is the geometry and the value is the element that is to own it. Both must be
    // of the expected type; otherwise the property is set in the inherited way.
    auto* owner =
        property.FLostTypeKind == tkClass ? As<TKavoNElement>(As<TElement>(value.ToObject())) : nullptr;
    auto* geometry = owner ? As<TGeometry>(ElementOf(record)) : nullptr;
    if (!geometry)
        return Inherited::SetProperty(record, property, value);
    if (FKavonElements) {
        owner->SetGeometry(geometry);
        return;
    }
    QStringList parts;
    // A property that the element lacks leaves its place empty, so the four positions stay fixed:
    // without Znacka the name is "2,4,,3".
    for (const char* name : {"Druh", "Barva", "Znacka", "Presnost"})
        parts << (owner->HasPropertyByName(name) ? owner->GetPropertyStringByName(name) : QString());
    geometry->SetName(parts.join(','));
}

} // namespace kib
