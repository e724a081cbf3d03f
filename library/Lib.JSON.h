#pragma once
// The JSON objects every reply, data file and merchant record is read through.
//
// Values are held in nlohmann::ordered_json so a written object keeps the order its keys were put
// in. Text is read by our own lenient reader (`JSONTokener`): the program's own texts use keys
// without quotes and strings in single quotes, and the servers send strict JSON; both must parse.
//
// The raising getters carry the messages the screens show through the application's error box,
// "TJSONObject[KEY] not found." and "TJSONObject[KEY] is not a number." and the like, so a reply
// without a key a screen needs ends that screen's handler with a readable text.
//
// TJSONObject and TJSONArray behave as values: a change to one is never seen through another. They
// share what they read, though: a copy, and what GetJSONArray / GetJSONObject give, hold the same
// tree (which lives as long as any of them) until one of them changes, and only that one then takes
// its own copy of its part. So reading a large reply row by row copies no row. To change an entry
// inside a nested array, take it, change it and put it back:
//     TJSONArray rows = settings.GetJSONArray("part2");
//     TJSONObject row = rows.GetJSONObject(1);
//     row.Put("show", 0);
//     rows.Put(1, row);
//     settings.Put("part2", rows);
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kwo {

using JsonValue = nlohmann::ordered_json;

// Raised for malformed text and by the raising getters; what() is the text the user sees.
class JSONException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lenient reader. Accepts strict JSON and, besides it, keys without quotes, strings in single
// quotes and unquoted words as values (true, false, null, numbers, otherwise the word as text).
// Text after the first complete value is not looked at, as with the reader the program grew up
// with. Strings that are not valid UTF-8 keep their valid parts; each broken byte becomes U+FFFD.
class JSONTokener {
public:
    explicit JSONTokener(std::string_view text) : Text(text) {}

    // Reads the next value (object, array, string or word); raises JSONException on malformed text.
    JsonValue NextValue();
    // Skips white space and comments; returns the next character without taking it, 0 at the end.
    char NextClean();
    // True while anything other than white space is left.
    bool More();
    // Position of the next character (0-based).
    std::size_t Position() const { return Pos; }

private:
    JsonValue ReadObject(int depth);
    JsonValue ReadArray(int depth);
    JsonValue ReadValue(int depth);
    std::string ReadQuoted(char quote);
    std::string ReadWord();
    void SkipSpace();
    [[noreturn]] void Fail(const std::string& message) const;

    std::string_view Text;
    std::size_t Pos = 0;
};

class TJSONArray;

// The part of a shared tree one TJSONObject or TJSONArray stands for.
class TJsonNode {
public:
    const JsonValue& Json() const { return *Node; }

protected:
    explicit TJsonNode(JsonValue value);
    TJsonNode(std::shared_ptr<JsonValue> root, const JsonValue* node) : Root(std::move(root)), Node(node) {}
    // A move leaves both holding the tree, so a moved-from one still reads as before.
    TJsonNode(const TJsonNode&) = default;
    TJsonNode& operator=(const TJsonNode&) = default;
    ~TJsonNode() = default;

    // The value to change, after taking a copy of its own when another holds the tree or this is a
    // part of a larger one.
    JsonValue& Writable();

    std::shared_ptr<JsonValue> Root; // keeps the tree alive
    const JsonValue* Node;           // inside *Root
};

class TJSONObject : public TJsonNode {
public:
    TJSONObject() : TJsonNode(JsonValue::object()) {}
    // Parses `text`; raises JSONException when it is not a JSON object
    // ('A TJSONObject must begin with "{"' and the like).
    explicit TJSONObject(std::string_view text);
    explicit TJSONObject(const char* text) : TJSONObject(std::string_view(text)) {}
    explicit TJSONObject(const std::string& text) : TJSONObject(std::string_view(text)) {}
    // Wraps a value that must be an object; raises JSONException otherwise.
    static TJSONObject FromJson(JsonValue value);

    // Key tests.
    bool Has(const std::string& key) const;
    // True when the key is present and holds null.
    bool IsNull(const std::string& key) const;
    std::vector<std::string> Keys() const;
    int Length() const { return static_cast<int>(Node->size()); }

    // Raising getters: "TJSONObject[key] not found." when the key is absent.
    // A text gives itself; any other value gives its JSON text ("12", "true", "null", "{...}").
    std::string GetString(const std::string& key) const;
    // A number, or a text that reads fully as one; the integer getter cuts toward zero. Anything
    // else, or a number outside the integer's range: "TJSONObject[key] is not a number.".
    int GetInt(const std::string& key) const;
    std::int64_t GetInt64(const std::string& key) const;
    double GetDouble(const std::string& key) const;
    // "TJSONObject[key] is not a TJSONArray." / "... is not a TJSONObject." for another kind. The
    // result shares this object's tree (no copy).
    TJSONArray GetJSONArray(const std::string& key) const;
    TJSONObject GetJSONObject(const std::string& key) const;
    // The raw value; raises only when the key is absent.
    const JsonValue& Get(const std::string& key) const;

    // Never raise: `fallback` when the key is absent or null (or, for numbers, not a number).
    std::string OptString(const std::string& key, const std::string& fallback = {}) const;
    int OptInt(const std::string& key, int fallback = 0) const;
    // Nullptr when the key is absent.
    const JsonValue* Opt(const std::string& key) const;

    // Put replaces the value of a key that exists (keeping its place) or appends the key.
    TJSONObject& Put(const std::string& key, const std::string& value);
    TJSONObject& Put(const std::string& key, std::string_view value);
    TJSONObject& Put(const std::string& key, const char* value);
    // Any integer or floating-point type (counts, sizes, amounts); bool and char stay apart.
    template <typename T>
    requires((std::integral<T> || std::floating_point<T>)&&!std::same_as<T, bool> &&
             !std::same_as<T, char>) TJSONObject& Put(const std::string& key, T value) {
        return PutJson(key, JsonValue(value));
    }
    TJSONObject& Put(const std::string& key, bool value);
    TJSONObject& Put(const std::string& key, const TJSONObject& value);
    TJSONObject& Put(const std::string& key, const TJSONArray& value);
    TJSONObject& Put(const std::string& key, const JsonValue& value);
    TJSONObject& PutNull(const std::string& key);
    // Removes the key; false when it was absent.
    bool Remove(const std::string& key);

    // The one-line form without spaces, keys in their order: {"a":1,"b":"x"}.
    std::string ToString() const;

    friend bool operator==(const TJSONObject& a, const TJSONObject& b) { return a.Json() == b.Json(); }

private:
    friend class TJSONArray;
    TJSONObject(std::shared_ptr<JsonValue> root, const JsonValue* node) : TJsonNode(std::move(root), node) {}
    [[noreturn]] void Raise(const std::string& key, const char* what) const;
    TJSONObject& PutJson(const std::string& key, JsonValue value);
};

class TJSONArray : public TJsonNode {
public:
    TJSONArray() : TJsonNode(JsonValue::array()) {}
    // Parses `text`; raises JSONException when it is not a JSON array.
    explicit TJSONArray(std::string_view text);
    explicit TJSONArray(const char* text) : TJSONArray(std::string_view(text)) {}
    explicit TJSONArray(const std::string& text) : TJSONArray(std::string_view(text)) {}
    static TJSONArray FromJson(JsonValue value);

    int Length() const { return static_cast<int>(Node->size()); }

    // Raising getters: "TJSONArray[i] not found." outside 0..Length()-1, kinds as in TJSONObject.
    const JsonValue& Get(int index) const;
    std::string GetString(int index) const;
    int GetInt(int index) const;
    double GetDouble(int index) const;
    // The element shares this array's tree (no copy).
    TJSONObject GetJSONObject(int index) const;
    TJSONArray GetJSONArray(int index) const;

    // Appends a value.
    TJSONArray& Put(const TJSONObject& value);
    TJSONArray& Put(const TJSONArray& value);
    TJSONArray& Put(const JsonValue& value);
    // Replaces the element at `index`; an index at the end appends; beyond it raises.
    TJSONArray& Put(int index, const TJSONObject& value);
    TJSONArray& Put(int index, const JsonValue& value);

    std::string ToString() const;

    friend bool operator==(const TJSONArray& a, const TJSONArray& b) { return a.Json() == b.Json(); }

private:
    friend class TJSONObject;
    TJSONArray(std::shared_ptr<JsonValue> root, const JsonValue* node) : TJsonNode(std::move(root), node) {}
    [[noreturn]] void Raise(int index, const char* what) const;
    TJSONArray& PutJson(int index, JsonValue value);
};

// One-line JSON text of any value, as ToString writes it.
std::string JsonToString(const JsonValue& value);

} // namespace kwo
