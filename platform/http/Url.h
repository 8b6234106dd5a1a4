#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumetta {

// An absolute http or https URL that libcurl accepts as it is. Text that is empty, relative,
// of another scheme or malformed (spaces, bad port, ...) has no Url.
class Url {
public:
    static std::optional<Url> parse(std::string_view text);

    const std::string& text() const { return text_; }
    bool operator==(const Url&) const = default;

private:
    explicit Url(std::string text)
        : text_(std::move(text))
    {
    }
    std::string text_;
};

} // namespace lumetta
