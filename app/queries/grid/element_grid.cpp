/*
 * Shows a collection as a table and carries typed texts back to its elements. MnozinuDoGridu
 * gathers the elements into rows_, and RefreshCells puts their values into the cells. Typed texts
 * wait in edits_ until CellDoPropert writes them, which happens on Enter, on a change of cell and
 * when the focus leaves for another widget of the window. EndEntry also runs the field's immediate
 * actions and picks the next field, while the other actions are posted to MElement and run from
 * its message. The columns must be set up before a refill can show values.
 */
#include "app/queries/grid/element_grid.h"

#include "app/forest/base/environment.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/grid/cell_delegate.h"
#include "app/queries/grid/cursor_rules.h"
#include "kernel/message.h"
#include "kernel/reflection/properties.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "platform/canvas/canvas.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "platform/core/scoped_value.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace kib {

KIB_PUBLISH(TStringGridMujElement, "StringGridMuj") {}

namespace {

/// An action may ask a question, and no grid takes another key meanwhile.
bool endingEntry = false;

bool Accepts(const TVlastnostiSloupcu& column, const QString& text)
{
    // A limit of 0 or less means that there is none.
    if (column.FPocetZnaku > 0 && text.size() > column.FPocetZnaku)
        return false;
    switch (column.FTypPolozky.unicode()) {
    case u'I':
        return text.isEmpty() || JeCeleCislo(text);
    case u'A':
        return text.isEmpty() || JenPismenaMezeryPomlcky(text);
    case u'F': {
        // With FDesMista at 2, "3,145" leaves "145" behind the comma and is refused. A number
        // without a decimal sign leaves an empty part, which fits.
        const QString decimals = text.section(text.contains(u',') ? u',' : u'.', 1);
        return StringIsFloat(text) && (column.FDesMista <= 0 || decimals.size() <= column.FDesMista);
    }
    default:
        return true;
    }
}

QString ValueText(TObecnyLesniPrvek* element, const TVlastnostiSloupcu* column)
{
    try {
        return element && column ? GetPropString(element, column->FIndexPropertyVElementu) : QString();
    } catch (const Error&) {
        // A value that cannot be computed must not hide the others.
        return {};
    }
}

/// The mark comes first, since setters recompute what is not marked.
void WriteByHand(TObecnyLesniPrvek& element, const TVlastnostiSloupcu& column, const QString& text)
{
    // A text equal to the present value ends here, so passing through a cell does not mark it.
    const QString before = ValueText(&element, &column);
    if (text == before)
        return;
    const TColor mark = element.GetBarva(column.FNazevProperty);
    element.SetBarva(column.FNazevProperty, clAqua);
    try {
        SetPropString(&element, column.FIndexPropertyVElementu, text);
    } catch (const Error& error) {
        ShowMessage(error.Text());
    }
    // The value is read back rather than compared with the typed text, since a setter may refuse
    // or reshape it. If "05" is stored as the "5" that stood there before, the former mark returns
    // and the element does not count as edited.
    if (ValueText(&element, &column) == before)
        element.SetBarva(column.FNazevProperty, mark);
    else
        element.SetBylEditovan(true);
}

} // namespace

void TStringGridMujElement::HandleMessage(TZarnoMessage& message, bool& handled)
{
    if (message.FMessage != kRunActions)
        return Inherited::HandleMessage(message, handled);
    handled = true;
    const QString kind = message.GetText().section(u',', 0, 0);
    const QString key = message.GetText().section(u',', 1);
    // An action may destroy the grid and this element with it. The reference tells afterwards
    // whether StrGrMuj may still be used.
    const Ref<TStringGridMujElement> alive = this;
    // "PoEntruIExitu" both ends with "Exitu" and starts with "PoEntru", so it runs both kinds, the
    // exit actions first. "PoExitu" passes only the first test.
    const bool left = kind.endsWith(u"Exitu") && ProvedAkcePoExitu(key);
    const bool entered = kind.startsWith(u"PoEntru") && ProvedAkcePoEntru(key);
    if (alive && (left || entered)) {
        StrGrMuj->RefreshCells();
        StrGrMuj->window()->update();
    }
}

