#pragma once

#include "app/gis/project/project.h"
#include "app/gis/register.h"
#include "kernel/model_file/saver.h"
#include "platform/core/text_file.h"
#include "tests/support/test_support.h"

#include <QDirIterator>
#include <QProcess>

#include <functional>

#include <gtest/gtest.h>

namespace kib::test {

/// A freshly installed program folder for one test: the built one without its libraries and without what a
/// user has left there. To run the program, the test program USES Gis and NEEDS KIB.
class ProgramCopy : public TempFolder {
public:
    struct Outcome {
        /// -1 after a crash or a hang.
        int status;
        /// All that the program wrote: its standard output, then its standard error.
        QString output;
        /// Its standard output alone: the usage that --help asks for.
        QString standardOutput;
        /// Its standard error alone: messages, questions and protocol lines, and the sanitizers' reports.
        QString errors;
    };

    ProgramCopy()
    {
        const QStringList leftOut = {"lib*.so",    "KIB.INI",  "Root.ini", "KIBEDITOR.ZRN",
                                     "Plugin.ZRN", "KIB*.log", "KIB",      "ZARNOPanel"};
        for (QDirIterator files(ProgramPath(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            const QString name = QDir(ProgramPath()).relativeFilePath(files.next());
            if (!name.startsWith("Projekty/") && !QDir::match(leftOut, name))
                Write(name, ReadBytes(files.filePath()));
        }
        Write("KIB.INI", ReadBytes(SourcePath("runtime/defaults/KIB.INI")));
        QDir(Path()).mkdir("Projekty");
    }

    QString WriteScript(const QString& relativePath, const QString& text) const
    {
        return Write(relativePath, EncodeText(text, TextEncoding::Utf8));
    }

    /// Writes the file of a project that has no data yet, and answers its path.
    QString WriteProject(const QString& name) const
    {
        RegisterGis();
        const auto project = New<TZARNOLHCProject>();
        project->SetName(name);
        const QString file = Path("Projekty/" + name + ".ZPR");
        SaveModel(*project, file);
        return file;
    }

    /// Makes the sample project Projekty/Ukazka.ZPR here, as tools/make-sample makes it.
    void MakeSample() const
    {
        QFile::copy(ProgramPath("KIB"), Path("KIB"));
        QProcess maker;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_LIBRARY_PATH", ProgramPath());
        maker.setProcessEnvironment(environment);
        maker.setProcessChannelMode(QProcess::MergedChannels);
        maker.start(SourcePath("tools/make-sample"), {Path()});
        if (!maker.waitForFinished(kPatienceMs) || maker.exitCode() != 0)
            throw Error("The sample was not made: " + QString::fromUtf8(maker.readAll()));
    }

    /// Runs the real program, unattended, until it ends. `inChild` runs in the program's process before it
    /// starts, to limit it.
    Outcome Run(const QStringList& arguments, const std::function<void()>& inChild = {}) const
    {
        QFile::copy(ProgramPath("KIB"), Path("KIB"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KIB_UNATTENDED", "1");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("LD_LIBRARY_PATH", ProgramPath());

        QProcess program;
        program.setProcessEnvironment(environment);
        if (inChild)
            program.setChildProcessModifier(inChild);
        program.start(Path("KIB"), arguments);
        const bool ended =
            program.waitForFinished(kPatienceMs) && program.exitStatus() == QProcess::NormalExit;
        const QString standardOutput = QString::fromUtf8(program.readAllStandardOutput());
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        return {ended ? program.exitCode() : -1, standardOutput + errors, standardOutput, errors};
    }

    /// Runs the lines as the start script, which comes before the object model is built, and then quits.
    Outcome RunScript(const QString& lines) const
    {
        return Run({WriteScript("x.ryn", lines + "\nClose()\n")});
    }

    /// Runs the lines once start-up is over and the project is open, and then quits.
    Outcome RunInProject(const QString& projectFile, const QString& lines,
                         const std::function<void()>& inChild = {}) const
    {
        WriteScript("kib/AfterLoad/zz_test.ryn", lines + "\nClose()\n");
        return Run({projectFile}, inChild);
    }

    /// The project files of another copy, such as one that has the sample.
    void CopyProjectsOf(const ProgramCopy& other) const
    {
        for (const QString& name : QDir(other.Path("Projekty")).entryList(QDir::Files))
            Write("Projekty/" + name, ReadBytes(other.Path("Projekty/" + name)));
    }

private:
    static constexpr int kPatienceMs = 120'000;
};

/// Tests that start from the sample project, which is made once for their suite.
struct SampleSuite : ::testing::Test {
    static void SetUpTestSuite()
    {
        made = new ProgramCopy;
        made->MakeSample();
    }
    static void TearDownTestSuite()
    {
        delete made;
        made = nullptr;
    }

    static inline ProgramCopy* made = nullptr;
};

} // namespace kib::test
