// Codes that change when the public registers do. A look-up that fails leaves the old code.

#include "app/codelists/tables/code_tables.h"
#include "app/codelists/tables/lookups.h"
#include "app/codelists/tables/table_adaptor.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"
#include "platform/core/numbers.h"

namespace kib {
namespace {

using Area = TLesniPlosnyPrvek;
using Table = TMujTFDQueryTTable;

constexpr int kHighestSixDigitCode = 1'000'000;

/// Leaves the table on the row, and with it any detail table.
std::optional<int> LookUp(Table* table, const QString& keyColumn, int key, const QString& column)
{
    // A key without a row and a text that is not a number give the same empty answer, which the
    // callers take as a failed look-up.
    const std::optional<QString> text = FindCodeValue(table, keyColumn, QString::number(key), column);
    return text ? TryStrToInt(text->trimmed()) : std::nullopt;
}

void DoplnORPdleKU6(TOddeleni& compartment)
{
    const auto* tables = As<tciselnik>(compartment.Ciselnik());
    for (Area* area : compartment.Parts()) {
        // 0 means no office, be it from VypORP or for want of tables, and leaves FLES_URAD as it
        // was.
        if (const int office = tables ? tables->VypORP(area->FKU_KOD1) : 0)
            Store(*area, &Area::FLES_URAD, office);
    }
}

void zmen9KUdle3q2002(TOddeleni& compartment, Table* conversion)
{
    // A code that is not found is stored back as itself, which is no change, so the area is not
    // marked edited.
    for (Area* area : compartment.Parts())
        Store(*area, &Area::FKU_KOD1,
              LookUp(conversion, "N_KATUZ", area->FKU_KOD1, "KATUZ").value_or(area->FKU_KOD1));
}

/// Answers whether every territory was found.
bool OpravKU9Na6aDoplnORP(TOddeleni& compartment, Table* territories, Table* /*unused*/,
                          Table* municipalities)
{
    bool allFound = true;
    for (Area* area : compartment.Parts()) {
        const std::optional<int> sixDigitCode = LookUp(territories, "KATUZ", area->FKU_KOD1, "IDENTCIS");
        if (!sixDigitCode) {
            // One missing territory does not stop the run: its area keeps both codes, and the rest
            // are still done.
            allFound = false;
            continue;
        }
        // The municipality has no look-up of its own. It is read from the row its table stands on
        // after the look-up of the territory, which therefore has to come first. A null or empty
        // table leaves the office alone.
        if (municipalities && !municipalities->IsEmpty())
            Store(*area, &Area::FLES_URAD, (*municipalities)["CISORP"].AsInteger() + kOrpOffset);
        // A code up to 1000000 stays, even though its row was found.
        if (area->FKU_KOD1 > kHighestSixDigitCode)
            Store(*area, &Area::FKU_KOD1, *sixDigitCode);
    }
    return allFound;
}

void UpravORG_UROVEN3NaJednoMisto(TOddeleni& compartment)
{
    // Keeps the last digit: 123 becomes 3.
    for (TPorost* stand : compartment.Stands())
        Assign(*stand, "ORG_UROVEN3", TextNaInt(stand->GetOrgLevel(2)) % 10);
}

void MajitelNa9Mist(TOddeleni& compartment)
{
    // A code of nine characters or fewer comes through unchanged and leaves the stand unmarked.
    for (TPorost* stand : compartment.Stands())
        Store(*stand, &TPorost::FMAJ_KOD, stand->FMAJ_KOD.left(9));
}

void DoplnOLH_z_OLH_ID(TOddeleni& compartment)
{
    Dataset* managers = CodeTableOf(compartment, CodeTable::TB_OLH);
    // FOLH_98 holds an OLH_ID before and its Kod after; an ID that is not in the table stays.
    for (TPorost* stand : compartment.Stands())
        Store(*stand, &TPorost::FOLH_98,
              FindCodeValue(managers, "OLH_ID", stand->FOLH_98, "Kod").value_or(stand->FOLH_98));
}

void prevedPEnaEL(TOddeleni& compartment)
{
    for (TLesniPlosnyNeporostniPrvek* land : Gather(compartment.Stands(), &TPorost::NonStandAreas)) {
        if (!Is<TOstatni>(land) && BezMezer(land->FVYUZITI) == u"PE")
            Store(*land, &TLesniPlosnyNeporostniPrvek::FVYUZITI, "EL");
    }
}

} // namespace

void RegisterAdministrativeCodes()
{
    // The strings in braces name the parameters that follow the compartment, in the order of the
    // C++ signature.
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("DoplnORPdleKU6", DoplnORPdleKU6);
        p.Method("zmen9KUdle3q2002", zmen9KUdle3q2002, {"tb2001ku3q852"});
        p.Method("OpravKU9Na6aDoplnORP", OpravKU9Na6aDoplnORP, {"Tb9_6Win", "tbKU", "tbObce"});
        p.Method("UpravORG_UROVEN3NaJednoMisto", UpravORG_UROVEN3NaJednoMisto);
        p.Method("MajitelNa9Mist", MajitelNa9Mist);
        p.Method("DoplnOLH_z_OLH_ID", DoplnOLH_z_OLH_ID);
        p.Method("prevedPEnaEL", prevedPEnaEL);
    });
}

} // namespace kib
