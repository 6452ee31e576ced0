#include "platform/core/library_locale.h"

#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    // Windows stay off the screen unless a platform is asked for by name.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleMock(&argc, argv);
    const QApplication application(argc, argv);
    kib::SetLibraryLocale();
    return RUN_ALL_TESTS();
}
