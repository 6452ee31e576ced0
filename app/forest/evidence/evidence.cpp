/*
 * Holds the rows of work done in the stands, builds the text keys by which they are sorted and
 * found, and hands out the two yearly summaries. A row computes its keys from its own fields, but
 * needs its owning collection to look up the name and hatching of its activity. The collection
 * finds rows by the storey key with a search that relies on the matching sort order. It owns both
 * summary objects, fills them on request and returns plain pointers to them, so a later request
 * changes what an earlier caller still holds.
 */
#include "app/forest/evidence/evidence.h"

#include "app/codelists/support/designations.h"
#include "app/codelists/tables/lookups.h"
#include "app/forest/tree/publishing.h"

namespace kib {
namespace {

// The searches below find the property by this text, so it has to stay equal to the name under
// which OddDilPorPskEtMinus is published.
const QString kKeyProperty = QStringLiteral("OddDilPorPskEtMinus");

QString Digits(int number, int width)
{
    return DoplnZleva(QString::number(number), width, u'0');
}

// Fixed widths with leading zeros make the order of the texts the order of the dates. 7 March 2021
// gives 02021003007; without the zeros, month 10 would sort before month 3.
QString DateKey(int year, int month, int day)
{
    return Digits(year, 5) + Digits(month, 3) + Digits(day, 3);
}

} // namespace

// Only the compartment is filled up, since the rest begins right after it. Compartment 12 with the
// rest "A01" gives "--12A01", or two blanks in front when the fill is a blank. Keys made with
// different fills never match for such short numbers, so a search has to use the fill of the
// sorted property.
QString EvidenceKey(int compartment, const QString& rest, QChar fill)
{
    return DoplnZleva(QString::number(compartment), 4, fill) + rest;
}

KIB_PUBLISH(TRadekLHEvidence, "ELHEvidence")
{
    p.Field("ODD", &Self::FODD);
    p.Field("DIL", &Self::FDIL);
    p.Field("POR", &Self::FPOR);
    // The getter stands beside the field because the two differ: the field keeps the text as it
    // was entered, the getter returns the normalised form that the keys are made of.
    PublishInterpreted(p, "PSK", &Self::GetPSK, &Self::FPSK, &Self::FPSK);
    PublishInterpreted(p, "ETAZ", &Self::GetETAZ, &Self::FETAZ, &Self::FETAZ);
    p.Field("MAJ_KOD", &Self::FMAJ_KOD);
    p.Field("MAJ_DRUH", &Self::FMAJ_DRUH);
    p.Field("DruhUkonu", &Self::FDruhUkonu);
    p.Field("Poznamka", &Self::FPoznamka);
    p.Field("Plocha", &Self::FPlocha);
    p.Field("Drevina", &Self::FDrevina);
    p.Field("Mnozstvi", &Self::FMnozstvi);
    p.Field("Vykon", &Self::FVykon);
    p.Field("PodVykon", &Self::FPodVykon);
    p.Field("Rok", &Self::FRok);
    p.Field("Mesic", &Self::FMesic);
    p.Field("Den", &Self::FDen);
    p.Field("JeMZD", &Self::FJeMZD);
    p.Field("DruhPohybu", &Self::FDruhPohybu);
    p.Field("CisloDokladu", &Self::FCisloDokladu);
    p.Field("PrirustekHoliny", &Self::FPrirustekHoliny);
    p.Field("RokZadani", &Self::FRokZadani);
    p.Field("MesicZadani", &Self::FMesicZadani);
    p.Field("DenZadani", &Self::FDenZadani);
    p.Field("ZadaniHodina", &Self::FZadaniHodina);
    p.Field("ZadaniMinuta", &Self::FZadaniMinuta);
    p.Field("ZadaniVterina", &Self::FZadaniVterina);
    p.Computed("OddDilPorPskEt", &Self::OddDilPorPskEt);
    p.Computed("OddDilPorPskEtMinus", &Self::OddDilPorPskEtMinus);
    p.Computed("VykPodvykDat", &Self::VykPodvykDat);
    p.Computed("RokMesicVykon", &Self::RokMesicVykon);
    p.Computed("CasZadani", &Self::CasZadani);
    p.Computed("Kod", &Self::Kod);
    p.Computed("NazevCinnosti", &Self::NazevCinnosti);
    p.Computed("Srafa", &Self::Srafa);
    p.Method("OwnerRadekLHEvidenceMN", &Self::OwnerRadekLHEvidenceMN);
}

TRadekLHEvidenceMN* TRadekLHEvidence::OwnerRadekLHEvidenceMN() const
{
    return OwnerTypu<TRadekLHEvidenceMN>();
}

QString TRadekLHEvidence::GetPSK() const
{
    return NormalizujOznPSK(FPSK);
}

QString TRadekLHEvidence::GetETAZ() const
{
    // A row without a storey derives it from the raw group text, using the slash as the divider,
    // and the result is normalised like a storey that was entered.
    return NormalizovaneOzn(FETAZ.isEmpty() ? CastPredZnakem(FPSK, u'/') : FETAZ);
}

QString TRadekLHEvidence::OddDilPorPskEt() const
{
    return EvidenceKey(FODD, FDIL + FPOR + GetPSK() + GetETAZ(), u' ');
}

QString TRadekLHEvidence::OddDilPorPskEtMinus() const
{
    return EvidenceKey(FODD, FDIL + FPOR + GetPSK() + GetETAZ());
}

QString TRadekLHEvidence::VykPodvykDat() const
{
    // Sorts by activity, then sub-activity, then date. Activity 11 with sub-activity 51 on 7 March
    // 2021 gives 0011, 051 and 02021003007 in a row.
    return Digits(FVykon, 4) + Digits(FPodVykon, 3) + DateKey(FRok, FMesic, FDen);
}

QString TRadekLHEvidence::RokMesicVykon() const
{
    // The day is left out, so within a month the rows are ordered by activity.
    return Digits(FRok, 5) + Digits(FMesic, 3) + Digits(FVykon, 4);
}

QString TRadekLHEvidence::CasZadani() const
{
    return DateKey(FRokZadani, FMesicZadani, FDenZadani) + Digits(FZadaniHodina, 3) +
           Digits(FZadaniMinuta, 3) + Digits(FZadaniVterina, 3);
}

QString TRadekLHEvidence::NazevCinnosti() const
{
    const TRadekLHEvidenceMN* rows = OwnerRadekLHEvidenceMN();
    if (!rows)
        return {};
    return HodnotaZCiselniku(rows->ciselVykonPodVykon.get(), "Kod", QString::number(Kod()), "POPIS");
}

QString TRadekLHEvidence::Srafa() const
{
    const TRadekLHEvidenceMN* rows = OwnerRadekLHEvidenceMN();
    if (!rows)
        return {};
    Dataset* activities = rows->ciselVykonPodVykon.get();
    // The asterisk stands for a table of activities that is not open. A row outside a collection
    // gets an empty text instead.
    return activities ? HodnotaZCiselniku(activities, "Kod", QString::number(Kod()), "SRAFA") : "*";
}

KIB_PUBLISH(TRadekLHEvidenceMN, "ELHEvidence")
{
    p.Field("Druhtrideni", &Self::Fdruhtrideni);
    p.Method("nastavAktualDleOddDilPorPskEtMinus", &Self::nastavAktualDleOddDilPorPskEtMinus, {"klic"});
    p.Method("GetRocniVykaz", &Self::GetRocniVykaz, {"ZaRok", "vMAJ_KOD"});
    p.Method("GetSoucetKurovce", &Self::GetSoucetKurovce, {"ZaRok"});
}

void TRadekLHEvidenceMN::nastavAktualDleOddDilPorPskEtMinus(const QString& key)
{
    // Several rows can share a key. When the current one already has it, it stays, so that the
    // selection does not jump to another row of the same storey.
    if (const TRadekLHEvidence* current = GetAktualniPrvek();
        current && current->OddDilPorPskEtMinus() == key)
        return;
    const int index = GetIndexNejblizsihoPrvkuPodleSetridenePropertyString(kKeyProperty, key);
    // The search returns the nearest row, which need not have the key, so the key is compared once
    // more before the row becomes current.
    SetAktualniPrvek(index >= 0 && At(index)->OddDilPorPskEtMinus() == key ? At(index) : GetPrazdny());
}

Owned<TRadekLHEvidenceMN> TRadekLHEvidenceMN::RowsAt(const QString& key)
{
    Owned<TRadekLHEvidenceMN> rows = New<TRadekLHEvidenceMN>();
    // The new collection shares the table of activities, so names and hatchings can be looked up
    // through it as well.
    rows->ciselVykonPodVykon = ciselVykonPodVykon;
    VsechnyPrvkyPodleSetridenePropertyString(kKeyProperty, key, rows.Get());
    // The current row carries over only if it is among the rows found; otherwise the new
    // collection starts without one.
    rows->SetAktualniPrvek(rows->Contains(GetAktualniPrvek()) ? GetAktualniPrvek() : nullptr);
    return rows;
}

TSloupecRocniVykazMN* TRadekLHEvidenceMN::GetRocniVykaz(int year, const QString& ownerCode)
{
    // This is a copy of the list of pointers, so dropping the rows of other years and owners
    // leaves the collection itself untouched.
    std::vector<TRadekLHEvidence*> rows = Items();
    std::erase_if(rows, [&](const TRadekLHEvidence* row) {
        return row->FRok != year || (!ownerCode.isEmpty() && row->FMAJ_KOD != ownerCode);
    });
    size_t inputs = qHash(year);
    for (const TRadekLHEvidence* row : rows) {
        // These are the fields that the report reads. When the report starts to use another one,
        // it has to be added here, or a change to it would leave the old columns standing.
        inputs = qHashMulti(inputs, row->FODD, row->FDIL, row->FPOR, row->FPSK, row->FETAZ, row->FVykon,
                            row->FPodVykon, row->FPlocha, row->FMnozstvi, row->FJeMZD);
    }
    if (!FSloupecRocniVykazMN)
        FSloupecRocniVykazMN = New<TSloupecRocniVykazMN>();
    // On the first call the stored hash is empty, which differs from any number, so the report
    // gets computed. With equal inputs the columns are kept, and with them the user's current
    // column.
    if (std::exchange(reportInputs_, inputs) != inputs)
        FSloupecRocniVykazMN->Compute(year, rows);
    return FSloupecRocniVykazMN.Get();
}

TMesicKurovceMN* TRadekLHEvidenceMN::GetSoucetKurovce(int year)
{
    if (!FMesicKurovceMN)
        FMesicKurovceMN = New<TMesicKurovceMN>();
    // All rows go in, not just those of the year, because earlier years make up the opening state.
    FMesicKurovceMN->Compute(year, Items());
    return FMesicKurovceMN.Get();
}

} // namespace kib
