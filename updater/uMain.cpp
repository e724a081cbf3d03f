#include "updater/uMain.h"

#include "updater/uUtils.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <thread>

namespace kwo {

namespace {

QProgressBar* MakeGauge(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setGeometry(x, y, w, h);
    bar->setTextVisible(true);
    bar->setFormat("%p%");
    bar->setAlignment(Qt::AlignCenter);
    bar->setRange(0, 1);
    bar->setValue(0);
    return bar;
}

QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(x, y, 417, 23);
    return label;
}

// Progress bars count in int; a list larger than that is shown in kilobytes.
int Scaled(std::int64_t bytes) {
    return static_cast<int>(gTotalSize > 0x7FFFFFFF ? bytes / 1024 : bytes);
}

// The download under way. The process may end in the middle of one without coming back here:
// Qt ends it with exit() when its X server goes away. The download is then broken off and waited
// for before anything it uses goes (the log's name, the list, the HTTP client): made after the
// updater's process-wide values, this ends before them.
struct TRunningDownload {
    std::thread Thread;
    std::atomic<bool>* Cancel = nullptr;
    ~TRunningDownload() {
        if (!Thread.joinable())
            return;
        *Cancel = true;
        if (gWebProtocol)
            gWebProtocol->CloseHandles();
        Thread.join();
    }
};

TRunningDownload& RunningDownload() {
    static TRunningDownload running;
    return running;
}

} // namespace

TfMain::TfMain(QWidget* parent) : QDialog(parent) {
    setObjectName("fMain");
    setWindowTitle(QStringLiteral("업데이트"));
    // A single border and no border icons: the window draws its own border and caption, as the
    // program's skinned windows do, since some window managers put buttons on every frame they draw
    // whatever a window asks. The window manager's close (its keys, its task list) still reaches the
    // window, and cancels.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(800, 235);
    setStyleSheet("QDialog#fMain { background: #f4f6f9; }"
                  "QLabel#labTitle { font-size: 16px; font-weight: bold; color: #1d3b66; }"
                  "QProgressBar { border: 1px solid #9fb3cc; border-radius: 3px; background: white; }"
                  "QProgressBar::chunk { background: #3d7bd0; }");

    labTitle = new QLabel(QStringLiteral("업데이트"), this);
    labTitle->setObjectName("labTitle");
    labTitle->setGeometry(16, 10, 400, 30);
    lbText = MakeLabel(this, "lbText", 16, 70, QString());
    lbTextAll = MakeLabel(this, "lbTextAll", 18, 144, QString());
    ProgressOne = MakeGauge(this, "ProgressOne", 16, 93, 760, 42);
    ProgressAll = MakeGauge(this, "ProgressAll", 16, 167, 760, 40);
    bsSkinButton1 = new QPushButton(QStringLiteral("취소"), this);
    bsSkinButton1->setObjectName("bsSkinButton1");
    bsSkinButton1->setGeometry(690, 3, 108, 37);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TfMain::CancelClick);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TfMain::~TfMain() {
    if (gWebProtocol)
        gWebProtocol->OnProgress = nullptr;
}

void TfMain::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0x5a, 0x77, 0x9e));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The caption's band moves the window, as a title bar does. As the program's own title bar does, the
// window manager's move starts only once the pointer is dragged: started on the press, a quick
// click's release can reach the server before the manager takes the pointer, which then drags the
// window until the next click.
void TfMain::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().y() < kCaptionHeight) {
        CaptionPress = event->globalPosition().toPoint();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TfMain::mouseMoveEvent(QMouseEvent* event) {
    if (!CaptionPress || !(event->buttons() & Qt::LeftButton))
        return QDialog::mouseMoveEvent(event);
    if ((event->globalPosition().toPoint() - *CaptionPress).manhattanLength() <
        QApplication::startDragDistance())
        return;
    CaptionPress.reset();
    if (StartMove)
        StartMove();
    else if (windowHandle())
        windowHandle()->startSystemMove();
}

void TfMain::mouseReleaseEvent(QMouseEvent* event) {
    CaptionPress.reset();
    QDialog::mouseReleaseEvent(event);
}

void TfMain::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!FStarted) {
        FStarted = true;
        QTimer::singleShot(0, this, &TfMain::WMStartDown);
    }
}

void TfMain::reject() {
    // Escape or the window manager's close act as the cancel button, never as a silent close.
    CancelClick();
}

void TfMain::CancelClick() {
    FCancel = true;
    if (gWebProtocol)
        gWebProtocol->CloseHandles();
    if (!FRunning)
        done(mrCancelled);
}

void TfMain::DownloadProgress(int, int sofar, int) {
    // Called on the download's worker: the bar is set on the window's own thread.
    QMetaObject::invokeMethod(
        this, [this, sofar] { ProgressOne->setValue(std::min(sofar, ProgressOne->maximum())); },
        Qt::QueuedConnection);
}

void TfMain::WMStartDown() {
    if (gDownLoadList.empty()) {
        done(mrNothing);
        return;
    }
    FRunning = true;
    gWebProtocol->OnProgress = [this](int chunk, int sofar, int length) {
        DownloadProgress(chunk, sofar, length);
    };
    ProgressAll->setRange(0, std::max(1, Scaled(gTotalSize)));
    ProgressAll->setValue(0);
    const int count = static_cast<int>(gDownLoadList.size());
    bool allDownloaded = true;
    std::int64_t doneSize = 0;
    for (int i = 0; i < count && !FCancel; ++i) {
        const TDownLoadList& record = gDownLoadList[static_cast<std::size_t>(i)];
        lbTextAll->setText(QStringLiteral("전체 (%1/%2) 진행중").arg(i + 1).arg(count));
        const std::string name = record.FileName.substr(record.FileName.find_last_of("/\\") + 1);
        lbText->setText(QStringLiteral("파일 다운로드 중(%1) ").arg(QString::fromStdString(name)));
        ProgressOne->setRange(0, std::max(1, static_cast<int>(record.Size)));
        ProgressOne->setValue(0);

        // The transfer runs on a worker so the window stays responsive and the cancel button works.
        bool ok = false;
        QEventLoop loop;
        TRunningDownload& running = RunningDownload();
        running.Cancel = &FCancel;
        running.Thread = std::thread([&] {
            ok = DownloadRecord(record, static_cast<std::size_t>(i), FCancel);
            QMetaObject::invokeMethod(
                &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        loop.exec();
        running.Thread.join();
        if (!ok || FCancel) {
            // Nothing of the list is installed once one file is missing, so the rest need not come.
            allDownloaded = false;
            break;
        }
        ProgressOne->setValue(ProgressOne->maximum());
        doneSize += record.Size;
        ProgressAll->setValue(std::min(Scaled(doneSize), ProgressAll->maximum()));
        ProgressAll->repaint();
    }
    gWebProtocol->OnProgress = nullptr;
    if (allDownloaded && !FCancel) {
        Result = InstallStaged(gDownLoadList);
        if (Result == TInstallResult::Installed)
            gSelfUpdate = std::any_of(gDownLoadList.begin(), gDownLoadList.end(),
                                      [](const TDownLoadList& r) { return r.PathName == "UPDATE"; });
    } else {
        UpdaterLog("update not installed, the program files are unchanged");
    }
    CleanStaging();
    FRunning = false;
    done(FCancel ? mrCancelled : mrDone);
    UpdaterLog("WMSTARTDOWN compelte");
}

} // namespace kwo
