/*
 * Draws lines, points, areas and texts, both the elements of their own classes and plain geometry
 * lying in a matching collection. A drawing starts with Reset; QProcessBefore then picks elements,
 * and Process hands each to DrawElement, which settles colour and symbol and calls the Draw of the
 * subclass. The symbol files are opened through LibraryReady, which must succeed before a Draw
 * runs, since the Draw methods use the opened symbols unchecked. The functions at the end move
 * text layout between an element and the TBGIText that the font draws.
 */
#include "geo/kavon/interprets.h"

#include "draw/geometry/palette.h"
#include "draw/symbol/symbol_pen.h"
#include "geo/kavon/area_painter.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/geometry.h"
#include "kernel/reflection/publisher.h"

namespace kib {
namespace {

// Symbols from here on come from the library files; for points the thousands also select the file,
// so 2015 asks for file code 2.
constexpr int kFirstLibrarySymbol = 1000;
/// A collection's rectangle does not cover its symbols. None is taken to be larger, in millimetres on the
/// map.
constexpr double kLargestSymbol = 20;

// Symbols 2 to 5 become pen styles 1 to 4. Others, among them 0, 1 and the library symbols, give a
// solid pen.
TPenStyle PenStyleOf(int symbol)
{
    return symbol >= 2 && symbol <= 5 ? TPenStyle(symbol - 1) : TPenStyle::psSolid;
}

} // namespace

KIB_PUBLISH(TKavonInterpret, "I_Kavon")
{
    p.Field("Color", &Self::FColor);
    p.Field("UseColor", &Self::FUseColor);
    p.Field("Symbol", &Self::FSymbol);
    p.Field("UseSymbol", &Self::FUseSymbol);
}

KIB_PUBLISH(TKavonLineInterpret, "I_Kavon")
{
    p.Field("SimpleLines", &Self::FSimpleLines);
    p.Field("LinePoints", &Self::FLinePoints);
    p.Field("LinePointsColor", &Self::FLinePointsColor);
    p.Field("UseLinePointsColor", &Self::FUseLinePointsColor);
}

KIB_PUBLISH(TKavonAreaInterpret, "I_Kavon")
{
    p.Field("DrawBorder", &Self::FDrawBorder);
    p.Field("BorderColor", &Self::FBorderColor);
    p.Field("BorderSymbol", &Self::FBorderSymbol);
    p.Field("FillBackGround", &Self::FFillBackGround);
}

KIB_PUBLISH(TKavonPointInterpret, "I_Kavon") {}
KIB_PUBLISH(TKavonTextInterpret, "I_Kavon") {}

// Only the check is renewed, not the library: symbols already open are kept if the state proves
// unchanged.
void TKavonInterpret::Reset(TDevice* device)
{
    Inherited::Reset(device);
    libraryChecked_ = false;
}

// A set written in the symbol editor is drawn from the next drawing on. The folder is read at the first
// element of the drawing that the interpret may draw: a map is drawn with a script of many interprets, and
// most of them meet nothing of theirs in a drawing.
bool TKavonInterpret::LibraryReady()
{
    // The exchange lets the state be compared once after each Reset, however many elements follow.
    // An empty library_ differs from any state, so the first state obtained opens the files.
    if (!std::exchange(libraryChecked_, true)) {
        if (QString state = SymbolLibraryState(); library_ != state) {
            library_ = std::move(state);
            OpenLibrary();
        }
    }
    return library_.has_value();
}

bool TKavonInterpret::IsItsClass(TElement* element)
{
    return element && (element->InheritsFrom(GetElementClass()) || IsPlainMember(element));
}

// Plain means geometry that is no TKavoNElement; it counts only inside a collection of the kind
// this interpret handles.
bool TKavonInterpret::IsPlainMember(TElement* element)
{
    return Is<TGeometryElement>(element) && !Is<TKavoNElement>(element) &&
           element->FindOwnerClass(GetCollectionClass());
}

// Decides whether Process is called for the element. When the caller descends, a collection in
// view is accepted as a whole, so that Process can draw its plain members.
bool TKavonInterpret::QProcessBefore(TElement* element)
{
    if (!GetDevice() || !element || !LibraryReady())
        return false;
    // The caller walks into the collection, but finds no interpret for its plain elements.
    if (FCallerDescends && element->InheritsFrom(GetCollectionClass()))
        return IsGroupInView(element);
    return IsItsClass(element);
}

// An entity without a rectangle, or with an invalid one, counts as in view, because nothing proves
// it outside. So do text collections, as a text's stored rectangle depends on the scale. Others
// are tested against the view grown by the largest symbol.
bool TKavonInterpret::IsGroupInView(TElement* element) const
{
    if (!GetDevice() || !Is<TEntity>(element) || Is<TMapEntity>(element))
        return false;
    const auto* group = As<TRectEntity>(element);
    return !group || !group->GetIsValid() || Is<TTextCollection>(group) ||
           group->GetDoubleRect().Overlaps(FRect.Grown(ModelLengthOnMap(*GetDevice(), kLargestSymbol)));
}

// This and CanUniGoInside answer for opposite values of FCallerDescends, so at most one of them
// lets a group be entered.
bool TKavonInterpret::QGoInside(TElement* element)
{
    return !FCallerDescends && IsGroupInView(element);
}

bool TKavonInterpret::CanUniGoInside(TElement* element)
{
    return FCallerDescends && IsGroupInView(element);
}

void TKavonInterpret::Process(TElement* element)
{
    // An editor draws its element through the interpret without the walk that asks QProcessBefore.
    if (!LibraryReady())
        return;
    if (auto* drawn = As<TGeometryElement>(element))
        return DrawElement(*drawn);
    if (!Is<TEntity>(element) || !element->InheritsFrom(GetCollectionClass()))
        return;
    for (TGeometryElement* member : static_cast<TEntity*>(element)->ElementsOf<TGeometryElement>()) {
        // Members with a class of their own are reached by the caller's walk; drawing them here
        // too would draw them twice.
        if (!Is<TKavoNElement>(member))
            DrawElement(*member);
    }
}

// The interpret's setting wins over the collection's, and that over the element's own. With a red
// collection that uses its colour, an element of another colour is drawn red unless FUseColor is
// set here. Plain geometry starts from black and symbol 0.
void TKavonInterpret::DrawElement(TGeometryElement& element)
{
    if (element.GetNoGeometry())
        return;
    const auto* own = As<TKavoNElement>(&element);
    Look look{own ? DejBarvicku(own->FBarva) : clBlack, own ? int(own->FZnacka) : 0, FUseColor};
    if (const auto* collection = element.FindOwnerClass<TGeometryElementCollection>()) {
        // Remembers that a layer or collection chose the colour, so that the Draw methods do not
        // replace it with one from the element.
        look.colorImposed |= collection->FUseColor;
        look.color = collection->FUseColor ? collection->FColor : look.color;
        look.symbol = collection->FUseSymbol ? collection->FSymbol : look.symbol;
    }
    Draw(element, {FUseColor ? FColor : look.color, FUseSymbol ? FSymbol : look.symbol, look.colorImposed});
}

void TKavonInterpret::DrawPointSymbol(TKavoNSymbols& symbols, const TGeometry& point, int symbol,
                                      TColor color)
{
    symbols.SetDevice(GetDevice());
    // The view is grown by the symbol's reach: a symbol whose reference point lies just outside
    // can still extend into it.
    if (FRect.Grown(symbols.Reach(symbol)).Contains(point.GetRefPoint()) && GetDevice()) {
        GetDevice()->SetPen({.Color = color});
        symbols.InterpretSymbol(point, symbol);
    }
}

const ClassInfo& TKavonLineInterpret::GetElementClass() const
{
    return TKavonLineElement::StaticClass();
}

// Two files are needed: one for the patterns along the line, the other for the single mark at its
// reference point.
void TKavonLineInterpret::OpenLibrary()
{
    lineSymbols_ = New<TLinioveZnacky>(SymbolLibraryFile("Linie.txt"));
    marks_ = New<TKavoNSymbols>(SymbolLibraryFile("Fonty.txt"));
}

const ClassInfo& TKavonLineInterpret::GetCollectionClass() const
{
    return TPolyLineCollection::StaticClass();
}

void TKavonLineInterpret::Draw(TGeometryElement& element, const Look& shown)
{
    auto* line = GeometryOf<TPolyElement>(&element);
    if (!line)
        return;
    const auto* own = As<TKavonLineElement>(&element);
    // Colour 0 is the white of the paper: a line given it, as the borders of stand groups are, takes the
    // colour of its layer, also in a layer that does not impose one on every line.
    Look look = shown;
    if (own && own->FBarva == 0 && !look.colorImposed)
        look.color = FColor;
    TDevice& device = *GetDevice();
    // Null means a plain polyline. With FSimpleLines a library symbol such as 1004 also ends here,
    // and PenStyleOf makes it solid.
    TLiniovaZnacka* symbol = look.symbol >= kFirstLibrarySymbol && !FSimpleLines
                                 ? &lineSymbols_->VratZnackuDleKodu(look.symbol)
                                 : nullptr;

    // A library symbol may be drawn beside the line, so its reach widens the test; a plain line
    // gets no margin.
    if (line->GetDoubleRect().Overlaps(FRect.Grown(symbol ? ModelLengthOnMap(device, symbol->Reach()) : 0))) {
        device.SetPen({.Color = look.color, .Style = PenStyleOf(look.symbol)});
        if (symbol)
            symbol->ZobrazLinii(device, look.color, line->Coords(), FRect);
        else
            device.Polyline(line);
        if (FLinePoints)
            MarkVertices(device, line->Coords(), FUseLinePointsColor ? FLinePointsColor : look.color);
    }
    // Stands outside the test above because the mark has its own reach and may show where the line
    // does not. DrawPointSymbol tests it by itself.
    if (const int mark = own ? own->FExtraZnacka : 0; mark > 0)
        DrawPointSymbol(*marks_, *line, mark, look.color);
}

const ClassInfo& TKavonPointInterpret::GetElementClass() const
{
    return TKavonPointElement::StaticClass();
}

void TKavonPointInterpret::OpenLibrary()
{
    symbols_ = New<TKavoNSymbols>(SymbolLibraryFile("Fonty.txt"));
}

const ClassInfo& TKavonPointInterpret::GetCollectionClass() const
{
    return TPointCollection::StaticClass();
}

// A multipoint gets the same symbol at each of its points, and each is tested against the view
// separately.
void TKavonPointInterpret::Draw(TGeometryElement& element, const Look& look)
{
    if (const auto* points = GeometryOf<TMultiPointElement>(&element))
        points->ForEach<TGeometry>([&](const TGeometry& point) { DrawPoint(point, look); });
    else
        DrawPoint(*element.GetGeometry(), look);
}

// A symbol whose file is not in the library is shown as a cross. With the point at (100, 50) and
// an arm of 2, the strokes run from (98, 50) to (102, 50) and from (100, 48) to (100, 52).
void TKavonPointInterpret::DrawPoint(const TGeometry& point, const Look& look)
{
    if (symbols_->GetFileCode(look.symbol / kFirstLibrarySymbol))
        return DrawPointSymbol(*symbols_, point, look.symbol, look.color);

    const TDoubleCoord at = point.GetRefPoint();
    const double arm = GetDevice()->GetProjection()->GetModelLength(3);
    if (!FRect.Grown(arm).Contains(at))
        return;
    GetDevice()->SetPen({.Color = look.color});
    for (const TDoubleCoord half : {TDoubleCoord{arm, 0}, TDoubleCoord{0, arm}})
        DrawStrokes(*GetDevice(), {{false, at - half}, {true, at + half}});
}

const ClassInfo& TKavonAreaInterpret::GetElementClass() const
{
    return TKavonAreaElement::StaticClass();
}

void TKavonAreaInterpret::OpenLibrary()
{
    symbols_ = New<TPlosneZnacky>(SymbolLibraryFile("Srafy.txt"));
}

const ClassInfo& TKavonAreaInterpret::GetCollectionClass() const
{
    return TAreaCollection::StaticClass();
}

// Areas outside the view or not worth drawing at this scale are dropped first. Then only a plain
// area with no symbol takes the outline branch; a TKavoNElement with symbol 0 still goes to
// PaintArea.
void TKavonAreaInterpret::Draw(TGeometryElement& element, const Look& look)
{
    auto* area = GeometryOf<TAreaElement>(&element);
    if (!area || !area->GetDoubleRect().Overlaps(FRect) || !IsWorthDrawing(*area, *GetDevice()))
        return;
    if (look.symbol <= 0 && !Is<TKavoNElement>(&element)) {
        // A plain area without a fill shows its outline.
        TDevice& device = *GetDevice();
        device.SetPen(FDrawBorder ? BorderPen(FBorderColor, FBorderSymbol) : TPen{.Color = look.color});
        // The clear brush keeps the inside open, so whatever was drawn beneath stays visible.
        device.SetBrush({.Style = TBrushStyle::bsClear});
        for (TAreaElement* part : area->Parts()) {
            if (part->GetDoubleRect().Overlaps(FRect))
                device.PolyPolygon(part);
        }
        return;
    }
    {
        AreaLook areaLook{look.color, look.symbol, look.colorImposed, std::nullopt, TDoubleCoord{0, 0}};
        areaLook.fillBackground = FFillBackGround;
        // Without FDrawBorder the border stays unset, and PaintArea receives none.
        if (FDrawBorder)
            areaLook.border = BorderPen(FBorderColor, FBorderSymbol);
        PaintArea(*GetDevice(), *area, areaLook, *symbols_, FRect);
    }
}

const ClassInfo& TKavonTextInterpret::GetElementClass() const
{
    return TKavonTextElement::StaticClass();
}

// The font is tied to text_ once; Draw then only refills text_ for each text. The device is passed
// here because the Reset before the first opening had no font to give it to.
void TKavonTextInterpret::OpenLibrary()
{
    font_ = New<TBGIFont>();
    font_->SetTextInfo(text_);
    font_->SetDevice(GetDevice());
}

// The font holds on to its device, so an existing one must be given the new device even when the
// library is not reopened.
void TKavonTextInterpret::Reset(TDevice* device)
{
    Inherited::Reset(device);
    if (font_)
        font_->SetDevice(device);
}

const ClassInfo& TKavonTextInterpret::GetCollectionClass() const
{
    return TTextCollection::StaticClass();
}

void TKavonTextInterpret::Draw(TGeometryElement& element, const Look& look)
{
    auto* own = As<TKavonTextElement>(&element);
    if (own) {
        CopyLayout(*own, *text_);
        // T30 without txtZmena means the layout follows the kind of the text. It is applied after
        // CopyLayout, which would otherwise overwrite it.
        if (text_->FAtributy.testFlag(T30) && !text_->FAtributy.testFlag(txtZmena))
            font_->NastavInfoPodleDruhu(text_->FDruh);
    } else if (const auto* wording = As<TTextElement>(element.GetGeometry())) {
        PlainLayout(*wording, *text_);
    } else {
        return;
    }

    // The stored rectangle is only right for the scale at which the text was last measured.
    if (!font_->MayReach(FRect) || !GetDevice())
        return;
    // An element's own colour is read from text_, once its layout is settled, and not from look,
    // which was filled before that. An imposed colour still wins.
    GetDevice()->SetPen({.Color = look.colorImposed || !own ? look.color : DejBarvicku(text_->FBarva)});
    font_->ZobrazText();
}

// Every layout field is set, even to zero, because the target is reused from text to text and
// would otherwise keep values of the one before.
void PlainLayout(const TTextElement& from, TBGIText& to)
{
    // A wording read from a layer file carries no layout: it is written upright from its point, in the
    // first font, 2.5 mm high on the map whatever its scale.
    constexpr double kHeightOnMap = 2.5;
    to.FVeta = from.GetText();
    to.SetStartPoint(from.GetRefPoint());
    to.FCodePage = cpLatin2;
    to.FDruh = 0;
    to.FBarva = 0;
    to.FZnacka = 0;
    to.FFont = 1;
    to.FVyska = kHeightOnMap;
    to.FKoefSirky = 1;
    to.FSmer = 0;
    to.FSklon = 0;
    to.FRozestupy = 0;
    to.FAtributy = T30 | txtZmena;
    to.FRezimTextu = kMapMillimetres;
}

// The source is not const because asking for its start point may create it at (0, 0).
void CopyLayout(TKavonTextElement& from, TBGIText& to)
{
    to.FVeta = from.GetText();
    to.SetStartPoint(from.GetStartPoint()->GetCoord());
    // There are no fonts for Windows-1250; those for Latin-2 have all its letters.
    to.FCodePage = from.GetCodePage() < cpWindows ? TCodePage(from.GetCodePage()) : cpLatin2;
    to.FDruh = from.FDruh;
    to.FBarva = from.FBarva;
    to.FZnacka = from.FZnacka;
    to.FFont = from.FFont;
    to.FVyska = from.FVyska;
    to.FKoefSirky = from.FKoefSirky;
    to.FSmer = from.FSmer;
    to.FSklon = from.FSklon;
    to.FRozestupy = from.FRozestupy;
    to.FAtributy = TTextAtrib::fromInt(from.FAtributy);
    to.FRezimTextu = from.FRezimTextu;
}

// The way back from CopyLayout, for the layout alone: wording, start point and code page of the
// element stay as they were. Kind, colour and symbol are cut to 16 bits and the attributes to 8,
// so a kind of 65537 would arrive as 1.
void TakeLayout(const TBGIText& from, TKavonTextElement& to)
{
    to.FDruh = quint16(from.FDruh);
    to.FAtributy = quint8(from.FAtributy.toInt());
    to.FBarva = quint16(from.FBarva);
    to.FZnacka = quint16(from.FZnacka);
    to.FRezimTextu = from.FRezimTextu;
    to.FSmer = from.FSmer;
    to.FFont = from.FFont;
    to.FVyska = from.FVyska;
    to.FKoefSirky = from.FKoefSirky;
    to.FSklon = from.FSklon;
    to.FRozestupy = from.FRozestupy;
}

} // namespace kib
