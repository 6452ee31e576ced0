/*
 * Runs the plan's menu scripts in a running shell and checks what they leave in the map, the
 * plan's tables, the exported files and the messages. A typical run writes a made-up plan, imports
 * it through Choose and hands the totals of that plan to ExpectPlan, which compares them with both
 * the tables and the map. The scripts take their replies from the shell's prompt, so file names
 * and answers have to be queued before a script starts, in the order in which it asks. A second
 * Start of the shell with the same project shows what outlasts the end of the program, with or
 * without a save before it. The later tests draw further layers and districts over an imported
 * plan and look at the blocks that are written from them.
 */
#include "app/exchange/plan/kzl_dialog.h"
#include "app/exchange/plan/symbol_codes.h"
#include "app/forest/base/bark_switch.h"
#include "app/mapview/register.h"
#include "app/scripttools/register.h"
#include "app/storage/sources/new_plans.h"
#include "plan_fixture.h"
#include "tests/support/older_plan_files.h"
#include "tests/support/running_shell.h"
#include "tests/support/test_shapes.h"
#include "tests/support/test_unit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

namespace kib::test {
namespace {

/// While it lives, passes every request on to the prompt that it was put over, and notes what each file
/// request asked for: a file to "open", to "save", or a "folder".
class FileKindsPrompt : public Prompt {
public:
    // InstallPrompt gives back the prompt that was in force, and the constructor keeps it for
    // forwarding. The object is in use from here on, so it has to stay where it was built: a copy
    // would not be the installed prompt.
    FileKindsPrompt() : under_(InstallPrompt(this)) {}
    // Puts the earlier prompt back. Two of these objects must therefore end in the reverse order
    // of their making, or a prompt that is already gone would be installed again.
    ~FileKindsPrompt() override { InstallPrompt(under_); }

    void Show(MessageKind kind, const QString& text, const QString& title) override
    {
        under_->Show(kind, text, title);
    }
    Answer Ask(const Question& question) override { return under_->Ask(question); }
    std::optional<QString> AskText(const QString& title, const QString& label,
                                   const QString& initial) override
    {
        return under_->AskText(title, label, initial);
    }
    // The kind is noted before the request is passed on, so a request that is then cancelled
    // counts too. Whatever is neither Open nor Save is noted as a folder.
    std::optional<QString> ChoosePath(const FileRequest& request) override
    {
        kinds << (request.kind == FileRequest::Kind::Open   ? "open"
                  : request.kind == FileRequest::Kind::Save ? "save"
                                                            : "folder");
        return under_->ChoosePath(request);
    }
    void Beep() override { under_->Beep(); }
    void Note(const QString& line) override { under_->Note(line); }

    // Kept in the order of asking and with repeats, so one comparison with kReadThenWritten checks
    // the number, the kinds and the order of the requests.
    QStringList kinds;

private:
    // Not owned: it is never deleted here and has to outlive this object, which forwards to it and
    // reinstalls it at the end.
    Prompt* under_;
};

/// A command that completes a file asks for the one that it reads, then for the one that it writes.
const QStringList kReadThenWritten{"open", "save"};

// Gives each test a shell, a project "Les" and the paths of its plan. The tests share nothing
// through this class, since a new fixture object is built for each of them.
class PlanMenu : public testing::Test {
protected:
    // The registrations come before the shell starts, and the project is written before Start is
    // given its path. Tests that reopen the project call Start again with the same path.
    void SetUp() override
    {
        RegisterExchange();
        RegisterMapView();
        RegisterScriptTools();
        project = shell.WriteProject("Les");
        shell.Start({project});
    }

    /// Runs the entry of a menu, and gives it the file that it asks for.
    void Choose(const QString& entry, const QString& file)
    {
        // The file name waits in the queue before the script runs, because the script asks for it
        // while it is running. Any answer to a question that follows the file request must be
        // queued before Choose is called.
        shell.prompt.QueueText(file);
        // The entry is the name of a menu folder, and both menus have a script of the same name:
        // "Import" runs KIB\Import\10_Plan.ryn and "Export" runs KIB\Export\10_Plan.ryn.
        shell.tool->ExecuteScript("KIB\\" + entry + "\\10_Plan.ryn");
        shell.Settle();
    }

    // Counts in the live map through a script and does not look at the tables. Text that is no
    // number also turns into 0, so a zero alone does not prove that the layer exists.
    int AreaCount() { return shell.Script("World.ObjectModel.DATA.Layers.ARE_DET.Count").toInt(); }

    /// "KŽL po revírech" of the menu Export: the panel that it opens, or null.
    TExportKZLDialog* OpenDistrictPanel()
    {
        shell.tool->ExecuteScript("KIB\\Export\\60_KZL_Districts.ryn");
        shell.Settle();
        // The script does not hand the panel over, so it is looked up among the elements of the
        // work place by its type. The first one found is returned, and null tells the caller that
        // none was opened.
        for (TElement* element : shell.world->GetWorkPlace()->ElementsView())
            if (auto* panel = As<TExportKZLDialog>(element))
                return panel;
        return nullptr;
    }

    /// The value of an attribute of the one line that starts the element, or nothing.
    static std::optional<QString> AttributeOf(const QStringList& lines, const QString& start, const QString& name)
    {
        // The filter finds the text anywhere in a line, so the start has to be closed by a quote:
        // <PSK PSK="20" does not match a group 201. No line and several lines both give nothing,
        // which makes a duplicate element fail as well.
        const QStringList found = lines.filter(start);
        if (found.size() != 1)
            return std::nullopt;
        // The space before the name and the =" after it keep the match to the whole name: PSK_P
        // finds neither PSK_P0 nor an attribute that merely ends in PSK_P.
        const QRegularExpression value(" " + name + "=\"([^\"]*)\"");
        const QRegularExpressionMatch match = value.match(found.front());
        return match.hasMatch() ? std::optional(match.captured(1)) : std::nullopt;
    }

    /// A map unit that the plan lacks carries the area of its outline in each area attribute, to hundredths.
    static void ExpectOutlineArea(const QStringList& lines, const QString& tag, const QString& name, double hectares)
    {
        // Tag and attribute have the same name in these elements: PSK and 20 give <PSK PSK="20".
        const QString start = QString(R"(<%1 %1="%2")").arg(tag, name);
        for (const QString& attribute : {tag + "_P", tag + "_P0", tag + "_V"}) {
            const std::optional<QString> text = AttributeOf(lines, start, attribute);
            // A missing attribute ends this helper only; the test that called it goes on with its
            // next step.
            ASSERT_TRUE(text) << attribute.toStdString() << " of " << start.toStdString();
            const double written = text->toDouble();
            // Half a hundredth is the most that rounding can move an area. This check alone would
            // let 0.254 pass for 0.25; the next one refuses it, since 0.254 rounded to hundredths
            // is 0.25 and not the number written.
            EXPECT_NEAR(written, hectares, 0.005) << attribute.toStdString();
            EXPECT_DOUBLE_EQ(std::round(written * 100) / 100, written) << text->toStdString();
        }
    }

    /// The areas and species rows in the project's tables, and their hectares.
    std::tuple<int, int, double> TableTotals() const
    {
        const Owned<TLesniCelek> unit = UnitOn(planFolder, true);
        double hectares = 0;
        // This walk counts the areas and also adds up the hectares. The second walk, for the rows,
        // must not add to them, or the sum would be doubled.
        const int areas = unit->CountInPlan([&](TOddeleni& compartment) {
            hectares += compartment.VymeraPUPFL();
            return compartment.pocetSkupBzlJpOst();
        });
        return {areas,
                unit->CountInPlan([](TOddeleni& compartment) { return int(compartment.Rows().size()); }),
                hectares};
    }

    // Takes the totals that WriteMadeUpPlan returned for the file expected to be in force. Called
    // after a reopening, it shows that the map and the tables came back, and that they belong to
    // the same plan.
    void ExpectPlan(const QJsonObject& totals)
    {
        const auto [areas, rows, hectares] = TableTotals();
        // Stand groups and glades are counted together: with 30 groups and 4 glades, the tables
        // have to give 34 areas and the map's layer 34 elements.
        EXPECT_EQ(areas, totals["stand_groups"].toInt() + totals["glades"].toInt());
        EXPECT_EQ(AreaCount(), areas);
        EXPECT_EQ(rows, totals["species_rows"].toInt());
        // Paradox tables and exported files round each area to hundredths.
        EXPECT_NEAR(hectares, totals["hectares"].toDouble(), 0.05);
    }

