/*
 * Keeps a map note together with its attached lists and the user's own attributes, and looks up
 * bitmap symbols by code. The attributes are a TProperties child, and the three methods for
 * properties by name treat them as an extension of the note: its own properties come first, the
 * child's second. The catalogue remembers the symbol found last, which spares a search when the
 * same code is asked for again.
 */
#include "app/mapview/elements/notes.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(Tgis_Note, "e_GeometryEx")
{
    p.Field("Symbol", &Self::FSymbol);
    p.Field("Text", &Self::FText);
    p.Property("Images", &Self::GetImages, &Self::SetImages);
    p.Property("Audios", &Self::GetAudios, &Self::SetAudios);
    p.Computed("NoImages", &Self::NoImages);
    p.Computed("NoAudios", &Self::NoAudios);
    p.Property("Properties", &Self::GetProperties, &Self::SetProperties).NotStored();
    p.Computed("NoProperties", &Self::NoProperties).Public();
    p.Method("CheckImages", &Self::CheckImages);
    p.Method("CheckAudios", &Self::CheckAudios);
}

KIB_PUBLISH(Tgis_PointElement, "e_GeometryEx")
{
    p.Field("Group", &Self::FGroup);
    p.Field("Symbol", &Self::FSymbol);
    p.Field("Color", &Self::FColor);
    p.Field("Comment", &Self::FComment);
    p.Field("Status", &Self::FStatus);
}

KIB_PUBLISH(TZarno_BMSymbol, "e_SymbolZ")
{
    p.Field("code", &Self::Fcode);
    p.Field("FileName", &Self::FFileName);
    p.Field("Width", &Self::FWidth);
    p.Field("Height", &Self::FHeight);
    p.Field("X", &Self::FX);
    p.Field("Y", &Self::FY);
    p.Field("Comment", &Self::FComment);
}

KIB_PUBLISH(TZarno_SymbolZ, "e_SymbolZ")
{
    p.Command("FindCode", &Self::DoFindCode);
    p.Field("ActualSymbol", &Self::FActualSymbol).NotStored();
}

void Tgis_Note::SetImages(TStringListElement* list)
{
    if (list != FImages)
        ExchangeFieldElement(FImages, list);
}

void Tgis_Note::SetAudios(TStringListElement* list)
{
    if (list != FAudios)
        ExchangeFieldElement(FAudios, list);
}

bool Tgis_Note::CheckImages()
{
    return NamedPart(FImages, "IMG") != nullptr;
}

bool Tgis_Note::CheckAudios()
{
    return NamedPart(FAudios, "AUD") != nullptr;
}

void Tgis_Note::SetProperties(TProperties* properties)
{
    if (TProperties* former = GetProperties(); former != properties) {
        FreeElement(former);
        AddElement(properties);
    }
}

Owned<Tgis_Note> Tgis_Note::MakeSelfCopy()
{
    Owned<Tgis_Note> copy = New<Tgis_Note>();
    copy->SetName(FName);
    copy->FSymbol = FSymbol;
    copy->FText = FText;
    copy->SetUUID(GetUUID());
    copy->FLife_Cycle_Start = FLife_Cycle_Start;
    copy->FLife_Cycle_End = FLife_Cycle_End;
    copy->SetXY(GetRefX(), GetRefY());
    // A note without properties still gives its copy a TDynamicProperties, so the two differ in
    // this point.
    if (TProperties* properties = GetProperties())
        copy->Adopt(properties->MakeSelfCopy());
    else
        copy->Add<TDynamicProperties>();
    // NoImages is true for a missing list and for an empty one, so FImages is there to be copied,
    // and an empty list is left out.
    if (!NoImages())
        copy->SetImages(FImages->MakeSelfCopy().Get());
    if (!NoAudios())
        copy->SetAudios(FAudios->MakeSelfCopy().Get());
    return copy;
}

void Tgis_Note::AddElement(TElement* element)
{
    if (!Contains(element))
        Inherited::AddElement(element);
}

bool Tgis_Note::HasPropertyByName(const QString& name)
{
    return Inherited::HasPropertyByName(name) ||
           (!NoProperties() && GetProperties()->HasPropertyByName(name));
}

Value Tgis_Note::GetPropertyByName(const QString& name)
{
    const Value own = Inherited::GetPropertyByName(name);
    // An own value counts unless its text is empty. With an empty Text in the note and "oak" under
    // that name in the properties the answer is "oak"; if the properties have nothing either, the
    // empty own value is returned.
    if (NoProperties() || !own.ToText().isEmpty())
        return own;
    const Value additional = GetProperties()->GetPropertyByName(name);
    return additional.IsNone() ? own : additional;
}

bool Tgis_Note::SetPropertyByName(const QString& name, const Value& value)
{
    // The write stops at the first that accepts it. A name that both accept is thus set on the
    // note, even where reading it gave the child's value.
    return Inherited::SetPropertyByName(name, value) ||
           (!NoProperties() && GetProperties()->SetPropertyByName(name, value));
}

QString TZarno_BMSymbol::GetName() const
{
    return QString::number(Fcode) + " - " + FFileName;
}

TZarno_BMSymbol* TZarno_SymbolZ::DoFindCode(int code)
{
    // The comparison uses the symbol's present code, so a remembered symbol whose code has changed
    // is not returned for the old one. Among duplicates the search takes the first child, and an
    // unknown code leaves no actual symbol.
    if (!FActualSymbol || FActualSymbol->Fcode != code) {
        const std::vector<TZarno_BMSymbol*> symbols = ElementsOf<TZarno_BMSymbol>();
        const auto found = std::ranges::find(symbols, code, &TZarno_BMSymbol::Fcode);
        FActualSymbol = found == symbols.end() ? nullptr : *found;
    }
    return FActualSymbol;
}

} // namespace kib
