/*
 * Fills a unit with code books, land and stands, saves it, and has a second process load the file
 * to check that nothing was lost or changed. The same test body runs in both processes and takes
 * its branch by whether a file was handed over. Each side turns its tree into lines of text with
 * the same function, and the first process compares the two lists. A fresh process matters because
 * it can hold nothing in memory left over from building the unit.
 */
#include "app/codelists/books/code_books.h"
#include "app/forest/register.h"
#include "app/forest/tree/all.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "tests/support/new_process.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

/// Every stored value of the tree, a line each.
void Describe(TElement& element, const QString& path, QStringList& lines)
{
    // The path from the root stands before every value, so a differing line tells by itself which
    // element it belongs to.
    const QString here = path + u'/' + element.ClassName() + u' ' + element.GetName();
    lines << here;
    for (const PropertyInfo* property : element.Class().Properties()) {
        // Computed properties are skipped, and so is the ID, which takes no part in the
        // comparison.
        if (property->IsStored(element) && property->name != "ID")
            lines << here + u'.' + property->name + u'=' + property->Get(element).ToText();
    }
    if (const auto* entity = As<TEntity>(&element)) {
        for (TElement* child : entity->Elements())
            Describe(*child, here, lines);
    }
}

/// Also asks for things by the ways that make a collection where they find none.
QStringList Describe(TLHC& unit)
{
    TCiselZarno* books = CodeBooksOf(unit);
    TDrevina* row = unit.Current<TDrevina>(TLHC::Pick::KdyzJe);
    TPorost* stand = unit.Current<TPorost>(TLHC::Pick::KdyzJe);
    // An empty list stands for a tree that lacks one of these parts, and it fails the comparison
    // with the filled one.
    if (!books || !row || !unit.RadekLHEvidenceMN())
        return {};
    // These four lookups go from the tree into the code books and come first in the list, where
    // the test checks them by position.
    QStringList lines = {row->OwnerEtaz()->GetPropertyStringByName("HS_nazev"),
                         stand->GetPropertyStringByName("MAJ_NAZ"),
                         books->majetkyMN()->OLH_DLE_MAJ("0", "7", "a", "A", 12),
                         stand->GetPropertyStringByName("ORG_UROVEN2_nazev")};
    // The values are thrown away; reading them serves to create collections that are still
    // missing. It has to happen before the description, so that both processes describe the tree
    // in the same state.
    for (const PropertyInfo* property : TCiselZarno::StaticClass().Properties())
        property->Get(*books);
    Describe(unit, {}, lines);
    return lines;
}

void Fill(TElement* element, std::initializer_list<std::pair<const char*, const char*>> values)
{
    // The pairs are written in the order given, and a property that refuses its text is reported
    // by name.
    for (const auto& [name, value] : values)
        EXPECT_TRUE(element->SetPropertyByName(name, QString(value))) << name;
}

void FillCodeBooks(TCiselZarno& books)
{
    // Puts one element into each collection of the books, which makes the At(0) calls below valid.
    for (const PropertyInfo* property : TCiselZarno::StaticClass().Properties()) {
        if (property->name.endsWith("MN"))
            As<TLesniMnozina>(books.GetPropertyElementByName(property->name))->SetNovyPrvek("1");
    }
    Fill(books.cisHsMN()->At(0), {{"CISLO_HS", "451"}, {"NAZEV_HS", "Smrkové"}, {"SEST_DTO", "n"}});
    Fill(books.HospSoubPhsMN()->At(0), {{"SlHospSoub35", "451"}});
    Fill(books.DrKtgPhsMN()->At(0), {{"EVLphs", "1/2"}, {"SpecPodminka", "VEK > 10"}});
    Fill(books.OrgUr2MN()->At(0), {{"Kod", "5"}, {"Popis", "Revír"}});
    Tmajetky* owner = books.majetkyMN()->At(0);
    Fill(owner->MajPoPorostechMN()->AddNew(), {{"ODD", "12"}, {"DIL", "A"}, {"POR", "a"}});
    Fill(owner->ParcelyMN()->AddNew(), {{"ParCis", "17"}});
    Fill(owner, {{"MAJ_KOD_C", "7"},
                 {"MAJ_NAZ_C", "Obec"},
                 {"PSC_txt_C", "123 45"},
                 {"OLH2_C", "druhý"},
                 {"NamePorostuOLH2", "12Aa"}});
}

