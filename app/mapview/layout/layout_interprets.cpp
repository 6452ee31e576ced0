/*
 * Draws page layouts on a device: the sheet, its shapes, texts, pictures and selection handles,
 * the maps inside its views, and also map-sheet outlines and grids. TDesktopInterpret draws the
 * sheet itself and leaves the other elements to its inherited handling and the sub-interprets set
 * up here. It does not go inside views; TViewInterpret draws their models by turning the device's
 * one projection and clip region to the view and putting both back afterwards. Positions go to the
 * device in model units with Y upward, so the top left corner of an element is its MinX and MaxY.
 */
#include "app/mapview/layout/layout_interprets.h"

#include "app/mapview/interprets/default_script.h"
#include "app/mapview/layout/desktop.h"
#include "app/mapview/layout/text_block.h"
#include "app/mapview/sheets/map_space.h"
#include "draw/interpret/interpret_script.h"
#include "draw/interpret/universal_interpret.h"
#include "draw/raster/graphic_file_element.h"
#include "draw/raster/raster.h"
#include "draw/raster/raster_interpret.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/core/safe_file.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

namespace kib {
namespace {

void UsePenAndBrush(TDevice& device, const TDrawRectangle& shape)
{
    device.SetBrush({shape.FBrushColor, shape.FBrushStyle});
    // The pen comes with a width of 1, so the shape's own width has to be set after it.
    device.SetPen({shape.FPenColor, 1, shape.FPenStyle});
    device.SetPenWidth(shape.FPenWidth);
}

void DrawShape(TDevice& device, const TDrawRectangle& shape)
{
    UsePenAndBrush(device, shape);
    device.Rectangle(shape.GetMinX(), shape.GetMinY(), shape.GetMaxX(), shape.GetMaxY());
}

/// Sets the text's font on a canvas; false when its letters would be less than 2 pixels high.
bool UseTextFont(TDevice& device, const TText& text, double height)
{
    // A device without a font has nothing to set up, and the caller goes on to draw.
    if (!device.GetFont())
        return true;
    TFont font = *device.GetFont();
    // A height of 0 keeps the height of the font already on the canvas. When the letters come out
    // too small, the function leaves before SetFont, so the canvas keeps its former font.
    if (height != 0) {
        font.Height = -device.GetProjection()->GetPageLengthVert1(height);
        if (std::abs(font.Height) < 2)
            return false;
    }
    if (!text.FFontName.isEmpty())
        font.Name = text.FFontName;
    font.Color = text.FColor;
    font.Style = text.FFontStyle;
    font.Charset = text.FCharSet;
    device.SetFont(font);
    device.SetTextColor(text.FColor);
    return true;
}

// Compares the class itself, so an element of a derived class does not pass, unlike with Is. Null
// gives false.
template <class T>
bool IsExactly(const TElement* element)
{
    return element && &element->Class() == &T::StaticClass();
}

/// Whether the grid fits the view with at most 1000 steps each way; otherwise the user hears of it, once for
/// these steps until the grid fits again.
bool GridFits(TElement& grid, double width, double height, const TDoubleRect& view, UnfitGridTold& told)
{
    constexpr double kMostSteps = 1000;
    // Steps of 0 or less have to be refused here: the drawing loops advance by the step and would
    // not end. A view 50,000 wide fits a step of 50 with exactly 1000 steps, while a step of 40
    // makes 1250 and is refused.
    if (width > 0 && height > 0 && view.Width() / width <= kMostSteps && view.Height() / height <= kMostSteps) {
        told = {};
        return true;
    }
    // The same unfit steps stay silent at the next redraw; a changed width or height is told
    // again.
    if (told.told && told.width == width && told.height == height)
        return false;
    told = {true, width, height};
    ShowMessage("Objekt " + grid.ClassName() + ":" + grid.GetName() +
                " má vzhledem k zobrazované ploše nevhodně nastavenou šířku či výšku");
    return false;
}

/// The first multiple of the step at or towards zero from the minimum.
double FirstStep(double minimum, double step)
{
    // A minimum of 1234 with a step of 100 gives 1200, just before the view; -1234 gives -1200,
    // the first multiple inside it. Either way no multiple within the view is skipped, and the
    // grid stays fixed to the model's origin while the view pans.
    return std::trunc(minimum / step) * step;
}

} // namespace

KIB_PUBLISH(TDesktopInterpret, "I_Desktp") {}

void TDesktopInterpret::SetSubInterprets()
{
    // The classes overlap: a TView is also a TDrawRectangle and a TTextBlock also a TText, so such
    // an element answers to two of these interprets. Keep the order in mind when adding another.
    SetNextSubInterpret(New<TSelectedElementInterpret>().Release());
    SetNextSubInterpret(New<TDrawRectInterpret>().Release());
    SetNextSubInterpret(New<TViewInterpret>().Release());
    SetNextSubInterpret(New<TTextInterpret>().Release());
    SetNextSubInterpret(New<TTextBlockInterpret>().Release());
    if (UseRasters) {
        // A failure here costs only the rasters: the interprets around it are still set up, and
        // while UseRasters stays false the raster interpret is not tried again.
        try {
            SetNextSubInterpret(New<TRasterInterpret>().Release());
        } catch (const std::exception&) {
            UseRasters = false;
        }
    }
    SetNextSubInterpret(New<TBMPFileInterpret>().Release());
}

void TDesktopInterpret::DoIt()
{
    ProcessMessages();
    Inherited::DoIt();
}

bool TDesktopInterpret::IsItsClass(TElement* element)
{
    return Is<TDesktop>(element);
}

bool TDesktopInterpret::QProcessBefore(TElement* element)
{
    // Wider than IsItsClass, as it also has to let through the elements that the sub-interprets
    // draw.
    return Is<TSelectedElement>(element) || Is<TDesktop>(element) || Is<TText>(element) ||
           Is<TDrawRectangle>(element) || Is<TGraphicFileElement>(element);
}

bool TDesktopInterpret::QGoInside(TElement* element)
{
    if (Is<TGeometryElementTable>(element))
        return true;
    // A view holds its model as an element, in map units. Going inside would draw the map in sheet
    // coordinates, so that is left to TViewInterpret.
    return Is<TEntity>(element) && !Is<TView>(element) && !Is<TText>(element);
}

void TDesktopInterpret::Process(TElement* element)
{
    if (auto* desktop = As<TDesktop>(element)) {
        if (TDevice* device = GetDevice())
            DrawShape(*device, *desktop);
        // A desktop is also a TDrawRectangle, so without this return it would go on to the
        // inherited handling as well.
        return;
    }
    Inherited::Process(element);
}

// Views.

KIB_PUBLISH(TViewInterpret, "I_Desktp")
{
    p.Property("InterpretScript", &Self::GetInterpretScript, &Self::SetInterpretScript).NotStored();
}

TUniversalInterpret* TViewInterpret::GetInterpret()
{
    // Made on first use and kept, so that all views drawn by this interpret share one universal
    // interpret and its script.
    if (!FUniversal) {
        FUniversal = New<TUniversalInterpret>().Release();
        SetNextSubInterpret(FUniversal);
    }
    return FUniversal;
}

TInterpretScript* TViewInterpret::GetInterpretScript()
{
    TUniversalInterpret& universal = *GetInterpret();
    // A script that was set stays; the default is created only when there is none, and then kept
    // for later views.
    if (!universal.GetScript()) {
        const auto creator = New<TUniversalKavonScriptCreator>();
        creator->DoIt();
        universal.SetScript(As<TInterpretScript>(creator->TakeOutput().Release()));
    }
    return universal.GetScript();
}

void TViewInterpret::SetInterpretScript(TInterpretScript* script)
{
    // Null is ignored and leaves the current script in place.
    if (script)
        GetInterpret()->SetScript(script);
}

bool TViewInterpret::IsItsClass(TElement* element)
{
    return Is<TView>(element);
}

void TViewInterpret::Process(TElement* element)
{
    auto* view = As<TView>(element);
    TDevice* device = GetDevice();
    if (!view || !device)
        return;
    T_Page& page = *device->GetPage();
    TPageProjection& projection = *device->GetProjection();

    // The page and projection are shared with the sheet around the view, so everything changed
    // below is noted first.
    const TRect clipRegion = page.GetClipRegion();
    const bool clipping = page.FClipping;
    const bool centerToClip = page.FCenterToClipRegion;
    const double pageScale = projection.GetScale();
    const TDoubleCoord center = projection.GetCenterPoint();
    const double angle = projection.GetAngle();
    const TDoubleCoord rotateCenter = projection.FRotateCenter;
    const double virtualScale = projection.GetVirtualScale();
    const auto restore = [&] {
        page.SetClipRegion(clipRegion);
        page.FClipping = clipping;
        page.FCenterToClipRegion = centerToClip;
        projection.SetAngle(angle);
        projection.FRotateCenter = rotateCenter;
        projection.SetVirtualScale(virtualScale);
        // Comes last, so that it is worked out against the page's own clip region and centring
        // flag, already back in place.
        projection.ChangeProjection(center, pageScale, &page);
    };

    const TDoubleRect place = view->GetDoubleRect();
    const TDoubleRect clipView = projection.GetClipModelView();
    // Nothing has been changed yet, so there is nothing to restore.
    if (!place.Overlaps(clipView))
        return;
    const TDoubleRect visible{std::max(place.MinX, clipView.MinX), std::max(place.MinY, clipView.MinY),
                              std::min(place.MaxX, clipView.MaxX), std::min(place.MaxY, clipView.MaxY)};
    // Has to be worked out now, while the projection still maps the sheet; after the change below,
    // sheet metres would be taken for map coordinates.
    const TRect visiblePixels = projection.GetPageRect(visible);
    const TPoint visibleCenter((visiblePixels.Left + visiblePixels.Right) / 2,
                               (visiblePixels.Top + visiblePixels.Bottom) / 2);

    try {
        // At first the clip region is the whole view, even where it reaches beyond the visible
        // part, so that the model's centre is laid on the middle of the view.
        page.SetClipRegion(projection.GetPageRect(place));
        page.FClipping = true;
        page.FCenterToClipRegion = true;

        TUniversalInterpret& universal = *GetInterpret();
        // Called for its effect: it gives the universal interpret a default script if it has none.
        GetInterpretScript();
        universal.FPrinting = FPrinting;
        universal.SetInput(view->GetModel());
        universal.SetDevice(device);

        // Reading the centre may take it from a control view, and the projection used below has to
        // hold that centre.
        view->SetModelCenterX(view->GetModelCenterX());
        view->SetModelCenterY(view->GetModelCenterY());
        TViewProjection& own = *view->GetProjection();
        // Model units per sheet metre times the scale of the sheet: a view at 10000 on a sheet
        // shown at half size, scale 2, is drawn at 20000.
        const double scale = own.GetScale() * pageScale;
        projection.FRotateCenter = own.FRotateCenter;
        projection.SetAngle(own.GetAngle());
        projection.SetVirtualScale(own.GetVirtualScale());
        projection.ChangeProjection(own.GetCenterPoint(), scale, &page);

        // Narrows the drawing to the visible part without moving the map. If the view spans pixels
        // 0 to 1000 and 600 to 1000 are visible, the model point under pixel 800 becomes the new
        // centre, and 800 is also the middle of the smaller clip region.
        const TDoubleCoord shown = projection.GetModelPoint(visibleCenter.x(), visibleCenter.y());
        page.SetClipRegion(visiblePixels);
        projection.ChangeProjection(shown, scale, &page);

        // A view without a model draws nothing, but still goes through the restoring below.
        if (universal.GetInput()) {
            universal.Reset(device);
            universal.DoIt();
        }
    } catch (const std::exception&) {
        // The rest of the sheet is drawn with the same projection, so it is put back before the
        // exception goes on.
        restore();
        throw;
    }
    restore();
}

// Texts, frames and pictures.

KIB_PUBLISH(TTextInterpret, "I_Desktp") {}

bool TTextInterpret::IsItsClass(TElement* element)
{
    return Is<TText>(element);
}

void TTextInterpret::Process(TElement* element)
{
    auto* text = As<TText>(element);
    TDevice* device = GetDevice();
    if (!text || !device)
        return;
    // The height of the text's rectangle sets the letters' height; a text too small to read is
    // left out altogether.
    if (!UseTextFont(*device, *text, text->GetDoubleRect().Height()))
        return;
    if (device->GetFont()) {
        // Drawing changes the element: its width becomes that of the text as measured in the font
        // just set.
        text->SetWidth(device->TextModelWidth(text->FText));
        device->SetTextOrientation(text->FOrientation);
    }
    device->TextOut(text->GetMinX(), text->GetMaxY(), text->FText);
}

KIB_PUBLISH(TTextBlockInterpret, "I_Desktp") {}

bool TTextBlockInterpret::IsItsClass(TElement* element)
{
    return Is<TTextBlock>(element);
}

void TTextBlockInterpret::Process(TElement* element)
{
    auto* block = As<TTextBlock>(element);
    TDevice* device = GetDevice();
    if (!block || !device || block->GetLinesCount() == 0)
        return;
    if (device->GetFont()) {
        UseTextFont(*device, *block, block->FTextHeight);
        // TTextInterpret leaves its orientation on the device, so a block drawn after a turned
        // text would be turned too.
        device->SetTextOrientation(0);
    }
    double y = block->GetMaxY();
    for (const QString& line : block->LineTexts()) {
        // Tests the top of the line: in a block from 0 to 0.10 with lines of 0.04, those at 0.10,
        // 0.06 and 0.02 are drawn and the one at -0.02 ends the loop. The last line may hang below
        // the block.
        if (y < block->GetMinY())
            break;
        device->TextOut(block->GetMinX(), y, line);
        y -= block->FLineHeight;
    }
}

KIB_PUBLISH(TDrawRectInterpret, "I_Desktp") {}

bool TDrawRectInterpret::IsItsClass(TElement* element)
{
    return Is<TDrawRectangle>(element);
}

void TDrawRectInterpret::Process(TElement* element)
{
    if (auto* shape = As<TDrawRectangle>(element); shape && GetDevice())
        DrawShape(*GetDevice(), *shape);
}

KIB_PUBLISH(TFileInterpret, "I_Desktp") {}
KIB_PUBLISH(TBMPFileInterpret, "I_Desktp") {}

bool TBMPFileInterpret::IsItsClass(TElement* element)
{
    // Only these two classes themselves; a class derived from either does not count.
    return IsExactly<TGraphicFileElement>(element) || IsExactly<TBMPFileElement>(element);
}

void TBMPFileInterpret::Process(TElement* element)
{
    auto* picture = As<TGraphicFileElement>(element);
    TDevice* device = GetDevice();
    if (!picture || !device || !device->GetHandle())
        return;
    const QString file = ResolvePath(picture->GetFileName());
    if (!FileExists(file)) {
        // Goes to the protocol instead of raising an error, so the rest of the sheet is still
        // drawn.
        PostProtocolLine("Soubor nenalezen: " + picture->GetFileName());
        return;
    }
    // A pipe would hold the drawing for as long as nobody writes into it, and a picture that cannot be read
    // would be left off the sheet without a word.
    QFile source;
    const QImage image = OpenForReading(source, file) ? QImageReader(&source).read() : QImage();
    ProcessMessages();
    if (image.isNull()) {
        PostProtocolLine("Soubor nelze přečíst jako obrázek: " + picture->GetFileName());
        return;
    }
    const TDoubleRect place = picture->GetDoubleRect();
    // A picture without an extent is drawn in its own size from the top left corner; otherwise it
    // is stretched to the rectangle, whatever its proportions.
    if (place.Width() <= 0 || place.Height() <= 0)
        device->Draw(place.MinX, place.MaxY, image);
    else
        device->StretchDraw(place.MinX, place.MaxY, place.Width(), place.Height(), {}, image);
}

KIB_PUBLISH(TSelectedElementInterpret, "I_Desktp") {}

bool TSelectedElementInterpret::IsItsClass(TElement* element)
{
    return Is<TSelectedElement>(element);
}

void TSelectedElementInterpret::Process(TElement* element)
{
    constexpr int kHalfHandle = 5;
    auto* selected = As<TSelectedElement>(element);
    TDevice* device = GetDevice();
    if (!selected || !device)
        return;
    device->SetPen({clGray, 1, TPenStyle::psSolid, TPenMode::pmCopy});
    device->SetBrush({clBlack, TBrushStyle::bsSolid});
    const TPageProjection& projection = *device->GetProjection();
    const TRect pixels = projection.GetPageRect(selected->GetDoubleRect());
    // The handles sit on the corners and the middles of the sides: pixels 100 to 200 give 100, 150
    // and 200. The centre of the three by three is left out.
    const int xs[] = {pixels.Left, (pixels.Left + pixels.Right) / 2, pixels.Right};
    const int ys[] = {pixels.Top, (pixels.Top + pixels.Bottom) / 2, pixels.Bottom};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            if (column == 1 && row == 1)
                continue;
            const int x = xs[column], y = ys[row];
            // The size is fixed in pixels, so the handles stay 10 pixels wide at any scale. Pixel
            // rows grow downward, so y + kHalfHandle gives the lower edge in model units.
            device->Rectangle(projection.GetModelX(x - kHalfHandle), projection.GetModelY(y + kHalfHandle),
                              projection.GetModelX(x + kHalfHandle), projection.GetModelY(y - kHalfHandle));
        }
    }
}

