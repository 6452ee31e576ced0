/*
 * Loads the plug-in library through its RegisterPlugIn function and runs small program files with
 * the tool made by name, then checks the tool's error properties, the elements of the work place
 * and the protocol. The fixture does the common steps: a program text is written to a temporary
 * folder, a new tool takes the file name and options as properties, and DoIt returns once the run
 * is over, on this thread or on a worker. World, work place and protocol are shared by the runs of
 * one test, so a later run sees what an earlier one left.
 */
#include "kernel/class_registry.h"
#include "platform/core/text_file.h"
#include "script/command_line.h"
#include "script/dialect/program.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLibrary>
#include <QTimer>
#include <QWidget>

#include <thread>

#include <gtest/gtest.h>

namespace kib::test {
namespace {

/// The plug-in, loaded as the program loads it, with its tool made by name.
class RunCompiledProgramTest : public testing::Test {
protected:
    RunCompiledProgramTest()
    {
        // The library stays loaded after this local object is gone, because a QLibrary does not
        // unload in its destructor. The tool's code is needed for the whole test.
        QLibrary library(KIB_COMPILED_PROGRAM);
        const auto registerPlugIn = reinterpret_cast<void (*)()>(library.resolve("RegisterPlugIn"));
        EXPECT_TRUE(registerPlugIn) << library.errorString().toStdString();
        registerPlugIn();
        place = world.world->GetWorkPlace();
    }

    /// Runs the program file with the properties given, and answers the tool for its results.
    Owned<TTool> Run(const QString& file, const QStringList& properties = {})
    {
        Owned<TTool> tool = OwnedAs<TTool>(CreateElementByName("TRunCompiledProgram"));
        world.world->AddElement(tool);
        tool->SetPropertyStringByName("FileName", file);
        // Each property is split at its first '=', so a value may hold further ones: "Watches=a=b"
        // would set Watches to "a=b".
        for (const QString& property : properties)
            tool->SetPropertyStringByName(property.section('=', 0, 0), property.section('=', 1));
        tool->DoIt();
        return tool;
    }

    QString Write(const QString& name, const QString& text, TextEncoding encoding = TextEncoding::Windows1250)
    {
        return folder.Write(name, EncodeText(text, encoding));
    }

    // The tests expect 0 after a run that succeeded, failed or was broken off: a run must leave no
    // program element behind.
    int ProgramsInWorld() { return static_cast<int>(world.world->ElementsOf<TRynProgram>().size()); }

