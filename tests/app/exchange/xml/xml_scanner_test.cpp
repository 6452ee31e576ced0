/*
 * Feeds byte strings to the XML scanner and compares what comes out as one short line, so a whole
 * token sequence fits in a table. Outline drives the scanner token by token; ErrorOf runs the same
 * walk and turns an XmlError into its text, empty when the input passes. A last test checks that
 * escaping and decoding undo each other.
 */
#include "app/exchange/xml/xml_escaping.h"
#include "app/exchange/xml/xml_scanner.h"
#include "platform/core/text_file.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>

namespace kib {
namespace {

using Syntax = XmlScanner::Syntax;

/// The tokens in short: "A[x=1]" starts an element, "/" ends one, and a text stands in braces.
QString Outline(const QByteArray& xml, Syntax syntax = Syntax::Lenient)
{
    XmlScanner scanner(xml, syntax);
    QString outline;
    for (XmlToken token; (token = scanner.Next()) != XmlToken::End;) {
        if (token == XmlToken::StartTag) {
            outline += scanner.DecodeBytes(scanner.Name());
            for (const auto& [name, value] : scanner.Attributes())
                outline += '[' + scanner.DecodeBytes(name) + '=' + scanner.Decode(value) + ']';
        } else if (token == XmlToken::EndTag) {
            outline += '/';
        } else if (token == XmlToken::Text) {
            outline += '{' + scanner.Text() + '}';
        }
    }
    return outline;
}

QString ErrorOf(const QByteArray& xml, Syntax syntax = Syntax::Lenient)
{
    try {
        Outline(xml, syntax);
        return {};
    } catch (const XmlError& error) {
        return error.Text();
    }
}

TEST(XmlScanner, ReadsTagsAttributesAndTexts)
{
    // A line break or > inside quotes belongs to the value. Text of blanks alone gives no token,
    // while " t " keeps its spaces. In the lenient syntax an end tag closes the innermost element
    // whatever its name, and one too many is ignored: </C> ends B, </D> ends A, </E> nothing.
    const std::pair<QByteArray, QString> cases[] = {
        {"<A/>", "A/"},
        {"<A x = '1\"\n2' y=\"a>'&amp;\" <!-- c --> z=''></A >", "A[x=1\"\n2][y=a>'&][z=]/"},
        {"<?ISLH 1 $ ?><!DOCTYPE A SYSTEM \"a.dtd\"><!--x--><A> <B/> t </A>\r\n", "AB/{ t }/"},
        {"<A><![CDATA[ &amp;]<]]></A>", "A{ &amp;]<}/"},
        {"<A><B></C></D></E>", "AB//"},
    };
    for (const auto& [xml, outline] : cases)
        EXPECT_EQ(Outline(xml), outline);
}

TEST(XmlScanner, FollowsTheDeclaredEncoding)
{
    // The first file has no declaration, and its byte 0x9E is read as Windows-1250. The last two
    // have none either, so their encoding has to be told from the bytes.
    const QByteArray files[] = {
        "<A n='\x9E'/>",
        "<?XML version='1.0' encoding='utf-8'?><A n='ž'/>",
        "<?xml version='1.0' encoding='ISO-8859-2'?><A n='\xBE'/>",
        EncodeText(u"<A n='ž'/>", TextEncoding::Utf8),
        EncodeText(u"<A n='ž'/>", TextEncoding::Utf16LE),
    };
    for (const QByteArray& xml : files)
        EXPECT_EQ(Outline(xml), "A[n=ž]/");
}

TEST(XmlScanner, SkipsAnElementWhole)
{
    XmlScanner scanner("<A><B><B/><C>t</C></B><D Kod='7'/></A>");
    scanner.Next();
    scanner.Next();
    // The scanner stands on the outer B; the B nested in it must not end the skip, so the next
    // token is D.
    scanner.SkipElement();
    scanner.Next();
    EXPECT_EQ(scanner.Attribute("KOD"), "7");
}

TEST(XmlScanner, EveryTruncationIsAnErrorAndNoMutationCrashes)
{
    const QByteArray xml = "<?xml version='1.0'?><!-- c --><A x=\"1\"><B y='2'/><![CDATA[z]]>t</A>";
    for (qsizetype i = 0; i < xml.size(); ++i) {
        EXPECT_NE(ErrorOf(xml.first(i)), "") << i;
        // The length 10 is spelt out so that the final zero byte is tried too. A mutant may still
        // be well formed, so its result is ignored, but an exception other than XmlError would
        // fail the test.
        for (const char byte : std::string_view("<>/'\"!?= \0", 10)) {
            QByteArray mutated = xml;
            mutated[i] = byte;
            ErrorOf(mutated);
        }
    }
}

TEST(XmlScanner, SaysWhatIsWrongAndWhere)
{
    EXPECT_EQ(ErrorOf("<A>\r\n<B x='1"), "CHYBA při načítání atributu \"x\"\r\nřádek č.2");
    EXPECT_EQ(ErrorOf("<A x=1></A>"),
              "CHYBA při načítání atributu \"x\", nenalezen úvodní apostrof nebo uvozovka\r\nřádek č.1");
    EXPECT_TRUE(ErrorOf(QByteArray("<A>").repeated(100'000)).contains("hluboko"));
    EXPECT_EQ(ErrorOf("<A>\n\n</B>", Syntax::Strict), "Neočekávaná koncová značka \"B\"\r\nřádek č.3");
}

TEST(XmlEscaping, RoundTripsAndLosesNothing)
{
    const QString text = "a&b; <\"'> &amp;";
    EXPECT_EQ(EscapeXml(text), "a&amp;b; &lt;&quot;&apos;&gt; &amp;amp;");
    EXPECT_EQ(DecodeReferences(EscapeXml(text)), text);
    EXPECT_EQ(DecodeReferences("&LT;&#382;&#x17E;&zcaron;&Aacute;"), "<žžžÁ");
    // What is no known reference, or names character 0, stays as it was typed.
    EXPECT_EQ(DecodeReferences("A & syn; &x; &#0; &"), "A & syn; &x; &#0; &");
    // Characters outside the code page become decimal references; the tree is two UTF-16 units but
    // one code point, 127794.
    EXPECT_EQ(EncodeXml(u"žΩ🌲", CodePage::Windows1250), "\x9E&#937;&#127794;");
}

} // namespace
} // namespace kib
