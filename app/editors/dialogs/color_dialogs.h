#pragma once

#include "kernel/tool.h"
#include "platform/core/color.h"

#include <QDialog>

class QAbstractButton;

namespace kib {

/// Lets the user choose any colour. The result tells whether they have.
class TZarno_ColorDialog : public TBooleanTool {
    KIB_CLASS(TZarno_ColorDialog, TBooleanTool)
public:
    void DoIt() override;

    TColor FColor = clBlack;
};

/// The sixteen basic colours of the palette; a click chooses one.
class TSimpleColordialog : public QDialog {
public:
    TSimpleColordialog(int current, QWidget* parent);

    /// A number in the palette.
    int color;
};

/// Gives the button the number as its text, and that colour of the palette.
void ShowPaletteColor(QAbstractButton& button, int number);

} // namespace kib
