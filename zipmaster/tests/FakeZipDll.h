#pragma once
// A stand-in compression library for the component's tests: it reports the
// version it is told, keeps a copy of every block it is handed, makes the
// callbacks it is scripted to make and returns the result it is told.
#include "ZIPDLL.h"

#include <string>
#include <vector>

namespace fakezipdll {

struct Callback {
    int32_t action, arg1, arg2;
    std::string text;
};

struct SpecRecord {
    std::string text, password, rootDir;
    bool hasPassword = false, hasRootDir = false;
    int32_t encrypt = 0;
    uint16_t recurse = 0;
};

struct Snapshot {
    int calls = 0;
    std::vector<unsigned char> block; // the block's bytes as handed over
    bool newLayout = true;
    std::string archiveName, password, storeSuffixes, tempDir, comment;
    bool hasPassword = false, hasStoreSuffixes = false, hasTempDir = false, hasComment = false;
    std::vector<SpecRecord> specs;       // newer layout
    std::vector<std::string> oldSpecs;   // older layout
    std::vector<std::string> exclusions; // newer layout
    bool hasExclusions = false;
    std::vector<int32_t> callbackResults;
    std::vector<ZipCallbackRec> repliedRecords;
};

struct Control {
    int32_t version = 160;
    int32_t result = 1;
    std::vector<Callback> script;
    Snapshot last;
};

using ControlFunc = Control* (*)();

} // namespace fakezipdll
