/*
 * An editor for one text file: it loads and saves the text in its encoding, keeps the encoding
 * header of scripts, picks the highlighter by extension and finds the link under the mouse. The
 * kind that SetFileName works out decides which highlighter is used. Load and Save record a disk
 * stamp, which ChangedOnDisk later compares with the file. Positions are offsets in UTF-8 bytes,
 * not in characters.
 */
#include "scripteditor/editor/document.h"

#include "kernel/text/path_utils.h"
#include "platform/core/paths.h"
#include "platform/widgets/controls.h"
#include "scripteditor/highlighter/highlighter.h"
#include "scripteditor/highlighter/scanner.h"

#include <QRegularExpression>

namespace kib {

namespace {

using enum TEditorDocumentKind;

constexpr int kLinkStyle = static_cast<int>(TtkTokenKind::tkScriptLink);

TEditorDocumentKind KindOfFile(const QString& fileName)
{
    static const QHash<QString, TEditorDocumentKind> kinds = {{".ryn", edkRYN}, {".txt", edkText},
                                                              {".xml", edkXML}, {".json", edkJSON},
                                                              {".msc", edkMSC}, {".msd", edkMSD}};
    return kinds.value(ExtractFileExt(fileName).toLower(), edkUnknown);
}

QsciLexer* NewHighlighter(TEditorDocumentKind kind, QObject* parent)
{
    switch (kind) {
    case edkRYN:
        return new TSynRYNSyn(parent);
    case edkXML:
        return new QsciLexerXML(parent);
    case edkJSON:
        return new QsciLexerJSON(parent);
    case edkMSC:
    case edkMSD:
        return new QsciLexerProperties(parent);
    default:
        return nullptr;
    }
}

QFont EditorFont()
{
    QFont font({"Consolas", "DejaVu Sans Mono", "monospace"}, 10);
    font.setStyleHint(QFont::Monospace);
    return font;
}

/// By the first line end.
QsciScintilla::EolMode EolModeOf(const QString& text)
{
    // "\r\n" stands first in the pattern, or a Windows line end would match as a bare "\r".
    // "a\nb\r\n" gives EolUnix, and a text without line ends gives EolWindows.
    static const QRegularExpression lineEnd("\r\n|\r|\n");
    const QString first = lineEnd.match(text).captured();
    if (first == "\n")
        return QsciScintilla::EolUnix;
    return first == "\r" ? QsciScintilla::EolMac : QsciScintilla::EolWindows;
}

} // namespace

TRYNDocument::TRYNDocument()
{
    setUtf8(true);
    setAutoIndent(true);
    setIndentationsUseTabs(false);
    setTabWidth(2);
    setBackspaceUnindents(true);
    setScrollWidth(1);
    setScrollWidthTracking(true);
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS, SCVS_USERACCESSIBLE);
    standardCommands()
        ->find(QsciCommand::Redo)
        ->setAlternateKey((Qt::CTRL | Qt::SHIFT | Qt::Key_Z).toCombined());
    ChooseHighlighter();
    // ResetText empties the undo buffer, so a new document starts unmodified and its header cannot
    // be undone. The cursor then goes to the line below the header.
    ResetText(EncodingHeader(FEncoding) + "\r\n");
    setCursorPosition(1, 0);
}

QString TRYNDocument::Caption() const
{
    return FFileName.isEmpty() ? "Nový" : ExtractFileName(FFileName);
}

QString TRYNDocument::Text() const
{
    // Unlike text(), this does not stop at a zero byte.
    return QString::fromUtf8(static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER)),
                             length());
}

void TRYNDocument::SetEncoding(DocumentEncoding encoding)
{
    if (std::exchange(FEncoding, encoding) == encoding)
        return;
    encodingChanged_ = true;
    if (IsScript())
        WriteHeader();
}

