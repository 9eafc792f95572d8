#pragma once

#include <QString>
#include <functional>

namespace textclean {

/// Hands one batch of text over to the thread that consumes it.
using THandOver = std::function<void(QString)>;

/// Runs produce(handOver) on a second thread while this thread gives each batch that
/// produce hands over to consume(batch), in the order handed, as soon as it arrives; the
/// two overlap, so the slower alone sets the time. Returns once produce has returned and
/// consume has had every batch. produce must use nothing that consume uses or changes.
///
/// An exception from produce is rethrown here once consume has had every batch handed
/// before it. An exception from consume is rethrown here once produce has ended: its next
/// handOver() ends it.
void RunOverlapped(const std::function<void(const THandOver&)>& produce,
                   const std::function<void(QString)>& consume);

} // namespace textclean
