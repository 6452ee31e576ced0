// The task Kontroly in the real program, on the sample project.

#include "tests/support/program_copy.h"

#include <QPointF>
#include <QRegularExpression>

#include <cmath>

namespace kib::test {
namespace {

/// Pulls a vertex of the fortieth border 0.2 m east, and tells where it now is.
QString PullVertex(int vertex)
{
    return QString(R"ryn(
lines:TElement = World.ObjectModel.DATA.Layers.LIN_DET.VAR
border:TElement
n:INTEGER = "0"
FOR element IN lines
  n = {n + 1}
  IF n = 40 THEN
    border = element
  END
END
shape:TElement = border.Geometry
k:INTEGER = "0"
FOR corner IN shape
  IF k = %1 THEN
    corner.X = {corner.X + 0.2}
    InformUser({'pulled to [' + TOSTRING(corner.X) + ',' + TOSTRING(corner.Y) + ']'}, "True")
  END
  k = {k + 1}
END
)ryn")
        .arg(vertex);
}

/// After Přeplochovat, the end of the fortieth border is pulled off its junction.
QString PullAnEnd()
{
    return "CALL(KIB\\Etc\\Editor\\RebuildAreas.ryn)\n" + PullVertex(0);
}

/// Borders west of the map, each given by its name and its vertices as "x y" pairs relative to one place
/// there.
QString AddBorders(const QList<QPair<QString, QString>>& borders)
{
    QString script = R"ryn(
lines:TElement = World.ObjectModel.DATA.Layers.LIN_DET.VAR
x:FLOAT = {World.ObjectModel.DATA.Layers.ARE_DET.MinX - 300}
y:FLOAT = World.ObjectModel.DATA.Layers.ARE_DET.MinY
added:TElement
border:TElement
vertices:STRING
)ryn";
    for (const auto& [name, vertices] : borders) {
        script += "ACTIVEELEMENT = lines\nCREATEELEMENT(TKavonLineElement, NewBorder)\n"
                  "added = lines.FINDELEMENTBYNAME(NewBorder)\nadded.Name = \"" +
                  name +
                  "\"\nadded.Druh = \"1\"\nACTIVEELEMENT = added\nCREATEELEMENT(TPolyLineElement, G)\n";
        const QStringList numbers = vertices.split(' ');
        for (int i = 0; i + 1 < numbers.size(); i += 2)
            script += "added.Geometry.AddXY({x + " + numbers[i] + "}, {y + " + numbers[i + 1] + "})\n";
    }
    return script;
}

/// Tells how many borders the layer has and how many vertices each of those named has.
QString TellBorders(const QStringList& names)
{
    QString script = R"ryn(
InformUser({'borders ' + TOSTRING(lines.Count)}, "True")
)ryn";
    for (const QString& name : names)
        script += "border = lines.FINDELEMENTBYNAME(" + name +
                  ")\nvertices = border.Geometry.VertexCount\n"
                  "InformUser({'" +
                  name + " ' + vertices}, \"True\")\n";
    return script;
}

/// Counts in `shown` the errors of the layer of errors, by that name, that show a shape.
QString CountShown(const QString& errors)
{
    return QString(R"ryn(
shown:INTEGER = "0"
FOR error IN %1
  IF error.Geometry <> NIL THEN
    shown = {shown + 1}
  END
END
)ryn")
        .arg(errors);
}

/// The counts of borders that TellBorders told, in order.
QList<int> BordersTold(const QString& output)
{
    static const QRegularExpression kBorders(R"(borders (\d+))");
    QList<int> told;
    for (auto match = kBorders.globalMatch(output); match.hasNext();)
        told << match.next().captured(1).toInt();
    return told;
}

struct Checks : SampleSuite {
    Checks() { folder.CopyProjectsOf(*made); }

    ProgramCopy::Outcome Run(const QString& lines)
    {
        const auto outcome = folder.RunInProject(folder.Path("Projekty/Ukazka.ZPR"), lines);
        EXPECT_EQ(outcome.status, 0) << outcome.output.toStdString();
        EXPECT_FALSE(outcome.output.contains("Neznámé jméno")) << outcome.output.toStdString();
        return outcome;
    }

    /// The counts of the summaries of one check, in order.
    static QStringList Summaries(const QString& output, const QString& title)
    {
        const QRegularExpression summary(QRegularExpression::escape(title) + R"(: chyb (\d+), přijatých (\d+))");
        QStringList found;
        for (auto match = summary.globalMatch(output); match.hasNext();) {
            const auto next = match.next();
            found << next.captured(1) + "/" + next.captured(2);
        }
        return found;
    }

    /// Two borders that cross and one that ends 0.3 m short of another's body, west of the map, checked,
    /// repaired by the script given and checked again: the output, and how many borders the repair added.
    std::pair<QString, int> RepairApproaches(const QString& repair)
    {
        const QString output = Run(AddBorders({{"CrossA", "0 0 20 0"}, {"CrossB", "10 -10 10 10"},
                                               {"Body", "0 100 20 100"}, {"Short", "10 100.3 10 120"}}) +
                                   TellBorders({}) + kApproaching + repair + TellBorders({}) + kApproaching)
                                   .output;
        const QList<int> told = BordersTold(output);
        EXPECT_EQ(told.size(), 2) << output.toStdString();
        return {output, told.size() == 2 ? told[1] - told[0] : -1};
    }

    static constexpr const char* kApproaching = "CALL(KIB\\Etc\\Editor\\Checks\\Approaching.ryn)\n";

    ProgramCopy folder;
};

TEST_F(Checks, AnEndOffItsJunctionIsFoundDrawnAndRepaired)
{
    const auto outcome = Run(PullAnEnd() + R"ryn(
CALL(KIB\Etc\Editor\Checks\Approaching.ryn)
errors:TElement = World.ObjectModel.DATA.Layers.ERR.VAR
said:STRING = {'on the map ' + TOSTRING(errors.Count)}
InformUser(said, "True")
CALL(KIB\Etc\Editor\Checks\RepairAll.ryn)
CALL(KIB\Etc\Editor\Checks\Approaching.ryn)
)ryn");
    const QString output = outcome.output;
    EXPECT_TRUE(output.contains(QRegularExpression(R"(Přiblížení hranic: (BL|LB) 0,\d+ \[-\d+,\d*,-\d+,\d*\])")))
        << output.toStdString();
    const QStringList summaries = Summaries(output, "Přiblížení hranic");
    ASSERT_EQ(summaries.size(), 2) << output.toStdString();
    EXPECT_NE(summaries[0], "0/0");
    EXPECT_TRUE(output.contains("on the map " + summaries[0].section('/', 0, 0)));
    EXPECT_EQ(summaries[1], "0/0") << "the repair leaves nothing for a rerun";
}

/// A place of the protocol, "[x,y]" with decimal commas; the sample's coordinates are all negative.
QPointF PlaceOf(const QString& x, const QString& y)
{
    return {QString(x).replace(',', '.').toDouble(), QString(y).replace(',', '.').toDouble()};
}

TEST_F(Checks, TheBordersOfAnImportMeetWhereTheyShareVerticesAndANearMissIsFound)
{
    const auto outcome = Run(R"ryn(
CALL(KIB\Etc\Editor\Checks\Approaching.ryn)
)ryn" + PullVertex(1) + R"ryn(
CALL(KIB\Etc\Editor\Checks\Approaching.ryn)
)ryn");
    const QString output = outcome.output;
    const QStringList summaries = Summaries(output, "Přiblížení hranic");
    ASSERT_EQ(summaries.size(), 2) << output.toStdString();
    ASSERT_EQ(summaries[0], "0/0") << "the map as imported is clean";
    EXPECT_NE(summaries[1], "0/0") << "the vertex pulled off its neighbour's";

    const QString number = R"((-\d+(?:,\d+)?))";
    const QRegularExpression pulledTo(R"(pulled to \[)" + number + "," + number + R"(\])");
    const auto pulledAt = pulledTo.match(output);
    ASSERT_TRUE(pulledAt.hasMatch()) << output.toStdString();
    const QPointF pulled = PlaceOf(pulledAt.captured(1), pulledAt.captured(2));
    const QRegularExpression error("Přiblížení hranic: ([^\\[\\n]*) \\[" + number + "," + number + R"(\])");
    int errors = 0;
    for (auto match = error.globalMatch(output); match.hasNext(); ++errors) {
        const auto next = match.next();
        EXPECT_NE(next.captured(1), "BB 0") << next.captured(0).toStdString();
        const QPointF at = PlaceOf(next.captured(2), next.captured(3));
        const double away = std::hypot(at.x() - pulled.x(), at.y() - pulled.y());
        EXPECT_LE(away, 0.5) << next.captured(0).toStdString();
    }
    EXPECT_EQ(QString::number(errors) + "/0", summaries[1]);
}

