#pragma once

#include "../../forest/computations/stand_fixture.h"
#include "app/codelists/books/code_books.h"
#include "app/queries/register.h"
#include "app/queries/row/query_row.h"

namespace kib::test {

/// A query row on the stand group 1Aa8 of 2 ha, in a unit with empty code books.
class RowFixture : public StandFixture {
protected:
    RowFixture()
    {
        RegisterQueries();
        books->SetName("CiselZarno");
        Set(*row, "ODD=1 DIL=A POR=a PSK=8");
    }

    std::string Read(const QString& names) { return Get(*row, names); }
    void Run(const QString& action) { Set(*row, action + "=False"); }
    std::string LastText() const { return prompt.Texts().value(prompt.Texts().size() - 1).toStdString(); }

    const ScopedValue<DecreeSwitches> switches{PhsSwitches, {}};
    TCiselZarno* books = unit->Add<TCiselZarno>();
    const Owned<TLHCPrezCele> row = New<TLHCPrezCele>(unit.Get());
};

} // namespace kib::test
