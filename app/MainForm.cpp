/*
 * Builds the main window and runs its commands. Static tables describe the buttons and the two
 * panes; buildControls() creates widgets from them, and wireCommands() finds these again by object
 * name and connects them. A Clean feeds text piece by piece to a collector on a second thread run
 * by tasks_, then showNames() puts the result into the Destination and its count into the footer.
 * Files that are too large, or hold too long a line, can go to a collector without being shown.
 * listed_ ties the count to the list it belongs to.
 */
#include "MainForm.h"

#include "AppConfig.h"
#include "ClipboardReader.h"
#include "FindBar.h"
#include "LinkLabel.h"
#include "LongTask.h"
#include "QtServices.h"
#include "ScreenCentring.h"
#include "Splitter.h"
#include "TextArea.h"
#include "TextAreaLines.h"
#include "TextFiles.h"
#include "WaitCursor.h"
#include "WindowSettings.h"

#ifdef _WIN32
#include "WindowsClipboard.h"
#endif

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <array>
#include <domain_extraction/Collector.h>
#include <domain_extraction/DomainCollector.h>
#include <stdexcept>
#include <string>
#if TEXTCLEAN_WEB_NAMES
#include <domain_extraction/WebNames.h>
#endif
#include <cstdint>
#include <string_view>
#include <vector>

// Resources of a static library are registered by name from code that is always linked.
static void registerResources() {
    // The macro declares a function at global scope, so it cannot be used inside namespace
    // textclean. ProgramIcon() and the window's constructor both come through here, since the icon
    // may be needed before any window exists.
    Q_INIT_RESOURCE(textclean);
}

