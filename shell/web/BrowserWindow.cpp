#include "shell/web/BrowserWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace kwo {

TBrowserWindow::TBrowserWindow(const QString& name) : QWidget(nullptr, Qt::Window), Name(name) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Caption({}, Name));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QString TBrowserWindow::Caption(const QString& pageTitle, const QString& name) {
    // As a browser names its window: the page first, then the program that shows it.
    const QString title = pageTitle.simplified();
    return title.isEmpty() ? name : title + QStringLiteral(" - TULK");
}

void TBrowserWindow::Place(int left, int top, int width, int height, bool fixedSize) {
    const QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, width, height);
    Maximised =
        width <= 0 || height <= 0 || (!fixedSize && (width >= area.width() || height >= area.height()));
    if (Maximised) {
        // The whole area already before it is maximised: a desktop without a window manager would
        // otherwise show it at the size of its contents.
        resize(area.size());
        move(area.topLeft());
        return;
    }
    resize(width, height);
    if (fixedSize)
        setFixedSize(width, height);
    // A move places the frame, where the page's own geometry would put the title bar above the
    // screen under a window manager.
    move(std::max(left, area.left()), std::max(top, area.top()));
}

void TBrowserWindow::ShowInFront() {
    if (Maximised)
        showMaximized();
    else
        show();
    raise();
    activateWindow();
}

void TBrowserWindow::SetPage(QWidget* page) {
    // The engine lays its view into the window itself.
    if (layout()->indexOf(page) < 0)
        layout()->addWidget(page);
    setWindowTitle(Caption(page->windowTitle(), Name));
    connect(page, &QWidget::windowTitleChanged, this,
            [this](const QString& title) { setWindowTitle(Caption(title, Name)); });
}

void TBrowserWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kwo
