#include "app/import/standard/fst_import.h"

#include "app/codelists/support/designations.h"
#include "app/forest/areas/group_areas.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"
#include "app/import/standard/fst_reader.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/properties.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "kernel/values/type_elements.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <type_traits>

namespace kib {

namespace {

QString Compact(const QString& value)
{
    return BezMezerNeboNula(value);
}

int Code(const QString& value)
{
    if (const std::optional<int> number = PlainNumber(value))
        return *number;
    return TryStrToInt(JenCislice(value)).value_or(0);
}

/// The digits of a value that is more than plain digits. Out of line, so that the plain case stays small.
[[gnu::noinline]] int DigitsOf(const QString& value)
{
    return TryStrToInt(CisliceNeboNula(value)).value_or(0);
}

int DigitInteger(const QString& value)
{
    if (const std::optional<int> number = PlainNumber(value))
        return *number;
    return DigitsOf(value);
}

double Decimal(const QString& value)
{
    if (const std::optional<int> number = PlainNumber(value))
        return *number;
    // What TextNaReal makes of a value without blanks.
    if (!value.isEmpty() && !value.contains(u' '))
        return StrToExtended(value);
    return TextNaReal(Compact(value));
}

} // namespace

namespace {

/// The names of fields beside what they do. A table is searched once for each field of a file's header, so it
/// is kept as constant data rather than built at the first read.
template <class T>
struct Fields {
    std::array<std::string_view, 8> names;
    T what;
};

template <class T, size_t N>
std::optional<T> FindField(const Fields<T> (&table)[N], const QString& name)
{
    for (const Fields<T>& entry : table) {
        for (const std::string_view candidate : entry.names) {
            if (candidate.empty())
                break;
            if (qsizetype(candidate.size()) == name.size() && name.front() == QLatin1Char(candidate.front()) &&
                QLatin1String(candidate.data(), qsizetype(candidate.size())) == name)
                return entry.what;
        }
    }
    return std::nullopt;
}

/// The data file that an importer reads, by the name it is given.
enum class FileKind : quint8 { Other, PP, PSK, BZL, JP };

FileKind FileKindOf(const QString& name)
{
    using enum FileKind;
    static constexpr Fields<FileKind> files[] = {
        {{"PP.FST"}, PP}, {{"PSK.FST"}, PSK}, {{"BZL.FST"}, BZL}, {{"JP.FST"}, JP}};
    return name.isEmpty() ? Other : FindField(files, name).value_or(Other);
}

/// What a field does in the key pass.
enum class KeyField : quint8 {
    None, LHC_KOD, LHC_NAZ, UnitText, UnitCode, UnitInteger, MVYCH_DO40, ODD, DIL, POR, PSK, ETAZ, DR_ZKR, BZL, JP
};

KeyField KeyFieldOf(const QString& name)
{
    using enum KeyField;
    static constexpr Fields<KeyField> fields[] = {
        {{"LHC_KOD"}, LHC_KOD},
        {{"LHC_NAZ"}, LHC_NAZ},
        {{"LHP_OD", "LHP_DO", "LHP_Z_OD", "LHP_Z_DO", "LHP_Z_VOQ", "LHP_VOQ", "LHP_LIC", "LHP_Z_LIC"},
         UnitText},
        {{"ETAT_TV", "ETAT_TO", "ETAT_TVYB"}, UnitCode},
        {{"TEZ_PROC", "NOR_PAS", "LHC_PN_PRO", "LHC_IND", "LHC_MAX"}, UnitInteger},
        {{"MVYCH_DO40"}, MVYCH_DO40},
        {{"ODD"}, ODD},
        {{"DIL"}, DIL},
        {{"POR"}, POR},
        {{"PSK"}, PSK},
        {{"ETAZ"}, ETAZ},
        {{"DR_ZKR"}, DR_ZKR},
        {{"BZL"}, BZL},
        {{"JP"}, JP},
    };
    return FindField(fields, name).value_or(None);
}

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
std::optional<PlainField> PlainFieldOf(const QString& name)
{
    using enum Level;
    using enum Reading;
    static constexpr Fields<PlainField> fields[] = {
        {{"JP_PUPFL"}, {OtherLand, Text}},
        {{"JP_P0", "JP_P", "JP_V"}, {OtherLand, Decimal}},
        {{"JP_VYUZ", "JP_DRUH"}, {OtherLand, Repaired}},
        {{"SDR_POR", "PAS_OHR", "LES_OBL", "ZVL_STATUT"}, {Stand, Text}},
        {{"OLH"}, {Stand, Text, "OLH_98"}},
        {{"KAT_SPEC"}, {Stand, Integer}},
        {{"POR_TEXT"}, {Stand, Repaired}},
        {{"PSK_P0", "PSK_P", "PSK_V"}, {Group, Decimal}},
        {{"SLT", "LT", "TER_TYP", "DAN"}, {Group, Text}},
        {{"PRIB_VZD", "HOSP_ZP"}, {Group, Integer}},
        {{"PSK_TEXT"}, {Group, Repaired}},
        {{"BZL_P0", "BZL_P", "BZL_V"}, {NonForest, Decimal}},
        {{"BZL_VYUZ", "BZL_DRUH"}, {NonForest, Repaired}},
        {{"ETAZ_PS", "ETAZ_PP", "PRO_P", "TV_P", "TO_P", "TVYB_P"}, {Storey, Decimal}},
        {{"OBMYTI", "OBN_DOBA", "POC_OBNOVY", "VEK", "ZAKM", "M_Z_ZASOBY", "M_TEZ_PROC"}, {Storey, Integer}},
        {{"PRO_POC", "TV_POC"}, {Storey, DigitInteger}},
        {{"HS"}, {Storey, Compact}},
        {{"MZD"}, {Storey, WithoutSpaces, "MZDs"}},
        {{"ODVOZ_TEZ", "HOSP_TV", "PRO_NAL", "TV_NAL", "TO_NAL", "TO_DUVOD", "TO_ZPUSOB", "TVYB_NAL"},
         {Storey, Text}},
        {{"DR_PUVOD", "GEN_KLAS", "VYB_STR", "DR_KVAL", "IMISE"}, {Species, Text}},
        {{"ZAST", "VYSKA", "TLOUSTKA", "PROC_SOUS", "DR_TV", "DR_TO"}, {Species, DigitInteger}},
        {{"BON_A", "BON_R", "DR_ZAS_TAB", "DR_ZAS_HA", "DR_ZAS_CEL", "DR_TVYB"}, {Species, Integer}},
    };
    return FindField(fields, name);
}

/// The fields of the value pass that do more than set one property.
enum class Other : quint8 {
    None, DRUH_POZ, MAJ_KOD, MAJ_DRUH, KATEGORIE, ORG_UROVEN, ETAZ_TEXT, Area, ZAL_DR, ZAL_DRUH, ZAL_P, ZAL_DR_P,
    POSKOZ_D, POSKOZ_R
};

Other OtherFieldOf(const QString& name)
{
    using enum Other;
    static constexpr Fields<Other> others[] = {
        {{"DRUH_POZ"}, DRUH_POZ},
        {{"MAJ_KOD"}, MAJ_KOD},
        {{"MAJ_DRUH"}, MAJ_DRUH},
        {{"KATEGORIE"}, KATEGORIE},
        {{"ORG_UROVEN"}, ORG_UROVEN},
        {{"ETAZ_TEXT"}, ETAZ_TEXT},
        {{"KVAL_P", "KAT_PAR_KOD", "KU_KOD", "LES_URAD"}, Area},
        {{"ZAL_DR"}, ZAL_DR},
        {{"ZAL_DRUH"}, ZAL_DRUH},
        {{"ZAL_P"}, ZAL_P},
        {{"ZAL_DR_P"}, ZAL_DR_P},
        {{"POSKOZ_D"}, POSKOZ_D},
        {{"POSKOZ_R"}, POSKOZ_R},
    };
    return FindField(others, name).value_or(None);
}

const ClassInfo& ClassOf(Level level)
{
    switch (level) {
    case Level::Stand: return TPorost::StaticClass();
    case Level::Group: return TPorostniSkupina::StaticClass();
    case Level::Storey: return TEtaz::StaticClass();
    case Level::NonForest: return TBezlesi::StaticClass();
    case Level::OtherLand: return TJinyPozemek::StaticClass();
    case Level::Species: break;
    }
    return TDrevina::StaticClass();
}

/// A property found once for the class that its elements have; an element of another class is asked by
/// name.
struct Setter {
    QString name;
    const ClassInfo* elementClass = nullptr;
    const PropertyInfo* property = nullptr;

