#pragma once

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <optional>

namespace kib {

/// A control in which Enter moves on to the next control, so that a form can be filled in from the
/// numeric keypad.
template <class Control>
class EnterAsTab : public Control {
public:
    using Control::Control;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            this->focusNextPrevChild(!event->modifiers().testFlag(Qt::ShiftModifier));
        else
            Control::keyPressEvent(event);
    }
};

/// An edit field that can read its text as a number. A text that is no number is reported and counts as
/// an empty one.
class TKEdit : public EnterAsTab<QLineEdit> {
public:
    using EnterAsTab::EnterAsTab;

    double AsFloat() const;
    /// The value as AsStringRound shows it.
    double AsFloatRound(int precision, int decimals) const;
    /// Rounded to `precision` significant digits and written with `decimals` decimals.
    QString AsStringRound(int precision, int decimals) const;

private:
    std::optional<double> Number() const;
};

/// Its mask is the input mask of the line edit.
using TKMaskEdit = EnterAsTab<QLineEdit>;
using TKComboBox = EnterAsTab<QComboBox>;

} // namespace kib
