#include "platform/x11/DisplayScale.h"

#include <gtest/gtest.h>

namespace {

// The scale from the desktop's resources and the environment: a quarter at most off, between 1
// and 4, and anything that is no positive number gives way to what comes next.
TEST(DisplayScaleTest, TheEnvironmentOverTheDesktopsResolutionRoundedToAQuarterWithinOneToFour) {
    const struct {
        const char* resources;
        const char* override;
        double scale;
    } rows[] = {
        {nullptr, nullptr, 1},
        {"Xft.dpi:\t96\n", nullptr, 1},
        {"Xcursor.size:\t24\nXft.dpi:\t192\nXft.antialias:\t1\n", nullptr, 2},
        {"Xft.dpi: 130", nullptr, 1.25},
        {"Xft.dpi:\t72\n", nullptr, 1},
        {"Xft.dpi:\t960\n", nullptr, 4},
        {"Xft.dpi:\t192dpi\n", nullptr, 1},
        {"Xft.dpi:\t-192\n", nullptr, 1},
        {"no resources at all", nullptr, 1},
        {"Xft.dpi:\t192\n", "1", 1},
        {nullptr, "2.6", 2.5},
        {nullptr, "0.3", 1},
        {"Xft.dpi:\t192\n", "", 2},
        {"Xft.dpi:\t192\n", "big", 2},
        {"Xft.dpi:\t192\n", "0", 2},
        {"Xft.dpi:\t192\n", "inf", 2},
    };
    testing::internal::CaptureStderr();
    for (const auto& row : rows)
        EXPECT_EQ(host::DisplayScale::choose(row.resources, row.override), row.scale)
            << (row.resources ? row.resources : "-") << " / " << (row.override ? row.override : "-");
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 3) << logged;
    EXPECT_NE(logged.find("OSTRELO_SCALE=\"big\" is not a positive number"), std::string::npos) << logged;
}

// Xft.dpi read from the resources' text as Xlib's resource manager reads it (each row checked
// against it): 144 dots per inch is a scale of 1.5, none or no number 1.
TEST(DisplayScaleTest, TheResolutionIsReadFromTheResourceLinesAsXlibReadsThem) {
    const struct {
        const char* resources;
        double scale;
    } rows[] = {
        {"\tXft.dpi\t:  144  \n", 1.5},                     // blanks around the name and the value
        {"! Xft.dpi:\t192\nXft.dpi:\t144", 1.5},            // a comment
        {"!Xft.dpi:\t192\n#Xft.dpi:\t192\n", 1},           // a comment, a directive
        {"! c \\\nXft.dpi: 144", 1.5},                    // a comment does not go on
        {"Xft.dpi 192\nXft.dpiX:\t192\nXXft.dpi:192\n", 1},  // no colon, other names
        {"Xft.dpi:\t1\\\n\\\n44\n", 1.5},                 // a value going on over lines
        {"Xft.dpi: \\\n 144", 1.5},                       // blanks before it on the next line
        {"Xft.dpi:144\\", 1.5},                            // a backslash at the end
        {"Xft.\\\ndpi:\t192", 1},                          // a name does not go on
        {"Xft.dpi:\t144\\\nXft.dpi:\t192", 1},             // that is part of the value
        {"Xft.dpi:\t192\nXcursor.size: 24\nXft.dpi:\t144\n", 1.5},  // the last line wins
        {"Xft.dpi:\t144\nXft.dpi:\n", 1},                   // even an empty one
    };
    for (const auto& row : rows) EXPECT_EQ(host::DisplayScale::choose(row.resources, nullptr), row.scale) << row.resources;
}

}  // namespace
