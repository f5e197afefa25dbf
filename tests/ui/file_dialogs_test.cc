// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "commands/model.h"
#include "files/records.h"
#include "support/fake_dialogs.h"
#include "support/modal_driver.h"
#include "support/temp_folder.h"
#include "ui/application.h"
#include "ui/energy_window.h"
#include "ui/main_window.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;

// Drives the main window's real save and open dialogs against files in a temporary folder, while
// the model's own messages go to a fake that tests can read. saveSystem() and loadSystem() do not
// return until their dialog closes, so a test queues the answer first and then makes the call; the
// queued code runs inside the dialog's event loop. Two helpers poll what a dialog lists, because
// folders are read in the background. The last test stands apart from the fixture and starts the
// whole application in a deleted working folder.
class FileDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the window is built, so a message raised as early as its construction already
        // reaches the fake.
        model.dialogs = &dialogs;
        window = std::make_unique<TForm1>(model);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        // The window has to go first: the check below then fails on any top-level widget, such as
        // a dialog or a popup, that outlives it.
        window.reset();
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }

    // Once `dialog` is up, types `name` into it and accepts (or cancels with an empty name).
    void answerWhenShown(QFileDialog* dialog, const QString& name) {
        // A zero timer fires only once events are served again, which is when the dialog is up, so
        // call this before saveSystem() or loadSystem(). The name is captured by value because
        // this function has returned by then.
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
            // accept() is a protected slot of QFileDialog, so it is reached by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }

    // Members are destroyed in reverse order: the window goes first and the folder last, after
    // everything that may still use it.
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
        // This is the object name inside Qt's own dialog; a native dialog has no such child and
        // would fail the next check.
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
    // With the option off, saving over an existing file asks first.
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
    // The file is the records alone, with no header: two bodies give exactly two record sizes.
    EXPECT_EQ(fs::file_size(written), 2 * SystemRecord::kSize);

    // Emptied so that the two bodies counted below can only come from the file.
    ClearBodies(model);
    QFileDialog* open = window->fileDialogs().OpenDialog1;
    open->setDirectory(QString::fromStdString(folder.path().string()));
    answerWhenShown(open, QString::fromStdString(written.string()));
    window->loadSystem();
    EXPECT_EQ(model.bodies.BodyCount, 2);
    // Bodies are numbered from 1, so this is the first one added, with mass 4.
    EXPECT_EQ(model.bodies[1].Mass, 4);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FileDialogsTest, CancelledSaveWritesNothingAndStopsTheRun) {
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    window->SpeedButton1Click();
    ASSERT_TRUE(model.run.Running());
    QFileDialog* save = window->fileDialogs().SaveDialog1;
    save->setDirectory(QString::fromStdString(folder.path().string()));
    // An empty name takes the cancel branch of answerWhenShown().
    answerWhenShown(save, QString());
    window->saveSystem();
    // The run stops even though nothing was saved, and it is not resumed after the cancel.
    EXPECT_FALSE(model.run.Running());
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

// Waits until `done` holds, serving events meanwhile (the dialogs list folders on a thread).
template <typename F>
bool waitFor(F done, int ms = 3000) {
    // Counts nominal waits, not real time: 3000 ms means up to 300 rounds of 10 ms, and slow
    // events make it longer.
    for (int waited = 0; waited < ms; waited += 10) {
        if (done()) {
            return true;
        }
        QTest::qWait(10);
    }
    // One more look, for a condition that came true during the last wait.
    return done();
}

// Whether the dialog's list currently shows an entry called `name`.
bool lists(QFileDialog* dialog, const QString& name) {
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (view == nullptr || view->model() == nullptr) {
        return false;
    }
    QAbstractItemModel* model = view->model();
    // Rows are counted under the view's root, the folder on show; the model itself may hold other
    // folders too.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        // A greyed entry does not count, as a user could not pick it.
        if (index.data().toString() == name && (model->flags(index) & Qt::ItemIsEnabled)) {
            return true;
        }
    }
    return false;
}