namespace textclean {

namespace {

constexpr QSize ClientSize(594, 281);
// 355 x 241 outside the frame; Qt limits the client area.
constexpr QSize MinClientSize(347, 214);
// At the starting width the Destination gets 594 - 249 - 3 - 96 = 246 pixels. The three fixed
// parts need 348, one more than the minimum width, so at 347 the horizontal scroll bar appears.
constexpr int SourceWidth = 249;
constexpr int SplitterWidth = 3;
constexpr int MiddleWidth = 96;
constexpr int TitleHeight = 17;
constexpr int ButtonRowHeight = 26;
constexpr int FooterHeight = 20;
constexpr int FooterPanelWidth = 153;
// right() of a QRect is x + width - 1, here 12 + 56 - 1 = 67, so four pixels (68 to 71) separate
// this label from the link at 72.
constexpr QRect ProvidedByPlace(12, 4, 56, 13);
constexpr QRect LinkPlace(72, 4, 73, 13);

// A button's picture, drawn from its SVG where Qt's SVG plugins are there. A Qt without them
// (the Windows package's) shows the same picture rendered to PNG at its size and twice it.
QIcon picture(const char* name) {
    // Listing the formats goes through Qt's image plugins, so the answer is taken once and kept.
    static const bool svg = QImageReader::supportedImageFormats().contains("svg");
    return QIcon(
        QStringLiteral(":/icons/%1.%2")
            .arg(QLatin1String(name), svg ? QStringLiteral("svg") : QStringLiteral("png")));
}

// The view borrows the string's storage, so the string must outlive every use of the view.
std::u16string_view unitsOf(const QString& text) {
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

// The keys under which the Web names box and the last folder are remembered.

// A button's look and its place in its parent.
struct TButtonLook {
    constexpr TButtonLook(const char* text, QRect where, const char* file, int side)
        : caption(text)
        , place(where)
        , picture(file)
        , pictureSide(side) {}

    // An & marks the Alt key: "E&xit" answers to Alt+X.
    const char* caption;
    QRect place;
    const char* picture; // a picture in :/icons/, by name
    int pictureSide;
};

// A button of the window, with the command it runs.
struct TControlLook {
    const char* name;
    TButtonLook look;
    const char* hint;
    const char* accessibleName;
    // A pointer to member lets one loop in wireCommands() connect the whole table.
    void (TTextCleanBox::*command)();
};

// The middle column, top to bottom.
constexpr TControlLook MiddleControls[] = {
    {"BitBtn3", TButtonLook("Clean", QRect(10, 131, 75, 41), "clean", 16),
     // Rich text, so that the tip wraps instead of running wider than the window.
     "<p>Clean the domain names in the Source text area (Ctrl+Enter). Ctrl+O opens a file "
     "into the Source; Ctrl+S saves the text area that has the focus (else the Destination), "
     "Ctrl+F finds in it. Each area's context menu opens and saves, and files dropped on an "
     "area open there</p>",
     "Clean", &TTextCleanBox::BitBtn3Click},
    {"BitBtn4", TButtonLook("E&xit", QRect(10, 195, 75, 25), "exit", 16), "Exit application",
     "Exit", &TTextCleanBox::BitBtn4Click},
};

// The buttons above each text area, left to right. In the hint and the accessible name, %1
// stands for the area's name, %2 for the same in lower case.
struct TAreaButtonLook {
    TButtonLook look;
    const char* hint;
    const char* accessibleName;
};

// The order counts: makePane() pairs entry i here with buttons[i] of each pane, so Copy, Paste and
// Clear must stand at 0, 1 and 2 in both tables.
constexpr TAreaButtonLook AreaButtons[] = {
    {TButtonLook("Copy", QRect(2, 0, 75, 25), "copy", 20),
     "Copy the contents of the %1 text area to the Clipboard", "Copy %1"},
    {TButtonLook("Paste", QRect(80, 0, 75, 25), "paste", 20),
     "Paste from the Clipboard into the %1 text area", "Paste %1"},
    {TButtonLook("Clear", QRect(160, 0, 75, 25), "clear", 16), "Clear the text in the %2 text area",
     "Clear %1"},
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
    const char* findBar;
    // Sized by AreaButtons, so a fourth button there does not compile until each pane names its
    // own.
    std::array<TAreaButton, std::size(AreaButtons)> buttons;
};

// These strings become object names by which the widgets are looked up later, so no name may occur
// twice in the window.
constexpr TPaneLook Panes[] = {
    {"Panel3", "Panel5", "Panel8", "Src", "Source", "SrcFind",
     std::array{TAreaButton("BitBtn2", &TTextCleanBox::BitBtn2Click),
                TAreaButton("BitBtn1", &TTextCleanBox::BitBtn1Click),
                TAreaButton("clearBtn1", &TTextCleanBox::clearBtn1Click)}},
    {"Panel4", "Panel7", "Panel9", "Dest", "Destination", "DestFind",
     std::array{TAreaButton("BitBtn5", &TTextCleanBox::BitBtn5Click),
                TAreaButton("BitBtn6", &TTextCleanBox::BitBtn6Click),
                TAreaButton("clearBtn2", &TTextCleanBox::clearBtn2Click)}},
};
constexpr const TPaneLook& SourcePane = Panes[0];
constexpr const TPaneLook& DestinationPane = Panes[1];

// The focus order; Tab goes from the last back to the first. A control the build leaves out
// (the Web names box) is skipped.
constexpr const char* TabChain[] = {"CheckBox1", "BitBtn3", "BitBtn4",   "Src",
                                    "BitBtn2",   "BitBtn1", "clearBtn1", "Dest",
                                    "BitBtn5",   "BitBtn6", "clearBtn2"};

// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// expression.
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
    // Placed by hand: the parent panel has no layout, so the button keeps this rectangle whatever
    // the parent's size.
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
    // With its width ignored, the caption does not hold the pane open when it is made narrower
    // than the text.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QWidget* buttonRow = makePanel(pane, look.buttonRow);
    buttonRow->setFixedHeight(ButtonRowHeight);
    buttonRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    for (std::size_t i = 0; i < std::size(AreaButtons); ++i) {
        const auto forArea = [&areaName](const char* text) {
            // This uses replace() rather than arg(), which fills the lowest marker present: in the
            // Clear hint, which has %2 alone, arg(areaName) would put "Source" where "source"
            // belongs.
            return QString::fromLatin1(text)
                .replace(QLatin1String("%1"), areaName)
                .replace(QLatin1String("%2"), areaName.toLower());
        };
        const TAreaButtonLook& button = AreaButtons[i];
        makeButton(buttonRow, look.buttons[i].name, button.look, forArea(button.hint),
                   forArea(button.accessibleName));
    }
    auto* area = named(new TTextArea(pane), look.area);
    // Must precede the TFindBar below, whose constructor copies this name into the accessible name
    // of its text field.
    area->setAccessibleName(areaName);
    area->setAccessibleDescription(
        QStringLiteral("The %1 text. Its context menu opens a file into it and saves it to a "
                       "file; files dropped on it open there.")
            .arg(areaName.toLower()));
    area->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The layout puts no size limits on the pane, whose width comes from the window's row of panes
    // instead.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->addWidget(title);
    column->addWidget(buttonRow);
    // The area takes the spare height; the find bar takes its own height when open and none while
    // hidden.
    column->addWidget(area, 1);
    column->addWidget(named(new TFindBar(*area, pane), look.findBar));
    return pane;
}

} // namespace

// Adds up what the style draws: indicator, gap and text. With 13, 6 and 60 pixels the width is 79.
// The & of the caption is left out, as it only marks the Alt key and takes no room on screen.
int CheckBoxWidth(const QCheckBox& box) {
    const QStyle& style = *box.style();
    return style.pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &box) +
           style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &box) +
           box.fontMetrics().horizontalAdvance(QString(box.text()).remove(u'&'));
}

