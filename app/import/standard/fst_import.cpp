#include "app/import/standard/fst_import.h"

#include "app/codelists/support/designations.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"
#include "app/import/standard/fst_reader.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/type_elements.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

QString Compact(const QString& value)
{
    return BezMezerNeboNula(value);
}

int Code(const QString& value)
{
    return TryStrToInt(JenCislice(value)).value_or(0);
}

int DigitInteger(const QString& value)
{
    return TryStrToInt(CisliceNeboNula(value)).value_or(0);
}

double Decimal(const QString& value)
{
    return TextNaReal(Compact(value));
}

bool IsOneOf(const QString& name, std::initializer_list<const char*> names)
{
    return std::ranges::any_of(names, [&](const char* candidate) { return name == QLatin1String(candidate); });
}

} // namespace

KIB_PUBLISH(TImportStandardPP_FST, "UIsHul")
{
    p.Field("LesniCelek", &Self::LesniCelek).Public();
    p.Field("PUVOD_DAT_PP", &Self::PUVOD_DAT_PP);
    p.Field("Oddelovac", &Self::Oddelovac);
    p.Field("JmenoTextFile", &Self::JmenoTextFile);
    p.Field("Nastavuj", &Self::Nastavuj);
    p.Field("NevytvaretNoveOddeleni", &Self::NevytvaretNoveOddeleni);
}

void TImportStandardPP_FST::Process(TElement* element)
{
    const auto* field = As<TStringElement>(element);
    if (!field || !LesniCelek)
        return;
    // The reader names its fields in upper case.
    const QString& name = field->GetName();
    if (Nastavuj)
        Key(name, field->FValue);
    else
        Values(name, field->FValue);
}

void TImportStandardPP_FST::ApplyRecord(TPrenasecZeStandarduData& reader)
{
    if (!LesniCelek)
        return;
    SetInput(&reader);
    TStringListElement& carrier = *reader.NosicHlavicka();
    for (int field = 0; field < carrier.Count(); ++field) {
        const TStringElement& value = carrier.GetSElems(field);
        if (Nastavuj)
            Key(value.GetName(), value.FValue);
        else
            Values(value.GetName(), value.FValue);
    }
}

int TImportStandardPP_FST::Integer(const QString& name, const QString& value)
{
    const QString text = Compact(value);
    if (const std::optional<int> number = TryStrToInt(text))
        return *number;
    const auto* reader = As<TPrenasecZeStandarduData>(GetInput());
    ShowMessage("Soubor " + (reader ? reader->FilePath() : JmenoTextFile) + ", záznam " +
                QString::number(reader ? reader->CisloNactenehoRadku : 0) + ", pole " + name + ": '" + value +
                "' není platné celé číslo.");
    return 0;
}

namespace {

/// The current element of each level, made as "Vzdy" where the level has none.
struct Chain {
    TLHC& unit;

    TOddeleni& Compartment() { return *unit.OddeleniMN()->AktualniPrvekVzdy(); }
    TDilec& SubCompartment() { return *Compartment().DilecMN()->AktualniPrvekVzdy(); }
    TPorost& Stand() { return *SubCompartment().PorostMN()->AktualniPrvekVzdy(); }
    TPorostniSkupina& Group() { return *Stand().PorostniSkupinaMN()->AktualniPrvekVzdy(); }
    TEtaz& Storey() { return *Group().EtazMN()->AktualniPrvekVzdy(); }
    TBezlesi& NonForest() { return *Stand().BezlesiMN()->AktualniPrvekVzdy(); }
    TJinyPozemek& OtherLand() { return *Stand().JinyPozemekMN()->AktualniPrvekVzdy(); }
    /// None after a record without species.
    TDrevina* Species() { return Storey().DrevinaMN()->GetAktualniPrvek(); }
};

} // namespace

