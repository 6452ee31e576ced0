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

/// Told on standard error with the usage; nothing runs.
int RefuseOption(const QString& option)
{
    std::fputs(("KIB: neznámá volba " + option + "\n" + kib::CommandLineUsage()).toLocal8Bit().constData(),
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Told before the window system is reached, which a terminal without a display lacks.
    const QStringList given = kib::WithoutQtOptions(ArgumentsOf(argc, argv));
    if (kib::AsksForUsage(given)) {
        std::fputs(kib::CommandLineUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (const auto option = kib::UnknownOption(given))
        return RefuseOption(*option);
    kib::ReadTimeZoneOnce();
    const QApplication application(argc, argv);
    // What Qt has left of its options: those of another window system than this one's.
    if (const auto option = kib::UnknownOption(ArgumentsOf(argc, argv)))
        return RefuseOption(*option);
    kib::SetLibraryLocale();
    kib::RegisterProgramClasses();
    return kib::RunProgram();
}
