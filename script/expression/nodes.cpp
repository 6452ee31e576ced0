/*
 * Evaluates a parsed expression as a tree: a node asks its children for Operands, combines them
 * and hands one Operand up. Bind has to run down the tree before Evaluate, since it settles which
 * words are variables and which moment NOW stands for. Evaluation itself also changes nodes,
 * because NameNode remembers the last class it met and TextSearchNode its compiled pattern. Unfit
 * operands travel upwards as an Operand with no result. The factories at the end choose the node
 * class that suits an operation.
 */
#include "script/expression/nodes.h"

#include "kernel/reflection/class_info.h"
#include "kernel/text/string_utils.h"
#include "kernel/world.h"
#include "platform/core/collation.h"
#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "script/expression/name_lookup.h"
#include "script/expression/operators.h"

#include <QRegularExpression>

namespace kib::ryn {
namespace {

// The declared kind decides about integers: a value stored as Integer whose property is of a kind
// other than tkInteger gives no result instead of a bare number.
Operand OfProperty(Object& object, const PropertyInfo& property)
{
    const Value value = property.Get(object);
    switch (value.GetType()) {
    case Value::Type::Boolean:
        return Operand::Boolean(value.ToBoolean());
    case Value::Type::Integer:
        return property.type.kind == tkInteger ? Operand::Integer(static_cast<int>(value.ToInteger()))
                                               : Operand();
    case Value::Type::Float:
        return Operand::Float(value.ToFloat());
    case Value::Type::Text:
        return Operand::String(value.ToText());
    case Value::Type::Object:
        return Operand::Pointer(value.ToObject());
    default:
        return {};
    }
}

/// A name that is no property has no declared type: it is a number if its text reads as one.
Operand OfAnswer(const Value& value)
{
    const bool isNumber = value.GetType() == Value::Type::Integer || value.GetType() == Value::Type::Float;
    // A whole number takes the short way. A fraction, or a number beyond 32 bits, goes on through
    // its text like the rest, so the text "12" becomes Integer 12 and "abc" stays a String.
    if (isNumber && FitsInteger(value.ToFloat()))
        return Operand::Number(value.ToFloat());
    QString text = value.ToText();
    return !text.isEmpty() && StringIsFloat(text) ? Operand::Number(StrToExtended(text))
                                                  : Operand::String(std::move(text));
}

class ConstantNode : public Node {
public:
    explicit ConstantNode(Operand value = {}) : value_(std::move(value)) {}

    Operand Evaluate(TElement*, const VariableScope&) override { return value_; }

protected:
    Operand value_;
};

// The time is read in Bind, so all evaluations up to the next Bind see the same moment. Before the
// first Bind the value is "no result".
class NowNode : public ConstantNode {
public:
    void Bind(const VariableScope&) override { value_ = Operand::DateTime(kib::Now()); }
};

class NameNode : public Node {
public:
    // The initialisers depend on the order in which the members are declared: takeLast must
    // shorten steps_ before firstStep_ reads it. "A.B.C" leaves the steps A and B, the property C
    // and the first step A; a single "A" leaves no steps at all.
    explicit NameNode(const QString& word)
        : wholeWord_(word), steps_(word.split(u'.')), property_(steps_.takeLast()),
          firstStep_(steps_.value(0))
    {
    }

    // The whole word is looked up, dots included, so a variable with a dotted name wins over the
    // path of the same spelling. Each Bind replaces the earlier finding, even with null.
    void Bind(const VariableScope& scope) override { variable_ = wholeWord_.Find(scope); }

    Operand Evaluate(TElement* element, const VariableScope& scope) override
    {
        if (variable_)
            return Operand::Of(*variable_);
        // A path may start at WORLD or a variable, so it can give a result with a null element,
        // while a single word cannot.
        Object* object = steps_.isEmpty() ? element : FollowPath(element, scope);
        return object ? Read(*object) : Operand();
    }

private:
    // Walks all steps but the property, which Read handles. For "WORLD.A.B" it starts at World(),
    // follows A and returns the object on which B is read. The steps must not be empty, as the
    // first is dereferenced at once.
    Object* FollowPath(Object* object, const VariableScope& scope) const
    {
        auto step = steps_.begin();
        if (SameText(*step, u"WORLD")) {
            object = World();
            ++step;
        } else if (TTypeElement* variable = firstStep_.Find(scope)) {
            object = PathStart(*variable);
            ++step;
        }
        // A step that leads nowhere turns the object into null, which ends the walk and makes the
        // whole name "no result".
        for (; object && step != steps_.end(); ++step)
            object = FollowName(*object, *step).value_or(nullptr);
        return object;
    }

    Operand Read(Object& object)
    {
        // The lookup is repeated only when the class changes. A failed lookup is remembered too,
        // as a null declared_, so such objects go straight to ReadName.
        if (&object.Class() != lastClass_) {
            lastClass_ = &object.Class();
            declared_ = lastClass_->FindProperty(property_);
            if (!declared_)
                declared_ = lastClass_->FindPublicProperty(property_);
        }
        if (declared_)
            return OfProperty(object, *declared_);
        const Value value = ReadName(object, property_);
        if (value.IsNone())
            NoteEmptyRead(object, property_);
        return OfAnswer(value);
    }

