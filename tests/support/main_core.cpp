/*
 * Runs the linked tests under a Qt application without windows.
 */
#include "platform/core/library_locale.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    // Takes the test flags out of argv before Qt reads it.
    testing::InitGoogleMock(&argc, argv);
    const QCoreApplication application(argc, argv);
    kib::SetLibraryLocale();
    return RUN_ALL_TESTS();
}
