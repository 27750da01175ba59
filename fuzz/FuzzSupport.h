#pragma once
// What the fuzz targets share: prompts that answer Cancel and keep what they
// showed, the files an input is written to (the readers take paths), and the
// check that a reported name was in the input.
#include "platform/Prompts.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

class CancelPrompts : public platform::Prompts {
public:
    std::vector<std::string> texts;
    platform::Answer message(const std::string& text, const std::string&, platform::Icon, platform::Buttons) override;
    std::optional<std::string> openFile(const platform::FileDialogRequest&) override { return {}; }
    std::vector<std::string> openFiles(const platform::FileDialogRequest&) override { return {}; }
    std::optional<std::string> saveFile(const platform::FileDialogRequest&) override { return {}; }
};

// The process's prompts, installed on first use; texts are cleared on each call.
CancelPrompts& prompts();

// A folder of the process's own under the system's temporary directory,
// removed when the process ends.
const std::string& scratchDir();
// scratchDir()/name holding exactly the bytes; gives its path.
std::string writeInput(const std::string& name, const void* data, size_t size);

// memmem: a map names thousands of textures, each searched in megabytes.
inline bool contains(const uint8_t* data, size_t size, std::string_view what)
{
    return what.empty() || ::memmem(data, size, what.data(), what.size()) != nullptr;
}

} // namespace fuzz
