/*
 * Writes XML line by line into a file that takes the old one's place only when it is committed.
 * DoIt drives a run in the order Start, header, root element, Finish, and gives the output up if
 * anything throws. Names are checked and text is encoded against codePage_, so it must be settled
 * in SaveHeader, before the first element. The schema-driven writer leaves the content to its
 * descendants, while the tree writer recurses through the nodes of its input. The line reader for
 * copied sources stands apart and reports through Encoding what the copy must be written in.
 */
#include "app/exchange/xml/xml_saver.h"

#include "app/exchange/xml/xml_document.h"
#include "app/exchange/xml/xml_escaping.h"
#include "app/exchange/xml/xml_scanner.h"
#include "kernel/global_settings.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "kernel/values/list_elements.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"
#include "platform/core/text_file.h"

#include <QRegularExpression>

namespace kib {

namespace {

/// Room for most lines, so that building one allocates once.
constexpr qsizetype kUsualLineLength = 120;

// The value goes in as it stands, so the caller must have escaped it: a bare quote would end the
// attribute early. Name a and value 1 append a blank and then a="1".
void AppendAttribute(QString& line, QStringView name, QStringView value)
{
    line.append(u' ').append(name).append(u"=\"").append(value).append(u'"');
}

/// The standard header, which also stands for a document that has none: without it a reader takes the file for
/// UTF-8, which its Windows-1250 letters are not.
constexpr QStringView kHeader = uR"(<?xml version="1.0" encoding="Windows-1250" ?>)";

/// A header that a reader takes as the XML declaration and nothing more: "<?xml", a blank, and "?>" at its end
/// alone. A numeric reference means nothing in it, so it must hold no character that its encoding lacks.
bool IsDeclaration(const QString& header, std::optional<CodePage> codePage)
{
    // The blank after "xml" is required, so neither <?xml?> nor <?xml-stylesheet ...?> passes.
    static const QRegularExpression declaration(R"(^<\?xml\s(?:(?!\?>)[^<>])*\?>$)",
                                                QRegularExpression::DotMatchesEverythingOption);
    // RemoveCharactersXmlCannotHold edits its argument, hence the copy; only its count matters
    // here.
    QString held = header;
    bool lost = false;
    // Without a code page the output is UTF-8, which has every character, so nothing can be lost.
    if (codePage)
        Encode(header, *codePage, &lost);
    return !lost && RemoveCharactersXmlCannotHold(held) == 0 && declaration.match(header).hasMatch();
}

} // namespace

KIB_PUBLISH(TXMLSaver, "t_XML")
{
    p.Field("RootElement", &TXMLSaver::FRootElement);
    p.Property("DTD", &TXMLSaver::GetDTD, &TXMLSaver::SetDTD).NotStored();
    p.Property("LevelSpaceString", &TXMLSaver::FLevelSpaceString, &TXMLSaver::SetLevelSpaceString);
    p.Field("XSD", &TXMLSaver::FXSD);

    p.Field("Level", &TXMLSaver::FLevel).Public();
    p.Field("FakeWrite", &TXMLSaver::FFakeWrite).Public();
    p.Field("FakeXMLLine", &TXMLSaver::FFakeXMLLine).Public();
}

KIB_PUBLISH(TXMLSave, "t_XML") {}

void TXMLSaver::DoIt()
{
    // Left set by an earlier run, this would divert the lines into FFakeXMLLine and an empty file
    // would be committed.
    FFakeWrite = false;
    try {
        Start();
        SaveHeader();
        SaveRootElement();
        Finish();
    } catch (...) {
        // Dropping the file before the exception leaves means that a later Finish finds nothing to
        // commit. The rethrow lets SaveDocument turn an XmlError into a message.
        Abandon();
        throw;
    }
}

void TXMLSaver::Start()
{
    file_.emplace(FFileName);
    FLevel = 0;
}

void TXMLSaver::Finish()
{
    // After Abandon there is no file, and the old one stays as it is.
    if (file_)
        file_->Commit();
    file_.reset();
}

void TXMLSaver::FinishWithSchema(const QString& path)
{
    if (!file_)
        return;
    SafeFile schema(path);
    schema.Write(GetDTD()->FileContent());
    schema.Ready();
    // The qualified call commits the output directly, past any override of Finish in a descendant.
    TXMLSaver::Finish();
    schema.Commit();
    // Comes last, so the schema is told of the path only once both files are in place.
    GetDTD()->SavedTo(path);
}

bool TXMLSaver::SourceIsWhole(const QString& path, std::string_view root)
{
    const std::optional<QString> damage = DocumentDamage(path, root);
    if (!damage)
        return true;
    FError = 1;
    ShowMessage("Soubor " + path + " je poškozený nebo to není výměnný soubor, a tak nebyl doplněn.\r\n" +
                *damage);
    return false;
}

bool SourceLines::Open(const QString& path)
{
    Close();
    if (!OpenForReading(file_, path))
        return false;
    // The device is either file_ itself or the buffer with the converted text; Next reads from it
    // without knowing which.
    device_ = &Utf16AsUtf8(file_, converted_);
    if (device_ != &file_)
        file_.close(); // read whole into the buffer
    // peek leaves the bytes unread, so a file without the mark loses nothing of its first line.
    marked_ = DetectEncoding(device_->peek(3)) == TextEncoding::Utf8;
    if (marked_)
        device_->skip(3);
    first_ = true;
    return true;
}

void SourceLines::Close()
{
    file_.close();
    converted_.close();
    device_ = nullptr;
}

bool SourceLines::Next(QString& line)
{
    if (!IsOpen() || device_->atEnd())
        return false;
    QByteArray bytes = device_->readLine();
    // Takes off LF, CR LF and repeated CRs alike. A blank line therefore comes back empty with
    // true, so the end must be told by the result and not by an empty line.
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    line = marked_ ? QString::fromUtf8(bytes) : Decode(bytes, CodePage::Windows1250);
    if (marked_ && std::exchange(first_, false)) {
        // The copy is in UTF-8, whatever the source's declaration said: one of UTF-16 would make a reader refuse
        // it, and one of Windows-1250, which an editor keeps when it saves the file as "Unicode", would have
        // the Czech letters read as two or three letters each.
        static const QRegularExpression encoding(R"(^(<\?xml\s(?:(?!\?>)[^<>])*?\bencoding\s*=\s*(["']))[^"']*(?=\2))");
        // The pattern keeps all up to the opening quote and needs the same quote after the name:
        // encoding="Windows-1250" becomes encoding="UTF-8". A first line without a declared
        // encoding only gets the mark.
        line.replace(encoding, R"(\1UTF-8)");
        line.prepend(QChar(QChar::ByteOrderMark));
    }
    return true;
}

