#include "kernel/text/line_tokenizer.h"

#include "platform/core/numbers.h"

namespace kib {

namespace {

constexpr qsizetype kLastStepPosition = 253;
constexpr QChar kApostrophe = u'\'';

} // namespace

void TCtiRadekClass::NovyString(QString line)
{
    *this = TCtiRadekClass(std::move(line));
}

void TCtiRadekClass::StepVl()
{
    if (position_ < 0)
        failed_ = true;
    else
        --position_;
}

void TCtiRadekClass::StepVp()
{
    if (position_ >= kLastStepPosition)
        failed_ = true;
    else
        ++position_;
}

QChar TCtiRadekClass::AktualniZnak() const
{
    return position_ < 0 || KonecRadku() ? QChar() : line_[position_];
}

void TCtiRadekClass::PreskocMezery()
{
    PreskocMnozinu(u" ");
}

void TCtiRadekClass::PreskocMnozinu(QStringView set)
{
    while (!KonecRadku() && set.contains(AktualniZnak()))
        ++position_;
}

void TCtiRadekClass::JdiNaMnozinu(QStringView set)
{
    while (!KonecRadku() && !set.contains(AktualniZnak()))
        ++position_;
}

void TCtiRadekClass::JdiZaZnak(QChar c)
{
    JdiNaMnozinu(QStringView(&c, 1));
    ++position_;
}

QChar TCtiRadekClass::DejChar()
{
    if (KonecRadku())
        failed_ = true;
    if (failed_)
        return {};
    const QChar c = AktualniZnak();
    StepVp();
    return c;
}

QString TCtiRadekClass::DejString(qsizetype length)
{
    if (failed_ || length <= 0)
        return {};
    return TextFrom(std::exchange(position_, position_ + length)).toString();
}

QString TCtiRadekClass::DejStringPoZnak(QChar c)
{
    return DejStringPoMnozinu(QStringView(&c, 1));
}

QString TCtiRadekClass::DejStringPoMnozinu(QStringView set)
{
    if (failed_)
        return {};
    const qsizetype start = position_;
    JdiNaMnozinu(set);
    return TextFrom(start).toString();
}

QString TCtiRadekClass::DejStringPoApostrof()
{
    QString text = DejStringPoZnak(kApostrophe);
    while (!failed_ && QStringView(line_).mid(position_).startsWith(u"''")) {
        position_ += 2;
        text += kApostrophe + DejStringPoZnak(kApostrophe);
    }
    return text;
}

QString TCtiRadekClass::DejStringMeziApostrofy()
{
    JdiZaZnak(kApostrophe);
    const QString text = DejStringPoApostrof();
    ++position_;
    return text;
}

QString TCtiRadekClass::DejParametrStr(bool* quoted)
{
    const bool atApostrophe = AktualniZnak() == kApostrophe;
    if (quoted)
        *quoted = atApostrophe;
    return atApostrophe ? DejStringMeziApostrofy() : DejStringPoZnak(u' ');
}

int TCtiRadekClass::DejInteger()
{
    if (failed_)
        return 0;
    JdiNaMnozinu(u"+-0123456789");
    const qsizetype start = position_;
    PreskocMnozinu(u"+-");
    PreskocMnozinu(u"0123456789");
    return Checked(TryStrToInt(TextFrom(start)));
}

double TCtiRadekClass::DejExtended()
{
    constexpr QStringView kNumberCharacters = u"+-.0123456789";
    if (failed_)
        return 0;
    JdiNaMnozinu(kNumberCharacters);
    const qsizetype start = position_;
    PreskocMnozinu(kNumberCharacters);
    return Checked(TryStrToFloat(TextFrom(start), u'.'));
}

double TCtiRadekClass::DejReal()
{
    return RoundToReal48(DejExtended());
}

double TCtiRadekClass::DejDekodovanyReal()
{
    constexpr int kDigits = 4;
    const QString code = DejString(kDigits);
    if (code.size() < kDigits || std::ranges::any_of(code, [](QChar c) { return c < u'?' || c > u'~'; })) {
        failed_ = true;
        return 0;
    }
    int tenths = 0;
    for (const QChar digit : code)
        tenths = tenths * 64 + (digit.unicode() - u'?');
    return RoundToReal48(tenths / 10.0);
}

bool TCtiRadekClass::DejBoolean()
{
    while (!failed_) {
        const QChar c = DejChar().toUpper();
        if (QStringView(u"1AT").contains(c))
            return true;
        if (QStringView(u"0NF").contains(c))
            break;
    }
    return false;
}

QStringView TCtiRadekClass::TextFrom(qsizetype start) const
{
    return QStringView(line_).mid(start, position_ - start);
}

template <class Number>
Number TCtiRadekClass::Checked(std::optional<Number> number)
{
    if (!number)
        failed_ = true;
    return number.value_or(0);
}

} // namespace kib
