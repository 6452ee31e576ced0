#pragma once

#include "kernel/technology.h"

namespace kib {

/// A tool that walks the tree below its input, depth first. A descendant says when an element is processed
/// (before or after its own elements), what processing is, and where to descend. An element that several
/// entities hold is visited once for each.
class TRecursor : public TTechnology {
    KIB_CLASS(TRecursor, TTechnology)

public:
    void DoIt() override;

    virtual void PrepareOutPut() {}
    virtual bool QProcessBefore(TElement* /*element*/) { return false; }
    virtual bool QGoInside(TElement* element);
    virtual bool QProcessAfter(TElement* /*element*/) { return false; }
    virtual void Process(TElement* /*element*/) {}
    /// Visits the elements of one entity.
    virtual void GoInside(TElement* element);

    bool FNotInside = false;
    /// 1 at the input, 2 at its elements, and so on.
    int FLevel = 0;

protected:
    /// One element: before, inside, after.
    void Visit(TElement* element);
};

/// A walk into which a script plugs three tools. Each is run with the visited element as its input.
class TRecursorWithTools : public TRecursor {
    KIB_CLASS(TRecursorWithTools, TRecursor)

public:
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    bool QProcessAfter(TElement* element) override;

    Ref<TTool> FBeforeTool;
    Ref<TTool> FAfterTool;
    /// The walk descends where this one leaves an output.
    Ref<TTool> FQGoInsideTool;
};

} // namespace kib
