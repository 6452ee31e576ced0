#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace kib {

/// A condition on the attributes of a record of a layer file, as a model script carries it after
/// "@CONDITION=": comparisons name=value joined by AND and OR, grouped by parentheses, such as
/// ((KOD=1)AND(NAZ='x'))OR((KOD=2)AND(NAZ='y')). AND binds closer than OR; the words are blind to case.
/// A value in single quotes is a text compared exactly; a bare integer compares as a number, so 012 matches
/// 12; a bare word compares as text. Quotes have no escape, so a value cannot hold one.
class LayerCondition {
public:
    /// An empty text accepts every record. Throws Error naming the place that cannot be read.
    explicit LayerCondition(const QString& text);
    ~LayerCondition();
    LayerCondition(LayerCondition&&) noexcept;
    LayerCondition& operator=(LayerCondition&&) noexcept;

    /// The attribute names that the condition reads.
    QStringList Names() const;
    /// `values` go with `fields` by position; a name that is no field reads as empty.
    bool Accepts(const QStringList& fields, const QStringList& values) const;

    struct Node;

    /// The position of the name among the fields, blind to case; -1 when it is none.
    static int FieldIndex(const QStringList& fields, const QString& name);

private:
    std::unique_ptr<Node> root_;
};

} // namespace kib
