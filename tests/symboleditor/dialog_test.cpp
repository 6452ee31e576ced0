/*
 * Drives one small modal dialog with scripted input, and checks validators and text formatting
 * beside it. A test that runs the dialog first queues its keys, typed text and probes as steps and
 * then calls RunDialog, which puts the modal run ahead of them, so they act while the dialog is
 * open. The dialog is freed when that run ends, so probes copy what they need into locals, and the
 * expectations read those together with result and value. The last two tests call their helpers
 * directly, without the fixture.
 */
#include "session.h"

#include "symboleditor/host/keys.h"
#include "symboleditor/windows/dialog.h"
#include "symboleditor/windows/input_line.h"
#include "symboleditor/windows/message_box.h"
#include "symboleditor/windows/validators.h"

namespace kib::zvonkar {
namespace {

class Dialogs : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        Start();
        dialog = new TDialog(MakeRect(100, 100, 420, 300), Kam("Zkouška"));
        dialog->Insert(new TStaticText(MakeRect(110, 130, 410, 145), Kam("Rozsah -63 až 63")));
        // Built before the label, whose constructor takes it as the control that the hot key H
        // focuses.
        line = new TInputLine(MakeRect(220, 160, 300, 176), 10);
        auto* validator = new TRangeValidator(-63, 63);
        // Lets the validator convert between the line's text and the number in value; the tests of
        // the record depend on it.
        validator->Options |= voTransfer;
        line->SetValidator(validator);
        label = new TLabel(MakeRect(110, 160, 210, 176), "Hodnota", 'H', 0, line);
        dialog->Insert(label);
        dialog->Insert(line);
        ok = new TDialogTlacitko(120, 250, 200, 270, Kam("Budiž"), 'B', cmOK);
        cancel = new TDialogTlacitko(220, 250, 300, 270, Kam("Zrušit"), 'Z', cmCancel);
        dialog->Insert(ok);
        dialog->Insert(cancel);
        dialog->Default = ok;
        dialog->HDefault = ok;
    }

    /// Runs the dialog in the first step; the steps after it act inside.
    void RunDialog()
    {
        // The tests have already queued their steps with push_back, so the modal run must go to
        // the front.
        program.Steps.push_front([this] {
            // Set before the modal call, because from then on TearDown must not dispose of the
            // dialog again.
            ran = true;
            result = program.ProvedDialog(dialog, &value);
        });
        Run();
    }

    /// A dialog that has not run is freed here; ProvedDialog frees the one that has.
    void TearDown() override
    {
        if (!ran)
            Dispose(dialog);
        Session::TearDown();
    }

    void Key(int scan, quint8 shift = 0)
    {
        program.Steps.push_back([=, this] { host.Key(scan, shift); });
    }

    void Type(const char* text)
    {
        // Only the pointer is captured, so the text must live until the step runs; string literals
        // do.
        program.Steps.push_back([=, this] { host.Type(text); });
    }

    TDialog* dialog = nullptr;
    TInputLine* line = nullptr;
    TLabel* label = nullptr;
    TDialogTlacitko* ok = nullptr;
    TDialogTlacitko* cancel = nullptr;
    // Starts inside the range and differs from the numbers typed, so an untouched record can be
    // told from a written one.
    qint32 value = 5;
    quint16 result = 0;
    bool ran = false;
};

TEST_F(Dialogs, TabSkipsLabelsAndStaticTexts)
{
    std::vector<TMalyVyrez*> current;
    // Each probe runs in queue order, after the key queued before it, and so records the control
    // which that key made current.
    auto note = [&] { program.Steps.push_back([&] { current.push_back(dialog->Aktualni); }); };
    note();
    Key(ScanTab);
    note();
    Key(ScanTab);
    note();
    Key(ScanTab, LeftShiftBit);
    note();
    Key(ScanEscape);
    RunDialog();
    // The focus starts on ok, not on the line, which is why other tests press Alt+H before typing.
    // Tab goes to cancel, then wraps past the static text and the label to line; Shift+Tab goes
    // back to cancel. The controls are freed by now, so only their addresses are compared.
    EXPECT_EQ(current, (std::vector<TMalyVyrez*>{ok, cancel, line, cancel}));
    EXPECT_EQ(result, cmCancel);
}

TEST_F(Dialogs, AltWithTheLabelsHotKeyFocusesItsLine)
{
    bool focused = false;
    bool lit = false;
    Key(0x23, AltBit); // Alt+H
    program.Steps.push_back([&] {
        focused = line->Status & sfFocused;
        lit = label->Light;
    });
    Key(ScanEscape);
    RunDialog();
    EXPECT_TRUE(focused);
    EXPECT_TRUE(lit);
}

TEST_F(Dialogs, EnterPressesTheDefaultButtonAndTheRecordGetsTheNumber)
{
    Key(0x23, AltBit);
    Type("-12");
    Key(ScanEnter);
    RunDialog();
    EXPECT_EQ(result, cmOK);
    EXPECT_EQ(value, -12);
}

TEST_F(Dialogs, EscCancelsEvenWithInvalidDataAndLeavesTheRecord)
{
    Key(0x23, AltBit);
    // One above the upper limit of 63: Enter would be refused, while Esc closes without that check
    // and value stays 5.
    Type("64");
    Key(ScanEscape);
    RunDialog();
    EXPECT_EQ(result, cmCancel);
    EXPECT_EQ(value, 5);
}

