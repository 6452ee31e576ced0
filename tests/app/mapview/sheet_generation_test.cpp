/*
 * Turns sheet templates, their companion ini files and their command files into trees of sheet
 * elements, and checks both the tree and the exact texts told to the user. The inputs are written
 * into a temporary folder, then run through the bare template generator, the command interpreter
 * or the map creator, and the output is taken over as an owned desktop. A bad line, name or file
 * is expected to be told and passed over while the rest is still read, so many tests put something
 * valid after the bad part. Answers and dialog operators have to be in place before the call that
 * asks. The last test checks the stored index of a data folder without making a sheet.
 */
#include "app/gis/register.h"
#include "app/mapview/layout/desktop.h"
#include "app/mapview/layout/sheet_commands.h"
#include "app/mapview/layout/sheet_generation.h"
#include "app/mapview/register_content.h"
#include "app/mapview/sheets/map_space.h"
#include "geo/layers/model_script.h"
#include "geo/layers/register.h"
#include "app/mapview/layout/text_block.h"
#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "kernel/values/list_elements.h"
#include "kernel/files/file_elements.h"
#include "kernel/message.h"
#include "kernel/model_file/saver.h"
#include "platform/core/paths.h"
#include "platform/widgets/modal.h"
#include "script/register.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <QTableWidget>
#include <QDir>
#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

namespace kib {
namespace {

using namespace test;

class SheetGenerationTest : public testing::Test, public TestWorld {
protected:
    // Templates and scripts name their classes by text, and a section whose class is not
    // registered is told and skipped. The registrations therefore have to run before a test reads
    // its first template, or known sections such as TText would be refused too.
    SheetGenerationTest()
    {
        RegisterScript();
        RegisterGis();
        RegisterDruvel();
        RegisterMapContent();
    }

    // Runs the generator alone, without the map creator around it, on a template named relative to
    // the temporary folder. The output is taken from the generator, so the caller owns the sheet
    // after the generator is gone. Callers test the result before using it.
    Owned<TDesktop> Generate(const QString& name, double dx = 0, double dy = 0)
    {
        const auto generator = New<TMSTemplateGenerator>();
        generator->FTemplateName = folder.Path(name);
        generator->FDeltaX = dx;
        generator->FDeltaY = dy;
        generator->DoIt();
        return OwnedAs<TDesktop>(generator->TakeOutput());
    }

    // The count runs on through a whole test and is not set back between generations. A test that
    // generates more than once notes it beforehand and reads only the texts from that position on.
    qsizetype Told() { return prompt.Texts().size(); }

    TempFolder folder;
};

TEST_F(SheetGenerationTest, TemplatesBecomeSheets)
{
    // The unknown property and the unknown section both stand before the nested template, so
    // finding INNER below also shows that neither of them ends the reading.
    folder.Write("a.mst", "; a comment\r\n[TText]\r\nTEXT=before\r\nEND\r\n[TMAPA]\r\nMINX=0\r\nMINY=0\r\n"
                          "WIDTH=0.42\r\nHEIGHT=0.297\r\nEND\r\n[TView]\r\nNAME=MAIN\r\nMINX=0.05\r\nMINY=0.05\r\n"
                          "WIDTH=0.2\r\nHEIGHT=0.2\r\nARE=por*.shp\r\nEND\r\n[TText]\r\nNAME=T\r\nTEXT=Titul\r\n"
                          "COLOUR=3\r\nEND\r\n[TNoSuchThing]\r\nX=1\r\nEND\r\n[TDeskTopFile]\r\nFILENAME=" +
                              folder.Path("b.mst").toUtf8() + "\r\nDELTAX=0.1\r\nEND\r\n");
    folder.Write("b.mst", "[TMAPA]\r\nNAME=INNER\r\nMINX=0\r\nMINY=0\r\nWIDTH=0.1\r\nHEIGHT=0.1\r\nEND\r\n");
    const Owned<TDesktop> sheet = Generate("a.mst", 0.01, 0.02);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->ElementsOf<TText>().size(), 1u) << "the text before the sheet is dropped";
    auto* view = As<TView>(sheet->FindElementName("MAIN"));
    ASSERT_TRUE(view);
    // The offsets given to Generate are added to the positions in the template: 0.05 + 0.01 = 0.06
    // across and 0.05 + 0.02 = 0.07 up. The tolerance covers only the rounding of the sums.
    EXPECT_NEAR(view->GetMinX(), 0.06, 1e-12);
    EXPECT_NEAR(view->GetMinY(), 0.07, 1e-12);
    ASSERT_TRUE(view->FindModelScript());
    // The ARE line is no property of the view but a pattern of layer files, and it becomes the one
    // layer of the view's model script.
    ASSERT_EQ(view->FindModelScript()->Layers().size(), 1u);
    auto* inner = As<TDesktop>(sheet->FindElementName("INNER"));
    ASSERT_TRUE(inner);
    // INNER lies at 0 in its own template and is moved by DELTAX=0.1 alone. Had the outer 0.01
    // been added as well, it would stand at 0.11.
    EXPECT_NEAR(inner->GetMinX(), 0.1, 1e-12) << "the nested offset, not the outer one";
    const QStringList told = prompt.Texts();
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0].startsWith("TText: Neregistrovaná vlastnost COLOUR")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("řádek 22")) << told[0].toStdString();
    EXPECT_TRUE(told[1].startsWith("Neregistrovaný element: TNOSUCHTHING")) << told[1].toStdString();
}