TErrorMessage EmptySourceMessage() {
    return {QStringLiteral("Error"), QStringLiteral("Please enter some text first!"), true};
}

// In an English locale 0 gives "No names", 1 gives "1 name" and 1234 gives "1,234 names"; with
// webNames the noun is "web name".
QString NameCountText(qsizetype names, bool webNames) {
    const QString kind = webNames ? QStringLiteral("web name") : QStringLiteral("name");
    if (names == 0) {
        return QStringLiteral("No ") + kind + u's';
    }
    if (names == 1) {
        return QStringLiteral("1 ") + kind;
    }
    return QLocale().toString(static_cast<qlonglong>(names)) + u' ' + kind + u's';
}

// Expects a size above the limit. With a limit of 67,108,864 bytes, a file of 67,108,865 comes out
// the same as the limit at two decimals, so its exact byte count is given instead.
QString SizeAbove(qint64 size, qint64 limit) {
    const QLocale locale;
    QString shown = locale.formattedDataSize(size);
    // A size just above the limit would read as the limit itself ("64.00 MiB").
    if (shown == locale.formattedDataSize(limit)) {
        return QStringLiteral("%1 bytes").arg(locale.toString(size));
    }
    return shown;
}

QString SettingsLostText() {
    return QStringLiteral("Settings cannot be saved: choices are kept until the window closes");
}

QIcon ProgramIcon() {
    registerResources();
    QIcon icon(QStringLiteral(":/icons/textclean.svg"));
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Where Qt cannot read the SVG, these PNGs are what the icon has; each is added with its
        // size so that a fitting one can be picked.
        icon.addFile(QStringLiteral(":/icons/textclean-%1.png").arg(side), QSize(side, side));
    }
    return icon;
}

// For each service left null the window makes and owns one; a service passed in is only pointed
// to, so it must outlive the window. The owning pointers have to be initialised before the plain
// ones that take their address, and messageBoxes_ before guard_, which is bound to it.
TTextCleanBox::TTextCleanBox(TPlatformServices services, QWidget* parent)
    : QWidget(parent)
    , ownClipboard_(services.clipboard != nullptr ? nullptr : makeSystemClipboard())
    , ownLinkOpener_(services.linkOpener != nullptr ? nullptr : std::make_unique<TQtLinkOpener>())
    , ownMessageBoxes_(services.messageBoxes != nullptr ? nullptr
                                                        : std::make_unique<TQtMessageBoxes>())
    , ownFileDialogs_(services.fileDialogs != nullptr ? nullptr
                                                      : std::make_unique<TQtFileDialogs>())
    , ownClipboardReader_(services.clipboardReader != nullptr ? nullptr
                                                              : MakeSystemClipboardReader())
    , clipboard_(services.clipboard != nullptr ? services.clipboard : ownClipboard_.get())
    , linkOpener_(services.linkOpener != nullptr ? services.linkOpener : ownLinkOpener_.get())
    , messageBoxes_(services.messageBoxes != nullptr ? services.messageBoxes
                                                     : ownMessageBoxes_.get())
    , fileDialogs_(services.fileDialogs != nullptr ? services.fileDialogs : ownFileDialogs_.get())
    , clipboardReader_(services.clipboardReader != nullptr ? services.clipboardReader
                                                           : ownClipboardReader_.get())
    , guard_(*messageBoxes_, this) {
    registerResources();
    // The order is fixed: buildControls() sets Src, Dest, BitBtn3 and Label2, which the later
    // steps dereference, and creates the named controls that wireCommands() and setTabChain() look
    // up.
    buildControls();
    wireCommands();
    addShortcuts();
    setTabChain();
    trackDefaultButton();
    Src->setFocus();
}

