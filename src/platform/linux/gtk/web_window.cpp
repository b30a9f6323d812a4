/*
 * Wraps a GTK toplevel and its WebKit view as a shell window. The constructor builds the widgets,
 * then connects static signal handlers, which pass page messages, loads, navigations and the
 * window's end to the callbacks it was given. Calls from the shell go the other way: they check
 * the UI thread first, and sizes and positions they return are scaled from logical to physical
 * pixels. Where there is an overlay surface, placing and dragging go to it instead of the window
 * manager. The destroyed flag tells the destructor whether the widgets are still there to take
 * down.
 */
#include "platform/linux/gtk/web_window.hpp"

#include <cmath>
#include <string_view>
#include <vector>

#include "core/diagnostics.hpp"
#include "displays/window_drag.hpp"
#include "platform/linux/gtk/bridge_script.hpp"
#include "platform/linux/gtk/ui_thread.hpp"

namespace vantrel::platform {
namespace {

constexpr std::string_view packaged_prefix = "vantrel://";

// GTK 3 speaks in logical ("application") pixels; the port speaks physical ones.
int physical(int logical, int scale) { return logical * scale; }

Done done() { return {}; }

}  // namespace

// The content manager is held through a reference of its own because the destructor disconnects
// from it even after GTK has destroyed the window and its view.
WebWindow::WebWindow(const shell::WindowSpec& spec, WebKitWebView* view, MessageHandler on_message,
                     DestroyHandler on_destroyed, PageEndedHandler on_page_ended,
                     bool overlay_surfaces)
    : label_(spec.label),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      view_(view),
      content_manager_(GObjectRef<WebKitUserContentManager>::retain(
          webkit_web_view_get_user_content_manager(view))),
      on_message_(std::move(on_message)),
      on_destroyed_(std::move(on_destroyed)),
      on_page_ended_(std::move(on_page_ended)),
      on_navigation_(spec.on_navigation),
      on_page_load_(spec.on_page_load) {
  auto* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, spec.title.c_str());
  gtk_window_set_decorated(window, spec.decorations);
  gtk_window_set_keep_above(window, spec.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, spec.skip_taskbar);
  gtk_window_set_skip_pager_hint(window, spec.skip_taskbar);
  gtk_window_set_accept_focus(window, TRUE);
  // This hint acts when the window is mapped, so it has to be set before the show at the end of
  // the constructor.
  gtk_window_set_focus_on_map(window, spec.focused);

  // A non-resizable GTK window ignores its default size, so the page's size is asked for by the
  // view itself.
  const int width = static_cast<int>(std::lround(spec.inner_size.width));
  const int height = static_cast<int>(std::lround(spec.inner_size.height));
  gtk_widget_set_size_request(GTK_WIDGET(view_), width, height);
  gtk_window_set_default_size(window, width, height);
  // A minimum bounds the user's resizing, which a fixed-size window does not offer, so it is
  // skipped there.
  if (spec.min_inner_size && spec.resizable) {
    GdkGeometry hints{};
    hints.min_width = static_cast<int>(std::lround(spec.min_inner_size->width));
    hints.min_height = static_cast<int>(std::lround(spec.min_inner_size->height));
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_resizable(window, spec.resizable);

  // The visual must be chosen before the window is realized. A screen without an RGBA visual
  // leaves the default one in place, and the steps below still run.
  if (spec.transparent) {
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window_))) {
      gtk_widget_set_visual(window_, visual);
    }
    // Two layers would paint over what lies behind: the theme's window background, which
    // app-paintable turns off, and the view's own background, cleared to zero alpha.
    gtk_widget_set_app_paintable(window_, TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_, &clear);
  }
  // The overlay has to exist before move_to runs below, since move_to sends the position to the
  // overlay when there is one and to the window manager otherwise.
  if (spec.always_on_top && overlay_surfaces) {
    overlay_.emplace(window);
    // The page's view gets the pointer's events; a drag takes them before the page does.
    g_signal_connect(view_, "event", G_CALLBACK(on_view_event), this);
  }
  if (spec.position) move_to(*spec.position);

  // Showing a GTK 3 window does not show its child, so the view is made visible here even when the
  // window itself stays hidden for now.
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));

  // The handlers get this object as a bare pointer, so they have to be disconnected before it
  // goes; on_destroy and the destructor share that work.
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  // The detail after the double colon limits the signal to messages posted to the script handler
  // of that name.
  g_signal_connect(content_manager_.get(), "script-message-with-reply-received::vantrel",
                   G_CALLBACK(on_script_message), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  // This handler uses no window state, so it gets no data pointer, and disconnecting by this
  // object's address leaves it connected.
  g_signal_connect(view_, "context-menu", G_CALLBACK(on_context_menu), nullptr);

  // Comes last, so that the size, visual, position and handlers are in place before the window
  // first appears.
  if (spec.visible) gtk_widget_show(window_);
}

