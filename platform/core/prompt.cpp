/*
 * Passes messages, questions, file choices and the busy cursor to one current prompt: the
 * installed one, or else an unattended one built here. Protocol and status lines go to writer
 * functions that can be replaced. Beside these stands state shared by the whole process: failure
 * flags that stay set until cleared, and counts of long jobs and command runs, held up by objects
 * for as long as they live.
 */
#include "platform/core/prompt.h"

#include "platform/core/run_status.h"
#include "platform/core/unattended_prompt.h"

#include <atomic>
#include <utility>

namespace kib {

namespace {

Prompt* installedPrompt = nullptr;
// Atomic, unlike the pointers and counts here, so a failure may be reported from any thread.
std::atomic<bool> failureReported = false;
std::atomic<bool> unwrittenReported = false;

} // namespace

QStringList Prompt::ChoosePaths(const FileRequest& request)
{
    const auto path = ChoosePath(request);
    return path ? QStringList{*path} : QStringList();
}

// Answers the prompt installed before, or null, so that the caller can put it back. Nothing here
// deletes either of them.
Prompt* InstallPrompt(Prompt* prompt)
{
    return std::exchange(installedPrompt, prompt);
}

Prompt& CurrentPrompt()
{
    // Built at the first call, even with a prompt installed; KIB_ANSWERS is read then and not
    // again.
    static UnattendedPrompt unattended(qEnvironmentVariable("KIB_ANSWERS"), stderr);
    return installedPrompt ? *installedPrompt : unattended;
}

bool UnattendedRequested()
{
    return qgetenv("KIB_UNATTENDED") == "1";
}

bool IsUnattended()
{
    return !CurrentPrompt().IsAttended();
}

void ShowMessage(const QString& text, const QString& title)
{
    CurrentPrompt().Show(MessageKind::Information, text, title);
}

void ShowWarning(const QString& text, const QString& title)
{
    CurrentPrompt().Show(MessageKind::Warning, text, title);
}

void ShowError(const QString& text, const QString& title)
{
    CurrentPrompt().Show(MessageKind::Error, text, title);
}

Answer Ask(const Question& question)
{
    return CurrentPrompt().Ask(question);
}

Answer Ask(const QString& text, std::vector<Answer> buttons, Answer safeAnswer)
{
    return Ask({.text = text, .buttons = std::move(buttons), .safeAnswer = safeAnswer});
}

bool Confirm(const QString& text)
{
    return Ask({.text = text}) == Answer::Yes;
}

std::optional<QString> AskText(const QString& title, const QString& label, const QString& initial)
{
    return CurrentPrompt().AskText(title, label, initial);
}

std::optional<QString> ChooseFileToOpen(const QString& title, const QString& filter,
                                        const QString& initialPath)
{
    return CurrentPrompt().ChoosePath({FileRequest::Kind::Open, title, filter, initialPath});
}

std::optional<QString> ChooseFileToSave(const QString& title, const QString& filter,
                                        const QString& initialPath, const QString& defaultExtension)
{
    return CurrentPrompt().ChoosePath(
        {FileRequest::Kind::Save, title, filter, initialPath, defaultExtension});
}

std::optional<QString> ChooseFolder(const QString& title, const QString& initialPath)
{
    return CurrentPrompt().ChoosePath({FileRequest::Kind::Folder, title, {}, initialPath});
}

QStringList ChooseFilesToOpen(const QString& title, const QString& filter, const QString& initialPath)
{
    return CurrentPrompt().ChoosePaths({FileRequest::Kind::Open, title, filter, initialPath});
}

void Beep()
{
    CurrentPrompt().Beep();
}

void EchoProtocolLine(const QString& line)
{
    CurrentPrompt().Note(line);
}

namespace {
void (*protocolWriter)(const QString&) = nullptr;
}

void SetProtocolWriter(void (*writer)(const QString& line))
{
    protocolWriter = writer;
}

void WriteProtocolLine(const QString& line)
{
    // An installed writer gets the line instead of the prompt. To show it there too, the writer
    // calls EchoProtocolLine; calling this function would lead back to the writer without end.
    protocolWriter ? protocolWriter(line) : EchoProtocolLine(line);
}

namespace {
void (*statusWriter)(const QString&) = nullptr;
}

void SetStatusWriter(void (*writer)(const QString& text))
{
    statusWriter = writer;
}

void WriteStatusLine(const QString& text)
{
    if (statusWriter)
        statusWriter(text);
}

void ReportFailure()
{
    failureReported = true;
}

void ReportUnwritten()
{
    unwrittenReported = true;
}

bool FailureReported()
{
    return failureReported || unwrittenReported;
}

bool FailureEndsRun()
{
    // After ReportUnwritten alone this is false, while FailureReported is true.
    return failureReported;
}

void ClearReportedFailure()
{
    failureReported = false;
    unwrittenReported = false;
}

namespace {
int longJobs = 0;
} // namespace

LongJob::LongJob()
{
    ++longJobs;
}

LongJob::~LongJob()
{
    --longJobs;
}

bool LongJob::Running()
{
    return longJobs > 0;
}

namespace {
int commandRuns = 0;

std::vector<std::function<void()>>& AtCommandsEnd()
{
    static std::vector<std::function<void()>> calls;
    return calls;
}
} // namespace

CommandRun::CommandRun()
{
    ++commandRuns;
}

CommandRun::~CommandRun()
{
    // Runs nest: with two alive, the end of the first leaves 1 and the put-off calls wait for the
    // second.
    if (--commandRuns > 0)
        return;
    // The list is emptied before the calls run, so one that starts a command run of its own queues
    // into a fresh list, not the one being walked. The count is already 0, so WhenEnded called
    // directly from here runs its function at once.
    for (const std::function<void()>& then : std::exchange(AtCommandsEnd(), {}))
        then();
}

bool CommandRun::Running()
{
    return commandRuns > 0;
}

void CommandRun::WhenEnded(std::function<void()> then)
{
    if (Running())
        AtCommandsEnd().push_back(std::move(then));
    else
        then();
}

// Keeps the prompt of this moment, so that the busy state ends on the prompt where it began even
// if another is installed meanwhile. That prompt must outlive this object.
BusyCursor::BusyCursor() : prompt_(CurrentPrompt())
{
    prompt_.SetBusy(true);
}

BusyCursor::~BusyCursor()
{
    prompt_.SetBusy(false);
}

} // namespace kib