TEST_F(Checks, ARerunAddsNothingAndAcceptedErrorsAreSkippedAfterReopening)
{
    const auto first = Run(PullAnEnd() + R"ryn(
CALL(KIB\Etc\Editor\Checks\Approaching.ryn)
CALL(KIB\Etc\Editor\Checks\Approaching.ryn)
errors:TElement = World.ObjectModel.DATA.Layers.ERR.VAR
said:STRING = {'on the map ' + TOSTRING(errors.Count)}
InformUser(said, "True")
CALL(KIB\Etc\Editor\Checks\Accept.ryn)
World.MainTool.SaveProject = "True"
)ryn");
    const QStringList runs = Summaries(first.output, "Přiblížení hranic");
    ASSERT_EQ(runs.size(), 2) << first.output.toStdString();
    EXPECT_EQ(runs[0], runs[1]);
    const QString found = runs[0].section('/', 0, 0);
    EXPECT_NE(found, "0");
    EXPECT_TRUE(first.output.contains("on the map " + found)) << first.output.toStdString();
    EXPECT_TRUE(first.output.contains("Přijato chyb: " + found));

    const auto reopened = Run(R"ryn(
CALL(KIB\Etc\Editor\Checks\Approaching.ryn)
)ryn");
    // The protocol's summary, which tells of accepted errors, and the message say the same.
    QStringList summaries = Summaries(reopened.output, "Přiblížení hranic");
    summaries.removeDuplicates();
    EXPECT_EQ(summaries, QStringList{"0/" + found}) << reopened.output.toStdString();
}

// A user's script that makes one check of approaches, runs it, moves a vertex of a near miss away in place and
// runs it again: the second run tells what the command, with a check of its own, then tells.
TEST_F(Checks, AnApproachCheckRunAgainAfterAMendInPlaceTellsWhatANewOneTells)
{
    const QString output = Run(AddBorders({{"Body", "0 100 20 100"}, {"Short", "10 100.3 10 120"}}) + R"ryn(
INCLUDE("KIB\Etc\Editor\Checks\Common.ryn")
check:TElement = Create(TCheck_LIN_Approaching, Check)
check.ErrorCode = "7000"
check.Lines = layers.LIN_DET
check.Tolerance = "0,5"
check.SkipSamePoints = "True"
RunOverLayers(check, "Přiblížení hranic")
board.Publish(check)
TellOutcome("Přiblížení hranic")
InformUser({'first ' + told}, "True")
border = lines.FINDELEMENTBYNAME(Short)
k:INTEGER = "0"
FOR corner IN border.Geometry
  IF k = 0 THEN
    corner.Y = {y + 110}
  END
  k = {k + 1}
END
RunOverLayers(check, "Přiblížení hranic")
board.Publish(check)
TellOutcome("Přiblížení hranic")
InformUser({'again ' + told}, "True")
check.Free()
board.Free()
)ryn" + kApproaching)
                               .output;
    const QStringList first = Summaries(output, "first Přiblížení hranic");
    const QStringList again = Summaries(output, "again Přiblížení hranic");
    const QStringList all = Summaries(output, "Přiblížení hranic");
    ASSERT_FALSE(first.isEmpty() || again.isEmpty()) << output.toStdString();
    EXPECT_EQ(again.first(), all.last()) << output.toStdString();
    EXPECT_GT(first.first().section('/', 0, 0).toInt(), again.first().section('/', 0, 0).toInt())
        << "the near miss is mended";
}

// A user's script that runs one check of properties with a broken condition over the stand groups twice hears of
// the condition at each run.
TEST_F(Checks, ABrokenConditionIsToldAtEachRunOfOneCheck)
{
    const QString output = Run(R"ryn(
check:TElement = Create(TCheckPropsTool, Vlastnosti)
check.TestCondition = "Area > ("
run:TElement = Create(TCheckAndCreateErrorElements, CheckRun)
run.ToolToAdd = check
run.Input = World.ObjectModel.DATA.Layers.ARE_DET.VAR
run.DoIt()
run.DoIt()
run.Free()
)ryn")
                               .output;
    EXPECT_EQ(output.count("Condition processing Error"), 2) << output.toStdString();
}

// A user's script that runs one check of the texts' code pages, each text against its own, over texts whose
// declarations differ, declares them alike and runs it again: the second run finds them alike.
TEST_F(Checks, ACodePageCheckRunAgainTellsOfTheDeclarationsOfNow)
{
    const QString output = Run(R"ryn(
texts:TElement = Create(TTextCollection, Texts)
ACTIVEELEMENT = texts
CREATEELEMENT(TKavonTextElement, First)
CREATEELEMENT(TKavonTextElement, Second)
first:TElement = texts.FINDELEMENTBYNAME(First)
first.CodePage = "1"
ACTIVEELEMENT = first
CREATEELEMENT(TTextElement, G)
first.Geometry.Text = "Les"
second:TElement = texts.FINDELEMENTBYNAME(Second)
second.CodePage = "3"
ACTIVEELEMENT = second
CREATEELEMENT(TTextElement, G)
second.Geometry.Text = "Bor"
check:TElement = Create(TCheckTextCodePage, Kodovani)
check.AutoCodePage = "True"
run:TElement = Create(TCheckAndCreateErrorElements, CheckRun)
run.ToolToAdd = check
run.Input = texts
run.DoIt()
mixed:STRING = check.MultiCp
InformUser({'first mixed ' + mixed}, "True")
first.CodePage = "3"
run.DoIt()
mixed = check.MultiCp
InformUser({'again mixed ' + mixed}, "True")
run.Free()
texts.Free()
)ryn")
                               .output;
    EXPECT_TRUE(output.contains("first mixed True")) << output.toStdString();
    EXPECT_TRUE(output.contains("again mixed False")) << output.toStdString();
}

// "Souběžné hranice" tells the border drawn along another, and neither of two that cross.
TEST_F(Checks, ABorderAlongAnotherIsToldAndTwoThatCrossAreNot)
{
    const QString output = Run("CALL(KIB\\Etc\\Editor\\Checks\\Overlaps.ryn)\n" +
                               AddBorders({{"Base", "0 0 20 0"}, {"Along", "5 0 15 0"},
                                           {"CrossA", "0 100 20 100"}, {"CrossB", "10 90 10 110"}}) +
                               "CALL(KIB\\Etc\\Editor\\Checks\\Overlaps.ryn)\n")
                               .output;
    static const QRegularExpression kTold(R"(Souběžné hranice: (\d+))");
    QList<int> told;
    for (auto match = kTold.globalMatch(output); match.hasNext();)
        told << match.next().captured(1).toInt();
    ASSERT_EQ(told.size(), 2) << output.toStdString();
    EXPECT_EQ(told[1] - told[0], 1) << output.toStdString();
}

// "Úhly v uzlech" takes a border's direction from its first vertex apart from the node: one drawn twice there
// is no sharp angle, while a sharp fork is told on both its borders.
TEST_F(Checks, AVertexDrawnTwiceAtANodeIsNoSharpAngle)
{
    const QString output = Run("CALL(KIB\\Etc\\Editor\\Checks\\NodeAngles.ryn)\n" +
                               AddBorders({{"Twice", "0 0 0 0 20 0"}, {"TwiceFork", "0 0 0 20"},
                                           {"Fork", "0 100 20 100"}, {"ForkSharp", "0 100 20 101"}}) +
                               "CALL(KIB\\Etc\\Editor\\Checks\\NodeAngles.ryn)\n")
                               .output;
    const QStringList runs = Summaries(output, "Ostré úhly v uzlech");
    ASSERT_EQ(runs.size(), 2) << output.toStdString();
    EXPECT_EQ(runs[1].section('/', 0, 0).toInt() - runs[0].section('/', 0, 0).toInt(), 2) << output.toStdString();
}

TEST_F(Checks, BordersAndAreasTellOfAllTheirChecksInOneMessage)
{
    const QString output = Run(R"ryn(
CALL(KIB\Etc\Editor\Checks\BordersAndAreas.ryn)
)ryn").output;
    const QStringList told = output.split(QChar(u'\n')).filter(", přijatých ");
    ASSERT_EQ(told.size(), 1) << output.toStdString();
    EXPECT_TRUE(told[0].startsWith("Hranice a plochy - ")) << told[0].toStdString();
    // The protocol names each check as the message does.
    for (const char* check : {"Hranice mimo plochy", "Chybějící plochy", "Hranice bez linie", "Hranice uvnitř plochy",
                              "Hranice více než dvou ploch", "Neuzavřené plochy"}) {
        EXPECT_EQ(Summaries(told[0], check).size(), 1) << check << ": " << told[0].toStdString();
        EXPECT_TRUE(output.contains(QString(check) + ": chyb 0\n")) << check;
    }
}

