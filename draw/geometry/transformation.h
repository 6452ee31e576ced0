#pragma once

#include "kernel/tool.h"

namespace kib {

/// An identical point: one place given both in the source system (a scan, a tablet, a drawing) and in the
/// target system, the map. Its name is its number.
class TIDBod : public TOwnerElement {
    KIB_CLASS(TIDBod, TOwnerElement)
public:
    QString GetName() const override { return QString::number(FCislo); }
    /// A text that is no whole number gives 0.
    void SetName(const QString& name) override { FCislo = name.trimmed().toInt(); }
    bool StoreName() const override { return false; }

    // Target.
    double FcX = 0;
    double FcY = 0;
    double FcZ = 0;
    // Source.
    double FzX = 0;
    double FzY = 0;
    double FzZ = 0;
    /// Target less the transformed source, as the last evaluation found them.
    double FOdchX = 0;
    double FOdchY = 0;
    double FOdchZ = 0;
    int FCislo = 0;
    /// Of both its equations.
    double FVaha = 1;
    QString FComment;
    /// Only active points take part in a fit and in its statistics.
    bool FActive = true;
};

/// The identical points of a transformation, in order, with the errors of the last evaluation.
class TTransformationTable : public TOwnerEntity {
    KIB_CLASS(TTransformationTable, TOwnerEntity)
public:
    int GetActivePointsCount() const;
    /// Counted from 0; null where there is no point.
    TIDBod* GetIDBod(int index) const;
    std::vector<TIDBod*> Points() const { return ElementsOf<TIDBod>(); }

    QString FTransformationName;
    /// Root mean square residuals along each axis, and the positional error.
    double FmX = 0;
    double FmY = 0;
    double FmZ = 0;
    double FmP = 0;
};

/// A plane transformation fitted by weighted least squares to a table of identical points, on coordinates
/// reduced to their centroids. The inverse is fitted on its own, with source and target swapped.
///
/// Error after Initialize: 0 fitted, 1 no table, 2 a normal matrix is singular (collinear points, or all
/// weights 0), 3 fewer active points than the transformation needs. After a failed fit the keys are not
/// fit for use: callers test KlicVypocten.
class TTransformation : public TTool {
    KIB_CLASS(TTransformation, TTool)
public:
    enum TransformationError { kFitted = 0, kNoTable = 1, kSingular = 2, kTooFewPoints = 3 };
    /// Coefficients of one direction.
    using TKlic = std::array<long double, 21>;
    struct TTrBod {
        long double x = 0, y = 0, z = 0;
    };

    TTransformationTable* GetTransformationTable() const { return FTransformationTable; }
    /// Takes the table over and fits at once. A new table frees the old one.
    void SetTransformationTable(TTransformationTable* table);

    /// Fits the keys to the table's active points as they are now.
    virtual void Initialize();
    virtual void TransformXY(double x, double y, double& outX, double& outY) const;
    virtual void InvTransformXY(double x, double y, double& outX, double& outY) const;
    virtual void TransformXYZ(double x, double y, double z, double& outX, double& outY, double& outZ) const;
    virtual void InvTransformXYZ(double x, double y, double z, double& outX, double& outY,
                                 double& outZ) const;

    /// Transforms (X, Y, Z) into (Tr_X, Tr_Y, Tr_Z), backwards with Invert. Does not fit.
    void DoIt() override;
    /// Fits the table that the model file has brought.
    void Loaded() override;
    /// Writes each point's residuals, and the table's errors over its active points.
    void EvaluateDifferences();

    bool GetKlicVypocten() const { return !FNelzeVypocistKlic; }

    double FX = 0, FY = 0, FZ = 0;
    double FTr_X = 0, FTr_Y = 0, FTr_Z = 0;
    QString FTransformationName;
    QString FTransformationTableName;
    bool FInvert = false;
    quint8 FDimense = 2;
    int FPocetIdentBodu = 0;
    int FDostatecnyPocetDvojic = 0;
    bool FNelzeVypocistKlic = false;

protected:
    /// Weighted least squares over design rows of `unknowns` values each; false when singular.
    static bool SolveLeastSquares(int unknowns, const std::vector<std::vector<long double>>& rows,
                                  const std::vector<long double>& observations,
                                  const std::vector<long double>& weights, TKlic& key);
    /// Fits both directions with the equations of `rowsOf`, which gives a point's design rows and observations.
    using EquationBuilder = void (*)(const TTrBod& source, const TTrBod& target,
                                     std::vector<std::vector<long double>>& rows,
                                     std::vector<long double>& observations);
    void Fit(int minimum, int unknowns, EquationBuilder equations);

    std::vector<TTrBod> FSta;
    std::vector<TTrBod> FNov;
    std::vector<long double> FVaha;
    TTrBod FZdrojStred;
    TTrBod FCilStred;
    TKlic FKlic{};
    TKlic FInvKlic{};

private:
    Ref<TTransformationTable> FTransformationTable;
};

class TTransformation2D : public TTransformation {
    KIB_CLASS(TTransformation2D, TTransformation)
public:
    void Initialize() override;
    void TransformXYZ(double x, double y, double z, double& outX, double& outY, double& outZ) const override;
    void InvTransformXYZ(double x, double y, double z, double& outX, double& outY,
                         double& outZ) const override;
};

/// Six parameters: X = a0·x + a1·y + a2, Y = a3·x + a4·y + a5. Needs three active points.
class TTransformation_Afinni2D : public TTransformation2D {
    KIB_CLASS(TTransformation_Afinni2D, TTransformation2D)
public:
    void Initialize() override;
    void TransformXY(double x, double y, double& outX, double& outY) const override;
    void InvTransformXY(double x, double y, double& outX, double& outY) const override;
};

/// Eight parameters, the projective transformation in its linear form, fitted once without iteration.
/// Needs four active points.
class TTransformation_Kolinearni2D : public TTransformation2D {
    KIB_CLASS(TTransformation_Kolinearni2D, TTransformation2D)
public:
    void Initialize() override;
    void TransformXY(double x, double y, double& outX, double& outY) const override;
    void InvTransformXY(double x, double y, double& outX, double& outY) const override;
};

} // namespace kib
