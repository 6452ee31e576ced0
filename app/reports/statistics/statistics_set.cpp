/*
 * Holds one list of rows per statistic taken from the forest tree and writes the lists out as
 * Paradox or dBase tables. A set finds its SetKind by class name when created; that kind names the
 * row class, the collector that adds rows from one compartment, and the layouts of the tables.
 * Compartments are added one after another through PripoctiOddeleni, and only then does
 * ZapisTabulku sort the rows and write them. Rows keep their values by slot number, and the slots
 * are shared by all rows of one class, so a collector, a computed sort key and a table column meet
 * by the spelling of a field's name.
 */
#include "app/reports/statistics/statistics_set.h"
#include "app/reports/statistics/statistics_walk.h"

#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/properties.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"
#include "platform/dataset/database.h"
#include "platform/dataset/dataset.h"

#include <QElapsedTimer>

#include <algorithm>
#include <map>
#include <string_view>

namespace kib {

using namespace statistics;

// The rows. A class is its list of fields; a subclass adds to its parent's.

KIB_PUBLISH(TStatistickyRadek, "Statistiky") {}

namespace {

/// The positions of the fields of each row class, by name.
QHash<QString, int>& SlotsOf(const ClassInfo& rowClass)
{
    // Rows of one class come in runs, so the last class's fields are kept at hand.
    static std::map<const ClassInfo*, QHash<QString, int>> slots;
    // The kept pointer stays good when fields of other classes come in, because a std::map does
    // not move its elements on insertion.
    static const ClassInfo* lastClass = nullptr;
    static QHash<QString, int>* lastFields = nullptr;
    if (&rowClass != lastClass) {
        lastClass = &rowClass;
        lastFields = &slots[lastClass];
    }
    return *lastFields;
}

} // namespace

// The count belongs to the class, not to this row: it is the number of field names used so far by
// any row of the class, and it only grows.
int TStatistickyRadek::SlotCount() const
{
    return int(SlotsOf(Class()).size());
}

// A name not met before gets the next free number, so the slots of a class run from 0 without gaps
// and are not renumbered. Merely asking for a field gives it a slot. The spelling must match
// exactly, capitals too: NVek and NVEK are two slots.
int TStatistickyRadek::Slot(const QString& field) const
{
    QHash<QString, int>& ofClass = SlotsOf(Class());
    if (const auto found = ofClass.constFind(field); found != ofClass.cend())
        return *found;
    const int slot = int(ofClass.size());
    ofClass.insert(field, slot);
    return slot;
}

int TStatistickyRadek::Slot(const char* field) const
{
    // A field keeps its slot once it has one.
    static RecentByAddress<int> recent;
    // This table goes by the address of the name, not by its text. The pointer must therefore be a
    // literal or something else that lives and stays unchanged for the whole run. The same text at
    // two addresses costs two entries, but both lead to one slot, since Slot(QString) decides by
    // the text.
    static std::map<const ClassInfo*, QHash<const char*, int>> slots;
    static const ClassInfo* lastClass = nullptr;
    static QHash<const char*, int>* lastFields = nullptr;
    const ClassInfo& of = Class();
    if (const int* kept = recent.Find(of, field))
        return *kept;
    if (&of != lastClass) {
        lastClass = &of;
        lastFields = &slots[lastClass];
    }
    if (const auto found = lastFields->constFind(field); found != lastFields->cend())
        return recent.Keep(of, field, *found);
    const int slot = Slot(QString::fromLatin1(field));
    // Slot(QString) may have moved to another class's table; this one's stays.
    slots[&of].insert(field, slot);
    // Makes the next call that misses the recent addresses look its class's table up again.
    lastClass = nullptr;
    return recent.Keep(of, field, slot);
}

void TStatistickyRadek::Put(std::size_t slot, const QVariant& value)
{
    // A row gets all the fields that the rows of its class had before, so it is sized once; a field not
    // yet set reads as no value either way.
    if (slot >= values_.size())
        values_.resize(std::max(slot + 1, std::size_t(SlotCount())));
    // For example, the first value of a new row goes to slot 3 while the class already knows 12
    // fields: the row grows to max(4, 12) = 12 at once, and the values for slots 4 to 11 then need
    // no further growth.
    values_[slot] = value;
}

KIB_STATISTICS_ROW(TSeznEtazi, TStatistickyRadek)
KIB_PUBLISH(TSeznEtazi, "Statistiky")
{
    PublishFields(p, {{"NOdd", F::Int},
                      {"NDil", F::Text},
                      {"NPor", F::Text},
                      {"NPSK", F::Text},
                      {"NEtaz", F::Text},
                      {"NPSK_P", F::Real},
                      {"NEtaz_PS1", F::Real},
                      {"NEtaz_PP1", F::Real},
                      {"NStareOzn", F::Text},
                      {"NVek", F::Int}});
}

KIB_STATISTICS_ROW(TViceEtazStup1, TSeznEtazi)
KIB_PUBLISH(TViceEtazStup1, "Statistiky") {}
KIB_STATISTICS_ROW(THoliny_vxyz, TSeznEtazi)
KIB_PUBLISH(THoliny_vxyz, "Statistiky") {}

KIB_STATISTICS_ROW(TEtazStup1Drev, TSeznEtazi)
KIB_PUBLISH(TEtazStup1Drev, "Statistiky")
{
    PublishFields(p, {{"tisknoutVse", F::Bool},
                      {"StZakm", F::Int},
                      {"StDrev", F::Text},
                      {"StZast", F::Int},
                      {"StVyska", F::Int}});
}

KIB_STATISTICS_ROW(TProbirkyVEtazich, TSeznEtazi)
KIB_PUBLISH(TProbirkyVEtazich, "Statistiky")
{
    PublishFields(p, {{"NPlochaProb", F::Real}});
}

KIB_STATISTICS_ROW(TSeznDrevinHmotn, TStatistickyRadek)
KIB_PUBLISH(TSeznDrevinHmotn, "Statistiky")
{
    PublishFields(p, {{"NOdd", F::Int},
                      {"NDil", F::Text},
                      {"NPor", F::Text},
                      {"NPSK", F::Text},
                      {"NEtaz", F::Text},
                      {"NDR_ZKR", F::Text},
                      {"NZAST", F::Int},
                      {"NHmotnatost", F::Real}});
}

KIB_STATISTICS_ROW(TSeznPSKsChybnymLT, TStatistickyRadek)
KIB_PUBLISH(TSeznPSKsChybnymLT, "Statistiky")
{
    PublishFields(p, {{"NOdd", F::Int},
                      {"NDil", F::Text},
                      {"NPor", F::Text},
                      {"NPSK", F::Text},
                      {"NChybnyLT", F::Text},
                      {"NNovyLT", F::Text}});
}

KIB_STATISTICS_ROW(TJPRLMajit, TStatistickyRadek)
KIB_PUBLISH(TJPRLMajit, "Statistiky")
{
    PublishFields(p, {{"NOdd", F::Int},
                      {"NDil", F::Text},
                      {"NPor", F::Text},
                      {"NPlocha", F::Real},
                      {"NMAJ_KOD", F::Text},
                      {"NMAJ_DRUH", F::Text},
                      {"NMAJ_NAZ", F::Text},
                      {"NOLH", F::Text}});
}

KIB_STATISTICS_ROW(TZpusobZjZasob, TSeznEtazi)
KIB_PUBLISH(TZpusobZjZasob, "Statistiky")
{
    PublishFields(p, {{"NM_Z_ZASOBY", F::Int}, {"NM_VYCETNI_ZAKLADNA", F::Real}});
    // The parts stand in the order of the table's key, from the method down to the storey, because
    // the layout of ZpZZasob.db sorts by this text. Numbers are written to a fixed width so that
    // they sort as numbers do: compartment 9 as 0009 comes before 12 as 0012.
    p.Computed("M_Z_ZASOBYOddDilPorPSK", [](Self& row) {
        return Zero(row.Int("NM_Z_ZASOBY"), 2) + Zero(row.Int("NOdd"), 4) + row.Text("NDil") +
               row.Text("NPor") + row.Text("NPSK") + row.Text("NEtaz");
    });
}

KIB_STATISTICS_ROW(TMytEtZakm6, TSeznEtazi)
KIB_PUBLISH(TMytEtZakm6, "Statistiky")
{
    PublishFields(p, {{"NHS", F::Text},
                      {"NZAKM", F::Int},
                      {"NZas_Celk", F::Int},
                      {"NPlochaTezby", F::Real},
                      {"NObjemTezby", F::Int}});
    p.Computed("HSODDDILPOR", [](Self& row) {
        return DoplnZleva(row.Text("NHS"), 4, u'0') + Zero(row.Int("NOdd"), 4) + row.Text("NDil") +
               row.Text("NPor") + row.Text("NPSK") + row.Text("NEtaz");
    });
}

KIB_STATISTICS_ROW(TVelkeTezby, TSeznEtazi)
KIB_PUBLISH(TVelkeTezby, "Statistiky")
{
    // Row values are kept by exact spelling, so NVEK is not the NVek that comes from TSeznEtazi.
    // CollectLargeFellings sets NVEK and the layout of VEL_TEZB.db reads NVEK; a change to one
    // spelling has to be made in both places.
    PublishFields(p, {{"NVEK", F::Int},
                      {"NPlochaTezby", F::Real},
                      {"NObjemTezby", F::Int},
                      {"NProcentoTezby", F::Int},
                      {"NPlochaDleProcenta", F::Real}});
}

KIB_STATISTICS_ROW(TDuvodyTezbyVsechny, TSeznEtazi)
KIB_PUBLISH(TDuvodyTezbyVsechny, "Statistiky")
{
    PublishFields(p, {{"NVEK", F::Int},
                      {"NHS", F::Text},
                      {"NPlochaTezby", F::Real},
                      {"NObjemTezby", F::Int},
                      {"NDUVOD", F::Text},
                      {"NDuvTxt", F::Text},
                      {"NKraj", F::Text}});
}
KIB_STATISTICS_ROW(TDuvodyTezbypod60let, TDuvodyTezbyVsechny)
KIB_PUBLISH(TDuvodyTezbypod60let, "Statistiky") {}
KIB_STATISTICS_ROW(TDuvodyTezbyVetsi1Ha, TDuvodyTezbyVsechny)
KIB_PUBLISH(TDuvodyTezbyVetsi1Ha, "Statistiky") {}

KIB_STATISTICS_ROW(TEtazeDleKtgHS, TSeznEtazi)
KIB_PUBLISH(TEtazeDleKtgHS, "Statistiky")
{
    PublishFields(p, {{"NHS", F::Text}, {"NKtg", F::Text}});
    // The category comes first and HS second, whatever the name suggests. The table KtgHS.db
    // depends on it: its rows are summed while neighbours share NHS and NKtg, and sorting by this
    // text is what brings such rows together.
    p.Computed("NhsNktg", [](Self& row) {
        return DoplnZprava(row.Text("NKtg"), 3, u' ') + DoplnZleva(row.Text("NHS"), 8, u' ') +
               Zero(row.Int("NOdd"), 4) + row.Text("NDil") + row.Text("NPor") + row.Text("NPSK") +
               row.Text("NEtaz");
    });
}

KIB_STATISTICS_ROW(TEtazeDleReviruHS, TSeznEtazi)
KIB_PUBLISH(TEtazeDleReviruHS, "Statistiky")
{
    // The two district fields are texts here, while TUkoly holds fields of the same names as
    // numbers. That is why this key pads them with blanks and the key of TUkoly writes them
    // through Zero.
    PublishFields(p, {{"NHS", F::Text}, {"NRevir", F::Text}, {"NSprava", F::Text}});
    p.Computed("NhsNRevir", [](Self& row) {
        return DoplnZleva(row.Text("NSprava"), 3, u' ') + DoplnZleva(row.Text("NRevir"), 3, u' ') +
               DoplnZleva(row.Text("NHS"), 8, u' ') + Zero(row.Int("NOdd"), 4) + row.Text("NDil") +
               row.Text("NPor") + row.Text("NPSK") + row.Text("NEtaz");
    });
}

KIB_STATISTICS_ROW(TUkoly, TSeznEtazi)
KIB_PUBLISH(TUkoly, "Statistiky")
{
    PublishFields(p, {{"NSprava", F::Int},
                      {"NRevir", F::Int},
                      {"NVEK", F::Int},
                      {"NPROC_HS", F::Int},
                      {"NZAS_CEL", F::Int},
                      {"NPlochaTezby", F::Real},
                      {"NObjemTezby", F::Int},
                      {"NNalehavost", F::Int},
                      {"NNasobnost", F::Int},
                      {"NTypZasahu", F::Text},
                      {"NText", F::Text}});
    // The stand group is not part of it.
    p.Computed("NSpravaRevir", [](Self& row) {
        // Two groups of one stand that have the same storey code therefore give the same text, and
        // a sort by it does not tell them apart.
        return Zero(row.Int("NSprava"), 5) + Zero(row.Int("NRevir"), 4) + Zero(row.Int("NOdd"), 4) +
               row.Text("NDil") + row.Text("NPor") + row.Text("NEtaz");
    });
}

KIB_STATISTICS_ROW(TUkolyZalesneni, TStatistickyRadek)
KIB_PUBLISH(TUkolyZalesneni, "Statistiky")
{
    PublishFields(
        p, {{"NOrg_Ur1", F::Int},   {"NOrg_Ur2", F::Int},   {"NOdd", F::Int},      {"NDil", F::Text},
            {"NPor", F::Text},      {"NPSK", F::Text},      {"NEtaz", F::Text},    {"NPSK_P", F::Real},
            {"NStareOzn", F::Text}, {"NZAL_DRUH", F::Text}, {"NZAL_DR", F::Text},  {"NZAL_P", F::Real},
            {"NZAL_DR_P", F::Int},  {"NHS", F::Text},       {"NLES_OBL", F::Text}, {"NLES_PODOBL", F::Text},
            {"NLT", F::Text},       {"NCIL_HS", F::Text},   {"NLVS", F::Int},      {"NMZD", F::Int}});
}

KIB_STATISTICS_ROW(TUznanePorosty, TStatistickyRadek)
KIB_PUBLISH(TUznanePorosty, "Statistiky")
{
    // CollectRecognised sets all of these but Poznamka, which reads as empty until something else
    // sets it.
    PublishFields(p, {{"Drevina", F::Text},
                      {"oblastProvenience", F::Text},
                      {"vyskovePasmo", F::Text},
                      {"vek", F::Int},
                      {"bonita", F::Int},
                      {"Zakm", F::Int},
                      {"Zast", F::Int},
                      {"poradoveCisloPorostu", F::Int},
                      {"NoveOznaceniPorSkupiny", F::Text},
                      {"Oddeleni", F::Int},
                      {"Dilec", F::Text},
                      {"Porost", F::Text},
                      {"PorostniSkupina", F::Text},
                      {"StareOznaceniPorSkupiny", F::Text},
                      {"PlochaSkupiny", F::Real},
                      {"PlochaDreviny", F::Real},
                      {"FenotypTrida", F::Text},
                      {"EvidCisloUznaneJednotky", F::Text},
                      {"PopisBonVekZakmZast", F::Text},
                      {"PopisZast", F::Text},
                      {"PuvodPorostu", F::Int},
                      {"OchranLhuta", F::Text},
                      {"NavrhOmezMytTez", F::Int},
                      {"Poznamka", F::Text},
                      {"Kraj", F::Int}});
}

// The set classes: names for their kinds.

KIB_PUBLISH(TStatistickaMnozina, "Statistiky")
{
    // Tested by Zapnuto before a compartment is collected and again before a table is written, so
    // a set that is switched off does neither.
    p.Field("ProvadetVypocet", &Self::FProvadetVypocet).NotStored();
}

/// The storey lists by age class, which share one table layout.
KIB_STATISTICS_SET(TViceEtazStupMN)
KIB_STATISTICS_SET_OF(TEtazStup1MN, TViceEtazStupMN)
KIB_STATISTICS_SET_OF(TViceEtazStup1aMN, TViceEtazStupMN)
KIB_STATISTICS_SET_OF(TViceEtazStup2aMN, TViceEtazStupMN)
KIB_STATISTICS_SET_OF(TViceEtazStup3aMN, TViceEtazStupMN)
KIB_STATISTICS_SET_OF(TViceEtazStup4aMN, TViceEtazStupMN)
KIB_STATISTICS_SET_OF(TViceEtazStupVseMN, TViceEtazStupMN)
KIB_STATISTICS_SET(TEtazStup1DrevMN)
KIB_STATISTICS_SET(TSeznDrevinHmotnMN)
KIB_STATISTICS_SET(TSeznPSKsChybnymLTMN)
KIB_STATISTICS_SET(TJPRLMajitMN)
KIB_STATISTICS_SET(TZpusobZjZasobMN)
KIB_STATISTICS_SET(THoliny_vxyzMN)
KIB_STATISTICS_SET(TMytEtZakm6MN)
KIB_STATISTICS_SET(TVelkeTezbyMN)
KIB_STATISTICS_SET(TDuvodyTezbyVsechnyMN)
KIB_STATISTICS_SET(TDuvodyTezbypod60letMN)
KIB_STATISTICS_SET(TDuvodyTezbyVetsi1HaMN)
KIB_STATISTICS_SET(TEtazeDleReviruHSMN)
KIB_STATISTICS_SET(TUkolyTezbyMN)
KIB_STATISTICS_SET(TUkolyTVMN)
KIB_STATISTICS_SET(TUkolyTVDo40MN)
KIB_STATISTICS_SET(TUkolyTVNad40MN)
KIB_STATISTICS_SET(TUkolyProrezMN)
KIB_STATISTICS_SET(TUkolyZalesneniMN)

class TEtazeDleKtgHSMN : public TStatistickaMnozina {
    KIB_CLASS(TEtazeDleKtgHSMN, TStatistickaMnozina)
};
KIB_PUBLISH(TEtazeDleKtgHSMN, "Statistiky")
{
    // For this class Zapnuto reads these two in place of ProvadetVypocet. ProvadetVypocetSum
    // switches the summed table of DoTabulkyJenHS, ProvadetVypocetEt the other methods.
    p.Field("ProvadetVypocetEt", &Self::FProvadetVypocetEt).NotStored();
    p.Field("ProvadetVypocetSum", &Self::FProvadetVypocetSum).NotStored();
}

// The numbers 0 to 5 follow from this order and reach CollectThinnings as a plain int, so
// reordering the names would change what an existing number selects. A new kind belongs at the end
// and needs its own case there.
enum class TTypProbirkyVEtazich {
    PlanovaneProrezavky,
    PlanovaneProrezavkyNal1,
    ProbirkaDo40,
    ProbirkaDo40Nal1,
    ProbirkaNad40,
    ProbirkaNad40Nal1
};

/// The six lists of cleanings and thinnings, told apart by their kind.
class TProbirkyVEtazichMN : public TStatistickaMnozina {
    KIB_CLASS(TProbirkyVEtazichMN, TStatistickaMnozina)

public:
    /// A TTypProbirkyVEtazich; scripts give its number.
    int FTypProbirkyVEtazich = 0;
};
KIB_PUBLISH(TProbirkyVEtazichMN, "Statistiky")
{
    p.Field("TypProbirkyVEtazich", &Self::FTypProbirkyVEtazich).NotStored();
}

class TUznanePorostyMN : public TStatistickaMnozina {
    KIB_CLASS(TUznanePorostyMN, TStatistickaMnozina)

public:
    // Chooses what CollectRecognised takes, so it has to be set before the first compartment is
    // added: true takes species of genetic class A or B or with a selection number above 0, false
    // takes class C.
    bool FTiskAB = false;
    int FKraj = 0;

