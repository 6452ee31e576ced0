#pragma once

#include "app/geomtools/labels/text_measuring.h"
#include "geo/space/collections.h"

namespace kib {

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

} // namespace kib
