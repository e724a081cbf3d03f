// The MMS picture of the messaging screen's compose tab, offscreen against a real HTTP server: the
// picture is checked and drawn by the picture reader (the build's, or a stand-in that plays a
// part), never by the program; the window and the POS program's calls go on while it works; a
// reader that is missing, killed or dies attaches nothing and says the picture was not checked;
// crafted files are refused or taken through the screen's own path, and honest ones drawn.
#include "messaging/lms/uLMSPreview.h"
#include "messaging/lms/uLMSSend.Model.h"
#include "messaging/lms/uLMSService.h"
#include "tests/messaging/lms/LmsScreenTest.h"

#include "library/crypto/Lib.Crypt.h"
#include "shell/core/RequestWait.h"
#include "shell/core/ShellCore.h"
#include "tests/shell/core/NullShellHost.h"
#include "tests/support/FakeReader.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ProcessLook.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QImage>
#include <QLabel>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace kwo {
namespace {

using namespace test;

// Premultiplied ARGB as the reader sends it.
constexpr std::uint32_t kGreen = 0xFF00FF00u;

std::string AnswerBytes(const TPictureAnswer::THead& head, const std::vector<std::uint32_t>& pixels = {}) {
    return std::string(reinterpret_cast<const char*>(&head), sizeof head) +
           std::string(reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(std::uint32_t));
}

bool Near(QColor colour, int red, int green, int blue) {
    return std::abs(colour.red() - red) < 40 && std::abs(colour.green() - green) < 40 &&
           std::abs(colour.blue() - blue) < 40;
}

// The processes this test program started that are still there once they are `expected` (readers
// that answered are collected in the background), waiting up to ten seconds.
std::vector<int> ChildrenOnceSettled(const std::vector<int>& expected = {}) {
    for (int i = 0; i < 1000 && ChildrenOf(::getpid()) != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ChildrenOf(::getpid());
}

class PictureTest : public LmsScreenTest {
protected:
    void SetUp() override {
        LmsScreenTest::SetUp();
        ShowComposeTab(form);
    }

    std::string File(const std::string& name, const std::string& bytes) {
        folder.Write(name, bytes);
        return folder.File(name);
    }

    // Chooses `path` with "찾아보기".
    void Attach(const std::string& path) {
        files.ExpectOpen(path);
        ClickOn(form.btnFileAdd);
    }

    QImage Shown() const { return form.imgAttach->pixmap().toImage(); }

    TempFolder folder;
    TfLMSService form{nullptr, nullptr};
};

TEST_F(PictureTest, TheScreenAndItsPreviewDrawThePictureTheReaderDrew) {
    // A red and blue file, and a reader that answers a green picture of 3 x 2.
    const std::string bytes = JpegBytes({.Width = 120, .Height = 80, .Halves = true});
    const std::string path = File("사진.jpg", bytes);
    TFakeReader reader(session.AppDir(), "KWO_PICTURE_READER",
                       AnswerBytes({0, 120, 80, 3, 2, 0}, std::vector<std::uint32_t>(6, kGreen)), "exit");
    Attach(path);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_GT(reader.Pid(), 0);
    // The reader got the bytes read and the box the screen draws in.
    TPictureRequest request;
    const std::string sent = reader.Request();
    ASSERT_TRUE(DecodePictureRequest(sent, request));
    EXPECT_EQ(request.Bytes, bytes);
    EXPECT_EQ(request.Box.Width, form.imgAttach->width());
    EXPECT_EQ(request.Box.Height, form.imgAttach->height());

    EXPECT_EQ(form.AttachPath, path);
    EXPECT_EQ(form.AttachData, Base64Encode(bytes));
    EXPECT_EQ(form.lblMsgType->text(), QStringLiteral("MMS"));
    ASSERT_TRUE(form.imgAttach->isVisible());
    const QImage shown = Shown();
    EXPECT_EQ(shown.size(), QSize(186, 124)); // 3 x 2 fitted into 330 x 124
    EXPECT_TRUE(Near(shown.pixel(10, 10), 0, 255, 0));
    EXPECT_TRUE(Near(shown.pixel(175, 110), 0, 255, 0));

    bool previewed = false;
    auto preview = WhenShown<TfLMSPreview>([&](TfLMSPreview& p) {
        previewed = true;
        EXPECT_TRUE(p.imgAttach->isVisible());
        const QImage small = p.imgAttach->pixmap().toImage();
        EXPECT_EQ(small.size(), QSize(120, 80)); // 3 x 2 fitted into 260 x 80
        EXPECT_TRUE(Near(small.pixel(60, 40), 0, 255, 0));
        ClickOn(p.btnViewClose);
    });
    ClickOn(form.btnPreview);
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(ChildrenOnceSettled().empty());
}

TEST_F(PictureTest, AReaderMissingKilledDyingOrLyingAttachesNothingAndSaysThePictureWasNotChecked) {
    const std::string path = File("매장.jpg", JpegBytes({.Width = 120, .Height = 80}));
    const std::string unchecked =
        "사진을 확인하지 못하여 첨부할 수 없습니다. 다시 시도해 주십시오.\n(매장.jpg)";
    const struct {
        const char* what;
        std::string answer;
        const char* then;
        std::string message;
    } cases[] = {
        {"missing", "", "", "사진을 확인하는 구성 요소가 설치되어 있지 않아 첨부할 수 없습니다.\n(매장.jpg)"},
        {"killed", "", "killed", unchecked},
        {"dies halfway", AnswerBytes({0, 120, 80, 3, 2, 0}).substr(0, 10), "crash", unchecked},
        {"a picture larger than the box", AnswerBytes({0, 120, 80, 331, 2, 0}), "stall", unchecked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFakeReader reader(session.AppDir(), "KWO_PICTURE_READER", c.answer, c.then);
        if (!*c.then)
            ::setenv("KWO_PICTURE_READER", folder.File("no-reader").c_str(), 1);
        dialogs.ExpectMessage(c.message);
        Attach(path);
        EXPECT_TRUE(dialogs.Done());
        EXPECT_EQ(form.AttachPath, "");
        EXPECT_EQ(form.AttachData, "");
        EXPECT_FALSE(form.imgAttach->isVisible());
        EXPECT_EQ(form.lblMsgType->text(), QStringLiteral("SMS"));
        EXPECT_TRUE(ChildrenOnceSettled().empty());
    }
    // The build's reader takes it.
    Attach(path);
    EXPECT_EQ(form.AttachPath, path);
    EXPECT_TRUE(dialogs.Done());
}

// As the POS program calls while a picture is checked: its calls are answered by the window's
// thread meanwhile, and the window's timers run, whatever the reader does (this one never answers
// and is killed in the end, as the user or the system might).
TEST_F(PictureTest, TheWindowAndThePosProgramsCallsGoOnWhileAPictureIsChecked) {
    PrivateBus bus;
    ASSERT_TRUE(bus.Ok());
    TWindowRequestWaiter waiter;
    NullHost host;
    TShellCore core(host, TShellServices{});
    ASSERT_TRUE(core.PublishAutomation(false));
    const std::vector<int> daemon = ChildrenOf(::getpid());

    const std::string path = File("매장.jpg", JpegBytes({.Width = 120, .Height = 80}));
    TFakeReader reader(session.AppDir(), "KWO_PICTURE_READER", "", "stall");
    std::atomic<bool> started{false}, answered{false}, stillChecking{false};
    std::thread pos([&] {
        if (!(started = reader.WaitStarted()))
            return;
        QDBusConnection connection =
            QDBusConnection::connectToBus(QString::fromStdString(bus.BusAddress()), "pos");
        const QDBusMessage reply = connection.call(
            QDBusMessage::createMethodCall("com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO", "GetMenuList")
                << QString(),
            QDBus::Block, 60000);
        answered = reply.type() == QDBusMessage::ReplyMessage;
        // The reader is still at it: the answer came while the window waited for it.
        stillChecking = ::kill(reader.Pid(), 0) == 0 && StatOf(reader.Pid()).State != 'Z';
        ::kill(reader.Pid(), SIGKILL);
        QDBusConnection::disconnectFromBus("pos");
    });
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    clock.start(10);
    dialogs.ExpectMessage("사진을 확인하지 못하여 첨부할 수 없습니다. 다시 시도해 주십시오.\n(매장.jpg)");
    Attach(path);
    const int ticksWhileChecking = ticks;
    pos.join();
    EXPECT_TRUE(started);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(stillChecking);
    EXPECT_GT(ticksWhileChecking, 0);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(form.AttachPath, "");
    EXPECT_FALSE(form.imgAttach->isVisible());
    EXPECT_EQ(ChildrenOnceSettled(daemon), daemon);
}

// Files made to cost the decoders much in few bytes, through the screen and the build's reader:
// refused as too complex, or taken and drawn when within the bounds; honest pictures as before.
TEST_F(PictureTest, CraftedPicturesAreRefusedOrTakenAndHonestOnesDrawn) {
    const std::string tooComplex = "사진이 너무 크거나 복잡하여 첨부할 수 없습니다.\n(%s)";
    const std::string texts = WithPngChunks(PngBytes({.Width = 16, .Height = 16, .Halves = true}),
                                            PngTextChunk(7'900'000), 60, false);
    ASSERT_LT(texts.size(), std::size_t(kMmsPictureLimit));
    const struct {
        const char* name;
        std::string bytes;
        bool taken;
        QSize shown{};
    } cases[] = {
        {"photo.jpg", JpegBytes({.Width = 1280, .Height = 960, .Halves = true}), true, QSize(165, 124)},
        {"screen.png", PngBytes({.Width = 640, .Height = 480, .Halves = true}), true, QSize(165, 124)},
        // 60 texts of 7.9 MB each in 7 KB: passed over unread.
        {"texts.png", texts, true, QSize(124, 124)},
        // 4096 x 4096, arithmetic-coded, its DC scan 22 times over, in under a kilobyte.
        {"repeated.jpg",
         CraftedJpegBytes({.Width = 4096, .Height = 4096, .Scans = 0, .Arithmetic = true, .DcScans = 22}),
         false},
        // 8192 x 8192 and 460 scans of end-of-band runs.
        {"scans.jpg", CraftedJpegBytes(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.btnImgDeleteClick();
        if (!c.taken) {
            std::string message = tooComplex;
            message.replace(message.find("%s"), 2, c.name);
            dialogs.ExpectMessage(message);
        }
        Attach(File(c.name, c.bytes));
        EXPECT_TRUE(dialogs.Done());
        EXPECT_EQ(form.imgAttach->isVisible(), c.taken);
        EXPECT_EQ(form.AttachData, c.taken ? Base64Encode(c.bytes) : "");
        if (!c.taken)
            continue;
        const QImage shown = Shown();
        EXPECT_EQ(shown.size(), c.shown);
        EXPECT_TRUE(Near(shown.pixel(2, shown.height() / 2), 255, 0, 0));
        EXPECT_TRUE(Near(shown.pixel(shown.width() - 3, shown.height() / 2), 0, 0, 255));
    }
    EXPECT_TRUE(ChildrenOnceSettled().empty());
}

} // namespace
} // namespace kwo
