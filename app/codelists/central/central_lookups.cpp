/*
 * Answers each code-to-name question with one query on the central database. The name methods hand
 * their SQL and parameters to LookUp, which takes the first column of the first row. FLHC_ID has
 * to be set before the lookups that filter by LHC_ID. Logging in is a separate step, done on
 * whichever connection the caller passes to ConnectDatabaseNaAno.
 */
#include "app/codelists/central/central_lookups.h"

#include "app/codelists/settings/data_settings.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/ini_file.h"
#include "platform/core/prompt.h"

namespace kib {

KIB_PUBLISH(TFOraKZL, "SpOraKZL")
{
    p.Field("FLHC_ID", &Self::FLHC_ID).Public();
    p.Method("OLH_NAZEV", &Self::OLH_NAZEV, {"KOD"});
    p.Method("MAJ_NAZ", &Self::MAJ_NAZ, {"MAJ_KOD", "MAJ_DRUH"});
    p.Method("ORG_UROVEN_nazev", &Self::ORG_UROVEN_nazev, {"PORADI", "KOD"});
    p.Method("KU_nazev", &Self::KU_nazev, {"KOD"});
}

QString TFOraKZL::LookUp(const QString& sql, const QStringList& parameters)
{
    const CentralRows found = KZL_Database.Query(sql, parameters);
    // An unknown code 12 reads as "-12-", so the parameter list must not be empty. A row found
    // with an empty name returns that empty name, not the fallback.
    return found.rows.empty() ? u'-' + parameters.last() + u'-' : found.rows.front().first();
}

QString TFOraKZL::OLH_NAZEV(const QString& managerCode)
{
    return LookUp("SELECT JMENO FROM C_054 WHERE LHC_ID = ? AND KOD = ?", {FLHC_ID, managerCode});
}

QString TFOraKZL::MAJ_NAZ(const QString& ownerCode, const QString& ownerKind)
{
    // The kind goes before the code, the reverse of the arguments, because LookUp shows the last
    // parameter when nothing is found.
    return LookUp("SELECT MAJ_NAZ FROM C_MAJ WHERE LHC_ID = ? AND MAJ_DRUH = ? AND MAJ_KOD = ?",
                  {FLHC_ID, ownerKind, ownerCode});
}

QString TFOraKZL::ORG_UROVEN_nazev(const QString& level, const QString& code)
{
    return LookUp("SELECT POPIS FROM C_ORG_UR WHERE LHC_ID = ? AND PORADI = ? AND KOD = ?",
                  {FLHC_ID, level, code});
}

QString TFOraKZL::KU_nazev(const QString& territoryCode)
{
    // The only lookup without LHC_ID: its answer does not depend on FLHC_ID.
    return LookUp("SELECT POPIS FROM C_KU WHERE KOD = ?", {territoryCode});
}

bool TFOraKZL::ConnectDatabaseNaAno(CentralConnection& database, const QString& userName,
                                    const QString& alias)
{
    if (database.IsConnected())
        return false;
    const IniFile settings(DataSettings::Path());
    return LogInUntilConnected(database, {.userName = settings.ReadString("KZL", "UserName", userName),
                                          .password = settings.ReadString("KZL", "Password", ""),
                                          .alias = settings.ReadString("KZL", "Alias", alias)});
}

} // namespace kib
