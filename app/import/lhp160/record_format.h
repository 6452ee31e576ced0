#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>

/// The older fixed-record form of a plan: one 160-character line for each species row of a storey, which
/// repeats the unit, compartment, sub-compartment, owner and stand-group data that the row belongs to.
/// Its 65 fields D1 to D65 lie side by side; a line that ends early leaves the rest of them empty.
namespace kib {

constexpr int kLhp160FieldCount = 65;
constexpr int kLhp160RecordLength = 160;

/// Where the field, 1 to 65, begins (from 1) and how wide it is.
struct FieldPlace {
    int position;
    int width;
};
FieldPlace MistoPoleStareVety(int field);

/// The field, 1 to 65, as it stands in the record: not trimmed, and shorter where the line ends early.
QString PoleStareVety(const QString& record, int field);
/// Its digits as a number, 0 without any: "-5" counts 5 and "1 2" counts 12.
int CisloPoleStareVety(const QString& record, int field);

/// The first field of the record that is read only as a number and holds a character that no number of the
/// format has, a letter say, or 0 when there is none. Blanks, signs and decimal separators are no damage:
/// a number is read past them.
int DamagedNumberField(const QString& record);

/// The three-character species code of a species number of afforestation fields, a two-letter code with one
/// blank behind; three blanks for a number without a species.
QString ZkratkaDrevinyStareVety(int number);

/// The description file beside a record file: its name before the first full stop, then the first two
/// characters behind it, then ".tlh" ("4711.01V" has "471101.tlh"). Dots in the folders do not count.
QString DescriptionFileOf(const QString& recordFile);
/// Whether the file is the dBase form of the records: its name, not its folder, has ".DBF" in any case.
bool IsDbaseRecordFile(const QString& recordFile);

/// One description record of a sub-compartment: nine lines of a length byte and 88 characters.
constexpr int kPopisTextSize = 801;
struct TPopisText {
    std::array<QString, 9> lines;
};
/// The record from 801 bytes in Windows-1250; a length byte over 88 counts 88.
TPopisText PopisTextZBajtu(QByteArrayView bytes);

} // namespace kib
