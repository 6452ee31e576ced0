/*
 * Checks that line, text and kind elements keep their values through a saved and reloaded model
 * file, and that an export area takes over the properties of another element. The first test reads
 * the loaded elements through the same pointers that filled the saved ones, so each must be looked
 * up again before its checks.
 */
#include "geo/kavon/elements.h"
#include "geo/kavon/kinds.h"
#include "geo/kavon/register.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

TEST(KavonElements, ComeBackFromAModelFile)
{
    RegisterKavon();
    const TestWorld world;
    const TempFolder folder;
    const Owned<TOwnerEntity> saved = New<TOwnerEntity>();
    auto* line = saved->Add<TKavonLineElement>();
    line->SetGroup(2100);
    line->FLineAttributes = NedrziSe;
    auto* text = saved->Add<TKavonTextElement>();
    text->SetGeometry(New<TTextElement>().Get());
    text->SetText("Paseka");
    text->SetStartPoint(TDoubleCoord{-5, -7});
    // The text form takes a decimal comma; it is read back below as the number 0.5.
    text->SetPropertyStringByName("Direction", "0,5");
    text->SetCodePage(0);
    saved->Add<TKavonDruhy>()->GetL()->AddDruh("Cesta", 2100, 13, 5);
    SaveModel(*saved, folder.Path("drawing.zrn"));

    const Owned<TEntity> loaded = OwnedAs<TEntity>(LoadModel(folder.Path("drawing.zrn")));
    line = loaded->FindElementClass<TKavonLineElement>();
    EXPECT_EQ(line->FDruh, 2100);
    EXPECT_EQ(line->FLineAttributes, NedrziSe);
    text = loaded->FindElementClass<TKavonTextElement>();
    EXPECT_EQ(text->GetText(), "Paseka");
    EXPECT_EQ(text->GetStartPoint()->GetCoord(), (TDoubleCoord{-5, -7}));
    EXPECT_EQ(text->FSmer, 0.5);
    EXPECT_EQ(text->GetCodePage(), 0);
    auto* kinds = loaded->FindElementClass<TKavonDruhy>();
    EXPECT_EQ(kinds->SetFindLDruhKod(2100)->FBarva, 13);
    // The kind was added through GetL, so the same code must not turn up among the B kinds.
    EXPECT_EQ(kinds->SetFindBDruhKod(2100), nullptr);
}

TEST(KavonElements, ExportAreaTakesPublishedAndDynamicValues)
{
    const Owned<TKavonLineElement> source = New<TKavonLineElement>();
    source->FPresnost = 3;
    source->FBarva = 9;
    source->GetPropertiesAnyway()->SetPropertyStringByName("Majitel", "obec");
    const Owned<TKavonExportAreaElement> area = New<TKavonExportAreaElement>();
    area->SetExportProperties(source);
    EXPECT_EQ(area->GetPropertyStringByName("Presnost"), "3");
    EXPECT_EQ(area->GetPropertyStringByName("Majitel"), "obec");
    // The source's FBarva of 9 is not carried into the area's own field, unlike the two values
    // read by property name above.
    EXPECT_EQ(area->FBarva, 0);
}

} // namespace
} // namespace kib::test
