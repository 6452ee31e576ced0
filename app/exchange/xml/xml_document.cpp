/*
 * Builds a tree of XML nodes for scripts. A document and a node add children in the same way,
 * through AddNode, which returns the new node so that the caller can go on filling it. Attributes
 * sit apart from the children, in a string list that GetAttributes makes when first asked.
 */
#include "app/exchange/xml/xml_document.h"

#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "kernel/values/list_elements.h"

namespace kib {

namespace {

TXML_NodeElement* AddNode(TEntity& parent, const QString& name, const QString& text)
{
    auto* node = parent.AddNamed<TXML_NodeElement>(name);
    node->FText = text;
    return node;
}

/// Inside the quotes, a doubled quote stands for one.
QString Unquoted(const QString& text)
{
    // Text that does not open with a quote is taken whole, later quotes included.
    if (!text.startsWith(u'"') && !text.startsWith(u'\''))
        return text;
    const QChar quote = text.front();
    QString value;
    for (qsizetype i = 1; i < text.size(); ++i) {
        // At a quote the index moves on by one: another quote there is added as a character,
        // anything else, or the end, closes the value and the rest is dropped. So "a""b" gives
        // a"b. Without a closing quote the value runs to the end of the text.
        if (text[i] == quote && (++i == text.size() || text[i] != quote))
            break;
        value += text[i];
    }
    return value;
}

} // namespace

KIB_PUBLISH(TXML_NodeElement, "e_XML")
{
    // Setting NoAttributes to true drops the list; setting it to false changes nothing.
    const auto dropAttributes = [](TXML_NodeElement& node, bool drop) {
        if (drop)
            node.SetAttributes(nullptr);
    };

    // The test must not go through GetAttributes(), which would make a list just to find it empty.
    p.Property("Attributes", &TXML_NodeElement::GetAttributes, &TXML_NodeElement::SetAttributes)
        .StoredIf([](TXML_NodeElement& node) { return !node.GetNoAttributes(); });
    p.Property("NoAttributes", &TXML_NodeElement::GetNoAttributes, dropAttributes).NotStored();
    p.Command("NextAttribute", &TXML_NodeElement::SetNextAttribute);
    p.Field("Text", &TXML_NodeElement::FText);
    p.Method("NewNode", &TXML_NodeElement::NewNode, {"Name"});
    p.Method("NewNode_Text", &TXML_NodeElement::NewNode_Text, {"Name", "Text"});
}

KIB_PUBLISH(TXML_FileElement, "e_XML")
{
    p.Field("Header", &TXML_FileElement::FHeader);
    p.Method("NewNode", &TXML_FileElement::NewNode, {"Name"});
    p.Method("NewNode_Text", &TXML_FileElement::NewNode_Text, {"Name", "Text"});
}

TXML_NodeElement* TXML_NodeElement::NewNode(const QString& name)
{
    return AddNode(*this, name, {});
}

TXML_NodeElement* TXML_NodeElement::NewNode_Text(const QString& name, const QString& text)
{
    return AddNode(*this, name, text);
}

TStringListElement* TXML_NodeElement::GetAttributes()
{
    if (!FAttributes)
        FAttributes = New<TStringListElement>();
    return FAttributes;
}

void TXML_NodeElement::SetAttributes(TStringListElement* attributes)
{
    FAttributes = Owned<TStringListElement>(attributes);
}

bool TXML_NodeElement::GetNoAttributes() const
{
    return !FAttributes || FAttributes->NoElements();
}

void TXML_NodeElement::SetNextAttribute(const QString& text)
{
    // The split comes first, then the quotes go from the value alone: a="1" is stored as the name
    // a with the value 1.
    const SplitText attribute = StringAsParameter(text);
    GetAttributes()->AddNameString(attribute.name, Unquoted(attribute.value));
}

TXML_NodeElement* TXML_FileElement::NewNode(const QString& name)
{
    return AddNode(*this, name, {});
}

TXML_NodeElement* TXML_FileElement::NewNode_Text(const QString& name, const QString& text)
{
    return AddNode(*this, name, text);
}

} // namespace kib
