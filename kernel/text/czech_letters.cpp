#include "kernel/text/czech_letters.h"

#include "platform/core/code_page.h"

namespace kib {

namespace {

constexpr QStringView kLetters = u"ÁÉÍĹÓŔÚÝáéíĺóŕúýČĎĚĽŇÖŘŠŤŮŽčďěňöřšťůžľÔôÄä";

/// The bytes of the letters, in one order for all code pages.
struct LetterTables {
    QByteArray windows = Encode(kLetters, CodePage::Windows1250);
    QByteArray iso = Encode(kLetters, CodePage::Iso8859_2);
    QByteArray dos = Encode(kLetters, CodePage::Dos852);
    QByteArray kamenicky = Encode(kLetters.toString().replace(u'Ĺ', u'L'), CodePage::Kamenicky);
    QByteArray ascii = RemoveDiacritics(kLetters).toLatin1();
};

const LetterTables& Letters()
{
    static const LetterTables tables;
    return tables;
}

QByteArray Convert(QByteArrayView text, const QByteArray& from, const QByteArray& to)
{
    QByteArray converted = text.toByteArray();
    for (char& byte : converted) {
        if (const qsizetype letter = from.indexOf(byte); letter >= 0)
            byte = to[letter];
    }
    return converted;
}

bool IsHigh(char byte)
{
    return static_cast<quint8>(byte) > 0x80;
}

bool Explains(const QByteArray& letters, QByteArrayView text)
{
    return std::ranges::all_of(text, [&](char byte) { return !IsHigh(byte) || letters.contains(byte); });
}

} // namespace

QByteArray WinTo_8859_2(QByteArrayView text)
{
    return Convert(text, Letters().windows, Letters().iso);
}

QByteArray _8859_2ToWin(QByteArrayView text)
{
    return Convert(text, Letters().iso, Letters().windows);
}

QByteArray WinTo852(QByteArrayView text)
{
    return Convert(text, Letters().windows, Letters().dos);
}

QByteArray cp852ToWin(QByteArrayView text)
{
    return Convert(text, Letters().dos, Letters().windows);
}

QByteArray WinToKAM(QByteArrayView text)
{
    return Convert(text, Letters().windows, Letters().kamenicky);
}

QByteArray WinToIBM(QByteArrayView text)
{
    return Convert(text, Letters().windows, Letters().ascii);
}

QString WinTo_UTF8(QStringView text)
{
    return FromWindows1250(text.toUtf8());
}

bool cp_IsIBM(QByteArrayView text)
{
    return Explains(Letters().ascii, text);
}

bool cp_IsWin(QByteArrayView text)
{
    return Explains(Letters().windows, text);
}

bool cp_Is852(QByteArrayView text)
{
    return Explains(Letters().dos, text);
}

bool cp_IsKam(QByteArrayView text)
{
    return Explains(Letters().kamenicky, text);
}

GuessedCodePage cp_GetCodePage(QByteArrayView text)
{
    if (cp_IsIBM(text))
        return GuessedCodePage::Ascii;

    std::vector<std::pair<GuessedCodePage, QByteArray>> candidates = {
        {GuessedCodePage::Windows1250, Letters().windows},
        {GuessedCodePage::Dos852, Letters().dos},
        {GuessedCodePage::Kamenicky, Letters().kamenicky},
    };
    for (const char byte : text) {
        if (!IsHigh(byte))
            continue;
        std::erase_if(candidates, [byte](const auto& candidate) { return !candidate.second.contains(byte); });
        if (candidates.size() == 1)
            return candidates.front().first;
    }
    return GuessedCodePage::Undecided;
}

} // namespace kib
