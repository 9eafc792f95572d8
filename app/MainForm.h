#pragma once

#include "FailureGuard.h"
#include "PlatformServices.h"
#include "WindowSettings.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <string_view>

class QBoxLayout;
class QCheckBox;
class QIcon;
class QLabel;
class QPushButton;
class QToolButton;

namespace domain_extraction {
class Collector;
} // namespace domain_extraction

namespace textclean {

class TClipboardReader;
class TLinkLabel;
class TLongTasks;
class TTextArea;

/// The main window: the Source and Destination areas with their Copy, Paste and Clear
/// buttons, the splitter, the middle column with Clean, Exit and the Web names box, and the
/// footer link. The box is off in a new window, and remembered between runs (QSettings, under
/// the application's organisation and name).
///
/// Every command runs through the failure guard; the handlers themselves let failures
/// through, so they can be called directly. No handler moves the keyboard focus.
///
/// Ctrl+Enter, and Enter on any control but a button, run Clean. Ctrl+O opens files into
/// the Source; Ctrl+S saves the area that has the focus (the Destination when neither has
/// it), Ctrl+F finds in it (the Source when neither has it); each area's context menu opens
/// into and saves from that area, and files dropped on an area open there. A file larger than
/// DirectCleanBytes, or with a line longer than TTextArea::LongestLineBytes, is not shown:
/// the window offers to clean it directly into the Destination.
///
/// The footer's left part (object name "NameCount") says how many names the Destination
/// lists while it shows the list of the last Clean, and nothing once it shows anything
/// else; long operations show their progress there.
class TTextCleanBox : public QWidget {
    Q_OBJECT

public:
    explicit TTextCleanBox(TPlatformServices services = {}, QWidget* parent = nullptr);
    ~TTextCleanBox() override;

    TTextCleanBox(const TTextCleanBox&) = delete;
    TTextCleanBox& operator=(const TTextCleanBox&) = delete;

    /// Files above this size are cleaned straight from the file, not shown.
    static constexpr qint64 DirectCleanBytes = qint64{64} << 20;

    void BitBtn3Click(); // Clean: the domain names (or web names) of Src into Dest
    void BitBtn4Click(); // Exit: closes the window
    void BitBtn2Click() { copyArea(*Src); }
    void BitBtn1Click() { pasteArea(*Src); }
    void clearBtn1Click() { clearArea(*Src); }
    void BitBtn5Click() { copyArea(*Dest); }
    void BitBtn6Click() { pasteArea(*Dest); }
    void clearBtn2Click() { clearArea(*Dest); }
    void Label2Click(); // opens ProviderUrl

    /// Asks for files and opens them into `area` (Ctrl+O: the Source).
    void openInto(TTextArea& area);
    /// Asks for a file and saves `area`'s text to it (Ctrl+S: the Destination).
    void saveFrom(TTextArea& area);
    /// Puts the files' texts into `area`, one after another, as one undo step; a file too
    /// large to show is offered for a direct clean instead. When a file cannot be read,
    /// nothing changes.
    void openFiles(TTextArea& area, const QStringList& paths);
    /// Lists the names of the file at `path` in the Destination, read straight from the
    /// file as textclean-cli reads it.
    void cleanFileDirectly(const QString& path);
    /// The same for text already read (UTF-8), whatever the length of its lines.
    void cleanTextDirectly(std::string_view text);

    /// Opens `paths` into the Source once the window runs, each failure in the failure box.
    void openAtStart(const QStringList& paths);

    /// Files above `bytes` are offered for a direct clean (DirectCleanBytes unless set).
    void setDirectCleanBytes(qint64 bytes) { directCleanBytes_ = bytes; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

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
    void addShortcuts();
    void wireArea(TTextArea& area);
    void showNameCount();
    void showNames(const domain_extraction::Collector& names, bool webNames);
    bool webNamesChosen() const;
    /// The area that has the focus, or whose pane has it; `otherwise` when neither.
    TTextArea& areaWithFocus(TTextArea& otherwise) const;
    std::unique_ptr<domain_extraction::Collector> makeCollector() const;
    void rememberFolder(const QString& path);
    void tellSettingsLost();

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
    std::unique_ptr<TFileDialogs> ownFileDialogs_;
    std::unique_ptr<TClipboardReader> ownClipboardReader_;
    TClipboardWriter* clipboard_;
    TLinkOpener* linkOpener_;
    TMessageBoxes* messageBoxes_;
    TFileDialogs* fileDialogs_;
    TClipboardReader* clipboardReader_;
    TFailureGuard guard_;
    QLabel* nameCount_ = nullptr;
    QToolButton* cancelTask_ = nullptr;
    TLongTasks* tasks_ = nullptr;

    /// What the last Clean listed, while the Destination still shows it.
    struct TListed {
        qsizetype names;
        bool webNames;
    };
    std::optional<TListed> listed_;
    TWindowSettings settings_;
    bool settingsLostTold_ = false;
    qint64 directCleanBytes_ = DirectCleanBytes;
};

/// The program's icon in every size it comes in.
QIcon ProgramIcon();

/// The width a check box's indicator and whole text take.
int CheckBoxWidth(const QCheckBox& box);

/// The box Clean shows for an empty Source area.
TErrorMessage EmptySourceMessage();

/// What the footer says after a Clean that listed `names` names ("No names", "1 name",
/// "56,305 names"; with web names "No web names", "1 web name", "160 web names"), the
/// number written as the default locale writes it.
QString NameCountText(qsizetype names, bool webNames = false);

/// `size` (above `limit`) as the size of a file is written, in bytes where rounding would
/// make it read as `limit` itself.
QString SizeAbove(qint64 size, qint64 limit);

/// The message of the box for a settings file that cannot be written.
QString SettingsLostText();

} // namespace textclean
