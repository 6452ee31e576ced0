#pragma once

#include "kernel/tool.h"

#include <QDialog>

class QTableWidget;

namespace kib {

class TConditionFilterDialog;

/// The grid of a layer filter: a column for each attribute, a row for each alternative.
class TConditionFilterForm : public QDialog {
public:
    explicit TConditionFilterForm(QWidget* parent = nullptr);

    QTableWidget* SG = nullptr;
    TConditionFilterDialog* Tool = nullptr;
    bool Modified = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void accept() override;
};

/// Reads a layer file with a condition that the user puts together in a grid: every row requires all its
/// column equalities, and any one row will do. The grid is kept between runs in ConditionFilter.zrn beside
/// the program. The data read go into the output at DataIndex.
class TConditionFilterDialog : public TTool {
    KIB_CLASS(TConditionFilterDialog, TTool)
public:
    void DoIt() override;
    void PrepareModel();
    void AcceptModel();
    void SaveModel();
    void CreateModelByProperties();
    void FillProperties();
    /// "@CONDITION=((KOD=1)AND(NAZ='x'))OR(…)"; integers bare, other values in quotes.
    QString GetCondition() const;
    QString GetDefaultFileName() const;
    void CreateData();
    void InsertDataToOutput();
    /// A value that the condition cannot carry: one with a quote. Empty when every cell is fine.
    QString RefusedValue() const;

    TElement* GetData() const { return FData; }
    void SetData(TElement* data) { ExchangeFieldElement(FData, data); }
    TOwnerEntity* GetModel() const { return FModel; }
    void SetModel(TOwnerEntity* model) { ExchangeFieldElement(FModel, model); }

    QString FFilterProperties;
    QString FLayerDescription;
    QString FDataDirectory;
    QString FCondition;
    int FDataIndex = 0;
    /// Accepted for scripts; not read.
    QString FFileName;
    TConditionFilterForm* Form = nullptr;

private:
    QStringList ColumnNames() const;

    Ref<TElement> FData;
    Ref<TOwnerEntity> FModel;
};

} // namespace kib
