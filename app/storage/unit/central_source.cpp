#include "app/storage/unit/central_source.h"

#include "app/codelists/central/central_connection.h"
#include "app/codelists/central/central_tables.h"
#include "app/codelists/settings/data_settings.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"
#include "app/storage/unit/forest_unit.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/prompt.h"
#include "platform/widgets/modal.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <map>
#include <set>
#include <utility>

namespace kib {
namespace {

/// A condition of equality on the first `count` key columns of the table; a number goes as a number.
QString KeyCondition(const CentralTable& table, size_t count)
{
    QStringList terms;
    for (size_t index = 0; index < count; ++index) {
        const CentralColumn& key = table.keys.at(index);
        terms << (key.kind == CentralKind::Integer ? key.name + " = CAST(? AS INTEGER)" : key.name + " = ?");
    }
    return terms.join(" AND ");
}

/// The stored key of a row, the first `count` key columns joined: rows are linked by it as stored.
QString StoredKey(const CentralTable& table, const CentralRows& rows, size_t row, size_t count)
{
    QStringList parts;
    for (size_t index = 0; index < count; ++index)
        parts << rows.Text(row, table.keys.at(index).name);
    return parts.join(QChar(0x1F));
}

/// What the status line says before and after a row of the table is read into the model; nothing for the
/// tables whose rows are read without a word.
struct RowStatus {
    const char* table;
    const char* before;
    const char* after;
};

constexpr RowStatus kRowStatus[] = {
    {"POROST", "před načtením porostu ", "načten porost "},
    {"POROST_SKUP", "Před načtením porostní skupiny ", "načtena porostní skupina "},
    {"ETAZ", "pred načtením etáže ", "načtena etáž "},
    {"PREKRYV", "Před načtením kategorie ", "načtena kategorie "},
    {"BEZLESI", "Před načtením bezlesi ", "načteno bezlesí "},
    {"JINE_POZ", "Před načtením jiných pozemků ", "načten jiný pozemek "},
};

const RowStatus* RowStatusOf(const QString& table)
{
    for (const RowStatus& status : kRowStatus)
        if (table == status.table)
            return &status;
    return nullptr;
}

class UnitListDialog : public QDialog {
public:
    explicit UnitListDialog(const CentralRows& units)
    {
        setWindowTitle("Seznam LHC");
        grid_ = new QTableWidget(int(units.rows.size()), 3, this);
        grid_->setHorizontalHeaderLabels({"LHC_KOD", "LHC_KOD_ID", "LHC_NAZ"});
        grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid_->setSelectionMode(QAbstractItemView::SingleSelection);
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid_->horizontalHeader()->setStretchLastSection(true);
        for (size_t row = 0; row < units.rows.size(); ++row) {
            int column = 0;
            for (const char* name : {"LHC_KOD", "LHC_KOD_ID", "LHC_NAZ"})
                grid_->setItem(int(row), column++, new QTableWidgetItem(units.Text(row, name)));
        }
        if (!units.rows.empty())
            grid_->selectRow(0);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Cancel)->setText("Storno");
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(grid_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid_);
        layout->addWidget(buttons);
        resize(520, 420);
    }

