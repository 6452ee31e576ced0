#pragma once

#include "app/forest/evidence/evidence_summaries.h"

#include <memory>
#include <optional>

/// The forest management evidence: what was really done in a unit while its plan was in force.
namespace kib {

class Dataset;
class TRadekLHEvidenceMN;

/// One operation: an afforestation, a thinning, a felling, a find of bark-beetle wood.
class TRadekLHEvidence : public TObecnyLesniPrvek {
    KIB_CLASS(TRadekLHEvidence, TObecnyLesniPrvek)

public:
    TRadekLHEvidenceMN* OwnerRadekLHEvidenceMN() const;

    /// Normalised. A row that names no storey is in the first of its group.
    QString GetPSK() const;
    QString GetETAZ() const;

    // Keys for sorting.
    QString OddDilPorPskEt() const;
    QString OddDilPorPskEtMinus() const;
    QString VykPodvykDat() const;
    QString RokMesicVykon() const;
    QString CasZadani() const;

    /// The activity's code in the table of activities, its name, and its hatching on a map.
    int Kod() const { return FVykon * 1000 + FPodVykon; }
    QString NazevCinnosti() const;
    QString Srafa() const;

    int FODD = 0;
    QString FDIL;
    QString FPOR;
    QString FPSK;
    QString FETAZ;
    QString FMAJ_KOD;
    int FMAJ_DRUH = 0;
    QString FDruhUkonu;
    QString FPoznamka;
    double FPlocha = 0;
    QString FDrevina;
    double FMnozstvi = 0;
    /// The activity and the sub-activity.
    int FVykon = 0;
    int FPodVykon = 0;
    /// When it was done.
    int FRok = 0;
    int FMesic = 0;
    int FDen = 0;
    /// "ANO" for an afforestation with ameliorating species.
    QString FJeMZD;
    int FDruhPohybu = 0;
    int FCisloDokladu = 0;
    int FPrirustekHoliny = 0;
    /// When it was entered.
    int FRokZadani = 0;
    int FMesicZadani = 0;
    int FDenZadani = 0;
    int FZadaniHodina = 0;
    int FZadaniMinuta = 0;
    int FZadaniVterina = 0;
};

enum class TtrideniEvidence { EvDlePSK, EvDleDatumu, EvDleCasuZadani };
KIB_ENUM(TtrideniEvidence, "EvDlePSK", "EvDleDatumu", "EvDleCasuZadani")

/// The rows of a unit, or those of one storey. Searching needs them sorted by OddDilPorPskEtMinus.
class TRadekLHEvidenceMN : public TypedSet<TRadekLHEvidence> {
    KIB_CLASS(TRadekLHEvidenceMN, TLesniMnozina)

public:
    TRadekLHEvidenceMN() : TypedSet(QStringLiteral("R_LHEVID")) {}

    /// Without such a row the blank one becomes current.
    void nastavAktualDleOddDilPorPskEtMinus(const QString& key);
    /// A collection that shares the rows with that key.
    Owned<TRadekLHEvidenceMN> RowsAt(const QString& key);

    /// The annual report of one owner, or of all for an empty code. Its columns, and which of them is
    /// current, last until it is asked for with other arguments or after the rows have changed.
    TSloupecRocniVykazMN* GetRocniVykaz(int year, const QString& ownerCode);
    TMesicKurovceMN* GetSoucetKurovce(int year);

    /// The order that the user has chosen to see the rows in.
    TtrideniEvidence Fdruhtrideni = TtrideniEvidence::EvDlePSK;
    /// The table of activities (Kod, POPIS, SRAFA), which the storage opens.
    std::shared_ptr<Dataset> ciselVykonPodVykon;

private:
    Owned<TSloupecRocniVykazMN> FSloupecRocniVykazMN;
    Owned<TMesicKurovceMN> FMesicKurovceMN;
    /// A hash of all that the annual report was computed from.
    std::optional<size_t> reportInputs_;
};

/// The key of a storey in the evidence, with the compartment filled to four characters.
QString EvidenceKey(int compartment, const QString& rest, QChar fill = u'-');

} // namespace kib
