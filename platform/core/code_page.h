#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace kib {

/// The 8-bit code pages of text files and tables, by their numbers.
enum class CodePage {
    Dos437 = 437,
    Dos850 = 850,
    Dos852 = 852,
    Dos865 = 865,
    Dos866 = 866,
    Kamenicky = 895,
    Windows1250 = 1250,
    Windows1251 = 1251,
    Windows1252 = 1252,
    Iso8859_1 = 28591,
    Iso8859_2 = 28592,
};

/// The code page that a Paradox header names. 867 is Kamenický too.
std::optional<CodePage> CodePageFromNumber(int number);
/// The code page of a dBase header's language driver byte.
std::optional<CodePage> CodePageFromLanguageDriver(quint8 driver);
/// By a name such as "windows-1250", "cp852" or "ISO-8859-2", in any case.
std::optional<CodePage> CodePageFromName(QStringView name);

/// Every byte has a character, so decoding and encoding gives the same bytes back.
QString Decode(QByteArrayView bytes, CodePage codePage);
/// Where the first byte lies that does not begin a sound UTF-8 character; -1 if all are sound.
qsizetype FirstInvalidUtf8(QByteArrayView bytes);
char16_t DecodeChar(quint8 byte, CodePage codePage);

/// One byte for each 16-bit character. One that the code page lacks becomes its unaccented letter or '?',
/// and sets `*lost`, which is otherwise cleared.
QByteArray Encode(QStringView text, CodePage codePage, bool* lost = nullptr);
/// The same into `codes`, which has room for a byte for each 16-bit character.
void EncodeInto(QStringView text, CodePage codePage, char* codes, bool* lost = nullptr);
std::optional<quint8> EncodeChar(char16_t character, CodePage codePage);

QString FromWindows1250(QByteArrayView bytes);
QByteArray ToWindows1250(QStringView text, bool* lost = nullptr);

/// "Příliš" gives "Prilis".
QString RemoveDiacritics(QStringView text);

} // namespace kib