    Setter() = default;
    Setter(const ClassInfo& owner, QString propertyName)
        : name(std::move(propertyName)), elementClass(&owner), property(owner.FindProperty(name))
    {
    }

    void Set(TElement& element, const Value& value) const
    {
        if (&element.Class() != elementClass)
            element.SetPropertyByName(name, value);
        else if (property)
            WritePropertyValue(element, *property, value);
    }
};

template <class M>
struct MemberOf;
template <class C, class V>
struct MemberOf<V C::*> {
    using Class = C;
    using Type = V;
};

/// A write of a value of the member's own type into the member that a plain property of a level's class
/// reads and writes, with the edit mark that a write by name gives.
template <auto Member>
void WriteMember(TElement& element, const typename MemberOf<decltype(Member)>::Type& value)
{
    auto& owner = static_cast<typename MemberOf<decltype(Member)>::Class&>(element);
    auto& member = owner.*Member;
    // The records of a level mostly repeat its texts, and the reader and its memos give the very text that
    // the member holds: writing it again would change nothing, and would only count its holders up and down.
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, QString>) {
        if (member.data_ptr().data() == value.data_ptr().data() && member.size() == value.size())
            return;
    }
    owner.WriteStored(member, value);
}

/// What a write by name does through a property whose accessors interpret a member, as they do outside a
/// model file's reading: the setter, and the edit mark where the value that the getter gives changed.
template <class Row, class Read, class Write>
void WriteChecked(Row& row, Read read, Write write)
{
    if (row.BylEditovan()) {
        write();
        return;
    }
    const auto before = read();
    write();
    if (!(read() == before))
        row.SetBylEditovan(true);
}

template <auto Volume>
void WriteVolume(TElement& element, const int& value)
{
    auto& row = static_cast<TDrevina&>(element);
    if (IsRestoringProperties())
        return WriteMember<Volume>(element, value);
    WriteChecked(row, [&] { return row.Volume(Volume); }, [&] { row.SetVolume(Volume, value); });
}

void WriteSiteIndex(TElement& element, const int& value)
{
    auto& row = static_cast<TDrevina&>(element);
    if (IsRestoringProperties())
        return WriteMember<&TDrevina::FBON_A>(element, value);
    WriteChecked(row, [&] { return row.FBON_A; }, [&] { row.SetBON_A(value); });
}

/// The group's area as its property writes it outside a model file's reading: only an area that is one, with
/// the edit mark where the area that the group gives changed.
void WriteGroupArea(TElement& element, const double& area)
{
    auto& group = static_cast<TPorostniSkupina&>(element);
    if (IsRestoringProperties())
        return WriteMember<&TPorostniSkupina::FPlocha>(element, area);
    WriteChecked(
        group, [&] { return group.GetPlocha(); }, [&] { SetPSK_P(group, area); });
}

/// The plain fields whose property is a data member of the level's class, by the type of their value.
struct Direct {
    void (*integer)(TElement&, const int&) = nullptr;
    void (*decimal)(TElement&, const double&) = nullptr;
    void (*text)(TElement&, const QString&) = nullptr;
};

Direct DirectFieldOf(const QString& name)
{
    static constexpr Fields<Direct> fields[] = {
        {{"ZAST"}, {.integer = WriteMember<&TDrevina::FZAST>}},
        {{"VYSKA"}, {.integer = WriteMember<&TDrevina::FVYSKA>}},
        {{"TLOUSTKA"}, {.integer = WriteMember<&TDrevina::FTLOUSTKA>}},
        {{"PROC_SOUS"}, {.integer = WriteMember<&TDrevina::FPROC_SOUS>}},
        {{"DR_TVYB"}, {.integer = WriteMember<&TDrevina::FDR_TVYB>}},
        {{"BON_A"}, {.integer = WriteSiteIndex}},
        {{"DR_ZAS_TAB"}, {.integer = WriteVolume<&TDrevina::FZAS_TAB_HA2>}},
        {{"DR_ZAS_HA"}, {.integer = WriteVolume<&TDrevina::FDR_ZAS_HA2>}},
        {{"DR_ZAS_CEL"}, {.integer = WriteVolume<&TDrevina::FDR_ZAS_CEL2>}},
        {{"DR_TV"}, {.integer = WriteVolume<&TDrevina::FDR_TV2>}},
        {{"DR_TO"}, {.integer = WriteVolume<&TDrevina::FDR_TO2>}},
        {{"DR_PUVOD"}, {.text = WriteMember<&TDrevina::FDR_PUVOD>}},
        {{"VYB_STR"}, {.text = WriteMember<&TDrevina::FVYB_STR>}},
        {{"DR_KVAL"}, {.text = WriteMember<&TDrevina::FDR_KVAL>}},
        {{"VEK"}, {.integer = WriteMember<&TEtaz::FVEK>}},
        {{"ZAKM"}, {.integer = WriteMember<&TEtaz::FZAKM>}},
        {{"OBMYTI"}, {.integer = WriteMember<&TEtaz::FOBMYTI>}},
        {{"OBN_DOBA"}, {.integer = WriteMember<&TEtaz::FOBN_DOBA>}},
        {{"POC_OBNOVY"}, {.integer = WriteMember<&TEtaz::FPOC_OBNOVY>}},
        {{"M_Z_ZASOBY"}, {.integer = WriteMember<&TEtaz::FM_Z_ZASOBY>}},
        {{"PRO_POC"}, {.integer = WriteMember<&TEtaz::FPRO_POC>}},
        {{"TV_POC"}, {.integer = WriteMember<&TEtaz::FTV_POC>}},
        {{"ETAZ_PP"}, {.decimal = WriteMember<&TEtaz::FETAZ_PP>}},
        {{"ETAZ_PS"}, {.decimal = WriteMember<&TEtaz::FETAZ_PS>}},
        {{"PRO_P"}, {.decimal = WriteMember<&TEtaz::FPRO_P>}},
        {{"TV_P"}, {.decimal = WriteMember<&TEtaz::FTV_P>}},
        {{"TO_P"}, {.decimal = WriteMember<&TEtaz::FTO_P>}},
        {{"TVYB_P"}, {.decimal = WriteMember<&TEtaz::FTVYB_P>}},
        {{"HS"}, {.text = WriteMember<&TEtaz::FHS>}},
        {{"HOSP_TV"}, {.text = WriteMember<&TEtaz::FHOSP_TV>}},
        {{"PRO_NAL"}, {.text = WriteMember<&TEtaz::FPRO_NAL>}},
        {{"TV_NAL"}, {.text = WriteMember<&TEtaz::FTV_NAL>}},
        {{"PSK_P"}, {.decimal = WriteGroupArea}},
        {{"PSK_P0"}, {.decimal = WriteMember<&TPorostniSkupina::FPlocha0>}},
        {{"PSK_V"}, {.decimal = WriteMember<&TPorostniSkupina::FVymera>}},
        {{"PRIB_VZD"}, {.integer = WriteMember<&TPorostniSkupina::FPRIB_VZD>}},
        {{"HOSP_ZP"}, {.integer = WriteMember<&TPorostniSkupina::FHOSP_ZP>}},
        {{"TER_TYP"}, {.text = WriteMember<&TPorostniSkupina::FTER_TYP>}},
        {{"PSK_TEXT"}, {.text = WriteMember<&TPorostniSkupina::FPSK_TEXT>}},
        {{"SDR_POR"}, {.text = WriteMember<&TPorost::FSDR_POR>}},
        {{"OLH"}, {.text = WriteMember<&TPorost::FOLH_98>}},
        {{"POR_TEXT"}, {.text = WriteMember<&TPorost::FPOR_TEXT>}},
        {{"BZL_VYUZ"}, {.text = WriteMember<&TBezlesi::FBZL_VYUZ>}},
        {{"JP_PUPFL"}, {.text = WriteMember<&TJinyPozemek::FJP_PUPFL>}},
        {{"JP_VYUZ"}, {.text = WriteMember<&TJinyPozemek::FJP_VYUZ>}},
    };
    return FindField(fields, name).value_or(Direct());
}

/// What a write of the species by name does to a species row: its setter, and the edit mark where the
/// species that the row gives changed. The code is the species aligned as the setter aligns it.
void SetSpecies(TDrevina& row, const QString& code)
{
    const bool edited = row.BylEditovan();
    if (row.ChangeAlignedDR_ZKR(code) && !edited)
        row.SetBylEditovan(true);
}

/// What a write of the number by name does to a non-forest or other-land record of the setter's class: its
/// setter, and the edit mark where the number changed. Any other element is written by name.
void SetNumber(const Setter& setter, TElement& element, int number)
{
    if (&element.Class() != setter.elementClass || !setter.property || IsRestoringProperties()) {
        setter.Set(element, number);
        return;
    }
    auto& land = static_cast<TLesniPlosnyNeporostniPrvek&>(element);
    WriteChecked(
        land, [&] { return land.GetNumber(); }, [&] { land.SetNumber(number); });
}

/// What a write of the designation by name does to a storey of the setter's class: its setter, and the edit
/// mark where the designation changed. Any other element is written by name.
void SetStoreyDesignation(const Setter& setter, TElement& element, const QString& designation)
{
    if (&element.Class() != setter.elementClass || !setter.property)
        return setter.Set(element, designation);
    if (IsRestoringProperties())
        return WriteMember<&TEtaz::FETAZ>(element, designation);
    auto& storey = static_cast<TEtaz&>(element);
    WriteChecked(
        storey, [&] { return storey.FETAZ; }, [&] { storey.SetETAZ(designation); });
}

/// A write through the property, for an element that the step's members do not fit. Out of line, so that the
/// value it makes keeps the plain writes small.
template <class T>
[[gnu::noinline]] void SetByProperty(const Setter& setter, TElement& element, const T& value)
{
    setter.Set(element, value);
}

/// The current element of each level, made as "Vzdy" where the level has none, found once in a pass. A key
/// that selects another element forgets what lies below it.
} // namespace