TEST_F(SheetGenerationTest, ValuesAreTakenInTheFormsOfTheProgramsFilesAndAnyOtherIsTold)
{
    // Every case sets one property, and the expected values of the others are those of an
    // untouched view: false, scale 0, clSilver and psDot. A refused value has to leave its own
    // property at that default too, so a half-applied value would show.
    struct Case {
        const char* line;
        bool readAfter;
        bool noMind;
        double scale;
        TColor penColor;
        TPenStyle penStyle;
        /// What is told, or nothing.
        const char* told;
    };
    // Booleans are taken as ANO, ne, True or 1, but not as Yes or 2. Numbers may have a decimal
    // comma, so 2500,5 gives 2500.5, while 1:5000 is refused as a whole and not read as 1. A
    // colour is taken as a hexadecimal number but not by its name, whereas a pen style is taken by
    // its name.
    const Case cases[] = {
        {"READAFTER=ANO", true, false, 0, clSilver, TPenStyle::psDot, ""},
        {"READAFTER=ne", false, false, 0, clSilver, TPenStyle::psDot, ""},
        {"READAFTER=True", true, false, 0, clSilver, TPenStyle::psDot, ""},
        {"NOMIND=1", false, true, 0, clSilver, TPenStyle::psDot, ""},
        {"READAFTER=Yes", false, false, 0, clSilver, TPenStyle::psDot, "READAFTER <- Yes"},
        {"NOMIND=2", false, false, 0, clSilver, TPenStyle::psDot, "NOMIND <- 2"},
        {"SCALE=2500,5", false, false, 2500.5, clSilver, TPenStyle::psDot, ""},
        {"SCALE=1:5000", false, false, 0, clSilver, TPenStyle::psDot, "SCALE <- 1:5000"},
        {"PENCOLOR=$0000FF", false, false, 0, 0xFF, TPenStyle::psDot, ""},
        {"PENCOLOR=clRed", false, false, 0, clSilver, TPenStyle::psDot, "PENCOLOR <- clRed"},
        {"PENSTYLE=psSolid", false, false, 0, clSilver, TPenStyle::psSolid, ""},
        {"PENSTYLE=plna", false, false, 0, clSilver, TPenStyle::psDot, "PENSTYLE <- plna"},
    };
    for (const Case& c : cases) {
        const qsizetype before = Told();
        // The line under test is always the seventh: four lines of TMAPA, then the TView header
        // and its NAME come before it. The expected text below relies on that number, so a line
        // added in front has to change it as well.
        folder.Write("f.mst", QByteArray("[TMAPA]\r\nWIDTH=0.1\r\nHEIGHT=0.1\r\nEND\r\n[TView]\r\nNAME=V\r\n") + c.line +
                                  "\r\nEND\r\n");
        const Owned<TDesktop> sheet = Generate("f.mst");
        ASSERT_TRUE(sheet) << c.line;
        auto* view = As<TView>(sheet->FindElementName("V"));
        ASSERT_TRUE(view) << c.line;
        EXPECT_EQ(view->FReadAfter, c.readAfter) << c.line;
        EXPECT_EQ(view->FNoMIND, c.noMind) << c.line;
        EXPECT_DOUBLE_EQ(view->GetScale(), c.scale) << c.line;
        EXPECT_EQ(view->FPenColor, c.penColor) << c.line;
        EXPECT_EQ(view->FPenStyle, c.penStyle) << c.line;
        EXPECT_EQ(view->FindModelScript(), nullptr) << c.line << ": a property's line is no layer";
        const QStringList told = prompt.Texts().mid(before);
        if (*c.told) {
            ASSERT_EQ(told.size(), 1) << c.line;
            EXPECT_EQ(told[0], QString("TView: Chyba nastavení\r") + c.told + " (" + folder.Path("f.mst") + ", řádek 7)");
        } else {
            EXPECT_TRUE(told.isEmpty()) << c.line << ": " << told.join('\n').toStdString();
        }
    }

    // The companion is an ini file, and takes the same forms.
    folder.Write("f.mst", "[TMAPA]\r\nWIDTH=0.1\r\nHEIGHT=0.1\r\nEND\r\n");
    // The generator finds the companion by itself, under the template's path with the extension
    // changed to .MSI. It is written only after the loop because f.mst is the name used there too:
    // an earlier companion would add its view and its complaint to every case. The template now
    // has no view of its own, so INFOVIEW can come only from here.
    folder.Write("f.MSI", "[INFOVIEW]\r\nReadAfter=ANO\r\nNoMIND=snad\r\n");
    const qsizetype before = Told();
    const Owned<TDesktop> sheet = Generate("f.mst");
    ASSERT_TRUE(sheet);
    auto* info = As<TView>(sheet->FindElementName("INFOVIEW"));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->FReadAfter);
    EXPECT_FALSE(info->FNoMIND);
    // A refusal in the companion names the file but no line, unlike one in a template.
    EXPECT_EQ(prompt.Texts().mid(before),
              QStringList{"TView: Chyba nastavení\rNoMIND <- snad (" +
                          ChangeFileExt(ResolvePath(folder.Path("f.mst")), ".MSI") + ")"});

    // So is a command file.
    folder.Write("f.m3c", "INFOVIEW.ReadAfter=ne\r\nINFOVIEW.NoMIND=snad\r\nINFOVIEW.Scale=2500,5\r\n");
    const qsizetype beforeCommands = Told();
    // The commands work on the sheet made above, where the companion left ReadAfter true. The
    // value ne thus has to change something, and a skipped first line would be noticed. The scale
    // stands after the refused second line to show that reading goes on.
    const auto commands = New<TMSCInterpret>();
    commands->SetName(folder.Path("f.m3c"));
    commands->SetInput(sheet.Get());
    commands->DoIt();
    EXPECT_FALSE(info->FReadAfter);
    EXPECT_FALSE(info->FNoMIND);
    EXPECT_DOUBLE_EQ(info->GetScale(), 2500.5);
    EXPECT_EQ(prompt.Texts().mid(beforeCommands),
              QStringList{"Čtení souboru " + folder.Path("f.m3c") + "\rChyba na řádku 2: Chyba nastavení NoMIND <- snad"});
}

