/*
 * Loads a unit's plan from the enterprise's central database into the model, from the header down
 * to the damage of a species. Open logs in and asks for the unit once; the identifier it stores
 * then limits the queries. Reading a compartment descends level by level, and each level adds its
 * own key to the conditions handed to the next. Rows fetches the matching rows, Designated finds
 * or makes the element for a row, and Copy moves the columns into its properties by the constant
 * lists below. Rewind has to come before a walk with AtEnd and ReadNext.
 */
#include "app/storage/unit/enterprise_source.h"

#include "app/codelists/central/central_lookups.h"
#include "app/codelists/support/designations.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"
#include "app/storage/unit/central_dialogs.h"
#include "app/storage/unit/central_source.h"
#include "app/storage/unit/forest_unit.h"
#include "platform/core/prompt.h"
#include "platform/widgets/modal.h"

#include <QLineEdit>

namespace kib {
namespace {

/// How a column reaches its property: as the server gives it, or as a text turned into a whole number by
/// TextNaInt.
enum class Taken { AsGiven, AsWholeNumber };

// One entry of the lists that drive Copy. A new column needs only an entry here, provided the
// element has a property of that name; Copy passes over one it lacks without a message.
struct ColumnInto {
    const char* column;
    /// Empty where it is the column's own name.
    const char* property = "";
    Taken taken = Taken::AsGiven;

