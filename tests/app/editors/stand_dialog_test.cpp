/*
 * Drives the stand dialog on a small in-memory plan and checks both what the form shows while it
 * is open and what the unit and the dialog hold once it has closed. Nearly all of it goes through
 * Run, which sets the area and the unit, lets a lambda work the form inside the modal loop and
 * then presses a button. Storno is pressed where the group has to stay as it was for the next
 * showing. One dialog serves several showings within a test, so its settings and the received
 * messages carry over from one Run to the next. Colouring scripts are observed as tm_Run messages,
 * and the test itself sets the properties that a script would set.
 */
#include "app/editors/base/graphic_editor.h"
#include "app/editors/dialogs/property_grid.h"
#include "app/editors/register.h"
#include "app/editors/stands/stand_dialog.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/forest/surveyors.h"
#include "app/mapview/window/map_image.h"
#include "draw/geometry/palette.h"
#include "kernel/global_settings.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "platform/canvas/canvas.h"
#include "platform/core/scoped_value.h"
#include "platform/widgets/modal.h"
#include "tests/support/test_forest.h"
#include "tests/support/test_world.h"
#include "tests/support/window_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kib::test {
namespace {

using Form = TLHCPDIalog_Form;

/// A group "3b" of stand "a" on a parcel group of cadastral unit 600001, and the stand dialog of groups.
struct StandDialog : testing::Test, TestWorld {
    // The member initialisers further down have already made the collections and the dialog when
    // this body runs. Unit 600001 gets parcel group 7 with category code 10, and a parcel part
    // laid over the place where group "3b" stands. That overlap is what lets the dialog find the
    // parcels from the area alone.
    StandDialog()
    {
        RegisterEditors();
        land->CreateKatastrCislo(600001);
        parcels = land->CreateSkupinaParcelCislo(7);
        parcels->FKATPAR_KOD = 10;
        land->CreateParcelaCislo(15, 2, 0);
        GiveArea(*land->CreateParCast(), Square(0, 0, 200));
        group = AddStandGroup(*forest, *layer, 1, "3b", {0, 0}, 100);
        surveyors->AddNamed<Tgis_Taxator>("Jan Novák");
    }

    /// The dialog of the editor of stand groups.
    static Owned<TLHCPDialog> NewDialog()
    {
        // The limit of 10 turns a higher group number into non-forest land. The colour list is
        // indexed by age class from zero: class 3 gets 12, class 0 gets 15, and class 6 is already
        // past the six entries. The category list is what typed categories are checked against.
        Owned<TLHCPDialog> dialog = New<TLHCPDialog>();
        dialog->FDET = true;
        dialog->FMezBezlesi = 10;
        dialog->SetPropertyStringByName("ColorList", "15,14,13,12,11,10");
        dialog->FKATSList = "10,21a,32b";
        return dialog;
    }

    // The returned pointer does not own the area. Once the local owner is gone, the element has to
    // be what keeps the area alive.
    static TAreaElement* GiveArea(TGeometryElement& element, const Path& ring)
    {
        const Owned<TAreaElement> area = NewArea(ring);
        element.SetGeometry(area);
        return area;
    }

    // The label properties are calculated after the ring is set, as they belong to that ring. The
    // caller keeps the returned owner for as long as the dialog or a unit is examined with this
    // area.
    static Owned<TAreaElement> NewArea(const Path& ring)
    {
        Owned<TAreaElement> area = New<TAreaElement>();
        area->SetCoords(ring);
        area->CalculateLabelProps();
        return area;
    }

    /// Opens the dialog on the area and the unit, lets the user work it, and answers its result.
    int Run(TAreaElement* area, Tgis_ForestUnit* unit, const std::function<void(Form&)>& work,
            const QString& button = "OK")
    {
        // Both are set anew for each showing, as the dialog object is reused. A null unit stands
        // for an area that has no unit yet, and the dialog then offers the one it made through
        // GetOutput.
        dialog->SetInput(area);
        dialog->SetOutput(unit);
        // The operator has to exist before DoIt, which does not return until the modal window is
        // closed. The button is pressed only if the lambda left the window open, so a lambda may
        // also close the form itself.
        const ModalOperator user([&](QDialog& window) {
            work(static_cast<Form&>(window));
            if (window.isVisible())
                Press(window, button);
        });
        dialog->DoIt();
        return dialog->FResult;
    }

