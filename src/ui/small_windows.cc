/*
 * Builds the program's small secondary windows: main menu, exit question, operating system
 * version, about box and help. The constructors do most of the work, placing child widgets that Qt
 * deletes together with their parent. The menu and the exit question hand their commands to
 * std::function members filled in by the owner, and an empty one is skipped. The about box opens
 * the version window it was given when its number label is double-clicked, which an event filter
 * detects. The help window centres itself over an anchor when first shown and does not place
 * itself again.
 */
#include "ui/small_windows.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/os_version.h"
#include "ui/color_resolve.h"
#include "ui/splash_window.h"

namespace sidereon {

namespace {
// The size is in pixels, not points, so the text does not grow with the screen's DPI setting and
// keeps fitting the fixed pixel geometry used below. The style hint steers the fallback if the
// family is not found.
QFont windowFont() {
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    return f;
}
}  // namespace

// A row's place in the table sets its position from top to bottom, while its number sets the
// object name and the slot in buttons_. Command clicks do not close the menu here; a callback that
// wants it closed has to do so. "Zpět" closes it through reject.
TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Hlavní Nabídka"));
    // Modal to the main window only: the presets, settings and help it opens stay usable.
    setWindowModality(Qt::WindowModal);
    setFont(windowFont());
    setFixedSize(217, 311);
    struct Entry {
        int number;
        const char* caption;
        const char* hint;
        // A pointer to the member, not a copy of the function: the callbacks are still empty
        // during construction, and are looked up at the click so that they can be assigned later.
        std::function<void()> TForm3::*callback;
    };
    const Entry entries[] = {
        {7, "Hotové systémy", "Typy planetárních systémů", &TForm3::onPresets},
        {6, "Nastavení", "Vzhled, funkce, možnosti ...", &TForm3::onSettings},
        {5, "Nahrát ze souboru", "Nahrát", &TForm3::onLoad},
        {4, "Uložit do souboru", "Uložit", &TForm3::onSave},
        {3, "O programu", "O výtvoru autora", &TForm3::onAbout},
        {2, "Pomoc", "Rady ohledně programu", &TForm3::onHelp},
        {1, "Konec ", "Opravdu?", &TForm3::onExit},
    };
    // Seven rows at a step of 35 start at 8, 43, 78 and so on to 218. The last one ends at 251,
    // which leaves 15 pixels before "Zpět" at 266. An added row would run into that button unless
    // it and the window height are moved too.
    int y = 8;
    for (const Entry& s : entries) {
        auto* b = new QPushButton(QString::fromUtf8(s.caption), this);
        b->setObjectName(QStringLiteral("Button%1").arg(s.number));
        b->setToolTip(QString::fromUtf8(s.hint));
        b->setGeometry(40, y, 137, 33);
        // Push buttons in a dialog are auto-default unless told otherwise, which would let Enter
        // pick one of these commands.
        b->setAutoDefault(false);
        // The entry is a reference into a table that is gone when the constructor returns, so the
        // lambda must capture this copy and not the entry.
        auto callback = s.callback;
        connect(b, &QPushButton::clicked, this, [this, callback] {
            // Calling an empty std::function throws, so a button whose callback was not connected
            // does nothing.
            if (this->*callback) {
                (this->*callback)();
            }
        });
        // Numbers index the array directly: the table fills slots 1 to 7, "Zpět" fills 8, and slot
        // 0 stays null.
        buttons_[s.number] = b;
        y += 35;
    }
    auto* back = new QPushButton(QStringLiteral("Zpět"), this);
    back->setObjectName(QStringLiteral("Button8"));
    back->setGeometry(40, 266, 137, 33);
    back->setAutoDefault(false);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    buttons_[8] = back;
    auto* version = new QLabel(QStringLiteral("v1.1"), this);
    version->setGeometry(185, 294, 30, 14);
    QPalette pal = version->palette();
    pal.setColor(QPalette::WindowText, QColor(128, 128, 128));
    version->setPalette(pal);
}

