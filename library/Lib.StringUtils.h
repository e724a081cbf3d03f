#pragma once
// The small text helpers the screens share: amounts, dates and times for grids and labels, the
// telephone-number split by the area codes of the metadata file, the e-mail test, the password
// rules of sign-up and password change, the ini helpers of Notitoday.ini, and a few text tools.
// All are plain functions without state; text is UTF-8.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

class TJSONObject;

// --- metadata (DATA/metaData.cfg) -------------------------------------------------------------

// The metadata object (DATA/metaData.cfg) holds the row list "tel1" of telephone area and mobile
// prefixes, each row with "display" and "code"; the key names are settings (ids 65006, 64978).

// Tries the rows of "tel1" in order, skipping rows without "code"; the first row whose code begins
// `number` gives its index and code. Nothing found (or no such list): -1 and empty.
void FindAreaCode(const TJSONObject& meta, std::string_view number, int& index, std::string& code);
// Area code (empty when none), then the rest as 3 + 4 characters when it has 7, else as characters
// 1-4 and 5-8.
void SplitPhoneNumber(const TJSONObject& meta, std::string_view number, std::string& area,
                      std::string& middle, std::string& last);

// A telephone number written without separators, in its three parts as a Korean number is written:
// "02", then 3 or 4 digits, then 4 (9 or 10 digits); a three-digit area or mobile prefix ("031",
// "010", "070"), then 3 or 4, then 4 (10 or 11 digits); a business's "050" number, whose prefix has
// four digits ("0505"), then 3 or 4, then 4 (11 or 12 digits). nullopt for digits no telephone
// number can be: anything but digits, another length, a first digit other than 0, or "00".
std::optional<std::array<std::string, 3>> SplitTelephoneDigits(std::string_view digits);

// --- checks and formatting ----------------------------------------------------------------------

// The text itself when all of it is an e-mail address (local part of letters, digits and _.+-,
// "@", a label of letters, digits and -, ".", then letters, digits, - and .), else empty.
std::string ExtractEmail(std::string_view text);
// True when the text is empty or holds anything but digits and ".", a leading "-" allowed.
bool IsNotNumber(std::string_view text);
// True when the text is not empty and all digits.
bool IsAllDigits(std::string_view text);
// "7654321" -> "7,654,321", "-1500.5" -> "-1,500.5": a fixed-point amount of four decimals shown
// with thousands separators and at most two decimals. Anything that is no such number comes back
// unchanged.
std::string FormatAmount(std::string_view text);
// "20240105" -> "2024.01.05"; fewer than 8 characters give empty.
std::string FormatDateDots(std::string_view text);
// "093015" -> "09:30:15"; fewer than 6 characters come back unchanged.
std::string FormatTimeColons(std::string_view text);
// The number in a picture format of "#", "0", "," and "." ("#,##0", "###,###,###"), padded on the
// left with spaces to the format's length. A format that shows nothing for the number (zero under
// "###") gives spaces and "0". Empty for a format it cannot use.
std::string FormatFloatRight(std::string_view format, double number);

// --- password rules (sign-up, password change) ------------------------------------------------
// Case-sensitive; a "piece" is 3 consecutive characters. Each is true when the password passes.

// No piece occurs a second time anywhere (overlaps count); texts under 4 characters pass.
bool NoRepeatedTriple(std::string_view password);
// No character three times in a row.
bool NoTripleChar(std::string_view password);
// No piece is a run of digits or letters, up or down ("123", "cba", the joins "898", "yzA").
bool NoSequentialRun(std::string_view password);
// No piece is a run along a keyboard row or column ("qwe", "zaq").
bool NoKeyboardRun(std::string_view password);
// No piece of the password occurs in the user id.
bool NoSharedTriple(std::string_view userId, std::string_view password);

// --- Notitoday.ini and the like -----------------------------------------------------------------

// The value (empty when absent), cut before its first ";" and trimmed; empty on any error.
std::string IniReadValue(const std::string& fileName, std::string_view section, std::string_view key);
// Writes the value; errors are swallowed.
void IniWriteValue(const std::string& fileName, std::string_view section, std::string_view key,
                   std::string_view value);

// --- text tools ---------------------------------------------------------------------------------

template <typename T> const T& VarIfThen(bool condition, const T& whenTrue, const T& whenFalse) {
    return condition ? whenTrue : whenFalse;
}

// Replaces the first occurrence of `search` again and again until none is left, so a replacement
// that forms a new occurrence with its neighbours is replaced too ("aaa", "aa" -> "a" gives "a").
// A replacement that holds `search` itself, or a rewrite that would not end, is done in one pass
// from left to right instead. An empty `search` changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement);

// Splits a delimited text into fields the way the program's string lists took a delimited text:
// fields end at the delimiter and at white space, a field in double or single quotes keeps
// delimiters and spaces inside it (a doubled quote inside is one quote), and empty fields between
// delimiters are kept ("a,,b" gives "a", "", "b"; "a," gives "a", ""). With `removeQuotes` every
// single quote is dropped first. False only when the text could not be split.
bool SplitDelimited(char delimiter, std::string_view text, std::vector<std::string>& fields,
                    bool removeQuotes);

// Trimmed copy (spaces and control characters).
std::string TrimText(std::string_view text);

} // namespace kwo