    /// The colour in the middle of the preview.
    QColor Preview() const
    {
        // Pending messages are handled first, otherwise the bitmap could still hold the picture
        // from before the last change.
        DispatchMessages();
        const auto* device = As<TBitmapDevice>(dialog->GFrame()->GetDevice());
        const QImage& image = device->GetBitmap()->Image();
        return image.pixelColor(image.rect().center());
    }

    // Collects the texts of the tm_Run messages in order of arrival. Nothing is removed from the
    // received list, so a later call also returns the scripts of earlier showings unless the test
    // clears the list.
    QStringList ScriptsRun()
    {
        DispatchMessages();
        QStringList scripts;
        for (const Received& message : received) {
            if (message.code == tm_Run)
                scripts << message.text;
        }
        return scripts;
    }

    // Turns a palette number into the colour that a widget or a pixel reports, so that
    // expectations can be written with the numbers of the colour lists.
    static QColor Palette(int number) { return ToQColor(DejBarvicku(number)); }

    // Changing the edit text makes the combo box emit its text signal, so the form reacts as it
    // does to typing. Picking an entry from the list is a different signal, which tests emit
    // themselves.
    static void Type(QComboBox* field, const QString& text) { field->setEditText(text); }

    // Members are initialised in the order of their declaration, so this one has to stay ahead of
    // the collections that are added to it.
    TOwnerEntity* const data = world->GetObjectModel()->AddNamed<TOwnerEntity>("DATA");
    Tgis_ForestModel* const forest = data->AddNamed<Tgis_ForestModel>("LHC");
    Tgis_ParcelModel* const land = data->AddNamed<Tgis_ParcelModel>("PARCELY");
    Tgis_Taxator_Collection* const surveyors = data->AddNamed<Tgis_Taxator_Collection>("TAXATORI");
    TRectEntity* const layer = data->AddNamed<TRectEntity>("ARE_DET");
    Tgis_SkupinaParcel* parcels;
    Tgis_PorostniSkupina* group;
    // Made with its settings but not yet shown. The form itself comes with the first showing, so a
    // test that prepares files for the form can still replace the dialog before that.
    Owned<TLHCPDialog> dialog = NewDialog();
};

// Three showings: the first finds the parcels and links them on OK, the second sees that link as
// the stored one, and the third lies off the parcels with no unit at all. The order matters, as
// the red and then blue stored values depend on the link being absent first and present
// afterwards.
TEST_F(StandDialog, ShowsTheParcelGroupUnderTheAreaAndLinksTheGroupToIt)
{
    Run(As<TAreaElement>(group->GetGeometry()), group, [&](Form& form) {
        EXPECT_FALSE(form.p_Achtung->isVisibleTo(&form));
        EXPECT_EQ(form.ed_KU->text(), "600001");
        EXPECT_EQ(form.ed_SkParc->text(), "7");
        EXPECT_EQ(form.ed_Kategorie->text(), "10");
        // The group has no parcel group yet, so what it remembers is another one's.
        EXPECT_EQ(form.StoredLand[0]->styleSheet(), "color: red");
        EXPECT_EQ(form.Text(Form::kSkupina), "3b");
    });
    // The link is written by OK, not by the showing alone, and it points to the very parcel group
    // made in the constructor.
    EXPECT_EQ(group->GetSkupinaParcel(), parcels);

    Run(As<TAreaElement>(group->GetGeometry()), group, [&](Form& form) {
        EXPECT_EQ(form.StoredLand[1]->text(), "7");
        EXPECT_EQ(form.StoredLand[1]->styleSheet(), "color: blue");
        // Its quality flag is not 1.
        EXPECT_EQ(form.l_Kval->text(), "0");
        EXPECT_EQ(form.l_Kval->styleSheet(), "color: red");
    });

    // Far from every parcel.
    const Owned<TAreaElement> away = NewArea(Square(1000, 1000, 50));
    // ShowPath fills the levels from an existing stand, then two of them are overtyped. Stand "b"
    // does not exist yet, so OK has to make both the stand and the group "5c" in it, and the group
    // stays without a parcel group.
    Run(away, nullptr, [&](Form& form) {
        EXPECT_TRUE(form.p_Achtung->isVisibleTo(&form));
        EXPECT_EQ(form.ed_KU->text(), "");
        // A new area has no flag, so it warns of nothing.
        EXPECT_EQ(form.l_Kval->text(), "-");
        EXPECT_EQ(form.l_Kval->styleSheet(), "");
        form.ShowPath(group->Get_Porost());
        Type(form.Levels[Form::kPorost], "b");
        Type(form.Levels[Form::kSkupina], "5c");
    });
    const auto* added = As<Tgis_PorostniSkupina>(dialog->GetOutput());
    ASSERT_TRUE(added);
    EXPECT_EQ(added->GetName(), "5c");
    EXPECT_EQ(added->Get_Porost()->GetName(), "b");
    EXPECT_EQ(added->GetSkupinaParcel(), nullptr);
}

// The leading number of the name is the age class unless it exceeds the limit. With the limit at
// 10, "7b" gives class 7, "12a" gives class 0 and ticks non-forest land, and "x" gives class 0
// without the tick.
TEST_F(StandDialog, TheGroupsNumberGivesItsAgeClassColourAndPreview)
{
    struct Case {
        const char* name;
        int ageClass;
        bool nonForest;
    };
    // A number too long to read exceeds the limit as well; leading zeros are no length.
    for (const Case& typed :
         {Case{"12a", 0, true}, Case{"7b", 7, false}, Case{"  5", 5, false}, Case{"x", 0, false},
          Case{"10000000000a", 0, true}, Case{"00000000000007", 7, false}}) {
        SCOPED_TRACE(typed.name);
        // Hatch 1005 is entered before the name, so finding "1" afterwards proves that typing a
        // name sets the hatch again. Storno keeps the group at "3b", so each case starts from the
        // same state.
        Run(
            As<TAreaElement>(group->GetGeometry()), group,
            [&](Form& form) {
                form.ed_Srafa->setText("1005");
                Type(form.Levels[Form::kSkupina], typed.name);
                EXPECT_EQ(form.ed_VS->value(), typed.ageClass);
                EXPECT_EQ(form.cb_Bezlesi->isChecked(), typed.nonForest);
                EXPECT_EQ(form.ed_Srafa->text(), "1");
            },
            "Storno");
    }

    // Class 3 picks the entry at index 3 of "15,14,13,12,11,10", which is 12. The form's colour
    // field and the drawn preview are checked separately, as they are two different outputs.
    Run(As<TAreaElement>(group->GetGeometry()), group, [&](Form& form) {
        Type(form.Levels[Form::kSkupina], "3d");
        EXPECT_EQ(form.p_Color->Colour(), Palette(12));
        EXPECT_EQ(Preview(), Palette(12));
        form.ed_Srafa->setText("998");
    });
    EXPECT_EQ(group->GetName(), "3d");
    EXPECT_EQ(group->FBarva, 12);
    // The typed 998 is stored as 1, whereas the 1200 typed in the next showing is stored
    // unchanged.
    EXPECT_EQ(group->FZnacka, 1);
    EXPECT_EQ(group->FVEK_ST, 3);

    // Past the end of the list.
    Run(As<TAreaElement>(group->GetGeometry()), group, [&](Form& form) {
        Type(form.Levels[Form::kSkupina], "8d");
        form.ed_Srafa->setText("1200");
    });
    // Class 8 has no entry in a list of six, so the colour is 0 and not the last entry.
    EXPECT_EQ(group->FBarva, 0);
    EXPECT_EQ(group->FZnacka, 1200);

    // Reading the list drops blanks and skips an entry that is no number, so "x" leaves no gap and
    // the 4 moves up to the third place.
    dialog->SetPropertyStringByName("ColorList", "1, 2, x, 4");
    EXPECT_EQ(dialog->GetPropertyStringByName("ColorList"), "1,2,4");
}

// Colour comes from the stand's letter and hatch from the age class. In "bac" the letter "a" is
// second, and index 2 of "0,20,21,22" is 21. Class 3 gives hatch 1002 and class 5 gives 1004,
// while class 1 gets the plain 1.
TEST_F(StandDialog, TheOxanSchemeColoursByStandLetterAndHatchesByAgeClass)
{
    dialog->SetPropertyStringByName("Oxan", "True");
    dialog->FOxan_PorostList = "bac";
    dialog->SetPropertyStringByName("Oxan_ColorList", "0,20,21,22");
    dialog->SetPropertyStringByName("Oxan_SrafaList", "1001,1002,1003,1004");
    // The limit is raised to 40 in the form before a name is typed, as 34 would count as
    // non-forest land under the limit of 10. The age class of "34" is then its first digit, 3.
    Run(As<TAreaElement>(group->GetGeometry()), group, [&](Form& form) {
        EXPECT_TRUE(form.cb_Oxan->isChecked());
        EXPECT_EQ(form.l_User->text(), "OXAN");
        form.ed_MezBezlesi->setText("40");
        // Stand "a" is the second letter.
        Type(form.Levels[Form::kSkupina], "34");
        EXPECT_EQ(form.ed_VS->value(), 3);
        EXPECT_EQ(form.ed_Srafa->text(), "1002");
        EXPECT_EQ(form.p_Color->Hatch(), Qt::FDiagPattern);
        EXPECT_EQ(dialog->GetColor(), 21);

        Type(form.Levels[Form::kSkupina], "1");
        EXPECT_EQ(form.ed_Srafa->text(), "1");
        EXPECT_EQ(form.p_Color->Hatch(), Qt::NoBrush);
        // Above the limit of non-forest land, also by a number too long to read.
        for (const char* name : {"41", "10000000000"}) {
            Type(form.Levels[Form::kSkupina], name);
            EXPECT_EQ(form.ed_VS->value(), 0);
            // Non-forest land takes 15, which is entry 0 of the ordinary ColorList. Entry 0 of the
            // Oxan list is 0, so the letter scheme does not apply here.
            EXPECT_EQ(dialog->GetColor(), 15);
        }

        Type(form.Levels[Form::kSkupina], "5");
        EXPECT_EQ(form.p_Color->Hatch(), Qt::CrossPattern);
    });
    // The last name typed was "5", so the group keeps what that name gave: colour 21 for the stand
    // and hatch 1004 for the class.
    EXPECT_EQ(group->FBarva, 21);
    EXPECT_EQ(group->FZnacka, 1004);
    EXPECT_EQ(group->FVEK_ST, 5);
    EXPECT_TRUE(dialog->FOxan);

    // Switched off, the list by age class colours again.
    Run(As<TAreaElement>(group->GetGeometry()), group, [&](Form& form) {
        form.cb_Oxan->setChecked(false);
        Type(form.Levels[Form::kSkupina], "2");
        EXPECT_EQ(form.p_Color->Colour(), Palette(13));
        EXPECT_EQ(form.p_Color->Hatch(), Qt::NoBrush);
    });
    // Class 2 reads index 2 of the ordinary list, which is 13. The switch made in the form is also
    // kept in the dialog, as the next line checks.
    EXPECT_EQ(group->FBarva, 13);
    EXPECT_FALSE(dialog->FOxan);
}

// The script is an empty file that merely has to exist, since the dialog asks for it to be run by
// message. Opening the dialog yields the getter script and then the user's script, and typing a
// name asks for the user's script once more.
TEST_F(StandDialog, TheUserModeHandsTheColouringToAScript)
{
    QTemporaryDir folder;
    const QString script = folder.filePath("colours.ryn");
    QFile(script).open(QIODevice::WriteOnly);
    dialog->FUser = true;
    dialog->FUserScript = script;
    Run(As<TAreaElement>(group->GetGeometry()), group, [&](Form& form) {
        EXPECT_EQ(ScriptsRun(), (QStringList{"KIB\\Etc\\DET\\Dialog\\Get_user_script.ryn", script}));
        Type(form.Levels[Form::kSkupina], "4a");
        // What the script would do.
        dialog->SetPropertyStringByName("EdBarva", "7");
        // A property set from outside while the form is open reaches the preview at once, and OK
        // stores it in the group below.
        EXPECT_EQ(Preview(), Palette(7));
        dialog->SetPropertyStringByName("EdSrafa", "1003");
        dialog->SetPropertyStringByName("UserText", "Moje");
        EXPECT_EQ(form.l_User->text(), "Moje");
    });
    EXPECT_EQ(group->FBarva, 7);
    EXPECT_EQ(group->FZnacka, 1003);

    // The list still holds the two runs of the opening. The single addition comes from typing
    // "4a", so setting EdBarva, EdSrafa and UserText did not start the script again.
    EXPECT_EQ(ScriptsRun(), (QStringList{"KIB\\Etc\\DET\\Dialog\\Get_user_script.ryn", script, script}));

    // This file is not created, so the dialog asks for the setup script in its place.
    dialog->FUserScript = folder.filePath("none.ryn");
    dialog->UserChange();
    EXPECT_EQ(ScriptsRun().back(), "KIB\\Etc\\DET\\Dialog\\Setup_user_script.ryn");
}

// The root folder is empty at first, so neither colouring script exists there. Two names are typed
// in each showing, yet the getter is asked for once per showing and the setup script not at all.
TEST_F(StandDialog, AShowingTellsOfMissingColouringScriptsOnce)
{
    QTemporaryDir root;
    // The temporary folder is declared first and so outlives this guard, which points the root
    // folder to it for the length of the test.
    const ScopedValue rootFolder(RootDirectory, root.path());
    dialog->FUser = true;
    const QString getScript = "KIB\\Etc\\DET\\Dialog\\Get_user_script.ryn";
    const QString setupScript = "KIB\\Etc\\DET\\Dialog\\Setup_user_script.ryn";
    for (int showing = 1; showing <= 2; ++showing) {
        Run(As<TAreaElement>(group->GetGeometry()), group, [&](Form& form) {
            Type(form.Levels[Form::kSkupina], "4");
            Type(form.Levels[Form::kSkupina], "4a");
        });
        // Messages add up over the loop: one getter after the first showing, two after the second.
        EXPECT_EQ(ScriptsRun(), QStringList(showing, getScript));
    }

    // A script that exists runs every time, and between showings a missing one is told of again.
    QDir(root.path()).mkpath("KIB/Etc/DET/Dialog");
    QFile(root.filePath("KIB/Etc/DET/Dialog/Setup_user_script.ryn")).open(QIODevice::WriteOnly);
    // Forgetting the earlier messages lets the next list be exact: the getter, which is still
    // missing, once, and the setup script twice, for the opening and for the typed name.
    received.clear();
    Run(As<TAreaElement>(group->GetGeometry()), group,
        [&](Form& form) { Type(form.Levels[Form::kSkupina], "5a"); });
    EXPECT_EQ(ScriptsRun(), (QStringList{getScript, setupScript, setupScript}));
    dialog->FUserScript = "chybi.ryn";
    QFile::remove(root.filePath("KIB/Etc/DET/Dialog/Setup_user_script.ryn"));
    dialog->UserChange();
    dialog->UserChange();
    // The first three entries belong to the showing above. With the setup script removed again,
    // two calls outside a showing still give two messages, so the once-only rule holds within a
    // showing.
    EXPECT_EQ(ScriptsRun().mid(3), (QStringList{setupScript, setupScript}));
}

// With the mouse 5 pixels from the corner, a form placed there would hang over the edge. It has to
// be pushed back until its frame ends exactly at the desktop's corner.
TEST_F(StandDialog, OpenedAtTheMouseInTheDesktopsCornerItStaysWhole)
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    QCursor::setPos(desktop.bottomRight() - QPoint(5, 5));
    // The place is asked for before the dialog opens, as an editor does it. The frame is read
    // while the form is visible, and Storno leaves the group unchanged.
    const auto shown = [&](TAreaElement* area) {
        QRect place;
        PlaceAtMouse(*dialog);
        Run(area, group, [&](Form& form) { place = form.frameGeometry(); }, "Storno");
        return place;
    };
    // The first showing makes the form, after the editor asked for the place.
    const QRect first = shown(As<TAreaElement>(group->GetGeometry()));
    EXPECT_TRUE(desktop.contains(first)) << first.y() << " " << first.height();
    EXPECT_EQ(first.bottomRight(), desktop.bottomRight());

