#pragma once

#include "geo/network/node_tree.h"
#include "kernel/technology.h"

namespace kib {

/// Joins the lines of the input, a rectangle entity, in place (see TJoinLines). The output is the input
/// again. A failure is shown, and leaves the output as it was.
class TClearLines : public TTool {
    KIB_CLASS(TClearLines, TTool)
public:
    void DoIt() override;

    double GetSnapDistance() const { return FSnapDistance; }
    /// 0 or less stands for 0.01.
    void SetSnapDistance(double distance);
    /// Copies of the lines of the lists, joined as DoIt would join copies that stood in lists of their own,
    /// into the target, without copying every line first (see AddJoinedCopies). Fixed lines are not used. A
    /// failure is shown, and leaves plain copies of all the lines in the target.
    void AddJoinedCopies(std::span<const std::vector<TPolyLineElement*>> lists, TEntity& target);

    bool FSelfTest = true;
    bool FOnlyEnds = false;
    Ref<TEntity> FFixedLines;

private:
    Owned<TRectEntity> ExtractLines(TElement* source, const QString& stepName);
    void Join(TRectEntity& lines, TRectEntity* fixedLines);

    double FSnapDistance = 0;
};

/// Builds the areas that the lines of the input, a rectangle entity, enclose. The lines must meet only at
/// their ends. The output is a new TAreaString, which the caller frees: smallest area first, each bounded by
/// the input's own polylines, with its holes and a label point.
class TAreasFromClearLines : public TTool {
    KIB_CLASS(TAreasFromClearLines, TTool)
public:
    void DoIt() override;
    /// The nodes of the last run. They are among the owners of the lines for as long as the tool keeps them.
    TQTreeTopLin* GetQTree() const { return FQTree; }
    /// For a caller that needs the areas alone: the run then makes no nodes, and keeps no tree.
    void SetKeepsNodes(bool keeps) { keepsNodes_ = keeps; }

private:
    Owned<TQTreeTopLin> FQTree;
    bool keepsNodes_ = true;
};

/// TClearLines and then TAreasFromClearLines: areas from any lines.
class TCreateAreasFromLinesTool : public TSeqTechnology {
    KIB_CLASS(TCreateAreasFromLinesTool, TSeqTechnology)
public:
    void Create() override;
};

/// The areas that the lines enclose, a new TAreaString: those of TAreasFromClearLines, or with `clean`
/// those of TCreateAreasFromLinesTool, which joins the lines first. Null if the lines could not be joined.
Owned<TEntity> BuildAreasOfLines(TRectEntity& lines, bool clean = false);

} // namespace kib
