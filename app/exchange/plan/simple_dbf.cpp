/*
 * Reads a dBase file record by record and turns its bytes into typed values. SetActive drives the
 * work: Open parses the header and the column descriptors into field definitions, CreateFields
 * makes a value for each definition, and SetRecNo loads a record into both. Definitions and values
 * are paired by position alone, so the two collections must keep the same order. The open file,
 * FRecNo and FEOF carry the state from one move to the next.
 */
#include "app/exchange/plan/simple_dbf.h"

#include "kernel/reflection/publisher.h"
#include "kernel/values/type_elements.h"
#include "platform/core/code_page.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"

#include <QtEndian>

namespace kib {

KIB_PUBLISH(TDBFieldDefElementSimple, "E_SimpleDBF") {}

KIB_PUBLISH(TSimpleDBFElement, "E_SimpleDBF")
{
    p.Property(
         "Active", [](Self& table) { return table.FActive; }, &Self::SetActive)
        .NotStored();
    p.Computed("FieldDefs", &Self::GetFieldDefs);
    p.Computed("Fields", &Self::GetFields);
    p.Property("RecNo", &Self::GetRecNo, &Self::SetRecNo).NotStored();
    p.Command("Next", &Self::SetNext);
    p.Field("EOF", &Self::FEOF).NotStored();
    p.Field("RecordCount", &Self::FRecordCount).NotStored();
    p.Method("ClearFields", &Self::ClearFields);
}

namespace {

constexpr int kDescriptorSize = 32;

} // namespace

TDBFieldDefsCollection* TSimpleDBFElement::GetFieldDefs()
{
    return NamedPart(FFieldDefs, "FIELDDEFS");
}

TDBFieldsCollection* TSimpleDBFElement::GetFields()
{
    // Made on first use and kept in FFields, so later calls return the same collection.
    if (!FFields)
        FFields = Add<TDBFieldsCollection>();
    return FFields;
}

void TSimpleDBFElement::Destroy()
{
    file_.close();
    Inherited::Destroy();
}

void TSimpleDBFElement::SetActive(bool active)
{
    // An error left by an earlier attempt blocks activation: Open is not reached while FError is
    // above 0.
    if (!active || FError > 0) {
        FActive = false;
        return;
    }
    if (FFileName.isEmpty()) {
        FError = kNoFileName;
        return;
    }
    // SetRecNo fills values that already exist, so the fields have to be made first. With 0
    // records it sets FEOF at once, while the table stays active.
    if (Open()) {
        CreateFields();
        SetRecNo(0);
    }
}

bool TSimpleDBFElement::Open()
{
    // Opening again starts afresh, with the definitions of the file as it is now.
    file_.close();
    GetFieldDefs()->FreeAll();
    GetFields()->FreeAll();
    FActive = false;
    FRecordCount = FHeaderSize = FRecordSize = FRecNo = 0;
    FEOF = true;
    // FActive is already false when this runs, so a failed opening leaves the table inactive.
    const auto fail = [this](int code, const QString& text) {
        FError = code;
        file_.close();
        ShowError(text);
        return false;
    };
    if (!OpenForReading(file_, FFileName))
        return fail(kFileMissing, "Soubor \"" + FFileName + "\" nelze otevřít.");
    const QByteArray head = file_.read(kDescriptorSize);
    if (head.size() < kDescriptorSize)
        return fail(kLoadFailed, "Soubor \"" + FFileName + "\" není tabulka dBase.");
    // The dBase header is little-endian whatever the machine: the record count is at byte 4, the
    // header length at 8 and the record length at 10.
    FRecordCount = qFromLittleEndian<qint32>(head.constData() + 4);
    FHeaderSize = qFromLittleEndian<quint16>(head.constData() + 8);
    FRecordSize = qFromLittleEndian<quint16>(head.constData() + 10);
    // A header holds at least its 32 fixed bytes and a terminator; a smaller length would make the
    // descriptor count below meaningless.
    if (FHeaderSize < kDescriptorSize + 1 || file_.size() < FHeaderSize || FRecordCount < 0)
        return fail(kLoadFailed, "Soubor \"" + FFileName + "\" je kratší, než říká jeho hlavička.");
    FError = 0;
    FActive = true;

    const QByteArray descriptors = file_.read(FHeaderSize - kDescriptorSize);
    // 33 is the fixed part plus the terminator byte: a header of 161 bytes gives 128 / 32 = 4
    // columns.
    const int count = (FHeaderSize - 33) / kDescriptorSize;
    for (int i = 0; i < count; ++i) {
        const QByteArray descriptor = descriptors.mid(qsizetype(i) * kDescriptorSize, kDescriptorSize);
        // The last byte used below is at offset 17.
        if (descriptor.size() < 18)
            break;
        auto* definition = GetFieldDefs()->Add<TDBFieldDefElementSimple>();
        // A name is padded with zero bytes to 11; one that fills all 11 has no zero byte, and the
        // type letter follows it directly.
        const qsizetype nameEnd = descriptor.indexOf('\0');
        definition->SetName(
            FromWindows1250(descriptor.left(std::min<qsizetype>(nameEnd < 0 ? 11 : nameEnd, 11))).trimmed());
        const char letter = descriptor[11];
        definition->FField_NativeDataType = QChar::fromLatin1(letter);
        definition->FField_Size = quint8(descriptor[16]);
        definition->FField_Precision = quint8(descriptor[17]);
        // N is split by its decimals: N with 2 becomes Float, N with 0 Integer. Letters not listed
        // here, such as C and D, are kept as text.
        definition->FField_DataType =
            letter == 'F'   ? FieldType::Float
            : letter == 'L' ? FieldType::Boolean
            : letter == 'N' ? (definition->FField_Precision > 0 ? FieldType::Float : FieldType::Integer)
                            : FieldType::Text;
        definition->FBuffer = QByteArray(definition->FField_Size, ' ');
    }
    return true;
}

void TSimpleDBFElement::CreateFields()
{
    if (!FActive)
        return;
    TDBFieldsCollection& fields = *GetFields();
    fields.FreeAll();
    for (const TDBFieldDefElementSimple* definition :
         GetFieldDefs()->ElementsOf<TDBFieldDefElementSimple>()) {
        FieldDef column;
        column.type = definition->FField_DataType;
        column.size = definition->FField_Size;
        column.precision = definition->FField_Precision;
        column.nativeType = char(definition->FField_NativeDataType.toLatin1());
        fields.AddNamed(ValueClassOf(column), definition->GetName());
    }
}

void TSimpleDBFElement::ClearFields()
{
    // Only the loaded values are reset; the position, FEOF and the raw buffers stay. A value of
    // another class is left alone.
    for (TElement* value : GetFields()->ElementsView()) {
        if (auto* integer = As<TIntegerElement>(value))
            integer->FValue = 0;
        else if (auto* boolean = As<TBooleanElement>(value))
            boolean->FValue = false;
        else if (auto* real = As<TFloatElement>(value))
            real->FValue = 0;
        else if (auto* text = As<TStringElement>(value))
            text->FValue.clear();
    }
}

void TSimpleDBFElement::SetRecNo(int record)
{
    FEOF = false;
    // Below 0 lies before the records, which is no record either.
    if (!FActive || record < 0 || record > FRecordCount - 1) {
        FEOF = true;
        return;
    }
    // Each record starts with a byte for its deletion mark, which the 1 skips. With a header of
    // 161 bytes and records of 50, record 2 is read from 2 * 50 + 161 + 1 = 262. The 64-bit
    // product keeps large files from overflowing.
    const qint64 start = qint64(record) * FRecordSize + FHeaderSize + 1;
    const std::vector<TDBFieldDefElementSimple*> definitions =
        GetFieldDefs()->ElementsOf<TDBFieldDefElementSimple>();
    // The header may promise more records than the file holds. The whole width is checked before
    // anything is loaded, so a cut-off record does not overwrite part of the current one.
    qint64 needed = 0;
    for (const TDBFieldDefElementSimple* definition : definitions)
        needed += definition->FField_Size;
    if (!file_.seek(start) || start + needed > file_.size()) {
        FEOF = true;
        return;
    }
    // Set only after the checks. At the last of 3 records FRecNo stays 2 when Next asks for 3, and
    // a further Next meets the end again.
    FRecNo = record;
    const QList<TElement*> values = GetFields()->Elements();
    for (size_t i = 0; i < definitions.size(); ++i) {
        TDBFieldDefElementSimple& definition = *definitions[i];
        // The read also moves the file on to the next column, so it must happen even for a
        // definition without a value.
        definition.FBuffer = file_.read(definition.FField_Size);
        if (qsizetype(i) >= values.size())
            continue;
        // A blank logical field is trimmed to nothing, and QString::contains finds an empty text
        // anywhere; hence the separate test for emptiness, which makes it FALSE.
        QString text = FromWindows1250(definition.FBuffer).trimmed();
        // The typed values know the words TRUE and FALSE; dBase writes letters.
        if (definition.FField_DataType == FieldType::Boolean)
            text = QString("TtYyJjAa").contains(text.left(1)) && !text.isEmpty() ? "TRUE" : "FALSE";
        if (auto* value = As<TTypeElement>(values[qsizetype(i)]))
            value->SetAsString(text);
    }
}

void TSimpleDBFElement::SetNext(bool next)
{
    if (next)
        SetRecNo(FRecNo + 1);
}

} // namespace kib
