// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>

#include "commands/model.h"
#include "files/records.h"
#include "support/artifacts.h"
#include "support/modal_driver.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "ui/about_window.h"
#include "ui/application.h"
#include "ui/exit_window.h"
#include "ui/help_window.h"
#include "ui/language.h"
#include "ui/main_menu_window.h"
#include "ui/main_window.h"
#include "ui/version_window.h"

namespace sidereon {
namespace {

// The program in a working folder holding the default settings, so that it starts quietly.
class WindowTextsTest : public testing::ApplicationFixture {
  protected:
    WindowTextsTest() : ApplicationFixture(Options{.settingsFile = true}) {}
};

// Where a label's text lies inside it, by its alignment.
QRect textRect(const QLabel* label, const QSize& text) {
    const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), text, area);
}

QSize textSize(const QFontMetrics& fm, const QString& text) {
    int width = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        width = std::max(width, fm.horizontalAdvance(line));
    }
    return QSize(width, fm.height() * static_cast<int>(lines.size()));
}

// Every text of `root` that its widget cuts off, or that runs under a field or a button
// beside it, named for a failure message.
std::vector<std::string> clippedTexts(QWidget* root) {
    std::vector<std::string> out;
    auto report = [&](const QWidget* w, const QString& text, const QString& why) {
        out.push_back((root->objectName() + QStringLiteral(": \"") + text + QStringLiteral("\" ") +
                       why + QStringLiteral(" in ") +
                       QString::fromLatin1(w->metaObject()->className()))
                          .toStdString());
    };
    for (QLabel* label : root->findChildren<QLabel*>()) {
        const QString text = label->text();
        if (text.isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText) {
            continue;
        }
        const QSize need = textSize(label->fontMetrics(), text);
        const QRect inside = label->contentsRect();
        if (need.width() > inside.width() || need.height() > inside.height()) {
            report(label, text,
                   QStringLiteral("needs %1x%2, has %3x%4")
                       .arg(need.width())
                       .arg(need.height())
                       .arg(inside.width())
                       .arg(inside.height()));
            continue;
        }
        // The text must stay within its parent and clear of the controls beside it.
        const QRect onParent = textRect(label, need).translated(label->pos());
        QWidget* parent = label->parentWidget();
        if (!parent->rect().contains(onParent)) {
            report(label, text, QStringLiteral("runs out of its parent"));
        }
        for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const bool control = qobject_cast<QLineEdit*>(sibling) != nullptr ||
                                 qobject_cast<QAbstractButton*>(sibling) != nullptr;
            if (control && !sibling->isHidden() && sibling->geometry().intersects(onParent)) {
                report(label, text, QStringLiteral("runs under a control"));
            }
        }
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        const QString text = button->text();
        if (text.isEmpty()) {
            continue;
        }
        const QFontMetrics fm = button->fontMetrics();
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            QStyleOptionButton option;
            option.initFrom(push);
            option.text = text;
            if (push->autoDefault()) {
                option.features |= QStyleOptionButton::AutoDefaultButton;
            }
            const QRect contents =
                push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
            // A little air between the text and the frame.
            if (fm.horizontalAdvance(text) + 4 > contents.width() ||
                fm.height() > contents.height()) {
                report(button, text, QStringLiteral("does not fit the button"));
            }
        } else if (qobject_cast<QCheckBox*>(button) != nullptr ||
                   qobject_cast<QRadioButton*>(button) != nullptr) {
            if (button->sizeHint().width() > button->width() || fm.height() > button->height()) {
                report(button, text, QStringLiteral("does not fit the box"));
            }
        }
    }
    for (QGroupBox* group : root->findChildren<QGroupBox*>()) {
        const QFontMetrics fm = group->fontMetrics();
        if (fm.horizontalAdvance(group->title()) + 16 > group->width()) {
            report(group, group->title(), QStringLiteral("does not fit the group's frame"));
        }
    }
    return out;
}

// The program made while a language is in use; Czech installs no translation of its own.
class LanguageTextsTest : public WindowTextsTest, public ::testing::WithParamInterface<Language> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(language.use(GetParam()));
        WindowTextsTest::SetUp();
    }
    // "window_TForm2.png" in Czech, "window_TForm2_en.png" in English.
    static QString picture(const char* name) {
        return testing::artifactPath(
            QStringLiteral("window_%1%2.png")
                .arg(QString::fromLatin1(name),
                     GetParam() == Language::Czech ? QString() : QStringLiteral("_en")));
    }
    LanguageSwitch language;
};

TEST_P(LanguageTextsTest, NoDialogCutsOffItsTexts) {
    for (const char* name : {"TForm2", "TForm3", "TForm4", "THelp", "Tabout", "Teditor", "TOptions",
                             "TOSverze", "EnergyWindow"}) {
        QWidget* w = app->window(name);
        ASSERT_NE(w, nullptr) << name;
        w->setObjectName(QString::fromLatin1(name));
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << name;
        for (const std::string& clipped : clippedTexts(w)) {
            ADD_FAILURE() << clipped;
        }
        w->grab().save(picture(name));
        w->hide();
    }
}

