#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace sidereon {

struct OsVersion;

// "Hlavní Nabídka": a column of eight large buttons; each runs its command through the
// callbacks the application connects.
class TForm3 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm3(QWidget* parent = nullptr);
    QPushButton* button(int number) const;  // Button1..Button8

    std::function<void()> onPresets, onSettings, onLoad, onSave, onAbout, onHelp, onExit;

  private:
    QPushButton* buttons_[9] = {};
};

// "Odejít...": "Ano" saves the settings and ends the program with exit code 1; "Ne" closes.
class TForm4 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm4(QWidget* parent = nullptr);
    void Button1Click();
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    std::function<void()> saveSettings;   // the settings dialog's "Uložit"
    std::function<void(int)> endProgram;  // ends the process with the code
};

// "Verze vašeho operačního systému".
class TOSverze : public QDialog {
    Q_OBJECT
  public:
    TOSverze(const OsVersion& version, QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
};

// "O programu".
class Tabout : public QDialog {
    Q_OBJECT
  public:
    Tabout(int platformId, TOSverze* version, QWidget* parent = nullptr);
    void Label10DblClick();
    void setVersionWindow(TOSverze* version) { version_ = version; }
    QLabel* Label10 = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TOSverze* version_;
};

// "Pomoc": the user's guide in a read-only text that grows with the window.
class THelp : public QWidget {
    Q_OBJECT
  public:
    // `anchor` is the window it first opens over.
    explicit THelp(QWidget* parent = nullptr, QWidget* anchor = nullptr);
    QPlainTextEdit* Memo1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* anchor_;
    bool placed_ = false;
};

QString versionText(const OsVersion& version);
QString helpText();

}  // namespace sidereon