TEST_F(Checks, AProjectComparedWithARenamingCopyMarksThatGroupOnly)
{
    const auto outcome = Run(R"ryn(
group:TElement
FOR candidate IN World.ObjectModel.DATA.Layers.ARE_DET
  IF group = NIL THEN
    group = candidate
  END
END
old:STRING = group.Name
group.Name = "ZZ9"
saver:TElement = Create(TSave, Saver)
saver.Input = World.ObjectModel.DATA
saver.FileName = GetAbsoluteFilePath("other.zrn")
saver.DoIt()
saver.Free()
group.Name = old
InformUser({'renamed ' + old}, "True")
otherFile:STRING = GetAbsoluteFilePath("other.zrn")
INCLUDE("KIB\Etc\Editor\Checks\CompareWith.ryn")
otherFile = GetAbsoluteFilePath("Projekty/Ukazka.zrn")
INCLUDE("KIB\Etc\Editor\Checks\CompareWith.ryn")
)ryn");
    const QString output = outcome.output;
    static const QRegularExpression kRenamed(R"(renamed (\S+))");
    const QString renamed = kRenamed.match(output).captured(1);
    ASSERT_FALSE(renamed.isEmpty()) << output.toStdString();
    const QStringList lines = output.split('\n').filter(QRegularExpression("^LHC / |^PARCELY / "));
    ASSERT_EQ(lines.size(), 2) << output.toStdString();
    EXPECT_TRUE(lines[0].endsWith("Skupiny / " + renamed + ": chybí ve druhém")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("Skupiny / ZZ9: jen ve druhém")) << lines[1].toStdString();
    EXPECT_EQ(lines[0].section(" / ", 0, -2), lines[1].section(" / ", 0, -2)) << "in the same stand";
    EXPECT_EQ(output.count("Rozdílů celkem: 2"), 1);
    EXPECT_EQ(output.count("Rozdílů celkem: 0"), 1) << "the project against its own saved data";
}

TEST_F(Checks, AComparisonThatReadNoOtherDataOrHadNothingToCompareSaysSoAndAnEmptyForestDiffers)
{
    // A data file of the older form whose first class the program does not know: its loader tells that and
    // gives no model.
    folder.Write("Projekty/older.zrn", QByteArray("TPF0\x01\x06\x0A") + "TNikdoJiny");
    const QString compareWith = R"ryn(
otherFile:STRING = GetAbsoluteFilePath("%1")
INCLUDE("KIB\Etc\Editor\Checks\CompareWith.ryn")
)ryn";
    const QString unread = Run(compareWith.arg("Projekty/older.zrn")).output;
    EXPECT_TRUE(unread.contains("Neregistrovaný element: TNikdoJiny")) << unread.toStdString();
    EXPECT_TRUE(unread.contains(QRegularExpression(R"(Soubor \S*older\.zrn nelze načíst; projekty nebyly porovnány\.)")))
        << unread.toStdString();
    EXPECT_FALSE(unread.contains("v porovnávaném projektu chybí")) << unread.toStdString();
    EXPECT_FALSE(unread.contains("Rozdílů celkem")) << unread.toStdString();

    // Files that the loader refuses: the comparison tells why in its own words, not as a fault of its script.
    const QByteArray whole = ReadBytes(folder.Path("Projekty/Ukazka.zrn"));
    folder.Write("Projekty/empty.zrn", {});
    folder.Write("Projekty/cut.zrn", whole.left(whole.size() / 2));
    folder.Write("Projekty/other.zrn", "PK\x03\x04 not a model");
    const struct {
        const char* file;
        const char* told;
    } refused[] = {
        {"Projekty/none.zrn", "Soubor %1 neexistuje"},
        {"Projekty/empty.zrn", "%1 ... neznámý typ souboru"},
        {"Projekty/other.zrn", "%1 ... neznámý typ souboru"},
        {"Projekty/cut.zrn", "Soubor %1 je poškozen: předčasný konec"},
    };
    for (const auto& [file, told] : refused) {
        const QString output = Run(compareWith.arg(file)).output;
        const QString path = folder.Path(file);
        EXPECT_TRUE(output.contains(QString(told).arg(path))) << file << ": " << output.toStdString();
        EXPECT_TRUE(output.contains("; projekty nebyly porovnány.\n")) << file << ": " << output.toStdString();
        EXPECT_FALSE(output.contains("řádek.č.")) << file << ": " << output.toStdString();
        EXPECT_FALSE(output.contains("Rozdílů celkem")) << file << ": " << output.toStdString();
    }

    // The sample's data hold neither a forest nor parcels under their names.
    const QString neither = Run(R"ryn(
World.ObjectModel.DATA.LHC.Name = "LHC_STARY"
World.ObjectModel.DATA.PARCELY.Name = "PARCELY_STARE"
)ryn" + compareWith.arg("Projekty/Ukazka.zrn"))
                                .output;
    EXPECT_TRUE(neither.contains("Projekt nemá les (LHC) ani parcely (PARCELY); není co porovnat."))
        << neither.toStdString();
    EXPECT_FALSE(neither.contains("Rozdílů celkem")) << neither.toStdString();

    // A new project's forest and parcels, still empty, against the sample's.
    const auto empty = folder.RunInProject(folder.WriteProject("Prazdny"), compareWith.arg("Projekty/Ukazka.zrn"));
    EXPECT_EQ(empty.status, 0) << empty.output.toStdString();
    const QStringList onlyThere = empty.output.split('\n').filter(QRegularExpression("^(LHC|PARCELY) / .*: jen ve druhém$"));
    EXPECT_FALSE(onlyThere.filter(QRegularExpression("^LHC / ")).isEmpty()) << empty.output.toStdString();
    EXPECT_TRUE(empty.output.contains("Rozdílů celkem: " + QString::number(onlyThere.size()) + "\n"))
        << empty.output.toStdString();
}

TEST_F(Checks, RepairingCloseVerticesJoinsNoBordersThatMeetAloneElsewhere)
{
    const QString output =
        Run(AddBorders({{"Close", "0 0 0.3 0 20 0"}, {"Fork", "0 50 20 50"}, {"Tine", "0 50 20 51"}}) +
            TellBorders({"Close", "Fork", "Tine"}) + R"ryn(
CALL(KIB\Etc\Editor\Checks\ShortSegments.ryn)
CALL(KIB\Etc\Editor\Checks\RepairAll.ryn)
)ryn" + TellBorders({"Close", "Fork", "Tine"}))
            .output;
    const QList<int> told = BordersTold(output);
    ASSERT_EQ(told.size(), 2) << output.toStdString();
    EXPECT_EQ(told[0], told[1]) << "the repair joined borders: " << output.toStdString();
    EXPECT_TRUE(output.contains("Opraveno chyb: 1")) << output.toStdString();
    EXPECT_TRUE(output.contains("Close 2\n")) << "the close vertex is taken out: " << output.toStdString();
    EXPECT_EQ(output.count("Fork 2\n"), 2) << output.toStdString();
    EXPECT_EQ(output.count("Tine 2\n"), 2) << output.toStdString();
}

TEST_F(Checks, RepairingCloseVerticesKeepsASegmentOfTheTolerance)
{
    // A segment of 0.3 m, an error, and one of exactly 0.5 m, which the check lets pass: the repair takes out
    // the vertex of the first alone.
    const QString output =
        Run(AddBorders({{"Close", "0 0 0.3 0 20 0 20.5 0 40 0"}}) + R"ryn(
CALL(KIB\Etc\Editor\Checks\ShortSegments.ryn)
CALL(KIB\Etc\Editor\Checks\RepairAll.ryn)
)ryn" + TellBorders({"Close"}) +
            "CALL(KIB\\Etc\\Editor\\Checks\\ShortSegments.ryn)\n")
            .output;
    EXPECT_EQ(Summaries(output, "Krátké úseky hranic"), (QStringList{"1/0", "0/0"})) << output.toStdString();
    EXPECT_TRUE(output.contains("Opraveno chyb: 1")) << output.toStdString();
    EXPECT_TRUE(output.contains("Close 4\n")) << "the segment of the tolerance is kept: " << output.toStdString();
}

