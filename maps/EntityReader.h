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

// The same reading of a text handed over in pieces, as a reader reads a
// file: the entities come out as parseEntities gives them of the pieces
// joined, wherever they are cut, and no more of the text is held than a
// token cut at a piece's end. A map source runs to hundreds of megabytes
// of brushes around a few kilobytes of keys.
class EntityParser {
public:
    void feed(std::string_view piece);
    // The entities of everything fed; the parser starts afresh.
    std::vector<Entity> finish();

private:
    // What the last piece ended in the middle of.
    enum class Cut { None, Slash, Comment, Quoted, Word };

    void token(std::string_view token);

    std::vector<Entity> m_entities;
    size_t m_depth = 0;
    bool m_haveKey = false;
    std::string m_key;
    Cut m_cut = Cut::None;
    std::string m_token;  // the cut token's bytes so far
    bool m_ended = false; // a NUL ended the text
};

} // namespace maps
