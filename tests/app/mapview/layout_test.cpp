/*
 * Checks the printed sheet: how views map paper to the model, how pages are numbered and tiled,
 * and how text blocks, grids and legends are laid out and drawn. Places on a sheet are in metres
 * of paper, and a view's scale is the denominator that turns them into model units. Most tests
 * build a small desktop or element by hand, set its fields and compare numbers; those that draw go
 * through Draw into a device that notes texts, segments and pixels. A refused grid shows as a
 * message in prompt, whose count the grid test follows from step to step.
 */
#include "app/gis/register.h"
#include "app/mapview/layout/desktop.h"
#include "app/mapview/layout/layout_interprets.h"
#include "app/mapview/layout/text_block.h"
#include "app/mapview/layout/tile_template.h"
#include "app/mapview/register_content.h"
#include "geo/kavon/elements.h"
#include "geo/space/geometry.h"
#include "geo/space/poly_element.h"
#include "kernel/values/list_elements.h"
#include "script/register.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

using namespace test;

// Notes a text and its place in place of painting it, as "text@x,y" in the order of drawing. The
// numbers are written with at most six significant digits, which hides rounding noise in the
// coordinates. The list is not emptied between drawings of one test.
class WritingDevice : public TestDevice {
public:
    using TestDevice::TestDevice;
    void TextOut(double x, double y, const QString& text) override
    {
        texts << QString("%1@%2,%3").arg(text).arg(x).arg(y);
    }
    QStringList texts;
};

class LayoutTest : public testing::Test, public TestWorld {
protected:
    LayoutTest()
    {
        RegisterScript();
        RegisterGis();
        RegisterMapContent();
    }

    // The place is in metres of the sheet and the centre in model units: a view 0.1 wide at scale
    // 5000 shows 500 units. The owner keeps the view, so the pointer returned is good for as long
    // as the owner holds it.
    static TView* AddView(TEntity& owner, const QString& name, TDoubleRect place, double scale,
                          TDoubleCoord center)
    {
        auto* view = owner.Add<TView>();
        view->SetName(name);
        view->SetByDoubleRect(place);
        view->GetProjection()->SetView(view);
        view->SetScale(scale);
        view->GetProjection()->SetCenterPoint(center);
        return view;
    }

    // One full pass of an interpret over an element. The tests may call it repeatedly with the
    // same interpret, which then carries what it remembers from one pass to the next.
    void Draw(TInterpret& interpret, TElement* element)
    {
        interpret.Reset(device);
        interpret.SetInput(element);
        interpret.DoIt();
        interpret.Close();
    }

    TempFolder folder;
    Owned<WritingDevice> device = New<WritingDevice>(200, 200);
};

TEST_F(LayoutTest, AViewMapsDesktopMetresToTheModelAtItsScale)
{
    const Owned<TDesktop> desktop = New<TDesktop>();
    TView& view = *AddView(*desktop, "MAIN", {0.02, 0.03, 0.12, 0.11}, 5000, {1000, 2000});
    // The view is 0.1 by 0.08 of paper, so at 5000 it shows 500 by 400 units: 250 to either side
    // of X = 1000 and 200 to either side of Y = 2000.
    const TDoubleRect shown = view.GetModelRectBoundary();
    EXPECT_DOUBLE_EQ(shown.MinX, 750);
    EXPECT_DOUBLE_EQ(shown.MinY, 1800);
    EXPECT_DOUBLE_EQ(shown.MaxX, 1250);
    EXPECT_DOUBLE_EQ(shown.MaxY, 2200);
    // View coordinates start at the view's own corner, not the desktop's: 0 is X = 750, and 1250
    // lies 500 / 5000 = 0.1 further on.
    EXPECT_EQ(view.GetProjection()->GetModelPoint({0, 0}), (TDoubleCoord{750, 1800}));
    EXPECT_DOUBLE_EQ(view.GetProjection()->GetViewX(1250), 0.1);

    TView& square = *AddView(*desktop, "FIT", {0, 0, 0.1, 0.1}, 1, {0, 0});
    // The width asks for 1000 / 0.1 = 10000 and the height for 500 / 0.1 = 5000. The larger
    // denominator wins, so that the whole rectangle fits, centred in the view.
    square.GetProjection()->SetModelView({0, 0, 1000, 500});
    EXPECT_DOUBLE_EQ(square.GetScale(), 10000);
    EXPECT_EQ(square.GetProjection()->GetCenterPoint(), (TDoubleCoord{500, 250}));

    // A scale of 0 is a case of its own: half the width times 0 added to the centre would give 500
    // and 250, but the edges answer 0.
    square.SetScale(0);
    EXPECT_EQ(square.GetPropertyFloatByName("ModelMaxX"), 0);
    EXPECT_EQ(square.GetPropertyFloatByName("ModelMinY"), 0);
}

