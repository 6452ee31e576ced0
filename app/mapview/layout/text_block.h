#pragma once

#include "draw/geometry/rect_elements.h"

namespace kib {

class TStringListElement;

/// A text of several lines on a sheet, typed in or read from a file, which can grow column by column.
class TTextBlock : public TText {
    KIB_CLASS(TTextBlock, TText)

public:
    /// Owned; made on first use.
    TStringListElement* GetLines();
    /// The block takes the list, and the previous one ends.
    void SetLines(TStringListElement* lines);
    QStringList LineTexts() const;
    void SetLineTexts(const QStringList& lines);
    /// Appends the given list's line to each line, when both have as many.
    void SetLinesPlus(TStringListElement* column);
    int GetLinesCount() const;
    /// An existing file replaces the lines.
    void SetFileName(const QString& fileName);
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool sorted);

    double FLineHeight = 0.015;
    double FTextHeight = 0.01;
    QString FFileName;
    QString FDelimiter;

private:
    void ApplySorting();

    Ref<TStringListElement> FLines;
    bool FSorted = false;
};

/// A legend made from a layer: a row for each distinct combination of the sort values, each row a small view
/// of the element's fill, a frame and a text.
class TGeometryElementTable : public TText {
    KIB_CLASS(TGeometryElementTable, TText)

public:
    /// The rows, sorted by their keys; made on first use as the table's child.
    TEntity* GetGES();
    /// Builds the rows from the layer's geometry elements.
    void SetEntity(TEntity* layer);

    double FImageWidth = 0;
    double FImageHeight = 0;
    double FTextHeight = 0;
    double FMargins = 0;
    double FImageScale = 0;
    double FImageVirtualScale = 0;
    std::array<QString, 3> FProperty;
    std::array<QString, 3> FDelimiter;
    std::array<QString, 3> FSortBy;

private:
    void CollectRows(TEntity& layer);
    void LayOutRows();

    Ref<TEntity> FGES;
};

} // namespace kib
