/*
 * Empties the tables of a decree database in one transaction, after a question to the user where
 * the caller wants it. SmazVsePHSvcl and SmazTabulkyPHS differ in the extra tables they name and
 * both end in EmptyDecree, which turns a TableError into a message and false.
 */
#include "app/storage/rows/emptying.h"

#include "app/storage/rows/application_end.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

/// A table that is not there has nothing to lose.
void EmptyTables(Database& database, const QStringList& tables)
{
    for (const QString& table : tables) {
        if (database.HasTable(table))
            database.EmptyTable(table);
    }
}

bool EmptyDecree(Database& decree, QStringList tables, Database* categories)
{
    // The list is taken by value, so the common tables can be appended to those of the caller.
    tables += {"PorPO", "PorNP",  "PorKtg", "PorCHKO", "PorSCHU", "PorEVL", "PorNPP", "PorNPR", "PorPR",
               "PorPP", "PorZvl", "OLH",    "Probir",  "MAJETKY", "TAB_HS", "ORGUR1", "ORGUR2", "ORGUR3"};
    try {
        Transaction transaction(decree);
        EmptyTables(decree, tables);
        // Done before the commit, so an error in this second database also keeps the decree from
        // being committed. The transaction itself is opened on the decree only.
        if (categories)
            EmptyTables(*categories, {"KategPor"});
        transaction.Commit();
        return true;
    } catch (const TableError& error) {
        ShowError(error.Text());
        return false;
    }
}

} // namespace

bool ConfirmEmptying(const QString& source, const QString& secondLine, const QString& thirdLine)
{
    // Trimming removes the line break left over when the third line is empty.
    const Answer answer = Ask({.text = QStringList{source, secondLine, thirdLine}.join(u'\n').trimmed(),
                               .buttons = {Answer::Yes, Answer::No, Answer::Abort},
                               .title = "Dotaz na úplné vymazání zdroje"});
    if (answer == Answer::Abort)
        EndApplication();
    // Should EndApplication return, Abort still counts as a refusal here.
    return answer == Answer::Yes;
}

bool SmazVsePHSvcl(Database& decree, Database* categories, bool ask)
{
    // A refusal answers false just as a failure does, so the caller cannot tell them apart by the
    // result.
    if (ask && !ConfirmEmptying(decree.Path(), "Vymazat všechna nastavení PHS ?", {}))
        return false;
    return EmptyDecree(
        decree, {"MelDrVyhl", "ZvlStPor", "HospSoubPHS", "LesTypPHS", "DrKtgPHS", "SpecPodHSPHS", "KategPor"},
        categories);
}

bool SmazTabulkyPHS(Database& decree)
{
    // Asks nothing and adds no tables, so only the common list is emptied.
    return EmptyDecree(decree, {}, nullptr);
}

} // namespace kib
