/*
 * Runs the dialog that exchanges projects, layers and notebooks with a field device through the
 * relay. Connecting takes a handshake by PIN for a token, then polling until the device has
 * joined; after that one timer fetches text commands and a second one steps through a chunked
 * download. Status holds the chosen action, SubStatus which list is on view, and TransferStatus
 * whether a download is open, and the handlers decide by these what a reply or a click means. A
 * relay failure reaches the form through FRelay.onError, which stops both timers and shows the
 * disconnected look. Lists picked by the user come from the device as texts, and the picked name
 * is sent back as the next command.
 */
#include "app/capture/transfer/solvika_transfer_form.h"

#include "kernel/reflection/publisher.h"

#include "app/capture/transfer/tethering.h"
#include "app/capture/transfer/transfer_packages.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

namespace kib {
namespace {

const QString kRole = "windows";
const QString kDeskName = "ZARNO KIB";
const QString kNotConnected = "... Nepřipojeno ...";
const QString kVersionUnknown = "Verze mobilního protokolu: ?";
const QString kWaitForInstall = " - OK, počkejte na konec instalace v Solvice";

// Gives for example "PROJECT_" followed by an upper-case UUID in braces, so two uploads of one
// project still have different ids.
QString NewTransferId(const QString& prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// Empty text, "3.5" and a value too large for int all give 0. Callers lean on that: a chunk count
// of 0 stops the download, and a version of 0 is below the minimum for the newer actions.
int ReplyInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// A name that is not in the list and a field that the relay left empty look the same to the
// caller.
QString ReplyField(const RelayFields& fields, const QString& name)
{
    for (const auto& [key, value] : fields)
        if (key == name)
            return value;
    return {};
}

// Builds the list that Post expects: the names say which values to take from the reply, and the
// empty texts are where they go.
RelayFields Names(std::initializer_list<const char*> names)
{
    RelayFields fields;
    for (const char* name : names)
        fields.append({QString(name), QString()});
    return fields;
}

} // namespace

// Splits a list at commas and at white space; double quotes keep both inside an item. The text a
// b,"c, d" gives three items: a, b and c, d. Two commas in a row give an empty item between them,
// while a comma at the very end adds none.
QStringList ReadCommaText(const QString& text)
{
    QStringList items;
    qsizetype i = 0;
    const auto separator = [](QChar c) { return c == ',' || c.isSpace(); };
    while (i < text.size()) {
        // Skips white space but stops at a comma, because a comma here stands for an empty item.
        while (i < text.size() && separator(text[i]) && text[i] != ',')
            ++i;
        if (i >= text.size())
            break;
        QString item;
        if (text[i] == '"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] == '"') {
                    // A doubled quote inside quotes is one quote character: "a""b" gives a"b. A
                    // quoted item without its closing quote runs to the end of the text.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i];
            }
        } else {
            while (i < text.size() && !separator(text[i]))
                item += text[i++];
        }
        items.append(item);
        // Takes at most one comma with the white space before it. A second comma is left for the
        // next round, where it makes the empty item.
        while (i < text.size() && text[i].isSpace())
            ++i;
        if (i < text.size() && text[i] == ',')
            ++i;
    }
    return items;
}

TSolvikaTransfer_Form::TSolvikaTransfer_Form(RelaySettings settings) : FRelay(std::move(settings))
{
    setObjectName("SolvikaTransfer_Form");
    setWindowTitle("Transfer dat do mobiního zařízení s Solvikou");
    auto* layout = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel("PIN pro komunikaci s Solvikou"), 0, 0);
    ed_Pin = new QLineEdit(FRelay.Settings().pin);
    ed_Pin->setAlignment(Qt::AlignCenter);
    ed_Pin->setObjectName("ed_Pin");
    top->addWidget(ed_Pin, 0, 1);
    b_Connect = new QPushButton("Připojit");
    b_Connect->setObjectName("b_Connect");
    top->addWidget(b_Connect, 0, 2);
    p_Connected = new QLabel("Připojeno");
    p_Connected->setAlignment(Qt::AlignCenter);
    p_Connected->setStyleSheet("background: #00c000; color: white; padding: 4px");
    top->addWidget(p_Connected, 0, 3);
    l_mversion = new QLabel("Verze mobilního protokolu: nezjištěna");
    top->addWidget(l_mversion, 1, 0, 1, 4);
    layout->addLayout(top);

    Memo = new QPlainTextEdit;
    Memo->setReadOnly(true);
    Memo->setObjectName("Memo");
    layout->addWidget(Memo, 1);

