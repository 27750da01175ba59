/*
 * Stands in for the compression library without packing anything: it records what it is handed and
 * answers as told. A test reaches the one shared Control through FakeControl and sets version,
 * script and result before the component calls in. ZipDllExec then replaces the last snapshot and
 * plays the script through the block's own callback.
 */
#include "FakeZipDll.h"

#include <cstring>

#ifdef _WIN32
#define FAKE_EXPORT extern "C" __declspec(dllexport)
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

fakezipdll::Control& control()
{
    static fakezipdll::Control c;
    return c;
}

// Null becomes an empty string, so the snapshot's has flags are what tells the two apart.
[[maybe_unused]] std::string text(const char* s) { return s ? std::string(s) : std::string(); }

} // namespace

FAKE_EXPORT fakezipdll::Control* FakeControl() { return &control(); }

#ifndef FAKE_WITHOUT_VERSION
FAKE_EXPORT int32_t GetZipDllVersion() { return control().version; }
#endif

#ifndef FAKE_WITHOUT_EXEC
FAKE_EXPORT int32_t ZipDllExec(ZipParams* p)
{
    fakezipdll::Control& c = control();
    fakezipdll::Snapshot s;
    s.calls = c.last.calls + 1;
    // The version decides how the block is read: 150 means ZipParamsOld, 151 means ZipParams. The
    // fields read before the branch below lie in the part both layouts share.
    s.newLayout = c.version >= 151;
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    s.block.assign(bytes, bytes + (s.newLayout ? sizeof(ZipParams) : sizeof(ZipParamsOld)));
    s.archiveName = text(p->ArchiveName);
    s.hasPassword = p->PasswordText != nullptr;
    s.password = text(p->PasswordText);
    s.hasStoreSuffixes = p->StoreSuffixText != nullptr;
    s.storeSuffixes = text(p->StoreSuffixText);
    if (s.newLayout) {
        s.hasTempDir = p->TempDirText != nullptr;
        s.tempDir = text(p->TempDirText);
        s.hasComment = p->CommentText != nullptr;
        s.comment = text(p->CommentText);
        for (int32_t i = 0; i < p->SpecCount; ++i) {
            const ZipSpecEntry& e = p->SpecEntries[i];
            s.specs.push_back({text(e.SpecText), text(e.SpecPassword), text(e.SpecRootDir), e.SpecPassword != nullptr,
                               e.SpecRootDir != nullptr, e.SpecEncrypt, e.SpecRecurse});
        }
        s.hasExclusions = p->ExclSpecs != nullptr;
        for (int32_t i = 0; i < p->ExclCount; ++i) s.exclusions.push_back(text(p->ExclSpecs[i]));
    } else {
        const auto* old = reinterpret_cast<const ZipParamsOld*>(p);
        for (int32_t i = 0; i < old->SpecCount; ++i) s.oldSpecs.push_back(text(old->SpecTexts[i]));
    }
    // Stored before the script runs, since the callback results are appended to c.last, not to s.
    c.last = s;
    for (const fakezipdll::Callback& call : c.script) {
        ZipCallbackRec r{};
        r.Caller = p->Caller;
        r.IsZipCall = 1;
        r.ActionCode = call.action;
        r.Arg1 = call.arg1;
        r.Arg2 = call.arg2;
        // Text of 512 bytes or more is cut and leaves no NUL; shorter text ends in the zeros of
        // r{}.
        std::memcpy(r.Text, call.text.data(), std::min(call.text.size(), sizeof r.Text));
        const int32_t result = p->CallbackProc(&r);
        c.last.callbackResults.push_back(result);
        // Copied after the call, so it holds whatever the callback wrote into the record.
        c.last.repliedRecords.push_back(r);
        if (result == -1) return 0;
    }
    return c.result;
}
#endif
