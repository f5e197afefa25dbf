// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/help_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/color.h"
#include "render/color_resolve.h"
#include "render/window_font.h"
#include "ui/retranslate.h"

namespace sidereon {

QString helpText() {
    // The guide is kept as a resource, one paragraph per line; its file's name is translated
    // with the windows' texts, so each language names its own guide.
    QFile file(QStringLiteral(":/help/") +
               QCoreApplication::translate("sidereon::THelp", "help.txt",
                                           "the user's guide's file in this language"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

THelp::THelp(QWidget* parent, QWidget* anchor)
    : QWidget(parent, Qt::Window), anchor_(anchor != nullptr ? anchor : parent) {
    setObjectName(QStringLiteral("THelp"));
    rememberText(this, QT_TR_NOOP("Pomoc"));
    setFont(windowFont());
    resize(431, 343);
    auto* layout = new QVBoxLayout(this);
    auto* title = withText(new QLabel(this), QT_TR_NOOP("Sidereon verze 1.1"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setStyleHint(QFont::SansSerif);
    tahoma.setPixelSize(20);
    title->setFont(tahoma);
    QPalette grey = title->palette();
    grey.setColor(QPalette::WindowText, QColor(64, 64, 64));
    title->setPalette(grey);
    layout->addWidget(title);
    Memo1 = new QPlainTextEdit(helpText(), this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->viewport()->setCursor(Qt::ArrowCursor);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base,
                 toQColor(Color::system(system_color::kInactiveCaptionText), palette()));
    Memo1->setPalette(pal);
    layout->addWidget(Memo1, 1);
    retranslateTexts(this);
}

// A change of language shows every text anew.
void THelp::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateTexts(this);
        Memo1->setPlainText(helpText());
    }
    QWidget::changeEvent(event);
}

void THelp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!placed_ && anchor_ != nullptr) {
        placed_ = true;  // first shown over the main window, then where the user left it
        QRect frame = frameGeometry();
        frame.moveCenter(anchor_->frameGeometry().center());
        move(frame.topLeft());
    }
}

}  // namespace sidereon
