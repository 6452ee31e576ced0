/*
 * Binds the names by which scripts, the exchange format and the reports reach a storey to the
 * fields and functions behind them. The publishing block at the end calls one helper per subject,
 * and the small functions before it build the texts and numbers that no field holds. Several names
 * may lead to one field: a plain one, one that puts a default in place of a special value, and one
 * for the exchange format that converts on the way in or out. Sums and descriptions are worked out
 * from the species rows and afforestation records and have no field in the storey. Some results
 * also depend on which species row is current.
 */
#include "app/codelists/books/management_sets.h"
#include "app/codelists/mensuration/sites.h"
#include "app/codelists/support/designations.h"
#include "app/forest/planning/ameliorating_share.h"
#include "app/forest/planning/management_set.h"
#include "app/forest/stands/code_names.h"
#include "app/forest/stock/storey_fellings.h"
#include "app/forest/stock/storey_stock.h"
#include "app/forest/tree/publishing.h"
#include "app/forest/tree/unit.h"
#include "platform/core/numbers.h"

namespace kib {
namespace {

/// What the urgencies "0" to "5" become in the exchange format and in the economic reports.
constexpr QStringView kExchangeUrgencies = u"010010";
// The position in the string is the urgency and the character there is the result. Urgency "4"
// becomes "2" here and "1" in the exchange format.
constexpr QStringView kReportUrgencies = u"312321";

// Gives an empty text for whatever the mapping does not cover: an empty code, a code of two
// characters, a letter, or a digit past its end such as "6". Callers may therefore pass "-1" to
// say that there is no urgency.
QString MappedUrgency(const QString& code, QStringView mapping)
{
    // The size is tested first because front() must not be called on an empty string. A character
    // that is no digit gives -1 as well.
    const int urgency = code.size() == 1 ? code.front().digitValue() : -1;
    return urgency >= 0 && urgency < mapping.size() ? QString(mapping[urgency]) : QString();
}

// Publishes three more forms of an urgency field: _XML, _HOSP and _nazev. They read the raw field,
// and a code written through _XML goes into it unmapped, so the mapping applies to reading only.
void PublishUrgencyForms(Publisher<TEtaz>& p, const QString& name, QString TEtaz::*urgency)
{
    const auto mapped = [urgency](QStringView mapping) {
        // The lambda outlives this call and keeps only a view of the mapping. That holds because
        // both mappings are literals; a view of a temporary string would dangle.
        return [=](TEtaz& storey) { return MappedUrgency(BezMezer(storey.*urgency), mapping); };
    };
    p.Property(QString(name + "_XML"), mapped(kExchangeUrgencies), urgency).NotStored();
    p.Computed(QString(name + "_HOSP"), mapped(kReportUrgencies));
    p.Computed(QString(name + "_nazev"), [urgency](TEtaz& storey) {
        return CodeName(storey, CodeTable::TB_nal, TrimControls(storey.*urgency));
    });
}

/// Of several source records of one storey, the code that `wins` is kept.
template <class Wins>
auto KeepingExtreme(QString TEtaz::*field, Wins wins)
{
    // A code that reads as 0 is not taken, and a present 0 gives way to any other number. On a tie
    // the present code stays. The result does not depend on the order in which the source records
    // come.
    return [=](TEtaz& storey, const QString& code) {
        const int offered = TextNaInt(code);
        const int present = TextNaInt(storey.*field);
        if (offered != 0 && (present == 0 || wins(offered, present)))
            storey.*field = BezMezer(code);
    };
}

QString BareName(TEtaz& storey, const char* nameProperty)
{
    // Goes through the published name, so the property given here must be published for a storey.
    // Renaming it in the publishing code means changing the callers of this function too.
    return CastZaZnakem(storey.GetPropertyStringByName(nameProperty), u'-');
}

// Lists the interventions in the order cleaning, thinning, felling, afforestation, with commas and
// no spaces between them. Cleaning on 0.5 ha and a thinning of 12 m3 give "prořezávka,probírka 12
// m3".
QString PlannedInterventions(TEtaz& storey)
{
    QStringList items;
    if (storey.FPRO_P > kLeastInterventionArea)
        items << "prořezávka";
    if (storey.FTV_P > kLeastInterventionArea)
        items << QString("probírka %1 m3").arg(storey.Etaz_TV());
    // Felling is recognised by its method and not by its area, unlike cleaning and thinning,
    // because GetTO_ZPUSOB is empty when there is no felling.
    if (!storey.GetTO_ZPUSOB().isEmpty())
        items << BareName(storey, "TO_ZPUSOB_nazev") + QString(" %1 m3").arg(storey.Etaz_TO());
    // Three spellings mean no afforestation: "-" is what a new storey starts with, and an empty
    // text or "0" counts the same.
    if (!QStringList{"0", "", "-"}.contains(storey.FZAL_DRUH))
        items << "zalesnění " + BareName(storey, "ZAL_DRUH_nazev");
    return items.join(u',');
}

QString PlannedAfforestation(TEtaz& storey)
{
    QStringList items;
    // The last percent sign has no digit after it, so arg() leaves it in the text: a share of 60
    // is written "60%".
    for (const TZalesneni* record : storey.Afforestations())
        items << record->GetZAL_DR() + QString(" %1%").arg(record->FZAL_DR_P);
    return items.join(", ");
}

/// The urgency of the last intervention, unless one before it (or a clearing) is the most urgent.
QString CarePlanUrgency(TEtaz& storey)
{
    // A clearing, here age 0 without species rows, starts at 1, and the loop then changes nothing.
    // Otherwise -1 stands for nothing planned; as text it has two characters, so MappedUrgency
    // turns it into an empty result.
    int urgency = storey.FVEK == 0 && storey.Rows().empty() ? 1 : -1;
    for (const auto& [planned, code] : {std::pair{storey.FPRO_P > kLeastInterventionArea, storey.FPRO_NAL},
                                        {storey.FTV_P > kLeastInterventionArea, storey.FTV_NAL},
                                        {!storey.GetTO_ZPUSOB().isEmpty(), storey.FTO_NAL}}) {
        // Once the urgency is 1 it stays; until then each planned intervention replaces the one
        // before. Cleaning "2" and thinning "3" end as 3, while cleaning "1" and thinning "3" end
        // as 1. The order of the list above therefore matters.
        if (planned && urgency != 1)
            urgency = TextNaInt(code);
    }
    return MappedUrgency(QString::number(urgency), kReportUrgencies);
}

QString NationalParkTag(TEtaz& storey)
{
    const TPorostniSkupina* group = storey.OwnerPorostniSkupina();
    const TLHC* unit = storey.Unit();
    // Both separators are written even when a part is missing, so the number of parts stays the
    // same. Without a unit and a group the tag begins with "0__".
    return QString::number(unit ? unit->FLHC_KOD : 0) + u'_' +
           (group ? group->CeleOznaceniKratce() : QString()) + u'_' + BezMezer(storey.FETAZ);
}

QString Composition(TEtaz& storey)
{
    QStringList items;
    // The share follows the species code directly: SM with 70 and BK with 30 give "SM70, BK30".
    // The rows come in the order of their set, which is by share only after
    // SrovnejDrevinyPodleZastoupeni.
    for (const TDrevina* row : storey.Rows())
        items << row->GetDR_ZKR() + QString::number(row->FZAST);
    return items.join(", ");
}

QString SiteAgeAndComposition(TEtaz& storey)
{
    // The site index comes from the current row, not from the first or the largest one, so the
    // text can change when another row becomes current. Without a current row it is 0.
    const TDrevina* current = storey.DrevinaMN()->GetAktualniPrvek();
    return QString("%1 %2 %3 ").arg(current ? current->FBON_A : 0).arg(storey.FVEK).arg(storey.FZAKM) +
           Composition(storey);
}

QString ShortDescription(TEtaz& storey)
{
    QString text = QString("V%1Z%2 ").arg(storey.FVEK).arg(storey.FZAKM);
    // In the pattern only a percent sign with a digit after it is a place to fill. A share of 70,
    // diameter 30 and height 25 give "70%D30H25".
    for (const TDrevina* row : storey.Rows())
        text += u' ' + row->GetDR_ZKR() +
                QString(" %1%D%2H%3").arg(row->FZAST).arg(row->FTLOUSTKA).arg(row->FVYSKA);
    return text;
}

int LeastTableStock(TEtaz& storey)
{
    // Marks that no row has lowered the value yet. It is turned into 0 at the end, so a storey
    // without rows reports 0 and not 9999. A row with a volume of 0 also brings the result to 0.
    constexpr int kNone = 9999;
    int least = kNone;
    for (const TDrevina* row : storey.Rows())
        least = std::min(least, row->Volume(&TDrevina::FZAS_TAB_HA2));
    return least == kNone ? 0 : least;
}

void PublishDescription(Publisher<TEtaz>& p)
{
    PublishInterpreted(p, "ETAZ", &TEtaz::FETAZ, &TEtaz::SetETAZ, &TEtaz::FETAZ);
    // For editing by the user: the edit marks are set first, on the group if the storey has one
    // and otherwise on the storey, and then the designation changes. Writing through ETAZ or
    // ETAZ_XML makes no such call here.
    p.Property("ETAZed", &TEtaz::FETAZ, [](TEtaz& storey, const QString& designation) {
         TPorostniSkupina* group = storey.OwnerPorostniSkupina();
         group ? group->NastavBylEditovan() : storey.NastavBylEditovan();
         storey.SetETAZ(designation);
     }).NotStored();
    // FETAZ holds three aligned characters, such as " 1a", which the exchange format does not
    // require. The text is therefore put through UpravOznaceni3 before it reaches SetETAZ.
    p.Property(
         "ETAZ_XML", [](TEtaz& storey) { return BezMezer(storey.FETAZ); },
         [](TEtaz& storey, const QString& designation) { storey.SetETAZ(UpravOznaceni3(designation)); })
        .NotStored();
    p.Computed("ETAZnuly", [](TEtaz& storey) { return NahradZnak(storey.FETAZ, u' ', u'0'); });
    p.Field("ETAZ_nactene", &TEtaz::FETAZ_nactene);
    // Leads to the same field as ETAZ but writes it directly. Nothing that SetETAZ does takes
    // place on this way.
    p.Field("ETAZNatvrdo", &TEtaz::FETAZ);
    p.Field("HS", &TEtaz::FHS);
    p.Computed("HSi", &TEtaz::HSi);
    p.Field("ETAZ_PP", &TEtaz::FETAZ_PP);
    p.Field("ETAZ_PS", &TEtaz::FETAZ_PS);
    PublishExchangeNumber(p, "ETAZ_PP_XML", &TEtaz::FETAZ_PP, 2);
    PublishExchangeNumber(p, "ETAZ_PS_XML", &TEtaz::FETAZ_PS, 2);
    p.Field("ETAZ_PSMenit", &TEtaz::FETAZ_PSMenit);
    p.Field("PODIL_ET", &TEtaz::FPODIL_ET);
    p.Field("UJMA_OP", &TEtaz::FUJMA_OP);
    p.Field("OBMYTI", &TEtaz::FOBMYTI);
    p.Field("OBN_DOBA", &TEtaz::FOBN_DOBA);
    p.Field("POC_OBNOVY", &TEtaz::FPOC_OBNOVY);
    p.Field("VEK", &TEtaz::FVEK);
    p.Field("ZAKM", &TEtaz::FZAKM);
    p.Field("M_Z_ZASOBY", &TEtaz::FM_Z_ZASOBY);
    p.Field("KVAL_HS", &TEtaz::FKVAL_HS);
    p.Field("OMEZ_TEZ", &TEtaz::FOMEZ_TEZ);
    p.Field("Rok_zjisteni_zasoby", &TEtaz::FRok_zjisteni_zasoby);
    p.Field("HOSP_TV", &TEtaz::FHOSP_TV);
    p.Field("EKOL_HOD", &TEtaz::FEKOL_HOD);
    p.Computed("PROC_HS", &TEtaz::PROC_HS);
    p.Alias("ProcentoTODleObmObn", "PROC_HS");
    p.Alias("ZAKM_XML", "ZAKM");
    // Reading gives the percentage of the management set while the field is -1. Writing back the
    // value just read puts that number into the field, and from then on it no longer follows the
    // table.
    PublishInterpreted(p, "M_TEZ_PROC", &TEtaz::GetM_TEZ_PROC, &TEtaz::FM_TEZ_PROC, &TEtaz::FM_TEZ_PROC);
    p.Computed("ODVOZ_TEZzHS", &TEtaz::ODVOZ_TEZzHS);
    p.Property("ODVOZ_TEZ", &TEtaz::GetODVOZ_TEZ, &TEtaz::FODVOZ_TEZ).NotStored();
    // The names around here differ in how they show the -1 that means no share: MZD gives it as it
    // is, MZDi gives 0. Through MZDi the two cases look alike, so use MZD where the difference
    // counts.
    p.Computed("MZD", &TEtaz::FMZD);
    PublishInterpreted(
        p, "MZDi", [](TEtaz& storey) { return storey.FMZD == -1 ? 0 : storey.FMZD; }, &TEtaz::FMZD,
        &TEtaz::FMZD);
    // SetMZDs throws for a text that is not a number. That reaches whoever assigns MZDs or
    // MZD_xml, so a loader has to expect it.
    p.Property("MZDs", &TEtaz::GetMZDs, &TEtaz::SetMZDs);
    p.Property("MZD_xml", GetMZD_xml, &TEtaz::SetMZDs).NotStored();
    PublishCodeName(p, "HOSP_TV_nazev", CodeTable::TB_tvar, "HOSP_TV");
    PublishCodeName(p, "M_Z_ZASOBY_nazev", CodeTable::TB_ZJZ, "M_Z_ZASOBY");
    p.Property("EtVedle", &TEtaz::FEtVedle, &TEtaz::SetEtVedle);
    // Counts the actual area only for a storey that is alone in its group and younger than 40: age
    // 39 counts, age 40 gives 0. Two storeys in one group both give 0, as does a storey without a
    // group.
    p.Computed("PL_VYCH_DO_40", [](TEtaz& storey) {
        const TPorostniSkupina* group = storey.OwnerPorostniSkupina();
        return storey.FVEK < 40 && group && group->Storeys().size() == 1 ? storey.FETAZ_PS : 0;
    });
}

void PublishInterventions(Publisher<TEtaz>& p)
{
    p.Field("PRO_P", &TEtaz::FPRO_P);
    p.Field("PRO_PMenit", &TEtaz::FPRO_PMenit);
    p.Field("PRO_NAL", &TEtaz::FPRO_NAL);
    p.Field("PRO_POC", &TEtaz::FPRO_POC);
    p.Field("TV_P", &TEtaz::FTV_P);
    p.Field("TV_PMenit", &TEtaz::FTV_PMenit);
    p.Field("TV_NAL", &TEtaz::FTV_NAL);
    p.Field("TV_POC", &TEtaz::FTV_POC);
    p.Field("TO_P", &TEtaz::FTO_P);
    p.Field("TO_PMenit", &TEtaz::FTO_PMenit);
    p.Field("TBH_P", &TEtaz::FTBH_P);
    p.Field("ProcentoTBH", &TEtaz::FProcentoTBH);
    p.Field("TVYB_P", &TEtaz::FTVYB_P);
    p.Field("TVYB_NAL", &TEtaz::FTVYB_NAL);
    p.Field("ZP_TEZ_ST", &TEtaz::FZP_TEZ_ST);
    p.Field("TER_TYP_ST", &TEtaz::FTER_TYP_ST);
    p.Field("NALEH_ST", &TEtaz::FNALEH_ST);
    p.Field("PlochaZalesneniMenit", &TEtaz::FPlochaZalesneniMenit);
    p.Field("Podil_TO_P", &TEtaz::FPodil_TO_P);
    p.Field("bylZapocitan", &TEtaz::fbylZapocitan);
    // A second name for the field of TBH_P, so a value written under one name is read under both.
    p.Field("TBH_P_VOQ", &TEtaz::FTBH_P);
    PublishExchangeNumber(p, "PRO_P_XML", &TEtaz::FPRO_P, 2);
    PublishExchangeNumber(p, "TV_P_XML", &TEtaz::FTV_P, 2);
    PublishExchangeNumber(p, "TO_P_XML", &TEtaz::FTO_P, 2);
    PublishExchangeNumber(p, "TVYB_P_XML", &TEtaz::FTVYB_P, 2);
    PublishUrgencyForms(p, "PRO_NAL", &TEtaz::FPRO_NAL);
    PublishUrgencyForms(p, "TV_NAL", &TEtaz::FTV_NAL);
    // These forms take the raw FTO_NAL, whereas TO_NAL itself is read through GetTO_NAL. The two
    // can differ when the getter does not return the field as it stands.
    PublishUrgencyForms(p, "TO_NAL", &TEtaz::FTO_NAL);
    PublishUrgencyForms(p, "TVYB_NAL", &TEtaz::FTVYB_NAL);
    p.Computed("PRO_NALi", [](TEtaz& storey) { return StrToInt(BezMezerNeboNula(storey.FPRO_NAL)); });
    p.Computed("TV_NALi", [](TEtaz& storey) { return StrToInt(BezMezerNeboNula(storey.FTV_NAL)); });
    // Reading gives the plain area, but writing goes through a function of its own and not
    // straight into the field as with TV_P. The area is stored under its plain name, so this one
    // is not stored.
    p.Property("TV_P_VOQ", &TEtaz::FTV_P, SetTV_P_VOQ).NotStored();
    p.Property("TO_P_VOQ", &TEtaz::FTO_P, SetTO_P_VOQ).NotStored();

    PublishInterpreted(p, "TO_NAL", &TEtaz::GetTO_NAL, &TEtaz::FTO_NAL, &TEtaz::FTO_NAL);
    PublishInterpreted(p, "TO_DUVOD", &TEtaz::GetTO_DUVOD, &TEtaz::FTO_DUVOD, &TEtaz::FTO_DUVOD);
    PublishCodeName(p, "TO_DUVOD_nazev", CodeTable::TB_Duv_tezb, "TO_DUVOD");
    PublishInterpreted(p, "TO_ZPUSOB", &TEtaz::GetTO_ZPUSOB, &TEtaz::FTO_ZPUSOB, &TEtaz::FTO_ZPUSOB);
    PublishCodeName(p, "TO_ZPUSOB_nazev", CodeTable::TB_Zp_TEZBY, "TO_ZPUSOB");
    p.Computed("TO_ZPUSOB_JenomNazev", [](TEtaz& storey) { return BareName(storey, "TO_ZPUSOB_nazev"); });
    p.Computed("ZAL_DRUH_JenomNazev", [](TEtaz& storey) { return BareName(storey, "ZAL_DRUH_nazev"); });
    // When several source records are merged into one storey, the lowest urgency number and the
    // highest method code are kept. Urgencies 3, 2, 5 and 0 arriving in turn leave 2; methods 1, 3
    // and 2 leave 3.
    p.Command("TO_NAL_P0135", KeepingExtreme(&TEtaz::FTO_NAL, std::less()));
    p.Command("TO_ZPUSOB_P0135", KeepingExtreme(&TEtaz::FTO_ZPUSOB, std::greater()));
    p.Command("TO_P_ZAL", SetTO_P_ZAL);
    p.Computed("PlanovanyZasah", PlannedInterventions);
    p.Computed("ZalesneniDoPece", PlannedAfforestation);
    p.Computed("NalehavostProPlanPece", CarePlanUrgency);
    // Weighted by the shares that the storey has, which a plan from elsewhere may not sum to 100; with none,
    // there is no height to give.
    p.Computed("PrumernaVyskaProPlanPece", [](TEtaz& storey) {
        // The divisor is the sum of the shares present. Rows with shares 60 and 20 and heights 25
        // and 21 give (1500 + 420) / 80 = 24; dividing by 100 would give 19.
        const double shares = SumOf(storey.Rows(), [](TDrevina* row) { return double(row->FZAST); });
        return shares > 0 ? RoundToInt(SumOf(storey.Rows(),
                                             [](TDrevina* row) { return double(row->FVYSKA) * row->FZAST; }) /
                                       shares)
                          : 0;
    });
    p.Computed("TAG_NPS", NationalParkTag);
    p.Computed("MZDDleHS", MZDDleHS);
    p.Computed("MZDzeZales", MZDzeZales);
    p.Computed("MZDzDrevin", MZDzDrevin);
    p.Computed("MusiBytMZD", MusiBytMZD);
}

void PublishAfforestation(Publisher<TEtaz>& p)
{
    p.Computed("HS_nazev", HS_nazev);
    p.Computed("HS_JdeDoSestavDTO", HS_JdeDoSestavDTO);
    p.Field("ZAL_DRUH", &TEtaz::FZAL_DRUH);
    p.Computed("ZAL_DRUH_ETAZ", &TEtaz::FZAL_DRUH);
    // The "-" for no afforestation leaves as an empty text, and a blank text coming in keeps the
    // present kind. A new storey starts with "-", so the value survives the way out and back.
    p.Property(
         "ZAL_DRUH_xml",
         [](TEtaz& storey) { return storey.FZAL_DRUH == u"-" ? QString() : storey.FZAL_DRUH; },
         [](TEtaz& storey, const QString& kind) {
             storey.FZAL_DRUH = IsBlank(kind) ? storey.FZAL_DRUH : kind;
         })
        .NotStored();
    PublishCodeName(p, "ZAL_DRUH_nazev", CodeTable::TB_Druh_Zal, "ZAL_DRUH");
    // The table is built once, at the first reading. A kind that it does not list, "4" for one,
    // gives an empty text.
    p.Computed("ZAL_DRUH_Velvan", [](TEtaz& storey) {
        static const QHash<QString, QString> kLetters = {{"1", "H"}, {"2", "V"}, {"3", "HP"}, {"5", "P"}};
        return kLetters.value(BezMezer(storey.FZAL_DRUH));
    });
    // There is no field for this area: it is the sum over the afforestation records. It is
    // therefore not stored, and a written value has to go through SetZAL_P.
    p.Property("ZAL_P", &TEtaz::GetZAL_P, SetZAL_P).NotStored();
    p.Computed("ZAL_P_ETAZ", &TEtaz::GetZAL_P);
    p.Property("ZAL_P_VOQ", GetZAL_P_VOQ, SetZAL_P_VOQ).NotStored();
    p.Property(
         "ZAL_P_xml",
         [](TEtaz& storey) {
             // An area of exactly 0 is exported as an empty text instead of a written zero.
             return storey.GetZAL_P() == 0 ? QString() : ExchangeNumber(storey.GetZAL_P(), 2);
         },
         [](TEtaz& storey, const QString& text) { SetZAL_P_VOQ(storey, TextNaReal(text)); })
        .NotStored()
        .NumberText();
}

void PublishSums(Publisher<TEtaz>& p)
{
    p.Computed("ZastoupeniDrevin", &TEtaz::ZastoupeniDrevin);
    p.Computed("ZastoupeniDrevinZal",
               [](TEtaz& storey) { return SumOf(storey.Afforestations(), &TZalesneni::FZAL_DR_P); });

    // Each pair holds the name published for the storey and the name of the species row property
    // that is summed for it. The second is looked up by name when read, so the compiler does not
    // notice a misspelling or a renamed property.
    static constexpr std::pair<const char*, const char*> kRowSums[] = {
        {"Etaz_ZAS_CELK", "DR_ZAS_CEL"},
        {"Etaz_ZAS_HA", "DR_ZAS_HA"},
        {"Etaz_POCET_KMENU", "POCET_KMENU"},
        {"Etaz_VYCETNI_ZAKLADNA", "VYCETNI_ZAKLADNA"},
        {"Etaz_TVyb", "TVyb"},
        {"Etaz_TL8_16", "TL8_16"},
        {"Etaz_TL16_24", "TL16_24"},
        {"Etaz_TL24_36", "TL24_36"},
        {"Etaz_TL36_52", "TL36_52"},
        {"Etaz_TL52_72", "TL52_72"},
        {"Etaz_TL72_plus", "TL72_plus"},
        {"Etaz_OBJ_SOUS", "OBJ_SOUS"},
        {"EtazN_ObjemHaTV", "N_ObjemHaTV"},
        {"Etaz_TV", "DR_TV"},
        {"Etaz_TO", "DR_TO"},
        {"EtazZAS_CELzeZASTaZAKM", "DR_ZAS_CELzeZASTaZAKM"},
    };
    for (const auto& sum : kRowSums)
        p.Computed(sum.first, [term = QString(sum.second)](TEtaz& storey) {
            // Only the total is rounded here. Two rows of 10.4 give 20.8 and so 21, where rounding
            // each first would give 20.
            return RoundToInt(storey.DrevinaMN()->Suma(term));
        });
}

void PublishStocking(Publisher<TEtaz>& p)
{
    // No field holds these totals. Reading sums the rows, and a written total is handed to a
    // function, so neither is stored.
    p.Property("Etaz_ZAS_CELKRozpocit", &TEtaz::Etaz_ZAS_CELK, SetEtaz_ZAS_CELKRozpocit).NotStored();
    p.Property("Etaz_ZAS_HARozpocit", &TEtaz::Etaz_ZAS_HA, SetEtaz_ZAS_HARozpocit).NotStored();
    p.Computed("RedukovanaPlochaT0", RedukovanaPlochaT0);
    p.Computed("RedukovanaPlochaEtDleZasoby", RedukovanaPlochaEtDleZasoby);
    p.Computed("PocitaneZakmeneniFlo", PocitaneZakmeneniFlo);
    p.Computed("PocitaneZakmeneniInt",
               [](TEtaz& storey) { return RoundToInt(PocitaneZakmeneniFlo(storey)); });
}

void PublishStates(Publisher<TEtaz>& p)
{
    // Takes a plain function pointer, so the lambdas passed to it must not capture anything.
    const auto sumOverRows = [](int (*term)(TDrevina*)) {
        return [term](TEtaz& storey) { return SumOf(storey.Rows(), term); };
    };

    // Ages 1 to 10 give 1, age 11 gives 2 and age 85 gives 9; age 0 stays 0.
    p.Computed("VekovyStupen", &TEtaz::VekovyStupen);
    p.Computed("EtazPodleVeku", &TEtaz::EtazPodleVeku);
    p.Computed("NejmensiTabulkovaZasoba", LeastTableStock);
    p.Computed("JeHolina", &TEtaz::JeHolina);
    p.Computed("MusiBytDTO", &TEtaz::MusiBytDTO);
    p.Computed("JeIndex_vxyz", &TEtaz::JeIndex_vxyz);
    p.Computed("DruhVykonu", &TEtaz::DruhVykonu);
    p.Computed("HSdleBeraWinNas", HSdleBeraWinNas);
    p.Computed("HSdleBeraWinNasStary", HSdleBeraWinNasStary);
    p.Computed("zasahDlePHS", zasahDlePHS);
    p.Computed("CIL_HSzHS", [](TEtaz& storey) { return CilHSzKodu(storey.FHS); });
    p.Computed("CIL_HSzHS_TVL", [](TEtaz& storey) { return KodBezJednotek(storey.FHS); });
    p.Computed("ProcPodpurDrKtgPhs",
               [](TEtaz& storey) { return procentoDrevinDleRadkuDrKtgPhs(storey, true); });
    p.Computed("ProcHlavDrKtgPhs",
               [](TEtaz& storey) { return procentoDrevinDleRadkuDrKtgPhs(storey, false); });
    p.Field("ChybaHSDlePhs", &TEtaz::FChybaHSDlePhs).NotStored();
    // Reading these two is not a silent check: a second row that carries the area is reported to
    // the user.
    p.Computed("ExistujeJedinaProTO_P", &TEtaz::ExistujeJedinaProTO_P);
    p.Computed("ExistujeJedinaProTV_P", &TEtaz::ExistujeJedinaProTV_P);
    p.Computed("PopisBonVekZakmZast", SiteAgeAndComposition);
    p.Computed("PopisZast", Composition);
    p.Computed("ETAZzkrPopis", ShortDescription);
    p.Computed("DrevinaSMaxZast", &TEtaz::DrevinaSMaxZast);
    p.Computed("IEtaze", &TEtaz::IEtaze);
    // A row without damage still counts as one line. Rows with 0, 2 and 1 damages give 4 here and
    // 3 in PocetPoskozeniVEtazi.
    p.Computed("PocetRadkuDrevVcetnePoskozeni",
               sumOverRows([](TDrevina* row) { return std::max(1, int(row->Damages().size())); }));
    p.Computed("PocetPoskozeniVEtazi", sumOverRows([](TDrevina* row) { return int(row->Damages().size()); }));
    // Weights the FPROC_SOUS of each row by its share and rounds once at the end. Shares 70 and 30
    // with 10 and 0 percent give 700 / 100 = 7.
    p.Computed("ZAST_SOUSI_VETAZI", [](TEtaz& storey) {
        return RoundToInt(
            SumOf(storey.Rows(), [](TDrevina* row) { return double(row->FZAST) * row->FPROC_SOUS; }) / 100.0);
    });
}

} // namespace

KIB_PUBLISH(TEtaz, "E_LesOdd")
{
    PublishDescription(p);
    PublishInterventions(p);
    PublishAfforestation(p);
    p.Computed("CeleOznaceni", &TEtaz::CeleOznaceni);
    PublishSums(p);
    PublishStocking(p);
    PublishStates(p);

    p.Computed("DrevinaMN", &TEtaz::DrevinaMN).Public();
    p.Computed("SmazanyDrevinaMN", &TEtaz::SmazanyDrevinaMN).Public();
    p.Computed("ZalesneniMN", &TEtaz::ZalesneniMN).Public();
    p.Computed("SmazanyZalesneniMN", &TEtaz::SmazanyZalesneniMN).Public();
    // This is the current row of the set and may be null, so callers need to test it.
    p.Computed("Drevina", [](TEtaz& storey) { return storey.DrevinaMN()->GetAktualniPrvek(); }).Public();
    p.Computed("Zalesneni", [](TEtaz& storey) { return storey.ZalesneniMN()->GetAktualniPrvek(); }).Public();
    p.Computed("RadekLHEvidenceMN", &TEtaz::RadekLHEvidenceMN).Public();
    p.Computed("OwnerPorostniSkupina", &TEtaz::OwnerPorostniSkupina).Public();

    p.Method("GetIDrevina", [](TEtaz& storey, int index) { return storey.DrevinaMN()->At(index); },
             {"index"});
    p.Method("GetIZalesneni", [](TEtaz& storey, int index) { return storey.ZalesneniMN()->At(index); },
             {"index"});
    p.Method("DrevinaDleDR_ZKR", &TEtaz::DrevinaDleDR_ZKR, {"code"});
    p.Method("ZalesneniDleDR_ZKR", &TEtaz::ZalesneniDleDR_ZKR, {"code"});
    p.Method("KopieEtaze", &TEtaz::KopieEtaze);
    p.Method("PresunDoSmazDrevina", &TEtaz::PresunDoSmazDrevina, {"row"});
    p.Method("PresunDoSmazZalesneni", &TEtaz::PresunDoSmazZalesneni, {"record"});
    p.Method("SrovnejDrevinyPodleZastoupeni", &TEtaz::SrovnejDrevinyPodleZastoupeni);
    p.Method("SrovnejZalesneniPodleZastoupeni", &TEtaz::SrovnejZalesneniPodleZastoupeni);
    // A second script name for the method above; both do the same.
    p.Method("SrovnejDrevinyZalesneniPodleZastoupeni", &TEtaz::SrovnejZalesneniPodleZastoupeni);
    p.Method("SmazVicenezJednuJedinouProTV_P", &TEtaz::SmazVicenezJednuJedinouProTV_P);
    p.Method("pridejDrevinuProKolDotAMaly", &TEtaz::pridejDrevinuProKolDotAMaly);
    // Scripts still call it; the felling areas no longer depend on it.
    p.Method("SpoctiPlochyDR_TO", [](TEtaz&) {});
}

} // namespace kib
