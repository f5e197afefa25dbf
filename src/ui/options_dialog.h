// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColorDialog>
#include <QDialog>
#include <filesystem>
#include <functional>

#include "core/color.h"

// Declares a dialog that edits the settings of a Model it refers to but does not own, so the Model
// must outlive it. Construction both makes and fills the controls, so the public pointers are set
// once a caller has the object. The click handlers are public as well and can be called without a
// real click. Both callbacks start empty and are tested before use.
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sidereon {

struct Model;
class ParameterFields;

// "Nastavení". Check boxes, radio buttons and the colour panel act at once; the fields act
// only when "Uložit" saves them.
class TOptions : public QDialog {
    Q_OBJECT
  public:
    TOptions(Model& model, ParameterFields* fields, std::filesystem::path folder,
             QWidget* parent = nullptr, bool folderUsable = true);

    void FormCreate();
    void Button1Click();  // Uložit
    void Button4Click();  // Default
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox4Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void Panel1Click();

    std::function<void()> onHelp;    // "Nápověda"
    std::function<void()> onRedraw;  // the main window's background changed

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit5 = nullptr,
              *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox4 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QLabel *Label6 = nullptr, *Label7 = nullptr, *Label9 = nullptr, *Label10 = nullptr;
    QPushButton *Panel1 = nullptr, *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr,
                *Button4 = nullptr;
    QColorDialog ColorDialog1;
    Color panelColor() const { return panel_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void build();
    void buildComputationGroups();
    void buildDisplayGroups();
    void buildButtons();
    void connectControls();
    void setPanel(Color c);
    void enableDependents();

    Model& model_;
    // Not owned; only handed on to SaveOptions and RestoreDefaultOptions.
    ParameterFields* fields_;
    std::filesystem::path folder_;
    bool folderUsable_ = true;
    // Change it through setPanel once the controls exist, or Panel1 goes on showing the old
    // colour.
    Color panel_ = Color{0x00C0C0C0u};
    // Replaced only when the colour dialog is accepted.
    QColor lastConfirmed_ = Qt::black;
};

}  // namespace sidereon