    p_Actions = new QWidget;
    auto* actions = new QGridLayout(p_Actions);
    // The object name is set apart from the Czech caption, so a button can be found by name
    // whatever its caption says.
    const auto button = [this](const char* name, const QString& caption, void (TSolvikaTransfer_Form::*run)()) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, run);
        return b;
    };
    const auto group = [actions](int row, const QString& caption, QPushButton* out, QPushButton* in) {
        auto* box = new QGroupBox(caption);
        auto* row_layout = new QHBoxLayout(box);
        row_layout->addWidget(out);
        if (in)
            row_layout->addWidget(in);
        actions->addWidget(box, row, 0);
    };
    b_Project = button("b_Project", "Naistalovat mapy projektu do Solviky", &TSolvikaTransfer_Form::b_ProjectClick);
    b_download = button("b_download", "1vrstva z Solviky", &TSolvikaTransfer_Form::b_downloadClick);
    b_data_download = button("b_data_download", "Data proj. z Solviky", &TSolvikaTransfer_Form::b_data_downloadClick);
    b_data_upload = button("b_data_upload", "Data proj. do Solviky", &TSolvikaTransfer_Form::b_data_uploadClick);
    b_VOQ_upload = button("b_VOQ_upload", "VOQ do Solviky", &TSolvikaTransfer_Form::b_VOQ_uploadClick);
    b_VOQ_Download = new QPushButton("VOQ z Solviky");
    b_VOQ_Download->setEnabled(false);
    b_PIL_Upload = button("b_PIL_Upload", "PIL do Solviky", &TSolvikaTransfer_Form::b_PIL_UploadClick);
    b_PIL_Download = new QPushButton("PIL z Solviky");
    b_PIL_Download->setEnabled(false);
    b_doodle_download =
        button("b_doodle_download", "Pracovka z Solviky", &TSolvikaTransfer_Form::b_doodle_downloadClick);
    b_WMS_upload = button("b_WMS_upload", "Def. WMS do Solviky", &TSolvikaTransfer_Form::b_WMS_uploadClick);
    b_WMS_download = button("b_WMS_download", "Def. WMS z Solviky", &TSolvikaTransfer_Form::b_WMS_downloadClick);
    auto* projectRow = new QGroupBox("Uživatelská data projektu");
    auto* projectLayout = new QGridLayout(projectRow);
    projectLayout->addWidget(b_Project, 0, 0, 1, 2);
    projectLayout->addWidget(b_download, 1, 0);
    projectLayout->addWidget(b_data_download, 1, 1);
    projectLayout->addWidget(b_data_upload, 2, 1);
    actions->addWidget(projectRow, 0, 0);
    group(1, "VOQ zápisník", b_VOQ_upload, b_VOQ_Download);
    group(2, "PIL zápisník", b_PIL_Upload, b_PIL_Download);
    group(3, "Pracovní mapa", b_doodle_download, nullptr);
    group(4, "XML definice služeb WMS", b_WMS_upload, b_WMS_download);
    layout->addWidget(p_Actions);

    p_List = new QWidget;
    auto* list = new QGridLayout(p_List);
    ListText = new QLabel;
    b_Back = new QPushButton("Zpět");
    ListView = new QListWidget;
    ListView->setObjectName("ListView");
    list->addWidget(ListText, 0, 0);
    list->addWidget(b_Back, 0, 1);
    list->addWidget(ListView, 1, 0, 1, 2);
    layout->addWidget(p_List);
    connect(b_Back, &QPushButton::clicked, this, &TSolvikaTransfer_Form::b_BackClick);
    // The item's text itself is the key: ListViewSelectItem sends it to the device as the
    // project's or layer's name.
    connect(ListView, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ListViewSelectItem(item->text()); });

    auto* bars = new QGridLayout;
    bars->addWidget(new QLabel("Celkový průběh :"), 0, 0);
    ProgressBar = new QProgressBar;
    bars->addWidget(ProgressBar, 0, 1);
    bars->addWidget(new QLabel("Aktuální část :"), 1, 0);
    ProgressBar_part = new QProgressBar;
    bars->addWidget(ProgressBar_part, 1, 1);
    layout->addLayout(bars);

    // Single shot, so the next poll is due a second after a handler has finished and asked for it,
    // however long its request took.
    for (QTimer* timer : {&Timer, &TransferTimer}) {
        timer->setInterval(1000);
        timer->setSingleShot(true);
    }
    connect(&Timer, &QTimer::timeout, this, &TSolvikaTransfer_Form::TimerTimer);
    connect(&TransferTimer, &QTimer::timeout, this, &TSolvikaTransfer_Form::TransferTimerTimer);
    connect(b_Connect, &QPushButton::clicked, this, &TSolvikaTransfer_Form::b_ConnectClick);

    // Disconnect replaces the whole log, so the message has to be added after it or it would be
    // lost. This runs inside the failing request, before its caller sees false.
    FRelay.onError = [this](const QString& message) {
        Disconnect();
        AddMemo(message);
    };
    FRelay.onProgress = [this](int percent) { ProgressBar_part->setValue(percent); };
    resize(520, 640);
    FormShow();
}

TSolvikaTransfer_Form::~TSolvikaTransfer_Form() = default;

// --- relay actions ----------------------------------------------------------------------------------

bool TSolvikaTransfer_Form::POST_BaseCommunication(const RelayFields& fields, RelayFields* reply, const QString& file)
{
    // Callers get a plain false for a relay error, an exception and a "waiting" reply alike. The
    // first two have already ended the session by then, through onError or Stop; after "waiting"
    // it goes on, and the caller's StartTimer tells the cases apart.
    try {
        return FRelay.Post(fields, reply, file);
    } catch (const Error& error) {
        Stop(error.Text());
        return false;
    }
}

