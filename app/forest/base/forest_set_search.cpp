/*
 * Searches and sorts the elements of a collection by the text or number that one of their
 * properties gives. Each search or sort picks a key, which reads the property in one form, and
 * hands it to a shared helper or a standard algorithm. The sought text must be brought to the form
 * of its key: UpperTrimmed for CodeKey, Folded for FoldedKey, untouched for PlainKey. The binary
 * searches in NearestIndex and EqualRun do not check the order; they rely on the collection being
 * ascending by that very key, while the other searches walk the elements in any order.
 */
#include "app/forest/base/forest_set.h"

#include "app/forest/base/text_helpers.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"

#include <algorithm>

namespace kib {
namespace {

// The keys by which elements are compared. Each reads one property, in its own form.

QString Folded(const QString& text)
{
    return TrimControls(BezDiakritiky(text));
}

// The lambda holds `property` by reference, as the other keys do, so a key must not outlive the
// string it was made from.
auto PlainKey(const QString& property)
{
    return [&property](TElement* element) { return element->GetPropertyStringByName(property); };
}

auto FoldedKey(const QString& property)
{
    return [&property](TElement* element) { return Folded(element->GetPropertyStringByName(property)); };
}

auto CodeKey(const QString& property)
{
    return
        [&property](TElement* element) { return UpperTrimmed(element->GetPropertyStringByName(property)); };
}

auto IntegerKey(const QString& property)
{
    return [&property](TElement* element) { return element->GetPropertyLongIntByName(property); };
}

/// The current element if it matches, else the last one that does.
template <class Predicate>
TElement* CurrentOrLastMatch(TLesniMnozina& set, const QString& property, const QString& value,
                             Predicate matches)
{
    const QString code = UpperTrimmed(value);
    const auto key = CodeKey(property);
    TElement* found = nullptr;
    try {
        // The current element need not belong to the collection, yet it wins over matches inside
        // it. It is compared here directly, so `matches` is called only for the elements of the
        // loop.
        if (TElement* current = set.GetAktualniPrvek(); current && key(current) == code)
            return current;
        // The loop runs on after a match, so a later one replaces an earlier one.
        for (TElement* element : set.Elements()) {
            if (matches(key(element), code))
                found = element;
        }
    } catch (const Error&) {
        ShowMessage(QString(R"(chyba PrvekPodleHodnotyProperty "%1"%2")").arg(property, value));
    }
    // After an Error this is the last match found before the element that failed, or null.
    return found;
}

template <class Key>
void Sort(TLesniMnozina& set, const QString& property, bool ascending, Key key)
{
    // An empty collection has no first element to ask for the property and no last one to make
    // current.
    if (set.NoElements())
        return;
    if (!set.Get(0)->HasPropertyByName(property)) {
        ShowMessage(QString(R"(V prvcích množiny %1 není properta "%2")").arg(set.GetName(), property));
        return;
    }

    using Entry = std::pair<std::invoke_result_t<Key, TElement*>, TElement*>;
    // The keys are read once per element and before anything is moved, so an exception from
    // reading one leaves the order as it was.
    std::vector<Entry> entries;
    for (TElement* element : set.Elements())
        entries.emplace_back(key(element), element);
    // Sorting is descending first and turned round for ascending, which is what reverses equal
    // elements. If a, b, c have the keys 2, 1, 2, descending gives a, c, b and ascending b, c, a.
    std::ranges::stable_sort(entries, std::greater<>(), &Entry::first);
    if (ascending)
        std::ranges::reverse(entries);

    TSuperList order;
    std::ranges::transform(entries, std::back_inserter(order), &Entry::second);
    set.ReorderElements(order);
    set.SetAktualniPrvek(order.last());
}

// Takes the element before the first one that is greater. With the keys 10, 20, 20, 30, the value
// 20 gives 3 - 1 = 2, the last of the equals; 35 gives 4 - 1 = 3; 5 gives 0 - 1, raised to 0.
template <class T, class Key>
int NearestIndex(const TLesniMnozina& set, const T& value, Key key)
{
    const TSuperList elements = set.Elements();
    const auto behind = std::ranges::upper_bound(elements, value, std::less<>(), key);
    return elements.isEmpty() ? -1 : std::max(int(behind - elements.begin()) - 1, 0);
}

// With the keys 10, 20, 20, 30, the value 20 gives {1, 2} and 25 gives {3, 0}, as it would be
// inserted before 30. An empty collection gives {0, 0}.
template <class T, class Key>
ElementRun EqualRun(const TLesniMnozina& set, const T& value, Key key)
{
    const TSuperList elements = set.Elements();
    const auto run = std::ranges::equal_range(elements, value, std::less<>(), key);
    return {int(run.begin() - elements.begin()), int(run.size())};
}

bool ContainsText(TElement& element, const QString& property, const QString& text)
{
    // An empty text is contained in any string, so without the first test it would match every
    // element.
    return !text.isEmpty() && element.GetPropertyStringByName(property).contains(text, Qt::CaseInsensitive);
}

} // namespace

TElement* TLesniMnozina::PrvekPodleHodnotyProperty(const QString& property, const QString& value)
{
    return CurrentOrLastMatch(*this, property, value, std::equal_to<>());
}

TElement* TLesniMnozina::PrvekPodleHodnotyPropertyKontrolneVypisuj(const QString& property,
                                                                   const QString& value)
{
    return CurrentOrLastMatch(*this, property, value, [](const QString& own, const QString& sought) {
        ShowMessage(own + (own == sought ? "=" : "<>") + sought);
        return own == sought;
    });
}

TElement* TLesniMnozina::PrvekPodleHodnotyPropertyOdZadu(const QString& property, const QString& value)
{
    // Goes from the front and stops at the first match, whichever element is current. Unlike
    // CurrentOrLastMatch, it lets an Error pass to the caller.
    const TSuperList elements = Elements();
    const auto found = std::ranges::find(elements, UpperTrimmed(value), CodeKey(property));
    return found != elements.end() ? *found : nullptr;
}

int TLesniMnozina::PocetPrvkuPodleHodnotyProperty(const QString& property, const QString& value)
{
    return int(std::ranges::count(Elements(), UpperTrimmed(value), CodeKey(property)));
}

bool TLesniMnozina::HodnotaPropertyExistuje(const QString& property, const QString& value)
{
    // The first test matters when the collection is empty but a current element stands outside it:
    // that one could otherwise count as a match.
    return !NoElements() && PrvekPodleHodnotyProperty(property, value);
}

void TLesniMnozina::VsechnyPrvkyPodlePropertyString(const QString& property, const QString& value,
                                                    TLesniMnozina* result)
{
    const QString code = UpperTrimmed(value);
    for (TElement* element : Elements()) {
        if (result && CodeKey(property)(element) == code)
            result->AddElement(element);
    }
}

QString TLesniMnozina::jakoPodleCiselniku(const QString& property, const QString& value,
                                          const QString& wantedProperty)
{
    if (NoElements())
        return "*0";
    const TSuperList elements = Elements();
    // Searching from the back makes the last match win; the current element gets no preference.
    const auto last =
        std::ranges::find(elements.rbegin(), elements.rend(), UpperTrimmed(value), CodeKey(property));
    return last != elements.rend() ? (*last)->GetPropertyStringByName(wantedProperty) : "*";
}

TElement* TLesniMnozina::NajdiSubstrVProperte(const QString& property, const QString& text, TElement* after)
{
    return NajdiSubstrVPropertach(property, text, property, text, after);
}

TElement* TLesniMnozina::NajdiSubstrVPropertach(const QString& property1, const QString& text1,
                                                const QString& property2, const QString& text2,
                                                TElement* after)
{
    // Starts right behind `after`, so handing each hit back in walks through all of them. An index
    // of -1 makes the search start at the first element.
    for (int i = IndexOf(after) + 1; i < Count(); ++i) {
        if (ContainsText(*Get(i), property1, text1) && ContainsText(*Get(i), property2, text2))
            return Get(i);
    }
    return nullptr;
}

void TLesniMnozina::setridPodlePropertyString(const QString& property, bool ascending)
{
    Sort(*this, property, ascending, FoldedKey(property));
}

void TLesniMnozina::setridPodlePropertyLongInt(const QString& property, bool ascending)
{
    Sort(*this, property, ascending, IntegerKey(property));
}

int TLesniMnozina::GetNejblizsiPoradiIPodleSetridenePropertyString(const QString& property,
                                                                   const QString& value)
{
    return NearestIndex(*this, Folded(value), FoldedKey(property));
}

TElement* TLesniMnozina::GetNejblizsiPrvekPodleSetridenePropertyString(const QString& property,
                                                                       const QString& value)
{
    return Get(GetNejblizsiPoradiIPodleSetridenePropertyString(property, value));
}

void TLesniMnozina::VsechnyPrvkyPodleSetridenePropertyString(const QString& property, const QString& value,
                                                             TLesniMnozina* result)
{
    // Texts that differ only in diacritics share a folded key, so the run can hold too much: "líp"
    // and "lip" both fall into it, and the comparison below keeps just the one sought.
    const ElementRun run = EqualRun(*this, Folded(value), FoldedKey(property));
    const QString trimmed = TrimControls(value);
    for (TElement* element : Elements().mid(run.first, run.count)) {
        if (result && TrimControls(element->GetPropertyStringByName(property)) == trimmed)
            result->AddElement(element);
    }
}

int TLesniMnozina::GetIndexNejblizsihoPrvkuPodleSetridenePropertyString(const QString& property,
                                                                        const QString& value)
{
    // Among equal values this prefers the current element: in "A", "B", "B" with the first "B"
    // current, "B" gives 1, where NearestIndex would give 2.
    if (AktualniPrvekJeVMnozine() && FAktualniPrvek->GetPropertyStringByName(property) == value)
        return IndexOfCurrent();
    return NearestIndex(*this, value, PlainKey(property));
}

ElementRun TLesniMnozina::PrvniIndexAPocetStejnychPrvkuPodleSetridenePropertyString(const QString& property,
                                                                                    const QString& value)
{
    // The order must be that of the unfolded texts, which can differ from the folded one: "č"
    // stands behind "z" here, but folds to "c".
    return EqualRun(*this, value, PlainKey(property));
}

void TLesniMnozina::nastavNeboVytvorAktualDleProperty(const QString& property, const QString& value)
{
    const auto hasValue = [&](TElement* element) { return element && PlainKey(property)(element) == value; };
    if (hasValue(FAktualniPrvek))
        return;
    // One look is enough, since the nearest element has the value if any element does. Otherwise
    // the new one goes to the end without the value: seeking "B" in "A", "C" puts it behind "C",
    // so the order must be restored before the next binary search.
    TElement* nearest = Get(NearestIndex(*this, value, PlainKey(property)));
    if (hasValue(nearest))
        SetAktualniPrvek(nearest);
    else
        AddNewElement({});
}

int TLesniMnozina::GetIndexNejblizsihoPrvkuPodleSetridenePropertyLongInt(const QString& property, int value)
{
    return NearestIndex(*this, value, IntegerKey(property));
}

TElement* TLesniMnozina::GetNejblizsiPrvekPodleSetridenePropertyLongInt(const QString& property, int value)
{
    return Get(GetIndexNejblizsihoPrvkuPodleSetridenePropertyLongInt(property, value));
}

ElementRun TLesniMnozina::PrvniIndexAPocetStejnychPrvkuPodleSetridenePropertyLongInt(const QString& property,
                                                                                     int value)
{
    return EqualRun(*this, value, IntegerKey(property));
}

int TLesniMnozina::GetNejblizsiPredchazejiciIndexHledaneHodnoty(const QString& property, const QString& value,
                                                                int index)
{
    // Gives a negative index back unchanged, and 0 for any other index in an empty collection.
    if (index < 0 || NoElements())
        return std::min(index, 0);
    // `index` must be a position in the collection, and it is tried first. In "A", "B", "A", "C",
    // seeking "A" from 3 gives 2, and "C" from 1 gives 3.
    for (int i = index; i >= 0; --i) {
        if (Get(i)->GetPropertyStringByName(property) == value)
            return i;
    }
    for (int i = index + 1; i < Count(); ++i) {
        if (Get(i)->GetPropertyStringByName(property) == value)
            return i;
    }
    // 0 can also be a real match at the first position, so the caller has to look at the element
    // to tell.
    return 0;
}

bool TLesniMnozina::ExistujePredchazejiciIndexHledaneHodnoty(const QString& property, const QString& value,
                                                             int index)
{
    // The element at `index` itself is left out, unlike in the method above. A negative index is
    // raised to 0 and so finds nothing.
    const TSuperList before = Elements().mid(0, std::max(index, 0));
    return std::ranges::find(before, value, PlainKey(property)) != before.end();
}

} // namespace kib
