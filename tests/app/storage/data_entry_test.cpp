// Typing into an element grid over a stored plan, with and without cursor rules.

#include "app/queries/grid/element_grid.h"
#include "tests/support/script_fixture.h"
#include "tests/support/test_unit.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace kib::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Shows six columns, hides the others, and makes VYSKA a right-aligned field of type 'I' with room
// for two characters; the typing tests count on both limits.
class SpeciesGrid : public TStringGridMuj {
protected:
    void UpravGrid() override
    {
        const QStringList shown = {"DR_ZKR", "ZAST", "TLOUSTKA", "VYSKA", "BON_A", "DR_ZAS_CEL"};
        for (TVlastnostiSloupcu* column : VlastnostiSloupcuMN->Items()) {
            column->FViditelny = shown.contains(column->FNazevProperty);
            if (column->FNazevProperty == u"VYSKA") {
                column->FTypPolozky = u'I';
                column->FPocetZnaku = 2;
                column->FPoziceTisku = TPoziceTisku::naPravo;
            }
        }
    }
};

class DataEntry : public testing::Test, public ScriptFixture {
protected:
    DataEntry()
    {
        FillPlan(plan.Folder(), {1});
        const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
        // The local handle ends with the constructor while species goes on pointing into the
        // unit's tree, so the object model has to hold the unit from here on.
        world->GetObjectModel()->AddElement(unit);
        unit->nactiPrvniOddeleni();
        unit->LHC()->nastavAktualniNaPrvni();
        species = unit->LHC()->Oddeleni()->Storeys()[0]->DrevinaMN();

        // Make assigns to these four script variables, so they are declared before its first call.
        ScriptFixture::Run("tree: TElement\nfield: TElement\nrule: TElement\njump: TElement");
        Make("tree", "TPohybKurzoru", "PohybKurzoru", "ObjectModel");

        (new QVBoxLayout(&form))->addWidget(grid);
        form.resize(560, 120);
        grid->setObjectName("Species");
        grid->NastavVychoziVzhled();
        grid->ObLesMN = species;
        grid->NastavGrid();
        grid->MnozinuDoGriduAVlastnosti();
        form.show();
        // Type sends its keys to the focus widget, and without an active window there is none.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Rows count from 1 here, so GoTo(2, ...) stands on species->At(1); Qt's own calls, such as
    // item and setCurrentCell, count them from 0.
    void GoTo(int row, const QString& property)
    {
        grid->SetLRow(row);
        grid->SetCol(grid->ColDleProperty(property));
    }

    /// A line feed stands for Enter.
    static void Type(const QByteArray& keys)
    {
        // The focus widget is asked for anew at each key, since a key may open a cell editor or
        // move the focus.
        for (const char key : keys)
            QTest::keyClick(QApplication::focusWidget(), key == '\n' ? '\r' : key);
        DispatchMessages();
    }

    /// Has a script make an element in the variable, and add it to the owner.
    void Make(const QString& variable, const QString& elementClass, const QString& name, const QString& owner)
    {
        // One arg call puts in all four values without scanning the inserted text again, so a name
        // with a percent sign, such as "VypoctiBonA%", arrives unchanged.
        ScriptFixture::Run(QString("%1 = Create(%2)\n%1.Name = \"%3\"\n%4.AddElement(%1.VAR)")
                               .arg(variable, elementClass, name, owner));
    }

    void AddField(const QString& key) { Make("field", "TOwnerEntity", key, "tree"); }

    // The rule goes under whatever the script variable field holds, which is the element of the
    // last AddField, so the order of calls decides which column it belongs to.
    void AddRule(const QString& ruleClass, const QString& name, const QString& condition,
                 const QString& target = {})
    {
        Make("rule", ruleClass, name, "field");
        ScriptFixture::Run(QString("rule.Podminka = \"%1\"").arg(condition));
        if (!target.isEmpty())
            Make("jump", "TOkynkoTlacitko", target, "rule");
    }

    QString CurrentProperty() const { return grid->ColumnAt(grid->currentColumn())->FNazevProperty; }

    const PlanProgramFolder program;
    const EmptyPlan plan{PlanForm::Sqlite};
    TDrevinaMN* species;
    QWidget form;
    // Has no parent until the constructor adds it to the form's layout; from then on the form
    // deletes it.
    SpeciesGrid* grid = new SpeciesGrid;
};

TEST_F(DataEntry, OnlyAcceptedChangesAreWrittenAndMarked)
{
    TDrevina& row = *species->At(1);
    GoTo(2, "VYSKA");
    // The letter is refused, so Enter finds the old 28 and leaves the row unmarked, yet still
    // moves one column on.
    Type("x\n");
    EXPECT_EQ(row.FVYSKA, 28);
    EXPECT_FALSE(row.BylEditovan());
    EXPECT_EQ(row.GetBarva("VYSKA"), clInfoBk);
    EXPECT_EQ(grid->currentColumn(), grid->ColDleProperty("vyska") + 1);

    GoTo(2, "VYSKA");
    // Only 3 and 1 are kept: the letter is refused, and the 7 would be a third character in a
    // field of two.
    Type("3a17\n");
    EXPECT_EQ(row.FVYSKA, 31);
    EXPECT_TRUE(row.BylEditovan());
    EXPECT_EQ(row.GetBarva("VYSKA"), clAqua);
    EXPECT_FALSE(species->At(0)->BylEditovan());

    GoTo(2, "VYSKA");
    Type("$");
    EXPECT_EQ(row.GetBarva("VYSKA"), clYellow);

    grid->SetPouzeCteni(true);
    GoTo(2, "VYSKA");
    Type("20$");
    EXPECT_EQ(row.FVYSKA, 31);
    EXPECT_EQ(row.GetBarva("VYSKA"), clYellow);
    EXPECT_THAT(prompt.Texts(), IsEmpty());
}

TEST_F(DataEntry, EnterRunsTheActionsOnItsRowAndJumpsByTheFirstRuleThatHolds)
{
    AddField("Species#VYSKA");
    AddRule("TAkcePoEntruIhned", "VypoctiBonA%", "VZDY");
    // Rules are tried in the order they were added: 35 > 30 jumps to ZAST, while 20 fails this one
    // and falls to VZDY, which leads to DR_ZKR.
    AddRule("TPodminkaSkoku", "tall", "VYSKA > 30", "Species#ZAST");
    AddRule("TPodminkaSkoku", "other", "VZDY", "Species#DR_ZKR");
    GoTo(2, "VYSKA");
    Type("35\n");
    EXPECT_GT(species->At(1)->FBON_A, 30);
    EXPECT_EQ(species->At(0)->FBON_A, 28);
    EXPECT_EQ(grid->item(1, grid->ColDleProperty("BON_A"))->text().toInt(), species->At(1)->FBON_A);
    EXPECT_EQ(grid->GetLRow(), 2);
    EXPECT_EQ(CurrentProperty(), "ZAST");

    GoTo(1, "VYSKA");
    Type("20\n");
    EXPECT_EQ(CurrentProperty(), "DR_ZKR");
    EXPECT_THAT(prompt.Texts(), IsEmpty());
    EXPECT_THAT(unresolvedNames, IsEmpty());
}

TEST_F(DataEntry, LeavingACellRunsItsActionsAndALabelIsNoTarget)
{
    (new QLabel(&form))->setObjectName("Hint");
    AddField("Species#VYSKA");
    AddRule("TAkcePoExitu", "VypoctiBonA", "");
    AddField("Species#ZAST");
    AddRule("TPodminkaSkoku", "first", "VZDY::NAPRED", "Hint");
    GoTo(1, "VYSKA");
    Type("35");
    // No Enter is typed: moving the current cell away has to store the 35 and run the action on
    // the row being left, At(0), not on the second row, which is entered.
    grid->setCurrentCell(1, grid->ColDleProperty("ZAST"));
    EXPECT_GT(species->At(0)->FBON_A, 30);
    Type("\n");
    EXPECT_THAT(prompt.Texts(), ElementsAre("Nastavovaná kontrola \"Hint\" neni typu TWinControl"));
}

TEST_F(DataEntry, CellsShowTheirMarksAndRowsComeAndGo)
{
    species->At(1)->SetBarva("ZAST", clAqua);
    species->At(1)->SetChyba("ZAST", 7);
    const QImage picture = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(1, grid->ColDleProperty("ZAST")));
    EXPECT_EQ(picture.pixelColor(cell.center()), QColor(Qt::cyan));
    EXPECT_EQ(picture.pixelColor(cell.right() - 2, cell.center().y()), QColor(Qt::red));

    GoTo(1, "ZAST");
    grid->ZkopirujRadek();
    // The storey holds two species, so the copy is appended as the third row and becomes the
    // current one.
    EXPECT_EQ(grid->GetLRow(), 3);
    EXPECT_EQ(species->At(2)->GetDR_ZKR(), species->At(0)->GetDR_ZKR());
    grid->SmazRadek();
    EXPECT_EQ(grid->GetLRow(), 2);
    EXPECT_EQ(species->GetAktualniPrvek(), species->At(1));
}

} // namespace
} // namespace kib::test
