#pragma once

#include "app/gis/forest/forest_model.h"
#include "app/shell/dialogs/zarno_dialog.h"

#include <QPointer>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kib {

class PropertyGrid;

/// A patch of the colour that a stand group gets, hatched like the group when the Oxan scheme hatches it.
class ColourSwatch : public QWidget {
public:
    ColourSwatch();

    QColor Colour() const { return colour_; }
    void SetColour(const QColor& colour);
    /// Qt::NoBrush for none.
    Qt::BrushStyle Hatch() const { return hatch_; }
    void SetHatch(Qt::BrushStyle hatch);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_ = Qt::white;
    Qt::BrushStyle hatch_ = Qt::NoBrush;
};

/// The form of TLHCPDialog. It keeps its texts from one showing to the next.
///
/// Its aids: each level of the division offers the units below the one above; the age class follows from
/// the group's number; categories are picked from a list; and Enter moves through the fields in the order of
/// a profile from "START\PKDET.ini". The colouring it leaves to the dialog, through the dialog's properties.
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
    /// A group whose number is higher is no forest. A text that is no number counts as 100.
    int GetMezBezlesi() const;
    /// Sizes the grid to its rows and the form to the panels that are shown.
    void FitToContent();
    /// The digits that the group's designation begins with.
    QString GroupNumber() const;
    /// Those digits as a number, 0 when there are none. None for a number too long to read: it exceeds every
    /// limit of non-forest land.
    std::optional<int> GroupNumberValue() const;
    /// Whether the group's number is above the limit of non-forest land.
    bool IsNonForestNumber() const;
    /// The hatch field as a number, 1 when it is none.
    int GetSrafa() const;

    /// Moves the focus to the field after the named one in the profile, or to its first field for an empty
    /// name. Answers whether the focus moved.
    bool MoveKurzor(const QString& name);
    /// The names of the fields in the order of the profile; an empty list is the form's own order.
    void SetProfile(const QStringList& order);
    /// Brings the fields of the profile first in the order of Tab, and the others out of it.
    void OrderTabs(const QStringList& order);

    Ref<Tgis_ForestModel> FModel;
    std::array<QComboBox*, kLevels> Levels;
    QWidget* Panel_Porost;
    QLineEdit* ed_KU;
    QLineEdit* ed_SkParc;
    QLineEdit* ed_Kategorie;
    QLineEdit* ed_Vlastnik;
    /// The cadastral values that the element has; red when they are those of another parcel group.
    std::array<QLabel*, 4> StoredLand;
    QLabel* p_Achtung;
    QLineEdit* ed_KATS;
    QComboBox* ed_KAT;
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
    QCheckBox* cb_Bezlesi;
    ColourSwatch* p_Color;
    /// Where the dialog puts its preview of the group.
    QWidget* PreviewPlace;
    QCheckBox* cb_Oxan;
    QCheckBox* cb_user;
    QPushButton* l_User;
    QLabel* l_Area;
    QLineEdit* ed_Vymera;
    QLabel* l_AreaCount;
    QLabel* l_Kval;
    QLabel* l_Svym;
    QComboBox* combo_PK;
    QComboBox* combo_PKD;
    PropertyGrid* SG;
    QCheckBox* cb_AreaOnly;
    QPushButton* b_Delete;

protected:
    bool CanAccept() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QComboBox* NewLevelField(int level);
    QWidget* CreateStandPanel();
    QWidget* CreateLandPanel();
    QWidget* CreateGroupPanel();
    QWidget* CreateAreaPanel();
    /// The list of the units at that level, on the path that the fields above it name.
    TEntity* UnitsAt(int level) const;
    void OfferUnits();
    void LevelEdited(int level);
    void ShowStand();
    void GroupEdited();
    void DeriveAgeClass();
    void AskTool(const char* property);
    bool ColoursItself() const;
    void CheckCategories();
    void CategoryChosen(int index);
    QWidget* FieldNamed(const QString& name) const;
    bool Focus(const QString& entry);

    QComboBox* ed_NewKAT;
    /// Changing the categories' order is no change of what they are.
    bool categoriesChanging_ = false;
    /// What the fields took before a profile ordered them.
    std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> usualFocus_;
};

} // namespace kib
