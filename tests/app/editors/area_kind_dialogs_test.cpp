/*
 * Runs the dialogs of forest types, water areas and forest districts with a scripted user, and
 * checks what they write to their output element. A ModalOperator is set up before DoIt; its
 * function gets the open form, fills the fields and presses a button, and the test then reads
 * GetOutput. An input without an output stands for a newly drawn area, and an output for an
 * element that is being edited. The last test takes the whole way from drawn lines and a click to
 * the element stored in its layer.
 */
#include "app/editors/dialogs/area_kind_dialogs.h"
#include "app/gis/forest/divisions.h"
#include "app/mapview/elements/forest_areas.h"
#include "editing_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace kib::test {
namespace {

struct AreaKindDialogs : testing::Test, EditingWindow {
    AreaKindDialogs() { Open(); }

    // The square stands on y = 0 and runs from x to x + side. The caller owns it, and its path
    // does not repeat the first corner.
    static Owned<TAreaElement> Square(double x, double side)
    {
        auto area = New<TAreaElement>();
        area->SetCoords(Path{{x, 0}, {x + side, 0}, {x + side, side}, {x, side}});
        area->CalculateLabelProps();
        return area;
    }
};

TEST_F(AreaKindDialogs, AForestTypeShowsItsGroupAndKeepsItsChangeOnOneLine)
{
    const auto area = Square(0, 100);
    const auto dialog = New<TTypPDialog>();
    dialog->SetInput(area);
    const ModalOperator user([&](QDialog& form) {
        auto& fields = *static_cast<TTypPDialog_Form*>(&form);
        EXPECT_EQ(fields.ed_TVL->text(), "  -");
        QTest::keyClicks(fields.ed_LT, "5");
        EXPECT_EQ(fields.ed_SLT->text(), "5");
        // Typed after the 5, this makes 516, and the group keeps the first two characters, 51.
        QTest::keyClicks(fields.ed_LT, "16");
        EXPECT_EQ(fields.ed_SLT->text(), "51");
        // The line break is dropped and not replaced by a space, so four characters remain and the
        // label counts 4.
        fields.ed_Zmena->insertPlainText("ab\ncd");
        EXPECT_EQ(fields.ed_Zmena->toPlainText(), "abcd");
        EXPECT_EQ(fields.l_Zmena->text(), "Změna [4]");
        Press(form, "OK");
    });
    dialog->DoIt();
    auto* type = As<Tgis_LT>(dialog->GetOutput());
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->FLT, "516");
    EXPECT_EQ(type->FSLT, "51");
    EXPECT_EQ(type->FZmena, "abcd");
    EXPECT_EQ(type->GetPropertyIntByName("Barva"), 9);
    EXPECT_EQ(type->GetPropertyIntByName("ZNACKA"), 1);

    // Zrušit plochu writes nothing.
    type->FBarva = 3;
    // The colour was 9 after OK and is now 3, so a deletion that wrote the form's values again
    // would show. The output is still the element from the first run.
    Answering("Zrušit plochu", [&] { dialog->DoIt(); });
    EXPECT_EQ(dialog->FResult, kAreaDeleted);
    EXPECT_EQ(type->FBarva, 3);
}

TEST_F(AreaKindDialogs, AWaterAreaKeepsItsNameAmongItsOwnProperties)
{
    const auto area = Square(0, 100);
    const auto dialog = New<TVodPDialog>();
    dialog->FGroup = 20000;
    dialog->FColor = 8;
    dialog->FSymbol = 21000;
    dialog->FDynamicProp = "REKA_NADRZ";
    dialog->SetInput(area);
    const ModalOperator user([&](QDialog& form) {
        auto& fields = *static_cast<TVODPDialog_Form*>(&form);
        // The area is 100 × 100 = 10000 square metres, shown as 1 hectare.
        EXPECT_EQ(fields.l_Area->text(), "1");
        // A new area has no stored element yet, so there is nothing to delete.
        EXPECT_FALSE(fields.b_Delete->isEnabled());
        QTest::keyClicks(fields.ed_Name, "Vltava");
        Press(form, "OK");
    });
    dialog->DoIt();
    auto* water = As<TKavonAreaElement>(dialog->GetOutput());
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->FDruh, 20000);
    EXPECT_EQ(water->FBarva, 8);
    EXPECT_EQ(water->FZnacka, 21000);
    // The name goes to the property that FDynamicProp names, not to a field of the element.
    EXPECT_EQ(water->GetProperties()->GetPropertyStringByName("REKA_NADRZ"), "Vltava");

    // An element of another class is no water area: no form, nothing written.
    const auto other = New<Tgis_LT>();
    // FDynamicProp is still set, so a dialog that went on to write would leave a property on this
    // element.
    dialog->SetOutput(other);
    dialog->DoIt();
    EXPECT_TRUE(other->NoProperties());
}

