#pragma once

#include "platform/workbook/workbook.h"

#include <memory>

/// Formulas as report writers give them, in R1C1 notation: "=SUM(R[-3]C:R[-1]C)*2". Numbers, texts in double
/// quotes, cell and area references, + - * / & and parentheses, and the functions SUM, AVERAGE, MIN, MAX,
/// COUNT, ROUND, ABS and INT.
namespace kib {

struct FormulaNode;

struct CompiledFormula {
    Formula formula;
    std::shared_ptr<const FormulaNode> tree;
    /// Why the text is no formula; empty when it is one.
    QString error;
};

/// For the cell at (row, column), both from 0: relative references count from it.
CompiledFormula CompileR1C1(const QString& text, int row, int column);
/// The value on the sheet as it is now; texts count as 0.
double Evaluate(const CompiledFormula& formula, const Worksheet& sheet);

} // namespace kib