TEST_F(Checks, ShortSegmentsOfADrawingInTheWrongUnitsAreTheShortOnesAloneAndTheirRepairIsWhatTheCheckThenFinds)
{
    // A drawing in thousandths of a millimetre: its coordinates are about 1e12, and a border runs 2,000 km across
    // the map. Another has a segment of 0.3 m.
    const QString output =
        Run(AddBorders({{"Long", "1000000000000 0 1000002000000 0"},
                        {"Stub", "1000000000000 500000 1000000000000.3 500000 1000000000020 500000"}}) +
            R"ryn(
CALL(KIB\Etc\Editor\Checks\ShortSegments.ryn)
CALL(KIB\Etc\Editor\Checks\RepairAll.ryn)
CALL(KIB\Etc\Editor\Checks\ShortSegments.ryn)
)ryn" + TellBorders({"Long", "Stub"}))
            .output;
    EXPECT_EQ(Summaries(output, "Krátké úseky hranic"), (QStringList{"1/0", "0/0"}))
        << "the border of 2,000 km is no short one: " << output.toStdString();
    EXPECT_TRUE(output.contains("Opraveno chyb: 1\n")) << "and nothing told gone: " << output.toStdString();
    EXPECT_TRUE(output.contains("Long 2\n") && output.contains("Stub 2\n")) << output.toStdString();
}

TEST_F(Checks, AShortBorderPulledIntoANodeJoinsThePiecesThatMeetThereAlone)
{
    const QString output = Run(AddBorders({{"Before", "0 0 20 0"},
                                           {"Stub", "20 0 20.3 0"},
                                           {"After", "20.3 0 40 0"},
                                           {"Fork", "0 50 20 50"},
                                           {"Tine", "0 50 20 51"}}) +
                               R"ryn(
CALL(KIB\Etc\Editor\Checks\ShortSegments.ryn)
CALL(KIB\Etc\Editor\Checks\RepairAll.ryn)
)ryn" + TellBorders({"Fork", "Tine"}) +
                               R"ryn(
pieces:INTEGER = "0"
FOR line IN lines
  IF (line.Name = 'Before') OR (line.Name = 'Stub') OR (line.Name = 'After') THEN
    IF line.Geometry <> NIL THEN
      pieces = {pieces + 1}
    END
  END
END
InformUser({'pieces ' + TOSTRING(pieces)}, "True")
)ryn")
                               .output;
    EXPECT_TRUE(output.contains("pieces 1\n")) << "the two pieces are one border: " << output.toStdString();
    EXPECT_TRUE(output.contains("Fork 2\n") && output.contains("Tine 2\n")) << output.toStdString();
}

TEST_F(Checks, AnErrorOnAnAxisIsToldAtItsPlace)
{
    // A border far from the sample, whose short segment, its last, starts on the axis x = 0, as on a map in local
    // coordinates.
    const QString output = Run(R"ryn(
lines:TElement = World.ObjectModel.DATA.Layers.LIN_DET.VAR
ACTIVEELEMENT = lines
CREATEELEMENT(TKavonLineElement, NewBorder)
added:TElement = lines.FINDELEMENTBYNAME(NewBorder)
added.Name = "OnAxis"
added.Druh = "1"
ACTIVEELEMENT = added
CREATEELEMENT(TPolyLineElement, G)
added.Geometry.AddXY("-20", "-1000")
added.Geometry.AddXY("0", "-1000")
added.Geometry.AddXY("0,3", "-1000")
CALL(KIB\Etc\Editor\Checks\ShortSegments.ryn)
)ryn")
                               .output;
    EXPECT_TRUE(output.contains(QRegularExpression(R"(Krátké úseky hranic: 0,3\d* \[0,-1000\])")))
        << output.toStdString();
}

TEST_F(Checks, RepairedApproachesSnapTheirBordersAndNoOthers)
{
    // Each pair is cut where it meets, a piece more for each line cut, and the sample's borders stay as they
    // are.
    const auto [output, added] = RepairApproaches("CALL(KIB\\Etc\\Editor\\Checks\\RepairAll.ryn)\n");
    EXPECT_EQ(added, 3) << "the repair cut other borders too: " << output.toStdString();
    EXPECT_EQ(Summaries(output, "Přiblížení hranic"), (QStringList{"4/0", "0/0"})) << output.toStdString();
    EXPECT_TRUE(output.contains("Opraveno chyb: 4")) << output.toStdString();
}

TEST_F(Checks, ARepairedApproachIsSnappedAloneWithTheErrorOfItsOtherBorder)
{
    // The crossing, repaired as a click repairs it: its two errors go, the borders are cut there, and the approach
    // elsewhere stays, as a check again finds it.
    const auto [output, added] = RepairApproaches(R"ryn(
INCLUDE("KIB\Etc\Editor\Checks\Common.ryn")
first:TElement
FOR error IN errorLayer
  IF first = NIL THEN
    first = error
  END
END
before:INTEGER = errorLayer.Count
fixed:BOOLEAN = board.RepairError(first)
after:INTEGER = errorLayer.Count
InformUser({'repaired ' + TOSTRING(fixed) + ', gone ' + TOSTRING(before - after)}, "True")
board.Free()
)ryn");
    EXPECT_EQ(added, 2) << output.toStdString();
    EXPECT_TRUE(output.contains(QString("repaired true, gone 2"))) << output.toStdString();
    EXPECT_EQ(Summaries(output, "Přiblížení hranic"), (QStringList{"4/0", "2/0"})) << output.toStdString();
}

/// Before, a border of 0.3 m and After, in a row west of the map, with the borders given after them; a script
/// sets the colour and symbol of the first (or of both) as of a stream, finds the short borders and the kinds,
/// repairs all but the kinds, and tells what it repaired, how many errors stay listed and how many show a shape.
QString StubBetween(bool bothStreams, const QList<QPair<QString, QString>>& more = {})
{
    return AddBorders(QList<QPair<QString, QString>>{{"Before", "0 0 10 5 20 0"},
                                                     {"Stub", "20 0 20.3 0"},
                                                     {"After", "20.3 0 30 5 40 0"}} +
                      more) +
           QString(R"ryn(
FOR line IN lines
  IF (line.Name = 'Before') OR ((line.Name = 'After') AND %1) THEN
    line.Barva = "8"
    line.Znacka = "13000"
  END
END
CALL(KIB\Etc\Editor\Checks\ShortSegments.ryn)
CALL(KIB\Etc\Editor\Checks\Kinds.ryn)
INCLUDE("KIB\Etc\Editor\Checks\Common.ryn")
board.KindCode = "0"
repaired:STRING = board.RepairAll()
board.Free()
)ryn" + CountShown("errorLayer") + R"ryn(
InformUser({'repaired ' + repaired + ', listed ' + TOSTRING(errorLayer.Count) + ', shown ' + TOSTRING(shown)}, "True")
)ryn")
               .arg(bothStreams ? "True" : "False");
}

TEST_F(Checks, AShortBorderPulledIntoANodeLeavesPiecesOfAnotherColourApart)
{
    // Before alone is drawn as a stream; the border without length beside them is freed.
    const QString output = Run(StubBetween(false, {{"Zero", "0 50 0 50"}, {"Next", "0 50 20 50"}}) +
                               TellBorders({"Before", "After", "Next"}) + R"ryn(
CALL(KIB\Etc\Editor\Checks\ShortSegments.ryn)
CALL(KIB\Etc\Editor\Checks\Kinds.ryn)
)ryn")
                               .output;
    EXPECT_TRUE(output.contains("repaired 2, listed 1, shown 1\n"))
        << "the error of Before's colour shows Before: " << output.toStdString();
    EXPECT_TRUE(output.contains("Before 3\n") && output.contains("After 3\n") && output.contains("Next 2\n"))
        << "Before and After stay two borders: " << output.toStdString();
    EXPECT_EQ(Summaries(output, "Krátké úseky hranic"), (QStringList{"2/0", "0/0"})) << output.toStdString();
    EXPECT_EQ(Summaries(output, "Hranice s barvou nebo značkou jiného druhu"), (QStringList{"1/0", "1/0"}))
        << "the colour of Before stays, and so does its error: " << output.toStdString();
}

