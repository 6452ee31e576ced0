#include "platform/workbook/formula_text.h"

#include "platform/workbook/biff8_records.h"

#include <cmath>

namespace kib {

struct FormulaNode {
    enum class Kind { Number, Text, Cell, Area, Unary, Binary, Function } kind;
    double number = 0;
    QString text;
    CellRange range;
    char op = 0;
    QString function;
    std::vector<std::shared_ptr<const FormulaNode>> arguments;
};

namespace {

using Node = std::shared_ptr<const FormulaNode>;

struct FunctionEntry {
    const char* name;
    int index;
    int fixedArguments; // -1 for a variable count
};

constexpr FunctionEntry kFunctions[] = {{"COUNT", 0, -1}, {"SUM", 4, -1},  {"AVERAGE", 5, -1},
                                        {"MIN", 6, -1},   {"MAX", 7, -1},  {"ABS", 24, 1},
                                        {"INT", 25, 1},   {"ROUND", 27, 2}};

class Parser {
public:
    Parser(const QString& text, int row, int column) : text_(text), row_(row), column_(column) {}

    Node Parse()
    {
        pos_ = 1; // after "="
        Node node = Expression();
        Blanks();
        if (pos_ < text_.size())
            Fail("nečekaný znak \"" + text_.mid(pos_, 1) + "\"");
        return node;
    }
    const QString& Problem() const { return problem_; }

private:
    struct Failure {};

