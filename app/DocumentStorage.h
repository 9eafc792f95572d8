#pragma once

#include <QStringView>
#include <functional>

class QTextDocument;

namespace textclean {

/// Receives one run of a document's text.
using TStoredRunSink = std::function<void(QStringView)>;

/// Hands the characters of `document` from its start up to position `end` to `sink`, in order,
/// as the document stores them: every character unchanged (no-break spaces, U+2028 and NUL
/// included), a block break being U+2029. The runs are at most 65,536 units long and may end
/// anywhere, even inside a surrogate pair; they are valid only during the call, and the document
/// must not change meanwhile. Memory stays small whatever the document's size.
void ForEachStoredRun(const QTextDocument& document, int end, const TStoredRunSink& sink);

} // namespace textclean
