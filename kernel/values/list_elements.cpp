/*
 * Keeps lists of integers and of named texts as elements, and converts them from and to separated
 * text, files and script properties. Incoming text is cut into trimmed pieces that go one by one
 * through the adding methods; on the way out, Texts collects one string per item, to be joined or
 * written as lines. A string list also answers to its item names as if they were properties. A
 * property list turns this round: its names say what to fetch from another element, and its values
 * keep what was fetched.
 */
#include "kernel/values/list_elements.h"

#include "kernel/class_registry.h"
#include "kernel/global_settings.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/line_tokenizer.h"
#include "kernel/text/string_utils.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/text_file.h"

namespace kib {
namespace {

// Empty text gives no pieces, where a plain split would give one empty piece. Empty pieces inside
// stay: "a, ,b" gives "a", "" and "b", so positions are kept.
QStringList TrimmedPieces(const QString& text, QChar separator)
{
    QStringList pieces = text.isEmpty() ? QStringList() : text.split(separator);
    for (QString& piece : pieces)
        piece = BezVnejsichMezer(piece);
    return pieces;
}

// Throws when the cast gives null, so that callers can use the reference without a test.
template <class Item>
Item& ItemOf(const TEntity& list, int index)
{
    auto* item = As<Item>(list.Get(index));
    if (!item)
        throw Error(QString("%1 nemá položku číslo %2").arg(list.GetName(), QString::number(index)));
    return *item;
}

// Works on the text, so the digits and the decimal separator stay as written: "12,5" becomes
// "-12,5" and "-3" becomes "3". Empty text stays empty instead of turning into a lone minus.
QString Negated(const QString& number)
{
    if (number.isEmpty())
        return number;
    return number.startsWith(u'-') ? number.mid(1) : '-' + number;
}

} // namespace

KIB_PUBLISH(TIntegerListElement, "E_type")
{
    p.Field("Sorted", &TIntegerListElement::FSorted);
    p.Field("Duplicates", &TIntegerListElement::FDuplicates);
    p.Command("ValuesString", &TIntegerListElement::SetValuesString);
    p.Computed("NoValue", &TIntegerListElement::NoElements);
}

KIB_PUBLISH(TStringListElement, "E_type")
{
    using List = TStringListElement;
    p.Field("Simple", &List::FSimple);
    p.Field("Separator", &List::FSeparator);
    p.Command("NextValue", &List::AddString);
    p.Command("NextName", &List::AddName);
    p.Command("NextNameIsValue", &List::AddNameIsValue);
    p.Command("NextStringList",
              [](List& list, const QString& text) { list.AddStringList(SplitLines(text)); });
    p.Property("NamesString", &List::GetNamesString, &List::SetNamesString).NotStored();
    p.Property("ValuesString", &List::GetValuesString, &List::SetValuesString).NotStored();
    p.Property("NameIsValueString", &List::GetNameIsValueString, &List::SetNameIsValueString).NotStored();
    p.Command("LoadFromFile", &List::LoadFromFile);
    p.Command("SaveToFile", &List::SaveToFile);
}

KIB_PUBLISH(TPropertyList, "E_type")
{
    p.Field("Delimiter", &TPropertyList::FDelimiter);
    p.Command("Element", &TPropertyList::TakeValuesOf);
    p.Computed("Catenation", &TPropertyList::GetCatenation);
}

// FDuplicates counts only in a sorted list; an unsorted one appends whatever comes. The search
// stops at the first greater value, so an equal one goes behind its like: 2 added to 1, 2, 5 lands
// at index 2. It relies on the items being in order already, as setting FSorted does not sort
// them.
void TIntegerListElement::AddInteger(int value)
{
    int position = Count();
    if (FSorted) {
        if (!FDuplicates && ValueExists(value))
            return;
        position = 0;
        while (position < Count() && GetInteger(position) <= value)
            ++position;
    }
    const Owned<TIntegerElement> item = New<TIntegerElement>(value);
    InsertElement(position, item);
}

// Passes over items that are no TTypeElement, where GetInteger would throw.
bool TIntegerListElement::ValueExists(int value) const
{
    return std::ranges::any_of(ElementsView(), [value](const TElement* element) {
        const auto* item = As<TTypeElement>(element);
        return item && item->GetAsInteger() == value;
    });
}

int TIntegerListElement::GetInteger(int index) const
{
    return ItemOf<TTypeElement>(*this, index).GetAsInteger();
}

// Replaces in place without regard to FSorted or FDuplicates; on a sorted list the caller has to
// keep the order that AddInteger relies on.
void TIntegerListElement::PutInteger(int index, int value)
{
    ItemOf<TTypeElement>(*this, index).SetAsInteger(value);
}

// Adds to what the list holds. Pieces that are no integers are skipped: "3,x,1" adds 3 and 1.
void TIntegerListElement::SetValuesString(const QString& text)
{
    for (const QString& piece : TrimmedPieces(text, u',')) {
        if (const std::optional<int> value = TryStrToInt(piece))
            AddInteger(*value);
    }
}

Owned<TIntegerListElement> CreateIntegerListElementFromString(const QString& text)
{
    Owned<TIntegerListElement> list = New<TIntegerListElement>();
    TCtiRadekClass reader(text);
    // Stops at the first failed read, unlike SetValuesString, which skips bad pieces. The status
    // is tested before the value is used, so the result of the failed read is not added. If
    // nothing was read the caller gets null, not an empty list.
    for (int value = reader.DejLongInt(); !reader.DosloKChybe(); value = reader.DejLongInt())
        list->AddInteger(value);
    return list->NoElements() ? nullptr : std::move(list);
}

void TStringListElement::AddString(const QString& value)
{
    Add<TStringElement>(value);
}

TStringElement* TStringListElement::AddNameString(const QString& name, const QString& value)
{
    return Add<TStringElement>(name, value);
}

void TStringListElement::AddName(const QString& name)
{
    AddNameString(name, {});
}

void TStringListElement::AddNameIsValue(const QString& text)
{
    if (text.contains(u'='))
        Add<TStringElement>()->SetNameIsValue(text);
}

// A line without '=' becomes a name with an empty value, and empty lines are dropped: "A=1", "B"
// and "" give two items. AddNameIsValue alone would ignore "B".
void TStringListElement::AddStringList(const QStringList& lines)
{
    for (const QString& line : lines) {
        if (line.contains(u'='))
            AddNameIsValue(line);
        else if (!line.isEmpty())
            AddName(line);
    }
}

TStringElement& TStringListElement::GetSElems(int index) const
{
    return ItemOf<TStringElement>(*this, index);
}

TStringElement* TStringListElement::GetStringElementByName(const QString& name)
{
    // The cast relies on FindPart answering only elements of the class it is asked for.
    return static_cast<TStringElement*>(FindPart(TStringElement::StaticClass(), name));
}

// A missing item and an empty value look the same here; GetStringElementByName tells them apart.
QString TStringListElement::GetStringByName(const QString& name)
{
    const TStringElement* item = GetStringElementByName(name);
    return item ? item->FValue : QString();
}

int TStringListElement::GetIntegerByName(const QString& name)
{
    return StrToIntDef(GetStringByName(name), 0);
}

double TStringListElement::GetDoubleByName(const QString& name)
{
    return StrToFloatDef(GetStringByName(name), 0);
}

bool TStringListElement::GetBooleanByName(const QString& name)
{
    const TStringElement* item = GetStringElementByName(name);
    return item && item->GetAsBoolean();
}

void TStringListElement::SetStringByName(const QString& name, const QString& value)
{
    // The result is used untested: NamedPart is counted on to give an item for a name the list
    // does not hold yet.
    NamedPart<TStringElement>(name)->FValue = value;
}

void TStringListElement::SetIntegerByName(const QString& name, int value)
{
    SetStringByName(name, QString::number(value));
}

void TStringListElement::SetDoubleByName(const QString& name, double value)
{
    SetStringByName(name, FloatToStr(value));
}

// Writes the default into the field, so after the first use the published Separator is a comma
// too.
QChar TStringListElement::Separator()
{
    if (FSeparator.isNull())
        FSeparator = u',';
    return FSeparator;
}

// The member pointer chooses which text of each item is taken. Elements of other classes are
// passed over.
QStringList TStringListElement::Texts(QString (TStringElement::*text)() const) const
{
    QStringList texts;
    for (const TStringElement* item : ElementsOf<TStringElement>())
        texts.append((item->*text)());
    return texts;
}

QString TStringListElement::GetNamesString()
{
    return Texts(&TStringElement::GetName).join(Separator());
}

// Appends, so setting the names twice leaves both sets in the list.
void TStringListElement::SetNamesString(const QString& text)
{
    for (const QString& piece : TrimmedPieces(text, Separator()))
        AddName(piece);
}

QString TStringListElement::GetValuesString()
{
    return CreateStringList().join(Separator());
}

// Overwrites by position and appends only what is left over. With three items, "x,y" changes the
// first two and leaves the third alone.
void TStringListElement::SetValuesString(const QString& text)
{
    const QStringList pieces = TrimmedPieces(text, Separator());
    for (int i = 0; i < pieces.size(); ++i) {
        if (i < Count())
            PutString(i, pieces[i]);
        else
            AddString(pieces[i]);
    }
}

QString TStringListElement::GetNameIsValueString()
{
    return Texts(&TStringElement::GetNameIsValue).join(Separator());
}

// Pieces without '=' are dropped: "a=1,b,c=2" adds two items.
void TStringListElement::SetNameIsValueString(const QString& text)
{
    for (const QString& piece : TrimmedPieces(text, Separator()))
        AddNameIsValue(piece);
}

void TStringListElement::LoadFromFile(const QString& fileName)
{
    // A missing file is passed over without an error. Lines that are read join the items already
    // there.
    if (FileExists(fileName))
        AddStringList(ReadLines(fileName, nullptr, ScriptReadLimit()));
}

// A simple list writes names alone, without the values. LoadFromFile turns such lines back into
// names.
void TStringListElement::SaveToFile(const QString& fileName) const
{
    WriteLines(fileName, FSimple ? Texts(&TStringElement::GetName) : Texts(&TStringElement::GetNameIsValue));
}

// A value "W = 10" gives the name "W" and the value "10"; a value without '=' leaves its item
// untouched. Only the first '=' splits, so "a=b=c" leaves "b=c", which a second call would split
// again.
void TStringListElement::ParamToNames()
{
    for (TStringElement* item : ElementsOf<TStringElement>()) {
        if (const SplitText parts = StringAsParameter(item->FValue); parts.found) {
            item->SetName(parts.name);
            item->FValue = parts.value;
        }
    }
}

QStringList TStringListElement::CreateStringList() const
{
    return Texts(&TStringElement::GetAsString);
}

// The copy gets the name and its own copies of the items; FSeparator and FSimple start from their
// defaults.
Owned<TStringListElement> TStringListElement::MakeSelfCopy() const
{
    Owned<TStringListElement> copy = New<TStringListElement>();
    copy->SetName(FName);
    for (TElement* item : Elements())
        copy->Adopt(CreateElementCopy(item));
    return copy;
}

Value TStringListElement::GetPropertyByName(const QString& name)
{
    // The list's own property wins unless its text is empty; then an item of the same name is
    // used.
    Value own = Inherited::GetPropertyByName(name);
    if (!own.ToText().isEmpty())
        return own;
    const TStringElement* item = GetStringElementByName(name);
    return item ? Value(item->FValue) : own;
}

// A name that is no property of the list becomes an item, so the answer is true even for a
// misspelt one.
bool TStringListElement::SetPropertyByName(const QString& name, const Value& value)
{
    if (!Inherited::SetPropertyByName(name, value))
        SetStringByName(name, value.ToText());
    return true;
}

void TPropertyList::TakeValuesOf(TElement* element)
{
    if (!element)
        return;
    // The values are those of the moment and do not follow later changes. A leading minus in the
    // name asks for the negated value: with Width at "12", the item "-Width" gets "-12".
    for (TStringElement* item : ElementsOf<TStringElement>()) {
        const QString name = item->GetName();
        item->FValue = name.startsWith(u'-') ? Negated(element->GetPropertyStringByName(name.mid(1)))
                                             : element->GetPropertyStringByName(name);
    }
}

} // namespace kib
