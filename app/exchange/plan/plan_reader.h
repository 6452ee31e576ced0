#pragma once

#include "app/exchange/plan/inventory_import.h"
#include "kernel/model_file/loader.h"

namespace kib {

class TableImport;
class TGeometryElement;
class Tgis_ForestModel;
class Tgis_ParcelModel;
class TLesniCelek;
class TPolyLineAreaElement;
class TPolyLineElement;
class TSortedEntity;

/// What the rings and vertices that follow will build.
enum TGeometryStatus { gsNil, gsArea, gsLine, gsPoint, gsText };
/// The ring that was read last in the present polygon.
enum TAreaStatus { asNil, asMain, asHole };

/// Reads the exchange XML of a forest management plan into whichever targets are attached: the forest and the
/// cadastre of the map, map layers, the field inventory, and the tables of a forest unit.
///
/// The whole file is checked first. A damaged one is reported and sets Error, and no target has been touched.
class TLHC_XMLLoader : public TZarnoLoader {
    KIB_CLASS(TLHC_XMLLoader, TZarnoLoader)

public:
    explicit TLHC_XMLLoader(QString fileName = {});
    ~TLHC_XMLLoader() override;

    void DoIt() override;
    bool HeedsBreak() const override { return true; }
    void ProcessElement(const PlanTag& tag);

    /// Attaches the plan in that folder, or none if it holds none or the open project may not take an
    /// import. What is read then replaces that plan.
    void PripravLesniCelekZAdresare(const QString& folder);
    /// Attaches a unit that is open already. What is read is added to its plan.
    void SetLesniCelek(TLesniCelek* unit);
    /// Saves what is left to save, and frees the attached unit.
    void UkonciLesniCelek();

    /// Fits the rectangles, and then runs the two steps below and makes the borders of the parcels.
    void UpdateLayers();
    /// Colours the stand groups as the file's own detail areas say, or else by their storeys.
    void UpdatePSKByWorkLevel();
    /// Gives every ring of a stand group a line element, so a common border has two.
    void FindDetLines();

    Ref<TEntity> FLayers;
    Ref<Tgis_ForestModel> FLHCModel;
    Ref<Tgis_ParcelModel> FParcelModel;
    Ref<TEntity> FPILModel;

    /// The file names its own layers or carries the cadastre, and so brings its own border lines.
    bool FNewFormat = false;
    /// Like IgnoreL_, and stands with a management set are coloured by the numbers of their groups.
    bool FFormat2013 = false;
    bool FIgnoreL_ = false;
    /// Parcels have been read.
    bool FPAR = false;
    /// Names of elements whose geometry is not wanted, separated by commas.
    QString FSkip;
    /// Of the last forest unit in the file.
    QString FLHC_KOD;

protected:
    void Destroy() override;
    int GetGaugeMax() const override { return FXMLSize; }
    void LoadInfo() override;
    void LoadAll() override;
    [[noreturn]] void Fail(const QString& reason) const override;

private:
    struct Handler {
        const char* tag;
        const char* method;
        /// Null for an element that has no effect on the map.
        void (TLHC_XMLLoader::*load)(const PlanTag&);
    };
    static std::span<const Handler> Handlers();
    static const Handler* HandlerOf(std::string_view tag);
    static void PublishHandlers(Publisher<Self>& p);

    void Read();
    void CommitTables();
    /// The tables are as they were: the project need not keep them.
    void ReleasePlan();
    void Handle(const Handler& handler, const PlanTag& tag);
    void LeaveElement(const XmlScanner& scanner);
    bool IsSkipped(const PlanTag& tag) const;

    void Load_LHC(const PlanTag& tag);
    void Load_ODD(const PlanTag& tag);
    void Load_DIL(const PlanTag& tag);
    void Load_POR(const PlanTag& tag);
    /// Also non-stocked and other land, which the map keeps as stand groups.
    void Load_PSK(const PlanTag& tag);
    void Load_ETZ(const PlanTag& tag);

    void Load_KLO(const PlanTag& tag);
    void Load_KBO(const PlanTag& tag);
    void Load_KPO(const PlanTag& tag);
    void Load_KTO(const PlanTag& tag);
    void Load_CES(const PlanTag& tag);
    void Load_Test(const PlanTag& tag);
    QString LayerNameOf(const PlanTag& tag, TEntity* kindMap, std::string_view kindAttribute,
                        const QString& usual);
    TEntity& Layer(const ClassInfo& layerClass, const QString& name);

    void LoadInventoryRecord(const PlanTag& tag);

    void Load_PAR(const PlanTag& tag);
    void LoadParcelPart(const PlanTag& tag, int type);
    void Load_PAR_B(const PlanTag& tag);
    void Load_L_KN_KAT(const PlanTag& tag);

    /// From here to the end of the tag's element, geometry of that kind goes to the element. With none it is
    /// passed over.
    void BeginGeometry(const PlanTag& tag, TGeometryStatus status, TGeometryElement* element);
    void EndGeometry();
    void Load_KZL(const PlanTag& /*tag*/) { EndGeometry(); }
    void Load_P(const PlanTag& /*tag*/) { FAreaStatus = asNil; }
    void Load_L(const PlanTag& tag);
    void Load_B(const PlanTag& tag);
    void AddRing(TPolyLineElement& border);

    /// False if they all have one colour, which then means nothing.
    bool TakeColoursOfDetailAreas();
    void FindParcelLines();

    int FXMLSize = 0;
    bool Futf8 = false;
    /// Sub-compartments have no letters, and take those of their stands.
    bool FDilecBYPorost = false;
    bool FG_DIL = false;
    Owned<TSortedEntity> FSkipElements;

    /// Each holds string elements that are named by a kind and name its layer.
    Ref<TEntity> FARE_Druhy_L;
    Ref<TEntity> FLIN_Druhy_L;
    Ref<TEntity> FPNT_Druhy_L;
    Ref<TEntity> FTXT_Druhy_L;

    /// In test mode only the elements of one name are read, as plain areas.
    bool FTest = false;
    QString FTestElement;
    Ref<TEntity> FTestLayer;

    // Scripts set these; they have no effect.
    QString FTestType;
    QString FTempDirectory;
    bool FPerPartes = false;
    bool FKzl = false;
    Ref<TEntity> FAreaEntity;

    Ref<TLesniCelek> FLesniCelek;
    bool replacesPlan_ = false;
    bool tablesWritten_ = false;
    /// The plan may be written; an open project keeps it as it was, until the map of this import is saved.
    bool keepsPlan_ = false;
    /// From then on the tables may have changed.
    bool commitTried_ = false;
    /// From the file's LHC element until the tables are committed.
    std::unique_ptr<TableImport> tables_;
    InventoryImport inventory_;

    /// The file, while DoIt runs.
    QByteArray content_;

    TGeometryStatus FGeometryStatus = gsNil;
    TAreaStatus FAreaStatus = asNil;
    /// The element that is being given its geometry, and the depth of its tag.
    Ref<TGeometryElement> target_;
    int targetDepth_ = 0;
    /// Takes the storeys, even where its geometry is skipped.
    Ref<TGeometryElement> lastGroup_;
    Ref<TPolyLineAreaElement> FActual_GArea;
    Ref<TPolyLineAreaElement> FActual_Hole;
    Ref<TPolyLineElement> FActual_GLine;
};

} // namespace kib
