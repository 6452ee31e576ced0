#include "app/import/standard/standard_source.h"

#include "app/codelists/books/code_books.h"
#include "app/codelists/books/owners.h"
#include "app/forest/base/string_lists.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"
#include "app/import/standard/fst_import.h"
#include "app/import/standard/fst_reader.h"
#include "app/storage/unit/forest_unit.h"
#include "app/storage/unit/plan_detection.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/dataset/dataset.h"
#include "platform/widgets/gauge_form.h"

#include <QApplication>

#include <limits>
#include <map>
#include <optional>
#include <set>

namespace kib {

namespace {

using enum TTypDatLHP;

/// Beyond every compartment number, so that a file at its end never names the next compartment: one of
/// 30000 or more must be walked to as well.
constexpr int kAtEnd = std::numeric_limits<int>::max();
const QString kChooseFolder = QStringLiteral("Vyber si sam.");

QString ListKey(int number)
{
    return DoplnZleva(QString::number(number), 3, u' ');
}

/// A progress window where there is a screen for it.
class Gauge {
public:
    Gauge(const QString& caption, int maximum)
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        form_ = std::make_unique<TF_gaugeForm>();
        form_->setWindowTitle(caption);
        form_->SetMaxValue(maximum);
        form_->show();
    }
    void Set(int value)
    {
        if (form_)
            form_->SetProgress(value);
    }

private:
    std::unique_ptr<TF_gaugeForm> form_;
};

/// Where each compartment begins in one data file: the first record of each number, by byte offset.
using FileIndex = std::map<int, qint64>;

/// One data file of the folder with its importer.
struct DataFile {
    Owned<TPrenasecZeStandarduData> reader;
    Owned<TImportStandardPP_FST> importer;
    FileIndex index;
    qint64 firstRecord = 0;

    bool AtEnd() const { return reader->Konec(); }
    int Number() const { return AtEnd() ? kAtEnd : reader->CisloOddeleni(); }
    /// Whether the reader stands at a record of the compartment.
    bool At(int number) const { return !AtEnd() && reader->CisloOddeleni() == number; }

    /// The key pass, then `between`, which tells whether it let other work run, then the value pass.
    void Apply(const std::function<bool()>& between) { importer->ApplyBothPasses(*reader, between); }

    /// To the first record of the compartment, or, where the file lacks it, of the next higher one, so that
    /// a walk from there still meets the file's later compartments.
    void MoveTo(int number)
    {
        const auto at = index.lower_bound(number);
        if (at == index.end())
            reader->MoveToEnd();
        else
            reader->MoveTo(at->second);
        reader->NactiRadek();
    }

    QStringList IndexLines() const
    {
        QStringList lines;
        for (const auto& [number, offset] : index)
            lines.append(ListKey(number) + "=" + QString::number(offset));
        return lines;
    }
};

QString Quoted(const QString& text)
{
    return "\"" + text + "\"";
}

/// Tells of a compartment whose records lie in a file in more than one run, by their first and last records,
/// which refuses the walk of the unit; no runs where they are not known.
QString SplitCompartmentText(const QString& file, int number, const std::vector<std::pair<int, int>>& runs)
{
    const auto records = [](const std::pair<int, int>& run) {
        return run.first == run.second ? QString::number(run.first)
                                       : QString::number(run.first) + "–" + QString::number(run.second);
    };
    QStringList places;
    for (const auto& run : runs)
        places.append(records(run));
    return "Oddělení " + QString::number(number) + " je v souboru " + Quoted(file) + " rozděleno na více míst" +
           (places.isEmpty() ? QString() : " (záznamy " + places.join(", ") + ")") +
           ". Plán může mít každé číslo oddělení jen jednou.";
}

class StandardSource : public PlanSource {
public:
    explicit StandardSource(TLesniCelek& unit) : unit_(unit) {}

    void LoadHeader() override
    {
        unit_.FJakBylNacten = "ISHUL";
        if (!Prepare())
            return;
        BuildIndex();
        Rewind();
        if (Later())
            ApplyHeader();
    }

