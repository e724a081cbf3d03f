#include "dialogs/QtFileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace kwo {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

std::string TQtFileChooser::OpenFile(const TFileChoice& choice) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), Q(choice.Caption), Q(choice.Folder),
                                        Q(choice.Filter))
        .toStdString();
}

std::string TQtFileChooser::SaveFile(const TFileChoice& choice) {
    QString start = Q(choice.SuggestedName);
    if (!choice.Folder.empty())
        start = QDir(Q(choice.Folder)).filePath(start);
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), Q(choice.Caption), start,
                                        Q(choice.Filter))
        .toStdString();
}

} // namespace kwo
