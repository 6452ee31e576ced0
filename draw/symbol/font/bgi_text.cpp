/*
 * Publishes the fields of map elements and texts, and makes their rectangle and start point when
 * first asked for.
 */
#include "draw/symbol/font/bgi_text.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TBGIBaseElement, "E_BGI")
{
    p.Field("Cislo", &Self::FCislo);
    p.Field("Druh", &Self::FDruh);
    p.Field("Barva", &Self::FBarva);
    p.Field("Znacka", &Self::FZnacka);
    p.Field("Presnost", &Self::FPresnost);
}

KIB_PUBLISH(TRectBGIElement, "E_BGI") {}

KIB_PUBLISH(TBGIText, "E_BGI")
{
    p.Field("CodePage", &Self::FCodePage);
    p.Field("Veta", &Self::FVeta);
}

TRectangle* TRectBGIElement::GetRect()
{
    if (!FRect)
        FRect = New<TRectangle>();
    return FRect;
}

// Being const, it makes no rectangle: until one is set or made through GetRect, the region is
// empty.
TDoubleRect TRectBGIElement::GetRegion() const
{
    return FRect ? FRect->GetDoubleRect() : TDoubleRect::Empty();
}

TCoordinate* TBGIText::GetVychoziBod()
{
    if (!FVychoziBod)
        FVychoziBod = New<T2DCoordinate>();
    return FVychoziBod;
}

} // namespace kib
