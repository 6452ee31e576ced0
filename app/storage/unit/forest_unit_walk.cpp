/*
 * Walks through a plan compartment by compartment, placing what the unit's source reads in the
 * header's collection. There are two walks: one reads the source in its own order, from
 * LoadFirst() through LoadNext() until KonecOddeleni(), the other finds the neighbour in the
 * sorted list of numbers and reads it by number. Both pass through Hold(). Within a compartment
 * the steps move the current element of nested collections and go on to the level above when one
 * is used up. The list is cached in a file and made again from the source when that file cannot be
 * used.
 */
#include "app/codelists/books/holdings.h"
#include "app/forest/base/recursors.h"
#include "app/forest/base/string_lists.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/stands/owner_transformation.h"
#include "app/forest/tree/all.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/message.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

#include <QElapsedTimer>

#include <optional>

// Working through a unit one compartment at a time.
namespace kib {

namespace {

using enum TTypDatLHP;
using enum TUrovenPlneni;

const QString kListFile = "OddSezn.ZRN";

/// A level is the collection of that name in the current element of the level above.
struct LevelStep {
    TUrovenPlneni level;
    const char* collection;
    TUrovenPlneni above;
};

// Following "above" must end at poOddeleni, which has no row itself: PoDrevinu leads to PoEtaz,
// poSkupinu, poPorost, poDilec and poOddeleni. A new row whose "above" is neither listed nor
// poOddeleni would be resolved against the compartments. PoEtaz and PoNavrh share one collection,
// so stepping either moves the other.
constexpr LevelStep kLevelSteps[] = {
    {poDilec, "DilecMN", poOddeleni},
    {poPorost, "PorostMN", poDilec},
    {poSkupinu, "PorostniSkupinaMN", poPorost},
    {PoEtaz, "EtazMN", poSkupinu},
    {PoNavrh, "EtazMN", poSkupinu},
    {PoDrevinu, "DrevinaMN", PoEtaz},
    {PoEvidenci, "RadekLHEvidenceMN", PoEtaz},
    {PoPoskoz, "PoskozeniMN", PoDrevinu},
    {PoZalesneni, "ZalesneniMN", PoEtaz},
    {PoJine, "JinyPozemekMN", poPorost},
    {PoOstatni, "OstatniMN", poPorost},
    {PoBezlesi, "BezlesiMN", poPorost},
    {poKategorii1, "Kategorie1MN", poPorost},
};

/// Null for the compartments, and for the levels that are not stepped through.
const LevelStep* StepOf(TUrovenPlneni level)
{
    const LevelStep* step = std::ranges::find(kLevelSteps, level, &LevelStep::level);
    return step != std::end(kLevelSteps) ? step : nullptr;
}

/// Most collections are public properties, which the elements do not answer by name.
TLesniMnozina* CollectionOf(TElement& owner, const QString& name)
{
    const PropertyInfo* property = owner.Class().FindProperty(name);
    if (!property)
        property = owner.Class().FindPublicProperty(name);
    return property ? ValueTraits<TLesniMnozina*>::From(property->Get(owner)) : nullptr;
}

// "7" becomes "  7", while "1000" stays as it is. PositionInList() compares whole lines, so keys
// have to be padded alike wherever they are made.
QString ListKey(const QString& number)
{
    return DoplnZleva(number, 3, u' ');
}

/// The number that a line of a list names, before any "=".
std::optional<qint64> NumberOfLine(const QString& line)
{
    bool ok = false;
    // Without "=" indexOf() gives -1 and left(-1) is the whole line, so " 12" and " 12=x" both
    // name 12.
    const qint64 number = QStringView(line).left(line.indexOf(u'=')).trimmed().toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

/// Sorted, the lines follow the numbers that they name: a key is padded to three places only, so compartment
/// 1000 would come as text between 100 and 101. Lines that name no number follow, as text.
Owned<TStringListElement> ListOf(QStringList lines, bool sorted)
{
    if (sorted) {
        // Lines with the same number are ordered by their text, which keeps the comparison a
        // consistent order. "1000", "101" and "100" come out as 100, 101, 1000.
        std::ranges::stable_sort(lines, [](const QString& left, const QString& right) {
            const std::optional<qint64> a = NumberOfLine(left);
            const std::optional<qint64> b = NumberOfLine(right);
            if (a.has_value() != b.has_value())
                return a.has_value();
            if (a && *a != *b)
                return *a < *b;
            return left < right;
        });
        // Only identical lines are merged: "12=a" and "12=b" both stay. An unsorted list keeps its
        // repetitions.
        lines.removeDuplicates();
    }
    return StringListNaElement(lines);
}

template <class Level>
int CountOf(TOddeleni& compartment)
{
    return Walk<TPocetPrvku>(compartment, &Level::StaticClass())->FPocetElement;
}

int CountRowsAndClearings(TOddeleni& compartment)
{
    // A storey without rows counts as one: storeys with 3, 0 and 2 rows give 3 + 1 + 2 = 6.
    return SumOf(compartment.Storeys(),
                 [](TEtaz* storey) { return std::max(int(storey->Rows().size()), 1); });
}

template <class Holder>
int CountParcelParts(TOddeleni& compartment)
{
    // Run before the walk, which counts the parts in the tree as this method leaves it.
    compartment.CallMethodByName("DoplnCastParcely");
    return Walk<TPocetPrvkuVEntite>(compartment, &TCastParcely::StaticClass(), &Holder::StaticClass())
        ->FPocetElement;
}

} // namespace

void TLesniCelek::PublishWalk(Publisher<TLesniCelek>& p)
{
    p.Method("nactiPrvniOddeleni", &Self::nactiPrvniOddeleni);
    p.Method("nactiPrvniOddeleniBezSeznamu", &Self::nactiPrvniOddeleniBezSeznamu);
    p.Method("nactiOddeleni", &Self::nactiOddeleni, {"GaugeVisible"});
    p.Method("KonecOddeleni", &Self::KonecOddeleni);
    // Asks the DBlite source for a DBlite plan and the voq98 source for every other kind, not the
    // source of the recognised kind.
    p.Method("tb_oddKonec",
             [](Self& unit) { return unit.SourceOf(unit.FTypDatLHP == DBlite ? DBlite : voq98).AtEnd(); });
    p.Method("nastavNaDalsiPodleUrovne1", &Self::nastavNaDalsiPodleUrovne1, {"UrovenNastaveni"});
    constexpr std::pair<const char*, TTypDatLHP> kFirstLoaders[] = {
        {"nactiZVoq97JenJednoOddeleni", voq97},
        {"nactiZVoq98JenJednoOddeleni", voq98},
        {"nactiZVoq98JenJednoOddeleniVCL", DBlite},
        {"nactiZVOPRJenJednoOddeleni", OraIDC},
        {"nactiZKZLJenJednoOddeleni", OraKZL}};
    // These load from a fixed kind of source and, unlike nactiPrvniOddeleniBezSeznamu(), do not
    // transform the owners afterwards.
    for (const auto& loader : kFirstLoaders)
        p.Method(loader.first, [loader](Self& unit) { unit.LoadFirst(unit.SourceOf(loader.second)); });

    p.Computed("SeznamOddeleni", &Self::SeznamOddeleni).Public();
    p.Method("NilujANactiSeznamOddeleni", &Self::NilujANactiSeznamOddeleni);
    p.Method("ObnovNeboVytvorSeznamOddeleni", &Self::ObnovNeboVytvorSeznamOddeleni);
    p.Method("NactiSeznamOddeleni", &Self::NactiSeznamOddeleni);
    p.Method("UlozSeznamOddeleni", &Self::UlozSeznamOddeleni);
    p.Method("NactiSeznam1", &Self::NactiSeznam1, {"CestaAJmeno", "VSorted"});
    p.Method("NactiSeznamJakoOdd", &Self::NactiSeznamJakoOdd, {"CestaAJmeno", "VSorted"});
    p.Method("UlozSeznam", &Self::UlozSeznam, {"Seznam", "CestaAJmeno"});
    p.Method("OddeleniDleCislaBezTransformace", &Self::OddeleniDleCislaBezTransformace, {"IOdd"});
    p.Method("OddeleniDleCisla1", &Self::OddeleniDleCisla1, {"IOdd"});
    p.Method("nactiPredchazejiciOddeleni", &Self::nactiPredchazejiciOddeleni);
    p.Method("NastavDalsiOddeleniCel", &Self::NastavDalsiOddeleniCel);
    p.Method("NastavDalsiDilecCel", &Self::NastavDalsiDilecCel);
    p.Method("NastavDalsiPorostCel", &Self::NastavDalsiPorostCel);
    p.Method("PosledniOddeleniRadejiVyhodim", &Self::PosledniOddeleniRadejiVyhodim);
    p.Method("UlozZnovuOddeleni", &Self::UlozZnovuOddeleni, {"VOdd", "Memo"});
    p.Method("SmazODD_dleObjektu", &Self::SmazODD_dleObjektu, {"VOdd"});

    constexpr std::pair<const char*, int (*)(TOddeleni&)> kCounts[] = {
        {"PocetDrevinAHolin", CountRowsAndClearings},
        {"PocetSkupin", CountOf<TPorostniSkupina>},
        {"PocetBezlesi", CountOf<TBezlesi>},
        {"PocetJinychPozemku", CountOf<TJinyPozemek>},
        {"PocetOstatnich", CountOf<TOstatni>},
        {"PocetCastParcelyVPsk", CountParcelParts<TPorostniSkupina>},
        {"PocetCastParcelyVBzl", CountParcelParts<TBezlesi>},
        {"PocetCastParcelyVJp", CountParcelParts<TJinyPozemek>},
    };
    // Each of these reads the whole plan again through CountInPlan(); no result is kept.
    for (const auto& count : kCounts)
        p.Method(count.first, [count](Self& unit) { return unit.CountInPlan(count.second); });
}

// Hands the compartment over to the header's collection and returns a plain pointer to it. A
// compartment kept by nactiPredchazejiciOddeleni() is released here, so pointers to it end with
// the next one held. The compartment's own current elements are set before it is adopted, because
// CollectionAt() follows them.
TOddeleni* TLesniCelek::Hold(Owned<TOddeleni> compartment)
{
    previous_ = nullptr;
    compartment->nastavAktualniNaPrvni();
    return As<TOddeleni>(LHC()->OddeleniMN()->Adopt(std::move(compartment)));
}

TOddeleni* TLesniCelek::LoadNext(PlanSource& source, bool showProgress, bool first)
{
    // Asked before reading, because the read itself may bring the source to its end; afterwards a
    // failed read could not be told from a finished walk.
    const bool atEnd = source.AtEnd();
    Owned<TOddeleni> compartment = source.ReadNext(showProgress);
    if (!compartment) {
        // A source that read nothing before its end, such as a damaged file, leaves no compartment current: a
        // walk must not take the one before for the next. At the end the last one stays, as saving expects.
        if (!atEnd)
            LHC()->OddeleniMN()->SetAktualniPrvek(nullptr);
        return nullptr;
    }
    // The message needs the number, so it comes before the compartment is moved away in the next
    // statement.
    ZobrazStav(source.Origin(first) + " načteno oddělení " + QString::number(compartment->FODD), infoEdit);
    return Hold(std::move(compartment));
}

// The header is loaded and the source rewound before the first read, so a walk can be started
// again at any point. The outcome of the read is not returned; callers look at the header's
// current compartment.
void TLesniCelek::LoadFirst(PlanSource& source)
{
    source.LoadHeader();
    source.Rewind();
    LoadNext(source, false, true);
}

void TLesniCelek::TransformOwners(TOddeleni* compartment)
{
    TransformujMajiteleOddeleni(compartment, TransforDleMajiteleMN());
}

// The list is renewed before the first compartment is read, so the steps by list and this walk
// start from the same plan.
void TLesniCelek::nactiPrvniOddeleni()
{
    NilujANactiSeznamOddeleni();
    nactiPrvniOddeleniBezSeznamu();
}

void TLesniCelek::nactiPrvniOddeleniBezSeznamu()
{
    if (PlanSource* source = Source()) {
        LoadFirst(*source);
        TransformOwners(LHC()->Oddeleni());
    }
}

void TLesniCelek::nactiOddeleni(bool showProgress)
{
    if (PlanSource* source = Source())
        TransformOwners(LoadNext(*source, showProgress, false));
}

// A unit without a source counts as finished, so a loop that runs until this is true stops at
// once.
bool TLesniCelek::KonecOddeleni()
{
    return !Source() || Source()->AtEnd();
}

// Works down from the compartments through current elements: for poPorost it takes the current
// compartment, its "DilecMN", the current element there, and that element's "PorostMN". Null when
// a level on the way has no current element or no such collection. A level without a row in the
// table gives the compartments.
TLesniMnozina* TLesniCelek::CollectionAt(TUrovenPlneni level)
{
    const LevelStep* step = StepOf(level);
    if (!step)
        return LHC()->OddeleniMN();
    const TLesniMnozina* above = CollectionAt(step->above);
    TElement* owner = above ? above->GetAktualniPrvek() : nullptr;
    return owner ? CollectionOf(*owner, step->collection) : nullptr;
}

bool TLesniCelek::StepWithin(TUrovenPlneni level)
{
    TLesniMnozina* collection = CollectionAt(level);
    if (!collection)
        return false;
    // With three elements and the last one current, 2 + 1 = 3 fails the test below; the current
    // element then stays and the caller moves the level above.
    const int next = collection->IndexOf(collection->GetAktualniPrvek()) + 1;
    if (next >= collection->Count())
        return false;
    collection->SetAktualniPrvek(collection->Get(next));
    return true;
}

// True means that the walk is over, the opposite of the NastavDalsi methods, where true means that
// a step was made. When a level is used up, the one above is stepped, up to the compartments,
// where the next one is read from the source.
bool TLesniCelek::nastavNaDalsiPodleUrovne1(TUrovenPlneni level)
{
    if (const LevelStep* step = StepOf(level))
        return !StepWithin(level) && nastavNaDalsiPodleUrovne1(step->above);
    // A level that is neither in the table nor poOddeleni moves nothing and does not report the
    // end.
    if (level != poOddeleni)
        return false;
    if (KonecOddeleni())
        return true;
    nactiOddeleni(true);
    return false;
}

// Uses the list in memory, then the stored file, then one made from the source, which is stored
// for next time. The result can still be null when there is no source; saving then does nothing,
// since UlozSeznam() skips a null list.
TStringListElement* TLesniCelek::SeznamOddeleni()
{
    if (!FSeznamOddeleni)
        NactiSeznamOddeleni();
    if (!FSeznamOddeleni) {
        ObnovNeboVytvorSeznamOddeleni();
        SaveCache(FSeznamOddeleni, JoinPath(AuxiliaryFolder(), kListFile));
    }
    return FSeznamOddeleni;
}

void TLesniCelek::NilujANactiSeznamOddeleni()
{
    // Dropping the held list is what makes SeznamOddeleni() look at the file again.
    FSeznamOddeleni = nullptr;
    SeznamOddeleni();
}

void TLesniCelek::ObnovNeboVytvorSeznamOddeleni()
{
    FSeznamOddeleni = nullptr;
    if (!Source()) {
        ShowMessage("Neumím načíst seznam oddělení.");
        return;
    }
    QStringList keys;
    for (const int number : Source()->Numbers())
        keys.append(ListKey(QString::number(number)));
    // The order in which the source gives its numbers does not matter, as the list is sorted here.
    FSeznamOddeleni = ListOf(keys, true);
}

void TLesniCelek::NactiSeznamOddeleni()
{
    FSeznamOddeleni = NactiSeznamJakoOdd(JoinPath(AuxiliaryFolder(), kListFile), true);
}

// A failed write reaches the caller, unlike in SaveCache().
void TLesniCelek::UlozSeznamOddeleni()
{
    UlozSeznam(FSeznamOddeleni, JoinPath(AuxiliaryFolder(), kListFile));
}

Owned<TStringListElement> TLesniCelek::NactiSeznam1(const QString& path, bool sorted)
{
    // UlozSeznam() has the same condition on the entry, so a unit without one neither reads nor
    // writes lists and works from memory.
    if (!FPolozkaSeznamuCelkuOdkudPochazi || !FileExists(path))
        return nullptr;
    // These lists are caches of what the unit's own files say: one that does not read whole (cut short by a
    // copy, damaged on the disk) is not used, so that it is made again and written over, rather than keeping
    // the unit from opening or giving it a part of its compartments.
    LoadLosses losses;
    Owned<TStringListElement> stored;
    try {
        stored = OwnedAs<TStringListElement>(LoadModel(path, &losses));
    } catch (const std::exception& error) {
        PostProtocolLine(ErrorText(error) + "; seznam se vytvoří znovu.");
        return nullptr;
    }
    if (losses.Any()) {
        PostProtocolLine("Soubor " + path + " je poškozen (" + losses.Text() + "); seznam se vytvoří znovu.");
        return nullptr;
    }
    return stored ? ListOf(stored->CreateStringList(), sorted) : nullptr;
}

// Brings the names before "=" to the padded form, so "7=B" becomes "  7=B". Padding can change the
// text of lines, so the result is sorted again whatever the parameter says; the parameter affects
// just the first reading.
Owned<TStringListElement> TLesniCelek::NactiSeznamJakoOdd(const QString& path, bool sorted)
{
    const Owned<TStringListElement> stored = NactiSeznam1(path, sorted);
    if (!stored)
        return nullptr;
    QStringList lines = stored->CreateStringList();
    for (QString& line : lines) {
        // The test is "> 0" because a line without "=" gives -1 and one with an empty name gives
        // 0; both are left unchanged.
        if (const qsizetype nameLength = line.indexOf(u'='); nameLength > 0)
            line = ListKey(line.left(nameLength)) + line.mid(nameLength);
    }
    return ListOf(lines, true);
}

void TLesniCelek::UlozSeznam(TStringListElement* list, const QString& path)
{
    if (FPolozkaSeznamuCelkuOdkudPochazi && list)
        SaveModel(*list, path);
}

// For lists that can be made again: a failed write is noted in the protocol and the work goes on
// with the list in memory.
void TLesniCelek::SaveCache(TStringListElement* list, const QString& path)
{
    try {
        UlozSeznam(list, path);
    } catch (const Error& error) {
        PostProtocolLine(error.Text() + "; seznam zůstává jen v paměti.");
    }
}

// Gives -1 without a current compartment, without a list, or when the number is not listed. With a
// current compartment it also loads a missing list, which is why callers use FSeznamOddeleni
// directly after it. Only lines equal to the bare key match, so compartment 7 is looked up as "
// 7".
int TLesniCelek::PositionInList()
{
    const TOddeleni* current = LHC()->Oddeleni();
    const TStringListElement* list = current ? SeznamOddeleni() : nullptr;
    return list ? int(list->CreateStringList().indexOf(ListKey(QString::number(current->FODD)))) : -1;
}

Owned<TOddeleni> TLesniCelek::OddeleniDleCislaBezTransformace(int number)
{
    return Source() ? Source()->Read(number) : nullptr;
}

// The compartment is placed under the header just for the transformation, then taken out and
// wrapped in Owned again, so the caller decides how long it lives. It returns null when the source
// has no such compartment.
Owned<TOddeleni> TLesniCelek::OddeleniDleCisla1(int number)
{
    Owned<TOddeleni> read = OddeleniDleCislaBezTransformace(number);
    if (!read)
        return nullptr;
    TOddeleni* compartment = Hold(std::move(read));
    TransformOwners(compartment);
    LHC()->OddeleniMN()->RemoveElement(compartment);
    return Owned<TOddeleni>(compartment);
}

void TLesniCelek::nactiPredchazejiciOddeleni()
{
    const int position = PositionInList();
    // Covers the first compartment as well as one that is missing from the list.
    if (position <= 0)
        return;
    // OddeleniDleCisla1() goes through Hold(), which clears previous_, so the result is stored
    // after the call. previous_ then keeps it alive until another compartment is held.
    if (Owned<TOddeleni> before =
            OddeleniDleCisla1(StrToInt(FSeznamOddeleni->GetString(position - 1).trimmed())))
        previous_ = std::move(before);
    else
        ShowMessage("Vybrané oddělení neexistuje.");
}

bool TLesniCelek::NastavDalsiOddeleniCel()
{
    // An unlisted current compartment gives -1 + 1 = 0, so the step goes to the first one in the
    // list. Having no current compartment would give 0 as well, which is why that case is refused
    // separately.
    const int next = PositionInList() + 1;
    if (!LHC()->Oddeleni() || !FSeznamOddeleni || next >= FSeznamOddeleni->Count())
        return false;
    Owned<TOddeleni> compartment =
        OddeleniDleCislaBezTransformace(TextNaInt(FSeznamOddeleni->GetString(next)));
    return compartment && Hold(std::move(compartment));
}

bool TLesniCelek::NastavDalsiDilecCel()
{
    return StepWithin(poDilec) || NastavDalsiOddeleniCel();
}

// Tries the nearest level first, then the next sub-compartment, then the next compartment, so one
// call moves exactly one of them or returns false.
bool TLesniCelek::NastavDalsiPorostCel()
{
    return StepWithin(poPorost) || NastavDalsiDilecCel();
}

bool TLesniCelek::PosledniOddeleniRadejiVyhodim()
{
    const TStringListElement* list = SeznamOddeleni();
    // An empty list counts as being at the last compartment; a list that could not be made does
    // not.
    return list && (list->NoElements() || PositionInList() == list->GetLastIndex());
}

int TLesniCelek::stareOddeleni() const
{
    // Gives -1 when there is no header, or when the stored name is not a number.
    return FLhc ? StrToIntDef(FLhc->OddeleniMN()->FJmenoStarehoPrvku, -1) : -1;
}

bool TLesniCelek::UlozZnovuOddeleni(TOddeleni* compartment, TStringListElement* memo)
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    if (!compartment || !IsWritable() || !Source()->Rewrite(*compartment))
        return false;
    // The time goes to the memo for DBlite alone, and after a successful write; 61500 ms is
    // written as "0:01:01,500".
    if (memo && FTypDatLHP == DBlite)
        memo->AddString("ULOYENI " + QTime(0, 0).addMSecs(int(stopwatch.elapsed())).toString("H:mm:ss,zzz"));
    return true;
}

bool TLesniCelek::SmazODD_dleObjektu(TOddeleni* compartment)
{
    return compartment && IsWritable() && Source()->Delete(*compartment);
}

// Each compartment is attached, counted and freed before the next is read, so the whole plan is
// not held in memory at once. The function passed in must not keep pointers into the compartment.
// Without a source the total is 0.
int TLesniCelek::CountInPlan(const std::function<int(TOddeleni&)>& count)
{
    int total = 0;
    if (PlanSource* source = Source()) {
        source->ReadAll([&](TOddeleni& compartment) {
            // Below the header it finds the unit's edition and code books.
            LHC()->AddElement(&compartment);
            total += count(compartment);
            compartment.Free();
        });
    }
    return total;
}

} // namespace kib
