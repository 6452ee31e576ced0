/*
 * Writes plan files in older formats from made-up records and times how they are opened, listed
 * and walked. Each benchmark makes an OlderPlan, which registers the import and picks the folder,
 * then fills that folder and opens a TLesniCelek on it with UnitOn. Two benchmarks use FST files,
 * one to list the compartments and one to read number 250; the other two use record files, walked
 * directly or first copied into an SQLite plan. The files are written outside the timed loops,
 * while the unit is opened inside them, except where a single compartment is read.
 */
#include "app/forest/tree/all.h"
#include "app/import/register.h"
#include "tests/support/older_plan_files.h"
#include "tests/support/peak_memory.h"
#include "tests/support/test_unit.h"

#include <benchmark/benchmark.h>

#include <QTextStream>

#include <sys/resource.h>

// Older plans read as a walk or by number. KIB_OLDER_PLANS names a folder that keeps the files, so that their
// peers can read the same ones.
namespace kib {
namespace {

using namespace test;

/// The FST files go straight into the kept folder, the record files into a folder of their own.
QString FilesFolder(const TempFolder& temporary, const QString& kind)
{
    // An empty variable counts as unset. With /keep in it, fst gives /keep itself and lhp160 gives
    // /keep/lhp160.
    const QString kept = qEnvironmentVariable("KIB_OLDER_PLANS");
    const QString folder = kept.isEmpty() ? temporary.Path(kind)
                                          : kind == "fst" ? kept : JoinPath(kept, kind);
    QDir().mkpath(folder);
    return folder;
}

/// Records of a compartment: four sub-compartments of five stand groups of `species` rows.
std::vector<QStringList> StandRecords(int compartments, int species)
{
    const QStringList codes = {"SM", "BK", "BO", "MD", "JD", "DB", "LP", "HB", "JS", "KL"};
    std::vector<QStringList> rows;
    for (int number = 1; number <= compartments; ++number) {
        for (const char* letter : {"a", "b", "c", "d"}) {
            for (int group = 1; group <= 5; ++group) {
                // With 10 rows a group holds each code once; beyond that the codes repeat from the
                // first. 500 compartments give 500 × 4 × 5 × 10 = 100,000 records.
                for (int row = 0; row < species; ++row) {
                    // The 17 values stand in the order of kStandFields, so a change to one list
                    // needs the same change in the other. Group 3 gives 3a for both PSK and ETAZ,
                    // and 60 for VEK.
                    rows.push_back({QString::number(number), letter, "1", QString::number(group) + "a",
                                    QString::number(group) + "a", codes[row % codes.size()], "12", "10", "1.5",
                                    "1.5", QString::number(group * 20), "60", "25", "30", "28", "320",
                                    "Smrková tyčovina s příměsí buku"});
                }
            }
        }
    }
    return rows;
}

const QStringList kStandFields = {"ODD",   "DIL",      "POR",       "PSK",       "ETAZ",       "DR_ZKR",
                                  "MAJ_KOD", "KATEGORIE", "PSK_P",    "ETAZ_PP",   "VEK",        "ZAST",
                                  "VYSKA",  "TLOUSTKA",  "BON_A",     "DR_ZAS_CEL", "POR_TEXT"};

/// 100,000 stand records in 500 compartments, and 10,000 each of non-forest and other land.
void WriteStandardFolder(const QString& folder)
{
    // WriteOnly truncates, so a second run into a kept folder replaces the files instead of
    // lengthening them. The file is flushed and closed as the lambda returns.
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile file(JoinPath(folder, name));
        file.open(QIODevice::WriteOnly);
        file.write(content);
    };
    write("PP.FST", FstData(kStandFields, StandRecords(500, 10)));
    // One set of rows serves both land files, whose headers differ only in the fourth and fifth
    // columns. The letter e keeps these rows apart from the stands, which use a to d.
    std::vector<QStringList> land;
    for (int number = 1; number <= 500; ++number) {
        for (int part = 1; part <= 20; ++part)
            land.push_back({QString::number(number), "e", "1", QString::number(part), "0,5", "12"});
    }
    write("BZL.FST", FstData({"ODD", "DIL", "POR", "BZL", "BZL_P", "MAJ_KOD"}, land));
    write("JP.FST", FstData({"ODD", "DIL", "POR", "JP", "JP_P", "MAJ_KOD"}, land));
    write("LHC.FST", FstData({"LHC_KOD", "LHC_NAZ"}, {{"417", "Les"}}));
}

// Members are initialised in the order they are declared, so folder has to stay below temporary,
// whose path it may be made from. The benchmarks declare the plan before the unit, so a temporary
// folder outlives the unit opened on it.
struct OlderPlan {
    explicit OlderPlan(const QString& kind) : folder(FilesFolder(temporary, kind)) { RegisterImport(); }

