#include "app/import/standard/fst_reader.h"

#include "app/codelists/settings/data_settings.h"
#include "app/forest/base/text_helpers.h"
#include "app/storage/sources/source_dialog.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/type_elements.h"
#include "platform/core/code_page.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>

namespace kib {

namespace {

/// As much as a file's own buffer would take at once, so that a read takes no more calls of the system.
constexpr int kBufferSize = 16384;
constexpr int kLongestValue = 2000;
constexpr int kEnd = -1;
constexpr char32_t kNoCharacter = 0x10000;
constexpr QByteArrayView kUtf8Mark = "\xEF\xBB\xBF";
/// The end-of-file character of DOS, which editors of that time wrote behind a file's last line: no byte of
/// the file's data.
constexpr char kDosFileEnd = 0x1A;

/// Windows-1250 byte by byte. The files are written in code page 852: the reader hands each byte on as the
/// system's own code page reads it, and the import puts the accented letters of the texts right.
const std::array<char16_t, 256>& Windows1250()
{
    static const std::array<char16_t, 256> characters = [] {
        std::array<char16_t, 256> table{};
        for (int byte = 0; byte < 256; ++byte)
            table[size_t(byte)] = DecodeChar(quint8(byte), CodePage::Windows1250);
        return table;
    }();
    return characters;
}

/// The same, made when the library is loaded, for the decoding of every value.
const std::array<char16_t, 256>& kWindows1250 = Windows1250();

constexpr const char* kSlotNames[kStandardSlotCount] = {
    "LHC_KOD",    "LHC_NAZ",    "LHP_OD",    "LHP_DO",    "ETAT_TV",    "ETAT_TO",    "ETAT",      "ODD",
    "DIL",        "POR",        "SDR_POR",   "MAJ_KOD",   "MAJ_NAZ",    "MAJ_DRUH",   "ORG_UROVEN", "KATEGORIE",
    "KAT_SPEC",   "PAS_OHR",    "LES_OBL",   "ZVL_STATUT", "OLH",       "POR_TEXT",   "PSK",       "PSK_P0",
    "PSK_V",      "PSK_P",      "KVAL_P",    "KU_KOD",    "KU_NAZ",     "LES_URAD",   "SLT",       "LT",
    "TER_TYP",    "PRIB_VZD",   "HOSP_ZP",   "DAN",       "PSK_TEXT",   "ETAZ",       "ETAZ_PS",   "ETAZ_PP",
    "HS",         "OBMYTI",     "OBN_DOBA",  "POC_OBNOVY", "MZD",       "VEK",        "ZAKM",      "M_Z_ZASOBY",
    "HOSP_TV",    "PRO_P",      "PRO_NAL",   "PRO_POC",   "TV_P",       "TV_NAL",     "TV_POC",    "TO_P",
    "TO_NAL",     "TO_DUVOD",   "ZAL_DRUH",  "ZAL_P",     "ZAL_DR",     "ZAL_DR_P",   "DR_ZKR",    "DR_KOD",
    "DR_PUVOD",   "ZAST",       "VYSKA",     "TLOUSTKA",  "BON_A",      "BON_R",      "GEN_KLAS",  "VYB_STR",
    "DR_ZAS_HA",  "DR_ZAS_CEL", "DR_KVAL",   "IMISE",     "HMOT",       "DR_TV",      "DR_TO",     "POSKOZ_D",
    "POSKOZ_R",   "PROC_SOUS",  "BZL",       "BZL_P0",    "BZL_V",      "BZL_P",      "BZL_VYUZ",  "JP",
    "JP_PUPFL",   "JP_P0",      "JP_V",      "JP_P",      "DRUH_POZ",   "JP_VYUZ",    "JP_DRUH",   "BZL_DRUH",
    "DR_TVYB",    "TO_ZPUSOB",  "TVYB_P",    "TVYB_NAL",  "ETAT_TVYB",  "LHP_Z_OD",   "LHP_Z_DO",  "LHP_Z_VOQ",
    "LHP_VOQ",    "TEZ_PROC",   "NOR_PAS",   "LHC_PN_PRO", "LHC_IND",   "LHC_MAX",    "KAT_PAR_KOD", "PROC_HS",
    "LHC_LIC",    "LHP_Z_LIC",  "M_TEZ_PROC", "ODVOZ_TEZ", "OLH_LIC",   "MVYCH_DO40", "DR_ZAS_TAB",
};

/// How many bytes two runs of at least `most` bytes share from their start, at most `most`; eight at a time.
qsizetype CommonHead(const char* one, const char* other, qsizetype most)
{
    const auto difference = [&](qsizetype at) {
        return qFromLittleEndian<quint64>(one + at) ^ qFromLittleEndian<quint64>(other + at);
    };
    if (most < 8) {
        qsizetype same = 0;
        while (same < most && one[same] == other[same])
            ++same;
        return same;
    }
    qsizetype same = 0;
    for (; same + 8 <= most; same += 8) {
        if (const quint64 differs = difference(same))
            return same + std::countr_zero(differs) / 8;
    }
    // The last eight bytes again, of which those before `same` are known to be the same.
    const quint64 differs = difference(most - 8);
    return differs ? most - 8 + std::countr_zero(differs) / 8 : most;
}

/// The same from the ends of two runs, given by the byte behind each.
qsizetype CommonTail(const char* oneEnd, const char* otherEnd, qsizetype most)
{
    const auto difference = [&](qsizetype at) {
        return qFromLittleEndian<quint64>(oneEnd - at - 8) ^ qFromLittleEndian<quint64>(otherEnd - at - 8);
    };
    if (most < 8) {
        qsizetype same = 0;
        while (same < most && oneEnd[-same - 1] == otherEnd[-same - 1])
            ++same;
        return same;
    }
    qsizetype same = 0;
    for (; same + 8 <= most; same += 8) {
        if (const quint64 differs = difference(same))
            return same + std::countl_zero(differs) / 8;
    }
    const quint64 differs = difference(most - 8);
    return differs ? most - 8 + std::countl_zero(differs) / 8 : most;
}

/// How the lines of the bytes end, by their first line end; CR LF where they hold none.
LineEnds LineEndsOf(QByteArrayView bytes)
{
    const auto end =
        std::ranges::find_if(bytes, [](const char byte) { return byte == '\r' || byte == '\n'; });
    if (end == bytes.end() || (*end == '\r' && (end + 1 == bytes.end() || end[1] == '\n')))
        return LineEnds::CrLf;
    return *end == '\n' ? LineEnds::Lf : LineEnds::Cr;
}

/// Texts of a file that an editor saved in UTF-8, handed on as those of the standard's own files are: in code
/// page 852, each byte read as Windows-1250, so that the import puts their letters right alike.
QString Utf8AsFstReads(QByteArrayView bytes)
{
    return FromWindows1250(Encode(QString::fromUtf8(bytes), CodePage::Dos852));
}

/// The bytes of a file as the readers hand its texts on.
QString TextOf(QByteArrayView bytes, bool utf8)
{
    return utf8 ? Utf8AsFstReads(bytes) : FromWindows1250(bytes);
}

/// Whether the bytes hold a line end of either kind.
bool HasLineEnd(QByteArrayView bytes)
{
    return std::ranges::any_of(bytes, [](const char byte) { return byte == '\r' || byte == '\n'; });
}

/// The digits of a count line; none gives 0.
int CountOf(const QByteArray& line)
{
    return TextNaInt(QString::fromLatin1(line));
}

QByteArray WithoutLineEnd(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

/// The next line of a file's head, without its line end; `take` gives the next byte, or kEnd.
template <class Take>
QByteArray HeadLineOf(LineEnds lineEnds, Take take)
{
    const int lineEnd = lineEnds == LineEnds::Cr ? '\r' : '\n';
    QByteArray line;
    for (int byte = take(); byte != kEnd && byte != lineEnd; byte = take())
        line.append(char(byte));
    return WithoutLineEnd(line);
}

std::vector<TStringElement*> Carry(TStringListElement& carrier, const QStringList& names)
{
    std::vector<TStringElement*> fields;
    fields.reserve(size_t(names.size()));
    for (const QString& name : names)
        fields.push_back(carrier.AddNameString(name.toUpper(), {}));
    return fields;
}

/// The header carrier of a reader, made on first use and owned by it.
TStringListElement* CarrierOf(TOwnerEntity& reader, Ref<TStringListElement>& carrier)
{
    if (!carrier) {
        Owned<TStringListElement> made = New<TStringListElement>();
        made->SetName("NosicHlavicka");
        carrier = As<TStringListElement>(reader.Adopt(std::move(made)));
    }
    return carrier;
}

int IntegerLine(const QByteArray& line)
{
    const QString text = QString::fromLatin1(WithoutLineEnd(line)).trimmed();
    const std::optional<int> number = TryStrToInt(text);
    if (!number)
        throw ConvertError("'" + text + "' není platné celé číslo");
    return *number;
}

} // namespace

QString StandardSlotName(int slot)
{
    return slot >= 0 && slot < kStandardSlotCount ? QString::fromLatin1(kSlotNames[slot]) : QString();
}

KIB_PUBLISH(TPrenasecZeStandarduData, "UIsHul")
{
    p.Field("OddelovacPropert", &Self::OddelovacPropert).NotStored();
    p.Field("OddelovacMeziNasobnymiHodnotami", &Self::OddelovacMeziNasobnymiHodnotami).NotStored();
    p.Field("PocetHodnotHlavicky", &Self::PocetHodnotHlavicky).NotStored();
    p.Field("PocetDatovychRadku", &Self::PocetDatovychRadku).NotStored();
    p.Field("CisloNactenehoRadku", &Self::CisloNactenehoRadku).NotStored();
    p.Computed("NosicHlavicka", &Self::NosicHlavicka);
    p.Field("CtenyStr", &Self::CtenyStr).NotStored();
    p.Property("SeekRadku", [](Self& reader) { return int(reader.SeekRadku); },
               [](Self& reader, int offset) { reader.SeekRadku = offset; })
        .NotStored();
    p.Field("cistJenPoODD", &Self::cistJenPoODD).NotStored();
    p.Field("konecJenDleRadku", &Self::konecJenDleRadku).NotStored();
    p.Computed("Konec", &Self::Konec);
    p.Computed("CisloOddeleni", &Self::CisloOddeleni);
    p.Method("NactiRadek", &Self::NactiRadek);
    p.Method("GetStringPodleHodnotyVListu", &Self::GetStringPodleHodnotyVListu, {"Index"});
    p.Method("readLnZChar", &Self::readLnZChar);
}

TPrenasecZeStandarduData::TPrenasecZeStandarduData()
{
    slots_.fill(-1);
}

TPrenasecZeStandarduData::TPrenasecZeStandarduData(const QString& path) : TPrenasecZeStandarduData()
{
    path_ = path;
    buffer_.resize(kBufferSize);
    ReadHeader();
}

TStringListElement* TPrenasecZeStandarduData::NosicHlavicka()
{
    return CarrierOf(*this, FNosicHlavicka);
}

void TPrenasecZeStandarduData::ReadHeader()
{
    // The head too is read through the reader's buffer, so that the file needs no buffer of its own.
    if (!OpenForReading(file_, path_, FileBuffering::Unbuffered))
        return;
    // A file that an editor saved in UTF-16 is read as the same text in UTF-8, whose mark the reader knows.
    const QByteArray start = file_.read(2);
    file_.seek(0);
    if (const TextEncoding encoding = DetectEncoding(start);
        encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
        converted_.setData(Utf16AsUtf8(file_.readAll()));
        file_.close();
        converted_.open(QIODevice::ReadOnly);
        source_ = &converted_;
    }
    size_ = source_->size();
    if (size_ > 0 && source_->seek(size_ - 1)) {
        char last = 0;
        if (source_->getChar(&last) && last == kDosFileEnd)
            --size_;
        source_->seek(0);
    }
    nactiBuf();
    NoteLineEnds();
    const QByteArray first = HeadLine();
    const QByteArray second = HeadLine();
    if (first.isEmpty()) {
        // No separator: the file holds no data that could be read.
        source_->close();
        return;
    }
    OddelovacPropert = TextOf(first.left(1), utf8_);
    separator_ = first.at(0);
    OddelovacMeziNasobnymiHodnotami = TextOf(second.left(1), utf8_);
    PocetHodnotHlavicky = CountOf(HeadLine());
    QStringList names;
    for (int field = 0; field < PocetHodnotHlavicky && bufferOrigin_ + next_ < size_; ++field)
        names.append(TextOf(HeadLine(), utf8_).toUpper());
    PocetHodnotHlavicky = int(names.size());
    PocetDatovychRadku = CountOf(HeadLine());
    fields_ = Carry(*NosicHlavicka(), names);
    spares_.resize(fields_.size());
    for (int slot = 0; slot < kStandardSlotCount; ++slot)
        slots_[size_t(slot)] = int(names.indexOf(QString::fromLatin1(kSlotNames[slot])));
    oddField_ = slots_[SlotODD];
    // The separator matches no character at all, so that a comparison stops at it.
    for (int byte = 0; byte < 256; ++byte)
        matches_[size_t(byte)] = byte == quint8(separator_) ? kNoCharacter : Windows1250()[size_t(byte)];
    // A head that the file's end cut leaves the reader at that end.
    next_ = std::min(next_, bufferFill_);
    SeekRadku = firstRecord_ = bufferOrigin_ + next_;
}

void TPrenasecZeStandarduData::NoteLineEnds()
{
    const QByteArrayView start(buffer_.constData(), bufferFill_);
    if (start.startsWith(kUtf8Mark)) {
        utf8_ = true;
        next_ = int(kUtf8Mark.size());
    }
    lineEnds_ = LineEndsOf(start.sliced(next_));
    recordEnd_ = lineEnds_ == LineEnds::Lf ? '\n' : '\r';
}

QByteArray TPrenasecZeStandarduData::HeadLine()
{
    return HeadLineOf(lineEnds_, [this] { return TakeByte(); });
}

void TPrenasecZeStandarduData::nactiBuf()
{
    bufferOrigin_ = source_->pos();
    next_ = 0;
    const qint64 read = source_->isOpen() ? source_->read(buffer_.data(), kBufferSize) : 0;
    // Nothing behind the file's data: the end-of-file character of DOS is none.
    bufferFill_ = int(std::clamp<qint64>(std::min(read, size_ - bufferOrigin_), 0, kBufferSize));
}

int TPrenasecZeStandarduData::TakeByte()
{
    if (next_ >= bufferFill_ && bufferFill_ == kBufferSize)
        nactiBuf();
    if (next_ >= bufferFill_) {
        ++next_;
        return kEnd;
    }
    return quint8(buffer_[next_++]);
}

void TPrenasecZeStandarduData::NactiRadek()
{
    SeekRadku = bufferOrigin_ + next_;
    ++CisloNactenehoRadku;
    if (Konec())
        return;
    const int count = int(fields_.size());
    // A record that begins behind the file's last byte is none; reading it runs past the end.
    const bool inFile = SeekRadku < size_;
    // After a move the count starts again, and the end of the file may well come before it is used up.
    if (!inFile && countsFromFirst_ && !std::exchange(toldOfMissingRecords_, true))
        ShowMessage(QString("Soubor %1 obsahuje méně záznamů, než kolik jich udává jeho hlavička (%2).")
                        .arg(path_, QString::number(PocetDatovychRadku)));
    // The whole line at once where its bytes are its characters and it ends as the standard's lines do.
    if (inFile && !cistJenPoODD && lineEnds_ == LineEnds::CrLf && !utf8_ && ReadWholeLine()) {
        // The last value mostly stays the text that the record before left.
        if (const QString& value = fields_.back()->FValue;
            CtenyStr.data_ptr().data() != value.data_ptr().data() || CtenyStr.size() != value.size())
            CtenyStr = value;
        return;
    }
    for (int field = 0; field < count; ++field) {
        ReadValue(field, inFile && field == count - 1, !inFile);
        if (cistJenPoODD && field == oddField_) {
            CtenyStr = fields_[size_t(field)]->FValue;
            SkipLine();
            return;
        }
    }
    CtenyStr = fields_.back()->FValue;
}

void TPrenasecZeStandarduData::ReadValue(int field, bool last, bool pastEnd)
{
    // Mostly the whole value lies in the buffer before its separator: it is decoded from there.
    if (next_ < bufferFill_) {
        const char* begin = buffer_.constData() + next_;
        const qsizetype length = PlainBytes(begin, std::min<qsizetype>(bufferFill_ - next_, kLongestValue));
        if (length < kLongestValue && next_ + length < bufferFill_) {
            const char end = begin[length];
            const bool crLf = lineEnds_ == LineEnds::CrLf;
            const bool ended = quint8(end) == int(separator_) ||
                               (last && end == recordEnd_ && (!crLf || next_ + length + 1 < bufferFill_));
            if (ended) {
                Decoded(QByteArrayView(begin, length), field);
                next_ += int(length) + 1;
                if (end == '\r' && crLf)
                    TakeByte();
                return;
            }
        }
    }
    // Behind the file's last byte every byte taken is the end, each making a blank, up to the longest value.
    if (pastEnd && next_ >= bufferFill_ && bufferFill_ < kBufferSize) {
        static const QByteArray blanks(kLongestValue, ' ');
        next_ += kLongestValue;
        Decoded(blanks, field);
        return;
    }
    QByteArray value;
    for (;;) {
        if (value.size() >= kLongestValue) {
            // Past the end every value is as long, of blanks: no value of the file.
            if (!pastEnd && !std::exchange(toldOfLongValue_, true))
                ShowMessage("Soubor " + path_ + ", záznam " + QString::number(CisloNactenehoRadku) + ", pole " +
                            fields_[size_t(field)]->GetName() + ": hodnota je delší než 2000 znaků, zbytek se čte "
                                                                "jako další hodnota.");
            break;
        }
        if (next_ < bufferFill_) {
            const char* begin = buffer_.constData() + next_;
            const qsizetype length =
                PlainBytes(begin, std::min<qsizetype>(bufferFill_ - next_, kLongestValue - value.size()));
            if (length > 0) {
                value.append(begin, length);
                next_ += int(length);
                continue;
            }
        }
        const int byte = TakeByte();
        if (byte == kEnd) {
            // A last record without its line end is whole all the same.
            if (last) {
                --next_;
                break;
            }
            // A record that the file's end cuts before its last value continues on no line: the file is
            // damaged.
            if (!pastEnd) {
                NoteCut(field);
                break;
            }
            value.append(' ');
            continue;
        }
        if (byte == separator_)
            break;
        if (last && byte == recordEnd_) {
            // The standard's records end with CR LF, the LF taken with the CR.
            if (lineEnds_ == LineEnds::CrLf && TakeByte() == kEnd)
                --next_;
            break;
        }
        if (byte == '\r' || byte == '\n')
            continue;
        value.append(char(byte));
    }
    Decoded(value, field);
}

void TPrenasecZeStandarduData::NoteCut(int field)
{
    if (std::exchange(cut_, true))
        return;
    const QString compartment =
        oddField_ >= 0 && oddField_ < field
            ? " oddělení " + Cp852NaWindows(fields_[size_t(oddField_)]->FValue.trimmed())
            : QString();
    ShowMessage("Soubor " + path_ + " končí uprostřed záznamu" + compartment + ", v poli " +
                fields_[size_t(field)]->GetName() + ": soubor je poškozen.");
}

bool TPrenasecZeStandarduData::ReadWholeLine()
{
    // Most records are one line of exactly as many values as the header names, and it lies in the buffer
    // with the byte after its '\r': such a line is split once, each value taken as it is found. Anything
    // else, a value that wraps onto the next line, a record cut by the buffer's end or one of too few or too
    // many values, is read value by value, which writes every field again.
    const char* const line = buffer_.constData() + next_;
    const qsizetype rest = bufferFill_ - next_;
    const int count = int(fields_.size());
    // A record mostly repeats most bytes of the one before: only the values between the bytes that it
    // shares with the start and with the end of that line are split, and the others stand where they
    // stood, those behind the split ones moved by the change of length.
    int first = 0;
    int last = count - 1;
    // A line mostly keeps the length of the one before, and then it ends where that one ended unless its
    // new bytes hold a line end; the bytes that repeat that line hold none.
    qsizetype size = lastLine_.size();
    QByteArrayView unseen;
    if (lastStarts_.empty() || size + 1 >= rest || line[size] != '\r' ||
        HasLineEnd(unseen = NarrowToChanged(line, size, first, last))) {
        const auto* lineEnd = static_cast<const char*>(std::memchr(line, '\r', size_t(rest)));
        if (!lineEnd || lineEnd + 1 >= line + rest)
            return false;
        size = lineEnd - line;
        first = 0;
        last = count - 1;
        unseen = QByteArrayView(line, size);
        if (!lastStarts_.empty())
            unseen = NarrowToChanged(line, size, first, last);
        // A line feed makes two lines of the record.
        if (std::memchr(unseen.data(), '\n', size_t(unseen.size())))
            return false;
    }
    if (lastStarts_.empty()) {
        lastStarts_.resize(size_t(count));
        lastValues_.resize(size_t(count));
    }
    const qsizetype shift = size - lastLine_.size();
    const char* begin = line + lastStarts_[size_t(first)];
    const char* const rangeEnd =
        line + (last == count - 1 ? size : lastStarts_[size_t(last) + 1] - 1 + shift);
    if (!SplitValues(line, begin, rangeEnd, first, last)) {
        // The starts of the split values are written already: the next line is split whole.
        lastStarts_.clear();
        return false;
    }
    // The values around those hold the last line's, unless something else has been written into them since.
    TStringElement* const* const fields = fields_.data();
    const QString* const kept = lastValues_.data();
    qsizetype* const starts = lastStarts_.data();
    const auto holds = [&](int at) {
        const QString& value = fields[at]->FValue;
        return value.data_ptr().data() == kept[at].data_ptr().data() && value.size() == kept[at].size();
    };
    for (int at = 0; at < first; ++at) {
        if (!holds(at))
            KeepRepeated(at, QByteArrayView(line + starts[at], starts[at + 1] - 1 - starts[at]));
    }
    if (shift != 0) {
        for (int at = last + 1; at < count; ++at)
            starts[at] += shift;
    }
    for (int at = last + 1; at < count; ++at) {
        if (!holds(at)) {
            const qsizetype end = at == count - 1 ? size : starts[at + 1] - 1;
            KeepRepeated(at, QByteArrayView(line + starts[at], end - starts[at]));
        }
    }
    // Lines mostly keep their length, and then the copy needs only the new bytes; the reader alone holds it.
    if (lastLine_.size() != size) {
        lastLine_.resize(size);
        unseen = QByteArrayView(line, size);
    }
    std::memcpy(lastLine_.data() + (unseen.data() - line), unseen.data(), size_t(unseen.size()));
    // Past the '\r' and the byte after it.
    next_ += int(size) + 2;
    return true;
}

bool TPrenasecZeStandarduData::SplitValues(const char* line, const char* begin, const char* rangeEnd,
                                           int first, int last)
{
    const char separator = char(separator_);
    for (int at = first;; ++at) {
        QString& target = fields_[size_t(at)]->FValue;
        // While the bytes repeat the text that the field holds, the value goes on, as the separator matches
        // no character; values are short, so byte by byte.
        const char16_t* const held = target.data_ptr().data();
        const qsizetype heldSize = target.size();
        const char* const compareEnd = begin + std::min<qsizetype>(heldSize, rangeEnd - begin);
        const char* same = begin;
        for (const char16_t* heldAt = held; same != compareEnd && matches_[quint8(*same)] == *heldAt; ++heldAt)
            ++same;
        const char* end = same;
        if (end != rangeEnd && *end != separator)
            end = std::find(end, rangeEnd, separator);
        if ((end == rangeEnd) != (at == last) || end - begin >= kLongestValue)
            return false;
        if (same != end || end - begin != heldSize || end == begin) {
            // The reader lets go of the text it kept, so that one that nobody else holds is written over.
            lastValues_[size_t(at)] = QString();
            Overwrite(QByteArrayView(begin, end - begin), same - begin, at);
        }
        if (QString& kept = lastValues_[size_t(at)];
            target.data_ptr().data() != kept.data_ptr().data() || target.size() != kept.size())
            kept = target;
        lastStarts_[size_t(at)] = begin - line;
        if (at == last)
            return true;
        begin = end + 1;
    }
}

void TPrenasecZeStandarduData::KeepRepeated(int field, QByteArrayView bytes)
{
    Decoded(bytes, field);
    lastValues_[size_t(field)] = fields_[size_t(field)]->FValue;
}

QByteArrayView TPrenasecZeStandarduData::NarrowToChanged(const char* line, qsizetype size, int& first,
                                                         int& last)
{
    const char* const before = lastLine_.constData();
    const qsizetype beforeSize = lastLine_.size();
    const qsizetype shorter = std::min(size, beforeSize);
    const qsizetype head = CommonHead(line, before, shorter);
    // The shared end is taken no further than the shared start, so that no byte counts in both.
    const qsizetype tail = CommonTail(line + size, before + beforeSize, shorter - head);
    const qsizetype tailStart = beforeSize - tail;
    // The values are few, and the first changed one mostly the same as in the line before: the starts are
    // walked from there. A value repeats the start where the separator behind it lies in the shared start ...
    const qsizetype* const starts = lastStarts_.data();
    int at = std::clamp(firstChanged_, first, last);
    while (at > first && starts[at] > head)
        --at;
    while (at < last && starts[at + 1] <= head)
        ++at;
    first = firstChanged_ = at;
    // ... and the end where the separator before it lies in the shared end.
    while (at < last && starts[at + 1] <= tailStart)
        ++at;
    last = at;
    return QByteArrayView(line + head, size - tail - head);
}

qsizetype TPrenasecZeStandarduData::PlainBytes(const char* begin, qsizetype most) const
{
    qsizetype length = 0;
    while (length < most) {
        const char byte = begin[length];
        if (quint8(byte) == int(separator_) || byte == '\r' || byte == '\n')
            break;
        ++length;
    }
    return length;
}

void TPrenasecZeStandarduData::Decoded(QByteArrayView bytes, int field)
{
    if (utf8_) [[unlikely]] {
        QString& value = fields_[size_t(field)]->FValue;
        if (QString text = Utf8AsFstReads(bytes); text != value || text.isEmpty())
            value = std::move(text);
        return;
    }
    const QString& target = fields_[size_t(field)]->FValue;
    const std::array<char16_t, 256>& characters = kWindows1250;
    const char16_t* const held = target.data_ptr().data();
    const qsizetype common = std::min(bytes.size(), target.size());
    qsizetype same = 0;
    while (same != common && characters[quint8(bytes[same])] == held[same])
        ++same;
    // A record mostly repeats many values of the one before: those stay as they are.
    if (same == bytes.size() && same == target.size() && !bytes.isEmpty())
        return;
    Overwrite(bytes, same, field);
}

void TPrenasecZeStandarduData::Overwrite(QByteArrayView bytes, qsizetype same, int field)
{
    QString& target = fields_[size_t(field)]->FValue;
    if (bytes.isEmpty()) {
        target.clear();
        return;
    }
    // The text of the record before is written over where nobody else holds it, behind the characters that
    // it shares with the value. One that another holds is left to it, not copied: the field takes its spare
    // where nobody else holds that any more, else a new text, and the spare keeps the one left.
    qsizetype from = same;
    if (!target.isDetached()) {
        from = 0;
        QString& spare = spares_[size_t(field)];
        if (spare.isDetached())
            target.swap(spare);
        else
            spare = std::exchange(target, QString(bytes.size(), Qt::Uninitialized));
    }
    // Values mostly keep their length.
    if (target.size() != bytes.size())
        target.resize(bytes.size());
    const std::array<char16_t, 256>& characters = kWindows1250;
    char16_t* out = reinterpret_cast<char16_t*>(target.data()) + from;
    for (const char byte : bytes.sliced(from))
        *out++ = characters[quint8(byte)];
}

QString TPrenasecZeStandarduData::readLnZChar()
{
    QByteArray line;
    if (Konec())
        return {};
    for (;;) {
        const int byte = TakeByte();
        if (byte == kEnd) {
            --next_;
            break;
        }
        if (lineEnds_ != LineEnds::CrLf) {
            if (byte == recordEnd_)
                break;
            if (byte != '\r' && byte != '\n')
                line.append(char(byte));
            continue;
        }
        if (byte == '\r') {
            const int after = TakeByte();
            if (after == '\n')
                break;
            if (after == kEnd) {
                --next_;
                break;
            }
            continue;
        }
        line.append(char(byte));
    }
    return TextOf(line, utf8_);
}

void TPrenasecZeStandarduData::SkipLine()
{
    // As readLnZChar, without making the text: the index reads every record so.
    for (;;) {
        if (next_ >= bufferFill_ && bufferFill_ == kBufferSize)
            nactiBuf();
        if (next_ >= bufferFill_)
            return;
        const char* start = buffer_.constData() + next_;
        const auto* cr =
            static_cast<const char*>(std::memchr(start, recordEnd_, size_t(bufferFill_ - next_)));
        if (!cr) {
            next_ = bufferFill_;
            continue;
        }
        next_ = int(cr - buffer_.constData()) + 1;
        if (lineEnds_ != LineEnds::CrLf)
            return;
        const int after = TakeByte();
        if (after == '\n')
            return;
        if (after == kEnd) {
            --next_;
            return;
        }
    }
}

int TPrenasecZeStandarduData::NoteOdd(const QString& value) const
{
    oddText_ = value;
    // A number of plain digits needs no trimming.
    if (const std::optional<int> number = PlainNumber(value))
        oddNumber_ = *number;
    else
        oddNumber_ = TryStrToInt(value.trimmed()).value_or(0);
    return oddNumber_;
}

QString TPrenasecZeStandarduData::GetStringPodleHodnotyVListu(int slot) const
{
    if (slot < 0 || slot >= kStandardSlotCount)
        return {};
    const int field = slots_[size_t(slot)];
    return field < 0 ? QString() : fields_[size_t(field)]->FValue;
}

void TPrenasecZeStandarduData::MoveTo(qint64 offset)
{
    countsFromFirst_ = offset == firstRecord_;
    if (source_->isOpen())
        source_->seek(std::min(offset, size_));
    CisloNactenehoRadku = 0;
    nactiBuf();
}

void TPrenasecZeStandarduData::MoveToEnd()
{
    MoveTo(size_);
    // Past the last byte, so that the reader reports its end at once.
    next_ = 1;
}

KIB_PUBLISH(TPrenasecZeStandarduCiselnik, "UIsHul")
{
    p.Field("JmenoCiselniku", &Self::JmenoCiselniku).NotStored();
    p.Field("OddelovacPropert", &Self::OddelovacPropert).NotStored();
    p.Field("PocetHodnotHlavicky", &Self::PocetHodnotHlavicky).NotStored();
    p.Field("PocetDatovychRadku", &Self::PocetDatovychRadku).NotStored();
    p.Field("CisloNactenehoRadku", &Self::CisloNactenehoRadku).NotStored();
    p.Computed("NosicHlavicka", &Self::NosicHlavicka);
    p.Field("CtenyStr", &Self::CtenyStr).NotStored();
    p.Computed("Konec", &Self::Konec);
    p.Method("NactiRadek", &Self::NactiRadek);
}

TPrenasecZeStandarduCiselnik::TPrenasecZeStandarduCiselnik() = default;

TPrenasecZeStandarduCiselnik::TPrenasecZeStandarduCiselnik(const QString& path)
{
    QFile file;
    if (!OpenForReading(file, path))
        return;
    // A file that an editor saved in UTF-16 is read as the same text in UTF-8.
    bytes_ = Utf16AsUtf8(file.readAll());
    if (bytes_.startsWith(kUtf8Mark)) {
        utf8_ = true;
        next_ = kUtf8Mark.size();
    }
    if (bytes_.endsWith(kDosFileEnd))
        bytes_.chop(1);
    if (next_ >= bytes_.size())
        return;
    lineEnds_ = LineEndsOf(QByteArrayView(bytes_).sliced(next_));
    JmenoCiselniku = TextOf(HeadLine(), utf8_);
    PocetHodnotHlavicky = IntegerLine(HeadLine());
    QStringList names;
    for (int field = 0; field < PocetHodnotHlavicky && next_ < bytes_.size(); ++field)
        names.append(TextOf(HeadLine(), utf8_).toUpper());
    fields_ = Carry(*NosicHlavicka(), names);
    OddelovacPropert = TextOf(HeadLine().left(1), utf8_);
    PocetDatovychRadku = IntegerLine(HeadLine());
}

QByteArray TPrenasecZeStandarduCiselnik::HeadLine()
{
    return HeadLineOf(lineEnds_, [this] { return TakeByte(); });
}

TStringListElement* TPrenasecZeStandarduCiselnik::NosicHlavicka()
{
    return CarrierOf(*this, FNosicHlavicka);
}

int TPrenasecZeStandarduCiselnik::TakeByte()
{
    return next_ < bytes_.size() ? quint8(bytes_[next_++]) : kEnd;
}

bool TPrenasecZeStandarduCiselnik::Konec() const
{
    return CisloNactenehoRadku > PocetDatovychRadku || exhausted_;
}

void TPrenasecZeStandarduCiselnik::NactiRadek()
{
    ++CisloNactenehoRadku;
    // A file that holds fewer records than it says ends with its last one.
    exhausted_ = exhausted_ || next_ >= bytes_.size();
    if (Konec())
        return;
    const char separator = OddelovacPropert.isEmpty() ? ';' : char(OddelovacPropert.at(0).unicode());
    // The standard's records end with CR LF, the LF taken with the CR; other systems end them with one of the
    // two.
    const int recordEnd = lineEnds_ == LineEnds::Lf ? '\n' : '\r';
    const int lineEnd = lineEnds_ == LineEnds::Cr ? '\r' : '\n';
    int last = kEnd;
    for (TStringElement* field : fields_) {
        QByteArray value;
        for (last = TakeByte(); last != kEnd && last != separator && last != '\r' && last != recordEnd;
             last = TakeByte())
            value.append(char(last));
        if (last == '\r' && lineEnds_ == LineEnds::CrLf)
            last = TakeByte();
        CtenyStr = TextOf(value, utf8_);
        field->FValue = CtenyStr;
    }
    CtenyChar = last == kEnd ? QChar() : QChar(last);
    // The value as the file means it: its letters put right as the import puts those of every text.
    if (last != lineEnd && last != kEnd)
        ShowMessage("Chybná délka řádku \"" + Cp852NaWindows(CtenyStr) + "\"");
}

QStringList PoleSouboruStandardu(const QString& path)
{
    const Owned<TPrenasecZeStandarduData> reader = New<TPrenasecZeStandarduData>(path);
    QStringList names;
    for (int field = 0; field < reader->NosicHlavicka()->Count(); ++field)
        names.append(reader->NosicHlavicka()->GetNameAtIndex(field));
    return names;
}

QString VyberAdresarISHUL()
{
    QString start = DataSettings::Read(DataSettings::Key::ExchangeFolder);
    if (start.isEmpty() || !DirectoryExists(start))
        start = "C:\\";
    const QString chosen =
        VyhledejAdresarSouboru(start, "Vyhledej adresář IS HÚL .", "*.FST", TUkazstGrmZdr::neukazZdroje);
    if (chosen.isEmpty() || chosen == kNothingChosen)
        return kNothingChosen;
    DataSettings::Write(DataSettings::Key::ExchangeFolder, chosen);
    return chosen;
}

} // namespace kib
