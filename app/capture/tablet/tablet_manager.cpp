/*
 * Drives a digitizing tablet for the map: opens its port, fits an affine transformation on
 * identical points and turns its button presses into editing messages. The bar's menu sets
 * published commands by name, and these run the Action methods. TabletAction receives the reports
 * and handles them in one of three ways: a running test shows them in the settings dialog, point
 * collection stores them in the table, and otherwise they are transformed and posted to the
 * owners. Collection alternates between a mouse click on the map and a tablet press, with
 * FTrEditStatus saying which is due. FLast and FCursorVisible are shared by the drawing code and
 * must match what is on the picture.
 */
#include "app/capture/tablet/tablet_manager.h"

#include "draw/device/device.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/color.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/widgets/modal.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kib {
namespace {

// A stored delay below this floor is replaced by the default, not raised to the floor: 19 becomes
// 50, while 20 stays 20.
constexpr int kDelayFloor = 20;
constexpr int kDelayDefault = 50;
// This and the next constant are action codes as ActionName lists them, not button numbers;
// ButtonAction maps one to the other.
constexpr int kFinishLine = 4;
constexpr int kTakePoint = 1;

// Text that is not a number, or a negative one, gives 50: "abc" and "-3" both do. "0" passes as 0
// here, and ApplyDelays replaces it at the next run or opening of the settings.
int DelayOr50(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= 0 ? value : kDelayDefault;
}

// Only the plus has to be added, since the number brings its own minus: 1.5 gives "+1.500", 0
// gives "+0.000" and -1.5 gives "-1.500".
QString Signed(double value)
{
    return (value >= 0 ? "+" : "") + QString::number(value, 'f', 3);
}

} // namespace

// --- the frame --------------------------------------------------------------------------------------

TTabletManager_Frame::TTabletManager_Frame()
    : TabletPanel(new QWidget), TabletButton(new QToolButton)
{
    setToolTip("Tablet");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 0);
    TabletPanel->setFixedSize(14, 14);
    SetLamp(Qt::red);
    TabletButton->setText("     Tablet   ");
    TabletButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(TabletButton);
    // The property pointer is kept in the connection and read at each click, so callers must pass
    // string literals. The tool is looked up at the click too, and without one nothing happens.
    const auto action = [this, menu](const QString& caption, const char* property) {
        QAction* a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, [this, property] {
            if (TTool* tool = GetTool())
                tool->SetPropertyStringByName(property, "True");
        });
        return a;
    };
    Tablet_Run = action("Zapnout", "Action_Run");
    // A click flips the check mark by itself; Action_Run then sets it to the real state of the
    // port, so a failed start does not stay checked.
    Tablet_Run->setCheckable(true);
    Tablet_Settings = action("Nastavení", "Action_Settings");
    Tablet_Transformation = action("Transformace", "Action_Transform");
    Tablet_ShowTrafo = action("Zobrazit body", "Action_ShowTrafo");
    // Both stay disabled until Action_Run finds the port open, and it disables them again when the
    // port is closed.
    Tablet_Transformation->setEnabled(false);
    Tablet_ShowTrafo->setEnabled(false);
    TabletButton->setMenu(menu);
    // The main part of the button does the same as the first menu item, so both ways pass through
    // one action and its check mark.
    connect(TabletButton, &QToolButton::clicked, Tablet_Run, &QAction::trigger);
    layout->addWidget(TabletPanel);
    layout->addWidget(TabletButton);
    setMinimumSize(120, 18);
}

void TTabletManager_Frame::SetLamp(const QColor& color)
{
    FLamp = color;
    TabletPanel->setStyleSheet(QString("background-color: %1; border: 1px solid gray;").arg(color.name()));
}

// --- the dialogs ------------------------------------------------------------------------------------

