#pragma once

#include "app/codelists/central/central_connection.h"
#include "kernel/entity.h"

namespace kib {

/// The central plan database of the state forest enterprise, as the source of names for a unit that came from
/// it. A code that it does not know reads as "-code-"; a failing query throws.
class TFOraKZL : public TOwnerEntity {
    KIB_CLASS(TFOraKZL, TOwnerEntity)

public:
    QString OLH_NAZEV(const QString& managerCode);
    QString MAJ_NAZ(const QString& ownerCode, const QString& ownerKind);
    QString ORG_UROVEN_nazev(const QString& level, const QString& code);
    QString KU_nazev(const QString& territoryCode);

    /// Asks the user to log in until it succeeds or they give up. False also for a database that was
    /// connected already. What is offered comes from the keys UserName, Password and Alias in the section KZL
    /// of qvk.ini; the arguments serve where it has none.
    static bool ConnectDatabaseNaAno(CentralConnection& database, const QString& userName = "KZL",
                                     const QString& alias = "KZL");

    CentralConnection KZL_Database;
    /// The unit's identifier in the database.
    QString FLHC_ID;

private:
    /// The code is the last of the parameters.
    QString LookUp(const QString& sql, const QStringList& parameters);
};

} // namespace kib
