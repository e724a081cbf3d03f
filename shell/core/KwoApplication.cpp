#include "shell/core/KwoApplication.h"

#include "library/IMessageDialogs.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <string_view>

namespace kwo {

void ShowApplicationException(const std::exception& e) {
    ShowMessageBox(e.what());
}

namespace {

// The file dialogs' kind column names a folder and a drive with words of their own, which the
// system's Korean catalog of this Qt lacks (its file icon provider was renamed).
class TFileKindWords final : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        if (std::string_view(context) != "QAbstractFileIconProvider")
            return {};
        const std::string_view source(sourceText);
        if (source == "Folder")
            return QStringLiteral("폴더");
        if (source == "Drive")
            return QStringLiteral("드라이브");
        if (source == "Unknown")
            return QStringLiteral("알 수 없음");
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

bool InstallQtKorean() {
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    QCoreApplication::installTranslator(new TFileKindWords(QCoreApplication::instance()));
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
