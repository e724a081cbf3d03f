// The shell state without a window: initialisation, the menu search, the plug-in start and its
// running check, the four kinds of menu entry with the deferred action, and the window messages.
#include "library/Lib.WebProtocol.h"
#include "library/Session.h"
#include "shell/core/ShellMessages.h"
#include "shell/core/ShellState.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace kwo {
namespace {

// Menu file shared by every test. It writes issub both as a number and as the text "1", leaves
// plugin out of 1013 and 1014, and covers the kinds isplug 0 to 3. Entry 1050 holds a submenu but
// has issub 0, so its sub-entry 1051 is never searched.
constexpr char kMenuFile[] = R"({"menulist":[
  {"menuID":"1001","x":10,"y":20,"img":"bt_a","issub":0,"plugin":"TfLMSService","isplug":0,"isLgin":"1","log_code":"10010"},
  {"menuID":"1005","x":10,"y":20,"img":"bt_b","issub":0,"plugin":"","isplug":1,"isLgin":"1","log_code":""},
  {"menuID":"1014","issub":0,"isplug":1},
  {"menuID":"1013","issub":0,"isplug":1},
  {"menuID":"1020","issub":"1","isplug":0,"submenu":[
     {"menuID":"1031","isplug":0,"plugin":"TfOther","isLgin":"0"},
     {"menuID":"1032","isplug":1}]},
  {"menuID":"1021","issub":1,"isplug":0,"submenu":[
     {"menuID":"1041","isplug":3,"plugin":"TfTaskSv4_PM","isLgin":"1","log_code":"41000"},
     {"menuID":"1042","isplug":3,"plugin":"TfOther","isLgin":"0"}]},
  {"menuID":"1022","isplug":2,"issub":0},
  {"menuID":"1023","issub":0,"isplug":2},
  {"menuID":"1050","issub":0,"submenu":[{"menuID":"1051","isplug":1}]}
]})";

// Records each host request as a short text in calls, so tests can compare whole sequences;
// requests that need no check, like HideWeatherDetail, record nothing.
struct FakeHost final : IShellHost {
    std::vector<std::string> calls;
    // Returned by ChooseSubMenu. The tests use it as a 1-based position: with 1020's sub-entries
    // 1031 and 1032, the tag 2 starts 1032, while 0 and 3 start nothing.
    int subMenuTag = 0;
    // Stays null until the fixture constructor points it at State, which is why ShowHome checks it
    // before use.
    TShellState* state = nullptr;
    void ShowLoginPage() override { calls.push_back("login"); }
    void OpenScreen(const std::string& name, const TScreenFactory&) override {
        calls.push_back("screen " + name);
    }
    void OpenMyInfo(bool flag) override { calls.push_back(flag ? "myinfo pw" : "myinfo"); }
    void OpenPaymentMenu() override { calls.push_back("payment"); }
    void OfferPartnerJoin() override { calls.push_back("partner join"); }
    int ChooseSubMenu(const std::string& id) override {
        calls.push_back("choose " + id);
        return subMenuTag;
    }
    void HideWeatherDetail() override {}
    void ShowHome() override {
        calls.push_back("home");
        // Running the pending action after recording "home" stands in for the login page posting
        // WM_SHOW_HOME, so a deferred menu runs exactly when home is shown.
        if (state)
            state->RunPendingAction();
    }
    void ReloadWeather() override { calls.push_back("weather"); }
    void Relogin() override { calls.push_back("relogin"); }
    void ShowNoticeList() override { calls.push_back("notices"); }
    void RestoreApp() override { calls.push_back("restore"); }
    void RaisePluginWindow(const std::string& title) override { calls.push_back("raise " + title); }
};

// Records every page request as "kind url extras" and answers all three kinds with ok.
struct FakeBrowser final : IBrowserWindows {
    std::vector<std::string> opened;
    // Set false to make each open report failure; the back-office test uses it to reach the
    // failed-open message.
    bool ok = true;
    // Only the address and posted data are kept; the geometry arguments and the flag are ignored.
    bool OpenPostPage(const std::string& url, const std::string& data, int, int, int, int, bool) override {
        opened.push_back("post " + url + " " + data);
        return ok;
    }
    bool OpenPage(const std::string& url) override {
        opened.push_back("page " + url);
        return ok;
    }
    // Keeps width x height, so the back-office test can check the 1024x768 window size.
    bool OpenAppWindow(const std::string& url, int, int, int w, int h) override {
        opened.push_back("app " + url + " " + std::to_string(w) + "x" + std::to_string(h));
        return ok;
    }
};

