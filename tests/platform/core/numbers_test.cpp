/*
 * Checks the conversions of numbers, dates and colours to and from their texts and stored bytes.
 * Most tests walk a table of inputs with expected results, and none shares state with another, so
 * they can run in any order. Number texts use a decimal comma unless a call passes another sign.
 * Where every bit counts, doubles are compared through bit_cast, with std::from_chars or std::pow
 * as the measure. Moments are doubles in days: the whole part is the date, counted from
 * 30.12.1899, and the fraction is the time of day.
 */
#include "platform/core/color.h"
#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>

#include <bit>
#include <charconv>
#include <random>

namespace kib {
namespace {

using testing::ElementsAre;

TEST(Numbers, GeneralTextIsShortestOfFifteenDigits)
{
    // 0.1 + 0.2 is 0.30000000000000004 as a double, and fifteen digits cut that to 0,3. The same
    // limit sets the switch to an exponent: 1e14 still has fifteen digits and is written out, 1e15
    // has sixteen and is not. Negative zero loses its sign.
    const std::pair<double, QString> cases[] = {
        {0, "0"},           {-0.0, "0"},        {-12.75, "-12,75"},        {0.1 + 0.2, "0,3"},
        {1200, "1200"},     {0.0001, "0,0001"}, {1e14, "100000000000000"}, {1e15, "1E15"},
        {1.5e-7, "1,5E-7"}, {NAN, "NAN"},       {-INFINITY, "-INF"},       {2.0 / 3, "0,666666666666667"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FloatToStr(value), text);
    // Rounding to three digits carries 99.96 to 100, and the zero after the comma is dropped.
    EXPECT_EQ(FloatToGeneralStr(99.96, 3), "100");
}

TEST(Numbers, FixedAndExponentialTextsRoundTheDecimalValue)
{
    // The double nearest 2.675 lies slightly below it, so rounding the binary value would give
    // 2,67. The decimal digits are rounded instead, with a half going away from zero.
    EXPECT_EQ(FloatToFixedStr(2.675, 2), "2,68");
    EXPECT_EQ(FloatToFixedStr(-9.995, 2, u'.'), "-10.00");
    EXPECT_EQ(FloatToFixedStr(0.5, 0), "1");
    EXPECT_EQ(FloatToFixedStr(0.005, 2), "0,01");
    // A value that rounds to zero loses its minus sign.
    EXPECT_EQ(FloatToFixedStr(-0.0004, 2), "0,00");
    // The second argument counts significant digits, the third the least digits of the exponent.
    // In the next case 9.96E-2 rounds up to ten, so the exponent must move to -1 as well.
    EXPECT_EQ(FloatToExponentialStr(-1250, 4, 3), "-1,250E+003");
    EXPECT_EQ(FloatToExponentialStr(0.0996, 2), "1,0E-1");
}

TEST(Numbers, Patterns)
{
    // Sections split by semicolons serve positive, negative and zero values, and a negative
    // section brings its own sign, hence (3). A comma between digit places groups by thousands.
    // Literals keep their place counted from the right while surplus digits go to the front: 12345
    // in 00-00 is 123-45. An empty pattern gives the general text, and the minus stands before a
    // quoted prefix.
    const std::tuple<QString, double, QString> cases[] = {
        {"0.00", 1234.565, "1234,57"}, {"0.###", 2, "2"},
        {"0.0##", -2.25, "-2,25"},     {"000", 7, "007"},
        {"#.##", 0.5, ",5"},           {"#,##0.0", 1234567, "1 234 567,0"},
        {"0.0' ha'", 0.04, "0,0 ha"},  {"0.00", -0.001, "0,00"},
        {"0;(0);'nic'", -3, "(3)"},    {"0;(0);'nic'", 0, "nic"},
        {"00-00", 12345, "123-45"},    {"", 1.5, "1,5"},
        {"'Y: '#,##0.##", -743210.25, "-Y: 743 210,25"},
    };
    for (const auto& [pattern, value, text] : cases)
        EXPECT_EQ(FormatFloat(pattern, value), text);
}

TEST(Numbers, Parsing)
{
    EXPECT_EQ(TryStrToFloat(u" -1,5E+2 "), -150);
    EXPECT_EQ(TryStrToFloat(u"+,5"), 0.5);
    EXPECT_EQ(TryStrToFloat(u"1.5", u'.'), 1.5);
    // With the comma as decimal sign a full stop is an error and no thousands mark. An exponent
    // past the range of a double is refused too, instead of giving infinity.
    for (const QStringView bad : {u"", u",", u"1.5", u"1,2,3", u"--1", u"nan", u"1E", u"1E999", u"1 2"})
        EXPECT_FALSE(TryStrToFloat(bad)) << qPrintable(bad.toString());

    EXPECT_EQ(TryStrToInt(u"  -2147483648"), INT_MIN);
    // Hexadecimal digits fill the 32 bits as they are, so $FFFFFFFF is -1, while decimal
    // 2147483648 is out of range. $100000000 needs a 33rd bit and fails below.
    EXPECT_EQ(TryStrToInt(u"$FFFFFFFF"), -1);
    EXPECT_EQ(TryStrToInt(u"-0x1f"), -31);
    EXPECT_EQ(TryStrToInt64(u"2147483648"), 2147483648LL);
    // Leading spaces are skipped for integers but a trailing one is refused, unlike in
    // TryStrToFloat.
    for (const QStringView bad : {u"", u"-", u"$", u"2147483648", u"$100000000", u"1 ", u"1a", u"1,0"})
        EXPECT_FALSE(TryStrToInt(bad)) << qPrintable(bad.toString());
    EXPECT_THROW(StrToInt(u"x"), ConvertError);
}

// Short decimals take a quicker way than long ones or exponents: every way gives the correctly rounded double.
TEST(Numbers, ParsedDecimalsAreCorrectlyRoundedAtAnyLength)
{
    // The reference: from_chars rounds correctly and does not depend on the locale.
    const auto parsed = [](const std::string& text) {
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    // A fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937_64 random(58);
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even one, 2^53.
    // Likewise 4503599627370497.5 goes up to 4503599627370498. The others try leading zeros, many
    // decimals and 19 or 20 digits.
    std::vector<std::string> texts = {"9007199254740992", "9007199254740993", "0.1", "000000000000000000000012.5",
                                      "0.0000000000000000000001", "0.00000000000000000000001", "1234567890123456789",
                                      "12345678901234567890", "-598765.123456", "4503599627370497.5"};
    // Two texts of three are negative, with 1 to 12 whole digits and 0 to 25 decimals. Without
    // decimals the loop ends before it would write the point.
    for (int i = 0; i < 20000; ++i) {
        std::string text = i % 3 ? "-" : "";
        const int whole = int(random() % 12) + 1;
        const int decimals = int(random() % 26);
        for (int digit = 0; digit < whole + decimals; ++digit) {
            if (digit == whole)
                text += '.';
            text += char('0' + random() % 10);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const std::optional<double> value = TryStrToFloat(QString::fromStdString(text), u'.');
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(std::bit_cast<quint64>(*value), std::bit_cast<quint64>(parsed(text))) << text;
        // The quick way over bytes, where it answers, gives the same double.
        const std::string_view unsigned_ = std::string_view(text).substr(text.starts_with('-'));
        // ShortDecimal may decline a text, which is no error. It is given the digits without their
        // sign.
        if (const std::optional<double> quick = ShortDecimal(unsigned_, '.')) {
            EXPECT_EQ(std::bit_cast<quint64>(*quick), std::bit_cast<quint64>(parsed(std::string(unsigned_)))) << text;
        }
        // The byte and the UTF-16 form must accept and decline the same texts.
        EXPECT_EQ(ShortDecimal(unsigned_, '.').has_value(),
                  ShortDecimal(QString::fromStdString(std::string(unsigned_)), u'.').has_value()) << text;
    }
}

TEST(Numbers, RoundingIsToEvenAndSaturates)
{
    EXPECT_EQ(RoundToEven(2.5), 2);
    EXPECT_EQ(RoundToEven(-3.5), -4);
    // Casting a double beyond the 64-bit range is undefined in C++, so the limit and the zero for
    // NAN have to be chosen before any cast.
    EXPECT_EQ(RoundToEven(1e300), std::numeric_limits<qint64>::max());
    EXPECT_EQ(RoundToEven(NAN), 0);
}

/// The table gives what the call gives, also at its ends and past them.
TEST(Numbers, PowersOfTenAreWhatPowGives)
{
    // From 309 upwards pow gives infinity, and the table must do so too.
    for (int exponent = -30; exponent <= 330; ++exponent)
        EXPECT_EQ(std::bit_cast<quint64>(PowerOfTen(exponent)), std::bit_cast<quint64>(std::pow(10.0, exponent)))
            << exponent;
}

TEST(Numbers, StoredFormats)
{
    // Ten bytes, lowest first: a 64-bit mantissa with its leading one stored, then the exponent
    // with the sign on top. For -1.5 the mantissa starts with 0xC0, and exponent 0x3FFF with the
    // sign bit is 0xBFFF.
    EXPECT_THAT(ToExtended80(-1.5), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xBF));
    for (const double value : {0.0, 0.1, -742123.456, 1.7e308, 5e-324, double(INFINITY)})
        EXPECT_EQ(FromExtended80(ToExtended80(value).data()), value);
    EXPECT_TRUE(std::isnan(FromExtended80(ToExtended80(NAN).data())));

    EXPECT_THAT(ToReal48(1), ElementsAre(0x81, 0, 0, 0, 0, 0));
    // -10 is -1.25 * 2^3. The first byte is 3 + 0x81 = 0x84. The leading one is not stored, so the
    // last byte holds 0x20 for the quarter and 0x80 for the sign.
    EXPECT_THAT(ToReal48(-10), ElementsAre(0x84, 0, 0, 0, 0, 0xA0));
    // The mantissa keeps 39 bits after the point. 2 - 2^-45 needs more and carries into the next
    // exponent, and 1e-60 is too small for the format and becomes zero.
    EXPECT_EQ(RoundToReal48(1 + 0x1p-39), 1 + 0x1p-39);
    EXPECT_EQ(RoundToReal48(2 - 0x1p-45), 2);
    EXPECT_EQ(RoundToReal48(1e-60), 0);
}

TEST(DateTime, Texts)
{
    const TDateTime moment = EncodeDate(2024, 3, 5) + EncodeTime(7, 4, 9, 20);
    EXPECT_EQ(EncodeDate(2024, 3, 5), 45356);
    EXPECT_EQ(DateTimeToStr(moment), "5.3.2024 7:04:09");
    EXPECT_EQ(DateTimeToStr(0), "30.12.1899");
    // Before day 0 the fraction still counts forward from midnight: -1.25 is day -1 at 6:00, not
    // 6:00 hours earlier.
    EXPECT_EQ(DateTimeToStr(-1.25), "29.12.1899 6:00:00");
    // This lies about nine microseconds before midnight and rounds to the next day, whose midnight
    // is written without a time.
    EXPECT_EQ(DateTimeToStr(45356.9999999999), "6.3.2024");
    EXPECT_EQ(DateToStr(1e300), "31.12.9999");
    EXPECT_EQ(DateTimeToIso(moment), "2024-03-05T07:04:09.020Z");
    // mm is the month after YY but the minutes after hh.
    EXPECT_EQ(FormatDateTime(u"YYmmdd 'd' hh:mm", moment), "240305 d 07:04");
    EXPECT_THROW(EncodeDate(2023, 2, 29), ConvertError);
}

TEST(DateTime, TheLocalClockKeepsToTheZonesChangesOfTime)
{
    const QTimeZone prague("Europe/Prague");
    ASSERT_TRUE(prague.isValid());
    const auto utc = [](int month, int day, int hour, int minute, int second, int millisecond = 0) {
        return QDateTime(QDate(2024, month, day), QTime(hour, minute, second, millisecond), Qt::UTC)
            .toMSecsSinceEpoch();
    };
    struct Case {
        qint64 moment;
        TDateTime local;
    };
    // Into summer time and out of it, and back again, all read by one clock.
    const Case cases[] = {
        {utc(3, 31, 0, 59, 59, 999), EncodeDate(2024, 3, 31) + EncodeTime(1, 59, 59, 999)},
        {utc(3, 31, 1, 0, 0), EncodeDate(2024, 3, 31) + EncodeTime(3, 0, 0)},
        {utc(7, 1, 12, 0, 0), EncodeDate(2024, 7, 1) + EncodeTime(14, 0, 0)},
        {utc(10, 27, 0, 59, 59), EncodeDate(2024, 10, 27) + EncodeTime(2, 59, 59)},
        {utc(10, 27, 1, 0, 0), EncodeDate(2024, 10, 27) + EncodeTime(2, 0, 0)},
        {utc(3, 31, 0, 59, 59, 999), EncodeDate(2024, 3, 31) + EncodeTime(1, 59, 59, 999)},
        {utc(1, 15, 23, 30, 0), EncodeDate(2024, 1, 16) + EncodeTime(0, 30, 0)},
    };
    // One clock reads all cases in turn, so an offset it remembers from one moment must not
    // outlive a change of time, also when the next moment is earlier. In October 0:59:59 UTC is
    // 2:59:59, and a second later the local clock shows 2:00:00 again.
    LocalClock clock(prague);
    for (const Case& each : cases) {
        SCOPED_TRACE(DateTimeToStr(each.local).toStdString());
        EXPECT_DOUBLE_EQ(clock.At(each.moment), each.local);
    }

    // The computer's own zone, as the rest of the program reads it.
    constexpr TDateTime kSecond = 1.0 / 86400;
    // The two sides read the clock one after the other, so they may differ slightly.
    EXPECT_NEAR(Now(), FromQDateTime(QDateTime::currentDateTime()), kSecond);
}

TEST(DateTime, Parsing)
{
    EXPECT_EQ(TryStrToDateTime(u"5. 3. 2024 18:00"), 45356.75);
    EXPECT_EQ(TryStrToDateTime(u"05.03.24"), 45356);
    EXPECT_EQ(TryStrToDateTime(u"6:00:00"), 0.25);
    for (const QStringView bad : {u"", u"31.2.2024", u"5.3.2024 25:00", u"2024", u"5.3.2024x"})
        EXPECT_FALSE(TryStrToDateTime(bad)) << qPrintable(bad.toString());

    EXPECT_EQ(TryIsoToDateTime(u"2024-03-05"), 45356);
    // 1:30 at +07:30 is 18:00 UTC of the day before, hence 45356.75.
    EXPECT_EQ(TryIsoToDateTime(u"2024-03-06T01:30:00.000+07:30"), 45356.75);
    EXPECT_FALSE(TryIsoToDateTime(u"2024-13-05"));

    // A date of another program's file, which writes its midnight with its zone: still the day that it names.
    EXPECT_EQ(TryIsoToDateAsWritten(u"2024-03-05T00:00:00+01:00"), 45356);
    // Here the offset is ignored: 23:30 stays 23:30 of the named day.
    EXPECT_EQ(TryIsoToDateAsWritten(u"2024-03-05T23:30:00-02:00"), 45356 + 23.5 / 24);
    EXPECT_EQ(TryIsoToDateAsWritten(u"2024-03-05T00:00:00Z"), 45356);
    for (const QStringView bad : {u"0000-00-00", u"00000000", u"2024-02-30", u"2024-13-05T00:00:00+01:00", u""})
        EXPECT_FALSE(TryIsoToDateAsWritten(bad)) << qPrintable(bad.toString());
}

TEST(Color, NamesAndParts)
{
    EXPECT_EQ(ColorToString(RgbColor(255, 0, 0)), "clRed");
    EXPECT_EQ(ColorToString(0x123456), "$00123456");
    EXPECT_EQ(TryStringToColor(u"CLINFOBK"), clInfoBk);
    EXPECT_EQ(TryStringToColor(u"$00123456"), 0x123456);
    // The alpha byte is always full in this direction, and the name lookup above ignores case.
    EXPECT_EQ(ColorToArgb(clInfoBk), 0xFFFFFFE1);
    EXPECT_EQ(ColorFromArgb(0xFF0000FF), clBlue);
}

} // namespace
} // namespace kib
