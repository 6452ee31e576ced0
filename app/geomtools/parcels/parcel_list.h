#pragma once

#include "draw/geometry/plane.h"
#include "kernel/tool.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace kib {

class TForestModelSelector;
class TParcelModelSelector;
class TPolyLineString;
class TRectEntity;
class TRectEntityQTree;
class Tgis_ForestModel;
class Tgis_Katastr;
class Tgis_Parcela;
class Tgis_ParcelModel;
class Tgis_ParcelaCast;
class Tgis_Oddeleni;
class Tgis_Porost;
class Tgis_PorostniSkupina;
class Tgis_SkupinaParcel;
class Workbook;
class Worksheet;

/// The parcel list ("Soupis parcel") that owners and the authority get with a plan: for each cadastral area,
/// its parcels, their recorded acreage and drawn area, and the compartments and sub-compartments of the
/// forest map that lie on each. It is written into a workbook, or as one HTML table.
///
/// Both rest on one overlay: the parcel boundaries (PARLines) and the forest detail lines (DETLines) are
/// joined into one line set; for a parcel, the areas that those lines enclose inside its rectangle are
/// built, and each is given to the stand group and the parcel part under its label point.
///
/// Beside the lists it writes the land-use reports: where the cadastre's land use or forest flag and the
/// forest map disagree.
class TSoupisParcel : public TTool {
    KIB_CLASS(TSoupisParcel, TTool)
public:
    TSoupisParcel();

    void DoIt() override;
    void PrepareQTree();
    bool FIndValidSKP();

    /// The stands (with BySKP the stand groups) that overlap the parcel's parts, of all of them or of those
    /// in the group. `castP` tells whether more than Tolerance ha of those parts lie outside the forest map,
    /// `difP` by how many m². `psk` is the stand group of the last piece met. The caller frees the result.
    Owned<TEntity> FindForestUnits(Tgis_Parcela& parcel, Tgis_PorostniSkupina*& psk, Tgis_SkupinaParcel* group,
                                   bool& castP, double& difP);

    /// A parcel's share of a stand (with ByPSK of one of its stand groups): the part of the parcel that the
    /// stand covers.
    struct Piece {
        Tgis_Parcela* parcel = nullptr;
        Tgis_ParcelaCast* part = nullptr;
        Tgis_PorostniSkupina* standGroup = nullptr;
        /// m²
        double area = 0;
    };
    /// The parcels under the stand, in pieces per parcel (with ByPSK per stand group and parcel).
    std::vector<Piece> FindParcely(Tgis_Porost& stand);
    void PrepareODDs();
    void ProcessOddsHeader();
    void ProcessOddeleni(Tgis_Oddeleni& compartment);
    void ProcessPorost(Tgis_Porost& stand);

    /// The land-use reports: three sheets comparing the cadastre's land use and forest flag with the map.
    void ProcessKultury();

    void processKatastr(Tgis_Katastr& unit);
    void ProcessKatastrHeader(Tgis_Katastr& unit);
    void processParcela(Tgis_Parcela& parcel);
    void processKatastrBySKP(Tgis_Katastr& unit);
    void ProcessKatastrHeaderBySKP(Tgis_Katastr& unit);
    /// One group; adds its acreage unrounded to sumV, rounded to sumVz, its stand groups' rounded area to
    /// sumP, and what counts of it (the measured area, or the acreage where KVAL_P is 1) to sum.
    void ProcessSkupinaParcel(Tgis_SkupinaParcel& group, double& sumV, double& sumVz, double& sumP, double& sum);
    void ProcessKatastrHeader_HTML(Tgis_Katastr& unit);
    void processParcela_HTML(Tgis_Parcela& parcel);

    TForestModelSelector* GetFMSelector();
    TParcelModelSelector* GetPMSelector();
    TPolyLineString* GetLines();
    TEntity* GetValidSKP() const { return FValidSKP; }
    void SetValidSKP(TEntity* groups);
    /// The sheet being written, for tests; null outside a run that writes one.
    const Worksheet* Sheet() const { return sheet_; }

