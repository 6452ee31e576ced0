#pragma once

#include "kernel/tool.h"

/// Runs a program of the compiled dialect from a file: the tool that plug-in offers to scripts.
namespace kib {

class TProtocol;
class TRynProgram;
class TWatchManager;

/// Compiles the program of FileName (Windows-1250, or UTF-8 with a byte-order mark), places it in the
/// world, runs it, on a worker thread if OnThread is set while this thread waits, and frees it. Debug
/// stops at the zero-based source lines of Breakpoints and writes the Watches there to WatchLog, a line
/// "3: n=5; s=abc" for each stop. Compile and run messages go to a protocol window named after the
/// program, which is shown to a user at the end.
///
/// Error is 0 when all went well, the number of the dialect's message, or -1 for a failure that has none
/// (a missing file, a number out of range, an overflow); ErrorText, ErrorLine (zero-based, -1 when no line
/// is known) and ErrorPosition say more.
class TRunCompiledProgram : public TTool {
    KIB_CLASS(TRunCompiledProgram, TTool)

public:
    void DoIt() override;
    QStringList PositionalProperties() const override
    {
        return {"FileName", "Debug", "Breakpoints", "Watches", "OnThread"};
    }
    /// The debug program's messages, on the main thread.
    void HandleMessage(TZarnoMessage& message, bool& handled) override;

    QString FFileName;
    bool FDebug = false;
    /// Comma lists.
    QString FBreakpoints;
    QString FWatches;
    bool FOnThread = false;

    // FError, the tool's own, is the number.
    QString FErrorText;
    int FErrorLine = -1;
    int FErrorPosition = 0;
    QString FWatchLog;

private:
    void Report(int number, const QString& text, int line, int position = 0);
    void Run(TRynProgram& program);
    QString WatchLine(int line);

    TProtocol* protocol_ = nullptr;
    TRynProgram* program_ = nullptr;
    TWatchManager* watches_ = nullptr;
    QStringList watchLines_;
};

} // namespace kib
