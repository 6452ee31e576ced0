/*
 * Checks how drawing is configured by data: tables that turn an element into a value, a general
 * interpret set up by a script, and model catalogues that are copied, searched and turned into an
 * interpret script. The fixture registers the interprets first, because scripts and models name
 * their classes as text. Test elements are told apart by FIndex, and the script and table files go
 * into a temporary folder.
 */
#include "draw/interpret/general_interprets.h"
#include "draw/interpret/interpret_models.h"
#include "draw/interpret/interpret_script.h"
#include "draw/interpret/interpret_tables.h"

#include "draw/geometry/rect_elements.h"
#include "draw/interpret/register.h"
#include "kernel/models/element_model.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <gmock/gmock.h>

namespace kib {
namespace {

class Configuration : public testing::Test {
protected:
    Configuration() { RegisterInterpret(); }

    static QString Ask(TResultTool& table, int index)
    {
        const auto element = New<TText>();
        element->FIndex = index;
        element->SetName("smrk");
        table.SetInput(element);
        table.DoIt();
        return table.FResult;
    }

    static TInterpretModel* Model(TEntity& list, const QString& name, const QString& interpret,
                                  bool covered = false)
    {
        auto* model = list.AddNamed<TInterpretModel>(name);
        model->FInterpretClassName = interpret;
        model->FElementClassName = "TText";
        model->FCoverMePlease = covered;
        return model;
    }

    test::TestWorld world;
    const test::TempFolder folder;
};

TEST_F(Configuration, TablesAnswerByTheFirstLineThatHolds)
{
    const auto table = New<TInterpretTable>();
    table->FElseValue = "none";
    // The line without a comma makes the loading throw, yet the good lines on both sides of it
    // stay in force. Index 10 meets the first line and gives 12, and index 5 gives the element's
    // name. Index 3 stops at "Index > 2", whose empty answer yields FElseValue, though "Index > 0"
    // further down would hold too.
    EXPECT_THROW(table->SetFileName(folder.Write(
                     "t", "Index > 9, 12\n\nno comma\nIndex > 4, Name\nIndex > 2,\nIndex > 0, 1")),
                 Error);
    EXPECT_EQ(Ask(*table, 10), "12");
    EXPECT_EQ(Ask(*table, 5), "smrk");
    EXPECT_EQ(Ask(*table, 3), "none");

    const auto simple = New<TSimpleInterpretTable>();
    simple->FPropertyName = "Index";
    simple->FElseValue = "none";
    // The first comma ends the key and the rest is the answer, commas included; the blanks around
    // the 3 and before the a are dropped.
    simple->SetNextItem(" 3 , a, b");
    EXPECT_EQ(Ask(*simple, 3), "a, b");
    EXPECT_EQ(Ask(*simple, 4), "none");
}

TEST_F(Configuration, AGeneralInterpretTakesItsColourFromAScriptAndATable)
{
    class Filler : public TGeneralColorInterpret {
        void Process(TElement* element) override
        {
            GetDevice()->SetBrush({ColorFor(*element)});
            GetDevice()->FillRect(As<TRectEntity>(element)->GetDoubleRect());
        }
    };
    const QString table = folder.Write("colors.txt", "Index > 5, 11\nIndex > 0, 8");
    const auto interpret = New<Filler>();
    interpret->SetFileName(folder.Write(
        "setup.ryn", "ProcessClassName = \"TText\"\nInsideClassName = \"TEntity\"\n"
                     "ColorByKavon = \"True\"\nCREATEELEMENT(InterpretTable, Colors)\nColors.FileName = \"" +
                         table.toUtf8() + "\"\nToolColor = Colors"));

    const auto map = New<TRectEntity>();
    for (const int index : {1, 9}) {
        auto* text = map->Add<TText>();
        text->FIndex = index;
        text->SetByDoubleRect({index * 10.0, 0, index * 10.0 + 9, 100});
    }
    // It covers the whole view and is added last, so it would be painted over both texts if
    // ProcessClassName did not limit the drawing to TText.
    map->Add<TDrawRectangle>()->SetByDoubleRect({0, 0, 100, 100});
    const auto device = New<test::TestDevice>();
    interpret->Reset(device);
    interpret->SetInput(map);
    interpret->DoIt();

    EXPECT_THAT(world.prompt.Texts(), testing::ElementsAre());
    // Index 1 fails the first line of the table and takes 8, blue; index 9 meets both lines and
    // takes 11 from the first, red.
    EXPECT_EQ(device->At(15, 50), clBlue);
    EXPECT_EQ(device->At(95, 50), clRed);
}

TEST_F(Configuration, ModelsAreCopiedBetweenCataloguesWithoutDoubles)
{
    const auto source = New<TInterpretModelEntity>();
    TInterpretModel* parent = Model(*source, "parent", "TInterpret");
    parent->GetPropertyModels()->AddNamed<TPropertyModel>("NoRect")->FValue = "True";
    Model(*parent->GetSubModels(), "first", "TInterpret");
    TInterpretModel* second = Model(*parent->GetSubModels(), "second", "TGeneralInterpret");

    const auto target = New<TInterpretModelEntity>();
    // Adding a sub-model brings its parent along with the parent's properties, but not its sibling
    // "first".
    target->SetModelToAdd(second);
    auto* copy = target->FindElementClass<TInterpretModel>();
    EXPECT_EQ(copy->SubModelList().size(), 1u);
    EXPECT_EQ(copy->PropertyModelList().at(0)->FValue, "True");
    // The parent is matched with the copy already there, so just the missing "first" is added and
    // "second" is not doubled.
    target->SetModelToAdd(parent);
    EXPECT_EQ(target->Count(), 1);
    EXPECT_EQ(copy->SubModelList().size(), 2u);

    // The search takes no notice of case and reaches into sub-models: it stops at "second", which
    // lies under "parent".
    target->SetFindIMClassName("tgeneralinterpret");
    EXPECT_EQ(target->FActualModel->GetParentInterpretName(), "parent");
    target->SetModelToDelete(target->FActualModel);
    target->SetModelToDelete(target->FActualModel);
    EXPECT_TRUE(target->NoElements() && !target->FActualModel);
}

TEST_F(Configuration, CoveredModelsShareOneDispatcher)
{
    const auto catalogue = New<TInterpretModelEntity>();
    // TText is no interpret, so this model gives the dispatcher no tool; the two counted below are
    // a and b, and "sub" becomes a tool of b.
    Model(*catalogue, "no interpret", "TText");
    Model(*catalogue, "a", "TGeneralInterpret", true)
        ->GetPropertyModels()
        ->AddNamed<TPropertyModel>("SymbolsFile")
        ->FValue = "x";
    Model(*Model(*catalogue, "b", "TInterpret", true)->GetSubModels(), "sub", "TInterpret");

    const auto tool = New<TInterpretModelToIntrepretScript>();
    tool->SetInput(catalogue);
    tool->DoIt();
    const auto script = OwnedAs<TInterpretScript>(tool->TakeOutput());
    TInterpret* dispatcher = script->InterpretForElement(New<TText>().Get());
    ASSERT_EQ(dispatcher->ToolsCount(), 2);
    EXPECT_EQ(As<TGeneralInterpret>(dispatcher->GetToolByName("a"))->FSymbolsFile, "x");
    EXPECT_NE(As<TInterpret>(dispatcher->GetToolByName("b"))->GetToolByName("sub"), nullptr);
}

} // namespace
} // namespace kib
