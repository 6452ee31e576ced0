#include "app/program/register.h"
#include "app/shell/program.h"
#include "platform/core/date_time.h"

int main(int argc, char** argv)
{
    kib::ReadTimeZoneOnce();
    const QApplication application(argc, argv);
    kib::RegisterProgramClasses();
    return kib::RunProgram();
}