TTabletDialog_Form::TTabletDialog_Form(std::function<void(bool)> test)
{
    setWindowTitle("Tablet");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    ed_ConfigFile = new QLineEdit;
    ed_ConfigFile->setToolTip("Pokud je toto pole prázdné, je použit ovladač WINTAB");
    auto* pick = new QPushButton("...");
    connect(pick, &QPushButton::clicked, this, [this] {
        if (const auto file = ChooseFileToOpen("Tablet", "soubory *.tot,*.cfg|*.tot;*.cfg|všechny soubory|*.*",
                                               ed_ConfigFile->text()))
            ed_ConfigFile->setText(*file);
    });
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(ed_ConfigFile, 1);
    fileRow->addWidget(pick);
    form->addRow("Konfigurační soubor", fileRow);
    ed_MoveTolerance = new QLineEdit;
    form->addRow("Tolerance pohybu", ed_MoveTolerance);
    for (int i = 0; i < 4; ++i) {
        ed_Actions[i] = new QLineEdit;
        ed_Actions[i]->setObjectName(QString("ed_%1").arg(i + 1));
        l_Actions[i] = new QLabel("-");
        l_Actions[i]->setObjectName(QString("l_%1").arg(i + 1));
        // Connected before Action_Settings fills the fields, so the labels get their first texts
        // this way too. Text that is not a number counts as 0 and shows "-".
        connect(ed_Actions[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            l_Actions[i]->setText(TTabletManagerFrame::ActionName(text.trimmed().toInt()));
        });
        auto* row = new QHBoxLayout;
        row->addWidget(ed_Actions[i]);
        row->addWidget(l_Actions[i], 1);
        form->addRow(QString("Tlačítko %1").arg(i + 1), row);
    }
    ed_CharDelay = new QLineEdit;
    ed_ExtraDelay = new QLineEdit;
    form->addRow("Prodleva na znak [µs]", ed_CharDelay);
    form->addRow("Prodleva navíc [ms]", ed_ExtraDelay);
    layout->addLayout(form);

    auto* testRow = new QHBoxLayout;
    auto* testButton = new QPushButton("Test");
    // The button only ever starts a test; Action_Settings ends it once the dialog has closed.
    connect(testButton, &QPushButton::clicked, this, [test] { test(true); });
    l_Text = new QLabel("Zatím nic...");
    l_X = new QLabel("-");
    l_Y = new QLabel("-");
    l_Button = new QLabel("-");
    testRow->addWidget(testButton);
    testRow->addWidget(l_Text, 1);
    testRow->addWidget(l_X);
    testRow->addWidget(l_Y);
    testRow->addWidget(l_Button);
    layout->addLayout(testRow);
    Memo = new QPlainTextEdit;
    Memo->setReadOnly(true);
    layout->addWidget(Memo);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Zavřít", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TTransformationTableDialog_Form::TTransformationTableDialog_Form()
{
    auto* layout = new QVBoxLayout(this);
    LB = new QListWidget;
    layout->addWidget(LB, 1);
    auto* row = new QHBoxLayout;
    // A result of 0 makes a disabled button. Any other closes the dialog with that code, which
    // RunModal hands to Action_Transform. The codes start at 10 and so cannot be mistaken for
    // QDialog's own 0 and 1.
    const auto button = [this, row](const QString& caption, int result) {
        auto* b = new QPushButton(caption);
        row->addWidget(b);
        if (result)
            connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        else
            b->setEnabled(false);
    };
    button("&Nová", New);
    button("&Další body", More);
    button("&Otevřít", 0);
    button("Přepočítat", 0);
    button("&Použít", Use);
    button("&Storno", Cancel);
    layout->addLayout(row);
}

// --- the tool ---------------------------------------------------------------------------------------

KIB_PUBLISH(TTabletManagerFrame, "t_TabletManager")
{
    p.Field("ConfigFile", &Self::FConfigFile);
    p.Field("MoveTolerance", &Self::FMoveTolerance);
    p.Field("TransformationTableFile", &Self::FTransformationTableFile);
    p.Property("BActionsString", &Self::GetBActionsString, &Self::SetBActionsString);
    p.Field("CharDelayTime", &Self::FCharDelayTime);
    p.Field("ExtraDelayTime", &Self::FExtraDelayTime);
    // Setting this opens or closes the port for a trial, so it is not saved with the tool.
    p.Property("Test", &Self::GetTest, &Self::SetTest).NotStored();
    // The command names must match the strings that the frame's menu passes to
    // SetPropertyStringByName.
    p.Command("Action_Run", [](Self& tool, bool) { tool.Action_Run(); });
    p.Command("Action_Transform", [](Self& tool, bool) { tool.Action_Transform(); });
    p.Command("Action_Settings", [](Self& tool, bool) { tool.Action_Settings(); });
    p.Command("Action_ShowTrafo", [](Self& tool, bool) { tool.Action_ShowTrafo(); });
}

QString TTabletManagerFrame::ActionName(int action)
{
    switch (action) {
    case 1: return "Sejmutí bodu";
    case 2: return "Zrušení bodu";
    case 3: return "Zrušení linie";
    case 4: return "Ukončení linie";
    default: return "-";
    }
}

// One digit for each button in order, so {1, 2, 3, 4} gives "1234". This can be read back only
// while every action is a single digit.
QString TTabletManagerFrame::GetBActionsString() const
{
    QString text;
    for (int action : FBActions)
        text += QString::number(action);
    return text;
}

// Text shorter than four characters restores the defaults as a whole. In longer text a character
// that is no digit gives 0, and what follows the fourth is ignored: "1x34" gives 1, 0, 3, 4.
void TTabletManagerFrame::SetBActionsString(const QString& text)
{
    if (text.size() < 4) {
        FBActions = {1, 2, 3, 4};
        return;
    }
    for (int i = 0; i < 4; ++i)
        FBActions[i] = text[i].isDigit() ? text[i].digitValue() : 0;
}

// Buttons count from 1. Any other number, including the 0 of a released button, has action 0,
// which matches neither constant above.
int TTabletManagerFrame::ButtonAction(int button) const
{
    return button >= 1 && button <= 4 ? FBActions[button - 1] : 0;
}

void TTabletManagerFrame::CreateFrame()
{
    SetFrame(new TTabletManager_Frame);
}

// Created at first use, and the report handler is attached only then, so later calls return the
// same tablet without attaching it again.
TTablet* TTabletManagerFrame::Tablet()
{
    if (!FTablet) {
        FTablet = AddNamed<TTablet>("Tablet");
        FTablet->SetonTabletAction([this](double x, double y, int button, bool changed) {
            TabletAction(x, y, button, changed);
        });
    }
    return FTablet;
}

TTransformation_Afinni2D* TTabletManagerFrame::Transformation()
{
    if (!FTransformation)
        FTransformation = AddNamed<TTransformation_Afinni2D>("Transformation");
    return FTransformation;
}

TTransformationTable* TTabletManagerFrame::Table()
{
    if (!FTransformationTable)
        FTransformationTable = AddNamed<TTransformationTable>("TransformationTable");
    return FTransformationTable;
}

QString TTabletManagerFrame::TableFile()
{
    return JoinPath(ProgramFolder(), "TrTable.ott");
}

void TTabletManagerFrame::ReadTable()
{
    if (!QFileInfo::exists(ResolvePath(TableFile())))
        return;
    try {
        // The file is loaded completely before the present table is touched, so a failed load or a
        // model of another type changes nothing.
        Owned<TTransformationTable> table = OwnedAs<TTransformationTable>(LoadModel(TableFile()));
        if (!table)
            return;
        // The old table is freed before the member is pointed at the new one; in the other order
        // the new table would be the one freed.
        if (FTransformationTable)
            FreeElement(FTransformationTable);
        FTransformationTable = table.Get();
        AddElement(table);
    } catch (const std::exception&) {
        // A damaged table leaves the one we have.
    }
}

void TTabletManagerFrame::WriteTable()
{
    try {
        // Table() creates an empty table if there is none, so there is always something to save. A
        // failed save is shown to the user and leaves the table in memory unchanged.
        SaveModel(*Table(), TableFile());
    } catch (const Error& error) {
        ShowError(error.Text());
    }
}

void TTabletManagerFrame::ApplyDelays()
{
    if (FCharDelayTime < kDelayFloor)
        FCharDelayTime = kDelayDefault;
    if (FExtraDelayTime < kDelayFloor)
        FExtraDelayTime = kDelayDefault;
}

// Copies all the settings to the tablet before SetActive, so that a port opened here starts with
// them. Whether it really opened must be asked with GetActive.
void TTabletManagerFrame::SetTabletOn(bool on)
{
    TTablet* tablet = Tablet();
    // The delays set here hold; the baud rate of the configuration file does not replace them.
    tablet->SetXTOAuto(false);
    tablet->FRTOCharDelayTime = FCharDelayTime;
    tablet->FRTOExtraDelayTime = FExtraDelayTime;
    tablet->FConfigFile = FConfigFile;
    tablet->SetMoveTolerance(FMoveTolerance);
    tablet->SetActive(on);
}

void TTabletManagerFrame::Action_Run()
{
    ApplyDelays();
    // Only the first run without a table reads the file; a later run would otherwise throw away
    // points changed in memory.
    if (!FTransformationTable)
        ReadTable();
    Transformation()->SetTransformationTable(Table());
    SetTabletOn(!Tablet()->GetActive());
    // The lamp tells whether the port is open, not what was asked for.
    const bool on = Tablet()->GetActive();
    if (TTabletManager_Frame* frame = TabletFrame()) {
        frame->Tablet_Transformation->setEnabled(on);
        frame->Tablet_ShowTrafo->setEnabled(on);
        frame->Tablet_Run->setChecked(on);
        frame->SetLamp(on ? QColor(Qt::green) : QColor(Qt::red));
    }
    DrawCursor();
}

void TTabletManagerFrame::Action_Settings()
{
    ApplyDelays();
    const QString keptFile = FConfigFile;
    const int keptTolerance = FMoveTolerance;
    const quint32 keptChar = FCharDelayTime;
    const quint16 keptExtra = FExtraDelayTime;
    // Noted before the dialog opens, because a test closes the port and would hide whether the
    // tablet was running.
    const bool wasOn = Tablet()->GetActive();

    TTabletDialog_Form dialog([this](bool test) { SetTest(test); });
    dialog.ed_ConfigFile->setText(FConfigFile);
    dialog.ed_MoveTolerance->setText(QString::number(FMoveTolerance));
    for (int i = 0; i < 4; ++i)
        dialog.ed_Actions[i]->setText(QString::number(FBActions[i]));
    dialog.ed_CharDelay->setText(QString::number(FCharDelayTime));
    dialog.ed_ExtraDelay->setText(QString::number(FExtraDelayTime));
    // Lets SetTest and TabletAction reach the dialog. It is a local object, so the pointer must be
    // cleared before this method returns.
    FDialog = &dialog;
    Tablet()->OnProcessError = [&dialog](TSerialPort&, int place, int code, const QString& text) {
        dialog.Memo->appendPlainText(QString("Code %1 at %2 Text: %3").arg(code).arg(place).arg(text));
    };
    const int result = RunModal(dialog);
    // The handler holds a reference to the local dialog and must be gone before the dialog is
    // destroyed.
    Tablet()->OnProcessError = nullptr;
    // Closes the port if a test was running. It comes before the new values are taken, so that
    // SetTabletOn at the end applies them to a closed port.
    SetTest(false);
    FDialog = nullptr;

    if (result == QDialog::Accepted) {
        FConfigFile = dialog.ed_ConfigFile->text();
        // Without a configuration file the tolerance field is ignored and the earlier value stays.
        // With one, the tolerance is at least 1, also for "0" or text that is not a number.
        if (!FConfigFile.isEmpty())
            FMoveTolerance = std::max(1, dialog.ed_MoveTolerance->text().toInt());
        // Keeps each action to one digit, as GetBActionsString needs: "7" becomes 4 and "-1"
        // becomes 0.
        for (int i = 0; i < 4; ++i)
            FBActions[i] = std::clamp(dialog.ed_Actions[i]->text().toInt(), 0, 4);
        FCharDelayTime = DelayOr50(dialog.ed_CharDelay->text());
        // Limited before the cast, which would otherwise wrap around: 70000 becomes 65535 here,
        // not 4464.
        FExtraDelayTime = static_cast<quint16>(std::min(DelayOr50(dialog.ed_ExtraDelay->text()), 65535));
    } else {
        FConfigFile = keptFile;
        FMoveTolerance = keptTolerance;
        FCharDelayTime = keptChar;
        FExtraDelayTime = keptExtra;
    }
    // Needed after a cancel as well, since a test has put the dialog's values into the tablet.
    // This puts the tool's own values back and reopens the port if it was open before.
    SetTabletOn(wasOn);
}

// Starts a trial with the values now in the dialog, without storing them in the tool. Without a
// dialog, or with false, it ends the trial, and it closes the port only if a trial was running, so
// that normal digitizing is not interrupted.
void TTabletManagerFrame::SetTest(bool test)
{
    if (!test || !FDialog) {
        if (FTest)
            Tablet()->SetActive(false);
        FTest = false;
        return;
    }
    TTabletDialog_Form& dialog = *FDialog;
    // Set before the port opens, so that the very first report already goes to the dialog and not
    // to the map.
    FTest = true;
    dialog.Memo->clear();
    dialog.l_Text->setText("Zatím nic...");
    // The port is closed before its settings change, and opened again below with the new ones.
    Tablet()->SetActive(false);
    for (QLabel* label : {dialog.l_X, dialog.l_Y, dialog.l_Button})
        label->setText("-");
    TTablet* tablet = Tablet();
    tablet->FConfigFile = dialog.ed_ConfigFile->text();
    tablet->SetMoveTolerance(dialog.ed_MoveTolerance->text().toInt());
    tablet->FRTOCharDelayTime = DelayOr50(dialog.ed_CharDelay->text());
    tablet->FRTOExtraDelayTime = static_cast<quint16>(std::min(DelayOr50(dialog.ed_ExtraDelay->text()), 65535));
    // Shows the delays really used, so an entry such as "abc" turns into 50 before the user's
    // eyes.
    dialog.ed_CharDelay->setText(QString::number(tablet->FRTOCharDelayTime));
    dialog.ed_ExtraDelay->setText(QString::number(tablet->FRTOExtraDelayTime));
    // Cleared once more, so that errors logged while the old port was closing are not taken for
    // results of this test.
    dialog.Memo->clear();
    tablet->SetActive(true);
    dialog.l_Text->setText(tablet->FCommPort +
                           (tablet->GetActive() ? ": Tablet zřejmě funguje" : ": Tablet evidentně stávkuje"));
}

void TTabletManagerFrame::TabletAction(double x, double y, int button, bool buttonChanged)
{
    if (FTest && FDialog) {
        FDialog->l_X->setText(QString::number(x));
        FDialog->l_Y->setText(QString::number(y));
        FDialog->l_Button->setText(QString::number(button));
        return;
    }
    FTX = x;
    FTY = y;
    // While points are collected, only a new press of a button with the take-point action counts,
    // and only when the tablet is due. Movements, releases and other buttons are dropped, and
    // nothing goes to the owners.
    if (FtmfStatus == TtmfStatus::tmfsEditTransformation) {
        if (FTrEditStatus != TTrEditStatus::tresWaitingForTablet || !buttonChanged ||
            ButtonAction(button) != kTakePoint)
            return;
        const std::vector<TIDBod*> points = Table()->Points();
        if (points.empty())
            return;
        Beep();
        // The last point is the one that On_tm_MouseDown added with its map coordinates; this
        // press completes the pair with the tablet's coordinates.
        points.back()->FzX = x;
        points.back()->FzY = y;
        SetEditStatus(TTrEditStatus::tresWaitingForMouse);
        // During collection FLast is the pixel of the mouse click, so the name appears beside the
        // cross drawn there.
        DrawPointName(FLast, points.back()->GetName());
        return;
    }
    TTransformation_Afinni2D* transformation = Transformation();
    // An affine transformation in the plane has six unknowns and each point gives two equations,
    // so fewer than three active points cannot determine it.
    if (!transformation->GetTransformationTable() || !transformation->GetKlicVypocten() ||
        transformation->GetTransformationTable()->GetActivePointsCount() < 3)
        return;
    double mapX = 0;
    double mapY = 0;
    transformation->TransformXY(x, y, mapX, mapY);
    if (buttonChanged && button > 0) {
        const int action = ButtonAction(button);
        // The cross is wiped before the line is finished, and marked as hidden so that the code
        // below draws it afresh even if the pixel has not changed.
        if (action == kFinishLine && FCursorVisible) {
            DrawCursor();
            FCursorVisible = false;
        }
        Beep();
        // The owners get the action code, not the button number, together with the map position.
        for (TEntity* owner : Owners())
            PostExternalDeviceEvent(tm_ExternalDeviceDown, owner, action, mapX, mapY);
    }
    TDevice* device = GetDevice();
    if (!device || !device->GetProjection())
        return;
    const TPoint pixel = device->GetProjection()->GetPagePoint(mapX, mapY);
    // Drawing the cross again at the same pixel would erase it, so a report that stays within the
    // pixel leaves the picture alone.
    if (pixel == FLast && FCursorVisible)
        return;
    // The old cross must be wiped while FLast still holds its position; only then may FLast
    // change.
    if (FCursorVisible)
        DrawCursor();
    FCursorVisible = true;
    FLast = pixel;
    DrawCursor();
}

// Draws with an XOR pen, so a second call at the same FLast removes the cross. The method does not
// touch FCursorVisible: callers keep it in step. A negative x means that there is no position yet.
void TTabletManagerFrame::DrawCursor()
{
    TDevice* device = GetDevice();
    if (!device || FLast.x() < 0)
        return;
    TPen* current = device->GetPen();
    // Copied by value, because the pen is replaced before the drawing and has to be put back after
    // it.
    const TPen kept = current ? *current : TPen{};
    device->SetPen({clSilver, 1, TPenStyle::psSolid, TPenMode::pmXor});
    device->MoveToDevice(FLast.x() - 5, FLast.y());
    device->LineToDevice(FLast.x() + 6, FLast.y());
    device->MoveToDevice(FLast.x(), FLast.y() - 5);
    device->LineToDevice(FLast.x(), FLast.y() + 6);
    device->SetPen(kept);
    ShowDrawn();
}

void TTabletManagerFrame::DrawPointCross(TPoint at)
{
    TDevice* device = GetDevice();
    if (!device)
        return;
    TPen* current = device->GetPen();
    const TPen kept = current ? *current : TPen{};
    // Unlike the cursor, this cross is drawn in copy mode: a second call does not remove it, and
    // it stays until the map is drawn again.
    device->SetPen({clBlack, 1, TPenStyle::psSolid, TPenMode::pmCopy});
    device->MoveToDevice(at.x() - 10, at.y());
    device->LineToDevice(at.x() + 10, at.y());
    device->MoveToDevice(at.x(), at.y() - 10);
    device->LineToDevice(at.x(), at.y() + 10);
    device->SetPen(kept);
    ShowDrawn();
}

void TTabletManagerFrame::DrawPointName(TPoint at, const QString& name)
{
    TDevice* device = GetDevice();
    if (!device)
        return;
    TFont font;
    font.Name = "Arial";
    // Turns 20 points into pixels; the minus asks for character height rather than cell height. At
    // 96 pixels per inch this is -1920 / 72, about -26.
    font.Height = -20 * font.PixelsPerInch / 72;
    font.Color = clRed;
    device->SetFont(font);
    device->SetTextColor(clRed);
    device->TextOutDevice(at.x() + 5, at.y(), name);
    ShowDrawn();
}

/// Reports come from the port and the menu's actions from the bar, not through the map's messages: the map
/// shows what was drawn on its picture only at one of them.
void TTabletManagerFrame::ShowDrawn()
{
    PostMsgToOwners(tm_RePaint);
    ProcessMessages();
}

void TTabletManagerFrame::PostStatusText()
{
    // The blank replaces an earlier prompt once nothing is awaited any more.
    QString text = " ";
    if (FTrEditStatus == TTrEditStatus::tresWaitingForMouse)
        text = "Sejměte cílový bod myší ...";
    else if (FTrEditStatus == TTrEditStatus::tresWaitingForTablet)
        text = "Sejměte zdrojový bod tabletem ...";
    PostTextMsgToOwners(tm_ShowText, text);
}

// The status is stored before messages are processed, so whatever runs there already sees the new
// one, and the prompt appears without waiting for the caller to finish.
void TTabletManagerFrame::SetEditStatus(TTrEditStatus status)
{
    FTrEditStatus = status;
    PostStatusText();
    ProcessMessages();
}

void TTabletManagerFrame::On_Activate()
{
    Inherited::On_Activate();
    // Going through -1 makes 0 a real change even if it was the index before, so the cursor is
    // applied again.
    SetCursorIndex(-1);
    SetCursorIndex(0);
    PostStatusText();
}

void TTabletManagerFrame::EndFlashTool()
{
    SetCursorIndex(-1);
    SetCursorIndex(0);
    PostStatusText();
}

void TTabletManagerFrame::On_tm_Review(TZarnoMessage& message, bool& handled)
{
    Inherited::On_tm_Review(message, handled);
    // The redrawn map no longer carries the XOR cross. Were the flag left set, the next report
    // would draw a stray cross while trying to erase the old one.
    FCursorVisible = false;
    if (FtmfStatus == TtmfStatus::tmfsEditTransformation)
        Action_ShowTrafo();
}

void TTabletManagerFrame::On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled)
{
    if (FtmfStatus != TtmfStatus::tmfsEditTransformation || FFlashTool)
        return;
    TDevice* device = GetDevice();
    if (event.Button == TMouseButton::mbLeft && FTrEditStatus == TTrEditStatus::tresWaitingForMouse && device &&
        device->GetProjection()) {
        // Kept for the cross drawn below and for the name that TabletAction writes once the tablet
        // has given its half of the point.
        FLast = {event.X, event.Y};
        const TDoubleCoord map = device->GetProjection()->GetModelPoint(event.X, event.Y);
        auto point = New<TIDBod>();
        // Numbered before it is added, so with two points in the table the new one gets 3.
        point->FCislo = Table()->Count() + 1;
        point->FcX = map.X;
        point->FcY = map.Y;
        Table()->AddElement(point);
        SetEditStatus(TTrEditStatus::tresWaitingForTablet);
        DrawPointCross(FLast);
        handled = true;
    } else if (event.Button == TMouseButton::mbRight) {
        handled = true;
        // While the tablet is due, the last point has only its map half and is dropped: with three
        // complete points and a fourth just clicked, three remain. While the mouse is due, all are
        // complete and stay.
        if (FTrEditStatus == TTrEditStatus::tresWaitingForTablet && Table()->Count() > 0)
            Table()->FreeElementIndex(Table()->Count() - 1);
        Action_Transform();
    }
}

