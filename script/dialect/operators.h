#pragma once

#include "kernel/technology.h"
#include "kernel/values/type_elements.h"
#include "script/dialect/node_memory.h"

/// The expressions of the compiled dialect: each is a tree of operator nodes. At compile time a node tells
/// which types it may yield, so that ill-typed source is refused; at run time it yields a new value element.
namespace kib {

/// The types a node may yield, one bit for each TType.
using TypeSet = quint16;

constexpr TypeSet TypeBit(TType type)
{
    return TypeSet(1u << type);
}
constexpr bool MayYield(TypeSet set, TType type)
{
    return (set & TypeBit(type)) != 0;
}
inline constexpr TypeSet kWhole = TypeBit(_Byte) | TypeBit(_Integer);
inline constexpr TypeSet kNumeric = kWhole | TypeBit(_Float);
/// What an element property may turn out to hold.
inline constexpr TypeSet kAnyValue = TypeBit(_Boolean) | TypeBit(_Char) | kNumeric | TypeBit(_String) |
                                     TypeBit(_Pointer) | TypeBit(_DateTime);

bool IsWhole(TType type);
bool IsNumeric(TType type);

/// A value that a node has just made. It is freed when the holder ends, unless an entity has adopted it.
class RynValue {
public:
    RynValue() = default;
    template <class T>
    RynValue(Owned<T> value) : value_(value.Release())
    {
    }
    RynValue(RynValue&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
    RynValue& operator=(RynValue&& other) noexcept
    {
        if (this != &other) {
            Reset();
            value_ = std::exchange(other.value_, nullptr);
        }
        return *this;
    }
    ~RynValue() { Reset(); }

    TTypeElement* Get() const { return value_; }
    TTypeElement* operator->() const { return value_; }
    explicit operator bool() const { return value_ != nullptr; }
    TTypeElement* Release() { return std::exchange(value_, nullptr); }
    void Reset();

private:
    TTypeElement* value_ = nullptr;
};

/// A node's part that belongs to it alone: freed with it, and without the weak reference of an Owned,
/// which a program of many thousand nodes would pay for in each.
template <class T>
class Part {
public:
    Part() = default;
    Part(std::nullptr_t) {}
    template <class U>
    requires std::convertible_to<U*, T*> Part(Owned<U>&& element) : element_(element.Release())
    {
    }
    Part(Part&& other) noexcept : element_(std::exchange(other.element_, nullptr)) {}
    Part& operator=(Part other) noexcept
    {
        std::swap(element_, other.element_);
        return *this;
    }
    ~Part()
    {
        if (element_ && element_->NoOwners())
            element_->Free();
    }

    T* Get() const { return element_; }
    operator T*() const { return element_; }
    T* operator->() const { return element_; }
    T& operator*() const { return *element_; }

private:
    T* element_ = nullptr;
};

/// Where an operator puts the value it computes: a new element that the caller will own, or a scratch
/// element of the node that is only looked at, so that the inner nodes of a loop allocate nothing.
class ResultSink {
public:
    ResultSink() = default;
    explicit ResultSink(Part<TTypeElement>& scratch) : scratch_(&scratch) {}

    const TTypeElement* Boolean(bool value);
    const TTypeElement* Integer(int value);
    const TTypeElement* Float(double value);
    const TTypeElement* String(QString value);
    /// The new element, when there is no scratch.
    RynValue Take() { return std::move(made_); }

private:
    template <class T, class V>
    const TTypeElement* Put(TType type, V value);

    Part<TTypeElement>* scratch_ = nullptr;
    RynValue made_;
};

/// The base of every expression node.
class TRynOperator : public TTechnology {
    KIB_CLASS(TRynOperator, TTechnology)

public:
    /// The types the node may yield.
    virtual TypeSet GetTypeInfo() const { return 0; }
    /// Whether it may yield any type at all.
    bool TypeCheck() const { return GetTypeInfo() != 0; }

    /// Runs the node: a new value, or none.
    virtual RynValue Evaluate() { return {}; }
    /// The value to look at without keeping it: for a node that has no side effects and holds its value,
    /// that value itself, else Evaluate's, put in `holder`.
    virtual const TTypeElement* Peek(RynValue& holder)
    {
        holder = Evaluate();
        return holder.Get();
    }
    /// Whether evaluating it can change nothing, so that an operand may be looked at before the other runs.
    virtual bool IsPure() const { return false; }

