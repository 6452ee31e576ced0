/*
 * Keeps the page layout consistent while its parts are swapped, numbered, deleted or read. A
 * desktop holds its map space, and a view its projection and model, both as a field and as an
 * element, so the setters change the two together. A view's projection works out the offsets
 * between sheet metres and model units from its centre, its scale and the view's size. Reading the
 * centre of a view that follows another also writes it into the view's own projection, so it has
 * to be read before that projection is used. Page numbering starts from the actual page, which
 * FillNumbers moves along page by page.
 */
#include "app/mapview/layout/desktop.h"

#include "kernel/tool.h"
#include "geo/layers/model_script.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

#include <unordered_set>

namespace kib {

KIB_PUBLISH(TDesktop, "E_desktp")
{
    p.Property("MapSpace", &Self::GetMapSpace, &Self::SetMapSpace).NotStored();
}

TDesktop::TDesktop()
{
    FBrushColor = clWhite;
}

void TDesktop::SetMapSpace(TMapSpace* space)
{
    // Without this test, setting the same space again would free it and then add the freed
    // element.
    if (space == FMapSpace)
        return;
    if (FMapSpace)
        FreeElement(FMapSpace);
    FMapSpace = space;
    if (space)
        AddElement(space);
}

KIB_PUBLISH(TMapSheetTemplate, "E_mtempl") {}

KIB_PUBLISH(TmapSheet, "E_map")
{
    p.Property("SaveTo", &Self::FSaveTo, [](Self& sheet, const QString& target) {
        sheet.FSaveTo = target;
        Beep();
    });
}

TView* TmapSheet::GetViewByName(const QString& name)
{
    return As<TView>(FindElementName(name));
}

TText* TmapSheet::GetTextByName(const QString& name)
{
    return As<TText>(FindElementName(name));
}

KIB_PUBLISH(TMapSheets, "E_map") {}

KIB_PUBLISH(TDeskTopFile, "E_desktp")
{
    p.Field("DeltaX", &Self::FDeltaX);
    p.Field("DeltaY", &Self::FDeltaY);
}

// Multi-page desktops.

KIB_PUBLISH(TMultiPageDesktop, "E_desktp")
{
    p.Property("ActualPage", &Self::GetActualPage, &Self::SetActualPage).NotStored();
    p.Command("FIndPageNumber", &Self::SetFIndPageNumber);
    p.Computed("ActualNumber", &Self::GetActualNumber);
    p.Computed("ActualLeftNumber", &Self::GetActualLeftNumber);
    p.Computed("ActualRightNumber", &Self::GetActualRightNumber);
    p.Computed("ActualTopNumber", &Self::GetActualTopNumber);
    p.Computed("ActualBottomNumber", &Self::GetActualBottomNumber);
    p.Command("PageNumberToDelete", &Self::SetPageNumberToDelete);
    p.Field("Overlap", &Self::FOverlap);
    p.Field("RealOverlap", &Self::FRealOverlap);
    p.Field("NumberTextName", &Self::FNumberTextName);
    p.Field("LeftNumberTextName", &Self::FLeftNumberTextName);
    p.Field("RightNumberTextName", &Self::FRightNumberTextName);
    p.Field("TopNumberTextName", &Self::FTopNumberTextName);
    p.Field("BottomNumberTextName", &Self::FBottomNumberTextName);
    p.Field("NoNumberText", &Self::FNoNumberText);
    p.Command("FillNumbers", [](Self& desktop, bool) { desktop.FillNumbers(); });
    p.Computed("PagesCount", &Self::PagesCount).Public();
}

void TMultiPageDesktop::SetFIndPageNumber(int number)
{
    // The empty case has to come first, as std::clamp needs a lower bound not above the upper.
    // With 3 pages, 7 gives page 3 and 0 gives page 1.
    FActualPage = Count() == 0 ? nullptr : GetDesktopPage(std::clamp(number, 1, Count()) - 1);
}

int TMultiPageDesktop::GetActualNumber() const
{
    return FActualPage ? IndexOf(FActualPage) + 1 : 0;
}

TDesktop* TMultiPageDesktop::GetDesktopPage(int index) const
{
    if (Count() == 0 || index < 0)
        return nullptr;
    return As<TDesktop>(Get(std::min(index, GetLastIndex())));
}

TDesktop* TMultiPageDesktop::FindDesktopPageByXY(double x, double y) const
{
    // Where pages overlap, the first in element order wins.
    for (TDesktop* page : ElementsOf<TDesktop>()) {
        if (page->GetDoubleRect().Contains(TDoubleCoord{x, y}))
            return page;
    }
    return nullptr;
}

int TMultiPageDesktop::GetpageNumberByXY(double x, double y) const
{
    if (!FActualPage)
        return 0;
    TDesktop* page = FindDesktopPageByXY(x, y);
    return page ? IndexOf(page) + 1 : 0;
}

int TMultiPageDesktop::NeighbourNumber(int columns, int rows) const
{
    if (!FActualPage)
        return 0;
    const TDesktop& page = *FActualPage;
    // A page 0.210 wide and centred at X 0.105 looks for its right neighbour at 0.315, the middle
    // of a page that begins at 0.210. Pages of equal size need not touch exactly: with a gap or
    // overlap of less than half a page the point still falls within the neighbour.
    return GetpageNumberByXY(page.GetCenterX() + columns * page.GetWidth(),
                             page.GetCenterY() + rows * page.GetHeight());
}

void TMultiPageDesktop::WriteNumber(TDesktop& page, const QString& textName, int number) const
{
    if (textName.isEmpty())
        return;
    // A page without a text of that name is passed over. The number 0 means no such page, and
    // writes FNoNumberText.
    if (auto* text = As<TText>(page.FindElementName(textName)))
        text->SetText(number > 0 ? QString::number(number) : FNoNumberText);
}

void TMultiPageDesktop::FillNumbers()
{
    for (TDesktop* page : ElementsOf<TDesktop>()) {
        // The neighbours are looked up from the actual page, so it has to be this page before any
        // of their numbers is asked for.
        FActualPage = page;
        const int number = GetActualNumber();
        page->SetName("Page " + QString::number(number));
        WriteNumber(*page, FNumberTextName, number);
        WriteNumber(*page, FLeftNumberTextName, GetActualLeftNumber());
        WriteNumber(*page, FRightNumberTextName, GetActualRightNumber());
        WriteNumber(*page, FTopNumberTextName, GetActualTopNumber());
        WriteNumber(*page, FBottomNumberTextName, GetActualBottomNumber());
    }
}

void TMultiPageDesktop::SetPageNumberToDelete(int number)
{
    if (number < 1 || number > Count())
        return;
    TDesktop* page = GetDesktopPage(number - 1);
    // Moves off the page that is about to go, to the one before it. For page 1 the number 0 is
    // clamped back to page 1, so the second test clears the actual page instead.
    if (page == FActualPage)
        SetFIndPageNumber(number - 1);
    if (page == FActualPage)
        FActualPage = nullptr;
    FreeElement(page);
    // The pages behind the deleted one have moved down by one, so names and numbers are written
    // anew. This also makes the last page the actual one.
    FillNumbers();
}

// Views.

KIB_PUBLISH(TViewProjection, "E_view")
{
    p.Property("View", &Self::GetView, &Self::SetView).NotStored().Public();
}

void TViewProjection::SetView(TView* view)
{
    // Keeps the centre and scale, and works the offsets out again for the new view's size.
    ChangeProjection(FCenterPoint, view, FScale);
}

void TViewProjection::ChangeProjection(TDoubleCoord center, TView* view, double scale)
{
    // Stored even without a view, so that SetView can apply them once there is one.
    FCenterPoint = center;
    FScale = scale;
    FView = view;
    if (!view)
        return;
    MultX = MultY = UniMult = scale;
    // The view's lower left corner in model units: with a width of 0.2, a scale of 10000 and a
    // centre at 500000 it is 499000, and the right edge comes to 501000.
    AddX = center.X - view->GetWidth() / 2 * scale;
    AddY = center.Y - view->GetHeight() / 2 * scale;
}

void TViewProjection::ChangeProjectionByRect(const TDoubleRect& model, TView* view)
{
    FView = view;
    if (!view)
        return;
    const double dx = model.Width();
    const double dy = model.Height();
    // The larger scale is the one at which both sides fit: a model of 2000 by 1000 in a view of
    // 0.2 by 0.2 asks for 10000 and 5000, so 10000 is taken and room is left above and below.
    const double scale = std::max(dx / view->GetWidth(), dy / view->GetHeight());
    ChangeProjection({model.MinX + dx / 2, model.MinY + dy / 2}, view, scale);
}

TDoubleRect TViewProjection::GetModelRect(const TDoubleRect& view) const
{
    // Two opposite corners are enough, since this conversion only scales and shifts; the rotation
    // angle plays no part in it.
    return TDoubleRect::Spanning(GetModelPoint(view.Min()), GetModelPoint(view.Max()));
}

TDoubleRect TViewProjection::GetViewRect(const TDoubleRect& model) const
{
    return TDoubleRect::Spanning(GetViewPoint(model.Min()), GetViewPoint(model.Max()));
}

TDoubleRect TViewProjection::GetModelView() const
{
    if (FScale == 0 || !FView)
        return {};
    // From the centre, so that a view resized since the last change is measured as it is now.
    const double halfWidth = FView->GetWidth() * FScale / 2;
    const double halfHeight = FView->GetHeight() * FScale / 2;
    return {FCenterPoint.X - halfWidth, FCenterPoint.Y - halfHeight, FCenterPoint.X + halfWidth,
            FCenterPoint.Y + halfHeight};
}

KIB_PUBLISH(TView, "E_view")
{
    p.Property("Model", &Self::GetModel, &Self::SetModel).NotStored();
    p.Computed("ModelScript", &Self::GetModelScript);
    // Reading a centre asks the control view first, so on a following view a centre that was set
    // is replaced at the next reading.
    p.Property("ModelCenterX", &Self::GetModelCenterX, &Self::SetModelCenterX);
    p.Property("ModelCenterY", &Self::GetModelCenterY, &Self::SetModelCenterY);
    p.Computed("ModelMinX", [](Self& view) { return view.GetModelRectBoundary().MinX; });
    p.Computed("ModelMaxX", [](Self& view) { return view.GetModelRectBoundary().MaxX; });
    p.Computed("ModelMinY", [](Self& view) { return view.GetModelRectBoundary().MinY; });
    p.Computed("ModelMaxY", [](Self& view) { return view.GetModelRectBoundary().MaxY; });
    p.Property("Scale", &Self::GetScale, &Self::SetScale);
    // The angle, rotation centre and virtual scale live in the projection. The accessors go
    // through GetProjection, which makes one if there is none.
    p.Property(
        "Angle", [](Self& view) { return view.GetProjection()->GetAngle(); },
        [](Self& view, double angle) { view.GetProjection()->SetAngle(angle); });
    p.Property(
        "RotateCenterX", [](Self& view) { return view.GetProjection()->FRotateCenter.X; },
        [](Self& view, double x) { view.GetProjection()->FRotateCenter.X = x; });
    p.Property(
        "RotateCenterY", [](Self& view) { return view.GetProjection()->FRotateCenter.Y; },
        [](Self& view, double y) { view.GetProjection()->FRotateCenter.Y = y; });
    p.Property(
        "VirtualScale", [](Self& view) { return view.GetProjection()->GetVirtualScale(); },
        [](Self& view, double scale) { view.GetProjection()->SetVirtualScale(scale); });
    p.Field("ControlViewName", &Self::FControlViewName);
    p.Field("ModelDeltaX", &Self::FModelDeltaX);
    p.Field("ModelDeltaY", &Self::FModelDeltaY);
    p.Command("ReadModel", &Self::SetReadModel);
    // For command files, which lay a sheet's grid into its view.
    p.Command("AddToModel", &Self::AddToModel);
    p.Field("ReadAfter", &Self::FReadAfter);
    p.Field("DataDirectory", &Self::FDataDirectory);
    p.Field("NoMIND", &Self::FNoMIND);
    p.Property("Projection", &Self::GetProjection, &Self::SetProjection).NotStored().Public();
}

TView::TView()
{
    FBrushColor = clWhite;
    FBrushStyle = TBrushStyle::bsClear;
    FPenStyle = TPenStyle::psDot;
    FPenColor = clSilver;
}

void TView::Create()
{
    Inherited::Create();
    SetProjection(New<TViewProjection>().Release());
}

TViewProjection* TView::GetProjection()
{
    if (!FProjection)
        SetProjection(New<TViewProjection>().Release());
    return FProjection;
}

void TView::SetProjection(TViewProjection* projection)
{
    // Also keeps the current projection from being let go and then added again.
    if (projection == FProjection)
        return;
    // A projection that nobody else holds ends with being let go of.
    if (FProjection)
        FreeElement(std::exchange(FProjection, nullptr));
    FProjection = projection;
    if (projection) {
        AddElement(projection);
        projection->SetView(this);
    }
}

// The field is emptied before FreeElement runs, so that the view does not point at a model while
// it is being let go.
void TView::SetModel(TElement* model)
{
    if (model == FModel)
        return;
    // A model that a layer shares stays with the layer; one that only the view held ends.
    if (FModel)
        FreeElement(std::exchange(FModel, nullptr));
    FModel = model;
    if (model)
        AddElement(model);
}

TElement* TView::CreateDefaultModel()
{
    auto model = New<TRectEntity>();
    model->SetName("Předmět zájmu");
    // The view takes the model in as an element before the local owner gives it up, so the pointer
    // returned is to the view's own model.
    SetModel(model);
    return model.Release();
}

TModelScript* TView::FindModelScript() const
{
    return const_cast<Self*>(this)->FindElementClass<TModelScript>();
}

TModelScript* TView::GetModelScript()
{
    if (TModelScript* script = FindModelScript())
        return script;
    return AddNamed<TModelScript>("Model Script");
}

void TView::AddToModel(TElement* element)
{
    if (!FModel) {
        auto model = New<TRectEntity>();
        model->SetName("VIEWMODEL");
        SetModel(model.Release());
    }
    if (auto* rect = As<TRectEntity>(FModel))
        rect->AddAndUpdateRect(element);
    else if (auto* entity = As<TEntity>(FModel))
        entity->AddElement(element);
}

void TView::AddToModelScript(TElement* element)
{
    if (TEntity* script = GetModelScript())
        script->AddElement(element);
}

TView* TView::NamedControlView() const
{
    if (FControlViewName.isEmpty() || NoOwners())
        return nullptr;
    // The name is looked up in the first owner, so both views have to lie on the same desktop. A
    // view that names itself counts as having no control view.
    TView* control = As<TView>(GetOwnerEntity(0)->FindElementName(FControlViewName));
    return control == this ? nullptr : control;
}

TView* TView::GetControlView() const
{
    TView* control = NamedControlView();
    // A chain of control views that leads back here would have the view follow itself.
    std::unordered_set<const TView*> seen{this};
    // If A follows B and B follows A, the walk comes back to A and gives null. If A follows B, B
    // follows C and C follows B, the repeated B ends the walk and A still follows B, while B
    // itself gets null.
    for (TView* next = control; next; next = next->NamedControlView()) {
        if (next == this)
            return nullptr;
        if (!seen.insert(next).second)
            break;
    }
    return control;
}

double TView::GetModelCenterX()
{
    TView* control = GetControlView();
    if (!control)
        return GetProjection()->GetCenterX();
    // Goes up the chain: a view 100 off its control, which is 50 off a view centred at 1000, gets
    // 1150. GetControlView gives null inside a ring, so the recursion ends.
    const double x = control->GetModelCenterX() + FModelDeltaX;
    // Kept in the projection too, so that its offsets agree with the centre returned.
    GetProjection()->SetCenterX(x);
    return x;
}

double TView::GetModelCenterY()
{
    TView* control = GetControlView();
    if (!control)
        return GetProjection()->GetCenterY();
    const double y = control->GetModelCenterY() + FModelDeltaY;
    GetProjection()->SetCenterY(y);
    return y;
}

TDoubleRect TView::GetModelRectBoundary()
{
    TViewProjection& projection = *GetProjection();
    // With a scale of 0 the control view's centre is not taken up either.
    if (projection.GetScale() == 0)
        return {};
    projection.SetCenterX(GetModelCenterX());
    projection.SetCenterY(GetModelCenterY());
    return projection.GetModelView();
}

void TView::ReadGraphics()
{
    ResetBoundary();
    // FindModelScript rather than GetModelScript, so that reading does not add an empty script to
    // a view that has none.
    TModelScript* script = FindModelScript();
    if (!script)
        return;
    const auto creator = New<TModelByScriptCreator>();
    creator->SetInput(script);
    // Without a usable projection the script is read without the rectangle filter, and the view is
    // then centred on the model that came out; its scale is left alone.
    const bool valid = GetProjection()->GetIsOK();
    if (valid) {
        const TDoubleRect boundary = GetModelRectBoundary();
        creator->SetRect(boundary.MinX, boundary.MinY, boundary.MaxX, boundary.MaxY);
    }
    creator->FUseRectFilter = valid;
    creator->SetCompatibility30(true);
    creator->DoIt();
    Owned<TElement> model = creator->TakeOutput();
    // When nothing comes out, the previous model stays.
    if (!model)
        return;
    model->SetName("VIEWMODEL");
    TElement* read = model.Release();
    SetModel(read);
    if (auto* rect = As<TRectEntity>(read); !valid && rect) {
        GetProjection()->SetCenterX(rect->GetCenterX());
        GetProjection()->SetCenterY(rect->GetCenterY());
    }
}

void TView::SetReadModel(bool read)
{
    if (read)
        ReadGraphics();
    // Runs for false as well, so the current model is passed on even when nothing was read.
    if (GetName() == "VEKTOR")
        TestedElement = FModel.Get();
}

KIB_PUBLISH(TKavonView, "E_KNView") {}

// Grids.

KIB_PUBLISH(TCross, "i_Krizky")
{
    p.Field("Width", &Self::FWidth);
    p.Field("Height", &Self::FHeight);
    // One value for both steps, which makes the grid square.
    p.Command("Step", [](Self& cross, double step) { cross.FWidth = cross.FHeight = step; });
    p.Field("Size", &Self::FSize);
    p.Field("Color", &Self::FColor);
    p.Field("PenWidth", &Self::FPenWidth);
}

KIB_PUBLISH(TLines, "i_Krizky")
{
    p.Field("Width", &Self::FWidth);
    p.Field("Height", &Self::FHeight);
    p.Field("Color", &Self::FColor);
    p.Field("PenWidth", &Self::FPenWidth);
}

} // namespace kib
