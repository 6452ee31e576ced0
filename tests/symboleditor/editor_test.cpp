#include "symboleditor/editor/character_editor.h"
#include "symboleditor/editor/editor_dialogs.h"
#include "symboleditor/editor/file_dialog.h"
#include "symboleditor/editor/set_window.h"
#include "symboleditor/editor/zvonkar_prog.h"

#include "draw/symbol/font/stroke_font.h"
#include "platform/core/paths.h"
#include "symboleditor/host/files.h"
#include "symboleditor/host/host.h"
#include "symboleditor/host/keys.h"
#include "symboleditor/windows/czech_keyboard.h"
#include "symboleditor/windows/dialog.h"
#include "symboleditor/windows/menus.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <functional>

namespace kib::zvonkar {
namespace {

class EditorProgram : public TZvonkarProg {
public:
    std::deque<std::function<void()>> Steps;

    void Dech() override
    {
        if (Steps.empty())
            return;
        const std::function<void()> step = Steps.front();
        Steps.pop_front();
        step();
    }
};

/// The editor on the windowless machine, run in a folder of its own; each step acts when it is idle.
class Editor : public testing::Test {
protected:
    void SetUp() override
    {
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        ResetLibraryState();
        SetMachine(&host);
        program.Init();
    }

    void TearDown() override
    {
        if (Aplikace)
            program.Done();
        SetMachine(nullptr);
        QDir::setCurrent(previous);
    }

