#include <QTest>
class AreaCommandsTest : public QObject {
    Q_OBJECT
};
QTEST_MAIN(AreaCommandsTest)
#include "AreaCommandsTest.moc"
