/*
 * Tests of the tools that label map areas, turn labels into drawing texts and lines and read them
 * back, draw division borders, and split or convert texts and symbols. The tests share a fixture
 * whose data entity holds a forest, a layer of groups, a layer of texts and a layer of labels; a
 * test fills these, runs a tool with DoIt and inspects its output and counters. Many run a tool
 * twice, since a second run over unchanged data must neither add nor count anything. Groups are
 * 100 wide squares along the x axis, so the expected positions can be worked out from the x given
 * to each group.
 */
#include "app/geomtools/labels/annotation_creator.h"
#include "app/geomtools/labels/annotation_texts.h"
#include "app/geomtools/labels/division_lines.h"
#include "app/geomtools/labels/symbol_conversion.h"
#include "app/geomtools/register.h"
#include "app/gis/forest/divisions.h"
#include "app/gis/register.h"
#include "geo/network/finders.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "platform/core/paths.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_forest.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

using namespace test;

class LabelsTest : public testing::Test, public TestWorld {
protected:
    // Registration comes before any test body, as the tests create tools and load a model whose
    // classes are looked up by name. The program folder is global state, so the destructor sets it
    // back for the tests that follow.
    LabelsTest()
    {
        RegisterGis();
        RegisterGeomTools();
        SetProgramFolder(ProgramPath());
    }
    ~LabelsTest() override { SetProgramFolder({}); }

    // Adds a square from x to x + 100 to both the forest and the layer. Groups at 0 and 100
    // therefore touch, while groups at 0 and 200 leave a gap where a moved label lies in no area.
    // The same number in the same compartment adds a further part; the same number in another
    // compartment is a different group.
    Tgis_PorostniSkupina* Group(const QString& name, double x, int compartment = 1)
    {
        return AddStandGroup(*forest, *groups, compartment, name, {x, 0}, 100);
    }

    // Makes a new tool on each call, so a repeated run through Creator carries no state over from
    // the former tool; whatever it recognises it finds in the output layer. Tests that check
    // FChanged keep one tool instead.
    Owned<TCreateTextAnnotation> Creator(TElement* output)
    {
        Owned<TCreateTextAnnotation> creator = New<TCreateTextAnnotation>();
        creator->SetDevice(device);
        creator->SetInput(groups);
        creator->SetOutput(output);
        creator->FElementClassName = "Tgis_PorostniSkupina";
        creator->FPropertyName = "Skupina";
        creator->FStyle = 4;
        return creator;
    }

    /// Reads the labels of the layer's groups back from the drawing's texts and lines into the output.
    Owned<TCreateTextAnnotationFromTextsAndLines> Reader(TEntity* layer, TEntity* drawing, TElement* output)
    {
        Owned<TCreateTextAnnotationFromTextsAndLines> reader = New<TCreateTextAnnotationFromTextsAndLines>();
        reader->SetDevice(device);
        reader->SetInput(layer);
        reader->SetOutput(output);
        reader->FTexts = drawing;
        reader->FElementClassName = "Tgis_PorostniSkupina";
        reader->FPropertyName = "Skupina";
        reader->FStyle = 4;
        return reader;
    }

    // Goes through the labels field at each call, so it follows that field when a test points it
    // at a loaded layer. The index is the present position in the layer, which shifts when a label
    // is dropped.
    TGeometryTextAnnotation& Label(int index) { return *As<TGeometryTextAnnotation>(labels->Get(index)); }

    /// Each label labels a group and shows its number; the labels of groups 1 to `placed`, 200 apart, are
    /// visible where their texts put them.
    static void ExpectLabelsAtTheirTexts(const TGeometryAnnotationCollection& labels, int placed)
    {
        for (auto* label : labels.ElementsOf<TGeometryTextAnnotation>()) {
            auto* part = label->FindElementClass<TGeometry>();
            auto* group = part ? part->FindOwnerClass<Tgis_PorostniSkupina>() : nullptr;
            // A failed ASSERT leaves this helper but not the calling test, so this guards the use
            // of group just below and nothing in the caller.
            ASSERT_TRUE(group);
            const int number = group->GetSkupina().toInt();
            EXPECT_EQ(label->GetText(), QString::number(number));
            if (number <= placed) {
                EXPECT_TRUE(label->FVisible) << number;
                // Group 3 begins at x = 400, so its text, and hence its label, starts at (440,
                // 48). Labels numbered above `placed` have no text and are checked for their
                // wording alone.
                EXPECT_EQ(label->GetRefPoint(), TDoubleCoord((number - 1) * 200.0 + 40, 48)) << number;
            }
        }
    }

    // Adds a text to the shared texts layer, starting at (10, 20), which lies within a group at x
    // = 0. Tests that need it elsewhere move it afterwards. The kind decides whether the reader
    // looks at it: Reader takes kind 4, matching its FStyle.
    TKavonTextElement* Text(const QString& wording, int kind)
    {
        auto* text = texts->Add<TKavonTextElement>();
        text->SetGeometry(New<TTextElement>().Get());
        text->SetText(wording);
        text->SetStartPoint({10, 20});
        text->FDruh = kind;
        text->FAtributy = OkT | T30;
        return text;
    }

    const Owned<TestDevice> device = New<TestDevice>();
    // Must be declared before the layers below, because members are initialised in order of
    // declaration and each layer is added to this entity. The layers are plain pointers into it
    // and live as long as it does.
    const Owned<TOwnerEntity> data = New<TOwnerEntity>();
    Tgis_ForestModel* forest = data->Add<Tgis_ForestModel>();
    TAreaCollection* groups = data->Add<TAreaCollection>();
    TTextCollection* texts = data->Add<TTextCollection>();
    TGeometryAnnotationCollection* labels = data->AddNamed<TGeometryAnnotationCollection>("TXT");
};

