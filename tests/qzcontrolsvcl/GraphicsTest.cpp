/*
 * Follows one picture of four coloured quarters through rotation, scaling, saving, detection and
 * loading, for the VCL classes and for their FMX twins in the fmx namespace. Most results are
 * reduced to a short text of size and quarter colours, which survives lossy compression and still
 * shows a wrong turn or mirroring. The GIF and PNG classes are process-wide variables, so the
 * fixture clears them after each test and a test that needs them sets them first. The remaining
 * tests cover refusals, detection by leading bytes, conversion inside a stream, and shell icons
 * looked up through settings held in memory.
 */
#include <optional>

#include "Platform/rtl/Settings.h"
#include "controls/fmx/BitmapCodec.h"
#include "controls/fmx/uQzGraphics.h"
#include "controls/vcl/uQzGraphics.h"
#include "support/UiTesting.h"

namespace qz::test {
namespace {

using namespace vcl;
using controls::SavedBytes;

// Red, green / blue, white, in quarters.
QImage Quarters(int width, int height) {
  // The first index is 1 for the lower half and the second is 1 for the right half, so at 200x100
  // the pixel (150, 25) takes colors[0][1], green.
  const QRgb colors[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, colors[y >= height / 2][x >= width / 2]);
  }
  return image;
}

// The size and the colours of the four quarters, as in "40x20 RGBW".
std::string Look(const TGraphic& graphic) {
  std::string look = Format("%dx%d ", graphic.GetWidth(), graphic.GetHeight());
  // Samples lie at one and three quarters of each side, the middle of each quarter, away from
  // edges blurred by scaling or JPEG. At 200x100 they are x 50 and 150, y 25 and 75.
  for (const int y : {1, 3}) {
    for (const int x : {1, 3}) {
      const QRgb color = graphic.GetImage().pixel(graphic.GetWidth() * x / 4, graphic.GetHeight() * y / 4);
      // Each channel counts as 1 from 128 up, so small compression errors vanish. Red 250, green
      // 3, blue 7 gives index 4, "R"; a mixture that is none of the expected colours gives "?".
      look += "KBG?R??W"[qRed(color) / 128 * 4 + qGreen(color) / 128 * 2 + qBlue(color) / 128];
    }
  }
  return look;
}

struct Graphics : testing::Test {
  // These variables outlive a test, so a class left here would change what later tests can save
  // and load.
  ~Graphics() override { GifImageClass = PngImageClass = Jp2ImageClass = nullptr; }

