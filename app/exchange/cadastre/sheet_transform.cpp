/*
 * Moves points by a projective transformation fitted to one sheet square and kept while the points
 * that follow stay in that square. Move finds the square and has Prepare make the fit when the
 * square changes; MoveLines and MoveAll send their points through Move and end at the first that
 * fails. Prepare fits in fractions of the square's side, so Move must scale a point in the same
 * way before transforming it.
 */
#include "app/exchange/cadastre/sheet_transform.h"

#include "app/mapview/sheets/cadastral_sheets.h"
#include "draw/geometry/transformation.h"
#include "geo/space/geometry_element.h"
#include "geo/space/poly_element.h"

namespace kib {

// The square is remembered before the fit is tried, together with its outcome in usable_. Further
// points of a square that cannot be fitted are so refused by Move without fitting again.
bool SheetTransformation::Prepare(TMap_SK& square)
{
    square_ = &square;
    TTransformationTable* table = trafo_.GetTransformationTable();
    table->FreeAll();
    // Corners must come in the order of local: north-west, north-east, south-east, south-west.
    // Another order would pair wrong points.
    const auto corners = square.Corners();
    // The square's corners in its own measure (0 to 1 from its south-west corner), where the fit is well
    // conditioned: the local coordinates of a sheet system run into the hundred thousands.
    const TDoubleCoord local[] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        auto* point = table->Add<TIDBod>();
        point->FCislo = i + 1;
        point->FzX = local[i].X;
        point->FzY = local[i].Y;
        point->FcX = corners[i].X;
        point->FcY = corners[i].Y;
    }
    trafo_.Initialize();
    usable_ = trafo_.FError < 1 && trafo_.GetKlicVypocten();
    return usable_;
}

std::optional<TDoubleCoord> SheetTransformation::Move(TDoubleCoord local)
{
    // The system finds squares by their places in its lists, so one that is missing may answer a neighbour.
    TMap_SK* square = sheets_.GetMapByXY_SK(local.X, local.Y);
    if (!square || !square->XY_SK_IsInside(local.X, local.Y))
        return std::nullopt;
    if (square != square_ && !Prepare(*square))
        return std::nullopt;
    if (!usable_)
        return std::nullopt;
    // One side serves both axes, as the sheet is a square: with a side of 1000, a point 250 east
    // and 500 north of the south-west corner becomes (0.25, 0.5).
    const double side = square->GetMaxY_SK() - square->GetMinY_SK();
    TDoubleCoord moved;
    trafo_.TransformXY((local.X - square->GetMinX_SK()) / side, (local.Y - square->GetMinY_SK()) / side, moved.X,
                       moved.Y);
    return moved;
}

bool SheetTransformation::MoveLines(const TEntity& lines)
{
    for (auto* element : lines.ElementsOf<TGeometryElement>()) {
        auto* line = As<TPolyLineElement>(element->GetGeometry());
        if (!line)
            continue;
        for (int i = 0; i < line->VertexCount(); ++i) {
            TCoordinate* vertex = line->GetVertex(i);
            const std::optional<TDoubleCoord> moved = Move({vertex->GetX(), vertex->GetY()});
            if (!moved)
                return false;
            vertex->SetX(moved->X);
            vertex->SetY(moved->Y);
        }
        line->ResetAndUpdate();
        line->CalculateLabelProps();
    }
    return true;
}

bool SheetTransformation::MoveAll(const TEntity& lines, std::span<TDoubleCoord* const> points)
{
    if (!MoveLines(lines))
        return false;
    for (TDoubleCoord* point : points) {
        const std::optional<TDoubleCoord> moved = Move(*point);
        if (!moved)
            return false;
        *point = *moved;
    }
    return true;
}

TMaps_SK* SheetsOfSystem(int coordinateSystem, TMaps_SK* gusterberg, TMaps_SK* stepan)
{
    return coordinateSystem == 2 ? gusterberg : coordinateSystem == 3 ? stepan : nullptr;
}

TTransformation_Kolinearni2D& ReaderTrafo(TEntity& reader, Ref<TTransformation_Kolinearni2D>& trafo)
{
    if (!trafo) {
        trafo = reader.Add<TTransformation_Kolinearni2D>();
        trafo->SetTransformationTable(New<TTransformationTable>().Release());
        trafo->GetTransformationTable()->SetName("TrafoTable");
    }
    return *trafo;
}

} // namespace kib
