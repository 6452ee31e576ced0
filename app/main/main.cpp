#include "app/program/register.h"
#include "app/shell/program.h"
#include "platform/core/date_time.h"
#include "platform/core/library_locale.h"

#include <cstdio>

namespace {

QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    // Told before the window system is reached, which a terminal without a display lacks.
    if (kib::AsksForUsage(ArgumentsOf(argc, argv))) {
        std::fputs(kib::CommandLineUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    kib::ReadTimeZoneOnce();
    const QApplication application(argc, argv);
    if (const auto option = kib::UnknownOption(ArgumentsOf(argc, argv))) {
        std::fputs(
            ("KIB: neznámá volba " + *option + "\n" + kib::CommandLineUsage()).toLocal8Bit().constData(),
            stderr);
        return 2;
    }
    kib::SetLibraryLocale();
    kib::RegisterProgramClasses();
    return kib::RunProgram();
}
