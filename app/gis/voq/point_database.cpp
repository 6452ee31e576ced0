/*
 * Keeps the points of a SQLite file as lists that hang in two places at once: in the flat
 * collection Get_ps_xy(), found by id, and in the tree GetPRL(), under compartment,
 * sub-compartment and stand. DoIt reads the file into both. Adding, moving or deleting a point
 * writes to the file first, and memory follows the outcome; renaming or deleting nodes and whole
 * lists changes memory only. storedPositions_ remembers where the file has each point, so that a
 * move that could not be written can be undone.
 */
#include "app/gis/voq/point_database.h"

#include "app/gis/support/model_tree.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/dataset/sqlite.h"
#include "platform/dataset/table_error.h"

namespace kib {
namespace {

/// An entity without a name answers with that of its class, and is found by it.
QString NodeName(const QString& designation)
{
    return designation.isEmpty() ? "TRectEntity" : designation;
}

void CollectLists(TEntity* node, std::vector<Tgis_PSK_VOQ*>& lists)
{
    // A list ends the descent, so its points are not searched.
    if (auto* list = As<Tgis_PSK_VOQ>(node))
        return lists.push_back(list);
    for (TEntity* child : ChildrenOf<TEntity>(node))
        CollectLists(child, lists);
}

std::vector<Tgis_PSK_VOQ*> ListsBelow(TEntity* node)
{
    // A finished copy of the pointers, so callers may take lists out of their holders while they
    // loop over it. A null node gives an empty result.
    std::vector<Tgis_PSK_VOQ*> lists;
    CollectLists(node, lists);
    return lists;
}

/// The root, the compartment, the sub-compartment and the stand, made where they are missing.
std::vector<TRectEntity*> NodesDownTo(TRectEntity* root, const QStringList& path)
{
    // For the path "12", "", "3" the result is four nodes: the root, 12, TRectEntity and 3. The
    // last is the stand.
    std::vector<TRectEntity*> nodes{root};
    for (const QString& designation : path)
        nodes.push_back(nodes.back()->NamedPart<TRectEntity>(NodeName(designation)));
    return nodes;
}

} // namespace

KIB_PUBLISH(TVOQ_Info, "t_VOQ_Info")
{
    p.Field("LHC_KOD", &Self::FLHC_KOD);
    p.Field("LHC_Nazev", &Self::FLHC_Nazev);
    p.Field("LHP_OD", &Self::FLHP_OD);
    p.Field("LHP_DO", &Self::FLHP_DO);
    p.Field("LHP_VOQ", &Self::FLHP_VOQ);
    p.Field("DBFile", &Self::FDBFile);
    p.Field("VOQExists", &Self::FVOQExists);
    p.Field("Visible_Text", &Self::FVisible_Text);
    p.Computed("ps_xy", &Self::Get_ps_xy).Public();
    p.Computed("PRL", &Self::GetPRL).Public();

    p.Method("GetPSKbyID", &Self::GetPSKbyID, {"aID"});
    p.Method("TryToFindPSinDB", &Self::TryToFindPSinDB, {"aID"});
    p.Method("RenamePSKbyID", &Self::RenamePSKbyID, {"aID"});
    p.Method("DeletePSKbyID", &Self::DeletePSKbyID, {"aID"});
    p.Method("AddPSK_point", &Self::AddPSK_point, {"aPSK", "ax", "ay"});
    p.Method("UpdatePSK_point_at_Pointindex", &Self::UpdatePSK_point_at_Pointindex, {"aPSK"});
    p.Method("DeletePSK_point_at_Pointindex", &Self::DeletePSK_point_at_Pointindex, {"aPSK"});
    p.Method("Delete_ODD", &Self::Delete_ODD, {"aODD"});
    p.Method("Delete_DIL", &Self::Delete_DIL, {"aODD", "aDIL"});
    p.Method("Delete_POR", &Self::Delete_POR, {"aODD", "aDIL", "aPOR"});
    p.Method("Rename_ODD", &Self::Rename_ODD, {"aODD", "aNew"});
    p.Method("Rename_DIL", &Self::Rename_DIL, {"aODD", "aDIL", "aNew"});
    p.Method("Rename_POR", &Self::Rename_POR, {"aODD", "aDIL", "aPOR", "aNew"});
}

void TVOQ_Info::DoIt()
{
    FLHC_Nazev = FLHP_OD = FLHP_DO = FLHP_VOQ = QString();
    FLHC_KOD = 0;
    FVOQExists = FileExists(FDBFile);
    if (!FVOQExists) {
        FError = FDBFile.isEmpty() ? kNoFileName : kNoFile;
        return;
    }
    // Reset before reading, because ForEachRow sets the error and throws again: an unreadable
    // header also skips the points and the Update.
    FError = 0;

    ForEachRow("SELECT LHC_NAZ, LHC_KOD, LHP_OD, LHP_DO, LHP_VOQ FROM lhc LIMIT 1", {}, kHeaderUnreadable,
               [&](const SqliteStatement& row) {
                   FLHC_Nazev = row.Text(0);
                   FLHC_KOD = static_cast<int>(row.Integer(1));
                   FLHP_OD = row.Text(2);
                   FLHP_DO = row.Text(3);
                   FLHP_VOQ = row.Text(4);
               });
    // One row for each point. The join leaves out a ps without points; such a list comes into
    // being only when TryToFindPSinDB is asked for it.
    ForEachRow("SELECT ODD, DIL, POR, PSK, ps_id, are_id, x, y FROM ps_xy JOIN ps ON ps_id = ps.ID", {},
               kPointsUnreadable, [&](const SqliteStatement& row) {
                   AddPoint(ListOfRow(row, static_cast<int>(row.Integer(4))),
                            static_cast<int>(row.Integer(5)), {row.Real(6), row.Real(7)});
               });
    Get_ps_xy()->Update();
}

void TVOQ_Info::Loaded()
{
    Inherited::Loaded();
    // The map is rebuilt from the lists that were loaded, without opening the file; their
    // positions are taken as the stored ones.
    for (const Tgis_PSK_VOQ* list : ListsBelow(FindElementClass<TGeometryElementCollection>())) {
        for (const TPointElement* point : list->Points())
            storedPositions_[{list->FVOQ_ID, point->GetGIndex()}] = point->GetRefPoint();
    }
}

void TVOQ_Info::ForEachRow(const QString& sql, const std::vector<FieldValue>& parameters, int failure,
                           const std::function<void(const SqliteStatement&)>& take)
{
    try {
        // Each call opens its own connection, and the statement, declared later, ends before it. A
        // row is valid only during the call of `take`.
        SqliteConnection file(FDBFile);
        for (SqliteStatement rows = file.Prepare(sql, parameters); rows.Step();)
            take(rows);
    } catch (const TableError&) {
        // Unlike Write, which turns a failure into an empty result, reading records the error and
        // passes the exception on.
        FError = failure;
        throw;
    }
}

std::optional<qint64> TVOQ_Info::Write(const QString& sql, const std::vector<FieldValue>& parameters)
{
    try {
        SqliteConnection file(FDBFile);
        file.Execute(sql, parameters);
        // Only an earlier write error is lifted by a successful write; an error from reading
        // stays.
        if (FError == kNotWritten)
            FError = 0;
        // The connection is new, so the total is that of this one statement. Zero is still a
        // value: callers that merely test the result treat it as success, and only an empty result
        // means failure.
        return file.TotalChanges();
    } catch (const TableError& error) {
        FError = kNotWritten;
        PostProtocolLine(error.Text());
        return std::nullopt;
    }
}

Tgis_PSK_VOQ& TVOQ_Info::ListOfRow(const SqliteStatement& row, int id)
{
    // Both queries that come here must select ODD, DIL, POR and PSK as their first four columns.
    // The id is passed separately because only one of them selects it.
    TRectEntity* stand = NodesDownTo(GetPRL(), {row.Text(0), row.Text(1), row.Text(2)}).back();
    auto* list = stand->NamedPart<Tgis_PSK_VOQ>(QString::number(id));
    // DoIt comes here once for every point, and the list must enter the collection only once.
    if (!Get_ps_xy()->Contains(list))
        Get_ps_xy()->AddElement(list);
    list->FVOQ_ID = id;
    list->FODD = static_cast<int>(row.Integer(0));
    list->FDIL = row.Text(1);
    list->FPOR = row.Text(2);
    list->FPSK = row.Text(3);
    return *list;
}

Tgis_PSK_VOQ* TVOQ_Info::GetPSKbyID(int id)
{
    // A list is named by its id in decimal, so 57 is looked up as "57" before the file is asked.
    auto* list = As<Tgis_PSK_VOQ>(Get_ps_xy()->FindElementName(QString::number(id)));
    return list ? list : TryToFindPSinDB(id);
}

Tgis_PSK_VOQ* TVOQ_Info::TryToFindPSinDB(int id)
{
    Tgis_PSK_VOQ* list = nullptr;
    // After a failed read or without a file the answer is null and nothing is opened; a failed
    // write does not hinder reading. Only the table ps is asked, so a list made here starts
    // without points.
    if (FError == 0 || FError == kNotWritten) {
        ForEachRow("SELECT ODD, DIL, POR, PSK FROM ps WHERE id = ? LIMIT 1", {id}, kPointsUnreadable,
                   [&](const SqliteStatement& row) { list = &ListOfRow(row, id); });
    }
    return list;
}

void TVOQ_Info::AddPoint(Tgis_PSK_VOQ& list, int number, TDoubleCoord position)
{
    list.AddPoint(number, position);
    // Called only for points read from the file or just inserted into it, so the map holds nothing
    // that the file did not accept.
    storedPositions_[{list.FVOQ_ID, number}] = position;
    WidenNodes(list);
}

void TVOQ_Info::WidenNodes(Tgis_PSK_VOQ& list)
{
    // The path comes from the list's own fields, and missing nodes are made. The Rename methods
    // therefore have to keep those fields equal to the node names, or a second branch would grow
    // under the old name.
    for (TRectEntity* node : NodesDownTo(GetPRL(), {QString::number(list.FODD), list.FDIL, list.FPOR}))
        node->UpdateRect(&list);
    Get_ps_xy()->UpdateRect(&list);
}

void TVOQ_Info::AddPSK_point(Tgis_PSK_VOQ* list, double x, double y)
{
    if (!list)
        return;
    // The number is chosen before the insert, so the row and the point in memory share it. If the
    // insert fails, the list stays as it was.
    const int number = list->GetFreeGIndex();
    if (Write("INSERT INTO ps_xy (ps_id, are_id, x, y) VALUES (?, ?, ?, ?)", {list->FVOQ_ID, number, x, y}))
        AddPoint(*list, number, {x, y});
}

void TVOQ_Info::UpdatePSK_point_at_Pointindex(Tgis_PSK_VOQ* list)
{
    const TPointElement* point = list ? list->GetPointByPointIndex() : nullptr;
    if (!point)
        return;
    const std::pair key(list->FVOQ_ID, point->GetGIndex());
    // The point already stands at its new place in memory; this brings the file up to date, or the
    // point back.
    TDoubleCoord position = point->GetRefPoint();
    const auto changed = Write("UPDATE ps_xy SET x = ?, y = ? WHERE ps_id = ? AND are_id = ?",
                               {position.X, position.Y, key.first, key.second});
    // An empty result compares as less than 0, so a failed statement and one that matched no row
    // both take the other branch.
    if (changed > 0) {
        storedPositions_[key] = position;
    } else {
        // Write reports no error when no row matched, so it is set here. If a point stored at (10,
        // 20) was moved to (11, 20), position becomes (10, 20) again and MovePoint puts it back.
        FError = kNotWritten;
        if (const auto stored = storedPositions_.find(key); stored != storedPositions_.end())
            position = stored->second;
    }
    list->MovePoint(position);
    WidenNodes(*list);
}

void TVOQ_Info::DeletePSK_point_at_Pointindex(Tgis_PSK_VOQ* list)
{
    const TPointElement* point = list ? list->GetPointByPointIndex() : nullptr;
    if (point &&
        Write("DELETE FROM ps_xy WHERE ps_id = ? AND are_id = ?", {list->FVOQ_ID, point->GetGIndex()}))
        list->DeletePointByPointIndex();
}

void TVOQ_Info::DeletePSKbyID(int id)
{
    // The rows of ps and ps_xy are not touched.
    kib::Free(Get_ps_xy()->FindElementName(QString::number(id)));
}

TRectEntity* TVOQ_Info::FindNode(const QStringList& path)
{
    TRectEntity* node = GetPRL();
    // Makes nothing, unlike NodesDownTo: once a step is missing, the rest of the path stays null.
    // An empty path gives the root.
    for (const QString& designation : path)
        node = node ? As<TRectEntity>(node->FindElementName(NodeName(designation))) : nullptr;
    return node;
}

void TVOQ_Info::DeleteNode(const QStringList& path)
{
    TRectEntity* node = FindNode(path);
    // The lists also hang in Get_ps_xy() and are let go there first, while the node still exists
    // to find them by.
    for (Tgis_PSK_VOQ* list : ListsBelow(node))
        Get_ps_xy()->RemoveElement(list);
    kib::Free(node);
}

std::vector<Tgis_PSK_VOQ*> TVOQ_Info::RenameNode(const QStringList& path, const QString& newName)
{
    TRectEntity* node = FindNode(path);
    if (node)
        node->SetName(newName);
    // The lists are returned so that the caller can set the field that belongs to the renamed
    // level. If there is no such node, the result is empty and the caller's loop does nothing.
    return ListsBelow(node);
}

void TVOQ_Info::Rename_ODD(const QString& odd, const QString& newName)
{
    for (Tgis_PSK_VOQ* list : RenameNode({odd}, newName))
        list->FODD = StrToIntDef(newName, 0);
}

void TVOQ_Info::Rename_DIL(const QString& odd, const QString& dil, const QString& newName)
{
    // Renaming A under 12 to B sets FDIL to "B" in all lists below, so WidenNodes then finds 12, B
    // and the stand.
    for (Tgis_PSK_VOQ* list : RenameNode({odd, dil}, newName))
        list->FDIL = newName;
}

void TVOQ_Info::Rename_POR(const QString& odd, const QString& dil, const QString& por, const QString& newName)
{
    // The path names all three levels, since the same stand name may occur under several
    // sub-compartments.
    for (Tgis_PSK_VOQ* list : RenameNode({odd, dil, por}, newName))
        list->FPOR = newName;
}

} // namespace kib
