// Comparison of two versions of a model.

#include "app/geomtools/compare/model_comparison.h"
#include "app/geomtools/register.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/break_by_click.h"

#include <gmock/gmock.h>

namespace kib::test {
namespace {

/// A tree of named entities: "a(b c(d))" holds b and c, and c holds d. Values follow an equals sign.
TElement* Build(TEntity& parent, QStringView text, int& at)
{
    // The position is shared by reference, so a nested call moves it past its whole group and the
    // caller carries on after it. The latest element added at this level is the one that a
    // following "(" descends into, so a parenthesis has to come after a name.
    TEntity* last = nullptr;
    while (at < text.size()) {
        const QChar c = text[at];
        // The closing parenthesis is consumed here, before returning, or the caller would meet it
        // again and end its own level too early.
        if (c == u')') {
            ++at;
            return last;
        }
        if (c == u' ') {
            ++at;
            continue;
        }
        if (c == u'(') {
            ++at;
            Build(*last, text, at);
            continue;
        }
        // A word runs up to a space or a parenthesis. In "a=1(b=1)" the first word is "a=1", which
        // gives the name a and the value 1, and the parenthesis then opens the children of a.
        // Without an equals sign the value is empty.
        int end = at;
        while (end < text.size() && !QStringView(u" ()").contains(text[end]))
            ++end;
        const QString word = text.mid(at, end - at).toString();
        at = end;
        auto* element = parent.Add<TStringEntity>();
        element->SetName(word.section(u'=', 0, 0));
        element->FValue = word.section(u'=', 1);
        last = element;
    }
    return last;
}

// Each model gets the same root name, so the roots themselves bring no difference into a
// comparison by names.
Owned<TOwnerEntity> Model(const QString& text)
{
    Owned<TOwnerEntity> root = New<TOwnerEntity>();
    root->SetName("root");
    int at = 0;
    Build(*root, text, at);
    return root;
}

/// Each node as "name:status/global", depth first.
QStringList Outline(TCompareNode& node)
{
    // The node's own line comes before those of its children, and a node without a child
    // collection adds no more than this line.
    QStringList lines{node.GetName() + ":" + QString::number(node.FStatus) + "/" + QString::number(node.FGlobalStatus)};
    if (TCompareNodes* children = node.ExistingNodes()) {
        for (TCompareNode* child : children->ElementsOf<TCompareNode>())
            lines += Outline(*child);
    }
    return lines;
}

// Prepares a comparison with the first model only. The tests set the remaining options, such as
// stop classes or the comment, on the result and then call SetModel2, after which the outcome can
// be read. Options set later than that call would miss the run.
Owned<TCompareModel> Compare(TElement& first, TCompareType type = ctCompareNames)
{
    RegisterGeomTools();
    Owned<TCompareModel> root = New<TCompareModel>();
    root->FCompareType = type;
    root->SetModel1(&first);
    // Comparing everything needs a model for each class that occurs. Name is the key by which
    // elements are paired, and Value is the property then checked on the pair. The owner class has
    // a key alone, so roots are paired but no values of theirs are compared.
    if (type == ctCompareAll) {
        TCompareClassModels* script = root->GetCompareScript();
        script->SetNewClassName("TOwnerEntity");
        script->GetActualClassModel()->GetKeyProperties()->AddName("Name");
        script->SetNewClassName("TStringEntity");
        script->GetActualClassModel()->GetKeyProperties()->AddName("Name");
        script->GetActualClassModel()->GetProperties()->AddName("Value");
    }
    return root;
}

TEST(ModelComparison, NamesMatchInAnyOrder)
{
    const auto first = Model("a(b c) d");
    const auto second = Model("d a(c b)");
    const auto root = Compare(*first);
    root->SetModel2(second);
    // The nodes follow the order of the first model, though the second lists d before a and c
    // before b.
    EXPECT_EQ(Outline(*root), (QStringList{"root:0/0", "a:0/0", "b:0/0", "c:0/0", "d:0/0"}));
    EXPECT_EQ(root->FDifferences, 0);

    const auto itself = Compare(*first);
    itself->SetModel2(first);
    EXPECT_EQ(Outline(*itself), (QStringList{"root:0/0", "a:0/0", "b:0/0", "c:0/0", "d:0/0"}))
        << "a model compared with itself agrees everywhere";
}

/// "Přerušit" of the comparison's panel stops it at the node it has come to, and the protocol says so.
TEST(ModelComparison, AComparisonBrokenOffStopsAndSaysSo)
{
    const ScriptedPrompt prompt;
    QString text = "lhc(";
    for (int i = 0; i < 300; ++i)
        text += QString("odd%1(a b) ").arg(i);
    const auto first = Model(text + ")");
    const auto second = Model(text + ")");
    const auto whole = Compare(*first);
    whole->SetModel2(second);
    EXPECT_FALSE(whole->FBrokenOff);
    const qsizetype compared = Outline(*whole).size();
    // The root and lhc make 2 nodes, and each of the 300 odd elements makes 3 with its a and b,
    // 902 in all.
    EXPECT_EQ(compared, 2 + 3 * 300);

    const auto broken = Compare(*first);
    broken->FComment = "Porovnání LHC";
    ASSERT_TRUE(broken->GetProgressTool()->HeedsBreak());
    {
        // The click lives only for this block, so it is gone before the results are checked.
        const BreakByClick click(*broken->GetProgressTool());
        broken->SetModel2(second);
    }
    EXPECT_TRUE(broken->FBrokenOff);
    EXPECT_LT(Outline(*broken).size(), compared);
    // The break is not left pending in the progress tool once the comparison has ended.
    EXPECT_FALSE(broken->GetProgressTool()->BreakWork());
    EXPECT_EQ(prompt.ProtocolLines(), QStringList{"Porovnání LHC: přerušeno, porovnání není úplné."});
}

TEST(ModelComparison, ARenamedElementMarksItselfAndItsParents)
{
    const auto first = Model("lhc(odd1(por(a b)) odd2(por(c)))");
    const auto second = Model("lhc(odd1(por(a x)) odd2(por(c)))");
    const auto root = Compare(*first);
    root->SetModel2(second);
    // Here b is only in the first model (status 2) and x only in the second (status 1). The 3
    // after the slash climbs from por, the parent of b, through odd1 and lhc to the root, while
    // the neighbouring odd2 stays at 0.
    EXPECT_EQ(Outline(*root), (QStringList{"root:0/3", "lhc:0/3", "odd1:0/3", "por:0/3", "a:0/0", "b:2/0",
                                           "x:1/0", "odd2:0/0", "por:0/0", "c:0/0"}))
        << "an element only in the second model marks nothing";
}

TEST(ModelComparison, AnEmptyElementListsWhatTheSecondHoldsThatAStopClassDoesNot)
{
    const auto first = Model("lhc odd1");
    // Each comparison has a second model of its own, as its nodes become the owners of what they match.
    const QString held = "lhc(a b(c)) odd1(d)";
    const auto second = Model(held);
    const auto root = Compare(*first);
    root->SetModel2(second);
    // The child c of b is not listed: an element found only in the second model appears without
    // its contents.
    EXPECT_EQ(Outline(*root), (QStringList{"root:0/0", "lhc:0/0", "a:1/0", "b:1/0", "odd1:0/0", "d:1/0"}))
        << "an empty element is no element without differences";

    const auto empty = Model("");
    const auto fromNothing = Compare(*empty);
    const auto secondAgain = Model(held);
    fromNothing->SetModel2(secondAgain);
    EXPECT_EQ(Outline(*fromNothing), (QStringList{"root:0/0", "lhc:1/0", "odd1:1/0"}));

    const auto stopped = Compare(*first);
    // With their class as a stop class, lhc and odd1 are still listed, but a, b and d below them
    // are not.
    stopped->GetStopClasses()->SetNewClassName("TStringEntity");
    const auto secondOnceMore = Model(held);
    stopped->SetModel2(secondOnceMore);
    EXPECT_EQ(Outline(*stopped), (QStringList{"root:0/0", "lhc:0/0", "odd1:0/0"}));
}

TEST(ModelComparison, DifferingPropertiesStopTheDescentUnlessAsked)
{
    const auto first = Model("a=1(b=1) c=2 e(f)");
    const auto second = Model("a=2(b=2) c=2 e(f)");
    const auto root = Compare(*first, ctCompareAll);
    root->SetModel2(second);
    // The values of a differ, 1 against 2, so a gets status 3 and its child b is never reached.
    // The equal e is gone into as usual, down to f.
    EXPECT_EQ(Outline(*root), (QStringList{"root:0/3", "a:3/0", "c:0/0", "e:0/0", "f:0/0"}));
    EXPECT_EQ(root->FDifferences, 1);
    auto* a = root->GetCompareNode(0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetErrProps()->GetNameAtIndex(0), "Value");
    // The entry beside the property name is a number whose sign tells the order: the first model's
    // 1 is below the second's 2, so it is negative.
    EXPECT_LT(a->GetErrProps()->GetString(0).toInt(), 0);

    const auto through = Compare(*first, ctCompareAll);
    through->FCompareThruDifference = true;
    through->SetModel2(second);
    // Now b is reached as well. Its difference gives a the 3 after the slash, on top of the status
    // 3 that a has for its own value.
    EXPECT_EQ(Outline(*through), (QStringList{"root:0/3", "a:3/3", "b:3/0", "c:0/0", "e:0/0", "f:0/0"}));
    EXPECT_EQ(through->FDifferences, 0);

    const auto stopped = Compare(*first, ctCompareAll);
    stopped->GetStopClasses()->SetNewClassName("TStringEntity");
    stopped->SetModel2(second);
    EXPECT_EQ(Outline(*stopped), (QStringList{"root:0/3", "a:3/0", "c:0/0", "e:0/0"}))
        << "a stop class is compared but not gone into";
}

TEST(ModelComparison, AClassWithoutAModelIsNotFound)
{
    const auto twoOf = [] {
        Owned<TQuickEntity> list = New<TQuickEntity>();
        list->Add<TStringEntity>()->SetName("a");
        list->Add<TStringEntity>()->SetName("b");
        return list;
    };
    const auto first = twoOf();
    const auto second = twoOf();
    // The helper above would add a model for TStringEntity, so this comparison is set up by hand
    // with a model for the list's class alone.
    RegisterGeomTools();
    Owned<TCompareModel> root = New<TCompareModel>();
    root->FCompareType = ctCompareAll;
    root->GetCompareScript()->SetNewClassName("TQuickEntity");
    root->SetModel1(first);
    root->SetModel2(second);
    // Without a model there is no key to pair by, so a and b of the first list get status 4 and
    // those of the second follow as separate nodes with status 1. The lists have no name set, and
    // the root shows the class name instead.
    EXPECT_EQ(Outline(*root), (QStringList{"TQuickEntity:0/3", "a:4/0", "b:4/0", "a:1/0", "b:1/0"}))
        << "unmatched, the second model's elements stand alone";
}

} // namespace
} // namespace kib::test
