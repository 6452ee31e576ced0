/*
 * Walks a formula's tokens one by one and rewrites the cell and area references among them.
 * ChangeReferences does the walk: OperandSize gives each token's length, a reference is unpacked
 * into a Reference, handed to the callback and packed back. InsertRows, DeleteRows and
 * MoveRelative differ only in the callback they pass. The token string never changes its length,
 * and the edits go to a copy that replaces the caller's bytes once the whole string has been
 * understood.
 */
#include "platform/workbook/formula_tokens.h"

#include "platform/workbook/workbook.h"

#include <QtEndian>

namespace kib::formula {
namespace {

quint16 U16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

void PutU16(QByteArray& bytes, qsizetype at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// The class bits 0x20, 0x40 and 0x60 of an operand token give the kind of value it yields.
int Base(unsigned char token)
{
    // Folds the classes together, so that one case label serves them: 0x44 and 0x64 both give
    // 0x24. Below 0x20 there is no class.
    return token < 0x20 ? token : (token & 0x1F) | 0x20;
}

/// The bytes after the token byte, or -1 for a token that is not known.
qsizetype OperandSize(const QByteArray& tokens, qsizetype at)
{
    const auto token = static_cast<unsigned char>(tokens[at]);
    const qsizetype rest = tokens.size() - at - 1;
    switch (Base(token)) {
    case 0x01:
    case 0x02:
        return 4; // array and table anchors
    case 0x17: {  // text constant
        if (rest < 2)
            return -1;
        const int length = static_cast<unsigned char>(tokens[at + 1]);
        return 2 + length * ((tokens[at + 2] & 1) ? 2 : 1);
    }
    case 0x19: { // attribute
        if (rest < 3)
            return -1;
        const auto kind = static_cast<unsigned char>(tokens[at + 1]);
        // The table has one entry more than the count in the word after the kind byte: a count of
        // 3 gives 3 + 2 * 4 = 11 bytes.
        if (kind & 0x04) // a jump table of CHOOSE
            return 3 + 2 * (U16(tokens, at + 2) + 1);
        return 3;
    }
    case 0x1C:
    case 0x1D:
        return 1;
    case 0x1E:
        return 2;
    case 0x1F:
        return 8;
    case 0x21:
        return 2; // function
    case 0x22:
        return 3; // function with a count of arguments
    case 0x23:
        return 4; // name
    case 0x24:
    case 0x2A:
    case 0x2C:
        return 4; // cell
    case 0x25:
    case 0x2B:
    case 0x2D:
        return 8; // area
    case 0x26:
    case 0x27:
    case 0x28:
        return 6;
    case 0x29:
        return 2;
    case 0x39:
        return 6;
    case 0x3A:
    case 0x3C:
        return 6; // cell of a sheet
    case 0x3B:
    case 0x3D:
        return 10; // area of a sheet
    default:
        // Tokens 0x03 to 0x16 have no bytes after them. The length of an unknown token cannot be
        // told, so the walk must stop there.
        return (token >= 0x03 && token <= 0x16) ? 0 : -1;
    }
}

void ReadColumn(quint16 word, int& column, bool& rowRelative, bool& columnRelative)
{
    // The row's flag sits in the column's word too: 0xC003 is column 3 with row and column both
    // relative.
    column = word & 0xFF;
    columnRelative = word & 0x4000;
    rowRelative = word & 0x8000;
}

quint16 ColumnWord(int column, bool rowRelative, bool columnRelative)
{
    return quint16((column & 0xFF) | (columnRelative ? 0x4000 : 0) | (rowRelative ? 0x8000 : 0));
}

} // namespace

bool ChangeReferences(QByteArray& tokens, const std::function<void(Reference&)>& change)
{
    QByteArray result = tokens;
    for (qsizetype at = 0; at < result.size();) {
        const auto token = static_cast<unsigned char>(result[at]);
        const qsizetype size = OperandSize(result, at);
        // The operand must lie wholly inside the string before U16 reads from it, as U16 itself
        // checks nothing.
        if (size < 0 || at + 1 + size > result.size())
            return false;
        const int base = Base(token);
        const bool cell = base == 0x24 || base == 0x3A;
        const bool area = base == 0x25 || base == 0x3B;
        if (cell || area) {
            const bool external = base >= 0x3A;
            const qsizetype p = at + 1 + (external ? 2 : 0);
            Reference reference;
            reference.area = area;
            reference.external = external;
            if (cell) {
                // A cell is handed on as an area of one row and one column, so the callbacks need
                // not tell the two apart.
                reference.firstRow = reference.lastRow = U16(result, p);
                ReadColumn(U16(result, p + 2), reference.firstColumn, reference.firstRowRelative,
                           reference.firstColumnRelative);
                reference.lastColumn = reference.firstColumn;
                reference.lastRowRelative = reference.firstRowRelative;
                reference.lastColumnRelative = reference.firstColumnRelative;
            } else {
                reference.firstRow = U16(result, p);
                reference.lastRow = U16(result, p + 2);
                ReadColumn(U16(result, p + 4), reference.firstColumn, reference.firstRowRelative,
                           reference.firstColumnRelative);
                ReadColumn(U16(result, p + 6), reference.lastColumn, reference.lastRowRelative,
                           reference.lastColumnRelative);
            }
            if (!external) {
                change(reference);
                // Has to be tested while the values are still ints: the cast to 16 bits and the
                // 0xFF mask below would wrap them into another valid address.
                const bool outside = reference.firstRow < 0 || reference.lastRow >= kMaxRows ||
                                     reference.firstColumn < 0 || reference.lastColumn >= kMaxColumns ||
                                     reference.lastRow < reference.firstRow;
                // The class bits are kept: 0x44 becomes 0x4A, which has 4 bytes after it just as
                // 0x44 has, so the step to the next token still fits.
                if (reference.error || outside) {
                    // A reference that has lost its cells keeps its size and becomes #REF!.
                    result[at] = char((token & 0x60) | (cell ? 0x0A : 0x0B));
                } else if (cell) {
                    PutU16(result, p, quint16(reference.firstRow));
                    PutU16(result, p + 2,
                           ColumnWord(reference.firstColumn, reference.firstRowRelative,
                                      reference.firstColumnRelative));
                } else {
                    PutU16(result, p, quint16(reference.firstRow));
                    PutU16(result, p + 2, quint16(reference.lastRow));
                    PutU16(result, p + 4,
                           ColumnWord(reference.firstColumn, reference.firstRowRelative,
                                      reference.firstColumnRelative));
                    PutU16(result, p + 6,
                           ColumnWord(reference.lastColumn, reference.lastRowRelative,
                                      reference.lastColumnRelative));
                }
            }
        }
        at += 1 + size;
    }
    tokens = result;
    return true;
}

bool InsertRows(QByteArray& tokens, int row, int count)
{
    return ChangeReferences(tokens, [&](Reference& reference) {
        // Each end is tested by itself, so rows inserted inside an area stretch it: rows 2 to 5
        // become 2 to 7 when 2 rows go in before row 4.
        if (reference.firstRow >= row)
            reference.firstRow += count;
        if (reference.lastRow >= row)
            reference.lastRow += count;
    });
}

bool DeleteRows(QByteArray& tokens, int first, int last)
{
    const int count = last - first + 1;
    return ChangeReferences(tokens, [&](Reference& reference) {
        const auto moved = [&](int r, bool start) {
            // With rows 3 to 5 deleted, an area from 4 to 8 becomes 3 to 5, and one from 1 to 4
            // becomes 1 to 2: a lost start moves to the row after the gap, a lost end to the one
            // before it.
            if (r > last)
                return r - count;
            if (r >= first)
                return start ? first : first - 1;
            return r;
        };
        // Must come before the shifts, which would turn such an area into first to first - 1.
        if (reference.firstRow >= first && reference.lastRow <= last) {
            reference.error = true;
            return;
        }
        reference.firstRow = moved(reference.firstRow, true);
        reference.lastRow = moved(reference.lastRow, false);
    });
}

bool MoveRelative(QByteArray& tokens, int rows, int columns)
{
    return ChangeReferences(tokens, [&](Reference& reference) {
        // Each part follows its own flag: moved by 2 rows and 1 column, a relative row 3 with a
        // fixed column 4 becomes row 5, column 4.
        if (reference.firstRowRelative)
            reference.firstRow += rows;
        if (reference.lastRowRelative)
            reference.lastRow += rows;
        if (reference.firstColumnRelative)
            reference.firstColumn += columns;
        if (reference.lastColumnRelative)
            reference.lastColumn += columns;
    });
}

} // namespace kib::formula