// There are two ways in. If GTK destroyed the window first, on_destroy has set the flag and the
// widget pointers may no longer be valid, so only the content manager is touched. If the shell
// drops a live window, the handlers go before gtk_widget_destroy; otherwise its destroy signal
// would reach on_destroy and call on_destroyed_ from inside this destructor.
WebWindow::~WebWindow() {
  g_signal_handlers_disconnect_by_data(content_manager_.get(), this);
  if (!destroyed_) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
  }
}

void WebWindow::load(const std::string& uri) {
  expect_ui_thread();
  // Kept before the load starts, whatever its outcome, because reload goes back to this address.
  page_uri_ = uri;
  webkit_web_view_load_uri(view_, uri.c_str());
}

// Loads the address last given to load, not whatever the view shows now, and fails while no such
// address is known.
Result<Done> WebWindow::reload() {
  expect_ui_thread();
  if (page_uri_.empty()) return Error{"the window has no page to load again"};
  webkit_web_view_load_uri(view_, page_uri_.c_str());
  return done();
}

// Judges by the view's current address, which is null before the first load; that counts as not
// packaged.
bool WebWindow::shows_packaged_page() const {
  expect_ui_thread();
  const char* uri = webkit_web_view_get_uri(view_);
  return uri != nullptr && std::string_view{uri}.starts_with(packaged_prefix);
}

void WebWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<WebWindow*>(self);
  // Set before the callback, so that the destructor leaves the dying widgets alone. It also skips
  // the view's handlers then, which is why they are disconnected here.
  window->destroyed_ = true;
  g_signal_handlers_disconnect_by_data(window->view_, window);
  // The shell forgets the window, which deletes this object: nothing may follow.
  window->on_destroyed_(window->label_);
}

gboolean WebWindow::on_view_event(GtkWidget*, GdkEvent* event, gpointer self) {
  auto* window = static_cast<WebWindow*>(self);
  // TRUE ends the event's handling before the page sees it. Without an overlay, or when the
  // overlay does not take the event, FALSE lets it through.
  return window->overlay_ && window->overlay_->take_event(*event) ? TRUE : FALSE;
}

// A value that is not a string goes on as empty text, so the message handler still receives the
// reply handle and can answer. The reply is only passed along: a handler that answers after
// returning must hold its own reference to it.
gboolean WebWindow::on_script_message(WebKitUserContentManager*, JSCValue* value,
                                      WebKitScriptMessageReply* reply, gpointer self) {
  auto* window = static_cast<WebWindow*>(self);
  std::string text;
  if (jsc_value_is_string(value)) {
    // The string is newly allocated for the caller, hence the copy and the g_free.
    char* raw = jsc_value_to_string(value);
    text = raw;
    g_free(raw);
  }
  window->on_message_(*window, std::move(text), reply, jsc_value_get_context(value));
  return TRUE;
}

void WebWindow::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                          gpointer self) {
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                  ? "crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "exceeded its memory limit"
                                                                          : "was ended";
  auto* window = static_cast<WebWindow*>(self);
  // Written before the callback is looked at, so the line appears even when no page-ended handler
  // was given.
  write_diagnostic_line("[web-process] the page process of window " + window->label_ + " " + why);
  if (window->on_page_ended_) window->on_page_ended_(window->label_);
}

// No browser menu (Back, Forward, Stop, Reload) in our windows; an editable field keeps only
// cut, copy and paste.
gboolean WebWindow::on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                    WebKitHitTestResult* hit, gpointer) {
  // TRUE suppresses the menu, which is the outcome everywhere except over an editable field.
  if (!webkit_hit_test_result_context_is_editable(hit)) return TRUE;
  // Unwanted items are collected first and removed afterwards, because removing one during the
  // walk would free the list node whose next pointer is read.
  std::vector<WebKitContextMenuItem*> unwanted;
  for (GList* entry = webkit_context_menu_get_items(menu); entry != nullptr; entry = entry->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(entry->data);
    switch (webkit_context_menu_item_get_stock_action(item)) {
      case WEBKIT_CONTEXT_MENU_ACTION_CUT:
      case WEBKIT_CONTEXT_MENU_ACTION_COPY:
      case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
        break;
      // Separators and entries without a stock action end up here too, so they are removed as
      // well.
      default:
        unwanted.push_back(item);
    }
  }
  for (auto* item : unwanted) webkit_context_menu_remove(menu, item);
  // A menu with nothing left in it is suppressed instead of opening empty.
  return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

// Only the start and the end of a load are passed on; redirects and commits are dropped. WebKit
// also reports a load as finished after an error, so finished does not mean that the page arrived.
void WebWindow::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* window = static_cast<WebWindow*>(self);
  if (!window->on_page_load_) return;
  const char* uri = webkit_web_view_get_uri(view);
  if (event == WEBKIT_LOAD_STARTED) {
    window->on_page_load_(shell::PageLoadEvent::started, uri ? uri : "");
  } else if (event == WEBKIT_LOAD_FINISHED) {
    window->on_page_load_(shell::PageLoadEvent::finished, uri ? uri : "");
  }
}

