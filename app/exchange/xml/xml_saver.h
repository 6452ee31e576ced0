#pragma once

#include "app/exchange/xml/schema_model.h"
#include "app/exchange/xml/xml_tool.h"
#include "platform/core/code_page.h"
#include "platform/core/safe_file.h"

#include <QBuffer>
#include <QFile>

namespace kib {

class TXML_NodeElement;

/// Writes XML in Windows-1250, one tag to a line, from the definitions of a schema. A descendant looks a
/// definition up, fills in its attribute values (escaped with StrToXML), and calls START and END around
/// the content.
///
/// The output is written aside and replaces the file only in Finish, so a run that fails leaves the old one.
class TXMLSaver : public TXMLTool {
    KIB_CLASS(TXMLSaver, TXMLTool)

public:
    static constexpr int kNoActualElement = 2;

    void DoIt() override;
    void Start() override;
    void Finish() override;
    /// Finish, with the schema written to that path beside the output. The two belong together: the schema is
    /// written whole before the output moves into place and moves in right after it, so that a disk without room
    /// for the schema leaves the earlier pair, and a program that ends between them can only end between the two
    /// moves. Nothing where the output was given up.
    void FinishWithSchema(const QString& path);
    /// Gives the output up: what is written from here on is dropped, and Finish leaves the file alone.
    void Abandon() { file_.reset(); }
    /// Whether an output is on its way: from Start until Finish puts it in place or Abandon gives it up.
    bool Writing() const { return file_.has_value(); }

    virtual void SaveHeader();
    virtual void SaveRootElement();
    /// For an empty definition START writes the closed tag and END nothing. Null is ignored.
    virtual void SaveDTDElementSTART(TDTDModelElement* definition);
    virtual void SaveDTDElementEND(TDTDModelElement* definition);
    virtual void SaveActualDTDElementSTART();
    virtual void SaveActualDTDElementEND();

    /// Without a line end, and whatever FakeWrite says.
    void WriteToXML(QStringView text);
    void WriteLnToXML(const QString& text);
    /// A line of ASCII alone, which every encoding writes as its own bytes.
    void WriteAsciiLnToXML(QByteArrayView line);

    QString GetLevelSpace() const { return FLevelSpaceString.repeated(FLevel); }
    void IncLevel() { ++FLevel; }
    void DecLevel() { --FLevel; }
    /// The unit of indentation, as a list: "#9" is a character by its code, "**" is as many blanks.
    void SetLevelSpaceString(const QString& parts);

    /// An empty schema is made on first use. The writer owns it.
    TDTDModel* GetDTD();
    void SetDTD(TDTDModel* schema);

    QString FRootElement;
    /// The schema came from an XSD.
    bool FXSD = false;
    int FLevel = 0;
    /// While set, a line is not written but kept in FakeXMLLine.
    bool FFakeWrite = false;
    QString FFakeXMLLine;

protected:
    /// The name as it stands; throws XmlError for one that no reader takes for a tag's or attribute's name, or
    /// that has a character which the file's encoding lacks.
    QString ElementName(const QString& name) const;
    QStringView AttributeName(QStringView name, const QString& element) const;
    /// A text for a processing instruction or a comment (InstructionText, CommentText), as it stands; throws
    /// XmlError for one with a character that the file's encoding lacks. Such markup holds no reference, so
    /// every reader would read the text changed.
    const QString& MarkupText(const QString& text) const;

    /// For a tool that copies a source file line by line into its output, which would pass a cut or damaged
    /// source on as if it were whole: whether the source is one whole document with that root element.
    /// Otherwise the user is told why, Error is set, and the tool must write nothing.
    bool SourceIsWhole(const QString& path, std::string_view root);

    /// None for UTF-8.
    std::optional<CodePage> codePage_ = CodePage::Windows1250;

private:
    QByteArray Encoded(QStringView text) const;
    bool CanBeWrittenAsName(QStringView name) const;

    Ref<TDTDModel> FDTD;
    QString FLevelSpaceString;
    std::optional<SafeFile> file_;
};

/// A source that a tool copies line by line into its output. A file without a byte-order mark is read in
/// Windows-1250, in which every byte has a character, so that a copy in it gives the source's own bytes back. A
/// file that an editor saved in UTF-16 or in UTF-8 with its mark is read as its text, and the copy is written in
/// UTF-8: its first line keeps the mark, which a reader takes before the declaration, and the declaration then
/// names UTF-8, whatever encoding it named in the source.
class SourceLines {
public:
    /// False when the file cannot be opened.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const { return device_ && device_->isOpen(); }
    /// The next line without its end; false at the end.
    bool Next(QString& line);
    /// Of the bytes as read, in UTF-8 for a file in UTF-16: for progress.
    qint64 Position() const { return device_ ? device_->pos() : 0; }
    qint64 Size() const { return device_ ? device_->size() : 0; }
    /// What the copy is written in: none for UTF-8.
    std::optional<CodePage> Encoding() const
    {
        return marked_ ? std::nullopt : std::optional<CodePage>(CodePage::Windows1250);
    }

private:
    QFile file_;
    QBuffer converted_;
    QIODevice* device_ = nullptr;
    bool marked_ = false;
    bool first_ = true;
};

/// Writes the TXML_FileElement that is its input, in the encoding that the document's header names; a document
/// without a header gets the standard one. A tree that no reader would read back (a name that is no XML name, an
/// attribute twice, a header that is no XML declaration) is told the user and not written: Error is then 1 and
/// the old file stays. Characters that XML cannot hold in any form are left out of texts and values, and the
/// user is told how many.
class TXMLSave : public TXMLSaver {
    KIB_CLASS(TXMLSave, TXMLSaver)

public:
    void DoIt() override;
    void SaveHeader() override;
    void SaveRootElement() override;
    virtual void SaveXMLELement(TXML_NodeElement* node);

private:
    void SaveDocument();
    QString WrittenText(const QString& text);

    qsizetype FLeftOut = 0;
};

} // namespace kib
