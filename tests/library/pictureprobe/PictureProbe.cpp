// Checks the picture file it is given as the screens do, through the picture reader, and prints
// what a user would be told ("taken" when the picture is taken): the picture test runs it where a
// decoder cannot be loaded, which a test program linked with the encoders cannot be.
#include "library/Lib.Picture.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    kwo::TCheckedPicture picture;
    const kwo::TPictureRead check = kwo::ReadPictureFile(
        argv[1], 1 << 20, {kwo::TPictureFormat::Jpeg, kwo::TPictureFormat::Png}, {}, picture);
    const std::string text =
        kwo::PictureRefusalText(check, argv[1], {"unreadable", "wrong format", "too large"});
    std::fputs(text.empty() ? "taken" : text.c_str(), stdout);
    return 0;
}