    // Gives the species codes of the rows, each once, in the order they first appear. The text
    // keeps a comma on both sides of every code while it grows, so a code is found only as a whole
    // and not inside a longer one. Rows with SM, BO and SM build ",SM,BO," and return "SM,BO".
    QString ZkrUznanychDrevin() const
    {
        QString text = ",";
        for (TStatistickyRadek* row : Radky()) {
            const QString code = row->Text("Drevina");
            if (!text.contains(u',' + code + u','))
                text += code + u',';
        }
        // With no rows the text is just its opening comma; taking that away leaves it empty, and
        // there is no closing comma to chop.
        text.remove(0, 1);
        if (!text.isEmpty())
            text.chop(1);
        return text;
    }
};
KIB_PUBLISH(TUznanePorostyMN, "Statistiky")
{
    p.Field("TiskAB", &Self::FTiskAB).NotStored();
    p.Field("Kraj", &Self::FKraj).NotStored();
    p.Computed("ZkrUznanychDrevin", &Self::ZkrUznanychDrevin);
}

namespace {

// The storey is read through a pointer, so a caller whose position has no storey, as in a walk
// over groups, must pass false for withStorey.
void Identify(TStatistickyRadek& row, const At& at, bool withStorey = true)
{
    row.Set("NOdd", IntOf(at.compartment, "ODD"));
    row.Set("NDil", TextOf(at.sub, "DIL"));
    row.Set("NPor", TextOf(at.stand, "POR"));
    row.Set("NPSK", TextOf(at.group, "PSK"));
    if (withStorey)
        row.Set("NEtaz", TextOf(*at.storey, "ETAZ"));
}

// The row is in the set as soon as this returns and nothing here takes it out again, so a
// collector makes all its tests for leaving a storey out before the call.
TStatistickyRadek& StoreyRow(TStatistickaMnozina& set, const At& at)
{
    TStatistickyRadek& row = *set.NovyRadek();
    Identify(row, at);
    return row;
}

bool Urgent(const QString& urgency)
{
    // Only the text "1" counts; an empty urgency or any other number does not.
    return BezMezer(urgency) == "1";
}

int AgeClass(const At& at)
{
    // A storey without an age gets 0, which matches none of the lists for classes 1 to 4.
    // VekovyStupen is not asked in that case.
    return at.Int("VEK") > 0 ? at.storey->VekovyStupen() : 0;
}

// What each set takes from a compartment.

void CollectThinnings(TStatistickaMnozina& set, TOddeleni& compartment)
{
    using enum TTypProbirkyVEtazich;
    // The cast is not checked, so this collector may be tied only to TProbirkyVEtazichMN, as it is
    // in Kinds(). A number outside 0 to 5 ends in the default case and lists nothing.
    const auto kind = TTypProbirkyVEtazich(static_cast<TProbirkyVEtazichMN&>(set).FTypProbirkyVEtazich);
    ForEachStorey(compartment, [&](const At& at) {
        // Either sign is enough: a storey with an area of 0 but one planned pass is listed, with 0
        // as its area. Areas up to 0.005 count as none.
        const bool cleaning = at.Real("PRO_P") > 0.005 || at.Int("PRO_POC") > 0;
        const bool tending = at.Real("TV_P") > 0.005 || at.Int("TV_POC") > 0;
        const int age = at.Int("VEK");
        bool listed = false;
        switch (kind) {
        case PlanovaneProrezavky:
            listed = cleaning;
            break;
        case PlanovaneProrezavkyNal1:
            listed = cleaning && Urgent(at.Text("PRO_NAL"));
            break;
        // The lists split between 40 and 41: a storey aged 40 is in the lists up to 40, one aged
        // 41 in the lists above, and no storey is in both. The lists ending in Nal1 are the urgent
        // part of the list before them.
        case ProbirkaDo40:
            listed = tending && age <= 40;
            break;
        case ProbirkaDo40Nal1:
            listed = tending && age <= 40 && Urgent(at.Text("TV_NAL"));
            break;
        case ProbirkaNad40:
            listed = tending && age > 40;
            break;
        case ProbirkaNad40Nal1:
            listed = tending && age > 40 && Urgent(at.Text("TV_NAL"));
            break;
        default:
            break;
        }
        if (!listed)
            return;
        TStatistickyRadek& row = StoreyRow(set, at);
        row.Set("NPSK_P", at.GroupArea());
        const bool cleaningList = kind == PlanovaneProrezavky || kind == PlanovaneProrezavkyNal1;
        // This is the area of a single pass. TaskRow multiplies the area by the number of passes,
        // so a tending of 1.5 planned twice shows as 1.5 here and as 3.0 in the task lists.
        row.Set("NPlochaProb", cleaningList ? at.Real("PRO_P") : at.Real("TV_P"));
    });
}

/// The age-class lists; `ageClass` 0 takes every age, `multiStorey` only groups of several storeys.
auto AgeClassList(int ageClass, bool multiStorey)
{
    // Both settings are copied into the function, because it is kept in the list of kinds long
    // after AgeClassList has returned.
    return [ageClass, multiStorey](TStatistickaMnozina& set, TOddeleni& compartment) {
        ForEachStorey(compartment, [&](const At& at) {
            // All storeys of the group are counted, whatever their age. A group with one storey of
            // class 1 and one of class 5 is in the list for class 1, but only with its first
            // storey, since the second fails the next test.
            if (multiStorey && at.group.Storeys().size() < 2)
                return;
            // With 0 the age is not looked at, so storeys without an age are taken as well.
            if (ageClass && AgeClass(at) != ageClass)
                return;
            TStatistickyRadek& row = StoreyRow(set, at);
            row.Set("NPSK_P", at.GroupArea());
            row.Set("NEtaz_PS1", at.Real("ETAZ_PS"));
            // The table shared by these lists has a column for the old designation and none for
            // the age. The list that is not limited to several storeys leaves NStareOzn unset, and
            // its column is written empty.
            if (multiStorey)
                row.Set("NStareOzn", TextOf(at.group, "StareOzn"));
            else
                row.Set("NVek", at.Int("VEK"));
        });
    };
}

void CollectYoungSpecies(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        if (AgeClass(at) != 1)
            return;
        // Marks the first species row of each storey: with three species tisknoutVse is true,
        // false, false. A storey without species gives no row at all.
        bool first = true;
        for (TDrevina* species : at.storey->Rows()) {
            TStatistickyRadek& row = StoreyRow(set, at);
            row.Set("tisknoutVse", std::exchange(first, false));
            row.Set("NPSK_P", at.GroupArea());
            row.Set("NEtaz_PS1", at.Real("ETAZ_PS"));
            row.Set("NVek", at.Int("VEK"));
            row.Set("StZakm", at.Int("ZAKM"));
            row.Set("StDrev", TextOf(*species, "DR_ZKR"));
            row.Set("StZast", IntOf(*species, "ZAST"));
            row.Set("StVyska", IntOf(*species, "VYSKA"));
        }
    });
}