TEST_F(Checks, AnErrorOfAPieceJoinedIntoAnotherShowsTheJoinedBorder)
{
    // Both pieces are drawn as a stream, each an error of its kind; the short border between them is repaired
    // alone first, and the kinds then.
    const QString output = Run(StubBetween(true) + R"ryn(
CALL(KIB\Etc\Editor\Checks\RepairAll.ryn)
CALL(KIB\Etc\Editor\Checks\Kinds.ryn)
)ryn")
                               .output;
    EXPECT_TRUE(output.contains("repaired 1, listed 2, shown 2\n"))
        << "both errors of the kinds show the joined border: " << output.toStdString();
    EXPECT_TRUE(output.contains("Opraveno chyb: 2")) << output.toStdString();
    EXPECT_EQ(Summaries(output, "Hranice s barvou nebo značkou jiného druhu"), (QStringList{"2/0", "0/0"}))
        << output.toStdString();
}

TEST_F(Checks, PropertiesNameTheKindsOfTheBordersOfAnotherKind)
{
    const QString output = Run(AddBorders({{"Path", "0 0 20 0"}}) + R"ryn(
added.Druh = "12000"
CALL(KIB\Etc\Editor\Checks\Properties.ryn)
)ryn")
                               .output;
    EXPECT_TRUE(output.contains("Hranice jiného druhu: chyb 1, přijatých 0")) << output.toStdString();
    EXPECT_TRUE(output.contains("Druhy hranic jiné než 1: 12000\n")) << output.toStdString();
}

// A planner's script with two checks of one code, each finding a border of its own: the map keeps the errors of
// both, as many as the checks count, also when the first is run again.
TEST_F(Checks, TwoChecksOfOneCodeInOneCommandBothShowTheirErrors)
{
    const QString output = Run(AddBorders({{"PathA", "0 0 20 0"}, {"PathB", "0 50 20 50"}}) + R"ryn(
added.Druh = "13000"
border = lines.FINDELEMENTBYNAME(PathA)
border.Druh = "12000"
INCLUDE("KIB\Etc\Editor\Checks\Common.ryn")
FUNCTION CheckKind(aKind:String, aTitle:String)
  check:TElement = Create(TCheckPropsTool, Check)
  check.ErrorCode = "1000"
  check.TestCondition = {'Druh <> ' + aKind}
  check.MsgProp = "Name"
  CheckElements(check, layers.LIN_DET, aTitle)
END
CheckKind("12000", "Cesty A")
CheckKind("13000", "Cesty B")
InformUser({'on the map ' + TOSTRING(errorLayer.Count)}, "True")
CheckKind("12000", "Cesty A")
InformUser({'on the map ' + TOSTRING(errorLayer.Count)}, "True")
board.Free()
)ryn")
                               .output;
    EXPECT_EQ(Summaries(output, "Cesty A"), (QStringList{"1/0", "1/0"})) << output.toStdString();
    EXPECT_EQ(Summaries(output, "Cesty B"), QStringList{"1/0"}) << output.toStdString();
    EXPECT_EQ(output.count("on the map 2\n"), 2) << output.toStdString();
}

TEST_F(Checks, AnErrorGoesWithTheShapeOfItsBorder)
{
    // Two borders with a segment of 0.3 m, checked; then a script takes the first border's shape from the map in
    // one of the ways below. Its error must go from the list, the other stay and be the only one repaired.
    const QList<QPair<const char*, const char*>> ways = {
        {"the border freed", "lines.ElementToFree = border\n"},
        {"the border given another shape", "shape:TElement = Create(TPolyLineElement, Shape)\n"
                                            "shape.AddXY({x + 0}, {y + 0})\nshape.AddXY({x + 20}, {y + 0})\n"
                                            "border.Geometry = shape\n"},
        {"the shape freed", "border.Geometry.Free()\n"},
    };
    for (const auto& [way, script] : ways) {
        SCOPED_TRACE(way);
        const QString output = Run(AddBorders({{"Gone", "0 0 0.3 0 20 0"}, {"Kept", "0 50 0.3 50 20 50"}}) + R"ryn(
CALL(KIB\Etc\Editor\Checks\ShortSegments.ryn)
errors:TElement = World.ObjectModel.DATA.Layers.ERR.VAR
border = lines.FINDELEMENTBYNAME(Gone)
)ryn" + script + CountShown("errors") + R"ryn(
InformUser({'listed ' + TOSTRING(errors.Count) + ', shown ' + TOSTRING(shown)}, "True")
CALL(KIB\Etc\Editor\Checks\RepairAll.ryn)
)ryn" + TellBorders({"Kept"}))
                                   .output;
        EXPECT_TRUE(output.contains("listed 1, shown 1\n")) << output.toStdString();
        EXPECT_TRUE(output.contains("Opraveno chyb: 1, zrušeno chyb smazaných nebo změněných prvků: 1\n"))
            << output.toStdString();
        EXPECT_TRUE(output.contains("Kept 2\n")) << output.toStdString();
    }
}

TEST_F(Checks, AnErrorOfABorderDeletedWhileTheGroupsKeepItsShapeIsGoneAndNotRepaired)
{
    // After Přeplochovat each border is one polyline that its two groups share. A vertex of one is put 0.3 m
    // from the first, the check marks it, and the border is deleted: the groups keep its shape until they are
    // built again, but the map has no such border. The repair must not take a vertex out of the groups'
    // outlines for it, nor count it as repaired.
    const QString output = Run(R"ryn(
CALL(KIB\Etc\Editor\RebuildAreas.ryn)
lines:TElement = World.ObjectModel.DATA.Layers.LIN_DET.VAR
border:TElement
FOR element IN lines
  IF border = NIL THEN
    IF element.Geometry.VertexCount > 3 THEN
      border = element
    END
  END
END
shape:TElement = border.Geometry
x0:FLOAT = "0"
y0:FLOAT = "0"
k:INTEGER = "0"
FOR corner IN shape
  IF k = 0 THEN
    x0 = corner.X
    y0 = corner.Y
  END
  IF k = 1 THEN
    corner.X = {x0 + 0.3}
    corner.Y = y0
  END
  k = {k + 1}
END
CALL(KIB\Etc\Editor\Checks\ShortSegments.ryn)
before:INTEGER = shape.VertexCount
lines.ElementToFree = border
CALL(KIB\Etc\Editor\Checks\RepairAll.ryn)
after:INTEGER = shape.VertexCount
InformUser({'vertices ' + TOSTRING(before) + ' ' + TOSTRING(after)}, "True")
)ryn")
                               .output;
    const QStringList found = Summaries(output, "Krátké úseky hranic");
    ASSERT_EQ(found.size(), 1) << output.toStdString();
    const int others = found[0].section('/', 0, 0).toInt() - 1;
    EXPECT_TRUE(output.contains(QString("Opraveno chyb: %1, zrušeno chyb smazaných nebo změněných prvků: 1\n")
                                    .arg(others)))
        << output.toStdString();
    const QRegularExpression vertices(R"(vertices (\d+) (\d+)\n)");
    const auto told = vertices.match(output);
    ASSERT_TRUE(told.hasMatch()) << output.toStdString();
    EXPECT_EQ(told.captured(1), told.captured(2)) << "the groups' outlines keep the deleted border's vertices";
}

TEST_F(Checks, ErrorsListedWhenTheProjectWasSavedAreRepairedOnTheirBordersAfterItIsOpenedAgain)
{
    // A short segment, and a border drawn as a stream; checked and saved with the errors listed.
    Run(AddBorders({{"Short", "0 0 0.3 0 20 0"}, {"Stream", "0 50 20 50"}}) + R"ryn(
added.Barva = "8"
added.Znacka = "13000"
CALL(KIB\Etc\Editor\Checks\ShortSegments.ryn)
CALL(KIB\Etc\Editor\Checks\Kinds.ryn)
World.MainTool.SaveProject = "True"
)ryn");
    const QString output = Run(R"ryn(
lines:TElement = World.ObjectModel.DATA.Layers.LIN_DET.VAR
errors:TElement = World.ObjectModel.DATA.Layers.ERR.VAR
border:TElement
vertices:STRING
InformUser({'listed ' + TOSTRING(errors.Count)}, "True")
CALL(KIB\Etc\Editor\Checks\RepairAll.ryn)
)ryn" + TellBorders({"Short"}) + R"ryn(
stream:TElement = lines.FINDELEMENTBYNAME(Stream)
InformUser({'stream ' + TOSTRING(stream.Druh)}, "True")
CALL(KIB\Etc\Editor\Checks\ShortSegments.ryn)
CALL(KIB\Etc\Editor\Checks\Kinds.ryn)
)ryn")
                               .output;
    EXPECT_TRUE(output.contains("listed 2\n")) << output.toStdString();
    EXPECT_TRUE(output.contains("Opraveno chyb: 2\n")) << output.toStdString();
    EXPECT_TRUE(output.contains("Short 2\n")) << "the saved error's border is repaired: " << output.toStdString();
    EXPECT_FALSE(output.contains("stream 1\n")) << "the stream takes its kind: " << output.toStdString();
    EXPECT_EQ(Summaries(output, "Krátké úseky hranic"), QStringList{"0/0"}) << output.toStdString();
}

