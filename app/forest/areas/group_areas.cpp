/*
 * Carries a change of a stand group's area down to its storeys. The functions that recompute first
 * keep the old area in FStaraPlocha and the new one in FPlocha; the storeys' areas then follow the
 * group, and the areas of interventions follow the storey, the felling or the group. Marked cells
 * hold values entered by hand, which are kept unless the user gives them up. The reduced areas
 * come last, because they are weighted by the new storey areas and have to add up to the group's.
 */
#include "app/forest/areas/group_areas.h"

#include "app/codelists/support/number_helpers.h"
#include "app/forest/stock/computing.h"
#include "app/forest/stock/entry_methods.h"
#include "app/forest/stock/series_question.h"
#include "app/forest/stock/storey_fellings.h"
#include "app/forest/stock/storey_stock.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

constexpr double kNoArea = 0.001;

/// The methods of entry of a felling: its volume, or its area.
const QString kFellingByVolume = "2";
const QString kFellingByArea = "3";

/// The cell of a storey's area, and the flag that lets the area change.
struct ChangeableArea {
    const char* cell;
    bool TEtaz::*mayChange;
};
// Serves both NastavBarvynaMenitVse and NastavZdaMenitPodleBarev, so an area added here is
// unmarked and given its flag alike.
constexpr ChangeableArea kChangeableAreas[] = {
    {"ETAZ_PS", &TEtaz::FETAZ_PSMenit},
    {"PRO_P", &TEtaz::FPRO_PMenit},
    {"TV_P_VOQ", &TEtaz::FTV_PMenit},
    {"TO_P_VOQ", &TEtaz::FTO_PMenit},
    {"ZAL_P_VOQ", &TEtaz::FPlochaZalesneniMenit},
};

/// Of the stand group.
struct AreaChange {
    // Used as a divisor; PlochyEtazizPSK_P lets no value below kNoArea through.
    double before;
    double now;
};

/// Answers whether there is an area to recompute for.
bool TakeAreaByQuality(TPorostniSkupina& group, int quality)
{
    group.FKVAL_P = quality;
    // Has to be read before FPlocha is overwritten, as the storeys are scaled from the old area to
    // the new.
    group.FStaraPlocha = group.GetPlocha();
    group.FPlocha = ZaokrouhliNaRad(-2, quality == 0 || quality == 1 ? group.FVymera : group.FPlocha0);
    if (group.GetPlocha() >= kNoArea)
        return true;
    // The new area is nothing to compute with, so the old one is put back. The quality code stays
    // changed.
    SetPSK_P(group, group.FStaraPlocha);
    return false;
}

void AnnounceZeroArea(const TPorostniSkupina& group)
{
    bool& announce = RememberedAnswers.announceZeroAreas;
    // Once the user has answered no, the question is not asked again for later groups.
    announce = announce && Ask({.text = "U skupiny " + group.CeleOznaceni() +
                                        " je plocha skupiny rovna 0. Pravděpodobně chyba v P0110.\n"
                                        "Má se tento fakt oznamovat i u dalších porostních skupin ?",
                                .safeAnswer = Answer::Yes,
                                .title = "Oznámení nulové plochy."}) == Answer::Yes;
}

// The area and the percentage depend on each other, and the mark decides which one is given. An
// entered area of 1.5 in a group of 6 makes the share 25; without the mark, a share of 25 yields
// the area. A group without area leaves an entered storey's share alone.
void DeriveShareOrArea(TEtaz& storey, double groupArea)
{
    if (!IsMarked(storey, "ETAZ_PS"))
        storey.FETAZ_PS = AreaShare(groupArea, storey.FPODIL_ET);
    else if (groupArea > 0)
        storey.FPODIL_ET = RoundToInt(storey.FETAZ_PS / groupArea * 100);
}

void ResizeStorey(TEtaz& storey, double groupArea, bool isAlone)
{
    const bool isEntered = IsMarked(storey, "ETAZ_PS");
    // A storey alone in its group takes the whole area, whatever its share says, and the share is
    // not touched.
    if (isAlone) {
        if (!isEntered)
            storey.FETAZ_PS = groupArea;
        return;
    }
    // The entered area wins, so the share gives way even if it was entered too.
    if (isEntered)
        Overrule(storey, "PODIL_ET");
    DeriveShareOrArea(storey, groupArea);
}