std::unique_ptr<TClipboardWriter> TTextCleanBox::makeSystemClipboard() {
#ifdef _WIN32
    // Passes a function, not a handle: this runs in the constructor's initialiser list, and
    // calling winId() here would create the native window at that early point.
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
    // Where the named font is missing, the style hint makes Qt look for another sans serif.
    // Children inherit the font, and the widths of the check box and the footer labels are
    // measured with it, so it is set before they are built.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    QPalette colours = palette();
    // The child panels inherit this palette, so their background takes the colour of the buttons.
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);

    // Everything sits in a scroll area that shows a horizontal bar when the client area is
    // narrower than the Source pane, the splitter and the middle column together.
    auto* clientArea = named(new QScrollArea(this), "ClientArea");
    clientArea->setFrameShape(QFrame::NoFrame);
    clientArea->setFocusPolicy(Qt::NoFocus);
    clientArea->setWidgetResizable(true);
    // Created without a parent because setWidget() hands it to the scroll area, which then owns
    // it.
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
    // In the free space above Clean: its whole text shown, its right edge on Clean's.
    CheckBox1 = named(new QCheckBox(QStringLiteral("&Web names"), middle), "CheckBox1");
    const QRect clean = MiddleControls[0].look.place;
    // The right edge is fixed at clean.right() = 10 + 75 - 1 = 84 and the box grows leftwards: a
    // width of 70 gives x = 15. A text needing more than 84 is held to 84, which puts x at 1,
    // still inside the panel.
    const int boxWidth = std::min(clean.right(), CheckBoxWidth(*CheckBox1));
    CheckBox1->setGeometry(clean.right() + 1 - boxWidth, 104, boxWidth, 21);
    // Rich text, so that the tip wraps instead of running wider than the window.
    CheckBox1->setToolTip(QStringLiteral("<p>Clean lists the hosts of web and mail addresses and "
                                         "names that end in a real top-level domain (Alt+W)</p>"));
    CheckBox1->setAccessibleName(QStringLiteral("Web names"));
    // Restored before wireCommands() connects toggled, so loading the choice does not write it
    // back to the settings.
    CheckBox1->setChecked(settings_.webNames());
#endif
    QWidget* destination = makePane(client, DestinationPane);
    // The pane's width is whatever the others leave; with the hint ignored, its contents cannot
    // demand more.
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
    // Only this pane stretches, so a wider window widens the Destination and leaves the other
    // columns as they are.
    panes->addWidget(destination, 1);
    auto* rows = new QVBoxLayout(client);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addLayout(panes, 1);
    rows->addWidget(buildFooter(client));

    resize(ClientSize);
    setMinimumSize(MinClientSize);
    // Centring comes after resize(), as it depends on the window's size; without a screen the
    // position is left alone.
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
    // How far the text outgrows the 68 pixels up to its right edge, zero when it fits. A width of
    // 80 gives 12: the label then starts at 0 and ends at 79, and the link moves from 72 to 84,
    // which keeps the gap between them.
    const int shift = std::max(0, providedWidth - ProvidedByPlace.right() - 1);
    provided->setGeometry(ProvidedByPlace.right() + 1 - providedWidth + shift, ProvidedByPlace.y(),
                          providedWidth, ProvidedByPlace.height());
    Label2->setGeometry(LinkPlace.x() + shift, LinkPlace.y(), linkWidth, LinkPlace.height());
    // The panel widens by both growths: with a shift of 12 and a link 7 pixels wider than its
    // place, it is 153 + 12 + 7 = 172.
    labels->setFixedSize(FooterPanelWidth + shift + (linkWidth - LinkPlace.width()), FooterHeight);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Added first, so that the count and the Cancel button stand to the left of the labels.
    addNameCount(*row);
    row->addWidget(labels);
    return footer;
}

