#pragma once

#include "draw/geometry/rect_entity.h"
#include "kernel/tool.h"

#include <span>

namespace kib {

class Tgis_ParcelModel;
class TMaps_SK;
class TTransformationTable;
class TTransformation_Kolinearni2D;

/// Fills a parcel model from a design file: the lines of the parcel levels (and of the cadastral border
/// levels) go to LIN_PAR with the given kind, colour and symbol, areas are built from them, and each number
/// text of the parcel level, or of the building level (which makes the number negative), gives the area it
/// lies in to a new part of the parcel that it names ("12", "12/3"). The first text of the cadastral level
/// is the code of the cadastral unit; without one the parcels go to unit KU_KOD, or 1.
///
/// A step that fails shows its message ending ", operace končí" and sets Error to 1. Texts in no area are
/// counted in TXErr. Drawings whose lines reach positive Y lie in a sheet system: TrafoRequired is set, and
/// with CoordinateSystem 2 (Gusterberg) or 3 (St. Stephan) and its sheets given, the lines and texts are moved
/// into the model square by square. A point on no sheet stops the import with a message and Error 1, before
/// any parcel is made. UserDialog names a script that runs after the reading and before the transformation,
/// and may set both.
class TCreateParcelModelFromDGN : public TTool {
    KIB_CLASS(TCreateParcelModelFromDGN, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    Tgis_ParcelModel* GetParcelModel() const;
    void SetParcelModel(Tgis_ParcelModel* model);

    Ref<TEntity> FARE_PAR;
    Ref<TEntity> FLIN_PAR;
    QString FParcelyLevels;
    QString FKatastrLevels;
    QString FTextParcelyLevel;
    QString FTextStavebniLevel;
    QString FTextKatastrLevel;
    QString FFileName;
    int FLin_ParcelaGroup = 219;
    int FLin_ParcelaColor = 11;
    int FLin_ParcelaSymbol = 15640;
    int FLin_KatastrGroup = 36;
    int FLin_KatastrColor = 11;
    int FLin_KatastrSymbol = 15640;
    int FAre_ParcelaColor = 9;
    int FKU_KOD = 0;
    bool FTrafoRequired = false;
    bool FTrafoFinished = false;
    int FCoordinateSystem = 0;
    Ref<TMaps_SK> FGusterberg;
    Ref<TMaps_SK> FStepan;
    QString FUserDialog;
    bool FTest = false;
    int FTXErr = 0;

protected:
    void Destroy() override;

    /// Moves the lines of LIN_PAR and the points into the model; false when it stopped part-way.
    bool Transform(std::span<TDoubleCoord* const> points);
    TTransformation_Kolinearni2D* GetTrafo();
    TTransformationTable* GetTrafoTable();

private:
    void Stop(const QString& message);
    TEntity* GetLevel(const QString& level) const;

    Owned<TRectEntity> dgn_;
    Ref<TTransformation_Kolinearni2D> trafo_;
};

} // namespace kib
