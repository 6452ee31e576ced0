#pragma once

#include "kernel/tool.h"

namespace kib {

class TLesniCelek;

/// Copies the plan of one forest unit from a source folder (VOQ data, or any kind that the storage reads)
/// into the Paradox DB98 tables of an output folder, compartment by compartment. The output folder must
/// hold a DB98 Paradox plan already, which is emptied first, and must not be the source.
class TConvertLesniCelek : public TTool {
    KIB_CLASS(TConvertLesniCelek, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override
    {
        return number == 0 ? "VOQDirectory" : "VOQOutputDirectory";
    }

    /// The source unit, open while a run lasts; false when the folders do not do.
    bool CreateLesniCelek();
    void DestroyLesniCelek();

    QString FVOQDirectory;
    QString FVOQOutputDirectory;
    Ref<TLesniCelek> FLesniCelek;

private:
    Ref<TLesniCelek> output_;
};

} // namespace kib
