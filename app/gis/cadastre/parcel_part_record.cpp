/*
 * Keeps a part's values as plain fields, driven by one table of names and members. Publishing
 * walks the table to expose the fields, and Assign walks it again to copy them by name, so both
 * cover the same set. Texts, kind and flags that follow from those fields are computed from them
 * with the helpers the part uses.
 */
#include "app/gis/cadastre/parcel_part_record.h"

#include "app/gis/cadastre/parcel_numbers.h"
#include "app/gis/cadastre/parcel_part.h"
#include "app/gis/support/publishing.h"

namespace kib {
namespace {

using Record = Tgis_ParcelaCast_Props;

// One row of the table. The variant lists the field types a row may point to, so a field of
// another type needs a new alternative first.
struct RecordField {
    const char* name;
    std::variant<QString Record::*, double Record::*, int Record::*, quint8 Record::*, bool Record::*> member;
};

/// A part publishes each of these under the same name.
constexpr RecordField kFields[] = {
    {"aID", &Record::FaID},
    {"Vymera", &Record::FVymera},
    {"KU_KOD", &Record::FKU_KOD},
    {"KU_KOD_", &Record::FKU_KOD_},
    {"KU_Nazev", &Record::FKU_Nazev},
    {"ORP", &Record::FORP},
    {"ORP_Nazev", &Record::FORP_Nazev},
    {"Kraj", &Record::FKraj},
    {"Kraj_Nazev", &Record::FKraj_Nazev},
    {"KATPAR_KOD", &Record::FKATPAR_KOD},
    {"SKUPAR_CIS", &Record::FSKUPAR_CIS},
    {"SKUPAR_Comment", &Record::FSKUPAR_Comment},
    {"KVAL_P", &Record::FKVAL_P},
    {"TEL_ID", &Record::FTEL_ID},
    {"KATUZE_KOD_PUV", &Record::FKATUZE_KOD_PUV},
    {"PARCIS", &Record::FPARCIS},
    {"PARPOD", &Record::FPARPOD},
    {"LV", &Record::FLV},
    {"LVC", &Record::FLVC},
    {"PAR_Vymera", &Record::FPAR_Vymera},
    {"Kultura", &Record::FKultura},
    {"ParZar", &Record::FParZar},
    {"PUPFL", &Record::FPUPFL},
    {"PUPFLc", &Record::FPUPFLc},
    {"PKCIS", &Record::FPKCIS},
    {"PKPOD", &Record::FPKPOD},
    {"PK_Dil", &Record::FPK_Dil},
    {"SuperID", &Record::FSuperID},
    {"GP", &Record::FGP},
    {"NEP", &Record::FNEP},
    {"Zmena", &Record::FZmena},
    {"Poznamka", &Record::FPoznamka},
    {"ATR_PUV", &Record::FATR_PUV},
    {"Vlastnik", &Record::FVlastnik},
    {"MAJ_DRUH", &Record::FMAJ_DRUH},
    {"MAJ_KOD", &Record::FMAJ_KOD},
    {"MAJ_Name", &Record::FMAJ_Name},
    {"MAJ_Adresa", &Record::FMAJ_Adresa},
};

} // namespace

KIB_PUBLISH(Tgis_ParcelaCast_Props, "e_KatastrModel")
{
    for (const RecordField& field : kFields)
        std::visit([&](auto member) { p.Field(field.name, member); }, field.member);

    const auto flagText = [&](const char* name, bool Self::*flag) {
        // The flag pointer is captured by value because the getter can run after flagText has
        // returned.
        PublishDerived(p, name, [flag](Self& r) { return FlagText(r.*flag); });
    };
    PublishDerived(p, "PARCISAbs", [](Self& r) { return std::abs(r.FPARCIS); });
    // A record with FPARCIS -15 and FPKCIS 7 gives 4, with FGP as well 6, and with FNEP 3 in any
    // case.
    PublishDerived(p, "PAR_SKU_KN", [](Self& r) { return PartKind(r.FPARCIS, r.FPKCIS > 0, r.FGP, r.FNEP); });
    flagText("ParZar_Text", &Self::FParZar);
    flagText("PUPFL_Text", &Self::FPUPFL);
    flagText("PUPFLc_Text", &Self::FPUPFLc);
    flagText("GP_Text", &Self::FGP);
    flagText("NEP_TEXT", &Self::FNEP);
    PublishDerived(p, "ParName", [](Self& r) { return ParcelNumber{r.FPARCIS, r.FPARPOD}.Text(); });
    PublishDerived(p, "ParNameAbs", [](Self& r) { return ParcelNumber{r.FPARCIS, r.FPARPOD}.Abs().Text(); });
    PublishDerived(p, "ParNameAbsDTTO", [](Self& r) {
        return ParcelNumber{r.FPARCIS, r.FPARPOD}.Abs().DittoText();
    });
    PublishDerived(p, "PKName", [](Self& r) { return ParcelNumber{r.FPKCIS, r.FPKPOD}.Text(); });
    PublishDerived(p, "PKNameDtto", [](Self& r) { return ParcelNumber{r.FPKCIS, r.FPKPOD}.DittoText(); });
    PublishDerived(p, "PK_Text", [](Self& r) { return FlagText(r.FPKCIS > 0); });
    PublishDerived(p, "PK", [](Self& r) { return r.FPKCIS > 0; });
    // The position is not looked up in a parcel here, so it is fixed.
    PublishDerived(p, "PARCAST", [](Self&) { return 1; });
    p.Command("AssignBy", &Self::Assign);
}

void Tgis_ParcelaCast_Props::Assign(TElement* source)
{
    if (!Is<Tgis_ParcelaCast>(source) && !Is<Self>(source))
        return;
    // Works for both kinds of source because they publish these names alike, so a new row needs a
    // name that the part publishes too. Derived values need no copying.
    for (const RecordField& field : kFields)
        SetPropertyByName(field.name, source->GetPropertyByName(field.name));
}

} // namespace kib
