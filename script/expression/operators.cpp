/*
 * Computes operators and functions on Operands for the expression nodes. ApplyUnary and
 * ApplyBinary choose a helper by keyword, and the helper checks the operand types before it
 * calculates. Operands of the wrong type give no result, while a number out of range throws,
 * mostly through CheckedInteger and CheckedFloat. Several helpers treat their last branch as the
 * one remaining keyword, so a new keyword needs a case of its own.
 */
#include "script/expression/operators.h"

#include "kernel/reflection/class_info.h"
#include "platform/core/collation.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "script/expression/date_pattern.h"

#include <compare>

namespace kib::ryn {
namespace {

using enum TKeyWord;

/// Numbers closer than this are equal for "=", though "<>" still tells them apart.
constexpr double kEqualWithin = 1e-13;

bool IsOneOf(const Operand& operand, std::initializer_list<TType> types)
{
    return std::ranges::find(types, operand.type) != types.end();
}

// Expects a whole number, since a fraction would be reported as an overflow too.
Operand CheckedInteger(double value)
{
    if (!FitsInteger(value))
        throw Error("Integer overflow");
    return Operand::Integer(static_cast<int>(value));
}

// Turns a result that is not finite into an error, so EXP of 1000 throws instead of passing
// infinity on.
Operand CheckedFloat(double value)
{
    if (!std::isfinite(value))
        throw Error(std::isnan(value) ? "Invalid floating point operation" : "Floating point overflow");
    return Operand::Float(value);
}

// Results are Floats even for integers: SQR of Integer 3 is Float 9. The last branch is the
// logarithm.
Operand Mathematical(TKeyWord operation, double x)
{
    switch (operation) {
    case Cos:
        return CheckedFloat(std::cos(x));
    case Sin:
        return CheckedFloat(std::sin(x));
    case ArcTan:
        return CheckedFloat(std::atan(x));
    case Exp:
        return CheckedFloat(std::exp(x));
    case Frac:
        // The fraction keeps the sign of x: -2.75 gives -0.75.
        return CheckedFloat(x - std::trunc(x));
    case Sqr:
        return CheckedFloat(x * x);
    case Sqrt:
        // A negative root, like a logarithm of zero or less, is answered with "no result" before
        // CheckedFloat could throw.
        return x >= 0 ? CheckedFloat(std::sqrt(x)) : Operand();
    default:
        return x > 0 ? CheckedFloat(std::log(x)) : Operand();
    }
}

// A Byte or Integer comes back unchanged, type included. Other numbers and dates become an
// Integer, so TRUNC of -2.7 is -2, and a value beyond 32 bits throws.
Operand Whole(TKeyWord operation, const Operand& operand)
{
    if (operand.IsIntegral())
        return operand;
    if (!operand.IsNumericOrDate())
        return {};
    return CheckedInteger(operation == Round ? static_cast<double>(RoundToEven(operand.number))
                                             : std::trunc(operand.number));
}

Operand Negated(const Operand& operand)
{
    // A Byte becomes an Integer, as 5 turns into -5. The lowest integer, -2147483648, has no
    // positive counterpart in 32 bits and throws.
    if (operand.IsIntegral())
        return CheckedInteger(-operand.number);
    return operand.type == _Float ? Operand::Float(-operand.number) : Operand();
}

// The format matters for a Float and a DateTime and is ignored for other types. A Pointer gives an
// empty String, and so does an operand with no result, which from then on counts as a result.
Operand AsText(const Operand& operand, const Operand& format)
{
    if (operand.type == _Float)
        return Operand::String(format.HasResult() ? FormatFloat(format.ToText(), operand.number)
                                                  : FloatToStr(operand.number));
    if (operand.type == _DateTime && format.HasResult())
        return Operand::String(FormatDateTime(format.ToText(), operand.number));
    return Operand::String(operand.type == _Pointer ? QString() : operand.ToText());
}

Operand AsDateTime(const Operand& operand, const Operand& format)
{
    if (operand.type != _String)
        return operand.IsNumericOrDate() ? Operand::DateTime(operand.number) : Operand();
    if (format.HasResult())
        return Operand::DateTime(ParseDateTime(operand.text, format.ToText()));
    // A temporary DateTime element does the reading, so without a format the text is understood
    // just as that element type understands it.
    const Owned<TTypeElement> reader = Operand::DateTime(0).ToElement();
    reader->SetAsString(operand.text);
    return Operand::Of(*reader);
}

/// The conversions that are simply the typed value elements' own.
Operand Converted(TKeyWord operation, const Operand& operand)
{
    const bool numberOrText = operand.IsNumericOrDate() || operand.type == _String;
    // Null when the operand has no result. The type tests below keep such an operand away from
    // each use of the element.
    const Owned<TTypeElement> element = operand.ToElement();
    if (operation == ToBoolean && IsOneOf(operand, {_Boolean, _Byte, _String, _Integer}))
        return Operand::Boolean(element->GetAsBoolean());
    if (operation == ToChar && IsOneOf(operand, {_Char, _Byte}))
        return {_Char, operand.number};
    if (operation == ToByte && IsOneOf(operand, {_Boolean, _Char, _Byte, _Integer}))
        return {_Byte, static_cast<double>(element->GetAsByte())};
    // A float read as an integer would be 0 beyond the range, where TRUNC tells the overflow.
    if (operation == ToInteger && (operand.type == _Float || operand.type == _DateTime))
        return CheckedInteger(std::trunc(operand.number));
    // Floats and dates have been dealt with above, so what arrives here is a Byte, Integer, String
    // or Char.
    if (operation == ToInteger && (numberOrText || operand.type == _Char))
        return Operand::Integer(element->GetAsInteger());
    if (operation == ToFloat && numberOrText)
        return Operand::Float(element->GetAsFloat());
    return {};
}

Operand Arithmetic(TKeyWord operation, const Operand& first, const Operand& second)
{
    const double a = first.number;
    const double b = second.number;
    const bool integral = first.IsIntegral() && second.IsIntegral();
    if (operation == Mod || operation == Div) {
        // A zero divisor gives no result here, whereas "/" throws.
        if (!integral || b == 0)
            return {};
        // In 64 bits -2147483648 DIV -1 can be computed, and CheckedInteger then reports
        // 2147483648 as an overflow. Division truncates towards zero: -7 DIV 2 is -3 and -7 MOD 2
        // is -1.
        const auto dividend = static_cast<qint64>(a);
        const auto divisor = static_cast<qint64>(b);
        return CheckedInteger(
            static_cast<double>(operation == Mod ? dividend % divisor : dividend / divisor));
    }
    if (operation == Divide || operation == Power) {
        if (!first.IsNumeric() || !second.IsNumeric())
            return {};
        if (operation == Divide && b == 0)
            throw Error("Floating point division by zero");
        // The result is a Float even if it is whole: 6 / 3 gives Float 2. A negative base with a
        // fractional exponent yields NaN and so throws.
        return CheckedFloat(operation == Divide ? a / b : std::pow(a, b));
    }
    if (!first.IsNumericOrDate() || !second.IsNumericOrDate())
        return {};
    // An integer product that does not fit turns into a Float, as 50000 * 50000 does, while an
    // integer sum that does not fit throws below.
    if (operation == Multiply)
        return integral && FitsInteger(std::abs(a * b)) ? CheckedInteger(a * b) : CheckedFloat(a * b);
    const double sum = operation == Add ? a + b : a - b;
    // A date plus or minus a number is a Float, not a DateTime.
    return integral ? CheckedInteger(sum) : CheckedFloat(sum);
}

// The first operand's type selects the field to compare, so callers must first make sure that the
// second one can be read the same way. Strings are compared with regard to letter case, unlike in
// TextSearch. The ordering is partial because the numbers are doubles.
std::partial_ordering Order(const Operand& first, const Operand& second)
{
    if (first.type == _String)
        return first.text.compare(second.text) <=> 0;
    if (first.type == _Pointer)
        return HandleOf(first.object) <=> HandleOf(second.object);
    return first.number <=> second.number;
}

/// The first operand's type says how both are read. A Boolean reads as the number 0, and a float as false.
Operand Equality(bool wanted, const Operand& first, const Operand& second)
{
    const auto isScalar = [](const Operand& operand) {
        return operand.IsNumericOrDate() || operand.type == _Boolean;
    };
    // Strings, characters and pointers are equal or not only within their own type; a String
    // against an Integer gives no result.
    if (!isScalar(first) || !isScalar(second))
        return first.type == second.type ? Operand::Boolean((Order(first, second) == 0) == wanted)
                                         : Operand();
    // The order of operands matters: TRUE = 5 gives True, but 5 = TRUE compares 5 with 0 below and
    // gives False.
    if (first.type == _Boolean) {
        const bool secondIsTrue = second.IsTrue() || (second.IsIntegral() && second.number != 0);
        return Operand::Boolean((first.IsTrue() == secondIsTrue) == wanted);
    }
    const double other = second.type == _Boolean ? 0 : second.number;
    return Operand::Boolean(wanted ? std::abs(first.number - other) < kEqualWithin : first.number != other);
}

// Numbers and dates may be mixed, other operands must share one type, and Booleans have no order.
// The predicate passed as holds turns the ordering into the answer.
Operand Ordering(bool (*holds)(std::partial_ordering), const Operand& first, const Operand& second)
{
    const bool comparable =
        first.type == second.type || (first.IsNumericOrDate() && second.IsNumericOrDate());
    return comparable && first.type != _Boolean ? Operand::Boolean(holds(Order(first, second))) : Operand();
}

Operand TextSearch(TKeyWord operation, const Operand& first, const Operand& second)
{
    if (first.type != _String || second.type != _String)
        return {};
    if (operation == ContainsText)
        return Operand::Boolean(first.text.contains(second.text, Qt::CaseInsensitive));
    return Operand::Boolean(operation == StartsText ? first.text.startsWith(second.text, Qt::CaseInsensitive)
                                                    : first.text.endsWith(second.text, Qt::CaseInsensitive));
}

} // namespace

// Relies on the order of TKeyWord: a word inserted between Round and Abs, or between ToBoolean and
// ToDateTime, becomes a function word.
bool IsFunctionWord(TKeyWord word)
{
    return (word >= Round && word <= Abs) || (word >= ToBoolean && word <= ToDateTime);
}

Operand ApplyUnary(TKeyWord operation, const Operand& operand, const Operand& format)
{
    switch (operation) {
    case Not:
        return operand.type == _Boolean ? Operand::Boolean(!operand.IsTrue()) : Operand();
    case Subtract:
        return Negated(operand);
    case Abs:
        // A number that is not negative keeps its type, so a Byte stays a Byte. A date falls
        // through to Negated, which gives no result.
        return operand.IsNumeric() && operand.number >= 0 ? operand : Negated(operand);
    case Odd:
        // The remainder of a negative odd number is -1, as for -3, hence the comparison with 0 and
        // not with 1.
        return operand.IsIntegral() ? Operand::Boolean(static_cast<int>(operand.number) % 2 != 0) : Operand();
    case Round:
    case Trunc:
        return Whole(operation, operand);
    case ToString:
        return AsText(operand, format);
    case ToDateTime:
        return AsDateTime(operand, format);
    case ToBoolean:
    case ToChar:
    case ToByte:
    case ToInteger:
    case ToFloat:
        return Converted(operation, operand);
    default:
        return operand.IsNumeric() ? Mathematical(operation, operand.number) : Operand();
    }
}

Operand ApplyBinary(TKeyWord operation, const Operand& first, const Operand& second)
{
    // Stops "no result" here, so two failed operands do not count as equal.
    if (!first.HasResult() || !second.HasResult())
        return {};
    switch (operation) {
    case Equal:
    case NotEqual:
        return Equality(operation == Equal, first, second);
    case Smaller:
        return Ordering(std::is_lt, first, second);
    case SmallerOrEqual:
        return Ordering(std::is_lteq, first, second);
    case Greater:
        return Ordering(std::is_gt, first, second);
    case GreaterOrEqual:
        return Ordering(std::is_gteq, first, second);
    case ContainsText:
    case StartsText:
    case EndsText:
        return TextSearch(operation, first, second);
    case TKeyWord::Is:
        // The object is null for operands other than a Pointer, so this one test covers both a
        // wrong type and an empty pointer.
        return first.object && second.type == _String
                   ? Operand::Boolean(HasAncestorNamed(*first.object, second.text))
                   : Operand();
    default:
        // Must come before Arithmetic, which refuses text. Two characters also join into a String.
        if (operation == Add && IsOneOf(first, {_Char, _String}) && IsOneOf(second, {_Char, _String}))
            return Operand::String(first.ToText() + second.ToText());
        return Arithmetic(operation, first, second);
    }
}

bool HasAncestorNamed(const Object& object, const QString& className)
{
    // Starts at the object's own class, so an object counts as its own ancestor.
    for (const ClassInfo* info = &object.Class(); info; info = info->Parent()) {
        if (SameText(info->Name(), className))
            return true;
    }
    return false;
}

} // namespace kib::ryn
