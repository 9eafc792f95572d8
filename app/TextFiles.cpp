#include "TextFiles.h"

#include "LongTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <domain_extraction/Collector.h>
#include <domain_extraction/EncodedText.h>
#include <memory>
#include <stdexcept>
#include <vector>
#ifndef _WIN32
#include <poll.h>
#include <unistd.h>
#endif

namespace textclean {

namespace {

// Files are read in blocks of this size: few system calls, and the progress and a cancel
// are seen often enough (a block takes about a millisecond).
constexpr qint64 ReadBlock = qint64{1} << 20;

std::runtime_error fileFailure(const char* what, const QString& path, const QString& reason) {
    return std::runtime_error(QStringLiteral("%1 \u201c%2\u201d: %3")
                                  .arg(QLatin1String(what), QDir::toNativeSeparators(path), reason)
                                  .toStdString());
}

// Returns once the stream has bytes to read (or its end, or a failure, which the read then
// reports), looking for a cancel in between: a pipe's writer may take its time.
void awaitBytes([[maybe_unused]] QFile& stream, [[maybe_unused]] const TTaskProgress& progress) {
#ifndef _WIN32
    pollfd ready{stream.handle(), POLLIN, 0};
    for (;;) {
        progress.checkpoint();
        const int polled = ::poll(&ready, 1, 50);
        if (polled > 0 || (polled < 0 && errno != EINTR)) {
            return;
        }
    }
#endif
    // Windows: a pipe opened by name is rare there; its read waits as it is.
}

// A file being read block by block.
class TInputFile {
public:
    explicit TInputFile(const QString& path)
        : file_(path)
        , stream_(!QFileInfo(path).isFile()) {
        if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            throw fileFailure("Cannot open", path, file_.errorString());
        }
    }

    /// False for a pipe or a device, whose size is not known before.
    bool sized() const { return !stream_; }
    std::uint64_t size() const {
        return static_cast<std::uint64_t>(std::max<qint64>(file_.size(), 0));
    }

    /// Hands the bytes to sink(bytes) block by block until the end, or until more than
    /// `limit` came: false then.
    template <class F> bool read(TTaskProgress& progress, std::uint64_t limit, F&& sink) {
        std::string block(static_cast<std::size_t>(ReadBlock), '\0');
        std::uint64_t total = 0;
        for (;;) {
            progress.checkpoint();
            if (stream_) {
                awaitBytes(file_, progress);
            }
            const qint64 got = file_.read(block.data(), ReadBlock);
            if (got < 0) {
                throw fileFailure("Cannot read", file_.fileName(), file_.errorString());
            }
            if (got == 0) {
                return true;
            }
            total += static_cast<std::uint64_t>(got);
            if (total > limit) {
                return false;
            }
            sink(std::string_view(block.data(), static_cast<std::size_t>(got)));
            progress.advance(static_cast<std::uint64_t>(got));
        }
    }

private:
    QFile file_;
    bool stream_;
};

// Which refused a save, for the message.
QString refusalOf(const QString& path) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (file.exists() && !file.isWritable()) {
        return QStringLiteral("the file is read-only");
    }
    if (!folder.isWritable()) {
        return QStringLiteral("the folder \u201c%1\u201d does not let files be added")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    }
    return {};
}

// Writes the whole text to the open file: empty, or the system's reason for the failure.
QString writeAll(QFileDevice& file, std::string_view text) {
#ifndef _WIN32
    // QFile takes a short write (the disk filled up part way) as a failure without a reason;
    // the descriptor's own writes give the system's reason.
    const int descriptor = file.handle();
    while (!text.empty()) {
        const ssize_t wrote = ::write(descriptor, text.data(), text.size());
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return QString::fromLocal8Bit(std::strerror(errno));
        }
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return {};
#else
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size())) {
        return file.errorString();
    }
    return {};
#endif
}

[[noreturn]] void failSave(const QString& path, const QString& reason) {
    const QString refusal = refusalOf(path);
    throw fileFailure("Cannot save", path,
                      refusal.isEmpty() ? reason : QStringLiteral("%1 (%2)").arg(reason, refusal));
}

} // namespace

std::string ReadTexts(const QStringList& paths, std::uint64_t streamLimit, std::string_view lineEnd,
                      TTaskProgress& progress) {
    std::vector<std::unique_ptr<TInputFile>> files;
    std::uint64_t total = 0;
    bool sized = true;
    for (const QString& path : paths) {
        files.push_back(std::make_unique<TInputFile>(path));
        total += files.back()->size();
        sized = sized && files.back()->sized();
    }
    // Unknown while a stream is among them: the progress then counts bytes.
    progress.setTotal(sized ? total : 0);
    std::string text;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string bytes;
        const bool whole = files[i]->read(progress, files[i]->sized() ? UINT64_MAX : streamLimit,
                                          [&bytes](std::string_view block) { bytes += block; });
        if (!whole) {
            throw std::runtime_error(
                QStringLiteral("\u201c%1\u201d gives more than %2, too much to show. Clean "
                               "it with textclean-cli, or save it to a file and open that.")
                    .arg(QDir::toNativeSeparators(paths[static_cast<qsizetype>(i)]),
                         QLocale().formattedDataSize(static_cast<qint64>(streamLimit), 0))
                    .toStdString());
        }
        // One file after another: each starts on a line of its own.
        if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
            text += lineEnd;
        }
        text += domain_extraction::DecodeToUtf8(bytes);
    }
    return text;
}

void CleanFile(const QString& path, domain_extraction::Collector& collector,
               TTaskProgress& progress) {
    TInputFile file(path);
    progress.setTotal(file.sized() ? file.size() : 0);
    domain_extraction::EncodedFeed feed(collector);
    file.read(progress, UINT64_MAX, [&feed](std::string_view block) { feed.feed(block); });
    feed.finish();
}

void SaveText(const QString& path, std::string_view text) {
    // Unbuffered: the text goes straight to the system, which answers each write.
    constexpr QIODevice::OpenMode Mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    QSaveFile file(path);
    if (file.open(Mode)) {
        if (const QString reason = writeAll(file, text); !reason.isEmpty()) {
            file.cancelWriting();
            failSave(path, reason);
        }
        if (!file.commit()) {
            failSave(path, file.errorString());
        }
        return;
    }
    // The folder takes no new file: an old file that may be written is written where it is,
    // so it is kept only where the text is seen not to fit. A file system that tells no size
    // (such as the system's own) is not measured.
    const QFileInfo old(path);
    if (!old.exists() || !old.isWritable()) {
        failSave(path, file.errorString());
    }
    const QStorageInfo disk(old.absolutePath());
    const auto room = static_cast<std::uint64_t>(std::max<qint64>(disk.bytesAvailable(), 0));
    const auto oldSize = static_cast<std::uint64_t>(std::max<qint64>(old.size(), 0));
    if (disk.isValid() && disk.bytesTotal() > 0 && text.size() > oldSize &&
        text.size() - oldSize > room) {
        failSave(path, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    }
    QFile inPlace(path);
    if (!inPlace.open(Mode | QIODevice::Truncate)) {
        failSave(path, inPlace.errorString());
    }
    if (const QString reason = writeAll(inPlace, text); !reason.isEmpty()) {
        failSave(path, reason);
    }
    inPlace.close();
    if (inPlace.error() != QFileDevice::NoError) {
        failSave(path, inPlace.errorString());
    }
}

} // namespace textclean
