#include "app/exchange/plan/inventory_import.h"

#include "kernel/class_registry.h"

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

void Load_pil_Attr(TElement& record, const PlanTag& tag)
{
    tag.ForEachAttribute([&](const QString& attribute, const QString& value) {
        const QString name = attribute.toUpper();
        const bool isDate = name.contains("KAMPAN_") || name.contains("DATUM_M");
        record.SetPropertyStringByName(isDate ? QString(name + "_String") : name, value);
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
    Load_pil_Attr(*record, tag);
    record->SetName(kind->namePrefix + record->GetPropertyStringByName(kind->namedBy));
    for (TElement* holder : {parent, Last(kind->secondParent)}) {
        if (holder)
            As<TEntity>(holder->GetPropertyElementByName(name))->AddElement(record);
    }
    return last_[kind->tag] = record.Get();
}

} // namespace kib
