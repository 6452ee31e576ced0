#pragma once

#include "draw/symbol/font/symbol_font.h"
#include "draw/symbol/line/line_symbol.h"

#include <unordered_map>

namespace kib {

class DefinitionFile;

/// The line symbols of one file, such as Linie.txt. They serve any device and scale.
class TLinioveZnacky : public TEntity {
    KIB_CLASS(TLinioveZnacky, TEntity)
public:
    explicit TLinioveZnacky(QString fileName = {}) : fileName_(std::move(fileName)) {}

    /// Code 0 is the file's first symbol. One that the file lacks is reported to the protocol, once, and
    /// drawn as a full line.
    TLiniovaZnacka& VratZnackuDleKodu(int code);

private:
    std::optional<TLiniovaZnacka> CtiLiniovouZnacku(int code);

    QString fileName_;
    std::shared_ptr<const DefinitionFile> file_;
    Owned<TBGISymbol> glyphs_ = New<TBGISymbol>();
    std::unordered_map<int, TLiniovaZnacka> symbols_;
};

} // namespace kib
