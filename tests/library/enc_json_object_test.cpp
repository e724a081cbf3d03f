// TEncJSONObject on real files: plain and packed reading, packed writing, defaults and bad files.
#include "library/Lib.CP949.h"
#include "library/Lib.JSON.h"
#include "library/Lib.lzo.h"
#include "library/Lib.lzoUtils.h"
#include "library/TEncJSONObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace kwo;
namespace fs = std::filesystem;

namespace {

class EncJSONObject : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("KWO_TEST_TMP");
        fs::path base = root ? fs::path(root) : fs::temp_directory_path();
        fs::create_directories(base);
        std::string pattern = (base / "encjson-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }
    void TearDown() override {
        SetPackingKey(DefaultPackingKey);
        fs::remove_all(Dir);
    }

    std::string PathOf(const std::string& name) const { return (Dir / name).string(); }
    std::string Write(const std::string& name, std::string_view bytes) const {
        std::ofstream(PathOf(name), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return PathOf(name);
    }
    // What a packed file holds, read with the unit's own reader but without the object.
    static std::string Unpacked(const std::string& path) {
        std::stringstream out;
        EXPECT_TRUE(ConvertFileToStream(path, out, PackingKey()));
        return out.str();
    }

    fs::path Dir;
};

} // namespace

TEST_F(EncJSONObject, MissingFileGivesAnEmptyObject) {
    TEncJSONObject missing(PathOf("menuList.cfg"));
    EXPECT_EQ(missing.Length(), 0);
    EXPECT_EQ(missing.FileName, "");
    EXPECT_EQ(missing.WasPacked, 0);
    EXPECT_FALSE(missing.Save()); // bound to no file, so there is nowhere to write

    TEncJSONObject noName("");
    EXPECT_EQ(noName.Length(), 0);
}

TEST_F(EncJSONObject, PlainFileReadsLenientlyAndSavesPacked) {
    const std::string path = Write("setting.cfg", "{a:1}");
    TEncJSONObject settings(path);
    EXPECT_EQ(settings.GetInt("a"), 1);
    EXPECT_EQ(settings.FileName, path);
    EXPECT_EQ(settings.WasPacked, 0);

    settings.Put("autoinfo", "Y");
    settings.Save();
    EXPECT_EQ(GetFilePackKind(path), pkPacked);
    EXPECT_EQ(Unpacked(path), "{\"a\":1,\"autoinfo\":\"Y\"}\r\n");

    TEncJSONObject again(path);
    EXPECT_EQ(again.WasPacked, 1);
    EXPECT_EQ(again, settings);
}

TEST_F(EncJSONObject, PackedRoundTripKeepsKoreanTextInCp949) {
    SetPackingKey(0x22);
    TEncJSONObject data;
    data.Put("display", "서울특별시");
    data.Put("menulist", TJSONArray("[{menuID:1001, issub:0}, {menuID:1002, issub:1}]"));
    const std::string path = PathOf("metaData.cfg");
    ASSERT_TRUE(data.SaveToFile(path));

    std::string file, inside;
    ASSERT_TRUE(ReadFileBytes(path, file));
    EXPECT_EQ(PackageStoredName(file), "metaData.cfg");
    ASSERT_TRUE(UnpackBytes(file, inside, 0x22, true));
    EXPECT_EQ(inside, Utf8ToCp949(data.ToString()) + "\r\n");

    TEncJSONObject loaded(path);
    EXPECT_EQ(loaded.GetString("display"), "서울특별시");
    EXPECT_EQ(loaded.GetJSONArray("menulist").GetJSONObject(1).GetInt("menuID"), 1002);
    EXPECT_EQ(loaded.WasPacked, 1);
}

TEST_F(EncJSONObject, PlainFilesAreCp949UnlessMarkedUtf8) {
    TEncJSONObject cp949(Write("a.cfg", Utf8ToCp949("{\"tel1\":\"지역번호\"}")));
    EXPECT_EQ(cp949.GetString("tel1"), "지역번호");
    TEncJSONObject utf8(Write("b.cfg", "\xEF\xBB\xBF{\"tel1\":\"지역번호\"}"));
    EXPECT_EQ(utf8.GetString("tel1"), "지역번호");
}

TEST_F(EncJSONObject, DefaultTextStandsInForAMissingFile) {
    // The layout default of the settings file, keys without quotes.
    const char* layout = "{part1:[{index:0, class:\"pnlS11\", show:1}], part2:[{index:0, class:\"pnlS21\", "
                         "show:1},{index:1, class:\"pnlS22\", show:0},{index:2, class:\"pnlS23\", show:1}]}";
    const std::string path = PathOf("setting.cfg");
    TEncJSONObject fromDefault = TEncJSONObject::CreateDefault(path, layout);
    EXPECT_EQ(fromDefault.FileName, "");
    EXPECT_EQ(fromDefault.GetJSONArray("part2").Length(), 3);
    fromDefault.SaveToFile(path);

    // Once the file exists, it wins over the default.
    TEncJSONObject fromFile(path, "{part1:[]}");
    EXPECT_EQ(fromFile.FileName, path);
    EXPECT_EQ(fromFile.GetJSONArray("part2").GetJSONObject(1).GetString("class"), "pnlS22");
    EXPECT_EQ(TEncJSONObject("", "{x:2}").GetInt("x"), 2);
}

TEST_F(EncJSONObject, BareLZOBlockAndUncheckedDigestLoad) {
    TEncJSONObject bare(Write("bare.cfg", LZOCompressBytes("{k:\"v\"}")));
    EXPECT_EQ(bare.WasPacked, 1);
    EXPECT_EQ(bare.GetString("k"), "v");

    // Loading does not check the digest (the updater's lists are checked elsewhere).
    ASSERT_TRUE(PackBytesToFile("{k:\"w\"}", PathOf("digest.cfg"), PackingKey()));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(PathOf("digest.cfg"), bytes));
    bytes[292] = bytes[292] == '0' ? '1' : '0';
    EXPECT_EQ(TEncJSONObject(Write("digest.cfg", bytes)).GetString("k"), "w");
}

TEST_F(EncJSONObject, BadFilesRaiseFromTheConstructor) {
    EXPECT_THROW(TEncJSONObject(Write("text.cfg", "not json")), JSONException);
    EXPECT_THROW(TEncJSONObject(Write("array.cfg", "[1,2]")), JSONException);
    EXPECT_THROW(TEncJSONObject(Write("damaged.cfg", std::string("LZO1\x40\x00\x00\x00\x05"
                                                                 "ab",
                                                                 11))),
                 ELZOError);

    // An empty file is an empty object, a file that is only a line break is not JSON.
    EXPECT_EQ(TEncJSONObject(Write("empty.cfg", "")).Length(), 0);
    EXPECT_THROW(TEncJSONObject(Write("blank.cfg", "\r\n")), JSONException);
}

TEST_F(EncJSONObject, SaveReportsAFailedWrite) {
    TEncJSONObject object("", "{a:1}");
    EXPECT_FALSE(object.SaveToFile(PathOf("no-such-folder/setting.cfg")));
    EXPECT_TRUE(object.SaveToFile(PathOf("setting.cfg")));
}
