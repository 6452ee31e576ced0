/*
 * Reads a script's lines once in order and gathers problems instead of running anything.
 * CheckScript builds a Checker, whose constructor first collects the declared functions, so a call
 * may stand above the function it names. Run then hands each parsed statement on: a stack of open
 * blocks follows the nesting, a map of types follows the variables, and conditions, paths and
 * arguments end in CheckSide or CheckExpression. The checks share the current row, by which Report
 * places a problem.
 */
#include "script/script_check.h"

#include "kernel/class_registry.h"
#include "kernel/text/string_utils.h"
#include "kernel/tool.h"
#include "script/expression/expression.h"
#include "script/expression/syntax_error.h"
#include "script/expression/variables.h"
#include "script/interpreter/statement.h"

#include <map>

namespace kib::ryn {
namespace {

using Kind = Statement::Kind;

/// Words that the expression language reads as constants. A path reads them as names: a property of the
/// element that the path starts at, which no element has, so NIL there is no "no element".
bool IsExpressionConstant(const QString& word)
{
    // Case and outer blanks do not count: " nil " is a constant, "nils" is not.
    const QString upper = word.trimmed().toUpper();
    return upper == u"NIL" || upper == u"TRUE" || upper == u"FALSE";
}

// One class with the method is enough, since the element that the call will meet is not known
// here. A pass therefore does not promise that the call fits that element.
bool IsMethodOfSomeClass(const QString& name)
{
    for (const ClassInfo* registered : RegisteredClasses()) {
        if (registered->FindMethod(name))
            return true;
    }
    return false;
}

// Serves a single run: the stack, the variables and the comment state build up row by row, and Run
// moves the problems out.
class Checker {
public:
    Checker(const QStringList& lines, const ScriptContext& context)
        : lines_(lines), functions_(context.functions)
    {
        // Done before the first row is checked. Both sets hold names in capitals, so CheckCallee
        // needs one lookup for the script's own functions and those of the context.
        functions_.unite(DeclaredFunctions(lines));
    }

    std::vector<ScriptProblem> Run()
    {
        bool comment = false;
        for (row_ = 0; row_ < lines_.size(); ++row_) {
            const auto statement = statements_.At(int(row_), lines_[row_]);
            // The mark flips the state before the test below. With marks on rows 2 and 5, rows 2
            // to 4 are skipped, while row 5 is checked as a line, because the closing line is run
            // too.
            if (statement->kind == Kind::CommentMark)
                comment = !comment;
            if (statement->kind == Kind::Nothing || comment)
                continue;
            CheckStatement(*statement);
        }
        // Blocks left on the stack never met their end. Each is reported at the row that opened
        // it, not at the last row.
        for (const Open& block : open_)
            problems_.push_back({int(block.row) + 1, lines_[block.row], "Blok nemá konec (END nebo UNTIL)"});
        // The open blocks were added last, whatever their rows, so the list is put back in line
        // order. A stable sort keeps problems of one line in the order they were found.
        std::ranges::stable_sort(problems_, {}, &ScriptProblem::line);
        return std::move(problems_);
    }

private:
    // A block that waits for its end. hadElse is set for an IF only, and makes a second ELSE a
    // mistake.
    struct Open {
        Kind kind;
        qsizetype row;
        bool hadElse = false;
    };

    void Report(const QString& message) { problems_.push_back({int(row_) + 1, lines_[row_], message}); }

    void CheckStatement(const Statement& statement)
    {
        switch (statement.kind) {
        case Kind::Function:
            CheckParameters(statement);
            return Push(Kind::Function);
        case Kind::If:
            if (!statement.condition)
                Report("Chyba Syntaxe, chybí THEN");
            else
                CheckExpression(statement.condition->Text());
            // Opened even when THEN is missing; otherwise its ELSE and END would be reported as
            // well.
            return Push(Kind::If);
        case Kind::While:
            CheckExpression(statement.condition->Text());
            return Push(Kind::While);
        case Kind::Repeat:
            return Push(Kind::Repeat);
        case Kind::For:
            CheckFor(statement.loop);
            return Push(Kind::For);
        case Kind::Else:
            return Else();
        case Kind::End:
            return Close({Kind::If, Kind::For, Kind::While, Kind::Function},
                         "Chyba Syntaxe, chybí [IF,FOR,WHILE,Function] ");
        case Kind::Until:
            CheckExpression(statement.condition->Text());
            return Close({Kind::Repeat}, "Chyba Syntaxe, chybí REPEAT ");
        case Kind::Break:
        case Kind::Continue:
            return RequireLoop();
        case Kind::Ordinary:
        case Kind::CommentMark:
            return CheckLine(statement.line);
        case Kind::Exit:
        case Kind::Nothing:
            return;
        }
    }