// The open dialog takes a typed name as it is, its second filter lists files without a dot,
// and each opening starts again with the first filter.
TEST_F(FileDialogsTest, OpenDialogTakesTypedNamesAndListsEveryFile) {
    std::string bytes;
    for (double x : {10.0, 500.0}) {
        SystemRecord r;
        r.X = x;
        r.Mass = 1;
        auto b = encode(r);
        bytes.append(b.begin(), b.end());
    }
    testing::TempFolder::write(folder / "data", bytes);  // a system saved without a suffix
    // Holds only the first of the two records, so the number of bodies loaded tells the files
    // apart: 2 for "data", 1 for "data.pla".
    testing::TempFolder::write(folder / "data.pla", bytes.substr(0, SystemRecord::kSize));
    QFileDialog* open = window->fileDialogs().OpenDialog1;
    open->setDirectory(QString::fromStdString(folder.path().string()));

    // First opening: type "data", which exists as typed.
    bool listedWithoutDot = false;
    // Capturing locals by reference works because loadSystem() returns only after this has closed
    // the dialog.
    QTimer::singleShot(0, open, [&, open] {
        auto* combo = open->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* edit = open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (combo == nullptr || edit == nullptr) {
            // Closes the dialog so that loadSystem() returns; the flag stays false and fails the
            // test instead of hanging it.
            open->reject();
            return;
        }
        EXPECT_EQ(combo->currentIndex(), 0);
        combo->setCurrentIndex(1);  // "Všechny soubory  (*.*)", as a user picks it
        // setCurrentIndex() does not emit activated(), which Qt sends only for a user's choice, so
        // it is sent by hand.
        emit combo->activated(1);
        listedWithoutDot = waitFor([&] { return lists(open, QStringLiteral("data")); });
        edit->setText(QStringLiteral("data"));
        QMetaObject::invokeMethod(open, "accept");
    });
    window->loadSystem();
    EXPECT_TRUE(listedWithoutDot);
    EXPECT_EQ(model.bodies.BodyCount, 2);  // "data", not "data.pla"

    // Second opening: the filter is the first one again.
    int indexAtOpening = -1;
    // The first opening left the second filter chosen, so reading index 0 here shows that it was
    // reset.
    QTimer::singleShot(0, open, [&, open] {
        indexAtOpening =
            open->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentIndex();
        open->reject();
    });
    window->loadSystem();
    EXPECT_EQ(indexAtOpening, 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

// The completer's list of names closes with the dialog, however the dialog ends.
TEST_F(FileDialogsTest, TheCompleterListClosesWithTheDialog) {
    // All three names begin with "mi", the text typed below, so the completer has something to
    // offer.
    for (const char* name : {"mine1.pla", "mine2.pla", "minor.pla"}) {
        testing::TempFolder::write(folder / name, "");
    }
    for (bool accept : {false, true}) {
        // A fresh window each time, so its dialog opens as the first time.
        window = std::make_unique<TForm1>(model);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QFileDialog* save = window->fileDialogs().SaveDialog1;
        save->setDirectory(QString::fromStdString(folder.path().string()));
        bool popupShown = false;
        QWidget* popup = nullptr;
        QTimer::singleShot(0, save, [&, save] {
            auto* edit = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (edit == nullptr || edit->completer() == nullptr) {
                save->reject();
                return;
            }
            // The pointer is read again after the dialog has closed; that works because the window
            // owning the dialog lives until the next round.
            popup = edit->completer()->popup();
            save->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(save));
            edit->setFocus();
            edit->clear();
            // Typing waits for the folder's entries, since the completer can offer only names
            // already read.
            waitFor([&] { return lists(save, QStringLiteral("mine1.pla")); });  // folder read
            // Real key presses, because a completer reacts to typing and not to setText().
            QTest::keyClicks(edit, QStringLiteral("mi"));
            popupShown = waitFor([&] { return popup->isVisible(); });
            if (accept) {
                // A name not yet in the folder, so no question about overwriting holds up the
                // accept.
                edit->setText(QStringLiteral("fresh"));
                QMetaObject::invokeMethod(save, "accept");
            } else {
                save->reject();
            }
        });
        window->saveSystem();
        EXPECT_TRUE(popupShown) << accept;
        ASSERT_NE(popup, nullptr);
        // Lets events still pending after the close be handled before the popup is checked.
        QTest::qWait(50);
        EXPECT_FALSE(popup->isVisible()) << accept;
    }
    EXPECT_TRUE(fs::exists(folder / "fresh.pla"));
}

// Every file dialog of the program lists /proc and /dev and goes on answering: types and icons
// come from the names alone, never from reading the files (a read of /proc/kmsg never
// returns). A file named without an extension but holding a PNG's bytes is listed by its
// name, not as a PNG image.
// A hang (a dialog's thread stuck in a read, which also holds up the dialog's end) fails the
// test after a minute instead of holding up the whole suite.
class Watchdog {
  public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "a file dialog stopped answering\n");
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

class SystemFolderDialogsTest : public FileDialogsTest {
  protected:
    // Destroyed after TearDown, which ends the window and its dialogs.
    Watchdog watchdog_{std::chrono::seconds(60)};
};

TEST_F(SystemFolderDialogsTest, EveryDialogListsProcAndDevByNamesAlone) {
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                        0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    testing::TempFolder::write(folder / "picture",
                               std::string(reinterpret_cast<const char*>(png), sizeof png));
    EnergyWindow energy(model);
    // Its file dialogs are made at their first opening: each asked for once (what comes before
    // it, the rows' step or the plot's size, taken as offered) and cancelled.
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            files->reject();
        } else if (auto* before = qobject_cast<QDialog*>(modal)) {
            before->accept();
        }
    });
    answer.start();
    for (QPushButton* button : {energy.saveDataButton(), energy.savePlotButton()}) {
        button->click();
    }
    answer.stop();
    std::vector<QFileDialog*> all = {
        window->fileDialogs().SaveDialog1, window->fileDialogs().OpenDialog1,
        window->fileDialogs().SavePictureDialog1, window->videoFileDialog()};
    for (QFileDialog* d : energy.findChildren<QFileDialog*>()) {
        all.push_back(d);
    }
    ASSERT_GE(all.size(), 5u);
    const QString pngType = QMimeDatabase().mimeTypeForName(QStringLiteral("image/png")).comment();
    for (QFileDialog* dialog : all) {
        const std::string name = dialog->objectName().toStdString();
        auto* files = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(files, nullptr) << name;
        // The file types' list would hide what has no dot in its name.
        dialog->setNameFilter(QStringLiteral("*"));
        dialog->setDirectory(QString::fromStdString(folder.path().string()));
        dialog->show();
        const QModelIndex picture =
            files->index(QString::fromStdString((folder / "picture").string()));
        EXPECT_TRUE(waitFor([&] { return !files->type(picture).isEmpty(); })) << name;
        EXPECT_NE(files->type(picture).toStdString(), pngType.toStdString()) << name;
        for (const char* system : {"/proc", "/dev"}) {
            dialog->setDirectory(QString::fromLatin1(system));
            // /proc lists its "self"; /dev its folders (devices are system files, not shown).
            EXPECT_TRUE(waitFor([&] {
                auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
                return view != nullptr && view->model() != nullptr &&
                       view->model()->rowCount(view->rootIndex()) > 0 &&
                       QFileInfo(dialog->directory().path()) ==
                           QFileInfo(QString::fromLatin1(system));
            })) << name
                << " " << system;
            // Let the model's thread type what it lists; the window still answers.
            QElapsedTimer answered;
            answered.start();
            QTest::qWait(200);
            EXPECT_LT(answered.elapsed(), 2000) << name << " " << system;
        }
        dialog->hide();
    }
}

