#include "app/geomtools/checks/error_layer.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/checks/approach_checks.h"
#include "app/geomtools/network/kavon_joining.h"
#include "app/geomtools/repairs/short_line.h"
#include "app/geomtools/repairs/simple_repairs.h"
#include "draw/geometry/segments.h"
#include "geo/kavon/elements.h"
#include "geo/kavon/kinds.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"
#include "script/command_line.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace kib {

KIB_PUBLISH(TErrorLayerTool, "T_Chk")
{
    p.Field("Layer", &Self::FLayer).NotStored();
    p.Field("KnownErrors", &Self::FKnownErrors).NotStored();
    p.Field("Found", &Self::FFound).NotStored();
    p.Field("Skipped", &Self::FSkipped).NotStored();
    p.Field("Unlooked", &Self::FUnlooked).NotStored();
    p.Field("NotChecked", &Self::FNotChecked).NotStored();
    p.Field("Empty", &Self::FEmpty).NotStored();
    p.Property("Planned", &Self::GetPlanned, &Self::SetPlanned).NotStored();
    p.Property("Making", &Self::GetMaking, &Self::SetMaking).NotStored();
    p.Method("Publish", &Self::PublishErrors, {"Check"});
    p.Method("Clear", &Self::Clear);
    p.Method("Accept", &Self::Accept);
    p.Field("Lines", &Self::FLines).NotStored();
    p.Field("Kinds", &Self::FKinds).NotStored();
    p.Field("Tolerance", &Self::FTolerance);
    p.Field("ShortCode", &Self::FShortCode);
    p.Field("ApproachCode", &Self::FApproachCode);
    p.Field("KindCode", &Self::FKindCode);
    p.Method("RepairError", &Self::RepairError, {"Error"});
    p.Method("RepairAll", &Self::RepairAll);
}

namespace {

std::vector<TCheckTool*> ChecksOf(TTool* tool)
{
    if (auto* check = As<TCheckTool>(tool))
        return {check};
    std::vector<TCheckTool*> checks;
    if (auto* run = As<TCheckAndCreateErrorElements>(tool)) {
        for (const Ref<TTool>& member : run->ToolList()) {
            if (auto* check = As<TCheckTool>(member.Get()))
                checks.push_back(check);
        }
    }
    return checks;
}

QString PlaceOf(TErrorGeometryElement& error)
{
    // An error without a place of its own, as that of a check of whole elements, is told at its shape's
    // reference point, and one of an element without a shape as such. One on an axis of a map in local
    // coordinates keeps its place.
    TDoubleCoord at{error.FErrX, error.FErrY};
    if (at.X == 0 && at.Y == 0) {
        if (!error.GetGeometry())
            return "(bez tvaru)";
        at = error.GetGeometry()->GetRefPoint();
    }
    return "[" + FloatToStr(at.X) + "," + FloatToStr(at.Y) + "]";
}

} // namespace

void TErrorLayerTool::DoIt()
{
    PublishErrors(As<TTool>(GetInput()));
}