void FillUnit(TLHC& unit)
{
    constexpr auto kAlways = TLHC::Pick::Vzdy;
    // The keys entered here are met again further down: 451 as HS of the storey, 7 as MAJ_KOD of
    // the stand and 5 in its ORG_UROVEN.
    FillCodeBooks(*unit.AddNamed<TCiselZarno>("CiselZarno"));
    Fill(&unit, {{"LHC_KOD", "123456"}, {"LHC_NAZ", "Žďár"}, {"LHC_PIL_HA", "12,34"}});
    Fill(unit.MajitelMN()->AddNew(), {{"MAJ_KOD", "7"}});
    Fill(unit.Add<TRadekLHEvidenceMN>()->AddNew(), {{"ODD", "12"}, {"PSK", "2/1"}, {"Plocha", "0,5"}});
    Fill(unit.Current<TOddeleni>(kAlways), {{"ODD", "12"}});
    Fill(unit.Current<TDilec>(kAlways), {{"DIL", "A"}});
    Fill(
        unit.Current<TPorost>(kAlways),
        {{"POR", "a"}, {"MAJ_KOD", "7"}, {"ORG_UROVEN", "1$5"}, {"KTG_Pridej", "31a"}, {"ZVL_STATUT", "14"}});
    Fill(unit.Current<TBezlesi>(kAlways), {{"BZL", "101"}, {"BZL_P", "0,2"}});
    Fill(unit.Current<TJinyPozemek>(kAlways), {{"JP", "501"}});
    Fill(unit.Current<TOstatni>(kAlways), {{"OST", "901"}});
    Fill(unit.Current<TPorostniSkupina>(kAlways),
         {{"PSK", "8"}, {"LT", "5K1"}, {"OCHR_PRIR", "EVL:1/2; PO:7; "}, {"CISLO_TEL_Lom", "3/4"}});
    Fill(unit.Current<TEtaz>(kAlways), {{"ETAZ", "8"}, {"VEK", "78"}, {"HS", "451"}});
    Fill(unit.Current<TZalesneni>(kAlways), {{"ZAL_DR", "BK"}});
    Fill(unit.Current<TDrevina>(kAlways), {{"DR_ZKR", "SM"}, {"ZAST", "100"}});
    unit.Current<TPoskozeni>(kAlways);

    TDrevina* row = unit.Current<TDrevina>(kAlways);
    row->VlastnostiMNCreate();
    row->SetBarva("ZAST", clFuchsia);
    // A deleted sub-compartment belongs to what is saved, so the file must carry it as well.
    unit.Oddeleni()->PresunDoSmazDilec(unit.Oddeleni()->DilecMN()->AddNew("B"));
}

TEST(WholeUnit, IsLoadedEqualByANewProcess)
{
    const test::TestWorld world;
    RegisterForest();
    // Only the second process has a file name here. It writes its description beside that file and
    // returns before building anything.
    if (const QString file = test::FileOfFirstProcess(); !file.isEmpty()) {
        const Owned<TLHC> loaded = OwnedAs<TLHC>(LoadModel(file));
        ASSERT_TRUE(loaded);
        QFile description(file + ".txt");
        ASSERT_TRUE(description.open(QFile::WriteOnly));
        description.write(Describe(*loaded).join(u'\n').toUtf8());
        EXPECT_EQ(world.prompt.Texts(), QStringList());
        return;
    }

    const test::TempFolder folder;
    const Owned<TLHC> unit = New<TLHC>();
    FillUnit(*unit);
    // Describing may create collections, so it comes before saving, and the file then holds the
    // tree as described.
    const QStringList saved = Describe(*unit);
    ASSERT_EQ(saved.mid(0, 4), (QStringList{"Smrkové", "Obec", "druhý", "Revír"}));
    SaveModel(*unit, folder.Path("unit.zrn"));
    ASSERT_TRUE(test::PassesInNewProcess(folder.Path("unit.zrn")));

    const QStringList loaded = QString::fromUtf8(test::ReadBytes(folder.Path("unit.zrn.txt"))).split(u'\n');
    // Running to the longer length catches missing and surplus lines alike, as value() gives an
    // empty string beyond the end of a list.
    for (qsizetype i = 0; i < std::max(saved.size(), loaded.size()); ++i)
        ASSERT_EQ(loaded.value(i), saved.value(i));
}

} // namespace
} // namespace kib
