#pragma once

#include <QByteArray>

#include <functional>

/// The references inside the formula tokens of the .xls file. A cell formula refers to absolute cells, and
/// flags in each reference tell which of its parts are relative, that is, follow a copy of the formula.
namespace kib::formula {

/// One reference: a cell, or a rectangle when `area`. Rows are 0-based; `error` makes it a #REF!.
struct Reference {
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;
    bool firstRowRelative = false;
    bool lastRowRelative = false;
    bool firstColumnRelative = false;
    bool lastColumnRelative = false;
    bool area = false;
    /// Of another sheet (a 3-D reference); such references are left as they are.
    bool external = false;
    bool error = false;
};

/// Calls `change` on each reference and writes back what it leaves. False, with the tokens unchanged, when
/// they hold a token that this does not know: the caller then keeps the value and drops the formula.
bool ChangeReferences(QByteArray& tokens, const std::function<void(Reference&)>& change);

/// What rows inserted before `row`, rows deleted, or a copy by (rows, columns) do to references.
bool InsertRows(QByteArray& tokens, int row, int count);
bool DeleteRows(QByteArray& tokens, int first, int last);
bool MoveRelative(QByteArray& tokens, int rows, int columns);

} // namespace kib::formula
