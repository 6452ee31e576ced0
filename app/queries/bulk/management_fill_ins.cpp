// Management sets, and the least shares of soil-improving species (MZD) that follow from them.

#include "app/forest/planning/ameliorating_share.h"
#include "app/forest/planning/management_set.h"
#include "app/forest/stock/storey_fellings.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

/// Of several storeys the last one decides.
void TakeTargetSets(TOddeleni& compartment, const QString& storeyProperty)
{
    // A group without storeys is passed over and keeps the set it has, because back() needs at
    // least one storey.
    for (TPorostniSkupina* group : compartment.Groups()) {
        if (const auto storeys = group->Storeys(); !storeys.empty())
            Store(*group, &TLesniPlosnyPrvek::FCIL_HS,
                  storeys.back()->GetPropertyLongIntByName(storeyProperty));
    }
}

// Works from the groups down to the bare land. The groups must be filled first, because the bare
// land copies from them, and the prevailing set is asked for only after that step.
void VypCIL_HSzHS_TVL(TOddeleni& compartment)
{
    TakeTargetSets(compartment, "CIL_HSzHS_TVL");
    const int prevailing = compartment.Prevladajici_CIL_HS();
    for (TPorost* stand : compartment.Stands()) {
        // Bare land follows the first group of its own stand. In a stand without groups it takes
        // the compartment's prevailing set, so front() is not called on an empty list.
        const auto groups = stand->Groups();
        for (TBezlesi* land : stand->BezlesiMN()->Items())
            Store(*land, &TLesniPlosnyPrvek::FCIL_HS, groups.empty() ? prevailing : groups.front()->FCIL_HS);
    }
}

// Takes the set that the table gives for each part's forest type. Parts of type TOstatni are left
// as they are.
void DoplnCIL_HSzLT(TOddeleni& compartment)
{
    for (TLesniPlosnyPrvek* part : compartment.Parts()) {
        if (!Is<TOstatni>(part))
            Store(*part, &TLesniPlosnyPrvek::FCIL_HS, part->GetCIL_HSdleLT_z_tabulky());
    }
}

/// An operation on each storey that must state a share.
auto WhereShareIsDue(void (*fill)(TEtaz&))
{
    // The function pointer is captured by value, so the returned operation stays usable after this
    // call has ended. The functions passed in need not ask MusiBytMZD themselves.
    return [fill](TOddeleni& compartment) {
        for (TEtaz* storey : compartment.Storeys()) {
            if (MusiBytMZD(*storey))
                fill(*storey);
        }
    };
}

void ShareBySet(TEtaz& storey)
{
    Store(storey, &TEtaz::FMZD, MZDDleHS(storey));
}

void ShareBySetUnlessEntered(TEtaz& storey)
{
    // A storey that carries the mark "MZDs" keeps its share; the others are treated as in
    // ShareBySet.
    if (!IsMarked(storey, "MZDs"))
        ShareBySet(storey);
}

/// Waterlogged sites in bird areas.
void ShareInProtectedWetland(TEtaz& storey)
{
    // The second character of the forest type decides, so "3G1" qualifies and "3K1" does not. The
    // length is tested before that character is read, and a shorter type leaves the share alone.
    const TPorostniSkupina& group = *storey.OwnerPorostniSkupina();
    if (group.FPO_KOD > 0 && group.FLT.size() >= 3 && QStringView(u"RQGT").contains(group.FLT[1]))
        Store(storey, &TEtaz::FMZD, 15);
}

/// Pine, with oak and birch making up the share between them.
void ReplantWithPine(TEtaz& storey, int share, double leastArea)
{
    // Read before the records are exchanged, so that the same area can be set again at the end.
    const double area = storey.GetZAL_P();
    if (area <= leastArea)
        return;
    for (TZalesneni* record : storey.Afforestations())
        storey.PresunDoSmazZalesneni(record);
    // The shares are whole numbers: 10 gives 90, 5 and 5, and 20 gives 80, 10 and 10. An odd share
    // would lose one percent in the halving, as 15 gives 85, 7 and 7, so callers have to pass an
    // even one.
    for (const auto& [species, percent] :
         {std::pair{"BO", 100 - share}, {"DB", share / 2}, {"BR", share / 2}}) {
        TZalesneni& record = *storey.ZalesneniMN()->AddNew();
        record.SetZAL_DR(species);
        record.FZAL_DR_P = percent;
    }
    SetZAL_P(storey, area);
    storey.SetBylEditovan(true);
}

// Chooses share and replanting by the target set. A storey whose set is in none of the three pairs
// stays untouched.
void ShareOnPineSites(TEtaz& storey)
{
    if (IsMarked(storey, "MZDs"))
        return;
    // The last two digits count: 513 becomes 13, which leads to a share of 10 and, above an area
    // of 0.15, to 90 percent of pine.
    const int targetSet = storey.GetPropertyLongIntByName("CIL_HSzHS") % 100;
    if (targetSet == 12 || targetSet == 13) {
        Store(storey, &TEtaz::FMZD, 10);
        ReplantWithPine(storey, 10, 0.15);
    } else if (targetSet == 26 || targetSet == 27) {
        Store(storey, &TEtaz::FMZD, 20);
        ReplantWithPine(storey, 20, 0.095);
    } else if (targetSet == 40 || targetSet == 41) {
        // This pair receives the share alone; its afforestation records are not replaced.
        Store(storey, &TEtaz::FMZD, 30);
    }
}

void UpravHSdleBeraWin(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys()) {
        const QString derived = HSdleBeraWinNas(*storey);
        // The difference is shown before the new set is stored, while the old one can still be
        // read.
        if (derived != storey->FHS)
            ShowMessage(storey->CeleOznaceni() + u' ' + storey->FHS + "  " + derived);
        Store(*storey, &TEtaz::FHS, derived);
    }
}

} // namespace

// Publishes the operations under the names by which a compartment is asked for them. The name need
// not be that of the function: DoplnCIL_HSzHS is TakeTargetSets with another property than the one
// VypCIL_HSzHS_TVL reads.
void RegisterManagementFillIns()
{
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("DoplnCIL_HSzHS", [](TOddeleni& compartment) { TakeTargetSets(compartment, "CIL_HSzHS"); });
        p.Method("VypCIL_HSzHS_TVL", VypCIL_HSzHS_TVL);
        p.Method("DoplnCIL_HSzLT", DoplnCIL_HSzLT);
        p.Method("DoplnMZDDleHS", WhereShareIsDue(ShareBySet));
        p.Method("DoplnMZDDleHSkde999aNeniModre", WhereShareIsDue(ShareBySetUnlessEntered));
        p.Method("DoplnMZDvOchrAtypech", WhereShareIsDue(ShareInProtectedWetland));
        p.Method("DoplnMZDSpecialne", WhereShareIsDue(ShareOnPineSites));
        p.Method("UpravHSdleBeraWin", UpravHSdleBeraWin);
    });
}

} // namespace kib
