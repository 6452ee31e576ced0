#pragma once

#include "app/shell/dialogs/zarno_dialog.h"
#include "geo/kavon/elements.h"
#include "geo/kavon/kinds.h"
#include "kernel/values/list_elements.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QSpinBox;

namespace kib {

class PropertyGrid;

/// What a point dialog answers beside mrOk and mrCancel.
enum PointDialogResult : int { prDelete = 3, prAngle = 4 };

class TSimplePointDialog_Form : public TZarnoDialog_Form {
public:
    TSimplePointDialog_Form();

    QLabel* Label1;
    QSpinBox* ed_Value;
    QPushButton* b_Delete;
    QPushButton* b_Angle;

protected:
    QFormLayout* Rows;
};

/// The dialog of a point editor: file, delete or turn the point, and give it a kind, a symbol, one value
/// (such as the urgency of a harvest point) and the colour of that value. A bare point becomes the geometry
/// of a new element of ElementClassName. AngleCHange asks the editor to let the user turn the point before
/// it is filed.
class TSimplePointDialog : public TZarnoDialog {
    KIB_CLASS(TSimplePointDialog, TZarnoDialog)
public:
    void DoIt() override;

    TSimplePointDialog_Form* SPForm() const { return static_cast<TSimplePointDialog_Form*>(aForm()); }
    /// The colours by value, in order.
    TIntegerListElement* Colors() { return NamedPart(colors_, "COLORS"); }
    /// That of the value; 0 when the list has none.
    int GetColor();
    void SetElementClassName(const QString& name);
    void SetMinValue(int value);
    void SetMaxValue(int value);
    void SetValueCaption(const QString& caption);
    void SetAllowAngleChange(bool allow);
    /// The modal run of the form.
    void DialogDoIt() { Inherited::DoIt(); }

    int FDruh = 0;
    int FSymbol = 0;
    int FValue_ = 0;
    int FMinValue = 0;
    int FMaxValue = 4;
    QString FValueName;
    QString FValueCaption = "Naléhavost:";
    QString FElementClassName;
    bool FAllowAngleChange = false;
    bool FAngleCHange = false;

protected:
    void CreateForm() override;

private:
    Ref<TIntegerListElement> colors_;
    const ClassInfo* elementClass_ = nullptr;
    Owned<TElement> createdPoint_;
};

class TKavonPointDialog_Form : public TSimplePointDialog_Form {
public:
    TKavonPointDialog_Form();

    /// Lists a kind unless it is there, and answers its entry. The data of an entry is the kind's code.
    int OfferKind(int code, const TKavonDruh* kind);
    int GetColor() const;

    QComboBox* ComboDruh;
    QPushButton* ColorPanel;
    QSpinBox* ed_Znacka;
    PropertyGrid* SG;

private:
    void ChooseColor();
};

/// The point dialog with the kind, colour, symbol and chosen free properties of a point. A bare point
/// becomes the geometry of a new element, the output, which the caller must give an owner. A kind chosen
/// in the list shows on the point at once; Storno takes the point's former look back.
class TKavonPointDialog : public TSimplePointDialog {
    KIB_CLASS(TKavonPointDialog, TSimplePointDialog)
public:
    void DoIt() override;

    TKavonPointDialog_Form* TPForm() const { return static_cast<TKavonPointDialog_Form*>(aForm()); }
    /// "ALL", or codes between commas.
    void SetDruhyList(const QString& codes);
    QString GetDruhyList() const;
    void SetDruhyListAngle(const QString& codes);
    QString GetDruhyListAngle() const;
    int GetActiveDruhIndex() const;
    void SetActiveDruhIndex(int index);
    /// Gives the point the kind and the colour and symbol shown.
    void SetNewDruh(int code);

    QList<int> FDruhy;
    QList<int> FDruhyAngle;
    /// Names between commas.
    QString FDynamicProps;

protected:
    void CreateForm() override;

private:
    TKavonDruhCollection* PointKinds();
    void LoadKinds();
    void ComboDruhChange();
    void ShowPoint(const TKavonPointElement& point);

    int FActiveDruhIndex = 0;
    bool allKinds_ = false;
    bool kindsLoaded_ = false;
    Owned<TKavonPointElement> created_;
};

} // namespace kib
