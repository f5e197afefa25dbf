// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sidereon {

// Told when something the main window shows has changed, so that it can schedule a repaint
// on its frame clock instead of painting once per change.
class RepaintListener {
  public:
    virtual ~RepaintListener() = default;
    virtual void repaintRequested() = 0;
};

}  // namespace sidereon