    // An empty property falls back to the column, so {"SLT"} fills SLT, while {"OLH", "OLH_98"}
    // fills OLH_98 from OLH.
    QString Property() const { return *property ? property : column; }
};

using enum Taken;

const std::vector<ColumnInto> kStand = {
    {"MAJ_KOD"},  {"PAS_OHR"}, {"SDR_POR"},         {"HIST_ROZD"},           {"POR_TEXT"},
    {"HIST_LHPOD"}, {"LES_OBL"}, {"OLH", "OLH_98"}, {"HIST_LHC", "", AsWholeNumber}};
const std::vector<ColumnInto> kCategory = {{"PORADI", "RId"}, {"KATEGORIE"}};
// KVAL_P goes to a different property in each table: KVAL_P_BZL here, KVAL_P_JP for other land and
// KVAL_P itself for a group. The lists therefore cannot be shared.
const std::vector<ColumnInto> kNonForest = {{"KU_KOD"},   {"LES_URAD", "", AsWholeNumber},
                                            {"BZL_P0"},   {"BZL_V"},
                                            {"BZL_P", "Plocha"}, {"KVAL_P", "KVAL_P_BZL", AsWholeNumber},
                                            {"BZL_VYUZ"}, {"BZL_DRUH"}};
const std::vector<ColumnInto> kOtherLand = {{"KU_KOD"}, {"LES_URAD"},        {"JP_P0"},
                                            {"JP_V"},   {"JP_P", "Plocha"},  {"KVAL_P", "KVAL_P_JP"},
                                            {"JP_DRUH"}, {"JP_VYUZ"}};
// The group's designation goes to PSK_Nactene as it was read; PSK itself is set by ReadGroup once
// the storeys are in.
const std::vector<ColumnInto> kGroup = {{"PSK", "PSK_Nactene"},
                                        {"PSK_P0"},
                                        {"PSK_V"},
                                        {"PSK_P"},
                                        {"KVAL_P", "", AsWholeNumber},
                                        {"LES_URAD"},
                                        {"SLT"},
                                        {"LT"},
                                        {"TER_TYP"},
                                        {"PRIB_VZD"},
                                        {"KU_KOD"},
                                        {"PSK_TEXT"},
                                        {"HOSP_ZP", "", AsWholeNumber}};
// ZAL_DRUH and ZAL_P of the same table are left out on purpose, as ReadStorey copies them
// separately at its end.
const std::vector<ColumnInto> kStorey = {
    {"ETAZ_PS"}, {"ETAZ_PP"},  {"HS"},       {"OBMYTI"},     {"OBN_DOBA"},  {"VEK"},    {"ZAKM"},    {"HOSP_TV"},
    {"M_Z_ZASOBY"}, {"PRO_P"}, {"PRO_NAL"},  {"PRO_POC"},    {"TV_P"},      {"TV_NAL"}, {"TV_POC"},  {"TO_P"},
    {"TO_NAL"},  {"TO_DUVOD"}, {"TO_ZPUSOB"}, {"TVYB_P"},    {"TVYB_NAL"},  {"M_TEZ_PROC"}, {"ODVOZ_TEZ"}};
// DR_ZKR is not listed because Designated has already given the element its designation. The same
// holds for ZAL_DR and POSKOZ_D in the two lists that follow.
const std::vector<ColumnInto> kSpecies = {
    {"PROC_SOUS"}, {"DR_PUVOD"}, {"ZAST"},      {"VYSKA"},  {"TLOUSTKA"}, {"BON_A"},
    {"GEN_KLAS"},  {"VYB_STR"},  {"DR_ZAS_HA"}, {"DR_ZAS_CEL"}, {"IMISE"}, {"DR_KVAL"},
    {"DR_TV"},     {"DR_TO"},    {"DR_TVYB"},   {"BON_R", "", AsWholeNumber}, {"DR_ZAS_TAB", "ZAS_TAB_HA"}};
const std::vector<ColumnInto> kAfforestation = {{"ZAL_DR_P"}};
const std::vector<ColumnInto> kDamage = {{"POSKOZ_R"}};

/// A number of the server has a decimal point whatever the locale; the model reads it as a number.
Value ServerValue(const QString& text)
{
    bool number = false;
    const double value = text.toDouble(&number);
    // Only a text with a decimal point becomes a number: "12.5" turns into 12.5, while "012" stays
    // a text and keeps its leading zero. A text such as "1.2.3" does not parse and stays a text as
    // well.
    return number && text.contains(u'.') ? Value(value) : Value(text);
}

/// The element of that designation, made current: found by its name or, where its setter changed the
/// designation ("SM" becomes "SM "), by the designation it holds; created when there is none.
template <class Set>
auto* Designated(Set& set, const QString& property, const QString& designation)
{
    // Both sides are trimmed, so a row with "SM" meets the element that holds "SM " instead of
    // making a second one. Rows that repeat a designation within a set thus end in one element,
    // where the later row writes over the earlier.
    for (int index = 0; index < set.Count(); ++index) {
        auto* element = set.At(index);
        if (element->GetPropertyStringByName(property).trimmed() == designation.trimmed()) {
            set.SetAktualniPrvek(element);
            return element;
        }
    }
    return CurrentElement(set, property, designation);
}

/// One equality of a statement's conditions.
struct Equal {
    // The name goes into the text of the statement, while the value is bound to a placeholder as
    // the given kind.
    const char* column;
    QString value;
    CentralKind kind;
};

class EnterpriseSource : public PlanSource {
public:
    explicit EnterpriseSource(TLesniCelek& unit) : unit_(unit) {}
    ~EnterpriseSource() override
    {
        // The enterprise's connection outlives the load; its next work reads as each statement finds the
        // database again. A connection that is gone, or freed with its window, has nothing left to end.
        try {
            // The reference is set only if this load switched the connection over. The check and
            // the call stay within the try because an exception must not leave a destructor.
            if (TFOraKZL* enterprise = readingAlike_.Get();
                enterprise && enterprise->KZL_Database.IsConnected())
                enterprise->KZL_Database.ReadAlike(false);
        } catch (const Error&) {
        }
    }

    void LoadHeader() override
    {
        // Open comes first because it fills code_ and identifier_. It also throws on a cancel, so
        // the unit is marked as loaded this way only after a successful login and choice.
        Open();
        unit_.FJakBylNacten = "OraKZL";
        const CentralRows header = Rows("T_LHC", {{"LHC_KOD", code_, CentralKind::Integer},
                                                  {"LHC_ID", identifier_, CentralKind::Integer}});
        // A unit without a header row is no error here: the header keeps the values it had.
        if (header.rows.empty())
            return;
        TLHC& target = *unit_.LHC();
        Copy("T_LHC", header, 0, target,
             {{"LHC_KOD"}, {"LHC_ID", "LHC_KOD_ID"}, {"LHC_NAZ"}});
    }

    std::vector<int> Numbers() override
    {
        Open();
        // Compartment 0 is left out, and a number that T_ODD holds in several rows comes once, so
        // the walk reads it once.
        const CentralRows rows = Database().Query(
            "SELECT DISTINCT ODD FROM T_ODD WHERE LHC_ID = ? AND ODD <> 0 ORDER BY ODD", {identifier_},
            {CentralKind::Integer});
        std::vector<int> numbers;
        for (size_t row = 0; row < rows.rows.size(); ++row)
            numbers.push_back(TextNaInt(rows.Text(row, "ODD")));
        return numbers;
    }

