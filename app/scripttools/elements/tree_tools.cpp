// Script tools that find, copy and move elements, and reach a property by a computed name.

#include "app/scripttools/tool_library.h"

#include "script/tools/element_tools.h"

namespace kib::scripttools {
namespace {

// The class name and the element name are fields inherited from TCreateElement, so the publish
// block below adds none.
class TFindOrCreateElement : public TCreateElement {
    KIB_CLASS(TFindOrCreateElement, TCreateElement)

public:
    void DoIt() override
    {
        auto* entity = As<TEntity>(GetInput());
        // Nothing is looked up or made unless the name gives a known class and the input is an
        // entity.
        if (const ClassInfo* elementClass = GetZarnoClass(FNameOfClass); elementClass && entity)
            SetOutput(entity->FindOrCreateElementName(*elementClass, FElementName));
    }
};

KIB_PUBLISH(TFindOrCreateElement, "t_RynPro1") {}

class TFindClassInOwnersWithOwner : public TTool {
    KIB_CLASS(TFindClassInOwnersWithOwner, TTool)

public:
    QStringList PositionalProperties() const override { return {"NameOfClass", "anOwner", "aFirst"}; }
    void DoIt() override
    {
        // Cleared first, so that an unknown class, a missing input or a missing owner does not
        // leave the element found by an earlier run.
        SetOutput(nullptr);
        TElement* input = GetInput();
        if (const ClassInfo* wanted = GetZarnoClass(FNameOfClass); wanted && input && FanOwner)
            SetOutput(FaFirst ? input->FindFirstClassWithOwnerInOwners(*wanted, FanOwner)
                              : input->FindClassWithOwnerInOwners(*wanted, FanOwner));
    }

private:
    QString FNameOfClass;
    Ref<TEntity> FanOwner;
    bool FaFirst = false;
};

KIB_PUBLISH(TFindClassInOwnersWithOwner, "t_RynPro1")
{
    p.Field("NameOfClass", &Self::FNameOfClass);
    p.Field("anOwner", &Self::FanOwner);
    p.Field("aFirst", &Self::FaFirst);
}

class TIsMyOwner : public TResultTool {
    KIB_CLASS(TIsMyOwner, TResultTool)

public:
    // The number is ignored, so every position names the same property.
    QString NumberToPropertyName(int) override { return "anEntity"; }
    // The input is tested before the call, so a tool without one answers false.
    void DoIt() override { FResult = TruthText(GetInput() && GetInput()->IsMyOwner(FanEntity)); }

private:
    Ref<TEntity> FanEntity;
};

KIB_PUBLISH(TIsMyOwner, "t_RynPro1")
{
    p.Field("anEntity", &Self::FanEntity);
}

class TGetPropertyStringByName : public TResultTool {
    KIB_CLASS(TGetPropertyStringByName, TResultTool)

public:
    QString NumberToPropertyName(int) override { return "PropertyName"; }
    void DoIt() override
    {
        // Without an input the result is empty, which a script cannot tell from a property whose
        // text is empty.
        FResult = GetInput() ? GetInput()->GetPropertyStringByName(FPropertyName) : QString();
    }

private:
    QString FPropertyName;
};

KIB_PUBLISH(TGetPropertyStringByName, "t_RynPro1")
{
    p.Field("PropertyName", &Self::FPropertyName);
}

class TSetPropertyStringByName : public TTool {
    KIB_CLASS(TSetPropertyStringByName, TTool)

public:
    QString NumberToPropertyName(int number) override
    {
        return RepeatingLast({"PropertyName", "PropertyValue"}, number);
    }
    void DoIt() override
    {
        if (GetInput())
            GetInput()->SetPropertyStringByName(FPropertyName, FPropertyValue);
    }

private:
    QString FPropertyName;
    QString FPropertyValue;
};

KIB_PUBLISH(TSetPropertyStringByName, "t_RynPro1")
{
    p.Field("PropertyName", &Self::FPropertyName);
    p.Field("PropertyValue", &Self::FPropertyValue);
}

/// The copy belongs to nobody until the script places it.
class TCreateElementCopy : public TTool {
    KIB_CLASS(TCreateElementCopy, TTool)

public:
    // Release lets go of the copy before its temporary owner ends with this statement; otherwise
    // the owner would destroy the element that Output has just been given.
    void DoIt() override { SetOutput(CreateElementCopy(GetInput()).Release()); }
};

KIB_PUBLISH(TCreateElementCopy, "t_RynPro1") {}

/// Changes a child's place in the input: Down or Up by some places, to the First or to the Last.
class TMoveElement : public TTool {
    KIB_CLASS(TMoveElement, TTool)

public:
    QStringList PositionalProperties() const override { return {"anElement", "Where", "aNumber"}; }
    void DoIt() override
    {
        auto* entity = As<TEntity>(GetInput());
        // The move below needs a valid position, and indexOf gives -1 for an element that is not
        // in the list, so an element the input does not own is turned away here.
        if (!entity || !FanElement || !FanElement->IsMyOwner(entity))
            return;
        // A number left at 0 or below zero counts as 1. It does not turn the direction round: "D"
        // with -2 still moves down by one place.
        FaNumber = std::max(FaNumber, 1);
        // Down is the default. This must come before Destination, which takes the first character
        // of the text and may not do so on an empty one.
        if (FWhere.isEmpty())
            FWhere = "D";
        // The new order is worked out on a separate list and handed back whole, so the entity
        // itself changes only in ReorderElements.
        TSuperList order = entity->Elements();
        const qsizetype from = order.indexOf(FanElement.Get());
        // Taking the element out and putting it in at its new place shifts those between by one,
        // and their order among themselves stays the same.
        order.move(from, Destination(from, order.size() - 1));
        entity->ReorderElements(order);
    }

private:
    qsizetype Destination(qsizetype from, qsizetype last) const
    {
        // Only the first letter counts, in either case, so "down" and "D" do the same.
        switch (FWhere.front().toUpper().unicode()) {
        case u'D':
            // Stops at the end of the list: with five children last is 4, and going down 3 from
            // place 3 gives min(6, 4) = 4.
            return std::min(from + FaNumber, last);
        case u'U':
            // Stops at the start: going up 5 from place 3 gives max(-2, 0) = 0. The type is
            // signed, so the difference can go below zero, and it is named because the literal 0
            // is an int.
            return std::max<qsizetype>(from - FaNumber, 0);
        case u'F':
            return 0;
        case u'L':
            return last;
        default:
            // An unknown letter leaves the element where it is; the entity then gets its list back
            // in the same order.
            return from;
        }
    }

    Ref<TElement> FanElement;
    QString FWhere;
    int FaNumber = 0;
};

KIB_PUBLISH(TMoveElement, "t_RynPro1")
{
    p.Field("anElement", &Self::FanElement);
    p.Field("Where", &Self::FWhere);
    p.Field("aNumber", &Self::FaNumber);
}

} // namespace

void RegisterTreeTools()
{
    RegisterZarnoClasses<TFindOrCreateElement, TFindClassInOwnersWithOwner, TIsMyOwner,
                         TGetPropertyStringByName, TSetPropertyStringByName, TCreateElementCopy,
                         TMoveElement>();
}

} // namespace kib::scripttools
