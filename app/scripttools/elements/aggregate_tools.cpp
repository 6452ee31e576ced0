// Script tools that sum or average a property over the input's elements.

#include "app/scripttools/tool_library.h"

#include "draw/geometry/angles.h"
#include "platform/core/numbers.h"

namespace kib::scripttools {
namespace {

/// Empty unless the input is an entity.
TSuperList ElementsOfInput(const TTool& tool)
{
    // An input of any other class gives an empty list, so the loops in the tools below do not run
    // and their totals stay 0.
    const auto* entity = As<TEntity>(tool.GetInput());
    return entity ? entity->Elements() : TSuperList();
}

/// For these tools the digit 0 means no rounding.
QString RoundedText(double value, int digit)
{
    // Digit starts at 0 in each tool here, so a script that does not set it gets the value
    // unrounded. The test must come before the call, or that 0 would be taken as a place to round
    // to.
    return FloatToStr(digit == 0 ? value : Simple_RoundTo(value, digit));
}

class TSumProperty : public TResultTool {
    KIB_CLASS(TSumProperty, TResultTool)

public:
    QStringList PositionalProperties() const override { return {"PropertyToSum", "Digit"}; }
    void DoIt() override
    {
        double sum = 0;
        for (TElement* element : ElementsOfInput(*this))
            sum += element->GetPropertyFloatByName(FPropertyToSum);
        FResult = RoundedText(sum, FDigit);
    }

private:
    QString FPropertyToSum;
    int FDigit = 0;
};

KIB_PUBLISH(TSumProperty, "t_RynPro1")
{
    p.Field("PropertyToSum", &Self::FPropertyToSum);
    p.Field("Digit", &Self::FDigit);
}

/// A weight that is missing or not above zero counts as 1.
class TAverageProperty : public TResultTool {
    KIB_CLASS(TAverageProperty, TResultTool)

public:
    QStringList PositionalProperties() const override
    {
        // The weight comes third, after Digit, which is not the order in which the fields are
        // published below.
        return {"PropertyToAverage", "Digit", "PropertyToWeight"};
    }
    void DoIt() override
    {
        double sum = 0;
        double weights = 0;
        for (TElement* element : ElementsOfInput(*this)) {
            const double given = element->GetPropertyFloatByName(FPropertyToWeight);
            // Without a usable weight the element still counts, once. Values 10 and 20 with
            // weights 3 and 0 give (10 * 3 + 20 * 1) / (3 + 1) = 12.5.
            const double weight = given > 0 ? given : 1;
            sum += element->GetPropertyFloatByName(FPropertyToAverage) * weight;
            weights += weight;
        }
        // Every element adds more than zero to the weights, so they are 0 only when there were no
        // elements; the answer is then 0 instead of a division by zero.
        FResult = RoundedText(weights > 0 ? sum / weights : 0, FDigit);
    }

private:
    QString FPropertyToAverage;
    QString FPropertyToWeight;
    int FDigit = 0;
};

KIB_PUBLISH(TAverageProperty, "t_RynPro1")
{
    p.Field("PropertyToAverage", &Self::FPropertyToAverage);
    p.Field("PropertyToWeight", &Self::FPropertyToWeight);
    p.Field("Digit", &Self::FDigit);
}

/// Gives the direction of the sum, not its length.
class TSumVectors : public TResultTool {
    KIB_CLASS(TSumVectors, TResultTool)

public:
    QStringList PositionalProperties() const override
    {
        return {"PropertyToAngle", "PropertyToValue", "Digit"};
    }
    void DoIt() override
    {
        // Set before the checks, so that an early return answers "0" and not the result of an
        // earlier run.
        FResult = "0";
        const TSuperList elements = ElementsOfInput(*this);
        if (elements.isEmpty() || FPropertyToAngle.isEmpty() || FPropertyToValue.isEmpty())
            return;
        // The sum is a point that starts at the origin. Each element moves it on from where the
        // last one left it, by its value in the direction of its angle, so the end point seen from
        // the origin is the sum of the vectors. Two equal values a quarter turn apart give the
        // direction halfway between them.
        TDoubleCoord sum{0, 0};
        for (TElement* element : elements)
            sum = VratPosunutyBod(sum, element->GetPropertyFloatByName(FPropertyToAngle),
                                  element->GetPropertyFloatByName(FPropertyToValue));
        // Only the angle of the polar form is used, and it is rounded last, so rounding does not
        // build up over the elements.
        FResult = RoundedText(Angle22PI(XYToPolar({0, 0}, sum).Angle), FDigit);
    }

private:
    QString FPropertyToAngle;
    QString FPropertyToValue;
    int FDigit = 0;
};

KIB_PUBLISH(TSumVectors, "t_RynPro1")
{
    p.Field("PropertyToAngle", &Self::FPropertyToAngle);
    p.Field("PropertyToValue", &Self::FPropertyToValue);
    p.Field("Digit", &Self::FDigit);
}

} // namespace

void RegisterAggregateTools()
{
    // The classes are in an unnamed namespace, so code in other files cannot name them and the
    // list has to stand here.
    RegisterZarnoClasses<TSumProperty, TAverageProperty, TSumVectors>();
}

} // namespace kib::scripttools
