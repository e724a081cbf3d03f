// The install journal on real files: a recovery puts every file of an interrupted install back
// from whatever state each was left in (and never puts a stray second name over the old file), a
// journal that is no journal of ours changes nothing and is kept aside, a living install is waited
// for rather than recovered, only the staging folders of runs that are gone are swept, a file whose
// path cannot be written down is not installed, and a file on another file system is copied in
// whole.
#include "library/Lib.InstallJournal.h"
#include "library/Lib.MD5.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace kwo {
namespace {

namespace fs = std::filesystem;

class InstallJournal : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Temp());
        fs::create_directories(Stage());
        // A staging folder whose run is gone: its lock file is free.
        Folder.Write("tmp/stage-dead/.lock", "");
    }

    std::string Temp() const { return Folder.File("tmp") + "/"; }
    std::string Stage() const { return Temp() + "stage-dead/"; }
    std::string App() const { return Folder.Path() + "/"; }

    // A journal entry for `name` in the tree, its new bytes staged (or not) under the same name.
    std::string Entry(const std::string& name, bool hadOld, const std::string& newBytes, bool staged) const {
        if (staged)
            Folder.Write("tmp/stage-dead/" + name, newBytes);
        return R"({"folder":")" + App() + R"(","name":")" + name + R"(","staged":")" + Stage() + name +
               R"(","md5":")" + MD5OfBytes(newBytes) + R"(","old":)" + (hadOld ? "true" : "false") + "}";
    }
    void WriteJournal(const std::string& state, const std::vector<std::string>& entries) const {
        std::string files;
        for (const auto& e : entries)
            files += (files.empty() ? "" : ",") + e;
        Folder.Write("tmp/install.journal", R"({"state":")" + state + R"(","files":[)" + files + "]}");
    }
    // Each name in the tree that the install may leave behind.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> left;
        for (const auto& e : fs::recursive_directory_iterator(Folder.Path())) {
            const std::string name = e.path().filename().string();
            if (name.ends_with(".kwo-old") || name.rfind("install.journal", 0) == 0 ||
                name.rfind("stage-", 0) == 0 || name.rfind(".~kwo", 0) == 0)
                left.push_back(fs::relative(e.path(), Folder.Path()).string());
        }
        return left;
    }

    TInstallOutcome Recover(int waitMs = kInstallLockWaitMs) {
        return RecoverInterruptedInstall(
            Temp(), [this](const std::string& line) { Log += line + "\n"; }, waitMs);
    }

    test::TempFolder Folder{"install-journal"};
    std::string Log;
};

// An undo stopped anywhere leaves each file in one of these states; one recovery puts every file
// back as it was before the install, whichever state it is in.
TEST_F(InstallJournal, AnUndoPutsBackEveryFileFromEveryStateItCanBeLeftIn) {
    struct Row {
        const char* name;
        std::function<void(const std::string& file)> leave;
        bool hadOld;
        const char* expected; // nullptr: no file
    };
    const std::vector<Row> rows = {
        {"untouched, kept under its second name",
         [&](const std::string& f) {
             Folder.Write(f, "old");
             fs::create_hard_link(Folder.File(f), Folder.File(f + ".kwo-old"));
         },
         true, "old"},
        {"replaced",
         [&](const std::string& f) {
             Folder.Write(f, "new");
             Folder.Write(f + ".kwo-old", "old");
         },
         true, "old"},
        {"put back already", [&](const std::string& f) { Folder.Write(f, "old"); }, true, "old"},
        {"a stray second name from before",
         [&](const std::string& f) {
             Folder.Write(f, "old");
             Folder.Write(f + ".kwo-old", "stray");
         },
         true, "old"},
        {"its name gone, the old file kept",
         [&](const std::string& f) { Folder.Write(f + ".kwo-old", "old"); }, true, "old"},
        {"added", [&](const std::string& f) { Folder.Write(f, "new"); }, false, nullptr},
        {"not added yet", [](const std::string&) {}, false, nullptr},
    };
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string file = "f" + std::to_string(i);
        rows[i].leave(file);
        entries.push_back(
            Entry(file, rows[i].hadOld, "new", !(Folder.Exists(file) && Folder.Read(file) == "new")));
    }
    WriteJournal("undo", entries);

    EXPECT_EQ(Recover(), TInstallOutcome::Undone) << Log;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const std::string file = "f" + std::to_string(i);
        if (rows[i].expected)
            EXPECT_EQ(Folder.Read(file), rows[i].expected);
        else
            EXPECT_FALSE(Folder.Exists(file));
    }
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    // Done once, it is not done again.
    EXPECT_EQ(Recover(), TInstallOutcome::Nothing);
}

