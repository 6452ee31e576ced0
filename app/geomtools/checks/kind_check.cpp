/*
 * Walks a layer element by element, reads three integer properties from each and compares colour
 * and symbol with the entry that the kind collection gives for the kind. The run first clears its
 * old results, then makes sure it has a layer and kinds, and only then fills in property names and
 * walks. Each mismatch leaves its text in FErrorText, which GetErrorMsg returns.
 */
#include "app/geomtools/checks/kind_check.h"

#include "geo/kavon/kinds.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

void TakeDefault(QString& name, const char* standard)
{
    // Writes into the caller's field, so a name filled in here stays set after the run.
    if (name.isEmpty())
        name = standard;
}

} // namespace

KIB_PUBLISH(TCheck_Druhy, "T_Chk")
{
    p.Field("Layer", &Self::FLayer).NotStored();
    p.Field("Druhy", &Self::FDruhy).NotStored();
    p.Field("Comment", &Self::FComment);
    p.Field("DruhPropertyName", &Self::FDruhPropertyName);
    p.Field("BarvaPropertyName", &Self::FBarvaPropertyName);
    p.Field("ZnackaPropertyName", &Self::FZnackaPropertyName);
}

void TCheck_Druhy::DoIt()
{
    FNotChecked.clear();
    FEmpty.clear();
    // A run that finds nothing passes, whatever the one before found: also one of an empty layer.
    FError = 0;
    StartLayerRun();
    if (Lacks(FLayer, "LIN_DET"))
        return;
    auto* kinds = As<TKavonDruhCollection>(FDruhy.Get());
    if (!kinds)
        return CannotCheck("nejsou druhy (Druhy)");
    // The board tells an empty layer beside the count, as of every check; the box is the check's own.
    if (IsEmpty(*FLayer, "LIN_DET"))
        return ShowMessage("Check Druhy - Vrstva neexistuje, nebo je prázdná !!!!");
    TakeDefault(FDruhPropertyName, "Druh");
    TakeDefault(FBarvaPropertyName, "Barva");
    TakeDefault(FZnackaPropertyName, "Znacka");

    ProgressScope progress(*this, FComment, FLayer->GetLastIndex());
    SetProgressText("hledáme nesrovnalosti...");
    WalkUnlessBroken<TGeometryElement>(*FLayer, progress, [&](TGeometryElement& element) {
        SetInput(&element);
        const int kind = element.GetPropertyIntByName(FDruhPropertyName);
        const int colour = element.GetPropertyIntByName(FBarvaPropertyName);
        const int symbol = element.GetPropertyIntByName(FZnackaPropertyName);
        const TKavonDruh* expected = kinds->SelectDruh(kind);
        // The text doubles as the verdict: still empty after the comparisons means the element
        // passed.
        FErrorText.clear();
        if (!expected) {
            FErrorText = QString("Druh?-D:%1,B:%2,Z:%3").arg(kind).arg(colour).arg(symbol);
        } else if (symbol != expected->FZnacka || colour != expected->FBarva) {
            // Found values come first, expected ones in brackets: kind 5 with colour 4 instead of
            // 3 and the right symbol 7 gives "D:5,B:4(3),Z:7(7)".
            FErrorText = QString("D:%1,B:%2(%3),Z:%4(%5)")
                             .arg(kind)
                             .arg(colour)
                             .arg(expected->FBarva)
                             .arg(symbol)
                             .arg(expected->FZnacka);
        }
        // Leaves only this element's turn; the walk goes on.
        if (FErrorText.isEmpty())
            return;
        FError = GetCheckErrorCode();
        AddErrorElement();
    });
}

} // namespace kib
