#pragma once

#include "kernel/element.h"

#include <functional>

/// The conditions in the rows of decree tables. They are written in the script language, and their names are
/// those of a query row: the flat view of a unit's current stand, group, storey and species.
namespace kib {

class TCondition;

/// Null for a blank text. Throws SyntaxExcept.
Owned<TCondition> VytvorPodminku(const QString& text);
/// No condition always holds.
bool SplnujePodminku(TElement* queryRow, TCondition* condition);

/// The query row lies in a higher folder, which tells here how to make one for a unit (a TLHC).
using QueryRowFactory = std::function<Owned<TElement>(TElement* unit)>;
/// Answers the factory before it.
QueryRowFactory SetQueryRowFactory(QueryRowFactory factory);
/// Throws Error while there is no factory.
Owned<TElement> CreateQueryRow(TElement* unit);

/// Whether a rule's condition holds where the unit's cursors stand; a blank one does. Each text is compiled
/// only once.
bool RuleConditionHolds(const QString& text, TElement* unit);

} // namespace kib
