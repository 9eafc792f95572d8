#include "DocumentStorage.h"

#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace textclean {

// A selection's text is the document's text unchanged (only toPlainText() turns no-break spaces
// and U+2028 into other characters), and it costs one lookup and one copy per run. Measured
// with bench/gui on 10 MB in the same runs: reading block by block, or fragment by fragment,
// made Clean 1.2 to 2.2 times as slow, as each piece is looked up and copied on its own;
// toRawText() was no faster and, copying the whole text at once, nearly doubled Clean's extra
// memory.
void ForEachStoredRun(const QTextDocument& document, int end, const TStoredRunSink& sink) {
    constexpr int RunLength = 1 << 16;
    QTextCursor cursor(document.firstBlock());
    for (int from = 0; from < end; from += RunLength) {
        cursor.setPosition(from);
        cursor.setPosition(std::min(end, from + RunLength), QTextCursor::KeepAnchor);
        const QString run = cursor.selectedText();
        sink(run);
    }
}

} // namespace textclean
