#include "Overlapped.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace textclean {

namespace {

// Thrown through produce by handOver() once the consumer has failed.
struct TConsumerGone {};

// What the two threads share, only under its mutex.
struct TBatches {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<QString> waiting;
    bool produced = false;     // produce has returned or failed
    bool consumerGone = false; // consume failed: produce is to end
    std::exception_ptr failure;
};

// Tells the producer to end and waits for it, on every way out of RunOverlapped.
class TJoin {
public:
    TJoin(std::thread& producer, TBatches& batches)
        : producer_(&producer)
        , batches_(&batches) {}
    ~TJoin() {
        {
            const std::lock_guard lock(batches_->mutex);
            batches_->consumerGone = true;
        }
        producer_->join();
    }
    TJoin(const TJoin&) = delete;
    TJoin& operator=(const TJoin&) = delete;

private:
    std::thread* producer_;
    TBatches* batches_;
};

} // namespace

void RunOverlapped(const std::function<void(const THandOver&)>& produce,
                   const std::function<void(QString)>& consume) {
    TBatches batches;
    const THandOver handOver = [&batches](QString batch) {
        const std::lock_guard lock(batches.mutex);
        if (batches.consumerGone) {
            throw TConsumerGone{};
        }
        batches.waiting.push_back(std::move(batch));
        batches.arrived.notify_one();
    };
    std::thread producer([&] {
        std::exception_ptr failure;
        try {
            produce(handOver);
        } catch (const TConsumerGone&) {
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(batches.mutex);
        batches.failure = failure;
        batches.produced = true;
        batches.arrived.notify_one();
    });
    {
        const TJoin join(producer, batches);
        for (;;) {
            QString batch;
            {
                std::unique_lock lock(batches.mutex);
                batches.arrived.wait(lock,
                                     [&] { return !batches.waiting.empty() || batches.produced; });
                if (batches.waiting.empty()) {
                    break;
                }
                batch = std::move(batches.waiting.front());
                batches.waiting.pop_front();
            }
            consume(std::move(batch));
        }
    }
    if (batches.failure) {
        std::rethrow_exception(batches.failure);
    }
}

} // namespace textclean
