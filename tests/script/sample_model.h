#pragma once

#include "tests/support/script_fixture.h"

namespace kib::test {

/// An entity with a property of each kind, a public one, two methods, and names that it only answers.
class TSample : public TOwnerEntity {
    KIB_CLASS(TSample, TOwnerEntity)

public:
    Value GetPropertyByName(const QString& name) override;

    int FAge = 0;
    double FArea = 1.5;
    bool FAlive = true;
    QChar FLetter = u'x';
    QString FText;
    QString FSecret;
    Ref<TElement> FLink;
};

/// The object model holds Root (80 years), with A (10) and B (20); A holds A1 (1). Root is the active
/// element. Scripts can call Print(...), which shows "print: " and its arguments, and Pair(First, Second).
class SampleModel : public ScriptFixture {
public:
    SampleModel();

    Ref<TSample> root;
};

} // namespace kib::test
