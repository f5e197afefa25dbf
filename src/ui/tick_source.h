// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;
class QTimer;

namespace sidereon {

// A repeating 1 ms clock for the simulation. On Linux a timerfd read through a socket
// notifier: a QTimer, even a precise one, delivers markedly fewer than 1000 ticks a second
// there. Elsewhere a precise QTimer. Each delivery is one tick(), however many expirations
// it covers: a late tick is a step fewer, never a catch-up.
class TickSource : public QObject {
    Q_OBJECT
  public:
    explicit TickSource(int intervalMs = 1, QObject* parent = nullptr);
    ~TickSource() override;

    void start();
    void stop();
    bool isActive() const { return active_; }

  signals:
    void tick();

  private:
    void onReadable();

    int intervalMs_;
    bool active_ = false;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace sidereon
