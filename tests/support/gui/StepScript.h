#pragma once
// A flow driven from a timer, one step after another, each once its condition holds: for flows in
// which the program runs loops of its own that a waiting test would hold open (a picker's list
// waits for its choice in a loop of its own, and a test that waited inside a step would keep that
// loop, and the list, open under it until the step returned). Each step runs in whatever loop is
// innermost when its condition comes, and returns to it at once. A step whose condition does not
// come within the deadline fails the test, and the script then runs its `abandon` so that the flow
// under test ends.
//
//     test::StepScript script;
//     script.Then("the list is open", [&] { return picker->IsOpen(); }, [&] { pointer.Press(); });
//     script.Start([&] { form.SetModalResult(mrCancel); });
//     form.ShowModal();                      // the steps run inside
//     EXPECT_TRUE(script.Done());
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kwo::test {

class StepScript {
public:
    // Adds a step: `action` runs once `ready` holds.
    StepScript& Then(std::string what, std::function<bool()> ready, std::function<void()> action = {}) {
        Steps.push_back({std::move(what), std::move(ready), std::move(action)});
        return *this;
    }

    // Starts the steps; each may wait up to `perStep` for its condition.
    void Start(std::function<void()> abandon, std::chrono::milliseconds perStep = std::chrono::seconds(20)) {
        Abandon = std::move(abandon);
        Deadline = perStep;
        Next = 0;
        Clock.start();
        Timer.setInterval(10);
        QObject::connect(&Timer, &QTimer::timeout, &Timer, [this] { Tick(); });
        Timer.start();
    }

    // True once every step has run.
    bool Done() const { return Next == Steps.size(); }

private:
    struct TStep {
        std::string What;
        std::function<bool()> Ready;
        std::function<void()> Action;
    };

    void Tick() {
        if (Next >= Steps.size()) {
            Timer.stop();
            return;
        }
        TStep& step = Steps[Next];
        if (!step.Ready()) {
            if (Clock.hasExpired(Deadline.count())) {
                Timer.stop();
                ADD_FAILURE() << "never came: " << step.What;
                if (Abandon)
                    Abandon();
            }
            return;
        }
        // Counted before it runs: an action that runs a loop of its own has the next steps run
        // inside that loop.
        ++Next;
        Clock.restart();
        if (step.Action)
            step.Action();
    }

    std::vector<TStep> Steps;
    std::size_t Next = 0;
    std::function<void()> Abandon;
    std::chrono::milliseconds Deadline{};
    QElapsedTimer Clock;
    QTimer Timer;
};

} // namespace kwo::test
