/*
 * Cuts a 160-character record into its fields by one table of places, so that the damage check and
 * the number reading see the same text for a field. It also turns species numbers into codes,
 * derives the description file's name from the record file's, and decodes a block of description
 * bytes. Everything here works on its arguments and on constants, and keeps no state between
 * calls.
 */
#include "app/import/lhp160/record_format.h"

#include "app/forest/base/text_helpers.h"
#include "platform/core/code_page.h"
#include "platform/core/paths.h"

#include <algorithm>

namespace kib {

namespace {

/// D1 to D65, which cover the 160 characters exactly.
constexpr std::array<FieldPlace, kLhp160FieldCount> kFields = {{
    {1, 5},    {6, 1},    {7, 2},    {9, 2},    {11, 1},   {12, 2},   {14, 3},   {17, 1},   {18, 2},
    {20, 3},   {23, 2},   {25, 2},   {27, 1},   {28, 1},   {29, 5},   {34, 3},   {37, 4},   {41, 3},
    {44, 3},   {47, 5},   {52, 3},   {55, 2},   {57, 3},   {60, 3},   {63, 4},   {67, 2},   {69, 2},
    {71, 2},   {73, 1},   {74, 4},   {78, 3},   {81, 5},   {86, 2},   {88, 2},   {90, 2},   {92, 2},
    {94, 1},   {95, 2},   {97, 4},   {101, 5},  {106, 3},  {109, 4},  {113, 2},  {115, 4},  {119, 2},
    {121, 1},  {122, 4},  {126, 2},  {128, 1},  {129, 4},  {133, 2},  {135, 1},  {136, 4},  {140, 2},
    {142, 1},  {143, 4},  {147, 2},  {149, 2},  {151, 1},  {152, 2},  {154, 1},  {155, 1},  {156, 2},
    {158, 2},  {160, 1},
}};

// The index is the species number, so a gap must keep its nullptr: without it the codes behind
// would move to other numbers.
constexpr const char* kSpecies[100] = {
    nullptr, "SM",  "SMP", "SMC", "SMS", "SMO", "SME", nullptr, nullptr, "SMX", // 0-9
    "JD",    "JDO", "JDJ", "JDK", "JDV", nullptr, "JDX", nullptr, "DG",  nullptr, // 10-19
    "BO",    "BOC", "BKS", "VJ",  "LMB", "BOP", nullptr, "BOX", "KOS", "BL",   // 20-29
    "MD",    "MDX", nullptr, "TS",  nullptr, "JAL", nullptr, nullptr, nullptr, "JX", // 30-39
    "DB",    "DBS", "DBZ", "DBC", "DBP", "DBB", nullptr, "DBX", "CER", nullptr, // 40-49
    "BK",    "HB",  "JV",  "KL",  "BB",  "JVJ", "JVX", "JS",  "JSA", "JSU",  // 50-59
    "JL",    "JLH", "JLV", "AK",  "BR",  "BRP", "JR",  "BRK", "MK",  nullptr, // 60-69
    "OR",    "ORC", "PL",  nullptr, "TR",  "STR", "HR",  "JB",  nullptr, "LTX", // 70-79
    "LP",    "LPV", "LPS", "OL",  "OLS", "OLZ", "OS",  "TP",  "TPC", "TPX",  // 80-89
    "TPS",   "JIV", "VR",  "KS",  "KJ",  "PJ",  nullptr, "LMX", "KR",  "SOU", // 90-99
};

/// The fields that the compartment builder reads as numbers alone; a field that it also takes as text, a
/// name or a code, may hold letters.
constexpr int kNumberFields[] = {7,  10, 17, 18, 20, 22, 24, 25, 26, 27, 30, 31, 32, 34, 36,
                                 37, 39, 40, 42, 43, 44, 47, 48, 50, 51, 53, 54, 56, 60, 62};

bool OfNumber(QChar character)
{
    return (character >= u'0' && character <= u'9') || QStringView(u" +-.,").contains(character);
}

} // namespace

// Fields are tried in the ascending order of kNumberFields. An empty field passes, since there is
// no character to refuse, so a line that ends early is not damaged by that alone.
int DamagedNumberField(const QString& record)
{
    for (const int field : kNumberFields) {
        if (!std::ranges::all_of(PoleStareVety(record, field), OfNumber))
            return field;
    }
    return 0;
}

// A number outside 1 to 65 gets a place of no width just behind the record, so that a cut there
// gives an empty text and kFields is not read out of its bounds.
FieldPlace MistoPoleStareVety(int field)
{
    return field < 1 || field > kLhp160FieldCount ? FieldPlace{161, 0} : kFields[size_t(field - 1)];
}

QString PoleStareVety(const QString& record, int field)
{
    const FieldPlace place = MistoPoleStareVety(field);
    // Places count from 1, mid counts from 0. It also stops at the end of the text: D7 is {14, 3},
    // so a line of 14 characters gives one character for D7 and none for D8.
    return record.mid(place.position - 1, place.width);
}

int CisloPoleStareVety(const QString& record, int field)
{
    return TextNaInt(PoleStareVety(record, field));
}

QString ZkratkaDrevinyStareVety(int number)
{
    const char* code = number >= 0 && number < 100 ? kSpecies[number] : nullptr;
    return DoplnZprava(code ? QString::fromLatin1(code) : QString(), 3, u' ');
}

QString DescriptionFileOf(const QString& recordFile)
{
    const QString name = ExtractFileName(recordFile);
    const qsizetype dot = name.indexOf(u'.');
    // A name without a full stop is kept whole: "4711" has "4711.tlh".
    const QString base = dot < 0 ? name : name.left(dot) + name.mid(dot + 1, 2);
    return JoinPath(ExtractFilePath(recordFile), base + ".tlh");
}

bool IsDbaseRecordFile(const QString& recordFile)
{
    return ExtractFileName(recordFile).contains(".DBF", Qt::CaseInsensitive);
}

TPopisText PopisTextZBajtu(QByteArrayView bytes)
{
    constexpr int kLine = 89;
    TPopisText description;
    for (int line = 0; line < 9; ++line) {
        const QByteArrayView raw = bytes.sliced(std::min<qsizetype>(bytes.size(), line * kLine))
                                       .first(std::clamp<qsizetype>(bytes.size() - line * kLine, 0, kLine));
        if (raw.isEmpty())
            continue;
        // Read as unsigned, for a plain char may be signed and would make a length byte of 200
        // negative.
        const int length = std::min(88, int(quint8(raw[0])));
        description.lines[size_t(line)] = FromWindows1250(raw.sliced(1).first(std::min<qsizetype>(length, raw.size() - 1)));
    }
    return description;
}

} // namespace kib
