/*
 * Lists the *.ryn files of a folder in a modal dialog and sends the path of the chosen one in a
 * tm_Run message.
 */
#include "app/shell/dialogs/script_choice.h"

#include "app/shell/dialogs/zarno_dialog.h"
#include "app/shell/main_tool/main_commands.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "platform/core/paths.h"
#include "platform/core/text_file.h"

#include <QListWidget>

namespace kib {

namespace {

QString CaptionOf(const QString& script)
{
    // A first line "// Import dat" gives "Import dat". For a script without lines value(0) is an
    // empty string, so the file name is shown.
    const QString firstLine = ReadScriptLines(script).value(0);
    return firstLine.startsWith("//") ? firstLine.mid(2).trimmed() : ExtractFileName(script);
}

} // namespace

KIB_PUBLISH(TChooseScript, "t_ChooseScript")
{
    p.Field("Folder", &Self::FFolder);
    p.Field("Caption", &Self::FCaption);
}

void TChooseScript::DoIt()
{
    const QString folder = GetAbsolutePath(FFolder);
    const QStringList scripts = ListFiles(folder, "*.ryn");
    if (scripts.isEmpty()) {
        ShowNotAvailable(FCaption);
        return;
    }

    TZarnoDialog_Form form;
    form.setWindowTitle(FCaption);
    form.resize(440, 320);
    auto* list = new QListWidget;
    // The rows keep the order of scripts, because the current row is used below as an index into
    // it.
    for (const QString& script : scripts)
        list->addItem(CaptionOf(JoinPath(folder, script)));
    list->setCurrentRow(0);
    // A double click goes through the OK button, so it passes the same CanAccept test.
    QObject::connect(list, &QListWidget::itemDoubleClicked, form.b_OK, &QPushButton::click);
    (new QVBoxLayout(form.Client))->addWidget(list);
    list->setFocus();
    if (form.ShowModal() == mrOk)
        Send(New<TZarnoTextMessage>(tm_Run, this, nullptr, JoinPath(folder, scripts[list->currentRow()])));
}

} // namespace kib