TEST_F(LabelsTest, EveryPartGetsOneCentredLabelThatFollowsItsGroup)
{
    // The pointer is to the first part of group 5, at 0; the next call adds its second part at
    // 200. Label(1) stands over that second part.
    Tgis_PorostniSkupina* group = Group("5", 0);
    Group("5", 200);
    Group("12", 100);
    Creator(labels)->DoIt();
    // The second run must find the three labels there and add none, or the count below would be 6.
    Creator(labels)->DoIt();

    ASSERT_EQ(labels->Count(), 3);
    // The part at 200 spans 200 to 300, so its centre is 250.
    EXPECT_NEAR(Label(1).GetCenterX(), 250, 1e-6);
    EXPECT_NEAR(Label(1).GetHeight(), 2, 1e-6);
    // The number is changed through the first part's pointer and no tool is run, yet the label of
    // the other part shows it at once: the wording is taken from the group when asked for, not
    // stored in the label.
    group->SetSkupina("5a");
    EXPECT_EQ(Label(1).GetText(), "5a");
    EXPECT_EQ(Label(2).GetText(), "12");
}

TEST_F(LabelsTest, VisibleLabelsBecomeTextsInTheirPlacesAndLeadersBecomeLines)
{
    Group("5", 0);
    Group("12", 200);
    Group("7", 400);
    Creator(labels)->DoIt();
    // x = 150 is in the gap between the areas ending at 100 and beginning at 200. Moving the label
    // draws nothing by itself; the next run of the creator adds the leader line.
    Label(0).SetRefX(150);
    Creator(labels)->DoIt();
    Label(1).FUnderline = true;
    Label(1).FAngle = 0.5;
    // A hidden label must leave no text behind, so three labels give two written texts.
    Label(2).FVisible = false;

    const auto converter = New<TCreateTextsAndLinesFromTextAnnotation>();
    converter->SetDevice(device);
    converter->SetInput(labels);
    converter->FLineGroup = 3;
    converter->FLineColor = 13;
    converter->FLineSymbol = 11000;
    converter->DoIt();

    TGeometryElementCollection& written = *converter->GetTexts();
    EXPECT_EQ(converter->GetOutput(), &written);
    ASSERT_EQ(written.Count(), 2);
    auto* moved = As<TKavonTextElement>(written.Get(0));
    const auto* turned = As<TKavonTextElement>(written.Get(1));
    EXPECT_EQ(moved->GetText(), "5");
    EXPECT_EQ(moved->GetStartPoint()->GetCoord(), Label(0).GetRefPoint());
    // Kind 4 is also what Reader looks for through its FStyle, which is what lets written texts be
    // read back.
    EXPECT_EQ(moved->FDruh, 4);
    EXPECT_EQ(moved->FAtributy, 10);
    EXPECT_EQ(moved->GetCodePage(), 1);
    EXPECT_GT(moved->FVyska, 0);
    EXPECT_EQ(turned->GetText(), "12");
    // Underlining adds 16 to the attributes: the plain text above has 10, this one 26.
    EXPECT_EQ(turned->FAtributy, 26);
    EXPECT_DOUBLE_EQ(turned->FSmer, 0.5);

    const auto leaders = converter->GetLines()->ElementsOf<TKavonLineElement>();
    ASSERT_EQ(leaders.size(), 1u);
    // The leader line is the first element of its label, ahead of what else the label holds. The
    // written line must run between the same two points, in the same direction.
    const auto* leader = As<TAnnotationAbscissa>(Label(0).Get(0));
    EXPECT_EQ(GeometryOf<TPolyElement>(leaders[0])->Coords(), (Path{leader->Start(), leader->End()}));
    EXPECT_EQ(leaders[0]->FDruh, 3);
    EXPECT_EQ(leaders[0]->FBarva, 13);
    EXPECT_EQ(leaders[0]->FZnacka, 11000);

    // Whole units have no leader lines to write.
    labels->FNoGeometry = true;
    const auto whole = New<TCreateTextsAndLinesFromTextAnnotation>();
    whole->SetDevice(device);
    whole->SetInput(labels);
    whole->DoIt();
    // The two visible labels still give their texts, and the label that had a leader line a moment
    // ago now adds no line.
    EXPECT_EQ(whole->GetTexts()->Count(), 2);
    EXPECT_EQ(whole->GetLines()->Count(), 0);
}

