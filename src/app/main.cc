#include <QApplication>

#include "core/model.h"
#include "ui/main_window.h"
#include "ui/qt_user_dialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    sidereon::Model model;
    sidereon::TForm1 window(model);
    sidereon::QtUserDialogs dialogs(&window);
    model.dialogs = &dialogs;
    window.show();
    return app.exec();
}
