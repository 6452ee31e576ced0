#pragma once

#include "platform/workbook/workbook.h"

#include <functional>
#include <memory>

class QFileDevice;

/// Reading and writing workbooks. `.xls` and `.xlt` are the binary workbook of the spreadsheet program
/// (records of its eighth edition in an OLE2 compound file); `.xlsx` and `.xltx` are its zipped XML, read
/// here and written only for the report templates that come in that form. A file that is damaged, truncated
/// or too large for its format raises a WorkbookError that names it.
namespace kib {

std::unique_ptr<Workbook> ReadWorkbook(const QString& path);
/// Always as `.xls`, whatever the extension. Written aside and renamed: after a failure the file is as it
/// was.
void WriteWorkbook(const Workbook& workbook, const QString& path);

/// The same on bytes. `name` goes into messages.
std::unique_ptr<Workbook> ReadXls(const QByteArray& file, const QString& name);
std::unique_ptr<Workbook> ReadXlsx(const QByteArray& file, const QString& name);
QByteArray WriteXls(const Workbook& workbook);
/// The zipped XML workbook, or its template (`.xltx`). It keeps values, formats, merges, sizes, page setup and
/// names; a sheet with formulas is refused with a WorkbookError.
QByteArray WriteXlsx(const Workbook& workbook, bool asTemplate);

/// The workbook stream inside the compound file, and back.
QByteArray ReadBiffStream(const QByteArray& file, const QString& name);
QByteArray WrapBiffStream(const QByteArray& stream);
/// The same without a copy of the file: `take` sees the compound file's bytes, once the stream is freed.
void WrapBiffStream(QByteArray stream, const std::function<void(QByteArrayView)>& take);
/// The same into an open file, at its start. A failed write is told of the workbook `toldAs`, with the system's
/// reason: the file open is written beside it.
void WriteBiffStream(QByteArray stream, QFileDevice& file, const QString& toldAs);
std::unique_ptr<Workbook> ParseBiff8(const QByteArray& stream, const QString& name);
QByteArray BuildBiff8(const Workbook& workbook);

/// Built-in number formats of the file, by their index; empty for an index that has none.
QString BuiltInNumberFormat(int index);

} // namespace kib