    PlanProgramFolder program;
    ScriptedPrompt prompt;
    TempFolder temporary;
    QString folder;
};

void IndexStandard(benchmark::State& state)
{
    const OlderPlan plan("fst");
    WriteStandardFolder(plan.folder);
    for (auto _ : state) {
        const Owned<TLesniCelek> unit = UnitOn(plan.folder);
        state.counters["compartments"] = unit->SeznamOddeleni()->Count();
    }
}

/// Every element of a tree with its name, holders, owners, edit mark, current element and stored properties,
/// numbers to 17 digits, so that two builds can be compared byte for byte.
void DumpTree(TElement& element, int depth, QTextStream& out)
{
    out << QString(depth * 2, u' ') << element.Class().Name() << " '" << element.GetName()
        << "' holders=" << element.Holders().size() << " owners=" << element.GetOwnersCount();
    if (const auto* forest = As<TObecnyLesniPrvek>(&element))
        out << " edited=" << forest->BylEditovan();
    if (const auto* set = As<TLesniMnozina>(&element)) {
        const TElement* current = set->GetAktualniPrvek();
        out << " current='" << (current ? current->GetName() : QString("-")) << "' before='"
            << set->FJmenoStarehoPrvku << "'";
    }
    out << '\n';
    for (const PropertyInfo* property : element.Class().Properties()) {
        if (!property->IsReadable() || !property->IsStored(element))
            continue;
        const Value value = property->Get(element);
        out << QString(depth * 2 + 2, u' ') << property->name << '=';
        // 17 significant digits tell any two different doubles apart; 0.1 comes out as
        // 0.10000000000000001. An object is reduced to a word, since its address could differ from
        // run to run.
        if (value.GetType() == Value::Type::Float)
            out << QString::asprintf("%.17g", value.ToFloat());
        else if (value.GetType() == Value::Type::Object)
            out << (value.ToObject() ? "object" : "null");
        else
            out << value.ToText();
        out << '\n';
    }
    if (const auto* entity = As<TEntity>(&element)) {
        // Children are indented two spaces deeper than their parent, level with the parent's
        // properties, which are written before them.
        for (TElement* child : entity->ElementsView())
            DumpTree(*child, depth + 1, out);
    }
}

/// With KIB_DUMP_COMPARTMENTS naming a file, writes compartments 250, 1, 500, 250 and 17, read in turn, into it.
void DumpCompartments(TLesniCelek& unit)
{
    const QString path = qEnvironmentVariable("KIB_DUMP_COMPARTMENTS");
    if (path.isEmpty())
        return;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QTextStream out(&file);
    // 250 comes twice, so the dump also shows whether a compartment reads the same after others
    // have been read. A number that yields no compartment leaves just its heading.
    for (const int number : {250, 1, 500, 250, 17}) {
        const Owned<TOddeleni> compartment = unit.OddeleniDleCislaBezTransformace(number);
        out << "== " << number << '\n';
        if (compartment)
            DumpTree(*compartment, 0, out);
    }
}

void StandardCompartmentByNumber(benchmark::State& state)
{
    const OlderPlan plan("fst");
    WriteStandardFolder(plan.folder);
    const Owned<TLesniCelek> unit = UnitOn(plan.folder);
    // The list that IndexStandard times is asked for ahead of the loop, so that its cost is not
    // counted in the lookup by number.
    unit->SeznamOddeleni();
    for (auto _ : state) {
        rusage before{};
        // ru_minflt runs from the start of the process, so only the difference between two
        // readings belongs to this lookup.
        getrusage(RUSAGE_SELF, &before);
        const Owned<TOddeleni> compartment = unit->OddeleniDleCislaBezTransformace(250);
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        state.counters["rows"] = double(compartment->Rows().size());
        // The first read in a process touches code and memory for the first time.
        state.counters["pageFaults"] = double(after.ru_minflt - before.ru_minflt);
    }
    DumpCompartments(*unit);
}

/// 30,000 records in five district files of 30 compartments each, 200 records to a compartment.
void WriteRecordFiles(const QString& folder)
{
    for (int district = 1; district <= 5; ++district) {
        QByteArray records;
        // District 2 covers compartments 31 to 60, so no number falls into two files. Each file
        // gets 30 × 200 = 6,000 records, and district 2 is written to 405162.02V.
        for (int number = (district - 1) * 30 + 1; number <= district * 30; ++number) {
            for (const char* letter : {"a", "b", "c", "d"}) {
                for (int group = 1; group <= 5; ++group) {
                    for (int row = 0; row < 10; ++row)
                        records += Lhp160Record(RowFields({number, letter, QString::number(group) + "a"})) + "\r\n";
                }
            }
        }
        QFile file(JoinPath(folder, "405162.0" + QString::number(district) + "V"));
        file.open(QIODevice::WriteOnly);
        file.write(records);
    }
}

// Adds up rows while moving the unit's current compartment forward. The end is asked for after the
// rows are added, because the compartment at which KonecOddeleni turns true still has to be
// counted. The pointer is fetched anew after each step, and a unit with no first compartment gives
// 0.
int Walk(TLesniCelek& unit)
{
    int rows = 0;
    unit.nactiPrvniOddeleni();
    while (TOddeleni* compartment = unit.LHC()->Oddeleni()) {
        rows += int(compartment->Rows().size());
        if (unit.KonecOddeleni())
            break;
        unit.nactiOddeleni(false);
    }
    return rows;
}

void WalkRecordFiles(benchmark::State& state)
{
    const OlderPlan plan("lhp160");
    WriteRecordFiles(plan.folder);
    for (auto _ : state) {
        // The peak is reset before the unit is opened, so growthMB includes what the opening
        // takes.
        ForgetPeakMemory();
        const double before = StatusMegabytes("VmRSS:");
        const Owned<TLesniCelek> unit = UnitOn(plan.folder);
        state.counters["rows"] = Walk(*unit);
        state.counters["peakMB"] = PeakMemoryMegabytes();
        // What the walk itself holds: one compartment and the index.
        state.counters["growthMB"] = PeakMemoryMegabytes() - before;
    }
}

/// The same forest after the import into an SQLite plan.
void WalkSqliteTwin(benchmark::State& state)
{
    const OlderPlan plan("lhp160");
    WriteRecordFiles(plan.folder);
    const EmptyPlan twin(PlanForm::Sqlite);
    {
        // Both units live in this block only, so they are released before the timed loop opens the
        // filled plan again.
        const Owned<TLesniCelek> source = UnitOn(plan.folder, true);
        const Owned<TLesniCelek> target = UnitOn(twin.Folder());
        source->nactiPrvniOddeleni();
        target->CallMethodByName("ZacniPlnitPlan", {Value(static_cast<TElement*>(source.Get()))});
        // The filling keeps an order: ZacniPlnitPlan once, UlozOddeleniCele for each compartment,
        // DokonciPlneniPlanu last. The loop header has no step because the body moves the source
        // on and fetches the next compartment itself.
        for (TOddeleni* compartment = source->LHC()->Oddeleni(); compartment;) {
            target->CallMethodByName("UlozOddeleniCele", {Value(static_cast<TElement*>(compartment))});
            if (source->KonecOddeleni())
                break;
            source->nactiOddeleni(false);
            compartment = source->LHC()->Oddeleni();
        }
        target->CallMethodByName("DokonciPlneniPlanu", {});
    }
    for (auto _ : state) {
        const Owned<TLesniCelek> unit = UnitOn(twin.Folder(), true);
        state.counters["rows"] = Walk(*unit);
    }
}

BENCHMARK(IndexStandard)->Unit(benchmark::kMillisecond)->Iterations(1);
// Each pass overwrites the counters, so with more iterations pageFaults would show a later read,
// when code and memory have already been touched.
BENCHMARK(StandardCompartmentByNumber)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WalkRecordFiles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WalkSqliteTwin)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace kib
