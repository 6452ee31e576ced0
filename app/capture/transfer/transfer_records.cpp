/*
 * Publishes the transfer and map records to the reflection layer under their property names and
 * moves chunks through a transfer. A chunk starts as Chunk_Download, MoveDownloadToInstall puts it
 * at the end of the install queue, and Chunk_install is the head of that queue.
 */
#include "app/capture/transfer/transfer_records.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TTransferChunkElement, "e_transfer")
{
    p.Field("Chunk_index", &Self::FChunk_index);
    p.Field("File_Name", &Self::FFile_Name);
    p.Field("Chunk_Size", &Self::FChunk_Size);
}

KIB_PUBLISH(TTransferElement, "e_transfer")
{
    p.Field("PIN", &Self::FPIN);
    p.Field("Token", &Self::FToken);
    p.Field("transfer_id", &Self::Ftransfer_id);
    p.Field("title", &Self::Ftitle);
    p.Field("file_name", &Self::Ffile_name);
    p.Field("chunk_count", &Self::Fchunk_count);
    p.Field("total_size", &Self::Ftotal_size);
    p.Computed("LastCHunk", &Self::GetLastCHunk);
    p.Property("Chunk_Download", &Self::GetChunk_Download, &Self::SetChunk_Download);
    p.Computed("Chunk_install", &Self::GetChunk_install);
    p.Computed("installQ", &Self::GetinstallQ);
    p.Field("LocalPath", &Self::FLocalPath);
    p.Field("InstallPath", &Self::FInstallPath);
}

KIB_PUBLISH(TSolvika_MapRegElement, "e_Solvika")
{
    p.Field("MapID", &Self::FMapID);
    p.Field("MapName", &Self::FMapName);
    p.Field("MapDir", &Self::FMapDir);
    p.Field("Subject", &Self::FSubject);
    p.Field("Project", &Self::FProject);
    p.Field("user", &Self::Fuser);
    p.Field("Plocha", &Self::FPlocha);
    p.Field("cf", &Self::Fcf);
}

TOwnerEntity* TTransferElement::GetinstallQ()
{
    return NamedPart<TOwnerEntity>(FInstallQueue, "installqueue");
}

TTransferChunkElement* TTransferElement::GetChunk_install()
{
    TOwnerEntity* queue = GetinstallQ();
    // The queue is asked first whether it is empty; null means that nothing waits to be installed.
    return !queue->NoElements() ? As<TTransferChunkElement>(queue->Get(0)) : nullptr;
}

bool TTransferElement::GetLastCHunk()
{
    // The chunk on its way decides before the queue does. With 3 chunks, chunk 3 downloading gives
    // true even while chunk 1 heads the queue; once it has moved to the queue, the answer is false
    // until chunk 3 is at the head.
    if (FChunk_Download)
        return FChunk_Download->FChunk_index == Fchunk_count;
    if (const TTransferChunkElement* first = GetChunk_install())
        return first->FChunk_index == Fchunk_count;
    return false;
}

void TTransferElement::MoveDownloadToInstall()
{
    if (!FChunk_Download)
        return;
    const Ref<TTransferChunkElement> chunk = FChunk_Download.Get();
    // The chunk joins the queue before it leaves this element, so it has an owner throughout.
    GetinstallQ()->AddElement(chunk);
    RemoveElement(chunk);
    FChunk_Download = nullptr;
}

} // namespace kib
