// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tick_source.h"

#include <QSocketNotifier>
#include <QTimer>

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#endif

namespace sidereon {

// On Linux a timerfd watched by a notifier gives the ticks; elsewhere, or if creating it fails, a
// precise QTimer does. Both stay idle until start.
TickSource::TickSource(int intervalMs, QObject* parent) : QObject(parent), intervalMs_(intervalMs) {
#ifdef __linux__
    fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        notifier_->setEnabled(false);
        connect(notifier_, &QSocketNotifier::activated, this, &TickSource::onReadable);
        return;
    }
#endif
    timer_ = new QTimer(this);
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(intervalMs_);
    connect(timer_, &QTimer::timeout, this, &TickSource::tick);
}

TickSource::~TickSource() {
    stop();
#ifdef __linux__
    if (fd_ >= 0) {
        // The notifier must go before the descriptor is closed, or it would watch a number that is
        // invalid or already reused.
        delete notifier_;
        ::close(fd_);
    }
#endif
}

void TickSource::start() {
    if (active_) {
        return;
    }
    active_ = true;
#ifdef __linux__
    if (fd_ >= 0) {
        itimerspec period{};
        period.it_interval.tv_sec = intervalMs_ / 1000;
        // Nanoseconds must stay below one second, hence the split: 1500 ms becomes 1 s and
        // 500000000 ns.
        period.it_interval.tv_nsec = static_cast<long>(intervalMs_ % 1000) * 1000000L;
        // A zero first expiry would disarm the timer, so the first tick comes after one full
        // period.
        period.it_value = period.it_interval;
        ::timerfd_settime(fd_, 0, &period, nullptr);
        notifier_->setEnabled(true);
        return;
    }
#endif
    timer_->start();
}

void TickSource::stop() {
    if (!active_) {
        return;
    }
    active_ = false;
#ifdef __linux__
    if (fd_ >= 0) {
        // All zeros disarm the timer.
        itimerspec off{};
        ::timerfd_settime(fd_, 0, &off, nullptr);
        notifier_->setEnabled(false);
        return;
    }
#endif
    timer_->stop();
}

// Reading resets the expiry count; unread, the descriptor would stay readable and fire again.
// Three periods missed during a long task give one tick, not three.
void TickSource::onReadable() {
#ifdef __linux__
    std::uint64_t expirations = 0;
    ssize_t n = ::read(fd_, &expirations, sizeof expirations);
    if (n != static_cast<ssize_t>(sizeof expirations) || !active_) {
        return;  // nothing due (EAGAIN) or stopped meanwhile
    }
    emit tick();
#endif
}

}  // namespace sidereon
