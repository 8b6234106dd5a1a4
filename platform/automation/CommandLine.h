#pragma once

// One line of the automation protocol: a JSON object per line in, a JSON object per line out.
// Thread-safe: no shared state.

#include <QByteArray>
#include <QString>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace lumetta::automation {

// The JSON value of one line (trailing CR/LF and surrounding space allowed), read with the
// project's depth-limited reader. Errors: "bad JSON: <what the parser saw>" and "bad JSON: nested
// more than 512 levels deep". Any JSON value is returned; checking that it is a command object is
// the runner's job.
std::expected<nlohmann::json, std::string> parseCommandLine(const QByteArray& line);

// A command is a JSON object with a "cmd" string; anything else is answered with this error.
inline constexpr const char* notACommand = R"(a command is a JSON object with a "cmd" string)";
bool isCommand(const nlohmann::json& value);

// The command of one line: parseCommandLine's errors, or notACommand for a value that is not one.
std::expected<nlohmann::json, std::string> parseCommand(const QByteArray& line);

// `answer` as one line: compact JSON and "\n" (invalid UTF-8 in strings is replaced).
QByteArray answerLine(const nlohmann::json& answer);

// {"ok": false, "error": message}
nlohmann::json errorAnswer(std::string message);

// `text` in double quotes, as names and texts appear in the protocol's messages.
std::string inQuotes(std::string_view text);
std::string inQuotes(const QString& text);
inline std::string inQuotes(const char* text)
{
    return inQuotes(std::string_view(text));
}

} // namespace lumetta::automation