    void Push(Kind kind) { open_.push_back({kind, row_}); }

    // Only the innermost block can be closed, and on a mismatch it stays open. A REPEAT ended by
    // END is thus reported here, and again at the REPEAT's row if no UNTIL follows.
    void Close(std::initializer_list<Kind> closed, const QString& message)
    {
        if (open_.empty() || std::ranges::find(closed, open_.back().kind) == closed.end())
            return Report(message);
        open_.pop_back();
    }

    void Else()
    {
        // The IF must be the innermost block: an ELSE inside a FOR that is still open within the
        // IF is a mistake.
        if (open_.empty() || open_.back().kind != Kind::If || open_.back().hadElse)
            return Report("Chyba Syntaxe, chybí IF");
        open_.back().hadElse = true;
    }

    /// Within the innermost function, if any.
    void RequireLoop()
    {
        // Goes outwards from the innermost block and passes over each IF. A function stops the
        // search, so a loop around it does not serve a BREAK in its body.
        for (auto block = open_.rbegin(); block != open_.rend() && block->kind != Kind::Function; ++block) {
            if (block->kind == Kind::For || block->kind == Kind::While || block->kind == Kind::Repeat)
                return;
        }
        Report("Chyba Syntaxe, chybí [FOR,WHILE,REPEAT] ");
    }

    void CheckParameters(const Statement& statement)
    {
        if (!statement.parameters)
            return Report("Function Závorky - Chybí nebo špatné pořadí ");
        // Replaces in a copy, as replace changes the string itself. "a: X; b, c" gives three
        // items, and only the first has a type to look up, since a type may be left out.
        for (const QString& item : QString(*statement.parameters).replace(u';', u',').split(u',')) {
            const SplitText declaration = StringAsTwoParams(item.simplified(), u':');
            if (declaration.found && !GetVarType(declaration.value))
                Report("Proměnná - neznámý typ: " + declaration.value.toUpper() + " ");
        }
    }

    void CheckFor(const ForHead& head)
    {
        // A wrong head gives this one problem; its variable is not noted and its side is not
        // checked.
        if (!head.error.isEmpty())
            return Report(head.error);
        // The head declares its variable. Two numeric loops may share a name, but a numeric one
        // and another kind may not.
        if (Declared(head.variable.Name(), head.numeric ? _Integer : _Pointer))
            Report("Cyklus FOR, redeklarace proměnné \"" + head.variable.Name() + "\" jiného typu");
        CheckSide(head.side);
    }

    /// Notes a variable of the script's own lines, outside its functions, whose variables are their own.
    /// False when the script has declared the name with another type before, which a run refuses.
    bool Declared(const QString& name, TType type)
    {
        // Any open function counts, however many blocks lie between it and the current row.
        if (std::ranges::any_of(open_, [](const Open& block) { return block.kind == Kind::Function; }))
            return false;
        // The first type stays, and later ones are compared with it. For x as _Integer and then X
        // as _Pointer nothing is added, the types differ, and the answer is true.
        const auto [known, added] = variables_.try_emplace(name.toUpper(), type);
        return !added && known->second != type;
    }

    void CheckExpression(const QString& text)
    {
        // The parsed expression is dropped, as only a throw matters. A syntax error also carries
        // its position, which goes into the message.
        try {
            ParseExpression(text);
        } catch (const SyntaxExcept& error) {
            Report(
                QString("%1 (na pozici %2 v \"%3\")").arg(error.Text(), QString::number(error.Pos()), text));
        } catch (const Error& error) {
            Report(error.Text() + " (v \"" + text + "\")");
        }
    }

    void CheckLine(const OrdinaryLine& line)
    {
        CheckSide(line.left);
        if (line.right)
            CheckSide(*line.right);
    }

