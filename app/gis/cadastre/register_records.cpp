/*
 * Publishes the register's records by field name and builds their names. Where FAutoName is set,
 * GetName composes the name from other fields and SetName does nothing; otherwise the name is a
 * stored one. A couple's partners are found by identifier among the owners each time they are
 * asked for.
 */
#include "app/gis/cadastre/register_records.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(Tgis_Person, "e_KatastrModel")
{
    p.Field("aID", &Self::FaID);
    p.Field("ID_JE_1_PARTNER_BSM", &Self::FID_JE_1_PARTNER_BSM);
    p.Field("ID_JE_2_PARTNER_BSM", &Self::FID_JE_2_PARTNER_BSM);
    p.Computed("Partner1", &Self::GetPartner1);
    p.Computed("Partner2", &Self::GetPartner2);
    p.Field("OPSUB_TYPE", &Self::FOPSUB_TYPE);
    p.Field("CHAROS_KOD", &Self::FCHAROS_KOD);
    p.Field("ICO", &Self::FICO);
    p.Field("DOPLNEK_ICO", &Self::FDOPLNEK_ICO);
    p.Field("NAZEV", &Self::FNAZEV);
    p.Field("NAZEV_U", &Self::FNAZEV_U);
    p.Field("RODNE_CISLO", &Self::FRODNE_CISLO);
    p.Field("TITUL_PRED_JMENEM", &Self::FTITUL_PRED_JMENEM);
    p.Field("TITUL_ZA_JMENEM", &Self::FTITUL_ZA_JMENEM);
    p.Field("JMENO", &Self::FJMENO);
    p.Field("JMENO_U", &Self::FJMENO_U);
    p.Field("PRIJMENI", &Self::FPRIJMENI);
    p.Field("PRIJMENI_U", &Self::FPRIJMENI_U);
    p.Field("CISLO_DOMOVNI", &Self::FCISLO_DOMOVNI);
    p.Field("CISLO_ORIENTACNI", &Self::FCISLO_ORIENTACNI);
    p.Field("NAZEV_ULICE", &Self::FNAZEV_ULICE);
    p.Field("CAST_OBCE", &Self::FCAST_OBCE);
    p.Field("OBEC", &Self::FOBEC);
    p.Field("OKRES", &Self::FOKRES);
    p.Field("STAT", &Self::FSTAT);
    p.Field("PSC", &Self::FPSC);
    p.Field("MESTSKA_CAST", &Self::FMESTSKA_CAST);
    p.Field("CP_CE", &Self::FCP_CE);
    p.Computed("Jmeno_Full", &Self::GetJmeno_Full);
    p.Computed("Adresa_Full", &Self::GetAdresa_Full);
    p.Field("AutoName", &Self::FAutoName);
}

void Tgis_Person::SetName(const QString& name)
{
    // FaID is also the key that FindPartner matches, so a composed name must not overwrite it.
    if (!FAutoName)
        FaID = name;
}

QString Tgis_Person::GetJmeno_Full() const
{
    // A record with just FNAZEV gives that text alone, as trimming removes the blanks left by the
    // empty parts before it.
    return (FJMENO + u' ' + FPRIJMENI + u' ' + FNAZEV).trimmed();
}

QString Tgis_Person::GetAdresa_Full() const
{
    const bool bothNumbers = !FCISLO_DOMOVNI.isEmpty() && !FCISLO_ORIENTACNI.isEmpty();
    // 12 and 3 give 12/3; if either is missing, the other stands without a slash.
    const QString house = FCISLO_DOMOVNI + (bothNumbers ? "/" : "") + FCISLO_ORIENTACNI;
    QString address = FNAZEV_ULICE;
    for (const QString& part : {house, FCAST_OBCE, FOBEC, FMESTSKA_CAST}) {
        if (!part.isEmpty())
            address += u' ' + part;
    }
    return address;
}

Tgis_Person* Tgis_Person::FindPartner(const QString& id) const
{
    // Other types answer null even if a partner identifier is filled in.
    if (FOPSUB_TYPE != "BSM")
        return nullptr;
    for (TEntity* owner : Owners()) {
        // Compares FaID and not GetName, which is the full name under FAutoName. Owners of other
        // types are passed over, and the first match wins.
        if (auto* person = As<Tgis_Person>(owner); person && person->FaID == id)
            return person;
    }
    return nullptr;
}

KIB_PUBLISH(Tgis_People, "e_KatastrModel") {}

KIB_PUBLISH(Tgis_Vlastnictvi, "e_KatastrModel")
{
    p.Field("PODIL_CITATEL", &Self::FPODIL_CITATEL);
    p.Field("PODIL_JMENOVATEL", &Self::FPODIL_JMENOVATEL);
    p.Field("TYPRAV_KOD", &Self::FTYPRAV_KOD);
    p.Field("TEL_ID", &Self::FTEL_ID);
    p.Field("OPSUB_ID", &Self::FOPSUB_ID);
    p.Field("AutoName", &Self::FAutoName);
}

QString Tgis_Vlastnictvi::GetName() const
{
    // Kind 5 with a share of 1 out of 2 gives 5-1/2.
    return FAutoName ? QString("%1-%2/%3").arg(FTYPRAV_KOD).arg(FPODIL_CITATEL).arg(FPODIL_JMENOVATEL)
                     : Inherited::GetName();
}

void Tgis_Vlastnictvi::SetName(const QString& name)
{
    // A write under FAutoName is dropped, so the stored name is unchanged once the flag is
    // cleared.
    if (!FAutoName)
        Inherited::SetName(name);
}

KIB_PUBLISH(tgis_Tel, "e_KatastrModel")
{
    p.Field("KATUZE_KOD", &Self::FKATUZE_KOD);
    p.Field("CISLO_TEL", &Self::FCISLO_TEL);
    p.Field("AutoName", &Self::FAutoName);
}

QString tgis_Tel::GetName() const
{
    // Unit 600 and title 25 give 600-25.
    return FAutoName ? QString("%1-%2").arg(FKATUZE_KOD).arg(FCISLO_TEL) : Inherited::GetName();
}

void tgis_Tel::SetName(const QString& name)
{
    if (!FAutoName)
        Inherited::SetName(name);
}

} // namespace kib