void TImportStandardPP_FST::Key(const QString& name, const QString& value)
{
    static const QSet<QString> keys = {"LHC_KOD", "LHC_NAZ",  "LHP_OD",    "LHP_DO",    "LHP_Z_OD",   "LHP_Z_DO",
                                       "LHP_Z_VOQ", "LHP_VOQ", "LHP_LIC",   "LHP_Z_LIC", "ETAT_TV",    "ETAT_TO",
                                       "ETAT_TVYB", "TEZ_PROC", "NOR_PAS",  "LHC_PN_PRO", "LHC_IND",   "LHC_MAX",
                                       "MVYCH_DO40", "ODD",    "DIL",       "POR",       "PSK",        "ETAZ",
                                       "DR_ZKR",    "BZL",      "JP"};
    if (!keys.contains(name))
        return;
    TLHC& unit = *LesniCelek->LHC();
    Chain chain{unit};
    if (name == "LHC_KOD") {
        unit.FLHC_KOD = Code(value);
        unit.FPUVOD_DAT = PUVOD_DAT_PP;
    } else if (name == "LHC_NAZ") {
        unit.FLHC_NAZ = Cp852NaWindows(value);
    } else if (IsOneOf(name, {"LHP_OD", "LHP_DO", "LHP_Z_OD", "LHP_Z_DO", "LHP_Z_VOQ", "LHP_VOQ", "LHP_LIC",
                              "LHP_Z_LIC"})) {
        unit.SetPropertyStringByName(name, value);
    } else if (IsOneOf(name, {"ETAT_TV", "ETAT_TO", "ETAT_TVYB"})) {
        unit.SetPropertyIntByName(name, Code(value));
    } else if (IsOneOf(name, {"TEZ_PROC", "NOR_PAS", "LHC_PN_PRO", "LHC_IND", "LHC_MAX"})) {
        unit.SetPropertyIntByName(name, Integer(name, value));
    } else if (name == "MVYCH_DO40") {
        unit.SetPropertyFloatByName(name, Decimal(value));
    } else if (name == "ODD") {
        const int number = Integer(name, value);
        TOddeleniMN* compartments = unit.OddeleniMN();
        if (!NevytvaretNoveOddeleni) {
            const QString wanted = QString::number(number);
            const TOddeleni* current = compartments->GetAktualniPrvek();
            // A compartment of that number that is not current becomes current again.
            if (!current || compartments->ShortName(*current) != wanted)
                compartments->SetNovyNeboAktualniPrvek(wanted);
        }
        chain.Compartment().FODD = number;
    } else if (name == "DIL") {
        TDilecMN* subCompartments = chain.Compartment().DilecMN();
        subCompartments->SetNovyNeboAktualniPrvek(value);
        subCompartments->GetAktualniPrvek()->FDIL = value;
    } else if (name == "POR") {
        TPorostMN* stands = chain.SubCompartment().PorostMN();
        stands->SetNovyNeboAktualniPrvek(value);
        stands->GetAktualniPrvek()->FPOR = value;
    } else if (name == "PSK") {
        const QString code = NormalizujOznPSK(value);
        TPorostniSkupinaMN* groups = chain.Stand().PorostniSkupinaMN();
        groups->SetNovyNeboAktualniPrvek(code);
        groups->GetAktualniPrvek()->FPSK = code;
    } else if (name == "ETAZ") {
        TEtazMN* storeys = chain.Group().EtazMN();
        storeys->SetNovyNeboAktualniPrvek(value);
        storeys->GetAktualniPrvek()->SetPropertyStringByName("ETAZ", value);
    } else if (name == "DR_ZKR") {
        TDrevinaMN* rows = chain.Storey().DrevinaMN();
        if (value.isEmpty()) {
            rows->SetAktualniPrvek(nullptr);
        } else {
            rows->SetNovyPrvekVzdy(value);
            rows->GetAktualniPrvek()->SetPropertyStringByName("DR_ZKR", value);
        }
    } else if (name == "BZL") {
        TBezlesiMN* parts = chain.Stand().BezlesiMN();
        parts->SetNovyPrvekVzdy(value);
        parts->GetAktualniPrvek()->SetPropertyIntByName("BZL", Integer(name, value));
    } else if (name == "JP") {
        TPorost& stand = chain.Stand();
        if (stand.FPOR.isEmpty())
            stand.FPOR = "-";
        if (TDilec* subCompartment = stand.OwnerDilec(); subCompartment && subCompartment->FDIL.isEmpty())
            subCompartment->FDIL = "-";
        TJinyPozemekMN* parts = stand.JinyPozemekMN();
        parts->SetNovyPrvekVzdy(value);
        parts->GetAktualniPrvek()->SetPropertyIntByName("JP", Integer(name, value));
    }
}

