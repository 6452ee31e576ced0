// Script tools that convert coordinates, and ask or change single shapes.

#include "app/gis/geodesy/jtsk.h"
#include "app/scripttools/gauss_krueger.h"
#include "app/scripttools/tool_library.h"
#include "draw/geometry/angles.h"
#include "draw/geometry/coordinate.h"
#include "draw/geometry/segments.h"
#include "geo/space/area_element.h"
#include "geo/space/geometry_element.h"
#include "platform/core/numbers.h"

#include <numbers>

namespace kib::scripttools {
namespace {

/// Writes its answer into the input if that is a coordinate, else into Coord, else into a new one. A
/// geographic position has its latitude in X and its longitude in Y.
class CoordinateTool : public TTool {
protected:
    // The point comes by value and is fully computed before this call. That matters when the input
    // is also the target, since SetCoord then overwrites the object that the position was read
    // from.
    void Answer(TDoubleCoord point)
    {
        // A coordinate as input also replaces FCoord for good, so a later run without one goes on
        // writing into that same object.
        if (auto* given = As<T2DCoordinate>(GetInput()))
            FCoord = given;
        else if (!FCoord)
            FCoord = New<T2DCoordinate>().Release();
        FCoord->SetCoord(point);
        SetOutput(FCoord);
    }

    // Both direct subclasses publish it as Coord, so it can already be set from outside when DoIt
    // runs.
    Ref<T2DCoordinate> FCoord;
};

/// The map plane is the national grid with both signs turned.
TDoubleCoord Negated(TDoubleCoord point)
{
    // Turning the signs twice gives the point back, so one function serves both directions:
    // Project negates what the conversion returns, Unproject what it is given.
    return TDoubleCoord() - point;
}

// DoIt holds the whole flow, and Project is the one step that a derived converter replaces.
class TWGS84toJTSK : public CoordinateTool {
    KIB_CLASS(TWGS84toJTSK, TTool)

public:
    QStringList PositionalProperties() const override { return {"Latitude", "Longitude", "Coord"}; }
    void DoIt() override
    {
        // A coordinate as input wins over Latitude and Longitude and overwrites both fields.
        // Answer then writes the result into that same object, so after the run the input no
        // longer holds its geographic position.
        if (const auto* given = As<T2DCoordinate>(GetInput())) {
            FLatitude = given->GetCoord().X;
            FLongitude = given->GetCoord().Y;
        }
        Answer(Project(FLatitude, FLongitude));
    }

private:
    virtual TDoubleCoord Project(double latitude, double longitude) const
    {
        // When the conversion has no value, the default point goes on in its place, so an output
        // is set in that case too.
        return Negated(WGS84naJTSK({latitude, longitude}).value_or(TDoubleCoord()));
    }

    double FLatitude = 0;
    double FLongitude = 0;
};

KIB_PUBLISH(TWGS84toJTSK, "t_RynPro1")
{
    p.Field("Latitude", &Self::FLatitude);
    p.Field("Longitude", &Self::FLongitude);
    p.Field("Coord", &Self::FCoord);
}

class TWGS84toGK : public TWGS84toJTSK {
    KIB_CLASS(TWGS84toGK, TWGS84toJTSK)

    TDoubleCoord Project(double latitude, double longitude) const override
    {
        // Easting goes to X and northing to Y with their signs kept, unlike the grid answer of the
        // parent.
        const GaussKruegerPosition position = WGS84naGK({latitude, longitude});
        return {position.easting, position.northing};
    }
};

KIB_PUBLISH(TWGS84toGK, "t_RynPro1") {}

/// The point is always X and Y, even with a coordinate as the input.
class TJTSKtoWGS84 : public CoordinateTool {
    KIB_CLASS(TJTSKtoWGS84, TTool)

public:
    QStringList PositionalProperties() const override { return {"X", "Y", "Coord"}; }
    void DoIt() override { Answer(Unproject({FX, FY})); }

private:
    // The counterpart of Project: it takes a point of the map plane and must return latitude in X
    // and longitude in Y, because Answer stores the pair as it comes.
    virtual TDoubleCoord Unproject(TDoubleCoord point) const
    {
        // Here the signs are turned before the conversion, because JTSKnaWGS84 takes the grid's
        // own signs. Without a value, a default GeographicPoint is used.
        const GeographicPoint position = JTSKnaWGS84(Negated(point)).value_or(GeographicPoint());
        return {position.Lat, position.Lon};
    }

    double FX = 0;
    double FY = 0;
};

KIB_PUBLISH(TJTSKtoWGS84, "t_RynPro1")
{
    p.Field("X", &Self::FX);
    p.Field("Y", &Self::FY);
    p.Field("Coord", &Self::FCoord);
}

class TGKtoWGS84 : public TJTSKtoWGS84 {
    KIB_CLASS(TGKtoWGS84, TJTSKtoWGS84)

