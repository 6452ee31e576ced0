/*
 * Opens the harvest area dialog on a square of 100 by 100 metres and checks what it makes of the
 * input. A ModalOperator is set up before each DoIt, since it has to work the form while DoIt is
 * still running. The results are read afterwards from GetOutput, from the flags of the dialog and
 * from the input area. One dialog object serves several runs within a test, so what a run leaves
 * behind matters to the next.
 */
#include "app/editors/dialogs/harvest_area_dialog.h"
#include "app/mapview/elements/forest_areas.h"
#include "editing_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace kib::test {
namespace {

struct HarvestAreaDialog : testing::Test, EditingWindow {
    HarvestAreaDialog()
    {
        Open();
        area->SetCoords(Path{At(0, 0), At(100, 0), At(100, 100), At(0, 100)});
        area->CalculateLabelProps();
        dialog->SetInput(area);
    }

    Owned<TAreaElement> area = New<TAreaElement>();
    Owned<TTezPDialog> dialog = New<TTezPDialog>();
};

TEST_F(HarvestAreaDialog, HatchesAreChosenFromTheirPictures)
{
    // Both flags are set before DoIt, so the list is already filled with pictures when the form
    // opens.
    dialog->FSRFOnly = true;
    dialog->FSRFPictures = true;
    QStringList offered;
    const ModalOperator user([&](QDialog& form) {
        auto* hatches = form.findChild<QComboBox*>();
        for (int index = 0; index < hatches->count(); ++index)
            offered << hatches->itemText(index);
        // The first is plain black; a hatch shows lines on the light page.
        const QImage black = hatches->itemIcon(0).pixmap(30, 20).toImage();
        const QImage hatch = hatches->itemIcon(2).pixmap(30, 20).toImage();
        EXPECT_EQ(black.pixelColor(15, 10), QColor(Qt::black));
        EXPECT_NE(hatch, black);
        // Strokes of the hatch over the light grey page.
        std::set<QRgb> colours;
        // In this format each pixel reads with full alpha, as qRgb gives it, so the colours can be
        // compared directly.
        const QImage pixels = hatch.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                colours.insert(pixels.pixel(x, y));
        EXPECT_TRUE(colours.contains(qRgb(0xF0, 0xF0, 0xF0)));
        // The page alone would give one colour; a second one proves that strokes were drawn.
        EXPECT_GT(colours.size(), 1u);
        // Two steps down from the first entry choose index 2, which is the entry expected in
        // ZNACKA below.
        QTest::keyClick(hatches, Qt::Key_Down);
        QTest::keyClick(hatches, Qt::Key_Down);
        Press(form, "OK");
    });
    dialog->DoIt();
    ASSERT_GT(offered.size(), 3);
    EXPECT_EQ(offered.front(), "1");
    EXPECT_TRUE(dialog->FSrfPrepared);
    auto* hatched = As<TSRFPlocha>(dialog->GetOutput());
    ASSERT_NE(hatched, nullptr);
    EXPECT_EQ(hatched->GetPropertyStringByName("ZNACKA"), offered[2]);
    EXPECT_EQ(hatched->GetPropertyIntByName("Barva"), 15);
    EXPECT_TRUE(dialog->FSRFPictures);
}

TEST_F(HarvestAreaDialog, UntickingPicturesGoesBackToTypedHatches)
{
    dialog->FSRFPictures = true;
    Answering("Storno", [&] { dialog->DoIt(); });
    // The prepared pictures outlive a Storno, so the next run starts with them.
    ASSERT_TRUE(dialog->FSrfPrepared);
    const ModalOperator user([&](QDialog& form) {
        // Unticking holds although the form is then left by Storno: the flag is off after the run,
        // and the run after that shows entries without icons.
        Button(form, "Šrafy graficky").click();
        Press(form, "Storno");
    });
    dialog->DoIt();
    EXPECT_FALSE(dialog->FSRFPictures);

    QIcon firstIcon;
    const ModalOperator again([&](QDialog& form) {
        firstIcon = form.findChild<QComboBox*>()->itemIcon(1);
        Press(form, "Storno");
    });
    dialog->DoIt();
    EXPECT_TRUE(firstIcon.isNull());
    EXPECT_FALSE(dialog->FSrfPrepared);
}

// A typing slip in a number is refused with its message, and the dialog stays with the values typed; a
// decimal point is taken as the comma. Before, OK closed the dialog and the slip became 0.
TEST_F(HarvestAreaDialog, NumbersThatAreNoNumbersAreRefusedAndTheDialogStays)
{
    // One slip: the field it is typed into, the text, and the message expected for it.
    struct Case {
        QLineEdit* TTezPDialog_Form::*field;
        const char* typed;
        const char* told;
    };
    const Case cases[] = {
        {&TTezPDialog_Form::ed_Area, "2,5a", "Výměra musí být číslo."},
        {&TTezPDialog_Form::ed_Nalehavost, "2x", "Naléhavost musí být celé číslo."},
        {&TTezPDialog_Form::ed_Zpusob, "1,5", "Způsob musí být celé číslo."},
    };
    // Values that the dialog accepts, among them a decimal point and a number with a blank before
    // it.
    const auto fill = [](TTezPDialog_Form& form) {
        form.ed_Area->setText("2.75");
        form.ed_Nalehavost->setText("3");
        form.ed_Zpusob->setText(" 1");
    };
    for (const Case& slip : cases) {
        // The prompt collects the messages of the whole test; those from this index on belong to
        // this run.
        const qsizetype told = prompt.Texts().size();
        bool stayed = false;
        const ModalOperator user([&](QDialog& window) {
            auto& form = static_cast<TTezPDialog_Form&>(window);
            // All fields are filled well first and one is then spoilt, so exactly one message can
            // be expected.
            fill(form);
            (form.*slip.field)->setText(slip.typed);
            Press(form, "OK");
            // Read between the two buttons, because Storno closes the form in any case.
            stayed = form.isVisible();
            Press(form, "Storno");
        });
        dialog->DoIt();
        EXPECT_TRUE(stayed) << slip.typed;
        EXPECT_EQ(prompt.Texts().mid(told), QStringList(slip.told));
        EXPECT_EQ(dialog->GetOutput(), nullptr) << slip.typed;
    }
    // The same dialog accepts good values after three refused runs.
    const ModalOperator user([&](QDialog& window) {
        fill(static_cast<TTezPDialog_Form&>(window));
        Press(window, "OK");
    });
    dialog->DoIt();
    auto* made = As<TTEZPlocha>(dialog->GetOutput());
    ASSERT_NE(made, nullptr);
    // The size is written to the input area itself, while the other two numbers become properties
    // of the new element.
    EXPECT_DOUBLE_EQ(area->GetFixedArea(), 2.75);
    EXPECT_EQ(made->GetPropertyIntByName("NALEHAVOST"), 3);
    EXPECT_EQ(made->GetPropertyIntByName("ZPUSOB"), 1);
}
} // namespace
} // namespace kib::test
