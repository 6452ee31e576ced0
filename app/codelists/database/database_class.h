#pragma once

#include "kernel/entity.h"
#include "platform/dataset/dataset.h"

namespace kib {

class TDatabaseClass;

/// A Paradox or dBase table, a query on such tables (two kinds), nothing that can be opened, a delimited
/// text.
enum TDSType { dstTable, dstSQL, dstSQLdef, dstQBE, dstText };
KIB_ENUM(TDSType, "dstTable", "dstSQL", "dstSQLdef", "dstQBE", "dstText")

/// One row of a TDatabaseClass. It holds no values, only the row's address: its key values, each followed by
/// ";".
class TVirtualElement : public TOwnerElement {
    KIB_CLASS(TVirtualElement, TOwnerElement)

public:
    /// A column of the row, or else a property of the element itself.
    Value GetPropertyByName(const QString& name) override;
    bool HasPropertyByName(const QString& name) override;
    QString GetPropertyStringByIndex(int index) const;
    QString GetPropertyName(int index) const;
    int GetPropertyTypeI(int index) const;
    int GetPropertyCount() const;
    /// The name of the TDatabaseClass.
    QString GetClassName() const;
    int GetInstanceSize() const override;

    Ref<TDatabaseClass> FElementClass;
    QString FElementAdress;
};

/// A table that scripts can treat as a collection: its rows are elements and its columns their properties.
///
/// It opens its source when first needed. If that fails it beeps, and reads as empty. Rows are handed out
/// through one TVirtualElement, which the next fetch overwrites unless somebody has become its owner.
class TDatabaseClass : public TOwnerEntity {
    KIB_CLASS(TDatabaseClass, TOwnerEntity)

public:
    int ElementsCount() const override;
    bool NoElements() const override { return ElementsCount() < 1; }
    int GetRecordSize() const;
    int GetWholeSizes() override { return ElementsCount() * GetRecordSize(); }

    /// A position beyond the table gives its last row.
    TElement* Get(int index) const override;
    /// Compares the name with the address field, blind to case.
    TElement* FindElementName(const QString& name) override;
    /// The row's number, counted from 1, or -1.
    int IndexOf(const TElement* element) const override;
    /// Rows are not freed like elements: this does nothing.
    void FreeAll() override {}

    /// Appends an empty row. The element has no name or address. Only a table can be changed.
    TElement* _Create();
    bool _Destroy(TElement* element);

    // Columns, counted from 0.

    int GetPropertyCount() const;
    QString GetPropertyName(int index) const;
    int GetPropertyIndex(const QString& name) const;
    int GetPropertyTypeI(int index) const;
    int GetPropertySizeI(int index) const;
    bool GetPropertyRequiredI(int index) const;
    bool HasField(const QString& name) const { return GetPropertyIndex(name) >= 0; }

    // Values of the row with an address. Without such a row they read as empty and are not written.
    // A value that cannot be written throws.

    QString GetPropertyValueI(int index, const QString& key) const;
    QString GetPropertyValueN(const QString& name, const QString& key) const;
    void SetPropertyValueI(int index, const QString& key, const QString& value);
    void SetPropertyValueN(const QString& name, const QString& key, const QString& value);

    QStringList DSIndexNames() const;
    /// The source's dataset; null if it cannot be opened.
    Dataset* DSData() const;

    // These take effect when the source is next opened; only the index name does at once.

    QString FDataSourcePath;
    QString FDataSource;
    TDSType FDSType = dstTable;
    QStringList FSQL;
    QString FDSIndexName;
    /// The names of the key fields, separated by ";".
    QString FAdresField;
    /// The field that gives a row's element its name.
    QString FNameField;

private:
    void OpenDataSource() const;
    /// Null if the source cannot be opened.
    const FieldDef* Column(int index) const;
    bool GoToAddress(const QString& address, Qt::CaseSensitivity sensitivity) const;
    bool GoToKey(const QString& key) const;
    TElement* CurrentRowElement() const;
    TElement* RowElement(const QString& name, const QString& address) const;
    /// Posts the edited row and writes the table. A row that cannot be posted is dropped.
    void SaveRow(const std::function<void()>& fill);

    // Reading moves the cursor and may open the source, though the table stays the same.
    mutable Dataset rows_;
    mutable QString appliedIndexName_;
    mutable Owned<TVirtualElement> FVirtualElement;
};

/// A table of the species that may be mixed in on a forest type. The two properties read the current row.
class TDatabaseMel_DrevClass : public TDatabaseClass {
    KIB_CLASS(TDatabaseMel_DrevClass, TDatabaseClass)

public:
    /// The species of the columns Mel_DR1 to Mel_DR10, joined by "&".
    QString GetDR_ZKR() const;
    /// The forest types of the column LT, without its last character, joined by "&".
    QString GetLT_SLT() const;
};

} // namespace kib
