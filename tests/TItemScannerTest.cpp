// The item scanner converts the usual numbers while it passes over them, and stores whole
// numbers straight from their digits. Random items, some as the writer makes them and many
// not at all, are read with it and with the two scan steps of the format written out here (a
// gap step, a value step, then the general conversion of the run), and every number must come
// out the same, to the bit and the sign of a zero, and be stored the same.

#include "format/TItemScanner.h"
#include "format/TavlinNumbers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

constexpr unsigned Digit = 1, Point = 2, Minus = 4;

unsigned SetOf(char c) {
  if (c >= '0' && c <= '9')
    return Digit;
  return c == '.' ? Point : c == '-' ? Minus : 0;
}

class TReferenceScanner {
public:
  explicit TReferenceScanner(std::string_view item) : FItem(item) {}

  uint32_t Integer() { return ParseTavlinInteger(Number(Digit, Digit)); }
  long double UnsignedReal() { return ParseTavlinReal(Number(Digit | Point, Digit | Point)); }
  long double SignedReal() {
    return ParseTavlinReal(Number(Digit | Point | Minus, Digit | Point | Minus));
  }
  uint32_t PointNumber() { return ParseTavlinInteger(Number(Digit | Point, Digit)); }

private:
  std::string_view Step(unsigned set, bool inSet) {
    FPos += FLast;
    size_t end = FPos;
    while (end < FItem.size() && ((SetOf(FItem[end]) & set) != 0) == inSet)
      ++end;
    FLast = end - FPos;
    return FItem.substr(FPos, FLast);
  }
  std::string_view Number(unsigned gap, unsigned value) {
    Step(gap, false);
    return Step(value, true);
  }

  std::string_view FItem;
  size_t FPos = 0, FLast = 0;
};

bool SameBits(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0;
}

// Pieces that items are made of: numbers as the writer writes them, numbers of every odd
// form, and separators.
std::string RandomItem(std::mt19937_64& random) {
  static const char* const pieces[] = {"0",
                                       "7",
                                       "-",
                                       ".",
                                       "-.",
                                       "0.0",
                                       "-0",
                                       "-0.0",
                                       "2540.0",
                                       "12.50000",
                                       "-3.14159",
                                       "(",
                                       ")",
                                       ",",
                                       ":",
                                       " ",
                                       "x",
                                       "1-2",
                                       "1.2.3",
                                       "--5",
                                       "007",
                                       ".5",
                                       "5.",
                                       "000.000",
                                       "99999999999999999999",
                                       "0.00000000000000000000000000001",
                                       "4294967295",
                                       "4294967296",
                                       "123456789012345678.5",
                                       "1234567890123456789.0"};
  std::string item;
  const int count = int(random() % 12);
  for (int i = 0; i < count; ++i) {
    if (random() % 3 == 0) {
      std::string digits;
      for (int k = int(random() % 25); k > 0; --k)
        digits += char('0' + random() % 10);
      if (random() % 2)
        digits += "." + std::to_string(random() % 100000);
      item += (random() % 4 == 0 ? "-" : "") + digits;
    } else {
      item += pieces[random() % std::size(pieces)];
    }
  }
  return item;
}

TEST(ItemScanner, ReadsEveryNumberAsTheScanStepsOfTheFormatDo) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 200000; ++i) {
    const std::string item = RandomItem(random);
    TItemScanner fast(item);
    TReferenceScanner reference(item);
    for (int k = 0; k < 7; ++k) {
      switch (random() % 6) {
      case 4:
        ASSERT_EQ(fast.StoredUnsignedReal().GetBytes(),
                  ToStoredReal(reference.UnsignedReal()).GetBytes())
            << item;
        break;
      case 5: {
        const uint32_t scale = random() % 2 ? 1 : 1000; // version 2 files, version 1 files
        ASSERT_EQ(fast.StoredSignedReal(scale).GetBytes(),
                  ToStoredReal(reference.SignedReal() * static_cast<long double>(scale)).GetBytes())
            << item << " scale " << scale;
        break;
      }
      case 0:
        ASSERT_EQ(fast.Integer(), reference.Integer()) << item;
        break;
      case 1:
        ASSERT_EQ(fast.PointNumber(), reference.PointNumber()) << item;
        break;
      case 2:
        ASSERT_TRUE(SameBits(fast.UnsignedReal(), reference.UnsignedReal())) << item;
        break;
      default:
        ASSERT_TRUE(SameBits(fast.SignedReal(), reference.SignedReal())) << item;
        break;
      }
    }
  }
}

TEST(ItemScanner, PointAndConnectionItemsAsTheWriterWritesThem) {
  TItemScanner point("12(2540.0,-5080.25000,800.0,3000.0,64)");
  EXPECT_EQ(point.PointNumber(), 12u);
  EXPECT_EQ(point.SignedReal(), 2540.0L);
  EXPECT_EQ(point.SignedReal(), -5080.25L);
  EXPECT_EQ(point.UnsignedReal(), 800.0L);
  EXPECT_EQ(point.UnsignedReal(), 3000.0L);
  EXPECT_EQ(point.Integer(), 64u);
  EXPECT_EQ(point.Integer(), 0u); // nothing more
  TItemScanner spoj("1:70000(0,1500.0)");
  EXPECT_EQ(spoj.Integer(), 1u);
  EXPECT_EQ(spoj.Integer(), 70000u);
  EXPECT_EQ(spoj.Integer(), 0u);
  EXPECT_EQ(spoj.UnsignedReal(), 1500.0L);
}

} // namespace
