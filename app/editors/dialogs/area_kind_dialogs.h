#pragma once

#include "app/shell/dialogs/zarno_dialog.h"
#include "geo/space/area_element.h"
#include "geo/space/geometry_element.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace kib {

class Tgis_LS;

/// What the three area dialogs answer beside mrOk and mrCancel: the caller deletes the area.
inline constexpr int kAreaDeleted = 3;

/// The common part: the caption for a new or an existing area, and the button that deletes it.
class TAreaKindDialog_Form : public TZarnoDialog_Form {
public:
    TAreaKindDialog_Form();

    QFormLayout* Rows;
    QPushButton* b_Delete;
};

class TTypPDialog_Form : public TAreaKindDialog_Form {
public:
    TTypPDialog_Form();

    /// The controls that show a property, by its name.
    std::vector<std::pair<QString, QLineEdit*>> Fields() const;

    QLabel* l_Area;
    QLineEdit* ed_Vymera;
    QLineEdit* ed_SLT;
    QLineEdit* ed_LT;
    QLineEdit* ed_LO;
    QLineEdit* ed_LOcast;
    QLineEdit* ed_TVL;
    QLineEdit* ed_Udrzba;
    QLabel* l_Zmena;
    QPlainTextEdit* ed_Zmena;
    QLineEdit* ed_PLT_Nazev;
    QLineEdit* ed_PLT;
    QLineEdit* ed_CHS;
    QLineEdit* ed_PCHS;

private:
    void JoinChangeLines();
    bool joining_ = false;
};

/// The typology of a forest-type area. The input is the area; the output the element, none for a new area.
class TTypPDialog : public TZarnoDialog {
    KIB_CLASS(TTypPDialog, TZarnoDialog)
public:
    void DoIt() override;
    TTypPDialog_Form* Form() const { return static_cast<TTypPDialog_Form*>(aForm()); }

    Ref<TElement> FBigFrame;
    Ref<TElement> FFrame;
    QString FComment;
    QString FNewObjectText;
    QString FOldObjectText;

protected:
    void CreateForm() override;

private:
    Owned<TGeometryElement> created_;
};

class TRevPDialog_Form : public TAreaKindDialog_Form {
public:
    TRevPDialog_Form();

    QSpinBox* ed_Cislo;
    QLineEdit* ed_Nazev;
    QSpinBox* ed_Typ;
    QSpinBox* ed_LS;
    QLineEdit* ed_LS_NAZ;
    QSpinBox* ed_KR;
    QLineEdit* ed_KR_NAZ;
};

/// Gives a drawn area to the forest district of the number shown, or edits a district; given the number of
/// another district it merges into it. A new district is not put into Layer: the caller files it.
class TRevPDialog : public TZarnoDialog {
    KIB_CLASS(TRevPDialog, TZarnoDialog)
public:
    void DoIt() override;
    TRevPDialog_Form* Form() const { return static_cast<TRevPDialog_Form*>(aForm()); }
    /// The district of that number in Layer, or null.
    Tgis_LS* FindDistrict(int number) const;
    bool GetNewObject() const { return GetOutput() == nullptr; }

    int FColor = 0;
    QString FComment;
    QString FNewObjectText;
    QString FOldObjectText;
    /// A script line whose result is the layer of districts.
    QString FLayerName;
    Ref<TEntity> FLayer;

protected:
    void CreateForm() override;

private:
    void LookUpLayer();
    void WriteFields(Tgis_LS& district) const;

    Owned<Tgis_LS> created_;
};

class TVODPDialog_Form : public TAreaKindDialog_Form {
public:
    TVODPDialog_Form();

    QLineEdit* ed_Name;
    QLabel* l_Area;
};

/// The name of a river or reservoir, kept as one property of a water area.
class TVodPDialog : public TZarnoDialog {
    KIB_CLASS(TVodPDialog, TZarnoDialog)
public:
    void DoIt() override;
    TVODPDialog_Form* Form() const { return static_cast<TVODPDialog_Form*>(aForm()); }

    Ref<TElement> FBigFrame;
    Ref<TElement> FFrame;
    int FGroup = 0;
    int FColor = 0;
    int FSymbol = 0;
    QString FDynamicProp;
    QString FComment;
    QString FNewObjectText;
    QString FOldObjectText;

protected:
    void CreateForm() override;

private:
    Owned<TGeometryElement> created_;
};

} // namespace kib
