#include "app/exchange/plan/inventory_import.h"

#include "app/gis/inventory/plots.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/properties.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

/// A record's class is "Tpil_" and its tag, and its parents keep it in the collection that has the tag's
/// name.
struct Record {
    std::string_view tag;
    /// Empty for the model itself.
    std::string_view parent;
    const char* namedBy;
    const char* namePrefix = "";
    /// A plot belongs to its stratum and to the whole campaign.
    std::string_view secondParent = {};
};

constexpr Record kRecords[] = {
    {"HOS", {}, "HOS"},
    {"TLT", "HOS", "TLT", "TLT "},
    {"DRH", "HOS", "DRH_ZKR", "DRH "},
    {"IK", {}, "KAMPAN"},
    {"VS", "IK", "STRATUM"},
    {"KIL", "VS", "PLOCHA"},
    {"KIP", "KIL", "PODPLOCHA"},
    {"IP", "VS", "LOKALITA", "", "IK"},
    {"PNO", "IP", "POMNO"},
    {"VZ", "IP", "KMEN"},
};

/// `named` is the name that the record is to have, for a message about a number that cannot be read.
void Load_pil_Attr(TElement& record, const PlanTag& tag, const QString& named)
{
    tag.ForEachAttribute([&](const QString& attribute, const QString& value) {
        const QString name = attribute.toUpper();
        const bool isDate = name.contains("KAMPAN_") || name.contains("DATUM_M");
        const QString property = isDate ? QString(name + "_String") : name;
        const PropertyInfo* published = record.Class().FindProperty(property);
        if (!published)
            return;
        // The text is kept, to be written out again as it came; it places the record nowhere.
        if ((name == "GGEOM" || name == "GEOM_PNO") && IsPositionOffTheMap(value))
            ShowMessage(QString(R"(Poloha "%1" prvku jménem "%2" není místem na mapě: "%3".)")
                            .arg(property, named, value));
        if (const std::optional<Value> converted = NumberOrText(*published, value))
            record.SetPropertyStringByName(property, converted->ToText());
        else
            ShowMessage(QString(R"(Do vlastnosti "%1" prvku jménem "%2" nejde načíst hodnota "%3".)")
                            .arg(property, named, value));
    });
}

} // namespace

TElement* InventoryImport::Last(std::string_view tag) const
{
    const auto found = last_.find(tag);
    return found == last_.end() ? nullptr : found->second.Get();
}

TElement* InventoryImport::Add(TElement* model, const PlanTag& tag)
{
    const Record* kind = std::ranges::find(kRecords, tag.Name(), &Record::tag);
    if (kind == std::end(kRecords))
        return nullptr;
    TElement* parent = kind->parent.empty() ? model : Last(kind->parent);
    if (!parent)
        return nullptr;

    const QString name = QString::fromLatin1(kind->tag.data(), qsizetype(kind->tag.size()));
    const Owned<TElement> record = FindZarnoClass("Tpil_" + name).New();
    Load_pil_Attr(*record, tag, kind->namePrefix + tag.Text(kind->namedBy));
    record->SetName(kind->namePrefix + record->GetPropertyStringByName(kind->namedBy));
    for (TElement* holder : {parent, Last(kind->secondParent)}) {
        if (holder)
            As<TEntity>(holder->GetPropertyElementByName(name))->AddElement(record);
    }
    return last_[kind->tag] = record.Get();
}

} // namespace kib
