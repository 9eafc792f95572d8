#include "MainForm.h"

#include "AppConfig.h"
#include "LinkLabel.h"
#include "Overlapped.h"
#include "QtServices.h"
#include "ScreenCentring.h"
#include "Splitter.h"
#include "TextArea.h"
#include "TextAreaLines.h"
#include "WaitCursor.h"

#ifdef _WIN32
#include "WindowsClipboard.h"
#endif

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QUrl>
#include <algorithm>
#include <array>
#include <domain_extraction/Collector.h>
#include <domain_extraction/DomainCollector.h>
#if TEXTCLEAN_WEB_NAMES
#include <domain_extraction/WebNames.h>
#endif
#include <string_view>
#include <vector>

// Resources of a static library are registered by name from code that is always linked.
static void registerResources() {
    Q_INIT_RESOURCE(textclean);
}

namespace textclean {

namespace {

constexpr QSize ClientSize(594, 281);
// 355 x 241 outside the frame; Qt limits the client area.
constexpr QSize MinClientSize(347, 214);
constexpr int SourceWidth = 249;
constexpr int SplitterWidth = 3;
constexpr int MiddleWidth = 96;
constexpr int TitleHeight = 17;
constexpr int ButtonRowHeight = 26;
constexpr int FooterHeight = 20;
constexpr int FooterPanelWidth = 153;
constexpr QRect ProvidedByPlace(12, 4, 56, 13);
constexpr QRect LinkPlace(72, 4, 73, 13);

QIcon picture(const char* file) {
    return QIcon(QStringLiteral(":/icons/") + QLatin1String(file));
}

std::u16string_view unitsOf(const QString& text) {
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

// Keeps an area's edits out of its undo history for as long as it lives.
class TUndoPause {
public:
    explicit TUndoPause(QPlainTextEdit& area)
        : area_(&area) {
        area.setUndoRedoEnabled(false);
    }
    ~TUndoPause() { area_->setUndoRedoEnabled(true); }
    TUndoPause(const TUndoPause&) = delete;
    TUndoPause& operator=(const TUndoPause&) = delete;

private:
    QPlainTextEdit* area_;
};

// The key under which the Web names box is remembered.
const QString WebNamesKey = QStringLiteral("webNames");

// The names go to the Destination in batches of at least this many bytes (about 1,600
// names): few hand-overs (about 20 for the 56,000 names of 10 MB of mixed text), and the
// area starts filling once the first batch is found. Clean on those 10 MB (bench/gui),
// against setPlainText: 0.28 with 32 KB, 0.28 to 0.31 with 4 KB, 0.33 to 0.43 with 256 KB.
constexpr std::size_t BatchBytes = 1 << 15;

// Hands over the distinct names of the lines, each followed by '\n', in first-seen order,
// in batches as they are found.
void collectNames(const TTextAreaLines& lines, domain_extraction::Collector& collector,
                  const THandOver& handOver) {
    std::size_t handed = 0;
    const auto handNew = [&](std::size_t least) {
        const std::string_view found = collector.joined().substr(handed);
        if (!found.empty() && found.size() >= least) {
            // UTF-8, of which the exact rule's names (ASCII) are a part.
            handOver(QString::fromUtf8(found.data(), static_cast<qsizetype>(found.size())));
            handed += found.size();
        }
    };
    lines.readText([&](QStringView piece) {
        collector.feedUtf16({piece.utf16(), static_cast<std::size_t>(piece.size())});
        handNew(BatchBytes);
    });
    collector.endToken();
    handNew(1);
}

void cleanNames(const TTextAreaLines& lines, bool webNames, const THandOver& handOver) {
#if TEXTCLEAN_WEB_NAMES
    if (webNames) {
        domain_extraction::WebNameCollector collector;
        collectNames(lines, collector, handOver);
        return;
    }
#else
    static_cast<void>(webNames);
#endif
    domain_extraction::DomainCollector collector;
    collectNames(lines, collector, handOver);
}

// A button's look and its place in its parent.
struct TButtonLook {
    constexpr TButtonLook(const char* text, QRect where, const char* file, int side)
        : caption(text)
        , place(where)
        , picture(file)
        , pictureSide(side) {}

    const char* caption;
    QRect place;
    const char* picture; // a file in :/icons/
    int pictureSide;
};

// A button of the window, with the command it runs.
struct TControlLook {
    const char* name;
    TButtonLook look;
    const char* hint;
    const char* accessibleName;
    void (TTextCleanBox::*command)();
};

// The middle column, top to bottom.
constexpr TControlLook MiddleControls[] = {
    {"BitBtn3", TButtonLook("Clean", QRect(10, 131, 75, 41), "clean.svg", 16),
     "Clean the domain names in the Source text area (Ctrl+Enter)", "Clean",
     &TTextCleanBox::BitBtn3Click},
    {"BitBtn4", TButtonLook("E&xit", QRect(10, 195, 75, 25), "exit.svg", 16), "Exit application",
     "Exit", &TTextCleanBox::BitBtn4Click},
};

// The buttons above each text area, left to right. In the hint and the accessible name, %1
// stands for the area's name, %2 for the same in lower case.
struct TAreaButtonLook {
    TButtonLook look;
    const char* hint;
    const char* accessibleName;
};

constexpr TAreaButtonLook AreaButtons[] = {
    {TButtonLook("Copy", QRect(2, 0, 75, 25), "copy.svg", 20),
     "Copy the contents of the %1 text area to the Clipboard", "Copy %1"},
    {TButtonLook("Paste", QRect(80, 0, 75, 25), "paste.svg", 20),
     "Paste from the Clipboard into the %1 text area", "Paste %1"},
    {TButtonLook("Clear", QRect(160, 0, 75, 25), "clear.svg", 16),
     "Clear the text in the %2 text area", "Clear %1"},
};

// One of the AreaButtons of a pane: its object name and its command.
struct TAreaButton {
    constexpr TAreaButton(const char* buttonName, void (TTextCleanBox::*buttonCommand)())
        : name(buttonName)
        , command(buttonCommand) {}

    const char* name;
    void (TTextCleanBox::*command)();
};

// One text-area pane: a caption strip, a row of buttons and the area below them.
struct TPaneLook {
    const char* name;
    const char* title;
    const char* buttonRow;
    const char* area;
    const char* areaName; // in the caption, the hints and the accessible names
    std::array<TAreaButton, std::size(AreaButtons)> buttons;
};

constexpr TPaneLook Panes[] = {
    {"Panel3", "Panel5", "Panel8", "Src", "Source",
     std::array{TAreaButton("BitBtn2", &TTextCleanBox::BitBtn2Click),
                TAreaButton("BitBtn1", &TTextCleanBox::BitBtn1Click),
                TAreaButton("clearBtn1", &TTextCleanBox::clearBtn1Click)}},
    {"Panel4", "Panel7", "Panel9", "Dest", "Destination",
     std::array{TAreaButton("BitBtn5", &TTextCleanBox::BitBtn5Click),
                TAreaButton("BitBtn6", &TTextCleanBox::BitBtn6Click),
                TAreaButton("clearBtn2", &TTextCleanBox::clearBtn2Click)}},
};
constexpr const TPaneLook& SourcePane = Panes[0];
constexpr const TPaneLook& DestinationPane = Panes[1];

// The focus order; Tab goes from the last back to the first. A control the build leaves out
// (the Web names box) is skipped.
constexpr const char* TabChain[] = {"BitBtn3", "BitBtn4", "CheckBox1", "Src",
                                    "BitBtn2", "BitBtn1", "clearBtn1", "Dest",
                                    "BitBtn5", "BitBtn6", "clearBtn2"};

template <class T> T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QWidget* makePanel(QWidget* parent, const char* name) {
    return named(new QWidget(parent), name);
}

QPushButton* makeButton(QWidget* parent, const char* name, const TButtonLook& look,
                        const QString& hint, const QString& accessibleName) {
    auto* button = named(new QPushButton(QLatin1String(look.caption), parent), name);
    button->setGeometry(look.place);
    button->setIcon(picture(look.picture));
    button->setIconSize(QSize(look.pictureSide, look.pictureSide));
    button->setToolTip(hint);
    button->setAccessibleName(accessibleName);
    button->setAutoDefault(true); // a focused button takes Enter
    return button;
}

QWidget* makePane(QWidget* parent, const TPaneLook& look) {
    QWidget* pane = makePanel(parent, look.name);
    const QString areaName = QLatin1String(look.areaName);
    auto* title = named(new QLabel(u' ' + areaName, pane), look.title);
    title->setFrameStyle(QFrame::Panel | QFrame::Raised);
    title->setLineWidth(1);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setFixedHeight(TitleHeight);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QWidget* buttonRow = makePanel(pane, look.buttonRow);
    buttonRow->setFixedHeight(ButtonRowHeight);
    buttonRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    for (std::size_t i = 0; i < std::size(AreaButtons); ++i) {
        const auto forArea = [&areaName](const char* text) {
            return QString::fromLatin1(text)
                .replace(QLatin1String("%1"), areaName)
                .replace(QLatin1String("%2"), areaName.toLower());
        };
        const TAreaButtonLook& button = AreaButtons[i];
        makeButton(buttonRow, look.buttons[i].name, button.look, forArea(button.hint),
                   forArea(button.accessibleName));
    }
    auto* area = named(new TTextArea(pane), look.area);
    area->setAccessibleName(areaName);
    area->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->addWidget(title);
    column->addWidget(buttonRow);
    column->addWidget(area, 1);
    return pane;
}

} // namespace

TErrorMessage EmptySourceMessage() {
    return {QStringLiteral("Error"), QStringLiteral("Please enter some text first!"), true};
}

QString NameCountText(qsizetype names) {
    if (names == 0) {
        return QStringLiteral("No names");
    }
    if (names == 1) {
        return QStringLiteral("1 name");
    }
    return QLocale().toString(static_cast<qlonglong>(names)) + QStringLiteral(" names");
}

QIcon ProgramIcon() {
    registerResources();
    QIcon icon(QStringLiteral(":/icons/textclean.svg"));
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/textclean-%1.png").arg(side), QSize(side, side));
    }
    return icon;
}

TTextCleanBox::TTextCleanBox(TPlatformServices services, QWidget* parent)
    : QWidget(parent)
    , ownClipboard_(services.clipboard != nullptr ? nullptr : makeSystemClipboard())
    , ownLinkOpener_(services.linkOpener != nullptr ? nullptr : std::make_unique<TQtLinkOpener>())
    , ownMessageBoxes_(services.messageBoxes != nullptr ? nullptr
                                                        : std::make_unique<TQtMessageBoxes>())
    , clipboard_(services.clipboard != nullptr ? services.clipboard : ownClipboard_.get())
    , linkOpener_(services.linkOpener != nullptr ? services.linkOpener : ownLinkOpener_.get())
    , messageBoxes_(services.messageBoxes != nullptr ? services.messageBoxes
                                                     : ownMessageBoxes_.get())
    , guard_(*messageBoxes_, this) {
    registerResources();
    buildControls();
    wireCommands();
    addCleanShortcut();
    setTabChain();
    trackDefaultButton();
    Src->setFocus();
}

std::unique_ptr<TClipboardWriter> TTextCleanBox::makeSystemClipboard() {
#ifdef _WIN32
    return std::make_unique<TWindowsClipboard>([this] { return reinterpret_cast<void*>(winId()); });
#else
    return std::make_unique<TQtClipboard>();
#endif
}

TTextCleanBox::~TTextCleanBox() = default;

void TTextCleanBox::buildControls() {
    setObjectName(QStringLiteral("TextCleanBox"));
    setWindowTitle(QStringLiteral("Quorvel Domain / Rozi Dozoziv"));
    setWindowIcon(ProgramIcon());
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);

