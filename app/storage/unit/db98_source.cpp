/*
 * Lets a unit load, walk, save and delete its compartments through one of its two data modules,
 * the Paradox one or the lite one, chosen once by the form. Reading goes through the module's
 * plan, writing through Change, which fetches the writable plan and turns an Error into a message
 * and false. The walk made by Rewind, AtEnd and ReadNext runs over a private list of stored rows,
 * which Delete prunes and, in the Paradox form, Read moves on.
 */
#include "app/storage/unit/db98_source.h"

#include "app/codelists/books/code_books.h"
#include "app/storage/modules/decree_lists.h"
#include "app/storage/modules/paradox_module.h"
#include "app/storage/modules/sqlite_module.h"
#include "app/storage/unit/forest_unit.h"
#include "platform/core/prompt.h"

#include <deque>

namespace kib {

namespace {

class Db98Source : public PlanSource {
public:
    Db98Source(TLesniCelek& unit, PlanForm form) : unit_(unit), form_(form) {}

    void LoadHeader() override
    {
        // The module is fetched before anything is set: Module throws when the Paradox module is
        // absent, and the unit then keeps its former load mark.
        TDb98Module& module = Module();
        unit_.FJakBylNacten = IsParadox() ? kLoadedAsVoq98 : kLoadedAsLite;
        module.Plan().NactiHlavickuLHC(*unit_.LHC());
        // Another unit may have taken the code tables over since, or away with it.
        if (IsParadox()) {
            unit_.PriradCiselnik_DB98();
            SetCurrentParadoxHolder(unit_.Ciselnik_TB());
        } else {
            unit_.LOvr98VCL()->naplnCiselnikVCL();
        }
        unit_.LHC()->SetEdition(module.GetEdition());
        unit_.FAdresarStandardu = unit_.ZdrojNazev();
    }

    void LoadCodeBooks(bool reportMissing) override
    {
        TDb98Module& module = Module();
        if (IsParadox())
            unit_.CiselZarno()->nactiSeZZrnu(module.AdresarPHS(), reportMissing);
        NactiCiselnikyPHS(*unit_.CiselZarno(), module);
    }

    std::vector<int> Numbers() override
    {
        std::vector<int> numbers;
        for (const StoredCompartment& row : Module().Plan().Compartments())
            numbers.push_back(row.number);
        return numbers;
    }

    void Rewind() override
    {
        // The whole list is taken anew, so a walk under way is dropped and starts from the first
        // row again.
        const std::vector<StoredCompartment> rows = Module().Plan().Compartments();
        ahead_.emplace(rows.begin(), rows.end());
    }

    bool AtEnd() override { return Ahead().empty(); }

    Owned<TOddeleni> ReadNext(bool /*showProgress*/) override
    {
        while (!AtEnd()) {
            // The row is copied and removed before it is read. The copy must come first, as
            // pop_front destroys the element that front refers to. A row that yields no
            // compartment is passed over, so null comes back only when the list has run out.
            const StoredCompartment row = Ahead().front();
            Ahead().pop_front();
            if (Owned<TOddeleni> compartment = Module().Plan().NactiOddeleni(row, unit_.VcetneBarev))
                return compartment;
        }
        return nullptr;
    }

    Owned<TOddeleni> Read(int number) override
    {
        Owned<TOddeleni> compartment =
            Module().Plan().NactiOddeleniDleCisla(QString::number(number), unit_.VcetneBarev);
        // A negative FRId counts as not found, just like a null result.
        if (!compartment || compartment->FRId < 0)
            return nullptr;
        // In the Paradox form a direct read also moves the walk, so the next ReadNext gives the
        // compartment after this one. In the lite form the walk stays where it was.
        if (IsParadox())
            ContinueAfter(*compartment);
        return compartment;
    }

    void ReadAll(const std::function<void(TOddeleni&)>& visit) override
    {
        // Goes through the rows without touching ahead_, so it does not move a walk in progress.
        for (const StoredCompartment& row : Module().Plan().Compartments()) {
            if (const Owned<TOddeleni> compartment = Module().Plan().NactiOddeleni(row, unit_.VcetneBarev))
                visit(*compartment);
        }
    }

    QString Origin(bool firstCompartment) const override
    {
        return firstCompartment && !IsParadox() ? "Z LITE" : PlanSource::Origin(firstCompartment);
    }

    bool SaveHeader() override
    {
        return Change([&](PlanTables& plan) { return plan.UlozLHC(*unit_.LHC()); });
    }

    bool Rewrite(TOddeleni& compartment) override
    {
        return Change(
            [&](PlanTables& plan) { return plan.UlozZnovuOddeleni(compartment, unit_.VcetneBarev); });
    }

    bool Delete(TOddeleni& compartment) override
    {
        // The id is kept before the deletion, so that dropping the row from the walk does not
        // depend on what the deletion leaves in the object.
        const int id = compartment.FRId;
        const bool deleted =
            Change([&](PlanTables& plan) { return plan.SmazOddeleniDleObjektu(compartment); });
        if (deleted && ahead_)
            std::erase_if(*ahead_, [id](const StoredCompartment& row) { return row.id == id; });
        return deleted;
    }

private:
    bool IsParadox() const { return form_ == PlanForm::Paradox; }

    TDb98Module& Module()
    {
        if (!IsParadox())
            return *unit_.LOvr98VCL();
        if (TOvr98* module = unit_.LOvr98())
            return *module;
        throw Error("Data typu DBlite nelze číst jako Voq98.");
    }

    std::deque<StoredCompartment>& Ahead()
    {
        // An unset list means that no walk has begun, an empty one that it has ended. So AtEnd and
        // ReadNext work without a prior Rewind.
        if (!ahead_)
            Rewind();
        return *ahead_;
    }

    void ContinueAfter(const TOddeleni& compartment)
    {
        // With ids 10, 20 and 30 stored and 20 just read, only 30 stays ahead. If the id is not
        // among the rows, the walk starts from the beginning.
        Rewind();
        const auto row = std::ranges::find(*ahead_, compartment.FRId, &StoredCompartment::id);
        if (row != ahead_->end())
            ahead_->erase(ahead_->begin(), row + 1);
    }

    /// The tables report their own failures; this reports those of making them writable.
    bool Change(const std::function<bool(PlanTables&)>& change)
    {
        try {
            // Module is called inside the try, so a missing Paradox module is also shown as a
            // message here, whereas the reading methods let that Error through.
            PlanTables& plan = Module().WritablePlan();
            plan.statusLine = unit_.infoEdit;
            return change(plan);
        } catch (const Error& error) {
            ShowError(error.Text());
            return false;
        }
    }

    TLesniCelek& unit_;
    PlanForm form_;
    /// The compartments that the walk has yet to read, as they were when it began. So saving, and even
    /// renumbering, the one in hand does not disturb it.
    std::optional<std::deque<StoredCompartment>> ahead_;
};

} // namespace

std::unique_ptr<PlanSource> CreateDb98Source(TLesniCelek& unit, PlanForm form)
{
    return std::make_unique<Db98Source>(unit, form);
}

} // namespace kib
