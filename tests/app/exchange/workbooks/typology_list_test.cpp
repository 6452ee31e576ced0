/*
 * Lays test areas over two neighbouring typology squares, runs the list tool on them and checks
 * both the tool's tables and the sheet it fills. The fixture hands over four layers, since each
 * side comes as areas and as the lines that bound them, then a caption, and only then calls DoIt.
 * The tables hold square metres, while the sheet shows hectares.
 */
#include "app/exchange/register.h"
#include "app/exchange/workbooks/typology_list.h"
#include "app/reports/excel/excel_service.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/test_shapes.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

using namespace test;

/// Two typology areas side by side, 100 m by 100 m, and their border lines.
struct Typology {
    Typology()
    {
        const std::pair<double, const char*> types[] = {{0, "1A"}, {100, "2B"}};
        // The first square gets LT "1A1", SLT "1A" and CHS "1", the second "2B1", "2B" and "2";
        // PCHS is "p" in both.
        for (const auto& [x, code] : types) {
            TPropertyGeometryElement* element = AddShape(*areas, *RingArea(Square(x, 0, 100)).Release());
            TElement* properties = element->GetPropertiesAnyway();
            properties->SetPropertyStringByName("LT", QString(code) + "1");
            properties->SetPropertyStringByName("SLT", code);
            properties->SetPropertyStringByName("CHS", x == 0 ? "1" : "2");
            properties->SetPropertyStringByName("PCHS", "p");
        }
    }

    const Owned<TPolyLineCollection> areas = New<TPolyLineCollection>();
    // The outline has points at (100, 0) and (100, 100), where the shared border starts and ends,
    // so the lines meet at common points.
    const Owned<TPolyLineCollection> lines = LineLayer(
        {{{0, 0}, {100, 0}, {200, 0}, {200, 100}, {100, 100}, {0, 100}, {0, 0}}, {{100, 0}, {100, 100}}});
};

class TypologyList : public testing::Test {
protected:
    TypologyList() { RegisterExchange(); }
    ~TypologyList() override { zavriVsechnySesity(); }

    /// Runs the list on the areas bounded by the rings, and answers its sheet.
    Worksheet& Run(const std::vector<Path>& rings)
    {
        // The layers are kept in fields, so they still exist when a test reads the tool's tables
        // after the run.
        stands = New<TPolyLineCollection>();
        for (const Path& ring : rings)
            AddShape(*stands, *RingArea(ring).Release());
        standLines = LineLayer(rings);
        tool->FAreTYP = typology.areas.Get();
        tool->FLinTYP = typology.lines.Get();
        tool->FARE_ = stands.Get();
        tool->FLIN_ = standLines.Get();
        tool->FCaption = "LHC Březina";
        tool->DoIt();
        return ExcelAplikace()->Workbooks.back()->Book().Sheet(0);
    }

    ScriptedPrompt prompt;
    const Typology typology;
    Owned<TPolyLineCollection> stands;
    Owned<TPolyLineCollection> standLines;
    const Owned<TSoupisTyp> tool = New<TSoupisTyp>();
};

TEST_F(TypologyList, AnAreaAcrossTwoTypesListsBothAndTheyAddUp)
{
    // 60 m by 50 m, half in each type; and 10 m by 10 m under no type.
    Worksheet& sheet =
        Run({Square(70, 20, 60).size() ? Path{{70, 20}, {130, 20}, {130, 70}, {70, 70}, {70, 20}} : Path{},
             Square(300, 300, 10)});
    EXPECT_EQ(prompt.Texts().back(), "Hotovo");
    EXPECT_EQ(sheet.Name(), "Typologie");
    EXPECT_EQ(sheet.Text(0, 0), "LHC Březina");
    // The ring spans x 70 to 130 and y 20 to 70, so the border at x = 100 leaves 30 * 50 = 1500 on
    // each side.
    EXPECT_NEAR(tool->LTs().at("1A1").area, 1500, 1e-6);
    EXPECT_NEAR(tool->LTs().at("2B1").area, 1500, 1e-6);
    EXPECT_NEAR(tool->LTs().at("?").area, 100, 1e-6);
    EXPECT_EQ(tool->LTs().at("?").chs, "0");
    // SLT totals are keyed by SLT, CHS and PCHS together: "1A", "1" and "p".
    EXPECT_NEAR(tool->SLTs().at("1A1p").area, 1500, 1e-6);

    // The SLT table: "?" sorts as a name like any other, before the digits.
    EXPECT_EQ(sheet.Text(1, 0), "SLT");
    EXPECT_EQ(sheet.Text(2, 0), "?");
    EXPECT_EQ(sheet.Text(3, 0), "1A");
    EXPECT_EQ(sheet.Text(3, 1), "1");
    EXPECT_EQ(sheet.Text(3, 2), "p");
    EXPECT_EQ(sheet.Number(3, 3), 0.15);
    EXPECT_EQ(sheet.Text(4, 0), "2B");
    // Column 4 holds shares of the whole, 1500/3100 twice and 100/3100; the SUMA row puts the
    // total, 0.15 + 0.15 + 0.01, in column 1.
    EXPECT_NEAR(sheet.Number(3, 4) + sheet.Number(4, 4) + sheet.Number(2, 4), 1, 1e-9);
    EXPECT_EQ(sheet.Text(5, 0), "SUMA");
    EXPECT_NEAR(sheet.Number(5, 1), 0.31, 1e-9);
    EXPECT_EQ(sheet.Owner().Formats()[sheet.FormatAt(3, 3)].numberFormat, "0.00");
    EXPECT_EQ(sheet.Owner().Formats()[sheet.FormatAt(3, 4)].numberFormat, "0.0%");
    EXPECT_EQ(sheet.Text(7, 0), "LT");
    EXPECT_EQ(sheet.Text(9, 0), "1A1");
}

TEST_F(TypologyList, MissingInputIsTold)
{
    tool->DoIt();
    EXPECT_EQ(prompt.Texts(), QStringList{"Chybí vstupní parametry !"});
    // jePrirazeno is asked first, so Workbooks is not touched when it answers false.
    EXPECT_FALSE(jePrirazeno(ExcelAplikace()) && !ExcelAplikace()->Workbooks.empty());
}

} // namespace
} // namespace kib