void CollectSpeciesVolumes(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        for (TDrevina* species : at.storey->Rows()) {
            const double volume = RealOf(*species, "HMOT");
            // Volumes up to 0.05 are left out, so a species may be missing here although the
            // storey has it.
            if (volume <= 0.05)
                continue;
            TStatistickyRadek& row = StoreyRow(set, at);
            row.Set("NDR_ZKR", TextOf(*species, "DR_ZKR"));
            row.Set("NZAST", IntOf(*species, "ZAST"));
            row.Set("NHmotnatost", volume);
        }
    });
}

void CollectWrongTypes(TStatistickaMnozina& set, TOddeleni& compartment)
{
    // Walks the groups and not the storeys, so a group gives at most one row however many storeys
    // it has. NEtaz stays unset, and the table's layout leaves the column ETAZ out to match.
    ForEachGroup(compartment, [&](const At& at) {
        const QString wrong = TextOf(at.group, "ChybnyLT_Text");
        if (wrong.isEmpty())
            return;
        TStatistickyRadek& row = *set.NovyRadek();
        Identify(row, at, false);
        row.Set("NChybnyLT", wrong);
        row.Set("NNovyLT", TextOf(at.group, "LT"));
    });
}

void CollectOwners(TStatistickaMnozina& set, TOddeleni& compartment)
{
    // One row per stand, taken straight from the tree without a walk, so stands without groups or
    // storeys are listed too.
    for (TDilec* sub : compartment.SubCompartments())
        for (TPorost* stand : sub->Stands()) {
            TStatistickyRadek& row = *set.NovyRadek();
            row.Set("NOdd", IntOf(compartment, "ODD"));
            row.Set("NDil", TextOf(*sub, "DIL"));
            row.Set("NPor", TextOf(*stand, "POR"));
            row.Set("NPlocha", RealOf(*stand, "PlochaPUPFL"));
            row.Set("NMAJ_KOD", TextOf(*stand, "MAJ_KOD"));
            // The number is turned into text for the column MAJ_DRUH, a text of width 1. A number
            // of two digits would be cut to its first, and ZapisTabulku would report the cut.
            row.Set("NMAJ_DRUH", QString::number(IntOf(*stand, "MAJ_DRUH")));
            row.Set("NMAJ_NAZ", TextOf(*stand, "MAJ_NAZ"));
            row.Set("NOLH", TextOf(*stand, "OLH_98"));
        }
}

void CollectStockMethods(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        const int method = at.Int("M_Z_ZASOBY");
        // Methods 0 and 4 give no row; a storey with any other number is listed.
        if (method == 0 || method == 4)
            return;
        TStatistickyRadek& row = StoreyRow(set, at);
        row.Set("NM_Z_ZASOBY", method);
        row.Set("NPSK_P", at.GroupArea());
        row.Set("NM_VYCETNI_ZAKLADNA", at.Real("Etaz_VYCETNI_ZAKLADNA"));
    });
}

void CollectClearings(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        // All three must hold for a row: no species, the index set and an age of 0.
        if (!at.storey->Rows().empty() || !at.Bool("JeIndex_vxyz") ||
            at.Int("VEK") != 0)
            return;
        StoreyRow(set, at).Set("NEtaz_PP1", at.Real("ETAZ_PP"));
    });
}

