#pragma once

#include "app/capture/transfer/relay_client.h"
#include "app/capture/transfer/transfer_records.h"
#include "kernel/tool.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kib {

class TTetheringSpravce;

/// Moves maps, layers, work maps and notebooks between the desk and the field application, over the
/// relay both sides are clients of. Both sides join one session by a PIN; then the form polls the relay
/// once a second for a text command of the field application, and sends files in numbered chunks.
class TSolvikaTransfer_Form : public QWidget {
public:
    enum Action {
        Idle = 0,
        Handshake = 1,
        WaitingForPeer = 2,
        ProjectInstall = 3,
        OneLayer = 4,
        WmsUpload = 5,
        WmsDownload = 6,
        VoqUpload = 7,
        PilUpload = 9,
        WorkMapDownload = 11,
        DataDownload = 13,
    };

    explicit TSolvikaTransfer_Form(RelaySettings settings = RelaySettings::Read());
    ~TSolvikaTransfer_Form() override;

    // Relay actions; each true when the relay answered "ok".
    bool GetCommunicationToken(const QString& pin, const QString& role, const QString& name, QString& token);
    bool TryToConnect(QString& name);
    bool CloseConnection();
    bool Send_Text(const QString& topic, const QString& text);
    bool Get_Text(QString& topic, QString& text);
    bool Upload_Start(const QString& transferId, const QString& title, const QString& fileName,
                      int chunkCount, qint64 totalSize);
    bool Upload(const QString& transferId, const QString& chunkFile, int chunkIndex);
    bool Upload_End(const QString& transferId);
    bool Download_Start(QString& transferId, QString& title, QString& fileName, int& chunkCount,
                        qint64& totalSize);
    bool Download_Query(const QString& transferId, int& chunkIndex, QString& fileName, int& chunkSize);
    bool Download(const QString& chunkFileName, const QString& localPath);
    bool Download_End(const QString& transferId);

    void ProcessText(const QString& topic, const QString& text);

    // What the controls and timers do.
    void FormShow();
    void b_ConnectClick();
    void TimerTimer();
    void TransferTimerTimer();
    void b_ProjectClick();
    void b_downloadClick();
    void b_WMS_uploadClick();
    void b_WMS_downloadClick();
    void b_VOQ_uploadClick();
    void b_PIL_UploadClick();
    void b_doodle_downloadClick();
    void b_data_downloadClick();
    void b_data_uploadClick();
    void ListViewSelectItem(const QString& item);
    void b_BackClick();
    void ActionDone();
    void Disconnect();
    /// False while the user keeps a connected form open.
    bool FormCloseQuery();

    // Handlers for a direct channel to the field application.
    void onDiscoveryEnd();
    void onConnected();
    void OnRemoteManagerShutdown();

    TTransferElement* GetTransfer() const { return FTransfer; }
    void SetTransfer(Owned<TTransferElement> transfer) { FTransfer = std::move(transfer); }

    int Status = Idle;
    int SubStatus = 0;
    int TransferStatus = 0;
    bool Connected = false;
    bool SessionUp = false;
    QString Token;
    QString SessionPIN;
    QString MName;
    int MVersion = 0;
    QString ProjectDirectory;
    /// A layer of the one-layer download goes here in place of the save dialog.
    std::function<void(const QString& path)> OnMobilLayerReceived;
    TTetheringSpravce* TethSpr = nullptr;

    QLineEdit* ed_Pin;
    QPushButton* b_Connect;
    QLabel* p_Connected;
    QLabel* l_mversion;
    QPlainTextEdit* Memo;
    QWidget* p_Actions;
    QWidget* p_List;
    QLabel* ListText;
    QPushButton* b_Back;
    QListWidget* ListView;
    QProgressBar* ProgressBar;
    QProgressBar* ProgressBar_part;
    QTimer Timer;
    QTimer TransferTimer;
    QPushButton* b_Project;
    QPushButton* b_download;
    QPushButton* b_WMS_upload;
    QPushButton* b_WMS_download;
    QPushButton* b_VOQ_upload;
    QPushButton* b_VOQ_Download;
    QPushButton* b_PIL_Upload;
    QPushButton* b_PIL_Download;
    QPushButton* b_doodle_download;
    QPushButton* b_data_download;
    QPushButton* b_data_upload;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool POST_BaseCommunication(const RelayFields& fields, RelayFields* reply = nullptr, const QString& file = {});
    void AddMemo(const QString& line);
    void TellBoth(const QString& line);
    void ShowConnected(const QString& name);
    void ShowDisconnectedLook();
    void AskForProject(int status, const QString& announceTopic, const QString& announceText,
                       const QString& heading);
    void FillList(const QString& commaText, int icon);
    void StartTimer(QTimer& timer);
    void Stop(const QString& message);
    bool UploadOneFile(const QString& prefix, const QString& title, const QString& fileName,
                       const QString& file);
    void NewTransfer(const QString& id, const QString& title, const QString& fileName, int chunkCount,
                     qint64 totalSize);
    void TryToChunkDownload();
    /// False: a save of the chunk failed and the planner saved it nowhere else, so it stays in the transfer folder.
    bool TryToInstall();

    RelayClient FRelay;
    Owned<TTransferElement> FTransfer;
    /// Cleared by Disconnect, so that no timer comes back to life after it.
    bool FLive = false;
};

/// Opens the exchange form; the main tool runs it from the menu "Projekt".
class TSolvikaTransfer : public TTool {
    KIB_CLASS(TSolvikaTransfer, TTool)

public:
    void DoIt() override;
    TSolvikaTransfer_Form* Form() const { return FForm; }

    QString FProjectDirectory;

private:
    QPointer<TSolvikaTransfer_Form> FForm;
};

/// Items separated by commas or blanks; an item with a blank or comma in double quotes.
QStringList ReadCommaText(const QString& text);

} // namespace kib
