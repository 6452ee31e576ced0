#pragma once

#include "app/storage/modules/data_module.h"
#include "app/storage/register.h"
#include "app/storage/sources/new_plans.h"
#include "app/storage/unit/forest_unit.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/test_plan.h"

#include <QDir>
#include <QMap>

#include <functional>

namespace kib::test {

/// While it lives, the program folder is a temporary one with the real code tables and empty plans. So what
/// opening a plan notes in qvk.ini stays in the test.
class PlanProgramFolder {
public:
    PlanProgramFolder()
    {
        RegisterStorage();
        for (const char* name : {"ciselnik", "CiselLITE", "PRAZDDATA", "PrazdDatLite"})
            QFile::link(ProgramPath(name), folder_.Path(name));
        SetProgramFolder(folder_.Path());
    }
    ~PlanProgramFolder() { SetProgramFolder({}); }

private:
    const TempFolder folder_;
    const ScopedValue<TTypDatLHP> kind_{AktualniTypDatLHP, TTypDatLHP::NeniLHP};
};

/// A unit that has recognised the folder and loaded nothing yet.
inline Owned<TLesniCelek> UnitOn(const QString& folder, bool readOnly = false)
{
    Owned<TLesniCelek> unit = New<TLesniCelek>();
    unit->NajdiTypDatLHP(false, folder, false, readOnly, true, false);
    return unit;
}

/// The numbers of the compartments that a walk of the unit loads, from the first on.
inline std::vector<int> WalkedNumbers(TLesniCelek& unit)
{
    std::vector<int> numbers;
    unit.nactiPrvniOddeleni();
    while (TOddeleni* compartment = unit.LHC()->Oddeleni()) {
        numbers.push_back(compartment->FODD);
        if (unit.KonecOddeleni())
            break;
        unit.nactiOddeleni(false);
    }
    return numbers;
}

/// Saves the header of unit 417 and a FilledCompartment for each number into an empty plan, each changed first by
/// `change` where one is given.
inline void FillPlan(const QString& folder, std::initializer_list<int> numbers,
                     const std::function<void(TOddeleni&)>& change = {})
{
    const Owned<TLesniCelek> unit = UnitOn(folder);
    unit->LHC()->FRId = 1;
    unit->LHC()->FLHC_KOD = 417;
    unit->LHC()->FLHC_NAZ = "Březina";
    PlanTables& plan = unit->LOvr98vd()->WritablePlan();
    Transaction transaction(*plan.GetDatabase());
    unit->ulozSe();
    for (const int number : numbers) {
        const Owned<TOddeleni> compartment = FilledCompartment(number);
        if (change)
            change(*compartment);
        plan.UlozOddeleni(*compartment, TVcetneBarev::VcetneBarvy1);
    }
    transaction.Commit();
}

/// FillPlan, turned into the older table set of a Paradox plan: its header lacks LHC_PN_PRO, and its other
/// land and other areas hang on the sub-compartment, not on the stand.
inline void FillOlderPlan(const QString& folder, std::initializer_list<int> numbers)
{
    FillPlan(folder, numbers);
    const DatabasePtr set = Database::Paradox(folder);
    set->DropColumn("LHC", "LHC_PN_PRO");
    const auto parentOf = [&](const QString& table, int id) {
        Dataset rows(set, table);
        rows.Open();
        if (!rows.Locate(rows["ID"], QString::number(id)))
            throw Error(table + " lacks the row " + QString::number(id));
        return rows["VAZBA"].AsInteger();
    };
    for (const char* table : {"JINE_POZ", "OST_POZ"}) {
        Dataset land(set, table);
        land.Open();
        for (land.First(); !land.Eof(); land.Next()) {
            const int subCompartment = parentOf("POROST", land["VAZBA"].AsInteger());
            land.Edit();
            land["VAZBA"].SetInteger(parentOf("DILEC", subCompartment));
            land.Post();
        }
    }
}

/// Each file of the folder with its bytes.
inline QMap<QString, QByteArray> FilesOf(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files[name] = ReadBytes(JoinPath(folder, name));
    return files;
}

/// Makes the folder anew a DB98 plan of Paradox with compartment 3 that lacks the table `gone`, and answers its
/// files.
inline QMap<QString, QByteArray> PlanLackingTable(const QString& folder, const QString& gone)
{
    if (!QDir(folder).removeRecursively())
        throw Error(folder + " cannot be emptied");
    ForceDirectories(folder);
    if (!ZalozZdrojParadox(folder))
        throw Error("no DB98 plan could be made in " + folder);
    FillPlan(folder, {3});
    if (!QFile::remove(JoinPath(folder, gone)))
        throw Error(gone + " cannot be taken out of " + folder);
    return FilesOf(folder);
}

} // namespace kib::test