    void Rewind() override
    {
        // Numbers may throw, in which case the former list and position are both kept.
        ahead_ = Numbers();
        position_ = 0;
    }

    // Before the first Rewind the list is empty and this is true, so ReadNext would give null at
    // once.
    bool AtEnd() override { return position_ >= ahead_.size(); }

    Owned<TOddeleni> ReadNext(bool /*showProgress*/) override
    {
        if (AtEnd())
            return nullptr;
        // The position moves on before the reading starts, so a compartment whose reading throws
        // is not tried again by the next call.
        return Read(ahead_[position_++]);
    }

    /// Null for a number that T_ODD lacks.
    Owned<TOddeleni> Read(int number) override
    {
        Open();
        const CentralRows compartments = Rows("T_ODD", {{"LHC_ID", identifier_, CentralKind::Integer},
                                                        {"ODD", QString::number(number), CentralKind::Integer}});
        if (compartments.rows.empty())
            return nullptr;
        return ReadCompartment(TextNaInt(compartments.Text(0, "ODD")));
    }

    QString Origin(bool /*firstCompartment*/) const override { return "Z databáze podniku"; }

private:
    CentralConnection& Database() { return unit_.LOraKZL()->KZL_Database; }

    /// Logs in and asks the unit's code and identifier, once. A cancel ends the load after its one message.
    void Open()
    {
        // The public methods that query the database call this first, in whatever order they are
        // used; after the first success it does nothing.
        if (open_)
            return;
        TFOraKZL& enterprise = *unit_.LOraKZL();
        // An existing connection of the enterprise's window is used as it is; the login is offered
        // only when there is none.
        if (!enterprise.KZL_Database.IsConnected() && !TFOraKZL::ConnectDatabaseNaAno(enterprise.KZL_Database))
            GiveUp();
        TFVybLHCID codes({}, enterprise.FLHC_ID);
        RunModal(codes);
        if (!codes.vybrano)
            GiveUp();
        code_ = codes.ELHC_KOD->text();
        identifier_ = codes.ELHC_KOD_ID->text();
        // Kept in the window as well, where the next load takes it for its dialog.
        enterprise.FLHC_ID = identifier_;
        // Set only after the login and the choice have both succeeded, so a load that was given up
        // is asked again on the next call.
        open_ = true;
        // The enterprise's own work may change the unit while it loads; the load takes it as it stood.
        if (!enterprise.KZL_Database.ReadAlike(true))
            readingAlike_ = &enterprise;
    }

    [[noreturn]] static void GiveUp()
    {
        const QString why = "Databáze podniku nebude otevřena.";
        ShowMessage(why);
        throw Abandoned(why);
    }

    CentralRows Rows(const QString& table, const std::vector<Equal>& conditions)
    {
        QStringList terms, values;
        std::vector<CentralKind> kinds;
        for (const Equal& condition : conditions) {
            // Terms, values and kinds grow together and must keep the same order, since the
            // placeholders are matched by position. Two conditions on T_ODD give "SELECT * FROM
            // T_ODD WHERE LHC_ID = ? AND ODD = ?". At least one condition is needed, or the
            // statement would end at WHERE.
            terms << QString(condition.column) + " = ?";
            values << condition.value;
            kinds.push_back(condition.kind);
        }
        try {
            return Database().Query("SELECT * FROM " + table + " WHERE " + terms.join(" AND "), values, kinds);
        } catch (const CentralDatabaseError& error) {
            // The failure is passed on with the name of the table, and it ends the reading of the
            // compartment. A missing column, in contrast, is handled in Copy and does not stop it.
            throw Error("Tabulku " + table + " databáze podniku nelze číst. " + error.Text());
        }
    }

    /// The columns into the element's properties. A property that the model lacks is passed over; a missing
    /// column is told with its table, and the rest is read.
    static void Copy(const QString& table, const CentralRows& rows, size_t row, TElement& element,
                     const std::vector<ColumnInto>& columns)
    {
        for (const ColumnInto& column : columns) {
            // Asked before the column is read, so a column that the model has no use for is not
            // reported even when the table lacks it.
            if (!element.HasPropertyByName(column.Property()))
                continue;
            try {
                const QString text = rows.Text(row, column.column);
                if (column.taken == AsWholeNumber)
                    element.SetPropertyIntByName(column.Property(), TextNaInt(text));
                else
                    element.SetPropertyByName(column.Property(), ServerValue(text));
            } catch (const CentralDatabaseError&) {
                ShowMessage("V tabulce " + table + " chybí sloupec " + column.column + '.');
            }
        }
    }

