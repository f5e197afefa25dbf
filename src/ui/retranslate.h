// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace sidereon {

// A text a window shows, remembered by its source (Czech) text so that a change of language
// can show it anew: a widget's or action's text, a group box's or menu's title, a window's
// title. The source must be marked for translation (QT_TR_NOOP, QT_TRANSLATE_NOOP) in the
// window's context. retranslateTexts shows it, also the first time. A null source forgets it:
// the object's text is then set by other code.
void rememberText(QObject* object, const char* source);
void rememberToolTip(QObject* object, const char* source);

template <typename T>
T* withText(T* object, const char* source) {
    rememberText(object, source);
    return object;
}

// Shows every remembered text of `root` and of what it holds, translated in `context` (by
// default the class of `root`, the context its tr() uses), except those of windows of their
// own inside it (a dialog owned by the main window translates itself).
void retranslateTexts(QObject* root, const char* context = nullptr);

}  // namespace sidereon
