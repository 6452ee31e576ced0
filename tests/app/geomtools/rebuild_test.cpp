/*
 * Runs the shipped editor scripts on an imported plan and checks what they leave in its layers of
 * lines and areas. The fixture imports the plan into the object model and points the program
 * folder at the one that holds the scripts' includes; each script then works on that shared model.
 * One test rebuilds the areas, checks that neighbours share their border lines, and moves a
 * junction to see all areas around it follow. The other runs the check of border kinds before and
 * after one line is changed, and compares the texts it reports.
 */
#include "app/geomtools/areas/layer_reconstruction.h"
#include "app/geomtools/network/connections.h"
#include "app/geomtools/network/kavon_joining.h"
#include "app/geomtools/register.h"
#include "geo/kavon/elements.h"
#include "kernel/message_codes.h"
#include "platform/core/paths.h"
#include "tests/support/made_up_plan.h"
#include "tests/support/script_fixture.h"

#include <gmock/gmock.h>

namespace kib::test {
namespace {

/// An imported plan, in which each stand group has a ring of its own, so that every border is there twice.
struct ImportedPlan : ::testing::Test, ScriptFixture {
    ImportedPlan()
    {
        RegisterGeomTools();
        ImportMadeUpPlan(*data, 1);
        // The tools' scripts include others from the program folder.
        SetProgramFolder(ProgramPath());
    }
    // The program folder is a setting outside the fixture, so it is cleared again for the tests
    // that follow.
    ~ImportedPlan() { SetProgramFolder({}); }

    // Looks the layer up anew at each call, so it also finds a layer that a script has replaced.
    // The layer must exist, since the result is dereferenced.
    TEntity& Layer(const QString& name) const { return *As<TEntity>(layers()->FindElementName(name)); }
    TEntity* layers() const { return As<TEntity>(data->FindElementName("Layers")); }

    /// In square metres.
    double TotalArea() const
    {
        double total = 0;
        for (TElement* group : Layer("ARE_DET").ElementsView())
            total += GeometryOf<TAreaElement>(group)->GetArea();
        return total;
    }

    /// Runs a shipped script as a menu runs it: in an interpreter of its own, so that the functions that it
    /// includes are its own at each run.
    void RunFile(const QString& path)
    {
        QFile script(SourcePath("runtime/files/kib/" + path));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << path.toStdString();
        const Owned<TCommandLine> run = New<TCommandLine>(world.Get());
        run->SetLines(QString::fromUtf8(script.readAll()).split(u'\n'));
        run->DoIt();
    }

    // Finds the nodes of the line layer with the given number of branches, or all nodes for 0. The
    // caller owns the result, but the branches point at the lines of the layer itself, so moving a
    // vertex through them changes the plan.
    Owned<TEntity> Nodes(int branches) const
    {
        const Owned<TFindBreakLineConnections> finder = New<TFindBreakLineConnections>();
        finder->FConnectionsNumber = branches;
        finder->FAllNodes = branches == 0;
        finder->SetInput(&Layer("LIN_DET"));
        finder->DoIt();
        return OwnedAs<TEntity>(finder->TakeOutput());
    }

