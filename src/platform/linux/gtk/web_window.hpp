#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/linux/gtk/gobject_ref.hpp"
#include "platform/linux/gtk/overlay_surface.hpp"
#include "shell/window.hpp"

namespace vantrel::platform {

// One top-level GTK window holding one web view. Lives until GTK destroys the window (the user
// closed it) or the shell drops it; UI thread only.
class WebWindow final : public shell::Window {
public:
  // The request's text, its reply handle and the script context its value lives in (replies are
  // built there).
  using MessageHandler = std::function<void(WebWindow&, std::string text, WebKitScriptMessageReply*,
                                            JSCContext* values)>;
  using DestroyHandler = std::function<void(const std::string& label)>;
  using PageEndedHandler = std::function<void(const std::string& label)>;

  // Takes a web view made by the shell (it knows the context and the related view), whose user
  // content manager already carries the page scripts and the bridge channel. A window that floats
  // above the others becomes an overlay surface where `overlay_surfaces` are offered.
  WebWindow(const shell::WindowSpec& spec, WebKitWebView* view, MessageHandler on_message,
            DestroyHandler on_destroyed, PageEndedHandler on_page_ended, bool overlay_surfaces);
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;
  ~WebWindow() override;

  const std::string& label() const override { return label_; }
  Result<std::string> url() const override;
  Result<std::string> title() const override;
  Result<bool> is_visible() const override;
  Result<bool> is_resizable() const override;
  Result<shell::PhysicalPosition> outer_position() const override;
  Result<shell::PhysicalSize> outer_size() const override;
  Result<shell::PhysicalSize> inner_size() const override;
  Result<double> scale_factor() const override;
  Result<std::optional<shell::PhysicalRect>> current_work_area() const override;

  Result<Done> set_position(shell::LogicalPosition position) override;
  Result<Done> show() override;
  Result<Done> hide() override;
  Result<Done> unminimize() override;
  Result<Done> set_always_on_top(bool on_top) override;
  Result<Done> set_focus() override;
  Result<Done> start_dragging() override;
  Result<Done> evaluate_script(std::string_view script) override;
  Result<Done> reload() override;

  // Hands one event to the page's listeners; both texts must be UTF-8.
  void deliver_event(const std::string& event, const std::string& payload_json);

  WebKitWebView* view() const { return view_; }
  // The page in this window came from the application's own scheme.
  bool shows_packaged_page() const;
  void load(const std::string& uri);

private:
  void move_to(shell::LogicalPosition position);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_view_event(GtkWidget*, GdkEvent* event, gpointer self);
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                  WebKitHitTestResult* hit, gpointer);

  std::string label_;
  GtkWidget* window_ = nullptr;  // owned by GTK's toplevel list until destroyed
  WebKitWebView* view_ = nullptr;
  GObjectRef<WebKitUserContentManager> content_manager_;
  MessageHandler on_message_;
  DestroyHandler on_destroyed_;
  PageEndedHandler on_page_ended_;
  std::string page_uri_;  // the packaged page the window was built with
  std::function<bool(const std::string&)> on_navigation_;
  std::function<void(shell::PageLoadEvent, const std::string&)> on_page_load_;
  std::optional<OverlaySurface> overlay_;
  bool destroyed_ = false;
};

}  // namespace vantrel::platform