class ShellStateTest : public ::testing::Test {
protected:
    // MakeServices captures this and &Browser while State is constructed. That works only because
    // State is declared last, after every member those lambdas touch has been built.
    ShellStateTest() : State(Host, MakeServices()) {
        Host.state = &State;
        State.SetMenuFile(TJSONObject(kMenuFile));
        // The handles 11, 22 and 11 come back as the plug-in's last three launch arguments, in
        // this order.
        State.HostHandle = 11;
        State.HostAppHandle = 22;
        State.WindowHandle = 11;
        // Factories return null because FakeHost::OpenScreen never calls them. Registration alone
        // decides whether a screen class is found.
        RegisterScreenClass("TfLMSService", [](QWidget*) { return nullptr; });
        RegisterScreenClass("TfTaskSv4_PM", [](QWidget*) { return nullptr; });
        RegisterScreenClass("TfOther", [](QWidget*) { return nullptr; });
        // Only these ids get an A<id>.plu file. That is why running 1020 fails with
        // ERR_MENU_CREATE_PROCESS while 1032 starts.
        for (int id : {1005, 1013, 1014, 1032})
            InstallPlugin(id);
    }
    ~ShellStateTest() override {
        State.KillPluginProcesses();
        for (const auto& name : RegisteredScreenClasses())
            UnregisterScreenClass(name);
    }

