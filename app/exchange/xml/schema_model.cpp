/*
 * Turns the lines of a DTD into a graph of element definitions and writes the same lines back.
 * LoadFromFile fills FDTD, and ProcessDTD drops the old graph and hands over the lines one by one;
 * each declaration gets its definition by name from GetDTDElement and hangs children or an
 * attribute on it. The model's list holds the definitions, and the same objects are added again to
 * the lists of their parents, so the graph may have cycles. Saving uses the text lines alone, so a
 * change made to a definition does not reach the file.
 */
#include "app/exchange/xml/schema_model.h"

#include "kernel/class_registry.h"
#include "kernel/global_settings.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/text/string_utils.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"

namespace kib {

namespace {

/// Takes the first word, and the blanks after it, off the text.
QStringView TakeWord(QStringView& text)
{
    // Without a blank the word is the whole text and nothing is left. "ELEMENT A (B)" gives
    // "ELEMENT" and leaves "A (B)", so repeated calls walk through a declaration.
    const QStringView word(text.begin(), std::ranges::find_if(text, [](QChar c) { return c.isSpace(); }));
    text = text.sliced(word.size()).trimmed();
    return word;
}

} // namespace

KIB_PUBLISH(TDTDElements, "e_XML") {}

KIB_PUBLISH(TDTDModelElement, "e_XML")
{
    p.Property("DTDElements", &TDTDModelElement::GetDTDElements, &TDTDModelElement::SetDTDElements)
        .NotStored();
    p.Property("Attributes", &TDTDModelElement::GetAttributes, &TDTDModelElement::SetAttributes).NotStored();
    p.Property("xs_Type", &TDTDModelElement::Fxs_Type, &TDTDModelElement::Setxs_Type);
    p.Computed("Empty", &TDTDModelElement::Empty);
    p.Computed("NoAttributes", &TDTDModelElement::NoAttributes);
}

KIB_PUBLISH(Txs_Type, "e_XML") {}

KIB_PUBLISH(TDTDModel, "e_XML")
{
    p.Property("DTDElements", &TDTDModel::GetDTDElements, &TDTDModel::FDTDElements);
    p.Property("xs_SimpleTypes", &TDTDModel::Getxs_SimpleTypes, &TDTDModel::Setxs_SimpleTypes);
    p.Field("RootElement", &TDTDModel::FRootElement);
    // Setting either of these two properties works on the file: the first loads the template, the
    // second writes the DTD.
    p.Property("TemplateDTDFileName", &TDTDModel::FTemplateDTDFileName, &TDTDModel::LoadFromFile);
    p.Property("DTDFileName", &TDTDModel::FDTDFileName, &TDTDModel::SaveToFile);
    p.Field("Error", &TDTDModel::FError).NotStored();
    p.Field("ActualElement", &TDTDModel::FActualElement).Public();
}

TDTDElements* TDTDModelElement::GetDTDElements()
{
    if (!FDTDElements)
        FDTDElements = Add<TDTDElements>();
    return FDTDElements;
}

void TDTDModelElement::SetDTDElements(TDTDElements* children)
{
    if (children != FDTDElements)
        ExchangeFieldElement(FDTDElements, children);
}

TDTDModelElement* TDTDModelElement::FindDTDElement(const QString& name) const
{
    // Empty() looks at the same Content(), so past this test the list is known to exist.
    return Empty() ? nullptr : As<TDTDModelElement>(Content().FDTDElements->FindElementName(name));
}

bool TDTDModelElement::Empty() const
{
    // Reads the field, not GetDTDElements(), so that asking does not create a list.
    const TDTDElements* children = Content().FDTDElements;
    return !children || children->NoElements();
}

Txs_Attributes* TDTDModelElement::GetAttributes()
{
    return Fxs_Type ? Fxs_Type->GetAttributes() : NamedPart(FAttributes, "ATTLIST");
}

void TDTDModelElement::SetAttributes(Txs_Attributes* attributes)
{
    if (attributes != FAttributes)
        ExchangeFieldElement(FAttributes, attributes);
}

bool TDTDModelElement::NoAttributes() const
{
    const Txs_Attributes* attributes = Content().FAttributes;
    return !attributes || attributes->NoElements();
}

void TDTDModelElement::ClearAttributes()
{
    // With a type set these are the type's attributes, so the values go for every definition that
    // shares the type.
    for (TElement* element : GetAttributes()->ElementsView()) {
        if (auto* attribute = As<Txs_Attribute>(element))
            attribute->FValue.clear();
    }
}

void TDTDModelElement::Setxs_Type(TDTDModelElement* type)
{
    // Content() follows the types by recursion and would never end on a ring. If A has type B,
    // giving B the type A visits A, then B, which is this definition, and B stays as it was.
    for (const TDTDModelElement* link = type; link; link = link->Fxs_Type) {
        if (link == this)
            return;
    }
    Fxs_Type = type;
    if (!Contains(type))
        AddElement(type);
}

void TDTDModel::Destroy()
{
    FreeDefinitions();
    Inherited::Destroy();
}

/// Definitions that may contain each other own each other, so letting go of them is not enough.
void TDTDModel::FreeDefinitions()
{
    // The definitions are freed before the list that holds them, because afterwards there would be
    // no way to reach them.
    if (Contains(FDTDElements)) {
        FDTDElements->HardFreeAll();
        FreeElement(FDTDElements);
    }
    FDTDElements = nullptr;
    // GetDTDElement picks a root only while there is none, so a rebuild must start with an empty
    // one.
    FRootElement = nullptr;
    FActualElement = nullptr;
}

TDTDElements* TDTDModel::GetDTDElements()
{
    if (!FDTDElements)
        FDTDElements = Add<TDTDElements>();
    return FDTDElements;
}

Txs_SimpleTypes* TDTDModel::Getxs_SimpleTypes()
{
    return NamedPart(Fxs_SimpleTypes, "SimpleTypes");
}

void TDTDModel::Setxs_SimpleTypes(Txs_SimpleTypes* types)
{
    if (types != Fxs_SimpleTypes)
        ExchangeFieldElement(Fxs_SimpleTypes, types);
}

Txs_AttributeType* TDTDModel::AddSimleType(const QString& name)
{
    return As<Txs_AttributeType>(
        Getxs_SimpleTypes()->FindOrCreateElementName(Txs_AttributeType::StaticClass(), name));
}

TDTDModelElement* TDTDModel::FindDTDElement(const QString& name)
{
    // The last answer serves as a cache of one entry, which spares the search when a name is asked
    // for repeatedly. The comparison here heeds case; a name in other letter case just goes
    // through the list again.
    if (!FActualElement || FActualElement->GetName() != name)
        FActualElement = As<TDTDModelElement>(GetDTDElements()->FindElementName(name));
    return FActualElement;
}

TDTDModelElement* TDTDModel::GetDTDElement(const QString& name)
{
    // After the search FActualElement is either the definition found or null, so only a missing
    // one has to be made here.
    if (!FindDTDElement(name))
        FActualElement = GetDTDElements()->AddNamed<TDTDModelElement>(name);
    if (!FRootElement)
        FRootElement = FActualElement;
    return FActualElement;
}

void TDTDModel::LoadFromFile(const QString& path)
{
    FTemplateDTDFileName = GetAbsolutePath(path);
    // Cleared before the file is looked for, so a missing file leaves no lines of the previous
    // template behind.
    FDTD.clear();
    FError = FileExists(FTemplateDTDFileName) ? 0 : 1;
    if (FError != 0)
        return;
    // A template may come with a data exchange from elsewhere.
    FDTD = ReadLines(FTemplateDTDFileName, nullptr, ScriptReadLimit());
    ProcessDTD();
}

void TDTDModel::SaveToFile(const QString& path)
{
    SavedTo(path);
    // Restoring stored properties comes through this setter too. It then takes only the path, or
    // opening a stored model would overwrite the file.
    if (!IsRestoringProperties())
        WriteFileSafely(path, FileContent());
}

QByteArray TDTDModel::FileContent() const
{
    return EncodeText(JoinLines(FDTD), TextEncoding::Windows1250);
}

void TDTDModel::ProcessDTD()
{
    FreeDefinitions();
    for (const QString& line : std::as_const(FDTD))
        ProcessDeclaration(line);
}

void TDTDModel::ProcessDeclaration(QStringView line)
{
    const qsizetype mark = line.indexOf(u'!');
    // Only blanks may stand before the '<' and between it and the '!'. A line with other text in
    // front, or without any '!', declares nothing.
    if (mark < 0 || line.first(mark).trimmed() != u"<")
        return;
    QStringView rest = line.sliced(mark + 1);
    const QStringView keyword = TakeWord(rest);
    if (keyword.startsWith(u"--") || rest.isEmpty())
        return;

    // The name gets its definition even when no child list follows: after "ELEMENT A EMPTY" A
    // exists without children, and Empty() holds for it.
    TDTDModelElement* definition = GetDTDElement(TakeWord(rest).toString());
    if (keyword == u"ELEMENT" && rest.startsWith(u'('))
        AddChildren(*definition, rest.sliced(1));
    else if (keyword == u"ATTLIST" && !rest.isEmpty())
        definition->GetAttributes()->AddAttribute(TakeWord(rest).toString());
}

void TDTDModel::AddChildren(TDTDModelElement& parent, QStringView list)
{
    // Alternatives are children as a sequence's are, so that MP is a child of (#PCDATA | MP)*. #PCDATA stays
    // a child too: an element that holds text is not written as an empty one.
    const QString group =
        QStringView(list.begin(), std::ranges::find(list, QChar(u')'))).toString().replace(u'|', u',');
    // From "B, C?)" the cut at ')' leaves "B, C?", which gives the names B and C. The marks '*',
    // '+' and '?' only end a name; how often a child may occur is not kept.
    for (const QStringView item : QStringView(group).split(u',')) {
        const QString name = ReadToDelimiterWithoutWS(item, u"*+?").text;
        // A child may be named before its own declaration. It is made here, and its later ELEMENT
        // line finds the same object and fills it. This call also moves FActualElement to the
        // child, so the parent has to be passed in rather than read from there.
        if (!name.isEmpty())
            parent.GetDTDElements()->AddElement(GetDTDElement(name));
    }
}

} // namespace kib
