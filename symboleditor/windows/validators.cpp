/*
 * Checks the text of an input line against a character set and, for numbers, against limits, and
 * converts it to and from the raw bytes of a data record. Valid asks the virtual IsValid and calls
 * Error only after a refusal. Keystrokes meet the character set alone, so a half-typed number can
 * pass through values outside the limits. The range validators parse with the same functions for
 * checking and for transfer.
 */
#include "symboleditor/windows/validators.h"

#include "symboleditor/windows/message_box.h"

#include <QByteArray>
#include <QString>

#include <cstring>

namespace kib::zvonkar {

namespace {

std::bitset<256> CharacterSet(const char* characters)
{
    std::bitset<256> set;
    for (const char* c = characters; *c; ++c)
        set.set(static_cast<quint8>(*c));
    return set;
}

// A hex escape takes in every hex digit that follows it. H and o are not hex digits, so \x03 ends
// there; a new wording that starts with a digit or a to f needs the literal split.
const char* const RangeText = "\x03Hodnota musí být v intervalu\r\x03od ";

} // namespace

TValidator::~TValidator() = default;

bool TValidator::Valid(const std::string& s)
{
    if (IsValid(s))
        return true;
    Error();
    return false;
}

TFilterValidator::TFilterValidator(const std::bitset<256>& aValidChars)
    : ValidChars(aValidChars)
{
}

bool TFilterValidator::IsValid(const std::string& s)
{
    for (const char c : s)
        if (!ValidChars.test(static_cast<quint8>(c)))
            return false;
    return true;
}

bool TFilterValidator::IsValidInput(std::string& s, bool)
{
    // The qualified call bypasses the range classes' IsValid: with limits 10 to 20, the "1" on the
    // way to "15" must be accepted.
    return TFilterValidator::IsValid(s);
}

bool ParseInteger(const std::string& s, qint32& value)
{
    bool ok = false;
    const qlonglong number = QByteArray::fromStdString(s).toLongLong(&ok, 10);
    // Parsing in 64 bits lets 2147483648 be recognised as too large instead of wrapping. Spaces
    // are refused here because the Qt conversion tolerates them around the number. On failure
    // value keeps what it held.
    if (!ok || s.empty() || number < INT32_MIN || number > INT32_MAX || s.find(' ') != std::string::npos)
        return false;
    value = static_cast<qint32>(number);
    return true;
}

bool ParseReal(const std::string& s, double& value)
{
    if (s.empty() || s.find_first_of(" eE") != std::string::npos)
        return false;
    bool ok = false;
    // Unlike ParseInteger, this overwrites value even when the conversion fails.
    value = QByteArray::fromStdString(s).toDouble(&ok);
    return ok;
}

std::string RealText(double value, int width, int decimals)
{
    return QString("%1").arg(value, width, 'f', decimals).toStdString();
}

TRangeValidator::TRangeValidator(qint32 aMin, qint32 aMax)
    : TFilterValidator(CharacterSet(aMin >= 0 ? "+0123456789" : "+-0123456789"))
    , Min(aMin)
    , Max(aMax)
{
}

bool TRangeValidator::IsValid(const std::string& s)
{
    qint32 value = 0;
    return TFilterValidator::IsValid(s) && ParseInteger(s, value) && value >= Min && value <= Max;
}

int TRangeValidator::Transfer(std::string& s, void* buffer, TVTransfer flag)
{
    if (!(Options & voTransfer))
        return 0;
    if (flag == vtGetData) {
        qint32 value = 0;
        // An unparsable or empty text leaves value at 0, and that 0 goes into the record.
        ParseInteger(s, value);
        std::memcpy(buffer, &value, sizeof value);
    } else if (flag == vtSetData) {
        qint32 value = 0;
        std::memcpy(&value, buffer, sizeof value);
        s = std::to_string(value);
    }
    // A vtDataSize request falls through to here without touching the buffer.
    return 4;
}

void TRangeValidator::Error()
{
    SpravnaKrabice(Kam(std::string(RangeText) + "%d do %d"), {Min, Max}, mfChyba | mfOKButton);
}

TRealRangeValidator::TRealRangeValidator(double aMin, double aMax, int aSirka, int aDes)
    : TFilterValidator(CharacterSet(aMin >= 0 ? "+.0123456789" : "+-.0123456789"))
    , Min(aMin)
    , Max(aMax)
    , Sirka(static_cast<quint8>(aSirka))
    , Des(static_cast<quint8>(aDes))
{
}

bool TRealRangeValidator::IsValid(const std::string& s)
{
    double value = 0;
    return TFilterValidator::IsValid(s) && ParseReal(s, value) && value >= Min && value <= Max;
}

int TRealRangeValidator::Transfer(std::string& s, void* buffer, TVTransfer flag)
{
    if (!(Options & voTransfer))
        return 0;
    if (flag == vtGetData) {
        double value = 0;
        ParseReal(s, value);
        std::memcpy(buffer, &value, sizeof value);
    } else if (flag == vtSetData) {
        double value = 0;
        std::memcpy(&value, buffer, sizeof value);
        s = RealText(value, Sirka, Des);
        // The padding from RealText has to go: neither the character set nor ParseReal takes a
        // space, so the field would fail its own check.
        s.erase(0, s.find_first_not_of(' '));
    }
    return sizeof(double);
}

void TRealRangeValidator::Error()
{
    SpravnaKrabice(Kam(std::string(RangeText) + RealText(Min, 7, 2) + " do " + RealText(Max, 7, 2)), {},
        mfChyba | mfOKButton);
}

} // namespace kib::zvonkar