    // A group in two pieces shows one more field, so the form is taller than the last time.
    const Owned<TMultiAreaElement> pieces = New<TMultiAreaElement>();
    // The area handed to the dialog is one piece, while the group's geometry is the pair. That is
    // what brings up the additional field.
    const Owned<TAreaElement> piece = NewArea(Square(0, 0, 100));
    pieces->AddElement(piece);
    const Owned<TAreaElement> other = NewArea(Square(300, 0, 50));
    pieces->AddElement(other);
    group->SetGeometry(pieces);
    const QRect second = shown(piece);
    // Without this the second showing would prove nothing: a position computed from the earlier,
    // smaller height would fit as well.
    EXPECT_GT(second.height(), first.height());
    EXPECT_TRUE(desktop.contains(second)) << second.y() << " " << second.height();
    EXPECT_EQ(second.bottomRight(), desktop.bottomRight());
}

// The order of the categories counts: the first is the one shown in ed_KAT, and choosing another
// there moves it to the front.
TEST_F(StandDialog, CategoriesArePickedFromTheListAndChecked)
{
    group->Get_Porost()->FKATS = "10";
    Run(As<TAreaElement>(group->GetGeometry()), group, [&](Form& form) {
        // Changing a combo box in code does not emit its activation signals, so picks are emitted
        // by hand. "1" is only a part of "10" and not an entry of the list, and picking it leaves
        // the field as it was.
        auto* offered = form.findChild<QComboBox*>("ed_NewKAT");
        const auto pick = [&](const QString& category) { Q_EMIT offered->textActivated(category); };
        EXPECT_EQ(form.ed_KATS->text(), "10");
        pick("1");
        EXPECT_EQ(form.ed_KATS->text(), "10");
        pick("32b");
        EXPECT_EQ(form.ed_KATS->text(), "10,32b");
        EXPECT_EQ(form.ed_KAT->currentText(), "10");
        // Index 1 is "32b", so "10,32b" becomes "32b,10". The index is set first because the
        // signal alone does not change the selection.
        form.ed_KAT->setCurrentIndex(1);
        Q_EMIT form.ed_KAT->activated(1);
        EXPECT_EQ(form.ed_KATS->text(), "32b,10");
        EXPECT_EQ(form.ed_KATS->styleSheet(), "");
        form.ed_KATS->setText("32b,99");
        EXPECT_EQ(form.ed_KATS->styleSheet(), "color: red");
        // Categories are compared without regard to case, so "32B,21A" is accepted while "99"
        // turns the field red. The field is set back to valid text afterwards, as its last content
        // is what OK stores.
        form.ed_KATS->setText("32B,21A");
        EXPECT_EQ(form.ed_KATS->styleSheet(), "");
        form.ed_KATS->setText("32b,10");
    });
    EXPECT_EQ(group->Get_Porost()->FKATS, "32b,10");
}