    TestWorld world;
    TempFolder folder;
    TWorkPlace* place = nullptr;
};

TEST_F(RunCompiledProgramTest, RunsTheExampleAgainAndOnAWorker)
{
    for (const char* onThread : {"False", "False", "True"}) {
        SCOPED_TRACE(onThread);
        // Removes the elements of the round before, so that the values checked below come from
        // this run.
        place->FreeAll();
        place->Add<TIntegerElement>("Fakt", 0);
        place->Add<TIntegerElement>("Soucet", 0);
        place->Add<TStringElement>("Slovo", QString());
        place->Add<TStringElement>("PoChybe", QString());
        const Owned<TTool> tool = Run(ProgramPath("Skripty/Priklad.ryp"), {QString("OnThread=") + onThread});
        EXPECT_EQ(tool->GetPropertyIntByName("Error"), 0) << tool->GetPropertyStringByName("ErrorText").toStdString();
        EXPECT_EQ(place->FindElementName("Fakt")->GetPropertyStringByName("Value"), "120");
        EXPECT_EQ(place->FindElementName("Soucet")->GetPropertyStringByName("Value"), "110");
        EXPECT_EQ(place->FindElementName("Slovo")->GetPropertyStringByName("Value"), "sto deset");
        EXPECT_EQ(place->FindElementName("PoChybe")->GetPropertyStringByName("Value"), "ano");
        EXPECT_EQ(ProgramsInWorld(), 0);
    }
    // The protocol is not cleared between rounds: its first line comes from the first run, its
    // last from the run on the worker.
    EXPECT_EQ(world.prompt.ProtocolLines().first(), "Program Priklad je přeložen");
    EXPECT_EQ(world.prompt.ProtocolLines().last(), "Program Priklad skončil");
}

struct BadInput {
    const char* name;
    const char* source;
    int error;
    const char* text;
    int line;
    // Counted from 1: in type.ryp 20 characters stand before TNoSuchClass, which gives 21. An
    // unclosed string is reported just past the end of its line, so the 49 characters of
    // string.ryp give 50.
    int position;
};

TEST_F(RunCompiledProgramTest, BadInputRunsNothing)
{
    // Each source in the table holds an assignment to this element and nothing resets it, so the
    // single check at the end, that it is still empty, covers all of them.
    place->Add<TStringElement>("ran", QString());
    const BadInput cases[] = {
        {"tab.ryp", "PROGRAM p; BEGIN\n\t.WorkPlace\\ran.Value := 'x'; END.", 3, "Chyba v syntaxi", 1, 1},
        {"string.ryp", "PROGRAM p; BEGIN .WorkPlace\\ran.Value := 'x; END.", 16, "Neuzavřený řetězec", 0, 50},
        {"range.ryp", "PROGRAM p; BEGIN\n  i: INTEGER := 4294967296; .WorkPlace\\ran.Value := 'x'; END.", -1,
         "Číslo mimo rozsah: 4294967296", 1, 17},
        {"type.ryp", "PROGRAM p; BEGIN x: TNoSuchClass; .WorkPlace\\ran.Value := 'x'; END.", 10, "Neznámý typ", 0, 21},
        {"tool.ryp", "PROGRAM p; BEGIN .WorkPlace.NoSuchTool(); .WorkPlace\\ran.Value := 'x'; END.", 13,
         "Neznámý nástroj", 0, 29},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        const Owned<TTool> tool = Run(Write(c.name, QString::fromUtf8(c.source)));
        EXPECT_EQ(tool->GetPropertyIntByName("Error"), c.error);
        EXPECT_EQ(tool->GetPropertyStringByName("ErrorText"), QString::fromUtf8(c.text));
        EXPECT_EQ(tool->GetPropertyIntByName("ErrorLine"), c.line);
        EXPECT_EQ(tool->GetPropertyIntByName("ErrorPosition"), c.position);
        EXPECT_TRUE(world.prompt.ProtocolLines().last().endsWith(QString::fromUtf8(c.text)));
        EXPECT_EQ(ProgramsInWorld(), 0);
    }

    // Makes v0 to v50, 51 parameters in a single declaration, which the compiler must refuse in a
    // procedure's header too, even though the procedure is never called.
    QStringList names;
    for (int i = 0; i < 51; ++i)
        names << QString("v%1").arg(i);
    const Owned<TTool> header = Run(Write("header.ryp", "PROGRAM p; PROCEDURE q(" + names.join(", ") +
                                                            ": INTEGER); BEGIN END; BEGIN END."));
    EXPECT_EQ(header->GetPropertyIntByName("Error"), 5);
    EXPECT_EQ(header->GetPropertyStringByName("ErrorText"), "Příliš mnoho proměnných");

    const Owned<TTool> missing = Run(folder.Path("missing.ryp"));
    EXPECT_EQ(missing->GetPropertyIntByName("Error"), -1);
    EXPECT_EQ(missing->GetPropertyStringByName("ErrorText"), "Nelze nalézt soubor " + folder.Path("missing.ryp"));
    // There is no source line to point at, so the line is -1; 0 would mean the first line.
    EXPECT_EQ(missing->GetPropertyIntByName("ErrorLine"), -1);
    EXPECT_EQ(place->FindElementName("ran")->GetPropertyStringByName("Value"), "");
}

TEST_F(RunCompiledProgramTest, TheUsersBreakStopsAnEndlessProgramAndTheToolRunsOn)
{
    // Adding 0 keeps x from ever overflowing, so the loop can end only by the break.
    const QString endless =
        Write("endless.ryp", "PROGRAM Endless;\nBEGIN\n  x: INTEGER;\n  WHILE TRUE DO x := x + 0;\nEND.");
    for (const char* onThread : {"False", "True"}) {
        SCOPED_TRACE(onThread);
        // Declared before the thread, and so destroyed after it: the jthread joins in its
        // destructor, and the window is still there when the key is posted to it.
        QWidget window;
        std::jthread escape;
        if (QString(onThread) == "True") {
            // The main thread only waits for the worker: Esc in any window breaks it.
            auto* key = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // The pointer is copied into the thread. postEvent may be called from any thread and
            // takes ownership of the event, so the test must not delete it.
            escape = std::jthread([&window, key] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                QCoreApplication::postEvent(&window, key);
            });
        } else {
            // Set before the run, since Run returns only when the program has ended. The timer can
            // fire only if the running program lets events through.
            QTimer::singleShot(100, [] { TCommandLine::BreakAll(); });
        }
        const Owned<TTool> tool = Run(endless, {QString("OnThread=") + onThread});
        EXPECT_EQ(tool->GetPropertyIntByName("Error"), 17);
        EXPECT_EQ(tool->GetPropertyStringByName("ErrorText"), "Přerušeno uživatelem");
        EXPECT_EQ(tool->GetPropertyIntByName("ErrorLine"), 3);
        EXPECT_TRUE(world.prompt.ProtocolLines().contains("Program Endless přerušen uživatelem na řádku 4"));
        EXPECT_EQ(ProgramsInWorld(), 0);
    }
    // Other input waits for the worker; a program after the break runs as ever.
    place->Add<TIntegerElement>("Fakt", 0);
    place->Add<TIntegerElement>("Soucet", 0);
    place->Add<TStringElement>("Slovo", QString());
    place->Add<TStringElement>("PoChybe", QString());
    const Owned<TTool> after = Run(ProgramPath("Skripty/Priklad.ryp"), {"OnThread=True"});
    EXPECT_EQ(after->GetPropertyIntByName("Error"), 0);
    EXPECT_EQ(place->FindElementName("Fakt")->GetPropertyStringByName("Value"), "120");
}

/// "Přerušit" of the protocol window breaks what runs and tells of the stop once one of those has stopped: a
/// program that runs with no script around it is one of them. (While a program runs on a worker, the protocol
/// window takes no input.)
TEST_F(RunCompiledProgramTest, AProgramBrokenOffAloneTellsThatItHasStopped)
{
    const QString endless =
        Write("endless.ryp", "PROGRAM Endless;\nBEGIN\n  x: INTEGER;\n  WHILE TRUE DO x := x + 0;\nEND.");
    // A plain element takes the window's place as the one to be told. It and the counter are
    // captured by reference, so both must outlive the run during which the timer fires.
    const Owned<TElement> protocolWindow = New<TElement>();
    int told = 0;
    QTimer::singleShot(100, [&] {
        // BreakAll fills this list with the tools it broke off, and WhenBreakHeard takes it over
        // to know which stops to wait for.
        std::vector<Ref<TTool>> broken;
        TCommandLine::BreakAll(&broken);
        TTool::WhenBreakHeard(*protocolWindow, std::move(broken), [&] { ++told; });
    });
    const Owned<TTool> tool = Run(endless);
    EXPECT_EQ(tool->GetPropertyIntByName("Error"), 17);
    EXPECT_EQ(told, 1);
}

TEST_F(RunCompiledProgramTest, TooDeepCallsEndTheRunAtTheirLine)
{
    // F has no end condition: each level calls F(n + 1) before it can return, so the run goes
    // deeper until the limit on nested calls ends it.
    const QString deep =
        Write("deep.ryp", "PROGRAM Deep;\nFUNCTION F(n: INTEGER): INTEGER;\nBEGIN\n"
                          "  RESULT := F(n + 1) + 1;\nEND;\nBEGIN\n  x: INTEGER := F(1);\nEND.");
    for (const char* onThread : {"False", "True"}) {
        SCOPED_TRACE(onThread);
        const Owned<TTool> tool = Run(deep, {QString("OnThread=") + onThread});
        EXPECT_EQ(tool->GetPropertyIntByName("Error"), 16);
        EXPECT_EQ(tool->GetPropertyStringByName("ErrorText"), "Příliš hluboké vnoření volání");
        EXPECT_EQ(tool->GetPropertyIntByName("ErrorLine"), 3);
        // The run had begun, so the closing message still follows the error's own line. Input
        // refused before the run has the error as its last line instead.
        EXPECT_EQ(world.prompt.ProtocolLines().last(), "Program Deep skončil");
        EXPECT_TRUE(world.prompt.ProtocolLines().contains("Chyba na řádku 4: Příliš hluboké vnoření volání"));
    }
}

TEST_F(RunCompiledProgramTest, DebugRunsLogTheWatchesAtEachBreakpoint)
{
    // UTF-8 with a byte-order mark is read as well.
    const QString file = Write("debug.ryp",
                               "PROGRAM Ladeni;\n"                               // 0
                               "PROCEDURE inc(VAR a: INTEGER);\n"               // 1
                               "BEGIN\n"                                         // 2
                               "  a := a + 1;\n"                                 // 3
                               "END;\n"                                          // 4
                               "BEGIN\n"                                         // 5
                               "  n: INTEGER; s: STRING := 'žluť';\n"            // 6
                               "  n := 5; inc(n); inc(n);\n"                     // 7
                               "  BEGIN\n"                                       // 8
                               "    n := NIL.Value;\n"                           // 9
                               "  END;\n"                                        // 10
                               "END.\n",
                               TextEncoding::Utf8);
    const Owned<TTool> tool = Run(file, {"Debug=True", "Breakpoints=3, 9", "Watches=a, n, s, x"});
    EXPECT_EQ(tool->GetPropertyStringByName("WatchLog"),
              "3: a=5; n=5; s=žluť\n3: a=6; n=6; s=žluť\n9: n=7; s=žluť");
    // Reading a property of NIL ends the run with error 2, after the stop at the same line has
    // been logged.
    EXPECT_EQ(tool->GetPropertyIntByName("Error"), 2);
    EXPECT_EQ(tool->GetPropertyIntByName("ErrorLine"), 9);
    EXPECT_TRUE(world.prompt.ProtocolLines().contains("Zastaveno na 9: n=7; s=žluť"));

    // On a worker a debug program runs on this thread, and the same way.
    const Owned<TTool> again = Run(file, {"Debug=True", "Breakpoints=3", "Watches=n", "OnThread=True"});
    EXPECT_EQ(again->GetPropertyStringByName("WatchLog"), "3: n=5\n3: n=6");
    EXPECT_EQ(again->GetPropertyIntByName("ErrorLine"), 9);
}

} // namespace
} // namespace kib::test