    /// For tools and scripts: runs the node and leaves the value as the output, which the caller frees.
    void DoIt() override;

    /// A program's operators come from the pools of program nodes (node_memory.h).
    static void* operator new(std::size_t size) { return AllocateNode(size); }
    static void operator delete(void* memory, std::size_t size) noexcept { ReleaseNode(memory, size); }
};

/// A node with one operand.
class TRynPtrOperator : public TRynOperator {
    KIB_CLASS(TRynPtrOperator, TRynOperator)

public:
    TRynOperator* GetFirstOperator() const { return FFirstOperator; }
    /// Frees the one before.
    void SetFirstOperator(Owned<TRynOperator> operand) { FFirstOperator = std::move(operand); }

protected:
    /// Runs the operand; language error 12 when it gives nothing.
    const TTypeElement* ReadFirstResult(RynValue& holder, bool peek) const;

    /// Operators that compute a value do it once for both ways of asking.
    virtual const TTypeElement* Produce(ResultSink& /*sink*/) { return nullptr; }
    RynValue EvaluateByProduce()
    {
        ResultSink sink;
        Produce(sink);
        return sink.Take();
    }
    const TTypeElement* PeekByProduce()
    {
        ResultSink sink(FScratch);
        return Produce(sink);
    }

    Part<TRynOperator> FFirstOperator;

private:
    /// The value of the last Peek.
    Part<TTypeElement> FScratch;
};

/// The nodes that compute their value from their operands.
#define KIB_RYN_PRODUCES                                                                                     public:                                                                                                          RynValue Evaluate() override { return EvaluateByProduce(); }                                                 const TTypeElement* Peek(RynValue& /*holder*/) override { return PeekByProduce(); }                                                                                                                                   protected:                                                                                                       const TTypeElement* Produce(ResultSink& sink) override;

/// A node with two operands.
class TRynTwoPtrOperator : public TRynPtrOperator {
    KIB_CLASS(TRynTwoPtrOperator, TRynPtrOperator)

public:
    TRynOperator* GetSecondOperator() const { return FSecondOperator; }
    void SetSecondOperator(Owned<TRynOperator> operand) { FSecondOperator = std::move(operand); }

    /// Makes the node of a binary operator over the two operands.
    template <class T>
    static Owned<TRynOperator> Over(Owned<TRynOperator> first, Owned<TRynOperator> second)
    {
        Owned<T> node = New<T>();
        node->SetFirstOperator(std::move(first));
        node->SetSecondOperator(std::move(second));
        return node;
    }

    KIB_RYN_PRODUCES

    /// Both operands run, the first one kept apart when the second could change it.
    virtual const TTypeElement* Compute(const TTypeElement& first, const TTypeElement& second,
                                        ResultSink& sink) const = 0;
    const TTypeElement* ReadSecondResult(RynValue& holder) const;
    TypeSet FirstTypes() const;
    TypeSet SecondTypes() const;

    Part<TRynOperator> FSecondOperator;
};

/// A constant of the source. Each evaluation gives a new copy.
class TRynConst : public TRynOperator {
    KIB_CLASS(TRynConst, TRynOperator)

public:
    TRynConst() = default;
    explicit TRynConst(Owned<TTypeElement> constant) { SetConstant(std::move(constant)); }

    TTypeElement* GetConstant() const { return FConstant; }
    void SetConstant(Owned<TTypeElement> constant) { FConstant = std::move(constant); }

