/*
 * Compiles the conditions of decree rules and evaluates them against a query row.
 * RuleConditionHolds fetches the compiled text, then has the installed factory make a fresh row
 * for the unit.
 */
#include "app/codelists/books/conditions.h"

#include "platform/core/error.h"
#include "script/condition.h"

#include <unordered_map>

namespace kib {
namespace {

QueryRowFactory queryRowFactory;

TCondition* CompiledOnce(const QString& text)
{
    // Never destroyed: elements must not be freed after the kernel's own statics.
    static auto& compiled = *new std::unordered_map<QString, Owned<TCondition>>;
    auto found = compiled.find(text);
    // The search result is tested, not the pointer, because a blank text is kept as null. A text
    // that fails to compile throws before anything is stored, so it fails again next time.
    if (found == compiled.end())
        found = compiled.emplace(text, VytvorPodminku(text)).first;
    return found->second.Get();
}

} // namespace

Owned<TCondition> VytvorPodminku(const QString& text)
{
    if (text.trimmed().isEmpty())
        return nullptr;
    return CompileCondition(text);
}

bool SplnujePodminku(TElement* queryRow, TCondition* condition)
{
    return !condition || condition->IsTrueFor(queryRow);
}

QueryRowFactory SetQueryRowFactory(QueryRowFactory factory)
{
    return std::exchange(queryRowFactory, std::move(factory));
}

Owned<TElement> CreateQueryRow(TElement* unit)
{
    if (!queryRowFactory)
        throw Error("Podmínku nelze vyhodnotit, dotazy nejsou k dispozici.");
    return queryRowFactory(unit);
}

bool RuleConditionHolds(const QString& text, TElement* unit)
{
    TCondition* condition = CompiledOnce(text);
    // A blank condition needs no row, so it holds even before a factory is set.
    return !condition || SplnujePodminku(CreateQueryRow(unit).Get(), condition);
}

} // namespace kib
