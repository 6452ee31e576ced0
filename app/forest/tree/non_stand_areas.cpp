/*
 * Publishes the values of parcels and of the three classes of non-stand land under the names that
 * grids and the exchange format use, and works out their numbers, designations and areas. The
 * values themselves lie mostly in the shared base classes. Templates publish them again for each
 * class with its abbreviation put into the name, so one field can be reached under several names.
 * Which of those names is stored is decided by the flag handed to the templates. MarkedCells
 * repeats the published names by hand, so a renamed property has to be changed there too.
 */
#include "app/forest/tree/non_stand_areas.h"

#include "app/codelists/support/number_helpers.h"
#include "app/codelists/tables/lookups.h"
#include "app/forest/stands/code_names.h"
#include "app/forest/tree/publishing.h"
#include "app/forest/tree/stand.h"
#include "kernel/text/string_utils.h"

#include <algorithm>
#include <charconv>

namespace kib {
namespace {

constexpr double kSquareMetresPerHectare = 10000;

/// The exchange format and the grids know the shared values of each class under its own abbreviation. In
/// these patterns '#' stands for that; the second name is the shared property.
using Twins = std::initializer_list<std::pair<const char*, const char*>>;

// "KU_KOD_#" with "BZL" gives "KU_KOD_BZL". Every '#' in the pattern is replaced.
QString Abbreviated(const char* pattern, const char* abbreviation)
{
    return QString(pattern).replace(u'#', abbreviation);
}

template <class T>
void PublishTwins(Publisher<T>& p, const char* abbreviation, bool stored, Twins twins)
{
    for (const auto& [pattern, shared] : twins)
        p.Alias(Abbreviated(pattern, abbreviation), shared).Stored(stored);
}

// The stored flag covers the number and the plain areas. The _XML texts are further forms of the
// same areas and are not stored in either case.
template <class T>
void PublishNumberAndAreas(Publisher<T>& p, const char* abbreviation, bool stored)
{
    p.Property(abbreviation, &T::GetNumber, &T::SetNumber).Stored(stored);
    PublishTwins(p, abbreviation, stored, {{"#_P0", "Plocha0"}, {"#_P", "Plocha"}, {"#_V", "Vymera"}});
    p.Property(Abbreviated("#_P_XML", abbreviation), AreaText, SetAreaText).NotStored().NumberText();
    p.Property(Abbreviated("#_P0_XML", abbreviation), MapAreaText, SetMapAreaText).NotStored().NumberText();
    p.Property(Abbreviated("#_V_XML", abbreviation), OfficialAreaText, SetOfficialAreaText)
        .NotStored()
        .NumberText();
}

template <class T>
void PublishKind(Publisher<T>& p, const char* abbreviation, CodeTable kinds)
{
    // The code is trimmed for the lookup only; the field published as #_DRUH keeps its text as it
    // is.
    const auto name = [kinds](T& area) { return CodeName(area, kinds, TrimControls(area.FVYUZITI)); };
    p.Field(Abbreviated("#_DRUH", abbreviation), &T::FVYUZITI);
    p.Computed(Abbreviated("#_DRUH_nazev", abbreviation), name);
    // The kind is in order when its lookup gives a real name and not one of the markers for a
    // failed lookup.
    p.Computed(Abbreviated("#_DRUHVPoradku", abbreviation),
               [name](T& area) { return !IsLookupMarker(name(area)); });
}

template <class T>
void PublishGridValues(Publisher<T>& p, const char* abbreviation)
{
    const auto area = [](T& land) { return DoubleToStr(land.GetPlocha(), 6, 2); };
    const auto officialArea = [](T& land) { return DoubleToStr(land.FVymera, 6, 2); };
    p.Property(Abbreviated("#_P_st", abbreviation), area, SetAreaText).NotStored().NumberText();
    p.Property(Abbreviated("#_V_st", abbreviation), officialArea, SetOfficialAreaText)
        .NotStored()
        .NumberText();
    p.Command(Abbreviated("#_KVAL_Vypocet", abbreviation), &T::RecomputeArea);
    // POT_VLAST_# and KAT_PAR_KOD_# are two names of one shared value. None of this group is
    // stored, unlike the group that follows.
    PublishTwins(p, abbreviation, false,
                 {{"KU_KOD_#", "KU_KOD"},
                  {"LES_URAD_#", "LES_URAD"},
                  {"KVAL_P_#", "KVAL_P"},
                  {"POT_VLAST_#", "POT_VLAST"},
                  {"KAT_PAR_KOD_#", "POT_VLAST"},
                  {"SKUPPARC_#", "SKUPPARC"}});
    PublishTwins(p, abbreviation, true,
                 {{"INV_CIS_#", "INV_CIS"}, {"CISLO_TEL_#", "CISLO_TEL_Lom"}, {"OCHR_PRIR_#", "OCHR_PRIR"}});
    p.Computed("CeleOznaceni", &T::CeleOznaceni);
    p.Computed("CeleOznaceniKratce", &T::CeleOznaceniKratce);
    p.Computed("Ozn", [](T& land) { return QString::number(land.GetNumber()); });
}

/// What only forest land has.
template <class T>
void PublishSite(Publisher<T>& p, const char* abbreviation)
{
    PublishTwins(p, abbreviation, false,
                 {{"NazevKatastru_#", "NazevKatastru"},
                  {"KU_NAZ_#", "NazevKatastru"},
                  {"LES_URAD_#_nazev", "LES_URAD_Nazev"},
                  {"KVAL_P_#_nazev", "KVAL_P_nazev"}});
    p.Field(Abbreviated("LT_#", abbreviation), &T::FLT);
    // SLT_# in the list below is a second name of SLT_XML, not of the bare field FSLT.
    PublishInterpreted(p, "SLT_XML", &T::SLT_XML, &T::FSLT, &T::FSLT);
    PublishTwins(p, abbreviation, true,
                 {{"#_MNG_REZIM", "MNG_REZIM"},
                  {"PLT_#", "PLT"},
                  {"SLT_#", "SLT_XML"},
                  {"CIL_HS_#", "CIL_HS"},
                  {"MAJ_KODtransf#", "MAJ_KODtransf"},
                  {"LVS_#", "LVS"}});
}

template <class T>
void PublishOwner(Publisher<T>& p, const char* abbreviation)
{
    PublishTwins(p, abbreviation, false,
                 {{"MAJ_KOD_#", "MAJ_KOD"}, {"MAJ_DRUH_#", "MAJ_DRUH"}, {"MAJ_NAZ_#", "MAJ_NAZ"}});
}

// Empty for land that does not lie in a stand, so that its designation is then made of its own
// part alone.
QString StandDesignation(const TLesniPlosnyPrvek& area)
{
    const TPorost* stand = area.OwnerPorost();
    return stand ? stand->CeleOznaceniKratce() : QString();
}

} // namespace

KIB_PUBLISH(TCastParcely, "E_LesOdd")
{
    p.Field("PAR_SKU_KN", &Self::FPAR_SKU_KN);
    p.Field("PAR_CIS", &Self::FPAR_CIS);
    p.Field("PAR_POD", &Self::FPAR_POD);
    p.Field("PAR_DIL", &Self::FPAR_DIL);
    // Names that end in r give hectares as they are held. The same names without the r, computed
    // below, give whole square metres.
    p.Field("CP_P0r", &Self::FCP_P0);
    p.Field("CP_CAST", &Self::FCP_CAST);
    p.Field("PAR_P0r", &Self::FPlocha0);
    p.Field("PAR_Vr", &Self::FVymera);
    p.Field("DRUH_POZ", &Self::FDRUH_POZ);

    const auto squareMetres = [](double Self::*hectares) {
        // Rounding is needed because the product of a decimal fraction may miss the whole number
        // slightly: 0.0567 ha has to give 567 and not 566.
        return [=](Self& part) { return RoundToInt(part.*hectares * kSquareMetresPerHectare); };
    };
    p.Computed("CP_P0", squareMetres(&Self::FCP_P0));
    p.Computed("PAR_P0", squareMetres(&Self::FPlocha0));
    p.Computed("PAR_V", squareMetres(&Self::FVymera));
}

KIB_PUBLISH(TCastParcelyMN, "E_LesOdd")
{
    p.Computed("CastParcely", &Self::AktualniPrvekVzdyN);
}

KIB_PUBLISH(TLesniPlosnyNeporostniPrvek, "E_LesOdd")
{
    p.Field("VYUZITI", &Self::FVYUZITI);
    p.Computed("MAJ_KOD", &Self::MAJ_KOD);
    p.Computed("MAJ_DRUH", &Self::MAJ_DRUH);
    // The owner's name depends on both the code and the kind of owner, so both are passed.
    p.Computed("MAJ_NAZ", [](Self& land) { return OwnerName(land, land.MAJ_KOD(), land.MAJ_DRUH()); });
    p.Field("INV_CIS", &Self::FINV_CIS);
    p.Computed("CastParcelyMN", &Self::CastParcelyMN).Public();
    p.Computed("CastParcely", &Self::CastParcely).Public();
}

KIB_PUBLISH(TBezlesi, "E_LesOdd")
{
    PublishNumberAndAreas(p, "BZL", true);
    p.Field("BZL_VYUZ", &Self::FBZL_VYUZ);
    p.Computed("BZL_VYUZ1", &Self::FBZL_VYUZ);
    PublishKind(p, "BZL", CodeTable::TB_Cis_Bezl);
    PublishGridValues(p, "BZL");
    PublishSite(p, "BZL");
}

KIB_PUBLISH(TJinyPozemek, "E_LesOdd")
{
    PublishNumberAndAreas(p, "JP", true);
    p.Field("JP_PUPFL", &Self::FJP_PUPFL);
    p.Field("JP_VYUZ", &Self::FJP_VYUZ);
    PublishKind(p, "JP", CodeTable::TB_Cis_Jine);
    PublishOwner(p, "JP");
    p.Field("DRUH_POZ", &Self::FDRUH_POZ);
    p.Alias("DRUH_POZ_JP", "DRUH_POZ");
    PublishCodeName(p, "DRUH_POZ_JP_nazev", CodeTable::TB_Druh_poz, "DRUH_POZ");
    PublishGridValues(p, "JP");
    PublishSite(p, "JP");
    p.Computed("KategorieMN", &Self::Kategorie1MN).Public();
    p.Computed("ZvlStMN", &Self::ZvlStMN).Public();
    p.Computed("Org_UrovenMN", &Self::Org_UrovenMN).Public();
}

KIB_PUBLISH(TOstatni, "E_LesOdd")
{
    // The grids say OST, the exchange format OP.
    PublishNumberAndAreas(p, "OST", false);
    p.Field("OST_VYUZ", &Self::FOST_VYUZ).NotStored();
    // These names lead to the same fields as the OST ones above. Only this set is stored, so the
    // number and the areas are not written twice.
    PublishNumberAndAreas(p, "OP", true);
    p.Field("OP_VYUZ", &Self::FOST_VYUZ);
    PublishKind(p, "OP", CodeTable::TB_Cis_Ost);
    // PublishSite is not called for this class, so it has no LT, SLT or LVS names.
    PublishOwner(p, "OST");
    p.Field("DRUH_POZ", &Self::FDRUH_POZ);
    p.Alias("DRUH_POZ_OST", "DRUH_POZ");
    PublishGridValues(p, "OST");
}

KIB_PUBLISH(TBezlesiMN, "E_LesOdd")
{
    p.Computed("Bezlesi", &Self::GetAktualniPrvek);
}

KIB_PUBLISH(TJinyPozemekMN, "E_LesOdd")
{
    p.Computed("JinyPozemek", &Self::GetAktualniPrvek);
}

KIB_PUBLISH(TOstatniMN, "E_LesOdd")
{
    p.Computed("Ostatni", &Self::GetAktualniPrvek);
}

void TLesniPlosnyNeporostniPrvek::SetNumber(int number)
{
    number_ = number;
    // The name mostly holds the number already: its digits are given without a text of their own.
    char digits[12];
    const char* const end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    char16_t text[12];
    // The view points into the local array and is valid only during this call.
    NameAfter(QStringView(text, std::copy(std::cbegin(digits), end, text) - text));
}

// With number 3 and no stand, a TBezlesi gives " Bezlesí: 3". The short form leaves out the label
// and gives "3".
QString TLesniPlosnyNeporostniPrvek::CeleOznaceni() const
{
    return StandDesignation(*this) + Label() + QString::number(number_);
}

QString TLesniPlosnyNeporostniPrvek::CeleOznaceniKratce() const
{
    return StandDesignation(*this) + QString::number(number_);
}

void TLesniPlosnyNeporostniPrvek::RecomputeArea(int quality)
{
    FKVAL_P = quality;
    // The area is read before FPlocha is replaced, so FStaraPlocha holds the one from before this
    // call. Another call overwrites it.
    FStaraPlocha = GetPlocha();
    // Qualities 0 and 1 take the official area, any other the map's.
    FPlocha = ZaokrouhliNaRad(-2, quality == 0 || quality == 1 ? FVymera : FPlocha0);
}

// The list is the same for every object of the class, so it is built at the first call and shared
// afterwards. The caller gets a reference to it.
const CellNames& TBezlesi::MarkedCells() const
{
    static const CellNames cells =
        CellNames{"BZL",         "MAJ_KOD_BZL", "MAJ_DRUH_BZL", "KU_KOD_BZL", "LES_URAD_BZL",  "BZL_P_st",
                  "BZL_V_st",    "KVAL_P_BZL",  "BZL_VYUZ",     "BZL_DRUH",   "POT_VLAST_BZL", "SKUPPARC_BZL",
                  "INV_CIS_BZL", "LT_BZL",      "SLT_BZL",      "PLT_BZL",    "CIL_HS_BZL",    "LVS_BZL"} +
        ProtectionCells();
    return cells;
}

const CellNames& TJinyPozemek::MarkedCells() const
{
    static const CellNames cells =
        CellNames{"JP",           "MAJ_KOD_JP",  "MAJ_DRUH_JP", "KU_KOD_JP",  "LES_URAD_JP",
                  "JP_P_st",      "JP_V_st",     "KVAL_P_JP",   "JP_VYUZ",    "JP_DRUH",
                  "POT_VLAST_JP", "SKUPPARC_JP", "DRUH_POZ_JP", "INV_CIS_JP", "LVS_JP",
                  "LT_JP",        "SLT_JP",      "PLT_JP",      "CIL_HS_JP"} +
        ProtectionCells();
    return cells;
}

// The kind of land is listed as OP_DRUH, because PublishKind is given "OP" for this class while
// the other cells use OST.
const CellNames& TOstatni::MarkedCells() const
{
    static const CellNames cells =
        CellNames{"OST",          "MAJ_KOD_OST",  "MAJ_DRUH_OST", "KU_KOD_OST", "LES_URAD_OST",
                  "OST_P_st",     "OST_V_st",     "KVAL_P_OST",   "OST_VYUZ",   "POT_VLAST_OST",
                  "SKUPPARC_OST", "DRUH_POZ_OST", "OP_DRUH",      "INV_CIS_OST"} +
        ProtectionCells();
    return cells;
}

} // namespace kib
