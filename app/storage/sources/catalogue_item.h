#pragma once

#include "app/forest/base/forest_set.h"
#include "app/forest/tree/level.h"
#include "platform/core/color.h"

namespace kib {

class TRectEntity;

/// One of several raster folders of a forest unit, with the colour and the layer that it is shown in.
class TAdresarRastru : public TObecnyLesniPrvek {
    KIB_CLASS(TAdresarRastru, TObecnyLesniPrvek)

public:
    /// A colour given without its leading "$" gets one, and keeps it.
    QString BarvaRastru();

    QString FadresarRastru;
    QString FBarvaRastru;
    QString FVrstvaRastru;
};

class TAdresarRastruMN : public TypedSet<TAdresarRastru> {
    KIB_CLASS(TAdresarRastruMN, TLesniMnozina)

public:
    TAdresarRastruMN() : TypedSet("AdrRastr") {}
};

class TpolozkaSeznamuCelku;

/// The extent of a forest unit's map in one map folder, so that units drawn side by side can be found.
class TObdelniky : public TObecnyLesniPrvek {
    KIB_CLASS(TObdelniky, TObecnyLesniPrvek)

public:
    /// The first rectangle child, made when there is none.
    TRectEntity* RecEnti();
    TpolozkaSeznamuCelku* OwnerpolozkaSeznamuCelku();
    /// False when either is missing or has received no point; touching edges overlap.
    bool PrekryvaSe(TObdelniky* other);

    QString FAdresarMapy1;
};

class TObdelnikyMN : public TypedSet<TObdelniky> {
    KIB_CLASS(TObdelnikyMN, TLesniMnozina)

public:
    TObdelnikyMN() : TypedSet("OBDEL") {}

    /// Whether the map folder of a rectangle lies in the path, blind to case.
    bool AdresarJeVObdelnikach(const QString& path) const;
};

/// How closely two catalogue entries agree; lower is closer.
enum class TPodobnostPolozkyCelku {
    Shodna,
    LisiSeAdresar,
    LisiSeLHC_KOD_ID,
    ShodnyAdresarATypANeniOracle,
    lisiSeLHP_OD_DO,
    ShodnyLHC_KODATypaLHP_OD_DO,
    ShodnyLHC_NAZATypaLHP_OD_DO,
    LisiSeTypShodnyLHC_KOD_LHC_NAZ_LHP_OD_DO,
    LisiSeAdresarLHP_OD_DO,
    ShodnyLHC_KODATyp,
    ShodnyLHC_NAZATyp,
    LisiSeTypShodnyLHC_KOD_LHC_NAZ,
    ShodnyLHC_KOD,
    ShodnyLHC_NAZ,
    LisiSeUplne,
};
KIB_ENUM(TPodobnostPolozkyCelku, "Shodna", "LisiSeAdresar", "LisiSeLHC_KOD_ID",
         "ShodnyAdresarATypANeniOracle", "lisiSeLHP_OD_DO", "ShodnyLHC_KODATypaLHP_OD_DO",
         "ShodnyLHC_NAZATypaLHP_OD_DO", "LisiSeTypShodnyLHC_KOD_LHC_NAZ_LHP_OD_DO", "LisiSeAdresarLHP_OD_DO",
         "ShodnyLHC_KODATyp", "ShodnyLHC_NAZATyp", "LisiSeTypShodnyLHC_KOD_LHC_NAZ", "ShodnyLHC_KOD",
         "ShodnyLHC_NAZ", "LisiSeUplne")

/// A forest unit that this computer knows of: where its plan, map and rasters lie, how it is shown and
/// printed. The entry lives in an auxiliary folder of its own ("417_1.pom"), as identifi.ini with the map
/// rectangles in Obdelni.Zrn beside it; the opened unit keeps its caches there as well.
class TpolozkaSeznamuCelku : public TObecnyLesniPrvek {
    KIB_CLASS(TpolozkaSeznamuCelku, TObecnyLesniPrvek)

public:
    /// Reads identifi.ini and Obdelni.Zrn of the auxiliary folder. A missing file reads as the defaults.
    void NactizAdresarePomDat();
    /// Writes them; a failure is shown with the steps that were reached.
    void UlozDoPomDat();
    /// Makes a new auxiliary folder "code_n.pom" under the catalogue's folder, n the first free counter.
    void ZalozAdresarPomDat();
    /// Makes the folder first when the entry has none.
    void UlozDoPomDatVcetneAdresare();

    /// The field, else the child of that name; may be null.
    TObdelnikyMN* ObdelnikyMN() const;
    void SetObdelnikyMN(TObdelnikyMN* rectangles);
    /// The field, else the child of that name, else a new empty list.
    TAdresarRastruMN* AdresarRastruMN();

    /// The printing colour as a word: "zelená", "žlutá", "šedá", "bílá"; "neznam" for any other.
    QString ColorStr() const;
    void SetColorStr(const QString& word);
    int LHC_KOD_nebo_P0110_KOD() const { return FLHC_KOD_P0110_SC != 0 ? FLHC_KOD_P0110_SC : FLHC_KOD_Sc; }

    int FLHC_KOD_Sc = 0;
    QString FLHC_NAZ_Sc;
    QString FTypDatLHP_St_SC;
    QString FTypMapyLHP_St_SC;
    QString FadresarObecnychDat_Sc;
    QString FAdresarMapy_SC;
    QString FAdresarRastru_SC;
    QString FAdresarVrstevnic_SC;
    QString FAdresarPomDat_SC;
    QString FAdresarSpolecnychPomDat_SC;
    QString FLHP_OD_Sc;
    QString FLHP_DO_Sc;
    int FLHC_KOD_ID_Sc = 0;
    bool FZobrazovatRastry_SC = false;
    bool FZobrazovatRastryNahore_SC = false;
    bool FZobrazovatVrstevnice_SC = false;
    bool FNacitatMapuCelLHC_SC = false;
    bool FNacitatVrstevnice_SC = false;
    bool FSouvisleZobrazeni_SC = false;
    int FVirtualScale_SC = 0;
    bool FViditelny = false;
    TAnoNeRozhodniSeSam FVychDo40_SC = TAnoNeRozhodniSeSam::Ano;
    TAnoNeRozhodniSeSam FRamcSmern_SC = TAnoNeRozhodniSeSam::Ano;
    TAnoNeRozhodniSeSam FAdresaNeniSoucastiJmena_SC = TAnoNeRozhodniSeSam::Ano;
    TColor FColor_SC = 0;
    bool FOsnovy_SC = false;
    int FLHC_KOD_P0110_SC = 0;
    QString FOdkornene_SC1;
    bool FLHEvidence_SC = false;
    bool FNasobneRastry_SC = false;

private:
    void ReadIdentification();
    void WriteIdentification(QString& report);

    Ref<TObdelnikyMN> FObdelnikyMN;
    Ref<TAdresarRastruMN> FAdresarRastruMN;
};

/// The name of the identification file of an auxiliary folder, and of the map rectangles beside it.
inline const QString kIdentificationFile = QStringLiteral("identifi.ini");
inline const QString kRectanglesFile = QStringLiteral("Obdelni.Zrn");

/// "tisknout", "netisknout", "podle dat"; any other word reads as "podle dat".
QString PrintModeWord(TAnoNeRozhodniSeSam mode);
TAnoNeRozhodniSeSam PrintModeOfWord(const QString& word);

} // namespace kib