TEST_F(Checks, TheRepairsJudgeByTheTolerancesOfAPlannersChecksAlsoAfterTheProjectIsOpenedAgain)
{
    // "Krátké úseky" and "Přiblížení hranic" as a planner runs them with a tolerance of 1 m, where the board's is
    // 0.5 m: the border Longer has a segment of 0.8 m, the border End ends 0.8 m short of Base. Checked and saved
    // with the errors listed; repaired once the project is opened again.
    const QString planners = R"ryn(
INCLUDE("KIB\Etc\Editor\Checks\Common.ryn")
check:TElement = Create(TCheckPolyDistance, Check)
check.ErrorCode = "5010"
check.MinValue = "1"
check.MaxValue = "1E308"
CheckElements(check, layers.LIN_DET, "Krátké úseky do 1 m")
check = Create(TCheck_LIN_Approaching, Check)
check.ErrorCode = "7000"
check.Lines = layers.LIN_DET
check.Tolerance = "1"
check.SkipSamePoints = "True"
CheckLayers(check, "Přiblížení do 1 m")
board.Free()
)ryn";
    const QString found =
        Run(AddBorders({{"Longer", "0 0 0.8 0 20 0"}, {"Base", "0 100 20 100"}, {"End", "10 100.8 10 110"}}) +
            planners + R"ryn(
World.MainTool.SaveProject = "True"
)ryn")
            .output;
    const QStringList shortOnes = Summaries(found, "Krátké úseky do 1 m");
    const QStringList approaches = Summaries(found, "Přiblížení do 1 m");
    ASSERT_EQ(shortOnes.size(), 1) << found.toStdString();
    ASSERT_EQ(approaches.size(), 1) << found.toStdString();
    const QString count = QString::number(shortOnes[0].section('/', 0, 0).toInt() +
                                          approaches[0].section('/', 0, 0).toInt());
    ASSERT_NE(shortOnes[0], "0/0") << found.toStdString();
    ASSERT_NE(approaches[0], "0/0") << found.toStdString();
    const QString output = Run("lines:TElement = World.ObjectModel.DATA.Layers.LIN_DET.VAR\nborder:TElement\n"
                               "vertices:STRING\nCALL(KIB\\Etc\\Editor\\Checks\\RepairAll.ryn)\n" +
                               TellBorders({"Longer"}) + planners)
                               .output;
    EXPECT_TRUE(output.contains("Opraveno chyb: " + count + "\n"))
        << "every error of the planner's check repaired, none told gone: " << output.toStdString();
    EXPECT_TRUE(output.contains("Longer 2\n")) << output.toStdString();
    EXPECT_EQ(Summaries(output, "Krátké úseky do 1 m"), QStringList{"0/0"}) << output.toStdString();
    EXPECT_EQ(Summaries(output, "Přiblížení do 1 m"), QStringList{"0/0"}) << output.toStdString();
}

TEST_F(Checks, TwoPickedErrorsOfOneBorderThatTheFirstRepairTakesAwayAreRepairedOnce)
{
    // A border without length drawn as a stream: a short segment and a kind, both marks at one place, picked
    // together (a click and a click with Shift). The repair of the first frees the border: its short segment is
    // repaired, its kind goes with it.
    const QString output = Run(AddBorders({{"Zero", "0 0 0 0"}, {"Kept", "0 50 0.3 50 20 50"}}) + R"ryn(
border = lines.FINDELEMENTBYNAME(Zero)
border.Barva = "8"
border.Znacka = "13000"
CALL(KIB\Etc\Editor\Checks\ShortSegments.ryn)
CALL(KIB\Etc\Editor\Checks\Kinds.ryn)
errors:TElement = World.ObjectModel.DATA.Layers.ERR.VAR
picked:TElement = World.WorkPlace.FindOrCreateElement("TRectEntity", "Selection")
FOR error IN errors
  IF error.Geometry = border.Geometry THEN
    picked.NextElement = error
  END
END
InformUser({'picked ' + TOSTRING(picked.Count)}, "True")
CALL(KIB\Etc\Editor\Checks\RepairPicked.ryn)
InformUser({'listed ' + TOSTRING(errors.Count)}, "True")
)ryn" + TellBorders({"Kept"}))
                               .output;
    EXPECT_TRUE(output.contains("picked 2\n")) << output.toStdString();
    EXPECT_TRUE(output.contains("Opraveno chyb: 1, zrušeno chyb smazaných nebo změněných prvků: 1\n"))
        << output.toStdString();
    EXPECT_TRUE(output.contains("listed 1\n")) << "the short segment of Kept stays: " << output.toStdString();
    EXPECT_TRUE(output.contains("Kept 3\n")) << output.toStdString();
}

TEST_F(Checks, AnErrorOnAShapeThatTheCheckMadeOutlivesTheCheck)
{
    // A group deleted: its area, which the check builds from the borders, is the error's alone once the check has
    // gone, and stays to be accepted.
    const QString output = Run(R"ryn(
groups:TElement = World.ObjectModel.DATA.Layers.ARE_DET.VAR
gone:TElement
FOR group IN groups
  IF gone = NIL THEN
    gone = group
  END
END
groups.ElementToFree = gone
CALL(KIB\Etc\Editor\Checks\BordersAndAreas.ryn)
CALL(KIB\Etc\Editor\Checks\Accept.ryn)
CALL(KIB\Etc\Editor\Checks\BordersAndAreas.ryn)
)ryn")
                               .output;
    QStringList missing = Summaries(output, "Chybějící plochy");
    missing.removeDuplicates();
    EXPECT_EQ(missing, (QStringList{"1/0", "0/1"})) << output.toStdString();
}

/// Gives the layers named other names, as a project from elsewhere has them: "FROM TO" pairs.
QString RenameLayers(const QStringList& renames)
{
    QString script = "dataLayers:TElement = World.ObjectModel.DATA.Layers.VAR\nrenamed:TElement\n";
    for (const QString& pair : renames) {
        const QStringList names = pair.split(' ');
        script += "renamed = dataLayers." + names[0] + "\nrenamed.Name = \"" + names[1] + "\"\n";
    }
    return script;
}

TEST_F(Checks, AChecksLayerThatTheProjectLacksOrOfAnotherKindIsToldNotCheckedAndNeverClean)
{
    struct Case {
        const char* what;
        QStringList renames;
        QStringList scripts;
        QStringList told;
    };
    const QList<Case> cases{
        {"without borders and groups",
         {"LIN_DET LIN_OLD", "ARE_DET ARE_OLD"},
         {"ShortSegments", "SharpBends", "Approaching", "NodeAngles", "BordersAndAreas", "AreaOverlaps", "LabelPoints",
          "Texts", "Kinds", "Overlaps", "Properties"},
         {"Krátké úseky hranic: nezkontrolováno, vrstva v projektu není",
          "Ostré lomy hranic: nezkontrolováno, vrstva v projektu není",
          "Přiblížení hranic: nezkontrolováno, chybí vrstva LIN_DET",
          "Ostré úhly v uzlech: nezkontrolováno, chybí vrstva LIN_DET",
          "Hranice mimo plochy: nezkontrolováno, chybí vrstva LIN_DET",
          "Hranice bez linie: nezkontrolováno, chybí vrstva LIN_DET",
          "Neuzavřené plochy: nezkontrolováno, chybí vrstva ARE_DET",
          "Překryvy ploch: nezkontrolováno, chybí vrstva ARE_DET",
          "Body popisu mimo plochu: nezkontrolováno, vrstva v projektu není",
          "Kódování názvů skupin: nezkontrolováno, vrstva v projektu není",
          "Hranice s barvou nebo značkou jiného druhu: nezkontrolováno, chybí vrstva LIN_DET",
          "Souběžné hranice: nezkontrolováno, vrstva v projektu není",
          "Skupiny mimo podmínku: nezkontrolováno, vrstva v projektu není",
          "Hranice jiného druhu: nezkontrolováno, vrstva v projektu není"}},
        {"with lines where the groups should be and texts where the borders",
         {"ARE_DET ARE_OLD", "LIN_DIL ARE_DET", "LIN_DET LIN_OLD", "TXT_POR LIN_DET"},
         {"AreaOverlaps", "LabelPoints", "ShortSegments"},
         {"Překryvy ploch: nezkontrolováno, vrstva neobsahuje plochy",
          "Body popisu mimo plochu: nezkontrolováno, vrstva neobsahuje plochy",
          "Krátké úseky hranic: nezkontrolováno, vrstva neobsahuje prvky mapy"}},
    };
    for (const Case& c : cases) {
        QString script = RenameLayers(c.renames);
        for (const QString& check : c.scripts)
            script += "CALL(KIB\\Etc\\Editor\\Checks\\" + check + ".ryn)\n";
        const QString output = folder.RunInProject(folder.Path("Projekty/Ukazka.ZPR"), script).output;
        // Nor a list of the kinds that it found, which would be none.
        EXPECT_FALSE(output.contains("Druhy hranic jiné než 1")) << c.what << "\n" << output.toStdString();
        for (const QString& line : c.told) {
            // Once in the protocol and once in the message, or in the message of the command's summary.
            EXPECT_GE(output.count(line), 2) << c.what << ": " << line.toStdString() << "\n" << output.toStdString();
            const QString title = line.section(':', 0, 0);
            EXPECT_FALSE(output.contains(title + ": chyb ")) << c.what << ": " << title.toStdString()
                                                            << " told a count\n" << output.toStdString();
        }
    }
}

