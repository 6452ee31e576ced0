#include "app/import/lhp160/lhp160_source.h"

#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"
#include "app/import/lhp160/compartment_builder.h"
#include "app/import/lhp160/record_reader.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/dataset/dataset.h"

#include <map>

namespace kib {

namespace {

QString ListKey(int number)
{
    return DoplnZleva(QString::number(number), 3, u' ');
}

QString TwoDigits(int number)
{
    return DoplnZleva(QString::number(number), 2, u'0');
}

/// A run of a compartment's records in one file, by their numbers in it.
struct RecordRun {
    QString district;
    QString file;
    int from = 0;
    int to = 0;
};

QString RecordNumbers(const RecordRun& run)
{
    return run.from == run.to ? QString::number(run.from)
                              : QString::number(run.from) + "–" + QString::number(run.to);
}

/// Tells of a compartment whose records lie in more than one run, which refuses the walk of the unit.
QString SplitCompartmentText(int number, const std::vector<RecordRun>& runs)
{
    const auto inOneFile = std::ranges::all_of(runs, [&](const RecordRun& run) { return run.file == runs[0].file; });
    QStringList places;
    for (const RecordRun& run : runs)
        places.append(inOneFile ? RecordNumbers(run) : "\"" + run.file + "\" věty č. " + RecordNumbers(run));
    return "Oddělení " + QString::number(number) +
           (inOneFile ? " je v souboru LHP160 \"" + runs[0].file + "\" rozděleno na více míst (věty č. "
                      : " je v souborech LHP160 rozděleno na více míst (") +
           places.join(", ") + "). Plán může mít každé číslo oddělení jen jednou.";
}

/// A unit's files of the fixed-record form, one for each forest district, read in the order of districts:
/// compartments come a file at a time, and the index says which file holds a compartment.
class Lhp160Source : public PlanSource {
public:
    explicit Lhp160Source(TLesniCelek& unit) : unit_(unit) {}

    void LoadHeader() override
    {
        unit_.FJakBylNacten = "LHP160";
        // A set refused once, already told, has no file left to take a header from.
        if (refused_)
            return;
        // The header takes the unit's code from the first record, which need not be the files' code.
        FileCode();
        Reader().Soubor_LHP = PathOf(TwoDigits(MinDistrict()));
        Reader().Open();
        NactiHlavickuLHCzeStareVety(*unit_.LHC(), Reader());
        // The unit's files are found by its code: records of another unit would be looked for in files
        // that are not there.
        if (const QString code = QString::number(unit_.LHC()->FLHC_KOD); !refused_ && code != FileCode()) {
            ShowMessage("Soubor LHP160 \"" + Reader().Soubor_LHP + "\" začíná větou lesního celku " +
                        code + ", podle jména souboru má však obsahovat celek " + FileCode() +
                        ". Soubor nebude načten.");
            refused_ = true;
        }
    }

    std::vector<int> Numbers() override
    {
        BuildIndex();
        std::vector<int> numbers;
        for (const auto& [number, place] : index_)
            numbers.push_back(number);
        return numbers;
    }

    void Rewind() override
    {
        // The walk stops at a later run of a compartment's records, which it knows from the index; building
        // the index moves the reader.
        BuildIndex();
        split_ = false;
        if (refused_)
            return;
        Reader().Soubor_LHP = PathOf(TwoDigits(MinDistrict()));
        Reader().Open();
    }

    bool AtEnd() override { return refused_ || split_ || !StandOnRecord(); }

    /// Null, and the walk ends, at a later run of a compartment's records, which was told with the index:
    /// the compartment would come twice, and a plan takes each number once.
    Owned<TOddeleni> ReadNext(bool /*showProgress*/) override
    {
        if (refused_ || split_ || !StandOnRecord())
            return nullptr;
        if (OnLaterRun()) {
            split_ = true;
            return nullptr;
        }
        return Completed(NactiOddeleniZeStareVety(Reader(), unit_.infoEdit));
    }

