#pragma once

#include "tests/support/test_support.h"

#include <QProcess>
#include <QStandardPaths>

/// Converts workbooks with LibreOffice, an independent reader, for tests that look at what it makes of them.
namespace kib::test {

/// The LibreOffice program, or empty when it is not installed.
inline QString LibreOffice()
{
    for (const char* name : {"soffice", "libreoffice"})
        if (const QString program = QStandardPaths::findExecutable(name); !program.isEmpty())
            return program;
    return {};
}

/// Converts the file to .xlsx in `folder` with a scratch user profile, and answers the new file's path.
inline QString ConvertToXlsx(const QString& file, const TempFolder& folder)
{
    QProcess office;
    office.start(LibreOffice(), {"--headless", "-env:UserInstallation=file://" + folder.Path("profile"),
                                 "--convert-to", "xlsx", "--outdir", folder.Path("xlsx"), file});
    if (!office.waitForFinished(240000) || office.exitCode() != 0)
        throw Error("LibreOffice: " + QString::fromUtf8(office.readAllStandardError()));
    const QString converted = folder.Path("xlsx/" + QFileInfo(file).completeBaseName() + ".xlsx");
    if (!QFileInfo::exists(converted))
        throw Error("LibreOffice did not convert " + file + ": " +
                    QString::fromUtf8(office.readAllStandardOutput()));
    return converted;
}

} // namespace kib::test