TEST_F(StandDialog, TheGroupsHOSIsThatOfTheStandNamed)
{
    Tgis_Porost* first = group->Get_Porost();
    first->FHOS = "7";
    // Shares its levels with the first group down to sub-compartment "A", so the two stands differ
    // only by their letter and changing that letter moves from one to the other.
    Tgis_Porost* second = forest->CreateSkupina(1, 1, 1, "A", "b", "2a")->Get_Porost();
    second->FHOS = "2";
    Run(As<TAreaElement>(group->GetGeometry()), group, [&](Form& form) {
        EXPECT_EQ(form.ed_HOS->text(), "7");
        form.ed_HOS->setText("8");
    });
    EXPECT_EQ(first->FHOS, "8");

    // What was typed for the first stand does not go to the second with a new area.
    const Owned<TAreaElement> area = NewArea(Square(1000, 1000, 50));
    Run(area, nullptr, [&](Form& form) {
        form.ShowPath(first);
        Type(form.Levels[Form::kPorost], "b");
        EXPECT_EQ(form.ed_HOS->text(), "2");
        Type(form.Levels[Form::kSkupina], "4a");
    });
    // The existing stand "b" takes the new group. Its own value 2 survives, and the 8 entered
    // earlier remains with the first stand.
    EXPECT_EQ(As<Tgis_ForestUnit>(dialog->GetOutput())->Get_Porost(), second);
    EXPECT_EQ(second->FHOS, "2");
    EXPECT_EQ(first->FHOS, "8");
}

