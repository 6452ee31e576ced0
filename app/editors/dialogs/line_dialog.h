#pragma once

#include "app/editors/dialogs/multimedia_manager.h"
#include "app/geomtools/search/snapping.h"
#include "app/shell/dialogs/zarno_dialog.h"
#include "geo/space/geometry_element.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace kib {

/// What a line editor tells its dialog.
class TSimpleLineDialog : public TZarnoDialog {
    KIB_CLASS(TSimpleLineDialog, TZarnoDialog)
public:
    virtual void SetFreeToDelete(bool free) { FFreeToDelete = free; }
    virtual void SetFreeToChangeGeometry(bool free) { FFreeToChangeGeometry = free; }
    virtual void SetAllowSwapDirection(bool allow) { FAllowSwapDirection = allow; }

    Ref<TPointLineSnapTool> FSnapTool;

protected:
    bool FFreeToDelete = false;
    bool FFreeToChangeGeometry = false;
    bool FAllowSwapDirection = false;
};

class TLineDialog_Form : public TZarnoDialog_Form {
public:
    TLineDialog_Form();

    void ShowLine(const TPolyElement& line);
    void ShowRights(bool mayDelete, bool mayReshape);
    /// Stepping on to the next line under the click leaves a changed line as it is, so it is offered only
    /// for a line that is unchanged.
    void OfferNextLine(bool offered);
    /// Shows "Pokračovat" whatever the rights say.
    void OfferContinue();
    /// Without a tool the panel is hidden.
    void ShowSnapping(const TPointLineSnapTool* tool);
    void WriteSnapping(TPointLineSnapTool& tool) const;

protected:
    /// The length and the count; a descendant adds its own rows.
    QFormLayout* Rows;

private:
    QWidget* CreateSnapPanel();

    QLabel* l_length;
    QLabel* l_Count;
    QPushButton* b_DeleteLine;
    QPushButton* b_CreateCopy;
    QPushButton* BitBtn1;
    std::vector<QPushButton*> reshapeButtons_;
    QWidget* SnapPanel;
    std::vector<std::pair<QCheckBox*, bool TPointLineSnapTool::*>> snapBoxes_;
    QLineEdit* ed_SnapDistance;
};

/// What a handler that stands in for the form is told, and may change from Snap on.
struct UserLineDialog {
    TPropertyGeometryElement* LIN = nullptr;
    TElementMultiMediaManager* MManager = nullptr;
    bool Karto = true;
    double Length = 0;
    int CoordCount = 0;
    QString DruhyList;

    bool Snap = false;
    bool SnapToLine = false;
    bool SnapToLinePoint = false;
    bool SnapToLineBody = false;
    double SnapDistance = 0;
    int Druh = 0;
    int Barva = 0;
    int Znacka = 0;
    int Presnost = 0;
    int aresult = 0;
};
using TOnUserLineDialogEvent = std::function<void(UserLineDialog&)>;

/// Shows the length of the input, a line or its element, and the editor's snapping, and asks what to do
/// next. The result is mrOk, mrCancel or a LineDialogResult.
class TLineDialog : public TSimpleLineDialog {
    KIB_CLASS(TLineDialog, TSimpleLineDialog)
public:
    void DoIt() override;
    void SetMMLog(TElement* log) override;
    void SetFreeToDelete(bool free) override;
    void SetFreeToChangeGeometry(bool free) override;

    TLineDialog_Form* Form() const { return static_cast<TLineDialog_Form*>(aForm()); }
    TElementMultiMediaManager* GetMMManager() { return NamedPart(FMMManager, "MMManager"); }

    TOnUserLineDialogEvent OnUserLineDialog;

protected:
    void CreateForm() override;
    /// Adds the line's measures and the snapping to the values, and lets the handler answer.
    void AskHandler(const TPolyElement& line, UserLineDialog& values);

private:
    Ref<TElementMultiMediaManager> FMMManager;
};

} // namespace kib
