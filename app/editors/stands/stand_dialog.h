#pragma once

#include "app/editors/stands/stand_form.h"
#include "geo/space/area_element.h"

namespace kib {

/// Files an area in the forest's division, and edits the stand group, or without DET the stand, that it
/// belongs to. The input is the area. The output is its unit: none before the run for a new area, and after
/// "OK" the one that holds it now. Naming another unit moves the area there.
class TLHCPDialog : public TZarnoDialog {
    KIB_CLASS(TLHCPDialog, TZarnoDialog)
public:
    void DoIt() override;
    TLHCPDIalog_Form* Form() const { return static_cast<TLHCPDIalog_Form*>(aForm()); }
    /// The number in the palette that goes with the age class shown.
    int GetColor() const;

    Ref<TElement> FFrame;
    QString FComment;
    QString FNewObjectText;
    QString FOldObjectText;
    bool FDET = false;
    int FMezBezlesi = 0;
    /// The colour of a stand.
    int FZAKColor = 0;
    // Lists between commas: colours by age class, user-defined properties, and forest categories.
    QString FColorList;
    QString FDynamicProps;
    QString FKATSList;

protected:
    void CreateForm() override;

private:
    TEntity* Data();
    void ShowColor();
    void ShowArea(const TAreaElement& area, Tgis_ForestUnit* unit);
    void ShowGroup(const Tgis_PorostniSkupina& group);
    void ShowSurveyor(const Tgis_ForestUnit* unit);
    Tgis_ForestUnit* StandAt(TDoubleCoord point);

    Tgis_ItemsForestUnit* CreateParent();
    Tgis_ForestUnit* FileArea(TAreaElement& area, Tgis_ForestUnit* edited);
    void WriteAttributes(Tgis_ForestUnit& unit);
    void WriteSurveyor(Tgis_ForestUnit& unit);

    /// A new unit outside the hierarchy, until the editor takes it.
    Owned<Tgis_ForestUnit> loose_;
};

} // namespace kib
