// Script tools for numbers, dates and angles.

#include "app/scripttools/tool_library.h"

#include "draw/geometry/angles.h"
#include "kernel/values/type_elements.h"
#include "platform/core/collation.h"
#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"

namespace kib::scripttools {
namespace {

// The caller decides what counts as equal, and that goes first: two values within the tolerance
// give "0" even when one is slightly smaller. If they are not equal and either is a NaN, the
// comparison is false and the answer is "1".
QString OrderText(double first, double second, bool equal)
{
    if (equal)
        return "0";
    return first < second ? "-1" : "1";
}

/// Applies the operation to the value, or to a float variable in place when that is the input.
template <class Operation>
QString Transform(TElement* input, double& value, Operation operation)
{
    // The reference is to the tool's own field. Without a float variable the field is the operand
    // and stays as it was; with one, the field is overwritten by the variable's old value, and the
    // variable takes the result.
    auto* variable = As<TFloatElement>(input);
    if (!variable)
        return FloatToStr(operation(value));
    value = variable->FValue;
    variable->FValue = operation(value);
    return FloatToStr(variable->FValue);
}

/// Without an Epsilon, values that agree in twelve digits are equal.
class TCompareValue : public TResultTool {
    KIB_CLASS(TCompareValue, TResultTool)

public:
    QString NumberToPropertyName(int number) override
    {
        return RepeatingLast({"V1", "V2", "Epsilon"}, number);
    }
    void DoIt() override
    {
        constexpr double kResolution = 1e-12;
        // The tolerance grows with the smaller magnitude but does not sink below 1e-12. For
        // 1000000 and 1000000.0000005 it is 1e-6, so the difference of 5e-7 counts as equal. For 0
        // and 5e-13 the product is 0, and the lower bound makes them equal too.
        const double relative = std::max(std::min(std::abs(FV1), std::abs(FV2)) * kResolution, kResolution);
        // A given Epsilon is an absolute distance and replaces the relative one entirely: 1 and
        // 1.05 are equal with an Epsilon of 0.1.
        FResult = OrderText(FV1, FV2, std::abs(FV1 - FV2) <= (FEpsilon == 0 ? relative : FEpsilon));
    }

private:
    double FV1 = 0;
    double FV2 = 0;
    double FEpsilon = 0;
};

KIB_PUBLISH(TCompareValue, "t_RynPro1")
{
    p.Field("V1", &Self::FV1);
    p.Field("V2", &Self::FV2);
    p.Field("Epsilon", &Self::FEpsilon);
}

class TCompareDateTime : public TResultTool {
    KIB_CLASS(TCompareDateTime, TResultTool)

public:
    QString NumberToPropertyName(int number) override { return RepeatingLast({"T1", "T2"}, number); }
    void DoIt() override
    {
        // Both times are rounded to whole milliseconds before they are compared, which removes the
        // noise of day fractions held in floating point. The border lies between milliseconds, not
        // at a distance: 0.4 ms and 0.6 ms round to 0 and 1 and so differ, while 0.6 ms and 1.4 ms
        // both round to 1 and are equal.
        FResult = OrderText(FT1, FT2,
                            RoundToEven(FT1 * kMillisecondsPerDay) == RoundToEven(FT2 * kMillisecondsPerDay));
    }

private:
    TDateTime FT1 = 0;
    TDateTime FT2 = 0;
};

KIB_PUBLISH(TCompareDateTime, "t_RynPro1")
{
    p.Field("T1", &Self::FT1);
    p.Field("T2", &Self::FT2);
}

/// The format "I" gives the day number itself.
class TNow : public TResultTool {
    KIB_CLASS(TNow, TResultTool)

public:
    QString NumberToPropertyName(int) override { return "Format"; }
    void DoIt() override
    {
        // The default is written into the property itself, so a script that reads Format after the
        // run finds it there.
        if (FFormat.isEmpty())
            FFormat = "d.m.yyyy";
        FResult = SameText(FFormat, u"I") ? FloatToStr(Now()) : FormatDateTime(FFormat, Now());
    }

private:
    QString FFormat;
};

KIB_PUBLISH(TNow, "t_RynPro1")
{
    p.Field("Format", &Self::FFormat);
}

class TRoundTo : public TResultTool {
    KIB_CLASS(TRoundTo, TResultTool)

public:
    void DoIt() override
    {
        FResult =
            Transform(GetInput(), FaValue, [this](double value) { return Simple_RoundTo(value, FaDigit); });
    }

private:
    QStringList PositionalProperties() const override
    {
        // The arguments shift with the input. When a float variable is the input it supplies the
        // value, so the first argument is already the digit; otherwise the value comes first.
        // Transform makes the same distinction, and the two must agree.
        return Is<TFloatElement>(GetInput()) ? QStringList{"aDigit"} : QStringList{"aValue", "aDigit"};
    }