// SMO sheets.

KIB_PUBLISH(TSMO_Interpret, "I_SMO") {}

bool TSMO_Interpret::IsItsClass(TElement* element)
{
    return Is<TSMO_2>(element);
}

void TSMO_Interpret::Process(TElement* element)
{
    struct Level {
        const ClassInfo& sheetClass;
        TColor color;
        double labelBelow;
    };
    // Searched from the top. Any sheet that gets here is a TSMO_2, so the last entry catches what
    // the others did not, and the search always finds one; placed first, it would catch them all.
    const Level levels[] = {{TSMO_50::StaticClass(), clBlack, 5000000},
                            {TSMO_25::StaticClass(), clBlue, 2500000},
                            {TSMO_10::StaticClass(), clRed, 1000000},
                            {TSMO_5::StaticClass(), clGreen, 500000},
                            {TSMO_2::StaticClass(), clMaroon, 200000}};
    auto* sheet = As<TSMO_2>(element);
    TDevice* device = GetDevice();
    if (!sheet || !device || !sheet->GetDoubleRect().Overlaps(FRect))
        return;
    const auto level = std::ranges::find_if(levels, [&](const Level& l) { return sheet->InheritsFrom(l.sheetClass); });
    device->SetPen({level->color, 1, TPenStyle::psSolid, TPenMode::pmCopy});
    device->SetBrush({clWhite, TBrushStyle::bsClear});
    device->Rectangle(sheet->GetMinX(), sheet->GetMinY(), sheet->GetMaxX(), sheet->GetMaxY());
    // At 1:600,000 a TSMO_10 sheet still gets its name, its limit being 1,000,000, while a TSMO_5
    // sheet with 500,000 shows only its outline.
    if (device->GetProjection()->GetScale() >= level->labelBelow || !device->GetFont())
        return;
    TFont font = *device->GetFont();
    font.Name = "Arial";
    // The name takes a seventh of the sheet's height: 100 pixels on a sheet 700 pixels high.
    font.Height = device->GetProjection()->GetPageLengthVert1(sheet->GetDoubleRect().Height()) / 7;
    device->SetFont(font);
    device->TextOut(sheet->GetMinX(), sheet->GetMaxY(), sheet->GetName());
}

