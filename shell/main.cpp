// KWO's entry. Until the main window lands this shows a placeholder window so the install tree
// and the run command can be exercised end to end.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("TULK"));
    window.setWindowTitle(QStringLiteral("TULK"));
    window.setFixedSize(1024, 768);
    window.setAlignment(Qt::AlignCenter);
    window.show();
    return app.exec();
}
