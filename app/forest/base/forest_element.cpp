/*
 * Gives forest elements their common behaviour: tracking of edits, deleted sets, searches among
 * owners and parts, sums over the tree, copying and loading of named values. Searches for code
 * tables, code books and the header look among the element's own parts first and then put the same
 * question to its owners, so an answer may come from far up. While a KeptHolders object exists,
 * Ciselnik and ciselZarnoOwnEnt store their answers in the innermost one and look there first.
 * Edits are noticed in WritePublished, which NactiProperty also goes through, and the mark stays
 * until it is cleared.
 */
#include "app/forest/base/forest_element.h"

#include "app/forest/base/bark_switch.h"
#include "app/forest/base/cell_marks.h"
#include "app/forest/base/recursors.h"
#include "app/forest/base/string_lists.h"
#include "app/forest/base/text_helpers.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/properties.h"
#include "kernel/reflection/publisher.h"
#include "kernel/reflection/revision.h"
#include "platform/core/code_page.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"
#include "platform/core/scoped_value.h"

#include <array>
#include <ranges>

namespace kib {
namespace {

constexpr QStringView kDeletedSetPrefix = u"Smazany";

// In this order the three serve Ciselnik, Ciselnik_TB and CiselnikVCL.
CodeTableHolder generalHolder;
CodeTableHolder paradoxHolder;
CodeTableHolder sqliteHolder;

/// Whether the forest element itself, or one of its ancestors, has a property of that name: the edit mark
/// passes such a property by. Worked out once for each property while the descriptions stay as they are.
bool IsGeneralProperty(const PropertyInfo& property)
{
    struct Answer {
        const PropertyInfo* property = nullptr;
        unsigned revision = 0;
        bool general = false;
    };
    // The answers for the properties last asked about, each in the place that its address gives, as the writes
    // of a task go to a few properties; one that another took the place of is worked out again. The library is
    // loaded with the program, so they may sit where a thread finds them without asking the loader, and plain
    // data, they need no guard and no heap.
    [[gnu::tls_model("initial-exec")]] static constinit thread_local std::array<Answer, 64> answers{};
    const unsigned revision = DescriptionRevision();
    // The division drops address bits that are zero in every PropertyInfo address. With an
    // alignment of 8, address 0x1000 gives 512 and place 0, and 0x1040 gives 520 and place 8.
    Answer& answer = answers[(reinterpret_cast<quintptr>(&property) / alignof(PropertyInfo)) % answers.size()];
    // A null property in an unused place matches no question. The revision is compared as well,
    // since a changed description may change the answer for the same property.
    if (answer.property != &property || answer.revision != revision) {
        const ClassInfo& forest = TObecnyLesniPrvek::StaticClass();
        answer = {&property, revision,
                  forest.FindProperty(property.name) || forest.FindPublicProperty(property.name)};
    }
    return answer.general;
}

/// Those of the elements that are forest elements.
template <class Elements>
auto ForestElementsOf(Elements elements)
{
    // The filter must come before the cast: static_cast checks nothing, and would be undefined for
    // an element of another class.
    return elements | std::views::filter(Is<TObecnyLesniPrvek>) |
           std::views::transform([](TElement* element) { return static_cast<TObecnyLesniPrvek*>(element); });
}

/// The first answer that is not null.
template <class Elements, class Question>
auto FirstAnswer(Elements elements, Question ask) -> std::invoke_result_t<Question, TObecnyLesniPrvek&>
{
    // Elements are asked in their order and the asking stops at the first answer, so the question
    // must return a pointer, with null for "not here".
    for (TObecnyLesniPrvek* element : ForestElementsOf(elements)) {
        if (auto* answer = std::invoke(ask, *element))
            return answer;
    }
    return nullptr;
}

TObecnyLesniPrvek* LastForestOwner(const TElement& element)
{
    // LHCOwnEnt and SeznamExportStandard climb by this single owner, whereas FirstAnswer tries the
    // owners in turn.
    auto owners = ForestElementsOf(element.Owners());
    return owners.empty() ? nullptr : owners.back();
}

/// Looks for one of the unit's singular parts. The rows of a collection are never that, and may be thousands.
template <class Predicate>
TElement* LastPartThat(const TObecnyLesniPrvek& element, Predicate matches)
{
    // A set counts as a collection of rows when its FPredponaName is filled; one with an empty
    // FPredponaName is searched like any other element.
    const auto* set = As<TLesniMnozina>(&element);
    if (set && !set->FPredponaName.isEmpty())
        return nullptr;
    for (TElement* child : element.ElementsView() | std::views::reverse) {
        if (matches(*child))
            return child;
    }
    return nullptr;
}

TOwnerEntity* LastPartNamed(const TObecnyLesniPrvek& element, QStringView name)
{
    // Only the last child of that name is considered: if it is no TOwnerEntity the answer is null,
    // even when an earlier child of the same name would fit.
    return As<TOwnerEntity>(LastPartThat(element, [&](TElement& child) { return child.GetName() == name; }));
}

template <class Question>
TElement* FindHolder(TObecnyLesniPrvek& element, const CodeTableHolder& holder, Question askOwner)
{
    // A holder without a class turns the whole search off, programWide included.
    if (!holder.holderClass)
        return nullptr;
    TElement* found =
        LastPartThat(element, [&](TElement& child) { return child.InheritsFrom(*holder.holderClass); });
    // Each owner asked runs this same search and ends it with programWide. Where that gives a
    // table, the first forest owner therefore settles the answer and the later ones are not asked.
    if (!found)
        found = FirstAnswer(element.Owners(), askOwner);
    return found ? found : holder.programWide();
}

QString DescribeForMessage(TElement& element)
{
    if (element.HasPropertyByName("CeleOznaceni"))
        return "označení \"" + element.GetPropertyStringByName("CeleOznaceni") + '"';
    return "jménem \"" + element.GetName() + '"';
}

} // namespace

// A name published here is also exempt from the edit mark, in derived classes too, because
// IsGeneralProperty looks names up in this class. Writing RId or Vazba, for example, leaves
// FBylEditovan as it was; adding a property here extends that exemption to its name.
KIB_PUBLISH(TObecnyLesniPrvek, "ELesObec")
{
    p.Computed("Ciselnik", &Self::Ciselnik);
    p.Computed("ciselZarnoOwnEnt", &Self::ciselZarnoOwnEnt);
    p.Field("Puvodni_oznaceni", &Self::FPuvodni_oznaceni).NotStored();
    p.Field("RId", &Self::FRId);
    p.Field("Vazba", &Self::FVazba);
    p.Computed("BylNoveVytvoren", &Self::BylNoveVytvoren);
    p.Property("BylEditovan", &Self::BylEditovan, &Self::SetBylEditovan).NotStored();
    p.Computed("BylEditovanNeboNoveVytvorenRekurz", &Self::BylEditovanNeboNoveVytvorenRekurz);
    p.Computed("MaSmazany", &Self::MaSmazany);
    p.Computed("MaSmazanyRekurz", &Self::MaSmazanyRekurz);
    p.Computed("LHCOwnEnt", &Self::LHCOwnEnt);
    p.Computed("LHC_KODOwnEnt", &Self::LHC_KODOwnEnt);

    p.Property("VlastnostiMN", &Self::VlastnostiMN, &Self::FVlastnostiMN).Public();
    p.Field("Selekt", &Self::FSelekt).Public();
    // Reading goes through the getter, which may search the owners and fill the field, while
    // writing sets the field directly. FFTypDatLHP shows the same field without the search.
    p.Property("TypDatLHP", &Self::GetTypDatLHP, &Self::FTypDatLHP).Public();
    p.Field("FFTypDatLHP", &Self::FTypDatLHP).Public();
    p.Field("TypDatLHPukl", &Self::FTypDatLHPukl).Public();
    p.Field("TypDatLHPnact", &Self::FTypDatLHPnact).Public();
    p.Field("jmenoLite", &Self::FjmenoLite).Public();
    p.Computed("Ciselnik_TB", &Self::Ciselnik_TB).Public();
    p.Computed("CiselnikVCL", &Self::CiselnikVCL).Public();
    p.Computed("SeznamExportStandard", &Self::SeznamExportStandard).Public();

    p.Method("SetBylEditovan", &Self::SetBylEditovan, {"VBylEditovan"});
    p.Method("NastavNebylEditovanVytvorRekurz", &Self::NastavNebylEditovanVytvorRekurz);
    p.Method("OwnerLesniMnozina", &Self::OwnerLesniMnozina);
    p.Method("VsechnoSmaz", &Self::VsechnoSmaz);
    p.Method("nastavAktualniNaPrvni", &Self::nastavAktualniNaPrvni);
    p.Method("VypoctiVsechnyTabulkoveZasoby", &Self::VypoctiVsechnyTabulkoveZasoby);
    p.Method("KopieElementu", &Self::KopieElementu);
    p.Method("NactiProperty", &Self::NactiProperty, {"aElement", "cestin"});
    p.Method("ExportovatDoStandardu", &Self::ExportovatDoStandardu, {"NazevProperty"});
    p.Method("SumaPodleProperty", &Self::SumaPodleProperty, {"SumProperta"});
    p.Method("SumRetezecPodleProperty", &Self::SumRetezecPodleProperty, {"SumProperta", "VOddelovac"});
    p.Method("SeznamHodnotTypu", &Self::SeznamHodnotTypu, {"SProperty"});
    p.Method("VlastnostiMNCreate", &Self::VlastnostiMNCreate);
    p.Method("VlastnostiMNCreateKdyzNejsou", &Self::VlastnostiMNCreateKdyzNejsou);
    p.Method("GetBarva", &Self::GetBarva, {"VProperta"});
    p.Method("SetBarva", &Self::SetBarva, {"VProperta", "ABarva"});
    p.Method("GetChyba", &Self::GetChyba, {"VProperta"});
    p.Method("SetChyba", &Self::SetChyba, {"VProperta", "ACHyba"});
    p.Method("MaModrouBarvu", &Self::MaModrouBarvu);
    p.Method("smazModrouBarvu", &Self::smazModrouBarvu);
}

TTypDatLHP TObecnyLesniPrvek::GetTypDatLHP()
{
    // The fields of the direct owners are tried before any owner is made to search further up. The
    // first value other than NeniLHP wins, because the condition then fails for the rest. It stays
    // in FTypDatLHP, so a later change at the owner does not reach an element that has already
    // found its value.
    for (TObecnyLesniPrvek* owner : ForestElementsOf(Owners())) {
        if (FTypDatLHP == TTypDatLHP::NeniLHP)
            FTypDatLHP = owner->FTypDatLHP;
    }
    for (TObecnyLesniPrvek* owner : ForestElementsOf(Owners())) {
        if (FTypDatLHP == TTypDatLHP::NeniLHP)
            FTypDatLHP = owner->GetTypDatLHP();
    }
    return FTypDatLHP;
}

bool TObecnyLesniPrvek::BylEditovanNeboNoveVytvorenRekurz() const
{
    // The walk goes down through forest elements only; what lies below a child of another class is
    // not reached.
    return FBylEditovan || BylNoveVytvoren() ||
           std::ranges::any_of(ForestElementsOf(ElementsView()), &Self::BylEditovanNeboNoveVytvorenRekurz);
}

void TObecnyLesniPrvek::WritePublished(const PropertyInfo& property, const Value& value)
{
    // Once the element is marked, a comparison could add nothing, so both reads are saved. A
    // property that cannot be read cannot be compared, and writing it leaves the mark alone.
    const bool tracked = !FBylEditovan && property.IsReadable() && !IsGeneralProperty(property);
    if (!tracked) {
        Inherited::WritePublished(property, value);
        return;
    }
    const Value before = ReadPropertyValue(*this, property);
    // The setter may free the element.
    const Ref<Self> alive = this;
    Inherited::WritePublished(property, value);
    // The value is read back rather than compared with the one passed in, so what counts is what
    // the setter made of it. Writing 5 over 5, or a value that the setter turns back into the old
    // one, leaves no mark.
    if (alive && !(ReadPropertyValue(*this, property) == before))
        FBylEditovan = true;
}

void TObecnyLesniPrvek::NastavNebylEditovanVytvorRekurz()
{
    FBylEditovan = false;
    std::ranges::for_each(ForestElementsOf(ElementsView()), &Self::NastavNebylEditovanVytvorRekurz);
}

bool TObecnyLesniPrvek::MaSmazanyRekurz()
{
    // A newly created element answers false whatever its parts hold, and they are not visited.
    return !BylNoveVytvoren() &&
           (MaSmazany() || std::ranges::any_of(ElementsOf<Self>(), &Self::MaSmazanyRekurz));
}

bool TObecnyLesniPrvek::HasDeletedElements() const
{
    // An empty deleted set does not count.
    return std::ranges::any_of(
        ElementsView(), [](const TElement* child) { return !child->NoElements() && IsDeletedSet(child); });
}

QString TObecnyLesniPrvek::DeletedSetName(const ClassInfo& setClass)
{
    // The first letter of the class name is dropped: TLesniMnozina gives "SmazanyLesniMnozina".
    // IsDeletedSet knows such sets by the same prefix, so the two must change together.
    return kDeletedSetPrefix.toString() + setClass.Name().mid(1);
}

bool IsDeletedSet(const TElement* element)
{
    return Is<TLesniMnozina>(element) && element->GetName().startsWith(kDeletedSetPrefix);
}

TElement* TObecnyLesniPrvek::OwnerTypu(const ClassInfo& ownerClass) const
{
    // All direct owners are tested before any is asked about its own, so a direct owner of the
    // class wins over a more distant one.
    for (TEntity* owner : Owners()) {
        if (owner->InheritsFrom(ownerClass))
            return owner;
    }
    return FirstAnswer(Owners(), [&](Self& owner) { return owner.OwnerTypu(ownerClass); });
}

TLesniMnozina* TObecnyLesniPrvek::OwnerLesniMnozina() const
{
    return OwnerTypu<TLesniMnozina>();
}

void SetDefaultCodeTables(CodeTableHolder general, CodeTableHolder paradox, CodeTableHolder sqlite)
{
    // Answers that a KeptHolders object already keeps are not dropped here.
    generalHolder = general;
    paradoxHolder = paradox;
    sqliteHolder = sqlite;
}

// The objects form a stack: a new one starts without answers and hides the outer one, which comes
// back into use when the new one ends. They must end in the reverse order of their creation, as
// local variables do; otherwise current_ would be set back to the wrong one.
KeptHolders::KeptHolders() : outer_(current_)
{
    current_ = this;
}

KeptHolders::~KeptHolders()
{
    current_ = outer_;
}

TElement* KeptHolders::Find(const TObecnyLesniPrvek& asker, Kind kind)
{
    if (!current_)
        return nullptr;
    const auto kept = current_->answers_.constFind({&asker, int(kind)});
    if (kept == current_->answers_.cend())
        return nullptr;
    // A freed asker's place may have been taken by a new element.
    return kept->asker.Get() == &asker ? kept->found.Get() : nullptr;
}

void KeptHolders::Keep(const TObecnyLesniPrvek& asker, Kind kind, TElement* found)
{
    // A search that found nothing is not kept, so the next question searches again and can find a
    // holder added in the meantime.
    if (current_ && found)
        current_->answers_.insert({&asker, int(kind)}, {&asker, found});
}

TElement* TObecnyLesniPrvek::Ciselnik()
{
    // Owners asked during the search keep their answers too, so elements under the same owner can
    // stop there instead of climbing again.
    if (TElement* kept = KeptHolders::Find(*this, KeptHolders::Kind::CodeTables))
        return kept;
    TElement* found = FindHolder(*this, generalHolder, &Self::Ciselnik);
    KeptHolders::Keep(*this, KeptHolders::Kind::CodeTables, found);
    return found;
}

TElement* TObecnyLesniPrvek::Ciselnik_TB()
{
    // With DBlite as the current type nothing is searched: the user gets the message and the
    // caller null.
    if (AktualniTypDatLHP != TTypDatLHP::DBlite)
        return FindHolder(*this, paradoxHolder, &Self::Ciselnik_TB);
    ShowMessage('"' + GetName() + "\" Je-li dbLite nesmí se volat ObecnyLesniPrvek.cislenik_TB");
    return nullptr;
}

TElement* TObecnyLesniPrvek::CiselnikVCL()
{
    if (AktualniTypDatLHP != TTypDatLHP::DBlite)
        ShowMessage(GetName() + " Není-li dbLite nesmí se volat ObecnyLesniPrvek.cislenikVCL");
    // Owners are searched through this same method. With the type set to DBlite meanwhile, they
    // pass the check above, and the message appears once instead of at each level; the former type
    // returns when the call ends.
    const ScopedValue saidOnce(AktualniTypDatLHP, TTypDatLHP::DBlite);
    return FindHolder(*this, sqliteHolder, &Self::CiselnikVCL);
}

TOwnerEntity* TObecnyLesniPrvek::ciselZarnoOwnEnt()
{
    // The cast relies on answers of the kind CodeBooks being kept as TOwnerEntity, as they are
    // below.
    if (TElement* kept = KeptHolders::Find(*this, KeptHolders::Kind::CodeBooks))
        return static_cast<TOwnerEntity*>(kept);
    TOwnerEntity* own = LastPartNamed(*this, u"CiselZarno");
    TOwnerEntity* found = own ? own : FirstAnswer(Owners(), &Self::ciselZarnoOwnEnt);
    KeptHolders::Keep(*this, KeptHolders::Kind::CodeBooks, found);
    return found;
}

TOwnerEntity* TObecnyLesniPrvek::LHCOwnEnt()
{
    if (TOwnerEntity* own = LastPartNamed(*this, u"TLHC"))
        return own;
    TObecnyLesniPrvek* owner = LastForestOwner(*this);
    return owner ? owner->LHCOwnEnt() : nullptr;
}

int TObecnyLesniPrvek::LHC_KODOwnEnt()
{
    TOwnerEntity* header = LHCOwnEnt();
    // -1 means that no header was found here or along the last forest owners.
    return header ? header->GetPropertyLongIntByName("LHC_KOD") : -1;
}

TLesniStringListElement* TObecnyLesniPrvek::SeznamExportStandard()
{
    if (TElement* own =
            FindPart(TLesniStringListElement::StaticClass(), QStringLiteral("SeznamExportStandard")))
        return As<TLesniStringListElement>(own);
    TObecnyLesniPrvek* owner = LastForestOwner(*this);
    return owner ? owner->SeznamExportStandard() : nullptr;
}

bool TObecnyLesniPrvek::ExportovatDoStandardu(const QString& property)
{
    TLesniStringListElement* list = SeznamExportStandard();
    if (!list)
        return false;
    // The question is put by setting the list's current item, so the call leaves FAktualniPolozka
    // changed. The list may belong to an owner and be shared with other elements.
    list->FAktualniPolozka = property;
    return list->AktualniJeVSeznamuAMaAno();
}

TElement* TObecnyLesniPrvek::prvniPrvekTypu(const ClassInfo& elementClass)
{
    // A direct child of the class is preferred to a deeper one, even one below an earlier child.
    if (TElement* child = FindElementClass(elementClass))
        return child;
    return FirstAnswer(ElementsView(), [&](Self& child) { return child.prvniPrvekTypu(elementClass); });
}

int TObecnyLesniPrvek::SumaPodleProperty(const QString& property)
{
    // The finished sum is rounded, with halves going to the even neighbour: 2.5 gives 2 and 3.5
    // gives 4.
    return RoundToEven(Walk<TSumaPodleProperty>(*this, property)->FSuma);
}

QString TObecnyLesniPrvek::SumRetezecPodleProperty(const QString& property, const QString& separator)
{
    return Walk<TSumRetezecPodleProperty>(*this, property, separator)->FRetezec;
}

Owned<TIntegerListElement> TObecnyLesniPrvek::SeznamHodnotTypu(const QString& property)
{
    Owned<TIntegerListElement> values = New<TIntegerListElement>();
    static_cast<void>(Walk<TVytvorSeznamPodleProperty>(*this, property, values.Get()));
    // Added after the walk, so that the walk does not meet the new list. The list returned is thus
    // also a part of this element, and each call adds another.
    AddElement(values);
    return values;
}

void TObecnyLesniPrvek::SmazEntityTridy(const ClassInfo& elementClass)
{
    // Only direct children are looked at; SmazEntityTridyRekursivne walks the tree.
    FreeElementsIf([&](TElement* child) { return child->InheritsFrom(elementClass); });
}

void TObecnyLesniPrvek::SmazEntityTridyRekursivne(const ClassInfo& elementClass)
{
    static_cast<void>(Walk<TMazacTridy>(*this, &elementClass));
}

void TObecnyLesniPrvek::VsechnoSmaz()
{
    // The tree is emptied from the bottom up: forest children clear their own parts before they
    // are freed.
    ForEach<Self>([](Self& child) { child.VsechnoSmaz(); });
    FreeAll();
}

void TObecnyLesniPrvek::nastavAktualniNaPrvni()
{
    if (NoElements())
        return;
    // The early return for an empty element is what makes Get(0) valid here.
    if (auto* set = As<TLesniMnozina>(this))
        set->SetAktualniPrvek(Get(0));
    for (TElement* child : ElementsView()) {
        // Most are species rows and other leaves, which have nothing to make current.
        if (child->NoElements())
            continue;
        if (auto* forest = As<TObecnyLesniPrvek>(child))
            forest->nastavAktualniNaPrvni();
    }
}

void TObecnyLesniPrvek::VypoctiVsechnyTabulkoveZasoby()
{
    // Holds for this element's stock and for the whole walk below it; the former value is back on
    // return, even when an exception ends the walk.
    const ScopedValue overBark(ZasobyBezKury, false);
    TakeTableStock();
    ForEach<Self>([](Self& child) { child.VypoctiVsechnyTabulkoveZasoby(); });
}

Owned<TObecnyLesniPrvek> TObecnyLesniPrvek::KopieElementu()
{
    Owned<TObecnyLesniPrvek> copy = OwnedAs<Self>(CreateElementCopy(this));
    if (const TVlastnostiMN* marks = VlastnostiMN()) {
        // TakeColorsOf needs a set to write into, and the copy may have come without one.
        copy->VlastnostiMNCreateKdyzNejsou();
        copy->VlastnostiMN()->TakeColorsOf(*marks);
    }
    // The copy must not pass for the original's row, so it gives up both numbers and bears the
    // mark of a new element.
    copy->FRId = -1;
    copy->FVazba = -1;
    copy->FPuvodni_oznaceni = kNewElementMark;
    return copy;
}

void TObecnyLesniPrvek::NactiProperty(TStringListElement* items, Tcestin encoding)
{
    for (int i = 0; items && i < items->Count(); ++i) {
        const QString name = items->GetNameAtIndex(i);
        // An item "Vek" goes to the property "Vek_XML" if the class has one, and otherwise to
        // "Vek". A name that fits neither is passed over without a message.
        const PropertyInfo* twin = Class().FindProperty(QString(name + "_XML"));
        const PropertyInfo* property = twin ? twin : Class().FindProperty(name);
        if (!property)
            continue;
        const QString text = items->GetString(i);
        // The text is turned back into its bytes and read again as UTF-8: "Ĺ™" becomes the bytes
        // C5 99, which are "ř".
        const QString value = encoding == Tcestin::mojeUTF8 ? QString::fromUtf8(ToWindows1250(text)) : text;
        try {
            // A value without a conversion and a write that throws Error both end at the message
            // below. The loop then goes on, and the items already written stay written.
            if (const std::optional<Value> converted = NumberOrText(*property, value)) {
                WritePublished(*property, *converted);
                continue;
            }
        } catch (const Error&) {
            // Told as a value that cannot be read.
        }
        // A twin is told by the name that the file gives it.
        ShowMessage(QString(R"(Do vlastnosti "%1" prvku %2 nejde načíst hodnota "%3".)")
                        .arg(twin ? name : property->name, DescribeForMessage(*this), value));
    }
}

} // namespace kib
