/*
 * Publishes the fields of stand ownerships, parcels and transfer orders under fixed names, and
 * implements the searches and text forms of these records. The searches go through LastMatch, from
 * the end of a set to its start, so of several matching rows the latest wins. Looking up a stand
 * changes nothing and may give null, while looking up a parcel adds the missing one and so gives a
 * record either way.
 */
#include "app/codelists/books/holdings.h"

#include "app/codelists/books/last_match.h"
#include "app/forest/base/text_helpers.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TMajPoPorostech, "LesCisOr")
{
    p.Field("MAJ_DRUH", &Self::FMAJ_DRUH);
    p.Field("MAJ_KOD", &Self::FMAJ_KOD);
    p.Field("ODD", &Self::FODD);
    p.Field("DIL", &Self::FDIL);
    p.Field("POR", &Self::FPOR);
    p.Field("JP1", &Self::FJP1);
    p.Field("KU_KOD", &Self::FKU_KOD);
    p.Field("OLH", &Self::FOLH);
    p.Field("JeCely", &Self::FJeCely);
    p.Computed("ODD_DIL_POR", &Self::ODD_DIL_POR);
    p.Computed("ODD_DIL_PORtr", &Self::ODD_DIL_PORtr);
}

// Padding the compartment to four digits makes text order agree with number order: 2 and 12 become
// "0002" and "0012", where plain "12" would sort before "2".
QString TMajPoPorostech::ODD_DIL_PORtr() const
{
    return DoplnZleva(QString::number(FODD), 4, u'0') + FDIL + FPOR;
}

KIB_PUBLISH(TMajPoPorostechMN, "LesCisOr")
{
    // The names stand in the order of the C++ parameters, which is not the order in the method's
    // own name: territory comes third and compartment last.
    p.Method("NajdiMAJ_DRUH_MAJ_KOD_ODD_DIL_POR_JP_KU_KOD",
             &Self::NajdiMAJ_DRUH_MAJ_KOD_ODD_DIL_POR_JP_KU_KOD,
             {"MAJ_DRUH", "MAJ_KOD", "KU_KOD", "JP", "POR", "DIL", "ODD"});
}

TMajPoPorostech* TMajPoPorostechMN::FindStand(int compartment, const QString& subCompartment,
                                              const QString& stand) const
{
    // The owner is not compared, so for a stand shared by several owners this gives the record
    // that stands last, whoever it belongs to.
    return LastMatch(*this, [&](const TMajPoPorostech& record) {
        return record.IsStand(compartment, subCompartment, stand);
    });
}

TMajPoPorostech* TMajPoPorostechMN::NajdiMAJ_DRUH_MAJ_KOD_ODD_DIL_POR_JP_KU_KOD(
    int ownerKind, const QString& ownerCode, int territory, int otherLand, const QString& stand,
    const QString& subCompartment, int compartment) const
{
    return LastMatch(*this, [&](const TMajPoPorostech& record) {
        // Only the other land and the territory can be left open, by -1. A 0 is an ordinary value
        // here and matches only records that hold 0.
        return record.FMAJ_DRUH == ownerKind && record.FMAJ_KOD == ownerCode &&
               record.IsStand(compartment, subCompartment, stand) &&
               (otherLand == -1 || record.FJP1 == otherLand) &&
               (territory == -1 || record.FKU_KOD == territory);
    });
}

QString TMajPoPorostechMN::StandList() const
{
    // The space in front gives the first stand a separator too, so a search for " 2Ab" does not
    // hit "12Ab". An empty set gives a single space, and a stand with several records is repeated.
    QStringList stands;
    for (const TMajPoPorostech* record : Items())
        stands << record->ODD_DIL_POR();
    return u' ' + stands.join(u' ');
}

KIB_PUBLISH(TParcely, "LesCisOr")
{
    p.Field("ParCis", &Self::FParCis);
    p.Field("ParPodl", &Self::FParPodl);
    p.Field("LV", &Self::FLV);
    p.Field("Kultura", &Self::FKultura);
    p.Field("Plocha", &Self::FPlocha);
    p.Field("Par_SKU_KN", &Self::FPar_SKU_KN);
    p.Field("PkParCis", &Self::FPkParCis);
    p.Field("PkParPodl", &Self::FPkParPodl);
}

KIB_PUBLISH(TParcelyMN, "LesCisOr")
{
    p.Method("NajdiNeboVytvorParcelu", &Self::NajdiNeboVytvorParcelu,
             {"ParCis", "ParPodl", "PkParPodl", "PkParCis", "Par_SKU_KN"});
}

TParcely* TParcelyMN::NajdiNeboVytvorParcelu(const QString& number, const QString& subdivision,
                                             const QString& oldSubdivision, const QString& oldNumber,
                                             int territory)
{
    // The tuple holds references, so the same lambda serves to compare a parcel with the key and
    // to write the key into a new one. Its order must match that of `key` below: four of the five
    // parts are strings, and the compiler would not notice a swap.
    const auto keyOf = [](TParcely& parcel) {
        return std::tie(parcel.FParCis, parcel.FParPodl, parcel.FPkParPodl, parcel.FPkParCis,
                        parcel.FPar_SKU_KN);
    };
    const auto key = std::tie(number, subdivision, oldSubdivision, oldNumber, territory);
    TParcely* found = LastMatch(*this, [&](TParcely& parcel) { return keyOf(parcel) == key; });
    if (!found) {
        // The new parcel gets its whole key before it is returned, so the next call with the same
        // arguments finds it. The title deed, culture and area are not part of the key and keep
        // their defaults.
        found = AddNew();
        keyOf(*found) = key;
    }
    return found;
}

KIB_PUBLISH(TTransforDleMajitele, "LesCisOr")
{
    p.Field("ODD", &Self::FODD);
    p.Field("DIL", &Self::FDIL);
    p.Field("POR", &Self::FPOR);
    p.Field("PSK", &Self::FPSK);
    p.Field("MAJ_DRUH", &Self::FMAJ_DRUH);
    p.Field("MAJ_KOD", &Self::FMAJ_KOD);
    // The text is a second view of FZmena, converted at each read and write, so it cannot disagree
    // with "Zmena".
    p.Property(
        "Zmena_nazev", [](Self& order) { return TypZmenyNaText(order.FZmena); },
        [](Self& order, const QString& text) { order.FZmena = TextNaTypZmeny(text); });
    p.Computed("celeOzn", &Self::celeOzn);
    p.Computed("OddDilPor", &Self::OddDilPor);
    p.Field("Zmena", &Self::FZmena).Public();
}

QString TTransforDleMajitele::celeOzn() const
{
    // One call of arg() with all the values fills the places in a single pass, so a "%1" inside an
    // owner's code stays as it is.
    return QString(R"(M_DR:%1M_KD:%2 por:"%3" Zm:%4)")
        .arg(QString::number(FMAJ_DRUH), FMAJ_KOD, QString::number(FODD) + FDIL + FPOR,
             TypZmenyNaText(FZmena));
}

KIB_PUBLISH(TTransforDleMajiteleMN, "LesCisOr") {}

void TTransforDleMajiteleMN::vypisSeDoMema(QStringList& lines) const
{
    lines << "pocet TTransforDleMajiteleMN =" + QString::number(Count());
    for (int i = 0; i < Count(); ++i)
        lines << QString::number(i) + u'.' + At(i)->celeOzn();
}

} // namespace kib
