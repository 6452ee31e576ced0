// Script tools that start programs and open documents.

#include "app/scripttools/tool_library.h"

#include "app/scripttools/files/argument_text.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/prompt.h"
#include "platform/widgets/desktop_opener.h"

#include <QUrl>

namespace kib::scripttools {
namespace {

/// Hands a file, a folder or an address to the desktop.
void OpenWithDesktop(const QString& target)
{
    const bool onDisk = FileExists(target) || DirectoryExists(target);
    if (!OpenOnDesktop(onDisk ? QUrl::fromLocalFile(ExpandFileName(target)) : QUrl(target)))
        ShowError("Není k dispozici program, který by otevřel " + target);
}

/// Without a FileName, Params is a document to open. A program that does not start is told, as the script goes on.
class TRunProcess : public TTool {
    KIB_CLASS(TRunProcess, TTool)

public:
    QStringList PositionalProperties() const override { return {"FileName", "Params"}; }
    void DoIt() override
    {
        if (!FFileName.isEmpty()) {
            if (!LaunchProgram(FFileName, SplitArguments(FParams)))
                ShowError("Program " + FFileName + " nelze spustit.");
        } else if (!FParams.isEmpty())
            OpenWithDesktop(FParams);
    }

private:
    QString FFileName;
    QString FParams;
};

KIB_PUBLISH(TRunProcess, "t_RynPro1")
{
    p.Field("FileName", &Self::FFileName);
    p.Field("Params", &Self::FParams);
}

class THTMLHelp : public TResultTool {
    KIB_CLASS(THTMLHelp, TResultTool)

public:
    QString NumberToPropertyName(int) override { return "FileName"; }
    void DoIt() override
    {
        if (FileExists(FFileName))
            OpenWithDesktop(FFileName);
    }

private:
    QString FFileName;
};

KIB_PUBLISH(THTMLHelp, "t_RynPro1")
{
    p.Field("FileName", &Self::FFileName);
}

} // namespace

void RegisterDesktopTools()
{
    RegisterZarnoClasses<TRunProcess, THTMLHelp>();
}

} // namespace kib::scripttools
