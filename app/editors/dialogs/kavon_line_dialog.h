#pragma once

#include "app/editors/dialogs/line_dialog.h"
#include "geo/kavon/elements.h"
#include "geo/kavon/kinds.h"

class QComboBox;
class QSpinBox;

namespace kib {

class PropertyGrid;

class TKavonLineDialog_Form : public TLineDialog_Form {
public:
    TKavonLineDialog_Form();

    /// Lists a kind unless it is there, and answers its entry. Without `kind` only the code shows.
    int OfferKind(int code, const TKavonDruh* kind);
    int GetColor() const;

    /// The data of an entry is the code of its kind.
    QComboBox* ComboDruh;
    QSpinBox* ed_AtrPuv;
    QPushButton* ColorPanel;
    QSpinBox* ed_Znacka;
    PropertyGrid* SG;

private:
    void ChooseColor();
};

/// The line dialog with the kind, colour, symbol and accuracy of the line. The output is the line's element,
/// which it makes for a bare line; the caller must then give it an owner.
class TKavonLineDialog : public TLineDialog {
    KIB_CLASS(TKavonLineDialog, TLineDialog)
public:
    void DoIt() override;

    TKavonLineDialog_Form* TLForm() const { return static_cast<TKavonLineDialog_Form*>(aForm()); }
    /// "ALL", or codes between commas, which are added to those on offer.
    void SetDruhyList(const QString& codes);
    QString GetDruhyList() const;
    int GetActiveDruhIndex() const;
    void SetActiveDruhIndex(int index);
    int GetActiveDruh() const;

    /// That of a new line: the last one confirmed.
    int FPresnost = 0;
    /// Names between commas.
    QString FDynamicProps;

protected:
    void CreateForm() override;

private:
    TKavonDruhCollection* LineKinds();
    void LoadKinds();
    void ShowDefaultsOfKind();
    void ShowAttributes(const TKavonLineElement& line);
    TKavonLineElement* NewLineElement(TPolyLineElement& shape);
    UserLineDialog RunForm(TKavonLineElement& line);
    void WriteAttributes(const UserLineDialog& values, TKavonLineElement& line);

    QList<int> FDruhy;
    int FActiveDruhIndex = 0;
    bool allKinds_ = false;
    bool kindsLoaded_ = false;
    /// A new element, until somebody takes it.
    Owned<TKavonLineElement> created_;
};

} // namespace kib
