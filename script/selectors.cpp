/*
 * Walks a tree of elements and picks some of them by condition or by name. PrepareOutPut compiles
 * the conditions, which are null before it, and the walk's questions and Process then ask the
 * compiled trees about each element. The selectors put what they pick into the output collection,
 * while TCustomRecursor only decides where its tools run and adds nothing itself.
 */
#include "script/selectors.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/collation.h"

namespace kib {
namespace {

TEntity* OutputCollection(TTool& tool)
{
    // An output that is an entity is kept with its contents, so later calls give the same list;
    // any other output is replaced.
    if (!Is<TEntity>(tool.GetOutput())) {
        Owned<TOwnerEntity> collection = New<TOwnerEntity>();
        collection->SetName("Selected elements");
        tool.SetOutput(collection.Release());
    }
    return As<TEntity>(tool.GetOutput());
}

Owned<TCondition> CompileIfAny(const QString& text)
{
    return text.isEmpty() ? nullptr : CompileCondition(text);
}

} // namespace

KIB_PUBLISH(TCollectingRecursor, "T_Select")
{
    p.Computed("SelectedElements", &Self::GetSelectedElements).Public();
}

TEntity* TCollectingRecursor::GetSelectedElements()
{
    return OutputCollection(*this);
}

KIB_PUBLISH(TSelector, "T_Select")
{
    p.Field("Condition", &Self::FCondition);
}

void TSelector::PrepareOutPut()
{
    if (FCondition.trimmed().isEmpty())
        throw SyntaxExcept("Ocekavam indentifikator", 1);
    FCondTree = CompileCondition(FCondition);
    // Called for its side effect: the collection is there even if nothing matches.
    GetSelectedElements();
}

bool TSelector::Matches(TElement* element)
{
    // Without a compiled condition nothing matches, rather than everything.
    return FCondTree && FCondTree->IsTrueFor(element);
}

bool TSelector::SelectOwned(TElement* element)
{
    // The list becomes an owner of what it holds, so an element without one would have the list as
    // its only owner.
    if (!Matches(element) || element->NoOwners())
        return false;
    GetSelectedElements()->AddElement(element);
    return true;
}

KIB_PUBLISH(TAllSelector, "T_Select") {}

void TAllSelector::Process(TElement* element)
{
    // Here the class decides, not whether the element has an owner at the moment.
    if (Matches(element) && (Is<TOwnerElement>(element) || Is<TOwnerEntity>(element)))
        GetSelectedElements()->AddElement(element);
}

KIB_PUBLISH(TFirstSelector, "T_Select") {}

KIB_PUBLISH(TAbsFirstSelector, "T_Select") {}

void TAbsFirstSelector::PrepareOutPut()
{
    Inherited::PrepareOutPut();
    // A flag left set by an earlier run would keep this one from selecting anything.
    found_ = false;
}

KIB_PUBLISH(TLevelSelector, "T_Select")
{
    p.Field("Maxlevel", &Self::FMaxLevel);
    p.Field("OnlyLevel", &Self::FOnlyLevel);
}

KIB_PUBLISH(TSelectByName, "T_Select")
{
    p.Field("CaseSensitive", &Self::FCaseSensitive);
    p.Field("Partialy", &Self::FPartialy);
    p.Field("SelectedName", &Self::FSelectedName);
}

void TSelectByName::PrepareOutPut()
{
    // The output becomes an element of the selector itself. The test keeps a second run from
    // adding it again.
    if (TEntity* output = GetSelectedElements(); !Contains(output))
        AddElement(output);
}

void TSelectByName::Process(TElement* element)
{
    const QString name = element->GetName();
    const bool whole = FCaseSensitive ? name == FSelectedName : SameText(name, FSelectedName);
    // A partial search ignores FCaseSensitive: "BOLT" finds "Bolt M8", but "Bolt" does not.
    if (FPartialy ? name.toUpper().contains(FSelectedName) : whole)
        GetSelectedElements()->AddElement(element);
}

KIB_PUBLISH(TCustomRecursor, "T_Select")
{
    p.Field("BeforeCondition", &Self::FBeforeCondition);
    p.Field("AfterCondition", &Self::FAfterCondition);
    p.Field("GoInsideCondition", &Self::FGoInsideCondition);
    p.Computed("SelectedElements", &Self::GetSelectedElements).Public();
}

TEntity* TCustomRecursor::GetSelectedElements()
{
    return OutputCollection(*this);
}

void TCustomRecursor::PrepareOutPut()
{
    // An empty text leaves a null tree, which the two process questions read as no and QGoInside
    // as yes.
    FBeforeCondTree = CompileIfAny(FBeforeCondition);
    FAfterCondTree = CompileIfAny(FAfterCondition);
    FGoInsideCondTree = CompileIfAny(FGoInsideCondition);
}

bool TCustomRecursor::QProcessBefore(TElement* element)
{
    return FBeforeCondTree && FBeforeCondTree->IsTrueFor(element) && Inherited::QProcessBefore(element);
}

bool TCustomRecursor::QGoInside(TElement* element)
{
    return !FGoInsideCondTree || (FGoInsideCondTree->IsTrueFor(element) && Inherited::QGoInside(element));
}

bool TCustomRecursor::QProcessAfter(TElement* element)
{
    return FAfterCondTree && FAfterCondTree->IsTrueFor(element) && Inherited::QProcessAfter(element);
}

KIB_PUBLISH(TReset, "T_Select") {}

} // namespace kib
