#pragma once

#include "draw/geometry/palette_file.h"

#include <QDialog>

#include <array>

class QLabel;
class QLayout;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace kib {

/// Lets the user edit the system palette, and takes the result over when they confirm it.
void NastavBarvicky();

/// The palette editor. It works on a copy of the colours.
class TFormColor : public QDialog {
public:
    explicit TFormColor(QWidget* parent = nullptr);

    void SetPalette(const std::vector<PaletteEntry>& entries, const QString& fileName);
    std::vector<PaletteEntry> Entries() const;
    const QString& FileName() const { return fileName_; }

    /// Offers to save a modified palette first.
    void accept() override;

private:
    void BuildGrid();
    QLayout* BuildSidePanel();
    QPushButton* AddButton(QLayout* layout, const QString& text, const std::function<void()>& action);

    void FillRow(int row, const PaletteEntry& entry);
    TColor ColorOfRow(int row) const;
    void ChangeColor(TColor color);
    void ShowComponents();
    void ChooseColor();
    void ApplyCount();
    void Load();
    bool Save();
    void MarkStored(const QString& fileName);
    void SetModified(bool modified);

    QTableWidget* grid_ = nullptr;
    std::array<QSpinBox*, 3> components_{};
    QSpinBox* count_ = nullptr;
    QPushButton* confirmCount_ = nullptr;
    QLabel* modifiedMark_ = nullptr;
    QString fileName_;
};

} // namespace kib
