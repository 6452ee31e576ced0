/*
 * Builds area symbols from the blocks of a definition file when they are asked for, and remembers
 * them by code. A lookup tries byCode_ first, then the file, and at last makes a red symbol, so it
 * does not come back empty-handed. The file is opened at the first need and shared between sets
 * through a static cache. Each block gets a reader of its own, because the reader carries state
 * from one line to the next.
 */
#include "draw/symbol/area/area_symbol_set.h"

#include "draw/symbol/definition_file.h"
#include "draw/symbol/file_cache.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"

namespace kib {
namespace {

constexpr int kFirstCode = 1000;
constexpr int kRed = 11;

/// Reads one symbol. What it has read so far bears on the stripes that follow.
class TCteniPlosnychZnacek {
public:
    explicit TCteniPlosnychZnacek(bool pageSizesAllowed) : pageSizesAllowed_(pageSizesAllowed) {}

    // Entries are taken in file order, so PODKLAD and REZIM affect only the stripes after them.
    // Null means that the block makes no usable symbol.
    Owned<TPlosnaZnacka> CtiPlosnouZnacku(const DefinitionEntry& block)
    {
        auto symbol = New<TPlosnaZnacka>();
        for (const DefinitionEntry& entry : block.entries) {
            if (entry.isBlock) {
                if (TVrstvaSraf layer = CtiVrstvu(entry); !layer.Srafy.empty())
                    symbol->PridejZnacku(std::move(layer));
            } else if (entry.Is(u"KOD")) {
                symbol->FKod = entry.Integer();
            } else if (entry.Is(u"NAZEV")) {
                symbol->FNazev = entry.value;
            } else if (entry.Is(u"NAHRADNIZNACKA")) {
                symbol->FNahradniZnacka = entry.Integer();
            } else if (entry.Is(u"ZAKLADNIZNACKA")) {
                symbol->FZakladniZnacka = entry.Integer();
            } else if (entry.Is(u"PODKLAD")) {
                symbol->FPodklad = background_ = entry.Integer();
            } else if (entry.Is(u"REZIM")) {
                absolute_ = pageSizesAllowed_ && entry.value == "A";
            }
        }
        symbol->FBackgroundOnly = backgroundOnly_;
        // A background alone is not enough: without a code, or with neither a base symbol nor a
        // layer that has stripes, the block is rejected.
        if (symbol->FKod < 0 || (symbol->FZakladniZnacka < 1 && symbol->FZnacky.empty()))
            return nullptr;
        return symbol;
    }

private:
    TVrstvaSraf CtiVrstvu(const DefinitionEntry& block)
    {
        TVrstvaSraf layer;
        for (const DefinitionEntry& entry : block.entries) {
            if (entry.Is(u"UHEL")) {
                // The sign is dropped and whole steps of 45 degrees are counted: 135 gives 3,
                // BackDiagonal, 180 wraps to 0, Horizontal, and -45 counts as 45.
                layer.Uhel = static_cast<HatchDirection>(RoundToEven(std::abs(entry.Real())) / 45 % 4);
            } else if (entry.isBlock) {
                // ForEachHatchRun needs positive widths, so stripes without one are dropped here.
                if (const TSrafa band = CtiSrafu(entry); band.Sirka > 0)
                    layer.Srafy.insert(layer.Srafy.begin(), band);
            }
        }
        return layer;
    }

    TSrafa CtiSrafu(const DefinitionEntry& block)
    {
        static const QHash<QString, double TSrafa::*> sizes = {
            {"SIRKA", &TSrafa::Sirka}, {"VZDALENOST", &TSrafa::Vzdalenost},
            {"D1", &TSrafa::vzVzd1},   {"DELKAVZORU", &TSrafa::VzDelka},
            {"D2", &TSrafa::vzVzd2},   {"DX", &TSrafa::dx}};

        TSrafa band{.Absolutne = absolute_};
        for (const DefinitionEntry& entry : block.entries) {
            // A name that is not in the table yields a null member pointer, and the entry is tried
            // as X or BARVA.
            if (const auto size = sizes.value(entry.name)) {
                band.*size = entry.Real();
            } else if (entry.Is(u"X")) {
                band.x = entry.Integer();
            } else if (entry.Is(u"BARVA")) {
                band.Barva = entry.Integer();
                // The external colour is -1, the same number as kNoBackground, so it needs its own
                // test: equal codes there do not mean equal colours.
                if (band.Barva != background_ || band.Barva == TSrafa::kExternalColor)
                    backgroundOnly_ = false;
            }
        }
        return band;
    }

