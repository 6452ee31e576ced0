#include "app/gis/rasters/doodle_map.h"
#include "app/shell/project/folder_copies.h"
#include "app/shell/tool_groups/actions.h"
#include "app/shell/tool_groups/extended_form_tool.h"
#include "draw/device/view_history.h"
#include "draw/raster/graphic_file_element.h"
#include "geo/space/area_element.h"
#include "geo/space/attachments.h"
#include "geo/space/geometry_element.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "platform/core/date_time.h"
#include "platform/core/ini_file.h"
#include "platform/core/process.h"
#include "platform/core/run_status.h"
#include "platform/core/safe_file.h"
#include "platform/core/scoped_value.h"
#include "platform/core/text_file.h"
#include "platform/dataset/database.h"
#include "platform/widgets/modal.h"
#include "tables/table_element.h"
#include "tests/support/running_shell.h"
#include "tests/support/window_support.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QtEndian>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gmock/gmock.h>

namespace kib::test {
namespace {

/// The thematic maps as the project sees them, without the map view that draws them: an element of that class
/// whose file is written beside the project.
class TThematicMaps : public TOwnerEntity {
    KIB_CLASS(TThematicMaps, TOwnerEntity)
};

} // namespace

KIB_PUBLISH(TThematicMaps, "tests") {}

namespace {

MATCHER_P(Said, text, "")
{
    return !arg.Texts().filter(text).isEmpty();
}

/// Begins with the project "Les" open and saved once, with a layer "first".
class Projects : public RunningShell, public testing::Test {
protected:
    Projects()
    {
        // The standard layers and maps belong to a higher folder.
        folder.WriteScript("kib/Model/30_Layers.ryn", "");
        folder.WriteScript("kib/Maps.RYN", "");
        Start({file});
        AddLayer("first");
        Command(tm_Save);
    }

    TEntity* AddLayer(const QString& name)
    {
        tool->SetProjectChanged(true);
        return LayersOf(tool->Projects().ModelFiles().Data())->AddNamed<TOwnerEntity>(name);
    }
    static TEntity* LayersOf(TElement* data)
    {
        return As<TEntity>(As<TEntity>(data)->FindElementName("Layers"));
    }
    static QString LayerNames(TElement* data)
    {
        QStringList names;
        for (const TElement* layer : LayersOf(data)->Elements())
            names << layer->GetName();
        return names.join(' ');
    }
    /// Thematic maps, saved, so that the project has a file of them to write.
    void GiveThematicMaps()
    {
        RegisterZarnoClasses<TThematicMaps>();
        folder.WriteScript("kib/Maps.RYN", "ObjectModel.CreateElement(TThematicMaps, MAPS)");
        tool->Projects().ModelFiles().LoadMaps(In("Les.ZPR"));
        Command(tm_Save);
    }
    QString OpenLayers() { return LayerNames(tool->Projects().ModelFiles().Data()); }
    QString StoredLayers(const QString& name) { return LayerNames(LoadModel(In(name)).Get()); }
    QString In(const QString& name) const { return folder.Path("Projekty/" + name); }
    QStringList Files() const { return ListFiles(In({})); }
    void LockAsAnother(const QString& name) const
    {
        folder.Write("Projekty/" + name + ".lck", "[LOCK]\r\nID=eva@kancelar\r\nUser=eva\r\n");
    }
    /// The lock of another window of this user on this computer.
    static QString LockOfWindow(const QProcess& window)
    {
        return "[LOCK]\r\nID=" + UserName() + '@' + ComputerName() + "\r\nUser=" + UserName() +
               "\r\nComputer=" + ComputerName() + "\r\nProcess=" + QString::number(window.processId()) +
               "\r\nProcessStart=" + ProcessStart(window.processId()) + "\r\n";
    }
    void Damage(const QString& name) const
    {
        const QByteArray whole = ReadBytes(In(name));
        folder.Write("Projekty/" + name, whole.first(whole.size() - 60));
    }
    void Answers(std::initializer_list<Answer> answers)
    {
        for (const Answer answer : answers)
            prompt.QueueAnswer(answer);
    }
    void CreateProject(const QString& name)
    {
        const ModalOperator user([&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("ed_Name")->setText(name);
            Press(dialog, "OK");
        });
        Command(tm_NewProject);
    }

