#include "app/storage/rows/compartment_loader.h"

#include "app/codelists/mensuration/species.h"
#include "app/forest/base/bark_switch.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"
#include "app/queries/bulk/structure.h"
#include "app/storage/rows/application_end.h"
#include "app/storage/rows/levels.h"
#include "app/storage/rows/note_rows.h"
#include "app/storage/rows/proposal_rows.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/core/scoped_value.h"
#include "platform/dataset/files/folder_commit.h"

#include <QSet>
#include <QThread>

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

namespace kib {
namespace {

using enum PlanTable;

/// Null if the collection has an element of that designation.
TLesniPrvek* AddUnique(TLesniMnozina& set, const QString& designation)
{
    set.SetNovyPrvek(designation);
    return As<TLesniPrvek>(set.GetAktualniPrvek());
}

TLesniPrvek* AddAlways(TLesniMnozina& set, const QString& designation)
{
    set.SetNovyPrvekVzdy(designation);
    return As<TLesniPrvek>(set.GetAktualniPrvek());
}

/// 5, then 5a, 5b and so on.
TLesniPrvek* AddLettered(TLesniMnozina& set, const QString& designation)
{
    TLesniPrvek* element = AddUnique(set, designation);
    for (char16_t letter = u'a'; !element; ++letter)
        element = AddUnique(set, designation + QChar(letter));
    return element;
}

/// A species may stand in a storey twice if one of its rows is of dead trees.
TLesniPrvek* AddSpecies(TLesniMnozina& set, const QString& code, bool dead)
{
    auto* earlier = As<TDrevina>(set.prvekDleJmena(code));
    if (earlier && earlier->FPROC_SOUS == kAllDead)
        earlier->SetName(earlier->GetPropertyStringByName("DR_ZKR") + "s DREV");
    else if (earlier && dead)
        return AddUnique(set, code + u's');
    return AddUnique(set, code);
}

/// The stand's own row may have made the status already.
TLesniPrvek* AddStatus(TLesniMnozina& set, const QString& code)
{
    auto* earlier = As<TLesniPrvek>(set.prvekDleJmena(code));
    return earlier && earlier->BylNoveVytvoren() ? earlier : AddUnique(set, code);
}

/// A status that only the stand's row knows takes the place of the first one that has a row of its own.
void MergeStandStatus(TPorost& stand)
{
    const std::vector<TLesniPrvek*> statuses = LevelOf(Status).LiveElements(stand);
    if (statuses.size() < 2 || !statuses[0]->BylNoveVytvoren())
        return;
    const QString code = As<TZvlSt>(statuses[0])->FZVL_STATUT;
    statuses[0]->Free();
    As<TZvlSt>(statuses[1])->SetZVL_STATUT(code);
    statuses[1]->SetBylEditovan(true);
    stand.SetBylEditovan(true);
}

/// Other programs store volumes under bark. A processing state then holds the correction that makes the way
/// back exact, plus 5.
void RestoreBark(TDrevina& species)
{
    const auto restore = [&](const QString& state, const char* total, const char* perHectare) {
        const int correction = TextNaInt(state);
        if (correction == 0)
            return;
        const auto overBark = [&](const char* volume) {
            return PrictiKuru(species.GetPropertyByName(volume).ToFloat(),
                              species.GetPropertyStringByName("DR_ZKR"));
        };
        species.SetPropertyByName(total, overBark(total) - correction + 5);
        if (perHectare)
            species.SetPropertyByName(perHectare, overBark(perHectare));
    };
    restore(species.FDR_STAV_ZPRAC, "DR_ZAS_CEL", "DR_ZAS_HA");
    restore(species.FTV_STAV_ZPRAC, "DR_TV", "N_ObjemHaTV");
    restore(species.FTO_STAV_ZPRAC, "DR_TO", nullptr);
}

/// Whether the row stands for no element of its level.
bool IsPassedOver(PlanTable table, PlanCursor& row, bool paradox)
{
    if (table == Damage)
        return row["Druh_poskozeni"].AsInteger() == 0 && row["Stupen_poskozeni"].AsInteger() == 0;
    return table == Afforestation && paradox && row[kProposalKindColumn].AsInteger() > kLastAfforestationKind;
}

/// The fields of the designations that a SQLite table's rows carry, from the sub-compartment's down to a
/// level: looked up once for all the rows of the table.
std::vector<Field> DesignationFields(PlanCursor& row, PlanTable level)
{
    std::vector<Field> fields;
    for (; level != Compartment; level = *InfoOf(level).parent)
        fields.push_back(row[InfoOf(level).designation]);
    std::ranges::reverse(fields);
    return fields;
}

/// What the SQLite form reads of every row besides its values, with the columns looked up once for all the
/// rows of a table. A column that the table lacks stays null, and is asked for by name where it is read.
struct RowColumns {
    explicit RowColumns(PlanCursor& row, PlanTable level)
        : parentDesignations(DesignationFields(row, *InfoOf(level).parent)),
          designation(row.FindField(InfoOf(level).designation)), id(row.FindField("ID")),
          parentId(row.FindField("VAZBA"))
    {
    }