// Rebuilds the rows in the order of Points(), on which the change handler relies when it turns a
// row number back into a point.
void TTabletManagerFrame::FillTransformationList(TTransformationTableDialog_Form& dialog)
{
    const int selected = dialog.LB->currentRow();
    // Setting the check states below would otherwise emit itemChanged, and its handler calls this
    // method again.
    const QSignalBlocker quiet(dialog.LB);
    dialog.LB->clear();
    for (TIDBod* point : Table()->Points()) {
        auto* item = new QListWidgetItem("        " + point->GetName() + ".  dx:" + Signed(point->FOdchX) +
                                             "  dy:" + Signed(point->FOdchY),
                                         dialog.LB);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(point->FActive ? Qt::Checked : Qt::Unchecked);
    }
    dialog.LB->setCurrentRow(selected);
}

// A fresh start deletes the collected points; otherwise new ones are added after them. Selecting
// the tool comes last, when the mode and the awaited step are already set.
void TTabletManagerFrame::StartCollecting(bool fresh)
{
    if (fresh) {
        Table()->FreeAll();
        Transformation()->SetTransformationTable(Table());
    }
    FtmfStatus = TtmfStatus::tmfsEditTransformation;
    SetEditStatus(TTrEditStatus::tresWaitingForMouse);
    Select();
}

