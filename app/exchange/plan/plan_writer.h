#pragma once

#include "app/exchange/xml/xml_saver.h"
#include "draw/geometry/plane.h"

#include <QSet>

#include <array>

namespace kib {

class TAreaElement;
class TDilec;
class TEtaz;
class TGeometry;
class TGeometryElement;
class Tgis_ForestModel;
class Tgis_Dilec;
class Tgis_ForestUnit;
class Tgis_Oddeleni;
class Tgis_Porost;
class Tgis_PorostniSkupina;
class Tgis_Stratum;
class TLesniCelek;
class TLesniMnozina;
class TOddeleni;
class TPorost;
class TPorostniSkupina;

/// While this is on, an export gathers the plan's combinations of management set and forest type for MZD.
extern bool SbiratMZDHospSoub;

/// Writes a forest management plan as exchange XML. The description comes from a forest unit (VOQ) and the
/// geometry from the map's forest model (KIB); the map alone gives a plan down to the stand groups.
///
/// The schema says which attributes an element has, and each is filled from the property of its name.
/// Problems go to ErrorText and the protocol script. Error is 1 when the file lacks a part of the plan.
class TExportLHCtoXML : public TXMLSaver {
    KIB_CLASS(TExportLHCtoXML, TXMLSaver)

public:
    void DoIt() override;
    /// A copy that puts the lines into an earlier export runs to its end.
    bool HeedsBreak() const override { return !FInsertKLO; }
    void SaveHeader() override;
    /// A run that the user broke off leaves the file as it was.
    void Finish() override;
    void SaveRootElement() override;
    /// Checks the values against the schema first.
    void SaveDTDElementSTART(TDTDModelElement* definition) override;

    /// From plan data, preferring a property's twin that ends in "_xml". Values without a property stay.
    void FillElementAttributes(TDTDModelElement* definition, TElement* source);
    /// From an element of the map. Values without a property are emptied.
    void FillGElementAttributes(TDTDModelElement* definition, TElement* source);
    void CheckDTDElement(TDTDModelElement& definition);

    /// Each writes the layer's elements of one kind of shape. A positive `group` selects among lines only.
    void SavePointEntity(TEntity* layer, int group, const QString& tag);
    void SaveLineEntity(TEntity* layer, int group, const QString& tag);
    void SaveAreaEntity(TEntity* layer, int group, const QString& tag);
    void SaveTextEntity(TEntity* layer, int group, const QString& tag);
    void SaveMP(TGeometry* area, bool inMP);

    void SetErrorText(const QString& problem);
    /// Classifies a line for the two copying modes: 1 and 2 open and close an inventory block, 4 is a KLO.
    int GetElementAndID(const QString& line, QString& IDS, int& IDI) const;
    /// The HOS and IK blocks of the inventory file SPIXML, copied whole.
    void InsertSPI();
    /// The inventory blocks from SPIModel: its management complexes, then its campaigns.
    void SaveSPI();
    void SaveHOS();
    void SaveIK();
    /// Copies SourceFileName with the line objects of KLONames inserted before its first KLO.
    void DoInsertKLO();
    void RunScript(const QString& file);

    /// Whether the first number in the name is at least `from` and below `limit`.
    static bool CheckPSKValue(const QString& name, int from, int limit);
    static int Calculate_PSK_ZNACKA(TPorostniSkupina* group);

    Ref<TLesniCelek> FLesniCelek;
    Ref<Tgis_ForestModel> FForestModel;
    Ref<TEntity> FLayers;
    bool FVOQ = false;
    bool FKIB = false;
    QString FProtocolScript;
    QString FErrorText;
    /// The designation of what is being written, such as "12Aa 5".
    QString FPRLString;

private:
    using LayerWriter = void (Self::*)(TEntity*, int, const QString&);
    static void PublishWalk(Publisher<Self>& p);

    TDTDModelElement* Definition(const QString& tag) { return GetDTD()->FindDTDElement(tag); }
    bool Declares(const QString& parent, const QString& child);
    void ReportIncomplete(const QString& problem);
    bool ChooseSources();

    /// The tags around `content`, with the values that the definition holds. Nothing without a definition.
    void SaveElement(TDTDModelElement* definition, const std::function<void()>& content = {});
    /// The same with the values of an element of the plan, or of the map.
    void SaveRecord(const QString& tag, TElement& record, const std::function<void()>& content = {});
    void SaveMapUnit(const QString& tag, Tgis_ForestUnit& unit, const std::function<void()>& content);
    void SaveRecords(const QString& tag, TLesniMnozina& records);
    /// Sets the designation on a level, 0 being the compartment, and drops those below it.
    void SetPosition(int level, const QString& designation);

    void SaveLHC();
    void FillLHCtoSelf();
    void SaveCodeLists();
    void SaveSCHU();
    void SaveMZD();

