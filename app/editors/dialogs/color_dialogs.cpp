/*
 * Offers the platform's full colour picker as a tool and a grid of numbered palette buttons as a
 * dialog, both starting from the colour given and changing it only when the user settles on
 * another.
 */
#include "app/editors/dialogs/color_dialogs.h"

#include "draw/geometry/palette.h"
#include "kernel/reflection/publisher.h"
#include "platform/canvas/canvas.h"
#include "platform/widgets/modal.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPushButton>

namespace kib {

KIB_PUBLISH(TZarno_ColorDialog, "t_MeasureMonitor")
{
    p.Field("Color", &Self::FColor);
}

void TZarno_ColorDialog::DoIt()
{
    QColorDialog dialog(ToQColor(FColor));
    FResult = RunModal(dialog) == QDialog::Accepted;
    if (FResult)
        FColor = FromQColor(dialog.currentColor());
}

TSimpleColordialog::TSimpleColordialog(int current, QWidget* parent) : QDialog(parent), color(current)
{
    constexpr int kSide = 4;
    setWindowTitle("Barvy");
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    for (int number = 0; number < kSide * kSide; ++number) {
        auto* button = new QPushButton;
        ShowPaletteColor(*button, number);
        // Rows fill from left to right: number 6 lands in row 1, column 2.
        grid->addWidget(button, number / kSide, number % kSide);
        connect(button, &QPushButton::clicked, this, [this, number] {
            color = number;
            accept();
        });
        if (number == current)
            button->setFocus();
    }
}

void ShowPaletteColor(QAbstractButton& button, int number)
{
    QPixmap swatch(16, 16);
    swatch.fill(ToQColor(DejBarvicku(number)));
    button.setIcon(swatch);
    // The text is data as well as a label: TKavonLineDialog_Form::GetColor parses it back into the
    // number.
    button.setText(QString::number(number));
}

} // namespace kib
