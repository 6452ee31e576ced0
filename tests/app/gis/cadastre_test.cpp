/*
 * Creates parcels, parts, groups and owners under one cadastral unit and checks lookups, derived
 * names and ownership, largely through property strings read back as text. Calls that name no
 * parent work on the current element, so the order of creation decides where a parcel or part
 * lands. Where several elements match, the searches are expected to return the one earliest in the
 * list, even after renumbering, reordering or freeing.
 */
#include "app/gis/cadastre/parcel_part_record.h"
#include "app/gis/cadastre/register_records.h"
#include "gis_fixture.h"

namespace kib::test {
namespace {

class Cadastre : public GisTest {
protected:
    // Initialised after the base class constructor and before SetUp, so the base constructor must
    // already have set cadastre.
    Tgis_Katastr* const unit = cadastre->CreateKatastrCislo(600100);
};

TEST_F(Cadastre, ParcelsAreSelectedByText)
{
    cadastre->FAutoCreate = true;
    // Five texts leave three parcels: "15/2" matches one that exists, and "15/x\9" adds none.
    for (const char* text : {"15/2\\7", "15/2\\8", "15/2", "15", "15/x\\9"})
        cadastre->SetPropertyStringByName("Parcela_CisloPodlomeni", text);
    EXPECT_EQ(NamesIn(unit->GetParcely()), "15/2 15/2 15");
    EXPECT_EQ(Read(cadastre, "Parcela_CisloPodlomeni"), "15/0");
    EXPECT_EQ(cadastre->GetParcelaCislo(15, 2, 8), unit->GetParcely()->Get(1));
    // A lookup by number returns null for an unknown parcel even with FAutoCreate on.
    EXPECT_EQ(cadastre->GetParcelaCislo(15, 2, 9), nullptr);
}

TEST_F(Cadastre, TheSearchFollowsRenumberingReorderingAndFreeing)
{
    Tgis_Parcela* first = cadastre->CreateParcelaCislo(20, 0, 1);
    Tgis_Parcela* second = cadastre->CreateParcelaCislo(7, 1, 2);
    // Both parcels now answer to 7/1. The -1 leaves the third number open, so list order alone
    // decides which is found, and the exchange below swaps the answer.
    first->SetName("7/1");
    EXPECT_EQ(unit->GetParcelaCislo(20, 0, -1), nullptr);
    EXPECT_EQ(unit->GetParcelaCislo(7, 1, -1), first);
    unit->GetParcely()->ExchangeElements(first, second);
    EXPECT_EQ(unit->GetParcelaCislo(7, 1, -1), second);
    // The parcel created last is the current one, so freeing it must also clear that reference.
    second->Free();
    EXPECT_EQ(cadastre->GetActualParcela(), nullptr);
    EXPECT_EQ(unit->GetParcelaCislo(7, 1, -1), first);
    first->SetPAR_SKU_KN(4);
    EXPECT_EQ(unit->GetParcelaCislo(-7, 1, -1), first);
}

TEST_F(Cadastre, GroupsAreFoundByComment)
{
    for (const char* comment : {"obec", "", "Církev", "0", "CÍRKEV"})
        cadastre->CreateSkupinaParcelComment(comment);
    // "CÍRKEV" finds the group made for "Církev": case is ignored, accented letters included, and
    // the first spelling stays.
    EXPECT_EQ(NamesIn(unit->GetSkupinyParcel()), "1 0 3");
    Tgis_Parcela* parcel = cadastre->CreateParcelaCislo(1, 0, -1);
    // Looking a group up does not make it current: the properties below still read group 3.
    cadastre->GetSkupinaParcelCislo(1);
    EXPECT_EQ(cadastre->GetParcelaCislo(1, 0, -1), parcel);
    EXPECT_EQ(Read(cadastre, "SkupinaParcel_Cislo SkupinaParcel_Comment"), "3|Církev");
}

TEST_F(Cadastre, GroupsRenumberedAndRenamedAreFoundAsASearchFromTheFrontFindsThem)
{
    // Groups that share numbers and comments: each change of one key leaves the other as it was.
    std::vector<Tgis_SkupinaParcel*> groups;
    for (const char* comment : {"a", "b", "c", "d"})
        groups.push_back(unit->CreateSkupinaParcelComment(comment));
    for (Tgis_SkupinaParcel* group : groups)
        group->SetCislo(5);
    EXPECT_EQ(unit->GetSkupinaParcelCislo(5), groups[0]);
    groups[2]->SetComment("a");
    groups[0]->SetComment("A");
    EXPECT_EQ(unit->GetSkupinaParcelComment("a"), groups[0]);
    EXPECT_EQ(unit->GetSkupinaParcelCislo(5), groups[0]);
    // With groups[0] gone from both keys, the next holder in the list takes over: groups[2] for
    // "a", groups[1] for 5.
    groups[0]->SetCislo(1);
    groups[0]->SetComment("x");
    EXPECT_EQ(unit->GetSkupinaParcelComment("a"), groups[2]);
    EXPECT_EQ(unit->GetSkupinaParcelCislo(5), groups[1]);
    groups[3]->SetCislo(1);
    // Back under 5, groups[0] is found before groups[1] again, because its place in the list
    // counts and not when it took the number.
    groups[0]->SetCislo(5);
    EXPECT_EQ(unit->GetSkupinaParcelCislo(1), groups[3]);
    EXPECT_EQ(unit->GetSkupinaParcelCislo(5), groups[0]);
    EXPECT_EQ(unit->GetSkupinaParcelComment("b"), groups[1]);
}

TEST_F(Cadastre, AParcelIsInAGroupWhileAllItsPartsAre)
{
    Tgis_SkupinaParcel* other = cadastre->CreateSkupinaParcelCislo(2);
    // Created last and therefore current, so the parcel and its parts start here.
    Tgis_SkupinaParcel* home = cadastre->CreateSkupinaParcelCislo(1);
    Tgis_Parcela* parcel = cadastre->CreateParcelaCislo(15, 0, -1);
    Tgis_ParcelaCast* first = cadastre->CreateParCastDil(1);
    Tgis_ParcelaCast* second = cadastre->CreateParCastDil(2);

    // The parcel is now split between two groups and belongs to neither, so its parts are listed
    // singly.
    first->SetSkupinaParcel(other);
    EXPECT_EQ(parcel->GetSkupinaParcel(), nullptr);
    EXPECT_EQ(NamesIn(other->GetParCasti()), "15.1");
    EXPECT_EQ(NamesIn(home->GetParCasti()), "15.2");
    second->SetSkupinaParcel(other);
    EXPECT_EQ(parcel->GetSkupinaParcel(), other);
    // True even of other, which now holds the parcel as a whole.
    EXPECT_TRUE(other->GetNoParcast() && home->GetNoParcast() && home->GetNoParcela());

    EXPECT_EQ(cadastre->CreateParCastDil(1), first);
    EXPECT_EQ(parcel->GetNextParcastDil(first, 1, false, false), nullptr);
    EXPECT_EQ(parcel->GetParcastDil(2, true, true), nullptr);
    // Only this part gets a shape, so the parcel's area is 50 x 50 = 2500, or 0,25 ha.
    GiveSquare(*second, 0, 0, 50);
    EXPECT_EQ(parcel->GetParCastByXY(10, 10), second);
    EXPECT_EQ(Read(parcel, "Plocha Plocha_ha"), "2500|0,25");
}

TEST_F(Cadastre, TheOwnerOfTheUnitGoesBeforeThoseOfItsParts)
{
    Tgis_SkupinaParcel* group = cadastre->CreateSkupinaParcelCislo(1);
    Tgis_Parcela* parcel = cadastre->CreateParcelaCislo(15, 0, -1);
    Tgis_ParcelaCast* first = cadastre->CreateParCast();
    Tgis_ParcelaCast* second = cadastre->CreateParCast();
    second->SetMajitel(owners->CreateMajitelCislo("1A"));
    // A part without an owner does not count as a different one.
    EXPECT_TRUE(parcel->GetSameMajitel());
    // Owner numbers are case-sensitive, unlike group comments: "1a" is a second owner.
    first->SetMajitel(owners->CreateMajitelCislo("1a"));
    EXPECT_EQ(Read(group, "Vlastnik SameMajitel"), "1a|False");
    group->SetMajitel(owners->GetMajitelCislo("1A"));
    EXPECT_EQ(Read(group, "Vlastnik SameMajitel"), "1A|True");
    EXPECT_TRUE(owners->GetMajitelCislo("1a")->NoElements());

    unit->SetMajitel(owners->CreateMajitelCislo("2"));
    EXPECT_EQ(Read(first, "Vlastnik MAJ_DRUH MAJ_KOD IsKUMajitel"), "2|2|0|True");
}

TEST_F(Cadastre, KindCodesAndNamesOfAPartAndOfItsRecordAgree)
{
    Tgis_Parcela* parcel = cadastre->CreateParcelaCislo(12, 3, -1);
    // A parcel reads back 6 as 4 and 3 as 5, and its number is negative for 1 and 6. The part
    // below keeps 6 as set.
    for (const auto& [kind, read] : {std::pair(1, "-12|1"), {5, "12|5"}, {6, "-12|4"}, {3, "12|5"}}) {
        parcel->SetPAR_SKU_KN(kind);
        EXPECT_EQ(Read(parcel, "PARCIS PAR_SKU_KN"), read);
    }

    Tgis_ParcelaCast* part = cadastre->CreateParCast();
    part->SetPropertyStringByName("PKName", "7/2");
    part->SetPropertyStringByName("PUPFL_Text", "ano");
    part->SetPAR_SKU_KN(6);
    const Owned<Tgis_ParcelaCast_Props> record = New<Tgis_ParcelaCast_Props>();
    record->Assign(part);
    const QString names =
        "ParName ParNameAbs ParNameAbsDTTO PKName PKNameDtto PK_Text PAR_SKU_KN PUPFL KU_KOD";
    for (TElement* element : TSuperList{part, record})
        EXPECT_EQ(Read(element, names), "-12/3|12/3|../3|7/2|../2|ANO|6|True|600100");
}

TEST_F(Cadastre, AnOwnerIsFilledFromTheRegisterAndCopiedBetweenLists)
{
    auto* person = data->Add<Tgis_Person>();
    person->FaID = "4711";
    person->FNAZEV = "Obec Lhota";
    person->FCISLO_DOMOVNI = "12";
    person->FCISLO_ORIENTACNI = "3";
    person->FOBEC = "Lhota";
    Tgis_Majitel* owner = owners->CreateMajitelCislo("0");
    // Filling the owner also renumbers it from 0 to the person's 4711, and the search must follow.
    owner->SetBy(person->Add<Tgis_Vlastnictvi>());
    EXPECT_EQ(owners->GetMajitelCislo("4711"), owner);

    auto* others = data->Add<Tgis_Majitele>();
    Tgis_Majitel* copy = others->CreateMajitelByMajitel(owner);
    EXPECT_NE(copy, owner);
    EXPECT_EQ(Read(copy, "Name FullName Adresa MAJ_KOD"), "4711|Obec Lhota | 12/3 Lhota|711");
    // Copying the same owner again returns the existing copy instead of adding a duplicate.
    EXPECT_EQ(others->CreateMajitelByMajitel(owner), copy);
}

} // namespace
} // namespace kib::test