void TXMLSaver::SaveHeader()
{
    // This header names Windows-1250, the default of codePage_. A descendant that changes the code
    // page needs a header of its own.
    WriteLnToXML(kHeader.toString());
}

void TXMLSaver::SaveRootElement()
{
    WriteLnToXML(u'<' + ElementName(FRootElement) + "/>");
}

QString TXMLSaver::ElementName(const QString& name) const
{
    if (!CanBeWrittenAsName(name))
        throw XmlError(QString("Prvek \"%1\" nelze zapsat: jeho jméno není jméno prvku XML.").arg(name));
    return name;
}

QStringView TXMLSaver::AttributeName(QStringView name, const QString& element) const
{
    if (!CanBeWrittenAsName(name))
        throw XmlError(QString("Atribut \"%1\" prvku %2 nelze zapsat: jeho jméno není jméno atributu XML.")
                           .arg(name, element));
    return name;
}

bool TXMLSaver::CanBeWrittenAsName(QStringView name) const
{
    if (!IsXmlName(name))
        return false;
    // A character that the code page lacks would become a reference, which a name cannot hold.
    const bool ascii = std::ranges::all_of(name, [](QChar c) { return c.unicode() < 0x80; });
    // Encode runs only to learn whether a character is missing; its bytes are dropped. In
    // Windows-1250 a name with č passes and one with α does not, while in UTF-8 both do.
    bool lost = false;
    if (!ascii && codePage_)
        Encode(name, *codePage_, &lost);
    return !lost;
}

