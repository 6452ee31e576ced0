/*
 * Compiles a program's source into a tree of nodes by recursive descent, reading it once from
 * front to back and stopping with an exception at the first mistake. The tool at the end makes a
 * scanner and a parser; the parser goes from the program through its declarations and statements
 * down to the factors of expressions, checking types as it builds. All its methods share the last
 * word read, a stack of open scopes and a stack of visible procedure headers, so a name must be
 * declared before the place that uses it. Variable nodes and most constants are made once and kept
 * by the program.
 */
#include "script/dialect/compiler.h"

#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "kernel/values/list_elements.h"
#include "platform/core/machine.h"
#include "platform/core/scoped_value.h"
#include "script/dialect/errors.h"
#include "script/dialect/scanner.h"

#include <QHash>

#include <bit>
#include <memory>

namespace kib {

namespace {

using namespace Qt::StringLiterals;

/// The bound of the VarName array of a scope.
constexpr int kMaxVariables = 50;

/// How deep a program may nest: the procedures, blocks and statements inside one another, with the operators,
/// steps and brackets of the statement that is being read. Both the compile and the run walk each level on
/// the stack, so that a source nested without end is a mistake of its own, not a crash; where the stack runs
/// short first, as in a thread of a small stack or a build whose every level takes more of it, the compile
/// stops there.
constexpr int kMaxNesting = 2000;
/// What the compile leaves of the stack, for the calls of one level: it runs none of the program's tools.
constexpr std::size_t kStackKept = 256 * 1024;
constexpr int kNestedTooDeep = 22;

enum class TBlockType { _BeginBlock, _Function, _Procedure, _Program };

/// An open scope: the variables declared in it so far, by index.
struct TBlockInfo {
    TBlockType type;
    TRynBlock* block;
    // Upper-cased by Declare. A name's position is the index that its variable node carries, so
    // names may be appended but not removed or reordered while the scope is open.
    QStringList varNames;
    /// The by-reference parameters of a procedure, which are its first variables.
    int calls = 0;
    /// The variable node of each variable that has been named so far, by its place.
    std::vector<TNormalVariable*> variables;
};

// A formal parameter of a procedure. Its varIndex is unknown until the whole header has been read,
// because by-reference parameters move to the front of the scope.
struct TVarCompileInfo {
    QString name;
    bool called = false;
    int varIndex = 0;
    TType type = _Other;
    QString typeName;
};

/// A procedure or function that calls may name.
struct TProcHeaderInfo {
    QString name;
    // Not owned here: the enclosing block receives the node when its declaration has been read.
    TRynProc* proc = nullptr;
    bool function = false;
    TType resultType = _Other;
    QString resultTypeName;
    // In the order written, which is the order of a call's arguments; varIndex tells where each
    // one goes. While a function's header is being read, the first entry stands for RESULT.
    std::vector<TVarCompileInfo> parameters;
};

// The outcome of reading a type. For _Pointer the name is that of a registered class, in upper
// case.
struct TypeWord {
    TType type;
    QString name;
};

// The parsing methods work with one word of lookahead: they read with Next and give a word that is
// not theirs back with Hold, so that whoever reads next gets it again. After Hold, word_ still
// shows the held word. Where one word does not decide, a Mark is taken and restored. A parser
// serves one program, since its scopes, headers and constant tables belong to that program's
// nodes.
class Parser {
public:
    Parser(TPreCompiler& scanner, bool debug) : scan_(scanner), debug_(debug) {}

    Owned<TRynProgram> Program();

private:
    // Words and errors.
    KeyType Next()
    {
        const KeyType kind = scan_.NextWord();
        word_ = scan_.LastWord();
        return kind;
    }
    void Hold() { scan_.Hold(); }
    /// One level more for the rest of the statement being read; a statement or a declaration gives its levels
    /// back when it ends.
    void Deeper()
    {
        // Level 2000 passes and level 2001 is the error. The levels are counted by Statement and
        // Declaration, which also give them back, and by the operators, steps, brackets and calls
        // in between, which do not: those add up until their statement ends.
        if (++nesting_ > kMaxNesting || CurrentStackRoom().left < kStackKept)
            AtReal(kNestedTooDeep);
    }
    // Places the error at the last word read, while AtPos takes the place that the scanner has
    // reached. The first suits a wrong word, the second something that is missing after a word.
    [[noreturn]] void AtReal(int number, const QString& toAdd = {}) const
    {
        throw TCompilerError::CreatePos(number, scan_.RealLine(), scan_.RealPos(), toAdd);
    }
    [[noreturn]] void AtPos(int number, const QString& toAdd = {}) const
    {
        throw TCompilerError::CreatePos(number, scan_.Line(), scan_.Pos(), toAdd);
    }
    /// The text is made only for the error, as a compile reads millions of words that are as expected.
    void Expect(KeyType kind, const char* text)
    {
        if (Next() != kind)
            AtReal(1, QString::fromUtf8(text));
    }
    /// The node, or in a debug program its debug variant, marked with the line of the last word.
    template <class T>
    Owned<T> NewLine()
    {
        // The line comes from the last word read at the moment of the call, so moving a call of
        // this behind the parsing of a body would mark the node with the body's end.
        if (!debug_) {
            Owned<T> line = New<T>();
            line->SetPlace(scan_.RealLine());
            return line;
        }
        Owned<T> line = New<typename DebugVariant<T>::Type>();
        line->SetDebugLine(scan_.RealLine());
        return line;
    }
    bool TouchesStep() const;

    // Scopes.
    TBlockInfo& Scope() { return scopes_.back(); }
    void Declare(TBlockInfo& scope, const QString& name, TypeWord type, const QString& debugName);
    Owned<TNormalVariable> FindVariable(QStringView name);
    const TProcHeaderInfo* FindHeader(QStringView name) const;
    Owned<TNormalVariable> ActiveElement();

    // Declarations.
    std::optional<TypeWord> ReadTypeWord();
    Owned<TRynProc> Declaration();
    void Statements(TRynBlock& block, KeyType end);

    // Statements.
    Owned<TRynLine> Statement();
    Owned<TRynLine> Begin();
    Owned<TRynLine> If();
    Owned<TRynLine> For();
    Owned<TRynLine> While();
    Owned<TRynLine> Repeat();
    Owned<TRynLine> Try();
    Owned<TRynLine> Case();
    Owned<TRynLine> Other();
    Owned<TRynLine> VariableDeclaration(QStringView first, int line, int position);
    Owned<TRynLine> Assignment(Owned<TVariable> variable);
    void CheckAssignment(const TVariable& variable, const TRynOperator& expression, int line, int position) const;

