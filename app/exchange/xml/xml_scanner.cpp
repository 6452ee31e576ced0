/*
 * Splits XML bytes into tokens, one for each call of Next, without building a tree. Names,
 * attributes and texts are views into content_ and stay undecoded until Text or Decode is called.
 * A stack of open names supplies the name of each end tag and shows whether the document is
 * complete. The encoding comes from a byte-order mark or else from the declaration, and strict
 * scanning then checks that UTF-8 text really is UTF-8. Problems are thrown as XmlError with a
 * line number taken from the current position.
 */
#include "app/exchange/xml/xml_scanner.h"

#include "app/exchange/xml/xml_escaping.h"
#include "kernel/global_settings.h"
#include "platform/core/collation.h"
#include "platform/core/mapped_file.h"
#include "platform/core/text_file.h"

#include <QRegularExpression>

namespace kib {

namespace {

// The classes are separate bits, because SkipWhile tests them with a mask.
constexpr quint8 kSpace = 1;
constexpr quint8 kNameByte = 2;

/// NUL is in no class, so the one that ends every QByteArray stops each scan.
constexpr auto kByteClasses = [] {
    std::array<quint8, 256> classes{};
    // Bytes from 0x80 up count as name bytes, so accented names pass in any encoding without being
    // decoded.
    std::fill(classes.begin() + 1, classes.end(), kNameByte);
    for (const unsigned char c : std::string_view(" \t\r\n"))
        classes[c] = kSpace;
    // In no class, so a name ends at them: in <a/> the name is "a".
    for (const unsigned char c : std::string_view("<>/=\"'"))
        classes[c] = 0;
    return classes;
}();

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

bool SameName(std::string_view a, std::string_view b)
{
    // Views have no terminating NUL, so the lengths must agree before the bytes are compared.
    return a.size() == b.size() && (a == b || qstrnicmp(a.data(), b.data(), a.size()) == 0);
}

QByteArray WithoutUtf16(QByteArray content)
{
    QByteArray bytes = Utf16AsUtf8(std::move(content));
    return bytes.isNull() ? QByteArray("") : bytes;
}

} // namespace

std::optional<CodePage> DeclaredCodePage(const QString& declaration)
{
    static const QRegularExpression attribute(R"(encoding\s*=\s*["']([^"']*))",
                                              QRegularExpression::CaseInsensitiveOption);
    const QString name = attribute.match(declaration).captured(1);
    if (SameText(name, u"UTF-8"))
        return std::nullopt;
    // No value means two things here: from CodePageFromName an unknown name, which falls back to
    // Windows-1250, but from this function UTF-8.
    return CodePageFromName(name).value_or(CodePage::Windows1250);
}

XmlScanner::XmlScanner(QByteArray content, Syntax syntax)
    : content_(WithoutUtf16(std::move(content))), position_(content_.constData()),
      end_(position_ + content_.size()), syntax_(syntax)
{
    hasByteOrderMark_ = Accept(kUtf8Mark);
    // The mark outranks a declaration, which then no longer sets the code page, so the check is
    // made here for the whole text.
    if (hasByteOrderMark_) {
        codePage_.reset();
        CheckUtf8();
    }
}

XmlScanner XmlScanner::FromText(QStringView text)
{
    return XmlScanner(EncodeText(text, TextEncoding::Utf8));
}

XmlToken XmlScanner::Next()
{
    // <a/> gives a start tag and then, on the next call, an end tag, so callers see the same pair
    // as for <a></a>.
    if (std::exchange(endTagDue_, false))
        return CloseElement();

    for (;;) {
        // Kept from before the blanks, so that "  x" keeps its leading ones. Blanks alone before a
        // tag give no token.
        const char* textStart = position_;
        SkipWhile(kSpace);
        if (*position_ != '<') {
            const size_t markup = Rest().find('<');
            if (markup == std::string_view::npos)
                return Finish();
            position_ += markup;
            text_ = {textStart, position_};
            textIsLiteral_ = false;
            return XmlToken::Text;
        }
        ++position_;
        // Skipped markup continues the loop, yet it splits the text around it: a<!--x-->b comes as
        // two texts.
        if (const auto token = ReadMarkup())
            return *token;
    }
}

void XmlScanner::SkipElement()
{
    // Meant to be called right after a start tag. It reads until the depth falls below the one at
    // the call, which also takes the element's own end tag; outside any element it reads nothing.
    for (const int depth = Depth(); depth > 0 && Depth() >= depth;)
        Next();
}

std::string_view XmlScanner::RawAttribute(std::string_view name) const
{
    // Gives the first match, ignoring case, with references unresolved. A missing attribute looks
    // like one with an empty value.
    for (const XmlAttribute& attribute : attributes_) {
        if (SameName(attribute.name, name))
            return attribute.value;
    }
    return {};
}

