/*
 * Shows a VersionPanel for the arguments after the program's own name, with settings from the INI
 * file, and runs until it closes.
 */
#include "panel/window/version_panel.h"
#include "platform/core/library_locale.h"
#include "platform/widgets/look.h"
#include "platform/widgets/window_prompt.h"

int main(int argc, char** argv)
{
    const QApplication application(argc, argv);
    kib::SetLibraryLocale();
    kib::ApplyApplicationLook();
    const kib::WindowPrompt prompt;
    kib::VersionPanel panel(QApplication::arguments().mid(1), kib::ReadPanelSettings());
    panel.show();
    return QApplication::exec();
}