TEST_F(Dialogs, AValueOutOfRangeShowsTheRangeAndKeepsTheLineSelected)
{
    std::string message;
    std::string title;
    int overdrawn = 0;
    Key(0x23, AltBit);
    Type("64");
    Key(ScanEnter);
    program.Steps.push_back([&] {
        // Enter left the dialog open and put the message box above it, so the top view is now the
        // box.
        auto* box = dynamic_cast<TDialog*>(TheTopView);
        ASSERT_NE(box, nullptr);
        title = box->Titul->PTitul;
        TMalyVyrez* text = box->FirstThat([](TMalyVyrez* p) { return dynamic_cast<TStaticText*>(p) != nullptr; });
        ASSERT_NE(text, nullptr);
        static_cast<TStaticText*>(text)->GetText(message);
        // The line lost the focus under the box, which keeps its own picture there: drawing the box again
        // changes nothing.
        const std::vector<quint8> shown = ScreenBytes();
        box->Show();
        const std::vector<quint8> again = ScreenBytes();
        for (std::size_t i = 0; i < shown.size(); ++i)
            overdrawn += shown[i] != again[i];
        host.Key(ScanEnter); // Budiž
    });
    bool selected = false;
    program.Steps.push_back([&] {
        selected = (line->Status & sfSelected) && (line->Status & sfFocused) && dialog->Aktualni == line;
        host.Key(ScanEscape);
    });
    RunDialog();
    EXPECT_EQ(title, Kam("Chyba"));
    // A \x escape swallows every hex digit that follows; here H and o end it, but a text starting
    // with a to f would need a split literal.
    EXPECT_EQ(message, Kam("\x03Hodnota musí být v intervalu\r\x03od -63 do 63"));
    EXPECT_TRUE(selected);
    EXPECT_EQ(overdrawn, 0);
    EXPECT_EQ(result, cmCancel);
}

TEST_F(Dialogs, TheRangeFilterRefusesLettersAtOnce)
{
    Key(0x23, AltBit);
    Type("1a2");
    std::string text;
    program.Steps.push_back([&] {
        // Read while the dialog still exists; of "1a2" only the letter was dropped.
        text = line->Data;
        host.Key(ScanEscape);
    });
    RunDialog();
    EXPECT_EQ(text, "12");
}

TEST_F(Dialogs, AMessageBoxPlacesItsButtonsFromTheLeft)
{
    TDialog* box = MakeMessageBox(MakeRect(175, 170, 475, 320), "Opravdu?", {}, mfPotvrzeni | mfAnoNeZrusit);
    std::vector<std::pair<std::string, int>> buttons;
    box->SKazdym([&](TMalyVyrez* p) {
        if (auto* button = dynamic_cast<TDialogTlacitko*>(p))
            buttons.emplace_back(button->PTitul, button->CeleOkno.A.X);
    });
    const int left = box->Desktop.A.X + 10;
    EXPECT_EQ(buttons, (std::vector<std::pair<std::string, int>>{
                           {"Ano", left}, {"Ne", left + 90}, {Kam("Zrušit"), left + 180}}));
    EXPECT_EQ(box->Barva, &SedaPaleta);
    // This box is never run, so the test has to free it itself.
    Dispose(box);
}

TEST(Validators, RealRangesShowTheirLimitsAndTransferDoubles)
{
    TRealRangeValidator validator(1.0, 500.0, 6, 2);
    EXPECT_TRUE(validator.IsValid("1.5"));
    EXPECT_FALSE(validator.IsValid("1,5"));
    EXPECT_FALSE(validator.IsValid("0.5"));
    EXPECT_FALSE(validator.IsValid("-1"));
    validator.Options |= voTransfer;
    std::string text;
    double number = 1.5;
    // The result is the number of bytes moved, here the size of a double.
    EXPECT_EQ(validator.Transfer(text, &number, vtSetData), 8);
    EXPECT_EQ(text, "1.50");
    // "1.00" has four characters, so three spaces pad it to the width of 7.
    EXPECT_EQ(RealText(1.0, 7, 2), "   1.00");
    TRangeValidator whole(0, 10);
    std::string minus = "-";
    // With a lower limit of 0 no negative number can follow, so a lone minus is already refused
    // during typing.
    EXPECT_FALSE(whole.IsValidInput(minus, false));
    EXPECT_FALSE(whole.IsValid("+"));
    EXPECT_FALSE(whole.IsValid("1-2"));
    // Unlike validator, whole was not given voTransfer here, and the result of 0 reports that
    // nothing was transferred.
    EXPECT_EQ(whole.Transfer(text, &number, vtGetData), 0);
}

TEST(Formatting, PlaceholdersTakeTheParametersInTurn)
{
    // The doubled percent sign prints one and takes no parameter, so three parameters serve the
    // whole format.
    EXPECT_EQ(FormatStr("od %d do %d, %s 100%%", {-63, 63, std::string("tj.")}), "od -63 do 63, tj. 100%");
}

} // namespace
} // namespace kib::zvonkar
