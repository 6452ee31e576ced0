#include "app/exchange/plan/kzl_insert.h"
#include "app/exchange/plan/plan_writer.h"
#include "app/gis/forest/forest_model.h"
#include "tests/support/peak_memory.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "platform/core/paths.h"
#include "tests/support/made_up_plan.h"
#include "tests/support/test_shapes.h"
#include "tests/support/test_support.h"
#include "tests/support/test_unit.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <fstream>
#include <malloc.h>
#include <string>

namespace kib::test {
namespace {

/// A plan's file, and the time that the quickest standard reader takes for it.
struct Workload {
    explicit Workload(const benchmark::State& state)
    {
        WriteMadeUpPlan(file, int(state.range(0)), 10);
        QElapsedTimer timer;
        timer.start();
        QProcess::execute("xmllint", {"--stream", "--noout", file});
        xmllintSeconds = double(timer.nsecsElapsed()) / 1e9;
    }

    void Import(bool withTables)
    {
        const auto reader = MapReader(*data, file);
        if (withTables)
            reader->PripravLesniCelekZAdresare(plan.Folder());
        reader->DoIt();
        reader->UkonciLesniCelek();
        if (reader->FError != 0)
            throw Error(prompt.Texts().join('\n'));
    }

    /// Adds the measured time as a multiple of xmllint's, and the peak of the memory that the process held.
    void Report(benchmark::State& state) const
    {
        using enum benchmark::Counter::Flags;
        state.counters["xmllints"] = benchmark::Counter(xmllintSeconds, kIsRate | kInvert);
        state.counters["peakMB"] = PeakMemoryMegabytes();
    }

