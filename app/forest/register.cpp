/*
 * Makes the classes and methods of the forest known to the kernel, after those of the code lists.
 * It can be called repeatedly: the link and stand methods are added on the first call only, while
 * the other registrations run each time.
 */
#include "app/forest/register.h"

#include "app/codelists/register.h"
#include "app/forest/computations.h"
#include "app/forest/links/link_methods.h"
#include "app/forest/stands/owner_walkers.h"
#include "app/forest/stands/stand_methods.h"
#include "app/forest/tree/all.h"
#include "kernel/class_registry.h"

namespace kib {

void RegisterForest()
{
    RegisterCodeLists();

    // Whatever can stand in a saved unit must be known to the process that loads it.
    RegisterZarnoClasses<TLHC, TLHCMoje, TMajitel, TMajitelMN, TOddeleni, TOddeleniMoje, TOddeleniMN, TDilec,
                         TDilecMoje, TDilecMN, TPorost, TPorostMoje, TPorostMN>();
    RegisterZarnoClasses<TPorostniSkupina, TPorostniSkupinaMoje, TPorostniSkupinaMN, TBezlesi, TBezlesiMN,
                         TJinyPozemek, TJinyPozemekMN, TOstatni, TOstatniMN, TCastParcely, TCastParcelyMN>();
    // A new kind of element belongs in these lists together with its MN class, as with TEtaz and
    // TEtazMN.
    RegisterZarnoClasses<TEtaz, TEtazMN, TDrevina, TDrevinaMN, TPoskozeni, TPoskozeniMN, TZalesneni,
                         TZalesneniMN>();
    RegisterZarnoClasses<TKategorie1, TKategorie1MN, TZvlSt, TZvlStMN, TOrg_Uroven, TOrg_UrovenMN,
                         TNasobny_LongInt, TNasobny_LongIntMN, TNasobny_Vlastnik, TNasobny_VlastnikMN>();
    RegisterZarnoClasses<TRadekLHEvidence, TRadekLHEvidenceMN>();
    RegisterZarnoClasses<TVyberMajiteleOr, TPresunMajiteleZBezlesiDoPorostu>();
    RegisterComputations();

    static bool extended = false;
    // The flag is set before the methods are registered, so a call made from within them would not
    // start over.
    if (!std::exchange(extended, true)) {
        RegisterLinkMethods();
        RegisterStandMethods();
    }
}

} // namespace kib
