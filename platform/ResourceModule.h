#pragma once
// A resource-only module as the skin is shipped: a PE image whose resource section holds
// pictures, texts, colours and fonts under string types and names. Only the resource section is
// read, and every offset in it is checked against the bytes actually there: a damaged or hostile
// file gives "not found" answers, never a read outside the data.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

class TResourceModule {
public:
    // The module in `path`; nullptr when it cannot be read or is no PE image with a resource
    // section (as the platform's loader fails on such a file).
    static std::shared_ptr<TResourceModule> FromFile(const std::string& path);
    static std::shared_ptr<TResourceModule> FromBytes(std::string bytes);

    // The bytes of the resource `name` of type `type`, names compared without regard to ASCII
    // letter case ("#123" names a numeric id); the first language present is taken.
    std::optional<std::string_view> Find(std::string_view type, std::string_view name) const;

    struct Entry {
        std::string Type; // a string type, or "#<id>"
        std::string Name; // a string name, or "#<id>"
        uint32_t Language = 0;
        std::string_view Data;
    };
    // Every resource that can be reached without leaving the data, in directory order.
    std::vector<Entry> Entries() const;

    // A number no other module loaded in this process carries, also after this one is freed: a
    // cache that remembers what it took from a module cannot mistake a later module at the same
    // address for it.
    uint64_t Serial() const { return FSerial; }

private:
    TResourceModule();
    uint64_t FSerial = 0;
    struct Dir;
    std::string FBytes;
    size_t FSectionOffset = 0; // file offset of the resource directory
    size_t FSectionSize = 0;   // bytes of it that lie in the file
    uint32_t FSectionRva = 0;  // its address in the image
    struct Section {
        uint32_t Va, VirtualSize, RawOffset, RawSize;
    };
    std::vector<Section> FSections;

    std::optional<std::string_view> DataAt(uint32_t entryOffset) const;
    std::optional<std::string> EntryName(uint32_t nameField) const;
    bool NameMatches(uint32_t nameField, std::string_view wanted) const;
    bool ReadU16(size_t sectionOff, uint16_t& v) const;
    bool ReadU32(size_t sectionOff, uint32_t& v) const;
};

// The module handle screens and the skin application pass around; nullptr stands for 0, "no
// module". The session holds the module itself.
using HMODULE = const TResourceModule*;

// Writes a resource-only PE image (32-bit DLL with a single .rsrc section) holding `resources`;
// the tool that packs the default skin uses it. Type and name strings are stored in upper case,
// as resource compilers store them, and sorted as the platform's loader expects.
struct TResourceItem {
    std::string Type;
    std::string Name;
    std::string Data;
    uint16_t Language = 0x0412;
};
std::string BuildResourceModule(const std::vector<TResourceItem>& resources);

} // namespace kwo
