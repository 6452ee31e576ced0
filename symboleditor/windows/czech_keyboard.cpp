/*
 * Translates key words typed on a US layout into Czech characters of the active code page, and
 * switches the upper half of the screen font. The layout and the Z/Y swap are globals, while a
 * dead key waits inside the keyboard object between two calls of Translate. Each key passes
 * through the swap, then the completion of a waiting dead key, then the search for a new dead key,
 * and last the table of single keys. The tables hold UTF-8 text, and a character is encoded only
 * at the moment it is delivered.
 */
#include "symboleditor/windows/czech_keyboard.h"

#include "platform/core/code_page.h"
#include "symboleditor/windows/events.h"

#include <QString>

#include <array>
#include <optional>

namespace kib::zvonkar {

quint8 AktualniKlavesnice = kbcIBM;
bool PrehozeneZY = false;
TcsKlavesnice* Klavesnice = nullptr;

namespace {

// The position of a letter here selects the result in the dead key rows, so every row needs the
// same 28 letters in the same order. A letter without an accented form stands for itself: "=" and
// then C gives C.
constexpr char BaseLetters[] = "ACDEILNORSTUYZacdeilnorstuyz";

// For each dead key, the results for the base letters in their order.
struct DeadKey {
    char key;
    // The two rows differ in places: "=" and then L stays L here but gives Ĺ in the latin2 row.
    const char* kamenicky;
    const char* latin2;
};
constexpr std::array<DeadKey, 3> DeadKeys{{
    {'=', "ÁCDÉÍLNÓŔSTÚÝZácdéíĺnóŕstúýz", "ÁCDÉÍĹNÓŔSTÚÝZácdéíĺnóŕstúýz"},
    {'+', "AČĎĚIĽŇÔŘŠŤŮYŽačďěiľňôřšťůyž", "AČĎĚIĽŇÔŘŠŤŮYŽačďěiľňôřšťůyž"},
    {'`', "ÄCDEILNÖRSTÜYZäcdeilnörstüyz", "ÄCDËILNÖRSTÜYZäcdëilnörstüyz"},
}};

// The other keys of the top rows: what the US layout types and what the Czech one delivers.
struct Translation {
    char typed;
    const char* delivered; // one character, in UTF-8
};
// Looked up by the typed character, not by the key's scan code. The characters of the dead keys
// are absent because Translate catches them before it gets here.
constexpr std::array<Translation, 35> Translations{{
    {'!', "1"}, {'"', "!"}, {'#', "3"}, {'$', "4"}, {'%', "5"}, {'&', "7"}, {'\'', "§"}, {'(', "9"},
    {')', "0"}, {'*', "8"}, {'-', "="}, {'/', "-"}, {'0', "é"}, {'1', "+"}, {'2', "ě"}, {'3', "š"},
    {'4', "č"}, {'5', "ř"}, {'6', "ž"}, {'7', "ý"}, {'8', "á"}, {'9', "í"}, {':', "\""}, {';', "ů"},
    {'<', "?"}, {'>', ":"}, {'?', "_"}, {'@', "2"}, {'[', "ú"}, {']', ")"}, {'^', "6"}, {'_', "%"},
    {'{', "/"}, {'}', "("}, {'~', ";"},
}};

CodePage ActivePage()
{
    return AktualniKlavesnice == kbcLatin2 ? CodePage::Dos852 : CodePage::Kamenicky;
}

std::optional<quint8> InPage(QChar character)
{
    // Empty when the page has no code for the character; both callers then keep what was typed.
    return EncodeChar(character.unicode(), ActivePage());
}

} // namespace

namespace {

std::optional<Screen::UpperHalf> oldFont;

} // namespace

void CeskeFonty(bool cs, Screen::UpperHalf font)
{
    Screen& screen = Graphics();
    if (cs) {
        // One font is remembered. A second call with cs stores the font set by the first, so calls
        // do not nest.
        oldFont = screen.CurrentUpperHalf();
        screen.SetUpperHalf(font);
    } else if (oldFont) {
        screen.SetUpperHalf(*oldFont);
        oldFont.reset();
    }
}

void InstalujCeskyFontDrsne(Screen::UpperHalf font)
{
    Graphics().SetUpperHalf(font);
}

TcsKlavesnice::TcsKlavesnice(bool cs, int kod)
{
    Cestina(cs, kod);
    // Every new keyboard object starts without the swap, so PrehozeneZY has to be set after
    // construction.
    PrehozeneZY = false;
}

TcsKlavesnice::~TcsKlavesnice()
{
    Cestina(false, 0);
}

void TcsKlavesnice::Cestina(bool cs, int kod)
{
    if (!cs) {
        JeCestina = false;
        AktualniKlavesnice = kbcIBM;
        pendingDeadKey_ = 0;
        return;
    }
    JeCestina = true;
    // Any other code leaves the layout as it was. If that is kbcIBM, the keyboard counts as
    // switched on but Translate does no more than the Z/Y swap.
    if (kod == kbcKamenicky || kod == kbcLatin2)
        AktualniKlavesnice = static_cast<quint8>(kod);
}

bool TcsKlavesnice::Translate(quint16& keyCode, bool extended)
{
    if (!JeCestina)
        return true;
    int scan = keyCode >> 8;
    auto character = static_cast<quint8>(keyCode & 0xFF);
    // Rebuilds the word from scan code and character, so changes to either take effect only
    // through this call.
    auto deliver = [&] {
        keyCode = static_cast<quint16>(scan << 8 | character);
        return true;
    };
    // A word without a scan code passes untouched, and so does an accented letter that this method
    // has already delivered.
    if (scan == 0)
        return true;
    if (PrehozeneZY) {
        switch (character) {
        case 'Z': character = 'Y'; break;
        case 'Y': character = 'Z'; break;
        case 'z': character = 'y'; break;
        case 'y': character = 'z'; break;
        // The control codes of Ctrl+Z and Ctrl+Y change places along with the letters.
        case 0x1A: character = 0x19; break;
        case 0x19: character = 0x1A; break;
        default: break;
        }
    }
    if (AktualniKlavesnice == kbcIBM)
        return deliver();
    if (extended) {
        pendingDeadKey_ = 0;
        return deliver();
    }
    if (pendingDeadKey_) {
        const DeadKey& dead = DeadKeys[static_cast<std::size_t>(pendingDeadKey_ - 1)];
        // The next key uses up the dead key whether or not it is a base letter: "=" and then b
        // gives a plain b. Since this branch returns before the tables, "=" typed twice delivers
        // one "=", and "=" followed by 2 gives 2, not ě.
        pendingDeadKey_ = 0;
        for (int i = 0; BaseLetters[i]; ++i)
            if (static_cast<char>(character) == BaseLetters[i]) {
                const QString row = QString::fromUtf8(AktualniKlavesnice == kbcLatin2 ? dead.latin2 : dead.kamenicky);
                if (const std::optional<quint8> accented = InPage(row[i])) {
                    character = *accented;
                    scan = 0;
                }
                break;
            }
        return deliver();
    }
    // Keys with a higher scan code keep what they typed, so the same digit can be translated from
    // one key and left alone from another.
    if (scan > 0x36 || character < 0x21 || character > 0x7E)
        return deliver();
    for (std::size_t i = 0; i < DeadKeys.size(); ++i)
        if (DeadKeys[i].key == static_cast<char>(character)) {
            // Stored as row + 1 because 0 means none: "+" is row 1 and is kept as 2.
            pendingDeadKey_ = static_cast<int>(i) + 1;
            return false;
        }
    for (const Translation& translation : Translations)
        if (translation.typed == static_cast<char>(character)) {
            if (const std::optional<quint8> delivered = InPage(QString::fromUtf8(translation.delivered)[0]))
                character = *delivered;
            break;
        }
    return deliver();
}

} // namespace kib::zvonkar
