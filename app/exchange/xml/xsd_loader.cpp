/*
 * Loads a schema file through a TXMLLoad and walks its node tree, entering elements, types and
 * attributes in a new TDTDModel that becomes the tool's output. SchemaBuilder carries a Context
 * down the tree, which tells what element and type the current node's declarations belong to. An
 * included file is loaded through the same tool and walked at once into the same model. Elements
 * and complex types are entered at their first mention, so a declaration may follow its use. The
 * root element is looked up only after the walk.
 */
#include "app/exchange/xml/xsd_loader.h"

#include "app/exchange/xml/schema_model.h"
#include "app/exchange/xml/xml_document.h"
#include "app/exchange/xml/xml_loader.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/text/string_utils.h"
#include "kernel/values/list_elements.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/scoped_value.h"

namespace kib {

namespace {

// Bounds the recursion of ReadInclude: a chain of 32 includes below the main file is read, and the
// 33rd throws.
constexpr int kMaxIncludeDepth = 32;

// None means that the attribute is missing, which callers tell apart from an empty value. The name
// has to be spelled as the node's list has it: "@name" and "@value", but plain "ref" and "type".
std::optional<QString> AttributeOf(TXML_NodeElement& node, const QString& name)
{
    const TStringElement* entry = node.GetAttributes()->GetStringElementByName(name);
    return entry ? std::optional(entry->FValue) : std::nullopt;
}

struct Facet {
    /// The schema's element, and its attribute that holds the value.
    QStringView name;
    const char* attribute;
    /// The restriction's properties.
    const char* property;
    // Null for a facet that has no flag to switch on, as with "base".
    const char* useFlag;
};

constexpr Facet kFacets[] = {
    {u"restriction", "base", "base", nullptr},
    {u"pattern", "@value", "Pattern", "UsePattern"},
    {u"length", "@value", "_Length", "Use_Length"},
    {u"minLength", "@value", "minLength", "useminLength"},
    {u"maxLength", "@value", "maxLength", "usemaxLength"},
    {u"minInclusive", "@value", "minInclusive", "UseminInclusive"},
    {u"maxInclusive", "@value", "maxInclusive", "UsemaxInclusive"},
};

/// Walks schema documents and enters what they declare in a model.
class SchemaBuilder {
public:
    SchemaBuilder(TXSDLoad& tool, TDTDModel& model) : tool_(tool), model_(model) {}

    void ReadDocument(TXML_FileElement& document)
    {
        // Entered before the walk, so that a file which includes itself, directly or through
        // others, is not read again.
        filesRead_.insert(ExpandFileName(document.GetName()));
        WalkChildren(document, {});
    }

private:
    /// What a node's declarations belong to. A node changes it for its descendants only.
    struct Context {
        TDTDModelElement* element = nullptr;
        Ref<Txs_Attribute> type;
    };

    // Depth first, a parent before its children. Each child starts from its own copy of the outer
    // context, so what one node sets reaches its descendants but not its siblings.
    void WalkChildren(TEntity& parent, const Context& outer)
    {
        for (TXML_NodeElement* node : parent.ElementsOf<TXML_NodeElement>()) {
            Context context = outer;
            ProcessNode(*node, context);
            WalkChildren(*node, context);
        }
    }

    void ProcessNode(TXML_NodeElement& node, Context& context)
    {
        // The prefix is dropped, so "xs:element" and "xsd:element" are treated alike.
        const QString localName = StringAsTwoParams(node.GetName(), u':').value;
        if (localName == u"element")
            ReadElement(node, context);
        else if (localName == u"include")
            ReadInclude(node);
        else if (localName == u"complexType")
            ReadComplexType(node, context);
        else if (localName == u"attribute")
            ReadAttribute(node, context);
        else if (localName == u"union")
            ReadUnion(node, context);
        else if (localName == u"simpleType")
            ReadSimpleType(node, context);
        else if (context.type)
            ReadFacet(node, localName, *context.type);
    }

