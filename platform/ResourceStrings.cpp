#include "platform/ResourceStrings.h"

#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace kwo {
namespace {

struct Table {
    std::shared_mutex Lock;
    std::map<unsigned, std::string> Texts;
};

// Never destroyed: a text may still be loaded while the program's static objects go away.
Table& Strings() {
    static Table* table = new Table;
    return *table;
}

} // namespace

void SetResourceString(unsigned id, std::string text) {
    Table& t = Strings();
    std::unique_lock lock(t.Lock);
    t.Texts[id] = std::move(text);
}

void ClearResourceStrings() {
    Table& t = Strings();
    std::unique_lock lock(t.Lock);
    t.Texts.clear();
}

int CopyResourceText(const std::string& text, char* buffer, int bufferMax) {
    if (!buffer || bufferMax < 1)
        return 0;
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(bufferMax - 1));
    // Back off over continuation bytes when the cut would split a UTF-8 sequence.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

} // namespace kwo

extern "C" int LoadStringA(void* instance, unsigned id, char* buffer, int bufferMax) {
    kwo::Table& t = kwo::Strings();
    std::shared_lock lock(t.Lock);
    auto it = t.Texts.find(id);
    return kwo::CopyResourceText(it == t.Texts.end() ? std::string() : it->second, buffer, bufferMax);
}