QString XmlScanner::Text() const
{
    // In CDATA and the declaration references mean nothing: &amp; stays five characters.
    return textIsLiteral_ ? DecodeBytes(text_) : Decode(text_);
}

QString XmlScanner::Decode(std::string_view raw) const
{
    // Bytes come first, because a numeric reference names a Unicode character and not a byte of
    // the code page.
    return DecodeReferences(DecodeBytes(raw));
}

QString XmlScanner::DecodeBytes(std::string_view raw) const
{
    const QByteArrayView bytes(raw.data(), static_cast<qsizetype>(raw.size()));
    return codePage_ ? kib::Decode(bytes, *codePage_) : QString::fromUtf8(bytes);
}

qsizetype XmlScanner::LineNumber() const
{
    const auto count = [this](char lineEnd) { return std::count(content_.constData(), position_, lineEnd); };
    // CR LF adds one to both counts, so the larger counts it once, and files with either character
    // alone work too. Each call counts from the start of the text.
    return std::max(count('\r'), count('\n')) + 1;
}

/// What follows a '<'; nothing for markup that is skipped.
std::optional<XmlToken> XmlScanner::ReadMarkup()
{
    switch (*position_) {
    case '/':
        return ReadEndTag();
    case '?':
        return ReadInstruction();
    case '!':
        if (Accept("![CDATA[")) {
            text_ = ReadUpTo("]]>");
            textIsLiteral_ = true;
            return XmlToken::Text;
        }
        // Accept moves past the opening first, so the dashes of <!--> cannot serve as its end as
        // well.
        ReadUpTo(Accept("!--") ? "-->" : ">");
        return std::nullopt;
    default:
        return ReadStartTag();
    }
}

XmlToken XmlScanner::ReadStartTag()
{
    if (Depth() >= XmlMaxDepth)
        Fail(TooDeep());
    name_ = ReadName();
    open_.push_back(name_);
    sawElement_ = true;
    // Cleared only here, so the attributes can still be read until the next start tag.
    attributes_.clear();

    for (;;) {
        SkipWhile(kSpace);
        if (Accept(">"))
            break;
        if (Accept("/>")) {
            // The element stays on the stack until the next call, so Depth counts it like any
            // other.
            endTagDue_ = true;
            break;
        }
        if (Accept("<!--"))
            ReadUpTo("-->");
        else
            ReadAttribute();
    }
    return XmlToken::StartTag;
}

void XmlScanner::ReadAttribute()
{
    const std::string_view name = ReadName();
    const auto fail = [&](const char* detail) {
        Fail(QString("CHYBA při načítání atributu \"%1\"%2").arg(DecodeBytes(name), QString(detail)));
    };

    SkipWhile(kSpace);
    const bool assigned = Accept("=");
    SkipWhile(kSpace);
    if (syntax_ == Syntax::Lenient) {
        // Lenient scanning passes over stray characters before the quote: a=x"1" gives 1. It stops
        // at a '<' so as not to run into the next tag.
        while (position_ != end_ && !IsQuote(*position_) && *position_ != '<')
            ++position_;
    }
    if (!IsQuote(*position_) || (!assigned && syntax_ == Syntax::Strict))
        fail(", nenalezen úvodní apostrof nebo uvozovka");

    const char quote = *position_++;
    // Only the same quote ends the value, so "it's" keeps its apostrophe.
    const size_t length = Rest().find(quote);
    if (length == std::string_view::npos) {
        // Moves the reported line to the end of the text, as the quote is missing all the way
        // there.
        position_ = end_;
        fail("");
    }
    attributes_.push_back({name, {position_, length}});
    position_ += length + 1;
}

std::optional<XmlToken> XmlScanner::ReadEndTag()
{
    ++position_;
    std::string_view name = ReadUpTo(">");
    // </a > closes a. For a name of blanks alone, npos + 1 wraps to 0 and leaves it empty.
    name = name.substr(0, name.find_last_not_of(" \t\r\n") + 1);
    // Strict scanning wants the exact name, case included. Lenient scanning closes the innermost
    // element whatever the tag says, and ignores an end tag when none is open.
    if (syntax_ == Syntax::Strict && (open_.empty() || name != open_.back()))
        Fail(QString("Neočekávaná koncová značka \"%1\"").arg(DecodeBytes(name.substr(0, 80))));
    return open_.empty() ? std::nullopt : std::optional(CloseElement());
}