/// A felling area entered by hand contradicts rows that let it change, so the user decides which holds.
void SettleFellingEntry(TEtaz& storey)
{
    const std::vector<TDrevina*> rows = storey.Rows();
    // Comes first, so that a row with a volume entered by hand does not count as entered by area
    // in the test below.
    for (TDrevina* row : rows) {
        if (IsMarked(*row, "DR_TO"))
            row->FZpZadTO = kFellingByVolume;
    }
    const auto isByArea = [](const TDrevina* row) { return row->FZpZadTO == kFellingByArea; };
    if (!IsMarked(storey, "TO_P_VOQ") || std::ranges::none_of(rows, isByArea))
        return;

    // Asked only when a marked area meets at least one row entered by area. The answer goes to all
    // rows: yes puts them on area and lets the area change, no puts them on volume and keeps the
    // area.
    storey.FTO_PMenit = RememberedAnswers.fellingArea.Ask(
        "Dotaz na změnu těž.plochy.", "V etáži " + storey.CeleOznaceni() +
                                          " je plocha TO modrá, ale zpZadTO je 3.\nMá se plocha to změnit?");
    if (storey.FTO_PMenit)
        Overrule(storey, "TO_P_VOQ");
    for (TDrevina* row : rows) {
        row->FZpZadTO = storey.FTO_PMenit ? kFellingByArea : kFellingByVolume;
        if (!storey.FTO_PMenit)
            row->SetBarva("DR_TO", clAqua);
    }
}

void ResizeFelling(TEtaz& storey, AreaChange group)
{
    // The share is kept, so that repeated changes do not add up their rounding.
    if (storey.FPodil_TO_P < 0.0001)
        storey.FPodil_TO_P = storey.FTO_P / group.before;
    SetTO_P_VOQ(storey, RoundToDecimals(group.now * storey.FPodil_TO_P, 2));
}

/// An afforestation that covered the felling, or else the whole group, goes on doing so.
void ResizeAfforestation(TEtaz& storey, AreaChange group, double fellingBefore)
{
    const double area = storey.GetZAL_P();
    // Compared with the felling as it was before resizing, since storey.FTO_P already holds the
    // new area. If both were 0.5 and the felling is now 0.75, the afforestation becomes 0.75.
    if (area > kSmallestArea && StejneNaDesetinna(4, area, fellingBefore)) {
        if (fellingBefore > kSmallestArea)
            SetZAL_P(storey, RoundToDecimals(area / fellingBefore * storey.FTO_P, 2));
    } else if (StejneNaDesetinna(4, area, group.before)) {
        SetZAL_P(storey, group.now);
    }
    SetZAL_P_VOQ(storey, storey.GetZAL_P());
}

void FollowGroupArea(TEtaz& storey, AreaChange group, bool isAlone)
{
    // Kept before the resize, because the areas below are scaled by the ratio of the new storey
    // area to this one.
    const double storeyBefore = storey.FETAZ_PS;
    ResizeStorey(storey, group.now, isAlone);
    // A cleaning of 0.4 in a storey that grows from 2 to 3 becomes 0.6. A storey that had no area
    // gives no ratio, so the value is left alone.
    const auto scaleWithStorey = [&](double& area) {
        if (storeyBefore > 0)
            area = RoundToDecimals(area / storeyBefore * storey.FETAZ_PS, 2);
    };
    if (storey.FPRO_PMenit)
        scaleWithStorey(storey.FPRO_P);
    if (storey.FTV_PMenit)
        scaleWithStorey(storey.FTV_P);

    // Has to run before FTO_PMenit is tested, as the user's answer may change that flag.
    SettleFellingEntry(storey);
    // ResizeAfforestation needs the felling from before ResizeFelling.
    const double fellingBefore = storey.FTO_P;
    if (storey.FTO_PMenit)
        ResizeFelling(storey, group);
    if (storey.FPlochaZalesneniMenit)
        ResizeAfforestation(storey, group, fellingBefore);
    if (!IsMarked(storey, "TBH_P_VOQ"))
        scaleWithStorey(storey.FTBH_P);
}

/// Whether no other storey stands above or below it.
bool HasGroundOfItsOwn(const TEtaz& storey)
{
    return storey.JeHolina() || storey.FEtVedle == u"A";
}

} // namespace

void SetPSK_P(TPorostniSkupina& group, double area)
{
    if (area > kNoArea)
        group.FPlocha = area;
}

void SetPSK_P_VOQ(TPorostniSkupina& group, double area)
{
    // In this negated form the test refuses a NaN as well.
    if (!(area > kNoArea))
        return;
    group.FStaraPlocha = group.GetPlocha();
    group.FPlocha = area;
    // The recomputation reads these flags, so they are brought in line with the marks first.
    NastavZdaMenitPodleBarev(group);
    upravPodlePSK_P(group);
}

// Uses the flags for changeable areas as they stand, without deriving them from the marks as
// SetPSK_P_VOQ does.
void SetPSK_KVAL_Vypocet(TPorostniSkupina& group, int quality)
{
    if (TakeAreaByQuality(group, quality))
        upravPodlePSK_P(group);
}

void SetPSK_KVAL_BezVypoctu(TPorostniSkupina& group, int quality)
{
    if (TakeAreaByQuality(group, quality))
        upravPodlePSK_PBezZasob(group);
}