struct TImportStandardPP_FST::Currents {
    TLesniCelek& owner;
    TLHC* unit = nullptr;
    TOddeleni* compartment = nullptr;
    TDilec* subCompartment = nullptr;
    TPorost* stand = nullptr;
    TPorostniSkupina* group = nullptr;
    TEtaz* storey = nullptr;
    TBezlesi* nonForest = nullptr;
    TJinyPozemek* otherLand = nullptr;
    /// The current species row of the storey, once asked for.
    std::optional<TDrevina*> species;

    TLHC& Unit() { return unit ? *unit : *(unit = owner.LHC()); }
    [[gnu::always_inline]] TOddeleni& Compartment()
    {
        return compartment ? *compartment : *(compartment = Unit().OddeleniMN()->AktualniPrvekVzdy());
    }
    TDilec& SubCompartment()
    {
        return subCompartment ? *subCompartment
                              : *(subCompartment = Compartment().DilecMN()->AktualniPrvekVzdy());
    }
    TPorost& Stand() { return stand ? *stand : *(stand = SubCompartment().PorostMN()->AktualniPrvekVzdy()); }
    TPorostniSkupina& Group()
    {
        return group ? *group : *(group = Stand().PorostniSkupinaMN()->AktualniPrvekVzdy());
    }
    TEtaz& Storey() { return storey ? *storey : *(storey = Group().EtazMN()->AktualniPrvekVzdy()); }
    TBezlesi& NonForest() { return nonForest ? *nonForest : *(nonForest = Stand().BezlesiMN()->AktualniPrvekVzdy()); }
    TJinyPozemek& OtherLand()
    {
        return otherLand ? *otherLand : *(otherLand = Stand().JinyPozemekMN()->AktualniPrvekVzdy());
    }
    /// None after a record without species.
    [[gnu::always_inline]] TDrevina* Species()
    {
        if (!species)
            species = Storey().DrevinaMN()->GetAktualniPrvek();
        return *species;
    }

    void ForgetUnit()
    {
        unit = nullptr;
        ForgetCompartment();
    }
    void ForgetCompartment()
    {
        compartment = nullptr;
        ForgetSubCompartment();
    }
    void ForgetSubCompartment()
    {
        subCompartment = nullptr;
        ForgetStand();
    }
    void ForgetStand()
    {
        stand = nullptr;
        nonForest = nullptr;
        otherLand = nullptr;
        ForgetGroup();
    }
    void ForgetGroup()
    {
        group = nullptr;
        ForgetStorey();
    }
    void ForgetStorey()
    {
        storey = nullptr;
        species.reset();
    }
};