// The token is overwritten on failure too, with empty text. The connect step tests the token and
// not the result, which also covers an "ok" without a token.
bool TSolvikaTransfer_Form::GetCommunicationToken(const QString& pin, const QString& role, const QString& name,
                                                  QString& token)
{
    RelayFields reply = Names({"token"});
    const bool ok = POST_BaseCommunication({{"action", "handshake"}, {"pin", pin}, {"role", role}, {"name", name}}, &reply);
    token = ReplyField(reply, "token");
    return ok;
}

// False without a message means that the device has not joined yet, and TimerTimer asks again.
bool TSolvikaTransfer_Form::TryToConnect(QString& name)
{
    RelayFields reply = Names({"name"});
    const bool ok = POST_BaseCommunication({{"action", "connect"}, {"token", Token}, {"role", kRole}}, &reply);
    name = ReplyField(reply, "name");
    return ok;
}

// Uses the PIN of the handshake, not the edit field, which the user may have changed since.
bool TSolvikaTransfer_Form::CloseConnection()
{
    return POST_BaseCommunication({{"action", "close"}, {"pin", SessionPIN}, {"role", kRole}});
}

bool TSolvikaTransfer_Form::Send_Text(const QString& topic, const QString& text)
{
    return POST_BaseCommunication({{"action", "sendtext"}, {"token", Token}, {"role", kRole}, {"topic", topic}, {"text", text}});
}

bool TSolvikaTransfer_Form::Get_Text(QString& topic, QString& text)
{
    RelayFields reply = Names({"topic", "text"});
    const bool ok = POST_BaseCommunication({{"action", "gettext"}, {"token", Token}, {"role", kRole}}, &reply);
    topic = ReplyField(reply, "topic");
    text = ReplyField(reply, "text");
    return ok;
}

// Opens an upload: the relay is told the number of chunks and the total in bytes before the first
// chunk goes. The id given here ties the later Upload calls to it. The upload actions spell
// "transferid" and "filename", the download actions "transfer_id" and "file_name"; these are names
// on the wire and must stay as they are.
bool TSolvikaTransfer_Form::Upload_Start(const QString& transferId, const QString& title, const QString& fileName,
                                         int chunkCount, qint64 totalSize)
{
    return POST_BaseCommunication({{"action", "upload_start"},
                    {"token", Token},
                    {"dir", "w2a"},
                    {"transferid", transferId},
                    {"title", title},
                    {"filename", fileName},
                    {"chunkcount", QString::number(chunkCount)},
                    {"totalsize", QString::number(totalSize)}});
}

// Chunks count from 1. Passing the file makes Post use the long transfer limit instead of the one
// for messages.
bool TSolvikaTransfer_Form::Upload(const QString& transferId, const QString& chunkFile, int chunkIndex)
{
    return POST_BaseCommunication({{"action", "upload"},
                    {"token", Token},
                    {"dir", "w2a"},
                    {"transferid", transferId},
                    {"filename", ExtractFileName(chunkFile)},
                    {"chunkindex", QString::number(chunkIndex)}},
                   nullptr, chunkFile);
}

bool TSolvikaTransfer_Form::Upload_End(const QString& transferId)
{
    return POST_BaseCommunication({{"action", "upload_end"}, {"token", Token}, {"transferid", transferId}});
}

// All outputs are set even when the result is false, then to empty text and 0. The total is read
// as 64 bits, since a transfer may pass 2 GB where ReplyInt would give 0.
bool TSolvikaTransfer_Form::Download_Start(QString& transferId, QString& title, QString& fileName,
                                           int& chunkCount, qint64& totalSize)
{
    RelayFields reply = Names({"transfer_id", "title", "file_name", "chunk_count", "total_size"});
    const bool ok = POST_BaseCommunication({{"action", "download_start"}, {"token", Token}, {"dir", "a2w"}}, &reply);
    transferId = ReplyField(reply, "transfer_id");
    title = ReplyField(reply, "title");
    fileName = ReplyField(reply, "file_name");
    chunkCount = ReplyInt(ReplyField(reply, "chunk_count"));
    totalSize = ReplyField(reply, "total_size").trimmed().toLongLong();
    return ok;
}

bool TSolvikaTransfer_Form::Download_Query(const QString& transferId, int& chunkIndex, QString& fileName,
                                           int& chunkSize)
{
    RelayFields reply = Names({"chunk_index", "file_name", "chunk_size"});
    const bool ok = POST_BaseCommunication({{"action", "download_query"}, {"token", Token}, {"transfer_id", transferId}}, &reply);
    chunkIndex = ReplyInt(ReplyField(reply, "chunk_index"));
    fileName = ReplyField(reply, "file_name");
    chunkSize = ReplyInt(ReplyField(reply, "chunk_size"));
    return ok;
}

// Goes straight to DownloadFile, which catches file errors itself and reports them through
// onError, so no try is needed here.
bool TSolvikaTransfer_Form::Download(const QString& chunkFileName, const QString& localPath)
{
    return FRelay.DownloadFile({{"action", "download"}, {"token", Token}, {"file_name", chunkFileName}, {"dir", "a2w"}},
                               localPath);
}

// Acknowledges the transfer, so it is sent after the last chunk has been dealt with and not
// before.
bool TSolvikaTransfer_Form::Download_End(const QString& transferId)
{
    return POST_BaseCommunication({{"action", "download_end"}, {"token", Token}, {"transfer_id", transferId}});
}