void CollectUnderstocked(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        // A storey with ZAKM 6 and age 21 is listed when MusiBytMZD holds; ZAKM 7 or age 20 leaves
        // it out. There is no lower bound, so ZAKM 0 is listed as well.
        if (at.Int("ZAKM") > 6 || !at.Bool("MusiBytMZD") || at.Int("VEK") <= 20)
            return;
        TStatistickyRadek& row = StoreyRow(set, at);
        row.Set("NHS", at.Text("HS"));
        row.Set("NZAKM", at.Int("ZAKM"));
        row.Set("NPSK_P", at.GroupArea());
        row.Set("NPlochaTezby", at.Real("TO_P"));
        row.Set("NZas_Celk", at.Int("Etaz_ZAS_CELK"));
        row.Set("NObjemTezby", at.Int("Etaz_TO"));
    });
}

void CollectLargeFellings(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        const double area = at.GroupArea();
        // Comes before the share of the felled area is worked out, because that divides by the
        // group's area. Each storey of such a group shows its own message and is left out, and the
        // walk goes on with the next storey.
        if (area < 0.004) {
            ShowMessage("Pozor plocha PSK rovna nule.   " + at.Text("CeleOznaceni"));
            return;
        }
        const int percent = at.Int("PROC_HS");
        // Half of the group must be felled by either measure, the percentage or the area. In a
        // group of 5.0 a felling area of 3.0 is 60 %, which is enough even when PROC_HS is 30;
        // with an area of 2.0, or 40 %, PROC_HS must be at least 50.
        if (percent < 50 && at.Real("TO_P") / area * 100 < 50)
            return;
        // Groups of 4 and more are meant to pass, and the bound just below 4 lets in one whose
        // stored area falls short by a rounding error.
        if (area <= 3.999)
            return;
        TStatistickyRadek& row = StoreyRow(set, at);
        row.Set("NVEK", at.Int("VEK"));
        row.Set("NPSK_P", area);
        row.Set("NPlochaTezby", at.Real("TO_P"));
        row.Set("NObjemTezby", at.Int("Etaz_TO"));
        row.Set("NProcentoTezby", percent);
        // Dividing by 100.0 keeps the fraction: 35 % of 4.0 gives 1.4. Divided by a whole 100, any
        // percentage under 100 would become 0.
        row.Set("NPlochaDleProcenta", percent / 100.0 * area);
    });
}

// Builds the collector of the three lists of felling reasons. All of them ask for
// HS_JdeDoSestavDTO first and differ only in `qualifies`, which is copied into the function
// because the kinds keep it for the whole run.
auto FellingReasons(std::function<bool(const At&)> qualifies)
{
    return [qualifies](TStatistickaMnozina& set, TOddeleni& compartment) {
        ForEachStorey(compartment, [&](const At& at) {
            if (!at.Bool("HS_JdeDoSestavDTO") || !qualifies(at))
                return;
            TStatistickyRadek& row = StoreyRow(set, at);
            row.Set("NKraj", TextOf(at.group, "KRAJ"));
            row.Set("NVEK", at.Int("VEK"));
            row.Set("NHS", at.Text("HS"));
            row.Set("NPlochaTezby", at.Real("TO_P"));
            row.Set("NObjemTezby", at.Int("Etaz_TO"));
            row.Set("NDUVOD", at.Text("TO_DUVOD"));
            row.Set("NDuvTxt", TextOf(at.group, "DTO_Text"));
        });
    };
}

void CollectByCategory(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        TStatistickyRadek& row = StoreyRow(set, at);
        // The category belongs to the stand, so all storeys of one stand get the same text.
        // NEtaz_PP1 below is the area that the summed table adds up.
        row.Set("NKtg", at.stand.Kategorie1MN()->KategorieVcetnePrekryvu());
        row.Set("NHS", at.Text("HS"));
        row.Set("NEtaz_PP1", at.Real("ETAZ_PP"));
        row.Set("NPSK_P", at.GroupArea());
    });
}

void CollectByDistrict(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        TStatistickyRadek& row = StoreyRow(set, at);
        // Kept as texts, as the rows of this list publish them; the column REVIR later joins the
        // two with a blank.
        row.Set("NSprava", at.Stand("ORG_UROVEN1"));
        row.Set("NRevir", at.Stand("ORG_UROVEN2"));
        row.Set("NHS", at.Text("HS"));
        row.Set("NEtaz_PP1", at.Real("ETAZ_PP"));
        row.Set("NPSK_P", at.GroupArea());
    });
}

// Decides which of the storey's fields TaskRow takes the area, volume, urgency and number of
// passes from.
enum class Task { Felling, Tending, Cleaning };

/// A row of the task lists.
void TaskRow(TStatistickaMnozina& set, const At& at, Task task, const QString& kind = {})
{
    // Fields that belong to one task only, such as NText for a felling, stay unset for the others.
    // The six task sets share one row class, and each table has just the columns its set fills.
    TStatistickyRadek& row = StoreyRow(set, at);
    row.Set("NSprava", TextNaInt(at.Stand("ORG_UROVEN1")));
    row.Set("NRevir", TextNaInt(at.Stand("ORG_UROVEN2")));
    row.Set("NPSK_P", at.GroupArea());
    row.Set("NVEK", at.Int("VEK"));
    row.Set("NPROC_HS", at.Int("PROC_HS"));
    row.Set("NZAS_CEL", at.Int("Etaz_ZAS_CELK"));
    // Only TUkolyTVMN passes a text, since it alone mixes cleanings and tendings in one table and
    // has the column ZASAH to tell them apart.
    row.Set("NTypZasahu", kind);
    switch (task) {
    case Task::Felling:
        row.Set("NPlochaTezby", at.Real("TO_P"));
        row.Set("NObjemTezby", at.Int("Etaz_TO"));
        row.Set("NNalehavost", TextNaInt(at.Text("TO_NAL")));
        // A felling counts as one pass, so its area is taken as it is, without multiplying.
        row.Set("NNasobnost", 1);
        row.Set("NText", TextOf(at.group, "PSK_TEXT"));
        break;
    case Task::Tending:
        // The area over all passes: 2 passes over 1.5 give 3.0. The volume below is taken as the
        // storey gives it.
        row.Set("NPlochaTezby", at.Int("TV_POC") * at.Real("TV_P"));
        row.Set("NObjemTezby", at.Int("Etaz_TV"));
        row.Set("NNalehavost", TextNaInt(at.Text("TV_NAL")));
        row.Set("NNasobnost", at.Int("TV_POC"));
        break;
    case Task::Cleaning:
        row.Set("NPlochaTezby", at.Int("PRO_POC") * at.Real("PRO_P"));
        // A cleaning is listed without a volume; the 0 is set outright.
        row.Set("NObjemTezby", 0);
        row.Set("NNalehavost", TextNaInt(at.Text("PRO_NAL")));
        row.Set("NNasobnost", at.Int("PRO_POC"));
        break;
    }
}

bool Tended(const At& at)
{
    // This is a different test from the one in CollectThinnings, which takes areas above 0.005 or
    // a number of passes. A storey with TV_P 0.003 is in the task lists but, with TV_POC 0, in
    // none of the thinning lists.
    return at.Real("TV_P") > 0.001 || at.Int("Etaz_TV") > 0;
}
bool Cleaned(const At& at)
{
    // The number of passes is not looked at, so a storey with PRO_POC 1 and no area is in the list
    // of planned cleanings but not among the tasks.
    return at.Real("PRO_P") > 0.001;
}

// Turns a function for one storey into a collector for one compartment. `add` decides by itself
// how many rows a storey gives: none, one, or two when it is both cleaned and tended.
auto Tasks(std::function<void(TStatistickaMnozina&, const At&)> add)
{
    return [add](TStatistickaMnozina& set, TOddeleni& compartment) {
        ForEachStorey(compartment, [&](const At& at) { add(set, at); });
    };
}

void CollectAfforestation(TStatistickaMnozina& set, TOddeleni& compartment)
{
    ForEachStorey(compartment, [&](const At& at) {
        // One row per afforestation record, so a storey with three species to plant gives three
        // rows that share the storey's values. A storey without records gives none.
        for (TZalesneni* record : at.storey->Afforestations()) {
            TStatistickyRadek& row = StoreyRow(set, at);
            row.Set("NOrg_Ur1", TextNaInt(at.Stand("ORG_UROVEN1")));
            row.Set("NOrg_Ur2", TextNaInt(at.Stand("ORG_UROVEN2")));
            row.Set("NPSK_P", at.GroupArea());
            row.Set("NStareOzn", TextOf(at.group, "StareOzn"));
            row.Set("NZAL_DRUH", at.Text("ZAL_DRUH"));
            row.Set("NZAL_DR", TextOf(*record, "ZAL_DR"));
            row.Set("NZAL_P", RealOf(*record, "ZAL_P"));
            row.Set("NZAL_DR_P", IntOf(*record, "ZAL_DR_P"));
            row.Set("NHS", at.Text("HS"));
            row.Set("NLES_OBL", at.Stand("LES_OBL"));
            row.Set("NLES_PODOBL", at.Stand("LES_PODOBL"));
            row.Set("NLT", TextOf(at.group, "LT"));
            row.Set("NCIL_HS", QString::number(IntOf(at.group, "CIL_HS")));
            row.Set("NLVS", IntOf(at.group, "LVS"));
            row.Set("NMZD", at.Int("MZDi"));
        }
    });
}