// Returns its own argument, so the result must not outlive the string passed in.
const QString& TXMLSaver::MarkupText(const QString& text) const
{
    bool lost = false;
    if (codePage_)
        Encode(text, *codePage_, &lost);
    if (lost)
        throw XmlError(QString("Text \"%1\" nelze zapsat do hlavičky souboru: kódování souboru nemá všechny jeho znaky.")
                           .arg(text.left(200)));
    return text;
}

// The indentation is taken before the level rises, so the content lands one step deeper than the
// tag. The level moves even when FFakeWrite diverts the line, so START and END must be paired in
// that mode too.
void TXMLSaver::SaveDTDElementSTART(TDTDModelElement* definition)
{
    if (!definition)
        return;
    QString line = GetLevelSpace();
    line.reserve(kUsualLineLength);
    const QString name = ElementName(definition->GetName());
    line.append(u'<').append(name);
    for (const TElement* element : definition->GetAttributes()->ElementsView()) {
        const auto* attribute = As<Txs_Attribute>(element);
        if (attribute && !attribute->FSkipMe)
            AppendAttribute(line, AttributeName(attribute->GetName(), name), attribute->FValue);
    }
    if (definition->Empty())
        line += u'/';
    else
        IncLevel();
    WriteLnToXML(line.append(u'>'));
}

void TXMLSaver::SaveDTDElementEND(TDTDModelElement* definition)
{
    // The same test as in START: Empty must give the same answer in both calls, or the level
    // drifts.
    if (!definition || definition->Empty())
        return;
    DecLevel();
    WriteLnToXML(GetLevelSpace() + "</" + ElementName(definition->GetName()) + u'>');
}

void TXMLSaver::SaveActualDTDElementSTART()
{
    if (TDTDModelElement* definition = GetDTD()->FActualElement)
        SaveDTDElementSTART(definition);
    else
        FError = kNoActualElement;
}

void TXMLSaver::SaveActualDTDElementEND()
{
    // FActualElement is read afresh, so it must again be the definition that START wrote. A null
    // one is ignored here, as START has already set the error.
    SaveDTDElementEND(GetDTD()->FActualElement);
}

QByteArray TXMLSaver::Encoded(QStringView text) const
{
    // EncodeXml turns a character that the code page lacks into a numeric reference; UTF-8 needs
    // none.
    return codePage_ ? EncodeXml(text, *codePage_) : text.toUtf8();
}

void TXMLSaver::WriteToXML(QStringView text)
{
    if (file_)
        file_->Write(Encoded(text));
}

void TXMLSaver::WriteLnToXML(const QString& text)
{
    if (FFakeWrite) {
        // Holds one line, unencoded and without its end; the next one replaces it. As this is
        // tested before file_, it works without an open output as well.
        FFakeXMLLine = text;
    } else if (file_) {
        file_->Write(Encoded(text));
        file_->Write("\r\n");
    }
}

void TXMLSaver::WriteAsciiLnToXML(QByteArrayView line)
{
    if (FFakeWrite) {
        FFakeXMLLine = QString::fromLatin1(line);
    } else if (file_) {
        // The bytes skip Encoded, so a byte above 0x7F would land in the file unconverted.
        file_->Write(line);
        file_->Write("\r\n");
    }
}

void TXMLSaver::SetLevelSpaceString(const QString& parts)
{
    constexpr int kCodeForNoNumber = 20;
    FLevelSpaceString.clear();
    // "#9,**" gives a tab and two blanks. A part without # counts only by its length, and a #
    // without a readable number gives the character with code 20. Codes are cut to eight bits.
    for (const QStringView untrimmed : QStringView(parts).split(u',')) {
        const QStringView part = TrimBlanks(untrimmed);
        if (part.startsWith(u'#'))
            FLevelSpaceString += QChar(StrToIntDef(part.sliced(1), kCodeForNoNumber) & 0xFF);
        else
            FLevelSpaceString += QString(part.size(), u' ');
    }
}

TDTDModel* TXMLSaver::GetDTD()
{
    if (!FDTD)
        FDTD = Add<TDTDModel>();
    return FDTD;
}

void TXMLSaver::SetDTD(TDTDModel* schema)
{
    if (schema != FDTD)
        ExchangeFieldElement(FDTD, schema);
}

