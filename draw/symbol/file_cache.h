#pragma once

#include "platform/core/paths.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <memory>

namespace kib {

/// The parsed contents of files, shared by all who draw. A file is parsed again only after it has changed.
template <class Content>
class FileCache {
public:
    /// `parse` takes the resolved path and answers the content; what it throws passes through.
    /// Null when there is no such file.
    template <class Parse>
    std::shared_ptr<const Content> Get(const QString& path, Parse parse)
    {
        const QFileInfo file(ResolvePath(path));
        if (!file.isFile())
            return nullptr;

        Entry& entry = entries_[file.filePath()];
        if (!entry.content || entry.changed != file.lastModified() || entry.size != file.size())
            entry = {std::make_shared<const Content>(parse(file.filePath())), file.lastModified(),
                     file.size()};
        return entry.content;
    }

private:
    struct Entry {
        std::shared_ptr<const Content> content;
        QDateTime changed;
        qint64 size = 0;
    };

    QHash<QString, Entry> entries_;
};

} // namespace kib
