/*
 * Publishes the settings of the general interprets and works out from them which elements to
 * enter, which to draw and in what colour. QGoInside and QProcessBefore decide by FInsideClass and
 * FProcessClass, and null there refuses every element. ColorFor gets a number through ValueFor,
 * from a property or a tool, and reads it as a colour, a code or a palette index.
 */
#include "draw/interpret/general_interprets.h"

#include "draw/geometry/palette.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "script/command_line.h"

namespace kib {
namespace {

// Publishes a class reference as text, so a script can give the class by name. The member pointer
// lets one pair of accessors serve both fields, and a null class reads as an empty string.
void PublishClassName(Publisher<TGeneralInterpret>& p, const char* name,
                      TElementClass TGeneralInterpret::*field)
{
    p.Property(
        name, [field](TGeneralInterpret& self) { return self.*field ? (self.*field)->Name() : QString(); },
        [field](TGeneralInterpret& self, const QString& className) {
            self.*field = GetZarnoClass(className);
        });
}

} // namespace

KIB_PUBLISH(TGeneralInterpret, "I_General")
{
    p.Command("FileName", &Self::SetFileName);
    p.Field("SymbolsFile", &Self::FSymbolsFile);
    PublishClassName(p, "InsideClassName", &Self::FInsideClass);
    PublishClassName(p, "ProcessClassName", &Self::FProcessClass);
    p.Computed("CommandLine", &Self::GetCommandLine).Public();
}

KIB_PUBLISH(TGeneralColorInterpret, "I_General")
{
    p.Field("Color", &Self::FColor);
    p.Field("UseColor", &Self::FUseColor);
    p.Field("ColorByKavon", &Self::FColorByKavon);
    p.Field("PropColor", &Self::FPropColor);
    p.Field("ToolColor", &Self::FToolColor);
    p.Property("Palette", &Self::GetPalette, &Self::SetPalette);
    p.Field("ColorByPalette", &Self::FColorByPalette);
}

KIB_PUBLISH(TGeneralXYInterpret, "I_General")
{
    p.Field("ValX", &Self::FValX);
    p.Field("ValY", &Self::FValY);
    p.Field("PropX", &Self::FPropX);
    p.Field("PropY", &Self::FPropY);
    p.Field("ToolX", &Self::FToolX);
    p.Field("ToolY", &Self::FToolY);
    p.Field("ValHeight", &Self::FValHeight);
    p.Field("PropHeight", &Self::FPropHeight);
    p.Field("ToolHeight", &Self::FToolHeight);
}

KIB_PUBLISH(TGeneralBrushInterpret, "I_General")
{
    p.Field("UseBrush", &Self::FUseBrush);
    p.Field("Brush", &Self::FBrush);
    p.Field("PropBrush", &Self::FPropBrush);
    p.Field("ToolBrush", &Self::FToolBrush);
}

void TGeneralInterpret::SetFileName(const QString& fileName)
{
    if (!fileName.isEmpty())
        RunScriptFile(fileName, this);
}

TCommandLine* TGeneralInterpret::GetCommandLine()
{
    if (!FCommandLine)
        FCommandLine = Add<TCommandLine>();
    return FCommandLine;
}

bool TGeneralInterpret::QGoInside(TElement* element)
{
    return FInsideClass && element->InheritsFrom(*FInsideClass);
}

bool TGeneralInterpret::QProcessBefore(TElement* element)
{
    // The qualified call keeps to the class test written here even if a derived class overrides
    // IsItsClass. It also rejects null before the element is asked for its state.
    return TGeneralInterpret::IsItsClass(element) && element->Life_Cycle_Is_Alive();
}

bool TGeneralInterpret::IsItsClass(TElement* element)
{
    return FProcessClass && element && element->InheritsFrom(*FProcessClass);
}

Value TGeneralInterpret::ValueFor(TElement& element, const QString& property, TResultTool* tool)
{
    // A named property wins for good: if it yields no value, the tool is not tried.
    if (!property.isEmpty())
        return element.GetPropertyByName(property);
    if (!tool)
        return {};
    tool->SetInput(&element);
    tool->DoIt();
    return tool->FResult;
}

TColorPalette* TGeneralColorInterpret::GetPalette() const
{
    return FPalette;
}

void TGeneralColorInterpret::SetPalette(TColorPalette* palette)
{
    if (palette != FPalette)
        ExchangeFieldElement(FPalette, palette);
}

TColor TGeneralColorInterpret::ColorFor(TElement& element) const
{
    const Value value = ValueFor(element, FPropColor, FToolColor);
    // Color stands in for the number, not for the finished colour: with ColorByPalette, a Color of
    // 5 and no other value gives palette entry 5. ColorByKavon goes before the palette, and
    // without a palette the number is used as it is.
    const int number = value.IsNone() ? FColor : static_cast<int>(value.ToInteger());
    if (FColorByKavon)
        return DejBarvicku(number);
    return FColorByPalette && FPalette ? FPalette->GetColor(number) : number;
}

} // namespace kib
