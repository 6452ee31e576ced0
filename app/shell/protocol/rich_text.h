#pragma once

#include <QByteArray>

class QTextDocument;

/// RTF as far as a protocol needs it: paragraphs of coloured text. Other formatting is read over.
namespace kib {

bool IsRichText(QByteArrayView content);
QByteArray WriteRichText(const QTextDocument& document);
/// Replaces the content of the document.
void ReadRichText(const QByteArray& content, QTextDocument& document);

} // namespace kib
