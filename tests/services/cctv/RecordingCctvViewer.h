/*
 * Records each viewer call as one text line in Calls: the operation's name, then its arguments
 * separated by blanks, with an empty argument written as two single quotes so a line keeps its
 * field count. Tests drain the list with Take and compare whole sequences against expected lines.
 * Every operation goes through Note, which returns false when its name is in Failing, so a test
 * scripts a refusal by name. SetViewerVisible also really shows or hides the widget, and it is
 * recorded under the name Visible with 1 or 0.
 */
#pragma once
// A viewer that writes down every call the page makes, one line each ("AddDevice 1 DDV_2004ST_VEC_00
// SN-1 ..."), so tests compare whole call sequences; a call can be scripted to fail.
#include "services/cctv/CctvViewer.h"

#include <QWidget>
#include <set>
#include <string>
#include <vector>

namespace kwo::test {

class RecordingCctvViewer : public QWidget, public ICctvViewer {
public:
    explicit RecordingCctvViewer(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("AxVECForm"));
    }

    std::vector<std::string> Calls;
    // Operations (by name) that answer failure.
    std::set<std::string> Failing;

    // Returns the calls so far and leaves Calls empty, so each check sees only what the page did
    // since the previous Take.
    std::vector<std::string> Take() { return std::exchange(Calls, {}); }

    bool SetScreenSplit(int c, int r) override { return Note("SetScreenSplit", {N(c), N(r)}); }
    bool ClearDevices() override { return Note("ClearDevices", {}); }
    bool SelectDevice(const std::string& name) override { return Note("SelectDevice", {name}); }
    bool AssignChannel(const std::string& name, int cam, int ch) override {
        return Note("AssignChannel", {name, N(cam), N(ch)});
    }
    bool StartLive() override { return Note("StartLive", {}); }
    bool StopLive() override { return Note("StopLive", {}); }
    bool PlayRecorded(std::int64_t s, std::int64_t e) override {
        return Note("PlayRecorded", {std::to_string(s), std::to_string(e)});
    }
    bool StopPlayback() override { return Note("StopPlayback", {}); }
    bool AddDevice(int kind, const std::string& name, const std::string& serial, const std::string& ip,
                   const std::string& port, int r1, int r2, const std::string& user,
                   const std::string& password) override {
        return Note("AddDevice", {N(kind), name, serial, ip, port, N(r1), N(r2), user, password});
    }
    void SetViewerVisible(bool visible) override {
        setVisible(visible);
        Note("Visible", {visible ? "1" : "0"});
    }
    QWidget* Widget() override { return this; }

private:
    static std::string N(int v) { return std::to_string(v); }
    // The line is recorded whether or not the operation is scripted to fail, so a refused call
    // still shows as the last entry of Calls. count on a set is 0 or 1, so the answer is true
    // unless the name is in Failing.
    bool Note(const std::string& op, const std::vector<std::string>& args) {
        std::string line = op;
        for (const std::string& a : args)
            line += " " + (a.empty() ? std::string("''") : a);
        Calls.push_back(line);
        return !Failing.count(op);
    }
};

} // namespace kwo::test