// Grids.

KIB_PUBLISH(TInterpretKrizku, "i_Krizky")
{
    p.Field("Color", &Self::FColor);
    p.Field("UseColor", &Self::FUseColor);
}

void TInterpretKrizku::DoIt()
{
    // Taken once before the walk, so that the grids of one pass are all measured against the same
    // view.
    if (GetDevice())
        view_ = GetDevice()->GetProjection()->GetModelView();
    Inherited::DoIt();
}

bool TInterpretKrizku::QProcessBefore(TElement* element)
{
    return IsExactly<TCross>(element);
}

void TInterpretKrizku::Process(TElement* element)
{
    auto* cross = As<TCross>(element);
    TDevice* device = GetDevice();
    if (!cross || !device || !GridFits(*cross, cross->FWidth, cross->FHeight, view_, cross->unfitTold))
        return;
    // FSize is the full length of a cross: a size of 10 at X 1200 reaches from 1195 to 1205.
    const double arm = cross->FSize / 2;
    // FUseColor lets the interpret's colour override that of each cross.
    device->SetPen({FUseColor ? FColor : cross->FColor, 1, TPenStyle::psSolid, TPenMode::pmCopy});
    device->SetPenWidth(cross->FPenWidth);
    // GridFits has limited the steps to 1000 each way, which still allows about a million crosses.
    for (double x = FirstStep(view_.MinX, cross->FWidth); x <= view_.MaxX; x += cross->FWidth) {
        for (double y = FirstStep(view_.MinY, cross->FHeight); y <= view_.MaxY; y += cross->FHeight) {
            device->MoveTo(x, y - arm);
            device->LineTo(x, y + arm);
            device->MoveTo(x - arm, y);
            device->LineTo(x + arm, y);
        }
    }
    ProcessMessages();
}