gboolean WebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) {
  // New-window and response decisions are left to WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* window = static_cast<WebWindow*>(self);
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string target = uri ? uri : "";
  // A window without a rule of its own allows the target at this point. An https target then still
  // fails the prefix test below, so both conditions must hold for a navigation to go on.
  const bool allowed_by_window = !window->on_navigation_ || window->on_navigation_(target);
  // Our windows only ever show the packaged page: a link, a redirect or a dropped file that
  // would load anything else (and hand it the bridge) is refused. Links meant for the browser go
  // through the opener.
  if (!allowed_by_window || !target.starts_with(packaged_prefix)) {
    // The decision is settled here, and TRUE keeps WebKit from applying its default on top.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

Result<std::string> WebWindow::url() const {
  expect_ui_thread();
  const char* uri = webkit_web_view_get_uri(view_);
  if (uri == nullptr) return Error{"the window has no page yet"};
  return std::string{uri};
}

Result<std::string> WebWindow::title() const {
  expect_ui_thread();
  const char* title = gtk_window_get_title(GTK_WINDOW(window_));
  return std::string{title ? title : ""};
}

// This is GTK's show flag, not what the user can see: a minimized or covered window still counts
// as visible.
Result<bool> WebWindow::is_visible() const {
  expect_ui_thread();
  return gtk_widget_get_visible(window_) != FALSE;
}

Result<bool> WebWindow::is_resizable() const {
  expect_ui_thread();
  return gtk_window_get_resizable(GTK_WINDOW(window_)) != FALSE;
}

// GTK 3 has whole scale factors only, so this gives 1.0 or 2.0 but never 1.25.
Result<double> WebWindow::scale_factor() const {
  expect_ui_thread();
  return static_cast<double>(gtk_widget_get_scale_factor(window_));
}

// Asks the overlay first, then the frame of a realized window, decorations included, and last
// GTK's own idea of the position when there is no surface yet. A frame at 100, 40 with scale 2 is
// returned as 200, 80.
Result<shell::PhysicalPosition> WebWindow::outer_position() const {
  expect_ui_thread();
  const int scale = gtk_widget_get_scale_factor(window_);
  if (overlay_) {
    const auto origin = overlay_->origin();
    return shell::PhysicalPosition{physical(static_cast<int>(origin.x), scale),
                                   physical(static_cast<int>(origin.y), scale)};
  }
  if (GdkWindow* surface = gtk_widget_get_window(window_)) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(surface, &frame);
    return shell::PhysicalPosition{physical(frame.x, scale), physical(frame.y, scale)};
  }
  int x = 0;
  int y = 0;
  gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
  return shell::PhysicalPosition{physical(x, scale), physical(y, scale)};
}

Result<shell::PhysicalSize> WebWindow::outer_size() const {
  expect_ui_thread();
  const int scale = gtk_widget_get_scale_factor(window_);
  int width = 0;
  int height = 0;
  // The frame is measured only while the window is shown. A hidden or unrealized one falls back to
  // GTK's window size, which leaves out the window manager's decorations.
  if (GdkWindow* surface = gtk_widget_get_window(window_); surface && gtk_widget_get_visible(window_)) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(surface, &frame);
    width = frame.width;
    height = frame.height;
  } else {
    gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  }
  return shell::PhysicalSize{static_cast<std::uint32_t>(physical(width, scale)),
                             static_cast<std::uint32_t>(physical(height, scale))};
}

Result<shell::PhysicalSize> WebWindow::inner_size() const {
  expect_ui_thread();
  const int scale = gtk_widget_get_scale_factor(window_);
  int width = 0;
  int height = 0;
  // This size excludes the window manager's decorations, which is the difference from outer_size
  // for a visible window.
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  return shell::PhysicalSize{static_cast<std::uint32_t>(physical(width, scale)),
                             static_cast<std::uint32_t>(physical(height, scale))};
}