    void Key(int scan, quint8 shift = 0, bool extended = false)
    {
        program.Steps.push_back([=, this] { host.Key(scan, shift, extended); });
    }
    void Alt(int scan) { Key(scan, AltBit); }
    void Type(const char* text)
    {
        program.Steps.push_back([=, this] { host.Type(text); });
    }
    void Step(std::function<void()> step) { program.Steps.push_back(std::move(step)); }
    void Run()
    {
        program.Steps.push_back([this] { host.Quit(); });
        program.Run();
    }
    std::vector<quint8> ScreenBytes() { return {host.GetScreen().Pixels().begin(), host.GetScreen().Pixels().end()}; }
    /// The text of the message box on top, in Kamenický bytes; empty when none is.
    static std::string BoxText()
    {
        auto* box = dynamic_cast<TDialog*>(TheTopView);
        TMalyVyrez* text =
            box ? box->FirstThat([](TMalyVyrez* p) { return dynamic_cast<TStaticText*>(p) != nullptr; })
                : nullptr;
        std::string message;
        if (text)
            static_cast<TStaticText*>(text)->GetText(message);
        return message;
    }
    QByteArray File(const char* name)
    {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// "Soubor", "Nový", a name and the range of codes, "Ano".
    void NewSet(const char* name, const char* first, const char* last)
    {
        Alt(0x1F); // S
        Key(0x31); // N
        Type(name);
        Key(ScanTab);
        Type(first);
        Key(ScanTab);
        Type(last);
        Key(ScanEnter);
    }

    QTemporaryDir folder;
    QString previous;
    ScriptedHost host;
    EditorProgram program;
};

TEST_F(Editor, ANewFontSavedWithF2IsTheFileTheMapReads)
{
    NewSet("NOVA", "65", "66");
    Key(0x3C);       // F2
    Key(ScanEnter);  // "Ano": the extension becomes .UVF
    Key(ScanEnter);  // "Budiž" under the new name
    Run();
    const QByteArray file = File("NOVA.UVF");
    ASSERT_EQ(file.size(), 158);
    EXPECT_EQ(file.left(5), QByteArray("PK\x08\x08*", 5));
    EXPECT_EQ(static_cast<quint8>(file[125]), 0);
    const StrokeFont font(file);
    EXPECT_FALSE(font.IsDamaged());
    ASSERT_NE(font.Find(65), nullptr);
    EXPECT_EQ(font.Find(65)->width, 30);
    EXPECT_EQ(font.Find(67), nullptr);
    ASSERT_TRUE(AktualniZnakovaSada);
    EXPECT_FALSE(AktualniZnakovaSada->Zmena || AktualniZnakovaSada->NovaSada);
}

TEST_F(Editor, AnEndWithoutQuestionsNamesTheSetsThatClosingWouldAskAbout)
{
    NewSet("NOVA", "65", "66");
    std::vector<std::string> unsaved;
    std::vector<std::string> saved;
    Step([&] { unsaved = TZnakovaSada::UnsavedSets(); });
    Key(0x3C);       // F2
    Key(ScanEnter);  // "Ano": the extension becomes .UVF
    Key(ScanEnter);  // "Budiž" under the new name
    Step([&] { saved = TZnakovaSada::UnsavedSets(); });
    Run();
    EXPECT_THAT(unsaved, testing::ElementsAre(testing::HasSubstr("NOVA")));
    EXPECT_THAT(saved, testing::IsEmpty());
}

/// A cluster's label stands on the cluster's frame: the frame's top edge stops under the label.
TEST_F(Editor, TheLabelsOfClustersStandInFrontOfTheirFrames)
{
    // Of the pixels of the frame's top edge under the label, how many have the frame's colour.
    const auto edgeUnderLabel = [this](int y, int labelLeft, int labelRight, int frameX) {
        const auto pixels = host.GetScreen().Pixels();
        const auto at = [&](int x) { return pixels[std::size_t(y * Screen::Width + x)]; };
        return int(std::count_if(pixels.begin() + y * Screen::Width + labelLeft,
                                 pixels.begin() + y * Screen::Width + labelRight,
                                 [&](quint8 pixel) { return pixel == at(frameX); }));
    };
    std::vector<int> covered;
    Alt(0x1F); // "Soubor"
    Key(0x31); // "Nový": "Parametry sady" at (200, 100)
    Step([&] {
        covered.push_back(edgeUnderLabel(100 + 100, 200 + 240, 200 + 340, 200 + 380)); // "Kód písma:"
        covered.push_back(edgeUnderLabel(100 + 35, 200 + 240, 200 + 340, 200 + 380));  // "Typ sady:"
    });
    Key(ScanEscape);
    Run();
    ASSERT_EQ(covered.size(), 2u);
    for (const int pixels : covered)
        EXPECT_LT(pixels, 30) << "of 100";
}

TEST_F(Editor, TheKeyboardDialogLeavesTheScreenAndCzechKeysNameTheSet)
{
    std::vector<quint8> before;
    std::vector<quint8> after;
    Step([&] { before = ScreenBytes(); });
    Alt(0x25); // K
    Key(0x31); // N
    Key(ScanEscape);
    Step([&] { after = ScreenBytes(); });
    Alt(0x25);
    Key(0x31);
    Alt(0x1F); // "česká"
    Key(ScanEnter);
    Alt(0x1F);
    Key(0x31);
    Type("+cap"); // the háček, then c
    Key(ScanEnter);
    Key(0x3C);
    Key(ScanEnter);
    Key(ScanEnter);
    Run();
    EXPECT_EQ(before, after);
    EXPECT_EQ(File("čap.UVF").size(), 128 + 1794); // codes 1 to 254

}

TEST_F(Editor, KonecWithAChangedSetAsksAndZrusitKeepsItOpen)
{
    NewSet("X", "65", "66");
    Alt(0x2D); // Alt+X
    Key(ScanEscape); // the question closes as "Zrušit"
    bool open = false;
    Step([&] { open = AktualniZnakovaSada != nullptr; });
    Alt(0x2D);
    Key(0x31); // "Ne": closed unsaved, and the program ends
    Run();
    EXPECT_TRUE(open);
    EXPECT_TRUE(File("X.UVF").isEmpty());
}

TEST_F(Editor, AFileThatIsNotASetIsReportedAndNotOpened)
{
    QFile bad(folder.filePath("BAD.UVF"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(200, 'x'));
    bad.close();
    Step([&] { program.Otevri("BAD.UVF"); });
    Key(ScanEnter); // "Budiž" under "Soubor nemá odpovídající formát"
    Run();
    EXPECT_EQ(AktualniZnakovaSada, nullptr);
}

TEST_F(Editor, EveryShippedFontOpensAndSavesUnchanged)
{
    QStringList fonts;
    for (const QString& name : QDir(test::ProgramPath()).entryList({"*.CHR", "*.KVF", "*.LVF"}, QDir::Files))
        fonts << test::ProgramPath(name);
    for (const QString& name : QDir(test::ProgramPath("Znacky")).entryList({"*.CHR", "*.ZVF"}, QDir::Files))
        fonts << test::ProgramPath("Znacky/" + name);
    ASSERT_GE(fonts.size(), 30);
    for (const QString& path : fonts) {
        const QString copy = folder.filePath(QFileInfo(path).fileName());
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(path, copy));
        TFont font;
        ASSERT_TRUE(font.NovyFont(ProgramPath(copy))) << path.toStdString();
        // The kind in the header gives the extension the file has, so saving asks nothing about it.
        const std::string ext = "." + QFileInfo(path).suffix().toUpper().toStdString();
        if (ext != ".CHR")
            EXPECT_EQ(PriponaSady(font.Hlavicka.TypSady(), font.Hlavicka.KodPisma()), ext) << path.toStdString();
        else
            EXPECT_EQ(font.Hlavicka.Info(), 0) << path.toStdString();
        ASSERT_EQ(font.UlozSadu(ProgramPath(copy), false), "");
        EXPECT_EQ(File(QFileInfo(path).fileName().toUtf8()), test::ReadBytes(path)) << path.toStdString();
    }
}

TEST_F(Editor, TheOpenDialogOpensAFontWhoseGlyphsTheGridDraws)
{
    ASSERT_TRUE(QFile::copy(test::ProgramPath("Simp.CHR"), folder.filePath("SIMP.CHR")));
    Key(0x3D);        // F3
    Type("SIMP.CHR");
    Key(ScanEnter);   // "Otevřít"
    int inked = 0;
    Step([&] {
        ASSERT_TRUE(AktualniZnakovaSada);
        const TRect grid = AktualniZnakovaSada->Prohlizec->CeleOkno;
        const TRect a = TProhlizecSady::VratZnakRect('A');
        for (int y = a.A.Y + 1; y < a.B.Y; ++y)
            for (int x = a.A.X + 1; x < a.B.X; ++x)
                inked += host.GetScreen().GetPixel(grid.A.X + x, grid.A.Y + y) ==
                         AktualniZnakovaSada->Prohlizec->Barva->Tma;
    });
    Key(0x3C);        // F2: .CHR is kept, the file exists
    Key(0x31);        // "Ne": no backup
    Run();
    EXPECT_GT(inked, 10);
    EXPECT_EQ(File("SIMP.CHR"), test::ReadBytes(test::ProgramPath("Simp.CHR")));
    EXPECT_FALSE(QFile::exists(folder.filePath("SIMP.BAK")));
}

// The open dialog (F3) and the new set's dialog (Soubor > Nový) start in their first input line: it is drawn
// dark with its text selected, its label is lit, and what is typed goes into it.
class FirstLine : public Editor, public testing::WithParamInterface<int> {};

TEST_P(FirstLine, ADialogOpensWithItsFirstLineDrawnFocused)
{
    if (GetParam() == 0) {
        Key(0x3D); // F3
    } else {
        Alt(0x1F); // S
        Key(0x31); // N
    }
    bool focused = false;
    bool lit = false;
    int face = 0; // pixels of the grey face, which only an unfocused line shows
    std::string typed;
    Step([&] {
        auto* dialog = dynamic_cast<TDialog*>(TheTopView);
        ASSERT_TRUE(dialog);
        auto* line = dynamic_cast<TInputLine*>(dialog->Aktualni);
        ASSERT_TRUE(line);
        focused = line->Status & sfFocused;
        dialog->SKazdym([&](TMalyVyrez* p) {
            if (auto* label = dynamic_cast<TLabel*>(p); label && label->Link == line)
                lit = label->Light;
        });
        const TRect& r = line->CeleOkno;
        for (int y = r.A.Y; y <= r.B.Y; ++y)
            for (int x = r.A.X; x <= r.B.X; ++x)
                face += host.GetScreen().GetPixel(x, y) == line->Barva->Zaklad;
        host.Type("x");
    });
    Step([&] { typed = dynamic_cast<TInputLine*>(dynamic_cast<TDialog*>(TheTopView)->Aktualni)->Data; });
    Key(ScanEscape);
    Run();
    EXPECT_TRUE(focused);
    EXPECT_TRUE(lit);
    EXPECT_EQ(face, 0);
    EXPECT_EQ(typed, "x"); // the whole text was selected, and the letter replaced it
}

INSTANTIATE_TEST_SUITE_P(OpenAndNew, FirstLine, testing::Range(0, 2));

TEST_F(Editor, TheFileDialogSearchesFiltersAndRefusesBadNames)
{
    for (const char* name : {"A.CHR", "AB.CHR", "S.ZVF"})
        ASSERT_TRUE(QFile(folder.filePath(name)).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir(folder.path()).mkdir("SADY"));
    ASSERT_TRUE(QFile(folder.filePath("SADY/V.ZVF")).open(QIODevice::WriteOnly));
    TFileDialog* dialog = nullptr;
    std::vector<std::string> focused;
    std::vector<int> counts;
    std::string chosen = "*.*";
    {
        Step([&] { dialog->FileList->Focus(); });
        Type("A");
        Step([&] { focused.push_back(dialog->FileName->Data); });
        Type("B");
        Step([&] { focused.push_back(dialog->FileName->Data); });
        Alt(0x24); // J: the name line
        Type("*.ZVF");
        Key(ScanEnter);
        Step([&] { counts.push_back(dialog->FileList->List->Count()); });
        Alt(0x24);
        Type("SADY");
        Key(ScanEnter);
        Step([&] { counts.push_back(dialog->FileList->List->Count()); });
        Alt(0x24);
        Type("X Y.CHR");
        Key(ScanEnter);
        Step([&] { focused.push_back(TheTopView && dynamic_cast<TDialog*>(TheTopView) != dialog ? "message" : "none"); });
        Key(ScanEnter); // "Budiž"
        Key(ScanEscape);
    }
    program.Steps.push_front([&] {
        dialog = new TFileDialog("*.*", "Soubor", "Jméno", 'J', fdOpenButton);
        program.ProvedDialog(dialog, &chosen);
    });
    Run();
    ASSERT_EQ(focused.size(), 3u);
    EXPECT_EQ(focused[0], "A.CHR");
    EXPECT_EQ(focused[1], "AB.CHR");
    EXPECT_EQ(focused[2], "message");
    EXPECT_EQ(counts, (std::vector<int>{3, 2})); // S.ZVF, SADY and ..; then V.ZVF and ..
    // The pane shows the folder and the mask apart, for the current folder and for a relative one.
    const std::string here = ProgramPath(QDir::currentPath());
    EXPECT_EQ(FolderAndMask(GetCurDir(), "*.*"), here + "/*.*");
    EXPECT_EQ(FolderAndMask("SADY/", "*.ZVF"), here + "/SADY/*.ZVF");
    EXPECT_EQ(FolderAndMask("/", "*.*"), "/*.*");
}

/// A folder of more files than a 16-bit count: the name that the list gives the dialog is the one focused.
TEST_F(Editor, TheFileDialogNamesTheFileFocusedInAFolderOfMoreThan65535Files)
{
    constexpr int kFiles = 65536 + 6;
    for (int i = 0; i < kFiles; ++i)
        ASSERT_TRUE(
            QFile(folder.filePath(QString("F%1.CHR").arg(i, 5, 10, QChar('0')))).open(QIODevice::WriteOnly));
    TFileDialog* dialog = nullptr;
    std::vector<std::string> focused;
    std::string chosen = "*.CHR";
    {
        Step([&] { dialog->FileList->Focus(); });
        Type("F65540");
        Step([&] { focused.push_back(dialog->FileName->Data); });
        // The last file of the list, by Ctrl+PgDn.
        Key(ScanPageDown, CtrlBit, true);
        Step([&] { focused.push_back(dialog->FileName->Data); });
        Key(ScanUp);
        Alt(0x18); // O: "Otevřít"
    }
    program.Steps.push_front([&] {
        dialog = new TFileDialog("*.CHR", "Soubor", "Jméno", 'J', fdOpenButton);
        program.ProvedDialog(dialog, &chosen);
    });
    Run();
    EXPECT_EQ(focused, (std::vector<std::string>{"F65540.CHR", "../*.CHR"}));
    // "Otevřít" opens the file focused.
    EXPECT_EQ(chosen, ProgramPath(folder.filePath("F65541.CHR")));
}

enum class Choice { Enter, Space, DoubleClick };
struct ListChoice {
    Choice choice;
    const char* typed;
    quint16 result;
    const char* opened; // the file chosen, or the folder whose entries the list then shows
    quint16 buttons = fdOpenButton;
};
// Without "Otevřít" (the save-as dialog's "Ano" and "Ne"), a choice answers as the default button.
const ListChoice kListChoices[] = {
    {Choice::Enter, "AB", cmFileOpen, "AB.CHR"},
    {Choice::Space, "AB", cmFileOpen, "AB.CHR"},
    {Choice::DoubleClick, "AB", cmOK, "AB.CHR"},
    {Choice::Enter, "S", cmCancel, "SADY"},
    {Choice::Enter, "AB", cmYes, "AB.CHR", fdOKButton | fdNeButton},
    {Choice::Space, "AB", cmYes, "AB.CHR", fdOKButton | fdNeButton},
    {Choice::DoubleClick, "AB", cmYes, "AB.CHR", fdOKButton | fdNeButton},
    {Choice::Enter, "S", cmCancel, "SADY", fdOKButton | fdNeButton},
};

void PrintTo(const ListChoice& c, std::ostream* out)
{
    static constexpr const char* kChoices[] = {"Enter", "Space", "DoubleClick"};
    *out << kChoices[static_cast<int>(c.choice)] << " on " << c.opened
         << ((c.buttons & fdOpenButton) ? "" : " without Open");
}

class FileListChoice : public Editor, public testing::WithParamInterface<ListChoice> {};

/// Enter, Space or a double click in the list opens the entry chosen there: a file ends the dialog with
/// it, a folder is read into the list and the dialog stays.
TEST_P(FileListChoice, OpensTheEntryChosenInTheList)
{
    const ListChoice& c = GetParam();
    for (const char* name : {"A.CHR", "AB.CHR"})
        ASSERT_TRUE(QFile(folder.filePath(name)).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir(folder.path()).mkdir("SADY"));
    ASSERT_TRUE(QFile(folder.filePath("SADY/V.ZVF")).open(QIODevice::WriteOnly));
    TFileDialog* dialog = nullptr;
    std::string chosen = "*.*";
    quint16 result = 0;
    std::vector<std::string> listed;
    Step([&] {
        dialog = new TFileDialog("*.*", "Soubor", "Jméno", 'J', c.buttons);
        result = program.ProvedDialog(dialog, &chosen);
    });
    Step([&] { dialog->FileList->Focus(); });
    Type(c.typed);
    if (c.choice == Choice::DoubleClick) {
        Step([&] {
            const TFileList& list = *dialog->FileList;
            const int y = list.CeleOkno.A.Y + (list.Focused - list.Pozice.y) * list.VKrok + list.VKrok / 2;
            host.DoubleClick(QPoint(list.CeleOkno.A.X + 10, y));
        });
    } else {
        Key(c.choice == Choice::Enter ? ScanEnter : ScanSpace);
    }
    // Still open only when a folder was chosen.
    Step([&] {
        if (dynamic_cast<TDialog*>(TheTopView) != dialog)
            return;
        for (const FileEntry& entry : dialog->FileList->Soubory()->Items)
            listed.push_back(entry.Name);
        host.Key(ScanEscape);
    });
    Run();
    EXPECT_EQ(result, c.result);
    if (c.result == cmCancel)
        EXPECT_EQ(listed, (std::vector<std::string>{"V.ZVF", ".."}));
    else
        EXPECT_EQ(chosen, ProgramPath(folder.filePath(c.opened)));
}

INSTANTIATE_TEST_SUITE_P(EnterSpaceAndDoubleClick, FileListChoice, testing::ValuesIn(kListChoices),
                         [](const testing::TestParamInfo<ListChoice>& info) {
                             std::string name = testing::PrintToString(info.param);
                             std::erase_if(name, [](unsigned char ch) { return !std::isalnum(ch); });
                             return name;
                         });

TEST_F(Editor, TheFileListHasFilesThenFoldersThenUpEachByNameInAnyCase)
{
    for (const char* name : {"b.chr", "A.CHR", "C.chr", "x.txt"})
        ASSERT_TRUE(QFile(folder.filePath(name)).open(QIODevice::WriteOnly));
    for (const char* name : {"SADY", "aa", ".skryta"})
        ASSERT_TRUE(QDir(folder.path()).mkdir(name));
    TFileList list(MakeRect(10, 10, 200, 300), nullptr);
    const auto names = [&](const std::string& path) {
        list.ReadDirectory(path);
        std::vector<std::string> listed;
        for (const FileEntry& entry : list.Soubory()->Items)
            listed.push_back(entry.Name);
        return listed;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names("*.*"), (Names{"A.CHR", "b.chr", "C.chr", "x.txt", "aa", "SADY", ".."}));
    EXPECT_EQ(names("SADY/../*.CHR"), (Names{"A.CHR", "b.chr", "C.chr", "aa", "SADY", ".."}));
    EXPECT_EQ(names(ProgramPath(folder.path()) + "/*.C?R"), (Names{"A.CHR", "b.chr", "C.chr", "aa", "SADY", ".."}));
    // A name without wild characters is found in any letter case.
    EXPECT_EQ(names("a.chr"), (Names{"A.CHR", "aa", "SADY", ".."}));
}

/// A set of codes 1 to 254 in which every code draws a line to (code % 50, 10).
std::string MakeSet(const QString& path, quint8 typ = tsFont, int last = 254)
{
    TFont font;
    TSadaR sada = NovaSadaR();
    sada.TypSady = typ;
    sada.PosledniZnak = last;
    font.VytvorNovouSadu(sada);
    for (int kod = 1; kod <= last; ++kod) {
        TZnak znak;
        znak.Sirka = 20;
        znak.Body = {{false, 0, 0}, {true, static_cast<qint8>(kod % 50), 10}, {false, 20, 0}};
        znak.Popis = NovyPopisZnacky(static_cast<quint8>(kod));
        znak.Popis.Jmeno = "z" + std::to_string(kod);
        font.ZapisZnak(kod, znak);
    }
    EXPECT_EQ(font.UlozSadu(ProgramPath(path), false), "");
    return ProgramPath(path);
}

TEST_F(Editor, NarrowingTheRangeAsksOnceAndKeepsTheGlyphs)
{
    const std::string name = MakeSet(folder.filePath("R.UVF"));
    TFont before;
    ASSERT_TRUE(before.NovyFont(name));
    Step([&] { program.Otevri(name); });
    Step([&] { AktualniZnakovaSada->ZmenaNastaveni(); });
    Key(ScanTab); // from the name to the first code
    Type("32");
    Key(ScanTab);
    Type("126");
    Key(ScanEnter);
    Key(ScanEnter); // "Ano" to the question
    int first = 0;
    int last = 0;
    bool same = true;
    int body = 0;
    Step([&] {
        const TFont& font = *AktualniZnakovaSada->Font;
        first = font.PrvniZnak();
        last = font.PosledniZnak();
        body = font.DelkaFontu();
        for (int kod = 32; kod <= 126; ++kod)
            same &= font.VratKopiiZnaku(kod)->Body == before.VratKopiiZnaku(kod)->Body &&
                    font.VratSirkuZnaku(kod) == 20;
        AktualniZnakovaSada->NovaSada = false;
    });
    Run();
    EXPECT_EQ(first, 32);
    EXPECT_EQ(last, 126);
    EXPECT_TRUE(same);
    EXPECT_EQ(body, 16 + 95 * 3 + 95 * 8);
}

TEST_F(Editor, ARangeApartGivesEmptyCharactersOfWidth30)
{
    const std::string name = MakeSet(folder.filePath("R.UVF"), tsFont, 100);
    Step([&] { program.Otevri(name); });
    Step([&] { AktualniZnakovaSada->ZmenaNastaveni(); });
    Key(ScanTab);
    Type("200");
    Key(ScanTab);
    Type("210");
    Key(ScanEnter);
    Key(ScanEnter);
    std::vector<int> lengths;
    Step([&] {
        const TFont& font = *AktualniZnakovaSada->Font;
        for (int kod = font.PrvniZnak(); kod <= font.PosledniZnak(); ++kod)
            lengths.push_back(font.DelkaZnaku(kod) * 100 + font.VratSirkuZnaku(kod));
        AktualniZnakovaSada->NovaSada = false;
    });
    Run();
    EXPECT_EQ(lengths, std::vector<int>(11, 430));
}

TEST_F(Editor, PastingPutsTheClipboardsStrokesFirstWithItsWidth)
{
    const std::string name = MakeSet(folder.filePath("BODY.ZVF"), tsZnacky);
    TFont before;
    ASSERT_TRUE(before.NovyFont(name));
    Step([&] { program.Otevri(name); });
    Step([&] {
        TZnakovaSada& sada = *AktualniZnakovaSada;
        TZnak jedna;
        jedna.Sirka = 7;
        jedna.Body = {{false, 1, 1}, {true, 5, 5}, {false, 7, 0}};
        sada.Font->ZapisZnak(1, jedna);
        sada.KopirujZnakDoCB(1);
        sada.Prohlizec->SoupniZnak(2);
        sada.VlozObjektZCB();
    });
    std::vector<TBod> points;
    int width = 0;
    int third = 0;
    bool changed = false;
    Step([&] {
        TZnakovaSada& sada = *AktualniZnakovaSada;
        points = sada.Font->VratKopiiZnaku(2)->Body;
        width = sada.Font->VratSirkuZnaku(2);
        third = sada.Font->Slovo(fiAdresy + 4) - before.Slovo(fiAdresy + 4);
        changed = sada.Zmena;
        sada.Zmena = false;
        sada.NovaSada = false;
    });
    Run();
    EXPECT_EQ(points, (std::vector<TBod>{{false, 1, 1}, {true, 5, 5}, {false, 0, 0}, {true, 2, 10}, {false, 7, 0}}));
    EXPECT_EQ(width, 7);
    EXPECT_EQ(third, 4); // code 1 shrank by 2 bytes, code 2 grew by 6
    EXPECT_TRUE(changed);
}

// The shipped point symbols: code 1 copied and pasted onto code 2, as a user does it, puts code 1's strokes
// before code 2's own with code 1's width; F2 saves it, the later characters move by what code 2 grew, and
// nothing else of the body changes.
class PasteByUser : public Editor, public testing::WithParamInterface<int> {};

TEST_P(PasteByUser, CodeOneOfTheShippedSymbolsPastedOntoCodeTwoIsSaved)
{
    const auto icon = [this](int number) {
        Step([this, number] {
            const TMalyVyrez* v = SpeedBar->PrvniIkona;
            for (int i = 1; i < number; ++i)
                v = v->Dalsi;
            host.Click(QPoint((v->CeleOkno.A.X + v->CeleOkno.B.X) / 2, (v->CeleOkno.A.Y + v->CeleOkno.B.Y) / 2));
        });
    };
    const struct {
        const char* name;
        std::function<void()> copy;
        std::function<void()> paste;
    } ways[] = {
        {"Ctrl+Ins, Shift+Ins", [this] { Key(ScanInsert, CtrlBit, true); },
         [this] { Key(ScanInsert, LeftShiftBit, true); }},
        {"the keypad's Ins", [this] { Key(ScanInsert, CtrlBit); }, [this] { Key(ScanInsert, RightShiftBit); }},
        {"Úpravy > Kopíruj, Úpravy > Vlož", [this] { Alt(0x16); Key(0x25); },  // U, K
         [this] { Alt(0x16); Key(0x26); }},                                     // U, l
        {"the speed bar", [&] { icon(5); }, [&] { icon(4); }},
    };
    const auto& way = ways[GetParam()];
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(QFile::copy(test::ProgramPath("Znacky/Body.ZVF"), folder.filePath("BODY.ZVF")));
    ASSERT_TRUE(QFile::copy(test::ProgramPath("Znacky/Body.ZPS"), folder.filePath("BODY.ZPS")));
    const std::string name = ProgramPath(folder.filePath("BODY.ZVF"));
    TFont before;
    ASSERT_TRUE(before.NovyFont(name));
    const std::unique_ptr<TZnak> one = before.VratKopiiZnaku(1);
    const std::unique_ptr<TZnak> two = before.VratKopiiZnaku(2);
    const auto click = [this](int kod) {
        Step([this, kod] {
            TRect r = TProhlizecSady::VratZnakRect(kod);
            r.Move(AktualniZnakovaSada->Prohlizec->CeleOkno.A.X, AktualniZnakovaSada->Prohlizec->CeleOkno.A.Y);
            host.Click(QPoint((r.A.X + r.B.X) / 2, (r.A.Y + r.B.Y) / 2));
        });
    };
    Key(0x3D); // F3
    Type("BODY.ZVF");
    Key(ScanEnter);
    click(1);
    way.copy();
    click(2);
    way.paste();
    Key(0x3C); // F2
    Key(0x1E); // "Ano": the old set is kept as .BAK
    Run();
    EXPECT_EQ(File("BODY.BAK"), test::ReadBytes(test::ProgramPath("Znacky/Body.ZVF")));
    TFont after;
    ASSERT_TRUE(after.NovyFont(name));
    std::vector<TBod> expected(one->Body.begin(), one->Body.end() - 1);
    expected.insert(expected.end(), two->Body.begin(), two->Body.end() - 1);
    expected.push_back({false, static_cast<qint8>(one->Sirka), 0});
    EXPECT_EQ(after.VratKopiiZnaku(2)->Body, expected);
    EXPECT_EQ(after.VratSirkuZnaku(2), one->Sirka);
    const int growth = after.DelkaZnaku(2) - before.DelkaZnaku(2);
    EXPECT_EQ(growth, 2 * int(one->Body.size() - 1));
    for (int i = 0; i < before.PocetZnaku(); ++i)
        EXPECT_EQ(after.Slovo(fiAdresy + 2 * i) - before.Slovo(fiAdresy + 2 * i), i < 2 ? 0 : growth) << i;
    for (int kod = 1; kod <= before.PosledniZnak(); ++kod) {
        if (kod == 2)
            continue;
        EXPECT_EQ(after.VratKopiiZnaku(kod)->Body, before.VratKopiiZnaku(kod)->Body) << kod;
        EXPECT_EQ(after.VratSirkuZnaku(kod), before.VratSirkuZnaku(kod)) << kod;
    }
}

INSTANTIATE_TEST_SUITE_P(KeysMenuAndIcons, PasteByUser, testing::Range(0, 4));

TEST_F(Editor, ReconstructionWritesCanonicalStrokes)
{
    // A character of another tool: two moves in a row and a final move that differs from the width table.
    TFont font;
    TSadaR sada = NovaSadaR();
    sada.PrvniZnak = 65;
    sada.PosledniZnak = 66;
    font.VytvorNovouSadu(sada);
    const int start = font.ZacatekZnaku(0);
    font.PFont.replace(start, 4, std::string("\x81\x01\x82\x82\x83\x03\x84\x04\x85\x85\x9e\x00\x00\x00", 14));
    font.NastavSlovo(fiAdresy + 2, font.Slovo(fiAdresy + 2) + 10);
    font.NastavSirkuZnaku(65, 12);
    ASSERT_EQ(font.UlozSadu(ProgramPath(folder.filePath("K.UVF")), false), "");
    Step([&] { program.Otevri(ProgramPath(folder.filePath("K.UVF"))); });
    std::string strokes;
    Step([&] {
        AktualniZnakovaSada->Rekonstrukce();
        const TFont& f = *AktualniZnakovaSada->Font;
        strokes = f.PFont.substr(f.ZacatekZnaku(0), f.DelkaZnaku(65));
        AktualniZnakovaSada->Zmena = false;
        AktualniZnakovaSada->NovaSada = false;
    });
    Run();
    EXPECT_EQ(strokes, std::string("\x81\x01\x82\x82\x84\x04\x85\x85\x8c\x00\x00\x00", 12));
}

TEST_F(Editor, ALineDrawnInTheCharacterEditorIsWrittenToTheSet)
{
    const std::string name = MakeSet(folder.filePath("E.UVF"), tsFont, 100);
    Step([&] { program.Otevri(name); });
    Key(ScanEnter, CtrlBit); // "Edituj znak" of code 1
    TEditorZnaku* editor = nullptr;
    QPoint a;
    QPoint b;
    Step([&] {
        editor = dynamic_cast<TEditorZnaku*>(HorniOkno->Item);
        ASSERT_TRUE(editor);
        TKresliciPlocha& plocha = *editor->Kreslic;
        plocha.Naradi = cmCara;
        const QPoint o(plocha.CeleOkno.A.X, plocha.CeleOkno.A.Y);
        a = o + plocha.NaObrazovku(2, 5);
        b = o + plocha.NaObrazovku(8, 12);
        // The line follows the mouse until the second press, inside the editor's own loop.
        host.Click(a);
        host.Click(b);
    });
    // Not yet written, the line is lost with the set at an end without questions, which names the set.
    std::vector<std::string> unsaved;
    Step([&] {
        host.Click(b); // a line from a point to itself adds nothing
        host.Click(b);
    });
    Step([&] { unsaved = TZnakovaSada::UnsavedSets(); });
    Key(0x3C, LeftShiftBit); // Shift+F2
    std::vector<TBod> points;
    bool setChanged = false;
    Step([&] {
        points = AktualniZnakovaSada->Font->VratKopiiZnaku(1)->Body;
        setChanged = AktualniZnakovaSada->Zmena;
        AktualniZnakovaSada->Zmena = false;
        AktualniZnakovaSada->NovaSada = false;
    });
    Run();
    EXPECT_EQ(points, (std::vector<TBod>{{false, 2, 5}, {true, 8, 12}, {false, 0, 0}, {true, 1, 10}, {false, 20, 0}}));
    EXPECT_TRUE(setChanged);
    EXPECT_THAT(unsaved, testing::ElementsAre(testing::HasSubstr("E.UVF")));
}

TEST_F(Editor, DragsMoveAPointAPolylineAndTheWidthAndMarkTheEditorChanged)
{
    const std::string name = MakeSet(folder.filePath("E.UVF"), tsFont, 100);
    Step([&] { program.Otevri(name); });
    Step([&] { AktualniZnakovaSada->EditujZnak(10); }); // move (0, 0), line (10, 10), move (20, 0)
    TKresliciPlocha* plocha = nullptr;
    const auto at = [&](int x, int y) {
        return QPoint(plocha->CeleOkno.A.X, plocha->CeleOkno.A.Y) + plocha->NaObrazovku(x, y);
    };
    std::vector<std::vector<TBod>> seen;
    std::vector<int> widths;
    std::vector<bool> changed;
    const auto note = [&] {
        Step([&] {
            seen.push_back(plocha->Znak->Body);
            widths.push_back(plocha->Znak->Sirka);
            changed.push_back(dynamic_cast<TEditorZnaku*>(HorniOkno->Item)->Zmena);
            dynamic_cast<TEditorZnaku*>(HorniOkno->Item)->Zmena = false;
        });
    };
    Step([&] {
        plocha = dynamic_cast<TEditorZnaku*>(HorniOkno->Item)->Kreslic;
        host.Click(at(5, 5)); // on the line: selects its polyline
    });
    Step([&] {
        host.Press(at(10, 10)); // a handle of the selection
        host.MoveTo(at(12, 14));
        host.Release(at(12, 14));
    });
    note();
    Step([&] {
        host.Press(at(6, 7)); // on the selected polyline, away from its points
        host.MoveTo(at(7, 6));
        host.Release(at(7, 6));
    });
    note();
    Step([&] {
        host.Press(at(20, 20)); // the width line of the dotted box
        host.MoveTo(at(25, 20));
        host.Release(at(25, 20));
    });
    note();
    Step([&] { AktualniZnakovaSada->NovaSada = false; });
    Run();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (std::vector<TBod>{{false, 0, 0}, {true, 12, 14}, {false, 20, 0}}));
    EXPECT_EQ(seen[1], (std::vector<TBod>{{false, 1, -1}, {true, 13, 13}, {false, 20, 0}}));
    EXPECT_EQ(widths, (std::vector<int>{20, 20, 25}));
    EXPECT_EQ(changed, (std::vector<bool>{true, true, true}));
}

TEST_F(Editor, TheDisplayDialogTurnsOnEverySwitch)
{
    const std::string name = MakeSet(folder.filePath("E.UVF"), tsZnacky, 100);
    Step([&] { program.Otevri(name); });
    Alt(0x2C); // Z: "Zobrazování"
    Key(0x12); // E: "Editor znaku"
    Key(ScanTab); // to "Zobrazovat:"
    Key(ScanDown); // "Všechno"
    Key(ScanEnter);
    quint16 all = 0;
    Step([&] {
        all = Zobrazeni;
        Zobrazeni = ezOsy | ezVyskaSirka;
        AktualniZnakovaSada->NovaSada = false;
    });
    Run();
    EXPECT_EQ(all & ezRefBod, ezRefBod);
    EXPECT_EQ(all & 0x1F, 0x1F);
}

TEST_F(Editor, TheDescriptionListShowsTheNamesAndPicksTheCode)
{
    const std::string name = MakeSet(folder.filePath("L.ZVF"), tsZnacky, 12);
    std::vector<std::string> names;
    int picked = 0;
    Step([&] { program.Otevri(name); });
    Step([&] {
        TProhlizecPopisu& list = *AktualniZnakovaSada->Prohl;
        for (int i = 0; i < list.List->Count(); ++i)
            names.push_back(list.GetText(i, 20));
        list.FocusItem(3);
        picked = AktualniZnakovaSada->Prohlizec->AktualniZnak;
        AktualniZnakovaSada->NovaSada = false;
    });
    Run();
    EXPECT_EQ(names, (std::vector<std::string>{"z1", "z10", "z11", "z12", "z2", "z3", "z4", "z5", "z6", "z7", "z8",
                                               "z9"}));
    EXPECT_EQ(picked, 12);
}

TEST_F(Editor, TheMagnifierShowsTheGlyphAndLeavesTheScreenAsItWas)
{
    const std::string name = MakeSet(folder.filePath("E.UVF"), tsFont, 100);
    Step([&] { program.Otevri(name); });
    std::vector<quint8> before;
    std::vector<quint8> shown;
    std::vector<quint8> after;
    int current = 0;
    Step([&] { before = ScreenBytes(); });
    Step([&] {
        host.Key(ScanEnter); // the magnifier over code 1 until the next event, which it takes
        host.Key(ScanRight);
    });
    Step([&] {
        after = ScreenBytes();
        current = AktualniZnakovaSada->Prohlizec->AktualniZnak;
        AktualniZnakovaSada->Lupa->Zvetsi(1);
        shown = ScreenBytes();
        AktualniZnakovaSada->Lupa->Hide();
    });
    Step([&] { AktualniZnakovaSada->NovaSada = false; });
    Run();
    EXPECT_NE(before, shown);
    EXPECT_EQ(before, after);
    EXPECT_EQ(current, 1); // the key after Enter went to the magnifier
}

TEST_F(Editor, ZrusitInTheEditorsQuestionKeepsEverythingOpen)
{
    const std::string name = MakeSet(folder.filePath("E.UVF"), tsFont, 100);
    Step([&] { program.Otevri(name); });
    Step([&] { AktualniZnakovaSada->EditujZnak(5); });
    Step([&] { dynamic_cast<TEditorZnaku*>(HorniOkno->Item)->BylaZmena(); });
    Alt(0x2D); // Konec
    Key(ScanEscape); // "Zrušit" to writing the character
    bool editorOpen = false;
    bool setOpen = false;
    Step([&] {
        editorOpen = dynamic_cast<TEditorZnaku*>(HorniOkno->Item) != nullptr;
        setOpen = AktualniZnakovaSada != nullptr;
        dynamic_cast<TEditorZnaku*>(HorniOkno->Item)->Zmena = false;
        AktualniZnakovaSada->NovaSada = false;
    });
    Run();
    EXPECT_TRUE(editorOpen);
    EXPECT_TRUE(setOpen);
}

// Esc in the drawing area becomes a cancel that comes as the next event; the key typed after it still
// reaches the area.
TEST_F(Editor, TheKeyAfterEscStillReachesTheDrawingArea)
{
    const std::string name = MakeSet(folder.filePath("E.UVF"), tsFont, 100);
    Step([&] { program.Otevri(name); });
    Step([&] { AktualniZnakovaSada->EditujZnak(10); });
    TEditorZnaku* editor = nullptr;
    std::vector<int> x;
    Step([&] {
        editor = dynamic_cast<TEditorZnaku*>(HorniOkno->Item);
        ASSERT_TRUE(editor);
        x.push_back(editor->Kreslic->Pozice.X);
        host.Key(ScanLeft, 0, true);
    });
    Step([&] {
        x.push_back(editor->Kreslic->Pozice.X);
        host.Key(ScanEscape);
        host.Key(ScanLeft, 0, true);
    });
    Step([&] { x.push_back(editor->Kreslic->Pozice.X); });
    Run();
    ASSERT_EQ(x.size(), 3u);
    EXPECT_EQ(x[1], x[0] - 1);
    EXPECT_EQ(x[2], x[1] - 1);
}

// The tool icons switch the tool and stay down; the pointer's coordinates stand in the corner box while it
// moves, and the rubber line of a line tool leaves nothing behind when Esc ends it.
TEST_F(Editor, TheToolIconsSwitchTheToolAndTheCornerShowsThePointer)
{
    const std::string name = MakeSet(folder.filePath("E.UVF"), tsFont, 100);
    Step([&] { program.Otevri(name); });
    Step([&] { AktualniZnakovaSada->EditujZnak(10); });
    TEditorZnaku* editor = nullptr;
    const auto at = [&](int x, int y) {
        const TKresliciPlocha& plocha = *editor->Kreslic;
        return QPoint(plocha.CeleOkno.A.X, plocha.CeleOkno.A.Y) + plocha.NaObrazovku(x, y);
    };
    const auto centre = [](const TMalyVyrez* v) {
        return QPoint((v->CeleOkno.A.X + v->CeleOkno.B.X) / 2, (v->CeleOkno.A.Y + v->CeleOkno.B.Y) / 2);
    };
    std::vector<quint8> before;
    quint16 tool = 0;
    bool lineDown = false;
    bool selectDown = true;
    TPoint shown;
    Step([&] {
        editor = dynamic_cast<TEditorZnaku*>(HorniOkno->Item);
        ASSERT_TRUE(editor);
        ASSERT_EQ(editor->Kreslic->Naradi, cmVyber);
        // The line tool is the second icon of the column.
        host.Click(centre(editor->Tools.PrvniIkona->Dalsi));
    });
    Step([&] {
        tool = editor->Kreslic->Naradi;
        lineDown = editor->Tools.Naradi == editor->Tools.PrvniIkona->Dalsi && editor->Tools.Naradi->Stisk;
        selectDown = dynamic_cast<TIkona*>(editor->Tools.PrvniIkona)->Stisk;
        host.MoveTo(at(7, -3));
    });
    Step([&] {
        shown = editor->Sour;
        editor->Kreslic->Prekresli();
        before = ScreenBytes();
        host.Click(at(2, 5));
        host.MoveTo(at(20, 20));
        host.MoveTo(at(-10, 30));
        host.Key(ScanEscape);
    });
    std::vector<quint8> after;
    TRect box;
    Step([&] {
        editor->Sour = shown; // the box is left as it was before the line
        box = editor->VystSour;
        after = ScreenBytes();
        editor->Zmena = false;
        AktualniZnakovaSada->NovaSada = false;
    });
    Run();
    EXPECT_EQ(tool, cmCara);
    EXPECT_TRUE(lineDown);
    EXPECT_FALSE(selectDown);
    EXPECT_EQ(shown.X, 7);
    EXPECT_EQ(shown.Y, -3);
    ASSERT_FALSE(before.empty());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const int x = int(i % Screen::Width);
        const int y = int(i / Screen::Width);
        const bool inBox = x >= box.A.X && x <= box.B.X && y >= box.A.Y && y <= box.B.Y;
        if (!inBox && before[i] != after[i])
            ++differing;
    }
    EXPECT_EQ(differing, 0u) << "the rubber line left pixels behind";
}

// A cell that an editor covers when it changes waits, and is drawn when the editor above closes.
TEST_F(Editor, ACoveredCellIsRedrawnWhenTheEditorAboveCloses)
{
    const std::string name = MakeSet(folder.filePath("E.UVF"), tsFont, 100);
    Step([&] { program.Otevri(name); });
    int covered = 0;
    Step([&] {
        // The first code whose cell lies under a window opened at the editor's place.
        const TRect place = MakeRect(100, 100, 400, 350);
        for (int kod = 1; kod < 100 && !covered; ++kod) {
            TRect cell = TProhlizecSady::VratZnakRect(kod);
            cell.Move(AktualniZnakovaSada->Prohlizec->CeleOkno.A.X, AktualniZnakovaSada->Prohlizec->CeleOkno.A.Y);
            if (cell.Overlaps(place))
                covered = kod;
        }
        ASSERT_GT(covered, 0);
        AktualniZnakovaSada->EditujZnak(covered + 1);
    });
    bool waiting = false;
    bool listed = false;
    Step([&] {
        // Another code than the editor's changes under it.
        auto* editor = dynamic_cast<TEditorZnaku*>(HorniOkno->Item);
        AktualniZnakovaSada->Prohlizec->AktualniZnak = static_cast<quint8>(covered);
        AktualniZnakovaSada->VymazZnak();
        waiting = AktualniZnakovaSada->ZnakyKObnoveni.test(std::size_t(covered));
        listed = std::ranges::find(SadaKObnoveni, AktualniZnakovaSada) != SadaKObnoveni.end();
        editor->Close();
    });
    bool stillWaiting = true;
    bool stillListed = true;
    Step([&] {
        stillWaiting = AktualniZnakovaSada->ZnakyKObnoveni.any();
        stillListed = !SadaKObnoveni.empty();
        AktualniZnakovaSada->Zmena = false;
        AktualniZnakovaSada->NovaSada = false;
    });
    Run();
    EXPECT_TRUE(waiting);
    EXPECT_TRUE(listed);
    EXPECT_FALSE(stillWaiting);
    EXPECT_FALSE(stillListed);
}

// Closing the program's window asks about a changed set, as "Konec" does; "Zrušit" keeps it open.
TEST_F(Editor, ClosingTheWindowAsksAboutAChangedSet)
{
    const std::string name = MakeSet(folder.filePath("E.UVF"), tsFont, 100);
    Step([&] { program.Otevri(name); });
    Step([&] {
        AktualniZnakovaSada->Zmena = true;
        AktualniZnakovaSada->NovaSada = false;
        host.Quit();
    });
    Key(ScanEscape); // "Zrušit" at the question
    bool open = false;
    Step([&] {
        open = AktualniZnakovaSada != nullptr;
        if (open)
            AktualniZnakovaSada->Zmena = false;
    });
    Run();
    EXPECT_TRUE(open);
}

/// The set windows that hold the file, and all set windows.
std::pair<int, int> WindowsOf(TAplikace& program, const std::string& name)
{
    std::pair<int, int> count;
    program.SKazdym([&](TMalyVyrez* p) {
        if (const auto* sada = dynamic_cast<TZnakovaSada*>(p)) {
            count.first += SamePath(DiskPath(sada->Font->AktualniFont), DiskPath(name));
            ++count.second;
        }
    });
    return count;
}

TEST_F(Editor, ASetThatIsOpenIsOpenedInItsWindow)
{
    const std::string a = MakeSet(folder.filePath("A.UVF"), tsFont, 100);
    const std::string b = MakeSet(folder.filePath("B.UVF"), tsFont, 50);
    ASSERT_TRUE(QFile::link(folder.path(), folder.filePath("link")));
    for (const std::string& spelling :
         {a, ProgramPath(folder.filePath("a.uvf")), ProgramPath(folder.filePath("link/A.UVF"))}) {
        Step([&] { program.Otevri(a); });
        Step([&] { program.Otevri(b); });
        Step([&, spelling] { program.Otevri(spelling); });
        Step([&, spelling] {
            EXPECT_EQ(WindowsOf(program, a), std::make_pair(1, 2)) << spelling;
            ASSERT_TRUE(AktualniZnakovaSada);
            EXPECT_EQ(AktualniZnakovaSada->Font->AktualniFont, a);
            program.ZavriVsechnySady();
        });
    }
    Run();
}

TEST_F(Editor, ASaveAsOntoASetOpenInAnotherWindowClosesItFirst)
{
    const std::string a = MakeSet(folder.filePath("A.UVF"), tsFont, 100);
    const std::string b = MakeSet(folder.filePath("B.UVF"), tsFont, 50);
    const QByteArray theirs = File("A.UVF");
    Step([&] { program.Otevri(a); });
    Step([&] {
        // Changed, and saved when its window closes.
        AktualniZnakovaSada->Zmena = true;
        program.Otevri(b);
        AktualniZnakovaSada->UlozSaduJako();
    });
    // The dialog starts from the set's own name.
    Step([&] {
        for (int i = 0; i < 80; ++i)
            host.Key(0x0E); // Backspace
    });
    Type("A.UVF");
    Key(ScanEnter); // "Ano" in the dialog
    std::string question;
    Step([&] { question = BoxText(); });
    Key(ScanEnter); // "Ano": the other window closes
    Key(ScanEnter); // "Ano": its change is saved
    Key(0x31);      // "Ne": no backup before its save
    Key(ScanEnter); // "Ano": the backup of its file before this save
    std::pair<int, int> windows;
    Step([&] { windows = WindowsOf(program, a); });
    Run();
    EXPECT_EQ(question,
              Kam("\x03") + a + Kam("\r\x03Sada je otevřena v jiném okně.\r\x03Zavřít ho a sadu přepsat ?"));
    EXPECT_EQ(windows, std::make_pair(1, 1));
    EXPECT_EQ(File("A.UVF"), File("B.UVF"));
    EXPECT_EQ(File("A.BAK"), theirs);
}

TEST_F(Editor, ASaveAsSavesUnderTheNameChosenByEnterInTheList)
{
    const std::string a = MakeSet(folder.filePath("A.UVF"), tsFont, 100);
    const std::string b = MakeSet(folder.filePath("B.UVF"), tsFont, 50);
    const QByteArray theirs = File("A.UVF");
    Step([&] {
        program.Otevri(b);
        AktualniZnakovaSada->UlozSaduJako();
    });
    Step([&] { dynamic_cast<TFileDialog*>(TheTopView)->FileList->Focus(); });
    Type("A");
    Key(ScanEnter); // the focused "A.UVF", answered as "Ano"
    std::string question;
    Step([&] { question = BoxText(); });
    Key(ScanEnter); // "Ano": the backup of its file before this save
    std::string name;
    Step([&] { name = AktualniZnakovaSada->Font->AktualniFont; });
    Run();
    EXPECT_EQ(question,
              Kam("\x03") + a + Kam("\r\x03Soubor již existuje, přejete si\r\x03zálohovat jeho původní podobu ?"));
    EXPECT_EQ(name, a);
    EXPECT_EQ(File("A.UVF"), File("B.UVF"));
    EXPECT_EQ(File("A.BAK"), theirs);
}

TEST_F(Editor, ASaveAskedForByAClosingClosesNoOtherWindow)
{
    const std::string a = MakeSet(folder.filePath("A.UVF"), tsFont, 100);
    const QByteArray theirs = File("A.UVF");
    Step([&] {
        program.Otevri(a);
        AktualniZnakovaSada->Zmena = true;
    });
    // A new set under the name of the open one, and Konec, which walks the windows.
    NewSet("A.UVF", "65", "66");
    Alt(0x2D);      // Alt+X
    Key(ScanEnter); // "Ano": the first set that Konec asks about is saved
    std::string told;
    Step([&] { told = BoxText(); });
    Key(ScanEnter); // "Budiž"
    std::pair<int, int> windows;
    Step([&] {
        windows = WindowsOf(program, a);
        // Nothing to ask about as the test ends.
        program.SKazdym([](TMalyVyrez* p) {
            if (auto* sada = dynamic_cast<TZnakovaSada*>(p))
                sada->Zmena = sada->NovaSada = false;
        });
    });
    Run();
    EXPECT_EQ(told,
              Kam("\x03") + a + Kam("\r\x03Sada je otevřena v jiném okně.\r\x03Zavřete ho a uložte znovu."));
    EXPECT_EQ(windows, std::make_pair(2, 2));
    EXPECT_EQ(File("A.UVF"), theirs);
}

TEST_F(Editor, ACharacterThatAnEditorHasOpenIsEditedThere)
{
    const std::string name = MakeSet(folder.filePath("E.UVF"), tsFont, 100);
    Step([&] { program.Otevri(name); });
    for (const int kod : {5, 6, 5})
        Step([&, kod] { AktualniZnakovaSada->EditujZnak(kod); });
    std::vector<int> editory;
    int horni = 0;
    Step([&] {
        program.SKazdym([&](TMalyVyrez* p) {
            if (const auto* editor = dynamic_cast<TEditorZnaku*>(p))
                editory.push_back(editor->KodZnaku);
        });
        if (const auto* editor = dynamic_cast<TEditorZnaku*>(HorniOkno ? HorniOkno->Item : nullptr))
            horni = editor->KodZnaku;
    });
    Run();
    EXPECT_THAT(editory, testing::UnorderedElementsAre(5, 6));
    EXPECT_EQ(horni, 5);
}

TEST(EditorGrid, KeysMoveTheCurrentCodeWithinTheSet)
{
    struct Case {
        int from;
        quint16 key;
        int first;
        int last;
        int to;
    };
    for (const Case& c : std::vector<Case>{
             {17, kbRight, 1, 254, 1},
             {1, kbLeft, 1, 254, 17},
             {250, kbDown, 1, 254, 12},
             {5, kbUp, 1, 254, 243},
             {40, kbHome, 1, 254, 35},
             {40, kbEnd, 1, 254, 51},
             {65, kbLeft, 65, 66, 66},
             {20, kbPgUp, 1, 254, 3},
             {20, kbPgDn, 1, 254, 241},
         }) {
        EXPECT_EQ(TProhlizecSady::KodPoKlavese(c.from, c.key, c.first, c.last), c.to)
            << c.from << " " << std::hex << c.key;
    }
}

} // namespace
} // namespace kib::zvonkar
