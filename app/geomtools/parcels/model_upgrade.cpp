/*
 * Raises a parcel model by one version per run, choosing the step by FVersion: 3 is left alone, 2
 * goes to 3 and all others go to 2. The step to 2 works in two phases, first listing parcels in
 * their units and then splitting them into parts, which replace the layer's contents. The step to
 * 3 walks the parts in that layer, so it relies on the earlier step. Both show progress, which a
 * scope guard ends on every way out.
 */
#include "app/geomtools/parcels/model_upgrade.h"

#include "app/geomtools/parcels/model_walk.h"
#include "app/gis/cadastre/owners.h"
#include "geo/space/properties.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/type_elements.h"
#include "platform/core/prompt.h"

namespace kib {

KIB_PUBLISH(TUpgradeParcelModel, "t_ParcelyUtils")
{
    p.Field("ParcelModel", &Self::FParcelModel);
    p.Field("Areas", &Self::FAreas);
    p.Field("OLHs", &Self::FOLHs);
    p.Field("Changed", &Self::FChanged).Public();
}

void TUpgradeParcelModel::DoIt()
{
    FError = 0;
    FChanged = false;
    if (!FParcelModel || !FAreas) {
        FError = kUpgradeUnchanged;
        return ShowMessage("Upgrade parcely: Hrubá chyba - není nastaven Parcel model nebo vrstva ploch !!!!");
    }
    if (FParcelModel->FVersion == 3)
        return;
    if (FParcelModel->FVersion == 2)
        return ToVersion3();
    // Everything from here on alters the model. The step to version 3 sets Changed itself, after
    // its own check for OLHs.
    FChanged = true;
    // A layer that begins with a part already has the newer structure, so only the version number
    // is raised. Only the first element is looked at.
    if (!FAreas->NoElements() && Is<Tgis_ParcelaCast>(FAreas->Get(0))) {
        FParcelModel->FVersion = 2;
        return;
    }
    ToVersion2();
}

void TUpgradeParcelModel::ToVersion3()
{
    StartProgress("Upgrade parcel verze 3.0 - LHO", 0, FAreas->GetLastIndex());
    const auto end = qScopeGuard([this] { EndProgress(); });
    if (!FOLHs) {
        FError = kUpgradeUnchanged;
        return ShowMessage("Upgrade parcely: Hrubá chyba - není nastavena entita OLHs !!!!");
    }
    FParcelModel->FVersion = 3;
    FChanged = true;
    int index = 0;
    for (TElement* element : FAreas->Elements()) {
        SetProgress(index++);
        LetMessagesRun();
        auto* part = As<Tgis_ParcelaCast>(element);
        auto* values = part ? As<TDynamicProperties>(part->GetProperties()) : nullptr;
        auto* id = values ? As<TTypeElement>(values->FindElementName("OLH_ID")) : nullptr;
        // A part without OLH_ID is passed over, and an OLH_PR_TIT it may have stays among its
        // values.
        if (!id)
            continue;
        auto* title = As<TTypeElement>(values->FindElementName("OLH_PR_TIT"));
        if (const QString text = id->GetAsString(); !text.isEmpty()) {
            TGis_OLH* manager = FOLHs->CreateOLH_ID(text);
            if (title)
                manager->FOLH_PR_TIT = title->GetAsString();
            part->SetOLH(manager);
        }
        // The values go only after their text has been handed to the manager. An empty OLH_ID
        // makes no manager but is removed too, along with its title.
        values->FreeElement(id);
        if (title)
            values->FreeElement(title);
    }
}

void TUpgradeParcelModel::ToVersion2()
{
    const std::vector<Tgis_Katastr*> units = FParcelModel->ElementsOf<Tgis_Katastr>();
    StartProgress("Upgrade parcel verze 2.0", 0, FParcelModel->GetLastIndex());
    const auto end = qScopeGuard([this] { EndProgress(); });
    for (size_t u = 0; u < units.size(); ++u) {
        SetProgress(static_cast<int>(u));
        SetProgressText("fáze 1/2. Katastr: " + units[u]->GetName());
        for (Tgis_SkupinaParcel* group : GroupsOf(*units[u])) {
            for (Tgis_Parcela* parcel : WholeParcelsOf(*group)) {
                // Takes in parcels that only a group lists. This comes before phase two, which
                // puts parcels still without a unit into unit 0.
                if (!units[u]->GetParcely() || !units[u]->GetParcely()->Contains(parcel))
                    units[u]->AddParcela(parcel);
            }
        }
    }

    SetMaxProgress(FAreas->GetLastIndex());
    SetProgressText("fáze 2/2");
    // Collects the new parts apart from the layer, which is still being read and is emptied as a
    // whole afterwards.
    const Owned<TQuickEntity> parts = New<TQuickEntity>();
    const TSuperList elements = FAreas->Elements();
    for (int index = elements.size() - 1; index >= 0; --index) {
        SetProgress(index);
        auto* parcel = As<Tgis_Parcela>(elements[index]);
        if (!parcel)
            continue;
        if (parcel->GetNoGeometry()) {
            kib::Free(parcel);
            continue;
        }
        if (!parcel->GetKatastr()) {
            Tgis_Katastr* zero = FParcelModel->CreateKatastrCislo(0);
            zero->AddParcela(parcel);
        }
        auto* values = As<TDynamicProperties>(parcel->GetProperties());
        // One part per piece: a parcel with three separate areas gets three parts, each with the
        // parcel's codes, colour and mark.
        for (TAreaElement* area : AreasOf(parcel->GetGeometry())) {
            Tgis_ParcelaCast* part = parcel->CreateParCast();
            part->SetGeometry(area);
            parts->AddElement(part);
            part->FParZar = parcel->FParZar;
            part->FKATPAR_KOD = parcel->FKATPAR_KOD;
            part->FBarva = parcel->FBarva;
            part->FZnacka = parcel->FZnacka;
            if (values) {
                // Each part gets a set of its own, filled by name with the values as text, because
                // the parcel gives up its set below.
                auto* copy = As<TDynamicProperties>(part->GetPropertiesAnyway());
                for (const QString& name : values->Names())
                    copy->SetPropertyByName(name, values->GetPropertyStringByName(name));
            }
        }
        // Must follow the loop, which reads the pieces from this shape and the values from this
        // set.
        parcel->SetGeometry(nullptr);
        parcel->SetProperties(nullptr);
        // The parcel's FVymera passes to a part only if there is just one. With 500 on the parcel,
        // a single part gets 500; of two parts neither is given a share.
        if (const std::vector<Tgis_ParcelaCast*> own = parcel->Parts(); own.size() == 1)
            own.front()->FVymera = parcel->FVymera;
        parcel->ResetAndUpdate();
    }
    // The old contents have to go before the parts come in, or the layer would hold both kinds.
    FAreas->FreeAll();
    for (TElement* part : parts->Elements())
        FAreas->AddElement(part);
    parts->Clear();
    FParcelModel->FVersion = 2;
    FParcelModel->UpdateAll();
}

} // namespace kib