    std::vector<Field> parentDesignations;
    Field designation;
    Field id;
    Field parentId;
};

/// The row's own ID, its parent's and its designation, as ReadRow stores them.
struct RowKeys {
    int id;
    int parentId;
    QString designation;
};

/// The designations of the row in those fields, each after a line break, without spaces and in capitals.
QString PathOf(const std::vector<Field>& designations)
{
    QString path;
    path.reserve(qsizetype(designations.size()) * 8);
    for (const Field& field : designations) {
        path += u'\n';
        path += BezMezer(field.AsString()).toUpper();
    }
    return path;
}

bool HasChildLevels(PlanTable table)
{
    return std::ranges::any_of(Levels(),
                               [&](const Level& level) { return InfoOf(level.table).parent == table; });
}

QString NameInMismatch(PlanTable level, TLesniPrvek& element)
{
    if (level == Compartment)
        return element.GetPropertyStringByName("ODD");
    return level >= Storey ? FullDesignation(element) : element.GetPropertyStringByName("CeleOznaceniKratce");
}

/// Reads a table at a time, parents first.
class CompartmentLoader {
public:
    CompartmentLoader(PlanRows& rows, TVcetneBarev colors) : rows_(rows), colors_(colors) {}

    Owned<TOddeleni> Load(std::optional<int> id, const QString& number)
    {
        const ScopedValue digesting(readDigest, &digest_);
        Owned<TOddeleni> compartment = New<TOddeleni>();
        if (rows_.IsParadox()) {
            PlanCursor* row = id ? rows_.Find(Compartment, 0, *id) : RowNumbered(number);
            if (!row)
                return {};
            ReadCompartmentRow(*row, *compartment);
        } else {
            PlanCursor& row = RowsNumbered(Compartment, number);
            if (row.Eof())
                return {};
            for (; !row.Eof(); row.Next())
                ReadCompartmentRow(row, *compartment);
        }
        loaded_[Compartment] = {compartment.Get()};
        byPath_[Compartment].insert({}, compartment.Get());
        if (afterLoadedTable)
            afterLoadedTable(Compartment);

        for (const Level& level : Levels().subspan(1)) {
            if (rows_.IsParadox())
                FollowLinks(level);
            else
                FollowDesignations(level, number);
            if (afterLoadedTable)
                afterLoadedTable(level.table);
        }
        Finish(*compartment);
        compartment->storedDigest = QByteArray(reinterpret_cast<const char*>(&digest_), sizeof digest_);
        return compartment;
    }

private:
    /// The Paradox form's compartment of that number in the plan, found as a part of the reading. A text that
    /// holds no number finds none; one that is no number is told as the table tells any value that its column
    /// cannot hold.
    PlanCursor* RowNumbered(const QString& number)
    {
        if (number.isEmpty())
            return nullptr;
        PlanCursor& row = rows_.Cursor(Compartment, "VAZBA;ODD;ID");
        return row.FindKey({rows_.HeaderId(), number}) ? &row : nullptr;
    }

