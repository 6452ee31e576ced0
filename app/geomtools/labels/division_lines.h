#pragma once

#include "kernel/tool.h"

namespace kib {

/// Draws the borders of compartments or stands, which an imported plan gives only as lists of stand groups.
///
/// The input holds the units, and the output is a line layer whose content is replaced. A border is where a
/// group has no neighbour of the same unit with the same vertices; one between two units is drawn once. A
/// layer that holds these borders already, and nothing else, is left as it is.
class TCreateDivisionLines : public TTool {
    KIB_CLASS(TCreateDivisionLines, TTool)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"Output", "Barva", "Znacka"}; }

    /// The codes of the new lines: kind, colour and symbol.
    quint16 FDruh = 0;
    quint16 FBarva = 0;
    quint16 FZnacka = 0;
    /// What the last run changed in the layer: the lines it took away and those it drew. 0 leaves the map as
    /// it was.
    int FChanged = 0;
};

} // namespace kib