TStringGridMuj::TStringGridMuj(QWidget* parent) : QTableWidget(parent), TitleFont("Small Fonts", 7)
{
    MElement->StrGrMuj = this;
    setFont(QFont("Arial CE", 10, QFont::Bold));
    setItemDelegate(new CellDelegate(*this));
    setSelectionMode(SingleSelection);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        // Only a move to another widget of the same window counts as leaving. Opening a dialog,
        // switching windows or moving between the grid and its cell editor does not.
        if (isAncestorOf(from) && to && to->window() == window() && !isAncestorOf(to))
            DoExitPublic();
    });
}

TStringGridMuj::~TStringGridMuj()
{
    // The focus can still change while the base class is being destroyed, when the members that
    // the handler uses are already gone.
    disconnect(focusWatch_);
}

void TStringGridMuj::NastavVychoziVzhled()
{
    verticalHeader()->setDefaultSectionSize(18);
    prvniRadaHeigth = 12;
    setFrameStyle(QFrame::Box | QFrame::Plain);
    ZobrazeniGridu = TZobrazeniGridu::nic;
    titleColor = clBtnFace;
    TitleFont = QFont("Small Fonts", 7);
}

void TStringGridMuj::NastavGrid()
{
    if (VlastnostiSloupcuMN || !ObLesMN || !ObLesMN->FClass)
        return;
    VlastnostiSloupcuMN = TVlastnostiSloupcuMN::CreatePodle(*ObLesMN->FClass);
    // A descendant's changes must be made before the layout, which reads widths, titles and
    // visibility from the descriptions.
    UpravGrid();
    PripravZobrazeniGridu();
}

void TStringGridMuj::PripravZobrazeniGriduDlePomeruStran(int formerWidth, int newWidth)
{
    if (!VlastnostiSloupcuMN || formerWidth <= 0)
        return;
    const ScopedValue refilling(refilling_, true);
    VlastnostiSloupcuMN->IndexujSe();
    setColumnCount(VlastnostiSloupcuMN->pocetViditelnychPolozek);
    columns_.clear();
    for (TVlastnostiSloupcu* column : VlastnostiSloupcuMN->Items()) {
        if (!column->FViditelny)
            continue;
        // ColumnAt indexes columns_ by the table's column, so visible descriptions must come in
        // the order of their FIndexVGridu.
        columns_.push_back(column);
        auto* title = new QTableWidgetItem(column->FNadpis);
        title->setFont(TitleFont);
        title->setBackground(ToQColor(titleColor));
        setHorizontalHeaderItem(column->FIndexVGridu, title);
        // A column with FSirka 80 becomes 120 wide when the width goes from 400 to 600. Equal
        // widths, as PripravZobrazeniGridu passes, keep FSirka as it is.
        setColumnWidth(column->FIndexVGridu, RoundToInt(double(newWidth) * column->FSirka / formerWidth));
    }
}

void TStringGridMuj::MnozinuDoGridu()
{
    rows_.clear();
    if (ObLesMN) {
        for (TObecnyLesniPrvek* element : ObLesMN->ElementsOf<TObecnyLesniPrvek>()) {
            if (!SelektivniZobrazeni || element->FSelekt)
                rows_.push_back(element);
        }
    }
    if (prvniRadaHeigth != -1)
        horizontalHeader()->setFixedHeight(prvniRadaHeigth);
    {
        // Without the flag, a cursor moved by Qt would run leave actions and change the
        // collection's current element before it is read below. The flag is down again for
        // SetLRow, whose move is meant to count.
        const ScopedValue refilling(refilling_, true);
        setRowCount(static_cast<int>(rows_.size()));
    }
    RefreshCells();
    // An element that is not shown gives row 0, which SetLRow ignores.
    SetLRow(AktualniPrGridu ? RowOf(AktualniPrGridu) : RowAktualnihoPrvku());
}

void TStringGridMuj::RefreshCells()
{
    for (int index = 0; index < rowCount(); ++index) {
        bool changed = false;
        for (int column = 0; column < columnCount(); ++column) {
            const QModelIndex cell = model()->index(index, column);
            const QString text = ValueText(ElementAt(index + 1), ColumnAt(column));
            // While an edit waits, the current cell keeps its typed text, which the element's old
            // value would otherwise overwrite.
            const bool beingTyped = !edits_.empty() && cell == currentIndex();
            if (!beingTyped && cell.data().toString() != text)
                changed |= model()->setData(cell, text);
        }
        if (changed && menitRowHeights)
            FitRow(index);
    }
    viewport()->update();
}

