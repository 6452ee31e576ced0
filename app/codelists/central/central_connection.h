#pragma once

#include "platform/core/error.h"
#include "platform/core/login.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace kib {

class CentralDatabaseError : public Error {
public:
    using Error::Error;
};

/// The result of a query, as texts. Null is the empty text.
struct CentralRows {
    QStringList columns;
    std::vector<QStringList> rows;

    /// Column names are blind to case. Throws for one that the result lacks.
    QString Text(size_t row, const QString& column) const;
};

/// A connection to a central database through ODBC; the alias of a login is the name of a data source.
/// Failures throw CentralDatabaseError, whose text never holds the password.
class CentralConnection {
public:
    CentralConnection();
    ~CentralConnection();

    /// Changes are not committed by themselves.
    void Connect(const Login& login);
    /// Rolls back what has not been committed.
    void Disconnect();
    bool IsConnected() const { return session_ != nullptr; }

    /// Each "?" of the statement takes one parameter.
    CentralRows Query(const QString& sql, const QStringList& parameters = {});
    /// Makes what was changed since the last commit permanent.
    void Commit();
    void Rollback();

private:
    struct Session;
    std::unique_ptr<Session> session_;
};

/// Offers the login until the connection connects, the user gives up or five attempts have failed; each
/// failure shows the driver's error and "Databázi nelze připojit. Zkuste to znovu.". True when connected.
bool LogInUntilConnected(CentralConnection& database, Login offered);

} // namespace kib
