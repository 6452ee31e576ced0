#pragma once

#include "app/geomtools/labels/text_measuring.h"
#include "geo/space/collections.h"

namespace kib {

class TGeometryAnnotationCollection;
class TGeometryTextAnnotation;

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

private:
    void Tidy(TGeometryTextAnnotation& annotation, TGeometryAnnotationCollection& labels);
};

} // namespace kib
