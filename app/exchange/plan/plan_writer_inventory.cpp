#include "app/exchange/plan/plan_writer.h"

#include "app/gis/forest/forest_unit.h"
#include "app/gis/inventory/records.h"
#include "platform/core/scoped_value.h"

// The field inventory from the model in memory: the management complexes with their forest types and species,
// and each campaign with its strata, plot localities and plots.

namespace kib {

namespace {

/// A list of a record, found by name; null when it has no such list or the list is empty.
TEntity* ListOf(TElement& record, const QString& name)
{
    auto* holder = As<TEntity>(&record);
    auto* list = holder ? As<TEntity>(holder->FindElementName(name)) : nullptr;
    return list && !list->NoElements() ? list : nullptr;
}

} // namespace

void TExportLHCtoXML::SaveInventoryRecord(const QString& tag, TElement& record,
                                          const std::function<void()>& content)
{
    TDTDModelElement* definition = Definition(tag);
    if (!definition)
        return;
    definition->ClearAttributes();
    FillElementAttributes(definition, &record);
    // Dates go as the reader takes them back.
    for (Txs_Attribute* attribute : definition->GetAttributes()->ElementsOf<Txs_Attribute>()) {
        const QString iso = attribute->GetName() + "_ISO";
        if (record.HasPropertyByName(iso))
            attribute->FValue = record.GetPropertyStringByName(iso);
    }
    SaveElement(definition, content);
}

void TExportLHCtoXML::SaveInventoryArea(const QString& tag, const QString& what, Tgis_ForestUnit& area)
{
    if (area.GetNoGeometry())
        return SetErrorText(what + " " + area.GetName() + " No Geometry");
    SaveElement(Definition(tag), [&] { SaveMP(area.GetGeometry(), Declares(tag, "MP")); });
}

void TExportLHCtoXML::SaveInventoryList(TElement& owner, const QString& tag, const QString& problem,
                                        const std::function<void(TElement&)>& content)
{
    TEntity* list = ListOf(owner, tag);
    if (!list)
        return SetErrorText(problem + " chybí " + tag);
    for (TElement* record : list->Elements())
        content ? content(*record) : SaveInventoryRecord(tag, *record);
}

void TExportLHCtoXML::SaveSPI()
{
    if (!FSPIModel)
        return SetErrorText("SPI pro export chybí model SPI");
    // Blank optional values are left out of the inventory, whatever the rest of the plan does.
    const ScopedValue skipEmpty(FSkipEmptyOptionalAttributes, true);
    SaveHOS();
    SaveIK();
}

void TExportLHCtoXML::SaveHOS()
{
    TEntity* complexes = ListOf(*FSPIModel, "HOS");
    if (!complexes)
        return SetErrorText("SPI HOS chybí");
    for (auto* complex : complexes->ElementsOf<Tgis_HOS>()) {
        const QString name = complex->GetName();
        SaveInventoryRecord("HOS", *complex, [&] {
            SaveInventoryArea("HOS_OBRAZ", "HOS", *complex);
            SaveInventoryList(*complex, "TLT", "SPI HOS " + name);
            SaveInventoryList(*complex, "DRH", "SPI HOS " + name);
        });
    }
}

void TExportLHCtoXML::SaveIK()
{
    // Each campaign carries its own values, and so does every record below it.
    if (!ListOf(*FSPIModel, "IK"))
        return SetErrorText("SPI IK chybí");
    SaveInventoryList(*FSPIModel, "IK", "SPI", [&](TElement& campaign) {
        SaveInventoryRecord("IK", campaign, [&] {
            TEntity* strata = ListOf(campaign, "VS");
            if (!strata)
                return SetErrorText("SPI IK " + campaign.GetName() + " chybí VS");
            for (auto* stratum : strata->ElementsOf<Tgis_Stratum>())
                SaveStratum(*stratum);
        });
    });
}

void TExportLHCtoXML::SaveStratum(Tgis_Stratum& stratum)
{
    const QString where = "SPI VS " + stratum.GetName();
    SaveInventoryRecord("VS", stratum, [&] {
        SaveInventoryArea("STRATUM_OBRAZ", "VS", stratum);
        SaveInventoryList(stratum, "KIL", where, [&](TElement& locality) {
            SaveInventoryRecord("KIL", locality, [&] {
                SaveInventoryList(locality, "KIP", where + " KIL " + locality.GetName());
            });
        });
        SaveInventoryList(stratum, "IP", where, [&](TElement& plot) {
            const QString at = where + " IP " + plot.GetName();
            SaveInventoryRecord("IP", plot, [&] {
                SaveInventoryList(plot, "VZ", at);
                SaveInventoryList(plot, "PNO", at);
            });
        });
    });
}

} // namespace kib