// The number must be within 0 to 8, the bounds of the array; 0 gives null. The dialog keeps
// ownership of the button.
QPushButton* TForm3::button(int number) const {
    return buttons_[number];
}

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Odejít..."));
    setFont(windowFont());
    setFixedSize(243, 83);
    auto* text = new QLabel(QStringLiteral("Chcete opravdu odejít z Sidereonu?"), this);
    text->setGeometry(10, 12, 223, 18);
    text->setAlignment(Qt::AlignCenter);
    Button1 = new QPushButton(QStringLiteral("Ano"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(30, 46, 75, 25);
    // Enter confirms leaving. With auto-default off on "Ne", moving the focus there does not turn
    // it into the default button.
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Ne"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(138, 46, 75, 25);
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// The settings must be saved first, because endProgram may not return. If it does return, or is
// not set, accept still closes the dialog.
void TForm4::Button1Click() {
    if (saveSettings) {
        saveSettings();
    }
    if (endProgram) {
        endProgram(1);
    }
    accept();
}

// Each arg call fills the lowest-numbered marker left, so the calls must follow the order of the
// markers. Values 5, 1 and 2600 give "  Major: 5  Minor: 1 Build: 2600".
QString versionText(const OsVersion& v) {
    return QStringLiteral("  Major: %1  Minor: %2 Build: %3")
        .arg(v.OsMajorVersion)
        .arg(v.OsMinorVersion)
        .arg(v.OsBuildNumber);
}

// The version is turned into text once, here; the reference is not kept, and a later change to the
// structure does not reach the label.
TOSverze::TOSverze(const OsVersion& version, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TOSverze"));
    setWindowTitle(QStringLiteral("Verze vašeho operačního systému"));
    setFont(windowFont());
    setFixedSize(278, 111);
    auto* group = new QGroupBox(QStringLiteral("OS verze je:"), this);
    group->setGeometry(8, 8, 262, 56);
    // A child of the group box, so its coordinates count from the box's corner and not from the
    // dialog's.
    Label1 = new QLabel(versionText(version), group);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 24, 246, 18);
    auto* back = new QPushButton(QStringLiteral("Zpět"), this);
    back->setObjectName(QStringLiteral("Button1"));
    back->setGeometry(101, 74, 75, 25);
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
}

namespace {

QPixmap aboutBanner() {
    QPixmap p(201, 41);
    // A new pixmap has undefined content, so it is filled before anything is drawn on it.
    p.fill(QColor(20, 24, 70));
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(24);
    f.setBold(true);
    painter.setFont(f);
    painter.setPen(QColor(235, 235, 255));
    painter.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("Sidereon"));
    return p;
}

}  // namespace

