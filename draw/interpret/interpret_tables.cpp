/*
 * Turns an input element into a text, either by trying conditions in order or by looking up a key.
 * A condition table asks its items through ResultFor and takes the first answer. The simple table
 * reads one property of the input and looks for the item named after its value. Both leave the
 * text in FResult and fall back on FElseValue.
 */
#include "draw/interpret/interpret_tables.h"

#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "kernel/values/type_elements.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/text_file.h"
#include "script/condition.h"

namespace kib {

KIB_PUBLISH(TITItem, "T_InterpretTable")
{
    p.Property("Text", &Self::GetText, &Self::SetText);
    p.Command("ConditionText", &Self::SetConditionText);
    p.Field("Result", &Self::FResult);
}

KIB_PUBLISH(TInterpretTable, "T_InterpretTable")
{
    p.Command("FileName", &Self::SetFileName);
    p.Command("NextItem", &Self::SetNextItem);
    p.Field("ElseValue", &Self::FElseValue);
    p.Method("NewItem", &Self::NewItem, {"Condition", "Result"});
}

KIB_PUBLISH(TSimpleInterpretTable, "T_InterpretTable")
{
    p.Field("PropertyName", &Self::FPropertyName);
    p.Command("NextItem", &Self::SetNextItem);
    p.Field("ElseValue", &Self::FElseValue);
}

KIB_PUBLISH(TSimpleIntervalInterpretTable, "T_InterpretTable")
{
    p.Field("NotInterval", &Self::FNotInterval);
    p.Field("LessEqualThen", &Self::FLessEqualThen);
}

void TITItem::SetText(const QString& line)
{
    const auto [condition, result, found] = StringAsTwoParams(line, u',');
    if (!found)
        return;
    if (result.isEmpty())
        throw Error("Řádek interpretační tabulky nemá výsledek: " + line);

    const bool isPlain = IsDigit(result.front());
    // Both parts are compiled before any member changes, so a line that throws leaves the item as
    // it was. A result of 12 begins with a digit and is stored as text; one that begins with a
    // letter is compiled.
    Owned<TOperator> expression = isPlain ? nullptr : CompileExpression(result);
    FCondition = CompileCondition(condition);
    FExpression = std::move(expression);
    if (isPlain)
        FResult = result;
    FText = line;
    SetName(line);
}

void TITItem::SetConditionText(const QString& condition)
{
    if (condition.isEmpty())
        return;
    FCondition = CompileCondition(condition);
    // The name is built from FResult, so the result has to be set first, as NewItem does.
    SetName(condition + " | " + FResult);
}

std::optional<QString> TITItem::ResultFor(TElement* element, const QString& fallback)
{
    if (!FCondition || !FCondition->IsTrueFor(element))
        return std::nullopt;
    if (!FExpression)
        return FResult;

    FExpression->SetParamItem(0, element);
    FExpression->DoIt();
    // The text is read from the expression's output before CleanData is called on it.
    const auto* value = As<TTypeElement>(FExpression->GetOutput());
    const QString result = value ? value->GetAsString() : fallback;
    FExpression->CleanData();
    return result;
}

void TInterpretTable::DoIt()
{
    FResult = FElseValue;
    for (int i = 0; i < Count(); ++i) {
        auto* item = As<TITItem>(Get(i));
        // An expression without a value yields FElseValue, which still counts as an answer and
        // ends the search.
        if (const auto result = item ? item->ResultFor(GetInput(), FElseValue) : std::nullopt) {
            FResult = *result;
            return;
        }
    }
}

void TInterpretTable::SetFileName(const QString& fileName)
{
    if (!FileExists(fileName))
        return;
    // The lines join the items already there, and those added before a bad line stay.
    for (const QString& line : ReadLines(fileName))
        SetNextItem(line);
}

void TInterpretTable::SetNextItem(const QString& line)
{
    const auto item = New<TITItem>();
    item->SetText(line);
    AddElement(item);
}

void TInterpretTable::NewItem(const QString& condition, const QString& result)
{
    const auto item = New<TITItem>();
    // Unlike in SetText, the result is kept as text even when it does not begin with a digit.
    item->FResult = result;
    item->SetConditionText(condition);
    AddElement(item);
}

void TSimpleInterpretTable::DoIt()
{
    // Without a property name FResult keeps its former value.
    if (FPropertyName.isEmpty())
        return;
    TElement* pair =
        GetInput() ? FindElementName(GetInput()->GetPropertyStringByName(FPropertyName)) : nullptr;
    const auto* value = As<TTypeElement>(pair);
    // If the property reads 3, the item made from "3,red" gives red.
    FResult = value ? value->GetAsString() : FElseValue;
}

void TSimpleInterpretTable::SetNextItem(const QString& line)
{
    if (const auto [key, result, found] = StringAsTwoParams(line, u','); found)
        Add<TStringElement>(key, result);
}

} // namespace kib