void TStringGridMuj::FitRow(int index)
{
    int height = verticalHeader()->defaultSectionSize();
    for (int column = 0; column < columnCount(); ++column) {
        const QString text = model()->index(index, column).data().toString();
        // Starting from 18, a text that needs 23 takes the row through 20 and 22 to 24. The height
        // carries over to the next column, so the tallest text decides.
        for (const int needed = LeastCellHeight(text, font(), columnWidth(column)); height < needed;)
            height += 2;
    }
    setRowHeight(index, height);
}

void TStringGridMuj::MnozinuDoGriduAVlastnosti()
{
    if (ObLesMN) {
        for (TObecnyLesniPrvek* element : ObLesMN->ElementsOf<TObecnyLesniPrvek>())
            element->VlastnostiMNCreateKdyzNejsou();
    }
    MnozinuDoGridu();
}

void TStringGridMuj::MnozinuZGridu()
{
    // This must come before the collection is let go: without one GetPouzeCteni answers true, and
    // the waiting texts would be dropped.
    CellDoPropert();
    ObLesMN = nullptr;
    MnozinuDoGridu();
}

void TStringGridMuj::prekresli()
{
    if (isVisible())
        MnozinuDoGriduAVlastnosti();
}

bool TStringGridMuj::SetEditText(int column, int row, const QString& text)
{
    if (!ElementAt(row) || !ColumnAt(column))
        return false;
    // A refused text leaves the cell and any earlier edit of it as they were.
    if (!Accepts(*ColumnAt(column), text)) {
        Pipni32();
        return false;
    }
    // A cell has at most one waiting edit, the latest. It is kept by element and column rather
    // than by position, so a sort or refill in between does not send it to another element.
    std::erase_if(edits_, [&](const Edit& edit) {
        return edit.element.Get() == ElementAt(row) && edit.column.Get() == ColumnAt(column);
    });
    edits_.push_back({ElementAt(row), columns_[column], text});
    return model()->setData(model()->index(row - 1, column), text);
}

void TStringGridMuj::CellDoPropert()
{
    if (edits_.empty())
        return;
    // The list is emptied before anything is written. Should a message or a setter lead back here,
    // the nested call finds nothing to write twice.
    for (const Edit& edit : std::exchange(edits_, {})) {
        // Edits whose element or column is gone, and all edits of a read-only grid, are dropped.
        // The refresh below then shows the stored values again.
        if (edit.element && edit.column && !GetPouzeCteni())
            WriteByHand(*edit.element, *edit.column, edit.text);
    }
    RefreshCells();
}

void TStringGridMuj::DiscardEdits()
{
    // Clearing comes first, since RefreshCells spares the current cell while edits wait.
    edits_.clear();
    RefreshCells();
}

TObecnyLesniPrvek* TStringGridMuj::ElementAt(int row) const
{
    // Row 1 is rows_[0]. The title row and rows past the end give null, which callers use as their
    // range check.
    return row >= 1 && row <= std::ssize(rows_) ? rows_[row - 1].Get() : nullptr;
}

const TVlastnostiSloupcu* TStringGridMuj::ColumnAt(int column) const
{
    return column >= 0 && column < std::ssize(columns_) ? columns_[column].Get() : nullptr;
}

void TStringGridMuj::SetLRow(int row)
{
    // The move still writes waiting edits through LeaveCell; only the exit actions are held back.
    // SetCol does not hold them back.
    const ScopedValue quietly(AkcePoSelect, false);
    if (ElementAt(row))
        setCurrentCell(row - 1, std::max(currentColumn(), 0));
}

void TStringGridMuj::SetCol(int column)
{
    if (ColumnAt(column))
        setCurrentCell(std::max(currentRow(), 0), column);
}

int TStringGridMuj::RowOf(const TElement* element) const
{
    int row = element ? rowCount() : 0;
    while (row > 0 && ElementAt(row) != element)
        --row;
    return row;
}

int TStringGridMuj::RowAktualnihoPrvku() const
{
    return ObLesMN ? RowOf(ObLesMN->GetAktualniPrvek()) : 0;
}