    static bool HasColumn(const CentralRows& rows, const char* column)
    {
        // For columns that a table may lack: asking first avoids the exception that reading a
        // missing column raises, and so the message that Copy would show.
        return rows.columns.contains(column, Qt::CaseInsensitive);
    }

    Owned<TOddeleni> ReadCompartment(int number)
    {
        Owned<TOddeleni> compartment = New<TOddeleni>();
        compartment->SetName(QString::number(number));
        compartment->SetODD(number);
        const QString odd = QString::number(number);
        const Equal unit{"LHC_ID", identifier_, CentralKind::Integer};
        const CentralRows parts = Rows("T_DIL", {unit, {"ODD", odd, CentralKind::Integer}});
        for (size_t part = 0; part < parts.rows.size(); ++part) {
            const QString letter = parts.Text(part, "DIL");
            // The element is found by the letter, but the queries below keep using the letter as
            // the server gave it, since a setter may change the designation in the model.
            TDilec* subCompartment = Designated(*compartment->DilecMN(), "DIL", letter);
            const CentralRows stands =
                Rows("T_POR", {unit, {"ODD", odd, CentralKind::Integer}, {"DIL", letter, CentralKind::Text}});
            for (size_t row = 0; row < stands.rows.size(); ++row) {
                TPorost* stand = Designated(*subCompartment->PorostMN(), "POR", stands.Text(row, "POR"));
                // The conditions are handed over by value, so what ReadStand appends for one stand
                // does not reach the next.
                ReadStand(*stand, stands, row, {unit, {"ODD", odd, CentralKind::Integer}, {"DIL", letter, CentralKind::Text}});
            }
        }
        return compartment;
    }

    void ReadStand(TPorost& stand, const CentralRows& rows, size_t row, std::vector<Equal> where)
    {
        Copy("T_POR", rows, row, stand, kStand);
        QStringList levels;
        // A missing column gives an empty text instead of being left out, so the three levels keep
        // their places in the list.
        for (const char* column : {"ORG_UR1", "ORG_UR2", "ORG_UR3"})
            levels << (HasColumn(rows, column) ? rows.Text(row, column) : QString());
        ReadStandLevels(stand, levels);
        where.push_back({"POR", rows.Text(row, "POR"), CentralKind::Text});
        where.push_back({"MAJ_KOD", rows.Text(row, "MAJ_KOD"), CentralKind::Integer});

        // From here on the conditions also hold the stand and its MAJ_KOD, so two rows of T_POR
        // that differ only in MAJ_KOD each fetch their own groups, categories and land.
        const CentralRows groups = Rows("T_PSK", where);
        for (size_t group = 0; group < groups.rows.size(); ++group) {
            auto* element = Designated(*stand.PorostniSkupinaMN(), "PSK", groups.Text(group, "PSK"));
            ReadGroup(*element, groups, group, where);
        }
        const CentralRows statuses = Rows("T_ZVS", where);
        // Only the first row counts; without one the stand keeps the ZVL_STATUT it had.
        if (!statuses.rows.empty())
            Copy("T_ZVS", statuses, 0, stand, {{"ZVL_STATUT"}});
        const CentralRows categories = Rows("T_KATEG", where);
        for (size_t category = 0; category < categories.rows.size(); ++category) {
            auto* element =
                Designated(*stand.Kategorie1MN(), "KATEGORIE", categories.Text(category, "KATEGORIE"));
            Copy("T_KATEG", categories, category, *element, kCategory);
            // KAT_SPEC belongs to the stand, not to the category, so with several categories the
            // value of the last row read remains.
            Copy("T_KATEG", categories, category, stand, {{"KAT_SPEC", "", AsWholeNumber}});
        }
        const CentralRows nonForest = Rows("T_BZL", where);
        for (size_t land = 0; land < nonForest.rows.size(); ++land) {
            auto* element = Designated(*stand.BezlesiMN(), "BZL", nonForest.Text(land, "BZL"));
            Copy("T_BZL", nonForest, land, *element, kNonForest);
        }
        const CentralRows other = Rows("T_JP", where);
        for (size_t land = 0; land < other.rows.size(); ++land) {
            auto* element = Designated(*stand.JinyPozemekMN(), "JP", other.Text(land, "JP"));
            Copy("T_JP", other, land, *element, kOtherLand);
        }
    }