    // Stands before planFile and planFolder because members are built in the order of their
    // declaration, and those two ask the shell's folder for their paths.
    RunningShell shell;
    QString project;
    const QString planFile = shell.folder.Path("plan.xml");
    // The plan's tables lie here, beside the project file. The folder does not exist until an
    // import or a test makes it, and some tests rely on its absence.
    const QString planFolder = shell.folder.Path("Projekty/Les_DATAEX/LHP");
};

// Four imports into one project: into the empty one, over a plan, cancelled, and from two files
// that cannot be used. After the second import the totals stay the same to the end.
TEST_F(PlanMenu, ImportReplacesThePlanUnlessTheFileIsBad)
{
    WriteMadeUpPlan(planFile, 2);
    Choose("Import", planFile);
    // One text is there before the import, and mid(1) leaves it out. What remains is the request
    // for the file alone: a first import asks no question and reports no success.
    EXPECT_EQ(shell.prompt.Texts().mid(1), QStringList{"Import plánu"});
    EXPECT_FALSE(ZasobyBezKury);

    // The file is written again with a smaller plan, and its totals are the ones kept. Had the
    // import added to the plan instead of replacing it, the counts in ExpectPlan would be too
    // high.
    const QJsonObject totals = WriteMadeUpPlan(planFile, 1);
    shell.prompt.QueueAnswer(Answer::Yes);
    Choose("Import", planFile);
    ExpectPlan(totals);

    // An empty name stands for a file request that was given up. The request has to be the last
    // text, so neither the question about replacing nor an error follows it.
    Choose("Import", "");
    EXPECT_EQ(shell.prompt.Texts().last(), "Import plánu");

    // The first file breaks off inside a plan that began well, so the failure comes when part of
    // it has been read; the second has another root element. The cut works only while the made-up
    // plan is longer than 9000 bytes.
    for (const QByteArray& bad : {ReadBytes(planFile).left(9000), QByteArray("<html/>")}) {
        const qsizetype said = shell.prompt.Texts().size();
        // The question comes before the fault in the file shows, so without this answer the import
        // would not get as far as reading the bad file.
        shell.prompt.QueueAnswer(Answer::Yes);
        Choose("Import", shell.folder.Write("bad.xml", bad));
        EXPECT_EQ(shell.prompt.Texts().size(), said + 3) << "the file, the question and one message";
        ExpectPlan(totals);
    }
    EXPECT_FALSE(FileExists(shell.folder.Path("Projekty/Les.ZRI"))) << "no journal is left";
}

/// A project without a plan may hold what the import replaces all the same: parcels of the cadastre, lines drawn.
TEST_F(PlanMenu, AnImportIntoAProjectWithoutAPlanAsksBeforeItReplacesWhatTheMapHolds)
{
    auto& layers = *As<TEntity>(As<TEntity>(shell.world->GetObjectModel()->FindElementName("DATA"))
                                    ->FindElementName("Layers"));
    // The import has to find this layer in the project already, although no plan was imported. The
    // line drawn on it is the only thing on the map that the question can be about.
    auto* drawn = As<TRectEntity>(layers.FindElementName("LIN_SLU"));
    ASSERT_TRUE(drawn);
    // The Ref turns false once its element is gone. That is how the test sees below that the line
    // survives the answer No and goes with the answer Yes.
    const Ref<TElement> line = AddShape(*drawn, *NewPolyLine(Path{{1, 1}, {2, 3}}));
    const QJsonObject totals = WriteMadeUpPlan(planFile, 1);

    // After No the question must be the last text, the line must live and the map must have no
    // areas: nothing was begun before the answer came.
    shell.prompt.QueueAnswer(Answer::No);
    Choose("Import", planFile);
    EXPECT_EQ(shell.prompt.Texts().last(), "Import nahradí mapu, parcely i popis porostů tohoto projektu. Pokračovat?");
    EXPECT_TRUE(line);
    EXPECT_EQ(AreaCount(), 0);

    shell.prompt.QueueAnswer(Answer::Yes);
    Choose("Import", planFile);
    ExpectPlan(totals);
    EXPECT_FALSE(line) << "the plan's map takes the place of the line drawn";
}

/// The plan's tables may hold the stands' description without a map, as the import of an older plan leaves them:
/// that is what the import replaces, and it asks.
TEST_F(PlanMenu, AnImportOverAPlanOfTheTablesAloneAsksFirst)
{
    WriteMadeUpPlan(planFile, 2);
    Choose("Import", planFile);
    // Empties the map behind the tables' back. A layer's name is looked for with a space on both
    // sides, because planLayers is one text of names, and a short name would otherwise be found
    // inside a longer one.
    shell.Script(R"(INCLUDE("KIB\Plan\MapLayers.ryn")
data:TElement = World.ObjectModel.DATA.VAR
FOR layer IN data.Layers
  IF planLayers CONTAINSTEXT (' ' + layer.Name + ' ') THEN
    layer.FreeAll()
  END
END
data.LHC.FreeAll()
data.PARCELY.FreeAll()
data.PIL.FreeAll())");
    // The test means something only if the map is empty while the tables still hold areas; with
    // anything left on the map, the question could have come from there.
    ASSERT_EQ(AreaCount(), 0);
    const auto tables = TableTotals();
    ASSERT_GT(std::get<0>(tables), 0);
    const QJsonObject totals = WriteMadeUpPlan(planFile, 1);

    shell.prompt.QueueAnswer(Answer::No);
    Choose("Import", planFile);
    EXPECT_EQ(shell.prompt.Texts().last().toStdString(),
              "Import nahradí mapu, parcely i popis porostů tohoto projektu. Pokračovat?");
    // The sums of hectares are compared exactly. That works because the same unchanged rows are
    // added up in the same order both times; a tolerance would hide a table that was touched.
    EXPECT_EQ(TableTotals(), tables);
    EXPECT_EQ(AreaCount(), 0);

    shell.prompt.QueueAnswer(Answer::Yes);
    Choose("Import", planFile);
    ExpectPlan(totals);
}

TEST_F(PlanMenu, TablesThatOutliveTheirMapAreUndoneAtOpening)
{
    // These are the totals of the first plan, of two compartments. The file is overwritten below
    // with a plan of one compartment, whose totals are not kept because they must not be in force
    // at the end.
    const QJsonObject totals = WriteMadeUpPlan(planFile, 2);
    Choose("Import", planFile);
    const auto imported = TableTotals();
    WriteMadeUpPlan(planFile, 1);
    // The tables of another plan, and then an end without a save.
    shell.Script(R"(reader:TElement = Create(TLHC_XMLLoader, Reader)
reader.FileName = ")" +
                 planFile + R"("
reader.PripravLesniCelekZAdresare = ")" +
                 planFolder + R"("
reader.DoIt()
reader.UkonciLesniCelek = "True"
reader.Free())");
    // Makes sure that the script really filled the tables with the other plan. If it had done
    // nothing, the check after the reopening would pass without anything having been undone.
    EXPECT_NE(TableTotals(), imported);

    // Nothing is saved between the script and this start, so the project opens with the map of the
    // first plan beside the tables of the second. The message must come once, and both sides must
    // again match the first plan.
    shell.Start({project});
    EXPECT_EQ(shell.prompt.Texts().filter("Import plánu nebyl dokončen").size(), 1);
    ExpectPlan(totals);
}

// The journal Les.ZRI of an import whose save failed has to survive a later import that is begun
// and dropped, so that the next save can still complete the first one.
TEST_F(PlanMenu, AnImportThatGivesUpKeepsTheUnsavedImportBeforeIt)
{
    WriteMadeUpPlan(planFile, 2);
    Choose("Import", planFile);
    const QJsonObject totals = WriteMadeUpPlan(planFile, 1);
    // Writing a file beneath Les.ZR_ makes a folder of that name, so no file can be created there.
    // The save at the end of the import fails on it, and the journal stays.
    const QString obstacle = shell.folder.Write("Projekty/Les.ZR_/obstacle", "");
    shell.prompt.QueueAnswer(Answer::Yes);
    Choose("Import", planFile);
    ASSERT_TRUE(FileExists(shell.folder.Path("Projekty/Les.ZRI"))) << "the save failed";

    // This reader is given the plan's folder and is freed without DoIt and without an end of the
    // plan: an import that gives up before it reads anything.
    shell.Script(R"(reader:TElement = Create(TLHC_XMLLoader, Reader)
reader.PripravLesniCelekZAdresare = ")" +
                 planFolder + R"("
reader.Free())");
    // The obstacle has to go before the save, which would otherwise fail in the same way as the
    // one in the import.
    QDir(ExtractFileDir(obstacle)).removeRecursively();
    shell.tool->Projects().Save();
    shell.Start({project});
    ExpectPlan(totals);
}

TEST_F(PlanMenu, AFirstImportThatDoesNotEndLeavesNoPlan)
{
    // As a first import that found the disk full leaves it.
    ForceDirectories(DecreeFolderOf(planFolder));
    // EnsurePlan makes the tables without importing anything, which is the state in which an
    // import leaves them if it stops right at its beginning. The two checks below confirm that
    // both databases were made.
    shell.Script(R"(EnsurePlan(")" + planFolder + R"("))");
    EXPECT_TRUE(FileExists(planFolder + "/LHP.s3db"));
    EXPECT_TRUE(FileExists(DecreeFolderOf(planFolder) + "/PHS.s3db"));

    // The opening has to take back what was begun. The plan's folder disappears, while the folder
    // of the decrees, which was there before the tables, stays and is empty again.
    shell.Start({project});
    EXPECT_FALSE(DirectoryExists(planFolder));
    EXPECT_EQ(ListFiles(DecreeFolderOf(planFolder)), QStringList()) << "as it was";
}

/// Each table of a plan folder, byte for byte; empty without the folder.
QMap<QString, QByteArray> Contents(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    for (const QString& name : ListFiles(folder))
        contents[name] = ReadBytes(JoinPath(folder, name));
    return contents;
}

// Tries three ways into the project for each of two obstacles: the menu's script, the command and
// a script that addresses the tables directly. Tables, decrees and map must stay as they were, and
// no journal may appear.
TEST_F(PlanMenu, NoImportGoesIntoAProjectThatMayNotBeWritten)
{
    WriteMadeUpPlan(planFile, 2);
    Choose("Import", planFile);
    const QString lock = shell.folder.Path("Projekty/Les.lck");
    const QString other = shell.folder.Path("other.xml");
    WriteMadeUpPlan(other, 1);
    const struct {
        const char* why;
        // Runs before the shell starts, so the project is opened with the obstacle in place.
        std::function<void()> makeUnwritable;
        QString message;
    } cases[] = {
        {"another user holds it",
         [&] { shell.folder.Write("Projekty/Les.lck", "[LOCK]\r\nID=eva@kancelar\r\nUser=eva\r\n"); },
         "Projekt je uzamčen uživatelem eva@kancelar - data do něj nelze importovat."},
        {"its lock cannot be written",
         [&] {
             // A file at this path has to be removed first, since a folder cannot be made under a
             // name that a file holds. With the folder in place, the lock file cannot be written.
             QFile::remove(lock);
             shell.folder.Write("Projekty/Les.lck/obstacle", "");
         },
         "Do složky " + ExtractFileDir(project) + " nelze zapisovat - data do projektu nelze importovat."},
    };
    for (const auto& [why, makeUnwritable, message] : cases) {
        makeUnwritable();
        shell.Start({project});
        // The state is taken after the start, so that anything the opening itself does is not laid
        // to the imports below.
        const auto tables = Contents(planFolder);
        const auto decrees = Contents(DecreeFolderOf(planFolder));
        const int areas = AreaCount();

        // Consent is queued in advance, so an import that did ask would be allowed to go on. What
        // stops it can then only be the obstacle.
        shell.prompt.QueueAnswer(Answer::Yes);
        Choose("Import", other);
        shell.Command(tm_Import);
        // A script of the user's own, which asks the tables for the plan directly.
        shell.Script(QString(R"(EnsurePlan("%1")
reader:TElement = Create(TLHC_XMLLoader, Reader)
reader.FileName = "%2"
reader.PripravLesniCelekZAdresare = "%1"
reader.DoIt()
reader.UkonciLesniCelek = "True"
reader.Free())")
                         .arg(planFolder, other));
        // One refusal for each of the three ways. The messages of the two cases differ, so texts
        // of the first case do not count in the second.
        EXPECT_EQ(shell.prompt.Texts().filter(message).size(), 3) << why;
        EXPECT_EQ(Contents(planFolder), tables) << why;
        EXPECT_EQ(Contents(DecreeFolderOf(planFolder)), decrees) << why;
        EXPECT_EQ(AreaCount(), areas) << why;
        EXPECT_FALSE(FileExists(shell.folder.Path("Projekty/Les.ZRI"))) << why;
        // The lock is a file after the first case and a folder after the second. Each of the two
        // calls removes one of these kinds, and the next case starts without either.
        QDir(lock).removeRecursively();
        QFile::remove(lock);
    }
}

// The menu's import and the direct call of EnsurePlan must both be refused, hence two messages.
// The parent of the plan's folder is checked, so not even an empty data folder may be left behind.
TEST_F(PlanMenu, AFirstImportIntoAnotherUsersProjectMakesNoPlan)
{
    shell.folder.Write("Projekty/Les.lck", "[LOCK]\r\nID=eva@kancelar\r\nUser=eva\r\n");
    shell.Start({project});
    WriteMadeUpPlan(planFile, 1);
    Choose("Import", planFile);
    shell.Script(R"(EnsurePlan(")" + planFolder + R"("))");
    EXPECT_EQ(shell.prompt.Texts().filter("data do něj nelze importovat").size(), 2);
    EXPECT_FALSE(DirectoryExists(ExtractFileDir(planFolder)));
}

TEST_F(PlanMenu, AgeingThePlanGivesTheMapTheColoursOfTheNewAgeClasses)
{
    WriteMadeUpPlan(planFile, 2);
    Choose("Import", planFile);
    // The save clears the mark of change left by the import. Without it, the check of Changed()
    // below would hold even if the ageing had not touched the map.
    shell.tool->Projects().Save();
    // Looks the groups up from the project's data at each call. Pointers kept from before a
    // reopening would belong to a model that is gone.
    const auto groups = [&] {
        auto* data = As<TEntity>(shell.tool->Projects().ModelFiles().Data());
        auto* layers = As<TEntity>(data->FindElementName("Layers"));
        return As<TEntity>(layers->FindElementName("ARE_DET"))->ElementsOf<Tgis_PorostniSkupina>();
    };
    // The storeys that the file gave each group, ten years older; none for land without a stand.
    const auto agedLook = [](Tgis_PorostniSkupina& group) -> std::optional<GroupLook> {
        // The name of each element is a storey's age and its value the stocking: an element "45"
        // with the value 8 becomes the storey {55, 8}. A group without this list gives nothing,
        // which the caller reads as land that keeps its colour.
        const auto* list = As<TStringListElement>(group.FindElementName("ETZ"));
        if (!list)
            return std::nullopt;
        std::vector<StoreyStocking> storeys;
        for (const TStringElement* storey : list->ElementsOf<TStringElement>())
            storeys.push_back({storey->GetName().toInt() + 10, storey->FValue.toInt()});
        return LookOfStoreys(storeys);
    };
    // The same group after a reopening is another element.
    const auto key = [](const Tgis_PorostniSkupina* group) {
        // The names of the units above are put in front one by one, from the stand upwards, so the
        // key is the whole path of the group. The group's name alone would not do, since the same
        // name may occur in several stands.
        QStringList path{group->GetName()};
        for (const Tgis_ForestUnit* unit = group->GetParentUnit(); unit; unit = unit->GetParentUnit())
            path.prepend(unit->GetName());
        return path.join(u'/');
    };
    // The colours before the ageing. They serve as the expected colour of land without a stand and
    // as the measure of how many groups have changed.
    QHash<QString, int> colours;
    for (const Tgis_PorostniSkupina* group : groups())
        colours[key(group)] = group->FBarva;

    shell.tool->ExecuteScript("Skripty\\Postarseni.ryn");
    shell.Settle();
    // Called twice, right after the ageing and after a reopening without a save, with the same
    // expectations. The ages come from the list that the file gave, so the ten years are added
    // once in both calls.
    const auto expectAged = [&] {
        int recoloured = 0;
        for (Tgis_PorostniSkupina* group : groups()) {
            const auto look = agedLook(*group);
            // With a look, the group must have the colour worked out from its aged storeys;
            // without one it must still have its former colour. A group without a symbol holds -1.
            EXPECT_EQ(group->FBarva, look ? look->colour : colours.value(key(group)));
            if (look) {
                EXPECT_EQ(group->FZnacka, look->symbol.value_or(-1));
                EXPECT_EQ(group->FVEK_ST, look->ageClass);
            }
            recoloured += group->FBarva != colours.value(key(group));
        }
        // Storeys may stay in their age class when they grow older, so not every group changes.
        // More than ten have to, or a script that did nothing could pass for one that aged the
        // plan.
        EXPECT_GT(recoloured, 10);
        EXPECT_TRUE(shell.tool->Projects().Changed()) << "the map is to be saved with the aged tables";
    };
    expectAged();

    // The map is not saved, however the program ends: the next opening takes the colours from the tables.
    shell.Start({project});
    SCOPED_TRACE("reopened");
    expectAged();
    EXPECT_EQ(shell.prompt.ProtocolLines().filter("Plán je novější než mapa").size(), 1);
}

TEST_F(PlanMenu, ImportFillsAParadoxPlanAndOutlastsReopening)
{
    ForceDirectories(planFolder);
    // The Paradox tables are made before the import, which has to fill them as they are. The check
    // of the type after the reopening shows that no plan of another kind took their place.
    ZalozZdrojParadox(planFolder);
    const QJsonObject totals = WriteMadeUpPlan(planFile, 2);
    Choose("Import", planFile);
    EXPECT_EQ(shell.prompt.Texts().mid(1), QStringList{"Import plánu"});
    shell.tool->Projects().Save();

    shell.Start({project});
    EXPECT_EQ(UnitOn(planFolder)->GetTypDatLHP(), TTypDatLHP::voq98);
    ExpectPlan(totals);
}

/// A project whose DB98 plan lacks one of its tables (its header, its list of compartments, one that only an
/// import writes, the one by which a folder is known to hold the plan): neither the plan of the exchange file
/// nor an older plan goes into it. Each import says which table it lacks, asks nothing of the plan, leaves it
/// as it is and ends an unattended run as failed.
TEST_F(PlanMenu, AnImportIntoAParadoxPlanWithATableMissingSaysWhichAndLeavesIt)
{
    WriteMadeUpPlan(planFile, 1);
    const QString older =
        shell.folder.Write("Starsi/405162.01V", Records({{7, "a", "1a", "SM"}, {7, "b", "2b"}}));
    // Four tables and two import entries give eight runs. The loop changes only the table that is
    // gone and the entry, so what is expected follows from these two names.
    for (const QString gone : {"LHC.DB", "ODDELENI.DB", "DILEC.DB", "OST_POZ.DB"}) {
        for (const QString entry : {"10_Plan.ryn", "11_OlderPlan.ryn"}) {
            SCOPED_TRACE((gone + " " + entry).toStdString());
            // The folder as it stands with the table gone. It is compared with the folder after
            // the import, so creating the missing table would fail just as changing another one
            // would.
            const QMap<QString, QByteArray> left = PlanLackingTable(planFolder, gone);
            const qsizetype before = shell.prompt.Texts().size();
            // The mark of a failure outlasts a run, so it is cleared before each one. Otherwise
            // the failure of the first import would satisfy the check for the other seven.
            ClearReportedFailure();
            const bool exchangeFile = entry == "10_Plan.ryn";
            shell.prompt.QueueText(exchangeFile ? planFile : older);
            // The older plan's question comes before its look at the project's plan.
            if (!exchangeFile)
                shell.prompt.QueueAnswer(Answer::Yes);
            shell.tool->ExecuteScript("KIB\\Import\\" + entry);
            shell.Settle();
            const QString refusal = "V adresáři \"" + planFolder + "\" chybí tabulky plánu DB98: " + gone +
                                    ". Plán se do projektu nenačte.";
            // The exchange file leads straight from the file request to the refusal. The older
            // plan puts its question between them, and the full list fixes that order and rules
            // out any further text.
            const QStringList told =
                exchangeFile ? QStringList{"Import plánu", refusal}
                             : QStringList{"Starší plán: jeden z jeho souborů",
                                           "Import nahradí popis porostů v plánu tohoto projektu. Pokračovat?",
                                           refusal};
            EXPECT_EQ(shell.prompt.Texts().mid(before), told);
            EXPECT_TRUE(FailureReported());
            EXPECT_EQ(FilesOf(planFolder), left);
        }
    }
    // The failures were wanted here. The mark is cleared so that it does not count as a failure of
    // whatever runs afterwards.
    ClearReportedFailure();
}

TEST_F(PlanMenu, ExportIsValidAndSurvivesARoundTrip)
{
    const QJsonObject totals = WriteMadeUpPlan(planFile, 2);
    Choose("Import", planFile);
    Choose("Export", planFile);
    // The text from the start and the file request of the import are left out. The export adds its
    // own request and one message of success.
    EXPECT_EQ(shell.prompt.Texts().mid(2),
              (QStringList{"Export plánu", "Plán byl zapsán do souboru " + planFile}));
    EXPECT_THAT(shell.prompt.ProtocolLines(),
                testing::Each(testing::Truly([](const QString& line) {
                    // Only that the made-up plan has no growth table, and what that means.
                    return line.contains("RustTab") || line.contains("Bez růstové tabulky");
                })));
    // xmllint has to be installed: if it cannot be started, execute returns -2 and the check fails
    // rather than being passed over.
    EXPECT_EQ(QProcess::execute("xmllint", {"--valid", "--noout", planFile}), 0);
    const QStringList first = ReadLines(planFile);
    // Counts lines, not elements, so it relies on the export writing each vertex on a line of its
    // own.
    EXPECT_EQ(first.filter("<B ").size(), totals["vertices"].toInt());

    shell.prompt.QueueAnswer(Answer::Yes);
    Choose("Import", planFile);
    ExpectPlan(totals);
    Choose("Export", planFile);
    const QStringList second = ReadLines(planFile);
    // The sizes are compared first because the loop uses an index of the first list on the second.
    // The loop then stops at the first line that differs instead of reporting every later one.
    ASSERT_EQ(second.size(), first.size());
    for (qsizetype i = 0; i < first.size(); ++i)
        ASSERT_EQ(second[i], first[i]);
}

TEST_F(PlanMenu, TheFieldInventoryOfAnImportedPlanGoesBackOut)
{
    WriteMadeUpPlan(planFile, 1);
    // The second HOS has no TLT on purpose: the export still writes it, and the protocol has to
    // name what it lacks. The IK block nests several levels deep, so its inner attributes show
    // whether the whole tree came through.
    const QByteArray inventory = R"(<HOS HOS="1"><TLT TLT="5"/><DRH DRH_ZKR="SM"/></HOS><HOS HOS="2"><DRH DRH_ZKR="BK"/></HOS>
        <IK KAMPAN="2024"><VS STRATUM="A"><KIL PLOCHA="3"><KIP PODPLOCHA="1"/></KIL>
        <IP LOKALITA="7"><VZ KMEN="1"/><PNO POMNO="4"/></IP></VS></IK>)";
    QByteArray plan = ReadBytes(planFile);
    // The blocks go directly before the last closing tag of LHC, so they become the last children
    // of that element. The result is written over plan.xml, which is the file planFile names.
    plan.insert(plan.lastIndexOf("</LHC>"), inventory);
    shell.folder.Write("plan.xml", plan);
    Choose("Import", planFile);
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.PIL.HOS.Count").toInt(), 2);
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.PIL.IK.Count").toInt(), 1);

