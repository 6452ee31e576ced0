/*
 * Carries out the program's prompts with windows: messages, questions, text input and the choice
 * of files. A WindowPrompt installs itself and the login form when it is made and puts the
 * previous ones back when it ends. Its dialogs go through RunModal, so a ModalOperator can answer
 * them, and a cancelled one comes back as the safe answer, no value or an empty list. Show is a
 * question with one button, while the two path methods share RunFileDialog.
 */
#include "platform/widgets/window_prompt.h"

#include "platform/core/date_time.h"
#include "platform/core/paths.h"
#include "platform/core/pump.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/login_form.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/question_form.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>

namespace kib {

namespace {

struct KindLook {
    QMessageBox::Icon icon;
    const char* title;
};

/// In the order of MessageKind.
constexpr KindLook kKindLooks[] = {{QMessageBox::Information, "Informace"},
                                   {QMessageBox::Warning, "Upozornění"},
                                   {QMessageBox::Critical, "Chyba"},
                                   {QMessageBox::Question, "Potvrzení"}};

struct ButtonLook {
    const char* caption;
    QMessageBox::ButtonRole role;
};

/// In the order of Answer.
constexpr ButtonLook kButtonLooks[] = {
    {"&Ano", QMessageBox::YesRole},         {"&Ne", QMessageBox::NoRole},
    {"OK", QMessageBox::AcceptRole},        {"Storno", QMessageBox::RejectRole},
    {"&Přerušit", QMessageBox::RejectRole}, {"&Opakovat", QMessageBox::AcceptRole},
    {"&Ignorovat", QMessageBox::NoRole},    {"&Vše", QMessageBox::YesRole},
    {"N&e všem", QMessageBox::NoRole},      {"Ano &všem", QMessageBox::YesRole}};

/// The part of a long text that a box shows: its start and its end, where a script's error tells its reason.
/// Laid out whole, a text of megabytes (a script's line told in its error) held the program for minutes;
/// Ctrl+C still copies it whole.
QString ShownText(const QString& text)
{
    // Up to 20000 characters are shown whole. Of 25000, the first 15000 and the last 5000 appear,
    // and the 5000 between them give way to the line with the dots.
    constexpr qsizetype kStart = 15000;
    constexpr qsizetype kEnd = 5000;
    if (text.size() <= kStart + kEnd)
        return text;
    return text.left(kStart) + QStringLiteral("\n…\n") + text.right(kEnd);
}

QString TitleOf(const Question& question)
{
    return question.title.isEmpty() ? kKindLooks[int(question.kind)].title : question.title;
}

bool Offers(const Question& question, Answer answer)
{
    return std::ranges::count(question.buttons, answer) > 0;
}

// Puts the first line of the text into Label1, the second into Label2 and all the rest into
// Label3: "A\nB\nC\nD" leaves "C\nD" in the last.
Answer AskForSeries(const Question& question)
{
    TdotazF1 form(QApplication::activeWindow());
    form.setWindowTitle(TitleOf(question));
    form.Label1->setText(question.text.section('\n', 0, 0).trimmed());
    form.Label2->setText(question.text.section('\n', 1, 1).trimmed());
    form.Label3->setText(question.text.section('\n', 2).trimmed());
    form.ButNeVsem->setVisible(Offers(question, Answer::NoToAll));
    // The result is not needed, since the flags tell more. A form that is closed or never shown
    // leaves both false, which gives Answer::No.
    RunModal(form);
    if (form.vsem)
        return form.odpoved ? Answer::YesToAll : Answer::NoToAll;
    return form.odpoved ? Answer::Yes : Answer::No;
}

/// "Projekty (*.ZPR)|*.zpr|..." as Qt's name filters, which match case-blind.
QStringList NameFilters(const QString& filter)
{
    static const QRegularExpression masksInDescription(R"(\s*\([^()]*\)\s*$)");
    const QStringList parts = filter.split('|');
    QStringList filters;
    // The parts come in pairs of description and masks; a last part without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // The masks are cut from the description because they are added again below: "Projekty
        // (*.ZPR)" with "*.zpr" becomes "Projekty (*.zpr)", and the masks "*.xml;*.*" become
        // "*.xml *".
        const QString description = QString(parts[i]).remove(masksInDescription);
        const QString masks = QString(parts[i + 1]).replace("*.*", "*").replace(';', ' ');
        filters << description + " (" + masks + ")";
    }
    return filters;
}

void OfferInitialPath(QFileDialog& dialog, const QString& initialPath)
{
    if (initialPath.isEmpty())
        return;
    // An existing folder is opened as it is. For any other path its parent folder is opened and
    // the name offered; if the parent does not exist either, the dialog keeps its own starting
    // folder.
    const QFileInfo initial(ResolvePath(initialPath));
    if (initial.isDir()) {
        dialog.setDirectory(initial.absoluteFilePath());
    } else if (initial.dir().exists()) {
        dialog.setDirectory(initial.dir());
        if (dialog.fileMode() != QFileDialog::Directory)
            dialog.selectFile(initial.fileName());
    }
}

/// A saved file takes the extension of the kind that the user picks.
void FollowChosenFilter(QFileDialog& dialog)
{
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        // Takes the first mask only: "Obrázky (*.png *.jpg)" gives "png". A filter such as "Vše
        // (*)" does not match and leaves the suffix as it was.
        static const QRegularExpression firstExtension(R"(\(\*\.(\w+))");
        if (const auto match = firstExtension.match(filter); match.hasMatch())
            dialog.setDefaultSuffix(match.captured(1));
    });
}

