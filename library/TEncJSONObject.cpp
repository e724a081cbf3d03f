#include "library/TEncJSONObject.h"

#include "library/Lib.CP949.h"
#include "library/Lib.lzoUtils.h"

#include <filesystem>
#include <sstream>

namespace kwo {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// The file's bytes as program text: UTF-8 after a byte-order mark, CP949 otherwise.
std::string DecodeFileText(std::string_view bytes) {
    if (bytes.substr(0, Utf8Bom.size()) == Utf8Bom)
        return std::string(bytes.substr(Utf8Bom.size()));
    return Cp949ToUtf8(bytes);
}

// The text taken as lines (ended by CR LF, LF or CR) and joined again with CR LF after each.
std::string JoinLines(std::string_view text) {
    std::string joined;
    joined.reserve(text.size() + text.size() / 16 + 2);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            joined.append(text.substr(start)).append("\r\n");
            break;
        }
        joined.append(text.substr(start, end - start)).append("\r\n");
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return joined;
}

} // namespace

TEncJSONObject::TEncJSONObject(const std::string& fileName) {
    Load(fileName, nullptr);
}

TEncJSONObject::TEncJSONObject(const std::string& fileName, std::string_view defaultText) {
    Load(fileName, &defaultText);
}

void TEncJSONObject::Load(const std::string& fileName, const std::string_view* defaultText) {
    std::error_code error;
    if (fileName.empty() || !std::filesystem::exists(fileName, error)) {
        if (defaultText && !defaultText->empty())
            static_cast<TJSONObject&>(*this) = TJSONObject(*defaultText);
        return;
    }

    FileName = fileName;
    // One read: the kind is decided on the bytes already in memory, so the data files opened at
    // every start cost one open each.
    std::string bytes;
    ReadFileBytes(fileName, bytes);
    const int kind = GetPackKind(bytes);
    if (kind == pkLZOBlock || kind == pkPacked) {
        WasPacked = 1;
        std::string data;
        UnpackBytes(bytes, data, PackingKey(), false);
        bytes = std::move(data);
    } else {
        WasPacked = 0;
    }

    const std::string text = JoinLines(DecodeFileText(bytes));
    if (!text.empty())
        static_cast<TJSONObject&>(*this) = TJSONObject(text);
}

bool TEncJSONObject::SaveToFile(const std::string& fileName) const {
    std::stringstream stream(Utf8ToCp949(ToString() + "\r\n"));
    return ConvertStreamToFile(stream, fileName, PackingKey());
}

} // namespace kwo
