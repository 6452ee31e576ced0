#pragma once

#include "app/shell/forms/zarno_form.h"
#include "app/shell/forms/zarno_frame.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QWidget;

namespace kib {

class TInterpretMap_SK;
class TMaps_SK;
class TSMO;
class TSpaceGrid;

/// The button of a frame that opens and closes its window.
class TFrameButton_Frame : public TZarno_Frame {
public:
    TFrameButton_Frame(const QString& icon, const QString& hint);

    QToolButton* But;
};

class TMapSpaces_Frame : public TFrameButton_Frame {
public:
    TMapSpaces_Frame();
};

class TSpaceGrid_Frame : public TFrameButton_Frame {
public:
    TSpaceGrid_Frame();
};

/// A button that shows a colour and lets the user choose another.
class ColorPanel;

/// A frame whose button opens a floating window, and which draws over the map after each drawing of it.
class TOverlayFrame : public TZarnoFrame {
    KIB_CLASS(TOverlayFrame, TZarnoFrame)

public:
    /// Whether the window is open; writing opens or closes it.
    bool IsActive() const { return FWindow != nullptr; }
    void SetActive(bool active);

    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    /// Draws the overlays on the frame's device.
    virtual void DrawOverlays() = 0;

    int FFormLeft = 0;
    int FFormTop = 0;
    /// Set by a review of the map, cleared by the end of its drawing.
    bool FWaitForDone = false;

protected:
    void Destroy() override;
    /// A new window, filled from the properties.
    virtual TZARNOForm* NewForm() = 0;
    TFrameButton_Frame* Button() const { return static_cast<TFrameButton_Frame*>(aFrame()); }

    QPointer<TZARNOForm> FWindow;
};

/// The window of the map-space frame: the sheet names under the mouse, the search of a sheet, and what the
/// frame draws.
class TMapSpaces_Form : public TZARNOForm {
public:
    TMapSpaces_Form();

    /// Shows the grid's panels as the check boxes allow.
    void SetEnabling();
    /// Fills the lists of a cadastral page from the system; none empties them.
    void FillCadastral(int page, TMaps_SK* system);

    QTabWidget* PageControl;
    QTabWidget* SMOPages;
    QLabel *l_50, *l_25, *l_10, *l_5, *l_2;
    QComboBox *Combo_SMO_50, *Combo_SMO_Col, *Combo_SMO_Row;
    QCheckBox *cb_ShowSMO, *cb_ShowSMOOverlay;
    QComboBox* c_SMOScale;
    ColorPanel *SMOColorPanel, *SMOOverlayColorPanel;
    QLineEdit *ed_SMOOverlayH, *ed_SMOOverlayV;
    QWidget *SMOPanel, *OverlayPanel;

    /// One page of a cadastral system: 0 Gusterberg, 1 Stepan.
    struct CadastralPage {
        QWidget* page;
        QLabel* label;
        QCheckBox* show;
        ColorPanel* color;
        QCheckBox* sections;
        ColorPanel* sectionsColor;
        QComboBox *quadrants, *columns, *squares, *section;
        QLabel* sectionLabel;
    };
    CadastralPage Cadastral[2];

    /// Set while the frame fills the form, so that the controls write nothing.
    bool Setting = false;

protected:
    bool CloseQuery() override;

private:
    QWidget* BuildSMONames();
    QWidget* BuildSMOGrid();
    QWidget* BuildCadastral(int page);
    void Write(const QString& property, const QString& value) const;
    void QuadrantPicked(int page);
    void ColumnPicked(int page);

    Ref<TMaps_SK> systems_[2];
};

/// Draws the SMO sheet grid and the Gusterberg and Stepan cadastral systems over the map, names the sheets
/// under the mouse, and zooms the map to a sheet chosen by name.
class TMapSpacesFrame : public TOverlayFrame {
    KIB_CLASS(TMapSpacesFrame, TOverlayFrame)

public:
    /// Loaded on first use. A list or a file that cannot be read is reported once, and leaves none.
    TSMO* GetSMO();
    TMaps_SK* GetGusterberg();
    TMaps_SK* GetStepan();
    TInterpretMap_SK* GetSKInterpret();
    TMapSpaces_Form* Form() const { return static_cast<TMapSpaces_Form*>(FWindow.data()); }
    TMapSpaces_Frame* MSFrame() const { return static_cast<TMapSpaces_Frame*>(aFrame()); }

    void SetFindSMOName(const QString& abbreviation);
    void SetFindGusterbergName(const QString& name) { FindCadastral(0, name); }
    void SetFindStepanName(const QString& name) { FindCadastral(1, name); }

    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void DrawOverlays() override;

    bool FShowSMO = false;
    int FShowSMOScale = 0;
    int FShowSMOColor = 0;
    bool FShowSMOOverlay = false;
    int FShowSMOOverlayColor = 0;
    double FShowSMOOverlayH = 0;
    double FShowSMOOverlayV = 0;
    bool FShowGusterberg = false;
    bool FShowStepan = false;
    bool FShowGusterbergSections = false;
    bool FShowStepanSections = false;
    int FShowGusterbergColor = 0;
    int FShowStepanColor = 0;
    int FShowGusterbergSectionsColor = 0;
    int FShowStepanSectionsColor = 0;

protected:
    void CreateFrame() override;
    TZARNOForm* NewForm() override;

private:
    void FillForm(TMapSpaces_Form& form);
    TMaps_SK* LoadCadastral(int system);
    void FindCadastral(int system, const QString& name);
    void DrawSMOGrid();
    void ShowNames(double x, double y);

    Owned<TSMO> FSMO;
    Owned<TElement> FCadastral[2];
    Owned<TInterpretMap_SK> FSKInterpret;
    /// What could not be loaded is not tried again.
    bool FSMOFailed = false;
    bool FCadastralFailed[2] = {false, false};
};

/// The window of the grid frame.
class TSpaceGrid_Form : public TZARNOForm {
public:
    TSpaceGrid_Form();

    QCheckBox *cb_GridVisible, *cb_CrossVisible, *cb_LinesVisible;
    ColorPanel *p_CrossColor, *p_LinesColor;
    QLineEdit *ed_DX, *ed_dY;
    QToolButton* Image1;
    bool Setting = false;

protected:
    bool CloseQuery() override;

private:
    void Write(const QString& property, const QString& value) const;
};

/// Shows the world's point grid "GRID" as crosses over the map, and sets its spacing.
class TSpaceGridFrame : public TOverlayFrame {
    KIB_CLASS(TSpaceGridFrame, TOverlayFrame)

public:
    TSpaceGrid_Form* Form() const { return static_cast<TSpaceGrid_Form*>(FWindow.data()); }
    TSpaceGrid_Frame* SGFrame() const { return static_cast<TSpaceGrid_Frame*>(aFrame()); }

    /// Of the world's grid; 0 and nothing without one.
    double GetdX() const;
    double GetdY() const;
    void SetdX(double spacing);
    void SetdY(double spacing);

    /// The crosses of the grid points.
    void DrawOverlays() override;

    bool FGridVisible = false;
    bool FCrossVisible = false;
    int FCrossColor = 0;
    double FCrossSize = 0;
    bool FLinesVisible = false;
    int FLinesColor = 0;

protected:
    void CreateFrame() override;
    TZARNOForm* NewForm() override;

private:
    TSpaceGrid* Grid() const;
};

} // namespace kib
