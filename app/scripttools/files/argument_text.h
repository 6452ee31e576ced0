#pragma once

#include <QStringList>

namespace kib {

/// The arguments in a command-line text, by the rules of Windows: blanks separate them outside double quotes,
/// and backslashes are plain characters except before a quote, where each pair gives one and an odd one
/// makes the quote plain. Inside quotes a doubled quote is plain too.
QStringList SplitArguments(const QString& text);

} // namespace kib
