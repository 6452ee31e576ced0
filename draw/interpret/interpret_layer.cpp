/*
 * Keeps what a map layer needs in order to be drawn: an interpret of its own, the class of
 * elements meant for it, and the limits of scale and visibility. The layer holds the master values
 * of colour, symbol and their two switches. Their setters store a value and pass it to the
 * interpret, and a newly set interpret receives all four. The container widens its rectangle as
 * elements with a rectangle are added.
 */
#include "draw/interpret/interpret_layer.h"

#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/collation.h"

namespace kib {

KIB_PUBLISH(TInterpretLayer, "E_InterpretLayer")
{
    p.Field("Path", &Self::FPath);
    p.Property("Interpret", &Self::GetInterpret, &Self::SetInterpret).NotStored();
    // Stands in for Interpret, which is not stored: writing this name creates the interpret again.
    p.Property("InterpretName", &Self::GetInterpretName, &Self::SetInterpretName);
    p.Field("SwitchedOff", &Self::FSwitchedOff);
    p.Property("LayerClassName", &Self::GetLayerClassName, &Self::SetLayClassName);
    p.Field("LayerType", &Self::FLayerType);
    p.Field("MinScaleNumber", &Self::FMinScaleNumber);
    p.Field("MaxScaleNumber", &Self::FMaxScaleNumber);
    p.Field("VirtualScale", &Self::FVirtualScale);
    p.Field("BackVirtualScale", &Self::FBackVirtualScale);
    p.Property("AsText", &Self::FAsText, &Self::SetAsText);
    p.Property("VirtualData", &Self::FVirtualData, &Self::SetVirtualData);
    p.Property("UseColor", &Self::FUseColor, &Self::SetUseColor);
    p.Property("UseSymbol", &Self::FUseSymbol, &Self::SetUseSymbol);
    p.Property("Color", &Self::FColor, &Self::SetColor);
    p.Property("Symbol", &Self::FSymbol, &Self::SetSymbol);
    p.Field("Transparency", &Self::FTransparency);
}

KIB_PUBLISH(TInterpretContainer, "E_InterpretLayer") {}

void TInterpretLayer::SetInterpret(TInterpret* interpret)
{
    FInterpret = Owned<TInterpret>(interpret);
    // A new interpret knows none of the values set earlier, so the layer's own are written through
    // again. Interpret and colour can therefore be set in either order.
    SetColor(FColor);
    SetSymbol(FSymbol);
    SetUseColor(FUseColor);
    SetUseSymbol(FUseSymbol);
}

QString TInterpretLayer::GetInterpretName() const
{
    return FInterpret ? FInterpret->ClassName() : QString();
}

void TInterpretLayer::SetInterpretName(const QString& className)
{
    if (!FInterpret || !SameText(FInterpret->GetName(), className))
        SetInterpret(CreateInterpret(className).Release());
}

QString TInterpretLayer::GetLayerClassName() const
{
    return FLayerClass ? FLayerClass->Name() : QString();
}

void TInterpretLayer::SetLayClassName(const QString& name)
{
    FLayerClass = GetZarnoClass(name);
}

template <class V>
void TInterpretLayer::SetAndHandOn(V& field, V value, const char* property)
{
    // Kept even without an interpret; a later SetInterpret hands it over.
    field = value;
    if (FInterpret)
        FInterpret->SetPropertyByName(property, value);
}

void TInterpretLayer::SetColor(int color)
{
    SetAndHandOn(FColor, color, "COLOR");
}

void TInterpretLayer::SetSymbol(int symbol)
{
    SetAndHandOn(FSymbol, symbol, "SYMBOL");
}

void TInterpretLayer::SetUseColor(bool use)
{
    SetAndHandOn(FUseColor, use, "USECOLOR");
}

void TInterpretLayer::SetUseSymbol(bool use)
{
    SetAndHandOn(FUseSymbol, use, "USESYMBOL");
}

bool TInterpretLayer::IsShownAt(double scale) const
{
    // Both limits are exclusive. With 1000 and 5000, a scale of 1000 or 5000 hides the layer and
    // 1001 shows it; with 0 and 5000, 200 shows it too.
    return !FSwitchedOff && FTransparency != 100 && (FMinScaleNumber == 0 || FMinScaleNumber < scale) &&
           (FMaxScaleNumber == 0 || FMaxScaleNumber > scale);
}

void TInterpretContainer::AddElement(TElement* element)
{
    Inherited::AddElement(element);
    // An element without a rectangle is added but leaves the container's rectangle as it is.
    if (auto* entity = As<TRectEntity>(element))
        UpdateRect(entity);
}

} // namespace kib
