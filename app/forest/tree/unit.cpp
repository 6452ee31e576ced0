/*
 * Publishes the management unit, its owners and the set of owners by name, and finds the current
 * element at any level below the unit. One table of steps, kPath, serves both purposes:
 * PublishPath makes the property names from it, and Current follows it from the wanted level up to
 * the unit and then down again through the collections. The published lambdas hold references into
 * that table, so it has to live as long as the program. The rest of the code creates the top
 * collections on demand and keeps the unit to a single evidence set.
 */
#include "app/forest/tree/unit.h"

#include "app/forest/stands/code_names.h"
#include "app/forest/tree/publishing.h"

namespace kib {

bool EtatXmlBezIndexu = false;

namespace {

using Pick = TLHC::Pick;

/// One step of the way down: the collection in which the level above holds a level.
struct PathStep {
    const char* name;
    // A function address is a constant, which lets the whole table be constexpr. The class
    // information is fetched only when a step is used.
    const ClassInfo& (*level)();
    /// Null for the unit itself.
    const ClassInfo& (*parent)();
    // Expects an element of the class that `parent` names, because the cast inside is not checked
    // at run time.
    TLesniMnozina* (*collectionOf)(TElement& parent);
    // Decides only whether PublishPath adds a name ending in VzdyN. Current does not look at it.
    bool hasVzdyN;
};

template <class Level, class Parent, auto collection>
constexpr PathStep Step(const char* name, bool hasVzdyN)
{
    // The collection getter is a template argument and not a capture, so this lambda can turn into
    // the plain function pointer that PathStep holds.
    const auto collectionOf = [](TElement& parent) -> TLesniMnozina* {
        return (static_cast<Parent&>(parent).*collection)();
    };
    return {name, Level::StaticClass, std::is_same_v<Parent, TLHC> ? nullptr : Parent::StaticClass,
            collectionOf, hasVzdyN};
}

// A class may stand here only once, since the search takes the first match, and its parent must be
// the unit or have a row too. A species row is thus reached through Etaz, PorostniSkupina, Porost,
// Dilec and Oddeleni. The text is the start of the published names and need not match the class,
// as "Kategorie" for TKategorie1 shows.
constexpr PathStep kPath[] = {
    Step<TOddeleni, TLHC, &TLHC::OddeleniMN>("Oddeleni", true),
    Step<TDilec, TOddeleni, &TOddeleni::DilecMN>("Dilec", true),
    Step<TPorost, TDilec, &TDilec::PorostMN>("Porost", true),
    Step<TPorostniSkupina, TPorost, &TPorost::PorostniSkupinaMN>("PorostniSkupina", true),
    Step<TEtaz, TPorostniSkupina, &TPorostniSkupina::EtazMN>("Etaz", false),
    Step<TDrevina, TEtaz, &TEtaz::DrevinaMN>("Drevina", true),
    Step<TPoskozeni, TDrevina, &TDrevina::PoskozeniMN>("Poskozeni", false),
    Step<TZalesneni, TEtaz, &TEtaz::ZalesneniMN>("Zalesneni", true),
    Step<TZvlSt, TPorost, &TPorost::ZvlStMN>("ZvlSt", true),
    Step<TKategorie1, TPorost, &TPorost::Kategorie1MN>("Kategorie", true),
    Step<TJinyPozemek, TPorost, &TPorost::JinyPozemekMN>("JinyPozemek", false),
    Step<TOstatni, TPorost, &TPorost::OstatniMN>("Ostatni", false),
    Step<TBezlesi, TPorost, &TPorost::BezlesiMN>("Bezlesi", false),
};

void PublishPath(Publisher<TLHC>& p)
{
    for (const PathStep& step : kPath) {
        const auto publish = [&](const char* suffix, Pick pick) {
            // The name is the step with the suffix, for example "EtazKdyzJe". Capturing the step
            // by reference works because it refers to an element of the constant table and not to
            // a local copy.
            p.Computed(QString(step.name) + suffix, [&step, pick](TLHC& unit) {
                 return unit.Current(step.level(), pick);
             }).Public();
        };
        publish("Vzdy", Pick::Vzdy);
        publish("KdyzJe", Pick::KdyzJe);
        if (step.hasVzdyN)
            publish("VzdyN", Pick::VzdyN);
    }
    p.Computed("PorostniSkupinakdyzJeNeboPrvniLesniPrvek", &TLHC::PorostniSkupinakdyzJeNeboPrvniLesniPrvek)
        .Public();
    p.Computed("posledniPorost", &TLHC::posledniPorost).Public();
    p.Computed("PosledniPorostniSkupina1", &TLHC::PosledniPorostniSkupina1).Public();
}

void PublishHeader(Publisher<TLHC>& p)
{
    p.Field("LHC_KOD", &TLHC::FLHC_KOD);
    p.Field("LHC_KOD_ID", &TLHC::FLHC_KOD_ID);
    // Read through a conversion but written straight into the field. The code is stored under
    // LHC_KOD.
    p.Property("LHC_KOD_XML", LHC_KOD_XML, &TLHC::FLHC_KOD).NotStored();
    p.Field("LHC_NAZ", &TLHC::FLHC_NAZ);
    p.Field("LHP_OD", &TLHC::FLHP_OD);
    p.Field("LHP_DO", &TLHC::FLHP_DO);
    // The LHO names share the fields of the LHP names, so a value set under one is seen under the
    // other.
    p.Field("LHO_OD", &TLHC::FLHP_OD);
    p.Field("LHO_DO", &TLHC::FLHP_DO);
    // An empty code reads as "0", while the field itself stays empty.
    PublishInterpreted(
        p, "VOPR_KOD", [](TLHC& unit) { return unit.FVOPR_KOD.isEmpty() ? "0" : unit.FVOPR_KOD; },
        &TLHC::FVOPR_KOD, &TLHC::FVOPR_KOD);
    p.Field("PUVOD_DAT", &TLHC::FPUVOD_DAT);
    p.Field("ETAT_TO", &TLHC::FETAT_TO);
    p.Field("ETAT_TV", &TLHC::FETAT_TV);
    p.Field("ETAT", &TLHC::FETAT);
    p.Field("ETAT_TVYB", &TLHC::FETAT_TVYB);
    p.Property("ETAT_TO_XML", &TLHC::ETAT_TO_XML, &TLHC::FETAT_TO).NotStored();
    p.Property("ETAT_TV_XML", &TLHC::ETAT_TV_XML, &TLHC::FETAT_TV).NotStored();
    p.Field("LHP_VOQ", &TLHC::FLHP_VOQ);
    p.Field("LHP_LIC", &TLHC::FLHP_LIC);
    p.Field("LHP_Z_OD", &TLHC::FLHP_Z_OD);
    p.Field("LHP_Z_DO", &TLHC::FLHP_Z_DO);
    p.Field("LHP_Z_VOQ", &TLHC::FLHP_Z_VOQ);
    p.Field("LHP_Z_LIC", &TLHC::FLHP_Z_LIC);
    // Everything after the first three letters is kept: "LHO_Z_OD" gives "_Z_OD" and so becomes
    // another name for "LHP_Z_OD".
    for (const QString name : {"LHO_VOQ", "LHO_LIC", "LHO_Z_OD", "LHO_Z_DO", "LHO_Z_VOQ", "LHO_Z_LIC"})
        p.Alias(name, "LHP" + name.mid(3));
    p.Field("MVYCH_DO40", &TLHC::FMVYCH_DO40);
    p.Field("VYCH_DO40", &TLHC::FVYCH_DO40);
    PublishExchangeNumber(p, "MVYCH_DO40_XML", &TLHC::FMVYCH_DO40, 2);
    PublishExchangeNumber(p, "VYCH_DO40_XML", &TLHC::FVYCH_DO40, 2);
    p.Field("TEZ_PROC", &TLHC::FTEZ_PROC);
    p.Field("NOR_PAS", &TLHC::FNOR_PAS);
    p.Field("LHC_PN_PRO", &TLHC::FLHC_PN_PRO);
    p.Field("LHC_IND", &TLHC::FLHC_IND);
    p.Field("LHC_IND_TV", &TLHC::FLHC_IND_TV);
    p.Field("LHC_IND_TO", &TLHC::FLHC_IND_TO);
    p.Field("LHC_MAX", &TLHC::FLHC_MAX);
    p.Field("LHP_NEZDAR", &TLHC::FLHP_NEZDAR);
    p.Field("LHO_NEZDAR", &TLHC::FLHP_NEZDAR);
    p.Field("KU_DATUM", &TLHC::FKU_DATUM);
    p.Field("VerzeProPark", &TLHC::VerzeProPark);
    p.Field("VerzeProBukvin", &TLHC::VerzeProBukvin);
    p.Field("VerzeProSLPBradlin", &TLHC::VerzeProSLPBradlin);
    p.Field("VerzeProToval", &TLHC::VerzeProToval);
    p.Field("VerzeProDolVras", &TLHC::VerzeProDolVras);
    p.Field("VerzeProDolVras2027", &TLHC::VerzeProDolVras2027);
    p.Field("ExportProKZL", &TLHC::FExportProKZL);
    p.Property("LHO", &TLHC::FLHO, &TLHC::SetLHO);
}

void PublishInventory(Publisher<TLHC>& p)
{
    p.Field("LHC_PIL", &TLHC::FLHC_PIL);
    p.Field("PRIR_CEL", &TLHC::FPRIR_CEL);
    p.Field("LHC_INV_ZAS_CEL", &TLHC::FLHC_INV_ZAS_CEL);
    p.Field("LHC_PIL_HA", &TLHC::FLHC_PIL_HA);
    p.Field("LHC_PIL_CHYB", &TLHC::FLHC_PIL_CHYB);
    p.Field("PRIR_HA", &TLHC::FPRIR_HA);
    p.Field("PRIR_CHYB", &TLHC::FPRIR_CHYB);
    p.Field("LHC_INV_ZAS_HA", &TLHC::FLHC_INV_ZAS_HA);
    p.Field("LHC_INV_ZAS_CHYB", &TLHC::FLHC_INV_ZAS_CHYB);
    p.Field("PLOCHA_PIL", &TLHC::FPLOCHA_PIL);
    // Stored, these would round the values above on the way back.
    PublishExchangeNumber(p, "LHC_PIL_HA_XML", &TLHC::FLHC_PIL_HA, 1);
    PublishExchangeNumber(p, "LHC_PIL_CHYB_XML", &TLHC::FLHC_PIL_CHYB, 1);
    PublishExchangeNumber(p, "PRIR_HA_XML", &TLHC::FPRIR_HA, 1);
    PublishExchangeNumber(p, "PRIR_CHYB_XML", &TLHC::FPRIR_CHYB, 1);
    PublishExchangeNumber(p, "LHC_INV_ZAS_HA_XML", &TLHC::FLHC_INV_ZAS_HA, 1);
    PublishExchangeNumber(p, "LHC_INV_ZAS_CHYB_XML", &TLHC::FLHC_INV_ZAS_CHYB, 1);
}

template <class Set>
Set* KeepingOnlyOne(Set* set)
{
    set->FNechavatJenJedenPrvek = true;
    return set;
}

} // namespace

KIB_PUBLISH(TLHC, "E_LesOdd")
{
    PublishHeader(p);
    PublishInventory(p);
    PublishPath(p);
    p.Computed("OddeleniMN", &TLHC::OddeleniMN).Public();
    p.Computed("Oddeleni", &TLHC::Oddeleni).Public();
    p.Computed("MajitelMN", &TLHC::MajitelMN).Public();
    p.Computed("Majitel", &TLHC::Majitel).Public();
    p.Property("RadekLHEvidenceMN", &TLHC::RadekLHEvidenceMN, &TLHC::SetRadekLHEvidenceMN).Public();
    p.Computed("RadekLHEvidenceVzdy", &TLHC::RadekLHEvidenceVzdy).Public();
    p.Field("ZpusobVyplneniPovinnehoMZD", &TLHC::ZpusobVyplneniPovinnehoMZD).Public();
}

KIB_PUBLISH(TLHCMoje, "E_LesOdd") {}

KIB_PUBLISH(TMajitel, "E_LesOdd")
{
    // The published names of most owner fields carry a "b" where the field has "F", so bKOD would
    // not be found: FKOD is published as "bbKOD".
    p.Field("MAJ_DRUH", &Self::FMAJ_DRUH);
    p.Field("MAJ_KOD", &Self::FMAJ_KOD);
    p.Field("bLV", &Self::FLV);
    p.Field("bTEZB_MAX", &Self::FTEZB_MAX);
    p.Field("bRodneCis", &Self::FRodneCis);
    p.Field("bJmePrijm", &Self::FJmePrijm);
    p.Field("bICO", &Self::FICO);
    p.Field("bObchodJm", &Self::FObchodJm);
    p.Field("bZastupce", &Self::FZastupce);
    p.Field("bAdrPSC", &Self::FAdrPSC);
    p.Field("bAdrObec", &Self::FAdrObec);
    p.Field("bAdrUlice", &Self::FAdrUlice);
    p.Field("bAdrCDomu", &Self::FAdrCDomu);
    p.Field("bObec", &Self::FObec);
    p.Field("bOstatni", &Self::FOstatni);
    p.Field("bbKOD", &Self::FKOD);
    p.Field("bDOPLKOD", &Self::FDOPLKOD);
    p.Field("bCISJEDN", &Self::FCISJEDN);
    p.Field("bDATVYDANI", &Self::FDATVYDANI);
    p.Field("bUZIVATEL", &Self::FUZIVATEL);
    p.Field("bZADATEL", &Self::FZADATEL);
    p.Field("bCISORG", &Self::FCISORG);
    p.Field("bODB_SPR", &Self::FODB_SPR);
    p.Field("bNAJDATE", &Self::FNAJDATE);
    p.Field("bNAJPLAT", &Self::FNAJPLAT);
    p.Field("bCJ_ROZHOD", &Self::FCJ_ROZHOD);
    p.Field("bNAHRADA", &Self::FNAHRADA);
    p.Field("bPOZN", &Self::FPOZN);
    p.Field("bUZIV", &Self::FUZIV);
    p.Field("bDOHODA", &Self::FDOHODA);
    p.Field("Majetky", &Self::FMajetky).Public();
    p.Computed("OddeleniMN", &Self::OddeleniMN).Public();
    p.Computed("Oddeleni", [](Self& owner) { return owner.OddeleniMN()->GetAktualniPrvek(); }).Public();
    p.Computed("OwnerLHC", &Self::OwnerLHC).Public();
}

KIB_PUBLISH(TMajitelMN, "E_LesOdd")
{
    p.Computed("Majitel", &Self::GetAktualniPrvek);
}

void TLHC::SetLHO(const QString& text)
{
    // The field ends up as "A" or "N" and nothing else. "a" gives "A", while an empty text or a
    // whole word such as "Ano" gives "N".
    FLHO = BezMezer(text).toUpper() == u"A" ? "A" : "N";
}

TOddeleniMN* TLHC::OddeleniMN()
{
    // The flag is set only by the call that finds the reference empty. Later calls return the same
    // set and leave the flag as it is.
    return FOddeleniMN ? FOddeleniMN.Get() : KeepingOnlyOne(Part(FOddeleniMN));
}

TMajitelMN* TLHC::MajitelMN()
{
    return FMajitelMN ? FMajitelMN.Get() : KeepingOnlyOne(Part(FMajitelMN));
}

void TLHC::SetRadekLHEvidenceMN(TRadekLHEvidenceMN* evidence)
{
    // A set that already belongs to the unit is not added again.
    if (!Contains(evidence))
        AddElement(evidence);
    // Leaves the given set as the only evidence set among the children; children of other classes
    // stay. Pointers to an earlier set must not be used after this.
    FreeElementsIf([&](TElement* child) { return child != evidence && Is<TRadekLHEvidenceMN>(child); });
}

// Finds the parent by calling itself until it reaches the unit, then picks from the parent's
// collection. KdyzJe applies on the whole way, so one level without a current element makes the
// result null. For Vzdy and VzdyN the levels above are taken with Vzdy, and VzdyN itself matters
// only at the last level.
TElement* TLHC::Current(const ClassInfo& level, Pick pick)
{
    // Classes are compared by the address of their class information, so each class must have
    // exactly one such object.
    const auto step = std::ranges::find_if(kPath, [&](const PathStep& s) { return &s.level() == &level; });
    // A level can be asked for only if it has a row in the table. The assertion checks this in
    // debug builds alone.
    Q_ASSERT(step != std::end(kPath));
    TElement* parent =
        step->parent ? Current(step->parent(), pick == Pick::KdyzJe ? pick : Pick::Vzdy) : this;
    if (!parent)
        return nullptr;
    TLesniMnozina& collection = *step->collectionOf(*parent);
    if (pick == Pick::KdyzJe)
        return collection.AktualniPrvekKdyzJe();
    return pick == Pick::Vzdy ? collection.AktualniPrvekVzdy() : collection.AktualniPrvekVzdyN();
}

TLesniPlosnyPrvek* TLHC::PorostniSkupinakdyzJeNeboPrvniLesniPrvek()
{
    auto* group = Current<TPorostniSkupina>(Pick::KdyzJe);
    // The fallback takes the stand with Vzdy and uses it without a test, so it relies on that pick
    // giving an element.
    return group ? group : Current<TPorost>(Pick::Vzdy)->PrvniLesniPrvek();
}

TPorost* TLHC::posledniPorost()
{
    // The last stand of the current compartment, not of the whole unit; null when no compartment
    // is current.
    const auto* compartment = Current<TOddeleni>(Pick::KdyzJe);
    return compartment ? compartment->PosledniPorostVOddeleni() : nullptr;
}

TPorostniSkupina* TLHC::PosledniPorostniSkupina1()
{
    // The current group comes first. Only without one is the last group of the current compartment
    // taken.
    if (auto* group = Current<TPorostniSkupina>(Pick::KdyzJe))
        return group;
    const auto* compartment = Current<TOddeleni>(Pick::KdyzJe);
    const auto groups = compartment ? compartment->Groups() : std::vector<TPorostniSkupina*>();
    // back() must not be called on an empty vector. No current compartment and a compartment
    // without groups both end here as null.
    return groups.empty() ? nullptr : groups.back();
}

} // namespace kib