// --- text commands ----------------------------------------------------------------------------------

void TSolvikaTransfer_Form::FillList(const QString& commaText, int icon)
{
    ListView->clear();
    for (const QString& name : ReadCommaText(commaText)) {
        auto* item = new QListWidgetItem(name, ListView);
        item->setData(Qt::UserRole, icon);
    }
}

void TSolvikaTransfer_Form::ProcessText(const QString& topic, const QString& text)
{
    // Handles one command from the device. The two list topics set SubStatus, and that is what
    // makes a click in the list count: 1 for projects, 2 for layers. A topic not known here goes
    // to the log together with its text.
    if (topic == "@DONE") {
        ActionDone();
    } else if (topic == "@PROJECT") {
        // Any other text under this topic is ignored, and the poll goes on until the end is
        // announced.
        if (text == "@END")
            ActionDone();
    } else if (topic == "@LISTPROJECT") {
        SubStatus = 1;
        FillList(text, 0);
        ListText->setText("Vyberte projekt");
        p_List->show();
        AddMemo(" - Výběr projektu ...");
    } else if (topic == "@LISTLAYERS") {
        // The list panel is already open from the project choice, so only its content and heading
        // change.
        SubStatus = 2;
        FillList(text, 2);
        ListText->setText("Vyberte vrstvu");
        AddMemo(" - Výběr vrstvy ...");
    } else if (topic == "@VERSION") {
        // This number decides which actions the device can do; text that is no number counts as 0
        // and blocks those that need a minimum.
        MVersion = ReplyInt(text);
        l_mversion->setText("Verze mobilního protokolu: " + text);
    } else if (topic == "@TEXT") {
        AddMemo(text);
    } else {
        AddMemo(topic + " : " + text);
    }
}

// --- session ----------------------------------------------------------------------------------------

void TSolvikaTransfer_Form::AddMemo(const QString& line)
{
    Memo->appendPlainText(line);
}

void TSolvikaTransfer_Form::TellBoth(const QString& line)
{
    Send_Text("@TEXT", line);
    AddMemo(line);
}

// The gate for all polling. Handlers end with StartTimer without looking at whether their request
// failed; when it did, Disconnect has cleared FLive and the timer stays off.
void TSolvikaTransfer_Form::StartTimer(QTimer& timer)
{
    if (FLive)
        timer.start();
}

// Replaces the whole log, so a message meant to be read must be added after this call.
void TSolvikaTransfer_Form::ShowDisconnectedLook()
{
    b_Connect->show();
    p_Connected->hide();
    p_Actions->hide();
    p_List->hide();
    Memo->setPlainText(kNotConnected);
    l_mversion->setText(kVersionUnknown);
}

void TSolvikaTransfer_Form::ShowConnected(const QString& name)
{
    // Leaving WaitingForPeer is what turns TimerTimer from asking for the device to fetching
    // texts.
    Status = Idle;
    SubStatus = 0;
    b_Connect->hide();
    p_Connected->show();
    p_Actions->show();
    p_List->hide();
    Memo->clear();
    AddMemo(name + " ... připojen");
}

// Resets the form's own state without a word to the relay. A running session is closed in
// FormCloseQuery, before the form is hidden.
void TSolvikaTransfer_Form::FormShow()
{
    Connected = false;
    SessionUp = false;
    ShowDisconnectedLook();
}

void TSolvikaTransfer_Form::showEvent(QShowEvent* event)
{
    FormShow();
    QWidget::showEvent(event);
}

// Local only: the token, SessionUp and an open transfer are left as they are. SessionUp staying
// true tells the next connect that there is an old session on the relay to close.
void TSolvikaTransfer_Form::Disconnect()
{
    FLive = false;
    Timer.stop();
    TransferTimer.stop();
    ShowDisconnectedLook();
}

// For failures found on this side. It ends like a relay error, with the message added after the
// log has been replaced.
void TSolvikaTransfer_Form::Stop(const QString& message)
{
    Disconnect();
    AddMemo(message);
}

void TSolvikaTransfer_Form::b_ConnectClick()
{
    Status = Handshake;
    Memo->clear();
    AddMemo("Připojování k serveru:    ... ");
    // Asked before any request, so a missing host is explained in the log and the connect button
    // stays usable.
    if (const QString why = FRelay.Unusable(); !why.isEmpty()) {
        AddMemo(why);
        Status = Idle;
        return;
    }
    // A session that an error cut short may still be open on the relay. It is closed with its own
    // PIN, before the token and PIN of the new one take their place.
    if (SessionUp)
        CloseConnection();
    SessionUp = false;
    // A download that a relay error stopped belonged to the session before: the relay hands the next one out
    // by a new id, and asking it for the old one would wait for ever.
    SetTransfer(nullptr);
    TransferStatus = 0;
    // Set after the old session is closed: if that request failed, onError would clear the flag
    // again and the new session would not poll.
    FLive = true;
    GetCommunicationToken(ed_Pin->text(), kRole, kDeskName, Token);
    if (Token.isEmpty()) {
        FLive = false;
        AddMemo("Připojení se nezdařilo !");
        Status = Idle;
        return;
    }
    // From here on the relay holds a session, so closing the form or connecting again has to close
    // it.
    SessionUp = true;
    SessionPIN = ed_Pin->text();
    AddMemo("OK připojujeme na mobil ... !");
    Status = WaitingForPeer;
    StartTimer(Timer);
}