    PlanCursor& RowsNumbered(PlanTable table, const QString& number)
    {
        PlanCursor& rows = rows_.Cursor(table, "ODD");
        rows.SetRange({number});
        return rows;
    }

    void ReadCompartmentRow(PlanCursor& row, TOddeleni& compartment)
    {
        compartment.SetName(row["ODD"].AsString());
        ReadRow(LevelOf(Compartment), row, compartment);
    }

    /// The Paradox form: each parent's rows are those with its ID, and their designations must differ.
    void FollowLinks(const Level& level)
    {
        if (!rows_.Has(level.table))
            return;
        for (TLesniPrvek* parent : loaded_[*InfoOf(level.table).parent]) {
            for (PlanCursor& row = rows_.Children(level.table, parent->FRId); !row.Eof(); row.Next()) {
                if (IsPassedOver(level.table, row, true))
                    continue;
                if (TLesniPrvek* element = AddUnlessRepeated(level, row, *parent))
                    ReadRow(level, row, *element);
            }
        }
    }

    TLesniPrvek* AddUnlessRepeated(const Level& level, PlanCursor& row, TLesniPrvek& parent)
    {
        const QString designation = row[rows_.Info(level.table).designation].AsString();
        if (level.table == NonStocked && row["BZL"].AsInteger() == 0) {
            ShowMessage(FullDesignation(parent) + " vyskytuje se chybné označení bezlesi.");
            return nullptr;
        }
        TLesniMnozina& set = *level.setOf(parent);
        TLesniPrvek* element = nullptr;
        if (level.table == NonStocked)
            element = AddLettered(set, designation);
        else if (level.table == Species)
            element = AddSpecies(set, designation, row["PROC_SOUS"].AsInteger() == kAllDead);
        else if (level.table == Status)
            element = AddStatus(set, designation);
        else
            element = level.messages.repeated ? AddUnique(set, designation) : AddAlways(set, designation);

        if (!element) {
            const Field id = row.FindField("ID");
            TellRepeated(level, parent, designation, row["VAZBA"].AsString(), id ? id.AsString() : QString());
        }
        return element;
    }

    static void TellRepeated(const Level& level, TLesniPrvek& parent, const QString& designation,
                             const QString& parentId, const QString& id)
    {
        ShowMessage(QString(level.messages.repeated).arg(FullDesignation(parent), designation) +
                    "vazba=" + parentId + "  id=" + id);
    }

    /// The SQLite form: each row of the compartment names its parent, and must have that parent's ID.
    void FollowDesignations(const Level& level, const QString& number)
    {
        const PlanTableInfo& info = InfoOf(level.table);
        const bool isParent = HasChildLevels(level.table);
        std::optional<RowColumns> columns;
        for (PlanCursor& row = RowsNumbered(level.table, number); !row.Eof(); row.Next()) {
            if (!columns)
                columns.emplace(row, level.table);
            const QString parentPath = PathOf(columns->parentDesignations);
            const QList<TLesniPrvek*> named = byPath_[*info.parent].values(parentPath);
            if (named.isEmpty() || IsPassedOver(level.table, row, false))
                continue;
            const int parentId = columns->parentId ? columns->parentId.AsInteger() : row.ParentId();
            // What belonged to a row left out is left out with it, as the Paradox form never reaches it.
            if (dropped_[*info.parent].contains(parentId))
                continue;
            const auto parent = std::ranges::find(named, parentId, &TLesniPrvek::FRId);
            if (parent == named.end()) {
                ShowMessage(
                    QString(level.messages.mismatch).arg(NameInMismatch(*info.parent, *named.front())));
                continue;
            }
            const QString designation =
                columns->designation ? columns->designation.AsString() : row[info.designation].AsString();
            const int id = level.table == Damage ? 0 : columns->id ? columns->id.AsInteger() : row.Id();
            // A stand group whose designation its stand has already is left out, as in the Paradox form: a
            // group kept would lose its designation.
            TLesniPrvek* element = level.table == Group ? AddUnique(*level.setOf(**parent), designation)
                                                        : AddAlways(*level.setOf(**parent), designation);
            if (!element) {
                TellRepeated(level, **parent, designation, QString::number(parentId), QString::number(id));
                dropped_[level.table].insert(id);
                continue;
            }
            ReadRow(level, row, *element, RowKeys{id, parentId, designation});
            // The row's own path, as PathOf gives it, from its parent's.
            if (isParent)
                byPath_[level.table].insert(parentPath + u'\n' + BezMezer(designation).toUpper(), element);
        }
    }

