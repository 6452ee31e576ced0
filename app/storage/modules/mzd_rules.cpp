/*
 * Turns the rows of a rule table into a list of rules and hands it over in one go. Lists of codes
 * are first brought to one spelling: upper case, no spaces, a comma after each code.
 */
#include "app/storage/modules/mzd_rules.h"

#include "app/codelists/mensuration/minimum_shares.h"
#include "app/forest/base/text_helpers.h"
#include "app/storage/schema/plan_column.h"
#include "platform/core/prompt.h"
#include "platform/dataset/dataset.h"

namespace kib {

namespace {

/// "1a, 2b" gives "1A,2B,".
QString CommaEnded(const QString& codes)
{
    const QString list = AsciiUpper(BezMezer(codes));
    return list.isEmpty() || list.endsWith(u',') ? list : list + u',';
}

strlt_MZD RuleOf(Dataset& table)
{
    // The text "sm, bk" becomes "SM,BK," and then ",SM,BK,", so each species stands between two
    // commas. An empty text stays empty.
    const QString species = CommaEnded(table["DR"].AsString());
    const bool hasZones = FormOf(*table.GetDatabase()) == PlanForm::Paradox;
    return {.oHS = table["oHS"].AsInteger(),
            .LT = CommaEnded(table["LT"].AsString()),
            .hdr = table["hDR"].AsString(),
            .p = table["p"].AsInteger(),
            .Dr = species.isEmpty() || species.startsWith(u',') ? species : u',' + species,
            .LVS = hasZones ? table["LVS"].AsInteger() : 0};
}

} // namespace

void LoadMzdRules(Dataset& table, const QString& complaint)
{
    std::vector<strlt_MZD> rules;
    for (table.First(); !table.Eof(); table.Next()) {
        if (std::ssize(rules) < kMzdRowCount)
            rules.push_back(RuleOf(table));
        else
            ShowMessage(complaint + " nesmí být více než " + QString::number(kMzdRowCount) + " řádků.");
    }
    // The list is handed over only after the last row, so an exception while reading leaves the
    // rules as they were before the call.
    SetLoadedMzdTable(std::move(rules));
}

} // namespace kib
