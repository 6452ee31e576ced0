#pragma once

#include "app/shell/dialogs/zarno_dialog.h"
#include "geo/space/area_element.h"
#include "geo/space/geometry_element.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace kib {

class TTezPDialog_Form : public TZarnoDialog_Form {
public:
    TTezPDialog_Form();

    /// The method, the urgency and the recorded area.
    void ShowHarvestFields(bool shown);
    /// Takes the size of the rows and buttons that are shown now.
    void FitToShownFields();

    QLabel* l_Skupina;
    QLineEdit* ed_Zpusob;
    QLineEdit* ed_Nalehavost;
    QComboBox* ComboSRF;
    QLineEdit* ed_Area;
    QPushButton* b_SetArea;
    QLabel* l_Area;
    QCheckBox* cb_ReturnLines;
    QCheckBox* cb_SRFPictures;
    QPushButton* b_Delete;
    QPushButton* b_SLU;

protected:
    /// The recorded area must be a number, the method and the urgency whole numbers, or empty.
    bool CanAccept() override;

private:
    QFormLayout* rows_;
    QWidget* acreage_;
};

/// Draws a sample of each area hatch, for lists to choose a hatch from.
class TPrepareARESymbols : public TTool {
    KIB_CLASS(TPrepareARESymbols, TTool)
public:
    /// The codes of Srafy.txt, in its order.
    QStringList FillARESymbolsList();
    /// Item "1" in black, then one item for each code with its sample.
    void FillComboBoxEx(QComboBox& combo, const QStringList& codes, int imageHeight, int imageWidth);
};

/// The attributes of a harvest area, or with SRFOnly the hatch of a hatched one. The input is the element, or
/// the bare area of a new one; the output is the element. The result may also be an AreaDialogResult.
class TTezPDialog : public TZarnoDialog {
    KIB_CLASS(TTezPDialog, TZarnoDialog)
public:
    void DoIt() override;
    TTezPDialog_Form* Form() const { return static_cast<TTezPDialog_Form*>(aForm()); }
    /// Proposes the recorded area anew.
    void CarryArea();

    /// The stand group around the area, and its part there.
    Ref<TElement> FBigFrame;
    Ref<TElement> FFrame;
    bool FSRFOnly = false;
    /// The recorded area proposed is the frame's, not the measured one.
    bool FCarryAreaFromFrame = false;
    bool FReturnLines = false;
    bool FBordToSluAllow = false;
    /// Hatches are chosen from their pictures.
    bool FSRFPictures = false;
    /// The pictures have been drawn.
    bool FSrfPrepared = false;

protected:
    void CreateForm() override;

private:
    QString GroupTitle() const;
    void OfferHatches();
    void ShowElement(TGeometryElement& element, TAreaElement& area);
    void Write(TGeometryElement& element, TAreaElement& area);

    /// A new element, until the editor takes it.
    Owned<TGeometryElement> created_;
};

} // namespace kib