void TTabletManagerFrame::Action_Transform()
{
    TTransformation_Afinni2D* transformation = Transformation();
    transformation->SetTransformationTable(Table());
    // Done before the list is filled, because the rows show the deviations stored in the points.
    transformation->EvaluateDifferences();
    TTransformationTableDialog_Form dialog;
    dialog.setWindowTitle(FTransformationTableFile);
    FillTransformationList(dialog);
    QObject::connect(dialog.LB, &QListWidget::itemChanged, &dialog, [this, &dialog](QListWidgetItem* item) {
        TIDBod* point = Table()->GetIDBod(dialog.LB->row(item));
        if (!point)
            return;
        point->FActive = item->checkState() == Qt::Checked;
        // Makes the clicked row current, so that the refill keeps the selection on it.
        dialog.LB->setCurrentItem(item);
        // The fit has to be computed anew with the changed set of points before its deviations can
        // be shown.
        Transformation()->Initialize();
        Transformation()->EvaluateDifferences();
        // This clears the list and so deletes the item passed in; it must not be used afterwards.
        FillTransformationList(dialog);
    });
    switch (RunModal(dialog)) {
    case TTransformationTableDialog_Form::New:
        return StartCollecting(true);
    case TTransformationTableDialog_Form::More:
        return StartCollecting(false);
    case TTransformationTableDialog_Form::Use:
        SetSelected(false);
        FtmfStatus = TtmfStatus::tmfsNIL;
        SetEditStatus(TTrEditStatus::tresNIL);
        WriteTable();
        return;
    // Covers the cancel button and a window closed in any other way. Reading the file again undoes
    // changes to points and check boxes; if there is no file, the table in memory stays.
    default:
        SetSelected(false);
        FtmfStatus = TtmfStatus::tmfsNIL;
        SetEditStatus(TTrEditStatus::tresNIL);
        ReadTable();
        return;
    }
}

void TTabletManagerFrame::Action_ShowTrafo()
{
    TDevice* device = GetDevice();
    if (!device || !device->GetProjection())
        return;
    // Uses the points' map coordinates, projected anew at each call, so the crosses also fit after
    // the view has moved; On_tm_Review relies on this during collection.
    for (TIDBod* point : Table()->Points()) {
        const TPoint at = device->GetProjection()->GetPagePoint(point->FcX, point->FcY);
        DrawPointCross(at);
        DrawPointName(at, point->GetName());
    }
}

} // namespace kib