namespace {

/// The designation of a level that has no current element.
const QString kNoDesignation;

/// A designation that selects or makes an element of a level (sub-compartment, stand, group, storey), as the
/// record before left it. When a key finds the same element as the one before it and leaves the level as it
/// found it, the level is settled: the same key again, on a level that nothing has changed since, would
/// change nothing, and is not looked up.
struct KeyMemo {
    Ref<TLesniMnozina> set;
    Ref<TElement> element;
    QString value;
    QString name;
    QString previous;
    QString designation;
    /// The designation of the element where it is of the level's class, which it stays as long as it lives.
    const QString* designationAt = nullptr;
    int count = -1;
    bool settled = false;
    /// The element is of the level's class itself, which it stays as long as it lives.
    bool ofClass = false;
    /// That class answers the name as a named entity does, so that the element's name is read without a copy.
    bool plainName = false;

    /// Equal texts. Those that the memo compares mostly share their data, which answers at once.
    static bool Same(const QString& one, const QString& other)
    {
        return one.size() == other.size() &&
               (one.data_ptr().data() == other.data_ptr().data() || one == other);
    }
    /// The same for a text of the memo, which then shares the data of the other: a level's texts are made
    /// again by a step that changes nothing, and the next comparison answers at once.
    [[gnu::always_inline]] static bool Same(const QString& now, QString& kept)
    {
        return (now.data_ptr().data() == kept.data_ptr().data() && now.size() == kept.size()) ||
               Share(now, kept);
    }
    [[gnu::noinline]] static bool Share(const QString& now, QString& kept)
    {
        if (now.size() != kept.size() || now != kept)
            return false;
        kept = now;
        return true;
    }

    /// Whether the level stands as this key left it.
    [[gnu::noinline]] bool Holds(TLesniMnozina& at, const QString& key, const QString& designationNow)
    {
        const TElement* current = at.GetAktualniPrvek();
        const TElement* const mine = element.Get();
        if (set.Get() != &at || !mine || current != mine || !Same(key, value) || at.Count() != count)
            return false;
        const bool sameName = plainName ? Same(static_cast<const TNameEntity*>(current)->NameOfThisClass(), name)
                                        : Same(current->GetName(), name);
        return sameName && Same(at.FJmenoStarehoPrvku, previous) && Same(designationNow, designation);
    }
    /// The current element where the level is settled for the key, as Holds and the settled mark tell: none
    /// where the memo's element is of another class than the level's, which the level's own step then asks.
    /// Shared by all levels, so that the records that change no level run one short piece of code for all of
    /// them.
    [[gnu::noinline]] TElement* SettledElement(TLesniMnozina& at, const QString& key)
    {
        TElement* const current = at.GetAktualniPrvek();
        if (!settled || !designationAt || !current || current != element.Get() || set.Get() != &at)
            return nullptr;
        if (!Same(key, value) || at.Count() != count)
            return nullptr;
        const bool sameName = plainName
                                  ? Same(static_cast<const TNameEntity*>(current)->NameOfThisClass(), name)
                                  : Same(current->GetName(), name);
        if (!sameName || !Same(at.FJmenoStarehoPrvku, previous) || !Same(*designationAt, designation))
            return nullptr;
        return current;
    }
    template <class T>
    void Note(TLesniMnozina& at, const QString& key, QString T::*field, const QString& designationNow,
              bool held)
    {
        TElement* const current = at.GetAktualniPrvek();
        const bool currentOfClass = current && &current->Class() == &T::StaticClass();
        // A class that does not override GetName names the element as a named entity does.
        Note(at, key, designationNow, held, currentOfClass ? &(static_cast<T*>(current)->*field) : nullptr,
             std::is_same_v<decltype(&T::GetName), QString (TNameEntity::*)() const>);
    }
    /// The same for all levels: `designationOfClass` is the designation of the current element where that is
    /// of the level's class, and `namedPlainly` whether that class names it as a named entity does.
    [[gnu::noinline]] void Note(TLesniMnozina& at, const QString& key, const QString& designationNow,
                                bool held, const QString* designationOfClass, bool namedPlainly)
    {
        TElement* current = at.GetAktualniPrvek();
        const bool unchanged = held && current == element.Get() && at.Count() == count && current &&
                               Same(current->GetName(), name) && Same(at.FJmenoStarehoPrvku, previous) &&
                               Same(designationNow, designation);
        settled = unchanged;
        if (unchanged)
            return;
        set = &at;
        element = current;
        ofClass = designationOfClass != nullptr;
        designationAt = designationOfClass;
        plainName = ofClass && namedPlainly;
        value = key;
        name = current ? current->GetName() : QString();
        previous = at.FJmenoStarehoPrvku;
        designation = designationNow;
        count = at.Count();
    }

    /// Runs `step`, which selects or makes the element of the key, unless the level is settled for it, or
    /// only makes the current element current again where the level holds as the step left it; tells whether
    /// it did either. `field` is the designation that the step writes into the element. Where the level is
    /// settled, `kept` receives its current element, unless it holds one already.
    template <class Set, class T, class Step>
    [[gnu::always_inline]] bool Select(Set& at, const QString& key, QString T::*field, T*& kept, Step step)
    {
        if (TElement* const current = SettledElement(at, key)) [[likely]] {
            if (!kept)
                kept = static_cast<T*>(current);
            return false;
        }
        return SelectAgain(at, key, field, kept, step);
    }

private:
    /// Select for a level that is not settled for the key, or whose element is of another class.
    template <class Set, class T, class Step>
    [[gnu::noinline]] bool SelectAgain(Set& at, const QString& key, QString T::*field, T*& kept, Step step)
    {
        const auto designationOf = [&](const T* current) -> const QString& {
            return current ? current->*field : kNoDesignation;
        };
        const auto designationNow = [&]() -> const QString& { return designationOf(Current<T>(at)); };
        T* const current = Current<T>(at);
        const bool held = Holds(at, key, designationOf(current));
        if (held && settled) {
            // The level holds the element that it gives as its current one.
            if (!kept)
                kept = current;
            return false;
        }
        if (held && Plain<Set, T>(at))
            Reselect(at);
        else
            step();
        Note<T>(at, key, field, designationNow(), held);
        return true;
    }

    /// The level's current element as a T; the memo's element is one without a test.
    template <class T, class Set>
    [[gnu::always_inline]] T* Current(Set& at) const
    {
        TElement* const current = at.TLesniMnozina::GetAktualniPrvek();
        if (ofClass && current && current == element.Get())
            return static_cast<T*>(current);
        return at.GetAktualniPrvek();
    }
    /// A collection and a current element of the classes whose selection and designation are known here.
    template <class Set, class T>
    static bool Plain(Set& at)
    {
        return &at.Class() == &Set::StaticClass() &&
               &at.TLesniMnozina::GetAktualniPrvek()->Class() == &T::StaticClass() &&
               !IsRestoringProperties();
    }
    /// What the key's step does where the level holds as the step left it. The step found the current element
    /// as the first one named after the key, or made it so named where none was, and wrote into it the
    /// designation that it holds; the same key finds it again, and the designation written again changes
    /// neither it, nor the name that follows it, nor the edit mark. Only making it current again is left,
    /// which keeps its short name as the one current before.
    [[gnu::noinline]] static void Reselect(TLesniMnozina& at) { at.SetAktualniPrvek(at.GetAktualniPrvek()); }
};

/// A multi-valued field of the stand (categories, organisation levels) as the record before left its collection.
/// The records of a stand mostly repeat it; once the same value has left the collection as it found it, the
/// value again changes nothing while nothing else has changed the collection.
struct ListMemo {
    Ref<TLesniMnozina> set;
    QString value;
    int count = -1;
    bool settled = false;

