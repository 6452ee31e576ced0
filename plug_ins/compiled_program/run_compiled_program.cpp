/*
 * Compiles a program from a source file, runs it and logs what happens in a protocol window. DoIt
 * resets the results, compiles, puts the program into the world, sets up watches and breakpoints
 * and calls Run, which works directly or on a thread. While the program runs, its messages come
 * back through HandleMessage, which logs each stop with the watched values. Errors from compiling
 * and running all go through Report. The members program_, watches_ and protocol_ are set only for
 * the duration of DoIt.
 */
#include "plug_ins/compiled_program/run_compiled_program.h"

#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/text/string_utils.h"
#include "kernel/world.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/core/text_file.h"
#include "protocol/protocol_window.h"
#include "script/command_line.h"
#include "script/dialect/compiler.h"
#include "script/dialect/debugger.h"
#include "script/dialect/errors.h"

#include <QKeyEvent>

namespace kib {

namespace {

// Items are trimmed and blank ones dropped, so "a, ,b" gives a and b, and an empty text gives an
// empty list.
QStringList CommaList(const QString& text)
{
    QStringList items;
    for (const QString& item : text.split(',')) {
        if (!item.trimmed().isEmpty())
            items.append(item.trimmed());
    }
    return items;
}

/// A value as a watch shows it.
QString WatchText(const TTypeElement& value)
{
    switch (value.GetType()) {
    case _Boolean: return value.GetAsBoolean() ? "TRUE" : "FALSE";
    // 15 digits hide the rounding noise of binary fractions, so 0.1 is shown as 0.1.
    case _Float: return QString::number(value.GetAsFloat(), 'g', 15);
    case _Pointer: return value.GetAsPointer() ? QString::number(HandleOf(value.GetAsPointer())) : "NIL";
    default: return value.GetAsString();
    }
}

/// " na řádku 3, pozice 7" for the user, who counts lines from 1.
QString Place(int line, int position)
{
    if (line < 0)
        return {};
    return position > 0 ? QString(" na řádku %1, pozice %2").arg(line + 1).arg(position)
                        : QString(" na řádku %1").arg(line + 1);
}

/// While the main thread waits for a worker, which lets no input through, Esc in any window is the user's
/// break, as it is in a map window.
class EscapeBreaks : public QObject {
public:
    EscapeBreaks() { WatchInputDuringWork(*this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            TCommandLine::BreakAll();
        // The key is only observed, not consumed; it still goes on to its window.
        return false;
    }
};

} // namespace

// Keeps the error for the published fields and writes it to the protocol, so protocol_ must be
// set. A later call replaces the earlier error. A break by the user counts as an interruption, not
// an error, and is acknowledged through BreakHeard.
void TRunCompiledProgram::Report(int number, const QString& text, int line, int position)
{
    FError = number;
    FErrorText = text;
    FErrorLine = line;
    FErrorPosition = position;
    if (number == kRunBroken && program_) {
        BreakHeard();
        protocol_->AddMessage("Program " + program_->GetName() + " přerušen uživatelem" + Place(line, 0));
    } else {
        protocol_->AddMessage("Chyba" + Place(line, position) + ": " + text);
    }
}

QString TRunCompiledProgram::WatchLine(int line)
{
    QStringList parts;
    for (const QString& name : CommaList(FWatches)) {
        const RynValue value = watches_->GetVarValue(name);
        // A name that has no value at this point is left out of the line.
        if (!value)
            continue;
        const TTypeElement* shown = value.Get();
        // A by-reference parameter shows the variable it stands for.
        if (const auto* reference = As<TVarReference>(shown); reference && reference->FIndex < program_->GetStack()->Count())
            shown = static_cast<const TTypeElement*>(program_->GetStack()->Get(reference->FIndex));
        parts.append(name + "=" + WatchText(*shown));
    }
    return QString::number(line) + ": " + parts.join("; ");
}

void TRunCompiledProgram::HandleMessage(TZarnoMessage& message, bool& handled)
{
    // Takes only messages sent by the running program or by a breakpoint; the rest go to TTool.
    // All of these count as handled, but only line messages are logged.
    if (program_ && message.FSender && (message.FSender == program_ || Is<TRynBreakPoint>(message.FSender.Get()))) {
        handled = true;
        if (const auto* stop = As<TLineMessage>(&message)) {
            const QString line = WatchLine(stop->FLineNum);
            watchLines_.append(line);
            protocol_->AddMessage("Zastaveno na " + line);
        }
        return;
    }
    TTool::HandleMessage(message, handled);
}

void TRunCompiledProgram::Run(TRynProgram& program)
{
    if (FOnThread) {
        const EscapeBreaks escape;
        // Failures on the thread arrive as a returned value, not as an exception. One without a
        // number is reported as -1.
        if (const std::optional<TRynThread::Failure> failure = TRynThread::Create(program)->Wait())
            Report(failure->number.value_or(-1), failure->text, failure->line);
        return;
    }
    try {
        program.Run();
    } catch (const TLangError& error) {
        Report(error.ErrorNumber(), error.Text(), error.Line());
    } catch (const std::exception& error) {
        Report(-1, ErrorText(error), -1);
    }
    program.CleanUp();
}

void TRunCompiledProgram::DoIt()
{
    TTool::DoIt();
    // Cleared before each run, so that the published results never describe an earlier one.
    FError = 0;
    FErrorText.clear();
    FErrorLine = -1;
    FErrorPosition = 0;
    FWatchLog.clear();
    watchLines_.clear();

    const Owned<TProtocol> protocol = New<TProtocol>();
    protocol_ = protocol;
    protocol->Name(ExtractFileName(FFileName));
    const QString path = GetAbsolutePath(FFileName);

    Owned<TRynProgram> program;
    try {
        if (!FileExists(path))
            throw FileError("Nelze nalézt soubor " + path);
        const Owned<TProgramCompiler> compiler = New<TProgramCompiler>();
        compiler->FDebuged = FDebug;
        compiler->SetSource(ReadLines(path));
        compiler->DoIt();
        // Reached only if compiling succeeded. After any of the errors below program stays null,
        // and the run is skipped while the protocol is still shown.
        program = compiler->TakeProgram();
    } catch (const TCompilerError& error) {
        Report(error.ErrorNumber(), error.Text(), error.Line(), error.Position());
    } catch (const RangeError& error) {
        Report(-1, error.Text(), error.Line(), error.Position());
    } catch (const Error& error) {
        Report(-1, error.Text(), -1);
    }

    if (program) {
        protocol->Name(program->GetName());
        protocol->AddMessage("Program " + program->GetName() + " je přeložen");
        TWorld& world = WorldOfOrScoped(this);
        world.AddElement(program);
        program_ = program;
        program->FRunner = this;
        const Owned<TWatchManager> watches = New<TWatchManager>();
        watches_ = watches;
        // Only a program of the debugging kind can notify this tool and take breakpoints; for
        // others FBreakpoints has no effect.
        if (auto* debug = As<TDBRynProgram>(program.Get())) {
            debug->FToNotify = this;
            watches->SetInput(debug);
            const Owned<TBreakpointManager> breakpoints = New<TBreakpointManager>();
            breakpoints->SetInput(debug);
            for (const QString& line : CommaList(FBreakpoints))
                breakpoints->SetNextLineNumber(line.toInt());
            breakpoints->DoIt();
        }
        Run(*program);
        // Errors that the program recorded itself, without throwing out of Run, are picked up
        // here.
        if (program->FLastError) {
            const RynErrorReport& error = *program->FLastError;
            Report(error.number, error.text, error.line);
        }
        protocol->AddMessage("Program " + program->GetName() + " skončil");
        world.FreeElement(program);
        // From here on HandleMessage no longer claims messages, and Report treats whatever comes
        // as a plain error.
        program_ = nullptr;
        watches_ = nullptr;
    }
    // A break that the program did not stop for ends unheard.
    SetBreak(false);
    FWatchLog = watchLines_.join('\n');
    // An unattended run must not wait for someone to close the window.
    if (!IsUnattended())
        protocol->ShowModal();
    protocol_ = nullptr;
}

// The first five are the inputs of a run; the computed ones expose its results through getters.
KIB_PUBLISH(TRunCompiledProgram, "CompiledProgram")
{
    p.Field("FileName", &Self::FFileName);
    p.Field("Debug", &Self::FDebug);
    p.Field("Breakpoints", &Self::FBreakpoints);
    p.Field("Watches", &Self::FWatches);
    p.Field("OnThread", &Self::FOnThread);
    p.Computed("ErrorText", [](Self& tool) { return tool.FErrorText; });
    p.Computed("ErrorLine", [](Self& tool) { return tool.FErrorLine; });
    p.Computed("ErrorPosition", [](Self& tool) { return tool.FErrorPosition; });
    p.Computed("WatchLog", [](Self& tool) { return tool.FWatchLog; });
}

} // namespace kib
