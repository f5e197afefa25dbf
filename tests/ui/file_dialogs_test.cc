#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include "commands/model.h"
#include "files/records.h"
#include "support/fake_dialogs.h"
#include "support/temp_folder.h"
#include "ui/main_window.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;

class FileDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        model.dialogs = &dialogs;
        window = std::make_unique<TForm1>(model);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }

    // Once `dialog` is up, types `name` into it and accepts (or cancels with an empty name).
    void answerWhenShown(QFileDialog* dialog, const QString& name) {
        QTimer::singleShot(0, dialog, [dialog, name] {
            if (!dialog->isVisible()) {
                ADD_FAILURE() << "dialog not shown";
                return;
            }
            if (name.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(name);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }

    testing::TempFolder folder;
    Model model;
    testing::FakeDialogs dialogs;
    std::unique_ptr<TForm1> window;
};

TEST_F(FileDialogsTest, DialogsAreSetUpAsDesigned) {
    QFileDialog* save = window->fileDialogs().SaveDialog1;
    QFileDialog* open = window->fileDialogs().OpenDialog1;
    EXPECT_EQ(save->windowTitle(), QStringLiteral("Uložit do souboru"));
    EXPECT_EQ(open->windowTitle(), QStringLiteral("Nahrát ze souboru"));
    const QStringList filters = {QStringLiteral("Soubory s planetami  (*.pla)"),
                                 QStringLiteral("Všechny soubory  (*.*)")};
    for (QFileDialog* d : {save, open}) {
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), filters[0]);
        EXPECT_EQ(combo->itemText(1), filters[1]);
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(d->defaultSuffix(), QStringLiteral("pla"));
        EXPECT_FALSE(d->isModal() && d->isVisible());
    }
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(save->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
}

TEST_F(FileDialogsTest, SaveAddsTheExtensionAndLoadReadsItBack) {
    AddBody(model, kRed, 10, 20, 1, 2, 4);
    AddBody(model, kBlue, -300, 20, 0, 0, 1);
    QFileDialog* save = window->fileDialogs().SaveDialog1;
    save->setDirectory(QString::fromStdString(folder.path().string()));
    answerWhenShown(save, QStringLiteral("mine"));
    window->saveSystem();
    fs::path written = folder / "mine.pla";
    ASSERT_TRUE(fs::exists(written));
    EXPECT_EQ(fs::file_size(written), 2 * SystemRecord::kSize);

    ClearBodies(model);
    QFileDialog* open = window->fileDialogs().OpenDialog1;
    open->setDirectory(QString::fromStdString(folder.path().string()));
    answerWhenShown(open, QString::fromStdString(written.string()));
    window->loadSystem();
    EXPECT_EQ(model.bodies.BodyCount, 2);
    EXPECT_EQ(model.bodies[1].Mass, 4);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FileDialogsTest, CancelledSaveWritesNothingAndStopsTheRun) {
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    window->SpeedButton1Click();
    ASSERT_TRUE(model.run.Running());
    QFileDialog* save = window->fileDialogs().SaveDialog1;
    save->setDirectory(QString::fromStdString(folder.path().string()));
    answerWhenShown(save, QString());
    window->saveSystem();
    EXPECT_FALSE(model.run.Running());
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
}  // namespace sidereon
