/*
 * Implements what the areas of the forest tree share: size, cadastral and office codes, owners,
 * forest type and the values that follow from these. The publishing block ties them to names, and
 * several names may reach one field in different forms. Most getters ending in _XML fill a gap
 * from the stand and then from the compartment, while PLT_XML turns to the code tables. Lookups
 * need the code tables, and several return a marker text instead of a code when these are absent.
 * The functions at the end turn the three kinds of area into exchange text and back.
 */
#include "app/forest/tree/area_element.h"

#include "app/codelists/mensuration/minimum_shares.h"
#include "app/codelists/mensuration/table_lookups.h"
#include "app/codelists/settings/decree_settings.h"
#include "app/codelists/support/designations.h"
#include "app/codelists/support/number_helpers.h"
#include "app/codelists/tables/code_tables.h"
#include "app/codelists/tables/lookups.h"
#include "app/forest/tree/compartment.h"
#include "app/forest/tree/publishing.h"

namespace kib {
namespace {

/// The first digits of a nine-digit cadastral code are the forest office.
constexpr int kOfficeDivisor = 100000;

/// The element's own value, else the one that prevails in its stand, else in its compartment.
template <class V>
V WithFallbacks(const TLesniPlosnyPrvek& area, V own, V (TPorost::*inStand)() const,
                V (TOddeleni::*inCompartment)() const)
{
    // A default value, such as 0 or an empty string, counts as not filled in, so a real zero
    // cannot be told from a gap. If the stand and the compartment have nothing either, the default
    // is returned.
    if (own != V())
        return own;
    const TPorost* stand = area.OwnerPorost();
    if (const V prevailing = stand ? (stand->*inStand)() : V(); prevailing != V())
        return prevailing;
    const TOddeleni* compartment = area.OwnerOddeleni();
    return compartment ? (compartment->*inCompartment)() : V();
}

} // namespace

KIB_PUBLISH(TLesniPlosnyPrvek, "E_LesOdd")
{
    p.Field("PouzivatPlochuJakoVymeru", &Self::FPouzivatPlochuJakoVymeru);
    p.Field("PlochaDleP0110", &Self::FPlochaDleP0110);
    p.Field("VymeraDleP0110", &Self::FVymeraDleP0110);
    p.Field("Plocha0", &Self::FPlocha0);
    p.Field("StaraPlocha", &Self::FStaraPlocha);
    p.Field("Vymera", &Self::FVymera);
    // Reads through GetPlocha, which may give the official area, while writing goes to FPlocha.
    PublishInterpreted(p, "Plocha", &Self::GetPlocha, &Self::FPlocha, &Self::FPlocha);
    p.Field("KVAL_P", &Self::FKVAL_P);
    // POT_VLAST and KAT_PAR_KOD reach the same field; the first is not stored, so the value is not
    // saved twice.
    p.Field("POT_VLAST", &Self::FPOT_VLAST).NotStored();
    p.Field("KAT_PAR_KOD", &Self::FPOT_VLAST);
    p.Field("SKUPPARC", &Self::FSKUPPARC);

    p.Property("LES_URAD", &Self::GetLES_URAD, &Self::SetLES_URAD).NotStored();
    // The stored name carries the code in the form in which it is held, whereas LES_URAD above
    // drops the offset.
    p.Field("LLES_URAD", &Self::FLES_URAD);
    // 612345678 gives 6123. The result goes straight into the field, past the conversions of
    // SetLES_URAD.
    p.Command("LES_URAD_Z_KU_KOD",
              [](Self& area, int territory) { area.FLES_URAD = territory / kOfficeDivisor; });
    // Does nothing unless the code tables are of the type that can do this lookup.
    p.Command("NactiORPzKU6", [](Self& area, int territory) {
        if (const auto* tables = As<tciselnik>(area.Ciselnik()))
            area.SetLES_URAD(tables->VypORP(territory));
    });
    p.Field("KU_KOD", &Self::FKU_KOD1);
    p.Property(
         "KU_KOD_xml", [](Self& area) { return NumberUnlessZero(area.FKU_KOD1); }, &Self::SetKU_KOD_xml)
        .NotStored();
    p.Alias("KATUZE_KOD", "KU_KOD_xml");
    p.Property("ORP", &Self::GetLES_URAD, &Self::SetORP).NotStored();
    p.Computed("KRAJ", &Self::KRAJ);
    p.Computed("KRAJ_nazev", &Self::KRAJ_nazev);
    p.Field("MAJ_KODtransf", &Self::FMAJ_KODtransf);
    p.Field("MAJ_DRUHtransf", &Self::FMAJ_DRUHtransf);
    p.Computed("NazevKatastru", &Self::NazevKatastru);
    const auto orpName = [](Self& area) { return CodeName(area, CodeTable::TB_ORP, area.OrpCode()); };
    p.Computed("LES_URAD_Nazev", orpName);
    p.Computed("LES_URAD_NazevBezCisla",
               [orpName](Self& area) { return CastZaPoslednim(orpName(area), u'-'); });
    p.Alias("KU_NAZ", "NazevKatastru");
    PublishCodeName(p, "KVAL_P_nazev", CodeTable::TB_Kval_P, "KVAL_P");
    p.Field("Zona1", &Self::FZona);

    const auto ownersOrZero = [](Self& area) { return BezMezerNeboNula(area.GetOwnerNumbers(u'$')); };
    const auto setOwners = [](QChar separator) {
        // The separator is captured by value, because the returned setter is called long after
        // this function has ended.
        return [separator](Self& area, const QString& list) { area.SetOwnerNumbers(list, separator); };
    };
    // "0" is how the exchange format and the tables of stand groups say that there are no owner numbers.
    p.Property("CISLO_TEL_XML", ownersOrZero, [](Self& area, const QString& list) {
         // With "0" turned into an empty list, an area without owners does not get an owners part
         // just by being read in.
         area.SetOwnerNumbers(list.trimmed() == u"0" ? QString() : list, u'$');
     }).NotStored();
    p.Property(
         "CISLO_TEL_Lom", [](Self& area) { return area.GetOwnerNumbers(u'/'); }, setOwners(u'/'))
        .NotStored();
    p.Command("PridejCislo_TEL",
              [](Self& area, const QString& number) { area.Nasobny_VlastnikMN()->PridejCislo_TEL(number); });

    // Writing passes through SetLT, so the forest type is normalised however it comes in.
    PublishInterpreted(p, "LT", &Self::FLT, &Self::SetLT, &Self::FLT);
    p.Property("LT_XML", &Self::LT_XML, &Self::SetLT).NotStored();
    PublishCodeName(p, "LT_nazev", CodeTable::TB_LT, "LT");
    PublishInterpreted(p, "SLT", &Self::GetSLT, &Self::FSLT, &Self::FSLT);
    PublishCodeName(p, "SLT_nazev", CodeTable::TB_SLT, "SLT");
    p.Field("PLT", &Self::FPLT);
    p.Property("PLT_XML", &Self::PLT_XML, &Self::FPLT).NotStored();
    PublishCodeName(p, "PLT_nazev", CodeTable::TB_PLT, "PLT");
    p.Field("CIL_HS", &Self::FCIL_HS);
    // Read as text of at least two digits and written back as a number, so "05" is held as 5.
    p.Property("CHS", &Self::getCHS, [](Self& area, const QString& text) {
         area.FCIL_HS = TextNaInt(text);
     }).NotStored();

    PublishProtection(p);
    PublishProtectionNames(p);

    p.Field("LVS", &Self::FLVS);
    p.Property("LVS_XML", &Self::LVS_XML, &Self::FLVS).NotStored();
    PublishCodeName(p, "LVS_Nazev", CodeTable::TB_LVS, "LVS");
    p.Computed("ChybaVOchrPrir", &Self::ChybaVOchrPrir);

    p.Computed("Nasobny_VlastnikMN", &Self::Nasobny_VlastnikMN).Public();
    p.Computed("OwnerPorost", &Self::OwnerPorost).Public();
    p.Method("getCHS", &Self::getCHS);
    p.Method("GetPLTdleLT_z_tabulky", &Self::GetPLTdleLT_z_tabulky);
    p.Method("GetPLTdleLT_z_tabulkyAbyVyhovelVimbe", &Self::GetPLTdleLT_z_tabulkyAbyVyhovelVimbe);
    p.Method("GetPLTdleLT_z_tabulkyAbyVyhovelVimbe_xml", &Self::GetPLTdleLT_z_tabulkyAbyVyhovelVimbe_xml);
    p.Method("GetCIL_HSdleLT_z_tabulky", &Self::GetCIL_HSdleLT_z_tabulky);
}

TPorost* TLesniPlosnyPrvek::OwnerPorost() const
{
    return OwnerTypu<TPorost>();
}

TOddeleni* TLesniPlosnyPrvek::OwnerOddeleni() const
{
    return OwnerTypu<TOddeleni>();
}

double TLesniPlosnyPrvek::GetPlocha() const
{
    // The flag decides which area counts as the element's; either one is rounded to hundredths of
    // a hectare.
    return ZaokrouhliNaRad(-2, FPouzivatPlochuJakoVymeru ? FVymera : FPlocha);
}

int TLesniPlosnyPrvek::GetLES_URAD() const
{
    // The field may hold the code with or without kOrpOffset. Callers get it without, whichever
    // form was stored.
    return FLES_URAD >= kOrpOffset ? FLES_URAD - kOrpOffset : FLES_URAD;
}

void TLesniPlosnyPrvek::SetLES_URAD(int code)
{
    const QString form = AsciiUpper(BezMezer(PhsSwitches.Katastr6mist9Mist));
    const bool keepsItsForm = form == u"DLEDAT";
    // The setting chooses the form that is held. KU6MIST adds the offset, KU9MIST stores the code
    // as given, and DLEDAT keeps the form that the field already has. A code that already includes
    // the offset is stored so under any setting. With another setting, a code below the offset
    // leaves the field unchanged.
    if (code >= kOrpOffset || form == u"KU6MIST" || (keepsItsForm && FLES_URAD >= kOrpOffset))
        SetORP(code);
    else if (keepsItsForm || form == u"KU9MIST")
        FLES_URAD = code;
}

void TLesniPlosnyPrvek::SetORP(int code)
{
    // A code that has the offset is not given it twice, so repeated calls do no harm.
    FLES_URAD = code < kOrpOffset ? code + kOrpOffset : code;
}

QString TLesniPlosnyPrvek::OrpCode() const
{
    // The table of offices is searched by the code with the offset, so it is put back here
    // whatever form the field has.
    return QString::number(GetLES_URAD() + kOrpOffset);
}

QString TLesniPlosnyPrvek::KRAJ()
{
    // Maps region codes from the table to the ones used here, such as CZ061 to CZ063. Codes that
    // are not listed pass through unchanged.
    static const QHash<QString, QString> kRenumbered = {
        {"CZ011", "CZ010"}, {"CZ021", "CZ020"}, {"CZ081", "CZ080"}, {"CZ061", "CZ063"}, {"CZ062", "CZ064"}};
    try {
        const QString region =
            HodnotaZCiselniku(CodeTableOf(*this, CodeTable::TB_ORP), "Kod", OrpCode(), "KN");
        return kRenumbered.value(region, region);
    } catch (const Error&) {
        // A failed lookup yields this marker instead of an exception, so callers must be ready for
        // text that is not a region code.
        return "*++";
    }
}

QString TLesniPlosnyPrvek::KRAJ_nazev()
{
    static const QHash<QString, QString> kNames = {
        {"CZ020", "Sředočeský"},      {"CZ031", "Jihočeský"},  {"CZ032", "Plzeňský"},
        {"CZ041", "Karlovarský"},     {"CZ042", "Ústecký"},    {"CZ051", "Liberecký"},
        {"CZ052", "Královéhradecký"}, {"CZ053", "Pardubický"}, {"CZ063", "Vysočina"},
        {"CZ064", "Jihomoravský"},    {"CZ071", "Olomoucký"},  {"CZ072", "Zlínský"},
        {"CZ080", "Moravskoslezský"}};
    // A region that is not in the list, such as CZ010, gives an empty name, and so does the marker
    // of a failed lookup.
    return kNames.value(KRAJ());
}

void TLesniPlosnyPrvek::SetKU_KOD_xml(const QString& code)
{
    TOwnerEntity* codeBooks = ciselZarnoOwnEnt();
    if (auto* territories =
            codeBooks ? As<TLesniMnozina>(codeBooks->GetPropertyElementByName("KatastryMN")) : nullptr) {
        // The new element has to be made first, as the name "Kod" is then set on the current one.
        // Without code books this step is skipped and the area still gets its code.
        territories->SetNovyPrvek(code);
        if (TElement* territory = territories->GetAktualniPrvek())
            territory->SetPropertyStringByName("Kod", code);
    }
    FKU_KOD1 = TextNaInt(code);
}

QString TLesniPlosnyPrvek::NazevKatastru()
{
    return Ciselnik() ? CodeName(*this, CodeTable::TB_KU6a, FKU_KOD1) : "xx";
}

QString TLesniPlosnyPrvek::MAJ_KOD() const
{
    const TPorost* stand = OwnerPorost();
    return stand ? stand->FMAJ_KOD : "0";
}

int TLesniPlosnyPrvek::MAJ_DRUH() const
{
    const TPorost* stand = OwnerPorost();
    return stand ? stand->FMAJ_DRUH : 0;
}

QString TLesniPlosnyPrvek::GetOwnerNumbers(QChar separator) const
{
    // Reading looks for an existing part, so asking for the owners does not add one to the area.
    auto* owners = ExistingPart<TNasobny_VlastnikMN>();
    return owners ? owners->GetJoined(separator) : QString();
}

void TLesniPlosnyPrvek::SetOwnerNumbers(const QString& list, QChar separator)
{
    // An empty list is passed on if there is an owners part to be cleared; otherwise there is
    // nothing to do.
    if (!list.isEmpty() || ExistingPart<TNasobny_VlastnikMN>())
        Nasobny_VlastnikMN()->SetJoined(list, separator);
}

void TLesniPlosnyPrvek::SetLT(const QString& forestType)
{
    FLT = UpravLT(forestType);
}

QString TLesniPlosnyPrvek::LT_XML() const
{
    // A forest type made up of blanks is turned into an empty string, since WithFallbacks would
    // otherwise take it for a value.
    return WithFallbacks(*this, IsBlank(FLT) ? QString() : FLT, &TPorost::Prevladajici_LT,
                         &TOddeleni::Prevladajici_LT);
}

QString TLesniPlosnyPrvek::GetSLT() const
{
    // An own set of fewer than two characters, blanks not counted, is treated as missing and the
    // forest type supplies it: "5K1" gives "5K".
    return BezMezer(FSLT).size() >= 2 ? FSLT : FLT.left(2);
}

QString TLesniPlosnyPrvek::SLT_XML() const
{
    return WithFallbacks(*this, GetSLT(), &TPorost::Prevladajici_SLT, &TOddeleni::Prevladajici_SLT);
}

int TLesniPlosnyPrvek::LVS_XML() const
{
    // A vegetation zone of 0 counts as missing here.
    return WithFallbacks(*this, FLVS, &TPorost::Prevladajici_LVS, &TOddeleni::Prevladajici_LVS);
}

QString TLesniPlosnyPrvek::PLT_XML()
{
    // Three asterisks are exported as "0" and suppress the table lookup, unlike a blank or zero
    // value, which sets it off.
    if (FPLT == u"***")
        return "0";
    return BezMezerANuly(FPLT).isEmpty() ? GetPLTdleLT_z_tabulkyAbyVyhovelVimbe_xml() : FPLT;
}

QString TLesniPlosnyPrvek::getCHS() const
{
    return DoplnZleva(QString::number(FCIL_HS), 2, u'0');
}

QString TLesniPlosnyPrvek::GetPLTdleLT_z_tabulky()
{
    TPorost* stand = OwnerPorost();
    // The text returned here is a message, not a code; ListedPltOf does the same.
    if (!Ciselnik())
        return "není čísel";
    return PLTdleLTaPLO(FLT, stand ? stand->GetLES_OBL() : QString(), stand ? stand->FLES_PODOBL : QString(),
                        CodeTableOf(*this, CodeTable::TB_PLT_LT));
}

QString TLesniPlosnyPrvek::ListedPltOf(const QString& forestType)
{
    TPorost* stand = OwnerPorost();
    if (!Ciselnik())
        return "není čísel";
    QString code =
        PLTdleLTsNahradou(forestType, stand ? stand->GetLES_OBL() : QString(),
                          stand ? stand->FLES_PODOBL : QString(), CodeTableOf(*this, CodeTable::TB_PLT_LT));
    // A code that the table does not know is made general by a dash in the third place: "21c"
    // becomes "21-". A shorter code gets the dash at its end.
    if (!IsLookupMarker(CodeName(*this, CodeTable::TB_PLT, code)))
        return code;
    return code.size() < 3 ? code + u'-' : code.replace(2, 1, u'-');
}

int TLesniPlosnyPrvek::GetCIL_HSdleLT_z_tabulky() const
{
    return CilHSdleLT(FLT, FLVS);
}

QString TLesniPlosnyPrvek::PorostZeSLT() const
{
    // A stand's letter, then the sets that belong to it.
    static constexpr std::pair<const char*, QStringView> kStands[] = {
        {"A", u"5J 5Y 6J 6Y 6Z 0Z 7Y 7Z"},
        {"B", u"8R"},
        {"C", u"0R 9R"},
        {"D", u"5L 6L"},
        {"E", u"8Z 8Y 8M 8N 8K 8S"},
        {"F", u"6M 6N 6K 6I"},
        {"G", u"5M 5N 5K 5S 5V"},
        {"H", u"6S 6H"},
        {"J", u"5U 6A 6B 6D 6F"},
        {"K", u"6V 6O 6P 6Q 6G"},
        {"L", u"7K 7M 7N"},
        {"M", u"7F 7S 7B"},
        {"N", u"7O 7P 7Q 7V 8O 8P 8Q 8V"},
        {"O", u"6R 7G 7T 7R 8G 8T"},
    };
    const QString set = GetSLT().left(2);
    for (const auto& [letter, sets] : kStands) {
        // Splitting makes the comparison one of whole sets, so a single character or an empty set
        // matches nothing and ends in "*". No set stands under two letters, so the order of the
        // list does not affect the result.
        if (sets.split(u' ').contains(set))
            return letter;
    }
    return "*";
}

QString TLesniPlosnyPrvek::DAN_Vypoctena() const
{
    TPorost* stand = OwnerPorost();
    if (!stand)
        return "N";
    const QString zone = stand->GetPAS_OHR();
    const QString categories = BezMezer(stand->Kategorie1MN()->KategorieVcetnePrekryvu());
    // Zone A or B is enough for "A", and so is a category other than 10. Category 10 by itself
    // counts like none, but together with another one it gives "A".
    return zone == u"A" || zone == u"B" || !(categories.isEmpty() || categories == u"10") ? "A" : "N";
}

QString ExchangeArea(double hectares, int decimals)
{
    // Less than half a square metre is exported as an empty text rather than as a zero.
    return hectares < 0.00005 ? QString() : ExchangeNumber(RoundToDecimals(hectares, 2), decimals);
}

QString AreaText(const TLesniPlosnyPrvek& area)
{
    // Follows the same flag as GetPlocha, so the exported area is the one that the program works
    // with.
    return ExchangeArea(area.FPouzivatPlochuJakoVymeru ? area.FVymera : area.FPlocha, 2);
}

QString MapAreaText(const TLesniPlosnyPrvek& area)
{
    return ExchangeArea(area.FPlocha0, 4);
}

QString OfficialAreaText(const TLesniPlosnyPrvek& area)
{
    return ExchangeArea(area.FVymera, 4);
}

void SetAreaText(TLesniPlosnyPrvek& area, const QString& text)
{
    area.FPlocha = TextNaReal(text);
}

void SetMapAreaText(TLesniPlosnyPrvek& area, const QString& text)
{
    area.FPlocha0 = TextNaReal(text);
}

void SetOfficialAreaText(TLesniPlosnyPrvek& area, const QString& text)
{
    area.FVymera = TextNaReal(text);
}

} // namespace kib