    void LoadCodeBooks(bool /*reportMissing*/) override
    {
        if (!Later() || !Prepare())
            return;
        TCiselZarno& books = *unit_.CiselZarno();
        const std::pair<const char*, TLesniMnozina*> lists[] = {
            {"Cis_051.FST", books.cisHsMN()}, {"Cis_052.FST", books.OrgUr1MN()}, {"Cis_053.FST", books.OrgUr2MN()},
            {"Cis_054.FST", books.OLHMN()},   {"Cis_055.FST", books.KatastryMN()}};
        for (const auto& [file, list] : lists) {
            if (list->NoElements())
                NaplnMnozinuZCiselnikuFST(FileOf(file), *list);
        }
        if (FileExists(FileOf("Maj.FST")) && books.majetkyMN()->NoElements())
            NaplnMajetkyZDatFST(FileOf("Maj.FST"), *books.majetkyMN());
    }

    std::vector<int> Numbers() override
    {
        if (!Prepare())
            return {};
        BuildIndex();
        std::set<int> numbers;
        for (const DataFile* file : Files()) {
            for (const auto& [number, offset] : file->index)
                numbers.insert(number);
        }
        return {numbers.begin(), numbers.end()};
    }

    void Rewind() override
    {
        split_ = false;
        given_.reset();
        if (!Prepare())
            return;
        for (DataFile* file : Files()) {
            file->reader->MoveTo(file->firstRecord);
            file->reader->NactiRadek();
        }
        if (Later()) {
            lhc_.reader->MoveTo(lhc_.firstRecord);
            lhc_.reader->NactiRadek();
        }
    }

    bool AtEnd() override
    {
        if (!Prepare() || split_)
            return true;
        BuildIndex();
        return !NextNumber() && !OnLaterRun();
    }

    bool FilesAtEnd() const { return pp_.AtEnd() && bzl_.AtEnd() && jp_.AtEnd(); }

    /// Null, and the walk ends, for a unit with a compartment whose records lie in a file in more than one
    /// run: the compartment would come twice, and a plan takes each number once. A fresh index has told of
    /// it, and the walk stops before it gives any compartment; an index from the caches knows of it only
    /// when the walk meets the later run, and tells it then, with the same places.
    /// The walk gives the compartments by rising numbers, each whole from all three files, also where a
    /// file holds them in another order.
    Owned<TOddeleni> ReadNext(bool showProgress) override
    {
        if (AtEnd())
            return nullptr;
        if (!told_.empty()) {
            split_ = true;
            return nullptr;
        }
        if (DataFile* file = OnLaterRun()) {
            const int number = file->Number();
            if (told_.insert(number).second)
                ShowMessage(SplitCompartmentText(file->reader->FilePath(), number, Scan(*file)[number]));
            split_ = true;
            return nullptr;
        }
        const int number = *NextNumber();
        for (DataFile* file : Files()) {
            // Files in the order of their numbers already stand there.
            const auto first = file->index.find(number);
            if (first != file->index.end() && (!file->At(number) || file->reader->SeekRadku != first->second))
                file->MoveTo(number);
        }
        given_ = number;
        return Whole(ReadHere(number, showProgress));
    }

    Owned<TOddeleni> Read(int number) override
    {
        if (!Prepare())
            return nullptr;
        BuildIndex();
        if (std::ranges::none_of(Files(), [&](DataFile* file) { return file->index.contains(number); }))
            return nullptr;
        for (DataFile* file : Files())
            file->MoveTo(number);
        if (Later())
            ApplyHeader();
        given_ = number;
        // A walk stopped at a split compartment does not stop this read, which is of the first run alone.
        if (FilesAtEnd())
            return nullptr;
        return Whole(ReadHere(number, true));
    }

    /// The compartment read, unless a file cut in its middle took a record of it, or one that the files
    /// have after it: a damaged folder gives no compartment that is half its own.
    Owned<TOddeleni> Whole(Owned<TOddeleni> compartment)
    {
        if (std::ranges::any_of(Files(), [](const DataFile* file) { return file->reader->Cut(); }))
            return nullptr;
        return compartment;
    }

    QString Origin(bool /*firstCompartment*/) const override { return "Z IS HÚL"; }

    // What scripts call by name.

