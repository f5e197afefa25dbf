// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>

namespace sidereon {

namespace {

// Turns SIGTERM and SIGHUP into a callback run from the Qt event loop. onStopSignal writes the
// signal's number to a pipe shared by the whole process; readPipe takes it out and calls
// onSignal_. catchSignals saves the old actions in previous, in the order of kSignals, and release
// puts them back.
constexpr int kSignals[] = {SIGTERM, SIGHUP};

// One pipe for the program's life; the handler may write to it at any moment.
int signalPipe[2] = {-1, -1};
struct sigaction previous[2];

void onStopSignal(int signal) {
    // The interrupted code may be about to read errno, which write() can change.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // Async-signal-safe; a full pipe already holds a signal to act on.
    (void)!::write(signalPipe[1], &number, 1);
    errno = saved;
}

// Non-blocking ends keep the handler from stalling on a full pipe and let readPipe stop at an
// empty one.
bool makePipe() {
    return signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {}

StopSignals::~StopSignals() {
    release();
}

bool StopSignals::catchSignals(std::function<void(int)> onSignal) {
    // Installing again would save our own handler in previous, and release could no longer restore
    // the old actions.
    if (catching_) {
        onSignal_ = std::move(onSignal);
        return true;
    }
    if (!makePipe()) {
        return false;
    }
    if (notifier_ == nullptr) {
        notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { readPipe(); });
    }
    onSignal_ = std::move(onSignal);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) {
        ::sigaction(kSignals[i], &action, &previous[i]);
    }
    notifier_->setEnabled(true);
    catching_ = true;
    return true;
}

void StopSignals::release() {
    if (!catching_) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        ::sigaction(kSignals[i], &previous[i], nullptr);
    }
    catching_ = false;
}

// Empties the pipe and reports only the newest number: 1 then 15 gives one call with 15.
void StopSignals::readPipe() {
    unsigned char number = 0;
    int last = 0;
    while (::read(signalPipe[0], &number, 1) == 1) {
        last = number;
    }
    if (last != 0 && catching_ && onSignal_) {
        // The callback may release the signals and end the program.
        const auto call = onSignal_;
        call(last);
    }
}

void StopSignals::endAs(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    // A blocked signal would stay pending after raise, so it is unblocked first.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Reached only if the signal did not end the process; SIGTERM then gives 128 + 15 = 143.
    std::_Exit(128 + signal);
}

}  // namespace sidereon
