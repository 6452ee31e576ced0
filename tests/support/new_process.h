#pragma once

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

/// For tests that a file is whole without anything that its writer still holds in memory. The test runs a
/// second time in a new process, and tells by FileOfFirstProcess which run it is in.
namespace kib::test {

inline constexpr char kHandedFileVariable[] = "KIB_TEST_HANDED_FILE";

/// Empty in the first process.
inline QString FileOfFirstProcess()
{
    return qEnvironmentVariable(kHandedFileVariable);
}

inline testing::AssertionResult PassesInNewProcess(const QString& file)
{
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kHandedFileVariable, file);
    // The test's report is the first process's.
    environment.remove("GTEST_OUTPUT");
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QCoreApplication::applicationFilePath(),
                 {QString("--gtest_filter=%1.%2").arg(test.test_suite_name(), test.name())});
    if (second.waitForFinished() && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << second.readAll().toStdString();
}

} // namespace kib::test
