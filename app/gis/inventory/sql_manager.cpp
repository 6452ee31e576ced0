/*
 * Moves a field inventory between its SQLite file and the model in FPIL. Loading upgrades an older
 * file, checks the positions and then reads table by table, parents before children, because a row
 * finds its parent by setting the model's current campaign, stratum, locality or plot. Saving
 * walks the other way, from a record down through its lists, inside one transaction. Both rely on
 * the table in KindOf, which ties a class to its database table and to its child lists.
 */
#include "app/gis/inventory/sql_manager.h"

#include "app/gis/inventory/tables.h"
#include "app/gis/support/publishing.h"
#include "platform/core/error.h"

namespace kib {

using namespace inventory;

namespace {

/// A kind of record: its table, and the properties that lead to the lists which are saved with it.
struct RecordKind {
    // Held by reference, because KindOf recognises a class by the address of its ClassInfo.
    const ClassInfo& recordClass;
    const Table& table;
    // Names as published with Computed. InsertTree follows them in this order, so a campaign's
    // plots are written before its strata.
    std::vector<const char*> lists = {};
};

/// Null for a class that has no table.
const RecordKind* KindOf(const ClassInfo& recordClass)
{
    // Plots are saved with their campaign, which has them all, and not again with their stratum.
    static const RecordKind kinds[] = {
        {Tpil_IK::StaticClass(), kCampaigns, {"IP", "VS"}},
        {Tpil_VS::StaticClass(), kStrata, {"KIL"}},
        {Tpil_KIL::StaticClass(), kLocalities, {"KIP"}},
        {Tpil_KIP::StaticClass(), kSubPlots},
        {Tpil_IP::StaticClass(), kPlots, {"VZ", "PNO", "OBN"}},
        {Tpil_VZ::StaticClass(), kTrees},
        {Tpil_PNO::StaticClass(), kPoints},
        {Tpil_OBN::StaticClass(), kRegeneration},
    };
    // Compares addresses, so the class must match exactly: a class derived from one of these gets
    // null and not its base's entry.
    const auto* found =
        std::ranges::find(kinds, &recordClass, [](const RecordKind& kind) { return &kind.recordClass; });
    return found != std::end(kinds) ? found : nullptr;
}

/// A record with all below it, or every record of a list.
void InsertTree(RowWriter& writer, TElement& element)
{
    // A list has no row of its own and just passes the walk on to its records; an empty one writes
    // nothing. An element that is neither a list nor of a kind in the table is passed over with
    // all below it.
    if (const auto* list = As<Tpil_Collection>(&element)) {
        for (TElement* record : list->Elements())
            InsertTree(writer, *record);
    } else if (const RecordKind* kind = KindOf(element.Class())) {
        // The parent's row goes in before those of its children. Saving a campaign with one plot
        // of two trees writes the campaign, the plot, then the trees, and after them the strata.
        writer.Insert(kind->table, element);
        for (const char* list : kind->lists)
            InsertTree(writer, *element.GetPropertyElementByName(list));
    }
}

// Leaves the record's campaign and stratum selected in the model. Load_IP and Load_KIP depend on
// that selection after the call.
Tpil_VS* StratumOf(TPil_Model& model, const Tpil_StratumPlochaElement& record)
{
    model.SetIK_Name(record.FKAMPAN);
    model.SetVS_Name(record.FSTRATUM);
    return model.GetActualVS();
}

Tpil_IP* PlotOf(TPil_Model& model, const Tpil_StratumPlochaLokalitaElement& record)
{
    // Called for the selection it makes; the result is not needed. The plot is then chosen by
    // LOKALITA, and PLOCHA plays no part.
    StratumOf(model, record);
    model.SetIP_Cislo(record.FLOKALITA);
    return model.GetActualIP();
}

/// Before anything is read: a record that would lie hundreds of kilometres off the map, or stretch every view
/// of it, is no record of this inventory.
void RefusePositionsOffTheMap(SqliteConnection& file)
{
    // Plots and auxiliary points are the two kinds that store a position as text. The first bad
    // one ends the check with an error that names the file, table, keys, column and text.
    for (const auto& [table, column] : {std::pair{&kPlots, "GGEOM"}, std::pair{&kPoints, "GEOM_PNO"}}) {
        ForEachText(file, *table, column, [&](const QString& keys, const QString& text) {
            if (IsPositionOffTheMap(text))
                throw FileError(
                    QString(R"(Soubor %1, tabulka %2 (%3): poloha %4 "%5" není místem na mapě; )"
                            R"(patří sem kladné souřadnice X$Y S-JTSK, jako "1100000.00$700000.00".)")
                        .arg(file.Path(), table->name, keys, column, text));
        });
    }
}

template <class Parent, class List>
void AddTo(Parent* parent, List* (Parent::*list)(), TElement& record)
{
    // A null parent means that the row's parent was not found, and the record then joins no list.
    if (parent)
        (parent->*list)()->AddElement(&record);
}

} // namespace

KIB_PUBLISH(TPIL_SQLManager, "t_PILManager")
{
    p.Field("PIL", &Self::FPIL).NotStored();
    p.Command("LoadPIL", [](Self& manager, bool) { manager.Load_PIL(); });
    PublishSwitch(p, "SavePIL", &Self::Save_PIL);
}

SqliteConnection& TPIL_SQLManager::File() const
{
    return *OpenDatabase().Connection();
}

TPil_Model& TPIL_SQLManager::Model()
{
    // Made on first need, so a load can fill a model that was set beforehand or start with a new
    // one.
    if (!FPIL)
        FPIL = New<TPil_Model>().Release();
    return *FPIL;
}

void TPIL_SQLManager::KeepingError(const std::function<void()>& operation)
{
    // Cleared first, so that after a success no earlier failure shows. The text is not cleared and
    // has a meaning only while FError is set.
    FError = 0;
    try {
        operation();
    } catch (const Error& error) {
        FError = kExecutionFailed;
        FErrorText = error.Text();
        // Passes the same exception on: the caller still has to handle it, and FError is just a
        // record of it.
        throw;
    }
}

int TPIL_SQLManager::CheckPILVersion()
{
    return SchemaVersion(File());
}

void TPIL_SQLManager::UpdateDB(int version)
{
    KeepingError([&] { UpgradeSchema(File(), version); });
}

TPil_Model* TPIL_SQLManager::Load_PIL()
{
    // Needed here because KeepingError, which also clears it, runs only if the file has to be
    // upgraded.
    FError = 0;
    if (const int version = CheckPILVersion(); version < kSchemaVersion)
        UpdateDB(version);
    // Comes after the upgrade and before the first record, so a refused file adds nothing to PIL,
    // though its schema may already have been upgraded.
    RefusePositionsOffTheMap(File());
    Load_META();
    // From here on the order matters: campaigns, strata, localities, sub-plots, plots, and then
    // what was found on the plots. A child read before its parent would find none and be left out.
    Load_IK();
    Load_VS();
    Load_KIL();
    Load_KIP();
    Load_IP();
    Load_VZ();
    Load_PNO();
    Load_OBN();
    return FPIL;
}

void TPIL_SQLManager::Load_META()
{
    TPil_Model& model = Model();
    // Names are compared in upper case, so "Version" counts as VERSION. Other names are ignored,
    // and of two rows with the same name the later one wins.
    SqliteStatement rows = File().Prepare("SELECT upper(META_NAME), META_VALUE FROM META_INFO");
    while (rows.Step()) {
        if (rows.Text(0) == "VERSION")
            model.Fpil_Version = rows.Text(1);
        else if (rows.Text(0) == "CODENAME")
            model.Fpil_CodeName = rows.Text(1);
    }
}

template <class Record, class Place>
void TPIL_SQLManager::LoadRows(Place place)
{
    // Dereferenced unchecked, so Record must have an entry in KindOf. The cast below relies on the
    // rows being read as records of that same class.
    const RecordKind& kind = *KindOf(Record::StaticClass());
    ReadRows(File(), kind.table, kind.recordClass,
             [&](TElement& record) { place(Model(), static_cast<Record&>(record)); });
}

void TPIL_SQLManager::Load_IK()
{
    LoadRows<Tpil_IK>([](TPil_Model& model, Tpil_IK& campaign) { model.GetIK()->AddElement(&campaign); });
}

void TPIL_SQLManager::Load_VS()
{
    LoadRows<Tpil_VS>([](TPil_Model& model, Tpil_VS& stratum) {
        model.SetIK_Name(stratum.FKAMPAN);
        AddTo(model.GetActualIK(), &Tpil_IK::GetVS, stratum);
    });
}

void TPIL_SQLManager::Load_KIL()
{
    LoadRows<Tpil_KIL>([](TPil_Model& model, Tpil_KIL& locality) {
        AddTo(StratumOf(model, locality), &Tpil_VS::GetKIL, locality);
    });
}

void TPIL_SQLManager::Load_KIP()
{
    LoadRows<Tpil_KIP>([](TPil_Model& model, Tpil_KIP& subPlot) {
        StratumOf(model, subPlot);
        // Must follow StratumOf, as the locality is looked for in the selected stratum.
        model.SetKIL_Cislo(subPlot.FPLOCHA);
        AddTo(model.GetActualKIL(), &Tpil_KIL::GetKIP, subPlot);
    });
}

void TPIL_SQLManager::Load_IP()
{
    LoadRows<Tpil_IP>([](TPil_Model& model, Tpil_IP& plot) {
        AddTo(StratumOf(model, plot), &Tpil_VS::GetIP, plot);
        // StratumOf in the line above has selected the campaign used here. The two parents are
        // tested separately, so a plot can join one list without the other.
        AddTo(model.GetActualIK(), &Tpil_IK::GetIP, plot);
    });
}

void TPIL_SQLManager::Load_VZ()
{
    LoadRows<Tpil_VZ>(
        [](TPil_Model& model, Tpil_VZ& tree) { AddTo(PlotOf(model, tree), &Tpil_IP::GetVZ, tree); });
}

void TPIL_SQLManager::Load_PNO()
{
    LoadRows<Tpil_PNO>(
        [](TPil_Model& model, Tpil_PNO& point) { AddTo(PlotOf(model, point), &Tpil_IP::GetPNO, point); });
}

void TPIL_SQLManager::Load_OBN()
{
    LoadRows<Tpil_OBN>(
        [](TPil_Model& model, Tpil_OBN& record) { AddTo(PlotOf(model, record), &Tpil_IP::GetOBN, record); });
}

void TPIL_SQLManager::FillPillRecord(TElement* record)
{
    // The null test stands in the loop condition, so without a record the result is not even asked
    // for its fields.
    for (int i = 0; record && i < Tab().FieldCount(); ++i) {
        const Field field(Tab(), i);
        SetColumn(*record, field.Name(), field.Value());
    }
}

void TPIL_SQLManager::Save_PIL()
{
    // Uses FPIL and not Model(), so that saving without a model does nothing instead of making an
    // empty one.
    if (FPIL)
        Save(FPIL->GetIK());
}

void TPIL_SQLManager::Save(TElement* record)
{
    if (!record)
        return;
    KeepingError([&] {
        // One transaction spans the whole tree. If an insert throws, Commit is not reached and
        // none of the rows stay.
        Transaction transaction(File());
        RowWriter writer(File());
        InsertTree(writer, *record);
        transaction.Commit();
    });
}

void TPIL_SQLManager::UpdateRow(TElement* record)
{
    if (record)
        RowWriter(File()).Update(KindOf(record->Class())->table, *record);
}

void TPIL_SQLManager::DeleteRow(TElement* record)
{
    if (record)
        RowWriter(File()).Delete(KindOf(record->Class())->table, *record);
}

} // namespace kib
