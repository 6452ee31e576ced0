/*
 * Serves a forest unit's VOQ97 tables as a plan source: the header, the code books and the
 * compartments one at a time. Compartments are looked up by number, so a walk is a queue of
 * numbers that Rewind fills and ReadNext empties from the front. The unit is held by reference and
 * must outlive the source.
 */
#include "app/storage/unit/voq97_source.h"

#include "app/codelists/books/code_books.h"
#include "app/codelists/tables/code_tables.h"
#include "app/forest/tree/compartment.h"
#include "app/storage/modules/voq97_module.h"
#include "app/storage/unit/forest_unit.h"
#include "app/storage/unit/voq97_reader.h"

#include <deque>

namespace kib {

namespace {

class Voq97Source : public PlanSource {
public:
    explicit Voq97Source(TLesniCelek& unit) : unit_(unit) {}

    void LoadHeader() override
    {
        unit_.FJakBylNacten = kLoadedAsVoq97;
        TOvr& set = *unit_.LOvr();
        NactiHlavickuLHC_db(*unit_.LHC(), set);
        PrevezmiCiselnikyZOvr(*unit_.Ciselnik_TB(), set);
        // Comes after the code tables are taken over, so that the holder already points at this
        // set's tables.
        SetCurrentParadoxHolder(unit_.Ciselnik_TB());
        unit_.FAdresarStandardu = unit_.ZdrojNazev();
    }

    void LoadCodeBooks(bool reportMissing) override
    {
        unit_.CiselZarno()->nactiSeZZrnu(DecreeFolderOf(unit_.LOvr()->AdresarTabulek()), reportMissing);
    }

    std::vector<int> Numbers() override { return Voq97CompartmentNumbers(*unit_.LOvr()); }

    void Rewind() override
    {
        const std::vector<int> numbers = Numbers();
        ahead_.assign(numbers.begin(), numbers.end());
    }

    // False only means that numbers are left; if none of them yields a compartment, ReadNext still
    // returns null.
    bool AtEnd() override { return ahead_.empty(); }

    Owned<TOddeleni> ReadNext(bool /*showProgress*/) override
    {
        // A number that reads as null is dropped and the next one tried: with 3, 5, 8 queued and 5
        // giving null, the calls return 3, 8, then null.
        while (!ahead_.empty()) {
            const int number = ahead_.front();
            ahead_.pop_front();
            if (Owned<TOddeleni> compartment = Read(number))
                return compartment;
        }
        return nullptr;
    }

    Owned<TOddeleni> Read(int number) override
    {
        return NactiOddeleniDleCisla_db(QString::number(number), *unit_.LOvr());
    }

    /// Leaves a walk where it was.
    void ReadAll(const std::function<void(TOddeleni&)>& visit) override
    {
        for (const int number : Numbers()) {
            if (const Owned<TOddeleni> compartment = Read(number))
                visit(*compartment);
        }
    }

    QString Origin(bool /*firstCompartment*/) const override { return "Z voqu 97"; }

private:
    TLesniCelek& unit_;
    std::deque<int> ahead_;
};

} // namespace

std::unique_ptr<PlanSource> CreateVoq97Source(TLesniCelek& unit)
{
    return std::make_unique<Voq97Source>(unit);
}

} // namespace kib
