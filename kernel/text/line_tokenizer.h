#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kib {

/// Reads one line from left to right. A failed read sets a flag that stays, and makes later reads answer
/// empty, 0 or false: a caller reads a whole record and asks DosloKChybe once. Skipping ignores the flag.
/// Positions count from 0. A set of characters is given as a text.
class TCtiRadekClass {
public:
    explicit TCtiRadekClass(QString line = {}) : line_(std::move(line)) {}

    /// Starts on another line, with the flag cleared.
    void NovyString(QString line);
    const QString& Obsah() const { return line_; }

    /// The position of the next character; it may lie past the end.
    qsizetype Ukazovatko() const { return position_; }
    void ZnovuOdZacatkuRadku() { position_ = 0; }
    void JdiNa(qsizetype position) { position_ = position; }
    /// One step left; it may go to one before the start.
    void StepVl();
    /// One step right. Single steps fail from the 254th character on; skipping has no such limit.
    void StepVp();
    bool KonecRadku() const { return position_ >= line_.size(); }
    bool DosloKChybe() const { return failed_; }
    /// Null outside the line.
    QChar AktualniZnak() const;

    void PreskocMezery();
    void PreskocMnozinu(QStringView set);
    void JdiNaMnozinu(QStringView set);
    /// To just after the next such character.
    void JdiZaZnak(QChar c);

    QChar DejChar();
    QString DejString(qsizetype length);
    /// Up to the character, or one of the set, on which the position stays.
    QString DejStringPoZnak(QChar c);
    QString DejStringPoMnozinu(QStringView set);
    /// Kept for its callers; it reads nothing.
    QString DejStringPos(int /*from*/, int /*to*/) const { return {}; }

    /// The rest of a quoted text, in which two apostrophes mean one. Stays on the closing apostrophe.
    QString DejStringPoApostrof();
    /// The next quoted text, passing both its apostrophes.
    QString DejStringMeziApostrofy();
    /// A quoted text or a word, starting exactly at the position.
    QString DejParametrStr(bool* quoted = nullptr);

    /// These skip to the next number. The decimal separator is the dot.
    int DejInteger();
    int DejLongInt() { return DejInteger(); }
    double DejExtended();
    double DejReal();
    /// Tenths, written as four base-64 digits from '?' to '~'.
    double DejDekodovanyReal();
    /// Reads up to one of 1, A, T (true) or 0, N, F (false).
    bool DejBoolean();

private:
    QStringView TextFrom(qsizetype start) const;
    template <class Number>
    Number Checked(std::optional<Number> number);

    QString line_;
    qsizetype position_ = 0;
    bool failed_ = false;
};

} // namespace kib