void TTextCleanBox::wireCommands() {
    // The name must belong to a button made in buildControls(), or findChild() yields null and the
    // command stays unconnected. The member pointer is captured by value, because the parameter is
    // gone by the time of a click.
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
    // The box is null in a build without web names, and then there is nothing to connect.
    if (CheckBox1 != nullptr) {
        connect(CheckBox1, &QCheckBox::toggled, this,
                [this] { runCommand([this] { rememberWebNames(); }); });
    }
    wireArea(*Src);
    wireArea(*Dest);
    // The count stands for the list of the last Clean: it goes as soon as the Destination
    // shows anything else, and comes back when undo brings the list back.
    connect(Dest, &TTextArea::modificationChanged, this, [this] { showNameCount(); });
    connect(Dest, &TTextArea::unmodifiedTextLost, this, [this] {
        // Once listed_ is empty, showNameCount() shows no count even if the area becomes
        // unmodified again, until the next finished Clean fills it.
        listed_.reset();
        showNameCount();
    });
}

// Capturing the area by reference holds because both areas are children of this window, and the
// connections end with it. The failed signal carries a finished message, not an exception, so it
// goes straight to guard_.report() instead of through runCommand().
void TTextCleanBox::wireArea(TTextArea& area) {
    area.setClipboardReader(clipboardReader_);
    connect(&area, &TTextArea::openRequested, this,
            [this, &area] { runCommand([this, &area] { openInto(area); }); });
    connect(&area, &TTextArea::saveRequested, this,
            [this, &area] { runCommand([this, &area] { saveFrom(area); }); });
    connect(&area, &TTextArea::filesDropped, this, [this, &area](const QStringList& paths) {
        runCommand([this, &area, paths] { openFiles(area, paths); });
    });
    connect(&area, &TTextArea::failed, this,
            [this](const QString& message) { guard_.report(message); });
}

void TTextCleanBox::rememberWebNames() {
    // A failed write does not affect the current choice: webNamesChosen() reads the box itself,
    // not the settings.
    if (!settings_.setWebNames(CheckBox1->isChecked())) {
        tellSettingsLost();
    }
}

// Told once per window. The notice borrows the count's label, so the next showNameCount() replaces
// it, while a task's progress covers it and then puts it back.
void TTextCleanBox::tellSettingsLost() {
    if (settingsLostTold_) {
        return;
    }
    settingsLostTold_ = true;
    nameCount_->setText(SettingsLostText());
}

void TTextCleanBox::rememberFolder(const QString& path) {
    if (!settings_.setLastFolderOf(path)) {
        tellSettingsLost();
    }
}

void TTextCleanBox::setTabChain() {
    std::vector<QWidget*> chain;
    for (const char* name : TabChain) {
        if (auto* control = findChild<QWidget*>(QLatin1String(name))) {
            chain.push_back(control);
        }
    }
    for (std::size_t i = 0; i < chain.size(); ++i) {
        // The modulo closes the ring: with 10 controls found, step 9 links the last one to number
        // 0.
        QWidget::setTabOrder(chain[i], chain[(i + 1) % chain.size()]);
    }
}

