/*
 * Lets scripts read and change a table, a query result or a delimited text as a collection of row
 * elements, all over one dataset, rows_. DSData opens the source on first need; a lookup then
 * moves the dataset's single cursor to a row, and values are read or written there. An element
 * carries only an address, so a column asked of it leads back to its class, which finds the row
 * again by that address. Changes are made to a dstTable source only, and are posted and flushed at
 * once.
 */
#include "app/codelists/database/database_class.h"

#include "app/codelists/database/delimited_text.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/text_file.h"

namespace kib {

KIB_PUBLISH(TVirtualElement, "DatabaseClass")
{
    p.Field("ElementAdress", &Self::FElementAdress);
    p.Computed("PropertyCount", &Self::GetPropertyCount);
    p.Field("ElementClass", &Self::FElementClass).Public();
    p.Computed("ClassName", &Self::GetClassName).Public();
    p.Method("GetPropertyStringByIndex", &Self::GetPropertyStringByIndex, {"Index"});
    p.Method("GetPropertyName", &Self::GetPropertyName, {"Index"});
    p.Method("GetPropertyTypeI", &Self::GetPropertyTypeI, {"Index"});
}

// A column hides a property of the element that has the same name. The row is looked up by its
// address at each call, so the value is the one the table holds now, and an element whose row is
// gone reads as empty.
Value TVirtualElement::GetPropertyByName(const QString& name)
{
    if (FElementClass && FElementClass->HasField(name))
        return FElementClass->GetPropertyValueN(name, FElementAdress);
    return Inherited::GetPropertyByName(name);
}

bool TVirtualElement::HasPropertyByName(const QString& name)
{
    return (FElementClass && FElementClass->HasField(name)) || Inherited::HasPropertyByName(name);
}

QString TVirtualElement::GetPropertyStringByIndex(int index) const
{
    return FElementClass ? FElementClass->GetPropertyValueI(index, FElementAdress) : QString();
}

QString TVirtualElement::GetPropertyName(int index) const
{
    return FElementClass ? FElementClass->GetPropertyName(index) : QString();
}

int TVirtualElement::GetPropertyTypeI(int index) const
{
    return FElementClass ? FElementClass->GetPropertyTypeI(index) : 0;
}

int TVirtualElement::GetPropertyCount() const
{
    return FElementClass ? FElementClass->GetPropertyCount() : 0;
}

QString TVirtualElement::GetClassName() const
{
    return FElementClass ? FElementClass->GetName() : QString();
}

int TVirtualElement::GetInstanceSize() const
{
    return FElementClass ? FElementClass->GetRecordSize() : 0;
}

KIB_PUBLISH(TDatabaseClass, "DatabaseClass")
{
    p.Field("DataSourcePath", &Self::FDataSourcePath);
    p.Field("DataSourceType", &Self::FDSType);
    p.Field("DataSource", &Self::FDataSource);
    p.Field("AdressField", &Self::FAdresField);
    p.Field("NameField", &Self::FNameField);
    p.Computed("PropertyCount", &Self::GetPropertyCount);
    p.Computed("RecordSize", &Self::GetRecordSize);

    // Scripts see the query as one text, while FSQL keeps it as lines.
    const auto getSql = [](Self& self) { return JoinLines(self.FSQL); };
    const auto setSql = [](Self& self, const QString& text) { self.FSQL = SplitLines(text); };
    p.Property("DSSQL", getSql, setSql).Public();
    p.Field("DSIndexName", &Self::FDSIndexName).Public();
    p.Computed("DSIndexNames", [](Self& self) { return JoinLines(self.DSIndexNames()); }).Public();

    p.Method("_Create", &Self::_Create);
    p.Method("_Destroy", &Self::_Destroy, {"Element"});
    p.Method("GetPropertyName", &Self::GetPropertyName, {"Index"});
    p.Method("GetPropertyIndex", &Self::GetPropertyIndex, {"Name"});
    p.Method("GetPropertyTypeI", &Self::GetPropertyTypeI, {"Index"});
    p.Method("GetPropertySizeI", &Self::GetPropertySizeI, {"Index"});
    p.Method("GetPropertyRequiredI", &Self::GetPropertyRequiredI, {"Index"});
    p.Method("GetPropertyValueI", &Self::GetPropertyValueI, {"Index", "Key"});
    p.Method("GetPropertyValueN", &Self::GetPropertyValueN, {"Name", "Key"});
    p.Method("SetPropertyValueI", &Self::SetPropertyValueI, {"Index", "Key", "Value"});
    p.Method("SetPropertyValueN", &Self::SetPropertyValueN, {"Name", "Key", "Value"});
}

// Callers must get a non-null result before they touch the fields or the cursor of rows_. After a
// failed opening the next call tries again, and beeps again. A dstQBE source leaves the dataset
// closed and so gives null without a beep.
Dataset* TDatabaseClass::DSData() const
{
    try {
        if (!rows_.Active() && !IsBeingFreed())
            OpenDataSource();
        // The name is noted only after SetIndexName has succeeded, so a name that throws is tried
        // again at the next call.
        if (FDSType == dstTable && FDSIndexName != appliedIndexName_) {
            rows_.SetIndexName(FDSIndexName);
            appliedIndexName_ = FDSIndexName;
        }
    } catch (const Error&) {
        Beep();
        return nullptr;
    }
    return rows_.Active() ? &rows_ : nullptr;
}

void TDatabaseClass::OpenDataSource() const
{
    switch (FDSType) {
    case dstTable:
        rows_.SetTable(Database::Paradox(FDataSourcePath), FDataSource);
        return rows_.Open();
    case dstSQL:
    case dstSQLdef:
        return rows_.Open(Database::Paradox(FDataSourcePath)->Query(FSQL.join(u'\n')));
    case dstText:
        return rows_.Open(ReadDelimitedText(JoinPath(FDataSourcePath, FDataSource)));
    case dstQBE:
        return;
    }
}

int TDatabaseClass::ElementsCount() const
{
    return DSData() ? rows_.RecordCount() : 0;
}

int TDatabaseClass::GetRecordSize() const
{
    int size = 0;
    // A source that cannot be opened has no columns, so the loop is not entered and Column's null
    // is not met.
    for (int index = GetPropertyCount(); index-- > 0;)
        size += Column(index)->DataSize();
    return size;
}

TElement* TDatabaseClass::Get(int index) const
{
    const int count = ElementsCount();
    // An empty table must leave here, because std::clamp needs an upper bound that is not below
    // the lower one.
    if (count == 0)
        return nullptr;
    // Record numbers start at 1: of 5 rows, index 9 becomes 4 and then record 5, and index -1
    // becomes record 1.
    rows_.SetRecNo(std::clamp(index, 0, count - 1) + 1);
    return CurrentRowElement();
}

TElement* TDatabaseClass::FindElementName(const QString& name)
{
    // NoElements comes first because it opens the source. Locate leaves the cursor on the row that
    // CurrentRowElement then reads.
    return !NoElements() && rows_.Locate(rows_.FieldByName(FAdresField), name) ? CurrentRowElement()
                                                                               : nullptr;
}

// Moves the cursor to the element's row, on which _Destroy relies. The result counts from 1 while
// Get counts from 0, so Get(IndexOf(element) - 1) leads back to the row.
int TDatabaseClass::IndexOf(const TElement* element) const
{
    const auto* row = As<TVirtualElement>(element);
    return row && DSData() && GoToAddress(row->FElementAdress, Qt::CaseInsensitive) ? rows_.RecNo() : -1;
}

TElement* TDatabaseClass::_Create()
{
    if (FDSType != dstTable || !DSData())
        return nullptr;
    rows_.Append();
    SaveRow([] {});
    return RowElement({}, {});
}

bool TDatabaseClass::_Destroy(TElement* element)
{
    // IndexOf is called for its effect on the cursor too: Delete removes the current row,
    // whichever that is.
    if (FDSType != dstTable || IndexOf(element) < 0)
        return false;
    try {
        rows_.Delete();
        rows_.Flush();
    } catch (const TableError&) {
        return false;
    }
    return true;
}

int TDatabaseClass::GetPropertyCount() const
{
    return DSData() ? rows_.FieldCount() : 0;
}

const FieldDef* TDatabaseClass::Column(int index) const
{
    return DSData() ? &rows_.FieldAt(index).Def() : nullptr;
}

QString TDatabaseClass::GetPropertyName(int index) const
{
    const FieldDef* column = Column(index);
    return column ? column->name : QString();
}

int TDatabaseClass::GetPropertyIndex(const QString& name) const
{
    return DSData() ? rows_.FindField(name).Index() : -1;
}

int TDatabaseClass::GetPropertyTypeI(int index) const
{
    const FieldDef* column = Column(index);
    return column ? int(column->type) : 0;
}

int TDatabaseClass::GetPropertySizeI(int index) const
{
    const FieldDef* column = Column(index);
    return column ? column->size : 0;
}

bool TDatabaseClass::GetPropertyRequiredI(int index) const
{
    const FieldDef* column = Column(index);
    return column && column->required;
}

QString TDatabaseClass::GetPropertyValueI(int index, const QString& key) const
{
    return GoToKey(key) ? rows_.FieldAt(index).AsString() : QString();
}

QString TDatabaseClass::GetPropertyValueN(const QString& name, const QString& key) const
{
    return GoToKey(key) ? rows_.FieldByName(name).AsString() : QString();
}

void TDatabaseClass::SetPropertyValueI(int index, const QString& key, const QString& value)
{
    // GoToKey must come before Edit, which opens the row under the cursor for the change that
    // SaveRow then fills in and posts.
    if (FDSType != dstTable || !GoToKey(key))
        return;
    rows_.Edit();
    SaveRow([&] { rows_.FieldAt(index).SetString(value); });
}

void TDatabaseClass::SetPropertyValueN(const QString& name, const QString& key, const QString& value)
{
    // Opens the source before the name is looked up among its fields.
    if (DSData())
        SetPropertyValueI(rows_.FieldByName(name).Index(), key, value);
}

QStringList TDatabaseClass::DSIndexNames() const
{
    QStringList names;
    if (FDSType == dstTable && DSData()) {
        for (const IndexDef& index : rows_.Schema().indexes)
            names.append(index.name);
    }
    return names;
}

// Locate finds the first row whose first key field matches, and the loop walks on from there until
// all key fields do. For two key fields and the address "12;3;" it stops at the first row that
// holds 12 and 3. The empty item after the last ";" is not compared, and a missing item counts as
// empty.
bool TDatabaseClass::GoToAddress(const QString& address, Qt::CaseSensitivity sensitivity) const
{
    const QStringList names = SplitFieldList(FAdresField);
    const QStringList items = address.split(u';');
    // Without key fields every row would match, and the first would be changed or deleted in place of any.
    if (names.isEmpty() || !rows_.Locate(rows_.FieldByName(names[0]), items[0], sensitivity))
        return false;
    const auto matches = [&] {
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (rows_.FieldByName(names[i]).AsString().compare(items.value(i), sensitivity) != 0)
                return false;
        }
        return true;
    };
    while (!rows_.Eof() && !matches())
        rows_.Next();
    return !rows_.Eof();
}

