#pragma once

#include "app/forest/base/forest_set.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kib::test {

class TRowMN;

/// A forest element that may hold further rows, as the levels of a plan do.
class TRow : public TObecnyLesniPrvek {
    KIB_CLASS(TRow, TObecnyLesniPrvek)

public:
    TRowMN* Rows();
    TRowMN* DeletedRows();
    bool MaSmazany() override { return HasDeletedElements(); }

    QString FText;
    /// Published on the rows, and on every forest element by the one test that extends them.
    QString FZnacka;
    int FVEK = 0;
    double FTV_P = 0;
    bool tookStockUnderBark = true;

protected:
    void TakeTableStock() override;

private:
    Ref<TRowMN> FRows;
    Ref<TRowMN> FDeletedRows;
};

KIB_FOREST_SET(TRowMN, TRow, "ODD");

class ForestTest : public testing::Test, public TestWorld {
protected:
    ForestTest();

    /// Replaces the rows by ones with these texts, named 0, 1, 2 ... A text's number is the row's age.
    void Fill(const QStringList& texts);

    const Owned<TRow> root = New<TRow>();
    TRowMN& rows = *root->Rows();
};

/// The short names in order: "021".
QString Order(const TRowMN& rows);

} // namespace kib::test
