#include "platform/http/HeaderList.h"

#include <algorithm>

namespace lumetta {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // ASCII folding only: header names are ASCII tokens, and std::tolower costs a call per
    // character (and would follow the process's locale).
    auto lower
        = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
    return a.size() == b.size()
        && std::ranges::equal(a, b, [&](unsigned char x, unsigned char y) { return lower(x) == lower(y); });
}

HeaderList::HeaderList(std::initializer_list<HttpHeader> headers)
{
    for (const auto& header : headers)
        add(header.name, header.value);
}

void HeaderList::add(std::string name, std::string value)
{
    for (auto& entry : entries_) {
        if (equalsIgnoringCase(entry.name, name)) {
            entry.value = std::move(value);
            return;
        }
    }
    entries_.push_back({ std::move(name), std::move(value) });
}

void HeaderList::append(std::string_view name, std::string_view value)
{
    for (auto& entry : entries_) {
        if (equalsIgnoringCase(entry.name, name)) {
            entry.value.append(", ").append(value);
            return;
        }
    }
    if (entries_.empty())
        entries_.reserve(8); // a response head rarely has more; one allocation, not four
    entries_.push_back({ std::string(name), std::string(value) });
}

bool HeaderList::contains(std::string_view name) const
{
    // Without value(): asking must not copy the value.
    return std::ranges::any_of(
        entries_, [&](const HttpHeader& entry) { return equalsIgnoringCase(entry.name, name); });
}

std::optional<std::string> HeaderList::value(std::string_view name) const
{
    for (const auto& entry : entries_) {
        if (equalsIgnoringCase(entry.name, name))
            return entry.value;
    }
    return std::nullopt;
}

} // namespace lumetta
