// UTF-8 without the locale: the names that mean UTF-8, and the encoder and
// decoder against the C library's in a UTF-8 locale, byte for byte.
#include "host/terminal/charset.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "platform/text/cp437.h"
#include "support/ctype_locale.h"

namespace {

struct NameCase {
  const char *all, *ctype, *lang;
  bool utf8;
};

TEST(Charset, LocaleNamesThatLeaveUtf8) {
  const std::vector<NameCase> cases = {
      {nullptr, nullptr, nullptr, true},  // no locale: taken as UTF-8
      {"", "", "", true},
      {"C", nullptr, nullptr, true},
      {nullptr, "POSIX", nullptr, true},
      {nullptr, nullptr, "en_GB.UTF-8", true},
      {nullptr, nullptr, "C.utf8", true},
      {nullptr, nullptr, "de_DE.UTF-8@euro", true},
      {nullptr, nullptr, "en_US.ISO-8859-1", false},
      {nullptr, nullptr, "en_US", false},  // its own default set, not known here
      {nullptr, nullptr, "ja_JP.eucJP", false},
      {"en_US.ISO-8859-1", nullptr, "en_GB.UTF-8", false},  // LC_ALL first
      {"", "fr_FR.ISO-8859-15", "en_GB.UTF-8", false},      // then LC_CTYPE
      {"", "", "fr_FR.ISO-8859-15", false},                 // then LANG
      {nullptr, "C.UTF-8", "fr_FR.ISO-8859-15", true},
      {nullptr, nullptr, "en_GB.UTF-8x", false},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(host::Utf8ByLocaleName(c.all, c.ctype, c.lang), c.utf8)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

class Utf8WithoutLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(utf8_.ok()); }
  ScopedCtypeLocale utf8_{"C.UTF-8"};
};

// The library's answer in the decoder's terms: length, 0 unfinished, -1 bad.
int LibraryDecode(const std::string& bytes, char32_t& c) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t n = std::mbrtowc(&wide, bytes.data(), bytes.size(), &state);
  if (n == static_cast<std::size_t>(-1)) return -1;
  if (n == static_cast<std::size_t>(-2)) return 0;
  c = static_cast<char32_t>(wide);
  return n == 0 ? 1 : static_cast<int>(n);
}

TEST_F(Utf8WithoutLocaleTest, DecodesAsTheLibraryDoes) {
  std::vector<std::string> inputs;
  for (int a = 0; a < 256; ++a) {
    inputs.push_back(std::string(1, char(a)));
    for (int b = 0; b < 256; ++b) {
      inputs.push_back({char(a), char(b)});
      if (a >= 0xE0 && a <= 0xF4) {
        for (int x : {0x80, 0x9F, 0xA0, 0xBF, 0x41}) {
          inputs.push_back({char(a), char(b), char(x)});
          inputs.push_back({char(a), char(b), char(x), char(0x80)});
        }
      }
    }
  }
  int wrong = 0;
  for (const std::string& in : inputs) {
    char32_t ours = 0, theirs = 0;
    const int n = host::DecodeUtf8Char(in, ours);
    const int m = LibraryDecode(in, theirs);
    // A bad byte may be seen before the library sees it; either way it goes.
    // The library takes code points past U+10FFFF, which are no key either.
    const bool same = (n == m && (n <= 0 || ours == theirs)) || (n == -1 && m == 0) ||
                      (n == -1 && m > 0 && theirs > 0x10FFFF);
    if (same || wrong > 5) continue;
    ++wrong;
    ADD_FAILURE() << "bytes of length " << in.size() << " from " << int(in[0] & 0xFF) << ","
                  << (in.size() > 1 ? int(in[1] & 0xFF) : -1) << ": ours " << n << " U+" << std::hex
                  << std::uint32_t(ours) << ", library " << std::dec << m << " U+" << std::hex
                  << std::uint32_t(theirs);
  }
}

TEST_F(Utf8WithoutLocaleTest, EncodesAsTheLibraryDoes) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string ours;
    host::AppendUtf8(c, ours);
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(c), &state);
    ASSERT_EQ(ours, std::string(bytes, n)) << std::hex << std::uint32_t(c);
    char32_t back = 0;
    ASSERT_EQ(host::DecodeUtf8Char(ours, back), int(ours.size()));
    ASSERT_EQ(std::uint32_t(back), std::uint32_t(c));
  }
}

// Without the locale every screen glyph is taken to take one column, as the
// library says it does.
TEST_F(Utf8WithoutLocaleTest, EveryGlyphTakesOneColumn) {
  for (int b = 1; b < 256; ++b) {
    const auto c = static_cast<wchar_t>(platform::Cp437ToUnicode(static_cast<std::uint8_t>(b)));
    EXPECT_EQ(::wcwidth(c), 1) << b;
  }
}

}  // namespace