  TBitmap Bitmap{Quarters(200, 100)};
};

TEST_F(Graphics, RotatesAndMirrorsIntoATargetOrInPlace) {
  // Clockwise, the lower left quarter moves to the upper left and the upper left to the upper
  // right: RG over BW becomes BR over WG, with width and height swapped.
  const std::pair<TQzRotateDirection, std::string> cases[] = {
      {rdNone, "200x100 RGBW"},     {rdClockWise, "100x200 BRWG"},  {rdCounterClockWise, "100x200 GWRB"},
      {rdVertical, "200x100 BWRG"}, {rdHorizontal, "200x100 GRWB"},
  };
  for (const auto& [direction, look] : cases) {
    TBitmap target;
    QzRotateImage(Bitmap, &target, direction);
    EXPECT_EQ(Look(target), look);
  }
  // Without a target the source itself is replaced, including its size.
  QzRotateImage(Bitmap, nullptr, rdClockWise);
  EXPECT_EQ(Look(Bitmap), "100x200 BRWG");
}

TEST_F(Graphics, ARotatedAndResizedPictureReadsBackInEachFormat) {
  GifImageClass = TypeOf<TGIFImage>();
  PngImageClass = TypeOf<TPNGImage>();
  QzRotateImage(Bitmap, nullptr, rdClockWise);
  // The rotated picture is 100x200, so 48x64 does not keep its proportions: the resize must give
  // exactly the size asked for.
  const auto small = QzResizeImage(Bitmap, 48, 64);
  const auto fmxSmall = fmx::QzResizeImage(fmx::TBitmap(Bitmap.GetImage()), 48, 64);

  for (const char* mimeType : {"image/bmp", "image/jpeg", "image/gif", "image/x-png"}) {
    TMemoryStream stream, fmxStream;
    // The six bytes in front make sure that detection and loading start at the stream's position
    // and not at its beginning.
    stream.WriteBuffer("header");
    QzSaveImageToStream(*small, stream, mimeType);
    stream.SetPosition(6);
    // Detection has to leave the position where it was, because the load below starts from the
    // same place without setting it again.
    EXPECT_EQ(QzGetImgMimeType(stream), mimeType);
    const auto loaded = QzCreateImage(stream);
    EXPECT_EQ(Look(*loaded), "48x64 BRWG") << mimeType;
    EXPECT_EQ(QzGetImgMimeType(loaded.get()), mimeType);

    fmx::QzSaveImageToStream(*fmxSmall, fmxStream, mimeType);
    fmxStream.SetPosition(0);
    EXPECT_EQ(QzGetImgMimeType(fmxStream), mimeType);
    const auto fmxLoaded = fmx::QzCreateImage(fmxStream);
    EXPECT_EQ(Look(*fmxLoaded), "48x64 BRWG") << mimeType;
    // The FMX bitmap does not keep the format it was read from, so even one loaded from a BMP
    // names ".png".
    EXPECT_EQ(fmx::QzGetFileExt(fmxLoaded.get()), ".png");
  }
  TMemoryStream tiff;
  fmx::QzSaveImageToStream(*fmxSmall, tiff, "image/tiff");
  EXPECT_EQ(Look(fmx::TBitmap(DecodeImage(tiff.View(), "tiff"))), "48x64 BRWG");
}

TEST_F(Graphics, GifKeepsTransparencyAndFewColoursExactly) {
  // Only a format with an alpha channel can hold the transparent pixel set below. With the four
  // quarters and one extra colour, the picture still fits a GIF palette without any change of
  // colour.
  QImage image = Quarters(8, 8).convertToFormat(QImage::Format_ARGB32);
  image.setPixel(1, 1, 0xFF123456);
  image.setPixel(2, 2, 0);
  const QImage loaded = DecodeImage(EncodeImage(image, "gif"));
  EXPECT_EQ(loaded.pixel(1, 1), 0xFF123456);
  EXPECT_EQ(qAlpha(loaded.pixel(2, 2)), 0);

  // Each pixel becomes a block of 8x8, so the transparent one at (2, 2) now covers 16 to 23 in
  // both directions, which includes (20, 20).
  image = image.scaled(64, 64);
  // Fills rows 48 to 63 with 1024 different opaque colours, more than the 256 a GIF palette holds.
  // Colours must now be approximated, yet pure red and transparency have to come through
  // unchanged.
  for (int i = 0; i < 1024; ++i) image.setPixel(i % 64, 48 + i / 64, 0xFF000000 + i * 4099);
  const QImage dithered = DecodeImage(EncodeImage(image, "gif"));
  EXPECT_EQ(dithered.pixel(2, 2), 0xFFFF0000);
  EXPECT_EQ(qAlpha(dithered.pixel(20, 20)), 0);
}

TEST_F(Graphics, SavingRefusesWhatItCannotWrite) {
  TMemoryStream stream;
  EXPECT_RAISES(QzSaveImageToStream(Bitmap, stream, "image/png"),
                R"(EInvalidGraphic: The mime-type "image/png" is not supported!)");
  // No GIF class is set in this test, and that ends in an assertion rather than in the error for
  // an unsupported type.
  EXPECT_THROW(QzSaveImageToStream(Bitmap, stream, "image/gif"), EAssertionFailed);
  EXPECT_THROW(QzSaveImageToStream(TBitmap(), stream, "image/bmp"), EInvalidGraphic);
  EXPECT_THROW(fmx::QzSaveImageToStream(fmx::TBitmap(), stream, "image/bmp"), EInvalidGraphic);
  // JPEG stores width and height in 16 bits, so a width of 70,000 cannot be written.
  EXPECT_THROW(fmx::QzSaveImageToStream(fmx::TBitmap(Quarters(70'000, 2)), stream, "image/jpeg"), EInvalidGraphic);
  EXPECT_THROW(EncodeImage(Bitmap.GetImage(), "wmp"), EInvalidGraphic);
  // A refused save must not leave a partial picture behind; all the calls above that take a stream
  // share this one.
  EXPECT_EQ(stream.GetSize(), 0);
}

TEST_F(Graphics, NamesTheKindByTheFirstWord) {
  // The word is read with its low byte first: 0xD8FF below stands for the bytes FF D8 that open a
  // JPEG.
  EXPECT_EQ(QzGetImgMimeType(0xCDD7), "image/x-wmf");
  EXPECT_EQ(QzGetFileExt(0xD8FF), ".jpg");
  EXPECT_EQ(QzGetImgMimeType(0xFFFF), "");
  EXPECT_EQ(QzGetFileExt(nullptr), "");
  // One byte is too short for a word and gives an empty name, as 0xFFFF does, whereas an unknown
  // word such as 0x1234 raises.
  TMemoryStream oneByte(std::string("B"));
  EXPECT_EQ(QzGetImgMimeType(oneByte), "");
  EXPECT_RAISES(QzGetImgMimeType(0x1234), "EInvalidGraphic: Unknown MIME type!");
  EXPECT_RAISES(QzGetFileExt(0x1234), "EInvalidGraphic: Unknown Image type!");
  EXPECT_RAISES(QzGetImgMimeType("/no/such"), R"(EFOpenError: There is no file "/no/such"!)");
}

// Takes the rest of the stream without decoding it, so a test can see that this class was chosen
// and from which position it was asked to load.
struct TImagingJpeg : TBitmap {
  void LoadFromStream(TStream& stream) override { Loaded = stream.ReadToEnd(); }
  std::string Loaded;
  QZ_CLASS(TImagingJpeg) { t.Name("Test.TImagingJpeg"); }
};

TEST_F(Graphics, ChoosesTheClassByTheDataAtThePositionAndJpeg2000ByTheStreamsStart) {
  // The length is given because the literal starts with zero bytes, at which a plain C string
  // would end.
  const std::string jp2("\0\0\0\x0CjP  \r\n", 10), icon = SavedBytes(TIcon(Quarters(32, 32)));
  // The class is found by its name at run time, so it has to be registered before the first load.
  RegisterType(TypeOf<TImagingJpeg>());
  // What the JPEG 2000 class loaded, or nothing for an icon.
  const std::tuple<std::string, int, std::optional<std::string>> cases[] = {
      {jp2, 0, jp2},
      {"....jP  " + icon, 8, icon},
      {"header" + icon, 6, std::nullopt},
  };
  // In the second case "jP  " at offset 4 of the stream decides, although an icon lies at position
  // 8; the class then receives just the icon's bytes. In the third the start says nothing, so the
  // icon at position 6 is recognised.
  for (const auto& [data, position, loaded] : cases) {
    TMemoryStream stream(data);
    stream.SetPosition(position);
    const auto graphic = QzCreateImage(stream);
    const auto* jpeg = dynamic_cast<const TImagingJpeg*>(graphic.get());
    EXPECT_EQ(jpeg ? std::optional(jpeg->Loaded) : std::nullopt, loaded) << position;
    if (!loaded) {
      EXPECT_EQ(Look(dynamic_cast<TIcon&>(*graphic)), "32x32 RGBW");
    }
  }

  // The PNG data is recognised, but loading it needs a registered class of that name, and this
  // test registers none.
  TMemoryStream png(SavedBytes(TPNGImage(Bitmap.GetImage())));
  EXPECT_RAISES(QzCreateImage(png), "EInvalidGraphic: Class TImagingPNG not found");
}

TEST_F(Graphics, LoadsFromTextResourcesAndFiles) {
  const auto jpeg = QzCreateJpeg(Bitmap, 80);
  const std::string bytes = SavedBytes(*jpeg);
  EXPECT_LT(SavedBytes(*QzCreateJpeg(Bitmap, 5)).size(), bytes.size());
  EXPECT_EQ(Look(*QzCreateBitmap(QzImageToBase64(*jpeg), beBase64)), "200x100 RGBW");
  EXPECT_EQ(Look(*fmx::QzCreateBitmap(QzImageToBase64(*jpeg), beBase64)), "200x100 RGBW");

  const TResource resource("Logo", bytes);
  // The name is found in any case. Equal hashes show that the loaded JPEG still stands for the
  // bytes it came from, which compressing it again would be likely to change.
  EXPECT_EQ(QzHashGraphic(*QzCreateImage(GetMainInstance(), "LOGO")), QzHashString(bytes));
  // The resource belongs to the main program, so looking in the module that contains
  // QzGetShellImage must fail.
  EXPECT_RAISES(fmx::QzCreateImage(FindModuleInstance(reinterpret_cast<void*>(&QzGetShellImage)), "Logo"),
                "EResNotFound: Resource Logo not found");

  const ScratchFolder folder;
  WriteFile(folder / "a", bytes);
  // The file name has no extension, so the kind can only come from the content.
  EXPECT_EQ(QzGetImgMimeType(folder / "a"), "image/jpeg");
  EXPECT_EQ(Look(*QzCreateImage(folder / "a", fmOpenRead)), "200x100 RGBW");
}

TEST_F(Graphics, ConvertsAStreamInPlaceOrLeavesItAlone) {
  // One pair of conversion functions with the bytes that their results must start with.
  struct Twin {
    void (*toJpeg)(TStream&, int);
    void (*toBmp)(TStream&);
    std::string_view jpeg, bmp;
  };
  // Brings both pictures to one pixel format, so that a comparison is about colours and not about
  // how they are stored.
  const auto pixels = [](const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); };
  // An FMX bitmap saves itself as PNG, whatever it was made of.
  const Twin twins[] = {{QzConvertBmpToJpeg, QzConvertJpegToBmp, "\xFF\xD8", "BM"},
                        {fmx::QzConvertBmpToJpeg, fmx::QzConvertJpegToBmp, "\x89PNG", "\x89PNG"}};
  for (const auto& [toJpeg, toBmp, jpeg, bmp] : twins) {
    // The conversion starts at position 2 and replaces what follows; the two bytes before it must
    // survive both directions.
    TMemoryStream stream("ab" + SavedBytes(Bitmap));
    stream.SetPosition(2);
    toJpeg(stream, 5);
    ASSERT_TRUE(stream.View().starts_with("ab") && stream.View().substr(2).starts_with(jpeg));
    const QImage compressed = DecodeImage(stream.View().substr(2));
    EXPECT_EQ(Look(TBitmap(compressed)), "200x100 RGBW");
    // Quality 5 visibly alters the pixels. This proves that the FMX twin compressed the picture
    // too, although its result is stored as PNG.
    EXPECT_NE(pixels(compressed), pixels(Bitmap.GetImage()));
    stream.SetPosition(2);
    toBmp(stream);
    ASSERT_TRUE(stream.View().starts_with("ab") && stream.View().substr(2).starts_with(bmp));
    // The way back is lossless: it keeps the compressed pixels and does not restore the original
    // ones.
    EXPECT_EQ(pixels(DecodeImage(stream.View().substr(2))), pixels(compressed));

    const std::string tooWide = SavedBytes(TBitmap(Quarters(70'000, 2)));
    TMemoryStream failing(tooWide);
    EXPECT_THROW(toJpeg(failing, 90), EInvalidGraphic);
    // The picture is too wide for JPEG, and the stream may only be overwritten once the conversion
    // has succeeded.
    EXPECT_TRUE(failing.View() == tooWide);
  }
}

TEST_F(Graphics, TheFmxEncoderOnlyWritesAndTakesTheContainerFromTheExtension) {
  const fmx::TBitmap bitmap(Quarters(40, 20));
  // The extension counts in any case. An unknown one falls back to PNG, while ".wmp" below is
  // refused with false and nothing is written.
  const std::pair<const char*, std::string_view> containers[] = {
      {".JPG", "\xFF\xD8"}, {".jpeg", "\xFF\xD8"}, {".bmp", "BM"},      {".Tif", "II*"},
      {".tiff", "II*"},     {".gif", "GIF8"},      {".png", "\x89PNG"}, {".other", "\x89PNG"}};
  for (const auto& [extension, start] : containers) {
    TMemoryStream stream;
    EXPECT_TRUE(fmx::TQzBitmapCodecWIC::SaveToStream(stream, bitmap, extension));
    EXPECT_TRUE(stream.View().starts_with(start)) << extension;
  }
  TMemoryStream none;
  EXPECT_FALSE(fmx::TQzBitmapCodecWIC::SaveToStream(none, bitmap, ".wmp"));
  EXPECT_EQ(none.GetSize(), 0);

  const ScratchFolder folder;
  // A "qz" in front of the extension is dropped, in any case, both for choosing the format and for
  // naming the file: "logo.QZpng" is written as "logo.png".
  EXPECT_TRUE(fmx::TQzBitmapCodecWIC::SaveToFile(folder / "logo.QZpng", bitmap));
  EXPECT_TRUE(fmx::TQzBitmapCodecWIC::SaveToFile(folder / "photo.qzjpg", bitmap, 50));
  EXPECT_TRUE(ReadFile(folder / "logo.png").starts_with("\x89PNG"));
  EXPECT_TRUE(ReadFile(folder / "photo.jpg").starts_with("\xFF\xD8"));
  EXPECT_FALSE(std::filesystem::exists(folder / "logo.QZpng"));

  using Codec = fmx::TQzBitmapCodecWIC;
  fmx::TBitmap target;
  TMemoryStream stream;
  const std::pair<std::function<void()>, const char*> loads[] = {
      {[] { Codec::GetImageSize("a.png"); }, "GetImageSize"},
      {[&] { Codec::IsValid(stream); }, "IsValid"},
      {[&] { Codec::LoadFromFile("a.png", target); }, "LoadFromFile"},
      {[&] { Codec::LoadFromStream(stream, target); }, "LoadFromStream"},
      {[&] { Codec::LoadThumbnailFromFile("a.png", 16, 16, target); }, "LoadThumbnailFromFile"}};
  for (const auto& [load, name] : loads) {
    EXPECT_RAISES(load(), Format("ENotImplemented: The TQzBitmapCodecWIC.%s() has not been implemented!", name));
  }
}

TEST_F(Graphics, IconsAreNotScaledAndGrayscaleHasItsPalette) {
  // A 16x16 piece of the 32x32 icon is just its red upper left quarter. A scaled icon would read
  // RGBW.
  EXPECT_EQ(Look(*QzCreateBitmap(TIcon(Quarters(32, 32)), 16, 16)), "16x16 RRRR");

  QzConvertBitmapTo8BitGrayscale(Bitmap);
  const QImage saved = DecodeImage(SavedBytes(Bitmap));
  EXPECT_EQ(Bitmap.GetImage().colorCount(), 256);
  EXPECT_TRUE(saved.depth() == 8 && saved.allGray());
  // Blue at the lower left must come out darker than green at the upper right. A plain average of
  // the channels would make them equal.
  EXPECT_LT(qGray(saved.pixel(0, 99)), qGray(saved.pixel(199, 0)));
}

TEST_F(Graphics, TheShellImageIsThatOfTheMostRecentProgramWithAQuotedPath) {
  using enum TSettingsRoot;
  const auto settings = MakeRef<TMemorySettings>();
  SetSystemSettings(settings);
  // Declared after the settings, so it runs before they are released and the global never refers
  // to a dead object.
  const ScopeExit restore = [] { SetSystemSettings(nullptr); };
  settings->Write(ClassesRoot, R"(MIME\Database\Content Type\text/plain)", "Extension", ".txt");
  EXPECT_EQ(QzCreateShellImage("text/plain"), nullptr);

  // A folder stands in for the program, because its icon differs from a file's.
  const ScratchFolder folder;
  // The quoted command below names this variable in another case and must expand to the folder's
  // path.
  const ScopedEnvironment root("systemroot", folder.Path());
  const auto iconOf = [](std::string_view path) {
    return QzCreateBitmap(TIcon(QzGetShellImage(path, false, false)), 16, 16)->GetImage();
  };
  const char* list = R"(Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\.txt\OpenWithList)";
  // The letters give the order, latest first: "b", the program "bare", is tried before "a", the
  // program "quoted".
  settings->Write(CurrentUser, list, "MRUList", "ba");
  settings->Write(CurrentUser, list, "a", "quoted");
  settings->Write(CurrentUser, list, "b", "bare");
  settings->Write(ClassesRoot, R"(Applications\bare\shell\Open\command)", "", "/bin/sh %1");
  // The latest program's command has no quotes, so it is passed over, and "quoted" has no command
  // yet. There is still an image, just not the folder's.
  EXPECT_NE(QzCreateShellImage("text/plain")->GetImage(), iconOf(folder.Path()));
  settings->Write(ClassesRoot, R"(Applications\quoted\shell\edit\command)", "", R"("%SystemRoot%" "%1")");
  EXPECT_EQ(QzCreateShellImage("text/plain")->GetImage(), iconOf(folder.Path()));
  EXPECT_EQ(QzGetShellImage(folder.Path(), true, true).size(), QSize(32, 32));
}

}  // namespace
}  // namespace qz::test