    bool FByPAR = false;
    bool FBySKP = false;
    bool FByPSK = false;
    Ref<Tgis_ForestModel> FForestModel;
    Ref<Tgis_ParcelModel> FParcelModel;
    Ref<TEntity> FDETLines;
    Ref<TEntity> FDETAreas;
    Ref<TEntity> FPARLines;
    QString FVlastnikPropertyName;
    QString FVlastnikCisloPropertyName;
    QString FLHCName;
    bool FLHO = false;
    QString FDynamicProps;
    QString FPARDynamicProps;
    int FMinODD = 0;
    int FMaxOdd = 0;
    double FTolerance = 0;
    bool FHTML = false;
    QString FFileName;
    /// Where the workbook of the list is saved.
    QString FWorkbookFileName;
    bool FFilterSKP = false;
    bool FPRLBySKP = false;
    bool FAutoValidSKP = false;
    Ref<TElement> FFilterElementForPARZARne;
    bool FTest = false;
    int FMaxPRLRowChars = 0;
    bool FPUPFLne = false;
    bool FKultury = false;
    bool FObce = false;
    bool FPRLPorost = false;
    bool FSKPComment = false;
    QString FPoznamkaPropertyName;
    QString FDruh_BzlPropertyName;
    int FLastRow = 1;
    Ref<TRectEntityQTree> FLevelQT;

private:
    bool CheckInputs();
    /// The elementary areas inside the rectangle, built from the lines of LevelQT that meet it; null when
    /// there is no tree. `kept` gets the gathered lines when nothing could be built.
    Owned<TEntity> AreasIn(const TDoubleRect& extent, Owned<TRectEntity>& kept);
    Tgis_PorostniSkupina* StandGroupAt(double x, double y);
    struct Designations;
    /// One parcel of a group; false when no forest unit lies under it.
    bool processParcelaBySKP(Tgis_Parcela& parcel, Tgis_SkupinaParcel& group, Designations& designations,
                             std::vector<Tgis_PorostniSkupina*>& standGroups, double& sumVym);
    void WriteGroupZero(Tgis_SkupinaParcel& group);
    struct LandUse;
    /// The pieces of the parcel under stand groups numbered from `minSK` to `maxSK`; with `bySK` one block
    /// per stand-group number, else one for all.
    std::vector<LandUse> FindForestUnitsForKultury(Tgis_Parcela& parcel, int minSK, int maxSK, bool bySK);
    QStringList GetPRLStringKultury(Designations& prl) const;
    void StartKulturySheet(const QString& name, const QString& title, bool otherLand, const QString& otherTitle);
    /// One block of rows; `otherLand` writes the proposal from the kind of land, and J and K.
    void WriteKulturyBlock(Tgis_Parcela& parcel, LandUse& block, bool otherLand);
    int DesignationColumn() const { return FObce ? 7 : 10; }

    // The workbook: rows and columns from 1, as the list counts them.
    void SetText(int row, int column, const QString& text);
    void SetNumber(int row, int column, double value);
    void SetSum(int row, int column, int first, int last);
    void SetBold(int row, int firstColumn, int lastColumn);
    void SetCentred(int row, int firstColumn, int lastColumn);
    void SetFontSize(int row, int column, double size);
    void SetWidth(int column, double width);
    void SetNumber(int row, int column, double value, const char* format);
    QStringList ExtraColumns() const;

    // The HTML table.
    void Line(const QString& text);
    void BeginRow() { Line(QStringLiteral("    <tr>")); }
    void EndRow() { Line(QStringLiteral("    </tr>")); }
    void Cell(const QString& text) { Line(QStringLiteral("      <td>") + text + QStringLiteral("</td>")); }
    void SpanCell(int columns, const QString& text);
    void WriteHtmlHead();
    void WriteHtmlTail();

    Ref<TForestModelSelector> FFMSelector;
    Ref<TParcelModelSelector> FPMSelector;
    Ref<TPolyLineString> FLines;
    Ref<TEntity> FValidSKP;

    std::unique_ptr<Workbook> book_;
    Worksheet* sheet_ = nullptr;
    /// The lines of the HTML file, saved whole when the run ends.
    std::optional<QStringList> html_;
    /// The compartments of the first forest unit, by number.
    std::vector<Tgis_Oddeleni*> odds_;
    /// The parcels of the land-use reports: land use 10, other land use, forest flag.
    std::vector<Ref<Tgis_Parcela>> kultury10_;
    std::vector<Ref<Tgis_Parcela>> kultury11_;
    std::vector<Ref<Tgis_Parcela>> kulturyPUPFL_;
    /// The file of the last run's list; empty when it wrote none.
    QString written_;
};

} // namespace kib