    // Everything sits in a scroll area that shows a horizontal bar when the client area is
    // narrower than the Source pane, the splitter and the middle column together.
    auto* clientArea = named(new QScrollArea(this), "ClientArea");
    clientArea->setFrameShape(QFrame::NoFrame);
    clientArea->setFocusPolicy(Qt::NoFocus);
    clientArea->setWidgetResizable(true);
    QWidget* client = makePanel(nullptr, "Client");
    clientArea->setWidget(client);
    auto* windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(clientArea);

    QWidget* source = makePane(client, SourcePane);
    source->setFixedWidth(SourceWidth);
    QWidget* middle = makePanel(client, "Panel1");
    middle->setFixedWidth(MiddleWidth);
    for (const TControlLook& control : MiddleControls) {
        makeButton(middle, control.name, control.look, QLatin1String(control.hint),
                   QLatin1String(control.accessibleName));
    }
#if TEXTCLEAN_WEB_NAMES
    // In the free space above Clean.
    CheckBox1 = named(new QCheckBox(QStringLiteral("Web names"), middle), "CheckBox1");
    CheckBox1->setGeometry(8, 104, 86, 21);
    CheckBox1->setToolTip(QStringLiteral("Clean lists the hosts of web and mail addresses and "
                                         "names that end in a real top-level domain"));
    CheckBox1->setAccessibleName(QStringLiteral("Web names"));
    CheckBox1->setChecked(QSettings().value(WebNamesKey, false).toBool());
#endif
    QWidget* destination = makePane(client, DestinationPane);
    destination->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* splitter = named(new TSplitter(source, destination, client), "Splitter1");
    splitter->setFixedWidth(SplitterWidth);

