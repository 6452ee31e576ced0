/*
 * Takes a catalogue of plans from disk through its dialogs, once driven by a script and once
 * through a drive search that finds nothing. In the first test the entries are saved to a
 * temporary folder, and the script reads them back, picks one, opens its unit and shows the
 * owners, while a ModalOperator answers both dialogs. The checks on the unit follow once the
 * script has ended, through the object model. The second test compares the entries' files byte for
 * byte around the search.
 */
#include "app/codelists/books/code_books.h"
#include "app/codelists/books/owners.h"
#include "app/forest/tree/all.h"
#include "app/storage/sources/catalogue.h"
#include "app/storage/sources/catalogue_dialog.h"
#include "app/storage/unit/owners_dialog.h"
#include "kernel/world.h"
#include "platform/widgets/modal.h"
#include "tests/support/script_fixture.h"
#include "tests/support/test_unit.h"
#include "tests/support/window_support.h"

#include <QTableWidget>

namespace kib::test {
namespace {

using testing::ElementsAre;

class CatalogueDialogs : public testing::Test, public ScriptFixture {
protected:
    const PlanProgramFolder program;
    const EmptyPlan plan{PlanForm::Sqlite};
    const TempFolder auxiliary;
};

TEST_F(CatalogueDialogs, AScriptOpensTheChosenPlanWhichKeepsItsEntryAndShowsItsOwnersWithTotals)
{
    FillPlan(plan.Folder(), {7, 12});
    {
        // This catalogue ends with the block, so the script's own catalogue has to get its entries
        // from the files written here.
        const Owned<TpolozkaSeznamuCelkuMN> catalogue = New<TpolozkaSeznamuCelkuMN>();
        catalogue->FAdresarPomDatu = auxiliary.Path();
        // The first entry names a folder that the test never makes. It must be listed all the
        // same, which puts the real plan on row 1, the row that the operator selects.
        for (const QString& folder : {QString("/nowhere"), plan.Folder()}) {
            TpolozkaSeznamuCelku* item = catalogue->AddNew();
            item->FLHC_KOD_Sc = 417;
            item->FadresarObecnychDat_Sc = folder;
            item->FTypDatLHP_St_SC = "DBlite";
            item->FViditelny = true;
        }
        catalogue->UlozAdresarePomDat();
    }
    QStringList listed;
    const ModalOperator user([&](QDialog& dialog) {
        if (auto* plans = dynamic_cast<CatalogueDialog*>(&dialog)) {
            for (int row = 0; row < plans->Table()->rowCount(); ++row)
                listed << plans->Table()->item(row, 5)->text();
            plans->Table()->selectRow(1);
            return Press(dialog, "Otevřít");
        }
        auto* owners = dynamic_cast<OwnersDialog*>(&dialog);
        ASSERT_NE(owners, nullptr);
        QTableWidget& grid = *owners->Table();
        // One owner, M12 of kind 3, holds every stand of both compartments; the last row adds them up.
        ASSERT_EQ(grid.rowCount(), 2);
        EXPECT_EQ(grid.item(0, 1)->text(), "M12");
        EXPECT_EQ(grid.item(0, 4)->text(), "4");
        EXPECT_EQ(grid.item(1, 2)->text(), "Celkem");
        EXPECT_EQ(grid.item(1, 9)->text(), grid.item(0, 9)->text());
        // With one owner the total equals the owner's value, so two zeros would pass the
        // comparison above without this check.
        EXPECT_NE(grid.item(1, 9)->text(), "0");
        grid.selectRow(0);
        Press(dialog, "Načíst majitele");
        Press(dialog, "Zavřít");
    });
    // The script frees the catalogue before it uses the unit, so the unit must keep hold of its
    // entry itself. The check of FPolozkaSeznamuCelkuOdkudPochazi below depends on that.
    ScriptFixture::Run(QString(R"(catalogue:TElement = Create(TpolozkaSeznamuCelkuMN)
catalogue.AdresarPomDatu = "%1"
catalogue.NactizAdresaruPomDat("False")
item:TElement = catalogue.VyberPolozku()
unit:TElement = item.OtevriLesniCelek()
catalogue.Free()
unit.UkazMajitele())")
                           .arg(auxiliary.Path()));
    EXPECT_THAT(unresolvedNames, testing::IsEmpty());
    EXPECT_EQ(listed.size(), 2);
    EXPECT_TRUE(listed.contains(plan.Folder()));

    auto* unit = As<TLesniCelek>(world->GetObjectModel()->FindElementName("LesniCelekZKatalogu"));
    ASSERT_NE(unit, nullptr);
    TElement* entry = unit->FPolozkaSeznamuCelkuOdkudPochazi;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetPropertyStringByName("adresarObecnychDat_Sc"), plan.Folder());
    EXPECT_EQ(unit->LHC()->Majitel()->OddeleniMN()->Count(), 2);
    EXPECT_THAT(prompt.Texts(),
                ElementsAre("Majitel 3-M12 *zz2*M12: načteno oddělení 2, porostních skupin 8."));
}

TEST_F(CatalogueDialogs, ASearchThatFindsNothingLeavesTheEntriesThatTheCatalogueHadAsTheyWere)
{
    // The key stands after 512 bytes of F7 and under no section, so an entry that was read and
    // written again would hardly give the same bytes.
    const QByteArray noise = QByteArray(512, '\xF7') + "\r\nLHC_KOD=12\r\n";
    const QString damaged = auxiliary.Write("12_1.pom/identifi.ini", noise);
    const QString sound =
        auxiliary.Write("417_1.pom/identifi.ini", "[LHC_pomocnych_Souboru]\r\nLHC_KOD=417\r\nLHC_NAZ=Bor\r\n");
    const QByteArray soundBefore = ReadBytes(sound);
    QFile settings(ProgramFolder() + "qvk.ini");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[ProhledavaneDisky]\r\n1=Z\r\n[NacitaneFormaty]\r\n1=DBlite\r\n");
    // Closing writes the buffered text out before the search runs.
    settings.close();

    const Owned<TpolozkaSeznamuCelkuMN> catalogue = New<TpolozkaSeznamuCelkuMN>();
    catalogue->FAdresarPomDatu = auxiliary.Path();
    catalogue->NactizAdresaruPomDat(false);
    // The damaged file counts as an entry too.
    ASSERT_EQ(catalogue->Count(), 2);
    CatalogueDialog dialog(*catalogue);
    dialog.SearchDrives();
    EXPECT_THAT(prompt.Texts(), ElementsAre("Nalezeno plánů: 0."));
    EXPECT_EQ(ReadBytes(damaged), noise);
    EXPECT_EQ(ReadBytes(sound), soundBefore);
    EXPECT_EQ(dialog.Table()->rowCount(), 2);
}

} // namespace
} // namespace kib::test
