#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

/// A script read through, as the interpreter reads it, without running it: what a run would only find when
/// it got to the line. The names of the model (properties, children, the element a path reaches) are bound
/// only at run time and stay unchecked; what does not depend on them is checked here.
namespace kib::ryn {

struct ScriptProblem {
    int line = 0; ///< from 1
    QString text;
    QString message;
};

/// What a script may call that it does not declare itself: the functions of the scripts that include it or
/// that it includes, in capitals.
struct ScriptContext {
    QSet<QString> functions;
};

/// The names of the functions that the lines declare, in capitals.
QSet<QString> DeclaredFunctions(const QStringList& lines);

/// Each block that is not closed or closes nothing, each condition or braced expression that does not parse,
/// each declaration of an unknown type or of another type than before, each class of a command that is not
/// registered, each call of a name that is no function, no tool and no method of any registered class, each
/// mistake after a call's ")", and each constant of the expression language (NIL, TRUE, FALSE) written bare
/// where a path reads it as a name.
std::vector<ScriptProblem> CheckScript(const QStringList& lines, const ScriptContext& context = {});

} // namespace kib::ryn
