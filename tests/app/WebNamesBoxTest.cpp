/*
 * Drives the main window through its widgets to check one check box: where it sits, how it changes
 * what Clean lists, which keys reach it and how its state is kept. Tests build a TWindow over fake
 * services, put text into Src, press BitBtn3 and read Dest. The box's state passes from one window
 * to the next through QSettings, so the settings names are set before a window exists and the
 * settings are emptied before each test.
 */
#include "Controls.h"
#include "FakeServices.h"
#include "MainForm.h"
#include "TextArea.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>
#include <memory>

using textclean::TTextCleanBox;
using textclean::testing::control;
using textclean::testing::TFakeServices;

namespace {

// One input that tells the two rules apart: with the box off only readme.md is listed; with it on
// only example.com, in lower case without scheme or path, and münchen.de without its brackets.
const QString Text = QStringLiteral("see https://Example.COM/x and (m\u00FCnchen.de) readme.md");

struct TWindow {
    // Declared before the window, so it is built first and destroyed last: the window never
    // outlives the services it was given.
    TFakeServices fakes;
    std::unique_ptr<TTextCleanBox> window = std::make_unique<TTextCleanBox>(fakes.services());

    QCheckBox* box() const { return control<QCheckBox>(*window, "CheckBox1"); }
    QPushButton* button(const char* name) const { return control<QPushButton>(*window, name); }

    // The click is handled before mouseClick returns, so Dest is read at once, without waiting.
    QString clean(const QString& text) {
        control<textclean::TTextArea>(*window, "Src")->setPlainText(text);
        QTest::mouseClick(button("BitBtn3"), Qt::LeftButton);
        return control<textclean::TTextArea>(*window, "Dest")->toPlainText();
    }
};

} // namespace

class WebNamesBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Settings of this test's own, apart from the user's.
        QStandardPaths::setTestModeEnabled(true);
        // A default-constructed QSettings finds its file by these two names, so they come before
        // the first one is used.
        QCoreApplication::setOrganizationName(QStringLiteral("RoziDozozivTests"));
        QCoreApplication::setApplicationName(QStringLiteral("WebNamesBoxTest"));
    }
    // Runs before each test; otherwise a box left checked by one test would start checked in the
    // next.
    void init() { QSettings().clear(); }
    void cleanupTestCase() { QSettings().clear(); }

    void sitsAboveCleanInTheMiddleColumn() {
        TWindow w;
        QCheckBox* box = w.box();
        QWidget* middle = control(*w.window, "Panel1");
        QCOMPARE(box->parentWidget(), middle);
        QCOMPARE(box->text(), QStringLiteral("&Web names"));
        QVERIFY(box->geometry().bottom() < w.button("BitBtn3")->geometry().top());
        // Its text stays within Clean's edges.
        QVERIFY(box->geometry().right() <= w.button("BitBtn3")->geometry().right());
        // With the left edge at 0 or more and the right at most Clean's 84 (10 + 75 - 1), the box
        // has at most 85 pixels for its mark and text.
        QVERIFY(textclean::CheckBoxWidth(*box) <= box->width());
        QVERIFY(box->geometry().left() >= 0);
        QCOMPARE(w.button("BitBtn3")->geometry(), QRect(10, 131, 75, 41));
        QCOMPARE(w.button("BitBtn4")->geometry(), QRect(10, 195, 75, 25));
        QVERIFY(box->toolTip().contains(QStringLiteral("web and mail addresses")));
    }

    void offInANewWindowCleanKeepsTheExactRule() {
        TWindow w;
        QVERIFY(!w.box()->isChecked());
        QCOMPARE(w.clean(Text), QStringLiteral("readme.md\n"));
    }

    void onCleanListsWebNames() {
        TWindow w;
        QTest::mouseClick(w.box(), Qt::LeftButton);
        QVERIFY(w.box()->isChecked());
        QCOMPARE(w.clean(Text), QStringLiteral("example.com\nm\u00FCnchen.de\n"));
        QTest::mouseClick(w.box(), Qt::LeftButton);
        QCOMPARE(w.clean(Text), QStringLiteral("readme.md\n"));
    }

    // Alt+W toggles the box; Enter on it runs Clean, as the default button's frame says.
    void keysReachTheBox() {
        TWindow w;
        w.window->show();
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        control<textclean::TTextArea>(*w.window, "Src")->setPlainText(Text);
        QTest::keyClick(w.window.get(), Qt::Key_W, Qt::AltModifier);
        QTRY_VERIFY(w.box()->isChecked()); // a mnemonic clicks after a moment
        QVERIFY(w.box()->hasFocus());
        QTest::keyClick(w.box(), Qt::Key_Return);
        QCOMPARE(control<textclean::TTextArea>(*w.window, "Dest")->toPlainText(),
                 QStringLiteral("example.com\nm\u00FCnchen.de\n"));
        QCOMPARE(control<QLabel>(*w.window, "NameCount")->text(), QStringLiteral("2 web names"));
    }

    // A settings file that cannot be written loses the choice with a word, once, in the
    // footer; the box goes on working.
    void unwritableSettingsAreToldOnce() {
        // Settings under a plain file: no folder can be made there, not even by root.
        QTemporaryFile blocker;
        QVERIFY(blocker.open());
        const QString usual =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Affects only QSettings objects made later, so it precedes the window.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           blocker.fileName() + QStringLiteral("/config"));
        // Also runs when a failed check returns early, and after the window declared below is
        // gone.
        const auto restore = qScopeGuard(
            [&] { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, usual); });
        TWindow w;
        auto* footer = control<QLabel>(*w.window, "NameCount");
        w.box()->setChecked(true);
        QCOMPARE(footer->text(), textclean::SettingsLostText());
        // Emptied so that a second notice would show.
        footer->clear();
        w.box()->setChecked(false);
        QVERIFY(footer->text().isEmpty());
        QCOMPARE(w.clean(Text), QStringLiteral("readme.md\n"));
    }

    void rememberedBetweenRuns() {
        {
            // The inner scope destroys this window before the next is built, so the choice can
            // only arrive through the settings.
            TWindow first;
            first.box()->setChecked(true);
        }
        {
            TWindow second;
            QVERIFY(second.box()->isChecked());
            QCOMPARE(second.clean(Text), QStringLiteral("example.com\nm\u00FCnchen.de\n"));
            second.box()->setChecked(false);
        }
        // Shows that unchecking is stored too, replacing the earlier choice.
        TWindow third;
        QVERIFY(!third.box()->isChecked());
    }
};

QTEST_MAIN(WebNamesBoxTest)
#include "WebNamesBoxTest.moc"
