#pragma once
// What the core has to tell about a map or a file it read: the front-ends
// decide how to show it (the window a message box, the command-line tool a
// line on stderr naming the file) and what it means for their outcome.
#include <string>
#include <vector>

namespace maps {

enum class NoticeKind { Error, Warning };

struct Notice {
    NoticeKind kind;
    std::string text;  // the exact words shown, without the file's name
    std::string about; // the map or file, as the caller named it
    bool operator==(const Notice&) const = default;
};

// In the order they arose, which is the order they are shown in.
using Notices = std::vector<Notice>;

} // namespace maps
