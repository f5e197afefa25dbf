// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/options_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "commands/model.h"
#include "commands/settings_dialog_logic.h"
#include "core/number_text.h"
#include "files/settings_file.h"
#include "render/color_resolve.h"
#include "ui/retranslate.h"

namespace sidereon {

// Builds the settings window in code, fills it from the settings file and carries the user's
// changes into the shared Model. The constructor makes the controls first, then FormCreate puts
// the last stored record into them. Later changes take two paths: the boxes, radio buttons and
// colour panel write to model_.settings in their click handlers, while the edit fields keep their
// text until Button1Click gathers it for SaveOptions. The colour in panel_ belongs to both, as
// Panel1Click copies it to the settings and Button1Click passes it on with the fields.
TOptions::TOptions(Model& model, ParameterFields* fields, std::filesystem::path folder,
                   QWidget* parent, bool folderUsable)
    : QDialog(parent),
      model_(model),
      fields_(fields),
      folder_(std::move(folder)),
      folderUsable_(folderUsable) {
    setObjectName(QStringLiteral("TOptions"));
    rememberText(this, QT_TR_NOOP("Nastavení"));
    ColorDialog1.setOption(QColorDialog::DontUseNativeDialog, true);
    // Has to come before FormCreate, which writes through the control pointers; they are null
    // until build() has run.
    build();
    // The size follows from the fixed positions below: the right column ends at 188 + 175 = 363,
    // and 8 pixels of margin make 371.
    setFixedSize(371, 343);
    FormCreate();
}

namespace {

// The title comes in untranslated and goes through withText, so callers mark it for translation
// themselves.
QGroupBox* makeGroup(QWidget* parent, const char* title, QRect r) {
    auto* g = withText(new QGroupBox(parent), title);
    g->setGeometry(r);
    return g;
}

// Labels are placed 4 pixels lower than the edit they belong to, for example 22 against 18, so
// that the 16-pixel label lines up with the 21-pixel edit.
QLabel* makeLabel(QWidget* parent, const char* text, int x, int y, int w = 90) {
    auto* l = withText(new QLabel(parent), text);
    l->setGeometry(x, y, w, 16);
    return l;
}

// The text is a starting value and not a caption, so it bypasses withText and a change of language
// leaves it alone. It stays visible if FormCreate returns before filling the fields.
QLineEdit* makeEdit(QWidget* parent, const char* name, const char* text, int x, int y, int w = 80) {
    auto* e = new QLineEdit(QString::fromUtf8(text), parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, w, 21);
    return e;
}

}  // namespace

// The controls in the order they are made, which is the order of the keyboard focus.
void TOptions::build() {
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    // A size in pixels, not points, keeps the text in proportion to the fixed pixel geometry
    // whatever the screen's resolution.
    f.setPixelSize(11);
    setFont(f);
    buildComputationGroups();
    buildDisplayGroups();
    buildButtons();
    // Needs Panel1, which buildDisplayGroups makes; it gives the button the colour panel_ starts
    // with.
    setPanel(panel_);
    // Comes after all three builders, because a connection from a null sender is refused with no
    // more than a warning.
    connectControls();
    // Last, so that the texts of all controls are already in place when they are first put into
    // the current language.
    retranslateTexts(this);
}

// The left column: the basic computation, the collisions, the momentum correction.
void TOptions::buildComputationGroups() {
    QGroupBox* basic =
        makeGroup(this, QT_TRANSLATE_NOOP("sidereon::TOptions", "Základní výpočet..."),
                  QRect(8, 4, 175, 100));
    makeLabel(basic, QT_TRANSLATE_NOOP("sidereon::TOptions", "Kappa :"), 8, 22);
    Edit1 = makeEdit(basic, "Edit1", "10000000", 88, 18);
    makeLabel(basic, QT_TRANSLATE_NOOP("sidereon::TOptions", "Zoom :"), 8, 48);
    Edit2 = makeEdit(basic, "Edit2", "1", 88, 44);
    makeLabel(basic, QT_TRANSLATE_NOOP("sidereon::TOptions", "Přesnost :"), 8, 74);
    Edit3 = makeEdit(basic, "Edit3", "300", 88, 70);

    QGroupBox* collision = makeGroup(this, QT_TRANSLATE_NOOP("sidereon::TOptions", "Při kolizi..."),
                                     QRect(8, 108, 175, 70));
    RadioButton1 = withText(new QRadioButton(collision), QT_TR_NOOP("Sloučení těles"));
    RadioButton1->setGeometry(8, 20, 160, 18);
    RadioButton1->setChecked(true);
    RadioButton2 = withText(new QRadioButton(collision), QT_TR_NOOP("Zánik těles"));
    RadioButton2->setGeometry(8, 44, 160, 18);

    QGroupBox* momentum = makeGroup(this, QT_TRANSLATE_NOOP("sidereon::TOptions", "Hybnost..."),
                                    QRect(8, 182, 175, 110));
    CheckBox4 = withText(new QCheckBox(momentum), QT_TR_NOOP("Korekce Hybnosti"));
    CheckBox4->setGeometry(8, 20, 160, 18);
    CheckBox4->setChecked(true);
    Label6 = makeLabel(momentum, QT_TRANSLATE_NOOP("sidereon::TOptions", "Každých:"), 8, 50, 60);
    Edit5 = makeEdit(momentum, "Edit5", "10", 70, 46, 50);
    Label7 = makeLabel(momentum, QT_TRANSLATE_NOOP("sidereon::TOptions", "Kroků"), 126, 50, 45);
}

// The right column: the animation (vectors, background) and the variable step.
void TOptions::buildDisplayGroups() {
    QGroupBox* animation = makeGroup(this, QT_TRANSLATE_NOOP("sidereon::TOptions", "Animace..."),
                                     QRect(188, 4, 175, 174));
    CheckBox1 = withText(new QCheckBox(animation), QT_TR_NOOP(" Vektor rychlosti"));
    CheckBox1->setGeometry(8, 20, 160, 18);
    CheckBox1->setChecked(true);
    CheckBox2 = withText(new QCheckBox(animation), QT_TR_NOOP(" Vektor zrychlení"));
    CheckBox2->setGeometry(8, 42, 160, 18);
    CheckBox2->setChecked(true);
    Label9 = makeLabel(animation, QT_TRANSLATE_NOOP("sidereon::TOptions", "Násobič [v] :"), 8, 70);
    Edit7 = makeEdit(animation, "Edit7", "1", 96, 66, 70);
    Label10 = makeLabel(animation, QT_TRANSLATE_NOOP("sidereon::TOptions", "Násobič [a] :"), 8, 96);
    Edit8 = makeEdit(animation, "Edit8", "50", 96, 92, 70);
    makeLabel(animation, QT_TRANSLATE_NOOP("sidereon::TOptions", "Barva pozadí :"), 8, 128);
    Panel1 = withText(new QPushButton(animation), QT_TR_NOOP("Klikni..."));
    // The style sheet in setPanel selects the button by this name; under another name it would
    // lose its colour.
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(96, 122, 70, 26);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit field
    // would then press one. It is switched off here and for the bottom row, so Enter saves or
    // resets nothing by accident.
    Panel1->setAutoDefault(false);

    QGroupBox* step = makeGroup(this, QT_TRANSLATE_NOOP("sidereon::TOptions", "Proměnný krok..."),
                                QRect(188, 182, 175, 110));
    makeLabel(step, QT_TRANSLATE_NOOP("sidereon::TOptions", "Detail ( 0,1 >; [1] = Vypnuto :"), 6,
              18, 167);  // the group's widest line
    Edit6 = makeEdit(step, "Edit6", "0.01", 96, 36, 70);
    makeLabel(step, QT_TRANSLATE_NOOP("sidereon::TOptions", "Změna kroku při hranici :"), 8, 62,
              165);
    makeLabel(step, QT_TRANSLATE_NOOP("sidereon::TOptions", "[0] = Vypnuto"), 8, 84, 85);
    Edit9 = makeEdit(step, "Edit9", "100", 96, 80, 70);
}

// "Uložit", "Default", "Zpět", "Nápověda" along the bottom.
void TOptions::buildButtons() {
    // The slot is the address of the member pointer, which lets the loop below store each new
    // button in its own member.
    struct ButtonSpec {
        QPushButton** slot;
        const char* name;
        const char* caption;
        const char* hint;
    };
    // The order of the rows is both the order from left to right and the order of the focus, so
    // Button4 stands second on purpose.
    const ButtonSpec buttons[] = {
        {&Button1, "Button1", QT_TRANSLATE_NOOP("sidereon::TOptions", "Uložit"),
         QT_TRANSLATE_NOOP("sidereon::TOptions", "Uloží nastavení na disk")},
        {&Button4, "Button4", QT_TRANSLATE_NOOP("sidereon::TOptions", "Default"),
         QT_TRANSLATE_NOOP("sidereon::TOptions", "Obnoví standartní nastavení")},
        {&Button2, "Button2", QT_TRANSLATE_NOOP("sidereon::TOptions", "Zpět"),
         QT_TRANSLATE_NOOP("sidereon::TOptions", "Odejít bez uložení nastavení")},
        {&Button3, "Button3", QT_TRANSLATE_NOOP("sidereon::TOptions", "Nápověda"),
         QT_TRANSLATE_NOOP("sidereon::TOptions", "Pomoc!")}};
    int x = 8;
    for (const ButtonSpec& b : buttons) {
        auto* button = withText(new QPushButton(this), b.caption);
        button->setObjectName(QString::fromLatin1(b.name));
        rememberToolTip(button, b.hint);
        button->setGeometry(x, 306, 84, 27);
        button->setAutoDefault(false);
        *b.slot = button;
        // A button of 84 pixels and a gap of 6. The four start at 8, 98, 188 and 278, and the last
        // ends at 362, inside the width of 371.
        x += 90;
    }
}

void TOptions::connectControls() {
    connect(Button1, &QPushButton::clicked, this, &TOptions::Button1Click);
    connect(Button4, &QPushButton::clicked, this, &TOptions::Button4Click);
    // Only hides the window: settings already changed by a box, a radio button or the panel stay
    // changed, and the fields keep what was typed.
    connect(Button2, &QPushButton::clicked, this, &QDialog::hide);
    // The callback is looked up at the click, so the owner may set onHelp after construction or
    // leave it empty.
    connect(Button3, &QPushButton::clicked, this, [this] {
        if (onHelp) {
            onHelp();
        }
    });
    // The signal must be clicked and not toggled: FormCreate calls setChecked, which emits toggled
    // but not clicked, and the handlers invert the setting, so loading a file would otherwise flip
    // it.
    connect(CheckBox1, &QCheckBox::clicked, this, &TOptions::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TOptions::CheckBox2Click);
    connect(CheckBox4, &QCheckBox::clicked, this, &TOptions::CheckBox4Click);
    connect(RadioButton1, &QRadioButton::clicked, this, &TOptions::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TOptions::RadioButton2Click);
    connect(Panel1, &QPushButton::clicked, this, &TOptions::Panel1Click);
}

// A change of language shows every text anew.
void TOptions::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateTexts(this);
    }
    QDialog::changeEvent(event);
}

