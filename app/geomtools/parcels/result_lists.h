#pragma once

#include "kernel/tool.h"

namespace kib {

/// Tells what a parcel tool found. Its input is the tool's output: one list, or an entity of named lists,
/// whose entries are map elements or named entries that hold some. Each list is written to the protocol
/// under Title with its count, and each named entry with its name; every map element found is put into
/// Selection, so that the map shows it. Found counts the entries of all lists.
class TShowResultLists : public TTool {
    KIB_CLASS(TShowResultLists, TTool)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"Input", "Title", "Selection"}; }

    QString FTitle;
    Ref<TEntity> FSelection;
    int FFound = 0;

private:
    void Report(TEntity& list, const QString& path);
    void Select(TElement& element);
};

} // namespace kib