    bool pageSizesAllowed_;
    bool absolute_ = false;
    int background_ = TPlosnaZnacka::kNoBackground;
    bool backgroundOnly_ = true;
};

} // namespace

KIB_PUBLISH(TPlosneZnacky, "E_PlosneZnacky") {}

const DefinitionFile* TPlosneZnacky::File()
{
    // Once a file is held, a later change of FName has no effect. If none could be had, the next
    // call tries again.
    if (!file_) {
        static FileCache<DefinitionFile> cache;
        file_ = cache.Get(FName, [](const QString& path) {
            return DefinitionFile(
                path, {{"", "PLOSNAZNACKA"}, {"PLOSNAZNACKA", "VRSTVASRAF"}, {"VRSTVASRAF", "SRAFA"}});
        });
        if (file_)
            file_->ReportDamage();
    }
    return file_.get();
}

TPlosnaZnacka* TPlosneZnacky::AddSymbol(const DefinitionEntry& block, bool pageSizesAllowed)
{
    const auto symbol = TCteniPlosnychZnacek(pageSizesAllowed).CtiPlosnouZnacku(block);
    AddElement(symbol);
    // Of several symbols with one code the first stays. The test looks at the value, not the key,
    // so an entry whose Ref is null is replaced.
    if (symbol && !byCode_.value(symbol->FKod))
        byCode_.insert(symbol->FKod, symbol.Get());
    return symbol;
}

TPlosnaZnacka* TPlosneZnacky::PridejZnackuDleKodu(int code)
{
    // Does not look for a symbol already held, so a second call with the same code adds a second
    // element.
    const DefinitionEntry* block = !File() ? nullptr : code < kFirstCode ? file_->First() : file_->Find(code);
    return block ? AddSymbol(*block, true) : nullptr;
}

TPlosnaZnacka* TPlosneZnacky::VratZnackuDleKodu(int code)
{
    TPlosnaZnacka* symbol = byCode_.value(code);
    if (symbol)
        return symbol;

    symbol = PridejZnackuDleKodu(code);
    if (!symbol) {
        PostProtocolLine(QString("ARE symbol %1 Err").arg(code));
        symbol = Add<TPlosnaZnacka>();
        symbol->FKod = code;
        symbol->FPodklad = kRed;
    }
    // Files the symbol under the code asked for, which can differ from its own: code 5 yields the
    // file's first symbol, whose KOD may be 1001. Red symbols are kept too, which is why a missing
    // code is reported once.
    byCode_.insert(code, symbol);
    return symbol;
}

void TPlosneZnacky::PridejVsechnyZnacky()
{
    if (!File())
        return;
    for (const DefinitionEntry& block : file_->Symbols())
        AddSymbol(block, false);
}

QStringList TPlosneZnacky::VratListKodu()
{
    QStringList codes;
    if (!File())
        return codes;
    // Reads the blocks without building symbols, so codes of blocks that the reader would reject
    // are listed as well.
    for (const DefinitionEntry& block : file_->Symbols()) {
        for (const DefinitionEntry& entry : block.entries) {
            if (entry.Is(u"KOD"))
                codes << QString::number(entry.Integer());
        }
    }
    return codes;
}

void TPlosneZnacky::SetNabidka(bool offered)
{
    // Setting the same state again keeps the symbols. FreeAll leaves the keys in byCode_, so
    // lookups count on the Ref of a freed symbol being null.
    if (std::exchange(FNabidka, offered) != offered)
        FreeAll();
}

} // namespace kib