    TDoubleCoord Unproject(TDoubleCoord point) const override
    {
        // X goes in first and Y second, the same order in which TWGS84toGK writes easting and
        // northing.
        const GeographicPosition position = GKnaWGS84({point.X, point.Y});
        return {position.latitude, position.longitude};
    }
};

KIB_PUBLISH(TGKtoWGS84, "t_RynPro1") {}

/// A tool that asks about its input at a point.
template <class Base>
class AtPoint : public Base {
public:
    QStringList PositionalProperties() const override { return {"X", "Y", "Tolerance"}; }

protected:
    // AtPoint has no published list of its own, so each derived tool calls this from its
    // KIB_PUBLISH. Otherwise the positional names would have no property behind them.
    template <class Tool>
    static void PublishPoint(Publisher<Tool>& p)
    {
        p.Field("X", &AtPoint::FX);
        p.Field("Y", &AtPoint::FY);
        p.Field("Tolerance", &AtPoint::FTolerance);
    }

    double FX = 0;
    double FY = 0;
    double FTolerance = 0;
};

class TIsHitByXY : public AtPoint<TResultTool> {
    KIB_CLASS(TIsHitByXY, TResultTool)

public:
    void DoIt() override
    {
        auto* shape = As<TMapEntity>(GetInput());
        // An input that is no TMapEntity gives the same text as a miss.
        FResult = TruthText(shape && shape->IsHitByXY(FX, FY, FTolerance));
    }
};

KIB_PUBLISH(TIsHitByXY, "t_RynPro1")
{
    PublishPoint(p);
}

class TGetSimpleGeometryByXY : public AtPoint<TTool> {
    KIB_CLASS(TGetSimpleGeometryByXY, TTool)

public:
    void DoIt() override
    {
        const auto* element = As<TGeometryElement>(GetInput());
        SetOutput(element ? element->GetSimpleGeometryByXY(FX, FY, FTolerance) : nullptr);
    }
};

KIB_PUBLISH(TGetSimpleGeometryByXY, "t_RynPro1")
{
    PublishPoint(p);
}

/// The direction across the line, to its left.
class TLineAngleAtXY : public AtPoint<TResultTool> {
    KIB_CLASS(TLineAngleAtXY, TResultTool)

public:
    void DoIt() override
    {
        // This answer stands when there is no polyline or no segment is near enough.
        FResult = "0";
        const auto* line = GeometryOf<TPolyLineElement>(GetInput());
        if (!line)
            return;
        // The distance test below is strict, so a tolerance of 0 would miss even a point lying on
        // the line (0 < 0 is false). The raised value stays in the field after the run.
        FTolerance = std::max(FTolerance, 0.001);
        const auto vertices = line->Coords();
        // The first segment that fits wins, not the nearest: with a tolerance of 0.5, a segment
        // 0.4 away hides a later one 0.1 away. Fewer than two vertices give no segment at all.
        for (size_t i = 1; i < vertices.size(); ++i) {
            const PointToSegment relation = DejVztahyBod_Usecka({FX, FY}, vertices[i - 1], vertices[i]);
            if (relation.OnSegment && relation.Dist < FTolerance) {
                const TDoubleCoord along = vertices[i] - vertices[i - 1];
                // The angle is in radians and the sum is not brought back into a fixed range. It
                // follows the order of the vertices, so reversing the line turns it by half a
                // turn.
                FResult = FloatToStr(ATan2M(along.X, along.Y) + std::numbers::pi / 2);
                return;
            }
        }
    }
};

KIB_PUBLISH(TLineAngleAtXY, "t_RynPro1")
{
    PublishPoint(p);
}

class TLineSwapDirection : public TResultTool {
    KIB_CLASS(TLineSwapDirection, TResultTool)

public:
    void DoIt() override
    {
        auto* line = GeometryOf<TPolyLineElement>(GetInput());
        if (line) {
            line->Reverse();
            // Comes after Reverse, so that it works from the new order of the vertices.
            line->CalculateLabelProps();
        }
        FResult = line ? "1" : "0";
    }
};

KIB_PUBLISH(TLineSwapDirection, "t_RynPro1") {}

class TGetAreaElement : public TTool {
    KIB_CLASS(TGetAreaElement, TTool)

public:
    void DoIt() override
    {
        const auto* area = As<TPolyLineAreaElement>(GetInput());
        // Release hands the new element over; otherwise it would end with the temporary handle
        // that CreateAreaElement returned.
        SetOutput(area ? area->CreateAreaElement().Release() : nullptr);
    }
};

KIB_PUBLISH(TGetAreaElement, "t_RynPro1") {}

} // namespace

void RegisterGeometryTools()
{
    // CoordinateTool and AtPoint are only bases and stay out of this list. A new tool needs its
    // own KIB_PUBLISH and an entry here.
    RegisterZarnoClasses<TWGS84toJTSK, TJTSKtoWGS84, TWGS84toGK, TGKtoWGS84, TIsHitByXY,
                         TGetSimpleGeometryByXY, TLineAngleAtXY, TLineSwapDirection, TGetAreaElement>();
}

} // namespace kib::scripttools
