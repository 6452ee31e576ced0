/*
 * Keeps the names of staff in two parts and lets surveyors hand forest units over to one another.
 * A unit that is added goes into the surveyor's element list first; AddElement then asks the unit
 * who surveys it. If another surveyor answers, that one's ResetFU gives up the covering unit
 * higher up. The two collections add no properties of their own.
 */
#include "app/gis/forest/surveyors.h"

#include "app/gis/forest/forest_unit.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"

namespace kib {

KIB_PUBLISH(TPersonElement, "e_People")
{
    p.Property("FirstName", &Self::GetFirstName, &Self::SetFirstName);
    p.Property("SecondName", &Self::GetSecondName, &Self::SetSecondName);
    p.Property("FullName", &Self::GetFullName, &Self::SetFullName).NotStored();
    p.Field("SwapName", &Self::FSwapName);
    p.Field("Comment", &Self::FComment);
    p.Field("PIN", &Self::FPIN);
}

void TPersonElement::SetFirstName(const QString& name)
{
    FFirstName = BezVnejsichMezer(name);
}

void TPersonElement::SetSecondName(const QString& name)
{
    FSecondName = BezVnejsichMezer(name);
}

QString TPersonElement::GetFullName() const
{
    const QString& first = FSwapName ? FSecondName : FFirstName;
    const QString& second = FSwapName ? FFirstName : FSecondName;
    return second.isEmpty() ? first : first + u' ' + second;
}

void TPersonElement::SetFullName(const QString& name)
{
    // "A B C" splits into "A" and "B C". FSwapName decides which part becomes the first name, so
    // it has to be set before the full name.
    const SplitText words = StringAsTwoParams(TrimBlanks(name), u' ');
    FFirstName = FSwapName ? words.value : words.name;
    FSecondName = FSwapName ? words.name : words.value;
}

KIB_PUBLISH(TPerson_Collection, "e_People") {}
KIB_PUBLISH(Tgis_Taxator_Collection, "e_LHCModel") {}

KIB_PUBLISH(Tgis_Taxator, "e_LHCModel")
{
    p.Method("ResetFU", &Self::ResetFU, {"aFU"});
}

void Tgis_Taxator::AddElement(TElement* element)
{
    auto* unit = As<Tgis_ForestUnit>(element);
    if (!unit || Contains(unit))
        return;
    Inherited::AddElement(unit);
    if (Tgis_Taxator* effective = unit->Get_Taxator(); effective != this)
        effective->ResetFU(unit);
}

void Tgis_Taxator::ResetFU(Tgis_ForestUnit* unit)
{
    Tgis_ForestUnit* above = unit ? unit->GetParentUnit() : nullptr;
    while (above && above != unit->GetSurveyedUnit())
        above = above->GetParentUnit();
    if (!Contains(above))
        return;
    // The upper unit leaves the list before PriradTaxatora runs, which gets the class of `unit` as
    // the level.
    RemoveElement(above);
    above->PriradTaxatora(this, unit->Class());
}

} // namespace kib