// An install whose every new file is whole is finished; one whose staged file is gone or changed
// cannot be, and is undone instead.
TEST_F(InstallJournal, AnInstallIsFinishedOnlyWhenEveryNewFileIsThere) {
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "every new file whole" : "one staged file changed");
        Folder.Write("tmp/stage-dead/.lock", "");
        Folder.Write("a", "new");
        Folder.Write("a.kwo-old", "old a");
        Folder.Write("b", "old b");
        const std::string a = Entry("a", true, "new", false);
        const std::string b = Entry("b", true, "new", true);
        if (!whole)
            Folder.Write("tmp/stage-dead/b", "new, changed");
        WriteJournal("install", {a, b});

        EXPECT_EQ(Recover(), whole ? TInstallOutcome::Installed : TInstallOutcome::Undone) << Log;
        EXPECT_EQ(Folder.Read("a"), whole ? "new" : "old a");
        EXPECT_EQ(Folder.Read("b"), whole ? "new" : "old b");
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

TEST_F(InstallJournal, AJournalThatIsNoJournalOfOursChangesNothingAndIsKeptAside) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"cut short",
         [&] {
             WriteJournal("undo", {Entry("a", true, "new", false)});
             const std::string text = Folder.Read("tmp/install.journal");
             Folder.Write("tmp/install.journal", text.substr(0, text.size() / 2));
         }},
        {"a name outside its folder", [&] { WriteJournal("undo", {Entry("../a", true, "new", false)}); }},
        {"a folder named relatively",
         [&] {
             WriteJournal("undo", {Entry("a", true, "new", false)});
             std::string text = Folder.Read("tmp/install.journal");
             text.replace(text.find(App()), 1, "");
             Folder.Write("tmp/install.journal", text);
         }},
        {"an unknown state", [&] { WriteJournal("later", {Entry("a", true, "new", false)}); }},
        {"a link", [&] { fs::create_symlink(Folder.File("a"), Folder.File("tmp/install.journal")); }},
    };
    for (const auto& [name, plant] : cases) {
        SCOPED_TRACE(name);
        Folder.Write("a", "new");
        Folder.Write("a.kwo-old", "old");
        fs::remove(Temp() + "install.journal.damaged");
        plant();
        EXPECT_EQ(Recover(), TInstallOutcome::Failed);
        EXPECT_NE(Log.find("install journal damaged"), std::string::npos) << Log;
        EXPECT_EQ(Folder.Read("a"), "new");
        EXPECT_EQ(Folder.Read("a.kwo-old"), "old");
        EXPECT_FALSE(fs::exists(fs::symlink_status(Temp() + "install.journal")));
        EXPECT_TRUE(fs::exists(fs::symlink_status(Temp() + "install.journal.damaged")));
        // Out of the way: the next start finds nothing to recover.
        EXPECT_EQ(Recover(), TInstallOutcome::Nothing);
    }
}

TEST_F(InstallJournal, ALivingRunIsLeftAloneAndOnlyTheFoldersOfRunsThatAreGoneAreSwept) {
    Folder.Write("tmp/stage-nolock/0", "killed before it held its folder");
    auto living = TStagingFolder::Make(Temp(), [](const std::string&) {});
    ASSERT_NE(living, nullptr);
    Folder.Write("a", "old");
    WriteJournal("undo", {Entry("a", true, "new", false)});
    {
        // Another run's install under way: its journal is its own, and nothing is swept meanwhile.
        const TInstallLock installing(Temp(), 0);
        ASSERT_TRUE(installing.Held());
        EXPECT_EQ(Recover(0), TInstallOutcome::Busy);
        EXPECT_TRUE(fs::exists(Temp() + "install.journal"));
        EXPECT_TRUE(fs::exists(Stage()));
    }
    EXPECT_EQ(Recover(0), TInstallOutcome::Undone) << Log;
    EXPECT_FALSE(fs::exists(Stage()));
    EXPECT_FALSE(fs::exists(Temp() + "stage-nolock"));
    EXPECT_TRUE(fs::is_directory(living->Path()));
    EXPECT_EQ(fs::status(living->Path()).permissions(), fs::perms::owner_all);
    const std::string path = living->Path();
    living.reset();
    EXPECT_FALSE(fs::exists(path));
}

