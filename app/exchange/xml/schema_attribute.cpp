/*
 * Decides whether the text of an attribute fits its simple type, and collects the reasons when it
 * does not. A restriction tests the value against its switched-on facets; an attribute passes the
 * question to its type if it has one, else to its own restriction; a union asks its members in
 * turn until one agrees. Types can contain types, so setting one first checks that no ring would
 * arise, on which the recursive calls here depend.
 */
#include "app/exchange/xml/schema_attribute.h"

#include "kernel/reflection/publisher.h"
#include "kernel/sorting/sorted_entity.h"
#include "kernel/text/string_utils.h"
#include "kernel/values/type_elements.h"

namespace kib {

namespace {

/// Stands for the empty value among allowed values and in patterns, since an element cannot be found by
/// an empty name.
const QString kEmptyValue = "___";

// Storing and looking up must both go through this: an empty allowed value is kept as "___", and
// an empty value is searched for and matched as "___".
const QString& OrEmptyMark(const QString& value)
{
    return value.isEmpty() ? kEmptyValue : value;
}

} // namespace

KIB_PUBLISH(Txs_Restriction, "e_XML")
{
    p.Field("base", &Txs_Restriction::Fbase);
    p.Field("_Length", &Txs_Restriction::F_Length);
    p.Field("Use_Length", &Txs_Restriction::FUse_Length);
    p.Field("minLength", &Txs_Restriction::FminLength);
    p.Field("useminLength", &Txs_Restriction::FuseminLength);
    p.Field("maxLength", &Txs_Restriction::FmaxLength);
    p.Field("usemaxLength", &Txs_Restriction::FusemaxLength);
    p.Field("minInclusive", &Txs_Restriction::FminInclusive);
    p.Field("UseminInclusive", &Txs_Restriction::FUseminInclusive);
    p.Field("maxInclusive", &Txs_Restriction::FmaxInclusive);
    p.Field("UsemaxInclusive", &Txs_Restriction::FUsemaxInclusive);
    p.Property("Pattern", &Txs_Restriction::GetPattern, &Txs_Restriction::SetPattern);
    p.Field("UsePattern", &Txs_Restriction::FUsePattern);
    p.Field("Enumeration", &Txs_Restriction::FEnumeration);
    p.Field("useEnumeration", &Txs_Restriction::FuseEnumeration);
}

KIB_PUBLISH(Txs_Attribute, "e_XML")
{
    p.Field("Value", &Txs_Attribute::FValue);
    p.Field("required", &Txs_Attribute::Frequired);
    p.Field("SkipMe", &Txs_Attribute::FSkipMe);
    p.Field("Comment", &Txs_Attribute::FComment);
    p.Property("xs_AType", &Txs_Attribute::Fxs_AType, &Txs_Attribute::Setxs_AType);
    // Reading this property can create a restriction, because GetRestriction adds one where none
    // is found. It is therefore not a plain look at the state, and it is not stored.
    p.Property("Restriction", &Txs_Attribute::GetRestriction, &Txs_Attribute::SetRestriction).NotStored();
    p.Computed("IsRestriction", &Txs_Attribute::GetIsRestriction);
}

KIB_PUBLISH(Txs_AttributeType, "e_XML") {}
KIB_PUBLISH(Txs_Union, "e_XML") {}
KIB_PUBLISH(Txs_Attributes, "e_XML") {}
KIB_PUBLISH(Txs_SimpleTypes, "e_XML") {}

// "()" in an expression means that the value may be empty. "()|[0-9]+" becomes "(___)|[0-9]+",
// which matches the mark that Breaches puts in for an empty value. GetPattern returns the changed
// text, and setting that again changes nothing more.
void Txs_Restriction::SetPattern(QString expression)
{
    pattern_.setPattern(expression.replace("()", u'(' + kEmptyValue + u')'));
}

TElement* Txs_Restriction::AddEnumeration(const QString& value)
{
    if (!FEnumeration)
        FEnumeration = Add<TSortedEntity>();
    // From the first value on, whatever is not listed is refused.
    FuseEnumeration = true;
    Owned<TStringElement> entry = New<TStringElement>();
    entry->SetName(OrEmptyMark(value));
    return FEnumeration->Adopt(std::move(entry));
}

// The facets are tested independently and all breaches are gathered: "abcd" with a length of 3 and
// a maximum of 3 gives " Length=3 maxLength=3". Lengths are taken from the value itself, so an
// empty one counts 0 and not the three characters of its mark.
QString Txs_Restriction::Breaches(const QString& value) const
{
    QString reasons;
    if (FUse_Length && value.size() != F_Length)
        reasons += " Length=" + QString::number(F_Length);
    if (FuseminLength && value.size() < FminLength)
        reasons += " minLength=" + QString::number(FminLength);
    if (FusemaxLength && value.size() > FmaxLength)
        reasons += " maxLength=" + QString::number(FmaxLength);
    // Compared as numbers, not as text: 9 is below a minimum of 10, though "9" sorts after "10". A
    // value equal to the limit passes.
    if (FUseminInclusive && StrToExtended(value) < StrToExtended(FminInclusive))
        reasons += " minInclusive=" + FminInclusive;
    if (FUsemaxInclusive && StrToExtended(value) > StrToExtended(FmaxInclusive))
        reasons += " maxInclusive=" + FmaxInclusive;
    if (FuseEnumeration && FEnumeration && !FEnumeration->FindElementName(OrEmptyMark(value)))
        reasons += " Enumeration! ";
    // An expression that is not valid matches nothing, so every value then breaches it.
    if (FUsePattern && !(pattern_.isValid() && pattern_.match(OrEmptyMark(value)).hasMatch()))
        reasons += " Pattern" + GetPattern();
    return reasons;
}

// Searches this element and, through its contained attributes and types, everything below. It ends
// because CanTakeType keeps rings out.
bool Txs_Attribute::IsMadeOf(const Txs_Attribute& part) const
{
    return this == &part || std::ranges::any_of(ElementsOf<Txs_Attribute>(), [&](const Txs_Attribute* type) {
               return type->IsMadeOf(part);
           });
}

// Refuses the type already set, and one that contains this element: if union U holds type A, A
// cannot take U. Null is accepted while a type is set.
bool Txs_Attribute::CanTakeType(const Txs_AttributeType* type) const
{
    return type != Fxs_AType && !(type && type->IsMadeOf(*this));
}

void Txs_Attribute::Setxs_AType(Txs_AttributeType* type)
{
    if (CanTakeType(type))
        ExchangeFieldElement(Fxs_AType, type);
}

bool Txs_Attribute::GetIsRestriction() const
{
    return FRestriction || (Fxs_AType && Fxs_AType->GetIsRestriction());
}

Txs_Restriction* Txs_Attribute::GetRestriction()
{
    if (!GetIsRestriction())
        FRestriction = Add<Txs_Restriction>();
    // Without a restriction of its own, the type must be there: GetIsRestriction could not have
    // been true otherwise.
    return FRestriction ? FRestriction.Get() : Fxs_AType->GetRestriction();
}

void Txs_Attribute::SetRestriction(Txs_Restriction* restriction)
{
    if (restriction != FRestriction)
        ExchangeFieldElement(FRestriction, restriction);
}

// The type's answer is final, and the own restriction is asked only where there is no type. With
// neither, any value passes and errorText stays as the caller left it.
bool Txs_Attribute::CheckRestriction(const QString& value, QString& errorText) const
{
    if (Fxs_AType)
        return Fxs_AType->CheckRestriction(value, errorText);
    if (!FRestriction)
        return true;
    errorText = FRestriction->Breaches(value);
    return errorText.isEmpty();
}

void Txs_Union::Setxs_AType(Txs_AttributeType* type)
{
    if (!CanTakeType(type))
        return;
    // The earlier members stay: after A and then B, both are asked by CheckRestriction, while
    // Fxs_AType, and with it GetRestriction, means B.
    AddElement(type);
    Fxs_AType = type;
}

bool Txs_Union::GetIsRestriction() const
{
    return std::ranges::any_of(ElementsOf<Txs_AttributeType>(), &Txs_Attribute::GetIsRestriction);
}

Txs_Restriction* Txs_Union::GetRestriction()
{
    // Null while the union has no member. Otherwise the last member answers, and may create a
    // restriction to do so.
    return Fxs_AType ? Fxs_AType->GetRestriction() : nullptr;
}

void Txs_Union::SetRestriction(Txs_Restriction* restriction)
{
    if (Fxs_AType)
        Fxs_AType->SetRestriction(restriction);
}

bool Txs_Union::CheckRestriction(const QString& value, QString& errorText) const
{
    QStringList reasons;
    for (const Txs_AttributeType* member : ElementsOf<Txs_AttributeType>()) {
        // Each member writes into a text of its own, so one refusal does not overwrite another.
        // The first member that agrees ends the search, and errorText is then not touched.
        if (member->CheckRestriction(value, reasons.emplace_back()))
            return true;
    }
    // Each reason begins with a blank, so " maxLength=3" and " Pattern[a-z]" join to " maxLength=3
    // or Pattern[a-z]". A union without members refuses every value, with an empty text.
    errorText = reasons.join(" or");
    return false;
}

Txs_Attribute* Txs_Attributes::AddAttribute(const QString& name, const QString& value)
{
    auto* attribute = AddNamed<Txs_Attribute>(name);
    attribute->FValue = value;
    return attribute;
}

// Null if there is no such name, or if the element found is not an attribute.
Txs_Attribute* Txs_Attributes::GetAttributeByName(const QString& name)
{
    return As<Txs_Attribute>(FindElementName(name));
}

void Txs_Attributes::SetAttributeByName(const QString& name, const QString& value)
{
    if (Txs_Attribute* attribute = GetAttributeByName(name))
        attribute->FValue = value;
}

} // namespace kib
