/*
 * Finds the counter row by its key in TABULKA and reads or posts its ID.
 */
#include "app/storage/rows/id_counters.h"

namespace kib {

int LastId(Dataset& counters, const QString& key)
{
    counters.Open();
    return counters.Locate(counters["TABULKA"], key) ? counters["ID"].AsInteger() : 0;
}

void SetLastId(Dataset& counters, const QString& key, int id)
{
    counters.Open();
    // The key's row is reused if it exists, so repeated calls do not add a second one.
    if (counters.Locate(counters["TABULKA"], key)) {
        counters.Edit();
    } else {
        counters.Append();
        counters["TABULKA"].SetString(key);
    }
    counters["ID"].SetInteger(id);
    counters.Post();
}

} // namespace kib
