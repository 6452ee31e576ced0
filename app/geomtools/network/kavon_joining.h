#pragma once

#include "geo/space/collections.h"
#include "geo/space/poly_element.h"
#include "kernel/tool.h"

namespace kib {

class TKavonLineElement;
class TNodeBranch;

/// Makes one line of two drawing lines that meet end to end where no third one does, when everything that
/// the two belong to agrees: the same areas on both, and in every layer a partner of the same kind and
/// accuracy. The merged line keeps its elements in every layer; the absorbed one and its elements go.
/// A chain of pieces becomes one line in one run.
///
/// The input is a layer of TKavonLineElement.
class TJoinKavonLines : public TTool {
    KIB_CLASS(TJoinKavonLines, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int /*number*/) override { return "NextSwitch"; }
    /// "D..." sets SameDirection, "P..." IgnorePresnost.
    void SetNextSwitch(const QString& text);

    /// Made on first use: the input's elements and those of RefLines, for the nodes.
    TGeometryElementCollection* GetLines();

    /// Lines that take part in the nodes, and whose joints are refused unless JoinRefLines.
    Ref<TEntity> FRefLines;
    bool FJoinRefLines = false;
    /// Join lines of different accuracy codes.
    bool FIgnorePresnost = false;
    /// Join only lines that run on through the node in one direction.
    bool FSameDirection = false;

private:
    /// The two branches' lines, if they may become one. Answers the elements that go with the absorbed
    /// line, and swaps the branches when the second is to survive.
    std::optional<std::vector<TKavonLineElement*>> Joinable(TNodeBranch*& kept, TNodeBranch*& absorbed,
                                                            TEntity& layer, TEntity* layers) const;
    bool IsReferenceLine(TPolyLineElement* line) const;

    Ref<TGeometryElementCollection> FLines;
};

} // namespace kib
