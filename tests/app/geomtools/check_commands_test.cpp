#include "running_program.h"

namespace kib::test {
namespace {

/// The commands of the task Kontroly in the running program, on an imported plan whose borders a script has
/// taken away and drawn anew.
class CheckCommands : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        ImportMadeUpPlan();
        shell.Script("World.ObjectModel.DATA.Layers.LIN_DET.FreeAll()");
        // The kinds that the editors' model gives, which the board of the checks names.
        shell.Script("World.ObjectModel.CreateElement(TKavonDruhy, DRUHY)");
    }

    /// What the task's script tells, run as its entry runs it.
    std::string Told(const QString& script)
    {
        const qsizetype told = shell.prompt.Texts().size();
        Choose("Etc\\Editor\\Checks\\" + script);
        return shell.prompt.Texts().mid(told).join("|").toStdString();
    }

    /// A border of kind 1 of the name, through the vertices given as script values.
    void AddBorder(const QString& name, const QStringList& vertices)
    {
        QString script = "lines:TElement = World.ObjectModel.DATA.Layers.FindOrCreateElement(\"TPolyLineCollection\", "
                         "\"LIN_DET\")\n"
                         "ACTIVEELEMENT = lines\n"
                         "CREATEELEMENT(TKavonLineElement, " + name + ")\n"
                         "added:TElement = lines.FINDELEMENTBYNAME(" + name + ")\n"
                         "added.Druh = \"1\"\n"
                         "ACTIVEELEMENT = added\n"
                         "CREATEELEMENT(TPolyLineElement, G)\n";
        for (const QString& vertex : vertices)
            script += "added.Geometry.AddXY(" + vertex + ")\n";
        shell.Script(script);
    }
};

TEST_F(CheckCommands, ShortSegmentsOfAMapInTheWrongUnitsAreTheShortOnesAloneAndTheirRepairIsWhatTheCheckThenFinds)
{
    // A drawing in thousandths of a millimetre: its coordinates are about 1e12, and a border runs 2,000 km across
    // the map. Another has a segment of 0.3 m.
    AddBorder("Long", {"\"1000000000000\", \"1000000000000\"", "\"1000002000000\", \"1000000000000\""});
    AddBorder("Stub", {"\"1000000000000\", \"1000000500000\"", "\"1000000000000,3\", \"1000000500000\"",
               "\"1000000000020\", \"1000000500000\""});

    EXPECT_EQ(Told("ShortSegments.ryn"), "Krátké úseky hranic: chyb 1, přijatých 0")
        << "the border of 2,000 km is no short one";
    EXPECT_EQ(Told("RepairAll.ryn"), "Opraveno chyb: 1");
    EXPECT_EQ(Told("ShortSegments.ryn"), "Krátké úseky hranic: chyb 0, přijatých 0");
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.Layers.LIN_DET.Count").toInt(), 2)
        << "the long border is kept";
}

} // namespace
} // namespace kib::test