    // Finds the definition of that name or adds an empty one, to be filled when its declaration is
    // met. Elements and complex types share this one list, so T counts only when the name is new.
    template <class T>
    TDTDModelElement* Definition(const QString& name)
    {
        TDTDElements& definitions = *model_.GetDTDElements();
        auto* found = As<TDTDModelElement>(definitions.FindElementName(name));
        return found ? found : definitions.AddNamed<T>(name);
    }

    void ReadElement(TXML_NodeElement& node, Context& context)
    {
        const auto reference = AttributeOf(node, "ref");
        const auto name = reference ? reference : AttributeOf(node, "@name");
        if (!name)
            return;
        // The definition is shared: a reference and the declaration of the same name lead to one
        // object.
        TDTDModelElement* definition = Definition<TDTDModelElement>(*name);
        // Has to come before the context changes, or the definition would be entered as its own
        // child.
        if (context.element)
            context.element->GetDTDElements()->AddElement(definition);
        // A reference inside an element leaves that element as the owner of what follows below; a
        // declaration takes over as the owner.
        if (!context.element || !reference)
            context.element = definition;
        if (const auto type = AttributeOf(node, "type"))
            definition->Setxs_Type(Definition<Txs_Type>(*type));
    }

    void ReadInclude(TXML_NodeElement& node)
    {
        const auto location = AttributeOf(node, "schemaLocation");
        if (!location)
            return;
        // Resolved against the main schema's directory, also when the include stands in an
        // included file.
        const QString path = GetAbsolutePath(tool_.FxsdPath, *location);
        if (filesRead_.contains(ExpandFileName(path)))
            return;
        if (includeDepth_ == kMaxIncludeDepth)
            throw Error("Schémata XSD jsou vnořena příliš hluboko: " + path);
        // Restored on leaving the function, also by an exception, so files included side by side
        // do not add to the depth.
        const ScopedValue deeper(includeDepth_, includeDepth_ + 1);
        const Owned<TXML_FileElement> document = tool_.LoadXML(path);
        tool_.AddElement(document);
        // Starts with an empty context: what the included file declares at its top level belongs
        // to no element of this one.
        ReadDocument(*document);
    }

    // A named type becomes the owner of the elements and attributes below it. One without a name
    // leaves the enclosing element as the owner, so its content goes straight to that element.
    void ReadComplexType(TXML_NodeElement& node, Context& context)
    {
        if (const auto name = AttributeOf(node, "@name"))
            context.element = Definition<Txs_Type>(*name);
    }

    void ReadAttribute(TXML_NodeElement& node, Context& context)
    {
        const auto name = AttributeOf(node, "@name");
        if (!name || !context.element)
            return;
        context.type = context.element->GetAttributes()->AddAttribute(*name);
        if (const auto type = AttributeOf(node, "type"))
            context.type->Setxs_AType(model_.AddSimleType(*type));
        // A missing "use" compares unequal, so the attribute is then optional.
        context.type->Frequired = AttributeOf(node, "use") == "required";
    }

    void ReadUnion(TXML_NodeElement& node, Context& context)
    {
        if (!context.type)
            return;
        const Owned<Txs_Union> type = New<Txs_Union>();
        context.type->Setxs_AType(type);
        // Line breaks and runs of blanks become single blanks, so the split below finds each
        // member.
        const QString members = AttributeOf(node, "memberTypes").value_or(QString()).simplified();
        for (const QString& member : members.split(u' ', Qt::SkipEmptyParts))
            type->Setxs_AType(model_.AddSimleType(member));
        // Makes the union the current type, so that simple types nested in it add themselves as
        // further members.
        context.type = type.Get();
    }