TEST_F(SheetGenerationTest, ATemplateThatIncludesItselfIsSkipped)
{
    // The two templates place each other. While c.mst is being made it places d.mst, which asks
    // for c.mst again; that second request is told once and dropped, so the outer sheet ends with
    // the single nested sheet of d.mst.
    const QByteArray self = "[TMAPA]\r\nWIDTH=0.1\r\nHEIGHT=0.1\r\nEND\r\n[TDeskTopFile]\r\nFILENAME=";
    folder.Write("c.mst", self + folder.Path("d.mst").toUtf8() + "\r\nEND\r\n");
    folder.Write("d.mst", self + folder.Path("c.mst").toUtf8() + "\r\nEND\r\n");
    const Owned<TDesktop> sheet = Generate("c.mst");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->ElementsOf<TDesktop>().size(), 1u);
    ASSERT_EQ(Told(), 1);
    EXPECT_TRUE(prompt.Texts()[0].contains("vkládá sama sebe"));
}

TEST_F(SheetGenerationTest, ANestedTemplateThatGivesNoSheetIsSaidAndLeftOut)
{
    QDir().mkpath(folder.Path("folder.mst"));
    // Opening a pipe for reading waits until somebody writes to it, and /dev/zero has no end. Both
    // have to be turned down before any plain read of the content, otherwise the test would hang
    // instead of failing.
    ASSERT_EQ(mkfifo(folder.Path("pipe.mst").toUtf8().constData(), 0600), 0);
    // This file can be read but holds no section, so no sheet comes of it. That is told in other
    // words than a file that cannot be read at all.
    folder.Write("plain.txt", "root:x:0:0:root:/root:/bin/bash\n");
    const struct {
        QString file;
        const char* told;
    } cases[] = {
        {folder.Path("folder.mst"), "Šablonu %1 nelze přečíst; vynechána."},
        {folder.Path("pipe.mst"), "Šablonu %1 nelze přečíst; vynechána."},
        {"/dev/zero", "Šablonu %1 nelze přečíst; vynechána."},
        {folder.Path("plain.txt"), "Ze šablony %1 nevznikl žádný list; vynechána."},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.file.toStdString());
        // The text T follows the nested template, so it is present only if the generator carries
        // on after leaving the bad one out. The path is told just as the template gives it.
        folder.Write("outer.mst", "[TMAPA]\r\nMINX=0\r\nMINY=0\r\nWIDTH=0.2\r\nHEIGHT=0.2\r\nEND\r\n[TDeskTopFile]\r\n"
                                  "FILENAME=" + one.file.toUtf8() + "\r\nEND\r\n[TText]\r\nNAME=T\r\nEND\r\n");
        const qsizetype before = Told();
        const Owned<TDesktop> sheet = Generate("outer.mst");
        ASSERT_TRUE(sheet);
        EXPECT_NE(sheet->FindElementName("T"), nullptr) << "the rest of the template is read";
        EXPECT_EQ(prompt.Texts().mid(before), QStringList{QString(one.told).arg(one.file)});
    }
}

