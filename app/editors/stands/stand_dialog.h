#pragma once

#include "app/editors/stands/stand_form.h"
#include "app/mapview/window/graphic_frame.h"
#include "app/shell/interaction/forest_model_selector.h"
#include "app/shell/interaction/parcel_model_selector.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "kernel/values/list_elements.h"

namespace kib {

class Tgis_Taxator_Collection;

/// Files an area in the forest's division, and edits the stand group, or without DET the stand, that it
/// belongs to. The input is the area. The output is its unit: none before the run for a new area, and after
/// "OK" the one that holds it now. Naming another unit moves the area there; naming a group of the stand that
/// exists merges the two.
///
/// The dialog also shows the parcel group that lies under the area, and colours the group by its age class:
/// from ColorList, by the Oxan scheme of the stand letters, or by a user's script.
class TLHCPDialog : public TZarnoDialog {
    KIB_CLASS(TLHCPDialog, TZarnoDialog)
public:
    void DoIt() override;
    /// A stored Oxan list comes back twice, by its property and as a child; one of each list stays.
    void Loaded() override;
    TLHCPDIalog_Form* Form() const { return static_cast<TLHCPDIalog_Form*>(aForm()); }

    /// The number in the palette that the group gets.
    int GetColor() const;
    /// Paints the swatch and the preview in the colour and hatch of the fields.
    void ShowColor();
    /// Derives the age class, colour and hatch from the stand letter and the group's number.
    void OxanChange();
    /// Runs the user's colouring script.
    void UserChange();

    TIntegerListElement* Colors() { return NamedPart(colors_, "COLORS"); }
    TIntegerListElement* Oxan_Colors() { return NamedPart(oxanColors_, "OXAN_COLORS"); }
    TIntegerListElement* Oxan_Srafy() { return NamedPart(oxanHatches_, "OXAN_SRAFY"); }
    TForestModelSelector* FMSelector() { return NamedPart(forestSelector_, "FMSelector"); }
    TParcelModelSelector* PMSelector() { return NamedPart(parcelSelector_, "PMSelector"); }
    /// Null while the world has no list of surveyors.
    Tgis_Taxator_Collection* Taxators();
    /// Made with the form.
    TZarnoGraphicFrame* GFrame() const { return preview_; }
    TKavonAreaElement* ARE() const { return previewArea_; }

    void SetEdBarva(int color);
    int GetEdSrafa() const;
    void SetEdSrafa(int hatch);
    void SetUserText(const QString& text);
    void SetOxan(bool oxan);
    /// A profile of the order in which Enter moves through the fields; only with DET.
    void SetCursorMovingName(const QString& name);

    Ref<TElement> FFrame;
    QString FComment;
    QString FNewObjectText;
    QString FOldObjectText;
    bool FDET = false;
    int FMezBezlesi = 0;
    /// The colour of a stand.
    int FZAKColor = 0;
    QString FDynamicProps;
    QString FKATSList;
    /// The letters of stands, each of which has its colour at the same place in Oxan_Colors.
    QString FOxan_PorostList;
    bool FOxan = false;
    bool FUser = false;
    QString FUserScript;
    QString FCursorMovingName;
    QString FCursorMoving;
    // What the fields of the division, the surveyor and its level said at the last "OK".
    QString FtxLHC;
    QString FtxLS;
    QString FtxOddeleni;
    QString FtxDilec;
    QString FtxPorost;
    QString FtxTaxator;
    QString FtxVoqPro;

protected:
    void CreateForm() override;

private:
    TEntity* Data();
    void CreatePreview();
    void PaintPreview(int color, int hatch);
    void PlainSwatch();
    void RunScript(const QString& path);
    Tgis_SkupinaParcel* ParcelGroupAt(TDoubleCoord point);
    void ShowParcelGroup(const Tgis_SkupinaParcel* found);
    void ShowArea(const TAreaElement& area, Tgis_ForestUnit* unit);
    void ShowGroup(const Tgis_PorostniSkupina& group);
    void ShowLandOf(const Tgis_ForestUnit& unit);
    void ShowSurveyor(const Tgis_ForestUnit* unit);
    Tgis_ForestUnit* StandAt(TDoubleCoord point);

    void KeepTexts();
    Tgis_ItemsForestUnit* CreateParent();
    Tgis_ForestUnit* FileArea(TAreaElement& area, Tgis_ForestUnit* edited);
    void WriteAttributes(Tgis_ForestUnit& unit);
    void WriteSurveyor(Tgis_ForestUnit& unit);

    Ref<TIntegerListElement> colors_;
    Ref<TIntegerListElement> oxanColors_;
    Ref<TIntegerListElement> oxanHatches_;
    Ref<TForestModelSelector> forestSelector_;
    Ref<TParcelModelSelector> parcelSelector_;
    /// Window objects, so they are no children and are not stored with the tool model.
    Owned<TZarnoGraphicFrame> preview_;
    Owned<TKavonAreaElement> previewArea_;
    /// Within a showing, whether the user was told of a colouring script that is missing; none between
    /// showings.
    std::optional<bool> missingScriptTold_;
    /// The group last computed by OxanChange.
    int oxanColor_ = 0;
    /// What the parcel look-up found under the area.
    Ref<Tgis_SkupinaParcel> parcelGroup_;
    /// A new unit outside the hierarchy, until the editor takes it.
    Owned<Tgis_ForestUnit> loose_;
};

} // namespace kib
