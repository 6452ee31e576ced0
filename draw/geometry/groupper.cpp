/*
 * Files one input element into nested groups, finding or making a group for each criterion level
 * from the input's own property values. Each level's group is the parent for the next, so the
 * order of the levels is the order of nesting. The innermost group then gets the assigned
 * properties and, unless only groups are wanted, the input itself, after which rectangles are
 * updated upwards. Groups are looked up by name, which lets later runs on the same output share
 * them.
 */
#include "draw/geometry/groupper.h"

#include "draw/geometry/rect_entity.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"

namespace kib {
namespace {

/// Null unless the name is that of a registered class of entities.
TElementClass EntityClassNamed(const QString& name)
{
    const TElementClass found = GetZarnoClass(name);
    return found && found->InheritsFrom<TEntity>() ? found : nullptr;
}

TEntity& AddGroup(TEntity& parent, TElementClass groupClass, const QString& name)
{
    return static_cast<TEntity&>(
        *parent.AddNamed(groupClass ? *groupClass : TOwnerEntity::StaticClass(), name));
}

} // namespace

KIB_PUBLISH(TPropsAndClass, "T_grp")
{
    p.Field("OwnerClassName", &Self::FOwnerClassName);
    p.Field("SocketName", &Self::FSocketName);
    p.Field("SocketClassName", &Self::FSocketClassName);
}

KIB_PUBLISH(TGroupper, "T_grp")
{
    p.Property("Criterion", &Self::GetCriterion, &Self::SetCriterion);
    p.Property("OwnerClass", &Self::GetOwnerClassName, &Self::SetOwnerClassName);
    p.Command("NextAssigment", &Self::SetNextAssigment);
    p.Field("DoItEmpty", &Self::FDoItEmpty);
}

void TGroupper::SetCriterion(TEntity* criterion)
{
    if (criterion != FCriterion)
        ExchangeFieldElement(FCriterion, criterion);
}

QString TGroupper::GetOwnerClassName() const
{
    return FOwnerClass ? FOwnerClass->Name() : QString();
}

// A name that yields no entity class leaves null here, and the next DoIt puts TNameEntity in its
// place.
void TGroupper::SetOwnerClassName(const QString& name)
{
    FOwnerClass = EntityClassNamed(name);
}

void TGroupper::SetNextAssigment(const QString& pair)
{
    if (!FAssigments)
        FAssigments = New<TStringListElement>();
    FAssigments->AddNameIsValue(pair);
}

void TGroupper::DoIt()
{
    LetMessagesRun();
    if (!FInput || !FCriterion)
        return;
    if (!FOwnerClass)
        FOwnerClass = &TNameEntity::StaticClass();
    if (!FOutput)
        SetOutput(New<TOwnerEntity>().Release());
    auto* group = As<TEntity>(FOutput);
    if (!group)
        return;

    // A property list is an entity too, so it is tested for first and taken as the single level,
    // not searched for lists inside it.
    auto* onlyLevel = As<TPropertyList>(FCriterion);
    for (TPropertyList* level : onlyLevel ? std::vector{onlyLevel} : FCriterion->ElementsOf<TPropertyList>())
        group = &DoGroup(*group, *level);

    // This happens on each run, with FDoItEmpty too, so a later input filed in the same group
    // overwrites the values of an earlier one.
    CopyAssignedProperties(*group);
    if (!FDoItEmpty) {
        group->AddElement(FInput);
        UpgradeRects(group);
    }
}

TEntity& TGroupper::DoGroup(TEntity& parent, TPropertyList& level)
{
    // The level must take the input's values before the key is made from them, or the key would
    // not be this input's.
    level.TakeValuesOf(FInput);
    QString key = level.GetCatenation();
    if (key.isEmpty())
        key = "___";
    const auto* classes = As<TPropsAndClass>(&level);
    const TElementClass socketClass = classes ? EntityClassNamed(classes->FSocketClassName) : nullptr;

    auto* existing = As<TEntity>(parent.FindElementName(key));
    if (existing && socketClass)
        existing = As<TEntity>(existing->FindElementName(classes->FSocketName));
    if (existing)
        return *existing;

    // FOwnerClass serves only a level that names no class. A name that is given but not found
    // becomes a TOwnerEntity in AddGroup.
    const bool ownClass = classes && !classes->FOwnerClassName.isEmpty();
    TEntity& group =
        AddGroup(parent, ownClass ? EntityClassNamed(classes->FOwnerClassName) : FOwnerClass, key);
    // With a socket the inner entity is answered, so the next level, or the input, goes into it
    // and not beside it.
    return socketClass ? AddGroup(group, socketClass, classes->FSocketName) : group;
}

void TGroupper::CopyAssignedProperties(TEntity& group)
{
    for (int i = 0; FAssigments && i < FAssigments->Count(); ++i) {
        try {
            group.SetPropertyStringByName(FAssigments->GetNameAtIndex(i),
                                          FInput->GetPropertyStringByName(FAssigments->GetString(i)));
        } catch (const Error&) {
            // One pair that does not fit this group must not stop the others.
        }
    }
}

// Climbs from owner to owner and ends each branch at the first one that is not a TRectEntity, so
// nothing above that is reached through it.
void TGroupper::UpgradeRects(TElement* group)
{
    if (auto* entity = As<TRectEntity>(group)) {
        entity->UpdateRect(FInput);
        for (TEntity* owner : entity->Owners())
            UpgradeRects(owner);
    }
}

} // namespace kib