// Two rounds are needed: the second saves the already loaded dialog, so lists that were created by
// the loader in addition to the saved ones would show up as more than three.
TEST_F(StandDialog, ItsListsComeBackOnceFromASavedToolModel)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("dialog.zrn");
    dialog->SetPropertyStringByName("Oxan_ColorList", "0,20,21");
    dialog->SetPropertyStringByName("Oxan_SrafaList", "1001,1002");
    Owned<TElement> loaded;
    for (int round = 0; round < 2; ++round) {
        SaveModel(loaded ? *loaded : *dialog, file);
        loaded = LoadModel(file);
    }
    auto* again = As<TLHCPDialog>(loaded.Get());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ElementsOf<TIntegerListElement>().size(), 3);
    EXPECT_EQ(again->GetPropertyStringByName("ColorList"), "15,14,13,12,11,10");
    EXPECT_EQ(again->GetPropertyStringByName("Oxan_ColorList"), "0,20,21");
    EXPECT_EQ(again->GetPropertyStringByName("Oxan_SrafaList"), "1001,1002");
}

// A profile is a list of field names that Enter walks through. "zadny" names no field and is
// passed over, SG_Majitel means a row of the table, and after the last name the walk starts again.
TEST_F(StandDialog, TypedLettersAndEnterInAProfileOfPKDETMoveTheFocus)
{
    QTemporaryDir root;
    const ScopedValue rootFolder(RootDirectory, root.path());
    QDir(root.path()).mkdir("START");
    // The profiles have to be on disk before the form exists, which is why the dialog is replaced
    // after the file is closed.
    QFile file(root.filePath("START/PKDET.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[PK]\nRychly=ed_Skupina,zadny,ed_HOS,SG_Majitel\nJiny=ed_LHC\n");
    file.close();
    // The form reads the file when it is made.
    dialog = NewDialog();
    dialog->FDynamicProps = "Poznamka,Majitel";

    // The key goes straight to the widget, so the test does not depend on the window being active
    // on the desktop.
    const auto enter = [](QWidget* field) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &event);
    };
    Run(As<TAreaElement>(group->GetGeometry()), group, [&](Form& form) {
        // Without a profile: a letter typed as the sub-compartment or the stand leads on to the next field.
        form.Levels[Form::kDilec]->setFocus();
        Type(form.Levels[Form::kDilec], "B");
        EXPECT_EQ(form.focusWidget(), form.Levels[Form::kPorost]);
        Type(form.Levels[Form::kPorost], "a");
        EXPECT_EQ(form.focusWidget(), form.Levels[Form::kSkupina]);

        EXPECT_EQ(form.combo_PK->count(), 3);
        // Without a profile there is no next field to go to, and the call says so by returning
        // false.
        EXPECT_FALSE(form.MoveKurzor("ed_Skupina"));
        form.combo_PK->setCurrentText("Rychly");
        Q_EMIT form.combo_PK->textActivated("Rychly");
        EXPECT_EQ(dialog->FCursorMovingName, "Rychly");
        EXPECT_EQ(form.focusWidget(), form.Levels[Form::kSkupina]);
        EXPECT_EQ(form.combo_PK->toolTip(), "Pohyb ed_Skupina,zadny,ed_HOS,SG_Majitel");

        enter(form.focusWidget());
        EXPECT_EQ(form.focusWidget(), form.ed_HOS);
        enter(form.ed_HOS);
        EXPECT_EQ(form.focusWidget(), form.SG);
        // Majitel is the second name in "Poznamka,Majitel", hence row 1 when counted from zero.
        EXPECT_EQ(form.SG->currentRow(), 1);
        enter(form.SG);
        // The walk is back at its first field, and Enter has not closed the form. ed_KATS is not
        // in the profile, so it is left out of the Tab order too.
        EXPECT_EQ(form.focusWidget(), form.Levels[Form::kSkupina]);
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.ed_KATS->focusPolicy() & Qt::TabFocus);

        // The file has no such profile, so the form's own order is back.
        Q_EMIT form.combo_PK->textActivated("Default");
        EXPECT_FALSE(form.MoveKurzor("ed_Skupina"));
        EXPECT_TRUE(form.ed_KATS->focusPolicy() & Qt::TabFocus);
        Q_EMIT form.combo_PK->textActivated("Rychly");
    });
    EXPECT_EQ(dialog->GetPropertyStringByName("CursorMovingName"), "Rychly");
}

