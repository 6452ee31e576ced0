#pragma once

#include "app/reports/excel/excel_service.h"
#include "kernel/tool.h"

/// Script tools that fill a sheet cell by cell, or read one. A script creates one, which connects at once,
/// sets a range by its corners and reads or writes the range's value and look through properties that act at
/// once; DoIt does nothing.
///
///     writer:TElement = Create(TZarno_ExcelWriter, W)
///     writer.ColA = "B"
///     writer.RowA = "3"
///     writer.RangeValue = "Plocha"
///
/// The writer starts a new workbook with one sheet; when the tool is freed the workbook is saved as
/// Sestavy\<sheet>.xls in the project's own folder (<project>_DATAEX) and shown in the desktop's spreadsheet
/// program. The new workbook becomes the service's current one: the reader works on that, or else on one that
/// the user picks.
namespace kib {

class TZarno_ExcelWriter : public TTool {
    KIB_CLASS(TZarno_ExcelWriter, TTool)

public:
    void Create() override;
    /// Connects, as the class's constructor did.
    virtual void AfterCreate();

    /// The range from (ColA, RowA) to (ColB, RowB); null after a failed connection.
    std::optional<CellRange> ActualRange() const;
    bool IsError() const { return FError > 0; }
    Worksheet* Sheet() const;
    /// The workbook that the tool started; empty for the reader.
    const SesitRef& StartedWorkbook() const { return started_; }

    QString GetColA() const { return FColA; }
    void SetColA(const QString& column);
    void SetRowA(int row);
    void SetColB(const QString& column) { FColB = column; }
    void SetRowB(int row) { FRowB = row; }
    QString GetWorkSheetName() const;
    void SetWorkSheetName(const QString& name);
    void SetNewWorkSheetName(const QString& name);
    QString GetRangeValue() const;
    void SetRangeValue(const QString& text);
    double GetRangeFloat() const;
    void SetRangeFloat(double value);
    QString GetRangeNumberFormat() const;
    void SetRangeNumberFormat(const QString& pattern);
    bool GetRangeFontBold() const;
    void SetRangeFontBold(bool bold);
    bool GetRangeFontUnderline() const;
    void SetRangeFontUnderline(bool underline);
    int GetRangeFontSize() const;
    void SetRangeFontSize(int size);
    void SetRangeHorizontalAlignment(const QString& alignment);
    void SetRangeOrientation(const QString& orientation);
    void SetRangeColumnsAutofit(bool fit);

    QString FColA;
    QString FColB;
    int FRowA = 0;
    int FRowB = 0;
    bool FConnectToActualDocument = false;
    /// The last number format sent, as the user's locale wrote it.
    QString FLastNumberFormat;

protected:
    void Destroy() override;
    /// Runs a change of the range; what the sheet refuses is told to the user.
    void Change(const std::function<void(Worksheet&, const CellRange&)>& change);
    void ChangeFormat(const std::function<void(CellFormat&)>& change);
    const CellFormat* FirstFormat() const;

    SesitRef workbook_;
    SesitRef started_;
    int sheet_ = 0;
};

class TZarno_ExcelReader : public TZarno_ExcelWriter {
    KIB_CLASS(TZarno_ExcelReader, TZarno_ExcelWriter)

public:
    void AfterCreate() override;
};

/// A number format given in the user's notation ("0,00", as the spreadsheet program took it over
/// automation) in the file's ("0.00").
QString FileNumberFormat(const QString& local);

/// Saves a workbook that a script tool leaves open as Sestavy\<name of its first sheet>.xls in the project's
/// own folder, notes it in the protocol and shows it in the desktop's spreadsheet program. Without a project
/// it is only noted. A failure is told to the user, and answers false, so that the tool does not go on to say
/// that it is done.
bool SaveLeftWorkbook(const SesitRef& workbook);

void RegisterWorkbookTools();

} // namespace kib
