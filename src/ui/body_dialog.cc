// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/body_dialog.h"
#include "ui/text.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "commands/model.h"
#include "render/color_resolve.h"
#include "ui/retranslate.h"
#include "view/vector_overlay.h"

namespace sidereon {

// The size is fixed because build() places the controls at set pixel positions, with no layout to
// move them.
TForm2::TForm2(Model& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("TForm2"));
    ColorDialog1.setObjectName(QStringLiteral("ColorDialog1"));
    ColorDialog1.setOption(QColorDialog::DontUseNativeDialog, true);
    rememberText(this, QT_TR_NOOP("Přidat těleso"));
    build();
    setFixedSize(310, 253);
}

void TForm2::build() {
    // The same settings as windowFont(). The size is in pixels, like the positions below, so that
    // texts keep fitting their controls.
    QFont dialogFont(QStringLiteral("Sans Serif"));
    dialogFont.setStyleHint(QFont::SansSerif);
    dialogFont.setPixelSize(11);
    setFont(dialogFont);

    auto group = [this](const char* title, QRect geometry) {
        auto* box = withText(new QGroupBox(this), title);
        box->setGeometry(geometry);
        return box;
    };
    // Makes a caption and its edit, and files the edit under a number counted from 1: index 5
    // becomes "Edit5" in edits_[4]. The index must be 1 to 5, the size of the array. With x = 6
    // the edit runs from 68 to 143, just inside a group 145 wide.
    auto field = [this](QWidget* parent, int index, const char* label, int x, int y,
                        const char* text) {
        auto* caption = withText(new QLabel(parent), label);
        caption->setGeometry(x, y + 3, 62, 16);  // "Hmotnost :" reaches the field
        auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
        edit->setObjectName(QStringLiteral("Edit%1").arg(index));
        edit->setGeometry(x + 62, y, 75, 21);
        edits_[static_cast<std::size_t>(index - 1)] = edit;
    };

    QGroupBox* position =
        group(QT_TRANSLATE_NOOP("sidereon::TForm2", "Souřadnice tělesa..."), QRect(8, 4, 145, 80));
    // The numbers are the contract with setField() and contents(): 1 and 2 are the position, 3 and
    // 4 the velocity, 5 the mass.
    field(position, 1, QT_TRANSLATE_NOOP("sidereon::TForm2", "X:"), 6, 20, "0");
    field(position, 2, QT_TRANSLATE_NOOP("sidereon::TForm2", "Y:"), 6, 48, "0");

    QGroupBox* velocity = group(QT_TRANSLATE_NOOP("sidereon::TForm2", "Vektory rychlosti..."),
                                QRect(158, 4, 145, 140));
    field(velocity, 3, QT_TRANSLATE_NOOP("sidereon::TForm2", "X:"), 6, 20, "0");
    field(velocity, 4, QT_TRANSLATE_NOOP("sidereon::TForm2", "Y:"), 6, 48, "0");
    Button5 = withText(new QPushButton(velocity), QT_TR_NOOP("Vynulovat rychlost"));
    Button5->setGeometry(6, 78, 133, 24);
    Button4 = withText(new QPushButton(velocity), QT_TR_NOOP("Zadat ručně(mouse3)"));
    Button4->setGeometry(6, 106, 133, 24);

    QGroupBox* other =
        group(QT_TRANSLATE_NOOP("sidereon::TForm2", "Ostatní..."), QRect(8, 88, 145, 128));
    field(other, 5, QT_TRANSLATE_NOOP("sidereon::TForm2", "Hmotnost :"), 6, 20, "1");
    auto* colourLabel = withText(new QLabel(other), QT_TR_NOOP("Barva :"));
    colourLabel->setGeometry(6, 53, 60, 16);
    Panel1 = withText(new QPushButton(other), QT_TR_NOOP("Klikni"));
    // paintPanel() selects the button by this name in its style sheet, so the name must stay the
    // same in both places.
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(68, 48, 75, 24);
    Panel1->setFlat(true);
    Panel1->setAutoFillBackground(true);
    // Needs Panel1 to exist; it shows the initial colour until setPanelColor() brings another.
    paintPanel();
    CheckBox1 = withText(new QCheckBox(other), QT_TR_NOOP("Sledovat"));
    CheckBox1->setGeometry(6, 82, 130, 20);

    nameLabel_ = withText(new QLabel(this), QT_TR_NOOP("Jméno:"));
    nameLabel_->setGeometry(160, 187, 42, 16);
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("EditName"));
    nameEdit_->setGeometry(203, 184, 100, 21);
    nameEdit_->setMaxLength(static_cast<int>(kMaxBodyNameBytes));

    Button3 = withText(new QPushButton(this), QT_TR_NOOP("Odstranit"));
    Button3->setGeometry(158, 152, 145, 24);
    Button1 = withText(new QPushButton(this), QT_TR_NOOP("Použít"));
    Button1->setGeometry(60, 222, 90, 25);
    // Enter in a field presses this button. The others have autoDefault switched off, since a
    // focused button that has it takes over as the default, and Enter could then delete the body
    // or discard the entries.
    Button1->setDefault(true);
    Button2 = withText(new QPushButton(this), QT_TR_NOOP("Zpět"));
    Button2->setGeometry(160, 222, 90, 25);
    Button2->setAutoDefault(false);
    for (QPushButton* b : {Button3, Button4, Button5, Panel1}) {
        b->setAutoDefault(false);
    }

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm2::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm2::Button5Click);
    connect(Panel1, &QPushButton::clicked, this, &TForm2::Panel1Click);
    retranslateTexts(this);
}

