/*
 * Collects the index columns from a settings list, adds an index over them to the table and
 * switches the table to that order.
 */
#include "app/codelists/support/table_index.h"

#include "app/forest/base/text_helpers.h"
#include "kernel/values/list_elements.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "platform/dataset/dataset.h"

namespace kib {

bool VytvorIndexTabulky(Dataset& table, const TStringListElement& settings, const QString& indexName)
{
    QStringList columns;
    for (const TStringElement* item : settings.ElementsOf<TStringElement>()) {
        // The columns keep the order of the list; the number in "index:2" is not used for sorting.
        if (BezMezer(item->GetName()).contains("index:", Qt::CaseInsensitive))
            columns.append(item->FValue);
    }
    const QString fields = columns.join(';');

    QString failure = R"(V tabulce %1 nelze vytvořit index "%2")";
    try {
        table.Close();
        table.SetIndexName({});
        table.Open();
        table.AddIndex({fields, indexName});
        // From here on the index exists, so a later error is reported as a failure to open the
        // table with it.
        failure = R"(Tabulku %1 s indexem "%2" nelze otevřít.)";
        table.SetIndexName(indexName);
        table.First();
        return true;
    } catch (const Error&) {
        ShowMessage(failure.arg(table.TableName(), fields));
        return false;
    }
}

} // namespace kib
