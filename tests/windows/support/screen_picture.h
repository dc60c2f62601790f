#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

namespace tideglass::testing {

struct Rgb {
    int red;
    int green;
    int blue;

    // Whether each channel is within `tolerance` of the other colour's.
    bool closeTo(Rgb other, int tolerance) const;
};

// What the screen shows of a window's client area, read back through GDI,
// as a user would see it (whatever draws it: GDI, OpenGL, another process).
class ScreenPicture {
public:
    static ScreenPicture ofClientArea(HWND window);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb pixel(int x, int y) const;
    // How many pixels of the rectangle differ from the other picture's.
    int differingPixels(const ScreenPicture& other, RECT area) const;
    // How many pixels of the rectangle are within `tolerance` of the colour.
    int pixelsNear(Rgb colour, int tolerance, RECT area) const;

    // Writes a 24-bit BMP file.
    bool save(const std::wstring& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_; // 0x00RRGGBB, top row first
};

} // namespace tideglass::testing
