/*
 * Sets the locale, Qt's translated texts, the style, the window icon and the palette for the whole
 * application, which must already exist. It starts with the light colours, and SetDarkLook can
 * switch them later.
 */
#include "platform/widgets/look.h"

#include "platform/core/paths.h"

#include <QHash>
#include <QLibraryInfo>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

namespace kib {

namespace {

QPalette DarkPalette()
{
    QPalette palette(QColor(0x3c, 0x3f, 0x41), QColor(0x30, 0x32, 0x34));
    palette.setColor(QPalette::Base, QColor(0x23, 0x25, 0x27));
    palette.setColor(QPalette::AlternateBase, QColor(0x2b, 0x2d, 0x2f));
    palette.setColor(QPalette::Highlight, QColor(0x3f, 0x7d, 0x54));
    palette.setColor(QPalette::Link, QColor(0xa6, 0xca, 0xf0));
    return palette;
}

} // namespace

void ApplyApplicationLook()
{
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    QLocale::setDefault(czech);
    // Owned by the application, because an installed translator has to outlive this function.
    auto* translator = new QTranslator(qApp);
    if (translator->load(czech, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);

    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setWindowIcon(Icon("kib"));
    SetDarkLook(false);
}

void SetDarkLook(bool dark)
{
    // The light colours come from the current style, which is why the style is set before the
    // first call.
    QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
}

QIcon Icon(const QString& name)
{
    // One icon for each file: each new one would put its own copies of the same pictures into the pixmap cache.
    static QHash<QString, QIcon> icons;
    const QString file = ProgramFolder() + "icons/" + name + ".svg";
    if (const auto known = icons.constFind(file); known != icons.constEnd())
        return *known;
    // A missing file is not remembered, so an icon that appears later is still found.
    if (!FileExists(file))
        return QIcon();
    return icons.insert(file, QIcon(ResolvePath(file))).value();
}

} // namespace kib
