#pragma once

#include "kernel/files/file_elements.h"
#include "tables/field_elements.h"

#include <QFile>

namespace kib {

/// A field definition that also holds the raw bytes of the field in the current record.
class TDBFieldDefElementSimple : public TDBFieldDefElement {
    KIB_CLASS(TDBFieldDefElementSimple, TDBFieldDefElement)
public:
    QByteArray FBuffer;
};

/// Walks a dBase table for a script, reading the file itself: Active opens it at record 0, Fields holds the
/// current record's values as typed elements named by the fields, Next moves on until EOF. Deleted records
/// are returned like the others. It only reads.
///
/// Error is 11 without a file name, 12 for a missing file and 13 for a file that is no dBase table or is
/// shorter than its header says; each but the first is also shown.
class TSimpleDBFElement : public TFileBasedEntity {
    KIB_CLASS(TSimpleDBFElement, TFileBasedEntity)
public:
    virtual void SetActive(bool active);
    virtual void CreateFields();
    void ClearFields();

    TDBFieldDefsCollection* GetFieldDefs();
    TDBFieldsCollection* GetFields();
    int GetRecNo() const { return FRecNo; }
    /// A number outside the records sets EOF and leaves the record as it was.
    void SetRecNo(int record);
    void SetNext(bool next);

    int FRecordCount = 0;
    bool FEOF = false;

protected:
    void Destroy() override;

private:
    bool Open();

    QFile file_;
    int FHeaderSize = 0;
    int FRecordSize = 0;
    int FRecNo = 0;
    bool FActive = false;
    Ref<TDBFieldDefsCollection> FFieldDefs;
    Ref<TDBFieldsCollection> FFields;
};

} // namespace kib