    [[noreturn]] void Fail(const QString& why)
    {
        if (problem_.isEmpty())
            problem_ = why;
        throw Failure{};
    }
    void Blanks()
    {
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
    }
    bool Take(QChar c)
    {
        Blanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    Node Binary(char op, Node left, Node right)
    {
        auto node = std::make_shared<FormulaNode>(FormulaNode{FormulaNode::Kind::Binary});
        node->op = op;
        node->arguments = {std::move(left), std::move(right)};
        return node;
    }
    Node Expression()
    {
        Node node = Term();
        for (;;) {
            if (Take('+'))
                node = Binary('+', node, Term());
            else if (Take('-'))
                node = Binary('-', node, Term());
            else if (Take('&'))
                node = Binary('&', node, Term());
            else
                return node;
        }
    }
    Node Term()
    {
        Node node = Factor();
        for (;;) {
            if (Take('*'))
                node = Binary('*', node, Factor());
            else if (Take('/'))
                node = Binary('/', node, Factor());
            else
                return node;
        }
    }
    Node Factor()
    {
        if (Take('-')) {
            auto node = std::make_shared<FormulaNode>(FormulaNode{FormulaNode::Kind::Unary});
            node->op = '-';
            node->arguments = {Factor()};
            return node;
        }
        if (Take('+'))
            return Factor();
        return Primary();
    }
    /// R, R5 or R[-2], and the same for C: a row or column counted from 1, or relative to the cell.
    bool Part(QChar letter, int base, int& value, bool& relative)
    {
        if (pos_ >= text_.size() || text_[pos_].toUpper() != letter)
            return false;
        ++pos_;
        relative = true;
        value = base;
        if (pos_ < text_.size() && text_[pos_] == '[') {
            const qsizetype end = text_.indexOf(']', pos_);
            bool ok = false;
            const int offset = end < 0 ? 0 : text_.mid(pos_ + 1, end - pos_ - 1).toInt(&ok);
            if (!ok)
                Fail("chybný relativní odkaz");
            value = base + offset;
            pos_ = end + 1;
        } else {
            const qsizetype start = pos_;
            while (pos_ < text_.size() && text_[pos_].isDigit())
                ++pos_;
            if (pos_ > start) {
                value = text_.mid(start, pos_ - start).toInt() - 1;
                relative = false;
            }
        }
        return true;
    }
    std::optional<std::pair<std::pair<int, int>, std::pair<bool, bool>>> Reference()
    {
        const qsizetype start = pos_;
        int row = 0, column = 0;
        bool rowRelative = false, columnRelative = false;
        if (!Part('R', row_, row, rowRelative) || !Part('C', column_, column, columnRelative) ||
            (pos_ < text_.size() && (text_[pos_].isLetterOrNumber() || text_[pos_] == '('))) {
            pos_ = start;
            return std::nullopt;
        }
        if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
            Fail("odkaz mimo list");
        return std::pair(std::pair(row, column), std::pair(rowRelative, columnRelative));
    }
    Node Primary()
    {
        Blanks();
        if (pos_ >= text_.size())
            Fail("vzorec končí předčasně");
        const QChar c = text_[pos_];
        if (Take('(')) {
            Node inner = Expression();
            if (!Take(')'))
                Fail("chybí závorka");
            auto node = std::make_shared<FormulaNode>(FormulaNode{FormulaNode::Kind::Function});
            node->function = "()";
            node->arguments = {inner};
            return node;
        }
        if (c == '"') {
            const qsizetype end = text_.indexOf('"', pos_ + 1);
            if (end < 0)
                Fail("text bez konce");
            auto node = std::make_shared<FormulaNode>(FormulaNode{FormulaNode::Kind::Text});
            node->text = text_.mid(pos_ + 1, end - pos_ - 1);
            pos_ = end + 1;
            return node;
        }
        if (c.isDigit() || c == '.') {
            const qsizetype start = pos_;
            while (pos_ < text_.size() && (text_[pos_].isDigit() || text_[pos_] == '.'))
                ++pos_;
            bool ok = false;
            auto node = std::make_shared<FormulaNode>(FormulaNode{FormulaNode::Kind::Number});
            node->number = text_.mid(start, pos_ - start).toDouble(&ok);
            if (!ok)
                Fail("chybné číslo");
            return node;
        }
        if (const auto first = Reference()) {
            auto node = std::make_shared<FormulaNode>(FormulaNode{FormulaNode::Kind::Cell});
            node->range = {first->first.first, first->first.second, first->first.first, first->first.second};
            relative_.push_back(first->second);
            if (Take(':')) {
                const auto last = Reference();
                if (!last)
                    Fail("chybný konec oblasti");
                node->kind = FormulaNode::Kind::Area;
                node->range.lastRow = last->first.first;
                node->range.lastColumn = last->first.second;
                relative_.push_back(last->second);
            }
            return node;
        }
        const qsizetype start = pos_;
        while (pos_ < text_.size() && text_[pos_].isLetter())
            ++pos_;
        const QString name = text_.mid(start, pos_ - start).toUpper();
        const auto entry =
            std::ranges::find_if(kFunctions, [&](const FunctionEntry& e) { return name == e.name; });
        if (name.isEmpty() || entry == std::end(kFunctions))
            Fail(name.isEmpty() ? "nečekaný znak \"" + QString(c) + "\"" : "neznámá funkce " + name);
        if (!Take('('))
            Fail("za funkcí " + name + " chybí závorka");
        auto node = std::make_shared<FormulaNode>(FormulaNode{FormulaNode::Kind::Function});
        node->function = name;
        if (!Take(')')) {
            do
                node->arguments.push_back(Expression());
            while (Take(','));
            if (!Take(')'))
                Fail("chybí závorka");
        }
        if (entry->fixedArguments >= 0 && int(node->arguments.size()) != entry->fixedArguments)
            Fail("funkce " + name + " má jiný počet argumentů");
        return node;
    }

public:
    /// The relative flags of each reference, in the order that they were read.
    std::vector<std::pair<bool, bool>> relative_;

private:
    const QString& text_;
    int row_;
    int column_;
    qsizetype pos_ = 0;
    QString problem_;
};

class Emitter {
public:
    explicit Emitter(const std::vector<std::pair<bool, bool>>& relative) : relative_(relative) {}

    void Emit(const FormulaNode& node)
    {
        using Kind = FormulaNode::Kind;
        switch (node.kind) {
        case Kind::Number:
            if (node.number >= 0 && node.number <= 65535 && std::floor(node.number) == node.number)
                out_.U8(0x1E), out_.U16(int(node.number));
            else
                out_.U8(0x1F), out_.F64(node.number);
            break;
        case Kind::Text:
            out_.U8(0x17), out_.U8(int(std::min<qsizetype>(node.text.size(), 255))),
                out_.Characters(node.text.left(255));
            break;
        case Kind::Cell: {
            const auto [rowRelative, columnRelative] = relative_[next_++];
            out_.U8(0x44), out_.U16(node.range.firstRow),
                out_.U16(Column(node.range.firstColumn, rowRelative, columnRelative));
            break;
        }
        case Kind::Area: {
            const auto [r1, c1] = relative_[next_++];
            const auto [r2, c2] = relative_[next_++];
            out_.U8(0x25), out_.U16(node.range.firstRow), out_.U16(node.range.lastRow);
            out_.U16(Column(node.range.firstColumn, r1, c1)), out_.U16(Column(node.range.lastColumn, r2, c2));
            break;
        }
        case Kind::Unary:
            Emit(*node.arguments[0]);
            out_.U8(0x13);
            break;
        case Kind::Binary: {
            Emit(*node.arguments[0]);
            Emit(*node.arguments[1]);
            static const std::map<char, int> codes = {
                {'+', 0x03}, {'-', 0x04}, {'*', 0x05}, {'/', 0x06}, {'&', 0x08}};
            out_.U8(codes.at(node.op));
            break;
        }
        case Kind::Function: {
            for (const auto& argument : node.arguments)
                Emit(*argument);
            if (node.function == "()") {
                out_.U8(0x15);
                break;
            }
            const auto entry = std::ranges::find_if(
                kFunctions, [&](const FunctionEntry& e) { return node.function == QLatin1String(e.name); });
            if (entry->fixedArguments >= 0)
                out_.U8(0x41), out_.U16(entry->index);
            else
                out_.U8(0x42), out_.U8(int(node.arguments.size())), out_.U16(entry->index);
            break;
        }
        }
    }
    QByteArray Bytes() const { return out_.bytes; }

private:
    static int Column(int column, bool rowRelative, bool columnRelative)
    {
        return column | (columnRelative ? 0x4000 : 0) | (rowRelative ? 0x8000 : 0);
    }