    const QString file = WriteProject("Les");
};

TEST_F(Projects, NewProjectIsSavedAtQuitAndOpensAgain)
{
    CreateProject("Háj");
    EXPECT_THAT(tool->MainForm()->windowTitle().toStdString(), testing::EndsWith(" - Háj"));
    EXPECT_EQ(OpenLayers(), "");
    EXPECT_EQ(Files().filter(".lck"), QStringList("Háj.lck"));
    AddLayer("cesty");
    Answers({Answer::Yes, Answer::Yes});
    Command(tm_QuitTask);
    EXPECT_TRUE(tool->Terminated());
    EXPECT_EQ(Files().filter(".lck"), QStringList());

    SetOption("AutoOpenLastProject", "True");
    Start();
    EXPECT_EQ(OpenLayers(), "cesty");
    EXPECT_FALSE(FailureReported());
}

TEST_F(Projects, NewProjectRefusesBadNamesAndAsksBeforeOverwriting)
{
    const QByteArray other = ReadBytes(WriteProject("Bor"));
    for (const char* name : {"", "../x", "a\\b", "Bor"})
        CreateProject(name);
    EXPECT_THAT(prompt, Said("již existuje"));
    LockAsAnother("Bor");
    Answers({Answer::Yes});
    CreateProject("Bor");
    EXPECT_THAT(prompt, Said("Projekt je uzamčen uživatelem eva@kancelar"));
    EXPECT_EQ(tool->GetProject()->GetName(), "Les");
    EXPECT_EQ(ReadBytes(In("Bor.ZPR")), other);
}

// A folder of the new project's name that stands without its project file holds the plan of a project whose
// file went elsewhere: the new project takes it over only if the user says so, and is then not called empty.
TEST_F(Projects, ANewProjectTakesOverAFolderOfItsNameOnlyIfTheUserSaysSo)
{
    folder.Write("Projekty/Hora_DATAEX/ODDELENI.DB", "the plan");
    const QString question = "Složka " + In("Hora_DATAEX") + " již existuje - přejete si ji převzít do nového "
                                                              "projektu Hora ?";
    Answers({Answer::No});
    CreateProject("Hora");
    EXPECT_EQ(prompt.Texts().last(), question);
    EXPECT_EQ(tool->GetProject()->GetName(), "Les");
    EXPECT_FALSE(FileExists(In("Hora.ZPR")));

    Answers({Answer::Yes});
    CreateProject("Hora");
    EXPECT_EQ(tool->GetProject()->GetName(), "Hora");
    EXPECT_EQ(prompt.Texts().last(), question) << "the project is called empty";
    EXPECT_EQ(ReadBytes(In("Hora_DATAEX/ODDELENI.DB")), "the plan");

    // A folder that holds nothing is no plan: the new project is empty, and says so.
    QDir().mkpath(In("Jedle_DATAEX"));
    CreateProject("Jedle");
    EXPECT_EQ(tool->GetProject()->GetName(), "Jedle");
    EXPECT_THAT(prompt.Texts().last().toStdString(), testing::HasSubstr("Dosud neobsahuje žádná data"));
}

TEST_F(Projects, SavesRotateTheBackups)
{
    for (const char* name : {"second", "third"}) {
        AddLayer(name);
        tool->MainForm()->Action("a_SaveProject").trigger();
        Settle();
    }
    EXPECT_EQ(StoredLayers("Les.zrn"), "first second third");
    EXPECT_EQ(StoredLayers("Les.ZR_"), "first second");
    EXPECT_EQ(StoredLayers("Les.ZR"), "first");
    EXPECT_FALSE(FileExists(In("Les.ZRW")));
    EXPECT_FALSE(tool->Projects().Changed());
    EXPECT_EQ(tool->GetText(), "Projekt Les byl uložen.");
}

TEST_F(Projects, FailedSaveIsReportedAndStopsTheQuit)
{
    AddLayer("second");
    folder.Write("Projekty/Les.ZR_/obstacle", "");
    Answers({Answer::Yes, Answer::Yes});
    Command(tm_QuitTask);
    EXPECT_TRUE(FailureReported());
    EXPECT_FALSE(tool->Terminated());
    EXPECT_TRUE(tool->Projects().Changed());
    EXPECT_EQ(StoredLayers("Les.zrn"), "first");
}

TEST_F(Projects, StornoInTheSaveQuestionKeepsTheProject)
{
    AddLayer("unsaved");
    prompt.QueueText(WriteProject("Bor"));
    Command(tm_Open);
    Command(tm_QuitTask);
    EXPECT_FALSE(tool->Terminated());
    EXPECT_EQ(OpenLayers(), "first unsaved");
    EXPECT_EQ(Files().filter(".lck"), QStringList("Les.lck"));
}

TEST_F(Projects, TheSessionsEndAsksAboutTheProjectAndEndsWithoutAnotherQuestion)
{
    const auto mayAsk = [] { return true; };
    AddLayer("second");
    const qsizetype asked = prompt.Texts().size();
    EXPECT_FALSE(tool->ReadyToEndSession([] { return false; }));
    EXPECT_EQ(prompt.Texts().size(), asked);
    Answers({Answer::Cancel});
    EXPECT_FALSE(tool->ReadyToEndSession(mayAsk));
    folder.Write("Projekty/Les.ZR_/obstacle", "");
    Answers({Answer::Yes});
    EXPECT_FALSE(tool->ReadyToEndSession(mayAsk));
    EXPECT_TRUE(FailureReported());
    EXPECT_EQ(StoredLayers("Les.zrn"), "first");
    std::filesystem::remove_all(In("Les.ZR_").toStdString());

    Answers({Answer::Yes});
    EXPECT_TRUE(tool->ReadyToEndSession(mayAsk));
    EXPECT_EQ(StoredLayers("Les.zrn"), "first second");
    EXPECT_THAT(prompt.Texts(), testing::Not(testing::Contains("Opravdu ukončit aplikaci ?")));
    EXPECT_FALSE(tool->Terminated());
    EXPECT_TRUE(tool->EndWithSession());
    EXPECT_TRUE(tool->Terminated());
    EXPECT_EQ(Files().filter(".lck"), QStringList());
}

/// A photo that a kept edit copied into the project's folder is named only by the unsaved data: it goes once the
/// project is left unsaved, and stays while the planner may still stay with it or has saved it.
TEST_F(Projects, APhotoCopiedByAKeptEditGoesOnlyWithTheProjectLeftUnsaved)
{
    const auto copied = [&](const QString& project) {
        const QString photo = folder.Write("Projekty/" + project + "_DATAEX/img/MLIMG_N_1.png", "photo");
        AddedAttachments::NoteCopy(photo);
        AddedAttachments::Add({photo});
        tool->SetProjectChanged(true);
        return photo;
    };
    QString photo = copied("Les");
    Answers({Answer::Cancel});
    prompt.QueueText(WriteProject("Bor"));
    Command(tm_Open);
    Answers({Answer::No, Answer::No});
    Command(tm_QuitTask);
    EXPECT_FALSE(tool->Terminated());
    EXPECT_TRUE(FileExists(photo)) << "kept by Storno at an opening, and by No to ending";
    Answers({Answer::No, Answer::Yes});
    Command(tm_QuitTask);
    EXPECT_TRUE(tool->Terminated());
    EXPECT_FALSE(FileExists(photo)) << "left by Ne to saving at the end";

    Start({file});
    photo = copied("Les");
    Answers({Answer::Yes});
    prompt.QueueText(In("Bor.ZPR"));
    Command(tm_Open);
    EXPECT_TRUE(FileExists(photo)) << "saved at an opening";
    photo = copied("Bor");
    Answers({Answer::No});
    CreateProject("Háj");
    EXPECT_FALSE(FileExists(photo)) << "left by Ne to saving at a new project";
    photo = copied("Háj");
    Answers({Answer::No});
    prompt.QueueText(file);
    Command(tm_Open);
    EXPECT_FALSE(FileExists(photo)) << "left by Ne to saving at an opening";
    EXPECT_EQ(OpenLayers(), "first");
}

/// A photo copied by a kept edit since the last save is named by the project saved as another, whose folder
/// has a copy of it, and not by the project left behind: that one's copy goes, unless the two are one
/// project.
TEST_F(Projects, ASaveAsLeavesNoCopyOfAPhotoAddedSinceTheLastSaveBehind)
{
    const auto copied = [&](const QString& project, const QString& name) {
        const QString photo = folder.Write("Projekty/" + project + "_DATAEX/img/" + name, "photo");
        AddedAttachments::NoteCopy(photo);
        AddedAttachments::Add({photo});
        tool->SetProjectChanged(true);
        return photo;
    };
    const QString photo = copied("Les", "MLIMG_N_1.png");
    prompt.QueueText(In("Bor.ZPR"));
    Command(tm_SaveAs);
    EXPECT_EQ(ReadBytes(In("Bor_DATAEX/img/MLIMG_N_1.png")), "photo");
    EXPECT_FALSE(FileExists(photo)) << "left behind in the folder of the project that does not name it";

    // Saved as itself through a link to its folder.
    std::filesystem::create_directory_symlink(In({}).toStdString(), folder.Path("Odkaz").toStdString());
    const QString own = copied("Bor", "MLIMG_N_2.png");
    prompt.QueueText(folder.Path("Odkaz/Bor.ZPR"));
    Command(tm_SaveAs);
    EXPECT_EQ(tool->GetOptions()->FProjectFile, folder.Path("Odkaz/Bor.ZPR"));
    EXPECT_TRUE(FileExists(own)) << prompt.Texts().join('|').toStdString();
}

TEST_F(Projects, AFileThatIsNoProjectLeavesTheOpenOneAlone)
{
    prompt.QueueText(In("Les.zrn"));
    Command(tm_Open);
    EXPECT_THAT(prompt, Said("není projekt"));
    EXPECT_EQ(OpenLayers(), "first");
}

/// A project from a colleague's machine names its scans as that machine had them.
TEST_F(Projects, RastersWhoseFilesAreNotHereAreToldAtTheOpening)
{
    auto* rasters = As<TEntity>(AddLayer("GEO"));
    const QString drive = "C:\\Lesy\\Rastry\\ortofoto.tif";
    const QString share = "\\\\server\\mapy\\sken.png";
    const QString here = folder.Write("Rastry/mapa.png", "png");
    for (const QString& name : {drive, share, folder.Path("Rastry/chybi.png"), here, drive})
        rasters->AddNamed<TBMPFileElement>(name)->SetFileName(name);
    // The folders of sketches of the field application.
    const QString sketch = "C:\\Lesy\\Nacrty\\les1";
    for (const QString& name : {sketch, QFileInfo(here).path()})
        rasters->AddNamed<TDoodleMap>(name)->SetMapDirectory(name);
    Command(tm_Save);
    EXPECT_TRUE(prompt.Texts().filter("rastrů").isEmpty()) << prompt.Texts().join('\n').toStdString();

    Start({file});
    const std::string told = prompt.Texts().filter("náčrtů projektu").join('\n').toStdString();
    using testing::HasSubstr;
    EXPECT_THAT(told, HasSubstr((drive + " (cesta počítače s Windows)\n" + share).toStdString()));
    const QString sought = folder.Path("Rastry/chybi.png") + " (hledán v " + folder.Path("Rastry") + ")";
    EXPECT_THAT(told, HasSubstr(sought.toStdString()));
    EXPECT_THAT(told, testing::Not(HasSubstr("mapa.png")));
    EXPECT_THAT(told, HasSubstr((sketch + " (cesta počítače s Windows)").toStdString()));
    EXPECT_THAT(told, testing::Not(HasSubstr(QFileInfo(here).path().toStdString() + " (")));
    EXPECT_EQ(QString::fromStdString(told).count("ortofoto"), 1) << told;
    EXPECT_EQ(OpenLayers(), "first GEO");

    // Told at the opening, the pictures are not told again by the map's first drawing, but by a print.
    auto* missing = As<TGraphicFileElement>(
        As<TEntity>(LayersOf(tool->Projects().ModelFiles().Data())->FindElementName("GEO"))->Get(0));
    ASSERT_EQ(missing->GetFileName(), drive);
    const qsizetype lines = prompt.ProtocolLines().size();
    EXPECT_FALSE(missing->FileToDraw(false));
    DispatchMessages();
    EXPECT_EQ(prompt.ProtocolLines().size(), lines) << prompt.ProtocolLines().join('\n').toStdString();
    EXPECT_FALSE(missing->FileToDraw(true));
    DispatchMessages();
    EXPECT_EQ(prompt.ProtocolLines().size(), lines + 1);
}

/// The name in a project file gives its data file, which a save replaces.
TEST_F(Projects, AProjectWhoseNameLeadsOutOfItsFolderIsNotOpened)
{
    const auto project = New<TZARNOLHCProject>();
    project->SetName("../Les");
    SaveModel(*project, In("Cizi.ZPR"));
    prompt.QueueText(In("Cizi.ZPR"));
    Command(tm_Open);
    EXPECT_THAT(prompt, Said("by jeho data uložilo mimo jeho složku"));
    EXPECT_EQ(tool->GetProject()->GetName(), "Les");
}

TEST_F(Projects, DamagedDataAreRecoveredFromTheBackup)
{
    AddLayer("second");
    Command(tm_Save);
    Damage("Les.zrn");
    const QByteArray damaged = ReadBytes(In("Les.zrn"));
    Answers({Answer::Yes});
    Start({file});
    EXPECT_THAT(prompt, Said("Obnova zamčení zapomenutého projektu!"));
    EXPECT_EQ(OpenLayers(), "first");
    EXPECT_EQ(StoredLayers("Les.zrn"), "first");
    EXPECT_EQ(ReadBytes(In("Les.ZR_")), damaged);
}

/// A few flipped bits in a class name: the file loads, but without what that class held.
TEST_F(Projects, DataThatLoadOnlyInPartOfferTheBackupBeforeTheyAreSaved)
{
    AddLayer("second");
    Command(tm_Save);
    QByteArray whole = ReadBytes(In("Les.zrn"));
    ASSERT_TRUE(whole.contains("TOwnerEntity"));
    folder.Write("Projekty/Les.zrn", whole.replace("TOwnerEntity", "TOwnerEntitx"));
    const QByteArray damaged = ReadBytes(In("Les.zrn"));

    Answers({Answer::No});
    Start({file});
    EXPECT_THAT(prompt, Said("se načetl jen zčásti, je asi poškozen (neznámé třídy: 1"));
    AddLayer("third");
    Command(tm_AutoSaveTime);
    Command(tm_Save);
    EXPECT_EQ(ReadBytes(In("Les.zrn")), damaged) << "saved without being asked";

    Answers({Answer::Yes});
    Start({file});
    EXPECT_EQ(OpenLayers(), "first");
    EXPECT_EQ(ReadBytes(In("Les.ZR_")), damaged);
}

TEST_F(Projects, DataThatDidNotLoadAreOverwrittenOnlyWithConsent)
{
    Damage("Les.zrn");
    const QByteArray damaged = ReadBytes(In("Les.zrn"));
    const QByteArray views = ReadBytes(In("Les.ZPP"));
    Answers({Answer::No, Answer::Yes});
    Start({file});
    EXPECT_EQ(Script("ObjectModel.Container.first.Name"), "first");

    AddLayer("stray");
    Command(tm_AutoSaveTime);
    Command(tm_Save);
    Answers({Answer::Yes, Answer::No});
    Command(tm_QuitTask);
    EXPECT_EQ(ReadBytes(In("Les.zrn")), damaged);
    EXPECT_EQ(ReadBytes(In("Les.ZPP")), views);

    Answers({Answer::Yes});
    Command(tm_Save);
    EXPECT_EQ(StoredLayers("Les.zrn"), "stray");
}

TEST_F(Projects, AnotherUsersProjectIsOnlySavedElsewhere)
{
    LockAsAnother("Les");
    const QStringList before = Files();
    Start({file});
    EXPECT_THAT(prompt, Said("Projekt je zamčen uživatelem eva z počítače ? ..."));
    EXPECT_THAT(tool->MainForm()->windowTitle().toStdString(), testing::EndsWith("Les Locked eva@kancelar"));
    AddLayer("mine");
    Command(tm_Save);
    Command(tm_AutoSaveTime);
    for (const int code : {tm_SaveAs, tm_Archive}) {
        prompt.QueueText(file);
        Command(code);
    }
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(StoredLayers("Les.zrn"), "first");

    prompt.QueueText(In("Kopie.ZPR"));
    Answers({Answer::Yes, Answer::Yes});
    Command(tm_QuitTask);
    EXPECT_EQ(StoredLayers("Kopie.zrn"), "first mine");
    EXPECT_EQ(Files().filter("Les"), before);
    EXPECT_FALSE(FileExists(In("Kopie.lck")));
}

/// A second window of the same user on this computer: its program runs, so its lock is respected.
TEST_F(Projects, AProjectOpenInAnotherWindowIsOnlyRead)
{
    QProcess window;
    window.start("sleep", {"60"});
    ASSERT_TRUE(window.waitForStarted());
    const QString lock = LockOfWindow(window);
    folder.Write("Projekty/Les.lck", lock.toUtf8());
    Start({file});
    EXPECT_THAT(prompt, Said("je již otevřen v jiném okně programu na tomto počítači"));
    AddLayer("second");
    Command(tm_Save);
    Answers({Answer::No, Answer::Yes});
    Command(tm_QuitTask);
    EXPECT_EQ(StoredLayers("Les.zrn"), "first");
    EXPECT_EQ(ReadBytes(In("Les.lck")), lock.toUtf8()) << "the other window still holds it";

    // Once that program has ended, its lock is forgotten.
    window.kill();
    window.waitForFinished();
    Start({file});
    EXPECT_THAT(prompt, Said("Obnova zamčení zapomenutého projektu!"));
    AddLayer("second");
    Command(tm_Save);
    EXPECT_EQ(StoredLayers("Les.zrn"), "first second");
}

/// A dBase table "plots.dbf" beside the project that a script reaches as one from elsewhere.
class TablesLeftOpen : public Projects {
protected:
    TablesLeftOpen()
    {
        Database::DBase(folder.Path())->CreateTable({.name = "plots", .columns = {TextColumn("KIND", 10)}});
    }

    /// The table opened by an element, as a script opens it, with that many rows posted and the table left open.
    Owned<TDBTableElement> PostedRows(int rows) const
    {
        auto table = New<TDBTableElement>();
        table->SetFileName(path);
        table->SetActive(true);
        for (int row = 0; row < rows; ++row) {
            table->SetPropertyStringByName("Append", "True");
            table->GetFields()->Get(0)->SetPropertyStringByName("Value", "Žďár");
            table->SetPropertyStringByName("StoreFields", "True");
            table->SetPropertyStringByName("Post", "True");
        }
        return table;
    }

    /// As the file's head counts them.
    int RowsInFile() const { return qFromLittleEndian<qint32>(ReadBytes(path).constData() + 4); }

    const ScopedValue<bool> noBde{NoBDE, true};
    const QString path = folder.Path("plots.dbf");
};

/// A script that posts rows into a table from elsewhere and ends without closing it leaves the table open: its rows
/// reach the file as the program ends, by "Konec aplikace" and by the session's end, and no lock stays beside it;
/// rows that cannot be written are told.
TEST_F(TablesLeftOpen, TheirRowsReachTheFileAsTheProgramEnds)
{
    const std::vector<std::pair<const char*, std::function<void()>>> ends = {
        {"Konec aplikace",
         [&] {
             Answers({Answer::Yes});
             Command(tm_QuitTask);
         }},
        {"the session's end", [&] { EXPECT_TRUE(tool->EndWithSession()); }},
    };
    int posted = 0;
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        if (tool->Terminated())
            Start({file});
        const auto table = PostedRows(1);
        ++posted;
        end();
        EXPECT_TRUE(tool->Terminated());
        EXPECT_EQ(RowsInFile(), posted);
        EXPECT_FALSE(FileExists(path + ".lock"));
    }

