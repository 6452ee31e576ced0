// The task Kontroly in the map window of the sample project.

#include "app/editors/selectors/selectors.h"
#include "app/geomtools/checks/check_tool.h"
#include "app/shell/protocol/text_devices.h"
#include "app/shell/protocol/text_form.h"
#include "sample_project.h"
#include "script/command_line.h"
#include "tests/support/break_when_offered.h"

#include <QAction>
#include <QRegularExpression>

namespace kib::test {
namespace {

struct ChecksTask : SampleProject {
    /// The errors on the map with that code.
    std::vector<TErrorGeometryElement*> Errors(int code) const
    {
        std::vector<TErrorGeometryElement*> found;
        for (TErrorGeometryElement* error : Layer("ERR").ElementsOf<TErrorGeometryElement>()) {
            if (error->FErrorCode == code)
                found.push_back(error);
        }
        return found;
    }

    /// Runs the check of the nodes, whose errors a click cannot repair, and chooses Opravit chybu at the
    /// first of them, which it answers.
    TDoubleCoord RepairAtANodeError()
    {
        Choose("CHECKS");
        Choose("CHKNODES");
        const std::vector<TErrorGeometryElement*> found = Errors(7100);
        if (found.empty())
            throw Error("The check of the nodes found nothing");
        const TDoubleCoord at{found.front()->FErrX, found.front()->FErrY};
        Use("CHECKS", "REPAIRPICKED", at);
        return at;
    }
};

TEST_F(ChecksTask, AnErrorClickedOnTheMapIsRepaired)
{
    Script(R"(CALL(KIB\Etc\Editor\RebuildAreas.ryn))");
    auto* line = GeometryOf<TPolyLineElement>(Layer("LIN_DET").Get(39));
    const TDoubleCoord pulled = line->GetCoord(0) + TDoubleCoord{0.2, 0};
    line->SetX(0, pulled.X);
    line->RecalculateRect();
    Choose("CHECKS");
    Choose("CHKNEAR");
    const std::vector<TErrorGeometryElement*> found = Errors(7000);
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(std::ranges::any_of(found, [](const TErrorGeometryElement* error) {
        return error->GetName().startsWith("BL ") || error->GetName().startsWith("LB ");
    }));
    EXPECT_EQ(prompt.Texts().last(), "Přiblížení hranic: chyb " + QString::number(found.size()) +
                                               ", přijatých 0");

    Use("CHECKS", "REPAIRPICKED", pulled);
    LookAt(pulled, 0.05);
    Click(pulled);
    Settle();
    EXPECT_TRUE(Errors(7000).empty());
    // One snap mends every approach of the layer, and the message counts them all.
    ASSERT_GT(found.size(), 1u);
    EXPECT_EQ(prompt.Texts().last(), "Opraveno chyb: " + QString::number(found.size()));
    Choose("CHKNEAR");
    EXPECT_TRUE(Errors(7000).empty()) << "a rerun finds nothing";
}

/// The checks of a whole layer, run from the task's menu and broken off by "Přerušit" of their panel: the
/// error list keeps what the last whole run found, no box tells a count, and the protocol tells that the
/// check was not checked, and where the script stopped.
TEST_F(ChecksTask, ALayerCheckBrokenOffFromTheMenuKeepsTheErrorList)
{
    Script(R"(CALL(KIB\Etc\Editor\RebuildAreas.ryn))");
    auto* line = GeometryOf<TPolyLineElement>(Layer("LIN_DET").Get(39));
    line->SetX(0, line->GetCoord(0).X + 0.2);
    line->RecalculateRect();
    Choose("CHECKS");
    const struct {
        const char* entry;
        const char* title;
    } checks[] = {
        {"CHKNEAR", "Přiblížení hranic"},
        {"CHKOVERLAY", "Překryvy ploch"},
        {"CHKAREAS", "Hranice mimo plochy"},
        {"CHKNODES", "Ostré úhly v uzlech"},
        {"CHKKINDS", "Hranice s barvou nebo značkou jiného druhu"},
        // The sample's parcels are checked before the click lands: only the script stops, after the check.
        {"CHKPARCELS", nullptr},
        // A check of single elements, which the run over the layer gives each element.
        {"CHKSHORT", "Krátké úseky hranic"},
    };
    for (const auto& [entry, title] : checks) {
        SCOPED_TRACE(entry);
        Choose(entry);
        const qsizetype errors = Layer("ERR").Count();
        const qsizetype told = prompt.Texts().size();
        const qsizetype written = prompt.ProtocolLines().size();
        {
            const BreakWhenOffered user(*this);
            Choose(entry);
            ASSERT_TRUE(user.clicked);
        }
        EXPECT_EQ(Layer("ERR").Count(), errors);
        EXPECT_EQ(prompt.Texts().mid(told), QStringList());
        const QStringList lines = prompt.ProtocolLines().mid(written);
        if (title) {
            EXPECT_EQ(lines.count(title + QString(": nezkontrolováno, kontrola byla přerušena")), 1)
                << lines.join('\n').toStdString();
        }
        EXPECT_TRUE(lines.last().contains("přerušen uživatelem")) << lines.join('\n').toStdString();
    }
    // "Kontrola druhů" of the task Linie, which lists what it finds in the protocol and counts it in a box.
    Choose("LINES");
    const qsizetype told = prompt.Texts().size();
    const qsizetype written = prompt.ProtocolLines().size();
    {
        const BreakWhenOffered user(*this);
        Choose("CHECKKINDS");
        ASSERT_TRUE(user.clicked);
    }
    EXPECT_EQ(prompt.Texts().mid(told), QStringList());
    const QStringList lines = prompt.ProtocolLines().mid(written);
    EXPECT_EQ(lines.filter("Kontrola druhů: nezkontrolováno, kontrola byla přerušena").size(), 1)
        << lines.join('\n').toStdString();
}

/// The user's break by Esc in the map window, or by "Přerušit" of the protocol window, reaches a check of the
/// task Kontroly as the panel's does: the check stops at its next element and says so once, the error list keeps
/// what the last whole run found, and the script stops after it. A second break while the first is heard tells
/// nothing more, and a break with nothing at work leaves the next run of the check whole.
TEST_F(ChecksTask, ALayerCheckBrokenOffByEscOrTheProtocolKeepsTheErrorList)
{
    Script(R"(CALL(KIB\Etc\Editor\RebuildAreas.ryn))");
    PostProtocolLine("Kontroly");
    Settle();
    const auto protocol = [this] { return tool->GetProtocol()->Form()->Text(); };
    const auto pressPrerusit = [this] { tool->GetProtocol()->Form()->AbortAction()->trigger(); };
    const auto pressEscape = [this] { Key(Qt::Key_Escape); };
    const struct {
        const char* way;
        std::function<void()> press;
    } ways[] = {{"Esc", pressEscape}, {"Přerušit of the protocol", pressPrerusit}};
    const struct {
        const char* entry;
        const char* title;
    } checks[] = {{"CHKNEAR", "Přiblížení hranic"}, {"CHKAREAS", "Hranice mimo plochy"}};
    Choose("CHECKS");
    for (const auto& [way, press] : ways) {
        for (const auto& [entry, title] : checks) {
            SCOPED_TRACE(std::string(way) + " " + entry);
            Choose(entry);
            const qsizetype errors = Layer("ERR").Count();
            const qsizetype told = prompt.Texts().size();
            const qsizetype written = prompt.ProtocolLines().size();
            const qsizetype breaksTold = protocol().count("***** Přerušeno uživatelem !!!!!! *****");
            {
                const BreakWhenOffered user(*this, [&press] {
                    press();
                    LetMessagesRun(true);
                    press();
                });
                Choose(entry);
                ASSERT_TRUE(user.clicked);
            }
            Settle();
            EXPECT_EQ(Layer("ERR").Count(), errors);
            EXPECT_EQ(prompt.Texts().mid(told), QStringList());
            const QStringList lines = prompt.ProtocolLines().mid(written);
            EXPECT_EQ(lines.count(title + QString(": nezkontrolováno, kontrola byla přerušena")), 1)
                << lines.join('\n').toStdString();
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_TRUE(lines.last().contains("přerušen uživatelem")) << lines.join('\n').toStdString();
            if (way == ways[1].way) {
                EXPECT_EQ(protocol().count("***** Přerušeno uživatelem !!!!!! *****"), breaksTold + 1)
                    << protocol().toStdString();
            }

            press();
            Settle();
            Choose(entry);
            ASSERT_EQ(prompt.Texts().size(), told + 1) << "a later run is whole";
            EXPECT_TRUE(prompt.Texts().last().contains(title + QString(": chyb ")))
                << prompt.Texts().last().toStdString();
        }
    }
}

/// A command of several checks broken off tells each check that it has not made as not checked: the one at work
/// tells it at its break, those after it when the script stops; and so does a break that only the script hears,
/// between two checks, for each check that it has not published. A check of the sample's few texts may end before
/// the break lands: it tells its count, in the protocol and its box.
TEST_F(ChecksTask, ACommandOfSeveralChecksBrokenOffNamesEachCheckNotMade)
{
    Script(R"(CALL(KIB\Etc\Editor\RebuildAreas.ryn))");
    Choose("CHECKS");
    const struct {
        const char* entry;
        QStringList titles;
    } commands[] = {
        {"CHKAREAS",
         {"Hranice mimo plochy", "Chybějící plochy", "Hranice bez linie", "Hranice uvnitř plochy",
          "Hranice více než dvou ploch", "Neuzavřené plochy"}},
        // Checks of single elements, each in a run over its layer.
        {"CHKTEXTS", {"Kódování textů", "Kódování názvů skupin"}},
    };
    const struct {
        const char* way;
        std::function<void()> breakOff;
    } ways[] = {{"Přerušit of the panel", {}}, {"only the script", [] { TCommandLine::BreakAll(); }}};
    for (const auto& [entry, titles] : commands) {
        for (const auto& [way, breakOff] : ways) {
            SCOPED_TRACE(std::string(entry) + " " + way);
            const qsizetype told = prompt.Texts().size();
            const qsizetype written = prompt.ProtocolLines().size();
            {
                const BreakWhenOffered user(*this, breakOff);
                Choose(entry);
                ASSERT_TRUE(user.clicked);
            }
            Settle();
            for (const QString& box : prompt.Texts().mid(told))
                EXPECT_FALSE(box.contains("nezkontrolováno")) << box.toStdString();
            // Each check ends once: those that the break left whole with their counts, the one at work and those
            // after it as not checked.
            const QStringList lines = prompt.ProtocolLines().mid(written);
            std::vector<bool> unchecked;
            for (const QString& title : titles) {
                const qsizetype counted = lines.filter(QRegularExpression(
                    '^' + QRegularExpression::escape(title) + ": chyb \\d+(, přijatých \\d+)?$")).size();
                unchecked.push_back(lines.count(title + ": nezkontrolováno, kontrola byla přerušena") == 1);
                EXPECT_EQ(counted + unchecked.back(), 1)
                    << title.toStdString() << "\n" << lines.join('\n').toStdString();
            }
            EXPECT_TRUE(unchecked.back() && std::ranges::is_sorted(unchecked)) << lines.join('\n').toStdString();
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_TRUE(lines.last().contains("přerušen uživatelem")) << lines.join('\n').toStdString();
        }
    }
    // A whole run after them tells the counts and no break.
    const qsizetype written = prompt.ProtocolLines().size();
    Choose("CHKAREAS");
    EXPECT_TRUE(prompt.Texts().last().startsWith("Hranice a plochy - Hranice mimo plochy: chyb "))
        << prompt.Texts().last().toStdString();
    EXPECT_TRUE(prompt.ProtocolLines().mid(written).filter("nezkontrolováno").isEmpty());
}

/// "Porovnat s projektem" with the project's own data file, broken off by "Přerušit" of its panel: no total
/// of differences is told, and the protocol tells the break.
TEST_F(ChecksTask, AComparisonWithAProjectBrokenOffFromTheMenuTellsNoTotal)
{
    Choose("CHECKS");
    prompt.QueueText(folder.Path("Projekty/Ukazka.zrn"));
    {
        const BreakWhenOffered user(*this);
        Choose("CHKPROJECT");
        ASSERT_TRUE(user.clicked);
    }
    const QStringList protocol = prompt.ProtocolLines();
    EXPECT_TRUE(protocol.filter("Rozdílů celkem").isEmpty()) << protocol.join('\n').toStdString();
    EXPECT_EQ(protocol.filter(": přerušeno, porovnání není úplné.").size(), 1)
        << protocol.join('\n').toStdString();
    EXPECT_TRUE(protocol.last().contains("přerušen uživatelem")) << protocol.last().toStdString();
}

/// The searches of the task Parcely over the whole parcel model, broken off by "Přerušit" of their panel: the
/// selection on the map stays as it was, no box tells a count, and the protocol tells where the script
/// stopped.
TEST_F(ChecksTask, AParcelSearchBrokenOffFromTheMenuKeepsTheSelection)
{
    Choose("PARCELS");
    for (const char* entry : {"SKPSURVEY", "SKPCHECK"}) {
        SCOPED_TRACE(entry);
        Choose(entry);
        const TSuperList selected = Selection().Elements();
        const qsizetype told = prompt.Texts().size();
        {
            const BreakWhenOffered user(*this);
            Choose(entry);
            ASSERT_TRUE(user.clicked);
        }
        EXPECT_EQ(Selection().Elements(), selected);
        EXPECT_EQ(prompt.Texts().mid(told), QStringList());
        EXPECT_TRUE(prompt.ProtocolLines().last().contains("přerušen uživatelem"))
            << prompt.ProtocolLines().last().toStdString();
    }
}

TEST_F(ChecksTask, AClickOnAnErrorThatCannotBeRepairedSaysSo)
{
    const TDoubleCoord at = RepairAtANodeError();
    const size_t errors = Errors(7100).size();
    const qsizetype told = prompt.Texts().size();
    LookAt(at, 0.05);
    Click(at);
    Settle();
    EXPECT_EQ(Errors(7100).size(), errors);
    ASSERT_EQ(prompt.Texts().size(), told + 1);
    EXPECT_EQ(prompt.Texts().last(),
              "Tuto chybu nelze opravit kliknutím: opravit lze jen krátké úseky, přiblížení hranic a druhy.");
    // Choosing the selector again, with nothing clicked, tells nothing.
    Choose("CHKNEAR");
    Use("CHECKS", "REPAIRPICKED", at);
    Settle();
    EXPECT_EQ(prompt.Texts().size(), told + 2) << prompt.Texts().last().toStdString();
}

/// Tells how deep in the stack each question was asked.
struct DepthOfQuestions : ScriptedPrompt {
    Answer Ask(const Question& question) override
    {
        depths.push_back(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
        return ScriptedPrompt::Ask(question);
    }
    std::vector<std::uintptr_t> depths;
};

// The selector runs its script after each redraw. A script that asks for a redraw there has it wait for the
// end of the redraw that ran the script, in place of one started inside the other, each deeper in the stack,
// until a script that always asks ran out of it.
TEST_F(ChecksTask, ARedrawAskedByTheSelectorsScriptAfterARedrawWaitsForItsEnd)
{
    folder.WriteScript("kib/Etc/Editor/Checks/RedrawAgain.ryn", R"(INCLUDE("KIB\Etc\Editor\Window.ryn")
picked:TElement = World.WorkPlace.Selection.VAR
IF picked.Count = 0 THEN
  EXIT
END
again:BOOLEAN = AskUser("Překreslit mapu?")
IF again THEN
  GW.DoIt()
ELSE
  picked.FreeAll()
END
)");
    const TDoubleCoord at = RepairAtANodeError();
    Tool<TGraphicSelector>("REPAIRPICKED").FOnSelectScript = R"(KIB\Etc\Editor\Checks\RedrawAgain.ryn)";
    LookAt(at, 0.05);

    DepthOfQuestions user;
    constexpr int kRedraws = 200;
    for (int i = 0; i < kRedraws; ++i)
        user.QueueAnswer(Answer::Yes);
    Click(at);
    Settle();
    // The last answer, no, lets the pick go.
    EXPECT_EQ(user.Texts(), QStringList(kRedraws + 1, "Překreslit mapu?"));
    EXPECT_TRUE(Selection().NoElements());
    // After the first, every question is asked from the tail of a redraw, at one depth.
    ASSERT_GT(user.depths.size(), 2u);
    const auto [low, high] = std::ranges::minmax(std::span(user.depths).subspan(1));
    EXPECT_LT(high - low, 16u * 1024) << "the redraws nest";
}

} // namespace
} // namespace kib::test