    const QString exported = shell.folder.Path("out.xml");
    Choose("Export", exported);
    // The lines are joined so that the search does not depend on where the export breaks them.
    const QString text = QStringList(ReadLines(exported)).join(' ');
    for (const char* piece : {"<HOS HOS=\"1\"", "<TLT TLT=\"5\"", "<HOS HOS=\"2\"", "<IK KAMPAN=\"2024\"",
                              "PODPLOCHA=\"1\"", "KMEN=\"1\"", "POMNO=\"4\""})
        EXPECT_TRUE(text.contains(piece)) << piece;
    EXPECT_EQ(QProcess::execute("xmllint", {"--valid", "--noout", exported}), 0);
    EXPECT_TRUE(shell.prompt.ProtocolLines().join('\n').contains("SPI HOS 2 chybí TLT"))
        << shell.prompt.ProtocolLines().join('\n').toStdString();

    // The project keeps it.
    shell.Command(tm_Save);
    // The shell is stopped before it starts again, so the inventory found afterwards was read from
    // the saved project and not from memory.
    shell.Stop();
    shell.Start({project});
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.PIL.IK.Count").toInt(), 1);
}

// The property editor's "Zobraz" shows the element in the viewer, on silver.
TEST_F(PlanMenu, ZobrazOfThePropertyEditorOpensTheViewer)
{
    WriteMadeUpPlan(planFile, 1);
    Choose("Import", planFile);
    auto* data = As<TEntity>(shell.tool->Projects().ModelFiles().Data());
    TElement* groups = As<TEntity>(data->FindElementName("Layers"))->FindElementName("ARE_DET");
    ASSERT_TRUE(groups);
    // The message is posted, not carried out at once; the editor is there only after Settle.
    shell.tool->PostMsg(tm_EditElement, shell.tool, groups);
    shell.Settle();
    QPushButton* zobraz = nullptr;
    // The editor is not known to the test as an object, so its button is found by its text. Only
    // visible windows count, as a hidden one could have a button with the same text.
    for (QWidget* window : QApplication::topLevelWidgets())
        for (auto* button : window->findChildren<QPushButton*>())
            if (window->isVisible() && button->text() == "Zobraz")
                zobraz = button;
    ASSERT_TRUE(zobraz) << "no property editor";
    zobraz->click();
    shell.Settle();
    QWidget* viewer = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == "Zobrazovač")
            viewer = window;
    ASSERT_TRUE(viewer);
    // Closed here so that the viewer does not stay open beyond the test, where another search
    // through the top-level windows would find it.
    viewer->close();
    shell.Settle();
}

