#include "app/storage/rows/compartment_saver.h"

#include "app/forest/base/bark_switch.h"
#include "app/forest/tree/all.h"
#include "app/storage/rows/compartment_loader.h"
#include "app/storage/rows/editing_rules.h"
#include "app/storage/rows/levels.h"
#include "app/storage/rows/note_rows.h"
#include "app/storage/rows/proposal_rows.h"
#include "platform/core/prompt.h"
#include "platform/core/scoped_value.h"

namespace kib {
namespace {

using enum PlanTable;

/// What a row needs, from the least to the most.
enum class Work { None, Ancestors, Overwrite, Add };

/// A copy keeps the identity of its model, so the row must also lie under this parent.
bool HasRowUnder(const TLesniPrvek& element, int parentId)
{
    return !element.BylNoveVytvoren() && element.FRId != -1 && element.FVazba == parentId;
}

/// Of the levels whose designation the rows below them repeat.
bool IsRenamed(PlanTable table, TLesniPrvek& element)
{
    constexpr PlanTable kRepeated[] = {Compartment, SubCompartment, Stand, Group, Storey};
    return std::ranges::count(kRepeated, table) > 0 &&
           element.GetPropertyStringByName(InfoOf(table).designation).trimmed() !=
               element.FPuvodni_oznaceni.trimmed();
}

bool HasChangedChildren(PlanTable childTable, TLesniPrvek& parent)
{
    const Level& level = LevelOf(childTable);
    return !level.DeletedElements(parent).empty() ||
           std::ranges::any_of(level.LiveElements(parent), [](TLesniPrvek* child) {
               return child->BylEditovan() || child->BylNoveVytvoren();
           });
}

/// Whether the row holds something that follows from what has changed below the element.
bool FollowsChangeBelow(PlanTable table, TLesniPrvek& element)
{
    if (table == Stand)
        return HasChangedChildren(Status, element) || HasChangedChildren(Category, element);
    return Is<TLesniPlosnyPrvek>(&element) && element.BylEditovanNeboNoveVytvorenRekurz();
}

Error RowGone(const Level& level, TLesniPrvek& element)
{
    const QString name =
        level.table == Compartment ? element.GetPropertyStringByName("ODD") : FullDesignation(element);
    return Error(QString(level.messages.rowGone).arg(name));
}

class CompartmentSaver {
public:
    CompartmentSaver(PlanRows& rows, TVcetneBarev colors, const StatusLine& statusLine)
        : rows_(rows), colors_(colors), statusLine_(statusLine)
    {
    }

    /// Answers the ID of the compartment's row.
    int Save(TOddeleni& compartment, SaveMode mode)
    {
        const Level& level = LevelOf(Compartment);
        const QString number = compartment.GetPropertyStringByName("ODD");
        if (mode == SaveMode::Changes && compartment.FRId != -1) {
            const PlanCursor* row = rows_.Find(Compartment, 0, compartment.FRId);
            if (!row)
                throw RowGone(level, compartment);
            return SaveTree(level, compartment, compartment.FVazba, Work::None, false).id;
        }
        ZobrazStav("V UlozOddeleni_DB98 " + number, statusLine_);
        const int id = SaveTree(level, compartment, rows_.HeaderId(), Work::Add, false).id;
        ZobrazStav("Koncim UlozOddeleni_DB98 " + number, statusLine_);
        return id;
    }

    /// Tells the elements what has been stored.
    void Committed()
    {
        for (const StoredRow& row : stored_) {
            row.element->FRId = row.id;
            row.element->FVazba = row.parentId;
            row.element->FPuvodni_oznaceni = row.designation;
        }
        for (const SpeciesRowIds& ids : proposals_) {
            ids.species->FId_TV = ids.thinning;
            ids.species->FId_TO = ids.regeneration;
        }
        for (TLesniPrvek* element : deleted_)
            element->Free();
    }

private:
    struct StoredRow {
        TLesniPrvek* element;
        int id;
        int parentId;
        QString designation;
    };

