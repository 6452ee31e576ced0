/*
 * Links the areas read from the felling map with the storeys of a stand group. The group's
 * hatching code selects which of its map fields is read, set or added to. The GetSkup functions
 * sum what the storeys hold, and the SetSkup functions bring an area into them, recomputing the
 * rows of fellings and thinnings afterwards. Where the map does not fit the storeys, the user gets
 * a message.
 */
#include "app/forest/areas/intervention_areas.h"

#include "app/forest/stock/computing.h"
#include "app/forest/stock/storey_fellings.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

using MapArea = double TPorostniSkupina::*;

/// Null for a hatching that stands for no intervention.
MapArea MapAreaOf(int hatching)
{
    // The first list that contains the code wins, so a code belongs in one list only. For example,
    // 31006 selects FTV_P_P0135.
    static const std::pair<MapArea, QList<int>> kinds[] = {
        {&TPorostniSkupina::FTO_P_P0135,
         {1,     31002, 31003, 31005, 31020, 31030, 31050, 31051, 31052, 31053, 31054,
          31102, 31103, 31105, 31107, 31112, 31113, 31114, 31115, 31202, 31203, 31205}},
        {&TPorostniSkupina::FPRO_P_P0135, {31004, 31014, 31041, 31104, 31110}},
        {&TPorostniSkupina::FTV_P_P0135, {31006, 31106, 31109}},
        {&TPorostniSkupina::FTV_PRO_P_P0135, {31046}},
        {&TPorostniSkupina::FPomRek_DomVyst_P0135, {31108, 31320, 31330, 31350}},
    };
    for (const auto& [area, hatchings] : kinds) {
        if (hatchings.contains(hatching))
            return area;
    }
    return nullptr;
}

void Report(const TPorostniSkupina& group, const QString& text)
{
    ShowMessage(" Ve skupině " + group.CeleOznaceni() + " " + text);
}

void ReportUnreadable(const TPorostniSkupina& group, const QString& what)
{
    Report(group, "je " + what + ". To neumím načíst.");
}

std::vector<TEtaz*> StoreysWith(const TPorostniSkupina& group, double TEtaz::*area)
{
    std::vector<TEtaz*> storeys = group.Storeys();
    // Areas up to 0.001 count as no intervention, so a remnant of rounding does not make a storey
    // a candidate.
    std::erase_if(storeys, [&](const TEtaz* storey) { return storey->*area <= 0.001; });
    return storeys;
}

/// Null, and reported, unless exactly one has the intervention.
TEtaz* OnlyStoreyWith(const TPorostniSkupina& group, double TEtaz::*area, const QString& intervention)
{
    // The callers write only to a storey returned from here, so with none or several the plan
    // stays unchanged.
    const std::vector<TEtaz*> storeys = StoreysWith(group, area);
    if (storeys.size() == 1)
        return storeys.front();
    if (storeys.empty())
        Report(group, "neni v Voqu " + intervention + ". Ale v těžební mapě je.");
    else
        ReportUnreadable(group, intervention + " ve více etážích");
    return nullptr;
}

} // namespace

double GetPl_Zasahu_P0135(const TPorostniSkupina& group)
{
    // An unknown code reads as 0, and the setter ignores it, so Pripocti_Pl_P0135 has no effect
    // for such a group.
    const MapArea field = MapAreaOf(group.FSRAFA);
    return field ? group.*field : 0;
}

void SetPl_Zasahu_P0135(TPorostniSkupina& group, double area)
{
    if (const MapArea field = MapAreaOf(group.FSRAFA))
        group.*field = area;
}

void Pripocti_Pl_P0135(TPorostniSkupina& group, double area)
{
    SetPl_Zasahu_P0135(group, GetPl_Zasahu_P0135(group) + area);
}

double GetSkup_TO_P(const TPorostniSkupina& group)
{
    return SumOf(group.Storeys(), &TEtaz::FTO_P);
}

double GetSkup_TV_P(const TPorostniSkupina& group)
{
    return SumOf(group.Storeys(), &TEtaz::FTV_P);
}

double GetSkup_PRO_P(const TPorostniSkupina& group)
{
    return SumOf(group.Storeys(), &TEtaz::FPRO_P);
}

double GetSkup_TV_PRO_P(const TPorostniSkupina& group)
{
    return GetSkup_TV_P(group) + GetSkup_PRO_P(group);
}

void SetSkup_TO_P(TPorostniSkupina& group, double area)
{
    const std::vector<TEtaz*> felled = StoreysWith(group, &TEtaz::FTO_P);
    // Starts at the second storey, as the first is handled below. Each gets the full area, not a
    // part of it, and the message appears once for each of these storeys.
    for (size_t i = 1; i < felled.size(); ++i) {
        Report(group,
               "je mytní těžba ve více etážích. Bude načtena do všech etáží, kde je nenulová plocha TO.");
        felled[i]->FTO_P = area;
        // The rows are recomputed from the area, so this has to follow the assignment.
        DR_TOPodlePlochy(*felled[i]);
    }
    // Without a felling the storey with the greatest FVEK takes the area; a group without storeys
    // yields null and nothing is stored.
    if (TEtaz* target = felled.empty() ? Greatest(group.Storeys(), &TEtaz::FVEK) : felled.front()) {
        SetTO_P_ZAL(*target, area);
        DR_TOPodlePlochy(*target);
    }
}

void SetSkup_TV_P(TPorostniSkupina& group, double area)
{
    if (TEtaz* storey = OnlyStoreyWith(group, &TEtaz::FTV_P, "předmýtní těžba")) {
        storey->FTV_P = area;
        // Brings the thinning rows in line with the area just stored.
        DR_TVPodlePlochy(*storey);
    }
}

void SetSkup_PRO_P(TPorostniSkupina& group, double area)
{
    if (TEtaz* storey = OnlyStoreyWith(group, &TEtaz::FPRO_P, "prořezávka"))
        storey->FPRO_P = area;
}

// The area is ignored, because one combined figure does not tell how much is thinning and how much
// cleaning.
void SetSkup_TV_PRO_P(TPorostniSkupina& group, double /*area*/)
{
    ReportUnreadable(group, "kombinovaný zásah prořezávka - probírka");
}

void SetSkup_PomRek_DomVyst(TPorostniSkupina& group, double /*area*/)
{
    ReportUnreadable(group, "pomístná rekonstrukce nebo domýcení výstavků");
}

} // namespace kib