TEST_F(PlanMenu, ExportNamesEveryGroupOfTheMapThatThePlanLacksAndEveryAreaThatItsOutlineDenies)
{
    WriteMadeUpPlan(planFile, 1);
    Choose("Import", planFile);
    auto* data = As<TEntity>(shell.tool->Projects().ModelFiles().Data());
    auto* layers = As<TEntity>(data->FindElementName("Layers"));
    const auto groups = As<TEntity>(layers->FindElementName("ARE_DET"))->ElementsOf<Tgis_PorostniSkupina>();
    // Numbers below 100 are stand groups, those from 100 up are non-stocked land. Only a stand
    // group is exported as PSK, which the checks below look for.
    auto forest = std::ranges::find_if(groups, [](auto* group) { return group->GetName().toInt() < 100; });
    ASSERT_NE(forest, groups.end());
    // The map has a group that the plan lacks, as after a division.
    Tgis_PorostniSkupina& renamed = **forest;
    const QString former = renamed.GetName();
    // Only the map learns the new name. The plan keeps the former one, so there is one group that
    // only the map has and one that only the plan has, and the export must report both.
    renamed.SetSkupina("20");
    // And the plan an area that the outline of another group does not have.
    auto other = std::ranges::find_if(groups, [&](auto* group) {
        // The second group is taken from the same stand as the first. It must differ from the
        // renamed one, which the plan no longer matches and whose area would not be compared.
        return group != &renamed && group->GetName().toInt() < 100 && group->Get_Porost() == renamed.Get_Porost();
    });
    ASSERT_NE(other, groups.end());
    {
        const Owned<TLesniCelek> unit = UnitOn(planFolder);
        unit->nactiPrvniOddeleni();
        for (TPorostniSkupina* group : unit->LHC()->Oddeleni()->Groups()) {
            // The plan's name may hold spaces that the map's does not, so they are taken out
            // before the comparison. As another stand may have a group of the same name, the area
            // has to agree too, within half a hundredth.
            const bool same = QString(group->FPSK).remove(u' ') == (*other)->GetName() &&
                              std::abs(group->GetPropertyFloatByName("PSK_P") - (*other)->GetPlocha()) < 0.005;
            if (same) {
                // Half a hectare is far beyond rounding: an outline of 1.20 ha meets 1.70 ha in
                // the plan. The check of BylEditovan makes sure the group counts as changed before
                // the compartment is stored again.
                group->SetPropertyFloatByName("PSK_P", (*other)->GetPlocha() + 0.5);
                ASSERT_TRUE(group->BylEditovan());
            }
        }
        ASSERT_TRUE(unit->UlozZnovuOddeleni(unit->LHC()->Oddeleni()));
    }

    Choose("Export", planFile);
    const QStringList lines = ReadLines(planFile);
    EXPECT_FALSE(lines.filter(R"(PSK="20")").isEmpty());
    // The plan's own group keeps the plan's area.
    EXPECT_EQ(lines.filter(QString(R"(<PSK PSK="%1")").arg((*other)->GetName()))
                  .filter(QString(R"(PSK_P="%1")").arg((*other)->GetPlocha() + 0.5, 0, 'f', 2))
                  .size(),
              1);
    const QStringList protocol = shell.prompt.ProtocolLines();
    EXPECT_EQ(protocol.filter("Skupina mapy chybí v plánu").size(), 1) << protocol.join('\n').toStdString();
    EXPECT_EQ(protocol.filter("G PSK Error").filter(former).size(), 1);
    EXPECT_EQ(protocol.filter(QString("Plocha skupiny")).filter((*other)->GetName()).size(), 1)
        << protocol.join(u'\n').toStdString();
}

