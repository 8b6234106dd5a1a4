/*
 * Parses one protocol line with the depth-limited parseJsonText. Only on failure does it run a
 * second, SAX pass with nlohmann to word the error. It also builds answer lines, error answers and
 * the quoted names used in messages.
 */
#include "platform/automation/CommandLine.h"

#include "platform/json/Json.h"
#include "platform/json/JsonParser.h"

#include <string_view>

namespace lumetta::automation {

namespace {

// Reads without building anything, only to learn where and why the text is not JSON.
struct ParseErrorOnly : nlohmann::json_sax<nlohmann::json> {
    // Set by the first parse error only, since parse_error stops the pass.
    std::string message;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false ends sax_parse at this first error.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override
    {
        message = error.what();
        return false;
    }
};

std::string parserMessage(std::string_view text)
{
    ParseErrorOnly reader;
    // With strict false, the pass stops after the first complete value without complaining about
    // what follows it. For such text the message stays empty, and the answer becomes "bad JSON:
    // not JSON".
    nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, false);
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." → from "parse error".
    const auto start = reader.message.find("] ");
    // Without a "] " the whole message is kept. An empty message means the SAX pass saw no error.
    std::string message = start == std::string::npos ? reader.message : reader.message.substr(start + 2);
    return message.empty() ? std::string("not JSON") : message;
}

} // namespace

std::expected<nlohmann::json, std::string> parseCommandLine(const QByteArray& line)
{
    const std::string_view text(line.constData(), static_cast<std::size_t>(line.size()));
    auto json = parseJsonText(text);
    if (json)
        return std::move(*json);
    // Too-deep input gets its own message, because the SAX pass has no depth limit and would not
    // report it.
    if (json.error() == JsonTextError::tooDeep)
        return std::unexpected(
            "bad JSON: nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
    return std::unexpected("bad JSON: " + parserMessage(text));
}

bool isCommand(const nlohmann::json& value)
{
    // find() is called only on objects, and any non-object is not a command.
    const auto cmd = value.is_object() ? value.find("cmd") : value.end();
    return value.is_object() && cmd != value.end() && cmd->is_string();
}

std::expected<nlohmann::json, std::string> parseCommand(const QByteArray& line)
{
    auto parsed = parseCommandLine(line);
    // Parse errors pass through unchanged; only valid JSON that is not a command becomes
    // notACommand.
    if (parsed && !isCommand(*parsed))
        return std::unexpected(std::string(notACommand));
    return parsed;
}

QByteArray answerLine(const nlohmann::json& answer)
{
    QByteArray line = QByteArray::fromStdString(dumpJson(answer));
    line.append('\n');
    return line;
}

nlohmann::json errorAnswer(std::string message)
{
    return { { "ok", false }, { "error", std::move(message) } };
}

std::string inQuotes(std::string_view text)
{
    return '"' + std::string(text) + '"';
}

std::string inQuotes(const QString& text)
{
    return inQuotes(text.toStdString());
}

} // namespace lumetta::automation
