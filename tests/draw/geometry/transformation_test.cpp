/*
 * Checks the affine and projective maps fitted to a table of point pairs. A test fills the table
 * and hands it to the transformation, which computes its key at once; TransformXY and
 * InvTransformXY then use that key, and EvaluateDifferences writes residuals and mean errors back
 * into the table. FError tells whether the fit succeeded, so it is asserted before mapped values
 * are read. The expected maps can be worked out by hand, such as X = 10 + 2x, Y = 20 + 3y.
 */
#include "draw/geometry/register.h"
#include "draw/geometry/transformation.h"
#include "kernel/class_registry.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

// One row of the table: zX and zY go into the map, cX and cY are where they should arrive.
struct Pair {
    double zX, zY, cX, cY;
    bool active = true;
    double weight = 1;
};

template <class T>
Owned<T> FittedTo(std::initializer_list<Pair> pairs)
{
    RegisterOstin();
    Owned<TTransformationTable> table = New<TTransformationTable>();
    for (const Pair& pair : pairs) {
        TIDBod* point = table->Add<TIDBod>();
        // Read after Add, so the numbers begin at 1.
        point->FCislo = table->Count();
        point->FzX = pair.zX;
        point->FzY = pair.zY;
        point->FcX = pair.cX;
        point->FcY = pair.cY;
        point->FActive = pair.active;
        point->FVaha = pair.weight;
    }
    Owned<T> transformation = New<T>();
    // Release passes ownership to the transformation. This call also runs the fit, so the points
    // have to be complete before it.
    transformation->SetTransformationTable(table.Release());
    return transformation;
}

TEST(Transformation, AffineFitsFourPairsWithResiduals)
{
    auto affine = FittedTo<TTransformation_Afinni2D>(
        {{0, 0, 100, 200}, {10, 0, 120, 200}, {0, 10, 100, 230}, {10, 10, 121, 230}});
    ASSERT_EQ(affine->FError, 0);
    EXPECT_TRUE(affine->GetKlicVypocten());
    affine->EvaluateDifferences();
    const TTransformationTable& table = *affine->GetTransformationTable();
    // No plane passes through all four X values: 100 - 120 - 100 + 121 = 1 is left over and
    // spreads as a quarter over the points. A residual is the target less the mapped point.
    const double expected[] = {0.25, -0.25, -0.25, 0.25};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(table.GetIDBod(i)->FOdchX, expected[i], 1e-12) << i;
        EXPECT_NEAR(table.GetIDBod(i)->FOdchY, 0, 1e-12) << i;
    }
    // The squares are summed and divided by the number of active points less one: sqrt(4 * 0.0625
    // / 3) = 0.288675.
    EXPECT_NEAR(table.FmX, 0.288675, 1e-6);
    // Joins both axes; with no error in Y it equals the error in X.
    EXPECT_NEAR(table.FmP, 0.288675, 1e-6);
    EXPECT_NEAR(table.FmY, 0, 1e-12);
}

TEST(Transformation, AffineIsExactOnThreePointsAndInverts)
{
    auto affine = FittedTo<TTransformation_Afinni2D>({{0, 0, 10, 20}, {1, 0, 12, 20}, {0, 1, 10, 23}});
    ASSERT_EQ(affine->FError, 0);
    double x = 0, y = 0;
    affine->TransformXY(2, 5, x, y);
    // 10 + 2 * 2 = 14 and 20 + 3 * 5 = 35.
    EXPECT_NEAR(x, 14, 1e-12);
    EXPECT_NEAR(y, 35, 1e-12);
    affine->InvTransformXY(12, 23, x, y);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);

    // Through the properties that scripts set, in three dimensions: Z comes back 0.
    affine->SetPropertyStringByName("Dimense", "3");
    affine->SetPropertyStringByName("X", "1");
    affine->SetPropertyStringByName("Y", "1");
    affine->SetPropertyStringByName("Z", "7");
    // Selects the forward direction. DoIt works from the properties set so far and leaves its
    // result in the FTr_ fields.
    affine->SetPropertyBooleanByName("Invert", false);
    affine->DoIt();
    EXPECT_NEAR(affine->FTr_X, 12, 1e-12);
    EXPECT_NEAR(affine->FTr_Y, 23, 1e-12);
    EXPECT_EQ(affine->FTr_Z, 0);

    affine->EvaluateDifferences();
    EXPECT_NEAR(affine->GetTransformationTable()->FmP, 0, 1e-12);
}

