#pragma once

#include "platform/dataset/table_error.h"

namespace kib {

/// What a transaction is for. One that writes waits for another program's write to end before it reads, and
/// then keeps others from writing until it ends; one that only reads keeps nobody from writing but for the moment
/// of their commit, and must not write.
enum class TransactionKind { Writing, Reading };

/// A transaction on a Database or a SqliteConnection that is rolled back unless Commit is reached:
///
///     Transaction transaction(*database);
///     ...
///     transaction.Commit();
template <class Store>
class Transaction {
public:
    explicit Transaction(Store& store, TransactionKind kind = TransactionKind::Writing) : store_(store)
    {
        if (kind == TransactionKind::Reading)
            store_.BeginReading();
        else
            store_.Begin();
    }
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
