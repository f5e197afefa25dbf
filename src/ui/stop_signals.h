// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace sidereon {

// SIGTERM and SIGHUP (a logout, a shutdown) caught while something must be finished first,
// a recording: the handler only writes the signal's number into a pipe, and the interface
// thread hears it through a socket notifier and calls `onSignal`. release() puts back what
// the signals did before, so that the caller can then end the program as the signal would.
class StopSignals : public QObject {
  public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // False when the pipe or the handlers cannot be set up (the signals then act as before).
    bool catchSignals(std::function<void(int)> onSignal);
    void release();
    bool catching() const { return catching_; }

    // Ends the process as `signal` does by default, the handler put back first.
    [[noreturn]] static void endAs(int signal);

  private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
    std::function<void(int)> onSignal_;
    bool catching_ = false;
};

}  // namespace sidereon