TEST_F(LayoutTest, AViewFollowsItsControlViewButNotARing)
{
    const Owned<TDesktop> desktop = New<TDesktop>();
    AddView(*desktop, "MAIN", {0, 0, 0.1, 0.1}, 1000, {100, 200});
    TView& follower = *AddView(*desktop, "DETAIL", {0.1, 0, 0.2, 0.1}, 500, {0, 0});
    follower.FControlViewName = "MAIN";
    follower.FModelDeltaX = 10;
    follower.FModelDeltaY = -5;
    // The follower takes the control view's centre plus its own deltas, 100 + 10 and 200 - 5, and
    // its own centre of 0, 0 no longer counts.
    follower.ResetBoundary();
    EXPECT_EQ(follower.GetProjection()->GetCenterPoint(), (TDoubleCoord{110, 195}));

    // A ring: each names the other, and also one that names itself.
    TView& a = *AddView(*desktop, "A", {0, 0, 0.1, 0.1}, 1000, {1, 2});
    TView& b = *AddView(*desktop, "B", {0, 0, 0.1, 0.1}, 1000, {3, 4});
    a.FControlViewName = "B";
    b.FControlViewName = "A";
    // In a ring a view has no control view and falls back on its own centre, so neither asks the
    // other without end.
    EXPECT_EQ(a.GetControlView(), nullptr);
    EXPECT_EQ(a.GetModelCenterX(), 1);
    EXPECT_EQ(b.GetModelCenterY(), 4);
    // The chain runs from DETAIL to A to B and back to A. It never returns to DETAIL, so DETAIL is
    // not part of the ring.
    follower.FControlViewName = "A";
    EXPECT_EQ(follower.GetControlView(), &a) << "a view that leads into a ring still follows";
    follower.FControlViewName = "DETAIL";
    EXPECT_EQ(follower.GetControlView(), nullptr);
}

TEST_F(LayoutTest, MultiPageDesktopsNumberTheirPagesAndNeighbours)
{
    const Owned<TMultiPageDesktop> pages = New<TMultiPageDesktop>();
    pages->FNumberTextName = "N";
    pages->FLeftNumberTextName = "L";
    pages->FRightNumberTextName = "R";
    pages->FTopNumberTextName = "T";
    pages->FBottomNumberTextName = "B";
    pages->FNoNumberText = "-";
    // Two by two, the lower row first.
    for (TDoubleCoord corner : {TDoubleCoord{0, 0}, {0.2, 0}, {0, 0.3}, {0.2, 0.3}}) {
        auto* page = pages->Add<TDesktop>();
        // The pages touch edge to edge, which makes them neighbours: index 1 lies to the right of
        // index 0, and index 2 above it.
        page->SetByDoubleRect({corner.X, corner.Y, corner.X + 0.2, corner.Y + 0.3});
        for (const char* name : {"N", "L", "R", "T", "B"})
            page->AddNamed<TText>(name);
    }
    EXPECT_EQ(pages->GetpageNumberByXY(0.1, 0.1), 0) << "no actual page yet";
    // Setting the property does the numbering at once; the texts are found on each page by the
    // names given above.
    pages->SetPropertyBooleanByName("FillNumbers", true);
    const auto texts = [&](int index) {
        QStringList found;
        for (const char* name : {"N", "L", "R", "T", "B"})
            found << As<TText>(pages->GetDesktopPage(index)->FindElementName(name))->GetText();
        return found.join(' ');
    };
    // In the order own, left, right, top, bottom. The lower left page is 1, with 2 to its right
    // and 3 above; a side without a neighbour gets FNoNumberText.
    EXPECT_EQ(texts(0), "1 - 2 3 -");
    EXPECT_EQ(texts(3), "4 3 - - 2");
    EXPECT_EQ(pages->GetActualNumber(), 4);
    EXPECT_EQ(pages->GetDesktopPage(2)->GetName(), "Page 3");

    pages->SetFIndPageNumber(3);
    // Page numbers count from 1 and GetDesktopPage from 0. With number 3 gone, the former fourth
    // page moves to index 2 and is renamed to match.
    pages->SetPageNumberToDelete(3);
    EXPECT_EQ(pages->PagesCount(), 3);
    EXPECT_EQ(pages->GetDesktopPage(2)->GetName(), "Page 3");
    EXPECT_EQ(pages->GetActualNumber(), 3);
    // A number beyond the last page deletes nothing, and an index beyond it answers the last page.
    pages->SetPageNumberToDelete(7);
    EXPECT_EQ(pages->PagesCount(), 3);
    EXPECT_EQ(pages->GetDesktopPage(9), pages->GetDesktopPage(2));
}