    struct Saved {
        int id;
        Work work;
    };

    /// `work` is the least that the elements above ask for.
    Saved SaveTree(const Level& level, TLesniPrvek& element, int parentId, Work work, bool renamedAbove)
    {
        const PlanTable table = level.table;
        if (table != Compartment && !HasRowUnder(element, parentId))
            work = Work::Add;
        const bool renamed = work != Work::Add && IsRenamed(table, element);
        if (work < Work::Overwrite &&
            (renamed || element.BylEditovan() || FollowsChangeBelow(table, element)))
            work = Work::Overwrite;
        if (work == Work::Add)
            PrepareNewRow(table, element);

        const Saved saved{SaveRow(level, element, parentId, work), work};
        SaveChildren(table, element, saved, renamedAbove || renamed);
        if (work == Work::Add && table == SubCompartment)
            ZobrazStav("Za uloz dilec  " + As<TDilec>(&element)->CeleOznaceniKratce(), statusLine_);
        return saved;
    }

    void PrepareNewRow(PlanTable table, TLesniPrvek& element)
    {
        if (table == SubCompartment)
            ZobrazStav("Pred uloz dilec  " + As<TDilec>(&element)->CeleOznaceniKratce(), statusLine_);
        if (table == Stand)
            ZobrazStav("Pred uloz porost  " + FullDesignation(element), statusLine_);
        if (table == Storey && !rows_.IsParadox())
            As<TEtaz>(&element)->SrovnejDrevinyPodleZastoupeni();
    }

    /// Answers the row's ID.
    int SaveRow(const Level& level, TLesniPrvek& element, int parentId, Work work)
    {
        // A row that gets new children has to be there, even if it stays as it is.
        if (work == Work::None && !element.BylEditovanNeboNoveVytvorenRekurz())
            return element.FRId;
        PlanCursor* row = work == Work::Add ? &rows_.Add(level.table, parentId)
                                            : rows_.Find(level.table, parentId, element.FRId);
        if (!row)
            throw RowGone(level, element);
        const int id = row->Id();
        if (work == Work::None)
            return id;

        if (work != Work::Add)
            row->Edit();
        if (work == Work::Ancestors) {
            rows_.Mapping(*row, level.table).WriteAncestors(element);
            row->Post();
        } else {
            WriteRow(level, *row, element, id);
            WriteNote(rows_, level.table, element, id, colors_);
        }
        return id;
    }

    void WriteRow(const Level& level, PlanCursor& row, TLesniPrvek& element, int id)
    {
        try {
            rows_.Mapping(row, level.table).Write(element, colors_);
            const StoredRow stored{&element, id, row.ParentId(), rows_.StoredDesignation(row, level.table)};
            row.Post();
            stored_.push_back(stored);
        } catch (const Error& error) {
            throw Error(QString(level.messages.unwritable).arg(FullDesignation(element)) + u'\n' +
                        error.Text());
        }
    }

    void SaveChildren(PlanTable table, TLesniPrvek& parent, Saved saved, bool renamed)
    {
        for (const Level& level : Levels()) {
            if (InfoOf(level.table).parent != table)
                continue;
            const Work work = WorkBelow(table, saved.work, renamed);
            if (level.table == Damage) {
                SaveDamage(parent, saved, work);
                continue;
            }
            const bool anyDeleted = DeleteRows(level, parent, saved.id);
            if (level.table == Species && rows_.IsParadox()) {
                SaveSpeciesAndProposals(*As<TEtaz>(&parent), saved.id, work, anyDeleted);
                continue;
            }
            for (TLesniPrvek* child : level.LiveElements(parent))
                SaveTree(level, *child, saved.id, work, renamed);
        }
    }

    Work WorkBelow(PlanTable parent, Work done, bool renamed) const
    {
        // What a storey proposes is also in the rows of its species and its afforestation.
        if (done == Work::Add || (done == Work::Overwrite && parent == Storey))
            return done;
        // A storey's row repeats the layering of its group, and a damage row the code of its species.
        if (done == Work::Overwrite && (parent == Group || parent == Species))
            return Work::Ancestors;
        return renamed && !rows_.IsParadox() ? Work::Ancestors : Work::None;
    }