TEST_F(Checks, AColleaguesCheckWithAToleranceOrRangeThatCanFindNothingIsToldNotChecked)
{
    // The tolerances at the top of the scripts, set by a planner's own copy of them.
    const QString output = Run(R"ryn(
INCLUDE("KIB\Etc\Editor\Checks\Common.ryn")
check:TElement = Create(TCheckPolyDistance, Check)
check.ErrorCode = "5010"
check.MinValue = "0,5"
check.MaxValue = "0,1"
CheckElements(check, layers.LIN_DET, "Krátké úseky hranic")
check = Create(TCheckPolyAngle, Check)
check.ErrorCode = "5000"
check.MinValue = "0,1"
check.MaxValue = "4"
check.OutSide = "True"
check.MaxValue = "0,05"
CheckElements(check, layers.LIN_DET, "Ostré lomy hranic")
check = Create(TCheck_LIN_Approaching, Check)
check.ErrorCode = "7000"
check.Lines = layers.LIN_DET
check.Tolerance = "0"
CheckLayers(check, "Přiblížení hranic")
check = Create(TCheck_LIN_Approaching, Check)
check.ErrorCode = "7000"
check.Lines = layers.LIN_DET
check.Tolerance = "-0,5"
CheckLayers(check, "Přiblížení hranic")
check = Create(TCheck_LIN_NodeAngles, Check)
check.ErrorCode = "7100"
check.Lines = layers.LIN_DET
check.MinValue = "-0,1"
CheckLayers(check, "Ostré úhly v uzlech")
board.Free()
)ryn").output;
    for (const char* line : {"Krátké úseky hranic: nezkontrolováno, MinValue 0,5 není nejvýše MaxValue 0,1",
                             "Ostré lomy hranic: nezkontrolováno, MinValue 0,1 není nejvýše MaxValue 0,05",
                             "Přiblížení hranic: nezkontrolováno, Tolerance 0 není větší než 0",
                             "Přiblížení hranic: nezkontrolováno, Tolerance -0,5 není větší než 0",
                             "Ostré úhly v uzlech: nezkontrolováno, MinValue -0,1 není větší než 0"})
        EXPECT_EQ(output.count(line), 2) << line << "\n" << output.toStdString();
    EXPECT_FALSE(output.contains(": chyb ")) << output.toStdString();
}

TEST_F(Checks, AParcelInTwoGroupsIsFoundByEachRunAndStaysInTheModel)
{
    // Parcel 15 of two parts west of the map, its first part in group 2 and its second in group 1.
    const QString output = Run(R"ryn(
data:TElement = World.ObjectModel.DATA.VAR
ACTIVEELEMENT = data
CREATEELEMENT(Tgis_ParcelModel, PARCELY)
model:TElement = data.PARCELY.VAR
layers:TElement = data.Layers.VAR
parts:TElement = layers.FindOrCreateElement("TAreaCollection", "ARE_PAR")
model.CreateKatastrCislo("600100")
other:TElement = model.CreateSkupinaParcelCislo("2")
model.CreateSkupinaParcelCislo("1")
model.CreateParcelaCislo("15", "0", "-1")
first:TElement = model.CreateParCastDil("1")
model.CreateParCastDil("2")
first.SkupinaParcel = other
x:FLOAT = {layers.ARE_DET.MinX - 300}
y:FLOAT = layers.ARE_DET.MinY
FOR part IN model.GetParcelaCislo("15", "0", "-1")
  ACTIVEELEMENT = part
  CREATEELEMENT(TPolyLineElement, G)
  part.Geometry.AddXY(x, y)
  part.Geometry.AddXY({x + 10}, y)
  parts.NextElement = part
  y = {y + 20}
END
CALL(KIB\Etc\Editor\Checks\Parcels.ryn)
CALL(KIB\Etc\Editor\Checks\Parcels.ryn)
FOR part IN parts
  InformUser({'kept ' + part.Name}, "True")
END
CALL(KIB\Etc\Editor\Checks\Accept.ryn)
CALL(KIB\Etc\Editor\Checks\Parcels.ryn)
)ryn")
                               .output;
    // Accepted errors are counted in the protocol's summary too.
    EXPECT_EQ(Summaries(output, "Parcely ve více skupinách"), (QStringList{"2/0", "2/0", "0/2", "0/2"}))
        << output.toStdString();
    EXPECT_TRUE(output.contains("kept 15.1\nkept 15.2\n")) << "the parts lost their parcel: " << output.toStdString();
}

TEST_F(Checks, LoopsOfAProjectWithoutItsLayerOfStreamsAreToldNotChecked)
{
    // West of the map a loop 0.5 m beside a stream and another 0.5 m beside a border: the first is found. Then,
    // the streams' layer named otherwise, as in a colleague's project, the check tells that it measured
    // nothing, rather than measure the loops against the borders, and its error stays on the map.
    const QString loopAndLine = R"ryn(
ACTIVEELEMENT = target
CREATEELEMENT(TKavonLineElement, NewLine)
drawn = target.FINDELEMENTBYNAME(NewLine)
drawn.Name = "%3"
drawn.Druh = "%1"
ACTIVEELEMENT = drawn
CREATEELEMENT(TPolyLineElement, G)
drawn.Geometry.AddXY("-1000", "%2")
drawn.Geometry.AddXY("-980", "%2")
ACTIVEELEMENT = points
CREATEELEMENT(TKavonPointElement, NewSymbol)
mark = points.FINDELEMENTBYNAME(NewSymbol)
mark.Name = "%3"
mark.Druh = "1001"
mark.Presnost = "3"
ACTIVEELEMENT = mark
CREATEELEMENT(TPointElement, G)
mark.Geometry.X = "-995"
mark.Geometry.Y = "%2,5"
)ryn";
    const QString output =
        folder
            .RunInProject(folder.Path("Projekty/Ukazka.ZPR"),
                          "dataLayers:TElement = World.ObjectModel.DATA.Layers.VAR\n"
                          "points:TElement = dataLayers.PNT_SLU.VAR\ndrawn:TElement\nmark:TElement\n"
                          "target:TElement = dataLayers.LIN_SLU.VAR\n" +
                              loopAndLine.arg("13000", "-1000", "Brook") + "target = dataLayers.LIN_DET.VAR\n" +
                              loopAndLine.arg("1", "-2000", "Border") + "CALL(KIB\\Etc\\Editor\\Checks\\Symbols.ryn)\n" +
                              RenameLayers({"LIN_SLU LIN_OLD"}) + R"ryn(
CALL(KIB\Etc\Editor\Checks\Symbols.ryn)
errors:TElement = World.ObjectModel.DATA.Layers.ERR.VAR
InformUser({'on the map ' + TOSTRING(errors.Count)}, "True")
)ryn")
            .output;
    EXPECT_EQ(output.count("Slučky na liniích: 0 ["), 1) << output.toStdString();
    EXPECT_TRUE(output.contains("Slučky na liniích: 0 [-995,-1000,5]")) << output.toStdString();
    EXPECT_EQ(Summaries(output, "Slučky na liniích"), QStringList{"1/0"}) << output.toStdString();
    // Once in the protocol and once in the message.
    EXPECT_EQ(output.count("Slučky na liniích: nezkontrolováno, chybí vrstva LIN_SLU"), 2) << output.toStdString();
    EXPECT_TRUE(output.contains("on the map 1\n")) << output.toStdString();
    EXPECT_EQ(Summaries(output, "Blízké značky"), (QStringList{"0/0", "0/0"})) << "the other checks of symbols";
}


