// The protected areas and Natura 2000 sites in which a piece of land lies.

#include "app/codelists/tables/lookups.h"
#include "app/forest/tree/area_element.h"
#include "app/forest/tree/protection_kinds.h"
#include "app/forest/tree/publishing.h"
#include "app/forest/tree/stand.h"

namespace kib {
namespace {

using Area = TLesniPlosnyPrvek;

// The result of the search is dereferenced without a test, so every MultiCode needs its row in the
// table. Rows whose codes are unset never match.
const ProtectionKind& KindOf(MultiCode kind)
{
    return *std::ranges::find(ProtectionKinds(), kind, &ProtectionKind::codes);
}

// For EVL this gives "EVL_KODmn". The set is published, created and searched for under this one
// name, so CodeSet and ExistingCodeSet must both take it from here.
QString CodeSetName(MultiCode kind)
{
    return QString(KindOf(kind).key) + "_KODmn";
}

// An empty choice and "*" both mean that the zone does not matter.
bool IsAnyZone(const QString& zone)
{
    return zone.isEmpty() || zone == u"*";
}

/// What a print says after the name of a large protected area.
QString ZoneSuffix(const Area& area, int Area::*code)
{
    if (code == &Area::FCHKO_KOD)
        return QString("  %1.zóna ").arg(area.FCHKO_Z_KOD) + kPrintLineEnd;
    if (code != &Area::FNP_KOD)
        return kPrintLineEnd;
    // A national park can have a numbered zone and a 2020 zone at once, each with its own line
    // end: 2 and "B" give "2.zóna " and "B zóna ", both followed by kPrintLineEnd.
    QString zones = "  ";
    if (area.FNP_Z_KOD != 0)
        zones += QString::number(area.FNP_Z_KOD) + ".zóna " + kPrintLineEnd;
    if (!area.FNP_Z_KOD_2020.isEmpty())
        zones += area.FNP_Z_KOD_2020 + " zóna " + kPrintLineEnd;
    return zones;
}

void PublishCodeSet(Publisher<Area>& p, MultiCode kind)
{
    const QString key = KindOf(kind).key;
    // The kind and the separator are captured by value, because the accessors are called long
    // after this function has returned.
    const auto get = [kind](QChar separator) {
        return [=](Area& area) { return area.GetCodes(kind, separator); };
    };
    const auto set = [kind](QChar separator) {
        return [=](Area& area, const QString& list) { area.SetCodes(kind, list, separator); };
    };
    // One set is offered in several spellings that differ in the separator: codes 12 and 15 read
    // "12$15" under _KOD and "12/15" under _KODLom. Writing to any of them replaces the same set.
    p.Property(QString(key + "_KOD"), get(u'$'), set(u'$'));
    p.Property(
        QString(key + "_KOD_XML"), [kind](Area& area) { return BezMezerNeboNula(area.GetCodes(kind, u'$')); },
        [kind](Area& area, const QString& list) {
            // A lone "0" means no codes here. Turned into an empty list, it clears a set that
            // exists and does not create one just to hold a zero.
            area.SetCodes(kind, list == u"0" ? QString() : list, u'$');
        });
    p.Property(QString(key + "_KODLom"), get(u'/'), set(u'/'));
    p.Computed(CodeSetName(kind), [kind](Area& area) { return area.CodeSet(kind); });
    // An index outside the list gives an empty name, since value() checks the range.
    p.Method("GetI" + key + "_Nazev",
             [kind](Area& area, int index) { return area.CodeNames(kind).value(index); }, {"index"});
}

} // namespace

void TLesniPlosnyPrvek::PublishProtection(Publisher<Area>& p)
{
    PublishCodeSet(p, MultiCode::EVL);
    p.Field("PO_KOD", &Area::FPO_KOD);
    p.Field("CHKO_KOD", &Area::FCHKO_KOD);
    p.Field("CHKO_Z_KOD", &Area::FCHKO_Z_KOD);
    // The two numbers are joined without a separator, and a zone of 0 is written too: area 12 with
    // zone 3 gives "123", without a zone "120".
    p.Computed("CHKO_KOD_Z_KOD",
               [](Area& area) { return QString("%1%2").arg(area.FCHKO_KOD).arg(area.FCHKO_Z_KOD); });
    p.Field("NP_KOD", &Area::FNP_KOD);
    p.Field("NP_Z_KOD", &Area::FNP_Z_KOD);
    p.Field("NP_Z_KOD_2020", &Area::FNP_Z_KOD_2020);
    p.Computed("NP_Z_KOD_2020_XML",
               [](Area& area) { return IsBlank(area.FNP_Z_KOD_2020) ? "0" : area.FNP_Z_KOD_2020; });
    p.Computed("NP_KOD_Z_KOD",
               [](Area& area) { return QString::number(area.FNP_KOD) + area.FNP_Z_KOD_2020; });
    PublishCodeSet(p, MultiCode::NPP);
    PublishCodeSet(p, MultiCode::NPR);
    p.Field("PP_KOD", &Area::FPP_KOD);
    p.Field("PR_KOD", &Area::FPR_KOD);
    p.Field("SCHU_KOD", &Area::FSCHU_KOD);
    p.Property(
         "SCHU_KOD_XML", [](Area& area) { return NumberUnlessZero(area.FSCHU_KOD); },
         [](Area& area, const QString& code) { area.FSCHU_KOD = TextNaInt(code); })
        .Reads(IsWholeNumberText);
    // A copy or a file has the single values too, and they are exact.
    p.Property("OCHR_PRIR", &Area::GetOCHR_PRIR, [](Area& area, const QString& text) {
        // While properties are being restored, the text is parsed only if it differs from what the
        // single values already give. Parsing an equal text would lose detail: a 2020 zone of "0"
        // is left out of the text just as an empty one is.
        if (!IsRestoringProperties() || text != area.GetOCHR_PRIR())
            area.SetOCHR_PRIR(text);
    });
    p.Computed("OCHR_PRIR_velvana", &Area::OCHR_PRIR_velvana);
    p.Computed("OCHR_PRIR_Nazvy", &Area::OCHR_PRIR_Nazvy);
    // Three names lead to the same field, so a value written under one is read under the others.
    for (const char* name : {"MNG_REZIM", "MNG_REZ", "NPS_KOD_1"})
        p.Field(name, &Area::FMNG_REZIM);

    p.Method("KodVybraneOchrPrirOdpovida", &Area::KodVybraneOchrPrirOdpovida, {"VybOchr", "VSpecOchr"});
    p.Method("KodVybraneZonyOdpovida1", &Area::KodVybraneZonyOdpovida1, {"VybOchr", "VZona"});
    p.Method("KodVybraneZonyOdpovida2020", &Area::KodVybraneZonyOdpovida2020, {"VybOchr", "VZona"});
    p.Method("OCHR_PRIR_pocet_RadkuProTisk", &Area::OCHR_PRIR_pocet_RadkuProTisk);
    p.Method("MaEVL_PO_Zvlst55_56", &Area::MaEVL_PO_Zvlst55_56);
    p.Method("getNP_Z_KOD_2020", &Area::getNP_Z_KOD_2020);
    p.Method("vynulujZony", &Area::vynulujZony);
    p.Method("VynulujOchrPrirDleKategPor", &Area::VynulujOchrPrirDleKategPor);
    p.Method("SmazNulyVNasOchrPrirVPrvku", &Area::SmazNulyVNasOchrPrirVPrvku);
}

void TLesniPlosnyPrvek::PublishProtectionNames(Publisher<Area>& p)
{
    PublishCodeName(p, "PR_Nazev", CodeTable::TB_PR, "PR_KOD");
    PublishCodeName(p, "PP_Nazev", CodeTable::TB_PP, "PP_KOD");
    PublishCodeName(p, "PO_Nazev", CodeTable::TB_PO, "PO_KOD");
    PublishCodeName(p, "NP_Nazev", CodeTable::TB_NP, "NP_KOD");
    PublishCodeName(p, "NP_Z_Nazev1", CodeTable::TB_ZONA1, "NP_Z_KOD");
    PublishCodeName(p, "NP_Z_Nazev_2020", CodeTable::TB_ZONA_2020, "NP_Z_KOD_2020");
    PublishCodeName(p, "CHKO_Z_Nazev", CodeTable::TB_ZONA1, "CHKO_Z_KOD");
    PublishCodeName(p, "CHKO_Nazev", CodeTable::TB_CHKO, "CHKO_KOD");
    PublishCodeName(p, "SCHU_Nazev", CodeTable::TB_Schu, "SCHU_KOD");

    // The _HEL forms are empty where there is no designation.
    const auto nameIfSet = [](CodeTable table, int Area::*code) {
        return [=](Area& area) { return area.*code != 0 ? CodeName(area, table, area.*code) : QString(); };
    };
    // The names are joined, so the line end stands between them and not after the last.
    const auto names = [](MultiCode kind) {
        return [=](Area& area) { return area.CodeNames(kind).join(kPrintLineEnd); };
    };
    p.Computed("PR_Nazev_HEL", nameIfSet(CodeTable::TB_PR, &Area::FPR_KOD));
    p.Computed("PP_Nazev_HEL", nameIfSet(CodeTable::TB_PP, &Area::FPP_KOD));
    p.Computed("PO_Nazev_HEL", nameIfSet(CodeTable::TB_PO, &Area::FPO_KOD));
    p.Computed("NP_Z_KOD1_HEL", [](Area& area) { return NumberUnlessZero(area.FNP_Z_KOD); });
    p.Computed("NP_Z_KOD2020_HEL", &Area::FNP_Z_KOD_2020);
    p.Computed("NP_Nazev_HEL", nameIfSet(CodeTable::TB_NP, &Area::FNP_KOD));
    p.Computed("CHKO_Z_KOD_HEL", [](Area& area) { return NumberUnlessZero(area.FCHKO_Z_KOD); });
    p.Computed("CHKO_Nazev_HEL", nameIfSet(CodeTable::TB_CHKO, &Area::FCHKO_KOD));
    p.Computed("SCHU_Nazev_HEL", nameIfSet(CodeTable::TB_Schu, &Area::FSCHU_KOD));
    p.Computed("EVL_NazevMN_HEL", names(MultiCode::EVL));
    p.Computed("NPP_NazevMN_HEL", names(MultiCode::NPP));
    p.Computed("NPR_NazevMN_HEL", names(MultiCode::NPR));
}

// The land classes append these names to their own cells in MarkedCells. Of the two national park
// zones only the 2020 one is listed.
CellNames TLesniPlosnyPrvek::ProtectionCells()
{
    return {"EVL_KOD", "PO_KOD",  "CHKO_KOD", "CHKO_Z_KOD", "NP_KOD",   "NP_Z_KOD_2020",
            "NPP_KOD", "NPR_KOD", "PP_KOD",   "PR_KOD",     "SCHU_KOD", "MNG_REZIM"};
}

TNasobny_LongIntMN* TLesniPlosnyPrvek::CodeSet(MultiCode kind)
{
    return NamedPart<TNasobny_LongIntMN>(CodeSetName(kind));
}

// Readers use this instead of CodeSet, so that asking for codes does not add an empty set to the
// area. The result is null if there is none.
TNasobny_LongIntMN* TLesniPlosnyPrvek::ExistingCodeSet(MultiCode kind) const
{
    const ClassInfo& setClass = TNasobny_LongIntMN::StaticClass();
    // The count is tested first: an area without any set is answered without building the name and
    // searching for it.
    return GetClassCount(setClass) == 0 ? nullptr
                                        : As<TNasobny_LongIntMN>(FindPart(setClass, CodeSetName(kind)));
}

std::vector<int> TLesniPlosnyPrvek::Codes(MultiCode kind) const
{
    const TNasobny_LongIntMN* set = ExistingCodeSet(kind);
    return set ? set->Codes() : std::vector<int>();
}

QString TLesniPlosnyPrvek::GetCodes(MultiCode kind, QChar separator) const
{
    TNasobny_LongIntMN* set = ExistingCodeSet(kind);
    return set ? set->GetJoined(separator) : QString();
}

void TLesniPlosnyPrvek::SetCodes(MultiCode kind, const QString& list, QChar separator)
{
    // A blank list must still reach a set that exists, or its old codes would stay. Without a set
    // there is nothing to clear, and none is created.
    if (!IsBlank(list) || ExistingCodeSet(kind))
        CodeSet(kind)->SetJoined(list, separator);
}

// There is one entry for each code, in the order of Codes, even when the lookup fails. An index
// into this list is therefore also an index into the codes.
QStringList TLesniPlosnyPrvek::CodeNames(MultiCode kind)
{
    QStringList names;
    for (const int code : Codes(kind))
        names.append(CodeName(*this, KindOf(kind).table, code));
    return names;
}

// Each designation that the area has becomes "key:value; ". EVL codes 5 and 7 with national park 3
// and no zones give "EVL:5/7; NP:3; ". SetOCHR_PRIR relies on the "; " after each item, the last
// included.
QString TLesniPlosnyPrvek::GetOCHR_PRIR() const
{
    QString text;
    for (const ProtectionKind& designation : ProtectionKinds()) {
        // The colon is joined to the value first. Added directly to the key, which is a plain char
        // pointer, it would shift the pointer instead of extending the text.
        if (const QString value = designation.Text(*this); !value.isEmpty())
            text += designation.key + (u':' + value) + "; ";
    }
    return text;
}

// Reads the form that GetOCHR_PRIR writes. Every kind is assigned whether the text names it or
// not, so this replaces the whole protection of the area and does not merge into it.
void TLesniPlosnyPrvek::SetOCHR_PRIR(const QString& text)
{
    // With the separator before it, "PR:" is not found inside "NPR:".
    const QString separated = "; " + text;
    for (const ProtectionKind& designation : ProtectionKinds()) {
        // In "PO:12; NP:3; " the value for NP is what stands between "; NP:" and the next "; ",
        // which is "3".
        const QString value = TextMezi(separated, QString("; %1:").arg(designation.key), "; ");
        if (designation.codes)
            SetCodes(*designation.codes, value, u'/');
        else if (designation.code)
            this->*designation.code = TextNaInt(value);
        else
            FNP_Z_KOD_2020 = value;
    }
}

// Lists the keys, each with a space after it, of the designations other than CHKO, NP and the
// zones. An area with EVL and PR codes gives "EVL PR ".
QString TLesniPlosnyPrvek::OCHR_PRIR_velvana() const
{
    QString kinds;
    for (const ProtectionKind& designation : ProtectionKinds()) {
        const bool isLarge = designation.code == &Area::FCHKO_KOD || designation.code == &Area::FNP_KOD;
        if (!designation.IsZone() && !isLarge && !designation.Text(*this).isEmpty())
            kinds += designation.key + QString(u' ');
    }
    return kinds;
}

QString TLesniPlosnyPrvek::OCHR_PRIR_Nazvy()
{
    QString text;
    for (const ProtectionKind& designation : ProtectionKinds()) {
        // Zones get no line of their own here; ZoneSuffix adds them behind the area they belong
        // to.
        if (designation.IsZone())
            continue;
        // Single and multiple codes take the same path: a single code is a list of one, and a code
        // of 0 gives an empty text and so no item.
        for (const QString& code : designation.Text(*this).split(u'/', Qt::SkipEmptyParts))
            text += designation.printLabel + CodeName(*this, designation.table, code) +
                    ZoneSuffix(*this, designation.code);
    }
    return text;
}

int TLesniPlosnyPrvek::OCHR_PRIR_pocet_RadkuProTisk() const
{
    // The 2020 zone is counted here because its row has neither a code nor codes, and the loop
    // passes over it. Two EVL codes and a CHKO with a numbered zone make four rows.
    int rows = FNP_Z_KOD_2020.isEmpty() ? 0 : 1;
    for (const ProtectionKind& designation : ProtectionKinds()) {
        if (designation.codes)
            rows += static_cast<int>(Codes(*designation.codes).size());
        else if (designation.code && this->*designation.code != 0)
            ++rows;
    }
    return rows;
}

// Returns an empty text if every code is found in its code list. Messages for kinds with several
// codes are gathered apart, so that they follow those for single codes.
QString TLesniPlosnyPrvek::ChybaVOchrPrir()
{
    QString singles;
    QString multiples;
    for (const ProtectionKind& designation : ProtectionKinds()) {
        // A numbered zone is tested even when it is 0.
        const bool numberedZone = designation.IsZone() && designation.code;
        const QString codes =
            numberedZone ? QString::number(this->*designation.code) : designation.Text(*this);
        // The label differs from the key: "CHKO-Z" becomes "CHKO_Z" and "NP-Z2020" becomes "NP_Z".
        const QString label = QString(designation.key).remove("2020").replace(u'-', u'_');
        for (const QString& code : codes.split(u'/', Qt::SkipEmptyParts)) {
            if (IsLookupMarker(CodeName(*this, designation.table, code)))
                (designation.codes ? multiples : singles) +=
                    "  " + label + u'=' + code + " ,kod není v poradku.";
        }
    }
    return singles + multiples;
}

QString TLesniPlosnyPrvek::getNP_Z_KOD_2020() const
{
    const QString zone = BezMezerNeboNula(FNP_Z_KOD_2020);
    // Without a 2020 zone the older number stands in for it, 1 to 4 becoming A to D: 3 gives 'A' +
    // 3 - 1, which is "C". Any other number leaves "0".
    return zone == u"0" && FNP_Z_KOD >= 1 && FNP_Z_KOD <= 4 ? QString(QChar(u'A' + FNP_Z_KOD - 1)) : zone;
}

// The kind is compared without spaces and in upper case. A zone key or an unknown kind leaves the
// codes empty, so "*" does not match it.
bool TLesniPlosnyPrvek::KodVybraneOchrPrirOdpovida(const QString& kind, const QString& code) const
{
    const QString key = AsciiUpper(BezMezer(kind));
    QString codes;
    for (const ProtectionKind& designation : ProtectionKinds()) {
        if (!designation.IsZone() && key == designation.key)
            codes =
                designation.code ? QString::number(this->*designation.code) : designation.Text(*this, u'$');
    }
    // A single code arrives as a number even when it is 0, so "*" has to rule out "0" as well as
    // the empty text.
    return code == u"*" ? !codes.isEmpty() && codes != u"0" : PolozkaVSeznamu("$", code, codes);
}

bool TLesniPlosnyPrvek::KodVybraneZonyOdpovida1(const QString& kind, const QString& zone) const
{
    const QString key = AsciiUpper(BezMezer(kind));
    // Kinds other than CHKO and NP count as having zone 0, so a choice of "0" matches them.
    const int own = key == u"CHKO" ? FCHKO_Z_KOD : key == u"NP" ? FNP_Z_KOD : 0;
    return IsAnyZone(zone) || zone == QString::number(own);
}

bool TLesniPlosnyPrvek::KodVybraneZonyOdpovida2020(const QString& kind, const QString& zone) const
{
    // Only NP has a 2020 zone. It is compared as text, so upper and lower case differ.
    return IsAnyZone(zone) || (AsciiUpper(BezMezer(kind)) == u"NP" && zone == FNP_Z_KOD_2020);
}

bool TLesniPlosnyPrvek::MaEVL_PO_Zvlst55_56() const
{
    // An area outside a stand has no owner here; its own EVL and PO codes then decide alone.
    TPorost* stand = OwnerPorost();
    return (stand && (stand->EZvl_st("55") || stand->EZvl_st("56"))) || !Codes(MultiCode::EVL).empty() ||
           FPO_KOD != 0;
}

// The zones are reset second because SetOCHR_PRIR also writes FNP_Z_KOD_2020 and would replace the
// "0" that vynulujZony leaves there.
void TLesniPlosnyPrvek::VynulujOchrPrirDleKategPor()
{
    SetOCHR_PRIR({});
    vynulujZony();
}

void TLesniPlosnyPrvek::vynulujZony()
{
    FNP_Z_KOD = 0;
    // ProtectionKind::Text treats "0" like an empty zone, so it does not appear in OCHR_PRIR.
    FNP_Z_KOD_2020 = "0";
}

void TLesniPlosnyPrvek::SmazNulyVNasOchrPrirVPrvku()
{
    for (TNasobny_LongIntMN* set : ElementsOf<TNasobny_LongIntMN>()) {
        for (TNasobny_LongInt* item : set->Items()) {
            if (item->FCISLO_LongInt == 0)
                item->Free();
        }
    }
}

} // namespace kib
