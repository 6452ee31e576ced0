/*
 * Runs the program on a project in its own folder copy, with a plug-in list written there
 * beforehand, and judges the plug-in's work by the messages that the script prints.
 */
#include "kernel/model_file/saver.h"
#include "kernel/values/list_elements.h"
#include "tests/support/program_copy.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

/// The plug-in of the shipped list runs the example program from a script, which reads its results back.
TEST(CompiledProgram, RunsFromAScriptOfTheProgram)
{
    const ProgramCopy folder;
    const QString project = folder.WriteProject("Les");
    const auto list = New<TStringListElement>();
    list->AddNameString("Programy RYN", "CompiledProgram.so");
    // Saved before the run starts, because the script creates TRunCompiledProgram from the plug-in
    // that this list names.
    SaveModel(*list, folder.Path("Plugin.ZRN"));
    const auto outcome = folder.RunInProject(project, R"(runner:TElement = Create(TRunCompiledProgram, Runner)
runner.FileName = "Skripty\Priklad.ryp"
FOR pass = 1 TO 3
  IF pass = 3 THEN
    runner.OnThread = "True"
  END
  WorkPlace.FREEALL()
  runner.DoIt()
  fakt:STRING = WorkPlace.Fakt.Value
  soucet:STRING = WorkPlace.Soucet.Value
  slovo:STRING = WorkPlace.Slovo.Value
  poChybe:STRING = WorkPlace.PoChybe.Value
  chyba:STRING = runner.Error
  InformUser({'Výsledek: ' + fakt + ' ' + soucet + ' ' + slovo + ' ' + poChybe + ' ' + chyba})
END
runner.Free())");
    EXPECT_EQ(outcome.status, 0) << outcome.output.toStdString();
    // One line for each pass. FREEALL() empties WorkPlace before each DoIt(), so no pass can show
    // the results of an earlier one, and the third, with OnThread set, must match the first two.
    EXPECT_EQ(outcome.output.split('\n').filter("Výsledek").join('|'),
              "Výsledek: 120 110 sto deset ano 0|Výsledek: 120 110 sto deset ano 0|"
              "Výsledek: 120 110 sto deset ano 0")
        << outcome.output.toStdString();
    EXPECT_TRUE(outcome.output.contains("Program Priklad skončil"));
}

} // namespace
} // namespace kib::test
