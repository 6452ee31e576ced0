#pragma once

#include "platform/core/error.h"

/// The failures of the compiled dialect. Its own mistakes carry a number of one of two fixed tables, one
/// for the compiler and one for the run; the arithmetic of the platform fails with errors of its own.
namespace kib {

/// Texts of the two tables, numbers 1 to 25; some entries are empty. Another number throws RangeError.
QString CompilerMessage(int number);
QString RunTimeMessage(int number);

/// A mistake of the program. The operators raise this class itself, which neither a TRY block nor the run
/// catches.
class TLangError : public Error {
public:
    /// Message n of the run-time table, without a line.
    static TLangError CreateError(int number);

    int ErrorNumber() const { return number_; }
    /// Zero-based, -1 while no line is known. A debug program fills it in on its way out.
    int Line() const { return line_; }
    void SetLine(int line) { line_ = line; }

protected:
    TLangError(const QString& text, int number, int line) : Error(text), number_(number), line_(line) {}

private:
    int number_;
    int line_;
};

/// A mistake met by a statement, a variable, a path or a tool: TRY blocks and the run catch these.
class TRunTimeError : public TLangError {
public:
    static TRunTimeError CreateError(int number);

protected:
    using TLangError::TLangError;
};

/// The run-time messages of a run that cannot go on.
constexpr int kRunTooDeep = 16;
constexpr int kRunBroken = 17;

/// Ends the whole run wherever it stands, as a run-time error that no TRY block catches: calls nested too
/// deep (which a TRY around each of them would otherwise repeat without end), and the user's break. Both
/// carry the line where they were met, in a program compiled for debugging or not.
class TRunStop : public TRunTimeError {
public:
    static TRunStop TooDeep();
    /// Before the statement of that zero-based line.
    static TRunStop Broken(int line);

    bool IsBreak() const { return ErrorNumber() == kRunBroken; }

private:
    using TRunTimeError::TRunTimeError;
};

/// A mistake of the source, with where it is.
class TCompilerError : public TLangError {
public:
    /// Message n of the compiler's table followed by `toAdd`; the position is one-based.
    static TCompilerError CreatePos(int number, int line, int position, const QString& toAdd = {});

    int Position() const { return position_; }

private:
    TCompilerError(const QString& text, int number, int line, int position)
        : TLangError(text, number, line), position_(position)
    {
    }

    int position_;
};

/// A number outside its range: a whole number of the source beyond 32 bits, or an unknown message number.
/// It is no language error, but tells where it was met when it is known.
class RangeError : public Error {
public:
    explicit RangeError(const QString& text, int line = -1, int position = 0)
        : Error(text), line_(line), position_(position)
    {
    }

    int Line() const { return line_; }
    int Position() const { return position_; }

private:
    int line_;
    int position_;
};

/// The sum, difference or product of two whole numbers left 32 bits.
class IntegerOverflowError : public Error {
public:
    IntegerOverflowError() : Error("Přetečení celého čísla") {}
};

/// A float division by zero.
class ZeroDivideError : public Error {
public:
    ZeroDivideError() : Error("Dělení nulou") {}
};

} // namespace kib
