#pragma once

#include "draw/geometry/rect_elements.h"

namespace kib {

class TDesktop;
class TDevice;

/// Splits a desktop into the sheets of a printer: columns by rows of page rectangles in desktop metres, the
/// bottom left sheet first, then row by row upward, each row from left to right. Neighbouring sheets overlap
/// by the overlap, in metres of paper.
class TPrintPages : public TRectEntity {
    KIB_CLASS(TPrintPages, TRectEntity)

public:
    TDesktop* GetDesktop() const;
    void SetDesktop(TDesktop* desktop);
    /// Desktop metres per paper metre; not above 0 it is 1.
    double GetScale() const { return FScale; }
    void SetScale(double scale);
    TDevice* GetPrintDevice() const { return FPrintDevice; }
    void SetPrintDevice(TDevice* device) { FPrintDevice = device; }
    double GetOverlap() const { return FOverlap; }
    /// An overlap as wide or high as the sheet would leave no step between sheets: it is refused, and the
    /// overlap stays.
    void SetOverlap(double overlap);
    bool GetCentering() const { return FCentering; }
    void SetCentering(bool centering);

    /// Made empty on first use.
    TRectEntity* GetPages();
    void SetPages(TRectEntity* pages);
    int PagesCount() const;
    TDrawRectangle* GetPrintPage(int index) const;
    virtual void FreePages();
    virtual void CenterPages();
    void AddPage(const TDoubleRect& rect);
    /// Why the desktop gives no sheets: it has no size, or it would take more than kMostSheets at this scale,
    /// which no planner means and which would only fill the memory. Nothing when it gives sheets.
    std::optional<QString> Unprintable() const;

    static constexpr double kMostSheets = 10000;

    int FRowNo = 0;
    int FColNo = 0;
    /// One sheet only, for the pages of a multi-page desktop.
    bool FMultiPage = false;

private:
    void Paginate();
    /// The printer's sheet in metres; none without a device.
    std::optional<std::pair<double, double>> Sheet() const;

    Ref<TElement> FDesktop;
    Ref<TDevice> FPrintDevice;
    Ref<TRectEntity> FPages;
    double FScale = 1;
    double FOverlap = 0;
    bool FCentering = false;
    /// Of the last pagination, columns by rows; 0 for a desktop without a size.
    double FSheetsNeeded = 0;
};

/// Columns that cover the length: the whole steps, and one more for a remainder above a thousandth; none for a
/// length that is not above 0 or not a number.
double SheetsFor(double length, double step);

} // namespace kib
