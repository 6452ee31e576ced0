/*
 * Converts between 8-bit bytes and 16-bit characters through one table of 128 characters per code
 * page. A number, a driver byte or a name is first turned into a CodePage, or into nothing if it
 * is unknown. Decoding then indexes the table by byte, and encoding searches it for the character;
 * codes below 0x80 pass unchanged both ways. The UTF-8 check stands apart and uses no table.
 */
#include "platform/core/code_page.h"

#include <algorithm>

namespace kib {

namespace {

constexpr int kHalf = 0x80;

/// The characters of the bytes from 0x80 up; the bytes below are ASCII. A byte that the code page leaves
/// unassigned stands for the control character of the same number.
struct UpperHalf {
    CodePage codePage;
    char16_t characters[kHalf + 1];
};

// clang-format off
constexpr UpperHalf kUpperHalves[] = {
    {CodePage::Windows1250,
     u"€\u0081‚\u0083„…†‡\u0088‰Š‹ŚŤŽŹ\u0090‘’“”•–—\u0098™š›śťžź"
     u"\u00A0ˇ˘Ł¤Ą¦§¨©Ş«¬\u00AD®Ż°±˛ł´µ¶·¸ąş»Ľ˝ľż"
     u"ŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢß"
     u"ŕáâăäĺćçčéęëěíîďđńňóôőö÷řůúűüýţ˙"},
    {CodePage::Dos852,
     u"ÇüéâäůćçłëŐőîŹÄĆÉĹĺôöĽľŚśÖÜŤťŁ×č"
     u"áíóúĄąŽžĘę¬źČş«»░▒▓│┤ÁÂĚŞ╣║╗╝Żż┐"
     u"└┴┬├─┼Ăă╚╔╩╦╠═╬¤đĐĎËďŇÍÎě┘┌█▄ŢŮ▀"
     u"ÓßÔŃńňŠšŔÚŕŰýÝţ´\u00AD˝˛ˇ˘§÷¸°¨˙űŘř■\u00A0"},
    {CodePage::Kamenicky,
     u"ČüéďäĎŤčěĚĹÍľĺÄÁÉžŽôöÓůÚýÖÜŠĽÝŘť"
     u"áíóúňŇŮÔšřŕŔ¼§«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
     u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
     u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0"},
    {CodePage::Iso8859_2,
     u"\u0080\u0081\u0082\u0083\u0084\u0085\u0086\u0087\u0088\u0089\u008A\u008B\u008C\u008D\u008E\u008F"
     u"\u0090\u0091\u0092\u0093\u0094\u0095\u0096\u0097\u0098\u0099\u009A\u009B\u009C\u009D\u009E\u009F"
     u"\u00A0Ą˘Ł¤ĽŚ§¨ŠŞŤŹ\u00ADŽŻ°ą˛ł´ľśˇ¸šşťź˝žż"
     u"ŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢß"
     u"ŕáâăäĺćçčéęëěíîďđńňóôőö÷řůúűüýţ˙"},
    {CodePage::Windows1252,
     u"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ"
     u"\u00A0¡¢£¤¥¦§¨©ª«¬\u00AD®¯°±²³´µ¶·¸¹º»¼½¾¿"
     u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß"
     u"àáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ"},
    {CodePage::Dos437,
     u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
     u"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
     u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
     u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0"},
    {CodePage::Dos850,
     u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø×ƒ"
     u"áíóúñÑªº¿®¬½¼¡«»░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐"
     u"└┴┬├─┼ãÃ╚╔╩╦╠═╬¤ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀"
     u"ÓßÔÒõÕµþÞÚÛÙýÝ¯´\u00AD±‗¾¶§÷¸°¨·¹³²■\u00A0"},
    {CodePage::Dos865,
     u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø₧ƒ"
     u"áíóúñÑªº¿⌐¬½¼¡«¤░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
     u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
     u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0"},
    {CodePage::Dos866,
     u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
     u"абвгдежзийклмноп░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
     u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
     u"рстуфхцчшщъыьэюяЁёЄєЇїЎў°∙·√№¤■\u00A0"},
    {CodePage::Windows1251,
     u"ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏђ‘’“”•–—\u0098™љ›њќћџ"
     u"\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї°±Ііґµ¶·ё№є»јЅѕї"
     u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
     u"абвгдежзийклмнопрстуфхцчшщъыьэюя"},
    {CodePage::Iso8859_1,
     u"\u0080\u0081\u0082\u0083\u0084\u0085\u0086\u0087\u0088\u0089\u008A\u008B\u008C\u008D\u008E\u008F"
     u"\u0090\u0091\u0092\u0093\u0094\u0095\u0096\u0097\u0098\u0099\u009A\u009B\u009C\u009D\u009E\u009F"
     u"\u00A0¡¢£¤¥¦§¨©ª«¬\u00AD®¯°±²³´µ¶·¸¹º»¼½¾¿"
     u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß"
     u"àáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ"},
};
// clang-format on

constexpr std::pair<quint8, CodePage> kLanguageDrivers[] = {
    {0x01, CodePage::Dos437},      {0x02, CodePage::Dos850},      {0x03, CodePage::Windows1252},
    {0x08, CodePage::Dos865},      {0x0F, CodePage::Dos437},      {0x10, CodePage::Dos850},
    {0x17, CodePage::Dos865},      {0x19, CodePage::Dos437},      {0x1A, CodePage::Dos850},
    {0x1B, CodePage::Dos437},      {0x1F, CodePage::Dos852},      {0x20, CodePage::Kamenicky},
    {0x22, CodePage::Dos852},      {0x23, CodePage::Dos852},      {0x26, CodePage::Dos866},
    {0x37, CodePage::Dos850},      {0x40, CodePage::Dos852},      {0x57, CodePage::Windows1252},
    {0x58, CodePage::Windows1252}, {0x59, CodePage::Windows1252}, {0x64, CodePage::Dos852},
    {0x65, CodePage::Dos866},      {0x66, CodePage::Dos865},      {0x68, CodePage::Kamenicky},
    {0x87, CodePage::Dos852},      {0xC8, CodePage::Windows1250}, {0xC9, CodePage::Windows1251},
};

// Null for a value without a table. The match goes by the stored code page, so the order of the
// tables is free.
const UpperHalf* FindUpperHalf(CodePage codePage)
{
    const auto found = std::ranges::find(kUpperHalves, codePage, &UpperHalf::codePage);
    return found == std::end(kUpperHalves) ? nullptr : found;
}

// Needs a code page that has a table, as every member of the enum has, so a new member has to come
// with its table.
std::u16string_view UpperCharacters(CodePage codePage)
{
    // The given length leaves out the null that ends the literal, for which the array has its
    // extra place.
    return {FindUpperHalf(codePage)->characters, kHalf};
}

QChar WithoutDiacritic(QChar c)
{
    // Goes on until no canonical decomposition begins with a letter. The tag is tested first
    // because the decomposition is empty for a character that has none, such as 'ł', which stays
    // as it is.
    while (c.isLetter() && c.decompositionTag() == QChar::Canonical && c.decomposition().front().isLetter())
        c = c.decomposition().front();
    return c;
}

} // namespace

std::optional<CodePage> CodePageFromNumber(int number)
{
    constexpr int kKamenickyAlias = 867;
    // The cast takes any int, so the table lookup does the checking: 1253 has no table and gives
    // nothing.
    const auto codePage = number == kKamenickyAlias ? CodePage::Kamenicky : static_cast<CodePage>(number);
    return FindUpperHalf(codePage) ? std::optional(codePage) : std::nullopt;
}

std::optional<CodePage> CodePageFromLanguageDriver(quint8 driver)
{
    for (const auto& [code, codePage] : kLanguageDrivers) {
        if (code == driver)
            return codePage;
    }
    return std::nullopt;
}

std::optional<CodePage> CodePageFromName(QStringView name)
{
    QString key = name.toString().toLower();
    key.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
    // The ISO names are compared whole, before the prefixes, because their digits are not the
    // enum's numbers: 88592 stands for 28592.
    if (key == u"iso88591" || key == u"88591" || key == u"latin1")
        return CodePage::Iso8859_1;
    if (key == u"iso88592" || key == u"88592" || key == u"latin2")
        return CodePage::Iso8859_2;
    // "windows" has to come before "win", or "windows1250" would be cut to "dows1250" and not read
    // as a number.
    for (const QStringView prefix : {u"windows", u"win", u"ansi", u"cp", u"ibm", u"oem"}) {
        if (key.startsWith(prefix))
            key.remove(0, prefix.size());
    }
    // toInt gives 0 for what is not a number, and no code page is numbered 0, so an unknown name
    // gives nothing.
    return CodePageFromNumber(key.toInt());
}

QString Decode(QByteArrayView bytes, CodePage codePage)
{
    if (bytes.isEmpty())
        return {};
    const std::u16string_view upper = UpperCharacters(codePage);
    QString text(bytes.size(), Qt::Uninitialized);
    // Taking the byte as quint8 keeps it positive where char is signed. In Windows-1250 the byte
    // 0xE8 is 232 and takes place 104 of the table, 'č'.
    std::ranges::transform(bytes, text.data(), [upper](quint8 byte) {
        return QChar(byte < kHalf ? char16_t(byte) : upper[byte - kHalf]);
    });
    return text;
}

char16_t DecodeChar(quint8 byte, CodePage codePage)
{
    return byte < kHalf ? byte : UpperCharacters(codePage)[byte - kHalf];
}

std::optional<quint8> EncodeChar(char16_t character, CodePage codePage)
{
    if (character < kHalf)
        return static_cast<quint8>(character);
    const size_t place = UpperCharacters(codePage).find(character);
    if (place == std::u16string_view::npos)
        return std::nullopt;
    return static_cast<quint8>(kHalf + place);
}

QByteArray Encode(QStringView text, CodePage codePage, bool* lost)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    EncodeInto(text, codePage, bytes.data(), lost);
    return bytes;
}

void EncodeInto(QStringView text, CodePage codePage, char* codes, bool* lost)
{
    bool anyLost = false;
    std::ranges::transform(text, codes, [&](QChar c) -> char {
        if (const auto byte = EncodeChar(c.unicode(), codePage))
            return static_cast<char>(*byte);
        anyLost = true;
        return static_cast<char>(EncodeChar(WithoutDiacritic(c).unicode(), codePage).value_or('?'));
    });
    if (lost)
        *lost = anyLost;
}

QString FromWindows1250(QByteArrayView bytes)
{
    return Decode(bytes, CodePage::Windows1250);
}

QByteArray ToWindows1250(QStringView text, bool* lost)
{
    return Encode(text, CodePage::Windows1250, lost);
}

QString RemoveDiacritics(QStringView text)
{
    QString plain(text.size(), Qt::Uninitialized);
    // The length stays the same. A combining mark that stands as a character of its own is no
    // letter and remains.
    std::ranges::transform(text, plain.data(), WithoutDiacritic);
    return plain;
}

qsizetype FirstInvalidUtf8(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype at = 0; at < size;) {
        const unsigned char lead = data[at];
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // A continuation byte, 0x80 to 0xBF, cannot lead and gets length 0. The remaining size is
        // tested before the loop below reads on, and a character cut off by the end is reported at
        // its lead byte.
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || lead > 0xF4 || size - at < length)
            return at;
        // Keeps the payload bits of the lead byte. For "ř", C5 99, 0xC5 gives 5, and 5 << 6 | 0x19
        // is 0x159.
        char32_t value = lead & (0x7F >> length);
        for (int next = 1; next < length; ++next) {
            if ((data[at + next] & 0xC0) != 0x80)
                return at;
            value = value << 6 | (data[at + next] & 0x3F);
        }
        // The smallest value that needs each length, indexed by the length. It refuses spellings
        // longer than necessary, such as C0 80 for 0.
        constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kShortest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return at;
        at += length;
    }
    return -1;
}

} // namespace kib