// A colleague's set of templates, wherever it lies: each places the next by a name within its own folder.
TEST_F(SheetGenerationTest, APlacedTemplateIsFoundBesideTheTemplateThatPlacesIt)
{
    const QByteArray sheet = "[TMAPA]\r\nWIDTH=0.1\r\nHEIGHT=0.1\r\nEND\r\n";
    // The placed template comes before the template's own text, so a walk through the elements in
    // order meets the innermost text first. That is what makes C B A the expected order.
    const auto placing = [&](const char* name, const QByteArray& placed) {
        return sheet + "[TDeskTopFile]\r\nFILENAME=" + placed + "\r\nEND\r\n[TText]\r\nNAME=" + name +
               "\r\nEND\r\n";
    };
    // The name is written with a backslash and a capital D, while the folder on disk is dily: the
    // lookup has to accept the other separator and another case. The second placed file does not
    // exist and must cost only its own place.
    folder.Write("sady/a.mst", placing("A", "Dily\\b.mst") + "[TDeskTopFile]\r\nFILENAME=chybi.mst\r\nEND\r\n");
    folder.Write("sady/dily/b.mst", placing("B", "c.mst"));
    folder.Write("sady/dily/c.mst", sheet + "[TText]\r\nNAME=C\r\nEND\r\n");
    // Not beside a.mst: found only by a lookup in the current folder.
    folder.Write("c.mst", sheet + "[TText]\r\nNAME=WRONG\r\nEND\r\n");
    const Owned<TDesktop> made = Generate("sady/a.mst");
    ASSERT_TRUE(made);
    QStringList texts;
    // Held in a std::function because the lambda calls itself for nested sheets, which a plain
    // auto variable cannot do by its own name.
    const std::function<void(TEntity&)> collect = [&](TEntity& entity) {
        for (TElement* element : entity.ElementsView()) {
            if (Is<TText>(element))
                texts << element->GetName();
            else if (auto* inner = As<TDesktop>(element))
                collect(*inner);
        }
    };
    collect(*made);
    EXPECT_EQ(texts.join(' '), "C B A");
    ASSERT_EQ(Told(), 1) << prompt.Texts().join('\n').toStdString();
    // The missing file is told by the full path where it was looked for, beside the template that
    // places it, together with the name of that template.
    EXPECT_EQ(prompt.Texts()[0], "Šablona " + ResolvePath(folder.Path("sady/chybi.mst")) + " vložená do " +
                                     folder.Path("sady/a.mst") + " neexistuje; list je bez ní.");

    struct Case {
        QString placing, name, found;
    };
    // An absolute name is kept as it is, and a relative one starts from the folder of the placing
    // template, whatever its case. A name that matches nothing still gives a path beside the
    // placing template, which the message about a missing file can then show.
    const QString absolute = folder.Path("sady/dily/c.mst");
    for (const Case& c : {Case{folder.Path("sady/a.mst"), absolute, absolute},
                          Case{folder.Path("sady/a.mst"), "dily/c.mst", absolute},
                          Case{folder.Path("sady/dily/b.mst"), "C.MST", absolute},
                          Case{folder.Path("sady/a.mst"), "nikde.mst", folder.Path("sady/nikde.mst")}})
        EXPECT_EQ(PlacedTemplatePath(c.placing, c.name), ResolvePath(c.found)) << c.name.toStdString();
}