    bool Prepare()
    {
        if (prepared_)
            return true;
        if (unit_.FAdresarStandardu == kChooseFolder)
            unit_.FAdresarStandardu = VyberAdresarISHUL();
        if (!DirectoryExists(unit_.FAdresarStandardu)) {
            if (!std::exchange(toldOfMissingFolder_, true))
                ShowMessage("Adresář ISHÚL " + Quoted(unit_.FAdresarStandardu) + " neexistuje.");
            return false;
        }
        const QString origin = Later() ? "IS 98" : "IS 97";
        const std::pair<DataFile*, const char*> files[] = {
            {&pp_, "PP.FST"}, {&bzl_, "BZL.FST"}, {&jp_, "JP.FST"}, {&lhc_, "LHC.FST"}};
        QStringList missing;
        for (const auto& [file, name] : files) {
            if (file == &lhc_ && !Later())
                continue;
            if (!FileExists(FileOf(name)))
                missing.append(name);
            file->reader = New<TPrenasecZeStandarduData>(FileOf(name));
            file->firstRecord = file->reader->SeekRadku;
            file->importer = New<TImportStandardPP_FST>();
            file->importer->LesniCelek = &unit_;
            file->importer->JmenoTextFile = name;
            file->importer->PUVOD_DAT_PP = origin;
            file->importer->Oddelovac = file->reader->OddelovacMeziNasobnymiHodnotami;
            file->importer->LearnHeader(*file->reader);
            file->index.clear();
        }
        // The plan is read without them.
        if (!missing.isEmpty())
            ShowMessage("V adresáři ISHÚL " + Quoted(unit_.FAdresarStandardu) + " chybí " + missing.join(", ") +
                        "; jejich data se nenačtou.");
        prepared_ = true;
        indexed_ = false;
        return true;
    }

    void BuildIndex()
    {
        if (indexed_)
            return;
        indexed_ = true;
        if (LoadCaches())
            return;
        Gauge gauge("Načítám seznam oddělení v ISHUL", pp_.reader->PocetDatovychRadku);
        for (DataFile* file : Files()) {
            const auto runs = Scan(*file, file == &pp_ ? &gauge : nullptr);
            for (const auto& [number, ofNumber] : runs) {
                if (ofNumber.size() > 1 && told_.insert(number).second)
                    ShowMessage(SplitCompartmentText(file->reader->FilePath(), number, ofNumber));
            }
        }
        Rewind();
        SaveCaches();
    }

    /// The runs of each compartment's records in the file, by the numbers of their first and last records;
    /// the file's index becomes the first record of each. Moves the reader.
    std::map<int, std::vector<std::pair<int, int>>> Scan(DataFile& file, Gauge* gauge = nullptr)
    {
        std::map<int, std::vector<std::pair<int, int>>> runs;
        file.index.clear();
        file.reader->MoveTo(file.firstRecord);
        file.reader->konecJenDleRadku = true;
        file.reader->cistJenPoODD = true;
        file.reader->NactiRadek();
        // A header that counts more records than the file holds ends at the file's end all the same.
        for (int last = -1; !file.AtEnd() && file.reader->SeekRadku < file.reader->FileSize();
             file.reader->NactiRadek()) {
            const int number = file.reader->CisloOddeleni();
            const int record = file.reader->CisloNactenehoRadku;
            if (number != last) {
                last = number;
                file.index.try_emplace(number, file.reader->SeekRadku);
                runs[number].emplace_back(record, record);
            }
            runs[number].back().second = record;
            if (gauge && record % 50 == 0)
                gauge->Set(record);
        }
        file.reader->konecJenDleRadku = false;
        file.reader->cistJenPoODD = false;
        return runs;
    }

    /// The file that stands at a later run of a compartment's records, where the index has its first.
    DataFile* OnLaterRun()
    {
        for (DataFile* file : Files()) {
            if (file->AtEnd())
                continue;
            const auto first = file->index.find(file->Number());
            if (first != file->index.end() && first->second != file->reader->SeekRadku)
                return file;
        }
        return nullptr;
    }

    /// The smallest compartment of the files above the one last given, if any.
    std::optional<int> NextNumber()
    {
        std::optional<int> next;
        for (const DataFile* file : Files()) {
            const auto at = given_ ? file->index.upper_bound(*given_) : file->index.begin();
            if (at != file->index.end() && (!next || at->first < *next))
                next = at->first;
        }
        return next;
    }

