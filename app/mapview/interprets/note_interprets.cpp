/*
 * Draws notes as a crosshair with a picture, and highlights notes in a second interpret. Reset
 * looks up the symbol and user layer lists, ResetLayer takes the pen colour and icon from the
 * collection being walked, and PinOf then picks the picture for a note. QProcessBefore both
 * switches layers and tests visibility, so a collection has to pass through it before its notes
 * do. Pin sizes are in units that Unit turns into model lengths.
 */
#include "app/mapview/interprets/note_interprets.h"

#include "app/mapview/interprets/exact_class.h"
#include "app/mapview/interprets/marks.h"
#include "geo/space/collections.h"
#include "kernel/global_settings.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/text/string_utils.h"
#include "kernel/world.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"

namespace kib {
namespace {

// Metres of paper for one pin unit. At a scale of 1000 a unit is 0.23 model units, and the default
// box of 50 is 11.5 wide.
constexpr double kUnitOnPaper = 0.00023;
constexpr int kCrosshairArm = 20;

TElement* FindInObjectModel(const QString& name)
{
    return World() ? World()->GetObjectModel()->FindElementName(name) : nullptr;
}

} // namespace

KIB_PUBLISH(TGis_NoteInterpret, "i_GeometryEx") {}

KIB_PUBLISH(TGis_NoteInterpret_Selected, "i_GeometryEx")
{
    p.Field("Color", &Self::FColor);
    p.Field("UseColor", &Self::FUseColor);
    p.Field("Symbol", &Self::FSymbol);
    p.Field("UseSymbol", &Self::FUseSymbol);
    p.Field("PixelR", &Self::FPixelR);
}

void TGis_NoteInterpret::Reset(TDevice* device)
{
    Inherited::Reset(device);
    // The field application may have brought a missing icon meanwhile.
    pictures_.removeIf([](const auto& entry) { return entry.value().isNull(); });
    // Looked up again at each Reset. SymbolPin and LayerPin cope with a missing list by giving
    // nothing.
    userLayers_ = As<TEntity>(FindInObjectModel("USERLAYERS"));
    symbols_ = As<TZarno_SymbolZ>(FindInObjectModel("SymbolZ"));
}

const QImage& TGis_NoteInterpret::Picture(const QString& path)
{
    const auto known = pictures_.find(path);
    // Failed loads are kept as null images too, so a missing file is tried once between two
    // Resets. The reference points into the hash and may not survive the next insertion; callers
    // copy the image into a Pin at once.
    return known != pictures_.end() ? *known : *pictures_.insert(path, QImage(ResolvePath(path)));
}

std::optional<TGis_NoteInterpret::Pin> TGis_NoteInterpret::IconPin(const QString& fileName)
{
    if (fileName.isEmpty())
        return std::nullopt;
    const QImage& picture = Picture(CheckBackSlash(GetAbsolutePath(Directory_Store)) + "ico/" + fileName);
    return picture.isNull() ? std::nullopt : std::optional(Pin{picture});
}

std::optional<TGis_NoteInterpret::Pin> TGis_NoteInterpret::SymbolPin(int code)
{
    const TZarno_BMSymbol* symbol = symbols_ && code >= 1 ? symbols_->DoFindCode(code) : nullptr;
    const std::optional<Pin> icon = symbol ? IconPin(symbol->FFileName) : std::nullopt;
    if (!icon)
        return std::nullopt;
    // The symbol's own box and hot spot replace the defaults that IconPin leaves in the pin.
    return Pin{icon->picture, {symbol->FWidth, symbol->FHeight}, {symbol->FX, symbol->FY}};
}

/// A collection named PNT_x has the options of the user layer x.
std::optional<TGis_NoteInterpret::Pin> TGis_NoteInterpret::LayerPin(const QString& layerName)
{
    const QString userName = StringAsTwoParamsWS(layerName, '_').value;
    auto* userLayer = userLayers_ ? As<TEntity>(userLayers_->FindElementName(userName)) : nullptr;
    TElement* options = userLayer ? userLayer->FindElementName("NOTE") : nullptr;
    if (!options)
        return std::nullopt;
    const int code = options->GetPropertyIntByName("IcoCode");
    // A code of 1 or more decides alone: if its symbol has no picture, IcoFile is not tried and
    // the layer has no pin.
    return code >= 1 ? SymbolPin(code) : IconPin(options->GetPropertyStringByName("IcoFile"));
}

void TGis_NoteInterpret::ResetLayer(TElement* layer)
{
    auto* collection = As<TGeometryElementCollection>(layer);
    // The layer may be the collection itself or an entity that holds one.
    if (auto* entity = As<TEntity>(layer); entity && !collection)
        collection = entity->FindElementClass<TGeometryElementCollection>();
    // Without a collection both values go back to their defaults, so the look of the previous
    // layer does not carry over.
    penColor_ = collection ? collection->FColor : clBlack;
    layerPin_ = collection ? LayerPin(collection->GetName()) : std::nullopt;
}

TGis_NoteInterpret::Pin TGis_NoteInterpret::PinOf(const Tgis_Note& note)
{
    if (auto pin = SymbolPin(note.FSymbol))
        return *pin;
    if (layerPin_)
        return *layerPin_;
    // Read at the first note that needs it: a map without notes never waits for the picture.
    return {Picture(GetAbsolutePath("Pokrut.png"))};
}

double TGis_NoteInterpret::Unit() const
{
    return GetDevice()->GetProjection()->GetScale() * kUnitOnPaper;
}

bool TGis_NoteInterpret::IsItsClass(TElement* element)
{
    return IsExactly<TGeometryElementCollection>(element) || IsExactly<Tgis_Note>(element);
}

bool TGis_NoteInterpret::CanUniGoInside(TElement* element)
{
    return Is<TEntity>(element) && !Is<Tgis_Note>(element);
}

bool TGis_NoteInterpret::QProcessBefore(TElement* element)
{
    // The collection itself is never drawn; it passes here just to set the look of the notes that
    // follow, and the next test turns it away.
    if (IsExactly<TGeometryElementCollection>(element))
        ResetLayer(element);
    if (!GetDevice() || !IsExactly<Tgis_Note>(element) || !element->Life_Cycle_Is_Alive())
        return false;

    const auto& note = static_cast<Tgis_Note&>(*element);
    const Pin pin = PinOf(note);
    // The hot spot is counted from the box's lower left corner. With a unit of 0.23 and the
    // default pin, a note at 100, 100 has its box from 94.25, 100 to 105.75, 111.5.
    const TDoubleCoord corner =
        note.GetRefPoint() - TDoubleCoord{pin.hotSpot.x() * Unit(), pin.hotSpot.y() * Unit()};
    TDoubleRect extent = TDoubleRect::Spanning(
        corner, corner + TDoubleCoord{pin.box.width() * Unit(), pin.box.height() * Unit()});
    // The crosshair reaches below the default box, so it has to be included, or a note just above
    // the view would lose its visible arm.
    extent.Include(
        TDoubleRect::Spanning(note.GetRefPoint(), note.GetRefPoint()).Grown(kCrosshairArm * Unit()));
    return extent.Overlaps(FRect);
}

void TGis_NoteInterpret::Process(TElement* element)
{
    // The cast and the device rely on QProcessBefore having accepted the element.
    const auto& note = static_cast<Tgis_Note&>(*element);
    GetDevice()->SetPen({.Color = penColor_});
    DrawCross(*GetDevice(), note.GetRefPoint(), kCrosshairArm * Unit());
    // A null picture leaves the crosshair alone. DrawPicture must not get one, since it divides by
    // the picture's size.
    if (const Pin pin = PinOf(note); !pin.picture.isNull())
        DrawPicture(pin, PixelOf(*GetDevice(), note.GetRefPoint()));
}

void TGis_NoteInterpret::DrawPicture(const Pin& pin, TPoint at)
{
    const auto pixels = [this](int units) {
        return GetDevice()->GetProjection()->GetPageLength(units * Unit());
    };
    const QSize box(pixels(pin.box.width()), pixels(pin.box.height()));
    // The smaller ratio keeps the proportions inside the box: a 100 by 50 picture in a box of 40
    // by 40 pixels gets 0.4 and becomes 40 by 20.
    const double ratio =
        std::min(double(box.height()) / pin.picture.height(), double(box.width()) / pin.picture.width());
    const QSize size(RoundToEven(pin.picture.width() * ratio), RoundToEven(pin.picture.height() * ratio));
    // At small scales the rounding can leave no pixels at all.
    if (size.isEmpty())
        return;
    const QSize spare = box - size;
    GetDevice()->DrawDevice(at.x() - pixels(pin.hotSpot.x()) + spare.width() / 2,
                            at.y() + pixels(pin.hotSpot.y()) - size.height() + spare.height() / 2,
                            pin.picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void TGis_NoteInterpret_Selected::Reset(TDevice* device)
{
    Inherited::Reset(device);
    if (FPixelR == 0)
        FPixelR = 4;
    // BigR depends on the scale, so it is worked out anew at Reset. The default of 4 makes it the
    // model length of 6 pixels.
    if (device)
        BigR = device->GetProjection()->GetModelLength(FPixelR + 2);
}

bool TGis_NoteInterpret_Selected::IsItsClass(TElement* element)
{
    return IsExactly<Tgis_Note>(element);
}

bool TGis_NoteInterpret_Selected::QProcessBefore(TElement* element)
{
    // Just the note's point counts here, not the extent of the highlight.
    return GetDevice() && IsItsClass(element) &&
           FRect.Contains(static_cast<Tgis_Note*>(element)->GetRefPoint());
}

bool TGis_NoteInterpret_Selected::QGoInside(TElement* element)
{
    return Is<TEntity>(element) && !Is<Tgis_Note>(element);
}

void TGis_NoteInterpret_Selected::Process(TElement* element)
{
    TDevice& device = *GetDevice();
    const TDoubleCoord at = static_cast<Tgis_Note*>(element)->GetRefPoint();
    // Black without FUseColor counts as no choice and becomes red for good; FUseColor is what
    // allows a black highlight.
    if (FColor == clBlack && !FUseColor)
        FColor = clRed;

    // Integer division takes the digits apart: 104005 gives radius 40 and pen width 5. Zero parts
    // get defaults, so 100000 means radius 50 and width 3.
    if (FUseSymbol && FSymbol / 100000 == 1) {
        const int radius = FSymbol / 100 % 1000;
        const int width = FSymbol % 100;
        device.SetPen({FColor, width > 0 ? width : 3});
        return DrawCircle(device, at, radius > 0 ? radius : 50);
    }
    device.SetPen({FColor, 3});
    DrawCross(device, at, 2 * BigR);
    device.SetPen({.Color = FColor});
    // The squares are filled with the brush, so without a clear one they would cover the note and
    // the cross.
    device.SetBrush({.Style = TBrushStyle::bsClear});
    DrawSquare(device, at, BigR);
    // This square's half side equals the cross's arm, so the arms end on its sides.
    DrawSquare(device, at, 2 * BigR);
}

} // namespace kib
