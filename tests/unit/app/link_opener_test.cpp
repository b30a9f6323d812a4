#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "app/link_opener.hpp"

namespace vantrel::app {
namespace {

constexpr std::size_t longest_url = 8 * 1024;

std::string url_of_size(std::size_t size) {
  const std::string head = "https://example.com/";
  return head + std::string(size - head.size(), 'a');
}

TEST(LinksForTheSystemBrowser, OnlyWebMailAndPhoneLinksOpen) {
  struct Case {
    std::string url;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.com/download", true},
      {"HTTP://EXAMPLE.COM", true},
      {"mailto:someone@example.com", true},
      {"tel:+4912345", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"vantrel://localhost/index.html", false},
      {"ftp://example.com", false},
      {"https", false},
      {"", false},
      // A control byte would let one argument smuggle a second line past the launcher.
      {"https://example.com/\nfile:///etc/passwd", false},
      {"https://example.com/\x1f", false},
      {"https://example.com/\x7f", false},
      {std::string("https://example.com/\0x", 22), false},
      // Text beyond ASCII is the browser's to encode; its bytes are no control characters.
      {"https://example.com/caf\xC3\xA9/\xE2\x82\xAC", true},
      {url_of_size(longest_url), true},
      {url_of_size(longest_url + 1), false},
  };
  for (const auto& c : cases) EXPECT_EQ(may_open_externally(c.url), c.opens) << c.url.size();
}

// GTK sets the process's locale from the user's environment. In a single-byte locale such as
// Latin-1 the bytes 0x80 to 0x9F are control characters, and UTF-8 text is full of them. The
// locale is built with the GNU C library's tools; the Windows C runtime's Latin-1 code page counts
// those bytes as printable, so there the fault cannot arise and the case is not run.
#if !defined(_WIN32)
class UnderALatin1Locale : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_);
    ASSERT_EQ(std::system(("localedef -i en_US -f ISO-8859-1 " + (folder_ / locale_).string() +
                           " 2>/dev/null")
                              .c_str()),
              0);
    ::setenv("LOCPATH", folder_.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_CTYPE, locale_), nullptr);
  }

  void TearDown() override {
    std::setlocale(LC_CTYPE, "C");
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(folder_);
  }

  static constexpr const char* locale_ = "en_US.ISO-8859-1";
  const std::filesystem::path folder_ =
      std::filesystem::temp_directory_path() /
      ("vantrel-locale-" + std::to_string(std::random_device{}()));
};

TEST_F(UnderALatin1Locale, TheDecisionDoesNotChange) {
  EXPECT_TRUE(may_open_externally("https://example.com/\xE2\x82\xAC-\xC2\x85"));
  EXPECT_FALSE(may_open_externally("https://example.com/\x7f"));
}
#endif

}  // namespace
}  // namespace vantrel::app
