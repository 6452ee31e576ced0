/*
 * Checks ScanScriptLine, which splits a script line into tokens and carries a TRangeState over to
 * the next line. Kinds turns the tokens into one letter per character, so an expected string lines
 * up with its source line.
 */
#include "scripteditor/highlighter/scanner.h"

namespace kib {
namespace {

/// A letter for the kind of each character, in the order of TtkTokenKind.
std::string Kinds(const QString& line, TRangeState& range)
{
    std::string kinds;
    for (const ScriptToken& token : ScanScriptLine(line, range))
        kinds.append(token.text.size(), "cik0 sat9=okfCdbL?"[static_cast<int>(token.kind)]);
    return kinds;
}

TEST(Scanner, TellsTheKindsOfTokensApart)
{
    // In 'F= b.ryn' the link begins after the equals sign and blank and takes in the closing
    // quote; 'x=.ryn' has no name before the extension and stays a string, as does the unclosed
    // 'c.ryn.
    const std::pair<const char*, const char*> cases[] = {
        {"IF a >= 5 THEN b = pi", "kk i oo 9 kkkk i = ii"},
        {"x = {abs(a) / pi or b = 1}", "i = bfffdid o CC kk i o 9b"},
        {"a / b ; c // d", "i ? i d i cccc"},
        {"  ; note", "  cccccc"},
        {"12.5e+3 12. ač", "9999999 99d i?"},
        {R"('a.txt' "b.RYN" 'c.ryn)", "aaaaaaa LLLLLLL aaaaaa"},
        {"'F= b.ryn' 'x=.ryn'", "aaaaLLLLLL aaaaaaaa"},
        {R"(CALL( l\t.ryn) call(f))", "kkkkd LLLLLLLd kkkkd?d"}};
    for (const auto& [line, kinds] : cases) {
        TRangeState range{};
        EXPECT_EQ(Kinds(line, range), kinds) << line;
    }
}

TEST(Scanner, AStarOpensAndClosesABlockComment)
{
    // One state serves all five lines: "if" is a comment while the block is open and a keyword
    // once "*b" has closed it.
    TRangeState range{};
    std::string kinds;
    for (const char* line : {"* a", "if", "", "  *b", "if"})
        kinds += Kinds(line, range) + '|';
    EXPECT_EQ(kinds, "ccc|cc||cccc|kk|");
}

} // namespace
} // namespace kib
