/*
 * Copies a window's client area from the screen into memory, then compares, counts and saves its
 * pixels. ofClientArea fills pixels_ with width_ times height_ values, and pixels are found at y *
 * width_ + x. Rectangles passed in are in client coordinates and are cut to the picture first, so
 * they may reach outside it. An empty client area gives a picture without pixels, for which the
 * counts are 0.
 */
#include "screen_picture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tideglass::testing {
namespace {

// The part of the rectangle that lies in a picture of that size.
RECT clipped(RECT area, int width, int height)
{
    // A rectangle wholly outside comes back with its edges crossed, and loops over it run no
    // times: left 50, right 80 in a width of 40 gives left 50, right 40.
    return {std::max(0L, area.left), std::max(0L, area.top), std::min(long(width), area.right),
            std::min(long(height), area.bottom)};
}

Rgb rgbOf(uint32_t pixel)
{
    // 0x336699 gives red 51, green 102 and blue 153.
    return {int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff), int(pixel & 0xff)};
}

} // namespace

bool Rgb::closeTo(Rgb other, int tolerance) const
{
    return std::abs(red - other.red) <= tolerance && std::abs(green - other.green) <= tolerance &&
           std::abs(blue - other.blue) <= tolerance;
}

ScreenPicture ScreenPicture::ofClientArea(HWND window)
{
    ScreenPicture picture;
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    picture.width_ = client.right;
    picture.height_ = client.bottom;
    picture.pixels_.assign(size_t(picture.width_) * size_t(picture.height_), 0);
    if (picture.pixels_.empty())
        return picture;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, picture.width_, picture.height_);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // The source is the screen and not the window's own DC, so whatever covers the window is
    // copied too.
    BitBlt(memory, 0, 0, picture.width_, picture.height_, screen, origin.x, origin.y, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a DC, so it is taken out first.
    SelectObject(memory, previous);

    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = picture.width_;
    format.bmiHeader.biHeight = -picture.height_; // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    GetDIBits(memory, bitmap, 0, UINT(picture.height_), picture.pixels_.data(), &format, DIB_RGB_COLORS);

    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // The top byte of a 32-bit BI_RGB pixel has no defined value; clearing it lets differingPixels
    // compare whole numbers.
    for (uint32_t& pixel : picture.pixels_)
        pixel &= 0xffffff;
    return picture;
}

Rgb ScreenPicture::pixel(int x, int y) const
{
    // No channel of a real pixel is -1, so a point outside can be told from every colour in the
    // picture.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {-1, -1, -1};
    return rgbOf(pixels_[size_t(y) * size_t(width_) + size_t(x)]);
}

int ScreenPicture::differingPixels(const ScreenPicture& other, RECT area) const
{
    // Cut to both pictures: pixels that only one of them has are not counted, so a difference in
    // size has to be checked separately. Each index below uses its own picture's width.
    const RECT inside = clipped(clipped(area, width_, height_), other.width_, other.height_);
    int differing = 0;
    for (long y = inside.top; y < inside.bottom; ++y)
        for (long x = inside.left; x < inside.right; ++x)
            differing += pixels_[size_t(y) * size_t(width_) + size_t(x)] !=
                         other.pixels_[size_t(y) * size_t(other.width_) + size_t(x)];
    return differing;
}

int ScreenPicture::pixelsNear(Rgb colour, int tolerance, RECT area) const
{
    const RECT inside = clipped(area, width_, height_);
    int count = 0;
    for (long y = inside.top; y < inside.bottom; ++y)
        for (long x = inside.left; x < inside.right; ++x)
            count += pixel(int(x), int(y)).closeTo(colour, tolerance);
    return count;
}

bool ScreenPicture::save(const std::wstring& path) const
{
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15, and (15 + 3) & ~3 is
    // 16.
    const int rowBytes = (width_ * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width_;
    info.biHeight = height_; // bottom row first, as BMP readers expect
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = DWORD(rowBytes) * DWORD(height_);
    file.bfType = 0x4d42; // "BM"
    // The pixels start after 14 + 40 = 54 bytes of headers.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;

    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    std::string row(size_t(rowBytes), '\0');
    // The positive height in the header promises the bottom row first, while pixels_ begins with
    // the top one. Each pixel is stored as blue, green, red, and the padding at the row's end
    // keeps its zeros.
    for (int y = height_ - 1; y >= 0; --y) {
        for (int x = 0; x < width_; ++x) {
            const Rgb colour = pixel(x, y);
            row[size_t(x) * 3] = char(colour.blue);
            row[size_t(x) * 3 + 1] = char(colour.green);
            row[size_t(x) * 3 + 2] = char(colour.red);
        }
        out.write(row.data(), rowBytes);
    }
    return bool(out);
}

} // namespace tideglass::testing