/// Qt's file list writes the times of change in the machine's locale, English months on most, and calls a
/// folder "Folder"; ours are Czech.
class CzechFileTimes : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        constexpr int kTypeColumn = 2;
        constexpr int kTimeColumn = 3;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Only the displayed text is replaced; icons, alignment and the other roles pass through
        // unchanged.
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        if (index.column() == kTypeColumn && files->isDir(mapToSource(index)))
            return QString("Složka");
        if (index.column() != kTimeColumn)
            return QIdentityProxyModel::data(index, role);
        const QDateTime changed = files->lastModified(mapToSource(index));
        return changed.isValid() ? FormatDateTime(u"d.m.yyyy h:nn", FromQDateTime(changed)) : QString();
    }
};

/// Qt's file dialog takes a typed name that holds a double quote as a list of quoted names ("a" "b") and keeps
/// only what stands between the quotes: 'Plán "Jedle".xml' in a folder chose "Jedle.xml" in the folder that the
/// dialog showed. A file name on Linux may hold a quote, and a dialog that chooses one file takes what was typed
/// as one name, as it stands.
class OneNameFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The path that accept() settled itself, or else Qt's own selection.
    QStringList Chosen() const { return chosen_.isEmpty() ? selectedFiles() : QStringList{chosen_}; }

    void accept() override
    {
        // Qt's own name for the field of its dialog. If it is not found, the typed text counts as
        // empty and Qt's handling applies.
        auto* edit = findChild<QLineEdit*>("fileNameEdit");
        const QString typed = edit ? edit->text() : QString();
        // With several files to choose, quotes do separate the names, so Qt keeps that case, as
        // well as each name without a quote.
        if (fileMode() == QFileDialog::ExistingFiles || !typed.contains(u'"'))
            return QFileDialog::accept();
        // A relative name is taken from the folder on show; an absolute one stays as typed.
        QString path = QDir(directory()).absoluteFilePath(typed);
        if (QFileInfo(path).isDir() && fileMode() == QFileDialog::Directory) {
            chosen_ = path;
            // Goes past QFileDialog::accept(), which would split the name at its quotes again.
            return QDialog::accept();
        }
        // Typing a folder where a file is wanted enters that folder and leaves the dialog open.
        if (QFileInfo(path).isDir()) {
            setDirectory(path);
            return edit->clear();
        }
        if (fileMode() == QFileDialog::Directory)
            return;
        // With the suffix "xml", 'Plán "Jedle"' becomes 'Plán "Jedle".xml'; a name that already
        // has a dot is left alone. This comes before the checks below, so that they test the final
        // name.
        if (!defaultSuffix().isEmpty() && !QFileInfo(path).fileName().contains(u'.'))
            path += u'.' + defaultSuffix();
        const QFileInfo file(path);
        // Opening needs an existing file, saving only an existing folder. Otherwise the dialog
        // stays open with the text still in it.
        if (acceptMode() == QFileDialog::AcceptOpen ? !file.isFile() : !file.dir().exists())
            return;
        if (acceptMode() == QFileDialog::AcceptSave && file.exists() &&
            !testOption(QFileDialog::DontConfirmOverwrite) &&
            QMessageBox::warning(this, windowTitle(),
                                 QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                     .arg(file.fileName()),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        chosen_ = path;
        QDialog::accept();
    }

private:
    QString chosen_;
};

QStringList RunFileDialog(const FileRequest& request, QFileDialog::FileMode mode)
{
    OneNameFileDialog dialog(QApplication::activeWindow(), request.title);
    dialog.setProxyModel(new CzechFileTimes(&dialog));
    dialog.setFileMode(mode);
    dialog.setOption(QFileDialog::ShowDirsOnly, mode == QFileDialog::Directory);
    dialog.setDefaultSuffix(request.defaultExtension);
    if (!request.filter.isEmpty())
        dialog.setNameFilters(NameFilters(request.filter));
    if (request.kind == FileRequest::Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        FollowChosenFilter(dialog);
    }
    // Has to come after setFileMode, because it offers no file name when a folder is being chosen.
    OfferInitialPath(dialog, request.initialPath);
    return RunModal(dialog) == QDialog::Accepted ? dialog.Chosen() : QStringList();
}

} // namespace

