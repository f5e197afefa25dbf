// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "core/repaint_listener.h"

namespace sidereon {

// State-panel notices for values beyond the range of a double.
inline constexpr std::string_view kMassLimitedText =
    "Hmotnost sloučeného tělesa omezena na největší možnou hodnotu.";
inline constexpr std::string_view kOutOfRangeText =
    "Simulace zastavena: hodnoty tělesa by přesáhly rozsah čísel.";

// A short UTF-8 text held in place, so that the tick can rewrite it without the heap.
struct PanelText {
    static constexpr std::size_t kCapacity = 96;
    char chars[kCapacity] = {};
    std::size_t length = 0;

    bool assign(std::string_view text) {
        std::size_t n = std::min(text.size(), kCapacity);
        if (n == length && std::memcmp(chars, text.data(), n) == 0) {
            return false;
        }
        std::memcpy(chars, text.data(), n);
        length = n;
        return true;
    }
    std::string_view view() const { return {chars, length}; }
};

static_assert(kMassLimitedText.size() <= PanelText::kCapacity);
static_assert(kOutOfRangeText.size() <= PanelText::kCapacity);

// The texts the main window shows outside its drawing surface: the four panels of the status
// bar (0 pointer, 1 momentum, 2 body count, 3 state) and the caption of the pop-up's Start1.
class StatusTexts {
  public:
    static constexpr int kPanels = 4;

    StatusTexts() { start1Caption_.assign("Start"); }

    void setPanel(int index, std::string_view text) {
        if (panels_[static_cast<std::size_t>(index)].assign(text)) {
            changed();
        }
    }
    std::string_view panel(int index) const {
        return panels_[static_cast<std::size_t>(index)].view();
    }
    void setStart1Caption(std::string_view text) {
        if (start1Caption_.assign(text)) {
            changed();
        }
    }
    std::string_view start1Caption() const { return start1Caption_.view(); }

    void setListener(RepaintListener* listener) { listener_ = listener; }

  private:
    void changed() {
        if (listener_ != nullptr) {
            listener_->repaintRequested();
        }
    }

    std::array<PanelText, kPanels> panels_{};
    PanelText start1Caption_;
    RepaintListener* listener_ = nullptr;
};

}  // namespace sidereon
