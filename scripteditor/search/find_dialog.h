/*
 * Declares the find and replace dialog, whose public controls double as the stored search
 * settings: TextSearch reads them after the dialog closes and again when a search is repeated.
 */
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kib {

/// Asks what to find or replace, and how. The caller fills and reads the controls.
class TSyntaxFindDialog : public QDialog {
public:
    /// The result of "Replace all", beside Accepted and Rejected.
    static constexpr int kYesToAll = 14;

    explicit TSyntaxFindDialog(QWidget* parent = nullptr);

    // The controls are created without a parent and pass to the dialog in LayOut. The pointers are
    // const, so a control can change but not be swapped.
    QComboBox* const FindTextComboBox = new QComboBox;
    QComboBox* const NewTextComboBox = new QComboBox;
    // Enabled together with NewTextComboBox, when replacing is chosen.
    QLabel* const Label2 = new QLabel("Text to insert:");
    QRadioButton* const SearchRadioButton = new QRadioButton("Search only");
    QRadioButton* const ReplaceRadioButton = new QRadioButton("Search and replace");
    QCheckBox* const CaseCheckBox = new QCheckBox("&Case sensitive");
    QCheckBox* const WholeWordCheckBox = new QCheckBox("&Whole words only");
    // Concerns combining marks, such as an accent stored as a character of its own after its
    // letter.
    QCheckBox* const NonSpacingCheckBox = new QCheckBox("&Ignore non-spacing characters");
    QCheckBox* const CompressCheckBox = new QCheckBox("Space c&ompression");
    QCheckBox* const RECheckBox = new QCheckBox("&Regular expression");
    QCheckBox* const PromptCheckBox = new QCheckBox("&Prompt on replace");
    QRadioButton* const ForwardRadioButton = new QRadioButton("Forwar&d");
    QRadioButton* const BackwardRadioButton = new QRadioButton("&Backward");
    QRadioButton* const GlobalRadioButton = new QRadioButton("&Global");
    // Takes precedence over the origin, which counts for the global scope.
    QRadioButton* const SelectedRadioButton = new QRadioButton("&Selected text");
    QRadioButton* const CursorRadioButton = new QRadioButton("&From cursor");
    QRadioButton* const HomeRadioButton = new QRadioButton("From &home position");
    QPushButton* const OKButton = new QPushButton("OK");
    QPushButton* const AllButton = new QPushButton("Replace &all");
    QPushButton* const CancelButton = new QPushButton("Cancel");

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LayOut();
    void UpdateControls();
    // Puts the search text at the top of the list, then closes the dialog with `result`.
    void Confirm(int result);
};

} // namespace kib
