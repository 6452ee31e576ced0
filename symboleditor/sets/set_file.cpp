/*
 * Translates between the bytes of a set's files and the structures the editor works on: the
 * 128-byte header and the 28-byte description records. Loaded text goes through ZObsahu, which
 * decodes each record with ZeZaznamu and places it with Insert; Obsah encodes the collection back
 * through Zaznam. Insert finds its place by binary search, so the records must stay sorted by
 * Compare at all times.
 */
#include "symboleditor/sets/set_file.h"

#include "symboleditor/windows/events.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace kib::zvonkar {

bool THlavickaFontu::MaZnacku() const
{
    return Bajty[0] == 0x50 && Bajty[1] == 0x4B && Bajty[2] == 0x08 && Bajty[3] == 0x08;
}

THlavickaFontu THlavickaFontu::Nova(quint8 typ, quint8 kod)
{
    THlavickaFontu hlavicka;
    hlavicka.Bajty[0] = 0x50;
    hlavicka.Bajty[1] = 0x4B;
    hlavicka.Bajty[2] = 0x08;
    hlavicka.Bajty[3] = 0x08;
    // The text is stored with its length byte, which the `*` then covers.
    const std::string text = Kam("Uživatelská znaková sada\r\nKavoN\r\n");
    hlavicka.Bajty[4] = '*';
    std::copy(text.begin(), text.end(), hlavicka.Bajty.begin() + 5);
    // Type 1 with variant 2 gives 0x82, which TypSady and KodPisma split again.
    hlavicka.Bajty[125] = static_cast<quint8>(typ << 7 | (kod & 0x7F));
    return hlavicka;
}

std::array<char, kDelkaPopisu> TPopisZnacky::Zaznam() const
{
    // Starts zeroed, so a name shorter than 20 bytes is padded up to the height at byte 22.
    std::array<char, kDelkaPopisu> zaznam{};
    zaznam[0] = static_cast<char>(Kod);
    const size_t delka = std::min<size_t>(Jmeno.size(), kMaxJmenoZnacky);
    zaznam[1] = static_cast<char>(delka);
    std::memcpy(zaznam.data() + 2, Jmeno.data(), delka);
    qToLittleEndian(Vyska, zaznam.data() + 22);
    zaznam[26] = static_cast<char>(RefX);
    zaznam[27] = static_cast<char>(RefY);
    return zaznam;
}

TPopisZnacky TPopisZnacky::ZeZaznamu(const char* zaznam)
{
    TPopisZnacky popis;
    popis.Kod = static_cast<quint8>(zaznam[0]);
    // The length byte is read as unsigned and capped: a stored 200 takes 20 bytes and stops before
    // the height.
    const int delka = std::min<int>(static_cast<quint8>(zaznam[1]), kMaxJmenoZnacky);
    popis.Jmeno.assign(zaznam + 2, delka);
    popis.Vyska = qFromLittleEndian<float>(zaznam + 22);
    popis.RefX = static_cast<qint8>(zaznam[26]);
    popis.RefY = static_cast<qint8>(zaznam[27]);
    return popis;
}

TPopisZnacky NovyPopisZnacky(quint8 kod)
{
    TPopisZnacky popis;
    popis.Kod = kod;
    return popis;
}

int Compare(const TPopisZnacky& a, const TPopisZnacky& b)
{
    if (a.Jmeno == b.Jmeno)
        return a.Kod < b.Kod ? -1 : a.Kod > b.Kod ? 1 : 0;
    if (a.Jmeno.empty())
        return 1;
    if (b.Jmeno.empty())
        return -1;
    // Byte order of the code-page text, as unsigned bytes.
    const int rozdil = std::memcmp(a.Jmeno.data(), b.Jmeno.data(), std::min(a.Jmeno.size(), b.Jmeno.size()));
    if (rozdil != 0)
        return rozdil < 0 ? -1 : 1;
    // One name is a prefix of the other here, and equal names returned above, so the lengths
    // differ: "AB" comes before "ABC".
    return a.Jmeno.size() < b.Jmeno.size() ? -1 : 1;
}

bool TPopisyZnacek::Insert(const TPopisZnacky& popis)
{
    const auto misto = std::lower_bound(polozky_.begin(), polozky_.end(), popis,
                                        [](const auto& a, const auto& b) { return Compare(a, b) < 0; });
    if (misto != polozky_.end() && Compare(*misto, popis) == 0)
        return false;
    polozky_.insert(misto, popis);
    return true;
}

// Searches linearly because the order is by name, not code. The pointer holds only until the
// collection next changes.
const TPopisZnacky* TPopisyZnacek::PopisPro(quint8 kod) const
{
    const auto it = std::find_if(polozky_.begin(), polozky_.end(), [&](const auto& p) { return p.Kod == kod; });
    return it == polozky_.end() ? nullptr : &*it;
}

void TPopisyZnacek::Nahrad(const TPopisZnacky& popis)
{
    const auto it =
        std::find_if(polozky_.begin(), polozky_.end(), [&](const auto& p) { return p.Kod == popis.Kod; });
    // With name and code unchanged the sort position is the same, so overwriting in place keeps
    // the order.
    if (it != polozky_.end() && it->Jmeno == popis.Jmeno) {
        *it = popis;
        return;
    }
    if (it != polozky_.end())
        polozky_.erase(it);
    // A changed name may belong elsewhere, so the record is placed anew; if an equal name and code
    // is already held, that one stays.
    Insert(popis);
}

std::string TPopisyZnacek::Obsah() const
{
    std::string obsah;
    for (const TPopisZnacky& popis : polozky_) {
        const auto zaznam = popis.Zaznam();
        obsah.append(zaznam.data(), zaznam.size());
    }
    return obsah;
}

bool TPopisyZnacek::ZObsahu(const std::string& obsah)
{
    if (obsah.size() < kDelkaPopisu)
        return false;
    // 60 bytes give two records and leave 4 unread. Records are added to those already held.
    for (size_t at = 0; at + kDelkaPopisu <= obsah.size(); at += kDelkaPopisu)
        Insert(TPopisZnacky::ZeZaznamu(obsah.data() + at));
    return true;
}

TSadaR NovaSadaR()
{
    TSadaR sada;
    sada.Nazev = Kam("Nepojmenovaná sada");
    return sada;
}

std::string PriponaSady(quint8 typ, quint8 kod)
{
    // The type decides first, so a symbol set gets its extension whatever its variant.
    if (typ == tsZnacky)
        return ".ZVF";
    switch (kod) {
    case kpIBM:
        return ".UVF";
    case kpKamenicky:
        return ".KVF";
    case kpLatin2:
        return ".LVF";
    default:
        return {};
    }
}

} // namespace kib::zvonkar
