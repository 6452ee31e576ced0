#pragma once

#include "kernel/tool.h"

/// Tools that turn their input element into a text for drawing it: a colour, a symbol, a label.
namespace kib {

class TCondition;
class TOperator;

/// A line of a condition table: a condition, and the result where it holds.
class TITItem : public TOwnerElement {
    KIB_CLASS(TITItem, TOwnerElement)
public:
    const QString& GetText() const { return FText; }
    /// "condition, result". A result that begins with a digit stands as it is; any other is an expression.
    /// A line without a comma changes nothing. Throws for an empty result, or for what does not compile.
    void SetText(const QString& line);
    void SetConditionText(const QString& condition);

    /// Nothing where the condition does not hold, and `fallback` where the expression has no value.
    std::optional<QString> ResultFor(TElement* element, const QString& fallback);

    QString FResult;

private:
    QString FText;
    Owned<TCondition> FCondition;
    Owned<TOperator> FExpression;
};

/// Answers the result of the first of its items whose condition holds for the input.
class TInterpretTable : public TResultTool {
    KIB_CLASS(TInterpretTable, TResultTool)
public:
    void DoIt() override;

    /// Appends an item for each line. A missing file has none; a bad line throws and ends the reading.
    void SetFileName(const QString& fileName);
    void SetNextItem(const QString& line);
    void NewItem(const QString& condition, const QString& result);

    QString FElseValue;
};

/// Looks the value of one property of the input up among its elements, which are named texts.
class TSimpleInterpretTable : public TResultTool {
    KIB_CLASS(TSimpleInterpretTable, TResultTool)
public:
    void DoIt() override;

    /// "key, result"
    void SetNextItem(const QString& line);

    QString FPropertyName;
    QString FElseValue;
};

/// Keeps two more switches, which do not change the look-up.
class TSimpleIntervalInterpretTable : public TSimpleInterpretTable {
    KIB_CLASS(TSimpleIntervalInterpretTable, TSimpleInterpretTable)
public:
    bool FNotInterval = false;
    bool FLessEqualThen = false;
};

} // namespace kib