    Src = findChild<TTextArea*>(QLatin1String(SourcePane.area));
    Dest = findChild<TTextArea*>(QLatin1String(DestinationPane.area));
    BitBtn3 = findChild<QPushButton*>(QStringLiteral("BitBtn3"));
    BitBtn3->setDefault(true);

    auto* panes = new QHBoxLayout;
    panes->setSpacing(0);
    panes->addWidget(source);
    panes->addWidget(splitter);
    panes->addWidget(middle);
    panes->addWidget(destination, 1);
    auto* rows = new QVBoxLayout(client);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addLayout(panes, 1);
    rows->addWidget(buildFooter(client));

    resize(ClientSize);
    setMinimumSize(MinClientSize);
    if (const QScreen* screen = this->screen()) {
        CentreOnScreen(*this, *screen);
    }
}

QWidget* TTextCleanBox::buildFooter(QWidget* parent) {
    // The labels sit at the footer's right end. They are as wide as their text needs, so a
    // stand-in font wider than the intended one cannot clip them; their right edges stay
    // where they were.
    QWidget* footer = makePanel(parent, "Panel2");
    footer->setFixedHeight(FooterHeight);
    QWidget* labels = makePanel(footer, "Panel6");
    labels->setToolTip(QStringLiteral("Visit Quorvel!"));
    auto* provided = named(new QLabel(QStringLiteral("Provided by"), labels), "Label3");
    Label2 = named(new TLinkLabel(QStringLiteral("Quorvel"), labels), "Label2");
    Label2->setToolTip(QStringLiteral("Visit Quorvel now!"));
    Label2->setAccessibleName(QStringLiteral("Quorvel"));
    Label2->setCursor(Qt::PointingHandCursor);
    QFont linkFont = Label2->font();
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    Label2->setFont(linkFont);
    const int providedWidth =
        std::max(ProvidedByPlace.width(),
                 QFontMetrics(provided->font()).horizontalAdvance(provided->text()));
    const int linkWidth =
        std::max(LinkPlace.width(), QFontMetrics(linkFont).horizontalAdvance(Label2->text()));
    const int shift = std::max(0, providedWidth - ProvidedByPlace.right() - 1);
    provided->setGeometry(ProvidedByPlace.right() + 1 - providedWidth + shift, ProvidedByPlace.y(),
                          providedWidth, ProvidedByPlace.height());
    Label2->setGeometry(LinkPlace.x() + shift, LinkPlace.y(), linkWidth, LinkPlace.height());
    labels->setFixedSize(FooterPanelWidth + shift + (linkWidth - LinkPlace.width()), FooterHeight);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    addNameCount(*row);
    row->addWidget(labels);
    return footer;
}

