#pragma once

#include "kernel/entity.h"
#include "kernel/values/list_elements.h"
#include "platform/core/numbers.h"

#include <QBuffer>
#include <QFile>

#include <array>
#include <optional>

/// The files of the older national information standard (IS HÚL): a folder of delimited text files with the
/// extension .FST. A data file has a header (value separator, multi-value separator, field count, field
/// names, record count) and then records of that many values, with no quoting; a code-list file is laid out
/// alike with the separator behind the names. The readers know nothing of forests: a record is a row of
/// named texts, which the header carrier holds, one string element per field.
namespace kib {

/// The catalogue of known fields, by the slot numbers that callers use.
constexpr int kStandardSlotCount = 119;
enum StandardSlot : int {
    SlotODD = 7,
    SlotDIL = 8,
    SlotPOR = 9,
    SlotPSK = 22,
    SlotETAZ = 37,
    SlotDR_ZKR = 62,
    SlotBZL = 82,
    SlotJP = 87,
};
/// The name of a slot, 0 to 118.
QString StandardSlotName(int slot);

/// How the lines of a file end: the standard writes CR LF, other systems LF or CR alone. The first line end
/// of the file tells.
enum class LineEnds { CrLf, Lf, Cr };

/// The number of a value of one to nine digits and nothing else, which every reading of a number takes as it
/// stands; none for any other value.
[[gnu::always_inline]] inline std::optional<int> PlainNumber(const QString& value)
{
    const qsizetype size = value.size();
    if (size == 0 || size > 9)
        return std::nullopt;
    // A text that has characters has its data.
    const char16_t* const characters = value.data_ptr().data();
    int number = 0;
    for (qsizetype at = 0; at < size; ++at) {
        // One comparison for both ends of the digits.
        const unsigned digit = unsigned(characters[at]) - u'0';
        if (digit > 9)
            return std::nullopt;
        number = number * 10 + int(digit);
    }
    return number;
}

/// The reader of one data file. It reads the file a byte at a time through a buffer, so that it knows where
/// each record begins (SeekRadku) and its owner can later come back to a record by MoveTo. A file that
/// cannot be opened gives a reader that is at its end from the start.
class TPrenasecZeStandarduData : public TOwnerEntity {
    KIB_CLASS(TPrenasecZeStandarduData, TOwnerEntity)

public:
    TPrenasecZeStandarduData();
    explicit TPrenasecZeStandarduData(const QString& path);

    /// Reads the next record into the header carrier. Every call counts, also the one that finds the end.
    void NactiRadek();
    bool Konec() const
    {
        // A header without fields leaves nothing to read.
        if (fields_.empty() || CisloNactenehoRadku > PocetDatovychRadku)
            return true;
        return !konecJenDleRadku && bufferOrigin_ + next_ > size_;
    }
    /// 32000 at the end; 0 for a record whose ODD is no number.
    int CisloOddeleni() const
    {
        if (Konec())
            return 32000;
        if (oddField_ < 0)
            return 0;
        // Asked for several times at every record, whose number mostly repeats the text of the one before:
        // the text kept shares the value's data as long as the value stays that text.
        const QString& value = fields_[size_t(oddField_)]->FValue;
        if (value.data_ptr().data() != oddText_.data_ptr().data() || value.size() != oddText_.size())
            return NoteOdd(value);
        return oddNumber_;
    }
    /// Whether a record that was read ends with the file before its last value: the file is damaged, told
    /// once.
    bool Cut() const { return cut_; }
    /// Empty when the file has no field of that slot.
    QString GetStringPodleHodnotyVListu(int slot) const;
    /// The rest of the current line.
    QString readLnZChar();

    /// The next NactiRadek reads the record that begins at the offset; the end of the file makes the reader
    /// report its end.
    void MoveTo(qint64 offset);
    void MoveToEnd();
    qint64 FileSize() const { return size_; }
    const QString& FilePath() const { return path_; }

    TStringListElement* NosicHlavicka();
    /// The header carrier's fields, in the order of the header.
    const std::vector<TStringElement*>& Fields() const { return fields_; }

