#include "app/geomtools/parcels/model_housekeeping.h"
#include "app/gis/cadastre/owners.h"
#include "app/gis/cadastre/parcel_model.h"
#include "cad/cad_fixture.h"

namespace kib::test {
namespace {

class ParcelHousekeeping : public CadTest {
protected:
    std::vector<int> Numbers(Tgis_Katastr& unit) const
    {
        std::vector<int> numbers;
        for (auto* group : unit.GetSkupinyParcel()->ElementsOf<Tgis_SkupinaParcel>())
            numbers.push_back(group->GetCislo());
        return numbers;
    }

    /// A group with one parcel of one part in it, so that it is not empty.
    void Group(int number)
    {
        model->CreateSkupinaParcelCislo(number);
        model->CreateParcelaCislo(100 + number, 0, 0);
        model->CreateParCast();
    }

    Owned<Tgis_ParcelModel> model = New<Tgis_ParcelModel>();
};

TEST_F(ParcelHousekeeping, RenumberingKeepsGroupZeroFirst)
{
    const std::vector<std::pair<std::vector<int>, std::vector<int>>> cases{
        {{0, 5, 7, 9}, {0, 1, 2, 3}},
        {{4, 0, 2}, {0, 1, 2}},
    };
    for (const auto& [before, after] : cases) {
        model->FreeAll();
        Tgis_Katastr& unit = *model->CreateKatastrCislo(1);
        for (int number : before)
            Group(number);
        model->CreateSkupinaParcelCislo(20);  // empty: it goes
        const Owned<TRenumberSkupinyParcel> tool = New<TRenumberSkupinyParcel>();
        tool->FParcelModel = model.Get();
        tool->DoIt();
        EXPECT_EQ(Numbers(unit), after);
    }
}

TEST_F(ParcelHousekeeping, ColoursCycleOverUnitsWithoutThirteen)
{
    for (int code = 1; code <= 15; ++code) {
        model->CreateKatastrCislo(code);
        if (code != 3)  // a unit without groups takes its colour all the same
            Group(1);
    }
    const Owned<TSetPSKColorByKatastr> tool = New<TSetPSKColorByKatastr>();
    tool->FParcelModel = model.Get();
    tool->DoIt();
    std::vector<int> colours;
    for (auto* unit : model->ElementsOf<Tgis_Katastr>()) {
        for (auto* group : unit->GetSkupinyParcel() ? unit->GetSkupinyParcel()->ElementsOf<Tgis_SkupinaParcel>()
                                                    : std::vector<Tgis_SkupinaParcel*>{})
            colours.push_back(group->FBarva);
    }
    EXPECT_EQ(colours, (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 1, 2}));
}

TEST_F(ParcelHousekeeping, CleanUpRemovesWhatIsEmpty)
{
    // A parcel whose only part has no shape, and whose owner holds nothing else: three units.
    model->CreateKatastrCislo(1);
    model->CreateSkupinaParcelCislo(1);
    model->CreateParcelaCislo(5, 0, 0);
    Tgis_ParcelaCast* part = model->CreateParCast();
    const Owned<Tgis_Majitele> owners = New<Tgis_Majitele>();
    Tgis_Majitel* owner = owners->CreateMajitelCislo("1123");
    part->SetMajitel(owner);
    const Owned<TSolveParcelModelMishMash> tool = New<TSolveParcelModelMishMash>();
    tool->SetParcelModel(model.Get());
    tool->FSilentMode = true;
    tool->DoIt();
    // The part, its parcel, its owner, then the group and the unit that are left empty.
    EXPECT_EQ(tool->FEmptyUnits, 5);
    EXPECT_EQ(owners->Count(), 0);
    EXPECT_EQ(model->Count(), 0);

    tool->SetParcelModel(nullptr);
    tool->FSilentMode = false;
    tool->DoIt();
    EXPECT_EQ(prompt.Texts().last(), u"Model Parcel chybí nebo není modelem Parcel!");
}

} // namespace
} // namespace kib::test
