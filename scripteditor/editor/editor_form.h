#pragma once

#include "script/command_line.h"
#include "scripteditor/editor/document.h"
#include "scripteditor/search/text_search.h"

#include <QMainWindow>

class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;

namespace kib {

/// The script editor: a page for each document, an interpreter that runs the active one, and beside them the
/// result and the variables of the last run. It always has at least one page.
class TRynEditor_Form : public QMainWindow {
public:
    explicit TRynEditor_Form(TWorld* world = World());
    ~TRynEditor_Form() override;

    /// The one main editor of the world, which closing only hides.
    static TRynEditor_Form& ShowMainEditor(TWorld* world);
    /// A new editor whose scripts run against the element. Closing frees it.
    static TRynEditor_Form& ShowElementEditor(TElement* rootElement, TWorld* world);

    /// Before the program ends: breaks the run of every open editor and offers to save its documents. False
    /// if the user refuses.
    static bool ConfirmQuit();
    /// The captions of the documents that ConfirmQuit would offer to save.
    static QStringList ChangedDocuments();

    TRYNDocument* ActiveDocument() const;
    TRYNDocument* FindDocument(const QString& fileName) const;
    TRYNDocument& NewDocument(TElement* rootElement);
    TRYNDocument& OpenDocument(const QString& fileName, TElement* rootElement);
    TRYNDocument& OpenOrCreateDocument(const QString& fileName, TElement* rootElement);

    // These tell the user what stands in their way, and answer whether they succeeded.
    bool SaveDocument(TRYNDocument& document, bool saveAs);
    bool CloseDocument(TRYNDocument& document);
    bool ChangeDocumentEncoding(TRYNDocument& document, DocumentEncoding encoding);

    /// Runs the active script. Does nothing during a run.
    void EvalRYN();
    void OpenLinkInPage(const QString& path);
    void OpenLinkInWindow(const QString& path);

protected:
    /// During a run this breaks the script, and the window closes once it has stopped.
    void closeEvent(QCloseEvent* event) override;

private:
    // The controls (editor_layout.cpp).
    QAction* Command(const QString& caption, const QString& icon, const QKeySequence& key,
                     std::function<void(TRYNDocument& active)> execute);
    void CreateMenus();
    void CreateOptionsMenu();
    void CreateRunBar();
    void CreatePanes();
    void ShowTabMenu(QPoint position);
    void ShowEncodingMenu(TRYNDocument& document);
    /// Brings tabs, commands, lamp and status bar up to date.
    void Refresh();
    void ShowResults();

    void Present();
    TRYNDocument& Activate(TRYNDocument& document);
    /// The only document, if it is new and untouched.
    TRYNDocument* ReusableDocument() const;
    void OpenChosenFile(TElement* rootElement);
    bool ConfirmDocumentClose(TRYNDocument& document);
    /// A page of any editor window, other than the document's own, that holds the file.
    struct OtherPage {
        TRynEditor_Form* editor = nullptr;
        TRYNDocument* document = nullptr;
    };
    static OtherPage OtherPageOf(const QString& fileName, const TRYNDocument& except);
    /// ""a.ryn"", with the window's title when it is another window.
    QString PageName(const OtherPage& page) const;
    /// Before a document is saved under the name of a file that another page holds: that page goes, after
    /// the planner agreed and was asked about its own changes. False if either refused.
    bool CloseOtherPagesOf(const TRYNDocument& document, const QString& target);
    bool ConfirmOverwriteOfChange(const TRYNDocument& document, const QString& target);
    /// Stops at the first refusal.
    bool ConfirmDocumentsClose();
    void RunLines(const QStringList& lines, TElement* rootElement);

    Ref<TWorld> RealWorld;
    Owned<TCommandLine> FCmd;
    bool IsMainEditor = false;
    /// In the order of their making, which the pages need not keep.
    std::vector<TRYNDocument*> FDocuments;
    TextSearch search_{*this};
    QString lastFolder_;
    bool running_ = false;
    bool closeAfterRun_ = false;

    QTabWidget* Pages = nullptr;
    QPlainTextEdit* RMemo = nullptr;
    QTreeWidget* variables_ = nullptr;
    QCheckBox* cb_Vycet = nullptr;
    QPushButton* b_Run = nullptr;
    QLabel* diode = nullptr;
    QLabel* caretPanel_ = nullptr;
    QLabel* modifiedPanel_ = nullptr;
    QLabel* encodingPanel_ = nullptr;
    QLabel* rootPanel_ = nullptr;
    QAction* save_ = nullptr;
    QAction* run_ = nullptr;
    QAction* break_ = nullptr;
    QAction* linkInPage_ = nullptr;
    QAction* linkInWindow_ = nullptr;
    QMenu* documentMenu_ = nullptr;
};

} // namespace kib
