#pragma once

#include "geo/space/area_element.h"
#include "geo/space/geometry_element.h"
#include "kernel/tool.h"

#include <QSet>

namespace kib {

class TQTree;

/// Repairs a layer of areas after its lines were imported or edited: joins the lines, builds the areas that
/// they enclose, and gives each element those that lie under the reference points of its old ones.
class TAreaLayerReconstruction : public TTool {
    KIB_CLASS(TAreaLayerReconstruction, TTool)
public:
    void DoIt() override;
    /// Lines, Areas, and then LostEntity for any further argument.
    QString NumberToPropertyName(int number) override
    {
        return number == 0 ? "Lines" : number == 1 ? "Areas" : "LostEntity";
    }

    Ref<TEntity> FLines;
    /// By default the input.
    Ref<TEntity> FAreas;
    /// Gets the old areas that have no new one of their own.
    Ref<TEntity> FLostEntity;
    QString FComment;

private:
    void ReconstructLines();
    void ReconstructAreas();
    void ReplaceParts(TGeometryElement& element, const TQTree& built);
    void ReportLost(const QString& text, TAreaElement& part);

    QSet<const TAreaElement*> taken_;
};

} // namespace kib
