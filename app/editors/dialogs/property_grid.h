#pragma once

#include <QTableWidget>

namespace kib {

class TElement;
class TPropertyGeometryElement;

/// The user-defined properties of a map element, one to a row. Without any it is hidden.
class PropertyGrid : public QTableWidget {
public:
    PropertyGrid();

    /// Without an element the values are empty.
    void ShowProperties(const QStringList& names, TElement* element);
    /// Answers whether any value has changed.
    bool WriteProperties(TPropertyGeometryElement& element) const;
};

/// The trimmed entries of a text with commas, without the empty ones.
QStringList SplitNames(const QString& text);

} // namespace kib