// The menu bar's captions, the tool bar's labels and the arrow buttons fit the window at its
// standard size.
TEST_P(LanguageTextsTest, TheMainWindowHoldsItsTexts) {
    TForm1& w = app->mainWindow();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    QMenuBar* bar = w.menuBar();
    for (QAction* a : bar->actions()) {
        const QRect r = bar->actionGeometry(a);
        EXPECT_FALSE(r.isEmpty()) << a->text().toStdString();
        EXPECT_LE(r.right(), bar->width()) << a->text().toStdString();
        EXPECT_GE(r.width(), bar->fontMetrics().horizontalAdvance(a->text()))
            << a->text().toStdString();
    }
    for (QWidget* root : {static_cast<QWidget*>(w.toolBar()), static_cast<QWidget*>(w.canvas())}) {
        root->setObjectName(root->objectName().isEmpty() ? QStringLiteral("canvas")
                                                         : root->objectName());
        for (const std::string& clipped : clippedTexts(root)) {
            ADD_FAILURE() << clipped;
        }
    }
    // The tool bar's buttons all show: none folded into its extension menu.
    for (QAction* a : w.toolBar()->actions()) {
        if (!a->isSeparator()) {
            QWidget* button = w.toolBar()->widgetForAction(a);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible()) << a->text().toStdString();
        }
    }
    w.grab().save(picture("TForm1"));
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTextsTest,
                         ::testing::Values(Language::Czech, Language::English),
                         [](const auto& info) { return languageCode(info.param).toStdString(); });

TEST_F(WindowTextsTest, StatusPanelsHoldTheirWidestTexts) {
    TForm1& w = app->mainWindow();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The narrowest window the user can make.
    w.resize(w.minimumSize());
    QCoreApplication::processEvents();
    struct Case {
        int panel;
        const char* text;
    };
    const Case cases[] = {
        {0, "X: -8888.88 Y: -8888.88"},  // pointer coordinates over a screen at zoom 1
        {0, "X: -8888,88 Y: -8888,88"},
        {1, "p= 88888.00"},  // the widest momentum before the general format takes over
        {1, "p= 8,8888E5"},
        {2, "100"},
        {3, "Simulátor je připraven..."},
        {3, "Simulace je v chodu..."},
        {3, "Vstup uživatele..."},
    };
    // Each panel keeps its designed width unless a text needs more, and then takes no more
    // than the widest one needs with a pixel of air on either side.
    int widest[4] = {};
    for (const Case& c : cases) {
        const QLabel* panel = w.statusPanel(c.panel);
        widest[c.panel] = std::max(
            widest[c.panel], panel->fontMetrics().horizontalAdvance(QString::fromUtf8(c.text)));
    }
    for (int i = 0; i < 3; ++i) {
        const QLabel* panel = w.statusPanel(i);
        const int designed = TForm1::kPanelWidths[static_cast<std::size_t>(i)];
        EXPECT_EQ(panel->width(), std::max(designed, widest[i] + 2 * panel->frameWidth() + 2)) << i;
    }
    for (const Case& c : cases) {
        QLabel* panel = w.statusPanel(c.panel);
        panel->setText(QString::fromUtf8(c.text));
        QCoreApplication::processEvents();
        const int need = panel->fontMetrics().horizontalAdvance(panel->text());
        EXPECT_LE(need, panel->contentsRect().width()) << c.text;
        // Nothing runs past the bar's right end.
        EXPECT_LE(panel->geometry().right(), w.statusBar1()->width()) << c.text;
        EXPECT_GE(panel->width(), TForm1::kPanelWidths[static_cast<std::size_t>(c.panel)]);
    }
    w.grab().save(testing::artifactPath(QStringLiteral("status_panels.png")));
}

TEST_F(WindowTextsTest, TheVersionWindowHoldsItsLineInAGroupBox) {
    auto* version = static_cast<TOSverze*>(app->window("TOSverze"));
    auto* group = qobject_cast<QGroupBox*>(version->Label1->parentWidget());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("OS verze je:"));
    EXPECT_EQ(group->parentWidget(), version);
    EXPECT_TRUE(group->geometry().contains(version->Label1->geometry().translated(group->pos())));
}

TEST_F(WindowTextsTest, TheHelpTextWrapsByParagraph) {
    // Each line of the guide is one paragraph: a heading, a sentence or an item, never a
    // piece of a sentence broken by hand.
    const QStringList lines = helpText().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            continue;
        }
        const bool heading = line.endsWith(QLatin1Char(':')) && line == line.toUpper();
        const bool sentence = line.endsWith(QLatin1Char('.'));
        EXPECT_TRUE(heading || sentence) << line.toStdString();
    }
    const QString text = helpText();
    for (const char* quoted :
         {"Sidereon verze 1.1 je simulátor vesmírných pochodů, pracující na principu",
          "Newtonova zákona gravitace. Jeho nynější podoba je již konečná.",
          "OVLÁDÁNÍ: Snažil jsem se ho příliš nezkomplikovat a zde je výsledek."}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(quoted))) << quoted;
    }
    // The window wraps the paragraphs at its width: nothing to scroll sideways.
    auto* help = static_cast<THelp*>(app->window("THelp"));
    help->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(help->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(help->Memo1->horizontalScrollBar()->maximum(), 0);
    help->grab().save(testing::artifactPath(QStringLiteral("help_window.png")));
    help->hide();
}

}  // namespace
}  // namespace sidereon