void CollectRecognised(TStatistickaMnozina& set, TOddeleni& compartment)
{
    // As in CollectThinnings the cast is unchecked, so only TUznanePorostyMN may use this
    // collector.
    const bool classAB = static_cast<TUznanePorostyMN&>(set).FTiskAB;
    ForEachStorey(compartment, [&](const At& at) {
        // Runs before the loop, because the loop reads PLOCHA_DREVINY from each species.
        at.storey->DrevinaMN()->VypocitejPlochyDrevin();
        for (TDrevina* species : at.storey->Rows()) {
            const QString geneticClass = TextOf(*species, "GEN_KLAS");
            const int selection = IntOf(*species, "VYB_STRInt");
            // A species of class C with a selection number of 2 is taken in both modes; one of
            // class A only with TiskAB on.
            if (classAB ? !(geneticClass == "A" || geneticClass == "B" || selection > 0)
                        : geneticClass != "C")
                continue;
            TStatistickyRadek& row = *set.NovyRadek();
            const QString code = TextOf(*species, "DR_ZKR");
            const int zone = IntOf(at.group, "LVS");
            const QString type = TextOf(at.group, "LT");
            // When the group has no zone number, the first character of its type stands in for it:
            // LVS 0 and the type "5K1" give "5". An empty type leaves the zone empty.
            const QString zoneText = zone != 0 ? QString::number(zone) : type.left(1);
            const QString region = TextOf(at.group, "KRAJ");
            row.Set("Drevina", code);
            row.Set("FenotypTrida", geneticClass);
            row.Set("bonita", IntOf(*species, "BON_A"));
            row.Set("Zast", IntOf(*species, "ZAST"));
            row.Set("PlochaDreviny", RealOf(*species, "PLOCHA_DREVINY"));
            row.Set("oblastProvenience", at.Stand("LES_OBL"));
            row.Set("vyskovePasmo", zoneText);
            row.Set("vek", at.Int("VEK"));
            row.Set("Zakm", at.Int("ZAKM"));
            row.Set("PuvodPorostu", 0);
            row.Set("OchranLhuta", QString());
            // The row is already in the set at this point, so the numbering starts at 1 in an
            // empty set and runs on over all compartments.
            row.Set("poradoveCisloPorostu", set.Count());
            row.Set("NoveOznaceniPorSkupiny", TextOf(at.group, "CeleOznaceniKratce"));
            row.Set("StareOznaceniPorSkupiny", TextOf(at.group, "StareOzn"));
            row.Set("PorostniSkupina", TextOf(at.group, "PSK"));
            row.Set("PlochaSkupiny", at.GroupArea());
            row.Set("Oddeleni", IntOf(at.compartment, "ODD"));
            row.Set("Dilec", TextOf(at.sub, "DIL"));
            row.Set("Porost", TextOf(at.stand, "POR"));
            row.Set("Kraj", TextNaInt(region));
            // For the code SM, class C, no selection number, zone 5 and region 03 this gives
            // "CZ-2-2C- SM....-..-503". The dots are written as they stand, and a selection number
            // above 0 changes the beginning to "CZ-2-1".
            row.Set("EvidCisloUznaneJednotky", QString(selection > 0 ? "CZ-2-1" : "CZ-2-2") + geneticClass +
                                                   "-" + DoplnZleva(code, 3, u' ') + "....-..-" + zoneText +
                                                   region);
            // The two descriptions below are read from the storey and not from the species, so
            // this species has to be made the current one first. Otherwise they would be about
            // whichever species was current before.
            at.storey->DrevinaMN()->SetAktualniPrvek(species);
            row.Set("PopisBonVekZakmZast", at.Text("PopisBonVekZakmZast"));
            row.Set("PopisZast", at.Text("PopisZast"));
            // The larger of the planned felling and the share of the stock wins. With PROC_HS 25
            // and a stock of 130 the share is 32.5, rounded to the even 32; a DR_TO of 30 then
            // gives 32 and one of 40 gives 40. The product is formed in double, so it cannot
            // overflow an int.
            const double cut = double(at.Int("PROC_HS")) * IntOf(*species, "DR_ZAS_CEL") / 100;
            row.Set("NavrhOmezMytTez", std::max(IntOf(*species, "DR_TO"), SaturatedInt(RoundToEven(cut))));
        }
    });
}

// The tables.

std::vector<TableField> Storey(std::initializer_list<TableField> more = {}, bool withStorey = true)
{
    // The columns that nearly every table begins with; `more` goes after them. The order here is
    // the order in the table, and the key columns have to come first, as Paradox demands of a
    // primary key.
    std::vector<TableField> fields = {
        {"ODD", 'I', 0, "NOdd"}, {"DIL", 'S', 1, "NDil"}, {"POR", 'S', 1, "NPor"}, {"PSK", 'S', 15, "NPSK"}};
    if (withStorey)
        fields.push_back({"ETAZ", 'S', 4, "NEtaz"});
    fields.insert(fields.end(), more);
    return fields;
}

// Enough as a key where a storey gives at most one row. Lists with several rows per storey add ID
// to it.
const char* const kStoreyKey = "ODD;DIL;POR;PSK;ETAZ";

// One layout for the six age-class lists, the reason why they all show the same table name in the
// status line.
TableLayout AgeClassTable()
{
    return {"VicEtSt1.db",
            Storey({{"ID", 'I', 0, "#pos"},
                    {"PSK_P", 'F', 0, "NPSK_P"},
                    {"ETAZ_PS", 'F', 0, "NEtaz_PS1"},
                    {"STARE_OZN", 'S', 12, "NStareOzn"}}),
            "ODD;DIL;POR;PSK;ETAZ;ID"};
}

// `id` is the source of the column ID: "#pos" for the row's position, "#0" for a constant 0, null
// for a table without the column. The key has to name ID exactly when the column is there.
TableLayout ReasonTable(const char* shown, const char* id, const char* key)
{
    std::vector<TableField> fields = {{"KRAJ", 'S', 15, "NKraj"}};
    for (TableField& field : Storey())
        fields.push_back(field);
    if (id)
        fields.push_back({"ID", 'F', 0, id});
    for (TableField field : std::initializer_list<TableField>{{"VEK", 'I', 0, "NVEK"},
                                                              {"HS", 'S', 6, "NHS"},
                                                              {"PL_TEZBY", 'F', 0, "NPlochaTezby"},
                                                              {"OBJ_TEZBY", 'I', 0, "NObjemTezby"},
                                                              {"DUVOD", 'S', 2, "NDUVOD"},
                                                              {"DUVTXT", 'S', 255, "NDuvTxt"}})
        fields.push_back(field);
    return {shown, fields, key};
}

TableLayout TaskTable(std::initializer_list<TableField> more)
{
    // The two district columns lead because the key begins with them. `more` is put at the end,
    // past ID, so it does not disturb the key.
    std::vector<TableField> fields = {{"SPRAVA", 'I', 0, "NSprava"}, {"REVIR", 'I', 0, "NRevir"}};
    for (TableField field : Storey({{"ID", 'I', 0, "#pos"},
                                    {"VEK", 'I', 0, "NVEK"},
                                    {"PSK_P", 'F', 0, "NPSK_P"},
                                    {"ZAS_CEL", 'I', 0, "NZAS_CEL"},
                                    {"PROC_HS", 'I', 0, "NPROC_HS"},
                                    {"PLOCHA_TEZ", 'F', 0, "NPlochaTezby"},
                                    {"OBJEM_TEZ", 'I', 0, "NObjemTezby"},
                                    {"NALEHAVOST", 'I', 0, "NNalehavost"},
                                    {"NASOBNOST", 'I', 0, "NNasobnost"}}))
        fields.push_back(field);
    fields.insert(fields.end(), more);
    // With no name of its own the layout shows the target's name, which lets several task sets
    // share it.
    return {"", fields, "SPRAVA;REVIR;ODD;DIL;POR;PSK;ETAZ;ID"};
}

TableLayout ThinningTable()
{
    // Also without a name: the six lists of cleanings and thinnings share this layout and are
    // written to whatever target the caller gives.
    return {"", Storey({{"PLOPROB", 'F', 0, "NPlochaProb"}, {"PLOPSK", 'F', 0, "NPSK_P"}}), kStoreyKey};
}

// Puts columns in front of those from Storey, which can only add behind. Needed where the key
// begins with something other than the compartment, such as HS or the category.
std::vector<TableField> Prefixed(std::initializer_list<TableField> first, std::vector<TableField> rest)
{
    std::vector<TableField> fields(first);
    fields.insert(fields.end(), rest.begin(), rest.end());
    return fields;
}

