#include "symboleditor/host/keys.h"

#include <array>
#include <string_view>

namespace kib::zvonkar {
namespace {

using namespace std::string_view_literals;

// The characters of the main block on the US layout, by scan code, plain and with Shift.
constexpr std::string_view Plain = "\0\x1b" "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 "sv;
constexpr std::string_view Shifted = "\0\x1b!@#$%^&*()_+\b\0QWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 "sv;

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z');
}

// Keys of the cursor block and the numeric keypad: their word alone and with Ctrl; on the keypad,
// Shift gives the digit.
struct BlockKey {
    int scan;
    quint16 ctrl;
    char digit;
};
constexpr std::array<BlockKey, 11> Block{{
    {0x47, 0x7700, '7'}, {0x48, 0x8D00, '8'}, {0x49, 0x8400, '9'}, {0x4B, 0x7300, '4'}, {0x4C, 0x8F00, '5'},
    {0x4D, 0x7400, '6'}, {0x4F, 0x7500, '1'}, {0x50, 0x9100, '2'}, {0x51, 0x7600, '3'}, {0x52, 0x9200, '0'},
    {0x53, 0x9300, '.'},
}};

quint16 Word(int scan, int character)
{
    return static_cast<quint16>(scan << 8 | (character & 0xFF));
}

} // namespace

std::optional<quint16> PcKeyWord(int scan, bool extended, quint8 shiftState)
{
    const bool shift = shiftState & (LeftShiftBit | RightShiftBit);
    const bool ctrl = shiftState & CtrlBit;
    const bool alt = shiftState & AltBit;
    if (scan >= 0x3B && scan <= 0x44) { // F1 .. F10
        const int index = scan - 0x3B;
        if (alt)
            return Word(0x68 + index, 0);
        if (ctrl)
            return Word(0x5E + index, 0);
        if (shift)
            return Word(0x54 + index, 0);
        return Word(scan, 0);
    }
    if (scan == 0x57 || scan == 0x58) // F11, F12
        return Word(scan == 0x57 ? 0x85 : 0x86, 0);
    for (const BlockKey& key : Block)
        if (key.scan == scan) {
            if (alt)
                return std::nullopt;
            // Ins and Del with Shift or Ctrl are the clipboard keys, which the BIOS does not tell apart from
            // the plain keys or the digits; the keyboard hook gives them words of their own.
            if ((scan == 0x52 || scan == 0x53) && (shift || ctrl))
                return static_cast<quint16>(scan == 0x52 ? (shift ? 0x0500 : 0x0400) : (shift ? 0x0700 : 0x0600));
            if (ctrl)
                return key.ctrl;
            if (shift && !extended)
                return Word(scan, key.digit);
            return Word(scan, 0);
        }
    if (scan == 0x4A || scan == 0x4E) // grey minus and plus
        return Word(scan, scan == 0x4A ? '-' : '+');
    if (scan <= 0 || static_cast<std::size_t>(scan) >= Plain.size())
        return std::nullopt;
    const char plain = Plain[static_cast<std::size_t>(scan)];
    if (scan == 0x1C) // Enter, and Enter of the keypad
        return ctrl ? Word(scan, 0x0A) : Word(scan, 0x0D);
    if (scan == 0x35 && extended) // the keypad's slash
        return Word(0xE0, '/');
    if (plain == '\0')
        return std::nullopt; // Shift, Ctrl, Alt and the locks alone
    if (alt) {
        if (scan >= 0x02 && scan <= 0x0D)
            return Word(0x76 + scan, 0); // Alt+1 .. Alt+=
        if (IsLetter(plain))
            return Word(scan, 0);
        return std::nullopt;
    }
    if (ctrl) {
        if (IsLetter(plain))
            return Word(scan, plain - 'a' + 1);
        switch (plain) {
        case '\b': return Word(scan, 0x7F);
        case '[': return Word(scan, 0x1B);
        case ']': return Word(scan, 0x1D);
        case '\\': return Word(scan, 0x1C);
        case '-': return Word(scan, 0x1F);
        case '\x1b': return Word(scan, 0x1B);
        default: return std::nullopt;
        }
    }
    if (scan == 0x0F && shift)
        return Word(scan, 0); // Shift+Tab
    return Word(scan, shift ? Shifted[static_cast<std::size_t>(scan)] : plain);
}

std::optional<TypedKey> KeyForCharacter(char character)
{
    for (std::size_t scan = 1; scan < Plain.size(); ++scan) {
        if (Plain[scan] == character && character != '\0')
            return TypedKey{static_cast<int>(scan), 0};
        if (Shifted[scan] == character && character != '\0')
            return TypedKey{static_cast<int>(scan), LeftShiftBit};
    }
    return std::nullopt;
}

} // namespace kib::zvonkar
