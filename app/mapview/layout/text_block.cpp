/*
 * Keeps a text of several lines in one owned list of strings, and builds a legend of rows from a
 * layer's geometry elements. Lines that come from a file, a caller or another list replace the old
 * ones and are sorted again while sorting is on. The legend takes two passes: CollectRows makes
 * one row for each distinct key and puts a sample element into it, then LayOutRows turns that
 * sample into a view, a frame and a text. The second pass relies on the first, as it reads the
 * samples and goes down the sheet in the order of the rows.
 */
#include "app/mapview/layout/text_block.h"

#include "app/mapview/layout/desktop.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "geo/space/poly_element.h"
#include "kernel/reflection/publisher.h"
#include "kernel/sorting/sorted_entity.h"
#include "kernel/values/list_elements.h"
#include "platform/core/collation.h"
#include "platform/core/paths.h"
#include "platform/core/text_file.h"

#include <set>

namespace kib {

KIB_PUBLISH(TTextBlock, "E_txtblk")
{
    p.Field("LineHeight", &Self::FLineHeight);
    p.Field("TextHeight", &Self::FTextHeight);
    p.Property("FileName", &Self::FFileName, &Self::SetFileName);
    p.Property("Lines", &Self::GetLines, &Self::SetLines).NotStored();
    p.Command("LinesPlus", &Self::SetLinesPlus);
    p.Computed("LinesCount", &Self::GetLinesCount);
    p.Field("Delimiter", &Self::FDelimiter);
    p.Property("Sorted", &Self::GetSorted, &Self::SetSorted).NotStored();
}

TStringListElement* TTextBlock::GetLines()
{
    // Goes through SetLines so that the new list also becomes an element of the block.
    if (!FLines)
        SetLines(New<TStringListElement>().Release());
    return FLines;
}

void TTextBlock::SetLines(TStringListElement* lines)
{
    // Without this check, setting the current list again would free it and then keep it.
    if (lines == FLines)
        return;
    if (FLines)
        FreeElement(std::exchange(FLines, nullptr));
    FLines = lines;
    if (lines) {
        AddElement(lines);
        ApplySorting();
    }
}

QStringList TTextBlock::LineTexts() const
{
    return FLines ? FLines->CreateStringList() : QStringList();
}

void TTextBlock::SetLineTexts(const QStringList& lines)
{
    TStringListElement& list = *GetLines();
    list.FreeAll();
    for (const QString& line : lines)
        list.AddString(line);
    ApplySorting();
}

void TTextBlock::SetLinesPlus(TStringListElement* column)
{
    // With the delimiter ";" the lines "a", "b" and the column "1", "2" give "a;1", "b;2"; a
    // column of another length changes nothing.
    if (!FLines || !column || column->Count() != FLines->Count())
        return;
    for (int i = 0; i < FLines->Count(); ++i)
        FLines->PutString(i, FLines->GetString(i) + FDelimiter + column->GetString(i));
}

int TTextBlock::GetLinesCount() const
{
    return FLines ? FLines->Count() : 0;
}

void TTextBlock::SetFileName(const QString& fileName)
{
    // The name is kept even when no such file exists; the lines then stay as they are.
    FFileName = fileName;
    if (!FileExists(fileName))
        return;
    try {
        // ReadLines finishes before SetLineTexts empties the list, so a failed read loses nothing.
        SetLineTexts(ReadLines(fileName));
    } catch (const std::exception&) {
        // A file that cannot be read leaves the lines as they were.
    }
}

void TTextBlock::SetSorted(bool sorted)
{
    // Switching sorting off leaves the lines in their sorted order, as the earlier order is not
    // kept.
    FSorted = sorted;
    ApplySorting();
}

void TTextBlock::ApplySorting()
{
    // The casts take each element for a TStringElement, so the list must hold nothing else.
    if (FSorted && FLines)
        FLines->SortElements([](TElement* a, TElement* b) {
            return CompareStr(static_cast<TStringElement*>(a)->FValue,
                                static_cast<TStringElement*>(b)->FValue) < 0;
        });
}

// Legends.

KIB_PUBLISH(TGeometryElementTable, "e_GeometryELementTable")
{
    p.Command("Entity", &Self::SetEntity);
    p.Field("ImageWidth", &Self::FImageWidth);
    p.Field("ImageHeight", &Self::FImageHeight);
    p.Field("TextHeight", &Self::FTextHeight);
    p.Field("Margins", &Self::FMargins);
    p.Field("ImageScale", &Self::FImageScale);
    p.Field("ImageVirtualScale", &Self::FImageVirtualScale);
    for (int i = 0; i < 3; ++i) {
        const QString number = QString::number(i + 1);
        // Gives the getter and setter of one array slot; both copy the index, so Property1 stays
        // bound to slot 0 when the loop moves on.
        const auto field = [i](std::array<QString, 3> Self::*member) {
            return std::pair{[i, member](Self& table) { return (table.*member)[i]; },
                             [i, member](Self& table, const QString& value) { (table.*member)[i] = value; }};
        };
        const auto [getProperty, setProperty] = field(&Self::FProperty);
        p.Property(QString("Property" + number), getProperty, setProperty);
        const auto [getDelimiter, setDelimiter] = field(&Self::FDelimiter);
        p.Property(QString("Delimiter" + number), getDelimiter, setDelimiter);
        const auto [getSort, setSort] = field(&Self::FSortBy);
        p.Property(QString("SortBy" + number), getSort, setSort);
    }
    p.Computed("GES", &Self::GetGES).Public();
}

TEntity* TGeometryElementTable::GetGES()
{
    if (!FGES) {
        FGES = AddNamed<TSortedEntity>("GES");
    }
    return FGES;
}

void TGeometryElementTable::SetEntity(TEntity* layer)
{
    // A null layer keeps the present rows; any other replaces them.
    if (!layer)
        return;
    GetGES()->FreeAll();
    CollectRows(*layer);
    LayOutRows();
}

void TGeometryElementTable::CollectRows(TEntity& layer)
{
    TEntity& rows = *GetGES();
    // Looked up here, not by the rows' names: a row with the empty key reads by its class name.
    std::set<QString, TextLess> keys;
    for (TGeometryElement* element : layer.ElementsOf<TGeometryElement>()) {
        QString text;
        QString key;
        for (int i = 0; i < 3; ++i) {
            // The delimiter stands before its own value, so an unset property drops both:
            // delimiters "" and " - " with values "A" and "B" give "A - B".
            if (!FProperty[i].isEmpty())
                text += FDelimiter[i] + element->GetPropertyStringByName(FProperty[i]);
            if (!FSortBy[i].isEmpty())
                key += element->GetPropertyStringByName(FSortBy[i]);
        }
        // The first element with a key makes the row: keys 10, 20, 10 give two rows, and the third
        // element is skipped even if its text differs.
        if (!keys.insert(key).second)
            continue;
        auto row = New<TStringEntity>();
        row->SetName(key);
        row->FValue = text;
        // The row carries the layer's own element, not a copy, until LayOutRows takes it out.
        row->AddElement(element);
        rows.AddElement(row.Release());
    }
}

namespace {

/// The fill of the area under the whole view, so that the view shows nothing but its symbol.
Owned<TKavonAreaElement> SampleArea(const TKavonAreaElement& pattern, const TDoubleRect& shown)
{
    constexpr double kBeyond = 100;
    Owned<TKavonAreaElement> area = OwnedAs<TKavonAreaElement>(pattern.StaticClass().New());
    // Only these fields come from the pattern, whose own shape plays no part and which stays
    // unchanged.
    area->FDruh = pattern.FDruh;
    area->FBarva = pattern.FBarva;
    area->FZnacka = pattern.FZnacka;
    area->FFlag = pattern.FFlag;
    // The margin puts the outline out of sight: a view showing 0 to 20 gets an area from -100 to
    // 120.
    const double minX = shown.MinX - kBeyond, minY = shown.MinY - kBeyond;
    const double maxX = shown.MaxX + kBeyond, maxY = shown.MaxY + kBeyond;
    const Owned<TPolyLineAreaElement> ring = New<TPolyLineAreaElement>();
    // The fifth point repeats the first to close the ring.
    ring->Adopt(NewPolyLine(Path{{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}, {minX, minY}}));
    ring->GetLine(0)->Update();
    ring->Update();
    area->SetGeometry(ring);
    area->Update();
    return area;
}

} // namespace

void TGeometryElementTable::LayOutRows()
{
    const double x = GetMinX() + FMargins;
    // Y grows upwards and y is the picture's lower edge: with a top of 1, margins of 0.01 and a
    // height of 0.05, the rows start at 0.94, then 0.88.
    double y = GetMaxY() - FMargins - FImageHeight;
    for (TStringEntity* row : GetGES()->ElementsOf<TStringEntity>()) {
        // Read before the view, frame and text join the row, while the sample is still its first
        // element.
        TElement* element = row->NoElements() ? nullptr : row->Get(0);
        const TDoubleRect place{x, y, x + FImageWidth, y + FImageHeight};

        auto* view = row->Add<TView>();
        view->SetByDoubleRect(place);
        view->SetScale(FImageScale);
        view->GetProjection()->SetVirtualScale(FImageVirtualScale);
        view->FPenColor = clBlack;
        view->FPenStyle = TPenStyle::psSolid;

        auto* frame = row->Add<TDrawRectangle>();
        frame->SetByDoubleRect(place);
        frame->FPenColor = clBlack;
        frame->FPenStyle = TPenStyle::psSolid;
        frame->FBrushStyle = TBrushStyle::bsClear;

        // The area is sized by what the view shows, so the view's place and scale must be set
        // before this. An element of another kind leaves the view without a model.
        if (const auto* area = As<TKavonAreaElement>(element))
            view->SetModel(SampleArea(*area, view->GetModelRectBoundary()).Release());
        // Removed rather than freed, and only after SampleArea has read it.
        if (element)
            row->RemoveElement(element);

        auto* text = row->Add<TText>();
        // The rectangle has no width, just a start one margin right of the view. Its height is
        // centred on the picture: 0.05 and 0.01 leave 0.02 above and below.
        text->SetByDoubleRect({view->GetMaxX() + FMargins, y + (FImageHeight - FTextHeight) / 2,
                               view->GetMaxX() + FMargins, y + (FImageHeight - FTextHeight) / 2 + FTextHeight});
        text->FText = row->FValue;
        text->FOrientation = FOrientation;
        text->FColor = FColor;
        text->FFontName = FFontName;
        text->FFontStyle = FFontStyle;
        text->FCharSet = FCharSet;

        y -= FMargins + FImageHeight;
    }
}

} // namespace kib