// Searches by the dataset's order where it has one, and otherwise row by row through GoToAddress.
// The ";" that ends an address is cut off first, or it would count as one more, empty, key value.
bool TDatabaseClass::GoToKey(const QString& key) const
{
    if (!DSData())
        return false;
    // The order that an index name gives goes on with the primary key, of which the key says nothing.
    const QStringList items = (key.endsWith(u';') ? key.chopped(1) : key).split(u';');
    // Without an index name every order field gets a value, an empty one where the key is too
    // short. With one, "12;3;" against four order fields searches by the first two only.
    const qsizetype length = FDSIndexName.isEmpty() ? rows_.OrderFields().size()
                                                    : std::min(items.size(), rows_.OrderFields().size());
    if (length == 0)
        return GoToAddress(key, Qt::CaseSensitive);
    KeyValues values;
    for (qsizetype i = 0; i < length; ++i)
        values.emplace_back(items.value(i));
    return rows_.FindKey(values);
}

// Builds the address in the form that GoToAddress and GoToKey take apart: key values 12 and 3 give
// "12;3;".
TElement* TDatabaseClass::CurrentRowElement() const
{
    QString address;
    for (const QString& name : SplitFieldList(FAdresField))
        address += rows_.FieldByName(name).AsString() + u';';
    return RowElement(FNameField.isEmpty() ? QString() : rows_.FieldByName(FNameField).AsString(), address);
}

