#pragma once

#include "draw/device/projection.h"
#include "draw/geometry/rect_elements.h"
#include "app/mapview/sheets/map_space.h"
#include "kernel/files/file_elements.h"

/// The page-layout model: a desktop is one sheet of paper, measured in metres with Y upward (an A4 sheet is
/// 0.210 by 0.297); on it lie views onto maps, texts and frames.
namespace kib {

class TModelScript;
class TView;

/// One sheet of paper. Its rectangle is the sheet.
class TDesktop : public TDrawRectangle {
    KIB_CLASS(TDesktop, TDrawRectangle)

public:
    TDesktop();

    TMapSpace* GetMapSpace() const { return FMapSpace; }
    /// The previous map space was the desktop's own, and is freed.
    void SetMapSpace(TMapSpace* space);

    /// The sheet is the sheet: what lies on it, and its map space in model units, never resize it.
    void Update() override {}
    void ResetAndUpdate() override {}

private:
    Ref<TMapSpace> FMapSpace;
};

/// What sheet templates are made of.
class TMapSheetTemplate : public TDesktop {
    KIB_CLASS(TMapSheetTemplate, TDesktop)
};

/// A sheet made from a template.
class TmapSheet : public TMapSheetTemplate {
    KIB_CLASS(TmapSheet, TMapSheetTemplate)

public:
    /// Null for a missing name or an element of another class.
    TView* GetViewByName(const QString& name);
    TText* GetTextByName(const QString& name);

    /// Kept with the sheet; nothing reads it.
    QString FSaveTo;
};

/// The sheets of the object model, which the map-sheet command opens in the explorer.
class TMapSheets : public TOwnerEntity {
    KIB_CLASS(TMapSheets, TOwnerEntity)
};

/// A template placed within another, moved by the offsets.
class TDeskTopFile : public TFileElement {
    KIB_CLASS(TDeskTopFile, TFileElement)

public:
    double FDeltaX = 0;
    double FDeltaY = 0;
};

/// Several pages of one layout laid side by side, which number themselves and their neighbours into texts
/// on each page. Page numbers count from 1 in the order of the elements.
class TMultiPageDesktop : public TRectEntity {
    KIB_CLASS(TMultiPageDesktop, TRectEntity)

public:
    TDesktop* GetActualPage() const { return FActualPage; }
    void SetActualPage(TDesktop* page) { FActualPage = page; }
    /// Clamped to the pages; without pages there is no actual page.
    void SetFIndPageNumber(int number);
    int GetActualNumber() const;
    int GetActualLeftNumber() const { return NeighbourNumber(-1, 0); }
    int GetActualRightNumber() const { return NeighbourNumber(1, 0); }
    int GetActualTopNumber() const { return NeighbourNumber(0, 1); }
    int GetActualBottomNumber() const { return NeighbourNumber(0, -1); }
    /// Outside the pages nothing happens.
    void SetPageNumberToDelete(int number);
    /// Names each page "Page " and its number, and writes the numbers into its texts. Ends on the last page.
    void FillNumbers();

    int PagesCount() const { return Count(); }
    /// From 0; beyond the last it is the last.
    TDesktop* GetDesktopPage(int index) const;
    TDesktop* FindDesktopPageByXY(double x, double y) const;
    /// 0 where no page lies, and always 0 without an actual page.
    int GetpageNumberByXY(double x, double y) const;

    double FOverlap = 0;
    double FRealOverlap = 0;
    QString FNumberTextName;
    QString FLeftNumberTextName;
    QString FRightNumberTextName;
    QString FTopNumberTextName;
    QString FBottomNumberTextName;
    QString FNoNumberText;

private:
    /// The page whose rectangle holds the actual page's centre moved by so many pages.
    int NeighbourNumber(int columns, int rows) const;
    void WriteNumber(TDesktop& page, const QString& textName, int number) const;

    Ref<TDesktop> FActualPage;
};

/// Turns the metres of a view on the desktop into the model's units: a view's scale is model units per
/// desktop metre, and view coordinates count from its lower left corner.
class TViewProjection : public TProjection {
    KIB_CLASS(TViewProjection, TProjection)

public:
    TView* GetView() const { return FView; }
    void SetView(TView* view);

    void ChangeProjection(TDoubleCoord center, TView* view, double scale);
    /// The whole rectangle fits, undistorted.
    void ChangeProjectionByRect(const TDoubleRect& model, TView* view);

