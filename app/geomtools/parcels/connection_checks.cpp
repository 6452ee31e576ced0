#include "app/geomtools/parcels/connection_checks.h"

#include "app/geomtools/parcels/model_walk.h"
#include "app/gis/forest/stands.h"
#include "app/shell/interaction/parcel_model_selector.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

#include <algorithm>
#include <map>
#include <set>
#include <type_traits>

namespace kib {

namespace {

constexpr TCheckForestParcelDetailConnection::Wording kStandGroups{
    "Není nastavena vrstva ploch DETailu", "Chyby propojení DETailu na parcely", "Pod částí skupiny chybí parcela",
    "Skupina ve více SKP", " Skupin ve více SKP", "por.sk ve více SKP"};
constexpr TCheckForestParcelDetailConnection::Wording kStands{
    "Není nastavena vrstva ploch ZAKu", "Chyby propojení ZAKu na parcely", "Pod částí porostu chybí parcela",
    "Porost ve více SKP", " Porostů ve více SKP", "por. ve více SKP"};

/// Links the unit to the group. A stand's groups that read its former group through it get a link of their own
/// to it first, so that linking the stands changes what none of their groups reads.
template <class T>
void LinkUnit(T& unit, Tgis_SkupinaParcel* group)
{
    if constexpr (std::is_same_v<T, Tgis_Porost>) {
        if (Tgis_SkupinaParcel* former = unit.GetSkupinaParcel(); former && former != group) {
            for (Tgis_PorostniSkupina* standGroup : unit.template ItemsOf<Tgis_PorostniSkupina>()) {
                if (standGroup->GetSkupinaParcel() == former) {
                    former->AddSkupina(standGroup);
                    unit.FMultiKatastr = true;
                }
            }
        }
    }
    unit.SetSkupinaParcel(group);
}

} // namespace

KIB_PUBLISH(TCheckForestParcelDetailConnection, "t_CheckForestParcelConnection")
{
    p.Field("DetLayer", &Self::FDetLayer);
    p.Field("ParcelModel", &Self::FParcelModel);
    p.Field("SilentMode", &Self::FSilentMode);
}

template <class T>
bool TCheckForestParcelDetailConnection::Connect(TEntity* layer, const Wording& wording)
{
    // A run that cannot connect leaves no lists of the run before, which a script would show as its own.
    kib::Free(GetOutput());
    SetOutput(nullptr);
    FMissing = 0;
    FMultiple = 0;
    if (!layer) {
        ShowMessage(wording.missingLayer);
        return false;
    }
    const Owned<TParcelModelSelector> selector = New<TParcelModelSelector>();
    if (FParcelModel) {
        selector->FParcelModel = FParcelModel.Get();
    } else {
        selector->FindInput(this);
        FParcelModel = selector->FParcelModel.Get();
    }
    if (!FParcelModel) {
        ShowMessage("Nelze najít Model parcel");
        return false;
    }
    FParcelModel->UpdateAll();
    StartProgress("Kontrola propojení Lesa a parcel", 0, layer->GetLastIndex());

    auto* result = Add<TOwnerEntity>();
    result->SetName(wording.result);
    SetOutput(result);
    auto* missing = result->Add<TRectEntity>();
    missing->SetName(wording.missingList);
    auto* multiple = result->Add<TRectEntity>();
    multiple->SetName(wording.multipleList);

    const auto groupAt = [&](TAreaElement& area) {
        const TDoubleCoord at = area.GetRefPoint();
        selector->FX = at.X;
        selector->FY = at.Y;
        selector->DoIt();
        return selector->GetActualSkupinaParcel();
    };
    const auto tell = [&] {
        SetProgressText(QString("%1 SKP chybí a %2%3").arg(FMissing).arg(FMultiple).arg(wording.multipleProgress));
    };
    // Whether a stand group of each stand lies on the stand's own group, which the others read unless they have
    // one of their own: a stand's group that none of them lies on is a link of an earlier run.
    std::map<Tgis_Porost*, bool> standsLinked;
    std::set<const TElement*> walked;
    const auto seen = [&](T& unit, const Tgis_SkupinaParcel* group) {
        if constexpr (std::is_same_v<T, Tgis_PorostniSkupina>) {
            walked.insert(&unit);
            if (Tgis_Porost* stand = unit.Get_Porost()) {
                bool& lies = standsLinked[stand];
                lies = lies || (group && group == stand->GetSkupinaParcel());
            }
        }
    };
    int index = 0;
    for (TElement* element : layer->Elements()) {
        SetProgress(index++);
        LetMessagesRun();
        auto* unit = As<T>(element);
        if (!unit || unit->GetNoGeometry())
            continue;
        auto* pieces = As<TMultiAreaElement>(unit->GetGeometry());
        if (!pieces) {
            auto* area = As<TAreaElement>(unit->GetGeometry());
            Tgis_SkupinaParcel* group = area ? groupAt(*area) : nullptr;
            LinkUnit(*unit, group);
            seen(*unit, group);
            if (!group) {
                missing->AddAndUpdateRect(unit);
                ++FMissing;
                tell();
            }
            continue;
        }
        Tgis_SkupinaParcel* first = nullptr;
        for (TAreaElement* piece : pieces->Parts()) {
            Tgis_SkupinaParcel* group = groupAt(*piece);
            if (group && !first) {
                first = group;
                LinkUnit(*unit, group);
            }
            seen(*unit, group);
            if (!group) {
                missing->AddAndUpdateRect(unit);
                ++FMissing;
                tell();
            } else if (group != first) {
                multiple->AddAndUpdateRect(unit);
                ++FMultiple;
                tell();
                break;
            }
        }
        // With no piece on a group it keeps no link of an earlier run, as a single area keeps none.
        if (!first)
            LinkUnit<T>(*unit, nullptr);
    }
    for (auto [stand, lies] : standsLinked) {
        const auto outside = [&](const Tgis_PorostniSkupina* group) { return !walked.contains(group); };
        if (!lies && std::ranges::none_of(stand->template ItemsOf<Tgis_PorostniSkupina>(), outside))
            stand->SetSkupinaParcel(nullptr);
    }
    EndProgress();
    return true;
}

void TCheckForestParcelDetailConnection::DoIt()
{
    FError = 0;
    if (!Connect<Tgis_PorostniSkupina>(FDetLayer, kStandGroups))
        return;
    FError = FMissing + FMultiple;
    if (!FSilentMode) {
        ShowMessage(QString("Hotovo, %1 ploch aktualizováno, %2 skupin parcel nenalezeno, %3%4")
                        .arg(FDetLayer->Count()).arg(FMissing).arg(FMultiple).arg(kStandGroups.closing));
    }
}

KIB_PUBLISH(TCHeckForestParcelZAKConnection, "t_CheckForestParcelConnection")
{
    p.Field("ZAKLayer", &Self::FZAKLayer);
}

void TCHeckForestParcelZAKConnection::DoIt()
{
    if (!Connect<Tgis_Porost>(FZAKLayer, kStands))
        return;
    ShowMessage(QString("Hotovo, %1 ploch aktualizováno, %2 skupin parcel nenalezeno, %3%4")
                    .arg(FZAKLayer->Count()).arg(FMissing).arg(FMultiple).arg(kStands.closing));
}

} // namespace kib
