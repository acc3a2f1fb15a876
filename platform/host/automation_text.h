// Words and quoting of the automation protocol, shared by the server in the
// program and the driver.
//
// A line splits into words at blanks. A double quote starts a quoted part
// that may hold blanks; inside it \" \\ \n \r \t and \xHH are escapes.
// Quoted and plain parts may meet in one word (text="a b" is one word).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os2::host::automation {

// Splits a line into words; nullopt (and *error) on an unterminated quote or
// a bad escape.
std::optional<std::vector<std::string>> splitWords(std::string_view line,
                                                   std::string* error = nullptr);

// The text in double quotes with escapes, so splitWords gives it back.
std::string quote(std::string_view text);

// A word quoted only when it needs it (blanks, quotes, control characters, empty).
std::string quoteIfNeeded(std::string_view text);

// Reply framing: the first line is "OK" or "ERR <message>", then data lines,
// then a line ".". Data lines that start with '.' get one more '.'.
constexpr std::string_view kReplyEnd = ".";

// How long wait-idle and wait-workers wait when no time is given: a page
// that reads every process of a crowded machine may take many seconds.
constexpr int kWaitDefaultMs = 60000;
std::string stuffLine(std::string_view line);
std::string unstuffLine(std::string_view line);

// Numbers in commands: decimal, or hexadecimal with 0x.
std::optional<long> parseNumber(std::string_view word);

// Window texts in PM carry '~' before the mnemonic letter; matching ignores it.
std::string withoutMnemonic(std::string_view text);
bool textMatches(std::string_view windowText, std::string_view wanted);

}  // namespace os2::host::automation
