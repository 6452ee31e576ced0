#pragma once

#include "kernel/entity.h"

class QWidget;

/// Data entry is steered by a tree of rules in the object model. Below "PohybKurzoru" stands one entity for
/// each entry field, named by its key: the control's name, and for a grid's column "#" and the property. Its
/// rules tell where the cursor goes after Enter and which actions of the query row run.
namespace kib {

class TPohybKurzoru : public TOwnerEntity {
    KIB_CLASS(TPohybKurzoru, TOwnerEntity)
};

/// A jump target, named by the key of its field.
class TOkynkoTlacitko : public TOwnerEntity {
    KIB_CLASS(TOkynkoTlacitko, TOwnerEntity)
};

/// Jumps to its TOkynkoTlacitko. With "::NAPRED" behind the condition it decides before the immediate
/// actions.
class TPodminkaSkoku : public TOwnerEntity {
    KIB_CLASS(TPodminkaSkoku, TOwnerEntity)

public:
    QString FPodminka;
};

// An action rule is named by its action. Trailing "%" tell apart siblings with the same one.
class TAkcePoEntruIhned : public TPodminkaSkoku {
    KIB_CLASS(TAkcePoEntruIhned, TPodminkaSkoku)
};
class TAkcePoEntru : public TPodminkaSkoku {
    KIB_CLASS(TAkcePoEntru, TPodminkaSkoku)
};
class TAkcePoExitu : public TPodminkaSkoku {
    KIB_CLASS(TAkcePoExitu, TPodminkaSkoku)
};

/// These two work where the cursors of the object model's "TLesniCelek" stand. "VZDY" always holds.
bool PodminkaSkokuPlati(const QString& condition);
void ProvedAkciRadku(QString action);

/// Each runs the field's rules of its kind whose conditions hold, and answers whether there was one.
bool ProvedAkcePoEntruIhned(const QString& key);
bool ProvedAkcePoEntru(const QString& key);
bool ProvedAkcePoExitu(const QString& key);

enum class JumpPhase { Napred, Ordinary };
/// What NajdiCilSkoku answers for a field without rules.
inline const QString kNoCursorRules = QStringLiteral("PohybKurzoru=nil");
/// The target of the first rule that holds; empty when a rule of the other phase comes before it.
QString NajdiCilSkoku(const QString& key, JumpPhase phase);

/// Gives the focus to the form's field with that key.
void PresunKurzorNa(QWidget& form, const QString& target, bool dropDown);

void RegisterCursorRules();

} // namespace kib
