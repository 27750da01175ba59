// libFuzzer target: BuildSFX on whatever ZIP comes, with a stand-in stub.
// Besides the sanitizers it checks what the conversion promises: a success
// leaves a program that List reads again, with the same entries and, when
// the ZIP's offsets were right and it has entries, PrefixSize moved by the
// stub and its header (an empty archive has no first local header, and so
// PrefixSize 0), and then every entry's offset naming a local header in
// the program, where the stub looks for it; a failure leaves neither the
// program nor its temporary file behind.
#include "FuzzSupport.h"
#include "SfxFixtures.h"
#include "zipmaster/ZipMstr.h"

#include <filesystem>
#include <fstream>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::prompts();
    static const std::string stub = ziptest::makeStandInStub();
    static const std::string stubPath = fuzz::writeInput("ZIPSFX.BIN", stub.data(), stub.size());
    const std::string exe = fuzz::scratchDir() + "/pack.exe";
    std::filesystem::remove(exe);
    const std::string zip = fuzz::writeInput("pack.zip", data, size);

    zipmaster::TZipMaster zm;
    zm.SetUnattended(true);
    zm.SetUseDirOnlyEntries(true); // every entry counts for PrefixSize
    zm.SetHowToDelete(zipmaster::htdFinal);
    zm.SetSFXPath(stubPath);
    zm.SetSFXCaption(std::string(size % 5, 'c')); // H is 12 or 16
    const size_t H = size % 5 ? 16 : 12;
    zm.SetZipFileName(zip); // runs List
    const bool listed = !zm.ZipFileName().empty();
    const uint64_t prefix = zm.PrefixSize();
    const bool mismatch = zm.OffsetMismatch();
    const size_t count = zm.DirEntries().size();

    const int result = zm.BuildSFX();
    if (result == 0) {
        if (!listed || zm.ZipFileName() != exe || std::filesystem::exists(zip)) __builtin_trap();
        if (zm.DirEntries().size() != count) __builtin_trap();
        if (!mismatch && count > 0 && zm.PrefixSize() != prefix + stub.size() + H) __builtin_trap();
        if (!mismatch) {
            std::ifstream in(exe, std::ios::binary);
            const std::string program{std::istreambuf_iterator<char>(in), {}};
            for (const auto& e : zm.DirEntries())
                if (e->LocalHeaderOffset > program.size() || program.compare(e->LocalHeaderOffset, 4, "PK\3\4", 4) != 0)
                    __builtin_trap();
        }
    } else {
        if (std::filesystem::exists(exe)) __builtin_trap();
    }
    for (const auto& e : std::filesystem::directory_iterator(fuzz::scratchDir()))
        if (e.path().filename().string().rfind("pack.exe.", 0) == 0) __builtin_trap();
    return 0;
}