std::optional<XmlToken> XmlScanner::ReadInstruction()
{
    const char* start = position_ - 1;
    ++position_;
    const std::string_view body = ReadUpTo("?>");
    // The whole word must match, so <?xml-stylesheet ...?> is passed over like other instructions.
    if (!SameName(body.substr(0, body.find_first_of(" \t\r\n")), "xml"))
        return std::nullopt;

    text_ = {start, position_};
    textIsLiteral_ = true;
    if (!hasByteOrderMark_) {
        // Text still decodes with the encoding held so far; the declared one applies from here on.
        codePage_ = DeclaredCodePage(Text());
        CheckUtf8();
    }
    return XmlToken::Declaration;
}

XmlToken XmlScanner::CloseElement()
{
    // The stack must not be empty; callers see to that.
    name_ = open_.back();
    open_.pop_back();
    return XmlToken::EndTag;
}

XmlToken XmlScanner::Finish()
{
    // A text without any element counts as incomplete too.
    if (!open_.empty() || !sawElement_)
        FailAtEnd();
    position_ = end_;
    return XmlToken::End;
}

inline bool XmlScanner::Accept(std::string_view prefix)
{
    if (!Rest().starts_with(prefix))
        return false;
    position_ += prefix.size();
    return true;
}

inline void XmlScanner::SkipWhile(quint8 classes)
{
    const char* byte = position_;
    while (kByteClasses[static_cast<quint8>(*byte)] & classes)
        ++byte;
    position_ = byte;
}

inline std::string_view XmlScanner::ReadName()
{
    const char* start = position_;
    SkipWhile(kNameByte);
    if (position_ != start)
        return {start, position_};
    // With so little left, the text is taken for cut short and not for misspelt: a file ending in
    // "<a" is reported as incomplete.
    if (end_ - position_ <= 1)
        FailAtEnd();
    Fail("Chybný zápis značky XML");
}

std::string_view XmlScanner::ReadUpTo(std::string_view terminator)
{
    const size_t length = Rest().find(terminator);
    if (length == std::string_view::npos)
        FailAtEnd();
    // The braces evaluate left to right: the old position starts the view, and the scanner is
    // already past the terminator, which the view leaves out.
    return {std::exchange(position_, position_ + length + terminator.size()), length};
}

/// A file in another code page that says UTF-8 would lose every accented letter without a word.
void XmlScanner::CheckUtf8() const
{
    if (syntax_ != Syntax::Strict || codePage_)
        return;
    const qsizetype invalid = FirstInvalidUtf8(QByteArrayView(position_, end_));
    if (invalid < 0)
        return;
    // A copy is moved to the bad byte, so that the message names its line while this scanner stays
    // where it was.
    XmlScanner at(*this);
    at.position_ += invalid;
    at.Fail("Soubor se hlásí ke kódování UTF-8, ale jeho text v něm zapsán není (bývá to Windows-1250). "
            "Nic nebylo načteno");
}

QString XmlScanner::TooDeep()
{
    return QString("Elementy XML jsou vnořeny příliš hluboko (více než %1 úrovní)")
        .arg(XmlMaxDepth);
}

void XmlScanner::Fail(const QString& problem) const
{
    throw XmlError(problem + "\r\nřádek č." + QString::number(LineNumber()));
}

void XmlScanner::FailAtEnd()
{
    // Puts the last line in the message, where the text breaks off.
    position_ = end_;
    Fail(open_.empty() ? "Soubor XML není úplný"
                       : QString("Soubor XML není úplný, chybí konec elementu \"%1\"")
                             .arg(DecodeBytes(open_.back().substr(0, 80))));
}

std::optional<QString> DocumentDamage(const QString& path, std::string_view root)
{
    const MappedFile file(path);
    XmlScanner scanner(file.Bytes(), XmlScanner::Syntax::Strict);
    const QLatin1StringView rootName(root.data(), qsizetype(root.size()));
    try {
        XmlToken token = scanner.Next();
        while (token == XmlToken::Declaration)
            token = scanner.Next();
        // Text before the root is damage as well, and the root's name must match in case.
        if (token != XmlToken::StartTag || scanner.Name() != root)
            return QString("Jeho první prvek není %1.").arg(rootName);
        // Skipping the root in strict mode is what checks the nesting inside it; a fault there
        // throws and becomes the answer below.
        scanner.SkipElement();
        if (scanner.Next() != XmlToken::End)
            return QString("Za prvkem %1 ještě něco je.").arg(rootName);
    } catch (const XmlError& damage) {
        return damage.Text();
    }
    // Asked after the scan, so that it covers the whole time of reading.
    if (file.Truncated())
        return QString("Jiný program soubor během čtení zkrátil.");
    return std::nullopt;
}

} // namespace kib
