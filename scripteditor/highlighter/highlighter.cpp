/*
 * Maps token kinds to names, colours and fonts for the QScintilla editor and styles lines on
 * request. A token kind doubles as a style number, so one table answers the description, colour
 * and font queries. Styling goes line by line: the state stored with the line before tells whether
 * a block comment is open, the scanner cuts the line into tokens, and the new state is stored for
 * the line after.
 */
#include "scripteditor/highlighter/highlighter.h"

#include "scripteditor/highlighter/scanner.h"

namespace kib {

namespace {

enum class Face { Plain, Bold, Italic, Underlined };

struct Attribute {
    const char* name = "";
    QRgb color = 0;
    Face face = Face::Plain;
};

// A style without an entry, such as tkUnknown, gets an empty name and plain black. QsciLexer takes
// an empty description to mean that the language has no such style.
Attribute AttributeOf(int style)
{
    using enum TtkTokenKind;
    constexpr QRgb kGrey = 0x808080, kRed = 0xFF0000, kBlue = 0x0000FF, kPurple = 0x800080;
    static const std::map<TtkTokenKind, Attribute> attributes = {
        {tkComment, {"Comment", kGrey, Face::Italic}},
        {tkIdentifier, {"Identifier"}},
        {tkKey, {"Brackets", 0, Face::Bold}},
        {tkSpace, {"Space"}},
        {tkString, {"String", kRed}},
        {tkStringAp, {"StringAp", kRed}},
        {tkTest, {"Test"}},
        {tkNumber, {"Number", kBlue}},
        {tkAssignment, {"Assignment", 0x800000, Face::Bold}},
        {tkOperator, {"Expression operator", kPurple}},
        {tkExpressionKeyword, {"Expression keyword", kPurple, Face::Bold}},
        {tkExpressionFunction, {"Expression function", 0x008080}},
        {tkExpressionConstant, {"Expression constant", kBlue, Face::Bold}},
        {tkDelimiter, {"Delimiter", kGrey}},
        {tkExpressionBracket, {"Expression bracket", kPurple, Face::Bold}},
        {tkScriptLink, {"Script link", kBlue, Face::Underlined}}};
    const auto found = attributes.find(static_cast<TtkTokenKind>(style));
    return found == attributes.end() ? Attribute() : found->second;
}

} // namespace

QString TSynRYNSyn::description(int style) const
{
    return AttributeOf(style).name;
}

QColor TSynRYNSyn::defaultColor(int style) const
{
    return AttributeOf(style).color;
}

QFont TSynRYNSyn::defaultFont(int style) const
{
    const Face face = AttributeOf(style).face;
    QFont font = QsciLexer::defaultFont();
    font.setBold(face == Face::Bold);
    font.setItalic(face == Face::Italic);
    font.setUnderline(face == Face::Underlined);
    return font;
}

const char* TSynRYNSyn::keywords(int set) const
{
    // Static, because the caller gets a pointer into this array, which must outlive the call.
    static const QByteArray words = ScriptKeywords().join(' ').toLatin1();
    return set == 1 ? words.constData() : nullptr;
}

void TSynRYNSyn::styleText(int start, int end)
{
    using Sci = QsciScintilla;
    const Sci& view = *editor();
    const int first = view.SendScintilla(Sci::SCI_LINEFROMPOSITION, start);
    const int last = view.SendScintilla(Sci::SCI_LINEFROMPOSITION, end);
    auto range =
        static_cast<TRangeState>(first > 0 ? view.SendScintilla(Sci::SCI_GETLINESTATE, first - 1) : 0);

    // Styling restarts at the beginning of the line even if `start` lies further in, since the
    // scanner needs whole lines.
    startStyling(view.positionFromLineIndex(first, 0));
    for (int line = first; line <= last; ++line) {
        const QString text = view.text(line);
        QStringView content = text;
        while (content.endsWith(u'\n') || content.endsWith(u'\r'))
            content.chop(1);
        // The editor counts in bytes of UTF-8.
        int rest = view.lineLength(line);
        for (const ScriptToken& token : ScanScriptLine(content, range)) {
            const int length = token.text.toUtf8().size();
            setStyling(length, static_cast<int>(token.kind));
            rest -= length;
        }
        // What is left is the line end: 'a=1' with CR LF has 5 bytes and its tokens take 3.
        // Without styling the other 2, the styles of the next line would shift.
        setStyling(rest, static_cast<int>(TtkTokenKind::tkSpace));
        view.SendScintilla(Sci::SCI_SETLINESTATE, line, static_cast<int>(range));
    }
}

} // namespace kib
