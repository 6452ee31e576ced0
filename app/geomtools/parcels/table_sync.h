#pragma once

#include "app/shell/forms/zarno_form.h"
#include "kernel/tool.h"
#include "platform/dataset/dataset.h"

#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace kib {

class TSynchronize_Table_Model;

/// The text that follows the name of every required field that is not mapped.
inline constexpr const char* kRequiredSuffix = " je povinná(jako všechno co je červeně)... znova!";

/// The window shared by the three table synchronisations: the table, the field choices that map model
/// attributes to its columns, the protocol option, the gauge and "Hobluj!". The table stays open between
/// runs; it is only ever read.
class TableSyncForm : public TZARNOForm {
public:
    explicit TableSyncForm(const QString& caption);

    Dataset& Table() { return table_; }
    /// The names of the table's columns, in table order.
    const QStringList& FieldList() const { return fieldList_; }
    bool Protocol() const { return protocol_; }
    void SetProtocol(bool protocol);

    /// Points the table at the file named in the edit, if there is one, and fills the field choices.
    void OpenTable();
    /// What "Hobluj!" does: the checks, then the run.
    void Hobluj();
    /// The runs of "Hobluj!" since the window was last shown that may have written into the model: a window
    /// closed without one, or whose runs only compared, changed nothing.
    int Writings() const { return writings_; }
    void ClearWritings() { writings_ = 0; }

    /// A protocol line, if the option is on; the protocol window follows at once.
    void Line(const QString& text) const;
    /// The same whatever the option says.
    void LineAlways(const QString& text) const;
    void ShowError(const QString& text);
    /// Makes the table's error of the current row into a message that names the row, and tells the user.
    void TellRowError(const QString& error);

    QLineEdit* ed_Table;
    QPushButton* b_Browse;
    QLabel* l_Indicator;
    QLabel* l_Error;
    QProgressBar* Gauge;
    QCheckBox* cb_Protocol;
    QPushButton* b_Hobluj;
    QPushButton* b_Close;

protected:
    /// A field choice with its caption in that colour (empty for the window text), in the layout's next row.
    QComboBox* AddFieldChoice(QGridLayout& layout, const QString& caption, const QString& colour = {});
    /// A heading such as "1] Adresné položky:" in a layout of its own, which the subclass fills.
    QGridLayout* AddGroup(const QString& heading);
    /// Where the subclass puts its options, above the buttons.
    QVBoxLayout* Options() const { return options_; }

    /// The checks before a run; the first that fails tells the user and focuses its control.
    virtual bool Check();
    virtual void DoIt() = 0;
    /// Whether a run writes into the model, or only compares the model with the table.
    virtual bool Writes() const { return true; }

    /// Fails, telling the user, unless the field is mapped.
    bool RequireField(QComboBox* choice, const QString& what);
    /// Fails, telling the user, if a mapped name is not a column of the table: the run would stop inside a
    /// row.
    bool RequireColumns(std::initializer_list<QComboBox*> choices);


private:
    void SetIndicator(bool open);
    void FillFieldList();

    Dataset table_;
    QStringList fieldList_;
    std::vector<QComboBox*> choices_;
    QVBoxLayout* groups_;
    QVBoxLayout* options_;
    bool protocol_ = false;
    int writings_ = 0;
};

/// The base of the table synchronisations: each makes its window when it is made and shows it modally on
/// DoIt, as often as it is run.
class TSynchronize_Table_Model : public TTool {
    KIB_CLASS(TSynchronize_Table_Model, TTool)
public:
    void DoIt() override { TTool::DoIt(); }
    TableSyncForm* Form() const { return form_; }
    /// The runs of the last showing of the window that may have changed the model.
    int Writings() const { return form_ ? form_->Writings() : 0; }

    /// Kept for scripts and model files; the runs take the table from the window.
    QString FTableName;
    bool FErrorsToProtocol = false;

protected:
    void Create() override;
    void Destroy() override;
    /// Each synchronisation makes its own window; the base has none.
    virtual TableSyncForm* CreateForm() { return nullptr; }
    /// Shows the window modally with the protocol option as ErrorsToProtocol says.
    void ShowForm();

private:
    QPointer<TableSyncForm> form_;
};

/// The element named "DATA" of the world's object model, or null.
TEntity* ProjectData(TElement& tool);

/// The value of a mapped column, or nothing when the choice is empty.
class MappedField {
public:
    MappedField() = default;
    MappedField(Dataset& table, const QString& name);

    explicit operator bool() const { return bool(field_); }
    int Integer(int otherwise = 0) const { return field_ ? field_.AsInteger() : otherwise; }
    double Float() const { return field_ ? field_.AsFloat() : 0; }
    bool Boolean() const { return field_ && field_.AsBoolean(); }
    QString Text() const;
    /// As the program shows texts of that table: converted from the table's character set only when the
    /// option DBTransLiterate asks for it.
    QString ShownText() const;

private:
    Field field_;
    Dataset* table_ = nullptr;
};

/// The text of a mapped choice, or empty.
QString MappedName(const QComboBox* choice);

} // namespace kib
