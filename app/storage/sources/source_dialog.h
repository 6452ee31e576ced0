#pragma once

#include "kernel/reflection/object.h"

#include <QDialog>

class QFileSystemModel;
class QLineEdit;
class QListWidget;
class QTreeView;

namespace kib {

class TStringGridMuj;
class TZdrojeMN;

/// What the functions below answer when the dialog is cancelled.
inline const QString kNothingChosen = QStringLiteral("NicSeNevybralo");

/// Whether the dialog shows the sources that were used last.
enum class TUkazstGrmZdr { ukazZdroje, neukazZdroje };

/// Whether the dialog reads that list and adds the choice to it.
extern bool PouzivatSeznamZdroju;

/// Lets the user pick the folder of a plan, or a file, and make a new plan.
class TS_VyhlSoub1 : public QDialog {
public:
    explicit TS_VyhlSoub1(QWidget* parent = nullptr);
    ~TS_VyhlSoub1() override;

    QString Folder() const { return folder_; }
    /// Goes to the root for a folder that does not exist.
    void SetFolder(const QString& folder);
    void SetMask(const QString& mask);
    /// The path; empty if none is selected.
    QString SelectedFile() const;
    void viditelnostStrGrmZdroje(TUkazstGrmZdr sources);

    bool vybrano = false;     ///< A choice was made.
    bool vybranAlias = false; ///< It was the central database.

    QLineEdit* Edit1;
    QTreeView* DirectoryListBox1;
    QListWidget* FileListBox1;
    TStringGridMuj* stGrmZdroje;
    QPushButton* ButNovAdr;
    QPushButton* ButAlias;
    QPushButton* ButUbRad;

private:
    void BuildGrid();
    void BuildLayout();
    void ShowFolder(const QString& folder);
    void ButNovAdrClick();
    void OKBtnClick();
    void CreatePlanIfNew();

    QFileSystemModel* folders_;
    QString folder_;
    QString mask_ = "*.db";
    /// The folder that the user has made in this dialog.
    QString newFolder_;
    Owned<TZdrojeMN> ZdrojeMN;
};

/// The folder, or "ALIAS" for the central database.
QString VyhledejAdresar(bool offerNewPlan, const QString& start, const QString& caption,
                        TUkazstGrmZdr sources, bool offerAlias, const QString& mask);
QString VyhledejAdresarDB(bool offerNewPlan, const QString& start, const QString& caption,
                          TUkazstGrmZdr sources);
QString VyhledejAdresarSouboru(const QString& start, const QString& caption, const QString& mask,
                               TUkazstGrmZdr sources);
/// The path of a file; empty if none was selected. From then on the list of sources is used only if it was
/// shown.
QString VyhledejSoubor(const QString& start, const QString& caption, const QString& mask,
                       TUkazstGrmZdr sources);

} // namespace kib