// Built once at the first call and kept. FindSetKind copies it into the full list and looks sets
// up there.
const std::vector<SetKind>& Kinds()
{
    static const std::vector<SetKind> kinds = [] {
        const auto age = [](int ageClass, bool multi) { return AgeClassList(ageClass, multi); };
        // Each entry gives the set's class, the class of its rows, the prefix of row names, the
        // collector and the tables under the method names that ZapisTabulku is called with. Where
        // a storey can give several rows, as in the species lists and UkolyTV, the key takes in
        // ID, because a Paradox key must be unique; the afforestation tasks have no key at all.
        // TUznanePorostyMN has no table, so ZapisTabulku refuses every method for it when it is
        // switched on.
        std::vector<SetKind> list = {
            {"TEtazStup1MN", "TViceEtazStup1", "VicEtSt1", age(1, false), {{"DoTabulky", AgeClassTable()}}},
            {"TViceEtazStup1aMN",
             "TViceEtazStup1",
             "VicEtSt1",
             age(1, true),
             {{"DoTabulky", AgeClassTable()}}},
            {"TViceEtazStup2aMN",
             "TViceEtazStup1",
             "VicEtSt1",
             age(2, true),
             {{"DoTabulky", AgeClassTable()}}},
            {"TViceEtazStup3aMN",
             "TViceEtazStup1",
             "VicEtSt1",
             age(3, true),
             {{"DoTabulky", AgeClassTable()}}},
            {"TViceEtazStup4aMN",
             "TViceEtazStup1",
             "VicEtSt1",
             age(4, true),
             {{"DoTabulky", AgeClassTable()}}},
            {"TViceEtazStupVseMN",
             "TViceEtazStup1",
             "VicEtSt1",
             age(0, true),
             {{"DoTabulky", AgeClassTable()}}},
            {"TEtazStup1DrevMN",
             "TEtazStup1Drev",
             "EtSt1Dr",
             CollectYoungSpecies,
             {{"DoTabulky",
               {"EtSt1Dr.db",
                Storey({{"ID", 'I', 0, "#pos"},
                        {"VEK", 'I', 0, "NVek"},
                        {"ZAKM", 'I', 0, "StZakm"},
                        {"PSK_P", 'F', 0, "NPSK_P"},
                        {"ETAZ_PS", 'F', 0, "NEtaz_PS1"},
                        {"STARE_OZN", 'S', 12, "NStareOzn"},
                        {"DREV", 'S', 4, "StDrev"},
                        {"ZAST", 'I', 0, "StZast"},
                        {"VYSKA", 'I', 0, "StVyska"}}),
                "ODD;DIL;POR;PSK;ETAZ;ID"}}}},
            {"TProbirkyVEtazichMN",
             "TProbirkyVEtazich",
             "ProbVEt",
             CollectThinnings,
             {{"DoTabulky", ThinningTable()}}},
            {"TSeznDrevinHmotnMN",
             "TSeznDrevinHmotn",
             "DrevHmotn",
             CollectSpeciesVolumes,
             {{"DoTabulky",
               {"DrevHmot.db",
                Storey({{"ID", 'I', 0, "#pos"},
                        {"DR_ZKR", 'S', 4, "NDR_ZKR"},
                        {"ZAST", 'I', 0, "NZAST"},
                        {"Hmotnat", 'F', 0, "NHmotnatost"}}),
                "ODD;DIL;POR;PSK;ETAZ;ID;DR_ZKR"}}}},
            {"TSeznPSKsChybnymLTMN",
             "TSeznPSKsChybnymLT",
             "ChybneLT",
             CollectWrongTypes,
             {{"DoTabulky",
               {"ChybneLT.db",
                Storey({{"ID", 'I', 0, "#pos"},
                        {"ChybnyLT", 'S', 4, "NChybnyLT"},
                        {"NovyLT", 'S', 4, "NNovyLT"}},
                       false),
                "ODD;DIL;POR;PSK;ID"}}}},
            {"TJPRLMajitMN",
             "TJPRLMajit",
             "JPRLMajit",
             CollectOwners,
             {{"DoTabulky",
               {"PRLMajit.db",
                {{"ODD", 'I', 0, "NOdd"},
                 {"DIL", 'S', 1, "NDil"},
                 {"POR", 'S', 1, "NPor"},
                 {"ID", 'I', 0, "#pos"},
                 {"PLOCHA", 'F', 0, "NPlocha"},
                 {"MAJ_KOD", 'S', 100, "NMAJ_KOD"},
                 {"MAJ_DRUH", 'S', 1, "NMAJ_DRUH"},
                 {"MAJ_NAZ", 'S', 255, "NMAJ_NAZ"},
                 {"OLH", 'S', 100, "NOLH"}},
                "ODD;DIL;POR;ID"}}}},
            {"TZpusobZjZasobMN",
             "TZpusobZjZasob",
             "ZpZZasob",
             CollectStockMethods,
             {{"DoTabulky",
               {"ZpZZasob.db",
                Prefixed({{"M_Z_ZASOBY", 'I', 0, "NM_Z_ZASOBY"}},
                         Storey({{"PSK_P", 'F', 0, "NPSK_P"}, {"KRUH_ZAK", 'F', 0, "NM_VYCETNI_ZAKLADNA"}})),
                "M_Z_ZASOBY;ODD;DIL;POR;PSK;ETAZ", "M_Z_ZASOBYOddDilPorPSK"}}}},
            {"THoliny_vxyzMN",
             "THoliny_vxyz",
             "Hol_vxyz",
             CollectClearings,
             {{"DoTabulky", {"Hol_vxyz.db", Storey({{"ETAZ_PP", 'F', 0, "NEtaz_PP1"}}), kStoreyKey}}}},
            {"TMytEtZakm6MN",
             "TMytEtZakm6",
             "MytZakm6",
             CollectUnderstocked,
             {{"DoTabulky",
               {"MytZakm6.db",
                Prefixed({{"HS", 'S', 6, "NHS"}}, Storey({{"ZAKM", 'I', 0, "NZAKM"},
                                                          {"PSK_P", 'F', 0, "NPSK_P"},
                                                          {"PL_TEZBY", 'F', 0, "NPlochaTezby"},
                                                          {"OBJ_TEZBY", 'I', 0, "NObjemTezby"}})),
                "HS;ODD;DIL;POR;PSK;ETAZ"}}}},
            {"TVelkeTezbyMN",
             "TVelkeTezby",
             "VEL_TEZB",
             CollectLargeFellings,
             {{"DoTabulky",
               {"VEL_TEZB.db",
                Storey({{"ID", 'F', 0, "#0"},
                        {"VEK", 'I', 0, "NVEK"},
                        {"PROC_TEZ", 'I', 0, "NProcentoTezby"},
                        {"PL_PROC", 'F', 0, "NPlochaDleProcenta"},
                        {"PL_TEZBY", 'F', 0, "NPlochaTezby"},
                        {"OBJ_TEZBY", 'I', 0, "NObjemTezby"}}),
                "ODD;DIL;POR;PSK;ETAZ;ID"}}}},
            {"TDuvodyTezbyVsechnyMN",
             "TDuvodyTezbyVsechny",
             "DUV_TEZBvse",
             FellingReasons([](const At& at) { return at.Bool("MusiBytDTO"); }),
             {{"DoTabulky", ReasonTable("DUV_TEZBVse.db", "#pos", "KRAJ;ODD;DIL;POR;PSK;ETAZ;id")}}},
            {"TDuvodyTezbypod60letMN",
             "TDuvodyTezbypod60let",
             "DUV_TEZBpod60",
             FellingReasons([](const At& at) {
                 // A storey aged 59 with any volume or area to fell qualifies, one aged 60 does
                 // not. An age of 0 passes this test too.
                 return at.Int("VEK") < 60 && (at.Int("Etaz_TO") > 0 || at.Real("TO_P") > 0.001);
             }),
             {{"DoTabulky", ReasonTable("DUV_TEZBpod60.db", nullptr, "KRAJ;ODD;DIL;POR;PSK;ETAZ")}}},
            {"TDuvodyTezbyVetsi1HaMN",
             "TDuvodyTezbyVetsi1Ha",
             "DUV_TEZB1ha",
             FellingReasons([](const At& at) { return at.Real("TO_P") > 1.001; }),
             {{"DoTabulky", ReasonTable("DUV_TEZB1ha.db", "#0", "KRAJ;ODD;DIL;POR;PSK;ETAZ;ID")}}},
            {"TEtazeDleKtgHSMN",
             "TEtazeDleKtgHS",
             "EtKtgHS",
             CollectByCategory,
             {{"DoTabulky",
               {"EtKtgHS.db",
                Prefixed({{"KTG", 'S', 16, "NKtg"}, {"HS", 'S', 6, "NHS"}},
                         Storey({{"ETAZ_PP", 'F', 0, "NEtaz_PP1"}})),
                "KTG;HS;ODD;DIL;POR;PSK;ETAZ"}},
              {"DoTabulkyJenHS",
               {"KtgHS.db",
                {{"KTG", 'S', 16, "NKtg"}, {"HS", 'S', 6, "NHS"}, {"PLOCHA", 'F', 0, "#sum"}},
                "KTG;HS",
                "NhsNktg",
                {"NHS", "NKtg"},
                "NEtaz_PP1",
                "PLOCHA"}}}},
            {"TEtazeDleReviruHSMN",
             "TEtazeDleReviruHS",
             "EtRevirHS",
             CollectByDistrict,
             {{"DoTabulky",
               {"EtRevirHS.db",
                Prefixed({{"REVIR", 'S', 16, nullptr,
                           [](TStatistickyRadek& row) -> QVariant {
                               // The column has no source field, only this function, so ValueFor
                               // calls it and looks nothing up. Administration 1 and district 12
                               // give "1 12".
                               return row.Text("NSprava") + u' ' + row.Text("NRevir");
                           }},
                          {"HS", 'S', 6, "NHS"}},
                         Storey({{"ETAZ_PP", 'F', 0, "NEtaz_PP1"}})),
                "REVIR;HS;ODD;DIL;POR;PSK;ETAZ"}}}},
            {"TUkolyTezbyMN",
             "TUkoly",
             "UkolyTez",
             Tasks([](TStatistickaMnozina& set, const At& at) {
                 // A storey with an age that must have MZD is a task even with nothing to fell;
                 // without that, a volume of at least 1 is needed.
                 if ((at.Int("VEK") >= 1 && at.Bool("MusiBytMZD")) ||
                     at.Int("Etaz_TO") >= 1)
                     TaskRow(set, at, Task::Felling);
             }),
             {{"DoTabulky", TaskTable({{"TEXT", 'S', 255, "NText"}})}}},
            {"TUkolyTVMN",
             "TUkoly",
             "UkolyTV",
             Tasks([](TStatistickaMnozina& set, const At& at) {
                 // The two tests are independent. A storey that is both cleaned and tended gives
                 // two rows, the cleaning first, and ID keeps their keys apart.
                 if (Cleaned(at))
                     TaskRow(set, at, Task::Cleaning, QStringLiteral("Prořezavka"));
                 if (Tended(at))
                     TaskRow(set, at, Task::Tending, QStringLiteral("Těž.vych."));
             }),
             {{"DoTabulky", TaskTable({{"ZASAH", 'S', 12, "NTypZasahu"}})}}},
            {"TUkolyTVDo40MN",
             "TUkoly",
             "UkolyTVDo40",
             Tasks([](TStatistickaMnozina& set, const At& at) {
                 // Age 40 still belongs here and 41 to the next list, so the two together hold the
                 // tendings of TUkolyTVMN, each once.
                 if (Tended(at) && at.Int("VEK") <= 40)
                     TaskRow(set, at, Task::Tending);
             }),
             {{"DoTabulky", TaskTable({})}}},
            {"TUkolyTVNad40MN",
             "TUkoly",
             "UkolyTVNad40",
             Tasks([](TStatistickaMnozina& set, const At& at) {
                 if (Tended(at) && at.Int("VEK") > 40)
                     TaskRow(set, at, Task::Tending);
             }),
             {{"DoTabulky", TaskTable({})}}},
            {"TUkolyProrezMN",
             "TUkoly",
             "UkolyPror",
             Tasks([](TStatistickaMnozina& set, const At& at) {
                 if (Cleaned(at))
                     TaskRow(set, at, Task::Cleaning);
             }),
             {{"DoTabulky", TaskTable({})}}},
            {"TUkolyZalesneniMN",
             "TUkolyZalesneni",
             "UkolyZales",
             CollectAfforestation,
             {{"DoTabulky",
               {"ukolyZalesneni.db",
                {{"Org_Ur1", 'I', 0, "NOrg_Ur1"},
                 {"Org_Ur2", 'I', 0, "NOrg_Ur2"},
                 {"ODD", 'I', 0, "NOdd"},
                 {"DIL", 'S', 1, "NDil"},
                 {"POR", 'S', 1, "NPor"},
                 {"PSK", 'S', 15, "NPSK"},
                 {"ETAZ", 'S', 4, "NEtaz"},
                 {"PSK_P", 'F', 0, "NPSK_P"},
                 {"StareOzn", 'S', 20, "NStareOzn"},
                 {"ZAL_DRUH", 'S', 2, "NZAL_DRUH"},
                 {"ZAL_DR", 'S', 4, "NZAL_DR"},
                 {"ZAL_P", 'F', 0, "NZAL_P"},
                 {"ZAL_DR_P", 'I', 0, "NZAL_DR_P"},
                 {"HS", 'S', 5, "NHS"},
                 {"NLES_OBL", 'S', 5, "NLES_OBL"},
                 {"LES_PODOBL", 'S', 6, "NLES_PODOBL"},
                 {"LT", 'S', 5, "NLT"},
                 {"CIL_HS", 'S', 5, "NCIL_HS"},
                 {"LVS", 'I', 0, "NLVS"},
                 {"MZD", 'I', 0, "NMZD"}},
                ""}}}},
            {"TUznanePorostyMN", "TUznanePorosty", "UznPor", CollectRecognised},
        };
        return list;
    }();
    return kinds;
}

