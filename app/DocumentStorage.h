#pragma once

#include <QStringView>
#include <functional>

class QTextDocument;

namespace textclean {

/// Receives one run of a document's stored text.
using TStoredRunSink = std::function<void(QStringView)>;

/// Hands the characters of `document` from its start up to position `end` to `sink`, in order,
/// as the document itself stores them: runs of characters, a block break being U+2029. The
/// views point into the document's own storage, so reading costs no copy and no lookup per
/// line; they are valid only during the call, and the document must not change meanwhile.
void ForEachStoredRun(const QTextDocument& document, int end, const TStoredRunSink& sink);

} // namespace textclean
