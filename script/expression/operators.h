#pragma once

#include "script/expression/operand.h"
#include "script/expression/scanner.h"

/// What the operators compute. Unfit operands give no result; overflow and division by zero throw Error.
namespace kib::ryn {

/// Whether the word is one of the functions whose argument is an expression, ROUND to TODATETIME.
bool IsFunctionWord(TKeyWord word);
/// Such a function, NOT, or Subtract for the minus sign. Only TOSTRING and TODATETIME take a format.
Operand ApplyUnary(TKeyWord operation, const Operand& operand, const Operand& format);

/// Any binary operator but AND, OR and MATCH.
Operand ApplyBinary(TKeyWord operation, const Operand& first, const Operand& second);

/// Whether the object's class, or one of its ancestors, has that name.
bool HasAncestorNamed(const Object& object, const QString& className);

} // namespace kib::ryn
