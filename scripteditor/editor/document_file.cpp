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
    if (const TextEncoding marked = DetectEncoding(bytes); marked != TextEncoding::Windows1250) {
        // A mark that promises more than the bytes hold, as when another program has added lines in code
        // page 1250 to a UTF-8 script, is not trusted: read in the code page, a save keeps every byte.
        if (QString text = DecodeText(bytes); EncodeText(text, marked) == bytes)
            return {std::move(text), {marked, true}};
    }
    if (bytes.isValidUtf8())
        return {QString::fromUtf8(QByteArrayView(bytes)), {TextEncoding::Utf8, false}};
    return {FromWindows1250(bytes), kAnsi1250};
}

void WriteDocumentFile(const QString& path, const DocumentFile& file)
{
    if (!CanEncodeText(file.text, file.encoding))
        throw Error("Dokument obsahuje znaky, které nelze ulozit v kódování Windows-1250 bez ztráty.");
    if (FileExists(path))
        CopyFileChecked(path, ResolvePath(path) + ".bak");
    const bool bareUtf8 = file.encoding.encoding == TextEncoding::Utf8 && !file.encoding.writeBOM;
    WriteFileSafely(path, bareUtf8 ? file.text.toUtf8() : EncodeText(file.text, file.encoding.encoding));
}

} // namespace kib