void TSolvikaTransfer_Form::TimerTimer()
{
    Timer.stop();
    // Until the device has joined, each tick asks for it; afterwards each tick fetches one text
    // command.
    if (Status == WaitingForPeer) {
        QString name;
        if (TryToConnect(name)) {
            MName = name;
            Connected = true;
            ShowConnected(MName);
            // Asks only. The answer arrives as an "@VERSION" text in a later poll, and MVersion is
            // set then.
            Send_Text("@GET", "@VERSION");
        }
    } else {
        QString topic;
        QString text;
        if (Get_Text(topic, text))
            ProcessText(topic, text);
    }
    // Runs also after a failed request, when StartTimer does nothing because the session is no
    // longer live.
    StartTimer(Timer);
}

bool TSolvikaTransfer_Form::FormCloseQuery()
{
    if (Connected &&
        Ask("Opravdu ukončit transfer? Mobilní protikus bude násilně odpojen!",
            {Answer::Yes, Answer::No, Answer::Cancel}, Answer::Cancel) != Answer::Yes)
        return false;
    // Stops the timers first. The close request waits in an event loop where timers still fire,
    // and a poll could otherwise start in the middle of it.
    Disconnect();
    if (SessionUp)
        CloseConnection();
    // Comes after the last request, which would open a connection again.
    FRelay.CloseConnections();
    return true;
}

void TSolvikaTransfer_Form::closeEvent(QCloseEvent* event)
{
    // Hides the window and keeps the object, as DoIt shows the same form again.
    if (!FormCloseQuery())
        event->ignore();
    else
        hide();
}

void TSolvikaTransfer_Form::onDiscoveryEnd()
{
    if (!TethSpr)
        return;
    Memo->clear();
    AddMemo(TethSpr->GetVzdalenyProfil() + " ... nalezen");
    TethSpr->Pripoj(TethSpr->GetVzdalenyProfil(), true);
}

void TSolvikaTransfer_Form::onConnected()
{
    ShowConnected(TethSpr ? TethSpr->GetVzdalenyProfil() : QString());
}

void TSolvikaTransfer_Form::OnRemoteManagerShutdown()
{
    Status = Idle;
    SubStatus = 0;
    b_Connect->show();
    p_Connected->hide();
    p_Actions->hide();
    p_List->hide();
    Memo->clear();
    AddMemo("...odpojeno");
}

// --- actions ----------------------------------------------------------------------------------------

void TSolvikaTransfer_Form::AskForProject(int status, const QString& announceTopic, const QString& announceText,
                                          const QString& heading)
{
    // Common start of the actions that need a project. Status is set before anything is sent,
    // because the click on a project later decides by it what to do. The list itself does not come
    // back from these calls: the poll brings it as "@LISTPROJECT", and ProcessText fills the view.
    Status = status;
    Memo->clear();
    AddMemo(heading);
    AddMemo("   ");
    AddMemo("   Seznam projektů");
    // The device learns the action first and is asked for its projects second. If the first send
    // fails, the second is not tried.
    if (!Send_Text(announceTopic, announceText) || !Send_Text("@GET", "@LISTPROJECT"))
        return;
    p_Actions->hide();
    p_List->show();
    StartTimer(Timer);
}

void TSolvikaTransfer_Form::b_downloadClick()
{
    // The longest chain: the picked project brings the list of layers, the picked layer is
    // requested by name, and then the transfer timer fetches its file.
    AskForProject(OneLayer, "@LAYER", "@DOWNLOAD", "   Data z Solviky");
}

void TSolvikaTransfer_Form::b_doodle_downloadClick()
{
    // The version is what the device last reported. An unreadable one counts as 0 and is refused
    // here too.
    if (MVersion < 19)
        return ShowMessage("Funkce vyžaduje mobilní verzi min. 19!");
    AskForProject(WorkMapDownload, "@DOODLE", "@DOWNLOAD", "   Pracovka z Solviky");
}

void TSolvikaTransfer_Form::b_data_downloadClick()
{
    if (MVersion < 19)
        return ShowMessage("Funkce vyžaduje mobilní verzi min. 19!");
    AskForProject(DataDownload, "@DATA", "@DOWNLOAD", "   Data projektu z Solviky");
}

void TSolvikaTransfer_Form::b_data_uploadClick()
{
    if (MVersion < 20)
        ShowMessage("Funkce vyžaduje mobilní verzi min. 20!");
}

void TSolvikaTransfer_Form::b_VOQ_uploadClick()
{
    AskForProject(VoqUpload, "@VOQ", "@UPLOAD", "   Data VOQ do Solviky");
}

void TSolvikaTransfer_Form::b_PIL_UploadClick()
{
    AskForProject(PilUpload, "@PIL", "@UPLOAD", "   Data PIL do Solviky");
}

void TSolvikaTransfer_Form::b_WMS_downloadClick()
{
    Status = WmsDownload;
    p_Actions->hide();
    p_List->hide();
    Memo->clear();
    AddMemo("   def.WMS do PC");
    AddMemo("   ");
    if (!Send_Text("@WMS", "@DOWNLOAD"))
        return;
    // No project is picked here, so both timers start at once: one for the device's texts, the
    // other for the file it will offer.
    StartTimer(Timer);
    StartTimer(TransferTimer);
}