    /// Answers whether the parent had deleted elements of the level.
    bool DeleteRows(const Level& level, TLesniPrvek& parent, int parentId)
    {
        const std::vector<TLesniPrvek*> elements = level.DeletedElements(parent);
        for (TLesniPrvek* element : elements) {
            if (HasRowUnder(*element, parentId) && !SharesRowWithLiveElement(level, parent, *element)) {
                PlanCursor* row = rows_.Find(level.table, parentId, element->FRId);
                if (!row) {
                    // The user hears of it once. The next attempt has nothing to delete here.
                    element->FRId = -1;
                    throw RowGone(level, *element);
                }
                rows_.DeleteTree(level.table, *row);
            }
            deleted_.push_back(element);
        }
        return !elements.empty();
    }

    static bool SharesRowWithLiveElement(const Level& level, TLesniPrvek& parent, const TLesniPrvek& deleted)
    {
        return std::ranges::any_of(level.LiveElements(parent), [&](const TLesniPrvek* live) {
            return live->FRId == deleted.FRId && HasRowUnder(*live, deleted.FVazba);
        });
    }

    void SaveSpeciesAndProposals(TEtaz& storey, int storeyId, Work work, bool anyDeleted)
    {
        const Level& level = LevelOf(Species);
        bool changed = anyDeleted || work >= Work::Overwrite;
        std::vector<SpeciesRowIds> all;
        for (TLesniPrvek* element : level.LiveElements(storey)) {
            auto* species = As<TDrevina>(element);
            const Saved saved = SaveTree(level, *species, storeyId, work, false);
            const bool added = saved.work == Work::Add;
            all.push_back({species, saved.id, added ? 0 : species->FId_TV, added ? 0 : species->FId_TO});
            changed |= saved.work >= Work::Overwrite;
        }
        if (!changed)
            return;
        WriteProposals(rows_, storey, storeyId, all, colors_);
        proposals_.insert(proposals_.end(), all.begin(), all.end());
    }

    /// Damage rows have no ID, and their kind is their key. So that kinds can change places, all rows of the
    /// species are taken out and the records written again, each over the values that its row had.
    void SaveDamage(TLesniPrvek& species, Saved saved, Work work)
    {
        if (work == Work::None && !HasChangedChildren(Damage, species))
            return;
        const Level& level = LevelOf(Damage);
        const auto former = work == Work::Add ? RowsByKind() : TakeOutDamageRows(saved.id);
        std::ranges::copy(level.DeletedElements(species), std::back_inserter(deleted_));

        QSet<int> kinds;
        for (TLesniPrvek* record : level.LiveElements(species)) {
            const int kind = As<TPoskozeni>(record)->FPOSKOZ_D;
            if (rows_.IsParadox() && kinds.contains(kind)) {
                ReportRepeatedDamage();
                continue;
            }
            kinds.insert(kind);
            PlanCursor& row = rows_.Add(Damage, saved.id);
            const std::vector<FieldValue> values = former.value(record->FPuvodni_oznaceni);
            for (int column = 0; column < int(values.size()); ++column)
                row.FieldAt(column).SetValue(values[column]);
            WriteRow(level, row, *record, 0);
        }
    }

    using RowsByKind = QHash<QString, std::vector<FieldValue>>;

    RowsByKind TakeOutDamageRows(int speciesId)
    {
        RowsByKind taken;
        for (PlanCursor& row = rows_.Children(Damage, speciesId); !row.IsEmpty(); row.Delete()) {
            std::vector<FieldValue> values;
            for (int column = 0; column < row.FieldCount(); ++column)
                values.push_back(row.FieldAt(column).Value());
            taken.insert(rows_.StoredDesignation(row, Damage), values);
        }
        return taken;
    }

