#pragma once

#include "app/gis/voq/point_list.h"
#include "geo/space/collections.h"
#include "kernel/tool.h"

#include <map>

namespace kib {

class FieldValue;
class SqliteStatement;

/// The stand groups' points in the SQLite file of a plan. DoIt reads them into a tree of compartments,
/// sub-compartments and stands; the point operations change memory and file together.
class TVOQ_Info : public TTool {
    KIB_CLASS(TVOQ_Info, TTool)
public:
    // Values of Error.
    static constexpr int kNoFileName = 1;
    static constexpr int kNoFile = 2;
    static constexpr int kHeaderUnreadable = 3;
    static constexpr int kPointsUnreadable = 4;
    /// The last point operation has changed neither the file nor memory.
    static constexpr int kNotWritten = 5;

    /// Adds to what earlier runs have read. A file without the tables throws.
    void DoIt() override;
    void Loaded() override;

    /// All point lists, each named by its identifier.
    TGeometryElementCollection* Get_ps_xy() { return NamedPart(allLists_, "PS_XY"); }
    /// The root of the tree. Each node's rectangle covers the lists below it.
    TRectEntity* GetPRL() { return NamedPart(tree_, "PRL"); }

    /// From memory, or else from the file.
    Tgis_PSK_VOQ* GetPSKbyID(int id);
    /// The list of that stand group, made if need be, with the designations that the file gives it now. Null
    /// if the file lacks it, or could not be read before.
    Tgis_PSK_VOQ* TryToFindPSinDB(int id);
    void RenamePSKbyID(int id) { TryToFindPSinDB(id); }

    void AddPSK_point(Tgis_PSK_VOQ* list, double x, double y);
    /// Writes where the list's current point has been moved to. If that fails, the point goes back.
    void UpdatePSK_point_at_Pointindex(Tgis_PSK_VOQ* list);
    void DeletePSK_point_at_Pointindex(Tgis_PSK_VOQ* list);

    // These follow changes that others make in the file, and so change only memory.
    void DeletePSKbyID(int id);
    void Delete_ODD(const QString& odd) { DeleteNode({odd}); }
    void Delete_DIL(const QString& odd, const QString& dil) { DeleteNode({odd, dil}); }
    void Delete_POR(const QString& odd, const QString& dil, const QString& por)
    {
        DeleteNode({odd, dil, por});
    }
    void Rename_ODD(const QString& odd, const QString& newName);
    void Rename_DIL(const QString& odd, const QString& dil, const QString& newName);
    void Rename_POR(const QString& odd, const QString& dil, const QString& por, const QString& newName);

    // The header of the plan.
    int FLHC_KOD = 0;
    QString FLHC_Nazev;
    QString FLHP_OD;
    QString FLHP_DO;
    QString FLHP_VOQ;

    QString FDBFile;
    bool FVOQExists = false;
    /// Whether the map shows the stand groups' labels.
    bool FVisible_Text = false;

private:
    /// Runs a query and hands on its rows. A failure sets Error to `failure`, and is thrown on.
    void ForEachRow(const QString& sql, const std::vector<FieldValue>& parameters, int failure,
                    const std::function<void(const SqliteStatement&)>& take);
    /// The number of rows changed; nothing, with Error set, on a failure.
    std::optional<qint64> Write(const QString& sql, const std::vector<FieldValue>& parameters);

    /// For a row that begins with ODD, DIL, POR and PSK.
    Tgis_PSK_VOQ& ListOfRow(const SqliteStatement& row, int id);
    void AddPoint(Tgis_PSK_VOQ& list, int number, TDoubleCoord position);
    void WidenNodes(Tgis_PSK_VOQ& list);
    TRectEntity* FindNode(const QStringList& path);
    void DeleteNode(const QStringList& path);
    /// Answers the lists below the node.
    std::vector<Tgis_PSK_VOQ*> RenameNode(const QStringList& path, const QString& newName);

    Ref<TGeometryElementCollection> allLists_;
    Ref<TRectEntity> tree_;
    /// Where the file has each point, by stand group and number.
    std::map<std::pair<int, int>, TDoubleCoord> storedPositions_;
};

} // namespace kib