// A change of language shows every text anew.
void TForm2::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateTexts(this);
    }
    QDialog::changeEvent(event);
}

// Resolves panelColor_ against the dialog's palette and puts it on the button both as palette
// colours and as a style sheet. name() gives the form "#rrggbb", so a resolved pure red is written
// as "#ff0000".
void TForm2::paintPanel() {
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Button, toQColor(panelColor_, palette()));
    pal.setColor(QPalette::Window, toQColor(panelColor_, palette()));
    Panel1->setPalette(pal);
    Panel1->setStyleSheet(
        QStringLiteral("QPushButton#Panel1 { background-color: %1; border: 1px solid gray; }")
            .arg(toQColor(panelColor_, palette()).name()));
}

void TForm2::setField(int index, std::string_view text) {
    QLineEdit* e = edit(index);
    e->setText(fromUtf8(text));
    e->setCursorPosition(0);  // a long number shows from its first digit
}

// Leaves lastConfirmed_ alone: a colour set from outside does not become the one the colour dialog
// opens with.
void TForm2::setPanelColor(Color color) {
    panelColor_ = color;
    paintPanel();
}

// Brings title, buttons, tick and name in line with DialogMode, EditedBody and the model. Mode 1
// adds a body, any other value edits one. The five numeric fields and the colour are not touched;
// they come through setField() and setPanelColor().
void TForm2::FormShow() {
    CheckBox1->setChecked(model_.bodies.FollowIndex == EditedBody);
    const bool edit = DialogMode != 1;
    rememberText(this, edit ? QT_TR_NOOP("Parametry tělesa") : QT_TR_NOOP("Přidat těleso"));
    rememberText(Button1, edit ? QT_TR_NOOP("Použít") : QT_TR_NOOP("Přidat"));
    // The texts remembered above depend on the mode, so they have to be shown again here.
    retranslateTexts(this);
    Button3->setVisible(edit);
    Button4->setVisible(edit);
    CheckBox1->setVisible(edit);
    // "Jména": the body's name, empty for a new one.
    const bool named = model_.classroom.names;
    nameLabel_->setVisible(named);
    nameEdit_->setVisible(named);
    // Slots count from 1, so 0 or a number past kMaxBodies names no body; the test keeps such a
    // value from indexing bodyNames and leaves the name empty.
    const bool known = edit && EditedBody >= 1 && EditedBody <= kMaxBodies;
    nameEdit_->setText(
        known ? fromUtf8(model_.classroom.bodyNames[static_cast<std::size_t>(EditedBody)])
              : QString());
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs for showModal() and for a first showModeless() alike, so mode and slot must be set
    // before the dialog is shown.
    FormShow();
}

