/*
 * Publishes the small code lists under their field names and looks up cadastral territories in two
 * tables. Both lookups move the cursor of the dataset they are given and then read its current
 * row, so each relies on the order of the table that the header states.
 */
#include "app/codelists/books/local_codes.h"

#include "app/codelists/tables/code_tables.h"
#include "app/forest/base/text_helpers.h"
#include "kernel/reflection/publisher.h"
#include "platform/dataset/dataset.h"

namespace kib {

KIB_PUBLISH(TKodPopis, "LesCisOr")
{
    p.Field("Kod", &Self::FKod);
    p.Field("Popis", &Self::FPopis);
}

KIB_PUBLISH(TOrgUr, "LesCisOr")
{
    p.Alias("LHC_KOD", "LHC_KODOwnEnt");
}

KIB_PUBLISH(TKodPlocha, "LesCisOr")
{
    p.Field("Kod", &Self::FKod);
    p.Field("Plocha", &Self::FPlocha);
}

KIB_PUBLISH(TKodPlochaZAST, "LesCisOr")
{
    p.Field("ZastPl", &Self::FZastPl);
}

KIB_PUBLISH(TCisSCHU, "LesCisOr")
{
    p.Field("SCHU_KOD", &Self::FSCHU_KOD);
    p.Field("SCHU_NAZEV", &Self::FSCHU_NAZEV);
    p.Field("SCHU_SML", &Self::FSCHU_SML);
    p.Field("SCHU_POPIS", &Self::FSCHU_POPIS);
    p.Alias("LHC_KOD", "LHC_KODOwnEnt");
}

KIB_PUBLISH(TOLH, "LesCisOr")
{
    p.Field("KOD", &Self::FKOD);
    p.Field("JMENO", &Self::FJMENO);
    p.Field("OKR_URAD", &Self::FOKR_URAD);
    p.Field("CIS_LIC", &Self::FCIS_LIC);
    p.Alias("LHC_KOD", "LHC_KODOwnEnt");
}

KIB_PUBLISH(TTypRozhodnuti, "LesCisOr")
{
    p.Field("Typ_Dokum", &Self::FTyp_Dokum);
    p.Field("Kod", &Self::FKod);
    p.Field("Popis", &Self::FPopis);
    p.Computed("JedinecnyTyp", &Self::JedinecnyTyp);
}

KIB_PUBLISH(TKodPopisMN, "LesCisOr") {}
KIB_PUBLISH(TOrgUrMN, "LesCisOr") {}
KIB_PUBLISH(TKodPlochaMN, "LesCisOr") {}
KIB_PUBLISH(TKodPlochaZASTMN, "LesCisOr") {}
KIB_PUBLISH(TCisSCHUMN, "LesCisOr") {}
KIB_PUBLISH(TOLHMN, "LesCisOr") {}
KIB_PUBLISH(TTypRozhodnutiMN, "LesCisOr") {}

QString TTypRozhodnuti::JedinecnyTyp() const
{
    // The document type in front keeps equal codes of different types apart: code "1" under "A"
    // and "B" gives "A1" and "B1".
    return BezMezer(FTyp_Dokum + FKod);
}

CadastralTerritory NajdiKUaORP(int territory, Dataset& territories, Dataset* municipalities)
{
    // This can stop on a neighbouring territory, hence the comparison of KATUZ below. It must come
    // before the municipality is read, since that detail table follows the territory's row.
    territories.FindNearest({territory});
    if (territories.IsEmpty())
        return {};
    return {.found = territories["KATUZ"].AsInteger() == territory,
            .municipality = municipalities ? (*municipalities)["CISORP"].AsInteger() + kOrpOffset : 0,
            .identifier = territories["IDENTCIS"].AsInteger()};
}

int NovyKodKU(int oldTerritory, Dataset& territories)
{
    // The search goes by the old number, and KATUZ of the row found is the present one.
    return territories.FindKey({oldTerritory}) ? territories["KATUZ"].AsInteger() : -1;
}

} // namespace kib