// A view whose layer files are none of the data folder's, made by a script that gives no project map: the sheet
// would be printed without its map as if whole.
TEST_F(SheetGenerationTest, AViewWhoseLayersMatchNoFileIsTold)
{
    // MAIN asks for one pattern and INFO for two, which changes the text from singular to plural.
    // EMPTY has only a parameter that is no file pattern, so nothing is told of it. LATER shows
    // that a view marked READAFTER is told as well.
    folder.Write("v.mst", "[TMAPA]\r\nWIDTH=0.42\r\nHEIGHT=0.297\r\nEND\r\n[TView]\r\nNAME=MAIN\r\n"
                          "WIDTH=0.3\r\nHEIGHT=0.2\r\nLAYER=*.shp\r\nEND\r\n[TView]\r\nNAME=INFO\r\n"
                          "WIDTH=0.1\r\nHEIGHT=0.1\r\nLAYER=por*.shp\r\nARE=les*.shp\r\nEND\r\n"
                          "[TView]\r\nNAME=EMPTY\r\nWIDTH=0.1\r\nHEIGHT=0.1\r\nSOMETHING=1\r\nEND\r\n"
                          "[TView]\r\nNAME=LATER\r\nWIDTH=0.1\r\nHEIGHT=0.1\r\nREADAFTER=True\r\n"
                          "LAYER=okraj*.shp\r\nEND\r\n");
    folder.Write("data/popis.txt", "not a layer");
    // No project map is given to this creator, and that is why the unmatched patterns are told.
    // With FProjectMap set, an unmatched pattern is expected to pass in silence and the view draws
    // that map.
    const auto creator = New<TMapCreator>();
    creator->FTemplateName = folder.Path("v.mst");
    creator->FDataDirectory = folder.Path("data");
    creator->FNoMIND = true;
    creator->DoIt();
    const auto made = OwnedAs<TDesktop>(creator->TakeOutput());
    ASSERT_TRUE(made);
    ASSERT_TRUE(As<TView>(made->FindElementName("LATER"))->FReadAfter);
    const QString data = ResolvePath(folder.Path("data"));
    EXPECT_EQ(prompt.Texts().join('\n').toStdString(),
              ("MAIN: Soubor " + data + "/*.shp neexistuje.\nINFO: Soubory " + data + "/por*.shp, " + data +
               "/les*.shp neexistují.\nLATER: Soubor " + data + "/okraj*.shp neexistuje.")
                  .toStdString());
}