TEST_F(LabelsTest, LabelsWrittenAsTextsAndLinesComeBackInTheirPlacesWithTheirLeaders)
{
    Group("5", 0);
    Group("12", 200);
    Group("7", 400);
    Creator(labels)->DoIt();
    // (130, 40) is 30 to the right of the area it labels and still short of the next one at 200,
    // so the written text lies over no area and its line is the sole link back to group 5.
    Label(0).SetRefX(130);
    Label(0).SetRefY(40);
    Creator(labels)->DoIt();
    ASSERT_TRUE(Label(0).LeaderLineOf(Label(0).FindElementClass<TGeometry>()));

    const auto writer = New<TCreateTextsAndLinesFromTextAnnotation>();
    writer->SetDevice(device);
    writer->SetInput(labels);
    writer->DoIt();
    auto* drawing = data->Add<TOwnerEntity>();
    drawing->AddAllFrom(writer->GetTexts());
    drawing->AddAllFrom(writer->GetLines());
    // A stray line beside the last area leads nowhere.
    auto* stray = drawing->Add<TKavonLineElement>();
    // The last area ends at x = 500, so both ends of this line, at 505 and 506, miss it and it
    // must turn up among the unused lines.
    const auto strayShape = NewPolyLine(Path{{505, 60}, {506, 61}});
    stray->SetGeometry(strayShape);

    auto* back = data->AddNamed<TGeometryAnnotationCollection>("BACK");
    const auto reader = Reader(groups, drawing, back);
    reader->DoIt();

    // FTXT collects the texts that found no place and FNSL the lines that were not used. Here each
    // text is placed, and the stray line alone is left over.
    EXPECT_EQ(reader->FTXT->Count(), 0);
    ASSERT_EQ(back->Count(), 3);
    const auto returned = back->ElementsOf<TGeometryTextAnnotation>();
    for (int index = 0; index < 3; ++index) {
        auto& before = Label(index);
        // Labels are matched by wording, as the reader need not make them in the order of the
        // original layer. The three numbers differ, so a match is unambiguous.
        const auto found = std::ranges::find_if(returned, [&](auto* label) { return label->GetText() == before.GetText(); });
        ASSERT_NE(found, returned.end());
        TGeometryTextAnnotation& label = **found;
        EXPECT_EQ(label.GetRefPoint(), before.GetRefPoint()) << before.GetText().toStdString();
        EXPECT_TRUE(label.FVisible);
        const bool hasLeader = label.LeaderLineOf(label.FindElementClass<TGeometry>()) != nullptr;
        // Label 0 alone was moved out of its area, so the other two must come back without a line.
        EXPECT_EQ(hasLeader, index == 0);
    }
    ASSERT_EQ(reader->FNSL->Count(), 1);
    EXPECT_EQ(reader->FNSL->Get(0), stray);
    // Each label made from a text counts.
    EXPECT_GE(reader->FChanged, 3);
}

// A text over one piece of a group in two pieces labels that piece, not the group's whole shape.
TEST_F(LabelsTest, ATextOverAPieceOfAGroupLabelsThatPiece)
{
    Tgis_PorostniSkupina* group = Group("5", 0);
    const Owned<TMultiAreaElement> pieces = New<TMultiAreaElement>();
    const Owned<TPolyLineAreaElement> first = RingArea(Square(0, 0, 100));
    const Owned<TPolyLineAreaElement> second = RingArea(Square(300, 0, 100));
    pieces->AddElement(first);
    pieces->AddElement(second);
    // The group's shape grows from 0–100 to 0–400. The joint box of the pieces is worked out
    // before the group takes them, and the layer is told of the group's new box last, so that a
    // search at x = 345 can reach the second piece.
    pieces->RecalculateRect();
    group->SetGeometry(pieces);
    groups->UpdateRect(group);
    Text("5", 4)->SetStartPoint({345, 48});

    auto* back = data->AddNamed<TGeometryAnnotationCollection>("BACK");
    Reader(groups, texts, back)->DoIt();

    // The other piece gets a hidden label of its own.
    ASSERT_EQ(back->Count(), 2);
    for (auto* label : back->ElementsOf<TGeometryTextAnnotation>()) {
        // Compares identity, not shape: the label has to hold the very piece that was put into the
        // group.
        const bool read = label->FindElementClass<TGeometry>() == second.Get();
        EXPECT_EQ(label->FVisible, read);
        EXPECT_EQ(label->GetText(), "5");
        if (read) {
            EXPECT_EQ(label->GetRefPoint(), TDoubleCoord(345, 48));
        }
    }
}

// Many texts, in an order unlike the layer's, each come back as the label of the group under them, as the
// search at each text's centre runs ahead of the texts being placed.
TEST_F(LabelsTest, ManyTextsInAnyOrderEachLabelTheGroupUnderThem)
{
    constexpr int kGroups = 16;
    for (int index = 0; index < kGroups; ++index)
        Group(QString::number(index + 1), index * 200);
    // The list holds each index from 0 to 15 once. Index 5, for example, gives the text "6" at x =
    // 1040, within the group from 1000 to 1100.
    for (const int index : {5, 12, 0, 15, 7, 3, 9, 1, 14, 11, 6, 2, 13, 8, 4, 10})
        Text(QString::number(index + 1), 4)->SetStartPoint({index * 200.0 + 40, 48});

    auto* back = data->AddNamed<TGeometryAnnotationCollection>("BACK");
    const auto reader = Reader(groups, texts, back);
    reader->DoIt();

    EXPECT_EQ(reader->FTXT->Count(), 0);
    ASSERT_EQ(back->Count(), kGroups);
    ExpectLabelsAtTheirTexts(*back, kGroups);
}

// Groups bunched in one place and one far away: the search at a text's centre takes its other path.
TEST_F(LabelsTest, TextsFindTheirGroupsAlsoWhereTheGroupsLieFarApart)
{
    constexpr int kGroups = 40;
    for (int index = 0; index < kGroups; ++index)
        Group(QString::number(index + 1), index * 200);
    // The 40 groups lie between 0 and 7900 while this one is at ten million, so they take up a
    // tiny share of the layer's whole extent. It gets no text, and its number 99 is above kGroups,
    // so its label's place is not checked.
    Group("99", 1e7);
    for (int step = 0; step < kGroups; ++step) {
        // 17 and 40 have no common factor, so the steps visit each index once, out of order: 0,
        // 17, 34, 11 and so on.
        const int index = step * 17 % kGroups;
        Text(QString::number(index + 1), 4)->SetStartPoint({index * 200.0 + 40, 48});
    }

    auto* back = data->AddNamed<TGeometryAnnotationCollection>("BACK");
    const auto reader = Reader(groups, texts, back);
    reader->DoIt();

    EXPECT_EQ(reader->FTXT->Count(), 0);
    ASSERT_EQ(back->Count(), kGroups + 1);
    ExpectLabelsAtTheirTexts(*back, kGroups);
}

