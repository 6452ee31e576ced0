/*
 * Looks up the cursor rules of an entry field in the object model, runs the actions whose
 * conditions hold and finds the field that gets the focus next. Each query takes a field's key,
 * fetches its entity anew through RulesOf and walks the rules in stored order, so a changed tree
 * counts at the next call. Conditions and actions share LoadedUnit as their context. Without a
 * world or a rules tree, a field counts as one without rules.
 */
#include "app/queries/grid/cursor_rules.h"

#include "app/codelists/books/conditions.h"
#include "app/forest/base/text_helpers.h"
#include "app/queries/grid/element_grid.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"

#include <QComboBox>

namespace kib {

KIB_PUBLISH(TPohybKurzoru, "PohybKurzoru") {}
KIB_PUBLISH(TOkynkoTlacitko, "PohybKurzoru") {}
KIB_PUBLISH(TAkcePoEntruIhned, "PohybKurzoru") {}
KIB_PUBLISH(TAkcePoEntru, "PohybKurzoru") {}
KIB_PUBLISH(TAkcePoExitu, "PohybKurzoru") {}

KIB_PUBLISH(TPodminkaSkoku, "PohybKurzoru")
{
    p.Field("Podminka", &Self::FPodminka);
}

namespace {

TElement* InObjectModel(const QString& name)
{
    return World() ? World()->GetObjectModel()->FindElementName(name) : nullptr;
}

TEntity* RulesOf(const QString& key)
{
    auto* tree = As<TEntity>(InObjectModel("PohybKurzoru"));
    return tree ? As<TEntity>(tree->FindElementName(key)) : nullptr;
}

TElement* LoadedUnit()
{
    TElement* unit = InObjectModel("TLesniCelek");
    return unit ? unit->GetPropertyElementByName("LHC") : nullptr;
}

bool IsKeyword(const QString& text, QStringView keyword)
{
    return BezMezer(text).toUpper() == keyword;
}

template <class Rule>
bool RunActions(const QString& key)
{
    TEntity* field = RulesOf(key);
    if (!field)
        return false;
    bool anyRan = false;
    for (Rule* rule : field->ElementsOf<Rule>()) {
        // Each condition is evaluated after the earlier actions have run, so an action can decide
        // whether the next one does. An Error ends the loop and reaches the caller.
        if (PodminkaSkokuPlati(rule->FPodminka)) {
            ProvedAkciRadku(rule->GetName());
            anyRan = true;
        }
    }
    return anyRan;
}

QWidget* FindControl(QWidget& form, const QString& name)
{
    for (QObject* part : form.findChildren<QObject*>()) {
        if (part->objectName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (auto* control = qobject_cast<QWidget*>(part); control && control->focusPolicy() != Qt::NoFocus)
            return control;
        // The search goes on after the message, as a second object may bear the same name.
        ShowMessage(QString("Nastavovaná kontrola \"%1\" neni typu TWinControl").arg(name));
    }
    return nullptr;
}

} // namespace

bool PodminkaSkokuPlati(const QString& condition)
{
    return IsKeyword(condition, u"VZDY") || RuleConditionHolds(condition, LoadedUnit());
}

void ProvedAkciRadku(QString action)
{
    // Rules named "Abc" and "Abc%%" both set the property "Abc".
    while (action.endsWith(u'%'))
        action.chop(1);
    CreateQueryRow(LoadedUnit())->SetPropertyBooleanByName(action, true);
}

bool ProvedAkcePoEntruIhned(const QString& key)
{
    return RunActions<TAkcePoEntruIhned>(key);
}

bool ProvedAkcePoEntru(const QString& key)
{
    return RunActions<TAkcePoEntru>(key);
}

bool ProvedAkcePoExitu(const QString& key)
{
    return RunActions<TAkcePoExitu>(key);
}

QString NajdiCilSkoku(const QString& key, JumpPhase phase)
{
    TEntity* field = RulesOf(key);
    // This differs from an empty answer: the grid then moves one column on, while an empty target
    // leaves the focus alone.
    if (!field)
        return kNoCursorRules;
    for (TPodminkaSkoku* rule : field->ElementsOf<TPodminkaSkoku>()) {
        // Action rules derive from TPodminkaSkoku, so the walk meets them too.
        if (Is<TAkcePoEntruIhned>(rule) || Is<TAkcePoEntru>(rule) || Is<TAkcePoExitu>(rule))
            continue;
        // The phase mark is the part behind "::". With the rules "A::NAPRED" and then "B", the
        // Napred search tests A and stops at B, and the ordinary search stops at A.
        if (IsKeyword(rule->FPodminka.section("::", 1), u"NAPRED") != (phase == JumpPhase::Napred))
            break;
        const QString condition = rule->FPodminka.section("::", 0, 0);
        try {
            if (PodminkaSkokuPlati(condition)) {
                const auto* target = rule->FindElementClass<TOkynkoTlacitko>();
                return target ? target->GetName() : QString();
            }
        } catch (const Error&) {
            ShowMessage(QString("Nedokážu vyhodnotit podminku \"%1\".").arg(condition));
            break;
        }
    }
    return {};
}

void PresunKurzorNa(QWidget& form, const QString& target, bool dropDown)
{
    const QString name = target.section(u'#', 0, 0);
    QWidget* control = name.isEmpty() ? nullptr : FindControl(form, name);
    if (!control)
        return;
    control->show();
    control->setFocus();
    if (auto* grid = dynamic_cast<TStringGridMuj*>(control)) {
        // SetLRow and SetCol both ignore a place that is not there, so an unknown property keeps
        // the column.
        grid->SetLRow(grid->RowAktualnihoPrvku());
        grid->SetCol(grid->ColDleProperty(target.section(u'#', 1)));
    } else if (auto* comboBox = qobject_cast<QComboBox*>(control); comboBox && dropDown) {
        comboBox->showPopup();
    }
}

void RegisterCursorRules()
{
    RegisterZarnoClasses<TPohybKurzoru, TOkynkoTlacitko, TPodminkaSkoku, TAkcePoEntruIhned, TAkcePoEntru,
                         TAkcePoExitu>();
}

} // namespace kib