    QString OddelovacPropert;
    QString OddelovacMeziNasobnymiHodnotami;
    int PocetHodnotHlavicky = 0;
    int PocetDatovychRadku = -1;
    int CisloNactenehoRadku = 0;
    QString CtenyStr;
    qint64 SeekRadku = 0;
    bool cistJenPoODD = false;
    bool konecJenDleRadku = false;

private:
    void ReadHeader();
    /// Notes how the file's lines end and passes a byte-order mark.
    void NoteLineEnds();
    /// The next line of the head, without its line end.
    QByteArray HeadLine();
    void nactiBuf();
    /// The next byte, or -1 once the end of the file is passed.
    int TakeByte();
    /// `pastEnd`: the record begins behind the file's last byte.
    void ReadValue(int field, bool last, bool pastEnd);
    void NoteCut(int field);
    /// Reads the current record at once where it is one whole line in the buffer; false where it is not, and
    /// the record is then to be read value by value.
    bool ReadWholeLine();
    /// Narrows the fields `first` to `last` to those that may differ from the last line read whole, as the
    /// other fields' bytes repeat it and stand where they stood, shifted by the line's change of length.
    /// Gives the bytes of the line that do not repeat it.
    QByteArrayView NarrowToChanged(const char* line, qsizetype size, int& first, int& last);
    /// Splits the bytes up to `rangeEnd` into the values of the fields `first` to `last`, noting where each
    /// begins; false where they are not so many values.
    bool SplitValues(const char* line, const char* begin, const char* rangeEnd, int first, int last);
    /// Gives a field that no longer holds the last line's text the value of the bytes, which repeat that
    /// line's.
    [[gnu::noinline]] void KeepRepeated(int field, QByteArrayView bytes);
    /// How many bytes from `begin` on, at most `most`, are neither separator nor line end.
    qsizetype PlainBytes(const char* begin, qsizetype most) const;
    /// The bytes as text into the field's value.
    void Decoded(QByteArrayView bytes, int field);
    /// The same, where the value's first `same` characters are known to be those of the bytes.
    void Overwrite(QByteArrayView bytes, qsizetype same, int field);
    void SkipLine();
    /// Keeps a new text of ODD with its compartment number, which it gives.
    [[gnu::noinline]] int NoteOdd(const QString& value) const;

    QString path_;
    QFile file_;
    /// A file in UTF-16 is read as the same text in UTF-8, from memory.
    QBuffer converted_;
    QIODevice* source_ = &file_;
    qint64 size_ = 0;
    QByteArray buffer_;
    qint64 bufferOrigin_ = 0;
    int bufferFill_ = 0;
    int next_ = 0;
    char separator_ = ';';
    LineEnds lineEnds_ = LineEnds::CrLf;
    /// The byte that ends a record's last value.
    char recordEnd_ = '\r';
    /// A file that a byte-order mark says is in UTF-8.
    bool utf8_ = false;
    int oddField_ = -1;
    /// The text of ODD last asked for, and its number.
    mutable QString oddText_;
    mutable int oddNumber_ = 0;
    bool toldOfLongValue_ = false;
    bool cut_ = false;
    bool toldOfMissingRecords_ = false;
    /// Where the records begin, and whether the reads are counted from there.
    qint64 firstRecord_ = 0;
    bool countsFromFirst_ = true;
    std::vector<TStringElement*> fields_;
    /// The last line read whole, where each of its values began, and what each field then held: sharing
    /// their data, those texts stay as they were, so that a field that still holds one holds that line's
    /// value.
    QByteArray lastLine_;
    std::vector<qsizetype> lastStarts_;
    /// The first field that the last line narrowed to.
    int firstChanged_ = 0;
    std::vector<QString> lastValues_;
    /// For each field the text that it held before its last new one. Once nobody else holds it, the field's
    /// next new value is written into it, so that values that others keep a while cost no allocation.
    std::vector<QString> spares_;
    std::array<int, kStandardSlotCount> slots_;
    /// The character of each byte, and for the separator one that no text holds.
    std::array<char32_t, 256> matches_{};
    Ref<TStringListElement> FNosicHlavicka;
};

/// The reader of one code-list file, read once from start to end.
class TPrenasecZeStandarduCiselnik : public TOwnerEntity {
    KIB_CLASS(TPrenasecZeStandarduCiselnik, TOwnerEntity)

public:
    TPrenasecZeStandarduCiselnik();
    /// A count that is not a decimal integer throws ConvertError.
    explicit TPrenasecZeStandarduCiselnik(const QString& path);

    void NactiRadek();
    /// Also at the end of the file, should it hold fewer records than it says.
    bool Konec() const;
    TStringListElement* NosicHlavicka();

    QString JmenoCiselniku;
    QString OddelovacPropert;
    int PocetHodnotHlavicky = 0;
    int PocetDatovychRadku = -1;
    int CisloNactenehoRadku = 0;
    QString CtenyStr;
    QChar CtenyChar;

private:
    int TakeByte();
    /// The next line of the head, without its line end.
    QByteArray HeadLine();

    QByteArray bytes_;
    LineEnds lineEnds_ = LineEnds::CrLf;
    bool utf8_ = false;
    qsizetype next_ = 0;
    bool exhausted_ = false;
    std::vector<TStringElement*> fields_;
    Ref<TStringListElement> FNosicHlavicka;
};

/// The names of a data file's fields, upper-cased; none for a file that cannot be read.
QStringList PoleSouboruStandardu(const QString& path);

/// Asks the user for the folder of the standard's files, starting where qvk.ini remembers ([DATABASE]
/// IS_HUL), and remembers a choice there. "NicSeNevybralo" when nothing was chosen.
QString VyberAdresarISHUL();

} // namespace kib