TEST_F(SheetGenerationTest, TheCompanionAddsAnInformationViewAndRemovesElements)
{
    folder.Write("e.mst", "[TMAPA]\r\nWIDTH=0.1\r\nHEIGHT=0.1\r\nEND\r\n[TText]\r\nNAME=A\r\nEND\r\n"
                          "[TText]\r\nNAME=B\r\nEND\r\n[TText]\r\nNAME=C\r\nEND\r\n");
    // Elements to remove are read from ELEMENT0 upwards until a number is absent. A goes, ELEMENT1
    // is not there, so ELEMENT2 is not reached and C stays. The ARE keys are counted from 1, and
    // both become layers of the one view.
    folder.Write("e.MSI", "[INFOVIEW]\r\nARE1=a*.shp\r\nARE2=b*.shp\r\nScale=1000\r\n"
                          "[REMOVE]\r\nELEMENT0=A\r\nELEMENT2=C\r\n");
    const Owned<TDesktop> sheet = Generate("e.mst");
    ASSERT_TRUE(sheet);
    auto* info = As<TView>(sheet->FindElementName("INFOVIEW"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetScale(), 1000);
    EXPECT_EQ(info->FindModelScript()->Layers().size(), 2u);
    EXPECT_EQ(sheet->FindElementName("A"), nullptr);
    EXPECT_NE(sheet->FindElementName("B"), nullptr);
    EXPECT_NE(sheet->FindElementName("C"), nullptr) << "the keys end where one is missing";
}

TEST_F(SheetGenerationTest, CommandFilesSetPropertiesAndAskForVariableTexts)
{
    const Owned<TmapSheet> sheet = New<TmapSheet>();
    for (const char* name : {"TITLE", "PLACE", "PATH"})
        sheet->AddNamed<TText>(name);
    // With a byte-order mark, for the test to write UTF-8.
    folder.Write("f.m3c", "\xEF\xBB\xBFTITLE.Text='Lesní mapa'\r\nNOBODY.Text=x\r\nPLACE.Text=?:Horní Les\r\n"
                          "PATH.Text=C:\\data\\mapa\r\nQUERYTEXTDLG\r\n");
    // QUERYTEXTDLG opens a modal dialog inside DoIt, so what operates it has to exist before the
    // commands run. PLACE is in the first row, its value began with ?: and is shown without that
    // mark. The changed cell reaches the text once the dialog is accepted.
    const ModalOperator user([](QDialog& dialog) {
        auto* grid = dialog.findChild<QTableWidget*>("Grid");
        ASSERT_EQ(grid->item(0, 0)->text(), "PLACE");
        EXPECT_EQ(grid->item(0, 1)->text(), "Horní Les");
        grid->item(0, 1)->setText("Dolní Les");
        dialog.accept();
    });
    const auto commands = New<TMSCInterpret>();
    commands->SetName(folder.Path("f.m3c"));
    commands->SetInput(sheet);
    commands->DoIt();
    // The quotes around the value are taken off when the command sets the property. TakeModifiers,
    // tested below, leaves them on, so that is done in a later step.
    EXPECT_EQ(sheet->GetTextByName("TITLE")->GetText(), "Lesní mapa");
    EXPECT_EQ(sheet->GetTextByName("PLACE")->GetText(), "Dolní Les");
    EXPECT_EQ(sheet->GetTextByName("PATH")->GetText(), "\\data\\mapa") << "a drive letter is a token too";
    ASSERT_EQ(Told(), 1);
    EXPECT_TRUE(prompt.Texts()[0].contains("Chyba na řádku 2: neznámý objekt (NOBODY)"));

    struct Case {
        const char* value;
        bool variable, command, list;
        const char* rest;
    };
    for (const Case& c : {Case{"?:!:Name", true, true, false, "Name"}, Case{"LIST:!:Elements", false, true, true,
                                                                            "Elements"},
                          Case{"'a'", false, false, false, "'a'"}, Case{"x(y):z", false, false, false, "x(y):z"}}) {
        QString value = c.value;
        // Takes the leading marks off the value in place and reports which ones it met. From
        // ?:!:Name it drops ?: and then !:, sets variable and command, and leaves Name. A colon
        // after other text, as in x(y):z, is no mark, and the value stays whole.
        const ValueModifiers found = TakeModifiers(value);
        EXPECT_EQ(found.variable, c.variable) << c.value;
        EXPECT_EQ(found.command, c.command) << c.value;
        EXPECT_EQ(found.list, c.list) << c.value;
        EXPECT_EQ(value, c.rest);
    }
}

TEST_F(SheetGenerationTest, CommandFilesGiveTheLegendItsLayerAndTheViewItsGrid)
{
    const Owned<TmapSheet> sheet = New<TmapSheet>();
    auto* view = sheet->AddNamed<TView>("MAPA");
    auto* part = New<TRectEntity>().Release();
    part->SetName("porosty");
    auto* areas = part->Add<TAreaCollection>();
    // Three areas share two symbols, and the 3 is added between the sevens. The legend must
    // therefore both merge equal values into one row and sort them: two rows, with 3 first.
    for (const char* symbol : {"7", "3", "7"}) {
        auto* area = areas->Add<TPropertyGeometryElement>();
        static_cast<TEntity*>(area->GetPropertiesAnyway())->Add<TStringElement>("Znacka", symbol);
    }
    view->AddToModel(part);
    auto* legend = sheet->AddNamed<TGeometryElementTable>("LEGENDA");
    legend->SetPropertyByName("Property1", "Znacka");
    legend->SetPropertyByName("SortBy1", "Znacka");
    auto* grid = sheet->AddNamed<TCross>("KRIZE");
    // The mark !: makes the value an expression evaluated on the sheet instead of a text. The
    // third line looks for a part that does not exist, after the second has already set the
    // legend's entity, so the two rows checked below also show that a failed command leaves the
    // earlier setting alone.
    folder.Write("g.m3c", "MAPA.AddToModel=!:FINDELEMENTBYNAME(KRIZE)\r\n"
                          "LEGENDA.Entity=!:FINDELEMENTBYNAME(MAPA).Model.FINDELEMENTBYNAME(porosty)."
                          "FINDELEMENTBYCLASS(TAreaCollection)\r\n"
                          "LEGENDA.Entity=!:FINDELEMENTBYNAME(MAPA).Model.FINDELEMENTBYNAME(lesy)\r\n");
    const auto commands = New<TMSCInterpret>();
    commands->SetName(folder.Path("g.m3c"));
    commands->SetInput(sheet);
    commands->DoIt();
    EXPECT_TRUE(As<TEntity>(view->GetModel())->Contains(grid)) << "the view draws the grid in its model's units";
    ASSERT_EQ(legend->GetGES()->Count(), 2) << "one row for each symbol";
    EXPECT_EQ(legend->GetGES()->Get(0)->GetName(), "3");
    ASSERT_EQ(Told(), 1);
    EXPECT_TRUE(prompt.Texts()[0].contains("Chyba na řádku 3: neznámý objekt")) << prompt.Texts()[0].toStdString();
}

// A data folder without layer files, as a new project's: the view draws the project's map, the command file
// lays its grid into the view's own model, and the variable texts start from the values given.
TEST_F(SheetGenerationTest, WithoutLayerFilesAViewDrawsTheProjectsMap)
{
    folder.Write("p.mst", "[TMAPA]\r\nWIDTH=0.42\r\nHEIGHT=0.297\r\nEND\r\n[TView]\r\nNAME=MAIN\r\nWIDTH=0.3\r\n"
                          "HEIGHT=0.2\r\nSCALE=5000\r\nLAYER=*.shp\r\nEND\r\n[TCross]\r\nNAME=KRIZE\r\nEND\r\n"
                          "[TView]\r\nNAME=POPIS\r\nWIDTH=0.1\r\nHEIGHT=0.1\r\nSOMETHING=1\r\nEND\r\n"
                          "[TText]\r\nNAME=NAZEV\r\nTEXT=?:Lesní hospodářský celek\r\nEND\r\n"
                          "[TText]\r\nNAME=LIST\r\nTEXT=SMO 5\r\nEND\r\n");
    // The creator runs this command file on its own, by the template's name with another
    // extension; the test starts no interpreter itself.
    folder.Write("p.M3C", "MAIN.AddToModel=!:FINDELEMENTBYNAME(KRIZE)\r\n");
    // The folder exists but is empty, so *.shp matches nothing and the view has to fall back on
    // the project map.
    ForceDirectories(folder.Path("data"));
    const auto maps = New<TOwnerEntity>();
    auto* map = maps->AddNamed<TOwnerEntity>("Porostní mapa");
    const auto creator = New<TMapCreator>();
    creator->FTemplateName = folder.Path("p.mst");
    creator->FDataDirectory = folder.Path("data");
    creator->FNoMIND = true;
    creator->FProjectMap = map;
    // Values given beforehand go only to texts marked with ?:. NAZEV takes the new value and keeps
    // its mark, so it still counts as variable afterwards. LIST has no mark and stays SMO 5
    // although a value is offered for it.
    creator->GetTextValues()->AddNameIsValue("NAZEV=LHC 123456 Zkušební les");
    creator->GetTextValues()->AddNameIsValue("LIST=not a variable text");
    creator->DoIt();
    const auto sheet = OwnedAs<TDesktop>(creator->TakeOutput());
    ASSERT_TRUE(sheet);
    auto* model = As<TEntity>(As<TView>(sheet->FindElementName("MAIN"))->GetModel());
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->Contains(map));
    // The view's model holds both the map and the grid side by side. Adding the grid to the map
    // itself would change the project just by making a sheet.
    EXPECT_TRUE(model->Contains(sheet->FindElementName("KRIZE")));
    EXPECT_TRUE(map->NoElements()) << "the grid stays out of the project's map";
    const auto* parameters = As<TEntity>(As<TView>(sheet->FindElementName("POPIS"))->GetModel());
    EXPECT_FALSE(parameters && parameters->Contains(map)) << "a view of parameters alone asked for no layer files";
    EXPECT_EQ(As<TText>(sheet->FindElementName("NAZEV"))->GetText(), "?:LHC 123456 Zkušební les");
    EXPECT_EQ(As<TText>(sheet->FindElementName("LIST"))->GetText(), "SMO 5");
    EXPECT_EQ(Told(), 0) << prompt.Texts().join('\n').toStdString();

    // Freeing the sheet leaves the project its map.
    const Ref<TElement> kept = map;
    sheet->Free();
    EXPECT_TRUE(kept);
}

