#include "ui/application.h"

#include <QLocale>

#include "ui/body_dialog.h"
#include "ui/main_window.h"
#include "ui/placeholder_window.h"
#include "ui/qt_user_dialogs.h"
#include "ui/splash_window.h"

namespace sidereon {

char localeDecimalSeparator() {
    QString point = QLocale::system().decimalPoint();
    return point == QStringLiteral(",") ? ',' : '.';
}

SidereonApplication::SidereonApplication(int splashTickMs) {
    model_.decimalSeparator = localeDecimalSeparator();
    form1_ = std::make_unique<TForm1>(model_);
    dialogs_ = std::make_unique<QtUserDialogs>(form1_.get());
    model_.dialogs = dialogs_.get();
    form1_->FormCreate(splashTickMs);

    form2_ = std::make_unique<TForm2>(model_, form1_.get());
    form1_->setBodyDialog(form2_.get());
    QWidget* parent = form1_.get();
    others_[0] = std::make_unique<PlaceholderWindow>("TForm3", "Hlavní Nabídka", parent);
    others_[1] = std::make_unique<PlaceholderWindow>("TForm4", "Odejít...", parent);
    others_[2] = std::make_unique<PlaceholderWindow>("THelp", "Pomoc", parent);
    others_[3] = std::make_unique<PlaceholderWindow>("Tabout", "O programu", parent);
    others_[4] = std::make_unique<PlaceholderWindow>("Teditor", "Nabídka systémů", parent);
    // A second splash instance that is never shown; its timer closes it while hidden.
    others_[5] = std::make_unique<TForm8>(splashTickMs, parent);
    others_[6] = std::make_unique<PlaceholderWindow>("TOptions", "Nastavení", parent);
    others_[7] =
        std::make_unique<PlaceholderWindow>("TOSverze", "Verze vašeho operačního systému", parent);
}

SidereonApplication::~SidereonApplication() {
    model_.dialogs = nullptr;
    for (auto& w : others_) {
        w.reset();
    }
    form2_.reset();
    form1_.reset();
}

QWidget* SidereonApplication::window(const char* className) const {
    for (const auto& w : others_) {
        if (w && w->objectName() == QLatin1String(className)) {
            return w.get();
        }
    }
    if (form2_ && form2_->objectName() == QLatin1String(className)) {
        return form2_.get();
    }
    return nullptr;
}

}  // namespace sidereon