// Keeps panel_ and the look of the button in step. The model is left alone; passing the colour on
// is up to the callers.
void TOptions::setPanel(Color c) {
    panel_ = c;
    Panel1->setStyleSheet(
        QStringLiteral("QPushButton#Panel1 { background-color: %1; border: 1px solid gray; }")
            .arg(toQColor(c, palette()).name()));
}

// Reads the file into the controls, not into the model, except for the two collision flags, which
// the radio button handlers called in fill also set. Calling it again overwrites whatever was
// typed but not saved.
void TOptions::FormCreate() {
    // Each record fills every field, so the last whole one is what the fields end with. A
    // folder that cannot be used was said at start: the fields show the standard settings the
    // run is on.
    SettingsFileContents contents;
    if (!folderUsable_) {
        contents.opened = contents.complete = true;
        contents.last = defaultSettings(PlatformFamily::NT);
    } else if (const std::filesystem::path file = findSettingsFile(folder_); !file.empty()) {
        contents = readSettingsFileContents(file);
    }
    // Without an opened file the controls stay as they are, which on the first call means the
    // values from build().
    if (!contents.opened) {
        if (model_.dialogs != nullptr) {
            model_.dialogs->showMessage(kOptionsReadErrorText, kErrorCaption);
        }
        return;
    }
    const char sep = model_.decimalSeparator;
    auto text = [sep](double v) { return QString::fromStdString(formatGeneral(v, 15, sep)); };
    // Shows one record. The setChecked calls do not set off the click handlers, so the vector and
    // momentum settings of the model are not inverted here.
    auto fill = [&](const SettingsRecord& r) {
        Edit7->setText(text(r.VelocityVectorScale));
        Edit8->setText(text(r.AccelerationVectorScale));
        Edit1->setText(text(r.Kappa));
        Edit2->setText(text(r.Zoom));
        Edit3->setText(QString::number(r.Accuracy));
        Edit5->setText(text(r.CorrectionInterval));
        Edit6->setText(text(r.StepDetail));
        Edit9->setText(text(r.StepThreshold));
        CheckBox1->setChecked(r.ShowVelocityVectors);
        CheckBox2->setChecked(r.ShowAccelerationVectors);
        CheckBox4->setChecked(r.MomentumCorrection);
        RadioButton1->setChecked(r.MergeOnCollision);
        RadioButton2->setChecked(r.AnnihilateOnCollision);
        setPanel(r.BackgroundColor);
        // Decides the choice when the flags do not exclude each other: with both true merging
        // wins, with both false annihilation does. The handler then leaves exactly one flag set in
        // the model.
        if (r.MergeOnCollision) {
            RadioButton1Click();
        } else {
            RadioButton2Click();
        }
        // Follows the record and not enableDependents(), which reads the model; the model's
        // settings may differ from the file's.
        Label9->setEnabled(r.ShowVelocityVectors);
        Edit7->setEnabled(r.ShowVelocityVectors);
        Label10->setEnabled(r.ShowAccelerationVectors);
        Edit8->setEnabled(r.ShowAccelerationVectors);
        Label6->setEnabled(r.MomentumCorrection);
        Label7->setEnabled(r.MomentumCorrection);
        Edit5->setEnabled(r.MomentumCorrection);
    };
    // A file that breaks off after a whole record still fills the fields with that record, and the
    // message follows; without any whole record there is only the message.
    if (contents.last) {
        fill(*contents.last);
    }
    if (!contents.complete && model_.dialogs != nullptr) {
        model_.dialogs->showMessage(kOptionsReadErrorText, kErrorCaption);
    }
}

