#include "app/reports/enterprise/enterprise_reports.h"

#include "app/forest/base/environment.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/unit.h"
#include "app/reports/excel/excel_service.h"
#include "app/reports/statistics/statistics_set.h"
#include "app/storage/unit/forest_unit.h"
#include "platform/core/date_time.h"

namespace kib {
namespace {

/// The template's pattern rows: 1 to 6 the page header (3 the administration and district, 6 the years), 7 to
/// 9 a storey, 11 a total line. The sheet is written from row 13 on, and rows 7 to 12 go at the end.
constexpr int kHeaderRows[] = {1, 2, 3, 4};
constexpr int kYearRow = 6;
constexpr int kStoreyRow = 7;
constexpr int kTotalRow = 11;
constexpr int kFirstOutputRow = 13;
constexpr int kStoreysPerPage = 5;

/// An area and a volume summed for a page, a district, an administration and the unit; the volumes in 64
/// bits, since a damaged plan's volumes near the end of the range of whole numbers add up beyond it.
struct TaskSums {
    double area = 0;
    qint64 volume = 0;
};

enum Level { Page, District, Administration, Unit };

class TaskSheet {
public:
    TaskSheet(TLesniCelek& unit, bool fellings, bool showProgress)
        : unit_(unit), fellings_(fellings), showProgress_(showProgress)
    {
    }

    void Write(TStatistickaMnozina& set)
    {
        set.setridPodlePropertyString("NSpravaRevir", true);
        const std::vector<TStatistickyRadek*> rows = set.Radky();
        vyplnPojmenovaneBunky(unit_.LHC(), nullptr);
        WriteHeader(rows.empty() ? nullptr : rows.front());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            WriteStorey(*rows[i]);
            if (i + 1 == rows.size())
                break;
            const TStatistickyRadek& next = *rows[i + 1];
            if (next.Int("NRevir") == rows[i]->Int("NRevir") && next.Int("NSprava") == rows[i]->Int("NSprava")) {
                if (storeysOnPage_ < kStoreysPerPage)
                    continue;
                row_ += 2;
                TotalLine(Page, {}, 9, 10);
                NewPage(next);
                continue;
            }
            TotalLine(Page, {});
            TotalLine(District, "celkem za revír : ", 5, 6);
            if (next.Int("NSprava") != rows[i]->Int("NSprava"))
                TotalLine(Administration, "celkem za správu : ", 7, 8);
            NewPage(next);
        }
        TotalLine(Page, {}, 19, 20);
        TotalLine(District, "celkem za revír : ", 21, 22);
        TotalLine(Administration, "celkem za správu : ", 23, 24);
        TotalLine(Unit, "celkem za celé LHC : ", 25, 26);
        Progress(27);
        smazRadkyListu(kStoreyRow, kFirstOutputRow - 1, row_);
        Progress(28);
    }

private:
    void WriteHeader(const TStatistickyRadek* first)
    {
        TLHC& header = *unit_.LHC();
        const QString from = header.GetPropertyStringByName("LHP_OD");
        zapisText(1, 3, header.GetPropertyStringByName("LHC_KOD") + " - " + header.GetPropertyStringByName("LHC_NAZ"));
        zapisText(1, 16, from);
        zapisText(1, 18, " - ");
        zapisText(1, 19, header.GetPropertyStringByName("LHP_DO"));
        if (first)
            WriteDistrict(3, *first);
        // The plan's ten years, from the year of its start; a year at the end of the range of whole numbers
        // still has nine after it. A plan that gives no year of its start leaves them empty.
        if (const std::optional<qint64> year = FirstYear(from)) {
            for (int i = 0; i < 10; ++i)
                zapisCislo(kYearRow, 10 + i, false, double(*year + i));
        }
    }

