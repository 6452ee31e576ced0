#pragma once

#include <QString>

#include <freexl.h>

#include <map>
#include <utility>

/// What an independent reader finds in a written .xls file: the tests' check that others can read it.
/// The test program links PkgConfig::freexl.
namespace kib::test {

struct ForeignSheet {
    QString name;
    unsigned rows = 0;
    unsigned columns = 0;
    /// By (row, column) from 0; numbers as the general text of the value with a decimal point.
    std::map<std::pair<unsigned, unsigned>, QString> cells;
};

/// Throws std::runtime_error when the reader refuses the file.
inline std::vector<ForeignSheet> ReadWithFreeXL(const QString& path)
{
    const void* handle = nullptr;
    if (freexl_open(path.toLocal8Bit().constData(), &handle) != FREEXL_OK)
        throw std::runtime_error("FreeXL cannot open " + path.toStdString());
    std::vector<ForeignSheet> sheets;
    unsigned count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        throw std::runtime_error("FreeXL finds no sheets in " + path.toStdString());
    for (unsigned s = 0; s < count; ++s) {
        ForeignSheet sheet;
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, static_cast<unsigned short>(s), &name);
        sheet.name = QString::fromUtf8(name);
        freexl_select_active_worksheet(handle, static_cast<unsigned short>(s));
        unsigned short columns = 0;
        freexl_worksheet_dimensions(handle, &sheet.rows, &columns);
        sheet.columns = columns;
        for (unsigned r = 0; r < sheet.rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                    throw std::runtime_error("FreeXL cannot read a cell of " + path.toStdString());
                switch (value.type) {
                case FREEXL_CELL_INT:
                    sheet.cells[{r, c}] = QString::number(value.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    sheet.cells[{r, c}] = QString::number(value.value.double_value, 'g', 15);
                    break;
                case FREEXL_CELL_NULL:
                    break;
                default:
                    sheet.cells[{r, c}] = QString::fromUtf8(value.value.text_value);
                    break;
                }
            }
        sheets.push_back(sheet);
    }
    freexl_close(handle);
    return sheets;
}

} // namespace kib::test
