// Site and terrain codes, derived from an area's other codes or from what prevails around it.

#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"

namespace kib {
namespace {

using Area = TLesniPlosnyPrvek;

/// The stand groups (if wanted), non-stocked land and other land whose cell may be changed.
std::vector<Area*> ForestLand(TOddeleni& compartment, bool withGroups, const QString& cell, bool changeMarked)
{
    // The lists handed on hold only what is left after the erase below: TOstatni is always
    // dropped, and stand groups are dropped when withGroups is false.
    std::vector<Area*> areas = compartment.Parts();
    std::erase_if(areas, [&](Area* area) {
        if (Is<TOstatni>(area) || (!withGroups && Is<TPorostniSkupina>(area)))
            return true;
        // Land outside the groups has its cells under its own abbreviation.
        const char* suffix = Is<TBezlesi>(area) ? "_BZL" : Is<TJinyPozemek>(area) ? "_JP" : "";
        // With changeMarked the marks are not looked at. Otherwise an area drops out when its own
        // cell is marked: for the cell "SLT" that is "SLT" on a group, "SLT_BZL" on a TBezlesi and
        // "SLT_JP" on a TJinyPozemek.
        return !changeMarked && IsMarked(*area, cell + suffix);
    });
    return areas;
}

// The entry NE counts as no code just as blank text does, in either letter case, so that the
// search below passes over it to the next source.
bool IsMissing(const QString& code)
{
    return IsBlank(code) || AsciiUpper(BezMezer(code)) == u"NE";
}

/// The first of the codes that is there, or else the last.
QString FirstKnown(std::initializer_list<QString> codes)
{
    // The search stops one short of the end, so when it finds nothing it points at the last code,
    // which can still be dereferenced. From "", "NE", "3K" it returns "3K"; from "", "NE" it
    // returns "NE", so the result can itself be a missing code. The list must not be empty.
    return *std::ranges::find_if_not(codes.begin(), codes.end() - 1, IsMissing);
}

/// The code that begins with the vegetation zone; empty if the area has none.
QString ZoneCode(const Area& area)
{
    // The forest type goes before the site set, and the set is asked for only when the type is
    // blank.
    if (!IsBlank(area.FLT))
        return area.FLT;
    return BezMezer(Is<TPorostniSkupina>(&area) ? area.GetSLT() : area.SLT_XML());
}

// Fills the zone from the area's own codes alone; nothing is taken from its neighbours, in
// contrast to DoplnLVSVzdy.
void DoplnLVS(TOddeleni& compartment, bool changeMarked)
{
    for (Area* area : ForestLand(compartment, true, "LVS", changeMarked)) {
        // A zone that is already there is not derived again. A code such as "3K5" gives zone 3
        // from its first character.
        if (area->FLVS == 0)
            Store(*area, &Area::FLVS, TextNaInt(ZoneCode(*area).left(1)));
        // This runs for each area, not only for those filled above, and LVS_XML() is called after
        // the first Store, when FLVS may just have been filled.
        Store(*area, &Area::FLVS, area->LVS_XML());
    }
}

void DoplnLVSVzdy(TOddeleni& compartment, bool changeMarked)
{
    // Taken once, before any area is changed, so the areas written in the loop cannot shift the
    // compartment's value for those that follow.
    const int prevailing = compartment.Prevladajici_LVS();
    for (Area* area : ForestLand(compartment, true, "LVS", changeMarked)) {
        const QString code = ZoneCode(*area);
        // An area without a code takes the zone that prevails in its stand. An area with a code
        // whose first character gives 0 does not go by the stand but straight to the compartment's
        // zone below.
        const int zone = code.isEmpty() ? area->OwnerPorost()->Prevladajici_LVS() : TextNaInt(code.left(1));
        Store(*area, &Area::FLVS, zone != 0 ? zone : prevailing);
    }
}

// Serves both published operations for site sets. Stand groups are never touched, since ForestLand
// is called without them.
void FillSiteSets(TOddeleni& compartment, bool changeMarked, bool keepOwn)
{
    const QString prevailing = compartment.Prevladajici_SLT();
    for (Area* area : ForestLand(compartment, false, "SLT", changeMarked)) {
        // The set is the first two characters of the type, so "3K5" gives "3K". A shorter type
        // gives an empty text, which FirstKnown skips.
        const QString ofType = area->FLT.size() >= 2 ? area->FLT.left(2) : QString();
        Store(*area, &Area::FSLT,
              FirstKnown({keepOwn ? area->GetSLT() : QString(), ofType,
                          area->OwnerPorost()->Prevladajici_SLT(), prevailing}));
    }
}

void DoplnLTDoBZLJP(TOddeleni& compartment, bool changeMarked)
{
    const QString prevailing = compartment.Prevladajici_LT();
    // The area's own type comes first in the list, so a known one is stored back unchanged and
    // only a missing one is replaced, even when marked cells may be changed.
    for (Area* area : ForestLand(compartment, false, "LT", changeMarked))
        Store(*area, &Area::FLT, FirstKnown({area->FLT, area->OwnerPorost()->Prevladajici_LT(), prevailing}));
}

void DoplnTer_typDleLT(TOddeleni& compartment)
{
    // A terrain type, then the edaphic categories that have it: obstacles, soft ground, good ground.
    static constexpr std::pair<const char*, QStringView> kTerrains[] = {
        {"31", u"AJXYZ"}, {"21", u"GLRTUV"}, {"11", u"BCDFHIKMOPQSW"}};
    for (TPorostniSkupina* group : compartment.Groups()) {
        // The category is the second character, so a shorter type has none and the terrain type is
        // cleared. The check also guards the index into the text below.
        if (group->FLT.size() < 2) {
            Store(*group, &TPorostniSkupina::FTER_TYP, {});
            continue;
        }
        for (const auto& [terrain, categories] : kTerrains) {
            // The comparison heeds letter case, and the three lists share no letter, so at most
            // one of them applies. "3K5" has the category K and gets "11". A category in none of
            // the lists leaves the terrain type as it was.
            if (categories.contains(group->FLT[1]))
                Store(*group, &TPorostniSkupina::FTER_TYP, terrain);
        }
    }
}

/// A terrain group, and the terrain types in it.
using TerrainGroups = std::vector<std::pair<const char*, std::vector<int>>>;

// The same terrain type can fall into different groups in the two editions: 22 gives "D" in the
// usual one and "S" in the school forest's. Within one edition no type is listed twice, so the
// order of entries does not matter.
void DoplnTskZTerTyp(TOddeleni& compartment, bool schoolForestEdition)
{
    static const TerrainGroups kUsual = {{"A", {11, 12, 13}},
                                         {"B", {14}},
                                         {"C", {15}},
                                         {"D", {21, 22, 23, 24, 25}},
                                         {"E", {31, 32, 33, 34, 35}}};
    static const TerrainGroups kSchoolForest = {{"U", {11, 21}},
                                                {"S", {12, 22, 32}},
                                                {"F", {13, 23, 31, 33}},
                                                {"L", {15, 16, 25, 26, 35, 36, 45, 46}},
                                                {"E", {29, 39, 49, 59, 69}},
                                                {"K", {41, 42, 43}}};
    const TerrainGroups& terrainGroups = schoolForestEdition ? kSchoolForest : kUsual;
    for (TPorostniSkupina* group : compartment.Groups()) {
        // Groups without a terrain type keep the terrain group they have.
        if (IsBlank(group->FTER_TYP))
            continue;
        const auto found =
            std::ranges::find_if(terrainGroups, [type = TextNaInt(group->FTER_TYP)](const auto& entry) {
                return std::ranges::count(entry.second, type) > 0;
            });
        // A type outside the lists clears the terrain group in the usual edition, while the school
        // forest edition leaves the earlier value standing.
        if (found != terrainGroups.end())
            Store(*group, &TPorostniSkupina::FTerenni_skupina, found->first);
        else if (!schoolForestEdition)
            Store(*group, &TPorostniSkupina::FTerenni_skupina, {});
    }
}

void opravLesniOblastDleOddeleni(TOddeleni& compartment)
{
    // Both ends of a run belong to it: 430 and 431 are inside, 432 is not. A single number is
    // written as a run with equal ends, as with 705.
    static constexpr std::pair<int, int> kInRegion10[] = {{0, 275},   {430, 431}, {520, 523}, {539, 543},
                                                          {600, 633}, {705, 705}, {707, 728}, {815, 839}};
    const int number = compartment.FODD;
    if (std::ranges::none_of(kInRegion10,
                             [=](const auto& run) { return number >= run.first && number <= run.second; }))
        return;
    // Reached only for a listed number; the stands of other compartments keep their region.
    for (TPorost* stand : compartment.Stands())
        Assign(*stand, "LES_OBL", "10");
}

// The result depends on the stand alone, so all groups of one stand get the same letter.
void DoplnDanDleKat(TOddeleni& compartment)
{
    for (TPorostniSkupina* group : compartment.Groups()) {
        TPorost& stand = *group->OwnerPorost();
        const bool threatened = stand.GetPAS_OHR() == u"A" || stand.GetPAS_OHR() == u"B";
        // The conjunction binds tighter than the conditional, so "N" needs both category 10 and a
        // protection zone other than A and B. In each other case the group gets "A".
        Store(*group, &TPorostniSkupina::FDAN,
              BezMezer(stand.HlavniKATEGORIE()) == u"10" && !threatened ? "N" : "A");
    }
}

} // namespace

void RegisterSiteCodes()
{
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("DoplnLVS", DoplnLVS, {"menitModre"});
        p.Method("DoplnLVSVzdy", DoplnLVSVzdy, {"menitModre"});
        p.Method("DoplnSLTDoBZLJP",
                 [](TOddeleni& c, bool changeMarked) { FillSiteSets(c, changeMarked, true); },
                 {"menitModre"});
        // Takes no argument: marked cells are changed as well, and the area's own set is passed
        // over, so that the type decides first.
        p.Method("DoplnSLTDoBZLJPvsechno", [](TOddeleni& c) { FillSiteSets(c, true, false); });
        p.Method("DoplnLTDoBZLJP", DoplnLTDoBZLJP, {"menitModre"});
        p.Method("DoplnTer_typDleLT", DoplnTer_typDleLT);
        p.Method("DoplnTskZTerTyp", DoplnTskZTerTyp, {"VerzeProSLPBradlin"});
        p.Method("opravLesniOblastDleOddeleni", opravLesniOblastDleOddeleni);
        p.Method("DoplnDanDleKat", DoplnDanDleKat);
    });
}

} // namespace kib
