#pragma once

#include "app/editors/finder/finder_form.h"
#include "app/shell/forms/zarno_frame.h"
#include "app/shell/interaction/forest_model_selector.h"
#include "app/shell/interaction/parcel_model_selector.h"

class QToolButton;

namespace kib {

/// The button that opens and closes the finder.
class TLHCFinder_Frame : public TZarno_Frame {
public:
    TLHCFinder_Frame();

    QToolButton* But;
};

/// Finds a piece of forest or a parcel on the map by its designation, and names the one under the mouse.
class TLHCFinderFrame : public TZarnoFrame {
    KIB_CLASS(TLHCFinderFrame, TZarnoFrame)

public:
    /// Null while the finder is closed.
    TLHCFinder_Form* Form() const { return FForm.get(); }
    bool IsOpen() const { return FForm != nullptr; }
    void SetOpen(bool open);
    void SetFindByZAK(bool byStands);

    TForestModelSelector& FMSelector();
    TParcelModelSelector& PMSelector();

    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;

    int FFormLeft = 0;
    int FFormTop = 0;
    /// The mouse points at parcels, not at the forest.
    bool FPAR = false;

protected:
    void CreateFrame() override;
    void Destroy() override;

private:
    void OpenForm();
    void CloseForm();
    void PointAt(TFrameSelector& selector, const TZarnoMouseEvent& event);

    /// The mouse points at whole stands, not at their groups.
    bool FFindByZAK = false;
    std::unique_ptr<TLHCFinder_Form> FForm;
    Owned<TForestModelSelector> forestSelector_;
    Owned<TParcelModelSelector> parcelSelector_;
};

} // namespace kib