    const std::vector<std::pair<bool, bool>>& relative_;
    std::size_t next_ = 0;
    biff::Writer out_;
};

void Collect(const FormulaNode& node, const Worksheet& sheet, std::vector<double>& values);

double Value(const FormulaNode& node, const Worksheet& sheet)
{
    using Kind = FormulaNode::Kind;
    switch (node.kind) {
    case Kind::Number:
        return node.number;
    case Kind::Text:
        return 0;
    case Kind::Cell:
        return sheet.Number(node.range.firstRow, node.range.firstColumn);
    case Kind::Area:
        return sheet.Number(node.range.firstRow, node.range.firstColumn);
    case Kind::Unary:
        return -Value(*node.arguments[0], sheet);
    case Kind::Binary: {
        const double a = Value(*node.arguments[0], sheet);
        const double b = Value(*node.arguments[1], sheet);
        switch (node.op) {
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '*':
            return a * b;
        case '/':
            return b == 0 ? 0 : a / b;
        default:
            return 0;
        }
    }
    case Kind::Function: {
        if (node.function == "()")
            return Value(*node.arguments[0], sheet);
        std::vector<double> values;
        for (const auto& argument : node.arguments)
            Collect(*argument, sheet, values);
        if (node.function == "SUM" || node.function == "AVERAGE") {
            double sum = 0;
            for (const double v : values)
                sum += v;
            return node.function == "SUM" ? sum : values.empty() ? 0 : sum / double(values.size());
        }
        if (node.function == "COUNT")
            return double(values.size());
        if (node.function == "MIN" || node.function == "MAX")
            return values.empty()           ? 0
                   : node.function == "MIN" ? *std::ranges::min_element(values)
                                            : *std::ranges::max_element(values);
        const double a = values.empty() ? 0 : values[0];
        if (node.function == "ABS")
            return std::abs(a);
        if (node.function == "INT")
            return std::floor(a);
        const double digits = values.size() > 1 ? values[1] : 0;
        const double scale = std::pow(10.0, digits);
        return std::round(a * scale) / scale;
    }
    }
    return 0;
}

void Collect(const FormulaNode& node, const Worksheet& sheet, std::vector<double>& values)
{
    if (node.kind != FormulaNode::Kind::Area && node.kind != FormulaNode::Kind::Cell) {
        values.push_back(Value(node, sheet));
        return;
    }
    for (int r = node.range.firstRow; r <= node.range.lastRow; ++r)
        for (int c = node.range.firstColumn; c <= node.range.lastColumn; ++c)
            if (const Cell* cell = sheet.CellAt(r, c); cell && cell->kind == CellKind::Number)
                values.push_back(cell->number);
}

} // namespace

CompiledFormula CompileR1C1(const QString& text, int row, int column)
{
    CompiledFormula result;
    if (!text.startsWith('=')) {
        result.error = QStringLiteral("vzorec nezačíná znakem =");
        return result;
    }
    Parser parser(text, row, column);
    try {
        result.tree = parser.Parse();
    } catch (...) {
        result.error = parser.Problem();
        return result;
    }
    Emitter emitter(parser.relative_);
    emitter.Emit(*result.tree);
    result.formula.tokens = emitter.Bytes();
    return result;
}

double Evaluate(const CompiledFormula& formula, const Worksheet& sheet)
{
    return formula.tree ? Value(*formula.tree, sheet) : 0;
}

} // namespace kib