    int CurrentRow() const { return grid_->currentRow() < 0 ? 0 : grid_->currentRow(); }

private:
    QTableWidget* grid_;
};

int Whole(const QString& text, const QString& table, const QString& column)
{
    if (text.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw Error("V tabulce " + table + " má sloupec " + column + " hodnotu \"" + text +
                    "\", která není celé číslo.");
    return value;
}

double Real(const QString& text, const QString& table, const QString& column)
{
    if (text.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    if (!ok)
        throw Error("V tabulce " + table + " má sloupec " + column + " hodnotu \"" + text +
                    "\", která není číslo.");
    return value;
}

/// A date of the server as the model keeps it: "31.12.2019".
QString DateText(const QString& text)
{
    const QDateTime moment = QDateTime::fromString(text.left(19), "yyyy-MM-dd HH:mm:ss");
    if (moment.isValid())
        return moment.toString("dd.MM.yyyy");
    const QDate day = QDate::fromString(text.left(10), "yyyy-MM-dd");
    return day.isValid() ? day.toString("dd.MM.yyyy") : text;
}

/// Copies the further columns of the table into the element's properties of their names. A column the
/// model has no property for is passed over. A missing column or a bad value is told, naming table and
/// column, and the rest of the row is read.
void CopyColumns(const CentralTable& table, const CentralRows& rows, size_t row, TElement& element,
                 const std::vector<CentralColumn>& columns)
{
    for (const CentralColumn& column : columns) {
        if (column.property == "-" || !element.HasPropertyByName(column.Property()))
            continue;
        try {
            const QString text = rows.Text(row, column.name);
            switch (column.kind) {
            case CentralKind::Integer:
                element.SetPropertyIntByName(column.Property(), Whole(text, table.name, column.name));
                break;
            case CentralKind::Real:
                element.SetPropertyFloatByName(column.Property(), Real(text, table.name, column.name));
                break;
            case CentralKind::Date:
                element.SetPropertyStringByName(column.Property(), DateText(text));
                break;
            case CentralKind::Text:
                element.SetPropertyStringByName(column.Property(), text);
                break;
            }
        } catch (const CentralDatabaseError&) {
            ShowMessage("V tabulce " + table.name + " chybí sloupec " + column.name + '.');
        } catch (const Error& error) {
            ShowMessage(error.Text());
        }
    }
}

/// A failure of the server, such as a connection that it ends, ends the load: the user is told once, and
/// whoever loads ends without a further message.
template <class Work>
auto Told(const Work& work)
{
    try {
        return work();
    } catch (const CentralDatabaseError& error) {
        ShowError(error.Text());
        throw Abandoned(error.Text());
    }
}

class CentralSource : public PlanSource {
public:
    explicit CentralSource(TLesniCelek& unit) : unit_(unit) {}

    void LoadHeader() override
    {
        Open();
        unit_.FJakBylNacten = "OraIDC";
        const CentralTable& table = CentralTableNamed("LHC");
        const CentralRows header =
            Query("SELECT * FROM LHC WHERE " + KeyCondition(table, 2), UnitParameters());
        TLHC& target = *unit_.LHC();
        if (header.rows.empty())
            return;
        CopyColumns(table, header, 0, target, table.AllColumns());
        try {
            const QString total = header.Text(0, "ETAT_TC");
            // Both are whole numbers of the server's range, whose difference need not be.
            const qint64 thinning = qint64(Whole(total, "LHC", "ETAT_TC")) - target.FETAT_TO;
            if (!std::in_range<int>(thinning))
                throw Error("V tabulce LHC nelze od ETAT_TC " + total.trimmed() + " odečíst ETAT_TO " +
                            QString::number(target.FETAT_TO) + '.');
            target.FETAT_TV = int(thinning);
        } catch (const Error& error) {
            ShowMessage(error.Text());
        }
    }

    std::vector<int> Numbers() override
    {
        std::vector<int> numbers;
        for (const auto& [number, identity] : Compartments())
            if (numbers.empty() || numbers.back() != number)
                numbers.push_back(number);
        return numbers;
    }

    void Rewind() override
    {
        const std::vector<std::pair<int, int>> all = Compartments();
        ahead_.assign(all.begin(), all.end());
        position_ = 0;
    }

    bool AtEnd() override { return position_ >= ahead_.size(); }

    Owned<TOddeleni> ReadNext(bool /*showProgress*/) override
    {
        if (AtEnd())
            return nullptr;
        const auto [number, identity] = ahead_[position_++];
        return ReadCompartment(number, identity);
    }

    /// The first identity of that number, as the stand key orders them.
    Owned<TOddeleni> Read(int number) override
    {
        for (const auto& [found, identity] : Compartments())
            if (found == number)
                return ReadCompartment(number, identity);
        return nullptr;
    }

    QString Origin(bool /*firstCompartment*/) const override { return "Z centrální databáze"; }

private:
    /// Logs in and lets the user choose the unit, once. A cancel ends the load after its one message.
    void Open()
    {
        if (chosen_)
            return;
        if (!ConnectCentralDatabase(database_)) {
            ShowMessage("Databáze LHC nebude otevřena.");
            throw Abandoned("Databáze LHC nebude otevřena.");
        }
        const std::optional<CentralUnitKey> chosen = Told([&] { return ChooseCentralUnit(database_); });
        if (!chosen)
            throw Abandoned("Žádný LHC nebyl vybrán.");
        key_ = *chosen;
        chosen_ = true;
        // Another planner may delete, replace or renumber the unit while it loads.
        Told([&] { snapshot_.emplace(database_); });
    }

    CentralRows Query(const QString& sql, const QStringList& parameters)
    {
        return Told([&] { return database_.Query(sql, parameters); });
    }

    /// Shows the text through the unit's status control, or the main window's status line, and lets
    /// pending window messages run.
    void Status(const QString& text) const { ZobrazStav(text, unit_.StatusOrMainWindow()); }

    QStringList UnitParameters() const { return {key_.code, key_.variant}; }

    /// Number and identity of every compartment, in that order.
    std::vector<std::pair<int, int>> Compartments()
    {
        Open();
        const CentralTable& stands = CentralTableNamed("POROST");
        const CentralRows rows = Query("SELECT DISTINCT ODD, ODD_ID FROM POROST WHERE " +
                                           KeyCondition(stands, 2) + " ORDER BY ODD, ODD_ID",
                                       UnitParameters());
        std::vector<std::pair<int, int>> compartments;
        // A key that is null (a table without its primary key keeps one) is no compartment 0 either.
        const auto key = [&](size_t row, const char* column) {
            const QString text = rows.Text(row, column);
            if (text.trimmed().isEmpty())
                throw Error("V tabulce " + stands.name + " je sloupec " + column + " prázdný.");
            return Whole(text, stands.name, column);
        };
        for (size_t row = 0; row < rows.rows.size(); ++row) {
            try {
                compartments.emplace_back(key(row, "ODD"), key(row, "ODD_ID"));
            } catch (const Error& error) {
                // Its rows are asked for by whole numbers, so such a compartment has none: it is left out,
                // and told once however often the list is read.
                if (toldKeys_.insert(error.Text()).second)
                    ShowMessage(error.Text() + " Porosty s touto hodnotou nebudou načteny.");
            }
        }
        return compartments;
    }

    /// The compartment's rows of one table at once, ordered by its key.
    CentralRows RowsOf(const CentralTable& table, int number, int identity)
    {
        return Query("SELECT * FROM " + table.name + " WHERE " + KeyCondition(table, 4) + " ORDER BY " +
                         table.KeyNames().join(", "),
                     UnitParameters() << QString::number(number) << QString::number(identity));
    }

    Owned<TOddeleni> ReadCompartment(int number, int identity)
    {
        Owned<TOddeleni> compartment = New<TOddeleni>();
        compartment->SetName(QString::number(number));
        compartment->SetODD(number);
        compartment->SetPropertyIntByName("ODD_ID", identity);
        // Each element by the stored key of its row, so that children find it whatever its setters made of
        // the designation.
        std::map<QString, TElement*> elements;
        for (const CentralTable& table : CentralTables()) {
            if (table.name == "LHC" || table.name == "MAJETEK" || table.name == "PS_V_KU" ||
                table.name == "PARC_PL_JP")
                continue;
            const CentralRows rows = RowsOf(table, number, identity);
            for (size_t row = 0; row < rows.rows.size(); ++row) {
                TElement* parent = nullptr;
                if (table.name != "POROST") {
                    const auto found = elements.find(
                        table.parent + StoredKey(table, rows, row, size_t(table.ParentKeyCount())));
                    if (found == elements.end())
                        continue;
                    parent = found->second;
                }
                const RowStatus* status = RowStatusOf(table.name);
                if (status)
                    Status(status->before);
                TElement* element = ReadRow(table, rows, row, *compartment, parent);
                if (!element)
                    continue;
                elements[table.name + StoredKey(table, rows, row, table.keys.size())] = element;
                if (status)
                    Status(status->after + Designation(*element));
                if (table.name == "POROST")
                    Status("načteny polozky porostu " + Designation(*element));
            }
        }
        return compartment;
    }

    static QString Designation(TElement& element) { return element.GetPropertyStringByName("CeleOznaceni"); }

    TElement* ReadRow(const CentralTable& table, const CentralRows& rows, size_t row, TOddeleni& compartment,
                      TElement* parent)
    {
        const auto own = [&](const char* column) { return rows.Text(row, column); };
        const QString& name = table.name;
        TElement* element = nullptr;
        if (name == "POROST") {
            TDilec* subCompartment = CurrentElement(*compartment.DilecMN(), "DIL", own("DIL"));
            TPorost* stand = CurrentElement(*subCompartment->PorostMN(), "POR", own("POR"));
            ReadStandLevels(*stand, {own("OR_UR1_KOD"), own("OR_UR2_KOD"), own("OR_UR3_KOD")});
            element = stand;
        } else if (name == "POROST_SKUP") {
            element = CurrentElement(*As<TPorost>(parent)->PorostniSkupinaMN(), "PSK", own("PSK"));
        } else if (name == "PREKRYV") {
            element = CurrentElement(*As<TPorost>(parent)->Kategorie1MN(), "KATEGORIE", own("KATEGORIE"));
        } else if (name == "BEZLESI") {
            element = CurrentElement(*As<TPorost>(parent)->BezlesiMN(), "BZL", own("BZL"));
        } else if (name == "JINE_POZ") {
            element = CurrentElement(*As<TPorost>(parent)->JinyPozemekMN(), "JP", own("JP"));
        } else if (name == "ETAZ") {
            element = CurrentElement(*As<TPorostniSkupina>(parent)->EtazMN(), "ETAZ", own("ETAZ"));
        } else if (name == "DREVINA") {
            element = CurrentElement(*As<TEtaz>(parent)->DrevinaMN(), "DR_ZKR", own("DR_ZKR"));
        } else if (name == "SKODY") {
            element = CurrentElement(*As<TDrevina>(parent)->PoskozeniMN(), "POSKOZ_D", own("POSKOZ_D"));
        } else if (name == "DREV_ZALES") {
            element = CurrentElement(*As<TEtaz>(parent)->ZalesneniMN(), "ZAL_DR", own("ZAL_DR"));
            parent->SetPropertyStringByName("ZAL_DRUH", own("ZAL_DRUH"));
        }
        if (element)
            CopyColumns(table, rows, row, *element, table.columns);
        return element;
    }

    TLesniCelek& unit_;
    CentralConnection database_;
    std::optional<CentralSnapshot> snapshot_;
    CentralUnitKey key_;
    bool chosen_ = false;
    std::vector<std::pair<int, int>> ahead_;
    size_t position_ = 0;
    std::set<QString> toldKeys_;
};

} // namespace

bool ConnectCentralDatabase(CentralConnection& database)
{
    if (database.IsConnected())
        return true;
    const IniFile settings(DataSettings::Path());
    return LogInUntilConnected(database, {.userName = settings.ReadString("LHP", "UserName", "LHP"),
                                          .password = settings.ReadString("LHP", "Password", ""),
                                          .alias = settings.ReadString("LHP", "Alias", "LHP")});
}

std::optional<CentralUnitKey> ChooseCentralUnit(CentralConnection& database)
{
    const CentralRows units =
        database.Query("SELECT LHC_KOD, LHC_KOD_ID, LHC_NAZ FROM LHC ORDER BY LHC_KOD, LHC_KOD_ID");
    if (units.rows.empty()) {
        ShowMessage("V centrální databázi LHP není žádný LHC.");
        return std::nullopt;
    }
    const auto unitAt = [&](size_t row) {
        return CentralUnitKey{units.Text(row, "LHC_KOD"), units.Text(row, "LHC_KOD_ID")};
    };
    // With nobody to show the list to, the list stands on its first unit.
    if (!DialogsShown()) {
        EchoProtocolLine("Seznam LHC: " + units.Text(0, "LHC_KOD") + "-" + units.Text(0, "LHC_KOD_ID") + " " +
                         units.Text(0, "LHC_NAZ"));
        return unitAt(0);
    }
    UnitListDialog dialog(units);
    if (RunModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return unitAt(size_t(dialog.CurrentRow()));
}

void ReadStandLevels(TPorost& stand, const QStringList& codes)
{
    TOrg_UrovenMN& levels = *stand.Org_UrovenMN();
    for (int level = 1; level <= codes.size(); ++level) {
        const QString& code = codes[level - 1];
        if (levels.Count() < level)
            levels.SetNovyPrvek(code);
        if (levels.Count() == level)
            levels.At(level - 1)->FORG_UROVEN = TextNaInt(code);
    }
}

std::unique_ptr<PlanSource> CreateCentralSource(TLesniCelek& unit)
{
    return std::make_unique<CentralSource>(unit);
}

} // namespace kib