    Owned<TOddeleni> Read(int number) override
    {
        if (refused_)
            return nullptr;
        BuildIndex();
        const auto place = index_.find(number);
        if (place == index_.end())
            return nullptr;
        Reader().Soubor_LHP = PathOf(place->second.district);
        Reader().Open();
        while (!Reader().Eof1() && Reader().Number(7) != number)
            Reader().Next();
        // The file has changed since the index was made.
        if (Reader().Eof1())
            return nullptr;
        return Completed(NactiOddeleniZeStareVety(Reader(), unit_.infoEdit));
    }

    QString Origin(bool /*firstCompartment*/) const override { return "Z lhp"; }

    // The file set.

    std::vector<RecordFileName> Files() const
    {
        std::vector<RecordFileName> files;
        if (refused_)
            return files;
        for (const QString& name : ListFiles(unit_.FAdresarObecnychDatLHP, FileCode() + ".*V")) {
            if (const std::optional<RecordFileName> file = SplitRecordFileName(name))
                files.push_back(*file);
        }
        return files;
    }

    int MaxDistrict() const
    {
        int largest = -1;
        for (const RecordFileName& file : Files())
            largest = std::max(largest, file.district);
        return largest;
    }

    int MinDistrict() const
    {
        int smallest = 1000;
        for (const RecordFileName& file : Files())
            smallest = std::min(smallest, file.district);
        return smallest;
    }

    /// The name, without folder, of the file behind the reader's, or empty.
    QString NextFile() const
    {
        const QString current = Reader().Soubor_LHP;
        const std::optional<RecordFileName> split = SplitRecordFileName(ExtractFileName(current));
        if (!split)
            return {};
        const QString candidate =
            CastPredPoslednim(current, u'.') + "." + TwoDigits(split->district + 1) + "V";
        if (FileExists(candidate))
            return ExtractFileName(candidate);
        if (split->district >= MaxDistrict())
            return {};
        std::optional<RecordFileName> nearest;
        QString nearestName;
        for (const QString& name : ListFiles(unit_.FAdresarObecnychDatLHP, FileCode() + ".*V")) {
            const std::optional<RecordFileName> file = SplitRecordFileName(name);
            if (file && file->district > split->district && (!nearest || file->district < nearest->district)) {
                nearest = file;
                nearestName = name;
            }
        }
        return nearestName;
    }

    /// The district of the reader's file, -1 for a name outside the set.
    int CurrentDistrict() const
    {
        const std::optional<RecordFileName> split = SplitRecordFileName(ExtractFileName(Reader().Soubor_LHP));
        return split ? split->district : -1;
    }

    bool IsLastFile() const
    {
        const std::optional<RecordFileName> split = SplitRecordFileName(ExtractFileName(Reader().Soubor_LHP));
        return split && split->district == MaxDistrict();
    }

    /// Which file holds each compartment; the first file that the folder search finds wins. A compartment
    /// whose records lie in several runs, in one file or in more, is told once, with the places of its
    /// records: read by number it is its first run, and the walk stops at its next.
    void BuildIndex()
    {
        if (indexed_ || refused_)
            return;
        index_.clear();
        std::map<int, std::vector<RecordRun>> runs;
        for (const RecordFileName& file : Files()) {
            Reader().Soubor_LHP = PathOf(file.districtText);
            Reader().Open();
            RecordRun* run = nullptr;
            int previous = -1;
            for (bool first = true; !Reader().Eof1(); Reader().Next(), first = false) {
                if (!MayTake(Reader(), first)) {
                    refused_ = true;
                    break;
                }
                const int number = Reader().Number(7);
                if (number != previous) {
                    std::vector<RecordRun>& ofNumber = runs[number];
                    ofNumber.push_back({file.districtText, Reader().Soubor_LHP, Reader().RecordInFile(), 0});
                    run = &ofNumber.back();
                }
                run->to = Reader().RecordInFile();
                previous = number;
            }
            if (refused_)
                break;
        }
        for (const auto& [number, ofNumber] : runs) {
            index_.try_emplace(number, ofNumber.front());
            if (!refused_ && ofNumber.size() > 1)
                ShowMessage(SplitCompartmentText(number, ofNumber));
        }
        indexed_ = true;
        AttachIndex();
    }

    /// Puts the reader on a record, into the next file of the set where one ends; false at the end.
    bool StandOnRecord()
    {
        while (Reader().Eof1()) {
            const QString next = NextFile();
            if (next.isEmpty())
                return false;
            Reader().Soubor_LHP = JoinPath(unit_.FAdresarObecnychDatLHP, next);
            Reader().Open();
        }
        return true;
    }

