#pragma once

#include <QString>

#include <vector>

/// Cuts script lines into the tokens that the editor colours.
namespace kib {

/// The numbers are the editor's styles.
enum class TtkTokenKind {
    tkComment,
    tkIdentifier,
    tkKey,
    tkNull,
    tkSpace,
    tkString,
    tkStringAp,
    tkTest,
    tkNumber,
    tkAssignment,
    tkOperator,
    tkExpressionKeyword,
    tkExpressionFunction,
    tkExpressionConstant,
    tkDelimiter,
    tkExpressionBracket,
    tkScriptLink,
    tkUnknown
};

/// All that one line hands on to the next.
enum class TRangeState { rsUnKnown, rsStarComment };

struct ScriptToken {
    TtkTokenKind kind;
    /// A part of the scanned line.
    QStringView text;
};

/// The tokens cover the line, which has no line end. `range` comes from the line before and is left for the
/// next.
std::vector<ScriptToken> ScanScriptLine(QStringView line, TRangeState& range);

/// The path that a link token names, without its quotes or brackets.
QString ScriptLinkTarget(QStringView token);

/// The words of the language, in lower case.
QStringList ScriptKeywords();

} // namespace kib