    void SetCenterPoint(TDoubleCoord center) override { ChangeProjection(center, FView, FScale); }
    void SetCenterX(double x) override { SetCenterPoint({x, FCenterPoint.Y}); }
    void SetCenterY(double y) override { SetCenterPoint({FCenterPoint.X, y}); }
    void SetScale(double scale) override { ChangeProjection(FCenterPoint, FView, scale); }
    /// All zero while the scale is 0.
    TDoubleRect GetModelView() const override;
    void SetModelView(const TDoubleRect& model) override { ChangeProjectionByRect(model, FView); }

    double GetModelX(double viewX) const { return MultX * viewX + AddX; }
    double GetModelY(double viewY) const { return MultY * viewY + AddY; }
    TDoubleCoord GetModelPoint(TDoubleCoord view) const { return {GetModelX(view.X), GetModelY(view.Y)}; }
    TDoubleRect GetModelRect(const TDoubleRect& view) const;
    double GetViewX(double modelX) const { return (modelX - AddX) / MultX; }
    double GetViewY(double modelY) const { return (modelY - AddY) / MultY; }
    TDoubleCoord GetViewPoint(TDoubleCoord model) const { return {GetViewX(model.X), GetViewY(model.Y)}; }
    TDoubleRect GetViewRect(const TDoubleRect& model) const;
    double GetViewLength(double length) const { return length / MultX; }

private:
    Ref<TView> FView;
};

/// A window on the desktop onto a map model, with its own centre, scale and rotation. The model is given, or
/// read from the view's script of layers. A view may follow the centre of another view of the same desktop,
/// its control view, at an offset.
class TView : public TDrawRectangle {
    KIB_CLASS(TView, TDrawRectangle)

public:
    TView();
    void Create() override;

    /// A view keeps its place on the desktop, whatever its model covers.
    void Update() override {}
    void ResetAndUpdate() override {}

    TViewProjection* GetProjection();
    /// The previous projection is let go, not freed.
    void SetProjection(TViewProjection* projection);

    /// Shared: the previous model is let go, not freed.
    TElement* GetModel() const { return FModel; }
    void SetModel(TElement* model);
    virtual TElement* CreateDefaultModel();
    /// The first script of layers among the elements; null when there is none.
    TModelScript* FindModelScript() const;
    /// Makes one named "Model Script" if there is none.
    TModelScript* GetModelScript();
    void AddToModel(TElement* element);
    void AddToModelScript(TElement* element);

    double GetModelCenterX();
    double GetModelCenterY();
    void SetModelCenterX(double x) { GetProjection()->SetCenterX(x); }
    void SetModelCenterY(double y) { GetProjection()->SetCenterY(y); }
    /// All zero while the scale is 0. Takes up the control view's centre.
    TDoubleRect GetModelRectBoundary();
    void ResetBoundary() { GetModelRectBoundary(); }

    double GetScale() { return GetProjection()->GetScale(); }
    void SetScale(double scale) { GetProjection()->SetScale(scale); }

    /// Replaces the model with what the script of layers reads within the view.
    void ReadGraphics();
    virtual void SetReadModel(bool read);

    /// Null without a name, for a view that is not on a desktop, and for a view in a ring of control views,
    /// which would otherwise follow itself.
    TView* GetControlView() const;

    QString FControlViewName;
    double FModelDeltaX = 0;
    double FModelDeltaY = 0;
    bool FReadAfter = false;
    QString FDataDirectory;
    bool FNoMIND = false;

private:
    TView* NamedControlView() const;

    Ref<TViewProjection> FProjection;
    Ref<TElement> FModel;
};

/// A view of the earlier format.
class TKavonView : public TView {
    KIB_CLASS(TKavonView, TView)
};

/// The steps of a grid that were told as unfit for the view. Such a grid is told once, as a box at every
/// redraw would come back with each pan, zoom or uncovered window; again once it has fitted or its steps have
/// changed.
struct UnfitGridTold {
    bool told = false;
    double width = 0;
    double height = 0;
};

/// A grid of crosses, in model units.
class TCross : public TOwnerElement {
    KIB_CLASS(TCross, TOwnerElement)

public:
    double FWidth = 0;
    double FHeight = 0;
    double FSize = 0;
    TColor FColor = clBlack;
    double FPenWidth = 0;
    UnfitGridTold unfitTold;
};

/// A grid of lines, in model units.
class TLines : public TOwnerElement {
    KIB_CLASS(TLines, TOwnerElement)

public:
    double FWidth = 0;
    double FHeight = 0;
    TColor FColor = clBlack;
    int FPenWidth = 0;
    UnfitGridTold unfitTold;
};

} // namespace kib
