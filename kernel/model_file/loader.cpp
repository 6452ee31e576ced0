#include "kernel/model_file/loader.h"

#include "kernel/class_records.h"
#include "kernel/class_registry.h"
#include "kernel/model_file/format.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

#include <QScopeGuard>

namespace kib {
namespace {

constexpr int kGaugeStep = 1 << 18;

enum class Fit { Same, Converted, Incompatible };

bool IsText(TTypeKind kind)
{
    return kind == tkString || kind == tkLString || kind == tkUString;
}

bool IsWhole(TTypeKind kind)
{
    return kind == tkInteger || kind == tkInt64;
}

bool IsCharacter(TTypeKind kind)
{
    return kind == tkChar || kind == tkWChar;
}

Fit FitOf(TTypeKind stored, TTypeKind real)
{
    for (const auto isOfFamily : {IsText, IsWhole, IsCharacter}) {
        if (isOfFamily(stored) && isOfFamily(real))
            return Fit::Same;
    }
    if (stored == real)
        return Fit::Same;
    if (stored == tkClass || real == tkClass)
        return Fit::Incompatible;
    const bool converts = IsText(real) || IsText(stored) || (stored == tkFloat && IsWhole(real));
    return converts ? Fit::Converted : Fit::Incompatible;
}

/// A value of the file's kind for a property that has another today.
Value Converted(const Value& value, TTypeKind real)
{
    if (value.GetType() == Value::Type::Float)
        return IsWhole(real) ? Value(RoundToEven(value.ToFloat())) : Value(FloatToStr(value.ToFloat()));
    const QString text = value.ToText();
    if (IsCharacter(real) && text.isEmpty())
        return "-";
    return text;
}

QString KindName(TTypeKind kind)
{
    return ToValue(kind).ToText();
}

std::vector<TEntity*> HoldersOf(const TElement* element)
{
    if (!element)
        return {};
    const auto holders = element->Holders();
    return {holders.begin(), holders.end()};
}

/// Those of `after` that `before` lacks, each as often as it was added.
std::vector<Ref<TEntity>> NewHolders(std::vector<TEntity*> before, const std::vector<TEntity*>& after)
{
    std::vector<Ref<TEntity>> added;
    for (TEntity* holder : after) {
        if (const auto known = std::ranges::find(before, holder); known != before.end())
            before.erase(known);
        else
            added.emplace_back(holder);
    }
    return added;
}

} // namespace

KIB_PUBLISH(TZarnoLoader, "T_loader")
{
    p.Field("FileName", &TZarnoLoader::FFileName);
    p.Computed("_Container", &TZarnoLoader::GetContainer);
    p.Command("ContainerEntity", &TZarnoLoader::FContainerEntity);
}

TZarnoLoader::TZarnoLoader(QString fileName) : FFileName(std::move(fileName)) {}

QString TZarnoLoader::NumberToPropertyName(int number)
{
    return number == 0 ? "FileName" : "ContainerEntity";
}

QString LoadLosses::Text() const
{
    QStringList parts;
    if (unknownClasses > 0)
        parts << QString("neznámé třídy: %1").arg(unknownClasses);
    if (lostProperties > 0)
        parts << QString("ztracené vlastnosti: %1").arg(lostProperties);
    if (lostElements > 0)
        parts << QString("ztracené prvky: %1").arg(lostElements);
    return parts.join(", ");
}

void TZarnoLoader::DoIt()
{
    SetOutput(nullptr);
    FLosses = {};
    const BusyCursor busy;
    // Half a tree must not meet the user or another message.
    const ProgressOnlyScope progressOnly;
    const ProgressScope progress(*this, "Načítání modelu ze souboru " + FFileName, GetGaugeMax());
    const RestoringScope restoring;
    const QScopeGuard discard([this] { Discard(); });

    LoadInfo();
    {
        // Also of a damaged source, so that what was read before the damage can be rescued.
        const QScopeGuard fillContainer([this] {
            for (size_t i = 0; FContainerEntity && i < loaded_.size(); ++i) {
                if (!Is<TYouShallNotPass>(loaded_[i].element))
                    FContainerEntity->AddElement(loaded_[i].element);
            }
        });
        LoadAll();
    }
    Finish();
}

void TZarnoLoader::UpdateGauge(int position)
{
    // The end is shown whatever the step, so that the bar reaches it with the load.
    if (position == lastPosition_ ||
        (position < GetGaugeMax() && position > lastPosition_ && position - lastPosition_ < kGaugeStep))
        return;
    lastPosition_ = position;
    SetProgress(position);
    SetProgressText(QString("%1 bytů z celkových %2").arg(position).arg(GetGaugeMax()));
    LetMessagesRun();
}

void TZarnoLoader::AddClass(const QString& name)
{
    TZarnoClass& record = *classes_.emplace_back(New<TZarnoClass>());
    const ClassInfo* elementClass = GetZarnoClass(name);
    if (elementClass && elementClass->CanCreate()) {
        record.SetElementClass(elementClass);
        return;
    }
    PostProtocolLine(name + " - Unknown class !");
    ++FLosses.unknownClasses;
    record.SetElementClass(&TOwnerEntity::StaticClass());
    record.SetName(name + " ?");
}

void TZarnoLoader::AddClassProperty(const QString& name, TTypeKind kind)
{
    TZarnoClass& record = *classes_.back();
    TZarnoClassProperty& stored = *record.AddNamed<TZarnoClassProperty>(name);
    stored.FLostTypeKind = kind;
    const PropertyInfo* real = record.GetElementClass()->FindProperty(name);
    if (!real) {
        stored.FLostProperty = true;
        ++FLosses.lostProperties;
        PostProtocolLine(record.GetName() + " lost property: " + name);
        return;
    }

    const auto report = [&](const QString& problem) {
        PostProtocolLine(record.GetName() + " property \"" + name + "\" " + problem);
    };
    const Fit fit = FitOf(kind, real->type.kind);
    stored.SetPropInfo(real);
    stored.FTrueIndex = fit == Fit::Incompatible ? -1 : real->index;
    stored.FTypeMishmash = fit == Fit::Converted;
    if (fit == Fit::Converted)
        report("type conv.: " + KindName(kind) + " to " + KindName(real->type.kind));
    if (fit == Fit::Incompatible)
        report("type error: " + QString::number(kind));
    if (real->stored && kind == tkClass && RefersToNonElement(*real))
        report("is not Element!");
    if (real->stored && !(real->IsReadable() && real->IsWritable()))
        report("is Read or Write Only!");
}

TZarnoLoader::Record TZarnoLoader::NewElement(int classNumber)
{
    if (classNumber < 0 || classNumber >= std::ssize(classes_))
        Fail("neznámé číslo třídy");
    const TZarnoClass* sourceClass = classes_[classNumber];
    loaded_.push_back({sourceClass->GetElementClass()->New()});
    return {sourceClass, static_cast<int>(loaded_.size()) - 1};
}

const TZarnoClassProperty& TZarnoLoader::PropertyOf(const Record& record, int propertyNumber) const
{
    const auto properties = record.sourceClass->ElementsView();
    if (propertyNumber < 0 || propertyNumber >= std::ssize(properties))
        Fail("neznámé číslo vlastnosti");
    return static_cast<const TZarnoClassProperty&>(*properties[propertyNumber]);
}

void TZarnoLoader::SetProperty(const Record& record, const TZarnoClassProperty& property, const Value& value)
{
    // An element whose record is still open is this one or one that embeds it. A property that made an
    // entity own it would close a ring of owners, which nothing could free.
    const Ref<TElement> open = std::exchange(openReference_, nullptr);
    const PropertyInfo* real = property.GetPropInfo();
    TElement* element = loaded_[record.number].element;
    // Write-only properties are commands, which no file may give.
    if (!element || property.FTrueIndex < 0 || !real->IsReadable() || value.IsNone())
        return;
    const std::vector<TEntity*> holdersBefore = HoldersOf(open);
    bool ring = false;
    try {
        real->Set(*element, property.FTypeMishmash ? Converted(value, real->type.kind) : value);
    } catch (const Error&) {
        // An entity refuses to hold an element that holds it; the open one is such an element.
        ring = open != nullptr;
        if (!ring) {
            PostProtocolLine("Loader Property Set Error: " + record.sourceClass->GetName() + ' ' +
                             property.GetName());
            return;
        }
    }
    // An element that embeds this one holds it only once its record ends, so no entity sees that ring.
    for (const Ref<TEntity>& holder : NewHolders(holdersBefore, HoldersOf(open))) {
        ring = true;
        if (holder && open)
            holder->RemoveElement(open);
    }
    if (!ring)
        return;
    ++FLosses.lostProperties;
    PostProtocolLine("Loader Error: " + record.sourceClass->GetName() + " ClassProperty " +
                     property.GetName() + " makes a ring of owners");
}

TElement* TZarnoLoader::ElementOf(const Record& record) const
{
    return loaded_[size_t(record.number)].element;
}

TElement* TZarnoLoader::Referenced(const Record& record, const TZarnoClassProperty& property, int number)
{
    if (number >= 0 && number < std::ssize(loaded_)) {
        if (!loaded_[number].complete)
            openReference_ = loaded_[number].element.Get();
        return loaded_[number].element;
    }
    if (number != model_file::kNoElement)
        PostProtocolLine("Loader Error: " + record.sourceClass->GetName() + " ClassProperty " +
                         property.GetName());
    return nullptr;
}

TElement* TZarnoLoader::Embedded(const Record& record)
{
    if (FLastElementIndex <= record.number)
        Fail("prázdný vložený seznam");
    embeddings_.emplace_back(record.number, FLastElementIndex);
    return loaded_[FLastElementIndex].element;
}

void TZarnoLoader::AddNextElement(const Record& record, int elementNumber)
{
    if (elementNumber >= std::ssize(loaded_))
        Fail("odkaz na neexistující element");
    // Only a ring of owners lists an element whose record has not ended. The writer has reported it.
    if (elementNumber < 0 || !loaded_[elementNumber].complete)
        return;

    LoadedElement& parent = loaded_[record.number];
    LoadedElement& child = loaded_[elementNumber];
    parent.height = std::max(parent.height, child.height + 1);
    if (parent.height > model_file::kDeepestTree)
        Fail("příliš hluboké vnoření");
    auto* entity = As<TEntity>(parent.element);
    if (!entity || (entity->CheckLoadDuplicity() && entity->Contains(child.element)))
        return;
    entity->AddElement(child.element);
    child.listed = child.listed || !entity->OwnsElements();
}

void TZarnoLoader::EndElement(const Record& record)
{
    loaded_[record.number].complete = true;
    lastButOneIndex_ = std::exchange(FLastElementIndex, record.number);
    if (TElement* element = loaded_[record.number].element)
        element->Loaded();
}

void TZarnoLoader::Finish()
{
    // By the order in which the records ended: what the root embeds has a higher number than the root.
    int root = FLastElementIndex;
    if (root >= 0 && Is<TYouShallNotPass>(loaded_[root].element)) {
        loaded_[root].element = nullptr;
        root = lastButOneIndex_;
    }
    if (root < 0 || !loaded_[root].element)
        Fail("neobsahuje žádný element");

    // What a reference has embedded belongs to no entity, so it lives as long as the element that refers to
    // it.
    for (const auto& [referrer, embedded] : embeddings_) {
        if (loaded_[referrer].element && loaded_[embedded].element)
            loaded_[referrer].element->KeepAlive(std::move(loaded_[embedded].element));
    }
    SetOutput(loaded_[root].element.Release());
    // A list that only borrows is all that holds some elements. It frees them when it ends.
    for (LoadedElement& entry : loaded_) {
        if (entry.listed)
            entry.element.Release();
        else if (entry.element && entry.element->Holders().empty())
            ++FLosses.lostElements;
    }
}

void TZarnoLoader::Discard()
{
    if (FContainer) {
        FContainer->Clear();
        FContainer->Free();
    }
    // Holders first, so that each tree is freed from its root.
    while (!loaded_.empty())
        loaded_.pop_back();
    classes_.clear();
    embeddings_.clear();
    FLastElementIndex = lastButOneIndex_ = -1;
    lastPosition_ = 0;
}

TQuickEntity* TZarnoLoader::GetContainer()
{
    if (loaded_.empty())
        return nullptr;
    if (!FContainer)
        FContainer = Add<TQuickEntity>();
    FContainer->Clear();
    for (const LoadedElement& entry : loaded_)
        FContainer->AddElement(entry.element);
    return FContainer;
}

} // namespace kib