// A group described on the map in a stand, sub-compartment or compartment of its own, which the plan lacks too.
TEST_F(PlanMenu, ExportWritesTheGroupsOfMapUnitsThatThePlanLacksAndNamesEach)
{
    WriteMadeUpPlan(planFile, 1);
    Choose("Import", planFile);
    auto* data = As<TEntity>(shell.tool->Projects().ModelFiles().Data());
    auto* model = As<Tgis_ForestModel>(data->FindElementName("LHC"));
    ASSERT_TRUE(model);
    auto& layer = *As<TRectEntity>(As<TEntity>(data->FindElementName("Layers"))->FindElementName("ARE_DET"));
    // Any group of the map will do as a starting point: its stand gives the unit, district,
    // compartment and sub-compartment from which the cases depart one level at a time.
    const Tgis_Porost& home = *layer.ElementsOf<Tgis_PorostniSkupina>().front()->Get_Porost();
    const int unit = home.Get_LHC()->GetCislo();
    const int district = home.Get_LS()->GetCislo();
    const int compartment = home.Get_Oddeleni()->GetCislo();
    const QString subCompartment = home.Get_Dilec()->GetName();
    struct Case {
        int compartment;
        // The position is the path as the protocol spells it: compartment, sub-compartment and
        // stand without spaces, then the group. Compartment 99, "A", "a" and "33" give "99Aa 33".
        QString subCompartment, stand, group, position;
        /// The area recorded for the outline; without one the drawn 0.25 ha count.
        double recorded = 0;
    };
    const QString here = QString::number(compartment) + subCompartment;
    // Each later case leaves the plan at a higher level: first the group is new, then the stand,
    // the sub-compartment and the compartment. The names z, Z and 99 must not occur in the made-up
    // plan.
    const Case cases[] = {
        // A group of a stand that the plan has, as after a division.
        {compartment, subCompartment, home.GetName(), "20", here + home.GetName() + " 20"},
        {compartment, subCompartment, "z", "31", here + "z 31"},
        // Non-stocked land of that stand.
        {compartment, subCompartment, "z", "177", here + "z 177", 0.3},
        {compartment, "Z", "a", "32", QString::number(compartment) + "Za 32"},
        {99, "A", "a", "33", "99Aa 33", 0.27},
        // A second group of a stand that the plan lacks.
        {99, "A", "a", "34", "99Aa 34"},
    };
    // Taken before the loop, because each group added to the layer widens its bounds and would
    // move the following squares.
    const TDoubleRect bounds = layer.GetDoubleRect();
    for (int index = 0; const Case& each : cases) {
        Tgis_PorostniSkupina* group =
            model->CreateSkupina(unit, district, each.compartment, each.subCompartment, each.stand, each.group);
        // The squares stand to the right of the map, 100 m apart and 50 m wide, so none touches
        // another or the plan's areas. One is 2500 square metres, the 0.25 ha expected where no
        // area is recorded.
        const Path ring = Square(bounds.MaxX + 100 * ++index, bounds.MinY, 50);
        Owned<TAreaElement> area = RingArea(ring)->CreateAreaElement();
        area->SetFixedArea(each.recorded);
        // Release hands the outline over to the group, so the area must not be used through the
        // owner after this line.
        group->SetGeometry(area.Release());
        layer.AddElement(group);
    }
    // And a group described without its whole path, which no stand holds.
    auto* loose = New<Tgis_PorostniSkupina>().Release();
    loose->SetSkupina("35");
    loose->SetGeometry(RingArea(Square(bounds.MaxX, bounds.MaxY + 100, 50))->CreateAreaElement().Release());
    layer.AddElement(loose);

    Choose("Export", planFile);
    const QStringList lines = ReadLines(planFile);
    const QStringList protocol = shell.prompt.ProtocolLines();
    // A group without a stand has no place in the exported tree. It is left out of the file, and
    // the protocol says so once.
    EXPECT_EQ(protocol.filter("Skupina mapy bez porostu nebyla zapsána: 35").size(), 1);
    EXPECT_TRUE(lines.filter(R"(PSK="35")").isEmpty());
    for (const Case& each : cases) {
        SCOPED_TRACE(each.position.toStdString());
        // The number chooses the element and the wording of the report: 177 is land and is written
        // as BZL, 31 is a stand group and is written as PSK.
        const bool land = each.group.toInt() >= 100;
        const QString tag = land ? "BZL" : "PSK";
        EXPECT_EQ(lines.filter(QString(R"(<%1 %1="%2")").arg(tag, each.group)).size(), 1);
        const QString said = land ? "Plocha mapy chybí v plánu, zapsána jen z mapy: "
                                  : "Skupina mapy chybí v plánu, zapsána jen z mapy: ";
        EXPECT_EQ(protocol.filter(said + each.position).size(), 1) << protocol.join('\n').toStdString();
        ExpectOutlineArea(lines, tag, each.group, each.recorded > 0 ? each.recorded : 0.25);
    }
    // Groups 33 and 34 share compartment 99, and 31 and 177 share stand z. Each of these units
    // must be opened once and hold both, not be written anew for every group.
    EXPECT_EQ(lines.filter(R"(<ODD ODD="99")").size(), 1);
    EXPECT_EQ(lines.filter(R"(<DIL DIL="Z")").size(), 1);
    EXPECT_EQ(lines.filter(R"(<POR POR="z")").size(), 1);
    EXPECT_EQ(QProcess::execute("xmllint", {"--valid", "--noout", planFile}), 0);
}

