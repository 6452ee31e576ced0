#pragma once

#include "draw/geometry/plane.h"
#include "kernel/element.h"

#include <optional>
#include <span>

namespace kib {

class TEntity;
class TMap_SK;
class TMaps_SK;
class TTransformation_Kolinearni2D;

/// Moves a cadastral drawing from the local coordinates of a sheet system (Gusterberg, St. Stephan) into the
/// model: each point by the projective transformation of the square that holds it, fitted to the square's four
/// corners, which the system knows in both. The transformation is made anew only where consecutive points lie
/// on different squares.
class SheetTransformation {
public:
    SheetTransformation(TMaps_SK& sheets, TTransformation_Kolinearni2D& trafo) : sheets_(sheets), trafo_(trafo) {}

    /// The point in the model; none where no square holds it or its square's transformation cannot be made.
    std::optional<TDoubleCoord> Move(TDoubleCoord local);
    /// Every vertex of the polylines of the layer's elements, each polyline's rectangle and label after its
    /// last. False at the first vertex that cannot be moved; what came before it stays moved.
    bool MoveLines(const TEntity& lines);
    /// The lines, then the points; false as soon as one cannot be moved.
    bool MoveAll(const TEntity& lines, std::span<TDoubleCoord* const> points);

private:
    bool Prepare(TMap_SK& square);

    TMaps_SK& sheets_;
    TTransformation_Kolinearni2D& trafo_;
    TMap_SK* square_ = nullptr;
    bool usable_ = false;
};

/// The sheets of the system that the drawing names: 2 Gusterberg, 3 St. Stephan; none for any other.
TMaps_SK* SheetsOfSystem(int coordinateSystem, TMaps_SK* gusterberg, TMaps_SK* stepan);

/// The transformation of a reader, made on first use with its table of identical points named "TrafoTable".
TTransformation_Kolinearni2D& ReaderTrafo(TEntity& reader, Ref<TTransformation_Kolinearni2D>& trafo);

} // namespace kib
