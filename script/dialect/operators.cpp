/*
 * Computes the expression trees of the dialect: type sets are derived from the operands' sets at
 * compile time, values from the operands' elements at run time. Evaluate and Peek of the computing
 * nodes both go through Produce, which reads the operands and puts the result in a ResultSink,
 * either as a new element or in the node's scratch element. Two-operand nodes pass both values on
 * to Compute, except AND and OR, which may stop after the first. GetTypeInfo only says what may
 * come out, so each computation checks the actual types again and throws when they do not fit.
 */
#include "script/dialect/operators.h"

#include "kernel/reflection/publisher.h"
#include "script/dialect/errors.h"

#include <cmath>
#include <limits>

namespace kib {

bool IsWhole(TType type)
{
    return type == _Byte || type == _Integer;
}

bool IsNumeric(TType type)
{
    return IsWhole(type) || type == _Float;
}

// The field is cleared before the element is freed, so the holder never keeps a dangling pointer.
// An element that has gained an owner is left to that owner.
void RynValue::Reset()
{
    if (TTypeElement* value = std::exchange(value_, nullptr); value && value->NoOwners())
        value->Free();
}

template <class T, class V>
const TTypeElement* ResultSink::Put(TType type, V value)
{
    // Without a scratch the element stays in made_ until Take moves it out; the returned pointer
    // only looks at it.
    if (!scratch_) {
        Owned<T> element = New<T>(std::move(value));
        made_ = std::move(element);
        return made_.Get();
    }
    // The scratch is overwritten only when its type matches, which also makes the cast valid. A
    // node can change type between runs: "*" may give an Integer once and a Float next time, and
    // then the old element is replaced.
    if (TTypeElement* reused = scratch_->Get(); reused && reused->GetType() == type) {
        static_cast<T*>(reused)->FValue = std::move(value);
        return reused;
    }
    *scratch_ = New<T>(std::move(value));
    return scratch_->Get();
}

const TTypeElement* ResultSink::Boolean(bool value)
{
    return Put<TBooleanElement>(_Boolean, value);
}

const TTypeElement* ResultSink::Integer(int value)
{
    return Put<TIntegerElement>(_Integer, value);
}

const TTypeElement* ResultSink::Float(double value)
{
    return Put<TFloatElement>(_Float, value);
}

const TTypeElement* ResultSink::String(QString value)
{
    return Put<TStringElement>(_String, std::move(value));
}

RynValue NewBoolean(bool value)
{
    return New<TBooleanElement>(value);
}

RynValue NewInteger(int value)
{
    return New<TIntegerElement>(value);
}

RynValue NewFloat(double value)
{
    return New<TFloatElement>(value);
}

RynValue NewString(const QString& value)
{
    return New<TStringElement>(value);
}

RynValue NewChar(QChar value)
{
    return New<TCharElement>(value);
}

// The object is wrapped in a Ref, so the new element refers to the object itself and not to a copy
// of it.
RynValue NewPointer(Object* value)
{
    return New<TPointerElement>(Ref<Object>(value));
}

namespace {

[[noreturn]] void TypeMismatch()
{
    throw TLangError::CreateError(3);
}

// The exception derives from Error directly and not from TLangError, so a handler for language
// errors does not see it.
void CheckOverflow(bool overflowed)
{
    if (overflowed)
        throw IntegerOverflowError();
}

} // namespace

// The base and the operands.

void TRynOperator::DoIt()
{
    TTechnology::DoIt();
    // The previous output is dropped before the node runs, so when Evaluate throws, the output is
    // left null and not with a stale value. Release then gives up the holder's claim, or the new
    // value would be freed at the end of the statement.
    SetOutput(nullptr);
    SetOutput(Evaluate().Release());
}

// With `peek` the result may be an element that the operand itself keeps, valid only until
// something changes it or the operand is peeked again. Without it the value is the caller's own,
// kept alive by `holder`, which must therefore outlive the returned pointer.
const TTypeElement* TRynPtrOperator::ReadFirstResult(RynValue& holder, bool peek) const
{
    const TTypeElement* value = nullptr;
    if (FFirstOperator) {
        if (peek) {
            value = FFirstOperator->Peek(holder);
        } else {
            holder = FFirstOperator->Evaluate();
            value = holder.Get();
        }
    }
    // Reached both when the operand is missing and when it ran but gave no value.
    if (!value)
        throw TLangError::CreateError(12);
    return value;
}

// Peeking is enough here, since no other operand runs between this read and the use of the value.
const TTypeElement* TRynTwoPtrOperator::ReadSecondResult(RynValue& holder) const
{
    const TTypeElement* value = FSecondOperator ? FSecondOperator->Peek(holder) : nullptr;
    if (!value)
        throw TLangError::CreateError(12);
    return value;
}

// A missing operand gives the empty set, which makes the result set of the node empty too, so
// TypeCheck fails.
TypeSet TRynTwoPtrOperator::FirstTypes() const
{
    return FFirstOperator ? FFirstOperator->GetTypeInfo() : 0;
}

TypeSet TRynTwoPtrOperator::SecondTypes() const
{
    return FSecondOperator ? FSecondOperator->GetTypeInfo() : 0;
}

const TTypeElement* TRynTwoPtrOperator::Produce(ResultSink& sink)
{
    // The holders live until Compute has returned, so the result must be put in the sink and must
    // not point into an operand.
    RynValue firstHolder;
    RynValue secondHolder;
    // The first operand is looked at in place only when the second cannot change it meanwhile.
    const TTypeElement* first = ReadFirstResult(firstHolder, FSecondOperator && FSecondOperator->IsPure());
    const TTypeElement* second = ReadSecondResult(secondHolder);
    return Compute(*first, *second, sink);
}

TypeSet TRynConst::GetTypeInfo() const
{
    return FConstant ? TypeBit(FConstant->GetType()) : 0;
}

// The copy lets the caller keep or change the value without touching the constant in the program,
// whereas Peek shows the constant itself and leaves the holder empty.
RynValue TRynConst::Evaluate()
{
    return FConstant ? RynValue(FConstant->SelfCopy()) : RynValue();
}

const TTypeElement* TRynConst::Peek(RynValue& /*holder*/)
{
    return FConstant;
}

// Signs.

TypeSet TRynUnMinus::GetTypeInfo() const
{
    const TypeSet operand = FFirstOperator ? FFirstOperator->GetTypeInfo() : 0;
    // A Byte operand is reported as Integer, because negating it gives an Integer element. An
    // operand that may be Byte or Float thus gives Integer and Float.
    return ((operand & kWhole) ? TypeBit(_Integer) : 0) | (MayYield(operand, _Float) ? TypeBit(_Float) : 0);
}

const TTypeElement* TRynUnMinus::Produce(ResultSink& sink)
{
    RynValue holder;
    const TTypeElement* value = ReadFirstResult(holder, true);
    if (IsWhole(value->GetType())) {
        const int whole = value->GetAsInteger();
        // The smallest int has no positive counterpart: 2147483648 is one more than the largest
        // int, so negating it must be refused beforehand.
        CheckOverflow(whole == std::numeric_limits<int>::min());
        return sink.Integer(-whole);
    }
    if (value->GetType() == _Float)
        return sink.Float(-value->GetAsFloat());
    TypeMismatch();
}

TypeSet TRynNot::GetTypeInfo() const
{
    return FFirstOperator && MayYield(FFirstOperator->GetTypeInfo(), _Boolean) ? TypeBit(_Boolean) : 0;
}

const TTypeElement* TRynNot::Produce(ResultSink& sink)
{
    RynValue holder;
    const TTypeElement* value = ReadFirstResult(holder, true);
    if (value->GetType() != _Boolean)
        TypeMismatch();
    return sink.Boolean(!value->GetAsBoolean());
}

// Arithmetic.

namespace {

// On type sets this asks whether two whole numbers are possible; the overload on elements below
// asks whether they are there.
bool BothWhole(TypeSet a, TypeSet b)
{
    return (a & kWhole) && (b & kWhole);
}

// At least one side must be able to give a Float. For {Integer, Float} and {Integer} both this and
// BothWhole hold, so "+" reports Integer and Float.
bool FloatAndNumeric(TypeSet a, TypeSet b)
{
    return (MayYield(a, _Float) && (b & kNumeric)) || (MayYield(b, _Float) && (a & kNumeric));
}

bool BothWhole(const TTypeElement& a, const TTypeElement& b)
{
    return IsWhole(a.GetType()) && IsWhole(b.GetType());
}

bool FloatAndNumeric(const TTypeElement& a, const TTypeElement& b)
{
    return IsNumeric(a.GetType()) && IsNumeric(b.GetType()) &&
           (a.GetType() == _Float || b.GetType() == _Float);
}

bool IsText(TType type)
{
    return type == _Char || type == _String;
}

constexpr TypeSet kText = TypeBit(_Char) | TypeBit(_String);

} // namespace

TypeSet TRynPlus::GetTypeInfo() const
{
    const TypeSet a = FirstTypes();
    const TypeSet b = SecondTypes();
    return (BothWhole(a, b) ? TypeBit(_Integer) : 0) | (FloatAndNumeric(a, b) ? TypeBit(_Float) : 0) |
           ((a & kText) && (b & kText) ? TypeBit(_String) : 0);
}

// Bytes are added as ints, so 200 + 100 gives the Integer 300. Text is always joined to a String,
// even from two Chars.
const TTypeElement* TRynPlus::Compute(const TTypeElement& first, const TTypeElement& second, ResultSink& sink) const
{
    if (BothWhole(first, second)) {
        int sum = 0;
        CheckOverflow(__builtin_add_overflow(first.GetAsInteger(), second.GetAsInteger(), &sum));
        return sink.Integer(sum);
    }
    if (FloatAndNumeric(first, second))
        return sink.Float(first.GetAsFloat() + second.GetAsFloat());
    if (IsText(first.GetType()) && IsText(second.GetType()))
        return sink.String(first.GetAsString() + second.GetAsString());
    TypeMismatch();
}

TypeSet TRynMinus::GetTypeInfo() const
{
    const TypeSet a = FirstTypes();
    const TypeSet b = SecondTypes();
    return (BothWhole(a, b) ? TypeBit(_Integer) : 0) | (FloatAndNumeric(a, b) ? TypeBit(_Float) : 0);
}

const TTypeElement* TRynMinus::Compute(const TTypeElement& first, const TTypeElement& second, ResultSink& sink) const
{
    if (BothWhole(first, second)) {
        int difference = 0;
        CheckOverflow(__builtin_sub_overflow(first.GetAsInteger(), second.GetAsInteger(), &difference));
        return sink.Integer(difference);
    }
    if (FloatAndNumeric(first, second))
        return sink.Float(first.GetAsFloat() - second.GetAsFloat());
    TypeMismatch();
}

// Float is possible for every numeric pair, as a product of whole numbers too large for an int
// becomes one.
TypeSet TRynKrat::GetTypeInfo() const
{
    const TypeSet a = FirstTypes();
    const TypeSet b = SecondTypes();
    return ((a & kNumeric) && (b & kNumeric) ? TypeBit(_Float) : 0) | (BothWhole(a, b) ? TypeBit(_Integer) : 0);
}

const TTypeElement* TRynKrat::Compute(const TTypeElement& first, const TTypeElement& second, ResultSink& sink) const
{
    if (!IsNumeric(first.GetType()) || !IsNumeric(second.GetType()))
        TypeMismatch();
    if (!BothWhole(first, second))
        return sink.Float(first.GetAsFloat() * second.GetAsFloat());
    // The product is first formed in double, where it cannot overflow, and the int multiplication
    // runs only once it is known to fit. So 40000 * 50000 gives the Integer 2000000000, while
    // 50000 * 50000 gives the Float 2500000000.
    const double product = double(first.GetAsInteger()) * double(second.GetAsInteger());
    if (std::abs(product) <= std::numeric_limits<int>::max())
        return sink.Integer(first.GetAsInteger() * second.GetAsInteger());
    return sink.Float(product);
}

TypeSet TRynDeleno::GetTypeInfo() const
{
    return (FirstTypes() & kNumeric) && (SecondTypes() & kNumeric) ? TypeBit(_Float) : 0;
}

const TTypeElement* TRynDeleno::Compute(const TTypeElement& first, const TTypeElement& second, ResultSink& sink) const
{
    if (!IsNumeric(first.GetType()) || !IsNumeric(second.GetType()))
        TypeMismatch();
    // Whole operands are divided as floats too, so 7 / 2 gives 3.5. The test also catches a
    // negative zero.
    const double divisor = second.GetAsFloat();
    if (divisor == 0)
        throw ZeroDivideError();
    return sink.Float(first.GetAsFloat() / divisor);
}

namespace {

/// The two whole operands of MOD and DIV; a divisor 0 is a type mismatch like a wrong type.
std::pair<int, int> WholeOperands(const TTypeElement& first, const TTypeElement& second)
{
    // The types are tested first, so the divisor is read as an integer only when it is one.
    if (!BothWhole(first, second) || second.GetAsInteger() == 0)
        TypeMismatch();
    return {first.GetAsInteger(), second.GetAsInteger()};
}

} // namespace

TypeSet TRynMod::GetTypeInfo() const
{
    return BothWhole(FirstTypes(), SecondTypes()) ? TypeBit(_Integer) : 0;
}

// The remainder takes the sign of the dividend, as in C++: -7 MOD 3 gives -1.
const TTypeElement* TRynMod::Compute(const TTypeElement& first, const TTypeElement& second, ResultSink& sink) const
{
    const auto [dividend, divisor] = WholeOperands(first, second);
    // The one quotient that does not fit leaves no remainder.
    return sink.Integer(divisor == -1 ? 0 : dividend % divisor);
}

TypeSet TRynDiv::GetTypeInfo() const
{
    return BothWhole(FirstTypes(), SecondTypes()) ? TypeBit(_Integer) : 0;
}

const TTypeElement* TRynDiv::Compute(const TTypeElement& first, const TTypeElement& second, ResultSink& sink) const
{
    const auto [dividend, divisor] = WholeOperands(first, second);
    // -2147483648 DIV -1 would be 2147483648, the only quotient of two ints that does not fit.
    // Other quotients are cut towards zero: -7 DIV 2 gives -3.
    CheckOverflow(dividend == std::numeric_limits<int>::min() && divisor == -1);
    return sink.Integer(dividend / divisor);
}

// Comparisons.

TypeSet TRynCompare::GetTypeInfo() const
{
    const TypeSet a = FirstTypes();
    const TypeSet b = SecondTypes();
    // Apart from numbers, both sides must be able to give the same type: a Char against a String
    // does not fit, although "+" joins them.
    const bool fits = ((a & kNumeric) && (b & kNumeric)) || (MayYield(a, _Char) && MayYield(b, _Char)) ||
                      (MayYield(a, _Pointer) && MayYield(b, _Pointer)) ||
                      (MayYield(a, _String) && MayYield(b, _String));
    return fits ? TypeBit(_Boolean) : 0;
}

namespace {

/// -1, 0 or 1.
template <class T>
int Order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

const TTypeElement* TRynCompare::Compute(const TTypeElement& first, const TTypeElement& second, ResultSink& sink) const
{
    const TType type = first.GetType();
    // Different types pass only when both are numeric, such as a Byte against a Float. Below this
    // check, the type of the first operand therefore stands for both.
    if (type != second.GetType() && (!IsNumeric(type) || !IsNumeric(second.GetType())))
        TypeMismatch();
    const Relation relation = GetRelation();
    const bool equality = relation == Relation::Equal || relation == Relation::Different;
    if (type == _DateTime || type == _Other || (type == _Boolean && !equality))
        TypeMismatch();

    // A double holds each 32-bit whole number exactly, so mixed numeric types can share this path.
    // The switch returns for each relation, so numbers never reach the ordering below.
    if (IsNumeric(type)) {
        const double a = first.GetAsFloat();
        const double b = second.GetAsFloat();
        switch (relation) {
        case Relation::Greater: return sink.Boolean(a > b);
        case Relation::GreaterOrEqual: return sink.Boolean(a >= b);
        case Relation::Less: return sink.Boolean(a < b);
        case Relation::LessOrEqual: return sink.Boolean(a <= b);
        case Relation::Equal: return sink.Boolean(std::abs(a - b) < 1e-13);
        case Relation::Different: return sink.Boolean(a != b);
        }
    }

    // The remaining types are reduced to one sign, so that the relations are written once: "b"
    // against "a" gives 1, which satisfies Greater, GreaterOrEqual and Different.
    int order = 0;
    switch (type) {
    case _Boolean: order = Order(first.GetAsBoolean(), second.GetAsBoolean()); break;
    case _Char: order = Order(first.GetAsChar().unicode(), second.GetAsChar().unicode()); break;
    // QString's own comparison goes by character codes, not by the rules of a language, so "Z"
    // comes before "a".
    case _String: order = Order(first.GetAsString(), second.GetAsString()); break;
    case _Pointer:
        // Addresses are compared as integers, because C++ leaves "<" between pointers to unrelated
        // objects unspecified. The order says nothing about the objects themselves.
        order = Order(reinterpret_cast<quintptr>(first.GetAsPointer()),
                      reinterpret_cast<quintptr>(second.GetAsPointer()));
        break;
    default: TypeMismatch();
    }
    switch (relation) {
    case Relation::Greater: return sink.Boolean(order > 0);
    case Relation::GreaterOrEqual: return sink.Boolean(order >= 0);
    case Relation::Less: return sink.Boolean(order < 0);
    case Relation::LessOrEqual: return sink.Boolean(order <= 0);
    case Relation::Equal: return sink.Boolean(order == 0);
    case Relation::Different: return sink.Boolean(order != 0);
    }
    TypeMismatch();
}

// Logic.

TypeSet TRynAnd::GetTypeInfo() const
{
    // Both operands must be able to give a Boolean, even though the second may not run. TRynOr
    // inherits this.
    return MayYield(FirstTypes(), _Boolean) && MayYield(SecondTypes(), _Boolean) ? TypeBit(_Boolean) : 0;
}

// Replaces the Produce that runs both operands. Decisive() is false for AND and true for OR, so
// FALSE AND x and TRUE OR x return at once, and neither side effects nor errors of x occur.
const TTypeElement* TRynAnd::Produce(ResultSink& sink)
{
    RynValue holder;
    const TTypeElement* first = ReadFirstResult(holder, true);
    if (first->GetType() != _Boolean)
        TypeMismatch();
    if (first->GetAsBoolean() == Decisive())
        return sink.Boolean(Decisive());
    // The first value has been read by now, so its holder can be emptied and used again; `first`
    // must not be touched after this.
    holder.Reset();
    const TTypeElement* second = ReadSecondResult(holder);
    if (second->GetType() != _Boolean)
        TypeMismatch();
    // The first operand was not decisive, so the second alone is the result: TRUE AND x is x, and
    // so is FALSE OR x.
    return sink.Boolean(second->GetAsBoolean());
}

// Correct only under the same condition, that the first operand is not Decisive().
const TTypeElement* TRynAnd::Compute(const TTypeElement& /*first*/, const TTypeElement& second, ResultSink& sink) const
{
    return sink.Boolean(second.GetAsBoolean());
}

// The base classes are listed along with the operators of the language, all with the same second
// argument.
KIB_PUBLISH(TRynOperator, "T_RynOper") {}
KIB_PUBLISH(TRynPtrOperator, "T_RynOper") {}
KIB_PUBLISH(TRynTwoPtrOperator, "T_RynOper") {}
KIB_PUBLISH(TRynConst, "T_RynOper") {}
KIB_PUBLISH(TRynUnMinus, "T_RynOper") {}
KIB_PUBLISH(TRynNot, "T_RynOper") {}
KIB_PUBLISH(TRynPlus, "T_RynOper") {}
KIB_PUBLISH(TRynMinus, "T_RynOper") {}
KIB_PUBLISH(TRynKrat, "T_RynOper") {}
KIB_PUBLISH(TRynDeleno, "T_RynOper") {}
KIB_PUBLISH(TRynMod, "T_RynOper") {}
KIB_PUBLISH(TRynDiv, "T_RynOper") {}
KIB_PUBLISH(TRynCompare, "T_RynOper") {}
KIB_PUBLISH(TRynVetsi, "T_RynOper") {}
KIB_PUBLISH(TRynVetsiRovno, "T_RynOper") {}
KIB_PUBLISH(TRynMensi, "T_RynOper") {}
KIB_PUBLISH(TRynMensiRovno, "T_RynOper") {}
KIB_PUBLISH(TRynRovno, "T_RynOper") {}
KIB_PUBLISH(TRynRuzne, "T_RynOper") {}
KIB_PUBLISH(TRynAnd, "T_RynOper") {}
KIB_PUBLISH(TRynOr, "T_RynOper") {}

} // namespace kib
