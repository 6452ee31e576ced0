/*
 * Publishes the fills of protection, categories and notes under the names that scripts use on
 * areas and stands. The names for the kinds of protection are not written out but built from the
 * key of each kind, so a new kind gets its methods without a change here. Small lambdas adapt the
 * functions to the arguments that scripts pass, dropping a flag or supplying a fixed value.
 * RegisterLinkMethods hands both blocks to their Publishers.
 */
#include "app/forest/links/link_methods.h"

#include "app/forest/links/category_table.h"
#include "app/forest/links/protection_links.h"
#include "app/forest/links/stand_links.h"
#include "app/forest/tree/all.h"
#include "app/forest/tree/protection_kinds.h"
#include "kernel/reflection/publisher.h"

namespace kib {
namespace {

using Area = TLesniPlosnyPrvek;

/// Scripts pass every fill the flag "PtatSePriZmene", though only the one from the stand-category table asks.
template <class T>
void PublishSilentFill(Publisher<T>& p, const char* name, void (*fill)(T&))
{
    // The flag is accepted and ignored, so that scripts can call every fill alike. The function
    // pointer is copied into the closure, which outlives this call.
    p.Method(name, [fill](T& element, bool) { fill(element); }, {"PtatSePriZmene"});
}

void PublishFillsOf(Publisher<Area>& p, const ProtectionKind* kind)
{
    // A kind with the key EVL gets the names "DoplnEVLDlePor" and "DoplnEVLDlePorTEXT", so
    // changing a key also renames its methods.
    const QString fill = QString("Dopln%1DlePor").arg(kind->key);
    const QString textFill = fill + "TEXT";
    if (kind->codes) {
        // The closure copies the pointer, not the kind, and follows it when the method is called.
        // The kinds therefore have to live as long as the published methods.
        p.Method(fill, [=](Area& area, bool, bool all) { FillProtection(area, *kind, all); },
                 {"PtatSePriZmene", "celOdd"});
        p.Method(textFill, [=](Area& area, bool all) { FillProtectionText(area, *kind, all); }, {"celOdd"});
    } else {
        // A kind without a set of codes has no choice about the whole compartment: scripts cannot
        // pass celOdd, and the fill always gets false.
        p.Method(fill, [=](Area& area, bool) { FillProtection(area, *kind, false); }, {"PtatSePriZmene"});
        p.Method(textFill, [=](Area& area) { FillProtectionText(area, *kind, false); });
    }
}

void PublishOnArea(Publisher<Area>& p)
{
    for (const ProtectionKind& kind : ProtectionKinds()) {
        // A zone gets no fill methods of its own.
        if (!kind.IsZone())
            PublishFillsOf(p, &kind);
    }
    p.Method("DoplnOchrPrirDleKategPor", DoplnOchrPrirDleKategPor, {"PtatSePriZmene"});
    p.Method("DoplnOchrPrirDleKategPor1", DoplnOchrPrirDleKategPor1, {"PtatSePriZmene"});
    PublishSilentFill(p, "DoplnOchrPrirDleKategPor2", DoplnOchrPrirDleKategPor2);
    p.Method("DoplnOchrPrirText", DoplnOchrPrirText);
    // Stands publish this name too, with a function for their own type. The typed parameter of
    // each lambda selects the right one.
    p.Method("DoplnPoznamkuDleKategPor", [](Area& area) { DoplnPoznamkuDleKategPor(area); });
    p.Method("DoplnPoznamkuDleKategPor1", DoplnPoznamkuDleKategPor1);
    p.Method("doplnDoTabulek_OchrPrir", doplnDoTabulek_OchrPrir);
}

void PublishOnStand(Publisher<TPorost>& p)
{
    p.Method("KTGDlePor", KTGDlePor, {"celOdd"});
    p.Method("ZVLDlePor", ZVLDlePor, {"celOdd"});
    PublishSilentFill(p, "DoplnKTGDlePor", DoplnKTGDlePor);
    PublishSilentFill(p, "DoplnZVLDlePor", DoplnZVLDlePor);
    PublishSilentFill(p, "DoplnKTGDlePorText", DoplnKTGDlePorText);
    PublishSilentFill(p, "DoplnZVLDlePorText", DoplnZVLDlePorText);
    p.Method("DoplnPoznamkuDleKategPor", [](TPorost& stand) { DoplnPoznamkuDleKategPor(stand); });
    p.Method("Texty_Z_KategPor_do_Poznamky", Texty_Z_KategPor_do_Poznamky);
    p.Method("doplnDoTabulekKtg_ZvlSt", doplnDoTabulekKtg_ZvlSt);
    p.Method("doplnDoTabulekKtg_ZvlSt_OchrPrir", doplnDoTabulekKtg_ZvlSt_OchrPrir);
    p.Method("doplnDoTabulekOchrPrirKdyzJsouVCelemPorostu", doplnDoTabulekOchrPrirKdyzJsouVCelemPorostu);
    p.Method("doplnDoTabulekOchrPrirKdyzJsouVCelemPorostuProVsechno",
             doplnDoTabulekOchrPrirKdyzJsouVCelemPorostuProVsechno);
}

} // namespace

void RegisterLinkMethods()
{
    // Names meant for every kind of area go to the common area class, and those that need a whole
    // stand go to TPorost.
    Publisher<Area>::Extend(PublishOnArea);
    Publisher<TPorost>::Extend(PublishOnStand);
}

} // namespace kib
