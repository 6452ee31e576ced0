#pragma once

// The C library's locale of a Czech planner's machine, made by localedef in a folder of the test's own, so that no
// system file is needed: while it lives the process runs as the program does there, with the whole locale taken
// from LANG=cs_CZ.UTF-8 (as Qt's application object takes it) and then the program's own start-up.

#include "platform/core/library_locale.h"
#include "tests/support/test_support.h"

#include <QProcess>

#include <clocale>
#include <string>

namespace kib::test {

class CzechLocale {
public:
    CzechLocale() : before_(std::setlocale(LC_ALL, nullptr)), path_(qgetenv("LOCPATH"))
    {
        QProcess make;
        make.start("localedef", {"-i", "cs_CZ", "-f", "UTF-8", folder_.Path("cs_CZ.UTF-8")});
        if (!make.waitForFinished(60000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
            missing_ = "localedef could not make cs_CZ.UTF-8 (package locales): " +
                       (make.error() == QProcess::FailedToStart ? QString("it is not installed")
                                                                : QString::fromLocal8Bit(make.readAllStandardError()));
            return;
        }
        qputenv("LOCPATH", folder_.Path().toLocal8Bit());
        if (!std::setlocale(LC_ALL, "cs_CZ.UTF-8")) {
            missing_ = "the C library refused the locale cs_CZ.UTF-8 that localedef made";
            return;
        }
        SetLibraryLocale();
    }

    ~CzechLocale()
    {
        std::setlocale(LC_ALL, before_.c_str());
        if (path_.isNull())
            qunsetenv("LOCPATH");
        else
            qputenv("LOCPATH", path_);
    }

    CzechLocale(const CzechLocale&) = delete;
    CzechLocale& operator=(const CzechLocale&) = delete;

    /// Why the locale could not be made, or nothing.
    QString Missing() const { return missing_; }

private:
    TempFolder folder_;
    std::string before_;
    QByteArray path_;
    QString missing_;
};

} // namespace kib::test
