#pragma once

#include "app/reports/excel/excel_service.h"
#include "app/reports/register.h"
#include "platform/core/paths.h"
#include "platform/workbook/workbook_files.h"
#include "tests/support/freexl_reader.h"
#include "tests/support/test_unit.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace kib::test {

/// A program folder with the real code tables, empty plans and templates; the templates are copies, so that
/// a test may spoil them.
class ReportProgramFolder {
public:
    ReportProgramFolder()
    {
        RegisterReports();
        QDir().mkpath(JoinPath(ProgramFolder(), "sablony"));
        for (const QFileInfo& file : QDir(built_).entryInfoList({"*.xlt", "*.xltx"}))
            QFile::copy(file.filePath(), JoinPath(ProgramFolder(), "sablony/" + file.fileName()));
    }
    ~ReportProgramFolder() { zavriVsechnySesity(); }
    QString Template(const QString& name) const
    {
        return JoinPath(ProgramFolder(), "sablony/" + name + ".xlt");
    }

private:
    const QString built_ = ProgramPath("sablony");
    const PlanProgramFolder program_; // the program folder from here on
};

/// A workbook that the reports wrote, read back; a foreign reader must read it too.
inline std::unique_ptr<Workbook> ReadMadeWorkbook(const QString& path)
{
    EXPECT_NO_THROW(ReadWithFreeXL(path)) << qPrintable(path);
    return ReadWorkbook(path);
}

} // namespace kib::test