bool TSolvikaTransfer_Form::UploadOneFile(const QString& prefix, const QString& title, const QString& fileName,
                                          const QString& file)
{
    // Sends the file as a transfer of a single chunk, number 1 of 1, so the total equals the
    // file's size. fileName is the name told to the receiver and may differ from the file on disk.
    // The total bar jumps to 100 at the end; the part bar moves during the upload.
    const QString id = NewTransferId(prefix);
    if (!Upload_Start(id, title, fileName, 1, QFileInfo(file).size()) || !Upload(id, file, 1))
        return false;
    ProgressBar->setValue(100);
    return true;
}

void TSolvikaTransfer_Form::b_WMS_uploadClick()
{
    Status = WmsUpload;
    p_Actions->hide();
    p_List->hide();
    Memo->clear();
    AddMemo("   def.WMS do Solviky");
    AddMemo("   ");
    AddMemo(" - Výběr souboru pro přenos");
    // The choice is made before the device hears anything, so a cancel needs no message to it.
    const auto file = ChooseFileToOpen("Definice WMS", "Definice WMS|wmslayers.xml", ProjectDirectory);
    if (!file) {
        p_Actions->show();
        AddMemo(" - Storno");
        return;
    }
    AddMemo(" - přenos souboru");
    if (!Send_Text("@WMS", "@UPLOAD"))
        return;
    // The field application knows the definition by this name only.
    if (!UploadOneFile("WMS_", "Definice WMS", "wmslayers.xml", *file))
        return;
    StartTimer(Timer);
}

void TSolvikaTransfer_Form::b_ProjectClick()
{
    Status = ProjectInstall;
    p_Actions->hide();
    Memo->clear();
    AddMemo("   Projekt do Solviky");
    AddMemo("   ");
    AddMemo(" - Výběr projektu pro přenos");
    const auto file = ChooseFileToOpen("Projekt Solviky", "Projekt Solviky|*.zpx", ProjectDirectory);
    if (!file) {
        p_Actions->show();
        AddMemo(" - Storno");
        return;
    }
    const QFileInfo project(ResolvePath(*file));
    // Drops the last suffix only: "a.b.zpx" gives "a.b".
    const QString name = project.completeBaseName();
    if (!Send_Text("@PROJECT", "@START") || !Send_Text("@TEXT", " - " + name))
        return;
    AddMemo(" - " + name);
    AddMemo("        v ");
    AddMemo(" - " + project.absolutePath());
    TellBoth(" - komprimace souborů ...");
    ProgressBar->setValue(0);
    ProgressBar_part->setValue(0);
    // Spreads the steps from 0 to 100: with 5 parts, part 1 gives 0, part 3 gives 50 and part 5
    // gives 100. A single part gives 100 at once and avoids a division by zero.
    const auto percent = [](int done, int count) { return count <= 1 ? 100 : (done - 1) * 100 / (count - 1); };

    QStringList archives;
    // Packing is finished before the upload is opened, because the relay wants the number of
    // archives and their total size up front.
    try {
        archives = PackProjectArchives(*file, TransferFolder(),
                                       [&](int done, int count) { ProgressBar->setValue(percent(done, count)); });
    } catch (const Error& error) {
        return Stop(error.Text());
    }
    AddMemo(" - kontrola velikosti");
    qint64 total = 0;
    for (const QString& archive : archives)
        total += QFileInfo(archive).size();
    TellBoth(" - posíláme projekt do Solviky");
    const QString id = NewTransferId("PROJECT_");
    if (!Upload_Start(id, "Projekt instalace", name, static_cast<int>(archives.size()), total))
        return;
    ProgressBar->setValue(0);
    // Archives go in order, numbered from 1. After a failed one the method returns before
    // Upload_End, so the transfer is not declared complete.
    for (qsizetype i = 0; i < archives.size(); ++i) {
        if (!Upload(id, archives[i], static_cast<int>(i + 1)))
            return;
        ProgressBar->setValue(percent(static_cast<int>(i + 1), static_cast<int>(archives.size())));
    }
    if (!Upload_End(id))
        return;
    AddMemo(kWaitForInstall);
    // The upload is over but the action is not: the poll waits for the device to report the end,
    // and ActionDone then brings the buttons back.
    StartTimer(Timer);
}

