/*
 * Wraps operations on elements as tools: DoIt reads the input and the published fields, calls the
 * matching method of the element, entity or technology, and sets the answer as the output.
 * PositionalProperties repeats the published names as texts, so the two must change together. The
 * classes in the unnamed namespace cannot be named from other files, so they are reached through
 * the registry that RegisterElementTools fills.
 */
#include "script/tools/element_tools.h"

#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/technology.h"

namespace kib {
namespace {

class TCreateTool : public TTool {
    KIB_CLASS(TCreateTool, TTool)

public:
    QStringList PositionalProperties() const override { return {"NameOfTool", "ElementName"}; }
    void DoIt() override
    {
        auto* technology = As<TTechnology>(GetInput());
        // When the input is no technology, or it makes no tool, the output stays as it was and may
        // still hold an earlier answer.
        if (TTool* tool = technology ? technology->CreateTool(FNameOfTool, FElementName) : nullptr)
            SetOutput(tool);
    }

private:
    QString FNameOfTool;
    QString FElementName;
};

KIB_PUBLISH(TCreateTool, "T_rynpro")
{
    p.Field("NameOfTool", &Self::FNameOfTool);
    p.Field("ElementName", &Self::FElementName);
}

class TDoIt : public TTool {
    KIB_CLASS(TDoIt, TTool)

public:
    void DoIt() override
    {
        // A tool that is its own input would call itself without end. The Ref turns null if the
        // tool is freed during its own DoIt, and the output is then cleared instead of read from a
        // dead tool.
        if (const Ref<TTool> tool = As<TTool>(GetInput()); tool && tool != this) {
            tool->DoIt();
            SetOutput(tool ? tool->GetOutput() : nullptr);
        }
    }
};

KIB_PUBLISH(TDoIt, "T_rynpro") {}

class TFree : public TTool {
    KIB_CLASS(TFree, TTool)

public:
    void DoIt() override
    {
        if (TElement* input = GetInput()) {
            // The output may be this very element, so it is cleared while the element still lives.
            // Free comes last, and nothing of this tool is touched after it, in case the tool goes
            // with its input.
            SetOutput(nullptr);
            input->Free();
        }
    }
};

KIB_PUBLISH(TFree, "T_rynpro") {}

class TFreeAll : public TTool {
    KIB_CLASS(TFreeAll, TTool)

public:
    void DoIt() override
    {
        if (auto* entity = As<TEntity>(GetInput())) {
            // Cleared first, as in TFree, since the output may be among what is freed.
            SetOutput(nullptr);
            entity->FreeAll();
        }
    }
};

KIB_PUBLISH(TFreeAll, "T_rynpro") {}

class TAddElement : public TTool {
    KIB_CLASS(TAddElement, TTool)

public:
    QStringList PositionalProperties() const override { return {"ElementToAdd"}; }
    void DoIt() override
    {
        if (auto* entity = As<TEntity>(GetInput())) {
            entity->AddElement(FElementToAdd);
            // The answer is the element added, not the entity it went into.
            SetOutput(FElementToAdd);
        }
    }

private:
    // Does not keep the element alive, and reads as null once the element is freed.
    Ref<TElement> FElementToAdd;
};

KIB_PUBLISH(TAddElement, "T_rynpro")
{
    p.Field("ElementToAdd", &Self::FElementToAdd);
}

class TFindOwnerByClass : public TTool {
    KIB_CLASS(TFindOwnerByClass, TTool)

public:
    QStringList PositionalProperties() const override { return {"OwnerClass"}; }
    void DoIt() override
    {
        // An unknown class or a missing input leaves the former output, while a search that was
        // made replaces it, even with null.
        if (const ClassInfo* ownerClass = GetZarnoClass(FOwnerClass); ownerClass && GetInput())
            SetOutput(GetInput()->FindOwnerClass(*ownerClass));
    }

private:
    QString FOwnerClass;
};

KIB_PUBLISH(TFindOwnerByClass, "T_rynpro")
{
    p.Field("OwnerClass", &Self::FOwnerClass);
}

class TFindOwnerByName : public TTool {
    KIB_CLASS(TFindOwnerByName, TTool)

public:
    QStringList PositionalProperties() const override { return {"OwnerName"}; }
    void DoIt() override
    {
        // Any element will do as input, since owners are searched from it upwards; the searches
        // downwards below need an entity.
        if (GetInput())
            SetOutput(GetInput()->FindOwnerName(FOwnerName));
    }

private:
    QString FOwnerName;
};

KIB_PUBLISH(TFindOwnerByName, "T_rynpro")
{
    p.Field("OwnerName", &Self::FOwnerName);
}

class TFindElementByName : public TTool {
    KIB_CLASS(TFindElementByName, TTool)

public:
    QStringList PositionalProperties() const override { return {"ElementName"}; }
    void DoIt() override
    {
        if (auto* entity = As<TEntity>(GetInput()))
            SetOutput(entity->FindElementName(FElementName));
    }

private:
    QString FElementName;
};

KIB_PUBLISH(TFindElementByName, "T_rynpro")
{
    p.Field("ElementName", &Self::FElementName);
}

class TFindElementByClass : public TTool {
    KIB_CLASS(TFindElementByClass, TTool)

public:
    QStringList PositionalProperties() const override { return {"ClassOfElement"}; }
    void DoIt() override
    {
        auto* entity = As<TEntity>(GetInput());
        // Both the class and the entity must be there before the search; otherwise the output is
        // left alone.
        if (const ClassInfo* elementClass = GetZarnoClass(FClassOfElement); elementClass && entity)
            SetOutput(entity->FindElementClass(*elementClass));
    }

private:
    QString FClassOfElement;
};

KIB_PUBLISH(TFindElementByClass, "T_rynpro")
{
    p.Field("ClassOfElement", &Self::FClassOfElement);
}

/// With only one of its two texts, it searches for that as the entity's key, which is mostly the name.
class TFindElementByProperty : public TTool {
    KIB_CLASS(TFindElementByProperty, TTool)

public:
    QStringList PositionalProperties() const override { return {"PropertyName", "PropertyValue"}; }
    void DoIt() override
    {
        // Unlike its siblings, it clears the output when the input is no entity, so an old answer
        // cannot pass for a find. In the middle case at least one text is empty, so joining them
        // yields the other: "" and "Bolt" give "Bolt".
        auto* entity = As<TEntity>(GetInput());
        if (!entity)
            SetOutput(nullptr);
        else if (FPropertyName.isEmpty() || FPropertyValue.isEmpty())
            SetOutput(entity->FindElementByProperty(FPropertyName + FPropertyValue));
        else
            SetOutput(entity->FindElementByProperty(FPropertyName, FPropertyValue));
    }

private:
    QString FPropertyName;
    QString FPropertyValue;
};

KIB_PUBLISH(TFindElementByProperty, "T_rynpro")
{
    p.Field("PropertyName", &Self::FPropertyName);
    p.Field("PropertyValue", &Self::FPropertyValue);
}

} // namespace

KIB_PUBLISH(TCreateElement, "T_rynpro")
{
    p.Field("NameOfClass", &Self::FNameOfClass);
    p.Field("ElementName", &Self::FElementName);
}

void TCreateElement::DoIt()
{
    auto* entity = As<TEntity>(GetInput());
    // Without a known class and an entity to take the element, nothing is made and the former
    // output stays.
    if (const ClassInfo* elementClass = GetZarnoClass(FNameOfClass); elementClass && entity)
        SetOutput(entity->AddNamed(*elementClass, FElementName));
}

// Both fields and their positional order come from TCreateElement.
KIB_PUBLISH(TCreate, "T_rynpro") {}

void TCreate::DoIt()
{
    if (const ClassInfo* elementClass = GetZarnoClass(FNameOfClass)) {
        // The input plays no part. Owned holds the element while it is named, so a throw there
        // would not leak it. Release then gives it up, and whoever takes the output must see to
        // its life.
        Owned<TElement> element = elementClass->New();
        element->SetName(FElementName);
        SetOutput(element.Release());
    }
}

void RegisterElementTools()
{
    // A new tool must be added here too, or its name will not be found.
    RegisterZarnoClasses<TCreateElement, TCreate, TCreateTool, TDoIt, TFree, TFreeAll, TAddElement,
                         TFindOwnerByClass, TFindOwnerByName, TFindElementByName, TFindElementByClass,
                         TFindElementByProperty>();
}

} // namespace kib