    // Expressions.
    Owned<TRynOperator> Expression();
    Owned<TRynOperator> SimpleExpression();
    Owned<TRynOperator> Term();
    Owned<TRynOperator> Factor();
    Owned<TRynOperator> Checked(Owned<TRynOperator> node) const
    {
        if (!node->TypeCheck())
            AtPos(8);
        return node;
    }
    Owned<TRynOperator> Path();
    Owned<TRynOperator> Steps(Owned<TRynOperator> path, bool checkStart);
    /// `missing` names what was expected, in the error.
    QString StepName(const char* missing);
    Owned<TRynOperator> ToolCall(Owned<TRynOperator> input);
    Owned<TRynOperator> FunctionCall();

    // Variables and constants are the same wherever they stand and hold nothing of a run: each is made once
    // and kept by the program, and every place that names it shares it.
    template <class T>
    Owned<T> Shared(T* node) const
    {
        return Owned<T>(node);
    }
    template <class T>
    T* Keep(Owned<T> node)
    {
        // The program adopts the node, so the plain pointer that is returned stays valid for the
        // tables of this parser as long as the program lives.
        return static_cast<T*>(program_->SharedNodes().Adopt(std::move(node)));
    }
    Owned<TNormalVariable> Variable(TBlockInfo& scope, int index, bool called);
    template <class Key, class Make>
    Owned<TRynOperator> Constant(QHash<Key, TRynConst*>& made, const Key& key, Make make);

