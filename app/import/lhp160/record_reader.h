#pragma once

#include "app/import/lhp160/record_format.h"
#include "kernel/entity.h"

#include <QBuffer>
#include <QFile>
#include <QSet>

#include <memory>

namespace kib {

class Dataset;

/// A forward-only cursor over the records of one file of the fixed-record form: a text file with its
/// optional description file, or a dBase table with the columns D1 to D65. At the end the last record stays
/// current. Point Soubor_LHP at a file, then Open; Open again for the next file of a set.
///
/// Failures are told to the user and reading goes on; nothing is ever written to the files.
class TUnivStareLHP : public TOwnerEntity {
    KIB_CLASS(TUnivStareLHP, TOwnerEntity)

public:
    TUnivStareLHP();
    ~TUnivStareLHP() override;

    /// Opens Soubor_LHP and reads its first record.
    void Open();
    /// Starts the file again at its first record.
    void First();
    void Next();
    /// True once Next found no further record.
    bool Eof1() const;
    /// Counts the records read, so that a caller can tell whether a step consumed any.
    int Position() const { return position_; }
    /// The current record's number in its file, from 1.
    int RecordInFile() const { return recordInFile_; }

    /// The current record; for a dBase table its columns laid out as a text record.
    const QString& Record() const { return record_; }
    QString D(int field) const;
    int Number(int field) const { return TextNaIntOf(D(field)); }
    /// The forest unit's code that the record names, in its fields D2 to D5.
    QString UnitCode() const { return D(2) + D(3) + D(4) + D(5); }
    /// Whether the current record is the last line of a text file that ends in the middle of it: shorter than
    /// a record and without the line break that ends each record written. A shorter line with its break is a
    /// record whose last fields are blank.
    bool Cut() const { return cut_; }

    QString Soubor_LHP;
    bool PopisFileExistuje = false;
    TPopisText SPopis;
    /// The table of the dBase form, null for text.
    Dataset* Table() const { return table_.get(); }

private:
    static int TextNaIntOf(const QString& text);
    /// Opens the text file and passes its byte-order mark.
    void OpenText();
    void CloseText();
    void OpenDescriptions();
    void ReadDescription();
    QString DbaseRecord();
    /// Counts the record just read in its file, and tells a damaged one, once for the reader's life: the
    /// index, the walk and a read by number go over the same records.
    void Took();
    QString NumberedRecord() const;

    QFile text_;
    /// A text file in UTF-16 is read as the same text in UTF-8, from memory.
    QBuffer converted_;
    QIODevice* records_ = &text_;
    QFile descriptions_;
    std::unique_ptr<Dataset> table_;
    QString record_;
    bool end_ = false;
    bool cut_ = false;
    /// A text file that a byte-order mark says is in UTF-8.
    bool utf8_ = false;
    int position_ = 0;
    /// The current record's number in its file, from 1.
    int recordInFile_ = 0;
    QSet<QString> toldDamage_;
    int descriptionKey_ = -1;
    QString descriptionFile_;
};

} // namespace kib