    // The stand-in plug-in as MODULES/A<id>.plu; it writes its arguments to A<id>.plu.args.
    void InstallPlugin(int id) {
        namespace fs = std::filesystem;
        // Built with fs::path here, whereas LaunchArgs joins AppDir() and "MODULES/..." by plain
        // concatenation. The two paths agree only while AppDir() ends in a separator.
        fs::path target = fs::path(Session.AppDir()) / "MODULES" / ("A" + std::to_string(id) + ".plu");
        fs::copy_file(KWO_BINARY_DIR "/tools/kwo-plugin-standin", target,
                      fs::copy_options::overwrite_existing);
    }
    std::vector<std::string> LaunchArgs(int id) {
        std::string path = Session.AppDir() + "MODULES/A" + std::to_string(id) + ".plu.args";
        for (int i = 0; i < 500 && ::access(path.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Waits up to 300 times 10 ms (about 3 s) for the process to stop having an executable name,
    // which is taken as the process having ended.
    static bool Gone(int pid) {
        for (int i = 0; i < 300; ++i) {
            if (ProcessExeName(pid).empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Menu ids of the process records in list order, so tests can check both which plug-ins run
    // and the order they were started.
    std::vector<int> StartedMenus() {
        std::vector<int> ids;
        for (int i = 0; i < State.ProcessList.Count(); ++i)
            ids.push_back(State.ProcessList.Items(i).MenuId);
        return ids;
    }

    // The usage and password-cycle fakes record their inputs. The fake encryption wraps text as
    // E[...]+/ so the direct-run test can see both that encryption ran and that the "+" and "/"
    // were URL-encoded afterwards.
    TShellServices MakeServices() {
        TShellServices s;
        s.SendUsageLog = [this](const std::string& code) { usage.push_back(code); };
        s.CheckPasswordCycle = [this](const std::string& id, const std::string& pw) {
            cycleArgs = id + "|" + pw;
            return cycle;
        };
        s.EncryptDirectRun = [](const std::string& t) { return "E[" + t + "]+/"; };
        s.URLEncode = [](const std::string& t) { return TWebProtocol::URLEncode(t); };
        s.Browser = &Browser;
        return s;
    }
    // Copies the found entry and dereferences without a check, so it must only be given ids
    // present in the current menu file.
    TJSONObject Entry(const std::string& id) { return *State.FindMenu(id); }

    test::FakeService Service;
    // The resources give the direct-run page (65055), the mall login post (65052) and the fake
    // service's address (65053) that the mall lookup calls.
    test::ScopedSession Session{{"[Resources]\n65055=https://klv.example/RunService_directly.do\n"
                                 "65052=https://mall.example/tulkLogin.do\n65053=" +
                                 Service.BaseUrl() + "\n"}};
    test::RecordingDialogs Dialogs;
    FakeHost Host;
    FakeBrowser Browser;
    std::vector<std::string> usage;
    // What CheckPasswordCycle returns; cycleArgs keeps the last "id|pw" it was asked about.
    int cycle = 0;
    std::string cycleArgs;
    TShellState State;
};

TEST_F(ShellStateTest, InitialisedOnlyWithMenuAndMerchantData) {
    // With the menu file loaded but no merchant data yet, the state is not initialised.
    EXPECT_EQ(State.CheckInit(), ERR_NOT_INIT);
    // Only a JSON object is accepted. An array or plain words return ERR_JSON_FORMAT and leave
    // PosData empty.
    EXPECT_EQ(State.SetPosData("[1,2]"), ERR_JSON_FORMAT);
    EXPECT_EQ(State.SetPosData("plain words"), ERR_JSON_FORMAT);
    EXPECT_TRUE(State.PosData.empty());
    EXPECT_EQ(State.SetPosData(R"({"USER_ID":"shop1"})"), 0);
    EXPECT_EQ(State.CheckInit(), 0);
    // A later malformed text is refused and the previously accepted data stays in place.
    EXPECT_EQ(State.SetPosData("{broken"), ERR_JSON_FORMAT);
    EXPECT_EQ(State.PosData, R"({"USER_ID":"shop1"})");

    // The program's own login wins over the POS program's data.
    State.IsLogin = true;
    // Returns 0 yet keeps the earlier data, because IsLogin is set.
    EXPECT_EQ(State.SetPosData(R"({"USER_ID":"pos"})"), 0);
    EXPECT_EQ(State.PosData, R"({"USER_ID":"shop1"})");

    // None of these files yields a menu entry, so even with merchant data present the state is not
    // initialised.
    for (const char* file : {R"({"menulist":[]})", R"({"other":1})", "{}"}) {
        State.SetMenuFile(TJSONObject(file));
        EXPECT_EQ(State.CheckInit(), ERR_NOT_INIT) << file;
        std::string text = "kept?";
        EXPECT_EQ(State.GetMenuList(text), ERR_NOT_INIT) << file;
        // GetMenuList clears its output on failure rather than leaving the caller's old text.
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(State.RunMenu("1005"), ERR_MENU_NOT_EXISTS) << file;
    }
}

TEST_F(ShellStateTest, FindsTopLevelEntriesAndSubEntriesOfSubMenus) {
    EXPECT_EQ(State.FindMenu("1005")->GetInt("isplug"), 1);
    EXPECT_EQ(State.FindMenu("1032")->GetInt("isplug"), 1);            // issub written as the text "1"
    EXPECT_EQ(State.FindMenu("1042")->GetString("plugin"), "TfOther"); // issub written as 1
    // 1050 has a submenu but issub 0, so 1051 is not found.
    EXPECT_FALSE(State.FindMenu("1051"));                              // its parent is no sub-menu
    EXPECT_FALSE(State.FindMenu("9999"));
    EXPECT_FALSE(State.FindMenu(""));

    // Repeated ids: a top-level entry beats sub-entries; among sub-menus the last one holding it.
    State.SetMenuFile(TJSONObject(R"({"menulist":[
        {"menuID":"1","issub":1,"submenu":[{"menuID":"7","n":"first"},{"menuID":"7","n":"second"}]},
        {"menuID":"2","issub":1,"submenu":[{"menuID":"7","n":"third"}]},
        {"menuID":"3","issub":1,"submenu":[{"menuID":"3","n":"sub"}]}]})"));
    // Menu 1 holds "first" and "second" under id 7, but menu 2 comes later in the list, so its
    // "third" is returned.
    EXPECT_EQ(State.FindMenu("7")->GetString("n"), "third");
    EXPECT_FALSE(State.FindMenu("3")->Has("n"));
}

TEST_F(ShellStateTest, RunMenuStartsOncePerPluginAndForgetsEndedOnes) {
    ASSERT_EQ(State.SetPosData("{}"), 0);
    // An empty id is a parameter error and is told apart from an unknown id.
    EXPECT_EQ(State.RunMenu(""), ERR_MENU_PARAM);
    EXPECT_EQ(State.RunMenu("4242"), ERR_MENU_NOT_EXISTS);
    EXPECT_EQ(State.RunMenu("1020"), ERR_MENU_CREATE_PROCESS); // no plug-in file
    EXPECT_EQ(State.ProcessList.Count(), 0);

    EXPECT_EQ(State.RunMenu("1005"), 0);
    ASSERT_EQ(State.ProcessList.Count(), 1);
    std::vector<std::string> args = LaunchArgs(1005);
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0], "1005");
    EXPECT_EQ(args[1].size(), 13u);
    EXPECT_EQ(args[2], ProcessExeName(::getpid()));
    EXPECT_EQ((std::vector<std::string>{args[3], args[4], args[5]}),
              (std::vector<std::string>{"11", "22", "11"}));

    // The second start is refused and the running plug-in's window, titled "A" plus the id, is
    // raised.
    EXPECT_EQ(State.RunMenu("1005"), ERR_MENU_ALEADY_RUNNING);
    EXPECT_EQ(Host.calls.back(), "raise A1005");
    EXPECT_EQ(State.RunMenu("1032"), 0); // a sub-entry starts too

    // A plug-in that ended is started again; a record whose id belongs to another program is dropped.
    int first = State.ProcessList.Items(0).ProcessId;
    ::kill(first, SIGKILL);
    ASSERT_TRUE(Gone(first));
    // A record with this test's own pid is a live process but not a plug-in. The check drops it
    // together with the killed 1005 record, leaving only 1032.
    State.ProcessList.AddProcess(::getpid(), 1005);
    EXPECT_FALSE(State.IsMenuRunning(1005));
    EXPECT_EQ(StartedMenus(), (std::vector<int>{1032}));
    // With no live record left for 1005, it is started again.
    EXPECT_EQ(State.RunMenu("1005"), 0);

    // After the restart, the record at index 0 is 1032 and the one at index 1 is the new 1005.
    std::vector<int> pids = {State.ProcessList.Items(0).ProcessId, State.ProcessList.Items(1).ProcessId};
    State.KillPluginProcesses();
    EXPECT_EQ(State.ProcessList.Count(), 0);
    for (int pid : pids)
        EXPECT_TRUE(Gone(pid)) << pid;
}

TEST_F(ShellStateTest, GetMenuListGivesTheWholeFileOnOneLine) {
    std::string text;
    ASSERT_EQ(State.GetMenuList(text), 0);
    // The whole file comes back on one line and equal, as JSON, to the file that was set.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(TJSONObject(text), TJSONObject(kMenuFile));
}

TEST_F(ShellStateTest, EntriesNeedingLoginWaitForItAndRunOnceAfterwards) {
    // 1005 has isLgin "1" and no merchant data exists yet. So only the login page is asked for,
    // and the open is deferred as paOpenMenu.
    State.OpenMenu(Entry("1005"));
    EXPECT_EQ(Host.calls, (std::vector<std::string>{"login"}));
    EXPECT_EQ(State.PendingAction, paOpenMenu);
    EXPECT_EQ(State.ProcessList.Count(), 0);

    ASSERT_EQ(State.SetPosData(R"({"USER_ID":"x"})"), 0);
    Host.ShowHome(); // the login page posts WM_SHOW_HOME
    EXPECT_EQ(StartedMenus(), (std::vector<int>{1005}));
    EXPECT_EQ(State.PendingAction, paNone);
    // The pending action was cleared by the first run, so showing home again starts nothing.
    Host.ShowHome();
    EXPECT_EQ(State.ProcessList.Count(), 1); // once only

    // A screen entry: the usage code first, then the screen; an empty code sends nothing.
    State.OpenMenu(Entry("1001"));
    EXPECT_EQ(usage, (std::vector<std::string>{"10010"}));
    EXPECT_EQ(Host.calls.back(), "screen TfLMSService");
    EXPECT_EQ(gSession.TrCode, "10010");
    // 1005's empty log_code sends no usage and clears the TrCode left by 1001.
    State.OpenMenu(Entry("1005"));
    EXPECT_EQ(usage.size(), 1u);
    EXPECT_TRUE(gSession.TrCode.empty());
}

TEST_F(ShellStateTest, ScreensAndPartnerMallOpenOnlyRegisteredClasses) {
    TJSONObject unknown(R"({"menuID":"1","isplug":0,"plugin":"TfNowhere"})");
    try {
        // TfNowhere is never registered, so the open throws, and the message names the class.
        State.OpenMenu(unknown);
        FAIL() << "no error";
    } catch (const EClassNotFound& e) {
        EXPECT_STREQ(e.what(), "Class TfNowhere not found");
    }
    EXPECT_THROW(State.OpenMenu(TJSONObject(R"({"menuID":"1","isplug":3,"plugin":"TfNowhere"})")),
                 EClassNotFound);

    // Kind 0 without the login flag opens before initialisation; kind 3 needs it only with the flag.
    State.OpenMenu(Entry("1031"));
    EXPECT_EQ(Host.calls.back(), "screen TfOther");
    // 1042 is kind 3 without the login flag, and it sends no mall lookup to the service.
    State.OpenMenu(Entry("1042"));
    EXPECT_EQ(Service.Count(), 0u);
    // 1041 is kind 3 with the flag. Before initialisation it only asks for login, and still no
    // lookup is sent.
    State.OpenMenu(Entry("1041"));
    EXPECT_EQ(Host.calls.back(), "login");
    EXPECT_EQ(Service.Count(), 0u);
    ASSERT_EQ(State.SetPosData("{}"), 0);
    // The quote in the id shows, at the request check below, that the body escapes it once.
    gSession.LoginId = R"(shop"1)";

    struct Case {
        std::string reply;
        std::string message; // empty: none
        std::string opened;  // empty: no page
    } cases[] = {
        // The same encoded post as the mall screen's: "+" must not reach the mall as a blank.
        {R"({"RESULT":"SUCCESS","OBJ":{"enc_reqdata":"a+b/c==&x y"}})", "",
         "post https://mall.example/tulkLogin.do reqdata=a%2Bb%2Fc==&x%20y"},
        {R"({"RESULT":"SUCCESS","OBJ":{"other":1}})", "TULK_POSMALL_001 사용자정보 수신오류.!", ""},
        {R"({"RESULT":"FAIL","ERRCODE":"E999","MSG":"점검중"})", "점검중", ""},
        {R"({"RESULT":"SUCCESS","OBJ":null})", "", ""},
    };
    // Each case sets the canned reply, counts the messages shown so far, opens 1041 and compares
    // the first opened page and any new message with the case.
    for (const auto& c : cases) {
        Service.Reply("TULK_POSMALL_001.jt", c.reply);
        Browser.opened.clear();
        std::size_t shown = Dialogs.Messages().size();
        State.OpenMenu(Entry("1041"));
        EXPECT_EQ(Browser.opened.empty() ? "" : Browser.opened[0], c.opened) << c.reply;
        EXPECT_EQ(Dialogs.Messages().size() > shown ? Dialogs.Messages().back() : "", c.message) << c.reply;
    }
    // The first lookup's body carries the login id with its quote escaped as \".
    EXPECT_EQ(Service.Requests("TULK_POSMALL_001.jt").at(0).ReqData(), R"({"USER_ID":"shop\"1"})");
    // An HTTP 500 from the lookup shows the communication-failure message instead of parsing a
    // reply.
    Service.ReplyStatus("TULK_POSMALL_001.jt", 500);
    State.OpenMenu(Entry("1041"));
    EXPECT_EQ(Dialogs.Messages().back(), "POSMALL 고객정보 조회 통신에 실패하였습니다.");
    // Every one of the six opens of 1041 sent its code, including the one that only asked for
    // login: four cases, the 500 reply and the login wait.
    EXPECT_EQ(usage, std::vector<std::string>(6, "41000"));
}

TEST_F(ShellStateTest, DirectRunPageFollowsThePasswordCycleAnswer) {
    // 1023 is a kind 2 entry, so before initialisation it too only asks for login.
    State.OpenMenu(Entry("1023"));
    EXPECT_EQ(Host.calls.back(), "login");
    ASSERT_EQ(State.SetPosData("{}"), 0);

    gSession.KlvYN = "N";
    State.OpenMenu(Entry("1023"));
    // With KlvYN "N" only the members-only message appears and no password check is made.
    EXPECT_EQ(Dialogs.Messages().back(), "매출관리 서비스에 가입된 회원만 이용이 가능 합니다.");

    gSession.KlvYN = "Y";
    // The session keeps the id and password exactly as typed; only request bodies escape them.
    gSession.LoginId = R"(sh\op)";
    gSession.LoginPassword = R"(p"w)";
    struct Case {
        int answer;
        std::string host;
        std::string message;
    } cases[] = {
        {1, "myinfo pw", ""}, {2, "partner join", ""}, {-1, "", "매출관리 연동이 실패하였습니다. [-1]"}};
    for (const auto& c : cases) {
        cycle = c.answer;
        Host.calls.clear();
        std::size_t shown = Dialogs.Messages().size();
        State.OpenMenu(Entry("1023"));
        EXPECT_EQ(Host.calls, c.host.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.host});
        if (!c.message.empty()) {
            EXPECT_EQ(Dialogs.Messages().back(), c.message);
        } else {
            EXPECT_EQ(Dialogs.Messages().size(), shown);
        }
        EXPECT_TRUE(Browser.opened.empty());
    }
    // Only answer 0 goes on to open the direct-run page.
    cycle = 0;
    State.OpenMenu(Entry("1023"));
    EXPECT_EQ(cycleArgs, R"(sh\op|p"w)");
    EXPECT_EQ(gSession.LoginId, R"(sh\op)");
    EXPECT_EQ(gSession.LoginPassword, R"(p"w)");
    ASSERT_EQ(Browser.opened.size(), 1u);
    // The id and password are each encrypted first and then URL-encoded, giving the ID and EPD
    // parameters.
    std::string expected =
        "page https://klv.example/RunService_directly.do?ID=" + TWebProtocol::URLEncode(R"(E[sh\op]+/)") +
        "&EPD=" + TWebProtocol::URLEncode(R"(E[p"w]+/)");
    EXPECT_EQ(Browser.opened[0], expected);
}

