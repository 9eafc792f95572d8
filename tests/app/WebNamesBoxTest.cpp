#include "Controls.h"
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
using textclean::testing::control;
using textclean::testing::TFakeServices;

namespace {

const QString Text = QStringLiteral("see https://Example.COM/x and (m\u00FCnchen.de) readme.md");

struct TWindow {
    TFakeServices fakes;
    std::unique_ptr<TTextCleanBox> window = std::make_unique<TTextCleanBox>(fakes.services());

    QCheckBox* box() const { return control<QCheckBox>(*window, "CheckBox1"); }
    QPushButton* button(const char* name) const { return control<QPushButton>(*window, name); }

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
        QCoreApplication::setOrganizationName(QStringLiteral("RoziDozozivTests"));
        QCoreApplication::setApplicationName(QStringLiteral("WebNamesBoxTest"));
    }
    void init() { QSettings().clear(); }
    void cleanupTestCase() { QSettings().clear(); }

    void sitsAboveCleanInTheMiddleColumn() {
        TWindow w;
        QCheckBox* box = w.box();
        QWidget* middle = control(*w.window, "Panel1");
        QCOMPARE(box->parentWidget(), middle);
        QCOMPARE(box->text(), QStringLiteral("Web names"));
        QVERIFY(box->geometry().bottom() < w.button("BitBtn3")->geometry().top());
        QVERIFY(box->geometry().right() < middle->width());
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

    void rememberedBetweenRuns() {
        {
            TWindow first;
            first.box()->setChecked(true);
        }
        {
            TWindow second;
            QVERIFY(second.box()->isChecked());
            QCOMPARE(second.clean(Text), QStringLiteral("example.com\nm\u00FCnchen.de\n"));
            second.box()->setChecked(false);
        }
        TWindow third;
        QVERIFY(!third.box()->isChecked());
    }
};

QTEST_MAIN(WebNamesBoxTest)
#include "WebNamesBoxTest.moc"
