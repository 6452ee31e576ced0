/*
 * Keeps the folders used last in a file of the program folder. A caller loads the set, gets a
 * folder's entry from EntryOf, stamps it with NoteUse and saves the whole set.
 */
#include "app/storage/sources/source_list.h"

#include "app/forest/base/block_file.h"
#include "app/forest/base/text_helpers.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "platform/dataset/dataset.h"

namespace kib {

namespace {

constexpr int kMostSources = 9;

QString ListPath()
{
    return ProgramFolder() + "ZdrojeAdr.Zrn";
}

} // namespace

KIB_PUBLISH(TZdroje, "S_VyhlSoub")
{
    p.Field("LHC_KOD", &Self::FLHC_KOD);
    p.Field("LHC_NAZ", &Self::FLHC_NAZ);
    p.Field("ZDROJ_ADR", &Self::FZDROJ_ADR);
    p.Field("MDateTime", &Self::FMDateTime);
    p.Computed("SDateTime", [](Self& source) { return DateTimeToStr(source.FMDateTime); });
    // Negated so that MaxPrvek finds the oldest entry: of the times 10 and 20, -10 is the greater.
    p.Computed("DateTimeJakoMinusFloat", [](Self& source) { return -source.FMDateTime; });
}

KIB_PUBLISH(TZdrojeMN, "S_VyhlSoub") {}

void TZdroje::NoteUse()
{
    FMDateTime = Now();
    const QString path = JoinPath(FZDROJ_ADR, "LHC.DB");
    // Without this table only the time changes, and the code and name stay as they were.
    if (!FileExists(path))
        return;
    Dataset header(path);
    header.Open();
    if (!header.IsEmpty()) {
        FLHC_KOD = TextNaInt(header["LHC_KOD"].AsString());
        FLHC_NAZ = header["LHC_NAZ"].AsString();
    }
}

Owned<TZdrojeMN> TZdrojeMN::LoadList()
{
    Owned<TZdrojeMN> stored = OwnedAs<TZdrojeMN>(NactiZeZrnu(ListPath(), false));
    return stored ? std::move(stored) : New<TZdrojeMN>();
}

void TZdrojeMN::SaveList()
{
    UlozDoZrnu(*this, ListPath(), 0);
}

TZdroje& TZdrojeMN::EntryOf(const QString& folder)
{
    if (TZdroje* listed = PrvekPodleHodnotyProperty("ZDROJ_ADR", folder))
        return *listed;
    TZdroje* entry = Count() < kMostSources ? AddNew() : MaxPrvek("DateTimeJakoMinusFloat");
    entry->FZDROJ_ADR = folder;
    // A reused entry still holds the code and name of its former folder. Its time is left for
    // NoteUse to set.
    entry->FLHC_KOD = 0;
    entry->FLHC_NAZ.clear();
    return *entry;
}

} // namespace kib
