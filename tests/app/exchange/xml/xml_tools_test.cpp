/*
 * Runs the XML loaders and savers on small documents, DTDs and schemas in a temporary folder and
 * checks many results to the byte. Load and Saved wrap the usual path: write or name a file, run
 * the tool, note its error code, give back the result. Failures come in two forms: some runs set
 * FError and tell the prompt, others throw. After a failed save the existing file has to keep its
 * old content. The DTD and XSD tests also cover definitions that refer to themselves.
 */
#include "app/exchange/xml/element_tree_xml.h"
#include "app/exchange/xml/xml_document.h"
#include "app/exchange/xml/xml_loader.h"
#include "app/exchange/xml/xml_saver.h"
#include "app/exchange/xml/xml_scanner.h"
#include "app/exchange/xml/xsd_loader.h"
#include "kernel/global_settings.h"
#include "kernel/message.h"
#include "kernel/message_codes.h"
#include "kernel/values/list_elements.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/scoped_value.h"
#include "platform/core/scripted_prompt.h"
#include "platform/core/text_file.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <gmock/gmock.h>

namespace kib {
namespace {

using test::ReadBytes;
using testing::ElementsAre;

class XmlTools : public testing::Test {
protected:
    // FError is copied out because the tool dies on return, and TakeOutput hands its result to the
    // caller. When DoIt throws, error keeps its former value.
    template <class Tool, class Output>
    Owned<Output> Load(const QByteArray& content)
    {
        const Owned<Tool> tool = New<Tool>();
        tool->FFileName = folder.Write("in.xml", content);
        tool->DoIt();
        error = tool->FError;
        return OwnedAs<Output>(tool->TakeOutput());
    }

    // Answers what the file holds after the run, whether or not the save succeeded, so a refused
    // save shows the old content.
    QByteArray Saved(TXML_FileElement* document)
    {
        const Owned<TXMLSave> save = New<TXMLSave>();
        save->FFileName = folder.Path("out.xml");
        save->SetInput(document);
        save->DoIt();
        error = save->FError;
        return ReadBytes(save->FFileName);
    }

