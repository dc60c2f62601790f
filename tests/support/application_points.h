#pragma once
// Where the Windows application test (tests/windows/application_test.cpp)
// clicks and looks in a 1280x720 view at 100 % against the sample catalogue,
// from outside the process, where no item can be asked for its place. A view
// test of the Linux build checks that each point still lands on its control.
// Plain C++: both the Qt build and the Qt-free Windows tree include it.

namespace tideglass::test::application_points {

struct Point {
    int x;
    int y;
};

struct Area {
    int left;
    int top;
    int right;
    int bottom;
};

inline constexpr int kViewWidth = 1280;
inline constexpr int kViewHeight = 720;

// The home screen with its grid.
inline constexpr Point kFirstCardDownload4k{485, 451};
inline constexpr Point kDownloadedButton{85, 128};
inline constexpr Point kPageBackground{1270, 140};
inline constexpr Point kSidePaneBottom{240, 650}; // the side pane's gradient, near its end
// Under the search field and the pane's header, where the cards are.
inline constexpr Area kGridArea{280, 180, 1270, 660};

// The Downloaded pane's first row.
inline constexpr Point kFirstFileSet{993, 193};
inline constexpr Point kFirstFilePlay{1093, 193};
inline constexpr Point kFirstFileDelete{1232, 193};

// The dialog that asks before a file is deleted for good: a point of its
// background at the middle of the pane, where it is centred, and its OK.
inline constexpr Point kDeletionDialog{770, 364};
inline constexpr Point kDeletionDialogOk{942, 395};

// The player screen.
inline constexpr Point kPlayerBack{24, 28};
// Inside the picture and above the controls' overlay, whatever the clip's
// aspect ratio between 4:3 and 16:9.
inline constexpr Area kVideoPicture{200, 90, 1080, 450};

// The one-line message strip at the foot of the window.
inline constexpr Area kMessageStrip{0, 672, 1280, 720};
// Its action button at its right end ("Undo").
inline constexpr Point kMessageAction{1248, 696};

} // namespace tideglass::test::application_points