void TXMLSave::DoIt()
{
    // Both checks come before Start, so a refused call touches no file.
    if (!Is<TXML_FileElement>(GetInput()))
        ShowMessage("xml input is not valid XML element!");
    else if (FFileName.isEmpty())
        ShowMessage("xml FileName err!: \"\"");
    else
        SaveDocument();
}

void TXMLSave::SaveDocument()
{
    FError = 0;
    FLeftOut = 0;
    try {
        // Only XmlError is caught, so other failures reach the caller, after DoIt has given up the
        // output.
        Inherited::DoIt();
    } catch (const XmlError& error) {
        // What a reader would refuse is not written at all, and the old file stays.
        FError = 1;
        ShowMessage("Soubor " + FFileName + " nebyl uložen.\r\n" + error.Text());
        return;
    }
    if (FLeftOut > 0)
        ShowMessage(QString("Soubor %1 byl uložen bez %2 znaků, které XML nepřipouští.")
                        .arg(FFileName, QString::number(FLeftOut)));
}

void TXMLSave::SaveHeader()
{
    const auto* document = As<TXML_FileElement>(GetInput());
    if (!document)
        return;
    if (document->FHeader.isEmpty()) {
        // Set again because an earlier run of the same object may have left another encoding.
        codePage_ = CodePage::Windows1250;
        WriteLnToXML(kHeader.toString());
        return;
    }
    // Must precede the writing of the header, which is itself encoded with it, and the check,
    // which needs to know what the encoding lacks.
    codePage_ = DeclaredCodePage(document->FHeader);
    if (!IsDeclaration(document->FHeader, codePage_))
        throw XmlError(QString("Hlavička dokumentu \"%1\" není deklarace XML (<?xml ... ?>).")
                           .arg(document->FHeader.left(200)));
    WriteLnToXML(document->FHeader);
}

QString TXMLSave::WrittenText(const QString& text)
{
    QString held = text;
    // Done before escaping, so that the count is of the document's own characters.
    FLeftOut += RemoveCharactersXmlCannotHold(held);
    return StrToXML(held);
}

void TXMLSave::SaveRootElement()
{
    // The root is at -1 and its children at 0, and neither is indented; grandchildren, at 1, get
    // two blanks.
    FLevel = -1;
    SetLevelSpaceString("**");
    if (auto* document = As<TXML_FileElement>(GetInput()))
        SaveXMLELement(document->FindElementClass<TXML_NodeElement>());
}

void TXMLSave::SaveXMLELement(TXML_NodeElement* node)
{
    if (!node)
        return;
    if (FLevel >= XmlMaxDepth)
        throw XmlError(XmlScanner::TooDeep());

    const QString name = ElementName(node->GetName());
    QString line = GetLevelSpace() + u'<' + name;
    if (!node->GetNoAttributes()) {
        QSet<QString> written;
        for (const TStringElement* entry : node->GetAttributes()->ElementsOf<TStringElement>()) {
            const QString& stored = entry->GetName();
            // A leading @ is dropped, so "@id" and "id" are the same attribute, and a node holding
            // both is refused below.
            const QStringView attribute = AttributeName(QStringView(stored).sliced(stored.startsWith(u'@')), name);
            if (written.contains(attribute.toString()))
                throw XmlError(QString("Prvek %1 má atribut %2 dvakrát.").arg(name, attribute));
            written.insert(attribute.toString());
            AppendAttribute(line, attribute, WrittenText(entry->FValue));
        }
    }
    const QString text = WrittenText(node->FText);
    const QString endTag = "</" + name + u'>';
    // A leaf stays on one line, so no line end or indentation gets into its text: <a>x</a>, or
    // <a/> when nothing is left of the text.
    if (node->NoElements()) {
        WriteLnToXML(text.isEmpty() ? line + "/>" : line + u'>' + text + endTag);
        return;
    }

    // The node's whole text goes before its children, as FText keeps no place among them.
    WriteLnToXML(line + u'>' + text);
    IncLevel();
    for (TXML_NodeElement* child : node->ElementsOf<TXML_NodeElement>())
        SaveXMLELement(child);
    // Skipped when a child throws; SaveRootElement sets the level anew on the next run.
    DecLevel();
    WriteLnToXML(GetLevelSpace() + endTag);
}

} // namespace kib
