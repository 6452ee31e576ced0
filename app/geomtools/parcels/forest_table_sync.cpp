/*
 * Walks a table row by row, finds the forest unit that a row addresses and writes the mapped
 * columns into properties of the stand groups under it, or in check-only mode logs where they
 * differ. The tool looks up the project's model and hands it to the window, whose Check tests the
 * field choices and whose DoIt does the work. A set keeps the units that rows have reached; after
 * the last row, the units of the same level that are not in it are listed as unsolved.
 */
#include "app/geomtools/parcels/forest_table_sync.h"

#include "app/gis/forest/divisions.h"
#include "app/gis/forest/forest_model.h"
#include "app/gis/forest/stands.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "platform/core/prompt.h"
#include "platform/dataset/table_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <unordered_set>

namespace kib {

namespace {

/// Every T of the tree under the element, in the model's order; the element itself if it is one.
template <class T>
void CollectBelow(TElement& element, std::vector<T*>& found)
{
    // A match ends the descent, so a T lying under another T is not found. An element that is
    // neither a T nor a container adds nothing.
    if (auto* typed = As<T>(&element)) {
        found.push_back(typed);
        return;
    }
    auto* unit = As<Tgis_ItemsForestUnit>(&element);
    Tgis_ForestModelCollection* items = unit ? unit->GetItems() : nullptr;
    if (!items)
        return;
    for (TElement* child : items->ElementsView())
        CollectBelow(*child, found);
}

template <class T>
std::vector<T*> AllOf(Tgis_ForestModel& model)
{
    std::vector<T*> found;
    for (TElement* unit : model.ElementsView())
        CollectBelow(*unit, found);
    return found;
}

// How deep a row's address reaches. It decides which names are read from the row, what is looked
// up, and which units count as missing at the end.
enum class Level { Dilec, Porost, Skupina };

} // namespace

TSynchronize_TABLE_ForestModel_Form::TSynchronize_TABLE_ForestModel_Form()
    : TableSyncForm("Synchronize_TABLE_ForestModel_Form")
{
    QGridLayout* address = AddGroup("1] Adresné položky:");
    cb_LHC = AddFieldChoice(*address, "Položka LHC", "gray");
    cb_Oddeleni = AddFieldChoice(*address, "Položka Oddělení", "red");
    cb_Dilec = AddFieldChoice(*address, "Položka Dílec", "red");
    cb_Porost = AddFieldChoice(*address, "Položka Porost");
    cb_Skupina = AddFieldChoice(*address, "Položka Porostní skupina", "black");
    QGridLayout* others = AddGroup("2) Ostatní vlastnosti:");
    for (size_t pair = 0; pair < ed_PropertyName.size(); ++pair) {
        cb_PropertyField[pair] = AddFieldChoice(*others, {});
        ed_PropertyName[pair] = new QLineEdit;
        ed_PropertyName[pair]->setObjectName(QString("ed_PropertyName%1").arg(pair + 1));
        // The choice above has just added its row to the grid, so rowCount() - 1 is that row and
        // the name editor takes column 0 of it.
        others->addWidget(ed_PropertyName[pair], others->rowCount() - 1, 0);
    }
    cb_CheckOnly = new QCheckBox("Jen kontrolovat ");
    cb_SkipAbove = new QCheckBox("Vynechat PSK nad hodnotu");
    ed_Limit = new QSpinBox;
    // The range has to come before the value: a QSpinBox starts with a maximum of 99 and would cut
    // 100 down to it.
    ed_Limit->setRange(99, 10000);
    ed_Limit->setValue(100);
    auto* skip = new QHBoxLayout;
    skip->addWidget(cb_SkipAbove);
    skip->addWidget(ed_Limit);
    Options()->addWidget(cb_CheckOnly);
    Options()->addLayout(skip);
}

bool TSynchronize_TABLE_ForestModel_Form::Check()
{
    if (!TableSyncForm::Check() || !RequireField(cb_Oddeleni, "Položka pro Oddělení") ||
        !RequireField(cb_Dilec, "Položka pro Dílec"))
        return false;
    if (!RequireColumns({cb_LHC, cb_Oddeleni, cb_Dilec, cb_Porost, cb_Skupina}))
        return false;
    for (size_t pair = 0; pair < cb_PropertyField.size(); ++pair) {
        if (!ed_PropertyName[pair]->text().trimmed().isEmpty() && !RequireColumns({cb_PropertyField[pair]}))
            return false;
    }
    return true;
}

bool TSynchronize_TABLE_ForestModel_Form::Writes() const
{
    return !cb_CheckOnly->isChecked();
}

void TSynchronize_TABLE_ForestModel_Form::DoIt()
{
    if (!ForestModel)
        return;
    Tgis_ForestModel& model = *ForestModel;
    Dataset& table = Table();
    const auto field = [&](QComboBox* choice) { return MappedField(table, MappedName(choice)); };
    const MappedField lhcField = field(cb_LHC), compartmentField = field(cb_Oddeleni),
                      subField = field(cb_Dilec), standField = field(cb_Porost), groupField = field(cb_Skupina);
    // A stand group counts only together with a stand: with both mapped the level is Skupina, with
    // the stand alone Porost, and with the group alone it falls back to Dilec.
    const Level level = standField && groupField ? Level::Skupina : standField ? Level::Porost : Level::Dilec;

    // Without a mapped LHC column, the rows all belong to the LHC that stands first in the model.
    // With one, the -1 is replaced by the row's own number before it is used.
    int lhc = -1;
    if (!lhcField) {
        auto* first = As<Tgis_LHC>(model.NoElements() ? nullptr : model.Get(0));
        if (!first) {
            ::kib::ShowError("Model LHC žádné LHC neobsahuje!!!");
            return;
        }
        lhc = first->GetCislo();
        model.GetLHCCislo(lhc);
    }
    const bool checkOnly = cb_CheckOnly->isChecked();
    const bool skip = cb_SkipAbove->isChecked();
    const int limit = ed_Limit->value();
    struct Pair {
        QString property;
        MappedField field;
    };
    std::vector<Pair> pairs;
    for (size_t pair = 0; pair < ed_PropertyName.size(); ++pair) {
        const QString property = ed_PropertyName[pair]->text().trimmed();
        // Half-filled pairs are left out. The values of a row are later read in the order of this
        // list, so values[index] belongs to pairs[index].
        if (!property.isEmpty() && !MappedName(cb_PropertyField[pair]).isEmpty())
            pairs.push_back({property, field(cb_PropertyField[pair])});
    }

    auto* tool = GetTool();
    auto* solved = tool ? tool->AddNamed<TOwnerEntity>("Solved") : nullptr;
    auto* notSolved = tool ? tool->AddNamed<TOwnerEntity>("NotSolved") : nullptr;
    // Works without a tool too, when both lists are null, and keeps a unit named by several rows
    // from being listed twice.
    std::unordered_set<const TElement*> solvedSet;

    // Checking compares a row with a single stand group, so the shallower levels are refused
    // before any row is read.
    if (checkOnly && level != Level::Skupina) {
        ::kib::ShowError("Kontrola funguje jen s adresací na úrovni PSK!");
        return;
    }
    ShowError({});
    table.First();
    Gauge->setMaximum(table.RecordCount());
    int standMisses = 0;
    int groupMisses = 0;
    Line("Synchronizace lesa s tabulkou: " + table.TableName());
    Line("START****");

    // Writing may make the units that a row names, as the model's AutoCreate says; checking never does.
    const bool create = model.FAutoCreate && !checkOnly;
    for (; !table.Eof(); table.Next()) {
        Gauge->setValue(table.RecNo());
        int compartment = 0;
        QString sub, stand, group;
        std::vector<QString> values;
        // All cells of a row are read before the model is touched, so a row that fails to read
        // changes nothing. What earlier rows wrote stays.
        try {
            if (lhcField)
                lhc = lhcField.Integer();
            compartment = compartmentField.Integer();
            sub = subField.Text().trimmed();
            if (level != Level::Dilec)
                stand = standField.Text().trimmed();
            if (level == Level::Skupina)
                group = groupField.Text().trimmed();
            for (const Pair& pair : pairs)
                values.push_back(pair.field.Text());
        } catch (const TableError& error) {
            // The rows after it are not read: what they name is not missing from the table.
            TellRowError(error.Text());
            return;
        }
        // With the limit at 100, group 100 is still handled and 101 is skipped. A skipped row is
        // no miss, and the loop over the model's units applies the same test, so its group is not
        // listed as unsolved either.
        if (level == Level::Skupina && skip && StringToInteger(group) > limit)
            continue;
        const QString where = QString("%1,%2,%3,%4").arg(lhc).arg(compartment).arg(sub, stand);

        // Each lookup takes only the number or name of its own level, so the model must already
        // stand on the right units above it. The calls have to go from the LHC downwards, and
        // start again at the top for the next row.
        create ? model.CreateLHCCislo(lhc) : model.GetLHCCislo(lhc);
        model.SetActualLS(nullptr);
        Tgis_ForestUnit* target = nullptr;
        if (create) {
            model.CreateOddeleniCislo(compartment);
            target = model.CreateDilecName(sub);
            if (level != Level::Dilec)
                target = model.CreatePorostName(stand);
        } else {
            target = model.GetOddeleniCislo(compartment) ? model.GetDilecName(sub) : nullptr;
            if (target && level != Level::Dilec)
                target = model.GetPorostName(stand);
        }
        if (!target) {
            ++standMisses;
            ShowError(QString("Nenalezeno %1 porostů").arg(standMisses));
            Line(" -KIB: " + where);
            if (standMisses % 50 == 0)
                LetMessagesRun();
            continue;
        }
        std::vector<Tgis_PorostniSkupina*> groups;
        if (level == Level::Skupina) {
            Tgis_PorostniSkupina* found = create ? model.CreateSkupinaName(group) : model.GetSkupinaName(group);
            if (!found) {
                ++groupMisses;
                ShowError(QString("Nenalezeno %1 skupin").arg(groupMisses));
                Line(" -KIB: " + where + ',' + group);
                if (groupMisses % 50 == 0)
                    LetMessagesRun();
                continue;
            }
            groups.push_back(found);
        } else {
            CollectBelow(*target, groups);
        }
        // What is marked as solved is the unit of the addressed level, not the stand groups filled
        // under it, so that it can be compared with the units of that level gathered after the
        // loop.
        const Tgis_ForestUnit* solvedUnit = level == Level::Skupina ? groups.front() : target;
        if (solvedSet.insert(solvedUnit).second && solved)
            solved->AddElement(const_cast<Tgis_ForestUnit*>(solvedUnit));

        for (Tgis_PorostniSkupina* standGroup : groups) {
            for (size_t index = 0; index < pairs.size(); ++index) {
                const QString& property = pairs[index].property;
                if (checkOnly) {
                    // Letter case does not count: "sm" against "SM" passes, while "SM" against
                    // "BK" is logged, with the model's value after L and the table's after D.
                    const QString kib = standGroup->GetPropertyStringByName(property);
                    if (kib.compare(values[index], Qt::CaseInsensitive) != 0) {
                        LineAlways(QString(" !CHK: %1,%2  ::%3:: L: %4 D: %5")
                                       .arg(where, standGroup->GetName(), property, kib, values[index]));
                    }
                    continue;
                }
                standGroup->GetPropertiesAnyway()->SetPropertyStringByName(property, values[index]);
            }
        }
    }

    std::vector<Tgis_ForestUnit*> all;
    switch (level) {
    case Level::Skupina:
        for (auto* unit : AllOf<Tgis_PorostniSkupina>(model))
            all.push_back(unit);
        break;
    case Level::Porost:
        for (auto* unit : AllOf<Tgis_Porost>(model))
            all.push_back(unit);
        break;
    case Level::Dilec:
        for (auto* unit : AllOf<Tgis_Dilec>(model))
            all.push_back(unit);
        break;
    }
    std::vector<Tgis_ForestUnit*> missing;
    for (Tgis_ForestUnit* unit : all) {
        if (solvedSet.contains(unit))
            continue;
        if (level == Level::Skupina && skip && StringToInteger(unit->GetName()) > limit)
            continue;
        missing.push_back(unit);
        if (notSolved)
            notSolved->AddElement(unit);
    }
    // Both lists are complete at this point; only the log lines that follow depend on the
    // protocol.
    if (!Protocol())
        return;
    if (!missing.empty())
        Line(" -----");
    // The address is as deep as the level: at Porost the line holds four values, such as 1,12,A,3,
    // and at Skupina five.
    for (Tgis_ForestUnit* unit : missing) {
        QStringList key;
        for (const char* property : {"LHC", "Oddeleni", "Dilec"})
            key.append(unit->GetPropertyStringByName(property));
        if (level != Level::Dilec)
            key.append(unit->GetPropertyStringByName("Porost"));
        if (level == Level::Skupina)
            key.append(unit->GetPropertyStringByName("Skupina"));
        Line(" -DB: " + key.join(','));
    }
    Line("END ****");
    Line("konec Synchronizace lesa");
}

KIB_PUBLISH(TSynchronize_Table_ForestModel, "t_Synchronize_TABLE_Model")
{
    p.Field("ForestModel", &Self::FForestModel);
}

void TSynchronize_Table_ForestModel::FindForestModel()
{
    // The model is looked up anew on each run. Without project data it becomes null, which ends
    // DoIt before the window opens.
    TEntity* data = ProjectData(*this);
    FForestModel = data ? data->FindElementClass<Tgis_ForestModel>() : nullptr;
}

void TSynchronize_Table_ForestModel::DoIt()
{
    FindForestModel();
    if (!FForestModel)
        return;
    Form()->ForestModel = FForestModel.Get();
    ShowForm();
}

} // namespace kib
