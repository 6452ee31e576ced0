/*
 * Reads a record file one record at a time and gives each as the same fixed-width text, whether it
 * comes from a line of text or from the columns of a dBase table. The caller sets Soubor_LHP and
 * calls Open, which already stands on the first record; Next moves on until Eof1 is true. Beside a
 * text file the description file is read in step, so its blocks must follow the order of the
 * records. Each record taken is counted and its number fields are checked, with damage told to the
 * user.
 */
#include "app/import/lhp160/record_reader.h"

#include "app/forest/base/text_helpers.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/code_page.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"
#include "platform/dataset/dataset.h"

namespace kib {

namespace {

const QString kQuote = QStringLiteral("\"");

// Made at the first call and then shared, as the column lookup of each dBase record asks for all
// the names again.
const std::array<QString, kLhp160FieldCount>& FieldNames()
{
    static const std::array<QString, kLhp160FieldCount> names = [] {
        std::array<QString, kLhp160FieldCount> list;
        for (int field = 1; field <= kLhp160FieldCount; ++field)
            list[size_t(field - 1)] = "D" + QString::number(field);
        return list;
    }();
    return names;
}

/// The end-of-file character of DOS, which editors of that time wrote behind a file's last line.
constexpr char kDosFileEnd = 0x1A;

/// The next line of the file without its end, which is CR LF, LF or CR alone as the system that wrote the
/// file ends its lines; `ended` tells whether it had one. The end-of-file character of DOS as the file's last
/// byte is no character of the line.
QByteArray NextLine(QIODevice& file, bool& ended)
{
    QByteArray line;
    ended = true;
    char byte = 0;
    while (file.getChar(&byte)) {
        if (byte == '\n')
            return line;
        if (byte == '\r') {
            // Peeked, not read: after a CR alone the next byte belongs to the next line and must
            // stay in the file.
            char after = 0;
            if (file.peek(&after, 1) == 1 && after == '\n')
                file.getChar(&after);
            return line;
        }
        // Anywhere before the last byte the character stays in the line. Leaving here reports a
        // line without an end, so a short last line before it counts as cut.
        if (byte == kDosFileEnd && file.atEnd())
            break;
        line.append(byte);
    }
    ended = false;
    return line;
}

// Cuts before it fills, so the result has exactly the width and the fields behind it keep their
// places.
QString PadTo(const QString& text, int width)
{
    return DoplnZprava(text.left(width), width, u' ');
}

} // namespace

KIB_PUBLISH(TUnivStareLHP, "Dtb_les")
{
    // The fields can only be read: the setter drops what it is given. The getter copies the field
    // number, as it is called long after the loop.
    for (int field = 1; field <= kLhp160FieldCount; ++field)
        p.Property(FieldNames()[size_t(field - 1)], [field](Self& reader) { return reader.D(field); },
                   [](Self&, const QString&) {})
            .NotStored();
    p.Field("Soubor_LHP", &Self::Soubor_LHP).NotStored();
    p.Computed("PopisFileExistuje", [](Self& reader) { return reader.PopisFileExistuje; });
    p.Computed("Eof1", &Self::Eof1);
    p.Method("Open", &Self::Open);
    p.Method("First", &Self::First);
    p.Method("Next", &Self::Next);
}

TUnivStareLHP::TUnivStareLHP() = default;
TUnivStareLHP::~TUnivStareLHP() = default;

int TUnivStareLHP::TextNaIntOf(const QString& text)
{
    return TextNaInt(text);
}

QString TUnivStareLHP::D(int field) const
{
    return PoleStareVety(record_, field);
}

bool TUnivStareLHP::Eof1() const
{
    return end_;
}

// Clears what the file before left, so that one reader can go through a set of files. toldDamage_
// is kept, so that a file opened again does not repeat its messages.
void TUnivStareLHP::Open()
{
    CloseText();
    descriptions_.close();
    table_.reset();
    record_.clear();
    end_ = false;
    cut_ = false;
    recordInFile_ = 0;
    descriptionKey_ = -1;
    PopisFileExistuje = false;
    SPopis = {};
    if (IsDbaseRecordFile(Soubor_LHP)) {
        table_ = std::make_unique<Dataset>(ResolvePath(Soubor_LHP));
        table_->SetReadOnly(true);
        try {
            table_->Open();
            end_ = table_->Eof();
            record_ = DbaseRecord();
            if (!end_)
                Took();
        } catch (const Error& error) {
            ShowMessage("Nemohu otevřít soubor LHP160 " + kQuote + Soubor_LHP + kQuote + ": " + error.Text());
            // Without a table Next takes the way of text, where records_ is the closed text_, and
            // so stays at the end.
            table_.reset();
            end_ = true;
        }
        return;
    }
    descriptionFile_ = DescriptionFileOf(Soubor_LHP);
    PopisFileExistuje = FileExists(descriptionFile_);
    if (PopisFileExistuje)
        OpenDescriptions();
    // The descriptions are open by now, because Next reads the first block together with the first
    // record.
    OpenText();
    Next();
}

void TUnivStareLHP::OpenText()
{
    if (!OpenForReading(text_, Soubor_LHP))
        ShowMessage("Nemohu otevřít soubor LHP160 " + kQuote + Soubor_LHP + kQuote);
    records_ = &text_;
    // A file that an editor saved in UTF-16 is read as the same text in UTF-8.
    if (const TextEncoding encoding = DetectEncoding(text_.peek(2));
        encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
        // The whole text goes into memory and records_ points there, so that Next reads both kinds
        // of file alike.
        converted_.setData(Utf16AsUtf8(text_.readAll()));
        text_.close();
        converted_.open(QIODevice::ReadOnly);
        records_ = &converted_;
    }
    // A file that an editor saved in UTF-8 says so by its byte-order mark.
    utf8_ = records_->peek(3) == "\xEF\xBB\xBF";
    // The three bytes of the mark would otherwise push each field of the first record out of its
    // place.
    if (utf8_)
        records_->skip(3);
}

void TUnivStareLHP::CloseText()
{
    text_.close();
    // Closed before its data are replaced, for QBuffer ignores setData while it is open.
    converted_.close();
    converted_.setData(QByteArray());
    records_ = &text_;
}

void TUnivStareLHP::OpenDescriptions()
{
    descriptions_.close();
    if (!OpenForReading(descriptions_, descriptionFile_))
        ShowMessage("Nemohu otevřít textový soubor " + kQuote + descriptionFile_ + kQuote);
}

// Text is opened anew together with the descriptions: both must start from the beginning, and the
// key of -1, which no record has, makes Next read the first block again.
void TUnivStareLHP::First()
{
    if (table_) {
        table_->First();
        end_ = table_->Eof();
        record_ = DbaseRecord();
        recordInFile_ = 0;
        if (!end_)
            Took();
        return;
    }
    recordInFile_ = 0;
    descriptionKey_ = -1;
    CloseText();
    OpenText();
    if (PopisFileExistuje)
        OpenDescriptions();
    Next();
}

// At the end only end_ is set and record_ keeps the last record, so a caller must ask Eof1 before
// it uses the fields.
void TUnivStareLHP::Next()
{
    if (table_) {
        try {
            table_->Next();
            end_ = table_->Eof();
            if (!end_) {
                record_ = DbaseRecord();
                ++position_;
                Took();
            }
        } catch (const Error& error) {
            ShowMessage("Tabulku LHP160 " + kQuote + Soubor_LHP + kQuote + " nelze číst za větou č. " +
                        QString::number(recordInFile_) + ", další věty nebudou načteny: " + error.Text());
            end_ = true;
        }
        return;
    }
    if (!records_->isOpen() || records_->atEnd()) {
        end_ = true;
        return;
    }
    bool ended = false;
    const QByteArray line = NextLine(*records_, ended);
    // The end-of-file character of DOS alone behind the last line is no record.
    if (!ended && line.isEmpty()) {
        end_ = true;
        return;
    }
    end_ = false;
    ++position_;
    record_ = utf8_ ? QString::fromUtf8(line) : FromWindows1250(line);
    // Counted in decoded characters, as a letter may take several bytes in UTF-8. A short line
    // that has its end is whole; only a last line without one can be cut.
    cut_ = !ended && record_.size() < kLhp160RecordLength;
    Took();
    if (!PopisFileExistuje)
        return;
    const QString letter = D(8);
    // D8 is character 17, so a shorter line has no letter to make a key from. The record still
    // counts, and SPopis stays as it was.
    if (letter.isEmpty()) {
        ShowMessage(NumberedRecord() + " je poškozená: je tak krátká, že nemá písmeno dílce, a popis k ní "
                                       "nelze najít.");
        return;
    }
    // Compartment 12 with the letter "A" gives 12 * 100 + 65 = 1265. Rows with the same key as the
    // row before share its description; a changed key takes the next block.
    const int key = Number(7) * 100 + letter.at(0).unicode();
    if (key != descriptionKey_) {
        ReadDescription();
        descriptionKey_ = key;
    }
}

// Takes the next 801 bytes in sequence, without checking whose they are. Next stores the key even
// when this fails, so the message comes once for a run of rows with one key.
void TUnivStareLHP::ReadDescription()
{
    const QByteArray bytes = descriptions_.isOpen() ? descriptions_.read(kPopisTextSize) : QByteArray();
    if (bytes.size() < kPopisTextSize) {
        // The stands keep the description before.
        ShowMessage("Nešel načíst popis file");
        return;
    }
    SPopis = PopisTextZBajtu(bytes);
}

QString TUnivStareLHP::NumberedRecord() const
{
    return "Věta č. " + QString::number(recordInFile_) + " souboru LHP160 " + kQuote + Soubor_LHP + kQuote;
}

// Must follow the change of record_, which it checks. The count goes up first, since both the
// message and the key of toldDamage_ use the new number.
void TUnivStareLHP::Took()
{
    ++recordInFile_;
    const int field = DamagedNumberField(record_);
    const QString key = Soubor_LHP + '\n' + QString::number(recordInFile_);
    if (field == 0 || toldDamage_.contains(key))
        return;
    toldDamage_.insert(key);
    ShowMessage(NumberedRecord() + " je poškozená: pole D" + QString::number(field) + " má místo čísla " +
                kQuote + D(field) + kQuote + ", čte se z něj jen " + QString::number(Number(field)) + ".");
}

// Joins the columns D1 to D65 into the text that a line would have. A missing column becomes
// blanks of its width, so that the fields behind it are still found by position.
QString TUnivStareLHP::DbaseRecord()
{
    if (!table_ || table_->IsEmpty())
        return {};
    QString record;
    record.reserve(160);
    for (int field = 1; field <= kLhp160FieldCount; ++field) {
        const Field column = table_->FindField(FieldNames()[size_t(field - 1)]);
        const int width = MistoPoleStareVety(field).width;
        record += PadTo(column ? column.AsString() : QString(), width);
    }
    return record;
}

} // namespace kib
