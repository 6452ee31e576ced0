/*
 * Five tools pick out, thin or convert lines, each reading its input in one DoIt pass. The three
 * that select by area or layer never compare coordinates: they go from an element to its geometry
 * and on to that geometry's owners, because a border line is shared by everything that uses it.
 * The other two work on the lines themselves, one rewriting vertices in place and one making point
 * elements. Where a tool fills a result entity, that entity is created on demand and reused if it
 * is already set.
 */
#include "app/geomtools/lines/line_selection.h"

#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/plane/shapes.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

#include <QSet>

#include <cmath>

namespace kib {

namespace {

/// The area that a border line belongs to through this owner: a hole stands for the area it is in.
TAreaElement* AreaOfOwner(TEntity* owner)
{
    // An owner that is no area gives null, which callers have to test for. A hole without an owner
    // area is returned as itself.
    auto* area = As<TAreaElement>(owner);
    if (area && area->GetHoleOwnerArea())
        return area->GetHoleOwnerArea();
    return area;
}

bool IsEmptyLayer(const TEntity* layer)
{
    // An unset layer counts as empty, so DoIt can use FLines and FAreas without further null tests
    // once both checks have passed.
    return !layer || layer->NoElements();
}

} // namespace

KIB_PUBLISH(TSelectAreasBorders, "T_LineTools")
{
    p.Field("Lines", &Self::FLines);
    p.Field("Areas", &Self::FAreas);
    p.Field("Outer", &Self::FOuter);
    p.Field("Comment", &Self::FComment);
    p.Computed("ResultLines", &Self::GetResultLines).Public();
}

TEntity* TSelectAreasBorders::GetResultLines()
{
    // Any entity already set as output is kept; only a missing output or one of another kind is
    // replaced. As this getter is also published as ResultLines, merely reading that property can
    // create the output.
    if (!As<TEntity>(GetOutput()))
        SetOutput(Add<TOwnerEntity>());
    return As<TEntity>(GetOutput());
}

void TSelectAreasBorders::DoIt()
{
    if (IsEmptyLayer(FLines))
        return ShowMessage(FComment + ": Vrstva linií není nastavena nebo je prázdná!");
    if (IsEmptyLayer(FAreas))
        return ShowMessage(FComment + ": Vrstva ploch není nastavena nebo je prázdná!");
    TEntity* result = GetResultLines();
    ProgressScope progress(*this, FComment, FLines->GetLastIndex());
    const TSuperList lines = FLines->Elements();
    int selected = 0;
    for (int index = 0; index < lines.size(); ++index) {
        if (index % 50 == 0)
            progress.MoveTo(index);
        auto* element = As<TKavonLineElement>(lines[index]);
        TGeometry* line = element ? element->GetGeometry() : nullptr;
        if (!line)
            continue;
        // With Outer, found remembers the first area of the layer met among the owners. A line
        // between areas A and B sets found to A, then meets B and is dropped. A line whose owners
        // all resolve to A, for instance A itself and a hole in A, stays selected.
        const TAreaElement* found = nullptr;
        bool select = false;
        for (TEntity* owner : line->Owners()) {
            TAreaElement* area = AreaOfOwner(owner);
            // Areas of other layers are passed over before they reach found, so a neighbour from
            // another layer does not turn an outer border into an inner one.
            if (!area || !area->FindFirstClassWithOwnerInOwners(TGeometryElement::StaticClass(), FAreas))
                continue;
            if (!FOuter) {
                select = true;
                break;
            }
            if (found && found != area) {
                // The first area has already set select to true, so it must be taken back here
                // before leaving the loop.
                select = false;
                break;
            }
            found = area;
            select = true;
        }
        if (!select)
            continue;
        result->AddElement(element);
        SetProgressText(QString::number(selected++) + "/" + QString::number(lines.size()));
    }
}

KIB_PUBLISH(TLineFindAreaForLayer, "T_LineTools")
{
    p.Field("Layer", &Self::FLayer);
}

void TLineFindAreaForLayer::DoIt()
{
    // The output is cleared before the checks, so an area found by an earlier run cannot pass for
    // the result of this one. The first matching owner wins.
    SetOutput(nullptr);
    auto* line = As<TPolyLineElement>(GetInput());
    if (!line || !FLayer)
        return;
    for (TEntity* owner : line->Owners()) {
        auto* area = As<TAreaElement>(owner);
        // For a line around a hole the answer is the area that contains the hole. An area that
        // sits in a hole list but knows no owner area is skipped, so a bare hole is never
        // returned.
        if (area && area->GetHoleOwnerArea())
            area = area->GetHoleOwnerArea();
        else if (area && Is<THoleList>(area->GetOwnerEntity(0)))
            continue;
        if (area && area->FindClassWithOwnerInOwners(TGeometryElement::StaticClass(), FLayer)) {
            SetOutput(area);
            return;
        }
    }
}

KIB_PUBLISH(TFindLinesForLayerName, "T_LineTools")
{
    p.Field("LayerName", &Self::FLayerName);
    p.Field("NotLayerName", &Self::FNotLayerName);
}

void TFindLinesForLayerName::DoIt()
{
    auto* input = As<TEntity>(GetInput());
    if (!input || input->NoElements())
        return;
    // An output set beforehand is added to, not replaced.
    if (!GetOutput())
        SetOutput(Add<TPolyLineCollection>());
    auto* output = As<TEntity>(GetOutput());
    if (!output)
        return;
    // Turns "Roads, rivers,,ROADS" into the set {ROADS, RIVERS}: split at commas, trimmed and
    // upper-cased. Layer names are upper-cased below as well, which makes the comparison ignore
    // case.
    const auto names = [](const QString& text) {
        QSet<QString> set;
        for (const QString& name : text.split(u',', Qt::SkipEmptyParts))
            set.insert(name.trimmed().toUpper());
        return set;
    };
    const QSet<QString> wanted = names(FLayerName);
    const QSet<QString> unwanted = names(FNotLayerName);
    // Without a wanted name no line could qualify, whatever NotLayerName holds, so the walk is
    // spared.
    if (wanted.isEmpty())
        return;
    for (TGeometryElement* element : input->ElementsOf<TGeometryElement>()) {
        auto* line = As<TPolyLineElement>(element->GetGeometry());
        if (!line)
            continue;
        bool qualifies = false;
        bool excluded = false;
        // The path goes from the line to each element that holds it, and from there to the layers
        // owning that element. Finding a wanted layer does not end the search, because a later
        // owner may still exclude the line: held in both a wanted and an unwanted layer, it is
        // left out.
        for (TEntity* owner : line->Owners()) {
            if (!Is<TGeometryElement>(owner))
                continue;
            for (TEntity* layer : owner->Owners()) {
                const QString name = layer->GetName().toUpper();
                excluded = excluded || unwanted.contains(name);
                qualifies = qualifies || wanted.contains(name);
            }
            if (excluded)
                break;
        }
        if (qualifies && !excluded)
            output->AddElement(element);
    }
}

KIB_PUBLISH(TGeneralizeLines, "T_LineTools")
{
    p.Field("Tolerance", &Self::FTolerance);
    p.Field("Comment", &Self::FComment);
    p.Field("Thinned", &Self::FThinned).NotStored().Public();
}

void TGeneralizeLines::DoIt()
{
    FThinned = 0;
    auto* input = As<TEntity>(GetInput());
    if (!input)
        return;
    // A zero or negative tolerance is replaced in the field itself, so 0.001 is what the tool
    // shows and uses from then on. The empty comment below is filled in the same lasting way, from
    // the tool's name or else its class name.
    if (FTolerance <= 0)
        FTolerance = 0.001;
    if (FComment.isEmpty())
        FComment = GetName().isEmpty() ? ClassName() : GetName();
    ProgressScope progress(*this, FComment, input->GetLastIndex());
    for (TElement* element : input->Elements()) {
        progress.Step();
        // The input may hold polylines directly or elements that carry one as geometry; for the
        // latter, the geometry replaces the first cast.
        auto* line = As<TPolyLineElement>(element);
        if (auto* owner = As<TGeometryElement>(element))
            line = As<TPolyLineElement>(owner->GetGeometry());
        // A line of two vertices has only its ends, so there is nothing to thin.
        if (!line || line->VertexCount() < 3)
            continue;
        const Path thinned = ThinnedPath(line->Coords(), FTolerance);
        // Thinning only takes vertices away, so an equal count means an unchanged line. It is then
        // neither rewritten nor counted in FThinned.
        if (int(thinned.size()) == line->VertexCount())
            continue;
        line->SetCoords(thinned);
        // The rectangle depends on the coordinates and has to be recomputed after they are
        // replaced.
        line->RecalculateRect();
        ++FThinned;
    }
}

KIB_PUBLISH(TExtractSymbolsFromLines, "T_LineTools")
{
    p.Field("Group", &Self::FGroup);
}

void TExtractSymbolsFromLines::DoIt()
{
    auto* input = As<TEntity>(GetInput());
    if (!input)
        return;
    if (!GetOutput())
        SetOutput(Add<TPointCollection>());
    // The output has to be an entity with a rectangle, since each symbol extends it; with any
    // other kind the run ends without adding anything.
    auto* output = As<TRectEntity>(GetOutput());
    if (!output)
        return;
    for (TKavonLineElement* line : input->ElementsOf<TKavonLineElement>()) {
        // Lines without a symbol number carry no symbol, and those without geometry would have no
        // angle to read below.
        if (line->FExtraZnacka <= 0 || line->GetNoGeometry())
            continue;
        const Owned<TPointElement> point = New<TPointElement>();
        point->SetXY(line->GetRefX(), line->GetRefY());
        // The symbol is turned a quarter turn (π/2) from the line's angle: a line at 0 gives a
        // symbol at about 1.5708 radians.
        point->SetAngle(line->GetGeometry()->GetAngle() + 1.5707963267948966);
        auto* symbol = output->Add<TKavonPointElement>();
        symbol->SetGeometry(point);
        symbol->FBarva = line->FBarva;
        symbol->FZnacka = line->FExtraZnacka;
        // Only the low 16 bits of Group are kept, so 65539 would be stored as 3.
        symbol->FDruh = quint16(FGroup);
        // The rectangle is extended only once the geometry is set, because the symbol's extent
        // comes from its point.
        output->UpdateRect(symbol);
    }
    output->Update();
}

} // namespace kib