TEST_F(LayoutTest, TileTemplateSplitsTheViewIntoWholeTiles)
{
    struct Case {
        double viewWidth, tileX, dX, margin;
        int tiles;
        double desktopWidth;
    };
    // A begun tile counts as a whole one: 0.25 / 0.1 gives 3, while 0.2 / 0.1 is exactly 2. The
    // sheet takes the tiles, the gaps between them and a margin at both ends: 3 * 0.1 + 2 * 0.005
    // + 2 * 0.01 = 0.33. The view is one tile high, so the number of columns is the number of
    // views.
    const Case cases[] = {{0.25, 0.1, 0, 0, 3, 0.3}, {0.2, 0.1, 0, 0, 2, 0.2}, {0.25, 0.1, 0.005, 0.01, 3, 0.33}};
    for (const Case& c : cases) {
        const Owned<TDesktop> desktop = New<TDesktop>();
        desktop->SetByDoubleRect({0, 0, 0.297, 0.21});
        AddView(*desktop, "MAIN", {0, 0, c.viewWidth, 0.1}, 5000, {1000, 1000});
        const auto tiles = New<TTileTemplate>();
        tiles->FTileX = tiles->FTileY = c.tileX;
        tiles->FdX = c.dX;
        tiles->FMargin = c.margin;
        tiles->SetInput(desktop);
        tiles->DoIt();
        EXPECT_EQ(desktop->ElementsOf<TView>().size(), size_t(c.tiles)) << c.viewWidth;
        EXPECT_NEAR(desktop->GetWidth(), c.desktopWidth, 1e-12) << c.viewWidth;
        // The tiles take the place of the view they were cut from, and their names carry the
        // column first, then the row.
        EXPECT_EQ(desktop->FindElementName("MAIN"), nullptr);
        auto* first = As<TView>(desktop->FindElementName("V-0-0"));
        auto* second = As<TView>(desktop->FindElementName("V-1-0"));
        ASSERT_TRUE(first && second);
        // Neighbouring tiles are 0.1 * 5000 = 500 units apart in the model even with a gap on
        // paper, so the map goes on without a strip left out.
        EXPECT_DOUBLE_EQ(second->GetModelCenterX() - first->GetModelCenterX(), 500);
        EXPECT_NEAR(second->GetMinX(), c.margin + c.tileX + c.dX, 1e-12);
    }

    const Owned<TDesktop> desktop = New<TDesktop>();
    AddView(*desktop, "MAIN", {0, 0, 0.25, 0.1}, 5000, {1000, 1000});
    const auto refused = New<TTileTemplate>();
    // A tile without width cannot divide the view; the template reports an error and leaves the
    // desktop as it was, which the next case relies on.
    refused->FTileX = 0;
    refused->FTileY = 0.1;
    refused->SetInput(desktop);
    refused->DoIt();
    EXPECT_EQ(refused->FError, 1);
    EXPECT_NE(desktop->FindElementName("MAIN"), nullptr);

    const Owned<TRectEntity> space = New<TRectEntity>();
    const auto reference = New<TTileTemplate>();
    reference->FTileX = reference->FTileY = 0.1;
    // With a space to refer to, the template leaves the view alone and writes there the extent
    // that the tiles would cover: 3 * 0.1 * 5000 = 1500 units around the centre at 1000.
    reference->FReferSpace = space.Get();
    reference->SetInput(desktop);
    reference->DoIt();
    EXPECT_NE(desktop->FindElementName("MAIN"), nullptr);
    EXPECT_DOUBLE_EQ(space->GetMinX(), 1000 - 750);
    EXPECT_DOUBLE_EQ(space->GetMaxX(), 1000 + 750);
}

