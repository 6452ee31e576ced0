#pragma once

#include "platform/core/code_page.h"

#include <QString>

namespace kib {

/// Replaces " & ' < > by their entities.
QString EscapeXml(const QString& text);

/// Replaces numeric references, the five entities of XML (in any letter case) and the common ones of HTML
/// by their characters. An '&' that starts none of them stays, with all that follows it.
QString DecodeReferences(QString text);

/// The bytes of XML markup, with a numeric reference for each character that the code page lacks.
QByteArray EncodeXml(QStringView text, CodePage codePage);

} // namespace kib
