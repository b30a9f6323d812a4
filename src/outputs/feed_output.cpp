/*
 * Keeps the latest heart-rate state and serves it through a local HTTP server. The link's calls
 * update that state under the mutex and publish a message to the open streams; the server calls
 * back into answer, which copies the state under the same mutex and builds the reply from the
 * copy. Because both sides share this lock, a server is opened and destroyed only while it is not
 * held. The state is kept with no server running, so a later one can greet its clients with it.
 */
#include "outputs/feed_output.hpp"

#include "outputs/feed_metrics.hpp"
#include "package/asset_lookup.hpp"

namespace vantrel::outputs {
namespace {

// Every answer is of this moment: nothing is kept by a browser or a proxy in between.
const FeedHeaders fresh{{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}};

// Carries the router's status and headers, such as Allow on a 405, with an empty body and no
// route.
FeedAnswer refusal(const FeedRouting& routing) {
  return {routing.status, routing.headers, "", "", std::nullopt, {}};
}

FeedAnswer with_headers(FeedAnswer answer, const FeedHeaders& headers) {
  answer.headers.insert(answer.headers.begin(), headers.begin(), headers.end());
  answer.headers.insert(answer.headers.end(), fresh.begin(), fresh.end());
  return answer;
}

}  // namespace

// The pages are only viewed, not copied: the assets must outlive this object.
FeedOutput::FeedOutput(FeedServerOpener open, std::span<const package::EmbeddedAsset> pages)
    : open_(std::move(open)), pages_(pages) {}

FeedOutput::~FeedOutput() {
  std::unique_ptr<FeedServer> server;
  {
    // Only the move happens under the lock. The server is destroyed at the end of the function,
    // after the lock is released, because its thread may be waiting in answer for the mutex.
    std::lock_guard lock{mutex_};
    server = std::move(server_);
  }
}

void FeedOutput::apply(const FeedSettings& settings) {
  std::unique_ptr<FeedServer> closing;
  {
    std::lock_guard lock{mutex_};
    // Needs a running server, so applying the same settings after a failed opening tries again.
    const bool same_server = server_ && settings.enabled && settings.port == settings_.port;
    // Stored before the early return: a change of the allowed origins alone takes effect without a
    // restart that would cut open streams.
    settings_ = settings;
    if (same_server) return;
    closing = std::move(server_);
  }
  // Outside the lock: the closing server's thread may be waiting on it for an answer.
  closing.reset();
  if (!settings.enabled) return state_.set({});

  // Also outside the lock, so a slow opening does not hold up the link's calls. Messages published
  // before the server is stored reach no stream, but the state they told of is kept.
  auto opened = open_(settings.port, *this, FeedLimits{});
  if (auto* failure = std::get_if<FeedOpenFailure>(&opened)) {
    const auto port = std::to_string(settings.port);
    return state_.set({false, failure->port_taken
                                  ? "端口 " + port + " 已被其他程序占用，请换一个端口"
                                  : "实时数据服务无法在端口 " + port + " 启动: " + failure->reason});
  }
  std::lock_guard lock{mutex_};
  server_ = std::move(std::get<std::unique_ptr<FeedServer>>(opened));
  state_.set({true, std::nullopt});
}

void FeedOutput::measured(const HeartRateSample& sample, const HeartRateDetail& detail) {
  std::lock_guard lock{mutex_};
  // A sample can come before the status that announces the link. The link message then goes out
  // first, and status_changed drops the later status as a repeat if state and device are the same.
  if (!latest_.connected()) {
    latest_.state = connection_state::subscribed;
    latest_.device_id = sample.device_id;
    publish(link_message(latest_));
  }
  latest_.sample = sample;
  latest_.rr_intervals_ms = rr_intervals_in_ms(detail.detail.rr_intervals_1024);
  // A measurement without intervals leaves the last one standing; status_changed clears it when
  // the link ends.
  if (!latest_.rr_intervals_ms.empty()) latest_.last_rr_interval_ms = latest_.rr_intervals_ms.back();
  ++latest_.samples_received;
  publish(sample_message(sample, latest_.rr_intervals_ms));
}

void FeedOutput::status_changed(const ConnectionStatus& status) {
  std::lock_guard lock{mutex_};
  if (status.state == latest_.state && status.device_id == latest_.device_id) return;
  latest_.state = status.state;
  latest_.device_id = status.device_id;
  if (!latest_.connected()) latest_.last_rr_interval_ms.reset();
  publish(link_message(latest_));
}

// Sends no message: the level is seen only by those who ask for the latest JSON or the metrics.
void FeedOutput::battery_read(const BatteryReading& reading) {
  std::lock_guard lock{mutex_};
  latest_.battery_level = reading.level;
}

void FeedOutput::show_card_style(Json style) {
  std::lock_guard lock{mutex_};
  if (latest_.card_style == style) return;
  // Published before the move below, which empties style.
  publish(style_message(style));
  latest_.card_style = std::move(style);
}

void FeedOutput::publish(const Json& message) {
  if (server_) server_->publish(compact(message));
}

FeedAnswer FeedOutput::answer(const FeedRequest& request) const {
  FeedRouting routing;
  FeedLatest latest;
  {
    // Routing and copy share one lock, so settings and state belong to the same moment.
    // Decompressing and formatting come after it and do not hold up the link.
    std::lock_guard lock{mutex_};
    routing = route_feed_request(request, settings_.port, settings_.allowed_origins);
    latest = latest_;
  }
  if (!routing.route) return refusal(routing);
  switch (*routing.route) {
    case FeedRoute::overlay:
      return with_headers(page_file("/index.html"), routing.headers);
    case FeedRoute::page_file:
      return with_headers(page_file(request.path), routing.headers);
    case FeedRoute::events:
    case FeedRoute::socket:
      // The route goes back with the answer to tell the server which kind of stream to keep open;
      // the greetings are what it sends first.
      return with_headers({200, {}, "", "", routing.route, greeting_messages(latest)},
                          routing.headers);
    case FeedRoute::latest:
      return with_headers({200, {}, "application/json", compact(latest_json(latest))},
                          routing.headers);
    case FeedRoute::metrics:
      return with_headers({200, {}, metrics_content_type, metrics_text(latest)}, routing.headers);
  }
  return refusal({404});
}

// Looks the path up by exact match among the embedded assets, never on disk. An unknown path gives
// 404, an asset that does not decompress 500.
FeedAnswer FeedOutput::page_file(std::string_view path) const {
  for (const auto& asset : pages_) {
    if (asset.path != path) continue;
    auto bytes = package::decompress(asset);
    if (!bytes) return {500};
    return {200, {}, std::string{package::content_type_for(path)}, std::move(*bytes)};
  }
  return {404};
}

}  // namespace vantrel::outputs
