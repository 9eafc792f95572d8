#include "DocumentStorage.h"

#include <QTextDocument>
#include <algorithm>

// The document's storage is not public: its text lives in one buffer, in pieces (fragments)
// kept in document order by a tree. Every public way to read it looks up each piece by
// position, or copies the whole text into fresh memory, which costs ten times as long as the
// walk below on large texts.
#include <QtGui/private/qtextdocument_p.h>

namespace textclean {

void ForEachStoredRun(const QTextDocument& document, int end, const TStoredRunSink& sink) {
    const QTextDocumentPrivate& storage = *QTextDocumentPrivate::get(&document);
    const QString buffer = storage.buffer();
    const QStringView units(buffer);
    int position = 0;
    for (auto fragment = storage.begin(); fragment != storage.end() && position < end; ++fragment) {
        const QTextFragmentData& data = *fragment.value();
        const int size = static_cast<int>(data.size_array[0]);
        sink(units.sliced(data.stringPosition, std::min(size, end - position)));
        position += size;
    }
}

} // namespace textclean
