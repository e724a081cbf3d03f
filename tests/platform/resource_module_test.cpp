// The reader of resource-only modules: a fixture built by hand byte for byte (PE32+, two sections,
// language levels, numeric ids), what our writer produces cross-checked with pefile, and damaged
// files that must give "not found" rather than a fault.
#include "platform/ResourceModule.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

using namespace kwo;

namespace {

void Put16(std::string& b, size_t off, uint32_t v) {
    b[off] = char(v);
    b[off + 1] = char(v >> 8);
}
void Put32(std::string& b, size_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[off + size_t(i)] = char(v >> (8 * i));
}
void PutName(std::string& b, size_t off, std::u16string_view s) {
    Put16(b, off, uint32_t(s.size()));
    for (size_t i = 0; i < s.size(); ++i)
        Put16(b, off + 2 + 2 * i, s[i]);
}

// A PE32+ image laid out unlike anything our writer makes: the resource section lies before the
// code section in the file, one resource's bytes sit in the code section, a name has two
// languages, and a type and a name are numeric ids.
std::string HandBuiltModule() {
    constexpr uint32_t H = 0x80000000u;
    std::string b(0x6A0, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 0x3C, 0x80);
    b.replace(0x80, 4, std::string("PE\0\0", 4));
    Put16(b, 0x84, 0x8664);
    Put16(b, 0x86, 2);
    Put16(b, 0x94, 0xF0);
    const size_t opt = 0x98;
    Put16(b, opt, 0x20B);
    Put32(b, opt + 108, 16);
    Put32(b, opt + 112 + 16, 0x3000);
    Put32(b, opt + 112 + 20, 0x220);
    const size_t sec = opt + 0xF0;
    b.replace(sec, 5, ".text");
    Put32(b, sec + 8, 0x20);
    Put32(b, sec + 12, 0x1000);
    Put32(b, sec + 16, 0x20);
    Put32(b, sec + 20, 0x680);
    b.replace(sec + 40, 5, ".rsrc");
    Put32(b, sec + 48, 0x220);
    Put32(b, sec + 52, 0x3000);
    Put32(b, sec + 56, 0x220);
    Put32(b, sec + 60, 0x400);

    const size_t r = 0x400;
    Put16(b, r + 0x0C, 1); // root: one named, one id entry
    Put16(b, r + 0x0E, 1);
    Put32(b, r + 0x10, 0x100 | H);
    Put32(b, r + 0x14, 0x20 | H);
    Put32(b, r + 0x18, 10);
    Put32(b, r + 0x1C, 0x58 | H);
    Put16(b, r + 0x2C, 1); // type "png"
    Put32(b, r + 0x30, 0x110 | H);
    Put32(b, r + 0x34, 0x38 | H);
    Put16(b, r + 0x46, 2); // two languages of "Logo"
    Put32(b, r + 0x48, 1033);
    Put32(b, r + 0x4C, 0xA0);
    Put32(b, r + 0x50, 1042);
    Put32(b, r + 0x54, 0xB0);
    Put16(b, r + 0x66, 1); // type #10
    Put32(b, r + 0x68, 7);
    Put32(b, r + 0x6C, 0x70 | H);
    Put16(b, r + 0x7E, 1);
    Put32(b, r + 0x80, 0);
    Put32(b, r + 0x84, 0xC0);
    Put32(b, r + 0xA0, 0x3200);
    Put32(b, r + 0xA4, 5);
    Put32(b, r + 0xB0, 0x3210);
    Put32(b, r + 0xB4, 6);
    Put32(b, r + 0xC0, 0x1010); // in .text
    Put32(b, r + 0xC4, 5);
    PutName(b, r + 0x100, u"png");
    PutName(b, r + 0x110, u"Logo");
    b.replace(r + 0x200, 5, "first");
    b.replace(r + 0x210, 6, "second");
    b.replace(0x680 + 0x10, 5, "seven");
    return b;
}

std::string Str(std::optional<std::string_view> v) {
    return v ? std::string(*v) : std::string("<none>");
}

std::vector<TResourceItem> SampleItems() {
    std::vector<TResourceItem> items;
    std::mt19937 rng(7);
    const char* types[] = {"JPG", "GIF", "BMP", "PNG", "ICO", "MSG", "COLOR", "FONTS"};
    for (const char* t : types)
        for (int i = 0; i < 5; ++i) {
            std::string data(size_t(rng() % 300), '\0');
            for (char& c : data)
                c = char(rng());
            items.push_back({t, std::string("code_") + t + "_" + std::to_string(i), data});
        }
    items.push_back({"MSG", "EMPTY", ""});
    items.push_back({"PNG", "notice_line1px", "\x89PNG"});
    return items;
}

} // namespace

