/*
 * Runs the helpers for designations, numbers and SQL text over inputs with known results. They are
 * called with plain values and no fixture, and the expected strings fix the padding to the last
 * blank.
 */
#include "app/codelists/support/designations.h"
#include "app/codelists/support/number_helpers.h"
#include "app/codelists/support/sql_text.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

TEST(Designations, AreAligned)
{
    // A designation is padded to three places, two for the number and one for the letter, so "1A"
    // becomes " 1a". NormalizujOznPSK pads the parts between slashes separately: 12\3a/1 gives "12
    // / 3a/ 1 ". An empty text stays empty in UpravOzn, but UpravZkrDreviny fills it to three
    // blanks.
    const std::pair<QString, QString> cases[] = {
        {UpravOzn("1A"), " 1a"},
        {UpravOzn("1 2"), "12 "},
        {UpravOzn("b"), " b "},
        {UpravOzn(" 12B"), " 12b"},
        {UpravOzn(" 1 "), " 1 "},
        {UpravOzn("  "), "  "},
        {UpravOzn(QString::fromUtf8("Ž")), QString::fromUtf8(" ž ")},
        {NormalizujOznBezNuly("01a"), " 1a"},
        {NormalizujOznBezNuly(""), " "},
        {UpravOzn(" 1a"), " 1a"},
        {UpravOzn("12 "), "12 "},
        {UpravOzn(""), ""},
        {NormalizujOznPSK(R"(12\3a/1)"), "12 / 3a/ 1 "},
        {NormalizujOznPSK("3A"), " 3a"},
        {NormalizujOznPSK(" 3a"), " 3a"},
        {NormalizujOznPSK("3a/"), " 3a/"},
        {NormalizujOznPSK(R"(\)"), "/"},
        {NormalizujOznaceni("XXX"), "XXX"},
        {UpravOznaceni3("A"), " a "},
        {UpravZkrDreviny(" sm"), "SM "},
        {UpravZkrDreviny("s m x 1"), "SMX1"},
        {UpravZkrDreviny(""), "   "},
        {UpravZkrDreviny(QString::fromUtf8("ž s")), QString::fromUtf8("ŽS ")},
        {UpravZkrDreviny(QString::fromUtf8("ß")), QString::fromUtf8("SS ")},
        {UpravLT("10z1E"), "10Z1e"},
        {UpravLT("5 k1"), "5K1"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

TEST(Designations, AreChecked)
{
    for (const char* type : {"5K1", "5K1e", "10Z1", "5K1ex"})
        EXPECT_TRUE(JeLTvPoradku(type)) << type;
    for (const char* type : {"5K", "5K1x", "5k1", "10Z"})
        EXPECT_FALSE(JeLTvPoradku(type)) << type;
    EXPECT_TRUE(JeOznSkupinyVPoradku("12 / 3a"));
    EXPECT_FALSE(JeOznSkupinyVPoradku("12 /a3a"));
    EXPECT_TRUE(JeOznSkupinyVPoradkuB("12 /a3a"));
    EXPECT_FALSE(JeOznSkupinyVPoradku(""));
}

TEST(Designations, AreOrdered)
{
    // Higher numbers come first, letters within one number run forwards, and blanks go last.
    const QString oldestFirst[] = {"zzz", "10a", "2a", "1a", "1b", "   "};
    // Codes do not sort as numbers: 10 precedes 9. PorovnejKody is true when its first argument
    // sorts later, and false for equal ones.
    const QString leastFirst[] = {"", "0", "-1", "10", "9"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(PorovnejOznaceni(oldestFirst[i], oldestFirst[i + 1])) << i;
        EXPECT_FALSE(PorovnejOznaceni(oldestFirst[i + 1], oldestFirst[i])) << i;
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(PorovnejKody(leastFirst[i], leastFirst[j]), i > j);
    }
}

TEST(Designations, NumbersTellTheKindOfLand)
{
    // Plain numbers from 100 to 499 are kind 1, 500 to 899 kind 2, and 900 is kind 3. Smaller
    // numbers, a number with a letter and one too long for an int are kind 0.
    const std::pair<const char*, int> cases[] = {{"1", 0},           {"99", 0},   {"105a", 0},
                                                 {"99999999999", 0}, {"100", 1},  {"499", 1},
                                                 {"500", 2},         {" 899", 2}, {"900", 3}};
    for (const auto& [designation, kind] : cases) {
        EXPECT_EQ(JeOznPSK(designation), kind == 0) << designation;
        EXPECT_EQ(JeCisloBZL(designation), kind == 1) << designation;
        EXPECT_EQ(JeCisloJP(designation), kind == 2) << designation;
        EXPECT_EQ(JeCisloOST(designation), kind == 3) << designation;
    }
}

TEST(NumberHelpers, RoundingKeepsBothOffsets)
{
    EXPECT_EQ(ZaokrouhliNaRad(-1, 2.25), 2.3);
    EXPECT_EQ(ZaokrouhliNaRad(2, 149.99), 100);
    // A value this close to the half already goes up to 3, but its negative twin stays at -2; an
    // exact -2.5 goes to -3.
    EXPECT_EQ(ZaokrouhliNaRad(0, 2.499999995), 3);
    EXPECT_EQ(ZaokrouhliNaRad(0, -2.499999995), -2);
    EXPECT_EQ(ZaokrouhliNaRad(0, -2.5), -3);
    EXPECT_TRUE(StejneNaDesetinna(9, 1.0000001, 1.0000002));
}

TEST(NumberHelpers, PowersHaveLimits)
{
    EXPECT_DOUBLE_EQ(Mocnina(0.5, 2.5), std::pow(0.5, 2.5));
    EXPECT_EQ(Mocnina(0, -2.5), 0);
    // 0.01 to the 20th is 1e-40 and comes back as 0; to the -20th it would be 1e40 and is held at
    // 1e30.
    EXPECT_EQ(Mocnina(0.01, 20), 0);
    EXPECT_EQ(Mocnina(0.01, -20), 1e30);
    EXPECT_EQ(Mocnina(-2, 5), -32);
    // A negative base is refused here even with a whole exponent, yet the exponent 1/3 gives the
    // real cube root.
    EXPECT_THROW(MocninaExt(-2, 5), FloatingPointError);
    EXPECT_DOUBLE_EQ(MocninaExt(-8, 1.0 / 3), -2);
}

TEST(SqlText, WritesOracleDates)
{
    EXPECT_EQ(DatumProOracle("5.7.2003"), "'05-ČVC-2003'");
    // The year part is copied as text with its quotes doubled, so the result remains a single SQL
    // literal.
    EXPECT_EQ(DatumProOracle("5.1.2003' or '"), "'05-LED-2003'' or '''");
    EXPECT_EQ(DatumProOracle("5.13.2003"), "null");
    EXPECT_EQ(DatumProOracle("2003"), "null");
    EXPECT_THROW(DatumProOracle("5.x.2003"), ConvertError);
}

} // namespace
} // namespace kib
