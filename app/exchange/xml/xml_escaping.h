#pragma once

#include "platform/core/code_page.h"

#include <QString>

#include <optional>

namespace kib {

/// Replaces " & ' < > by their entities, and a tab, line feed or carriage return by its numeric reference, so
/// that a reader keeps it in an attribute's value rather than taking it as a blank.
QString EscapeXml(const QString& text);

/// A system identifier (the file of a DOCTYPE's schema) in double quotes, as a DOCTYPE holds it. A reader
/// takes it as an address, in which a double quote, a blank or a letter beyond ASCII cannot stand and '%' and
/// '#' mean something else, and reads no character reference there: a file's name that holds such a
/// character, or one that the document's code page lacks, is written as an address, each character but
/// letters, digits and "-._~" as its bytes in UTF-8 after '%'. Other names stand as they are.
QString SystemLiteral(const QString& identifier, std::optional<CodePage> codePage);

/// Removes the characters that XML 1.0 holds in no form (the control characters but tab, line feed and carriage
/// return, U+FFFE, U+FFFF and a surrogate without its pair) and gives how many there were.
qsizetype RemoveCharactersXmlCannotHold(QString& text);

/// A text for the inside of a processing instruction, which holds no reference: on one line as AsOneLine
/// gives it (a header keeps one piece of markup to a line), without the characters that XML cannot hold, and
/// with a blank between the characters of "?>", which would end the instruction. Other texts come back as
/// they are.
QString InstructionText(const QString& text);
/// The same for a comment that stands between blanks ("<!-- " text " -->"): "--", which a comment cannot
/// hold, gets a blank between its hyphens.
QString CommentText(const QString& text);

/// Whether the text is a name of XML 1.0, which a tag or an attribute must have: a letter, '_' or ':' first, then
/// also digits, '-', '.' and the marks that the standard lets follow. No blank, quote, '<', '&' or '=' has a place
/// in it.
bool IsXmlName(QStringView text);

/// Replaces numeric references, the five entities of XML (in any letter case) and the common ones of HTML
/// by their characters. An '&' that starts none of them stays, with all that follows it.
QString DecodeReferences(QString text);

/// The bytes of XML markup, with a numeric reference for each character that the code page lacks.
QByteArray EncodeXml(QStringView text, CodePage codePage);

} // namespace kib