void TForm2::showModeless() {
    if (isVisible()) {
        // show() sends no show event to a window that is already visible, so the refresh is called
        // by hand.
        FormShow();  // an open dialog takes its new mode too
    }
    setModal(false);
    show();
    raise();
    activateWindow();
}

void TForm2::showModal() {
    // A window that is already shown cannot become modal where it stands; showing it again
    // brings it forward as a modal dialog with the contents just written.
    if (isVisible()) {
        hide();
    }
    // Returns when the dialog is closed; showing it passes through showEvent(), which refreshes it
    // for its mode.
    exec();
}

// Hands over the numbers as typed, with no parsing or check. The name is not among them;
// Button1Click() passes it separately.
BodyDialogContents TForm2::contents() const {
    BodyDialogContents c;
    c.x = edit(1)->text().toStdString();
    c.y = edit(2)->text().toStdString();
    c.vx = edit(3)->text().toStdString();
    c.vy = edit(4)->text().toStdString();
    c.mass = edit(5)->text().toStdString();
    c.color = panelColor_;
    c.mode = DialogMode;
    c.editedBody = EditedBody;
    c.follow = CheckBox1->isChecked();
    return c;
}

void TForm2::Button1Click() {
    const std::string name = nameEdit_->text().toStdString();
    std::optional<std::string_view> given;
    // isHidden() asks about the field itself; isVisible() would also be false while the dialog is
    // closed, and apply() can be called then. A hidden field passes no name at all, which differs
    // from an empty one.
    if (!nameEdit_->isHidden()) {
        // A view into `name`, which therefore has to live until ApplyBodyDialog returns.
        given = name;
    }
    // On false the dialog stays open with the entries as typed.
    if (ApplyBodyDialog(model_, contents().input(), given)) {
        accept();
    }
}

void TForm2::Button2Click() {
    reject();
}

// Closes through reject(), so the dialog's result is Rejected although the body was deleted.
void TForm2::Button3Click() {
    DeleteBody(model_, EditedBody);
    reject();
}

void TForm2::Button4Click() {
    // Checked first because the call is a toggle: a simulation that already stands still must not
    // be set going.
    if (model_.run.Running()) {
        ToggleRun(model_);
    }
    reject();
    // Clearing comes before the drawing calls, or it would wipe the vectors they add. What was
    // typed in the dialog is not applied on this path.
    ClearCanvas(model_);
    RefreshBodies(model_);
    DrawVelocityVectors(model_);
    DrawAccelerationVectors(model_);
}

// Changes the two texts alone; the model gets the zeros when Button1Click() applies them.
void TForm2::Button5Click() {
    edit(3)->setText(QStringLiteral("0"));
    edit(4)->setText(QStringLiteral("0"));
}

void TForm2::Panel1Click() {
    // Opens at the colour last confirmed here, not at the panel's: with a red panel and nothing
    // confirmed yet it starts at black. Cancelling changes neither.
    ColorDialog1.setCurrentColor(lastConfirmed_);
    if (ColorDialog1.exec() == QDialog::Accepted) {
        lastConfirmed_ = ColorDialog1.currentColor();
        setPanelColor(fromQColor(lastConfirmed_));
    }
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    // QDialog's own handler would call reject() on Escape, so the key must not reach it. Other
    // keys do, Enter for the default button among them.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();  // no cancel key
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace sidereon