// Started in a working folder that was deleted, the program can neither read nor write its
// settings: it runs the recovery to "Osudová chyba", goes on with the defaults, and works.
TEST(StartUpInADeletedFolder, EndsInTheFatalPathAndWorks) {
    // Read while the working folder still exists; asking for it after the deletion would fail.
    const fs::path previous = fs::current_path();
    fs::path gone;
    {
        testing::TempFolder folder;
        gone = folder.path();
        // The folder is removed at the end of this block while it is still the process's working
        // folder.
        fs::current_path(gone);
    }
    ASSERT_FALSE(fs::exists(gone));
    // Must exist before the application, whose constructor already brings up the boxes checked
    // below.
    testing::ModalDriver driver;
    {
        SidereonApplication app(10);
        std::vector<QString> captions;
        for (const auto& seen : driver.seen) {
            captions.push_back(seen.caption);
        }
        // The order counts as well as the set: "Chyba" comes twice, once before and once after the
        // fatal message.
        EXPECT_EQ(captions,
                  (std::vector<QString>{QStringLiteral("Logo"), QStringLiteral("Chyba"),
                                        QStringLiteral("Hlášení"), QStringLiteral("Osudová chyba"),
                                        QStringLiteral("Chyba")}));
        Model& m = app.model();
        TForm1& w = app.mainWindow();
        EXPECT_EQ(m.settings.Kappa, 1e7);
        EXPECT_DOUBLE_EQ(m.settings.TimeStep, 1.0 / 300.0);
        EXPECT_TRUE(m.settings.MergeOnCollision);
        EXPECT_EQ(w.fieldEdit(ParameterFields::G)->text(), QStringLiteral("10000000"));
        // The field shows the inverse of the time step: 1/300 appears as 300.
        EXPECT_EQ(w.fieldEdit(ParameterFields::Ac)->text(), QStringLiteral("300"));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        AddBody(m, kRed, 0, 0, 0, 0, 100);
        AddBody(m, kBlue, 200, 0, 0, 0, 1);
        // Body 2 is the light one at X=200; the heavy one at 0 pulls it left, so its X must drop
        // below 200.
        const double before = m.bodies[2].X;
        w.SpeedButton1Click();
        // It runs, and gravity pulls; under load the first ticks may take a while.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m.bodies[2].X < before; }, 10000));
        w.SpeedButton1Click();
        // Saving elsewhere still works.
        fs::current_path(previous);
        testing::TempFolder elsewhere;
        QFileDialog* save = w.fileDialogs().SaveDialog1;
        save->setDirectory(QString::fromStdString(elsewhere.path().string()));
        QTimer::singleShot(0, save, [save] {
            save->selectFile(QStringLiteral("after"));
            QMetaObject::invokeMethod(save, "accept");
        });
        w.saveSystem();
        // Two records also mean that the bodies have not merged, which they could with
        // MergeOnCollision on; the run was stopped soon after the first movement.
        EXPECT_EQ(fs::file_size(elsewhere / "after.pla"), 2 * SystemRecord::kSize);
    }
    fs::current_path(previous);
}

}  // namespace
}  // namespace sidereon
