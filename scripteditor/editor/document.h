#pragma once

#include "kernel/element.h"
#include "platform/core/paths.h"
#include "scripteditor/editor/document_file.h"

#include "scripteditor/editor_control.h"

namespace kib {

enum class TEditorDocumentKind { edkRYN, edkText, edkXML, edkJSON, edkMSC, edkMSD, edkUnknown };

/// One page of the script editor: a text, the file that it belongs to, and the element that it runs against.
/// The text keeps the line ends that its file had. Positions count bytes of UTF-8.
class TRYNDocument : public QsciScintilla {
public:
    /// An empty script with its encoding header.
    TRYNDocument();

    /// Empty for a new document.
    const QString& FileName() const { return FFileName; }
    QString Caption() const;
    TEditorDocumentKind DocumentKind() const { return FDocumentKind; }
    bool IsScript() const { return FDocumentKind == TEditorDocumentKind::edkRYN; }
    QString Text() const;

    DocumentEncoding Encoding() const { return FEncoding; }
    void SetEncoding(DocumentEncoding encoding);
    /// In its text or its encoding.
    bool Modified() const { return isModified() || encodingChanged_; }

    // After a failure of these the document keeps its name.
    void Load(const QString& fileName);
    void Save(const QString& fileName);
    /// Names a new document after a file that does not exist yet.
    void StartFile(const QString& fileName);
    /// Whether the file is the document's own, under whatever spelling or link leads to it.
    bool Holds(const QString& fileName) const;
    /// Whether the file is the document's own and another program has written or created it since the
    /// document was loaded or saved.
    bool ChangedOnDisk(const QString& fileName) const;
    /// Whether the document has a file and it is on disk as the document last read or wrote it.
    bool CurrentOnDisk() const;

    /// The absolute path of the script that the text links to there; empty if there is no link.
    QString LinkAt(int position);
    QString LinkAtCaret() { return LinkAt(SendScintilla(SCI_GETCURRENTPOS)); }
    void ReplaceRange(int start, int end, const QString& text);

    /// None stands for the world.
    Ref<TElement> RootElement;
    std::function<void(const QString& path)> OnLinkClick;
    std::function<void(const QStringList& files)> OnDropFiles;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SetFileName(const QString& fileName);
    void ChooseHighlighter();
    /// Starts afresh, with nothing to undo.
    void ResetText(QString text);
    /// These answer whether they changed the text.
    bool WriteHeader();
    bool RemoveHeader();
    QString LineEnd() const;
    int PositionAt(const QMouseEvent& event) const;

    QString FFileName;
    TEditorDocumentKind FDocumentKind = TEditorDocumentKind::edkRYN;
    DocumentEncoding FEncoding;
    bool encodingChanged_ = false;
    /// The file's lines end with the Unicode line separator, for which the text has line feeds.
    bool unicodeLineEnds_ = false;
    /// The file as the document last read or wrote it.
    DiskStamp diskStamp_ = {};
};

} // namespace kib
