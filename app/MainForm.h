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
class QScrollArea;

namespace textclean {

class TLinkLabel;
class TSplitter;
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

    // The controls, owned by the window; each control's object name is its field name.
    QWidget* Panel1 = nullptr;      // the middle column
    QWidget* Panel2 = nullptr;      // the footer
    QWidget* Panel6 = nullptr;      // holds the footer labels
    QLabel* Label3 = nullptr;       // "Provided by"
    TLinkLabel* Label2 = nullptr;   // the footer link
    QPushButton* BitBtn3 = nullptr; // Clean
    QPushButton* BitBtn4 = nullptr; // Exit
    QCheckBox* CheckBox1 = nullptr; // Web names (absent where the mode is not built)
    QWidget* Panel3 = nullptr;      // the Source pane
    TTextArea* Src = nullptr;
    QWidget* Panel4 = nullptr; // the Destination pane
    TTextArea* Dest = nullptr;
    QLabel* Panel5 = nullptr; // " Source"
    QLabel* Panel7 = nullptr; // " Destination"
    TSplitter* Splitter1 = nullptr;
    QWidget* Panel8 = nullptr;      // the Source buttons
    QPushButton* BitBtn2 = nullptr; // Copy Source
    QPushButton* BitBtn1 = nullptr; // Paste Source
    QWidget* Panel9 = nullptr;      // the Destination buttons
    QPushButton* BitBtn5 = nullptr; // Copy Destination
    QPushButton* BitBtn6 = nullptr; // Paste Destination
    QPushButton* clearBtn1 = nullptr;
    QPushButton* clearBtn2 = nullptr;

    /// The scroll area that shows a horizontal scroll bar when the panes do not fit.
    QScrollArea* ClientArea = nullptr;

    void BitBtn3Click(); // Clean: the domain names (or web names) of Src into Dest
    void BitBtn4Click(); // Exit: closes the window
    void BitBtn2Click(); // Copy Src
    void BitBtn1Click(); // Paste into Src
    void clearBtn1Click();
    void BitBtn5Click(); // Copy Dest
    void BitBtn6Click(); // Paste into Dest
    void clearBtn2Click();
    void Label2Click(); // opens ProviderUrl

    /// Runs one command; any failure shows the failure box and goes no further.
    template <class F> void runCommand(F&& command) noexcept {
        guard_.run(std::forward<F>(command));
    }

private:
    std::unique_ptr<TClipboardWriter> makeSystemClipboard();
    void buildControls();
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
