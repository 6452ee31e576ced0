/*
 * Takes a project through the program in separate runs that share one folder copy and hand data on
 * only through its files. One test opens the sample project and reads its map. The other imports a
 * generated plan, edits and ages it, saves the project, and lets a second run export it. The
 * exchange files before and after are then compared as text.
 */
#include "tests/support/program_copy.h"

#include <QRegularExpression>

namespace kib::test {
namespace {

/// Runs as the start script, like the sample's.
const char* const kFirstDay = R"ryn(
projectFile:STRING = GetAbsoluteFilePath("Projekty/Les.ZPR")
project:TElement = Create(TZARNOLHCProject, Les)
saver:TElement = Create(TSave, Saver)
saver.Input = project
saver.FileName = projectFile
saver.DoIt()
saver.Free()
project.Free()
World.MainTool.ProjectFromFile = projectFile

planFile:STRING = GetAbsoluteFilePath("plan.xml")
INCLUDE("KIB\Plan\Read.ryn")

INCLUDE("Skripty\NajdiSkupinu.ryn")
InformUser({'Found ' + group.Skupina}, "True")

// A point of its border with the group 14. An imported group has a ring of its own.
wanted = "CLASS(TPolyLineElement)"
borders:TElement = group.AllSelector(Condition: wanted)
FOR border IN borders
  FOR corner IN border
    IF ABS(corner.X + 639849.44) < 0.001 THEN
      corner.X = {corner.X - 3}
    END
  END
END
borders.Free()

CALL(Skripty\Postarseni.ryn)
World.MainTool.SaveProject = "True"
)ryn";

const char* const kSecondDay = R"ryn(
planFile:STRING = GetAbsoluteFilePath("export.xml")
INCLUDE("KIB\Plan\Write.ryn")
)ryn";

/// The age of each storey of an exchange file, under its full designation.
QMap<QString, int> StoreyAges(const QStringList& lines)
{
    // The tag is repeated as the attribute's name, except that ETZ has its designation in ETAZ: an
    // ODD element with ODD="7" gives ODD and 7.
    static const QRegularExpression kUnit(R"re(<(ODD|DIL|POR|PSK|ETZ) .*?\b(?:\1|ETAZ)="([^"]*)")re");
    static const QRegularExpression kAge(R"re(<ETZ .*\bVEK="(\d+)")re");
    // Keeps the latest designation of each level while the lines pass, so a storey's key includes
    // the units around it. QMap orders the parts by tag (DIL, ETZ, ODD, POR, PSK), not by nesting,
    // which is harmless as both files are keyed alike.
    QMap<QString, QString> place;
    QMap<QString, int> ages;
    for (const QString& line : lines) {
        if (const auto unit = kUnit.match(line); unit.hasMatch())
            place[unit.captured(1)] = unit.captured(2);
        // Read after the unit, since a storey's own line has both its designation and its age.
        if (const auto age = kAge.match(line); age.hasMatch())
            ages[place.values().join(' ')] = age.captured(1).toInt();
    }
    return ages;
}

void ExpectCleanRun(const ProgramCopy::Outcome& outcome)
{
    EXPECT_EQ(outcome.status, 0) << outcome.output.toStdString();
    // An unknown name does not change the exit status, so only the output shows it.
    EXPECT_FALSE(outcome.output.contains("Neznámé jméno")) << outcome.output.toStdString();
}

// The first step of the road: ./run.sh makes the sample project and opens it.
TEST(Road, TheSampleProjectOpensOnItsStandMap)
{
    const ProgramCopy folder;
    folder.MakeSample();

    const auto opened = folder.RunInProject(folder.Path("Projekty/Ukazka.ZPR"), R"ryn(
map:TElement = World.ObjectModel.MAPS.ActualMap
areas:INTEGER = World.ObjectModel.DATA.Layers.ARE_DET.Count
said:STRING = {'Map ' + map.Name + ' areas ' + TOSTRING(areas)}
InformUser(said, "True")
)ryn");
    ExpectCleanRun(opened);
    static const QRegularExpression kSaid(R"(Map (.+) areas (\d+))");
    const auto said = kSaid.match(opened.output);
    ASSERT_TRUE(said.hasMatch()) << opened.output.toStdString();
    EXPECT_EQ(said.captured(1), "Porostní mapa");
    EXPECT_GT(said.captured(2).toInt(), 400);
}

TEST(Road, AnImportedPlanIsEditedAgedSavedAndExportedByTheNextRun)
{
    const ProgramCopy folder;
    ASSERT_EQ(
        QProcess::execute(SourcePath("tools/make-plan"), {folder.Path("plan.xml"), "--compartments", "3"}),
        0);

    const auto first = folder.RunScript(kFirstDay);
    // The second run opens the project that this one saved.
    ExpectCleanRun(first);
    EXPECT_EQ(first.output.count("Found 7"), 1) << first.output.toStdString();
    ExpectCleanRun(folder.RunInProject(folder.Path("Projekty/Les.ZPR"), kSecondDay));

    const QStringList imported = ReadLines(folder.Path("plan.xml"));
    const QStringList exported = ReadLines(folder.Path("export.xml"));
    QMap<QString, int> ages = StoreyAges(imported);
    ASSERT_GT(ages.size(), 100);
    for (int& age : ages)
        age += 10;
    // Whole maps are compared, so a lost, added or renamed storey fails as well as a wrong age;
    // one of 45 has to come out as 55.
    EXPECT_EQ(StoreyAges(exported), ages);

    // Two groups share this border point, each in its own ring. The script moves X from -639849.44
    // to -639852.44 in one group only, so one line keeps the old value and one has the new.
    EXPECT_EQ(imported.filter("$639849.44").size(), 2);
    EXPECT_EQ(exported.filter("$639849.44").size(), 1);
    EXPECT_EQ(exported.filter("1129998.030000$639852.44").size(), 1);
    EXPECT_EQ(exported.filter("<B ").size(), imported.filter("<B ").size());
}

} // namespace
} // namespace kib::test