    /// What the value may change: the collection's current element and each element's name, value and mark.
    static QStringList Contents(TLesniMnozina& set, const QString& property)
    {
        QStringList contents;
        // Room for all at once, so that the list is made in one allocation.
        contents.reserve(2 + 3 * qsizetype(set.Count()));
        contents << set.GetJmenoAktualnihoPrvku() << set.FJmenoStarehoPrvku;
        for (int i = 0; i < set.Count(); ++i) {
            TElement* element = set.Get(i);
            const auto* forest = As<TObecnyLesniPrvek>(element);
            contents << element->GetName() << element->GetPropertyStringByName(property)
                     << (forest && forest->BylEditovan() ? QStringLiteral("1") : QStringLiteral("0"));
        }
        return contents;
    }

    /// Sets names and values from the value, unless that would change nothing.
    [[gnu::always_inline]] void Apply(TLesniMnozina& at, const QString& property, const QString& list,
                                      QChar separator)
    {
        const bool held = set.Get() == &at && KeyMemo::Same(value, list) && at.Count() == count;
        if (held && settled) [[likely]]
            return;
        Reapply(at, property, list, separator, held);
    }
    /// Apply where the value may change the collection.
    [[gnu::noinline]] void Reapply(TLesniMnozina& at, const QString& property, const QString& list,
                                   QChar separator, bool held)
    {
        const QStringList before = held ? Contents(at, property) : QStringList();
        at.SetStringNasobnychPrvku(list, separator);
        at.SetStringNasobnychHodnot(property, list, separator);
        settled = held && at.Count() == count && Contents(at, property) == before;
        set = &at;
        value = list;
        count = at.Count();
    }
};

} // namespace

namespace {

/// The last decimal that a field read from a text of its own, which the records of a stand mostly repeat.
using DecimalMemo = std::optional<std::pair<QString, double>>;

/// A decimal that the memo does not hold, kept where it is read from a text of its own.
[[gnu::noinline]] double DecimalAnew(DecimalMemo& memo, const QString& value)
{
    if (PlainNumber(value) || value.isEmpty() || value.contains(u' '))
        return Decimal(value);
    memo.emplace(value, Decimal(value));
    return memo->second;
}

double DecimalOf(DecimalMemo& memo, const QString& value)
{
    // The memo holds only a text that is none of the plain cases below, and the same text reads the same.
    if (memo && KeyMemo::Same(memo->first, value)) [[likely]]
        return memo->second;
    return DecimalAnew(memo, value);
}

/// The last text of plain digits that a field read, with its number: the records of a stand mostly repeat
/// it, and the field's value then shares its data.
struct NumberMemo {
    QString text;
    int number = 0;
};

/// The number of a value as `read` gives it, where that is no plain number. A plain number is taken from the
/// memo where the value is its text; a text that is none is read every time, so that what it tells is told.
template <class Read>
[[gnu::always_inline]] inline int NumberOf(NumberMemo& memo, const QString& value, const Read& read)
{
    const char16_t* const characters = value.data_ptr().data();
    if (characters == memo.text.data_ptr().data() && value.size() == memo.text.size() && characters)
        return memo.number;
    if (const std::optional<int> number = PlainNumber(value)) {
        memo.text = value;
        memo.number = *number;
        return *number;
    }
    return read();
}

} // namespace

/// What one field of the header does in each pass.
struct TImportStandardPP_FST::Step {
    QString name;
    KeyField key = KeyField::None;
    std::optional<PlainField> plain;
    Setter setter;
    /// Where the setter's class holds the property as a member of the reading's type.
    Direct direct;
    Other other = Other::None;
    /// The value pass's write of a plain field, made for its reading.
    void (*write)(TImportStandardPP_FST&, const Step&, const QString&, Currents&) = nullptr;
    /// Each decimal field remembers its own last text, which then mostly shares the data of the field's value.
    mutable DecimalMemo decimal;
    /// So does each integer field.
    mutable NumberMemo number;
};

struct TImportStandardPP_FST::Plan {
    Ref<TPrenasecZeStandarduData> reader;
    size_t fieldCount = 0;
    std::vector<Step> steps;
    /// The fields that do something in the key pass and in the value pass, in the order of the header, each
    /// with its step.
    struct Field {
        const Step* step;
        const TStringElement* field;
    };
    std::vector<Field> keyFields, valueFields;
    KeyMemo subCompartment, stand, group, storey;
    /// The text of the compartment number read last, which the records of a compartment repeat.
    int compartmentNumber = 0;
    QString compartmentText;
    const QString& NumberText(int number)
    {
        if (compartmentText.isNull() || number != compartmentNumber) {
            compartmentNumber = number;
            compartmentText = QString::number(number);
        }
        return compartmentText;
    }
    /// The stand group's code of the last PSK read.
    QString groupValue, groupCode;
    Setter storeyDesignation{TEtaz::StaticClass(), "ETAZ"};
    Setter species{TDrevina::StaticClass(), "DR_ZKR"};
    Setter nonForest{TBezlesi::StaticClass(), "BZL"};
    Setter otherLand{TJinyPozemek::StaticClass(), "JP"};
    ListMemo categories, levels;
    /// The last text repaired from code page 852, which the records of a stand mostly repeat.
    std::optional<std::pair<QString, QString>> repaired;
    /// The last text made compact, which the records of a stand mostly repeat.
    std::optional<std::pair<QString, QString>> compact;

    /// The species codes aligned so far, by the text of the file. A plan has few species, mostly in the same
    /// order in every storey: the search begins behind the text found last. Past that many texts the memo
    /// starts again.
    static constexpr size_t kMostSpeciesTexts = 64;
    struct Species {
        QString text;
        QString code;
        /// The name of a row of the code, which the rows share.
        TLesniMnozina::SharedName rowName;
    };
    std::vector<Species> speciesCodes;
    size_t speciesFound = 0;
    Species& SpeciesOf(const QString& value)
    {
        const size_t count = speciesCodes.size();
        // The texts are a few characters long: compared here, without a call.
        const auto same = [&](const QString& text) {
            return text.size() == value.size() && std::equal(text.cbegin(), text.cend(), value.cbegin());
        };
        for (size_t step = 0, at = speciesFound; step < count; ++step) {
            if (++at == count)
                at = 0;
            if (same(speciesCodes[at].text)) {
                speciesFound = at;
                return speciesCodes[at];
            }
        }
        if (count >= kMostSpeciesTexts)
            speciesCodes.clear();
        // Room for all at once: a memo that grew would move the texts of each code it holds.
        speciesCodes.reserve(kMostSpeciesTexts);
        speciesCodes.push_back({value, UpravZkrDreviny(value), {}});
        speciesFound = speciesCodes.size() - 1;
        return speciesCodes.back();
    }

    /// The file that the importer's file name was last found to name. Scripts may set the name at any time.
    std::optional<std::pair<QString, FileKind>> file;

