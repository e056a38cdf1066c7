/*
 * Uses "touch" as the opener, so a link that arrives unchanged leaves a file of exactly that name.
 * The openers run beside the test, which therefore polls for the files first and then for the end
 * of its child processes in /proc.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "TestPlatform.h"
#include "platform/app/UrlOpener.h"

namespace {

// This process's children that have ended and wait to be collected.
int zombies() {
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may vanish between the listing and this read; the text is then empty, has no
        // parenthesis and is skipped.
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The command name stands in parentheses and may itself contain spaces or a ")", so fields
        // are counted from the last one. In "12 (a) b) Z 7" the state Z is two characters after it
        // and the parent 7 four after it.
        auto close = text.rfind(')');
        if (close == std::string::npos || close + 4 >= text.size()) continue;
        char state = text[close + 2];
        long parent = std::strtol(text.c_str() + close + 4, nullptr, 10);
        if (parent == getpid() && state == 'Z') ++found;
    }
    return found;
}

}  // namespace

// The link reaches the opener as one argument, unchanged, and the opener is collected once it ends.
TEST(DesktopUrlOpener, HandsTheLinkOverAsItIsAndLeavesNoZombie) {
    zvtest::TempFolder folder;
    zv::DesktopUrlOpener opener("touch");
    // A shell would split or run the second name; as one argument it is just a file name.
    const std::string links[] = {"plain", "a;b $(rm -rf x) `c` 'd'", "--not-an-option"};
    for (const std::string& link : links) opener.open((folder.path / link).string());
    for (const std::string& link : links) {
        // Waits at most 250 times 20 ms, five seconds for each link, and goes on as soon as the
        // file is there.
        for (int i = 0; i < 250 && !std::filesystem::exists(folder.path / link); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(std::filesystem::exists(folder.path / link)) << link;
    }
    int left = zombies();
    for (int i = 0; i < 250 && left > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        left = zombies();
    }
    EXPECT_EQ(left, 0);
    zv::DesktopUrlOpener("zv-no-such-opener").open("https://example.org/");  // starts nothing, fails nothing
    EXPECT_EQ(zombies(), 0);
}
