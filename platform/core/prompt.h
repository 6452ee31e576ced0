#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

/// Everything that the program says to the user or asks of them outside its own windows. Going through one
/// interface keeps the model free of widgets, and lets the program run with nobody at it.
namespace kib {

enum class MessageKind { Information, Warning, Error, Confirmation };

enum class Answer { Yes, No, Ok, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll };

struct Question {
    QString text;
    std::vector<Answer> buttons = {Answer::Yes, Answer::No};
    /// The answer that changes nothing. It is given when the box is closed or nobody answers.
    Answer safeAnswer = Answer::No;
    MessageKind kind = MessageKind::Confirmation;
    /// Empty for the usual title of the kind.
    QString title = {};
};

struct FileRequest {
    enum class Kind { Open, Save, Folder };

    Kind kind = Kind::Open;
    QString title = {};
    /// Descriptions and masks in turn: "Projekt|*.ZPR|Rastry|*.tif;*.bmp".
    QString filter = {};
    /// The file or folder offered first.
    QString initialPath = {};
    /// Added to a chosen name that has no extension; without the dot.
    QString defaultExtension = {};
};

/// Who is asked. Callers use the free functions below.
class Prompt {
public:
    virtual ~Prompt() = default;

    virtual void Show(MessageKind kind, const QString& text, const QString& title) = 0;
    virtual Answer Ask(const Question& question) = 0;
    virtual std::optional<QString> AskText(const QString& title, const QString& label,
                                           const QString& initial) = 0;
    virtual std::optional<QString> ChoosePath(const FileRequest& request) = 0;
    /// Several files to open. By default the one that ChoosePath gives.
    virtual QStringList ChoosePaths(const FileRequest& request);
    virtual void Beep() {}
    /// Calls come in pairs, and may nest.
    virtual void SetBusy(bool /*busy*/) {}
    /// Whether a person is there. Without one, modal dialogs are cancelled.
    virtual bool IsAttended() const { return false; }
    /// A protocol line or other remark. A prompt with windows ignores it: the protocol window shows it.
    virtual void Note(const QString& /*line*/) {}
};

/// Makes the prompt current and answers the one before it. Not owned. Null stands for the unattended
/// prompt, which is current at start.
Prompt* InstallPrompt(Prompt* prompt);
Prompt& CurrentPrompt();

/// Whether KIB_UNATTENDED=1 asks the program not to install a prompt with windows.
bool UnattendedRequested();
/// Whether the current prompt has no person behind it.
bool IsUnattended();

void ShowMessage(const QString& text, const QString& title = {});
void ShowWarning(const QString& text, const QString& title = {});
void ShowError(const QString& text, const QString& title = {});

Answer Ask(const Question& question);
Answer Ask(const QString& text, std::vector<Answer> buttons, Answer safeAnswer);
/// Yes or No, with No as the safe answer.
bool Confirm(const QString& text);

/// These give nothing when cancelled.
std::optional<QString> AskText(const QString& title, const QString& label, const QString& initial = {});
std::optional<QString> ChooseFileToOpen(const QString& title, const QString& filter,
                                        const QString& initialPath = {});
std::optional<QString> ChooseFileToSave(const QString& title, const QString& filter,
                                        const QString& initialPath = {},
                                        const QString& defaultExtension = {});
std::optional<QString> ChooseFolder(const QString& title, const QString& initialPath = {});
QStringList ChooseFilesToOpen(const QString& title, const QString& filter, const QString& initialPath = {});

void Beep();

/// Passes a protocol line on to standard error in an unattended run, and to the record in a test.
void EchoProtocolLine(const QString& line);

/// A line for the protocol window from the layers below the kernel, which fills in where it goes. Without
/// that, it is only echoed.
void WriteProtocolLine(const QString& line);
void SetProtocolWriter(void (*writer)(const QString& line));
/// A text for the main window's status line from the layers below the kernel, such as what a long wait waits
/// for. Without a writer it goes nowhere.
void WriteStatusLine(const QString& text);
void SetStatusWriter(void (*writer)(const QString& text));

/// Notes that a script error or an exception was reported: an unattended run then exits with status 1.
void ReportFailure();
bool FailureReported();
void ClearReportedFailure();

/// A long job that lets window messages run while it goes, such as a statistics run: while one lives the
/// project is not closed, opened or saved.
class [[nodiscard]] LongJob {
public:
    LongJob();
    ~LongJob();
    static bool Running();

    LongJob(const LongJob&) = delete;
    LongJob& operator=(const LongJob&) = delete;
};

/// A command of a task or of a tool bar, run from its start to its end. Its work lets window messages run, and
/// a project command that the user chooses meanwhile must wait for its end, lest it save or drop half of it.
class [[nodiscard]] CommandRun {
public:
    CommandRun();
    /// The last one to end calls what was left for that end, in the order given.
    ~CommandRun();
    static bool Running();
    /// Calls `then` once no command runs any more: at once if none runs now.
    static void WhenEnded(std::function<void()> then);

    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;
};

/// Shows the waiting cursor until the scope ends.
class [[nodiscard]] BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();

    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Prompt& prompt_;
};

} // namespace kib