    /// The digits after the last full stop of "1.1.2026" or "2026"; the year of an ISO date such as
    /// "2026-01-01", whose digits are no year; none where the text has no digits.
    static std::optional<qint64> FirstYear(const QString& from)
    {
        if (const auto date = TryIsoToDateAsWritten(from))
            return YearOf(*date);
        const QString digits = JenCislice(from.section(u'.', -1));
        return digits.isEmpty() ? std::nullopt : std::optional<qint64>(digits.toInt());
    }

    void WriteDistrict(int row, const TStatistickyRadek& storey)
    {
        zapisCislo(row, 3, false, storey.Int("NSprava"));
        zapisCislo(row, 6, false, storey.Int("NRevir"));
    }

    void WriteStorey(const TStatistickyRadek& storey)
    {
        if (fellings_) {
            double height = 0;
            prenesRadky(kStoreyRow, kStoreyRow + 2, row_, true, height);
        } else {
            for (int i = 0; i < 3; ++i) {
                Progress(1 + i);
                kopirujRadek(kStoreyRow + i, row_ + i);
            }
            Progress(4);
        }
        zapisText(row_, 1, QString::number(storey.Int("NOdd")) + " " + storey.Text("NDil") + " " +
                               storey.Text("NPor") + " " + storey.Text("NEtaz"));
        zapisCislo(row_, 3, false, storey.Int("NVEK"));
        zapisCislo(row_, 4, false, storey.Real("NPSK_P"));
        zapisCislo(row_, 5, false, storey.Int("NZAS_CEL"));
        zapisCislo(row_, 6, false, storey.Real("NPlochaTezby"));
        zapisCislo(row_, 7, false, storey.Int("NObjemTezby"));
        zapisCislo(row_, 8, false, storey.Int("NNalehavost"));
        zapisCislo(row_, 9, false, storey.Int("NNasobnost"));
        if (fellings_)
            zapisText(row_ + 1, 1, storey.Text("NText"));
        for (TaskSums& sums : sums_) {
            sums.area += storey.Real("NPlochaTezby");
            sums.volume += storey.Int("NObjemTezby");
        }
        row_ += 3;
        ++storeysOnPage_;
    }

    /// A total line of the level's sums, which then start again; `before` and `after` number the progress
    /// texts around the copy of its pattern row.
    void TotalLine(Level level, const QString& title, int before = 0, int after = 0)
    {
        if (before)
            Progress(before);
        kopirujRadek(kTotalRow, row_);
        if (after)
            Progress(after);
        if (!title.isEmpty())
            zapisText(row_, 1, title);
        zapisCislo(row_, 6, false, sums_[level].area);
        zapisCislo(row_, 7, false, double(sums_[level].volume));
        sums_[level] = {};
        ++row_;
    }

    /// A page break and the page header, which names the district that follows.
    void NewPage(const TStatistickyRadek& next)
    {
        storeysOnPage_ = 0;
        vlozKonecStranky(row_, 1);
        for (int i = 0; i < 4; ++i) {
            Progress(11 + i);
            kopirujRadek(kHeaderRows[i], row_ + i);
        }
        Progress(15);
        double height = 0;
        prenesRadky(5, 6, row_ + 4, true, height);
        Progress(17);
        WriteDistrict(row_ + 2, next);
        Progress(18);
        row_ += 6;
    }

    void Progress(int step)
    {
        if (showProgress_)
            ZobrazStav("do ukTV.xlt " + QString::number(step) + " ", unit_.infoEdit);
    }

    TLesniCelek& unit_;
    const bool fellings_;
    const bool showProgress_;
    TaskSums sums_[4];
    int row_ = kFirstOutputRow;
    int storeysOnPage_ = 0;
};

} // namespace

void WriteTendingTasks(TLesniCelek& unit, TStatistickaMnozina& set)
{
    TaskSheet(unit, false, true).Write(set);
}

void WriteFellingTasks(TLesniCelek& unit, TStatistickaMnozina& set)
{
    TaskSheet(unit, true, false).Write(set);
}

void WriteTasks(TLesniCelek& unit, TStatistickaMnozina& set)
{
    TaskSheet(unit, false, false).Write(set);
}

} // namespace kib
