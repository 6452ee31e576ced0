#pragma once

#include "platform/dataset/table_error.h"

namespace kib {

/// A transaction on a Database or a SqliteConnection that is rolled back unless Commit is reached:
///
///     Transaction transaction(*database);
///     ...
///     transaction.Commit();
template <class Store>
class Transaction {
public:
    explicit Transaction(Store& store) : store_(store) { store_.Begin(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    ~Transaction()
    {
        if (committed_)
            return;
        try {
            store_.Rollback();
        } catch (const TableError&) {
            // Nothing was committed, and the error that brought us here says more than this one.
        }
    }

    void Commit()
    {
        store_.Commit();
        committed_ = true;
    }

private:
    Store& store_;
    bool committed_ = false;
};

} // namespace kib
