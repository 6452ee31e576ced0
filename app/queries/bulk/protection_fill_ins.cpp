// Nature protection, categories and special statuses: from the plan's link tables, or from one another.

#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"

namespace kib {
namespace {

using Area = TLesniPlosnyPrvek;

/// What the operations of a stand in this family can change in it or in one of its areas.
QStringList StateOf(TPorost& stand)
{
    // Entry 0 is the stand's own text, and entry i belongs to part i - 1. ForEveryStand relies on
    // this layout to find what to mark.
    QStringList state = {stand.FPOR_TEXT};
    for (Area* area : stand.Parts())
        state.append(area->GetOCHR_PRIR() + area->FPLT + area->GetPropertyStringByName("PSK_TEXT"));
    return state;
}

/// Has every stand carry out its own operations of these names, and marks what they changed.
auto ForEveryStand(const QStringList& operations)
{
    // The names are copied into the returned operation, as the list passed in may be a temporary.
    return [operations](TOddeleni& compartment) {
        for (TPorost* stand : compartment.Stands()) {
            const QStringList before = StateOf(*stand);
            // All the operations run between the two snapshots, so a text that one changes and a
            // later one restores is not marked.
            for (const QString& operation : operations)
                stand->CallMethodByName(operation);
            const QStringList after = StateOf(*stand);
            // Old and new entries are matched by position. The operations called here must
            // therefore not add, remove or reorder the parts of the stand.
            const std::vector<Area*> areas = stand->Parts();
            for (int i = 0; i < after.size(); ++i) {
                if (after[i] != before[i])
                    (i == 0 ? static_cast<TLesniPrvek*>(stand) : areas[i - 1])->SetBylEditovan(true);
            }
        }
    };
}

// Resets the zone in both of its forms, the number and the text.
void VynulujZony_NP(TOddeleni& compartment)
{
    for (TPorostniSkupina* group : compartment.Groups()) {
        Store(*group, &Area::FNP_Z_KOD, 0);
        Store(*group, &Area::FNP_Z_KOD_2020, "0");
    }
}

/// One national park keeps its zones as the special statuses 1 to 4.
void DoplnOchranuProVelvanu(TOddeleni& compartment)
{
    constexpr int kPark = 42;
    // The order decides when a stand has several of these statuses: with 4 and 2 the first match
    // is 4, so the zone is "C". Status 1 gives an empty zone but still sets the park.
    static constexpr std::pair<const char*, const char*> kZones[] = {
        {"4", "C"}, {"3", "B"}, {"2", "A"}, {"1", ""}};
    for (TPorost* stand : compartment.Stands()) {
        const auto* zone =
            std::ranges::find_if(kZones, [stand](const auto& entry) { return stand->EZvl_st(entry.first); });
        for (Area* area : stand->Parts()) {
            // A stand with none of the four statuses keeps what it has, and so do parts of type
            // TOstatni.
            if (zone != std::end(kZones) && !Is<TOstatni>(area)) {
                Store(*area, &Area::FNP_KOD, kPark);
                Store(*area, &Area::FNP_Z_KOD_2020, zone->second);
            }
        }
    }
}

void DoplnKateg(TOddeleni& compartment)
{
    // The categories come as text from the stand's own operation, called by name.
    for (TPorost* stand : compartment.Stands())
        ReplaceCategories(*stand, stand->CallMethodByName("KTGDlePor", {false}).ToText());
}

/// Adds the statuses of the link table. Of those that the table lacks, the ones that `keep` accepts stay.
auto FillStatuses(bool (*keep)(TZvlSt&))
{
    return [keep](TOddeleni& compartment) {
        for (TPorost* stand : compartment.Stands()) {
            const QString linked = stand->CallMethodByName("ZVLDlePor", {false}).ToText();
            const QString before = stand->ZvlStMN()->ZvlStVcetnePrekryvu();
            for (TZvlSt* row : stand->ZvlStMN()->Items()) {
                // With "7/56" in the table, a row 7 stays without further question, while for a
                // row 55 `keep` decides.
                if (!PolozkaVSeznamu("/", row->FZVL_STATUT, linked) && !keep(*row))
                    stand->PresunDoSmazZvlSt(row);
            }
            // Unwanted rows are gone by now, so this step need only add the linked ones. It must
            // not delete, or the rows that `keep` has just spared would be lost.
            stand->ZvlStMN()->SetZvlStVcetnePrekryvuBezMazani(linked);
            // Comparing the joined text before and after marks a stand only where the statuses
            // really differ.
            if (stand->ZvlStMN()->ZvlStVcetnePrekryvu() != before)
                stand->SetBylEditovan(true);
        }
    };
}

template <class Set>
bool FirstLiesInZone(const Set* areas)
{
    // The first area stands for the whole set. Emptiness is tested first, because At(0) needs an
    // element.
    return !areas->NoElements() && areas->At(0)->FCHKO_Z_KOD > 0;
}

void DoplnTxtPlanPeceDoCHKO(TOddeleni& compartment)
{
    const QString sentence = "Hospodařit dle schváleného plánu péče.";
    for (TPorost* stand : compartment.Stands()) {
        const bool inZone = FirstLiesInZone(stand->PorostniSkupinaMN()) ||
                            FirstLiesInZone(stand->BezlesiMN()) || FirstLiesInZone(stand->JinyPozemekMN());
        // The search for the sentence keeps a repeated run from adding it again.
        if (inZone && !stand->FPOR_TEXT.contains(sentence))
            Assign(*stand, "PRIDPOZN", sentence);
    }
}

} // namespace

void RegisterProtectionFillIns()
{
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        // Each of these is published on the compartment under the name that it also has on the
        // stand.
        for (const char* name : {"doplnDoTabulekKtg_ZvlSt_OchrPrir", "DoplnPoznamkuDleKategPor",
                                 "DoplnOchrPrir", "DoplnOchrPrirJenBzlJineOst", "SmazNulyVNasOchrPrir",
                                 "VynulujOchrprir", "DoplnPLTzLT", "DoplnPLTzLTAbyVyhovelVimbe"})
            p.Method(name, ForEveryStand({name}));
        // Three operations under one name, run in this order for each stand and compared once.
        p.Method("DoplnOchrPrirText",
                 ForEveryStand({"DoplnOchrPrirText", "DoplnZVLDlePorText", "DoplnKTGDlePorText"}));
        p.Method("VynulujZony_NP", VynulujZony_NP);
        p.Method("DoplnOchranuProVelvanu", DoplnOchranuProVelvanu);
        p.Method("DoplnKateg", DoplnKateg);
        // The three variants differ only in the rows they spare beyond the table: none, the marked
        // ones, or all.
        p.Method("DoplnZvlST1", FillStatuses([](TZvlSt&) { return false; }));
        p.Method("DoplnZvlSTBezSmazaniModrych",
                 FillStatuses([](TZvlSt& row) { return IsMarked(row, "ZVL_STATUT"); }));
        p.Method("DoplnZvlSTBezSmazaniVsech", FillStatuses([](TZvlSt&) { return true; }));
        p.Method("DoplnTxtPlanPeceDoCHKO", DoplnTxtPlanPeceDoCHKO);
    });
}

} // namespace kib