TEST_F(PlanMenu, FileDialogsStartInTheProjectsDataFolders)
{
    WriteMadeUpPlan(planFile, 1);
    Choose("Import", planFile);
    const QString projects = shell.Script("World.MainTool.Options.ProjectDirectory");
    ASSERT_FALSE(projects.isEmpty());
    // As long as no data folder is set, the import starts in the folder of the projects.
    EXPECT_EQ(shell.prompt.LastInitialPath(), projects);

    const QString in = shell.folder.Path("in"), out = shell.folder.Path("out");
    shell.Script("World.MainTool.Project.ExternalDataDirectory = \"" + in + "\"");
    // The folder for external data serves the export too while no folder for exported data is set;
    // once that is set below, the export prefers it.
    for (const char* entry : {"Import", "Export"}) {
        Choose(entry, "");
        EXPECT_EQ(shell.prompt.LastInitialPath(), in) << entry;
    }
    shell.Script("World.MainTool.Project.ExportDataDirectory = \"" + out + "\"");
    Choose("Export", "");
    EXPECT_EQ(shell.prompt.LastInitialPath(), out);
}

TEST_F(PlanMenu, BreachOfAFacetReachesTheProtocol)
{
    WriteMadeUpPlan(planFile, 1);
    Choose("Import", planFile);
    // The schema is put in place after the import and limits nothing but the length of LHC_KOD.
    // The made-up plan's code, 123456, has six characters against the three allowed, so the export
    // has exactly this breach to report.
    shell.folder.Write("Schema/ISLH.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
        <xs:element name="DATAISLH"><xs:complexType><xs:sequence><xs:element name="LHC"><xs:complexType>
          <xs:attribute name="LHC_KOD"><xs:simpleType><xs:restriction base="xs:string">
            <xs:maxLength value="3"/></xs:restriction></xs:simpleType></xs:attribute>
        </xs:complexType></xs:element></xs:sequence></xs:complexType></xs:element></xs:schema>)");
    Choose("Export", planFile);
    EXPECT_THAT(shell.prompt.ProtocolLines(),
                testing::Contains(R"( ! Atrib Err  element LHC LHC_KOD="123456"  maxLength=3 !)"));
}

TEST_F(PlanMenu, ThePlanForTheEnterpriseTakesTheProjectsLayersThroughTheBlockScripts)
{
    WriteMadeUpPlan(planFile, 2);
    Choose("Import", planFile);
    auto& data = *As<TEntity>(shell.world->GetObjectModel()->FindElementName("DATA"));
    auto& layers = *As<TEntity>(data.FindElementName("Layers"));
    auto* parcels = layers.Add<TAreaCollection>();
    parcels->SetName("ARE_PAR");
    AddShape(*parcels, *RingArea(Square(1, 1, 5)).Release());
    auto* further = layers.Add<TPolyLineCollection>();
    further->SetName("LIN_ZRO");
    AddShape(*further, *NewPolyLine(Path{{1, 1}, {2, 3}}));
    auto& forest = *data.FindElementClass<Tgis_ForestModel>();
    Tgis_LHC* unit = forest.FindElementClass<Tgis_LHC>();
    // The unit is made the actual one before the district is created, since CreateLSCislo is given
    // a number and no unit.
    forest.SetActualLHC(unit);
    Tgis_LS* district = forest.CreateLSCislo(3);
    district->SetGeometry(RingArea(Square(0, 0, 30)).Release());
    district->CreateLUName("1")->SetGeometry(RingArea(Square(0, 0, 10)).Release());
    district->CreateLUName("2")->SetGeometry(RingArea(Square(10, 0, 10)).Release());

    const QString kzlFile = shell.folder.Path("kzl.xml");
    // Runs the script for a stage and returns the names of the blocks that it wrote, in the order
    // of their first appearance. The stage is queued before the file, as the script asks for them
    // in that order.
    const auto blocks = [&](const QString& stage) {
        shell.prompt.QueueText(stage);
        shell.prompt.QueueText(kzlFile);
        shell.tool->ExecuteScript("KIB\\Export\\40_KZL.ryn");
        shell.Settle();
        EXPECT_EQ(shell.prompt.Texts().last(), "Plán byl zapsán do souboru " + kzlFile);
        EXPECT_EQ(
            QProcess::execute("xmllint", {"--noout", "--dtdvalid", shell.folder.Path("kzl.dtd"), kzlFile}),
            0);
        QStringList found;
        for (const QString& line : ReadLines(kzlFile)) {
            // Takes the name out of an opening tag: from <REV REV="3"> the first word is <REV, and
            // without its first character REV. A closing tag gives /REV, which is not in the list
            // and so is not counted.
            const QString tag = line.trimmed().section(u' ', 0, 0).remove(u'>').mid(1);
            if (QStringList{"LHC_OBRAZ", "KZL", "REV", "LU", "P_PAR", "ZRO"}.contains(tag))
                found << tag;
        }
        found.removeDuplicates();
        return found.join(' ');
    };
    // Stage 0 leaves out the districts, their parts and the further lines although the map has
    // them. LHC_OBRAZ is among the names looked for and in neither result, so the checks also hold
    // that it is not written.
    EXPECT_EQ(blocks("0"), "KZL P_PAR");
    EXPECT_EQ(blocks("5"), "KZL REV LU P_PAR ZRO");
}