    [[gnu::always_inline]] FileKind FileOf(const QString& name)
    {
        if (!file || !KeyMemo::Same(name, file->first) || file->first.isNull() != name.isNull()) [[unlikely]]
            return LearnFile(name);
        return file->second;
    }
    /// FileOf for a name that the memo does not hold.
    [[gnu::noinline]] FileKind LearnFile(const QString& name)
    {
        file.emplace(name, FileKindOf(name));
        return file->second;
    }

    /// The last text freed of spaces, which is made anew at each call.
    QString withoutSpaces;
    const QString& WithoutSpaces(const QString& value)
    {
        withoutSpaces = BezMezer(value);
        return withoutSpaces;
    }

    const QString& Compacted(const QString& value)
    {
        if (!compact || !KeyMemo::Same(value, compact->first))
            compact.emplace(value, Compact(value));
        return compact->second;
    }

    const QString& Repaired(const QString& value)
    {
        const bool kept =
            repaired && KeyMemo::Same(repaired->first, value) && repaired->first.isNull() == value.isNull();
        if (kept) [[likely]]
            return repaired->second;
        return Repair(value);
    }
    /// Repaired for a text that the memo does not hold.
    [[gnu::noinline]] const QString& Repair(const QString& value)
    {
        repaired.emplace(value, Cp852NaWindows(value));
        return repaired->second;
    }

    Step StepOf(const QString& name) const;
    /// What each field of the reader's header does, in place of what the plan knew.
    [[gnu::noinline]] void Learn(TPrenasecZeStandarduData& header);
};

/// The value pass's write of a field that sets one property of the current element of its level, made for
/// each reading, so that the field's step goes straight to its own.
struct TImportStandardPP_FST::PlainWrite {
    using Write = decltype(Step::write);

    template <Reading R>
    static void Apply(TImportStandardPP_FST& importer, const Step& step, const QString& value, Currents& at)
    {
        TElement* target = nullptr;
        switch (step.plain->level) {
        case Level::Stand: target = &at.Stand(); break;
        case Level::Group: target = &at.Group(); break;
        case Level::Storey: target = &at.Storey(); break;
        case Level::NonForest: target = &at.NonForest(); break;
        case Level::OtherLand: target = &at.OtherLand(); break;
        // A record without species leaves its values out.
        case Level::Species: target = at.Species(); break;
        }
        if (!target)
            return;
        // The member is written straight where the element is of the class that the step knows.
        const bool known = &target->Class() == step.setter.elementClass;
        const auto write = [&](auto writeDirect, const auto& typed) {
            if (known && writeDirect)
                writeDirect(*target, typed);
            else
                SetByProperty(step.setter, *target, typed);
        };
        Plan& plan = *importer.plan_;
        if constexpr (R == Reading::Text)
            write(step.direct.text, value);
        else if constexpr (R == Reading::Repaired)
            write(step.direct.text, plan.Repaired(value));
        else if constexpr (R == Reading::Integer)
            write(step.direct.integer,
                  NumberOf(step.number, value, [&] { return importer.IntegerOfText(step.name, value); }));
        else if constexpr (R == Reading::DigitInteger)
            write(step.direct.integer, NumberOf(step.number, value, [&] { return DigitsOf(value); }));
        else if constexpr (R == Reading::Decimal)
            write(step.direct.decimal, DecimalOf(step.decimal, value));
        else if constexpr (R == Reading::Compact)
            write(step.direct.text, plan.Compacted(value));
        else
            write(step.direct.text, plan.WithoutSpaces(value));
    }

    static Write For(Reading reading)
    {
        switch (reading) {
        case Reading::Text: return Apply<Reading::Text>;
        case Reading::Repaired: return Apply<Reading::Repaired>;
        case Reading::Integer: return Apply<Reading::Integer>;
        case Reading::DigitInteger: return Apply<Reading::DigitInteger>;
        case Reading::Decimal: return Apply<Reading::Decimal>;
        case Reading::Compact: return Apply<Reading::Compact>;
        case Reading::WithoutSpaces: break;
        }
        return Apply<Reading::WithoutSpaces>;
    }
};

/// The value pass's writes of the fields that do more than set one property, chosen for each field when the
/// header is planned. The fields that most records of a stand give have writes of their own; the others share
/// OtherStep.
struct TImportStandardPP_FST::OtherWrite {
    using Write = decltype(Step::write);

    /// The stand's owner (MAJ_KOD, MAJ_DRUH), which the non-forest and other-land records give only in some
    /// editions.
    static void Owner(TImportStandardPP_FST& importer, const Step& step, const QString& value, Currents& at)
    {
        Plan& plan = *importer.plan_;
        const FileKind file = plan.FileOf(importer.JmenoTextFile);
        const bool owned =
            file == FileKind::PP || file == FileKind::PSK || file == FileKind::BZL ||
            (file == FileKind::JP && importer.LesniCelek->GetTypDatLHP() == TTypDatLHP::IsHul98);
        if (!owned)
            return;
        if (step.other == Other::MAJ_KOD) {
            // The records of a stand mostly repeat it, and the memo gives the very text again.
            const QString& code = plan.Compacted(value);
            if (QString& owner = at.Stand().FMAJ_KOD;
                owner.data_ptr().data() != code.data_ptr().data() || owner.size() != code.size())
                owner = code;
        } else {
            at.Stand().FMAJ_DRUH = importer.Integer(step.name, value);
        }
    }

    /// A multi-valued field of the stand (KATEGORIE, ORG_UROVEN).
    static void List(TImportStandardPP_FST& importer, const Step& step, const QString& value, Currents& at)
    {
        Plan& plan = *importer.plan_;
        const QChar separator = importer.Oddelovac.isEmpty() ? QChar(u',') : importer.Oddelovac.at(0);
        if (step.other == Other::KATEGORIE)
            plan.categories.Apply(*at.Stand().Kategorie1MN(), step.name, value, separator);
        else
            plan.levels.Apply(*at.Stand().Org_UrovenMN(), step.name, value, separator);
    }

    /// The other fields, by OtherStep.
    static void Rest(TImportStandardPP_FST& importer, const Step& step, const QString& value, Currents& at)
    {
        importer.OtherStep(step, value, at);
    }

    static Write For(Other other)
    {
        switch (other) {
        case Other::MAJ_KOD:
        case Other::MAJ_DRUH: return Owner;
        case Other::KATEGORIE:
        case Other::ORG_UROVEN: return List;
        default: break;
        }
        return Rest;
    }
};

TImportStandardPP_FST::Step TImportStandardPP_FST::Plan::StepOf(const QString& name) const
{
    Step step;
    step.name = name;
    step.key = KeyFieldOf(name);
    if (const std::optional<PlainField> plain = PlainFieldOf(name)) {
        step.plain = plain;
        step.setter =
            Setter(ClassOf(plain->level), plain->property ? QString::fromLatin1(plain->property) : name);
        if (step.setter.property)
            step.direct = DirectFieldOf(name);
        step.write = PlainWrite::For(plain->reading);
    } else {
        step.other = OtherFieldOf(name);
        if (step.other != Other::None)
            step.write = OtherWrite::For(step.other);
    }
    return step;
}

