#pragma once

#include "app/geomtools/checks/check_tool.h"

namespace kib {

/// The map's layer of errors and the project's list of errors that the user has accepted. A check's run
/// replaces that check's earlier errors in the layer, and each error goes to the protocol with its place.
/// Errors are known in the layer by the code of their check; two checks of one code that the same board
/// publishes, as a planner's checks of one fault in two layers, both keep theirs.
class TErrorLayerTool : public TTool {
    KIB_CLASS(TErrorLayerTool, TTool)
public:
    /// Publish, for the check that is the input.
    void DoIt() override;
    /// Takes the errors of the check, or of each check of a TCheckAndCreateErrorElements, into the layer and
    /// answers how many there are.
    int PublishErrors(TTool* check);
    /// Empties the layer. Accepted errors stay accepted.
    void Clear();
    /// Moves the errors of the layer into KnownErrors; a check given them skips them from then on.
    int Accept();

    /// Repairs what the error shows, if its code is one of those below, and answers whether it is gone.
    /// Short segments are lines without length (freed), short lines (pulled into a node) or vertices too
    /// close together (removed); approaches are snapped together; kinds are taken from colour and symbol.
    /// Short segments and approaches want a tolerance above nought. An error whose fault an edit since the check
    /// has mended goes as gone, and its border stays as edited.
    bool RepairError(TElement* error);
    /// The same for every error of the layer; answers how many are gone, but for those that went by themselves
    /// with their shapes (TErrorElementCollection::FGone).
    int RepairAll();

    Ref<TEntity> FLayer;
    Ref<TEntity> FKnownErrors;
    /// Of the last Publish.
    int FFound = 0;
    int FSkipped = 0;
    /// How many map elements the checks of the last Publish could not look at (TCheckTool::FUnlooked).
    int FUnlooked = 0;
    /// Why the checks of the last Publish that could check nothing did not, joined; empty when all checked.
    QString FNotChecked;
    /// The layers that the checks of the last Publish found without elements, as they tell it (TCheckTool::FEmpty),
    /// joined; empty when none.
    QString FEmpty;

    /// The titles of the checks that one command makes, in their order, separated by ";". When the user breaks
    /// off the script that set them, each not yet published is told in the protocol as not checked, but for the
    /// one at work, which has told its own break: the planner reads which checks the map has not had.
    QString GetPlanned() const { return planned_.join(';'); }
    void SetPlanned(const QString& titles);
    /// The check, or run of checks, that the command makes now: if the break reaches it, it tells the break
    /// itself.
    TTool* GetMaking() const { return FMaking.Get(); }
    void SetMaking(TTool* making);

    // What the repairs work on.
    Ref<TEntity> FLines;
    /// A TKavonDruhCollection.
    Ref<TElement> FKinds;
    double FTolerance = 0;
    int FShortCode = 0;
    int FApproachCode = 0;
    int FKindCode = 0;

private:
    /// At the break of the script that planned the checks.
    void TellUnmade();

    /// An error that this board has put into the layer, with the title of the check that found it and the
    /// Publish that did: a check of the same code published after it leaves it there, but for the same check
    /// run again.
    struct Published {
        Ref<TErrorGeometryElement> error;
        QString check;
        int run = 0;
    };
    std::vector<Published> published_;
    /// How many times it has published.
    int runs_ = 0;

    Ref<TTool> FMaking;
    QStringList planned_;
    /// Of the planned checks, those that have told their own break.
    QStringList toldItself_;

    /// Whether the tolerance tells what is short or near: without one, a script's mistake, the board repairs
    /// neither short segments nor approaches, and leaves their errors listed.
    bool Measures() const { return FTolerance > 0; }
    /// Adds to `pulled` the ends of a short border that was pulled into a node: one of them is that node.
    void RepairShortSegment(TErrorGeometryElement& error, std::vector<TDoubleCoord>& pulled);
    /// Snaps together the borders that the approaches show, and those that come within the tolerance of
    /// their places, and nothing else of the layer; then frees these errors and those of the same places.
    void SnapApproaches(const std::vector<Ref<TErrorGeometryElement>>& listed);
    /// The same for approaches found within one tolerance, which is the snapping distance.
    void SnapApproachesWithin(const std::vector<Ref<TErrorGeometryElement>>& errors, double tolerance);
    /// Whether the border that the approach shows, as it is now, still comes within the tolerance of another
    /// border, without meeting it, at the error's place (within `reach` of it).
    bool ApproachStands(TErrorGeometryElement& error, double reach) const;
    /// Those of the errors whose approaches stand; the others go as gone.
    std::vector<Ref<TErrorGeometryElement>> StandingApproaches(const std::vector<Ref<TErrorGeometryElement>>& listed);
    /// A hair more than the tolerance, which the check counts in.
    static double Reach(double tolerance) { return tolerance * (1 + 1e-9) + 1e-9; }
    /// That within which the check found the approach, which a script of the planner's may have set otherwise
    /// than the board; the board's for an error that keeps none.
    double ToleranceOf(const TErrorGeometryElement& error) const
    {
        return error.FTolerance > 0 ? error.FTolerance : FTolerance;
    }
    void RepairKinds(const std::vector<Ref<TErrorGeometryElement>>& errors);
    std::vector<Ref<TErrorGeometryElement>> ErrorsWithCode(int code) const;
    /// Pieces of borders that now meet at one of the places, where nothing else does, become one line again.
    /// Borders that meet alone elsewhere are drawn so, and stay as they are.
    void JoinPiecesAt(const std::vector<TDoubleCoord>& places);
};

} // namespace kib
