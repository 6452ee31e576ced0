/*
 * Parses a condition such as "Druh=5 AND (Kod='A' OR Kod='B')" into a tree once, then tests rows
 * of field values against it. The parser descends from OR through AND to single comparisons, and
 * Holds walks the resulting tree in the same shape. A blank text gives no tree and accepts every
 * row, while a malformed one throws from the constructor.
 */
#include "geo/layers/layer_condition.h"

#include "platform/core/error.h"

#include <optional>
#include <vector>

namespace kib {

// A comparison uses name, value and number; a chain uses only operands, of which it has at least
// two.
struct LayerCondition::Node {
    enum class Kind { Compare, And, Or };
    Kind kind = Kind::Compare;
    QString name;
    QString value;
    // Set only for a value without apostrophes that reads as a whole number, so Kod=5 compares
    // numbers and Kod='5' compares text.
    std::optional<qlonglong> number;
    std::vector<std::unique_ptr<Node>> operands;
};

namespace {

using Node = LayerCondition::Node;

class Parser {
public:
    explicit Parser(const QString& text) : text_(text) {}

    std::unique_ptr<Node> Whole()
    {
        auto node = Any(Node::Kind::Or);
        SkipBlanks();
        // Factor and Any stop at the first thing they cannot use, so a leftover such as a second
        // ')' is caught only here.
        if (at_ < text_.size())
            Fail("nečekaný znak");
        return node;
    }

private:
    /// A chain of the kind, each link a chain of the tighter kind.
    std::unique_ptr<Node> Any(Node::Kind kind)
    {
        const QString word = kind == Node::Kind::Or ? "OR" : "AND";
        // AND binds tighter: "a=1 OR b=2 AND c=3" becomes an OR of a=1 and the AND of the other
        // two.
        auto first = kind == Node::Kind::Or ? Any(Node::Kind::And) : Factor();
        // A single link is returned as it is, without a chain node around it.
        if (!TakeWord(word))
            return first;
        auto chain = std::make_unique<Node>();
        chain->kind = kind;
        chain->operands.push_back(std::move(first));
        do
            chain->operands.push_back(kind == Node::Kind::Or ? Any(Node::Kind::And) : Factor());
        while (TakeWord(word));
        return chain;
    }

    std::unique_ptr<Node> Factor()
    {
        SkipBlanks();
        if (Take('(')) {
            auto inner = Any(Node::Kind::Or);
            SkipBlanks();
            if (!Take(')'))
                Fail("chybí ')'");
            return inner;
        }
        auto node = std::make_unique<Node>();
        node->name = Word();
        if (node->name.isEmpty())
            Fail("chybí název vlastnosti");
        SkipBlanks();
        if (!Take('='))
            Fail("chybí '='");
        SkipBlanks();
        if (Take('\'')) {
            // The text runs to the next apostrophe, blanks and brackets included; there is no way
            // to write an apostrophe inside it.
            const qsizetype end = text_.indexOf('\'', at_);
            if (end < 0)
                Fail("chybí uzavírací apostrof");
            node->value = text_.mid(at_, end - at_);
            at_ = end + 1;
        } else {
            // The word may be empty: "Kod=" holds for a blank field.
            node->value = Word();
            bool ok = false;
            const qlonglong number = node->value.toLongLong(&ok);
            if (ok)
                node->number = number;
        }
        return node;
    }

    QString Word()
    {
        const qsizetype start = at_;
        while (at_ < text_.size() && !QString("()='").contains(text_[at_]) && !text_[at_].isSpace())
            ++at_;
        return text_.mid(start, at_ - start);
    }

    bool TakeWord(const QString& word)
    {
        SkipBlanks();
        if (text_.mid(at_, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        // The word must end here, so "ORANGE" is not taken for OR, though "OR(" is.
        const qsizetype after = at_ + word.size();
        if (after < text_.size() && text_[after] != '(' && !text_[after].isSpace())
            return false;
        at_ = after;
        return true;
    }

    bool Take(QChar c)
    {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void SkipBlanks()
    {
        while (at_ < text_.size() && text_[at_].isSpace())
            ++at_;
    }

    [[noreturn]] void Fail(const QString& what) const
    {
        throw Error("Chybná podmínka vrstvy (" + what + " na pozici " + QString::number(at_ + 1) +
                    "): " + text_);
    }

    // Only a reference, so the text must outlive the parser.
    const QString& text_;
    qsizetype at_ = 0;
};

bool Holds(const Node& node, const QStringList& fields, const QStringList& values)
{
    switch (node.kind) {
    case Node::Kind::And:
        for (const auto& operand : node.operands) {
            if (!Holds(*operand, fields, values))
                return false;
        }
        return true;
    case Node::Kind::Or:
        for (const auto& operand : node.operands) {
            if (Holds(*operand, fields, values))
                return true;
        }
        return false;
    case Node::Kind::Compare:
        break;
    }
    // A field that is not in the list, or a row too short to reach it, counts as empty text.
    const int index = LayerCondition::FieldIndex(fields, node.name);
    const QString value = index >= 0 ? values.value(index).trimmed() : QString();
    // Compared as numbers, "007" equals 7, while an empty or non-numeric value never matches.
    if (node.number) {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        return ok && number == *node.number;
    }
    return value == node.value;
}

void CollectNames(const Node& node, QStringList& names)
{
    // Names differing only in case count as one, and the spelling met first is kept.
    if (node.kind == Node::Kind::Compare && !names.contains(node.name, Qt::CaseInsensitive))
        names << node.name;
    for (const auto& operand : node.operands)
        CollectNames(*operand, names);
}

} // namespace

LayerCondition::LayerCondition(const QString& text)
{
    if (!text.trimmed().isEmpty())
        root_ = Parser(text).Whole();
}

// Defaulted here, where Node is complete, because destroying the tree needs its full definition.
LayerCondition::~LayerCondition() = default;
LayerCondition::LayerCondition(LayerCondition&&) noexcept = default;
LayerCondition& LayerCondition::operator=(LayerCondition&&) noexcept = default;

int LayerCondition::FieldIndex(const QStringList& fields, const QString& name)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList LayerCondition::Names() const
{
    QStringList names;
    if (root_)
        CollectNames(*root_, names);
    return names;
}

bool LayerCondition::Accepts(const QStringList& fields, const QStringList& values) const
{
    return !root_ || Holds(*root_, fields, values);
}

} // namespace kib
