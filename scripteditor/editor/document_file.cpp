/*
 * Turns a document file into a text with its encoding and back again. Reading settles the encoding
 * from the bytes, and writing expects that same pair, so the encoding travels with the text
 * between the two.
 */
#include "scripteditor/editor/document_file.h"

#include "platform/core/code_page.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"

namespace kib {

QString EncodingName(DocumentEncoding encoding)
{
    switch (encoding.encoding) {
    case TextEncoding::Windows1250:
        return "ANSI 1250";
    case TextEncoding::Utf16LE:
        return "UTF-16 LE";
    case TextEncoding::Utf16BE:
        return "UTF-16 BE";
    default:
        return encoding.writeBOM ? "UTF-8 BOM" : "UTF-8";
    }
}

QString EncodingHeader(DocumentEncoding encoding)
{
    return "// Encoding: " + (encoding == kAnsi1250 ? "Windows-1250" : EncodingName(encoding));
}

bool HasEncodingHeader(const QString& text)
{
    return text.startsWith("// Encoding:", Qt::CaseInsensitive);
}

bool CanEncodeText(QStringView text, DocumentEncoding encoding)
{
    bool lost = false;
    if (encoding.encoding == TextEncoding::Windows1250)
        ToWindows1250(text, &lost);
    return !lost;
}

DocumentFile ReadDocumentFile(const QString& path)
{
    const QByteArray bytes = ReadFile(path);
    // As the interpreter reads it, but that the editor also knows UTF-8 without a mark.
    TextEncoding read = TextEncoding::Windows1250;
    QString text = DecodeScriptText(bytes, &read);
    if (read != TextEncoding::Windows1250)
        return {std::move(text), {read, true}};
    // Only bytes that DecodeScriptText reports as Windows-1250 come this far. Plain ASCII and an
    // empty file are valid UTF-8 too, so they open as UTF-8 without a mark, not as ANSI 1250.
    if (bytes.isValidUtf8())
        return {QString::fromUtf8(QByteArrayView(bytes)), {TextEncoding::Utf8, false}};
    return {std::move(text), kAnsi1250};
}

void WriteDocumentFile(const QString& path, const DocumentFile& file)
{
    if (!CanEncodeText(file.text, file.encoding))
        throw Error("Dokument obsahuje znaky, které nelze ulozit v kódování Windows-1250 bez ztráty.");
    // After the check above, so that a refused text leaves the previous backup alone as well.
    if (FileExists(path))
        CopyFileChecked(path, ResolvePath(path) + ".bak");
    // EncodeText is told only the encoding, not writeBOM, so unmarked UTF-8 goes through toUtf8,
    // which adds no mark.
    const bool bareUtf8 = file.encoding.encoding == TextEncoding::Utf8 && !file.encoding.writeBOM;
    WriteFileSafely(path, bareUtf8 ? file.text.toUtf8() : EncodeText(file.text, file.encoding.encoding));
}

} // namespace kib