TEST_F(SheetGenerationTest, TwelveVariableTextsGetTwelveRows)
{
    const Owned<TOwnerEntity> texts = New<TOwnerEntity>();
    for (int i = 0; i < 12; ++i)
        texts->AddNamed<TText>("T" + QString::number(i));
    int rows = 0;
    // The row count is read while the dialog is open, since the table goes with it. Starting from
    // 0, the check also fails if the dialog never appears.
    const ModalOperator user([&](QDialog& dialog) { rows = dialog.findChild<QTableWidget*>("Grid")->rowCount(); });
    const auto dialog = New<TVarTextDialog>();
    dialog->SetInput(texts);
    dialog->DoIt();
    EXPECT_EQ(rows, 12);
}

TEST_F(SheetGenerationTest, TheTargetViewFollowsTheSheetSystem)
{
    folder.Write("s.mst", "[TMAPA]\r\nWIDTH=0.42\r\nHEIGHT=0.297\r\nEND\r\n[TView]\r\nNAME=SMO5\r\nWIDTH=0.3\r\n"
                          "HEIGHT=0.2\r\nEND\r\n[TView]\r\nNAME=SMO10\r\nWIDTH=0.3\r\nHEIGHT=0.2\r\nEND\r\n"
                          "[TView]\r\nNAME=MAIN\r\nWIDTH=0.3\r\nHEIGHT=0.2\r\nEND\r\n");
    // Makes a sheet for one map space and returns the views centred on it, each with its scale.
    // The space is held by the parameter until the lambda returns, so it outlives the sheet that
    // refers to it.
    const auto place = [&](Owned<TMapSpace> owned) {
        TMapSpace* space = owned.Get();
        space->SetByDoubleRect({-700000, -1100000, -697500, -1098000});
        const auto creator = New<TMapCreator>();
        creator->SetInput(space);
        creator->FTemplateName = folder.Path("s.mst");
        creator->FDataDirectory = folder.Path();
        creator->DoIt();
        auto sheet = OwnedAs<TDesktop>(creator->TakeOutput());
        EXPECT_EQ(sheet->ExecuteCommandLine("MapSpace.Scale"), QString::number(space->GetScale()))
            << "command files reach the sheet's map space";
        QStringList centred;
        for (TView* view : sheet->ElementsOf<TView>()) {
            // The rectangle runs from -700000 to -697500, so its middle is -698750. That value is
            // exact in a double and can be compared directly. Views that are not the target keep
            // another centre and drop out.
            if (view->GetModelCenterX() == -698750)
                centred << view->GetName() + "@" + QString::number(view->GetScale());
        }
        return centred.join(' ');
    };
    // The template has views for SMO5 and SMO10 only. The 1:25000 sheet goes to SMO5 and the
    // 1:50000 sheet to SMO10, each at the scale of its own space. A plain map space belongs to no
    // such system and takes MAIN, with scale 0.
    EXPECT_EQ(place(New<TSMO_25>()), "SMO5@25000");
    EXPECT_EQ(place(New<TSMO_50>()), "SMO10@50000");
    EXPECT_EQ(place(New<TSMO_5>()), "SMO5@5000");
    EXPECT_EQ(place(New<TMapSpace>()), "MAIN@0");
}