// The texts that find no place stay in TXT, in the drawing's order; those of other kinds never enter it.
TEST_F(LabelsTest, TextsThatFindNoPlaceStayInTxtInTheirOrder)
{
    Group("5", 0);
    // Three ways to miss: "7" stands inside the area but names no group there, the "5" of kind 1
    // is not looked at, and "9" lies at x = 600, far from the area. The "5" of kind 4 is the one
    // that is placed.
    TKavonTextElement* seven = Text("7", 4);
    TKavonTextElement* five = Text("5", 4);
    five->SetStartPoint({10, 60});
    Text("5", 1)->SetStartPoint({10, 80});
    TKavonTextElement* nine = Text("9", 4);
    nine->SetStartPoint({600, 20});

    auto* back = data->Add<TGeometryAnnotationCollection>();
    const auto reader = Reader(groups, texts, back);
    reader->DoIt();

    EXPECT_EQ(reader->FTXT->Elements(), (TSuperList{seven, nine}));
    ASSERT_EQ(back->Count(), 1);
    EXPECT_TRUE(As<TGeometryTextAnnotation>(back->Get(0))->FVisible);
    EXPECT_EQ(As<TGeometryTextAnnotation>(back->Get(0))->GetRefPoint(), five->GetStartPoint()->GetCoord());
}

// Reading texts into a layer of labels that holds some already: the labels read are finished with their own
// groups' texts, and the old ones are looked at as before, so that one whose group left the layer is dropped.
TEST_F(LabelsTest, TextsReadIntoALayerOfOldLabelsLeaveTheOldOnesCheckedAsBefore)
{
    Group("5", 0);
    Group("123", 200);
    Tgis_PorostniSkupina* gone = Group("77", 400);
    Creator(labels)->DoIt();
    ASSERT_EQ(labels->Count(), 3);
    const double narrow = Label(0).GetWidth();
    const double wide = Label(1).GetWidth();
    // Makes sure the widths differ clearly, otherwise the width checks below could not tell a
    // label measured with its own text from one measured with another's.
    ASSERT_GT(wide, narrow * 2);
    // Done after the labels were made, so the label of "77" is now out of date and the run below
    // has to drop it.
    groups->RemoveElement(gone);
    Text("123", 4)->SetStartPoint({240, 48});
    Text("5", 4)->SetStartPoint({40, 48});

    Reader(groups, texts, labels)->DoIt();

    // Of three old labels one is dropped, and each of the two texts adds one: 3 - 1 + 2 = 4.
    ASSERT_EQ(labels->Count(), 4);
    for (int index = 0; index < labels->Count(); ++index) {
        const QString text = Label(index).GetText();
        ASSERT_TRUE(text == "5" || text == "123") << text.toStdString();
        EXPECT_DOUBLE_EQ(Label(index).GetWidth(), text == "5" ? narrow : wide) << index;
        EXPECT_EQ(Label(index).FVisible, true);
    }
    // The texts are placed from the last to the first.
    EXPECT_EQ(Label(2).GetRefPoint(), TDoubleCoord(40, 48));
    EXPECT_EQ(Label(3).GetRefPoint(), TDoubleCoord(240, 48));
}

// A line that no text took in the first pass leads a label already placed to a further area of its text, when
// any area of that text may be led to; otherwise the line is used for nothing.
TEST_F(LabelsTest, ALineLeftOverLeadsALabelToAFurtherAreaOfItsText)
{
    Group("12", 200);
    Group("12", 0, 2);
    Creator(labels)->DoIt();
    // The label of the right area stands between the two, with its leader line.
    TGeometryTextAnnotation* right = nullptr;
    for (auto* label : labels->ElementsOf<TGeometryTextAnnotation>())
        if (label->GetDoubleRect().Center().X > 150)
            right = label;
    ASSERT_TRUE(right);
    // (140, 50) is in the gap between the left area, 0 to 100, and the right one, 200 to 300, so
    // the label needs a line to its own area.
    right->SetRefX(140);
    right->SetRefY(50);
    Creator(labels)->DoIt();
    ASSERT_TRUE(right->LeaderLineOf(right->FindElementClass<TGeometry>()));
    const auto writer = New<TCreateTextsAndLinesFromTextAnnotation>();
    writer->SetDevice(device);
    writer->SetInput(labels);
    writer->DoIt();
    // Taken after the move, so it is the place of the label between the areas. Both the start of
    // the second line and the search for the label read back depend on it.
    const TDoubleCoord centre = right->GetDoubleRect().Center();
    // Reads the same written texts and lines into a new layer and returns how many areas the
    // middle label leads to and how many lines were left unused. Drawing and output are new on
    // each call, so the two readings do not affect each other.
    const auto read = [&](bool freeFous) {
        auto* drawing = data->Add<TOwnerEntity>();
        drawing->AddAllFrom(writer->GetTexts());
        drawing->AddAllFrom(writer->GetLines());
        // A second line from the same text into the left area.
        auto* line = drawing->Add<TKavonLineElement>();
        const auto shape = NewPolyLine(Path{centre + TDoubleCoord{-4, 0}, {60, 50}});
        line->SetGeometry(shape);
        auto* back = data->Add<TGeometryAnnotationCollection>();
        const auto reader = Reader(groups, drawing, back);
        reader->FFreeFous = freeFous;
        reader->DoIt();
        TGeometryTextAnnotation* between = nullptr;
        // The left area has a label of its own near x = 50, so the middle one is picked by its
        // centre, within 1 of the place it was written from.
        for (auto* label : back->ElementsOf<TGeometryTextAnnotation>())
            if (label->FVisible && std::abs(label->GetDoubleRect().Center().X - centre.X) < 1)
                between = label;
        int leaders = 0;
        if (between)
            between->ForEach<TGeometry>([&](TGeometry& part) { leaders += between->LeaderLineOf(&part) ? 1 : 0; });
        return std::pair(leaders, reader->FNSL->Count());
    };
    // With FFreeFous the second line becomes a second leader and none is left. Without it the
    // label keeps its own leader and the second line lands in FNSL.
    EXPECT_EQ(read(true), std::pair(2, 0));
    EXPECT_EQ(read(false), std::pair(1, 1));
}