void TTextCleanBox::trackDefaultButton() {
    // Clean is the default button while the focus is anywhere but on another button; a
    // focused button takes Enter for itself. Qt would leave Clean non-default for good once
    // it has had the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A null widget means that the focus left the program, and focus in another window does
        // not concern this one; in both cases the default stays as it was.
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
    cancelTask_ = named(new QToolButton(footer.parentWidget()), "CancelTask");
    cancelTask_->setText(QStringLiteral("Cancel"));
    cancelTask_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cancelTask_->setAutoRaise(true);
    cancelTask_->setFixedHeight(FooterHeight);
    cancelTask_->setIcon(picture("exit"));
    cancelTask_->setIconSize(QSize(12, 12));
    // Escape cancels from anywhere; the button is there for the mouse.
    cancelTask_->setFocusPolicy(Qt::NoFocus);
    cancelTask_->setToolTip(QStringLiteral("Stop the operation (Escape)"));
    cancelTask_->setAccessibleName(QStringLiteral("Cancel"));
    footer.addWidget(cancelTask_);
    // TLongTasks becomes a child of the window, so it is not deleted here. It hides the Cancel
    // button at once and writes its progress into the count's label, so both must exist first.
    tasks_ = new TLongTasks(*this, *nameCount_, *cancelTask_);
}

// The count is shown only while listed_ holds a value and the Destination is unmodified. Whether
// it says web names comes from listed_, not from the check box, as the user may have switched the
// box since that Clean.
void TTextCleanBox::showNameCount() {
    // The label's accessible name is its text, so a screen reader is told of every change
    // (Qt 6.4 has no announcement of its own).
    if (listed_ && !Dest->isModified()) {
        nameCount_->setText(NameCountText(listed_->names, listed_->webNames));
    } else {
        nameCount_->clear();
    }
}

void TTextCleanBox::addShortcuts() {
    const auto add = [this](const char* name, const QList<QKeySequence>& keys, auto command) {
        auto* shortcut = new QShortcut(this);
        shortcut->setObjectName(QLatin1String(name));
        shortcut->setKeys(keys);
        // The command is copied into the connection, since the parameter ends with add() while the
        // shortcut lives as long as the window.
        connect(shortcut, &QShortcut::activated, this,
                [this, command] { runCommand([command] { command(); }); });
    };
    // Both keys are listed because Qt tells the main Enter (Key_Return) from the keypad's
    // (Key_Enter).
    add("CleanShortcut",
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
        [this] { BitBtn3Click(); });
    // Opening goes to the Source wherever the focus is. With the focus in neither pane, saving
    // takes the Destination and finding takes the Source.
    add("OpenShortcut", {QKeySequence::Open}, [this] { openInto(*Src); });
    add("SaveShortcut", {QKeySequence::Save}, [this] { saveFrom(areaWithFocus(*Dest)); });
    add("FindShortcut", {QKeySequence::Find}, [this] {
        const TTextArea& area = areaWithFocus(*Src);
        findChild<TFindBar*>(
            QLatin1String(&area == Src ? SourcePane.findBar : DestinationPane.findBar))
            ->open();
    });
}

