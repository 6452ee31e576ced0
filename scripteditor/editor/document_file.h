#pragma once

#include "platform/core/text_file.h"

/// The files of the editor. Unlike the interpreter, it also knows UTF-8 without a byte-order mark.
namespace kib {

struct DocumentEncoding {
    TextEncoding encoding = TextEncoding::Utf8;
    bool writeBOM = true;

    bool operator==(const DocumentEncoding&) const = default;
};

inline constexpr DocumentEncoding kUtf8WithBOM;
inline constexpr DocumentEncoding kAnsi1250{TextEncoding::Windows1250, false};

QString EncodingName(DocumentEncoding encoding);
/// The comment with which a script tells its reader of its encoding.
QString EncodingHeader(DocumentEncoding encoding);
bool HasEncodingHeader(const QString& text);
bool CanEncodeText(QStringView text, DocumentEncoding encoding);

struct DocumentFile {
    QString text;
    DocumentEncoding encoding;
};

DocumentFile ReadDocumentFile(const QString& path);
/// Keeps the file that it replaces as "<path>.bak". Throws, with nothing written, if characters would be
/// lost.
void WriteDocumentFile(const QString& path, const DocumentFile& file);

} // namespace kib