    PlanRows& rows_;
    TVcetneBarev colors_;
    const StatusLine& statusLine_;
    std::vector<StoredRow> stored_;
    std::vector<SpeciesRowIds> proposals_;
    std::vector<TLesniPrvek*> deleted_;
};

/// Loading says nothing here: the user heard it when the compartment was read.
class MutedPrompt : public Prompt {
public:
    MutedPrompt() : former_(InstallPrompt(this)) {}
    ~MutedPrompt() override { InstallPrompt(former_); }
    MutedPrompt(const MutedPrompt&) = delete;
    MutedPrompt& operator=(const MutedPrompt&) = delete;

    void Show(MessageKind, const QString&, const QString&) override {}
    Answer Ask(const Question& question) override { return question.safeAnswer; }
    std::optional<QString> AskText(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> ChoosePath(const FileRequest&) override { return {}; }

private:
    Prompt* former_;
};

/// `changed` once this program's change has written rows.
QByteArray DigestOfStored(PlanRows& rows, int id, const QString& number, TVcetneBarev colors, bool changed)
{
    const MutedPrompt muted;
    const Owned<TOddeleni> stored =
        changed ? LoadStoredCompartment(rows, id, number, colors) : LoadCompartment(rows, id, number, colors);
    return stored ? stored->storedDigest : QByteArray();
}

/// Another program may have saved the compartment since it was read here. Its rows are then refused, once:
/// the user hears of it, keeps the edit, and overwrites the other's work only by saving again. Who wrote the
/// rows is not known: another program, another reading in this one, a plan put back from a copy.
void RefuseOverwritingAnotherSave(PlanRows& rows, TOddeleni& compartment, TVcetneBarev colors)
{
    if (compartment.FRId == -1 || compartment.storedDigest.isEmpty())
        return;
    // Nothing has written to the plan since the digest was taken.
    if (!compartment.storedMark.isEmpty() && compartment.storedMark == rows.GetDatabase()->ChangeMark())
        return;
    const QString number = compartment.FPuvodni_oznaceni.trimmed();
    rows.CloseIfOutdated(); // nothing is changed yet
    const QByteArray now = DigestOfStored(rows, compartment.FRId, number, colors, false);
    if (now == compartment.storedDigest)
        return;
    // Rows that are gone cannot be rewritten: each save says so. Who removed them is not known: another
    // program, a deletion in this one, a plan put back from a copy.
    if (now.isEmpty())
        throw Error("Oddělení " + number + " mezitím z plánu zmizelo. Změny nebyly uloženy, zůstávají v paměti.");
    compartment.storedDigest = now;
    throw Error("Oddělení " + number +
                " je v plánu mezitím uloženo jinak, než bylo načteno. Změny nebyly uloženy, zůstávají v "
                "paměti.\nNačtěte oddělení znovu, nebo je uložte ještě jednou a to, co je v plánu, přepište.");
}

} // namespace

bool SaveCompartment(PlanRows& rows, TOddeleni& compartment, SaveMode mode, TVcetneBarev colors,
                     const StatusLine& statusLine)
{
    const ScopedValue overBark(ZasobyBezKury, false);
    CompartmentSaver saver(rows, colors, statusLine);
    QByteArray digest, mark;
    int id = -1;
    const auto save = [&] {
        if (mode == SaveMode::Changes)
            RefuseOverwritingAnotherSave(rows, compartment, colors);
        id = saver.Save(compartment, mode);
    };
    // Imports save compartments whole, by the thousand, and never rewrite them.
    const auto digestSaved = [&] {
        digest = DigestOfStored(rows, id, compartment.GetPropertyStringByName("ODD"), colors, true);
        mark = rows.GetDatabase()->ChangeMark();
    };
    if (!rows.Change(save, mode == SaveMode::Changes ? std::function<void()>(digestSaved) : nullptr))
        return false;
    saver.Committed();
    compartment.storedDigest = digest;
    compartment.storedMark = mark;
    return true;
}

} // namespace kib
