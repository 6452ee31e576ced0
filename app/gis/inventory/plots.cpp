/*
 * Converts the positions of sample plots, trees and points between position texts, map
 * coordinates, azimuth with distance, and offsets from the plot. A plot gets its place from its
 * text, and its trees are then placed by measurement from it. A point may have a text of its own,
 * which wins over its measurements if it gives a usable position. Map coordinates and offsets live
 * in FX, FY, FRelX and FRelY, and the recalculating methods differ in which form they take as the
 * source. A plot must therefore be placed before anything measured from it.
 */
#include "app/gis/inventory/plots.h"

#include "app/gis/inventory/date_views.h"
#include "app/gis/support/publishing.h"
#include "draw/geometry/angles.h"
#include "kernel/text/string_utils.h"
#include "platform/core/map_place.h"
#include "platform/core/numbers.h"

#include <QtMath>

namespace kib {
namespace {

/// S-JTSK's X and Y of a position text, whose signs and axes are the reverse of the map's.
struct PositionNumbers {
    // The southward number, which comes first in the text; y is the westward one.
    double x = 0;
    double y = 0;
};

std::optional<PositionNumbers> NumbersOfText(const QString& text)
{
    const SplitText parts = StringAsTwoParams(text, u'$');
    // A text without the separator gives no numbers at all, which callers can tell from a pair of
    // zeros.
    if (!parts.found)
        return std::nullopt;
    return PositionNumbers{StrToExtended(parts.name), StrToExtended(parts.value)};
}

bool IsOffTheMap(PositionNumbers numbers)
{
    // Two zeros mean that no position was entered, so they are not off the map. The country check
    // takes the westward number first, hence the swapped order.
    return !(numbers.x == 0 && numbers.y == 0) && !IsSJtskOfTheCountry(numbers.y, numbers.x);
}

/// No position for a text that would put the record off the map.
TDoubleCoord PositionOfText(const QString& text)
{
    const std::optional<PositionNumbers> numbers = NumbersOfText(text);
    // Axes and signs both change: "1050000.5$700000.25" becomes X = -700000.25 and Y = -1050000.5.
    return numbers && !IsOffTheMap(*numbers) ? TDoubleCoord{-numbers->y, -numbers->x} : TDoubleCoord();
}

QString TextOfPosition(TDoubleCoord position)
{
    // The reverse of PositionOfText: southward number first, without signs, with a point as the
    // decimal mark whatever the locale. Six decimals keep the text finer than any measurement
    // here.
    return FloatToFixedStr(std::abs(position.Y), 6, u'.') + u'$' +
           FloatToFixedStr(std::abs(position.X), 6, u'.');
}

bool HasPosition(const Tpil_IP* plot)
{
    // A zero in just one coordinate is enough to count as no position.
    return plot && plot->FX != 0 && plot->FY != 0;
}

double ConvergenceAt(const Tpil_IP& plot)
{
    // The grid formula expects positive westward and southward values, so the map's signs are
    // turned back. The result is in radians.
    return KonvergenceJTSK({-plot.FX, -plot.FY});
}

/// No position where the measurements are no numbers, or reach beyond any map.
TDoubleCoord MeasuredPosition(const Tpil_IP* plot, double azimuth, double distance)
{
    if (!HasPosition(plot))
        return {};
    // An azimuth runs clockwise from north, the direction anticlockwise from the X axis. Adding
    // the convergence turns the measured azimuth into a bearing on the grid: 90° with a
    // convergence of 7.36° gives a direction of -7.36°, slightly south of east.
    const double direction = M_PI_2 - (DejRadZeStupnu(azimuth) + ConvergenceAt(*plot));
    const TDoubleCoord position = VratPosunutyBod(plot->GetPosition(), direction, distance);
    return IsPlaceOnMap(position.X, position.Y) ? position : TDoubleCoord();
}

TDoubleCoord MeasuredOffset(const Tpil_IP* plot, double azimuth, double distance)
{
    // The offset leaves the convergence out, so its Y axis follows the north of the azimuth and
    // not the grid's. Azimuth 90° and distance 5 give (5, 0). The plot has to exist but needs no
    // position.
    return plot ? VratPosunutyBod({}, M_PI_2 - DejRadZeStupnu(azimuth), distance) : TDoubleCoord();
}

double AzimuthOf(TDoubleCoord offset)
{
    // X goes first so that the angle counts clockwise from the Y axis, which undoes
    // MeasuredOffset: (5, 0) gives 90°.
    return qRadiansToDegrees(ATan2G(offset.X, offset.Y));
}

} // namespace

bool IsPositionOffTheMap(const QString& text)
{
    const std::optional<PositionNumbers> numbers = NumbersOfText(text);
    // A text without numbers to compare is not reported, and neither is one of zeros.
    return numbers && IsOffTheMap(*numbers);
}

KIB_PUBLISH(Tpil_StratumPlochaLokalitaElement_XY, "e_LHCModel")
{
    PublishTrigger(p, "RecalcXY", &Self::RecalculateXY);
    PublishTrigger(p, "RecalcRelXY", &Self::RecalculateRelXY);
    PublishTrigger(p, "RecalcFromRelXY", &Self::RecalculateFromRelXY);
    p.Field("X", &Self::FX);
    p.Field("Y", &Self::FY);
    p.Field("RelX", &Self::FRelX);
    p.Field("RelY", &Self::FRelY);
}

void Tpil_StratumPlochaLokalitaElement_XY::SetPosition(TDoubleCoord position)
{
    FX = position.X;
    FY = position.Y;
}

void Tpil_StratumPlochaLokalitaElement_XY::SetOffset(TDoubleCoord offset)
{
    FRelX = offset.X;
    FRelY = offset.Y;
}

KIB_PUBLISH(Tpil_IP, "e_LHCModel")
{
    PublishTrigger(p, "RecalcGGeomFromXY", &Self::RecalcGGeomFromXY);
    p.Computed("_VS", &Self::Get_VS);
    p.Field("ODD", &Self::FODD);
    p.Field("DIL", &Self::FDIL);
    p.Field("POR", &Self::FPOR);
    p.Field("HOS", &Self::FHOS);
    p.Field("DATUM_M", &Self::FDATUM_M);
    p.Field("DATUM_M_PRED", &Self::FDATUM_M_PRED);
    // The text views come in addition to the plain field, which is the one that files keep.
    PublishDateViews(p, "DATUM_M", &Self::FDATUM_M);
    PublishDateViews(p, "DATUM_M_PRED", &Self::FDATUM_M_PRED);
    p.Field("MDCEL", &Self::FMDCEL);
    p.Field("GGEOM", &Self::FGGEOM);
    p.Field("GEOM_GNSS", &Self::FGEOM_GNSS);
    p.Field("AZIMUT_STAB", &Self::FAZIMUT_STAB);
    p.Field("VZD_STAB", &Self::FVZD_STAB);
    p.Field("CIL_ZASOBA", &Self::FCIL_ZASOBA);
    p.Field("CBP", &Self::FCBP);
    p.Field("VYR_DOBA", &Self::FVYR_DOBA);
    p.Field("MERIC", &Self::FMERIC);
    p.Field("POZN_PLOCHA", &Self::FPOZN_PLOCHA);
    p.Field("STATUS", &Self::FSTATUS);
    p.Field("PRIST", &Self::FPRIST);
    p.Field("STAB", &Self::FSTAB);
    p.Field("IDENTIFIKACE", &Self::FIDENTIFIKACE);
    p.Field("DUV_NEOB", &Self::FDUV_NEOB);
    p.Field("KAT_POZ", &Self::FKAT_POZ);
    p.Field("POZ_LES", &Self::FPOZ_LES);
    p.Field("LT", &Self::FLT);
    p.Field("PRIST_PRED", &Self::FPRIST_PRED);
    p.Field("KAT_POZ_PRED", &Self::FKAT_POZ_PRED);
    p.Field("POZ_LES_PRED", &Self::FPOZ_LES_PRED);
    p.Field("OBN_POZ", &Self::FOBN_POZ);
    p.Field("DONE", &Self::FDONE);
    p.Computed("VZ", &Self::GetVZ);
    p.Computed("PNO", &Self::GetPNO);
    p.Computed("OBN", &Self::GetOBN);
}

void Tpil_IP::RecalculateXY()
{
    // The plot's own position has to be set first, because its trees, and points without a usable
    // text, are placed from it.
    SetPosition(PositionOfText(FGGEOM));
    for (Tpil_VZ* tree : ChildrenOf<Tpil_VZ>(trees_.Find()))
        tree->RecalculateXY();
    for (Tpil_PNO* point : ChildrenOf<Tpil_PNO>(points_.Find()))
        point->RecalculateXY();
}

void Tpil_IP::RecalcGGeomFromXY()
{
    // Replaces the text by the current coordinates. Without a position it writes two zeros, which
    // RecalculateXY reads as no position again.
    FGGEOM = TextOfPosition(GetPosition());
}

void Tpil_IP::Recalculate_VZRelXY()
{
    for (Tpil_VZ* tree : ChildrenOf<Tpil_VZ>(trees_.Find()))
        tree->RecalculateRelXY();
}

void Tpil_IP::Recalculate_PNORelXY()
{
    for (Tpil_PNO* point : ChildrenOf<Tpil_PNO>(points_.Find()))
        point->RecalculateRelXY();
}

KIB_PUBLISH(Tpil_PNO, "e_LHCModel")
{
    p.Computed("_IP", &Self::Get_IP);
    p.Field("POMNO", &Self::FPOMNO);
    p.Field("POPIS", &Self::FPOPIS);
    p.Field("FOTO", &Self::FFOTO);
    p.Field("VZD_PNO", &Self::FVZD_PNO);
    p.Field("AZIMUT_PNO", &Self::FAZIMUT_PNO);
    p.Field("GEOM_PNO", &Self::FGEOM_PNO);
}

void Tpil_PNO::RecalculateXY()
{
    // A point that was only measured from its plot has no position text, or one of zeros: its measurements
    // are all there is. So are they where the text would put the point off the map. Taken as a place, the
    // origin of the grid would give it a distance of a thousand kilometres.
    const TDoubleCoord position = PositionOfText(FGEOM_PNO);
    // A text of zeros yields negative zeros after the change of sign, and these compare equal to 0
    // as well.
    if (position.X == 0 && position.Y == 0) {
        SetPosition(MeasuredPosition(Get_IP(), FAZIMUT_PNO, FVZD_PNO));
        // The measurements were the source here, so the offset is brought in line with them.
        RecalculateRelXY();
        return;
    }
    SetPosition(position);
    // Seen from a plot without a position, from the origin of the grid, it would lie a thousand kilometres
    // away.
    const Tpil_IP* plot = Get_IP();
    // The measurements stay as they are, since there is nothing to derive new ones from.
    if (plot && !HasPosition(plot))
        return;
    // A point without a plot ends with zeros, as its text alone gives no azimuth or distance.
    FVZD_PNO = FAZIMUT_PNO = 0;
    if (plot) {
        const PolarStep step = XYToPolar(plot->GetPosition(), GetPosition());
        // Undoes MeasuredPosition by subtracting the convergence: a point due east on the grid,
        // with a convergence of 7.36°, has the azimuth 90 - 7.36 = 82.64°. The azimuth is rounded
        // to hundredths of a degree and the distance to millimetres.
        FAZIMUT_PNO = RoundToEven(DejStupne(M_PI_2 - step.Angle - ConvergenceAt(*plot)) * 100) / 100.0;
        FVZD_PNO = RoundToEven(step.Dist * 1000) / 1000.0;
    }
}

void Tpil_PNO::RecalculateXY_FromAV()
{
    // Here the measurements win over the text, the other way round from RecalculateXY.
    SetPosition(MeasuredPosition(Get_IP(), FAZIMUT_PNO, FVZD_PNO));
    // Without a placed plot the position is cleared, but the text is kept, so a position entered
    // earlier is not overwritten by zeros.
    if (HasPosition(Get_IP())) {
        FGEOM_PNO = TextOfPosition(GetPosition());
        RecalculateRelXY();
    }
}

void Tpil_PNO::RecalculateRelXY()
{
    SetOffset(MeasuredOffset(Get_IP(), FAZIMUT_PNO, FVZD_PNO));
}

void Tpil_PNO::RecalculateFromRelXY()
{
    // A copy is needed because RecalculateXY_FromAV may compute the offset anew from azimuth and
    // distance. Putting the copy back at the end keeps the caller's exact numbers, free of
    // rounding from the way through degrees.
    const TDoubleCoord offset = GetOffset();
    FAZIMUT_PNO = AzimuthOf(offset);
    // An offset of (3, 4) gives the distance 5 and the azimuth 36.87°.
    FVZD_PNO = std::hypot(FRelX, FRelY);
    RecalculateXY_FromAV();
    SetOffset(offset);
}

KIB_PUBLISH(Tpil_VZ, "e_LHCModel")
{
    p.Computed("_IP", &Self::Get_IP);
    p.Field("KMEN", &Self::FKMEN);
    p.Field("KMEN_PRED", &Self::FKMEN_PRED);
    p.Field("DR_ZKR", &Self::FDR_ZKR);
    p.Field("VZD_KM", &Self::FVZD_KM);
    p.Field("AZIMUT_KM", &Self::FAZIMUT_KM);
    p.Field("TLOUSTKA_KM", &Self::FTLOUSTKA_KM);
    p.Field("TLOUSTKA_KM_PRED", &Self::FTLOUSTKA_KM_PRED);
    p.Field("MOD_VYS", &Self::FMOD_VYS);
    p.Field("MOD_VYS_PRED", &Self::FMOD_VYS_PRED);
    p.Field("VZORNIK2", &Self::FVZORNIK2);
    p.Field("VZORNIK2_PRED", &Self::FVZORNIK2_PRED);
    p.Field("MVYSKA", &Self::FMVYSKA);
    p.Field("MVYSKA_PRED", &Self::FMVYSKA_PRED);
    p.Field("TO_MV_SK", &Self::FTO_MV_SK);
    p.Field("TO_MV_BK", &Self::FTO_MV_BK);
    p.Field("TO_MODV_SK", &Self::FTO_MODV_SK);
    p.Field("TO_MODV_BK", &Self::FTO_MODV_BK);
    p.Field("ZZ1", &Self::FZZ1);
    p.Field("ZZ2", &Self::FZZ2);
    p.Field("PNO", &Self::FPNO);
    p.Field("TO_MV_SK_PRED", &Self::FTO_MV_SK_PRED);
    p.Field("TO_MV_BK_PRED", &Self::FTO_MV_BK_PRED);
    p.Field("TO_MODV_SK_PRED", &Self::FTO_MODV_SK_PRED);
    p.Field("TO_MODV_BK_PRED", &Self::FTO_MODV_BK_PRED);
    p.Field("ZZ1_PRED", &Self::FZZ1_PRED);
    p.Field("ZZ2_PRED", &Self::FZZ2_PRED);
    p.Field("PNO_PRED", &Self::FPNO_PRED);
    p.Field("D13_DEPL", &Self::FD13_DEPL);
    p.Field("MOD_VYS_DEPL", &Self::FMOD_VYS_DEPL);
    p.Field("TO_MODV_SK_DEPL", &Self::FTO_MODV_SK_DEPL);
    p.Field("TO_MODV_BK_DEPL", &Self::FTO_MODV_BK_DEPL);
    p.Field("ZZ1_DEPL", &Self::FZZ1_DEPL);
    p.Field("ZZ2_DEPL", &Self::FZZ2_DEPL);
    p.Field("POZN_KM", &Self::FPOZN_KM);
    p.Field("OPAK_IDENT_KM", &Self::FOPAK_IDENT_KM);
    p.Field("PAREZ", &Self::FPAREZ);
    p.Field("POL_PAREZ", &Self::FPOL_PAREZ);
    p.Field("SOUS", &Self::FSOUS);
    p.Field("DVOJAK", &Self::FDVOJAK);
    p.Field("ZLOM_VYVRAT", &Self::FZLOM_VYVRAT);
    p.Field("KOMP_ZMENY", &Self::FKOMP_ZMENY);
    p.Field("VYKLIZENI_KM", &Self::FVYKLIZENI_KM);
    p.Field("PAREZ_PRED", &Self::FPAREZ_PRED);
    p.Field("SOUS_PRED", &Self::FSOUS_PRED);
    p.Field("ZLOM_VYVRAT_PRED", &Self::FZLOM_VYVRAT_PRED);
    p.Field("STOJICI_LEZICI", &Self::FSTOJICI_LEZICI);
    p.Field("VYVRAT_ZLOM", &Self::FVYVRAT_ZLOM);
    p.Field("MECH_POSK", &Self::FMECH_POSK);
    p.Field("ST_MECH_POSK", &Self::FST_MECH_POSK);
    p.Field("LOUPANI", &Self::FLOUPANI);
    p.Field("ST_LOUPANI", &Self::FST_LOUPANI);
    p.Field("STOJICI_LEZICI_PRED", &Self::FSTOJICI_LEZICI_PRED);
    p.Field("VYVRAT_ZLOM_PRED", &Self::FVYVRAT_ZLOM_PRED);
    p.Field("MECH_POSK_PRED", &Self::FMECH_POSK_PRED);
    p.Field("ST_MECH_POSK_PRED", &Self::FST_MECH_POSK_PRED);
    p.Field("LOUPANI_PRED", &Self::FLOUPANI_PRED);
    p.Field("ST_LOUPANI_PRED", &Self::FST_LOUPANI_PRED);
}

void Tpil_VZ::RecalculateXY()
{
    // A tree is placed by its measurements alone, so it loses its position when the plot has none.
    // After a plot moves, this has to run again.
    SetPosition(MeasuredPosition(Get_IP(), FAZIMUT_KM, FVZD_KM));
}

void Tpil_VZ::RecalculateRelXY()
{
    // The plot's position plays no part, so this also works before the plot is placed.
    SetOffset(MeasuredOffset(Get_IP(), FAZIMUT_KM, FVZD_KM));
}

void Tpil_VZ::RecalculateFromRelXY()
{
    FAZIMUT_KM = AzimuthOf(GetOffset());
    FVZD_KM = std::hypot(FRelX, FRelY);
    // The measurements must be set by now, as the position is computed from them. Unlike for a
    // point, the offset needs no copy, because RecalculateXY of a tree does not touch it.
    RecalculateXY();
}

} // namespace kib
