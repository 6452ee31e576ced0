/*
 * Splits a command-line text in one pass from left to right: SplitArguments skips the blanks
 * between arguments, and TakeArgument shortens the shared view by what it reads, so each call goes
 * on where the last one stopped.
 */
#include "app/scripttools/files/argument_text.h"

namespace kib {
namespace {

/// Takes one argument from the start of the text.
QString TakeArgument(QStringView& text)
{
    QString argument;
    bool quoted = false;
    qsizetype backslashes = 0;
    for (; !text.isEmpty() && (quoted || !text.front().isSpace()); text = text.mid(1)) {
        const QChar c = text.front();
        if (c != u'"') {
            argument += c;
        } else if (argument.chop((backslashes + 1) / 2); backslashes % 2 == 1) {
            argument += c;
        } else if (quoted && text.startsWith(u"\"\"")) {
            argument += c;
            // Skips the first quote of the pair; the loop's own step skips the second.
            text = text.mid(1);
        } else {
            quoted = !quoted;
        }
        backslashes = c == u'\\' ? backslashes + 1 : 0;
    }
    return argument;
}

} // namespace

QStringList SplitArguments(const QString& text)
{
    QStringList arguments;
    // Trimming before each call means that TakeArgument starts on a character it will consume, so
    // the loop ends. A pair of quotes with nothing in it still adds an empty argument.
    for (QStringView rest = text; !(rest = rest.trimmed()).isEmpty();)
        arguments.append(TakeArgument(rest));
    return arguments;
}

} // namespace kib
