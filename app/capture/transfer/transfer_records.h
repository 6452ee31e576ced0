#pragma once

#include "kernel/entity.h"

namespace kib {

/// One file of a download from the field application: the relay hands a transfer out in numbered
/// chunks, each a file of its own.
class TTransferChunkElement : public TOwnerEntity {
    KIB_CLASS(TTransferChunkElement, TOwnerEntity)

public:
    int FChunk_index = 0;
    QString FFile_Name;
    int FChunk_Size = 0;
};

/// A download from the field application as the relay announced it, with the chunk on its way and the
/// chunks that wait to be installed.
class TTransferElement : public TOwnerEntity {
    KIB_CLASS(TTransferElement, TOwnerEntity)

public:
    TTransferChunkElement* GetChunk_Download() const { return FChunk_Download; }
    void SetChunk_Download(TTransferChunkElement* chunk) { ExchangeFieldElement(FChunk_Download, chunk); }
    TTransferChunkElement* GetChunk_install();
    /// The child "installqueue", which owns the downloaded chunks in the order they came.
    TOwnerEntity* GetinstallQ();
    bool GetLastCHunk();
    void MoveDownloadToInstall();

    bool CheckLoadDuplicity() const override { return true; }

    QString FPIN;
    QString FToken;
    QString Ftransfer_id;
    QString Ftitle;
    QString Ffile_name;
    int Fchunk_count = 0;
    qint64 Ftotal_size = 0;
    /// The index of the last chunk downloaded: the relay hands a transfer's chunks out from 1 to
    /// `Fchunk_count`, each once and in order.
    int FChunk_received = 0;
    QString FLocalPath;
    QString FInstallPath;

private:
    Ref<TTransferChunkElement> FChunk_Download;
    Ref<TOwnerEntity> FInstallQueue;
};

/// What the field application knows of a map it holds.
class TSolvika_MapRegElement : public TOwnerEntity {
    KIB_CLASS(TSolvika_MapRegElement, TOwnerEntity)

public:
    QString FMapID;
    QString FMapName;
    QString FMapDir;
    QString FSubject;
    QString FProject;
    QString Fuser;
    int FPlocha = 0;
    int Fcf = 0;
};

} // namespace kib
