#pragma once

#include <string>

#include "outputs/feed_messages.hpp"

namespace vantrel::outputs {

// The feed in Prometheus's text format. The rate and RR interval are left out while no link is
// live (a scrape then shows a gap, not a stale value); the RR interval is the link's last one,
// the battery the last read.
std::string metrics_text(const FeedLatest& latest);

// The content type Prometheus expects of its text format.
inline constexpr const char* metrics_content_type = "text/plain; version=0.0.4; charset=utf-8";

}  // namespace vantrel::outputs