    /// The caches of a unit from the catalogue, trusted when all four are there.
    bool LoadCaches()
    {
        const QString folder = unit_.AuxiliaryFolder();
        if (folder.isEmpty())
            return false;
        const Owned<TStringListElement> list = unit_.NactiSeznamJakoOdd(JoinPath(folder, "OddSezn.ZRN"), true);
        std::vector<std::pair<DataFile*, Owned<TStringListElement>>> indexes;
        for (const auto& [file, name] : CacheFiles())
            indexes.emplace_back(file, unit_.NactiSeznamJakoOdd(JoinPath(folder, name), true));
        if (!list || std::ranges::any_of(indexes, [](const auto& index) { return !index.second; }))
            return false;
        for (auto& [file, index] : indexes) {
            file->index.clear();
            for (const QString& line : index->CreateStringList()) {
                const HeadAndTail parts = RozdelNaPrvnim(line, "=");
                file->index.try_emplace(TextNaInt(parts.head), parts.tail.trimmed().toLongLong());
            }
        }
        return true;
    }

    void SaveCaches()
    {
        const QString folder = unit_.AuxiliaryFolder();
        if (folder.isEmpty())
            return;
        QStringList keys;
        for (const int number : Numbers())
            keys.append(ListKey(number));
        unit_.SaveCache(StringListNaElement(keys).Get(), JoinPath(folder, "OddSezn.ZRN"));
        for (const auto& [file, name] : CacheFiles())
            unit_.SaveCache(StringListNaElement(file->IndexLines()).Get(), JoinPath(folder, name));
    }

    bool LoadCachesOnly() { return Prepare() && LoadCaches(); }
    void SaveCachesOnly()
    {
        if (Prepare() && indexed_)
            SaveCaches();
    }

    /// The forest unit header of the later editions.
    void ApplyHeader()
    {
        if (!lhc_.reader->Konec()) {
            lhc_.importer->Nastavuj = true;
            lhc_.importer->ApplyRecord(*lhc_.reader);
        }
    }

private:
    bool Later() const { return unit_.GetTypDatLHP() != IsHul98; }
    QString FileOf(const QString& name) const { return JoinPath(unit_.FAdresarStandardu, name); }
    std::array<DataFile*, 3> Files() { return {&pp_, &bzl_, &jp_}; }
    std::array<std::pair<DataFile*, const char*>, 3> CacheFiles()
    {
        return {{{&pp_, "PPFST.ZRN"}, {&bzl_, "BZLFST.ZRN"}, {&jp_, "JPFST.ZRN"}}};
    }

    /// The texts are made only where there is a place to show them. Tells whether it showed one, which lets
    /// pending messages run.
    template <class Text>
    bool Info(const Text& text)
    {
        if (!unit_.infoEdit)
            return false;
        ZobrazStav(text(), unit_.infoEdit);
        return true;
    }

    /// What runs between a record's two passes: the text shown where there is a place for it, and nothing
    /// where there is none.
    template <class Text>
    std::function<bool()> Between(const Text& text)
    {
        if (!unit_.infoEdit)
            return {};
        return [this, text] { return Info(text); };
    }

    static QString Keys(TPrenasecZeStandarduData& reader, std::initializer_list<int> slots)
    {
        QStringList values;
        for (const int slot : slots)
            values.append(reader.GetStringPodleHodnotyVListu(slot));
        return values.join(u',');
    }

