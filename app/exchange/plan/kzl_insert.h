#pragma once

#include "app/exchange/xml/xml_saver.h"
#include "draw/geometry/plane.h"

namespace kib {

class TAreaElement;
class TGeometry;
class Tgis_ForestModel;
class Tgis_ForestUnit;

/// Completes an exchange file for the state forest enterprise. Insertion copies a plan written elsewhere
/// and adds the outlines of the management unit, its compartments and sub-compartments from the map, and
/// the enterprise's blocks before the cartography; repair replaces the objects from the first CES to the
/// first VRS; preparation writes a file with the enterprise's block alone.
///
/// The blocks come from scripts, which hand a layer back in WorkEntity. The output may be the source:
/// it is written aside and replaces the old file only when the run ends without a fatal stop; its schema
/// beside it is written only then too. A unit that the map has without an outline gets no _OBRAZ element,
/// and the end of the run lists them, and says so when the source had no cartography to put the blocks
/// before.
class TInsertKZLToXML : public TXMLSaver {
    KIB_CLASS(TInsertKZLToXML, TXMLSaver)

public:
    enum LineKind { kOther = 0, kLHC = 1, kODD = 2, kDIL = 3, kKBO = 4, kCES = 5, kVRS = 6 };

    void DoIt() override;
    void Start() override;
    void Finish() override;
    void SaveHeader() override;
    virtual void DoInsertKZL();
    virtual void DoRepairVODKOM();
    virtual void DoPreparing();
    virtual void DoPreparingFinally();

    /// Classifies a line of the source by its first tag; only the first attribute is read.
    static int GetElementAndID(const QString& line, QString& IDS, int& IDI);

    void SaveLHC_OBRAZ();
    void SaveODD_OBRAZ();
    void SaveDIL_OBRAZ();
    void SaveKOM();
    void SaveVOD();
    void SaveVRS();
    void SaveLS();
    void SaveREV();
    void SaveKAT();
    void SavePAR();
    void SaveSKP();
    void SaveZRO();
    void SaveHOP();
    void SaveKZL();
    void SaveKZL_Pre();

    /// A positive `group` selects lines and points; areas are written only of `group`.
    void SavePointEntity(TEntity* layer, int group, const QString& tag);
    void SaveLineEntity(TEntity* layer, int group, const QString& tag);
    void SaveAreaEntity(TEntity* layer, int group, const QString& tag);
    void SaveMP(TGeometry* area);
    void FillElementAttributes(TDTDModelElement* definition, TElement* source);
    void RunScript(const QString& file);

    QString FSourceFileName;
    Ref<Tgis_ForestModel> FForestModel;
    Ref<TEntity> FWorkEntity;
    bool FRepairVODKOM = false;
    bool FPreparing = false;
    bool FPre_LS = false, FPre_REV = false, FPre_KAT = false, FPre_PAR = false, FPre_SKP = false,
         FPre_ZRO = false, FPre_HOP = false;
    QString FISLH_version;
    int FLHC_KOD = 0;
    QString FLHC_NAZ, FLHP_OD, FLHP_DO;
    QString FGISDir, FORGDir;
    /// The names of the block scripts, by property.
    QHash<QString, QString> scripts_;

private:
    enum class Shape { Point, Line, Area };

    TDTDModelElement* Definition(const QString& tag) { return GetDTD()->FindDTDElement(tag); }
    QString Script(const QString& block) const { return scripts_.value("Import" + block + "Script"); }
    bool CheckSetUp();
    /// Clears the work entity and runs the block's script; answers what it handed back.
    TEntity* ImportBlock(const QString& block);
    TEntity* Child(TEntity* layer, const QString& name);
    /// `unitName` names the unit for the list of those without an outline.
    void SaveOutline(const QString& tag, Tgis_ForestUnit* unit, const QString& unitName);
    /// What the insertion had to leave out, in Czech; empty when nothing.
    QString LeftOut(bool blocksInserted) const;
    void SaveObjects(Shape shape, TEntity* layer, int group, const QString& tag);
    void WriteArea(const TAreaElement& area);
    void WriteLine(const std::vector<TDoubleCoord>& vertices, const QString& open, const QString& close);
    /// Ends the copying after a fatal stop: the old output stays.
    void Stop(const QString& message);
    bool ReadLine(QString& line);

    SourceLines source_;
    bool stopped_ = false;
    /// The units whose outline the map lacks, by kind: "LHC", "ODD", "DIL".
    QMap<QString, QStringList> withoutOutline_;
};

} // namespace kib
