/*
 * Keeps the state that the windows share: the events, the enabled commands, the window stack and
 * the machine. Drawing and pointer calls reach the host through `Machine`, which throws while no
 * host is set, so `SetMachine` has to run before them. The remaining functions translate texts and
 * key words between UTF-8, the Kamenický code page and scan codes.
 */
#include "symboleditor/windows/events.h"

#include "platform/core/code_page.h"
#include "symboleditor/host/host.h"
#include "symboleditor/host/keys.h"

#include <QChar>
#include <QString>

#include <stdexcept>

namespace kib::zvonkar {

const RBarva SedaPaleta{7, 15, 8, 0, 5};
const RBarva ZelenaPaleta{2, 10, 8, 0, 3};
const RBarva CervenaPaleta{4, 12, 0, 0, 3};
const RBarva FialovaPaleta{5, 13, 0, 0, 3};
const RBarva ModraPaleta{9, 3, 0, 0, 3};

TEvent Udalost;
TEvent NovaUdalost;
TCommandSet CurCommandSet = InitialCommandSet();
bool CommandSetChanged = false;
TMalyVyrez* TheTopView = nullptr;
TNOkno* HorniOkno = nullptr;
TRect VelkyDesktop;

namespace {

// Borrowed: it is neither created nor freed here, so the host must live as long as it stays set.
Host* machine = nullptr;

} // namespace

TCommandSet InitialCommandSet()
{
    TCommandSet set;
    set.set();
    for (const int command : {0, int{cmClose}, int{cmZoomIn}, int{cmZoomOut}, int{cmNext}, int{cmPrev}})
        set.reset(static_cast<std::size_t>(command));
    return set;
}

// Window pointers are dropped, not freed, and the machine stays set.
void ResetLibraryState()
{
    Udalost = {};
    NovaUdalost = {};
    CurCommandSet = InitialCommandSet();
    CommandSetChanged = false;
    TheTopView = nullptr;
    HorniOkno = nullptr;
    VelkyDesktop = {};
}

Host& Machine()
{
    if (!machine)
        throw std::logic_error("the window library has no machine");
    return *machine;
}

Screen& Graphics()
{
    return Machine().GetScreen();
}

void SetMachine(Host* host)
{
    machine = host;
}

void HideMouse()
{
    Machine().HidePointer();
}

void ShowMouse()
{
    Machine().ShowPointer();
}

std::string Kam(std::string_view utf8)
{
    const QByteArray bytes =
        Encode(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), CodePage::Kamenicky);
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

quint16 GetAltCode(char letter)
{
    const char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
    if (lower < 'a' || lower > 'z')
        return 0;
    const std::optional<TypedKey> key = KeyForCharacter(lower);
    // The scan code goes to the high byte and the low byte stays 0: scan code 0x1E gives 0x1E00.
    return key ? static_cast<quint16>(key->scanCode << 8) : 0;
}

char GetAltChar(quint16 keyCode)
{
    if (keyCode & 0xFF)
        return 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (GetAltCode(letter) == keyCode)
            return letter;
    return 0;
}

char UpCase(char character)
{
    const auto byte = static_cast<quint8>(character);
    if (byte < 128)
        return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
    // Bytes from 128 up are raised through Unicode; if the code page lacks the capital, the
    // character comes back unchanged.
    const QChar upper = QChar(DecodeChar(byte, CodePage::Kamenicky)).toUpper();
    const std::optional<quint8> encoded = EncodeChar(upper.unicode(), CodePage::Kamenicky);
    return encoded ? static_cast<char>(*encoded) : character;
}

quint16 CtrlToArrow(quint16 keyCode)
{
    // Only the low byte decides: 0x1F13 (Ctrl+S) becomes 0x4B00, while function and cursor keys,
    // with 0 there, pass through unchanged.
    switch (keyCode & 0xFF) {
    case 0x13: return kbLeft;  // Ctrl+S
    case 0x04: return kbRight; // Ctrl+D
    case 0x05: return kbUp;    // Ctrl+E
    case 0x18: return kbDown;  // Ctrl+X
    case 0x01: return kbHome;  // Ctrl+A
    case 0x06: return kbEnd;   // Ctrl+F
    case 0x07: return kbDel;   // Ctrl+G
    case 0x16: return kbIns;   // Ctrl+V
    case 0x12: return kbPgUp;  // Ctrl+R
    case 0x03: return kbPgDn;  // Ctrl+C
    case 0x08: return kbBack;  // Ctrl+H
    default: return keyCode;
    }
}

} // namespace kib::zvonkar
