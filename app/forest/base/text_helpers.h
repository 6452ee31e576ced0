#pragma once

#include "platform/core/numbers.h"

#include <QString>

/// The small text jobs of the plan data. Digits and letters are those of ASCII; a space is U+0020 only.
namespace kib {

constexpr bool JeCislice(QChar c)
{
    return IsDigit(c);
}

// Case and trimming.

/// These change only the letters a to z.
QChar VelkeAsciiPismeno(QChar c);
QString AsciiUpper(QString text);
QString AsciiLower(QString text);
QString VelkePrvniPismeno(QString text);

/// Without spaces and control characters at either end.
QString TrimControls(const QString& text);

/// The form in which codes are compared: AsciiUpper of the trimmed text.
QString UpperTrimmed(const QString& text);

// Filters.

QString BezMezer(QString text);
/// "0" becomes empty.
QString BezMezerANuly(const QString& text);
/// Empty becomes "0".
QString BezMezerNeboNula(const QString& text);
QString BezZnaku(QString text, QChar c);
QString JenPismena(const QString& text);
QString JenCislice(const QString& text);
QString JenCislice1az9(const QString& text);
/// The digits, or "0" when there are none.
QString CisliceNeboNula(const QString& text);
QString JenCisliceNeboNula(const QString& text);

// Tests. The first three ignore what trimming removes.

bool JeCeleCislo(const QString& text);
bool JenCisliceALomitka(const QString& text);
/// True for an empty text, unlike the two above.
bool JenPismenaMezeryPomlcky(const QString& text);
/// Whether the text begins with a capital "A" or "T".
bool JeAnoNeboTrue(const QString& text);
/// Empty, or nothing but spaces and control characters.
bool IsBlank(const QString& text);

// Replacing and filling.

QString CarkaNaTecku(QString text);
QString NahradZnak(QString text, QChar from, QChar to);
QString NahradVse(QString text, const QString& from, const QString& to);
QString OdstranKoncovyZnak(QString text, QChar c);
QString OdstranKoncoveZnaky(QString text, QChar c);
/// A text at least as long as `width` stays as it is.
QString DoplnZleva(const QString& text, int width, QChar fill);
QString DoplnZprava(const QString& text, int width, QChar fill);

// Separated lists.

bool PolozkaVSeznamu(const QString& separator, const QString& item, const QString& list);
/// Also drops spaces and empty items.
QString BezDuplicitVSeznamu(const QString& separator, const QString& list);

// Splitting. Without the separator, the Cast... functions give the whole text.

struct HeadAndTail {
    QString head;
    QString tail;
};
/// Without the separator all is head.
HeadAndTail RozdelNaPrvnim(const QString& text, const QString& separator);
QString CastZaPrvnim(const QString& text, const QString& separator);
QString CastZaZnakem(const QString& text, QChar separator);
QString CastPredZnakem(const QString& text, QChar separator);
QString CastPredPoslednim(const QString& text, QChar separator);
QString CastZaPoslednim(const QString& text, QChar separator);
/// Puts `insert` before the last separator, or at the end.
QString VlozPredPosledniCast(QString text, QChar separator, const QString& insert);
/// Empty without `start`; to the end of the text without `end`.
QString TextMezi(const QString& text, const QString& start, const QString& end);

// Numbers.

/// The number that the digits of the text spell, so a sign is lost; 0 when it is too long.
int TextNaInt(const QString& text);
/// Whether the text is a whole number as TextNaInt reads it, once its spaces are gone: digits, perhaps after
/// a minus sign. "2,5x" or "x" is none, which TextNaInt would take as 25 or 0.
bool IsWholeNumberText(QStringView text);
/// Takes spaces and either decimal separator; 0 for a text that is no number.
double TextNaReal(const QString& text);

// Czech and Slovak letters.

QString BezDiakritiky(QString text);
/// Mends a text in code page 852 that was read as Windows-1250.
QString Cp852NaWindows(QString text);
/// Mends an owner's name taken from a dBase file.
QString OpravCestinuDbf(QString text);
/// Replaces the hexadecimal code page 852 codes of small Czech letters ("E7") by the letters.
QString HexKodyNaCestinu(const QString& text);

} // namespace kib
