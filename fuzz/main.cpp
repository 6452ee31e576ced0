// Feeds one reader with damaged files. A crash, a hang or a runaway allocation ends the run, and leaves the
// file that caused it. See docs/robustness.md.

#include "mutator.h"
#include "platform/core/error.h"
#include "platform/core/library_locale.h"
#include "platform/core/safe_file.h"
#include "targets.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>

#include <iostream>
#include <map>
#include <optional>

#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace kib::fuzz {
namespace {

/// Of processor time, so that a busy machine does not pass for a hang. The signal ends the run.
constexpr int kHangSeconds = 10;

void AllowProcessorTime(int seconds)
{
    const itimerval timer = {.it_interval = {}, .it_value = {.tv_sec = seconds, .tv_usec = 0}};
    setitimer(ITIMER_PROF, &timer, nullptr);
}

void LimitMemory()
{
    // The address sanitizer reserves terabytes, and has a limit of its own.
#ifndef __SANITIZE_ADDRESS__
    constexpr rlimit kLimit = {rlim_t(2) << 30, rlim_t(2) << 30};
    setrlimit(RLIMIT_DATA, &kLimit);
#endif
}

/// A leak check takes a good part of a second, so it comes after this many files, which are kept until then.
constexpr int kFilesPerLeakCheck = 500;

/// Whether memory is left that nothing can reach.
bool Leaked()
{
#ifdef __SANITIZE_ADDRESS__
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

/// What the user was told while the reader ran: its message boxes, then the protocol lines in which it
/// complained, as many readers tell there the damage that they read past.
QStringList Told(const Target& target, const test::TestWorld& world)
{
    static const std::map<const Target*, QRegularExpression> reports = [] {
        std::map<const Target*, QRegularExpression> expressions;
        for (const Target& known : Targets())
            if (known.reports)
                expressions.emplace(&known,
                                    QRegularExpression(QRegularExpression::anchoredPattern(known.reports)));
        return expressions;
    }();
    const auto report = reports.find(&target);
    QStringList told = world.prompt.Texts();
    for (const QString& line : world.prompt.ProtocolLines())
        if (report == reports.end() || !report->second.match(line).hasMatch())
            told.append(line);
    return told;
}

/// False if the reader refuses the file or tells the user anything. What it told, and why it refused, goes to
/// `told`.
bool Read(const Target& target, const QString& file, QStringList* told)
{
    const test::TestWorld world;
    std::optional<QString> refusal;
    try {
        target.read(file);
    } catch (const Error& error) {
        refusal = error.Text();
    }
    QStringList texts = Told(target, world);
    if (refusal)
        texts.append(*refusal);
    if (told)
        *told = texts;
    return !refusal && texts.isEmpty();
}

/// Reads the file as `Read` does, within the processor time of a read: the leak check and the writing of the
/// next file that follow it are not counted against the read.
bool Accepts(const Target& target, const QString& file, QStringList* told = nullptr)
{
    AllowProcessorTime(kHangSeconds);
    const bool accepted = Read(target, file, told);
    AllowProcessorTime(0);
    return accepted;
}

void Fuzz(const Target& target, int seconds, unsigned number)
{
    Mutator mutator(target.seeds(), number);
    const test::TempFolder folder;
    // What a damaged script or model writes stays there too.
    QDir::setCurrent(folder.Path());
    std::cout << target.name << ": a finding will be left in " << qPrintable(folder.Path()) << std::endl;

    int files = 0;
    int accepted = 0;
    QStringList unchecked;
    for (const QDeadlineTimer end{std::chrono::seconds(seconds)}; !end.hasExpired(); ++files) {
        // Under one name, a reader might answer from its cache.
        const QString file = folder.Write(QString::number(files) + '.' + target.extension, mutator.Next());
        accepted += Accepts(target, file);
        unchecked.append(file);
        if (unchecked.size() < kFilesPerLeakCheck && !end.hasExpired())
            continue;
        // A leak ends the run too, and leaves the files since the last check: one of them leaks again alone.
        if (Leaked()) {
            std::cout << target.name << ": a leak in one of files " << files + 1 - unchecked.size() << " to "
                      << files << std::endl;
            std::_Exit(1);
        }
        for (const QString& checked : std::exchange(unchecked, {}))
            QFile::remove(checked);
    }
    std::cout << target.name << ": " << files << " files, " << accepted << " read without a complaint\n";
}

/// The sound files that the changes start from, each read unchanged, with what it told; kept in the folder if
/// one is given.
int ReadSeeds(const Target& target, const QString& keptIn)
{
    const QByteArrayList seeds = target.seeds();
    const test::TempFolder temporary;
    const QDir folder(keptIn.isEmpty() ? temporary.Path() : QDir().absoluteFilePath(keptIn));
    if (!folder.mkpath(".")) {
        std::cerr << "Cannot make " << qPrintable(folder.path()) << '\n';
        return 2;
    }
    QDir::setCurrent(temporary.Path());
    int accepted = 0;
    for (qsizetype index = 0; index < seeds.size(); ++index) {
        const QString file =
            folder.absoluteFilePath("seed" + QString::number(index) + '.' + target.extension);
        WriteFileSafely(file, seeds[index]);
        QStringList told;
        const bool read = Accepts(target, file, &told);
        accepted += read;
        std::cout << "seed " << index << " (" << seeds[index].size()
                  << " bytes): " << (read ? "read\n" : "refused\n");
        for (const QString& text : told)
            std::cout << "  " << qPrintable(text) << '\n';
    }
    std::cout << target.name << ": " << seeds.size() << " seeds, " << accepted << " read without a complaint"
              << std::endl;
    return Leaked() ? 1 : 0;
}

int Run(const QStringList& arguments)
{
    const auto target = std::ranges::find(Targets(), arguments.value(1), &Target::name);
    if (target == Targets().end() || arguments.size() < 3) {
        std::cerr << "Usage: Fuzz READER SECONDS [NUMBER], Fuzz READER FILE, Fuzz READER FOLDER,\n"
                     "or Fuzz READER --seeds [FOLDER]. The readers:\n";
        for (const Target& known : Targets())
            std::cerr << "  " << known.name << '\n';
        return 2;
    }
    LimitMemory();
    if (arguments[2] == "--seeds")
        return ReadSeeds(*target, arguments.value(3));
    if (const QFileInfo folder(arguments[2]); folder.isDir()) {
        // Files made for the reader elsewhere, each read as the fuzzer reads its own; a crash or a hang ends
        // the run with the files before it named.
        target->seeds();
        int accepted = 0;
        const QFileInfoList files = QDir(folder.absoluteFilePath()).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& file : files) {
            std::cout << qPrintable(file.fileName()) << std::endl;
            accepted += Accepts(*target, file.absoluteFilePath());
        }
        std::cout << target->name << ": " << files.size() << " files, " << accepted
                  << " read without a complaint\n";
        return Leaked() ? 1 : 0;
    }
    if (QFile::exists(arguments[2])) {
        target->seeds();
        QStringList told;
        std::cout << (Accepts(*target, QDir().absoluteFilePath(arguments[2]), &told) ? "read\n"
                                                                                     : "refused\n");
        for (const QString& text : told)
            std::cout << "  " << qPrintable(text) << '\n';
    } else {
        Fuzz(*target, arguments[2].toInt(), arguments.value(3).toUInt());
    }
    return 0;
}

} // namespace
} // namespace kib::fuzz

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    kib::SetLibraryLocale();
    return kib::fuzz::Run(QApplication::arguments());
}
