#pragma once

#include "tables/table_element.h"

namespace kib {

/// A SQLite file for scripts: it runs an SQL text that is built line by line, and shows the rows of a result
/// as a table element shows a table's. The result is a copy and cannot be edited.
class TDBQueryElement : public TDBTableElement {
    KIB_CLASS(TDBQueryElement, TDBTableElement)

public:
    static constexpr int kNoResult = 1;
    static constexpr int kExecutionFailed = 2;

    /// Opens the file, and creates it if it is missing. Throws if it cannot.
    void SetDatabase(const QString& path);
    void LoadFromFile() override;
    /// Does nothing: only SQLOpenExec opens a result.
    void SetActive(bool) override {}

    /// For statements with bound values. Throws unless a file is open.
    Database& OpenDatabase() const;

    void SQLClear() { sql_.clear(); }
    void SQLAdd(const QString& line) { sql_.append(line); }
    /// Replaces the text by the lines of a file.
    void SQLAddFile(const QString& path);
    /// Runs all statements of the text. A failure leaves kExecutionFailed in Error, and its message in
    /// ErrorText.
    void SQLExec();
    /// Opens the result of the text; one without a result is run and leaves kNoResult in Error. Failures
    /// throw.
    void SQLOpenExec();

    QString FErrorText;

private:
    DatabasePtr database_;
    QStringList sql_;
};

} // namespace kib