    void ReadGroup(TPorostniSkupina& group, const CentralRows& rows, size_t row, std::vector<Equal> where)
    {
        Copy("T_PSK", rows, row, group, kGroup);
        where.push_back({"PSK", rows.Text(row, "PSK"), CentralKind::Text});
        const CentralRows storeys = Rows("T_ETAZ", where);
        for (size_t storey = 0; storey < storeys.rows.size(); ++storey) {
            const QString read = storeys.Text(storey, "ETAZ");
            TEtaz* element = Designated(*group.EtazMN(), "ETAZ", read);
            // The designation as read is kept beside the normalized one, which replaces it in ETAZ
            // on the next line. ReadStorey takes its key from the row and not from the element, so
            // its queries still match the server's spelling.
            element->FETAZ_nactene = read;
            element->SetPropertyStringByName("ETAZ", NormalizujOznBezNuly(read));
            ReadStorey(*element, storeys, storey, where);
        }
        // Must follow the loop: PSKzEtazi3 is asked for the designation only when the storeys of
        // the group have been read.
        group.SetPropertyStringByName("PSK", group.PSKzEtazi3());
    }

    void ReadStorey(TEtaz& storey, const CentralRows& rows, size_t row, std::vector<Equal> where)
    {
        Copy("T_ETAZ", rows, row, storey, kStorey);
        // The minimum share has a column of its own where the table has one; OBN_DOBA is the renewal period.
        if (HasColumn(rows, "MZD"))
            storey.SetPropertyStringByName("MZDs", rows.Text(row, "MZD"));
        where.push_back({"ETAZ", rows.Text(row, "ETAZ"), CentralKind::Text});
        // The conditions now reach down to the storey, and both the species and the afforestation
        // are read with them.
        const CentralRows species = Rows("T_DREVIN", where);
        for (size_t tree = 0; tree < species.rows.size(); ++tree) {
            TDrevina* element = Designated(*storey.DrevinaMN(), "DR_ZKR", species.Text(tree, "DR_ZKR"));
            Copy("T_DREVIN", species, tree, *element, kSpecies);
            // A copy for this species alone. Appending to the shared conditions would carry its
            // DR_ZKR over to the next species and to the query on T_ZAL_DR.
            std::vector<Equal> damage = where;
            damage.push_back({"DR_ZKR", species.Text(tree, "DR_ZKR"), CentralKind::Text});
            // The share is part of the key, so the damage of two rows with the same species but
            // different shares is fetched separately.
            damage.push_back({"PROC_SOUS", species.Text(tree, "PROC_SOUS"), CentralKind::Integer});
            const CentralRows damages = Rows("T_POSKOZ", damage);
            for (size_t entry = 0; entry < damages.rows.size(); ++entry) {
                auto* item = Designated(*element->PoskozeniMN(), "POSKOZ_D", damages.Text(entry, "POSKOZ_D"));
                Copy("T_POSKOZ", damages, entry, *item, kDamage);
            }
        }
        const CentralRows afforestation = Rows("T_ZAL_DR", where);
        for (size_t entry = 0; entry < afforestation.rows.size(); ++entry) {
            auto* item = Designated(*storey.ZalesneniMN(), "ZAL_DR", afforestation.Text(entry, "ZAL_DR"));
            Copy("T_ZAL_DR", afforestation, entry, *item, kAfforestation);
        }
        // Copied after the afforestation items have been added, so the values of T_ETAZ are the
        // ones that remain, whatever adding the items did to these two properties.
        Copy("T_ETAZ", rows, row, storey, {{"ZAL_DRUH"}, {"ZAL_P"}});
    }

    TLesniCelek& unit_;
    /// The enterprise's window whose connection this load made read alike.
    Ref<TFOraKZL> readingAlike_;
    // The code serves only the query for the header; the other queries go by the identifier. Both
    // are empty until Open has succeeded.
    QString code_;
    QString identifier_;
    bool open_ = false;
    std::vector<int> ahead_;
    // The index in ahead_ of the next compartment to read; equal to its size when the walk is
    // over.
    size_t position_ = 0;
};

} // namespace

std::unique_ptr<PlanSource> CreateEnterpriseSource(TLesniCelek& unit)
{
    return std::make_unique<EnterpriseSource>(unit);
}

} // namespace kib
