// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

#include "view/classroom_overlay.h"

class QPainter;

namespace sidereon {

// The frame's font at the overlay's text scale ("Velké písmo" doubles it).
QFont scaledFont(const QFont& font, int scale);
// The tape, then the values and names, over everything else in the frame.
void paintClassroomOverlay(QPainter& painter, const QFont& font, const ClassroomOverlay& overlay);

}  // namespace sidereon
