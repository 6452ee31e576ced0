#pragma once

#include "app/shell/forms/form_tool.h"
#include "app/shell/forms/zarno_form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;

namespace kib {

class Tgis_ForestModel;
class Tgis_LS;

class TExportKZLDialog_Form : public TZARNOForm {
public:
    TExportKZLDialog_Form();

    QLineEdit* ed_Revir;
    QLineEdit* ed_KZL;
    QSpinBox* ed_Cislo;
    QLabel* l_KZLRevirPath;
    QSpinBox* ed_LHC;
    QCheckBox* cb_AllInOne;
    QLabel* l_Source;
    QStatusBar* StatusBar;
    /// By their names: REV, ODD, DIL, PSK, BZL, JP, OP, HOP, ZRO, VODKOM, CTIREVIR.
    QHash<QString, QPushButton*> levelButtons;
    QPushButton* b_CelejRevir;
    QPushButton* Button1;
    /// The forest unit's districts, from the first lookup that found some.
    std::vector<Tgis_LS*> Reviry;

private:
    void UpdateCaptions();
};

/// The control panel of the scripts in KIB\KZL that write a plan for the state forest enterprise as block
/// files, district by district or for the whole forest unit in one block. It writes nothing itself: each
/// button runs the scripts of a level in order, and the scripts read the folders, the district, the block
/// names and the condition from its properties.
class TExportKZLDialog : public TFormTool {
    KIB_CLASS(TExportKZLDialog, TFormTool)

public:
    TExportKZLDialog_Form* Form() const;

    QString GetFullBlockName() const;
    QString GetLHCBlockName() const;
    void SetActiveButton(const QString& name);

    /// The actions of the buttons.
    void ExportLevel(const QString& level);
    void ExportWholeDistrict();
    void ReadDistrict();
    void ExportUnitLevel(const QString& first, const QString& start, const QString& work,
                         const QString& finish);

    QString FBlockName;

protected:
    void CreateForm() override;

private:
    void RunScript(const QString& name);
    Tgis_ForestModel* ForestModel() const;
    void CheckForestUnit();
    bool FindDistricts();
};

} // namespace kib
