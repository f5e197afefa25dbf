#include <QApplication>
#include <QIcon>

#include "ui/application.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/sidereon.svg")));
    QApplication::setApplicationName(QStringLiteral("Sidereon"));
    sidereon::SidereonApplication sidereon;
    sidereon.mainWindow().show();
    return app.exec();
}
