#include "app/shell/project/day_log.h"

#include "app/shell/main_tool/main_tool.h"
#include "app/shell/project/layer_statistics.h"
#include "kernel/text/path_utils.h"
#include "platform/core/code_page.h"
#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"
#include "platform/widgets/controls.h"

#include <cstdio>
#include <utility>

namespace kib {

namespace {

constexpr const char* kNotKept = "Deník programu se nezapisuje; další jeho chyby už program neohlásí.";

/// Empty for a layer that has not changed.
QString ChangeOf(const TStatLayerInfo& layer)
{
    if (layer.FIsNew)
        return "  NEW  count:" + QString::number(layer.FCount) +
               (layer.FIsArea ? " area:" + FloatToStr(layer.FArea) : QString());

    QString change;
    if (layer.FNewCount != layer.FCount)
        change += " count+:" + QString::number(layer.FNewCount - layer.FCount);
    if (layer.FNewArea != layer.FArea)
        change += " area+:" + FloatToStr(layer.FNewArea - layer.FArea);
    return change.isEmpty() ? change : "  change " + change;
}

} // namespace

bool DayLog::IsOn() const
{
    return tool_.GetOptions()->FLOG;
}

void DayLog::Append(const QStringList& lines, bool unasked) const
{
    if (!IsOn())
        return;
    // Names come from project and layer files that may have been made elsewhere: a line end in one must not
    // start a line that reads as an entry of its own.
    QStringList entries;
    for (const QString& line : lines)
        entries << AsOneLine(line);
    try {
        AppendToFile(GetAbsolutePath("KIB" + FormatDateTime(u"yymmdd", Now()) + ".log"),
                     ToWindows1250(JoinLines(entries)));
    } catch (const FileError& error) {
        // The day's record of the work has a gap: an unattended run ends as failed.
        ReportUnwritten();
        // The planner who keeps the log learns once that it is not kept: a disk that refuses every entry must
        // not bring a box at each of them. An end that asks nobody tells it beside the rest of what it tells.
        if (unasked)
            std::fputs((error.Text() + "\n").toUtf8().constData(), stderr);
        else if (std::exchange(toldUnwritten_, true))
            EchoProtocolLine(error.Text());
        else
            ShowWarning(error.Text() + "\n" + kNotKept);
    }
}

void DayLog::LogStart() const
{
    Append({"*KIB START " + DateTimeToStr(Now())});
}

void DayLog::LogProject(bool unasked) const
{
    const TZARNOLHCProject* project = tool_.GetProject();
    if (!project || !IsOn())
        return;
    QStringList lines = LayerChanges();
    if (!lines.isEmpty())
        lines << QString("  Ulozeno: ") + (project->GetModified() ? "NE (teda ne vsechno)" : "ANO");
    Append(QStringList(" Project: " + project->GetName()) + lines, unasked);
}

void DayLog::LogEnd(bool unasked) const
{
    LogProject(unasked);
    Append({"*KIB END   " + DateTimeToStr(Now()), QString(32, '*')}, unasked);
}

const TEntity* DayLog::Layers() const
{
    auto* data = As<TEntity>(tool_.Projects().ModelFiles().Data());
    return data ? As<TEntity>(data->FindElementName("Layers")) : nullptr;
}

void DayLog::CreateStat() const
{
    if (!IsOn())
        return;
    auto* statistics = tool_.Projects().ModelFiles().Model().AddNamed<TStatLayerInfos>("STAT");
    if (const TEntity* layers = Layers())
        statistics->CreateFor(*layers);
}

QStringList DayLog::LayerChanges() const
{
    auto* statistics = tool_.Projects().ModelFiles().Model().FindElementClass<TStatLayerInfos>();
    if (!statistics || !Layers())
        return {};
    statistics->UpdateFor(*Layers());
    QStringList lines;
    for (const auto* layer : statistics->ElementsOf<TStatLayerInfo>()) {
        if (const QString change = ChangeOf(*layer); !change.isEmpty())
            lines << "  " + layer->GetName() + change;
    }
    return lines;
}

} // namespace kib