// Writing.

/// A field's source as the rows of one class publish it.
struct Source {
    // Null when the class publishes no such name. That includes the special sources "#pos", "#0"
    // and "#sum", which are handled before this is read.
    const PropertyInfo* property = nullptr;
    /// For one of the row's own values: its slot, where the published getter would read it.
    int slot = -1;

    Source() = default;
    Source(const ClassInfo& rowClass, TStatistickyRadek& row, const char* name)
        : property(name ? rowClass.FindProperty(QString::fromLatin1(name)) : nullptr)
    {
        // A slot is used only for a writable property that is one of the rows' own fields.
        // Computed ones, such as the sort keys, keep -1 and are read through their getter.
        if (property && property->IsWritable() && PublishedRowFields().contains(property->name))
            slot = row.Slot(name);
    }

    /// The value as the published getter gives it.
    Value Read(TStatistickyRadek& row) const
    {
        // Without a property the result is an empty Value, not an error.
        if (slot < 0)
            return property ? ReadPropertyValue(row, *property) : Value();
        // The conversions matter for a field that was not set: an invalid QVariant turns into 0,
        // false or an empty text, according to the field's published type.
        const QVariant value = row.At(std::size_t(slot));
        switch (property->type.kind) {
        case tkInteger:
            return ToValue(value.toInt());
        case tkFloat:
            return ToValue(value.toDouble());
        case tkEnumeration:
            return ToValue(value.toBool());
        default:
            return ToValue(value.toString());
        }
    }
};

// The column's own function goes first, then the special sources, and only then the published
// field. `position` is the row's place in the sorted list, counted from 0.
QVariant ValueFor(const TableField& field, TStatistickyRadek& row, int position, const Source& source)
{
    if (field.value)
        return field.value(row);
    // A null source becomes an empty name, because a string_view must not be made from a null
    // pointer.
    const std::string_view name = field.source ? field.source : "";
    if (name == "#pos")
        return position;
    if (name == "#0")
        return 0;
    const Value value = source.Read(row);
    // The column's type decides the form of the value, not the type of the row's field, so a text
    // column can take a number field and the other way round.
    switch (field.type) {
    case 'I':
        return int(value.ToInteger());
    case 'F':
        return value.ToFloat();
    default:
        return value.ToText();
    }
}

/// The texts of one column that its width cut: how many, and the first.
struct CutTexts {
    int count = 0;
    QString first;
};

/// `size` is the column's, for a text; a longer text is cut to it and counted in `cut`.
void Assign(Field column, const TableField& field, const QVariant& value, int size, CutTexts& cut)
{
    switch (field.type) {
    case 'I':
        column.SetInteger(value.toInt());
        break;
    case 'F':
        column.SetFloat(value.toDouble());
        break;
    default: {
        // With a width of 4, "ABCDE" is stored as "ABCD" and counted, while "ABCD" followed by
        // blanks is cut without being counted. Only the first lost text of a column is kept; the
        // later ones just raise the count. Columns marked cutIsMeant are cut silently.
        const QString text = value.toString();
        // Blanks past the width are no loss.
        if (!field.cutIsMeant && !text.mid(size).trimmed().isEmpty() && cut.count++ == 0)
            cut.first = text;
        column.SetString(text.left(size));
        break;
    }
    }
}

} // namespace

void TStatistickaMnozina::Create()
{
    Inherited::Create();
    // The pointer leads into the list inside FindSetKind, which lives as long as the program. A
    // new set class therefore needs an entry in one of the kind lists, or creating the set throws
    // here.
    kind_ = FindSetKind(ClassName());
    if (!kind_)
        throw Error("Statistická sada " + ClassName() + " nemá popis.");
    // The row class is found by its name, so it has to be registered before a set of this kind is
    // created.
    FClass = GetZarnoClass(kind_->rowClass);
    FPredponaName = kind_->prefix;
    // Comes last, so that the preset can rely on the kind, row class and prefix being there and
    // may change them.
    if (kind_->preset)
        kind_->preset(*this);
}

// Adds to the rows already in the set and clears nothing. The caller sets inputOddeleni first and
// calls once per compartment; a second call for the same one would list it twice. A set that is
// switched off, or whose kind has no collector, is passed over.
void TStatistickaMnozina::PripoctiOddeleni()
{
    if (!Zapnuto() || !inputOddeleni || !kind_->collect)
        return;
    kind_->collect(*this, *inputOddeleni);
}

namespace {

/// A row's key in lower case. Most keys are digits, spaces and plain capitals, which need no look at the
/// tables of the other letters.
QString Folded(const QString& key)
{
    // The copy shares its text with `key` until the first capital is changed, so a key without
    // capitals costs no new text.
    QString folded = key;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        // One letter outside ASCII sends the whole key through toLower, and what was folded so far
        // is dropped. The result is the same as toLower would give for any key; "12A" becomes
        // "12a" without it.
        if (c >= 0x80)
            return key.toLower();
        if (c >= u'A' && c <= u'Z')
            folded[i] = QChar(c + (u'a' - u'A'));
    }
    return folded;
}

} // namespace

TStatistickyRadek* TStatistickaMnozina::NovyRadek(const QString& key)
{
    return NovyRadek(key, Folded(key));
}

// Adds a row even when the key is already taken. byKey_ keeps pointing to the first row with the
// key, which is the one NajdiRadek and Radek return. `folded` must be Folded(key), or the row will
// not be found again.
TStatistickyRadek* TStatistickaMnozina::NovyRadek(const QString& key, const QString& folded)
{
    Owned<TElement> row = FClass->NewBlank();
    // Most rows of a list share their name, and so one text.
    if (rowName_.isNull() || rowKey_ != key) {
        // The null test matters for the first row when its key is empty: an empty key equals the
        // initial rowKey_, and without the test the row would get no name.
        rowKey_ = key;
        rowName_ = FPredponaName + u' ' + key;
    }
    row->SetName(rowName_);
    auto* added = static_cast<TStatistickyRadek*>(Adopt(std::move(row)));
    // The new row becomes the current one, also when it is a duplicate.
    SetAktualniPrvek(added);
    // The lookup makes an entry for a new key. An entry whose row is gone is null as well, and the
    // new row then takes its place.
    Ref<TStatistickyRadek>& first = byKey_[folded];
    if (!first)
        first = added;
    return added;
}

// Only looks: it neither adds a row nor changes the current one. The result is null for an unknown
// key and for one whose row is gone. Capitals do not matter.
TStatistickyRadek* TStatistickaMnozina::NajdiRadek(const QString& key) const
{
    const auto found = byKey_.constFind(Folded(key));
    return found == byKey_.cend() ? nullptr : found->Get();
}

// Finds the row of the key or makes it, and either way makes it the current one. This suits sums
// per key, where NovyRadek would start a new row each time.
TStatistickyRadek* TStatistickaMnozina::Radek(const QString& key)
{
    const QString folded = Folded(key);
    if (const auto found = byKey_.constFind(folded); found != byKey_.cend()) {
        if (TStatistickyRadek* row = found->Get()) {
            SetAktualniPrvek(row);
            return row;
        }
    }
    // Reached for a new key and for one whose row no longer exists; the empty entry goes before
    // the new row is entered. The folded key is handed on so that it is worked out once.
    byKey_.remove(folded);
    return NovyRadek(key, folded);
}

void TStatistickaMnozina::Ukaz(TElement& element)
{
    // Without a status line there is nothing to show, and the clock is not touched.
    if (!info)
        return;
    // One clock serves all sets, while shownAt_ belongs to each of them.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    // Limits a set to about five messages a second: after one at 1000 ms, a call at 1150 is
    // dropped and one at 1200 is shown. A negative shownAt_ means nothing has been shown yet, so
    // the first call gets through.
    if (shownAt_ >= 0 && clock.elapsed() - shownAt_ < 200)
        return;
    shownAt_ = clock.elapsed();
    ZobrazStav(TextOf(element, "CeleOznaceni"), info);
}

bool TStatistickaMnozina::MaTabulku(const QString& method) const
{
    return std::ranges::any_of(kind_->tables, [&](const auto& table) { return method == table.first; });
}

