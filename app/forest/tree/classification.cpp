#include "app/forest/tree/classification.h"

#include "app/codelists/tables/lookups.h"
#include "app/forest/tree/publishing.h"
#include "app/forest/tree/stand.h"
#include "app/forest/tree/unit.h"

namespace kib {
namespace {

const QString kClearAll = QStringLiteral("VymazVse");

/// Makes the collection one element for each piece of the list.
void Rebuild(TLesniMnozina& set, const QString& property, const QString& list, QChar separator)
{
    set.SmazEntityTridy(*set.FClass);
    set.SetStringNasobnychPrvku(list, separator);
    set.SetStringNasobnychHodnot(property, list, separator);
}

template <class Row>
QString RowDesignation(const Row& row, const QString& labelAndValue)
{
    const TPorost* stand = row.OwnerPorost();
    return stand ? stand->CeleOznaceniKratce() + labelAndValue : labelAndValue;
}

template <class Set>
void PublishJoined(Publisher<Set>& p, const char* name, QChar separator)
{
    const auto get = [=](Set& set) { return set.GetJoined(separator); };
    const auto put = [=](Set& set, const QString& list) { set.SetJoined(list, separator); };
    p.Property(name, get, put).Public();
}

void NameAfterNumber(TObecnyLesniPrvek& element, int number)
{
    if (const TLesniMnozina* set = element.OwnerLesniMnozina())
        element.SetName(set->FullName(QString::number(number)));
}

} // namespace

KIB_PUBLISH(TKategorie1, "E_LesOdd")
{
    p.Field("KATEGORIE", &Self::FKATEGORIE);
    p.Computed("KAT_SPEC", [](Self& row) { return row.OwnerPorost() ? row.OwnerPorost()->FKAT_SPEC : 0; });
    p.Computed("CeleOznaceni", [](Self& row) { return RowDesignation(row, " Ktg: " + row.FKATEGORIE); });
    p.Computed("OwnerPorost", &Self::OwnerPorost).Public();
}

KIB_PUBLISH(TKategorie1MN, "E_LesOdd")
{
    p.Computed("Kategorie1", &Self::GetAktualniPrvek);
    p.Computed("KategorieVcetnePrekryvu", &Self::KategorieVcetnePrekryvu);
    p.Computed("KategorieVcetnePrekryvuSMezerama",
               [](Self& set) { return set.ZaSebouStr("KATEGORIE", " "); });
    p.Command("NovaKategorieVcetnePrekryvu", &Self::SetNovaKategorieVcetnePrekryvu);
    p.Command("NovaKategorieVcetnePrekryvuSCarkama",
              [](Self& set, const QString& list) { Rebuild(set, "KATEGORIE", list, u','); });
    p.Computed("KATEGORIEint", &Self::KATEGORIEint);
    p.Method("ObsahujeKategorii", &Self::ObsahujeKategorii, {"k"});
}

KIB_PUBLISH(TZvlSt, "E_LesOdd")
{
    p.Property("ZVL_STATUT", &Self::FZVL_STATUT, &Self::SetZVL_STATUT);
    p.Field("Z_Porostu", &Self::FZ_porostu);
    PublishCodeName(p, "ZVL_STATUT_nazev", CodeTable::TB_ZVL_Stat, "ZVL_STATUT");
    p.Alias("ZVL_ST_naz", "ZVL_STATUT_nazev");
    PublishCodeName(p, "ZVL_STATUT_nazevZkr", CodeTable::TB_ZVL_StatZkr, "ZVL_STATUT");
    p.Alias("ZVL_ST_Zkr", "ZVL_STATUT_nazevZkr");
    p.Computed("ZVL_STATUT_P", &Self::ZVL_STATUT_P);
    p.Computed("ZVL_STATUT_XML", &Self::ZVL_STATUT_XML);
    p.Computed("CisloZvlStInduktDopredu", &Self::CisloZvlStInduktDopredu);
    p.Computed("CeleOznaceni", [](Self& row) { return RowDesignation(row, " zvl.st.: " + row.FZVL_STATUT); });
    p.Computed("OwnerPorost", &Self::OwnerPorost).Public();
}

KIB_PUBLISH(TZvlStMN, "E_LesOdd")
{
    p.Computed("ZvlSt", &Self::GetAktualniPrvek);
    p.Computed("ZvlStVcetnePrekryvu", &Self::ZvlStVcetnePrekryvu);
    p.Command("NovaZvlStVcetnePrekryvu", &Self::SetNovaZvlStVcetnePrekryvu);
    p.Command("NovaZvlStVcetnePrekryvuSCarkama",
              [](Self& set, const QString& list) { Rebuild(set, "ZVL_STATUT", list, u','); });
    p.Command("ZvlStVcetnePrekryvuBezMazani", &Self::SetZvlStVcetnePrekryvuBezMazani);
    p.Method("ObsahujeZvlSt", &Self::ObsahujeZvlSt, {"s"});
    p.Method("SmazBileZvlStatuty", &Self::SmazBileZvlStatuty);
    p.Method("SetridInduktDopredu", &Self::SetridInduktDopredu);
}

KIB_PUBLISH(TOrg_Uroven, "E_LesOdd")
{
    p.Field("ORG_UROVEN", &Self::FORG_UROVEN);
    p.Computed("CeleOznaceni",
               [](Self& row) { return RowDesignation(row, " Org_U: " + QString::number(row.FORG_UROVEN)); });
    p.Computed("OwnerPorost", &Self::OwnerPorost).Public();
}

KIB_PUBLISH(TOrg_UrovenMN, "E_LesOdd")
{
    p.Computed("Org_Uroven", &Self::GetAktualniPrvek);
}

KIB_PUBLISH(TNasobny_LongInt, "E_LesOdd")
{
    p.Property("CISLO_LongInt", &Self::FCISLO_LongInt, &Self::SetCISLO_LongInt);
}

KIB_PUBLISH(TNasobny_LongIntMN, "E_LesOdd")
{
    PublishJoined(p, "CISLO_LongIntVcetnePrekryvu", u'$');
    PublishJoined(p, "CISLO_LongIntVcetnePrekryvuLom", u'/');
    p.Command("PridejCislo_LongInt", &Self::PridejCislo_LongInt).Public();
    p.Method("jeVSeznamu", &Self::jeVSeznamu, {"n"});
}

KIB_PUBLISH(TNasobny_Vlastnik, "E_LesOdd")
{
    p.Property("CISLO_TEL", &Self::FCISLO_TEL, &Self::SetCISLO_TEL);
}

KIB_PUBLISH(TNasobny_VlastnikMN, "E_LesOdd")
{
    PublishJoined(p, "CISLO_TELVcetnePrekryvu", u'$');
    PublishJoined(p, "CISLO_TELVcetnePrekryvuLom", u'/');
    p.Command("PridejCislo_TEL", &Self::PridejCislo_TEL).Public();
}

KIB_PUBLISH(TOwPopisText, "E_LesOdd")
{
    p.Computed("ODD", &Self::ODD);
    p.Computed("PORDIL", &Self::PORDIL);
}

KIB_PUBLISH(TOwPopisTextMN, "E_LesOdd") {}

TPorost* TKategorie1::OwnerPorost() const
{
    return OwnerTypu<TPorost>();
}

const CellNames& TKategorie1::MarkedCells() const
{
    static const CellNames cells{"KATEGORIE"};
    return cells;
}

void TKategorie1MN::SetNovaKategorieVcetnePrekryvu(const QString& list)
{
    Rebuild(*this, "KATEGORIE", list, u'/');
}

int TKategorie1MN::KATEGORIEint()
{
    TPorost* stand = NoElements() ? nullptr : At(0)->OwnerPorost();
    return stand ? KategorieNaCislo(stand->HlavniKATEGORIE()) : 0;
}

TPorost* TZvlSt::OwnerPorost() const
{
    return OwnerTypu<TPorost>();
}

const CellNames& TZvlSt::MarkedCells() const
{
    static const CellNames cells{"ZVL_STATUT"};
    return cells;
}

void TZvlSt::SetZVL_STATUT(const QString& status)
{
    NameAfter(status);
    FZVL_STATUT = status;
}

QString TZvlSt::ZVL_STATUT_P() const
{
    if (FZVL_STATUT != u"29")
        return FZVL_STATUT;
    const TLHC* unit = Unit();
    return unit && unit->FExportProKZL ? FZVL_STATUT : "53";
}

QString TZvlSt::ZVL_STATUT_XML() const
{
    const QString status = ZVL_STATUT_P();
    if (TPorost* stand = OwnerPorost()) {
        for (const TZvlSt* row : stand->ZvlStMN()->Items()) {
            if (row == this)
                break;
            if (row->ZVL_STATUT_P() == status)
                return {};
        }
    }
    return status;
}

int TZvlSt::CisloZvlStInduktDopredu() const
{
    const int number = TextNaInt(FZVL_STATUT);
    return number == 2 || number == 6 || number == 10 || number == 11 ? number - 50 : number;
}

void TZvlStMN::SetNovaZvlStVcetnePrekryvu(const QString& list)
{
    Rebuild(*this, "ZVL_STATUT", list, u'/');
}

void TZvlStMN::SetZvlStVcetnePrekryvuBezMazani(const QString& list)
{
    std::vector<Owned<TZvlSt>> kept;
    for (TZvlSt* row : Items())
        kept.emplace_back(row);
    OdpojVsechnyPrvkyVMnozine();
    SetNovaZvlStVcetnePrekryvu(list);
    for (const Owned<TZvlSt>& row : kept)
        kib::Free(PrvekPodleHodnotyProperty("ZVL_STATUT", row->FZVL_STATUT));
    for (const Owned<TZvlSt>& row : kept)
        AddElement(row);
    setridPodlePropertyString("ZVL_STATUT", true);
}

void TZvlStMN::SmazBileZvlStatuty()
{
    for (TZvlSt* row : Items()) {
        if (!JeBarvaModra(row->GetBarva("ZVL_STATUT")))
            row->Free();
    }
}

void TZvlStMN::SetridInduktDopredu()
{
    if (Count() < 2)
        return;
    if (!std::ranges::is_sorted(Items(), {}, &TZvlSt::CisloZvlStInduktDopredu))
        setridPodlePropertyLongInt("CisloZvlStInduktDopredu", true);
    SetAktualniPrvek(At(0));
}

TPorost* TOrg_Uroven::OwnerPorost() const
{
    return OwnerTypu<TPorost>();
}

void TNasobny_LongInt::SetCISLO_LongInt(int code)
{
    NameAfterNumber(*this, code);
    FCISLO_LongInt = code;
}

std::vector<int> TNasobny_LongIntMN::Codes() const
{
    std::vector<int> codes;
    for (const TNasobny_LongInt* item : Items())
        codes.push_back(item->FCISLO_LongInt);
    return codes;
}

void TNasobny_LongIntMN::SetJoined(const QString& list, QChar separator)
{
    if (const QString compact = BezMezer(list); compact != GetJoined(separator))
        Rebuild(*this, "CISLO_LongInt", compact, separator);
}

void TNasobny_LongIntMN::PridejCislo_LongInt(const QString& text)
{
    if (text == kClearAll)
        SmazVsechnyPrvkyVMnozine();
    else if (!jeVSeznamu(TextNaInt(text)))
        AddNew()->FCISLO_LongInt = TextNaInt(text);
}

bool TNasobny_LongIntMN::jeVSeznamu(int code) const
{
    return std::ranges::count(Codes(), code) > 0;
}

void TNasobny_Vlastnik::SetCISLO_TEL(int number)
{
    NameAfterNumber(*this, number);
    FCISLO_TEL = number;
}

void TNasobny_VlastnikMN::SetJoined(const QString& list, QChar separator)
{
    Rebuild(*this, "CISLO_TEL", list, separator);
}

void TNasobny_VlastnikMN::PridejCislo_TEL(const QString& text)
{
    const int number = TextNaInt(text);
    if (text == kClearAll)
        SmazVsechnyPrvkyVMnozine();
    else if (!IsBlank(text) && std::ranges::count(Items(), number, &TNasobny_Vlastnik::FCISLO_TEL) == 0)
        AddNew()->FCISLO_TEL = number;
}

int TOwPopisText::ODD() const
{
    return TextNaInt(SPopis[0].mid(8, 3));
}

QString LabelledDescription(const std::array<QString, 9>& lines)
{
    static const QString kContinued(22, u' ');
    static const QString kLabels[] = {"Popis porostu: ",
                                      kContinued,
                                      kContinued,
                                      "Zdravotní stav: ",
                                      "Plán hosp.opatření: ",
                                      kContinued,
                                      "Perspektivní záměr: ",
                                      kContinued};
    QString text;
    for (size_t line = 1; line < lines.size(); ++line)
        text += kLabels[line - 1] + lines[line];
    return text;
}

} // namespace kib
