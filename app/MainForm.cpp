#include "MainForm.h"

#include "AppConfig.h"
#include "LinkLabel.h"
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
#include <domain_extraction/DomainCollector.h>
#if TEXTCLEAN_WEB_NAMES
#include <domain_extraction/WebNames.h>
#endif
#include <string_view>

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

// The distinct names of the lines, each followed by '\n', in first-seen order.
template <class Collector>
std::string_view collectNames(const TTextAreaLines& lines, Collector& collector) {
    lines.readText([&collector](QStringView piece) {
        collector.feedUtf16({piece.utf16(), static_cast<std::size_t>(piece.size())});
    });
    collector.endToken();
    return collector.joined();
}

QString cleanNames(const TTextAreaLines& lines, bool webNames) {
#if TEXTCLEAN_WEB_NAMES
    if (webNames) {
        domain_extraction::WebNameCollector collector;
        const std::string_view hosts = collectNames(lines, collector);
        return QString::fromUtf8(hosts.data(), static_cast<qsizetype>(hosts.size()));
    }
#else
    static_cast<void>(webNames);
#endif
    domain_extraction::DomainCollector collector;
    const std::string_view names = collectNames(lines, collector);
    return QString::fromLatin1(names.data(), static_cast<qsizetype>(names.size()));
}