bool TStatistickaMnozina::Zapnuto(const QString& method) const
{
    // Compares for this very class; a subclass of it would be switched by ProvadetVypocet again.
    if (&Class() == &TEtazeDleKtgHSMN::StaticClass())
        return method == "DoTabulkyJenHS" ? FProvadetVypocetSum : FProvadetVypocetEt;
    return FProvadetVypocet;
}

// Writes one table in a fixed order: schema, new table, sort, rows, close. Returns one line for
// each column whose texts were cut, so an empty list means nothing was lost or the set is switched
// off. The switch is tested first, so an unknown method throws only for a set that is on.
QStringList TStatistickaMnozina::ZapisTabulku(const QString& method, const TableTarget& target,
                                              const StatusLine& info)
{
    if (!Zapnuto(method))
        return {};
    const auto found =
        std::ranges::find_if(kind_->tables, [&](const auto& table) { return method == table.first; });
    if (found == kind_->tables.end())
        throw Error(ClassName() + " nemá " + method);
    const TableLayout& layout = found->second;
    // A layout with an empty name shows the target's, for example "UkolyPror.db". This name is
    // only for the status line; the table itself is named by the target.
    const QString shown = *layout.shownName ? QString(layout.shownName) : target.name + ".db";
    const auto text = [&](const char* own) { return own ? QString(own) : shown; };
    const TableTexts& texts = layout.texts;
    ZobrazStav("Tvořím " + text(texts.create) + " ", info);
    TableSchema schema{.name = target.name};
    for (const TableField& field : layout.fields) {
        switch (field.type) {
        case 'I':
            schema.columns.push_back(IntegerColumn(field.name));
            break;
        case 'F':
            schema.columns.push_back(FloatColumn(field.name));
            break;
        // A dBase text holds at most 254 characters.
        default:
            schema.columns.push_back(
                TextColumn(field.name, target.paradox ? field.size : std::min(field.size, 254)));
        }
    }
    // A layout with an empty key is not indexed. The key goes into the schema of a Paradox table
    // only.
    const bool indexed = *layout.key;
    if (target.paradox && indexed)
        schema.key = layout.key;
    const DatabasePtr database =
        target.paradox ? Database::Paradox(target.folder) : Database::DBase(target.folder);
    // The table is written once, filled.
    const std::shared_ptr<TableStore> created = database->NewTable(schema);
    if ((indexed && !texts.noIndexText) || texts.indexTextAlone)
        ZobrazStav("Indexuju " + text(texts.index) + " ", info);
    ZobrazStav("Otvírám " + text(texts.open) + " ", info);
    Dataset table(database, target.name);
    table.Open(created);
    // Sorting comes before Radky() is read below, since the list taken there fixes the order of
    // the records, the positions and the groups.
    if (layout.sortBy)
        setridPodlePropertyString(layout.sortBy, true);
    if (layout.order)
        layout.order(*this);
    const std::vector<TStatistickyRadek*> rows = Radky();
    std::vector<Field> columns;
    std::vector<int> sizes;
    std::vector<CutTexts> cuts(layout.fields.size());
    for (const TableField& field : layout.fields) {
        columns.push_back(table.FieldByName(field.name));
        // The width is asked of the column that was really made, not of the layout: a text of 255
        // is 254 wide in dBase, and Assign has to cut to that.
        sizes.push_back(columns.back().Size());
    }
    // The sources as the rows' class publishes them, looked up once per class.
    const ClassInfo* sourcesOf = nullptr;
    std::vector<Source> sources(layout.fields.size());
    const auto write = [&](TStatistickyRadek& row, int position, int record,
                           const std::function<QVariant(const TableField&)>& special) {
        // Slots and properties hold for one class, so they are looked up again when a row of
        // another class comes. In a list of one class this happens at the first row only.
        if (&row.Class() != sourcesOf) {
            sourcesOf = &row.Class();
            for (std::size_t i = 0; i < layout.fields.size(); ++i) {
                const TableField& field = layout.fields[i];
                // Columns filled by a function get an empty source, which is not read.
                const bool read = !field.value && !field.valueAt;
                sources[i] = read ? Source(*sourcesOf, row, field.source) : Source();
            }
        }
        table.Insert();
        for (std::size_t i = 0; i < layout.fields.size(); ++i) {
            const TableField& field = layout.fields[i];
            // A valid value from `special` replaces the usual one; an invalid one means the column
            // is treated like any other.
            if (special)
                if (QVariant value = special(field); value.isValid()) {
                    Assign(columns[i], field, value, sizes[i], cuts[i]);
                    continue;
                }
            // A column's valueAt also gets the number of the record within its row, for rows that
            // give several records. An invalid value leaves the column unset.
            const QVariant value =
                field.valueAt ? field.valueAt(row, record) : ValueFor(field, row, position, sources[i]);
            if (value.isValid())
                Assign(columns[i], field, value, sizes[i], cuts[i]);
        }
        table.Post();
    };
    if (!layout.groupBy.empty()) {
        // Writes one record per run of neighbouring rows that agree in all groupBy fields, so it
        // relies on the sort above. Areas 1.2 and 0.8 in one group and 3.5 in the next give two
        // records, 2.0 and 3.5. Columns other than the sum come from the last row of the run.
        double sum = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            sum += RealOf(*rows[i], layout.sumField);
            // The end of the list is tested first, because the comparison reads the row after this
            // one.
            const bool last = i + 1 == rows.size() || std::ranges::any_of(layout.groupBy, [&](const char* key) {
                return TextOf(*rows[i], key) != TextOf(*rows[i + 1], key);
            });
            if (!last)
                continue;
            // The sum is set back to 0 at the moment it is written, ready for the next group. A
            // grouped layout therefore needs one "#sum" column: without it the sum would run on,
            // and a second one would get 0.
            write(*rows[i], int(i), 0, [&](const TableField& field) {
                return field.source && std::string_view(field.source) == "#sum" ? QVariant(std::exchange(sum, 0.0))
                                                                                 : QVariant();
            });
        }
    } else {
        int position = 0;
        for (TStatistickyRadek* row : rows) {
            // A layout may give no record or several for a row; without the function each row
            // gives one. The position still moves once per row, so the records of one row share it
            // and a row without records leaves a gap.
            const int count = layout.records ? layout.records(*row) : 1;
            for (int record = 0; record < count; ++record) {
                if (layout.perRecord)
                    ZobrazStav(layout.perRecord + row->GetName(), info);
                write(*row, position, record, {});
            }
            ++position;
        }
    }
    ZobrazStav("Pred close " + text(texts.beforeClose) + " ", info);
    table.Close();
    ZobrazStav("Za close " + text(texts.afterClose) + " ", info);
    QStringList lines;
    // Columns are reported in the order of the layout. The cut text is put in last, so a percent
    // sign inside it is not taken for another placeholder.
    for (std::size_t i = 0; i < cuts.size(); ++i)
        if (cuts[i].count > 0)
            lines.append(QStringLiteral("%1, sloupec %2 (%3 znaků): %4× zkráceno, poprvé \"%5\"")
                             .arg(target.name, layout.fields[i].name)
                             .arg(sizes[i])
                             .arg(cuts[i].count)
                             .arg(cuts[i].first));
    return lines;
}

// Puts the kinds from here and from the four other lists into one, built at the first call and
// unchanged afterwards, so the pointers handed out stay good. Capitals are ignored, the first
// match wins, and an unknown name gives null, which Create turns into an error.
const SetKind* FindSetKind(const QString& className)
{
    static const std::vector<SetKind> all = [] {
        std::vector<SetKind> kinds = Kinds();
        for (std::vector<SetKind> more :
             {AreaSetKinds(), SiteSetKinds(), CategorySetKinds(), ProtectionSetKinds()})
            std::ranges::move(more, std::back_inserter(kinds));
        return kinds;
    }();
    for (const SetKind& kind : all)
        if (className.compare(QLatin1String(kind.className), Qt::CaseInsensitive) == 0)
            return &kind;
    return nullptr;
}

// Makes the rows and sets known by name. Rows come before the sets that look them up. A new
// statistic needs all three: its classes, an entry in Kinds() and its names in these lists.
void RegisterStatisticsSets()
{
    RegisterZarnoClasses<TStatistickyRadek, TSeznEtazi, TViceEtazStup1, THoliny_vxyz, TEtazStup1Drev,
                         TProbirkyVEtazich, TSeznDrevinHmotn, TSeznPSKsChybnymLT, TJPRLMajit, TZpusobZjZasob,
                         TMytEtZakm6, TVelkeTezby, TDuvodyTezbyVsechny, TDuvodyTezbypod60let,
                         TDuvodyTezbyVetsi1Ha, TEtazeDleKtgHS, TEtazeDleReviruHS, TUkoly, TUkolyZalesneni,
                         TUznanePorosty>();
    RegisterZarnoClasses<TEtazStup1MN, TEtazStup1DrevMN, TViceEtazStup1aMN, TViceEtazStup2aMN,
                         TViceEtazStup3aMN, TViceEtazStup4aMN, TViceEtazStupVseMN, TSeznDrevinHmotnMN,
                         TSeznPSKsChybnymLTMN, TJPRLMajitMN, TZpusobZjZasobMN, THoliny_vxyzMN, TMytEtZakm6MN,
                         TVelkeTezbyMN, TDuvodyTezbyVsechnyMN, TDuvodyTezbypod60letMN, TDuvodyTezbyVetsi1HaMN,
                         TEtazeDleKtgHSMN, TEtazeDleReviruHSMN, TProbirkyVEtazichMN, TUkolyTezbyMN,
                         TUkolyTVMN, TUkolyTVDo40MN, TUkolyTVNad40MN, TUkolyProrezMN, TUkolyZalesneniMN,
                         TUznanePorostyMN>();
    // The other four families register their own classes, whose kinds FindSetKind also takes in.
    RegisterAreaSets();
    RegisterSiteSets();
    RegisterCategorySets();
    RegisterProtectionSets();
}

} // namespace kib
