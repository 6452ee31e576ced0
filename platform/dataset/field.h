#pragma once

#include "platform/core/date_time.h"
#include "platform/dataset/field_value.h"
#include "platform/dataset/table_schema.h"

namespace kib {

class Dataset;

/// A handle on one column of a dataset's current row. It is two words: look it up once and keep it for the
/// whole loop. It outlasts closing and opening, unless a column before it is dropped.
///
/// Values convert between text, numbers and dates as the Czech locale has it (a decimal point is read too).
/// Null reads as 0, false or the empty text. A value that does not convert or does not fit throws a
/// TableError; only a text that is too long is cut. Setting needs the dataset to be editing, inserting or
/// taking a key.
class Field {
public:
    /// The handle of a column that is not there: it tests false, and any other use throws.
    Field() = default;
    Field(Dataset& dataset, int index) : dataset_(&dataset), index_(index) {}

    explicit operator bool() const { return dataset_ != nullptr; }
    bool operator==(const Field&) const = default;

    int Index() const { return index_; }
    const FieldDef& Def() const;
    const QString& Name() const { return Def().name; }
    FieldType Type() const { return Def().type; }
    int Size() const { return Def().size; }

    /// An empty text counts as null.
    bool IsNull() const { return Value().IsBlank(); }
    FieldValue Value() const;
    QString AsString() const;
    /// A real is rounded.
    int AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;

    void Clear() const { SetValue({}); }
    void SetValue(const FieldValue& value) const;
    /// The empty text clears a column of any type.
    void SetString(const QString& value) const { SetValue(value); }
    void SetInteger(int value) const { SetValue(value); }
    void SetFloat(double value) const { SetValue(value); }
    void SetBoolean(bool value) const;
    void SetDateTime(TDateTime value) const;

private:
    Dataset& Owner() const;

    Dataset* dataset_ = nullptr;
    int index_ = -1;
};

} // namespace kib