    double FaValue = 0;
    int FaDigit = 0;
};

KIB_PUBLISH(TRoundTo, "t_RynPro1")
{
    p.Field("aValue", &Self::FaValue);
    p.Field("aDigit", &Self::FaDigit);
}

class TAngle22PI : public TResultTool {
    KIB_CLASS(TAngle22PI, TResultTool)

public:
    QString NumberToPropertyName(int) override { return "aValue"; }
    // As in TRoundTo, a float variable as the input is changed in place, and the argument is then
    // not used.
    void DoIt() override { FResult = Transform(GetInput(), FaValue, Angle22PI); }

private:
    double FaValue = 0;
};

KIB_PUBLISH(TAngle22PI, "t_RynPro1")
{
    p.Field("aValue", &Self::FaValue);
}

class TDistance : public TResultTool {
    KIB_CLASS(TDistance, TResultTool)

public:
    QStringList PositionalProperties() const override { return {"X1", "Y1", "X2", "Y2"}; }
    void DoIt() override { FResult = FloatToStr(Step().Dist); }

protected:
    // The step from the first point to the second, shared with T_Angle. For (0, 0) and (3, 4) its
    // Dist is 5.
    PolarStep Step() const { return XYToPolar({FX1, FY1}, {FX2, FY2}); }

    double FX1 = 0;
    double FY1 = 0;
    double FX2 = 0;
    double FY2 = 0;
};

KIB_PUBLISH(TDistance, "t_RynPro1")
{
    p.Field("X1", &Self::FX1);
    p.Field("Y1", &Self::FY1);
    p.Field("X2", &Self::FX2);
    p.Field("Y2", &Self::FY2);
}

// Takes the same four coordinates through the inherited properties, and answers the direction of
// the step instead of its length. Swapping the points therefore changes this result, though not
// that of TDistance.
class T_Angle : public TDistance {
    KIB_CLASS(T_Angle, TDistance)

public:
    void DoIt() override { FResult = FloatToStr(Step().Angle); }
};

KIB_PUBLISH(T_Angle, "t_RynPro1") {}

/// A sum beyond 32 bits is an integer overflow, as it is for "+", and leaves the variable as it is.
class TInc : public TTool {
    KIB_CLASS(TInc, TTool)

public:
    QStringList PositionalProperties() const override { return {"IncValue"}; }
    void DoIt() override
    {
        // An input that is not an integer variable is passed over without an error.
        auto* variable = As<TIntegerElement>(GetInput());
        if (!variable)
            return;
        int sum = 0;
        // The sum goes to a local first, so the variable is written after the check has passed. A
        // plain "+" on int would be undefined behaviour on overflow; here 2147483647 plus 1 is
        // reported and ends in the exception.
        if (__builtin_add_overflow(variable->GetAsInteger(), FIncValue, &sum))
            throw Error("Integer overflow");
        variable->SetAsInteger(sum);
    }

private:
    int FIncValue = 0;
};

KIB_PUBLISH(TInc, "t_RynPro1")
{
    p.Field("IncValue", &Self::FIncValue).NotStored();
}

} // namespace

void RegisterNumberTools()
{
    RegisterZarnoClasses<TCompareValue, TCompareDateTime, TNow, TRoundTo, TAngle22PI, TDistance, T_Angle,
                         TInc>();
}

} // namespace kib::scripttools
