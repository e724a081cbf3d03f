/*
 * Keeps one table of screens for the whole process, with each name's argument and result type ids
 * and its type-erased make and read functions. Every lookup is a linear, case-insensitive scan.
 * Registering a name that is already there replaces its entry in place. Untyped registrations
 * record TNoArgs and TNoResult and wrap the factory so that it ignores the argument pointer.
 * TScreenRegistration copies the whole table when it is built and puts the copy back when it is
 * destroyed.
 */
#include "shell/core/ScreenRegistry.h"

#include <algorithm>
#include <cctype>

namespace kwo {

namespace {

struct TEntry {
    std::string Name;
    std::type_index Args = typeid(TNoArgs);
    std::type_index Result = typeid(TNoResult);
    detail::TMakeErased Make;
    detail::TReadErased Read;
};

std::vector<TEntry>& Entries() {
    // A function-local static is built on its first call, so registration functions can run before
    // anything else has touched the table.
    static std::vector<TEntry> entries;
    return entries;
}

// Lengths are compared first. Each char goes through unsigned char before tolower, which keeps
// bytes above 127 defined; so "tfmemo" matches "TfMemo".
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<TEntry>::iterator Find(const std::string& name) {
    auto& e = Entries();
    return std::find_if(e.begin(), e.end(), [&](const TEntry& x) { return SameName(x.Name, name); });
}

// Replacing in place keeps a re-registered name at its first position in RegisteredScreenClasses.
void Put(TEntry entry) {
    auto it = Find(entry.Name);
    if (it != Entries().end())
        *it = std::move(entry);
    else
        Entries().push_back(std::move(entry));
}

} // namespace

void RegisterScreenClass(const std::string& className, TScreenFactory factory) {
    // A null factory still records the name, so IsScreenClassRegistered answers true, but with no
    // Make, FindScreenClass raises EClassNotFound and FindErased answers false.
    if (!factory) {
        Put({className, typeid(TNoArgs), typeid(TNoResult), {}, {}});
        return;
    }
    Put({className,
         typeid(TNoArgs),
         typeid(TNoResult),
         [factory = std::move(factory)](QWidget* owner, const void*) { return factory(owner); },
         {}});
}

void UnregisterScreenClass(const std::string& className) {
    auto it = Find(className);
    if (it != Entries().end())
        Entries().erase(it);
}

bool IsScreenClassRegistered(const std::string& className) {
    return Find(className) != Entries().end();
}

TScreenFactory FindScreenClass(const std::string& className) {
    auto it = Find(className);
    if (it == Entries().end() || !it->Make)
        throw EClassNotFound(className);
    // Passing null arguments makes a typed screen's wrapper build it from default TArgs.
    return [make = it->Make](QWidget* owner) { return make(owner, nullptr); };
}

std::vector<std::string> RegisteredScreenClasses() {
    std::vector<std::string> names;
    for (const auto& e : Entries())
        names.push_back(e.Name);
    return names;
}

namespace detail {

void RegisterErased(const std::string& className, std::type_index args, std::type_index result,
                    TMakeErased make, TReadErased read) {
    Put({className, args, result, std::move(make), std::move(read)});
}

bool FindErased(const std::string& className, std::type_index args, std::type_index result, TMakeErased& make,
                TReadErased& read) {
    auto it = Find(className);
    if (it == Entries().end() || !it->Make)
        return false;
    // Two ids naming one class with other types is a programming error, not a user's.
    if (it->Args != args || it->Result != result)
        throw std::logic_error("screen " + className + " is registered with other argument or result types");
    // Copies: the screen may register or unregister screens while it runs.
    make = it->Make;
    read = it->Read;
    return true;
}

} // namespace detail

struct TScreenRegistration::TSnapshot {
    std::vector<TEntry> Entries;
};

TScreenRegistration::TScreenRegistration() : FSaved(std::make_unique<TSnapshot>(TSnapshot{Entries()})) {}

TScreenRegistration::~TScreenRegistration() {
    // Whatever was registered or unregistered since construction is dropped along with the
    // restored copy.
    Entries() = std::move(FSaved->Entries);
}

} // namespace kwo
