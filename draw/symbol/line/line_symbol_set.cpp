/*
 * Reads line symbols from a definition file and keeps them by code. VratZnackuDleKodu answers from
 * symbols_ or has CtiLiniovouZnacku read the block of the symbol, whose chains and members come
 * from the other Cti functions. Those return nothing for a block that cannot be used, and their
 * caller leaves it out; a whole symbol that fails is replaced by a full line. The file is loaded
 * when a symbol is first read.
 */
#include "draw/symbol/line/line_symbol_set.h"

#include "draw/geometry/angles.h"
#include "draw/symbol/definition_file.h"
#include "draw/symbol/file_cache.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"

namespace kib {
namespace {

std::shared_ptr<const DefinitionFile> LoadFile(const QString& fileName)
{
    // Being static, the cache is shared by the symbol sets, so they go through the same one for a
    // file they have in common.
    static FileCache<DefinitionFile> cache;
    return cache.Get(fileName, [](const QString& path) {
        return DefinitionFile(
            path,
            {{"", "LINIOVAZNACKA"}, {"LINIOVAZNACKA", "RETEZ"}, {"RETEZ", "CLANEK"}, {"RETEZ", "ZVONKAR"}});
    });
}

void SetFlag(quint16& status, quint16 flag, bool on)
{
    status = on ? status | flag : status & ~flag;
}

bool IsLeft(const QString& side)
{
    // The first L, P or R decides, in either case. In "vlevo" the V is passed over and the L means
    // left; "vpravo" meets its P first. Text with none of the three means right.
    const auto letter =
        std::ranges::find_if(side, [](QChar c) { return QStringView(u"LPR").contains(c.toUpper()); });
    return letter != side.end() && letter->toUpper() == u'L';
}

void SetMemberParameter(TLinZnacka& member, const DefinitionEntry& entry)
{
    // kShearAtCorner has no name here, so a file cannot set it; CtiZvonkar gives it to glyphs.
    static const QHash<QString, MemberFlag> flags = {{"NATACET", kNatacet},
                                                     {"LAMATZNACKU", kLamatZnacku},
                                                     {"LAMATMEZERU", kLamatMezeru},
                                                     {"CENTROVAT", kCentrovat},
                                                     {"KRESLITPOSLEDNI", kKreslitPosledni},
                                                     {"KRESLITZBYTEK", kKreslitZbytek},
                                                     {"PRVNIBOD", kPrvniBod},
                                                     {"POSLEDNIBOD", kPosledniBod},
                                                     {"LOMBOD", kLomBod},
                                                     {"LOMBOD0", kLomBod0},
                                                     {"LOMBOD1", kLomBod1}};

    // Negative lengths become 0, as they would give room back to the walk along the line. Unknown
    // names are passed over.
    if (flags.contains(entry.name))
        SetFlag(member.Status, flags[entry.name], entry.Flag());
    else if (entry.Is(u"VELIKOST"))
        member.Velikost = std::max(entry.Real(), 0.0);
    else if (entry.Is(u"VZDALENOST"))
        member.Vzdalenost = std::max(entry.Real(), 0.0);
    else if (entry.Is(u"UHEL"))
        member.Uhel = DejRadZeStupnu(entry.Real());
    else if (entry.Is(u"SILA"))
        member.Sila = entry.Real();
}

std::optional<TLinZnacka> CtiClanek(const DefinitionEntry& block)
{
    TLinZnacka member;
    for (const DefinitionEntry& entry : block.entries)
        SetMemberParameter(member, entry);
    // A member with a gap but no length is kept and acts as a plain gap.
    if (member.Velikost == 0 && member.Vzdalenost == 0)
        return std::nullopt;
    // The drawing depends on both length and angle, so it waits until the whole block is read.
    member.VyrobDefinici();
    return member;
}

std::optional<TLinZnacka> CtiZvonkar(const DefinitionEntry& block, TBGISymbol& glyphs)
{
    // Unlike a dash, a glyph starts without kKreslitZbytek: the piece that fits at the end of the
    // line is left out unless the file asks for it.
    TLinZnacka member{.Status = kNatacet | kLamatZnacku | kShearAtCorner | kLamatMezeru};
    TZvonkarZn glyph;
    for (const DefinitionEntry& entry : block.entries) {
        if (entry.Is(u"SOUBOR"))
            glyph.Soubor = entry.value;
        else if (entry.Is(u"KOD"))
            glyph.Kod = std::in_range<quint8>(entry.Integer()) ? entry.Integer() : 0;
        else if (!entry.Is(u"LAMATMEZERU"))
            SetMemberParameter(member, entry);
    }
    // Codes outside 0 to 255 were turned into 0 above, so 300 is dropped here just like a missing
    // code.
    if (glyph.Kod == 0 || member.Velikost == 0)
        return std::nullopt;

    // The font has to be chosen first, because the next call asks for the glyph by its code alone.
    glyphs.NovyFontJmenem(glyph.Soubor);
    member.Definice = glyphs.VratRealnouDefiniciZnaku(glyph.Kod, member.Velikost, member.Uhel);
    member.Zvonkar = glyph;
    return member;
}

std::optional<TRetezovaZnacka> CtiRetez(const DefinitionEntry& block, TBGISymbol& glyphs)
{
    TRetezovaZnacka chain;
    for (const DefinitionEntry& entry : block.entries) {
        if (entry.isBlock) {
            // A block that is not CLANEK is read as a glyph. Unusable members are dropped and the
            // chain goes on without them.
            if (auto member = entry.IsBlock(u"CLANEK") ? CtiClanek(entry) : CtiZvonkar(entry, glyphs))
                chain.Znacky.push_back(std::move(*member));
        } else if (entry.Is(u"ZAKLADNIZNACKA")) {
            chain.ZakladniZnacka = entry.Integer();
        } else if (entry.Is(u"VZDALENOST")) {
            chain.Vzdalenost = entry.Real();
        } else if (entry.Is(u"STRANA")) {
            chain.Vlevo = IsLeft(entry.value);
        } else if (entry.Is(u"BARVA")) {
            chain.Barva = entry.Integer();
        } else if (entry.Is(u"SILA")) {
            chain.Sila = entry.Real();
        } else if (entry.Is(u"KRESLITPRVNI")) {
            SetFlag(chain.Status, kKreslitPrvni, entry.Flag());
        } else if (entry.Is(u"HARMONIKA")) {
            SetFlag(chain.Status, kHarmonika, entry.Flag());
        }
    }
    // A chain without members is still good as a full line, unless its ZakladniZnacka is negative.
    if (chain.ZakladniZnacka < 0 && chain.Znacky.empty())
        return std::nullopt;
    return chain;
}

} // namespace

KIB_PUBLISH(TLinioveZnacky, "E_LinZnacky") {}

std::optional<TLiniovaZnacka> TLinioveZnacky::CtiLiniovouZnacku(int code)
{
    // A loaded file is kept, so its damage is reported once for this set. After a load that gave
    // nothing, the next read tries again.
    if (!file_ && (file_ = LoadFile(fileName_)))
        file_->ReportDamage();
    const DefinitionEntry* block = !file_ ? nullptr : code == 0 ? file_->First() : file_->Find(code);
    if (!block)
        return std::nullopt;

    TLiniovaZnacka symbol;
    for (const DefinitionEntry& entry : block->entries) {
        if (entry.isBlock) {
            // PridejZnacku inserts at the front, so chains later in the file are drawn beneath the
            // earlier ones.
            if (auto chain = CtiRetez(entry, *glyphs_))
                symbol.PridejZnacku(std::move(*chain));
        } else if (entry.Is(u"KOD")) {
            symbol.Kod = entry.Integer();
        } else if (entry.Is(u"NAZEV")) {
            symbol.Nazev = entry.value;
        } else if (entry.Is(u"NAHRADNIZNACKA")) {
            symbol.NahradniZnacka = entry.Integer();
        }
    }
    // Kod starts at -1, so a block without a KOD entry is refused too.
    if (symbol.Kod < 0 || symbol.Znacky.empty())
        return std::nullopt;
    return symbol;
}

TLiniovaZnacka& TLinioveZnacky::VratZnackuDleKodu(int code)
{
    // References handed out stay valid, since an unordered_map does not move its elements when it
    // grows.
    if (const auto held = symbols_.find(code); held != symbols_.end())
        return held->second;

    std::optional<TLiniovaZnacka> symbol = CtiLiniovouZnacku(code);
    if (!symbol) {
        PostProtocolLine(QString("LIN symbol %1 Err").arg(code));
        symbol.emplace().PridejZnacku({});
    }
    // The code asked for replaces the one in the file: a symbol fetched as 0 is held under 0 and
    // has Kod 0.
    symbol->Kod = code;
    return symbols_[code] = std::move(*symbol);
}

} // namespace kib
