// SPDX-License-Identifier: GPL-3.0-or-later
// sidereon-render's video output: its frames through the video adapter, waiting for the
// encoder rather than dropping, since an offline render has no clock to keep.
#pragma once

#include <memory>
#include <string>

#include "renderer/frame_sink.h"

namespace sidereon::render_tool {

// A sink writing `out` (.mp4 or .webm); nothing with a message naming `out` when the file
// cannot be started (an unwritable folder, a missing encoder).
std::unique_ptr<FrameSink> openVideoSink(const std::string& out, const SinkOptions& options,
                                         std::string* error);

}  // namespace sidereon::render_tool
