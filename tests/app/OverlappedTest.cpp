/*
 * Runs a producer and a consumer through RunOverlapped and checks the order of the batches, the
 * thread each side runs on and the way a failure on either side reaches the caller. The lambdas
 * write to the test's locals by reference and without locks. That works because each local is
 * written by one side only and is read by the test after RunOverlapped has returned or thrown,
 * when the producer must have ended.
 */
#include "Overlapped.h"

#include <QStringList>
#include <QTest>
#include <stdexcept>
#include <thread>

using textclean::RunOverlapped;
using textclean::THandOver;

class OverlappedTest : public QObject {
    Q_OBJECT

private slots:
    void consumesEveryBatchInOrderOnThisThread_data() {
        QTest::addColumn<int>("batches");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("many, faster than consumed") << 2000;
    }
    void consumesEveryBatchInOrderOnThisThread() {
        QFETCH(int, batches);
        QStringList handed;
        QStringList consumed;
        bool producedElsewhere = false;
        // Starts as true because the "none" row never calls the consumer; producedElsewhere starts
        // as false, so a producer that never ran fails the test.
        bool consumedHere = true;
        const std::thread::id here = std::this_thread::get_id();
        RunOverlapped(
            [&](const THandOver& handOver) {
                producedElsewhere = std::this_thread::get_id() != here;
                for (int i = 0; i < batches; ++i) {
                    handed << QString::number(i);
                    handOver(handed.last());
                }
            },
            [&](const QString& batch) {
                consumedHere = consumedHere && std::this_thread::get_id() == here;
                consumed << batch;
            });
        QCOMPARE(consumed, handed);
        QVERIFY(producedElsewhere);
        QVERIFY(consumedHere);
    }

    void rethrowsTheProducersFailure() {
        QStringList consumed;
        try {
            RunOverlapped(
                [](const THandOver& handOver) {
                    handOver(QStringLiteral("a"));
                    handOver(QStringLiteral("b"));
                    throw std::runtime_error("Line too long");
                },
                [&](const QString& batch) { consumed << batch; });
            QFAIL("the producer's failure was lost");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Line too long"));
        }
        // Both batches were handed over before the throw, so they must be consumed before the
        // failure is passed on.
        QCOMPARE(consumed, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    }

    // A producer that would never stop by itself ends at its next hand-over.
    void aFailingConsumerEndsTheProducer() {
        int consumed = 0;
        try {
            RunOverlapped(
                [](const THandOver& handOver) {
                    // The loop has no exit of its own: only an exception out of handOver can end
                    // it. Without one, the test would hang instead of failing.
                    for (;;) {
                        handOver(QStringLiteral("x"));
                    }
                },
                [&](const QString&) {
                    if (++consumed == 3) {
                        throw std::runtime_error("full");
                    }
                });
            QFAIL("the consumer's failure was lost");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("full"));
        }
        // The count includes the call that threw, so 3 also shows that the consumer was not called
        // again after its failure.
        QCOMPARE(consumed, 3);
    }
};

QTEST_GUILESS_MAIN(OverlappedTest)
#include "OverlappedTest.moc"