void TSolvikaTransfer_Form::ListViewSelectItem(const QString& item)
{
    // The meaning of a click depends on which list is on view. With SubStatus 2 the item is a
    // layer, and only the one-layer action uses it.
    if (SubStatus == 2) {
        if (Status == OneLayer) {
            AddMemo("   Vrstva: " + item);
            if (Send_Text("@GETLAYER", item))
                StartTimer(TransferTimer);
        }
        return;
    }
    if (SubStatus != 1)
        return;
    switch (Status) {
    case OneLayer:
        AddMemo("   Projekt: " + item);
        // The layers arrive through the poll, which switches SubStatus to 2, so the next click is
        // taken as a layer.
        if (Send_Text("@LISTLAYERS", item))
            StartTimer(Timer);
        return;
    case VoqUpload:
    case PilUpload: {
        const bool voq = Status == VoqUpload;
        TellBoth("   Projekt: " + item);
        AddMemo(voq ? " - Výběr souborů VOQ pro přenos" : " - Výběr souborů PIL pro přenos");
        const auto file = ChooseFileToOpen(voq ? "Databáze VOQ" : "Projekt PIL",
                                           voq ? "Databáze VOQ|*.s3db" : "Projekt PIL|*.zrmt|Databáze PIL|*.s3db",
                                           ProjectDirectory);
        // SubStatus is still 1 here, so going back resets the device and shows the action buttons
        // again.
        if (!file)
            return b_BackClick();
        QString archive;
        try {
            const QString folder = TransferFolder();
            const auto memo = [this](const QString& line) { AddMemo(line); };
            TellBoth(" - komprimace souborů ...");
            archive = voq ? BuildVoqPackage(*file, folder, memo) : BuildPilPackage(*file, folder, memo);
        } catch (const Error& error) {
            // The archive is built before an upload is opened, so a packing failure leaves no
            // half-made transfer on the relay.
            return Stop(error.Text());
        }
        TellBoth(voq ? " - posíláme VOQ do Solviky" : " - posíláme PIL do Solviky");
        // The project's name goes in place of a file name, which tells the receiver where the data
        // belongs.
        if (!UploadOneFile(voq ? "VOQ_" : "PIL_", voq ? "Data VOQ" : "Data PIL", item, archive))
            return;
        AddMemo(kWaitForInstall);
        return;
    }
    case WorkMapDownload:
    case DataDownload:
        TellBoth("   Projekt: " + item);
        // Once the device has the project's name, the text poll and the download poll run side by
        // side.
        if (Send_Text("@DOWNLOAD", item)) {
            StartTimer(Timer);
            StartTimer(TransferTimer);
        }
        return;
    case 10:
        return;
    default:
        ShowMessage("Funkcionalita dosud kupodivu není implementována ....");
        b_BackClick();
    }
}

void TSolvikaTransfer_Form::b_BackClick()
{
    // From the project list this returns to the action buttons and tells the device to reset. From
    // the layer list it starts the one-layer action again, which brings the project list back.
    if (SubStatus == 1) {
        p_List->hide();
        p_Actions->show();
        Memo->clear();
        AddMemo(" - čekání ....  ");
        Send_Text("@RESET", "A");
    } else if (SubStatus == 2 && (Status == ProjectInstall || Status == OneLayer)) {
        b_downloadClick();
    }
}

void TSolvikaTransfer_Form::ActionDone()
{
    // Reached when the device reports the end, and after the last chunk of a download. Clearing
    // SubStatus makes clicks in the list count for nothing until a new list arrives.
    ListView->clear();
    p_List->hide();
    p_Actions->show();
    Status = Idle;
    SubStatus = 0;
}

// --- downloads --------------------------------------------------------------------------------------

void TSolvikaTransfer_Form::NewTransfer(const QString& id, const QString& title, const QString& fileName,
                                        int chunkCount, qint64 totalSize)
{
    // The element is filled completely before SetTransfer takes it over. If TransferFolder throws,
    // the former transfer is still in place and the caller turns the error into Stop.
    Owned<TTransferElement> transfer = New<TTransferElement>();
    transfer->FPIN = ed_Pin->text();
    transfer->FToken = Token;
    transfer->Ftransfer_id = id;
    transfer->Ftitle = title;
    transfer->Ffile_name = fileName;
    transfer->Fchunk_count = chunkCount;
    transfer->Ftotal_size = totalSize;
    transfer->FLocalPath = TransferFolder();
    // Chunks are installed from the folder they were downloaded to, so the file need not be moved
    // between the two steps.
    transfer->FInstallPath = transfer->FLocalPath;
    SetTransfer(std::move(transfer));
}

void TSolvikaTransfer_Form::TransferTimerTimer()
{
    TransferTimer.stop();
    // State 0 asks whether the device has offered a transfer, state 1 asks for its next chunk.
    // Each call makes one such step and starts the timer again while there is more to wait for.
    if (TransferStatus == 0) {
        QString id, title, fileName;
        int chunkCount = 0;
        qint64 totalSize = 0;
        if (Download_Start(id, title, fileName, chunkCount, totalSize)) {
            // The chunk count is a divisor in the progress sum later on, so 0, also the result of
            // an unreadable number, must not get past here.
            if (chunkCount < 1)
                return Stop("Přenosový server ohlásil přenos bez částí: " + id);
            try {
                NewTransfer(id, title, fileName, chunkCount, totalSize);
            } catch (const Error& error) {
                return Stop(error.Text());
            }
            TransferStatus = 1;
        }
        StartTimer(TransferTimer);
    } else if (TransferStatus == 1 && FTransfer) {
        int index = 0, size = 0;
        QString fileName;
        // The chunk is not ready yet, or the request failed. In the second case the session is no
        // longer live and StartTimer does nothing.
        if (!Download_Query(FTransfer->Ftransfer_id, index, fileName, size))
            return StartTimer(TransferTimer);
        auto chunk = New<TTransferChunkElement>();
        chunk->FFile_Name = fileName;
        chunk->FChunk_index = index;
        chunk->FChunk_Size = size;
        FTransfer->SetChunk_Download(chunk);
        TryToChunkDownload();
    }
}

