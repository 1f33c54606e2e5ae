/*
 * Checks a list of 16x16 pictures with descriptions: how pictures are added, found by description,
 * written to a stream and read back. Small bitmaps with a transparent background and one dot per
 * picture make masks and order visible after reloading. The byte layout is pinned down as well,
 * and damaged copies of a good stream show that a failed load raises a read error and leaves the
 * list empty.
 */
#include "controls/vcl/uQzDescriptionImageList.h"
#include "support/UiTesting.h"

namespace qz::test {
namespace {

using namespace std::string_literals;
using namespace vcl;

// Magenta, with a dot of `color` in every 16 pixels.
int Add(TQzDescriptionImageList& list, std::string_view description, QRgb color, int width = 16) {
  QImage image(width, 16, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  // The dots stand at x 5, 21, 37 and so on, so a bitmap cut into pieces of 16 has one at (5, 3)
  // in each.
  for (int x = 5; x < width; x += 16) image.setPixel(x, 3, color);
  TBitmap bitmap(image);
  return list.Add(description, bitmap);
}

std::string Saved(const TQzDescriptionImageList& list) {
  TMemoryStream stream;
  list.SaveToStream(stream);
  return stream.Take();
}

TEST(DescriptionImageList, ReloadsPicturesMasksAndDescriptions) {
  TQzDescriptionImageList list, loaded;
  EXPECT_EQ(Add(list, "Open", 0xFF102030), 0);
  EXPECT_EQ(Add(list, "Too small", 0xFF000000, 8), -1);
  // A bitmap of 64 pixels is cut into four pictures, 1 to 4, and the first index is returned; the
  // next picture therefore gets 5. The one of 8 pixels is too narrow and takes neither a picture
  // nor a description.
  EXPECT_EQ(Add(list, "Wide", 0xFF000000, 64), 1);
  EXPECT_EQ(Add(list, "保存", 0xFFFFFFFF), 5);
  Add(loaded, "Old", 0xFF000000);

  // Loading must start at the position and stop right after its own data, so the bytes on both
  // sides stay out of it.
  TMemoryStream stream("ab" + Saved(list) + "rest");
  stream.SetPosition(2);
  loaded.LoadFromStream(stream);
  EXPECT_EQ(stream.ReadToEnd(), "rest");
  EXPECT_EQ(loaded.GetDescriptions().GetText(), "Open\r\nWide\r\n保存\r\n");
  EXPECT_EQ(loaded.getImageIndex("  OPEN "), 0);
  // The result is the place among the descriptions, 2, and not the picture's index, which is 5
  // because of the wide bitmap.
  EXPECT_EQ(loaded.getImageIndex("保存"), 2);
  EXPECT_EQ(loaded.getImageIndex("Old"), -1);
  ASSERT_EQ(loaded.GetCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(loaded.GetImage(i), list.GetImage(i)) << i;
  EXPECT_EQ(loaded.GetImage(0).pixel(5, 3), 0xFF102030);
  EXPECT_EQ(qAlpha(loaded.GetImage(0).pixel(6, 3)), 0);
}

TEST(DescriptionImageList, FindsADescriptionInAnyCaseAndWithoutBlanks) {
  TQzDescriptionImageList list;
  for (const char* description : {"Open", "Größe", "Ärger", "Σοφία", "保存"}) Add(list, description, 0);
  // Case is folded by Unicode rules, so "GRÖSSE" finds "Größe", but accents count and "Grosse"
  // does not. Blanks are ignored only at the ends.
  const std::pair<const char*, int> cases[] = {
      {"open", 0},  {" OPEN\t", 0}, {"GRÖßE", 1},   {"größe", 1},  {"GRÖSSE", 1}, {"ärger", 2},
      {"ΣΟΦΊΑ", 3}, {"保存", 4},    {"Grosse", -1}, {"Arger", -1}, {"Op en", -1}, {"", -1},
  };
  for (const auto& [code, index] : cases) EXPECT_EQ(list.getImageIndex(code), index) << code;
}

TEST(DescriptionImageList, WritesTaggedValuesBeforeThePictures) {
  TQzDescriptionImageList list;
  EXPECT_TRUE(Saved(list).starts_with("\x02\0\x01\0IL"s));
  Add(list, "Open", 0);
  Add(list, "é", 0);
  // Plain ASCII text is stored with one byte per letter, while "é" has length 1 followed by the
  // two bytes E9 00.
  EXPECT_TRUE(Saved(list).starts_with("\x02\x02\x01\x14\x04\0\0\0Open\x12\x01\0\0\0\xE9\0\0IL"s));
  while (list.GetDescriptions().GetCount() < 128) list.GetDescriptions().Add("");
  // 128 does not fit a signed byte, so the count gets another tag and two bytes, low byte first.
  EXPECT_TRUE(Saved(list).starts_with("\x03\x80\0\x01"s));
}

TEST(DescriptionImageList, RaisesAReadErrorForMalformedData) {
  TQzDescriptionImageList list;
  Add(list, "Open", 0);
  const std::string good = Saved(list);
  const size_t pictures = good.find("IL");
  // Overwrites as many bytes as it is given in a copy, so the later offsets stay valid.
  const auto patched = [&](size_t at, std::string_view bytes) {
    return std::string(good).replace(at, bytes.size(), bytes);
  };
  const std::string cases[] = {
      "",
      "\x04\xFF\xFF\xFF\x7F" + good.substr(2),     // a count beyond the bytes left
      patched(1, "\xFF"),                          // a negative count
      patched(3, "\x07"),                          // a tag
      patched(4, "\xFF\xFF\xFF\x7F"),              // a length
      patched(pictures, "XX"),                     // the signature
      patched(pictures + 4, "\xFF\x7F"),           // more pictures than the bitmap has
      patched(pictures + 10, "\0\0"s),             // no width
      patched(pictures + 50, "\xFF\xFF\xFF\x7F"),  // the bitmap's height
      good.substr(0, good.size() - 1),
  };
  for (const std::string& bytes : cases) {
    TMemoryStream stream(bytes);
    EXPECT_THROW(list.LoadFromStream(stream), EReadError) << &bytes - cases;
    // The list held a picture before the first failure. Neither that nor anything read halfway may
    // remain.
    EXPECT_EQ(list.GetCount(), 0);
  }
}

}  // namespace
}  // namespace qz::test
