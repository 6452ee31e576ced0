#pragma once

#include "symboleditor/host/files.h"
#include "symboleditor/windows/clusters.h"
#include "symboleditor/windows/dialog.h"
#include "symboleditor/windows/input_line.h"

#include <string>
#include <vector>

namespace kib::zvonkar {

enum : quint16 {
    cmFileOpen = 800,
    cmFileReplace = 801,
    cmFileClear = 802,
    cmFileInit = 803,
    cmChDir = 804,
    cmRevert = 805,
    cmFileFocused = 806,
    cmFileDoubleClicked = 807,
};

enum : quint16 {
    fdOKButton = 1,
    fdOpenButton = 2,
    fdReplaceButton = 4,
    fdNeButton = 8,
    fdHelpButton = 0x10,
    fdNoLoadDir = 0x100,
};

/// The files and folders of a folder: files first, then folders, ".." last, each by name.
class TFileCollection : public TCollection {
public:
    std::vector<FileEntry> Items;
    int Count() const override { return static_cast<int>(Items.size()); }
    static void Sort(std::vector<FileEntry>& items);
};

class TFileList : public TListBox {
public:
    TFileList(const TRect& bounds, TRolovatko* scrollBar);
    void ReadDirectory(const std::string& path);
    std::string GetText(qint32 item, int maxLen) override;
    void FocusItem(qint32 item) override;
    void VyberPolozku(qint32 item) override;
    void ObsluhaUdalosti() override;
    const TFileCollection* Soubory() const { return static_cast<const TFileCollection*>(List); }

    /// The typed start of a name that the focus follows.
    std::string Hledane;
};

class TFileInfoPane : public TMalyVyrez {
public:
    TFileInfoPane(const TRect& bounds, const std::string& directory, const std::string& wildCard);
    void Prekresli() override;
    void ObsluhaUdalosti() override;
    FileEntry S;
    const std::string& Directory;
    const std::string& WildCard;
};

/// Chooses a file: a name line, the sorted list of the folder, a pane about the focused entry.
class TFileDialog : public TDialog {
public:
    TFileDialog(const std::string& wildCard, const std::string& title, const std::string& inputName, char zkr,
                quint16 options);
    TInputLine* FileName = nullptr;
    TFileList* FileList = nullptr;
    std::string WildCard;
    std::string Directory;
    /// The buttons asked for (fd…).
    quint16 Volby = 0;

    void ObsluhaUdalosti() override;
    bool Valid(quint16 command) override;
    /// The record is a std::string: the name to start from, and the full name chosen.
    void GetData(void* rec) override { GetFileName(*static_cast<std::string*>(rec)); }
    void SetData(const void* rec) override { NastavJmeno(*static_cast<const std::string*>(rec)); }
    void GetFileName(std::string& name) const;
    void NastavJmeno(const std::string& name);
    void ReadDirectory();
};

/// The folder current now, with its separator.
std::string GetCurDir();
/// The information pane's first line: the expanded folder, its separator, then the mask.
std::string FolderAndMask(const std::string& directory, const std::string& wildCard);
bool ValidFileName(const std::string& name);
bool IsWild(const std::string& name);
bool IsDir(const std::string& name);

} // namespace kib::zvonkar