// Enables each group of fields by the setting in the model rather than by its box, since the two
// can differ. Handlers call it after changing the setting.
void TOptions::enableDependents() {
    const Settings& s = model_.settings;
    Label9->setEnabled(s.ShowVelocityVectors);
    Edit7->setEnabled(s.ShowVelocityVectors);
    Label10->setEnabled(s.ShowAccelerationVectors);
    Edit8->setEnabled(s.ShowAccelerationVectors);
    Label6->setEnabled(s.MomentumCorrection);
    Label7->setEnabled(s.MomentumCorrection);
    Edit5->setEnabled(s.MomentumCorrection);
}

// Each box inverts its setting, whatever the box shows: the tool bar's vector buttons may
// have changed the setting behind its back.
void TOptions::CheckBox1Click() {
    // If the tool bar has turned the vectors off while the box is still checked, a click unchecks
    // the box and turns them on again, and Edit7 becomes enabled.
    model_.settings.ShowVelocityVectors = !model_.settings.ShowVelocityVectors;
    enableDependents();
}

void TOptions::CheckBox2Click() {
    model_.settings.ShowAccelerationVectors = !model_.settings.ShowAccelerationVectors;
    enableDependents();
}

void TOptions::CheckBox4Click() {
    model_.settings.MomentumCorrection = !model_.settings.MomentumCorrection;
    enableDependents();
}

