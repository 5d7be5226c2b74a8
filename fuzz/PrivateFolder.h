#pragma once
// A folder of a harness's own for the whole run (POSIX), in memory where the
// system has it, as every save syncs its file; removed at the end.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace chanmill::fuzz {

class PrivateFolder {
  public:
    explicit PrivateFolder(const char* name) {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / (std::string(name) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace chanmill::fuzz