// Two fields get unusable text on purpose. The limit "xx" ends up as 100 instead of the earlier
// 10, and the unknown level "?" becomes ODD, so the surveyor goes to the unit that Get_Oddeleni
// returns.
TEST_F(StandDialog, TheFieldsAreWrittenBackToTheDialogsProperties)
{
    Run(As<TAreaElement>(group->GetGeometry()), group, [&](Form& form) {
        form.ed_MezBezlesi->setText("xx");
        form.combo_Taxator->setEditText("Jan Novák");
        form.Combo_VoqPro->setEditable(true);
        form.Combo_VoqPro->setEditText("?");
    });
    EXPECT_EQ(dialog->GetPropertyStringByName("txLHC"), "1");
    EXPECT_EQ(dialog->GetPropertyStringByName("txDilec"), "A");
    EXPECT_EQ(dialog->GetPropertyStringByName("txPorost"), "a");
    EXPECT_EQ(dialog->GetPropertyStringByName("txTaxator"), "Jan Novák");
    EXPECT_EQ(dialog->GetPropertyStringByName("txVoqPro"), "ODD");
    EXPECT_EQ(dialog->FMezBezlesi, 100);
    ASSERT_TRUE(group->Get_Oddeleni()->Get_Taxator());
    EXPECT_EQ(group->Get_Oddeleni()->Get_Taxator()->GetName(), "Jan Novák");
    EXPECT_EQ(dialog->Taxators(), surveyors);
}

