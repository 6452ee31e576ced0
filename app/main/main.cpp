#include "app/program/register.h"
#include "app/shell/program.h"
#include "platform/core/date_time.h"
#include "platform/core/library_locale.h"

int main(int argc, char** argv)
{
    kib::ReadTimeZoneOnce();
    const QApplication application(argc, argv);
    kib::SetLibraryLocale();
    kib::RegisterProgramClasses();
    return kib::RunProgram();
}