// Changes only the colours; the flags follow at the next NastavZdaMenitPodleBarev.
void NastavBarvynaMenitVse(TPorostniSkupina& group)
{
    for (TEtaz* storey : group.Storeys()) {
        for (const ChangeableArea& area : kChangeableAreas)
            storey->SetBarva(area.cell, clWhite);
    }
}

void NastavZdaMenitPodleBarev(TPorostniSkupina& group)
{
    for (TEtaz* storey : group.Storeys()) {
        for (const ChangeableArea& area : kChangeableAreas)
            storey->*area.mayChange = !IsMarked(*storey, area.cell);
    }
}

// The order matters: stocks are adjusted to the new storey areas, and the reduced areas are
// weighted by area and stocking.
void upravPodlePSK_P(TPorostniSkupina& group)
{
    PlochyEtazizPSK_P(group);
    for (TEtaz* storey : group.Storeys())
        upravZasobyZakmZastDleetaz_PS(*storey);
    ETAZ_PPzPSK_PdleKZL(group);
}

void upravPodlePSK_PBezZasob(TPorostniSkupina& group)
{
    PlochyEtazizPSK_P(group);
    ETAZ_PPzPSK_PdleKZL(group);
}

void PlochyEtazizPSK_P(TPorostniSkupina& group)
{
    // Without an old area there is no ratio to scale by, so the storeys keep their areas. The
    // callers' later steps still run.
    if (group.FStaraPlocha < kNoArea)
        return AnnounceZeroArea(group);
    const std::vector<TEtaz*> storeys = group.Storeys();
    for (TEtaz* storey : storeys)
        FollowGroupArea(*storey, {group.FStaraPlocha, group.GetPlocha()}, storeys.size() == 1);
}

// Storeys with ground of their own keep their area; the others divide the rest by stocking times
// area. In a group of 10 with one such storey of 4, two storeys of 6 with stockings 7 and 3 weigh
// 42 and 18, and so get 4.2 and 1.8 of the remaining 6.
void ETAZ_PPzPSK_PdleKZL(TPorostniSkupina& group)
{
    const std::vector<TEtaz*> storeys = group.Storeys();
    double sharedArea = group.GetPlocha();
    double weights = 0;
    for (const TEtaz* storey : storeys) {
        if (HasGroundOfItsOwn(*storey))
            sharedArea -= storey->FETAZ_PS;
        else
            weights += storey->FZAKM * storey->FETAZ_PS;
    }
    for (TEtaz* storey : storeys) {
        // Without any weight there is nothing to divide by, so the storey's own area is taken.
        storey->FETAZ_PP = HasGroundOfItsOwn(*storey) || weights < 0.001
                               ? storey->FETAZ_PS
                               : RoundToDecimals(sharedArea * storey->FETAZ_PS * storey->FZAKM / weights, 2);
    }
    // The greatest storey absorbs the rounding: three equal shares of 10 are 3.33 each, and one
    // becomes 3.34.
    if (TEtaz* largest = Greatest(storeys, &TEtaz::FETAZ_PP))
        largest->FETAZ_PP = Zaokrouhli6(largest->FETAZ_PP + group.GetPlocha() - PSK_PzEtaz_PP(group));
    group.NastavBylEditovan();
}

void ETAZ_PSzPSK_P(TPorostniSkupina& group)
{
    for (TEtaz* storey : group.Storeys()) {
        // With both entered by hand neither may be derived from the other, so the storey is left
        // alone and the user is told.
        if (IsMarked(*storey, "ETAZ_PS") && IsMarked(*storey, "PODIL_ET"))
            ShowMessage("U etáže " + storey->CeleOznaceni() +
                        " je modrá jak ETAZ_PS tak PODIL_ET. Nebude nic měměno.");
        else
            DeriveShareOrArea(*storey, group.GetPlocha());
    }
}

double PSK_PzEtaz_PP(const TPorostniSkupina& group)
{
    return SumOf(group.Storeys(), &TEtaz::FETAZ_PP);
}

int CelZakmZEtazi(const TPorostniSkupina& group)
{
    return SumOf(group.Storeys(), &TEtaz::FZAKM);
}

int Zakm_PSK(const TPorostniSkupina& group)
{
    const double area = group.GetPlocha();
    if (area <= 0)
        return 0;
    // Storeys above one another add up: 6 of 10 ha at stocking 8 and 4 ha at 5 give 4.8 + 2 = 6.8,
    // rounded to 7.
    const auto weighted = [&](const TEtaz* storey) { return storey->FZAKM * storey->FETAZ_PS / area; };
    return RoundToInt(ZaokrouhliNaRad(0, SumOf(group.Storeys(), weighted)));
}

} // namespace kib
