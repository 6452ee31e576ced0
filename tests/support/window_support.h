#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStringList>

#include <stdexcept>

/// Working a window as its user would. For test programs with WIDGETS.
namespace kib::test {

/// The application of a benchmark that works windows without a display, made on the first call.
inline void StartOffscreenApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (!qApp)
        new QApplication(argc, argv);
}

/// The button, check box or radio button with that caption, less its "&"; throws if there is none.
inline QAbstractButton& Button(const QWidget& window, const QString& caption)
{
    for (auto* button : window.findChildren<QAbstractButton*>()) {
        if (button->text().remove('&') == caption)
            return *button;
    }
    throw std::runtime_error("No button " + caption.toStdString());
}

inline void Press(const QWidget& window, const QString& caption)
{
    Button(window, caption).click();
}

/// The texts of the labels that the window shows.
inline QStringList LabelTexts(const QWidget& window)
{
    QStringList texts;
    for (const auto* label : window.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&window) && !label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

} // namespace kib::test
