#pragma once

#include "script/expression/expression.h"
#include "script/expression/variables.h"

#include <QString>

#include <optional>
#include <vector>

/// An ordinary script line taken apart. Parsing never fails and looks at no element: a line acts as
/// it is read from the left, so a mistake is raised only when the run gets to it.
namespace kib::ryn {

/// A word with a meaning of its own in a path.
enum class PathWord { None, Element, World, ActiveElement, Self, Var };

/// A word with a meaning of its own before a bracket. None is a function, a tool or a method.
enum class Command {
    None,
    Close,
    Free,
    FreeAll,
    DoIt,
    FindElementByName,
    FindElementByClass,
    FindElementByProperty,
    Create,
    CreateElement,
    CreateTool,
    Call,
    Include
};

struct Argument;

/// One piece of a path such as Model.FINDELEMENTBYNAME(a).Count.
struct Step {
    enum class Kind {
        Name,        ///< the last word: a variable or a property
        Constant,    ///< a quoted text
        Descent,     ///< a word before a full stop
        Declaration, ///< name: TYPE
        Call         ///< a word before a bracket
    };

    Kind kind = Kind::Name;
    QString text;
    PathWord word = PathWord::None;
    VariableSlot variable; ///< for the first step of a side, which may name a variable
    QString typeWord;

    Command command = Command::None;
    std::vector<Argument> arguments;
    int bracketPosition = 0; ///< from 1, for messages
    QString errorAfter;      ///< raised once the call has run
};

/// The left or the right of "=", or an argument: an expression in braces, or a path.
struct Side {
    std::optional<LazyExpression> expression;
    std::vector<Step> steps;
};

struct Argument {
    QString text;                ///< as written; built-in commands take it so
    std::optional<QString> name; ///< of name: value
    bool verbatim = false;       ///< a::b is handed over as it stands
    bool tooDeep = false;        ///< nested deeper than a call may be; an error where it is read
    Side value;
};

/// What tells an argument nested deeper than a call may be.
QString TooDeepArgument(const Argument& argument);
/// A whole number that a script's INTEGER cannot hold, such as a product beyond its range. Read as an
/// integer it would become 0, or leave a variable as it was, without a word.
bool IsWholeBeyondInteger(const QString& text);

struct OrdinaryLine {
    bool setsActiveElement = false;
    Side left;
    std::optional<Side> right;
};

Side ParseSide(QStringView text);
OrdinaryLine ParseOrdinaryLine(QStringView line);

} // namespace kib::ryn