// A folder whose name is no UTF-8 cannot be written into the journal: nothing is installed, and no
// exception leaves the install.
TEST_F(InstallJournal, AFileWhoseFolderCannotBeWrittenDownIsNotInstalled) {
    const std::string folder = App() + "\xC0\xFF/";
    Folder.Write("\xC0\xFF/a", "old");
    Folder.Write("tmp/stage-dead/0", "new");
    const TInstallLock lock(Temp(), 0);
    ASSERT_TRUE(lock.Held());
    EXPECT_EQ(InstallFiles(lock, Temp(), {{folder, "a", Stage() + "0", MD5OfBytes("new"), true}},
                           [this](const std::string& l) { Log += l + "\n"; }),
              TInstallOutcome::Failed);
    EXPECT_NE(Log.find("install journal not written"), std::string::npos) << Log;
    EXPECT_EQ(Folder.Read("\xC0\xFF/a"), "old");
    EXPECT_EQ(Folder.Read("tmp/stage-dead/0"), "new");
    EXPECT_FALSE(fs::exists(Temp() + "install.journal"));
}

// A journal that a recovery could not work through stays the one record of that install: a new
// install over it changes nothing, and the journal is kept as it was.
TEST_F(InstallJournal, ANewInstallLeavesAJournalStillToBeFinishedAsItIs) {
    Folder.Write("a", "old");
    Folder.Write("tmp/stage-dead/0", "new");
    WriteJournal("install", {Entry("b", true, "new b", false)});
    const std::string journal = Folder.Read("tmp/install.journal");
    const TInstallLock lock(Temp(), 0);
    ASSERT_TRUE(lock.Held());
    EXPECT_EQ(InstallFiles(lock, Temp(), {{App(), "a", Stage() + "0", MD5OfBytes("new"), true}},
                           [this](const std::string& l) { Log += l + "\n"; }),
              TInstallOutcome::Failed);
    EXPECT_NE(Log.find("an earlier install is still to be finished"), std::string::npos) << Log;
    EXPECT_EQ(Folder.Read("a"), "old");
    EXPECT_EQ(Folder.Read("tmp/install.journal"), journal);
}

TEST_F(InstallJournal, AFileOnAnotherFileSystemIsCopiedInWhole) {
    struct stat here {
    }, shm{};
    if (::stat(Folder.Path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const fs::path otherShm = fs::path("/dev/shm") / fs::path(Folder.Path()).filename();
    fs::create_directories(otherShm);
    struct Remove {
        fs::path p;
        ~Remove() { fs::remove_all(p); }
    } remove{otherShm};
    std::ofstream(otherShm / "font.ttf") << "old font";
    Folder.Write("tmp/stage-dead/0", "new font");
    fs::permissions(Stage() + "0", fs::perms::owner_read | fs::perms::owner_write);

    const TInstallLock lock(Temp(), 0);
    ASSERT_TRUE(lock.Held());
    const std::vector<TInstallFile> files = {
        {otherShm.string() + "/", "font.ttf", Stage() + "0", MD5OfBytes("new font"), true}};
    EXPECT_EQ(InstallFiles(lock, Temp(), files, [this](const std::string& l) { Log += l + "\n"; }),
              TInstallOutcome::Installed)
        << Log;
    std::ifstream in(otherShm / "font.ttf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new font");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(otherShm))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"font.ttf"});
    EXPECT_FALSE(fs::exists(Stage() + "0"));
    EXPECT_FALSE(fs::exists(Temp() + "install.journal"));
}

} // namespace
} // namespace kwo
