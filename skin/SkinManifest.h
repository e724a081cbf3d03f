#pragma once
// The default skin's manifest: one resource a line,
//   PNG|BMP|JPG <code> <width>x<height> <style> ["title"]
//   MSG <code> "text"          (UTF-8 here; packed as code page 949)
//   COLOR <code> RRGGBB
//   FONTS <code> "charset|#RRGGBB|face|pitch|size|flags"
// '#' starts a comment line. Read by the picture renderer, the packer and the tests.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kwo::skin {

struct ManifestEntry {
    std::string Type;
    std::string Code;
    int Width = 0;
    int Height = 0;
    std::string Style;
    std::string Text; // title of a picture, or the MSG/COLOR/FONTS text
    std::string Body; // a panel picture's text under its title, lines split at "|"; may be empty
    int Line = 0;
};

inline bool IsPictureType(const std::string& t) {
    return t == "PNG" || t == "BMP" || t == "JPG";
}

// A quoted text may hold spaces; \" and \\ stand for themselves.
inline std::string ReadQuoted(std::istringstream& in) {
    in >> std::ws;
    if (in.peek() != '"') {
        std::string word;
        in >> word;
        return word;
    }
    in.get();
    std::string out;
    char c;
    while (in.get(c)) {
        if (c == '\\' && in.get(c)) {
            out += c;
            continue;
        }
        if (c == '"')
            return out;
        out += c;
    }
    throw std::runtime_error("unterminated quote");
}

inline std::vector<ManifestEntry> ReadManifest(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::vector<ManifestEntry> entries;
    std::string line;
    int n = 0;
    while (std::getline(file, line)) {
        ++n;
        std::istringstream in(line);
        ManifestEntry e;
        e.Line = n;
        if (!(in >> e.Type) || e.Type[0] == '#')
            continue;
        if (!(in >> e.Code))
            throw std::runtime_error(path + ":" + std::to_string(n) + ": no code");
        if (IsPictureType(e.Type)) {
            std::string size;
            char x = 0;
            if (!(in >> size))
                throw std::runtime_error(path + ":" + std::to_string(n) + ": no size");
            std::istringstream s(size);
            if (!(s >> e.Width >> x >> e.Height) || x != 'x' || e.Width <= 0 || e.Height <= 0)
                throw std::runtime_error(path + ":" + std::to_string(n) + ": bad size " + size);
            if (!(in >> e.Style))
                throw std::runtime_error(path + ":" + std::to_string(n) + ": no style");
            e.Text = ReadQuoted(in);
            e.Body = ReadQuoted(in);
        } else if (e.Type == "MSG" || e.Type == "COLOR" || e.Type == "FONTS") {
            e.Text = ReadQuoted(in);
        } else
            throw std::runtime_error(path + ":" + std::to_string(n) + ": unknown type " + e.Type);
        entries.push_back(e);
    }
    return entries;
}

inline std::string FileExtension(const std::string& type) {
    return type == "PNG" ? ".png" : type == "BMP" ? ".bmp" : ".jpg";
}

} // namespace kwo::skin
