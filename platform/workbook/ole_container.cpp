// The compound file around the workbook stream is libgsf's work.
#undef signals
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include "platform/core/file_error_reason.h"
#include "platform/workbook/workbook_files.h"

#include <QFileDevice>

#include <cerrno>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace kib {
namespace {

struct Unref {
    void operator()(void* object) const
    {
        if (object)
            g_object_unref(object);
    }
};

template <typename T>
using GPtr = std::unique_ptr<T, Unref>;

void InitialiseOnce()
{
    static const bool done = [] {
        gsf_init();
        // A damaged file is reported by the reader's own message; the library's warnings would only repeat it
        // on standard error.
        for (const char* domain : {"libgsf", "libgsf:msole"})
            g_log_set_handler(
                domain, GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_MESSAGE),
                [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
        return true;
    }();
    (void)done;
}

QString Describe(GError* error)
{
    QString text = error ? QString::fromUtf8(error->message) : QString();
    if (error)
        g_error_free(error);
    return text;
}

} // namespace

QByteArray ReadBiffStream(const QByteArray& file, const QString& name)
{
    InitialiseOnce();
    GPtr<GsfInput> input(
        gsf_input_memory_new(reinterpret_cast<const guint8*>(file.constData()), file.size(), FALSE));
    GError* error = nullptr;
    GPtr<GsfInfile> container(gsf_infile_msole_new(input.get(), &error));
    if (!container)
        throw WorkbookError("Soubor " + name + " není sešit aplikace Excel (" + Describe(error) + ").");
    GPtr<GsfInput> stream(gsf_infile_child_by_name(container.get(), "Workbook"));
    if (!stream)
        stream.reset(gsf_infile_child_by_name(container.get(), "Book"));
    if (!stream)
        throw WorkbookError("Soubor " + name + " neobsahuje žádný sešit.");
    const gsf_off_t size = gsf_input_size(stream.get());
    if (size < 0 || size > file.size())
        throw WorkbookError("Sešit " + name + " je poškozen: jeho data jsou delší než soubor.");
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (size > 0 && !gsf_input_read(stream.get(), size, reinterpret_cast<guint8*>(bytes.data())))
        throw WorkbookError("Sešit " + name + " je poškozen: jeho data nelze přečíst.");
    return bytes;
}

namespace {

/// Writes the compound file with the stream into the sink, and frees the stream once it is written.
void WrapInto(QByteArray& stream, GsfOutput* sink)
{
    InitialiseOnce();
    GPtr<GsfOutfile> container(gsf_outfile_msole_new(sink));
    GPtr<GsfOutput> child(gsf_outfile_new_child(container.get(), "Workbook", FALSE));
    bool written =
        gsf_output_write(child.get(), stream.size(), reinterpret_cast<const guint8*>(stream.constData()));
    written = gsf_output_close(child.get()) && written;
    stream = QByteArray();
    written = gsf_output_close(GSF_OUTPUT(container.get())) && written;
    if (!written)
        throw WorkbookError("Sešit nelze sestavit.");
}

} // namespace

void WrapBiffStream(QByteArray stream, const std::function<void(QByteArrayView)>& take)
{
    GPtr<GsfOutput> memory(gsf_output_memory_new());
    WrapInto(stream, memory.get());
    const auto* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    take(QByteArrayView(reinterpret_cast<const char*>(bytes), qsizetype(gsf_output_size(memory.get()))));
}

void WriteBiffStream(QByteArray stream, QFileDevice& file, const QString& toldAs)
{
    // The container goes straight into the open file: a copy of a long list in memory would be as large.
    const int handle = file.handle() >= 0 ? dup(file.handle()) : -1;
    FILE* sink = handle >= 0 ? fdopen(handle, "wb") : nullptr;
    if (!sink) {
        if (handle >= 0)
            close(handle);
        throw WorkbookError("Sešit " + toldAs + " nelze zapsat.");
    }
    GPtr<GsfOutput> output(gsf_output_stdio_new_FILE(qPrintable(file.fileName()), sink, FALSE));
    // The file's writes fail as the system's calls do: no room, a file too large for its file system. libgsf
    // keeps the error number of the failed call.
    const auto fail = [&] {
        const GError* error = gsf_output_error(output.get());
        const int code = error && error->code > 0 ? error->code : errno;
        throw WorkbookError("Sešit " + toldAs + " nelze zapsat" +
                            (code > 0 ? ": " + FileErrorReason(code) + "." : QString(".")));
    };
    errno = 0;
    try {
        WrapInto(stream, output.get());
    } catch (const WorkbookError&) {
        fail();
    }
    if (!gsf_output_is_closed(output.get()) && !gsf_output_close(output.get()))
        fail();
}

QByteArray WrapBiffStream(const QByteArray& stream)
{
    QByteArray file;
    WrapBiffStream(stream, [&](QByteArrayView bytes) { file = bytes.toByteArray(); });
    return file;
}

} // namespace kib