    TypeSet GetTypeInfo() const override;
    RynValue Evaluate() override;
    const TTypeElement* Peek(RynValue& holder) override;
    bool IsPure() const override { return true; }

private:
    Part<TTypeElement> FConstant;
};

/// A leading "-".
class TRynUnMinus : public TRynPtrOperator {
    KIB_CLASS(TRynUnMinus, TRynPtrOperator)

public:
    TypeSet GetTypeInfo() const override;
    KIB_RYN_PRODUCES
};

class TRynNot : public TRynPtrOperator {
    KIB_CLASS(TRynNot, TRynPtrOperator)

public:
    TypeSet GetTypeInfo() const override;
    KIB_RYN_PRODUCES
};

class TRynPlus : public TRynTwoPtrOperator {
    KIB_CLASS(TRynPlus, TRynTwoPtrOperator)

public:
    TypeSet GetTypeInfo() const override;

protected:
    const TTypeElement* Compute(const TTypeElement& first, const TTypeElement& second, ResultSink& sink) const override;
};

class TRynMinus : public TRynTwoPtrOperator {
    KIB_CLASS(TRynMinus, TRynTwoPtrOperator)

public:
    TypeSet GetTypeInfo() const override;

protected:
    const TTypeElement* Compute(const TTypeElement& first, const TTypeElement& second, ResultSink& sink) const override;
};

/// "*": whole numbers give a whole number while the product fits 32 bits, else a float.
class TRynKrat : public TRynTwoPtrOperator {
    KIB_CLASS(TRynKrat, TRynTwoPtrOperator)

public:
    TypeSet GetTypeInfo() const override;

protected:
    const TTypeElement* Compute(const TTypeElement& first, const TTypeElement& second, ResultSink& sink) const override;
};

/// "/": always a float.
class TRynDeleno : public TRynTwoPtrOperator {
    KIB_CLASS(TRynDeleno, TRynTwoPtrOperator)

public:
    TypeSet GetTypeInfo() const override;

protected:
    const TTypeElement* Compute(const TTypeElement& first, const TTypeElement& second, ResultSink& sink) const override;
};

class TRynMod : public TRynTwoPtrOperator {
    KIB_CLASS(TRynMod, TRynTwoPtrOperator)

public:
    TypeSet GetTypeInfo() const override;

protected:
    const TTypeElement* Compute(const TTypeElement& first, const TTypeElement& second, ResultSink& sink) const override;
};

class TRynDiv : public TRynTwoPtrOperator {
    KIB_CLASS(TRynDiv, TRynTwoPtrOperator)

public:
    TypeSet GetTypeInfo() const override;

protected:
    const TTypeElement* Compute(const TTypeElement& first, const TTypeElement& second, ResultSink& sink) const override;
};

/// The six comparisons. Numbers are "=" when less than 1e-13 apart, yet "<>" whenever they differ at all.
class TRynCompare : public TRynTwoPtrOperator {
    KIB_CLASS(TRynCompare, TRynTwoPtrOperator)

public:
    TypeSet GetTypeInfo() const override;

protected:
    enum class Relation { Greater, GreaterOrEqual, Less, LessOrEqual, Equal, Different };
    virtual Relation GetRelation() const { return Relation::Equal; }
    const TTypeElement* Compute(const TTypeElement& first, const TTypeElement& second, ResultSink& sink) const override;
};

#define KIB_RYN_COMPARISON(Name, relation)                                                                   \
    class Name : public TRynCompare {                                                                        \
        KIB_CLASS(Name, TRynCompare)                                                                         \
                                                                                                             \
    protected:                                                                                               \
        Relation GetRelation() const override { return Relation::relation; }                                \
    };
KIB_RYN_COMPARISON(TRynVetsi, Greater)
KIB_RYN_COMPARISON(TRynVetsiRovno, GreaterOrEqual)
KIB_RYN_COMPARISON(TRynMensi, Less)
KIB_RYN_COMPARISON(TRynMensiRovno, LessOrEqual)
KIB_RYN_COMPARISON(TRynRovno, Equal)
KIB_RYN_COMPARISON(TRynRuzne, Different)
#undef KIB_RYN_COMPARISON

/// "AND" and "OR" run their second operand only when the first leaves the result open.
class TRynAnd : public TRynTwoPtrOperator {
    KIB_CLASS(TRynAnd, TRynTwoPtrOperator)

public:
    TypeSet GetTypeInfo() const override;

protected:
    const TTypeElement* Produce(ResultSink& sink) override;
    /// The value of the first operand that decides alone.
    virtual bool Decisive() const { return false; }
    const TTypeElement* Compute(const TTypeElement& first, const TTypeElement& second, ResultSink& sink) const override;
};

class TRynOr : public TRynAnd {
    KIB_CLASS(TRynOr, TRynAnd)

protected:
    bool Decisive() const override { return true; }
};

// New value elements.
RynValue NewBoolean(bool value);
RynValue NewInteger(int value);
RynValue NewFloat(double value);
RynValue NewString(const QString& value);
RynValue NewChar(QChar value);
RynValue NewPointer(Object* value);

} // namespace kib
