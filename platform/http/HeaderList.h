#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumetta {

struct HttpHeader {
    std::string name;
    std::string value;
    bool operator==(const HttpHeader&) const = default;
};

// An ordered list of HTTP headers. Names compare without regard to case; adding a name that is
// already present replaces its value in place, so the first position of a name is kept.
class HeaderList {
public:
    HeaderList() = default;
    HeaderList(std::initializer_list<HttpHeader> headers);

    void add(std::string name, std::string value);
    // Adds `value` to `name`, after any earlier value with ", " between them, as a repeated
    // field is folded into one.
    void append(std::string_view name, std::string_view value);
    std::optional<std::string> value(std::string_view name) const;
    bool contains(std::string_view name) const;

    const std::vector<HttpHeader>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    bool operator==(const HeaderList&) const = default;

private:
    std::vector<HttpHeader> entries_;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace lumetta