// Both groups lie in the same Oddeleni but in different sub-compartments. Jan is set on
// sub-compartment "B" and Eva on the first group itself, so each group starts with a surveyor from
// another level.
TEST_F(StandDialog, ASurveyorGivenToALevelTakesItFromThoseBelowAndAGroupsOwnStays)
{
    auto* jan = As<Tgis_Taxator>(surveyors->FindElementName("Jan Novák"));
    auto* eva = surveyors->AddNamed<Tgis_Taxator>("Eva Malá");
    Tgis_PorostniSkupina* other = forest->CreateSkupina(1, 1, 1, "B", "a", "2a");
    other->Get_Dilec()->Set_Taxator(jan);
    group->Set_Taxator(eva);
    // Joins the surveyor's name and the level he is given at, so one comparison catches a change
    // of either.
    const auto surveyed = [](Tgis_ForestUnit* unit) {
        return unit->GetPropertyStringByName("Taxator") + '|' + unit->GetPropertyStringByName("VoqPro");
    };
    Run(As<TAreaElement>(group->GetGeometry()), group, [&](Form& form) {
        EXPECT_EQ(form.combo_Taxator->currentText(), "Eva Malá");
        EXPECT_EQ(form.Combo_VoqPro->currentText(), "PSK");
    });
    EXPECT_EQ(surveyed(group), "Eva Malá|PSK");
    EXPECT_EQ(surveyed(other), "Jan Novák|DIL");

    // Raising Eva to ODD covers both sub-compartments. Jan's entry at DIL gives way, so the other
    // group now reads "Eva Malá|ODD" and nothing is left under Jan.
    Run(As<TAreaElement>(group->GetGeometry()), group,
        [&](Form& form) { form.Combo_VoqPro->setCurrentText("ODD"); });
    EXPECT_EQ(surveyed(group), "Eva Malá|ODD");
    EXPECT_EQ(surveyed(other), "Eva Malá|ODD");
    EXPECT_TRUE(jan->NoElements());
}