// The version window is borrowed, not owned: it may be null, and it must outlive this dialog or be
// replaced through setVersionWindow.
Tabout::Tabout(int platformId, TOSverze* version, QWidget* parent)
    : QDialog(parent), version_(version) {
    setObjectName(QStringLiteral("Tabout"));
    setWindowTitle(QStringLiteral("O programu"));
    setFont(windowFont());
    setFixedSize(415, 294);
    // Created before the banner and the picture because later siblings are stacked above earlier
    // ones; the frame has to lie beneath them.
    auto* bevel = new QLabel(this);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel->setGeometry(8, 8, 399, 226);
    auto* banner = new QLabel(this);
    banner->setGeometry(16, 16, 201, 41);
    banner->setPixmap(aboutBanner());
    auto* picture = new QLabel(this);
    picture->setGeometry(16, 62, 201, 153);
    // The splash picture is 321 by 241. Keeping its proportions at width 201 would give a height
    // of about 151, so the ratio is ignored to fill all 153 rows.
    picture->setPixmap(
        makeSplashPicture().scaled(201, 153, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    auto* label2 = new QLabel(QStringLiteral("verze 1.1 "), this);
    // Starts from the dialog's font, so the family stays the same and just the size differs.
    QFont big = font();
    big.setPixelSize(16);
    label2->setFont(big);
    QPalette maroon = label2->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    label2->setPalette(maroon);
    label2->setGeometry(300, 16, 100, 22);
    auto* credits = new QLabel(
        QStringLiteral("Simulátor pohybu těles\nv rovině podle Newtonova\nzákona gravitace.\n\n"
                       "Autoři: tým Sidereon\nPřipomínky a nápady\nuvítáme."),
        this);
    credits->setGeometry(230, 60, 170, 150);
    credits->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* label1 = new QLabel(QStringLiteral("multitasking :"), this);
    label1->setGeometry(300, 246, 80, 16);
    Label10 = new QLabel(QString::number(platformId), this);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setGeometry(382, 246, 28, 16);
    // QLabel has no double-click signal, so the dialog watches the label's events in eventFilter.
    Label10->installEventFilter(this);
    auto* label9 = new QLabel(QStringLiteral("v1.0.1.15"), this);
    label9->setGeometry(340, 270, 70, 16);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(170, 258, 75, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Runs the version window modally and returns when it is closed; without a version window the
// double-click has no effect.
void Tabout::Label10DblClick() {
    if (version_ != nullptr) {
        version_->exec();
    }
}

// A double-click with any mouse button counts, as the button is not checked. Returning true ends
// the event here; other events must go on to the base class to be handled normally.
bool Tabout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label10 && event->type() == QEvent::MouseButtonDblClick) {
        Label10DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Adjacent literals join into one string, so a paragraph ends just where "\n" is written, and a
// piece without it runs on into the next. Keep the space at the end of such a piece, or two words
// merge. Paragraphs are single long lines that the text widget wraps to its width.
QString helpText() {
    return QStringLiteral(
        "Sidereon verze 1.1 je simulátor vesmírných pochodů, pracující na principu "
        "Newtonova zákona gravitace. Jeho nynější podoba je již konečná.\n"
        "Budeme rádi za každou připomínku či nápad, pošlete nám je.\n"
        "\n"
        "OVLÁDÁNÍ: Snažil jsem se ho příliš nezkomplikovat a zde je výsledek.\n"
        "\n"
        "\"Start(Stop)\" - v poloze \"Start\" se tělesa pohybují, v poloze \"Stop\" stojí.\n"
        "\"Reset\" - vrátí pohled na počátek souřadnic a zoom na výchozí hodnotu.\n"
        "\"Smazat vše\" - smaže všechna tělesa.\n"
        "\"Uložit\" - uloží stávající systém na disk.\n"
        "\"Nahrát\" - nahraje dříve uložený systém.\n"
        "\"Nahoru, Dolů ...\" - posouvají pohled po obrazovce.\n"
        "\"Menu\" - ukáže hlavní nabídku.\n"
        "\"Reverse\" - obrátí všechny vektory rychlosti, systém pak běží pozpátku.\n"
        "\"Hide\" - skryje všechny ovládací prvky.\n"
        "Souřadnice kurzoru - ukazují, kde v soustavě se právě nachází myš.\n"
        "Kappa - gravitační konstanta, určuje sílu přitažlivosti.\n"
        "Zoom - zvětšení pohledu.\n"
        "Přesnost - vyšší přesnost znamená pomalejší zobrazení, ale přesnější výpočet: "
        "planety se posouvají po kratších úsecích.\n"
        "\"p=....\" - celková hybnost soustavy.\n"
        "Počet těles - kolik aktivních těles soustava právě má.\n"
        "\n"
        "MYŠ:\n"
        "\n"
        "Kolečko myši nastavuje zoom.\n"
        "Klik do prázdného prostoru levým tlačítkem otevře dialog pro umístění tělesa.\n"
        "Prostřední tlačítko slouží k ručnímu zadání vektoru rychlosti (\"Zadat ručně\" "
        "v dialogu planety).\n"
        "Pravé tlačítko ukáže místní nabídku.\n"
        "Klik na planetu kterýmkoli tlačítkem ukáže dialog planety.\n"
        "\n"
        "HLAVNÍ NABÍDKA:\n"
        "\n"
        "\"Začít znovu\" - nabídne planetární systémy, se kterými lze začít.\n"
        "\"Uložit\" - uloží systém do souboru.\n"
        "\"Nahrát\" - nahraje systém ze souboru.\n"
        "\"Nastavení\" - barva pozadí, vzhled, zoom, Kappa, přesnost, korekce hybnosti "
        "a proměnný krok; nastavení se uloží na disk tlačítkem \"Uložit\".\n"
        "\"Pomoc\" - toto okno.\n"
        "\"O programu\" - informace o programu.\n"
        "\"Konec\" - ukončí program a uloží stávající nastavení.\n"
        "\n"
        "PARAMETRY TĚLESA:\n"
        "\n"
        "Dialog se ukáže po kliknutí na planetu.\n"
        "\"Pozice\" - souřadnice tělesa X a Y.\n"
        "\"Vektor rychlosti \" - složky rychlosti X a Y.\n"
        "\"Barva\" - výběr barvy tělesa.\n"
        "\"Hmotnost\" - hmotnost tělesa, úměrná jeho velikosti.\n"
        "\"Zrušit\" - zavře dialog beze změn.\n"
        "\"Použít\" - změny použije a dialog zavře.\n"
        "\"Odstranit\" - smaže planetu.\n"
        "\"Sledovat\" - malé políčko; těleso zůstane uprostřed pohledu.\n"
        "\n"
        "PŘIDAT TĚLESO:\n"
        "\n"
        "Dialog se ukáže po kliknutí do hlavního okna.\n"
        "Obsahuje tytéž čtyři položky: \"Pozice\", \"Vektor rychlosti \", \"Barva\" a "
        "\"Hmotnost\", a tlačítka \"Zrušit\" a \"Použít\".\n"
        "\n"
        "Autoři: tým Sidereon. Připomínky posílejte správcům projektu.\n"
        "\n"
        "\n");
}

// Qt::Window makes this a separate top-level window even with a parent, which still deletes it.
// Without an anchor the parent serves as one; if both are null, no position is set. The anchor is
// not owned and must still exist at the first show.
THelp::THelp(QWidget* parent, QWidget* anchor)
    : QWidget(parent, Qt::Window), anchor_(anchor != nullptr ? anchor : parent) {
    setObjectName(QStringLiteral("THelp"));
    setWindowTitle(QStringLiteral("Pomoc"));
    setFont(windowFont());
    resize(431, 343);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Sidereon verze 1.1"), this);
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
    // The text area is the viewport, which has its own text cursor shape; setting the arrow on the
    // outer widget would not replace it.
    Memo1->viewport()->setCursor(Qt::ArrowCursor);
    QPalette pal = Memo1->palette();
    // Base is the palette role for the background behind the text. The system colour is resolved
    // against this window's palette once, at construction.
    pal.setColor(QPalette::Base,
                 toQColor(Color::system(system_color::kInactiveCaptionText), palette()));
    Memo1->setPalette(pal);
    // The stretch factor gives the text the extra height when the window grows, while the title
    // keeps its own.
    layout->addWidget(Memo1, 1);
}

// Show events also come after hiding or minimising, so placed_ limits the centring to the first
// one.
void THelp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!placed_ && anchor_ != nullptr) {
        placed_ = true;  // first shown over the main window, then where the user left it
        // The frame rectangle is used because move positions the frame, not the content. Ignoring
        // borders, an 800 by 600 anchor at (100, 100) has its centre at (499, 399), which puts a
        // 431 by 343 window at (284, 228).
        QRect frame = frameGeometry();
        frame.moveCenter(anchor_->frameGeometry().center());
        move(frame.topLeft());
    }
}

}  // namespace sidereon
