/*
 * Checks how the catalogue of projects keeps its records and what it deletes on disk. Both tests
 * put units into the world's forest or cadastre, let AddProject or AddKatastr match them with the
 * records, and look at what is left. The first also sends the catalogue through a model file and
 * reads the loaded copy.
 */
#include "app/gis/catalogue/attributes.h"
#include "app/gis/catalogue/layers.h"
#include "app/gis/catalogue/projects.h"
#include "app/gis/project/project.h"
#include "gis_fixture.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "platform/core/paths.h"
#include "tests/support/test_support.h"

namespace kib::test {
namespace {

class Catalogue : public GisTest {
protected:
    const TempFolder folder;
    const Owned<TZarno01Projects> catalogue = New<TZarno01Projects>();
};

TEST_F(Catalogue, ANewProjectReplacesThatOfItsYearAndAllSurvivesAFile)
{
    const Owned<TZARNOLHCProject> project = New<TZARNOLHCProject>();
    catalogue->NewLHCInfo()->SetLHCNumber(12);
    // The year is set on the unit in the forest, and the record made for it is named after both,
    // 12_2021. The plain 12 has no year and stays.
    forest->CreateLHCCislo(12)->FROK = 2021;
    catalogue->AddProject(*project, "old", false);
    catalogue->AddProject(*project, "new", true);
    auto* attribute = catalogue->Add<TZarno01Property>();
    attribute->SetTypeString("F");
    attribute->Add<TZarno01Enums>()->AddNamed<TZarno01Enum>("smrk")->SetAsString("SM");
    catalogue->AddNamed<TZarno01_42Info>("7")->SetPropertyStringByName("Color_String", "x");

    SaveModel(*catalogue, folder.Path("c.zrn"));
    const auto loaded = OwnedAs<TZarno01Projects>(LoadModel(folder.Path("c.zrn")));
    EXPECT_EQ(NamesIn(loaded->GetLHCs()), "12 12_2021");
    EXPECT_EQ(Read(loaded->GetLHCInfo(12, 2021), "ProjectName DataProfileName"), "LHP_12_2021|new");
    // No record has the year 2030, so the plain 12 answers; with true as third argument it does
    // not, and the result is null.
    EXPECT_EQ(Read(loaded->GetLHCInfo(12, 2030), "Name"), "12");
    EXPECT_EQ(loaded->GetLHCInfo(12, 2030, true), nullptr);
    attribute = loaded->FindElementClass<TZarno01Property>();
    EXPECT_EQ(Read(attribute, "TypeString"), "float");
    EXPECT_EQ(Read(attribute->GetCodeBook()->GetEnumByCode("SM"), "Text"), "smrk");
    EXPECT_EQ(Read(loaded->FindElementClass<TZarno01_42Info>(), "TYPH Color"), "7|13");
}

TEST_F(Catalogue, OnlyAnUnlistedFileWithinTheFolderIsDeleted)
{
    int number = 0;
    for (const char* name : {"old.zrn", "..\\outside.zrn", "new.zrn", "shared.zrn", "shared.zrn"}) {
        TZarno01KatastrInfo* record = catalogue->NewKatastrInfo();
        record->SetKatastrNumber(++number);
        record->FProjectName = name;
        // Unit 5 is not in the cadastre, so its record still lists shared.zrn after record 4 has
        // changed to the new file.
        if (number < 5)
            cadastre->CreateKatastrCislo(number);
    }
    const std::pair<const char*, bool> files[] = {
        {"p/old.zrn", false}, {"outside.zrn", true}, {"p/new.zrn", true}, {"p/shared.zrn", true}};
    for (const auto& [name, stays] : files)
        folder.Write(name, "x");

    // This differs from new.zrn in case alone and has to count as the same file, or the former
    // file of record 3 would be deleted.
    catalogue->AddKatastr("source", "NEW.zrn", folder.Path("p"));
    for (const auto& [name, stays] : files)
        EXPECT_EQ(FileExists(folder.Path(name)), stays) << name;
    EXPECT_EQ(Read(catalogue->GetKatastrInfo(1), "ProjectName SourceTyp"), "NEW.zrn|SHP");
}

} // namespace
} // namespace kib::test