void TTextCleanBox::wireCommands() {
    const auto onClick = [this](const char* name, void (TTextCleanBox::*command)()) {
        connect(findChild<QPushButton*>(QLatin1String(name)), &QPushButton::clicked, this,
                [this, command] { runCommand([this, command] { (this->*command)(); }); });
    };
    for (const TControlLook& control : MiddleControls) {
        onClick(control.name, control.command);
    }
    for (const TPaneLook& pane : Panes) {
        for (const TAreaButton& button : pane.buttons) {
            onClick(button.name, button.command);
        }
    }
    connect(Label2, &TLinkLabel::clicked, this, [this] { runCommand([this] { Label2Click(); }); });
    if (CheckBox1 != nullptr) {
        connect(CheckBox1, &QCheckBox::toggled, this,
                [this] { runCommand([this] { rememberWebNames(); }); });
    }
}

void TTextCleanBox::rememberWebNames() {
    QSettings().setValue(WebNamesKey, CheckBox1->isChecked());
}

void TTextCleanBox::setTabChain() {
    std::vector<QWidget*> chain;
    for (const char* name : TabChain) {
        if (auto* control = findChild<QWidget*>(QLatin1String(name))) {
            chain.push_back(control);
        }
    }
    for (std::size_t i = 0; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i], chain[(i + 1) % chain.size()]);
    }
}