    void CheckSide(const Side& side)
    {
        if (side.expression)
            return CheckExpression(side.expression->Text());
        for (size_t index = 0; index < side.steps.size(); ++index) {
            const Step& step = side.steps[index];
            // Only the first step can be mistaken for a constant. The message offers the braced
            // form, which is read as an expression: nil becomes {NIL}.
            if (index == 0 && (step.kind == Step::Kind::Name || step.kind == Step::Kind::Descent) &&
                IsExpressionConstant(step.text))
                Report("Neznámé jméno: " + step.text.trimmed() + " je v cestě jméno, ne konstanta: {" +
                       step.text.trimmed().toUpper() + "}");
            if (step.kind == Step::Kind::Declaration)
                CheckDeclaration(step);
            if (step.kind == Step::Kind::Call)
                CheckCall(step);
        }
    }

    void CheckDeclaration(const Step& step)
    {
        // An unknown type is not noted, so a later declaration of the same name counts as the
        // first.
        const std::optional<VariableType> type = GetVarType(step.typeWord);
        if (!type)
            Report("Chybná definice proměnné- Neznámý typ: " + step.typeWord);
        else if (Declared(step.text, type->type))
            Report("Chybná definice proměnné redeklarace jiného typu: " + step.typeWord);
    }

    void CheckCall(const Step& call)
    {
        switch (call.command) {
        // These commands take a class name as their first argument, and only that one is checked.
        case Command::FindElementByClass:
        case Command::Create:
        case Command::CreateElement:
        case Command::CreateTool:
            CheckClassArgument(call);
            break;
        case Command::Include:
            CheckArguments(call);
            break;
        case Command::None:
            CheckCallee(call.text);
            CheckArguments(call);
            break;
        default:
            break;
        }
        // Independent of the switch, so one call can give problems both for its name and for what
        // follows it.
        if (!call.errorAfter.isEmpty())
            Report(call.errorAfter);
    }

    void CheckArguments(const Step& call)
    {
        // An argument is a side of its own, so f(g(x)) comes back here through CheckSide and
        // CheckCall. One marked too deep is reported and not entered, and a verbatim one is not
        // read as a path.
        for (const Argument& argument : call.arguments) {
            if (argument.tooDeep)
                Report(TooDeepArgument(argument));
            else if (!argument.verbatim)
                CheckSide(argument.value);
        }
    }

    void CheckClassArgument(const Step& call)
    {
        const QString name = call.arguments.empty() ? QString() : call.arguments.front().text;
        // The error object is made only for its text and is not thrown, so the check goes on.
        if (!GetZarnoClass(CheckClassName(name)))
            Report(ClassNotFoundError(CheckClassName(name)).Text());
    }

    /// As a run looks the name up: a script function, a tool class, a method of the element reached.
    void CheckCallee(const QString& name)
    {
        if (functions_.contains(name.toUpper()))
            return;
        const QString className = CheckClassName(name.toUpper());
        const ClassInfo* named = GetZarnoClass(className);
        // A registered class that is no tool still passes if some class has a method of that name.
        if ((named && named->InheritsFrom<TTool>()) || IsMethodOfSomeClass(name))
            return;
        Report(named ? "Třída " + named->Name() + " není Tool" : "chybná funkce: " + className);
    }

    // Only a reference: the caller's list must live as long as the Checker.
    const QStringList& lines_;
    QSet<QString> functions_;
    StatementCache statements_;
    std::vector<Open> open_;
    std::map<QString, TType> variables_;
    std::vector<ScriptProblem> problems_;
    qsizetype row_ = 0;
};

} // namespace

QSet<QString> DeclaredFunctions(const QStringList& lines)
{
    // Names go in as capitals, the form in which CheckCallee asks for them.
    QSet<QString> names;
    StatementCache statements;
    for (qsizetype row = 0; row < lines.size(); ++row) {
        const auto statement = statements.At(int(row), lines[row]);
        if (statement->kind == Kind::Function && !statement->functionName.isEmpty())
            names.insert(statement->functionName.toUpper());
    }
    return names;
}

std::vector<ScriptProblem> CheckScript(const QStringList& lines, const ScriptContext& context)
{
    return Checker(lines, context).Run();
}

} // namespace kib::ryn