    test::TempFolder folder;
    ScriptedPrompt prompt;
    int error = 0;
};

QString Check(TDTDModelElement& element, const QString& attribute, const QString& value)
{
    QString reasons;
    const bool passed =
        element.GetAttributes()->GetAttributeByName(attribute)->CheckRestriction(value, reasons);
    return passed ? "ok" : reasons;
}

TEST_F(XmlTools, DocumentComesBackByteForByteInItsOwnEncoding)
{
    // The layout is part of the check: CRLF line ends, B flush left, its children indented by two
    // blanks, the blanks around "a < b" and the short form of D all have to return.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "<A id=\"1\" n=\"Kůň &amp; &quot;syn&quot;\">\r\n"
                           "<B>\r\n  <C> a &lt; b </C>\r\n  <D/>\r\n</B>\r\n</A>\r\n";
    const auto document = Load<TXMLLoad, TXML_FileElement>(xml);
    TStringListElement* attributes = As<TXML_NodeElement>(document->Get(0))->GetAttributes();
    EXPECT_EQ(attributes->GetStringByName("@id"), "1");
    EXPECT_EQ(attributes->GetStringByName("n"), "Kůň & \"syn\"");
    EXPECT_EQ(Saved(document), xml);
}

TEST_F(XmlTools, DocumentCanBeBuiltByAScript)
{
    const Owned<TXML_FileElement> document = New<TXML_FileElement>();
    TXML_NodeElement* node = document->NewNode_Text("A", "ž");
    // NextAttribute takes name and value as one string: blanks around them drop out, and a doubled
    // apostrophe inside the quotes stands for one, giving it's.
    node->SetPropertyStringByName("NextAttribute", " x = 'it''s' ");
    EXPECT_EQ(Saved(document),
              "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r\n<A x=\"it&apos;s\">\x9E</A>\r\n");
}

TEST_F(XmlTools, TreeThatNoReaderWouldReadIsRefusedAndTheOldFileStays)
{
    struct Case {
        const char* header;
        const char* element;
        const char* attribute;
        const char* fault;
    };
    // A name cannot carry character references, so the Cyrillic letter fails under Windows-1250,
    // though UTF-8 would hold it. "@ID" clashes with the ID set below because the @ is not part of
    // the name. A header, when given, has to be one complete declaration that the encoding can
    // hold.
    const Case cases[] = {
        {"", "1A", "x", "jméno prvku"},
        {"", "A B", "x", "jméno prvku"},
        {"", "A<B", "x", "jméno prvku"},
        {"", "A&amp;", "x", "jméno prvku"},
        {"", "A", "x y", "jméno atributu"},
        {"", "A", "x\"", "jméno atributu"},
        {"", "A", "@ID", "dvakrát"},
        {"", "A\u0436", "x", "jméno prvku"},
        {"hello", "A", "x", "deklarace XML"},
        {"<?xml version=\"1.0\"?><B/>", "A", "x", "deklarace XML"},
        {"<?xml version=\"1.0\" x=\"\u0436\"?>", "A", "x", "deklarace XML"},
        {"<?xml version=\"1.0\"", "A", "x", "deklarace XML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.attribute + " " + c.header);
        const Owned<TXML_FileElement> document = New<TXML_FileElement>();
        document->FHeader = QString::fromUtf8(c.header);
        // The fault lies below a sound root, so a saver writing straight into out.xml would
        // already have lost the old file on meeting it.
        TXML_NodeElement* node = document->NewNode("R")->NewNode(QString::fromUtf8(c.element));
        node->GetAttributes()->SetStringByName(QString::fromUtf8(c.attribute), "1");
        node->GetAttributes()->SetStringByName("ID", "2");
        folder.Write("out.xml", "old");
        const qsizetype told = prompt.Texts().size();
        EXPECT_EQ(Saved(document), "old");
        EXPECT_EQ(error, 1);
        ASSERT_EQ(prompt.Texts().size(), told + 1);
        EXPECT_THAT(prompt.Texts().back().toStdString(), testing::HasSubstr("nebyl uložen"));
        EXPECT_THAT(prompt.Texts().back().toStdString(), testing::HasSubstr(c.fault));
    }
}

TEST_F(XmlTools, NamesAndTextsThatXmlHoldsAreWrittenAndWhatItCannotIsLeftOut)
{
    const Owned<TXML_FileElement> document = New<TXML_FileElement>();
    document->FHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // The literal is split because \x01b would be read as one character.
    TXML_NodeElement* node = document->NewNode_Text("A\u0436", QString("a\x01" "b\tc"));
    node->GetAttributes()->SetStringByName("_ř.1-x", "\x02<");
    EXPECT_EQ(Saved(document), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                               "<A\u0436 _ř.1-x=\"&lt;\">ab&#9;c</A\u0436>\r\n");
    EXPECT_EQ(error, 0);
    ASSERT_EQ(prompt.Texts().size(), 1);
    // The two are \x01 in the text and \x02 in the attribute; the tab is allowed and goes out as
    // &#9;. The save still counts as done, with error 0.
    EXPECT_THAT(prompt.Texts()[0].toStdString(), testing::HasSubstr("bez 2 znaků"));

    // A name that the plain writer is given is held to the same rule.
    const Owned<TXMLSaver> saver = New<TXMLSaver>();
    saver->FFileName = folder.Write("plain.xml", "old");
    saver->FRootElement = "a b";
    EXPECT_THROW(saver->DoIt(), XmlError);
    EXPECT_EQ(ReadBytes(saver->FFileName), "old");
}

/// A document from elsewhere is read whole into memory: one beyond ScriptReadMB is refused before it is read.
TEST_F(XmlTools, ADocumentBeyondTheLimitIsRefused)
{
    const ScopedValue megabyte(ScriptReadMB, 1);
    // The two tags add 7 bytes, which puts the file just over 1 MB = 1,048,576 bytes. The second
    // document gives up 7 characters and lands exactly on the limit, which still passes.
    const QByteArray text = "<A>" + QByteArray(1 << 20, 'a') + "</A>";
    try {
        (void)Load<TXMLLoad, TXML_FileElement>(text);
        ADD_FAILURE() << "a document beyond the limit was read";
    } catch (const FileError& error) {
        EXPECT_THAT(error.Text().toStdString(), testing::HasSubstr("je větší než 1 MB"));
    }
    const auto within = Load<TXMLLoad, TXML_FileElement>("<A>" + QByteArray((1 << 20) - 7, 'a') + "</A>");
    // Outside the catch block, error is the fixture's field again, not the exception.
    EXPECT_EQ(error, 0);
    EXPECT_EQ(within->FindElementClass<TXML_NodeElement>()->FText.size(), (1 << 20) - 7);

    // So is a DTD template, which may come with a data exchange from elsewhere.
    const Owned<TDTDModel> schema = New<TDTDModel>();
    // The definition stands before the padding, so an empty FRootElement shows that not even the
    // start was taken in.
    const QString dtd = folder.Write("big.dtd", "<!ELEMENT A EMPTY>\n" + QByteArray(1 << 20, ' '));
    try {
        schema->LoadFromFile(dtd);
        ADD_FAILURE() << "a DTD template beyond the limit was read";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Text(), "Soubor \"" + dtd + "\" je větší než 1 MB, program ho celý nenačte.");
    }
    EXPECT_FALSE(schema->FRootElement);
}

TEST_F(XmlTools, TruncatedFileIsReportedAndSetsError)
{
    const auto document = Load<TXMLLoad, TXML_FileElement>("<A><B/>");
    EXPECT_NE(error, 0);
    EXPECT_EQ(prompt.Texts().size(), 1);
    // A and B were read before the end was missed; the loader hands over that part beside the
    // error.
    EXPECT_EQ(document->GetWholeCount(), 2);
}

TEST_F(XmlTools, BaseLoaderStreamsEachTagOfAText)
{
    // TXMLLoader calls ProcessElement for each start tag and keeps no tree itself, as the empty
    // output below confirms. B has no x and must not show the one of A.
    struct Recorder : TXMLLoader {
        void ProcessElement(TElement* tag) override
        {
            seen << tag->GetName() + As<TStringListElement>(tag)->GetStringByName("x");
        }
        QStringList seen;
    };
    const Owned<TStringElement> text = New<TStringElement>();
    text->FValue = "<?xml encoding='Windows-1250'?><A x='ř'><B/><C x='2'/></A>";
    const Owned<Recorder> loader = New<Recorder>();
    loader->SetInput(text);
    loader->DoIt();
    EXPECT_THAT(loader->seen, ElementsAre("Ař", "B", "C2"));
    EXPECT_TRUE(loader->TakeOutput()->NoElements());
}

// The element tree in XML: the bar of its load counts the file's bytes and ends at their end, whether the file
// holds a byte or two for each character.
TEST_F(XmlTools, TheBarOfAnElementTreesLoadReachesItsEnd)
{
    class ProgressRecorder : public TTechnology {
    public:
        void HandleMessage(TZarnoMessage& message, bool& handled) override
        {
            if (const auto* progress = As<TProgressMessage>(&message)) {
                if (progress->FMessage == tm_StartProgress)
                    max = progress->FMaxProgress;
                else if (progress->FMessage == tm_Progress)
                    last = progress->FProgress;
            }
            TTechnology::HandleMessage(message, handled);
        }
        int max = -1;
        int last = -1;
    };
    test::TestWorld world;
    const Owned<ProgressRecorder> recorder = New<ProgressRecorder>();
    world.world->SetMainTool(recorder);
    QString records;
    // The accented letters take one byte in Windows-1250 and two in UTF-8, and UTF-16 uses two for
    // each character here, so a bar counting characters would miss the byte total in two of the
    // three runs.
    for (int i = 0; i < 12000; ++i)
        records += QString("<TStringListElement Name=\"Řádek %1\" Klíč=\"hodnota s diakritikou čř\"/>\r\n").arg(i);
    const QString tree = "<TOwnerEntity Name=\"EDITOR\">\r\n" + records + "</TOwnerEntity>\r\n";
    for (const TextEncoding encoding : {TextEncoding::Windows1250, TextEncoding::Utf16LE, TextEncoding::Utf8}) {
        const QString path = folder.Path("tree.xml");
        WriteText(path, tree, encoding);
        recorder->max = recorder->last = -1;
        const Owned<TZarnoXMLLoader> loader = New<TZarnoXMLLoader>(path);
        loader->DoIt();
        // The recorder is read only after the waiting messages are delivered; without this its
        // figures could be out of date.
        DispatchMessages();
        const Owned<TElement> loaded = loader->TakeOutput();
        ASSERT_TRUE(loaded) << int(encoding);
        EXPECT_EQ(As<TEntity>(loaded.Get())->Count(), 12000) << int(encoding);
        EXPECT_EQ(recorder->max, int(ReadBytes(path).size())) << int(encoding);
        EXPECT_EQ(recorder->last, recorder->max) << int(encoding);
    }
}

TEST_F(XmlTools, SaverWritesTagsFromADtd)
{
    const Owned<TXMLSaver> saver = New<TXMLSaver>();
    TDTDModel& schema = *saver->GetDTD();
    // The first ELEMENT, not the comment before it, gives the root. A lists itself among its
    // children, and the definition of C breaks off in the middle.
    schema.LoadFromFile(folder.Write("a.dtd",
                                     "<!--not a root-->\n <!ELEMENT A (B, A*, C?)>\n<!ELEMENT B EMPTY>\n"
                                     "<!ATTLIST B x CDATA #IMPLIED>\n<!ATTLIST B y CDATA #IMPLIED>\n"
                                     "<!ATTLIST B z CDATA #IMPLIED>\n<!ELEMENT C (D,\n"));
    const Ref<TDTDModelElement> root = schema.FRootElement;
    EXPECT_TRUE(root->DTDElementExists("c"));

    saver->FFileName = folder.Path("out.xml");
    saver->SetLevelSpaceString("#9, **");
    saver->Start();
    saver->SaveDTDElementSTART(root);
    // Finding an element also makes it the actual one, which the SaveActual calls below write.
    // Attribute names match in either case.
    Txs_Attributes* attributes = schema.FindDTDElement("b")->GetAttributes();
    attributes->SetAttributeByName("X", "1");
    // Index 1 is y: a skipped attribute is left out, while z without a value is written empty.
    attributes->GetAttribute(1)->FSkipMe = true;
    // The fake round puts the tag in FFakeXMLLine and not in the file, so the file gets one B from
    // two rounds.
    for (const bool fake : {true, false}) {
        saver->FFakeWrite = fake;
        saver->SaveActualDTDElementSTART();
        saver->SaveActualDTDElementEND();
    }
    // After a name the DTD does not have, the next call writes nothing: the file goes from B
    // straight to the end of A.
    schema.FindDTDElement("none");
    saver->SaveActualDTDElementSTART();
    saver->SaveDTDElementEND(root);
    saver->Finish();

    EXPECT_EQ(ReadBytes(saver->FFileName), "<A>\r\n\t  <B x=\"1\" z=\"\"/>\r\n</A>\r\n");
    EXPECT_EQ(saver->FFakeXMLLine, "\t  <B x=\"1\" z=\"\"/>");
    EXPECT_EQ(saver->FError, 2);
    saver->Free();
    EXPECT_FALSE(root) << "a definition that contains itself must still be freed";
}

TEST_F(XmlTools, AChoiceGivesEachOfItsElementsAndTextStaysAChild)
{
    const Owned<TDTDModel> schema = New<TDTDModel>();
    schema->LoadFromFile(folder.Write("a.dtd", "<!ELEMENT A (#PCDATA | MP)*>\n<!ELEMENT B (ML | L*, C?)>\n"
                                               "<!ELEMENT T (#PCDATA)>\n"));
    const auto children = [&](const QString& name) {
        QStringList names;
        for (const TElement* child : schema->FindDTDElement(name)->GetDTDElements()->ElementsView())
            names << child->GetName();
        return names;
    };
    EXPECT_EQ(children("A"), (QStringList{"#PCDATA", "MP"}));
    // Repeat marks are dropped, and choices and sequences both come out as one flat list in the
    // order written.
    EXPECT_EQ(children("B"), (QStringList{"ML", "L", "C"}));
    // An element of text alone is written with its end tag, not as an empty one.
    EXPECT_FALSE(schema->FindDTDElement("T")->Empty());
}

TEST_F(XmlTools, FailedRunKeepsTheOldFile)
{
    struct Failing : TXMLSaver {
        // The throw comes in the middle of DoIt; afterwards the folder has to hold out.xml alone,
        // with no half-written file beside it.
        void SaveRootElement() override { throw Error("no data"); }
    };
    const Owned<Failing> saver = New<Failing>();
    saver->FFileName = folder.Write("out.xml", "good");
    EXPECT_THROW(saver->DoIt(), Error);
    EXPECT_EQ(ReadBytes(saver->FFileName), "good");
    EXPECT_THAT(ListFiles(folder.Path()), ElementsAre("out.xml"));
}

TEST_F(XmlTools, XsdGivesDefinitionsAndFacetsDespiteCycles)
{
    // IN.XML is the main schema, which Load writes as in.xml, so the two files include each other;
    // Loop likewise lists itself. This file has to exist before Load runs.
    folder.Write("types.xsd", R"xsd(<xs:schema><xs:include schemaLocation="IN.XML"/>
        <xs:simpleType name="Vek"><xs:restriction base="xs:int">
            <xs:minInclusive value="1"/><xs:maxInclusive value="9.5"/><xs:maxLength value="3"/>
        </xs:restriction></xs:simpleType>
        <xs:simpleType name="Loop"><xs:union memberTypes="Loop Vek"/></xs:simpleType></xs:schema>)xsd");
    // The raw string needs its own delimiter because the pattern below contains a closing bracket
    // followed by a quote, which would end a plain one.
    const auto schema = Load<TXSDLoad, TDTDModel>(R"xsd(<xs:schema><xs:include schemaLocation="types.xsd"/>
        <xs:element name="DATAISLH"><xs:complexType><xs:sequence>
            <xs:element ref="ETZ"/><xs:element name="X" type="Y"/><xs:element name="Y" type="X"/>
        </xs:sequence></xs:complexType></xs:element>
        <xs:element name="ETZ" type="TEtz"/>
        <xs:complexType name="TEtz">
            <xs:attribute name="VEK" type="Vek" use="required"/><xs:attribute name="L" type="Loop"/>
            <xs:attribute name="DR"><xs:simpleType><xs:union>
                <xs:simpleType><xs:restriction><xs:enumeration value="SM"/></xs:restriction></xs:simpleType>
                <xs:simpleType><xs:restriction><xs:pattern value="\d|()"/></xs:restriction></xs:simpleType>
            </xs:union></xs:simpleType></xs:attribute>
        </xs:complexType></xs:schema>)xsd");

    EXPECT_EQ(error, 0);
    EXPECT_EQ(schema->FRootElement->GetDTDElements()->Count(), 3);
    EXPECT_TRUE(schema->FindDTDElement("X")->Empty());
    TDTDModelElement& storey = *schema->FRootElement->FindDTDElement("ETZ");
    EXPECT_TRUE(storey.GetAttributes()->GetAttribute(0)->Frequired);

    // A comma works as the decimal sign, and 9.5 itself is within maxInclusive. A word fails by
    // the lower bound, as 0 does. "1000" breaks two facets, and both are told. Loop gets past its
    // own name and applies Vek. For DR one member of the union is enough: "sm" matches SM in
    // either case, "a1b" holds a digit, and the empty group admits the empty value but not "BK".
    const std::array<QString, 3> cases[] = {
        {"VEK", "9,5", "ok"},
        {"VEK", "x", " minInclusive=1"},
        {"VEK", "1000", " maxLength=3 maxInclusive=9.5"},
        {"L", "0", " minInclusive=1"},
        {"DR", "sm", "ok"},
        {"DR", "a1b", "ok"},
        {"DR", "", "ok"},
        {"DR", "BK", " Enumeration!  or Pattern\\d|(___)"},
    };
    for (const auto& [attribute, value, result] : cases)
        EXPECT_EQ(Check(storey, attribute, value), result);
}

} // namespace
} // namespace kib