TEST_F(ShellStateTest, BackOfficeButtonOpensTheStoredAddressOnly) {
    TJSONObject bos = Entry("1022");
    // The back-office button reads its address from the registry values BOS_IP and BOS_PORT.
    gSession.HxpYN = true;
    RegWriteString("SOFTWARE", "KWO", "BOS_IP", "192.168.0.7");
    RegWriteString("SOFTWARE", "KWO", "BOS_PORT", "8080");
    State.MenuClick(bos);
    ASSERT_EQ(Browser.opened.size(), 1u);
    EXPECT_EQ(Browser.opened[0], "app http://192.168.0.7:8080/bos 1024x768");
    EXPECT_TRUE(State.PendingMenu.has_value()); // remembered while not initialised
    EXPECT_TRUE(Host.calls.empty());            // no login needed

    // A stored IP with a blank and more text after it yields no address: no window opens and a
    // message is shown instead.
    RegWriteString("SOFTWARE", "KWO", "BOS_IP", "1.2.3.4 --disable-web-security");
    State.MenuClick(bos);
    EXPECT_EQ(Browser.opened.size(), 1u);
    EXPECT_EQ(Dialogs.Messages().back(), "Chrome 설치여부를 확인하십시오.!");

    // With a valid host but a browser that reports failure, a second message is shown.
    Browser.ok = false;
    RegWriteString("SOFTWARE", "KWO", "BOS_IP", "bos.local");
    State.MenuClick(bos);
    EXPECT_EQ(Dialogs.Messages().size(), 2u);
}

