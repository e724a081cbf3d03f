// Packs a skin into a resource-only module: the pictures of the manifest from a folder, its
// captions in code page 949, its colours and fonts, under the resource types the program reads.
// Usage: mkskn <manifest> <picture folder> <output .skn>
#include "skin/SkinManifest.h"

#include "library/Lib.CP949.h"
#include "platform/ResourceModule.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkskn <manifest> <picture folder> <output .skn>\n");
        return 2;
    }
    try {
        std::vector<kwo::TResourceItem> items;
        std::set<std::string> seen;
        for (const auto& e : kwo::skin::ReadManifest(argv[1])) {
            std::string key = e.Type + "/" + e.Code;
            for (char& c : key)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            if (!seen.insert(key).second)
                throw std::runtime_error("line " + std::to_string(e.Line) + ": " + e.Code + " given twice");
            std::string data;
            if (kwo::skin::IsPictureType(e.Type)) {
                const std::string path =
                    std::string(argv[2]) + "/" + e.Code + kwo::skin::FileExtension(e.Type);
                std::ifstream in(path, std::ios::binary);
                if (!in)
                    throw std::runtime_error("missing picture " + path);
                data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            } else {
                // Texts, colours and fonts are kept in the program's ANSI code page.
                data = kwo::Utf8ToCp949(e.Text);
            }
            items.push_back({e.Type, e.Code, std::move(data)});
        }
        const std::string image = kwo::BuildResourceModule(items);
        const std::string out = argv[3];
        {
            std::ofstream o(out + ".tmp", std::ios::binary | std::ios::trunc);
            o.write(image.data(), std::streamsize(image.size()));
            if (!o)
                throw std::runtime_error("cannot write " + out);
        }
        if (std::rename((out + ".tmp").c_str(), out.c_str()) != 0)
            throw std::runtime_error("cannot replace " + out);
        std::printf("mkskn: %zu resources, %zu bytes -> %s\n", items.size(), image.size(), out.c_str());
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "mkskn: %s\n", ex.what());
        return 1;
    }
    return 0;
}
