#pragma once

#include <QString>

#include <functional>

namespace kib {

class Dataset;
class Field;

enum class TFindStyle { FromCurrent, FromTop, FromNext };

/// Finds a row of a dataset by the value of one field, row by row. A search that fails goes back to the
/// row where it began comparing.
class TKSekvenFind {
public:
    Dataset* DataSource = nullptr;
    QString DataField;
    TFindStyle FindStyle = TFindStyle::FromCurrent;
    /// Every search ends on the row that was current before it.
    bool ToBack = false;

    bool FindNumber(double what) const;
    bool FindText(const QString& what, bool matchCase) const;
    /// How many rows of the whole dataset hold exactly this text.
    int FindTextCount(const QString& what) const;

private:
    Field SearchedField() const;
    bool Find(const std::function<bool(const Field&)>& matches) const;
};

} // namespace kib