int TErrorLayerTool::PublishErrors(TTool* tool)
{
    FFound = FSkipped = FUnlooked = 0;
    FNotChecked.clear();
    FEmpty.clear();
    if (!FLayer)
        return 0;
    auto* layer = As<TRectEntity>(FLayer.Get());
    ++runs_;
    for (TCheckTool* check : ChecksOf(tool)) {
        planned_.removeOne(check->GetName());
        if (!check->FNotChecked.isEmpty()) {
            // Its earlier errors stay: it has not looked at the map again. A break it has told itself.
            if (check->FNotChecked != TCheckTool::kBrokenOff)
                PostProtocolLine(check->GetName() + ": nezkontrolováno, " + check->FNotChecked);
            if (!FNotChecked.isEmpty())
                FNotChecked += ", ";
            FNotChecked += check->FNotChecked;
            continue;
        }
        const int code = check->FErrorCode;
        // Another check of the same code that this board has published, in this run or before it in the same
        // command, keeps its errors: only this check's earlier ones, and those of the code that an earlier
        // command left, give way to what it found now.
        QSet<const TElement*> others;
        for (const Published& shown : published_) {
            if (shown.error && shown.error->FErrorCode == code &&
                (shown.check != check->GetName() || shown.run == runs_))
                others.insert(shown.error.Get());
        }
        FLayer->FreeElementsIf([&](TElement* element) {
            auto* error = As<TErrorGeometryElement>(element);
            return error && error->FErrorCode == code && !others.contains(error);
        });
        std::erase_if(published_, [&](const Published& shown) {
            return !shown.error || (shown.check == check->GetName() && shown.run != runs_);
        });
        int found = 0;
        if (check->GetHasErrors()) {
            for (TElement* element : check->GetErrors()->Elements()) {
                auto* error = As<TErrorGeometryElement>(element);
                if (!error)
                    continue;
                if (layer)
                    layer->AddAndUpdateRect(error);
                else
                    FLayer->AddElement(error);
                published_.push_back({Ref<TErrorGeometryElement>(error), check->GetName(), runs_});
                PostProtocolLine(check->GetName() + ": " + error->GetName() + " " + PlaceOf(*error));
                ++found;
            }
        }
        const int skipped = check->GetHasSkippedErrors() ? check->GetSkippedErrors()->Count() : 0;
        QString summary = check->GetName() + ": chyb " + QString::number(found);
        if (skipped > 0)
            summary += ", přijatých " + QString::number(skipped);
        // A count of errors says nothing of what the check could not look at.
        if (check->FUnlooked > 0)
            summary += QString(", ") + TCheckTool::kUnlooked + QString::number(check->FUnlooked);
        // Nor does it say anything of a map whose layer was empty.
        if (!check->FEmpty.isEmpty()) {
            PostProtocolLine(check->GetName() + ": " + check->FEmpty);
            if (!FEmpty.isEmpty())
                FEmpty += ", ";
            FEmpty += check->FEmpty;
        }
        PostProtocolLine(summary);
        FFound += found;
        FSkipped += skipped;
        FUnlooked += check->FUnlooked;
    }
    if (layer)
        layer->ResetAndUpdate();
    return FFound;
}

void TErrorLayerTool::SetPlanned(const QString& titles)
{
    planned_ = titles.split(';', Qt::SkipEmptyParts);
    toldItself_.clear();
    if (TCommandLine* script = TCommandLine::Running())
        WhenBreakHeard(*this, {Ref<TTool>(script)}, [this] { TellUnmade(); });
}

void TErrorLayerTool::SetMaking(TTool* making)
{
    FMaking = making;
    if (!making)
        return;
    QStringList names;
    for (const TCheckTool* check : ChecksOf(making))
        names << check->GetName();
    // A check at work that hears the break says so at once, and a script may free it before it stops itself.
    WhenBreakHeard(*making, {Ref<TTool>(making)}, [board = Ref<TErrorLayerTool>(this), names] {
        if (board)
            board->toldItself_ += names;
    });
}

void TErrorLayerTool::TellUnmade()
{
    for (const QString& title : std::exchange(planned_, {})) {
        if (!toldItself_.contains(title))
            PostProtocolLine(title + ": nezkontrolováno, " + TCheckTool::kBrokenOff);
    }
}

void TErrorLayerTool::Clear()
{
    if (FLayer)
        FLayer->FreeAll();
}

int TErrorLayerTool::Accept()
{
    if (!FLayer || !FKnownErrors)
        return 0;
    int accepted = 0;
    auto* known = As<TRectEntity>(FKnownErrors.Get());
    for (TElement* element : FLayer->Elements()) {
        if (!Is<TErrorGeometryElement>(element) || FKnownErrors->Contains(element))
            continue;
        if (known)
            known->AddAndUpdateRect(element);
        else
            FKnownErrors->AddElement(element);
        ++accepted;
    }
    FLayer->RemoveElementsIf([](TElement* element) { return Is<TErrorGeometryElement>(element); });
    return accepted;
}

std::vector<Ref<TErrorGeometryElement>> TErrorLayerTool::ErrorsWithCode(int code) const
{
    std::vector<Ref<TErrorGeometryElement>> found;
    if (!FLayer || code == 0)
        return found;
    for (TErrorGeometryElement* error : FLayer->ElementsOf<TErrorGeometryElement>()) {
        if (error->FErrorCode == code)
            found.emplace_back(error);
    }
    return found;
}

