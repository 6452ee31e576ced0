#include "app/import/plan_from_source.h"

#include "app/forest/tree/all.h"
#include "app/storage/modules/data_module.h"
#include "app/storage/rows/plan_tables.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/dataset/transaction.h"
#include "script/command_line.h"

#include <optional>
#include <set>

namespace kib {

namespace {

PlanImportKeeper keeper;

/// The open filling of a plan: its transaction, and the project's hold on the plan as it was.
class PlanFilling : public UnitWork {
public:
    explicit PlanFilling(DatabasePtr database)
        : database_(std::move(database)), transaction_(*database_), script_(TCommandLine::Running())
    {
    }
    PlanFilling(const PlanFilling&) = delete;
    PlanFilling& operator=(const PlanFilling&) = delete;

    ~PlanFilling() override
    {
        if (kept_)
            return;
        transaction_.reset();
        if (keeper.release)
            keeper.release();
        // The protocol has listed the compartments as saved: the user learns that they are not, and so does
        // the protocol, which may be kept as a file.
        PostProtocolLine("Import plánu nebyl dokončen: oddělení, která protokol výše uvádí jako uložená, "
                         "uložena nejsou.");
        ShowMessage("Import plánu nebyl dokončen. Tabulky plánu jsou vráceny do stavu před importem.");
        // Short of the user's break of the script that fills, the import was given up (a compartment or a
        // source refused, a failure of the server or of the tables): an unattended run that asked for it
        // has failed, as it has where another import is refused.
        if (!script_ || !script_->BreakWork())
            ReportUnwritten();
    }

    void Keep()
    {
        transaction_->Commit();
        kept_ = true;
    }

    /// False for a number that this filling has taken already. The plan finds a compartment by its number
    /// alone, so a second one of that number (the central database tells two apart by ODD_ID) would be loaded
    /// into the first, which reports their rows as not its own and leaves them out.
    bool TakesNumber(int number) { return numbers_.insert(number).second; }

private:
    DatabasePtr database_;
    std::optional<Transaction<Database>> transaction_;
    /// The script that fills, whose break is the user's own.
    Ref<TCommandLine> script_;
    bool kept_ = false;
    std::set<int> numbers_;
};

bool IsWritable(TLesniCelek& unit)
{
    const TTypDatLHP kind = unit.GetTypDatLHP();
    return !unit.FPouzeCteni && (kind == TTypDatLHP::voq98 || kind == TTypDatLHP::DBlite);
}

/// The plan's tables report their own failures; this reports those of making them writable.
bool Change(TLesniCelek& unit, const std::function<bool(PlanTables&)>& change)
{
    if (!IsWritable(unit)) {
        ShowMessage("Do plánu ve složce " + unit.FAdresarObecnychDatLHP + " nelze zapisovat.");
        return false;
    }
    try {
        PlanTables& plan = unit.LOvr98vd()->WritablePlan();
        plan.statusLine = unit.infoEdit;
        return change(plan);
    } catch (const Error& error) {
        ShowError(error.Text());
        return false;
    }
}

void PublishFilling(Publisher<TLesniCelek>& p)
{
    p.Method("ZacniPlnitPlan",
             [](TLesniCelek& plan, TLesniCelek* source) {
                 // A filling that was not kept is given up first.
                 plan.filling.reset();
                 return source && Change(plan, [&](PlanTables& tables) {
                            if (keeper.keep && !keeper.keep(plan.FAdresarObecnychDatLHP))
                                return false;
                            auto filling = std::make_unique<PlanFilling>(tables.GetDatabase());
                            if (!tables.SmazVse(false) || !tables.UlozLHC(*source->LHC()))
                                return false;
                            plan.filling = std::move(filling);
                            return true;
                        });
             },
             {"Zdroj"});
    p.Method("DokonciPlneniPlanu", [](TLesniCelek& plan) {
        auto* filling = dynamic_cast<PlanFilling*>(plan.filling.get());
        if (!filling)
            return false;
        try {
            filling->Keep();
            plan.filling.reset();
            return true;
        } catch (const Error& error) {
            plan.filling.reset();
            ShowError(error.Text());
            return false;
        }
    });
    p.Method(
        "UlozOddeleniCele",
        [](TLesniCelek& plan, TOddeleni* compartment) {
            if (!compartment)
                return false;
            auto* filling = dynamic_cast<PlanFilling*>(plan.filling.get());
            // Compartment 0 stands for no compartment where the plan is read (its tables' rows of any
            // compartment, the first compartment of the plan), and a number below it has no place in the
            // plan's list: the source is refused as it is for a number twice.
            if (filling && compartment->FODD < 1) {
                const QString number = QString::number(compartment->FODD);
                ShowMessage("Oddělení " + number +
                            " nelze převzít do plánu: číslo oddělení musí být kladné.");
                PostProtocolLine("Oddělení " + number + " neuloženo: číslo není kladné.");
                return false;
            }
            if (filling && !filling->TakesNumber(compartment->FODD)) {
                const QString number = QString::number(compartment->FODD);
                ShowMessage("Oddělení " + number + " je ve zdroji vícekrát. Plán může mít každé číslo oddělení "
                            "jen jednou.");
                PostProtocolLine("Oddělení " + number + " neuloženo: číslo je ve zdroji podruhé.");
                return false;
            }
            const bool saved = Change(plan, [&](PlanTables& tables) {
                // A compartment goes in whole or not at all.
                Transaction transaction(*tables.GetDatabase());
                if (!tables.UlozOddeleni(*compartment, TVcetneBarev::VcetneBarvy1))
                    return false;
                transaction.Commit();
                return true;
            });
            PostProtocolLine("Oddělení " + QString::number(compartment->FODD) +
                             (saved ? " uloženo: " : " neuloženo: ") + QString::number(compartment->Groups().size()) +
                             " skupin, " + QString::number(compartment->Storeys().size()) + " etáží.");
            return saved;
        },
        {"VOdd"});
}

} // namespace

void SetPlanImportKeeper(PlanImportKeeper given)
{
    keeper = std::move(given);
}

void RegisterPlanFilling()
{
    Publisher<TLesniCelek>::Extend(PublishFilling);
}

} // namespace kib