void TTextCleanBox::trackDefaultButton() {
    // Clean is the default button while the focus is anywhere but on another button; a
    // focused button takes Enter for itself. Qt would leave Clean non-default for good once
    // it has had the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && now->window() == this) {
            BitBtn3->setDefault(qobject_cast<QPushButton*>(now) == nullptr || now == BitBtn3);
        }
    });
}

void TTextCleanBox::addNameCount(QBoxLayout& footer) {
    nameCount_ = new QLabel(footer.parentWidget());
    nameCount_->setObjectName(QStringLiteral("NameCount"));
    nameCount_->setAccessibleDescription(QStringLiteral("Names listed by the last Clean"));
    // Takes the free part of the footer and never pushes the labels at its right end.
    nameCount_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    nameCount_->setContentsMargins(4, 0, 0, 0);
    footer.addWidget(nameCount_, 1);
}

void TTextCleanBox::showNameCount(qsizetype names) {
    // The label's accessible name is its text, so a screen reader is told of every change
    // (Qt 6.4 has no announcement of its own).
    nameCount_->setText(NameCountText(names));
}

void TTextCleanBox::hideNameCount() {
    nameCount_->clear();
}

void TTextCleanBox::addCleanShortcut() {
    auto* clean = new QShortcut(this);
    clean->setObjectName(QStringLiteral("CleanShortcut"));
    clean->setKeys(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    connect(clean, &QShortcut::activated, this, [this] { runCommand([this] { BitBtn3Click(); }); });
}

void TTextCleanBox::BitBtn3Click() {
    hideNameCount();
    const TTextAreaLines source(*Src);
    if (source.count() == 0) {
        messageBoxes_->showError(this, EmptySourceMessage());
        return;
    }
    const TWaitCursor wait;
    TTextAreaLines destination(*Dest);
    destination.clear();
    const bool webNames = CheckBox1 != nullptr && CheckBox1->isChecked();
    // The result replaces the area's text as a whole, as loading a text does: no undo step
    // (it would cost more than the names themselves).
    const TUndoPause noUndo(*Dest);
    qsizetype names = 0;
    try {
        // A second thread reads and cleans the Source while this one fills the Destination
        // with the names found so far. QTextDocument is reentrant: each thread uses only its
        // own area's document, and no event is handled (nothing paints) until both are done.
        RunOverlapped([&source, webNames](
                          const THandOver& handOver) { cleanNames(source, webNames, handOver); },
                      [&destination, &names](const QString& batch) {
                          destination.appendLines(batch);
                          names += batch.count(u'\n');
                      });
    } catch (...) {
        destination.clear(); // a failed Clean lists nothing
        throw;
    }
    showNameCount(names);
}

void TTextCleanBox::BitBtn4Click() {
    close();
}
void TTextCleanBox::Label2Click() {
    linkOpener_->open(QUrl(QString::fromLatin1(ProviderUrl)));
}

void TTextCleanBox::copyArea(TTextArea& area) {
    clipboard_->setText(unitsOf(TTextAreaLines(area).wholeText()));
}

void TTextCleanBox::pasteArea(TTextArea& area) {
    area.paste();
}

void TTextCleanBox::clearArea(TTextArea& area) {
    area.removeAllText();
}

} // namespace textclean