namespace {

/// Where a field of the value pass goes, and how its text is read.
enum class Level { Stand, Group, Storey, NonForest, OtherLand, Species };
enum class Reading { Text, Repaired, Integer, DigitInteger, Decimal, Compact, WithoutSpaces };

struct PlainField {
    Level level;
    Reading reading;
    /// Where the property's name differs from the field's.
    const char* property = nullptr;
};

/// The fields that go into one property of the current element of a level.
const QHash<QString, PlainField>& PlainFields()
{
    using enum Level;
    using enum Reading;
    static const QHash<QString, PlainField> fields = [] {
        QHash<QString, PlainField> table;
        const auto add = [&](std::initializer_list<const char*> names, Level level, Reading reading,
                             const char* property = nullptr) {
            for (const char* name : names)
                table.insert(QString::fromLatin1(name), {level, reading, property});
        };
        add({"JP_PUPFL"}, OtherLand, Text);
        add({"JP_P0", "JP_P", "JP_V"}, OtherLand, Decimal);
        add({"JP_VYUZ", "JP_DRUH"}, OtherLand, Repaired);
        add({"SDR_POR", "PAS_OHR", "LES_OBL", "ZVL_STATUT"}, Stand, Text);
        add({"OLH"}, Stand, Text, "OLH_98");
        add({"KAT_SPEC"}, Stand, Integer);
        add({"POR_TEXT"}, Stand, Repaired);
        add({"PSK_P0", "PSK_P", "PSK_V"}, Group, Decimal);
        add({"SLT", "LT", "TER_TYP", "DAN"}, Group, Text);
        add({"PRIB_VZD", "HOSP_ZP"}, Group, Integer);
        add({"PSK_TEXT"}, Group, Repaired);
        add({"BZL_P0", "BZL_P", "BZL_V"}, NonForest, Decimal);
        add({"BZL_VYUZ", "BZL_DRUH"}, NonForest, Repaired);
        add({"ETAZ_PS", "ETAZ_PP", "PRO_P", "TV_P", "TO_P", "TVYB_P"}, Storey, Decimal);
        add({"OBMYTI", "OBN_DOBA", "POC_OBNOVY", "VEK", "ZAKM", "M_Z_ZASOBY", "M_TEZ_PROC"}, Storey, Integer);
        add({"PRO_POC", "TV_POC"}, Storey, DigitInteger);
        add({"HS"}, Storey, Compact);
        add({"MZD"}, Storey, WithoutSpaces, "MZDs");
        add({"ODVOZ_TEZ", "HOSP_TV", "PRO_NAL", "TV_NAL", "TO_NAL", "TO_DUVOD", "TO_ZPUSOB", "TVYB_NAL"}, Storey,
            Text);
        add({"DR_PUVOD", "GEN_KLAS", "VYB_STR", "DR_KVAL", "IMISE"}, Species, Text);
        add({"ZAST", "VYSKA", "TLOUSTKA", "PROC_SOUS", "DR_TV", "DR_TO"}, Species, DigitInteger);
        add({"BON_A", "BON_R", "DR_ZAS_TAB", "DR_ZAS_HA", "DR_ZAS_CEL", "DR_TVYB"}, Species, Integer);
        return table;
    }();
    return fields;
}

} // namespace

