/*
 * Keeps the screen registry: a list of class names and factories kept in registration order and
 * searched linearly, with names compared without regard to ASCII letter case. Registering a known
 * name replaces its factory, and finding a name without a usable factory raises EClassNotFound.
 */
#include "shell/ScreenRegistry.h"

#include <algorithm>
#include <cctype>

namespace kwo {

namespace {

struct TEntry {
    std::string Name;
    TScreenFactory Factory;
};

std::vector<TEntry>& Entries() {
    // A function-local static is made on first use, so registrations made from other files'
    // start-up code never find it uninitialised.
    static std::vector<TEntry> entries;
    return entries;
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast to unsigned char keeps bytes above 127, as in UTF-8 names, from reaching
               // tolower as negative values.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<TEntry>::iterator Find(const std::string& name) {
    auto& e = Entries();
    return std::find_if(e.begin(), e.end(), [&](const TEntry& x) { return SameName(x.Name, name); });
}

} // namespace

void RegisterScreenClass(const std::string& className, TScreenFactory factory) {
    auto it = Find(className);
    if (it != Entries().end())
        it->Factory = std::move(factory);
    else
        Entries().push_back({className, std::move(factory)});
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
    // A name registered with an empty factory fails just like an unknown one.
    if (it == Entries().end() || !it->Factory)
        throw EClassNotFound(className);
    return it->Factory;
}

std::vector<std::string> RegisteredScreenClasses() {
    std::vector<std::string> names;
    for (const auto& e : Entries())
        names.push_back(e.Name);
    return names;
}

} // namespace kwo
