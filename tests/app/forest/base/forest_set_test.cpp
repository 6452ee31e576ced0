/*
 * Tests how a TRowMN names, finds, sorts and aggregates its TRow elements and which one it holds
 * as current. The tests work on rows, the set inside the fixture's root; those that need content
 * call Fill, which names the rows 0, 1, 2 and leaves none current. FJmenoStarehoPrvku takes the
 * new element's short name on creation, but the previous element's when another is selected. Order
 * joins the short names, so one comparison covers content and sequence.
 */
#include "sample_forest.h"

#include "platform/core/error.h"

namespace kib::test {
namespace {

using ForestSet = ForestTest;

TEST_F(ForestSet, NamesItsElementsAndRefusesStrangers)
{
    // The prefix is "ODD" with a space behind it, compared with case: "ODD 13" counts as prefixed
    // and is kept, while "odd 14" is taken as a bare short name and becomes "ODD odd 14".
    for (const auto& [name, shortName] : {std::pair{"12", "12"}, {"ODD 13", "13"}, {"odd 14", "odd 14"}}) {
        rows.AddNamed<TRow>(name);
        EXPECT_EQ(rows.FJmenoStarehoPrvku, shortName);
    }
    EXPECT_EQ(rows.ZaSebouStr("Name", ","), "ODD 12,ODD 13,ODD odd 14");

    EXPECT_EQ(rows.AddNamed<TOwnerEntity>("x"), nullptr);
    EXPECT_EQ(prompt.Texts(), QStringList{R"(Prvek "x" neni typem pro mnozinu "TRowMN")"});
    EXPECT_EQ(rows.GetJmenoAktualnihoPrvku(), "odd 14");
}

TEST_F(ForestSet, NewElementsTakeTheFullNameOfTheirShortName)
{
    // A short name that begins as the prefix does is prefixed all the same; the empty one too.
    for (const QString shortName : {"12", "ODD 13", "ODD", "odd 14", "", " "}) {
        const QString fullName = rows.FullName(shortName);
        EXPECT_EQ(fullName.size(), 4 + shortName.size());
        EXPECT_EQ(fullName.constData()[fullName.size()], u'\0');
        EXPECT_GE(fullName.capacity(), fullName.size() + 2) << "room to align a designation in place";

        const auto check = [&](const TElement* element, const char* how) {
            ASSERT_NE(element, nullptr) << how;
            EXPECT_EQ(element->GetName(), fullName) << how;
            EXPECT_EQ(rows.GetAktualniPrvek(), element) << how;
            EXPECT_EQ(rows.FJmenoStarehoPrvku, shortName) << how;
            EXPECT_FALSE(rows.FJmenoStarehoPrvku.isNull()) << how;
        };
        check(rows.AddNew(shortName), "AddNew");
        rows.SmazVsechnyPrvkyVMnozine();
        rows.SetNovyPrvek(shortName);
        check(rows.GetAktualniPrvek(), "NovyPrvek");
        // The set already holds an element of this name, and a second one is still made, at index
        // 1. It is given the full name, which must not be prefixed again.
        rows.SetNovyPrvekVzdy(fullName);
        check(rows.At(1), "NovyPrvekVzdy");
        rows.SmazVsechnyPrvkyVMnozine();
    }
}

TEST_F(ForestSet, ElementsMadeAfterOneShortNameShareItsFullName)
{
    // In turn with one memo: the memo is made again where the prefix or the short name is another.
    const std::pair<QString, QString> cases[] = {{"ODD", "12"}, {"ODD", "12"},  {"ODD", "13"}, {"ODD", "ODD 14"},
                                                 {"ODD", ""},   {"ODD", "12"},  {"X", "12"},   {"", "12"},
                                                 {{}, "12"},    {"ODD", " 12"}, {"ODD", "12"}};
    TLesniMnozina::SharedName shared;
    QString twelve = "12";
    std::vector<const TElement*> sharing;
    for (const auto& [prefix, text] : cases) {
        const QString& shortName = text == "12" ? twelve : text;
        // The prefix stays the same text while it does not change, as a collection's prefix does.
        if (rows.FPredponaName != prefix || rows.FPredponaName.isNull() != prefix.isNull())
            rows.FPredponaName = prefix;
        rows.SetNovyPrvekVzdy(shortName);
        const TElement* plain = rows.GetAktualniPrvek();
        const QString plainBefore = rows.FJmenoStarehoPrvku;
        rows.AddNewSharingName(shortName, shared);
        const TElement* made = rows.GetAktualniPrvek();
        const std::string label = prefix.toStdString() + "|" + shortName.toStdString();
        ASSERT_NE(made, plain) << label;
        EXPECT_EQ(made->GetName(), plain->GetName()) << label;
        EXPECT_EQ(rows.FJmenoStarehoPrvku, plainBefore) << label;
        EXPECT_EQ(rows.FJmenoStarehoPrvku.isNull(), plainBefore.isNull()) << label;
        if (prefix == "ODD" && shortName == "12")
            sharing.push_back(made);
    }
    // Cases 0, 1, 5 and 10, counted from 0, qualify. The first two are neighbours and share one
    // buffer; before the third the memo went through other short names, so its buffer is new.
    ASSERT_EQ(sharing.size(), 4u);
    EXPECT_EQ(sharing[0]->GetName().constData(), sharing[1]->GetName().constData());
    EXPECT_NE(sharing[1]->GetName().constData(), sharing[2]->GetName().constData());

    // A short name written in place is another text to the memo.
    rows.AddNewSharingName(twelve, shared);
    twelve[1] = u'3';
    rows.AddNewSharingName(twelve, shared);
    EXPECT_EQ(rows.GetAktualniPrvek()->GetName(), "ODD 13");
    EXPECT_EQ(rows.FJmenoStarehoPrvku, "13");
}

TEST_F(ForestSet, PrefixesAnUnnamedElementAsStartsWithTellsThePrefix)
{
    // A null prefix is had by no name but a null one; an empty prefix by every name but a null one.
    const std::tuple<QString, QString, QString> cases[] = {
        {QString(), {}, "TRow"}, {QString(), "x", "x"}, {"", {}, " "}, {"", "x", "x"}, {"ODD", {}, "ODD "},
        {"ODD", "x", "ODD x"},  {"ODD", "ODD", "ODD"}};
    for (const auto& [prefix, name, expected] : cases) {
        rows.FPredponaName = prefix;
        TRow* row = New<TRow>().Release();
        if (!name.isNull())
            row->SetName(name);
        rows.AddElement(row);
        EXPECT_EQ(row->GetName(), expected) << prefix.toStdString() << "|" << name.toStdString();
    }
}

TEST_F(ForestSet, HandsEachPieceOfAListToAnElementAsSplitGivesThem)
{
    // A split gives one piece more than there are separators, and just one empty piece at the end
    // is dropped: "" gives no row, "a," one, and "a,b,," three, the last with an empty text.
    for (const QString list : {"", ",", "a", "a,", ",a", "a,,b", "a,b,", "a,b,,"}) {
        rows.SmazVsechnyPrvkyVMnozine();
        rows.SetStringNasobnychHodnot("Text", list, ',');
        QStringList pieces = list.split(',');
        if (pieces.last().isEmpty())
            pieces.removeLast();
        ASSERT_EQ(rows.Count(), pieces.size()) << list.toStdString();
        for (int i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(rows.At(i)->FText, pieces[i]) << list.toStdString();
        rows.SetStringNasobnychPrvku(list, ',');
        for (int i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(rows.At(i)->GetName(), "ODD " + pieces[i]) << list.toStdString();
    }
}

TEST_F(ForestSet, CreatesAndSelectsByName)
{
    EXPECT_EQ(rows.AktualniPrvekKdyzJe(), nullptr);
    EXPECT_EQ(rows.AktualniPrvekVzdyN()->GetName(), "ODD Vzdy");
    rows.SetPropertyStringByName("NovyPrvek", "a");
    // NovyPrvek compares without case, so "A" finds "a" taken: nothing is added and no element is
    // current any more. SetNovyNeboAktualniPrvek would select the holder instead, and
    // SetNovyPrvekVzdy adds a second "a" regardless.
    rows.SetPropertyStringByName("NovyPrvek", "A");
    EXPECT_EQ(rows.GetAktualniPrvek(), nullptr);
    EXPECT_EQ(rows.FJmenoStarehoPrvku, "a");
    rows.SetNovyNeboAktualniPrvek("a");
    EXPECT_EQ(rows.GetPropertyElementByName("Row"), rows.At(1));
    rows.SetNovyPrvekVzdy("a");
    EXPECT_EQ(Order(rows), "Vzdyaa");
    EXPECT_FALSE(rows.PrvekJeVMnozine(rows.GetPrazdny()));
}

TEST_F(ForestSet, FindsByShortNameAsItsFullNameWouldBeFound)
{
    Fill({"", "", ""});
    rows.At(1)->SetName("odd 1a");
    rows.At(2)->SetName("ODDx2");
    // The rows are now called "ODD 0", "odd 1a" and "ODDx2". Whole names are compared, without
    // case: "1" is only part of "1a", "x2" would need a space after the prefix, and "0 " has a
    // blank too many.
    const std::pair<const char*, int> cases[] = {{"0", 0},   {"1A", 1}, {"1a", 1}, {"1", -1},
                                                 {"x2", -1}, {"2", -1}, {"", -1},  {"0 ", -1}};
    for (const auto& [shortName, index] : cases) {
        EXPECT_EQ(rows.prvekDleJmena(shortName), index < 0 ? nullptr : rows.At(index)) << shortName;
        EXPECT_EQ(rows.prvekDleJmena(shortName), rows.FindElementName(rows.FullName(shortName))) << shortName;
    }
    rows.At(2)->SetName("ODD ");
    EXPECT_EQ(rows.prvekDleJmena(""), rows.At(2));
}

TEST_F(ForestSet, KeepsTheShortNameOfTheElementCurrentBefore)
{
    Fill({"", "", ""});
    rows.At(1)->SetName("ODD ");
    rows.At(2)->SetName("OD");
    const Owned<TRow> outside = New<TRow>();
    // Each element made current in turn, and the short name of the one current before it.
    const std::pair<TElement*, const char*> steps[] = {
        {rows.At(0), "PrvekNeni"}, {rows.At(0), "0"},         {rows.At(1), "0"}, {rows.At(2), ""},
        {outside.Get(), ""},       {rows.At(0), "PrvekNeni"}, {nullptr, "0"},    {nullptr, "PrvekNeni"}};
    // The name "OD" is shorter than the prefix and yields an empty short name. The outside row
    // does not belong to the set, and the step after it finds that no element was current.
    for (const auto& [element, before] : steps) {
        rows.SetAktualniPrvek(element);
        EXPECT_EQ(rows.FJmenoStarehoPrvku, before);
    }
    // The field describes the element current before the call, so a row is selected twice to bring
    // its own name there. "ODD " gives an empty text, "OD" a null one; QString compares the two as
    // equal, hence the separate checks.
    rows.SetAktualniPrvek(rows.At(1));
    rows.SetAktualniPrvek(rows.At(1));
    EXPECT_FALSE(rows.FJmenoStarehoPrvku.isNull());
    EXPECT_TRUE(rows.FJmenoStarehoPrvku.isEmpty());
    rows.SetAktualniPrvek(rows.At(2));
    rows.SetAktualniPrvek(rows.At(2));
    EXPECT_TRUE(rows.FJmenoStarehoPrvku.isNull());
}

TEST_F(ForestSet, KeepsItsCurrentElementRight)
{
    Fill({"", "", ""});
    // With none current the first step goes to index 0; on the last row the step stays put, hence
    // 2 twice.
    for (const int expected : {0, 1, 2, 2}) {
        rows.IncAktualniPrvek();
        EXPECT_EQ(rows.PoradiAktualnihoPrvku(), expected);
    }
    // Freeing a row ahead of the current one moves its index from 2 to 1 but keeps the element.
    // Freeing the current one leaves none, with no neighbour taking over.
    rows.At(0)->Free();
    EXPECT_EQ(rows.PoradiAktualnihoPrvku(), 1);
    rows.DecAktualniPrvek();
    rows.GetAktualniPrvek()->Free();
    EXPECT_EQ(rows.GetAktualniPrvek(), nullptr);

    const Owned<TRow> removed(rows.AktualniPrvekKdyzJe());
    rows.RemoveElement(removed);
    EXPECT_EQ(rows.GetJmenoAktualnihoPrvku(), "PrvekNeni");
    EXPECT_EQ(rows.PoradiAktualnihoPrvku(), -1);
}

TEST_F(ForestSet, KeepingOnlyOneSparesTheElementAddedAgain)
{
    rows.FNechavatJenJedenPrvek = true;
    const Ref<TRow> first = rows.AddNew("1");
    const Ref<TRow> second = rows.AddNew("2");
    // The row added is already the only one. Emptying the set before adding would destroy it, so
    // the set has to spare it.
    rows.AddElement(second);
    EXPECT_TRUE(first.Expired());
    EXPECT_EQ(Order(rows), "2");
}

TEST_F(ForestSet, AggregatesAProperty)
{
    // The ages are 3, 0, 12 and 12, as the blank text reads as zero. Of the two highest rows the
    // first wins, and the blank text is left out of the joined list.
    Fill({"3", " ", "12", "12"});
    EXPECT_EQ(rows.Suma("vek"), 27);
    EXPECT_EQ(rows.Suma("Nothing"), 0);
    EXPECT_THROW(rows.Suma("Text"), ConvertError);
    EXPECT_EQ(rows.MaxPrvek("VEK"), rows.At(2));
    EXPECT_EQ(rows.ZaSebouStr("Text", ", "), "3, 12, 12");

    rows.SetStringNasobnychHodnot("TV_P", "1,256/12,35/0/0/7/", '/');
    // Rounding to three significant digits comes first, then two decimals are written: 12,35
    // becomes 12,4 and shows as 12,40.
    EXPECT_EQ(rows.ZaSebouStrFlo("TV_P", " ", 3, 2), "1,26 12,40 0,00 0,00 7,00");
    rows.SetStringNasobnychPrvku("a/b", '/');
    EXPECT_EQ(Order(rows), "ab23");
}

TEST_F(ForestSet, SortsWithTheStatedTieOrder)
{
    Fill({"2", "10", "1", "2"});
    // Equal ages come out reversed here, row 3 before row 0, and the last row ends up current. The
    // Puvodni variant below keeps them in their former order, row 0 before row 3.
    rows.setridPodlePropertyLongInt("VEK", true);
    EXPECT_EQ(Order(rows), "2301");
    EXPECT_EQ(rows.GetAktualniPrvek(), rows.At(3));

    Fill({"2", "10", "1", "2"});
    rows.CallMethodByName("setridPodlePropertyLongIntPuvodni", {"VEK", false});
    EXPECT_EQ(Order(rows), "1032");

    // Č sorts between B and D although its code point is above both, and the leading blank of " D"
    // is ignored. An unknown property leaves the order alone and is reported.
    Fill({"Č", " D", "B"});
    rows.setridPodlePropertyString("Text", true);
    rows.setridPodlePropertyString("Nothing", false);
    EXPECT_EQ(Order(rows), "201");
    EXPECT_EQ(prompt.Texts(), QStringList{R"(V prvcích množiny TRowMN není properta "Nothing")"});
}

TEST_F(ForestSet, SearchesWhenSorted)
{
    EXPECT_EQ(rows.GetIndexNejblizsihoPrvkuPodleSetridenePropertyLongInt("VEK", 1), -1);
    EXPECT_EQ(rows.GetNejblizsiPrvekPodleSetridenePropertyString("Text", "1"), nullptr);
    Fill({"1", "3", "3", "5"});
    // For 3 the nearest row is the last equal one, 2, and the run starts at 1 with length 2. For 4
    // it is the last smaller row, and the empty run starts where 4 would be inserted, at 3. Values
    // outside the range are held to the first or last row.
    const std::tuple<int, int, ElementRun> cases[] = {
        {3, 2, {1, 2}}, {4, 2, {3, 0}}, {0, 0, {0, 0}}, {9, 3, {4, 0}}};
    for (const auto& [value, nearest, run] : cases) {
        const QString text = QString::number(value);
        EXPECT_EQ(rows.GetIndexNejblizsihoPrvkuPodleSetridenePropertyLongInt("VEK", value), nearest);
        EXPECT_EQ(rows.GetIndexNejblizsihoPrvkuPodleSetridenePropertyString("Text", text), nearest);
        EXPECT_EQ(rows.PrvniIndexAPocetStejnychPrvkuPodleSetridenePropertyLongInt("VEK", value), run);
        EXPECT_EQ(rows.PrvniIndexAPocetStejnychPrvkuPodleSetridenePropertyString("Text", text), run);
    }
    EXPECT_EQ(rows.GetNejblizsiPredchazejiciIndexHledaneHodnoty("Text", "3", 3), 2);
    EXPECT_EQ(rows.GetNejblizsiPredchazejiciIndexHledaneHodnoty("Text", "3", 0), 1);
    EXPECT_FALSE(rows.ExistujePredchazejiciIndexHledaneHodnoty("Text", "3", 1));

    rows.nastavNeboVytvorAktualDleProperty("Text", "3");
    EXPECT_EQ(rows.PoradiAktualnihoPrvku(), 2);
    // A missing value makes a new row at the end, index 4, not at its sorted place.
    rows.nastavNeboVytvorAktualDleProperty("Text", "4");
    EXPECT_EQ(rows.PoradiAktualnihoPrvku(), 4);

    Fill({"B", "C", "Č", "C ", "D"});
    const Owned<TRowMN> found = New<TRowMN>();
    // Č stands between the two matches, so the search must not stop at the first row that differs.
    // "C " matches because the blank is ignored.
    rows.VsechnyPrvkyPodleSetridenePropertyString("Text", "C", found);
    EXPECT_EQ(Order(*found), "13");
}

TEST_F(ForestSet, SearchesInAnyOrder)
{
    EXPECT_EQ(rows.jakoPodleCiselniku("Text", "sm", "Name"), "*0");
    // Case and outer blanks are ignored, so rows 0, 2 and 3 match. The plain search gives the last
    // of them and OdZadu the first, but the plain one prefers the current row if that matches.
    Fill({"SM ", "bk", " sm", "sm"});
    EXPECT_EQ(rows.PrvekPodleHodnotyProperty("Text", "Sm"), rows.At(3));
    EXPECT_EQ(rows.PrvekPodleHodnotyPropertyOdZadu("Text", "Sm"), rows.At(0));
    rows.SetAktualniPrvek(rows.At(2));
    EXPECT_EQ(rows.PrvekPodleHodnotyProperty("Text", "Sm"), rows.At(2));
    EXPECT_EQ(rows.PocetPrvkuPodleHodnotyProperty("Text", "Sm"), 3);
    EXPECT_EQ(rows.jakoPodleCiselniku("Text", "sm", "Name"), "ODD 3");
    EXPECT_EQ(rows.jakoPodleCiselniku("Text", "db", "Name"), "*");
    EXPECT_EQ(rows.NajdiSubstrVProperte("Text", "M", rows.At(0)), rows.At(2));
    EXPECT_EQ(rows.NajdiSubstrVProperte("Text", "", nullptr), nullptr);
}

} // namespace
} // namespace kib::test
