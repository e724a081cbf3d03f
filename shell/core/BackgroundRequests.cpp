#include "shell/core/BackgroundRequests.h"

#include "library/Lib.WebProtocol.h"
#include "shell/core/RequestWait.h"
#include "shell/core/ShellCore.h"

#include <QMetaObject>
#include <atomic>
#include <exception>
#include <thread>
#include <utility>

namespace kwo {

struct TBackgroundRequests::TJob {
    TWebProtocol Web;
    std::thread Thread;
    std::atomic<bool> Cancelled{false};
    TAnswer Answer;
    TOnAnswer OnAnswer;
};

TBackgroundRequests::TBackgroundRequests(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("BackgroundRequests"));
}

TBackgroundRequests::~TBackgroundRequests() {
    for (const auto& job : Jobs)
        job->Cancelled = true;
    for (const auto& job : Jobs) {
        // Broken off even if it has not begun yet.
        job->Web.Abort();
        job->Thread.join();
    }
}

void TBackgroundRequests::Post(std::string url, std::string body, int timeoutMs, TOnAnswer onAnswer) {
    auto job = std::make_shared<TJob>();
    job->Web.SetTimeout(timeoutMs);
    job->OnAnswer = std::move(onAnswer);
    Jobs.push_back(job);
    job->Thread = std::thread([this, job, url = std::move(url), body = std::move(body)] {
        if (!job->Cancelled) {
            job->Answer.Ok = job->Web.Request(url, "POST", body);
            job->Answer.Text = std::move(job->Web.ResponseText);
        }
        // Dropped unseen when the owner is gone by then; the owner waits for this thread first.
        // An answer may log in or show a page: not under a screen that waits for its server.
        QMetaObject::invokeMethod(
            this, [this, job] { AfterRequestWait(this, [this, job] { Deliver(job); }); },
            Qt::QueuedConnection);
    });
}

void TBackgroundRequests::Deliver(const std::shared_ptr<TJob>& job) {
    Jobs.remove(job);
    if (job->Thread.joinable())
        job->Thread.join();
    if (job->Cancelled || !job->OnAnswer)
        return;
    try {
        job->OnAnswer(job->Answer);
    } catch (const std::exception& e) {
        TShellCore::Log(std::string("a background answer could not be used: ") + e.what());
    }
}

TBackgroundRequests& TBackgroundRequests::Of(QObject& owner) {
    if (auto* requests = owner.findChild<TBackgroundRequests*>(QStringLiteral("BackgroundRequests"),
                                                               Qt::FindDirectChildrenOnly))
        return *requests;
    return *new TBackgroundRequests(&owner);
}

} // namespace kwo
