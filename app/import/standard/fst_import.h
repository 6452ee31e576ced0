#pragma once

#include "kernel/recursor.h"

#include <functional>
#include <memory>

namespace kib {

class TLesniCelek;
class TPrenasecZeStandarduData;

/// Writes the current record of a reader of the standard's data files into the unit being loaded. Each record
/// goes in two passes: the key pass (Nastavuj) takes the unit's own values and selects or makes the
/// compartment, sub-compartment, stand, stand group, storey, species row, non-forest and other-land record
/// that the record names; the value pass writes the other values onto them. The input is the reader; the
/// walk meets its header carrier's fields in the order of the file's header.
///
/// A value of an integer field that is no integer is told to the user with file, record and field, and
/// counts 0; the rest of the record goes in all the same.
class TImportStandardPP_FST : public TRecursor {
    KIB_CLASS(TImportStandardPP_FST, TRecursor)

public:
    bool QGoInside(TElement*) override { return true; }
    bool QProcessBefore(TElement*) override { return true; }
    void Process(TElement* element) override;
    /// The same as a walk of the reader in this pass, without the walk. What each field of the reader's header
    /// does is worked out once, and a key that repeats the record before it finds its element at once.
    void ApplyRecord(TPrenasecZeStandarduData& reader);
    /// The key pass, then `between`, then the value pass of the reader's record. The value pass finds the
    /// elements that the key pass left current as it left them, unless `between` tells that it may have run
    /// other work, which may have changed them.
    void ApplyBothPasses(TPrenasecZeStandarduData& reader, const std::function<bool()>& between);
    /// Works out what each field of the reader's header does before its first record is applied.
    void LearnHeader(TPrenasecZeStandarduData& reader) { PlanFor(reader); }

    Ref<TLesniCelek> LesniCelek;
    QString PUVOD_DAT_PP;
    /// The separator of the values of a multi-valued field.
    QString Oddelovac;
    /// "PP.FST", "BZL.FST", "JP.FST", "LHC.FST" or "PSK.FST": some fields go elsewhere by it.
    QString JmenoTextFile;
    bool Nastavuj = false;
    bool NevytvaretNoveOddeleni = false;

    TImportStandardPP_FST();
    ~TImportStandardPP_FST() override;

private:
    struct Plan;
    struct Step;
    struct Currents;
    /// The value pass's writes of a field into one property of the current element of its level.
    struct PlainWrite;
    /// The value pass's writes of the fields that do more than set one property.
    struct OtherWrite;
    Plan& PlanFor(TPrenasecZeStandarduData& reader);
    void ApplyPass(TPrenasecZeStandarduData& reader, Currents& at);
    void KeyStep(const Step& step, const QString& value, Currents& at);
    /// The keys of the forest unit's header, read once in an import.
    [[gnu::cold]] void UnitKeyStep(const Step& step, const QString& value, Currents& at);
    /// The keys of the non-forest and other-land records, out of the way of the stand records.
    [[gnu::noinline]] void LandKeyStep(const Step& step, const QString& value, Currents& at);
    void ValueStep(const Step& step, const QString& value, Currents& at);
    void OtherStep(const Step& step, const QString& value, Currents& at);

    void Key(const QString& name, const QString& value);
    void Values(const QString& name, const QString& value);
    int Integer(const QString& name, const QString& value);
    /// What Integer makes of a value that is more than plain digits, told to the user where it is none.
    [[gnu::noinline]] int IntegerOfText(const QString& name, const QString& value);

    /// What the fields of the reader's header do, made for the reader it was last given.
    std::unique_ptr<Plan> plan_;
};

} // namespace kib