TEST_F(Checks, ElementsThatAChecksCouldNotLookAtAreToldBesideItsCountAndBordersThatAreNotThereAsNotChecked)
{
    // A border without a shape and one of one vertex, as a drawing from elsewhere may bring them, and a group
    // without a shape, as one whose area went to another when the areas were built again.
    const QString planted = R"ryn(
lines:TElement = World.ObjectModel.DATA.Layers.LIN_DET.VAR
ACTIVEELEMENT = lines
CREATEELEMENT(TKavonLineElement, Shapeless)
ACTIVEELEMENT = lines
CREATEELEMENT(TKavonLineElement, OnePoint)
one:TElement = lines.FINDELEMENTBYNAME(OnePoint)
ACTIVEELEMENT = one
CREATEELEMENT(TPolyLineElement, G)
one.Geometry.AddXY("1000", "1000")
groups:TElement = World.ObjectModel.DATA.Layers.ARE_DET.VAR
ACTIVEELEMENT = groups
CREATEELEMENT(Tgis_PorostniSkupina, Shapeless)
)ryn";
    QString checks;
    for (const char* check : {"ShortSegments", "SharpBends", "Approaching", "NodeAngles", "LabelPoints"})
        checks += QString("CALL(KIB\\Etc\\Editor\\Checks\\") + check + ".ryn)\n";
    const QString output = Run(planted + checks).output;
    for (const char* line : {"Krátké úseky hranic: chyb 0, přijatých 0, ", "Ostré lomy hranic: chyb 0, přijatých 0, ",
                             "Přiblížení hranic: chyb 0, přijatých 0, ", "Ostré úhly v uzlech: chyb 24, přijatých 0, ",
                             "Body popisu mimo plochu: chyb 0, přijatých 0, "}) {
        // The borders of one vertex have no segment nor bend to measure, but are places that others come close to.
        const int unlooked = QString(line).startsWith("Krátké") || QString(line).startsWith("Ostré lomy") ? 2 : 1;
        const QString told = line + QString("nezkontrolováno prvků bez platného tvaru: %1").arg(unlooked);
        EXPECT_EQ(output.count(told), 1) << told.toStdString() << "\n" << output.toStdString();
    }
    // The checks of borders against groups, and of overlaps, cannot look at the border or the group without a
    // shape; the border of one vertex is a place, which lies in a group or not.
    const QString areas = Run(planted + "CALL(KIB\\Etc\\Editor\\Checks\\BordersAndAreas.ryn)\n"
                                        "CALL(KIB\\Etc\\Editor\\Checks\\AreaOverlaps.ryn)\n")
                              .output;
    for (const char* title : {"Hranice mimo plochy", "Chybějící plochy", "Hranice bez linie", "Hranice uvnitř plochy",
                              "Hranice více než dvou ploch", "Neuzavřené plochy", "Překryvy ploch"}) {
        const QRegularExpression told(QString(title) +
                                      ": chyb \\d+, přijatých 0, nezkontrolováno prvků bez platného tvaru: 1(;|$)",
                                      QRegularExpression::MultilineOption);
        EXPECT_EQ(areas.count(told), 1) << title << "\n" << areas.toStdString();
    }
    // The sample's own borders along others, as the check finds them on the sample alone.
    const QString along = Run("CALL(KIB\\Etc\\Editor\\Checks\\Overlaps.ryn)\n").output;
    const QRegularExpression count("Souběžné hranice: (\\d+)");
    const QString sample = count.match(along).captured(1);
    ASSERT_FALSE(sample.isEmpty()) << along.toStdString();
    const QString alongPlanted =
        Run(planted + "CALL(KIB\\Etc\\Editor\\Checks\\Overlaps.ryn)\n").output;
    EXPECT_TRUE(alongPlanted.contains("Souběžné hranice: " + sample + ", nezkontrolováno prvků bez platného tvaru: 2"))
        << alongPlanted.toStdString();

    // Without borders, every border of the groups would lack its line: the checks of the groups' borders did not
    // look at them.
    const QString unbordered = Run("emptied:TElement = World.ObjectModel.DATA.Layers.VAR\nemptied.LIN_DET.FreeAll()\n"
                                   "CALL(KIB\\Etc\\Editor\\Checks\\BordersAndAreas.ryn)\n")
                                   .output;
    for (const char* title : {"Hranice bez linie", "Hranice uvnitř plochy", "Hranice více než dvou ploch"}) {
        const QString told = QString(title) + ": nezkontrolováno, vrstva LIN_DET je prázdná";
        EXPECT_GE(unbordered.count(told), 2) << title << "\n" << unbordered.toStdString();
        EXPECT_FALSE(unbordered.contains(QString(title) + ": chyb ")) << title << "\n" << unbordered.toStdString();
    }
    // Nor did the checks of single borders, nor that of borders along others, look at any: they tell the layer
    // empty beside their counts. So do those of approaches, angles at nodes and kinds, which say it in a box of
    // their own too.
    const QString noBorders = Run("emptied:TElement = World.ObjectModel.DATA.Layers.VAR\nemptied.LIN_DET.FreeAll()\n"
                                  "CALL(KIB\\Etc\\Editor\\Checks\\ShortSegments.ryn)\n"
                                  "CALL(KIB\\Etc\\Editor\\Checks\\Overlaps.ryn)\n"
                                  "CALL(KIB\\Etc\\Editor\\Checks\\Approaching.ryn)\n"
                                  "CALL(KIB\\Etc\\Editor\\Checks\\NodeAngles.ryn)\n"
                                  "CALL(KIB\\Etc\\Editor\\Checks\\Kinds.ryn)\n")
                                  .output;
    for (const char* told : {"Krátké úseky hranic: vrstva LIN_DET je prázdná",
                             "Krátké úseky hranic: chyb 0, přijatých 0, vrstva LIN_DET je prázdná",
                             "Souběžné hranice: 0, vrstva LIN_DET je prázdná"})
        EXPECT_EQ(noBorders.count(told), 1) << told << "\n" << noBorders.toStdString();
    for (const char* title : {"Přiblížení hranic", "Ostré úhly v uzlech", "Hranice s barvou nebo značkou jiného druhu"}) {
        EXPECT_EQ(noBorders.count(QString(title) + ": vrstva LIN_DET je prázdná"), 1) << title << "\n"
                                                                                      << noBorders.toStdString();
        EXPECT_EQ(noBorders.count(QString(title) + ": chyb 0, přijatých 0, vrstva LIN_DET je prázdná"), 1)
            << title << "\n" << noBorders.toStdString();
    }
    // Without groups, as a project whose areas did not come in has it, the checks of the groups looked at none,
    // and tell the layer empty.
    const QString noGroups = Run(R"ryn(
layers:TElement = World.ObjectModel.DATA.Layers.VAR
full:TElement = layers.ARE_DET
full.Name = "ARE_FULL"
empty:TElement = layers.FindOrCreateElement("TAreaCollection", "ARE_DET")
CALL(KIB\Etc\Editor\Checks\BordersAndAreas.ryn)
CALL(KIB\Etc\Editor\Checks\AreaOverlaps.ryn)
CALL(KIB\Etc\Editor\Checks\LabelPoints.ryn)
)ryn").output;
    for (const char* title : {"Hranice bez linie", "Hranice uvnitř plochy", "Hranice více než dvou ploch",
                              "Neuzavřené plochy", "Překryvy ploch", "Body popisu mimo plochu"}) {
        const QString protocol = QString(title) + ": vrstva ARE_DET je prázdná";
        const QString message = QString(title) + ": chyb 0, přijatých 0, vrstva ARE_DET je prázdná";
        EXPECT_EQ(noGroups.count(protocol), 1) << title << "\n" << noGroups.toStdString();
        EXPECT_EQ(noGroups.count(message), 1) << title << "\n" << noGroups.toStdString();
    }
}

TEST_F(Checks, AQuitWhileTheEditorIsBeingBuiltLeavesTheNextStartAWholeEditor)
{
    // The check's pauses let the editor start; the quit at the script's end comes while its script builds it.
    // The next start must not take up half an editor, without the map's task that its window chooses first.
    for (int run = 1; run <= 3; ++run) {
        const QString output = Run("CALL(KIB\\Etc\\Editor\\Checks\\Overlaps.ryn)\n").output;
        EXPECT_TRUE(output.contains("Souběžné hranice: ")) << run << "\n" << output.toStdString();
        EXPECT_FALSE(output.contains("Chyba:")) << run << "\n" << output.toStdString();
    }
}

} // namespace
} // namespace kib::test
