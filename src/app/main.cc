#include <QApplication>

#include "ui/application.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    sidereon::SidereonApplication sidereon;
    sidereon.mainWindow().show();
    return app.exec();
}
