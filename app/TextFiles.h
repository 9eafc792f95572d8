#pragma once

#include <QStringList>
#include <cstdint>
#include <string>
#include <string_view>

namespace domain_extraction {
class Collector;
} // namespace domain_extraction

namespace textclean {

class TTaskProgress;

/// Reads the files at `paths` one after another (on a task's thread), each decoded to UTF-8
/// as Clean reads it and starting on a line of its own (`lineEnd` is put between two files
/// where the first does not end its last line), with progress and cancel.
///
/// A pipe or a device is read as a stream: the wait for its next bytes is cut short by a
/// cancel at once, the progress counts the bytes where the size is unknown, and a stream
/// that gives more than `streamLimit` bytes stops the read with a failure that says so.
/// Regular files are read whole: their size is checked before.
///
/// Every failure is a std::runtime_error naming the file and the system's reason.
std::string ReadTexts(const QStringList& paths, std::uint64_t streamLimit, std::string_view lineEnd,
                      TTaskProgress& progress);

/// Feeds the bytes of the file at `path` to `collector` as textclean-cli reads a file,
/// whatever its size, with progress and cancel.
void CleanFile(const QString& path, domain_extraction::Collector& collector,
               TTaskProgress& progress);

/// Writes `text` to the file at `path`, and reports success only once it is all written.
///
/// The text goes to a new file beside the old one, which takes the old one's place once it
/// is whole, so that a failure leaves the old file as it was. Where the folder does not let
/// a file be added but the old file can be written, the old file is written in place, once
/// the disk is seen to have room for the text. A failure names the file, the system's reason
/// and which refused: the file, or its folder.
void SaveText(const QString& path, std::string_view text);

} // namespace textclean
