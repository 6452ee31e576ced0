#pragma once

#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"

namespace kib {

class SafeFile;

/// Writes the tree of its input as readable XML: a tag for each element with its stored properties as
/// attributes, the children inside, an element that is the value of a property nested under it, and an
/// element met again as "<?SHORTCUT n ?>". Values are escaped; the file is Windows-1250 with CR LF, written
/// aside and renamed.
class TZarnoXMLSaver : public TZarnoSaver {
    KIB_CLASS(TZarnoXMLSaver, TZarnoSaver)
public:
    using TZarnoSaver::TZarnoSaver;

    void DoIt() override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    bool QProcessAfter(TElement* element) override;
    void Process(TElement* element) override;

    /// Whether a shortcut was written for the element at hand.
    bool FShortCut = false;

protected:
    void SaveInfo() override {}
    void SaveClass(const ClassInfo& /*elementClass*/, int /*classNumber*/) override {}
    void NewElement(int classNumber, int elementNumber) override;
    void SaveValue(const PropertyInfo& property, const Value& value) override;
    void SaveElement(const PropertyInfo& property, TElement* referenced) override;
    void SaveElements(std::span<const int> childNumbers) override;
    void SaveString(const QString& text);
    bool PropertyFailed(const TElement& element, const PropertyInfo& property) override;

private:
    QString GetIndent() const;
    void WriteLine(const QString& text);
    bool HasChildren(const TElement& element) const;

    SafeFile* file_ = nullptr;
    TElement* current_ = nullptr;
};

/// Reads such a file back. The first element read becomes the output; with ContainerEntity set, every
/// element read is also given to it.
class TZarnoXMLLoader : public TZarnoLoader {
    KIB_CLASS(TZarnoXMLLoader, TZarnoLoader)
public:
    using TZarnoLoader::TZarnoLoader;

    void DoIt() override;

    int FXMLSize = 0;

protected:
    int GetGaugeMax() const override { return FXMLSize; }
    void LoadInfo() override {}
    void LoadAll() override;
    [[noreturn]] void Fail(const QString& reason) const override;

private:
    struct Parser;
};

} // namespace kib

namespace kib {

/// The developer's file of the hidden commands, beside the program.
QString ToolModelXmlFile();
/// Gives the main window's two hidden commands their work.
void RegisterToolModelXmlCommands();

} // namespace kib