// Where a text's centre lies in two groups, the search of the layer's tree decides which is found: the text
// goes into it by its place only if that group shows it, and is otherwise placed by its nearest vertex.
TEST_F(LabelsTest, ATextInTwoGroupsIsPlacedByTheGroupThatTheTreeFindsThere)
{
    // The order in which groups enter the layer may change what the tree finds first, so both
    // orders are tried.
    for (const bool twelveFirst : {false, true}) {
        auto* layer = data->Add<TAreaCollection>();
        const auto add = [&](const QString& name, double x) {
            // Each pass uses a compartment of its own, so that its "5" and "12" are not further
            // parts of the groups made in the pass before.
            return AddStandGroup(*forest, *layer, twelveFirst ? 2 : 1, name, {x, 0}, 100);
        };
        Tgis_PorostniSkupina* twelve = twelveFirst ? add("12", 50) : nullptr;
        Tgis_PorostniSkupina* five = add("5", 0);
        if (!twelveFirst)
            twelve = add("12", 50);
        auto* drawing = data->Add<TOwnerEntity>();
        TKavonTextElement* text = Text("12", 4);
        // Group 5 covers 0 to 100 and group 12 covers 50 to 150, so they share 50 to 100, where
        // the text is put.
        text->SetStartPoint({70, 40});
        drawing->AddElement(text);

        auto* back = data->Add<TGeometryAnnotationCollection>();
        Reader(layer, drawing, back)->DoIt();

        const TDoubleCoord centre = text->GetDoubleRect().Center();
        ASSERT_TRUE(twelve->IsHitByXY(centre.X, centre.Y, 0) && five->IsHitByXY(centre.X, centre.Y, 0))
            << "the text stands where the two groups overlap";
        // The expected outcome is not fixed in the test but asked of a tree built over the same
        // layer. Either group may be found; what must hold is that FNoFous agrees with the
        // finding, and that the label belongs to group 12 both ways.
        const Owned<TRectEntityQTree> tree = QTreeOf(*layer, "LEVEL QT");
        const bool byPlace = FindEntryAt(*tree, centre) == twelve;
        TGeometryTextAnnotation* label = nullptr;
        for (auto* each : back->ElementsOf<TGeometryTextAnnotation>()) {
            if (each->FVisible)
                label = each;
        }
        ASSERT_TRUE(label);
        EXPECT_EQ(label->FindElementClass<TGeometry>(), twelve->GetGeometry());
        EXPECT_EQ(label->FNoFous, !byPlace) << "with 12 first: " << twelveFirst;
    }
}

// Groups 9 and 10 share compartment 1 and one stand, while 11 is in compartment 2. Linking gives
// each of the three group labels a stand label; tidying hides one of the pair in compartment 1 and
// leaves the lone one, hence 3 and then 2.
TEST_F(LabelsTest, AStandOfSeveralLinkedPartsKeepsOneVisibleLabel)
{
    Group("9", 0);
    Group("10", 100);
    Group("11", 300, 2);
    Creator(labels)->DoIt();
    auto* stands = data->AddNamed<TGeometryAnnotationCollection>("POR");
    const Owned<TCreateTextAnnotation> linker = Creator(stands);
    linker->FPropertyName = "Porost";
    linker->FLinkToCollection = labels;
    linker->DoIt();
    // Counts from the side of the group labels: each holds its linked stand label as an element,
    // and a hidden one is not counted.
    const auto visibleStandLabels = [&] {
        int count = 0;
        for (auto* label : labels->ElementsOf<TGeometryTextAnnotation>()) {
            auto* linked = label->FindElementClass<TGeometryTextAnnotation>();
            count += linked && linked->FVisible;
        }
        return count;
    };
    ASSERT_EQ(visibleStandLabels(), 3);

    const auto tidier = New<TSetPorostTextVisibility>();
    tidier->SetInput(stands);
    tidier->DoIt();
    EXPECT_EQ(visibleStandLabels(), 2);
    EXPECT_EQ(tidier->FSolved->Count(), 1);
    EXPECT_EQ(tidier->FTouched->Count(), 0);
    EXPECT_EQ(tidier->GetOutput()->GetName(), "Set porost text visibility");

    const auto empty = New<TSetPorostTextVisibility>();
    empty->SetInput(data->AddNamed<TGeometryAnnotationCollection>("EMPTY"));
    empty->DoIt();
    // On an empty layer the tool does not fail but still gives an output, whose name carries the
    // message that the layer of labels is empty.
    EXPECT_EQ(empty->GetOutput()->GetName(), "Vrstva autotextů je prázdná");
}

