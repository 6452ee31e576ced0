/*
 * Measures how much of the areas in FARE_ falls on each forest type and writes the sums in
 * hectares to a new workbook. Prepare merges the border lines of both layers into one network with
 * nodes at the crossings and builds search trees over the lines and the typology areas. Overlay
 * rebuilds small areas from that network and AddPiece adds each one to its groups in lts_ and
 * slts_. WriteSheet turns the two maps into tables, so the three steps have to run in this order.
 */
#include "app/exchange/workbooks/typology_list.h"

#include "app/exchange/workbooks/excel_tools.h"
#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/search/line_extractor.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "geo/space/plane/shapes.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/collation.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"

#include <cmath>

namespace kib {
namespace {

/// Copies of the lines below the source, and lines along the rings of its areas that keep vertices of their
/// own: forest types read from a layer file have no border lines, those drawn between lines have them.
void CopyLines(TElement* source, TEntity& lines)
{
    // The extractor collects the line elements, and FCopyLines makes it put copies in the output.
    // The later splitting thus works on the copies and not on the user's layer.
    const Owned<TLineExtractor> extractor = New<TLineExtractor>();
    extractor->SetInput(source);
    extractor->SetOutput(&lines);
    extractor->FCopyLines = true;
    extractor->DoIt();
    auto* layer = As<TEntity>(source);
    if (!layer)
        return;
    for (TGeometryElement* element : layer->ElementsOf<TGeometryElement>()) {
        auto* area = As<TAreaElement>(element->GetGeometry());
        if (!area)
            continue;
        for (TAreaElement* part : area->Parts()) {
            // Holes bound the area as much as its outer ring does, so the part itself is put in
            // front of its holes and they are handled alike.
            std::vector<TAreaElement*> rings = part->Holes();
            rings.insert(rings.begin(), part);
            for (const TAreaElement* ring : rings) {
                // A ring made of polylines has its border among the lines taken above, and a
                // second copy would only double it. Fewer than three vertices enclose nothing.
                if (Is<TPolyLineAreaElement>(ring) || ring->VertexCount() < 3)
                    continue;
                Owned<TPolyLineElement> line = New<TPolyLineElement>();
                // The vertices are passed through ClosedRing so that the line also covers the side
                // from the last vertex back to the first; a gap there would leave the area open.
                line->SetCoords(ClosedRing(ring->Coords()));
                line->RecalculateRect();
                lines.Adopt(std::move(line));
            }
        }
    }
}

/// Hectares rounded to four places, half away from zero.
double Hectares(double squareUnits)
{
    // Four places of a hectare are one square unit when the units are metres: 12345.678 becomes
    // 12346 and then 1.2346.
    return std::round(squareUnits / 10000 * 10000) / 10000;
}

} // namespace

KIB_PUBLISH(TSoupisTyp, "SoupisTyp")
{
    p.Field("AreTYP", &Self::FAreTYP);
    p.Field("LinTYP", &Self::FLinTYP);
    p.Field("ARE_", &Self::FARE_);
    p.Field("LIN_", &Self::FLIN_);
    p.Field("Caption", &Self::FCaption);
}

// Needs both area layers and both line layers. The inner block ends the progress display before
// the closing message appears.
void TSoupisTyp::DoIt()
{
    if (!FAreTYP || !FLinTYP || !FARE_ || !FLIN_) {
        ShowMessage("Chybí vstupní parametry !");
        return;
    }
    {
        const ProgressScope progress(*this, "Soupis typologie", 0);
        SetProgressText("příprava ...");
        Prepare();
        Overlay();
        // A workbook that could not be saved has been told; the list is not said to be done.
        if (!WriteSheet())
            return;
    }
    ShowMessage("Hotovo");
}

void TSoupisTyp::Prepare()
{
    SetProgressText("Kopírování linií");
    // Owned by the tool while they are made, so that the extractor leaves them alone.
    const Ref<TPolyLineString> typologyLines = AddNamed<TPolyLineString>("TypologyLines");
    const Ref<TPolyLineString> areaLines = AddNamed<TPolyLineString>("AreaLines");
    CopyLines(FLinTYP, *typologyLines);
    CopyLines(FLIN_, *areaLines);
    // The areas' lines are split where they cross the typology, which stays fixed; then the typology's where
    // they meet it, so that both networks have a node at every crossing.
    SetProgressText("... a spojení linií");
    // Each pass splits the input lines against the fixed ones, and the second pass swaps the
    // roles. A single pass would leave one network without nodes at the crossings, and the areas
    // built later could not follow both borders.
    for (const auto& [input, fixed] :
         {std::pair(areaLines, typologyLines), std::pair(typologyLines, areaLines)}) {
        const Owned<TClearLines> cleaner = New<TClearLines>();
        cleaner->SetInput(input);
        cleaner->FFixedLines = fixed.Get();
        cleaner->FSelfTest = true;
        cleaner->DoIt();
    }
    if (!lines_)
        lines_ = AddNamed<TPolyLineString>("Lines");
    for (TEntity* copies :
         {static_cast<TEntity*>(typologyLines.Get()), static_cast<TEntity*>(areaLines.Get())}) {
        // The two cleaned sets become one network. A line that is already there is not added
        // twice.
        for (TElement* line : copies->Elements())
            if (!lines_->Contains(line))
                lines_->AddAndUpdateRect(line);
        FreeElement(copies);
    }
    SetProgressText("QTree linií...");
    // A tree from an earlier run is freed before its replacement is made. The new one has to wait
    // until both sets of lines are merged, because it is built from lines_.
    if (lineTree_)
        FreeElement(lineTree_);
    lineTree_ = As<TRectEntityQTree>(Adopt(QTreeOf(*lines_, "LEVEL QT")));
    SetProgressText("QTree ploch...");
    if (typologyTree_)
        FreeElement(typologyTree_);
    typologyTree_ = As<TRectEntityQTree>(Adopt(QTreeOf(*FAreTYP, "ARETYP QT")));
}

void TSoupisTyp::Overlay()
{
    SetProgressText("Hledání překryvů ...");
    // The list is taken once before the loop, so its length and order stay fixed while
    // LetMessagesRun lets other messages be handled.
    const TSuperList areas = FARE_->Elements();
    SetMaxProgress(int(areas.size()));
    for (qsizetype i = 0; i < areas.size(); ++i) {
        SetProgress(int(i));
        LetMessagesRun();
        auto* element = As<TGeometryElement>(areas[i]);
        if (!element || element->GetNoGeometry())
            continue;
        const Owned<TRectEntity> nearby = New<TRectEntity>();
        // The tree searches by rectangle, so lines of neighbouring areas come along too. They do
        // no harm, because the pieces they form are sorted out below.
        for (TRectEntity* line : lineTree_->Find(element->GetDoubleRect()))
            nearby->AddAndUpdateRect(line);
        const Owned<TEntity> pieces = BuildAreasOfLines(*nearby);
        if (!pieces)
            continue;
        for (TAreaElement* piece : pieces->ElementsOf<TAreaElement>()) {
            const TDoubleCoord point = piece->GetRefPoint();
            // Borders are split at their crossings, so a piece lies wholly inside or outside the
            // area and one point decides for it. The same point then finds the forest type under
            // the piece.
            if (!element->IsHitByXY(point.X, point.Y, 0))
                continue;
            AddPiece(FindEntryAt(*typologyTree_, point, 0), piece->GetArea());
        }
    }
}

// Adds one piece to a group by LT and to one by SLT. A piece on no typology area goes under "?"
// with CHS "0", so its area still counts in the totals.
void TSoupisTyp::AddPiece(TElement* typology, double area)
{
    const auto text = [&](const char* property) {
        return typology ? typology->GetPropertyStringByName(property) : QString();
    };
    const QString lt = typology ? text("LT") : QStringLiteral("?");
    const QString slt = typology ? text("SLT") : QStringLiteral("?");
    const QString chs = typology ? text("CHS") : QStringLiteral("0");
    const QString pchs = text("PCHS");
    const auto add = [&](std::map<QString, Group>& groups, const QString& key, const QString& name) {
        // The first piece of a key fixes the name, CHS and PCHS of the group; later ones add area
        // only.
        Group& group = groups.try_emplace(key, Group{name, chs, pchs, 0}).first->second;
        group.area += area;
    };
    add(lts_, typology ? lt : QStringLiteral("?"), lt);
    // The SLT key includes CHS and PCHS: SLT "3K" with CHS "43" and with CHS "45" makes two rows.
    // The LT key is the LT alone, so there the first CHS found is shown.
    add(slts_, typology ? slt + chs + pchs : QStringLiteral("?"), slt);
}

bool TSoupisTyp::WriteSheet()
{
    SetProgressText("Inicializace Excelu ...");
    if (!jePrirazeno(ExcelAplikace()))
        spustExcel(ExcelAplikace());
    ExcelAplikace()->visible = true;
    auto book = std::make_unique<Workbook>();
    Worksheet& sheet = book->AddSheet("Typologie");
    // Moving the unique_ptr hands over ownership but leaves the Workbook where it is, so the
    // reference sheet stays valid.
    const auto workbook = std::make_shared<TSesit>(std::move(book), QStringLiteral("Typologie"));
    ExcelAplikace()->Workbooks.push_back(workbook);

    const auto format = [&](CellRange range, const std::function<void(CellFormat&)>& change) {
        sheet.ChangeFormat(range, change);
    };
    const QString twoPlaces = FileNumberFormat(FormatFloat(u"0.00", 0));
    // A percent format shows the stored value times 100, so the cells hold fractions: 0.25 appears
    // as 25 %.
    const QString share = FileNumberFormat(FormatFloat(u"0.0", 0) + "%");
    sheet.SetText(0, 0, FCaption.isEmpty() ? QStringLiteral("Bez názvu...") : FCaption);
    format({0, 0, 0, 0}, [](CellFormat& cell) {
        cell.font.size = 12;
        cell.font.bold = true;
    });
    // Shared by both calls of table, which moves it on. With three SLT groups the header is in row
    // 1, the groups in 2 to 4, SUMA in 5, and the LT header in 7 after an empty row.
    int row = 1;
    const auto table = [&](const std::map<QString, Group>& groups, const QString& title) {
        std::vector<const Group*> sorted;
        for (const auto& [key, group] : groups)
            sorted.push_back(&group);
        // Sorting is by name as the user reads it. Groups with equal names, such as one SLT with
        // two CHS, keep the order of their map keys.
        std::ranges::stable_sort(
            sorted, [](const Group* a, const Group* b) { return CompareText(a->name, b->name) < 0; });
        // The rounded areas are summed, not the raw ones, so that the total agrees with the
        // numbers stored in the rows.
        double sum = 0;
        for (const Group* group : sorted)
            sum += Hectares(group->area);
        const int header = row;
        for (const auto& [column, text] : std::initializer_list<std::pair<int, QString>>{
                 {0, title}, {1, "CHS"}, {2, "PCHS"}, {3, "PLOCHA"}, {4, "%"}})
            sheet.SetText(header, column, text);
        format({header, 0, header, 4},
               [](CellFormat& cell) { cell.horizontal = HorizontalAlignment::Center; });
        ++row;
        for (const Group* group : sorted) {
            const double hectares = Hectares(group->area);
            sheet.SetText(row, 0, group->name);
            sheet.SetText(row, 1, group->chs);
            if (!group->pchs.isEmpty())
                sheet.SetText(row, 2, group->pchs);
            sheet.SetNumber(row, 3, hectares);
            // The test avoids a division by zero when the areas all round to nothing. Otherwise
            // 1.5 ha out of 6 gives 0.25.
            sheet.SetNumber(row, 4, sum > 0 ? hectares / sum : 0);
            format({row, 3, row, 3}, [&](CellFormat& cell) { cell.numberFormat = twoPlaces; });
            format({row, 4, row, 4}, [&](CellFormat& cell) { cell.numberFormat = share; });
            ++row;
        }
        sheet.SetText(row, 0, "SUMA");
        sheet.SetNumber(row, 1, sum);
        sheet.SetText(row, 2, "ha");
        format({row, 1, row, 1}, [&](CellFormat& cell) { cell.numberFormat = twoPlaces; });
        format({row, 0, row, 2}, [](CellFormat& cell) { cell.font.bold = true; });
        ++row;
    };
    table(slts_, "SLT");
    ++row; // an empty row between the tables
    table(lts_, "LT");
    // The first sheet's name makes the file Typologie.xls. A false result stops DoIt from
    // announcing that the list is done.
    return SaveLeftWorkbook(workbook);
}

} // namespace kib