    /// `keys` where the caller has read them already.
    void ReadRow(const Level& level, PlanCursor& row, TLesniPrvek& element, std::optional<RowKeys> keys = {})
    {
        loaded_[level.table].push_back(&element);
        digest_ = qHash(int(level.table), digest_);
        if (keys) {
            element.FRId = keys->id;
            element.FVazba = keys->parentId;
            element.FPuvodni_oznaceni = std::move(keys->designation);
        } else {
            element.FRId = level.table == Damage ? 0 : row.Id();
            element.FVazba = row.ParentId();
            element.FPuvodni_oznaceni = rows_.StoredDesignation(row, level.table);
        }
        digest_ = qHash(element.FRId, qHash(element.FVazba, digest_));
        try {
            rows_.Mapping(row, level.table).Read(element, colors_);
            ReadNote(rows_, level.table, element, colors_);
        } catch (const Error&) {
            if (level.messages.unreadable)
                ShowMessage(QString(level.messages.unreadable).arg(FullDesignation(element)));
            else if (level.table == Group && rows_.IsParadox())
                ReportUnreadableGroup(element);
            else
                throw;
        }
        CompleteElement(level.table, row, element);
    }

    static void ReportUnreadableGroup(TLesniPrvek& group)
    {
        ShowMessage("Nemohu nacist polozky skupiny " + FullDesignation(*group.OwnerTypu<TPorost>()) + " \"" +
                    group.FPuvodni_oznaceni + QString("\" VAZBA=%1 id=%2").arg(group.FVazba).arg(group.FRId));
    }

    void CompleteElement(PlanTable table, PlanCursor& row, TLesniPrvek& element)
    {
        if (auto* area = As<TLesniPlosnyPrvek>(&element)) {
            area->FMAJ_KODtransf = area->MAJ_KOD();
            area->FMAJ_DRUHtransf = area->MAJ_DRUH();
        } else if (table == Stand) {
            for (TLesniPrvek* status : LevelOf(Status).LiveElements(element))
                As<TZvlSt>(status)->FZ_porostu = true;
        } else if (table == Status && colors_ == TVcetneBarev::VcetneBarvy1 &&
                   !row.FindField("ZVL_STATUT_br")) {
            ShowMessage("Chyba při načítání barva ZvlSt : " + FullDesignation(element));
        } else if (table == Storey && rows_.IsParadox() && row.FindField("PODIL_ET") &&
                   !row.FindField("ZAKM_ET")) {
            EndApplication();
            throw Error("Data nejsou kompatibilní s voq2011. Je třeba provést konverzi.");
        }
    }

    void Finish(TOddeleni& compartment)
    {
        if (rows_.IsParadox()) {
            for (TLesniPrvek* stand : loaded_[Stand])
                MergeStandStatus(*As<TPorost>(stand));
            for (TLesniPrvek* storey : loaded_[Storey]) {
                ReadProposals(rows_, *As<TEtaz>(storey), colors_);
                if (TLesniMnozina* species = As<TEtaz>(storey)->DrevinaMN(); species->Count() > 0)
                    species->SetAktualniPrvek(species->Get(0));
            }
        }
        for (TLesniPrvek* species : loaded_[Species])
            RestoreBark(*As<TDrevina>(species));

        if (rows_.IsParadox()) {
            compartment.NastavNeboVytvorPrvniPorost();
            for (const PlanTable land : {Group, NonStocked, OtherLand, OtherArea}) {
                for (TLesniPrvek* area : loaded_[land])
                    As<TLesniPlosnyPrvek>(area)->SmazNulyVNasOchrPrirVPrvku();
            }
        } else {
            SetridDilcePorAvsechno(compartment);
        }
    }

