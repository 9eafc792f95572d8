#pragma once

#include "FailureGuard.h"
#include "PlatformServices.h"

#include <QWidget>
#include <memory>

class QBoxLayout;
class QCheckBox;
class QIcon;
class QLabel;
class QPushButton;

namespace textclean {

class TLinkLabel;
class TTextArea;

/// The main window: the Source and Destination areas with their Copy, Paste and Clear
/// buttons, the splitter, the middle column with Clean, Exit and the Web names box, and the
/// footer link. The box is off in a new window, and remembered between runs (QSettings, under
/// the application's organisation and name).
///
/// Every command runs through the failure guard; the handlers themselves let failures
/// through, so they can be called directly. No handler moves the keyboard focus.
///
/// Ctrl+Enter runs Clean from anywhere in the window. After each Clean the footer's left
/// part (object name "NameCount") says how many names it listed, until the next Clean or a
/// Clear of Destination.
class TTextCleanBox : public QWidget {
    Q_OBJECT

public:
    explicit TTextCleanBox(TPlatformServices services = {}, QWidget* parent = nullptr);
    ~TTextCleanBox() override;

    TTextCleanBox(const TTextCleanBox&) = delete;
    TTextCleanBox& operator=(const TTextCleanBox&) = delete;

    void BitBtn3Click(); // Clean: the domain names (or web names) of Src into Dest
    void BitBtn4Click(); // Exit: closes the window
    void BitBtn2Click() { copyArea(*Src); }
    void BitBtn1Click() { pasteArea(*Src); }
    void clearBtn1Click() { clearArea(*Src); }
    void BitBtn5Click() { copyArea(*Dest); }
    void BitBtn6Click() { pasteArea(*Dest); }
    void clearBtn2Click() {
        clearArea(*Dest);
        hideNameCount();
    }
    void Label2Click(); // opens ProviderUrl

private:
    /// Runs one command; any failure shows the failure box and goes no further.
    template <class F> void runCommand(F&& command) noexcept {
        guard_.run(std::forward<F>(command));
    }

    std::unique_ptr<TClipboardWriter> makeSystemClipboard();
    void buildControls();
    QWidget* buildFooter(QWidget* parent);
    void wireCommands();
    void setTabChain();
    void rememberWebNames();
    void trackDefaultButton();
    void addNameCount(QBoxLayout& footer);
    void addCleanShortcut();
    void showNameCount(qsizetype names);
    void hideNameCount();

    void copyArea(TTextArea& area);
    void pasteArea(TTextArea& area);
    void clearArea(TTextArea& area);

    // The controls the commands use; the window owns them, and each one's object name is its
    // field name.
    TTextArea* Src = nullptr;
    TTextArea* Dest = nullptr;
    QPushButton* BitBtn3 = nullptr; // Clean
    TLinkLabel* Label2 = nullptr;   // the footer link
    QCheckBox* CheckBox1 = nullptr; // Web names (absent where the mode is not built)

    std::unique_ptr<TClipboardWriter> ownClipboard_;
    std::unique_ptr<TLinkOpener> ownLinkOpener_;
    std::unique_ptr<TMessageBoxes> ownMessageBoxes_;
    TClipboardWriter* clipboard_;
    TLinkOpener* linkOpener_;
    TMessageBoxes* messageBoxes_;
    TFailureGuard guard_;
    QLabel* nameCount_ = nullptr;
};

/// The program's icon in every size it comes in.
QIcon ProgramIcon();

/// The box Clean shows for an empty Source area.
TErrorMessage EmptySourceMessage();

/// What the footer says after a Clean that listed `names` names ("No names", "1 name",
/// "56,305 names"), the number written as the default locale writes it.
QString NameCountText(qsizetype names);

} // namespace textclean