    /// The compartment of the number from the records at which the readers stand: its stands, then its
    /// non-forest land, then its other land. The unit's current compartment stays current.
    Owned<TOddeleni> ReadHere(int number, bool showProgress)
    {
        for (DataFile* file : Files())
            file->importer->NevytvaretNoveOddeleni = true;
        TOddeleniMN* compartments = unit_.LHC()->OddeleniMN();
        Ref<TOddeleni> aside = compartments->GetAktualniPrvek();
        if (aside)
            compartments->RemoveElement(aside);
        compartments->SetAktualniPrvek(nullptr);

        compartments->SetNovyPrvekVzdy(QString::number(number));
        Ref<TOddeleni> compartment = compartments->GetAktualniPrvek();
        compartment->FODD = number;
        std::optional<Gauge> gauge;
        if (showProgress)
            gauge.emplace("Načítám  z ISHUL98 oddělení " + QString::number(number), 1000);

        // Each file gives the records at which it stands, in turn.
        if (pp_.At(number)) {
            Info([&] { return "Z IS HÚL načítám oddělení " + QString::number(pp_.Number()); });
            while (pp_.At(number)) {
                const auto keys = [&] {
                    return Quoted(Keys(*pp_.reader, {SlotODD, SlotDIL, SlotPOR, SlotPSK, SlotETAZ, SlotDR_ZKR}));
                };
                Info([&] { return "Z IS HÚL nastavuju PP " + keys(); });
                pp_.Apply(Between([&] { return "Z IS HÚL načítám PP " + keys(); }));
                pp_.reader->NactiRadek();
                if (gauge && pp_.reader->CisloNactenehoRadku % 10 == 0)
                    gauge->Set(pp_.reader->CisloNactenehoRadku);
            }
        }
        if (bzl_.At(number)) {
            while (bzl_.At(number)) {
                const auto keys = [&] {
                    return Quoted(Keys(*bzl_.reader, {SlotODD, SlotDIL, SlotPOR}) + ",Bezlesi " +
                                  bzl_.reader->GetStringPodleHodnotyVListu(SlotBZL));
                };
                Info([&] { return "Z IS HÚL nastavuju BZL" + keys(); });
                bzl_.Apply(Between([&] { return "Z IS HÚL načítám BZL" + keys(); }));
                bzl_.reader->NactiRadek();
            }
        }
        if (jp_.At(number)) {
            while (jp_.At(number)) {
                const auto keys = [&] {
                    return Quoted(Keys(*jp_.reader, {SlotODD, SlotDIL, SlotPOR}) + ",JINY " +
                                  jp_.reader->GetStringPodleHodnotyVListu(SlotJP));
                };
                Info([&] { return "Z IS HÚL nastavuju JINY POZ " + keys(); });
                jp_.Apply(Between([&] { return "Z IS HÚL načítám JINY POZ " + keys(); }));
                jp_.reader->NactiRadek();
            }
        }

        Owned<TOddeleni> read(compartment.Get());
        compartments->RemoveElement(compartment);
        compartments->SetAktualniPrvek(nullptr);
        if (aside) {
            compartments->AddElement(aside);
            compartments->SetAktualniPrvek(aside);
        }
        read->nastavAktualniNaPrvni();
        return read;
    }