    PlanRows& rows_;
    TVcetneBarev colors_;
    std::map<PlanTable, std::vector<TLesniPrvek*>> loaded_;
    std::map<PlanTable, QMultiHash<QString, TLesniPrvek*>> byPath_;
    /// The IDs of the SQLite rows left out, by table.
    std::map<PlanTable, QSet<int>> dropped_;
    /// Of every value read, in the order read.
    size_t digest_ = 0;
};

/// Holds what a load tells the user until it is known to have read one whole state of the plan, so that a
/// load read again says it once. Questions go on at once.
class HeldMessages : public Prompt {
public:
    HeldMessages() : former_(CurrentPrompt()), installed_(InstallPrompt(this)) {}
    ~HeldMessages() override { InstallPrompt(installed_); }
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    void Show(MessageKind kind, const QString& text, const QString& title) override
    {
        held_.push_back({kind, text, title});
    }
    Answer Ask(const Question& question) override { return former_.Ask(question); }
    std::optional<QString> AskText(const QString& title, const QString& label,
                                   const QString& initial) override
    {
        return former_.AskText(title, label, initial);
    }
    std::optional<QString> ChoosePath(const FileRequest& request) override
    {
        return former_.ChoosePath(request);
    }
    void Beep() override { former_.Beep(); }
    void SetBusy(bool busy) override { former_.SetBusy(busy); }
    bool IsAttended() const override { return former_.IsAttended(); }
    void Note(const QString& line) override { former_.Note(line); }

    /// Tells them, as they came.
    void Tell()
    {
        InstallPrompt(installed_);
        for (const auto& [kind, text, title] : std::exchange(held_, {}))
            former_.Show(kind, text, title);
        InstallPrompt(this);
    }

private:
    struct Held {
        MessageKind kind;
        QString text;
        QString title;
    };

    Prompt& former_;
    Prompt* installed_;
    std::vector<Held> held_;
};

/// How often a load is read while other programs may commit, before it is read holding their commits back.
constexpr int kFreeReadings = 5;
/// How long that last reading waits for a commit being written.
constexpr int kHoldingPatienceMs = 5000;

/// A load's compartment or its failure, with its messages held.
struct Reading {
    Owned<TOddeleni> compartment;
    std::exception_ptr failure;

