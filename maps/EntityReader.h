#pragma once
// The entities of a map read as the game reads them: blocks in braces of
// quoted key/value pairs, from a compiled map's entities lump or a map
// source's text. Used by the deep scan; the line readers of the plain scan
// do not use it.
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

// Reads the entities of the map at path, a ".bsp" (its entities lump) or a
// ".map" (its text up to a Ctrl+Z), chosen by extension in any letter case.
// False, with the reason in error, when the file cannot be read or is no
// compiled map; entities is then empty.
bool readEntities(const std::string& path, std::vector<Entity>& entities, std::string& error);

} // namespace maps
