#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace fuzz {

platform::Answer CancelPrompts::message(const std::string& text, const std::string&, platform::Icon, platform::Buttons)
{
    texts.push_back(text);
    return platform::Answer::Cancel;
}

CancelPrompts& prompts()
{
    static CancelPrompts p;
    static platform::PromptsScope scope(p);
    p.texts.clear();
    return p;
}

namespace {

struct Scratch {
    std::string path;
    // In memory where the system offers it: a file written per input costs
    // a disk file system most of the fuzzer's time (five times the inputs a
    // second in /dev/shm than in /tmp on this project's machines).
    Scratch()
    {
        const char* tmp = std::getenv("TMPDIR");
        for (const std::string& parent : {std::string("/dev/shm"), std::string(tmp && *tmp ? tmp : "/tmp")}) {
            std::string pattern = parent + "/trovelin-fuzz-XXXXXX";
            if (::mkdtemp(pattern.data())) {
                path = pattern;
                return;
            }
        }
        std::abort();
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::string& scratchDir()
{
    static Scratch scratch;
    return scratch.path;
}

std::string writeInput(const std::string& name, const void* data, size_t size)
{
    const std::string path = scratchDir() + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, static_cast<const char*>(data) + done, size - done);
        if (n <= 0) std::abort();
        done += size_t(n);
    }
    ::close(fd);
    return path;
}

} // namespace fuzz