    /// Whether the reader stands on a compartment's records that come after its first run.
    bool OnLaterRun() const
    {
        const auto place = index_.find(Reader().Number(7));
        return place != index_.end() && (place->second.from != Reader().RecordInFile() ||
                                         TextNaInt(place->second.district) != CurrentDistrict());
    }

    /// Whether the record may go into the unit: false, once told, for a record that the end of a damaged file
    /// cuts, and for a record of another unit, whose compartments would mix with the unit's own.
    bool MayTake(const TUnivStareLHP& reader, bool firstOfFile) const
    {
        const auto file = [&] { return "Soubor LHP160 \"" + reader.Soubor_LHP + "\""; };
        if (reader.Cut()) {
            ShowMessage(file() + " končí uprostřed věty, která má jen " +
                        QString::number(reader.Record().size()) + " znaků z " +
                        QString::number(kLhp160RecordLength) + ": soubor je poškozen a nebude načten.");
            return false;
        }
        // Mostly the six digits of the code, in D2 to D5, stand as the files' names give them: they are
        // compared in place. A blank line names no unit.
        constexpr qsizetype kCodeAt = 5;
        constexpr qsizetype kCodeWidth = 6;
        if (const QString& record = reader.Record();
            FileCode().size() == kCodeWidth && record.size() >= kCodeAt + kCodeWidth &&
            QStringView(record).sliced(kCodeAt, kCodeWidth) == FileCode())
            return true;
        const QString code = QString::number(TextNaInt(reader.UnitCode()));
        if (code == FileCode() || reader.UnitCode().trimmed().isEmpty())
            return true;
        ShowMessage(file() +
                    (firstOfFile ? " začíná větou lesního celku " + code
                                 : " obsahuje větu lesního celku " + code + " (oddělení " +
                                       QString::number(reader.Number(7)) + ")") +
                    ", podle jména souboru má však obsahovat celek " + FileCode() +
                    ". Soubor nebude načten.");
        return false;
    }

    QStringList IndexLines() const
    {
        QStringList lines;
        for (const auto& [number, place] : index_)
            lines.append(ListKey(number) + "=" + place.district);
        return lines;
    }

    TUnivStareLHP& Reader() const
    {
        if (!reader_)
            reader_ = New<TUnivStareLHP>();
        return *reader_;
    }

private:
    QString PathOf(const QString& district) const
    {
        return JoinPath(unit_.FAdresarObecnychDatLHP, FileCode() + "." + district + "V");
    }

    /// The unit's code as the names of its files give it, which the folder was found by.
    const QString& FileCode() const
    {
        if (fileCode_.isEmpty())
            fileCode_ = QString::number(unit_.LHC()->FLHC_KOD);
        return fileCode_;
    }

    void AttachIndex()
    {
        if (TElement* old = unit_.FindElementName("SeznamLHP160_elem"))
            old->Free();
        Owned<TStringListElement> list = New<TStringListElement>();
        list->SetName("SeznamLHP160_elem");
        for (const QString& line : IndexLines())
            list->AddNameString(line, line);
        unit_.Adopt(std::move(list));
    }

    /// A compartment of a unit from the catalogue takes the joins of its map block.
    Owned<TOddeleni> Completed(Owned<TOddeleni> compartment)
    {
        if (!compartment || !unit_.FPolozkaSeznamuCelkuOdkudPochazi ||
            !unit_.Class().FindMethod(u"BlokMapyDleOddeleni"))
            return compartment;
        const QString block =
            unit_.CallMethodByName("BlokMapyDleOddeleni", {Value(compartment->FODD)}).ToText();
        if (block.isEmpty())
            return compartment;
        const QString table = JoinPath(JoinPath(block, "DET.BLK"), "P0110.DBF");
        try {
            SlucSkupinyDleP0110(table, *compartment);
        } catch (const Error& error) {
            ShowMessage("Skupiny oddělení " + QString::number(compartment->FODD) + " nelze sloučit podle " +
                        table + ": " + error.Text());
        }
        return compartment;
    }

