#pragma once

// Stand-ins for the platform services of the main window, for tests: nothing here opens
// a modal box, a browser or the system clipboard.

#include "ClipboardWriter.h"
#include "PlatformServices.h"

#include <QStringList>
#include <QUrl>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace textclean::testing {

/// Keeps the last text; while `failing`, every set fails as a held-open clipboard does.
class TFakeClipboard final : public TClipboardWriter {
public:
    void setText(std::u16string_view units) override {
        ++calls;
        if (failing) {
            throw std::runtime_error("Cannot open clipboard");
        }
        text = std::u16string(units);
    }

    std::optional<std::u16string> text;
    bool failing = false;
    int calls = 0;
};

class TFakeLinkOpener final : public TLinkOpener {
public:
    void open(const QUrl& url) override { opened.push_back(url); }

    std::vector<QUrl> opened;
};

/// Records every box instead of showing it; each "closes" at once, a question with
/// `answer`.
class TFakeMessageBoxes final : public TMessageBoxes {
public:
    void showError(QWidget*, const TErrorMessage& message) override { shown.push_back(message); }
    bool ask(QWidget*, const TQuestion& question) override {
        asked.push_back(question);
        return answer;
    }

    std::vector<TErrorMessage> shown;
    std::vector<TQuestion> asked;
    bool answer = true;
};

/// Answers every dialog with the files set beforehand, and notes where each started.
class TFakeFileDialogs final : public TFileDialogs {
public:
    QStringList openFiles(QWidget*, const QString& folder) override {
        openedIn.push_back(folder);
        return toOpen;
    }
    QString saveFile(QWidget*, const QString& suggested) override {
        suggestions.push_back(suggested);
        return toSave;
    }

    QStringList toOpen;
    QString toSave;
    QStringList openedIn;
    QStringList suggestions;
};

/// The fakes, handed to the window through services().
struct TFakeServices {
    TFakeClipboard clipboard;
    TFakeLinkOpener linkOpener;
    TFakeMessageBoxes messageBoxes;
    TFakeFileDialogs fileDialogs;

    TPlatformServices services() {
        return {&clipboard, &linkOpener, &messageBoxes, &fileDialogs, nullptr};
    }
    /// The fakes for the link, the boxes and the dialogs, with the real (in-process) Qt
    /// clipboard.
    TPlatformServices servicesWithQtClipboard() {
        return {nullptr, &linkOpener, &messageBoxes, &fileDialogs, nullptr};
    }
};

} // namespace textclean::testing
