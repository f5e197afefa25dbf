#pragma once

#include <QDialog>

namespace sidereon {

// A window of the program that is created at start-up with its class name and caption and
// kept hidden; its contents arrive with the commands that open it.
class PlaceholderWindow : public QDialog {
  public:
    PlaceholderWindow(const char* className, const char* caption, QWidget* parent)
        : QDialog(parent) {
        setObjectName(QString::fromLatin1(className));
        setWindowTitle(QString::fromUtf8(caption));
    }
};

}  // namespace sidereon
