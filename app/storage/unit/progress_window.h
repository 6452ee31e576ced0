#pragma once

#include "platform/widgets/gauge_form.h"

#include <memory>

namespace kib {

/// A progress window for a long walk, shown only when a user attends the program.
class ProgressWindow {
public:
    ProgressWindow(const QString& caption, int maximum)
    {
        if (IsUnattended())
            return;
        form_ = std::make_unique<TF_gaugeForm>();
        form_->setWindowTitle(caption);
        form_->SetMaxValue(maximum);
        form_->show();
    }

    void SetMaximum(int maximum)
    {
        if (form_)
            form_->SetMaxValue(maximum);
    }
    void Set(int position)
    {
        if (form_)
            form_->SetProgress(position);
    }

private:
    std::unique_ptr<TF_gaugeForm> form_;
};

} // namespace kib
