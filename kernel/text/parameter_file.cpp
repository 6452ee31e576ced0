#include "kernel/text/parameter_file.h"

#include "kernel/text/line_tokenizer.h"
#include "kernel/text/string_utils.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"

#include <QtEndian>

namespace kib {

namespace {

constexpr qsizetype kMaxValueLength = 250;
constexpr qsizetype kMaxFreeLineLength = 255;

QByteArray ReadIfPossible(const QString& fileName)
{
    try {
        return ReadFile(fileName);
    } catch (const FileError&) {
        return {};
    }
}

/// The name may hold one pair of brackets itself: "[A[B]C]".
QString ReadSectionName(TCtiRadekClass& line)
{
    line.StepVp();
    QString name = BezVnejsichMezer(line.DejStringPoZnak(u']'));
    if (name.contains(u'[')) {
        line.StepVp();
        name += u']' + BezVnejsichMezer(line.DejStringPoZnak(u']'));
    }
    return name.toUpper();
}

} // namespace

TCteniParametru::TCteniParametru(const QString& fileName)
    : lines_(SplitLines(DecodeText(ReadIfPossible(fileName)))), lineNumber_(SouborOK() ? 1 : 0),
      failed_(fileName.isEmpty())
{
}

QString TCteniParametru::Radek() const
{
    return lines_.value(std::min<qsizetype>(lineNumber_, lines_.size()) - 1);
}

ParameterLine TCteniParametru::DejRadek()
{
    TCtiRadekClass line(BezVnejsichMezer(Radek()));
    ParameterLine result{.PosledniRadek = lineNumber_ >= lines_.size()};
    ++lineNumber_;

    if (line.AktualniZnak() == u'[') {
        result.JeToInfo = true;
        result.HodnotaParametru = ReadSectionName(line);
    } else if (!line.KonecRadku() && line.AktualniZnak() != u';') {
        result.JeToParametr = true;
        result.NazevParametru = BezVnejsichMezer(line.DejStringPoZnak(u'=')).toUpper();
        line.StepVp();
        result.HodnotaParametru = BezVnejsichMezer(line.DejString(kMaxValueLength));
    }
    value_ = result.HodnotaParametru;
    return result;
}

int TCteniParametru::DejLongIntParametr()
{
    TCtiRadekClass value(value_);
    const int number = value.DejLongInt();
    failed_ = value.DosloKChybe();
    return number;
}

double TCteniParametru::DejExtendedParametr()
{
    TCtiRadekClass value(value_);
    const double number = value.DejExtended();
    failed_ = value.DosloKChybe();
    return number;
}

double TCteniParametru::DejRealParametr()
{
    return RoundToReal48(DejExtendedParametr());
}

bool TCteniParametru::DejBooleanParametr() const
{
    return !value_.isEmpty() && QStringView(u"1AJTY").contains(value_.front().toUpper());
}

TCtiDefInfa::TCtiDefInfa(const QString& fileName)
{
    const QByteArray bytes = ReadIfPossible(fileName);
    text_.resize(bytes.size() / 2);
    qFromLittleEndian<quint16>(bytes.constData(), text_.size(), text_.data());
    if (text_.startsWith(QChar::ByteOrderMark))
        position_ = 1;
    NactiRadek();
}

void TCtiDefInfa::NastavPozici(qsizetype position)
{
    position_ = std::clamp<qsizetype>(position, 0, text_.size());
}

void TCtiDefInfa::NactiRadek()
{
    DelimitedText piece = ReadToDelimiter(text_, u"\r", position_);
    line_ = piece.text.remove(u'\n');
    NastavPozici(piece.next);
    if (position_ < text_.size() && text_[position_] == u'\n')
        ++position_;
}

DefinitionLine TCtiDefInfa::DejRadek()
{
    TCtiRadekClass line(BezVnejsichMezer(line_));
    DefinitionLine result{.PosledniRadek = position_ >= text_.size()};

    if (line.AktualniZnak() == u'[') {
        result.JeToInfo = true;
        line.StepVp();
        line.PreskocMezery();
        function_ = line.DejStringPoMnozinu(u" ]").toUpper();
        result.Obsah = BezVnejsichMezer(line.DejStringPoZnak(u']'));
    } else if (line.AktualniZnak() != u';') {
        result.Obsah = BezVnejsichMezer(line.DejString(kMaxFreeLineLength));
    }
    if (!result.PosledniRadek)
        NactiRadek();
    return result;
}

} // namespace kib