// The sample's plan of twelve compartments, with the layers a planner draws for the enterprise: roads and other
// roads in LIN_SLU, the enterprise's units, parcels and parcel groups, further lines and a district of two.
TEST_F(PlanMenu, TheSamplesPlanForTheEnterpriseHoldsEveryBlockAtStageFiveAndTheUnitsAndParcelsAtStageZero)
{
    WriteMadeUpPlan(planFile, 12);
    Choose("Import", planFile);
    auto& data = *As<TEntity>(shell.world->GetObjectModel()->FindElementName("DATA"));
    auto& layers = *As<TEntity>(data.FindElementName("Layers"));
    // Adds a square to the layer of this name and makes the layer first if the project has none. A
    // layer that the import already made is used again, so no second one of the same name arises.
    const auto areas = [&](const char* name) {
        auto* layer = As<TEntity>(layers.FindElementName(name));
        if (!layer) {
            layer = layers.Add<TAreaCollection>();
            layer->SetName(name);
        }
        AddShape(*As<TRectEntity>(layer), *RingArea(Square(1, 1, 5)).Release());
    };
    const auto lines = [&](const char* name, int group) {
        auto* layer = As<TEntity>(layers.FindElementName(name));
        if (!layer) {
            layer = layers.Add<TPolyLineCollection>();
            layer->SetName(name);
        }
        AddShape(*As<TRectEntity>(layer), *NewPolyLine(Path{{1, 1}, {2, 3}}))->SetGroup(group);
    };
    // Both lines go into one layer and differ only by their group, which is what the export has to
    // tell them apart by.
    lines("LIN_SLU", 2100);
    lines("LIN_SLU", 2200);
    areas("ARE_LS");
    areas("ARE_PAR");
    areas("ARE_SKP");
    lines("LIN_ZRO", 0);
    auto& forest = *data.FindElementClass<Tgis_ForestModel>();
    forest.SetActualLHC(forest.FindElementClass<Tgis_LHC>());
    Tgis_LS* district = forest.CreateLSCislo(3);
    district->SetGeometry(RingArea(Square(0, 0, 30)).Release());
    district->CreateLUName("1")->SetGeometry(RingArea(Square(0, 0, 10)).Release());
    district->CreateLUName("2")->SetGeometry(RingArea(Square(10, 0, 10)).Release());

    const QString kzlFile = shell.folder.Path("kzl.xml");
    const auto blocks = [&](const QString& stage) {
        shell.prompt.QueueText(stage);
        shell.prompt.QueueText(kzlFile);
        shell.tool->ExecuteScript("KIB\\Export\\40_KZL.ryn");
        shell.Settle();
        EXPECT_EQ(QProcess::execute("xmllint", {"--noout", "--dtdvalid", shell.folder.Path("kzl.dtd"), kzlFile}), 0);
        QStringList found;
        int lus = 0;
        for (const QString& line : ReadLines(kzlFile)) {
            const QString tag = line.trimmed().section(u' ', 0, 0).remove(u'>').mid(1);
            // Counted while the lines are read, because the removal of duplicates below leaves a
            // single LU however many there were.
            lus += tag == "LU" ? 1 : 0;
            if (QStringList{"ODD", "CES", "PRU", "KZL", "P_LS", "REV", "LU", "P_PAR", "P_SKP", "ZRO"}.contains(tag))
                found << tag;
        }
        found.removeDuplicates();
        return found.join(' ') + " LU " + QString::number(lus);
    };
    EXPECT_EQ(blocks("5"), "ODD CES PRU KZL P_LS REV LU P_PAR P_SKP ZRO LU 2");
    // The second run writes to the same file as the first, so blocks of stage 5 that were left in
    // it would show here.
    EXPECT_EQ(blocks("0"), "ODD KZL P_LS P_PAR LU 0");
}

TEST_F(PlanMenu, TheEnterprisesBlockGoesIntoAFileOfItsOwnAndARepairNeedsItsLayers)
{
    WriteMadeUpPlan(planFile, 1);
    Choose("Import", planFile);
    auto& layers = *As<TEntity>(
        As<TEntity>(shell.world->GetObjectModel()->FindElementName("DATA"))->FindElementName("Layers"));
    auto* parcels = layers.Add<TAreaCollection>();
    parcels->SetName("ARE_PAR");
    AddShape(*parcels, *RingArea(Square(1, 1, 5)).Release())->SetGroup(8210);
    const QString kzlFile = shell.folder.Path("kzl.xml");
    // Runs the script with its replies in order and returns the last text. The first reply chooses
    // what is done: "3" goes on to the file to write, while "1" and "2" ask for the file to read
    // before it.
    const auto complete = [&](const QStringList& replies) {
        for (const QString& reply : replies)
            shell.prompt.QueueText(reply);
        shell.tool->ExecuteScript("KIB\\Export\\50_KZL_File.ryn");
        shell.Settle();
        return shell.prompt.Texts().last();
    };
    EXPECT_EQ(complete({"3", kzlFile}), "Výsledek je zapsán do souboru " + kzlFile);
    EXPECT_EQ(QProcess::execute("xmllint", {"--noout", "--dtdvalid", shell.folder.Path("kzl.dtd"), kzlFile}),
              0);
    // Kept until the end of the test, where it shows that the run that was refused did not touch
    // the file.
    const QString text = ReadLines(kzlFile).join(' ');
    EXPECT_TRUE(text.contains(QRegularExpression(R"(<LHC LHC_KOD="123456".*<KZL> *<P_PAR .*</KZL>)")))
        << text.toStdString();

    // The imported plan has no outlines of its units in the map: the file is written without them, and the
    // run says what it left out.
    const QString completed = shell.folder.Path("completed.xml");
    {
        // Put over the shell's prompt for this run alone. The queued replies still reach the
        // script, since the requests are passed on to the prompt below.
        const FileKindsPrompt requests;
        EXPECT_EQ(complete({"1", planFile, completed}), "Výsledek je zapsán do souboru " + completed);
        EXPECT_EQ(requests.kinds, kReadThenWritten);
    }
    const QStringList told = shell.prompt.Texts();
    // The last text is the message of success, so the report of the missing outlines is looked for
    // directly before it.
    EXPECT_TRUE(told[told.size() - 2].startsWith("V mapě chybí obrysy, a tak nebyly zapsány jejich prvky _OBRAZ: "
                                                 "LHC 123456; oddělení 1"))
        << told.join('|').toStdString();
    EXPECT_EQ(ReadLines(completed), ReadLines(planFile));
    EXPECT_TRUE(QFile::exists(shell.folder.Path("completed.dtd")));

    Choose("Export", planFile);
    // The source has no such layers in the project, so the run ends with the refusal as its last
    // text, and kzl.xml must still hold what the first run wrote.
    EXPECT_EQ(complete({"2", planFile, kzlFile}),
              "Nebyly nalezeny vrstvy VOD KOM nebo VRS - Tohle asi nebude XML pro KŽL, že?!");
    EXPECT_EQ(ReadLines(kzlFile).join(' '), text);
}