TEST(Transformation, RefusesTooFewOrCollinearPoints)
{
    // The affine map needs three active points and the projective one four. Only the active flag
    // counts towards that number: three active points of weight 0 pass the count and fail later,
    // in the equations, with 2 and not 3.
    const struct {
        const char* what;
        bool collinear;
        std::vector<Pair> pairs;
        // 3 stands for too few active points, 2 for points that do not determine the map.
        int error;
    } cases[] = {
        {"two active of four", false, {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1, false}, {1, 1, 1, 1, false}}, 3},
        {"on one line", false, {{0, 0, 5, 5}, {1, 1, 6, 6}, {2, 2, 7, 7}, {3, 3, 8, 8}}, 2},
        // Round-off, not an exact zero, in the pivot.
        {"nearly on one line", false, {{0.1, 0.3, 5, 5}, {0.7, 2.1, 6, 6}, {1.3, 3.9, 7, 7}}, 2},
        {"all weight 0", false, {{0, 0, 0, 0, true, 0}, {1, 0, 1, 0, true, 0}, {0, 1, 0, 1, true, 0}}, 2},
        {"three for collinear", true, {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}}, 3},
    };
    for (const auto& c : cases) {
        RegisterOstin();
        Owned<TTransformationTable> table = New<TTransformationTable>();
        for (const Pair& pair : c.pairs) {
            TIDBod* point = table->Add<TIDBod>();
            point->FzX = pair.zX, point->FzY = pair.zY, point->FcX = pair.cX, point->FcY = pair.cY;
            point->FActive = pair.active;
            point->FVaha = pair.weight;
        }
        // Both branches have to yield one type, hence the conversion to the common base.
        Owned<TTransformation> t = c.collinear ? Owned<TTransformation>(New<TTransformation_Kolinearni2D>())
                                               : Owned<TTransformation>(New<TTransformation_Afinni2D>());
        t->SetTransformationTable(table.Release());
        EXPECT_EQ(t->FError, c.error) << c.what;
        // A refused fit leaves no key, which is what callers can ask before they map a point.
        EXPECT_FALSE(t->GetKlicVypocten()) << c.what;
    }
}

TEST(Transformation, CollinearFitsAProjectiveMapExactly)
{
    // X = (2x + 1) / (0.1x + 1), Y = (3y) / (0.1x + 1).
    const auto map = [](double x, double y) {
        // Becomes 0 at x = -10, well away from the points used here.
        const double d = 0.1 * x + 1;
        return std::pair((2 * x + 1) / d, 3 * y / d);
    };
    std::vector<Pair> pairs;
    for (const auto& [x, y] : {std::pair(0.0, 0.0), {4.0, 0.0}, {0.0, 4.0}, {4.0, 5.0}, {2.0, 1.0}}) {
        const auto [X, Y] = map(x, y);
        pairs.push_back({x, y, X, Y});
    }
    // Four pairs give eight equations for the eight coefficients, so the fit is exact; no three of
    // these points lie on one line. The fifth pair is left out.
    auto collinear = FittedTo<TTransformation_Kolinearni2D>({pairs[0], pairs[1], pairs[2], pairs[3]});
    ASSERT_EQ(collinear->FError, 0);
    double x = 0, y = 0;
    collinear->TransformXY(2, 1, x, y);
    // The point (2, 1) had no part in the fit and should land on 5 / 1.2 and 3 / 1.2.
    EXPECT_NEAR(x, map(2, 1).first, 1e-9);
    EXPECT_NEAR(y, map(2, 1).second, 1e-9);
    // The way back, from 7 / 1.3 and 9 / 1.3 to the point (3, 3).
    collinear->InvTransformXY(map(3, 3).first, map(3, 3).second, x, y);
    EXPECT_NEAR(x, 3, 1e-9);
    EXPECT_NEAR(y, 3, 1e-9);
}

