#include <gtest/gtest.h>

#include "app/link_opener.hpp"

namespace vantrel::app {
namespace {

TEST(LinksForTheSystemBrowser, OnlyWebMailAndPhoneLinksOpen) {
  struct Case {
    const char* url;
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
      {"https://example.com/\nfile:///etc/passwd", false},
  };
  for (const auto& c : cases) EXPECT_EQ(may_open_externally(c.url), c.opens) << c.url;
}

}  // namespace
}  // namespace vantrel::app
