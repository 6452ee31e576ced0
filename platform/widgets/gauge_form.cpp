/*
 * A progress window that clamps its range and value before the bar gets them, and holds
 * busyCursor_ from being shown until closed.
 */
#include "platform/widgets/gauge_form.h"

#include <QProgressBar>

namespace kib {

TF_gaugeForm::TF_gaugeForm(QWidget* parent) : QWidget(parent, Qt::Dialog), progressBar_(new QProgressBar)
{
    progressBar_->setMinimumWidth(420);
    progressBar_->setValue(0);
    (new QVBoxLayout(this))->addWidget(progressBar_);
}

int TF_gaugeForm::GetMaxValue() const
{
    return progressBar_->maximum();
}

void TF_gaugeForm::SetMaxValue(int value)
{
    progressBar_->setMaximum(std::max(value, 0));
}

int TF_gaugeForm::GetProgress() const
{
    // Qt resets the bar to one below its minimum, here -1, when a new maximum falls below the
    // value; callers get 0.
    return std::max(progressBar_->value(), 0);
}

void TF_gaugeForm::SetProgress(int value)
{
    // With a maximum of 0 the value is ignored; with 100, 130 becomes 100.
    if (GetMaxValue() > 0)
        progressBar_->setValue(std::clamp(value, 0, GetMaxValue()));
}

bool TF_gaugeForm::RealyClose(const QString& text)
{
    return Ask(text, {Answer::Ok, Answer::Cancel}, Answer::Cancel) == Answer::Ok;
}

void TF_gaugeForm::showEvent(QShowEvent* event)
{
    busyCursor_.emplace();
    QWidget::showEvent(event);
}

void TF_gaugeForm::closeEvent(QCloseEvent* event)
{
    FCloseQuery = true;
    busyCursor_.reset();
    event->accept();
}

} // namespace kib
