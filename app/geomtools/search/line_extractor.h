#pragma once

#include "kernel/recursor.h"

#include <unordered_set>
#include <vector>

namespace kib {

class TPolyLineElement;

/// Adds every line below the input to the output entity, the borders of areas and of their holes included.
///
/// The extractor is an owner of every output that it is given or makes, and frees those that have no other
/// owner when it ends: give an output to an entity first, or take it away with TakeLines.
class TLineExtractor : public TRecursor {
    KIB_CLASS(TLineExtractor, TRecursor)
public:
    void DoIt() override;
    void SetOutput(TElement* output) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;

    TEntity* GetLines() const { return As<TEntity>(GetOutput()); }
    /// The output, which the extractor then no longer has or owns.
    Owned<TEntity> TakeLines();
    /// The lines that DoIt would add to the output, in its order, listed without an output to hold them.
    std::vector<TPolyLineElement*> ListLines();

    bool FCopyLines = false;
    bool FNoDuplicates = false;
    /// The deepest level that is looked at, the input being level 1; 0 for all. The input's own elements
    /// always are, and so are holes.
    int FMaxLevel = 0;

private:
    void List(TElement* element);

    Ref<TOwnerEntity> FFirstLines;
    bool FInHole = false;
    /// What ListLines lists, while it does: the lines, and those already listed, so that a line is found
    /// again at once.
    struct Listing {
        std::vector<TPolyLineElement*> lines;
        std::unordered_set<const TElement*> seen;
    };
    Listing* listed_ = nullptr;
};

/// The borders of the source's areas, or its lines, into the target: as copies, or else each line once.
/// The target must have an owner already.
void ExtractLines(TElement* source, TEntity& target, bool copies);
/// The lines that ExtractLines copies, in the order that it makes the copies.
std::vector<TPolyLineElement*> LinesToCopy(TElement* source);

} // namespace kib
