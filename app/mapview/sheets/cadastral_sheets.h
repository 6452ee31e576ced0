#pragma once

#include "draw/geometry/inside_tests.h"
#include "draw/geometry/rect_entity.h"
#include "draw/interpret/interpret.h"
#include "platform/core/color.h"

namespace kib {

/// The side of a cadastral square: one mile of 4000 fathoms, in metres.
inline constexpr double kCadastralMile = 4000 * 1.896484;

/// A square of a cadastral sheet system (Gusterberg or Stepan): a quadrilateral in internal coordinates,
/// named by quadrant, column and row from the system's origin, e.g. VS-XII-5; section 1 to 20 is one of its
/// 4 × 5 sheets of the cadastral map, counted row by row from the north-west.
///
/// Corner 1 is the north-west, 2 the north-east, 3 the south-east and 4 the south-west corner.
class TMap_SK : public TRectEntity {
    KIB_CLASS(TMap_SK, TRectEntity)

public:
    /// The quadrant text, the Roman column and the row; writing parses that form, with a section behind.
    QString GetName() const override;
    void SetName(const QString& name) override;

    /// "VS", "ZS", "ZJ", "VJ" for 1 to 4, "?" otherwise.
    QString GetQuadrant_Text() const;
    void SetQuadrant_Text(const QString& text);
    QString GetColumn_Text() const;
    void SetColumn_Text(const QString& text);
    /// The name, and "-" and the section when there is one.
    QString GetFullName() const;

    /// The square's bounds in the local coordinates of its system.
    double GetMinX_SK() const;
    double GetMaxX_SK() const;
    double GetMinY_SK() const;
    double GetMaxY_SK() const { return GetMinY_SK() + kCadastralMile; }
    bool XY_SK_IsInside(double x, double y) const;

    /// The corners from a polyline or area: the northernmost, easternmost, southernmost and westernmost
    /// vertex.
    void SetByGeometry(TElement* geometry);
    /// The rectangle from the corners.
    void Update() override;
    bool IsHitByXY(double x, double y, double tolerance) override;
    bool IsHit(TCoordinate* point, double tolerance) override;

    /// A new square of one section; null outside 1 to 20. The caller owns it.
    Owned<TMap_SK> CreateSection(int section) const;
    /// The section that holds the point, 0 outside the square.
    void SectionByXY(double x, double y);

    /// In the order 1 north-west, 2 north-east, 3 south-east, 4 south-west.
    std::array<TDoubleCoord, 4> Corners() const { return {{{FX1, FY1}, {FX2, FY2}, {FX3, FY3}, {FX4, FY4}}}; }

    int FKlad_Code = 0;
    int FQuadrant = 0;
    int FColumn = 0;
    int FRow = 0;
    int FSection = 0;
    double FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0, FX3 = 0, FY3 = 0, FX4 = 0, FY4 = 0;

private:
    /// The row counts southwards from this number of miles north of the origin.
    int RowOrigin() const;
};

/// The row origin of a system code: 33 for 1, 32 for 2, 45 for any other.
int CadastralRowOrigin(int kladCode);

/// A cadastral sheet system: quadrant groups, in them column groups, in them the squares. Lookups by
/// numbers are positions in the sorted groups; the square found last is kept and tried first.
class TMaps_SK : public TRectEntity {
    KIB_CLASS(TMaps_SK, TRectEntity)

public:
    /// Files the square under its quadrant and column.
    void SetNextMap(TElement* square);
    void SetSort(bool sort);
    void SetUpdateAll(bool);
    void SetResetSections(bool reset);

    TMap_SK* GetMapByName(const QString& name);
    /// An internal point.
    TMap_SK* GetMapByXY(double x, double y);
    /// A point of the system's local coordinates.
    TMap_SK* GetMapByXY_SK(double x, double y);
    TMap_SK* GetMapByQXRS(int quadrant, int column, int row, int section);
    struct Numbers {
        int quadrant = 0;
        int column = 0;
        int row = 0;
        int section = 0;
    };
    /// The section is left unless Sections is off, when it becomes 0.
    bool GetQCRSByXY_SK(double x, double y, Numbers& numbers) const;

    TMap_SK* GetActualMap() const { return FActualMap; }
    void SetActualMap(TMap_SK* square) { FActualMap = square; }

    int FKlad_Code = 0;
    bool FSections = false;
    double FFindX = 0;
    double FFindY = 0;

private:
    Ref<TMap_SK> FActualMap;
};

/// Draws a cadastral system: the outlines of its squares, their sections if asked, and the square found last
/// filled red unless NoSelect.
class TInterpretMap_SK : public TRectInterpret {
    KIB_CLASS(TInterpretMap_SK, TRectInterpret)

public:
    bool IsItsClass(TElement* element) override;
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    void Process(TElement* element) override;

    bool FShowSections = false;
    bool FNoSelect = false;
    TColor FColor = 0;
    TColor FSectionsColor = 0;
};

} // namespace kib