void TErrorLayerTool::RepairShortSegment(TErrorGeometryElement& error, std::vector<TDoubleCoord>& pulled)
{
    auto* line = As<TPolyLineElement>(error.GetGeometry());
    if (!line)
        return;
    const Path vertices = line->Coords();
    const bool zero = vertices.size() < 2 || line->GetLength() == 0;
    // The error is judged, and repaired, by the range of the check that found it, which a script of the
    // planner's may have set otherwise than the board; an error that keeps none takes the board's tolerance.
    const double shortest = error.FMinValue > 0 ? error.FMinValue : FTolerance;
    const double longest = error.FMaxValue > 0 ? error.FMaxValue : std::numeric_limits<double>::infinity();
    const auto outside = [&](double below, double above) {
        return std::ranges::adjacent_find(vertices, [&](TDoubleCoord a, TDoubleCoord b) {
                   return Distance(a, b) < below || Distance(a, b) > above;
               }) != vertices.end();
    };
    // A border edited in place since the check, its vertices moved or taken out, may have no segment outside
    // the range left: its error went with the change, and the repair must neither count it nor pull the border.
    // One whose segments are only too long stays listed, as no repair shortens a segment.
    if (!zero && !outside(shortest, longest))
        return error.Drop();
    if (!zero && !outside(shortest, std::numeric_limits<double>::infinity()))
        return;
    // The repairs free every error that shows the line they mend or take away. Those of other checks, and
    // accepted ones, are no faults of its short segments: they let go of the line while it is repaired, and
    // then show it again, or go with it as gone. An approach of a line taken away, pulled into a node or
    // without length, is mended with it.
    std::vector<Ref<TErrorGeometryElement>> others;
    for (TEntity* owner : line->Owners()) {
        auto* shown = As<TErrorGeometryElement>(owner);
        if (shown && !(shown->FErrorCode == FShortCode && FLayer && FLayer->Contains(shown)))
            others.emplace_back(shown);
    }
    for (const Ref<TErrorGeometryElement>& other : others)
        other->RemoveElement(line);
    const Ref<TPolyLineElement> repaired = line;
    const auto showAgain = qScopeGuard([&] {
        for (const Ref<TErrorGeometryElement>& other : others) {
            if (other && !repaired && other->FErrorCode == FApproachCode && FLayer->Contains(other.Get())) {
                other->Free();
            } else if (other && !repaired) {
                other->Drop();
            } else if (other) {
                other->SetGeometry(repaired.Get());
                for (TEntity* owner : other->Owners()) {
                    if (auto* layer = As<TRectEntity>(owner))
                        layer->UpdateRect(other.Get());
                }
            }
        }
    });
    if (zero) {
        // The repair frees the line and leaves its border without a shape, which no check could look at: the
        // border goes with it, as the repair of a short border takes away one that it leaves without a shape.
        const Ref<TGeometryElement> border =
            As<TGeometryElement>(line->FindClassWithOwnerInOwners(TGeometryElement::StaticClass(), FLines));
        const Owned<TSolveZeroLine> repair = New<TSolveZeroLine>();
        repair->FKillErrorElements = true;
        repair->SetInput(&error);
        repair->DoIt();
        if (border && border->GetNoGeometry())
            border->Free();
    } else if (vertices.size() == 2) {
        pulled.insert(pulled.end(), vertices.begin(), vertices.end());
        const Owned<TSolveShortLine> repair = New<TSolveShortLine>();
        repair->FLines = FLines.Get();
        repair->SetInput(line);
        repair->DoIt();
    } else {
        const Owned<TSolveCriticalLinePointDistances> repair = New<TSolveCriticalLinePointDistances>();
        // The repair takes out vertices within its tolerance, ends included, where the check lets a segment of
        // the tolerance pass: just below it, the repair takes out what the check finds and nothing more.
        repair->FTolerance = std::nextafter(shortest, 0.0);
        repair->FKillErrorElements = true;
        repair->FShowMessages = true;
        repair->SetInput(line);
        repair->DoIt();
    }
}

