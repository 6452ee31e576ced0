/*
 * Publishes the fields and derived texts of decisions by name and converts decisions of kind "S"
 * to the numbering of documents. The conversion of the set passes over its rows, and each row
 * looks itself up in one constant table. The kind is read through DruhRozh, so an empty one takes
 * part as "S".
 */
#include "app/storage/unit/decisions.h"

#include "app/codelists/books/code_books.h"
#include "app/forest/base/text_helpers.h"
#include "kernel/reflection/publisher.h"

namespace kib {

namespace {

struct Renumbering {
    int type;
    const char* kind;
    int newType;
};

// Only the types 1 to 7 of kind "S" have a counterpart; "S4", for example, becomes "P9". A type
// outside the table keeps its kind and number.
constexpr Renumbering kToDocuments[] = {{1, "R", 6},  {2, "R", 17}, {3, "R", 13}, {4, "P", 9},
                                        {5, "P", 10}, {6, "P", 13}, {7, "O", 3}};

QString Designation(const TRadekRozhodnuti& row, QChar fill)
{
    // The fill only pads: a compartment number of more than four digits is kept whole and shifts
    // the rest to the right.
    return QString::number(row.FODD).rightJustified(4, fill) + row.FDIL + row.FPOR + row.FPSK;
}

} // namespace

KIB_PUBLISH(TRadekRozhodnuti, "ERozhod")
{
    p.Field("ODD", &Self::FODD);
    p.Field("DIL", &Self::FDIL);
    p.Field("POR", &Self::FPOR);
    p.Field("PSK", &Self::FPSK);
    p.Field("MAJ_KOD", &Self::FMAJ_KOD);
    p.Field("MAJ_DRUH", &Self::FMAJ_DRUH);
    p.Field("CisJedn", &Self::FCisJedn);
    p.Field("TypRozh", &Self::FTypRozh);
    // Published through the getter, so an empty kind reads as "S" by name too, while the field
    // itself stays empty.
    p.Property("DruhRozh", &Self::DruhRozh, &Self::FDruhRozh);
    p.Field("Vec", &Self::FVec);
    p.Field("Zadatel", &Self::FZadatel);
    p.Field("Datum_Podani", &Self::FDatum_Podani);
    p.Field("Datum_vydani", &Self::FDatum_vydani);
    p.Field("Datum_Doruceni", &Self::FDatum_Doruceni);
    p.Field("Datum_Odvolani", &Self::FDatum_Odvolani);
    p.Field("Datum_Vyrizeni_Odvolani", &Self::FDatum_Vyrizeni_Odvolani);
    p.Field("Datum_Pravni_moc", &Self::FDatum_Pravni_moc);
    p.Field("Platnost_OD", &Self::FPlatnost_OD);
    p.Field("Platnost_DO", &Self::FPlatnost_DO);
    p.Field("Poznamka", &Self::FPoznamka);
    p.Computed("JedinecnyTyp", &Self::JedinecnyTyp);
    p.Computed("TypRozh_nazev", &Self::TypRozh_nazev);
    p.Computed("OddDilPorPsk", &Self::OddDilPorPsk);
    p.Computed("OddDilPorPskMinus", &Self::OddDilPorPskMinus);
    p.Method("kovnertujZRozhodnutiDoDokumentu", &Self::kovnertujZRozhodnutiDoDokumentu);
}

KIB_PUBLISH(TRadekRozhodnutiMN, "ERozhod")
{
    p.Method("kovnertujZRozhodnutiDoDokumentu", &Self::kovnertujZRozhodnutiDoDokumentu);
}

QString TRadekRozhodnuti::JedinecnyTyp() const
{
    return BezMezer(DruhRozh() + QString::number(FTypRozh));
}

QString TRadekRozhodnuti::TypRozh_nazev()
{
    auto* books = As<TCiselZarno>(ciselZarnoOwnEnt());
    if (!books)
        return "nil";
    // The key follows the present kind and number, so a row that was "S4" is looked up as "P9"
    // once converted.
    return books->TypRozhodnutiMN()->jakoPodleCiselniku("JedinecnyTyp", JedinecnyTyp(), "POPIS");
}

QString TRadekRozhodnuti::OddDilPorPsk() const
{
    return Designation(*this, u' ');
}

QString TRadekRozhodnuti::OddDilPorPskMinus() const
{
    return Designation(*this, u'-');
}

void TRadekRozhodnuti::kovnertujZRozhodnutiDoDokumentu()
{
    // This also makes a second conversion harmless: a converted row has kind "R", "P" or "O" and
    // is left alone.
    if (DruhRozh() != u"S")
        return;
    for (const Renumbering& renumbering : kToDocuments) {
        if (renumbering.type == FTypRozh) {
            FDruhRozh = renumbering.kind;
            FTypRozh = renumbering.newType;
            // The search must stop at the first match, because the new number may itself be in the
            // table. Type 1 becomes "R6", and going on would meet the entry for 6 and turn it into
            // "P13".
            return;
        }
    }
}

void TRadekRozhodnutiMN::kovnertujZRozhodnutiDoDokumentu()
{
    for (TRadekRozhodnuti* row : Items())
        row->kovnertujZRozhodnutiDoDokumentu();
}

} // namespace kib