void TTextCleanBox::keyPressEvent(QKeyEvent* event) {
    // Enter that no control took for itself (a focused button does, a text area does)
    // presses the default button, as in a dialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that bit is masked out before the test;
    // Shift+Enter and the like go on to QWidget.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        runCommand([this] { BitBtn3Click(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

TTextArea& TTextCleanBox::areaWithFocus(TTextArea& otherwise) const {
    // The area, or anything in its pane (its buttons, its find bar).
    const QWidget* focus = QApplication::focusWidget();
    for (TTextArea* area : {Src, Dest}) {
        // This relies on makePane() having made the pane the area's parent; putting the area into
        // another container would narrow what counts as its pane.
        if (focus != nullptr && area->parentWidget()->isAncestorOf(focus)) {
            return *area;
        }
    }
    return otherwise;
}

bool TTextCleanBox::webNamesChosen() const {
    return CheckBox1 != nullptr && CheckBox1->isChecked();
}

// Each run gets a new collector, so no names carry over from the one before.
std::unique_ptr<domain_extraction::Collector> TTextCleanBox::makeCollector() const {
#if TEXTCLEAN_WEB_NAMES
    if (webNamesChosen()) {
        return std::make_unique<domain_extraction::WebNameCollector>();
    }
#endif
    return std::make_unique<domain_extraction::DomainCollector>();
}

void TTextCleanBox::showNames(const domain_extraction::Collector& names, bool webNames) {
    // The list replaces the area's text as loading a text does, without an undo step (it
    // would cost more than the names themselves); the count holds while the area shows it.
    Dest->loadUtf8(WithPlatformLineEnds(names.joined()));
    // The order matters: loading may raise the signals that hide or drop the count, so the text is
    // marked unmodified and listed_ is set only after it.
    Dest->setModified(false);
    listed_ = TListed{static_cast<qsizetype>(names.count()), webNames};
    showNameCount();
}

void TTextCleanBox::BitBtn3Click() {
    // An empty Source ends here, before a collector or a thread is made, and the Destination keeps
    // its text.
    if (TTextAreaLines(*Src).count() == 0) {
        messageBoxes_->showError(this, EmptySourceMessage());
        return;
    }
    // Taken at the start and handed to showNames(), so that the footer's wording belongs to this
    // run.
    const bool webNames = webNamesChosen();
    const std::unique_ptr<domain_extraction::Collector> collector = makeCollector();
    // Read in place: the text cannot change while the task runs, as the window takes no
    // input meanwhile.
    const std::string_view text = Src->utf8();
    bool finished = false;
    try {
        finished = tasks_->run(QStringLiteral("Cleaning"), [&](TTaskProgress& progress) {
            progress.setTotal(text.size());
            TTextAreaLines::readPieces(text, [&](std::string_view piece) {
                // Cancelling takes effect between pieces: checkpoint() throws, run() catches that
                // and returns false, and the names gathered so far are dropped.
                progress.checkpoint();
                collector->feedUtf8(piece);
                progress.advance(piece.size());
            });
            // Called once after the last piece, not after each: a piece may end inside a name, and
            // only here is it certain that nothing follows.
            collector->endToken();
        });
    } catch (...) {
        // A failed Clean lists nothing.
        listed_.reset();
        TTextAreaLines(*Dest).clear();
        showNameCount();
        // run() has rethrown the worker's failure on this thread; it is passed on so that the user
        // still gets the failure box.
        throw;
    }
    // After a cancel the Destination keeps the earlier list and its count.
    if (finished) {
        showNames(*collector, webNames);
    }
}

void TTextCleanBox::BitBtn4Click() {
    close();
}
void TTextCleanBox::Label2Click() {
    linkOpener_->open(QUrl(QString::fromLatin1(ProviderUrl)));
}

void TTextCleanBox::copyArea(TTextArea& area) {
    const QString text = area.toPlainText();
    clipboard_->setText(unitsOf(text));
}

void TTextCleanBox::pasteArea(TTextArea& area) {
    area.paste();
}

void TTextCleanBox::clearArea(TTextArea& area) {
    area.removeAllText();
}

void TTextCleanBox::openInto(TTextArea& area) {
    const QStringList paths = fileDialogs_->openFiles(this, settings_.lastFolder());
    if (!paths.isEmpty()) {
        // An empty list means that nothing was chosen, and the folder then stays as it was.
        // Otherwise it is remembered before the files are read, so it is kept even if reading them
        // fails.
        rememberFolder(paths.constFirst());
        openFiles(area, paths);
    }
}

// Sorts the paths into two groups. A regular file above directCleanBytes_ is offered for direct
// cleaning at once and skipped if declined; one of exactly that size is still shown. The rest are
// gathered and read together as one text after the loop. A path that is no regular file has no
// dependable size, so it joins the second group and is left to ReadTexts(), which gets the same
// limit.
void TTextCleanBox::openFiles(TTextArea& area, const QStringList& paths) {
    QStringList shown;
    for (const QString& path : paths) {
        const QFileInfo file(path);
        if (file.isFile() && file.size() > directCleanBytes_) {
            // One arg() call with all three texts fills the markers in a single pass, so a file
            // name that contains "%2" is shown as it is.
            const TQuestion offer{
                QStringLiteral("Large file"),
                QStringLiteral("\u201c%1\u201d holds %2, more than the %3 the window shows. "
                               "Clean it directly? Its names go to the Destination; the file is "
                               "not shown.")
                    .arg(file.fileName(), SizeAbove(file.size(), directCleanBytes_),
                         QLocale().formattedDataSize(directCleanBytes_, 0)),
                QStringLiteral("Clean directly")};
            if (messageBoxes_->ask(this, offer)) {
                cleanFileDirectly(path);
            }
            continue;
        }
        shown.push_back(path);
    }
    if (shown.isEmpty()) {
        return;
    }
    std::string text;
    std::size_t longestLine = 0;
    const bool finished = tasks_->run(QStringLiteral("Opening"), [&](TTaskProgress& progress) {
        // The text and longestLine are written on the worker and read only after run() has joined
        // it, so they need no lock. The longest line is looked for here too, to keep that scan off
        // the window's thread.
        text = ReadTexts(shown, static_cast<std::uint64_t>(directCleanBytes_), PlatformLineEnd,
                         progress);
        longestLine = TTextArea::longestLine(text);
    });
    // After a cancel there is no complete text, so the area keeps what it had.
    if (!finished) {
        return;
    }
    if (longestLine > TTextArea::LongestLineBytes) {
        const TQuestion offer{
            QStringLiteral("Long line"),
            QStringLiteral("\u201c%1\u201d has a line of more than %2, too long to show. Clean "
                           "it directly? Its names go to the Destination; the text is not "
                           "shown.")
                .arg(QFileInfo(shown.constFirst()).fileName(),
                     QLocale().formattedDataSize(TTextArea::LongestLineBytes, 0)),
            QStringLiteral("Clean directly")};
        // The text is already in memory, so it is cleaned from there without reading the files
        // again.
        if (messageBoxes_->ask(this, offer)) {
            cleanTextDirectly(text);
        }
        return;
    }
    area.replaceAllUtf8(text);
}

void TTextCleanBox::cleanTextDirectly(std::string_view text) {
    const bool webNames = webNamesChosen();
    const std::unique_ptr<domain_extraction::Collector> collector = makeCollector();
    const bool finished = tasks_->run(QStringLiteral("Cleaning"), [&](TTaskProgress& progress) {
        progress.setTotal(text.size());
        // Pieces are cut by size alone and may split a name or a UTF-8 character, so the collector
        // has to take them as one stream until endToken(). substr() shortens the last piece: a
        // text of two and a half chunks gives two full pieces and a half one, and the advances add
        // up to exactly text.size().
        for (std::size_t at = 0; at < text.size(); at += TTextAreaLines::DefaultChunk) {
            progress.checkpoint();
            const std::string_view piece = text.substr(at, TTextAreaLines::DefaultChunk);
            collector->feedUtf8(piece);
            progress.advance(piece.size());
        }
        collector->endToken();
    });
    if (finished) {
        showNames(*collector, webNames);
    }
}

void TTextCleanBox::cleanFileDirectly(const QString& path) {
    const bool webNames = webNamesChosen();
    const std::unique_ptr<domain_extraction::Collector> collector = makeCollector();
    const bool finished = tasks_->run(QStringLiteral("Cleaning"), [&](TTaskProgress& progress) {
        // CleanFile() gets the path and fills the collector itself; the window holds none of the
        // file's text.
        CleanFile(path, *collector, progress);
    });
    if (finished) {
        showNames(*collector, webNames);
    }
}

void TTextCleanBox::saveFrom(TTextArea& area) {
    // Only a suggestion for the dialog, which shows it in the last used folder; the path that
    // comes back decides.
    const QString name = &area == Dest ? QStringLiteral("names.txt") : QStringLiteral("text.txt");
    const QString path = fileDialogs_->saveFile(this, QDir(settings_.lastFolder()).filePath(name));
    if (path.isEmpty()) {
        return;
    }
    rememberFolder(path);
    // Saving runs on the window's own thread, not through tasks_, so it needs its own wait cursor
    // and cannot be cancelled.
    const TWaitCursor wait;
    SaveText(path, area.utf8());
}

void TTextCleanBox::openAtStart(const QStringList& paths) {
    if (paths.isEmpty()) {
        return;
    }
    // The zero timer fires once the event loop runs, so questions, progress and failure boxes do
    // not come up while the program is still starting. The paths are copied, since the caller's
    // list may be gone by then, and with the window as context nothing runs if it is destroyed
    // first.
    QTimer::singleShot(0, this,
                       [this, paths] { runCommand([this, paths] { openFiles(*Src, paths); }); });
}

} // namespace textclean
