#pragma once
// The progress window of an update: two bars (the file under way, the whole list) and the cancel
// button. Showing it starts the download loop; the files are installed only after every download
// of the list succeeded, so a cancel or a failure leaves the installed program as it was.
#include "updater/uUtils.h"

#include <QDialog>
#include <QPoint>

#include <atomic>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kwo {

class TfMain : public QDialog {
public:
    // Modal results of the download loop.
    enum { mrDone = 1, mrNothing = 2, mrCancelled = 3 };

    explicit TfMain(QWidget* parent = nullptr);
    ~TfMain() override;

    QLabel* labTitle = nullptr;
    QLabel* lbText = nullptr;
    QLabel* lbTextAll = nullptr;
    QProgressBar* ProgressOne = nullptr;
    QProgressBar* ProgressAll = nullptr;
    QPushButton* bsSkinButton1 = nullptr;

    std::atomic<bool> FCancel{false};
    // What became of the list: installed whole, or nothing of it.
    TInstallResult Result = TInstallResult::Failed;

    // The download loop; runs once the window is shown.
    void WMStartDown();
    // Bytes of the current file so far, from the HTTP client's worker.
    void DownloadProgress(int chunk, int sofar, int length);
    void CancelClick();
    // Escape or the window manager's close act as the cancel button.
    void reject() override;

    // The band at the top that holds the caption and the cancel button; a drag started on it moves
    // the window.
    static constexpr int kCaptionHeight = 43;
    // Starts that move; unset, the window manager moves the window. Tests count the moves here.
    std::function<void()> StartMove;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Where the left button went down on the band, until it is released or the drag begins.
    std::optional<QPoint> CaptionPress;
    bool FStarted = false;
    bool FRunning = false;
};

} // namespace kwo
