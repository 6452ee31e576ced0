#pragma once

#include "draw/device/device.h"

#include <QFile>
#include <QPointer>
#include <QWidget>

namespace kib {

class TStdtxtForm;

/// A device that shows its text in a window on top of the others. It ends when the user closes the window.
class TMemoFormDevice : public TDevice {
    KIB_CLASS(TMemoFormDevice, TDevice)

public:
    void Create() override;
    TStdtxtForm* Form() const;

    void WriteText(const QString& text) override;
    void WriteLnText(const QString& text) override;
    void Clear() override;
    /// From Reset to Close the window cannot be closed.
    void Reset() override;
    void Close() override;
    void SetVisible(bool visible) override;
    void SetCaption(const QString& caption) override;
    TColor GetTextColor() override;
    void SetTextColor(TColor color) override;

protected:
    void Destroy() override;

private:
    void BreakWriters();

    QPointer<QWidget> FForm;
};

/// A device that writes its text to a file, in Windows-1250. Writing with no file open throws.
class TTextFileDevice : public TDevice {
    KIB_CLASS(TTextFileDevice, TDevice)

public:
    /// Empty unless a file is open for writing.
    QString GetFileName() const;
    /// Creates or empties the file.
    void SetFileName(const QString& name);

    void WriteText(const QString& text) override;
    void WriteLnText(const QString& text) override;
    /// Ends the writing, like Close.
    void Reset() override { Close(); }
    void Close() override { file_.close(); }

private:
    bool Replaced() const;

    QFile file_;
    /// The file that was opened, which a write of another may replace under that name.
    QString path_;
};

} // namespace kib
