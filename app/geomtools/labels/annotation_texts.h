#pragma once

#include "app/geomtools/labels/annotation_creator.h"
#include "app/geomtools/labels/cell_index.h"
#include "app/geomtools/labels/text_measuring.h"
#include "geo/network/plane/box_index.h"
#include "geo/space/quad_tree.h"
#include "geo/space/collections.h"

namespace kib {

class TPolyLineElement;

/// Writes each visible label of the input as a free text, laid out in its stroked font, and each of its
/// leader lines as a line, so that the labels can go out in the older format. The texts are the output.
class TCreateTextsAndLinesFromTextAnnotation : public TBGIFTool {
    KIB_CLASS(TCreateTextsAndLinesFromTextAnnotation, TBGIFTool)
public:
    void DoIt() override;
    void Process(TElement* element);

    /// Made on first use.
    TGeometryElementCollection* GetTexts();
    TGeometryElementCollection* GetLines();

    int FLineGroup = 0;
    int FLineColor = 0;
    int FLineSymbol = 0;

private:
    void WriteText(TGeometryTextAnnotation& annotation);

    Ref<TGeometryElementCollection> FTexts;
    Ref<TGeometryElementCollection> FLines;
};

/// Turns a drawing of free texts and lines into labels of the input's elements: a text becomes the label of
/// the element whose property it shows, where it stands, and a line that leads from it to that element
/// becomes its leader line. The elements that got no text then get hidden labels, as the base tool gives.
class TCreateTextAnnotationFromTextsAndLines : public TCreateTextAnnotation {
    KIB_CLASS(TCreateTextAnnotationFromTextsAndLines, TCreateTextAnnotation)
public:
    void DoIt() override;

    void FindTextAndLines();
    void PrepareQTree();
    void ProcessTexts();
    bool CHeckTextRectangle(TKavonTextElement* text);

    Ref<TEntity> FTexts;
    double FLinSnapDistance = 0;
    double FLinkTolerance = 0;
    bool FNoFous = false;
    bool FFreeFous = false;
    /// The texts still to place; after the run those that found no place.
    Ref<TGeometryElementCollection> FTXT;
    Ref<TGeometryElementCollection> FLIN;
    /// The lines that were used for nothing.
    Ref<TOwnerEntity> FNSL;

private:
    /// The texts of the kinds to place, measured, in their order; the lines go to LIN.
    std::vector<TKavonTextElement*> MeasuredTexts();
    /// Places the texts by the passes in turn, and answers those that found no place, in their order.
    std::vector<TKavonTextElement*> PlaceTexts(std::vector<TKavonTextElement*> texts);
    bool Shows(TElement* element, const QString& text) const;
    /// The same, and the element's text as read.
    bool Shows(TElement* element, const QString& text, QString& shown) const;
    TGeometryTextAnnotation& NewAnnotation(TKavonTextElement& text);
    /// The label has just been made for the part of the element, which shows that text (read already, or a
    /// null text); `position` is the element's in the input where it is known, else -1. Notes it for the
    /// base steps where it is sound.
    void Made(const TGeometryTextAnnotation& label, const TGeometryElement& element, TGeometry& part,
              const QString& shown, int position);
    bool PlaceLinked(TKavonTextElement& text);
    bool PlaceByPosition(TKavonTextElement& text);
    bool PlaceByLeader(TKavonTextElement& text);
    bool PlaceNearby(TKavonTextElement& text);
    /// Lines still unused lead labels placed already to their areas: each line goes to the label whose
    /// centre is nearest its near end.
    void ProposeLeaders();
    std::vector<TPolyLineElement*> LinesNear(TDoubleCoord point) const;
    /// A line that may lead a label at `centre` to an area: its far end is the one away from the centre.
    struct Leader {
        TPolyLineElement* line;
        TDoubleCoord far, near;
    };
    /// The lines near `centre` that no label uses yet and that have two points at least.
    std::vector<Leader> FreeLeadersNear(TDoubleCoord centre) const;

    /// The element of the input at the point, as LEVEL QT finds it.
    TGeometryElement* ElementAt(TDoubleCoord point);
    /// The same, whether the element's own hit test found the point on it already, and the element's position
    /// in the input where that is known.
    struct Hit {
        TGeometryElement* element = nullptr;
        bool tested = false;
        int position = -1;
    };
    Hit HitAt(TDoubleCoord point);
    /// While a walk over the texts is at `index`, searches the packed index at the centre of a text ahead and
    /// asks the processor for what the hit tests will read of the entries found for those nearer.
    void Foresee(std::span<TKavonTextElement* const> texts, size_t index);
    /// Calls `visit` with the position of each entry whose rectangle holds the point, by the cells or else the
    /// packed index.
    template <class Visit>
    void VisitEntriesAt(TDoubleCoord point, Visit&& visit) const;
    /// LEVEL QT, made when a search first needs its order.
    TRectEntityQTree& LevelQT();

    Ref<TGeometryAnnotationCollection> labels_;
    Owned<TCheckKavonTextRectangle> measure_;
    Owned<TRectEntityQTree> FLevelQT;
    /// The input's entries and cells of their rectangles, which answer most searches at a point without the
    /// tree, or a packed index of them where the rectangles are too uneven for cells; neither where an entry
    /// has no valid rectangle.
    std::vector<TRectEntity*> levelEntries_;
    std::optional<CellIndex> levelCells_;
    std::optional<BoxIndex> levelIndex_;
    /// The index's answers at the centres of texts ahead of the walk, each kept until a search at the same
    /// point takes it; the index does not change during the run, so the answer is the search's own.
    struct Foreseen {
        const TKavonTextElement* text = nullptr;
        TDoubleCoord point;
        QVarLengthArray<int, 4> positions;
        QVarLengthArray<const TGeometry*, 4> shapes;
        bool kept = false;
    };
    std::array<Foreseen, 8> foreseen_;
    Owned<TRectEntityQTree> FLinkQT;
    Owned<TRectEntityQTree> FLinQT;
    Owned<TOwnerEntity> usedLines_;
};

/// Where every part of a stand of several parts carries a visible linked label, leaves only the first of
/// them visible. The stands so tidied are listed in Solved, those left alone for a part without such a label
/// in Touched. The input is the label layer; the output an entity that holds the two lists.
class TSetPorostTextVisibility : public TTool {
    KIB_CLASS(TSetPorostTextVisibility, TTool)
public:
    void DoIt() override;
    /// False, with the reason as the output's name, without labels.
    bool Prepare();

    TGeometryAnnotationCollection* GetGACollection() const;

    QString FOutputText;
    QString FSolvedText;
    QString FTouchedText;
    QString FComment;
    Ref<TGeometryElementCollection> FSolved;
    Ref<TGeometryElementCollection> FTouched;
    Ref<TOwnerEntity> FEDone;
    /// The labels that the last run hid: none means the map is as it was.
    int FHidden = 0;

private:
    void Tidy(TGeometryTextAnnotation& annotation, TGeometryAnnotationCollection& labels);
};

} // namespace kib