// Both members keep what was installed before, for the destructor to put back; prompts that nest
// must therefore end in the reverse order of their making.
WindowPrompt::WindowPrompt()
    : previous_(InstallPrompt(this)), previousLogin_(InstallLoginPrompt(AskLoginInForm))
{
    SetBreakKey([](const QEvent& event) {
        return event.type() == QEvent::KeyPress && static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
    });
}

WindowPrompt::~WindowPrompt()
{
    InstallPrompt(previous_);
    InstallLoginPrompt(previousLogin_);
}

void WindowPrompt::Show(MessageKind kind, const QString& text, const QString& title)
{
    // The only button is also the safe answer, so closing the message equals pressing "OK".
    Ask({.text = text, .buttons = {Answer::Ok}, .safeAnswer = Answer::Ok, .kind = kind, .title = title});
}

Answer WindowPrompt::Ask(const Question& question)
{
    // TdotazF1 has no button for Cancel, so a series that offers it is asked in the message box
    // below.
    if (Offers(question, Answer::YesToAll) && !Offers(question, Answer::Cancel))
        return AskForSeries(question);

    QMessageBox box(kKindLooks[int(question.kind)].icon, TitleOf(question), ShownText(question.text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    std::map<const QAbstractButton*, Answer> answers;
    for (const Answer answer : question.buttons) {
        const ButtonLook& look = kButtonLooks[int(answer)];
        QPushButton* button = box.addButton(look.caption, look.role);
        // The map is empty only in the first round, so the first answer listed becomes the default
        // button.
        if (answers.empty())
            box.setDefaultButton(button);
        // Escape and closing the window then count as the safe answer.
        if (answer == question.safeAnswer)
            box.setEscapeButton(button);
        answers[button] = answer;
    }
    QStringList captions;
    for (const Answer answer : question.buttons)
        captions.append(kButtonLooks[int(answer)].caption);
    // Hands over the question's full text, not the shortened one in the box. The reference is good
    // because the box ends before this call does.
    CopiesAsBox(box, captions, [&] { return question.text; });
    RunModal(box);
    const auto chosen = answers.find(box.clickedButton());
    // No button was pressed if RunModal cancelled the box, for instance with nobody at the
    // program.
    return chosen == answers.end() ? question.safeAnswer : chosen->second;
}

std::optional<QString> WindowPrompt::AskText(const QString& title, const QString& label,
                                             const QString& initial)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    dialog.setCancelButtonText("Storno");
    // No value means cancelled, whereas an accepted empty field gives an empty string.
    if (RunModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> WindowPrompt::ChoosePath(const FileRequest& request)
{
    // In the order of FileRequest::Kind.
    constexpr QFileDialog::FileMode kModes[] = {QFileDialog::ExistingFile, QFileDialog::AnyFile,
                                                QFileDialog::Directory};
    const QStringList paths = RunFileDialog(request, kModes[int(request.kind)]);
    if (paths.isEmpty())
        return std::nullopt;
    return paths.first();
}

QStringList WindowPrompt::ChoosePaths(const FileRequest& request)
{
    return RunFileDialog(request, QFileDialog::ExistingFiles);
}

void WindowPrompt::Beep()
{
    QApplication::beep();
}

void WindowPrompt::SetBusy(bool busy)
{
    // Qt stacks these cursors, so each call with true needs its own call with false before the
    // former cursor returns.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace kib
