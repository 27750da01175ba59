#pragma once
// The entities of a map read as the game reads them: blocks in braces of
// quoted key/value pairs, from a compiled map's entities lump or a map
// source's text. For the deep scan: the two map readers parse what they read
// with it when asked, so that a map is read once.
#include <string>
#include <string_view>
#include <vector>

namespace maps {

struct EntityKey {
    std::string key, value; // as written, blanks included
};

struct Entity {
    std::vector<EntityKey> keys; // in the order written

    // The value of the key written exactly as name, ignoring ASCII letter
    // case; the last one when it is given twice (the game keeps the last).
    // Null when absent: "sky " is not "sky".
    const std::string* value(std::string_view name) const;
    // value("classname") as written, or empty: the game looks class names
    // up letter for letter.
    std::string classname() const;
};

// The entities of the text: each top-level block is one entity, the blocks
// inside it (a source's brushes) are skipped, "//" starts a comment outside
// quotes, a NUL ends the text. A quoted string runs to the next double
// quote; a word without quotes counts as well, as the game's parser takes it.
// An unclosed last block is kept with what it holds.
std::vector<Entity> parseEntities(std::string_view text);

} // namespace maps