    VariableSlot wholeWord_;
    Ref<TTypeElement> variable_;
    QStringList steps_;
    QString property_;
    VariableSlot firstStep_;
    /// A condition mostly meets elements of one class in a row.
    const ClassInfo* lastClass_ = nullptr;
    const PropertyInfo* declared_ = nullptr;
};

// Class compares the element's own class name, Ancestor also accepts the classes above it, and the
// remaining word asks whether FindProperty knows the name.
class ClassTestNode : public Node {
public:
    ClassTestNode(TKeyWord test, QString name) : test_(test), name_(std::move(name)) {}

    Operand Evaluate(TElement* element, const VariableScope&) override
    {
        // Without an element the test gives no result, which is not the same as False.
        if (!element)
            return {};
        if (test_ == TKeyWord::Class)
            return Operand::Boolean(SameText(element->ClassName(), name_));
        return Operand::Boolean(test_ == TKeyWord::Ancestor
                                    ? HasAncestorNamed(*element, name_)
                                    : element->Class().FindProperty(name_) != nullptr);
    }

private:
    TKeyWord test_;
    QString name_;
};

/// An operation on one or two operands.
class OperatorNode : public Node {
public:
    OperatorNode(TKeyWord operation, NodePtr first, NodePtr second)
        : operation_(operation), first_(std::move(first)), second_(std::move(second))
    {
    }

    void Bind(const VariableScope& scope) override
    {
        // Both operands are bound, even one that a later Evaluate may skip, so that it is ready
        // whenever it is needed.
        first_->Bind(scope);
        if (second_)
            second_->Bind(scope);
    }

    Operand Evaluate(TElement* element, const VariableScope& scope) override
    {
        const Operand first = first_->Evaluate(element, scope);
        // A missing, skipped or failed second operand looks the same to Apply: an Operand with no
        // result.
        return Apply(first, second_ && NeedsSecond(first) ? second_->Evaluate(element, scope) : Operand());
    }

protected:
    virtual bool NeedsSecond(const Operand& first) const { return first.HasResult(); }
    virtual Operand Apply(const Operand& first, const Operand& second)
    {
        return ApplyBinary(operation_, first, second);
    }

    TKeyWord operation_;

private:
    NodePtr first_;
    NodePtr second_;
};

// The second operand is the optional format, evaluated only when the operand itself has a result.
class UnaryNode : public OperatorNode {
public:
    using OperatorNode::OperatorNode;

private:
    Operand Apply(const Operand& operand, const Operand& format) override
    {
        return ApplyUnary(operation_, operand, format);
    }
};

class LogicalNode : public OperatorNode {
public:
    using OperatorNode::OperatorNode;

private:
    bool NeedsSecond(const Operand& first) const override
    {
        // And needs the second operand after True, Or after False. False And x is thus settled as
        // False without evaluating x.
        return first.type == _Boolean && first.IsTrue() == (operation_ == TKeyWord::And);
    }

    Operand Apply(const Operand& first, const Operand& second) override
    {
        // When the first operand is not a Boolean, it is the deciding one and gives no result,
        // even if the second would be True.
        const Operand& deciding = NeedsSecond(first) ? second : first;
        return deciding.type == _Boolean ? deciding : Operand();
    }
};

class TextSearchNode : public OperatorNode {
public:
    using OperatorNode::OperatorNode;

private:
    bool NeedsSecond(const Operand& first) const override { return first.type == _String; }

    Operand Apply(const Operand& first, const Operand& second) override
    {
        if (operation_ != TKeyWord::Match || second.type != _String)
            return second.type == _String ? OperatorNode::Apply(first, second) : Operand();
        // Compiling is repeated only when the pattern text differs from the last one, which spares
        // the work when a constant pattern meets many elements.
        if (pattern_.pattern() != second.text)
            pattern_ = QRegularExpression(second.text, QRegularExpression::MultilineOption);
        // Checked on every evaluation, not just after compiling, so a bad pattern kept from last
        // time throws again.
        if (!pattern_.isValid())
            throw Error("Chybný regulární výraz " + second.text + ": " + pattern_.errorString());
        return Operand::Boolean(pattern_.match(first.text).hasMatch());
    }

    QRegularExpression pattern_;
};

} // namespace

NodePtr MakeConstant(Operand value)
{
    return std::make_unique<ConstantNode>(std::move(value));
}

NodePtr MakeNow()
{
    return std::make_unique<NowNode>();
}

NodePtr MakeName(const QString& word)
{
    return std::make_unique<NameNode>(word);
}

NodePtr MakeClassTest(TKeyWord test, const QString& name)
{
    return std::make_unique<ClassTestNode>(test, name);
}

NodePtr MakeUnary(TKeyWord operation, NodePtr operand, NodePtr format)
{
    return std::make_unique<UnaryNode>(operation, std::move(operand), std::move(format));
}

// And, Or and Match need their own nodes, because ApplyBinary does not know them and Arithmetic
// would take them for a subtraction of numbers.
NodePtr MakeBinary(TKeyWord operation, NodePtr first, NodePtr second)
{
    using enum TKeyWord;
    if (operation == And || operation == Or)
        return std::make_unique<LogicalNode>(operation, std::move(first), std::move(second));
    if (operation == Match || operation == ContainsText || operation == StartsText || operation == EndsText)
        return std::make_unique<TextSearchNode>(operation, std::move(first), std::move(second));
    return std::make_unique<OperatorNode>(operation, std::move(first), std::move(second));
}

} // namespace kib::ryn
