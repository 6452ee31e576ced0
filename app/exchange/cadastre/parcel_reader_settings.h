#pragma once

#include "kernel/element.h"
#include "kernel/reflection/publisher.h"

namespace kib {

class TMaps_SK;

/// How the readers of cadastral drawings draw what they make: the parcel borders, the borders of the
/// cadastral unit and the parcel areas, and the cadastral unit that parcels go to when the drawing names none.
struct ParcelLooks {
    /// Publishes the looks and the unit, in this order, on a reader that derives from this.
    template <class T>
    static void PublishLooks(Publisher<T>& p)
    {
        p.Field("Lin_ParcelaGroup", &ParcelLooks::FLin_ParcelaGroup);
        p.Field("Lin_ParcelaColor", &ParcelLooks::FLin_ParcelaColor);
        p.Field("Lin_ParcelaSymbol", &ParcelLooks::FLin_ParcelaSymbol);
        p.Field("Lin_KatastrGroup", &ParcelLooks::FLin_KatastrGroup);
        p.Field("Lin_KatastrColor", &ParcelLooks::FLin_KatastrColor);
        p.Field("Lin_KatastrSymbol", &ParcelLooks::FLin_KatastrSymbol);
        p.Field("Are_ParcelaColor", &ParcelLooks::FAre_ParcelaColor);
        p.Field("KU_KOD", &ParcelLooks::FKU_KOD);
    }

    int FLin_ParcelaGroup = 219;
    int FLin_ParcelaColor = 11;
    int FLin_ParcelaSymbol = 15640;
    int FLin_KatastrGroup = 36;
    int FLin_KatastrColor = 11;
    int FLin_KatastrSymbol = 15640;
    int FAre_ParcelaColor = 9;
    int FKU_KOD = 0;
};

/// A drawing in the local coordinates of a sheet system (Gusterberg, St. Stephan): whether it needs moving
/// into the model, which system it is in, with the sheets of both, and the script that may settle that
/// between reading and moving.
struct SheetSystemSettings {
    /// The two flags and the system, in each reader's own order.
    template <class T>
    static void PublishSheetState(Publisher<T>& p, bool systemFirst)
    {
        if (systemFirst)
            p.Field("CoordinateSystem", &SheetSystemSettings::FCoordinateSystem);
        p.Field("TrafoRequired", &SheetSystemSettings::FTrafoRequired);
        p.Field("TrafoFinished", &SheetSystemSettings::FTrafoFinished);
        if (!systemFirst)
            p.Field("CoordinateSystem", &SheetSystemSettings::FCoordinateSystem);
    }

    /// The sheets, the script and the reader's transformation with its table of identical points.
    template <class T>
    static void PublishSheets(Publisher<T>& p)
    {
        p.Field("Gusterberg", &SheetSystemSettings::FGusterberg).NotStored();
        p.Field("Stepan", &SheetSystemSettings::FStepan).NotStored();
        p.Field("UserDialog", &SheetSystemSettings::FUserDialog);
        p.Computed("Trafo", &T::GetTrafo).Public();
        p.Computed("TrafoTable", &T::GetTrafoTable).Public();
    }

    bool FTrafoRequired = false;
    bool FTrafoFinished = false;
    /// 2 Gusterberg, 3 St. Stephan.
    int FCoordinateSystem = 0;
    Ref<TMaps_SK> FGusterberg;
    Ref<TMaps_SK> FStepan;
    QString FUserDialog;
};

} // namespace kib
