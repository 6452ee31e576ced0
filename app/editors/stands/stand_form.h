#pragma once

#include "app/gis/forest/forest_model.h"
#include "app/shell/dialogs/zarno_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kib {

class PropertyGrid;

/// The form of TLHCPDialog. It keeps its texts from one showing to the next.
class TLHCPDIalog_Form : public TZarnoDialog_Form {
public:
    /// The levels of the forest's division, from the top. The first three go by numbers.
    enum Level { kLHC, kLS, kOddeleni, kDilec, kPorost, kSkupina, kLevels };

    TLHCPDIalog_Form();

    QString Text(int level) const;
    /// Whether every level down to the stand is filled in.
    bool HasWholePath() const;
    /// Shows where the unit lies; for null, what the fields hold stays.
    void ShowPath(const Tgis_ForestUnit* unit);
    void OfferCategories(const QStringList& categories);
    /// A group whose number is higher is no forest.
    int GetMezBezlesi() const;

    Ref<Tgis_ForestModel> FModel;
    std::array<QComboBox*, kLevels> Levels;
    QLineEdit* ed_KATS;
    QLineEdit* ed_ZVL_STATUT;
    QLineEdit* ed_KAT_Poznamka;
    QComboBox* combo_Taxator;
    QComboBox* Combo_VoqPro;
    QWidget* Panel_Skupina;
    QSpinBox* ed_VS;
    QSpinBox* ed_LVS;
    QLineEdit* ed_HOS;
    QLineEdit* ed_Srafa;
    QLineEdit* ed_MezBezlesi;
    QLabel* p_Color;
    QLabel* l_Area;
    QLineEdit* ed_Vymera;
    QLabel* l_AreaCount;
    PropertyGrid* SG;
    QCheckBox* cb_AreaOnly;
    QPushButton* b_Delete;

protected:
    bool CanAccept() override;

private:
    QComboBox* NewLevelField(int level);
    QWidget* CreateStandPanel();
    QWidget* CreateGroupPanel();
    /// The list of the units at that level, on the path that the fields above it name.
    TEntity* UnitsAt(int level) const;
    void OfferUnits();
    void LevelEdited(int level);
    void ShowStand();
    void DeriveAgeClass();
    void CheckCategories();

    QComboBox* ed_NewKAT;
};

} // namespace kib