TEST(Transformation, InactivePointsGetResidualsButNoShare)
{
    // The three active pairs give the identity, so the residuals of the other two are plain
    // differences: 9 - 5 = 4 and 0 - 2 = -2.
    auto affine = FittedTo<TTransformation_Afinni2D>({{0, 0, 0, 0},
                                                      {1, 0, 1, 0},
                                                      {0, 1, 0, 1},
                                                      {5, 5, 9, 9, false},
                                                      {2, 2, 0, 0, false}});
    ASSERT_EQ(affine->FError, 0);
    EXPECT_EQ(affine->FPocetIdentBodu, 3);
    EXPECT_EQ(affine->GetTransformationTable()->GetActivePointsCount(), 3);
    affine->EvaluateDifferences();
    const TTransformationTable& table = *affine->GetTransformationTable();
    EXPECT_NEAR(table.GetIDBod(3)->FOdchX, 4, 1e-12);
    EXPECT_NEAR(table.GetIDBod(4)->FOdchY, -2, 1e-12);
    // The residuals of inactive points are filled in but stay out of the mean errors.
    EXPECT_NEAR(table.FmP, 0, 1e-12);

    // With one active point left the errors are 0, whatever the residuals.
    auto single = FittedTo<TTransformation_Afinni2D>({{0, 0, 3, 3}, {1, 0, 1, 0, false}});
    // Too few points for a fit, yet the differences may be asked for. One active point less one
    // would divide by 0, so the errors are set to 0.
    single->EvaluateDifferences();
    EXPECT_EQ(single->GetTransformationTable()->FmX, 0);
    EXPECT_EQ(single->GetTransformationTable()->FmP, 0);
}

TEST(Transformation, WeightZeroTakesNoShareInTheFit)
{
    // The fourth point is far off; with weight 0 the fit is exact on the other three.
    auto affine = FittedTo<TTransformation_Afinni2D>(
        {{0, 0, 10, 20}, {1, 0, 12, 20}, {0, 1, 10, 23}, {1, 1, 50, 50, true, 0}});
    ASSERT_EQ(affine->FError, 0);
    double x = 0, y = 0;
    affine->TransformXY(1, 1, x, y);
    // The other three pairs put (1, 1) at 10 + 2 and 20 + 3; the pair given for this very point
    // says 50 and 50.
    EXPECT_NEAR(x, 12, 1e-9);
    EXPECT_NEAR(y, 23, 1e-9);
}

TEST(Transformation, KeepsItsTableInAModelFile)
{
    test::TempFolder folder;
    auto affine = FittedTo<TTransformation_Afinni2D>({{0, 0, 10, 20}, {1, 0, 12, 20}, {0, 1, 10, 23}});
    affine->GetTransformationTable()->GetIDBod(1)->FComment = "roh";
    const QString file = folder.Path("tablet.ZRN");
    // Only the transformation is passed; the table it owns goes into the file with it.
    SaveModel(*affine, file);

    Owned<TElement> loaded = LoadModel(file);
    // Points into the tree that loaded owns, so it is valid just as long as loaded is.
    auto* again = As<TTransformation_Afinni2D>(loaded.Get());
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->GetTransformationTable());
    EXPECT_EQ(again->GetTransformationTable()->Count(), 3);
    EXPECT_EQ(again->GetTransformationTable()->GetIDBod(1)->FComment, "roh");
    // The name follows the number given in FittedTo, which is one more than the index.
    EXPECT_EQ(again->GetTransformationTable()->GetIDBod(1)->GetName(), "2");
    // The key is there right after loading, without setting the table again.
    EXPECT_TRUE(again->GetKlicVypocten());
    double x = 0, y = 0;
    again->TransformXY(1, 1, x, y);
    EXPECT_NEAR(x, 12, 1e-9);
    EXPECT_NEAR(y, 23, 1e-9);
    // FittedTo has registered the geometry classes, so this one is found by its name although no
    // object of it was made here.
    EXPECT_TRUE(GetZarnoClass("TTransformation_Kolinearni2D"));
}

} // namespace
} // namespace kib
