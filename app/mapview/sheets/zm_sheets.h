#pragma once

#include "draw/geometry/inside_tests.h"
#include "draw/geometry/published_types.h"
#include "draw/geometry/rect_entity.h"
#include "draw/interpret/interpret.h"
#include "platform/core/drawing_styles.h"

namespace kib {

/// The sheets of the national base map (ZM) at 1:200 000 to 1:10 000. A 1:200 000 sheet is a
/// quadrilateral of four points of a fixed table; the finer sheets halve or fifth its edges.
///
/// The element holds one current sheet at every level: writing a level's number computes that level's
/// corners from the level above, and names and corners are read at the level given by Scale. Lookups and
/// drawing move the current sheets.
class TMapsZM : public TRectEntity {
    KIB_CLASS(TMapsZM, TRectEntity)

public:
    enum Level { L200, L100, L50, L25, L10 };

    void Create() override;

    int GetScale() const { return FScale; }
    void SetScale(int scale) { FScale = scale; }
    int GetMap200() const { return FMap[L200]; }
    int GetMap100() const { return FMap[L100]; }
    int GetMap50() const { return FMap[L50]; }
    int GetMap25() const { return FMap[L25]; }
    int GetMap10() const { return FMap[L10]; }
    /// Out-of-range numbers leave the number 0 and the level's corners as they were.
    void SetMap200(int number);
    void SetMap100(int quarter);
    void SetMap50(int quarter);
    void SetMap25(int quarter);
    void SetMap10(int part);

    /// For example 12, 12-1, 12-14, 12-143 and 12-14-05; empty without a valid 1:200 000 sheet.
    QString GetMapName() const;
    /// Reads "12-14-05" and works at 1:10 000. A field that is no number is shown to the user.
    void SetMapName(const QString& name);

    /// The current sheet at Scale; 0 for an index outside 1 to 4.
    double GetXCorn(int index) const;
    double GetYCorn(int index) const;
    const TCorns& CurrentCorners() const;
    double GetZMCenterX() const;
    double GetZMCenterY() const;
    double GetAngle() const;

    /// The name at Scale of the sheet that holds the point, or empty. The current sheets stay where the
    /// search stopped.
    QString GetNameByCoords(double x, double y);

    static bool IsValidMap200(int number);
    const TCorns& Corners(Level level) const { return FCorners[level]; }

    TColor FColor = clBlack;
    double FPenWidth = 0;
    TPenStyle FPenStyle = TPenStyle::psSolid;

private:
    int FScale = 200000;
    std::array<int, 5> FMap{};
    std::array<TCorns, 5> FCorners{};
};

/// Draws the ZM sheet grid of a TMapsZM down to its Scale, as far as the view's scale allows.
class TInterpretZM : public TInterpret {
    KIB_CLASS(TInterpretZM, TInterpret)

public:
    void DoIt() override;
    bool IsItsClass(TElement* element) override { return Is<TMapsZM>(element); }
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;

    /// Whether the box around the corners meets the region.
    bool IsCornersVisible(const TCorns& corners) const;
    /// The outline, in the order 1, 2, 4, 3.
    void DrawCorners(const TCorns& corners) const;

    /// The part of the model that the device shows, for the time of one run.
    TDoubleRect FRegion;
};

/// The quarter 1 to 4 (north-west, north-east, south-west, south-east) of a sheet.
TCorns QuarterCorners(const TCorns& corners, int quarter);
/// The part 1 to 25 of a sheet, row by row from the north-west.
TCorns Corners25(const TCorns& corners, int part);

} // namespace kib