    TLesniCelek& unit_;
    DataFile pp_, bzl_, jp_, lhc_;
    bool prepared_ = false;
    /// The walk has met a later run of a compartment's records.
    bool split_ = false;
    /// The compartment that the walk or a read by number gave last.
    std::optional<int> given_;
    /// The compartments whose runs have been told.
    std::set<int> told_;
    bool indexed_ = false;
    bool toldOfMissingFolder_ = false;
};

StandardSource& StandardOf(TLesniCelek& unit)
{
    const TTypDatLHP kind = unit.GetTypDatLHP();
    if (kind != IsHul98 && kind != IsHul99a && kind != isHul2000)
        throw Error("Celek nemá data informačního standardu (FST).");
    return static_cast<StandardSource&>(unit.SourceOf(kind));
}

/// The first record of the first of the files that has one.
void QuickHeaderFromStandard(TLesniCelek& unit)
{
    for (const char* name : {"LHC.FST", "PP.FST", "JP.FST", "BZL.FST"}) {
        const Owned<TPrenasecZeStandarduData> reader =
            New<TPrenasecZeStandarduData>(JoinPath(unit.FAdresarObecnychDatLHP, name));
        if (reader->PocetDatovychRadku < 1)
            continue;
        reader->NactiRadek();
        TLHC& header = *unit.LHC();
        header.FLHC_KOD = TryStrToInt(JenCislice(reader->GetStringPodleHodnotyVListu(0))).value_or(0);
        header.FLHC_NAZ = Cp852NaWindows(reader->GetStringPodleHodnotyVListu(1));
        header.FLHP_OD = reader->GetStringPodleHodnotyVListu(2);
        header.FLHP_DO = reader->GetStringPodleHodnotyVListu(3);
        return;
    }
}

void QuickHeaderFromParadox(TLesniCelek& unit)
{
    try {
        Dataset table(Database::Paradox(unit.FAdresarObecnychDatLHP), "LHC");
        table.SetReadOnly(true);
        table.Open();
        if (table.IsEmpty())
            return;
        table.First();
        TLHC& header = *unit.LHC();
        if (const Field code = table.FindField("LHC_KOD"))
            header.FLHC_KOD = code.AsInteger();
        for (const char* name : {"LHC_NAZ", "LHP_OD", "LHP_DO"}) {
            if (const Field field = table.FindField(name))
                header.SetPropertyStringByName(name, field.AsString());
        }
    } catch (const Error&) {
        // The catalogue shows what it has.
    }
}

void PublishStandard(Publisher<TLesniCelek>& p)
{
    for (const char* name : {"pripravNacteniZeStandardu98", "pripravNacteniZeStandardu99"})
        p.Method(name, [](TLesniCelek& unit) { return StandardOf(unit).Prepare(); });
    p.Method("NactiIndexyStandardu98_99", [](TLesniCelek& unit) { StandardOf(unit).Numbers(); });
    p.Method("nactiCoMuzes", [](TLesniCelek& unit) { StandardOf(unit).LoadCachesOnly(); });
    p.Method("ulozCoMuzes", [](TLesniCelek& unit) { StandardOf(unit).SaveCachesOnly(); });
    for (const char* name : {"NactiOddeleniZeStandardu98", "NactiOddeleniZeStandardu99"})
        p.Method(
            name, [](TLesniCelek& unit, bool gauge) { return StandardOf(unit).ReadNext(gauge).Release(); },
            {"GaugeVisible"});
    for (const char* name : {"NactiOddeleniZeStandardu98_DleCisla", "NactiOddeleniZeStandardu99_DleCisla"})
        p.Method(
            name, [](TLesniCelek& unit, int number) { return StandardOf(unit).Read(number).Release(); },
            {"CisloOdd"});
    for (const char* name : {"NactiZeStandardu98JenJednoOddeleni", "NactiZeStandardu99JenJednoOddeleni"})
        p.Method(name, [](TLesniCelek& unit) {
            StandardSource& source = StandardOf(unit);
            source.LoadHeader();
            const std::vector<int> numbers = source.Numbers();
            if (!numbers.empty())
                if (Owned<TOddeleni> first = source.Read(numbers.front()))
                    unit.LHC()->OddeleniMN()->Adopt(std::move(first));
        });
    p.Method("NactiRychlePolozkyLHC", [](TLesniCelek& unit) {
        switch (unit.GetTypDatLHP()) {
        case voq97:
        case voq98:
            QuickHeaderFromParadox(unit);
            break;
        case IsHul98:
        case IsHul99a:
        case isHul2000:
            QuickHeaderFromStandard(unit);
            break;
        default:
            break;
        }
    });
}

} // namespace

namespace {

/// Each record of the file becomes an element of the collection, named by its number; a field goes into the
/// property of its name with the suffix, where the element has one.
template <class Reader>
void FillFromFile(const QString& file, TLesniMnozina& collection, const QString& suffix)
{
    const Owned<Reader> reader = New<Reader>(file);
    for (reader->NactiRadek(); !reader->Konec(); reader->NactiRadek()) {
        collection.SetNovyPrvekVzdy(QString::number(reader->CisloNactenehoRadku));
        TElement* element = collection.GetAktualniPrvek();
        TStringListElement& carrier = *reader->NosicHlavicka();
        for (int field = 0; field < carrier.Count(); ++field) {
            const QString name = carrier.GetNameAtIndex(field) + suffix;
            if (element->HasPropertyByName(name))
                element->SetPropertyStringByName(name, Cp852NaWindows(carrier.GetString(field)));
        }
    }
}

} // namespace

void NaplnMnozinuZCiselnikuFST(const QString& file, TLesniMnozina& collection)
{
    FillFromFile<TPrenasecZeStandarduCiselnik>(file, collection, {});
}

void NaplnMajetkyZDatFST(const QString& file, TmajetkyMN& owners)
{
    FillFromFile<TPrenasecZeStandarduData>(file, owners, "_C");
}

void RegisterStandardSource()
{
    RegisterZarnoClasses<TPrenasecZeStandarduData, TPrenasecZeStandarduCiselnik, TImportStandardPP_FST>();
    for (const TTypDatLHP kind : {IsHul98, IsHul99a, isHul2000})
        RegisterPlanSource(kind, [](TLesniCelek& unit) { return std::make_unique<StandardSource>(unit); });
    SetStandardFieldReader(PoleSouboruStandardu);
    Publisher<TLesniCelek>::Extend(PublishStandard);
}

} // namespace kib