TElement* TDatabaseClass::RowElement(const QString& name, const QString& address) const
{
    // An element that has an owner is left as it is, since overwriting it would turn the owner's
    // row into another.
    if (!FVirtualElement || !FVirtualElement->NoOwners()) {
        FVirtualElement = New<TVirtualElement>();
        FVirtualElement->FElementClass = const_cast<TDatabaseClass*>(this);
    }
    FVirtualElement->SetName(name);
    FVirtualElement->FElementAdress = address;
    return FVirtualElement;
}

// The caller must have called Append or Edit before. The guard runs on every way out, so when fill
// or Post throws, the half-made row does not stay pending in the dataset, and the exception goes
// on to the caller.
void TDatabaseClass::SaveRow(const std::function<void()>& fill)
{
    const auto dropUnposted = qScopeGuard([&] { rows_.Cancel(); });
    fill();
    rows_.Post();
    rows_.Flush();
}

KIB_PUBLISH(TDatabaseMel_DrevClass, "DatabaseClass")
{
    p.Computed("DR_ZKR", &Self::GetDR_ZKR);
    p.Computed("LT_SLT", &Self::GetLT_SLT);
}

QString TDatabaseMel_DrevClass::GetDR_ZKR() const
{
    constexpr int kSpeciesColumns = 10;
    Dataset* rows = DSData();
    QStringList species;
    for (int number = 1; rows && number <= kSpeciesColumns; ++number) {
        const QString value = rows->FieldByName("Mel_DR" + QString::number(number)).AsString();
        // The first column is kept even when blank, and values are not trimmed: "SM ", a blank and
        // "BK " give "SM &BK ", while an empty first column before "BK " gives "&BK ".
        if (number == 1 || !value.trimmed().isEmpty())
            species.append(value);
    }
    return species.join(u'&');
}

QString TDatabaseMel_DrevClass::GetLT_SLT() const
{
    Dataset* rows = DSData();
    QString types = rows ? rows->FieldByName("LT").AsString().trimmed() : QString();
    // The text is trimmed before this so that its last visible character goes, not a blank: "1A 2B
    // 3C;" ends as "1A&2B&3C".
    types.chop(1);
    return types.trimmed().split(u' ', Qt::SkipEmptyParts).join(u'&');
}

} // namespace kib