    TLesniCelek& unit_;
    mutable Owned<TUnivStareLHP> reader_;
    mutable QString fileCode_;
    /// Its records belong to another unit than its files' names say, or a file of it is cut.
    bool refused_ = false;
    /// The first run of each compartment's records.
    std::map<int, RecordRun> index_;
    bool indexed_ = false;
    /// The walk has met a later run of a compartment's records.
    bool split_ = false;
};

Lhp160Source* Lhp160Of(TLesniCelek& unit)
{
    if (unit.GetTypDatLHP() != TTypDatLHP::LHP160)
        throw Error("Celek nemá data ve větách LHP 160.");
    return static_cast<Lhp160Source*>(&unit.SourceOf(TTypDatLHP::LHP160));
}

void PublishLhp160(Publisher<TLesniCelek>& p)
{
    p.Method("maxCisloPolesi160", [](TLesniCelek& unit) { return Lhp160Of(unit)->MaxDistrict(); });
    p.Method("MinCisloPolesi160", [](TLesniCelek& unit) { return Lhp160Of(unit)->MinDistrict(); });
    p.Method("DalsiSouborLHP160", [](TLesniCelek& unit) { return Lhp160Of(unit)->NextFile(); });
    p.Method("souborLHPJePosledni", [](TLesniCelek& unit) { return Lhp160Of(unit)->IsLastFile(); });
    p.Method("NactiIndexyZVetyLHP", [](TLesniCelek& unit) {
        Lhp160Of(unit)->Numbers();
        unit.ObnovNeboVytvorSeznamOddeleni();
    });
    p.Method("NactiZVetyLHPJenJednoOddeleni", [](TLesniCelek& unit) {
        Lhp160Source* source = Lhp160Of(unit);
        source->LoadHeader();
        const std::vector<int> numbers = source->Numbers();
        if (numbers.empty())
            return;
        if (Owned<TOddeleni> first = source->Read(numbers.front()))
            unit.LHC()->OddeleniMN()->Adopt(std::move(first));
    });
    p.Method(
        "NactiOddeleniZVetyLHP_DleCisla",
        [](TLesniCelek& unit, int number) { return Lhp160Of(unit)->Read(number).Release(); }, {"CisloOdd"});
    p.Method(
        "NactiOddeleniZVetyLHP", [](TLesniCelek& unit, bool) { return Lhp160Of(unit)->ReadNext(false).Release(); },
        {"GaugeVisible"});
}

} // namespace

std::optional<RecordFileName> SplitRecordFileName(const QString& name)
{
    const HeadAndTail parts = RozdelNaPrvnim(name, ".");
    if (parts.tail.isEmpty())
        return std::nullopt;
    const QString district = parts.tail.chopped(1);
    if (!JeCeleCislo(parts.head) || !JeCeleCislo(district))
        return std::nullopt;
    return RecordFileName{TextNaInt(parts.head), TextNaInt(district), district};
}

void SlucSkupinyDleP0110(const QString& tableFile, TOddeleni& compartment)
{
    Dataset table(ResolvePath(tableFile));
    table.SetReadOnly(true);
    table.Open();
    const Field number = table.FindField("ODDELENI");
    const Field joins = table.FindField("SKUPINA");
    if (!number || !joins)
        return;
    for (TDilec* subCompartment : compartment.DilecMN()->Items()) {
        const QString letter = subCompartment->FDIL.trimmed();
        for (const char* column : {"POROST", "DILEC"}) {
            const Field designation = table.FindField(column);
            if (!designation)
                continue;
            QStringList found;
            for (table.First(); !table.Eof(); table.Next()) {
                if (TextNaInt(number.AsString()) == compartment.FODD && number.AsString().trimmed() != "" &&
                    designation.AsString().trimmed() == letter)
                    found.append(joins.AsString());
            }
            if (found.isEmpty())
                continue;
            found.sort();
            for (const QString& join : found)
                SlucSkupinyDilce(*subCompartment, join.trimmed());
            break;
        }
    }
}

void RegisterLhp160Source()
{
    RegisterZarnoClasses<TUnivStareLHP>();
    RegisterPlanSource(TTypDatLHP::LHP160,
                       [](TLesniCelek& unit) { return std::make_unique<Lhp160Source>(unit); });
    Publisher<TLesniCelek>::Extend(PublishLhp160);
}

} // namespace kib