TEST_F(ShellStateTest, SubMenuChooserOpensTheChosenEntry) {
    ASSERT_EQ(State.SetPosData("{}"), 0);
    Host.subMenuTag = 0;
    // A tag of 0 picks no entry, so the chooser is the only host call.
    State.MenuClick(Entry("1020"));
    EXPECT_EQ(Host.calls, (std::vector<std::string>{"choose 1020"}));
    Host.subMenuTag = 2;
    // A tag of 2 picks 1032, the second sub-entry of 1020, which starts as a plug-in.
    State.MenuClick(Entry("1020"));
    EXPECT_EQ(StartedMenus(), (std::vector<int>{1032}));
    Host.subMenuTag = 3; // beyond the list: nothing runs
    // 1021 has two sub-entries, so tag 3 runs nothing. Not even 1041's login request follows the
    // chooser.
    State.MenuClick(Entry("1021"));
    EXPECT_EQ(Host.calls.back(), "choose 1021");
}

TEST_F(ShellStateTest, WindowMessagesRunTheirActions) {
    // Before initialisation the message asks for login and leaves an entry in PendingMenu rather
    // than starting a process.
    State.HandleWindowMessage({WM_RUN_MENU_1013, 0, 0});
    EXPECT_EQ(Host.calls, (std::vector<std::string>{"login"}));
    ASSERT_TRUE(State.PendingMenu);
    EXPECT_EQ(State.PendingMenu->GetString("plugin"), "A1005");

    ASSERT_EQ(State.SetPosData("{}"), 0);
    // Once merchant data exists, showing home runs the deferred entry and starts menu 1013.
    State.HandleWindowMessage({WM_SHOW_HOME, 0, 0}); // the deferred 1013 runs now
    EXPECT_EQ(StartedMenus(), (std::vector<int>{1013}));
    State.HandleWindowMessage({WM_RUN_MENU_1014, 0, 0});
    EXPECT_EQ(StartedMenus(), (std::vector<int>{1013, 1014}));

    gSession.TrCode = "55555";
    // The usage message sends whatever code gSession.TrCode holds at that moment.
    State.HandleWindowMessage({WM_POST_USAGE, 0, 0});
    EXPECT_EQ(usage, (std::vector<std::string>{"55555"}));

    Host.calls.clear();
    // 1234 is a message the state does not handle. The expected list holds only what the known
    // messages asked of the host.
    for (std::uint32_t m : {WM_WEATHER_RELOAD, WM_RELOGIN, WM_SHOW_NOTICE_LIST, WM_SHOW_MYINFO,
                            WM_RESTORE_APP, WM_OPEN_PASSWORD_CHANGE, 1234u})
        State.HandleWindowMessage({m, 0, 0});
    EXPECT_EQ(Host.calls, (std::vector<std::string>{"weather", "home", "relogin", "notices", "home",
                                                    "myinfo pw", "restore"}));
}