// Follows one moved label through the loss of its area, a new area in the same place, and saving
// and loading. Its position and the start of its leader have to survive each step.
TEST_F(LabelsTest, AMovedLabelKeepsItsPlaceAndLeaderThroughAFileAndARebuiltArea)
{
    Tgis_PorostniSkupina* group = Group("5", 0);
    Creator(labels)->DoIt();
    Label(0).SetRefX(150);
    Creator(labels)->DoIt();
    const auto* leader = As<TAnnotationAbscissa>(Label(0).Get(0));
    ASSERT_TRUE(leader);
    EXPECT_NEAR(leader->FX2, 145, 1e-6);

    // This reference does not keep the area alive: it turns empty once freeing the group has freed
    // the area. The label stays and holds a lost anchor in place of the leader and area.
    const Ref<TGeometry> area = group->GetGeometry();
    group->Free();
    EXPECT_FALSE(area);
    ASSERT_EQ(Label(0).Count(), 1);
    EXPECT_TRUE(As<TAnnotationLostAnchor>(Label(0).Get(0))->FFous);
    // The new area spans 10 to 110 and so covers the point at 50 where the old one was anchored,
    // which lets the next run tie the label to group 7.
    Group("7", 10);
    Creator(labels)->DoIt();

    const TempFolder folder;
    SaveModel(*data, folder.Path("data.zrn"));
    const Owned<TEntity> loaded = OwnedAs<TEntity>(LoadModel(folder.Path("data.zrn")));
    // From here Label reads the loaded layer, so `loaded` has to stay alive to the end of the
    // checks.
    labels = As<TGeometryAnnotationCollection>(loaded->FindElementName("TXT"));
    ASSERT_EQ(labels->Count(), 1);
    EXPECT_EQ(Label(0).GetText(), "7");
    EXPECT_NEAR(Label(0).GetRefX(), 150, 1e-6);
    // The line still starts at 50, the old anchor, and not at 60, the centre of the new area.
    EXPECT_NEAR(As<TAnnotationAbscissa>(Label(0).Get(0))->FX1, 50, 1e-6);
}

TEST_F(LabelsTest, ALabelGoesWithItsGroupButNeverTakesTheAreaWithIt)
{
    Tgis_PorostniSkupina* kept = Group("1", 0);
    Tgis_PorostniSkupina* removed = Group("2", 100);
    Creator(labels)->DoIt();
    // Takes the group out of the layer without destroying it; its area is still examined at the
    // end of the test.
    groups->RemoveElement(removed);
    Creator(labels)->DoIt();
    EXPECT_EQ(labels->Count(), 1);

    const Owned<TCreateTextAnnotation> misspelt = Creator(labels);
    // No element of the layer has this class name, so the run finds nothing to label. It must
    // leave the existing label alone instead of treating it as out of date.
    misspelt->FElementClassName = "Tgis_Skupina";
    misspelt->DoIt();
    EXPECT_EQ(labels->Count(), 1);

    // Labels refer to the areas without owning them, so freeing the labels must leave both groups
    // with their geometry.
    labels->FreeAll();
    EXPECT_FALSE(kept->GetNoGeometry());
    EXPECT_FALSE(removed->GetNoGeometry());
}

TEST_F(LabelsTest, HighNumbersTakeTheOtherStyleAndLinkedLabelsEndBeforeTheirPartners)
{
    Group("9", 0);
    Group("101", 100);
    const Owned<TCreateTextAnnotation> creator = Creator(labels);
    creator->FCheckStyle1 = true;
    // Numbers above this limit take FStyle1: 101 gets style 3, while 9 keeps 0 in its label
    // although the tool's own FStyle is 4.
    creator->FCHeckValue = 100;
    creator->FStyle1 = 3;
    creator->DoIt();
    EXPECT_EQ(Label(0).FStyle, 0);
    EXPECT_EQ(Label(1).FStyle, 3);

    // Without an output layer given, the new labels are reached through the labels they are linked
    // to.
    const Owned<TCreateTextAnnotation> stands = Creator(nullptr);
    stands->FPropertyName = "Porost";
    stands->FLinkToCollection = labels;
    stands->FLinkDistance = 3;
    stands->DoIt();
    auto* linked = Label(0).FindElementClass<TGeometryTextAnnotation>();
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->GetText(), "a");
    // The linked label is set by its right edge, so it ends 3 before the start of its partner
    // however long its text is.
    EXPECT_NEAR(linked->GetMaxX(), Label(0).GetRefX() - 3, 1e-6);
}

TEST_F(LabelsTest, DivisionLinesLeaveOutInnerBordersAndDrawSharedOnesOnce)
{
    Group("1", 0);
    Group("2", 100);
    Group("1", 200, 2);
    const Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    const Owned<TCreateDivisionLines> tool = New<TCreateDivisionLines>();
    tool->SetInput(forest->GetLSCislo(1)->GetItems());
    tool->SetOutput(lines);
    tool->DoIt();
    // The second run has to replace or keep the borders, as drawing them again would double the
    // length.
    tool->DoIt();

    double length = 0;
    for (const Path& path : PathsOf(*lines))
        length += PathLength(path);
    // Compartment 1 covers 0 to 200, an outline of 600, and compartment 2 covers 200 to 300, an
    // outline of 400. Their common side of 100 counts once: 600 + 400 - 100 = 900. The border
    // between groups 1 and 2 at x = 100 is inside a compartment and is left out.
    EXPECT_DOUBLE_EQ(length, 900);
}

