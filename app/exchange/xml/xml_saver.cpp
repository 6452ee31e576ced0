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

namespace kib {

namespace {

/// Room for most lines, so that building one allocates once.
constexpr qsizetype kUsualLineLength = 120;

void AppendAttribute(QString& line, QStringView name, QStringView value)
{
    line.append(u' ').append(name).append(u"=\"").append(value).append(u'"');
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
    FFakeWrite = false;
    try {
        Start();
        SaveHeader();
        SaveRootElement();
        Finish();
    } catch (...) {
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
    if (file_)
        file_->Commit();
    file_.reset();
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

void TXMLSaver::SaveHeader()
{
    WriteLnToXML(R"(<?xml version="1.0" encoding="Windows-1250" ?>)");
}

void TXMLSaver::SaveRootElement()
{
    WriteLnToXML(u'<' + FRootElement + "/>");
}

void TXMLSaver::SaveDTDElementSTART(TDTDModelElement* definition)
{
    if (!definition)
        return;
    QString line = GetLevelSpace();
    line.reserve(kUsualLineLength);
    line.append(u'<').append(definition->GetName());
    for (const TElement* element : definition->GetAttributes()->ElementsView()) {
        const auto* attribute = As<Txs_Attribute>(element);
        if (attribute && !attribute->FSkipMe)
            AppendAttribute(line, attribute->GetName(), attribute->FValue);
    }
    if (definition->Empty())
        line += u'/';
    else
        IncLevel();
    WriteLnToXML(line.append(u'>'));
}

void TXMLSaver::SaveDTDElementEND(TDTDModelElement* definition)
{
    if (!definition || definition->Empty())
        return;
    DecLevel();
    WriteLnToXML(GetLevelSpace() + "</" + definition->GetName() + u'>');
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
    SaveDTDElementEND(GetDTD()->FActualElement);
}

QByteArray TXMLSaver::Encoded(QStringView text) const
{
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
        file_->Write(line);
        file_->Write("\r\n");
    }
}

void TXMLSaver::SetLevelSpaceString(const QString& parts)
{
    constexpr int kCodeForNoNumber = 20;
    FLevelSpaceString.clear();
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
    if (!Is<TXML_FileElement>(GetInput()))
        ShowMessage("xml input is not valid XML element!");
    else if (FFileName.isEmpty())
        ShowMessage("xml FileName err!: \"\"");
    else
        Inherited::DoIt();
}

void TXMLSave::SaveHeader()
{
    if (const auto* document = As<TXML_FileElement>(GetInput())) {
        codePage_ = DeclaredCodePage(document->FHeader);
        WriteLnToXML(document->FHeader);
    }
}

void TXMLSave::SaveRootElement()
{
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

    QString line = GetLevelSpace() + u'<' + node->GetName();
    if (!node->GetNoAttributes()) {
        for (const TStringElement* entry : node->GetAttributes()->ElementsOf<TStringElement>()) {
            const QString name = entry->GetName();
            AppendAttribute(line, name.startsWith(u'@') ? name.sliced(1) : name, StrToXML(entry->FValue));
        }
    }
    const QString text = StrToXML(node->FText);
    const QString endTag = "</" + node->GetName() + u'>';
    if (node->NoElements()) {
        WriteLnToXML(text.isEmpty() ? line + "/>" : line + u'>' + text + endTag);
        return;
    }

    WriteLnToXML(line + u'>' + text);
    IncLevel();
    for (TXML_NodeElement* child : node->ElementsOf<TXML_NodeElement>())
        SaveXMLELement(child);
    DecLevel();
    WriteLnToXML(GetLevelSpace() + endTag);
}

} // namespace kib