TEST_F(SheetGenerationTest, AFolderIndexIsCheckedBeforeUse)
{
    const QString data = folder.Path("data");
    folder.Write("data/porosty.shp", "x");
    // Saves an index as the filler expects to find it: a MIND element whose PROP part holds the
    // folder's path and check sum, stored as MIND.mix in the data folder itself.
    const auto writeIndex = [&](const QString& path, double checkSum) {
        const auto mind = New<TOwnerEntity>();
        mind->SetName("MIND");
        auto* info = mind->AddNamed<TPathRectInfoElement>("PROP");
        info->FPath = path;
        info->FCheckSum = checkSum;
        mind->AddNamed<TOwnerEntity>("Seznam");
        SaveModel(*mind, JoinPath(data, "MIND.mix"));
    };
    const auto filler = New<TMapSheetFiller>();
    // Posted messages have to be dispatched before they show up in received. Clearing the list
    // afterwards makes each call report only the scripts asked for since the one before.
    const auto ran = [&] {
        DispatchMessages();
        QStringList scripts;
        for (const Received& message : received) {
            if (message.code == tm_Run)
                scripts << message.text;
        }
        received.clear();
        return scripts.join(' ');
    };

    // Without an index the user is asked whether to make one. At No the filler gives nothing back
    // and starts no script.
    prompt.QueueAnswer(Answer::No);
    EXPECT_EQ(filler->FolderIndex(data), nullptr);
    EXPECT_TRUE(prompt.Texts().last().endsWith("nemá ještě úžasný super index - vytvořit?"));
    EXPECT_EQ(ran(), "");

    folder.Write("data/MIND.mix", "damaged");
    prompt.QueueAnswer(Answer::No);
    EXPECT_EQ(filler->FolderIndex(data), nullptr);
    EXPECT_TRUE(prompt.Texts().last().contains("Chybný index - vytvořit nový?"));

    // The index is written twice because its file lies in the folder being summed: the sum is
    // taken with such an index already in place and then stored by writing it again. The path in
    // capitals still counts as the same folder.
    writeIndex(data.toUpper(), 0);
    const double sum = GetDirectoryCheckSum(data);
    writeIndex(data.toUpper(), sum);
    const qsizetype asked = Told();
    // Equal to the sum, not the sum plus 1: stale, and refreshed without a question.
    EXPECT_NE(filler->FolderIndex(data), nullptr);
    EXPECT_EQ(Told(), asked);
    // The index is handed back at once, and the refresh is only requested by a message to run a
    // script.
    EXPECT_EQ(ran(), "Mapper\\Mapper_Create_MIND_Reindex.ryn");
    EXPECT_EQ(filler->FActualDataDir, data);
    // The test never runs that script, so the file on disk is as stale as before. No second
    // request means that the file was not checked again.
    EXPECT_NE(filler->FolderIndex(data), nullptr) << "now from the cache";
    EXPECT_EQ(ran(), "");

    // A new filler is needed because the first one already holds this folder's index and would not
    // look at the file written next.
    const auto other = New<TMapSheetFiller>();
    writeIndex("C:\\ELSEWHERE", 0);
    prompt.QueueAnswer(Answer::No);
    EXPECT_EQ(other->FolderIndex(data), nullptr);
    EXPECT_TRUE(prompt.Texts().last().contains("Nesouhlasí cesta"));
}

} // namespace
} // namespace kib
