/*
 * Builds small trees below root and checks how an element answers from its place in them: what it
 * finds through its owners, which elements a walk visits and what counts as an edit. Rows() and
 * DeletedRows() make their collection when it is first asked for, so a bare call to either is a
 * step of the test. Other tests cover colour and error marks, copies and grid columns.
 */
#include "sample_forest.h"

#include "app/forest/base/bark_switch.h"
#include "app/forest/base/cell_marks.h"
#include "app/forest/base/grid_columns.h"
#include "app/forest/base/recursors.h"
#include "app/forest/base/string_lists.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/scoped_value.h"

namespace kib::test {
namespace {

using ForestElement = ForestTest;

TEST_F(ForestElement, FindsWhatItsOwnersHold)
{
    TRow* leaf = rows.AddNew("1")->Rows()->AddNew("2");
    // The search upwards starts at the owner, so leaf, a TRow itself, does not find itself; the
    // search downwards passes over root in the same way.
    EXPECT_EQ(leaf->OwnerTypu<TRow>(), rows.At(0));
    EXPECT_EQ(root->prvniPrvekTypu<TRow>(), rows.At(0));
    EXPECT_EQ(leaf->LHC_KODOwnEnt(), -1);
    EXPECT_FALSE(leaf->ExportovatDoStandardu("VEK"));

    const TRow* header = root->AddNamed<TRow>("TLHC");
    const TRow* books = root->AddNamed<TRow>("CiselZarno");
    // Both were added below root after the leaf, so they are looked up by name among what an owner
    // holds, at the time of the call.
    EXPECT_EQ(leaf->LHCOwnEnt(), header);
    EXPECT_EQ(leaf->ciselZarnoOwnEnt(), books);

    const TempFolder folder;
    const Owned<TLesniStringListElement> exported =
        VytvorSeznamZeSekceIni(folder.Write("a.ini", "[S]\nVEK=ANO\nText=ano\n"), "S");
    exported->SetName("SeznamExportStandard");
    root->AddElement(exported);
    EXPECT_TRUE(leaf->ExportovatDoStandardu("vek"));
    // The property's name is matched in any letter case, but the value only as ANO: vek finds
    // VEK=ANO, and Text=ano does not count.
    EXPECT_FALSE(leaf->ExportovatDoStandardu("Text"));

    root->FTypDatLHP = TTypDatLHP::voq98;
    EXPECT_EQ(leaf->GetTypDatLHP(), TTypDatLHP::voq98);
    root->FTypDatLHP = TTypDatLHP::DBlite;
    EXPECT_EQ(leaf->GetTypDatLHP(), TTypDatLHP::voq98);
}

TEST_F(ForestElement, MakesTheFirstElementOfEveryCollectionBelowCurrent)
{
    // Two rows of three rows each, the last of them holding rows of its own; an empty collection, a leaf row,
    // and a collection below a plain entity, which the walk does not enter.
    Fill({"", ""});
    for (TRow* row : rows.Items()) {
        for (const char* name : {"a", "b", "c"})
            row->Rows()->AddNew(name);
    }
    TRowMN* deepest = rows.At(1)->Rows()->At(2)->Rows();
    deepest->AddNew("x");
    deepest->AddNew("y");
    // Called for its effect: row b gets a collection with nothing in it, which the walk must pass
    // without a current element.
    rows.At(0)->Rows()->At(1)->Rows();
    TOwnerEntity* plain = rows.At(0)->AddNamed<TOwnerEntity>("plain");
    TRowMN* hidden = plain->AddNamed<TRowMN>("TRowMN");
    hidden->AddNew("h1");
    hidden->AddNew("h2");

    root->nastavAktualniNaPrvni();
    EXPECT_EQ(rows.GetAktualniPrvek(), rows.At(0));
    EXPECT_EQ(rows.FJmenoStarehoPrvku, "PrvekNeni");
    for (TRow* row : rows.Items()) {
        EXPECT_EQ(row->Rows()->GetAktualniPrvek(), row->Rows()->At(0));
        // AddNew makes the added row current, so c was current before the walk, and its name is
        // kept as the old one.
        EXPECT_EQ(row->Rows()->FJmenoStarehoPrvku, "c");
    }
    EXPECT_EQ(deepest->GetAktualniPrvek(), deepest->At(0));
    EXPECT_EQ(deepest->FJmenoStarehoPrvku, "y");
    EXPECT_EQ(rows.At(0)->Rows()->At(1)->Rows()->GetAktualniPrvek(), nullptr);
    EXPECT_EQ(hidden->GetAktualniPrvek(), hidden->At(1));
}

TEST_F(ForestElement, KnowsWhatHasToBeSaved)
{
    TRow* row = rows.AddNew("1");
    row->SetBylEditovan(true);
    EXPECT_TRUE(root->BylEditovanNeboNoveVytvorenRekurz());
    root->NastavNebylEditovanVytvorRekurz();
    EXPECT_FALSE(root->BylEditovanNeboNoveVytvorenRekurz());

    row->DeletedRows();
    EXPECT_FALSE(root->MaSmazanyRekurz());
    row->DeletedRows()->AddNew("2");
    EXPECT_TRUE(root->MaSmazanyRekurz());
    // What was deleted below an element that is itself new does not count, so the same deleted row
    // now gives false.
    row->FPuvodni_oznaceni = kNewElementMark;
    EXPECT_FALSE(root->MaSmazanyRekurz());
}

TEST_F(ForestElement, WalksLeaveOutDeletedRows)
{
    Fill({"40", "41", "40", "4"});
    rows.At(0)->FTV_P = 1.5;
    rows.At(1)->FTV_P = 1;
    root->DeletedRows()->AddNew("x")->FTV_P = 100;

    // The sum comes out whole: 1.5 and 1 give 2. The 100 of the deleted row is left out unless the
    // walk starts at the deleted rows themselves, as below.
    EXPECT_EQ(root->SumaPodleProperty("TV_P"), 2);
    EXPECT_EQ(root->DeletedRows()->SumaPodleProperty("TV_P"), 100);
    // Repeated values are taken once, and whole values are compared: 4 is kept although 40 and 41
    // contain it.
    EXPECT_EQ(root->SumRetezecPodleProperty("Text", ","), "40,41,4");
    EXPECT_EQ(root->SeznamHodnotTypu("VEK")->Count(), 4);
    EXPECT_EQ(Walk<TSumVychovaDo40LET>(*root)->FSuma, 1.5);

    const ClassInfo* rowClass = &TRow::StaticClass();
    // Root and its four rows make 5. The next two give 4, as root has rows below it and lies in no
    // row.
    EXPECT_EQ(Walk<TPocetPrvku>(*root, rowClass)->FPocetElement, 5);
    EXPECT_EQ(Walk<TPocetHolin>(*root, rowClass)->FPocetElement, 4);
    EXPECT_EQ(Walk<TPocetPrvkuVEntite>(*root, rowClass, rowClass)->FPocetElement, 4);
    root->SmazEntityTridyRekursivne(*rowClass);
    EXPECT_EQ(rows.Count() + root->DeletedRows()->Count(), 0);
}

TEST_F(ForestElement, TakesTableStocksOverBark)
{
    const ScopedValue underBark(ZasobyBezKury, true);
    const TRow* row = rows.AddNew("1");
    // The flag is on at the start, so the calculation has to switch it off for the rows and put it
    // back afterwards.
    root->VypoctiVsechnyTabulkoveZasoby();
    EXPECT_FALSE(row->tookStockUnderBark);
    EXPECT_TRUE(ZasobyBezKury);
}

// A pair fills the twin of its name with _XML where there is one, and a value that the twin cannot read is told
// under the pair's own name.
TEST_F(ForestElement, IsFilledFromPairs)
{
    const Owned<TStringListElement> pairs = New<TStringListElement>();
    // Nothing names no property and is passed over in silence. VEK=7 comes in through the twin,
    // which makes 70 of it, and mojeUTF8 has dĂˇl recoded to dál.
    pairs->AddStringList({"VEK=x", "Nothing=1", "VEK=7", "Text=dĂˇl"});
    root->NactiProperty(pairs, Tcestin::mojeUTF8);
    EXPECT_EQ(std::tuple(root->FVEK, root->FText), std::tuple(70, "dál"));
    EXPECT_EQ(prompt.Texts(),
              QStringList{R"(Do vlastnosti "VEK" prvku jménem "TRow" nejde načíst hodnota "x".)"});
}

TEST_F(ForestElement, IsMarkedEditedOnlyByAChangeOfItsOwnValues)
{
    const auto edited = [](TRow& row, const char* property, const Value& value) {
        row.SetBylEditovan(false);
        row.SetPropertyByName(property, value);
        return row.BylEditovan();
    };
    TRow& row = *rows.AddNew("1");
    EXPECT_FALSE(edited(row, "Text", ""));
    EXPECT_TRUE(edited(row, "Text", "a"));
    EXPECT_FALSE(edited(row, "Text", "a"));
    EXPECT_TRUE(edited(row, "VEK", 4));
    // What every forest element has is no edit of its values.
    EXPECT_FALSE(edited(row, "RId", 12));
    EXPECT_EQ(row.FRId, 12);
    // Has to come before the Extend below: here Znacka is not yet a property of every forest
    // element, so the change marks the row.
    EXPECT_TRUE(edited(row, "Znacka", "b"));

    // A property that every forest element gains later no longer marks one.
    Publisher<TObecnyLesniPrvek>::Extend([](Publisher<TObecnyLesniPrvek>& p) {
        p.Computed("Znacka", [](TObecnyLesniPrvek&) { return QString(); }).Public();
    });
    EXPECT_FALSE(edited(row, "Znacka", "c"));
    EXPECT_EQ(row.FZnacka, "c");
}

TEST_F(ForestElement, MarksCostNothingUntilSet)
{
    root->SetBarva("VEK", clAqua);
    EXPECT_EQ(root->GetBarva("VEK"), cl3DLight);

    root->VlastnostiMNCreateKdyzNejsou();
    // An unset colour reads as clInfoBk once there are marks, so storing it adds nothing; Count
    // takes no colour, and SetChyba knows no VEKed. All three calls leave the marks empty.
    root->SetBarva("VEK", clInfoBk);
    root->SetBarva("Count", clAqua);
    root->SetChyba("VEKed", 3);
    EXPECT_EQ(root->GetBarva("Text"), clInfoBk);
    EXPECT_EQ(root->GetBarva("Count"), cl3DLight);
    EXPECT_TRUE(root->VlastnostiMN()->NoElements());

    // SetBarva also takes a name with ed after it, in any letter case: veked colours VEK.
    root->SetBarva("veked", clFuchsia);
    root->SetChyba("text", 3);
    EXPECT_EQ(root->GetBarva("VEK"), clFuchsia);
    EXPECT_EQ(root->GetChyba("Text"), 3);
    EXPECT_TRUE(root->MaModrouBarvu());
    root->smazModrouBarvu();
    EXPECT_FALSE(root->MaModrouBarvu());

    root->VlastnostiMN()->Free();
    EXPECT_EQ(root->GetBarva("VEK"), cl3DLight);
}

TEST_F(ForestElement, ACopyIsNewAndHasItsOwnColors)
{
    root->FRId = 7;
    root->FVEK = 80;
    root->VlastnostiMNCreate();
    root->SetBarva("VEK", clAqua);
    const Owned<TRow> copy = CopyOf(*root);
    root->SetBarva("VEK", clYellow);

    EXPECT_EQ(std::tuple(copy->FVEK, copy->FRId, copy->FVazba), std::tuple(80, -1, -1));
    EXPECT_TRUE(copy->BylNoveVytvoren());
    EXPECT_EQ(copy->GetBarva("VEK"), clAqua);
    EXPECT_NE(copy->Rows(), root->Rows());
}

TEST_F(ForestElement, ColorsKeepTheirStoredNumbers)
{
    const std::pair<TColor, int> numbers[] = {{clInfoBk, 0}, {clWhite, 1},    {clYellow, 2},
                                              {clAqua, 5},   {clFuchsia, 42}, {cl3DLight, -1}};
    for (const auto& [color, number] : numbers) {
        EXPECT_EQ(BarvaNaCislo(color), number);
        EXPECT_EQ(CisloNaBarvu(number), color);
        EXPECT_EQ(JeBarvaModra(color), number > 2);
        EXPECT_EQ(JeBarvaObycejna(color), number >= 0 && number <= 2);
    }
    EXPECT_FALSE(JeBarvaModra(clRed));
    EXPECT_EQ(prompt.Texts(), QStringList{"To je ale divná barva políčka."});
    const ScopedValue sqlite(SqliteColorNumbers, true);
    EXPECT_EQ(BarvaNaCislo(cl3DLight), 0);
}

TEST_F(ForestElement, GridColumnsFollowItsProperties)
{
    const Owned<TVlastnostiSloupcuMN> columns = TVlastnostiSloupcuMN::CreatePodle(TRow::StaticClass());
    EXPECT_EQ(columns->At(0)->GetName(), "SLOUP Ciselnik");
    columns->At(0)->FViditelny = false;
    columns->IndexujSe();
    // A hidden column gets -1 and takes no place, so the second column moves up to 0.
    EXPECT_EQ(std::tuple(columns->At(0)->FIndexVGridu, columns->At(1)->FIndexVGridu), std::tuple(-1, 0));
    EXPECT_EQ(columns->pocetViditelnychPolozek, columns->Count() - 1);
    EXPECT_EQ(TVlastnostiSloupcu::OrNone(columns->prvekDleJmena("Count")).FNadpis, "neni");
}

} // namespace
} // namespace kib::test