    ScriptedPrompt prompt;
    const PlanProgramFolder program;
    const EmptyPlan plan{PlanForm::Sqlite};
    const TempFolder folder;
    const QString file = folder.Path("plan.xml");
    const Owned<TOwnerEntity> data = New<TOwnerEntity>();
    double xmllintSeconds = 0;
};

void ImportPlan(benchmark::State& state, bool withTables)
{
    Workload work(state);
    ForgetPeakMemory();
    for (auto _ : state)
        work.Import(withTables);
    work.Report(state);
}

void ExportPlan(benchmark::State& state)
{
    Workload work(state);
    work.Import(true);
    const Owned<TLesniCelek> unit = UnitOn(work.plan.Folder(), true);
    unit->nactiSE();
    const auto writer = New<TExportLHCtoXML>();
    writer->FFileName = work.folder.Path("out.xml");
    writer->GetDTD()->LoadFromFile(SourcePath("runtime/files/Schema/KIB.dtd"));
    writer->FForestModel = work.data->FindElementClass<Tgis_ForestModel>();
    writer->FLesniCelek = unit.Get();
    writer->FVOQ = true;
    ForgetPeakMemory();
    for (auto _ : state)
        writer->DoIt();
    work.Report(state);
}

void SaveProject(benchmark::State& state)
{
    Workload work(state);
    work.Import(false);
    for (auto _ : state)
        SaveModel(*work.data, work.folder.Path("project"));
}

void OpenProject(benchmark::State& state)
{
    Workload work(state);
    work.Import(false);
    SaveModel(*work.data, work.folder.Path("project"));
    Owned<TElement> opened;
    for (auto _ : state)
        opened = LoadModel(work.folder.Path("project"));
}

/// The statistics of an imported SQLite plan with every set switched on: the run and the tables; or the bare
/// walk of the run, with none. With KIB_STATISTICS_PLAN set the plan's file is copied there first, for the
/// peer; with KIB_STATISTICS_TABLES set the run's result tables are copied into that folder at the end, to
/// compare them between builds.
void Statistics(benchmark::State& state, bool everySet)
{
    Workload work(state);
    work.Import(true);
    // Only the plan's tables matter here.
    work.data->FreeAll();
    malloc_trim(0);
    const QFileInfoList files = QDir(work.plan.Folder()).entryInfoList({"*.s3db"}, QDir::Files);
    if (const QString copy = qEnvironmentVariable("KIB_STATISTICS_PLAN"); !copy.isEmpty() && !files.isEmpty())
        QFile::copy(files.front().filePath(), copy);
    ForgetPeakMemory();
    for (auto _ : state) {
        const Owned<TLesniCelek> unit = UnitOn(work.plan.Folder());
        if (everySet)
            unit->CallMethodByName("ZapniVybraneVypocty");
        unit->CallMethodByName("ProvedVypocty");
        if (everySet)
            unit->CallMethodByName("UlozVypocty");
    }
    if (!work.prompt.Texts().isEmpty())
        throw Error(work.prompt.Texts().join('\n'));
    if (const QString copy = qEnvironmentVariable("KIB_STATISTICS_TABLES"); !copy.isEmpty()) {
        QDir().mkpath(copy);
        const QDir results(JoinPath(work.plan.Folder(), "vypocty"));
        for (const QFileInfo& table : results.entryInfoList(QDir::Files))
            QFile::copy(table.filePath(), JoinPath(copy, table.fileName()));
    }
    work.Report(state);
}

/// The state enterprise's workbooks from a run with every set on, as "Výpočet statistik" offers them at its
/// end; only the workbooks are timed. With KIB_REPORT_TABLES set, the run's result tables are copied into that
/// folder first, for the peer.
void Reports(benchmark::State& state)
{
    Workload work(state);
    work.Import(true);
    work.data->FreeAll();
    malloc_trim(0);
    QFile::link(ProgramPath("sablony"), JoinPath(ProgramFolder(), "sablony"));
    const Owned<TLesniCelek> unit = UnitOn(work.plan.Folder());
    unit->CallMethodByName("smazVypocty");
    for (const char* fixed : {"PlochyVychZasahMN", "PlochyAPocetJPRLMN", "PlochyTrofickychRadMN"})
        static_cast<TElement*>(unit->Class().FindPublicProperty(QString(fixed))->Get(*unit).ToObject())
            ->CallMethodByName("Inicializace");
    unit->CallMethodByName("ZapniVybraneVypocty");
    unit->CallMethodByName("ProvedVypocty");
    unit->CallMethodByName("UlozVypocty");
    const QString results = JoinPath(work.plan.Folder(), "vypocty");
    if (const QString copy = qEnvironmentVariable("KIB_REPORT_TABLES"); !copy.isEmpty()) {
        QDir().mkpath(copy);
        for (const QFileInfo& table : QDir(results).entryInfoList({"*.dbf"}, QDir::Files))
            QFile::copy(table.filePath(), JoinPath(copy, table.fileName()));
    }
    const qsizetype before = work.prompt.Texts().size();
    malloc_trim(0);
    ForgetPeakMemory();
    state.counters["setsMB"] = ResidentMegabytes();
    for (auto _ : state)
        unit->CallMethodByName("VystupDoExceluProSestavyKZL");
    const QStringList told = work.prompt.Texts().mid(before);
    if (told.isEmpty() || !told.back().startsWith("Sestavy pro státní podnik"))
        throw Error("The workbooks were not made:\n" + told.join('\n'));
    for (const QString& text : told.mid(0, told.size() - 1))
        if (!text.startsWith("VybLHPPlesikDrevinyMN.count="))
            throw Error(text);
    state.counters["workbooks"] = double(told.back().section(":\n", 1).split(", ").size());
    work.Report(state);
}

/// Writes the plan of the workload as an exchange file, as "Export dat" does.
void WriteExport(Workload& work, const QString& file)
{
    const Owned<TLesniCelek> unit = UnitOn(work.plan.Folder(), true);
    unit->nactiSE();
    const auto writer = New<TExportLHCtoXML>();
    writer->FFileName = file;
    writer->GetDTD()->LoadFromFile(SourcePath("runtime/files/Schema/KIB.dtd"));
    writer->FForestModel = work.data->FindElementClass<Tgis_ForestModel>();
    writer->FLesniCelek = unit.Get();
    writer->FVOQ = true;
    writer->DoIt();
}

/// Outlines for the units above the stands, which an imported map lacks.
void GiveOutlines(TEntity& node)
{
    for (TElement* element : node.Elements()) {
        auto* unit = As<Tgis_ForestUnit>(element);
        const bool aboveStands = As<Tgis_LHC>(element) || As<Tgis_Oddeleni>(element) || As<Tgis_Dilec>(element);
        if (unit && aboveStands && unit->GetNoGeometry())
            unit->SetGeometry(RingArea(Square(0, 0, 100)).Release());
        if (auto* below = As<TEntity>(element); below && !As<Tgis_PorostniSkupina>(element))
            GiveOutlines(*below);
    }
}

/// The enterprise's outlines inserted into an exported plan. With KIB_KZL_SOURCE set, the exported file is
/// copied there first, for the peer.
void InsertKZL(benchmark::State& state)
{
    Workload work(state);
    work.Import(true);
    const QString source = work.folder.Path("export.xml");
    WriteExport(work, source);
    if (const QString copy = qEnvironmentVariable("KIB_KZL_SOURCE"); !copy.isEmpty())
        QFile::copy(source, copy);
    auto* forest = work.data->FindElementClass<Tgis_ForestModel>();
    GiveOutlines(*forest);
    const auto tool = New<TInsertKZLToXML>();
    tool->GetDTD()->LoadFromFile(SourcePath("runtime/files/Schema/KZL.dtd"));
    tool->FForestModel = forest;
    tool->FSourceFileName = source;
    tool->FFileName = work.folder.Path("kzl.xml");
    // No block scripts run here: each block that a script would hand back is left out.
    for (const char* block : {"LHC", "KOM", "VOD", "VRS", "LS", "REV", "KAT", "PAR", "SKP", "ZRO", "HOP"})
        tool->SetPropertyByName(QString("Import%1Script").arg(block), QString(block) + ".ryn");
    ForgetPeakMemory();
    for (auto _ : state)
        tool->DoIt();
    if (tool->FError != 0)
        throw Error("TInsertKZLToXML: " + work.prompt.Texts().join('\n'));
    work.Report(state);
}

/// An inventory file of about this many megabytes: complexes and a campaign between other elements.
void WriteInventoryFile(const QString& path, int megabytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SPI>\n<OST X=\"jiné\"/>\n";
    const std::streamoff size = std::streamoff(megabytes) * 1024 * 1024;
    for (int block = 0; out.tellp() < size; ++block) {
        out << "<HOS HOS=\"" << block << "\" HOS_TEXT=\"Smrkový komplex\">\n";
        for (int row = 0; row < 20; ++row)
            out << "  <DRH DRH_ZKR=\"SM\" DRH_ZAS=\"" << row << "\"/>\n";
        out << "</HOS>\n<IK KAMPAN=\"" << block << "\">\n";
        for (int plot = 0; plot < 20; ++plot)
            out << "  <IP LOKALITA=\"" << plot << "\"><VZ KMEN=\"1\" DR_ZKR=\"BK\" TLOUSTKA_KM=\"312\"/></IP>\n";
        out << "</IK>\n<MEZI A=\"" << block << "\"/>\n";
    }
    out << "</SPI>\n";
}

/// A one-compartment plan with the blocks of an inventory file of that many megabytes. With KIB_SPI_FILE set,
/// the inventory file is written there, for the peer.
void InsertSPI(benchmark::State& state)
{
    Workload work(state);
    work.Import(false);
    const QString inventory = qEnvironmentVariable("KIB_SPI_FILE", work.folder.Path("spi.xml"));
    WriteInventoryFile(inventory, int(state.range(0)));
    const auto writer = New<TExportLHCtoXML>();
    writer->FFileName = work.folder.Path("out.xml");
    writer->GetDTD()->LoadFromFile(SourcePath("runtime/files/Schema/KIB.dtd"));
    writer->FForestModel = work.data->FindElementClass<Tgis_ForestModel>();
    writer->SetPropertyByName("SPI", true);
    writer->SetPropertyByName("SPIXML", inventory);
    ForgetPeakMemory();
    for (auto _ : state)
        writer->DoIt();
    work.Report(state);
}

void WholePlans(benchmark::internal::Benchmark* run)
{
    run->Arg(125)->Arg(500)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(ImportPlan, map, false)->Apply(WholePlans);
BENCHMARK_CAPTURE(ImportPlan, mapAndTables, true)->Apply(WholePlans);
BENCHMARK(ExportPlan)->Apply(WholePlans);
BENCHMARK(InsertKZL)->Apply(WholePlans);
// A one-compartment plan, and an inventory file of a quarter and of the whole size, in megabytes.
BENCHMARK(InsertSPI)->Arg(3)->Arg(10)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProject)->Apply(WholePlans);
BENCHMARK(OpenProject)->Apply(WholePlans);
BENCHMARK_CAPTURE(Statistics, everySet, true)->Apply(WholePlans);
BENCHMARK_CAPTURE(Statistics, walk, false)->Apply(WholePlans);
BENCHMARK(Reports)->Name("Reports/everySet")->Apply(WholePlans);

} // namespace
} // namespace kib::test