// The borders are saved with the project: a run that would draw them as they are leaves the layer alone and
// counts nothing, and each border moved, of another symbol or added to the layer by hand counts.
TEST_F(LabelsTest, DivisionLinesCountWhatTheyChangeAndKeepBordersUpToDate)
{
    Group("1", 0);
    Tgis_PorostniSkupina* moved = Group("2", 100);
    Group("1", 200, 2);
    const Owned<TPolyLineCollection> lines = New<TPolyLineCollection>();
    const Owned<TCreateDivisionLines> tool = New<TCreateDivisionLines>();
    tool->SetInput(forest->GetLSCislo(1)->GetItems());
    tool->SetOutput(lines);
    tool->FBarva = 13;
    tool->DoIt();
    const int drawn = lines->Count();
    ASSERT_GT(drawn, 0);
    EXPECT_EQ(tool->FChanged, drawn);

    // Watches the first border without keeping it alive, so the test can tell a border left in
    // place from one replaced by an equal one.
    const Ref<TElement> first = lines->Get(0);
    tool->DoIt();
    EXPECT_EQ(tool->FChanged, 0);
    EXPECT_EQ(lines->Get(0), first.Get());

    tool->FZnacka = 11030;
    tool->DoIt();
    // A new symbol replaces each border, and both halves count: `drawn` old ones removed and
    // `drawn` new ones added.
    EXPECT_EQ(tool->FChanged, 2 * drawn);
    EXPECT_FALSE(first);
    tool->DoIt();
    EXPECT_EQ(tool->FChanged, 0);

    // No compartment has a border here, so the tool removes this line and counts one change,
    // bringing the layer back to `drawn` lines.
    lines->Add<TKavonLineElement>()->SetGeometry(NewPolyLine(Path{{0, 0}, {5, 5}}).Get());
    tool->DoIt();
    EXPECT_EQ(tool->FChanged, 1);
    EXPECT_EQ(lines->Count(), drawn);

    // The second group's area moved 10 m north: the compartment's outline is another one.
    const Owned<TPolyLineAreaElement> area = RingArea(Square(100, 10, 100));
    // The old area goes first so that the group is left with the new one alone.
    moved->GetGeometry()->Free();
    moved->AddGeometry(area);
    tool->DoIt();
    // How many pieces the new outline is cut into is not laid down, so the test asks for some
    // change and then for none on the next run.
    EXPECT_GT(tool->FChanged, 0);
    tool->DoIt();
    EXPECT_EQ(tool->FChanged, 0);
}

// A label point placed already is no move; one set elsewhere, or lost with a changed box, is.
TEST_F(LabelsTest, LabelPointsCountTheAreasWhosePointTheyMove)
{
    Group("1", 0);
    Tgis_PorostniSkupina* shifted = Group("2", 200);
    const Owned<TMultiAreaPointPlacer> placer = New<TMultiAreaPointPlacer>();
    placer->SetInput(groups);
    placer->DoIt();
    // Nothing is moved on the first run, as the areas already have the points that the placer
    // would choose.
    EXPECT_EQ(placer->FMoved, 0);

    TGeometry* area = shifted->GetGeometry();
    const TDoubleCoord placed = area->GetRefPoint();
    // Shifts the point by 30 in one area out of two, so exactly one move is counted and the point
    // returns to where it was.
    area->SetAbsRefX(placed.X + 30);
    placer->DoIt();
    EXPECT_EQ(placer->FMoved, 1);
    EXPECT_EQ(area->GetRefPoint(), placed);
    placer->DoIt();
    EXPECT_EQ(placer->FMoved, 0);
}

// The labels are saved with the project: a run over labels that are up to date counts nothing, and each label
// made, leader line drawn or label dropped with its group counts.
TEST_F(LabelsTest, LabelsCountWhatARunChanges)
{
    Group("5", 0);
    Tgis_PorostniSkupina* removed = Group("12", 200);
    // One tool serves all the runs, so FChanged has to start afresh with each DoIt; a running
    // total could not return to 0.
    const Owned<TCreateTextAnnotation> creator = Creator(labels);
    creator->DoIt();
    EXPECT_EQ(creator->FChanged, 2);
    creator->DoIt();
    EXPECT_EQ(creator->FChanged, 0);

    // Moved out of its area by the planner, the label gets a leader line, once.
    Label(0).SetRefX(150);
    creator->DoIt();
    EXPECT_EQ(creator->FChanged, 1);
    EXPECT_TRUE(Label(0).LeaderLineOf(Label(0).FindElementClass<TGeometry>()));
    creator->DoIt();
    EXPECT_EQ(creator->FChanged, 0);
    // Back in it, the label loses the line.
    Label(0).SetRefX(50);
    creator->DoIt();
    EXPECT_EQ(creator->FChanged, 1);

    // Measured for another scale, each label takes another box.
    const Owned<TestDevice> larger = New<TestDevice>();
    larger->GetProjection()->SetVirtualScale(5000);
    creator->SetDevice(larger);
    creator->DoIt();
    // Both boxes change with the scale, and both change again when the first device is put back,
    // so each of the two runs counts 2.
    EXPECT_EQ(creator->FChanged, 2);
    creator->SetDevice(device);
    creator->DoIt();
    EXPECT_EQ(creator->FChanged, 2);

    groups->RemoveElement(removed);
    creator->DoIt();
    EXPECT_GT(creator->FChanged, 0);
    EXPECT_EQ(labels->Count(), 1);
    creator->DoIt();
    EXPECT_EQ(creator->FChanged, 0);
}