TEST(ResourceModule, ReadsAHandBuiltModule) {
    auto m = TResourceModule::FromBytes(HandBuiltModule());
    ASSERT_TRUE(m);
    EXPECT_EQ(Str(m->Find("PNG", "LOGO")), "first") << "the first language present";
    EXPECT_EQ(Str(m->Find("png", "logo")), "first");
    EXPECT_EQ(Str(m->Find("#10", "#7")), "seven") << "numeric ids, data in another section";
    EXPECT_EQ(Str(m->Find("PNG", "LOG")), "<none>");
    EXPECT_EQ(Str(m->Find("JPG", "Logo")), "<none>");
    EXPECT_EQ(Str(m->Find("#11", "#7")), "<none>");
    auto entries = m->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Type, "png");
    EXPECT_EQ(entries[0].Name, "Logo");
    EXPECT_EQ(entries[1].Language, 1042u);
    EXPECT_EQ(entries[1].Data, "second");
    EXPECT_EQ(entries[2].Type, "#10");
}

TEST(ResourceModule, WhatWeWriteReadsBackAndPefileAgrees) {
    const auto items = SampleItems();
    const std::string image = BuildResourceModule(items);
    auto m = TResourceModule::FromBytes(image);
    ASSERT_TRUE(m);
    for (const TResourceItem& it : items)
        EXPECT_EQ(Str(m->Find(it.Type, it.Name)), it.Data) << it.Type << "/" << it.Name;

    // An independent reader of the format must see the same resources.
    const auto dir = std::filesystem::temp_directory_path() / ("kwo_pe_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "MainRes.skn";
    std::ofstream(file, std::ios::binary) << image;
    const std::string cmd = "/usr/bin/python3 " KWO_SOURCE_DIR "/tests/platform/pe_dump.py " + file.string();
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 4096> buf;
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    ASSERT_EQ(::pclose(p), 0) << "pefile could not read the module:\n" << out;
    std::filesystem::remove_all(dir);

    std::ostringstream ours;
    for (const auto& e : m->Entries()) {
        uint32_t sum = 0;
        for (unsigned char c : e.Data)
            sum += c;
        ours << e.Type << ' ' << e.Name << ' ' << e.Language << ' ' << e.Data.size() << ' ' << sum << '\n';
    }
    EXPECT_EQ(out, ours.str());
    EXPECT_EQ(m->Entries().size(), items.size());
    EXPECT_EQ(m->Entries()[0].Type, "BMP") << "types are stored upper case and sorted";
}

TEST(ResourceModule, NotAModuleIsRefused) {
    EXPECT_FALSE(TResourceModule::FromBytes(""));
    EXPECT_FALSE(TResourceModule::FromBytes("MZ"));
    EXPECT_FALSE(TResourceModule::FromBytes(std::string(4096, 'A')));
    EXPECT_FALSE(TResourceModule::FromFile("/nonexistent/MainRes.skn"));
    std::string noResources = HandBuiltModule();
    Put32(noResources, 0x98 + 112 + 16, 0); // resource directory address 0
    EXPECT_FALSE(TResourceModule::FromBytes(noResources));
}

TEST(ResourceModule, DamagedModulesGiveNotFoundNeverAFault) {
    // Every truncation and a sweep of byte corruptions; ASan watches every read. A lookup that
    // still answers must answer with the true bytes.
    const std::vector<std::string> originals = {HandBuiltModule(), BuildResourceModule(SampleItems())};
    for (const std::string& original : originals) {
        auto good = TResourceModule::FromBytes(original);
        ASSERT_TRUE(good);
        // What each lookup answers: the first language of each name.
        std::map<std::pair<std::string, std::string>, std::string> truth;
        for (const auto& e : good->Entries())
            truth.try_emplace({e.Type, e.Name}, std::string(e.Data));
        auto probe = [&](const std::string& bytes, bool sameData) {
            auto m = TResourceModule::FromBytes(bytes);
            if (!m)
                return;
            (void)m->Entries();
            size_t asked = 0;
            for (const auto& [key, data] : truth) {
                if (!sameData && ++asked > 4)
                    break;
                auto got = m->Find(key.first, key.second);
                if (sameData && got) {
                    ASSERT_EQ(*got, data);
                }
            }
        };
        for (size_t cut = 0; cut < original.size(); cut += (cut < 0x700 ? 1 : 97))
            probe(original.substr(0, cut), true);
        std::mt19937 rng(11);
        const uint8_t values[] = {0x00, 0xFF, 0x80};
        for (size_t pos = 0; pos < std::min<size_t>(original.size(), 0x900); ++pos)
            for (uint8_t v : values) {
                std::string bytes = original;
                bytes[pos] = char(v);
                probe(bytes, false);
            }
    }
}

TEST(ResourceModule, DirectoriesPointingAtThemselvesEndQuickly) {
    std::string b = HandBuiltModule();
    constexpr uint32_t H = 0x80000000u;
    Put32(b, 0x400 + 0x14, 0 | H);    // type "png" -> the root again
    Put32(b, 0x400 + 0x34, 0x20 | H); // name "Logo" -> its own type directory
    Put16(b, 0x400 + 0x0C, 0xFFFF);   // and counts far beyond the section
    auto m = TResourceModule::FromBytes(b);
    ASSERT_TRUE(m);
    EXPECT_EQ(Str(m->Find("PNG", "LOGO")), "<none>");
    (void)m->Entries();
}