void TSolvikaTransfer_Form::TryToChunkDownload()
{
    TTransferChunkElement* chunk = FTransfer ? FTransfer->GetChunk_Download() : nullptr;
    if (!chunk)
        return;
    // The name comes from the relay and is joined to our folder: it must name a file there and no more.
    if (!IsPlainFileName(chunk->FFile_Name))
        return Stop("Přenosový server poslal neplatné jméno souboru: " + chunk->FFile_Name);
    // Any other index than the next one would install a chunk twice, never end the download, or take
    // a chunk for the last one while others are missing.
    if (const int expected = FTransfer->FChunk_received + 1; chunk->FChunk_index != expected)
        return Stop(QString("Přenosový server ohlásil část %1 místo části %2 z %3: %4")
                        .arg(chunk->FChunk_index)
                        .arg(expected)
                        .arg(FTransfer->Fchunk_count)
                        .arg(FTransfer->Ftransfer_id));
    // On failure the count of received chunks stays as it was. DownloadFile has reported the error
    // through onError, which ended the polling.
    if (!Download(chunk->FFile_Name, QDir(FTransfer->FLocalPath).filePath(chunk->FFile_Name)))
        return;
    // Advanced only once the file is on disk; the check above derives the next expected index from
    // it.
    FTransfer->FChunk_received = chunk->FChunk_index;
    const bool last = FTransfer->GetLastCHunk();
    // Chunk 3 of 8 gives 300 / 8 = 37. The product is taken in 64 bits, so a large index cannot
    // overflow it.
    ProgressBar->setValue(int(qint64(chunk->FChunk_index) * 100 / FTransfer->Fchunk_count));
    // Has to come before the install step, which looks for a chunk waiting there and takes finding
    // none as success.
    FTransfer->MoveDownloadToInstall();
    if (!TryToInstall())
        // What the field device sent is neither acknowledged nor deleted: it can be saved by hand or sent again.
        return Stop(QString("Soubor z mobilu nebyl uložen a zůstává v %1. Přenos není ukončen, mobil jej může "
                            "poslat znovu.")
                        .arg(QDir::toNativeSeparators(QDir(FTransfer->FInstallPath).filePath(chunk->FFile_Name))));
    if (!last)
        return StartTimer(TransferTimer);
    // The id is still needed here, so the transfer is dropped afterwards. If the relay does not
    // accept the end, the method leaves before the device is told that all is done.
    if (!Download_End(FTransfer->Ftransfer_id))
        return;
    SetTransfer(nullptr);
    Send_Text("@DONE", "@DONE");
    // Back to the first state, so the next download starts by asking for a new transfer.
    TransferStatus = 0;
    ActionDone();
}

// Hands the received file to the program or lets the user save it. False means that a save failed
// and the user gave up, and then the file stays. After true the chunk has been given to
// FreeElement, so the caller must not read it any more.
bool TSolvikaTransfer_Form::TryToInstall()
{
    TTransferChunkElement* chunk = FTransfer ? FTransfer->GetChunk_install() : nullptr;
    if (!chunk)
        return true;
    const QString file = QDir(FTransfer->FInstallPath).filePath(chunk->FFile_Name);
    if (Status == OneLayer && OnMobilLayerReceived) {
        // The file is removed as soon as this returns, so the handler must have finished reading
        // it by then.
        OnMobilLayerReceived(file);
    } else {
        // A save that fails offers the dialog again; given up after a failure, the chunk stays where it is.
        bool failed = false;
        // Suggests the name sent by the device, in the project's folder; after a failed save the
        // dialog opens at the place chosen last.
        QString offered = JoinPath(ProjectDirectory, chunk->FFile_Name);
        while (const auto target = ChooseFileToSave("Uložit soubor z mobilu", "všechny soubory|*.*", offered)) {
            try {
                // The copy replaces a file of that name only once it is whole.
                CopyFileChecked(file, *target);
                // Clears the mark of an earlier failed try, or a save that succeeds the second
                // time would still be reported as failed.
                failed = false;
                break;
            } catch (const Error& error) {
                ShowError(error.Text());
                failed = true;
                offered = *target;
            }
        }
        // A cancel with no failed try before it does not count as a failure: the file is removed
        // and the transfer goes on.
        if (failed)
            return false;
    }
    QFile::remove(file);
    FTransfer->GetinstallQ()->FreeElement(chunk);
    return true;
}

// --- the tool ---------------------------------------------------------------------------------------

KIB_PUBLISH(TSolvikaTransfer, "f_Solvika_Transfer")
{
    p.Field("ProjectDirectory", &Self::FProjectDirectory);
}

void TSolvikaTransfer::DoIt()
{
    // The form is made at the first use and kept, so its log and settings object serve later uses.
    // It has no parent, hence the deletion tied to the application's end.
    if (!FForm) {
        FForm = new TSolvikaTransfer_Form;
        FForm->setAttribute(Qt::WA_DeleteOnClose, false);
        if (qApp)
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, FForm, &QObject::deleteLater);
    }
    // Copied at each call, because the tool's directory may have changed since the form was last
    // shown.
    FForm->ProjectDirectory = FProjectDirectory;
    FForm->show();
    FForm->raise();
}

} // namespace kib
