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
        std::shared_ptr<const Content> content = entry.content;
        if (entries_.size() > sweepAt_)
            ForgetVanishedFiles();
        return content;
    }

    qsizetype Size() const { return entries_.size(); }

private:
    /// Files come and go, such as the symbol sets of many projects over a day: what is gone is forgotten,
    /// so that the cache holds only what could still be read.
    void ForgetVanishedFiles()
    {
        entries_.removeIf([](const auto& entry) { return !QFileInfo::exists(entry.key()); });
        sweepAt_ = std::max<qsizetype>(kFirstSweep, 2 * entries_.size());
    }

    static constexpr qsizetype kFirstSweep = 64;
    qsizetype sweepAt_ = kFirstSweep;

    struct Entry {
        std::shared_ptr<const Content> content;
        QDateTime changed;
        qint64 size = 0;
    };

    QHash<QString, Entry> entries_;
};

} // namespace kib
