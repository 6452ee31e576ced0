#pragma once

#include "kernel/files/file_elements.h"
#include "platform/dataset/dataset.h"
#include "tables/field_elements.h"

namespace kib {

/// A dBase or Paradox table for scripts. Its FileName says which; assignments to its properties walk and edit
/// it, and Fields holds the current record. What is posted, and the emptying of an open table, reach the file
/// when the table is closed, when the element is freed, or when the program ends with the table open, unless
/// it ends as the window system goes away: they are told as lost then.
class TDBTableElement : public TFileBasedEntity {
    KIB_CLASS(TDBTableElement, TFileBasedEntity)

public:
    static constexpr int kOpenFailed = 1;

    void Create() override;
    /// Closes the table; what cannot be written is told.
    void Destroy() override;
    /// Names the element and, unless it is open, its table after the file; opens nothing. A table so named
    /// may be emptied before it is opened.
    void LoadFromFile() override;

    Dataset& Tab() { return tab_; }
    TDBFieldsCollection* GetFields();
    TDBFieldDefsCollection* GetFieldDefs();

    /// A table that cannot be opened is shown to the user, and leaves kOpenFailed in Error. A table that
    /// cannot be written as it closes is closed all the same, and the writer is told, naming what it lacks.
    virtual void SetActive(bool active);
    /// Moves on if `move`; reads the current record into Fields in any case.
    void SetNext(bool move);
    /// A table that refuses the new row, the edit or the post stops the script that writes it, with the
    /// table's own words.
    void SetAppend(bool append);
    void SetEdit(bool edit);
    void Post();

    /// Reads the current record into Fields.
    void RestoreFields();
    /// Writes Fields into the record being edited; does not post it. A value that its field does not take
    /// drops the row's edit and stops the script.
    void StoreFields();
    void ClearFields();

    /// Closes the tables that the elements have left open, as the program ends. Returns what each that could
    /// not be written lacks.
    static QStringList CloseTablesLeftOpen();
    /// The tables left open with rows posted into them, as "záznamy tabulky …/plots.dbf (3)", or emptied, as
    /// "změny tabulky …/plots.dbf" (with " (zapsané záznamy: 3)" where rows were posted too), for an end of
    /// the program that can no longer write them.
    static QStringList TablesLeftUnwritten();

    /// Whether a file is a dBase table, and is described as one, unless its extension says otherwise.
    bool FNo_BDE = false;

protected:
    virtual void CreateFields();
    virtual void CreateFieldDefs();

private:
    /// Calls `visit` with each field and its value element.
    template <class Visit>
    void ForEachField(Visit visit);
    /// The code page in which the bytes of a field are to be understood. Bytes are bytes.
    CodePage ShownCodePage(const Field& field) const;
    void StoreValues();
    /// The table of the file that FileName names, in the kind that No_BDE chooses.
    void NameTable();
    /// Empties the table, as writing EmptyTable does.
    void Empty();
    /// Throws a PropertyWriteError that names the table and what it lacks if it cannot be written.
    void CloseTable();

    Dataset tab_;
    Ref<TDBFieldsCollection> FFields;
    Ref<TDBFieldDefsCollection> FFieldDefs;
    /// The rows posted since the table was opened.
    int posted_ = 0;
    /// Whether the table was emptied since it was opened: that too waits for its close.
    bool emptied_ = false;
};

} // namespace kib
