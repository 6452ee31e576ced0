#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

/// Guessing and changing the code page of 8-bit Czech and Slovak texts in exchange files. Only the 42
/// accented letters are touched; every other byte passes through. For whole code pages see
/// platform/core/code_page.h.
namespace kib {

QByteArray WinTo_8859_2(QByteArrayView text);
QByteArray _8859_2ToWin(QByteArrayView text);
QByteArray WinTo852(QByteArrayView text);
QByteArray cp852ToWin(QByteArrayView text);
QByteArray WinToKAM(QByteArrayView text);
/// Drops the diacritics: users know plain ASCII as "IBM".
QByteArray WinToIBM(QByteArrayView text);

/// The text that gives the UTF-8 bytes of `text` when it is written as Windows-1250.
QString WinTo_UTF8(QStringView text);

/// Whether every byte above 0x80 is one of the code page's accented letters; for IBM, that there is none.
bool cp_IsIBM(QByteArrayView text);
bool cp_IsWin(QByteArrayView text);
bool cp_Is852(QByteArrayView text);
bool cp_IsKam(QByteArrayView text);

enum class GuessedCodePage { Kamenicky = 1, Ascii = 2, Undecided = 3, Dos852 = 852, Windows1250 = 1250 };

/// Settles on the first code page that is left as the only one to explain the bytes read so far.
GuessedCodePage cp_GetCodePage(QByteArrayView text);

} // namespace kib
