// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/retranslate.h"

#include <QAbstractButton>
#include <QAction>
#include <QByteArray>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QVariant>
#include <QWidget>

namespace sidereon {

namespace {

// Names of the dynamic properties that hold the source texts on the object itself, so the memory
// of a text ends with its object and needs no separate table.
constexpr const char* kTextSource = "sidereon_text";
constexpr const char* kToolTipSource = "sidereon_tooltip";

// The plain QWidget case must stay last: menus, group boxes, buttons and labels are widgets too
// and would otherwise get a window title instead of their visible text.
void showText(QObject* o, const QString& text) {
    if (auto* menu = qobject_cast<QMenu*>(o)) {
        menu->setTitle(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(o)) {
        group->setTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(o)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(o)) {
        label->setText(text);
    } else if (auto* action = qobject_cast<QAction*>(o)) {
        action->setText(text);
    } else if (auto* window = qobject_cast<QWidget*>(o)) {
        window->setWindowTitle(text);
    }
}

void showToolTip(QObject* o, const QString& text) {
    if (auto* action = qobject_cast<QAction*>(o)) {
        action->setToolTip(text);
    } else if (auto* widget = qobject_cast<QWidget*>(o)) {
        widget->setToolTip(text);
    }
}

// A property that was never set reads back as an invalid QVariant, so objects without a remembered
// text or tooltip are left untouched.
void retranslateOne(QObject* o, const char* context) {
    const QVariant text = o->property(kTextSource);
    if (text.isValid()) {
        showText(o, QCoreApplication::translate(context, text.toByteArray().constData()));
    }
    const QVariant tip = o->property(kToolTipSource);
    if (tip.isValid()) {
        showToolTip(o, QCoreApplication::translate(context, tip.toByteArray().constData()));
    }
}

void retranslateTree(QObject* o, const char* context) {
    retranslateOne(o, context);
    for (QObject* child : o->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // A menu is a window of its own too, but its texts are its owner's.
        if (widget != nullptr && widget->isWindow() && qobject_cast<QMenu*>(widget) == nullptr) {
            // Skips the inner window with its whole subtree. The root is not tested, so a dialog
            // can itself be passed as root.
            continue;
        }
        retranslateTree(child, context);
    }
}

}  // namespace

void rememberText(QObject* object, const char* source) {
    // Setting an invalid QVariant removes a dynamic property, which is how a null source makes
    // later passes ignore the object.
    object->setProperty(kTextSource, source != nullptr ? QVariant(QByteArray(source)) : QVariant());
}

void rememberToolTip(QObject* object, const char* source) {
    object->setProperty(kToolTipSource, QByteArray(source));
}

void retranslateTexts(QObject* root, const char* context) {
    // The default is the class name with its namespace, as in "sidereon::TForm8". The local copy
    // keeps the characters alive for the whole recursive walk.
    const QByteArray name =
        context != nullptr ? QByteArray(context) : QByteArray(root->metaObject()->className());
    retranslateTree(root, name.constData());
}

}  // namespace sidereon
