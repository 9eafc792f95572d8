#include "FakeServices.h"
#include "MainForm.h"
#include "TextArea.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using textclean::TTextCleanBox;
using textclean::testing::TFakeServices;

namespace {

const QString Text = QStringLiteral("see https://Example.COM/x and (m\u00FCnchen.de) readme.md");

struct TWindow {
    TFakeServices fakes;
    std::unique_ptr<TTextCleanBox> window = std::make_unique<TTextCleanBox>(fakes.services());

    QString clean(const QString& text) {
        window->Src->setPlainText(text);
        QTest::mouseClick(window->BitBtn3, Qt::LeftButton);
        return window->Dest->toPlainText();
    }
};

} // namespace

class WebNamesBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Settings of this test's own, apart from the user's.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("RoziDozozivTests"));
        QCoreApplication::setApplicationName(QStringLiteral("WebNamesBoxTest"));
    }
    void init() { QSettings().clear(); }
    void cleanupTestCase() { QSettings().clear(); }

    void sitsAboveCleanInTheMiddleColumn() {
        TWindow w;
        QCheckBox* box = w.window->CheckBox1;
        QVERIFY(box != nullptr);
        QCOMPARE(box->parentWidget(), w.window->Panel1);
        QCOMPARE(box->text(), QStringLiteral("Web names"));
        QVERIFY(box->geometry().bottom() < w.window->BitBtn3->geometry().top());
        QVERIFY(box->geometry().right() < w.window->Panel1->width());
        QCOMPARE(w.window->BitBtn3->geometry(), QRect(10, 131, 75, 41));
        QCOMPARE(w.window->BitBtn4->geometry(), QRect(10, 195, 75, 25));
        QVERIFY(box->toolTip().contains(QStringLiteral("web and mail addresses")));
    }

    void offInANewWindowCleanKeepsTheExactRule() {
        TWindow w;
        QVERIFY(!w.window->CheckBox1->isChecked());
        QCOMPARE(w.clean(Text), QStringLiteral("readme.md\n"));
    }

    void onCleanListsWebNames() {
        TWindow w;
        QTest::mouseClick(w.window->CheckBox1, Qt::LeftButton);
        QVERIFY(w.window->CheckBox1->isChecked());
        QCOMPARE(w.clean(Text), QStringLiteral("example.com\nm\u00FCnchen.de\n"));
        QTest::mouseClick(w.window->CheckBox1, Qt::LeftButton);
        QCOMPARE(w.clean(Text), QStringLiteral("readme.md\n"));
    }

    void rememberedBetweenRuns() {
        {
            TWindow first;
            first.window->CheckBox1->setChecked(true);
        }
        {
            TWindow second;
            QVERIFY(second.window->CheckBox1->isChecked());
            QCOMPARE(second.clean(Text), QStringLiteral("example.com\nm\u00FCnchen.de\n"));
            second.window->CheckBox1->setChecked(false);
        }
        TWindow third;
        QVERIFY(!third.window->CheckBox1->isChecked());
    }
};

QTEST_MAIN(WebNamesBoxTest)
#include "WebNamesBoxTest.moc"
