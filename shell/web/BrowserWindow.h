#pragma once
// The one kind of window a partner or affiliated-service page opens in, whoever opens it: a window
// of the desktop's own with its title bar and close button, placed by its outer corner, named after
// the page it shows, and closed with Escape as the program's other windows are.
#include <QString>
#include <QWidget>

class QKeyEvent;

namespace kwo {

class TBrowserWindow : public QWidget {
public:
    // `name` names the window while its page has no title of its own.
    explicit TBrowserWindow(const QString& name = QStringLiteral("TULK"));

    // Puts the window's outer corner, its frame included, at `left`, `top` of the screen there (never
    // above or left of the area the desktop leaves to windows, so its title bar stays in reach), with
    // a page area of `width` x `height`; `fixedSize` keeps that size. With a width or height of 0, or
    // a resizable page area as wide or as high as that area (its frame would reach past the screen),
    // the window is shown maximised instead.
    void Place(int left, int top, int width, int height, bool fixedSize);
    // Shows the window, maximised when Place said so, in front of the others with the keyboard.
    void ShowInFront();

    // `page` fills the window; its window title, which the browser sets to the page's own title,
    // names the window from then on.
    void SetPage(QWidget* page);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What the window is called with a page titled `pageTitle` ("" for a page without a title).
    static QString Caption(const QString& pageTitle, const QString& name);

    QString Name;
    bool Maximised = false;
};

} // namespace kwo
