#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace lumetta::testing {

// A fresh private folder (mode 0700, a unique name starting with `prefix`) under the system's
// temporary folder, removed with everything in it when the object goes. Move-only; a moved-from
// object removes nothing. Any thread; removal errors are ignored.
class TemporaryDirectory {
public:
    // Throws std::runtime_error when the folder cannot be made, for fixtures that cannot go on.
    explicit TemporaryDirectory(std::string_view prefix = "lumetta");
    // The same without exceptions; the error names the folder that could not be made and why.
    static std::expected<TemporaryDirectory, std::string> create(std::string_view prefix = "lumetta");

    ~TemporaryDirectory();
    TemporaryDirectory(TemporaryDirectory&& other) noexcept;
    TemporaryDirectory& operator=(TemporaryDirectory&& other) noexcept;
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    struct Made {
        std::filesystem::path path;
    };
    explicit TemporaryDirectory(Made made);
    void remove();

    std::filesystem::path path_;
};

} // namespace lumetta::testing