TEST_F(LayoutTest, TextBlocksKeepTheirLinesAndDrawWhatFits)
{
    const Owned<TTextBlock> block = New<TTextBlock>();
    block->SetLineTexts({"a", "b", "c", "d", "e"});
    const Owned<TStringListElement> shorter = New<TStringListElement>();
    shorter->AddString("x");
    // A list shorter than the block's own does not replace its lines.
    block->SetLinesPlus(shorter);
    EXPECT_EQ(block->LineTexts().first(), "a");
    // A file that is not there leaves the five lines in place.
    block->SetFileName(folder.Path("missing.txt"));
    EXPECT_EQ(block->GetLinesCount(), 5);
    // Both line ends are stripped, and the one after the last line does not add an empty line.
    folder.Write("lines.txt", "jedna\r\ndva\r\n");
    block->SetFileName(folder.Path("lines.txt"));
    EXPECT_EQ(block->LineTexts(), QStringList({"jedna", "dva"}));

    block->SetLineTexts({"1", "2", "3", "4", "5"});
    block->FLineHeight = 10;
    block->FTextHeight = 0;
    // The frame is 25 high for lines of 10, counted down from the top at 125. The third starts at
    // 105, inside the frame, and is drawn though it is not whole; a fourth would start at 95,
    // below the bottom at 100.
    block->SetByDoubleRect({10, 100, 80, 125});
    const Owned<TTextBlockInterpret> interpret = New<TTextBlockInterpret>();
    Draw(*interpret, block);
    EXPECT_EQ(device->texts, QStringList({"1@10,125", "2@10,115", "3@10,105"}));
}

TEST_F(LayoutTest, GridsRefuseStepsTooFineForTheView)
{
    // The view is 20000 units wide, from -11000 to 9000. A step of 10 would need about 2000
    // crosses in each direction, a step of 100 about 200.
    device->GetProjection()->ChangeProjection({-1000, -1000}, 100000, device->GetPage());
    const Owned<TCross> cross = New<TCross>();
    cross->FWidth = cross->FHeight = 10;
    cross->FSize = 4;
    const Owned<TInterpretKrizku> interpret = New<TInterpretKrizku>();
    Draw(*interpret, cross);
    EXPECT_TRUE(device->segments.empty());
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].contains("nevhodně nastavenou šířku či výšku"));
    // Each redraw of the same view would bring the box back over the window.
    Draw(*interpret, cross);
    EXPECT_EQ(prompt.Texts().size(), 1) << "told once for the same steps";

    cross->FWidth = cross->FHeight = 100;
    Draw(*interpret, cross);
    ASSERT_FALSE(device->segments.empty());
    // The view reaches from -11000; the first cross is the first multiple of the step not below that.
    EXPECT_DOUBLE_EQ(device->segments.front().first.X, -11000);
    EXPECT_EQ(prompt.Texts().size(), 1);

    // Told again once it has fitted, and for other steps.
    cross->FWidth = cross->FHeight = 10;
    Draw(*interpret, cross);
    // A step of 0 is refused like one too fine. The count goes from 1 to 2 for the return to 10
    // and to 3 for this step, while the repeated drawing adds nothing.
    cross->FWidth = 0;
    Draw(*interpret, cross);
    Draw(*interpret, cross);
    EXPECT_EQ(prompt.Texts().size(), 3);
    // Left with its default steps, which are refused as well.
    const Owned<TLines> lines = New<TLines>();
    const Owned<TLinesInterpret> linesInterpret = New<TLinesInterpret>();
    Draw(*linesInterpret, lines);
    Draw(*linesInterpret, lines);
    EXPECT_EQ(prompt.Texts().size(), 4) << "a grid of lines is told once too";
}

