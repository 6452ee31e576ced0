/*
 * Feeds small hand-written plans to the map reader and checks the forest model and drawing layers
 * that come out, then checks the symbol codes of stand groups. A typical test builds its XML with
 * OneStand, Polygon and Ring, runs the reader with DoIt, and looks results up through Forest,
 * Layer and Group, which search the shared owner afresh on each call. Tests that read twice into
 * that owner empty it in between. Refused files are judged by FError, by an empty model and by the
 * texts the test world's prompt collected. The two tests of symbol codes need no file.
 */
#include "app/exchange/plan/symbol_codes.h"
#include "app/shell/interaction/forest_model_selector.h"
#include "geo/kavon/elements.h"
#include "kernel/values/list_elements.h"
#include "plan_fixture.h"

namespace kib::test {
namespace {

using testing::HasSubstr;
using PlanReader = PlanTest;

TEST_F(PlanReader, MadeUpPlanGivesItsTotals)
{
    const QJsonObject totals = ImportMadeUpPlan(*data, 3);

    EXPECT_EQ(Forest().GetOddCount(), 3);
    // Stand groups and glades share one layer, so only their sum can be compared.
    EXPECT_EQ(Layer("ARE_DET")->Count(), totals["stand_groups"].toInt() + totals["glades"].toInt());
    // The tolerance of 1e-4 ha is one square metre.
    EXPECT_NEAR(Forest().GetActualLHC()->GetPlocha(), totals["hectares"].toDouble(), 1e-4);
    int vertices = 0;
    for (const TKavonLineElement* line : Layer("LIN_DET")->ElementsOf<TKavonLineElement>())
        vertices += line->GetGeometry()->Count();
    EXPECT_EQ(vertices, totals["vertices"].toInt());
    EXPECT_EQ(Forest().GetDoubleRect(), As<TRectEntity>(Layer("LIN_DET"))->GetDoubleRect());
}

// Element names are matched by case here: the lower-case psk 6 gives no group, so the layer holds
// just 5 and 901. Single quotes round attributes are accepted.
TEST_F(PlanReader, ReadsHolesAndPartsInEitherEncoding)
{
    const QString xml =
        OneStand(R"(<PSK PSK="5"><PSK_OBRAZ><X/><MP>)" +
                 Polygon(Ring(100, 200, 100) + Ring(110, 210, 10) + Ring(150, 250, 10)) +
                 Polygon(Ring(300, 200, 10)) + "</MP></PSK_OBRAZ></PSK><psk PSK='6'/><OP OP='901'/>");
    for (const QByteArray& bytes :
         {ToWindows1250(xml), "<?xml version='1.0' encoding='utf-8'?>" + xml.toUtf8()}) {
        // Each pass starts from an emptied owner, so nothing found after the second encoding can
        // be left over from the first.
        data->FreeAll();
        MapReader(*data, folder.Write("plan.xml", bytes))->DoIt();

        EXPECT_EQ(Forest().GetActualLHC()->FNazev, "Žďár & okolí");
        EXPECT_EQ(Forest().GetActualLHC()->FROK, 2025);
        EXPECT_EQ(Layer("ARE_DET")->Count(), 2);
        // The outer ring covers 10000 square metres, its two holes take away 100 each and the
        // second part adds 100: 9900 square metres are 0.99 ha.
        EXPECT_DOUBLE_EQ(Group("5").GetPlocha(), 0.99);
        // The map holds the negated grid coordinates, so x 100 to 310 becomes -310 to -100 and y
        // 200 to 300 becomes -300 to -200.
        EXPECT_EQ(Group("5").GetDoubleRect(), (TDoubleRect{-310, -300, -100, -200}));
        // One line for each ring: the outline, two holes and the second part.
        EXPECT_EQ(Layer("LIN_DET")->Count(), 4);
        EXPECT_TRUE(Group("901").GetNoGeometry());
    }
}

// A ring of an unread element must not end up in the group read before it. Three ways of not being
// read are tried: an unknown tag, a tag on the skip list and a parcel without a parcel model. One
// stray square would make the area 1.01 ha instead of 1.
TEST_F(PlanReader, RingsOfWhatIsNotReadJoinNothing)
{
    const QString square = Polygon(Ring(500, 500, 10));
    const auto reader = Reader(OneStand("<PSK PSK='1'>" + Polygon(Ring(0, 0, 100)) + "</PSK><NEW>" + square +
                                            "</NEW><BZL BZL='101'>" + square + "</BZL>",
                                        "<P_KN_0>" + square + "</P_KN_0>"));
    // The list is split at commas, and neither the blank nor the lower case keeps "bzl" from
    // matching BZL.
    reader->FSkip = "x, bzl";
    reader->FParcelModel = nullptr;
    reader->DoIt();

    EXPECT_EQ(Layer("ARE_DET")->Count(), 1);
    EXPECT_DOUBLE_EQ(Group("1").GetPlocha(), 1);
}

// Other programs pad the numbers of fixed-width fields with blanks.
TEST_F(PlanReader, BlanksAroundNumbersOfTheMapAreNoPartOfThem)
{
    // Each replaced text must stand in OneStand exactly as written here; otherwise replace changes
    // nothing and the test passes without trying a blank.
    const QString xml = OneStand("<PSK PSK='5'/>")
                            .replace(R"(LHC_KOD="7")", R"(LHC_KOD=" 7 ")")
                            .replace(R"(ODD="12")", R"(ODD="12 ")")
                            .replace("1.1.2025", "1.1.2025 ");
    Reader(xml)->DoIt();
    EXPECT_EQ(Forest().GetActualLHC()->GetCislo(), 7);
    EXPECT_EQ(Forest().GetActualLHC()->FROK, 2025);
    ASSERT_EQ(Forest().GetOddCount(), 1);
    EXPECT_EQ(Forest().Compartments().at(0)->GetCislo(), 12);
}

// The numbered DIL 1 is split by its stands: the one without a letter becomes stand a in
// sub-compartment A, and stand b gives sub-compartment B. The plan also starts at LHC, without the
// DATAISLH root.
TEST_F(PlanReader, NumberedSubCompartmentsTakeTheLettersOfTheirStands)
{
    Reader("<LHC LHC_KOD='1'><ODD ODD='1'><DIL DIL='1'><POR/><POR POR='b'/></DIL></ODD></LHC>")->DoIt();
    ASSERT_TRUE(Forest().GetDilecName("A"));
    EXPECT_TRUE(Forest().GetPorostName("a"));
    EXPECT_TRUE(Forest().GetDilecName("B"));
}

TEST_F(PlanReader, DamagedFileChangesNothing)
{
    const QString xml = OneStand("<PSK PSK='1'>" + Polygon(Ring(0, 0, 100)) + "</PSK>");
    // The text 100$0 occurs once in the square, at its corner with x 0 and y 100, so each
    // replacement spoils a single vertex. The value nan is listed because a number parser may
    // accept it.
    const QStringList damaged = {xml.chopped(5),
                                 xml.left(xml.size() / 2),
                                 QString(xml).replace("</P>", "</Q>"),
                                 QString(xml).replace("100$0", "1x0$0"),
                                 QString(xml).replace("100$0", "nan$0"),
                                 QString("<A>").repeated(100'000),
                                 ""};
    for (const QString& text : damaged) {
        const auto reader = Reader(text);
        reader->DoIt();
        EXPECT_EQ(reader->FError, 1);
        EXPECT_TRUE(Forest().NoElements());
    }
    // One message is expected per file, in the order of the list, so index 3 below is the vertex
    // 1x0$0. Moving the entries means changing that index.
    ASSERT_EQ(world.prompt.Texts().size(), damaged.size());
    EXPECT_THAT(world.prompt.Texts()[3].toStdString(), HasSubstr("Chybné souřadnice \"1x0$0\""));
}

/// Compartment 0 stands for none where the plan is read: the map refuses it as the tables do, before any of
/// the file is made, also where it comes after a sound compartment.
TEST_F(PlanReader, ACompartmentThatIsNotPositiveChangesNothing)
{
    const QString square = "<PSK PSK='1'>" + Polygon(Ring(0, 0, 100)) + "</PSK>";
    // The text x holds no number and is reported as compartment 0, which is why the expected
    // message swaps it.
    for (const char* number : {"0", "-4", "x"}) {
        const auto reader = Reader(OneStand(
            square,
            QString("<ODD ODD='%1'><DIL DIL='B'><POR POR='a'>%2</POR></DIL></ODD>").arg(number, square)));
        reader->DoIt();
        EXPECT_EQ(reader->FError, 1) << number;
        EXPECT_TRUE(Forest().NoElements()) << number;
        // Stricter than an empty model: not even the layer for the groups may have been created.
        EXPECT_FALSE(data->NamedPart<TOwnerEntity>("Layers")->FindElementName("ARE_DET")) << number;
        ASSERT_FALSE(world.prompt.Texts().isEmpty()) << number;
        EXPECT_THAT(world.prompt.Texts().last().toStdString(),
                    HasSubstr(QString("Oddělení %1 nelze převzít do plánu: číslo oddělení musí být kladné.")
                                  .arg(QString(number) == "x" ? "0" : number)
                                  .toStdString()));
    }
}

/// Read as UTF-8, every accented letter of such a file would become a replacement character.
TEST_F(PlanReader, AFileThatSaysUtf8ButIsNotIsRefused)
{
    const QString xml = OneStand("<PSK PSK='1'>" + Polygon(Ring(0, 0, 100)) + "</PSK>");
    for (const QByteArray& start : {QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n"), QByteArray("\xEF\xBB\xBF\n")}) {
        const auto reader = MapReader(*data, folder.Write("plan.xml", start + ToWindows1250(xml)));
        reader->DoIt();
        EXPECT_EQ(reader->FError, 1);
        EXPECT_TRUE(Forest().NoElements());
        EXPECT_THAT(world.prompt.Texts().last().toStdString(), HasSubstr("UTF-8"));
        EXPECT_THAT(world.prompt.Texts().last().toStdString(), HasSubstr("řádek č.2"));
    }
}

TEST_F(PlanReader, DrawingGoesToItsLayers)
{
    const auto reader = Reader(OneStand({}, R"(
        <KLO LIN_DRUH="7" LIN_BARVA="3" LIN_ZNACKA="15640"><L><B S="-1$-2"/><B S="4$3"/></L></KLO>
        <KLO LIN_DRUH="8"/><KLO LIN_DRUH="8" L_="Vody"/>
        <KBO BOD_ZNACKA="1001" BOD_UHELZN="1.5"><MB><B S="1046.25$742.5"/></MB></KBO>
        <KTO TXT_STYL="2" TXT_UHEL="0.5" TEXT="U &quot;buku&quot;"><B S="20$10"/></KTO>
        <CES TRIDA="1L"/>)"));
    auto* kinds = data->Add<TOwnerEntity>();
    // The list translates a line's LIN_DRUH into a layer name, so 8 goes to Ploty, while the line
    // with its own L_ goes to Vody despite the same 8. It has to be set before DoIt.
    kinds->AddNamed<TStringElement>("8")->FValue = "Ploty";
    reader->SetPropertyByName("LIN_Druhy_L", kinds);
    reader->DoIt();

    auto& line = *As<TKavonLineElement>(Layer("LIN_SLU")->Get(0));
    EXPECT_EQ(std::tuple(line.FDruh, line.FBarva, line.FZnacka), std::tuple(7, 3, 15640));
    // A negative pair is taken as x$y unchanged, while a positive pair is y$x and gets negated:
    // 4$3 becomes x -3, y -4.
    EXPECT_EQ(line.GetGeometry()->Coords(), (Path{{-1, -2}, {-3, -4}}));
    EXPECT_EQ(Layer("Ploty")->Count() + Layer("Vody")->Count(), 2);
    auto& point = *As<TKavonPointElement>(Layer("PNT_SLU")->Get(0));
    EXPECT_EQ(point.GetRefPoint(), (TDoubleCoord{-742.5, -1046.25}));
    EXPECT_EQ(point.GetAngle(), 1.5);
    auto& text = *As<TKavonTextElement>(Layer("TXT_TXT")->Get(0));
    EXPECT_EQ(std::tuple(text.GetText(), text.FSmer, text.GetMinX()), std::tuple("U \"buku\"", 0.5, -10));
    EXPECT_EQ(Layer("LIN_CELDS")->Get(0)->GetPropertyStringByName("TRIDA"), "1L");
    EXPECT_FALSE(Layer("LIN_DET"));
}

TEST_F(PlanReader, ReadsParcelsWithTheirBordersAndMarks)
{
    Reader(OneStand(
               {}, R"(<P_KN_LHP KATUZE_KOD="600001" NAZEV="Lhota" PARCIS="15" PARPOD="2" DRUH="1" VYMERA="1.5"
                                     ATR_PUV="3" LV="40">)" +
                       Polygon(Ring(0, 0, 10)) + R"(</P_KN_LHP><b_kn_x><B S="5$5"/></b_kn_x>)"))
        ->DoIt();

    auto& part = *As<Tgis_ParcelaCast>(Layer("ARE_PAR")->Get(0));
    // PARCIS 15 together with DRUH 1 is held as -15; PARPOD stays 2.
    EXPECT_EQ(part.GetParcela()->GetNumber(), (ParcelNumber{-15, 2}));
    EXPECT_EQ(std::tuple(part.GetParcela()->FVymera, part.GetParcela()->FLV, part.FBarva),
              std::tuple(1.5, 40, 9));
    EXPECT_EQ(part.GetKatastr()->FNazev, "Lhota");
    EXPECT_EQ(As<TKavonLineElement>(Layer("LIN_PAR")->Get(0))->FPresnost, 3);
    EXPECT_EQ(Layer("PNT_PAR")->Get(0)->GetName(), "P 600001 " + part.GetName() + " (3)");
}

// The detail areas cover the same squares as the groups. With colours 3 and 4 each group takes the
// look of its area; with 3 twice the areas tell nothing apart, and the look comes from the storeys
// instead.
TEST_F(PlanReader, DetailAreasLendTheirColoursUnlessAllAreAlike)
{
    const auto plan = [](int secondColour) {
        const auto detail = [](int x, int colour) {
            return QString("<KPO PLO_DRUH='110' PLO_BARVA='%1' PLO_ZNACKA='77'>%2</KPO>")
                .arg(colour)
                .arg(Polygon(Ring(x, 0, 10)));
        };
        return OneStand("<PSK PSK='1'>" + Polygon(Ring(0, 0, 10)) +
                            "<ETZ VEK='35' ZAKM='5'/></PSK><PSK PSK='2'>" + Polygon(Ring(10, 0, 10)) +
                            "</PSK>",
                        detail(0, 3) + detail(10, secondColour));
    };
    // The groups are looked up by name on each call, since FreeAll below destroys those of the
    // first plan.
    const auto look = [&](const char* name) { return std::pair(Group(name).FBarva, Group(name).FZnacka); };

    Reader(plan(4))->DoIt();
    EXPECT_EQ(look("1"), std::pair(3, 77));
    EXPECT_EQ(look("2"), std::pair(4, 77));
    EXPECT_FALSE(Layer("ARE_DETW"));

    data->FreeAll();
    Reader(plan(3))->DoIt();
    // The storey with VEK 35 and ZAKM 5 gives the same look as the pair 35, 5 in
    // LookOfImportedGroups; group 2 has no storey and gets the look of the empty list.
    EXPECT_EQ(look("1"), std::pair(11, 10002));
    EXPECT_EQ(look("2"), std::pair(15, 1));
}

// The tag is handed over directly, without DoIt. Its values are plain text rather than XML, so the
// angle brackets must survive as they are.
TEST_F(PlanReader, ScriptsCanFeedItTags)
{
    const auto reader = Reader({});
    const auto tag = New<TStringListElement>();
    tag->SetName("LHC");
    tag->AddNameString("LHC_NAZ", "<Les>");
    reader->CallMethodByName("ProcessElement", {tag.Get()});
    EXPECT_EQ(Forest().GetActualLHC()->FNazev, "<Les>");
}

TEST_F(PlanReader, SelectorFindsTheUnitUnderAPoint)
{
    Reader(OneStand("<PSK PSK='1'>" + Polygon(Ring(0, 0, 100) + Ring(10, 10, 10) + Ring(50, 50, 10)) +
                    "</PSK><BZL BZL='101'>" + Polygon(Ring(10, 10, 10)) + "</BZL>"))
        ->DoIt();
    const auto selector = New<TForestModelSelector>();
    selector->FForestModel = &Forest();
    selector->SetFrameClassName("Tgis_PorostniSkupina");
    selector->SetReferenceFrameClassName("Tgis_Oddeleni");
    // The selector keeps its last output between calls, so the order of the checks below matters.
    const auto at = [&](double xy) {
        selector->FX = selector->FY = xy;
        selector->DoIt();
        return selector->GetOutput() ? selector->GetOutput()->GetName() : "none";
    };

    // The point lies on the corner shared by group 1 and area 101, which fills the first hole.
    // With nothing selected before, group 1 is found; after 101 was selected, the same point stays
    // with 101.
    EXPECT_EQ(at(-10), "1");
    EXPECT_EQ(at(-15), "101");
    EXPECT_EQ(selector->FActualReferenceFrame->GetName(), "12");
    EXPECT_EQ(at(-10), "101") << "the last unit is kept on its border";
    // The second hole, 50 to 60, is filled by nothing, so both the unit and its compartment are
    // cleared.
    EXPECT_EQ(at(-55), "none");
    EXPECT_FALSE(selector->FActualReferenceFrame);
}

TEST(SymbolCodes, LookOfImportedGroups)
{
    // The last number of a look follows the highest first number among the storeys, in tens
    // rounded up: 35 gives 4, and 40 with 60 gives 6 in whatever order they stand. A missing
    // symbol differs from symbol 0.
    const std::pair<std::vector<StoreyStocking>, GroupLook> cases[] = {
        {{}, {15, 1, 0}},
        {{{0, 5}}, {15, std::nullopt, 0}},
        {{{20, 9}}, {14, 1, 2}},
        {{{35, 5}}, {11, 10002, 4}},
        {{{300, 2}}, {2, 20008, 30}},
        {{{90, 8}, {30, 2}}, {6, 20052, 9}},
        {{{90, 2}, {10, 9}, {30, 5}}, {6, 25025, 9}},
        {{{40, 5}, {60, 5}}, {9, 10023, 6}},
        {{{40, 9}, {60, 8}}, {9, 26023, 6}},
        {{{0, 9}, {60, 5}}, {9, 10003, 6}},
    };
    for (const auto& [storeys, look] : cases)
        EXPECT_EQ(LookOfStoreys(storeys), look) << look.symbol.value_or(0);
}

TEST(SymbolCodes, ExchangeSymbols)
{
    // Storeys close in age count as one: 50 with 45 gives 10103, just as 45 alone does.
    const std::pair<std::vector<StoreyStocking>, int> cases[] = {
        {{}, 10100},
        {{{45, 8}}, 10103},
        {{{170, 5}}, 10008},
        {{{0, 0}}, 10100},
        {{{80, 8}, {30, 3}}, 20042},
        {{{100, 5}, {20, 5}}, 10015},
        {{{50, 6}, {45, 3}}, 10103},
        {{{100, 2}, {80, 1}, {20, 5}}, 25015},
    };
    for (const auto& [storeys, code] : cases)
        EXPECT_EQ(ExchangeSymbolOfStoreys(storeys), code);

    const auto group = New<Tgis_PorostniSkupina>();
    // A symbol that is already an exchange code, such as 25042, is kept; for 999 and 1 the code
    // follows the colour, so symbol 1 gives 10100 with colour 3 but 10108 with colour 2.
    for (const auto& [colour, symbol, code] :
         {std::tuple(14, 999, 10101), {3, 1, 10100}, {2, 1, 10108}, {9, 25042, 25042}}) {
        group->FBarva = colour;
        group->FZnacka = symbol;
        EXPECT_EQ(ExchangeSymbolOf(group), code);
    }
}

} // namespace
} // namespace kib::test
