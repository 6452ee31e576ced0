#pragma once

#include <QtGlobal>

#include <bitset>
#include <string>

namespace kib::zvonkar {

enum : quint16 { vsOk = 0, vsSyntax = 1 };
enum : quint16 { voFill = 1, voTransfer = 2, voOnAppend = 4, voReserved = 0xF8 };
enum TVTransfer { vtDataSize = 0, vtSetData = 1, vtGetData = 2 };

/// What an input line may hold: it filters each keystroke, checks the finished text, reports a bad one in
/// a message box, and may convert the text to and from a number in the dialog's data record.
class TValidator {
public:
    virtual ~TValidator();
    quint16 Status = vsOk;
    quint16 Options = 0;

    virtual void Error() {}
    virtual bool IsValidInput(std::string&, bool) { return true; }
    virtual bool IsValid(const std::string&) { return true; }
    /// Answers the bytes it handles in the record, or 0 when the text itself is copied.
    virtual int Transfer(std::string&, void*, TVTransfer) { return 0; }
    bool Valid(const std::string& s);
};

/// Only the characters of a set.
class TFilterValidator : public TValidator {
public:
    explicit TFilterValidator(const std::bitset<256>& aValidChars);
    std::bitset<256> ValidChars;
    bool IsValidInput(std::string& s, bool suppressFill) override;
    bool IsValid(const std::string& s) override;
};

/// A whole number between the limits; the record holds a 32-bit integer.
class TRangeValidator : public TFilterValidator {
public:
    TRangeValidator(qint32 aMin, qint32 aMax);
    qint32 Min;
    qint32 Max;
    void Error() override;
    bool IsValid(const std::string& s) override;
    int Transfer(std::string& s, void* buffer, TVTransfer flag) override;
};

/// A number with a decimal point between the limits; the record holds a double.
class TRealRangeValidator : public TFilterValidator {
public:
    TRealRangeValidator(double aMin, double aMax, int aSirka, int aDes);
    double Min;
    double Max;
    quint8 Sirka;
    quint8 Des;
    void Error() override;
    bool IsValid(const std::string& s) override;
    int Transfer(std::string& s, void* buffer, TVTransfer flag) override;
};

/// The platform's conversions: the whole text must be the number.
bool ParseInteger(const std::string& s, qint32& value);
bool ParseReal(const std::string& s, double& value);
/// A real in `width` characters with `decimals` places, right-aligned.
std::string RealText(double value, int width, int decimals);

} // namespace kib::zvonkar