TEST_F(PlanMenu, TheDistrictPanelWritesTheStandGroupsOfTheUnitAndOfEachDistrictIntoTheirBlocks)
{
    WriteMadeUpPlan(planFile, 1);
    Choose("Import", planFile);
    TExportKZLDialog* panel = OpenDistrictPanel();
    ASSERT_TRUE(panel);
    panel->Form()->ed_KZL->setText(shell.folder.Path("GIS"));
    panel->Form()->cb_AllInOne->setChecked(true);
    panel->ExportLevel("PSK");
    shell.Settle();
    // The panel stays open for the day's work: a level run again leaves it holding no more than the first run
    // did, and the layer keeps its stand groups.
    const int held = panel->Count();
    const int groups = AreaCount();
    for (int run = 0; run < 3; ++run) {
        panel->ExportLevel("PSK");
        shell.Settle();
    }
    // Equal counts after three more runs show that no run leaves elements behind in the panel, and
    // that the export gives the stand groups back to the layer or never takes them out.
    EXPECT_EQ(panel->Count(), held);
    EXPECT_EQ(AreaCount(), groups);
    QStringList written;
    for (QDirIterator it(shell.folder.Path("GIS"), {"PLOCHY.shp"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        written << QDir(shell.folder.Path("GIS")).relativeFilePath(it.next());
    // The iterator promises no order, so the list is sorted before it is compared. One block
    // belongs to the unit and one to district 01.
    written.sort();
    EXPECT_EQ(written, (QStringList{"01/01PSK.BLK/PLOCHY.shp", "PSK.BLK/PLOCHY.shp"}));
    EXPECT_EQ(panel->GetPropertyByName("Text").ToText(),
              "Zapsáno " + shell.folder.Path("GIS") + "\\01\\01PSK.BLK");
}

/// "VOD+KOM" and "ZRO" of the district panel write the unit's block and then each district's, and say "Hotovo"
/// only when every block was written: a block that a file stands in the way of, a disk that is full or a layer
/// that the project lacks leaves the blocks unwritten, and the status line names them.
TEST_F(PlanMenu, TheUnitLevelOfTheDistrictPanelIsDoneOnlyWhenEachBlockIsWritten)
{
    WriteMadeUpPlan(planFile, 1);
    Choose("Import", planFile);
    auto& layers = *As<TEntity>(As<TEntity>(shell.world->GetObjectModel()->FindElementName("DATA"))
                                    ->FindElementName("Layers"));
    AddShape(*As<TRectEntity>(layers.FindElementName("LIN_SLU")), *NewPolyLine(Path{{1, 1}, {2, 3}}));
    TExportKZLDialog* panel = OpenDistrictPanel();
    ASSERT_TRUE(panel);
    // The panel is given the folder of district 01 only, yet the block of district 02 is expected
    // too: the DET.BLK entries make both folders count as districts.
    shell.folder.Write("LHP/01/DET.BLK", "");
    shell.folder.Write("LHP/02/DET.BLK", "");
    const QString gis = shell.folder.Path("GIS");
    panel->Form()->ed_KZL->setText(gis);
    // The panel writes its paths with backslashes, and the expected texts follow that, while the
    // checks on the disk use slashes.
    const QString unitBlock = gis + "\\VODKOM.BLK";
    const QString districtBlock = gis + "\\02\\02VODKOM.BLK";
    // Sets the district's folder again before each run, passes the four names on to
    // ExportUnitLevel and returns the status line once the shell has settled.
    const auto status = [&](const char* first, const char* start, const char* work, const char* finish) {
        panel->Form()->ed_Revir->setText(shell.folder.Path("LHP/01"));
        panel->ExportUnitLevel(first, start, work, finish);
        shell.Settle();
        return panel->GetPropertyByName("Text").ToText();
    };
    const auto waters = [&] { return status("VODKOM2", "VODKOM_START", "VODKOM_WORK", "VODKOM_Finish"); };
    EXPECT_EQ(waters(), "Hotovo");
    EXPECT_TRUE(FileExists(JoinPath(gis, "VODKOM.BLK/LINIE.shp")));

    // The folder from the first run has to go before a file can take its name. The export must
    // then name the block, say why, and leave that file as it is.
    ASSERT_TRUE(QDir(shell.folder.Path("GIS/02/02VODKOM.BLK")).removeRecursively());
    shell.folder.Write("GIS/02/02VODKOM.BLK", "a file of the planner's own");
    const qsizetype before = shell.prompt.Texts().size();
    EXPECT_EQ(waters(), "Nezapsáno: " + districtBlock);
    EXPECT_EQ(shell.prompt.Texts().mid(before),
              QStringList("Blok \"" + districtBlock + "\" není složka, ale soubor; nic se nezapsalo."));
    EXPECT_EQ(ReadBytes(shell.folder.Path("GIS/02/02VODKOM.BLK")), "a file of the planner's own");

    QFile::remove(shell.folder.Path("GIS/02/02VODKOM.BLK"));
    QString onAFullDisk;
    {
        // The full disk lasts only as long as this object, so the inner braces end it before the
        // next run, which has to succeed again.
        const FullDisk full;
        onAFullDisk = waters();
    }
    // Only the beginning is compared, because the districts' blocks may follow the unit's in the
    // same line.
    EXPECT_TRUE(onAFullDisk.startsWith("Nezapsáno: " + unitBlock)) << onAFullDisk.toStdString();
    EXPECT_EQ(waters(), "Hotovo") << "a run that writes every block is done, whatever an earlier one left";

    EXPECT_EQ(status("LHC2", "ZRO_START", "ZRO_WORK", "ZRO_Finish"),
              "Nezapsáno: " + gis + "\\ZRO.BLK " + gis + "\\01\\01ZRO.BLK " + gis + "\\02\\02ZRO.BLK")
        << "the project has no layer LIN_ZRO";
}

TEST_F(PlanMenu, TheGovernmentOrderWritesItsWorkbooksOnlyForAnAgeOfThePlan)
{
    ForceDirectories(planFolder);
    ZalozZdrojParadox(planFolder);
    WriteMadeUpPlan(planFile, 1);
    Choose("Import", planFile);
    const QString workbook = planFolder + "/vypocty/Zachov_HS.xls";
    // Returns just the texts of this run, so the earlier messages of the import do not mix with
    // them.
    const auto order = [&] {
        const qsizetype said = shell.prompt.Texts().size();
        shell.tool->ExecuteScript("KIB\\Sestavy\\5_VladniNarizeni.ryn");
        shell.Settle();
        return shell.prompt.Texts().mid(said);
    };
    // No reply is queued for the first run, which counts as a cancelled question. It must be the
    // only text, and the workbook must not exist; this has to come before the run that writes it.
    EXPECT_EQ(order(), QStringList{"Stáří plánu (roky):"}) << "a cancelled question writes nothing";
    EXPECT_FALSE(FileExists(workbook));

    shell.prompt.QueueText("10");
    const QStringList said = order();
    EXPECT_THAT(said.join('\n').toStdString(), testing::Not(testing::HasSubstr("Chyba")));
    EXPECT_TRUE(FileExists(workbook)) << said.join('\n').toStdString();
}

TEST_F(PlanMenu, ThePlanTakesTheInventoryBlocksOfAnInventoryFileAndLinesGoIntoAFinishedFile)
{
    WriteMadeUpPlan(planFile, 1);
    Choose("Import", planFile);
    // The block spreads over two lines and has letters outside ASCII in an attribute, so the
    // comparison below also shows that the text comes through unharmed.
    const QString spiFile = shell.folder.Write("spi.xml", QByteArray(R"(<SPI><X/>
<HOS HOS="1" NAZEV="Žďár">
</HOS>
</SPI>)"));
    shell.prompt.QueueText(spiFile);
    shell.prompt.QueueText(planFile);
    {
        const FileKindsPrompt requests;
        shell.tool->ExecuteScript("KIB\\Export\\15_PlanSPI.ryn");
        shell.Settle();
        EXPECT_EQ(requests.kinds, kReadThenWritten);
    }
    const QStringList lines = ReadLines(planFile);
    const qsizetype complex = lines.indexOf(R"(<HOS HOS="1" NAZEV="Žďár">)");
    // indexOf gives -1 when the block is missing, and the test has to stop then, before the index
    // is used. Two lines after the opening tag, past its closing tag, LHC must end: the block is
    // the last thing in the unit.
    ASSERT_GT(complex, 0);
    EXPECT_EQ(lines[complex + 2].trimmed(), "</LHC>");

    const QString completed = shell.folder.Path("klo.xml");
    shell.prompt.QueueText(planFile);
    shell.prompt.QueueText(completed);
    {
        const FileKindsPrompt requests;
        shell.tool->ExecuteScript("KIB\\Export\\55_KLO_File.ryn");
        shell.Settle();
        EXPECT_EQ(requests.kinds, kReadThenWritten);
    }
    EXPECT_EQ(shell.prompt.Texts().last(), "Plán byl zapsán do souboru " + completed);
    // The plan has no line objects, so there is no place to insert them: the copy is the source.
    EXPECT_EQ(ReadLines(completed), lines);
}

} // namespace
} // namespace kib::test
