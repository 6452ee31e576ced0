/*
 * Implements the damage records of a species row and the planting records of a storey, and binds
 * their values to property names. Several properties are views of one field in another unit or as
 * text, so a write through one shows in the others. Planting areas and planting shares can each be
 * derived from the other, and in both directions the row with the largest share absorbs what
 * rounding leaves over. The species code is stored aligned and read trimmed, so comparisons go
 * through the getter.
 */
#include "app/forest/tree/records.h"

#include "app/codelists/mensuration/minimum_shares.h"
#include "app/codelists/mensuration/species.h"
#include "app/codelists/support/designations.h"
#include "app/codelists/support/number_helpers.h"
#include "app/forest/tree/publishing.h"
#include "app/forest/tree/stand_group.h"
#include "kernel/text/string_utils.h"

namespace kib {

KIB_PUBLISH(TPoskozeni, "E_LesOdd")
{
    // Shared by both views in tenths: "3" is stored as 30 percent.
    const auto setTenths = [](Self& damage, const QString& text) { damage.FPOSKOZ_R = TextNaInt(text) * 10; };
    const auto name = [](Self& damage) { return CodeName(damage, CodeTable::TB_posk, damage.FPOSKOZ_D); };

    p.Property("POSKOZ_D", &Self::FPOSKOZ_D, &Self::SetPOSKOZ_D);
    p.Field("POSKOZ_R", &Self::FPOSKOZ_R);
    p.Field("POSKOZ_ST", &Self::FPOSKOZ_ST);
    // Coarser than POSKOZ_R: 34 reads as 3, and writing that 3 back leaves 30.
    p.Property("POSKOZ_R10", &Self::GetPOSKOZ_R10, setTenths).NotStored();
    p.Property(
         "POSKOZ_D_xml", [](Self& damage) { return NumberUnlessZero(damage.FPOSKOZ_D); },
         [](Self& damage, const QString& text) { damage.SetPOSKOZ_D(TextNaInt(text)); })
        .NotStored()
        .Reads(IsWholeNumberText);
    // The zero test must come before GetPOSKOZ_R10, which turns 0 into 1. So an extent of 0 goes
    // out as no number, while 4 percent goes out as 1.
    p.Property(
         "POSKOZ_R_xml",
         [](Self& damage) { return NumberUnlessZero(damage.FPOSKOZ_R ? damage.GetPOSKOZ_R10() : 0); },
         setTenths)
        .NotStored()
        .Reads(IsWholeNumberText);
    p.Computed("POSKOZ_D_nazev", name);
    p.Computed("POSKOZ_Slovne",
               [name](Self& damage) { return name(damage) + QString(" -%1%").arg(damage.FPOSKOZ_R); });
    // Kind 4 with an extent of 30 gives "4-30%".
    p.Computed("POSKOZ_ciselne",
               [](Self& damage) { return QString("%1-%2%").arg(damage.FPOSKOZ_D).arg(damage.FPOSKOZ_R); });
    p.Computed("CeleOznaceni", &Self::CeleOznaceni);
    p.Computed("OwnerDrevina", &Self::OwnerDrevina).Public();
    p.Method("KopiePoskozeni", &Self::KopiePoskozeni);
}

KIB_PUBLISH(TPoskozeniMN, "E_LesOdd")
{
    p.Computed("Poskozeni", &Self::GetAktualniPrvek);
    p.Method("ZrusDuplicitniPoskozeni", &Self::ZrusDuplicitniPoskozeni);
}

KIB_PUBLISH(TZalesneni, "E_LesOdd")
{
    // Both names lead to the same field, so a write to either changes both.
    p.Field("ZAL_P", &Self::FZAL_P);
    p.Field("ZAL_P_DREV", &Self::FZAL_P);
    PublishInterpreted(p, "ZAL_DR", &Self::GetZAL_DR, &Self::SetZAL_DR, &Self::FZAL_DR);
    p.Field("ZAL_DR_P", &Self::FZAL_DR_P);
    p.Field("ZpZadZal", &Self::FZpZadZal);
    p.Property(
         "ZAL_P_st", [](Self& record) { return DoubleToStr(record.FZAL_P, 6, 2); },
         [](Self& record, const QString& text) { record.FZAL_P = TextNaReal(text); })
        .NotStored()
        .NumberText();
    p.Computed("Jehlicnaty", &Self::Jehlicnaty);
    p.Alias("Jehlicnaty_ZAL", "Jehlicnaty");
    p.Computed("ZAL_DRvPoradku",
               [](Self& record) { return IsKnownSpecies(record, record.GetZAL_DR(), false); });
    p.Computed("ZAL_DRjeMelioracni", &Self::ZAL_DRjeMelioracni);
    p.Computed("ZAL_DR_zkratka_nebo_nazev_nemecky",
               [](Self& record) { return GermanSpeciesText(record, record.GetZAL_DR()); });
    p.Computed("CeleOznaceni", &Self::CeleOznaceni);
    p.Computed("OwnerEtaz", &Self::OwnerEtaz).Public();
    p.Method("KopieZalesneni", &Self::KopieZalesneni);
}

KIB_PUBLISH(TZalesneniMN, "E_LesOdd")
{
    // Builds the getter for one half of the planted area; records of the other kind count as 0.
    const auto areaOf = [](bool conifers) {
        return [conifers](Self& set) {
            return SumOf(set.Items(), [=](TZalesneni* record) {
                return record->Jehlicnaty() == conifers ? record->FZAL_P : 0;
            });
        };
    };
    p.Computed("Zalesneni", &Self::GetAktualniPrvek);
    p.Property("PlochaZalesneni", &Self::GetPlochaZalesneni, &Self::SetPlochaZalesneni).NotStored();
    p.Computed("ProcentoZalesneni", &Self::ProcentoZalesneni);
    p.Computed("Pl_Listnata", areaOf(false));
    p.Computed("Pl_Jehlicnata", areaOf(true));
    p.Method("ProcentaZalesneniDlePlochyZalesneni", &Self::ProcentaZalesneniDlePlochyZalesneni);
    p.Method("Dopln1procentoDoRadkuBezZastoupeni", &Self::Dopln1procentoDoRadkuBezZastoupeni);
}

TDrevina* TPoskozeni::OwnerDrevina() const
{
    return OwnerTypu<TDrevina>();
}

QString TPoskozeni::CeleOznaceni() const
{
    const TDrevina* row = OwnerDrevina();
    // Without an owning row the text starts at " Posk: ".
    return (row ? row->CeleOznaceni() : QString()) + " Posk: " + QString::number(FPOSKOZ_D);
}

const CellNames& TPoskozeni::MarkedCells() const
{
    static const CellNames cells{"POSKOZ_D", "POSKOZ_R"};
    return cells;
}

void TPoskozeni::SetPOSKOZ_D(int kind)
{
    FPOSKOZ_D = kind;
    // The name follows the kind only through this setter; a direct write to the field leaves it
    // behind.
    NameAfter(QString::number(kind));
}

int TPoskozeni::GetPOSKOZ_R10() const
{
    // Halves go to even: 25 gives 2 and 35 gives 4. An extent of 4 rounds to 0 and is raised to 1.
    const int tenths = RoundToInt(FPOSKOZ_R / 10.0);
    return tenths == 0 ? 1 : tenths;
}

void TPoskozeniMN::ZrusDuplicitniPoskozeni()
{
    std::set<int> kinds;
    for (TPoskozeni* damage : Items()) {
        // Only the kind decides. Of the kinds 1, 2, 1 the third record is freed, and its extent is
        // not merged into the first.
        if (!kinds.insert(damage->FPOSKOZ_D).second)
            damage->Free();
    }
}

TEtaz* TZalesneni::OwnerEtaz() const
{
    return OwnerTypu<TEtaz>();
}

QString TZalesneni::CeleOznaceni() const
{
    const TEtaz* storey = OwnerEtaz();
    return (storey ? storey->CeleOznaceni() : QString()) + " Zales: " + GetZAL_DR();
}

const CellNames& TZalesneni::MarkedCells() const
{
    static const CellNames cells{"ZAL_DR", "ZAL_DR_P", "ZAL_P_st"};
    return cells;
}

QString TZalesneni::GetZAL_DR() const
{
    return TrimControls(FZAL_DR);
}

void TZalesneni::SetZAL_DR(const QString& species)
{
    FZAL_DR = UpravZkrDreviny(species);
    NameAfter(FZAL_DR);
}

bool TZalesneni::Jehlicnaty() const
{
    return JeJehlicnan(GetZAL_DR());
}

bool TZalesneni::ZAL_DRjeMelioracni() const
{
    const TEtaz* storey = OwnerEtaz();
    const TPorostniSkupina* group = storey ? storey->OwnerPorostniSkupina() : nullptr;
    // Without a storey or its group the answer is false. A group found implies a storey, so the
    // later uses of the storey need no test of their own.
    return group && JeDrevinaMZD(GetZAL_DR(), group->FLT, storey->DrevinaSMaxZast(), group->FLVS);
}

void TZalesneniMN::SetPlochaZalesneni(double area)
{
    const std::vector<TZalesneni*> records = Items();
    const double total = RoundToDecimals(area, 2);
    std::vector<double> before;
    // Hectares times percent are hundredths of a hectare, hence the rounding before the division.
    // A total of 0.50 with shares 33, 33 and 34 gives 0.16, 0.16 and 0.17.
    for (TZalesneni* record : records)
        before.push_back(std::exchange(record->FZAL_P, RoundToInt(total * record->FZAL_DR_P) / 100.0));
    // The missing 0.01 of that example goes to the third record, making 0.18. If the shares do not
    // add up to 100, the largest takes that whole difference too.
    BalanceOnLargest(records, &TZalesneni::FZAL_P, total, &TZalesneni::FZAL_DR_P);
    // Compared only after the balancing, so that the final area decides whether a record counts as
    // edited.
    for (size_t i = 0; i < records.size(); ++i) {
        if (!StejneNaDesetinna(3, before[i], records[i]->FZAL_P))
            records[i]->SetBylEditovan(true);
    }
}

void TZalesneniMN::ProcentaZalesneniDlePlochyZalesneni()
{
    const double total = GetPlochaZalesneni();
    // With next to no area there is nothing to divide by, and the shares stay as they are.
    if (total <= 0.001)
        return;
    for (TZalesneni* record : Items())
        record->FZAL_DR_P = RoundToInt(record->FZAL_P / total * 100);
    // Three equal areas give 33 each; the first then takes the missing one and gets 34.
    BalanceOnLargest(Items(), &TZalesneni::FZAL_DR_P, 100, &TZalesneni::FZAL_DR_P);
}

void TZalesneniMN::Dopln1procentoDoRadkuBezZastoupeni()
{
    // Shares of 0, 60 and 40 become 1, 59 and 40, so their sum is unchanged.
    GiveEveryRowAShare(Items(), &TZalesneni::FZAL_DR_P);
}

} // namespace kib
