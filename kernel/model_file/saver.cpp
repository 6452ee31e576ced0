/*
 * Writes a tree of elements to a model file, in the current form or the older one.
 * TZarnoSaver::DoIt marks the whole tree as pending, then the inherited walk leads to Process,
 * which numbers an element and passes its class, values and child numbers to the virtual methods
 * that TStreamSaver turns into bytes. Element IDs carry the state: a mark at first, then the
 * number, which written_ must confirm. An element that is referred to from outside the tree is
 * embedded on the spot. TSaver shares only the walk, and its elements write themselves.
 */
#include "kernel/model_file/saver.h"

#include "kernel/class_records.h"
#include "kernel/class_registry.h"
#include "kernel/model_file/format.h"
#include "kernel/reflection/properties.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"
#include "platform/core/scoped_value.h"

namespace kib {

using namespace model_file;

namespace {

/// Smaller trees are saved without a progress bar.
constexpr int kGaugeStep = 500;
constexpr qsizetype kFlushSize = 1 << 20;

// The loader's LoadValue reads nothing for these kinds, so a value written for one would put it
// out of step with the bytes that follow.
bool IsStorableKind(TTypeKind kind)
{
    return kind != tkInt64 && kind != tkVariant && kind != tkMethod && kind != tkUnknown;
}

/// Floats and characters are never empty: they are always written.
bool IsEmpty(const Value& value, TTypeKind kind)
{
    switch (kind) {
    case tkInteger:
    case tkEnumeration:
    case tkSet:
        return value.ToOrdinal() == 0;
    case tkUString:
        return value.ToText().isEmpty();
    case tkDynArray:
        return value.ToBytes().isEmpty();
    case tkClass:
        return !Is<TElement>(value.ToObject());
    default:
        return false;
    }
}

// Tells whether a new element has the property at 0 or empty. Only then may SaveProperties leave
// out an empty value: a number that starts at 5 and now holds 0 must be written, or loading would
// bring back the 5.
bool StartsEmpty(TElement* fresh, const PropertyInfo& property)
{
    try {
        return !fresh || IsEmpty(property.Get(*fresh), property.type.kind);
    } catch (const Error&) {
        return true;
    }
}

// LoadClass turns tkChar back into tkWChar, and LoadValue reads tkLString just as it does
// tkUString, so both kinds survive the round trip.
TTypeKind KindInFile(TTypeKind kind)
{
    if (kind == tkUString)
        return tkLString;
    return kind == tkWChar ? tkChar : kind;
}

/// The entity, if the element has children that the file is to list.
const TEntity* WithStoredElements(const TElement& element)
{
    const auto* entity = element.NoElements() ? nullptr : As<TEntity>(&element);
    return entity && entity->StoresElements() ? entity : nullptr;
}

// Gives an ID to serve as a mark. The two marks of a run must differ from each other and from
// every element number, since the ID tells the states apart.
int NewMark()
{
    ResetBaseID();
    return BaseID();
}

} // namespace

KIB_PUBLISH(TZarnoSaver, "T_saver")
{
    p.Field("FileName", &TZarnoSaver::FFileName);
    p.Field("Comment", &TZarnoSaver::FComment);
    p.Field("NoMorwin", &TZarnoSaver::FNoMorwin);
}

KIB_PUBLISH(TStreamSaver, "T_saver") {}
KIB_PUBLISH(TSave, "T_saver") {}
KIB_PUBLISH(TSaver, "T_saver") {}

TZarnoSaver::TZarnoSaver(QString fileName) : FFileName(std::move(fileName)) {}

QString TZarnoSaver::NumberToPropertyName(int number)
{
    return number == 0 ? "FileName" : "Comment";
}

void TZarnoSaver::DoIt()
{
    TElement* root = GetInput();
    if (!root)
        return;
    const BusyCursor busy;
    const ProgressOnlyScope progressOnly;
    // Getters that interpret a field give the field itself, as loading will need it.
    const RestoringScope restoring;
    std::optional<ProgressScope> progress;
    auto* tree = As<TEntity>(root);
    if (const int count = tree ? tree->GetWholeCount() : 1; count > kGaugeStep) {
        progress.emplace(*this,
                         "Ukládání modelu do souboru " + FFileName + " -celkem " + QString::number(count) +
                             " Elementů",
                         count);
    }

    classes_.clear();
    written_.clear();
    pendingMark_ = NewMark();
    enteredMark_ = NewMark();
    // The whole tree is marked before anything is written. Otherwise a reference to a branch not
    // yet reached would look like one that leads out of the tree, and the branch would be embedded
    // there.
    MarkAsPending(*root);
    if (FComment.isEmpty())
        FComment = "No comment";
    SaveInfo();
    Inherited::DoIt();
    if (!FNoMorwin) {
        const Owned<TYouShallNotPass> marker = New<TYouShallNotPass>();
        Process(marker);
    }
    // The marker is freed by now and the tree is the caller's, so no pointers to them are kept.
    written_ = {};
}

// The ID may be a mark or a number from an earlier save. With three elements written, 7 is out of
// range, and a 1 left from another file finds a different element's address.
bool TZarnoSaver::IsWritten(const TElement& element) const
{
    const int id = element.GetID();
    return id >= 0 && id < std::ssize(written_) && written_[id] == &element;
}

bool TZarnoSaver::NeedsEmbedding(const TElement& element) const
{
    return element.GetID() != pendingMark_ && element.GetID() != enteredMark_ && !IsWritten(element);
}

int TZarnoSaver::NumberOf(const TElement& element) const
{
    return IsWritten(element) ? element.GetID() : pendingMark_;
}

void TZarnoSaver::MarkAsPending(TElement& element)
{
    if (!NeedsEmbedding(element))
        return;
    element.SetID(pendingMark_);
    if (const auto* entity = WithStoredElements(element)) {
        for (TElement* child : entity->ElementsView())
            MarkAsPending(*child);
    }
}

void TZarnoSaver::Embed(TElement& element)
{
    const ScopedValue nested(nesting_, nesting_ + 1);
    // The count includes this embedding, so a limit of 3 would allow two, one inside the other.
    // The loader also counts the file's own list but refuses only above the limit, so it reaches 3
    // for that file and accepts it.
    if (nesting_ >= kDeepestEmbedding)
        throw Error("Model nelze uložit: příliš dlouhý řetěz odkazů");
    MarkAsPending(element);
    // It keeps its number, so that a second reference finds the same element and not a copy.
    Visit(&element);
}

// A shared element is written once, and an entity that a ring of owners leads back to is not entered again.

bool TZarnoSaver::QGoInside(TElement* element)
{
    if (!WithStoredElements(*element) || element->GetID() == enteredMark_ || IsWritten(*element))
        return false;
    if (FLevel > kDeepestTree)
        throw Error("Model nelze uložit: příliš hluboké vnoření");
    element->SetID(enteredMark_);
    return true;
}

bool TZarnoSaver::QProcessAfter(TElement* element)
{
    return !IsWritten(*element);
}

void TZarnoSaver::Process(TElement* element)
{
    const int number = static_cast<int>(written_.size());
    // The number is set before the properties are saved. A reference from the element to itself,
    // or back to it from something it embeds, then finds a number instead of embedding it again
    // without end.
    element->SetID(number);
    written_.push_back(element);
    UpdateGauge();

    // An embedding can add classes to the map while this reference is in use; an unordered_map
    // keeps references to its entries valid as it grows.
    const StoredClass& storedClass = CheckClass(element->Class());
    NewElement(storedClass.number, number);
    SaveProperties(*element, storedClass);
    SaveElements(ChildNumbers(*element));
}

void TZarnoSaver::UpdateGauge()
{
    const int count = static_cast<int>(written_.size());
    if (count % kGaugeStep != 0 || !InProgress())
        return;
    SetProgress(count);
    SetProgressText(QString("Uloženo %1 elementů").arg(count));
    LetMessagesRun();
}

// At the first element of a class this also writes the class record. Numbers run from 0 in the
// order of first use, and must, because the loader counts class records and ignores the number
// inside them.
const TZarnoSaver::StoredClass& TZarnoSaver::CheckClass(const ClassInfo& elementClass)
{
    const auto [entry, isNew] =
        classes_.try_emplace(&elementClass, StoredClass{static_cast<int>(classes_.size())});
    StoredClass& storedClass = entry->second;
    if (!isNew)
        return storedClass;

    if (!GetZarnoClass(elementClass.Name())) {
        PostProtocolLine(elementClass.Name() + " - Unknown class !");
        RegisterZarnoClass(elementClass);
    }
    const Owned<TElement> fresh = elementClass.CanCreate() ? elementClass.New() : nullptr;
    for (const PropertyInfo* property : elementClass.Properties()) {
        if (!property->stored)
            continue;
        const QString subject = elementClass.Name() + " property \"" + property->name + '"';
        if (!property->IsReadable() || !property->IsWritable())
            PostProtocolLine(subject + " is Read or Write Only!");
        else if (IsStorableKind(property->type.kind))
            storedClass.properties.push_back({property, StartsEmpty(fresh, *property)});
        if (RefersToNonElement(*property))
            PostProtocolLine(subject + " is not Element!");
    }
    SaveClass(elementClass, storedClass.number);
    return storedClass;
}

void TZarnoSaver::SaveProperties(TElement& element, const StoredClass& storedClass)
{
    for (const auto& [property, startsEmpty] : storedClass.properties) {
        try {
            if (!property->IsStored(element))
                continue;
            const TTypeKind kind = property->type.kind;
            // The value is fetched before anything is written for it, so a getter that throws
            // leaves no half entry when PropertyFailed lets the save go on.
            const Value value =
                kind == tkClass ? ReadPropertyValue(element, *property) : property->Get(element);
            if (startsEmpty && IsEmpty(value, kind) && !value.IsNone())
                continue;
            if (kind == tkClass)
                SaveElement(*property, As<TElement>(value.ToObject()));
            else
                SaveValue(*property, value);
        } catch (const std::exception&) {
            if (!PropertyFailed(element, *property))
                throw;
        }
    }
}

std::vector<int> TZarnoSaver::ChildNumbers(const TElement& element) const
{
    std::vector<int> numbers;
    const TEntity* entity = WithStoredElements(element);
    if (!entity)
        return numbers;
    for (const TElement* child : entity->ElementsView()) {
        numbers.push_back(NumberOf(*child));
        // A negative number means that the child's record has not begun, as a ring of owners can
        // cause. It is reported but still listed.
        if (numbers.back() < 0)
            PostProtocolLine(child->GetName() + ": " + QString::number(numbers.back()) + '\r');
    }
    return numbers;
}

void TStreamSaver::DoIt()
{
    SafeFile file(FFileName);
    const ScopedValue writing(file_, &file);
    // Bytes left over from a run that threw would otherwise come before the magic.
    writer_ = {};
    Inherited::DoIt();
    writer_.WriteListEnd();
    file.Write(writer_.TakeBytes());
    file.Commit();
}

void TStreamSaver::SaveInfo()
{
    writer_.WriteRaw(kMagic);
    // LoadInfo skips exactly three strings, and TLoadZRNInfo reads them as FModul, FVersion and
    // FComment, so their count and order are fixed.
    writer_.WriteString("KIB");
    writer_.WriteString("4.0 BETA");
    writer_.WriteString(FComment);
    writer_.WriteListBegin();
}

void TStreamSaver::SaveClass(const ClassInfo& elementClass, int classNumber)
{
    writer_.WriteInteger(kClassRecord);
    writer_.WriteString(elementClass.Name());
    writer_.WriteInteger(classNumber);
    writer_.WriteListBegin();
    // Properties whose values are never written are listed too, because an element record names a
    // property by its index.
    for (const PropertyInfo* property : elementClass.Properties()) {
        writer_.WriteString(property->name);
        writer_.WriteInteger(KindInFile(property->type.kind));
    }
    writer_.WriteListEnd();
}

void TStreamSaver::NewElement(int classNumber, int elementNumber)
{
    if (writer_.Size() > kFlushSize)
        file_->Write(writer_.TakeBytes());
    writer_.WriteInteger(classNumber);
    writer_.WriteInteger(elementNumber);
    writer_.WriteListBegin();
}

void TStreamSaver::SaveValue(const PropertyInfo& property, const Value& value)
{
    writer_.WriteInteger(property.index);
    switch (property.type.kind) {
    case tkInteger:
    case tkEnumeration:
    case tkSet:
        return writer_.WriteInteger(static_cast<int>(value.ToOrdinal()));
    case tkFloat:
        return writer_.WriteFloat(value.ToFloat());
    case tkDynArray:
        return writer_.WriteBytes(value.ToBytes());
    default:
        return writer_.WriteString(value.ToText());
    }
}

// After the index comes a number, kNoElement or an embedding. An embedding holds a list of records
// like the file's own, so LoadAll can read both.
void TStreamSaver::SaveElement(const PropertyInfo& property, TElement* referenced)
{
    writer_.WriteInteger(property.index);
    if (!referenced || !NeedsEmbedding(*referenced))
        return writer_.WriteInteger(referenced ? NumberOf(*referenced) : kNoElement);
    writer_.WriteInteger(kEmbedded);
    writer_.WriteListBegin();
    Embed(*referenced);
    writer_.WriteListEnd();
}

// Ends the property list that NewElement began. Children 3 and 4 then come out as 1, list begin,
// 3, 4, list end; no children as a single 0.
void TStreamSaver::SaveElements(std::span<const int> childNumbers)
{
    writer_.WriteListEnd();
    writer_.WriteInteger(childNumbers.empty() ? 0 : 1);
    if (childNumbers.empty())
        return;
    writer_.WriteListBegin();
    for (const int number : childNumbers)
        writer_.WriteInteger(number);
    writer_.WriteListEnd();
}

void SaveModel(TElement& root, const QString& fileName, const QString& comment)
{
    const Owned<TSave> saver = New<TSave>(fileName);
    saver->FComment = comment;
    saver->SetInput(&root);
    saver->DoIt();
}

void TSaver::DoIt()
{
    const BusyCursor busy;
    // Process takes an ID of 0 or more as already written, so numbers from an earlier save must go
    // first, or those elements would be skipped.
    if (GetInput())
        GetInput()->ResetID();
    FIndex = 0;
    writer_ = {};
    writer_.WriteRaw(kOlderMagic);
    writer_.WriteListBegin();
    Inherited::DoIt();
    writer_.WriteListEnd();
    WriteFileSafely(GetName(), writer_.TakeBytes());
}

void TSaver::Process(TElement* element)
{
    if (element->GetID() >= 0)
        return;
    element->SetID(FIndex++);
    element->Save(writer_);
}

} // namespace kib
