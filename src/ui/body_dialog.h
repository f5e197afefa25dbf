// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColorDialog>
#include <QDialog>
#include <array>
#include <functional>

#include "commands/body_dialog_logic.h"
#include "core/color.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sidereon {

struct Model;

// The body dialog: add mode for a click on empty space, edit mode for a click on a disc.
class TForm2 : public QDialog, public BodyDialog {
    Q_OBJECT
  public:
    explicit TForm2(Model& model, QWidget* parent = nullptr);

    // BodyDialog
    void setField(int index, std::string_view text) override;
    void setPanelColor(Color color) override;
    // This and setEditedBody() just store the value; the controls follow at the next FormShow(),
    // so call both before showing the dialog.
    void setDialogMode(int mode) override { DialogMode = mode; }
    void setEditedBody(int slot) override { EditedBody = slot; }
    void showModeless() override;
    void showModal() override;
    // Takes the same path as a click on the button, closing the dialog when the entries are
    // accepted.
    void apply() override { Button1Click(); }
    BodyDialogContents contents() const override;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Panel1Click();
    void FormShow();

    // Counts from 1: edit(1) is edits_[0], and the index must lie between 1 and 5.
    QLineEdit* edit(int index) const { return edits_[static_cast<std::size_t>(index - 1)]; }
    // "Jméno": shown while "Jména" is on.
    QLineEdit* nameEdit() const { return nameEdit_; }
    Color panelColor() const { return panelColor_; }

    // 1 adds a body; any other value edits the one in slot EditedBody, where 0 stands for no body.
    int DialogMode = 1;
    int EditedBody = 0;

    // Created in build() and owned by their Qt parents, so they are not to be deleted here.
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Panel1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void build();
    void paintPanel();

    // Held by reference: the model has to outlive the dialog.
    Model& model_;
    std::array<QLineEdit*, 5> edits_{};
    QLabel* nameLabel_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    Color panelColor_ = Color::rgb(255, 0, 0);
    QColorDialog ColorDialog1;
    // Changes when the colour dialog is accepted, and is where it opens next time; panelColor_ can
    // differ from it.
    QColor lastConfirmed_ = Qt::black;
};

}  // namespace sidereon
