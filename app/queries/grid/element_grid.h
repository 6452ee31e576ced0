#pragma once

#include "app/forest/base/grid_columns.h"

#include <QTableWidget>

namespace kib {

class TStringGridMuj;

enum class TZobrazeniGridu { nic, vybranePole, vybranyRadek, vybranySloupec };

/// Runs the cursor rules' actions that a grid has put off until the key or the change of focus is over.
class TStringGridMujElement : public TOwnerElement {
    KIB_CLASS(TStringGridMujElement, TOwnerElement)

public:
    /// The text is "PoExitu", "PoEntru" or "PoEntruIExitu", a comma and the key of a field.
    static constexpr int kRunActions = 10;

    void HandleMessage(TZarnoMessage& message, bool& handled) override;

    TStringGridMuj* StrGrMuj = nullptr;
};

/// Shows and edits a collection: a row for each element and a column for each described property, coloured by
/// the cell marks. The collection's current element follows the cursor. The grid's object name starts the
/// keys of its cursor rules (cursor_rules.h).
///
/// Columns count from 0. Row 0 is the title row, so elements count from 1.
class TStringGridMuj : public QTableWidget {
public:
    explicit TStringGridMuj(QWidget* parent = nullptr);
    ~TStringGridMuj() override;

    Ref<TLesniMnozina> ObLesMN;
    Owned<TVlastnostiSloupcuMN> VlastnostiSloupcuMN;
    /// Where there is one, a refill puts the cursor on it rather than on the collection's current element.
    Ref<TElement> AktualniPrGridu;

    TZobrazeniGridu ZobrazeniGridu = TZobrazeniGridu::nic;
    QFont TitleFont;
    TColor titleColor = clBtnFace;
    /// The height of the title row; -1 leaves it to its font.
    int prvniRadaHeigth = -1;
    /// Rows grow to fit their texts.
    bool menitRowHeights = false;
    /// Only elements with Selekt are shown.
    bool SelektivniZobrazeni = false;
    /// Set by every key and click, for the owner to clear.
    bool VybiraloSe = false;
    int XMysDown = 0;
    int YMysDown = 0;

    // Setting up.
    void NastavVychoziVzhled();
    /// Describes the columns after the collection's class, unless there are descriptions already.
    virtual void NastavGrid();
    void PripravZobrazeniGridu() { PripravZobrazeniGriduDlePomeruStran(1, 1); }
    void PripravZobrazeniGriduDlePomeruStran(int formerWidth, int newWidth);

    // Filling, and writing back.
    void MnozinuDoGridu();
    /// Also gives cell marks to the elements that have none.
    void MnozinuDoGriduAVlastnosti();
    void MnozinuZGridu();
    void prekresli();
    /// Takes a text typed into a cell, unless its column refuses it.
    bool SetEditText(int column, int row, const QString& text);
    /// Writes what was typed to the elements, and marks each value that they took as entered by hand.
    void CellDoPropert();
    void DiscardEdits();

    // Rows and columns.
    TObecnyLesniPrvek* ElementAt(int row) const;
    const TVlastnostiSloupcu* ColumnAt(int column) const;
    int GetLRow() const { return currentRow() + 1; }
    /// Runs no leave actions.
    void SetLRow(int row);
    void SetCol(int column);
    /// 0 when it is not shown.
    int RowAktualnihoPrvku() const;
    /// The column of the property or else of its editing twin; -1 without either.
    int ColDleProperty(const QString& property) const;
    bool VybranyCell(int column, int row) const;
    int GetColLeft(int column) const;
    int GetRowTop(int row) const;
    void aktRowDoViditelCasti() { scrollTo(currentIndex()); }

    void SmazRadek();
    void PridejRadek();
    void ZkopirujRadek();
    void SetridPodleProperty(const QString& property, bool ascending);
    void SetridPodlePropertyLongInt(const QString& property, bool ascending);

    // Modes, which the collection keeps.
    bool GetPouzeCteni() const { return !ObLesMN || ObLesMN->GetPouzeCteni(); }
    void SetPouzeCteni(bool readOnly);
    bool GetKontrolovatSdileni() const { return ObLesMN && ObLesMN->FKontrolovatSdileni; }
    void SetKontrolovatSdileni(bool check);

    /// Whether the focus is in the grid or in its cell editor.
    bool IsActive() const;
    /// Whether the key ends the entry of a cell: Enter, or "$", which also switches the hand-entry mark.
    static bool EndsEntry(const QKeyEvent& key);
    /// Writes the cell, runs its rules and moves on.
    void EndEntry(const QKeyEvent& key);
    /// What happens when the focus leaves.
    void DoExitPublic();
    /// Shows the elements' present values, leaving the cursor where it is.
    void RefreshCells();

protected:
    /// A descendant adjusts here the descriptions that NastavGrid has made.
    virtual void UpravGrid() {}

    using QTableWidget::edit;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    struct Edit {
        Ref<TObecnyLesniPrvek> element;
        Ref<TVlastnostiSloupcu> column;
        QString text;
    };

    int RowOf(const TElement* element) const;
    QString FieldKey(int column) const;
    void FitRow(int index);
    void LeaveCell(int column);
    void SwitchMark();
    void PostActions(const QString& kind, const QString& key);

    const Owned<TStringGridMujElement> MElement = New<TStringGridMujElement>();
    std::vector<Ref<TObecnyLesniPrvek>> rows_;
    std::vector<Ref<TVlastnostiSloupcu>> columns_;
    std::vector<Edit> edits_;
    QMetaObject::Connection focusWatch_;
    bool PredEntremBylaZmena = false;
    bool AkcePoSelect = true;
    /// While rows come and go, Qt moves the cursor for reasons of its own.
    bool refilling_ = false;
};

} // namespace kib