bool TErrorLayerTool::ApproachStands(TErrorGeometryElement& error, double reach) const
{
    auto* line = As<TPolyLineElement>(error.GetGeometry());
    if (!line || !FLines)
        return true;
    // The check of the task, with the tolerance that found the error, on the border as it is now against its
    // neighbours.
    const Owned<TCheck_LIN_Approaching> check = New<TCheck_LIN_Approaching>();
    check->FErrorCode = FApproachCode;
    check->FTolerance = ToleranceOf(error);
    check->FSkipSamePoints = true;
    check->FFullCheck = true;
    check->FCreateErrorElements = true;
    check->SetInput(&error);
    const TDoubleRect window = line->GetDoubleRect().Grown(check->FTolerance);
    // Every line of the layer, as the check takes them.
    FLines->ForEach<TGeometryElement>([&](TGeometryElement& element) {
        const auto* other = As<TPolyLineElement>(element.GetGeometry());
        if (other && other != line && window.Overlaps(other->GetDoubleRect()))
            check->Process(*line, *other);
    });
    if (!check->GetHasErrors())
        return false;
    const TDoubleCoord place{error.FErrX, error.FErrY};
    return std::ranges::any_of(check->GetErrors()->ElementsOf<TErrorGeometryElement>(),
                               [&](const TErrorGeometryElement* found) {
                                   return Distance(TDoubleCoord{found->FErrX, found->FErrY}, place) <= reach;
                               });
}

std::vector<Ref<TErrorGeometryElement>> TErrorLayerTool::StandingApproaches(
    const std::vector<Ref<TErrorGeometryElement>>& listed)
{
    // A border edited in place since the check, a vertex moved onto its neighbour's or away from it, may
    // approach no border there any more: its error went with the edit, and the snap must neither count it
    // nor snap the borders there.
    std::vector<Ref<TErrorGeometryElement>> standing;
    for (const Ref<TErrorGeometryElement>& error : listed) {
        if (error && !ApproachStands(*error, Reach(ToleranceOf(*error))))
            error->Drop();
        else if (error)
            standing.push_back(error);
    }
    return standing;
}

void TErrorLayerTool::SnapApproaches(const std::vector<Ref<TErrorGeometryElement>>& listed)
{
    if (!FLines)
        return;
    // Leaving out those that a repair of short segments has taken away since they were judged. Approaches that
    // a check of the planner's found within another tolerance than the board's are snapped by theirs.
    std::map<double, std::vector<Ref<TErrorGeometryElement>>> byTolerance;
    for (const Ref<TErrorGeometryElement>& error : listed) {
        if (error)
            byTolerance[ToleranceOf(*error)].push_back(error);
    }
    for (const auto& [tolerance, errors] : byTolerance)
        SnapApproachesWithin(errors, tolerance);
}

void TErrorLayerTool::SnapApproachesWithin(const std::vector<Ref<TErrorGeometryElement>>& listed, double tolerance)
{
    const double reach = Reach(tolerance);
    std::vector<Ref<TErrorGeometryElement>> errors;
    std::ranges::copy_if(listed, std::back_inserter(errors), [](const auto& error) { return bool(error); });
    if (errors.empty())
        return;
    // An approach is told on one line of its pair; the other passes within the tolerance of its place.
    std::vector<TDoubleCoord> places;
    std::vector<const TGeometry*> shown;
    for (const Ref<TErrorGeometryElement>& error : errors) {
        places.push_back({error->FErrX, error->FErrY});
        shown.push_back(error->GetGeometry());
    }
    const auto near = [&](TDoubleCoord at, TDoubleCoord place) { return Distance(at, place) <= reach; };
    const auto passesBy = [&](TPolyLineElement& line, TDoubleCoord place) {
        return line.GetDoubleRect().Grown(reach).Contains(place) && line.IsHitByXY(place.X, place.Y, reach);
    };
    // The batch only borrows the layer's lines, every one that the check measures, a border element or not;
    // the cut pieces take the places of their lines in the layer.
    const Owned<TRectEntity> named = New<TRectEntity>();
    std::vector<const TGeometry*> snapped;
    FLines->ForEach<TGeometryElement>([&](TGeometryElement& element) {
        auto* line = As<TPolyLineElement>(element.GetGeometry());
        if (!line)
            return;
        if (std::ranges::find(shown, line) != shown.end() ||
            std::ranges::any_of(places, [&](TDoubleCoord place) { return passesBy(*line, place); })) {
            named->AddElement(&element);
            snapped.push_back(line);
        }
    });
    // Another error told near one of the places is the approach of its border to those that pass within the
    // tolerance of its own place. Its fault is mended only where all of these are snapped too: one whose other
    // border lies beyond the places stays in the map, and so in the list, as do the copies that the snap makes
    // of it for the pieces of its border.
    const auto isSnapped = [&](const TGeometry* line) { return std::ranges::find(snapped, line) != snapped.end(); };
    const auto nearOne = [&](TDoubleCoord at) {
        return std::ranges::any_of(places, [&](TDoubleCoord place) { return near(at, place); });
    };
    std::vector<TDoubleCoord> standing;
    for (const Ref<TErrorGeometryElement>& error : ErrorsWithCode(FApproachCode)) {
        const TDoubleCoord at{error->FErrX, error->FErrY};
        if (std::ranges::find(errors, error) != errors.end() || !nearOne(at))
            continue;
        bool allSnapped = true;
        FLines->ForEach<TGeometryElement>([&](TGeometryElement& element) {
            auto* line = As<TPolyLineElement>(element.GetGeometry());
            if (allSnapped && line && passesBy(*line, at) && !isSnapped(line))
                allSnapped = false;
        });
        if (!allSnapped)
            standing.push_back(at);
    }
    if (!named->NoElements()) {
        const Owned<TClearLines> snap = New<TClearLines>();
        snap->SetSnapDistance(tolerance);
        snap->SetInput(named);
        snap->DoIt();
        named->RemoveElementsIf([](TElement*) { return true; });
    }
    // The lines that came too close now meet, so none of these errors stands, nor one told from the other line
    // of a pair.
    for (const Ref<TErrorGeometryElement>& error : ErrorsWithCode(FApproachCode)) {
        if (!error)
            continue;
        const TDoubleCoord at{error->FErrX, error->FErrY};
        if (std::ranges::find(errors, error) != errors.end() ||
            (nearOne(at) && std::ranges::find(standing, at) == standing.end()))
            error->Free();
    }
}