Result<std::optional<shell::PhysicalRect>> WebWindow::current_work_area() const {
  expect_ui_thread();
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkMonitor* monitor = nullptr;
  if (GdkWindow* surface = gtk_widget_get_window(window_)) {
    monitor = gdk_display_get_monitor_at_window(display, surface);
  } else {
    int x = 0;
    int y = 0;
    gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
    monitor = gdk_display_get_monitor_at_point(display, x, y);
  }
  // No monitor is a successful result holding an empty optional, not an error.
  if (monitor == nullptr) return std::optional<shell::PhysicalRect>{};
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  // The monitor's scale is used, not the window's, since the area is in that monitor's logical
  // pixels: 1920 by 1040 at scale 2 becomes 3840 by 2080.
  const int scale = gdk_monitor_get_scale_factor(monitor);
  return std::optional<shell::PhysicalRect>{shell::PhysicalRect{
      physical(area.x, scale), physical(area.y, scale),
      static_cast<std::uint32_t>(physical(area.width, scale)),
      static_cast<std::uint32_t>(physical(area.height, scale))}};
}

Result<Done> WebWindow::set_position(shell::LogicalPosition position) {
  expect_ui_thread();
  move_to(position);
  return done();
}

void WebWindow::move_to(shell::LogicalPosition position) {
  if (overlay_) return overlay_->place(position);
  gtk_window_move(GTK_WINDOW(window_), static_cast<int>(std::lround(position.x)),
                  static_cast<int>(std::lround(position.y)));
}

Result<Done> WebWindow::show() {
  expect_ui_thread();
  gtk_widget_show(window_);
  return done();
}

Result<Done> WebWindow::hide() {
  expect_ui_thread();
  gtk_widget_hide(window_);
  return done();
}

Result<Done> WebWindow::unminimize() {
  expect_ui_thread();
  gtk_window_deiconify(GTK_WINDOW(window_));
  return done();
}

// Changes the keep-above hint only; whether the window has an overlay was settled in the
// constructor.
Result<Done> WebWindow::set_always_on_top(bool on_top) {
  expect_ui_thread();
  gtk_window_set_keep_above(GTK_WINDOW(window_), on_top);
  return done();
}

Result<Done> WebWindow::set_focus() {
  expect_ui_thread();
  // Presenting does more than focus: GTK also shows the window if it is hidden. No input event is
  // at hand to take a timestamp from, hence GDK_CURRENT_TIME.
  gtk_window_present_with_time(GTK_WINDOW(window_), GDK_CURRENT_TIME);
  return done();
}

Result<Done> WebWindow::start_dragging() {
  expect_ui_thread();
  if (overlay_) return overlay_->start_dragging();
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  if (pointer == nullptr) return Error{"no pointer to drag the window with"};
  int x = 0;
  int y = 0;
  GdkModifierType state{};
  // Read against the root window because the move below expects root coordinates, and read now
  // because the request carries neither position nor button state.
  gdk_window_get_device_position(gdk_screen_get_root_window(gtk_widget_get_screen(window_)),
                                 pointer, &x, &y, &state);
  // A click that ended before its request came would leave the window manager moving the window
  // with the button up, until the next click: only a press still held starts a move.
  const bool held = (state & GDK_BUTTON1_MASK) != 0;
  if (displays::drag_step(displays::DragInput::request, held, false) != displays::DragStep::follow) {
    // A request that comes too late counts as success, with no move started.
    return done();
  }
  // Called from a bridge request, not from an input event: only GDK_CURRENT_TIME is accepted.
  gtk_window_begin_move_drag(GTK_WINDOW(window_), GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
  return done();
}

// Passes both texts as named arguments of a fixed function body, so neither has to be quoted into
// script source.
void WebWindow::deliver_event(const std::string& event, const std::string& payload_json) {
  expect_ui_thread();
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "event", g_variant_new_string(event.c_str()));
  g_variant_builder_add(&arguments, "{sv}", "payload", g_variant_new_string(payload_json.c_str()));
  // The engine only borrows the arguments: a floating reference left to it is never freed.
  GVariant* values = g_variant_ref_sink(g_variant_builder_end(&arguments));
  // The length of -1 marks the body as null-terminated. With no completion callback, a failure
  // inside the page goes unreported.
  webkit_web_view_call_async_javascript_function(view_, event_delivery_body, -1, values, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr);
  g_variant_unref(values);
}

Result<Done> WebWindow::evaluate_script(std::string_view script) {
  expect_ui_thread();
  // The length goes along because a string_view need not end in a null. Success means only that
  // the script was handed over; its result and any exception are not collected.
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  return done();
}

}  // namespace vantrel::platform
