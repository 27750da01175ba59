/*
 * Checks the plan of the password window with no window open: which buttons it gets, where they go
 * and which passwords it takes. The tests pass in a set of asked buttons, a button count or a
 * string and compare what the functions return with fixed values. The count ties the measures
 * together, since the edit and the window widen with each button.
 */
#include "packaging/PasswordWindow.h"

#include <gtest/gtest.h>

using namespace packaging;
using namespace zipmaster;

TEST(PasswordWindowLayout, ButtonsInTheirOrderWithCaptionsAndAnswers)
{
    struct Case {
        TPasswordButtons asked;
        std::vector<std::string> names;
        std::vector<int> results;
    };
    // OK comes first even when it is not asked for. The results are not in counting order, as
    // Cancel all gives 9 and stands before Abort with 3.
    const Case cases[] = {
        {TPasswordButtons{}, {"BtnOk"}, {1}},
        {TPasswordButtons{pwbCancel}, {"BtnOk", "BtnCancel"}, {1, 2}},
        {TPasswordButtons{pwbAbort, pwbCancel}, {"BtnOk", "BtnCancel", "BtnAbort"}, {1, 2, 3}},
        {TPasswordButtons{pwbAbort, pwbCancelAll, pwbCancel, pwbOk},
         {"BtnOk", "BtnCancel", "BtnCancelAll", "BtnAbort"},
         {1, 2, 9, 3}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        std::vector<int> results;
        for (const PasswordWindowButton& b : passwordWindowButtons(c.asked)) {
            names.push_back(b.name);
            results.push_back(b.modalResult);
            EXPECT_FALSE(b.caption.empty()) << b.name;
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(results, c.results);
    }
    const auto all = passwordWindowButtons(TPasswordButtons{pwbCancel, pwbCancelAll, pwbAbort});
    EXPECT_EQ(all[0].caption, "&Ok");
}

TEST(PasswordWindowLayout, LaidOutByTheButtonCount)
{
    for (int k = 1; k <= 4; ++k) {
        const PixelRect client = passwordWindowClient(k);
        EXPECT_EQ(client.width, 124 * k + 35);
        EXPECT_EQ(client.height, 137);
        const PixelRect edit = passwordEditRect(k, 21);
        EXPECT_EQ(edit.left + edit.width, 124 * k + 10);
        // Buttons count from 0, so k - 1 is the last. For k = 3 it starts at 268 and ends at 382,
        // in a window 407 wide.
        const PixelRect last = passwordButtonRect(k - 1);
        // The last button ends 25 pixels inside the right edge, where the edit ends.
        EXPECT_EQ(last.left + last.width, client.width - 25) << k;
        EXPECT_EQ(last.left + last.width, edit.left + edit.width) << k;
    }
    const PixelRect prompt = passwordPromptRect();
    EXPECT_EQ(std::tie(prompt.left, prompt.top, prompt.width, prompt.height), std::make_tuple(20, 8, 297, 18));
}

TEST(PasswordWindowLayout, APasswordFitsByItsBytes)
{
    EXPECT_TRUE(passwordFits(""));
    EXPECT_TRUE(passwordFits(std::string(80, 'a')));
    EXPECT_FALSE(passwordFits(std::string(81, 'a')));
    // Two bytes each: 40 letters fill the 80 bytes exactly.
    std::string umlauts;
    for (int i = 0; i < 40; ++i) umlauts += "\xc3\xa4";
    EXPECT_TRUE(passwordFits(umlauts));
    EXPECT_FALSE(passwordFits(umlauts + "a")) << "41 letters, 81 bytes";
}
