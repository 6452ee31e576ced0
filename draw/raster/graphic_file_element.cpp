/*
 * Publishes a picture's file name and folder, and tells before a drawing whether the file is
 * there. The folder has no storage of its own: it is cut out of the file name.
 */
#include "draw/raster/graphic_file_element.h"

#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "platform/core/paths.h"

namespace kib {

KIB_PUBLISH(TGraphicFileElement, "E_GraphicFile")
{
    p.Property("FileName", &Self::GetFileName, &Self::SetFileName);
    p.Property("Path", &Self::GetPath, &Self::SetPath).NotStored();
}

KIB_PUBLISH(TBMPFileElement, "E_GraphicFile") {}

QString TGraphicFileElement::GetPath() const
{
    return ExtractFilePath(GetFileName());
}

void TGraphicFileElement::SetPath(const QString& folder)
{
    // Goes through the virtual SetFileName, so an active TRaster opens the file in the new folder.
    SetFileName(CheckBackSlash(folder) + ExtractFileName(GetFileName()));
}

bool TGraphicFileElement::FileToDraw(bool printing)
{
    if (FileExists(GetFileName())) {
        FileFound();
        return true;
    }
    if (MissingToTell(printing))
        PostProtocolLine("Soubor rastru " + GetFileName() + " neexistuje, mapa se kreslí bez něj.");
    return false;
}

} // namespace kib
