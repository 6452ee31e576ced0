#pragma once

#include "app/geomtools/labels/text_measuring.h"
#include "app/mapview/elements/annotations.h"

#include <optional>
#include <unordered_set>

namespace kib {

/// Gives the label a leader line to each of its geometries that it stands outside of, ending on the edge of
/// the text's box; a leader's anchor that has been moved stays. Takes the others away. Answers how many
/// leader lines it drew, moved or took away.
int CheckLeaderLines(TGeometryTextAnnotation& annotation);
/// The same for these of its geometries, in this order.
int CheckLeaderLines(TGeometryTextAnnotation& annotation, std::span<TGeometry* const> parts);

/// Keeps a layer of labels, the output, in step with a layer of elements, the input. Labels whose geometry
/// was rebuilt take the new one, every part without a label gets one, and all are styled, measured and given
/// their leader lines. A label stays where it has been put.
class TCreateTextAnnotation : public TBGIFTool {
    KIB_CLASS(TCreateTextAnnotation, TBGIFTool)
public:
    void DoIt() override;

    /// Derives the label's style from its text, moves a linked one to its partner, and measures it.
    void CHeckRectANdStyle(TGeometryTextAnnotation& annotation);
    /// Gives it a leader line to each of its parts that it stands outside, and takes the others away.
    void CheckFousy(TGeometryTextAnnotation& annotation);

    // These are copied into the collection.
    QString FElementClassName;
    bool FGProperty = false;
    QString FPropertyName;
    QString FAltPropertyName;
    int FStyle = 0;
    bool FNoGeometry = false;
    bool FByText = false;

    /// Marks an alternative text.
    int FAltStyle = 0;
    /// With CheckStyle1, the styles of texts that begin with a number from CHeckValue up.
    int FStyle1 = 0;
    int FAltStyle1 = 0;
    bool FCheckStyle1 = false;
    int FCHeckValue = 0;
    /// Each new label stands that far to the left of the label that its part has in this other layer.
    Ref<TGeometryElementCollection> FLinkToCollection;
    double FLinkDistance = 0;
    /// A positive integer in this property underlines the text.
    QString FUnderlinePropertyName;
    bool FNewIsInvisible = false;
    /// What the last run changed in the labels: parts dropped, lost anchors placed or dropped, labels made or
    /// freed, labels given another style, place or box, leader lines drawn, moved or taken away, and the
    /// layer's settings where it holds labels. 0 leaves the map as it was.
    int FChanged = 0;

protected:
    /// The run without setting Changed back to 0, for a tool that has counted changes of its own before it.
    void KeepInStep();

    /// What a tool that makes labels of the output just before its run of this one knows of them, so that
    /// the run need not look at them again. The next run takes it.
    struct MadeLabels {
        /// Labels of the output, in their order there, each holding one part (after its leader line, if any)
        /// of an element of the layer, of the labelled class, that the part leads up to first: none holds a
        /// stray part or a lost anchor, and each labels something.
        std::vector<const TGeometryTextAnnotation*> sound;
        /// Beside each, the text that its element shows, where that was read already; else a null text.
        std::vector<QString> texts;
        /// Sound labels that have been changed since, which the run looks at as at any other.
        std::unordered_set<const TGeometryTextAnnotation*> changed;
        /// By the position in the layer, the elements of one part that has a sound label; empty where the
        /// positions are not known.
        std::vector<char> labelled;
    };
    std::optional<MadeLabels> made_;

private:
    struct StrayLook {
        /// A label may hold a lost anchor now: one it held already, or one that a part left.
        bool anchors = false;
        /// A label may label nothing.
        bool empty = false;
    };
    bool TakeCollection();
    StrayLook DropStrayParts(const TEntity& layer, const MadeLabels* made);
    void ReattachLostAnchors(const TEntity& layer);
    void LabelElement(TElement& element);
    void EnsureAnnotation(TRectEntity& labelled, TDoubleCoord anchor);
    /// With the text that the label shows, where it is known.
    void Finish(TGeometryTextAnnotation& annotation, const QString* text);
    void CHeckRectANdStyle(TGeometryTextAnnotation& annotation, const QString* text);

    /// The label of the linked layer that holds the element, or null.
    TGeometryTextAnnotation* PartnerOf(const TElement& element) const;
    bool ReachesCheckValue(TGeometryTextAnnotation& annotation) const;
    /// Lays the text out from that start point, and gives the label its rectangle.
    void Place(TGeometryTextAnnotation& annotation, TDoubleCoord start, const QString* text = nullptr);

    Ref<TGeometryAnnotationCollection> collection_;
};

} // namespace kib