QWidget* makePanel(QWidget* parent, const char* name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

QLabel* makeTitle(QWidget* parent, const char* name, const QString& caption) {
    auto* title = new QLabel(caption, parent);
    title->setObjectName(QLatin1String(name));
    title->setFrameStyle(QFrame::Panel | QFrame::Raised);
    title->setLineWidth(1);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setFixedHeight(TitleHeight);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return title;
}

struct TButtonLook {
    const char* name;
    QString caption;
    QRect place;
    const char* pictureFile;
    int pictureSide;
    QString hint;
    QString accessibleName;
};

QPushButton* makeButton(QWidget* parent, const TButtonLook& look) {
    auto* button = new QPushButton(look.caption, parent);
    button->setObjectName(QLatin1String(look.name));
    button->setGeometry(look.place);
    button->setIcon(picture(look.pictureFile));
    button->setIconSize(QSize(look.pictureSide, look.pictureSide));
    button->setToolTip(look.hint);
    button->setAccessibleName(look.accessibleName);
    button->setAutoDefault(true); // a focused button takes Enter
    return button;
}

// One text-area pane: a title strip, a row of buttons and the area below them.
QWidget* makePane(QWidget* parent, const char* name, QLabel* title, QWidget* buttonRow,
                  TTextArea* area) {
    auto* pane = makePanel(parent, name);
    title->setParent(pane);
    buttonRow->setParent(pane);
    area->setParent(pane);
    buttonRow->setFixedHeight(ButtonRowHeight);
    buttonRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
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

TTextArea* makeArea(const char* name, const QString& accessibleName) {
    auto* area = new TTextArea;
    area->setObjectName(QLatin1String(name));
    area->setAccessibleName(accessibleName);
    return area;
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
    ClientArea = new QScrollArea(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    ClientArea->setFrameShape(QFrame::NoFrame);
    ClientArea->setFocusPolicy(Qt::NoFocus);
    ClientArea->setWidgetResizable(true);
    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("Client"));
    ClientArea->setWidget(client);
    auto* windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(ClientArea);

    // The Source pane.
    Panel5 = makeTitle(nullptr, "Panel5", QStringLiteral(" Source"));
    Panel8 = makePanel(nullptr, "Panel8");
    BitBtn2 = makeButton(Panel8, {"BitBtn2",
                                  QStringLiteral("Copy"),
                                  {2, 0, 75, 25},
                                  "copy.svg",
                                  20,
                                  QStringLiteral("Copy the contents of the Source text area to the "
                                                 "Clipboard"),
                                  QStringLiteral("Copy Source")});
    BitBtn1 = makeButton(Panel8, {"BitBtn1",
                                  QStringLiteral("Paste"),
                                  {80, 0, 75, 25},
                                  "paste.svg",
                                  20,
                                  QStringLiteral("Paste from the Clipboard into the Source text "
                                                 "area"),
                                  QStringLiteral("Paste Source")});
    clearBtn1 = makeButton(Panel8, {"clearBtn1",
                                    QStringLiteral("Clear"),
                                    {160, 0, 75, 25},
                                    "clear.svg",
                                    16,
                                    QStringLiteral("Clear the text in the source text area"),
                                    QStringLiteral("Clear Source")});
    Src = makeArea("Src", QStringLiteral("Source"));
    Panel3 = makePane(client, "Panel3", Panel5, Panel8, Src);
    Panel3->setFixedWidth(SourceWidth);

    // The middle column.
    Panel1 = makePanel(client, "Panel1");
    Panel1->setFixedWidth(MiddleWidth);
    BitBtn3 = makeButton(Panel1, {"BitBtn3",
                                  QStringLiteral("Clean"),
                                  {10, 131, 75, 41},
                                  "clean.svg",
                                  16,
                                  QStringLiteral("Clean the domain names in the Source text area "
                                                 "(Ctrl+Enter)"),
                                  QStringLiteral("Clean")});
    BitBtn3->setDefault(true);
    BitBtn4 = makeButton(Panel1, {"BitBtn4",
                                  QStringLiteral("E&xit"),
                                  {10, 195, 75, 25},
                                  "exit.svg",
                                  16,
                                  QStringLiteral("Exit application"),
                                  QStringLiteral("Exit")});
#if TEXTCLEAN_WEB_NAMES
    // In the free space above Clean.
    CheckBox1 = new QCheckBox(QStringLiteral("Web names"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(8, 104, 86, 21);
    CheckBox1->setToolTip(QStringLiteral("Clean lists the hosts of web and mail addresses and "
                                         "names that end in a real top-level domain"));
    CheckBox1->setAccessibleName(QStringLiteral("Web names"));
    CheckBox1->setChecked(QSettings().value(WebNamesKey, false).toBool());
#endif

    // The Destination pane.
    Panel7 = makeTitle(nullptr, "Panel7", QStringLiteral(" Destination"));
    Panel9 = makePanel(nullptr, "Panel9");
    BitBtn5 = makeButton(Panel9, {"BitBtn5",
                                  QStringLiteral("Copy"),
                                  {2, 0, 75, 25},
                                  "copy.svg",
                                  20,
                                  QStringLiteral("Copy the contents of the Destination text area "
                                                 "to the Clipboard"),
                                  QStringLiteral("Copy Destination")});
    BitBtn6 = makeButton(Panel9, {"BitBtn6",
                                  QStringLiteral("Paste"),
                                  {80, 0, 75, 25},
                                  "paste.svg",
                                  20,
                                  QStringLiteral("Paste from the Clipboard into the Destination "
                                                 "text area"),
                                  QStringLiteral("Paste Destination")});
    clearBtn2 = makeButton(Panel9, {"clearBtn2",
                                    QStringLiteral("Clear"),
                                    {160, 0, 75, 25},
                                    "clear.svg",
                                    16,
                                    QStringLiteral("Clear the text in the destination text area"),
                                    QStringLiteral("Clear Destination")});
    Dest = makeArea("Dest", QStringLiteral("Destination"));
    Panel4 = makePane(client, "Panel4", Panel7, Panel9, Dest);
    Panel4->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    Splitter1 = new TSplitter(Panel3, Panel4, client);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setFixedWidth(SplitterWidth);

    // The footer, its labels at its right end. The labels are as wide as their text needs,
    // so a stand-in font wider than the intended one cannot clip them; their right edges
    // stay where they were.
    Panel2 = makePanel(client, "Panel2");
    Panel2->setFixedHeight(FooterHeight);
    Panel6 = makePanel(Panel2, "Panel6");
    Panel6->setToolTip(QStringLiteral("Visit Quorvel!"));
    Label3 = new QLabel(QStringLiteral("Provided by"), Panel6);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label2 = new TLinkLabel(QStringLiteral("Quorvel"), Panel6);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setToolTip(QStringLiteral("Visit Quorvel now!"));
    Label2->setAccessibleName(QStringLiteral("Quorvel"));
    Label2->setCursor(Qt::PointingHandCursor);
    QFont linkFont = Label2->font();
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    Label2->setFont(linkFont);
    const int providedWidth = std::max(
        ProvidedByPlace.width(), QFontMetrics(Label3->font()).horizontalAdvance(Label3->text()));
    const int linkWidth =
        std::max(LinkPlace.width(), QFontMetrics(linkFont).horizontalAdvance(Label2->text()));
    const int shift = std::max(0, providedWidth - ProvidedByPlace.right() - 1);
    Label3->setGeometry(ProvidedByPlace.right() + 1 - providedWidth + shift, ProvidedByPlace.y(),
                        providedWidth, ProvidedByPlace.height());
    Label2->setGeometry(LinkPlace.x() + shift, LinkPlace.y(), linkWidth, LinkPlace.height());
    Panel6->setFixedSize(FooterPanelWidth + shift + (linkWidth - LinkPlace.width()), FooterHeight);
    auto* footer = new QHBoxLayout(Panel2);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(0);
    addNameCount(*footer);
    footer->addWidget(Panel6);

    auto* panes = new QHBoxLayout;
    panes->setSpacing(0);
    panes->addWidget(Panel3);
    panes->addWidget(Splitter1);
    panes->addWidget(Panel1);
    panes->addWidget(Panel4, 1);
    auto* rows = new QVBoxLayout(client);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addLayout(panes, 1);
    rows->addWidget(Panel2);

    resize(ClientSize);
    setMinimumSize(MinClientSize);
    if (const QScreen* screen = this->screen()) {
        CentreOnScreen(*this, *screen);
    }
}

void TTextCleanBox::wireCommands() {
    const auto onClick = [this](QPushButton* button, void (TTextCleanBox::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
    };
    onClick(BitBtn3, &TTextCleanBox::BitBtn3Click);
    onClick(BitBtn4, &TTextCleanBox::BitBtn4Click);
    onClick(BitBtn2, &TTextCleanBox::BitBtn2Click);
    onClick(BitBtn1, &TTextCleanBox::BitBtn1Click);
    onClick(clearBtn1, &TTextCleanBox::clearBtn1Click);
    onClick(BitBtn5, &TTextCleanBox::BitBtn5Click);
    onClick(BitBtn6, &TTextCleanBox::BitBtn6Click);
    onClick(clearBtn2, &TTextCleanBox::clearBtn2Click);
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
    QWidget* afterExit = CheckBox1 != nullptr ? static_cast<QWidget*>(CheckBox1) : BitBtn4;
    const QWidget* chain[] = {BitBtn3,   BitBtn4, afterExit, Src,     BitBtn2,   BitBtn1,
                              clearBtn1, Dest,    BitBtn5,   BitBtn6, clearBtn2, BitBtn3};
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
        if (chain[i] != chain[i + 1]) {
            QWidget::setTabOrder(const_cast<QWidget*>(chain[i]),
                                 const_cast<QWidget*>(chain[i + 1]));
        }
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
    const QString names = cleanNames(source, CheckBox1 != nullptr && CheckBox1->isChecked());
    // The result replaces the area's text as a whole, as loading a text does: no undo step
    // (it would cost more than the names themselves).
    const TUndoPause noUndo(*Dest);
    destination.appendLines(names);
    showNameCount(names.count(u'\n'));
}

void TTextCleanBox::BitBtn4Click() {
    close();
}
void TTextCleanBox::BitBtn2Click() {
    copyArea(*Src);
}
void TTextCleanBox::BitBtn1Click() {
    pasteArea(*Src);
}
void TTextCleanBox::clearBtn1Click() {
    clearArea(*Src);
}
void TTextCleanBox::BitBtn5Click() {
    copyArea(*Dest);
}
void TTextCleanBox::BitBtn6Click() {
    pasteArea(*Dest);
}
void TTextCleanBox::clearBtn2Click() {
    clearArea(*Dest);
    hideNameCount();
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