// With FDET off the dialog works on stands, so its output is a Tgis_Porost and the panel for the
// group's name is hidden.
TEST_F(StandDialog, WithoutDetailANewAreaBecomesAStandOfTheSubCompartment)
{
    dialog->FDET = false;
    dialog->FZAKColor = 9;
    const Owned<TAreaElement> area = NewArea(Square(120, 0, 50));
    Run(area, nullptr, [&](Form& form) {
        EXPECT_FALSE(form.Panel_Skupina->isVisibleTo(&form));
        for (const auto& [level, text] : {std::pair(Form::kLHC, "1"),
                                          {Form::kLS, "1"},
                                          {Form::kOddeleni, "1"},
                                          {Form::kDilec, "a"},
                                          {Form::kPorost, "c"}})
            Type(form.Levels[level], text);
        form.ed_KATS->setText("21a");
    });
    auto* stand = As<Tgis_Porost>(dialog->GetOutput());
    ASSERT_TRUE(stand);
    EXPECT_EQ(stand->GetName(), "c");
    EXPECT_EQ(stand->GetParentUnit(), group->Get_Dilec());
    // The stand holds the very area that was passed in, not a copy. The sub-compartment typed as
    // "a" was found as the existing "A".
    EXPECT_EQ(stand->GetGeometry(), area.Get());
    EXPECT_EQ(stand->FBarva, 9);
    EXPECT_EQ(stand->FZnacka, 1);
    EXPECT_EQ(stand->FKATS, "21a");
    EXPECT_EQ(stand->GetSkupinaParcel(), parcels);

    // Only the first letter names the stand, so "ab" is the stand "a" that exists.
    const Owned<TAreaElement> more = NewArea(Square(120, 100, 50));
    Run(more, nullptr, [&](Form& form) { Type(form.Levels[Form::kPorost], "ab"); });
    EXPECT_EQ(dialog->GetOutput(), group->Get_Porost());
    // The two are "a" and "c", so the area named "ab" added no third stand.
    EXPECT_EQ(group->Get_Dilec()->GetItems()->Count(), 2);

    // Outside the division, the stand keeps its letter.
    Run(area, stand, [&](Form& form) {
        Type(form.Levels[Form::kLHC], "");
        Type(form.Levels[Form::kPorost], "");
    });
    EXPECT_EQ(dialog->GetOutput(), stand);
    EXPECT_EQ(stand->GetName(), "c");
}

} // namespace
} // namespace kib::test
