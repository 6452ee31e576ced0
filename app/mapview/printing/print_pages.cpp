/*
 * Computes how many printer sheets cover a desktop at a given scale and keeps them as rectangles
 * in the child entity FPages. The setters of desktop, scale, overlap and centring lead to
 * Paginate, which discards the old sheets and lays them out anew. The device and FMultiPage do not
 * trigger it, so they have to be set before one of those setters is called. FSheetsNeeded outlives
 * a refused layout, so that Unprintable can tell the reason.
 */
#include "app/mapview/printing/print_pages.h"

#include "app/mapview/layout/desktop.h"
#include "draw/device/device.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"

namespace kib {

// The remainder is measured in steps: 1.0 over 0.4 is 2.5 and gives 3, while 0.8002 over 0.4 is
// 2.0005 and stays 2. This keeps a rounding error in a fitted scale from adding a nearly empty
// sheet. A step of 0 gives no finite ratio, hence 0.
double SheetsFor(double length, double step)
{
    constexpr double kRemainderThatCounts = 0.001;
    const double ratio = length / step;
    if (!std::isfinite(ratio) || ratio <= 0)
        return 0;
    const double whole = std::floor(ratio);
    return whole + (ratio - whole > kRemainderThatCounts ? 1 : 0);
}

// Paginate asks this too, before it creates any sheet. Exactly kMostSheets still passes.
std::optional<QString> TPrintPages::Unprintable() const
{
    if (FSheetsNeeded == 0)
        return QString("Plocha k tisku nemá kladnou šířku a výšku");
    if (FSheetsNeeded > kMostSheets)
        return "Plocha by se tiskla na " + FormatFloat(u"#,##0", FSheetsNeeded) + " listů, lze nejvýše " +
               FormatFloat(u"#,##0", kMostSheets);
    return std::nullopt;
}

KIB_PUBLISH(TPrintPages, "E_prnpg")
{
    p.Property("Desktop", &Self::GetDesktop, &Self::SetDesktop).NotStored().Public();
    p.Property("Scale", &Self::GetScale, &Self::SetScale).NotStored().Public();
    p.Property("PrintDevice", &Self::GetPrintDevice, &Self::SetPrintDevice).NotStored().Public();
    p.Property("Pages", &Self::GetPages, &Self::SetPages).NotStored().Public();
    p.Computed("PagesCount", &Self::PagesCount).Public();
    p.Field("RowNo", &Self::FRowNo).NotStored().Public();
    p.Field("ColNo", &Self::FColNo).NotStored().Public();
    p.Property("Overlap", &Self::GetOverlap, &Self::SetOverlap).NotStored().Public();
    p.Property("Centering", &Self::GetCentering, &Self::SetCentering).NotStored().Public();
    p.Field("MultiPage", &Self::FMultiPage).NotStored().Public();
}

TDesktop* TPrintPages::GetDesktop() const
{
    return As<TDesktop>(FDesktop.Get());
}

void TPrintPages::SetDesktop(TDesktop* desktop)
{
    FDesktop = desktop;
    Paginate();
}

void TPrintPages::SetScale(double scale)
{
    // NaN fails the comparison as well and becomes 1.
    FScale = scale > 0 ? scale : 1;
    Paginate();
}

std::optional<std::pair<double, double>> TPrintPages::Sheet() const
{
    if (!FPrintDevice)
        return std::nullopt;
    return std::pair{FPrintDevice->GetRealWidth(), FPrintDevice->GetRealHeight()};
}

void TPrintPages::SetOverlap(double overlap)
{
    // Without a device there is no sheet to compare with; Paginate then finds out later whether a
    // step is left.
    if (const auto sheet = Sheet(); sheet && (overlap >= sheet->first || overlap >= sheet->second))
        return;
    FOverlap = overlap;
    Paginate();
}

void TPrintPages::SetCentering(bool centering)
{
    // Switching centring off needs a full new layout, as the shift of the sheets is not
    // remembered.
    if (centering == FCentering)
        return;
    FCentering = centering;
    Paginate();
}

TRectEntity* TPrintPages::GetPages()
{
    if (!FPages)
        SetPages(New<TRectEntity>().Release());
    return FPages;
}

void TPrintPages::SetPages(TRectEntity* pages)
{
    // Setting the same entity again must not free it.
    if (pages == FPages)
        return;
    if (FPages)
        FreeElement(std::exchange(FPages, nullptr));
    FPages = pages;
    if (pages)
        AddElement(pages);
}

int TPrintPages::PagesCount() const
{
    return FPages ? FPages->Count() : 0;
}

TDrawRectangle* TPrintPages::GetPrintPage(int index) const
{
    return FPages && index >= 0 && index < FPages->Count() ? As<TDrawRectangle>(FPages->Get(index)) : nullptr;
}

// Empties the entity but keeps it, along with the row and column counts.
void TPrintPages::FreePages()
{
    if (FPages)
        FPages->FreeAll();
}

void TPrintPages::AddPage(const TDoubleRect& rect)
{
    auto page = New<TDrawRectangle>();
    page->SetByDoubleRect(rect);
    page->FPenColor = clBlack;
    page->FPenStyle = TPenStyle::psSolid;
    page->FBrushColor = clWhite;
    page->FBrushStyle = TBrushStyle::bsSolid;
    GetPages()->AddAndUpdateRect(page.Release());
    UpdateRect(FPages);
}

void TPrintPages::Paginate()
{
    // Everything is cleared first, so each early return below leaves no sheets and zero counts.
    SetPages(New<TRectEntity>().Release());
    GetRect()->Reset();
    FRowNo = FColNo = 0;
    FSheetsNeeded = 0;
    TDesktop* desktop = GetDesktop();
    const auto sheet = Sheet();
    if (!desktop || !sheet)
        return;
    // The step from sheet to sheet, in desktop metres. A sheet of 0.21 by 0.297 m with an overlap
    // of 0.01 at scale 100 steps by 20 and 28.7 m; a desktop of 50 by 30 m then takes 3 columns
    // and 2 rows.
    const double a = (sheet->first - FOverlap) * FScale;
    const double b = (sheet->second - FOverlap) * FScale;
    if (a <= 0 || b <= 0)
        return;
    const TDoubleRect paper = desktop->GetDoubleRect();
    const double columns = FMultiPage ? 1 : SheetsFor(paper.Width(), a);
    const double rows = FMultiPage ? 1 : SheetsFor(paper.Height(), b);
    FSheetsNeeded = columns * rows;
    // Checked before the conversion to int: past this point neither count exceeds kMostSheets.
    if (Unprintable())
        return;
    FColNo = static_cast<int>(columns);
    FRowNo = static_cast<int>(rows);
    for (int row = 0; row < FRowNo; ++row) {
        for (int column = 0; column < FColNo; ++column) {
            const double x = paper.MinX + column * a;
            const double y = paper.MinY + row * b;
            AddPage({x - FOverlap, y - FOverlap, x + a, y + b});
        }
    }
    if (FCentering)
        CenterPages();
}

// Moves all sheets by one shift, so their overlaps stay. Three columns of 20 m without overlap
// over a desktop 50 m wide move by 25 - 30 = -5 m, leaving 5 m over at each side.
void TPrintPages::CenterPages()
{
    TDesktop* desktop = GetDesktop();
    if (!desktop || PagesCount() == 0)
        return;
    const double dx = desktop->GetCenterX() - GetCenterX();
    const double dy = desktop->GetCenterY() - GetCenterY();
    for (TDrawRectangle* page : FPages->ElementsOf<TDrawRectangle>())
        page->Move(dx, dy);
    // The sheets moved without their containers, so both rectangles are computed again, the inner
    // one first.
    FPages->ResetAndUpdate();
    GetRect()->Reset();
    UpdateRect(FPages);
}

} // namespace kib
