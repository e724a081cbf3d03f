#include "shell/KwoApplication.h"

#include "library/IMessageDialogs.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kwo {

void ShowApplicationException(const std::exception& e) {
    ShowMessageBox(e.what());
}

bool InstallQtKoreanTranslations() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    // The widgets' texts, and the web engine's page menus once a page is shown.
    for (const char* catalog : {"qtbase_ko", "qtwebengine_ko"}) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QString::fromLatin1(catalog), folder) &&
            QCoreApplication::installTranslator(translator)) {
            any = true;
        } else {
            delete translator;
        }
    }
    return any;
}

} // namespace kwo