    TEntity* data = world->GetObjectModel()->AddNamed<TOwnerEntity>("DATA");
};

TEST_F(ImportedPlan, OneEntryLeavesOneSharedLinePerBorderAndAJunctionMovesAllNeighbours)
{
    const double total = TotalArea();
    const int groups = Layer("ARE_DET").Count();
    RunFile("Etc/Editor/RebuildAreas.ryn");
    EXPECT_EQ(prompt.Texts(), QStringList());
    EXPECT_EQ(unresolvedNames, QStringList());

    ASSERT_EQ(Layer("ARE_DET").Count(), groups);
    EXPECT_NEAR(TotalArea(), total, 1e-3);
    const Owned<TEntity> twos = Nodes(2);
    EXPECT_EQ(std::ranges::count_if(
                  twos->ElementsOf<TNode>(),
                  [](const TNode* node) { return node->Branches()[0]->FLine != node->Branches()[1]->FLine; }),
              0)
        << "a border is one line from junction to junction; only islands close at a two-branch node";
    // Lines are compared by identity, not by shape. No two elements may hold the same line object,
    // and every area border must be one of these objects, so an area with a private copy of a line
    // would fail.
    QSet<const TPolyLineElement*> lines;
    for (TElement* element : Layer("LIN_DET").ElementsView()) {
        const auto* line = GeometryOf<TPolyLineElement>(element);
        EXPECT_FALSE(lines.contains(line));
        lines << line;
    }
    for (TElement* group : Layer("ARE_DET").ElementsView()) {
        for (const TAreaElement* part : GeometryOf<TAreaElement>(group)->Parts()) {
            for (const OrientedLine& border : As<TPolyLineAreaElement>(part)->Borders())
                EXPECT_TRUE(lines.contains(border.line));
        }
    }

    // The node editor moves the ends of all lines at a junction.
    const Owned<TEntity> junctions = Nodes(0);
    // Kept in a variable because the iterator found below points into it.
    const std::vector<TNode*> candidates = junctions->ElementsOf<TNode>();
    // Looks for a junction away from the plan's edge: more than two branches, and each line
    // bordering exactly two areas. Only there does one area gain what its neighbours lose, so that
    // the total stays the same. Only owners that are areas are counted, as a line can have others.
    const auto inner = std::ranges::find_if(candidates, [](const TNode* node) {
        return node->GetBranchCount() > 2 &&
               std::ranges::all_of(node->Branches(), [](const TNodeBranch* branch) {
                   return std::ranges::count_if(branch->FLine->Owners(), [](const TEntity* owner) {
                              return Is<TPolyLineAreaElement>(owner);
                          }) == 2;
               });
    });
    ASSERT_NE(inner, candidates.end());
    const TNode* junction = *inner;
    std::map<const TElement*, double> before;
    for (TElement* group : Layer("ARE_DET").ElementsView())
        before[group] = GeometryOf<TAreaElement>(group)->GetArea();
    for (const TNodeBranch* branch : junction->Branches()) {
        TPolyLineElement* line = branch->FLine;
        // A line touches the junction with its first vertex or its last. Each such end is moved by
        // the same (4, 3), so they still meet in one point.
        const int end = branch->FOrigin ? 0 : line->VertexCount() - 1;
        line->SetX(end, line->GetX(end) + 4);
        line->SetY(end, line->GetY(end) + 3);
    }
    int changed = 0;
    for (TElement* group : Layer("ARE_DET").ElementsView())
        changed += std::abs(GeometryOf<TAreaElement>(group)->GetArea() - before[group]) > 1;
    // Around an inner junction there are as many areas as lines: three lines, three areas. Each
    // must change by more than 1 m².
    EXPECT_EQ(changed, junction->GetBranchCount());
    EXPECT_NEAR(TotalArea(), total, 1e-3) << "no gap and no overlap";
}

TEST_F(ImportedPlan, TheKindCheckFindsImportedBordersAlikeAndListsOnlyAChangedOne)
{
    RunFile("Model/40_Kinds.ryn");
    // Returns only what this run reported: the prompt's texts beyond those already shown, then the
    // protocol messages, which arrive once the queue is dispatched.
    const auto check = [this] {
        const qsizetype shown = prompt.Texts().size();
        received.clear();
        RunFile("Etc/Editor/CheckKinds.ryn");
        DispatchMessages();
        QStringList texts = prompt.Texts().mid(shown);
        for (const Received& message : received) {
            if (message.code == tm_AddToProtocol)
                texts << message.text;
        }
        return texts.join(" | ");
    };
    EXPECT_EQ(check(), "Počet hranic s barvou nebo značkou jiného druhu je 0");

    // A reference into the layer, so the script sees the new colour and mark. The report gives
    // each value set, 13 and 11040, with 0 in brackets behind it.
    auto& changed = *As<TKavonLineElement>(Layer("LIN_DET").Get(0));
    changed.FBarva = 13;
    changed.FZnacka = 11040;
    EXPECT_EQ(check(), "Počet hranic s barvou nebo značkou jiného druhu je 1 | D:1,B:13(0),Z:11040(0)");
    EXPECT_EQ(unresolvedNames, QStringList());
}

} // namespace
} // namespace kib::test
