#pragma once

#include "app/codelists/books/holdings.h"
#include "app/forest/tree/stand.h"

namespace kib {

/// A sub-compartment, known by a letter.
class TDilec : public TLesniSlozenyPrvek {
    KIB_CLASS(TDilec, TLesniSlozenyPrvek)

public:
    TOddeleni* OwnerOddeleni() const;
    /// "ODD 12a" and "12a".
    QString CeleOznaceni() const;
    QString CeleOznaceniKratce() const;
    const CellNames& MarkedCells() const override;
    Owned<TDilec> KopieDilce();
    /// Marks it and all below it.
    void NastavBylEditovan();

    QString FDIL;
    void SetDIL(const QString& letter);

    TPorostMN* PorostMN() { return Part(FPorostMN); }
    TPorostMN* SmazanyPorostMN() { return DeletedPart(FSmazanyPorostMN); }
    std::vector<TPorost*> Stands() const { return ItemsOf(FPorostMN); }
    /// Calls `visit` for each stand, without a list of them.
    template <class Visit>
    void EachStand(Visit&& visit) const
    {
        EachItemOf(FPorostMN, visit);
    }
    TPorost* PorostJmenem(const QString& designation) { return PorostMN()->prvekDleJmena(designation); }
    void PresunDoSmazPorost(TPorost* stand);
    int pocetSkupBzlJpOst() const { return SumOf(Stands(), &TPorost::pocetSkupBzlJpOst); }

    /// Its orders, while a transformation by owners is running.
    Owned<TTransforDleMajiteleMN> FTransforDleMajiteleMN;

private:
    Ref<TPorostMN> FPorostMN;
    Ref<TPorostMN> FSmazanyPorostMN;
};

class TDilecMoje : public TDilec {
    KIB_CLASS(TDilecMoje, TDilec)
};

KIB_FOREST_SET(TDilecMN, TDilec, "DIL");

/// A compartment, known by a number. It is what is loaded and saved at a time, and what the bulk operations
/// work on.
class TOddeleni : public TLesniSlozenyPrvek {
    KIB_CLASS(TOddeleni, TLesniSlozenyPrvek)

public:
    /// Unlike the other levels it does not start as new, so its deleted children are kept for the storage.
    TOddeleni() { FPuvodni_oznaceni = "-1"; }

    TLHC* OwnerLHC() const { return Unit(); }
    Owned<TOddeleni> KopieOddeleni();
    /// Marks it and all below it.
    void NastavBylEditovan();

    int FODD = 0;
    void SetODD(int number);
    bool FUlozeno = false;
    /// What its stored rows held when it was read from them or last saved to them; empty for one made in
    /// memory. A save that finds them changed since does not overwrite another program's work unasked.
    QByteArray storedDigest;
    /// The plan's change mark (Database::ChangeMark) as that digest was taken: while the plan gives the same
    /// mark, nobody has changed its rows since, and a save need not read them again to know it.
    QByteArray storedMark;
    /// Whether its last transformation by owners failed.
    bool FchybaVTransformaci = false;

    TDilecMN* DilecMN() { return Part(FDilecMN); }
    TDilecMN* SmazanyDilecMN() { return DeletedPart(FSmazanyDilecMN); }
    TDilec* DilecJmenem(const QString& letter) { return DilecMN()->prvekDleJmena(letter); }
    void PresunDoSmazDilec(TDilec* subCompartment);

    // Everything of one level below it, in order.
    std::vector<TDilec*> SubCompartments() const { return ItemsOf(FDilecMN); }
    std::vector<TPorost*> Stands() const
    {
        return Collected<TPorost>([&](auto visit) { EachStand(visit); });
    }
    std::vector<TLesniPlosnyPrvek*> Parts() const { return Gather(Stands(), &TPorost::Parts); }
    std::vector<TPorostniSkupina*> Groups() const
    {
        return Collected<TPorostniSkupina>([&](auto visit) { EachGroup(visit); });
    }
    std::vector<TEtaz*> Storeys() const
    {
        return Collected<TEtaz>([&](auto visit) { EachStorey(visit); });
    }
    std::vector<TDrevina*> Rows() const
    {
        return Collected<TDrevina>([&](auto visit) { EachRow(visit); });
    }
    /// Calls `visit` for each element of one level, in order, without a list of each level above it. As with
    /// EachItemOf, the visit leaves the collections as they are.
    template <class Visit>
    void EachStand(Visit&& visit) const
    {
        EachItemOf(FDilecMN, [&](const TDilec* subCompartment) { subCompartment->EachStand(visit); });
    }
    template <class Visit>
    void EachGroup(Visit&& visit) const
    {
        EachStand([&](const TPorost* stand) { stand->EachGroup(visit); });
    }
    template <class Visit>
    void EachStorey(Visit&& visit) const
    {
        EachGroup([&](const TPorostniSkupina* group) { group->EachStorey(visit); });
    }
    template <class Visit>
    void EachRow(Visit&& visit) const
    {
        EachStorey([&](const TEtaz* storey) { storey->EachRow(visit); });
    }

    TPorost* PosledniPorostVOddeleni() const;
    int pocetSkupBzlJpOst() const { return SumOf(Stands(), &TPorost::pocetSkupBzlJpOst); }
    /// The first stand's organisational levels as one number.
    int Id_z_Orgur() const;

    /// The value that covers the largest area of its groups.
    QString Prevladajici_SLT() const { return PrevailingSiteSet(Groups()); }
    QString Prevladajici_LT() const { return PrevailingForestType(Groups()); }
    int Prevladajici_LVS() const { return PrevailingZone(Groups()); }
    int Prevladajici_CIL_HS() const { return PrevailingTargetSet(Groups()); }

    /// Makes the first element of each level current, down to the groups; a sub-compartment or a stand that
    /// is missing is created as "-". The second form looks only at the first sub-compartment and its first
    /// stand.
    void NastavNeboVytvorPrvniPorost();
    void NastavNeboVytvorPrvniPorost1();

    /// Creates the non-stand area of that number, and the levels above it, unless they are there. An empty
    /// letter or stand means the first. The second form creates stand groups too.
    void DoplnBezlJinOSTKdyzNeni(const QString& letter, const QString& stand, const QString& part);
    void DoplnPorSkupBezlJinOSTKdyzNeni(const QString& letter, const QString& stand, const QString& part);

    void zmenitJenVek(int years);
    void doplnPodil_TO_P();
    /// Notes in each storey which of its areas equal the group's, and so are to follow it.
    void nastavZdaMenitPlochy();
    /// Appends to each stand's note the description of its sub-compartment.
    void doplnTLHPopisyPorostu(TOwPopisTextMN* descriptions);

private:
    TDilec& FindOrAddSubCompartment(const QString& letter);

    Ref<TDilecMN> FDilecMN;
    Ref<TDilecMN> FSmazanyDilecMN;
};

class TOddeleniMoje : public TOddeleni {
    KIB_CLASS(TOddeleniMoje, TOddeleni)
};

KIB_FOREST_SET(TOddeleniMN, TOddeleni, "ODD");

} // namespace kib