void TErrorLayerTool::RepairKinds(const std::vector<Ref<TErrorGeometryElement>>& errors)
{
    // A border given since the check the colour and symbol of its kind, or the kind of its colour and symbol,
    // has no fault left: its error went with the edit, and the repair must not count it.
    auto* kinds = As<TKavonDruhCollection>(FKinds.Get());
    const auto looksItsKind = [&](TErrorGeometryElement& error) {
        TGeometry* shape = error.GetGeometry();
        TElement* border = shape && kinds ? shape->FindClassWithOwnerInOwners(TGeometryElement::StaticClass(), FLines)
                                          : nullptr;
        const TKavonDruh* kind = border ? kinds->SelectDruh(border->GetPropertyIntByName("Druh")) : nullptr;
        return kind && kind->FBarva == border->GetPropertyIntByName("Barva") &&
               kind->FZnacka == border->GetPropertyIntByName("Znacka");
    };
    Owned<TOwnerEntity> batch = New<TOwnerEntity>();
    for (const Ref<TErrorGeometryElement>& error : errors) {
        if (error && looksItsKind(*error))
            error->Drop();
        else if (error)
            batch->AddElement(error.Get());
    }
    const Owned<TSolveDruhBarvaZnacka> repair = New<TSolveDruhBarvaZnacka>();
    repair->FLayer = FLines.Get();
    repair->FDruhy = FKinds.Get();
    repair->SetInput(batch);
    repair->DoIt();
    // The errors belong to the layer; the batch only borrowed them.
    batch->RemoveElementsIf([](TElement*) { return true; });
}

