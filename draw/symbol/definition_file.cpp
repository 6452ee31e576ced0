/*
 * Reads a symbol file into a tree of entries in the constructor and then only answers questions
 * about it. Blocks being read lie on a stack, and each moves into its parent, or into the list of
 * symbols, at its [END]. Values stay text until a caller asks for a number or flag.
 */
#include "draw/symbol/definition_file.h"

#include "kernel/message.h"
#include "kernel/text/line_tokenizer.h"
#include "kernel/text/parameter_file.h"

namespace kib {

int DefinitionEntry::Integer() const
{
    return TCtiRadekClass(value).DejInteger();
}

double DefinitionEntry::Real() const
{
    return TCtiRadekClass(value).DejReal();
}

bool DefinitionEntry::Flag() const
{
    return TCtiRadekClass(value).DejBoolean();
}

DefinitionFile::DefinitionFile(const QString& path, const QMultiHash<QString, QString>& nesting) : path_(path)
{
    TCteniParametru reader(path);
    std::vector<DefinitionEntry> open;
    for (bool last = !reader.SouborOK(); !last;) {
        const ParameterLine line = reader.DejRadek();
        // Noted before the line is handled, so the last line still counts. A file that cannot be
        // read gives no symbols and no damage.
        last = line.PosledniRadek;
        const QString header = line.JeToInfo ? line.HodnotaParametru : QString();

        if (nesting.contains(QString(), header)) {
            // A symbol's header starts afresh at any depth; whatever was still open is dropped and
            // noted as damage.
            damaged_ |= !open.empty();
            open = {{.name = header, .isBlock = true}};
        } else if (open.empty()) {
            continue;
        } else if (line.JeToParametr) {
            open.back().entries.push_back({line.NazevParametru, line.HodnotaParametru});
        } else if (nesting.contains(open.back().name, header)) {
            open.push_back({.name = header, .isBlock = true});
        } else if (header == "END") {
            DefinitionEntry block = std::move(open.back());
            open.pop_back();
            if (open.empty())
                AddSymbol(std::move(block));
            else
                open.back().entries.push_back(std::move(block));
        }
    }
    damaged_ |= !open.empty();
}

void DefinitionFile::AddSymbol(DefinitionEntry symbol)
{
    // A symbol whose KOD is not its first entry can be reached through Symbols, but not through
    // Find.
    if (!symbol.entries.empty() && symbol.entries.front().Is(u"KOD")) {
        const int code = symbol.entries.front().Integer();
        if (!byCode_.contains(code))
            byCode_.insert(code, symbols_.size());
    }
    symbols_.push_back(std::move(symbol));
}

const DefinitionEntry* DefinitionFile::Find(int code) const
{
    const auto found = byCode_.constFind(code);
    return found == byCode_.constEnd() ? nullptr : &symbols_[*found];
}

void DefinitionFile::ReportDamage() const
{
    if (damaged_)
        PostProtocolLine("V souboru značek " + path_ + " chybí [END]");
}

} // namespace kib