void TRYNDocument::Load(const QString& fileName)
{
    // Before the reading: a change made meanwhile is asked about at the save.
    const DiskStamp stamp = StampOf(ResolvePath(fileName));
    const DocumentFile file = ReadDocumentFile(fileName);
    // A script of plain ASCII reads the same in UTF-8 and in code page 1250, and the interpreter reads it in
    // the code page: so must the letters typed into it be saved.
    const bool plainScript = KindOfFile(fileName) == edkRYN &&
                             file.encoding == DocumentEncoding{TextEncoding::Utf8, false} &&
                             std::ranges::all_of(file.text, [](QChar c) { return c.unicode() < 0x80; });
    // Nothing has been changed up to here, so a failed reading leaves the document as it was. With
    // kAnsi1250, a "č" typed into a plain script is saved as the one byte E8, not as the UTF-8
    // pair C4 8D.
    FEncoding = plainScript ? kAnsi1250 : file.encoding;
    SetFileName(fileName);
    diskStamp_ = stamp;
    ResetText(file.text);
}

void TRYNDocument::Save(const QString& fileName)
{
    // The header follows the kind of the file only once the file is written: a failed save leaves the text
    // as the planner had it.
    beginUndoAction();
    // Saving a script as "a.txt" removes the header, saving "a.txt" as "a.ryn" writes one, and a
    // script that stays a script keeps its own. The undo action makes this a single step for the
    // undo() below, which must run only after a change, or it would take back the user's last
    // edit.
    const bool headerChanged = KindOfFile(fileName) != edkRYN ? RemoveHeader() : !IsScript() && WriteHeader();
    endUndoAction();
    try {
        // ResetText turned line ends of U+2028 into "\n"; here they are turned back.
        WriteDocumentFile(
            fileName, {unicodeLineEnds_ ? Text().replace(u'\n', QChar::LineSeparator) : Text(), FEncoding});
    } catch (...) {
        if (headerChanged)
            undo();
        throw;
    }
    SetFileName(fileName);
    // Taken after the writing, so that the save itself does not count as a change on disk.
    diskStamp_ = StampOf(ResolvePath(fileName));
    encodingChanged_ = false;
    setModified(false);
}

void TRYNDocument::StartFile(const QString& fileName)
{
    SetFileName(fileName);
    diskStamp_ = {};
    if (!IsScript())
        ResetText({});
}

bool TRYNDocument::Holds(const QString& fileName) const
{
    return !FFileName.isEmpty() && !fileName.isEmpty() && SamePath(fileName, FFileName);
}

// False for a file that is not this document's, and for a document that has no name yet.
bool TRYNDocument::ChangedOnDisk(const QString& fileName) const
{
    return Holds(fileName) && !CurrentOnDisk();
}

bool TRYNDocument::CurrentOnDisk() const
{
    return !FFileName.isEmpty() && StampOf(ResolvePath(FFileName)) == diskStamp_;
}

QString TRYNDocument::LinkAt(int position)
{
    if (!IsScript() || position < 0)
        return {};
    const int line = SendScintilla(SCI_LINEFROMPOSITION, position);
    if (const int styled = SendScintilla(SCI_GETENDSTYLED);
        styled < positionFromLineIndex(line, 0) + lineLength(line))
        static_cast<TSynRYNSyn*>(lexer())->styleText(styled, position);

    const auto isLink = [this](int at) { return SendScintilla(SCI_GETSTYLEAT, at) == kLinkStyle; };
    if (!isLink(position))
        return {};
    // Widens from the given byte to both ends of the run in link style, the end being exclusive: a
    // link on bytes 10 to 17, clicked at 12, gives text(10, 18).
    int start = position, end = position;
    while (start > 0 && isLink(start - 1))
        --start;
    while (isLink(end))
        ++end;
    const QString target = ScriptLinkTarget(text(start, end));
    return target.isEmpty() ? target : GetAbsolutePath(target);
}

// Works on Scintilla's target range, not on the selection. Start and end are byte positions, and
// the length is passed along, so zero bytes in the text get through.
void TRYNDocument::ReplaceRange(int start, int end, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    SendScintilla(SCI_SETTARGETRANGE, start, end);
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.constData());
}

void TRYNDocument::mousePressEvent(QMouseEvent* event)
{
    // Puts the cursor where the right click was, but leaves a selection alone and ignores a click
    // that is not close to text, for which PositionAt gives -1.
    if (event->button() == Qt::RightButton && !hasSelectedText() && PositionAt(*event) >= 0)
        SendScintilla(SCI_GOTOPOS, PositionAt(*event));
    QsciScintilla::mousePressEvent(event);
}

