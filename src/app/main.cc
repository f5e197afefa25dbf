#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/application.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/sidereon.svg")));
    QApplication::setApplicationName(QStringLiteral("Sidereon"));
    // The program speaks Czech; so should the toolkit's own dialogs (file and colour pickers).
    QTranslator qtTranslations;
    if (qtTranslations.load(QStringLiteral("qtbase_cs"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTranslations);
    }
    sidereon::SidereonApplication sidereon;
    sidereon.mainWindow().show();
    return app.exec();
}
