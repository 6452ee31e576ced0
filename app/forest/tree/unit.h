#pragma once

#include "app/codelists/books/owners.h"
#include "app/codelists/settings/decree_settings.h"
#include "app/forest/tree/compartment.h"

namespace kib {

/// While this is on, the allowable cuts of the exchange format leave out the inductively derived fellings.
extern bool EtatXmlBezIndexu;

/// An owner of forest in the unit.
class TMajitel : public TLesniSlozenyPrvek {
    KIB_CLASS(TMajitel, TLesniSlozenyPrvek)

public:
    TLHC* OwnerLHC() const { return Unit(); }
    TOddeleniMN* OddeleniMN() { return Part(FOddeleniMN); }

    int FMAJ_DRUH = 0;
    QString FMAJ_KOD;
    QString FLV;
    int FTEZB_MAX = 0;
    /// Who it is.
    QString FRodneCis, FJmePrijm, FICO, FObchodJm, FZastupce;
    /// Its address.
    int FAdrPSC = 0;
    QString FAdrObec, FAdrUlice, FAdrCDomu, FObec, FOstatni;
    /// The decision that gave it the forest, and the lease.
    int FKOD = 0;
    int FDOPLKOD = 0;
    QString FCISJEDN, FDATVYDANI, FUZIVATEL, FZADATEL, FCISORG, FODB_SPR, FNAJDATE, FNAJPLAT, FCJ_ROZHOD,
        FNAHRADA, FPOZN, FUZIV, FDOHODA;

    /// Its record in the unit's code books.
    Ref<Tmajetky> FMajetky;

private:
    Ref<TOddeleniMN> FOddeleniMN;
};

KIB_FOREST_SET(TMajitelMN, TMajitel, "MAJ");

/// The forest management unit: the header of one plan, and the one compartment and one owner that are in
/// memory.
class TLHC : public TLesniSlozenyPrvek, public PlanEdition {
    KIB_CLASS(TLHC, TLesniSlozenyPrvek)

public:
    TLHC() { ZpusobVyplneniPovinnehoMZD = TZpusobVyplneniPovinnehoMZD::dleDranky2011; }

    void SetEdition(const PlanEdition& edition) { static_cast<PlanEdition&>(*this) = edition; }

    int FLHC_KOD = 0;
    int FLHC_KOD_ID = 0;
    QString FLHC_NAZ;
    /// The period of the plan, its author and his licence; then the same for its amendment.
    QString FLHP_OD, FLHP_DO, FLHP_VOQ, FLHP_LIC;
    QString FLHP_Z_OD, FLHP_Z_DO, FLHP_Z_VOQ, FLHP_Z_LIC;
    QString FPUVOD_DAT;
    QString FVOPR_KOD;
    QString FKU_DATUM;
    /// "A" for the outline that small owners get in place of a plan.
    QString FLHO;
    void SetLHO(const QString& text);
    /// What the header row of the plan `storedIn` held when it was read from it or last saved to it. A save
    /// into that plan that finds it changed since does not overwrite another program's unasked.
    QString storedIn;
    QByteArray storedDigest;
    /// Whether the exchange file goes to the state enterprise.
    bool FExportProKZL = false;

    /// The allowable cut: felling, thinning, selection felling, and all.
    int FETAT_TO = 0;
    int FETAT_TV = 0;
    int FETAT_TVYB = 0;
    int FETAT = 0;
    /// Its indicators, and the part that is derived inductively.
    int FTEZ_PROC = 0;
    int FNOR_PAS = 0;
    int FLHC_PN_PRO = 0;
    int FLHC_IND = 0;
    int FLHC_IND_TV = 0;
    int FLHC_IND_TO = 0;
    int FLHC_MAX = 0;
    double FMVYCH_DO40 = 0;
    double FVYCH_DO40 = 0;
    int FLHP_NEZDAR = 0;
    int ETAT_TO_XML() const { return EtatXmlBezIndexu ? FETAT_TO - (FLHC_IND - FLHC_IND_TV) : FETAT_TO; }
    int ETAT_TV_XML() const { return EtatXmlBezIndexu ? FETAT_TV - FLHC_IND_TV : FETAT_TV; }

    /// The results of a statistical inventory: each in all, per hectare, and its error.
    int FLHC_PIL = 0;
    double FLHC_PIL_HA = 0;
    double FLHC_PIL_CHYB = 0;
    int FPRIR_CEL = 0;
    double FPRIR_HA = 0;
    double FPRIR_CHYB = 0;
    int FLHC_INV_ZAS_CEL = 0;
    double FLHC_INV_ZAS_HA = 0;
    double FLHC_INV_ZAS_CHYB = 0;
    double FPLOCHA_PIL = 0;

    /// Adding to either frees the element that it held.
    TOddeleniMN* OddeleniMN();
    TMajitelMN* MajitelMN();
    TOddeleni* Oddeleni() { return OddeleniMN()->GetAktualniPrvek(); }
    TMajitel* Majitel() { return MajitelMN()->GetAktualniPrvek(); }

    /// The evidence is a child that the storage brings; null until then.
    TRadekLHEvidenceMN* RadekLHEvidenceMN() { return FindElementClass<TRadekLHEvidenceMN>(); }
    /// Adopts the rows in place of the present ones.
    void SetRadekLHEvidenceMN(TRadekLHEvidenceMN* evidence);
    /// The current evidence row of the current storey, both as Pick::Vzdy takes them.
    TRadekLHEvidence* RadekLHEvidenceVzdy()
    {
        return Current<TEtaz>(Pick::Vzdy)->RadekLHEvidenceMN()->AktualniPrvekVzdy();
    }

    /// What happens at a level that has no current element, on the way down through the current ones.
    enum class Pick {
        /// An element "Vzdy" is selected or created.
        Vzdy,
        /// The same, except that the last level takes its first element if it has one.
        VzdyN,
        /// The last element is taken; an empty level gives null.
        KdyzJe,
    };

    /// The current element of a level: `unit.Current<TDrevina>(Pick::Vzdy)` is the property DrevinaVzdy.
    /// Categories and statuses are those of the stand.
    template <class Level>
    Level* Current(Pick pick)
    {
        return static_cast<Level*>(Current(Level::StaticClass(), pick));
    }
    TElement* Current(const ClassInfo& level, Pick pick);

    TLesniPlosnyPrvek* PorostniSkupinakdyzJeNeboPrvniLesniPrvek();
    TPorost* posledniPorost();
    /// The current stand group, or else the last of the compartment.
    TPorostniSkupina* PosledniPorostniSkupina1();

private:
    Ref<TOddeleniMN> FOddeleniMN;
    Ref<TMajitelMN> FMajitelMN;
};

class TLHCMoje : public TLHC {
    KIB_CLASS(TLHCMoje, TLHC)
};

} // namespace kib
