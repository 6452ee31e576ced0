/*
 * Gives test scripts a small world to act on: a published entity class, two tools and a tree of
 * four samples. The publish blocks tie script names to fields, lambdas and commands, and the
 * SampleModel constructor registers the classes, builds the tree and makes its root the active
 * element.
 */
#include "sample_model.h"

#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"

namespace kib::test {
namespace {

class TPrint : public TTool {
    KIB_CLASS(TPrint, TTool)

public:
    // The index is ignored, so each positional argument goes to the same command, which appends it
    // to texts_; "a" and "b" show as "print: a b".
    QString NumberToPropertyName(int) override { return "NextText"; }
    void DoIt() override { ShowMessage("print: " + texts_.join(u' ')); }

private:
    QStringList texts_;
};

KIB_PUBLISH(TPrint, "Tests")
{
    p.Command("NextText", [](TPrint& print, const QString& text) { print.texts_.append(text); });
}

/// Gives its two arguments as its result, and its input as its output.
class TPair : public TResultTool {
    KIB_CLASS(TPair, TResultTool)

public:
    QStringList PositionalProperties() const override { return {"First", "Second"}; }
    void DoIt() override
    {
        FResult = first_ + "/" + second_;
        SetOutput(GetInput());
    }

private:
    QString first_;
    QString second_;
};

KIB_PUBLISH(TPair, "Tests")
{
    p.Field("First", &TPair::first_);
    p.Field("Second", &TPair::second_);
}

TSample* AddSample(TEntity& owner, const QString& name, int age)
{
    auto* sample = owner.AddNamed<TSample>(name);
    sample->FAge = age;
    return sample;
}

} // namespace

KIB_PUBLISH(TSample, "Tests")
{
    p.Field("Age", &TSample::FAge);
    p.Field("Area", &TSample::FArea);
    p.Field("Alive", &TSample::FAlive);
    p.Field("Letter", &TSample::FLetter);
    p.Field("Text", &TSample::FText);
    p.Field("Link", &TSample::FLink);
    p.Computed("ODD", [](TSample&) { return 101; });
    p.Computed("MOD_VYS", [](TSample&) { return 22; });
    p.Field("Secret", &TSample::FSecret).Public();
    p.Computed("FirstChild", [](TSample& sample) { return sample.Get(0); }).Public();
    p.Method("OlderBy", [](TSample& sample, int years) {
        int older = 0;
        // A sum outside the range of int raises an error instead of wrapping; FAge itself stays
        // unchanged.
        if (__builtin_add_overflow(sample.FAge, years, &older))
            throw Error("Integer overflow");
        return older;
    });
    p.Method("Child", [](TSample& sample, const QString& name) { return sample.FindElementName(name); });
}

Value TSample::GetPropertyByName(const QString& name)
{
    // Such names are answered from their own text, before the inherited lookup: "answer1_5" gives
    // "1,5", and "Answer" alone gives an empty text.
    if (name.startsWith("Answer", Qt::CaseInsensitive))
        return name.mid(6).replace(u'_', u',');
    return Inherited::GetPropertyByName(name);
}

SampleModel::SampleModel()
{
    RegisterZarnoClasses<TSample, TPrint, TPair>();
    root = AddSample(*world->GetObjectModel(), "Root", 80);
    // The inner call returns A, so A1 goes under A, not under the root.
    AddSample(*AddSample(*root, "A", 10), "A1", 1);
    AddSample(*root, "B", 20);
    interpreter->SetActiveElement(root);
}

} // namespace kib::test
