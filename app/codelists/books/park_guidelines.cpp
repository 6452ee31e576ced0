/*
 * Loads guideline rows from a table, picks the one that fits a site, and measures a stand group's
 * species against its targets. The findings are kept in the row itself, which the set shares with
 * everyone who looks it up. So for each stand group VynulujJePritomnaVeSK comes first, then
 * ZaradDoHL_DR for each species, and only then the questions whether all main species were
 * present.
 */
#include "app/codelists/books/park_guidelines.h"

#include "app/codelists/books/last_match.h"
#include "app/codelists/books/numbered_properties.h"
#include "app/forest/base/text_helpers.h"
#include "platform/dataset/dataset.h"

#include <algorithm>

namespace kib {
namespace {

// Columns count from 1 and the array from 0, so "MNG1" fills items[0]. Numbers are read as text
// and converted; texts keep their first three characters.
template <class V, size_t N>
void ReadNumbered(Dataset& table, const QString& stem, std::array<V, N>& items)
{
    for (size_t i = 0; i < N; ++i) {
        const QString text = table[stem + QString::number(i + 1)].AsString();
        if constexpr (std::is_same_v<V, int>)
            items[i] = TextNaInt(text);
        else
            items[i] = text.left(3);
    }
}

} // namespace

KIB_PUBLISH(TTovalRSH, "LesCisOr")
{
    p.Field("TVL", &Self::FTVL);
    PublishNumbered(p, "SLT_LT", &Self::FSLT_LT);
    PublishNumbered(p, "MNG", &Self::FMNG);
    PublishNumbered(p, "HL_DR", &Self::FHL_DR);
    PublishNumbered(p, "ZAST_DR", &Self::FZAST_DR);
    PublishNumbered(p, "V_DR", &Self::FV_DR);
    p.Method("ZaradDoHL_DR", &Self::ZaradDoHL_DR, {"drevina", "zastoupeni"});
    p.Method("JeV_DR", &Self::JeV_DR, {"drevina"});
    p.Method("VsechnyHlDrBylyPritomny50", &Self::VsechnyHlDrBylyPritomny50);
    p.Method("VsechnyHlDrBylyPritomny75", &Self::VsechnyHlDrBylyPritomny75);
    p.Method("VynulujJePritomnaVeSK", &Self::VynulujJePritomnaVeSK);
    p.Method("ZASTdleHl_DR", &Self::ZASTdleHl_DR, {"drevina"});
    p.Method("SumZASTHl_DR", &Self::SumZASTHl_DR);
}

// With FMNG of {2, 5, 0} the row fits management 2 and 5 but not 3. Forest types are compared by
// their first two characters, so "4K1" fits a row with "4K".
bool TTovalRSH::Fits(int developmentType, const QString& forestType, int management) const
{
    const bool forAnyManagement = std::ranges::count(FMNG, 0) == std::ssize(FMNG);
    return FTVL == developmentType && (forAnyManagement || std::ranges::count(FMNG, management) > 0) &&
           std::ranges::any_of(FSLT_LT,
                               [&](const QString& set) { return set.left(2) == forestType.left(2); });
}

bool TTovalRSH::JeV_DR(const QString& species) const
{
    return std::ranges::find(FV_DR, BezMezer(species), BezMezer) != FV_DR.end();
}

// If a species stands in two slots, the later slot's share counts.
int TTovalRSH::ZASTdleHl_DR(const QString& species) const
{
    int share = 0;
    for (size_t i = 0; i < kMainSpeciesCount; ++i) {
        if (BezMezer(FHL_DR[i]) == BezMezer(species))
            share = FZAST_DR[i];
    }
    return share;
}

// A share beside an empty species name is left out: 50 and 30 with names and 20 without make 80.
int TTovalRSH::SumZASTHl_DR() const
{
    int sum = 0;
    for (size_t i = 0; i < kMainSpeciesCount; ++i) {
        if (!BezMezer(FHL_DR[i]).isEmpty())
            sum += FZAST_DR[i];
    }
    return sum;
}

void TTovalRSH::ZaradDoHL_DR(const QString& species, double share)
{
    // Slots with a target of 0 are passed over before the division below.
    for (size_t i = 0; i < kMainSpeciesCount; ++i) {
        if (FZAST_DR[i] == 0 || BezMezer(FHL_DR[i]) != BezMezer(species))
            continue;
        // The limits lie just under 3/4 and 1/2, so that inexact division does not fail a share
        // right on them. For a target of 40, a share of 30 sets both marks, 20 only the half, 19
        // neither. Each call is judged alone: two calls with 10 do not add up to 20.
        const double reached = share / FZAST_DR[i];
        if (reached > 0.749)
            present75_.set(i);
        if (reached > 0.499)
            present50_.set(i);
    }
}

// Slots without a species ask for nothing, so a row with no main species counts as complete.
bool TTovalRSH::AllPresent(Presence present) const
{
    for (size_t i = 0; i < kMainSpeciesCount; ++i) {
        if (!present[i] && !BezMezer(FHL_DR[i]).isEmpty())
            return false;
    }
    return true;
}

void TTovalRSH::VynulujJePritomnaVeSK()
{
    present50_.reset();
    present75_.reset();
}

KIB_PUBLISH(TTovalRSHMN, "LesCisOr")
{
    p.Method("NajdiVhodnyRadek", &Self::NajdiVhodnyRadek, {"TVL", "LT", "MNG"});
}

void TTovalRSHMN::Nactise(Dataset& table)
{
    table.Open();
    for (table.First(); !table.Eof(); table.Next()) {
        Owned<TTovalRSH> row = New<TTovalRSH>();
        row->FTVL = table["TVL"].AsInteger();
        ReadNumbered(table, "SLT_LT", row->FSLT_LT);
        ReadNumbered(table, "MNG", row->FMNG);
        ReadNumbered(table, "HL_DR", row->FHL_DR);
        ReadNumbered(table, "ZAST_DR", row->FZAST_DR);
        ReadNumbered(table, "V_DR", row->FV_DR);
        Adopt(std::move(row));
    }
    table.Close();
}

// Where several rows fit, the later one wins, even over a row with a narrower choice of
// management.
TTovalRSH* TTovalRSHMN::NajdiVhodnyRadek(int developmentType, const QString& forestType, int management) const
{
    return LastMatch(*this,
                     [&](const TTovalRSH& row) { return row.Fits(developmentType, forestType, management); });
}

} // namespace kib