KIB_PUBLISH(TImportStandardPP_FST, "UIsHul")
{
    p.Field("LesniCelek", &Self::LesniCelek).Public();
    p.Field("PUVOD_DAT_PP", &Self::PUVOD_DAT_PP);
    p.Field("Oddelovac", &Self::Oddelovac);
    p.Field("JmenoTextFile", &Self::JmenoTextFile);
    p.Field("Nastavuj", &Self::Nastavuj);
    p.Field("NevytvaretNoveOddeleni", &Self::NevytvaretNoveOddeleni);
}

TImportStandardPP_FST::TImportStandardPP_FST() : plan_(std::make_unique<Plan>()) {}

TImportStandardPP_FST::~TImportStandardPP_FST() = default;

TImportStandardPP_FST::Plan& TImportStandardPP_FST::PlanFor(TPrenasecZeStandarduData& reader)
{
    // A reader's header is read once, when it is made.
    if (plan_->reader.Get() != &reader || plan_->fieldCount != reader.Fields().size())
        plan_->Learn(reader);
    return *plan_;
}

void TImportStandardPP_FST::Plan::Learn(TPrenasecZeStandarduData& header)
{
    const std::vector<TStringElement*>& fields = header.Fields();
    reader = &header;
    fieldCount = fields.size();
    steps.clear();
    keyFields.clear();
    valueFields.clear();
    steps.reserve(fields.size());
    for (const TStringElement* field : fields)
        steps.push_back(StepOf(field->GetName()));
    for (size_t at = 0; at < fields.size(); ++at) {
        const Step& step = steps[at];
        if (step.key != KeyField::None)
            keyFields.push_back({&step, fields[at]});
        if (step.plain || step.other != Other::None)
            valueFields.push_back({&step, fields[at]});
    }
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
    Currents at{*LesniCelek};
    ApplyPass(reader, at);
}

void TImportStandardPP_FST::ApplyBothPasses(TPrenasecZeStandarduData& reader, const std::function<bool()>& between)
{
    if (!LesniCelek)
        return;
    Currents at{*LesniCelek};
    Nastavuj = true;
    ApplyPass(reader, at);
    if (between && between())
        at.ForgetUnit();
    Nastavuj = false;
    if (&at.owner != LesniCelek.Get())
        return ApplyRecord(reader);
    ApplyPass(reader, at);
}

void TImportStandardPP_FST::ApplyPass(TPrenasecZeStandarduData& reader, Currents& at)
{
    // Both passes of every record have the same input.
    if (GetInput() != &reader)
        SetInput(&reader);
    Plan& plan = PlanFor(reader);
    if (Nastavuj) {
        for (const Plan::Field& field : plan.keyFields)
            KeyStep(*field.step, field.field->FValue, at);
        return;
    }
    for (const Plan::Field& field : plan.valueFields)
        ValueStep(*field.step, field.field->FValue, at);
}

int TImportStandardPP_FST::Integer(const QString& name, const QString& value)
{
    if (const std::optional<int> number = PlainNumber(value))
        return *number;
    return IntegerOfText(name, value);
}

int TImportStandardPP_FST::IntegerOfText(const QString& name, const QString& value)
{
    const QString text = Compact(value);
    if (const std::optional<int> number = TryStrToInt(text))
        return *number;
    const auto* reader = As<TPrenasecZeStandarduData>(GetInput());
    ShowMessage("Soubor " + (reader ? reader->FilePath() : JmenoTextFile) + ", záznam " +
                QString::number(reader ? reader->CisloNactenehoRadku : 0) + ", pole " + name + ": '" +
                Cp852NaWindows(value) + "' není platné celé číslo.");
    return 0;
}

void TImportStandardPP_FST::Key(const QString& name, const QString& value)
{
    const Step step = plan_->StepOf(name);
    if (step.key != KeyField::None) {
        Currents at{*LesniCelek};
        KeyStep(step, value, at);
    }
}

void TImportStandardPP_FST::Values(const QString& name, const QString& value)
{
    const Step step = plan_->StepOf(name);
    if (step.plain || step.other != Other::None) {
        Currents at{*LesniCelek};
        ValueStep(step, value, at);
    }
}

void TImportStandardPP_FST::KeyStep(const Step& step, const QString& value, Currents& at)
{
    Plan& plan = *plan_;
    const QString& name = step.name;
    switch (step.key) {
    case KeyField::None:
        break;
    case KeyField::LHC_KOD:
    case KeyField::LHC_NAZ:
    case KeyField::UnitText:
    case KeyField::UnitCode:
    case KeyField::UnitInteger:
    case KeyField::MVYCH_DO40:
        UnitKeyStep(step, value, at);
        break;
    case KeyField::ODD: {
        const int number = NumberOf(step.number, value, [&] { return IntegerOfText(name, value); });
        if (!NevytvaretNoveOddeleni) {
            TOddeleniMN* compartments = at.Unit().OddeleniMN();
            const QString& wanted = plan.NumberText(number);
            const TOddeleni* current = compartments->GetAktualniPrvek();
            // A compartment of that number that is not current becomes current again. The short name is
            // compared where it stands in the name.
            const QString currentName = current ? current->GetName() : QString();
            if (!current || QStringView(currentName).mid(compartments->FPredponaName.size() + 1) != wanted) {
                compartments->SetNovyNeboAktualniPrvek(wanted);
                at.ForgetCompartment();
            }
        }
        at.Compartment().FODD = number;
        break;
    }
    case KeyField::DIL: {
        TDilecMN& subCompartments = *at.Compartment().DilecMN();
        if (plan.subCompartment.Select(subCompartments, value, &TDilec::FDIL, at.subCompartment, [&] {
                subCompartments.SetNovyNeboAktualniPrvek(value);
                subCompartments.GetAktualniPrvek()->FDIL = value;
            }))
            at.ForgetSubCompartment();
        break;
    }
    case KeyField::POR: {
        TPorostMN& stands = *at.SubCompartment().PorostMN();
        if (plan.stand.Select(stands, value, &TPorost::FPOR, at.stand, [&] {
                stands.SetNovyNeboAktualniPrvek(value);
                stands.GetAktualniPrvek()->FPOR = value;
            }))
            at.ForgetStand();
        break;
    }
    case KeyField::PSK: {
        TPorostniSkupinaMN& groups = *at.Stand().PorostniSkupinaMN();
        if (plan.group.Select(groups, value, &TPorostniSkupina::FPSK, at.group, [&] {
                if (plan.groupValue != value || plan.groupCode.isNull()) {
                    plan.groupValue = value;
                    plan.groupCode = NormalizujOznPSK(value);
                }
                const QString code = plan.groupCode;
                // The code is aligned as the collection of the known class aligns it, which then aligns it
                // no further.
                if (&groups.Class() == &TPorostniSkupinaMN::StaticClass())
                    groups.SetNovyNeboAktualniZarovnany(code);
                else
                    groups.SetNovyNeboAktualniPrvek(code);
                groups.GetAktualniPrvek()->FPSK = code;
            }))
            at.ForgetGroup();
        break;
    }
    case KeyField::ETAZ: {
        TEtazMN& storeys = *at.Group().EtazMN();
        if (plan.storey.Select(storeys, value, &TEtaz::FETAZ, at.storey, [&] {
                storeys.SetNovyNeboAktualniPrvek(value);
                SetStoreyDesignation(plan.storeyDesignation, *storeys.GetAktualniPrvek(), value);
            }))
            at.ForgetStorey();
        break;
    }
    case KeyField::DR_ZKR: {
        TDrevinaMN* rows = at.Storey().DrevinaMN();
        at.species.reset();
        if (value.isEmpty()) {
            rows->SetAktualniPrvek(nullptr);
        } else if (rows->FClass == plan.species.elementClass && !IsRestoringProperties()) {
            // A new row of the known class is named after its aligned code at once, the name that writing the
            // code gives it and then keeps, rather than after the value first.
            Plan::Species& species = plan.SpeciesOf(value);
            const QString& code = species.code;
            // The rows of a code take one text of their name where the collection is of the known class.
            if (&rows->Class() == &TDrevinaMN::StaticClass())
                rows->AddNewSharingName(code, species.rowName);
            else
                rows->SetNovyPrvekVzdy(code);
            SetSpecies(static_cast<TDrevina&>(*rows->TLesniMnozina::GetAktualniPrvek()), code);
        } else {
            rows->SetNovyPrvekVzdy(value);
            plan.species.Set(*rows->TLesniMnozina::GetAktualniPrvek(), value);
        }
        break;
    }
    case KeyField::BZL:
    case KeyField::JP:
        LandKeyStep(step, value, at);
        break;
    }
}

