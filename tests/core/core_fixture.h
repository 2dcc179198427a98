// Helpers of the editor core's tests: temporary folders with small fixture
// files, and a program folder (bin/ as the current folder, with the data
// folders beside it) for start-up and the main loop.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/chain.h"

namespace corefixture {

namespace fs = std::filesystem;

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The bytes of a file; the empty text for a file that cannot be read.
inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder under the system's temporary folder, removed afterwards.
struct TEMPFOLDER {
    fs::path ROOT;
    TEMPFOLDER() {
        static std::atomic<int> COUNTER{0};
        ROOT = fs::temp_directory_path() / ("vorn_core_" + std::to_string(getpid()) + "_" + std::to_string(COUNTER++));
        fs::remove_all(ROOT);
        fs::create_directories(ROOT);
    }
    ~TEMPFOLDER() {
        std::error_code ignored;
        fs::remove_all(ROOT, ignored);
    }
    std::string Write(const std::string& name, const std::string& bytes) const {
        WriteBytes(ROOT / name, bytes);
        return (ROOT / name).string();
    }
};

// A program folder: ROOT/bin is the current folder while it lives, so the
// data files are found as "../README.txt", "../doc/...", "../dict/...".
struct PROGRAMFOLDER : TEMPFOLDER {
    fs::path PREVIOUS;
    PROGRAMFOLDER() {
        fs::create_directories(ROOT / "bin");
        PREVIOUS = fs::current_path();
        fs::current_path(ROOT / "bin");
    }
    ~PROGRAMFOLDER() { fs::current_path(PREVIOUS); }
};

// While it lives, the process reaches files with an ordinary user's rights:
// root, who may read and write anything, takes the rights of the user
// nobody, so that permission bits count as they do for a user.
struct ORDINARYUSER {
    bool SWITCHED = false;
    ORDINARYUSER() {
        if (geteuid() == 0) SWITCHED = seteuid(65534) == 0;
    }
    ~ORDINARYUSER() {
        if (SWITCHED && seteuid(0) != 0) std::abort();
    }
};

// A file that exists but that an ordinary user may not read.
inline std::string WriteUnreadable(const fs::path& path, const std::string& bytes) {
    WriteBytes(path, bytes);
    fs::permissions(path, fs::perms::none);
    return path.string();
}

// The whole text of the chain.
inline std::string ChainText() { return FUNC_PROJECTION(FUNC_NEXTCELL(BOC), FUNC_PREVCELL(EOC)); }

}  // namespace corefixture