    TPreCompiler& scan_;
    const bool debug_;
    /// The text of the last word, in the source; a name that is kept is copied from it.
    QStringView word_;
    // A long program has a constant of its own in many lines: each is found in constant time.
    QHash<int, TRynConst*> integers_;
    // Keyed by the bits of the value, so that only identical numbers share a node: compared as
    // numbers, 0.0 and -0.0 would be one key.
    QHash<quint64, TRynConst*> floats_;
    QHash<QString, TRynConst*> strings_;
    QHash<char16_t, TRynConst*> letters_;
    QHash<bool, TRynConst*> booleans_;
    // The innermost scope is last. A push may move the entries, so a reference from Scope() must
    // not be used any more once a nested block or declaration has been read.
    std::vector<TBlockInfo> scopes_;
    std::vector<std::shared_ptr<TProcHeaderInfo>> headers_;
    // Set by Program before anything that makes a shared node, because Keep hands such nodes to
    // it.
    TRynProgram* program_ = nullptr;
    /// The enclosing declarations and statements, and the nodes of the current statement's expressions.
    int nesting_ = 0;
};

// Scopes.

void Parser::Declare(TBlockInfo& scope, const QString& name, TypeWord type, const QString& debugName)
{
    // Each call appends one name here and one entry in the block, which keeps the two lists in
    // step: the index of a name is the place of its variable. The debug name may differ from the
    // name, as by-reference parameters get a plus sign there.
    scope.varNames.append(name.toUpper());
    if (debug_)
        scope.block->AddVarInfo(New<TDBVarInfo>(type.type, type.name, debugName.toUpper()));
    else
        scope.block->AddVarInfo(New<TVarInfo>(type.type, type.name));
}

/// Whether the name, as written, is the upper-cased `upper`. Names are ASCII identifiers, which compare
/// blind to case as their upper case does; that spares an upper-cased copy of every name the source uses.
bool IsName(const QString& upper, QStringView name)
{
    if (upper.size() != name.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // The case bit may be ignored for letters alone: 0x61 of a small a becomes 0x41 of the
        // capital, but 0x7B of a curly bracket would likewise become 0x5B of a square one.
        const char16_t capital = upper.data()[i].unicode();
        const char16_t written = name.data()[i].unicode();
        // Clearing the case bit makes a small letter its capital.
        if (written != capital && !(capital >= u'A' && capital <= u'Z' && (written & ~0x20u) == capital))
            return false;
    }
    return true;
}

// Searches from the innermost scope outwards, so an inner variable hides an outer one of the same
// name. Null means that no open scope has the name; the caller decides whether that is an error or
// the name is a property. Indexes below the scope's calls are by-reference parameters, which
// Declaration places first.
Owned<TNormalVariable> Parser::FindVariable(QStringView name)
{
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
        const QStringList& names = scope->varNames;
        for (int index = int(names.size()) - 1; index >= 0; --index) {
            if (IsName(names.at(index), name))
                return Variable(*scope, index, index < scope->calls);
        }
    }
    return nullptr;
}

Owned<TNormalVariable> Parser::Variable(TBlockInfo& scope, int index, bool called)
{
    // The table grows just as far as the highest index named so far. The reference below is taken
    // after the growth, because a resize would leave it dangling.
    if (index >= int(scope.variables.size()))
        scope.variables.resize(index + 1);
    TNormalVariable*& made = scope.variables[index];
    if (!made)
        made = called ? Keep(Owned<TNormalVariable>(New<TCalledVariable>(scope.block, index)))
                      : Keep(New<TNormalVariable>(scope.block, index));
    return Shared(made);
}

template <class Key, class Make>
Owned<TRynOperator> Parser::Constant(QHash<Key, TRynConst*>& made, const Key& key, Make make)
{
    // Looking up a new key inserts a null pointer, and the reference lets that slot be filled
    // without a second lookup. For the second 5 in 5 + 5 the slot is filled already and make is
    // not called.
    TRynConst*& constant = made[key];
    if (!constant)
        constant = Keep(New<TRynConst>(make()));
    return Shared<TRynOperator>(constant);
}

// The newest header is looked at first. Headers of procedures nested in a finished declaration are
// gone from the list, so a name found here may be called from the current place.
const TProcHeaderInfo* Parser::FindHeader(QStringView name) const
{
    for (auto header = headers_.rbegin(); header != headers_.rend(); ++header) {
        if (IsName((*header)->name, name))
            return header->get();
    }
    return nullptr;
}

Owned<TNormalVariable> Parser::ActiveElement()
{
    // Taken by its index in the outermost scope and not by name, so a local variable called
    // ACTIVEELEMENT does not change where bare properties are read from.
    return Variable(scopes_.front(), 2, false);
}

// The program and its declarations.

std::optional<TypeWord> Parser::ReadTypeWord()
{
    switch (Next()) {
    // Literals, so that the many declarations of a long program share their texts.
    case kw_INTEGER: return TypeWord{_Integer, u"INTEGER"_s};
    case kw_FLOAT: return TypeWord{_Float, u"FLOAT"_s};
    case kw_CHAR: return TypeWord{_Char, u"CHAR"_s};
    case kw_BOOLEAN: return TypeWord{_Boolean, u"BOOLEAN"_s};
    case kw_STRING: return TypeWord{_String, u"STRING"_s};
    case kw_slovo: {
        // A word that names no registered class is error 10 at once, whereas a symbol or another
        // reserved word gives an empty result, so that each caller can report it in its own way.
        // In both cases the word has been consumed.
        const QString name = CheckClassName(word_.toString().toUpper());
        if (!GetZarnoClass(name))
            AtReal(10);
        return TypeWord{_Pointer, name.toUpper()};
    }
    default: return std::nullopt;
    }
}

void Parser::Statements(TRynBlock& block, KeyType end)
{
    // Reads up to and including the end word. Each statement needs its semicolon, the last one
    // before END too: "a := 1 END" is an error. Empty statements and plain declarations come back
    // as null and are passed on as such. A source that stops early cannot loop here, as Statement
    // throws at the end of the text.
    for (;;) {
        if (Next() == end)
            return;
        Hold();
        block.AddPrgLine(Statement());
        Expect(kw_strednik, ";");
    }
}

Owned<TRynProgram> Parser::Program()
{
    if (Next() != kw_PROGRAM)
        AtPos(1, "PROGRAM");
    Owned<TRynProgram> program = debug_ ? Owned<TRynProgram>(New<TDBRynProgram>()) : New<TRynProgram>();
    // From here on Keep can store shared nodes; ActiveElement and FindVariable depend on that.
    program_ = program;
    // A missing name is reported right behind PROGRAM, not at the word found in its place.
    const TPreCompiler::Mark afterKeyword = scan_.Here();
    const KeyType name = Next();
    program->SetName(word_.toString());
    program->GetStack()->SetName("STACK" + word_.toString());
    if (name != kw_slovo)
        throw TCompilerError::CreatePos(1, afterKeyword.line, afterKeyword.pos, "jméno programu");
    if (IsMainThread())
        scan_.StartProgress("Compiling: " + word_.toString(), 0, scan_.Lines());
    Expect(kw_strednik, ";");

    scopes_.push_back({TBlockType::_Program, program});
    // These three must stay the first variables and in this order, since ActiveElement relies on
    // index 2. They also count towards the limit of variables of the program's scope.
    Declare(Scope(), "WORLD", {_Pointer, "TELEMENT"}, "WORLD");
    Declare(Scope(), "MAINTOOL", {_Pointer, "TTOOL"}, "MAINTOOL");
    Declare(Scope(), "ACTIVEELEMENT", {_Pointer, "TELEMENT"}, "ACTIVEELEMENT");

    // Declarations stand before BEGIN. The word that ends the loop is given back below, so that a
    // wrong one is reported as a missing BEGIN.
    for (KeyType word = Next(); word == kw_FUNCTION || word == kw_PROCEDURE; word = Next()) {
        Hold();
        program->AddSubProc(Declaration());
        if (Next() != kw_strednik)
            AtPos(1, ";");
    }
    Hold();
    Expect(kw_BEGIN, "BEGIN");
    // The program's own line is that of its BEGIN, which is the last word read here.
    if (debug_)
        program->SetDebugLine(scan_.RealLine());
    else
        program->SetPlace(scan_.RealLine());
    Statements(*program, kw_END);
    // The point is first seen as the letter at which the scanner stopped after END, then consumed
    // by Next. After it the source must end.
    if (scan_.StopLetter() != u'.')
        AtPos(1, ".");
    Next();
    if (Next() != kw_eof)
        AtReal(1, "konec souboru");
    scopes_.pop_back();
    return program;
}

Owned<TRynProc> Parser::Declaration()
{
    // Assigns nesting_ its own value, which changes nothing now; what matters is that the old
    // value returns when the method is left, also by an exception, and with it the levels used
    // inside.
    const ScopedValue level(nesting_, nesting_);
    Deeper();
    const KeyType kind = Next();
    if (kind != kw_FUNCTION && kind != kw_PROCEDURE)
        AtReal(1, "PROCEDURE nebo FUNCTION");
    const bool function = kind == kw_FUNCTION;
    if (Next() != kw_slovo)
        AtReal(1, function ? "jmeno funkce" : "jmeno procedury");
    // The name must differ from each header still visible: the enclosing procedures and those
    // declared before at an outer or the same level. Two procedures may each have a nested one of
    // the same name, as the first is out of sight by then.
    if (FindHeader(word_))
        AtPos(21);

    auto header = std::make_shared<TProcHeaderInfo>();
    header->name = word_.toString().toUpper();
    header->function = function;
    // The index of this declaration's own header. With two headers in the list it is 2 and nested
    // ones follow from 3 on; the resize to 3 at the end drops those and keeps this one for the
    // code that follows. The header goes in before the body is read, which lets a procedure call
    // itself.
    const size_t headerPosition = headers_.size();
    headers_.push_back(header);
    Owned<TRynProc> proc;
    if (function)
        proc = debug_ ? Owned<TRynProc>(New<TDBRynFunc>()) : Owned<TRynProc>(New<TRynFunc>());
    else
        proc = debug_ ? Owned<TRynProc>(New<TDBRynProc>()) : New<TRynProc>();
    proc->SetName(word_.toString());
    // Must come before the push below, while Scope() is still the enclosing block.
    proc->ShareStack(*Scope().block);
    header->proc = proc;
    // A function's value is a variable named RESULT. Having it in the list from the start makes a
    // parameter of that name a duplicate; its type is filled in once the result type has been
    // read.
    if (function)
        header->parameters.push_back({"RESULT"});

    scopes_.push_back({function ? TBlockType::_Function : TBlockType::_Procedure, proc});
    // The formal parameters, in groups such as "VAR a, b: INTEGER".
    if (Next() == kw_zavorka) {
        if (Next() != kw_zavorka2) {
            Hold();
            for (bool more = true; more;) {
                // VAR holds for one group: in "VAR a, b: INTEGER; c: FLOAT" a and b are by
                // reference and c is by value.
                const bool called = Next() == kw_VAR;
                if (!called)
                    Hold();
                std::vector<QString> names;
                for (;;) {
                    if (Next() != kw_slovo)
                        AtReal(1, "identifikátor proměnné");
                    const QString upper = word_.toString().toUpper();
                    // Two lists are searched, as the names of the current group join the header's
                    // parameters only when their type is known.
                    for (const TVarCompileInfo& parameter : header->parameters) {
                        if (parameter.name == upper)
                            AtReal(21);
                    }
                    for (const QString& name : names) {
                        if (name == upper)
                            AtReal(21);
                    }
                    names.push_back(upper);
                    const KeyType after = Next();
                    if (after == kw_dvojtecka)
                        break;
                    if (after != kw_carka)
                        AtReal(1, ":");
                }
                const std::optional<TypeWord> type = ReadTypeWord();
                if (!type)
                    AtReal(1, "identifikátor typu");
                for (const QString& name : names)
                    header->parameters.push_back({name, called, 0, type->type, type->name});
                const KeyType after = Next();
                if (after == kw_zavorka2)
                    more = false;
                else if (after != kw_strednik)
                    AtReal(1, ")");
            }
        }
    } else {
        Hold();
    }
    if (function) {
        Expect(kw_dvojtecka, ":");
        const std::optional<TypeWord> type = ReadTypeWord();
        if (!type)
            AtReal(1, "identifikátor typu");
        header->resultType = type->type;
        header->resultTypeName = type->name;
        // RESULT stood there without a type until now, and it needs one before it is declared
        // below.
        header->parameters.front().type = type->type;
        header->parameters.front().typeName = type->name;
    }
    Expect(kw_strednik, ";");
    // RESULT counts too, so a function can have 49 parameters and a procedure 50.
    if (static_cast<int>(header->parameters.size()) > kMaxVariables)
        AtReal(5);

    // By-reference parameters first, then "RESULT" and the value parameters.
    int index = 0;
    // For F(a: INTEGER; VAR b: INTEGER): FLOAT the first pass gives b index 0, the second gives
    // RESULT 1 and a 2. With calls being 1, FindVariable then knows index 0 as by reference.
    for (const bool called : {true, false}) {
        for (TVarCompileInfo& parameter : header->parameters) {
            if (parameter.called != called)
                continue;
            parameter.varIndex = index++;
            Declare(Scope(), parameter.name, {parameter.type, parameter.typeName},
                    called ? parameter.name + "+" : parameter.name);
        }
    }
    const int calls = static_cast<int>(
        std::count_if(header->parameters.begin(), header->parameters.end(), [](auto& p) { return p.called; }));
    proc->FCalls = calls;
    Scope().calls = calls;
    // RESULT is no argument of a call, so it leaves the list that FunctionCall walks. Its variable
    // stays declared, with the index it got above. This must happen before the body is read, as
    // the body may hold a recursive call.
    if (function)
        header->parameters.erase(header->parameters.begin());

    // Nested procedures are read while this scope holds the parameters alone: they see those, but
    // not the variables that the body declares later.
    for (KeyType word = Next(); word == kw_FUNCTION || word == kw_PROCEDURE; word = Next()) {
        Hold();
        proc->AddSubProc(Declaration());
        if (Next() != kw_strednik)
            AtPos(1, ";");
    }
    Hold();
    Expect(kw_BEGIN, "BEGIN");
    if (debug_)
        proc->SetDebugLine(scan_.RealLine());
    else
        proc->SetPlace(scan_.RealLine());
    Statements(*proc, kw_END);
    scopes_.pop_back();
    // Nested procedures are called only inside the one that declares them.
    headers_.resize(headerPosition + 1);
    return proc;
}

// Statements.

Owned<TRynLine> Parser::Statement()
{
    const ScopedValue level(nesting_, nesting_);
    Deeper();
    const KeyType kind = Next();
    // The keyword is only looked at; the method chosen below reads it again itself.
    Hold();
    switch (kind) {
    case kw_BEGIN: return Begin();
    case kw_IF: return If();
    case kw_CASE: return Case();
    case kw_WHILE: return While();
    case kw_REPEAT: return Repeat();
    case kw_FOR: return For();
    case kw_TRY: return Try();
    // An empty statement. The semicolon stays held, because Statements expects it.
    case kw_strednik: return nullptr;
    case kw_eof:
        Next();
        AtReal(17);
    default: return Other();
    }
}

Owned<TRynLine> Parser::Begin()
{
    Expect(kw_BEGIN, "BEGIN");
    Owned<TRynBlock> block = NewLine<TRynBlock>();
    // Done before the push, so that the block shares the stack of the one around it and not its
    // own.
    block->ShareStack(*Scope().block);
    // A scope of its own: variables declared in the block end with it and may hide outer ones of
    // the same name.
    scopes_.push_back({TBlockType::_BeginBlock, block});
    Statements(*block, kw_END);
    scopes_.pop_back();
    return block;
}

Owned<TRynLine> Parser::If()
{
    Expect(kw_IF, "IF");
    Owned<TIfLine> line = NewLine<TIfLine>();
    line->FExpression = Expression();
    if (!MayYield(line->FExpression->GetTypeInfo(), _Boolean))
        AtReal(1, "logický výraz");
    Expect(kw_THEN, "THEN");
    line->FThenBlock = Statement();
    // An ELSE belongs to the innermost IF still open. A semicolon closes the IF and goes back to
    // the caller, so one written before ELSE leaves that ELSE without an IF, which is an error.
    const KeyType after = Next();
    if (after == kw_ELSE)
        line->FElseBlock = Statement();
    else if (after == kw_strednik)
        Hold();
    else
        AtReal(1, "ELSE");
    return line;
}

Owned<TRynLine> Parser::For()
{
    Expect(kw_FOR, "FOR");
    Owned<TForLine> line = NewLine<TForLine>();
    // FOR declares nothing: its variable must exist already. The variable's type, CHAR or INTEGER,
    // then decides what the start and end values may be.
    Owned<TNormalVariable> variable = Next() == kw_slovo ? FindVariable(word_) : nullptr;
    if (!variable)
        AtReal(1, "proměnnou");
    const TType type = variable->Typ();
    if (type != _Char && type != _Integer)
        AtReal(6);
    line->FVariable = std::move(variable);
    Expect(kw_assign, ":=");
    line->FStartValue = Expression();
    if (!MayYield(line->FStartValue->GetTypeInfo(), type))
        AtReal(8);
    const KeyType direction = Next();
    if (direction != kw_TO && direction != kw_DOWNTO)
        AtReal(1, "TO(DOWNTO)");
    line->FIncrease = direction == kw_TO;
    line->FEndValue = Expression();
    if (!MayYield(line->FEndValue->GetTypeInfo(), type))
        AtReal(8);
    Expect(kw_DO, "DO");
    line->FBlock = Statement();
    return line;
}

Owned<TRynLine> Parser::While()
{
    Expect(kw_WHILE, "WHILE");
    Owned<TWhileLine> line = NewLine<TWhileLine>();
    line->FExpression = Expression();
    if (!MayYield(line->FExpression->GetTypeInfo(), _Boolean))
        AtReal(1, "logický výraz");
    Expect(kw_DO, "DO");
    line->FBlock = Statement();
    return line;
}

Owned<TRynLine> Parser::Repeat()
{
    Expect(kw_REPEAT, "REPEAT");
    Owned<TRepeatline> line = NewLine<TRepeatline>();
    // Unlike Begin, this pushes no scope: variables declared in the loop belong to the block
    // around it, and so are visible in the UNTIL condition and after the loop.
    line->ShareStack(*Scope().block);
    Statements(*line, kw_UNTIL);
    line->FExpression = Expression();
    if (!MayYield(line->FExpression->GetTypeInfo(), _Boolean))
        AtReal(1, "logický výraz");
    return line;
}

Owned<TRynLine> Parser::Try()
{
    Expect(kw_TRY, "TRY");
    Owned<TProtectBlock> block = NewLine<TProtectBlock>();
    // No scope is pushed here either, so variables declared between TRY and END remain known after
    // it.
    block->ShareStack(*Scope().block);
    Statements(*block, kw_END);
    return block;
}

Owned<TRynLine> Parser::Case()
{
    Expect(kw_CASE, "CASE");
    Owned<TCaseLine> line = NewLine<TCaseLine>();
    line->FExpression = Expression();
    constexpr TypeSet kCaseTypes =
        TypeBit(_Char) | TypeBit(_Integer) | TypeBit(_Boolean) | TypeBit(_String) | TypeBit(_Float);
    // One possible type in common with the set is enough; the exact one may be settled only when
    // the program runs.
    if (!(line->FExpression->GetTypeInfo() & kCaseTypes))
        AtReal(7);
    Expect(kw_OF, "OF");
    // Branches follow one another without semicolons: after a branch's statement comes the next
    // label, ELSE or END. The statement of ELSE closes the CASE by itself, and no END is read for
    // it.
    for (;;) {
        Owned<TTypeElement> label;
        switch (Next()) {
        case kw_END: return line;
        case kw_ELSE: line->FElseBlock = Statement(); return line;
        case kw_TRUE: label = New<TBooleanElement>(true); break;
        case kw_FALSE: label = New<TBooleanElement>(false); break;
        case kw_celecislo: {
            bool fits = false;
            const int value = word_.toInt(&fits);
            if (!fits)
                throw RangeError("Číslo mimo rozsah: " + word_.toString(), scan_.RealLine(), scan_.RealPos());
            label = New<TIntegerElement>(value);
            break;
        }
        case kw_cislo: label = New<TFloatElement>(word_.toDouble()); break;
        // The quotes are cut off: a word of 4 letters such as 'ab' leaves the 2 in the middle. A
        // label of one letter stays a string here, whereas Factor makes a letter of it.
        case kw_retezec: label = New<TStringElement>(word_.mid(1, word_.size() - 2).toString()); break;
        default: AtReal(1, "konstantu");
        }
        Expect(kw_dvojtecka, ":");
        // Labels and branches are kept in two lists of the same order; an entry in one needs its
        // partner at the same index in the other, even if the branch is null.
        line->FCaseList.push_back(std::move(label));
        line->FBlockList.push_back(Statement());
    }
}

Owned<TRynLine> Parser::Other()
{
    // A statement without a keyword shows its kind only in its second word: a bracket after a
    // procedure's name is a call, a comma or colon makes a declaration, and anything else is read
    // anew as a term. The mark makes that second reading possible.
    const TPreCompiler::Mark start = scan_.Here();
    const KeyType first = Next();
    const int line = scan_.RealLine();
    const int position = scan_.RealPos();
    if (first == kw_slovo) {
        // Copied, because reading the word after it overwrites word_.
        const QStringView name = word_;
        if (scan_.StopLetter() == u'(') {
            // A procedure's call is the whole statement. A function's name is left to Term, as
            // steps may follow its result.
            if (const TProcHeaderInfo* header = FindHeader(name); header && !header->function) {
                Hold();
                Owned<TRynOperator> call = FunctionCall();
                Owned<TExprLine> statement = NewLine<TExprLine>();
                statement->FOperator = std::move(call);
                return statement;
            }
        }
        if (const KeyType after = Next(); after == kw_carka || after == kw_dvojtecka) {
            Hold();
            return VariableDeclaration(name, line, position);
        }
    }
    scan_.Restore(start);
    Owned<TRynOperator> term = Term();
    // When no operator follows, Term hands back the bare factor, so its class tells whether there
    // is something to assign to or a call. A term such as a * 2 is neither and ends in error 3 at
    // its first word.
    if (Is<TVariable>(term.Get()))
        return Assignment(OwnedAs<TVariable>(std::move(term)));
    if (Is<TToolOperator>(term.Get()) || Is<TProcCaller>(term.Get())) {
        // The word after the call, as a rule the semicolon, gives the statement its line and is
        // then given back.
        Next();
        Owned<TExprLine> statement = NewLine<TExprLine>();
        Hold();
        statement->FOperator = std::move(term);
        return statement;
    }
    throw TCompilerError::CreatePos(3, line, position);
}

Owned<TRynLine> Parser::VariableDeclaration(QStringView first, int line, int position)
{
    TBlockInfo& scope = Scope();
    QStringList names;
    // Checks a name against this scope and the names of the same declaration. Outer scopes are
    // left out on purpose of the search, since hiding their names is allowed. The limit of 50
    // includes what the scope holds already: the program's own scope starts with 3, which leaves
    // 47.
    const auto add = [&](QStringView name, int nameLine, int namePosition) {
        const QString upper = name.toString().toUpper();
        if (scope.varNames.contains(upper) || names.contains(upper))
            throw TCompilerError::CreatePos(11, nameLine, namePosition);
        // The table's text for this is "Properta již byla zadána", and programs know it by its number.
        if (scope.varNames.size() + names.size() >= kMaxVariables)
            throw TCompilerError::CreatePos(12, nameLine, namePosition);
        names.append(upper);
    };
    add(first, line, position);
    // The separator after each name is held, so the test of the loop reads it: a comma goes on,
    // and the colon is consumed by the test that ends the loop.
    while (Next() == kw_carka) {
        if (Next() != kw_slovo)
            AtReal(1, "název proměnné");
        add(word_, scan_.RealLine(), scan_.RealPos());
        const KeyType after = Next();
        if (after != kw_carka && after != kw_dvojtecka)
            AtReal(1, ":");
        Hold();
    }
    const std::optional<TypeWord> type = ReadTypeWord();
    if (!type)
        AtReal(3);
    for (const QString& declared : names)
        Declare(scope, declared, *type, declared);
    // A single name may be given a value at once, as in "a: INTEGER := 5"; after "a, b: INTEGER"
    // the semicolon must follow. The variable is declared before its value is read, so its name on
    // the right-hand side already means the new variable.
    if (names.size() == 1) {
        const bool assigned = Next() == kw_assign;
        Hold();
        if (assigned)
            return Assignment(FindVariable(names.front()));
    }
    return nullptr;
}

void Parser::CheckAssignment(const TVariable& variable, const TRynOperator& expression, int line,
                             int position) const
{
    // A common possible type is enough. Beyond that a FLOAT takes whole numbers, an INTEGER a byte
    // and a STRING a letter, but not the other way round. Pointers are compared as a type alone,
    // without their classes.
    const TypeSet target = variable.GetTypeInfo();
    const TypeSet value = expression.GetTypeInfo();
    const bool fits = (target & value) || (MayYield(target, _Float) && (value & kWhole)) ||
                      (MayYield(target, _Integer) && MayYield(value, _Byte)) ||
                      (MayYield(target, _String) && MayYield(value, _Char));
    if (!fits)
        throw TCompilerError::CreatePos(8, line, position);
}

Owned<TRynLine> Parser::Assignment(Owned<TVariable> variable)
{
    Expect(kw_assign, ":=");
    Owned<TAssignLine> line = NewLine<TAssignLine>();
    // Remembered before the expression is read, so that a misfit is reported where the right-hand
    // side begins and not where it ends.
    const int afterLine = scan_.Line();
    const int afterPos = scan_.Pos();
    line->FExpression = Expression();
    // Uses the variable, so it has to come before the move below.
    CheckAssignment(*variable, *line->FExpression, afterLine, afterPos);
    line->FLeftVar = std::move(variable);
    return line;
}

// Expressions.

Owned<TRynOperator> Parser::Expression()
{
    // Comparisons bind weakest, and one of them at most is taken: in a < b < c the second sign is
    // given back and the caller fails on it. As AND ranks with multiplication, joined comparisons
    // need brackets, as in (a = 1) AND (b = 2).
    Owned<TRynOperator> first = SimpleExpression();
    Owned<TRynOperator> (*make)(Owned<TRynOperator>, Owned<TRynOperator>) = nullptr;
    switch (Next()) {
    case kw_rovno: make = &TRynTwoPtrOperator::Over<TRynRovno>; break;
    case kw_mensi: make = &TRynTwoPtrOperator::Over<TRynMensi>; break;
    case kw_vetsi: make = &TRynTwoPtrOperator::Over<TRynVetsi>; break;
    case kw_mensirovno: make = &TRynTwoPtrOperator::Over<TRynMensiRovno>; break;
    case kw_vetsirovno: make = &TRynTwoPtrOperator::Over<TRynVetsiRovno>; break;
    case kw_ruzne: make = &TRynTwoPtrOperator::Over<TRynRuzne>; break;
    default: Hold(); return first;
    }
    Owned<TRynOperator> second = SimpleExpression();
    return Checked(make(std::move(first), std::move(second)));
}

Owned<TRynOperator> Parser::SimpleExpression()
{
    // A sign is accepted here, before the first term, and not by Factor. A plus is read and
    // dropped. A minus applies to the whole term, so -2 * 3 negates the product.
    const KeyType sign = Next();
    if (sign != kw_plus && sign != kw_minus)
        Hold();
    Owned<TRynOperator> node = Term();
    if (sign == kw_minus) {
        // The sign belongs to the first term alone: -2 + 3 is 1.
        Owned<TRynUnMinus> negation = New<TRynUnMinus>();
        negation->SetFirstOperator(std::move(node));
        node = Checked(std::move(negation));
    }
    // Each new operator takes the tree so far as its left side: 10 - 4 - 3 becomes (10 - 4) - 3,
    // which is 3.
    for (;;) {
        const KeyType kind = Next();
        if (kind != kw_OR && kind != kw_plus && kind != kw_minus) {
            Hold();
            return node;
        }
        // The tree leans to the left, so in a chain of operators the first term lies as many
        // levels down as there are operators. The parser itself loops here, but a walk over the
        // finished tree goes that deep, hence the count.
        Deeper();
        Owned<TRynOperator> next = Term();
        if (kind == kw_OR)
            node = Checked(TRynTwoPtrOperator::Over<TRynOr>(std::move(node), std::move(next)));
        else if (kind == kw_plus)
            node = Checked(TRynTwoPtrOperator::Over<TRynPlus>(std::move(node), std::move(next)));
        else
            node = Checked(TRynTwoPtrOperator::Over<TRynMinus>(std::move(node), std::move(next)));
    }
}

Owned<TRynOperator> Parser::Term()
{
    // AND, MOD, DIV, multiplication and division share one rank and group from the left: 12 / 3 *
    // 2 is (12 / 3) * 2, thus 8.
    Owned<TRynOperator> node = Factor();
    for (;;) {
        const KeyType kind = Next();
        Owned<TRynOperator> (*make)(Owned<TRynOperator>, Owned<TRynOperator>) = nullptr;
        switch (kind) {
        case kw_AND: make = &TRynTwoPtrOperator::Over<TRynAnd>; break;
        case kw_MOD: make = &TRynTwoPtrOperator::Over<TRynMod>; break;
        case kw_DIV: make = &TRynTwoPtrOperator::Over<TRynDiv>; break;
        case kw_krat: make = &TRynTwoPtrOperator::Over<TRynKrat>; break;
        case kw_deleno: make = &TRynTwoPtrOperator::Over<TRynDeleno>; break;
        default: Hold(); return node;
        }
        Deeper();
        Owned<TRynOperator> next = Factor();
        node = Checked(make(std::move(node), std::move(next)));
    }
}

Owned<TRynOperator> Parser::Factor()
{
    const KeyType kind = Next();
    switch (kind) {
    case kw_NOT: {
        Deeper();
        Owned<TRynNot> negation = New<TRynNot>();
        // NOT takes a single factor, so NOT a AND b means (NOT a) AND b.
        negation->SetFirstOperator(Factor());
        return Checked(std::move(negation));
    }
    case kw_NIL:
    case kw_tecka:
    case kw_bracket:
    case kw_ElementDivider:
    case kw_OwnerDivider:
    case kw_slovo: Hold(); return Path();
    case kw_TRUE:
    case kw_FALSE: {
        const bool value = kind == kw_TRUE;
        return Constant(booleans_, value, [&] { return New<TBooleanElement>(value); });
    }
    case kw_zavorka: {
        // The brackets leave no node: they only let a whole expression stand where a factor is
        // expected.
        Deeper();
        Owned<TRynOperator> inner = Expression();
        if (Next() != kw_zavorka2)
            AtPos(1, ")");
        return inner;
    }
    case kw_cislo: {
        const double value = word_.toDouble();
        return Constant(floats_, std::bit_cast<quint64>(value), [&] { return New<TFloatElement>(value); });
    }
    case kw_celecislo: {
        // The literal must fit an int: 2147483647 does, 2147483648 throws the range error.
        bool fits = false;
        const int value = word_.toInt(&fits);
        if (!fits)
            throw RangeError("Číslo mimo rozsah: " + word_.toString(), scan_.RealLine(), scan_.RealPos());
        return Constant(integers_, value, [&] { return New<TIntegerElement>(value); });
    }
    case kw_retezec: {
        const QString text = word_.mid(1, word_.size() - 2).toString();
        // The kind of quote matters for short texts: 'a' is a letter, while "a" and 'ab' are
        // strings. A letter still fits where a STRING is wanted, by the rules of CheckAssignment
        // and FunctionCall.
        if (word_.front() == u'\'' && text.size() <= 1) {
            const QChar letter = text.isEmpty() ? QChar() : text.front();
            return Constant(letters_, letter.unicode(), [&] { return New<TCharElement>(letter); });
        }
        return Constant(strings_, text, [&] { return New<TStringElement>(text); });
    }
    default: AtReal(3);
    }
}

bool Parser::TouchesStep() const
{
    // Looks at the letter behind the last word without reading it, so a path ends where no step
    // adjoins, and the following word is left for the caller.
    const QChar next = scan_.StopLetter();
    return next == u'.' || next == u'[' || next == scan_.ElementDivider().front() ||
           next == scan_.OwnerDivider().front();
}

Owned<TRynOperator> Parser::Path()
{
    switch (Next()) {
    case kw_NIL: {
        Owned<TRynOperator> start = New<TRynConst>(New<TPointerElement>());
        return Steps(std::move(start), true);
    }
    case kw_tecka:
    case kw_bracket:
    case kw_ElementDivider:
    case kw_OwnerDivider:
    // A path that begins with a step starts at the active element. The step's sign is held for
    // Steps, and false tells it that a step is waiting.
    case kw_OwnerByNumber: Hold(); return Steps(ActiveElement(), false);
    case kw_slovo: {
        // The order of the tests decides what a name means: a function if a bracket follows, then
        // a variable, then a tool or a property of the active element. A variable therefore hides
        // a property of the same name.
        const QStringView name = word_;
        if (scan_.StopLetter() == u'(' && FindHeader(name)) {
            Hold();
            return Steps(FunctionCall(), true);
        }
        if (Owned<TNormalVariable> variable = FindVariable(name))
            return Steps(std::move(variable), true);
        // A bare name is a property, or with a bracket a tool, of the active element.
        Owned<TRynOperator> step;
        if (scan_.StopLetter() == u'(') {
            Hold();
            step = ToolCall(ActiveElement());
        } else {
            Owned<TPropVariable> property = New<TPropVariable>();
            property->FInitialExp = ActiveElement();
            // The name is not checked against any class here, so a misspelt variable compiles as a
            // property.
            property->FPropertyName = name.toString();
            step = std::move(property);
        }
        // Steps called with false expects that a step follows, which is why that is asked first.
        return TouchesStep() ? Steps(std::move(step), false) : std::move(step);
    }
    default: AtReal(3);
    }
}

QString Parser::StepName(const char* missing)
{
    // Kept before the name is read, so that a missing name is reported directly behind the sign of
    // the step.
    const int line = scan_.Line();
    const int position = scan_.Pos();
    const QChar next = scan_.StopLetter();
    // The name has to adjoin that sign. It may be in quotes, and a reserved word serves as well,
    // so that a property called End can be reached. If nothing adjoins, no word is read and kw_eof
    // merely stands for that.
    const bool touches = next.isLetter() || next == u'_' || next == u'"' || next == u'\'';
    const KeyType kind = touches ? Next() : kw_eof;
    QString name;
    if (kind == kw_slovo || IsReservedWord(kind))
        name = word_.toString();
    else if (kind == kw_retezec)
        name = word_.mid(1, word_.size() - 2).toString();
    if (name.isEmpty() || scan_.RealLine() != line)
        throw TCompilerError::CreatePos(1, line, position, QString::fromUtf8(missing));
    return name;
}

Owned<TRynOperator> Parser::Steps(Owned<TRynOperator> path, bool checkStart)
{
    // Wraps the path in one node per step, so the last step becomes the root: a.b.c is property c
    // of property b of a. With checkStart the start came from a variable, a function or NIL; it
    // may have no step at all, and its type is tested once a step is found.
    bool first = true;
    for (;;) {
        // The first step after the active element was read already and stands held.
        if (!(first && !checkStart) && !TouchesStep())
            return path;
        const KeyType kind = Next();
        if (kind != kw_tecka && kind != kw_bracket && kind != kw_ElementDivider && kind != kw_OwnerDivider &&
            kind != kw_OwnerByNumber) {
            Hold();
            return path;
        }
        // Steps need a start that may be an element or whose type is open: with an INTEGER
        // variable i, i.Name is error 9. Later steps are not tested here.
        if (first && checkStart && !(path->GetTypeInfo() & (TypeBit(_Pointer) | TypeBit(_Other))))
            AtReal(9);
        first = false;
        Deeper();
        switch (kind) {
        case kw_tecka: {
            const QString name = StepName("název property");
            if (scan_.StopLetter() == u'(') {
                // ToolCall reads the tool's name itself, so the name goes back first.
                scan_.Hold();
                path = ToolCall(std::move(path));
            } else {
                Owned<TPropVariable> property = New<TPropVariable>();
                property->FInitialExp = std::move(path);
                property->FPropertyName = name;
                path = std::move(property);
            }
            break;
        }
        case kw_bracket:
        case kw_OwnerByNumber: {
            Owned<TElementByNumberOperator> step = kind == kw_bracket
                                                       ? New<TElementByNumberOperator>()
                                                       : Owned<TElementByNumberOperator>(New<TOwnerByNumberOperator>());
            step->SetFirstOperator(std::move(path));
            // A term, not an expression: [i * 2] is accepted, but a sum needs brackets of its own,
            // as in [(i + 1)], because Term stops at the plus sign and the closing bracket is then
            // missing.
            step->FPositionIndex = Term();
            if (!(step->FPositionIndex->GetTypeInfo() & kWhole))
                AtReal(8);
            if (Next() != kw_bracket2)
                AtPos(1, "]");
            path = std::move(step);
            break;
        }
        default: {
            // Both dividers lead here and differ in the class of the node: the one looks for an
            // element by name, the other uses the owner variant of the same step.
            Owned<TElementOperator> step =
                kind == kw_ElementDivider ? New<TElementOperator>() : Owned<TElementOperator>(New<TOwnerOperator>());
            step->FElementName = StepName("jméno prvku");
            step->SetFirstOperator(std::move(path));
            path = std::move(step);
            break;
        }
        }
    }
}

Owned<TRynOperator> Parser::ToolCall(Owned<TRynOperator> input)
{
    Deeper();
    QString name;
    switch (Next()) {
    case kw_slovo: name = word_.toString(); break;
    case kw_retezec:
        name = word_.mid(1, word_.size() - 2).toString();
        if (name.isEmpty())
            AtReal(1, "název nástoje");
        break;
    default: AtReal(3);
    }
    // The class has to be registered, be a tool and be creatable, the last also because an object
    // of it is made below.
    const ClassInfo* toolClass = GetZarnoClass(CheckClassName(name));
    if (!toolClass || !toolClass->InheritsFrom<TTool>() || !toolClass->CanCreate())
        AtReal(13);
    Owned<TToolOperator> node = New<TToolOperator>();
    node->FToolClass = toolClass;
    node->SetFirstOperator(std::move(input));
    if (scan_.StopLetter() != u'(')
        AtPos(1, "(");
    Next();
    // Lets the list be tried for an immediate closing bracket and then be read from its beginning.
    const TPreCompiler::Mark afterBracket = scan_.Here();
    if (Next() == kw_zavorka2)
        return node;
    scan_.Restore(afterBracket);

    // Made just to be asked which property stands at which position; it is freed when the method
    // ends.
    const Owned<TTool> sample = OwnedAs<TTool>(toolClass->New());
    const auto properties = toolClass->Properties();
    std::vector<int> given;
    // Counts the arguments without a name alone. In T(1, Width: 5, 2) the 1 asks for position 0
    // and the 2 for position 1, whatever stands between them.
    for (int positional = 0;;) {
        const TPreCompiler::Mark start = scan_.Here();
        const KeyType kind = Next();
        const int line = scan_.RealLine();
        const int position = scan_.RealPos();
        if (kind == kw_dvojtecka)
            AtReal(1, "název property");
        QString property;
        const QStringView name = word_;
        // A word and a colon name the property. Otherwise that word already belongs to the value,
        // so the scanner goes back to before it.
        if (kind == kw_slovo && Next() == kw_dvojtecka) {
            property = name.toString();
        } else {
            scan_.Restore(start);
            property = sample->NumberToPropertyName(positional++);
        }
        const auto found = std::find_if(properties.begin(), properties.end(), [&](const PropertyInfo* p) {
            return p->name.compare(property, Qt::CaseInsensitive) == 0;
        });
        // An empty name means that the tool has no property for this position, for instance when
        // too many values are given. The error points to the argument's first word, whose place
        // was saved above.
        if (property.isEmpty() || found == properties.end())
            throw TCompilerError::CreatePos(14, line, position);
        // Property indexes count from 1 in the node: the first property in the list gives 1.
        const int index = static_cast<int>(found - properties.begin()) + 1;
        // Catches a property that is given twice, also when one of the two is by name and the
        // other by position.
        if (std::find(given.begin(), given.end(), index) != given.end())
            throw TCompilerError::CreatePos(12, line, position);
        given.push_back(index);
        Owned<TToolInputInfo> input = New<TToolInputInfo>();
        input->FPropIndex = index;
        input->FInputExpr = Expression();
        node->FPropInputList.push_back(std::move(input));
        const KeyType after = Next();
        if (after == kw_zavorka2)
            return node;
        if (after != kw_carka)
            AtReal(1, ",");
    }
}

Owned<TRynOperator> Parser::FunctionCall()
{
    Deeper();
    if (Next() != kw_slovo)
        AtReal(1, "identifikátor procedury");
    const TProcHeaderInfo* header = FindHeader(word_);
    if (!header)
        AtReal(15);
    if (scan_.StopLetter() != u'(')
        AtPos(1, "(");
    Next();
    Owned<TProcCaller> call = New<TProcCaller>();
    call->FRynProc = header->proc;
    // Arguments are read in the order of the header, and formal.varIndex sends each to its
    // variable. For F(a: INTEGER; VAR b: INTEGER): FLOAT the first argument goes to index 2 and
    // the second to index 0.
    const size_t count = header->parameters.size();
    for (size_t index = 0; index < count; ++index) {
        const TVarCompileInfo& formal = header->parameters[index];
        Owned<TParametr> parameter = New<TParametr>();
        parameter->FVarIndex = formal.varIndex;
        if (formal.called) {
            // By reference the argument has to be the name of a variable; a constant, a property
            // or a longer expression does not pass.
            Owned<TNormalVariable> variable = Next() == kw_slovo ? FindVariable(word_) : nullptr;
            if (!variable)
                AtReal(1, "proměnnou");
            const TType type = variable->Typ();
            bool fits = false;
            switch (formal.type) {
            case _Boolean: fits = type == _Boolean; break;
            case _Char: fits = type == _Char; break;
            case _Float: fits = type == _Float || type == _Integer; break;
            case _String: fits = type == _Char || type == _String; break;
            case _Integer: fits = type == _Integer; break;
            case _Pointer: {
                const ClassInfo* declared = GetZarnoClass(variable->TypeName());
                const ClassInfo* wanted = GetZarnoClass(formal.typeName);
                // The argument's class must be the wanted one or derived from it. This looks at
                // the declared classes, not at the element that the variable will hold.
                fits = type == _Pointer && declared && wanted && declared->InheritsFrom(*wanted);
                break;
            }
            default: break;
            }
            if (!fits)
                AtPos(8);
            parameter->FExpression = std::move(variable);
        } else {
            parameter->FExpression = Expression();
            const TypeSet types = parameter->FExpression->GetTypeInfo();
            // A value whose type is open is let through for any parameter. Otherwise one common
            // type suffices: a FLOAT accepts all numeric types and a STRING also a letter. For
            // pointers the class is not compared here.
            TypeSet wanted = TypeBit(_Other);
            switch (formal.type) {
            case _Boolean: wanted |= TypeBit(_Boolean); break;
            case _Char: wanted |= TypeBit(_Char); break;
            case _Float: wanted |= kNumeric; break;
            case _String: wanted |= TypeBit(_String) | TypeBit(_Char); break;
            case _Integer: wanted |= kWhole; break;
            case _Pointer: wanted |= TypeBit(_Pointer); break;
            default: break;
            }
            if (!(types & wanted))
                AtPos(8);
        }
        call->FParameters.push_back(std::move(parameter));
        // After the last argument no comma is tried, so the closing bracket is still unread below.
        // An argument too many shows up there as a missing bracket.
        if (index + 1 < count && Next() != kw_carka)
            AtPos(1, ",");
    }
    if (Next() != kw_zavorka2)
        AtPos(1, ")");
    return call;
}

} // namespace

// Compiles the source into a program that this tool owns and shows as its output. The results of
// the run before are dropped first, so after an error there is neither output nor program.
void TProgramCompiler::DoIt()
{
    TTool::DoIt();
    SetOutput(nullptr);
    FProgram = nullptr;
    const Owned<TPreCompiler> scanner = New<TPreCompiler>();
    scanner->SetSource(FSource);
    // Its destructor ends the progress display also when the parser throws, and even if the parse
    // stopped before any progress was started.
    struct ProgressEnd {
        TPreCompiler& scanner;
        ~ProgressEnd() { scanner.EndProgress(); }
    } progressEnd{*scanner};
    FProgram = Parser(*scanner, FDebuged).Program();
    SetOutput(FProgram);
}

// Hands the program over to the caller. The output is withdrawn first, since it shows a program
// that will no longer be this tool's.
Owned<TRynProgram> TProgramCompiler::TakeProgram()
{
    SetOutput(nullptr);
    return std::move(FProgram);
}

KIB_PUBLISH(TProgramCompiler, "T_Compil")
{
    p.Field("Debuged", &TProgramCompiler::FDebuged).Public();
}

} // namespace kib
