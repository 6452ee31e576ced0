#pragma once

#include <QHash>
#include <QMultiHash>
#include <QString>

#include <vector>

/// The form that line-symbol and area-symbol files share: NAME=VALUE lines in nested blocks, each from its
/// header in brackets to [END].
namespace kib {

/// A parameter, or a block with its own entries.
struct DefinitionEntry {
    /// In capitals.
    QString name;
    QString value;
    bool isBlock = false;
    std::vector<DefinitionEntry> entries;

    bool IsBlock(QStringView header) const { return isBlock && name == header; }
    bool Is(QStringView parameter) const { return !isBlock && name == parameter; }

    /// The first number in the value, or 0.
    int Integer() const;
    double Real() const;
    /// The first of 1, A, T (true) or 0, N, F (false) in the value.
    bool Flag() const;
};

class DefinitionFile {
public:
    /// `nesting` maps a header to those that may stand in its block, and the empty text to the header of a
    /// symbol. Other headers are passed over. A symbol that lacks an [END] is left out.
    DefinitionFile(const QString& path, const QMultiHash<QString, QString>& nesting);

    const std::vector<DefinitionEntry>& Symbols() const { return symbols_; }
    /// The first symbol whose first line gives that KOD.
    const DefinitionEntry* Find(int code) const;
    const DefinitionEntry* First() const { return symbols_.empty() ? nullptr : &symbols_.front(); }

    /// Writes a protocol line if a symbol was left out.
    void ReportDamage() const;

private:
    void AddSymbol(DefinitionEntry symbol);

    QString path_;
    std::vector<DefinitionEntry> symbols_;
    QHash<int, size_t> byCode_;
    bool damaged_ = false;
};

} // namespace kib
