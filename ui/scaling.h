#pragma once

// The window layout was designed at 120 pixels per inch; Qt lays out in device-independent
// pixels of 96 per inch.
constexpr int Scaled(int designedPixels)
{
    return (designedPixels * 96 + 60) / 120;
}
