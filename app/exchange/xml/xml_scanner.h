#pragma once

#include "platform/core/code_page.h"
#include "platform/core/error.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <string_view>
#include <vector>

namespace kib {

/// An XML text is cut short or damaged. The text names the line.
class XmlError : public Error {
public:
    using Error::Error;
};

/// An attribute as it stands in the file: undecoded bytes, references included.
struct XmlAttribute {
    std::string_view name;
    std::string_view value;
};

enum class XmlToken {
    /// "<?xml ... ?>"
    Declaration,
    StartTag,
    /// Also follows the StartTag of an element written as "<A/>".
    EndTag,
    /// Text that is not all whitespace, or a character data section.
    Text,
    End,
};

/// Pulls tags out of an XML text in memory without allocating; the views that it hands out stay valid as
/// long as it lives. Comments, processing instructions and document type lines are skipped.
///
/// The text is in Windows-1250 unless a byte-order mark or its declaration says otherwise.
class XmlScanner {
public:
    enum class Syntax {
        /// Any end tag closes the innermost element, and stray characters before a value are skipped.
        Lenient,
        /// These are errors, so that damage in the middle of a file is noticed.
        Strict,
    };

    explicit XmlScanner(QByteArray content, Syntax syntax = Syntax::Lenient);
    /// What a text nested deeper than XmlMaxDepth is refused with; the writer writes nothing deeper either.
    static QString TooDeep();
    /// Over text that is decoded already, whatever its declaration says.
    static XmlScanner FromText(QStringView text);

    /// Throws XmlError when the text has no element, ends inside one, or nests deeper than XmlMaxDepth.
    XmlToken Next();
    /// After a StartTag: passes all that the element holds, and its EndTag.
    void SkipElement();

    /// The element's name, after StartTag and EndTag.
    std::string_view Name() const { return name_; }
    /// After StartTag, in the order of the file.
    std::span<const XmlAttribute> Attributes() const { return attributes_; }
    /// The first attribute of that name in any letter case; empty if there is none.
    std::string_view RawAttribute(std::string_view name) const;
    QString Attribute(std::string_view name) const { return Decode(RawAttribute(name)); }
    /// The decoded content after Text; the whole declaration after Declaration.
    QString Text() const;

    /// Bytes of this file as text, with references replaced by their characters.
    QString Decode(std::string_view raw) const;
    /// The same with references left as they are.
    QString DecodeBytes(std::string_view raw) const;
    bool IsUtf8() const { return !codePage_; }

    /// The number of open elements, with the one just started.
    int Depth() const { return static_cast<int>(open_.size()); }
    /// For progress, in bytes.
    qsizetype Position() const { return position_ - content_.constData(); }
    qsizetype Size() const { return content_.size(); }
    /// Counted on request, from the start of the text: for messages only.
    qsizetype LineNumber() const;

private:
    std::optional<XmlToken> ReadMarkup();
    XmlToken ReadStartTag();
    void ReadAttribute();
    std::optional<XmlToken> ReadEndTag();
    std::optional<XmlToken> ReadInstruction();
    XmlToken CloseElement();
    XmlToken Finish();

    std::string_view Rest() const { return {position_, end_}; }
    bool Accept(std::string_view prefix);
    void SkipWhile(quint8 classes);
    std::string_view ReadName();
    std::string_view ReadUpTo(std::string_view terminator);
    void CheckUtf8() const;
    [[noreturn]] void Fail(const QString& problem) const;
    [[noreturn]] void FailAtEnd();

    QByteArray content_;
    const char* position_;
    const char* end_;
    Syntax syntax_;
    /// None for UTF-8.
    std::optional<CodePage> codePage_ = CodePage::Windows1250;
    bool hasByteOrderMark_ = false;

    std::string_view name_;
    std::vector<XmlAttribute> attributes_;
    std::string_view text_;
    bool textIsLiteral_ = false;
    std::vector<std::string_view> open_;
    bool endTagDue_ = false;
    bool sawElement_ = false;
};

/// The encoding that an XML declaration names, Windows-1250 if it names none that we know; none for UTF-8.
std::optional<CodePage> DeclaredCodePage(const QString& declaration);

/// Why the file is not one whole XML document whose root element has that name: cut short, damaged or of
/// another kind. Nothing when it is one. Reads the file through, in place; throws FileError when it cannot
/// be read. For the tools that copy such a file line by line, which would otherwise pass the damage on.
std::optional<QString> DocumentDamage(const QString& path, std::string_view root);

} // namespace kib