    // Four cases: a named type is entered in the model and one without a name is created here;
    // either is then added to the union around it or becomes the current type. One with neither a
    // name nor a type around it is passed over.
    void ReadSimpleType(TXML_NodeElement& node, Context& context)
    {
        const bool inUnion = Is<Txs_Union>(context.type);
        if (const auto name = AttributeOf(node, "@name")) {
            if (inUnion)
                context.type->Setxs_AType(model_.AddSimleType(*name));
            else
                context.type = model_.AddSimleType(*name);
        } else if (context.type) {
            const Owned<Txs_AttributeType> type = New<Txs_AttributeType>();
            type->SetName("simpleType");
            context.type->Setxs_AType(type);
            if (!inUnion)
                context.type = type.Get();
        }
    }

    // Enters one facet in the current type's restriction. For example, a maxLength of 10 sets
    // "maxLength" to "10" and "usemaxLength" to true. Other elements, and facets without a value,
    // change nothing.
    static void ReadFacet(TXML_NodeElement& node, const QString& localName, Txs_Attribute& type)
    {
        const auto facet = std::ranges::find(kFacets, QStringView(localName), &Facet::name);
        const bool isEnumeration = localName == u"enumeration";
        if (facet == std::end(kFacets) && !isEnumeration)
            return;
        // For an enumeration the table search has found nothing, so facet must not be dereferenced
        // then.
        const auto value = AttributeOf(node, isEnumeration ? "@value" : facet->attribute);
        Txs_Restriction* restriction = value ? type.GetRestriction() : nullptr;
        if (!restriction)
            return;

        if (isEnumeration) {
            // Enumerations repeat within a restriction, so each value is added, whereas the other
            // facets set a single property.
            restriction->AddEnumeration(*value);
            return;
        }
        restriction->SetPropertyStringByName(facet->property, *value);
        if (facet->useFlag)
            restriction->SetPropertyBooleanByName(facet->useFlag, true);
    }

    TXSDLoad& tool_;
    TDTDModel& model_;
    // Expanded file names, so that different spellings of a relative path count as one file.
    QSet<QString> filesRead_;
    int includeDepth_ = 0;
};

} // namespace

KIB_PUBLISH(TXSDLoad, "t_XML")
{
    // Published, because a script's third argument sets it by name.
    p.Field("RootElementName", &TXSDLoad::FRootElementName).NotStored();
    p.Field("xsdPath", &TXSDLoad::FxsdPath).Public();
}

// Number 2 follows the two properties that the base class names.
QString TXSDLoad::NumberToPropertyName(int number)
{
    return number == 2 ? "RootElementName" : Inherited::NumberToPropertyName(number);
}

void TXSDLoad::DoIt()
{
    const ProgressScope progress(*this, FComment, 0);
    FError = 0;
    SetProgressText("xsd loading...");
    // Needed before ProcessXML, which resolves the included files against it.
    FxsdPath = ExtractFilePath(ExpandFileName(FFileName));
    const Owned<TXML_FileElement> document = LoadXML(FFileName);
    AddElement(document);
    SetProgressText("xsd processing...");
    ProcessXML(document);
}

Owned<TXML_FileElement> TXSDLoad::LoadXML(const QString& fileName)
{
    const Owned<TXMLLoad> loader = New<TXMLLoad>();
    loader->FFileName = fileName;
    loader->FComment = FComment;
    loader->DoIt();
    // Only a failure is passed on, so a file that loads well does not clear the error of an
    // earlier one.
    if (loader->FError != 0)
        FError = loader->FError;
    return OwnedAs<TXML_FileElement>(loader->TakeOutput());
}

// Without a document the output is still a model, but an empty one.
void TXSDLoad::ProcessXML(TXML_FileElement* document)
{
    Owned<TDTDModel> model = New<TDTDModel>();
    if (document)
        SchemaBuilder(*this, *model).ReadDocument(*document);
    // The default is stored in the field and so remains set after the run.
    if (FRootElementName.isEmpty())
        FRootElementName = "DATAISLH";
    model->FRootElement = As<TDTDModelElement>(model->GetDTDElements()->FindElementName(FRootElementName));
    SetOutput(model.Release());
}

} // namespace kib