int TStringGridMuj::ColDleProperty(const QString& property) const
{
    // Every column is tried for the plain name before the name with "ed" gets its turn. Among
    // equal names the rightmost column wins.
    for (const QString& name : {property, QString(property + "ed")}) {
        for (int column = columnCount() - 1; column >= 0; --column) {
            if (ColumnAt(column) && ColumnAt(column)->FNazevProperty.compare(name, Qt::CaseInsensitive) == 0)
                return column;
        }
    }
    return -1;
}

bool TStringGridMuj::VybranyCell(int column, int row) const
{
    using enum TZobrazeniGridu;
    // vybranePole needs both the row and the column to match, vybranyRadek skips the column test
    // and vybranySloupec the row test.
    return ZobrazeniGridu != nic && (ZobrazeniGridu == vybranySloupec || row == GetLRow()) &&
           (ZobrazeniGridu == vybranyRadek || column == currentColumn());
}

int TStringGridMuj::GetColLeft(int column) const
{
    return frameWidth() + horizontalHeader()->sectionPosition(column);
}

int TStringGridMuj::GetRowTop(int row) const
{
    // With a frame of 1, a title row of 12 and rows of 18, row 3 starts at 1 + 12 + 36 = 49.
    // Scrolling is not taken into account.
    return frameWidth() +
           (row > 0 ? horizontalHeader()->height() + verticalHeader()->sectionPosition(row - 1) : 0);
}

void TStringGridMuj::SmazRadek()
{
    const int row = GetLRow();
    if (!ObLesMN || !ElementAt(row))
        return;
    ElementAt(row)->Free();
    MnozinuDoGridu();
    // The cursor stays at its row number, where the next element has moved up. After the last of 5
    // rows is deleted it goes to row 4.
    SetLRow(std::min(row, rowCount()));
    // The cursor may stand on the same cell as before although the element is another, so
    // currentChanged cannot be relied on to pass it on. An emptied grid passes null.
    ObLesMN->SetAktualniPrvek(ElementAt(GetLRow()));
}

void TStringGridMuj::PridejRadek()
{
    if (!ObLesMN)
        return;
    ObLesMN->SetNovyPrvekVzdy(QString::number(ObLesMN->Count()));
    MnozinuDoGriduAVlastnosti();
    SetLRow(rowCount());
}

void TStringGridMuj::ZkopirujRadek()
{
    if (!ObLesMN || !ElementAt(GetLRow()))
        return;
    // Waiting texts are written first, so that the copy contains them.
    CellDoPropert();
    ObLesMN->AddElement(ElementAt(GetLRow())->KopieElementu().Get());
    MnozinuDoGridu();
    SetLRow(rowCount());
}

void TStringGridMuj::SetridPodleProperty(const QString& property, bool ascending)
{
    if (ObLesMN)
        ObLesMN->setridPodlePropertyString(property, ascending);
    MnozinuDoGridu();
}

void TStringGridMuj::SetridPodlePropertyLongInt(const QString& property, bool ascending)
{
    if (ObLesMN)
        ObLesMN->setridPodlePropertyLongInt(property, ascending);
    MnozinuDoGridu();
}

void TStringGridMuj::SetPouzeCteni(bool readOnly)
{
    if (!ObLesMN)
        return;
    // Once the collection is read-only, CellDoPropert would drop the waiting texts.
    CellDoPropert();
    try {
        ObLesMN->SetPouzeCteni(readOnly);
    } catch (const Error& error) {
        ShowMessage("Pozor v TStringGridMuj.SetPouzeCteni  " + error.Text());
    }
    // The cursor steps one column back, from 3 to 2 for example, while columns 0 and 1 keep it. A
    // repeated call with true steps back again.
    if (readOnly && currentColumn() > 1)
        SetCol(currentColumn() - 1);
}

void TStringGridMuj::SetKontrolovatSdileni(bool check)
{
    if (ObLesMN)
        ObLesMN->FKontrolovatSdileni = check;
}

bool TStringGridMuj::IsActive() const
{
    // The window's own focus widget is asked, so the answer holds even while another window is
    // active.
    return isAncestorOf(window()->focusWidget());
}

QString TStringGridMuj::FieldKey(int column) const
{
    return ColumnAt(column) ? objectName() + u'#' + ColumnAt(column)->FNazevProperty : QString();
}

