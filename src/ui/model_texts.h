// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string_view>

namespace sidereon {

// A text the lower layers give the windows (a status text, a message, a caption, a method's
// name) in the language in use: each one they define is translated in the context
// "sidereon::ModelTexts"; any other (a number, a file's name) comes as it is.
QString modelText(std::string_view text);

}  // namespace sidereon