void TRYNDocument::mouseReleaseEvent(QMouseEvent* event)
{
    QsciScintilla::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !event->modifiers().testFlag(Qt::ControlModifier))
        return;
    if (const QString link = LinkAt(PositionAt(*event)); !link.isEmpty() && OnLinkClick)
        OnLinkClick(link);
}

void TRYNDocument::dragEnterEvent(QDragEnterEvent* event)
{
    if (DroppedFiles(*event->mimeData()).isEmpty())
        QsciScintilla::dragEnterEvent(event);
    else
        TakeFilesAsCopy(*event);
}

void TRYNDocument::dropEvent(QDropEvent* event)
{
    const QStringList files = DroppedFiles(*event->mimeData());
    if (files.isEmpty() || !OnDropFiles)
        return QsciScintilla::dropEvent(event);
    if (TakeFilesAsCopy(*event))
        OnDropFiles(files);
}

void TRYNDocument::SetFileName(const QString& fileName)
{
    FFileName = ExpandFileName(fileName);
    // exchange gives back the former kind, so the highlighter is replaced on a change of kind:
    // going from "a.ryn" to "b.ryn" keeps it.
    if (std::exchange(FDocumentKind, KindOfFile(fileName)) != KindOfFile(fileName))
        ChooseHighlighter();
}

void TRYNDocument::ChooseHighlighter()
{
    QsciLexer* highlighter = NewHighlighter(FDocumentKind, this);
    if (highlighter) {
        // The colours of the highlighters are meant for white paper, whatever the program's look.
        highlighter->setDefaultPaper(Qt::white);
        highlighter->setDefaultColor(Qt::black);
        highlighter->setDefaultFont(EditorFont());
        if (!IsScript())
            highlighter->setFont(EditorFont());
    }
    setLexer(highlighter);
    setFont(EditorFont());
    // Another highlighter may use the same style number for something else, so it is a hotspot in
    // scripts alone.
    SendScintilla(SCI_STYLESETHOTSPOT, kLinkStyle, IsScript());
    setMarginsFont(EditorFont());
    setMarginLineNumbers(0, true);
    setMarginWidth(0, "000000");
    setMarginWidth(1, 4);
}

void TRYNDocument::ResetText(QString text)
{
    // Converts a text whose sole line ends are U+2028: "a", U+2028, "b" becomes "a\nb" with Unix
    // line ends. A mix is left as it is, since Save could not tell which ones to turn back.
    unicodeLineEnds_ = text.contains(QChar::LineSeparator) && !text.contains(u'\n') && !text.contains(u'\r');
    if (unicodeLineEnds_)
        text.replace(QChar::LineSeparator, u'\n');
    setEolMode(EolModeOf(text));
    ReplaceRange(0, length(), text);
    // Comes after the replacement, or undo would bring back the former text.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    setModified(false);
    setCursorPosition(0, 0);
}

// Replaces an existing header up to its line end, which stays, or else inserts a new first line.
// The result is true in both cases, so that Save can note a change.
bool TRYNDocument::WriteHeader()
{
    if (HasEncodingHeader(text(0)))
        ReplaceRange(0, SendScintilla(SCI_GETLINEENDPOSITION, 0), EncodingHeader(FEncoding));
    else
        ReplaceRange(0, 0, EncodingHeader(FEncoding) + LineEnd());
    return true;
}

bool TRYNDocument::RemoveHeader()
{
    if (!HasEncodingHeader(text(0)))
        return false;
    // lineLength counts the line end too, so no empty line stays behind.
    ReplaceRange(0, lineLength(0), {});
    return true;
}

QString TRYNDocument::LineEnd() const
{
    if (eolMode() == EolUnix)
        return "\n";
    return eolMode() == EolMac ? "\r" : "\r\n";
}

int TRYNDocument::PositionAt(const QMouseEvent& event) const
{
    return SendScintilla(SCI_CHARPOSITIONFROMPOINTCLOSE, event.pos().x(), event.pos().y());
}

} // namespace kib
