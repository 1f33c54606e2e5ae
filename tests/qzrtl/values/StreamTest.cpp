/*
 * Checks memory and file streams: where reads end, where writes land, how copying moves through a
 * source, and which exception each failure raises.
 */
#include "Platform/rtl/Stream.h"

#include "support/Testing.h"

namespace qz {
namespace {

using namespace std::string_literals;

TEST(Stream, MemoryGrowsWhereItIsWrittenAndEndsWhereItIsRead) {
  TMemoryStream stream("ab"s);
  // This is two bytes past the end. Reading there returns nothing, while writing fills the gap
  // with zeros.
  stream.Seek(2, soEnd);
  char byte;
  EXPECT_EQ(stream.Read(&byte, 1), 0u);
  stream.WriteBuffer("c");
  EXPECT_EQ(stream.View(), "ab\0\0c"s);
  EXPECT_THROW(stream.ReadBuffer(&byte, 1), EReadError);
}

TEST(Stream, CopiesAPartOrTheWholeOfAFile) {
  const test::ScratchFolder folder;
  WriteFile(folder / "file", "abcdef");
  TFileStream file(folder / "file");
  file.SetPosition(2);
  TMemoryStream copy;
  copy.CopyFrom(file, 2);
  // Without a count the whole source is copied from its start, whatever its position, so all six
  // bytes follow "cd".
  EXPECT_EQ(copy.CopyFrom(file), 6);
  EXPECT_EQ(copy.View(), "cdabcdef");
}

TEST(Stream, ReportsFilesThatCannotBeUsed) {
  const test::ScratchFolder folder;
  EXPECT_THROW(ReadFile(folder / "missing"), EFOpenError);
  EXPECT_THROW(ReadFile(folder.Path()), EFOpenError);
  EXPECT_THROW(WriteFile(folder / "missing/file", ""), EFCreateError);
  WriteFile(folder / "file", "");
  EXPECT_THROW(TFileStream(folder / "file").WriteBuffer("x"), EWriteError);
}

}  // namespace
}  // namespace qz