void TImportStandardPP_FST::Values(const QString& name, const QString& value)
{
    Chain chain{*LesniCelek->LHC()};
    if (const auto plain = PlainFields().constFind(name); plain != PlainFields().cend()) {
        TElement* target = nullptr;
        switch (plain->level) {
        case Level::Stand: target = &chain.Stand(); break;
        case Level::Group: target = &chain.Group(); break;
        case Level::Storey: target = &chain.Storey(); break;
        case Level::NonForest: target = &chain.NonForest(); break;
        case Level::OtherLand: target = &chain.OtherLand(); break;
        // A record without species leaves its values out.
        case Level::Species: target = chain.Species(); break;
        }
        if (!target)
            return;
        const QString property = plain->property ? QString::fromLatin1(plain->property) : name;
        switch (plain->reading) {
        case Reading::Text: target->SetPropertyStringByName(property, value); break;
        case Reading::Repaired: target->SetPropertyStringByName(property, Cp852NaWindows(value)); break;
        case Reading::Integer: target->SetPropertyIntByName(property, Integer(name, value)); break;
        case Reading::DigitInteger: target->SetPropertyIntByName(property, DigitInteger(value)); break;
        case Reading::Decimal: target->SetPropertyFloatByName(property, Decimal(value)); break;
        case Reading::Compact: target->SetPropertyStringByName(property, Compact(value)); break;
        case Reading::WithoutSpaces: target->SetPropertyStringByName(property, BezMezer(value)); break;
        }
        return;
    }
    static const QSet<QString> others = {"DRUH_POZ", "MAJ_KOD", "MAJ_DRUH", "KATEGORIE", "ORG_UROVEN", "ETAZ_TEXT",
                                         "KVAL_P",   "KAT_PAR_KOD", "KU_KOD", "LES_URAD", "ZAL_DR", "ZAL_DRUH",
                                         "ZAL_P",    "ZAL_DR_P", "POSKOZ_D", "POSKOZ_R"};
    if (!others.contains(name))
        return;
    const QChar separator = Oddelovac.isEmpty() ? QChar(u',') : Oddelovac.at(0);
    if (name == "DRUH_POZ") {
        if (JmenoTextFile == "JP.FST")
            chain.OtherLand().SetPropertyStringByName(name, value);
    } else if (name == "MAJ_KOD" || name == "MAJ_DRUH") {
        const bool owned = IsOneOf(JmenoTextFile, {"PP.FST", "PSK.FST", "BZL.FST"}) ||
                           (JmenoTextFile == "JP.FST" && LesniCelek->GetTypDatLHP() == TTypDatLHP::IsHul98);
        if (!owned)
            return;
        if (name == "MAJ_KOD")
            chain.Stand().FMAJ_KOD = Compact(value);
        else
            chain.Stand().FMAJ_DRUH = Integer(name, value);
    } else if (name == "KATEGORIE" || name == "ORG_UROVEN") {
        TLesniMnozina* rows = name == "KATEGORIE" ? static_cast<TLesniMnozina*>(chain.Stand().Kategorie1MN())
                                                  : chain.Stand().Org_UrovenMN();
        rows->SetStringNasobnychPrvku(value, separator);
        rows->SetStringNasobnychHodnot(name, value, separator);
    } else if (name == "ETAZ_TEXT") {
        TPorostniSkupina& group = chain.Group();
        group.SetPropertyStringByName("PSK_TEXT", group.GetPropertyStringByName("PSK_TEXT") + " ETÁŽ: " +
                                                      Cp852NaWindows(value));
    } else if (IsOneOf(name, {"KVAL_P", "KAT_PAR_KOD", "KU_KOD", "LES_URAD"})) {
        TElement* area = nullptr;
        if (JmenoTextFile == "JP.FST")
            area = &chain.OtherLand();
        else if (JmenoTextFile == "PP.FST" || JmenoTextFile == "PSK.FST")
            area = &chain.Group();
        else if (JmenoTextFile == "BZL.FST")
            area = &chain.NonForest();
        if (area)
            area->SetPropertyIntByName(name, name == "KVAL_P" ? DigitInteger(value) : Integer(name, value));
    } else if (name == "ZAL_DR") {
        if (value.isEmpty())
            return;
        TZalesneniMN* rows = chain.Storey().ZalesneniMN();
        rows->SetStringNasobnychPrvku(value, separator);
        rows->SetStringNasobnychHodnot(name, value, separator);
    } else if (name == "ZAL_DRUH") {
        if (value.isEmpty())
            return;
        TEtaz& storey = chain.Storey();
        if (storey.ZalesneniMN()->NoElements())
            storey.SetPropertyStringByName(name, value);
        else
            storey.ZalesneniMN()->SetStringNasobnychHodnot(name, value, separator);
    } else if (name == "ZAL_P") {
        TZalesneniMN* rows = chain.Storey().ZalesneniMN();
        if (Decimal(value) > 0.001)
            rows->SetStringNasobnychHodnot(name, value, separator);
        if (!value.contains(separator) && !value.isEmpty() && rows->Count() > 1)
            rows->SetPlochaZalesneni(Decimal(value));
    } else if (name == "ZAL_DR_P") {
        const QString shares = Compact(value);
        if (shares == "0")
            return;
        TZalesneniMN* rows = chain.Storey().ZalesneniMN();
        rows->SetStringNasobnychHodnot(name, shares, separator);
        rows->SetPlochaZalesneni(rows->GetPlochaZalesneni());
    } else if ((name == "POSKOZ_D" || name == "POSKOZ_R") && !value.isEmpty()) {
        TDrevina* species = chain.Species();
        if (!species)
            return;
        if (name == "POSKOZ_D") {
            species->PoskozeniMN()->SetStringNasobnychPrvku(value, separator);
            species->PoskozeniMN()->SetStringNasobnychHodnot(name, value, separator);
            return;
        }
        try {
            species->PoskozeniMN()->SetStringNasobnychHodnot("POSKOZ_R10", value, separator);
        } catch (const Error&) {
            ShowMessage("Chyba při načítání POSKOZ_R10.=\"" + value + "\"");
        }
    }
}

} // namespace kib
