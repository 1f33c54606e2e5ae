/*
 * Holds equally sized, masked pictures and converts them to and from one stream layout: a header,
 * a sheet of tiles and a black-and-white mask. WriteData paints the pictures onto a sheet four
 * columns wide and derives the mask from its alpha. ReadData goes the other way, joining sheet and
 * mask before it cuts out the tiles. It works on local values until the data has been checked, so
 * a list that fails to load keeps its old pictures.
 */
#include "Platform/ui/ImageList.h"

#include <QPainter>
#include <QtEndian>
#include <cstdlib>

#include "Platform/ui/ImageCodec.h"

namespace qz {
namespace {

// Read and written as raw bytes, so the order and width of the fields are the format itself. The
// little-endian types keep it the same on every processor, and the assertion below catches
// padding.
struct TListHeader {
  static constexpr uint16_t Signature = 0x4C49;  // "IL"
  static constexpr uint16_t HasMask = 0x01;
  static constexpr uint16_t TrueColor = 0x18;

  quint16_le Magic, Version, Count, Capacity, Growth, Width, Height;
  quint16_le Background[2];
  quint16_le Flags;
  qint16_le Overlays[4];
};

// What follows the "BM" of a bitmap file.
struct TBitmapHeader {
  quint32_le FileSize, Reserved, BitsOffset, InfoSize;
  qint32_le Width, Height;
  quint16_le Planes, BitCount;
};
static_assert(sizeof(TListHeader) == 28 && sizeof(TBitmapHeader) == 28);

constexpr int TileColumns = 4;

[[noreturn]] void FailReading() { throw EReadError("Failed to read ImageList data from stream"); }

// Tiles run from left to right, then down: with four columns of 16 by 16, index 5 is at x 16, y
// 16.
QRect Tile(int index, int columns, QSize size) {
  return {QPoint(index % columns * size.width(), index / columns * size.height()), size};
}

// Makes each pixel opaque, or clear where `isMasked(x, y)`.
QImage Masked(const QImage& picture, const auto& isMasked) {
  QImage result = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < result.height(); ++y) {
    for (int x = 0; x < result.width(); ++x)
      result.setPixel(x, y, isMasked(x, y) ? 0 : result.pixel(x, y) | 0xFF000000);
  }
  return result;
}

// The size in the file header is not to be trusted: other writers of this format leave the bits out of it.
QImage ReadBitmap(TStream& stream) {
  const int64_t start = stream.GetPosition();
  TBitmapHeader header;
  stream.Seek(2, soCurrent);
  if (stream.ReadUpTo(&header, sizeof header) != sizeof header) FailReading();
  const int64_t available = stream.GetSize() - start;
  // Each row is padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, which take
  // 16 bytes and not 15. The sum is done in 64 bits, as the factors come from the stream.
  const int64_t rowSize = (int64_t{header.Width} * header.BitCount + 31) / 32 * 4;
  // A negative height marks a bitmap stored from the top down.
  const int64_t rows = std::abs(int64_t{header.Height});
  // Compares by division, so that a huge height cannot overflow a product, and does so before the
  // memory for the rows is allocated.
  if (rowSize <= 0 || rows > (available - header.BitsOffset) / rowSize) FailReading();

  // Ends with the last row, which leaves the stream at whatever follows the bitmap; ReadData
  // relies on that to find the mask.
  std::string file(header.BitsOffset + rows * rowSize, '\0');
  stream.SetPosition(start);
  stream.ReadBuffer(file.data(), file.size());
  try {
    return DecodeImage(file, "bmp");
  } catch (const EInvalidGraphic&) {
    FailReading();
  }
}

}  // namespace

const QImage& TCustomImageList::GetImage(int index) const {
  CheckIndex(index, FImages.size());
  return FImages[index];
}

int TCustomImageList::AddMasked(const QImage& strip) {
  // A remainder is ignored: a strip 50 pixels wide holds three pictures of 16, and the last 2
  // pixels are dropped.
  const int count = strip.width() / GetWidth();
  if (count == 0 || strip.height() < GetHeight()) return -1;
  for (int i = 0; i < count; ++i) {
    const QImage picture = strip.copy(Tile(i, count, FSize));
    FImages.push_back(Masked(picture, [&](int x, int y) { return qAlpha(picture.pixel(x, y)) < 128; }));
  }
  // The list has grown by now: 3 pictures added to 5 make 8, and the first new index is 5.
  return GetCount() - count;
}

void TCustomImageList::WriteData(TStream& stream) const {
  // Rounds up with room to spare: 4 pictures take two rows, and an empty list still takes one, so
  // there is a sheet to encode.
  const int rows = GetCount() / TileColumns + 1;
  // The capacity goes into a 16-bit field. This is checked before the first write, so a list that
  // is too long leaves the stream untouched.
  if (rows * TileColumns > 0xFFFF) throw EWriteError("Failed to write ImageList data to stream");

  QImage sheet(TileColumns * GetWidth(), rows * GetHeight(), QImage::Format_ARGB32);
  sheet.fill(Qt::transparent);
  {
    QPainter painter(&sheet);
    for (int i = 0; i < GetCount(); ++i) painter.drawImage(Tile(i, TileColumns, FSize), FImages[i]);
  }
  QImage mask(sheet.size(), QImage::Format_Mono);
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mask.fill(0);
  for (int y = 0; y < sheet.height(); ++y) {
    // The value is an index into the mask's colour table: 1, white, marks a clear pixel. Unused
    // tiles are clear as well, and so masked.
    for (int x = 0; x < sheet.width(); ++x) mask.setPixel(x, y, qAlpha(sheet.pixel(x, y)) == 0);
  }

  TListHeader header;
  header.Magic = TListHeader::Signature;
  header.Version = 0x0101;
  header.Count = GetCount();
  header.Capacity = rows * TileColumns;
  header.Growth = TileColumns;
  header.Width = GetWidth();
  header.Height = GetHeight();
  for (quint16_le& half : header.Background) half = 0xFFFF;
  header.Flags = TListHeader::HasMask | TListHeader::TrueColor;
  for (qint16_le& overlay : header.Overlays) overlay = -1;
  stream.WriteBuffer(&header, sizeof header);
  stream.WriteBuffer(EncodeImage(sheet.convertToFormat(QImage::Format_RGB32), "bmp"));
  stream.WriteBuffer(EncodeImage(mask, "bmp"));
}

void TCustomImageList::ReadData(TStream& stream) {
  TListHeader header;
  if (stream.ReadUpTo(&header, sizeof header) != sizeof header || header.Magic != TListHeader::Signature) FailReading();
  const QSize size(header.Width, header.Height);
  // A width or height of zero would be a divisor further down.
  if (size.isEmpty()) FailReading();

  QImage sheet = ReadBitmap(stream);
  if (header.Flags & TListHeader::HasMask) {
    const QImage mask = ReadBitmap(stream);
    // Masked looks up the mask at each position of the sheet, so both must have the same size.
    if (mask.size() != sheet.size()) FailReading();
    sheet = Masked(sheet, [&](int x, int y) { return qGray(mask.pixel(x, y)) > 127; });
  }
  // Taken from the sheet and not from TileColumns, so sheets with another number of columns can be
  // read too.
  const int columns = sheet.width() / size.width();
  if (header.Count > columns * (sheet.height() / size.height())) FailReading();

  // The list changes only from here on, after the checks of the data.
  FSize = size;
  FImages.clear();
  for (int i = 0; i < header.Count; ++i) FImages.push_back(sheet.copy(Tile(i, columns, size)));
}

}  // namespace qz