TEST_F(LayoutTest, ALegendHasOneRowPerKey)
{
    const Owned<TRectEntity> layer = New<TRectEntity>();
    for (int colour : {3, 3, 5}) {
        auto* area = layer->Add<TKavonAreaElement>();
        area->FBarva = quint16(colour);
        area->FZnacka = 1;
    }
    const Owned<TGeometryElementTable> legend = New<TGeometryElementTable>();
    legend->SetByDoubleRect({0, 0, 0.1, 0.2});
    legend->FImageWidth = 0.02;
    legend->FImageHeight = 0.01;
    legend->FTextHeight = 0.004;
    legend->FMargins = 0.005;
    legend->FImageScale = 1000;
    legend->FProperty[0] = "Barva";
    legend->FDelimiter[0] = "barva ";
    legend->FSortBy[0] = "Barva";
    // Setting the entity builds the rows from the fields as they are at that moment, so it is
    // called again after every change of them below.
    legend->SetEntity(layer);
    TEntity& rows = *legend->GetGES();
    ASSERT_EQ(rows.Count(), 2);
    auto* row = As<TStringEntity>(rows.Get(0));
    // A row's text is the delimiter followed by the property's value. The two areas of colour 3
    // share this row.
    EXPECT_EQ(row->FValue, "barva 3");
    auto* view = row->FindElementClass<TView>();
    ASSERT_TRUE(view);
    EXPECT_TRUE(Is<TKavonAreaElement>(view->GetModel()));
    // Rows run down from the top edge at 0.2: a margin of 0.005 and an image of 0.01 put the first
    // image's bottom at 0.185, and the next one 0.015 lower.
    EXPECT_NEAR(view->GetMinY(), 0.2 - 0.005 - 0.01, 1e-12);
    EXPECT_EQ(layer->Count(), 3) << "the layer keeps its elements";
    EXPECT_NEAR(As<TStringEntity>(rows.Get(1))->FindElementClass<TView>()->GetMinY(), 0.2 - 0.005 - 0.01 - 0.015,
                1e-12);

    // Without a key to sort by, every element has the empty key: one row, from the first.
    legend->FSortBy[0].clear();
    legend->SetEntity(layer);
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(As<TStringEntity>(rows.Get(0))->FValue, "barva 3");
    // Keys that differ only in letter case are one key.
    for (const char* name : {"Smrk", "SMRK", "buk"})
        layer->Add<TKavonAreaElement>()->SetName(name);
    legend->FSortBy[0] = "Name";
    legend->SetEntity(layer);
    EXPECT_EQ(rows.Count(), 3) << "the three unnamed areas, Smrk and buk";

    // Areas have no text: their key is empty, and their row comes before the texts' rows.
    for (const char* written : {"Z", "A"}) {
        auto* label = layer->Add<TKavonTextElement>();
        // A label's text comes from its geometry, so the text is set on the shape and not on the
        // label.
        const auto shape = New<TTextElement>();
        shape->SetText(written);
        label->SetGeometry(shape);
    }
    legend->FSortBy[0] = "Text";
    legend->FProperty[0] = "Text";
    legend->FDelimiter[0] = "text ";
    legend->SetEntity(layer);
    QStringList order;
    for (const TStringEntity* row : rows.ElementsOf<TStringEntity>())
        order << row->FValue;
    // Z was added before A, so the rows follow the sorted keys and not the layer. The areas
    // together make the first row, where only the delimiter is left.
    EXPECT_EQ(order, QStringList({"text ", "text A", "text Z"}));
}

TEST_F(LayoutTest, ADesktopDrawsItsTextsAndCutsAViewAtItsFrame)
{
    // One model unit is a millimetre of paper, so the device shows the desktop at a scale of 1.
    device->GetProjection()->ChangeProjection({0.1, 0.1}, 1, device->GetPage());
    const Owned<TDesktop> desktop = New<TDesktop>();
    desktop->SetByDoubleRect({0, 0, 0.2, 0.2});
    auto* title = desktop->Add<TText>();
    title->SetText("Titul");
    // The frame has no width, yet the text is drawn, starting from its left edge and its top.
    title->SetByDoubleRect({0.01, 0.18, 0.01, 0.19});
    // Half of it lies beyond the page's right edge.
    TView& view = *AddView(*desktop, "MAIN", {0.15, 0.05, 0.25, 0.15}, 1000, {0, 0});
    const Owned<TRectEntity> model = New<TRectEntity>();
    // At 1000 the line is 0.2 long on paper and centred at X = 0.2, so uncut it would run from 0.1
    // to 0.3. The view's frame and the page's edge leave 0.15 to 0.2, which is pixels 150 to 199.
    model->Adopt(NewPolyLine(Path{{-100, 0}, {100, 0}}));
    model->ResetAndUpdate();
    view.SetModel(model);

    // Nothing on the sheet, its map space in model units least of all, changes the sheet.
    desktop->ResetAndUpdate();
    view.Update();
    EXPECT_EQ(desktop->GetDoubleRect(), (TDoubleRect{0, 0, 0.2, 0.2}));
    EXPECT_EQ(view.GetDoubleRect(), (TDoubleRect{0.15, 0.05, 0.25, 0.15}));

    const Owned<TDesktopInterpret> interpret = New<TDesktopInterpret>();
    Draw(*interpret, desktop);
    EXPECT_TRUE(device->texts.contains("Titul@0.01,0.19"));
    // The view's centre is on the page's right edge, and its line reaches only the page.
    EXPECT_EQ(device->At(199, 100), clBlack);
    EXPECT_NE(device->At(140, 100), clBlack) << "the line stops at the view's frame";
    // Cutting the view for the drawing must not move it: the centre of the half that shows, at
    // 0.175 on paper, would be -25.
    EXPECT_EQ(view.GetModelCenterX(), 0);
}

} // namespace
} // namespace kib
