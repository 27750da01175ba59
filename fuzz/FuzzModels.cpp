// libFuzzer target: the model readers (readModelSkins as ".md2" and as
// ".mdx") on whatever bytes come. Besides the sanitizers it checks what they
// promise: a failure says why and leaves no skins; a success gives names
// that were in the input, each within a 64-byte slot of it.
#include "FuzzSupport.h"
#include "maps/ModelSkins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (maps::ModelKind kind : {maps::ModelKind::Md2, maps::ModelKind::Mdx}) {
        std::vector<std::string> skins{"left over"};
        std::string error;
        if (!maps::readModelSkins(bytes, kind, skins, error)) {
            if (!skins.empty() || error.empty()) __builtin_trap();
            continue;
        }
        if (size < (kind == maps::ModelKind::Md2 ? 68u : 92u)) __builtin_trap();
        if (skins.size() * 64 > size) __builtin_trap();
        for (const std::string& s : skins)
            if (s.empty() || s.size() > 64 || s.find('\0') != std::string::npos || !fuzz::contains(data, size, s))
                __builtin_trap();
    }
    return 0;
}
