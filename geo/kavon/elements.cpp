/*
 * Publishes the values of the drawing elements under the names by which they are stored and looked
 * up, and holds the few methods that need more than a field. A line's links travel as one block of
 * bytes, an exported area collects its source's values into a dynamic set, and a text makes its
 * start point when first asked.
 */
#include "geo/kavon/elements.h"

#include "geo/space/properties.h"
#include "kernel/reflection/properties.h"
#include "kernel/reflection/publisher.h"

#include <QtEndian>

namespace kib {

KIB_PUBLISH(TKavoNElement, "E_Kavon")
{
    // Group reads and writes FDruh, which is stored as Druh; storing both would write one value
    // twice.
    p.Redeclare("Group").NotStored();
    p.Field("Identifier", &Self::FIdentifier);
    p.Field("Druh", &Self::FDruh);
    p.Field("Barva", &Self::FBarva);
    p.Field("Znacka", &Self::FZnacka);
    p.Field("Flag", &Self::FFlag);
}

KIB_PUBLISH(TKavonLineElement, "E_Kavon")
{
    p.Field("Presnost", &Self::FPresnost);
    p.Field("ExtraZnacka", &Self::FExtraZnacka);
    // Left out when all five links are zero, the value a new line starts with. NedrziSe, all -1,
    // differs from that and is stored.
    p.Property("LineAttributes", &Self::PackAttributes, &Self::UnpackAttributes).StoredIf([](Self& line) {
        return line.FLineAttributes != TLineAttributes{};
    });
}

// Five 32-bit numbers, low byte first on every machine, so a link of 1 becomes the bytes 01 00 00
// 00.
QByteArray TKavonLineElement::PackAttributes() const
{
    QByteArray packed(sizeof(TLineAttributes), 0);
    qToLittleEndian<qint32>(FLineAttributes.data(), qsizetype(FLineAttributes.size()), packed.data());
    return packed;
}

// Short input is padded with zeros, so 8 bytes give two links and three zeros; bytes past the
// twentieth are ignored.
void TKavonLineElement::UnpackAttributes(const QByteArray& packed)
{
    const QByteArray whole = packed.leftJustified(sizeof(TLineAttributes), 0);
    qFromLittleEndian<qint32>(whole.constData(), qsizetype(FLineAttributes.size()), FLineAttributes.data());
}

KIB_PUBLISH(TKavonPointElement, "E_Kavon")
{
    p.Field("Presnost", &Self::FPresnost);
}

KIB_PUBLISH(TKavonAreaElement, "E_Kavon") {}

KIB_PUBLISH(TKavonExportAreaElement, "E_Kavon") {}

void TKavonExportAreaElement::SetExportProperties(TElement* source)
{
    // Cleared first, so a null source leaves no values of an earlier one.
    SetProperties(nullptr);
    if (!source)
        return;
    const Owned<TDynamicProperties> values = New<TDynamicProperties>();
    if (const auto* carrier = As<TPropertyGeometryElement>(source)) {
        if (auto* dynamic = As<TDynamicProperties>(carrier->GetProperties())) {
            for (const QString& name : dynamic->Names())
                values->SetPropertyByName(name, dynamic->GetPropertyByName(name));
        }
    }
    for (const PropertyInfo* property : source->Class().Properties()) {
        // Names the area publishes itself are skipped: a source's Druh does not come along, and
        // the area's own stays in force. Object-valued properties are left out too.
        if (property->IsReadable() && property->type.kind != tkClass && !Class().FindProperty(property->name))
            values->SetPropertyByName(property->name, ReadPropertyValue(*source, *property));
    }
    SetProperties(values);
}

KIB_PUBLISH(TKavonTextElement, "E_Kavon")
{
    p.Field("Font", &Self::FFont);
    p.Field("Vyska", &Self::FVyska);
    p.Field("KoefSirky", &Self::FKoefSirky);
    p.Field("Smer", &Self::FSmer);
    p.Alias("Direction", "Smer");
    p.Field("Sklon", &Self::FSklon);
    p.Field("Rozestupy", &Self::FRozestupy);
    p.Field("Atributy", &Self::FAtributy);
    p.Field("RezimTextu", &Self::FRezimTextu);
    p.Field("CodePage", &Self::FCodePage);
    // Both coordinates go through GetStartPoint, so they may be set in either order, and even
    // reading one creates the point.
    p.Property(
        "StartX", [](Self& text) { return text.GetStartPoint()->GetX(); },
        [](Self& text, double x) { text.GetStartPoint()->SetX(x); });
    p.Property(
        "StartY", [](Self& text) { return text.GetStartPoint()->GetY(); },
        [](Self& text, double y) { text.GetStartPoint()->SetY(y); });
}

TCoordinate* TKavonTextElement::GetStartPoint()
{
    if (!FStartPoint)
        FStartPoint = New<T2DCoordinate>();
    return FStartPoint;
}

void TKavonTextElement::SetStartPoint(TDoubleCoord point)
{
    GetStartPoint()->SetCoord(point);
}

} // namespace kib
