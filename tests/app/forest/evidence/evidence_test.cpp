/*
 * Checks the sums drawn from the evidence rows of a unit: the annual report, the monthly bark
 * beetle balance and the rows that belong to one storey. The rows hang on the unit and name their
 * place by compartment, letters and group rather than by pointer, so a storey finds its rows by
 * comparing designations.
 */
#include "app/forest/evidence/evidence.h"

#include "app/forest/register.h"
#include "app/forest/tree/all.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

class Evidence : public testing::Test {
protected:
    Evidence() { RegisterForest(); }

    // The code packs two numbers: 11'020 becomes FVykon 11 and FPodVykon 20. Area and amount get
    // the same value.
    TRadekLHEvidence* Add(const QString& group, int code, double amount, QDate date = {2024, 3, 1})
    {
        TRadekLHEvidence* row = rows->AddNew();
        row->FODD = 12;
        row->FDIL = "A";
        row->FPOR = "b";
        row->FPSK = group;
        row->FVykon = code / 1000;
        row->FPodVykon = code % 1000;
        row->FPlocha = row->FMnozstvi = amount;
        date.getDate(&row->FRok, &row->FMesic, &row->FDen);
        return row;
    }

    test::TestWorld world;
    Owned<TLHC> unit = New<TLHC>();
    TRadekLHEvidenceMN* rows = unit->Add<TRadekLHEvidenceMN>();
};

TEST_F(Evidence, TheAnnualReportFollowsTheOwnerAndChangedRows)
{
    Add("1", 11'020, 1.5)->FJeMZD = "ANO";
    Add("1", 11'051, 0.5);
    TRadekLHEvidence* felling = Add("2", 111'005, 10.4);
    felling->FMAJ_KOD = "7";
    Add("3", 111'099, 1);
    Add("3", 10'000, 1, {2023, 1, 1});

    // The first column sums the others. The 0.5 under 11'051 and the row of 2023 stay out, and
    // 10.4 is reported as 10.
    TSloupecRocniVykazMN* report = rows->GetRocniVykaz(2024, "");
    EXPECT_EQ(report->ZaSebouStr("Zalesneni", " "), "1,5 1,5 0");
    EXPECT_EQ(report->ZaSebouStr("ZalesneniMZD", " "), "1,5 1,5 0");
    EXPECT_EQ(report->ZaSebouStr("Kurovec", " "), "10 0 10");
    const Ref<TSloupecRocniVykaz> column = report->At(1);
    // With unchanged rows the same column object comes back; the change to 2.5 below must lead to
    // new sums.
    EXPECT_EQ(rows->GetRocniVykaz(2024, "")->At(1), column.Get());

    EXPECT_EQ(rows->GetRocniVykaz(2024, "7")->ZaSebouStr("TezbaCelkem", " "), "10 10");
    felling->FMnozstvi = 2.5;
    EXPECT_EQ(rows->GetRocniVykaz(2024, "7")->ZaSebouStr("TezbaCelkem", " "), "2 2");
}

TEST_F(Evidence, BarkBeetleMonthsEndOnTheFifteenth)
{
    Add("1", 700'001, 100, {2023, 5, 1});
    Add("1", 111'005, 30, {2024, 3, 16});
    Add("1", 700'000, 5, {2024, 12, 20});
    Add("1", 700'000, 1)->FMesic = 40;
    Add("1", 700'000, 9, {2025, 1, 1});
    // The 30 of 16 March count from April, the fifth value. The last value is 70 + 5 + 1 = 76: it
    // takes in 20 December and the impossible month 40, but not 2025.
    EXPECT_EQ(rows->GetSoucetKurovce(2024)->ZaSebouStr("KonecnyStav", " "),
              "100 100 100 100 70 70 70 70 70 70 70 70 76");
}

TEST_F(Evidence, AStoreySharesItsOwnRows)
{
    Add("1", 10'000, 1);
    // Braces evaluate from left to right, so the rows are added in this order.
    const std::vector own = {Add("2", 10'000, 2), Add("2", 25'000, 3)};
    EXPECT_EQ(own[0]->OddDilPorPskEtMinus(), "--12Ab 2  2 ");
    TEtaz* storey = unit->Current<TEtaz>(TLHC::Pick::Vzdy);
    unit->Oddeleni()->SetODD(12);
    storey->OwnerPorost()->OwnerDilec()->SetDIL("A");
    storey->OwnerPorost()->SetPOR("b");
    storey->OwnerPorostniSkupina()->SetPSK("2");
    storey->SetETAZ("2");

    EXPECT_EQ(storey->RadekLHEvidenceMN()->Items(), own);
    EXPECT_EQ(unit->RadekLHEvidenceVzdy(), own[1]);
    // Freeing the storey must not take the rows along, since the unit owns them.
    storey->Free();
    EXPECT_EQ(rows->Count(), 3);

    rows->nastavAktualDleOddDilPorPskEtMinus("--12Ab 1  1 ");
    EXPECT_EQ(rows->GetAktualniPrvek(), rows->At(0));
    // A place without rows selects the empty element instead of keeping the last one.
    rows->nastavAktualDleOddDilPorPskEtMinus("--13");
    EXPECT_EQ(rows->GetAktualniPrvek(), rows->GetPrazdny());
}

} // namespace
} // namespace kib