// The four texts cover a mix of dashes, word and number, a word alone, a dash alone and a number
// alone. The last is already as it should be, so three are counted as changed.
TEST_F(LabelsTest, MixedLabelsAreCutIntoDashesWordAndNumber)
{
    TKavonTextElement* mixed = Text("--Ab 12a_", 4);
    TKavonTextElement* word = Text("les", 4);
    Text("-", 4);
    Text("12a", 4);
    const Owned<TSeparateNoNumberTexts> tool = New<TSeparateNoNumberTexts>();
    tool->SetInput(texts);
    // Without a device the texts cannot be measured. The run reports error 2 and has to leave the
    // texts whole, since the counts below start from all four.
    tool->DoIt();
    EXPECT_EQ(tool->FError, 2);
    tool->SetDevice(device);
    tool->FStyle = 4;
    tool->FNStyle = 3;
    tool->FLinkDistance = 1;
    tool->DoIt();

    EXPECT_EQ(tool->FNModify, 3);
    EXPECT_EQ(word->FDruh, 3);
    // The word cut from the mixed text is added at the end and the text "-" is removed, being
    // replaced by a line: 4 + 1 - 1 = 4. The three lines stand for "--", "_" and "-".
    ASSERT_EQ(texts->Count(), 4);
    ASSERT_EQ(tool->GetLins()->Count(), 3);
    const auto* letters = As<TKavonTextElement>(texts->Get(3));
    EXPECT_EQ(letters->GetText() + "|" + mixed->GetText(), "Ab|12a");
    // The pieces keep their order from left to right: line, gap of 1, "Ab", then "12a" directly
    // after it, gap of 1, line. FLinkDistance sets the gap beside the lines but not between word
    // and number.
    EXPECT_NEAR(letters->GetMinX(), As<TRectEntity>(tool->GetLins()->Get(0))->GetMaxX() + 1, 1e-6);
    EXPECT_NEAR(mixed->GetMinX(), letters->GetMaxX(), 1e-6);
    EXPECT_NEAR(As<TRectEntity>(tool->GetLins()->Get(1))->GetMinX(), mixed->GetMaxX() + 1, 1e-6);
}

TEST_F(LabelsTest, TextsAndSymbolsBecomeLinesAndShapesWithoutBeingDrawn)
{
    Text("H", 1);
    auto* point = texts->Add<TKavonPointElement>();
    point->SetGeometry(New<TPointElement>().Get());
    point->FDruh = 7;
    point->FZnacka = 1001;
    // Sets the properties by name because the tools passed in are known here just as TTool. The
    // output is added to data, so the returned reference stays valid after the temporary tool is
    // gone.
    const auto convert = [&](const Owned<TTool>& tool) -> TRectEntity& {
        tool->SetPropertyByName("Device", device.Get());
        tool->SetPropertyByName("InfoByDruh", true);
        tool->SetInput(texts);
        tool->SetOutput(data->Add<TGeometryElementCollection>());
        tool->DoIt();
        return *As<TRectEntity>(tool->GetOutput());
    };

    const TRectEntity& strokes = convert(New<TKavonTextToLines>());
    ASSERT_GE(strokes.Count(), 3);
    EXPECT_EQ(As<TKavonLineElement>(strokes.Get(0))->FBarva, 13);
    EXPECT_NEAR(strokes.GetHeight(), 5, 0.01);
    const TRectEntity& box = convert(New<TKavonTextToShapes>());
    EXPECT_EQ(box.Get(0)->GetName(), "H");
    EXPECT_TRUE(box.GetDoubleRect().Grown(0.01).Contains(strokes.GetDoubleRect()));

    const TRectEntity& outline = convert(New<TKavonPointToShapes>());
    // With InfoByDruh the shape of a symbol is named by its kind and symbol number, here 7 and
    // 1001, while a text's shape is named by its wording.
    EXPECT_EQ(outline.Get(0)->GetName(), "7:1001");
    EXPECT_EQ(outline.GetDoubleRect(), convert(New<TKavonPointToLines>()).GetDoubleRect());
    // The device serves for measuring and for working out strokes; nothing may have been drawn on
    // it.
    EXPECT_TRUE(device->segments.empty());
}

TEST_F(LabelsTest, SymbolisedLinesAreCopiedAsTheStrokesTheyAreDrawnWith)
{
    auto* line = texts->Add<TKavonLineElement>();
    const auto shape = NewPolyLine(Path{{0, 0}, {100, 0}, {100, 50}});
    line->SetGeometry(shape);
    line->FDruh = 1;
    line->FBarva = 5;
    // Runs the tool with the given interpreter name into a new output. The error check is inside,
    // so it also covers the unknown name below: that gives an empty result, not an error.
    const auto copy = [&](const QString& interpretName) {
        const Owned<TCopyAsSimpleLines> tool = New<TCopyAsSimpleLines>();
        tool->FDevice = device.Get();
        tool->FInterpretName = interpretName;
        tool->SetInput(texts);
        tool->SetOutput(data->Add<TGeometryElementCollection>());
        tool->DoIt();
        EXPECT_EQ(tool->FError, 0);
        return As<TRectEntity>(tool->GetOutput());
    };

    const TRectEntity* strokes = copy({});
    ASSERT_GE(strokes->Count(), 1);
    for (TKavonLineElement* stroke : strokes->ElementsOf<TKavonLineElement>())
        EXPECT_EQ(std::tuple(stroke->FDruh, stroke->FBarva, stroke->FZnacka), std::tuple(1, 13, 0));
    // The allowance of 0.5 lets the strokes differ a little from the line itself, but together
    // they have to cover both its legs.
    EXPECT_TRUE(strokes->GetDoubleRect().Grown(0.5).Contains(line->GetGeometry()->GetDoubleRect()));
    EXPECT_EQ(copy("TNoSuchInterpret")->Count(), 0);
    EXPECT_TRUE(device->segments.empty());
}

} // namespace
} // namespace kib