void TImportStandardPP_FST::UnitKeyStep(const Step& step, const QString& value, Currents& at)
{
    const QString& name = step.name;
    switch (step.key) {
    case KeyField::LHC_KOD:
        at.Unit().FLHC_KOD = Code(value);
        at.Unit().FPUVOD_DAT = PUVOD_DAT_PP;
        break;
    case KeyField::LHC_NAZ:
        at.Unit().FLHC_NAZ = Cp852NaWindows(value);
        break;
    case KeyField::UnitText:
        at.Unit().SetPropertyStringByName(name, value);
        break;
    case KeyField::UnitCode:
        at.Unit().SetPropertyIntByName(name, Code(value));
        break;
    case KeyField::UnitInteger:
        at.Unit().SetPropertyIntByName(name, Integer(name, value));
        break;
    case KeyField::MVYCH_DO40:
        at.Unit().SetPropertyFloatByName(name, Decimal(value));
        break;
    default:
        break;
    }
}

void TImportStandardPP_FST::LandKeyStep(const Step& step, const QString& value, Currents& at)
{
    Plan& plan = *plan_;
    const QString& name = step.name;
    switch (step.key) {
    case KeyField::BZL: {
        TBezlesiMN* parts = at.Stand().BezlesiMN();
        parts->SetNovyPrvekVzdy(value);
        at.nonForest = nullptr;
        SetNumber(plan.nonForest, *parts->GetAktualniPrvek(), Integer(name, value));
        break;
    }
    case KeyField::JP: {
        TPorost& stand = at.Stand();
        if (stand.FPOR.isEmpty())
            stand.FPOR = "-";
        if (TDilec* subCompartment = stand.OwnerDilec(); subCompartment && subCompartment->FDIL.isEmpty())
            subCompartment->FDIL = "-";
        TJinyPozemekMN* parts = stand.JinyPozemekMN();
        parts->SetNovyPrvekVzdy(value);
        at.otherLand = nullptr;
        SetNumber(plan.otherLand, *parts->GetAktualniPrvek(), Integer(name, value));
        break;
    }
    default:
        break;
    }
}

void TImportStandardPP_FST::ValueStep(const Step& step, const QString& value, Currents& at)
{
    if (step.write)
        step.write(*this, step, value, at);
    else
        OtherStep(step, value, at);
}

void TImportStandardPP_FST::OtherStep(const Step& step, const QString& value, Currents& at)
{
    const QString& name = step.name;
    const QChar separator = Oddelovac.isEmpty() ? QChar(u',') : Oddelovac.at(0);
    switch (step.other) {
    case Other::None:
        break;
    case Other::DRUH_POZ:
        if (plan_->FileOf(JmenoTextFile) == FileKind::JP)
            at.OtherLand().SetPropertyStringByName(name, value);
        break;
    case Other::MAJ_KOD:
    case Other::MAJ_DRUH:
        OtherWrite::Owner(*this, step, value, at);
        break;
    case Other::KATEGORIE:
    case Other::ORG_UROVEN:
        OtherWrite::List(*this, step, value, at);
        break;
    case Other::ETAZ_TEXT: {
        TPorostniSkupina& group = at.Group();
        group.SetPropertyStringByName("PSK_TEXT", group.GetPropertyStringByName("PSK_TEXT") + " ETÁŽ: " +
                                                      Cp852NaWindows(value));
        break;
    }
    case Other::Area: {
        TElement* area = nullptr;
        switch (plan_->FileOf(JmenoTextFile)) {
        case FileKind::JP: area = &at.OtherLand(); break;
        case FileKind::PP:
        case FileKind::PSK: area = &at.Group(); break;
        case FileKind::BZL: area = &at.NonForest(); break;
        case FileKind::Other: break;
        }
        if (area)
            area->SetPropertyIntByName(name, name == "KVAL_P" ? DigitInteger(value) : Integer(name, value));
        break;
    }
    case Other::ZAL_DR: {
        if (value.isEmpty())
            break;
        TZalesneniMN* rows = at.Storey().ZalesneniMN();
        rows->SetStringNasobnychPrvku(value, separator);
        rows->SetStringNasobnychHodnot(name, value, separator);
        break;
    }
    case Other::ZAL_DRUH: {
        if (value.isEmpty())
            break;
        TEtaz& storey = at.Storey();
        if (storey.ZalesneniMN()->NoElements())
            storey.SetPropertyStringByName(name, value);
        else
            storey.ZalesneniMN()->SetStringNasobnychHodnot(name, value, separator);
        break;
    }
    case Other::ZAL_P: {
        TZalesneniMN* rows = at.Storey().ZalesneniMN();
        if (Decimal(value) > 0.001)
            rows->SetStringNasobnychHodnot(name, value, separator);
        if (!value.contains(separator) && !value.isEmpty() && rows->Count() > 1)
            rows->SetPlochaZalesneni(Decimal(value));
        break;
    }
    case Other::ZAL_DR_P: {
        const QString shares = Compact(value);
        if (shares == "0")
            break;
        TZalesneniMN* rows = at.Storey().ZalesneniMN();
        rows->SetStringNasobnychHodnot(name, shares, separator);
        rows->SetPlochaZalesneni(rows->GetPlochaZalesneni());
        break;
    }
    case Other::POSKOZ_D:
    case Other::POSKOZ_R: {
        TDrevina* species = value.isEmpty() ? nullptr : at.Species();
        if (!species)
            break;
        if (step.other == Other::POSKOZ_D) {
            species->PoskozeniMN()->SetStringNasobnychPrvku(value, separator);
            species->PoskozeniMN()->SetStringNasobnychHodnot(name, value, separator);
            break;
        }
        try {
            species->PoskozeniMN()->SetStringNasobnychHodnot("POSKOZ_R10", value, separator);
        } catch (const Error&) {
            ShowMessage("Chyba při načítání POSKOZ_R10.=\"" + Cp852NaWindows(value) + "\"");
        }
        break;
    }
    }
}

} // namespace kib