    /// Tells the messages, and gives the compartment or throws.
    Owned<TOddeleni> Result(HeldMessages& messages)
    {
        messages.Tell();
        if (failure)
            std::rethrow_exception(failure);
        return std::move(compartment);
    }
};

Reading ReadOnce(PlanRows& rows, std::optional<int> id, const QString& number, TVcetneBarev colors)
{
    // Tables kept open from before may be older than the state read now.
    rows.CloseIfOutdated();
    Reading reading;
    try {
        reading.compartment = CompartmentLoader(rows, colors).Load(id, number);
    } catch (const Error&) {
        reading.failure = std::current_exception();
    }
    return reading;
}

/// A reading that counts only between two equal marks of the plan's files; none where they differ.
std::optional<Reading> ReadBetweenMarks(PlanRows& rows, std::optional<int> id, const QString& number,
                                        TVcetneBarev colors)
{
    const std::optional<QByteArray> before = rows.FilesMark();
    Reading reading = ReadOnce(rows, id, number, colors);
    if (before && before == rows.FilesMark())
        return reading;
    return std::nullopt;
}

/// Where the commits cannot be held back, in a plan folder that this program may only read, the load is read
/// again until one reading falls between two commits, a little later each time; after a moment the planner is
/// told what it waits for, and Esc ends the wait. A commit that stands half installed, its journal unchanged, is
/// not waited for: only one who may write the folder finishes it.
Owned<TOddeleni> LoadBetweenCommits(PlanRows& rows, std::optional<int> id, const QString& number,
                                    TVcetneBarev colors)
{
    const QString folder = rows.GetDatabase()->Path();
    std::optional<Reading> reading;
    std::optional<HeldMessages> messages;
    // A reading's messages are told only with the reading that counts.
    const auto readBetweenMarks = [&] {
        messages.emplace();
        reading = ReadBetweenMarks(rows, id, number, colors);
        if (!reading)
            messages.reset();
        return reading.has_value();
    };
    const QString waiting = "Čekám, až jiný program přestane ukládat do složky " + folder +
                            ", abych načetl celé oddělení " + number + ".";
    switch (WaitOutCommits(folder, readBetweenMarks, waiting)) {
    case CommitsWaitedOut::Done:
        return reading->Result(*messages);
    case CommitsWaitedOut::LeftHalfInstalled:
        throw Error("Oddělení " + number + " se nepodařilo načíst celé. " + UnfinishedCommitText(folder));
    case CommitsWaitedOut::Broken:
        throw Error("Načítání oddělení " + number + " bylo přerušeno.");
    case CommitsWaitedOut::StillSaving:
        break;
    }
    // Holding the commits back would need a lock in the folder.
    throw Error("Oddělení " + number + " se nepodařilo načíst celé, jiný program do jeho složky stále ukládá. " +
                "Do složky " + folder + " nelze zapisovat. Zkuste to znovu.");
}

/// A Paradox plan is a folder of tables, read one file at a time, which another program's commit replaces
/// together. A load that such a commit crossed would have some tables from before it and some from after:
/// a compartment that nobody saved, and a digest that would let its next save write that mix back. So the
/// load counts only between two equal marks of the plan's files, and is read again otherwise; when commits
/// keep crossing it, the last reading holds them back for its moment.
Owned<TOddeleni> LoadWholeParadoxState(PlanRows& rows, std::optional<int> id, const QString& number,
                                       TVcetneBarev colors)
{
    // The marks tell a reading that a commit crossed, also one whose tables could not be opened beside its journal.
    const ReaderWaitsOutCommits waitingHere;
    for (int attempt = 0; attempt < kFreeReadings; ++attempt) {
        // A commit takes moments: the next reading waits a little longer each time.
        if (attempt > 0)
            QThread::msleep(10UL * attempt);
        HeldMessages messages;
        if (std::optional<Reading> reading = ReadBetweenMarks(rows, id, number, colors))
            return reading->Result(messages);
    }
    std::shared_ptr<void> holding;
    try {
        holding = rows.GetDatabase()->HoldCommits(kHoldingPatienceMs);
    } catch (const TableError& held) {
        // Who holds the plan's commits back is what the lock file names.
        throw Error("Oddělení " + number + " se nepodařilo načíst celé. " + held.Text() +
                    " Zkuste to znovu.");
    }
    if (!holding)
        return LoadBetweenCommits(rows, id, number, colors);
    HeldMessages messages;
    Reading reading = ReadOnce(rows, id, number, colors);
    // The user may take a while over the messages: the others commit meanwhile.
    holding.reset();
    return reading.Result(messages);
}

} // namespace

std::function<void(PlanTable)> afterLoadedTable;

Owned<TOddeleni> LoadCompartment(PlanRows& rows, std::optional<int> id, const QString& number,
                                 TVcetneBarev colors)
{
    const ScopedValue overBark(ZasobyBezKury, false);
    if (rows.IsParadox())
        return LoadWholeParadoxState(rows, id, number, colors);
    // SQLite goes by the number alone.
    return LoadStoredCompartment(rows, id.value_or(0), number, colors);
}

Owned<TOddeleni> LoadStoredCompartment(PlanRows& rows, int id, const QString& number, TVcetneBarev colors)
{
    const ScopedValue overBark(ZasobyBezKury, false);
    if (rows.IsParadox())
        return CompartmentLoader(rows, colors).Load(id, number);
    // Otherwise SQLite locks and unlocks its file for every row.
    Transaction reading(*rows.GetDatabase(), TransactionKind::Reading);
    Owned<TOddeleni> compartment = CompartmentLoader(rows, colors).Load(id, number);
    // Within the transaction nobody else writes: the mark is that of the rows read.
    if (compartment)
        compartment->storedMark = rows.GetDatabase()->ChangeMark();
    reading.Commit();
    return compartment;
}

} // namespace kib
