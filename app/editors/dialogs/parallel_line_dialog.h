#pragma once

#include "app/editors/dialogs/line_dialog.h"

class QComboBox;
class QSpinBox;

namespace kib {

class TKavonDruhCollection;

class TMultiParalelLineDialog_Form : public TLineDialog_Form {
public:
    TMultiParalelLineDialog_Form();

    /// The entries of the two lists pair up by position; the data of an entry is the code of its kind.
    QComboBox* ComboDruh;
    QComboBox* ComboDruh1;
    QSpinBox* ed_AtrPuv;
    QLineEdit* ed_Distance;
    QCheckBox* cb_ArcStep;
    QLineEdit* ed_ArcStep;

    void ComboDruhChange();
    void ComboDruh1Change();
    void cb_ArcStepClick();

private:
    QWidget* GroupPanel;
    QWidget* Panel2;
    QWidget* Panel3;
    QLabel* l_1;
    QLabel* l_2;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* l_ArcStep1;
    QLabel* l_ArcStep2;
};

/// The dialog of the parallel-line editor: the kinds of the axis and of the edges, offered from the kinds
/// table, the distance between the lines, the arc step of rounded bends and the origin attribute.
class TMultiParalelLineDialog : public TLineDialog {
    KIB_CLASS(TMultiParalelLineDialog, TLineDialog)
public:
    void DoIt() override;

    TMultiParalelLineDialog_Form* MPLForm() const { return static_cast<TMultiParalelLineDialog_Form*>(aForm()); }
    /// Codes between commas; parts that are no integers are skipped, codes already there kept.
    void SetDruhyList(const QString& codes);
    QString GetDruhyList() const;
    void SetDruhy1List(const QString& codes);
    QString GetDruhy1List() const;

    QList<int> FDruhy;
    QList<int> FDruhy1;
    double FDistance = 0;
    int FCentralLineGroup = 0;
    int FCentralLineColor = 0;
    int FCentralLineSymbol = 0;
    int FSatelitLineGroup = 0;
    int FSatelitLineColor = 0;
    int FSatelitLineSymbol = 0;
    int FAtrPuv = 0;
    double FArcStep = 0;
    bool FUseArcStep = false;

protected:
    void CreateForm() override;

private:
    TKavonDruhCollection* LineKinds();
    /// Refills a list with the kinds of the codes that the table knows.
    void FillKinds(QComboBox& combo, const QList<int>& codes);
    void ShowValues();
    void ReadValues();

    bool kindsFilled_ = false;
};

} // namespace kib