// Each case lists stored ip, port and the expected address, where "" means refused. Refused are an
// empty ip or port, a port of 0 or above 65535, a port with non-digits, and a host starting with
// "-", holding "/", a blank, or ":" and "@".
TEST(ShellStateHelpers, BackOfficeAddressAndStoredTextForms) {
    struct {
        const char *ip, *port, *url;
    } cases[] = {
        {"10.0.0.1", "80", "http://10.0.0.1:80/bos"},
        {"bos-host.local", "65535", "http://bos-host.local:65535/bos"},
        {"", "80", ""},
        {"10.0.0.1", "", ""},
        {"10.0.0.1", "0", ""},
        {"10.0.0.1", "65536", ""},
        {"10.0.0.1", "80x", ""},
        {"-x", "80", ""},
        {"a/b", "80", ""},
        {"a b", "80", ""},
        {"a:1@evil", "80", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TShellState::BackOfficeAddress(c.ip, c.port, "bos"), c.url) << c.ip << ":" << c.port;
    // A path with a blank is refused even when host and port are valid.
    EXPECT_EQ(TShellState::BackOfficeAddress("h", "1", "b o"), "");

    // Only http(s) addresses with a real host are openable. Other schemes, blanks, an empty host
    // and a host beginning with dashes are all refused.
    EXPECT_TRUE(IsOpenableWebAddress("https://a.example/x?y=1"));
    EXPECT_FALSE(IsOpenableWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(IsOpenableWebAddress("javascript:alert(1)"));
    EXPECT_FALSE(IsOpenableWebAddress("http://a b"));
    EXPECT_FALSE(IsOpenableWebAddress("http://"));
    EXPECT_FALSE(IsOpenableWebAddress("http://--user-data-dir=/tmp"));
}

} // namespace
} // namespace kwo