    // The walk through plan data. Those that answer false have missed their unit on the map.
    void SaveODD();
    bool SaveDIL(TDilec& subCompartment);
    bool SavePOR(TPorost& stand);
    void SavePSK(TPorostniSkupina& group);
    /// The groups of the map stand that the plan lacks: written from the map, and named in the protocol.
    void SaveMapOnlyGroups(TPorost& stand, Tgis_Porost& onMap);
    /// The same for the map's compartments that the plan lacks, with their groups. Its sub-compartments and
    /// stands that the plan lacks follow those of the plan.
    void SaveMapOnlyCompartments(const QSet<int>& inPlan);
    void CompareAreas(TPorostniSkupina& group, Tgis_PorostniSkupina& onMap);
    /// The file has no place for an area of the map's stand groups that no stand holds, as one that was
    /// described without its whole path: each is named in the protocol.
    void ReportGroupsOutsideStands();
    void SaveETZ(TEtaz& storey);
    void SaveLand(const QString& tag, TLesniMnozina& records, const QString& parcelTag);
    void SaveCPP(const QString& tag);

    // The blocks of the state enterprise. SaveVOD and SaveVRS are not part of the run.
    TEntity* ImportBlock(const QString& block);
    static TEntity* BlockPart(TEntity* layer, const QString& name);
    void SaveKOM();
    void SaveVOD();
    void SaveVRS();
    void SaveKZL();
    void SaveLS();
    void SaveREV();
    void SavePAR();
    void SaveSKP();
    void SaveZRO();

    // The field inventory from the model. A record's values are its own; a missing list is a problem.
    void SaveInventoryRecord(const QString& tag, TElement& record, const std::function<void()>& content = {});
    void SaveInventoryArea(const QString& tag, const QString& what, Tgis_ForestUnit& area);
    /// Each record of the owner's list `tag`, written as itself unless `content` says otherwise.
    void SaveInventoryList(TElement& owner, const QString& tag, const QString& problem,
                           const std::function<void(TElement&)>& content = {});
    void SaveStratum(Tgis_Stratum& stratum);

    // The walk through the map alone. With `lacking`, the plan lacks the unit, and each group is named in the
    // protocol as it is written.
    void SaveMapCompartments();
    void SaveMapCompartment(Tgis_Oddeleni& compartment, bool lacking);
    void SaveMapSubCompartment(Tgis_Dilec& subCompartment, bool lacking);
    void SaveMapStand(Tgis_Porost& stand, bool lacking);
    /// A stand group, or land, under `tag`. Without `lacking` the map gives no area; with it the plan has none,
    /// and the outline gives each of the areas that the plan would record.
    void SaveMapArea(const QString& tag, Tgis_PorostniSkupina& area, bool lacking);
    /// Where the map's stand groups end and its non-stocked land, other land and other areas begin.
    struct GroupRange {
        QString tag;
        int from;
        int limit;
    };
    std::array<GroupRange, 4> GroupRanges() const;

    /// The outline of a unit above the stand, which only the state enterprise wants.
    void SaveOutline(const QString& parent, Tgis_ForestUnit* unit, const QString& problem);
    /// The area of the map's current stand group.
    void Save_OBRAZ(const QString& tag);
    void SaveLayers(const QString& tag, const QString& names, LayerWriter write);
    void Set_LastEntity(TEntity* layer);
    struct ObjectKind;
    void SaveObjects(const ObjectKind& kind, TEntity* layer, int group, const QString& tag);
    void SaveShape(TGeometryElement& object, const TDTDModelElement& image);
    void WriteArea(const TAreaElement& area);
    void WriteLine(const std::vector<TDoubleCoord>& vertices);
    QString VertexTag(TDoubleCoord point) const;
    /// The place as the file gives it: in WGS 84 where asked.
    TDoubleCoord WrittenPoint(TDoubleCoord point) const;

    QString FISLH_version;
    QString FxmlVersion;
    /// An outline for small owners, not a plan.
    bool FLHO = false;
    bool FDontInsertDTDInfo = false;
    bool FSkipEmptyOptionalAttributes = false;
    bool FWGS84 = false;
    /// With the parcel parts of each area.
    bool FPARC = false;
    /// The first numbers of non-stocked land, other land and other areas among the map's stand groups.
    int FBZLValue = 0;
    int FJPValue = 0;
    int FOPValue = 0;

    /// Names of layers, separated by commas.
    QString FKBONames, FKLONames, FKPONames, FKTONames;
    /// Lines of these kinds are written with another look.
    QString FKLO_ChangeGroup;
    QString FKLO_DefaultDruh, FKLO_DefaultBarva, FKLO_DefaultZnacka;

    /// The variant for the state enterprise, and its stage.
    bool FKZL = false;
    int FKZL_ETAPA = 0;
    int FLHC_KOD = 0;
    QString FLHC_NAZ, FLHP_OD, FLHP_DO;
    Ref<TEntity> FWorkEntity;
    bool FSPI = false;
    bool FSPIKIB = false;
    Ref<TEntity> FSPIModel;
    bool FInsertKLO = false;
    int FLHCID = 0;
    /// The names of scripts, files and folders, by property.
    QHash<QString, QString> paths_;

    /// The record that was written last under each tag, for the protocol script.
    QHash<QString, Ref<TElement>> records_;
    std::array<QString, 4> position_;
    Ref<TEntity> F_LastEntity;
    QString FLastEntityName;
};

} // namespace kib
