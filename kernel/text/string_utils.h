#pragma once

#include <QString>
#include <QStringView>

/// Numbers, names and "name=value" texts as users and scripts write them. Bad text gives 0 or false.
namespace kib {

// Numbers and booleans.

/// A number with either decimal separator; 0 if the text is none.
double StrToExtended(QStringView text);
bool StringIsFloat(QStringView text);
/// The same of the text without any of its spaces, as a text that stands for a number is read.
bool IsNumberWithoutSpaces(QStringView text);
/// The shortest text, with a comma, or with a dot when DotDecimalSeparator is set.
QString ExtendedToStr(double value);
/// Decimal, or hexadecimal after "$" or "0x"; 0 if the text is no integer.
int StrToLongInt(QStringView text);
/// The first run of digits, without a sign: "abc-12x5" gives 12.
int StringToInteger(QStringView text);

/// "TRUE" or "FALSE".
QString BoolToStr(bool value);
/// Whether the text begins with 'T' or 't'.
bool StrToBool(QStringView text);

/// At least `width` characters, filled on the left with zeros or blanks.
QString IntToStrZ(qint64 number, int width, bool zeros);
/// "1 234 567"
QString IntToPrezStr(qint64 number);
/// Fixed-point, right-aligned in at least `width` characters.
QString DoubleToStr(double value, int width, int decimals);
/// Exactly `length` characters: cut, or filled on the right with blanks.
QString StrToStrSp(QStringView text, int length);

/// To a multiple of 10^digits (-2 rounds to hundredths), halves away from zero, for any number of digits.
double Simple_RoundTo(double value, int digits);

/// Writes 490 as "XD". Empty for 0 and less.
QString IntegerToRome(int number);
/// Ignores characters that are no Roman digits.
int RomeToInteger(QStringView text);

// Trimming and characters.

/// Without blanks and NULs at either end. Tabs stay.
QString BezVnejsichMezer(QStringView text);
/// The same as a view into the text.
QStringView TrimBlanks(QStringView text);
QString RemoveAllSpaces(QStringView text);
/// What stands between enclosing apostrophes, or else the text itself.
QString TakeFromApos(QStringView text);
/// Replaces the first or every occurrence, and tells whether there was one.
bool ChangeCharInString(QString& text, QChar from, QChar to, bool all);
/// Replaces the first character that is `a` or `b` by the other one.
void SwapChars(QString& text, QChar a, QChar b);
/// The sum of the character codes.
int StringIntSum(QStringView text);

/// "LAYER12" gives 12; 0 without trailing digits or with nothing before them. Throws ConvertError on
/// overflow.
int GetNameEndNumber(QStringView text);
/// "LAYER12" gives "LAYER"; empty without trailing digits or with nothing before them.
QString GetNameWithoutNumber(QStringView text);
/// The name with the "T" that class names begin with, unless it has it or is empty.
QString CheckClassName(const QString& name);

// Splitting.

/// A text split at its first separator. Without one, all of it is in `name`.
struct SplitText {
    QString name;
    QString value;
    bool found = false;
};

/// At the first '='. The variants ending in WS keep the blanks around both parts.
SplitText StringAsParameter(QStringView text);
SplitText StringAsParameterWS(QStringView text);
SplitText StringAsTwoParams(QStringView text, QChar separator);
SplitText StringAsTwoParamsWS(QStringView text, QChar separator);
/// At the first '=' after the first block; see ReadToDelimiterWithoutWSIgnoreBlock.
SplitText StringAsParameterIgnoreBlock(QStringView text, QStringView blocks);

/// A piece of a text, up to a delimiter.
struct DelimitedText {
    QString text;
    /// Null when the end of the text was reached.
    QChar delimiter;
    /// One past the delimiter (or one past the end): where the next piece starts.
    qsizetype next = 0;
};

/// From `start` (counted from 0) to the first of the characters in `delimiters`.
DelimitedText ReadToDelimiter(QStringView text, QStringView delimiters, qsizetype start = 0);
/// The same with the piece trimmed.
DelimitedText ReadToDelimiterWithoutWS(QStringView text, QStringView delimiters, qsizetype start = 0);
/// Also skips delimiters inside the piece's first block, which runs from a character of `blocks` to the next
/// same character, or to the end of the text.
DelimitedText ReadToDelimiterWithoutWSIgnoreBlock(QStringView text, QStringView delimiters,
                                                  QStringView blocks, qsizetype start = 0);

} // namespace kib