void TErrorLayerTool::JoinPiecesAt(const std::vector<TDoubleCoord>& places)
{
    if (!FLines || places.empty())
        return;
    const auto endsAt = [](const TPolyLineElement& line, TDoubleCoord place) {
        const Path vertices = line.Coords();
        return !vertices.empty() && (vertices.front() == place || vertices.back() == place);
    };
    // Pieces that differ in colour or symbol at a place stay two borders: one of them would take the other's.
    std::vector<TDoubleCoord> joints;
    for (const TDoubleCoord place : places) {
        const TKavonLineElement* first = nullptr;
        bool alike = true;
        FLines->ForEach<TKavonLineElement>([&](TKavonLineElement& element) {
            const auto* line = As<TPolyLineElement>(element.GetGeometry());
            if (!line || !endsAt(*line, place))
                return;
            if (!first)
                first = &element;
            else if (element.FBarva != first->FBarva || element.FZnacka != first->FZnacka)
                alike = false;
        });
        if (alike)
            joints.push_back(place);
    }
    // The other borders take part in the nodes, so that a place where a third border meets is no joint.
    // Both batches only borrow the layer's borders.
    const Owned<TOwnerEntity> pieces = New<TOwnerEntity>();
    const Owned<TOwnerEntity> others = New<TOwnerEntity>();
    FLines->ForEach<TKavonLineElement>([&](TKavonLineElement& element) {
        const auto* line = As<TPolyLineElement>(element.GetGeometry());
        const auto endsThere = [&](TDoubleCoord place) { return line && endsAt(*line, place); };
        const bool apart = std::ranges::any_of(places, [&](TDoubleCoord place) {
            return endsThere(place) && std::ranges::find(joints, place) == joints.end();
        });
        const bool piece = !apart && std::ranges::any_of(joints, endsThere);
        (piece ? pieces : others)->AddElement(&element);
    });
    // An error shown on a piece that the join takes into another shows the joined border, which now carries
    // the piece's stretch: a point in its first segment, which no other border passes. Each lets go of its
    // piece's shape until then, as it would go with that shape.
    std::vector<std::pair<Ref<TErrorGeometryElement>, TDoubleCoord>> shownOnPieces;
    std::vector<Ref<TKavonLineElement>> joined;
    for (TKavonLineElement* piece : pieces->ElementsOf<TKavonLineElement>()) {
        joined.emplace_back(piece);
        auto* line = As<TPolyLineElement>(piece->GetGeometry());
        const Path vertices = line ? line->Coords() : Path();
        if (vertices.size() < 2)
            continue;
        const TDoubleCoord inside{(vertices[0].X + vertices[1].X) / 2, (vertices[0].Y + vertices[1].Y) / 2};
        for (TEntity* owner : line->Owners()) {
            if (auto* error = As<TErrorGeometryElement>(owner); error && FLayer && FLayer->Contains(error))
                shownOnPieces.emplace_back(error, inside);
        }
    }
    for (const auto& [error, inside] : shownOnPieces)
        error->RemoveElement(error->GetGeometry());
    if (!pieces->NoElements()) {
        const Owned<TJoinKavonLines> joiner = New<TJoinKavonLines>();
        joiner->FRefLines = others.Get();
        joiner->SetInput(pieces);
        joiner->DoIt();
    }
    for (TOwnerEntity* batch : {pieces.Get(), others.Get()})
        batch->RemoveElementsIf([](TElement*) { return true; });
    for (const auto& [error, inside] : shownOnPieces) {
        if (!error)
            continue;
        for (const Ref<TKavonLineElement>& piece : joined) {
            auto* line = piece ? As<TPolyLineElement>(piece->GetGeometry()) : nullptr;
            if (line && line->IsHitByXY(inside.X, inside.Y, 1e-6)) {
                error->SetGeometry(line);
                if (auto* layer = As<TRectEntity>(FLayer.Get()))
                    layer->UpdateRect(error.Get());
                break;
            }
        }
        // Its stretch is no border's any more.
        if (error && error->GetNoGeometry())
            error->Drop();
    }
}

bool TErrorLayerTool::RepairError(TElement* element)
{
    const Ref<TErrorGeometryElement> error = As<TErrorGeometryElement>(element);
    if (!error)
        return false;
    const int code = error->FErrorCode;
    if (code == FShortCode && Measures()) {
        std::vector<TDoubleCoord> pulled;
        RepairShortSegment(*error, pulled);
        JoinPiecesAt(pulled);
    } else if (code == FApproachCode && Measures()) {
        SnapApproaches(StandingApproaches({error}));
    } else if (code == FKindCode) {
        RepairKinds({error});
    }
    return !error;
}

int TErrorLayerTool::RepairAll()
{
    const auto gone = [this] {
        const auto* errors = As<TErrorElementCollection>(FLayer.Get());
        return errors ? errors->FGone : 0;
    };
    const int before = FLayer ? FLayer->Count() : 0;
    const int goneBefore = gone();
    if (Measures()) {
        // Approaches are judged as the check left them, before the repairs of short segments mend some.
        const auto approaches = StandingApproaches(ErrorsWithCode(FApproachCode));
        std::vector<TDoubleCoord> pulled;
        for (const Ref<TErrorGeometryElement>& error : ErrorsWithCode(FShortCode)) {
            if (error)
                RepairShortSegment(*error, pulled);
        }
        JoinPiecesAt(pulled);
        SnapApproaches(approaches);
    }
    if (const auto kinds = ErrorsWithCode(FKindCode); !kinds.empty())
        RepairKinds(kinds);
    // Errors that went with the borders that the repairs took away are told apart.
    return before - (FLayer ? FLayer->Count() : 0) - (gone() - goneBefore);
}

} // namespace kib