    // Rows that cannot be written, as another program has replaced the table meanwhile, are told as the program
    // ends, naming the table, and the other program's file stays.
    Start({file});
    const auto table = PostedRows(3);
    TempFolder elsewhere;
    Database::DBase(elsewhere.Path())->CreateTable({.name = "plots", .columns = {TextColumn("OTHER", 3)}});
    const QByteArray others = ReadBytes(elsewhere.Path("plots.dbf"));
    folder.Write("plots.dbf", others);
    Answers({Answer::Yes});
    Command(tm_QuitTask);
    EXPECT_TRUE(tool->Terminated());
    EXPECT_THAT(prompt, Said("Tabulku " + path + " nelze zapsat, změny od jejího otevření v ní nejsou (zapsané "
                                                 "záznamy: 3): Tabulku " + path + " mezitím změnil jiný program."));
    EXPECT_EQ(ReadBytes(path), others);
    EXPECT_FALSE(FileExists(path + ".lock"));
}

/// When the window system goes away the program ends from exit(), after its later statics are gone, which a
/// table's write uses: the rows that a script left in an open table, and a table that it emptied, are told as lost
/// there, and not written.
TEST_F(TablesLeftOpen, AnEndFromExitTellsTheirRowsAsLostAndWritesNone)
{
    PostedRows(2)->SetActive(false);
    struct Case {
        const char* name;
        bool emptied;
        int posted;
        QString lost;
        int written;
    };
    const Case cases[] = {
        {"rows posted", false, 2, "záznamy tabulky " + path + " (2)", 4},
        {"emptied", true, 0, "změny tabulky " + path, 0},
        {"emptied, then rows posted", true, 1, "změny tabulky " + path + " (zapsané záznamy: 1)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = ReadBytes(path);
        {
            auto table = New<TDBTableElement>();
            table->SetFileName(path);
            table->SetActive(true);
            if (c.emptied)
                table->SetPropertyStringByName("EmptyTable", "True");
            for (int row = 0; row < c.posted; ++row) {
                table->SetPropertyStringByName("Append", "True");
                table->GetFields()->Get(0)->SetPropertyStringByName("Value", "Žďár");
                table->SetPropertyStringByName("StoreFields", "True");
                table->SetPropertyStringByName("Post", "True");
            }
            testing::internal::CaptureStderr();
            tool->EndUnasked("se ztrátou spojení s grafickým serverem", true);
            const QString told = QString::fromStdString(testing::internal::GetCapturedStderr());
            EXPECT_TRUE(told.contains("KIB ukončen se ztrátou spojení s grafickým serverem, ztraceny jsou neuložené " +
                                      c.lost + ".\n"))
                << qPrintable(told);
            EXPECT_EQ(ReadBytes(path), before);
            // The elements that the script leaves are freed only as the process ends.
            table->SetActive(false);
        }
        EXPECT_EQ(RowsInFile(), c.written) << "as the close writes it";
    }
}

/// A program killed here leaves its lock naming its process. Started again under the same sequence, as a container
/// or a computer is, this program may bear that very number; the lock names that program's start, in this boot or
/// an earlier one, and is forgotten.
TEST_F(Projects, ALockOfAnEarlierProgramUnderThisProgramsNumberIsForgotten)
{
    const QString own = ProcessStart(OwnProcessId());
    ASSERT_FALSE(own.isEmpty());
    const QString earlierBoot = "00000000-0000-0000-0000-000000000000:" + own.section(u':', 1);
    for (const QString& start : {own.section(u':', 0, 0) + ":1", earlierBoot}) {
        SCOPED_TRACE(start.toStdString());
        folder.Write("Projekty/Les.lck", ("[LOCK]\r\nID=" + UserName() + '@' + ComputerName() + "\r\nUser=" +
                                          UserName() + "\r\nComputer=" + ComputerName() + "\r\nProcess=" +
                                          QString::number(OwnProcessId()) + "\r\nProcessStart=" + start +
                                          "\r\nComputerId=" + OwnComputerId() + "\r\n")
                                             .toUtf8());
        Start({file});
        EXPECT_THAT(prompt, Said("Obnova zamčení zapomenutého projektu!"));
        EXPECT_FALSE(tool->Projects().Locked());
        EXPECT_EQ(IniFile(In("Les.lck")).ReadString("LOCK", "ProcessStart"), own);
    }
}

/// A view that the planner named is on disk once the project is saved, not only once the program ends, so that a
/// machine that goes down after the save loses none of it.
TEST_F(Projects, ASaveWritesTheViewsAsTheyStand)
{
    TEntity& model = tool->Projects().ModelFiles().Model();
    auto* views = model.FindElementClass<TProjectionInfoModel>();
    if (!views)
        views = model.Add<TProjectionInfoModel>();
    views->GetNamedProjections()->AddNamed<TProjectionInfo>("Obnova 2027")->SetView(-745000.5, -1045000.25, 5000, 0);
    Command(tm_Save);
    ASSERT_TRUE(FileExists(In("Les.ZPP")));
    const auto stored = OwnedAs<TProjectionInfoModel>(LoadModel(In("Les.ZPP")));
    const auto* named = As<TProjectionInfo>(stored->GetNamedProjections()->FindElementName("Obnova 2027"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->FX, -745000.5);
    EXPECT_EQ(named->FScale, 5000);
    EXPECT_FALSE(tool->Projects().Changed());
}

/// Another program that holds the same project (its lock taken over as forgotten on another computer, or
/// removed while this one ran) saves it meanwhile, as a save does: each file written anew.
class ProjectSavedElsewhere : public Projects {
protected:
    void SaveElsewhere(const QString& layer) const
    {
        const auto data = LoadModel(In("Les.zrn"));
        LayersOf(data.Get())->AddNamed<TOwnerEntity>(layer);
        SaveModel(*data, In("Les.zrn"));
        WriteFileSafely(In("Les.ZPP"), "views of the other program");
    }
    qsizetype Asked() const { return prompt.Texts().filter("mezitím uložil jiný program").size(); }
};

TEST_F(ProjectSavedElsewhere, ASaveAsksBeforeItReplacesTheOtherProgramsWork)
{
    SaveElsewhere("theirs");
    AddLayer("mine");
    Answers({Answer::No});
    Command(tm_Save);
    EXPECT_EQ(Asked(), 1);
    EXPECT_THAT(prompt, Said("zachovat je můžete příkazem \"Uložit projekt pod názvem\""));
    EXPECT_EQ(StoredLayers("Les.zrn"), "first theirs") << "Ne keeps what the other program saved";
    EXPECT_TRUE(tool->Projects().Changed()) << "and this program's work in memory";

    // The autosave asks nobody, and leaves it too.
    Command(tm_AutoSaveTime);
    EXPECT_EQ(StoredLayers("Les.zrn"), "first theirs");
    EXPECT_THAT(prompt.ProtocolLines().join('|').toStdString(), testing::HasSubstr("se automaticky neuložil"));

    // Agreeing to save at the end, then not to replace, stays in the program.
    Answers({Answer::Yes, Answer::No});
    Command(tm_QuitTask);
    EXPECT_FALSE(tool->Terminated());
    EXPECT_EQ(StoredLayers("Les.zrn"), "first theirs");
    EXPECT_EQ(ReadBytes(In("Les.ZPP")), "views of the other program");

    Answers({Answer::Yes});
    Command(tm_Save);
    EXPECT_EQ(StoredLayers("Les.zrn"), "first mine");

    // From then on the files are this program's own again: its saves ask nothing.
    AddLayer("more");
    Command(tm_Save);
    Answers({Answer::Yes});
    Command(tm_QuitTask);
    EXPECT_EQ(Asked(), 3);
    EXPECT_EQ(StoredLayers("Les.zrn"), "first mine more");
    EXPECT_NE(ReadBytes(In("Les.ZPP")), "views of the other program") << "replaced with consent";
}

/// Files of the project gone from its folder, by whatever hand: the question names them as missing, and gives
/// no cause that the program cannot know; Ano writes them again.
TEST_F(ProjectSavedElsewhere, ASaveOverFilesThatAreGoneSaysTheyAreMissing)
{
    AddLayer("mine");
    const QByteArray saved = ReadBytes(In("Les.zrn"));
    ASSERT_TRUE(QFile::remove(In("Les.zrn")));
    const QString missing = "Soubory projektu Les mezitím zmizely ze složky " + ExtractFileDir(file) +
                            " (chybí: " + In("Les.zrn") + ").";
    Answers({Answer::No});
    Command(tm_Save);
    EXPECT_THAT(prompt, Said(missing)) << prompt.Texts().join('|').toStdString();
    EXPECT_FALSE(FileExists(In("Les.zrn")));
    Command(tm_AutoSaveTime);
    EXPECT_THAT(prompt.ProtocolLines().join('|').toStdString(),
                testing::HasSubstr("se automaticky neuložil: jeho soubory mezitím zmizely (chybí: "));

    // Gone beside one that another program saved, each is told for what it is.
    WriteFileSafely(In("Les.zrn"), saved);
    ASSERT_TRUE(QFile::remove(file));
    Answers({Answer::Yes});
    Command(tm_Save);
    EXPECT_THAT(prompt, Said("mezitím uložil jiný program (změněné soubory: " + In("Les.zrn") + "; chybí: " +
                             file + ")"));
    EXPECT_EQ(StoredLayers("Les.zrn"), "first mine");
    EXPECT_EQ(Asked(), 1);
    EXPECT_TRUE(prompt.ProtocolLines().filter("jiný program").isEmpty()) << "the autosave named no cause";
}

TEST_F(ProjectSavedElsewhere, ThePropertiesDialogAsksBeforeItReplacesTheProjectFile)
{
    WriteFileSafely(file, ReadBytes(file));
    const ModalOperator user([](QDialog& dialog) { Press(dialog, "OK"); });
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        const QByteArray before = FileStamp(file);
        Answers({answer});
        Command(tm_SetUpProject);
        EXPECT_EQ(FileStamp(file) == before, answer == Answer::No);
    }
    EXPECT_EQ(Asked(), 2);
}

TEST_F(ProjectSavedElsewhere, AnUnchangedProjectLeavesTheOtherProgramsFilesAtTheEnd)
{
    SaveElsewhere("theirs");
    Answers({Answer::Yes});
    Command(tm_QuitTask);
    EXPECT_TRUE(tool->Terminated());
    EXPECT_EQ(Asked(), 0);
    EXPECT_EQ(ReadBytes(In("Les.ZPP")), "views of the other program");
    EXPECT_EQ(StoredLayers("Les.zrn"), "first theirs");
}

/// A project folder copied from elsewhere may hold links under the names that the project writes. What they
/// lead to is never written, and they do not become the project's files.
TEST_F(Projects, LinksUnderTheNamesOfTheProjectsFilesAreNeverWrittenThrough)
{
    const TempFolder outside;
    const QStringList names = {"Les.lck", "Les.ZRW", "Les.ZR", "Les.ZPP"};
    for (const QString& name : names) {
        QFile::remove(In(name));
        outside.Write(name, "cizi " + name.toUtf8());
        ASSERT_TRUE(QFile::link(outside.Path(name), In(name)));
    }
    Start({file});
    EXPECT_THAT(prompt, Said("Místo zámku projektu " + In("Les.lck") + " byl odkaz na jiný soubor."));
    EXPECT_FALSE(tool->Projects().Locked());
    AddLayer("second");
    Command(tm_Save);
    AddLayer("third");
    Answers({Answer::Yes, Answer::Yes});
    Command(tm_QuitTask);
    ASSERT_TRUE(tool->Terminated());

    for (const QString& name : names)
        EXPECT_EQ(ReadBytes(outside.Path(name)), "cizi " + name.toUtf8()) << name.toStdString();
    for (const char* name : {"Les.zrn", "Les.ZR_", "Les.ZR", "Les.ZPP", "Les.ZPR"})
        EXPECT_FALSE(QFileInfo(In(name)).isSymLink()) << name;
    EXPECT_EQ(StoredLayers("Les.zrn"), "first second third");
    EXPECT_EQ(StoredLayers("Les.ZR_"), "first second");
    for (const char* name : {"Les.lck", "Les.ZRW"})
        EXPECT_FALSE(QFileInfo(In(name)).exists() || QFileInfo(In(name)).isSymLink()) << name;
}

/// A copy of the project file under another name opens the same data: the second window only reads them.
TEST_F(Projects, TwoProjectFilesOfOneDataFileAreNotBothWritten)
{
    QFile::copy(file, In("Kopie.ZPR"));
    QProcess window;
    window.start("sleep", {"60"});
    ASSERT_TRUE(window.waitForStarted());
    const QString lock = LockOfWindow(window);
    folder.Write("Projekty/Les.lck", lock.toUtf8());

    Start({In("Kopie.ZPR")});
    EXPECT_THAT(prompt, Said("(zámek " + In("Les.lck") + ") jsou již otevřena v jiném okně programu"));
    EXPECT_TRUE(tool->Projects().Locked());
    AddLayer("second");
    Command(tm_Save);
    Answers({Answer::No, Answer::Yes});
    Command(tm_QuitTask);
    EXPECT_EQ(StoredLayers("Les.zrn"), "first");
    EXPECT_EQ(ReadBytes(In("Les.lck")), lock.toUtf8());
    EXPECT_FALSE(FileExists(In("Kopie.lck")));

    // Alone, the copy locks both, and leaves neither behind.
    window.kill();
    window.waitForFinished();
    QFile::remove(In("Les.lck"));
    Start({In("Kopie.ZPR")});
    EXPECT_FALSE(tool->Projects().Locked());
    EXPECT_EQ(Files().filter(".lck"), QStringList({"Kopie.lck", "Les.lck"}));
    AddLayer("second");
    Command(tm_Save);
    EXPECT_EQ(StoredLayers("Les.zrn"), "first second");
    Answers({Answer::Yes});
    Command(tm_QuitTask);
    EXPECT_EQ(Files().filter(".lck"), QStringList());
}

/// A pipe under the data file's name would wait for ever for a program to write into it.
TEST_F(Projects, DataThatAreNoRegularFileAreNotRead)
{
    QFile::remove(In("Les.zrn"));
    ASSERT_EQ(mkfifo(QFile::encodeName(In("Les.zrn")).constData(), 0600), 0);
    Answers({Answer::No, Answer::No});
    Start({file});
    EXPECT_THAT(prompt.ProtocolLines().join('|').toStdString(),
                testing::HasSubstr("Les.zrn\" není obyčejný soubor"));
    EXPECT_EQ(tool->GetProject()->GetName(), "Les");
    Answers({Answer::No});
    Command(tm_Save);
    EXPECT_THAT(prompt, Said("se nepodařilo načíst"));
    EXPECT_FALSE(QFileInfo(In("Les.zrn")).isFile());
}

/// A full disk may have left a lock with nothing in it, or with only a part.
TEST_F(Projects, AnEmptyOrDamagedLockIsRecovered)
{
    for (const QByteArray& lock : {QByteArray(), QByteArray("[LO"), QByteArray("\0\0\0\0")}) {
        folder.Write("Projekty/Les.lck", lock);
        Start({file});
        EXPECT_THAT(prompt, testing::Not(Said("z počítače ?")));
        AddLayer("more");
        Command(tm_Save);
        EXPECT_THAT(StoredLayers("Les.zrn").toStdString(), testing::EndsWith("more"));
        EXPECT_EQ(IniFile(In("Les.lck")).ReadString("LOCK", "Process"), QString::number(OwnProcessId()));
    }
}

/// A program ended between a safe write's last two steps leaves the whole new version under the write's own
/// name: the next opening with the lock removes it, and leaves another project's and a user's files alone.
TEST_F(Projects, AnOpeningRemovesWhatAnEndedWriteLeftBesideTheProjectsFiles)
{
    // Also the new file of a copy's mark, of a save under this name that ended as it wrote the mark.
    const QStringList left = {"Les.zrn.~kib-Q3xT9a", "Les.ZPR.~kib-00aZzb", "Les_DATAEX.~kib-copy.hold.~kib-Vc3NOa"};
    const QStringList kept = {"Les.v2.zrn.~kib-Q3xT9a", "Jiny.zrn.~kib-Q3xT9a", "Les.zrn.Q3xT9a"};
    for (const QString& name : left + kept)
        folder.Write("Projekty/" + name, "whole");
    Start({file});
    for (const QString& name : left)
        EXPECT_FALSE(QFile::exists(In(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(In(name))) << name.toStdString();
    EXPECT_EQ(OpenLayers(), "first");

    // Another program that is writing one of them now, whatever became of its lock, keeps it.
    const QByteArray plan = ReadBytes(In("Les.zrn"));
    {
        SafeFile inFlight(In("Les.zrn"));
        inFlight.Write(plan);
        const QString named = test::NameWriteInFlight(In(""), "Les.zrn.~kib-Zz9Yy8");
        ASSERT_FALSE(named.isEmpty());
        Start({file});
        EXPECT_TRUE(QFile::exists(named)) << "the opening removed a write in flight";
        inFlight.Commit();
        QFile::remove(named);
    }
    EXPECT_EQ(ReadBytes(In("Les.zrn")), plan);

    // Without the lock, another program may be writing them.
    folder.Write("Projekty/" + left.front(), "whole");
    folder.Write("Projekty/Les.lck", "[LOCK]\r\nID=eva@kancelar\r\nUser=eva\r\nComputer=kancelar\r\nProcess=12\r\n");
    Answers({Answer::No});
    Start({file});
    ASSERT_TRUE(tool->Projects().Locked());
    EXPECT_TRUE(QFile::exists(In(left.front())));
}

/// A save under another name moves the folder that its copy replaces aside, puts the copy in its place and removes
/// the old one; a program that ended between those steps left the project file saved and its folder elsewhere.
TEST_F(Projects, AnOpeningFinishesTheOwnFolderThatAnEndedSaveAsLeftOnTheWay)
{
    struct Left {
        const char* what;
        QStringList folders;
        QString plan; // in Les_DATAEX after the opening, empty where no such folder
        QStringList after;
    };
    const QString old = "Les_DATAEX.~kib-old", copy = "Les_DATAEX.~kib-copy";
    for (const Left& left : {
             Left{"ended between the two moves", {old, copy}, copy, {"Les_DATAEX"}},
             Left{"ended before the replaced folder went", {old, "Les_DATAEX"}, "Les_DATAEX", {"Les_DATAEX"}},
             Left{"ended with the replaced folder alone", {old}, old, {"Les_DATAEX"}},
             // A copy without the stamp of the project file did not end, so that the project file was not saved.
             Left{"ended while copying", {"Les_DATAEX", copy}, "Les_DATAEX", {"Les_DATAEX"}},
         }) {
        SCOPED_TRACE(left.what);
        for (const QString& name : ListFolders(In({})))
            DeleteFolder(In(name));
        for (const QString& name : left.folders)
            folder.Write("Projekty/" + name + "/LHP/LHP.s3db", name.toUtf8());
        Start({file});
        EXPECT_EQ(ListFolders(In({})), left.after);
        EXPECT_EQ(ReadBytes(In("Les_DATAEX/LHP/LHP.s3db")), left.plan.toUtf8());
        EXPECT_EQ(OpenLayers(), "first");
    }
}

/// A save under another name ended after its project file was saved and before its copy of the own folder moved
/// into place, or before the project file was saved: the project opens with the plan of its project file.
TEST_F(Projects, AnOpeningAfterASaveAsThatEndedBeforeItsMovesOpensThePlanOfItsProjectFile)
{
    const QString copy = In("Les_DATAEX.~kib-copy");
    for (const bool stood : {false, true}) {
        for (const bool saved : {false, true}) {
            SCOPED_TRACE(QString("a folder stood: %1, project file saved: %2").arg(stood).arg(saved).toStdString());
            for (const QString& name : ListFolders(In({})))
                DeleteFolder(In(name));
            folder.Write("Projekty/Jiny_DATAEX/LHP/LHP.s3db", "copied");
            if (stood)
                folder.Write("Projekty/Les_DATAEX/LHP/LHP.s3db", "stood");
            {
                // What the copy holds as the program ends: kept aside, since the copy removes itself.
                const OwnFolderCopy ended(In("Jiny_DATAEX"), In("Les_DATAEX"), file);
                Mirror(copy, In("kept"));
            }
            RenameFileChecked(In("kept"), copy);
            if (saved)
                WriteFileSafely(file, ReadBytes(file));
            Start({file});
            EXPECT_EQ(ListFolders(In({})), stood || saved ? QStringList({"Jiny_DATAEX", "Les_DATAEX"})
                                                          : QStringList({"Jiny_DATAEX"}));
            if (stood || saved) {
                EXPECT_EQ(ReadBytes(In("Les_DATAEX/LHP/LHP.s3db")), saved ? "copied" : "stood");
                EXPECT_EQ(ListFiles(In("Les_DATAEX")), QStringList());
            }
            EXPECT_EQ(OpenLayers(), "first");
        }
    }
}

/// A second save under the same name, after one that ended before its copy moved into place: the first copy
/// takes its place before the second is made, so that a second save that fails leaves the project of the first
/// whole, and nothing of the first copy mixes into the second.
TEST_F(Projects, ASaveAsOntoTheTargetOfAnEndedOneFinishesItFirst)
{
    const QString copy = In("Les_DATAEX.~kib-copy");
    folder.Write("Projekty/Jiny_DATAEX/LHP/LHP.s3db", "first");
    folder.Write("Projekty/Jiny_DATAEX/LHP/stary.db", "first only");
    {
        const OwnFolderCopy ended(In("Jiny_DATAEX"), In("Les_DATAEX"), file);
        Mirror(copy, In("kept"));
    }
    RenameFileChecked(In("kept"), copy);
    WriteFileSafely(file, ReadBytes(file));
    DeleteFileChecked(In("Jiny_DATAEX/LHP/stary.db"));
    folder.Write("Projekty/Jiny_DATAEX/LHP/LHP.s3db", "second");
    {
        // The save of the project file fails: the copy goes.
        const OwnFolderCopy failed(In("Jiny_DATAEX"), In("Les_DATAEX"), file);
    }
    ASSERT_TRUE(FileExists(In("Les_DATAEX/LHP/LHP.s3db"))) << "the plan of the first save is gone";
    EXPECT_EQ(ReadBytes(In("Les_DATAEX/LHP/LHP.s3db")), "first");
    EXPECT_FALSE(DirectoryExists(copy));
    OwnFolderCopy second(In("Jiny_DATAEX"), In("Les_DATAEX"), file);
    second.PutInPlace();
    EXPECT_EQ(ListFiles(In("Les_DATAEX/LHP")), QStringList{"LHP.s3db"});
    EXPECT_EQ(ReadBytes(In("Les_DATAEX/LHP/LHP.s3db")), "second");
    EXPECT_EQ(ListFolders(In({})), (QStringList{"Jiny_DATAEX", "Les_DATAEX"}));
}

/// A program that took the project's lock from one that it wrongly thought ended (the user said so of a lock from
/// another computer) leaves alone the copy of the own folder that the other is still making, at its opening and
/// at its own copy to the same target; once that copy has ended, what it left goes as before.
TEST_F(Projects, ACopyOfTheOwnFolderThatAnotherProgramIsStillMakingIsLeftAlone)
{
    const QString copy = In("Les_DATAEX.~kib-copy");
    folder.Write("Projekty/Jiny_DATAEX/LHP/LHP.s3db", "copied");
    {
        const OwnFolderCopy making(In("Jiny_DATAEX"), In("Les_DATAEX"), file);
        ASSERT_TRUE(FileExists(copy + "/LHP/LHP.s3db"));
        Start({file});
        EXPECT_TRUE(FileExists(copy + "/LHP/LHP.s3db")) << "the opening removed the copy being made";
        try {
            const OwnFolderCopy second(In("Jiny_DATAEX"), In("Les_DATAEX"), file);
            ADD_FAILURE() << "a second copy was made beside the one being made";
        } catch (const FileError& error) {
            EXPECT_THAT(error.Text().toStdString(), testing::HasSubstr("může ještě psát jiný program"));
        }
        EXPECT_TRUE(FileExists(copy + "/LHP/LHP.s3db")) << "the second copy removed the copy being made";
        // Kept aside as the copy ends: as if its program had been killed.
        Mirror(copy, In("kept"));
    }
    RenameFileChecked(In("kept"), copy);
    WriteFileSafely(In("Les_DATAEX.~kib-copy.hold"), {});
    Start({file});
    EXPECT_FALSE(DirectoryExists(copy));
    EXPECT_EQ(Files().filter("kib"), QStringList());
}

/// Where the disk cannot tell whether the mark of a copy is held (it keeps no locks, or the mark cannot be opened,
/// as a socket in its place cannot), a program killed during its copy would keep saves under that name out for
/// good: the user is asked, and Ne names the copy and its mark for removal by hand.
TEST_F(Projects, ACopyOfTheOwnFolderWhoseMarkTheDiskCannotTellIsAskedAbout)
{
    const QString copy = In("Les_DATAEX.~kib-copy");
    const QString mark = In("Les_DATAEX.~kib-copy.hold");
    folder.Write("Projekty/Jiny_DATAEX/LHP/LHP.s3db", "copied");
    folder.Write("Projekty/Les_DATAEX.~kib-copy/LHP/LHP.s3db", "left by a killed copy");
    const int unknowable = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    const QByteArray path = QFile::encodeName(mark);
    ASSERT_LT(path.size(), qsizetype(sizeof address.sun_path));
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(bind(unknowable, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(unknowable);
    ASSERT_FALSE(HeldByAWrite(mark).has_value());

    Answers({Answer::No});
    try {
        const OwnFolderCopy refused(In("Jiny_DATAEX"), In("Les_DATAEX"), file);
        ADD_FAILURE() << "a copy was made beside one that its program may still make";
    } catch (const FileError& error) {
        EXPECT_THAT(error.Text().toStdString(), testing::HasSubstr(copy.toStdString()));
        EXPECT_THAT(error.Text().toStdString(), testing::HasSubstr(mark.toStdString()));
    }
    EXPECT_THAT(prompt, Said("disk neumí říci, zda ji drží"));
    EXPECT_EQ(ReadBytes(copy + "/LHP/LHP.s3db"), "left by a killed copy");

    Answers({Answer::Yes});
    {
        OwnFolderCopy made(In("Jiny_DATAEX"), In("Les_DATAEX"), file);
        made.PutInPlace();
    }
    EXPECT_EQ(ReadBytes(In("Les_DATAEX/LHP/LHP.s3db")), "copied");
    EXPECT_EQ(Files().filter("kib"), QStringList());
}

/// Whether a program on another computer still runs, only its user can say.
TEST_F(Projects, ALockFromAnotherComputerIsTakenOverOnlyIfTheUserSaysItIsForgotten)
{
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        folder.Write("Projekty/Les.lck", "[LOCK]\r\nID=eva@kancelar\r\nUser=eva\r\nComputer=kancelar\r\n"
                                         "Process=12\r\n");
        Answers({answer});
        Start({file});
        EXPECT_THAT(prompt, Said("na počítači kancelar, odkud ho tento program nemůže ověřit"));
        EXPECT_EQ(tool->Projects().Locked(), answer == Answer::No);
        EXPECT_EQ(IniFile(In("Les.lck")).ReadString("LOCK", "User"), answer == Answer::No ? "eva" : UserName());
    }
}

/// Also one of a computer that bears this one's name, as a copy of one installation does, told apart by its id: a
/// process of that number that ended here says nothing of it.
TEST_F(Projects, ALockOfAnotherComputerOfThisOnesNameIsAskedAbout)
{
    folder.Write("Projekty/Les.lck", ("[LOCK]\r\nID=eva@" + ComputerName() + "\r\nUser=eva\r\nComputer=" +
                                      ComputerName() + "\r\nProcess=4242\r\nProcessStart=jiny-start:1\r\n"
                                      "ComputerId=jiny-pocitac\r\n")
                                         .toUtf8());
    Answers({Answer::No});
    Start({file});
    EXPECT_THAT(prompt, Said("na počítači " + ComputerName() + ", odkud ho tento program nemůže ověřit"));
    EXPECT_TRUE(tool->Projects().Locked());
}

/// A computer whose name has letters that Windows-1250 lacks keeps its name whole in its lock, and takes a lock in
/// which the code page left of another computer's name what it leaves of its own for that other computer's.
TEST_F(Projects, AComputerWithANameBeyondTheCodePageTellsItsLockFromAnotherComputers)
{
    const test::ComputerNamed named("ПК-Žďár");
    if (!named.Holds())
        GTEST_SKIP() << "the machine does not let a process rename its computer";
    QFile::remove(In("Les.lck")); // the fixture's, under the computer's own name
    Start({file});
    ASSERT_FALSE(tool->Projects().Locked());
    EXPECT_EQ(IniFile(In("Les.lck")).ReadString("LOCK", "Computer"), ComputerName());

    // A process of that number may run here; the other computer's lock says nothing of it.
    QProcess here;
    here.start("sleep", {"30"});
    ASSERT_TRUE(here.waitForStarted());
    const QString other = "ЖК-Žďár";
    folder.Write("Projekty/Les.lck",
                 EncodeText(QString("[LOCK]\r\nID=%1@%2\r\nUser=%1\r\nComputer=%2\r\nProcess=%3\r\n"
                                    "ProcessStart=jiny-start:1\r\n")
                                .arg(UserName(), other)
                                .arg(here.processId()),
                            TextEncoding::Windows1250));
    Answers({Answer::No});
    Start({file});
    EXPECT_THAT(prompt, Said("na počítači ?\?-Žďár, odkud ho tento program nemůže ověřit"));
    EXPECT_TRUE(tool->Projects().Locked());
    here.kill();
    here.waitForFinished();
}

TEST_F(Projects, AProjectThatCannotBeLockedSaysThatItsFolderCannotBeWritten)
{
    // As a read-only folder does, even for the superuser.
    QFile::remove(In("Les.lck"));
    folder.Write("Projekty/Les.lck/obstacle", "");
    Start({file});
    AddLayer("mine");
    Command(tm_Save);
    EXPECT_THAT(prompt, Said("Do složky " + ExtractFileDir(file) + " nelze zapisovat."));
    EXPECT_THAT(prompt, testing::Not(Said("uživatelem")));
    EXPECT_EQ(StoredLayers("Les.zrn"), "first");
}

/// A save that is refused leaves the work unwritten: an unattended run that asked for it ends as failed,
/// though its script goes on.
TEST_F(Projects, ARefusedSaveIsAFailureOfTheRun)
{
    const auto refused = [&](const QString& told) {
        AddLayer("mine");
        EXPECT_FALSE(FailureReported()) << qPrintable(told);
        Command(tm_Save);
        EXPECT_THAT(prompt, Said(told));
        EXPECT_EQ(StoredLayers("Les.zrn"), "first");
        EXPECT_TRUE(FailureReported()) << qPrintable(told);
        EXPECT_FALSE(FailureEndsRun()) << qPrintable(told);
        ClearReportedFailure();
    };
    QFile::remove(In("Les.lck"));
    folder.Write("Projekty/Les.lck/obstacle", "");
    Start({file});
    ClearReportedFailure();
    refused("Do složky " + ExtractFileDir(file) + " nelze zapisovat.");

    std::filesystem::remove_all(In("Les.lck").toStdString());
    LockAsAnother("Les");
    Start({file});
    ClearReportedFailure();
    refused("Projekt je uzamčen uživatelem eva@kancelar uložte ho pod jiným názvem!");

    // Saved under the name of a project that another user holds.
    LockAsAnother("Bor");
    prompt.QueueText(In("Bor.ZPR"));
    Command(tm_SaveAs);
    EXPECT_THAT(prompt, Said("Projekt je uzamčen uživatelem eva@kancelar uložte ho pod jiným názvem!"));
    EXPECT_FALSE(FileExists(In("Bor.ZPR")));
    EXPECT_TRUE(FailureReported());
    EXPECT_FALSE(FailureEndsRun());
    ClearReportedFailure();
}

/// What the program writes as it ends, and cannot: the settings of the run, or the day's log. An unattended
/// run that ends so exits as failed, not as if all were kept.
TEST_F(Projects, WhatTheEndCannotWriteIsAFailureOfTheRun)
{
    const QByteArray options = ReadBytes(folder.Path("KIB.INI"));
    for (const QString& blocked : {QString("KIB.INI"), "KIB" + FormatDateTime(u"yymmdd", Now()) + ".log"}) {
        folder.Write("KIB.INI", options);
        Start({file});
        ClearReportedFailure();
        QFile::remove(folder.Path(blocked));
        folder.Write(blocked + "/obstacle", "");
        Answers({Answer::Yes});
        Command(tm_QuitTask);
        EXPECT_TRUE(tool->Terminated()) << qPrintable(blocked);
        EXPECT_TRUE(FailureReported()) << qPrintable(blocked);
        EXPECT_FALSE(FailureEndsRun()) << qPrintable(blocked);
        std::filesystem::remove_all(folder.Path(blocked).toStdString());
    }
}

/// A day's log that cannot be written loses each entry, and the planner who keeps it is told so once: at the
/// first entry of the run, not at each one after it.
TEST_F(Projects, ADaysLogThatCannotBeWrittenIsToldOnce)
{
    const QString log = "KIB" + FormatDateTime(u"yymmdd", Now()) + ".log";
    QFile::remove(folder.Path(log));
    folder.Write(log + "/obstacle", "");
    const qsizetype before = prompt.Texts().size();
    Start({file});
    Answers({Answer::Yes});
    Command(tm_QuitTask);
    EXPECT_TRUE(tool->Terminated());
    const QStringList told = prompt.Texts().mid(before).filter(log);
    ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
    EXPECT_TRUE(told[0].endsWith("Deník programu se nezapisuje; další jeho chyby už program neohlásí."))
        << told[0].toStdString();
    std::filesystem::remove_all(folder.Path(log).toStdString());
}

/// An end that asks nobody (a signal, the session's end, the window system gone) must not wait at a box: a day's
/// log that the disk refuses only at that end is told on the standard error with the rest of that end.
TEST_F(Projects, ADaysLogRefusedAtAnEndThatAsksNobodyBringsNoBox)
{
    const QString log = "KIB" + FormatDateTime(u"yymmdd", Now()) + ".log";
    const std::vector<std::pair<const char*, std::function<void()>>> ends = {
        {"a signal", [&] { EXPECT_TRUE(tool->EndAtRequest(SIGTERM)); }},
        {"the session's end", [&] { EXPECT_TRUE(tool->EndWithSession()); }},
        {"the window system gone",
         [&] { tool->EndUnasked("se ztrátou spojení s grafickým serverem", true); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        Start({file});
        std::filesystem::remove_all(folder.Path(log).toStdString());
        folder.Write(log + "/obstacle", "");
        const qsizetype before = prompt.Texts().size();
        testing::internal::CaptureStderr();
        end();
        const QString told = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_EQ(prompt.Texts().mid(before).filter(log), QStringList());
        EXPECT_TRUE(told.contains(log)) << qPrintable(told);
        Stop();
    }
    std::filesystem::remove_all(folder.Path(log).toStdString());
}

TEST_F(Projects, ImportRunsOnlyInAProjectThatMayBeWritten)
{
    SetOption("ImportScript", folder.WriteScript("import.ryn", "InformUser(\"importuji\")"));
    const auto imports = [&] { return prompt.Texts().filter("importuji").size(); };
    LockAsAnother("Les");
    Start({file});
    ClearReportedFailure();
    Command(tm_Import);
    EXPECT_THAT(prompt, Said("Projekt je uzamčen uživatelem eva@kancelar - data do něj nelze importovat."));
    EXPECT_EQ(imports(), 0);
    EXPECT_FALSE(tool->Projects().Changed());
    // An unattended run that asked for the import ends as failed.
    EXPECT_TRUE(FailureReported());
    EXPECT_FALSE(FailureEndsRun());

    QFile::remove(In("Les.lck"));
    Damage("Les.zrn");
    Answers({Answer::No, Answer::No});
    Start({file});
    Answers({Answer::No});
    Command(tm_Import);
    EXPECT_THAT(prompt, Said("se nepodařilo načíst. Import je nahradí"));
    EXPECT_EQ(imports(), 0);
    Answers({Answer::Yes});
    Command(tm_Import);
    Command(tm_Import);
    EXPECT_EQ(imports(), 2) << "not asked again once the user agreed";
    EXPECT_EQ(prompt.Texts().filter("Import je nahradí").size(), 2);
}

TEST_F(Projects, SaveAsMovesOnAndArchiveStays)
{
    AddLayer("second");
    prompt.QueueText(In("Archiv.ZPR"));
    Command(tm_Archive);
    EXPECT_EQ(Files().filter("Archiv"), QStringList({"Archiv.ZPP", "Archiv.ZPR", "Archiv.zrn"}));
    EXPECT_EQ(LoadModel(In("Archiv.ZPR"))->GetName(), "Archiv");
    EXPECT_EQ(tool->GetProject()->GetDataFileName(), In("Les.zrn"));
    EXPECT_TRUE(tool->Projects().Changed());

    prompt.QueueText(In("Bor.ZPR"));
    Command(tm_SaveAs);
    EXPECT_EQ(StoredLayers("Bor.zrn"), "first second");
    EXPECT_EQ(StoredLayers("Les.zrn"), "first");
    EXPECT_EQ(Files().filter(".lck"), QStringList("Bor.lck"));
    EXPECT_EQ(tool->GetOptions()->FProjectFile, In("Bor.ZPR"));
    EXPECT_EQ(Files().filter("Bor.ZPP"), QStringList("Bor.ZPP")) << "the copy has its views before the program ends";
}

/// The project's folder taken away while it is open (a disk pulled out, the folder renamed): nothing is written
/// under its old path, and the work in memory is saved whole elsewhere.
TEST_F(Projects, AProjectWhoseFolderIsGoneIsSavedOnlyElsewhere)
{
    AddLayer("second");
    ASSERT_TRUE(QDir().rename(In({}), folder.Path("Odpojeno")));
    // A planner who agrees to whatever is asked.
    Answers({Answer::Yes});
    ClearReportedFailure();
    Command(tm_Save);
    EXPECT_THAT(prompt, Said("Složka projektu " + folder.Path("Projekty") + " neexistuje"));
    // An unattended run that asked for the save ends as failed, though its script goes on.
    EXPECT_TRUE(FailureReported());
    EXPECT_FALSE(FailureEndsRun());
    ClearReportedFailure();
    Command(tm_AutoSaveTime);
    EXPECT_THAT(prompt.ProtocolLines().join('|').toStdString(), testing::HasSubstr("se automaticky neuložil"));
    Answers({Answer::Yes, Answer::Yes});
    Command(tm_QuitTask);
    EXPECT_FALSE(tool->Terminated()) << "the work is not saved";
    EXPECT_FALSE(DirectoryExists(In({})));

    ForceDirectories(folder.Path("Jinde"));
    prompt.QueueText(folder.Path("Jinde/Kopie.ZPR"));
    Command(tm_SaveAs);
    ASSERT_TRUE(FileExists(folder.Path("Jinde/Kopie.zrn"))) << prompt.Texts().join('|').toStdString();
    EXPECT_EQ(LayerNames(LoadModel(folder.Path("Jinde/Kopie.zrn")).Get()), "first second");
    EXPECT_FALSE(tool->Projects().Changed());
    EXPECT_FALSE(DirectoryExists(In({})));
    EXPECT_EQ(LayerNames(LoadModel(folder.Path("Odpojeno/Les.zrn")).Get()), "first");
}

/// What of the project left behind cannot be written beside it, and the words for what it keeps of its last save.
struct LeftBehindCase {
    const char* name;
    /// The file that cannot be replaced, or none for the whole folder read-only (its disk full, a share that
    /// became read-only).
    const char* blocked;
    QString kept;
};

class SaveAsLeavingBehind : public Projects, public testing::WithParamInterface<LeftBehindCase> {
protected:
    SaveAsLeavingBehind() { GiveThematicMaps(); }
};

/// The maps or the views of the project, or both, cannot be written beside it: a save under another name
/// elsewhere still saves the work whole, and says what the project left behind keeps of its last save.
TEST_P(SaveAsLeavingBehind, GoesOnElsewhereAndTellsWhatStaysAsLastSaved)
{
    const LeftBehindCase& c = GetParam();
    AddLayer("second");
    ForceDirectories(folder.Path("Jinde"));
    // A file made immutable keeps its stamp: the program does not take it for changed by another program.
    const QString blocked = QString(c.blocked).isEmpty() ? In({}) : In(c.blocked);
    const ReadOnlyFolder readOnly(blocked);
    if (QFile::rename(blocked, blocked + ".moved"))
        GTEST_SKIP() << "this machine lets the test replace what cannot be written";
    prompt.QueueText(folder.Path("Jinde/Kopie.ZPR"));
    Command(tm_SaveAs);
    EXPECT_THAT(prompt, Said("Projekt Les si ponechá " + c.kept +
                             " svého posledního uložení; ukládá se pod názvem Kopie.ZPR."))
        << prompt.Texts().join('|').toStdString();
    EXPECT_EQ(prompt.Texts().filter("si ponechá").size(), 1) << prompt.Texts().join('|').toStdString();
    EXPECT_TRUE(FailureReported());
    EXPECT_FALSE(FailureEndsRun());
    ASSERT_TRUE(FileExists(folder.Path("Jinde/Kopie.zrn"))) << prompt.Texts().join('|').toStdString();
    EXPECT_EQ(LayerNames(LoadModel(folder.Path("Jinde/Kopie.zrn")).Get()), "first second");
    EXPECT_TRUE(FileExists(folder.Path("Jinde/Kopie.ZPP")));
    EXPECT_TRUE(FileExists(folder.Path("Jinde/Kopie.ZMP")));
    EXPECT_EQ(tool->GetOptions()->FProjectFile, folder.Path("Jinde/Kopie.ZPR"));
    EXPECT_THAT(tool->MainForm()->windowTitle().toStdString(), testing::EndsWith(" - Kopie"));
    EXPECT_FALSE(tool->Projects().Changed());
    EXPECT_EQ(StoredLayers("Les.zrn"), "first");
}

INSTANTIATE_TEST_SUITE_P(Projects, SaveAsLeavingBehind,
                         testing::Values(LeftBehindCase{"views", "Les.ZPP", "pohledy"},
                                         LeftBehindCase{"maps", "Les.ZMP", "tematické mapy"},
                                         LeftBehindCase{"both", "", "pohledy a tematické mapy"}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The maps of the project left behind are written, its views and the copy are not (a disk with room for the
/// smaller file only): the project stays as it was, and its next save takes the maps for its own, not for those
/// of another program.
TEST_F(Projects, AFailedSaveAsLeavesTheMapsThatItWroteThisPrograms)
{
    GiveThematicMaps();
    AddLayer("second");
    ForceDirectories(folder.Path("Jinde"));
    ASSERT_LT(ReadBytes(In("Les.ZMP")).size(), 490);
    ASSERT_GT(ReadBytes(In("Les.ZPP")).size(), 490);
    const QByteArray maps = FileStamp(In("Les.ZMP"));
    {
        const FullDisk full(490);
        prompt.QueueText(folder.Path("Jinde/Kopie.ZPR"));
        Command(tm_SaveAs);
    }
    const QString told = prompt.Texts().join('|');
    EXPECT_THAT(prompt, Said("Projekt Les si ponechá pohledy svého posledního uložení")) << qPrintable(told);
    EXPECT_EQ(tool->GetOptions()->FProjectFile, In("Les.ZPR"));
    EXPECT_NE(FileStamp(In("Les.ZMP")), maps); // written anew
    prompt.QueueAnswer(Answer::No);
    Command(tm_Save);
    EXPECT_THAT(prompt, testing::Not(Said("jiný program"))) << qPrintable(prompt.Texts().join('|'));
    EXPECT_EQ(StoredLayers("Les.zrn"), "first second");
}

/// A save whose views cannot be written writes the maps all the same: the next save takes them for its own, not
/// for those of another program.
TEST_F(Projects, ASaveWhoseViewsCannotBeWrittenKeepsTheMapsThatItWroteItsOwn)
{
    GiveThematicMaps();
    AddLayer("second");
    {
        // A file made immutable keeps its stamp: the program does not take it for changed by another program.
        const ReadOnlyFolder readOnly(In("Les.ZPP"));
        if (QFile::rename(In("Les.ZPP"), In("Les.ZPP.moved")))
            GTEST_SKIP() << "this machine lets the test replace what cannot be written";
        Command(tm_Save);
    }
    EXPECT_THAT(prompt, Said("Les.ZPP")) << qPrintable(prompt.Texts().join('|'));
    AddLayer("third");
    prompt.QueueAnswer(Answer::No);
    Command(tm_Save);
    EXPECT_THAT(prompt, testing::Not(Said("jiný program"))) << qPrintable(prompt.Texts().join('|'));
    EXPECT_EQ(StoredLayers("Les.zrn"), "first second third");
    EXPECT_NO_THROW(LoadModel(In("Les.ZPP")));
}

/// A save under another name into the project's own folder on a full disk: neither project can be written. The
/// project left behind keeps the files of its last save whole, no half written copy stays under the new name, and
/// the work stays in memory, unsaved, under the old name.
TEST_F(Projects, ASaveAsIntoTheSameFolderOnAFullDiskLosesNothing)
{
    AddLayer("second");
    const QByteArray data = ReadBytes(In("Les.zrn"));
    const QStringList before = Files();
    for (const unsigned long long room : {300ULL, 700ULL, 2000ULL}) {
        SCOPED_TRACE(room);
        {
            const FullDisk full(room);
            prompt.QueueText(In("Kopie.ZPR"));
            Command(tm_SaveAs);
        }
        EXPECT_EQ(ReadBytes(In("Les.zrn")), data);
        EXPECT_NO_THROW(LoadModel(In("Les.ZPP")));
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(tool->GetOptions()->FProjectFile, In("Les.ZPR"));
        EXPECT_TRUE(tool->Projects().Changed());
    }
    Answers({Answer::Yes, Answer::Yes});
    Command(tm_QuitTask);
    EXPECT_TRUE(tool->Terminated());
    EXPECT_EQ(StoredLayers("Les.zrn"), "first second");
}

/// A project that another user holds is saved under another name, and the copy's views cannot be written (a folder
/// stands under their name): the failure is told, and the copy is this program's own all the same, saved by the
/// next save and let go at the end.
TEST_F(Projects, ACopyOfALockedProjectWhoseViewsCannotBeWrittenIsItsOwn)
{
    Command(tm_QuitTask);
    LockAsAnother("Les");
    Start({file});
    ASSERT_TRUE(tool->Projects().Locked());
    AddLayer("second");
    ForceDirectories(folder.Path("Jinde/Kopie.ZPP"));
    prompt.QueueText(folder.Path("Jinde/Kopie.ZPR"));
    Command(tm_SaveAs);
    EXPECT_THAT(prompt, Said("Kopie.ZPP\": Je to složka"));
    EXPECT_EQ(tool->GetOptions()->FProjectFile, folder.Path("Jinde/Kopie.ZPR"));
    EXPECT_FALSE(tool->Projects().Locked());
    EXPECT_THAT(tool->MainForm()->windowTitle().toStdString(), testing::EndsWith(" - Kopie"));

    ASSERT_TRUE(QDir(folder.Path("Jinde/Kopie.ZPP")).removeRecursively());
    AddLayer("third");
    const qsizetype toldLocked = prompt.Texts().filter("uzamčen").size();
    Command(tm_Save);
    EXPECT_EQ(prompt.Texts().filter("uzamčen").size(), toldLocked) << prompt.Texts().join('|').toStdString();
    EXPECT_EQ(LayerNames(LoadModel(folder.Path("Jinde/Kopie.zrn")).Get()), "first second third");
    EXPECT_NO_THROW(LoadModel(folder.Path("Jinde/Kopie.ZPP")));
    Answers({Answer::Yes});
    Command(tm_QuitTask);
    EXPECT_TRUE(tool->Terminated());
    EXPECT_FALSE(FileExists(folder.Path("Jinde/Kopie.lck")));
    EXPECT_EQ(StoredLayers("Les.zrn"), "first");
}

/// The plan, its decrees and reports lie in the project's own folder, named after the project: a copy under
/// another name opens with them only if it has a copy of the folder.
TEST_F(Projects, SaveAsAndArchiveTakeTheProjectsOwnFolderAlong)
{
    folder.Write("Projekty/Les_DATAEX/LHP/LHP.s3db", "plan");
    folder.Write("Projekty/Les_DATAEX/Sestavy/list.xls", "report");
    prompt.QueueText(In("Archiv.ZPR"));
    Command(tm_Archive);
    EXPECT_EQ(ReadBytes(In("Archiv_DATAEX/LHP/LHP.s3db")), "plan");
    EXPECT_EQ(ReadBytes(In("Archiv_DATAEX/Sestavy/list.xls")), "report");
    EXPECT_EQ(tool->GetProjectDataDirectoryEx(), In("Les_DATAEX"));

    // A project that stood under the name is replaced whole, its own folder too: the file dialog asked.
    WriteProject("Bor");
    folder.Write("Projekty/Bor_DATAEX/LHP/other.s3db", "another plan");
    prompt.QueueText(In("Bor.ZPR"));
    Command(tm_SaveAs);
    EXPECT_THAT(prompt, testing::Not(Said("již existuje")));
    EXPECT_EQ(ListFiles(In("Bor_DATAEX/LHP")), QStringList("LHP.s3db"));
    EXPECT_EQ(ReadBytes(In("Bor_DATAEX/LHP/LHP.s3db")), "plan");
    EXPECT_EQ(ReadBytes(In("Les_DATAEX/LHP/LHP.s3db")), "plan");
    EXPECT_EQ(ListFolders(In({})), QStringList({"Archiv_DATAEX", "Bor_DATAEX", "Les_DATAEX"}));

    // Saved under its own name again, the folder stays as it is.
    folder.Write("Projekty/Bor_DATAEX/LHP/LHP.s3db", "plan of Bor");
    prompt.QueueText(In("Bor.ZPR"));
    Command(tm_SaveAs);
    EXPECT_EQ(ReadBytes(In("Bor_DATAEX/LHP/LHP.s3db")), "plan of Bor");
    EXPECT_EQ(ListFolders(In({})), QStringList({"Archiv_DATAEX", "Bor_DATAEX", "Les_DATAEX"}));
}

/// The own folder that stood at the opening is gone when a copy is made (removed or renamed by hand, say): the
/// copy would have no plan. It is saved only if the planner agrees, and then without one.
TEST_F(Projects, ACopyWhoseOwnFolderIsGoneIsSavedWithoutItOnlyIfTheUserAgrees)
{
    folder.Write("Projekty/Les_DATAEX/LHP/LHP.s3db", "plan");
    Start({file});
    AddLayer("second");
    ASSERT_TRUE(QDir().rename(In("Les_DATAEX"), folder.Path("stranou")));
    const QString question = "Složka projektu " + In("Les_DATAEX") + " (plán, sestavy a fotografie poznámek) "
                             "neexistuje, kopie projektu by ji neměla.";
    const auto asked = [&] { return prompt.Texts().filter(question).size(); };
    for (const int code : {tm_SaveAs, tm_Archive}) {
        SCOPED_TRACE(code);
        const qsizetype before = asked();
        Answers({Answer::No});
        prompt.QueueText(In("Kopie.ZPR"));
        Command(code);
        EXPECT_EQ(asked(), before + 1);
        EXPECT_EQ(Files().filter("Kopie"), QStringList());
        EXPECT_EQ(tool->GetOptions()->FProjectFile, file);
        EXPECT_TRUE(tool->Projects().Changed());
    }

    Answers({Answer::Yes});
    prompt.QueueText(In("Kopie.ZPR"));
    Command(tm_SaveAs);
    EXPECT_EQ(StoredLayers("Kopie.zrn"), "first second");
    EXPECT_EQ(ListFolders(In({})), QStringList());
    EXPECT_EQ(tool->GetOptions()->FProjectFile, In("Kopie.ZPR"));

    // The copy never had a folder of its own, so that its own copies ask nothing; nor does a folder brought back.
    prompt.QueueText(In("Treti.ZPR"));
    Command(tm_SaveAs);
    EXPECT_EQ(StoredLayers("Treti.zrn"), "first second");
    ASSERT_TRUE(QDir().rename(folder.Path("stranou"), In("Treti_DATAEX")));
    prompt.QueueText(In("Ctvrty.ZPR"));
    Command(tm_SaveAs);
    EXPECT_EQ(ReadBytes(In("Ctvrty_DATAEX/LHP/LHP.s3db")), "plan");
    EXPECT_EQ(asked(), 3);
}

/// An own folder that the session made (a report, a note's photo) and that went before any save is asked about
/// as one that stood at the opening.
TEST_F(Projects, ACopyAsksAboutAnOwnFolderThatWasMadeInTheSessionAndIsGone)
{
    // The program hears of changes to folders as it waits for the user.
    const auto waiting = [] {
        for (QElapsedTimer waited; !waited.isValid() || waited.elapsed() < 200;) {
            if (!waited.isValid())
                waited.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    };
    ASSERT_FALSE(DirectoryExists(In("Les_DATAEX")));
    AddLayer("second");
    folder.Write("Projekty/Les_DATAEX/Sestavy/plochy.xls", "report");
    waiting();
    ASSERT_TRUE(QDir(In("Les_DATAEX")).removeRecursively());
    waiting();
    Answers({Answer::No});
    prompt.QueueText(In("Kopie.ZPR"));
    Command(tm_SaveAs);
    EXPECT_THAT(prompt, Said("Složka projektu " + In("Les_DATAEX") + " (plán, sestavy a fotografie poznámek) "
                             "neexistuje, kopie projektu by ji neměla."));
    EXPECT_EQ(Files().filter("Kopie"), QStringList());
    EXPECT_EQ(tool->GetOptions()->FProjectFile, file);
}

/// A folder of the target's name without its project file is asked about before the copy takes its place: the
/// file dialog asked nothing.
TEST_F(Projects, AnOwnFolderThatStandsWithoutItsProjectIsReplacedOnlyIfTheUserSaysSo)
{
    folder.Write("Projekty/Les_DATAEX/LHP/LHP.s3db", "plan");
    folder.Write("Projekty/Bor_DATAEX/LHP/other.s3db", "another plan");
    AddLayer("second");
    for (const int code : {tm_SaveAs, tm_Archive}) {
        SCOPED_TRACE(code);
        Answers({Answer::No});
        prompt.QueueText(In("Bor.ZPR"));
        Command(code);
        EXPECT_THAT(prompt, Said("Složka " + In("Bor_DATAEX") + " již existuje - přejete si ji nahradit složkou "
                                 "projektu Les ?"));
        EXPECT_EQ(Files().filter("Bor"), QStringList());
        EXPECT_EQ(ListFiles(In("Bor_DATAEX/LHP")), QStringList("other.s3db"));
        EXPECT_EQ(tool->GetOptions()->FProjectFile, file);
        EXPECT_TRUE(tool->Projects().Changed());
    }

    Answers({Answer::Yes});
    prompt.QueueText(In("Bor.ZPR"));
    Command(tm_SaveAs);
    EXPECT_EQ(ListFiles(In("Bor_DATAEX/LHP")), QStringList("LHP.s3db"));
    EXPECT_EQ(StoredLayers("Bor.zrn"), "first second");

    // An empty folder holds nothing to lose.
    QDir(In("Kos_DATAEX")).mkpath(".");
    const qsizetype asked = prompt.Texts().filter("již existuje").size();
    prompt.QueueText(In("Kos.ZPR"));
    Command(tm_Archive);
    EXPECT_EQ(prompt.Texts().filter("již existuje").size(), asked);
    EXPECT_EQ(ReadBytes(In("Kos_DATAEX/LHP/LHP.s3db")), "plan");
}

/// A folder that cannot be copied (here a file stands where the copy is made) is told, and nothing is saved.
TEST_F(Projects, ASaveAsWhoseOwnFolderCannotBeCopiedSavesNothing)
{
    folder.Write("Projekty/Les_DATAEX/LHP/LHP.s3db", "plan");
    folder.Write("Projekty/Bor_DATAEX.~kib-copy", "");
    AddLayer("second");
    for (const int code : {tm_SaveAs, tm_Archive}) {
        prompt.QueueText(In("Bor.ZPR"));
        Command(code);
        EXPECT_THAT(prompt, Said("Složku projektu " + In("Les_DATAEX") + " se nepodařilo zkopírovat"));
        EXPECT_EQ(Files().filter("Bor"), QStringList("Bor_DATAEX.~kib-copy"));
        EXPECT_EQ(tool->GetOptions()->FProjectFile, file);
        EXPECT_TRUE(tool->Projects().Changed());
    }
    EXPECT_EQ(ListFolders(In({})), QStringList("Les_DATAEX"));

    // Nor can the folder take a copy of itself.
    prompt.QueueText(In("Les_DATAEX/Bor.ZPR"));
    Command(tm_SaveAs);
    EXPECT_THAT(prompt, Said("je uvnitř jeho vlastní složky"));
    EXPECT_EQ(ListFiles(In("Les_DATAEX")), QStringList());
    EXPECT_EQ(ListFolders(In("Les_DATAEX")), QStringList("LHP"));
}

TEST_F(Projects, AutosaveWaitsWhileHeldBack)
{
    EXPECT_EQ(tool->MainForm()->AutoSaveTimer.interval(), 600'000);
    AddLayer("second");
    tool->SetNoAutoSave(true);
    Command(tm_AutoSaveTime);
    EXPECT_EQ(StoredLayers("Les.zrn"), "first");
    tool->SetNoAutoSave(false);
    EXPECT_EQ(StoredLayers("Les.zrn"), "first second");

    tool->GetOptions()->FAutoSaveInterval = 0;
    tool->SetUpAutoSave();
    EXPECT_FALSE(tool->MainForm()->AutoSaveTimer.isActive());
}

/// A command of a tool bar that changes the project in two steps and lets window messages run between them,
/// where the user's save or the autosave's time arrives.
class TwoStepCommand : public TTool {
public:
    std::function<void()> first, between, last;
    void DoIt() override
    {
        first();
        between();
        LetMessagesRun(true);
        last();
    }
};

/// A window of tools whose group TOOLS holds a two-step command, which it runs as the user's choice of it does.
struct CommandInAWindow {
    CommandInAWindow()
    {
        window->SetPropertyStringByName("NewGroupName", "TOOLS");
        As<TTechnology>(window->GetToolByName("TOOLS"))->AddTool(command);
    }
    void Run() const
    {
        window->SetToolToSelect(command);
        RunningShell::Settle();
    }

    const Owned<TExtendedFormTool> window = New<TExtendedFormTool>();
    const Owned<TwoStepCommand> command = New<TwoStepCommand>();
};

TEST_F(Projects, ASaveThatArrivesWhileACommandRunsWaitsForItsEnd)
{
    const CommandInAWindow chosen;
    TwoStepCommand* const command = chosen.command.Get();
    command->first = [&] { AddLayer("half"); };
    command->last = [&] { AddLayer("whole"); };
    for (const int code : {tm_Save, tm_AutoSaveTime}) {
        SCOPED_TRACE(code);
        command->between = [&] {
            tool->PostMsg(code);
            LetMessagesRun(true);
            EXPECT_EQ(StoredLayers("Les.zrn"), QString("first")) << "saved in the middle of the command";
        };
        chosen.Run();
        EXPECT_EQ(StoredLayers("Les.zrn"), OpenLayers());
        EXPECT_FALSE(tool->Projects().Changed());
        Command(tm_Save);
        // The next round starts from a project saved with one layer.
        for (const char* name : {"half", "whole"})
            LayersOf(tool->Projects().ModelFiles().Data())->FindElementName(name)->Free();
        tool->SetProjectChanged(true);
        Command(tm_Save);
        ASSERT_EQ(StoredLayers("Les.zrn"), "first");
    }
}

TEST_F(Projects, ClosingTheWindowWhileACommandRunsWaitsForItsEnd)
{
    const CommandInAWindow chosen;
    TwoStepCommand* const command = chosen.command.Get();
    command->first = [&] { AddLayer("half"); };
    command->last = [&] { AddLayer("whole"); };
    command->between = [&] {
        // Saved, and then the program stays.
        Answers({Answer::Yes, Answer::No});
        const qsizetype asked = prompt.Texts().size();
        tool->MainForm()->close();
        LetMessagesRun(true);
        EXPECT_EQ(StoredLayers("Les.zrn"), "first") << "saved in the middle of the command";
        EXPECT_EQ(prompt.Texts().size(), asked) << "asked in the middle of the command";
    };
    chosen.Run();
    EXPECT_EQ(StoredLayers("Les.zrn"), "first half whole");
    EXPECT_FALSE(tool->Terminated());
}

TEST_F(Projects, ASaveWhileAScriptRunsWaitsForItsEnd)
{
    // Setting a form's script lets window messages run between the script's lines.
    folder.WriteScript("Skripty/empty.ryn", "");
    folder.WriteScript("Skripty/steps.ryn", R"(half:TOwnerEntity = Create(TOwnerEntity, ObjectModel.DATA.Layers)
                                               half.Name = "half"
                                               ObjectModel.DATA.Layers.NextElement = half
                                               form:TFormTool = Create(TFormTool, Okno)
                                               form.OnCreateScript = "$script\empty.ryn"
                                               form.Free()
                                               whole:TOwnerEntity = Create(TOwnerEntity, ObjectModel.DATA.Layers)
                                               whole.Name = "whole"
                                               ObjectModel.DATA.Layers.NextElement = whole)");
    tool->SetProjectChanged(true);
    tool->PostTextMsg(tm_Run, R"($SCRIPT\steps.ryn)", tool.Get());
    tool->PostMsg(tm_Save);
    Settle();
    EXPECT_EQ(StoredLayers("Les.zrn"), "first half whole");
}

/// The ways in which the user starts a script or a tool of his own, each of the script `path` or of `command`.
struct WaysToStart {
    WaysToStart(TMainTool& tool, const QString& path, TTool& command)
    {
        script.FScript = path;
        direct.SetTool(&command);
        direct.FDirectExecute = true;
        ways = {{"Verze", [&tool] { tool.MainForm()->Action("a_Version").trigger(); }},
                {"F1", [&tool] { tool.PostMsg(tm_Help); }},
                {"Další...", [&tool] { tool.PostMsg(tm_ProjectManager); }},
                {"Export dat", [&tool] { tool.PostMsg(tm_Export); }},
                {"a tool bar's script", [this] { script.trigger(); }},
                {"a tool bar's tool that runs at once", [this] { direct.trigger(); }}};
    }
    WaysToStart(const WaysToStart&) = delete;
    WaysToStart& operator=(const WaysToStart&) = delete;

    TScriptAction script{nullptr};
    TToolAction direct{nullptr};
    std::vector<std::pair<const char*, std::function<void()>>> ways;
};

TEST_F(Projects, AScriptChosenWhileACommandRunsStartsAtItsEnd)
{
    const QString script = folder.WriteScript("Skripty/verze.ryn", "MainTool.Text = \"verze\"");
    for (const char* path : {"kib/Etc/Verze/Verze_Info.ryn", "kib/Etc/Help/Help.ryn", "kib/Project.RYN"})
        folder.WriteScript(path, "MainTool.Text = \"verze\"");
    tool->GetOptions()->FHelpScript = R"(KIB\Etc\Help\Help.ryn)";
    TwoStepCommand tellsTheVersion;
    tellsTheVersion.first = tellsTheVersion.between = [] {};
    tellsTheVersion.last = [&] { tool->SetText("verze"); };

    const CommandInAWindow chosen;
    TwoStepCommand* const command = chosen.command.Get();
    command->first = [] {};
    command->last = [&] { tool->SetText("konec"); };
    WaysToStart starting(*tool, script, tellsTheVersion);
    for (const auto& [way, start] : starting.ways) {
        if (std::string_view(way) == "Export dat")
            continue;
        SCOPED_TRACE(way);
        command->between = [&] {
            start();
            LetMessagesRun(true);
            EXPECT_NE(tool->GetText(), "verze") << "started in the middle of the command";
        };
        chosen.Run();
        EXPECT_EQ(tool->GetText(), "verze");
        tool->SetText({});
    }
}

TEST_F(Projects, ASaveWhileAScriptOrAToolOfTheUsersRunsWaitsForItsEnd)
{
    // Setting a form's script lets window messages run between the script's lines.
    folder.WriteScript("Skripty/empty.ryn", "");
    const QString steps = R"(half:TOwnerEntity = Create(TOwnerEntity, ObjectModel.DATA.Layers)
                             half.Name = "half"
                             ObjectModel.DATA.Layers.NextElement = half
                             save:TZarnoMessage = Create(TZarnoMessage)
                             save.PostIt = "100"
                             form:TFormTool = Create(TFormTool, Okno)
                             form.OnCreateScript = "$script\empty.ryn"
                             form.Free()
                             whole:TOwnerEntity = Create(TOwnerEntity, ObjectModel.DATA.Layers)
                             whole.Name = "whole"
                             ObjectModel.DATA.Layers.NextElement = whole)";
    const QString script = folder.WriteScript("Skripty/steps.ryn", steps);
    for (const char* path : {"kib/Etc/Verze/Verze_Info.ryn", "kib/Etc/Help/Help.ryn", "kib/Project.RYN",
                             "kib/Export.ryn"})
        folder.WriteScript(path, steps);
    tool->GetOptions()->FHelpScript = R"(KIB\Etc\Help\Help.ryn)";
    tool->GetOptions()->FExportScript = R"(KIB\Export.ryn)";
    TwoStepCommand command;
    command.first = [&] { AddLayer("half"); };
    command.between = [&] {
        tool->PostMsg(tm_Save);
        LetMessagesRun(true);
    };
    command.last = [&] { AddLayer("whole"); };

    WaysToStart starting(*tool, script, command);
    for (const auto& [way, start] : starting.ways) {
        SCOPED_TRACE(way);
        tool->SetProjectChanged(true);
        start();
        Settle();
        EXPECT_EQ(StoredLayers("Les.zrn"), "first half whole");
        for (const char* name : {"half", "whole"}) {
            if (TElement* layer = LayersOf(tool->Projects().ModelFiles().Data())->FindElementName(name))
                layer->Free();
        }
        tool->SetProjectChanged(true);
        Command(tm_Save);
        ASSERT_EQ(StoredLayers("Les.zrn"), "first");
    }
}

TEST_F(Projects, ALogoutWhileACommandRunsIsCancelledAndTheSessionsEndWaitsForItsEnd)
{
    const auto mayAsk = [] { return true; };
    const CommandInAWindow chosen;
    TwoStepCommand* const command = chosen.command.Get();
    command->first = [&] { AddLayer("half"); };
    command->last = [&] { AddLayer("whole"); };
    command->between = [&] {
        Answers({Answer::Yes});
        const qsizetype asked = prompt.Texts().size();
        EXPECT_FALSE(tool->ReadyToEndSession(mayAsk)) << "the logout goes on in the middle of the command";
        EXPECT_FALSE(tool->ReadyToEndSession([] { return false; }));
        EXPECT_EQ(prompt.Texts().size(), asked) << "asked in the middle of the command";
        EXPECT_EQ(StoredLayers("Les.zrn"), "first") << "saved in the middle of the command";
        EXPECT_FALSE(tool->EndWithSession()) << "the session's end came in the middle of the command";
        EXPECT_FALSE(tool->Terminated());
    };
    chosen.Run();
    EXPECT_TRUE(tool->ReadyToEndSession(mayAsk));
    EXPECT_EQ(StoredLayers("Les.zrn"), "first half whole");
    EXPECT_TRUE(tool->EndWithSession());
    EXPECT_TRUE(tool->Terminated());
}

TEST_F(Projects, OlderDataAreUpgraded)
{
    Script("ObjectModel.DATA.Version.Free()");
    Command(tm_Save);
    Start({file});
    EXPECT_EQ(Script("ObjectModel.DATA.Version.VersionString"), Script("ObjectModel.Version.VersionString"));
}

TEST_F(Projects, TheDaysLogListsLayerChanges)
{
    AddLayer("same");
    Command(tm_Save);
    Start({file});
    As<TEntity>(LayersOf(tool->Projects().ModelFiles().Data())->Get(0))->Add<TOwnerElement>();
    const auto area = New<TAreaElement>();
    area->SetCoords(std::vector<TDoubleCoord>{{0, 0}, {100, 0}, {100, 150}, {0, 150}, {0, 0}});
    AddLayer("DET_ARE")->Add<TGeometryElement>()->SetGeometry(area);
    Answers({Answer::No, Answer::Yes});
    Command(tm_QuitTask);

    const QString log = ReadLines(folder.Path(ListFiles(folder.Path(), "KIB*.log").last())).join('|');
    EXPECT_THAT(
        log.toStdString(),
        testing::HasSubstr("| Project: Les|  first  change  count+:1|  DET_ARE  NEW  count:1 area:1,5|"
                           "  Ulozeno: NE (teda ne vsechno)|*KIB END   "));
}

/// A project's name and a layer's name come from files that may have been made elsewhere: one that holds a
/// line end stays one entry of the log, and cannot pass for an entry of its own.
TEST_F(Projects, ANameWithALineEndIsOneEntryOfTheDaysLog)
{
    tool->GetProject()->SetName("Les\r\n*KIB END   1.1.2000");
    AddLayer("nova\r\n  Ulozeno: ANO");
    Answers({Answer::No, Answer::Yes});
    Command(tm_QuitTask);

    const QStringList log = ReadLines(folder.Path(ListFiles(folder.Path(), "KIB*.log").last()));
    EXPECT_THAT(
        log.join('|').toStdString(),
        testing::HasSubstr(
            "| Project: Les *KIB END   1.1.2000|  first  NEW  count:0|  nova   Ulozeno: ANO  NEW  count:0|"
            "  Ulozeno: NE (teda ne vsechno)|*KIB END   "));
    EXPECT_EQ(log.filter(QRegularExpression("^\\*KIB END")).size(), 1);
}

} // namespace
} // namespace kib::test
