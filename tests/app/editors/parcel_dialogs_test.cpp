// The dialogs that describe parcels, parcel groups and cadastral areas drawn on the cadastral map.

#include "app/editors/dialogs/parcel_dialogs.h"
#include "app/editors/register.h"
#include "app/geomtools/parcels/model_walk.h"
#include "app/gis/cadastre/owners.h"
#include "platform/widgets/modal.h"
#include "tests/support/test_shapes.h"
#include "tests/support/test_world.h"
#include "tests/support/window_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace kib::test {
namespace {

// Builds a square with its corner at x, y and works out its label properties before handing it on.
// The caller owns the result; the fixture gives it away with Release().
Owned<TPolyLineAreaElement> Area(double x, double y, double side)
{
    Owned<TPolyLineAreaElement> area = RingArea(Square(x, y, side));
    area->CalculateLabelProps();
    return area;
}

// Replaces the text by key presses, so the form reacts as it does to a user. The field has to be a
// QLineEdit or an editable QComboBox, as the pointer is not tested before use.
void Type(QWidget* field, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(field);
    if (auto* list = qobject_cast<QComboBox*>(field))
        edit = list->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

/// Area 600100 with group 1 drawn over the square from 0 to 100, and parcel 10 of one part; owner 5 owns the
/// whole area.
class ParcelDialogs : public testing::Test, public TestWorld {
protected:
    ParcelDialogs()
    {
        RegisterEditors();
        unit = cadastre->CreateKatastrCislo(600100);
        unit->FNazev = "Lhota";
        group = cadastre->CreateSkupinaParcelCislo(1);
        group->AddGeometry(Area(0, 0, 100).Release());
        parcel = cadastre->CreateParcelaCislo(10, 0, -1);
        part = cadastre->CreateParCast();
        part->AddGeometry(Area(0, 0, 50).Release());
        unit->SetMajitel(owners->CreateMajitelCislo("5"));
        cadastre->UpdateAll();
    }

    /// Runs the dialog, fills its form and presses OK.
    template <class Dialog, class Form>
    void Answer(Dialog& dialog, const std::function<void(Form&)>& fill)
    {
        // The form type must be the one the dialog opens, since the cast is unchecked. The
        // operator is set before DoIt(), which returns only after the form has closed.
        const ModalOperator user([&](QDialog& window) {
            fill(static_cast<Form&>(window));
            Press(window, "OK");
        });
        dialog.DoIt();
    }

    // Members are initialised in the order they are declared, so `data` has to stay above the two
    // lists made in it.
    TOwnerEntity* const data = world->GetObjectModel()->AddNamed<TOwnerEntity>("DATA");
    Tgis_ParcelModel* const cadastre = data->AddNamed<Tgis_ParcelModel>("PARCELY");
    Tgis_Majitele* const owners = data->AddNamed<Tgis_Majitele>("MAJITELE");
    Tgis_Katastr* unit = nullptr;
    Tgis_SkupinaParcel* group = nullptr;
    Tgis_Parcela* parcel = nullptr;
    Tgis_ParcelaCast* part = nullptr;
};

using PartForm = TKatastrPDialog_Form;

TEST_F(ParcelDialogs, APartDrawnInsideAGroupGetsThatGroupAndItsNumbers)
{
    // The square from 60 to 80 lies inside the group but clear of the existing part, which ends at
    // 50. Its 20 by 20 makes 400 square metres, shown as 0,04 hectares.
    Owned<TPolyLineAreaElement> drawn = Area(60, 60, 20);
    Owned<TKatastrPDialog> dialog = New<TKatastrPDialog>();
    dialog->FDynamicProps = "POZN_TERENU";
    dialog->FColor = 6;
    // An input shape asks for a new part, which comes back as the output; the tests below set an
    // existing part as the output to edit it.
    dialog->SetInput(drawn);
    Answer<TKatastrPDialog, PartForm>(*dialog, [](PartForm& form) {
        EXPECT_EQ(form.cb_Katastr->currentText(), "600100");
        EXPECT_EQ(form.cb_SkupinaParcel->currentText(), "1");
        EXPECT_EQ(form.l_PlochaCasti->text(), "0,04");
        // The minus sign is enough to tick cb_Stavebni, and the number is kept as -12.
        Type(form.ed_Cislo, "-12");
        EXPECT_TRUE(form.cb_Stavebni->isChecked());
        EXPECT_EQ(form.l_ParSkuKn->text(), "1");
        form.cb_NEP->click();
        EXPECT_EQ(form.l_ParSkuKn->text(), "3");
        Type(form.cb_Vlastnik, "77");
        form.SetDynamicProp("POZN_TERENU", "u potoka");
    });
    auto* made = As<Tgis_ParcelaCast>(dialog->GetOutput());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSkupinaParcel(), group);
    EXPECT_EQ(made->GetParcela()->GetCislo(), -12);
    EXPECT_EQ(made->GetKatastr(), unit);
    EXPECT_TRUE(made->FNEP);
    EXPECT_EQ(made->FBarva, 6);
    ASSERT_NE(made->GetMajitel(), nullptr);
    EXPECT_EQ(made->GetMajitel()->GetCislo(), "77");
    EXPECT_EQ(unit->GetMajitel(), nullptr) << "without (Celé KU) the area loses its owner";
    EXPECT_EQ(made->GetPropertyStringByName("POZN_TERENU"), "u potoka");
}

TEST_F(ParcelDialogs, ANewParcelNumberMovesThePartAndFreesTheParcelLeftEmpty)
{
    // A Ref turns null when its object is freed, which a plain pointer like `parcel` could not
    // show.
    const Ref<Tgis_Parcela> old = parcel;
    Owned<TKatastrPDialog> dialog = New<TKatastrPDialog>();
    dialog->SetOutput(part);
    Answer<TKatastrPDialog, PartForm>(*dialog, [](PartForm& form) {
        EXPECT_EQ(form.ed_Cislo->text(), "10");
        EXPECT_TRUE(form.cb_CeleKU->isChecked());
        form.cb_CeleKU->click();
        Type(form.ed_Cislo, "20");
        Type(form.ed_Vymera, "0,25");
    });
    EXPECT_FALSE(old) << "the parcel that kept no part is freed";
    ASSERT_NE(part->GetParcela(), nullptr);
    EXPECT_EQ(part->GetParcela()->GetCislo(), 20);
    EXPECT_DOUBLE_EQ(part->GetParcela()->FVymera, 0.25);
    EXPECT_EQ(unit->GetParcelaCislo(20, 0, -1), part->GetParcela());
}

// The cells reached by Tab, and typing: the values go to the cells of the values, named as the
// parcel list names them, whatever the spaces between the names; the names themselves cannot be typed over.
TEST_F(ParcelDialogs, ValuesTypedIntoThePropertyCellsAreKeptUnderTheirNames)
{
    Owned<TKatastrPDialog> dialog = New<TKatastrPDialog>();
    dialog->FDynamicProps = "POZN_TERENU, STAV";
    dialog->SetOutput(part);
    Answer<TKatastrPDialog, PartForm>(*dialog, [](PartForm& form) {
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.DynamicGrid->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form.DynamicGrid));
        // Each key goes to the widget that has the focus at that moment, because typing opens an
        // editor in the cell, which takes the focus over. Tab then leads to the next value, past
        // the name cell.
        for (const QString typed : {"u potoka", "sucho"}) {
            for (const QChar letter : typed)
                QTest::keyClick(QApplication::focusWidget(), letter.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_EQ(form.DynamicNames(), QStringList({"POZN_TERENU", "STAV"}));
    });
    EXPECT_EQ(part->GetPropertyStringByName("POZN_TERENU"), "u potoka");
    EXPECT_EQ(part->GetPropertyStringByName("STAV"), "sucho");
}

TEST_F(ParcelDialogs, AGroupRefusesAnAreaNumberThatIsNoWholeNumberAndStaysOpen)
{
    Owned<TKatastrPDialog> dialog = New<TKatastrPDialog>();
    // With FPAR off the dialog describes a group and hides the panel of the parcel.
    dialog->FPAR = false;
    dialog->SetOutput(group);
    bool stayedOpen = false;
    // Answer() is not used here: its OK would leave the form open, and nothing would close it.
    // Visibility is read between OK and Storno, as Storno closes the form.
    const ModalOperator user([&](QDialog& window) {
        auto& form = static_cast<PartForm&>(window);
        EXPECT_FALSE(form.ParcelPanel->isVisibleTo(&form));
        Type(form.cb_Katastr, "60x");
        Type(form.ed_Katpar, "4");
        Press(window, "OK");
        stayedOpen = window.isVisible();
        Press(window, "Storno");
    });
    dialog->DoIt();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(prompt.Texts(), QStringList("Číslo katastru 60x není celé číslo."));
    // The valid 4 in ed_Katpar is not taken over either, so the refusal leaves the group as it
    // was; and no area 0 is made from the text that failed to convert.
    EXPECT_EQ(group->FKATPAR_KOD, 0);
    EXPECT_EQ(cadastre->GetKatastrCislo(0), nullptr);
}

TEST_F(ParcelDialogs, AnAreaTakesTheNumberOfAnotherAndMergesIntoIt)
{
    Tgis_Katastr* other = cadastre->CreateKatastrCislo(600200);
    other->FNazev = "Ves";
    // The two squares lie apart, 10000 each, so the merged area must come to 20000 with no overlap
    // to subtract.
    other->AddGeometry(Area(200, 0, 100).Release());
    unit->AddGeometry(Area(0, 0, 100).Release());
    Owned<TKUPDialog> dialog = New<TKUPDialog>();
    dialog->SetOutput(unit);
    using Form = TKUPDialog_Form;
    Answer<TKUPDialog, Form>(*dialog, [](Form& form) {
        EXPECT_EQ(form.cb_Nazev->currentText(), "Lhota");
        Type(form.cb_Katastr, "600200");
        Type(form.cb_Nazev, "Ves u Lhoty");
        Type(form.ed_ORP, "3101");
    });
    // The dialog's output moves on to the area merged into, and the old one is left without a
    // shape.
    EXPECT_EQ(dialog->GetOutput(), other);
    EXPECT_EQ(other->FNazev, "Ves u Lhoty");
    EXPECT_EQ(other->FORP, 3101);
    EXPECT_EQ(unit->GetGeometry(), nullptr);
    EXPECT_NEAR(ShapeArea(*other), 20000, 1e-6);
}

TEST_F(ParcelDialogs, WithoutAnOwnerListTheDialogsSaySo)
{
    owners->Free();
    Owned<TKUPDialog> area = New<TKUPDialog>();
    // No operator is set, so both dialogs have to return by themselves without waiting for a user;
    // each tells the same text once.
    area->DoIt();
    Owned<TKatastrPDialog> parcelDialog = New<TKatastrPDialog>();
    parcelDialog->DoIt();
    EXPECT_EQ(prompt.Texts(), QStringList(2, "V datech projektu není seznam vlastníků."));
}

} // namespace
} // namespace kib::test
