#pragma once
// What the component tests share: scripted message boxes, a drive system that
// plays any kind of disk, and a recorder of the component's events.
#include "zipmaster/ZipMstr.h"
#include "platform/ScriptedPrompts.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ziptest {

class FakeDrives : public zipmaster::TDriveSystem {
public:
    std::string root = "/";
    bool defined = true;
    zipmaster::TDriveType type = zipmaster::dtFixed;
    bool volumeOk = true;
    int volumeError = 0;
    std::string label;
    uint32_t serial = 0x1234ABCD;
    bool spaceOk = true;
    int64_t freeBytes = 1000, totalBytes = 5000;
    int volumeQueries = 0;
    // Labels for the next volume queries, one each (a disk being changed).
    std::vector<std::string> nextLabels;

    std::string DriveRootOf(const std::string&) override { return root; }
    bool DriveDefined(const std::string&) override { return defined; }
    zipmaster::TDriveType DriveType(const std::string&) override { return type; }
    bool VolumeInformation(const std::string&, std::string& l, uint32_t& s, int& error) override
    {
        ++volumeQueries;
        if (!nextLabels.empty()) {
            label = nextLabels.front();
            nextLabels.erase(nextLabels.begin());
        }
        if (!volumeOk) {
            error = volumeError;
            return false;
        }
        l = label;
        s = serial;
        return true;
    }
    bool DiskSpace(const std::string&, int64_t& f, int64_t& t) override
    {
        if (!spaceOk) return false;
        f = freeBytes;
        t = totalBytes;
        return true;
    }
};

struct Message {
    int id;
    std::string text;
    bool operator==(const Message&) const = default;
};
inline void PrintTo(const Message& m, std::ostream* os) { *os << m.id << " \"" << m.text << "\""; }

// A component with scripted prompts and a fake fixed drive, and what it told.
class ComponentTest : public ::testing::Test {
protected:
    ComponentTest() : scope(prompts)
    {
        zm.SetDriveSystem(&drives);
        zm.OnMessage = [this](zipmaster::TZipMaster* sender, int32_t errCode, const std::string& text) {
            EXPECT_EQ(sender, &zm);
            EXPECT_EQ(errCode, 0);
            messages.push_back({sender->LastErrorCode(), text});
        };
        zm.OnDirUpdate = [this](zipmaster::TZipMaster*) { ++dirUpdates; };
    }

    std::vector<int> messageIds() const
    {
        std::vector<int> ids;
        for (const Message& m : messages) ids.push_back(m.id);
        return ids;
    }

    std::vector<std::string> entryNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : zm.DirEntries()) names.push_back(e->EntryName);
        return names;
    }

    // Writes bytes to a file of the temporary folder and lists it.
    std::string listBytes(const std::string& bytes, const std::string& name = "a.zip")
    {
        const std::string path = dir.file(name);
        testkit::writeFile(path, bytes);
        zm.SetZipFileName(path);
        return path;
    }

    testkit::TempDir dir;
    platform::ScriptedPrompts prompts;
    platform::PromptsScope scope;
    FakeDrives drives;
    zipmaster::TZipMaster zm;
    std::vector<Message> messages;
    int dirUpdates = 0;
};

} // namespace ziptest