KIB_PUBLISH(TLinesInterpret, "i_Krizky") {}

void TLinesInterpret::DoIt()
{
    if (GetDevice())
        view_ = GetDevice()->GetProjection()->GetModelView();
    Inherited::DoIt();
}

bool TLinesInterpret::QProcessBefore(TElement* element)
{
    return IsExactly<TLines>(element);
}

void TLinesInterpret::Process(TElement* element)
{
    auto* lines = As<TLines>(element);
    TDevice* device = GetDevice();
    if (!lines || !device || !GridFits(*lines, lines->FWidth, lines->FHeight, view_, lines->unfitTold))
        return;
    device->SetPen({lines->FColor, lines->FPenWidth, TPenStyle::psSolid, TPenMode::pmCopy});
    // Each line runs from edge to edge of the view, so the work grows with the sum of the steps
    // each way, not with their product.
    for (double x = FirstStep(view_.MinX, lines->FWidth); x <= view_.MaxX; x += lines->FWidth) {
        device->MoveTo(x, view_.MinY);
        device->LineTo(x, view_.MaxY);
    }
    for (double y = FirstStep(view_.MinY, lines->FHeight); y <= view_.MaxY; y += lines->FHeight) {
        device->MoveTo(view_.MinX, y);
        device->LineTo(view_.MaxX, y);
    }
    ProcessMessages();
}

} // namespace kib
