/*
 * Keeps named colours in palettes and turns colour codes into colours. A code with bit 15 set
 * carries its own colour, five bits for each component, and any other code is an index into the
 * shared system palette. That palette gets its defaults on first use and can be replaced as a
 * whole from a file, which changes what index codes give from then on.
 */
#include "draw/geometry/palette.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

bool IsPacked(int code)
{
    return (code & 0x8000) != 0;
}

// The setter clears its own byte before it puts the new value in: with shift 8, 0x332211 and the
// value 0xAA give 0x33AA11.
void PublishComponent(Publisher<TRGB_Color>& p, const char* name, int shift)
{
    p.Property(
        name, [shift](TRGB_Color& entry) { return static_cast<quint8>(entry.GetAsInteger() >> shift); },
        [shift](TRGB_Color& entry, quint8 value) {
            entry.SetAsInteger((entry.GetAsInteger() & clWhite & ~(0xFF << shift)) | value << shift);
        });
}

} // namespace

QString PaletFile;

KIB_PUBLISH(TRGB_Color, "E_color")
{
    PublishComponent(p, "R", 0);
    PublishComponent(p, "G", 8);
    PublishComponent(p, "B", 16);
    p.Field("Comment", &TRGB_Color::FComment);
}

KIB_PUBLISH(TColorPalette, "E_color")
{
    p.Command("NextRGBColor", &TColorPalette::SetNextRGBColor);
    p.Command("NextColor", &TColorPalette::SetNextColor);
    p.Method("AddColorName", &TColorPalette::AddColorName, {"Color", "Name"});
}

void TColorPalette::AddColorName(TColor color, const QString& name)
{
    AddNamed<TRGB_Color>(name)->SetAsInteger(color);
}

void TColorPalette::SetNextColor(TColor color)
{
    // Count() is read before the entry is added, so the first colour is numbered 0.
    AddColorName(color, DefaultColorName(Count()));
}

void TColorPalette::SetNextRGBColor(const QString& text)
{
    // Parts left off the end get defaults: "255, 128" gives red 255, green 128, blue 0 and the
    // name "Color". Whatever follows a fourth comma is dropped.
    const QStringList parts = text.isEmpty() ? QStringList() : text.split(u',');
    const auto component = [&](int index) { return StrToInt(parts.value(index, "0").trimmed()); };
    AddColorName(RgbColor(component(0), component(1), component(2)), parts.value(3, "Color").trimmed());
}

// Null for an index out of range and for an element that is not an integer one. GetColor then
// answers black, and PutColor does nothing.
TIntegerElement* TColorPalette::Entry(int index) const
{
    return index >= 0 && index < Count() ? As<TIntegerElement>(Get(index)) : nullptr;
}

TColor TColorPalette::GetColor(int index) const
{
    TIntegerElement* entry = Entry(index);
    return entry ? entry->GetAsInteger() : clBlack;
}

void TColorPalette::PutColor(int index, TColor color)
{
    if (TIntegerElement* entry = Entry(index))
        entry->SetAsInteger(color);
}

std::vector<PaletteEntry> TColorPalette::Entries() const
{
    std::vector<PaletteEntry> entries;
    // Elements that hold no colour are listed too, as black, so that positions in the list match
    // the palette's indexes.
    for (int index = 0; index < Count(); ++index)
        entries.push_back({GetColor(index), Get(index)->StoreName() ? Get(index)->GetName() : QString()});
    return entries;
}

void TColorPalette::SetEntries(const std::vector<PaletteEntry>& entries)
{
    FreeAll();
    for (const auto& [color, name] : entries)
        AddColorName(color, name);
}

TColorPalette* SystemColorPalette()
{
    // Never destroyed, so that it outlasts whatever still draws while the program ends.
    static Ref<TColorPalette>& palette = *new Ref<TColorPalette>;
    if (!palette) {
        palette = New<TColorPalette>().Release();
        palette->SetEntries(DefaultPalette());
    }
    return palette;
}

TColor DejBarvicku(int code)
{
    // The cast brings 32769 and -32767 to the same word, as the low 16 bits of both are 0x8001.
    return IsPacked(code) ? KavonWtoWinColor(static_cast<qint16>(code))
                          : SystemColorPalette()->GetColor(code);
}

qint16 DejBarvickuKavonW(int code)
{
    return IsPacked(code) ? static_cast<qint16>(code) : WinColorToKavonW(DejBarvicku(code));
}

TColor KavonWtoWinColor(qint16 word)
{
    if (!IsPacked(word))
        return clBlack;
    // The word is the negative of its colour bits, so it is negated first. A full 31 becomes 255,
    // where times 8 would stop at 248 and dim white.
    const auto component = [packed = -word](int shift) {
        const int bits = packed >> shift & 31;
        return bits == 31 ? 255 : bits * 8;
    };
    return RgbColor(component(10), component(5), component(0));
}

qint16 WinColorToKavonW(TColor color)
{
    // Division by 8 loses the low three bits: 203 is stored as 25 and comes back as 200. White is
    // 32767 before the minus and -32767 after it, which sets bit 15.
    return static_cast<qint16>(-(RedOf(color) / 8 << 10 | GreenOf(color) / 8 << 5 | BlueOf(color) / 8));
}

void NactiBarvickuZeSouboru(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    try {
        // The file is read before SetEntries empties the palette, so a read that throws leaves the
        // present colours in place.
        SystemColorPalette()->SetEntries(ReadPaletteFile(fileName));
    } catch (const NotAPaletteError& error) {
        ShowMessage(error.Text());
    } catch (const FileError&) {
        // No message here: the global name is emptied, whichever file name was passed in.
        PaletFile.clear();
    }
}

} // namespace kib