// Serves both the click and fill(), hence the setChecked, which a click would not need. Both flags
// are written together so that exactly one is true.
void TOptions::RadioButton1Click() {
    model_.settings.MergeOnCollision = true;
    model_.settings.AnnihilateOnCollision = false;
    RadioButton1->setChecked(true);
}

void TOptions::RadioButton2Click() {
    model_.settings.AnnihilateOnCollision = true;
    model_.settings.MergeOnCollision = false;
    RadioButton2->setChecked(true);
}

void TOptions::Panel1Click() {
    // Opens on the colour last confirmed in this dialog, which is not necessarily the one the
    // panel shows.
    ColorDialog1.setCurrentColor(lastConfirmed_);
    if (ColorDialog1.exec() == QDialog::Accepted) {
        lastConfirmed_ = ColorDialog1.currentColor();
        setPanel(fromQColor(lastConfirmed_));
    }
    // Reached after a cancel too: panel_ is then unchanged, but it is still written to the
    // settings and the window redrawn.
    model_.settings.BackgroundColor = panel_;
    model_.canvas.touch();
    if (onRedraw) {
        onRedraw();
    }
}

void TOptions::Button1Click() {
    const std::string t1 = Edit1->text().toStdString(), t2 = Edit2->text().toStdString(),
                      t3 = Edit3->text().toStdString(), t5 = Edit5->text().toStdString(),
                      t6 = Edit6->text().toStdString(), t7 = Edit7->text().toStdString(),
                      t8 = Edit8->text().toStdString(), t9 = Edit9->text().toStdString();
    // The values are matched by position, and t9 comes before t7 and t8. The texts share one type,
    // so the compiler would not notice two of them swapped.
    OptionsFields in{t1, t2, t3, t5, t6, t9, t7, t8, panel_};
    const bool saved = SaveOptions(model_, fields_, in, folder_);
    // The redraw does not depend on the result, but the window closes only after a successful
    // save; otherwise it stays open with the text still there to correct.
    if (onRedraw) {
        onRedraw();
    }
    if (saved) {
        hide();
    }
}

void TOptions::Button4Click() {
    RestoreDefaultOptions(model_, fields_, folder_);
    // The defaults may differ from the settings in effect only in the background colour,
    // which nothing else repaints.
    model_.canvas.touch();
    if (onRedraw) {
        onRedraw();
    }
}

}  // namespace sidereon
