#pragma once

#include "kernel/recursor.h"
#include "script/condition.h"

namespace kib {

/// A walk that gathers elements in its output. An output that is missing is made, and belongs to the caller.
class TCollectingRecursor : public TRecursor {
    KIB_CLASS(TCollectingRecursor, TRecursor)

public:
    /// The output. It is one more owner of what it lists.
    TEntity* GetSelectedElements();

    bool QProcessBefore(TElement*) override { return true; }
};

/// Picks elements from the input down by a condition. DoIt throws SyntaxExcept for a wrong or empty one.
class TSelector : public TCollectingRecursor {
    KIB_CLASS(TSelector, TCollectingRecursor)

public:
    void PrepareOutPut() override;

    QString FCondition;

protected:
    bool Matches(TElement* element);
    /// Selects the element if it matches and has an owner, and tells whether it did.
    bool SelectOwned(TElement* element);

private:
    Owned<TCondition> FCondTree;
};

/// Every element that matches and can be shared.
class TAllSelector : public TSelector {
    KIB_CLASS(TAllSelector, TSelector)

public:
    void Process(TElement* element) override;
};

/// The outermost element that matches on each branch.
class TFirstSelector : public TSelector {
    KIB_CLASS(TFirstSelector, TSelector)

public:
    void Process(TElement* element) override { found_ = SelectOwned(element); }
    bool QGoInside(TElement* element) override { return !found_ && Inherited::QGoInside(element); }

private:
    bool found_ = false;
};

/// The first element that matches, depth first.
class TAbsFirstSelector : public TSelector {
    KIB_CLASS(TAbsFirstSelector, TSelector)

public:
    void PrepareOutPut() override;
    void Process(TElement* element) override { found_ = found_ || SelectOwned(element); }
    bool QGoInside(TElement* element) override { return !found_ && Inherited::QGoInside(element); }

private:
    bool found_ = false;
};

/// The elements that match down to a level, or only on it. The input is level 1.
class TLevelSelector : public TSelector {
    KIB_CLASS(TLevelSelector, TSelector)

public:
    bool QProcessBefore(TElement*) override { return !FOnlyLevel || FLevel == FMaxLevel; }
    void Process(TElement* element) override { SelectOwned(element); }
    bool QGoInside(TElement* element) override { return FLevel < FMaxLevel && Inherited::QGoInside(element); }

    int FMaxLevel = 0;
    bool FOnlyLevel = false;
};

/// Picks elements by name. Unlike the other selectors it owns its output.
class TSelectByName : public TCollectingRecursor {
    KIB_CLASS(TSelectByName, TCollectingRecursor)

public:
    void PrepareOutPut() override;
    void Process(TElement* element) override;

    bool FCaseSensitive = false;
    /// The name in capitals need only contain SelectedName, which must then be in capitals too.
    bool FPartialy = false;
    QString FSelectedName;
};

/// Runs its tools on the elements that meet their conditions. Without a condition a tool never runs, and
/// the walk goes everywhere.
class TCustomRecursor : public TRecursorWithTools {
    KIB_CLASS(TCustomRecursor, TRecursorWithTools)

public:
    TEntity* GetSelectedElements();

    void PrepareOutPut() override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    bool QProcessAfter(TElement* element) override;

    QString FBeforeCondition;
    QString FAfterCondition;
    QString FGoInsideCondition;

private:
    Owned<TCondition> FBeforeCondTree;
    Owned<TCondition> FAfterCondTree;
    Owned<TCondition> FGoInsideCondTree;
};

/// Gives the elements of a tree a fresh mark in their ID.
class TReset : public TRecursor {
    KIB_CLASS(TReset, TRecursor)

public:
    bool QProcessBefore(TElement*) override { return true; }
    void Process(TElement* element) override { element->ResetID(); }
    bool QGoInside(TElement* element) override { return element->GetID() != -1; }
};

} // namespace kib
