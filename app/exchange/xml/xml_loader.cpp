/*
 * Turns the tokens of an XML scanner into a tree of elements. DoIt chooses the input, has
 * CreateOutput make the root and runs ReadNodes, which keeps a stack of the open tags and leaves
 * the rest to virtual steps. TXMLLoad fills these steps to build a document of nodes. A loader
 * whose CreateSubElement returns null gets the tag in ProcessElement instead, as a string list of
 * its attributes.
 */
#include "app/exchange/xml/xml_loader.h"

#include "app/exchange/xml/xml_document.h"
#include "app/exchange/xml/xml_scanner.h"
#include "kernel/global_settings.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/collation.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"

namespace kib {

namespace {

/// Smaller inputs show no progress.
constexpr int kProgressThreshold = 256;

int Saturated(qsizetype bytes)
{
    // The size and the progress are held as int, so a longer input counts as the greatest int
    // instead of wrapping to a negative number.
    return static_cast<int>(std::min<qsizetype>(bytes, std::numeric_limits<int>::max()));
}

} // namespace

KIB_PUBLISH(TXMLLoader, "t_XML")
{
    p.Computed("XMLSize", &TXMLLoader::FXMLSize);
}

KIB_PUBLISH(TXMLLoad, "t_XML") {}

void TXMLLoader::DoIt()
{
    const auto* text = As<TStringElement>(GetInput());
    // A text given as input goes before the file, which is then not read.
    XmlScanner scanner = text ? XmlScanner::FromText(text->FValue) : XmlScanner(ReadFile(FFileName, ScriptReadLimit()));
    FXMLSize = Saturated(scanner.Size());
    FError = 0;
    // Made before the first token is read: each element joins the tree at its start tag, so after
    // an error the output keeps what was read up to there.
    CreateOutput();
    try {
        ReadNodes(scanner);
    } catch (const XmlError& error) {
        FError = kDamagedFile;
        ShowError(error.Text());
    }
}

void TXMLLoader::ReadNodes(XmlScanner& scanner)
{
    // Optional, so that a small input makes no scope, and a scope that was made ends with the
    // function, also when the scanner throws.
    std::optional<ProgressScope> progress;
    if (FXMLSize > kProgressThreshold) {
        progress.emplace(*this, "xml", FXMLSize);
        SetProgressText(FFileName);
    }

    // Null for a tag that has no element of its own.
    std::vector<Owned<TElement>> open;
    for (XmlToken token; (token = scanner.Next()) != XmlToken::End;) {
        // The innermost open tag, or the output at top level. It is null inside a tag without an
        // element, and text there is skipped.
        TElement* parent = open.empty() ? GetOutput() : open.back().Get();
        // Each start tag pushes one entry, null included, so that its end tag takes off the right
        // one. An end tag needs an open entry to remove.
        if (token == XmlToken::StartTag)
            open.push_back(ReadElement(scanner, parent));
        else if (token == XmlToken::EndTag)
            open.pop_back();
        else if (token == XmlToken::Declaration)
            SetXMLHeader(scanner.Text().simplified());
        else if (parent)
            SetElementText(parent, scanner.Text());

        if (progress)
            progress->MoveTo(Saturated(scanner.Position()));
    }
}

Owned<TElement> TXMLLoader::ReadElement(const XmlScanner& scanner, TElement* parent)
{
    const QString name = scanner.DecodeBytes(scanner.Name());
    if (Owned<TElement> element = CreateSubElement(name, parent)) {
        // Added before its attributes and children are read. Where the parent is null or no
        // TEntity, the element is attached to nothing and lives only while its tag is open.
        if (auto* entity = As<TEntity>(parent))
            entity->AddElement(element);
        AddParams(scanner, element);
        return element;
    }

    const Owned<TStringListElement> tag = New<TStringListElement>();
    tag->SetName(name);
    AddParams(scanner, tag);
    ProcessElement(tag);
    return nullptr;
}

void TXMLLoader::AddParams(const XmlScanner& scanner, TElement* element)
{
    for (const XmlAttribute& attribute : scanner.Attributes())
        AddParam(element, scanner.DecodeBytes(attribute.name), scanner.Decode(attribute.value));
}

void TXMLLoader::AddParam(TElement* element, const QString& name, const QString& value)
{
    // Serves the lists made for ProcessElement; other elements take attributes only where a
    // subclass overrides this.
    if (auto* list = As<TStringListElement>(element))
        list->AddNameString(name, value);
}

void TXMLLoader::CreateOutput()
{
    Owned<TOwnerEntity> output = New<TOwnerEntity>();
    output->SetName("XML");
    SetOutput(output.Release());
}

Owned<TElement> TXMLLoad::CreateSubElement(const QString& name, TElement*)
{
    Owned<TXML_NodeElement> node = New<TXML_NodeElement>();
    node->SetName(name);
    return node;
}

void TXMLLoad::SetElementText(TElement* element, const QString& text)
{
    // Assigns rather than appends. The document is no TXML_NodeElement, so text at top level is
    // dropped.
    if (auto* node = As<TXML_NodeElement>(element))
        node->FText = text;
}

void TXMLLoad::SetXMLHeader(const QString& header)
{
    if (auto* document = As<TXML_FileElement>(GetOutput()))
        document->FHeader = header;
}

void TXMLLoad::AddParam(TElement* element, const QString& name, const QString& value)
{
    // An attribute id is stored as "@id", with its own letter case kept.
    const bool reserved = SameText(name, u"ID") || SameText(name, u"VALUE") || SameText(name, u"NAME");
    if (auto* node = As<TXML_NodeElement>(element))
        node->GetAttributes()->SetStringByName(reserved ? u'@' + name : name, value);
}

void TXMLLoad::CreateOutput()
{
    Owned<TXML_FileElement> document = New<TXML_FileElement>();
    document->SetName(FFileName);
    SetOutput(document.Release());
}

} // namespace kib
