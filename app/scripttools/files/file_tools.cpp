// Script tools for paths and single files.

#include "app/scripttools/tool_library.h"

#include "app/scripttools/files/file_copy.h"
#include "kernel/model_file/loader.h"
#include "kernel/text/path_utils.h"
#include "platform/core/paths.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>

namespace kib::scripttools {
namespace {

/// Where the name starts: after the last separator, or after the colon of a drive.
qsizetype NameStart(const QString& path)
{
    return std::max(ExtractFilePath(path).size(), path.lastIndexOf(u':') + 1);
}

/// Success is an empty result, and a failure is its number both as Result and as Error.
void Report(TResultTool& tool, FileOutcome outcome)
{
    tool.FError = static_cast<int>(outcome);
    tool.FResult = outcome == FileOutcome::Done ? QString() : QString::number(tool.FError);
}

class TGetAbsoluteFilePath : public TResultTool {
    KIB_CLASS(TGetAbsoluteFilePath, TResultTool)

public:
    QStringList PositionalProperties() const override { return {"Path", "RootPath"}; }
    void DoIt() override { FResult = GetAbsolutePath(FRootPath, FPath); }

protected:
    QString FPath;
    QString FRootPath;
};

KIB_PUBLISH(TGetAbsoluteFilePath, "t_RynPro1")
{
    p.Field("Path", &Self::FPath);
    p.Field("RootPath", &Self::FRootPath);
}

/// A path outside the base stays as it is.
class TGetRelativeFilePath : public TGetAbsoluteFilePath {
    KIB_CLASS(TGetRelativeFilePath, TGetAbsoluteFilePath)

public:
    void DoIt() override
    {
        const QString base = GetAbsolutePath(FRootPath, QString()).replace(u'\\', u'/');
        const bool inside = !IsRelativePath(FPath) &&
                            QString(FPath).replace(u'\\', u'/').startsWith(base, Qt::CaseInsensitive);
        FResult = inside ? FPath.mid(base.size()) : FPath;
    }
};

KIB_PUBLISH(TGetRelativeFilePath, "t_RynPro1") {}

/// A file that does not exist is no failure.
class TDeleteFile : public TResultTool {
    KIB_CLASS(TDeleteFile, TResultTool)

public:
    QString NumberToPropertyName(int) override { return "FileName"; }
    void DoIt() override
    {
        Report(*this, FileOutcome::Done);
        try {
            DeleteFileChecked(FFileName);
        } catch (const FileError&) {
            Report(*this, FileOutcome::SourceRefused);
        }
    }

protected:
    QString FFileName;
};

KIB_PUBLISH(TDeleteFile, "t_RynPro1")
{
    p.Field("FileName", &Self::FFileName);
}

class TCopyFile : public TDeleteFile {
    KIB_CLASS(TCopyFile, TDeleteFile)

public:
    void DoIt() override
    {
        if (FProgressSize == 0)
            FProgressSize = 1024;
        Report(*this, CopyFileWithProgress(*this, FFileName, FFileName1, FProgressSize));
    }

protected:
    QString NumberToPropertyName(int number) override
    {
        return QStringList{"FileName", "FileName1", "ProgressSize"}.value(number);
    }

    QString FFileName1;
    int FProgressSize = 0;
};

KIB_PUBLISH(TCopyFile, "t_RynPro1")
{
    p.Field("FileName1", &Self::FFileName1);
    p.Field("ProgressSize", &Self::FProgressSize);
}

/// Never replaces another file.
class TRenameFile : public TCopyFile {
    KIB_CLASS(TRenameFile, TCopyFile)

public:
    void DoIt() override { Report(*this, Rename()); }

private:
    FileOutcome Rename() const
    {
        if (!FileExists(FFileName))
            return FileOutcome::SourceMissing;
        if (FileExists(FFileName1) && !SamePath(FFileName, FFileName1))
            return FileOutcome::TargetRefused;
        try {
            RenameFileChecked(FFileName, FFileName1);
            return FileOutcome::Done;
        } catch (const FileError&) {
            return FileOutcome::TargetRefused;
        }
    }
};

KIB_PUBLISH(TRenameFile, "t_RynPro1") {}

class TFileExists : public TDeleteFile {
    KIB_CLASS(TFileExists, TDeleteFile)

public:
    void DoIt() override { FResult = TruthText(FileExists(FFileName)); }
};

KIB_PUBLISH(TFileExists, "t_RynPro1") {}

class TDirectoryExists : public TDeleteFile {
    KIB_CLASS(TDirectoryExists, TDeleteFile)

public:
    void DoIt() override { FResult = TruthText(DirectoryExists(FFileName)); }
};

KIB_PUBLISH(TDirectoryExists, "t_RynPro1") {}

class TExtractFilePath : public TDeleteFile {
    KIB_CLASS(TExtractFilePath, TDeleteFile)

public:
    void DoIt() override { FResult = FFileName.left(NameStart(FFileName)); }
};

KIB_PUBLISH(TExtractFilePath, "t_RynPro1") {}

class TExtractFileName : public TDeleteFile {
    KIB_CLASS(TExtractFileName, TDeleteFile)

public:
    void DoIt() override { FResult = FFileName.mid(NameStart(FFileName)); }
};

KIB_PUBLISH(TExtractFileName, "t_RynPro1") {}

/// True when FileName, or any file in it if it is a folder, was written after FileName1, or when FileName1 is
/// not there.
class TFileIsNewer : public TCopyFile {
    KIB_CLASS(TFileIsNewer, TCopyFile)

public:
    void DoIt() override
    {
        const QFileInfo older(ResolvePath(FFileName1));
        FResult = TruthText(!older.exists() || LastWritten(ResolvePath(FFileName)) > older.lastModified());
    }

private:
    static QDateTime LastWritten(const QString& path)
    {
        QDateTime last = QFileInfo(path).lastModified();
        for (QDirIterator files(path, QDir::Files, QDirIterator::Subdirectories); files.hasNext();)
            last = std::max(last, files.nextFileInfo().lastModified());
        return last;
    }
};

KIB_PUBLISH(TFileIsNewer, "t_RynPro1") {}

/// Reads a model file for a script, which cannot catch the loader's errors: a file that is missing, of another
/// kind, damaged or of the older form with a class the program does not know gives no Output, Error 1 and, as
/// Result, why, in the loader's words, so that the command can tell the planner in its own.
class TLoadModelFile : public TResultTool {
    KIB_CLASS(TLoadModelFile, TResultTool)

public:
    QString NumberToPropertyName(int) override { return "FileName"; }
    void DoIt() override
    {
        SetOutput(nullptr);
        FError = 0;
        FResult.clear();
        try {
            SetOutput(LoadModel(FFileName).Release());
        } catch (const std::exception& error) {
            FError = 1;
            // The loader's texts end as boxes of their own do; the command goes on after them.
            FResult = ErrorText(error).trimmed();
            while (FResult.endsWith(u'!') || FResult.endsWith(u' '))
                FResult.chop(1);
        }
    }

private:
    QString FFileName;
};

KIB_PUBLISH(TLoadModelFile, "t_RynPro1")
{
    p.Field("FileName", &Self::FFileName);
}

} // namespace

void RegisterFileTools()
{
    RegisterZarnoClasses<TGetAbsoluteFilePath, TGetRelativeFilePath, TDeleteFile, TCopyFile, TRenameFile,
                         TFileExists, TDirectoryExists, TExtractFilePath, TExtractFileName, TFileIsNewer,
                         TLoadModelFile>();
}

} // namespace kib::scripttools
