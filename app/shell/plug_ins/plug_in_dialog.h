#pragma once

#include "kernel/values/list_elements.h"

#include <QDialog>

class QListWidget;

namespace kib {

class TWorld;

/// Adds plug-ins to the list and removes them. Each change is written at once.
class TPlugInDialog : public QDialog {
public:
    explicit TPlugInDialog(TWorld& world, QWidget* parent = nullptr);

private:
    void Add();
    void Remove();
    void Fill();
    void Store();

    Ref<TStringListElement> SL;
    QListWidget* List;
};

} // namespace kib