TEST_F(AreaKindDialogs, ADistrictGivenAnothersNumberMergesIntoIt)
{
    const auto layer = New<TOwnerEntity>();
    auto* upper = layer->Add<Tgis_LS>();
    upper->SetCislo(5);
    upper->FNazev = "Horní";
    upper->FKR = 2;
    const auto upperArea = Square(0, 100);
    upper->AddGeometry(upperArea);
    auto* lower = layer->Add<Tgis_LS>();
    lower->SetCislo(7);
    const auto lowerArea = Square(200, 100);
    lower->AddGeometry(lowerArea);

    const auto dialog = New<TRevPDialog>();
    // The districts of this owner are the ones among which the dialog looks for the number
    // entered.
    dialog->FLayer = layer.Get();
    // A new area with the number of a district joins it, which keeps its attributes.
    const auto drawn = Square(400, 50);
    dialog->SetInput(drawn);
    const ModalOperator joining([&](QDialog& form) {
        auto& fields = *static_cast<TRevPDialog_Form*>(&form);
        EXPECT_FALSE(fields.b_Delete->isEnabled());
        fields.ed_Cislo->setValue(5);
        // This name must be lost: the district that is joined keeps "Horní".
        fields.ed_Nazev->setText("Jiný");
        Press(form, "OK");
    });
    dialog->DoIt();
    EXPECT_EQ(dialog->GetOutput(), upper);
    EXPECT_EQ(upper->FNazev, "Horní");
    // The drawn square runs from 400 to 400 + 50 = 450, so the right edge shows that it was added
    // to the district.
    EXPECT_NEAR(upper->GetGeometry()->GetDoubleRect().MaxX, 450, 1e-9);

    // With no input and a district as output, the dialog edits that district and does not file a
    // new area.
    dialog->SetInput(nullptr);
    dialog->SetOutput(lower);
    const ModalOperator merging([&](QDialog& form) {
        auto& fields = *static_cast<TRevPDialog_Form*>(&form);
        EXPECT_EQ(fields.ed_Cislo->value(), 7);
        fields.ed_Cislo->setValue(5);
        // When an existing district is renumbered, the name entered wins, unlike in the joining
        // above.
        fields.ed_Nazev->setText("Spojený");
        Press(form, "OK");
    });
    // The reference turns empty once the district is freed, which the plain pointer could not
    // tell.
    const Ref<Tgis_LS> merged = lower;
    dialog->DoIt();
    EXPECT_FALSE(merged);
    EXPECT_EQ(layer->Count(), 1);
    EXPECT_EQ(dialog->GetOutput(), upper);
    EXPECT_EQ(upper->FNazev, "Spojený");
    // The district already reached from 0 to 450, and the square of the other one, 200 to 300,
    // lies inside, so the extent stays the same.
    EXPECT_NEAR(upper->GetGeometry()->GetDoubleRect().MinX, 0, 1e-9);
    EXPECT_NEAR(upper->GetGeometry()->GetDoubleRect().MaxX, 450, 1e-9);
}

TEST_F(AreaKindDialogs, AForestTypeIsFiledFromAClickIntoDrawnLines)
{
    // A closed ring of 100 by 100 around the click, which gives the area of 10000 checked below.
    AddLine("LIN_SLU", {At(-50, -50), At(50, -50), At(50, 50), At(-50, 50), At(-50, -50)});
    Work("AREAS", "FORESTTYPES");
    const ModalOperator user([&](QDialog& form) {
        QTest::keyClicks(static_cast<TTypPDialog_Form*>(&form)->ed_LT, "516");
        Press(form, "OK");
    });
    Click(At(0, 0));
    ASSERT_EQ(Layer("ARE_LT").Count(), 1);
    auto* type = As<Tgis_LT>(Layer("ARE_LT").Get(0));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->FSLT, "51");
    EXPECT_NEAR(GeometryOf<TAreaElement>(type)->GetArea(), 10000, 1e-6);
    // Every name that the task and its tool looked up was found.
    EXPECT_EQ(unresolvedNames, QStringList());
}

} // namespace
} // namespace kib::test