void TStringGridMuj::PostActions(const QString& kind, const QString& key)
{
    MElement->PostTextMsg(TStringGridMujElement::kRunActions, kind + u',' + key, MElement);
}

void TStringGridMuj::SwitchMark()
{
    // EndEntry has checked that the row and the column exist; nothing is tested again here.
    TObecnyLesniPrvek& element = *ElementAt(GetLRow());
    const QString& property = ColumnAt(currentColumn())->FNazevProperty;
    element.SetBarva(property, JeBarvaModra(element.GetBarva(property)) ? clYellow : clAqua);
    element.SetBylEditovan(true);
    viewport()->update();
}

bool TStringGridMuj::EndsEntry(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.text() == u"$";
}

void TStringGridMuj::EndEntry(const QKeyEvent& key)
{
    const int column = currentColumn();
    if (endingEntry || !ElementAt(GetLRow()) || !ColumnAt(column))
        return;
    const ScopedValue busy(endingEntry, true);
    // This is noted before the write empties edits_. LeaveCell needs it to see that the cell was
    // changed when the cursor moves on.
    PredEntremBylaZmena = !edits_.empty();
    CellDoPropert();
    if (key.text() == u"$" && !GetPouzeCteni())
        SwitchMark();

    const QString field = FieldKey(column);
    // These conditions see the values from before the immediate actions, while the ordinary search
    // below sees what those actions have changed.
    QString target = NajdiCilSkoku(field, JumpPhase::Napred);
    // Posted ahead of the immediate actions, so these still run if an immediate one fails. The
    // failure itself ends the entry with the cursor left in place.
    PostActions("PoEntruIExitu", field);
    try {
        if (ProvedAkcePoEntruIhned(field))
            MnozinuDoGriduAVlastnosti();
    } catch (const Error& error) {
        return ShowMessage(error.Text());
    }
    if (target.isEmpty())
        target = NajdiCilSkoku(field, JumpPhase::Ordinary);
    if (target == kNoCursorRules)
        SetCol(column + 1);
    else
        PresunKurzorNa(*window(), target, true);
}

void TStringGridMuj::LeaveCell(int column)
{
    // Reading the flag also clears it, so one change counts for one leave. Exit actions run only
    // after a change.
    const bool changed = std::exchange(PredEntremBylaZmena, false) || !edits_.empty();
    CellDoPropert();
    try {
        if (changed && AkcePoSelect && ProvedAkcePoExitu(FieldKey(column)))
            RefreshCells();
    } catch (const Error& error) {
        ShowMessage(QString(" V SelectCell %1 je chyba, hláška: %2").arg(FieldKey(column), error.Text()));
    }
}

void TStringGridMuj::DoExitPublic()
{
    if (!ObLesMN || !ElementAt(GetLRow()))
        return;
    ObLesMN->SetAktualniPrvek(ElementAt(GetLRow()));
    CellDoPropert();
    PostActions("PoExitu", FieldKey(currentColumn()));
    // The second message carries the grid's bare name, so rules can hang on the grid as a whole as
    // well as on a column.
    PostActions("PoExitu", objectName());
    viewport()->update();
}

bool TStringGridMuj::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    return !GetPouzeCteni() && QTableWidget::edit(index, trigger, event);
}

void TStringGridMuj::keyPressEvent(QKeyEvent* event)
{
    VybiraloSe = true;
    if (EndsEntry(*event))
        EndEntry(*event);
    else if (!endingEntry)
        QTableWidget::keyPressEvent(event);
}

void TStringGridMuj::mousePressEvent(QMouseEvent* event)
{
    XMysDown = event->pos().x();
    YMysDown = event->pos().y();
    VybiraloSe = true;
    QTableWidget::mousePressEvent(event);
}

void TStringGridMuj::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableWidget::currentChanged(current, previous);
    if (refilling_)
        return;
    // The old cell is settled while the collection's current element is still the one being left,
    // and only then does the collection follow the cursor.
    if (previous.isValid())
        LeaveCell(previous.column());
    // An invalid index has row -1, which becomes the title row 0 and yields no element, so the
    // collection keeps its current one.
    if (ObLesMN && ElementAt(current.row() + 1))
        ObLesMN->SetAktualniPrvek(ElementAt(current.row() + 1));
    viewport()->update();
}

} // namespace kib
