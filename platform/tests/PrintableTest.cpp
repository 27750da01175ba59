// Text made safe for a terminal: what is UTF-8 stays, every byte of what is
// not is written \xNN, and control characters are escaped unless kept.
#include "platform/Printable.h"

#include <gtest/gtest.h>

namespace {

TEST(Printable, EveryByteOutsideWellFormedUtf8IsEscaped)
{
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"textures/wall.tga", "textures/wall.tga"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},   // two-byte letters
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},             // the euro sign
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},     // past the BMP
        {"\xEF\xBF\xBE", "\xEF\xBF\xBE"},             // a noncharacter is still UTF-8
        {"wall\xE9.tga", "wall\\xE9.tga"},            // Latin-1
        {"\x80", "\\x80"},                            // a lone continuation byte
        {"\xC0\xAF", "\\xC0\\xAF"},                   // overlong
        {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"},          // overlong, three bytes
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},          // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}, // past U+10FFFF
        {"\xF5\x80", "\\xF5\\x80"},
        {"\xE2\x82", "\\xE2\\x82"}, // cut at the end
        {"\xE2\x82"
         "A",
         "\\xE2\\x82A"},                   // cut before a letter
        {"\xE2\xC3\xA9", "\\xE2\xC3\xA9"}, // cut before a whole letter
        {"a\x1B]0;title\x07"
         "b",
         "a\\x1B]0;title\\x07b"}, // a terminal's commands
        {"line\nnext\x7F", "line\\x0Anext\\x7F"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::printable(c.in), c.out) << c.out;
}

TEST(Printable, ControlsStayWhenNotAskedForOrKept)
{
    EXPECT_EQ(platform::escapedText("a\nb\tc\xFF", false), "a\nb\tc\\xFF");
    EXPECT_EQ(platform::escapedText("a\nb\tc", true, "\n"), "a\nb\\x09c");
}

} // namespace
